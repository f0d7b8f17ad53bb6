/*
 * Ties labels and pins to the connector or figure they belong to and moves them when that object
 * changes. A setter stores the tied objects and where they meet, then links the objects back,
 * copies their ids and takes snapshots; the kind is written last. UpdatePosition compares the live
 * geometry with the snapshots, works out the new rectangle, hands it to the document and takes
 * fresh snapshots once it succeeds. Connector positions and figure anchors are kept as 0..255, so
 * they survive a resize. Ids must pass through ResolveIds before loaded geometry is usable.
 */
#include "editor/model/labels/staple.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/labels/label_placement.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
struct PositionAnchors
{
    // ox, oy is the owner's anchor and lx, ly the label's; the two points face each other. In the
    // fourth row the owner's right-top (255, 0) meets the label's left-top (0, 0).
    int ox, oy, lx, ly;
};
// Owner and label anchors of the twelve standard figure-label positions.
constexpr PositionAnchors kPositions[12] = {
    {0, 0, 0, 255},     {127, 0, 127, 255}, {255, 0, 255, 255}, {255, 0, 0, 0},
    {255, 127, 0, 127}, {255, 255, 0, 255}, {255, 255, 255, 0}, {127, 255, 127, 0},
    {0, 255, 0, 0},     {0, 255, 255, 255}, {0, 127, 255, 127}, {0, 0, 255, 0},
};

bool LooseMatch(int table, int value)
{
    // 127 stands for the middle of a side, so it takes any inner value. Corner values must match
    // exactly, and 254 matches neither 127 nor 255.
    return table == 127 ? (value >= 1 && value <= 253) : table == value;
}

void Link(CDiagramObject* pObj, CStaple* pStaple)
{
    // An object holds one back pointer, so linking a second staple to it replaces the first.
    if (pObj) pObj->m_pStaple = pStaple;
}
} // namespace

int ScaleBy255(int f, int nLength)
{
    // 1 counts as 0 here, so an anchor one step from the edge lies on the edge.
    if (f < 0 || f > 255 || nLength < 0 || f <= 1) return 0;
    if (f == 255) return nLength;
    // Multiplied in 64 bits before dividing, and truncated: the middle anchor 127 of a length of
    // 60 gives 29, not 30.
    return (int)((long long)f * nLength / 255);
}

int RatioAlongSegment255(POINT pt, POINT pt1, POINT pt2)
{
    const long long dx = (long long)pt2.x - pt1.x, dy = (long long)pt2.y - pt1.y;
    // The longer axis gives the finer measure and is zero only when both ends coincide, which the
    // test below catches before the division.
    const bool horizontal = std::llabs(dx) >= std::llabs(dy);
    const long long len = horizontal ? dx : dy;
    if (len == 0) return 0;
    const long long along = horizontal ? (long long)pt.x - pt1.x : (long long)pt.y - pt1.y;
    // For a segment running backwards both along and len are negative, so the ratio still grows
    // from pt1 to pt2. With x from 100 to 400, a point at 175 gives 63.75, rounded to 64.
    const int ratio = (int)std::floor((double)along * 255.0 / (double)len + 0.5);
    return std::clamp(ratio, 0, 255);
}

CPoint PointAtRatio255(int nPos, POINT pt1, POINT pt2)
{
    // Truncates toward pt1: position 64 from x 100 to 400 adds 75.29, so x is 175. nPos is not
    // clamped here.
    return CPoint(pt1.x + (int)((long long)(pt2.x - pt1.x) * nPos / 255),
                  pt1.y + (int)((long long)(pt2.y - pt1.y) * nPos / 255));
}

void PointToRatios255(POINT pt, const RECT& rc, int& nX, int& nY)
{
    const long long w = (long long)rc.right - rc.left, h = (long long)rc.bottom - rc.top;
    // The result is not clamped: a point beyond the right edge gives more than 255.
    nX = w ? (int)(std::llabs((long long)pt.x - rc.left) * 255 / w) : 0;
    nY = h ? (int)(std::llabs((long long)pt.y - rc.top) * 255 / h) : 0;
}

CStaple::CStaple(CZarnDoc* pDoc) : CDiagramObject(pDoc) {}

CStaple::CStaple(const CStaple& other) : CDiagramObject(other)
{
    // The tied objects are shared, not duplicated, and their back pointers still name whichever
    // staple they named before. Selection and mark are not carried over to a new staple.
    CopyMembers(other);
    m_bSelected = FALSE;
    m_bMark = FALSE;
}

void CStaple::Assign(const CStaple& other)
{
    if (this == &other) return;
    CopyMembers(other);
    // Unlike the copy constructor, this takes over identity as well: id, document, selection and
    // mark. These base members are copied by hand, because CopyMembers covers the staple's own
    // fields only.
    m_nId = other.m_nId;
    m_pDoc = other.m_pDoc;
    m_bSelected = other.m_bSelected;
    m_bMark = other.m_bMark;
}

void CStaple::CopyMembers(const CStaple& o)
{
    // Both ways of copying go through this list, so a field added to the class has to be added
    // here too or copies will keep its default.
    m_pCon = o.m_pCon;
    m_nConId = o.m_nConId;
    m_nConPos = o.m_nConPos;
    m_pFig1 = o.m_pFig1;
    m_nFig1Id = o.m_nFig1Id;
    m_nFig1PosX = o.m_nFig1PosX;
    m_nFig1PosY = o.m_nFig1PosY;
    m_pFig2 = o.m_pFig2;
    m_nFig2Id = o.m_nFig2Id;
    m_nFig2PosX = o.m_nFig2PosX;
    m_nFig2PosY = o.m_nFig2PosY;
    m_nOffsetX = o.m_nOffsetX;
    m_nOffsetY = o.m_nOffsetY;
    m_nStapleType = o.m_nStapleType;
    m_nFlowSide = o.m_nFlowSide;
    m_nLateralOffset = o.m_nLateralOffset;
    m_nLateralConsistency = o.m_nLateralConsistency;
    m_ptConSnap1 = o.m_ptConSnap1;
    m_ptConSnap2 = o.m_ptConSnap2;
    m_rcFig1Snap = o.m_rcFig1Snap;
    m_rcFig2Snap = o.m_rcFig2Snap;
    m_sizeFig1Snap = o.m_sizeFig1Snap;
    m_nPinType = o.m_nPinType;
}

void CStaple::StoreIds()
{
    // -1 stands for no object, and ResolveIds and OffsetIds rely on that value.
    m_nConId = m_pCon ? m_pCon->GetId() : -1;
    m_nFig1Id = m_pFig1 ? m_pFig1->GetId() : -1;
    m_nFig2Id = m_pFig2 ? m_pFig2->GetId() : -1;
}

void CStaple::ResolveIds(CObjList* pList)
{
    // nId is taken by reference so that a failed lookup also clears the stored id. The kind is
    // checked before the pointer is used, because the static_casts below would accept an object of
    // another class.
    auto find = [pList](int& nId, int nKind) -> CDiagramObject*
    {
        CDiagramObject* pObj = (pList && nId != -1) ? pList->FindById(nId) : nullptr;
        if (!pObj || pObj->GetKind() != nKind)
        {
            nId = -1;
            return nullptr;
        }
        return pObj;
    };
    m_pCon = static_cast<CConnector*>(find(m_nConId, OBJKIND_CONNECTOR));
    m_pFig1 = static_cast<CFigure*>(find(m_nFig1Id, OBJKIND_FIGURE));
    m_pFig2 = static_cast<CFigure*>(find(m_nFig2Id, OBJKIND_FIGURE));
    Link(m_pCon, this);
    Link(m_pFig1, this);
    Link(m_pFig2, this);
    // Snapshots are taken from the objects just found, so a resolved staple starts out as unmoved.
    SnapshotAll();
}

void CStaple::OffsetIds(int nStapleOffset, int nObjOffset)
{
    // The staple's own id and the ids of the tied objects are shifted by separate amounts. -1 has
    // to stay as it is, or an absent object would turn into a real id.
    if (m_nId != -1) m_nId += nStapleOffset;
    for (int* p : {&m_nConId, &m_nFig1Id, &m_nFig2Id})
        if (*p != -1) *p += nObjOffset;
}

void CStaple::Tie()
{
    // Shared last step of the setters. The pointers must be in place already, since the links, ids
    // and snapshots are all read from them; the label itself is not moved.
    Link(m_pCon, this);
    Link(m_pFig1, this);
    Link(m_pFig2, this);
    StoreIds();
    SnapshotAll();
}

void CStaple::SetConLabel(CConnector* pCon, CPoint pt, CFigure* pLabel, int nLabelX, int nLabelY)
{
    m_pCon = pCon;
    // In connector and lateral labels the label is figure 1. In figure labels, pins and flow
    // labels figure 1 is the owner and figure 2 the label or pin.
    m_pFig1 = pLabel;
    m_nFig1PosX = nLabelX;
    m_nFig1PosY = nLabelY;
    m_pFig2 = nullptr;
    m_nFig2PosX = m_nFig2PosY = m_nOffsetX = m_nOffsetY = 0;
    // PosOnConnector measures on m_pCon, so the connector has to be stored first.
    m_nConPos = PosOnConnector(pt);
    Tie();
    m_nStapleType = STAPLE_CONLBL;
}

void CStaple::SetLatLabel(CConnector* pCon, CPoint pt, CFigure* pLabel, int nLateralOffset,
                          int nConsistency)
{
    m_pCon = pCon;
    m_pFig1 = pLabel;
    // The anchors are set to the middle, but the lateral placement does not read them: it works
    // from the signed distance and the consistency.
    m_nFig1PosX = m_nFig1PosY = 127;
    m_pFig2 = nullptr;
    m_nFig2PosX = m_nFig2PosY = m_nOffsetX = m_nOffsetY = 0;
    m_nLateralOffset = nLateralOffset;
    m_nLateralConsistency = nConsistency;
    m_nConPos = PosOnConnector(pt);
    Tie();
    m_nStapleType = STAPLE_LATLBL;
}

void CStaple::SetFigLabel(CFigure* pOwner, int nOwnerX, int nOwnerY, CFigure* pLabel, int nLabelX,
                          int nLabelY, int nOffsetX, int nOffsetY)
{
    m_pCon = nullptr;
    m_nConPos = 0;
    m_pFig1 = pOwner;
    m_nFig1PosX = nOwnerX;
    m_nFig1PosY = nOwnerY;
    m_pFig2 = pLabel;
    m_nFig2PosX = nLabelX;
    m_nFig2PosY = nLabelY;
    m_nOffsetX = nOffsetX;
    m_nOffsetY = nOffsetY;
    Tie();
    m_nStapleType = STAPLE_FIGLBL;
}

void CStaple::SetPin(CFigure* pOwner, int nOwnerX, int nOwnerY, CFigure* pPin, int nPinX, int nPinY,
                     int nOffsetX, int nOffsetY)
{
    SetFigLabel(pOwner, nOwnerX, nOwnerY, pPin, nPinX, nPinY, nOffsetX, nOffsetY);
    // SetFigLabel leaves the figure-label kind behind, so the pin kind must be written after the
    // call.
    m_nStapleType = STAPLE_PIN;
}

void CStaple::SetFlowLabel(CFigure* pFig, CFigure* pLabel, CConnector* pCon, int nFlowSide)
{
    // Anchors, offsets and connector position are left alone, because a flow label's rectangle is
    // computed by the document from the connector and the figure.
    m_pFig1 = pFig;
    m_pFig2 = pLabel;
    m_pCon = pCon;
    m_nFlowSide = nFlowSide;
    Tie();
    m_nStapleType = STAPLE_FLOWLBL;
}

BOOL CStaple::MoveToConnector(CConnector* pCon, BOOL bRePlace)
{
    if (!(IsConLabel() || IsLatLabel()) || !m_pCon) return FALSE;
    // A connector that has a label already is refused, and so is the present one, before anything
    // is changed.
    if (!pCon || pCon == m_pCon || pCon->HasLabel()) return FALSE;
    CConnector* pOld = m_pCon;
    m_pCon = pCon;
    // m_pCon names the new connector by now, so the old one looks for its staple when this staple
    // no longer ties it.
    pOld->FindOwnStaple();
    pCon->m_pStaple = this;
    StoreIds();
    // Without bRePlace the snapshot of the old connector stays, so the next UpdatePosition sees a
    // move if the two connectors' ends differ.
    if (bRePlace) RePlaceAtPoint(pCon->GetMidPoint(), TRUE);
    return TRUE;
}

BOOL CStaple::IsConLabel(BOOL bStrict)
{
    // Not a pure test: a staple of unsettled kind with a connector and a first figure is settled
    // as a connector label here. Asking this before IsLatLabel therefore decides the kind for
    // good.
    if (m_nStapleType == STAPLE_UNSETTLED && m_pCon && m_pFig1) m_nStapleType = STAPLE_CONLBL;
    if (m_nStapleType != STAPLE_CONLBL) return FALSE;
    return !bStrict || (m_pCon && m_pFig1);
}

BOOL CStaple::IsLatLabel(BOOL bStrict)
{
    // An unsettled staple with both objects answers TRUE, but its kind is written only when there
    // is a lateral offset.
    if (m_nStapleType == STAPLE_UNSETTLED && m_pCon && m_pFig1)
    {
        if (m_nLateralOffset != 0) m_nStapleType = STAPLE_LATLBL;
        return TRUE;
    }
    if (m_nStapleType != STAPLE_LATLBL) return FALSE;
    return !bStrict || (m_pCon && m_pFig1);
}

BOOL CStaple::IsFigLabel(BOOL bStrict)
{
    // The missing connector is what separates a figure label from the connector kinds while the
    // kind is unsettled.
    if (m_nStapleType == STAPLE_UNSETTLED && !m_pCon && m_pFig1 && m_pFig2)
        m_nStapleType = STAPLE_FIGLBL;
    if (m_nStapleType != STAPLE_FIGLBL) return FALSE;
    return !bStrict || (m_pFig1 && m_pFig2);
}

BOOL CStaple::IsFlowLabel(BOOL bStrict) const
{
    // This and IsPin never settle a kind; only a staple that was tied or stored as such passes.
    return m_nStapleType == STAPLE_FLOWLBL && (!bStrict || (m_pCon && m_pFig1 && m_pFig2));
}

BOOL CStaple::IsPin(BOOL bStrict) const
{
    return m_nStapleType == STAPLE_PIN && (!bStrict || (m_pFig1 && m_pFig2));
}

BOOL CStaple::IsValid()
{
    // The strict tests also require the pointers each kind needs, so a staple that lost one of its
    // objects in ResolveIds fails here. The call may settle the kind on its way.
    return IsConLabel(TRUE) || IsLatLabel(TRUE) || IsFigLabel(TRUE) || IsFlowLabel(TRUE) ||
           IsPin(TRUE);
}

const CPinRule* CStaple::GetPinRule()
{
    if (!IsPin()) return nullptr;
    if (m_nPinType != -1) return ::GetPinRule(m_nPinType);
    // The pin goes first and its owner second. When no rule is found m_nPinType stays -1, and the
    // search runs again on the next call.
    const CPinRule* pRule = FindPinRuleFor(m_pFig2, m_pFig1);
    if (pRule) m_nPinType = pRule->nId;
    return pRule;
}

BOOL CStaple::PinKeepsOnOwnerResize()
{
    // The type must be known already: with m_nPinType still at -1 the answer is FALSE and no rule
    // is searched for.
    if (!IsPin() || !m_pFig1 || !m_pFig2 || m_nPinType <= 0) return FALSE;
    const CPinRule* pRule = GetPinRule();
    return pRule && pRule->bKeepOnOwnerResize;
}

BOOL CStaple::PinKeepsOnPinResize()
{
    if (!IsPin() || !m_pFig1 || !m_pFig2 || m_nPinType <= 0) return FALSE;
    const CPinRule* pRule = GetPinRule();
    return pRule && pRule->bKeepOnPinResize;
}

void CStaple::SettleTypeAfterLoad()
{
    if (m_nStapleType != STAPLE_UNSETTLED) return;
    // Works from ids, so it can run before ResolveIds has filled the pointers. Staples that fit
    // neither case stay unsettled.
    if (m_nConId != -1 && m_nFig1Id != -1)
        m_nStapleType = STAPLE_CONLBL;
    else if (m_nConId == -1 && m_nFig1Id != -1 && m_nFig2Id != -1)
        m_nStapleType = STAPLE_FIGLBL;
}

BOOL CStaple::InvolvesFlagged()
{
    auto marked = [](const CDiagramObject* p) { return p && p->IsCascadeMarked(); };
    // Each kind counts the objects its label depends on; for a flow label only the connector
    // matters, although it ties two figures.
    if (IsConLabel() || IsLatLabel()) return marked(m_pFig1) || marked(m_pCon);
    if (IsFigLabel() || IsPin()) return marked(m_pFig1) || marked(m_pFig2);
    if (IsFlowLabel()) return marked(m_pCon);
    return marked(m_pFig1) || marked(m_pFig2);
}

int CStaple::GetPosition() const
{
    for (int i = 0; i < 12; ++i)
    {
        const PositionAnchors& a = kPositions[i];
        // All four values must match exactly; the index counts from 0, the positions from 1.
        if (a.ox == m_nFig1PosX && a.oy == m_nFig1PosY && a.lx == m_nFig2PosX &&
            a.ly == m_nFig2PosY)
            return i + 1;
    }
    return 0;
}

int CStaple::GetPositionLoose() const
{
    for (int i = 0; i < 12; ++i)
    {
        const PositionAnchors& a = kPositions[i];
        // Owner (100, 0) with label (200, 255) gives position 2 here, since 100 and 200 both pass
        // for a middle, while GetPosition gives 0.
        if (LooseMatch(a.ox, m_nFig1PosX) && LooseMatch(a.oy, m_nFig1PosY) &&
            LooseMatch(a.lx, m_nFig2PosX) && LooseMatch(a.ly, m_nFig2PosY))
            return i + 1;
    }
    return 0;
}

bool CStaple::GetPositionAnchors(int nPos, int& nOwnerX, int& nOwnerY, int& nLabelX, int& nLabelY)
{
    // The outputs are left untouched when the position is out of range.
    if (nPos < 1 || nPos > 12) return false;
    const PositionAnchors& a = kPositions[nPos - 1];
    nOwnerX = a.ox, nOwnerY = a.oy, nLabelX = a.lx, nLabelY = a.ly;
    return true;
}

CPoint CStaple::AnchorPoint(const RECT& rc, int fx, int fy)
{
    // On a rectangle (100, 100, 200, 160) the anchor (255, 127) is (200, 129): the full width, and
    // 127/255 of 60 truncated to 29.
    return CPoint(rc.left + ScaleBy255(fx, rc.right - rc.left),
                  rc.top + ScaleBy255(fy, rc.bottom - rc.top));
}

CPoint CStaple::GetConPosPoint() const
{
    return PointAtConPos(m_nConPos);
}

void CStaple::CalcConLabelRect(CPoint pt, CRect& rect, int nHeight, int nWidth) const
{
    int cx = nWidth, cy = nHeight;
    if (m_pFig1)
    {
        // A negative size means the label's present one; without a label it ends up as 0.
        if (cx < 0) cx = m_pFig1->m_rcBounds.Width();
        if (cy < 0) cy = m_pFig1->m_rcBounds.Height();
    }
    cx = std::max(cx, 0), cy = std::max(cy, 0);
    // Shifts the rectangle so that the label's anchor falls on pt. With anchor (127, 127), size 60
    // x 20 and pt (100, 100) it becomes (71, 91, 131, 111). Right and bottom are added afterwards,
    // which keeps the size exact.
    rect.left = pt.x - ScaleBy255(m_nFig1PosX, cx);
    rect.top = pt.y - ScaleBy255(m_nFig1PosY, cy);
    rect.right = rect.left + cx;
    rect.bottom = rect.top + cy;
}

void CStaple::CalcPinRect(int nWidth, int nHeight, CRect& rect) const
{
    if (!IsPin() || !m_pFig1)
    {
        rect.SetRectEmpty();
        return;
    }
    // The owner's anchor plus the offset is where the pin's own anchor goes; RecalcOffsets is the
    // inverse of this.
    CPoint at = AnchorPoint(m_pFig1->m_rcBounds, m_nFig1PosX, m_nFig1PosY);
    at.x += m_nOffsetX;
    at.y += m_nOffsetY;
    rect.left = at.x - ScaleBy255(m_nFig2PosX, nWidth);
    rect.top = at.y - ScaleBy255(m_nFig2PosY, nHeight);
    rect.right = rect.left + nWidth;
    rect.bottom = rect.top + nHeight;
}

int CStaple::PosOnConnector(CPoint pt) const
{
    if (!m_pCon) return 0;
    // The straight case matches PointAtRatio255, which PointAtConPos uses to go back.
    if (m_pCon->IsStraight() || !m_pDoc)
        return RatioAlongSegment255(pt, m_pCon->m_ptEnd1, m_pCon->m_ptEnd2);
    // Along the connector's own part of its chain's shaped path: the length
    // up to the nearest segment's start plus the way from there to the point
    // (taken at its nearest point on the path).
    CPointArray part;
    if (!m_pDoc->GetConPathPart(m_pCon, part)) return 0;
    const double total = part.GetLength();
    if (total <= 0) return 0;
    int nSeg = 0;
    const CPoint ptOn = part.NearestPoint(pt.x, pt.y, &nSeg);
    nSeg = std::clamp(nSeg, 0, part.GetCount() - 1);
    // GetLength is given a number of points, hence nSeg + 1 for the nSeg segments before this one.
    // On a part 200 long, a point 50 along gives 64.
    const double along = part.GetLength(nSeg + 1) + CalcDistance(*part.GetAt(nSeg), ptOn);
    return std::clamp((int)(along * 255.0 / total + 0.5), 0, 255);
}

CPoint CStaple::PointAtConPos(int nPos) const
{
    if (!m_pCon) return CPoint(0, 0);
    CShapedConChain chain;
    if (m_pCon->IsStraight() || !m_pDoc || !m_pDoc->GetShapedConChain(m_pCon, chain))
        return PointAtRatio255(nPos, m_pCon->m_ptEnd1, m_pCon->m_ptEnd2);
    // The fraction of the connector's straight length, placed in the chain
    // and scaled to the shaped chain's length.
    double dOwn = nPos / 255.0 * chain.dOwn;
    // A connector that runs against its chain counts its position from the other end.
    if (chain.bReversed) dOwn = chain.dOwn - dOwn;
    // With dBefore 50, dOwn 100, dTotal 200 and dShaped 240, position 255 lies at 150 of the
    // straight length and so at 180 on the shaped path.
    const double d = (chain.dBefore + dOwn) * (chain.dShaped / chain.dTotal);
    return chain.path.PointAtDistance(d, nullptr, nullptr);
}

CPoint CStaple::ProjectOnConnector(CPoint pt, int* pSegIndex, const CConnector* pCon) const
{
    if (!pCon) pCon = m_pCon;
    // Set at once, so a straight connector or a missing one reports segment 0.
    if (pSegIndex) *pSegIndex = 0;
    if (!pCon) return pt;
    CPoint ptOn;
    if (!pCon->IsStraight() && m_pDoc &&
        m_pDoc->NearestOnConPath(ptOn, const_cast<CConnector*>(pCon), pt, pSegIndex))
        return ptOn;
    return NearestPointOnLine(pt.x, pt.y, pCon->m_ptEnd1.x, pCon->m_ptEnd1.y, pCon->m_ptEnd2.x,
                              pCon->m_ptEnd2.y, true);
}

void CStaple::CalcLatLabelRect(const CConnector* pCon, CPoint pt, CRect& rect, CPoint& ptOnCon,
                               int& nSignedOffset, int nHeight, int nWidth) const
{
    if (!pCon) pCon = m_pCon;
    nSignedOffset = m_nLateralOffset;
    if (!pCon)
    {
        ptOnCon = pt;
        rect.SetRectEmpty();
        return;
    }
    CSize size(nWidth, nHeight);
    if (m_pFig1)
    {
        if (size.cx < 0) size.cx = m_pFig1->m_rcBounds.Width();
        if (size.cy < 0) size.cy = m_pFig1->m_rcBounds.Height();
    }
    size.cx = std::max<int>(size.cx, 0), size.cy = std::max<int>(size.cy, 0);
    ptOnCon = ProjectOnConnector(pt, nullptr, pCon);
    CRect rcPos, rcNeg;
    WORD wAlign;
    CPoint ptBeside;
    // Both sides are tried with the same size, and the rectangle whose centre is nearer to pt
    // wins. The alignment is not needed here and is dropped.
    pCon->PlaceLatLabel(ptOnCon, rcPos, wAlign, ptBeside, size, m_nLateralOffset,
                        m_nLateralConsistency);
    pCon->PlaceLatLabel(ptOnCon, rcNeg, wAlign, ptBeside, size, -m_nLateralOffset,
                        m_nLateralConsistency);
    POINT cPos, cNeg;
    GetRectCenter(rcPos, cPos);
    GetRectCenter(rcNeg, cNeg);
    // The comparison is strict, so a point equally far from both centres gets the negated offset.
    if (CalcDistance(cPos, pt) < CalcDistance(cNeg, pt))
        rect = rcPos;
    else
        rect = rcNeg, nSignedOffset = -m_nLateralOffset;
}

void CStaple::CalcLatLabelRectForSize(int nWidth, int nHeight, CRect& rect) const
{
    if (!m_pCon)
    {
        rect.SetRectEmpty();
        return;
    }
    WORD wAlign;
    CPoint ptBeside;
    // Uses the stored position and side as they are; unlike CalcLatLabelRect, it neither chooses a
    // side nor replaces a negative size.
    m_pCon->PlaceLatLabel(GetConPosPoint(), rect, wAlign, ptBeside, CSize(nWidth, nHeight),
                          m_nLateralOffset, m_nLateralConsistency);
}

void CStaple::RePlaceAtPoint(CPoint pt, BOOL bKeepOffset)
{
    if (IsLatLabel() && m_pCon)
    {
        CRect rc;
        CPoint ptOnCon;
        int nSigned;
        CalcLatLabelRect(m_pCon, pt, rc, ptOnCon, nSigned);
        // Only the stored position changes here. The label's rectangle follows at the next
        // UpdatePosition.
        m_nConPos = PosOnConnector(ptOnCon);
        if (!bKeepOffset) m_nLateralOffset = nSigned;
    }
    else
        m_nConPos = PosOnConnector(ProjectOnConnector(pt));
    // Emptied snapshots make that update see a change even though the connector itself has not
    // moved.
    ClearSnapshots();
}

void CStaple::RecalcOffsets(CZarnDoc* pDoc)
{
    if (!(IsFigLabel() || IsPin()) || !m_pFig1 || !m_pFig2) return;
    // Logged before the offsets change, so that the record holds the old ones.
    UndoLog<UDOC_STPMOD>(pDoc, this);
    CPoint a1 = AnchorPoint(m_pFig1->m_rcBounds, m_nFig1PosX, m_nFig1PosY);
    CPoint a2 = AnchorPoint(m_pFig2->m_rcBounds, m_nFig2PosX, m_nFig2PosY);
    // Owner anchor (200, 100) and label anchor (230, 90) give the offset (30, -10).
    m_nOffsetX = a2.x - a1.x;
    m_nOffsetY = a2.y - a1.y;
}

void CStaple::ScaleOffsets(const RECT& rcOld, const RECT& rcNew)
{
    if (!IsPin(TRUE)) return;
    int wOld = rcOld.right - rcOld.left, hOld = rcOld.bottom - rcOld.top;
    // Going from width 100 to 150 turns an offset of 20 into 30. An axis whose old size was 0
    // keeps its offset, as there is no ratio to apply.
    if (wOld != 0) m_nOffsetX = (int)((double)(rcNew.right - rcNew.left) * m_nOffsetX / wOld + 0.5);
    if (hOld != 0) m_nOffsetY = (int)((double)(rcNew.bottom - rcNew.top) * m_nOffsetY / hOld + 0.5);
}

namespace
{
// What a connector snapshot compares: the end points, or for a shaped
// connector the ends of its part of the chain's shaped path (which moves
// when a neighbour in the chain moves).
void ConnectorSnapPoints(CZarnDoc* pDoc, CConnector* pCon, CPoint& pt1, CPoint& pt2)
{
    pt1 = pCon->m_ptEnd1, pt2 = pCon->m_ptEnd2;
    CPointArray part;
    // A part with fewer than two points has no two ends to compare, so the connector's own ends
    // are kept.
    if (!pCon->IsStraight() && pDoc && pDoc->GetConPathPart(pCon, part) && part.GetCount() >= 2)
        pt1 = *part.GetAt(0), pt2 = part.GetLastPoint();
}
} // namespace

void CStaple::SnapshotConnector()
{
    if (m_pCon) ConnectorSnapPoints(m_pDoc, m_pCon, m_ptConSnap1, m_ptConSnap2);
}

void CStaple::SnapshotFig1()
{
    // The size is kept apart from the rectangle because LatLabelResized compares with it.
    if (m_pFig1) m_rcFig1Snap = m_pFig1->m_rcBounds, m_sizeFig1Snap = m_pFig1->m_rcBounds.Size();
}

void CStaple::SnapshotFig2()
{
    if (m_pFig2) m_rcFig2Snap = m_pFig2->m_rcBounds;
}

void CStaple::SnapshotAll()
{
    SnapshotConnector();
    SnapshotFig1();
    SnapshotFig2();
}

void CStaple::ClearSnapshots()
{
    m_ptConSnap1 = m_ptConSnap2 = CPoint(0, 0);
    m_rcFig1Snap.SetRectEmpty();
    m_rcFig2Snap.SetRectEmpty();
    m_sizeFig1Snap = CSize(0, 0);
}

BOOL CStaple::ConnectorMoved() const
{
    if (!m_pCon) return FALSE;
    CPoint pt1, pt2;
    // Must read the points the same way as SnapshotConnector, or a shaped connector would seem to
    // move at every test.
    ConnectorSnapPoints(m_pDoc, m_pCon, pt1, pt2);
    return pt1 != m_ptConSnap1 || pt2 != m_ptConSnap2;
}

BOOL CStaple::Fig1Changed() const
{
    return m_pFig1 && m_pFig1->m_rcBounds != m_rcFig1Snap;
}

BOOL CStaple::Fig2Changed() const
{
    return m_pFig2 && m_pFig2->m_rcBounds != m_rcFig2Snap;
}

BOOL CStaple::FigMoved()
{
    return (IsFigLabel() || IsPin()) && (Fig1Changed() || Fig2Changed());
}

BOOL CStaple::FlowChanged() const
{
    return IsFlowLabel(TRUE) && (Fig1Changed() || Fig2Changed() || ConnectorMoved());
}

BOOL CStaple::LatLabelChanged()
{
    // Figure 1 is the label itself, so dragging or resizing it counts as a change and brings it
    // back beside the connector.
    return IsLatLabel() && m_pCon && m_pFig1 && (Fig1Changed() || ConnectorMoved());
}

BOOL CStaple::Fig1Resized() const
{
    return m_pFig1 && m_pFig1->m_rcBounds.Size() != m_rcFig1Snap.Size();
}

BOOL CStaple::Fig2Resized() const
{
    return m_pFig2 && m_pFig2->m_rcBounds.Size() != m_rcFig2Snap.Size();
}

BOOL CStaple::LatLabelResized() const
{
    return m_pFig1 && m_pFig1->m_rcBounds.Size() != m_sizeFig1Snap;
}

namespace
{
// The rectangle a staple update gives a label or pin; an unchanged one
// records nothing.
BOOL SetTiedBounds(CZarnDoc* pDoc, CFigure* pFig, const CRect& rc)
{
    // Reported as success, so that the caller goes on and takes its snapshots.
    if (pFig->m_rcBounds == rc) return TRUE;
    return pDoc && pDoc->SetFigBounds(pFig, rc, TRUE);
}

// Gives a label the attributes the placement chose for it, recording them
// first; unchanged attributes record nothing.
BOOL ApplyLabelAttribs(CZarnDoc* pDoc, CFigure* pLabel, const CFigAttribs& attribs)
{
    if (pLabel->m_attribs.IsEqual(attribs)) return TRUE;
    // A refused record leaves the attributes as they were.
    if (!UndoLog<UDOC_FIGPROPS>(pDoc, pLabel)) return FALSE;
    pLabel->m_attribs.Assign(attribs);
    NotifyLabelAttribsChanged(pDoc, pLabel);
    return TRUE;
}
} // namespace

BOOL CStaple::UpdatePosition(CZarnDoc* pDoc, BOOL bRecordOffsets)
{
    auto setBounds = [pDoc](CFigure* pFig, const CRect& rc)
    { return SetTiedBounds(pDoc, pFig, rc); };
    // Keeps the pin's or label's size and puts its anchor at the owner's anchor plus the offset.
    auto follow = [&]()
    {
        CPoint at = AnchorPoint(m_pFig1->m_rcBounds, m_nFig1PosX, m_nFig1PosY);
        at.x += m_nOffsetX;
        at.y += m_nOffsetY;
        int cx = m_pFig2->m_rcBounds.Width(), cy = m_pFig2->m_rcBounds.Height();
        CRect rc(at.x - ScaleBy255(m_nFig2PosX, cx), at.y - ScaleBy255(m_nFig2PosY, cy), 0, 0);
        rc.right = rc.left + cx;
        rc.bottom = rc.top + cy;
        return setBounds(m_pFig2, rc);
    };

    BOOL bDone = FALSE;
    if (IsConLabel(TRUE))
    {
        // Only the connector is looked at: a connector label moved on its own is left where it is.
        if (!ConnectorMoved()) return FALSE;
        CRect rc;
        CalcConLabelRect(GetConPosPoint(), rc);
        if (!setBounds(m_pFig1, rc)) return FALSE;
        bDone = TRUE;
    }
    else if (IsLatLabel(TRUE))
    {
        if (!LatLabelChanged()) return FALSE;
        CRect rc;
        WORD wAlign;
        CPoint ptBeside;
        const BOOL bResized = LatLabelResized();
        m_pCon->PlaceLatLabel(GetConPosPoint(), rc, wAlign, ptBeside, m_pFig1->m_rcBounds.Size(),
                              m_nLateralOffset, m_nLateralConsistency);
        if (!setBounds(m_pFig1, rc)) return FALSE;
        // A label whose size differs from the snapshot keeps its own text alignment; otherwise the
        // placement's alignment is applied.
        if (!bResized)
        {
            CFigAttribs attribs;
            attribs.Assign(m_pFig1->m_attribs);
            attribs.SetTextAlignBits(wAlign);
            if (!ApplyLabelAttribs(pDoc, m_pFig1, attribs)) return FALSE;
        }
        bDone = TRUE;
    }
    else if (IsFigLabel(TRUE))
    {
        if (!FigMoved()) return FALSE;
        if (OwnerMovedAlone())
        {
            if (!follow()) return FALSE;
        }
        else if (bRecordOffsets)
            RecalcOffsets(pDoc);
        bDone = TRUE;
    }
    else if (IsFlowLabel(TRUE))
    {
        if (!FlowChanged() || !pDoc) return FALSE;
        int nFigGap, nConGap, nCode1, nCode2;
        pDoc->GetLabelSpacing(nFigGap, nConGap);
        CRect rc1, rc2;
        if (!pDoc->CalcFlowLabelRects(m_pCon, m_pFig1, m_pFig2->m_rcBounds.Size(), nFigGap, nConGap,
                                      rc1, rc2, nCode1, nCode2))
            return FALSE;
        const BOOL bFirst = m_nFlowSide == 1;
        if (!setBounds(m_pFig2, bFirst ? rc1 : rc2)) return FALSE;
        CFigAttribs attribs;
        attribs.Assign(m_pFig2->m_attribs);
        attribs.SetTextAlignForCode(bFirst ? nCode1 : nCode2);
        if (!ApplyLabelAttribs(pDoc, m_pFig2, attribs)) return FALSE;
        bDone = TRUE;
    }
    else if (IsPin(TRUE))
    {
        if (!FigMoved()) return FALSE;
        BOOL bOwnerResized = Fig1Resized(), bPinResized = Fig2Resized();
        // The pin stays put only if exactly one of the two was resized and the rule keeps it for
        // that case. Otherwise a resized pin is set back on its anchor at its new size.
        BOOL bKeep = (bOwnerResized != bPinResized) && ((bPinResized && PinKeepsOnPinResize()) ||
                                                        (bOwnerResized && PinKeepsOnOwnerResize()));
        if (!bKeep && (OwnerMovedAlone() || bPinResized))
        {
            if (!follow()) return FALSE;
        }
        else if (bRecordOffsets)
            RecalcOffsets(pDoc);
        bDone = TRUE;
    }
    // The early returns skip this, so a refused update is still seen as a change at the next call.
    if (bDone) SnapshotAll();
    return bDone;
}

CStapleLinksScope::CStapleLinksScope(CStapleList* pList)
{
    // With an index on the list already, m_pList stays null and the destructor leaves the outer
    // scope's index alone.
    if (!pList || pList->m_pLinks) return;
    for (POSITION pos = pList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(pList->GetNextObj(pos));
        if (pStaple->m_pFig1) m_links.atFig1[pStaple->m_pFig1].push_back(pStaple);
        if (pStaple->m_pCon) m_links.atCon[pStaple->m_pCon].push_back(pStaple);
    }
    m_pList = pList;
    // Published only when complete. The list points into this object, so the scope must not
    // outlive the list.
    m_pList->m_pLinks = &m_links;
}

CStapleLinksScope::~CStapleLinksScope()
{
    if (m_pList) m_pList->m_pLinks = nullptr;
}
