// The property sheet frame: building the window, the page changes, the
// button row and the modal run.
#include "editor/dialogs/common/sheet_frame.h"

#include "editor/shell/common/app_help.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/event.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>

// ---- pages ----

CSheetPage::CSheetPage(const char* pszCaption) : m_strCaption(pszCaption ? pszCaption : "") {}

CSheetPage::~CSheetPage()
{
    // A page dies before its sheet window: the tab control must not keep it.
    if (m_pSheet)
    {
        // RemovePage takes the tab away without deleting the window; DeletePage would destroy a
        // page that is already being destroyed.
        if (wxBookCtrlBase* pBook = m_pSheet->m_pBook)
            if (const int i = pBook->FindPage(this); i != wxNOT_FOUND) pBook->RemovePage(i);
        // The sheet's list holds plain pointers, so the page has to take itself out or later loops
        // over m_pages would reach a dead object.
        auto& pages = m_pSheet->m_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }
}

// The sheet pointer is set first, so that CreateControls can already use the sheet. The window
// must exist before controls can be created in it.
void CSheetPage::Build(CSheetFrame* pSheet, wxWindow* pBook)
{
    m_pSheet = pSheet;
    Create(pBook);
    CreateControls();
}

// Runs when a page is first activated, so a page the user never opens is not initialised. The flag
// is set before the call, so a nested call cannot initialise twice.
void CSheetPage::EnsureInitialised()
{
    if (m_bInitialised) return;
    m_bInitialised = true;
    OnInitDialog();
}

BOOL CSheetPage::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// The first activation comes right after OnInitDialog, which has just loaded the controls. Later
// ones reload them, so that changes other pages made to the members show up.
BOOL CSheetPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Stores the controls. A FALSE result keeps the page active and stops a page change, Finish, OK or
// Apply.
BOOL CSheetPage::OnKillActive()
{
    return UpdateData(TRUE);
}

// Does nothing without a sheet or an Apply button, so pages can call it in a wizard too.
// OnApplyNow greys the button again after a successful apply.
void CSheetPage::SetModified(BOOL bChanged)
{
    if (!m_pSheet) return;
    if (wxButton* pApply = m_pSheet->GetButton(ID_APPLY_NOW)) pApply->Enable(bChanged != FALSE);
}

// ---- the sheet ----

CSheetFrame::CSheetFrame(const char* pszCaption, wxWindow* pParent, int nStartPage,
                         BOOL bApplyButton)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParent), m_nStartPage(nStartPage),
      m_bApplyButton(bApplyButton)
{
}

// This body runs before the wx base classes destroy the child windows, so a page destroyed after
// it finds no sheet and leaves the book and the list alone.
CSheetFrame::~CSheetFrame()
{
    // Pages that are still here no longer have a sheet to report to.
    for (CSheetPage* pPage : m_pages)
        pPage->m_pSheet = nullptr;
}

// A null page or one already in the list is ignored. Before the window exists the page is only
// noted and Build creates it later; afterwards it gets its tab at once. Both ways append, so that
// list index and tab index agree.
void CSheetFrame::AddPage(CSheetPage* pPage)
{
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    m_pages.push_back(pPage);
    if (m_bBuilt)
    {
        pPage->Build(this, m_pBook);
        m_pBook->AddPage(pPage, wxString::FromUTF8(pPage->GetCaption().GetString()));
    }
    else
        pPage->m_pSheet = this;
}

CSheetPage* CSheetFrame::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

int CSheetFrame::GetPageIndex(const CSheetPage* pPage) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Before the window is built this is the wanted start page. A start index outside the list falls
// back to 0, such as 5 with three pages.
int CSheetFrame::GetActiveIndex() const
{
    if (m_bBuilt) return m_nActive;
    return m_nStartPage >= 0 && m_nStartPage < GetPageCount() ? m_nStartPage : 0;
}

CSheetPage* CSheetFrame::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

// Before the build this only records the start page. Afterwards the old page must agree to be
// left, and on its refusal nothing changes. Choosing the page that is already active neither
// stores nor reloads it.
BOOL CSheetFrame::SetActivePage(int nPage)
{
    if (!GetPage(nPage)) return FALSE;
    if (!m_bBuilt)
    {
        m_nStartPage = nPage;
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    if (CSheetPage* pOld = GetActivePage(); pOld && !pOld->OnKillActive()) return FALSE;
    ActivateBuiltPage(nPage);
    return TRUE;
}

// Does not ask the old page, so callers must have done that where it matters, and nPage must be a
// valid index. ChangeSelection is used because, unlike SetSelection, it sends no page events that
// would lead back into the handlers below.
void CSheetFrame::ActivateBuiltPage(int nPage)
{
    m_nActive = nPage;
    if (m_pBook->GetSelection() != nPage) m_pBook->ChangeSelection(nPage);
    CSheetPage* pPage = m_pages[nPage];
    pPage->EnsureInitialised();
    pPage->OnSetActive();
}

// Gives null for a wizard, whose book is a wxSimplebook without tabs.
wxNotebook* CSheetFrame::GetTabControl() const
{
    return wxDynamicCast(m_pBook, wxNotebook);
}

// Next and Finish take turns in the same place. PSWIZB_BACK with PSWIZB_FINISH enables Back, hides
// Next and makes Finish the visible default. The new layout closes the gap of the hidden button.
void CSheetFrame::SetWizardButtons(DWORD dwFlags)
{
    if (!m_bWizard || !m_bBuilt) return;
    wxButton* pBack = GetButton(ID_WIZBACK);
    wxButton* pNext = GetButton(ID_WIZNEXT);
    wxButton* pFinish = GetButton(ID_WIZFINISH);
    if (!pBack || !pNext || !pFinish) return;
    const bool bFinish = (dwFlags & PSWIZB_FINISH) != 0;
    pBack->Enable((dwFlags & PSWIZB_BACK) != 0);
    pNext->Enable((dwFlags & PSWIZB_NEXT) != 0);
    pNext->Show(!bFinish);
    pFinish->Show(bFinish);
    (bFinish ? pFinish : pNext)->SetDefault();
    m_pButtonRow->Layout();
}

// For Back and Next the page's hook runs before its controls are stored, and a non-zero answer
// stops the move. SetActivePage then calls OnKillActive and refuses an index before the first or
// after the last page. Finish works the other way round: it stores first and then asks
// OnWizardFinish.
void CSheetFrame::OnWizardButton(int nId)
{
    CSheetPage* pPage = GetActivePage();
    if (!pPage) return;
    if (nId == ID_WIZFINISH)
    {
        if (pPage->OnKillActive() && pPage->OnWizardFinish()) EndDialog(ID_WIZFINISH);
        return;
    }
    const bool bBack = nId == ID_WIZBACK;
    if ((bBack ? pPage->OnWizardBack() : pPage->OnWizardNext()) != 0) return;
    SetActivePage(m_nActive + (bBack ? -1 : 1));
}

wxButton* CSheetFrame::GetButton(int nId) const
{
    if (!m_bBuilt) return nullptr;
    // The row's own buttons, not a page's control of the same number.
    for (wxWindow* pChild : GetChildren())
        if (pChild->GetId() == nId)
            if (auto* pButton = dynamic_cast<wxButton*>(pChild)) return pButton;
    return nullptr;
}

// The panel is made on the first call after the build, and a later call returns the same one
// whatever width it asks for. DoModal lays the sheet out again after activating the start page; a
// panel added after that needs a call to LayoutSheet.
wxPanel* CSheetFrame::GetLeftPanel(int nWidthDU)
{
    if (m_pLeft || !m_bBuilt) return m_pLeft;
    m_pLeft = new wxPanel(this, wxID_ANY);
    m_pLeft->SetMinSize(wxSize(DialogUnitsToPixelsX(this, nWidthDU), -1));
    m_pLeftSlot->Add(m_pLeft, 1, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM,
                     DialogUnitsToPixelsX(this, 5));
    return m_pLeft;
}

// The button is two thirds as wide as Cancel, so 90 pixels give 60. Unlike the standard buttons it
// is not bound to OnButton, so the caller has to bind a handler.
wxButton* CSheetFrame::AddRowButton(int nId, const char* pszLabel)
{
    if (!m_bBuilt) return nullptr;
    wxButton* pCancel = GetButton(ID_SHEET_CANCEL);
    const wxSize size = pCancel ? pCancel->GetSize() : wxDefaultSize;
    auto* pButton = new wxButton(this, nId, wxString::FromUTF8(pszLabel), wxDefaultPosition,
                                 wxSize(size.x * 2 / 3, size.y), wxBU_EXACTFIT);
    pButton->SetMinSize(wxSize(size.x * 2 / 3, size.y));
    const int nGap = DialogUnitsToPixelsX(this, 4);
    m_pLeftButtons->Add(pButton, 0, wxRIGHT, nGap);
    return pButton;
}

// Gives the button the index that the place button had. In a row of left sizer, stretch, OK,
// Cancel and Apply, moving OK (2) to Cancel (3) puts it after Cancel, and moving Apply (4) to
// Cancel puts it before.
void CSheetFrame::MoveButtonTo(int nId, int nPlaceId)
{
    wxButton* pButton = GetButton(nId);
    wxButton* pPlace = GetButton(nPlaceId);
    if (!pButton || !pPlace || pButton == pPlace) return;
    // The row holds the left buttons' sizer, a stretch and the buttons.
    int nPlace = -1;
    const wxSizerItemList& items = m_pButtonRow->GetChildren();
    int i = 0;
    for (const wxSizerItem* pItem : items)
    {
        if (pItem->GetWindow() == pPlace) nPlace = i;
        ++i;
    }
    if (nPlace < 0) return;
    // GetItem does not search nested sizers here, so a button among the left buttons is not moved.
    const wxSizerItem* pOld = m_pButtonRow->GetItem(pButton);
    if (!pOld) return;
    // Detach deletes the sizer item, so its flags and border are copied first.
    const int nFlags = pOld->GetFlag();
    const int nBorder = pOld->GetBorder();
    m_pButtonRow->Detach(pButton);
    // Detaching an item before the place moved the place one to the left.
    int nNewPlace = 0;
    i = 0;
    for (const wxSizerItem* pItem : m_pButtonRow->GetChildren())
    {
        if (pItem->GetWindow() == pPlace) nNewPlace = i;
        ++i;
    }
    // For OK moved to Cancel, nPlace is 3 and Cancel now stands at 2, so the insert goes to 3. For
    // Apply, Cancel is still at 3 and no step is added.
    m_pButtonRow->Insert(nNewPlace + (nNewPlace < nPlace ? 1 : 0), pButton, 0, nFlags, nBorder);
    m_pButtonRow->Layout();
}

void CSheetFrame::LayoutSheet()
{
    if (!m_bBuilt) return;
    GetSizer()->SetSizeHints(this);
    Fit();
    Layout();
}

void CSheetFrame::Build()
{
    Create(m_pParentWnd, wxID_ANY, wxString::FromUTF8(m_strCaption.GetString()), wxDefaultPosition,
           wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    // Set this early because GetButton returns null until then, and both the help button below and
    // the pages' CreateControls may look for row buttons.
    m_bBuilt = true;
    const int nMargin = DialogUnitsToPixelsX(this, 4);
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pMiddle = new wxBoxSizer(wxHORIZONTAL);
    m_pLeftSlot = new wxBoxSizer(wxVERTICAL);
    pMiddle->Add(m_pLeftSlot, 0, wxEXPAND);
    // A wizard page can change only through the buttons or code, so the tab events are not bound
    // for it.
    if (m_bWizard)
        m_pBook = new wxSimplebook(this, wxID_ANY);
    else
        m_pBook = new wxNotebook(this, wxID_ANY);
    pMiddle->Add(m_pBook, 1, wxEXPAND | wxALL, nMargin);
    pTop->Add(pMiddle, 1, wxEXPAND);

    m_pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLeftButtons = new wxBoxSizer(wxHORIZONTAL);
    // The row itself is added with a border of nMargin, so the left buttons end up 5 dialog units
    // from the edge, in line with the left panel.
    m_pButtonRow->Add(m_pLeftButtons, 0, wxLEFT, DialogUnitsToPixelsX(this, 5) - nMargin);
    m_pButtonRow->AddStretchSpacer(1);
    auto addButton = [&](int nId, const char* pszLabel)
    {
        auto* pButton = new wxButton(this, nId, pszLabel);
        m_pButtonRow->Add(pButton, 0, wxLEFT, nMargin);
        pButton->Bind(wxEVT_BUTTON, &CSheetFrame::OnButton, this);
        return pButton;
    };
    if (m_bWizard)
    {
        addButton(ID_WIZBACK, "< &Back");
        addButton(ID_WIZNEXT, "&Next >")->SetDefault();
        addButton(ID_WIZFINISH, "&Finish")->Hide();
        addButton(ID_SHEET_CANCEL, "Cancel");
    }
    else
    {
        wxButton* pOk = addButton(ID_SHEET_OK, "OK");
        addButton(ID_SHEET_CANCEL, "Cancel");
        // Apply starts disabled and waits for a page to call SetModified.
        if (m_bApplyButton) addButton(ID_APPLY_NOW, "&Apply")->Disable();
        pOk->SetDefault();
    }
    if (m_bContextHelp)
    {
        // A square button as high as the others.
        const int nSide = GetButton(ID_SHEET_CANCEL)->GetBestSize().y;
        auto* pHelp = new wxButton(this, ID_SHEET_CONTEXT_HELP, "?", wxDefaultPosition,
                                   wxSize(nSide, nSide), wxBU_EXACTFIT);
        pHelp->SetMinSize(wxSize(nSide, nSide));
        pHelp->SetToolTip("Help");
        pHelp->Bind(wxEVT_BUTTON, &CSheetFrame::OnButton, this);
        m_pLeftButtons->Add(pHelp, 0, wxRIGHT, DialogUnitsToPixelsX(this, 4));
    }
    pTop->Add(m_pButtonRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, nMargin);
    SetSizer(pTop);
    // Escape is the sheet's own key: a page control may carry Cancel's number.
    SetEscapeId(wxID_NONE);

    // The pages come after the button row, so their controls can find its buttons, and before the
    // tab events are bound, so adding tabs does not trigger a page change.
    for (CSheetPage* pPage : m_pages)
    {
        pPage->Build(this, m_pBook);
        m_pBook->AddPage(pPage, wxString::FromUTF8(pPage->GetCaption().GetString()));
    }
    if (!m_bWizard)
    {
        m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CSheetFrame::OnPageChanging, this);
        m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CSheetFrame::OnPageChanged, this);
    }
    Bind(wxEVT_CHAR_HOOK, &CSheetFrame::OnCharHook, this);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OnHelp(); });
    // The event is not skipped, so the close box runs OnCancel in place of the default closing.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    LayoutSheet();
}

// Works once per object: it returns -1 for a sheet already built, and also for one without pages.
int CSheetFrame::DoModal()
{
    if (m_bBuilt || m_pages.empty()) return -1;
    // Must be read before Build, because GetActiveIndex answers with m_nActive once the window is
    // built.
    const int nStart = GetActiveIndex();
    Build();
    ActivateBuiltPage(nStart);
    LayoutSheet();
    CentreOnParent();
    m_bEnded = false;
    // OnInitDialog can stop the sheet in two ways. A plain FALSE gives IDCANCEL, while a call to
    // EndDialog keeps its own result; in both cases ShowModal is skipped but OnDestroy still runs.
    if (!OnInitDialog() && !m_bEnded)
    {
        m_bEnded = true;
        m_nResult = IDCANCEL;
    }
    if (!m_bEnded)
    {
        m_bOpen = true;
        m_nResult = ShowModal();
        m_bOpen = false;
    }
    OnDestroy();
    return m_nResult;
}

// Before the modal loop runs this only records the result, which DoModal then returns without
// showing the sheet.
void CSheetFrame::EndDialog(int nResult)
{
    m_nResult = nResult;
    m_bEnded = true;
    if (IsModal()) EndModal(nResult);
}

// Sends the event a real click would send, so the bound handler runs. A missing or disabled button
// does nothing.
void CSheetFrame::PressButton(int nId)
{
    if (wxButton* pButton = GetButton(nId); pButton && pButton->IsEnabled())
    {
        wxCommandEvent click(wxEVT_BUTTON, nId);
        click.SetEventObject(pButton);
        pButton->ProcessWindowEvent(click);
    }
}

// Stores the active page first, then applies the created pages in order. The first refusal stops
// the run, and pages before it stay applied: if page 2 refuses, 0 and 1 have already had OnApply.
BOOL CSheetFrame::ApplyPages()
{
    if (CSheetPage* pActive = GetActivePage(); pActive && !pActive->OnKillActive()) return FALSE;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CSheetPage* pPage = m_pages[i];
        if (!pPage->IsPageCreated()) continue;
        if (!pPage->OnApply())
        {
            // The refusing page is brought up for the user. The active page was already stored
            // above, so it is not asked again.
            if (i != m_nActive) ActivateBuiltPage(i);
            return FALSE;
        }
    }
    return TRUE;
}

void CSheetFrame::OnOK()
{
    if (ApplyPages()) EndDialog(IDOK);
}

void CSheetFrame::OnApplyNow()
{
    if (!ApplyPages()) return;
    if (wxButton* pApply = GetButton(ID_APPLY_NOW)) pApply->Disable();
}

// Pages are told but cannot refuse, and their controls are not stored.
void CSheetFrame::OnCancel()
{
    for (CSheetPage* pPage : m_pages)
        if (pPage->IsPageCreated()) pPage->OnCancel();
    EndDialog(IDCANCEL);
}

void CSheetFrame::OnHelp()
{
    if (m_dwHelpTopic) ShowAppHelp(m_dwHelpTopic);
}

void CSheetFrame::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_SHEET_OK:
        OnOK();
        break;
    case ID_SHEET_CANCEL:
        OnCancel();
        break;
    case ID_APPLY_NOW:
        OnApplyNow();
        break;
    case ID_WIZBACK:
    case ID_WIZNEXT:
    case ID_WIZFINISH:
        OnWizardButton(event.GetId());
        break;
    case ID_SHEET_CONTEXT_HELP:
        OnHelp();
        break;
    default:
        event.Skip();
        break;
    }
}

// Escape goes through the Cancel button, so it has no effect while that button is disabled.
void CSheetFrame::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
        OnHelp();
    else if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
        PressButton(ID_SHEET_CANCEL);
    else
        event.Skip();
}

void CSheetFrame::OnPageChanging(wxBookCtrlEvent& event)
{
    // Book events travel up from child windows, so one from a notebook inside a page also arrives
    // here and must be passed on.
    if (event.GetEventObject() != m_pBook) return event.Skip();
    CSheetPage* pOld = GetActivePage();
    if (pOld && !pOld->OnKillActive())
    {
        event.Veto();
        // The tab control may change its tab all the same: it goes back
        // once it has.
        CallAfter(
            [this]
            {
                if (m_pBook->GetSelection() != m_nActive) m_pBook->ChangeSelection(m_nActive);
            });
        m_bRefusedChange = true;
    }
}

void CSheetFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetEventObject() != m_pBook) return event.Skip();
    const int nPage = event.GetSelection();
    if (m_bRefusedChange)
    {
        m_bRefusedChange = false;
        if (nPage != m_nActive) m_pBook->ChangeSelection(m_nActive);
        return;
    }
    // The old page already agreed in OnPageChanging, so the new one is activated without asking
    // again. An event for the page that is already active is ignored, which avoids a second
    // reload.
    if (nPage >= 0 && nPage < GetPageCount() && nPage != m_nActive) ActivateBuiltPage(nPage);
}
