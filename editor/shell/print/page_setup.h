// The Page Setup command and its dialog: paper, orientation, poster rows
// and columns, page margins and the crop-marks setting of the active
// document, with a live picture of the poster. The picture (a button drawn
// by the program) serves the colour options as well.
#pragma once

#include "editor/model/layout/page_layout.h"
#include "editor/model/layout/page_setup_types.h"
#include "platform/base/win_types.h"

#include <vector>
#include <wx/dialog.h>
#include <wx/window.h>

class CDC;
class CZarnDoc;
class CZarnView;
class CAppProfile;
class wxChoice;
class wxTextCtrl;
class wxSpinButton;
class wxSpinEvent;
class wxCheckBox;
class wxRadioButton;

// What the dialog edits. Sizes are logical units.
struct CPageSetupValues
{
    int nRows = 1;
    int nCols = 1;
    int nPageW = 110;
    int nPageH = 110;
    int nPrintW = 100;
    int nPrintH = 100;
    int nMaxRows = 6;
    int nMaxCols = 6;
    int nOrientation = 1;
    int nPaper = 1;
    double dTop = 128.0;
    double dBottom = 128.0;
    double dLeft = 128.0;
    double dRight = 128.0;
    int bCropMarks = 1;
    // Copies owned by the values (freed with them).
    CPrinterDevice printer;

    CPageSetupValues() = default;
    ~CPageSetupValues() { printer.Free(); }
    CPageSetupValues(const CPageSetupValues&) = delete;
    CPageSetupValues& operator=(const CPageSetupValues&) = delete;
};

// The program's paper list: the table's papers in table order less the
// envelopes, transverse, rotated and rarely used ones (40 papers).
void GetProgramPaperCodes(std::vector<int>& codes);
// A margin spin click: the next multiple of nStep in the click's direction
// (+1 up, -1 down); a margin already on a multiple moves a whole step.
double StepMargin(double dValue, double dStep, int nDirection);
// The step of a margin spin: a tenth of an inch, or 10 units (a millimetre)
// with the Metric setting.
double MarginStep();
// The dialog's recalculation: the four sizes for the paper and orientation
// (the dialog's printer blocks, no stored size), the margins pulled into
// their ranges, the largest poster and rows and columns lowered to it.
// False when a size is 0 (printing is then disabled).
bool RecalcPageSetup(CPageSetupValues& v, PageMarginRanges& ranges);

// The picture of the poster: pages, printable areas, margins, page breaks
// and the drawing grid fitted into the control less 16 pixels a side. The
// colour options show their colours in it too.
class CPagePreviewButton : public wxWindow
{
public:
    CPagePreviewButton(wxWindow* pParent, wxWindowID id, bool bSampleHandle = false);
    // Each repaints when a value changed.
    void SetColors(COLORREF crPage, COLORREF crOffPage, COLORREF crMargins, COLORREF crGrid);
    void SetGrid(int nRows, int nCols);
    void SetHandleColor(COLORREF cr);
    // The drawing grid as dots (black, as the view draws them) or as lines
    // of the grid colour.
    void SetGridStyle(BOOL bDots);
    void SetPage(int nPageW, int nPageH, int nPrintW, int nPrintH, double dTop, double dBottom,
                 double dLeft, double dRight);
    // The page layout of a document: its poster, paper and margins; without
    // one a single page of the program's paper with margins of 128 units.
    void SetLayoutOf(CZarnDoc* pDoc);
    // Draws the picture into a CDC of the given size (pixels).
    void Draw(CDC* pDC, int cx, int cy) const;

private:
    void OnPaint(wxPaintEvent& event);

    int m_nRows = 1, m_nCols = 1;
    int m_nPageW = 110, m_nPageH = 110, m_nPrintW = 100, m_nPrintH = 100;
    double m_dTop = 0, m_dBottom = 0, m_dLeft = 0, m_dRight = 0;
    COLORREF m_crPage = 0xFFFFFF, m_crOffPage = 0xFCFCCC, m_crMargins = 0x808080,
             m_crGrid = 0xC0C0C0;
    BOOL m_bGridDots = TRUE;
    bool m_bSampleHandle;
    COLORREF m_crHandle = 0;
    int m_nHandleSize = 12;
};

// Dialog 275 "Page Setup".
class CPageDlg : public wxDialog
{
public:
    CPageDlg(wxWindow* pParent, CPageSetupValues& values);
    // Loads the controls' values; false (with message 546) when a margin is
    // outside its range or not a number.
    bool LoadControls();
    // Shows the values in the controls.
    void ShowValues();
    void Recalc();
    // A margin spin click (0 Top, 1 Bottom, 2 Left, 3 Right; +1 or -1).
    void SpinMargin(int nEdge, int nDirection);
    // OK: recomputes and stays open when a margin was typed since.
    bool TryOk();
    wxChoice* GetPaperCombo() const { return m_pPaper; }
    wxTextCtrl* GetMarginEdit(int nEdge) const { return m_pMargin[nEdge]; }
    CPagePreviewButton* GetPreview() const { return m_pPreview; }

private:
    void FillPaperCombo();
    void OnMarginText(wxCommandEvent& event);
    void OnMarginKillFocus(wxFocusEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CPageSetupValues& m_v;
    PageMarginRanges m_ranges{};
    int m_bTyped[4] = {0, 0, 0, 0};
    bool m_bShowing = false;
    wxChoice* m_pPaper = nullptr;
    wxTextCtrl* m_pWidth = nullptr;
    wxTextCtrl* m_pHeight = nullptr;
    wxTextCtrl* m_pRows = nullptr;
    wxTextCtrl* m_pCols = nullptr;
    wxSpinButton* m_pRowsSpin = nullptr;
    wxSpinButton* m_pColsSpin = nullptr;
    wxTextCtrl* m_pMargin[4] = {};
    wxSpinButton* m_pMarginSpin[4] = {};
    wxCheckBox* m_pCrop = nullptr;
    wxRadioButton* m_pPortrait = nullptr;
    wxRadioButton* m_pLandscape = nullptr;
    CPagePreviewButton* m_pPreview = nullptr;
};

// Command 36560: Page Setup for the active document. The profile, when
// given, receives the settings when rows, columns or crop marks changed.
void CmdPageSetup(CZarnView* pView, wxWindow* pParent, CAppProfile* pProfile);
// The values for a document (or the program's defaults without one), and
// their return into it.
void GetPageSetupValues(CZarnDoc* pDoc, CPageSetupValues& v);
void ApplyPageSetupValues(CZarnDoc& doc, CPageSetupValues& v);
// Validates and repairs the page set-up of every open document (after the
// program-wide units changed).
void UpdateAllPageSetups();
// The Page Setup dialog's help topic.
constexpr DWORD kPageSetupHelpTopic = 319;
