/*
 * Joins, splits and merges connectors at junctions and figures. Splitting replaces a connector
 * with two copies that meet at a figure, merging moves a junction's two connector ends onto a
 * figure, and deleting selected junctions joins the connectors on either side. The functions with
 * Do in their names, and DeleteSelJunctions, leave the undo step to their wrappers. Ends are moved
 * through ReattachConEnd, which writes the undo record and takes the flow labels along.
 */
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/flows/doc_junctions.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <vector>

namespace
{
bool MeetsFig(const CConnector* pCon, const CFigure* pFig)
{
    return pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig;
}

// Exactly two attached connectors that the filter lets through.
template <class Skip>
int GetTwoConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2, Skip skip)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !doc.m_pObjList) return 0;
    int nFound = 0;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CConnector* pCon = AsCon(doc.m_pObjList->GetNextObj(pos));
        if (!pCon || !MeetsFig(pCon, pFig) || skip(pCon)) continue;
        // A third connector clears both outputs. With a single one the first output stays set, so
        // callers go by the result. Ends at connection points count here too, unlike in
        // FindFlowConsAtFig.
        if (++nFound > 2)
        {
            pCon1 = pCon2 = nullptr;
            return 0;
        }
        (nFound == 1 ? pCon1 : pCon2) = pCon;
    }
    return nFound == 2 ? 1 : 0;
}

// The end of the connector away from the figure (its end 2 when the figure
// is at its end 1).
int FarEndAt(const CConnector* pCon, const CFigure* pFig)
{
    return pCon->m_pFig1 == pFig ? 2 : 1;
}

BOOL& SuppressFlag(CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2;
}
} // namespace

// Connectors with the cascade mark are treated as if they were not there, so a figure with three
// connectors qualifies when one is marked.
int GetTwoUnmarkedConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    return GetTwoConsAtFig(doc, pFig, pCon1, pCon2,
                           [](const CConnector* pCon) { return pCon->IsCascadeMarked() != 0; });
}

int GetTwoUnselectedConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    return GetTwoConsAtFig(doc, pFig, pCon1, pCon2,
                           [](const CConnector* pCon) { return pCon->IsSelected() != 0; });
}

// Tells whether a figure of this size centred at the point leaves the connector's ends uncovered,
// apart from curve junctions.
int CanInsertFigInCon(CZarnDoc& doc, CConnector* pCon, CPoint pt, CSize size, CFigure* pJunction)
{
    if (!pCon || size.cx <= 0 || size.cy <= 0) return 0;
    // The right edge is the left edge plus the full width, so odd sizes lose nothing: x 100 and
    // width 5 give 98 to 103, where half a width on both sides would give 98 to 102.
    const CRect box(pt.x - size.cx / 2, pt.y - size.cy / 2, pt.x - size.cx / 2 + size.cx,
                    pt.y - size.cy / 2 + size.cy);
    struct End
    {
        CConnector* pCon;
        int nEnd;
    } ends[2] = {{pCon, 1}, {pCon, 2}};
    // With a junction given, the figure takes its place, so the ends that matter are the far ends
    // of its two connectors.
    if (pJunction)
    {
        CConnector *pCon1 = nullptr, *pCon2 = nullptr;
        if (!doc.GetConsAtFig(pJunction, pCon1, pCon2)) return 0;
        ends[0] = {pCon1, FarEndAt(pCon1, pJunction)};
        ends[1] = {pCon2, FarEndAt(pCon2, pJunction)};
    }
    for (const End& end : ends)
    {
        CFigure* pFig = nullptr;
        int nConPt = -1;
        CPoint ptEnd;
        end.pCon->GetEnd(end.nEnd, pFig, nConPt, ptEnd);
        // PtInRect leaves out the right and bottom edges, so an end exactly on those does not
        // count as covered.
        if (!box.PtInRect(ptEnd)) continue;
        // A covered end may only be a curve's junction, which the figure
        // then takes over.
        const DWORD w1 = end.pCon->m_attribs.m_dwBehavior[0];
        // Either of the two curve bits is enough; a connector with neither refuses the insertion.
        if (!(w1 & 0x8) && !(w1 & 0x2)) return 0;
        if (!pFig || !pFig->IsPassThroughJunction()) return 0;
    }
    return 1;
}

// Works through marks: a joined connector is marked, and what still carries a mark at the end is
// selected.
void DeleteSelJunctions(CZarnDoc& doc)
{
    if (!doc.m_pSelList || !doc.m_pObjList) return;
    // Marks left from earlier work would be taken for joined connectors below, so they are cleared
    // first.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        doc.m_pObjList->GetNextObj(pos)->ClearMark();
    std::vector<CConnector*> joined;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE || pObj->IsGrouped()) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        CConnector *pCon1 = nullptr, *pCon2 = nullptr;
        // A selected figure that is no pass-through junction, or lacks its two connectors, stays
        // as it is.
        if (!pFig->IsPassThroughJunction() || !doc.GetConsAtFig(pFig, pCon1, pCon2)) continue;
        CConnector* pNew = doc.JoinCons(pCon1, pCon2, FALSE);
        if (!pNew) continue;
        // The join changed the selection: start again from its head.
        pNew->SetMark();
        joined.push_back(pNew);
        pos = doc.m_pSelList->GetHeadPosition();
    }
    // The joined connectors that are still there (a later join may have
    // taken one in) join the selection.
    doc.m_bMarksSet = TRUE;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        // The object list is walked rather than stored pointers, so a connector that a later join
        // removed is never touched.
        if (pObj->IsMarked()) doc.AddObjToSel(pObj, 2, TRUE);
    }
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    doc.ClearObjectMarks();
    doc.UpdateStaples(FALSE);
}

void DeleteJunctions(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_DELJUNCTS);
    DeleteSelJunctions(doc);
    doc.UndoEndStep();
    doc.UpdateStaples(FALSE);
}

int DoSplitConAtFig(CZarnDoc& doc, CFigure* pFig, CConnector* pCon, CPoint pt)
{
    if (!pFig || !pCon) return 0;
    CFigure *pFig1 = nullptr, *pFig2 = nullptr;
    int nPt1 = -1, nPt2 = -1;
    CPoint pt1, pt2;
    // The ends, the selection state and the suppress flags are read now, because the original is
    // cut before the parts are attached.
    pCon->GetEnd(1, pFig1, nPt1, pt1);
    pCon->GetEnd(2, pFig2, nPt2, pt2);
    const BOOL bSelected = pCon->IsSelected();
    const BOOL bSuppress1 = pCon->m_bSuppressEnd1, bSuppress2 = pCon->m_bSuppressEnd2;
    CConnector* pFirst = doc.DuplicateCon(pCon);
    if (!pFirst) return 0;
    CConnector* pSecond = doc.DuplicateCon(pCon);
    if (!pSecond) return 0;
    if (pCon->m_pStaple)
    {
        // Each label goes to the part it lies on.
        const int nRatio = RatioAlongSegment255(pt, pt1, pt2);
        CStaple* pLabels[2] = {doc.GetConLabelStaple(pCon), doc.GetLatLabelStaple(pCon)};
        for (CStaple* pLabel : pLabels)
        {
            if (!pLabel) continue;
            // The label's place along the connector is compared with the split point: with the
            // split at 128, a label at 64 goes to the first part, and one at 128 or 200 to the
            // second.
            CConnector* pTo = nRatio > pLabel->m_nConPos ? pFirst : pSecond;
            if (!doc.MoveStapleTo(pLabel, pTo, 1)) doc.CutStaple(pLabel, -1);
        }
        // Flow labels at the outer figures follow the part that keeps that figure, and must be
        // moved while the original connector still exists.
        if (pFig1) doc.RewireFlowLabelCon(pFig1, pCon, pFirst);
        if (pFig2) doc.RewireFlowLabelCon(pFig2, pCon, pSecond);
    }
    doc.CutCon(pCon, TRUE, TRUE, -1);
    ReattachConEnd(doc, pFirst, 1, pFig1, nPt1, pt1);
    ReattachConEnd(doc, pFirst, 2, pFig, -1, pt);
    // The outer ends keep the original's suppress flags; the two new ends at the figure are shown.
    pFirst->m_bSuppressEnd1 = bSuppress1;
    pFirst->m_bSuppressEnd2 = FALSE;
    ReattachConEnd(doc, pSecond, 1, pFig, -1, pt);
    ReattachConEnd(doc, pSecond, 2, pFig2, nPt2, pt2);
    pSecond->m_bSuppressEnd1 = FALSE;
    pSecond->m_bSuppressEnd2 = bSuppress2;
    for (CConnector* pPart : {pFirst, pSecond})
    {
        // The parts take over the original's selection state, so a split leaves the user's
        // selection in effect.
        if (bSelected)
            doc.AddObjToSel(pPart, 2, TRUE);
        else
            doc.InvalidateObj(pPart);
    }
    doc.UpdateStaples(FALSE);
    return 1;
}

int SplitConAtFig(CZarnDoc& doc, CFigure* pFig, CConnector* pCon, CPoint pt)
{
    if (!pFig || !pCon) return 0;
    // The split is added to the last undo step instead of opening its own, so both are undone
    // together.
    doc.UndoContinueLastStep(-3);
    DoSplitConAtFig(doc, pFig, pCon, pt);
    return doc.UndoEndStep();
}

int DoMergeJunctionIntoFig(CZarnDoc& doc, CFigure* pFig, CFigure* pJunction)
{
    if (!pFig || !pJunction || !pJunction->IsPassThroughJunction()) return 0;
    CConnector *pCon1 = nullptr, *pCon2 = nullptr;
    if (!doc.GetConsAtFig(pJunction, pCon1, pCon2)) return 0;
    if (!MeetsFig(pCon1, pJunction) || !MeetsFig(pCon2, pJunction)) return 0;
    // Each connector's junction end goes to the figure with the connection point and position it
    // had, so the line does not shift by the move itself.
    for (CConnector* pCon : {pCon1, pCon2})
    {
        const int nEnd = pCon->m_pFig1 == pJunction ? 1 : 2;
        CFigure* pOld = nullptr;
        int nConPt = -1;
        CPoint ptEnd;
        pCon->GetEnd(nEnd, pOld, nConPt, ptEnd);
        ReattachConEnd(doc, pCon, nEnd, pFig, nConPt, ptEnd);
        // Ends at a junction may be suppressed; at a real figure they have to show again.
        SuppressFlag(pCon, nEnd) = FALSE;
        pCon->Recalc();
    }
    // Cut after both ends have left it, so that no connector still refers to the junction.
    doc.CutFig(pJunction, -1);
    doc.InvalidateObj(pCon1);
    doc.InvalidateObj(pCon2);
    doc.UpdateStaples(FALSE);
    return 1;
}

int MergeJunctionIntoFig(CZarnDoc& doc, CFigure* pFig, CFigure* pJunction)
{
    // Checked before the undo step is continued, so a refused merge does not touch the undo
    // record.
    if (!pFig || !pJunction || !pJunction->IsPassThroughJunction()) return 0;
    doc.UndoContinueLastStep(-3);
    DoMergeJunctionIntoFig(doc, pFig, pJunction);
    return doc.UndoEndStep();
}
