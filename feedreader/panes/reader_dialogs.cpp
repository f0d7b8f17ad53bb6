/*
 * Builds the login, find and progress windows in code and plugs them into the reader. The two
 * modal dialogs share one pattern: the caller sets members, the init event copies them into the
 * controls, and OK copies the controls back before the dialog ends. The progress window is
 * modeless and driven by two timers, one to show it and one to move its bar. The installer at the
 * end hands the login prompts, the progress window and the filter editor to the rest of the
 * program.
 */
#include "feedreader/panes/reader_dialogs.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/filter_dialog.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/desktop/shell_open.h"
#include "platform/ui/messages/window_messages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <mutex>

namespace
{
void RegisterDialogStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({
                           {31820, "All"},
                           {31821, "News Title"},
                           {31822, "News Summary"},
                           {31823, "Entire Database"},
                           {31824, "Current Group"},
                           {31825, "Current Channel"},
                           {597, "Please wait..."},
                       });
                   });
}

CString Text(UINT id)
{
    RegisterDialogStrings();
    return PaneText(id);
}

wxString Wx(const CString& text)
{
    return wxString::FromUTF8(text.GetString());
}

wxRect Units(wxWindow* pDialog, int x, int y, int cx, int cy)
{
    return SRMLMapDialogRect(pDialog, wxRect(x, y, cx, cy));
}

// cx and cy are copies, so the callers keep their unmapped measures and go on placing controls
// with them, each mapped in turn by Units.
void SizeDialog(wxWindow* pDialog, int cx, int cy)
{
    SRMLMapDialogSize(pDialog, cx, cy);
    pDialog->SetClientSize(cx, cy);
}

void AddLabel(wxWindow* pDialog, int id, const char* pszText, int x, int y, int cx, int cy = 8)
{
    wxRect rc = Units(pDialog, x, y, cx, cy);
    new wxStaticText(pDialog, id, pszText, rc.GetPosition(), rc.GetSize());
}

wxTextCtrl* AddEdit(wxWindow* pDialog, int id, int x, int y, int cx, long style = 0)
{
    wxRect rc = Units(pDialog, x, y, cx, 12);
    return new wxTextCtrl(pDialog, id, wxString(), rc.GetPosition(), rc.GetSize(), style);
}

// The buttons are 50 by 14 units, with 5 units between them side by side or 3 when stacked. The
// login dialog passes x = 220 - 112 = 108, so Cancel starts at 163 and ends at 213, 7 units short
// of the edge.
void AddOkCancel(wxDialog* pDialog, int x, int y, bool bVertical)
{
    wxRect ok = Units(pDialog, x, y, 50, 14);
    wxRect cancel = Units(pDialog, bVertical ? x : x + 55, bVertical ? y + 17 : y, 50, 14);
    (new wxButton(pDialog, IDOK, "OK", ok.GetPosition(), ok.GetSize()))->SetDefault();
    new wxButton(pDialog, IDCANCEL, "Cancel", cancel.GetPosition(), cancel.GetSize());
    pDialog->SetAffirmativeId(IDOK);
    pDialog->SetEscapeId(IDCANCEL);
}

// ok tells a missing field from an empty one, as both give an empty string.
CString TextOf(wxWindow* pDialog, int id, bool& ok)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(pDialog->FindWindow(id));
    ok = edit != nullptr;
    return edit ? CString(edit->GetValue().utf8_str().data()) : CString();
}
} // namespace

// ---- CDlgPassword -----------------------------------------------------------------------------

CDlgPassword::CDlgPassword(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "Login")
{
    const int cx = 220, cy = 100;
    SizeDialog(this, cx, cy);
    AddLabel(this, wxID_ANY, "Please type your user name and password.", 7, 7, cx - 14);
    AddLabel(this, IDC_LOGIN_ADDRESS, "URL", 7, 19, cx - 14, 16);
    AddLabel(this, wxID_ANY, "User name:", 7, 40, 50);
    AddEdit(this, IDC_LOGIN_USER, 60, 38, cx - 67);
    AddLabel(this, wxID_ANY, "Password:", 7, 56, 50);
    AddEdit(this, IDC_LOGIN_PASSWORD, 60, 54, cx - 67, wxTE_PASSWORD);
    wxRect rc = Units(this, 60, 69, cx - 67, 10);
    new wxCheckBox(this, IDC_LOGIN_REMEMBER, "Save my password", rc.GetPosition(), rc.GetSize());
    AddOkCancel(this, cx - 112, cy - 19, false);
    // Filling waits for the init event because the caller sets the address, user name and password
    // only after construction.
    Bind(wxEVT_INIT_DIALOG, &CDlgPassword::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgPassword::OnButton, this);
}

void CDlgPassword::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(IDC_LOGIN_ADDRESS)))
    {
        // An address is shown as it is, never read as mnemonics.
        label->SetLabelText(Wx(m_strAddress));
        label->SetToolTip(Wx(m_strAddress));
    }
    // The caller's user name and password, empty unless it gave them (the
    // login the server has just refused, for the user to correct).
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_LOGIN_USER)))
        edit->ChangeValue(Wx(m_strUser));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_LOGIN_PASSWORD)))
        edit->ChangeValue(Wx(m_strPassword));
    CentreOnParent();
    SetFocus();
}

void CDlgPassword::OnButton(wxCommandEvent& event)
{
    // Cancel leaves before the fields are read, so the members keep what the caller put in.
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
    bool okUser = false, okPassword = false;
    m_strUser = TextOf(this, IDC_LOGIN_USER, okUser);
    m_strPassword = TextOf(this, IDC_LOGIN_PASSWORD, okPassword);
    // The check box counts only when both text fields exist; otherwise m_nRemember keeps its
    // value.
    if (okUser && okPassword)
        if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IDC_LOGIN_REMEMBER)))
            m_nRemember = check->GetValue() ? 1 : 0;
    EndModal(IDOK);
}

bool CDialogHttpPrompts::AskLogin(const CString& url, CString& user, CString& password, bool& bSave)
{
    CDlgPassword dlg(ModalDialogOwner());
    dlg.m_strAddress = url;
    dlg.m_strUser = user;
    dlg.m_strPassword = password;
    // The caller's user, password and bSave change only on OK; a cancelled dialog leaves them as
    // they were.
    if (RunPaneDialog(dlg) != IDOK) return false;
    user = dlg.m_strUser;
    password = dlg.m_strPassword;
    bSave = dlg.m_nRemember != 0;
    return true;
}

bool CDialogHttpPrompts::AskProxyLogin(const CString& url, CString& user, CString& password)
{
    // The same login dialog, for the proxy on the way to the address; its
    // login is kept by the HTTP client while the reader runs, so "Save my
    // password" has nothing more to keep.
    bool bSave = false;
    return AskLogin(url, user, password, bSave);
}

// ---- CDlgProgress -----------------------------------------------------------------------------

namespace
{
// The window behind CDlgProgress: it has no parent, and its style gives it a caption but no close
// box.
class CProgressWindow : public CSRMLDialog<CDlgProgress>
{
public:
    CProgressWindow(const CString& text)
        : CSRMLDialog(nullptr, wxID_ANY, "Please wait...", wxDefaultPosition, wxDefaultSize,
                      wxCAPTION)
    {
        const int cx = 200, cy = 46;
        SizeDialog(this, cx, cy);
        AddLabel(this, IDC_PROGRESS_TEXT, "", 7, 7, cx - 14, 10);
        wxRect rc = Units(this, 7, 22, cx - 14, 12);
        new wxGauge(this, IDC_PROGRESS_BAR, 100, rc.GetPosition(), rc.GetSize());
        // The text is captured by value, since the constructor's argument is a reference that may
        // be gone when the event comes.
        Bind(wxEVT_INIT_DIALOG,
             [this, text](wxInitDialogEvent& event)
             {
                 event.Skip();
                 if (wxWindow* label = FindWindow(IDC_PROGRESS_TEXT)) label->SetLabel(Wx(text));
                 Centre();
             });
    }
};
} // namespace

CDlgProgress::CDlgProgress(UINT nTextId) : m_nTextId(nTextId)
{
    m_show.SetOwner(this, TimerShow);
    m_step.SetOwner(this, TimerStep);
    Bind(wxEVT_TIMER, &CDlgProgress::OnTimerEvent, this);
}

CDlgProgress::~CDlgProgress()
{
    // The timers stop first so that no tick comes for a window on its way out. Destroy lets wx
    // delete the top-level window later, once its pending events are done.
    m_show.Stop();
    m_step.Stop();
    if (m_pWindow) m_pWindow->Destroy();
    m_bRunning = false;
}

// Builds the window at once but, given a delay, keeps it hidden until the one-shot timer fires; if
// this object is destroyed sooner, nothing is ever shown. A text id of 0 means no window at all,
// and a second call while running is ignored.
void CDlgProgress::Start(int nRangeSeconds, int nDelaySeconds)
{
    if (m_nTextId == 0 || m_bRunning) return;
    auto* window = new CProgressWindow(Text(m_nTextId));
    m_pWindow = window;
    window->InitDialog();
    m_pBar = dynamic_cast<wxGauge*>(window->FindWindow(IDC_PROGRESS_BAR));
    // Two steps a second, to match the 500 ms step timer: 30 seconds give a range of 60. The gauge
    // itself gets at least 1, even when this comes to 0.
    m_nRange = 2 * nRangeSeconds;
    m_nPosition = 0;
    if (m_pBar)
    {
        m_pBar->SetRange(std::max(1, m_nRange));
        m_pBar->SetValue(0);
    }
    if (nDelaySeconds <= 0)
    {
        window->Show();
        m_step.Start(500);
    }
    else
        m_show.StartOnce(nDelaySeconds * 1000);
    m_bRunning = true;
}

void CDlgProgress::OnTimerEvent(wxTimerEvent& event)
{
    OnTimer(event.GetId());
}

void CDlgProgress::OnTimer(int nTimer)
{
    if (!m_pWindow) return;
    if (nTimer == TimerShow)
    {
        m_show.Stop();
        m_pWindow->Show();
        // Stepping starts only when the window appears, so the bar begins at zero however long the
        // delay was.
        m_step.Start(500);
    }
    else if (nTimer == TimerStep && m_bRunning)
    {
        // Wraps before the bar is full: with a range of 60 it goes from 59 back to 0, so a job
        // that outlasts the given seconds sees the bar start over.
        if (++m_nPosition >= m_nRange) m_nPosition = 0;
        if (m_pBar) m_pBar->SetValue(m_nPosition);
    }
}

bool CDlgProgress::IsShown() const
{
    // False during the delay, when the window exists but is still hidden.
    return m_pWindow && m_pWindow->IsShown();
}

int CDlgProgress::GetTimerInterval(int nTimer) const
{
    // An id other than TimerShow is taken as the step timer; a stopped timer answers 0.
    const wxTimer& timer = nTimer == TimerShow ? m_show : m_step;
    return timer.IsRunning() ? timer.GetInterval() : 0;
}

// ---- CDlgFind ---------------------------------------------------------------------------------

CDlgFind::CDlgFind(wxWindow* pParent) : CSRMLDialog(pParent, wxID_ANY, "Find")
{
    const int cx = 246, cy = 62;
    SizeDialog(this, cx, cy);
    AddLabel(this, wxID_ANY, "Find what:", 7, 9, 40);
    AddEdit(this, IDC_FIND_TEXT, 50, 7, cx - 112);
    AddLabel(this, wxID_ANY, "Field:", 7, 27, 40);
    wxRect field = Units(this, 50, 25, 80, 12);
    new wxChoice(this, IDC_FIND_FIELD, field.GetPosition(), field.GetSize());
    AddLabel(this, wxID_ANY, "Scope:", 7, 45, 40);
    wxRect scope = Units(this, 50, 43, 80, 12);
    new wxChoice(this, IDC_FIND_SCOPE, scope.GetPosition(), scope.GetSize());
    AddOkCancel(this, cx - 57, 7, true);
    Bind(wxEVT_INIT_DIALOG, &CDlgFind::OnInit, this);
    Bind(wxEVT_BUTTON, &CDlgFind::OnButton, this);
}

void CDlgFind::OnInit(wxInitDialogEvent& event)
{
    event.Skip();
    auto fill = [this](int id, UINT first)
    {
        auto* combo = dynamic_cast<wxChoice*>(FindWindow(id));
        if (!combo) return;
        combo->Clear();
        // The three texts have consecutive numbers, so the selected index is the offset from
        // first: index 1 of the field list is 31821, News Title. Renumbering them would change
        // what m_nField and m_nScope mean. Both lists start at index 0; only the search text is
        // carried in.
        for (UINT text = first; text < first + 3; ++text)
            combo->Append(Wx(Text(text)));
        combo->SetSelection(0);
    };
    fill(IDC_FIND_FIELD, 31820);
    fill(IDC_FIND_SCOPE, 31823);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FIND_TEXT)))
        edit->ChangeValue(Wx(m_strText));
    else
        PaneBeep();
    CentreOnParent();
    if (wxWindow* edit = FindWindow(IDC_FIND_TEXT)) edit->SetFocus();
}

void CDlgFind::OnButton(wxCommandEvent& event)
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
    bool ok = false;
    m_strText = TextOf(this, IDC_FIND_TEXT, ok);
    // wxChoice answers -1 when nothing is selected, which becomes 0, the first entry.
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_FIND_FIELD)))
        m_nField = std::max(0, combo->GetSelection());
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_FIND_SCOPE)))
        m_nScope = std::max(0, combo->GetSelection());
    EndModal(IDOK);
}

// ---- mail -------------------------------------------------------------------------------------

bool SendMailWithMapi(const char* pszSubject, const char* pszBody, const char* pszAttachment,
                      const char* pszRecipient)
{
    return GetShellOpener().ComposeMail(pszSubject, pszBody, pszAttachment, pszRecipient) != FALSE;
}

// ---- installing -------------------------------------------------------------------------------

void InstallReaderDialogs()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // Static, because SetHttpPrompts is handed a pointer and the objects have
                       // to outlive this call.
                       static CDialogHttpPrompts dialogs;
                       static CUiThreadHttpPrompts prompts(
                           dialogs, [] { return IsUIThread(); },
                           [](std::function<void()> ask)
                           {
                               // CallAfter queues the question for the event loop, which runs it
                               // on the main thread.
                               if (wxTheApp) wxTheApp->CallAfter(std::move(ask));
                           });
                       SetHttpPrompts(&prompts);
                   });
    CReaderServices services = GetReaderServices();
    services.m_fnMakeProgressWindow = [](UINT nTextId, int nScaleSeconds, int nDelaySeconds)
    {
        auto window = std::make_unique<CDlgProgress>(nTextId);
        // With a text id of 0 Start does nothing, yet the caller still gets an object, one without
        // a window.
        window->Start(nScaleSeconds, nDelaySeconds);
        return std::unique_ptr<IJobProgressWindow>(std::move(window));
    };
    InstallReaderServices(std::move(services));
    CTidewellParts parts = TidewellParts();
    parts.showFilterEditor = []
    {
        CDlgFilter dlg(ModalDialogOwner());
        RunPaneDialog(dlg);
        // The dialog's own flag is the answer, whichever button closed it.
        return dlg.m_bChanged;
    };
    InstallTidewellParts(std::move(parts));
}
