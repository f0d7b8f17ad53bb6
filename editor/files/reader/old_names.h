// Renaming of symbol and style names written by versions before 5.06, whose
// swim-lane shapes became partitions: "[swim lanes 3]" is "[partition 1x3]"
// and the style "Swim Lanes (3)" is "Partition 1x3". Comparisons are exact.
#pragma once

#include "platform/base/cstring.h"

// A symbol name, with its ":number" suffix kept; TRUE when it was renamed.
BOOL RenameOldSymbolName(CString& name);
// A style name; TRUE when it was renamed.
BOOL RenameOldStyleName(CString& name);
