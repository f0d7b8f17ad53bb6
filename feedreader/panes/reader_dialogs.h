// The reader's small dialogs: the login a feed server asks for with 401, the
// "Please wait..." window of a long job, and the find dialog of the headline
// list; and handing a message to the desktop's mail client. The dialogs are
// laid out here in dialog units and then take the language file's layout and
// texts for their template; their controls keep the numeric ids the language
// file names.
#pragma once

#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/store/reader_services.h"
#include "platform/base/cstring.h"
#include "platform/net/http_prompts.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxGauge;

// Control ids of the templates.
enum : int
{
    IDC_LOGIN_ADDRESS = 365,
    IDC_LOGIN_USER = 443,
    IDC_LOGIN_PASSWORD = 445,
    IDC_LOGIN_REMEMBER = 447,
    IDC_PROGRESS_BAR = 137,
    IDC_PROGRESS_TEXT = 420,
    IDC_FIND_TEXT = 131,
    IDC_FIND_FIELD = 187,
    IDC_FIND_SCOPE = 207
};

// The caller sets the address and may set the user name and password the
// edits start with; after OK they hold what was typed.
class CDlgPassword : public CSRMLDialog<CDlgPassword>
{
public:
    enum
    {
        IDD = 208
    };
    explicit CDlgPassword(wxWindow* pParent);

    int m_nRemember = 0;
    CString m_strUser;
    CString m_strPassword;
    CString m_strAddress;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

// The progress window of one job. Start shows it after the delay with a bar
// that sweeps from 0 to twice the range in half-second steps and starts
// again; deleting the object closes the window, so a job that ends within
// the delay never shows one.
class CDlgProgress : public wxEvtHandler, public IJobProgressWindow
{
public:
    enum
    {
        IDD = 304
    };
    enum
    {
        TimerShow = 1,
        TimerStep = 2
    };
    explicit CDlgProgress(UINT nTextId);
    ~CDlgProgress() override;

    void Start(int nRangeSeconds, int nDelaySeconds);
    // A timer of the window fired (TimerShow or TimerStep).
    void OnTimer(int nTimer);

    bool IsRunning() const { return m_bRunning; }
    bool IsShown() const;
    int GetRange() const { return m_nRange; }
    int GetPosition() const { return m_nPosition; }
    // The interval a timer was started with, 0 when it is not running.
    int GetTimerInterval(int nTimer) const;
    wxDialog* GetWindow() const { return m_pWindow; }

private:
    void OnTimerEvent(wxTimerEvent& event);

    bool m_bRunning = false;
    UINT m_nTextId;
    int m_nRange = 0;
    int m_nPosition = 0;
    wxGauge* m_pBar = nullptr;
    wxDialog* m_pWindow = nullptr;
    wxTimer m_show;
    wxTimer m_step;
};

class CDlgFind : public CSRMLDialog<CDlgFind>
{
public:
    enum
    {
        IDD = 185
    };
    explicit CDlgFind(wxWindow* pParent);

    CString m_strText;
    int m_nField = 0;
    int m_nScope = 0;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnButton(wxCommandEvent& event);
};

// Opens the desktop's mail client on a new message with the subject, body,
// attached file and recipient, each optional (null); false when there is no
// mail client, and then nothing happens.
bool SendMailWithMapi(const char* pszSubject, const char* pszBody, const char* pszAttachment,
                      const char* pszRecipient);

// The login of the HTTP client and the proxy login as CDlgPassword (modal,
// owner the active window).
class CDialogHttpPrompts : public IHttpPrompts
{
public:
    bool AskLogin(const CString& url, CString& user, CString& password, bool& bSave) override;
    bool AskProxyLogin(const CString& url, CString& user, CString& password) override;
};

// Installs the login dialog as the process's HTTP prompts (asked on the
// user-interface thread), the progress window of the job manager and the
// news watch editor of the plug-in window; once per process.
void InstallReaderDialogs();
