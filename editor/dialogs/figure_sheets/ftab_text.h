// The Text page of the figure and label sheets: the text of each text box
// of the figure's symbol, its alignment, font, size, style and colour, and
// whether a box is hidden; in style mode the style's default text. With one
// object of several text boxes the font, alignment and colour are kept per
// box in the sheet's text formats (and any such edit applies everything);
// otherwise they live in the record.
#pragma once

#include "editor/dialogs/common/sheet_frame.h"
#include "platform/gdi/dc/gdi_types.h"

class CColorPicker;
class CFTabSheet;
class CFigurePreviewWnd;
class wxComboBox;
class wxFont;
class wxSpinButton;
class wxTextCtrl;

// The controls of the page.
enum : int
{
    IDC_TEXT_BOX_LABEL = 1274,
    IDC_TEXT_SAMPLE_PLACE = 2551,
    IDC_TEXT_SAMPLE = 1239,
    IDC_TEXT_BOX_SPIN = 1296,
    IDC_TEXT_BOX_ADD = 2549,
    IDC_TEXT_BOX_DELETE = 2550,
    IDC_TEXT_HIDDEN = 1350,
    IDC_TEXT_ALIGN_GROUP = 3029,
    IDC_TEXT_LEFT = 1260,
    IDC_TEXT_CENTER = 1261,
    IDC_TEXT_RIGHT = 1262,
    IDC_TEXT_TOP = 1263,
    IDC_TEXT_MIDDLE = 1264,
    IDC_TEXT_BOTTOM = 1265,
    IDC_TEXT_LABEL = 1271,
    IDC_TEXT_EDIT_PLACE = 2555,
    IDC_TEXT_EDIT = 3021,
    IDC_TEXT_FROM_SELECTED = 1273,
    IDC_TEXT_FONT_LABEL = 2524,
    IDC_TEXT_FACE = 1306,
    IDC_TEXT_BOLD = 1307,
    IDC_TEXT_ITALIC = 1308,
    IDC_TEXT_UNDERLINE = 1309,
    IDC_TEXT_SIZE = 1310,
    IDC_TEXT_FONT_DIALOG = 1314,
    IDC_TEXT_COLOR_LABEL = 1047,
    IDC_TEXT_COLOR = 2229,
};

class CFTabText : public CSheetPage
{
public:
    explicit CFTabText(CFTabSheet* pSheet);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    // The font, alignment and colour are kept per text box.
    bool UsesBoxFormats() const;
    // A per-box format edit applies everything.
    void NoteBoxFormatChange();
    // With several objects, the font boxes must both say something.
    bool HasFontEntries() const;

    // What the controls do (public for the tests).
    void OnTextChanged();
    void OnFromSelected();
    void OnColorPicked();
    void OnFontDialog();
    void OnAlignment(int nId);
    void OnFontChanged();
    void OnSizeEdited();
    void OnSizeChosen();
    void OnHidden();
    void OnBoxSpin(int nPos);
    void OnSampleBoxChosen();

    wxTextCtrl* GetTextEdit() const { return m_pEdit; }
    CFigurePreviewWnd* GetSample() const { return m_pSample; }
    wxComboBox* GetFaceCombo() const { return m_pFace; }
    wxComboBox* GetSizeCombo() const { return m_pSize; }

    int m_bTextEdited = 0;
    int m_nBox = 0;
    int m_bSizeEdited = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    // Runs the font dialog on the font (its height in pixels); TRUE with
    // the chosen font on OK.
    virtual BOOL RunFontDialog(LOGFONT& lf);

private:
    // The box to start on: the one under the last click in the view.
    int StartingBox() const;
    // Makes the text edit (again) in its place, wrapping as the record says.
    void CreateTextEdit();
    // The font, alignment and colour in force for the current box.
    void GetWorkingFormat(LOGFONT& lf, WORD& wAlign, COLORREF& crColor) const;
    // Stores them where they belong; FALSE when the formats would pass
    // their limit.
    BOOL StoreWorkingFormat(const LOGFONT& lf, WORD wAlign, COLORREF crColor);
    void Changed();

    CFTabSheet* m_pData;
    wxTextCtrl* m_pEdit = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    CFigurePreviewWnd* m_pSample = nullptr;
    wxComboBox* m_pFace = nullptr;
    wxComboBox* m_pSize = nullptr;
    CColorPicker* m_pColor = nullptr;
    // The edit wraps its lines (no horizontal scrolling).
    bool m_bEditWraps = false;
    bool m_bExchanging = false;
};

// The font the font dialog starts on for a font whose height is in pixels
// of a display of that resolution: the same height as points, and the
// default face (and size) where the font names none.
wxFont FontDialogStartFont(const LOGFONT& lf, int nDpiY);
