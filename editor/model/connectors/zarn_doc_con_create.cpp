#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/connectors/doc_waypoints.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <vector>

namespace
{
bool MeetsFig(const CConnector* pCon, const CFigure* pFig)
{
    return pCon && pFig && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig);
}

// Closes the step being built and takes it back whole. Nothing is done when
// no step is being built: an earlier, finished step is never touched.
void RollBackOpenStep(CZarnDoc& doc)
{
    if (doc.m_nUndoStepStart < 0) return;
    doc.UndoEndStep();
    Undo(&doc);
}

// The pin staple that ties the two figures together, either way round.
CStaple* FindPinBetween(CZarnDoc& doc, const CFigure* pA, const CFigure* pB)
{
    if (!pA || !pB || !doc.m_pStapleList) return nullptr;
    for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->IsPin() && ((pStaple->m_pFig1 == pA && pStaple->m_pFig2 == pB) ||
                                 (pStaple->m_pFig1 == pB && pStaple->m_pFig2 == pA)))
            return pStaple;
    }
    return nullptr;
}

// Removes the end symbol of one end through the logged property change.
int ClearEndSymbol(CZarnDoc& doc, CConnector* pCon, int nEnd)
{
    CConAttribs attribs = pCon->m_attribs;
    CConPropMask mask;
    if (nEnd == 1)
        attribs.m_nEnd1 = 0, mask.m_bEnd1 = TRUE;
    else
        attribs.m_nEnd2 = 0, mask.m_bEnd2 = TRUE;
    return doc.ApplyPropsToConnector(pCon, attribs, pCon->m_nStyle, mask, TRUE) >= 0;
}

// The point nGap from pt toward ptToward, or pt itself when the two are no
// farther apart than the gap.
CPoint StepToward(CPoint pt, CPoint ptToward, int nGap)
{
    if (CalcDistance(pt.x, pt.y, ptToward.x, ptToward.y) <= nGap) return pt;
    return PointAtDistanceAlongLine(nGap, pt.x, pt.y, ptToward.x, ptToward.y);
}

CFigure* SplitFailed(CZarnDoc& doc, BOOL* pbDone)
{
    RollBackOpenStep(doc);
    if (pbDone) *pbDone = FALSE;
    return nullptr;
}
} // namespace

int CheckNewConnectorPath(CZarnDoc& doc, const CWaypointPath& path, BOOL bReroute, int nMinLength)
{
    if (path.GetCount() != 2) return NEWCON_OK;
    const WaypointEntry& a = *path.GetEntry(0);
    const WaypointEntry& b = *path.GetEntry(1);
    if (a.pCon &&
        (a.pCon == b.pCon || (b.pFig && b.pFig->IsJunction() && MeetsFig(a.pCon, b.pFig))))
        return NEWCON_CON_TO_ITSELF;
    if (b.pCon && a.pFig && a.pFig->IsJunction() && MeetsFig(b.pCon, a.pFig))
        return NEWCON_CON_TO_ITSELF;
    if (a.pFig && a.pFig == b.pFig) return NEWCON_FIG_TO_ITSELF;
    if (doc.HasConBetween(a.pFig, a.nConPtId, b.pFig, b.nConPtId, bReroute))
        return NEWCON_DUPLICATE;
    if (!a.pFig && !b.pFig && CalcDistanceRounded(a.pt, b.pt) < nMinLength) return NEWCON_TOO_SHORT;
    return NEWCON_OK;
}

void InvalidatePath(CZarnDoc& doc, const CWaypointPath& path, const CConAttribs& attribs)
{
    const int nCount = path.GetCount();
    if (nCount < 2) return;
    // A stand-in connector laid on each segment in turn; its ends are
    // never made known to the figures.
    CConnector temp(attribs, doc.m_nCurConStyle, &doc);
    for (int i = 0; i + 1 < nCount; ++i)
    {
        const WaypointEntry& a = *path.GetEntry(i);
        const WaypointEntry& b = *path.GetEntry(i + 1);
        temp.ClearEndLinks();
        temp.AttachEnd(1, a.pFig, a.nConPtId, a.pt, TRUE, TRUE);
        temp.AttachEnd(2, b.pFig, b.nConPtId, b.pt, TRUE, TRUE);
        temp.m_bSuppressEnd1 = i > 0 ? TRUE : FALSE;
        temp.m_bSuppressEnd2 = i + 2 < nCount ? TRUE : FALSE;
        temp.Recalc();
        doc.InvalidateObj(&temp);
    }
    temp.ClearEndLinks();
}

CFigure* DoSplitConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, BOOL bReattachAtEnd,
                          BOOL bAutoDelJct, BOOL bSnip, int nGap, BOOL* pbDone)
{
    if (pbDone) *pbDone = FALSE;
    if (!pCon || !doc.m_pObjList || !doc.m_pObjList->Contains(pCon))
        return SplitFailed(doc, pbDone);
    const CPoint pt(x, y);
    CFigure *pFig1 = nullptr, *pFig2 = nullptr;
    int nPt1 = -1, nPt2 = -1;
    CPoint pt1, pt2;
    pCon->GetEnd(1, pFig1, nPt1, pt1);
    pCon->GetEnd(2, pFig2, nPt2, pt2);
    const BOOL bSelected = pCon->IsSelected();
    const BOOL bSuppress1 = pCon->m_bSuppressEnd1, bSuppress2 = pCon->m_bSuppressEnd2;

    // A pin between the two end figures does not survive the cut.
    if (CStaple* pPin = FindPinBetween(doc, pFig1, pFig2))
        if (!doc.CutStaple(pPin, -1)) return SplitFailed(doc, pbDone);

    CFigure* pJunction = nullptr;
    if (!bSnip)
    {
        pJunction = doc.CreateJunctionFig(x, y, bAutoDelJct);
        if (!pJunction) return SplitFailed(doc, pbDone);
        if (bReattachAtEnd && (pt == pt1 || pt == pt2))
        {
            // The junction takes the end's place; nothing is split.
            const int nEnd = pt == pt1 ? 1 : 2;
            if (!ReattachConEnd(doc, pCon, nEnd, pJunction, -1, pt) ||
                !UndoLog<UDOC_CONPROPS>(&doc, pCon))
                return SplitFailed(doc, pbDone);
            (nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2) = TRUE;
            doc.InvalidateObj(pCon);
            if (pbDone) *pbDone = TRUE;
            return pJunction;
        }
    }

    CConnector* pFirst = doc.DuplicateCon(pCon);
    CConnector* pSecond = pFirst ? doc.DuplicateCon(pCon) : nullptr;
    if (!pSecond) return SplitFailed(doc, pbDone);
    if (pJunction)
    {
        const int nFirst = doc.m_pObjList->IndexOf(pFirst);
        const int nJunction = doc.m_pObjList->IndexOf(pJunction);
        if (nFirst >= 0 && nJunction >= 0)
            doc.m_pObjList->MoveToIndex(nJunction, nJunction > nFirst ? nFirst + 1 : nFirst);
    }

    if (pCon->m_pStaple)
    {
        // A label goes to the part it lies on.
        const int nRatio = RatioAlongSegment255(pt, pt1, pt2);
        CStaple* pLabels[2] = {doc.GetConLabelStaple(pCon), doc.GetLatLabelStaple(pCon)};
        for (CStaple* pLabel : pLabels)
        {
            if (!pLabel) continue;
            CConnector* pTo = pLabel->m_nConPos < nRatio ? pFirst : pSecond;
            if (!doc.MoveStapleTo(pLabel, pTo, 1) && !doc.CutStaple(pLabel, -1))
                return SplitFailed(doc, pbDone);
        }
        if (pFig1) doc.RewireFlowLabelCon(pFig1, pCon, pFirst);
        if (pFig2) doc.RewireFlowLabelCon(pFig2, pCon, pSecond);
    }
    if (!doc.CutCon(pCon, TRUE, TRUE, -1)) return SplitFailed(doc, pbDone);

    // Where the parts meet: at the junction, or with a snip a gap that ends
    // at the point (the first part stops nGap short of it).
    const CPoint ptCut1 = pJunction ? pt : StepToward(pt, pt1, nGap);
    const CPoint ptCut2 = pJunction ? pt : StepToward(ptCut1, pt2, nGap);
    if (!ReattachConEnd(doc, pFirst, 1, pFig1, nPt1, pt1) ||
        !ReattachConEnd(doc, pFirst, 2, pJunction, -1, ptCut1) ||
        !ReattachConEnd(doc, pSecond, 1, pJunction, -1, ptCut2) ||
        !ReattachConEnd(doc, pSecond, 2, pFig2, nPt2, pt2))
        return SplitFailed(doc, pbDone);
    if (!pJunction && (!ClearEndSymbol(doc, pFirst, 2) || !ClearEndSymbol(doc, pSecond, 1)))
        return SplitFailed(doc, pbDone);
    pFirst->m_bSuppressEnd1 = bSuppress1;
    pFirst->m_bSuppressEnd2 = !bSnip;
    pSecond->m_bSuppressEnd1 = !bSnip;
    pSecond->m_bSuppressEnd2 = bSuppress2;
    for (CConnector* pPart : {pFirst, pSecond})
    {
        pPart->Recalc();
        if (bSelected)
            doc.AddObjToSel(pPart, 2, TRUE);
        else
            doc.InvalidateObj(pPart);
    }
    doc.UpdateStaples(FALSE);
    doc.SetModifiedFlag(TRUE);
    if (pbDone) *pbDone = TRUE;
    return pJunction;
}

CFigure* SplitConnectorAt(CZarnDoc& doc, CConnector* pCon, int x, int y, int nCode)
{
    if (!pCon) return nullptr;
    UndoBeginStep(&doc, nCode);
    BOOL bDone = FALSE;
    CFigure* pJunction = DoSplitConnector(doc, pCon, x, y, FALSE, FALSE, FALSE, 0, &bDone);
    // A failed split has taken its step back already.
    if (!bDone) return nullptr;
    doc.UndoEndStep();
    doc.UpdateStaples(FALSE);
    return pJunction;
}

int DoSnipConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, int nGap)
{
    BOOL bDone = FALSE;
    DoSplitConnector(doc, pCon, x, y, FALSE, FALSE, TRUE, nGap, &bDone);
    return bDone ? 1 : 0;
}

int SnipConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, int nGap)
{
    if (!pCon) return 0;
    UndoBeginStep(&doc, UDMAC_SNIPCON);
    if (!DoSnipConnector(doc, pCon, x, y, nGap)) return 0;
    doc.UndoEndStep();
    doc.UpdateStaples(FALSE);
    return 1;
}

namespace
{
// The end of the connector away from the point, or its end 1 when neither
// end is there.
CPoint FarEndFrom(const CConnector* pCon, CPoint pt)
{
    return pCon->m_ptEnd1 == pt ? pCon->m_ptEnd2 : pCon->m_ptEnd1;
}

// A path entry on a connector (and no figure) splits the connector there;
// the entry then lies on the new junction. FALSE when the split failed (its
// step is taken back).
BOOL SplitAtEntry(CZarnDoc& doc, WaypointEntry& entry)
{
    BOOL bDone = FALSE;
    CFigure* pJunction =
        DoSplitConnector(doc, entry.pCon, entry.pt.x, entry.pt.y, TRUE, TRUE, FALSE, 0, &bDone);
    if (!bDone || !pJunction) return FALSE;
    entry.pFig = pJunction;
    entry.nConPtId = -1;
    entry.pCon = nullptr;
    return TRUE;
}
} // namespace

namespace
{
// The connector beyond the pass-through junction at an end, or null.
CConnector* NextInChain(CZarnDoc& doc, CConnector* pCon, int nEnd)
{
    if (!pCon) return nullptr;
    CFigure* pFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
    if (!pFig || !pFig->IsJunction() || !pFig->IsPassThroughJunction()) return nullptr;
    return doc.GetConBeyondJunction(nEnd, pCon);
}

// Moves a new object to the 0-based object-list index nAt and moves nAt on.
// New objects need no order record: undoing their creation removes them
// wherever they stand.
void PlaceAt(CZarnDoc& doc, CDiagramObject* pObj, int& nAt)
{
    const int nFrom = doc.m_pObjList->IndexOf(pObj);
    const int nCount = doc.m_pObjList->GetCount();
    if (nFrom < 0) return;
    const int nTo = nAt < nCount ? nAt : nCount - 1;
    if (nTo != nFrom) doc.m_pObjList->MoveToIndex(nFrom, nTo);
    ++nAt;
}

// The re-routed chain's connector, lateral and flow labels go over from the
// old connector at this place to the new one (a flow label is cut when the
// new connector has no figure at that end). FALSE when a change could not
// be recorded.
BOOL TakeOverFromOld(CZarnDoc& doc, CConnector* pOld, CConnector* pNew)
{
    for (CStaple* pLabel : {doc.GetConLabelStaple(pOld), doc.GetLatLabelStaple(pOld)})
    {
        if (!pLabel) continue;
        if (!doc.MoveStapleTo(pLabel, pNew, 1)) return FALSE;
        pLabel->m_bDrag = FALSE;
    }
    for (int nEnd : {1, 2})
    {
        CFigure* pOldFig = nEnd == 1 ? pOld->m_pFig1 : pOld->m_pFig2;
        if (!pOldFig) continue;
        CFigure* pNewFig = nEnd == 1 ? pNew->m_pFig1 : pNew->m_pFig2;
        if (pNewFig)
            doc.RewireFlowLabel(pOldFig, pOld, pNew, pNewFig);
        else
            for (int nSide : {1, 2})
                if (CStaple* pFlow = doc.FindFlowLabelStaple(pOld, pOldFig, nSide))
                    if (!doc.CutStaple(pFlow, -1)) return FALSE;
    }
    return TRUE;
}
} // namespace

namespace
{
// Every leg of the route runs across or down between the points where its
// ends really meet their figures.
bool IsAxisParallelRoute(const CWaypointPath& path)
{
    for (int i = 1; i < path.GetCount(); ++i)
    {
        const CPoint a = GetAttachPoint(path, i - 1), b = GetAttachPoint(path, i);
        if (a.x != b.x && a.y != b.y) return false;
    }
    return true;
}
} // namespace

int DoCreateConnectorFromPath(CZarnDoc& doc, const CWaypointPath& path, CConnector* pReroute,
                              int nEnd, BOOL bNoAttach, CFigure** ppLabel, int nPosition,
                              CConnector** ppFirst)
{
    if (ppLabel) *ppLabel = nullptr;
    if (ppFirst) *ppFirst = nullptr;
    if (pReroute && (!doc.m_pObjList || !doc.m_pObjList->Contains(pReroute))) return 0;
    const int nCount = path.GetCount();
    if (nCount < 2) return 1;
    const BOOL bReroute = pReroute != nullptr;
    CConAttribs attribs;
    int nStyle = -1;
    if (bReroute)
    {
        attribs = pReroute->m_attribs;
        nStyle = pReroute->m_nStyle;
    }
    else if (doc.m_pCurConStyle)
    {
        attribs = doc.m_pCurConStyle->m_attribs;
        nStyle = doc.m_nCurConStyle;
    }
    std::vector<WaypointEntry> entries;
    for (int i = 0; i < nCount; ++i)
        entries.push_back(*path.GetEntry(i));
    // A route of several legs that all run across or down (drawn with Alt,
    // or clicked corner by corner with the alignment's help) keeps its
    // right angles when a figure at an end moves: its connectors fix their
    // direction (bit 1, which the connector sheets show as guided), so the
    // move takes the corner along instead of slanting the leg. A connector
    // without assistance (manual) is left as drawn.
    if (nCount > 2 && (attribs.m_dwBehavior[0] & (BC1_ASSIST | BC1_MANUAL)) != BC1_MANUAL &&
        IsAxisParallelRoute(path))
        attribs.m_dwBehavior[0] |= BC1_ASSIST;
    WaypointEntry& first = entries.front();
    WaypointEntry& last = entries.back();

    if (!bNoAttach)
    {
        if (!first.pFig && first.pCon)
        {
            CConnector* pSplit = first.pCon;
            if (!SplitAtEntry(doc, first)) return 0;
            if (!last.pFig && last.pCon == pSplit)
            {
                // The path ends on the connector it started on: the end
                // lies on the part on its side of the new junction.
                CConnector *pCon1 = nullptr, *pCon2 = nullptr;
                doc.GetConsAtFig(first.pFig, pCon1, pCon2);
                if (!pCon1 || !pCon2)
                    last.pCon = nullptr;
                else
                {
                    const CPoint ptJ = first.pFig->GetCenter();
                    const CPoint ptFar = FarEndFrom(pCon1, ptJ);
                    last.pCon =
                        CalcDistance(ptJ, ptFar) > CalcDistance(last.pt, ptFar) ? pCon1 : pCon2;
                }
            }
        }
        if (!last.pFig && last.pCon && !SplitAtEntry(doc, last)) return 0;
    }

    // A re-routed chain lands where it stood, but in front of the figure
    // it now ends on and that figure's labels.
    int nAt = bReroute ? nPosition : -1;
    if (nAt >= 0 && last.pFig)
    {
        const int nFig = doc.m_pObjList->IndexOf(last.pFig);
        if (nFig >= 0 && nAt < nFig)
        {
            nAt = nFig + 1;
            for (; nAt < doc.m_pObjList->GetCount(); ++nAt)
            {
                CDiagramObject* pNext = doc.m_pObjList->GetObjAt(doc.m_pObjList->FindIndex(nAt));
                CStaple* pStaple = pNext->GetKind() == OBJKIND_FIGURE ? pNext->m_pStaple : nullptr;
                if (!pStaple || (pStaple->m_pFig1 != last.pFig && pStaple->m_pFig2 != last.pFig))
                    break;
            }
        }
    }

    // The old chain is walked along with the new connectors, from its far
    // end, to hand over labels and selection place by place.
    CConnector* pOld = nullptr;
    if (bReroute)
    {
        CWaypointPath oldPath;
        pOld = CollectConChain(doc, oldPath, pReroute, nEnd, FALSE, nullptr);
    }
    else
        doc.ClearSelection(TRUE);
    const BOOL bSelect = ZarnSettings().SelectAfterConnectorCreate != 0;
    const int nSegments = nCount - 1;
    CConnector* pLastCon = nullptr;
    CConnector* pLastOld = nullptr;
    for (int i = 0; i < nSegments; ++i)
    {
        WaypointEntry& from = entries[i];
        WaypointEntry& to = entries[i + 1];
        CFigure* pNewJunction = nullptr;
        if (i + 1 < nSegments)
        {
            to.pFig = pNewJunction = doc.CreateJunctionFig(to.pt.x, to.pt.y, FALSE);
            if (!to.pFig)
            {
                RollBackOpenStep(doc);
                return 0;
            }
            to.nConPtId = -1;
            doc.InvalidateObj(to.pFig);
            CFigure* pOldJunction = pOld ? (nEnd == 1 ? pOld->m_pFig1 : pOld->m_pFig2) : nullptr;
            if ((bReroute && pOldJunction && pOldJunction->IsSelected()) || bSelect)
                doc.AddObjToSel(to.pFig, 2, TRUE);
        }
        // A free point on a figure at the path's ends becomes a connection
        // point of its own (the figure's centre when none can be added).
        for (WaypointEntry* pEnd : {&from, &to})
            if (pEnd->pFig && pEnd->nConPtId == -2)
            {
                int nId = -1;
                if (!AddConPtAtPoint(doc, pEnd->pFig, pEnd->pt.x, pEnd->pt.y, &nId, 1, FALSE))
                    nId = -1;
                pEnd->nConPtId = nId;
            }
        const WaypointEntry& e1 = nEnd == 2 ? from : to;
        const WaypointEntry& e2 = nEnd == 2 ? to : from;
        // Whether an end lies on a split connector's junction, asked before
        // the new connector joins it (a third connector ends the pass).
        const bool bOnSplit1 = e1.pFig && e1.pFig->IsPassThroughJunction();
        const bool bOnSplit2 = e2.pFig && e2.pFig->IsPassThroughJunction();
        CConnector* pCon = doc.CreateConnector(e1.pFig, e2.pFig, e1.nConPtId, e2.nConPtId, e1.pt,
                                               e2.pt, attribs, nStyle);
        if (!pCon)
        {
            RollBackOpenStep(doc);
            return 0;
        }
        if (ppFirst && !*ppFirst) *ppFirst = pCon;
        if (nAt >= 0)
        {
            PlaceAt(doc, pCon, nAt);
            if (pNewJunction) PlaceAt(doc, pNewJunction, nAt);
        }
        // End symbols show only at the path's ends, and not on a junction
        // that splits a connector there.
        const bool bFirstSeg = i == 0, bLastSeg = i + 1 == nSegments;
        const bool bAtStart1 = nEnd == 2 ? bFirstSeg : bLastSeg;
        const bool bAtEnd2 = nEnd == 2 ? bLastSeg : bFirstSeg;
        pCon->m_bSuppressEnd1 = !bAtStart1 || bOnSplit1 ? TRUE : FALSE;
        pCon->m_bSuppressEnd2 = !bAtEnd2 || bOnSplit2 ? TRUE : FALSE;
        doc.InvalidateObj(pCon);
        if (bReroute ? (pOld ? pOld : pReroute)->IsSelected() : bSelect)
            doc.AddObjToSel(pCon, 2, TRUE);
        if (pOld)
        {
            // The end flags stay the new path's own: the old connector at
            // this place may have had its ends elsewhere in its chain.
            if (!TakeOverFromOld(doc, pOld, pCon))
            {
                RollBackOpenStep(doc);
                return 0;
            }
            pLastOld = pOld;
            pOld = bLastSeg ? nullptr : NextInChain(doc, pOld, nEnd);
        }
        pLastCon = pCon;
    }

    if (bReroute)
    {
        // Old connectors left over: the first label among them goes to the
        // last new connector when that has none; the others are untied
        // with the old chain (their label figures stay).
        int nLeft = 999; // a chain that ran round in a ring ends too
        for (pOld = NextInChain(doc, pLastOld, nEnd); pOld && nLeft-- > 0;
             pOld = NextInChain(doc, pOld, nEnd))
        {
            CStaple* pLabel = doc.GetConLabelStaple(pOld);
            if (!pLabel) continue;
            if (pLastCon && !doc.GetConLabelStaple(pLastCon))
            {
                if (!doc.MoveStapleTo(pLabel, pLastCon, 1))
                {
                    RollBackOpenStep(doc);
                    return 0;
                }
                pLabel->m_bDrag = FALSE;
            }
            else
                pLabel->m_bDrag = TRUE;
        }
        doc.CutReplacingObjs();
        doc.UpdateStaples(FALSE);
        // A split connector that the chain no longer needs joins up again.
        for (CFigure* pFig : {entries.front().pFig, entries.back().pFig})
            if (pFig && doc.m_pObjList->Contains(pFig) && pFig->IsPassThroughJunction() &&
                doc.IsRemovableJunction(pFig, FALSE, FALSE))
                doc.JoinConsAtJunction(pFig);
    }
    else if (nSegments == 1 && pLastCon && doc.m_pCurConStyle && doc.m_pCurConStyle->m_bAutoLabel &&
             !doc.m_pCurConStyle->m_strAutoLabelText.IsEmpty())
    {
        CFigure* pLabel = AddAutoLabel(doc, pLastCon, doc.m_pCurConStyle->m_strAutoLabelText,
                                       doc.m_pCurConStyle->m_nAutoLabelPosition);
        if (ppLabel) *ppLabel = pLabel;
    }
    doc.SetModifiedFlag(TRUE);
    doc.UpdateStaples(FALSE);
    return 1;
}

int CreateConnectorFromPath(CZarnDoc& doc, const CWaypointPath& path, CConnector* pReroute,
                            int nEnd, BOOL bNoAttach, CFigure** ppLabel, int nPosition)
{
    if (ppLabel) *ppLabel = nullptr;
    UndoBeginStep(&doc, pReroute ? UDMAC_ROTATECON : UDMAC_CREATECON);
    // A failed creation has taken its step back already.
    if (!DoCreateConnectorFromPath(doc, path, pReroute, nEnd, bNoAttach, ppLabel, nPosition))
        return 0;
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    doc.UndoEndStep();
    return 1;
}

int DoDeleteJunctionsAndSnip(CZarnDoc& doc, int nGap)
{
    if (!doc.m_pSelList || !doc.m_pObjList) return 0;
    std::vector<CFigure*> junctions;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE && !pObj->IsGrouped() &&
            static_cast<CFigure*>(pObj)->IsJunction())
            junctions.push_back(static_cast<CFigure*>(pObj));
    }
    for (CFigure* pJunction : junctions)
    {
        std::vector<CConnector*> cons;
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() == OBJKIND_CONNECTOR && !pObj->IsGrouped() &&
                MeetsFig(static_cast<CConnector*>(pObj), pJunction))
                cons.push_back(static_cast<CConnector*>(pObj));
        }
        for (CConnector* pCon : cons)
        {
            const int nEnd = pCon->m_pFig1 == pJunction ? 1 : 2;
            const CPoint ptHere = nEnd == 1 ? pCon->m_ptEnd1 : pCon->m_ptEnd2;
            const CPoint ptThere = nEnd == 1 ? pCon->m_ptEnd2 : pCon->m_ptEnd1;
            const CPoint ptOpen = StepToward(ptHere, ptThere, nGap);
            if (!ReattachConEnd(doc, pCon, nEnd, nullptr, -1, ptOpen) ||
                !ClearEndSymbol(doc, pCon, nEnd) || !UndoLog<UDOC_CONPROPS>(&doc, pCon))
            {
                RollBackOpenStep(doc);
                return 0;
            }
            (nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2) = FALSE;
            doc.InvalidateObj(pCon);
        }
        if (!doc.CutFig(pJunction, -1))
        {
            RollBackOpenStep(doc);
            return 0;
        }
    }
    doc.SetModifiedFlag(TRUE);
    return 1;
}

int DeleteJunctionsAndSnip(CZarnDoc& doc, int nGap)
{
    UndoBeginStep(&doc, UDMAC_DELJUNCTSNIP);
    // A failed snip has taken its step back already.
    if (!DoDeleteJunctionsAndSnip(doc, nGap)) return 0;
    doc.UndoEndStep();
    doc.UpdateStaples(FALSE);
    return 1;
}

CConnector* CollectConChain(CZarnDoc& doc, CWaypointPath& path, CConnector* pCon, int nEnd,
                            BOOL bReroute, int* pnLowest)
{
    path.RemoveAll();
    if (!pCon || !doc.m_pObjList || (nEnd != 1 && nEnd != 2)) return nullptr;
    int nLowest = doc.m_pObjList->IndexOf(pCon);
    auto lower = [&](const CDiagramObject* pObj)
    {
        const int n = doc.m_pObjList->IndexOf(pObj);
        if (n >= 0 && n < nLowest) nLowest = n;
    };
    if (bReroute)
    {
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
            doc.m_pObjList->GetNextObj(pos)->m_bDrag = FALSE;
        if (doc.m_pStapleList)
            for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
                doc.m_pStapleList->GetNextObj(pos)->m_bDrag = FALSE;
    }
    CFigure* pFig = nullptr;
    int nConPt = -1;
    CPoint pt;
    pCon->GetEnd(nEnd, pFig, nConPt, pt);
    path.AddPoint(pt, pFig, nConPt, nullptr);
    CConnector* pCur = pCon;
    int nCurEnd = nEnd;
    for (int nStep = 0; nStep < 999; ++nStep)
    {
        const int nOther = 3 - nCurEnd;
        pCur->GetEnd(nOther, pFig, nConPt, pt);
        if (!path.AddPoint(pt, pFig, nConPt, pCur)) return nullptr;
        if (bReroute)
        {
            pCur->m_bDrag = TRUE;
            for (CStaple* pLabel : {doc.GetConLabelStaple(pCur), doc.GetLatLabelStaple(pCur)})
                if (pLabel) pLabel->m_bDrag = TRUE;
            if (pFig && pFig->IsPassThroughJunction()) lower(pFig);
        }
        if (!pFig || !pFig->IsJunction() || !pFig->IsPassThroughJunction())
        {
            if (bReroute && !pFig)
            {
                path.Reverse();
                if (pnLowest) *pnLowest = nLowest;
                return pCur;
            }
            if (bReroute && pFig && pFig->IsJunction() && pFig->m_nConnected <= 1)
                pFig->m_bDrag = TRUE;
            break;
        }
        CConnector* pNext = doc.GetConBeyondJunction(nOther, pCur);
        if (!pNext || pNext == pCon) break;
        if (bReroute)
        {
            pFig->m_bDrag = TRUE;
            lower(pNext);
        }
        nCurEnd = pNext->m_pFig1 == pFig ? 1 : 2;
        pCur = pNext;
    }
    if (pFig) path.SetEntry(path.GetCount(), pt.x, pt.y, pFig, nConPt, nullptr);
    path.Reverse();
    if (pnLowest) *pnLowest = nLowest;
    return pCur;
}
