// Tools > Diagram Properties: the settings of one diagram on six pages
// (General, Grid and Snap, Labels, Connectors, Text Format, Shadows). The
// pages hold copies of the document's values; nothing reaches the document
// before OK. Then the values are written back with their repaints, icon
// stamps and undo steps, most of them also become the program's defaults
// for new diagrams, and a new default label style may be applied to the
// labels the diagram has.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/attributes/shadow_effect.h"

class CCheckListCtrl;
class CColorPicker;
class CStylePreviewWnd;
class CZarnDoc;
class CZarnView;
class wxChoice;
class wxSlider;
class wxSpinButton;

// Control ids of the pages.
enum : int
{
    IDC_DP_CHECKLIST = 2618,
    IDC_DP_SHOW_GRID = 1228,
    IDC_DP_GRID_LABEL = 2122,
    IDC_DP_GRID_SPACING = 2143,
    IDC_DP_SNAP = 1230,
    IDC_DP_SNAP_LABEL = 2132,
    IDC_DP_SNAP_SPACING = 2131,
    IDC_DP_CON_LABEL_STYLE = 2621,
    IDC_DP_FLOW_LABEL_STYLE = 2638,
    IDC_DP_FIG_LABEL_STYLE = 2620,
    IDC_DP_PRIMARY_POS = 2669,
    IDC_DP_CORNER_PICKER = 2596,
    IDC_DP_CORNER_EDIT = 2591,
    IDC_DP_CORNER_SPIN = 1254,
    IDC_DP_JOGS = 2659,
    IDC_DP_LOOP_PICKER = 2602,
    IDC_DP_LOOP_EDIT = 2592,
    IDC_DP_LOOP_SPIN = 1328,
    IDC_DP_JUNCTION_DOTS = 2665,
    IDC_DP_CONPT_MARKS = 2660,
    IDC_DP_CON_LABEL_PICTURE = 2656,
    IDC_DP_FLOW_LABEL_PICTURE = 2655,
    IDC_DP_FIG_LABEL_PICTURE = 2654,
    IDC_DP_ROUNDED_PICTURE = 2593,
    IDC_DP_JOGS_PICTURE = 2658,
    IDC_DP_JUNCTION_PICTURE = 2666,
    IDC_DP_CONPT_PICTURE = 2662,
    IDC_DP_SPACING_MODE = 2144,
    IDC_DP_SPACING_LABEL = 2680,
    IDC_DP_SPACING_VALUE = 2140,
    IDC_DP_SPACING_SPIN = 1335,
    IDC_DP_MARGIN_SCALABLE = 2651,
    IDC_DP_MARGIN_FIXED = 2652,
    IDC_DP_MARGIN_LABEL = 2143 + 10000, // shares 2143 with the grid combo of another page
    IDC_DP_MARGIN = 2139,
    IDC_DP_MARGIN_SPIN = 2653,
    IDC_DP_SHADOW_PREVIEW = 1239,
    IDC_DP_SHADOW_PRESETS = 2670,
    IDC_DP_DIFFUSION = 2139 + 10000,
    IDC_DP_DIFFUSION_SLIDER = 2783,
    IDC_DP_TRANSPARENCY = 2140 + 10000,
    IDC_DP_TRANSPARENCY_SLIDER = 2784,
    IDC_DP_OFFSET = 2786,
    IDC_DP_OFFSET_SLIDER = 2789,
    IDC_DP_SHADOW_COLOR = 2787,
};

constexpr DWORD kDiagramPropsHelpTopic = 312;

class CDPropGeneral : public CSheetPage
{
public:
    CDPropGeneral();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bFullColorIcons = 0;
    int m_bOversizeTextRect = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CCheckListCtrl* m_pList = nullptr;
};

class CDPropGrid : public CSheetPage
{
public:
    CDPropGrid();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nGridSpacing = 32;
    int m_nSnapSpacing = 32;
    int m_bShowGrid = 0;
    int m_bSnap = 0;

protected:
    void CreateControls() override;
};

class CDPropLabels : public CSheetPage
{
public:
    CDPropLabels();
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strFigLabelStyle;
    CString m_strConLabelStyle;
    CString m_strFlowLabelStyle;
    int m_nPrimaryPos = 8;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void FillLabelStyleList(wxChoice* pList);
    void FillPositionList(wxChoice* pList);
};

class CDPropCon : public CSheetPage
{
public:
    CDPropCon();
    void DoDataExchange(CDataExchange* pDX) override;
    // A spin of the corner (bCorner) or loop radius, up or down.
    void StepRadius(bool bCorner, bool bUp);

    int m_bConPointMarks = 0;
    int m_bJogs = 0;
    int m_bJunctionDots = 0;
    int m_nLoopRadius = 18;
    int m_bLoopEdited = 0;
    int m_nCornerRadius = 16;
    int m_bCornerEdited = 0;
    CLoopRadiusPicker m_loopPicker;
    CCornerRadiusPicker m_cornerPicker;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};

class CDPropFormat : public CSheetPage
{
public:
    CDPropFormat();
    void DoDataExchange(CDataExchange* pDX) override;
    // A new mode chosen in the list: its starting value and spin range.
    void OnModeChosen();
    void StepMargin(bool bUp);
    void StepValue(bool bUp);

    int m_bValueEdited = 0;
    int m_nSpacingValue = 0;
    int m_nSpacingMode = 0;
    int m_nMarginMode = 0;
    int m_bMarginEdited = 0;
    int m_nMargin = 12;
    // The document's value the sheet started with; kept unless the value
    // is edited, so a fraction a file gave survives OK.
    float m_fOriginalValue = 0;
    int m_nOriginalMode = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void SetValueSpin();
    wxSpinButton* m_pValueSpin = nullptr;
    wxSpinButton* m_pMarginSpin = nullptr;
};

class CDPropShadow : public CSheetPage
{
public:
    CDPropShadow();
    void DoDataExchange(CDataExchange* pDX) override;
    void FromShadow();
    void ToShadow();
    // A preset chosen in the list.
    void OnPresetChosen();

    CShadowEffect m_shadow;
    // The record the controls were last loaded from and what they showed:
    // values the user left alone give that record back unchanged, since the
    // percentages and whole points cannot hold every record exactly.
    CShadowEffect m_shown;
    int m_nShown[3] = {-1, -1, -1};
    COLORREF m_crShown = 0;
    int m_nTransparency = 0;
    int m_nDiffusion = 0;
    int m_nOffset = 0;
    COLORREF m_crColor = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CStylePreviewWnd* m_pPreview = nullptr;
    CColorPicker* m_pColor = nullptr;
};

class CDPropSheet : public CSheetFrame
{
public:
    CDPropSheet(CZarnDoc* pDoc, wxWindow* pParent, int nStartPage);

    // The document's values into the pages.
    void CopyIn();
    // After OK: writes the pages' values into the document and the
    // program's defaults, repaints, makes the undo steps and asks whether
    // new label styles go to the existing labels.
    void ApplyChanges();

    CZarnDoc* m_pDoc;
    CDPropGeneral m_general;
    CDPropGrid m_grid;
    CDPropLabels m_labels;
    CDPropCon m_con;
    CDPropFormat m_format;
    CDPropShadow m_shadow;

protected:
    void OnDestroy() override;
};

// The page that was active when the sheet last closed.
int& DiagPropsLastPage();
// The Diagram Properties command on the view's document. Returns the button
// that closed the sheet, 0 without a document.
int RunDiagramProperties(CZarnView& view);
// Installs RunDiagramProperties behind Diagram Properties....
void InstallDiagramPropertiesSheet();
