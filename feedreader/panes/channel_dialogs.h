// The small modal dialogs of the channel tree: choose a target group (move,
// merge), a new group or folder with its parent group, a group, folder or
// channel, and the purge settings. The pickers hold a channel pane in picker
// mode over their tree control 507. Each is laid out here in dialog units;
// all but CDlgNewGroup then take the language file's layout and texts for
// their template. The controls keep the numeric ids the language file names.
#pragma once

#include "feedreader/panes/channel_pane.h"
#include "feedreader/plugin/srml_dialog.h"

#include <wx/dialog.h>

class wxMenu;
class wxTextCtrl;
class wxCheckBox;

// Runs a dialog modally through the pane services (tests drive it there);
// answers the dialog's end code (IDOK, IDCANCEL).
int RunPaneDialog(wxDialog& dlg);

// Control ids of the templates.
enum : int
{
    IDC_CHANNEL_TREE = 507,
    IDC_TITLE = 135,
    IDC_MOVE_TEXT = 166,
    IDC_MERGE_TEXT = 168,
    IDC_PURGE_DAYS = 180,
    IDC_PURGE_PERMANENT = 417,
    IDC_AUTO_PURGE = 422,
    IDC_QUICK_PURGE = 537
};

// Makes the picker's tree control 507 at a dialog-unit rectangle.
CChannelTreeCtrl* CreatePickerTree(wxWindow* pDialog, const wxRect& rcDialogUnits);

// The first submenu of a context menu from the language document or a
// built-in one, taken out of it; the menu is deleted.
wxMenu* TakeFirstSubMenu(wxMenu* menu);

class CDlgGroup : public CSRMLDialog<CDlgGroup>
{
public:
    enum
    {
        IDD = 172
    };
    explicit CDlgGroup(wxWindow* pParent);

    int m_nMode = 0; // 0 move, 1 merge
    long m_nChosenGroup = 0;
    // The group being moved or merged: choosing it or a group below it is
    // refused (0 for a channel or folder, which any group may take).
    long m_nSourceGroup = 0;
    CChannelPane m_tree;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

class CDlgNewGroup : public wxDialog
{
public:
    enum
    {
        IDD = 510
    };
    explicit CDlgNewGroup(wxWindow* pParent);

    CString m_strTitle;
    long m_nParentGroup = 0; // in: the group to preselect; out: the chosen one
    CChannelPane m_tree;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

class CDlgNewFolder : public CSRMLDialog<CDlgNewFolder>
{
public:
    enum
    {
        IDD = 523
    };
    explicit CDlgNewFolder(wxWindow* pParent);

    CString m_strTitle;
    long m_nParentGroup = 0;
    CChannelPane m_tree;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

class CDlgFolder : public CSRMLDialog<CDlgFolder>
{
public:
    enum
    {
        IDD = 309
    };
    explicit CDlgFolder(wxWindow* pParent);

    bool m_bFolderOnly = true;
    long m_nChosenItem = 0;
    CString m_strChosenPath;
    CChannelPane m_tree;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

class CDlgPurge : public CSRMLDialog<CDlgPurge>
{
public:
    enum
    {
        IDD = 306
    };
    explicit CDlgPurge(wxWindow* pParent);

    bool m_bAutomatic = false;
    int m_nPermanently = 1; // check state of 417
    long m_nDays = 30;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

// A signed decimal number with optional blanks around it; false for
// anything else or a number out of range.
bool ParseDialogNumber(const char* pszText, long& nValue);
