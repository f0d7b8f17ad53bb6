/*
 * Keeps a line between two ends, each held by a figure at a connection point or free at a page
 * point. Attaching, swapping and offsetting go through Recalc, which overwrites the stored end
 * points with points clipped to the figures' outlines; hit tests, rectangles and direction tests
 * then read those stored points. A link is held twice, as a figure pointer and as an id: StoreIds
 * derives ids from pointers, and ResolveIds derives pointers from ids. Labels are looked up
 * through the document's staple list.
 */
#include "editor/model/connectors/connector.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>

CConnector::CConnector(CZarnDoc* pDoc) : CDiagramObject(pDoc)
{
    Reset();
}

CConnector::CConnector(const CConAttribs& attribs, int nStyle, CZarnDoc* pDoc)
    : CDiagramObject(pDoc)
{
    m_attribs = attribs;
    m_nStyle = nStyle;
}

// Only the ids of the end figures are copied, not the pointers, so a copy counts as unattached
// until ResolveIds runs. Calling StoreIds before that would overwrite the copied ids with -1.
CConnector::CConnector(const CConnector& o) : CDiagramObject(o)
{
    m_attribs = o.m_attribs;
    m_nStyle = o.m_nStyle;
    m_nId = o.m_nId;
    FId1 = o.FId1;
    FId2 = o.FId2;
    m_nConPtId1 = o.m_nConPtId1;
    m_nConPtId2 = o.m_nConPtId2;
    m_ptEnd1 = o.m_ptEnd1;
    m_ptEnd2 = o.m_ptEnd2;
    m_bSuppressEnd1 = o.m_bSuppressEnd1;
    m_bSuppressEnd2 = o.m_bSuppressEnd2;
    m_nOrientation = o.m_nOrientation;
    m_umlKind = o.m_umlKind;
}

// Unlike the copy constructor this takes over the figure pointers too, but it calls neither
// AttachCon nor DetachCon on the figures.
void CConnector::Assign(const CConnector& o)
{
    if (this == &o) return;
    m_pDoc = o.m_pDoc;
    m_nId = o.m_nId;
    m_bSelected = o.m_bSelected;
    m_bMark = o.m_bMark;
    m_umlKind = o.m_umlKind;
    FId1 = o.FId1;
    FId2 = o.FId2;
    m_nConPtId1 = o.m_nConPtId1;
    m_nConPtId2 = o.m_nConPtId2;
    m_pFig1 = o.m_pFig1;
    m_pFig2 = o.m_pFig2;
    m_bSuppressEnd1 = o.m_bSuppressEnd1;
    m_bSuppressEnd2 = o.m_bSuppressEnd2;
    m_ptEnd1 = o.m_ptEnd1;
    m_ptEnd2 = o.m_ptEnd2;
    m_nStyle = o.m_nStyle;
    m_attribs = o.m_attribs;
    m_nOrientation = o.m_nOrientation;
}

void CConnector::Reset()
{
    m_nId = 0;
    m_bSelected = FALSE;
    m_bMark = FALSE;
    m_umlKind = -1;
    m_attribs.Reset();
    m_nStyle = -1;
    FId1 = FId2 = -1;
    m_nConPtId1 = m_nConPtId2 = -1;
    m_pFig1 = m_pFig2 = nullptr;
    m_ptEnd1 = m_ptEnd2 = CPoint(0, 0);
    m_bSuppressEnd1 = m_bSuppressEnd2 = FALSE;
    m_nOrientation = 0;
}

// --- Ends ---

int CConnector::AttachEnd(int nEnd, CFigure* pFig, int nConPt, CPoint pt, BOOL bNoNotify,
                          BOOL bNoRecalc)
{
    if (nEnd == 1 || nEnd == 2)
    {
        CFigure*& pEndFig = nEnd == 1 ? m_pFig1 : m_pFig2;
        CFigure* pOther = nEnd == 1 ? m_pFig2 : m_pFig1;
        int& nEndPt = nEnd == 1 ? m_nConPtId1 : m_nConPtId2;
        CPoint& ptEnd = nEnd == 1 ? m_ptEnd1 : m_ptEnd2;
        // The old figure must be told while pEndFig still points to it; the new one is told once
        // the fields are set, so it sees the finished link.
        if (pEndFig && !bNoNotify) pEndFig->DetachCon(this);
        // Both ends may not sit on one figure: asking for the other end's figure, like passing
        // null, frees this end at pt.
        if (pFig && pFig != pOther)
        {
            pEndFig = pFig;
            nEndPt = nConPt;
            // Only an anchor takes its place from pt. For other connection points the old
            // coordinates stay until Recalc, so with bNoRecalc the caller has to run it later.
            if (nConPt == -2) ptEnd = pt;
        }
        else
        {
            pEndFig = nullptr;
            nEndPt = -1;
            ptEnd = pt;
        }
        if (pEndFig && !bNoNotify) pEndFig->AttachCon(this);
    }
    StoreIds();
    return bNoRecalc ? 0 : Recalc();
}

void CConnector::GetEnd(int nEnd, CFigure*& pFig, int& nConPt, CPoint& pt) const
{
    pFig = nEnd == 1 ? m_pFig1 : m_pFig2;
    nConPt = nEnd == 1 ? m_nConPtId1 : m_nConPtId2;
    pt = nEnd == 1 ? m_ptEnd1 : m_ptEnd2;
}

void CConnector::GetEnds(CFigure*& pFig1, CFigure*& pFig2, int& nConPt1, int& nConPt2, CPoint& pt1,
                         CPoint& pt2) const
{
    pFig1 = m_pFig1, pFig2 = m_pFig2;
    nConPt1 = m_nConPtId1, nConPt2 = m_nConPtId2;
    pt1 = m_ptEnd1, pt2 = m_ptEnd2;
}

// For an attached end this is the connection point itself, whereas m_ptEnd1 and m_ptEnd2 hold the
// point where the line stops at the outline.
CPoint CConnector::GetEndPoint(int nEnd) const
{
    CFigure* pFig = nEnd == 1 ? m_pFig1 : m_pFig2;
    if (!pFig) return nEnd == 1 ? m_ptEnd1 : m_ptEnd2;
    return pFig->GetConPtPos(nEnd == 1 ? m_nConPtId1 : m_nConPtId2);
}

BOOL CConnector::FindEnd(const CFigure* pFig, int nConPt, int& nEnd) const
{
    if (m_pFig1 == pFig && m_nConPtId1 == nConPt)
        nEnd = 1;
    else if (m_pFig2 == pFig && m_nConPtId2 == nConPt)
        nEnd = 2;
    else
        return FALSE;
    return TRUE;
}

BOOL CConnector::HasSameEnds(const CFigure* pFigA, int nPtA, const CFigure* pFigB, int nPtB) const
{
    // Direction does not matter: A to B matches B to A. Coordinates are not compared, so free ends
    // match wherever they lie.
    return (m_pFig1 == pFigA && m_nConPtId1 == nPtA && m_pFig2 == pFigB && m_nConPtId2 == nPtB) ||
           (m_pFig1 == pFigB && m_nConPtId1 == nPtB && m_pFig2 == pFigA && m_nConPtId2 == nPtA);
}

void CConnector::ClearEndLinks()
{
    m_pFig1 = m_pFig2 = nullptr;
    m_nConPtId1 = m_nConPtId2 = -1;
}

void CConnector::NotifyEndFigures()
{
    if (m_pFig1) m_pFig1->AttachCon(this);
    if (m_pFig2) m_pFig2->AttachCon(this);
}

void CConnector::SwapEnds()
{
    std::swap(m_bSuppressEnd1, m_bSuppressEnd2);
    std::swap(m_ptEnd1, m_ptEnd2);
    std::swap(m_pFig1, m_pFig2);
    std::swap(m_nConPtId1, m_nConPtId2);
    StoreIds();
    Recalc();
}

// --- Identifiers ---

void CConnector::StoreIds()
{
    FId1 = m_pFig1 ? m_pFig1->GetId() : -1;
    FId2 = m_pFig2 ? m_pFig2->GetId() : -1;
}

void CConnector::ResolveIds(CObjList* pList)
{
    auto resolve = [pList](int& nId, CFigure*& pFig, int& nConPt)
    {
        // An id that is -1, unknown or not a figure's frees the end, as does a null list. The
        // stored point is left alone, so the line keeps its place.
        CDiagramObject* pObj = (nId != -1 && pList) ? pList->FindById(nId) : nullptr;
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE)
        {
            pFig = nullptr;
            nId = -1;
            nConPt = -1;
            return;
        }
        pFig = static_cast<CFigure*>(pObj);
    };
    resolve(FId1, m_pFig1, m_nConPtId1);
    resolve(FId2, m_pFig2, m_nConPtId2);
}

void CConnector::OffsetIds(int nOffset)
{
    // The connector's own id shifts with its end ids, while -1 stands for no figure and must stay.
    // With offset 100, ids 7 and -1 become 107 and -1.
    for (int* p : {&m_nId, &FId1, &FId2})
        if (*p != -1) *p += nOffset;
}

// --- Geometry ---

int CConnector::Recalc()
{
    // The stored points are both input and output. This works because CalcEndPointsFrom takes the
    // current points by value and writes its results last.
    CalcEndPoints(m_ptEnd1, m_ptEnd2);
    if (!(m_attribs.m_dwBehavior[0] & BC1_ASSIST)) return 0;
    // The first exact alignment is latched, and later calls keep it even if the ends move out of
    // line. A zero-length line passes both tests and is latched as vertical.
    if (m_nOrientation == 0)
    {
        if (IsVertical())
            m_nOrientation = 1;
        else if (IsHorizontal())
            m_nOrientation = 2;
    }
    return m_nOrientation != 0;
}

void CConnector::CalcEndPoints(CPoint& pt1, CPoint& pt2, const int* pDeltas1,
                               const int* pDeltas2) const
{
    CalcEndPointsFrom(m_ptEnd1, m_ptEnd2, pt1, pt2, pDeltas1, pDeltas2);
}

void CConnector::CalcTrackPoints(CPoint& pt1, CPoint& pt2, const int* pDeltas1,
                                 const int* pDeltas2) const
{
    // Free ends move by the offset; ends on figures follow their figures.
    CPoint cur1 = m_ptEnd1, cur2 = m_ptEnd2;
    if (!m_pFig1 && pDeltas1) cur1.Offset(pDeltas1[0], pDeltas1[1]);
    if (!m_pFig2 && pDeltas2) cur2.Offset(pDeltas2[0], pDeltas2[1]);
    CalcEndPointsFrom(cur1, cur2, pt1, pt2, m_pFig1 ? pDeltas1 : nullptr,
                      m_pFig2 ? pDeltas2 : nullptr);
}

void CConnector::CalcEndPointsFrom(CPoint cur1, CPoint cur2, CPoint& pt1, CPoint& pt2,
                                   const int* pDeltas1, const int* pDeltas2) const
{
    // Finds the point the opposite end aims at: the current point for a free or anchored end,
    // otherwise the connection point within the figure's bounds. If AdjustSides refuses the
    // deltas, rc is set back to the undisplaced bounds.
    auto refPoint = [](CFigure* pFig, int nConPt, const int* pDeltas, CPoint ptCur)
    {
        if (!pFig || nConPt == -2) return ptCur;
        CRect rc = pFig->m_rcBounds;
        if (pDeltas &&
            !pFig->AdjustSides(rc, pDeltas[0], pDeltas[1], pDeltas[2], pDeltas[3], FALSE))
            rc = pFig->m_rcBounds;
        return pFig->GetConPtPosInRect(nConPt, rc);
    };
    CPoint ref2 = refPoint(m_pFig2, m_nConPtId2, pDeltas2, cur2);
    CPoint ref1 = refPoint(m_pFig1, m_nConPtId1, pDeltas1, cur1);
    // An anchored end compares against its anchor moved with the figure.
    if (m_pFig1 && m_nConPtId1 == -2) ref1 = cur1;
    if (m_pFig2 && m_nConPtId2 == -2) ref2 = cur2;
    CPoint out1 = cur1, out2 = cur2;
    // Each end is clipped towards the other's reference point, not its clipped result, so it does
    // not matter which end is done first. A free end keeps its current point.
    if (m_pFig1)
        out1 = m_pFig1->ClipToOutline(m_nConPtId1, ref2, pDeltas1,
                                      m_nConPtId1 == -2 ? &cur1 : nullptr, FALSE);
    if (m_pFig2)
        out2 = m_pFig2->ClipToOutline(m_nConPtId2, ref1, pDeltas2,
                                      m_nConPtId2 == -2 ? &cur2 : nullptr, FALSE);
    pt1 = out1;
    pt2 = out2;
}

// For an end attached at a connection point other than an anchor, Recalc replaces the shifted
// point with one derived from the figure, so the shift has no lasting effect there.
void CConnector::Offset(int dx, int dy)
{
    m_ptEnd1.Offset(dx, dy);
    m_ptEnd2.Offset(dx, dy);
    Recalc();
}

void CConnector::OffsetEnds(int dx1, int dy1, int dx2, int dy2)
{
    m_ptEnd1.Offset(dx1, dy1);
    m_ptEnd2.Offset(dx2, dy2);
    Recalc();
}

BOOL CConnector::IsVertical() const
{
    // A latched orientation overrides the coordinates. Only at 0 do they decide, and then a
    // zero-length line is both vertical and horizontal.
    return m_nOrientation == 1 || (m_nOrientation != 2 && m_ptEnd1.x == m_ptEnd2.x);
}

BOOL CConnector::IsHorizontal() const
{
    return m_nOrientation == 2 || (m_nOrientation != 1 && m_ptEnd1.y == m_ptEnd2.y);
}

BOOL CConnector::IsFixedVertical() const
{
    return (m_attribs.m_dwBehavior[0] & BC1_ASSIST) && IsVertical();
}

BOOL CConnector::IsFixedHorizontal() const
{
    return (m_attribs.m_dwBehavior[0] & BC1_ASSIST) && IsHorizontal() && !IsVertical();
}

CRect CConnector::GetEndsRect() const
{
    CRect rc(m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x, m_ptEnd2.y);
    rc.NormalizeRect();
    return rc;
}

CPoint CConnector::GetMidPoint() const
{
    return MidPointOfPoints(m_ptEnd1, m_ptEnd2);
}

double CConnector::GetLength() const
{
    return CalcDistance(m_ptEnd1, m_ptEnd2);
}

BOOL CConnector::IsStraight() const
{
    return (m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP) == 0;
}

void CConnector::GetDrawRect(CRect& rect, int nMode, int nExtra) const
{
    rect = GetEndsRect();
    if (nMode == 0) return;
    const CConAttribs& a = m_attribs;
    int margin;
    // A smoothed curve can swing outside the box of its ends, so the margin follows the box
    // instead of the pen: two thirds of the longer side, 60 for a box of 90 by 30.
    if (a.m_dwBehavior[0] & BC1_SMOOTHED)
        margin = std::max(rect.Width(), rect.Height()) * 2 / 3;
    else
    {
        // The margins in this branch compete through max rather than add up. With nExtra 0 the
        // start is 1, and a line width of 5 raises it to 3.
        margin = std::max(0, nExtra / 2 + 1);
        margin = std::max(margin, a.m_nLineWidth / 2 + 1);
        bool branch =
            (m_pFig1 && m_pFig1->IsBranchJunction()) || (m_pFig2 && m_pFig2->IsBranchJunction());
        if (!m_bSuppressEnd1 || !m_bSuppressEnd2 || branch)
            margin = std::max(margin, std::max(a.m_nEnd1Length, a.m_nEnd2Length));
        bool pass = (m_pFig1 && m_pFig1->IsPassThroughJunction()) ||
                    (m_pFig2 && m_pFig2->IsPassThroughJunction());
        if (a.m_nJoin == 0x2000 && a.m_nLineWidth > 3 && a.m_nPenStyle == 0 && pass)
            margin = std::max(margin, a.m_nLineWidth * 10);
    }
    if (a.m_nFIType != -1) margin = std::max(margin, (a.m_nFIBdrWidth + 1) / 2 + a.m_nFISize);
    rect.InflateRect(margin, margin);
    if (m_pDoc && m_pDoc->m_bConnectorJogs)
        rect.InflateRect(m_pDoc->m_nConnectorJogRadius + 1, m_pDoc->m_nConnectorJogRadius + 1);
}

BOOL CConnector::IntersectsRect(const RECT& rc) const
{
    CRect draw, out;
    // The bare box of a horizontal or vertical line is empty, and IntersectRect finds nothing for
    // an empty rectangle. A nonzero mode adds margins, at least 1 for an unsmoothed line, so such
    // lines count too.
    GetDrawRect(draw, 2);
    return out.IntersectRect(&draw, &rc);
}

BOOL CConnector::IsWithinRect(const RECT& rc) const
{
    return PtInRect(&rc, m_ptEnd1) && PtInRect(&rc, m_ptEnd2);
}

BOOL CConnector::BoxOverlapsRect(const RECT& rc) const
{
    CRect box = GetEndsRect();
    return box.left <= rc.right && box.right >= rc.left && box.top <= rc.bottom &&
           box.bottom >= rc.top;
}

int CConnector::HitTestEndGrip(CPoint pt, int nTol) const
{
    // A tolerance of 8 gives d = 3, a grip from 3 before the end to 2 after it, as PtInRect
    // excludes the right and bottom edges. Below 4 the grip is empty and cannot be hit.
    int d = nTol / 2 - 1;
    for (int nEnd = 1; nEnd <= 2; ++nEnd)
    {
        const CPoint& e = nEnd == 1 ? m_ptEnd1 : m_ptEnd2;
        CRect grip(e.x, e.y, e.x, e.y);
        grip.InflateRect(d, d);
        if (grip.PtInRect(pt)) return nEnd;
    }
    return 0;
}

BOOL CConnector::HitTest(CPoint pt, int nTol, CPoint* pHit)
{
    if (IsSelected())
        if (int nEnd = HitTestEndGrip(pt, nTol))
        {
            if (pHit) *pHit = nEnd == 1 ? m_ptEnd1 : m_ptEnd2;
            return TRUE;
        }
    // Thick lines can be hit over their full width: nTol 6 and width 9 give max(3, 5) = 5. The
    // test runs along the straight segment between the ends, whatever the shape flags say.
    int tol = std::max(nTol / 2, (m_attribs.m_nLineWidth + 1) / 2);
    POINT nearest;
    if (!IsPointNearSegment(pt.x, pt.y, m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x, m_ptEnd2.y, tol,
                            &nearest))
        return FALSE;
    if (pHit) *pHit = nearest;
    return TRUE;
}

void CConnector::SetBehaviorFlags(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask, DWORD* pOut)
{
    // Only bits set in the mask change: old value 12, mask 6 and new bits 2 give 8 | 2 = 10. pOut
    // needs room for two values.
    m_attribs.m_dwBehavior[0] = (m_attribs.m_dwBehavior[0] & ~w1Mask) | (w1 & w1Mask);
    m_attribs.m_dwBehavior[1] = (m_attribs.m_dwBehavior[1] & ~w2Mask) | (w2 & w2Mask);
    if (pOut) pOut[0] = m_attribs.m_dwBehavior[0], pOut[1] = m_attribs.m_dwBehavior[1];
}

int CConnector::GetRepaintFlags() const
{
    int flags = 0;
    if (m_attribs.m_nFIType != -1 || (m_attribs.m_nPenStyle != 0 && m_attribs.m_nPenStyle != 5))
        flags |= 1;
    if (!IsStraight()) flags |= 2;
    return flags;
}

// --- Labels ---

CFigure* CConnector::FindLabel(int nKind, CStaple** ppStaple) const
{
    if (ppStaple) *ppStaple = nullptr;
    if (!m_pStaple || !m_pDoc || !m_pDoc->m_pStapleList) return nullptr;
    CStaple* pFound = nullptr;
    ForEachStapleAtCon(*m_pDoc->m_pStapleList, this,
                       [&](CStaple* pStaple)
                       {
                           // The walk does not stop at a match, so this test makes the first
                           // matching staple win. Staples without a figure are passed over.
                           if (pFound || !pStaple->m_pFig1) return;
                           bool match = nKind == STAPLE_CONLBL ? pStaple->IsConLabel()
                                        : nKind == STAPLE_LATLBL
                                            ? (pStaple->IsLatLabel() &&
                                               pStaple->m_nStapleType == STAPLE_LATLBL)
                                            : (pStaple->IsConLabel() || pStaple->IsLatLabel());
                           if (match) pFound = pStaple;
                       });
    if (!pFound) return nullptr;
    if (ppStaple) *ppStaple = pFound;
    return pFound->m_pFig1;
}

CFigure* CConnector::GetConLabel(CStaple** ppStaple) const
{
    return FindLabel(STAPLE_CONLBL, ppStaple);
}

CFigure* CConnector::GetLatLabel(CStaple** ppStaple) const
{
    return FindLabel(STAPLE_LATLBL, ppStaple);
}

CFigure* CConnector::GetConOrLatLabel(CStaple** ppStaple) const
{
    return FindLabel(0, ppStaple);
}

int GetLabelRects(const CWaypointPath& path, RECT* pRects, const CConAttribs& attribs, int nMax)
{
    int n = 0;
    if (!pRects || attribs.m_nLineWidth >= 20) return 0;
    // Entries without a connector or label take no slot, so an index in pRects is not an index in
    // the path.
    for (int i = 0; i < path.GetCount() && n < nMax; ++i)
    {
        const CConnector* pCon = path.GetEntry(i)->pCon;
        if (CFigure* pLabel = pCon ? pCon->GetConLabel() : nullptr)
            pRects[n++] = pLabel->m_rcBounds;
    }
    return n;
}
