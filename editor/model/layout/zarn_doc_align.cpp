// Align, Space Evenly and Center on Page: moving the selected units (a
// figure, a free label, an unattached connector, or a whole group counted
// once) relative to each other or to the page, each command one undo step
// whose records come from the document's move machinery.
#include "editor/geometry/float_geometry.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/doc_arrange.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
// Integer midpoints, as the rest of the placement code takes them.
CPoint Center(const RECT& rc)
{
    return CPoint(MidValue(rc.left, rc.right), MidValue(rc.top, rc.bottom));
}

// The visited marks live on the groups and outlast a command. DoAlign and DoSpaceEvenly both clear
// them first, since a mark left from an earlier run would make them pass over that group.
void ResetGroupsVisited(CZarnDoc& doc)
{
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        doc.m_pGroupList->GetNextGroup(pos)->m_nVisited = 0;
}

// The object's own rectangle: a figure's Bounds, a connector's end points.
CRect OwnRect(CDiagramObject* pObj)
{
    if (CFigure* pFig = AsFig(pObj)) return pFig->GetBounds();
    if (CConnector* pCon = AsCon(pObj)) return pCon->GetEndsRect();
    // Anything that is neither a figure nor a connector counts as an empty rectangle at the
    // origin.
    return CRect(0, 0, 0, 0);
}

// The rectangle an object moves as: its group's bounds when it is grouped.
CRect UnitRect(CDiagramObject* pObj)
{
    if (pObj->m_pGroup)
    {
        CRect rc;
        pObj->m_pGroup->GetBounds(rc);
        return rc;
    }
    return OwnRect(pObj);
}

// A connector label or lateral label, and the connector its staple is on.
CConnector* ConOfSlidingLabel(CFigure* pFig)
{
    if (!pFig || !pFig->IsLabel() || !pFig->m_pStaple) return nullptr;
    // Other stapled labels give null here, so DoAlign does not treat them as labels that slide
    // along a connector.
    if (!pFig->IsConLabel() && !pFig->IsLatLabel()) return nullptr;
    return pFig->m_pStaple->m_pCon;
}

bool Contains(CObjList* pList, CDiagramObject* pObj)
{
    for (POSITION pos = pList ? pList->GetHeadPosition() : nullptr; pos;)
        if (pList->GetNextObj(pos) == pObj) return true;
    return false;
}

// One attached end is enough. Such a connector is not moved as a unit of its own by DoAlign or
// DoSpaceEvenly.
bool IsAttachedCon(CDiagramObject* pObj)
{
    CConnector* pCon = AsCon(pObj);
    return pCon && (pCon->m_pFig1 || pCon->m_pFig2);
}
} // namespace

// Moves a connector label through its staple instead of moving the figure itself. The wanted
// centre is only a target: the label's place comes from the staple, so the result tells whether
// the bounds really changed, not whether the label got there.
int MoveConLabelBy(CZarnDoc& doc, CFigure* pLabel, int dx, int dy)
{
    CConnector* pCon = ConOfSlidingLabel(pLabel);
    if (!pCon || (dx == 0 && dy == 0)) return 0;
    CStaple* pStaple = pLabel->m_pStaple;
    const CRect before = pLabel->GetBounds();
    // The staple is logged before it slides, so that undo holds its old state. When logging fails,
    // nothing is changed.
    if (!UndoLog<UDOC_STPMOD>(&doc, pStaple)) return 0;
    const CPoint target = pLabel->GetCenter() + CPoint(dx, dy);
    if (!doc.SlideStapleTo(pStaple, pCon, target)) return 0;
    doc.UpdateStaples(FALSE);
    doc.SetModifiedFlag(TRUE);
    return pLabel->GetBounds() != before ? 1 : 0;
}

// Moves one object by wrapping it in a temporary list and running it through the document's move
// machinery. This replaces the document's move set with one built for that object, which is why
// the commands below build it again from the selection when they finish. A zero offset or a failed
// list allocation returns 0 with nothing moved.
int MoveObjAlone(CZarnDoc& doc, CDiagramObject* pObj, int dx, int dy)
{
    if (!pObj || (dx == 0 && dy == 0)) return 0;
    CObjList one;
    try
    {
        one.AddTail(pObj);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    doc.BuildMoveSet(&one, doc.m_pObjList, FALSE, 2);
    const int nResult = doc.MoveObjs(&one, dx, dy, TRUE, 0);
    one.RemoveAll();
    return nResult;
}

// Turns a wanted centre into an offset: a figure centred at (100, 50) and sent to (130, 50) moves
// by (30, 0). The centre is that of the figure itself even when it is grouped, so callers must
// work out the target from the figure's own rectangle and not from the group's.
int MoveFigCenterTo(CZarnDoc& doc, CFigure* pFig, int x, int y)
{
    if (!pFig) return 0;
    const CPoint c = Center(pFig->GetBounds());
    return MoveObjAlone(doc, pFig, x - c.x, y - c.y);
}

int MoveConCenterTo(CZarnDoc& doc, CConnector* pCon, int x, int y)
{
    if (!pCon) return 0;
    const CPoint c = Center(pCon->GetEndsRect());
    return MoveObjAlone(doc, pCon, x - c.x, y - c.y);
}

// Lines up the units in the list with its tail object, which stays where it is. Values 0 to 2
// align left edges, centres and right edges by moving across; 3 to 5 align tops, centres and
// bottoms by moving down or up. Returns the number of units that moved.
int DoAlign(CZarnDoc& doc, CObjList* pList, int nAlign)
{
    if (!pList || pList->IsEmpty() || nAlign < 0 || nAlign > 5) return 0;
    if (doc.CountMovableSelForAlign() < 2) return 0;

    ResetGroupsVisited(doc);
    CDiagramObject* pRef = pList->GetTailObj();
    const CRect r = UnitRect(pRef);
    // Marking the reference's group keeps its other members from being handled as a unit and
    // moving the reference off its own line.
    if (pRef->m_pGroup) pRef->m_pGroup->m_nVisited = 1;
    const int k = nAlign == 0   ? r.left
                  : nAlign == 1 ? MidValue(r.left, r.right)
                  : nAlign == 2 ? r.right
                  : nAlign == 3 ? r.top
                  : nAlign == 4 ? MidValue(r.top, r.bottom)
                                : r.bottom;

    // The objects from the newest to the oldest selected; the list is
    // copied because moving rebuilds the move set, not the selection.
    std::vector<CDiagramObject*> objs;
    for (POSITION pos = pList->GetTailPosition(); pos;)
        objs.push_back(pList->GetPrevObj(pos));

    int nMoved = 0;
    for (CDiagramObject* pObj : objs)
    {
        if (pObj == pRef) continue;
        if (pObj->m_pGroup)
        {
            if (pObj->m_pGroup->m_nVisited) continue;
            pObj->m_pGroup->m_nVisited = 1;
        }
        CFigure* pFig = AsFig(pObj);
        CConnector* pLabelCon = nullptr;
        if (pFig && !pObj->m_pGroup)
        {
            if (pFig->IsFigLabel() || pFig->IsFlowLabel()) continue;
            pLabelCon = ConOfSlidingLabel(pFig);
            // A label whose connector is in the list too is not aligned separately.
            if (pLabelCon && Contains(pList, pLabelCon)) continue;
        }
        if (IsAttachedCon(pObj)) continue;

        // Measured just before the move, so the offset is right even if an earlier move in this
        // loop shifted this unit. For centres, a reference from 100 to 200 gives k = 150; a unit
        // from 20 to 60 has its centre at 40, moves by 110 and ends at 130 to 170.
        const CRect q = UnitRect(pObj);
        int dx = 0, dy = 0;
        switch (nAlign)
        {
        case 0:
            dx = k - q.left;
            break;
        case 1:
            dx = k - MidValue(q.left, q.right);
            break;
        case 2:
            dx = k - q.right;
            break;
        case 3:
            dy = k - q.top;
            break;
        case 4:
            dy = k - MidValue(q.top, q.bottom);
            break;
        default:
            dy = k - q.bottom;
            break;
        }
        if (dx == 0 && dy == 0) continue;
        if (pLabelCon)
            nMoved += MoveConLabelBy(doc, pFig, dx, dy) ? 1 : 0;
        else
            nMoved += MoveObjAlone(doc, pObj, dx, dy) ? 1 : 0;
    }
    doc.UpdateStaples(FALSE);
    return nMoved;
}

int AlignSelection(CZarnDoc& doc, int nAlign)
{
    UndoBeginStep(&doc, UDMAC_ALIGN);
    const int nResult = DoAlign(doc, doc.m_pSelList, nAlign);
    doc.UndoEndStep();
    // The single moves left the move set built for the last object moved, so it is built again for
    // the whole selection.
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    return nResult;
}

// Spaces at least three units evenly, across for 1 to 4 and down for 5 to 8. In each range the
// first three even out centres, near edges (left or top) and far edges (right or bottom), while
// the last evens out the gaps between units. All units are measured first, then placed one by one
// in order of position. Returns the number of units that moved.
int DoSpaceEvenly(CZarnDoc& doc, CObjList* pList, int nSpace)
{
    if (!pList || nSpace < 1 || nSpace > 8) return 0;
    if (doc.CountMovableSelForSpacing() < 3) return 0;
    const bool bAcross = nSpace <= 4;
    const bool bSpacing = nSpace == 4 || nSpace == 8;

    // Counting pass: the candidates, each standing for its whole group.
    struct Unit
    {
        CDiagramObject* pObj;
        // The unit's rectangle as it was before any move; both the order and the offsets are
        // worked out from it.
        CRect q;
        bool bPlaced;
    };
    std::vector<Unit> units;
    ResetGroupsVisited(doc);
    // The starting values assume coordinates between -16000 and 16000.
    int minCx = 16000, maxCx = -16000, minCy = 16000, maxCy = -16000;
    int minL = 16000, maxL = -16000, minR = 16000, maxR = -16000;
    int minT = 16000, maxT = -16000, minB = 16000, maxB = -16000;
    long long sumW = 0, sumH = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pList->GetNextObj(pos);
        if (CFigure* pFig = AsFig(pObj))
        {
            if (pFig->IsJunction() || (pFig->IsLabel() && pFig->m_pStaple)) continue;
        }
        else if (!AsCon(pObj) || IsAttachedCon(pObj))
            continue;
        // The group is marked only after the member has passed the checks above, so a member left
        // out there does not hide its group from a later one.
        if (pObj->m_pGroup)
        {
            if (pObj->m_pGroup->m_nVisited) continue;
            pObj->m_pGroup->m_nVisited = 1;
        }
        const CRect q = UnitRect(pObj);
        units.push_back({pObj, q, false});
        const CPoint c = Center(q);
        minCx = std::min(minCx, c.x), maxCx = std::max(maxCx, c.x);
        minCy = std::min(minCy, c.y), maxCy = std::max(maxCy, c.y);
        minL = std::min(minL, (int)q.left), maxL = std::max(maxL, (int)q.left);
        minR = std::min(minR, (int)q.right), maxR = std::max(maxR, (int)q.right);
        minT = std::min(minT, (int)q.top), maxT = std::max(maxT, (int)q.top);
        minB = std::min(minB, (int)q.bottom), maxB = std::max(maxB, (int)q.bottom);
        sumW += q.Width();
        sumH += q.Height();
    }
    const int n = (int)units.size();
    // Counted again on the units really collected, which also keeps the divisor n - 1 below at 2
    // or more.
    if (n < 3) return 0;

    // With the grid on, both the start and the step are snapped, so each position reached by
    // adding steps stays on the grid. Even gaps depend on the units' sizes and are left unsnapped.
    const bool bGrid = doc.m_bAlignToGrid && !bSpacing;
    if (bGrid)
    {
        for (int* p : {&minCx, &maxCx, &minL, &maxL, &minR, &maxR})
            SnapToGridStep(*p, doc.m_nSnapX);
        for (int* p : {&minCy, &maxCy, &minT, &maxT, &minB, &maxB})
            SnapToGridStep(*p, doc.m_nSnapY);
    }
    // The step is the span divided by n - 1, with the remainder dropped: centres at 0, 30 and 101
    // give 50, so the last unit ends at 100.
    int nStep = 0;
    switch (nSpace)
    {
    case 1:
        nStep = (maxCx - minCx) / (n - 1);
        break;
    case 2:
        nStep = (maxL - minL) / (n - 1);
        break;
    case 3:
        nStep = (maxR - minR) / (n - 1);
        break;
    case 4:
        // The room left after all widths is shared out as gaps: widths of 20, 30 and 10 between 0
        // and 120 leave 60, which makes two gaps of 30. Units that overlap enough give a negative
        // gap.
        nStep = (int)((maxR - sumW - minL) / (n - 1));
        break;
    case 5:
        nStep = (maxCy - minCy) / (n - 1);
        break;
    case 6:
        nStep = (maxT - minT) / (n - 1);
        break;
    case 7:
        nStep = (maxB - minB) / (n - 1);
        break;
    default:
        nStep = (int)((maxB - sumH - minT) / (n - 1));
        break;
    }
    if (bGrid) SnapToGridStep(nStep, bAcross ? doc.m_nSnapX : doc.m_nSnapY);
    // The 0 for even gaps is never used as a position: the first unit stays put and sets p from
    // its far edge.
    int p = nSpace == 1   ? minCx
            : nSpace == 2 ? minL
            : nSpace == 3 ? minR
            : nSpace == 5 ? minCy
            : nSpace == 6 ? minT
            : nSpace == 7 ? minB
                          : 0;

    // The key a unit is ordered by, and the value its position is read at.
    auto keyOf = [&](const CRect& q)
    {
        switch (nSpace)
        {
        case 2:
            return (int)q.left;
        case 3:
            return (int)q.right;
        case 6:
            return (int)q.top;
        case 7:
            return (int)q.bottom;
        default:
            // Even gaps are ordered by centre too, though valueOf reads their position at the left
            // or top edge.
            return bAcross ? Center(q).x : Center(q).y;
        }
    };
    auto valueOf = [&](const CRect& q)
    {
        switch (nSpace)
        {
        case 2:
        case 4:
            return (int)q.left;
        case 3:
            return (int)q.right;
        case 6:
        case 8:
            return (int)q.top;
        case 7:
            return (int)q.bottom;
        default:
            return bAcross ? Center(q).x : Center(q).y;
        }
    };

    int nMoved = 0;
    for (int nPick = 0; nPick < n; ++nPick)
    {
        Unit* pBest = nullptr;
        int nBestKey = 16000;
        // The strict comparison leaves units with equal keys in list order.
        for (Unit& u : units)
            if (!u.bPlaced && keyOf(u.q) < nBestKey) pBest = &u, nBestKey = keyOf(u.q);
        if (!pBest) break;
        pBest->bPlaced = true;
        const int d = (bSpacing && nPick == 0) ? 0 : p - valueOf(pBest->q);
        // The offset comes from the unit's rectangle but is added to the object's own centre,
        // because the calls below measure that same centre and so move by exactly d.
        const CPoint c = Center(OwnRect(pBest->pObj));
        const CPoint target = bAcross ? CPoint(c.x + d, c.y) : CPoint(c.x, c.y + d);
        int r = 0;
        if (CFigure* pFig = AsFig(pBest->pObj))
            r = MoveFigCenterTo(doc, pFig, target.x, target.y);
        else
            r = MoveConCenterTo(doc, AsCon(pBest->pObj), target.x, target.y);
        nMoved += r ? 1 : 0;
        if (bSpacing)
            p = (bAcross ? pBest->q.right : pBest->q.bottom) + d + nStep;
        else
            p += nStep;
    }
    doc.PrepareSelectionMove();
    return nMoved;
}

// Runs the across pass and then the down pass as one undo step; the second measures the units
// afresh. A value outside its range switches that direction off, and no undo step is opened when
// both are off. A unit moved in both passes counts twice in the result.
int SpaceEvenly(CZarnDoc& doc, int nAcross, int nDown)
{
    if (nAcross < 0 || nAcross > 4) nAcross = 0;
    if (nDown != 0 && (nDown < 5 || nDown > 8)) nDown = 0;
    if (nAcross == 0 && nDown == 0) return 0;
    UndoBeginStep(&doc, UDMAC_SPACEEVEN);
    int nResult = 0;
    if (nAcross) nResult += DoSpaceEvenly(doc, doc.m_pSelList, nAcross);
    if (nDown) nResult += DoSpaceEvenly(doc, doc.m_pSelList, nDown);
    doc.UndoEndStep();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    return nResult;
}

// Centres the whole list on the page with one common offset, so the objects keep their places
// relative to each other. 0 centres across only, 1 down only and 2 both ways.
int DoCenterOnPage(CZarnDoc& doc, CObjList* pList, int nCenter)
{
    if (!pList || pList->IsEmpty() || nCenter < 0 || nCenter > 2) return 0;
    CRect page;
    doc.GetPosterRect(page);
    const CRect b = doc.GetObjSetRect(0, 0, 0, pList, FALSE);
    const CPoint pc = Center(page), bc = Center(b);
    int dx = nCenter != 1 ? pc.x - bc.x : 0;
    int dy = nCenter != 0 ? pc.y - bc.y : 0;
    // The offset is snapped, not the final position: objects already on the grid stay on it,
    // though the centre may then miss the page's centre slightly.
    if (doc.m_bAlignToGrid)
    {
        SnapToGridStep(dx, doc.m_nSnapX);
        SnapToGridStep(dy, doc.m_nSnapY);
    }
    if (dx == 0 && dy == 0) return 0;
    doc.BuildMoveSet(pList, doc.m_pObjList, FALSE, TRUE);
    return doc.MoveObjs(pList, dx, dy, TRUE, 0);
}

int CenterOnPage(CZarnDoc& doc, int nCenter)
{
    UndoBeginStep(&doc, UDMAC_CENTERPG);
    const int nResult = DoCenterOnPage(doc, doc.m_pSelList, nCenter);
    doc.UndoEndStep();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    return nResult;
}
