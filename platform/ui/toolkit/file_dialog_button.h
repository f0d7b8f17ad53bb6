// The text of a file dialog's OK button. The toolkit's dialog keeps the
// system's own text; these reach the native button ("&" marks the mnemonic).
// Also the file type the dialog's type list shows while it is open, which
// the toolkit does not report.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <functional>

class wxFileDialog;

// Puts the text on the dialog's OK button; FALSE when the dialog has no
// such button the program can reach.
BOOL SetFileDialogOkText(wxFileDialog* pDialog, const char* pszText);
// The OK button's text with "&" for the mnemonic; empty when unreachable.
CString GetFileDialogOkText(wxFileDialog* pDialog);
// The index (from 0) of the file type the dialog's type list shows now; -1
// when the dialog has no such list the program can reach.
int GetFileDialogShownFilter(wxFileDialog* pDialog);
// Calls fn with that index each time the user picks another type in the
// list while the dialog is open; FALSE when the list cannot be reached.
BOOL OnFileDialogFilterChange(wxFileDialog* pDialog, std::function<void(int)> fn);
