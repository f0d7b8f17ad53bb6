// The options dialog's own texts (the page names 547, 548, 549 and 101, and
// the messages of the Search page), taken from the language document by
// number with these built-in texts behind them, and the message that says a
// page's values could not be saved.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class wxWindow;

// Text numbers of the dialog.
enum : UINT
{
    IDS_OPTIONS_SEARCH = 101,
    IDS_OPTIONS_GENERAL = 547,
    IDS_OPTIONS_STYLES = 548,
    IDS_OPTIONS_ADVANCED = 549
};

void RegisterOptionStrings();
CString OptionText(UINT nId);

// Tells the user that the database refused a page's values (with its
// reason when it gave one); the dialog stays open. Answers false, the
// page's apply answer.
bool ReportFailedSave(wxWindow* pPage);
