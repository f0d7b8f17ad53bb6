/*
 * Draws library symbols as a scrolling grid of cells into an off-screen image and copies that
 * image to the window on paint. Changes of layout, scroll position, size or option only mark the
 * image stale; the next GetImage redraws it through Render, which calls the virtual DrawCell for
 * the items in view. A new selection skips that redraw when the image is current, by inverting the
 * old mark away and the new one in. The index of the first item in view, always a whole number of
 * rows, links scrolling, hit testing and drawing.
 */
#include "editor/dialogs/controls/symbol_grid_wnd.h"

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/common/screen_units.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

namespace
{
// The selection mark's width in pixels.
constexpr int kMarkWidth = 2;

// The name of a symbol below its picture: centred on the cell, its
// baseline the picture's bottom plus the font's full height, clipped to
// the cell by the caller.
void DrawSymbolName(CDC* pDC, const CRect& rcCell, const CRect& rcPicture, const CString& name)
{
    CFont font;
    // Without a font the name is left out and the picture stands alone.
    if (!font.CreateFont(10, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, ""))
        return;
    CFont* pOld = pDC->SelectObject(&font);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    // The text starts one descent below the picture: with its bottom at 40, ascent 8 and descent
    // 2, the baseline is 50 and the top of the text 42.
    pDC->TextOut((rcCell.left + rcCell.right) / 2, rcPicture.bottom + tm.tmAscent + tm.tmDescent,
                 name);
    // The font is a local object, so it must leave the DC before it is destroyed. Colour,
    // background mode and alignment stay changed; the callers' RestoreDC puts them back.
    pDC->SelectObject(pOld);
}
} // namespace

// A cell of 80 by 60 at the origin gives left 10, right 70, top 10 and bottom 40, which leaves 20
// pixels for the name.
CRect SymbolCellPictureRect(const CRect& rcCell)
{
    CRect rc(rcCell);
    const int w = rcCell.Width(), h = rcCell.Height();
    rc.left += w / 8;
    rc.right -= w / 8;
    rc.top += h / 6;
    rc.bottom -= 2 * (h / 6);
    return rc;
}

// ---- CSymbolGridWnd ----

CSymbolGridWnd::CSymbolGridWnd() = default;

// The DC draws into the image, so it goes first.
CSymbolGridWnd::~CSymbolGridWnd()
{
    delete m_pDC;
    if (m_pImage) cairo_surface_destroy(m_pImage);
}

BOOL CSymbolGridWnd::Create(const CRect& rc, wxWindow* pParent, int nId)
{
    if (!pParent) return FALSE;
    // OnPaint covers the client area from the image, so wx need not erase the background first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, nId, wxPoint(rc.left, rc.top), wxSize(rc.Width(), rc.Height()),
                          wxBORDER_SIMPLE | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS))
        return FALSE;
    SetBackgroundColour(wxColour(GetRValue(GetSysColor(COLOR_WINDOW)),
                                 GetGValue(GetSysColor(COLOR_WINDOW)),
                                 GetBValue(GetSysColor(COLOR_WINDOW))));
    Bind(wxEVT_PAINT, &CSymbolGridWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CSymbolGridWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN,
         [this](wxMouseEvent& e)
         {
             MouseDown(CPoint(e.GetX(), e.GetY()));
             // Skipping lets wx go on with its own handling of the click, such as giving the
             // window the focus.
             e.Skip();
         });
    Bind(wxEVT_LEFT_DCLICK,
         [this](wxMouseEvent& e) { MouseDoubleClick(CPoint(e.GetX(), e.GetY())); });
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CSymbolGridWnd::OnScroll, this);
    // Content may have been set before the window existed. Laying out again with the stored values
    // brings them to the scroll bar, which SetLayout leaves alone while there is no handle.
    SetLayout(m_nCols, m_nRows, m_nCount);
    return TRUE;
}

// At least one column and one row are kept, since both serve as divisors here and in GetCellRect.
void CSymbolGridWnd::SetLayout(int nCols, int nRows, int nCount)
{
    m_nCols = std::max(1, nCols);
    m_nRows = std::max(1, nRows);
    m_nCount = std::max(0, nCount);
    m_nScrollMin = 0;
    // Ten items in 3 columns with 2 rows in view: the last item is in row 3, so the top row can be
    // at most 3 - 2 + 1 = 2. With item 9 selected, the position is min(3, 2) = 2 and the first
    // item in view is 6.
    m_nScrollMax = m_nCount > 0 ? std::max(0, (m_nCount - 1) / m_nCols - m_nRows + 1) : 0;
    const int nPos = m_nSel >= 0 ? std::min(m_nSel / m_nCols, m_nScrollMax) : 0;
    m_nTop = nPos * m_nCols;
    if (GetHandle())
    {
        UpdateScrollBar();
        Invalidate();
    }
}

void CSymbolGridWnd::UpdateScrollBar()
{
    // Positions 0..max: the thumb is one page of rows long.
    SetScrollbar(wxVERTICAL, m_nTop / m_nCols, m_nRows, m_nScrollMax + m_nRows, true);
}

// Drawing is put off until the image is asked for, so several changes in a row cost one Render.
void CSymbolGridWnd::Invalidate()
{
    m_bStale = true;
    if (GetHandle()) Refresh(false);
}

// The parent is told after the index has changed, also when code rather than the mouse makes the
// change. The grid does not scroll to the new cell; an index without a visible cell just gets no
// mark.
void CSymbolGridWnd::SetSel(int nIndex)
{
    if (nIndex == m_nSel) return;
    const bool bDrawn = !m_bStale && m_pDC;
    // The old mark must be inverted away while m_nSel still names its cell. With a stale image
    // both steps are skipped, because Render draws the mark afresh.
    if (bDrawn) DrawSelMark();
    m_nSel = nIndex;
    if (bDrawn)
    {
        DrawSelMark();
        Refresh(false);
    }
    SendControlNotify(this, SGN_SELCHANGE);
}

BOOL CSymbolGridWnd::GetCellRect(int nIndex, CRect& rc) const
{
    if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
    const int nPos = nIndex - m_nTop;
    if (nPos < 0 || nPos >= m_nCols * m_nRows) return FALSE;
    const wxSize client = GetClientSize();
    // A client width of 200 in 3 columns gives cells 66 wide; the last column runs from 132 to 200
    // and takes the 2 spare pixels.
    const int cx = client.x / m_nCols, cy = client.y / m_nRows;
    const int nCol = nPos % m_nCols, nRow = nPos / m_nCols;
    rc.left = nCol * cx;
    rc.top = nRow * cy;
    rc.right = nCol == m_nCols - 1 ? client.x : rc.left + cx;
    rc.bottom = nRow == m_nRows - 1 ? client.y : rc.top + cy;
    return TRUE;
}

int CSymbolGridWnd::HitTest(CPoint pt) const
{
    const int nLast = std::min(m_nCount, m_nTop + m_nCols * m_nRows);
    for (int i = m_nTop; i < nLast; ++i)
    {
        CRect rc;
        if (GetCellRect(i, rc) && rc.PtInRect(pt)) return i;
    }
    return -1;
}

// A click on an empty cell after the last item, or outside the cells, keeps the selection.
void CSymbolGridWnd::MouseDown(CPoint pt)
{
    const int nHit = HitTest(pt);
    if (nHit >= 0) SetSel(nHit);
}

// Sends only the notification: the first press of the double click has already selected the cell
// through MouseDown.
void CSymbolGridWnd::MouseDoubleClick(CPoint pt)
{
    if (HitTest(pt) >= 0) SendControlNotify(this, SGN_DBLCLK);
}

void CSymbolGridWnd::OnVScroll(int nCode, int nPos)
{
    const int nOld = m_nTop / m_nCols;
    int nNew = nOld;
    switch (nCode)
    {
    case SGSB_LINEUP:
        nNew = nOld - 1;
        break;
    case SGSB_LINEDOWN:
        nNew = nOld + 1;
        break;
    case SGSB_PAGEUP:
        nNew = nOld - m_nRows;
        break;
    case SGSB_PAGEDOWN:
        nNew = nOld + m_nRows;
        break;
    case SGSB_THUMBPOSITION:
    case SGSB_THUMBTRACK:
        nNew = nPos;
        break;
    case SGSB_TOP:
        nNew = m_nScrollMin;
        break;
    case SGSB_BOTTOM:
        nNew = m_nScrollMax;
        break;
    default:
        return;
    }
    // Page steps may overshoot: with 2 rows in view and a maximum of 2, a page down from 1 gives 3
    // and is cut to 2. A position that stays the same causes no redraw.
    nNew = std::clamp(nNew, m_nScrollMin, m_nScrollMax);
    if (nNew != nOld) SetScrollPos(nNew);
}

void CSymbolGridWnd::SetScrollPos(int nPos)
{
    // The top item is always set from a whole row, which GetCellRect needs to find the column from
    // the distance to it.
    m_nTop = nPos * m_nCols;
    if (GetHandle()) UpdateScrollBar();
    Invalidate();
}

void CSymbolGridWnd::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    int nCode = -1;
    if (type == wxEVT_SCROLLWIN_TOP)
        nCode = SGSB_TOP;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        nCode = SGSB_BOTTOM;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        nCode = SGSB_LINEUP;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        nCode = SGSB_LINEDOWN;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        nCode = SGSB_PAGEUP;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        nCode = SGSB_PAGEDOWN;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        nCode = SGSB_THUMBTRACK;
    else if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
        nCode = SGSB_THUMBPOSITION;
    // The position counts only for the two thumb codes. An unmatched event leaves the code at -1,
    // which OnVScroll ignores.
    OnVScroll(nCode, event.GetPosition());
}

void CSymbolGridWnd::DrawCell(CDC* pDC, int nIndex)
{
    CRect rc;
    if (!GetCellRect(nIndex, rc)) return;
    CString text;
    text.Format("%d", nIndex);
    CGdiObject* pOld = pDC->SelectStockObject(SYSTEM_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOld) pDC->SelectObject(pOld);
}

// Inverting is its own undo, so a second call with the same selection and layout removes the mark.
// With no selection (-1) GetCellRect fails and nothing is drawn.
void CSymbolGridWnd::DrawSelMark()
{
    CRect rc;
    if (!m_pDC || !GetCellRect(m_nSel, rc)) return;
    // Four strips that do not overlap, so that every pixel is inverted once.
    const int w = kMarkWidth;
    // The top and bottom strips take the full width and the side strips only the height between
    // them. In a cell 50 high the sides run from 2 to 48; inverting a corner twice would make a
    // hole in the mark.
    const CRect strips[4] = {
        CRect(rc.left, rc.top, rc.right, rc.top + w),
        CRect(rc.left, rc.bottom - w, rc.right, rc.bottom),
        CRect(rc.left, rc.top + w, rc.left + w, rc.bottom - w),
        CRect(rc.right - w, rc.top + w, rc.right, rc.bottom - w),
    };
    for (const CRect& strip : strips)
        if (strip.Width() > 0 && strip.Height() > 0) m_pDC->InvertRect(&strip);
}

void CSymbolGridWnd::Render()
{
    const wxSize client = GetClientSize();
    // An empty client area still gets an image of one pixel.
    const int w = std::max(1, client.x), h = std::max(1, client.y);
    SizeOwnImage(w, h, m_pImage, m_pDC);
    m_bStale = false;
    if (!m_pDC) return;
    const CRect rcAll(0, 0, w, h);
    // The image may still hold the previous picture and its mark, so it is cleared before the
    // cells are drawn.
    m_pDC->FillSolidRect(&rcAll, GetSysColor(COLOR_WINDOW));
    const int nLast = std::min(m_nCount, m_nTop + m_nCols * m_nRows);
    for (int i = m_nTop; i < nLast; ++i)
    {
        // Whatever a DrawCell override leaves set, such as a clip or text colour, must not reach
        // the next cell or the mark.
        const int nSaved = m_pDC->SaveDC();
        DrawCell(m_pDC, i);
        m_pDC->RestoreDC(nSaved);
    }
    // The mark comes last, over the finished cells, so that SetSel can later invert exactly these
    // pixels back.
    DrawSelMark();
}

// The window keeps ownership of the image and destroys it in its destructor. Both flushes bring
// pending drawing into the pixels before the caller reads them.
_cairo_surface* CSymbolGridWnd::GetImage()
{
    if (m_bStale || !m_pImage) Render();
    if (m_pDC) m_pDC->Flush();
    if (m_pImage) cairo_surface_flush(m_pImage);
    return m_pImage;
}

void CSymbolGridWnd::OnPaint(wxPaintEvent&)
{
    // The paint DC is made even when there is no image to show: a paint event handled without one
    // would leave the area invalid and be sent again.
    wxPaintDC dc(this);
    cairo_surface_t* pImage = GetImage();
    if (!pImage) return;
    PaintSurface(dc, pImage);
}

void CSymbolGridWnd::OnSize(wxSizeEvent& event)
{
    // The cells are fractions of the client size, so they all change; the scroll range counts rows
    // and stays.
    Invalidate();
    event.Skip();
}

// ---- the two symbol grids ----

void CEndSymbolGridWnd::SetContent(int nCols, int nRows, CEndSymbolCategory* pItems, int nCount,
                                   int nSel, int nOption)
{
    m_pItems = pItems;
    m_nOption = nOption;
    // Set directly rather than by SetSel, so the parent gets no notification, and before
    // SetLayout, which scrolls to the selected row.
    m_nSel = nSel;
    SetLayout(nCols, nRows, nCount);
}

void CEndSymbolGridWnd::DrawCell(CDC* pDC, int nIndex)
{
    CRect rcCell;
    CEndSymbolItem* pItem = m_pItems ? m_pItems->GetAt(nIndex) : nullptr;
    if (!pItem || !GetCellRect(nIndex, rcCell)) return;
    const CRect rcPicture = SymbolCellPictureRect(rcCell);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rcCell);
    DrawEndSymbolInRect(nullptr, pDC, rcPicture, m_nOption != 0, &pItem->m_symbol, FALSE, TRUE);
    DrawSymbolName(pDC, rcCell, rcPicture, pItem->m_symbol.m_strName);
    pDC->RestoreDC(nSaved);
}

void CFigSymbolGridWnd::SetContent(int nCols, int nRows, CFigSymbolCategory* pItems, int nCount,
                                   int nSel, int nOption)
{
    m_pItems = pItems;
    m_nOption = nOption;
    m_nSel = nSel;
    SetLayout(nCols, nRows, nCount);
}

void CFigSymbolGridWnd::SetOption(int nOption)
{
    // The option changes neither cells nor selection, so no new layout is needed and the scroll
    // position stays.
    m_nOption = nOption;
    Invalidate();
}

void CFigSymbolGridWnd::DrawCell(CDC* pDC, int nIndex)
{
    CRect rcCell;
    CFigSymbolItem* pItem = m_pItems ? m_pItems->GetAt(nIndex) : nullptr;
    if (!pItem || !GetCellRect(nIndex, rcCell)) return;
    const CFigureSymbol& symbol = pItem->m_symbol;
    const CRect rcPicture = SymbolCellPictureRect(rcCell);
    CRect rcBody(rcPicture);
    // The proportions are applied first, so that the scale below works on the fitted body.
    if (symbol.m_bFixedAspect) ShrinkRectToAspect(rcBody, symbol.m_nWidth, symbol.m_nHeight);
    if (symbol.m_nDisplayScale != 100)
    {
        // Adding 50 rounds to the nearest pixel: a body of 60 by 30 at 75 percent becomes 45 by
        // 23.
        const int w = (rcBody.Width() * symbol.m_nDisplayScale + 50) / 100;
        const int h = (rcBody.Height() * symbol.m_nDisplayScale + 50) / 100;
        const CPoint centre((rcBody.left + rcBody.right) / 2, (rcBody.top + rcBody.bottom) / 2);
        // Right and bottom are counted from the left and top edges, which keeps odd sizes: a width
        // of 45 round 30 runs from 8 to 53, while half widths on both sides would give 44.
        rcBody.SetRect(centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w,
                       centre.y - h / 2 + h);
    }
    const int nSaved = pDC->SaveDC();
    // A scale above 100 can push the body past the picture, and a long name past the cell; neither
    // may draw over the neighbours.
    pDC->IntersectClipRect(&rcCell);
    CFigDrawParams params;
    params.m_pSymbol = &symbol;
    params.m_fill.SetSolidColor(symbol.m_bSilhouette ? RGB(0, 0, 0) : RGB(255, 255, 255), TRUE);
    params.m_bShowTextBoxes = m_nOption;
    params.m_nIconMinMargin = PixelsToUnits(2);
    params.m_nIconMinSize = PixelsToUnits(5);
    params.m_nMode = FIGDRAW_ALL;
    DrawFigureBody(nullptr, pDC, rcBody, &params);
    // Placed by the picture rectangle, not the body, so the names in a row line up whatever the
    // symbols' proportions and scales.
    DrawSymbolName(pDC, rcCell, rcPicture, symbol.m_strName);
    pDC->RestoreDC(nSaved);
}
