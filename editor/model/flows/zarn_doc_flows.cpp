/*
 * Takes figures out of the flow that passes through them, and sets text alignment, text rotation
 * and connector colour over the selection. A detach first finds the two matching connectors that
 * meet at the figure's centre, then either hangs both on a new junction or replaces them with one
 * straight connector between the far ends. The search can use the document's per-figure connector
 * index, which has to be dropped before connectors change. DetachSelFromFlow and the functions it
 * calls open no undo step, so DetachFromFlow brackets them; the selection commands bracket
 * themselves.
 */
#include "editor/model/flows/doc_flows.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <utility>
#include <vector>

namespace
{
// The end of a connector at a figure (1 or 2), 0 when it does not meet it.
int NearEnd(const CConnector* pCon, const CFigure* pFig)
{
    // End 2 is tested first, so a connector with both ends on the figure reports 2.
    return pCon->m_pFig2 == pFig ? 2 : pCon->m_pFig1 == pFig ? 1 : 0;
}

// Returns a reference so that callers can also write the flag; a value other than 1 selects end 2.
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

// Takes a copy of the end, so it stays valid for reuse after the connector has been reattached or
// cut.
CConEnd EndOf(CConnector* pCon, int nEnd)
{
    CConEnd end;
    pCon->GetEnd(nEnd, end.pFig, end.nConPt, end.pt);
    end.bSuppress = SuppressFlag(pCon, nEnd);
    return end;
}
} // namespace

// Returns 1 for exactly two flow connectors. The two outputs count only with that result, since a
// search that stops early may leave the first one set.
int FindFlowConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !doc.m_pObjList) return 0;
    int nFound = 0;
    // Each connector at the figure in stacking order; false ends the search.
    auto take = [&](CConnector* pCon)
    {
        // Selected connectors and loops are passed over, so they neither count towards the two nor
        // spoil the search.
        if (!pCon || pCon->IsSelected() || !NearEnd(pCon, pFig) || doc.IsConLoopToFig(pFig, pCon))
            return true;
        // A flow passes through the figure's centre, not a connection point.
        const int nNearPt = NearEnd(pCon, pFig) == 1 ? pCon->m_nConPtId1 : pCon->m_nConPtId2;
        // One unselected connector tied to a connection point is enough to rule the figure out,
        // even if two others pass through its centre.
        if (nNearPt != -1) return false;
        if (++nFound > 2)
        {
            pCon1 = pCon2 = nullptr;
            return false;
        }
        (nFound == 1 ? pCon1 : pCon2) = pCon;
        return true;
    };
    // The index and the full list go through the same test; the index merely spares a walk over
    // the whole drawing.
    if (doc.m_pConsAtFig)
    {
        for (CConnector* pCon : doc.m_pConsAtFig->At(pFig))
            if (!take(pCon)) return 0;
    }
    else
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
            if (!take(AsCon(doc.m_pObjList->GetNextObj(pos)))) return 0;
    return nFound == 2 ? 1 : 0;
}

BOOL GetFlowConsOfFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !pFig->IsSelected() || pFig->IsJunction() || pFig->IsLabel()) return FALSE;
    if (!FindFlowConsAtFig(doc, pFig, pCon1, pCon2)) return FALSE;
    // A shared table style settles the match without comparing attributes: 3 and 3 match at once,
    // while -1 and -1 name no style and go on to IsEqual.
    if (pCon1->m_nStyle != -1 && pCon1->m_nStyle == pCon2->m_nStyle) return TRUE;
    return pCon1->m_attribs.IsEqual(pCon2->m_attribs) ? TRUE : FALSE;
}

int ReattachConEnd(CZarnDoc& doc, CConnector* pCon, int nEnd, CFigure* pFig, int nConPt, CPoint pt)
{
    // The undo record has to hold the old end, so it is written before anything changes, and a
    // refused record leaves the connector as it was.
    if (!pCon || (nEnd != 1 && nEnd != 2) || !UndoLog<UDOC_CONROTATE>(&doc, pCon)) return 0;
    // Read before AttachEnd, because the flow labels below are looked up by the figure the end is
    // leaving.
    CFigure* pOldFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
    // Invalidated here for the old course and again after the change for the new one.
    doc.InvalidateObj(pCon);
    pCon->AttachEnd(nEnd, pFig, nConPt, pt);
    // Flow labels at the old figure follow the end to its new figure; an end left free has no
    // figure to carry them, so they are removed.
    if (pOldFig)
    {
        if (pFig)
            doc.RewireFlowLabelFig(pOldFig, pCon, pFig);
        else
            doc.RemoveFlowLabels(pOldFig, pCon, FALSE);
    }
    doc.InvalidateObj(pCon);
    doc.UpdateStaples(FALSE);
    doc.SetModifiedFlag(TRUE);
    return 1;
}

// Handles one figure, and returns 1 whether the flow ends up with a junction or with a single
// connector.
int DetachFigFromFlow(CZarnDoc& doc, CFigure* pFig, CConnector* pConR, CConnector* pConS)
{
    if (!pFig || !pConR || !pConS) return 0;
    int nNearR = NearEnd(pConR, pFig), nNearS = NearEnd(pConS, pFig);
    if (!nNearR || !nNearS) return 0;
    // R is the connector that flows into the figure wherever possible.
    if (nNearS == 2 && nNearR == 1)
    {
        std::swap(pConR, pConS);
        std::swap(nNearR, nNearS);
    }
    // Ends are numbered 1 and 2, so 3 minus the near end gives the far one: near 2 gives 1, near 1
    // gives 2.
    const CConEnd farA = EndOf(pConR, 3 - nNearR);
    const CConEnd farB = EndOf(pConS, 3 - nNearS);
    if (!UndoLog<UDOC_CONPROPS>(&doc, pConR) || !UndoLog<UDOC_CONPROPS>(&doc, pConS)) return 0;

    // Two vertical or two horizontal connectors can become one line; one of each means the flow
    // turns at the figure.
    const bool bInLine = (pConR->IsVertical() && pConS->IsVertical()) ||
                         (pConR->IsHorizontal() && pConS->IsHorizontal());
    // The junction is also used when the far ends are already connected, since a single connector
    // would then run a second time between the same two points.
    if (doc.HasConBetween(farA.pFig, farA.nConPt, farB.pFig, farB.nConPt, FALSE) || !bInLine)
    {
        // The flow keeps its bend: a junction takes the figure's place.
        doc.InvalidateObj(pFig);
        doc.InvalidateObj(pConR);
        doc.InvalidateObj(pConS);
        const CPoint ptCenter = pFig->GetCenter();
        CFigure* pJunction = doc.CreateJunctionFig(ptCenter.x, ptCenter.y, FALSE);
        if (!pJunction) return 0;
        // Must come before ReattachConEnd, which would otherwise hand these flow labels on to the
        // junction.
        doc.RemoveFlowLabels(pFig, pConR, TRUE);
        doc.RemoveFlowLabels(pFig, pConS, TRUE);
        ReattachConEnd(doc, pConR, nNearR, pJunction, -1, ptCenter);
        // Both ends that meet at the junction are suppressed, unlike the ends at a real figure.
        SuppressFlag(pConR, nNearR) = TRUE;
        ReattachConEnd(doc, pConS, nNearS, pJunction, -1, ptCenter);
        SuppressFlag(pConS, nNearS) = TRUE;
        pConR->Recalc();
        pConS->Recalc();
        // A junction the line passes straight through goes at once.
        pJunction->m_bAutoDelJct = TRUE;
        if (doc.IsRemovableJunction(pJunction, FALSE, FALSE))
            doc.JoinConsAtJunction(pJunction);
        else
            pJunction->m_bAutoDelJct = FALSE;
        return 1;
    }

    // A straight flow: one connector from the two far ends.
    CConnector* pNew = doc.DuplicateCon(pConR);
    if (!pNew) return 0;
    // Keeps the direction of R where it flows into the figure. If both connectors flow in, their
    // far ends are both 1, and the new one runs from R's start to S's start.
    pNew->AttachEnd(1, farA.pFig, farA.nConPt, farA.pt);
    pNew->AttachEnd(2, farB.pFig, farB.nConPt, farB.pt);
    // The flags come from the far ends, whose numbers may differ from the ends they now describe.
    pNew->m_bSuppressEnd1 = farA.bSuppress;
    pNew->m_bSuppressEnd2 = farB.bSuppress;
    CStaple* pLabel = nullptr;
    // R's label has precedence. If it cannot be moved it is only untied, and its figure stays in
    // the drawing.
    if (!pConR->GetConLabel(&pLabel)) pConS->GetConLabel(&pLabel);
    if (pLabel && !doc.MoveStapleTo(pLabel, pNew, 1)) doc.CutStaple(pLabel, -1);
    CStaple* pLeft = nullptr;
    // The new connector has taken one label already, so one still on S goes together with its
    // figure.
    if (CFigure* pLeftFig = pConS->GetConLabel(&pLeft))
    {
        doc.CutStaple(pLeft, -1);
        doc.CutObj(pLeftFig, -1);
    }
    doc.RemoveFlowLabels(pFig, pConR, TRUE);
    doc.RemoveFlowLabels(pFig, pConS, TRUE);
    // The far figures' flow labels are found by the old connector, so they are passed on before
    // the old ones are cut.
    if (farA.pFig) doc.RewireFlowLabelCon(farA.pFig, pConR, pNew);
    if (farB.pFig) doc.RewireFlowLabelCon(farB.pFig, pConS, pNew);
    doc.CutCon(pConR, TRUE, TRUE, -1);
    doc.CutCon(pConS, TRUE, TRUE, -1);
    doc.InvalidateObj(pNew);
    return 1;
}

int DetachSelFromFlow(CZarnDoc& doc)
{
    if (!doc.m_pObjList || !doc.m_pSelList) return 0;
    // The selected figures from the front; detaching reorders the list.
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetPrevObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE && pObj->IsSelected())
            figs.push_back(static_cast<CFigure*>(pObj));
    }
    int nDetached = 0;
    // The search for each figure's flow looks its connectors up; a detach
    // changes connectors and the list, so the index goes before it and is
    // built again for the next search.
    CConsAtFigScope consAtFig(doc);
    for (CFigure* pFig : figs)
    {
        CConnector *pCon1 = nullptr, *pCon2 = nullptr;
        consAtFig.Keep();
        // The figures were collected before the first detach, so each is checked to be still in
        // the list before it is used.
        if (!doc.m_pObjList->Contains(pFig) || !GetFlowConsOfFig(doc, pFig, pCon1, pCon2)) continue;
        consAtFig.Drop();
        doc.InvalidateObj(pFig);
        doc.InvalidateObj(pCon1);
        doc.InvalidateObj(pCon2);
        if (!DetachFigFromFlow(doc, pFig, pCon1, pCon2)) continue;
        doc.BringObjToFront(pFig, TRUE);
        ++nDetached;
    }
    // A last figure that was skipped leaves the index built, so it is dropped here as well.
    consAtFig.Drop();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    doc.UpdateStaples(FALSE);
    return nDetached;
}

int DetachFromFlow(CZarnDoc& doc)
{
    DiagLog("CZarnDoc::DetachFromFlow()\n");
    UndoBeginStep(&doc, UDMAC_DETACHFROMFLOW);
    const int nDetached = DetachSelFromFlow(doc);
    doc.UndoEndStep();
    return nDetached;
}

// Offers the command for a single selected figure, though DetachSelFromFlow can work through
// several.
bool CanDetachFromFlow(CZarnDoc& doc)
{
    int nCount = 0;
    CFigure* pFig = doc.GetSelectedFig(1, 0, &nCount);
    CConnector *pCon1 = nullptr, *pCon2 = nullptr;
    return pFig && nCount == 1 && GetFlowConsOfFig(doc, pFig, pCon1, pCon2);
}

int SetSelTextFormat(CZarnDoc& doc, WORD wAlign)
{
    int nGroups = 0;
    doc.AskApplyToGroups(nGroups);
    CFigPropMask mask;
    mask.SetAll(FALSE);
    mask.m_bTextFormat = TRUE;
    UndoBeginStep(&doc, UDMAC_TEXTFMT);
    CFigAttribs attribs;
    attribs.Clear();
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (pFig->IsJunction()) continue;
        // The behaviour and text format start from the figure's own values, so the alignment is
        // the one thing that differs when they are applied.
        attribs.m_dwBehavior[0] = pFig->m_attribs.m_dwBehavior[0];
        attribs.m_dwBehavior[1] = pFig->m_attribs.m_dwBehavior[1];
        attribs.m_wTextFormat = (WORD)pFig->MergeFigTextFormat(pFig->m_attribs.m_wTextFormat);
        attribs.SetTextAlign(wAlign, pFig->IsLabel() != FALSE);
        // Only the alignment is applied; the growth bits stay as they are.
        mask.m_dwBehaviorMask[0] = mask.m_dwBehaviorMask[1] = 0;
        doc.ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask, FALSE,
                          nGroups ? 1 : 0);
    }
    return doc.UndoEndStep();
}

int SetSelTextRotation(CZarnDoc& doc, int nRotation)
{
    int nGroups = 0;
    doc.AskApplyToGroups(nGroups);
    UndoBeginStep(&doc, UDMAC_TXTROTATE);
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        // Figures that already have the rotation are left out, so they add nothing to the step.
        if (pFig->CanRotateText() && pFig->m_nTextRotate != nRotation)
            doc.SetFigTextRotation(pFig, nRotation, nGroups ? 1 : 0);
    }
    return doc.UndoEndStep();
}

// A silhouette end symbol takes the line's colour as its fill too. Symbol numbers of 0 or less, or
// a missing library, leave the fill colours alone.
void SetConAttribsColor(CConAttribs& attribs, COLORREF cr, const CEndSymbolsLibrary* pEnds)
{
    attribs.m_crColor = cr;
    auto silhouette = [pEnds](int nSymbol)
    {
        const CEndSymbol* pSymbol = pEnds && nSymbol > 0 ? pEnds->GetSymbol(nSymbol) : nullptr;
        return pSymbol && pSymbol->m_bSilhouette;
    };
    if (silhouette(attribs.m_nEnd1)) attribs.m_crEnd1FillColor = cr;
    if (silhouette(attribs.m_nEnd2)) attribs.m_crEnd2FillColor = cr;
}

int SetSelConColor(CZarnDoc& doc, COLORREF cr)
{
    int nGroups = 0;
    doc.AskApplyToGroups(nGroups);
    std::vector<CConnector*> cons;
    // Grouped connectors are taken only when the answer about groups allows it.
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
        if (CConnector* pCon = AsCon(doc.m_pSelList->GetNextObj(pos)))
            if (!pCon->IsGrouped() || nGroups) cons.push_back(pCon);
    UndoBeginStep(&doc, UDMAC_CONPROPS);
    int nChanged = 0;
    for (CConnector* pCon : cons)
    {
        // A refused undo record stops the loop; the connectors coloured so far keep the colour and
        // are counted.
        if (!UndoLog<UDOC_CONPROPS>(&doc, pCon)) break;
        SetConAttribsColor(pCon->m_attribs, cr, doc.GetEndSymbols());
        doc.InvalidateObj(pCon);
        ++nChanged;
    }
    if (nChanged) doc.SetModifiedFlag(TRUE);
    doc.UndoEndStep();
    return nChanged;
}
