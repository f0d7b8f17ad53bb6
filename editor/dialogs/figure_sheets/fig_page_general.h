// The General page of the figure and label sheets: the based-on style or,
// for a style, its description, category, menu and style-bar presence; the
// position and size; the text, border and fill colours, border width, line
// pattern and drop shadow; binding to the style; and the shape, from the
// symbol gallery, a picture file, the clipboard or the selected figure.
// It edits the sheet's record and values and flags every edit in the
// sheet's change mask; it never touches the document's figures.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "editor/shell/documents/insert_graphic.h"
#include "platform/base/global_memory.h"

#include <functional>

class CFTabSheet;
class CColorPicker;
class CLinePatternPicker;
class CLineWidthPicker;
class CStylePicker;
class CFigureSymbol;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;

// The page's control ids.
enum : int
{
    IDC_FROM_SELECTED = 3,
    IDC_GEN_DESCRIPTION = 1252,
    IDC_GEN_CATEGORY = 2601,
    IDC_GEN_BASED_ON = 2526,
    IDC_GEN_STYLE_PICKER = 2527,
    IDC_GEN_DIMENSIONS = 1283,
    IDC_GEN_LEFT = 1279,
    IDC_GEN_TOP = 1317,
    IDC_GEN_HEIGHT = 1282,
    IDC_GEN_WIDTH = 1281,
    IDC_GEN_TEXT_COLOR = 2229,
    IDC_GEN_BORDER_COLOR = 2147,
    IDC_GEN_FILL_COLOR = 2228,
    IDC_GEN_LINE_WIDTH = 2109,
    IDC_GEN_LINE_WIDTH_EDIT = 2144,
    IDC_GEN_LINE_WIDTH_SPIN = 2525,
    IDC_GEN_PATTERN = 2539,
    IDC_GEN_SHADOW = 1305,
    IDC_GEN_BIND = 1267,
    IDC_GEN_IN_MENU = 1272,
    IDC_GEN_HAS_BUTTON = 1266,
    IDC_GEN_GALLERY = 1268,
    IDC_GEN_FILE = 1351,
    IDC_GEN_CLIPBOARD = 1313,
    IDC_GEN_FROM_SEL_FIG = 1270,
    // Labels and groups.
    IDC_GEN_SHAPE_LABEL = 1297,
    IDC_GEN_TEXT_COLOR_LABEL = 1298,
    IDC_GEN_BORDER_COLOR_LABEL = 1299,
    IDC_GEN_BORDER_GROUP = 1047,
    IDC_GEN_WIDTH_LABEL = 1045,
    IDC_GEN_FILL_LABEL = 1046,
    IDC_GEN_LEFT_LABEL = 1275,
    IDC_GEN_TOP_LABEL = 1276,
    IDC_GEN_WIDTH_BOX_LABEL = 1277,
    IDC_GEN_HEIGHT_LABEL = 1278,
    IDC_GEN_BASED_ON_LABEL = 1319,
    IDC_GEN_DESCRIPTION_LABEL = 1304,
    IDC_GEN_CATEGORY_LABEL = 1285,
};

class CFTabGeneral : public CSheetPage
{
public:
    CFTabGeneral();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;

    // The based-on list and the category list.
    void FillStyleCombo();
    void FillCategories();
    // The style of the based-on list's item data (-2: the empty entry).
    void ChooseBasedOnStyle(int nData);
    void RebaseOnStyle();

    // The shape commands.
    void OnSymbolFromGallery();
    void OnGraphicFromFile();
    void OnGraphicFromClipboard();
    void OnGraphicFromSelected();
    void OnFromSelected();
    void OnBindToStyle();
    void OnFillColor(COLORREF cr);

    // What the shape commands ask outside the page; tests replace them.
    // The symbol chosen in the gallery (its name preselected); FALSE for
    // none.
    std::function<BOOL(const CString& strCurrent, CFigureSymbol& symbol)> m_chooseSymbol;
    // The picture file dialog.
    CRunFileDialog m_runFileDialog;
    // A picture from the clipboard: a DIB, else an enhanced metafile.
    std::function<HGLOBAL(int& nType, int& nWidth, int& nHeight)> m_clipboardPicture;
    // Whether the clipboard offers a picture (asked when the page loads).
    std::function<BOOL()> m_clipboardHasPicture;

    int m_bWidthEdited = 0;
    int m_nBasedOnSel = 0;
    int m_bLeftEdited = 0;
    int m_bTopEdited = 0;
    int m_bWidthBoxEdited = 0;
    int m_bHeightEdited = 0;
    // For a selection whose values differ: whether each edit holds a value.
    int m_bHasWidth = 1, m_bHasLeft = 1, m_bHasTop = 1, m_bHasHeight = 1, m_bHasBoxWidth = 1;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    CFTabSheet* Sheet() const;
    // A handler's last step: the button, then the controls again.
    void Changed();
    void FlagBehaviorChanges(const DWORD* pBefore);
    void OnNotify(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxComboBox* m_pBasedOn = nullptr;
    wxComboBox* m_pCategory = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    CStylePicker* m_pStylePicker = nullptr;
    CColorPicker* m_pTextColor = nullptr;
    CColorPicker* m_pBorderColor = nullptr;
    CColorPicker* m_pFillColor = nullptr;
    CLineWidthPicker* m_pLineWidth = nullptr;
    CLinePatternPicker* m_pPattern = nullptr;
    BOOL m_bClipboardHasPicture = FALSE;
    bool m_bLoading = false;
};
