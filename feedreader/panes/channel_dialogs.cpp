/*
 * Builds the small modal dialogs of the channel tree and hands their results back in public
 * members. The constructors only create controls and bind handlers; a picker's tree stays empty
 * until wxEVT_INIT_DIALOG, when InitPicker attaches the dialog's own pane to it and loads it. A
 * picker's caller therefore sets the input members before running the dialog. The button handlers
 * copy the choice into the members before EndModal, or keep the dialog open when they refuse the
 * input, so the results count only after IDOK.
 */
#include "feedreader/panes/channel_dialogs.h"

#include "feedreader/store/news_database.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstdlib>

namespace
{
wxRect Units(wxWindow* pDialog, int x, int y, int cx, int cy)
{
    return SRMLMapDialogRect(pDialog, wxRect(x, y, cx, cy));
}

// cx and cy are copies, so a caller goes on placing controls with its own dialog-unit values after
// this call.
void SizeDialog(wxWindow* pDialog, int cx, int cy)
{
    SRMLMapDialogSize(pDialog, cx, cy);
    pDialog->SetClientSize(cx, cy);
}

void AddButton(wxDialog* pDialog, int id, const char* pszText, int x, int y, bool bDefault = false)
{
    wxRect rc = Units(pDialog, x, y, 50, 14);
    auto* button = new wxButton(pDialog, id, pszText, rc.GetPosition(), rc.GetSize());
    if (bDefault) button->SetDefault();
}

// OK and Cancel at the bottom right of a picker of the given size.
void AddOkCancel(wxDialog* pDialog, int cx, int cy)
{
    // For a picker of 214 by 182 units, OK lies at (100, 161) and Cancel at (157, 161). At 50 by
    // 14 units each, that leaves 7 units between them and 7 to the right and bottom edges.
    AddButton(pDialog, IDOK, "OK", cx - 114, cy - 21, true);
    AddButton(pDialog, IDCANCEL, "Cancel", cx - 57, cy - 21);
    pDialog->SetAffirmativeId(IDOK);
    // Makes the Esc key and the window's close box act like a click on Cancel; without it wxDialog
    // looks for a button with wxID_CANCEL.
    pDialog->SetEscapeId(IDCANCEL);
}

wxTextCtrl* AddEdit(wxDialog* pDialog, int id, int x, int y, int cx)
{
    wxRect rc = Units(pDialog, x, y, cx, 12);
    return new wxTextCtrl(pDialog, id, wxString(), rc.GetPosition(), rc.GetSize());
}

// Steps 1 to 3 of a picker's initialisation; with a group given, the tree
// starts on it.
void InitPicker(CChannelPane& pane, wxWindow* pDialog, bool bGroupsOnly, long nPreselect)
{
    auto* tree = dynamic_cast<CChannelTreeCtrl*>(pDialog->FindWindow(IDC_CHANNEL_TREE));
    if (!tree) return;
    // A picker has no window to notify, so SendToParent does nothing for it and browsing here does
    // not change what the main window shows.
    pane.Attach(tree, nullptr);
    // Has to come before InitTree, which loads the tree at once only when the picker flag is
    // already set.
    pane.SetPicker(true, bGroupsOnly);
    pane.InitTree();
    if (nPreselect > 0)
    {
        wxTreeItemId item = pane.FindItem(nPreselect);
        if (item.IsOk())
        {
            tree->SelectItem(item);
            tree->EnsureVisible(item);
        }
    }
}

void PutTitle(wxDialog* pDialog, const CString& title)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(pDialog->FindWindow(IDC_TITLE));
    if (!edit)
    {
        PaneBeep();
        return;
    }
    // ChangeValue sends no text event, unlike SetValue.
    edit->ChangeValue(wxString::FromUTF8(title.GetString()));
}

CString TitleOf(wxDialog* pDialog)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(pDialog->FindWindow(IDC_TITLE));
    return edit ? CString(edit->GetValue().utf8_str().data()) : CString();
}

// The group pickers' answer. When nothing is selected GetSelectedInfo returns before writing its
// outputs, so id is still 0 and group 1 is answered. isGroup is not consulted: the dialogs that
// call this set their picker up with bGroupsOnly.
long SelectedGroup(CChannelPane& pane)
{
    long id = 0;
    bool isGroup = false;
    int typeEx = 0;
    pane.GetSelectedInfo(id, isGroup, typeEx);
    return id > 0 ? id : 1;
}
} // namespace

int RunPaneDialog(wxDialog& dlg)
{
    const CPaneServices& services = PaneServices();
    return services.runModal ? services.runModal(dlg) : dlg.ShowModal();
}

// The id matters as much as the place, since InitPicker finds the control by IDC_CHANNEL_TREE. The
// parent dialog owns the control.
CChannelTreeCtrl* CreatePickerTree(wxWindow* pDialog, const wxRect& rcDialogUnits)
{
    wxRect rc = SRMLMapDialogRect(pDialog, rcDialogUnits);
    return new CChannelTreeCtrl(pDialog, IDC_CHANNEL_TREE, rc.GetPosition(), rc.GetSize());
}

// nValue is written only on success. " 30 " gives 30, while "30d" is refused because the d is left
// over after the number, and an empty or blank text is refused before strtol runs.
bool ParseDialogNumber(const char* pszText, long& nValue)
{
    const char* p = pszText ? pszText : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    long value = strtol(p, &end, 10);
    // end == p means that no digit was found. The INT32 limits are needed where long has 64 bits,
    // because there strtol takes larger numbers without ERANGE.
    if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    if ((*p == '+' || *p == '-') && (end == p + 1)) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end) return false;
    nValue = value;
    return true;
}

// ---- CDlgGroup --------------------------------------------------------------------------------

CDlgGroup::CDlgGroup(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "Select Group")
{
    const int cx = 214, cy = 182;
    SizeDialog(this, cx, cy);
    // Both prompts share this one rectangle; OnInit shows the one that fits m_nMode and hides the
    // other.
    wxRect rc = Units(this, 7, 7, cx - 14, 18);
    new wxStaticText(this, IDC_MOVE_TEXT,
                     "Please select the news group to move the group or channel to:",
                     rc.GetPosition(), rc.GetSize());
    new wxStaticText(this, IDC_MERGE_TEXT,
                     "Please select the news group to merge the group with:", rc.GetPosition(),
                     rc.GetSize());
    // The tree reaches from 27 to 154 units (27 + 182 - 55), 7 above the buttons at 161.
    CreatePickerTree(this, wxRect(7, 27, cx - 14, cy - 55));
    AddOkCancel(this, cx, cy);
    Bind(wxEVT_INIT_DIALOG, &CDlgGroup::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgGroup::OnButton, this);
}

void CDlgGroup::OnInit(wxInitDialogEvent& event)
{
    // Skipping lets the base classes handle the initialisation event as well.
    event.Skip();
    InitPicker(m_tree, this, true, 0);
    wxWindow* move = FindWindow(IDC_MOVE_TEXT);
    wxWindow* merge = FindWindow(IDC_MERGE_TEXT);
    if (move && merge && (m_nMode == 0 || m_nMode == 1))
    {
        move->Show(m_nMode == 0);
        merge->Show(m_nMode == 1);
    }
    CentreOnParent();
}

void CDlgGroup::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDCANCEL)
    {
        EndModal(IDCANCEL);
        return;
    }
    if (event.GetId() != IDOK)
    {
        event.Skip();
        return;
    }
    long chosen = SelectedGroup(m_tree);
    // A group cannot go into itself or below itself: the store refuses that,
    // and so does the dialog, which stays open for another choice.
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (m_nSourceGroup > 0 && chosen != m_nSourceGroup && db &&
        db->IsInTree(chosen, m_nSourceGroup))
    {
        PaneBeep();
        return;
    }
    // Written only for an accepted choice; Cancel leaves the member as it was.
    m_nChosenGroup = chosen;
    EndModal(IDOK);
}

// ---- CDlgNewGroup and CDlgNewFolder
// ----------------------------------------------------------------

namespace
{
// The name above its box and the place above the tree: without the labels
// the dialog's two fields said nothing of what they were for.
void BuildNewEntryDialog(wxDialog* pDialog, const char* pszNameLabel)
{
    const int cx = 214, cy = 210;
    SizeDialog(pDialog, cx, cy);
    wxRect rc = Units(pDialog, 7, 7, cx - 14, 9);
    new wxStaticText(pDialog, wxID_ANY, pszNameLabel, rc.GetPosition(), rc.GetSize());
    // The box needs the id IDC_TITLE, by which PutTitle and TitleOf find it. It is created before
    // the tree and so comes before it in the tab order.
    AddEdit(pDialog, IDC_TITLE, 7, 17, cx - 14);
    rc = Units(pDialog, 7, 35, cx - 14, 9);
    new wxStaticText(pDialog, wxID_ANY, "&Create in:", rc.GetPosition(), rc.GetSize());
    // With cy at 210 the tree reaches from 45 to 182 units, 7 above the buttons at 189.
    CreatePickerTree(pDialog, wxRect(7, 45, cx - 14, cy - 73));
    AddOkCancel(pDialog, cx, cy);
}
} // namespace

CDlgNewGroup::CDlgNewGroup(wxWindow* pParent) : wxDialog(pParent, wxID_ANY, "New Group")
{
    BuildNewEntryDialog(this, "Group &name:");
    Bind(wxEVT_INIT_DIALOG, &CDlgNewGroup::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgNewGroup::OnButton, this);
}

void CDlgNewGroup::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    InitPicker(m_tree, this, true, m_nParentGroup);
    PutTitle(this, m_strTitle);
    // Comes after InitPicker, whose loading calls SetFocus on the tree and would otherwise have
    // the last word.
    SetFocus();
    CentreOnParent();
}

void CDlgNewGroup::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDOK)
    {
        // The title goes out as typed, possibly empty, so the caller has to be ready for that.
        m_strTitle = TitleOf(this);
        m_nParentGroup = SelectedGroup(m_tree);
        EndModal(IDOK);
    }
    else if (event.GetId() == IDCANCEL)
        EndModal(IDCANCEL);
    else
        event.Skip();
}

CDlgNewFolder::CDlgNewFolder(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "New Folder")
{
    BuildNewEntryDialog(this, "Folder &name:");
    Bind(wxEVT_INIT_DIALOG, &CDlgNewFolder::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgNewFolder::OnButton, this);
}

void CDlgNewFolder::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    // m_nParentGroup is input here and output in OnButton: a positive id found in the tree is
    // preselected, and 0 leaves the tree's selection alone.
    InitPicker(m_tree, this, true, m_nParentGroup);
    PutTitle(this, m_strTitle);
    CentreOnParent();
}

void CDlgNewFolder::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDOK)
    {
        // As in CDlgNewGroup, both results are taken while the controls still exist, and an empty
        // title is passed on to the caller.
        m_strTitle = TitleOf(this);
        m_nParentGroup = SelectedGroup(m_tree);
        EndModal(IDOK);
    }
    else if (event.GetId() == IDCANCEL)
        EndModal(IDCANCEL);
    else
        event.Skip();
}

// ---- CDlgFolder ---------------------------------------------------------------------------------

CDlgFolder::CDlgFolder(wxWindow* pParent)
    : CSRMLDialog(pParent, wxID_ANY, "Select Group, Channel or Folder")
{
    const int cx = 214, cy = 182;
    SizeDialog(this, cx, cy);
    CreatePickerTree(this, wxRect(7, 7, cx - 14, cy - 35));
    AddOkCancel(this, cx, cy);
    Bind(wxEVT_INIT_DIALOG, &CDlgFolder::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgFolder::OnButton, this);
}

void CDlgFolder::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    // With bGroupsOnly false the picker also offers channels and folders, and no item is
    // preselected.
    InitPicker(m_tree, this, false, 0);
    CentreOnParent();
}

void CDlgFolder::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDCANCEL)
    {
        EndModal(IDCANCEL);
        return;
    }
    if (event.GetId() != IDOK)
    {
        event.Skip();
        return;
    }
    long id = 0;
    bool isGroup = false;
    int typeEx = 0;
    // GetSelectedInfo also rebuilds the pane's selection path, so the path is fetched after it.
    // Both members are set before the group check below and may hold a refused group while the
    // dialog stays open.
    if (m_tree.GetSelectedInfo(id, isGroup, typeEx))
    {
        m_nChosenItem = id;
        m_strChosenPath = m_tree.GetSelectionPath();
    }
    if (isGroup && m_bFolderOnly)
    {
        PaneMessageBox(this,
                       "Please select a folder or channel instead of a group\n(News item can only "
                       "be moved into a folder or channel)",
                       "", MB_OK);
        return;
    }
    // With no item selected and no earlier choice the id is still 0, and item 1 stands in for it,
    // as in SelectedGroup.
    if (m_nChosenItem <= 0) m_nChosenItem = 1;
    EndModal(IDOK);
}

// ---- CDlgPurge
// -----------------------------------------------------------------------------------

CDlgPurge::CDlgPurge(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "Purge")
{
    const int cx = 186, cy = 62;
    SizeDialog(this, cx, cy);
    // The days box reads as one sentence with the texts around it.
    wxRect rc = Units(this, 7, 9, 104, 8);
    new wxStaticText(this, wxID_ANY, "Delete news items older than", rc.GetPosition(),
                     rc.GetSize());
    AddEdit(this, IDC_PURGE_DAYS, 112, 7, 30);
    rc = Units(this, 146, 9, 33, 8);
    new wxStaticText(this, wxID_ANY, "days.", rc.GetPosition(), rc.GetSize());
    rc = Units(this, 7, 24, cx - 14, 10);
    new wxCheckBox(this, IDC_PURGE_PERMANENT, "Delete news items permenately.", rc.GetPosition(),
                   rc.GetSize());
    // The default button, so Enter starts a quick purge.
    AddButton(this, IDC_QUICK_PURGE, "Quick Purge", 7, cy - 21, true);
    AddButton(this, IDC_AUTO_PURGE, "Auto Purge", 68, cy - 21);
    AddButton(this, IDCANCEL, "Cancel", cx - 57, cy - 21);
    SetEscapeId(IDCANCEL);
    Bind(wxEVT_INIT_DIALOG, &CDlgPurge::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgPurge::OnButton, this);
}

void CDlgPurge::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    // Each opening starts from these defaults; values a caller put into the members beforehand are
    // overwritten.
    m_nDays = 30;
    m_nPermanently = 1;
    m_bAutomatic = false;
    if (auto* days = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_PURGE_DAYS)))
        days->ChangeValue(wxString::Format("%ld", m_nDays));
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IDC_PURGE_PERMANENT)))
        check->SetValue(true);
    CentreOnParent();
    SetFocus();
}

void CDlgPurge::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == IDCANCEL)
    {
        EndModal(IDCANCEL);
        return;
    }
    if (id != IDOK && id != IDC_QUICK_PURGE && id != IDC_AUTO_PURGE)
    {
        event.Skip();
        return;
    }
    // Set before the days are checked. A refused number can leave the flag changed, but the next
    // click on either purge button sets it again.
    if (id == IDC_QUICK_PURGE) m_bAutomatic = false;
    if (id == IDC_AUTO_PURGE) m_bAutomatic = true;
    auto* days = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_PURGE_DAYS));
    long value = 0;
    if (!days || !ParseDialogNumber(days->GetValue().utf8_str().data(), value))
    {
        PaneBeep();
        if (days) days->SetFocus();
        return;
    }
    m_nDays = value;
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IDC_PURGE_PERMANENT));
    // The conditional applies to the whole "check &&" expression, so a missing check box counts as
    // not ticked.
    m_nPermanently = check && check->GetValue() ? 1 : 0;
    // Both purge buttons end with IDOK; the caller tells them apart by m_bAutomatic.
    EndModal(IDOK);
}
