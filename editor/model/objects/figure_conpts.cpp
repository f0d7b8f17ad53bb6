/*
 * Finds, counts, tests and moves the connection points of a figure, and picks a place for a new
 * one. Nearly all lookups go through GetConPtList, which hides the points of a figure whose flags
 * refuse connections and chooses between the figure's own list alone and the list that may come
 * from its style. A list index and a point id are different things: loops run over indexes and
 * turn them into ids with GetIdAt before asking for a position. Positions are worked out for a
 * rectangle on demand, so they follow the bounds without any update here.
 */
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/objects/figure.h"

#include <algorithm>
#include <climits>

namespace
{
// W1: connectors attach at the figure's outline, not at a point near it.
constexpr DWORD kAttachAtOutline = 0x8000000;
} // namespace

BOOL CFigure::ConPtsInsideShape()
{
    // The holder is read directly, so BF1_NO_CONNECT does not hide the points here as it does in
    // GetConPtList.
    CConPtList* pList = m_conPts.GetList(TRUE);
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        POINT pt;
        if (pList->GetPointPos(pList->GetIdAt(i), m_rcBounds, pt) && !HitTestAt(CPoint(pt)))
            return FALSE;
    }
    return TRUE;
}

CConPtList* GetConPtList(const CFigure& fig, int bOwnOnly)
{
    // Null makes a figure that refuses connections look like one without points, so callers must
    // test the result.
    if (fig.m_attribs.m_dwBehavior[0] & BF1_NO_CONNECT) return nullptr;
    return const_cast<CConPtHolder&>(fig.m_conPts).GetList(bOwnOnly);
}

BOOL CFigure::GetConPtPosAt(int i, CPoint& pt) const
{
    CConPtList* pList = GetConPtList(*this, FALSE);
    if (!pList || i < 0 || i >= pList->GetCount()) return FALSE;
    POINT at;
    // FALSE also ends the index loops below, so they stop at the first point without a position.
    if (!pList->GetPointPos(pList->GetIdAt(i), m_rcBounds, at)) return FALSE;
    pt = CPoint(at);
    return TRUE;
}

void FindFreePosition(const CConPtList& list, CFloatPoint& pos, int bVertical, int bHorizontal)
{
    // The candidates are tenths of the box in thousandths, scaled to 2048.
    const float fScale = 2.048f;
    const CFloatPoint centre(500 * fScale, 500 * fScale);
    pos = centre;
    // A free centre (1024, 1024) wins at once. Otherwise step 300, for example, tries 614.4 along
    // the chosen axis, or on the diagonal when neither flag is set. If all steps are taken, pos
    // stays the centre.
    if (list.FindByPos(centre) == -1) return;
    for (int v = 100; v <= 800; v += 100)
    {
        const CFloatPoint at = bHorizontal ? CFloatPoint(v * fScale, 500 * fScale)
                               : bVertical ? CFloatPoint(500 * fScale, v * fScale)
                                           : CFloatPoint(v * fScale, v * fScale);
        if (list.FindByPos(at) == -1)
        {
            pos = at;
            return;
        }
    }
}

int CanHaveConPts(const CFigure& fig)
{
    return fig.IsJunction() ? 0 : 1;
}

int IsConPtListFull(const CFigure& fig)
{
    const CConPtList* pList = GetConPtList(fig, FALSE);
    return pList && pList->IsFull() ? 1 : 0;
}

int HasConPt(const CFigure& fig, int nId)
{
    const CConPtList* pList = GetConPtList(fig, FALSE);
    return pList && pList->FindById(nId) ? 1 : 0;
}

int HasConPtAtPos(const CFigure& fig, int x, int y)
{
    const CConPtList* pList = GetConPtList(fig, FALSE);
    return pList && pList->FindByPos(CFloatPoint((float)x, (float)y)) != -1 ? 1 : 0;
}

int CalcConPtPos(const CFigure& fig, CPoint& pt, int nId, const RECT& rc)
{
    // The centre is stored first, so pt holds it even when 0 is returned for an unknown id. Ids -1
    // and -2 mean the centre itself.
    GetRectCenter(rc, pt);
    if (nId == -1 || nId == -2) return 1;
    const CConPtList* pList = GetConPtList(fig, FALSE);
    POINT at;
    if (!pList || !pList->GetPointPos(nId, rc, at)) return 0;
    pt = CPoint(at);
    return 1;
}

int GetConPtPos(const CFigure& fig, CPoint& pt, int nId)
{
    return CalcConPtPos(fig, pt, nId, fig.m_rcBounds);
}

int GetConPtCount(const CFigure& fig)
{
    int n = 0;
    for (CPoint pt; fig.GetConPtPosAt(n, pt);)
        ++n;
    return n;
}

int GetConPtExtent(const CFigure& fig, CRect& rc)
{
    int n = 0;
    CPoint lo(INT_MAX, INT_MAX), hi(INT_MIN, INT_MIN);
    for (CPoint pt; fig.GetConPtPosAt(n, pt); ++n)
    {
        lo.x = std::min(lo.x, pt.x), lo.y = std::min(lo.y, pt.y);
        hi.x = std::max(hi.x, pt.x), hi.y = std::max(hi.y, pt.y);
    }
    // Without points the bounds stand in. A single point gives a rectangle of zero width and
    // height.
    if (n == 0)
        rc = fig.m_rcBounds;
    else
        rc.SetRect(lo.x, lo.y, hi.x, hi.y);
    return n;
}

int AreConPtsOnFigure(CFigure& fig)
{
    for (int i = 0;; ++i)
    {
        CPoint pt;
        if (!fig.GetConPtPosAt(i, pt)) return 1;
        if (!fig.HitTestAt(pt)) return 0;
    }
}

int ResizeHandleUsesConPts(const CFigure& fig, int nHandle)
{
    const DWORD w1 = fig.m_attribs.m_dwBehavior[0], w2 = fig.m_attribs.m_dwBehavior[1];
    if (!(w1 & BF1_RESIZE_MOVES_CONPTS)) return 0;
    const bool bCorner = nHandle == 1 || nHandle == 3 || nHandle == 7 || nHandle == 9;
    // A centre kept in place across (or along) the figure: the handles that
    // would move it leave the points alone.
    if ((w2 & BF2_HCENTER_STATIONARY) && (bCorner || nHandle == 4 || nHandle == 6)) return 0;
    if ((w2 & BF2_VCENTER_STATIONARY) && (bCorner || nHandle == 2 || nHandle == 8)) return 0;
    // Only the figure's own list counts; points taken from the style do not make a handle use
    // them.
    return GetConPtList(fig, TRUE) ? 1 : 0;
}

int MoveConPtBy(CFigure& fig, int nIndex, int dx, int dy)
{
    CConPtList* pList = GetConPtList(fig, TRUE);
    const CConPt* pPoint = pList ? pList->GetAt(nIndex) : nullptr;
    if (!pPoint) return 0;
    pList->MoveBy(pPoint->m_nId, fig.m_rcBounds, dx, dy);
    return 1;
}

int FindConPtAt(const CFigure& fig, CPoint pt, int nTol, int bNearest)
{
    const CConPtList* pList = GetConPtList(fig, FALSE);
    if (!pList || pList->GetCount() == 0) return -1;
    // In nearest mode a point 32000 or more away is not found.
    double dBest = 32000.0;
    int nBest = -1;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CPoint at;
        if (!fig.GetConPtPosAt(i, at)) continue;
        if (!bNearest)
        {
            // With nTol 6 and a point at x 100, the square takes x from 97 to 102. The first match
            // in list order wins.
            const int l = at.x - nTol / 2, t = at.y - nTol / 2;
            if (pt.x >= l && pt.x < l + nTol && pt.y >= t && pt.y < t + nTol)
                return pList->GetIdAt(i);
            continue;
        }
        const double d = CalcDistance(pt, at);
        if (d < dBest) dBest = d, nBest = pList->GetIdAt(i);
    }
    // The nearest point is answered only when the centre is barred and ends do not attach at the
    // outline.
    const DWORD w1 = fig.m_attribs.m_dwBehavior[0];
    if ((w1 & BF1_NO_CENTER_CONNECT) && !(w1 & kAttachAtOutline)) return nBest;
    return -1;
}
