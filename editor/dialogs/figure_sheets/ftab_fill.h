// The Fill page of the figure and label sheets: no fill, a solid colour, or
// a linear or elliptical gradient with its colours, blend, angle or centre,
// intensity, spread and gamma; a presets list applies the program's named
// fills and a swatch shows the fill as it is edited. Every edit flags one of
// the three fill parts in the sheet's change mask.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"

class CAnglePicker;
class CColorPicker;
class CFTabSheet;
class CStylePreviewWnd;
class wxComboBox;

// The controls of the page.
enum : int
{
    IDC_FILL_NONE = 2792,
    IDC_FILL_SOLID = 2791,
    IDC_FILL_LINEAR = 2794,
    IDC_FILL_PATH = 2795,
    IDC_FILL_METHOD_GROUP = 2798,
    IDC_FILL_COLOR = 2801,
    IDC_FILL_COLOR_LABEL = 2802,
    IDC_FILL_TO = 2229,
    IDC_FILL_TO_LABEL = 1047,
    IDC_FILL_FROM = 2230,
    IDC_FILL_FROM_LABEL = 1048,
    IDC_FILL_GAMMA = 2827,
    IDC_FILL_ANGLE_PICKER = 2796,
    IDC_FILL_ANGLE = 2803,
    IDC_FILL_ANGLE_SPIN = 2807,
    IDC_FILL_CENTER_LABEL = 2797,
    IDC_FILL_CENTER = 2799,
    IDC_FILL_CENTER_SPIN = 2825,
    IDC_FILL_BLEND_GROUP = 2804,
    IDC_FILL_BLEND_LINEAR = 2793,
    IDC_FILL_BLEND_BELL = 2805,
    IDC_FILL_BLEND_PLATFORM = 2806,
    IDC_FILL_X_LABEL = 2808,
    IDC_FILL_X = 2809,
    IDC_FILL_X_SPIN = 2813,
    IDC_FILL_Y_LABEL = 2787,
    IDC_FILL_Y = 2788,
    IDC_FILL_Y_SPIN = 2814,
    IDC_FILL_INTENSITY_LABEL = 2822,
    IDC_FILL_INTENSITY = 2815,
    IDC_FILL_INTENSITY_SPIN = 2816,
    IDC_FILL_SPREAD_LABEL = 2789,
    IDC_FILL_SPREAD = 2790,
    IDC_FILL_SPREAD_SPIN = 2817,
    IDC_FILL_GRADIENT_GROUP = 2820,
    IDC_FILL_PRESETS_LABEL = 2819,
    IDC_FILL_PRESETS = 2818,
    IDC_FILL_SAMPLE_PLACE = 2551,
    IDC_FILL_SAMPLE = 1239,
};

class CFTabFill : public CSheetPage
{
public:
    explicit CFTabFill(CFTabSheet* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;

    // What the controls do, by id (public for the tests).
    void OnFillType(int nId);
    void OnBlendOrGamma();
    void OnColorPicked(int nId);
    void OnAnglePicked();
    void OnEditChanged(int nId);
    void OnSpin(int nSpinId, bool bUp);
    void OnPresetChosen();

    CStylePreviewWnd* GetSample() const { return m_pSample; }
    CColorPicker* GetColorPicker(int nId) const;
    CAnglePicker* GetAnglePicker() const { return m_pAngle; }

    int m_bAngleEdited = 0;
    int m_bCentreEdited = 0;
    int m_bXEdited = 0;
    int m_bYEdited = 0;
    int m_bIntensityEdited = 0;
    int m_bSpreadEdited = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void Changed();
    int* ModifiedFlagOf(int nEditId);

    CFTabSheet* m_pData;
    CStylePreviewWnd* m_pSample = nullptr;
    wxComboBox* m_pPresets = nullptr;
    CColorPicker* m_pColor = nullptr;
    CColorPicker* m_pTo = nullptr;
    CColorPicker* m_pFrom = nullptr;
    CAnglePicker* m_pAngle = nullptr;
};
