// Taking figures out of the flows that run through them, re-attaching one
// connector end, and the text alignment and rotation of the selected
// figures: document operations the main window's commands call.
#include "editor/model/connector.h"
#include "editor/model/diag_log.h"
#include "editor/model/figure.h"
#include "editor/model/obj_list.h"
#include "editor/model/prop_masks.h"
#include "editor/model/staple.h"
#include "editor/model/undo_api.h"
#include "editor/model/zarn_doc.h"

#include <utility>
#include <vector>

namespace
{
CConnector* AsCon(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}

// The end of a connector at a figure (1 or 2), 0 when it does not meet it.
int NearEnd(const CConnector* pCon, const CFigure* pFig)
{
    // End 2 is tested first, so a connector with both ends at the figure answers 2.
    return pCon->m_pFig2 == pFig ? 2 : pCon->m_pFig1 == pFig ? 1 : 0;
}

// Returns a reference so that callers can also set the flag. Any end other than 1 means end 2.
BOOL& SuppressFlag(CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2;
}

// One connector end: the figure, its connection point and the point.
struct CConEnd
{
    CFigure* pFig = nullptr;
    int nConPt = -1;
    CPoint pt{0, 0};
    BOOL bSuppress = FALSE;
};

// A copy of the end's state, which stays usable after the connector is re-attached or cut.
CConEnd EndOf(CConnector* pCon, int nEnd)
{
    CConEnd end;
    pCon->GetEnd(nEnd, end.pFig, end.nConPt, end.pt);
    end.bSuppress = SuppressFlag(pCon, nEnd);
    return end;
}
} // namespace

// Succeeds only when exactly two unselected connectors, loops aside, meet the figure, both at its
// centre. Use the results only when it returns 1: on failure pCon1 may already be set.
int CZarnDoc::FindFlowConsAtFig(CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !m_pObjList) return 0;
    int nFound = 0;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos));
        if (!pCon || pCon->IsSelected() || !NearEnd(pCon, pFig) || IsConLoopToFig(pFig, pCon))
            continue;
        // A flow passes through the figure's centre, not a connection point.
        const int nNearPt = NearEnd(pCon, pFig) == 1 ? pCon->m_nConPtId1 : pCon->m_nConPtId2;
        // A single connector at a connection point rules the figure out, however many others meet
        // the centre.
        if (nNearPt != -1) return 0;
        if (++nFound > 2)
        {
            pCon1 = pCon2 = nullptr;
            return 0;
        }
        (nFound == 1 ? pCon1 : pCon2) = pCon;
    }
    return nFound == 2 ? 1 : 0;
}

BOOL CZarnDoc::GetFlowConsOfFig(CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !pFig->IsSelected() || pFig->IsJunction() || pFig->IsLabel()) return FALSE;
    if (!FindFlowConsAtFig(pFig, pCon1, pCon2)) return FALSE;
    // A shared style settles the match. Style -1 does not count as shared, so those connectors,
    // like ones with different styles, must have equal attributes.
    if (pCon1->m_nStyle != -1 && pCon1->m_nStyle == pCon2->m_nStyle) return TRUE;
    return pCon1->m_attribs.IsEqual(pCon2->m_attribs) ? TRUE : FALSE;
}

// Logs the connector before changing it; if the log refuses, nothing is touched and 0 comes back.
// Flow labels at the old figure follow to pFig, or are removed when pFig is NULL.
int CZarnDoc::ReattachConEnd(CConnector* pCon, int nEnd, CFigure* pFig, int nConPt, CPoint pt)
{
    if (!pCon || (nEnd != 1 && nEnd != 2) || !UndoLog<UDOC_CONROTATE>(this, pCon)) return 0;
    // Read before AttachEnd, which replaces the figure at this end.
    CFigure* pOldFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
    InvalidateObj(pCon);
    pCon->AttachEnd(nEnd, pFig, nConPt, pt);
    if (pOldFig)
    {
        if (pFig)
            RewireFlowLabelFig(pOldFig, pCon, pFig);
        else
            RemoveFlowLabels(pOldFig, pCon, FALSE);
    }
    InvalidateObj(pCon);
    UpdateStaples(FALSE);
    SetModifiedFlag(TRUE);
    return 1;
}

// Closes the gap the figure leaves in one of two ways: a junction takes its place, or one new
// connector joins the two far ends. Both connectors must meet the figure, in either order.
int CZarnDoc::DetachFigFromFlow(CFigure* pFig, CConnector* pConR, CConnector* pConS)
{
    if (!pFig || !pConR || !pConS) return 0;
    int nNearR = NearEnd(pConR, pFig), nNearS = NearEnd(pConS, pFig);
    if (!nNearR || !nNearS) return 0;
    // R is the connector that flows into the figure wherever possible.
    if (nNearS == 2 && nNearR == 1)
    {
        // With R leaving the figure (near end 1) and S entering it (near end 2), the swap makes R
        // the incoming one. The far ends are then R's end 1 and S's end 2, so the joined connector
        // keeps the flow's direction.
        std::swap(pConR, pConS);
        std::swap(nNearR, nNearS);
    }
    // 3 - n turns end 1 into 2 and 2 into 1. Both far ends are saved before any connector changes.
    const CConEnd farA = EndOf(pConR, 3 - nNearR);
    const CConEnd farB = EndOf(pConS, 3 - nNearS);
    if (!UndoLog<UDOC_CONPROPS>(this, pConR) || !UndoLog<UDOC_CONPROPS>(this, pConS)) return 0;

    const bool bInLine = (pConR->IsVertical() && pConS->IsVertical()) ||
                         (pConR->IsHorizontal() && pConS->IsHorizontal());
    // Joining needs both parts vertical or both horizontal, and no connector already running
    // between the two far ends.
    if (HasConBetween(farA.pFig, farA.nConPt, farB.pFig, farB.nConPt, FALSE) || !bInLine)
    {
        // The flow keeps its bend: a junction takes the figure's place.
        InvalidateObj(pFig);
        InvalidateObj(pConR);
        InvalidateObj(pConS);
        const CPoint ptCenter = pFig->GetCenter();
        CFigure* pJunction = CreateJunctionFig(ptCenter.x, ptCenter.y, FALSE);
        if (!pJunction) return 0;
        RemoveFlowLabels(pFig, pConR, TRUE);
        RemoveFlowLabels(pFig, pConS, TRUE);
        ReattachConEnd(pConR, nNearR, pJunction, -1, ptCenter);
        SuppressFlag(pConR, nNearR) = TRUE;
        ReattachConEnd(pConS, nNearS, pJunction, -1, ptCenter);
        SuppressFlag(pConS, nNearS) = TRUE;
        pConR->Recalc();
        pConS->Recalc();
        // A junction the line passes straight through goes at once.
        pJunction->m_bAutoDelJct = TRUE;
        if (IsRemovableJunction(pJunction, FALSE, FALSE))
            JoinConsAtJunction(pJunction);
        else
            pJunction->m_bAutoDelJct = FALSE;
        return 1;
    }

    // A straight flow: one connector from the two far ends.
    CConnector* pNew = DuplicateCon(pConR);
    if (!pNew) return 0;
    pNew->AttachEnd(1, farA.pFig, farA.nConPt, farA.pt);
    pNew->AttachEnd(2, farB.pFig, farB.nConPt, farB.pt);
    pNew->m_bSuppressEnd1 = farA.bSuppress;
    pNew->m_bSuppressEnd2 = farB.bSuppress;
    CStaple* pLabel = nullptr;
    // R's label is preferred; S's is taken only when R has none. If the move fails, its staple is
    // cut.
    if (!pConR->GetConLabel(&pLabel)) pConS->GetConLabel(&pLabel);
    if (pLabel && !MoveStapleTo(pLabel, pNew, 1)) CutStaple(pLabel, -1);
    CStaple* pLeft = nullptr;
    // A label still on S is surplus, because the new connector takes over just one, so its staple
    // and figure both go.
    if (CFigure* pLeftFig = pConS->GetConLabel(&pLeft))
    {
        CutStaple(pLeft, -1);
        CutObj(pLeftFig, -1);
    }
    RemoveFlowLabels(pFig, pConR, TRUE);
    RemoveFlowLabels(pFig, pConS, TRUE);
    // Labels at the far figures are rewired to the new connector before the old ones are cut.
    if (farA.pFig) RewireFlowLabelCon(farA.pFig, pConR, pNew);
    if (farB.pFig) RewireFlowLabelCon(farB.pFig, pConS, pNew);
    CutCon(pConR, TRUE, TRUE, -1);
    CutCon(pConS, TRUE, TRUE, -1);
    InvalidateObj(pNew);
    return 1;
}

// Detaches each selected figure that qualifies and returns how many were detached; the others are
// skipped.
int CZarnDoc::DetachSelFromFlow()
{
    if (!m_pObjList || !m_pSelList) return 0;
    // The selected figures from the front; detaching reorders the list.
    std::vector<CFigure*> figs;
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE && pObj->IsSelected())
            figs.push_back(static_cast<CFigure*>(pObj));
    }
    int nDetached = 0;
    for (CFigure* pFig : figs)
    {
        CConnector *pCon1 = nullptr, *pCon2 = nullptr;
        // Looked up afresh for each figure, since an earlier pass may have replaced its
        // connectors. In a straight flow A-B-C-D, detaching B leaves C with a new connector from
        // A. Contains comes first because the lookup reads the figure.
        if (!m_pObjList->Contains(pFig) || !GetFlowConsOfFig(pFig, pCon1, pCon2)) continue;
        InvalidateObj(pFig);
        InvalidateObj(pCon1);
        InvalidateObj(pCon2);
        if (!DetachFigFromFlow(pFig, pCon1, pCon2)) continue;
        BringObjToFront(pFig, TRUE);
        ++nDetached;
    }
    // The connectors may have changed, so the move set is rebuilt from the selection.
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
    UpdateStaples(FALSE);
    return nDetached;
}

int CZarnDoc::DetachFromFlow()
{
    DiagLog("CZarnDoc::DetachFromFlow()\n");
    // The result is not checked: without an undo engine it is 0, and the detaching still goes
    // ahead.
    UndoBeginStep(this, UDMAC_DETACHFROMFLOW);
    const int nDetached = DetachSelFromFlow();
    UndoEndStep();
    return nDetached;
}

// True for exactly one selected figure, although the command itself handles several. Changes
// nothing.
bool CZarnDoc::CanDetachFromFlow()
{
    int nCount = 0;
    CFigure* pFig = GetSelectedFig(1, 0, &nCount);
    CConnector *pCon1 = nullptr, *pCon2 = nullptr;
    return pFig && nCount == 1 && GetFlowConsOfFig(pFig, pCon1, pCon2);
}

// Aligns the text of the selected figures, junctions excepted, as one undo step, and returns what
// UndoEndStep answers.
int CZarnDoc::SetSelTextFormat(WORD wAlign)
{
    int nGroups = 0;
    AskApplyToGroups(nGroups);
    CFigPropMask mask;
    mask.SetAll(FALSE);
    mask.m_bTextFormat = TRUE;
    UndoBeginStep(this, UDMAC_TEXTFMT);
    CFigAttribs attribs;
    for (POSITION pos = m_pSelList ? m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (pFig->IsJunction()) continue;
        // attribs is shared by all passes, so it is refilled from each figure first; SetTextAlign
        // then works on that figure's own format.
        attribs.m_dwBehavior[0] = pFig->m_attribs.m_dwBehavior[0];
        attribs.m_dwBehavior[1] = pFig->m_attribs.m_dwBehavior[1];
        attribs.m_wTextFormat = (WORD)pFig->MergeFigTextFormat(pFig->m_attribs.m_wTextFormat);
        attribs.SetTextAlign(wAlign, pFig->IsLabel() != FALSE);
        // Only the alignment is applied; the growth bits stay as they are.
        mask.m_dwBehaviorMask[0] = mask.m_dwBehaviorMask[1] = 0;
        ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask, FALSE,
                      nGroups ? 1 : 0);
    }
    return UndoEndStep();
}

// Figures that cannot rotate their text, or already have this rotation, are passed over. An empty
// selection still opens and closes the step.
int CZarnDoc::SetSelTextRotation(int nRotation)
{
    int nGroups = 0;
    AskApplyToGroups(nGroups);
    UndoBeginStep(this, UDMAC_TXTROTATE);
    for (POSITION pos = m_pSelList ? m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (pFig->CanRotateText() && pFig->m_nTextRotate != nRotation)
            SetFigTextRotation(pFig, nRotation, nGroups ? 1 : 0);
    }
    return UndoEndStep();
}
