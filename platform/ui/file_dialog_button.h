// The text of a file dialog's OK button. The toolkit's dialog keeps the
// system's own text; these reach the native button ("&" marks the mnemonic).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class wxFileDialog;

// Puts the text on the dialog's OK button; FALSE when the dialog has no
// such button the program can reach.
BOOL SetFileDialogOkText(wxFileDialog* pDialog, const char* pszText);
// The OK button's text with "&" for the mnemonic; empty when unreachable.
CString GetFileDialogOkText(wxFileDialog* pDialog);
