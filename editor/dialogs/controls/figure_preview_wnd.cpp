/*
 * Renders a sample of a figure style into an off-screen cairo image and lets the user pick text
 * boxes or drag points on it. Most setters mark the image stale through Invalidate; the next paint
 * reaches Render by way of GetImage and EnsureImage, and Render calls DrawSample. Sample, hit
 * tests and drags share the rectangle of GetSampleRect. The selection cross and the drag mark are
 * inverted straight on the finished image, so drawing one again removes it, and flags record which
 * are there. Changes by the user go to the parent as notifications.
 */
#include "editor/dialogs/controls/figure_preview_wnd.h"

#include "editor/dialogs/common/dialog_strings.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/diagram/conpt_draw.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/diagram/figure_draw.h"
#include "editor/render/pictures/hot_zone_trace.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/output/style_samples.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/documents/file_dialogs.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_layout.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace
{
constexpr UINT IDS_SAMPLE_TEXT = 501;
constexpr UINT IDS_NO_PREVIEW = 619;
constexpr UINT IDS_CONPT_ADD = 722;
constexpr UINT IDS_CONPT_DELETE = 723;
constexpr UINT IDB_CHECKED_PATTERN = 128;
constexpr int kMaxTextLength = 4095;

CString PreviewString(UINT nId)
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        RegisterDialogStrings();
        const std::pair<UINT, const char*> texts[] = {
            {IDS_SAMPLE_TEXT, "<TEXT>\\sect <TEXT>\\sect <TEXT>\\sect <TEXT>\\sect <TEXT>\\sect "
                              "<TEXT>\\sect <TEXT>\\sect <TEXT>\\sect <TEXT>"},
            {IDS_NO_PREVIEW, "No Preview"},
            {IDS_CONPT_ADD, "Add"},
            {IDS_CONPT_DELETE, "Delete"},
        };
        // Only texts that cannot be loaded are registered, so a text already in the string table
        // wins over the one given here.
        for (const auto& [id, text] : texts)
            if (!LoadStringText(id)) RegisterString(id, text);
    }
    return DialogString(nId);
}

// The first box of a text whose boxes are separated by "\sect ".
CString FirstBox(const CString& text)
{
    const int n = text.Find("\\sect ");
    return n < 0 ? text : text.Left(n);
}

// The rectangle shrunk to the proportions, centred.
CRect FitToProportions(const CRect& rc, int nWidth, int nHeight)
{
    const int rw = rc.Width(), rh = rc.Height();
    if (rw <= 0 || rh <= 0) return rc;
    CRect out(rc);
    // Compares the proportions by cross multiplication, in 64 bits so that large sizes do not
    // overflow. Proportions 100 by 100 in a rectangle 200 by 100 give 10000 against 20000, so the
    // height stays and the width becomes 100, with 50 free on each side.
    if ((long long)nWidth * rh > (long long)nHeight * rw)
    {
        const int h = MulDiv(rw, nHeight, nWidth);
        out.top = rc.top + (rh - h) / 2;
        out.bottom = out.top + h;
    }
    else
    {
        const int w = MulDiv(rh, nWidth, nHeight);
        out.left = rc.left + (rw - w) / 2;
        out.right = out.left + w;
    }
    return out;
}

// The cursor over a point that can be dragged.
constexpr UINT IDC_POINT_CURSOR = 2117;
void SetPointCursor(wxWindow* pWnd, bool bOverPoint)
{
    // If the cursor resource gives nothing, the stock hand serves over a point. Away from a point
    // the pointer is null and the arrow is set.
    const wxCursor* pCursor =
        bOverPoint ? WxCursorFromHandle(GetZarnCursor(IDC_POINT_CURSOR)) : nullptr;
    if (pCursor)
        pWnd->SetCursor(*pCursor);
    else
        pWnd->SetCursor(wxCursor(bOverPoint ? wxCURSOR_HAND : wxCURSOR_ARROW));
}
} // namespace

CFigurePreviewWnd::CFigurePreviewWnd(CZarnDoc* pDoc)
    : m_pDoc(pDoc), m_strSampleText(PreviewString(IDS_SAMPLE_TEXT))
{
}

CFigurePreviewWnd::~CFigurePreviewWnd()
{
    // The DC draws on the image, so it goes before the surface.
    delete m_pDC;
    if (m_pImage) cairo_surface_destroy(m_pImage);
}

BOOL CFigurePreviewWnd::Create(const CRect& rc, wxWindow* pParent, int nId)
{
    if (!pParent) return FALSE;
    // Tells wx that OnPaint covers the whole window, so the background is not erased first and
    // repaints do not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, nId, wxPoint(rc.left, rc.top), wxSize(rc.Width(), rc.Height()),
                          wxBORDER_SIMPLE))
        return FALSE;
    Bind(wxEVT_PAINT, &CFigurePreviewWnd::OnPaint, this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& e)
         {
             Invalidate();
             e.Skip();
         });
    Bind(wxEVT_LEFT_DOWN,
         [this](wxMouseEvent& e)
         {
             OnLButtonDown(CPoint(e.GetX(), e.GetY()));
             e.Skip();
         });
    // wx reports the second press of a quick pair as a double click instead of a button press, so
    // it is passed on here and can also start a drag.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDown(CPoint(e.GetX(), e.GetY())); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnMouseMove(CPoint(e.GetX(), e.GetY())); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLButtonUp(CPoint(e.GetX(), e.GetY())); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(CPoint(e.GetX(), e.GetY())); });
    // wx requires a window that captures the mouse to handle this event. The drag ends without
    // moving the point.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    Show();
    return TRUE;
}

// ---- settings ----

void CFigurePreviewWnd::SetAspect(int nWidth, int nHeight)
{
    // A label has no fixed proportions: zeros make GetSampleRect keep its full area and make
    // ClientToModel and ModelToClient fail.
    if (m_bLabel) nWidth = nHeight = 0;
    if (nWidth == m_nWidth && nHeight == m_nHeight) return;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    Invalidate();
}

void CFigurePreviewWnd::SetFigAttribs(const CFigAttribs& attribs)
{
    // The traced outline belongs to one picture handle. Another handle, or none, drops it so that
    // DrawSample can trace afresh.
    if (!attribs.HasPicture() || attribs.m_hPicture != m_attr.m_hPicture)
    {
        m_outline.clear();
        m_bOutlineTraced = false;
        m_nOutlineStep = 0;
    }
    // Has to be compared before Assign overwrites the old attributes.
    const bool bChanged = !attribs.IsEqual(m_attr);
    m_attr.Assign(attribs);
    if (bChanged) Invalidate();
}

void CFigurePreviewWnd::SetTexts(const CString& text, const CString& inits)
{
    // Cut before the comparison, so that setting the same overlong text again causes no redraw.
    const CString cut = text.GetLength() > kMaxTextLength ? text.Left(kMaxTextLength) : text;
    if (cut == m_strText && inits == m_strTextInits) return;
    m_strText = cut;
    m_strTextInits = inits;
    Invalidate();
}

CString CFigurePreviewWnd::GetShownText() const
{
    if (!m_strText.IsEmpty()) return m_strText;
    return m_bLabel ? FirstBox(m_strSampleText) : m_strSampleText;
}

void CFigurePreviewWnd::SetTextMode(int nMode)
{
    if (nMode == m_nTextMode) return;
    m_nTextMode = nMode;
    Invalidate();
}

void CFigurePreviewWnd::SetSnap(int nSnapX, int nSnapY, int bCentresSides)
{
    if (nSnapX == m_nSnapX && nSnapY == m_nSnapY && bCentresSides == m_bSnapCentresSides) return;
    m_nSnapX = nSnapX;
    m_nSnapY = nSnapY;
    m_bSnapCentresSides = bCentresSides;
    Invalidate();
}

void CFigurePreviewWnd::SelectPoint(int nId)
{
    // Sends no FPN_SELPOINT, unlike a selection by mouse in SelectPointAt.
    if (nId == m_nSelPoint) return;
    m_nSelPoint = nId;
    Invalidate();
}

void CFigurePreviewWnd::SelectTextBox(int nIndex)
{
    if (nIndex == m_nSelBox) return;
    m_nSelBox = nIndex;
    Invalidate();
}

// ---- geometry ----

const CFigureSymbol* CFigurePreviewWnd::GetSymbol() const
{
    // The result can be null, for instance without a document, and callers have to test it.
    CFigSymbolsLibrary* pSymbols = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    return pSymbols ? pSymbols->GetSymbol(m_attr.m_nSymbol) : nullptr;
}

CRect CFigurePreviewWnd::GetSampleRect() const
{
    const wxSize client = GetClientSize();
    CRect rc(0, 0, client.x, client.y);
    if (!m_pDoc)
        rc.DeflateRect(1, 1);
    else if (m_bTextBoxMode || m_bPointMode)
        rc.DeflateRect(10, 5);
    else
        rc.DeflateRect(15, 7);
    // The margin comes first, then the proportions, then the symbol's scale about the centre. The
    // scale therefore keeps the proportions, and above 100 it can reach into the margin.
    if (m_nWidth > 0 && m_nHeight > 0) rc = FitToProportions(rc, m_nWidth, m_nHeight);
    if (m_bSymbolScale)
    {
        const CFigureSymbol* pSymbol = GetSymbol();
        const int nScale = pSymbol ? pSymbol->m_nDisplayScale : 100;
        if (nScale != 100 && nScale > 0)
        {
            const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
            // Half the scaled width: 200 wide at scale 50 gives 50, so around a centre of 150 the
            // rectangle runs from 100 to 200.
            const double hw = rc.Width() * nScale / 100.0 / 2.0;
            const double hh = rc.Height() * nScale / 100.0 / 2.0;
            rc.SetRect((int)std::lround(cx - hw), (int)std::lround(cy - hh),
                       (int)std::lround(cx + hw), (int)std::lround(cy + hh));
        }
    }
    return rc;
}

int CFigurePreviewWnd::DoubleClickWidth() const
{
    // The metric can be unknown and then is not positive; 4 is used instead. The width serves as
    // hit radius, as drag threshold and, enlarged, as snap range.
    const int w = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
    return w > 0 ? w : 4;
}

BOOL CFigurePreviewWnd::ClientToModel(CPoint pt, CPoint& out) const
{
    if (m_nWidth <= 0 || m_nHeight <= 0) return FALSE;
    const CRect r = GetSampleRect();
    if (r.Width() <= 0 || r.Height() <= 0) return FALSE;
    // Adding about half the divisor rounds to the nearest unit. With a figure 1000 wide in a
    // rectangle 200 wide at left 10, x 60 gives (50 * 1000 + 99) / 200 = 250. This rounding suits
    // points not left of or above the rectangle, and OnMouseMove clamps to it first.
    out.x = ((pt.x - r.left) * m_nWidth + (r.Width() - 1) / 2) / r.Width();
    out.y = ((pt.y - r.top) * m_nHeight + (r.Height() - 1) / 2) / r.Height();
    return TRUE;
}

BOOL CFigurePreviewWnd::ModelToClient(CPoint pt, CPoint& out) const
{
    if (m_nWidth <= 0 || m_nHeight <= 0) return FALSE;
    // A point outside the figure has no place in the sample; the edges themselves count as inside.
    // OnMouseMove drops a move whose snapped point fails here.
    if (pt.x < 0 || pt.x > m_nWidth || pt.y < 0 || pt.y > m_nHeight) return FALSE;
    const CRect r = GetSampleRect();
    // The way back from ClientToModel: with the same sizes, 250 gives 10 + (250 * 200 + 499) /
    // 1000 = 60.
    out.x = r.left + (pt.x * r.Width() + (m_nWidth - 1) / 2) / m_nWidth;
    out.y = r.top + (pt.y * r.Height() + (m_nHeight - 1) / 2) / m_nHeight;
    return TRUE;
}

CPoint CFigurePreviewWnd::SnapModelPoint(CPoint pt) const
{
    const int cx = m_nWidth / 2, cy = m_nHeight / 2;
    if (m_nSnapX && m_nSnapY)
    {
        // The grid runs from the figure's centre.
        POINT p = {pt.x - cx, pt.y - cy};
        // The figure's edges as seen from the centre, which is the origin while snapping. A width
        // of 1001 has its centre at 500 and limits -500 and 501, so the odd unit falls on the
        // right.
        const RECT limits = {-cx, -cy, m_nWidth - cx, m_nHeight - cy};
        SnapPoint(p, m_nSnapX, m_nSnapY, &limits, 0, nullptr, nullptr, 0, nullptr, 0);
        pt = CPoint(p.x + cx, p.y + cy);
    }
    else if (m_bSnapCentresSides)
    {
        const int nRectWidth = std::max(1, (int)GetSampleRect().Width());
        // One and a half double-click widths, turned from pixels into figure units: 4 gives 6
        // pixels, and for a figure 1000 wide shown 200 wide that is 30 units. The minimum of 1
        // keeps an empty rectangle from dividing by zero.
        const int t = DoubleClickWidth() * 3 / 2 * m_nWidth / nRectWidth;
        // The sides are tried before the centre, so on a small figure where the ranges overlap a
        // side wins.
        if (std::abs(pt.x) <= t)
            pt.x = 0;
        else if (std::abs(pt.x - m_nWidth) <= t)
            pt.x = m_nWidth;
        else if (std::abs(pt.x - cx) <= t)
            pt.x = cx;
        if (std::abs(pt.y) <= t)
            pt.y = 0;
        else if (std::abs(pt.y - m_nHeight) <= t)
            pt.y = m_nHeight;
        else if (std::abs(pt.y - cy) <= t)
            pt.y = cy;
    }
    // The locks come after the snapping, so a locked axis ends on the centre whatever the grid or
    // the sides gave.
    if (m_bLockX) pt.x = cx;
    if (m_bLockY) pt.y = cy;
    return pt;
}

int CFigurePreviewWnd::HitTestPoint(CPoint pt) const
{
    if (!m_bPointMode || !m_pConPts) return -1;
    const CRect rc = GetSampleRect();
    const int nWidth = DoubleClickWidth();
    for (int i = 0; i < m_pConPts->GetCount(); ++i)
    {
        const int nId = m_pConPts->GetIdAt(i);
        POINT pos;
        // Both positions are client pixels, as the sample rectangle is passed in. The first point
        // in list order within reach wins, even if a later one is nearer.
        if (m_pConPts->GetPointPos(nId, rc, pos) && CalcDistanceRounded(pos, pt) < nWidth)
            return nId;
    }
    return -1;
}

BOOL CFigurePreviewWnd::SelectPointAt(CPoint pt)
{
    const int nId = HitTestPoint(pt);
    if (nId == -1) return FALSE;
    if (nId != m_nSelPoint)
    {
        // On an up-to-date image only the cross moves. A stale image is rendered anew with the new
        // selection, so inverting on it would be wasted.
        const bool bDrawn = !m_bStale && m_pDC;
        // Must come before m_nSelPoint changes, because InvertSelMark works on the current
        // selection: this call removes the old cross, the next one draws the new.
        if (bDrawn) InvertSelMark();
        m_nSelPoint = nId;
        if (bDrawn)
        {
            InvertSelMark();
            Refresh(false);
        }
        SendNotify(FPN_SELPOINT);
    }
    // Also TRUE when the point was selected already, so that a press on it can start a drag; no
    // notification goes out then.
    return TRUE;
}

// ---- drawing ----

void CFigurePreviewWnd::DrawSample(const DRAWITEMSTRUCT& request)
{
    CDC* pDC = request.pDC;
    if (!pDC) return;
    const CRect& rcItem = request.rcItem;
    if (m_bDisabled)
    {
        pDC->FillSolidRect(&rcItem, GetSysColor(COLOR_BTNFACE));
        return;
    }
    bool bFilled = false;
    if (m_bChecked)
    {
        if (HBITMAP hPattern = LoadBitmapResource(IDB_CHECKED_PATTERN))
        {
            CBitmap bitmap;
            bitmap.Attach(hPattern);
            CBrush brush;
            if (brush.CreatePatternBrush(&bitmap))
            {
                pDC->FillRect(&rcItem, &brush);
                bFilled = true;
            }
        }
    }
    // Reached with bFilled false also when the pattern bitmap or its brush could not be made, so
    // the page colour covers the background then.
    if (!bFilled) pDC->FillSolidRect(&rcItem, ZarnSettings().PageColor);
    // With m_bAll set the background is all that is drawn: no guides, figure or point marks.
    if (m_bAll) return;

    const CRect rc = GetSampleRect();
    if (m_bPointMode && m_bSnapCentresSides)
    {
        // Short guides at the middle of each side, so that the centre lines
        // show at the sides.
        const int nLen = std::min(rc.Width() / 2, rc.Height() / 2) / 2;
        const int mx = (rc.left + rc.right) / 2, my = (rc.top + rc.bottom) / 2;
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        CPen* pOld = pDC->SelectObject(&pen);
        // nLen is a quarter of the shorter side: 200 by 100 gives min(100, 50) / 2 = 25, so guides
        // from opposite sides never meet.
        pDC->MoveTo(mx, rc.top);
        pDC->LineTo(mx, rc.top + nLen);
        pDC->MoveTo(mx, rc.bottom);
        pDC->LineTo(mx, rc.bottom - nLen);
        pDC->MoveTo(rc.left, my);
        pDC->LineTo(rc.left + nLen, my);
        pDC->MoveTo(rc.right, my);
        pDC->LineTo(rc.right - nLen, my);
        // The pen is local and must be out of the DC before it is destroyed.
        pDC->SelectObject(pOld);
    }

    if (!m_pDoc && !m_attr.HasPicture())
    {
        CFont font;
        // If no font can be made, pOldFont stays null, the text uses the DC's current font and
        // nothing is put back later.
        CFont* pOldFont = CreateWindowFont(this, pDC, font) ? pDC->SelectObject(&font) : nullptr;
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF crOld = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        CRect rcText(rcItem);
        pDC->DrawText(PreviewString(IDS_NO_PREVIEW), &rcText,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        if (pOldFont) pDC->SelectObject(pOldFont);
        return;
    }
    // A figure needs a symbol or a picture, and a request to draw everything, which Render makes.
    // Returning here leaves out the point marks too.
    if ((m_attr.m_nSymbol < 0 && !m_attr.HasPicture()) || !(request.itemAction & ODA_DRAWENTIRE))
        return;
    if (rc.Width() <= 0 || rc.Height() <= 0) return;

    const CString text = GetShownText();
    const bool bText = m_nTextMode != 0;
    int nSizeX = m_nWidth, nSizeY = m_nHeight;
    if (m_bLabel && bText && !text.IsEmpty())
    {
        // A label grows to hold its text.
        CTextFormat fmt;
        fmt.m_lf = m_attr.m_font.m_lf;
        // The attributes give font, colour and alignment first, with a default font when the
        // height is 0. m_strTextInits is applied last and so can override them.
        if (fmt.m_lf.lfHeight == 0) InitDefaultLogFont(&fmt.m_lf);
        fmt.m_crColor = m_attr.m_crTextColor;
        fmt.m_wAlign = (WORD)(m_attr.m_wTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
        if (!m_strTextInits.IsEmpty()) fmt.InitFromText(m_strTextInits);
        CTextLineTable table;
        if (table.Build(text, 0, &fmt, nullptr, TRUE, FALSE,
                        m_pDoc ? &m_pDoc->m_lineSpacing : nullptr, 0))
        {
            const CSize extent = table.GetExtent(FALSE);
            // The extent is in units and the rectangle in pixels, hence the conversion. Text too
            // large in one direction is enough to replace both sizes by those of the text.
            if (extent.cx > PixelsToUnits(rc.Width()) || extent.cy > PixelsToUnits(rc.Height()))
            {
                nSizeX = extent.cx;
                nSizeY = extent.cy;
            }
        }
    }

    CRect rcDraw(rc);
    const int nType = m_attr.m_nPictureType;
    if (!m_bTextBoxMode && !m_bPointMode && m_bNaturalSize &&
        (nType == PICTURE_DIB || nType == PICTURE_ARGB))
    {
        // A small bitmap keeps its own size, centred. The size comes in
        // pixels for an ARGB picture and in units for a DIB.
        int nPicWidth = 0, nPicHeight = 0;
        if (GetGraphicSize(nType, (HGLOBAL)(uintptr_t)m_attr.m_hPicture, nPicWidth, nPicHeight) &&
            nType == PICTURE_DIB)
        {
            nPicWidth = UnitsToPixels(nPicWidth);
            nPicHeight = UnitsToPixels(nPicHeight);
        }
        // Only a picture smaller in both directions is centred: 40 wide in a rectangle 100 wide at
        // left 15 runs from 45 to 85. A larger one, or one whose size is unknown, keeps the whole
        // rectangle.
        if (nPicWidth > 0 && nPicHeight > 0 && nPicWidth < rc.Width() && nPicHeight < rc.Height())
        {
            rcDraw.left = rc.left + (rc.Width() - nPicWidth) / 2;
            rcDraw.top = rc.top + (rc.Height() - nPicHeight) / 2;
            rcDraw.right = rcDraw.left + nPicWidth;
            rcDraw.bottom = rcDraw.top + nPicHeight;
        }
    }
    if (!m_bOutlineTraced && ZarnSettings().NonRectBounds && m_attr.HasPicture())
        TraceOutline(rcDraw);

    CFigSampleArgs args;
    if (bText)
    {
        args.pszText = text;
        args.pszInits = m_strTextInits;
    }
    args.nModelWidth = nSizeX;
    args.nModelHeight = nSizeY;
    args.bShowTextBoxes = m_bTextBoxMode;
    args.nActiveTextBox = m_nSelBox;
    // The arguments point into m_outline's own storage, so the vector must not change until the
    // drawing call returns.
    args.nOutline = (int)m_outline.size();
    args.pOutline = m_outline.empty() ? nullptr : m_outline.data();
    const int nSaved = pDC->SaveDC();
    DrawFigStyleSample(pDC, m_attr, m_pDoc, rcDraw, args);
    pDC->RestoreDC(nSaved);
    // Comes after the figure so that the marks lie on top, and after RestoreDC so that DC settings
    // left by the sample do not affect them.
    DrawPointMarks(pDC);
}

void CFigurePreviewWnd::TraceOutline(const CRect& rc)
{
    // Set before the result is known, so that a picture without a usable outline is not traced
    // again at each drawing. SetFigAttribs clears it for another picture.
    m_bOutlineTraced = true;
    std::vector<POINT> pts(kTracePointLimit);
    int nCount = 0;
    GetHotZoneFromZGR((HGLOBAL)(uintptr_t)m_attr.m_hPicture, m_attr.m_nPictureType, nCount,
                      pts.data());
    // Fewer than three points enclose nothing; m_outline is not filled, and an empty one makes
    // AnimateOutline do nothing.
    if (nCount < 3) return;
    nCount = std::min(nCount, kMaxOutline);
    // Maps the points from the 2048 square onto the drawing rectangle. The returned count is the
    // one to use from here on, as thinning can drop points.
    nCount = MapAndThinPoints(nCount, pts.data(), CRect(0, 0, 2048, 2048), rc);
    m_outline.assign(pts.begin(), pts.begin() + nCount);
}

void CFigurePreviewWnd::DrawPointMarks(CDC* pDC)
{
    if (!m_bPointMode || !m_pConPts) return;
    const CRect rc = GetSampleRect();
    // Only marks on the window's own image count, because InvertSelMark relies on this flag.
    // DrawSample may be given another DC.
    if (pDC == m_pDC) m_bMarksDrawn = true;
    for (int i = 0; i < m_pConPts->GetCount(); ++i)
        DrawConPtListPoint(pDC, *m_pConPts, m_pConPts->GetIdAt(i), rc, 0, 0, 0);
    // The selection: a cross inverted over the point.
    DrawConPtListPoint(pDC, *m_pConPts, m_nSelPoint, rc, 2, 0, 0);
}

void CFigurePreviewWnd::InvertSelMark()
{
    // Without a cross on the image, inverting would add one instead of removing it, so nothing is
    // done until the marks have been drawn.
    if (!m_pDC || !m_bMarksDrawn || !m_bPointMode || !m_pConPts) return;
    DrawConPtListPoint(m_pDC, *m_pConPts, m_nSelPoint, GetSampleRect(), 2, 0, 0);
}

void CFigurePreviewWnd::InvertDragMark()
{
    if (!m_pDC) return;
    // A second call at the same m_ptDragMark removes the mark. Callers therefore erase it before
    // they change the position.
    DrawConPointMarker(m_pDC, m_ptDragMark.x, m_ptDragMark.y, 2);
}

void CFigurePreviewWnd::AnimateOutline()
{
    if (m_outline.size() < 3) return;
    EnsureImage();
    if (!m_pDC) return;
    // Each call moves the dashes on by kOutlineDashShift pixels and starts over after
    // kOutlineSteps calls.
    m_nOutlineStep = (m_nOutlineStep + 1) % kOutlineSteps;
    const int nPhase = m_nOutlineStep * kOutlineDashShift;
    // The white line first, then the dashes over it, pixel by pixel along
    // the closed outline so that the dashes run on round the corners.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        // Counts pixels along the whole outline and not per edge, which carries the dash pattern
        // across corners. It restarts for each pass.
        int nWalked = 0;
        const size_t n = m_outline.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The remainder joins the last point to the first and closes the outline.
            const POINT a = m_outline[i], b = m_outline[(i + 1) % n];
            const int dx = b.x - a.x, dy = b.y - a.y;
            // One step per pixel of the longer axis leaves no gaps: from (0, 0) to (10, 4) takes
            // 10 steps, and step 5 is (5, 2). The end point is left to the next edge, and two
            // equal points give no steps, so MulDiv never divides by zero.
            const int nSteps = std::max(std::abs(dx), std::abs(dy));
            for (int k = 0; k < nSteps; ++k, ++nWalked)
            {
                const int x = a.x + MulDiv(dx, k, nSteps), y = a.y + MulDiv(dy, k, nSteps);
                if (nPass == 0)
                    m_pDC->SetPixelV(x, y, RGB(255, 255, 255));
                else if ((nWalked + kOutlineDashPeriod - nPhase) % kOutlineDashPeriod <
                         kOutlineDashLength)
                    m_pDC->SetPixelV(x, y, RGB(255, 0, 0));
            }
        }
    }
    Refresh(false);
}

void CFigurePreviewWnd::InvalidateSample()
{
    CRect rc = GetSampleRect();
    // Point marks on the edge reach outside the sample rectangle, so the repainted area is
    // widened.
    if (m_bPointMode) rc.InflateRect(4, 4);
    m_bStale = true;
    if (GetHandle()) RefreshRect(wxRect(rc.left, rc.top, rc.Width(), rc.Height()), true);
}

void CFigurePreviewWnd::Invalidate()
{
    m_bStale = true;
    // The next rendering wipes the drag mark off the image, and Render puts it back if a drag is
    // still going on.
    m_bDragMarkShown = FALSE;
    if (GetHandle()) Refresh(false);
}

void CFigurePreviewWnd::EnsureImage()
{
    const wxSize client = GetClientSize();
    const int w = std::max(1, client.x), h = std::max(1, client.y);
    // An image of the right size that is not stale is kept, together with the marks inverted on
    // it.
    if (m_pImage && cairo_image_surface_get_width(m_pImage) == w &&
        cairo_image_surface_get_height(m_pImage) == h && !m_bStale)
        return;
    Render();
}

void CFigurePreviewWnd::Render()
{
    const wxSize client = GetClientSize();
    const int w = std::max(1, client.x), h = std::max(1, client.y);
    SizeOwnImage(w, h, m_pImage, m_pDC);
    // The flags are reset before DrawSample runs, because DrawPointMarks sets m_bMarksDrawn again
    // while drawing.
    m_bStale = false;
    m_bDragMarkShown = FALSE;
    m_bMarksDrawn = false;
    if (!m_pDC) return;
    DRAWITEMSTRUCT request;
    request.CtlID = (UINT)GetId();
    request.itemAction = ODA_DRAWENTIRE;
    request.pDC = m_pDC;
    request.rcItem = CRect(0, 0, w, h);
    const int nSaved = m_pDC->SaveDC();
    DrawSample(request);
    m_pDC->RestoreDC(nSaved);
    // The new image has no drag mark. It is put back at its last position, so that the next move
    // finds a mark it can erase.
    if (m_nDragId != -1 && m_bDragBegun)
    {
        InvertDragMark();
        m_bDragMarkShown = TRUE;
    }
}

_cairo_surface* CFigurePreviewWnd::GetImage()
{
    EnsureImage();
    // Pending drawing goes from the DC to the surface, and then the surface is flushed, before a
    // caller reads the image.
    if (m_pDC) m_pDC->Flush();
    if (m_pImage) cairo_surface_flush(m_pImage);
    return m_pImage;
}

void CFigurePreviewWnd::OnPaint(wxPaintEvent&)
{
    // wx needs a paint DC in each paint handler, so it is made even when there turns out to be no
    // image.
    wxPaintDC dc(this);
    cairo_surface_t* pImage = GetImage();
    if (!pImage) return;
    PaintSurface(dc, pImage);
}

// ---- the mouse ----

void CFigurePreviewWnd::SendNotify(int nCode)
{
    SendControlNotify(this, nCode);
}

void CFigurePreviewWnd::OnLButtonDown(CPoint pt)
{
    if (m_bTextBoxMode)
    {
        const CFigureSymbol* pSymbol = GetSymbol();
        if (!pSymbol) return;
        const CRect rc = GetSampleRect();
        const BOOL bOversize = m_pDoc && m_pDoc->UseOversizeTextRect();
        const int nBoxes = std::min(pSymbol->GetTextBoxCount(), CFigureSymbol::kMaxTextBoxes);
        for (int i = 0; i < nBoxes; ++i)
        {
            RECT box;
            // Where boxes overlap, the first in index order takes the click. A click outside them
            // all leaves the selection as it was.
            if (!pSymbol->GetTextBoxRect(i, rc, box, bOversize) || !CRect(box).PtInRect(pt))
                continue;
            if (i != m_nSelBox)
            {
                m_nSelBox = i;
                Invalidate();
                SendNotify(FPN_CHANGED);
            }
            return;
        }
        return;
    }
    if (!m_bPointMode || !m_pConPts || !SelectPointAt(pt)) return;
    SetPointCursor(this, true);
    // The press only prepares a drag. m_bDragBegun stays FALSE until the mouse has moved far
    // enough, so a plain click never moves the point.
    m_nDragId = m_nSelPoint;
    m_ptDragStart = m_ptDragNow = pt;
    m_bDragBegun = FALSE;
    m_bDragMarkShown = FALSE;
    // Measured as the move will be: in the figure rectangle.
    POINT pos{0, 0};
    m_pConPts->GetPointPos(m_nDragId, CRect(0, 0, m_nWidth, m_nHeight), pos);
    m_ptModelStart = pos;
    m_ptModelNow = m_ptModelStart;
    // With the capture, moves and the release arrive even outside the window. The test avoids
    // capturing twice.
    if (GetHandle() && !HasCapture()) CaptureMouse();
}

void CFigurePreviewWnd::OnMouseMove(CPoint pt)
{
    if (m_nDragId == -1)
    {
        SetPointCursor(this, HitTestPoint(pt) != -1);
        return;
    }
    const CRect rc = GetSampleRect();
    // Holds the mouse to the last pixel inside the rectangle. The inner maximum keeps the upper
    // bound from falling below the lower one in an empty rectangle, which std::clamp does not
    // allow.
    pt.x = std::clamp(pt.x, rc.left, std::max(rc.left, rc.right - 1));
    pt.y = std::clamp(pt.y, rc.top, std::max(rc.top, rc.bottom - 1));
    CPoint model, shown;
    if (!ClientToModel(pt, model)) return;
    // Snapped in figure units and then mapped back, so the mark shows where the point will land
    // and not where the mouse is.
    model = SnapModelPoint(model);
    if (!ModelToClient(model, shown)) return;
    if (!m_bDragBegun)
    {
        // The threshold applies only until the drag begins; afterwards the point can also be
        // brought back close to its start.
        if (CalcDistanceRounded(m_ptDragStart, pt) < DoubleClickWidth()) return;
        m_bDragBegun = TRUE;
    }
    m_ptDragNow = pt;
    m_ptModelNow = model;
    // Has to precede the tests below: a new rendering draws the mark at its old position and sets
    // m_bDragMarkShown.
    EnsureImage();
    // Inverting again at the same place would erase the mark.
    if (m_bDragMarkShown && shown == m_ptDragMark) return;
    if (m_bDragMarkShown) InvertDragMark();
    m_ptDragMark = shown;
    InvertDragMark();
    m_bDragMarkShown = TRUE;
    Refresh(false);
}

void CFigurePreviewWnd::OnLButtonUp(CPoint)
{
    if (m_nDragId == -1) return;
    // Copied now because EndDrag resets both values.
    const int nId = m_nDragId;
    const BOOL bBegun = m_bDragBegun;
    if (m_bDragMarkShown) InvertDragMark();
    m_bDragMarkShown = FALSE;
    EndDrag();
    // A click without a drag, or a drag back to the start, changes nothing and sends no
    // notification.
    if (!bBegun || !m_pConPts || m_ptModelNow == m_ptModelStart) return;
    // The start was measured in this same rectangle, so the difference brings the point to the
    // snapped position: from 250 to 300 is a move by 50.
    m_pConPts->MoveBy(nId, CRect(0, 0, m_nWidth, m_nHeight), m_ptModelNow.x - m_ptModelStart.x,
                      m_ptModelNow.y - m_ptModelStart.y);
    Invalidate();
    SendNotify(FPN_CHANGED);
}

void CFigurePreviewWnd::EndDrag()
{
    // The capture may be gone already, as when wx reports it lost, and must not be released then.
    if (GetHandle() && HasCapture()) ReleaseMouse();
    m_nDragId = -1;
    m_bDragBegun = FALSE;
}

void CFigurePreviewWnd::OnRButtonDown(CPoint pt)
{
    if (!m_bPointMode || !m_pConPts || m_pConPts->GetCount() < 1) return;
    // A point under the mouse becomes the selection before the menu opens, so the parent can find
    // it there when the command arrives.
    const BOOL bHit = SelectPointAt(pt);
    const CRect rc = GetSampleRect();
    // The width and height must exceed 1, as the scaling below divides by one less than each.
    const BOOL bInside = rc.PtInRect(pt) && rc.Width() > 1 && rc.Height() > 1;
    // Stores the place in thousandths of the sample rectangle, before the parent gets the command:
    // x 60 in a rectangle 201 wide at left 10 gives 50 * 1000 / 200 = 250. A click outside keeps
    // the earlier value.
    if (bInside)
        m_ptMenu = CPoint(MulDiv(pt.x - rc.left, 1000, rc.Width() - 1),
                          MulDiv(pt.y - rc.top, 1000, rc.Height() - 1));
    if (!bHit && !bInside) return;
    const UINT nCommand = TrackPointMenu(CPoint(pt.x + 2, pt.y + 2), bHit, bInside);
    if (!nCommand) return;
    wxCommandEvent command(wxEVT_MENU, WxIdOfCommand(nCommand));
    command.SetEventObject(this);
    // The parent handles the command within this call, with this window as the event's source.
    if (wxWindow* pParent = GetParent()) pParent->ProcessWindowEvent(command);
}

UINT CFigurePreviewWnd::TrackPointMenu(CPoint pt, BOOL bDelete, BOOL bAdd)
{
    wxMenu menu;
    if (bDelete)
        menu.Append(WxIdOfCommand(ID_CONPT_DELETE),
                    wxString::FromUTF8(PreviewString(IDS_CONPT_DELETE).GetString()));
    if (bAdd)
        menu.Append(WxIdOfCommand(ID_CONPT_ADD),
                    wxString::FromUTF8(PreviewString(IDS_CONPT_ADD).GetString()));
    const int nId = GetPopupMenuSelectionFromUser(menu, wxPoint(pt.x, pt.y));
    // Closing the menu without a choice gives 0, on which OnRButtonDown sends nothing. Otherwise
    // the wx id is turned back into the command that Append was given.
    return nId == wxID_NONE ? 0 : CommandOfWxId(nId);
}
