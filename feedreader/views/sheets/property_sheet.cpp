/*
 * Runs a list of pages as one modal dialog, either with tabs and OK, Cancel and Apply, or as a
 * wizard with Back, Next and Finish. DoModal makes the window, Build gives each page an empty
 * panel, and SetActivePage fills a panel when its page is first shown. Button presses arrive in
 * OnButton and become questions to the pages, whose answers decide whether the sheet moves, stays
 * or closes. The sheet keeps only pointers to the pages, so the destructors of both sides undo the
 * link.
 */
#include "feedreader/views/sheets/property_sheet.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/plugin/srml_dialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/validate.h>

namespace
{
// Texts are held as UTF-8; a null pointer becomes an empty string.
wxString Wx(const char* psz)
{
    return wxString::FromUTF8(psz ? psz : "");
}
} // namespace

// ---- CPropertyPageImpl ------------------------------------------------------------------------

CPropertyPageImpl::CPropertyPageImpl(int nTemplate, const char* pszCaption, int cx, int cy)
    : m_nTemplate(nTemplate), m_strCaption(pszCaption ? pszCaption : ""), m_cx(cx), m_cy(cy)
{
}

// A page that is a member of a derived sheet dies before the base sheet does, so it takes itself
// off the lists here and the sheet's destructor no longer meets it.
CPropertyPageImpl::~CPropertyPageImpl()
{
    StopTimers();
    if (m_pOwner)
    {
        std::vector<CPropertyPageImpl*>& pages = m_pOwner->m_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
        m_pOwner->m_changed.erase(this);
    }
}

wxWindow* CPropertyPageImpl::Control(int id) const
{
    // The search covers this page's panel only, so two pages may use the same control id, but one
    // page may not use it twice.
    return m_pWnd ? m_pWnd->FindWindow(id) : nullptr;
}

void CPropertyPageImpl::MakeWindow(CPropertySheetImpl* pSheet, wxBookCtrlBase* pBook)
{
    m_pSheet = pSheet;
    // The new panel is empty, so the page has to count as not yet filled.
    m_bInitialised = false;
    m_pWnd = new wxPanel(pBook, wxID_ANY);
    // The timers have the panel as their owner; this passes their ticks on to the page's OnTimer
    // with the timer's id.
    m_pWnd->Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { OnTimer(event.GetId()); });
}

// Runs once per panel, at the page's first showing. The controls must exist before the layout is
// applied, and OnInitDialog comes last so that it can fill them.
void CPropertyPageImpl::Initialise()
{
    if (m_bInitialised || !m_pWnd) return;
    m_bInitialised = true;
    CreateControls();
    ApplySRMLLayout(m_pWnd, m_nTemplate);
    OnInitDialog();
}

void CPropertyPageImpl::StopTimers()
{
    for (auto& [id, timer] : m_timers)
        timer->Stop();
    // Clearing also destroys the timers, so a later SetTimer makes a new one.
    m_timers.clear();
}

wxWindow* CPropertyPageImpl::AddStatic(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = SRMLMapDialogRect(m_pWnd, wxRect(x, y, cx, cy));
    // Without automatic resizing the text keeps its mapped rectangle when SetText gives it another
    // label.
    return new wxStaticText(m_pWnd, id, Wx(pszText), rc.GetPosition(), rc.GetSize(),
                            wxST_NO_AUTORESIZE);
}

wxWindow* CPropertyPageImpl::AddGroupBox(const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = SRMLMapDialogRect(m_pWnd, wxRect(x, y, cx, cy));
    return new wxStaticBox(m_pWnd, wxID_ANY, Wx(pszText), rc.GetPosition(), rc.GetSize());
}

wxWindow* CPropertyPageImpl::AddEdit(int id, int x, int y, int cx, int cy, long style)
{
    wxRect rc = SRMLMapDialogRect(m_pWnd, wxRect(x, y, cx, cy));
    return new wxTextCtrl(m_pWnd, id, wxString(), rc.GetPosition(), rc.GetSize(), style);
}

wxWindow* CPropertyPageImpl::AddCheck(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = SRMLMapDialogRect(m_pWnd, wxRect(x, y, cx, cy));
    return new wxCheckBox(m_pWnd, id, Wx(pszText), rc.GetPosition(), rc.GetSize());
}

wxWindow* CPropertyPageImpl::AddRadio(int id, const char* pszText, int x, int y, int cx, int cy,
                                      bool bFirst)
{
    wxRect rc = SRMLMapDialogRect(m_pWnd, wxRect(x, y, cx, cy));
    return new wxRadioButton(m_pWnd, id, Wx(pszText), rc.GetPosition(), rc.GetSize(),
                             bFirst ? wxRB_GROUP : 0);
}

// An edit field gives its content, another control its label, and an unknown id an empty string.
CString CPropertyPageImpl::GetText(int id) const
{
    auto* edit = dynamic_cast<wxTextCtrl*>(Control(id));
    if (edit) return CString(edit->GetValue().utf8_str().data());
    wxWindow* wnd = Control(id);
    return wnd ? CString(wnd->GetLabel().utf8_str().data()) : CString();
}

void CPropertyPageImpl::SetText(int id, const char* pszText)
{
    // ChangeValue sends no change notice: showing a value is not an edit.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(id)))
        edit->ChangeValue(Wx(pszText));
    else if (wxWindow* wnd = Control(id))
        wnd->SetLabel(Wx(pszText));
}

int CPropertyPageImpl::GetCheck(int id) const
{
    if (auto* check = dynamic_cast<wxCheckBox*>(Control(id))) return check->GetValue() ? 1 : 0;
    if (auto* radio = dynamic_cast<wxRadioButton*>(Control(id))) return radio->GetValue() ? 1 : 0;
    return 0;
}

void CPropertyPageImpl::SetCheck(int id, int& nState)
{
    // The caller's variable is corrected, even if the control does not exist: 3 or -1 becomes 0. A
    // state of 2 is kept but shown as ticked, and GetCheck later reads it back as 1.
    if (nState < 0 || nState > 2) nState = 0;
    if (auto* check = dynamic_cast<wxCheckBox*>(Control(id)))
        check->SetValue(nState != 0);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(Control(id)))
        radio->SetValue(nState != 0);
}

void CPropertyPageImpl::EnableControl(int id, bool bEnable)
{
    if (wxWindow* wnd = Control(id)) wnd->Enable(bEnable);
}

void CPropertyPageImpl::ShowControl(int id, bool bShow)
{
    if (wxWindow* wnd = Control(id)) wnd->Show(bShow);
}

void CPropertyPageImpl::FocusControl(int id)
{
    // Remembered even if the focus cannot be set now: PressApply uses it again once the refusing
    // page is in front.
    m_nFocusId = id;
    if (wxWindow* wnd = Control(id)) wnd->SetFocus();
}

void CPropertyPageImpl::SetModified(bool bChanged)
{
    if (!m_pSheet) return;
    if (bChanged)
        m_pSheet->PageChanged(*this);
    else
        m_pSheet->PageUnchanged(*this);
}

void CPropertyPageImpl::SetWizardButtons(unsigned nFlags)
{
    if (m_pSheet) m_pSheet->PostWizardButtons(nFlags);
}

void CPropertyPageImpl::SetTimer(int nId, int nMs)
{
    if (!m_pWnd) return;
    // One timer object per id; calling again with the same id restarts it with the new interval.
    std::unique_ptr<wxTimer>& timer = m_timers[nId];
    if (!timer) timer = std::make_unique<wxTimer>(m_pWnd, nId);
    timer->Start(nMs);
}

// The stopped timer stays in the map for the next SetTimer. Finish may have emptied the map
// already, and then nothing is left to stop.
void CPropertyPageImpl::KillTimer(int nId)
{
    auto it = m_timers.find(nId);
    if (it != m_timers.end()) it->second->Stop();
}

// ---- CPropertySheetImpl -----------------------------------------------------------------------

CPropertySheetImpl::CPropertySheetImpl(const char* pszCaption, int nStartPage, wxWindow* pParent)
    : m_strCaption(pszCaption ? pszCaption : ""), m_nStartPage(nStartPage),
      m_pParentAtStart(pParent)
{
    // The window is made by DoModal, over the parent given then or here.
}

CPropertySheetImpl::~CPropertySheetImpl()
{
    // Only pages that outlive the sheet are still listed here.
    for (CPropertyPageImpl* page : m_pages)
    {
        // The timers are owned by panels that go with this window, so they must end before it,
        // though the page itself lives on.
        page->StopTimers();
        page->m_pOwner = nullptr;
        page->m_pSheet = nullptr;
    }
}

void CPropertySheetImpl::AddPage(CPropertyPageImpl& page)
{
    m_pages.push_back(&page);
    // The owner is known from here on, while m_pSheet is set only when the panel is made. Until
    // then SetModified and SetWizardButtons do nothing.
    page.m_pOwner = this;
}

CPropertyPageImpl* CPropertySheetImpl::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < (int)m_pages.size() ? m_pages[nIndex] : nullptr;
}

int CPropertySheetImpl::FindTemplate(int nTemplate) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->GetTemplate() == nTemplate) return (int)i;
    return -1;
}

// Answers 1 after OK or Finish, 0 after Cancel and -1 if the window could not be made.
int CPropertySheetImpl::DoModal(wxWindow* pParent)
{
    if (!pParent) pParent = m_pParentAtStart;
    if (!Create(pParent, wxID_ANY, wxString::FromUTF8(m_strCaption.GetString()), wxDefaultPosition,
                wxDefaultSize, wxDEFAULT_DIALOG_STYLE))
        return -1;
    Build();
    int result = RunPaneDialog(*this);
    for (CPropertyPageImpl* page : m_pages)
        page->StopTimers();
    return result == 1 ? 1 : 0;
}

void CPropertySheetImpl::Build()
{
    // Width and height are taken separately from all pages: 200 x 150 and 250 x 100 give 250 x
    // 150. Each panel gets this minimum, so the sheet has one size whichever page is in front.
    int cx = 0, cy = 0;
    for (CPropertyPageImpl* page : m_pages)
    {
        cx = std::max(cx, page->GetWidthDU());
        cy = std::max(cy, page->GetHeightDU());
    }
    SRMLMapDialogSize(this, cx, cy);
    if (m_bWizard)
        m_pBook = new wxSimplebook(this, wxID_ANY);
    else
        m_pBook = new wxNotebook(this, wxID_ANY);
    // The panels go into the book in the order of m_pages, because m_nActive is used as an index
    // into both.
    for (CPropertyPageImpl* page : m_pages)
    {
        page->MakeWindow(this, m_pBook);
        m_pBook->AddPage(page->GetWindow(), wxString::FromUTF8(page->GetCaption().GetString()));
    }
    for (CPropertyPageImpl* page : m_pages)
        page->GetWindow()->SetMinSize(wxSize(cx, cy));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Each button is named by its role, so that a script can find it.
    auto add = [&](int id, const char* text, const char* name)
    {
        auto* button = new wxButton(this, id, text, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, name);
        buttons->Add(button, 0, wxLEFT, 6);
        return button;
    };
    if (m_bWizard)
    {
        add(IDC_WIZARD_BACK, "< &Back", "WizardBack");
        add(IDC_WIZARD_NEXT, "&Next >", "WizardNext")->SetDefault();
        add(IDC_WIZARD_FINISH, "Finish", "WizardFinish");
        add(IDC_SHEET_CANCEL, "Cancel", "SheetCancel");
        // Hides Finish before the sizer measures the dialog, as it shares its place with Next.
        ShowWizardButtons(0);
    }
    else
    {
        add(IDC_SHEET_OK, "OK", "SheetOk")->SetDefault();
        add(IDC_SHEET_CANCEL, "Cancel", "SheetCancel");
        add(IDC_SHEET_APPLY, "&Apply", "SheetApply")->Enable(false);
    }
    SetAffirmativeId(m_bWizard ? IDC_WIZARD_NEXT : IDC_SHEET_OK);
    SetEscapeId(IDC_SHEET_CANCEL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pBook, 1, wxEXPAND | wxALL, 7);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, &CPropertySheetImpl::OnButton, this);
    Bind(wxEVT_SHOW, &CPropertySheetImpl::OnShow, this);
    // Closing the window by its frame takes the same way as the Cancel button.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PressCancel(); });
    // Bound only after the pages are in the book, so filling it does not reach OnPageChanged.
    if (!m_bWizard)
        m_pBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent&) { OnPageChanged(); });

    // A start page out of range falls back to the first one.
    int start = m_nStartPage >= 0 && m_nStartPage < (int)m_pages.size() ? m_nStartPage : 0;
    if (!m_pages.empty()) SetActivePage(start);
}

// False for an index without a page, which leaves the current page in front. PressNext and
// PressBack rely on this for an unknown template and for steps past either end.
bool CPropertySheetImpl::SetActivePage(int nIndex)
{
    CPropertyPageImpl* page = GetPage(nIndex);
    if (!page || !m_pBook) return false;
    m_nActive = nIndex;
    // ChangeSelection sends no page-changed event, so the sheet does not call itself through
    // OnPageChanged.
    if (m_pBook->GetSelection() != nIndex) m_pBook->ChangeSelection(nIndex);
    page->Initialise();
    page->OnSetActive();
    return true;
}

void CPropertySheetImpl::OnPageChanged()
{
    int index = m_pBook->GetSelection();
    // A click on a tab has already moved the book; only m_nActive and the page itself still have
    // to follow.
    if (index != m_nActive) SetActivePage(index);
}

void CPropertySheetImpl::OnShow(wxShowEvent& event)
{
    event.Skip();
    // Centres at the first showing only, so a window the user has moved stays where it is when
    // shown again.
    if (!event.IsShown() || m_bCentred) return;
    m_bCentred = true;
    wxWindow* owner = GetParent();
    auto* frame = dynamic_cast<wxTopLevelWindow*>(owner ? wxGetTopLevelParent(owner) : nullptr);
    // A hidden or minimised owner has no useful position, so the screen is taken instead.
    if (owner && owner->IsShownOnScreen() && !(frame && frame->IsIconized()))
        CentreOnParent();
    else
        CentreOnScreen();
}

void CPropertySheetImpl::PageChanged(CPropertyPageImpl& page)
{
    m_changed.insert(&page);
    if (wxWindow* apply = FindWindow(IDC_SHEET_APPLY)) apply->Enable(true);
}

void CPropertySheetImpl::PageUnchanged(CPropertyPageImpl& page)
{
    m_changed.erase(&page);
    // Apply stays usable while another page still has changes. A wizard has no such button, and
    // the search then finds nothing.
    if (wxWindow* apply = FindWindow(IDC_SHEET_APPLY)) apply->Enable(!m_changed.empty());
}

void CPropertySheetImpl::PostWizardButtons(unsigned nFlags)
{
    // Runs after the current event handler, in the order of the calls. When RunFetch posts 0 and
    // then Back and Next, the last request is the one that remains.
    CallAfter([this, nFlags] { ShowWizardButtons(nFlags); });
}

void CPropertySheetImpl::ShowWizardButtons(unsigned nFlags)
{
    // Kept together with the visible state, since OnButton tests these flags and not the buttons.
    m_nWizardButtons = nFlags;
    // The search goes through the pages as well, so no page control may use the id of a sheet
    // button.
    wxWindow* back = FindWindow(IDC_WIZARD_BACK);
    wxWindow* next = FindWindow(IDC_WIZARD_NEXT);
    wxWindow* finish = FindWindow(IDC_WIZARD_FINISH);
    if (!back || !next || !finish) return;
    back->Enable((nFlags & PSWIZB_BACK) != 0);
    // Finish takes the place of Next.
    const bool bFinish = (nFlags & PSWIZB_FINISH) != 0;
    // Back and Finish together hide Next and show Finish. With 0, Next stays visible but grey.
    next->Show(!bFinish);
    finish->Show(bFinish);
    next->Enable((nFlags & PSWIZB_NEXT) != 0);
    finish->Enable(bFinish);
    // Showing and hiding does not move the buttons by itself.
    Layout();
}

bool CPropertySheetImpl::PressApply()
{
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        CPropertyPageImpl* page = m_pages[i];
        // A page never shown has no controls and so nothing to apply.
        if (!page->IsInitialised()) continue;
        page->m_nFocusId = 0;
        // Pages are asked in order and the first refusal ends the round; the pages before it have
        // already applied their values.
        if (page->OnApply() == PSNRET_INVALID)
        {
            // The sheet stays on the page that refused, on the field it named.
            if ((int)i != m_nActive) SetActivePage((int)i);
            // Set again because a focus given while the page was still behind another would not
            // hold.
            if (page->m_nFocusId) page->FocusControl(page->m_nFocusId);
            return false;
        }
    }
    return true;
}

void CPropertySheetImpl::PressOk()
{
    if (PressApply()) Finish(1);
}

void CPropertySheetImpl::PressCancel()
{
    Finish(0);
}

void CPropertySheetImpl::PressNext()
{
    CPropertyPageImpl* page = GetPage(m_nActive);
    if (!page) return;
    int answer = page->OnWizardNext();
    if (answer == -1) return;
    // On page 7 the answer 0 leads to page 8; another number is looked up as a template.
    int target = answer == 0 ? m_nActive + 1 : FindTemplate(answer);
    SetActivePage(target);
}

void CPropertySheetImpl::PressBack()
{
    CPropertyPageImpl* page = GetPage(m_nActive);
    if (!page) return;
    int answer = page->OnWizardBack();
    if (answer == -1) return;
    // On the first page the answer 0 gives -1, which SetActivePage refuses, so the sheet stays.
    int target = answer == 0 ? m_nActive - 1 : FindTemplate(answer);
    SetActivePage(target);
}

void CPropertySheetImpl::PressFinish()
{
    CPropertyPageImpl* page = GetPage(m_nActive);
    // Only 0 closes the sheet; another answer keeps the page open.
    if (page && page->OnWizardFinish() == 0) Finish(1);
}

void CPropertySheetImpl::Finish(int nResult)
{
    for (CPropertyPageImpl* page : m_pages)
        page->StopTimers();
    // EndModal may be called only while the dialog runs modally.
    if (IsModal()) EndModal(nResult);
}

void CPropertySheetImpl::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case IDC_SHEET_OK:
        PressOk();
        break;
    case IDC_SHEET_CANCEL:
        PressCancel();
        break;
    case IDC_SHEET_APPLY:
        PressApply();
        break;
    case IDC_WIZARD_NEXT:
        // Drops a button event sent by code while the wizard has this button switched off; the
        // same holds for Back and Finish.
        if (m_nWizardButtons & PSWIZB_NEXT) PressNext();
        break;
    case IDC_WIZARD_BACK:
        if (m_nWizardButtons & PSWIZB_BACK) PressBack();
        break;
    case IDC_WIZARD_FINISH:
        if (m_nWizardButtons & PSWIZB_FINISH) PressFinish();
        break;
    default:
        // Clicks on a page's own buttons bubble up to the sheet too and must be passed on.
        event.Skip();
    }
}
