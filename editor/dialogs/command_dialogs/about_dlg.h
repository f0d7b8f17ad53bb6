// The program's About box: the program icon, its name and version, a few
// lines about the maker and where to get support, and OK.
#pragma once

#include "editor/dialogs/common/message_dialogs.h"

enum : int
{
    IDD_ABOUT = 209,
    IDC_ABOUT_ICON = 2099,
    IDC_ABOUT_VERSION = 2100,
    IDC_ABOUT_MAKER = 2101,
    IDC_ABOUT_SUPPORT = 2102,
};

class CAboutDlg : public CSmallDialog
{
public:
    explicit CAboutDlg(wxWindow* pParent = nullptr);
};

// The program's name and version as the About box shows it.
const char* AboutVersionText();

// Makes the Help menu's About... item open the box over the main window.
void InstallAboutDialog();
