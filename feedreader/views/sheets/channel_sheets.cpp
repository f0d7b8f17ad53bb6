/*
 * Builds three property sheets over the feed database, for channels, folders and groups, from
 * pages that share one apply routine. Fill copies a loaded record into the page members and has to
 * run before a page's OnInitDialog puts them into the controls. From then on the edit and check
 * box handlers raise m_bModified. CEntryPage::OnApply takes the controls back into the members
 * through ReadControls and hands them on through SaveChanges, which goes to the database only
 * while that flag is up. The members are thus the link between record, controls and database, and
 * each page holds the entry's id beside them.
 */
#include "feedreader/views/sheets/channel_sheets.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/store/channel_record.h"
#include "feedreader/store/news_database.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace
{
// Page size of the three channel pages and the folder and group pages, in
// dialog units.
constexpr int kPageCx = 252;
// The layouts below are drawn for this size: the widest controls start at 7 and are 238 wide, so
// they end at 245 of 252, and the lowest box, Auto Purge, ends at 116 + 70 = 186 of 190.
constexpr int kPageCy = 190;

// Control numbers of the templates.
enum : int
{
    // Numbers here must not be 0, because ReadControls returns 0 to say that no field was bad.
    // Some serve on more than one page: the description edit on both General pages, the login
    // edits on both Security pages.
    IDC_DESCRIPTION = 171,
    IDC_FEED_URL = 505,
    IDC_HOME_URL = 509,
    IDC_FEED_STATE = 510,
    IDC_ALERT = 448,
    IDC_UPDATE_ON = 173,
    IDC_UPDATE_MINS = 175,
    IDC_AUTHOR_TTL = 184,
    IDC_PURGE_ON = 178,
    IDC_PURGE_DAYS_EDIT = 180,
    IDC_HARD_PURGE = 405,
    IDC_USER_NAME = 443,
    IDC_PASSWORD = 445,
    IDC_GROUP_LOGIN_NOTE = 804
};

// Tells the user that the database refused a write; the sheet stays open.
void ReportFailedWrite(CPropertyPageImpl& page)
{
    CString text = "The changes could not be saved in the news database.";
    if (CNewsDataBase* db = CNewsDataBase::Instance())
    {
        // An empty reason adds nothing, and the message then ends after its first sentence.
        CString reason = db->GetLastError();
        if (!reason.IsEmpty()) text += "\n\n" + reason;
    }
    else
        text += "\n\nThe news database is not open.";
    // Without a sheet the box gets an empty caption and a null parent.
    CPropertySheetImpl* sheet = page.GetSheet();
    CString caption = sheet ? CString(sheet->GetTitle().utf8_str().data()) : CString();
    PaneMessageBox(sheet, text, caption, MB_OK | MB_ICONWARNING);
}

CString Number(long nValue)
{
    CString text;
    text.Format("%ld", nValue);
    return text;
}

// Reads a whole number from an edit; false for anything else.
bool ReadNumber(const CString& text, long& nValue)
{
    return ParseDialogNumber(text, nValue);
}
} // namespace

// ---- CEntryPage -------------------------------------------------------------------------------

int CEntryPage::OnApply()
{
    // The controls are read even on an unchanged page. The result serves twice: 0 lets the save go
    // on, anything else is the control that gets the focus.
    if (int bad = ReadControls())
    {
        // Nothing of the page is written while one of its fields is not a
        // number; the user sees the field and can mend it.
        PaneBeep();
        FocusControl(bad);
        return PSNRET_INVALID;
    }
    // True also comes back from an unchanged page, so pressing OK there reports no failure even
    // when the database is not open.
    if (!SaveChanges())
    {
        ReportFailedWrite(*this);
        return PSNRET_INVALID;
    }
    // Reached only after a successful save, so a refused write leaves the page marked and the next
    // Apply or OK tries again. Once both marks are down, an OK straight after Apply writes nothing
    // more.
    SetModified(false);
    m_bModified = false;
    return PSNRET_NOERROR;
}

void CEntryPage::NoteChange()
{
    // SaveChanges tests this member, not the base page's own mark, so the two have to be raised
    // and cleared together.
    m_bModified = true;
    SetModified(true);
}

// Call this after the edits have been created and filled: an id without a control is skipped
// silently, and a text event caused by filling would count as a change by the user. The handlers
// hold the page's pointer, so the page must outlive its edits.
void CEntryPage::WatchEdits(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (wxWindow* edit = Control(id))
            edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { NoteChange(); });
}

// ---- Channel: General -------------------------------------------------------------------------

CPageChannelGeneral::CPageChannelGeneral() : CEntryPage(IDD, "General", kPageCx, kPageCy) {}

void CPageChannelGeneral::CreateControls()
{
    AddStatic(wxID_ANY, "Title", 7, 7, 238, 8);
    AddEdit(IDC_TITLE, 7, 17, 238, 12);
    AddStatic(wxID_ANY, "Description", 7, 35, 238, 8);
    AddEdit(IDC_DESCRIPTION, 7, 45, 238, 48, wxTE_MULTILINE | wxTE_READONLY);
    AddStatic(wxID_ANY, "Newsfeed URL", 7, 99, 238, 8);
    AddEdit(IDC_FEED_URL, 7, 109, 238, 12, wxTE_READONLY);
    AddStatic(wxID_ANY, "Homepage URL", 7, 127, 238, 8);
    AddEdit(IDC_HOME_URL, 7, 137, 238, 12, wxTE_READONLY);
    AddStatic(IDC_FEED_STATE, "", 7, 157, 238, 26);
}

// Returns string literals, never null, so the caller may keep the pointer and test its first
// character. With both marks set, the text about the gone feed wins.
const char* ChannelFeedStateText(bool bFailed, bool bGone)
{
    // The gone mark stays once set and says more than a failure does.
    if (bGone)
        return "The feed's server answered that this feed is gone (HTTP 410). The channel "
               "keeps its news; later updates still try the feed.";
    if (bFailed)
        return "The last update of this channel failed: its feed could not be fetched or "
               "was not a news feed. The channel is shown in red until an update succeeds.";
    return "";
}

void CPageChannelGeneral::OnInitDialog()
{
    SetText(IDC_TITLE, m_strTitle);
    SetText(IDC_DESCRIPTION, m_strDescription);
    SetText(IDC_FEED_URL, m_strUrl);
    SetText(IDC_HOME_URL, m_strLink);
    // A channel whose feed fails says so where its addresses are shown, in
    // the colour its title has in the tree.
    const char* state = ChannelFeedStateText(m_bFailed, m_bGone);
    SetText(IDC_FEED_STATE, state);
    if (wxWindow* line = Control(IDC_FEED_STATE))
    {
        line->SetForegroundColour(wxColour(GetRValue(kClrChannelFailed),
                                           GetGValue(kClrChannelFailed),
                                           GetBValue(kClrChannelFailed)));
        // Wrap puts line breaks into the label as it stands, so it has to follow the SetText
        // above.
        if (auto* text = dynamic_cast<wxStaticText*>(line)) text->Wrap(line->GetSize().GetWidth());
    }
    // A healthy channel has an empty text, and its line is hidden.
    ShowControl(IDC_FEED_STATE, *state != 0);
    WatchEdits({IDC_TITLE, IDC_DESCRIPTION});
}

// Plain text can't fail to be read, hence the constant 0. The two addresses are left out because
// their edits are read-only.
int CPageChannelGeneral::ReadControls()
{
    m_strTitle = GetText(IDC_TITLE);
    m_strDescription = GetText(IDC_DESCRIPTION);
    return 0;
}

bool CPageChannelGeneral::SaveChanges()
{
    if (!m_bModified) return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    // The description goes as nullptr because this page shows it read-only; CPageEntryGeneral
    // passes the text instead.
    if (!db || !db->SetEntryTexts(m_nID, m_strTitle, nullptr)) return false;
    // Nothing in this class lowers the mark again, so it still tells of a title written by Apply
    // when the later OK had nothing to write.
    m_bTitleWritten = true;
    return true;
}

// ---- Channel: Advanced ------------------------------------------------------------------------

CPageChannelAdvanced::CPageChannelAdvanced() : CEntryPage(IDD, "Advanced", kPageCx, kPageCy) {}

void CPageChannelAdvanced::CreateControls()
{
    AddGroupBox("News Alert", 7, 4, 238, 30);
    AddCheck(IDC_ALERT, "Alert me immediately on receiving news in this channel", 14, 17, 226, 10);
    AddGroupBox("Auto Update", 7, 38, 238, 74);
    AddCheck(IDC_UPDATE_ON, "Check for news update every ", 14, 52, 118, 10);
    AddEdit(IDC_UPDATE_MINS, 134, 50, 34, 13);
    AddStatic(wxID_ANY, "minutes.", 172, 52, 60, 8);
    AddStatic(wxID_ANY, "Update frequency set by the author: ", 14, 69, 130, 8);
    AddStatic(IDC_AUTHOR_TTL, "n/a", 144, 69, 26, 8);
    AddStatic(wxID_ANY, "minutes.", 172, 69, 60, 8);
    AddStatic(wxID_ANY,
              "Note: In order to honor the author's request, your update frequency cannot be "
              "set lower than the frequency specified by the author.",
              14, 82, 226, 26);
    AddGroupBox("Auto Purge", 7, 116, 238, 70);
    AddCheck(IDC_PURGE_ON, "Delete new items that are older than ", 14, 130, 138, 10);
    AddEdit(IDC_PURGE_DAYS_EDIT, 154, 128, 34, 13);
    AddStatic(wxID_ANY, "days.", 192, 130, 40, 8);
    AddCheck(IDC_HARD_PURGE, "Delete new items permanently when purge", 14, 146, 226, 10);
    AddStatic(wxID_ANY,
              "Note: Archived news items will not be deleted during auto purge operation.", 14, 162,
              226, 18);
}

void CPageChannelAdvanced::OnInitDialog()
{
    // Matches what OnCheckClicked does later: the edit of a cleared box is disabled. Fill derives
    // the ticks from the same numbers, so box and edit agree at the start.
    EnableControl(IDC_UPDATE_MINS, m_nUpdateOn != 0);
    EnableControl(IDC_PURGE_DAYS_EDIT, m_nPurgeDays != 0);
    // An interval of 0 or less leaves the "n/a" that CreateControls put there.
    if (m_nTTL > 0) SetText(IDC_AUTHOR_TTL, Number(m_nTTL));
    ShowMembers(false, false);
    WatchEdits({IDC_UPDATE_MINS, IDC_PURGE_DAYS_EDIT});
    for (int id : {IDC_ALERT, IDC_UPDATE_ON, IDC_PURGE_ON, IDC_HARD_PURGE})
        if (wxWindow* check = Control(id))
            check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckClicked(); });
}

// Puts all four ticks and, unless told to keep them, both numbers back into the controls. A true
// argument leaves that edit's text untouched, so half-typed input survives a click on some other
// box.
void CPageChannelAdvanced::ShowMembers(bool bKeepUpdateText, bool bKeepPurgeText)
{
    SetCheck(IDC_ALERT, m_nAlert);
    SetCheck(IDC_UPDATE_ON, m_nUpdateOn);
    SetCheck(IDC_PURGE_ON, m_nPurgeOn);
    SetCheck(IDC_HARD_PURGE, m_nHardPurge);
    if (!bKeepUpdateText) SetText(IDC_UPDATE_MINS, Number(m_nUpdateMins));
    if (!bKeepPurgeText) SetText(IDC_PURGE_DAYS_EDIT, Number(m_nPurgeDays));
}

// Stops at the first bad number, minutes before days. The ticks have been taken over by then, but
// OnApply returns before SaveChanges, so the database sees none of it.
int CPageChannelAdvanced::ReadControls()
{
    m_nAlert = GetCheck(IDC_ALERT);
    m_nUpdateOn = GetCheck(IDC_UPDATE_ON);
    m_nPurgeOn = GetCheck(IDC_PURGE_ON);
    m_nHardPurge = GetCheck(IDC_HARD_PURGE);
    if (!ReadNumber(GetText(IDC_UPDATE_MINS), m_nUpdateMins)) return IDC_UPDATE_MINS;
    if (!ReadNumber(GetText(IDC_PURGE_DAYS_EDIT), m_nPurgeDays)) return IDC_PURGE_DAYS_EDIT;
    return 0;
}

void CPageChannelAdvanced::OnCheckClicked()
{
    m_nAlert = GetCheck(IDC_ALERT);
    m_nUpdateOn = GetCheck(IDC_UPDATE_ON);
    m_nPurgeOn = GetCheck(IDC_PURGE_ON);
    m_nHardPurge = GetCheck(IDC_HARD_PURGE);
    // A field that holds no number keeps what the user typed while its box
    // stays ticked; a cleared box shows 0 in any case.
    bool bUpdateRead = ReadNumber(GetText(IDC_UPDATE_MINS), m_nUpdateMins);
    // Both edits are read on each click, whichever box was hit. Otherwise ShowMembers would
    // overwrite a number just typed with the older member value.
    bool bPurgeRead = ReadNumber(GetText(IDC_PURGE_DAYS_EDIT), m_nPurgeDays);
    if (!m_nUpdateOn)
    {
        EnableControl(IDC_UPDATE_MINS, false);
        m_nUpdateMins = 0;
        // Forces the 0 into the edit even if it held text that is no number. With 30 typed,
        // clearing the box shows a disabled 0; ticking it again enables the edit, still at 0, and
        // the 30 is gone.
        bUpdateRead = true;
    }
    else
        EnableControl(IDC_UPDATE_MINS, true);
    if (!m_nPurgeOn)
    {
        EnableControl(IDC_PURGE_DAYS_EDIT, false);
        m_nPurgeDays = 0;
        bPurgeRead = true;
    }
    else
        EnableControl(IDC_PURGE_DAYS_EDIT, true);
    // Set here directly, since a click on the alert or permanent-delete box alone changes no text
    // in the edits.
    m_bModified = true;
    SetModified(true);
    ShowMembers(!bUpdateRead, !bPurgeRead);
}

bool CPageChannelAdvanced::SaveChanges()
{
    if (!m_bModified) return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return false;
    SqlColumnList columns;
    // There is no column for the tick itself: 0 stands for off. A ticked box with 45 stores 45, a
    // cleared one stores 0, and Fill reads any number above 0 back as ticked. A ticked box with 0
    // therefore comes back cleared.
    columns.AddNumber("UpdateMins", m_nUpdateOn ? m_nUpdateMins : 0);
    columns.AddNumber("PurgeDays", m_nPurgeOn ? m_nPurgeDays : 0);
    columns.AddNumber("IsHardPurge", m_nHardPurge ? 1 : 0);
    // The other bits of FlagEx (the gone mark) keep their stored value.
    if (m_nAlert)
        columns.AddNumber("FlagEx", CNewsDataBase::FlagNotify, SqlColumnList::OpOr);
    else
        columns.AddNumber("FlagEx", ~(long)CNewsDataBase::FlagNotify, SqlColumnList::OpAnd);
    // All four columns go in one call, including those the user did not touch.
    return db->UpdateChannelColumns(m_nID, columns);
}

// ---- Channel: Security ------------------------------------------------------------------------

CPageChannelSecurity::CPageChannelSecurity() : CEntryPage(IDD, "Security", kPageCx, kPageCy) {}

void CPageChannelSecurity::CreateControls()
{
    AddGroupBox("Authentication", 7, 7, 238, 58);
    AddStatic(wxID_ANY, "User Name", 14, 24, 60, 8);
    AddEdit(IDC_USER_NAME, 78, 22, 158, 12);
    AddStatic(wxID_ANY, "Password", 14, 43, 60, 8);
    AddEdit(IDC_PASSWORD, 78, 41, 158, 12, wxTE_PASSWORD);
}

void CPageChannelSecurity::OnInitDialog()
{
    SetText(IDC_USER_NAME, m_strUserName);
    SetText(IDC_PASSWORD, m_strPassword);
    WatchEdits({IDC_USER_NAME, IDC_PASSWORD});
}

int CPageChannelSecurity::ReadControls()
{
    // Both fields are read and later written as a pair, even if only one was edited; emptied
    // fields go on as empty strings. The password style hides the characters on screen only, so
    // GetText yields the real text.
    m_strUserName = GetText(IDC_USER_NAME);
    m_strPassword = GetText(IDC_PASSWORD);
    return 0;
}

bool CPageChannelSecurity::SaveChanges()
{
    if (!m_bModified) return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    return db && db->SetChannelLogin(m_nID, m_strUserName, m_strPassword);
}

// ---- Folder and group: General ----------------------------------------------------------------

CPageEntryGeneral::CPageEntryGeneral() : CEntryPage(IDD, "General", kPageCx, kPageCy) {}

void CPageEntryGeneral::CreateControls()
{
    AddStatic(wxID_ANY, "Title", 7, 7, 238, 8);
    AddEdit(IDC_TITLE, 7, 17, 238, 12);
    AddStatic(wxID_ANY, "Description", 7, 35, 238, 8);
    // Unlike on the channel's page, this description can be edited, and SaveChanges passes it on
    // with the title.
    AddEdit(IDC_DESCRIPTION, 7, 45, 238, 48, wxTE_MULTILINE);
}

void CPageEntryGeneral::OnInitDialog()
{
    SetText(IDC_TITLE, m_strTitle);
    SetText(IDC_DESCRIPTION, m_strDescription);
    WatchEdits({IDC_TITLE, IDC_DESCRIPTION});
}

int CPageEntryGeneral::ReadControls()
{
    m_strTitle = GetText(IDC_TITLE);
    m_strDescription = GetText(IDC_DESCRIPTION);
    return 0;
}

bool CPageEntryGeneral::SaveChanges()
{
    if (!m_bModified) return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db || !db->SetEntryTexts(m_nID, m_strTitle, m_strDescription)) return false;
    // Raised only once the write has succeeded, so a refused title is not taken for a stored one.
    m_bTitleWritten = true;
    return true;
}

// ---- Group: Security --------------------------------------------------------------------------

CPageGroupSecurity::CPageGroupSecurity() : CEntryPage(IDD, "Security", kPageCx, kPageCy) {}

void CPageGroupSecurity::CreateControls()
{
    AddGroupBox("Authentication*", 7, 7, 238, 58);
    AddStatic(wxID_ANY, "User Name", 14, 24, 60, 8);
    AddEdit(IDC_USER_NAME, 78, 22, 158, 12);
    AddStatic(wxID_ANY, "Password", 14, 43, 60, 8);
    AddEdit(IDC_PASSWORD, 78, 41, 158, 12, wxTE_PASSWORD);
    AddStatic(IDC_GROUP_LOGIN_NOTE,
              "* Please note that this authentication settings will be applied to all "
              "channels in this group.",
              7, 72, 238, 18);
}

void CPageGroupSecurity::OnInitDialog()
{
    SetText(IDC_USER_NAME, m_strUserName);
    SetText(IDC_PASSWORD, m_strPassword);
    WatchEdits({IDC_USER_NAME, IDC_PASSWORD});
}

int CPageGroupSecurity::ReadControls()
{
    m_strUserName = GetText(IDC_USER_NAME);
    m_strPassword = GetText(IDC_PASSWORD);
    return 0;
}

bool CPageGroupSecurity::SaveChanges()
{
    // This test matters more here than on the other pages: without it, an OK on an untouched sheet
    // would put the group's login over the separate logins of the channels below it.
    if (!m_bModified) return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    return db && db->SetTreeLogin(m_nID, m_strUserName, m_strPassword);
}

// ---- The sheets -------------------------------------------------------------------------------

CSheetChannel::CSheetChannel(const char* pszCaption, int nStartPage, wxWindow* pParent)
    : CPropertySheetImpl(pszCaption, nStartPage, pParent)
{
    // The pages are members of the sheet, so they are already constructed here and are not
    // allocated or freed separately.
    AddPage(m_general);
    AddPage(m_advanced);
    AddPage(m_security);
}

// Changes members only, not controls, so a call after a page's OnInitDialog would not show and
// OnApply would overwrite the values from the controls.
void CSheetChannel::Fill(long nId, const CChannelRecord& record)
{
    // All pages need the id, because each one saves on its own.
    m_general.m_nID = m_advanced.m_nID = m_security.m_nID = nId;
    m_general.m_strTitle = record.m_strTitle;
    m_general.m_strDescription = record.m_strSummary;
    m_general.m_strUrl = record.m_strUrl;
    m_general.m_strLink = record.m_strLink;
    m_general.m_bFailed = record.m_bFailed;
    m_general.m_bGone = record.m_bGone;
    m_advanced.m_nAlert = record.m_bNotify ? 1 : 0;
    // The ticks are derived, not stored: 60 minutes gives a ticked box, 0 or less a cleared one.
    // The purge box follows the same rule with days.
    m_advanced.m_nUpdateOn = record.m_nUpdateMins > 0 ? 1 : 0;
    m_advanced.m_nPurgeOn = record.m_nPurgeDays > 0 ? 1 : 0;
    m_advanced.m_nHardPurge = record.m_bHardPurge ? 1 : 0;
    m_advanced.m_nUpdateMins = record.m_nUpdateMins;
    m_advanced.m_nPurgeDays = record.m_nPurgeDays;
    m_advanced.m_nTTL = record.m_nTTL;
    m_security.m_strUserName = record.m_strLoginName;
    m_security.m_strPassword = record.m_strPassword;
}

CSheetFolder::CSheetFolder(const char* pszCaption, int nStartPage, wxWindow* pParent)
    : CPropertySheetImpl(pszCaption, nStartPage, pParent)
{
    AddPage(m_general);
}

void CSheetFolder::Fill(long nId, const CChannelRecord& record)
{
    // A folder has no login page, so the record's login is left unused here.
    m_general.m_nID = nId;
    m_general.m_strTitle = record.m_strTitle;
    m_general.m_strDescription = record.m_strSummary;
}

CSheetGroup::CSheetGroup(const char* pszCaption, int nStartPage, wxWindow* pParent)
    : CPropertySheetImpl(pszCaption, nStartPage, pParent)
{
    AddPage(m_general);
    AddPage(m_security);
}

void CSheetGroup::Fill(long nId, const CChannelRecord& record)
{
    // Both pages address the same entry, but the General page writes to the group alone, while the
    // Security page uses the id as the top of a subtree.
    m_general.m_nID = m_security.m_nID = nId;
    m_general.m_strTitle = record.m_strTitle;
    m_general.m_strDescription = record.m_strSummary;
    m_security.m_strUserName = record.m_strLoginName;
    m_security.m_strPassword = record.m_strPassword;
}
