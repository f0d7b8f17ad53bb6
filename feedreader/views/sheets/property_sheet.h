// The frame of the reader's property sheets and of the new-channel wizard: a
// modal dialog holding a book of pages, with OK, Cancel and Apply, or in
// wizard mode Back, Next, Finish and Cancel. A page is a plain object that
// gets its window (a panel of the book) when the sheet runs, and its controls
// and first data only when it is first shown; a page never shown is never
// initialised and never asked to apply. Pages talk to the sheet as property
// pages do: "changed" and "unchanged" enable and disable Apply, the wizard
// buttons are posted, and Next and Back answer -1 to stay, 0 for the
// neighbouring page, or the template number of the page to jump to.
#pragma once

#include "platform/base/cstring.h"

#include <map>
#include <memory>
#include <set>
#include <vector>
#include <wx/dialog.h>

class wxBookCtrlBase;
class wxButton;
class wxTimer;
class CPropertySheetImpl;

// Answers of a page's apply.
enum : int
{
    PSNRET_NOERROR = 0,
    PSNRET_INVALID = 1 // the sheet stays open on that page
};

// Wizard buttons.
enum : unsigned
{
    PSWIZB_BACK = 1,
    PSWIZB_NEXT = 2,
    PSWIZB_FINISH = 4
};

// Button ids of the frame.
enum : int
{
    IDC_SHEET_OK = 1,
    IDC_SHEET_CANCEL = 2,
    IDC_SHEET_APPLY = 0x3021,
    IDC_WIZARD_BACK = 0x3023,
    IDC_WIZARD_NEXT = 0x3024,
    IDC_WIZARD_FINISH = 0x3025
};

class CPropertyPageImpl
{
public:
    // The template number (also the page's jump target in a wizard), its
    // caption (the tab's text) and its size in dialog units.
    CPropertyPageImpl(int nTemplate, const char* pszCaption, int cx, int cy);
    virtual ~CPropertyPageImpl();
    CPropertyPageImpl(const CPropertyPageImpl&) = delete;
    CPropertyPageImpl& operator=(const CPropertyPageImpl&) = delete;

    int GetTemplate() const { return m_nTemplate; }
    const CString& GetCaption() const { return m_strCaption; }
    int GetWidthDU() const { return m_cx; }
    int GetHeightDU() const { return m_cy; }
    // The page's window: null before the sheet runs.
    wxWindow* GetWindow() const { return m_pWnd; }
    // Whether the page has been shown and initialised.
    bool IsInitialised() const { return m_bInitialised; }
    CPropertySheetImpl* GetSheet() const { return m_pSheet; }
    // A control of the page by number; null when there is none.
    wxWindow* Control(int id) const;

    // Notifications from the sheet, with their default answers.
    virtual int OnApply() { return PSNRET_NOERROR; }
    virtual int OnSetActive() { return 0; }
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    // 0 lets the wizard end.
    virtual int OnWizardFinish() { return 0; }
    virtual void OnTimer(int /*nId*/) {}

protected:
    // Makes the controls on the page's window; positions in dialog units.
    virtual void CreateControls() = 0;
    // The page's own initialisation, after the language layout.
    virtual void OnInitDialog() {}

    // Control makers, positions and sizes in dialog units.
    wxWindow* AddStatic(int id, const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddGroupBox(const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddEdit(int id, int x, int y, int cx, int cy, long style = 0);
    wxWindow* AddCheck(int id, const char* pszText, int x, int y, int cx, int cy);
    wxWindow* AddRadio(int id, const char* pszText, int x, int y, int cx, int cy, bool bFirst);

    // Data exchange with the controls.
    CString GetText(int id) const;
    void SetText(int id, const char* pszText);
    int GetCheck(int id) const;
    // A state outside 0..2 is shown unchecked and reset to 0.
    void SetCheck(int id, int& nState);
    void EnableControl(int id, bool bEnable);
    void ShowControl(int id, bool bShow);
    // Puts the focus on a control; the sheet gives it back when it shows
    // the page again after a refused apply.
    void FocusControl(int id);

    // Tells the sheet (PSM_CHANGED, PSM_UNCHANGED).
    void SetModified(bool bChanged);
    // Posts the wizard buttons (PSM_SETWIZBUTTONS).
    void SetWizardButtons(unsigned nFlags);
    void SetTimer(int nId, int nMs);
    void KillTimer(int nId);

private:
    friend class CPropertySheetImpl;
    void MakeWindow(CPropertySheetImpl* pSheet, wxBookCtrlBase* pBook);
    void Initialise();
    void StopTimers();

    int m_nTemplate;
    CString m_strCaption;
    int m_cx, m_cy;
    wxWindow* m_pWnd = nullptr;
    CPropertySheetImpl* m_pSheet = nullptr;
    // The sheet whose page list holds this page, from AddPage until either
    // of the two ends: each takes itself out of the other's sight, as the
    // pages of a sheet class are its members and end before the sheet's
    // own destructor runs.
    CPropertySheetImpl* m_pOwner = nullptr;
    bool m_bInitialised = false;
    int m_nFocusId = 0;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
};

class CPropertySheetImpl : public wxDialog
{
public:
    // Caption, start page index and parent (null: given to DoModal).
    CPropertySheetImpl(const char* pszCaption, int nStartPage, wxWindow* pParent);
    ~CPropertySheetImpl() override;

    // Adds a page; pages are shown in the order of adding.
    void AddPage(CPropertyPageImpl& page);
    // Wizard mode: no tabs, Back, Next, Finish and Cancel.
    void SetWizardMode() { m_bWizard = true; }
    bool IsWizard() const { return m_bWizard; }
    void SetStartPage(int nIndex) { m_nStartPage = nIndex; }

    // Makes the window over the parent and runs it modally through the pane
    // services' modal runner: 1 after OK or Finish, 0 after Cancel.
    int DoModal(wxWindow* pParent);

    int GetPageCount() const { return (int)m_pages.size(); }
    CPropertyPageImpl* GetPage(int nIndex) const;
    int GetActiveIndex() const { return m_nActive; }
    // The index of the page with that template number, -1 when there is none.
    int FindTemplate(int nTemplate) const;
    // Shows a page (initialising it the first time) and tells it it is active.
    bool SetActivePage(int nIndex);

    // From the pages.
    void PageChanged(CPropertyPageImpl& page);
    void PageUnchanged(CPropertyPageImpl& page);
    void PostWizardButtons(unsigned nFlags);
    unsigned GetWizardButtons() const { return m_nWizardButtons; }
    bool IsApplyEnabled() const { return !m_changed.empty(); }

    // The buttons, as a press of each does them.
    bool PressApply();
    void PressOk();
    void PressCancel();
    void PressNext();
    void PressBack();
    void PressFinish();

private:
    friend class CPropertyPageImpl;
    void Build();
    void OnButton(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);
    void OnPageChanged();
    void ShowWizardButtons(unsigned nFlags);
    void Finish(int nResult);

    CString m_strCaption;
    int m_nStartPage;
    wxWindow* m_pParentAtStart = nullptr;
    bool m_bWizard = false;
    bool m_bCentred = false;
    std::vector<CPropertyPageImpl*> m_pages;
    std::set<CPropertyPageImpl*> m_changed;
    wxBookCtrlBase* m_pBook = nullptr;
    int m_nActive = -1;
    unsigned m_nWizardButtons = 0;
};
