// The Page Setup command, its dialog and the poster picture.
#include "editor/shell/print/page_setup.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/print/printer_device.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_paint.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/graphics.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace
{
// Control ids of dialog 275.
enum : int
{
    IDC_PREVIEW = 1010,
    IDC_ROWS_SPIN = 1215,
    IDC_COLS_SPIN = 1216,
    // The margin spins take four ids counted up from this one, 1337 to 1340, in the order of
    // kMarginEditIds. Those numbers must stay free of other controls.
    IDC_TOP_SPIN = 1337,
    IDC_ROWS = 2302,
    IDC_COLS = 2303,
    IDC_CROP_MARKS = 2306,
    IDC_PAPER = 2670,
    IDC_PORTRAIT = 2706,
    IDC_LANDSCAPE = 2707,
    IDC_WIDTH = 2710,
    IDC_HEIGHT = 2711,
};
// The margin edits in the order Top, Bottom, Left, Right.
constexpr int kMarginEditIds[4] = {2712, 2714, 2716, 2718};
// Indexed together with kMarginEditIds and MarginOf, so the three must keep the same order.
const char* const kMarginLabels[4] = {"&Top:", "&Bottom:", "&Left:", "&Right"};

// The papers the program's list leaves out.
bool IsLeftOut(int nCode)
{
    // Inclusive pairs of paper codes; a single code is written as a pair of equal numbers. Code 20
    // lies in {19, 23} and is left out, while 24 to 26 lie between two pairs and stay in the list.
    static const int ranges[][2] = {{2, 2},   {4, 4},   {10, 10}, {19, 23}, {27, 39},
                                    {43, 43}, {47, 49}, {54, 56}, {61, 62}, {67, 69},
                                    {71, 87}, {89, 92}, {95, 118}};
    for (const auto& r : ranges)
        if (nCode >= r[0] && nCode <= r[1]) return true;
    return false;
}

// Logical units per displayed unit: 100 to the centimetre, 256 to the inch. FormatLength divides
// by it and LoadControls multiplies by it, so both must read the same Metric setting.
double UserUnit()
{
    return ZarnSettings().Metric ? 100.0 : 256.0;
}

// A length in logical units as the edits show it: inches or centimetres.
wxString FormatLength(double dUnits)
{
    wxString s = wxString::Format("%.3f", dUnits / UserUnit());
    // Trailing zeros go first, then a bare point: 128 units in inches run from "0.500" to "0.5",
    // and 256 from "1.000" to "1". The test for a point ends the loop there, so "10.000" becomes
    // "10" and not "1".
    while (s.Contains('.') && (s.EndsWith("0") || s.EndsWith(".")))
        s.RemoveLast();
    return s;
}

// Returns a reference into v, so callers both read and set a margin through it. Index 0 is top, 1
// bottom, 2 left, and every other index gives the right margin.
double& MarginOf(CPageSetupValues& v, int nEdge)
{
    return nEdge == 0 ? v.dTop : nEdge == 1 ? v.dBottom : nEdge == 2 ? v.dLeft : v.dRight;
}
} // namespace

void GetProgramPaperCodes(std::vector<int>& codes)
{
    codes.clear();
    for (int i = 0; i < kPaperTableRows; ++i)
        if (!IsLeftOut(GetPaperTable()[i].nCode)) codes.push_back(GetPaperTable()[i].nCode);
}

double StepMargin(double dValue, double dStep, int nDirection)
{
    // A step of 0 or less leaves the value as it is, which also keeps the division below from a
    // zero divisor.
    if (dStep <= 0) return dValue;
    const double q = dValue / dStep;
    const double r = std::round(q);
    // The tolerance catches a value that rounding has left just beside a multiple; without it a
    // click could move it by that tiny rest only. With a step of 25.6, 128 is the 5th multiple and
    // goes up to 153.6.
    if (std::fabs(q - r) < 0.001) return (r + nDirection) * dStep;
    // Between two multiples the click goes to the nearer end in its direction: 130 with a step of
    // 25.6 is 5.08 steps, so up gives 153.6 and down gives 128.
    return (nDirection > 0 ? std::ceil(q) : std::floor(q)) * dStep;
}

double MarginStep()
{
    return ZarnSettings().Metric ? 10.0 : 25.6;
}

bool RecalcPageSetup(CPageSetupValues& v, PageMarginRanges& ranges)
{
    int w = 0, h = 0, pw = 0, ph = 0;
    // The two zeros stand for the stored paper size, which is not used here. On failure all four
    // sizes become 0 and the function still runs through, so v and ranges are filled consistently
    // before it returns false.
    if (!GetPaperDimensions(v.nPaper, 0, 0, v.nOrientation, v.printer.m_hDevMode,
                            v.printer.m_hDevNames, w, h, pw, ph))
        w = h = pw = ph = 0;
    v.nPageW = w;
    v.nPageH = h;
    v.nPrintW = pw;
    v.nPrintH = ph;
    ranges = GetPageMarginRangesFromPaperDimensions(w, h, pw, ph);
    const CRect page(0, 0, w, h);
    // The printable area is centred on the page: 2176 wide with 2048 printable leaves 64 on both
    // sides. The halves are integer divisions, so an odd difference makes the rectangle one unit
    // wider than pw.
    const CRect printable((w - pw) / 2, (h - ph) / 2, w - (w - pw) / 2, h - (h - ph) / 2);
    // The margins go in as top, left, bottom, right, unlike the top, bottom, left, right order
    // used elsewhere in the dialog. All four are doubles, so the compiler would not notice a swap.
    CheckPageMargins(page, printable, v.dTop, v.dLeft, v.dBottom, v.dRight, TRUE);
    GetMaxRowsColsFromPaper(w, h, pw, ph, v.nMaxRows, v.nMaxCols);
    // The maxima must be computed first, and std::clamp needs them to be at least 1. A poster of 5
    // rows on a paper that allows 3 comes down to 3.
    v.nRows = std::clamp(v.nRows, 1, v.nMaxRows);
    v.nCols = std::clamp(v.nCols, 1, v.nMaxCols);
    return w != 0 && h != 0 && pw != 0 && ph != 0;
}

// ---- the picture ----

CPagePreviewButton::CPagePreviewButton(wxWindow* pParent, wxWindowID id, bool bSampleHandle)
    : wxWindow(pParent, id, wxDefaultPosition, wxSize(180, 180), wxBORDER_NONE),
      m_bSampleHandle(bSampleHandle)
{
    // OnPaint covers the whole client area itself, so the system need not erase the background
    // first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPagePreviewButton::OnPaint, this);
}

void CPagePreviewButton::SetColors(COLORREF crPage, COLORREF crOffPage, COLORREF crMargins,
                                   COLORREF crGrid)
{
    // Setting the same colours again costs no repaint, so callers may pass them freely.
    if (crPage == m_crPage && crOffPage == m_crOffPage && crMargins == m_crMargins &&
        crGrid == m_crGrid)
        return;
    m_crPage = crPage;
    m_crOffPage = crOffPage;
    m_crMargins = crMargins;
    m_crGrid = crGrid;
    Refresh(false);
}

void CPagePreviewButton::SetGrid(int nRows, int nCols)
{
    if (nRows == m_nRows && nCols == m_nCols) return;
    m_nRows = nRows;
    m_nCols = nCols;
    Refresh(false);
}

void CPagePreviewButton::SetHandleColor(COLORREF cr)
{
    if (cr == m_crHandle) return;
    m_crHandle = cr;
    Refresh(false);
}

void CPagePreviewButton::SetGridStyle(BOOL bDots)
{
    // BOOL can hold any nonzero number for true, so the two are compared as truth values: 1 and 2
    // count as the same style.
    if ((bDots != 0) == (m_bGridDots != 0)) return;
    m_bGridDots = bDots;
    Refresh(false);
}

// Hands the layout on through SetGrid and SetPage, so the picture keeps copies of the numbers and
// no pointer to the document. Later changes in the document show after another call.
void CPagePreviewButton::SetLayoutOf(CZarnDoc* pDoc)
{
    int w = 0, h = 0, pw = 0, ph = 0;
    if (pDoc)
    {
        pDoc->GetPaperDimensions(w, h, pw, ph);
        SetGrid(pDoc->GetPosterRows(), pDoc->GetPosterCols());
        SetPage(w, h, pw, ph, pDoc->m_dPageMarginTop, pDoc->m_dPageMarginBottom,
                pDoc->m_dPageMarginLeft, pDoc->m_dPageMarginRight);
        return;
    }
    const CPrinterSelection& app = AppPrinter();
    // Asks for paper code 1 in orientation 1 with the program's printer blocks. When that fails,
    // the zero sizes make Draw show the background alone.
    if (!GetPaperDimensions(1, 0, 0, 1, app.hDevMode, app.hDevNames, w, h, pw, ph))
        w = h = pw = ph = 0;
    SetGrid(1, 1);
    SetPage(w, h, pw, ph, 128.0, 128.0, 128.0, 128.0);
}

void CPagePreviewButton::SetPage(int nPageW, int nPageH, int nPrintW, int nPrintH, double dTop,
                                 double dBottom, double dLeft, double dRight)
{
    // There is no comparison with the old values here, so each call asks for a repaint.
    m_nPageW = nPageW;
    m_nPageH = nPageH;
    m_nPrintW = nPrintW;
    m_nPrintH = nPrintH;
    m_dTop = dTop;
    m_dBottom = dBottom;
    m_dLeft = dLeft;
    m_dRight = dRight;
    Refresh(false);
}

// Works in two coordinate systems: page, printable, poster and margins are logical units, while
// target is the place of the poster in pixels. Later drawing covers earlier drawing, so the order
// of the calls decides what stays visible.
void CPagePreviewButton::Draw(CDC* pDC, int cx, int cy) const
{
    const CRect rcAll(0, 0, cx, cy);
    Draw3dFrame(pDC, rcAll, 2, m_crOffPage);
    Draw3dFrame(pDC, CRect(1, 1, cx - 1, cy - 1), 2, m_crOffPage);
    pDC->FillSolidRect(CRect(2, 2, cx - 2, cy - 2), m_crOffPage);
    // Without a page size there is no poster to scale, and the divisions by its width and height
    // below would fail. The frame and background are already drawn by then.
    if (!m_nPageW || !m_nPageH || !m_nPrintW || !m_nPrintH) return;

    const CRect page(0, 0, m_nPageW, m_nPageH);
    const CRect printable((m_nPageW - m_nPrintW) / 2, (m_nPageH - m_nPrintH) / 2,
                          m_nPageW - (m_nPageW - m_nPrintW) / 2,
                          m_nPageH - (m_nPageH - m_nPrintH) / 2);
    const CRect poster = ComputePosterRect(page, printable, m_nRows, m_nCols);
    PageMargins m{m_dTop, m_dBottom, m_dLeft, m_dRight};
    CRect margins;
    ComputeMarginsRect(page, printable, m, m_nRows, m_nCols, margins);

    // The poster fitted into the control less 16 pixels a side, centred.
    const int aw = std::max(1, cx - 32), ah = std::max(1, cy - 32);
    // The smaller of the two ratios keeps the proportions. In a control of 180 by 180 pixels, 148
    // by 148 are free; a poster of 2176 by 2816 units gets a scale of about 0.0526 and becomes
    // roughly 114 by 148 pixels.
    const double s = std::min((double)aw / poster.Width(), (double)ah / poster.Height());
    const int tw = std::max(1, (int)(poster.Width() * s)),
              th = std::max(1, (int)(poster.Height() * s));
    const CRect target((cx - tw) / 2, (cy - th) / 2, (cx - tw) / 2 + tw, (cy - th) / 2 + th);
    DrawPageImage(pDC, m_crPage, RGB(0, 0, 0), m_crMargins, 2, poster, margins, printable, m_nRows,
                  m_nCols, &target);
    // The drawing grid inside the frame: a quarter inch, doubled until its
    // lines lie 8 pixels apart as in the view; the margins and page breaks
    // stay on top of it.
    int nStep = 64;
    // At a scale of 0.0526, 64 units are 3.4 pixels and 128 are 6.7, so the step ends at 256 with
    // 13.5 pixels. The second condition ends the doubling for a very small scale, once the step
    // exceeds the poster's width and height together.
    while (nStep * s < 8 && nStep < poster.Width() + poster.Height())
        nStep *= 2;
    {
        const int nSaved = pDC->SaveDC();
        // The clip is set while the coordinates are still pixels, as target is in pixels; after
        // the mapping below the same numbers would mean logical units. One pixel is left free at
        // each side for the page frame.
        pDC->IntersectClipRect(target.left + 1, target.top + 1, target.right - 1,
                               target.bottom - 1);
        pDC->SetMapMode(MM_ANISOTROPIC);
        // Window and viewport map the poster's units onto target, so DrawGridLines can work in
        // logical units. RestoreDC takes back both the mapping and the clip before the margins are
        // drawn in pixels again.
        pDC->SetWindowOrg(poster.left, poster.top);
        pDC->SetWindowExt(poster.Width(), poster.Height());
        pDC->SetViewportOrg(target.left, target.top);
        pDC->SetViewportExt(target.Width(), target.Height());
        DrawGridLines(pDC, poster, m_crGrid, m_bGridDots, nStep, nStep);
        pDC->RestoreDC(nSaved);
    }
    DrawMarginsAndPageBreaks(pDC, m_crPage, m_crMargins, &poster, margins, printable, m_nRows,
                             m_nCols, &target);
    if (m_bSampleHandle)
    {
        // The sample handle is a square centred on the top left corner of the margins. The
        // rectangle is first turned from units into pixels, so the handle keeps its size at every
        // scale: 12 pixels, 6 to each side.
        CRect rc(margins);
        MapRectBetweenRects(rc, poster, target);
        pDC->FillSolidRect(CRect(rc.left - m_nHandleSize / 2, rc.top - m_nHandleSize / 2,
                                 rc.left + m_nHandleSize / 2, rc.top + m_nHandleSize / 2),
                           m_crHandle);
    }
}

void CPagePreviewButton::OnPaint(wxPaintEvent&)
{
    // The paint DC is created before the early return, because wxWidgets expects one in every
    // paint handler, even when nothing is drawn.
    wxPaintDC pdc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    {
        // The inner block ends the CDC before the surface is used as a source and destroyed. Flush
        // makes the finished drawing visible to cairo.
        CDC dc;
        if (dc.AttachSurface(surface))
        {
            Draw(&dc, size.x, size.y);
            dc.Flush();
        }
    }
    if (wxGraphicsContext* gc = pdc.GetGraphicsContext())
    {
        // The native context is a cairo_t only where wxWidgets draws through cairo; the cast
        // depends on that. Save and restore keep the source set here out of later drawing.
        auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
        cairo_save(cr);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(surface);
}

// ---- the dialog ----

CPageDlg::CPageDlg(wxWindow* pParent, CPageSetupValues& values)
    : wxDialog(pParent, wxID_ANY, "Page Setup"), m_v(values)
{
    DiagLog("DIAG  CPageDlg::OnInitDialog() ENTER\n");
    // The message texts must be registered before LoadControls or Recalc can show one.
    RegisterPrintStrings();
    // The ranges are needed from the start, as a margin can be checked before the first Recalc has
    // set them.
    m_ranges =
        GetPageMarginRangesFromPaperDimensions(m_v.nPageW, m_v.nPageH, m_v.nPrintW, m_v.nPrintH);
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    auto* pLeft = new wxBoxSizer(wxVERTICAL);

    auto* pPaperRow = new wxFlexGridSizer(2, 4, 4);
    pPaperRow->Add(new wxStaticText(this, wxID_ANY, "Paper &size:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pPaper = new wxChoice(this, IDC_PAPER, wxDefaultPosition, wxSize(260, -1));
    pPaperRow->Add(m_pPaper);
    pPaperRow->Add(new wxStaticText(this, wxID_ANY, "&Width:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pWidth = new wxTextCtrl(this, IDC_WIDTH, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    pPaperRow->Add(m_pWidth);
    pPaperRow->Add(new wxStaticText(this, wxID_ANY, "&Height:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pHeight =
        new wxTextCtrl(this, IDC_HEIGHT, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    pPaperRow->Add(m_pHeight);
    pLeft->Add(pPaperRow, 0, wxALL, 6);

    m_pPortrait = new wxRadioButton(this, IDC_PORTRAIT, "P&ortrait", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_pLandscape = new wxRadioButton(this, IDC_LANDSCAPE, "&Landscape");
    auto* pOrient = new wxBoxSizer(wxHORIZONTAL);
    pOrient->Add(m_pPortrait, 0, wxRIGHT, 12);
    pOrient->Add(m_pLandscape);
    pLeft->Add(pOrient, 0, wxALL, 6);

    auto* pPoster = new wxStaticBoxSizer(wxVERTICAL, this, "Poster");
    auto* pPosterGrid = new wxFlexGridSizer(3, 4, 4);
    // Adds three cells, label, edit and spin, which fill one row of a three-column grid. The edit
    // and spin are handed back through the reference parameters so the members point to them.
    auto addSpinEdit = [&](wxSizer* pSizer, const char* pszLabel, int nEditId, int nSpinId,
                           wxTextCtrl*& pEdit, wxSpinButton*& pSpin, long nEditStyle)
    {
        pSizer->Add(new wxStaticText(this, wxID_ANY, pszLabel), 0, wxALIGN_CENTER_VERTICAL);
        pEdit = new wxTextCtrl(this, nEditId, "", wxDefaultPosition, wxSize(70, -1), nEditStyle);
        pSizer->Add(pEdit);
        pSpin = new wxSpinButton(this, nSpinId, wxDefaultPosition, wxDefaultSize,
                                 wxSP_VERTICAL | wxSP_ARROW_KEYS);
        pSizer->Add(pSpin, 0, wxEXPAND);
    };
    // Columns and rows are read-only edits, so the spins alone change them and they need no
    // parsing in LoadControls.
    addSpinEdit(pPosterGrid, "&Columns:", IDC_COLS, IDC_COLS_SPIN, m_pCols, m_pColsSpin,
                wxTE_READONLY);
    addSpinEdit(pPosterGrid, "&Rows:", IDC_ROWS, IDC_ROWS_SPIN, m_pRows, m_pRowsSpin,
                wxTE_READONLY);
    pPoster->Add(pPosterGrid, 0, wxALL, 4);
    m_pCrop = new wxCheckBox(this, IDC_CROP_MARKS, "Print crop &marks");
    pPoster->Add(m_pCrop, 0, wxALL, 4);
    pLeft->Add(pPoster, 0, wxALL | wxEXPAND, 6);

    auto* pMargins = new wxStaticBoxSizer(wxVERTICAL, this, "Margins");
    auto* pMarginGrid = new wxFlexGridSizer(3, 4, 4);
    for (int i = 0; i < 4; ++i)
        addSpinEdit(pMarginGrid, kMarginLabels[i], kMarginEditIds[i], IDC_TOP_SPIN + i,
                    m_pMargin[i], m_pMarginSpin[i], 0);
    pMargins->Add(pMarginGrid, 0, wxALL, 4);
    pLeft->Add(pMargins, 0, wxALL | wxEXPAND, 6);

    pRow->Add(pLeft);
    m_pPreview = new CPagePreviewButton(this, IDC_PREVIEW);
    m_pPreview->Disable();
    m_pPreview->SetColors(ZarnSettings().PageColor, ZarnSettings().OffPageColor,
                          ZarnSettings().MarginsColor, ZarnSettings().GridColor);
    pRow->Add(m_pPreview, 1, wxALL | wxEXPAND, 6);
    pTop->Add(pRow, 1, wxEXPAND);
    pTop->Add(new wxStaticText(this, wxID_ANY,
                               "Hint: Change printer in \"Print Setup\" for more paper sizes."),
              0, wxALL, 6);
    pTop->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(pTop);

    // The ranges go in before the values so that a value is not cut to the spin's default range.
    // The list of papers must be filled before ShowValues, which looks up the selection in it.
    m_pRowsSpin->SetRange(1, m_v.nMaxRows);
    m_pColsSpin->SetRange(1, m_v.nMaxCols);
    m_pRowsSpin->SetValue(m_v.nRows);
    m_pColsSpin->SetValue(m_v.nCols);
    FillPaperCombo();
    ShowValues();

    // A paper or orientation change and a margin spin recompute at once.
    m_pPaper->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Recalc(); });
    m_pPortrait->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Recalc(); });
    m_pLandscape->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Recalc(); });
    for (int i = 0; i < 4; ++i)
    {
        // A margin spin serves as a pair of arrows and holds no margin. It rests at 2 between 1
        // and 3, and the handlers veto each move, so both directions stay available; the margin
        // itself lives in m_v.
        m_pMarginSpin[i]->SetRange(1, 3);
        m_pMarginSpin[i]->SetValue(2);
        m_pMarginSpin[i]->Bind(wxEVT_SPIN_UP,
                               [this, i](wxSpinEvent& e) { SpinMargin(i, +1), e.Veto(); });
        m_pMarginSpin[i]->Bind(wxEVT_SPIN_DOWN,
                               [this, i](wxSpinEvent& e) { SpinMargin(i, -1), e.Veto(); });
        m_pMargin[i]->Bind(wxEVT_TEXT, &CPageDlg::OnMarginText, this);
        m_pMargin[i]->Bind(wxEVT_KILL_FOCUS, &CPageDlg::OnMarginKillFocus, this);
    }
    // Rows and columns do not alter the page sizes or margin ranges, so showing the values is
    // enough and Recalc is not called.
    m_pRowsSpin->Bind(wxEVT_SPIN,
                      [this](wxSpinEvent& e) { m_v.nRows = e.GetPosition(), ShowValues(); });
    m_pColsSpin->Bind(wxEVT_SPIN,
                      [this](wxSpinEvent& e) { m_v.nCols = e.GetPosition(), ShowValues(); });
    Bind(wxEVT_BUTTON, &CPageDlg::OnOk, this, wxID_OK);
    // F1 (and a help request from the window system) opens the help topic.
    Bind(wxEVT_CHAR_HOOK, &CPageDlg::OnCharHook, this);
    Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowAppHelp(kPageSetupHelpTopic); });
}

void CPageDlg::OnCharHook(wxKeyEvent& event)
{
    // Other keys must be skipped, or the hook would swallow them before the controls see them.
    if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
        ShowAppHelp(kPageSetupHelpTopic);
    else
        event.Skip();
}

void CPageDlg::FillPaperCombo()
{
    m_pPaper->Clear();
    std::vector<PrinterPaper> papers;
    // The printer's own papers need both blocks and at least one paper; otherwise the program's
    // list is used. GetPageSetupValues brings about the second case on purpose by dropping the
    // DEVMODE.
    if (m_v.printer.m_hDevMode && m_v.printer.m_hDevNames &&
        GetPrinterPapers(m_v.printer.m_hDevNames, papers) > 0)
    {
        for (const PrinterPaper& p : papers)
            m_pPaper->Append(wxString::FromUTF8(p.strName.GetString()),
                             reinterpret_cast<void*>((intptr_t)p.nCode));
    }
    else
    {
        std::vector<int> codes;
        GetProgramPaperCodes(codes);
        for (int nCode : codes)
        {
            // The paper code itself is stored in the client data pointer. It points to nothing,
            // needs no freeing, and is cast back to a number in ShowValues and LoadControls.
            CString name;
            GetPaperName(nCode, name);
            m_pPaper->Append(wxString::FromUTF8(name.GetString()),
                             reinterpret_cast<void*>((intptr_t)nCode));
        }
    }
}

void CPageDlg::ShowValues()
{
    // While this is set OnMarginText ignores changes, so values filled in by the program do not
    // count as typed.
    m_bShowing = true;
    m_pCrop->SetValue(m_v.bCropMarks != 0);
    // A paper that is not in the list shows as the first entry, and the next LoadControls then
    // takes that entry's code into the values.
    int nSel = 0;
    for (unsigned i = 0; i < m_pPaper->GetCount(); ++i)
        if ((intptr_t)m_pPaper->GetClientData(i) == m_v.nPaper) nSel = (int)i;
    if (m_pPaper->GetCount()) m_pPaper->SetSelection(nSel);
    (m_v.nOrientation == 2 ? m_pLandscape : m_pPortrait)->SetValue(true);
    m_pWidth->ChangeValue(FormatLength(m_v.nPageW));
    m_pHeight->ChangeValue(FormatLength(m_v.nPageH));
    m_pRows->ChangeValue(wxString::Format("%d", m_v.nRows));
    m_pCols->ChangeValue(wxString::Format("%d", m_v.nCols));
    for (int i = 0; i < 4; ++i)
        m_pMargin[i]->ChangeValue(FormatLength(MarginOf(m_v, i)));
    m_pRowsSpin->SetRange(1, m_v.nMaxRows);
    m_pColsSpin->SetRange(1, m_v.nMaxCols);
    m_pRowsSpin->SetValue(m_v.nRows);
    m_pColsSpin->SetValue(m_v.nCols);
    m_pRowsSpin->Enable(m_v.nMaxRows > 1);
    m_pColsSpin->Enable(m_v.nMaxCols > 1);
    // Without a page size there is nothing to turn or to set margins on. LoadControls passes over
    // disabled margin edits, so another paper can still be chosen and recomputed from this state.
    const bool bSized = m_v.nPageW != 0 && m_v.nPageH != 0;
    m_pPortrait->Enable(bSized);
    m_pLandscape->Enable(bSized);
    for (int i = 0; i < 4; ++i)
    {
        m_pMargin[i]->Enable(bSized);
        m_pMarginSpin[i]->Enable(bSized);
    }
    m_pPreview->SetGrid(m_v.nRows, m_v.nCols);
    m_pPreview->SetPage(m_v.nPageW, m_v.nPageH, m_v.nPrintW, m_v.nPrintH, m_v.dTop, m_v.dBottom,
                        m_v.dLeft, m_v.dRight);
    m_bShowing = false;
}

// Writes into m_v as it goes. When a margin fails, the crop marks, orientation, paper and the
// margins before it have already been taken.
bool CPageDlg::LoadControls()
{
    m_v.bCropMarks = m_pCrop->GetValue() ? 1 : 0;
    m_v.nOrientation = m_pLandscape->GetValue() ? 2 : 1;
    if (m_pPaper->GetSelection() != wxNOT_FOUND)
        m_v.nPaper = (int)(intptr_t)m_pPaper->GetClientData(m_pPaper->GetSelection());
    // The DEVMODE must carry the new choice too, because RecalcPageSetup passes the block along
    // when it asks for the paper's dimensions.
    if (m_v.printer.m_hDevMode)
        WriteDevModePaper(m_v.printer.m_hDevMode, m_v.nOrientation, m_v.nPaper);
    const double lo[4] = {m_ranges.dTopMin, m_ranges.dBottomMin, m_ranges.dLeftMin,
                          m_ranges.dRightMin};
    const double hi[4] = {m_ranges.dTopMax, m_ranges.dBottomMax, m_ranges.dLeftMax,
                          m_ranges.dRightMax};
    for (int i = 0; i < 4; ++i)
    {
        if (!m_pMargin[i]->IsEnabled()) continue;
        double d = 0;
        const wxString text = m_pMargin[i]->GetValue();
        // Text that is not a number becomes -1, which lies below a minimum of 0 or more even with
        // the slack, so it takes the same path as a margin out of range.
        const double dUnits = text.ToCDouble(&d) ? d * UserUnit() : -1.0;
        // A thousandth of the display unit of slack, as shown values are rounded.
        const double eps = UserUnit() / 1000.0;
        if (dUnits < lo[i] - eps || dUnits > hi[i] + eps)
        {
            FormatMessageBoxId(MB_ICONEXCLAMATION, IDS_ENTER_VALID_MARGIN,
                               (const char*)FormatLength(lo[i]).utf8_str(),
                               (const char*)FormatLength(hi[i]).utf8_str());
            m_pMargin[i]->SetFocus();
            return false;
        }
        // The clamp takes the slack back. A minimum of 64.3 units shows as 0.251 inches, which
        // reads back as 64.256; that passes the check and becomes 64.3 again.
        MarginOf(m_v, i) = std::clamp(dUnits, lo[i], hi[i]);
    }
    return true;
}

void CPageDlg::Recalc()
{
    // The result is ignored on purpose of the flow: after a bad margin the old one is still in
    // m_v, and ShowValues puts it back into the edit. The check uses the ranges of the previous
    // paper, which RecalcPageSetup then replaces.
    LoadControls();
    if (!RecalcPageSetup(m_v, m_ranges)) FormatMessageBoxId(MB_ICONWARNING, IDS_PAPER_ZERO_WARNING);
    ShowValues();
}

void CPageDlg::SpinMargin(int nEdge, int nDirection)
{
    double& d = MarginOf(m_v, nEdge);
    const double next = StepMargin(d, MarginStep(), nDirection);
    const double lo[4] = {m_ranges.dTopMin, m_ranges.dBottomMin, m_ranges.dLeftMin,
                          m_ranges.dRightMin};
    const double hi[4] = {m_ranges.dTopMax, m_ranges.dBottomMax, m_ranges.dLeftMax,
                          m_ranges.dRightMax};
    // A step that would leave the range is dropped, not cut to the limit, so the margin stays
    // where it was.
    if (next < lo[nEdge] || next > hi[nEdge]) return;
    d = next;
    // The new margin must reach its edit before Recalc, which starts by reading the edits;
    // otherwise the old text would overwrite the step.
    ShowValues();
    Recalc();
    m_bTyped[nEdge] = 0;
}

void CPageDlg::OnMarginText(wxCommandEvent& event)
{
    if (m_bShowing) return;
    for (int i = 0; i < 4; ++i)
        if (event.GetEventObject() == m_pMargin[i]) m_bTyped[i] = 1;
}

void CPageDlg::OnMarginKillFocus(wxFocusEvent& event)
{
    // The edit still needs the event for its own handling of the lost focus.
    event.Skip();
    for (int i = 0; i < 4; ++i)
        if (event.GetEventObject() == m_pMargin[i] && m_bTyped[i])
        {
            // Cleared before Recalc, which can show a message and move the focus, so that another
            // focus event does not recompute the same text again.
            m_bTyped[i] = 0;
            Recalc();
        }
}

bool CPageDlg::TryOk()
{
    // A typed margin can still be pending here, for instance when Enter presses OK without the
    // edit losing the focus. The first OK then only recomputes and shows the result; a second one
    // closes the dialog.
    if (std::any_of(std::begin(m_bTyped), std::end(m_bTyped), [](int b) { return b != 0; }))
    {
        std::fill(std::begin(m_bTyped), std::end(m_bTyped), 0);
        // Recalc runs only after a valid load. With a bad margin it would show the message a
        // second time and replace the text the user has to correct.
        if (LoadControls()) Recalc();
        return false;
    }
    if (!LoadControls()) return false;
    return true;
}

void CPageDlg::OnOk(wxCommandEvent&)
{
    if (TryOk()) EndModal(wxID_OK);
}

// ---- the command ----

void GetPageSetupValues(CZarnDoc* pDoc, CPageSetupValues& v)
{
    // The old blocks are freed first, so the same values can be filled again.
    v.printer.Free();
    if (pDoc)
    {
        v.nRows = pDoc->GetPosterRows();
        v.nCols = pDoc->GetPosterCols();
        v.nOrientation = pDoc->m_nOrientation;
        v.nPaper = pDoc->m_paper.m_nPaperSize;
        // This second pair of copies serves the log dump alone and is freed right after it.
        CPrinterDevice copies;
        CopyDevModeBlock(copies.m_hDevMode, pDoc->m_printer.m_hDevMode);
        CopyGlobalBlock(copies.m_hDevNames, pDoc->m_printer.m_hDevNames);
        DumpPrinterDevice(copies);
        copies.Free();
        pDoc->GetPaperDimensions(v.nPageW, v.nPageH, v.nPrintW, v.nPrintH);
        pDoc->GetMaxRowsCols(v.nMaxRows, v.nMaxCols);
        v.dTop = pDoc->m_dPageMarginTop;
        v.dBottom = pDoc->m_dPageMarginBottom;
        v.dLeft = pDoc->m_dPageMarginLeft;
        v.dRight = pDoc->m_dPageMarginRight;
        // The dialog writes its choice into the DEVMODE, so it works on copies; the document's own
        // block stays untouched until ApplyPageSetupValues.
        CopyDevModeBlock(v.printer.m_hDevMode, pDoc->m_printer.m_hDevMode);
        CopyGlobalBlock(v.printer.m_hDevNames, pDoc->m_printer.m_hDevNames);
    }
    else
    {
        v.nRows = v.nCols = 1;
        const CPrinterSelection& app = AppPrinter();
        if (!GetPaperDimensions(1, 0, 0, 1, app.hDevMode, app.hDevNames, v.nPageW, v.nPageH,
                                v.nPrintW, v.nPrintH))
            v.nPageW = v.nPageH = v.nPrintW = v.nPrintH = 0;
        GetMaxRowsColsFromPaper(v.nPageW, v.nPageH, v.nPrintW, v.nPrintH, v.nMaxRows, v.nMaxCols);
        v.dTop = v.dBottom = v.dLeft = v.dRight = 128.0;
        v.nOrientation = 1;
        v.nPaper = 1;
    }
    // With Ctrl held, or a printer that cannot be had, the program's papers.
    if (v.printer.m_hDevMode && (wxGetKeyState(WXK_CONTROL) || !PrinterDeviceIsRealized(v.printer)))
    {
        // Removing the DEVMODE alone is enough: FillPaperCombo then falls back to the program's
        // list, and LoadControls has no block to write to. The DEVNAMES stays.
        GlobalFree(v.printer.m_hDevMode);
        v.printer.m_hDevMode = nullptr;
    }
    v.bCropMarks = ZarnSettings().CropMarks;
}

void ApplyPageSetupValues(CZarnDoc& doc, CPageSetupValues& v)
{
    // Only the DEVMODE goes back, as the dialog does not change the DEVNAMES. When v holds no
    // DEVMODE, the document's block is freed and becomes null.
    CopyDevModeBlock(doc.m_printer.m_hDevMode, v.printer.m_hDevMode);
    doc.m_nPosterRows = v.nRows;
    doc.m_nPosterCols = v.nCols;
    doc.m_dPageMarginTop = v.dTop;
    doc.m_dPageMarginBottom = v.dBottom;
    doc.m_dPageMarginLeft = v.dLeft;
    doc.m_dPageMarginRight = v.dRight;
    doc.m_nOrientation = v.nOrientation;
    // With an unchanged paper code the document keeps its stored breadth and length, so a size of
    // its own is not replaced by the one from the table.
    if (doc.m_paper.m_nPaperSize != v.nPaper)
    {
        // A new paper takes its size from the table (or the printer).
        doc.m_paper.m_nPaperSize = v.nPaper;
        GetPaperSize(v.nPaper, doc.m_paper.m_nPaperBreadth, doc.m_paper.m_nPaperLength);
    }
    // The flag lets PaperDimensionsFromCaps warn about a paper that is cut to the largest extent.
    // It is raised for this update alone, after the new values are in the document, so that other
    // recalculations stay silent.
    TruncationWarningFlag() = 1;
    doc.SetPageUpdate();
    TruncationWarningFlag() = 0;
}

void UpdateAllPageSetups()
{
    wxDocManager* pManager = wxDocManager::GetDocumentManager();
    if (!pManager) return;
    // Documents of another class make the cast null and are passed over.
    for (wxDocument* p : pManager->GetDocumentsVector())
        if (auto* pDoc = wxDynamicCast(p, CZarnDoc)) pDoc->SetPageUpdate();
}

void CmdPageSetup(CZarnView* pView, wxWindow* pParent, CAppProfile* pProfile)
{
    DiagLog("DIAG  CMainFrame::CmdPageSetup() ENTRY\n");
    CZarnDoc* pDoc = pView ? pView->GetDocument() : nullptr;
    CPageSetupValues v;
    GetPageSetupValues(pDoc, v);
    // Taken before the dialog opens, because it edits v in place and the old numbers would be lost
    // for the comparison below.
    const int nRows = v.nRows, nCols = v.nCols, nCrop = v.bCropMarks;
    CPageDlg dlg(pParent, v);
    // After Cancel the edited values are simply dropped; neither the document nor the settings
    // have been touched.
    if (dlg.ShowModal() != wxID_OK) return;
    if (pDoc) ApplyPageSetupValues(*pDoc, v);
    const bool bCropChanged = v.bCropMarks != nCrop;
    if (bCropChanged) ZarnSettings().CropMarks = v.bCropMarks;
    // Crop marks are a program setting, so they are stored even without a document. The comparison
    // comes after ApplyPageSetupValues but uses v, not the document.
    if ((bCropChanged || v.nRows != nRows || v.nCols != nCols) && pProfile) CfgSaveAll(*pProfile);
    if (!pDoc) return;
    pDoc->UpdateAllViews(nullptr);
    pDoc->SetModifiedFlag(TRUE);
    // pView cannot be null here, since the document was taken from it. The views are updated
    // first, then the zoom fits the new page.
    pView->OnZoomCommand(ID_ZOOM_WHOLE_PAGE);
}
