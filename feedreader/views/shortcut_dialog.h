// CCreateShortcutDlg: the Create Shortcut dialog (template 291) of a web page
// tab's menu. It shows the description (the page's title) and the address
// of the Internet shortcut to be made, both editable; OK gives them back as
// edited, Cancel leaves them as they were.
#pragma once

#include "platform/base/cstring.h"

class wxDialog;
class wxWindow;

class CCreateShortcutDlg
{
public:
    enum
    {
        IDD = 291
    };
    static constexpr int kDescriptionId = 367;
    static constexpr int kAddressId = 505;

    // Runs the dialog modally over the parent: IDOK (1) or IDCANCEL (2).
    int DoModal(wxWindow* pParent);
    // The dialog's window, initialised with the two texts and not shown; OK
    // (wxID_OK) reads the texts back and ends it. The caller destroys it.
    wxDialog* CreateDialogWindow(wxWindow* pParent);

    CString m_strDescription;
    CString m_strAddress;
};
