// The pages of the connector sheets: General and Line (every sheet), Ends
// and Behaviors (every sheet), Auto-Label and Stamp (the styles sheet
// only). Each page edits the sheet's working record and values, never the
// document; every edit sets its flag in the sheet's change mask and asks
// the sheet to update the button that applies.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CCTabSheet;
class CCheckListCtrl;
class CColorPicker;
class CConStylePicker;
class CEndSizePicker;
class CEndSymbolPicker;
class CFlowSizePicker;
class CFlowSpacingPicker;
class CFlowSymbolPicker;
class CLinePatternPicker;
class CLineWidthPicker;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// The controls of the pages.
enum : int
{
    // General
    IDC_CGEN_DESCRIPTION_LABEL = 1304,
    IDC_CGEN_DESCRIPTION = 1252,
    IDC_CGEN_CATEGORY_LABEL = 1285,
    IDC_CGEN_CATEGORY = 2601,
    IDC_CGEN_BASED_ON_LABEL = 1319,
    IDC_CGEN_BASED_ON = 2526,
    IDC_CGEN_STYLE_PICKER = 2527,
    IDC_CGEN_BIND = 1267,
    IDC_CGEN_IN_MENU = 1272,
    IDC_CGEN_HAS_BUTTON = 1266,
    IDC_CGEN_ORTHO_GROUP = 2630,
    IDC_CGEN_ORTHO_TEXT = 2631,
    IDC_CGEN_MANUAL = 2597,
    IDC_CGEN_GUIDED = 2598,
    IDC_CGEN_AUTOMATED = 2599,
    IDC_CGEN_DOTS = 2547,
    IDC_CGEN_DOTS_PICTURE = 2600,
    IDC_CGEN_ORTHO_PICTURE = 2643,
    // Line
    IDC_CLINE_PATTERN = 2539,
    IDC_CLINE_COLOR_LABEL = 2561,
    IDC_CLINE_COLOR = 2532,
    IDC_CLINE_WIDTH_PICKER = 2110,
    IDC_CLINE_WIDTH = 2540,
    IDC_CLINE_WIDTH_SPIN = 3048,
    IDC_CLINE_FLOW = 2579,
    IDC_CLINE_KIND_LABEL = 2576,
    IDC_CLINE_KIND = 2545,
    IDC_CLINE_FILL_LABEL = 2568,
    IDC_CLINE_FILL = 2538,
    IDC_CLINE_BORDER_COLOR_LABEL = 2565,
    IDC_CLINE_BORDER_COLOR = 2535,
    IDC_CLINE_SIZE_PICKER = 2112,
    IDC_CLINE_SIZE = 2542,
    IDC_CLINE_SIZE_SPIN = 2583,
    IDC_CLINE_SPACING_PICKER = 2113,
    IDC_CLINE_SPACING = 2227,
    IDC_CLINE_SPACING_SPIN = 2585,
    IDC_CLINE_BORDER_PICKER = 2111,
    IDC_CLINE_BORDER = 2146,
    IDC_CLINE_BORDER_SPIN = 2584,
    IDC_CLINE_FLOW_GROUP = 1259,
    IDC_CLINE_CURVE_GROUP = 2594,
    IDC_CLINE_STRAIGHT = 2587,
    IDC_CLINE_ROUNDED = 2589,
    IDC_CLINE_CURVED = 2586,
    IDC_CLINE_SMOOTHED = 2588,
    IDC_CLINE_CORNER_GROUP = 2595,
    IDC_CLINE_MITER = 2580,
    IDC_CLINE_ROUND = 2581,
    IDC_CLINE_BEVEL = 2582,
    // Ends
    IDC_CEND_GROUP1 = 1233,
    IDC_CEND_SYMBOL1 = 2528,
    IDC_CEND_FILL1_LABEL = 2530,
    IDC_CEND_FILL1 = 2533,
    IDC_CEND_SIZE1_PICKER = 1287,
    IDC_CEND_LEN1 = 2543,
    IDC_CEND_LEN1_SPIN = 3050,
    IDC_CEND_GROUP2 = 1235,
    IDC_CEND_SYMBOL2 = 2529,
    IDC_CEND_FILL2_LABEL = 2531,
    IDC_CEND_FILL2 = 2536,
    IDC_CEND_SIZE2_PICKER = 1288,
    IDC_CEND_LEN2 = 2546,
    IDC_CEND_LEN2_SPIN = 3047,
    IDC_CEND_BORDER_PICKER = 2109,
    IDC_CEND_BORDER = 2144,
    IDC_CEND_BORDER_SPIN = 3049,
    // Behaviors
    IDC_CBEH_LIST = 2619,
    // Auto-Label
    IDC_CAUTO_CHECK = 2624,
    IDC_CAUTO_TEXT_LABEL = 2639,
    IDC_CAUTO_EDIT = 2627,
    IDC_CAUTO_POS_GROUP = 2769,
    IDC_CAUTO_INLINE = 2763,
    IDC_CAUTO_ABOVE = 2764,
    IDC_CAUTO_BELOW = 2765,
    // Stamp
    IDC_CSTAMP_CHECK = 2770,
    IDC_CSTAMP_LENGTH_LABEL = 2771,
    IDC_CSTAMP_LENGTH = 2777,
    IDC_CSTAMP_SPIN = 2779,
    IDC_CSTAMP_GROUP = 2772,
    IDC_CSTAMP_UP = 2773,
    IDC_CSTAMP_DOWN = 2774,
    IDC_CSTAMP_LEFT = 2776,
    IDC_CSTAMP_RIGHT = 2775,
};

// The messages of the pages.
enum : UINT
{
    IDS_CON_FLOW_SPACING_RANGE = 471,
    IDS_CON_LINE_WIDTH_RANGE = 478,
    IDS_CON_BORDER_WIDTH_RANGE = 479,
    IDS_CON_FLOW_SIZE_RANGE = 480,
    IDS_CON_FIRST_LENGTH_RANGE = 481,
    IDS_CON_SECOND_LENGTH_RANGE = 482,
    IDS_CON_STAMP_LENGTH_RANGE = 461,
    IDS_CON_LABEL_TOO_LONG = 515,
    IDS_CON_BIND_DIFFERS = 645,
};

// Adds the texts of the connector sheets and pages to the string table
// (once; texts registered under those numbers before are kept).
void RegisterConSheetStrings();

class CCTabPage : public CSheetPage
{
public:
    CCTabPage(const char* pszCaption, CCTabSheet* pSheet) : CSheetPage(pszCaption), m_pData(pSheet)
    {
    }
    CCTabSheet& Data() const { return *m_pData; }

protected:
    // The page's values were taken: flag, update the sheet's button, show
    // the values again.
    void Changed(bool bReload = true);
    CCTabSheet* m_pData;
};

class CCTabGeneral : public CCTabPage
{
public:
    explicit CCTabGeneral(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;

    void FillBasedOnList();
    void FillCategories();
    // A based-on choice: a style index, -1 for "<none>", -2 for the blank
    // entry (the connectors keep their own styles).
    void ChooseBasedOn(int nValue);
    void OnBindToStyle();
    // The picker's highlight moved to the style (-1: none highlighted).
    void PreviewBasedOn(int nStyle);
    void OnOrthogonal();

    wxComboBox* m_pBasedOn = nullptr;
    wxComboBox* m_pCategory = nullptr;
    int m_nBasedOnSel = 0;
    CConStylePicker* m_pStylePicker = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    bool m_bLoading = false;
};

class CCTabLine : public CCTabPage
{
public:
    explicit CCTabLine(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;

    // What the controls do (public for the tests).
    void OnPattern(int nPattern);
    void OnColor(int nId, COLORREF cr);
    void OnFlowKind(int nKind);
    void OnFlowSymbols();
    void OnCurvature();
    void OnCorner();
    void OnValuePicked(int nPickerId, int nValue);
    void StepSpin(int nSpinId, bool bUp);

    int m_bWidthEdited = 0;
    int m_bSpacingEdited = 0;
    int m_bFlowSizeEdited = 0;
    int m_bFlowBorderEdited = 0;
    int m_bFlowSymbols = 0;

    CLinePatternPicker* m_pPattern = nullptr;
    CColorPicker* m_pColor = nullptr;
    CColorPicker* m_pFlowFill = nullptr;
    CColorPicker* m_pFlowBorderColor = nullptr;
    CFlowSymbolPicker* m_pFlowKind = nullptr;
    CLineWidthPicker* m_pWidth = nullptr;
    CLineWidthPicker* m_pFlowBorder = nullptr;
    CFlowSizePicker* m_pFlowSize = nullptr;
    CFlowSpacingPicker* m_pFlowSpacing = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    bool m_bLoading = false;
};

class CCTabEnds : public CCTabPage
{
public:
    explicit CCTabEnds(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;

    // A symbol chosen for end 0 or 1 (the silhouette fill rule).
    void OnEndSymbol(int nEnd, int nSymbol);
    void OnFillColor(int nEnd, COLORREF cr);
    void OnValuePicked(int nPickerId, int nValue);
    void StepSpin(int nSpinId, bool bUp);

    int m_bLen1Edited = 0;
    int m_bLen2Edited = 0;
    int m_bBorderEdited = 0;

    CEndSymbolPicker* m_pSymbol[2] = {};
    CColorPicker* m_pFill[2] = {};
    CEndSizePicker* m_pSize[2] = {};
    CLineWidthPicker* m_pBorder = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    bool m_bLoading = false;
};

class CCTabBehaviors : public CCTabPage
{
public:
    static constexpr int kItems = 3;
    explicit CCTabBehaviors(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;
    // A toggle of list item nItem by the user.
    void OnListToggled(int nItem);
    CCheckListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CCheckListCtrl* m_pList = nullptr;
};

class CCTabAutoLabel : public CCTabPage
{
public:
    explicit CCTabAutoLabel(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTextChanged();
    void OnAutoLabel();
    wxTextCtrl* GetTextEdit() const { return m_pEdit; }

    int m_bTextEdited = 0;

protected:
    void CreateControls() override;

private:
    wxTextCtrl* m_pEdit = nullptr;
    bool m_bLoading = false;
};

class CCTabFragment : public CCTabPage
{
public:
    explicit CCTabFragment(CCTabSheet* pSheet);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStamp();
    void OnAngle();
    void StepSpin(bool bUp);

    int m_bLengthEdited = 0;

protected:
    void CreateControls() override;

private:
    bool m_bLoading = false;
};

class wxSizer;
// A row of the pages: a value picker's place with its label on the face, the
// edit beside it and a stepper spin; the edit commits the page when it
// loses the focus.
wxSizer* MakeConValueRow(CSheetPage* pPage, int nPicker, const char* pszLabel, int nEdit,
                         int nSpin);
