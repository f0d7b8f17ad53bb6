// The document's services over its staple list: fresh snapshots, tying a
// connector label, sliding a label to another connector, the finders that
// look up the staple of a given kind tying given objects, and the upkeep of
// flow labels when their figure or connector is replaced.

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <memory>
#include <new>
#include <vector>

namespace
{
// Calls f for each staple of the list until it answers true; returns that
// staple, or NULL.
template <class F> CStaple* FindStaple(const CStapleList* pList, F f)
{
    // A null list gives a null start position, so the loop body is skipped and the result is null.
    for (POSITION pos = pList ? pList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(pList->GetNextObj(pos));
        if (f(pStaple)) return pStaple;
    }
    return nullptr;
}

// The flow-label staples of the figure and connector, collected first so
// that the caller may cut or change them while it goes.
std::vector<CStaple*> FlowLabelsOf(const CStapleList* pList, const CFigure* pFig,
                                   const CConnector* pCon)
{
    std::vector<CStaple*> found;
    FindStaple(pList,
               [&](CStaple* p)
               {
                   if (p->IsFlowLabel() && p->m_pFig1 == pFig && p->m_pCon == pCon)
                       found.push_back(p);
                   // Answering false keeps FindStaple going to the end, which turns the search
                   // into a plain walk over the list.
                   return false;
               });
    return found;
}
} // namespace

// --- Snapshots ---

void CZarnDoc::RefreshAllStapleSnapshots()
{
    FindStaple(m_pStapleList,
               [](CStaple* p)
               {
                   p->SnapshotAll();
                   return false;
               });
}

void CZarnDoc::RefreshStapleSnapshotsOf(CFigure* pFig)
{
    FindStaple(m_pStapleList,
               [pFig](CStaple* p)
               {
                   // A null figure stands for any, so both ends of each staple are taken afresh.
                   // Otherwise just the end that is this figure is renewed.
                   if (!pFig || p->m_pFig1 == pFig) p->SnapshotFig1();
                   if (!pFig || p->m_pFig2 == pFig) p->SnapshotFig2();
                   return false;
               });
}

// --- Tying and sliding connector labels ---

CStaple* CZarnDoc::AddConLabelStaple(CConnector* pCon, CPoint pt, CFigure* pLabel,
                                     CPoint ptLabelCentre)
{
    if (!pCon || !pLabel) return nullptr;
    std::unique_ptr<CStaple> pStaple(new (std::nothrow) CStaple(this));
    if (!pStaple) return nullptr;
    int nX = 0, nY = 0;
    // The label's tie point is kept as shares of its own bounds, in 255ths.
    PointToRatios255(ptLabelCentre, pLabel->m_rcBounds, nX, nY);
    pStaple->SetConLabel(pCon, pt, pLabel, nX, nY);
    if (pCon->GetRepaintFlags()) InvalidateObj(pCon);
    // Until the list accepts the staple, the unique_ptr owns it and deletes it on the failure
    // path, after the links are undone.
    if (!AddStapleWithNewId(pStaple.get()))
    {
        // The tie is taken back: nothing may keep pointing at the staple.
        UnlinkStaple(pStaple.get());
        return nullptr;
    }
    return pStaple.release(); // the staple list owns it now
}

int CZarnDoc::SlideStapleTo(CStaple* pStaple, CConnector* pCon, CPoint pt)
{
    // The label must be m_pFig1 here, and both ends must be present. Other sorts of staple are
    // turned away with 0 before anything changes.
    if (!pStaple || !pCon || !pStaple->m_pCon || !pStaple->m_pFig1 ||
        !(pStaple->IsConLabel() || pStaple->IsLatLabel()))
        return 0;
    CFigure* pLabel = pStaple->m_pFig1;
    if (pCon != pStaple->m_pCon)
    {
        // The old connector is invalidated while the staple still names it; after MoveStapleTo it
        // could no longer be reached from there.
        InvalidateObj(pStaple->m_pCon);
        if (!MoveStapleTo(pStaple, pCon, 0)) return 0;
        // In front of the new chain, so that none of its connectors hides it.
        if (!KeepObjInFrontOfIndex(pLabel, pLabel, IndexOfConChainTop(pCon))) return 0;
    }
    // The label is invalidated before and after the move, so that both its old and its new place
    // are redrawn.
    InvalidateObj(pLabel);
    pStaple->RePlaceAtPoint(pt, FALSE);
    InvalidateObj(pCon);
    UpdateStaples(TRUE);
    InvalidateObj(pLabel);
    SetModifiedFlag(TRUE);
    return 1;
}

// --- Finders ---

CStaple* CZarnDoc::GetConLabelStaple(const CConnector* pCon) const
{
    // Staples without a connector hold null in m_pCon, so a null argument would match them. The
    // other finders refuse null for the same reason.
    if (!pCon) return nullptr;
    return FindStaple(m_pStapleList,
                      [pCon](CStaple* p) { return p->m_pCon == pCon && p->IsConLabel(TRUE); });
}

CStaple* CZarnDoc::GetLatLabelStaple(const CConnector* pCon) const
{
    if (!pCon) return nullptr;
    return FindStaple(m_pStapleList,
                      [pCon](CStaple* p) { return p->m_pCon == pCon && p->IsLatLabel(TRUE); });
}

CStaple* CZarnDoc::GetConOrLatStaple(const CConnector* pCon) const
{
    if (!pCon) return nullptr;
    return FindStaple(m_pStapleList,
                      [pCon](CStaple* p) {
                          // Either sort of label will do; the one that comes first in the list is
                          // returned.
                          return p->m_pCon == pCon && (p->IsConLabel(TRUE) || p->IsLatLabel(TRUE));
                      });
}

CStaple* CZarnDoc::FindPinStapleOfOwner(const CFigure* pOwner) const
{
    if (!pOwner) return nullptr;
    return FindStaple(m_pStapleList,
                      [pOwner](CStaple* p) { return p->m_pFig1 == pOwner && p->IsPin(TRUE); });
}

CStaple* CZarnDoc::FindPinStapleOfPin(const CFigure* pPin) const
{
    if (!pPin) return nullptr;
    return FindStaple(m_pStapleList,
                      [pPin](CStaple* p) { return p->m_pFig2 == pPin && p->IsPin(TRUE); });
}

CStaple* CZarnDoc::FindPinStapleBetween(const CFigure* pFigA, const CFigure* pFigB) const
{
    if (!pFigA || !pFigB) return nullptr;
    return FindStaple(m_pStapleList,
                      [=](CStaple* p)
                      {
                          // The two figures may stand in either role, so callers need not know
                          // which is the pin.
                          return p->IsPin(TRUE) && ((p->m_pFig1 == pFigA && p->m_pFig2 == pFigB) ||
                                                    (p->m_pFig1 == pFigB && p->m_pFig2 == pFigA));
                      });
}

BOOL CZarnDoc::HasPinBetween(const CFigure* pFigA, const CFigure* pFigB) const
{
    return FindPinStapleBetween(pFigA, pFigB) != nullptr;
}

CStaple* CZarnDoc::GetFigLabelStaple(const CFigure* pOwner, int n) const
{
    if (!pOwner || n < 0) return nullptr;
    // The countdown comes last in the test, so it runs for this owner's figure labels alone. With
    // n = 1 the first label lowers n to 0 and the second one matches.
    return FindStaple(m_pStapleList, [pOwner, &n](CStaple* p)
                      { return p->m_pFig1 == pOwner && p->IsFigLabel(TRUE) && n-- == 0; });
}

int CZarnDoc::CountFigLabels(const CFigure* pOwner) const
{
    int nCount = 0;
    if (pOwner)
        FindStaple(m_pStapleList,
                   [pOwner, &nCount](CStaple* p)
                   {
                       // The count bounds the index of GetFigLabelStaple: valid values run from 0
                       // to one less than this.
                       if (p->m_pFig1 == pOwner && p->IsFigLabel(TRUE)) ++nCount;
                       return false;
                   });
    return nCount;
}

CStaple* CZarnDoc::FindFigLabelAt(const CFigure* pOwner, int nPos) const
{
    if (!pOwner) return nullptr;
    return FindStaple(
        m_pStapleList, [pOwner, nPos](CStaple* p)
        { return p->m_pFig1 == pOwner && p->IsFigLabel(TRUE) && p->GetPosition() == nPos; });
}

CStaple* CZarnDoc::FindFlowLabelStaple(const CConnector* pCon, const CFigure* pFig, int nSide) const
{
    if (!pCon || !pFig) return nullptr;
    return FindStaple(m_pStapleList,
                      [=](CStaple* p)
                      {
                          // A connector can have labels at both ends and of several figures, so
                          // connector, figure and side must all agree.
                          return p->m_pCon == pCon && p->m_pFig1 == pFig &&
                                 p->GetFlowSide() == nSide && p->IsFlowLabel(TRUE);
                      });
}

// --- Flow labels of replaced figures and connectors ---

int CZarnDoc::RemoveFlowLabels(CFigure* pFig, CConnector* pCon, BOOL bDeleteLabels)
{
    if (!pFig || !pCon) return 0;
    int nCut = 0;
    // Cutting takes staples out of the list, so the loop runs over the collected copy and not over
    // the list itself.
    for (CStaple* pStaple : FlowLabelsOf(m_pStapleList, pFig, pCon))
    {
        // The label is read before the cut, while the staple still names it.
        CFigure* pLabel = pStaple->m_pFig2;
        // A staple whose cut is refused is not counted, and its label stays.
        if (!CutStaple(pStaple, -1)) continue;
        ++nCut;
        // The label is cut if it is still in the object list, so one that has already gone is not
        // cut twice.
        if (bDeleteLabels && pLabel && m_pObjList->Contains(pLabel)) CutFig(pLabel, -1);
    }
    return nCut;
}

int CZarnDoc::RewireFlowLabelCon(CFigure* pFig, CConnector* pOldCon, CConnector* pNewCon)
{
    // A null new figure leaves that end of the staple alone; RewireFlowLabelFig does the same with
    // the connector.
    return RewireFlowLabel(pFig, pOldCon, pNewCon, nullptr);
}

int CZarnDoc::RewireFlowLabelFig(CFigure* pFig, CConnector* pCon, CFigure* pNewFig)
{
    return RewireFlowLabel(pFig, pCon, nullptr, pNewFig);
}

int CZarnDoc::RewireFlowLabel(CFigure* pFig, CConnector* pCon, CConnector* pNewCon,
                              CFigure* pNewFig)
{
    if (!pFig || !pCon || (!pNewCon && !pNewFig)) return 0;
    int nDone = 0;
    for (CStaple* pStaple : FlowLabelsOf(m_pStapleList, pFig, pCon))
    {
        // The record has to hold the old ends, so it comes before any change. A refusal stops the
        // loop, and the result counts the staples done so far.
        if (!UndoLog<UDOC_STPMOD>(this, pStaple)) break;
        if (pNewCon && pNewCon != pCon)
        {
            pStaple->m_pCon = pNewCon;
            // The staple already names the new connector at this point, so the old one looks for
            // its own staple without this one counting as its. The figure branch keeps the same
            // order.
            pCon->FindOwnStaple();
            pNewCon->m_pStaple = pStaple;
        }
        if (pNewFig && pNewFig != pFig)
        {
            pStaple->m_pFig1 = pNewFig;
            pFig->FindOwnStaple();
            pNewFig->m_pStaple = pStaple;
        }
        // The ids are stored after both ends are settled, so that they agree with the new
        // pointers.
        pStaple->StoreIds();
        ++nDone;
    }
    return nDone;
}
