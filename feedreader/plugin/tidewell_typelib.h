// The type description of the plug-in: library "TidewellLib" 1.0, the
// coclass "Tidewell" and the dual interface ITidewell with its four methods,
// their DISPIDs, parameter directions and help strings.
#pragma once

#include "platform/com/dispatch.h"

const CTypeLibDesc& TidewellTypeLib();
const CInterfaceDesc& ITidewellDesc();
