// The commands the main window carries out itself, apart from the zoom,
// format, document and publishing commands (CMainFrame::CarriesOut).
#pragma once

#include "platform/base/win_types.h"

bool IsFrameOwnCommand(UINT nId);
