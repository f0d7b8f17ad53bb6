// The Diagram Properties sheet's Shadows page: the presets, the three
// sliders with their exact conversions to the shadow record, the colour and
// a live preview.
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_format.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/settings/settings_pages.h"
#include "editor/dialogs/settings/settings_strings.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <utility>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace settings_pages;

namespace
{
// Sizes here are given in dialog units, so they follow the window's font. Callers that need only a
// width pass 0 for the height and take x.
wxSize DU(wxWindow* p, int cx, int cy)
{
    return p->ConvertDialogToPixels(wxSize(cx, cy));
}

// Holds a slot in the sizer under the control's id until OnInitDialog creates the real control.
// The minimum size keeps the layout from squeezing the empty window.
wxWindow* MakePlaceholder(wxWindow* pParent, int nId, wxSize size)
{
    auto* p = new wxWindow(pParent, nId, wxDefaultPosition, size);
    p->SetMinSize(size);
    return p;
}

// Adds a half and cuts the fraction, so halves go up: 2.5 gives 3. This holds from 0 upwards;
// FromShadow clamps its results, so a negative stored offset ends at 0 on the slider.
int Round(double d)
{
    return (int)(d + 0.5);
}
} // namespace

// ---- Shadows ----

CDPropShadow::CDPropShadow() : CSheetPage("Shadows") {}

void CDPropShadow::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    pLeft->Add(MakePlaceholder(this, 2551, DU(this, 80, 80)), 0, wxALL, 6);
    pTop->Add(pLeft, 0);

    // Three columns: a row that needs fewer cells is filled up with an empty spacer, or the rows
    // after it would shift.
    auto* pGrid = new wxFlexGridSizer(3, 4, 6);
    pGrid->Add(new wxStaticText(this, wxID_ANY, "&Presets:"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->Add(new wxChoice(this, IDC_DP_SHADOW_PRESETS, wxDefaultPosition,
                            wxSize(DU(this, 80, 0).x, -1)));
    pGrid->AddSpacer(0);
    // The edit is read-only and just shows the number; the slider is what the user moves. Both
    // slider events commit, so positions passed during a drag are taken too.
    auto sliderRow = [&](const char* pszLabel, int nEdit, int nSlider, int nMax)
    {
        pGrid->Add(new wxStaticText(this, wxID_ANY, pszLabel), 0, wxALIGN_CENTER_VERTICAL);
        auto* pEdit = new wxTextCtrl(this, nEdit, wxEmptyString, wxDefaultPosition,
                                     wxSize(DU(this, 30, 0).x, -1), wxTE_READONLY);
        pGrid->Add(pEdit, 0, wxALIGN_CENTER_VERTICAL);
        auto* pSlider = new wxSlider(this, nSlider, 0, 0, nMax, wxDefaultPosition,
                                     wxSize(DU(this, 80, 0).x, -1));
        pGrid->Add(pSlider, 0, wxALIGN_CENTER_VERTICAL);
        pSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { CommitPageData(); });
        pSlider->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent&) { CommitPageData(); });
    };
    sliderRow("&Diffusion:", IDC_DP_DIFFUSION, IDC_DP_DIFFUSION_SLIDER, 100);
    sliderRow("&Transparency:", IDC_DP_TRANSPARENCY, IDC_DP_TRANSPARENCY_SLIDER, 100);
    sliderRow("&Offset:", IDC_DP_OFFSET, IDC_DP_OFFSET_SLIDER, 36);
    pGrid->Add(MakePlaceholder(this, IDC_DP_SHADOW_COLOR, DU(this, 34, 13)));
    pGrid->Add(new wxStaticText(this, wxID_ANY, "Shadow color"), 0, wxALIGN_CENTER_VERTICAL);
    pGrid->AddSpacer(0);
    auto* pRight = new wxBoxSizer(wxVERTICAL);
    pRight->Add(pGrid, 0, wxALL, 6);
    pRight->Add(new wxStaticText(this, wxID_ANY,
                                 "Shadows appear only on objects with the Drop Shadow property."),
                0, wxALL, 6);
    pTop->Add(pRight, 1, wxEXPAND);
    SetSizer(pTop);

    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnPresetChosen(); }, IDC_DP_SHADOW_PRESETS);
    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             if (e.GetId() == IDC_DP_SHADOW_COLOR && e.GetInt() == PKN_SELECT)
                 CommitPageData();
             else
                 e.Skip();
         });
}

BOOL CDPropShadow::OnInitDialog()
{
    if (wxWindow* pPlace = FindWindow(2551))
    {
        m_pPreview = new CStylePreviewWnd;
        const wxRect rc = pPlace->GetRect();
        // GetRight and GetBottom give the last pixel inside the rectangle, while CRect takes the
        // edge after it, hence the added 1.
        if (m_pPreview->Create(CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1), this,
                               IDC_DP_SHADOW_PREVIEW))
        {
            m_pPreview->SetMinSize(rc.GetSize());
            // The preview takes over the slot before the placeholder goes: destroying a window
            // also removes its sizer item, and then there would be nothing to replace.
            if (wxSizer* pSizer = pPlace->GetContainingSizer()) pSizer->Replace(pPlace, m_pPreview);
            pPlace->Destroy();
        }
        else
        {
            delete m_pPreview;
            m_pPreview = nullptr;
        }
    }
    CZarnDoc* pDoc = nullptr;
    if (auto* pSheet = dynamic_cast<CDPropSheet*>(GetSheet())) pDoc = pSheet->m_pDoc;
    m_pColor = new CColorPicker;
    m_pColor->Create(IDC_DP_SHADOW_COLOR, this, pDoc ? pDoc->m_crPalette : nullptr, TRUE, FALSE,
                     FALSE);
    if (m_pPreview) m_pPreview->SetShadow(m_shadow);
    if (auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_SHADOW_PRESETS)))
    {
        pList->Clear();
        for (int i = 0; i < g_shadowPresets.GetCount(); ++i)
            pList->Append(wxString::FromUTF8(g_shadowPresets.GetAt(i)->m_strName.GetString()));
        // The blank entry stands for a shadow that matches no preset: DoDataExchange selects it
        // and OnPresetChosen ignores it.
        pList->Append(" ");
    }
    Layout();
    return CSheetPage::OnInitDialog();
}

// Opacity 0 to 255 becomes its opposite in percent, blur 0 to 72 becomes 0 to 100 and the offset 0
// to 128 becomes 0 to 36. Opacity 200 gives 78.4, rounded to 78, so transparency 22. Only the
// horizontal offset is read.
void CDPropShadow::FromShadow()
{
    m_nTransparency = std::clamp(100 - Round(m_shadow.m_nShadowOpacity * 0.39215687), 0, 100);
    m_nDiffusion = std::clamp(Round(m_shadow.m_nShadowBlurRadius * 1.3888889), 0, 100);
    m_nOffset = std::clamp(Round(m_shadow.m_nShadowX * 0.28125), 0, 36);
    m_crColor = m_shadow.m_crShadowColor;
}

// The way back loses detail: transparency 22 gives 255 - 56 = 199, not the 200 it came from, so
// DoDataExchange calls this only after a change. It also sets the effect type to 1 and makes both
// offsets equal, whatever the record held before.
void CDPropShadow::ToShadow()
{
    m_shadow.m_nShadowEffectType = 1;
    m_shadow.m_nShadowOpacity = std::clamp(255 - Round(m_nTransparency * 2.55), 0, 255);
    m_shadow.m_nShadowBlurRadius = std::clamp(Round(m_nDiffusion * 0.72), 0, 72);
    m_shadow.m_nShadowX = m_shadow.m_nShadowY = Round(m_nOffset * 3.5555556);
    m_shadow.m_crShadowColor = m_crColor;
}

void CDPropShadow::OnPresetChosen()
{
    auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_SHADOW_PRESETS));
    if (!pList || pList->GetSelection() == wxNOT_FOUND) return;
    const CString name(pList->GetString(pList->GetSelection()).utf8_str());
    if (name.IsEmpty() || name == " ") return;
    // The reload renews m_shown as well. Without it the next save would find the controls
    // unchanged and put the old record back over the preset.
    if (g_shadowPresets.ApplyByName(m_shadow, name, nullptr)) UpdateData(FALSE);
}

void CDPropShadow::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) FromShadow();
    DDXX_PointSizeEdit(pDX, IDC_DP_OFFSET, m_nOffset, 0, 36, IDS_SHADOW_OFFSET_RANGE);
    DDXX_PercentEdit(pDX, IDC_DP_TRANSPARENCY, m_nTransparency, 0, 100, IDS_PERCENT_RANGE);
    DDXX_PercentEdit(pDX, IDC_DP_DIFFUSION, m_nDiffusion, 0, 100, IDS_PERCENT_RANGE);
    const std::pair<int, int*> sliders[3] = {{IDC_DP_OFFSET_SLIDER, &m_nOffset},
                                             {IDC_DP_TRANSPARENCY_SLIDER, &m_nTransparency},
                                             {IDC_DP_DIFFUSION_SLIDER, &m_nDiffusion}};
    // This comes after the edits, so on a save the slider positions replace whatever was read from
    // the texts.
    for (const auto& [nId, pValue] : sliders)
        if (auto* pSlider = dynamic_cast<wxSlider*>(FindWindow(nId)))
        {
            if (pDX->m_bSaveAndValidate)
                *pValue = pSlider->GetValue();
            else
                pSlider->SetValue(*pValue);
        }
    if (m_pColor)
    {
        if (pDX->m_bSaveAndValidate)
            m_crColor = m_pColor->GetColor();
        else
            m_pColor->SetColor(m_crColor);
    }
    if (pDX->m_bSaveAndValidate)
    {
        // With the controls still as loaded, the loaded record is restored whole, keeping its
        // exact values, its type and a vertical offset the page does not show.
        if (m_nTransparency == m_nShown[0] && m_nDiffusion == m_nShown[1] &&
            m_nOffset == m_nShown[2] && m_crColor == m_crShown)
            m_shadow = m_shown;
        else
            ToShadow();
        return;
    }
    m_shown = m_shadow;
    m_nShown[0] = m_nTransparency;
    m_nShown[1] = m_nDiffusion;
    m_nShown[2] = m_nOffset;
    m_crShown = m_crColor;
    if (m_pPreview) m_pPreview->SetShadow(m_shadow);
    if (auto* pList = dynamic_cast<wxChoice*>(FindWindow(IDC_DP_SHADOW_PRESETS)))
    {
        // Matching works on a copy, so an invisible shadow can be compared as type 0 without
        // changing the page's record.
        CShadowEffect copy = m_shadow;
        if (!copy.IsVisible()) copy.m_nShadowEffectType = 0;
        CString name;
        const bool bFound = g_shadowPresets.FindMatch(copy, name) >= 0 && !name.IsEmpty();
        const int n = pList->FindString(wxString::FromUTF8(bFound ? name.GetString() : " "), true);
        pList->SetSelection(n);
    }
}
