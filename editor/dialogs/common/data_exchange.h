// Two-way data exchange between a dialog's controls and its members. A
// dialog or property page derives from CExchangeDialog or CExchangePage and
// writes DoDataExchange with the DDXX_ helpers; UpdateData(FALSE) shows the
// members, UpdateData(TRUE) checks and stores what the user typed. A helper
// that refuses a value calls CDataExchange::Fail: the focus goes back to the
// control (an edit's text selected) and the exchange stops, so the window
// stays open. Controls are found by their numeric ids.
//
// Enter in an edit of such a window is the default button's key: the window
// runs its OK path with the Enter key marked as down for the edit that got
// it, which is what the helpers' Enter rule asks about. Edits that take part
// in it are made with wxTE_PROCESS_ENTER (MakeExchangeEdit).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/panel.h>

class wxTextCtrl;
class wxTextEntry;

// The notification code an edit sends its window after Enter committed it.
constexpr int EN_ENTER_COMMIT = 200;

// A control's notification to its window (what a WM_COMMAND carried): the
// event's id is the control's, GetInt() the notification code and the event
// object the control.
wxDECLARE_EVENT(EVT_CONTROL_NOTIFY, wxCommandEvent);
// Posts a control notification to a window; it arrives after the handler
// that posted it has returned.
void PostControlNotify(wxWindow* pTarget, int nId, int nCode, wxWindow* pCtrl);

// Thrown by CDataExchange::Fail and caught by UpdateData.
struct CExchangeFailure
{
};

class CDataExchange
{
public:
    CDataExchange(wxWindow* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    // The control with the id, remembered as the one a failure returns to;
    // an edit control gets its text selected then, a plain one only the
    // focus. NULL when the window has no such control.
    wxWindow* PrepareCtrl(int nId);
    wxWindow* PrepareEditCtrl(int nId);
    // Stops the exchange: the focus goes to the last prepared control.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    wxWindow* m_pDlgWnd;

private:
    wxWindow* m_pLastCtrl = nullptr;
    bool m_bEditLastCtrl = false;
};

// Runs one exchange over the window; FALSE when a helper failed.
template <typename Fn> BOOL RunDataExchange(wxWindow* pWnd, BOOL bSaveAndValidate, Fn&& exchange)
{
    CDataExchange dx(pWnd, bSaveAndValidate);
    try
    {
        exchange(&dx);
    }
    catch (const CExchangeFailure&)
    {
        return FALSE;
    }
    return TRUE;
}

// Marks the Enter key as down for the edit that got it while the window
// handles it. Nested scopes put the previous state back.
class CEnterKeyScope
{
public:
    explicit CEnterKeyScope(wxWindow* pCtrl);
    ~CEnterKeyScope();
    CEnterKeyScope(const CEnterKeyScope&) = delete;
    CEnterKeyScope& operator=(const CEnterKeyScope&) = delete;

private:
    wxWindow* m_pSaved;
    bool m_bSavedDown;
};
// Whether the Enter key is down with the focus in the control (the control
// itself, or a window inside it such as the edit of a combo box).
bool IsEnterDownIn(wxWindow* pCtrl);

// The text of a control: an edit's or combo box's value, another control's
// label; empty when there is no such control.
CString GetCtrlText(wxWindow* pDlg, int nId);
// Sets the text only when it differs from the control's, so that a reload
// neither moves the caret nor raises change notifications.
void SetCtrlText(wxWindow* pDlg, int nId, const char* pszText);
// The edit part of a control (text control or combo box), or NULL.
wxTextEntry* TextEntryOf(wxWindow* pCtrl);

// An edit with the Enter rule's style.
wxTextCtrl* MakeExchangeEdit(wxWindow* pParent, int nId, long nStyle = 0);

// What dialogs and property pages share: the exchange and its entry points.
class CExchangeHost
{
public:
    virtual ~CExchangeHost() = default;
    // Moves the values; the base has none.
    virtual void DoDataExchange(CDataExchange* /*pDX*/) {}
    // One full exchange; FALSE when a value was refused.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Checks and stores every value, then shows them again in their
    // canonical form: what pages bind to kill-focus and click
    // notifications. A refused value stays as typed for the user to mend.
    void CommitPageData();

protected:
    virtual wxWindow* ExchangeWindow() = 0;
};

// A modal dialog whose controls are shown from its members when it starts
// and stored back on OK; OK is refused while a value is.
class CExchangeDialog : public wxDialog, public CExchangeHost
{
public:
    CExchangeDialog() = default;
    CExchangeDialog(wxWindow* pParent, const wxString& caption,
                    long nStyle = wxDEFAULT_DIALOG_STYLE);
    bool Create(wxWindow* pParent, const wxString& caption, long nStyle = wxDEFAULT_DIALOG_STYLE);

    bool TransferDataToWindow() override { return UpdateData(FALSE) != FALSE; }
    bool TransferDataFromWindow() override { return UpdateData(TRUE) != FALSE; }

protected:
    wxWindow* ExchangeWindow() override { return this; }
    // Enter in an edit: the dialog's OK path; a refused exchange keeps it open.
    virtual void OnEnterKey(int nId);

private:
    void OnTextEnter(wxCommandEvent& event);
};

// A page of a property sheet or wizard. Enter in one of its edits commits
// the page, then presses the sheet's default button.
class CExchangePage : public wxPanel, public CExchangeHost
{
public:
    CExchangePage() = default;
    CExchangePage(wxWindow* pParent, int nId = wxID_ANY);
    bool Create(wxWindow* pParent, int nId = wxID_ANY);

protected:
    wxWindow* ExchangeWindow() override { return this; }
    virtual void OnEnterKey(int nId);

private:
    void OnTextEnter(wxCommandEvent& event);
};

// The sheet that holds a page: the nearest window above it of the sheet's
// class, or NULL.
template <typename TSheet> TSheet* GetPageSheet(wxWindow* pPage)
{
    for (wxWindow* p = pPage ? pPage->GetParent() : nullptr; p; p = p->GetParent())
        if (TSheet* pSheet = dynamic_cast<TSheet*>(p)) return pSheet;
    return nullptr;
}
