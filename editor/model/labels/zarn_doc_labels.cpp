// The document's side of label placement: figure-label and flow-label
// rectangles, the label spacing, the label styles named in the settings and
// the sizes of new labels, cached per label kind.
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/labels/label_placement.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The size last computed for one kind of label, with what it was computed
// from.
struct CLabelSizeCache
{
    bool bValid = false;
    CFigAttribs attribs;
    CString strText;
    CString strInits;
    CSize size{0, 0};
};

// Each cache holds one entry, shared by the documents of the program. Free and connector labels
// use the same entry, so when their styles differ, asking for one size replaces the other.
CLabelSizeCache g_newLabelCache; // new free labels and connector labels
CLabelSizeCache g_flowLabelCache;
CLabelSizeCache g_latLabelCache;
CLabelSizeCache g_figLabelCache;

// A hit needs equal attributes, default text and m_strTextInits, compared by value, so a style
// edited in one of these is measured again. Without a style the size is 0 by 0.
CSize LookupLabelSize(CLabelSizeCache& cache, const CFigStyle* pStyle, const CLineSpacing* pSpacing)
{
    if (!pStyle) return CSize(0, 0);
    if (cache.bValid && cache.attribs.IsEqual(pStyle->m_attribs) &&
        cache.strText == pStyle->m_strDefaultText && cache.strInits == pStyle->m_strTextInits)
        return cache.size;
    CSize size = CalcLabelTextSize(pStyle, pSpacing);
    // This answer is not stored, so an earlier entry stays and the layout is tried again on the
    // next call.
    if (size.cx <= 0 || size.cy <= 0)
        // No text to lay out: the style's own size.
        return CSize(pStyle->m_nWidth, pStyle->m_nHeight);
    cache.bValid = true;
    cache.attribs.Assign(pStyle->m_attribs);
    cache.strText = pStyle->m_strDefaultText;
    cache.strInits = pStyle->m_strTextInits;
    cache.size = size;
    return size;
}

// Adds a half and cuts toward zero, which rounds to nearest for values from 0 up: 6.67 gives 7,
// but -2.7 gives -2.
int RoundHalf(double v)
{
    return (int)(v + 0.5);
}
} // namespace

// Places run clockwise from the top left: 1 to 3 above, 4 to 6 at the right, 7 to 9 below from
// right to left, 10 to 12 at the left from bottom to top. With owner 0, 0, 100, 100, a label of 40
// by 20 and a gap of 10, place 8 gives left 50 - 20 = 30 and top 110.
BOOL CZarnDoc::CalcFigLabelRect(const CFigure* pOwner, CSize size, int nPos, CRect& rect,
                                int g) const
{
    if (!pOwner || nPos < 1 || nPos > 12) return FALSE;
    const CRect& o = pOwner->m_rcBounds;
    const int w = size.cx, h = size.cy;
    int cx, cy;
    GetRectCenterXY(o, cx, cy);
    int left = 0, top = 0;
    switch (nPos)
    {
    case 1:
        left = o.left, top = o.top - g - h;
        break;
    case 2:
        left = cx - w / 2, top = o.top - g - h;
        break;
    case 3:
        left = o.right - w, top = o.top - g - h;
        break;
    case 4:
        left = o.right + g, top = o.top;
        break;
    case 5:
        left = o.right + g, top = cy - h / 2;
        break;
    case 6:
        left = o.right + g, top = o.bottom - h;
        break;
    case 7:
        left = o.right - w, top = o.bottom + g;
        break;
    case 8:
        left = cx - w / 2, top = o.bottom + g;
        break;
    case 9:
        left = o.left, top = o.bottom + g;
        break;
    case 10:
        left = o.left - g - w, top = o.bottom - h;
        break;
    case 11:
        left = o.left - g - w, top = cy - h / 2;
        break;
    default:
        left = o.left - g - w, top = o.top;
        break;
    }
    rect.SetRect(left, top, left + w, top + h);
    return TRUE;
}

BOOL CZarnDoc::CalcFigLabelRectSpaced(const CFigure* pOwner, CSize size, int nPos,
                                      CRect& rect) const
{
    int nFigGap, nConGap;
    GetLabelSpacing(nFigGap, nConGap);
    return CalcFigLabelRect(pOwner, size, nPos, rect, nFigGap);
}

// Gives two places for a flow label where the connector enters the figure's area: rect1 above or
// left of the line, rect2 below or right. A code tells which corner the rectangle was built from:
// 0 left top, 2 left bottom, 6 right top, 8 right bottom. On FALSE none of the results is set.
BOOL CZarnDoc::CalcFlowLabelRects(const CConnector* pCon, const CFigure* pFig, CSize size, int g,
                                  int nConGap, CRect& rect1, CRect& rect2, int& nCode1,
                                  int& nCode2) const
{
    if (!pCon || !pFig || pFig->IsJunction()) return FALSE;
    CRect area = pFig->m_rcBounds;
    if (!(pFig->m_attribs.m_dwBehavior[0] & 0x4000000)) area.InflateRect(nConGap, nConGap);
    const CPoint ptNear = pCon->m_pFig1 == pFig ? pCon->m_ptEnd1 : pCon->m_ptEnd2;
    const CPoint ptFar = pCon->m_pFig1 == pFig ? pCon->m_ptEnd2 : pCon->m_ptEnd1;
    POINT cross;
    if (!SegmentCrossesRect(ptFar.x, ptFar.y, ptNear.x, ptNear.y, cross, area))
    {
        // Without a crossing, a small square round the near end takes the area's place. The
        // minimum of 2 keeps it from shrinking to a single unit at a gap of 0: for an end at 100,
        // 50 it spans 98, 48 to 103, 53.
        const int m = std::max(nConGap, 2);
        area.SetRect(ptNear.x - m, ptNear.y - m, ptNear.x + m + 1, ptNear.y + m + 1);
        if (!SegmentCrossesRect(ptFar.x, ptFar.y, ptNear.x, ptNear.y, cross, area)) return FALSE;
    }
    const int X = cross.x, Y = cross.y, W = size.cx, H = size.cy;
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    // Rectangles of the label's size from two of their sides.
    auto fromLeftBottom = [&](CRect& rc, int left, int bottom)
    { rc.SetRect(left, bottom - H, left + W, bottom); };
    auto fromLeftTop = [&](CRect& rc, int left, int top)
    { rc.SetRect(left, top, left + W, top + H); };
    auto fromRightBottom = [&](CRect& rc, int right, int bottom)
    { rc.SetRect(right - W, bottom - H, right, bottom); };
    auto fromRightTop = [&](CRect& rc, int right, int top)
    { rc.SetRect(right - W, top, right, top + H); };

    // A vertical line has its labels left and right of it, g away, touching the crossed edge. It
    // is settled here because the slanted formulas below divide by dx, which would be 0; the
    // horizontal case does the same for dy.
    if (ptFar.x == X)
    {
        if (Y == T)
        {
            fromRightBottom(rect1, X - g, Y), nCode1 = 8;
            fromLeftBottom(rect2, X + g, Y), nCode2 = 2;
        }
        else if (Y == B)
        {
            fromRightTop(rect1, X - g, Y), nCode1 = 6;
            fromLeftTop(rect2, X + g, Y), nCode2 = 0;
        }
        else
            return FALSE;
        return TRUE;
    }
    if (ptFar.y == Y)
    {
        if (X == R)
        {
            fromLeftBottom(rect1, X, Y - g), nCode1 = 2;
            fromLeftTop(rect2, X, Y + g), nCode2 = 0;
        }
        else if (X == L)
        {
            fromRightBottom(rect1, X, Y - g), nCode1 = 8;
            fromRightTop(rect2, X, Y + g), nCode2 = 6;
        }
        else
            return FALSE;
        return TRUE;
    }

    const int dx = std::abs(ptFar.x - X), dy = std::abs(ptFar.y - Y);
    const double d = CalcDistance(ptFar, CPoint(X, Y));
    // sx and sy are the horizontal and vertical distances from the line that leave a gap of g
    // measured square to it. With dx 30, dy 40 and g 4, d is 50, sx is 50 * 4 / 40 = 5 and sy is
    // 6.67, so 7.
    const int sx = RoundHalf(d * g / dy), sy = RoundHalf(d * g / dx);
    // On a side edge the label's outer corner can come nearest to the line, so the label is
    // shifted by the line's rise over its width plus sx. For W 45 and the values above: 50 * 40 /
    // 30 = 66.67, so 67.
    const int k = RoundHalf((double)(sx + W) * dy / dx);
    // The counterpart for the top and bottom edges, from the label's height: H 13 gives 20 * 30 /
    // 40 = 15.
    const int k2 = RoundHalf((double)(H + sy) * dx / dy);
    // The side edges are tested first, so a slanted line crossing at a corner is handled as
    // crossing a side.
    if (X == R)
    {
        if (ptFar.y < Y)
        {
            // Shifted by k the label would pass the corner, so it stands on the top edge instead,
            // sx left of where the line reaches the height T.
            if (Y - k < T)
                fromRightBottom(rect1, X + (Y - T) * dx / dy - sx, T), nCode1 = 8;
            else
                fromLeftBottom(rect1, R, Y - k), nCode1 = 2;
            fromLeftTop(rect2, R, Y + sy), nCode2 = 0;
        }
        else
        {
            fromLeftBottom(rect1, R, Y - sy), nCode1 = 2;
            if (Y + k >= B)
                fromRightTop(rect2, X + (B - Y) * dx / dy - sx, B), nCode2 = 6;
            else
                fromLeftTop(rect2, R, Y + k), nCode2 = 0;
        }
    }
    else if (X == L)
    {
        if (ptFar.y < Y)
        {
            if (Y - k < T)
                fromLeftBottom(rect1, X + sx - (Y - T) * dx / dy, T), nCode1 = 2;
            else
                fromRightBottom(rect1, L, Y - k), nCode1 = 8;
            fromRightTop(rect2, L, Y + sy), nCode2 = 6;
        }
        else
        {
            fromRightBottom(rect1, L, Y - sy), nCode1 = 8;
            if (Y + k >= B)
                fromLeftTop(rect2, X + sx - RoundHalf((double)(B - Y) * dx / dy), B), nCode2 = 0;
            else
                fromRightTop(rect2, L, Y + k), nCode2 = 6;
        }
    }
    else if (Y == B)
    {
        // On the bottom and top edges k2 is the shift; a label that would pass the left or right
        // corner stands beside the area instead, sy off the line.
        if (ptFar.x < X)
        {
            if (X - k2 < L)
                fromRightBottom(rect1, L, Y + (X - L) * dy / dx - sy), nCode1 = 8;
            else
                fromRightTop(rect1, X - k2, B), nCode1 = 6;
            fromLeftTop(rect2, X + sx, B), nCode2 = 0;
        }
        else
        {
            fromRightTop(rect1, X - sx, B), nCode1 = 6;
            if (X + k2 >= R)
                fromLeftBottom(rect2, R, Y + (R - X) * dy / dx - sy), nCode2 = 2;
            else
                fromLeftTop(rect2, X + k2, B), nCode2 = 0;
        }
    }
    else if (Y == T)
    {
        if (ptFar.x < X)
        {
            if (X - k2 < L)
                fromRightTop(rect1, L, Y + sy - (X - L) * dy / dx), nCode1 = 6;
            else
                fromRightBottom(rect1, X - k2, T), nCode1 = 8;
            fromLeftBottom(rect2, X + sx, T), nCode2 = 2;
        }
        else
        {
            fromRightBottom(rect1, X - sx, T), nCode1 = 8;
            if (X + k2 >= R)
                fromLeftTop(rect2, R, Y + sy - (R - X) * dy / dx), nCode2 = 0;
            else
                fromLeftBottom(rect2, X + k2, T), nCode2 = 2;
        }
    }
    else
        return FALSE;
    return TRUE;
}

// A spacing of 0 or less takes the default. In margin mode 1 with a left margin of 10, spacings of
// 0 and 6 give gaps of 10 and 6.
void CZarnDoc::GetLabelSpacing(int& nFigGap, int& nConGap) const
{
    const int nDefault = m_nFigMarginMode == 1 ? m_nFigMarginLeft : 16;
    nFigGap = m_nLabelToFigSpacing > 0 ? m_nLabelToFigSpacing : nDefault;
    nConGap = m_nLabelToConSpacing > 0 ? m_nLabelToConSpacing : nDefault;
}

// Answers -1 without a style table; LabelStyleAt then falls back to the current label style.
int CZarnDoc::GetAutoLabelStyleIndex() const
{
    return m_pFigStyles ? m_pFigStyles->FindByName(m_strAutoLabelStyle) : -1;
}

int CZarnDoc::GetConLabelStyleIndex() const
{
    return m_pFigStyles ? m_pFigStyles->FindByName(m_strConLabelStyle) : -1;
}

int CZarnDoc::GetFlowLabelStyleIndex() const
{
    return m_pFigStyles ? m_pFigStyles->FindByName(m_strFlowLabelStyle) : -1;
}

namespace
{
// The current label style: the document's working copy, else the table's.
const CFigStyle* CurrentLabelStyle(const CZarnDoc& doc)
{
    if (doc.m_pCurLblStyle) return doc.m_pCurLblStyle.get();
    return doc.GetFigStyles() ? doc.GetFigStyles()->GetFigStyle(doc.GetCurLabelStyleIndex())
                              : nullptr;
}

// The label style at a table index, else the current label style.
const CFigStyle* LabelStyleAt(const CZarnDoc& doc, int nIndex)
{
    if (nIndex != -1 && doc.GetFigStyles())
        if (const CFigStyle* pStyle = doc.GetFigStyles()->GetFigStyle(nIndex)) return pStyle;
    return CurrentLabelStyle(doc);
}
} // namespace

CSize CZarnDoc::GetNewLabelSize()
{
    return LookupLabelSize(g_newLabelCache, CurrentLabelStyle(*this), &m_lineSpacing);
}

CSize CZarnDoc::GetConLabelSize()
{
    return LookupLabelSize(g_newLabelCache, LabelStyleAt(*this, GetConLabelStyleIndex()),
                           &m_lineSpacing);
}

CSize CZarnDoc::GetFlowLabelSize()
{
    return LookupLabelSize(g_flowLabelCache, LabelStyleAt(*this, GetFlowLabelStyleIndex()),
                           &m_lineSpacing);
}

// Takes the same style as connector labels but keeps its size in a cache of its own.
CSize CZarnDoc::GetLatLabelSize()
{
    return LookupLabelSize(g_latLabelCache, LabelStyleAt(*this, GetConLabelStyleIndex()),
                           &m_lineSpacing);
}

CSize CZarnDoc::GetFigLabelSize()
{
    return LookupLabelSize(g_figLabelCache, LabelStyleAt(*this, GetAutoLabelStyleIndex()),
                           &m_lineSpacing);
}
