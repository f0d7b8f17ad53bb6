/*
 * Runs a wizard with one page per variant group, then an effects page and an options page, and
 * applies the outcome to a new document. The pages keep the choices in the sheet or its variant
 * set, not in themselves, so UpdateData(FALSE) can refill a page from there whenever a choice
 * changes. RunNewDiagramWizard loads the template's variants, opens the sheet with the choices
 * saved in the profile, and on Finish saves them and applies them. Preview controls are made in
 * two steps: CreateControls reserves a blank window in the layout, and OnInitDialog puts the real
 * control in its place.
 */
#include "editor/dialogs/settings/new_diagram_wizard.h"

#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/controls/font_sample_wnd.h"
#include "editor/dialogs/settings/line_spacing_exchange.h"
#include "editor/dialogs/settings/settings_pages.h"
#include "editor/dialogs/settings/settings_strings.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/style_edits/doc_wizard.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/documents/color_schemes.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/documents/template_variants.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/units.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// LoadSettings and SaveSettings share this profile section, so renaming it would make the wizard
// forget the choices users have saved.
constexpr const char* kWizardSection = "Wizard";

// Sizes are given in dialog units, which follow the window's font, so the layout grows with larger
// fonts and display scaling.
wxSize DU(wxWindow* p, int cx, int cy)
{
    return p->ConvertDialogToPixels(wxSize(cx, cy));
}

// The blank window holds a preview's space in the sizer until OnInitDialog creates the real
// control. The minimum size keeps the sizer from shrinking it away.
wxWindow* MakePlaceholder(wxWindow* pParent, wxSize size)
{
    auto* p = new wxWindow(pParent, wxID_ANY, wxDefaultPosition, size);
    p->SetMinSize(size);
    return p;
}

// Puts the window in the placeholder's place in its sizer.
void TakePlace(wxWindow* pPlace, wxWindow* pWnd)
{
    // The new window takes over the reserved size as its minimum before it enters the sizer, so
    // the layout that follows gives it the same room.
    pWnd->SetMinSize(pPlace->GetSize());
    if (wxSizer* pSizer = pPlace->GetContainingSizer()) pSizer->Replace(pPlace, pWnd);
    // Destroyed last, because its size and its sizer are both read above. Callers must drop their
    // pointer to it afterwards.
    pPlace->Destroy();
}

CRect RectOf(wxWindow* pWnd)
{
    // wxRect::GetRight and GetBottom name the last pixel inside the rectangle, while a CRect ends
    // one past it. With x = 10 and width 50, GetRight gives 59 and the CRect's right edge becomes
    // 60, so its width is 50 again.
    const wxRect rc = pWnd->GetRect();
    return CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1);
}

// The pages' picture: a sheet of paper with two boxes joined by a line, on
// the button face.
wxBitmap WizardPicture(wxWindow* pWnd)
{
    // All measures below are fractions of this size, so the drawing scales with the dialog font.
    const wxSize size = DU(pWnd, 60, 110);
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    const int w = size.x, h = size.y;
    const wxRect page(w / 8, h / 10, w * 3 / 4, h * 4 / 5);
    dc.SetPen(wxPen(shadow));
    dc.SetBrush(wxBrush(shadow));
    // The paper's shadow is drawn first, three pixels down and to the right, so that the white
    // page covers all but its edge.
    dc.DrawRectangle(page.x + 3, page.y + 3, page.width, page.height);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(page);
    const int bw = page.width / 2, bh = page.height / 7;
    const wxRect top(page.x + page.width / 8, page.y + page.height / 6, bw, bh);
    const wxRect bottom(page.x + page.width * 3 / 8, page.y + page.height * 4 / 7, bw, bh);
    // The joining line is drawn before the boxes, so their fills cover whatever part of it runs
    // inside them.
    dc.DrawLine(top.x + bw / 2, top.GetBottom(), top.x + bw / 2, bottom.y + bh / 2);
    dc.DrawLine(top.x + bw / 2, bottom.y + bh / 2, bottom.x, bottom.y + bh / 2);
    dc.SetBrush(wxBrush(wxColour(0x73, 0x73, 0xB9)));
    dc.DrawRectangle(top);
    dc.SetBrush(wxBrush(wxColour(0xB9, 0x73, 0x73)));
    dc.DrawRectangle(bottom);
    // The bitmap has to be released from the memory DC before it is handed out, since a bitmap
    // still selected into a DC may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The picture and the introduction every page starts with; the page's own
// controls go into the returned column.
wxBoxSizer* BuildWizardFrame(wxWindow* pPage)
{
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(new wxStaticBitmap(pPage, IDC_WIZ_PICTURE, WizardPicture(pPage)), 0, wxALL, 8);
    auto* pColumn = new wxBoxSizer(wxVERTICAL);
    pColumn->Add(
        new wxStaticText(pPage, IDC_WIZ_INTRO, "Select initial properties for the diagram."), 0,
        wxBOTTOM, 10);
    pTop->Add(pColumn, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    pPage->SetSizer(pTop);
    return pColumn;
}

// A list box or choice as the preset tables fill it.
class CChoiceItems : public CComboItems
{
public:
    // Adapts a wxWidgets list to the CComboItems interface the preset tables write to. It only
    // borrows the control, so it must not outlive it; the callers make one on the stack just for
    // the fill.
    explicit CChoiceItems(wxItemContainer* pBox) : m_pBox(pBox) {}
    void ResetContent() override { m_pBox->Clear(); }
    int AddString(const char* text) override { return m_pBox->Append(wxString::FromUTF8(text)); }
    // Does nothing, as a native wxWidgets list works out its own drop height.
    void SetDropHeight(int) override {}

private:
    wxItemContainer* m_pBox;
};

// The font list. While it is dropped down, the item its list draws
// highlighted is told to the page, so that the font sample shows the font
// under the pointer or the keys.
class CFontNameList : public wxOwnerDrawnComboBox
{
public:
    // The callback runs from inside painting, possibly many times for one item, so it should be
    // cheap and must not change this list.
    CFontNameList(wxWindow* pParent, int nId, const wxSize& size,
                  std::function<void(const CString&)> onHighlight)
        : wxOwnerDrawnComboBox(pParent, nId, wxEmptyString, wxDefaultPosition, size, 0, nullptr,
                               wxCB_READONLY | wxCB_SORT),
          m_onHighlight(std::move(onHighlight))
    {
    }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int nItem, int nFlags) const override
    {
        wxOwnerDrawnComboBox::OnDrawItem(dc, rect, nItem, nFlags);
        // PAINTING_CONTROL marks the closed field being drawn rather than a row of the popup.
        // Without that test and the IsPopupShown test, a plain repaint of the combo would also be
        // reported as a highlight.
        if ((nFlags & wxODCB_PAINTING_SELECTED) && !(nFlags & wxODCB_PAINTING_CONTROL) &&
            nItem >= 0 && IsPopupShown() && m_onHighlight)
            m_onHighlight(CString(GetString(nItem).utf8_str()));
    }

private:
    std::function<void(const CString&)> m_onHighlight;
};

void SelectText(wxItemContainer* pBox, const CString& text)
{
    // The match is case-sensitive. A text the list lacks gives wxNOT_FOUND, and setting that as
    // the selection clears it.
    const int n = pBox->FindString(wxString::FromUTF8(text.GetString()), true);
    pBox->SetSelection(n);
}

CString SelectedText(wxItemContainer* pBox)
{
    // No selection comes back as an empty string, which the callers treat as no choice made.
    const int n = pBox->GetSelection();
    return n == wxNOT_FOUND ? CString() : CString(pBox->GetString(n).utf8_str());
}

// Clamping guards against profile entries edited by hand or left out of range: a stored 500 with
// limits 0 and 100 is read as 100. The default passes through the clamp too, so it should lie
// within the limits.
int ReadInt(const CAppProfile& profile, const char* pszEntry, int nDefault, int nMin, int nMax)
{
    const int n = (int)profile.GetProfileInt(kWizardSection, pszEntry, nDefault);
    return std::clamp(n, nMin, nMax);
}

COLORREF ReadColor(const CAppProfile& profile, const char* pszEntry, COLORREF crDefault)
{
    // Only the low 24 bits, the red, green and blue bytes, are kept; anything in the top byte of
    // the stored number is dropped.
    return (COLORREF)profile.GetProfileInt(kWizardSection, pszEntry, (int)crDefault) & 0xFFFFFF;
}

CWizardSheet* SheetOf(wxWindow* pPage)
{
    return GetPageSheet<CWizardSheet>(pPage);
}
} // namespace

// Registers the wizard's texts on first use and then looks them up. call_once lets calls from
// several threads register them just once. An id without a text gives an empty string.
CString WizardString(UINT nId)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       const std::pair<UINT, const char*> texts[] = {
                           {IDS_WIZARD_CAPTION, "New Diagram Wizard"},
                           {IDS_WIZARD_AS_IS, "<As Is>"},
                           {IDS_WIZARD_SAMPLE_TEXT, "Sample Text"},
                           {IDS_WIZARD_FONT_SIZE_RANGE, "Enter a font size between %s and %s"},
                       };
                       // A text already in the string table wins over the built-in one, so texts
                       // loaded earlier are kept.
                       for (const auto& [id, text] : texts)
                           if (!LoadStringText(id)) RegisterString(id, text);
                   });
    const char* psz = LoadStringText(nId);
    return psz ? CString(psz) : CString();
}

// ---- a variant group's page ----

CWizardPropertyPage::CWizardPropertyPage(int nGroup)
    : CSheetPage(WizardString(IDS_WIZARD_CAPTION)), m_nGroup(nGroup)
{
}

// Builds the list and reserves room for the preview. The list stays empty and the group label
// blank here; OnInitDialog fills the first and OnSetActive the second from the sheet's variant
// set.
void CWizardPropertyPage::CreateControls()
{
    wxBoxSizer* pColumn = BuildWizardFrame(this);
    pColumn->Add(new wxStaticText(this, IDC_WIZ_GROUP_LABEL, wxEmptyString), 0, wxBOTTOM, 4);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pList = new wxListBox(this, IDC_WIZ_VARIANTS, wxDefaultPosition, DU(this, 90, 100));
    pRow->Add(pList, 0, wxRIGHT, 8);
    m_pPlace = MakePlaceholder(this, DU(this, 84, 93));
    pRow->Add(m_pPlace, 0);
    pColumn->Add(pRow, 0);
    pList->Bind(wxEVT_LISTBOX,
                [this, pList](wxCommandEvent&)
                {
                    // The choice goes straight into the variant set when a row is clicked, and
                    // UpdateData(FALSE) then runs DoDataExchange, which shows the new variant's
                    // picture. A click that leaves no row selected keeps the old choice.
                    if (CWizardSheet* pSheet = SheetOf(this))
                        if (pList->GetSelection() != wxNOT_FOUND)
                            pSheet->m_set.m_groups[m_nGroup].m_nChosen = pList->GetSelection();
                    UpdateData(FALSE);
                });
}

// Swaps the preview in, then fills the list with the group's variants. List rows and variant
// indexes match one to one, so the list must stay unsorted.
BOOL CWizardPropertyPage::OnInitDialog()
{
    CWizardSheet* pSheet = SheetOf(this);
    auto* pList = dynamic_cast<wxListBox*>(FindWindow(IDC_WIZ_VARIANTS));
    // The preview sits right of the list, where the placeholder is.
    if (m_pPlace)
    {
        m_pPreview = new CFigurePreviewWnd(pSheet ? pSheet->m_pDoc : nullptr);
        if (m_pPreview->Create(RectOf(m_pPlace), this, IDC_WIZ_PREVIEW))
            TakePlace(m_pPlace, m_pPreview);
        else
        {
            // If the window can't be made, the placeholder stays in the layout as an empty area
            // and the page works without a picture. The code that uses m_pPreview therefore tests
            // it for null.
            delete m_pPreview;
            m_pPreview = nullptr;
        }
        // Cleared either way, so a second run of this method neither builds another preview nor
        // touches a destroyed window.
        m_pPlace = nullptr;
    }
    if (pList && pSheet)
    {
        const CVariantGroup& group = pSheet->m_set.m_groups[m_nGroup];
        pList->Clear();
        for (int i = 0; i < group.m_nCount; ++i)
            pList->Append(wxString::FromUTF8(group.m_strVariants[i].GetString()));
        // A choice outside the group's variants leaves the list without a selection rather than
        // passing a bad index to the control.
        if (group.m_nChosen >= 0 && group.m_nChosen < group.m_nCount)
            pList->SetSelection(group.m_nChosen);
    }
    // The swapped-in window has not been positioned by the sizer yet, so the page is laid out
    // again.
    Layout();
    return CSheetPage::OnInitDialog();
}

// Selects the group's current choice again each time the page is shown, sets the label (a group
// named Color reads "Color:") and asks the sheet for the buttons that suit this page's position.
BOOL CWizardPropertyPage::OnSetActive()
{
    if (CWizardSheet* pSheet = SheetOf(this))
    {
        const CVariantGroup& group = pSheet->m_set.m_groups[m_nGroup];
        if (auto* pList = dynamic_cast<wxListBox*>(FindWindow(IDC_WIZ_VARIANTS));
            pList && group.m_nChosen >= 0 && group.m_nChosen < group.m_nCount)
            pList->SetSelection(group.m_nChosen);
        if (wxWindow* pLabel = FindWindow(IDC_WIZ_GROUP_LABEL))
            pLabel->SetLabel(wxString::FromUTF8((group.m_strName + ":").GetString()));
        pSheet->SetButtonsForPage(pSheet->GetPageIndex(this));
    }
    return CSheetPage::OnSetActive();
}

// Works in one direction only: the list handler has already stored the choice, so there is nothing
// to save and the method just refreshes the picture.
void CWizardPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CWizardSheet* pSheet = SheetOf(this);
    if (pDX->m_bSaveAndValidate || !pSheet || !m_pPreview) return;
    CVariantGroup& group = pSheet->m_set.m_groups[m_nGroup];
    const HGLOBAL hPreview = group.GetPreview(group.m_nChosen, pSheet->m_set.GetFolder());
    // Skips the redraw when the same preview is already on show, as happens when the page is
    // refilled without a new choice.
    if (hPreview == m_hShown) return;
    m_hShown = hPreview;
    CFigAttribs sample;
    // Starts from cleared attributes, so a variant without a preview blanks the picture instead of
    // leaving the previous variant's on show.
    sample.Clear();
    if (hPreview)
    {
        sample.m_nPictureType = PICTURE_DIB;
        sample.m_hPicture = (DWORD)(uintptr_t)hPreview;
    }
    m_pPreview->SetAspect(112, 124);
    m_pPreview->SetFigAttribs(sample);
}

// ---- effects ----

CWizardPropertyPageFx::CWizardPropertyPageFx() : CSheetPage(WizardString(IDS_WIZARD_CAPTION)) {}

// Builds the fill and shadow lists beside a reserved area for the style preview. The lists are
// filled in OnInitDialog from the preset tables.
void CWizardPropertyPageFx::CreateControls()
{
    wxBoxSizer* pColumn = BuildWizardFrame(this);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pLists = new wxBoxSizer(wxVERTICAL);
    pLists->Add(new wxStaticText(this, wxID_ANY, "&Gradient fill:"), 0, wxBOTTOM, 2);
    pLists->Add(new wxChoice(this, IDC_WIZ_FILLS, wxDefaultPosition, wxSize(DU(this, 90, 0).x, -1)),
                0, wxBOTTOM, 10);
    pLists->Add(new wxStaticText(this, wxID_ANY, "&Drop shadows:"), 0, wxBOTTOM, 2);
    pLists->Add(
        new wxChoice(this, IDC_WIZ_SHADOWS, wxDefaultPosition, wxSize(DU(this, 90, 0).x, -1)), 0);
    pRow->Add(pLists, 0, wxRIGHT, 10);
    m_pPlace = MakePlaceholder(this, DU(this, 80, 80));
    pRow->Add(m_pPlace, 0);
    pColumn->Add(pRow, 0);
    // Choice events travel up from the lists to the page, so both are bound here by id. The id is
    // captured by value to tell OnPresetChosen which list changed.
    for (int nId : {(int)IDC_WIZ_FILLS, (int)IDC_WIZ_SHADOWS})
        Bind(
            wxEVT_CHOICE, [this, nId](wxCommandEvent&) { OnPresetChosen(nId); }, nId);
}

// Takes the solid fill and text colors from the variant chosen in the group named "Color". It
// starts from dark blue and black, which remain if there is no such group, no valid choice or no
// scheme of that name. The solid color loaded from the profile is replaced in the process.
void CWizardPropertyPageFx::DeriveSchemeColors()
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!pSheet) return;
    pSheet->m_fill.m_crFillColorSolid = RGB(0, 0, 0x80);
    pSheet->m_crSchemeText = 0;
    for (int i = 0; i < pSheet->m_set.m_nGroups; ++i)
    {
        const CVariantGroup& group = pSheet->m_set.m_groups[i];
        if (group.m_strName != "Color" || group.m_nChosen < 0 || group.m_nChosen >= group.m_nCount)
            continue;
        // The lookup works on local copies, so a failed one cannot leave half a scheme in the
        // sheet.
        COLORREF crFill = pSheet->m_fill.m_crFillColorSolid, crText = 0;
        if (LookupColorScheme(group.m_strVariants[group.m_nChosen].GetString(), crFill, crText))
        {
            pSheet->m_fill.m_crFillColorSolid = crFill;
            pSheet->m_crSchemeText = crText;
        }
    }
}

// The scheme colors are derived before the base class's OnInitDialog, so they are in the sheet by
// the time the controls are first loaded.
BOOL CWizardPropertyPageFx::OnInitDialog()
{
    DeriveSchemeColors();
    auto* pFills = dynamic_cast<wxChoice*>(FindWindow(IDC_WIZ_FILLS));
    if (m_pPlace)
    {
        m_pPreview = new CStylePreviewWnd;
        if (m_pPreview->Create(RectOf(m_pPlace), this, IDC_WIZ_STYLE_PREVIEW))
            TakePlace(m_pPlace, m_pPreview);
        else
        {
            delete m_pPreview;
            m_pPreview = nullptr;
        }
        m_pPlace = nullptr;
    }
    if (pFills)
    {
        CChoiceItems items(pFills);
        // The third argument names the transparent fill, the one kind this list is not meant to
        // offer.
        g_fillPresets.FillComboBox(&items, TRUE, "Transparent");
    }
    if (auto* pShadows = dynamic_cast<wxChoice*>(FindWindow(IDC_WIZ_SHADOWS)))
    {
        CChoiceItems items(pShadows);
        g_shadowPresets.FillComboBox(&items, TRUE);
    }
    Layout();
    return CSheetPage::OnInitDialog();
}

// The user may have gone back and picked another color scheme, so the colors are derived again on
// each visit, before the base class activates the page.
BOOL CWizardPropertyPageFx::OnSetActive()
{
    DeriveSchemeColors();
    if (CWizardSheet* pSheet = SheetOf(this)) pSheet->SetButtonsForPage(pSheet->GetPageIndex(this));
    return CSheetPage::OnSetActive();
}

// Only loads the controls. Choices are stored by OnPresetChosen, so the save direction returns at
// once.
void CWizardPropertyPageFx::DoDataExchange(CDataExchange* pDX)
{
    CWizardSheet* pSheet = SheetOf(this);
    if (pDX->m_bSaveAndValidate || !pSheet) return;
    CString name;
    if (m_pPreview) m_pPreview->SetShadow(pSheet->m_shadow);
    if (auto* pShadows = dynamic_cast<wxChoice*>(FindWindow(IDC_WIZ_SHADOWS)))
    {
        g_shadowPresets.FindMatch(pSheet->m_shadow, name);
        // A shadow that matches no preset selects the blank entry " ", which OnPresetChosen
        // ignores, so showing it does not change the shadow.
        SelectText(pShadows, name.IsEmpty() ? CString(" ") : name);
    }
    if (m_pPreview) m_pPreview->SetFill(pSheet->m_fill);
    if (auto* pFills = dynamic_cast<wxChoice*>(FindWindow(IDC_WIZ_FILLS)))
    {
        // The string still holds the shadow's name. It is emptied so that a fill without a match
        // cannot show up under that name.
        name.Empty();
        g_fillPresets.FindMatch(pSheet->m_fill, name);
        SelectText(pFills, name.IsEmpty() ? CString(" ") : name);
    }
}

// Applies the named preset to the sheet's fill or shadow and reloads the page, which updates both
// the lists and the preview. Blank entries and names the table cannot apply leave everything as it
// was.
void CWizardPropertyPageFx::OnPresetChosen(int nListId)
{
    CWizardSheet* pSheet = SheetOf(this);
    auto* pList = dynamic_cast<wxChoice*>(FindWindow(nListId));
    if (!pSheet || !pList) return;
    const CString name = SelectedText(pList);
    if (name.IsEmpty() || name == " ") return;
    const int bApplied = nListId == IDC_WIZ_FILLS
                             ? g_fillPresets.ApplyByName(pSheet->m_fill, name, nullptr)
                             : g_shadowPresets.ApplyByName(pSheet->m_shadow, name, nullptr);
    if (bApplied) UpdateData(FALSE);
}

// ---- font and spacing ----

CWizardPropertyPageOpt::CWizardPropertyPageOpt() : CSheetPage(WizardString(IDS_WIZARD_CAPTION)) {}

// Lays the inputs out in a grid of three columns, where the spacers fill the unused third cell of
// each row, and then wires up the events. Edits are committed when they lose the focus, while
// lists, spins and the check box act at once.
void CWizardPropertyPageOpt::CreateControls()
{
    using settings_pages::MakeLabel;
    wxBoxSizer* pColumn = BuildWizardFrame(this);
    auto* pGrid = new wxFlexGridSizer(3, 6, 6);
    pGrid->Add(new wxStaticText(this, wxID_ANY, "&Font:"), 0, wxALIGN_CENTER_VERTICAL);
    // Highlighting a font in the open list only changes the sample. The choice is stored when
    // wxEVT_COMBOBOX reports a real selection.
    auto* pFont = new CFontNameList(this, IDC_WIZ_FONT, wxSize(DU(this, 100, 0).x, -1),
                                    [this](const CString& name) { ShowFontSample(name, TRUE); });
    pGrid->Add(pFont, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->AddSpacer(0);

    pGrid->Add(new wxStaticText(this, wxID_ANY, "Font &size:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pSizeRow = new wxBoxSizer(wxHORIZONTAL);
    wxTextCtrl* pSize = MakeExchangeEdit(this, IDC_WIZ_FONT_SIZE);
    pSize->SetMinSize(wxSize(DU(this, 50, 0).x, -1));
    pSizeRow->Add(pSize, 0, wxALIGN_CENTER_VERTICAL);
    m_pSizeSpin = new wxSpinButton(this, IDC_WIZ_FONT_SIZE_SPIN, wxDefaultPosition, wxDefaultSize,
                                   wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The size is a change relative to the existing one, so the range is signed. It equals the
    // limits of the edit in DoDataExchange and of the profile entry.
    m_pSizeSpin->SetRange(-18, 18);
    pSizeRow->Add(m_pSizeSpin, 0, wxEXPAND);
    pGrid->Add(pSizeRow, 0);
    pGrid->AddSpacer(0);

    pGrid->Add(new wxStaticText(this, wxID_ANY, "&Line spacing:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pModes = new wxChoice(this, IDC_WIZ_SPACING_MODE);
    // The row index is stored as the mode, so the order of kSpacingModes has to agree with the
    // SPACING_ constants: row 5 is percent, 6 fixed and 7 separation.
    for (const char* pszMode : kSpacingModes)
        pModes->Append(pszMode);
    pGrid->Add(pModes, 0, wxALIGN_CENTER_VERTICAL);
    pGrid->AddSpacer(0);

    pGrid->Add(MakeLabel(this, IDC_WIZ_SPACING_LABEL, "&At:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pValueRow = new wxBoxSizer(wxHORIZONTAL);
    wxTextCtrl* pValue = MakeExchangeEdit(this, IDC_WIZ_SPACING_VALUE);
    pValue->SetMinSize(wxSize(DU(this, 50, 0).x, -1));
    pValueRow->Add(pValue, 0, wxALIGN_CENTER_VERTICAL);
    m_pValueSpin = MakeStepperSpin(this, IDC_WIZ_SPACING_SPIN);
    pValueRow->Add(m_pValueSpin, 0, wxEXPAND);
    pGrid->Add(pValueRow, 0);
    pGrid->AddSpacer(0);
    pColumn->Add(pGrid, 0, wxBOTTOM, 8);
    pColumn->Add(new wxCheckBox(this, IDC_WIZ_WRAP, "&Wrap"), 0, wxBOTTOM, 8);
    m_pPlace = MakePlaceholder(this, DU(this, 150, 30));
    pColumn->Add(m_pPlace, 0);

    pModes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModeChosen(); });
    pFont->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { CommitPageData(); });
    // Closed without a choice: the sample shows the chosen font again.
    pFont->Bind(wxEVT_COMBOBOX_CLOSEUP,
                [this](wxCommandEvent& e)
                {
                    // Lets the combo do its own work on closing before the sample goes back to the
                    // stored selection.
                    e.Skip();
                    UpdateFontSample();
                });
    // The edited flags tell typed text from values the page filled in, so that the spins know when
    // there is something to commit first.
    pValue->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_bValueEdited = 1; });
    pSize->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_bSizeEdited = 1; });
    for (wxWindow* pEdit : {static_cast<wxWindow*>(pValue), static_cast<wxWindow*>(pSize)})
        pEdit->Bind(wxEVT_KILL_FOCUS,
                    [this](wxFocusEvent& e)
                    {
                        e.Skip();
                        // The commit waits until the focus change is over. It can fail validation,
                        // and showing a message or moving the focus from inside a focus event
                        // would disturb the change under way.
                        CallAfter([this] { CommitPageData(); });
                    });
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { CommitPageData(); }, IDC_WIZ_WRAP);
    // In percent mode the spin keeps a real position, so the event is let through and wxEVT_SPIN
    // below does the step. In the other modes the spin serves only as a pair of arrows: the step
    // is made here and the veto keeps the position where it was.
    m_pValueSpin->Bind(wxEVT_SPIN_UP,
                       [this](wxSpinEvent& e)
                       {
                           CWizardSheet* pSheet = SheetOf(this);
                           if (pSheet && pSheet->m_nSpacingMode == SPACING_PERCENT) return e.Skip();
                           StepValue(true), e.Veto();
                       });
    m_pValueSpin->Bind(wxEVT_SPIN_DOWN,
                       [this](wxSpinEvent& e)
                       {
                           CWizardSheet* pSheet = SheetOf(this);
                           if (pSheet && pSheet->m_nSpacingMode == SPACING_PERCENT) return e.Skip();
                           StepValue(false), e.Veto();
                       });
    m_pValueSpin->Bind(wxEVT_SPIN,
                       [this](wxSpinEvent& e)
                       {
                           CWizardSheet* pSheet = SheetOf(this);
                           // The direction passed here has no effect, since StepValue reads the
                           // spin's position in percent mode and ignores bUp.
                           if (pSheet && pSheet->m_nSpacingMode == SPACING_PERCENT)
                               StepValue(e.GetPosition() > 0);
                       });
    m_pSizeSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { OnSizeSpin(); });
}

BOOL CWizardPropertyPageOpt::OnInitDialog()
{
    settings_pages::SheetString(IDS_LINE_PERCENT_RANGE); // the range messages
    // The font sample goes below the wrap box, in the placeholder's place.
    if (m_pPlace)
    {
        m_pSample = new CFontSampleWnd;
        if (m_pSample->Create(RectOf(m_pPlace), this, IDC_WIZ_FONT_SAMPLE))
            TakePlace(m_pPlace, m_pSample);
        else
        {
            delete m_pSample;
            m_pSample = nullptr;
        }
        m_pPlace = nullptr;
    }
    if (auto* pFont = dynamic_cast<wxOwnerDrawnComboBox*>(FindWindow(IDC_WIZ_FONT)))
    {
        FillFontNameCombo(pFont, TRUE);
        // This extra entry means that the font is left alone. DoDataExchange translates it to and
        // from an empty font name.
        pFont->Append(wxString::FromUTF8(WizardString(IDS_WIZARD_AS_IS).GetString()));
    }
    SetValueSpin();
    Layout();
    return CSheetPage::OnInitDialog();
}

BOOL CWizardPropertyPageOpt::OnSetActive()
{
    if (CWizardSheet* pSheet = SheetOf(this)) pSheet->SetButtonsForPage(pSheet->GetPageIndex(this));
    return CSheetPage::OnSetActive();
}

// Percent mode gives the spin the full range of the value. The other modes park it at 2 in a range
// of 1 to 3, so both arrows have room to fire, and the vetoes in CreateControls hold it there. It
// must be called again whenever the mode changes.
void CWizardPropertyPageOpt::SetValueSpin()
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!m_pValueSpin || !pSheet) return;
    if (pSheet->m_nSpacingMode == SPACING_PERCENT)
    {
        m_pValueSpin->SetRange(0, 1000);
        m_pValueSpin->SetValue(std::clamp(pSheet->m_nSpacingValue, 0, 1000));
    }
    else
    {
        m_pValueSpin->SetRange(1, 3);
        m_pValueSpin->SetValue(2);
    }
}

// Stores the page first so that the sheet holds the new mode, then gives that mode its starting
// value, resets the spin and shows the result. If the page does not validate, the value and the
// spin stay unchanged.
void CWizardPropertyPageOpt::OnModeChosen()
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!pSheet || !UpdateData(TRUE)) return;
    switch (pSheet->m_nSpacingMode)
    {
    case SPACING_PERCENT:
        pSheet->m_nSpacingValue = 100;
        break;
    case SPACING_FIXED:
    {
        // The size of the new document's own label font: while the first
        // diagram is being made there is no active document to ask.
        int nPoints = 12;
        // lfHeight is negative when it gives a character height, so the sign is dropped: -10
        // counts as 10 points. Without a document or a label style, 12 points are used.
        if (pSheet->m_pDoc && pSheet->m_pDoc->m_pCurLblStyle)
            nPoints = std::abs((int)pSheet->m_pDoc->m_pCurLblStyle->m_attribs.m_font.m_lf.lfHeight);
        pSheet->m_nSpacingValue = LineWidthPointsToUnits((float)nPoints);
        break;
    }
    case SPACING_SEPARATION:
        pSheet->m_nSpacingValue = 14;
        break;
    default:
        // The remaining modes take no value; 0 is stored and DoDataExchange leaves the edit blank.
        pSheet->m_nSpacingValue = 0;
        break;
    }
    SetValueSpin();
    UpdateData(FALSE);
}

// Steps the spacing value by one click in the unit of the current mode. Typed text is committed
// first, so the step starts from what the user sees.
void CWizardPropertyPageOpt::StepValue(bool bUp)
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!pSheet) return;
    if (m_bValueEdited) CommitPageData();
    int nNew = pSheet->m_nSpacingValue;
    BOOL bEmpty = FALSE;
    switch (pSheet->m_nSpacingMode)
    {
    case SPACING_PERCENT:
        // The spin has already moved by itself in this mode, so its position is the new value.
        nNew = m_pValueSpin ? m_pValueSpin->GetValue() : nNew;
        break;
    case SPACING_FIXED:
        nNew = SpinLineWidth(this, bUp, IDC_WIZ_SPACING_VALUE, bEmpty, 0.0f, 300.0f, 1);
        break;
    case SPACING_SEPARATION:
    {
        // Whole points up or down from the edit's value, signs kept.
        float pt = SignedCodeToPoints(nNew);
        ReadFloatText(this, IDC_WIZ_SPACING_VALUE, pt, -300.0f, 300.0f, 2, 0);
        // Rounds before stepping, so a fraction lands on a whole point: 2.4 becomes 2 and then 3
        // going up or 1 going down. At 300 a step up gives 301, which the clamp brings back to
        // 300.
        pt = std::clamp((float)std::lround(pt) + (bUp ? 1.0f : -1.0f), -300.0f, 300.0f);
        nNew = SignedPointsToCode(pt);
        break;
    }
    default:
        return;
    }
    m_bValueEdited = 0;
    // The page is stored before the new value is assigned. The other way round, the exchange could
    // overwrite the new value with the old text in the edit, and the reload would then show the
    // old number.
    if (nNew != pSheet->m_nSpacingValue && UpdateData(TRUE))
    {
        pSheet->m_nSpacingValue = nNew;
        UpdateData(FALSE);
    }
    // Cleared again because refilling the edit may raise a text event, whose handler sets the
    // flag.
    m_bValueEdited = 0;
}

void CWizardPropertyPageOpt::OnSizeSpin()
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!pSheet || !m_pSizeSpin) return;
    // The position is read before the commit, because a commit may reload the page, and a reload
    // sets the spin back to the stored size change. The click would then be lost.
    const int nPosition = m_pSizeSpin->GetValue();
    if (m_bSizeEdited) CommitPageData();
    // As in StepValue, the other controls are stored first and the new value is set just before
    // the reload.
    if (nPosition != pSheet->m_nFontSizeChange && UpdateData(TRUE))
    {
        pSheet->m_nFontSizeChange = nPosition;
        UpdateData(FALSE);
    }
}

// Shows the font selected in the list, as opposed to the one merely highlighted. Runs after each
// load and whenever the list closes.
void CWizardPropertyPageOpt::UpdateFontSample()
{
    auto* pFont = dynamic_cast<wxOwnerDrawnComboBox*>(FindWindow(IDC_WIZ_FONT));
    if (pFont) ShowFontSample(SelectedText(pFont), pFont->GetSelection() != wxNOT_FOUND);
}

// Draws the sample in the named font, for both the highlighted and the selected entry. The
// negative lfHeight asks for a character height, scaled to the window: a sample 48 pixels high
// gives 48 * 13 / 24 = 26.
void CWizardPropertyPageOpt::ShowFontSample(const CString& name, BOOL bSelected)
{
    if (!m_pSample) return;
    const int nHeight = m_pSample->GetClientSize().y;
    CFontEntry font;
    // With no particular font there is nothing to demonstrate, so the sample text is cleared.
    if (name.IsEmpty() || name == WizardString(IDS_WIZARD_AS_IS))
    {
        font.SetFaceName("Arial");
        font.m_lf.lfHeight = -(nHeight / 4);
        m_pSample->SetFont(font);
        m_pSample->SetText(CString());
        return;
    }
    font.SetFaceName(name.GetString());
    font.m_lf.lfHeight = -(nHeight * 13 / 24);
    m_pSample->SetFont(font);
    m_pSample->SetText(bSelected ? WizardString(IDS_WIZARD_SAMPLE_TEXT) : CString());
}

// Moves the choices between the controls and the sheet in both directions. The mode goes first,
// since it decides how the value edit is read, which limits apply and whether it is enabled.
void CWizardPropertyPageOpt::DoDataExchange(CDataExchange* pDX)
{
    CWizardSheet* pSheet = SheetOf(this);
    if (!pSheet) return;
    if (auto* pList = dynamic_cast<wxChoice*>(pDX->PrepareCtrl(IDC_WIZ_SPACING_MODE)))
    {
        // An empty selection is -1 and is stored as mode 0.
        if (pDX->m_bSaveAndValidate)
            pSheet->m_nSpacingMode = std::max(0, pList->GetSelection());
        else
            pList->SetSelection(std::clamp(pSheet->m_nSpacingMode, 0, 7));
    }
    if (auto* pFont = dynamic_cast<wxOwnerDrawnComboBox*>(pDX->PrepareCtrl(IDC_WIZ_FONT)))
    {
        const CString asIs = WizardString(IDS_WIZARD_AS_IS);
        if (pDX->m_bSaveAndValidate)
        {
            pSheet->m_strFontName = SelectedText(pFont);
            // The sheet keeps an empty name for the entry that leaves the font alone, so the
            // displayed wording does not reach the document or the profile.
            if (pSheet->m_strFontName == asIs) pSheet->m_strFontName.Empty();
        }
        else
        {
            SelectText(pFont, pSheet->m_strFontName.IsEmpty() ? asIs : pSheet->m_strFontName);
            UpdateFontSample();
        }
    }
    // The same number means different things by mode: a percentage from 0 to 1000, a line width of
    // up to 300 points, or a signed separation of up to 300 points either way. Each case therefore
    // needs its own exchange and its own range message.
    switch (pSheet->m_nSpacingMode)
    {
    case SPACING_PERCENT:
        DDXX_IntEdit(pDX, IDC_WIZ_SPACING_VALUE, pSheet->m_nSpacingValue, 0, 1000,
                     IDS_LINE_PERCENT_RANGE, FALSE, &m_bValueEdited);
        break;
    case SPACING_FIXED:
        DDXX_LineWidthEdit(pDX, IDC_WIZ_SPACING_VALUE, pSheet->m_nSpacingValue, 0.0f, 300.0f,
                           IDS_LINE_SPACING_RANGE, FALSE, &m_bValueEdited);
        break;
    case SPACING_SEPARATION:
        ExchangeSeparation(pDX, IDC_WIZ_SPACING_VALUE, pSheet->m_nSpacingValue, -300.0f, 300.0f,
                           IDS_LINE_SEPARATION_RANGE, &m_bValueEdited);
        break;
    default:
        // These modes have no value, so the edit is blanked, and the flag is cleared to keep
        // leftover text from counting as an edit.
        if (!pDX->m_bSaveAndValidate) SetCtrlText(this, IDC_WIZ_SPACING_VALUE, "");
        m_bValueEdited = 0;
        break;
    }
    DDXX_RelPointSizeEdit(pDX, IDC_WIZ_FONT_SIZE, pSheet->m_nFontSizeChange, -18.0f, 18.0f,
                          IDS_WIZARD_FONT_SIZE_RANGE, FALSE, &m_bSizeEdited);
    // Keeps the spin in step with the edit, so the next click continues from the value shown.
    if (!pDX->m_bSaveAndValidate && m_pSizeSpin) m_pSizeSpin->SetValue(pSheet->m_nFontSizeChange);
    if (auto* pWrap = dynamic_cast<wxCheckBox*>(pDX->PrepareCtrl(IDC_WIZ_WRAP)))
    {
        if (pDX->m_bSaveAndValidate)
            pSheet->m_bWrap = pWrap->GetValue() ? TRUE : FALSE;
        else
            pWrap->SetValue(pSheet->m_bWrap != FALSE);
    }
    // Modes 5 to 7 are the ones with a value; for the others the label, edit and spin are disabled
    // together.
    const BOOL bValue =
        pSheet->m_nSpacingMode >= SPACING_PERCENT && pSheet->m_nSpacingMode <= SPACING_SEPARATION;
    for (int nId : {IDC_WIZ_SPACING_LABEL, IDC_WIZ_SPACING_VALUE, IDC_WIZ_SPACING_SPIN})
        DDXX_EnableItem(pDX, nId, bValue);
}

// ---- the sheet ----

CWizardSheet::CWizardSheet(CVariantSet& set, CZarnDoc* pDoc, const CAppProfile* pProfile,
                           wxWindow* pParent, int nFirstPage)
    : CSheetFrame(WizardString(IDS_WIZARD_CAPTION), pParent, nFirstPage, FALSE), m_set(set),
      m_pDoc(pDoc)
{
    // A flat fill and shadow type 0 are the starting point when there is no profile. Otherwise
    // LoadSettings replaces them.
    m_fill.m_nFillType = FILL_FLAT;
    m_shadow.m_nShadowEffectType = 0;
    if (pProfile) LoadSettings(*pProfile);
    for (int i = 0; i < m_set.m_nGroups && i < CVariantSet::kMaxGroups; ++i)
    {
        // Page i edits group i of the set, so the group pages must be added first and in order.
        // The sheet owns the pages through m_pGroupPages and hands AddPage a plain pointer.
        m_pGroupPages[i] = std::make_unique<CWizardPropertyPage>(i);
        AddPage(m_pGroupPages[i].get());
    }
    AddPage(&m_effects);
    AddPage(&m_options);
    m_nPages = GetPageCount();
    SetWizardMode();
    SetHelpTopic(IDH_NEW_DIAGRAM_WIZARD);
    SetContextHelpButton();
}

CWizardSheet::~CWizardSheet() = default;

// Restores the choices of an earlier run, each clamped to the range its control accepts. Missing
// entries get the defaults given here, so a first run works on an empty profile.
void CWizardSheet::LoadSettings(const CAppProfile& profile)
{
    m_set.LoadChoices(profile);
    m_nSpacingMode = ReadInt(profile, "LineSpacingMode", 0, 0, 7);
    // The mode is read first because it sets the limits of the value. A stored -50 stays -50 as a
    // separation but becomes 0 as a percentage or a fixed spacing.
    switch (m_nSpacingMode)
    {
    case SPACING_PERCENT:
        m_nSpacingValue = ReadInt(profile, "LineSpacingValue", 0, 0, 1000);
        break;
    case SPACING_FIXED:
        m_nSpacingValue =
            ReadInt(profile, "LineSpacingValue", 0, 0, LineWidthPointsToUnits(300.0f));
        break;
    case SPACING_SEPARATION:
    {
        const int nMax = LineWidthPointsToUnits(300.0f);
        m_nSpacingValue = ReadInt(profile, "LineSpacingValue", 0, -nMax, nMax);
        break;
    }
    default:
        m_nSpacingValue = 0;
        break;
    }
    m_nFontSizeChange = ReadInt(profile, "FontSize", 0, -18, 18);
    m_bWrap = ReadInt(profile, "Wrap", 0, 0, 1);
    m_strFontName = profile.GetProfileString(kWizardSection, "FontName", "");
    // A stored name that is really the list's wording for no change is turned into the empty name
    // the sheet uses.
    if (m_strFontName == WizardString(IDS_WIZARD_AS_IS)) m_strFontName.Empty();

    m_shadow.m_nShadowEffectType = ReadInt(profile, "ShadowEffectType", 0, 0, 1);
    m_shadow.m_crShadowColor = ReadColor(profile, "ShadowColor", 0);
    m_shadow.m_nShadowOpacity = ReadInt(profile, "ShadowOpacity", 153, 0, 255);
    m_shadow.m_nShadowX = ReadInt(profile, "ShadowX", 8, -128, 128);
    m_shadow.m_nShadowY = ReadInt(profile, "ShadowY", 8, -128, 128);
    m_shadow.m_nShadowBlurRadius = ReadInt(profile, "ShadowBlurRadius", 4, 0, 72);

    // The fill list offers no transparent fill.
    m_fill.m_nFillType = ReadInt(profile, "FillType", FILL_FLAT, FILL_FLAT, FILL_PATH);
    m_fill.m_crFillColorSolid = ReadColor(profile, "FillColorSolid", 0xFFFFFF);
    m_fill.m_crFillColorFrom = ReadColor(profile, "FillColorFrom", 0xFFFFFF);
    m_fill.m_crFillColorSolid = ReadColor(profile, "FillColorTo", m_fill.m_crFillColorSolid);
    // Angles run from 0 to 359, and a stored 360 is clamped to 359 rather than wrapped round to 0.
    m_fill.m_nFillLinearGradientAngle = ReadInt(profile, "FillLinearGradientAngle", 0, 0, 359);
    m_fill.m_nFillLinearGradientCenter = ReadInt(profile, "FillLinearGradientCenter", 50, 0, 100);
    m_fill.m_nFillGradientBlend =
        ReadInt(profile, "FillGradientBlend", 0, FILL_BLEND_LINEAR, FILL_BLEND_PLATFORM);
    m_fill.m_nFillGradientCenterX = ReadInt(profile, "FillGradientCenterX", 50, 0, 100);
    m_fill.m_nFillGradientCenterY = ReadInt(profile, "FillGradientCenterY", 50, 0, 100);
    m_fill.m_nFillGradientIntensity = ReadInt(profile, "FillGradientIntensity", 100, 0, 100);
    m_fill.m_nFillGradientSpread = ReadInt(profile, "FillGradientSpread", 0, 0, 100);
    m_fill.m_bFillGammaCorrection = ReadInt(profile, "FillGammaCorrection", 0, 0, 1);
    m_fill.m_nFillPlatform = ReadInt(profile, "FillPlatform", 80, 0, 100);
}

// Writes the entries under the names LoadSettings reads, so a new setting has to be added to both.
// The scheme's text color is left out because DeriveSchemeColors works it out again from the
// chosen variant.
void CWizardSheet::SaveSettings(CAppProfile& profile) const
{
    m_set.SaveChoices(profile);
    auto put = [&](const char* pszEntry, int nValue)
    { profile.WriteProfileInt(kWizardSection, pszEntry, nValue); };
    put("LineSpacingMode", m_nSpacingMode);
    put("LineSpacingValue", m_nSpacingValue);
    put("FontSize", m_nFontSizeChange);
    put("Wrap", m_bWrap ? 1 : 0);
    profile.WriteProfileString(kWizardSection, "FontName", m_strFontName.GetString());
    put("ShadowEffectType", m_shadow.m_nShadowEffectType);
    put("ShadowColor", (int)m_shadow.m_crShadowColor);
    put("ShadowOpacity", m_shadow.m_nShadowOpacity);
    put("ShadowX", m_shadow.m_nShadowX);
    put("ShadowY", m_shadow.m_nShadowY);
    put("ShadowBlurRadius", m_shadow.m_nShadowBlurRadius);
    put("FillType", m_fill.m_nFillType);
    put("FillColorSolid", (int)m_fill.m_crFillColorSolid);
    put("FillColorFrom", (int)m_fill.m_crFillColorFrom);
    put("FillColorTo", (int)m_fill.m_crFillColorSolid);
    put("FillLinearGradientAngle", m_fill.m_nFillLinearGradientAngle);
    put("FillLinearGradientCenter", m_fill.m_nFillLinearGradientCenter);
    put("FillGradientBlend", m_fill.m_nFillGradientBlend);
    put("FillGradientCenterX", m_fill.m_nFillGradientCenterX);
    put("FillGradientCenterY", m_fill.m_nFillGradientCenterY);
    put("FillGradientIntensity", m_fill.m_nFillGradientIntensity);
    put("FillGradientSpread", m_fill.m_nFillGradientSpread);
    put("FillGammaCorrection", m_fill.m_bFillGammaCorrection ? 1 : 0);
    put("FillPlatform", m_fill.m_nFillPlatform);
}

// The variants go in first and the wizard's own choices after them, so the user's explicit choices
// have the last word where both set the same thing.
void CWizardSheet::ApplyToDocument(CZarnDoc& doc) const
{
    m_set.ApplyToDocument(doc);
    ApplyWizardChoices(doc, m_nSpacingMode, m_nSpacingValue, m_strFontName.GetString(),
                       m_nFontSizeChange, m_bWrap, m_shadow, m_fill, m_crSchemeText);
}

// Finish appears on the last page only, so the user passes every page on the way there. With four
// pages, page 0 has Next, pages 1 and 2 have Back and Next, and page 3 has Back and Finish.
void CWizardSheet::SetButtonsForPage(int nPage)
{
    const int n = GetPageCount();
    DWORD dwFlags = 0;
    if (n <= 1)
        dwFlags = PSWIZB_FINISH;
    else if (nPage <= 0)
        dwFlags = PSWIZB_NEXT;
    else if (nPage < n - 1)
        dwFlags = PSWIZB_BACK | PSWIZB_NEXT;
    else
        dwFlags = PSWIZB_BACK | PSWIZB_FINISH;
    SetWizardButtons(dwFlags);
}

// Returns TRUE when the user finished the wizard and the document was changed. pProfile may be
// null, in which case the sheet opens with its defaults and nothing is saved.
BOOL RunNewDiagramWizard(CZarnDoc& doc, const char* pszTemplatePath, CAppProfile* pProfile,
                         const char* pszVariantsFolder)
{
    // Declared before the sheet, so it is destroyed after it. Without a template path no variants
    // are loaded here.
    CVariantSet set(pszVariantsFolder);
    if (pszTemplatePath && *pszTemplatePath) set.Load(pszTemplatePath);
    CWizardSheet sheet(set, &doc, pProfile, GetMainFrame(), 0);
    // Any way of closing other than Finish leaves here, before the choices are saved or applied.
    if (sheet.DoModal() != ID_WIZFINISH) return FALSE;
    if (pProfile) sheet.SaveSettings(*pProfile);
    sheet.ApplyToDocument(doc);
    // A new document starts with nothing to undo.
    doc.ClearUndoBuffer();
    return TRUE;
}
