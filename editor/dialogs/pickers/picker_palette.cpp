/*
 * Builds the grid of command cells behind a picker button, shows it in a popup and hands the
 * clicked cell's command to the owning button. Build turns the layout into a flat list of cells,
 * column after column; the popup's Layout measures that list into rectangles, and its DrawCell
 * sends them back to the palette's DrawItem. Drawing goes to a cairo surface, which OnPaint copies
 * to the window. Both classes share one global tracking state, which works because Track closes an
 * open popup before it makes another. However a popup ends, EndTracking runs once for it.
 */
#include "editor/dialogs/pickers/picker_palette.h"

#include "editor/dialogs/pickers/picker_button.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>

namespace
{
// What the open popup's tracking shares: the hot cell (screen rectangle and
// popup), whether the mouse button is down, where the divider row being
// drawn starts and the height last measured.
struct CTrackState
{
    CPickerPalette* pTracked = nullptr;
    CRect rcHot;
    CPalettePopup* pHotWnd = nullptr;
    bool bHotShown = false;
    bool bMouseDown = false;
    int nDividerLeft = 0;
    int nLastCellHeight = -1;
};
CTrackState g_track;

constexpr int kDividerHeight = 7;
constexpr int kExtraWidth = 15;
// The popup's raised edge.
constexpr int kEdge = 2;

bool IsExtraEntry(UINT nCmd)
{
    return nCmd >= ID_PALETTE_EXTRA && nCmd <= ID_PALETTE_EXTRA_LAST;
}
bool IsDivider(UINT nCmd)
{
    // The filler, 33106, sits between these ids and must not count as a divider, or it would
    // shrink to the divider's height.
    return (nCmd >= ID_PALETTE_DIVIDER_FIRST && nCmd <= ID_PALETTE_DIVIDER_LAST) ||
           nCmd == ID_PALETTE_DIVIDER_EXTRA;
}
} // namespace

CPickerPalette::~CPickerPalette()
{
    Destroy();
}

CPickerPalette* CPickerPalette::GetTracked()
{
    return g_track.pTracked;
}

BOOL CPickerPalette::Init(CPickerButton* pOwner, UINT nFirstCmd, int nItems, int nCellHeight,
                          int nCellWidth, int nBdrY, int nBdrX, int nAlign, int nFixedCols,
                          int nSepRow, UINT nExtraCmd)
{
    m_pOwner = pOwner;
    m_nFirstCmd = nFirstCmd;
    m_nItems = nItems;
    m_nBdrY = nBdrY;
    m_nBdrX = nBdrX;
    // From here on a cell's size includes its border on both sides: a height of 16 with nBdrY 2 is
    // stored as 20.
    m_nCellHeight = nCellHeight + 2 * nBdrY;
    m_nCellWidth = nCellWidth + 2 * nBdrX;
    m_nAlign = nAlign;
    m_nFixedCols = nFixedCols;
    m_nSepRow = nSepRow;
    m_nExtraCmd = nExtraCmd;
    m_nCols = 0;
    return Build();
}

BOOL CPickerPalette::Build()
{
    Destroy();
    const bool bExtra = HasExtra();
    // Having neither values nor an extra entry is no error: the list stays empty and Track then
    // answers FALSE.
    if (m_nItems <= 0 && !bExtra) return TRUE;
    int nCols = 0, nRows = 0;
    if (m_nFixedCols != 0)
    {
        nCols = m_nFixedCols;
        // Rounded up, so a part-filled last row counts: 10 items in 4 columns give 13 / 4 = 3
        // rows.
        nRows = (m_nItems + nCols - 1) / nCols;
    }
    else
        CalcPaletteGrid(m_nItems, nCols, nRows, m_nCellWidth > 3 * m_nCellHeight);
    // With no values the extra entry still needs a row to sit in.
    if (m_nItems <= 0) nRows = 1;
    if (nCols < 0 || nRows <= 0) return FALSE;
    m_nCols = nCols;
    m_nRows = nRows;
    m_nCells = nCols * nRows;
    const int nAllCols = nCols + (bExtra ? 1 : 0);
    // The list runs down each column while the commands run across the rows, so 3 columns by 2
    // rows list the offsets 0, 3, 1, 4, 2, 5.
    for (int i = 0; i < nAllCols; ++i)
    {
        const bool bExtraCol = bExtra && i == nCols;
        for (int j = 0; j < nRows; ++j)
        {
            // Each column gets its own divider cell just before row m_nSepRow, which keeps the
            // rows below it level. The ids tell DrawItem where the line starts and ends.
            if (m_nSepRow > 0 && j == m_nSepRow)
            {
                UINT nDivider = ID_PALETTE_DIVIDER_MIDDLE;
                if (bExtraCol)
                    nDivider = ID_PALETTE_DIVIDER_EXTRA;
                else if (i == 0)
                    nDivider = ID_PALETTE_DIVIDER_FIRST;
                else if (i == nCols - 1)
                    nDivider = ID_PALETTE_DIVIDER_LAST;
                m_cells.push_back({nDivider, false});
            }
            UINT nCmd;
            if (bExtraCol)
                nCmd = j == nRows - 1 ? m_nExtraCmd : ID_PALETTE_FILLER;
            else
                nCmd = m_nFirstCmd + (UINT)(j * nCols + i);
            // A divider is never first in a column, as it needs a row above 0, so the break can
            // sit on the cell of row 0.
            m_cells.push_back({nCmd, i > 0 && j == 0});
        }
    }
    return TRUE;
}

void CPickerPalette::Destroy()
{
    // The popup goes first, since it looks its cells up by index in m_cells. Closing it also
    // resets m_pPopup through EndTracking.
    if (m_pPopup) m_pPopup->Close();
    m_cells.clear();
    m_nRows = 0;
}

bool CPickerPalette::IsValueCell(UINT nCmd) const
{
    if (nCmd < m_nFirstCmd || nCmd > ID_PALETTE_LAST) return false;
    const int n = (int)(nCmd - m_nFirstCmd);
    // The grid can hold more cells than items: 10 items in 3 rows of 4 leave offsets 10 and 11
    // blank. The owner can blank further cells by answering -1.
    return n < m_nItems && m_pOwner && m_pOwner->CommandToItem(nCmd) != -1;
}

void CPickerPalette::MeasureItem(UINT nCmd, int& nWidth, int& nHeight)
{
    nHeight = m_nCellHeight;
    nWidth = m_nCellWidth;
    // A filler takes the height of the last ordinary cell measured, which keeps the extra column
    // level with the columns before it. This relies on Layout measuring in list order.
    if (nCmd == ID_PALETTE_FILLER && g_track.nLastCellHeight >= 0)
        nHeight = g_track.nLastCellHeight;
    if (m_nSepRow > 0 && IsDivider(nCmd))
        nHeight = kDividerHeight;
    else if (nCmd != ID_PALETTE_FILLER)
        g_track.nLastCellHeight = nHeight;
    if (HasExtra() &&
        (IsExtraEntry(nCmd) || nCmd == ID_PALETTE_FILLER || nCmd == ID_PALETTE_DIVIDER_EXTRA))
        nWidth = kExtraWidth;
}

void CPickerPalette::DrawItem(const DRAWITEMSTRUCT& dis)
{
    CDC* pDC = dis.pDC;
    const UINT nCmd = dis.itemID;
    const bool bExtraCell = IsExtraEntry(nCmd);
    // The last column has no neighbour on its right. With an extra column it is that one;
    // otherwise the command tells: with 4 columns, offset 3 gives (3 + 1) % 4 = 0.
    bool bLast;
    if (HasExtra())
        bLast = bExtraCell || nCmd == ID_PALETTE_FILLER;
    else
        bLast = nCmd >= m_nFirstCmd && m_nCols > 0 && (nCmd - m_nFirstCmd + 1) % m_nCols == 0;
    CRect rc(dis.rcItem);
    // Other cells take in the one-pixel gap that Layout leaves between columns.
    if (!bLast) rc.right += 1;
    CRect rcInside(rc);
    rcInside.DeflateRect(m_nBdrX, m_nBdrY);
    DiagLog("m_nBdrX=%d m_nBdrY=%d\n", m_nBdrX, m_nBdrY);
    DiagLog("rcInside= %d,%d,%d,%d\n", rcInside.left, rcInside.top, rcInside.right,
            rcInside.bottom);
    DiagLog("zzrcInside= %d,%d,%d,%d\n", rcInside.left, rcInside.top, rcInside.right,
            rcInside.bottom);

    if (dis.itemAction & ODA_DRAWENTIRE)
    {
        // The first column is drawn before the last, so the left end is known by the time the last
        // divider cell draws the whole line.
        if (nCmd == ID_PALETTE_DIVIDER_FIRST) g_track.nDividerLeft = rc.left;
        if (nCmd == ID_PALETTE_DIVIDER_LAST)
        {
            const int y = (rc.top + rc.bottom) / 2;
            CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            CPen white(PS_SOLID, 1, RGB(255, 255, 255));
            CPen* pOld = pDC->SelectObject(&shadow);
            pDC->MoveTo(g_track.nDividerLeft, y);
            pDC->LineTo(rc.right, y);
            pDC->SelectObject(&white);
            pDC->MoveTo(g_track.nDividerLeft, y + 1);
            pDC->LineTo(rc.right, y + 1);
            pDC->SelectObject(pOld);
        }
        // Three 2 by 2 dots that end 12 pixels in, so they fit the 15-pixel column.
        if (bExtraCell)
            for (int x : {2, 6, 10})
                pDC->FillSolidRect(rc.left + x, rcInside.bottom - 3, 2, 2, RGB(0, 0, 0));
    }
    const bool bValue = IsValueCell(nCmd);
    // Dividers, fillers and blank cells stop here: they get no frame and send no hover notice.
    if (!bValue && !bExtraCell) return;

    const bool bHighlighted = (dis.itemState & ODS_SELECTED) != 0;
    const int nValue = bValue ? m_pOwner->CommandToItem(nCmd) : -1;
    const bool bCurrent = bValue && (WORD)nValue == m_pOwner->m_nPopupCur;
    if (bValue)
    {
        // The current item has a patterned ground until it is highlighted. The pattern then has to
        // be filled over, because cells are redrawn on top of the earlier picture.
        if (bCurrent && !bHighlighted)
        {
            CRect rcPattern(rc);
            rcPattern.DeflateRect(1, 1);
            const COLORREF crOldText = pDC->SetTextColor(GetSysColor(COLOR_BTNFACE));
            const COLORREF crOldBk = pDC->SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
            FillRectWithPattern(pDC, rcPattern);
            pDC->SetBkColor(crOldBk);
            pDC->SetTextColor(crOldText);
        }
        else if (bCurrent && (dis.itemAction & ODA_SELECT))
            pDC->FillSolidRect(&rc, GetSysColor(COLOR_MENU));
        m_pOwner->DrawCell(pDC, rcInside, nValue, bCurrent && !bHighlighted);
    }

    // True when the highlight has just come or gone. In the popup's first pass it is false, so
    // only the current item gets a frame there.
    const bool bChanged =
        (dis.itemAction & ODA_SELECT) || ((dis.itemAction & ODA_DRAWENTIRE) && bHighlighted);
    if (!bChanged && !bCurrent) return;
    // While the popup's constructor draws, m_pPopup is still null, so no hot cell is recorded
    // then.
    DrawCellFrame(pDC, rc, bCurrent || bHighlighted, bCurrent || g_track.bMouseDown,
                  bCurrent && !bChanged, m_pPopup);
    // Moving between two value cells notifies twice: 0xFFFF for the cell left, then the new
    // command.
    if (m_pOwner->m_bHoverNotify && bChanged)
    {
        m_pOwner->m_nHoverCmd = bHighlighted ? (WORD)nCmd : (WORD)0xFFFF;
        m_pOwner->NotifyHover();
    }
}

void DrawCellFrame(CDC* pDC, const CRect& rc, BOOL bShow, BOOL bSunken, BOOL bKeep,
                   CPalettePopup* pPopup)
{
    const COLORREF crMenu = GetSysColor(COLOR_MENU);
    if (bShow)
    {
        Draw3dFrame(pDC, rc, bSunken ? 2 : 1, crMenu);
        if (!bKeep && pPopup)
        {
            // Kept in screen coordinates; RedrawHotFrame turns them back into the popup's own.
            const wxPoint pt = pPopup->ClientToScreen(wxPoint(rc.left, rc.top));
            g_track.rcHot.SetRect(pt.x, pt.y, pt.x + rc.Width(), pt.y + rc.Height());
            g_track.pHotWnd = pPopup;
            g_track.bHotShown = true;
        }
    }
    else
    {
        Draw3dFrame(pDC, rc, 3, crMenu);
        g_track.bHotShown = false;
        g_track.pHotWnd = nullptr;
    }
}

BOOL CPickerPalette::Track()
{
    if (!m_pOwner || m_cells.empty()) return FALSE;
    // Ends the earlier popup fully, its owner's OnPaletteClosed included, before the shared state
    // is set for the new one.
    if (g_track.pTracked && g_track.pTracked->m_pPopup) g_track.pTracked->m_pPopup->Close();
    g_track.bHotShown = false;
    g_track.pHotWnd = nullptr;
    // The popup opens while the button is held.
    g_track.bMouseDown = true;
    g_track.pTracked = this;
    m_pPopup = new CPalettePopup(this, m_pOwner);
    const wxRect rcOwner = m_pOwner->GetScreenRect();
    wxPoint pt = m_nAlign == 1 ? rcOwner.GetTopRight() + wxPoint(1, 0)
                               : rcOwner.GetBottomLeft() + wxPoint(0, 1);
    // Kept on the screen.
    const wxSize size = m_pPopup->GetSize();
    const int nDisplay = wxDisplay::GetFromWindow(m_pOwner);
    const wxRect rcScreen =
        wxDisplay(nDisplay == wxNOT_FOUND ? 0u : (unsigned)nDisplay).GetGeometry();
    // The near edge is applied last, so a popup larger than the screen still shows its top left
    // corner. On a 1920-wide screen starting at 0, a 200-wide popup wanted at 1800 moves to 1720.
    pt.x = std::max(rcScreen.x, std::min(pt.x, rcScreen.GetRight() + 1 - size.x));
    pt.y = std::max(rcScreen.y, std::min(pt.y, rcScreen.GetBottom() + 1 - size.y));
    m_pPopup->Move(pt);
    m_pPopup->Popup();
    return TRUE;
}

void CPickerPalette::EndTracking()
{
    g_track.bHotShown = false;
    g_track.pHotWnd = nullptr;
    if (g_track.pTracked == this) g_track.pTracked = nullptr;
    // Cleared before the owner is told, so GetPopup already answers null inside OnPaletteClosed.
    m_pPopup = nullptr;
    if (m_pOwner) m_pOwner->OnPaletteClosed();
}

// ---- the popup window ----

CPalettePopup::CPalettePopup(CPickerPalette* pPalette, wxWindow* pParent)
    : wxPopupTransientWindow(pParent, wxBORDER_NONE), m_pPalette(pPalette)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    int nWidth = 0, nHeight = 0;
    Layout(nWidth, nHeight);
    SetClientSize(nWidth, nHeight);
    m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    m_pDC = new CDC;
    if (m_pDC->AttachSurface(m_pSurface))
    {
        const CRect rc(0, 0, nWidth, nHeight);
        const COLORREF crMenu = GetSysColor(COLOR_MENU);
        m_pDC->FillSolidRect(&rc, crMenu);
        // Two one-pixel frames, one inside the other, fill the kEdge margin that Layout leaves
        // free.
        Draw3dFrame(m_pDC, rc, 1, GetSysColor(COLOR_3DLIGHT));
        CRect rcInner(rc);
        rcInner.DeflateRect(1, 1);
        Draw3dFrame(m_pDC, rcInner, 1, crMenu);
        for (int i = 0; i < (int)m_rects.size(); ++i)
            DrawCell(i, ODA_DRAWENTIRE, 0);
    }
    Bind(wxEVT_PAINT, &CPalettePopup::OnPaint, this);
    Bind(wxEVT_MOTION, &CPalettePopup::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CPalettePopup::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CPalettePopup::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CPalettePopup::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CPalettePopup::OnKey, this);
}

CPalettePopup::~CPalettePopup()
{
    // Reached when the window is destroyed without EndPopup, for example along with its parent;
    // the palette must still drop its pointer.
    if (!m_bClosed && m_pPalette)
    {
        m_bClosed = true;
        m_pPalette->EndTracking();
    }
    delete m_pDC;
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
}

void CPalettePopup::Layout(int& nWidth, int& nHeight)
{
    const auto& cells = m_pPalette->GetCells();
    m_rects.assign(cells.size(), CRect());
    int x = kEdge, y = kEdge, nColWidth = 0, nBottom = kEdge;
    size_t nColStart = 0;
    auto endColumn = [&](size_t nEnd)
    {
        for (size_t k = nColStart; k < nEnd; ++k)
            m_rects[k].right = m_rects[k].left + nColWidth;
        // A pixel between columns, which a cell's frame may take.
        x += nColWidth + 1;
    };
    for (size_t k = 0; k < cells.size(); ++k)
    {
        if (cells[k].bColumnBreak)
        {
            endColumn(k);
            nColStart = k;
            nColWidth = 0;
            y = kEdge;
        }
        int w = 0, h = 0;
        m_pPalette->MeasureItem(cells[k].nCmd, w, h);
        m_rects[k] = CRect(x, y, x + w, y + h);
        nColWidth = std::max(nColWidth, w);
        y += h;
        nBottom = std::max(nBottom, y);
    }
    endColumn(cells.size());
    // Drops the gap after the last column. Two columns of 20 pixels span 2 to 22 and 23 to 43, x
    // ends at 44, and the width is 44 - 1 + 2 = 45.
    nWidth = x - 1 + kEdge;
    nHeight = nBottom + kEdge;
}

int CPalettePopup::HitTest(const wxPoint& pt) const
{
    for (size_t k = 0; k < m_rects.size(); ++k)
        if (m_rects[k].PtInRect(CPoint(pt.x, pt.y))) return (int)k;
    return -1;
}

void CPalettePopup::DrawCell(int nCell, UINT nAction, UINT nState)
{
    if (nCell < 0 || nCell >= (int)m_rects.size() || !m_pDC) return;
    DRAWITEMSTRUCT dis;
    dis.itemID = m_pPalette->GetCells()[(size_t)nCell].nCmd;
    dis.itemAction = nAction;
    dis.itemState = nState;
    dis.pDC = m_pDC;
    dis.rcItem = m_rects[(size_t)nCell];
    m_pPalette->DrawItem(dis);
}

void CPalettePopup::MouseMove(const wxPoint& pt)
{
    const int nHit = HitTest(pt);
    // Movement inside one cell neither redraws it nor notifies the owner again.
    if (nHit == m_nHot) return;
    const int nOld = m_nHot;
    m_nHot = nHit;
    // As a menu does: the cell losing the highlight first, then the new one.
    if (nOld >= 0) DrawCell(nOld, ODA_SELECT, 0);
    if (nHit >= 0) DrawCell(nHit, ODA_SELECT, ODS_SELECTED);
    Refresh(false);
}

void CPalettePopup::RedrawHotFrame()
{
    if (!g_track.bHotShown || g_track.pHotWnd != this || !m_pDC) return;
    const wxPoint pt = ScreenToClient(wxPoint(g_track.rcHot.left, g_track.rcHot.top));
    const CRect rc(pt.x, pt.y, pt.x + g_track.rcHot.Width(), pt.y + g_track.rcHot.Height());
    Draw3dFrame(m_pDC, rc, g_track.bMouseDown ? 2 : 1, GetSysColor(COLOR_MENU));
    Refresh(false);
}

void CPalettePopup::MouseButton(const wxPoint& pt, bool bDown)
{
    g_track.bMouseDown = bDown;
    RedrawHotFrame();
    if (bDown) return;
    // The release chooses, not the press, so holding the button down from the picker and letting
    // go over a cell works too. A release outside the cells leaves the popup open.
    const int nHit = HitTest(pt);
    if (nHit >= 0) Choose(nHit);
}

void CPalettePopup::Choose(int nCell)
{
    if (nCell < 0 || nCell >= (int)m_rects.size()) return;
    // Command and owner are read before Close, which clears m_pPalette. The window itself outlives
    // the call, since its deletion is only scheduled.
    const UINT nCmd = m_pPalette->GetCells()[(size_t)nCell].nCmd;
    CPickerButton* pOwner = m_pPalette->m_pOwner;
    Close();
    if (pOwner) pOwner->OnCommand(nCmd, 0);
}

void CPalettePopup::Close()
{
    EndPopup(true);
}

void CPalettePopup::OnDismiss()
{
    EndPopup(false);
}

void CPalettePopup::EndPopup(bool bDismiss)
{
    if (m_bClosed) return;
    // Set before Dismiss, so that a nested call returns at once and EndTracking is not repeated.
    m_bClosed = true;
    if (bDismiss && IsShown()) Dismiss();
    m_pPalette->EndTracking();
    m_pPalette = nullptr;
    // Deleted later: this may run inside the toolkit's own dismissal.
    wxTheApp->ScheduleForDestruction(this);
}

void CPalettePopup::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create its wxPaintDC even with nothing to draw, or the system may
    // keep asking for a repaint.
    wxPaintDC dc(this);
    if (!m_pSurface) return;
    if (m_pDC) m_pDC->Flush();
    PaintSurface(dc, m_pSurface);
}

void CPalettePopup::OnMouse(wxMouseEvent& event)
{
    // Events can still arrive between closing and the deferred deletion, when m_pPalette is
    // already null.
    if (m_bClosed) return;
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
        MouseButton(event.GetPosition(), true);
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        MouseButton(event.GetPosition(), false);
    else if (event.GetEventType() == wxEVT_LEAVE_WINDOW)
        MouseMove(wxPoint(-1, -1));
    else
        MouseMove(event.GetPosition());
}

void CPalettePopup::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close();
    else
        event.Skip();
}
