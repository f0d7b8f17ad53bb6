// The frame of the editor's property sheets: a modal dialog with a row of
// tabs over its pages, an optional panel left of the tabs, and its own row
// of buttons (OK 1, Cancel 2, Apply 12321) with room for more at its left.
// Pages are CSheetPage objects, usually members of the sheet class, added
// before the sheet opens. Every page's controls are built when the sheet
// window is, so that the sheet takes the size of its largest page, but a
// page is initialised (OnInitDialog) only the first time it is shown; until
// then IsPageCreated() is false and the sheet moves none of its values.
//
// Leaving a page asks it (OnKillActive, by default a checking exchange); a
// page that refuses keeps the focus and stays. OK and Apply leave the
// active page the same way, then call OnApply of every page that was
// shown. F1 opens the sheet's help topic.
#pragma once

#include "editor/dialogs/common/data_exchange.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxNotebook;
class wxBookCtrlBase;
class wxBookCtrlEvent;
class wxKeyEvent;
class wxPanel;
class CSheetFrame;

// The ids of the sheet's own buttons (OK and Cancel are IDOK and IDCANCEL).
enum : int
{
    ID_SHEET_OK = 1,
    ID_SHEET_CANCEL = 2,
    ID_APPLY_NOW = 12321,
    // The buttons of a wizard; Finish is also what its DoModal returns.
    ID_WIZBACK = 12323,
    ID_WIZNEXT = 12324,
    ID_WIZFINISH = 12325,
    // The context-help button.
    ID_SHEET_CONTEXT_HELP = 9,
};

// Which wizard buttons a page asks for (SetWizardButtons): Back and Next
// enabled, Finish shown in Next's place.
enum : DWORD
{
    PSWIZB_BACK = 1,
    PSWIZB_NEXT = 2,
    PSWIZB_FINISH = 4,
};

// A page of a CSheetFrame.
class CSheetPage : public CExchangePage
{
public:
    explicit CSheetPage(const char* pszCaption);
    ~CSheetPage() override;
    CSheetPage(const CSheetPage&) = delete;
    CSheetPage& operator=(const CSheetPage&) = delete;

    const CString& GetCaption() const { return m_strCaption; }
    // Whether the page was shown and initialised; before that its controls
    // hold nothing and it must not be exchanged.
    bool IsPageCreated() const { return m_bInitialised; }
    // The sheet the page was added to, or NULL.
    CSheetFrame* GetSheet() const { return m_pSheet; }

    // Becoming the active page; the default shows the values again (the
    // first time OnInitDialog has just done so). FALSE refuses.
    virtual BOOL OnSetActive();
    // Leaving the page, or OK or Apply while it is active; the default
    // checks and stores its values. FALSE keeps the page active.
    virtual BOOL OnKillActive();
    // OK or Apply, after the active page was left; called for every page
    // that was shown. FALSE keeps the sheet open on this page.
    virtual BOOL OnApply() { return TRUE; }
    // Cancel; called for every page that was shown.
    virtual void OnCancel() {}
    // Enables the sheet's Apply button (or disables it).
    void SetModified(BOOL bChanged = TRUE);
    // In a wizard: Back and Next, before the page is left (which then
    // checks and stores its values as any leaving does). 0 goes on to the
    // page before or after, -1 stays.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // Finish, after the page was left; FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish() { return TRUE; }

protected:
    // Builds the page's controls and their sizer on this panel; once, when
    // the sheet window is made.
    virtual void CreateControls() {}
    // The first time the page is shown, after its controls exist; the
    // default shows the values (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();

private:
    friend class CSheetFrame;
    void Build(CSheetFrame* pSheet, wxWindow* pBook);
    void EnsureInitialised();

    CString m_strCaption;
    CSheetFrame* m_pSheet = nullptr;
    bool m_bInitialised = false;
    bool m_bFirstSetActive = true;
};

class CSheetFrame : public wxDialog, public CExchangeHost
{
public:
    // The sheet opens on page nStartPage (page 0 when out of range); with
    // bApplyButton the button row has Apply, disabled until a page asks.
    CSheetFrame(const char* pszCaption, wxWindow* pParent, int nStartPage = 0,
                BOOL bApplyButton = TRUE);
    ~CSheetFrame() override;

    // Adds a page at the end; the sheet does not own it.
    void AddPage(CSheetPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CSheetPage* GetPage(int nPage) const;
    int GetPageIndex(const CSheetPage* pPage) const;
    // The active page and its index; before the sheet opens, the one it
    // will open on.
    CSheetPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows page nPage after the active one agreed to be left; FALSE when
    // it refused or there is no such page.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CSheetPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

    // Before the sheet opens: a wizard, with no tabs and the buttons Back,
    // Next (or Finish) and Cancel; DoModal answers ID_WIZFINISH or IDCANCEL.
    void SetWizardMode() { m_bWizard = true; }
    bool IsWizard() const { return m_bWizard; }
    // The wizard buttons the active page asks for (PSWIZB_ flags).
    void SetWizardButtons(DWORD dwFlags);

    // The help topic that F1 opens (0: none).
    void SetHelpTopic(DWORD dwTopic) { m_dwHelpTopic = dwTopic; }
    // Gives the sheet its context-help button, a "?" at the left of the
    // button row that opens the help topic (set before the sheet opens; the
    // toolkit's title bars have no such button).
    void SetContextHelpButton(BOOL bOn = TRUE) { m_bContextHelp = bOn; }
    DWORD GetHelpTopic() const { return m_dwHelpTopic; }

    // Runs the sheet modally: IDOK or IDCANCEL (or what EndDialog gave);
    // -1 when the window could not be made.
    int DoModal();
    // Ends the sheet with the result; before it is shown, it will not be.
    void EndDialog(int nResult);
    bool IsOpen() const { return m_bOpen; }
    // EndDialog was called: the sheet is closing or will not open.
    bool IsEnding() const { return m_bEnded; }

    // Presses one of the sheet's buttons, as a click would.
    void PressButton(int nId);
    wxButton* GetButton(int nId) const;

    // The window parts, once the sheet window exists (a wizard has no tabs).
    wxNotebook* GetTabControl() const;
    // The panel left of the tabs, as high as they are; made on first use,
    // nWidthDU dialog units wide with a margin of 5 on its left.
    wxPanel* GetLeftPanel(int nWidthDU = 82);
    bool HasLeftPanel() const { return m_pLeft != nullptr; }
    // Adds a push button at the left of the button row, as high as Cancel
    // and two thirds as wide, after those added before.
    wxButton* AddRowButton(int nId, const char* pszLabel);
    // Moves button nId into the place of button nPlaceId in the row.
    void MoveButtonTo(int nId, int nPlaceId);
    // Sizes the sheet to its contents again (after controls were added).
    void LayoutSheet();

protected:
    // The sheet window and every page's controls exist, the start page is
    // shown and initialised; the sheet is not on screen yet. FALSE ends the
    // sheet with IDCANCEL before it is shown.
    virtual BOOL OnInitDialog() { return TRUE; }
    // The buttons: OK leaves the active page, applies every shown page and
    // ends with IDOK; Apply does the same and stays open with Apply
    // disabled; Cancel tells the shown pages and ends with IDCANCEL (also
    // for Escape and the close box).
    virtual void OnOK();
    virtual void OnApplyNow();
    // The wizard's buttons: leave the page for the one before or after, or
    // finish after the page was left.
    virtual void OnWizardButton(int nId);
    virtual void OnCancel();
    // F1 or a help request: the help topic.
    virtual void OnHelp();
    // The sheet has closed; DoModal returns after this.
    virtual void OnDestroy() {}
    // Leaves the active page and applies every page that was shown; FALSE
    // (on the page that refused) when one refused.
    BOOL ApplyPages();

    wxWindow* ExchangeWindow() override { return this; }

private:
    friend class CSheetPage;
    void Build();
    void ActivateBuiltPage(int nPage);
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    CString m_strCaption;
    wxWindow* m_pParentWnd;
    int m_nStartPage;
    BOOL m_bApplyButton;
    DWORD m_dwHelpTopic = 0;
    BOOL m_bContextHelp = FALSE;
    std::vector<CSheetPage*> m_pages;
    wxBookCtrlBase* m_pBook = nullptr;
    bool m_bWizard = false;
    wxPanel* m_pLeft = nullptr;
    wxBoxSizer* m_pLeftSlot = nullptr;
    wxBoxSizer* m_pButtonRow = nullptr;
    wxBoxSizer* m_pLeftButtons = nullptr;
    int m_nActive = -1;
    bool m_bBuilt = false;
    bool m_bOpen = false;
    bool m_bEnded = false;
    bool m_bRefusedChange = false;
    int m_nResult = 0;
};
