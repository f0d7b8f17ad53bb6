/*
 * Edits the fill in the sheet's shared record: its type, colours, preset and gradient values.
 * CreateControls lays out plain controls and placeholders, OnInitDialog adds the sample and the
 * pickers, and DoDataExchange moves values both ways and shows the controls that fit the fill
 * type. Handlers write to the fill, raise flags in the sheet's fill mask and reload the page,
 * which brings the sample, the preset name and the visible controls into line. Typing in an edit
 * only raises flags; the number is read at the next save.
 */
#include "editor/dialogs/figure_sheets/ftab_fill.h"

#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/picker_button.h"
#include "editor/dialogs/controls/style_preview_wnd.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/ui_helpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The position in this table is the value stored as m_nFillType, so its order must not change:
// IDC_FILL_LINEAR at index 2 is saved as 2. The blend table below works the same way for
// m_nFillGradientBlend.
constexpr int kTypeIds[] = {IDC_FILL_NONE, IDC_FILL_SOLID, IDC_FILL_LINEAR, IDC_FILL_PATH};
constexpr int kBlendIds[] = {IDC_FILL_BLEND_LINEAR, IDC_FILL_BLEND_BELL, IDC_FILL_BLEND_PLATFORM};

// The combo box as the preset table fills it.
class CComboBoxItems : public CComboItems
{
public:
    // Borrows the box, which stays owned by the page.
    explicit CComboBoxItems(wxComboBox* pBox) : m_pBox(pBox) {}
    void ResetContent() override { m_pBox->Clear(); }
    int AddString(const char* text) override { return m_pBox->Append(wxString::FromUTF8(text)); }
    void SetDropHeight(int entries) override { SetComboDropHeight(m_pBox, entries); }

private:
    wxComboBox* m_pBox;
};

// Gives the position of nId in the table, or -1 if it is not there.
int IndexOf(const int* ids, int n, int nId)
{
    for (int i = 0; i < n; ++i)
        if (ids[i] == nId) return i;
    return -1;
}

void ShowAll(CDataExchange* pDX, std::initializer_list<int> ids, BOOL bShow)
{
    for (int nId : ids)
        DDXX_ShowItem(pDX, nId, bShow);
}

void EnableAll(CDataExchange* pDX, std::initializer_list<int> ids, BOOL bEnable)
{
    for (int nId : ids)
        DDXX_EnableItem(pDX, nId, bEnable);
}

// Exchanges a radio group with an index (-1: none checked).
void ExchangeRadios(CDataExchange* pDX, wxWindow* pPage, const int* ids, int n, int& value)
{
    // Saving with no button checked leaves the value as it was, so a -1 for "none" survives a load
    // followed by a save instead of turning into the first choice.
    if (pDX->m_bSaveAndValidate)
    {
        for (int i = 0; i < n; ++i)
            if (IsItemChecked(pPage, ids[i]))
            {
                value = i;
                return;
            }
        return;
    }
    if (value >= 0 && value < n)
        SetItemChecked(pPage, ids[value], TRUE);
    else
        SetRadioChoice(pPage, {ids[0]}, -1);
}
} // namespace

CFTabFill::CFTabFill(CFTabSheet* pSheet) : CSheetPage("Fill"), m_pData(pSheet) {}

void CFTabFill::CreateControls()
{
    auto label = [this](int nId, const char* pszText)
    { return new wxStaticText(this, nId, wxString::FromUTF8(pszText)); };
    auto edit = [this](int nId)
    {
        wxTextCtrl* pEdit = MakeExchangeEdit(this, nId);
        // The width is given in dialog units, so that it follows the font of the page.
        pEdit->SetMinSize(wxSize(ConvertDialogToPixels(wxSize(28, 0)).x, -1));
        pEdit->Bind(wxEVT_TEXT, [this, nId](wxCommandEvent&) { OnEditChanged(nId); });
        return pEdit;
    };
    auto spin = [this](int nId)
    {
        wxSpinButton* pSpin = MakeStepperSpin(this, nId);
        // The veto keeps the button's own position where it is, so it never runs into an end of
        // its range. OnSpin works out the new number from the edit instead.
        pSpin->Bind(wxEVT_SPIN_UP, [this, nId](wxSpinEvent& e) { OnSpin(nId, true), e.Veto(); });
        pSpin->Bind(wxEVT_SPIN_DOWN, [this, nId](wxSpinEvent& e) { OnSpin(nId, false), e.Veto(); });
        return pSpin;
    };
    // Pickers take the place of these buttons when the page is first shown.
    auto place = [this](int nId, const char* pszText = "") {
        return new wxButton(this, nId, wxString::FromUTF8(pszText), wxDefaultPosition,
                            wxSize(64, 24));
    };
    auto row = [](std::initializer_list<wxWindow*> items)
    {
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        bool bFirst = true;
        for (wxWindow* p : items)
        {
            // Every item but the first gets a gap of 4 on its left.
            pRow->Add(p, 0, wxALIGN_CENTER_VERTICAL | (bFirst ? 0 : wxLEFT), 4);
            bFirst = false;
        }
        return pRow;
    };

    // Left: the method, the colours, the presets and the sample.
    auto* pLeft = new wxBoxSizer(wxVERTICAL);
    auto* pMethod = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_FILL_METHOD_GROUP, "Fill method"), wxVERTICAL);
    // Runs parallel to kTypeIds: label and id are paired by index.
    const char* typeLabels[] = {"&No fill", "&Solid color", "&Linear gradient",
                                "&Elliptical gradient"};
    for (int i = 0; i < 4; ++i)
    {
        wxRadioButton* pRadio = MakePageRadio(this, kTypeIds[i], typeLabels[i], i == 0);
        pRadio->Bind(wxEVT_RADIOBUTTON,
                     [this, nId = kTypeIds[i]](wxCommandEvent&) { OnFillType(nId); });
        pMethod->Add(pRadio, 0, wxALL, 2);
    }
    EndRadioGroup(this, kTypeIds[0]);
    pLeft->Add(pMethod, 0, wxEXPAND | wxBOTTOM, 4);
    pLeft->Add(row({label(IDC_FILL_COLOR_LABEL, "Fill color:"), place(IDC_FILL_COLOR)}), 0,
               wxBOTTOM, 4);
    pLeft->Add(row({label(IDC_FILL_FROM_LABEL, "From:"), place(IDC_FILL_FROM),
                    label(IDC_FILL_TO_LABEL, "To:"), place(IDC_FILL_TO)}),
               0, wxBOTTOM, 4);
    // Read-only, so a name can be picked but not typed.
    m_pPresets = new wxComboBox(this, IDC_FILL_PRESETS, "", wxDefaultPosition, wxSize(150, -1), 0,
                                nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    m_pPresets->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPresetChosen(); });
    pLeft->Add(row({label(IDC_FILL_PRESETS_LABEL, "P&resets:"), m_pPresets}), 0, wxBOTTOM, 4);
    auto* pPlace = new wxWindow(this, IDC_FILL_SAMPLE_PLACE, wxDefaultPosition, wxSize(150, 60));
    pPlace->Hide();
    pLeft->Add(pPlace, 1, wxEXPAND);

    // Right: the gradient's settings.
    auto* pGradient = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_FILL_GRADIENT_GROUP, "Gradient"), wxVERTICAL);
    auto* pBlend =
        new wxStaticBoxSizer(new wxStaticBox(this, IDC_FILL_BLEND_GROUP, "Blend"), wxHORIZONTAL);
    const char* blendLabels[] = {"Li&near", "&Bell curve", "&Platform"};
    for (int i = 0; i < 3; ++i)
    {
        wxRadioButton* pRadio = MakePageRadio(this, kBlendIds[i], blendLabels[i], i == 0);
        pRadio->Bind(wxEVT_RADIOBUTTON,
                     [this, nId = kBlendIds[i]](wxCommandEvent&)
                     {
                         // The choice is set by hand first, because OnBlendOrGamma saves the page
                         // and the save reads the radio buttons.
                         SetRadioChoice(
                             this,
                             {IDC_FILL_BLEND_LINEAR, IDC_FILL_BLEND_BELL, IDC_FILL_BLEND_PLATFORM},
                             IndexOf(kBlendIds, 3, nId));
                         OnBlendOrGamma();
                     });
        pBlend->Add(pRadio, 0, wxALL, 2);
    }
    EndRadioGroup(this, kBlendIds[0]);
    pGradient->Add(pBlend, 0, wxEXPAND | wxBOTTOM, 4);
    auto* pGamma = new wxCheckBox(this, IDC_FILL_GAMMA, "&Gamma correction");
    pGamma->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnBlendOrGamma(); });
    pGradient->Add(pGamma, 0, wxBOTTOM, 4);
    auto* pValues = new wxFlexGridSizer(3, 4, 4);
    // Each call fills one row of the three-column grid with a label, an edit and its arrows. The
    // same edit and arrow ids are paired again in the table in OnSpin.
    auto addValue = [&](wxWindow* pLabel, int nEdit, int nSpin)
    {
        pValues->Add(pLabel, 0, wxALIGN_CENTER_VERTICAL);
        pValues->Add(edit(nEdit), 0, wxALIGN_CENTER_VERTICAL);
        pValues->Add(spin(nSpin), 0, wxALIGN_CENTER_VERTICAL);
    };
    // This label is a button placeholder: the angle picker created in OnInitDialog has the same
    // id.
    addValue(place(IDC_FILL_ANGLE_PICKER, "Angle:"), IDC_FILL_ANGLE, IDC_FILL_ANGLE_SPIN);
    addValue(label(IDC_FILL_CENTER_LABEL, "Ce&nter:"), IDC_FILL_CENTER, IDC_FILL_CENTER_SPIN);
    addValue(label(IDC_FILL_X_LABEL, "&X offset:"), IDC_FILL_X, IDC_FILL_X_SPIN);
    addValue(label(IDC_FILL_Y_LABEL, "&Y offset:"), IDC_FILL_Y, IDC_FILL_Y_SPIN);
    addValue(label(IDC_FILL_INTENSITY_LABEL, "&Intensity:"), IDC_FILL_INTENSITY,
             IDC_FILL_INTENSITY_SPIN);
    addValue(label(IDC_FILL_SPREAD_LABEL, "Sprea&d:"), IDC_FILL_SPREAD, IDC_FILL_SPREAD_SPIN);
    pGradient->Add(pValues, 0);

    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(pLeft, 1, wxEXPAND | wxALL, 6);
    pTop->Add(pGradient, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pTop);

    Bind(EVT_CONTROL_NOTIFY,
         [this](wxCommandEvent& e)
         {
             // Other notifications, and selections in pickers not handled below, are passed on.
             if (e.GetInt() != PKN_SELECT)
             {
                 e.Skip();
                 return;
             }
             if (e.GetId() == IDC_FILL_ANGLE_PICKER)
                 OnAnglePicked();
             else if (e.GetId() == IDC_FILL_COLOR || e.GetId() == IDC_FILL_TO ||
                      e.GetId() == IDC_FILL_FROM)
                 OnColorPicked(e.GetId());
             else
                 e.Skip();
         });
}

BOOL CFTabFill::OnInitDialog()
{
    CFTabSheet& d = *m_pData;
    if (wxWindow* pPlace = FindWindow(IDC_FILL_SAMPLE_PLACE))
    {
        // The placeholder must have its final place before its rectangle is taken.
        Layout();
        const wxRect rc = pPlace->GetRect();
        m_pSample = new CStylePreviewWnd;
        m_pSample->m_bFillMode = 1;
        // The + 1 turns wxRect's inclusive right and bottom into CRect's exclusive ones: a width
        // of 150 at x 0 ends at 149 and is passed as 150.
        if (!m_pSample->Create(CRect(rc.x, rc.y, rc.GetRight() + 1, rc.GetBottom() + 1), this,
                               IDC_FILL_SAMPLE))
        {
            delete m_pSample;
            m_pSample = nullptr;
        }
        else if (wxSizer* pSizer = pPlace->GetContainingSizer())
            pSizer->Replace(pPlace, m_pSample);
    }
    // The pickers offer the document's palette, or the one in the program settings when the sheet
    // has no document.
    const COLORREF* pCustom = d.m_pDoc ? d.m_pDoc->m_crPalette : ZarnSettings().Color;
    m_pAngle = new CAnglePicker;
    const wxWindow* pAnglePlace = FindWindow(IDC_FILL_ANGLE_PICKER);
    // Measured before the picker is created under the same id. Without a placeholder the height is
    // 20.
    const int nAngleHeight = pAnglePlace ? pAnglePlace->GetSize().y : 20;
    if (!m_pAngle->Create(IDC_FILL_ANGLE_PICKER, this, 8, nAngleHeight, IDS_ANGLE_FIRST))
    {
        delete m_pAngle;
        m_pAngle = nullptr;
    }
    // Addresses of the members, so that one loop can fill them; the order must match pickerIds. A
    // picker that cannot be created leaves its member null, and DoDataExchange then skips it.
    CColorPicker** pickers[] = {&m_pColor, &m_pFrom, &m_pTo};
    const int pickerIds[] = {IDC_FILL_COLOR, IDC_FILL_FROM, IDC_FILL_TO};
    for (int i = 0; i < 3; ++i)
    {
        *pickers[i] = new CColorPicker;
        if (!(*pickers[i])->Create(pickerIds[i], this, pCustom, TRUE, FALSE, TRUE))
        {
            delete *pickers[i];
            *pickers[i] = nullptr;
        }
    }
    if (m_pSample) m_pSample->SetFill(d.m_attr.m_fill);
    if (m_pPresets)
    {
        // The names go in before the base class call below, since a load looks up the matching
        // preset in this box.
        CComboBoxItems items(m_pPresets);
        g_fillPresets.FillComboBox(&items, 1, nullptr);
    }
    Layout();
    return CSheetPage::OnInitDialog();
}

// Null for an id that is not a colour picker's, and also for a picker that could not be created.
CColorPicker* CFTabFill::GetColorPicker(int nId) const
{
    switch (nId)
    {
    case IDC_FILL_COLOR:
        return m_pColor;
    case IDC_FILL_TO:
        return m_pTo;
    case IDC_FILL_FROM:
        return m_pFrom;
    default:
        return nullptr;
    }
}

// The radio buttons, the check box and the edits are exchanged in both directions by the same
// lines. The colours have a branch for each direction, and everything after the late return
// belongs to loading.
void CFTabFill::DoDataExchange(CDataExchange* pDX)
{
    CFTabSheet& d = *m_pData;
    CFillEffect& fill = d.m_attr.m_fill;
    const bool bSave = pDX->m_bSaveAndValidate;

    // The solid colour is also the gradient's end colour: the end colour's
    // picker is read last, so it wins when both changed at once.
    if (bSave)
    {
        if (m_pColor) fill.m_crFillColorSolid = m_pColor->GetColor();
        if (m_pFrom) fill.m_crFillColorFrom = m_pFrom->GetColor();
        if (m_pTo) fill.m_crFillColorSolid = m_pTo->GetColor();
    }
    else
    {
        // Two pickers show this one colour: one is visible for a solid fill, the other for a
        // gradient.
        if (m_pColor) m_pColor->SetColor(fill.m_crFillColorSolid);
        if (m_pTo) m_pTo->SetColor(fill.m_crFillColorSolid);
        if (m_pFrom) m_pFrom->SetColor(fill.m_crFillColorFrom);
        if (m_pSample) m_pSample->SetFill(fill);
        if (m_pPresets)
        {
            CString name;
            // The name is looked up from the fill itself, so the box stops naming a preset as soon
            // as a changed value no longer matches it.
            g_fillPresets.FindMatch(fill, name);
            const int n =
                name.IsEmpty() ? wxNOT_FOUND : m_pPresets->FindString(name.GetString(), true);
            // With no matching preset the blank entry is selected. If the box has no such entry
            // either, nSel is wxNOT_FOUND and the selection is cleared.
            const int nBlank = m_pPresets->FindString(" ", true);
            const int nSel = n != wxNOT_FOUND ? n : nBlank;
            if (m_pPresets->GetSelection() != nSel) m_pPresets->SetSelection(nSel);
        }
    }

    // Both a load and a save without a checked button hand the value back unchanged, so the
    // assignment after the exchange is harmless in those cases.
    int nType = fill.m_nFillType;
    ExchangeRadios(pDX, this, kTypeIds, 4, nType);
    fill.m_nFillType = nType;
    BOOL bGamma = fill.m_bFillGammaCorrection;
    DDX_Check(pDX, IDC_FILL_GAMMA, bGamma);
    fill.m_bFillGammaCorrection = bGamma;
    int nBlend = fill.m_nFillGradientBlend;
    ExchangeRadios(pDX, this, kBlendIds, 3, nBlend);
    fill.m_nFillGradientBlend = nBlend;

    const BOOL bBlank = d.m_bFromSelection;
    // The six edits share this one flag in the change mask, while each has its own flag for being
    // edited.
    int* pHas = &d.m_mask.m_fillMask.m_bSettings;
    DDXX_IntEdit(pDX, IDC_FILL_ANGLE, fill.m_nFillLinearGradientAngle, 0, 359, IDS_ANGLE_RANGE,
                 bBlank, &m_bAngleEdited, pHas);
    // One edit serves two fields, the platform width or the gradient centre. The choice is made
    // after the blend has been exchanged, so on a save it follows the radio button just read.
    // OnSpin chooses in the same way.
    int& centre = fill.m_nFillGradientBlend == FILL_BLEND_PLATFORM
                      ? fill.m_nFillPlatform
                      : fill.m_nFillLinearGradientCenter;
    DDXX_IntEdit(pDX, IDC_FILL_CENTER, centre, 0, 100, IDS_PERCENT_RANGE, bBlank, &m_bCentreEdited,
                 pHas);
    DDXX_PercentEdit(pDX, IDC_FILL_X, fill.m_nFillGradientCenterX, 0, 100, IDS_PERCENT_RANGE,
                     bBlank, &m_bXEdited, pHas);
    DDXX_PercentEdit(pDX, IDC_FILL_Y, fill.m_nFillGradientCenterY, 0, 100, IDS_PERCENT_RANGE,
                     bBlank, &m_bYEdited, pHas);
    DDXX_PercentEdit(pDX, IDC_FILL_INTENSITY, fill.m_nFillGradientIntensity, 0, 100,
                     IDS_PERCENT_RANGE, bBlank, &m_bIntensityEdited, pHas);
    DDXX_PercentEdit(pDX, IDC_FILL_SPREAD, fill.m_nFillGradientSpread, 0, 100, IDS_PERCENT_RANGE,
                     bBlank, &m_bSpreadEdited, pHas);
    // What follows only adapts the page to the values and has no place in a save.
    if (bSave) return;

    // The picker is repainted only when its angle really differs.
    if (m_pAngle && m_pAngle->GetValue() != fill.m_nFillLinearGradientAngle)
    {
        m_pAngle->SetValue(fill.m_nFillLinearGradientAngle);
        m_pAngle->Refresh();
    }

    const int t = fill.m_nFillType;
    // Each group of controls is shown for the types that use it. A linear gradient has the angle,
    // the centre and the Platform blend, an elliptical one has the offsets and the spread, and
    // both share the colours, the other blends, gamma and intensity. With no fill all these groups
    // are hidden.
    const BOOL bGradient = t == FILL_LINEAR || t == FILL_PATH;
    ShowAll(pDX, {IDC_FILL_COLOR_LABEL, IDC_FILL_COLOR}, t == FILL_FLAT);
    ShowAll(pDX,
            {IDC_FILL_TO_LABEL, IDC_FILL_TO, IDC_FILL_FROM_LABEL, IDC_FILL_FROM,
             IDC_FILL_BLEND_GROUP, IDC_FILL_BLEND_LINEAR, IDC_FILL_BLEND_BELL, IDC_FILL_GAMMA,
             IDC_FILL_INTENSITY_LABEL, IDC_FILL_INTENSITY, IDC_FILL_INTENSITY_SPIN,
             IDC_FILL_GRADIENT_GROUP},
            bGradient);
    ShowAll(pDX,
            {IDC_FILL_BLEND_PLATFORM, IDC_FILL_ANGLE_PICKER, IDC_FILL_ANGLE, IDC_FILL_ANGLE_SPIN,
             IDC_FILL_CENTER_LABEL, IDC_FILL_CENTER, IDC_FILL_CENTER_SPIN},
            t == FILL_LINEAR);
    ShowAll(pDX,
            {IDC_FILL_X_LABEL, IDC_FILL_X, IDC_FILL_X_SPIN, IDC_FILL_Y_LABEL, IDC_FILL_Y,
             IDC_FILL_Y_SPIN, IDC_FILL_SPREAD_LABEL, IDC_FILL_SPREAD, IDC_FILL_SPREAD_SPIN},
            t == FILL_PATH);

    // A picture can have no fill or a solid one.
    const BOOL bPictureOnly = d.m_attr.HasPicture() && !IsSeveral(d) && !IsAllStyles(d);
    // Applies to one figure or style only, as several of them need not all hold a picture. "No
    // fill" and "Solid color" are not in the list and stay available.
    EnableAll(pDX,
              {IDC_FILL_LINEAR, IDC_FILL_PATH, IDC_FILL_TO, IDC_FILL_GAMMA, IDC_FILL_BLEND_GROUP,
               IDC_FILL_BLEND_LINEAR, IDC_FILL_BLEND_BELL, IDC_FILL_BLEND_PLATFORM,
               IDC_FILL_PRESETS_LABEL, IDC_FILL_PRESETS},
              !bPictureOnly);
    // Showing and hiding changes the room the controls need, so the sizers run again.
    Layout();
    d.UpdateData(FALSE);
}

// Last step of the handlers, called once the fill and the mask are up to date. The reload writes
// the record over the controls, so anything still wanted from them has to be saved before.
void CFTabFill::Changed()
{
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}

// Sets the radio buttons itself, since the save right after it reads the type from them.
void CFTabFill::OnFillType(int nId)
{
    SetRadioChoice(this, {IDC_FILL_NONE, IDC_FILL_SOLID, IDC_FILL_LINEAR, IDC_FILL_PATH},
                   IndexOf(kTypeIds, 4, nId));
    // If the save fails, the handler stops before marking anything as changed.
    if (!UpdateData(TRUE)) return;
    // An elliptical gradient has no Platform blend.
    if (m_pData->m_attr.m_fill.m_nFillType == FILL_PATH) m_pData->m_attr.m_fill.ClearPathBlend();
    m_pData->m_mask.m_fillMask.m_bSettings = 1;
    Changed();
}

// The save already takes the blend and the check box into the fill, so only the mark and the
// reload remain.
void CFTabFill::OnBlendOrGamma()
{
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_fillMask.m_bSettings = 1;
    Changed();
}

// Sets the picked colour again after the save, because the save reads the end colour's picker
// last. If both pickers hold red and blue is picked as the fill color, the save stores blue and
// then red over it; the assignment below restores blue, and the reload shows it in both.
void CFTabFill::OnColorPicked(int nId)
{
    CColorPicker* pPicker = GetColorPicker(nId);
    if (!pPicker || !UpdateData(TRUE)) return;
    CFillEffect& fill = m_pData->m_attr.m_fill;
    if (nId == IDC_FILL_FROM)
    {
        // The start colour has its own field and its own mark, apart from the colour shared by the
        // other two pickers.
        fill.m_crFillColorFrom = pPicker->GetColor();
        m_pData->m_mask.m_fillMask.m_bColorFrom = 1;
    }
    else
    {
        fill.m_crFillColorSolid = pPicker->GetColor();
        m_pData->m_mask.m_fillMask.m_bColor = 1;
    }
    Changed();
}

void CFTabFill::OnAnglePicked()
{
    if (!m_pAngle || !UpdateData(TRUE)) return;
    // Must follow the save, which reads the angle from the edit: with 45 in the edit and 90
    // picked, the save stores 45 and this line replaces it with 90.
    m_pData->m_attr.m_fill.m_nFillLinearGradientAngle = m_pAngle->GetValue();
    // The picked angle replaces whatever was typed, so the edit no longer counts as edited.
    m_bAngleEdited = 0;
    m_pData->m_mask.m_fillMask.m_bSettings = 1;
    Changed();
}

// Ties an edit to the flag that DoDataExchange passes along with it. Null means the id is not one
// of the six edits.
int* CFTabFill::ModifiedFlagOf(int nEditId)
{
    switch (nEditId)
    {
    case IDC_FILL_ANGLE:
        return &m_bAngleEdited;
    case IDC_FILL_CENTER:
        return &m_bCentreEdited;
    case IDC_FILL_X:
        return &m_bXEdited;
    case IDC_FILL_Y:
        return &m_bYEdited;
    case IDC_FILL_INTENSITY:
        return &m_bIntensityEdited;
    case IDC_FILL_SPREAD:
        return &m_bSpreadEdited;
    default:
        return nullptr;
    }
}

void CFTabFill::OnEditChanged(int nId)
{
    // Only typing counts: a reload sets the text without telling.
    int* pModified = ModifiedFlagOf(nId);
    // Events sent while the page is still being built are ignored as well.
    if (!pModified || !IsPageCreated()) return;
    *pModified = 1;
    // The number is neither read nor checked here, so a half-typed value brings up no range
    // message at each key.
    m_pData->m_mask.m_fillMask.m_bSettings = 1;
    m_pData->UpdateApplyButton();
}

// Starts from the edit's text rather than from a save of the page: it finds the row for the
// arrows, steps the number, writes it to the field and reloads. An unknown id does nothing.
void CFTabFill::OnSpin(int nSpinId, bool bUp)
{
    CFillEffect& fill = m_pData->m_attr.m_fill;
    // One row for each pair of arrows: the edit it steps, the limits and the field that receives
    // the result.
    struct Stepper
    {
        int nSpin, nEdit, nMax, nFallback;
        bool bText;
        int* pField;
    };
    // The same choice as in DoDataExchange, so that the arrows and the edit change the same field.
    int* pCentre = fill.m_nFillGradientBlend == FILL_BLEND_PLATFORM
                       ? &fill.m_nFillPlatform
                       : &fill.m_nFillLinearGradientCenter;
    // The angle stops at 355 here, the largest multiple of 5 below the 359 that can be typed.
    const Stepper steppers[] = {
        {IDC_FILL_ANGLE_SPIN, IDC_FILL_ANGLE, 355, 0, true, &fill.m_nFillLinearGradientAngle},
        {IDC_FILL_CENTER_SPIN, IDC_FILL_CENTER, 100, 0, true, pCentre},
        {IDC_FILL_X_SPIN, IDC_FILL_X, 100, 50, true, &fill.m_nFillGradientCenterX},
        {IDC_FILL_Y_SPIN, IDC_FILL_Y, 100, 50, false, &fill.m_nFillGradientCenterY},
        {IDC_FILL_INTENSITY_SPIN, IDC_FILL_INTENSITY, 100, 100, false,
         &fill.m_nFillGradientIntensity},
        {IDC_FILL_SPREAD_SPIN, IDC_FILL_SPREAD, 100, 0, false, &fill.m_nFillGradientSpread},
    };
    for (const Stepper& s : steppers)
    {
        if (s.nSpin != nSpinId) continue;
        BOOL bEmpty = FALSE;
        // bText selects which of two helpers steps the number; the arguments are the same for
        // both.
        const int nValue = s.bText
                               ? SpinIntText(this, bUp, s.nEdit, bEmpty, 0, s.nMax, 5, s.nFallback)
                               : SpinIntItem(this, bUp, s.nEdit, bEmpty, 0, s.nMax, 5, s.nFallback);
        *s.pField = nValue;
        m_pData->m_mask.m_fillMask.m_bSettings = 1;
        // The number now comes from the arrows, so the edit must not count as typed in when the
        // reload runs.
        if (int* pModified = ModifiedFlagOf(s.nEdit)) *pModified = 0;
        Changed();
        // The reload was given the address of this flag, so it is cleared once more in case it was
        // raised on the way.
        if (int* pModified = ModifiedFlagOf(s.nEdit)) *pModified = 0;
        return;
    }
}

// Needs no save first, because the values come from the preset and not from the controls.
void CFTabFill::OnPresetChosen()
{
    if (!m_pPresets) return;
    const CString name(m_pPresets->GetStringSelection().utf8_string().c_str());
    // The blank entry stands for "no preset", and choosing it leaves the fill as it is.
    if (name.IsEmpty() || name == " ") return;
    CFillMask applied;
    // An unknown name ends here with nothing marked.
    if (!g_fillPresets.ApplyByName(m_pData->m_attr.m_fill, name, &applied)) return;
    // Merging adds the preset's marks to those already set, so earlier changes on this page stay
    // marked.
    m_pData->m_mask.m_fillMask.Merge(applied);
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}
