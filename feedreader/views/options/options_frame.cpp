/*
 * Drives a modal sheet of option pages from page creation to the last Apply. OnInitDialog hands
 * the pages to the list and opens the start page, so m_pages must be filled before the dialog is
 * initialised. ShowPage builds a page's window on demand and leaves it in place, hidden, while
 * another page is up, so typed values survive switching. Changes travel up through NotifyChanged
 * to the Apply button, and the button presses travel down through ApplyAll to each page's OnApply.
 * The frame holds plain pointers to pages, and a page holds its window by weak reference, so a
 * window destroyed elsewhere reads as absent.
 */
#include "feedreader/views/options/options_frame.h"

#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/store/news_options.h"
#include "feedreader/views/options/options_icons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

wxDEFINE_EVENT(EVT_OPTIONS_CHANGED, wxCommandEvent);

namespace
{
// Takes the text as UTF-8 and turns null into an empty string, so callers can pass an unset
// caption or label.
wxString FrameWx(const char* psz)
{
    return wxString::FromUTF8(psz ? psz : "");
}

const wxColour kListGrey(127, 127, 127);

// Numbers from 32767 up name static controls that nothing addresses; the
// toolkit takes no window number that high, so they get one of its own.
int WindowId(int id)
{
    // For example, 32890 (the separator line) becomes wxID_ANY and cannot be found by its number,
    // while 186 (the page list) passes unchanged.
    return id > 32766 ? wxID_ANY : id;
}
const wxColour kSelectedGrey(150, 150, 150);
} // namespace

// ---- CPropertyPageBase ------------------------------------------------------------------------

CPropertyPageBase::~CPropertyPageBase()
{
    // The window is a child of the dialog and could outlive the page object that made it, so it
    // goes first.
    DestroyWindow();
}

// Does nothing when there is no window. Afterwards IsWindow is false, so a later ShowPage would
// build the page afresh and what was typed into the old controls is gone.
void CPropertyPageBase::DestroyWindow()
{
    if (wxWindow* wnd = m_pWnd.get()) wnd->Destroy();
    m_pWnd = nullptr;
}

// The search starts at the page's own panel, so a number needs to be unique only within its page.
// It also gives null while the page has not been created.
wxWindow* CPropertyPageBase::Control(int id) const
{
    wxWindow* wnd = m_pWnd.get();
    return wnd ? wnd->FindWindow(id) : nullptr;
}

// Runs twice for a refused apply: from RefuseEntry, when the page may still be hidden, and again
// from ApplyAll once the page is on screen. Zero in m_nBadEntry means that no entry was refused.
void CPropertyPageBase::FocusBadEntry()
{
    if (wxWindow* entry = m_nBadEntry ? Control(m_nBadEntry) : nullptr)
    {
        entry->SetFocus();
        // Selecting the whole text lets the next keystroke replace the bad value.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(entry)) edit->SelectAll();
    }
}

// ---- COptionsPageList -------------------------------------------------------------------------

COptionsPageList::COptionsPageList(wxWindow* pParent, int id, const wxPoint& pos,
                                   const wxSize& size)
    : wxVListBox(pParent, id, pos, size, wxBORDER_SUNKEN)
{
    // The same grey as an unselected item, so the space below the last item blends in.
    SetBackgroundColour(kListGrey);
}

// Of the 50 pixels the icon takes rows 2 to 33 and the title ends 3 above the lower edge, which
// leaves 13 pixels for the text.
wxCoord COptionsPageList::OnMeasureItem(size_t) const
{
    return 50;
}

void COptionsPageList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    const bool selected = IsSelected(n);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? kSelectedGrey : kListGrey));
    dc.DrawRectangle(rect);
    if (!selected) return;
    // A sunken frame: dark top and left sides, button-face right and bottom.
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)));
    // DrawLine leaves out its end point. This line therefore misses the corner (l, t), which the
    // next one starts from, and the horizontal lines run to r + 1 so that column r is painted.
    dc.DrawLine(l, b, l, t);
    dc.DrawLine(l, t, r + 1, t);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawLine(r, t + 1, r, b);
    dc.DrawLine(l + 1, b, r + 1, b);
}

void COptionsPageList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    // m_items is a separate copy of the frame's list, so an index past its end or a null entry
    // draws nothing.
    if (n >= m_items.size() || !m_items[n]) return;
    const CPropertyPageBase& page = *m_items[n];
    wxRect rc = rect;
    // The selected item is drawn pressed in.
    if (IsSelected(n)) rc.Offset(2, 2);
    wxBitmap icon = LoadOptionIcon(page.m_nIconId, 32);
    const int centre = rc.GetLeft() + rc.GetWidth() / 2;
    // An unknown icon number gives an invalid bitmap; the title is then drawn alone. Subtracting
    // 16, half the icon's width, centres it.
    if (icon.IsOk()) dc.DrawBitmap(icon, centre - 16, rc.GetTop() + 2, true);
    wxColour oldText = dc.GetTextForeground();
    int oldMode = dc.GetBackgroundMode();
    // The same device context serves the other items, so the text colour and background mode are
    // put back at the end.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(GetFont());
    wxString title = FrameWx(page.m_strTitle);
    wxSize extent = dc.GetTextExtent(title);
    // GetBottom is the last row inside the item, hence the + 1. For an unselected item at top 0
    // the bottom is 49, and a text 13 high starts at 49 + 1 - 3 - 13 = 34, just under the icon.
    dc.DrawText(title, centre - extent.x / 2, rc.GetBottom() + 1 - 3 - extent.y);
    dc.SetTextForeground(oldText);
    dc.SetBackgroundMode(oldMode);
}

// ---- CPropertySheetFrame ----------------------------------------------------------------------

CPropertySheetFrame::~CPropertySheetFrame()
{
    // Drops the pointers without deleting the pages. Page windows still open are children of this
    // dialog and are destroyed with it.
    m_pages.clear();
}

// On failure no control has been made and the member pointers stay null, which is why several
// methods test them.
bool CPropertySheetFrame::CreateFrame(wxWindow* pOwner, const char* pszCaption)
{
    if (!Create(pOwner, wxID_ANY, FrameWx(pszCaption), wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE))
        return false;
    // The size starts in dialog units and is converted in place to pixels.
    int cx = 344, cy = 256;
    SRMLMapDialogSize(this, cx, cy);
    SetClientSize(cx, cy);
    auto units = [this](int x, int y, int w, int h)
    { return SRMLMapDialogRect(this, wxRect(x, y, w, h)); };

    wxRect rc = units(7, 5, 61, 216);
    m_pPageList = new COptionsPageList(this, IDC_OPTIONS_PAGE_LIST, rc.GetPosition(), rc.GetSize());
    m_pPageList->SetName("OptionsPageList");
    rc = units(71, 5, 266, 215);
    auto* area =
        new wxStaticText(this, IDC_OPTIONS_PAGE_AREA, wxString(), rc.GetPosition(), rc.GetSize());
    // Only the rectangle of this control is wanted: it marks where pages go, and OnInitDialog
    // reads it back by number.
    area->Hide();
    rc = units(7, 228, 330, 1);
    new wxStaticLine(this, WindowId(IDC_OPTIONS_LINE), rc.GetPosition(), wxSize(rc.width, 2));
    auto button = [&](int id, const char* text, int x)
    {
        wxRect r = units(x, 235, 50, 14);
        return new wxButton(this, id, text, r.GetPosition(), r.GetSize());
    };
    m_pOkButton = button(IDC_OPTIONS_OK, "&OK", 78);
    m_pCancelButton = button(IDC_OPTIONS_CANCEL, "&Cancel", 137);
    m_pApplyButton = button(IDC_OPTIONS_APPLY, "&Apply", 197);
    m_pOkButton->SetDefault();
    SetAffirmativeId(IDC_OPTIONS_OK);
    // The toolkit answers Esc with a click on this button, so Esc runs through OnButton to
    // PressCancel.
    SetEscapeId(IDC_OPTIONS_CANCEL);

    Bind(wxEVT_INIT_DIALOG, &CPropertySheetFrame::OnInitDialog, this);
    // Bound on the dialog without a number, so clicks on buttons inside the pages arrive here too
    // when the page lets them through.
    Bind(wxEVT_BUTTON, &CPropertySheetFrame::OnButton, this);
    // The event is not skipped, so closing from the title bar does exactly what Cancel does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PressCancel(); });
    Bind(EVT_OPTIONS_CHANGED, &CPropertySheetFrame::OnPageChanged, this);
    m_pPageList->Bind(wxEVT_LISTBOX, &CPropertySheetFrame::OnPageSelected, this);
    return true;
}

void CPropertySheetFrame::OnInitDialog(wxInitDialogEvent&)
{
    // Runs after the language layout, so the page area has its final place.
    m_titleFont = wxFont(wxFontInfo(wxSize(0, 30)).FaceName("Arial").Family(wxFONTFAMILY_SWISS));
    // Nothing has been changed yet; the first change notice enables the button.
    m_pApplyButton->Enable(false);
    // Must come before ShowPage, which gives the page window this rectangle. The title font above
    // is made early for the same reason.
    if (wxWindow* area = FindWindow(IDC_OPTIONS_PAGE_AREA)) m_rcPage = area->GetRect();
    // A copy is taken, so a page added to m_pages after this point would not appear in the list.
    m_pPageList->m_items = m_pages;
    m_pPageList->SetItemCount(m_pages.size());
    // A start page out of range falls back to the first: with four pages, both -1 and 4 open page
    // 0.
    if (!m_pages.empty())
        ShowPage(m_nStartPage >= 0 && m_nStartPage < (int)m_pages.size() ? m_nStartPage : 0);
    wxWindow* owner = GetParent();
    auto* frame = dynamic_cast<wxTopLevelWindow*>(owner ? wxGetTopLevelParent(owner) : nullptr);
    // A hidden or minimised owner gives no useful place to centre on, so the screen is used
    // instead.
    if (owner && owner->IsShownOnScreen() && !(frame && frame->IsIconized()))
        CentreOnParent();
    else
        CentreOnScreen();
    SetFocus();
}

void CPropertySheetFrame::ShowPage(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_pages.size()) return;
    // m_nCurrentPage starts at 0 before anything is shown. If the first page opened is 2, page 0
    // has no window yet and there is nothing to hide.
    if (nIndex != m_nCurrentPage && m_nCurrentPage >= 0 && m_nCurrentPage < (int)m_pages.size())
        if (wxWindow* current = m_pages[(size_t)m_nCurrentPage]->GetWindow()) current->Hide();
    CPropertyPageBase* page = m_pages[(size_t)nIndex];
    // The heading font is set here only, since the heading is new just once, when the window is
    // made.
    if (!page->IsWindow())
    {
        page->Create(this);
        if (wxWindow* heading = page->Control(IDC_PAGE_HEADING))
        {
            heading->SetFont(m_titleFont);
            heading->Refresh();
        }
    }
    if (wxWindow* wnd = page->GetWindow())
    {
        // Replaces the size that MakeWindow gave the panel. The window is still hidden the first
        // time, so it appears already in place.
        wnd->SetSize(m_rcPage);
        wnd->Raise();
        wnd->Show();
    }
    m_nCurrentPage = nIndex;
    // Keeps the highlight right when code switches the page, as ApplyAll does for a refusal.
    if (m_pPageList) m_pPageList->SetSelection(nIndex);
}

// There is no rollback. If page 2 of four refuses, pages 0 and 1 have already applied and stay so,
// page 3 is not asked, OnApplied does not run and the Apply button keeps its state.
bool CPropertySheetFrame::ApplyAll()
{
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        CPropertyPageBase* page = m_pages[i];
        if (page->OnApply()) continue;
        // The page refused an entry and wrote nothing: the user sees it.
        ShowPage((int)i);
        page->FocusBadEntry();
        return false;
    }
    OnApplied();
    // Disabled last, so a change notice sent while the pages apply does not leave the button
    // enabled.
    if (m_pApplyButton) m_pApplyButton->Enable(false);
    return true;
}

void CPropertySheetFrame::DestroyPages()
{
    for (CPropertyPageBase* page : m_pages)
        page->DestroyWindow();
}

// The windows may go only after ApplyAll, because OnApply reads the controls. EndModal is valid
// only inside a modal loop, hence the test.
void CPropertySheetFrame::PressOk()
{
    if (!ApplyAll()) return;
    DestroyPages();
    if (IsModal()) EndModal(IDC_OPTIONS_OK);
}

// Discards what the controls hold without asking any page, but what an earlier Apply wrote stays
// written.
void CPropertySheetFrame::PressCancel()
{
    DestroyPages();
    if (IsModal()) EndModal(IDC_OPTIONS_CANCEL);
}

bool CPropertySheetFrame::IsApplyEnabled() const
{
    return m_pApplyButton && m_pApplyButton->IsEnabled();
}

void CPropertySheetFrame::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case IDC_OPTIONS_OK:
        PressOk();
        break;
    case IDC_OPTIONS_CANCEL:
        PressCancel();
        break;
    case IDC_OPTIONS_APPLY:
        PressApply();
        break;
    default:
        // Passes on clicks from other buttons so that further handlers can still see them.
        event.Skip();
    }
}

void CPropertySheetFrame::OnPageSelected(wxCommandEvent&)
{
    int selection = m_pPageList->GetSelection();
    // The list reports -1 when nothing is selected; the current page then stays.
    if (selection >= 0) ShowPage(selection);
}

void CPropertySheetFrame::OnPageChanged(wxCommandEvent&)
{
    if (m_pApplyButton) m_pApplyButton->Enable(true);
}

// ---- COptionPageBase --------------------------------------------------------------------------

bool COptionPageBase::MakeWindow(wxWindow* pParent, int nTemplate, int cx, int cy)
{
    // Without a parent no panel is made; COptionPage::Create then skips OnInitDialog.
    if (!pParent) return false;
    auto* panel = new wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxBORDER_NONE);
    // Stays hidden until ShowPage has placed it.
    panel->Hide();
    // Must be set before CreateControls, because Units and the Add methods use m_pWnd as the
    // parent.
    m_pWnd = panel;
    m_nBadEntry = 0;
    SRMLMapDialogSize(panel, cx, cy);
    panel->SetSize(cx, cy);
    CreateControls();
    // Comes after CreateControls so that the controls exist when the layout is applied.
    ApplySRMLLayout(panel, nTemplate);
    return true;
}

wxRect COptionPageBase::Units(int x, int y, int cx, int cy) const
{
    return SRMLMapDialogRect(m_pWnd.get(), wxRect(x, y, cx, cy));
}

wxWindow* COptionPageBase::AddLabel(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    // Without wxST_NO_AUTORESIZE, a later SetText would resize the label to fit its new text.
    return new wxStaticText(m_pWnd.get(), WindowId(id), FrameWx(pszText), rc.GetPosition(),
                            rc.GetSize(), wxST_NO_AUTORESIZE);
}

wxWindow* COptionPageBase::AddGroupBox(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    return new wxStaticBox(m_pWnd.get(), WindowId(id), FrameWx(pszText), rc.GetPosition(),
                           rc.GetSize());
}

// The number is used as given, without WindowId, because GetText and SetText must find the edit by
// it.
wxWindow* COptionPageBase::AddEdit(int id, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    return new wxTextCtrl(m_pWnd.get(), id, wxString(), rc.GetPosition(), rc.GetSize());
}

wxWindow* COptionPageBase::AddCheck(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    return new wxCheckBox(m_pWnd.get(), id, FrameWx(pszText), rc.GetPosition(), rc.GetSize());
}

// bFirst opens a new group and the radio buttons made after it join that group, so the order of
// creation decides which ones exclude each other.
wxWindow* COptionPageBase::AddRadio(int id, const char* pszText, int x, int y, int cx, int cy,
                                    bool bFirst)
{
    wxRect rc = Units(x, y, cx, cy);
    return new wxRadioButton(m_pWnd.get(), id, FrameWx(pszText), rc.GetPosition(), rc.GetSize(),
                             bFirst ? wxRB_GROUP : 0);
}

wxWindow* COptionPageBase::AddButton(int id, const char* pszText, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    return new wxButton(m_pWnd.get(), id, FrameWx(pszText), rc.GetPosition(), rc.GetSize());
}

wxWindow* COptionPageBase::AddBlackRect(int id, int x, int y, int cx, int cy)
{
    wxRect rc = Units(x, y, cx, cy);
    auto* rect =
        new wxPanel(m_pWnd.get(), WindowId(id), rc.GetPosition(), rc.GetSize(), wxBORDER_NONE);
    rect->SetBackgroundColour(*wxBLACK);
    return rect;
}

wxWindow* COptionPageBase::AddEtchedLine(int id, int x, int y, int cx)
{
    wxRect rc = Units(x, y, cx, 1);
    // The length follows the dialog units, but the height is always 2 pixels, enough for one dark
    // and one light row.
    return new wxStaticLine(m_pWnd.get(), WindowId(id), rc.GetPosition(), wxSize(rc.width, 2));
}

// ProcessEvent runs the handler at once, so Apply is enabled by the time this returns. A page
// without a window sends nothing.
void COptionPageBase::NotifyChanged()
{
    wxWindow* wnd = m_pWnd.get();
    wxWindow* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent) return;
    wxCommandEvent event(EVT_OPTIONS_CHANGED, WM_OPTIONS_CHANGED);
    event.SetEventObject(wnd);
    parent->GetEventHandler()->ProcessEvent(event);
}

void COptionPageBase::RefuseEntry(int id)
{
    PaneBeep();
    // Must be stored before FocusBadEntry, which reads it.
    m_nBadEntry = id;
    FocusBadEntry();
}

// nValue is written only on success, so after a refusal the caller still has its old value.
bool COptionPageBase::ReadNumber(int id, long& nValue)
{
    long value = 0;
    if (!ParseDialogNumber(GetText(id), value))
    {
        RefuseEntry(id);
        return false;
    }
    nValue = value;
    return true;
}

bool COptionPageBase::ReadOptionNumber(int id, const char* pszKey, long& nValue)
{
    long value = 0, low = 0, high = 0;
    if (!ReadNumber(id, value)) return false;
    // Both limits are allowed: with a range of 1 to 60, 60 passes and 61 is refused. When GetRange
    // answers false, no limit applies.
    if (CNewsOptions::GetRange(pszKey, low, high) && (value < low || value > high))
    {
        RefuseEntry(id);
        return false;
    }
    nValue = value;
    return true;
}

void COptionPageBase::WriteNumber(int id, long nValue)
{
    CString text;
    text.Format("%ld", nValue);
    SetText(id, text);
}

// An edit gives its contents, another control its label, and a missing control an empty string.
CString COptionPageBase::GetText(int id) const
{
    wxWindow* wnd = Control(id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(wnd))
        return CString(edit->GetValue().utf8_str().data());
    return wnd ? CString(wnd->GetLabel().utf8_str().data()) : CString();
}

void COptionPageBase::SetText(int id, const char* pszText)
{
    wxWindow* wnd = Control(id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(wnd))
        edit->ChangeValue(FrameWx(pszText));
    else if (wnd)
        wnd->SetLabel(FrameWx(pszText));
}

// Zero also stands for a missing control or one of another kind, so it does not prove that a box
// is clear.
int COptionPageBase::GetCheck(int id) const
{
    wxWindow* wnd = Control(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(wnd)) return check->GetValue() ? 1 : 0;
    if (auto* radio = dynamic_cast<wxRadioButton*>(wnd)) return radio->GetValue() ? 1 : 0;
    return 0;
}

// States 1 and 2 both show as checked, so a 2 set here reads back from GetCheck as 1.
void COptionPageBase::SetCheck(int id, int nState)
{
    const bool on = nState == 1 || nState == 2;
    wxWindow* wnd = Control(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(wnd))
        check->SetValue(on);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(wnd))
        radio->SetValue(on);
}

void COptionPageBase::EnableControl(int id, bool bEnable)
{
    if (wxWindow* wnd = Control(id)) wnd->Enable(bEnable);
}
