// The commands the main window carries out itself, apart from the zoom,
// format, document and publishing commands (CMainFrame::CarriesOut).
#pragma once

#include "platform/base/win_types.h"

bool IsFrameOwnCommand(UINT nId);

// The command reaches code that does it (the main window's, the document
// manager's or a dialog's); a command without is greyed in every state.
bool HasCommandCode(UINT nId);
