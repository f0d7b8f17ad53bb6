// Stacking order of objects and staples with the Arrange commands,
// flipping connectors, end symbols, figure texts and text rotation: the
// document operations that both the editing commands and the undo replay
// use.
#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <vector>

// Positions count from 1 here and are turned into list indexes from 0, so nFrom 3 and nTo 1 become
// MoveToIndex(2, 0). The result is null when there is no list or the positions are equal. No undo
// record is logged and the modified flag stays as it was; a caller that needs either must see to
// it.
CDiagramObject* CZarnDoc::MoveObjToZPos(int nFrom, int nTo, BOOL bRepaint)
{
    if (!m_pObjList || nFrom == nTo) return nullptr;
    CDiagramObject* pObj = m_pObjList->MoveToIndex(nFrom - 1, nTo - 1);
    if (pObj && bRepaint)
    {
        InvalidateObj(pObj);
        if (pObj->GetKind() == OBJKIND_FIGURE) InvalidateConsAtFig(static_cast<CFigure*>(pObj));
    }
    return pObj;
}

// The staple list's version of MoveObjToZPos, with the same count from 1. It repaints nothing.
CDiagramObject* CZarnDoc::MoveStapleToIndex(int nFrom, int nTo)
{
    if (!m_pStapleList || nFrom == nTo) return nullptr;
    return m_pStapleList->MoveToIndex(nFrom - 1, nTo - 1);
}

void CZarnDoc::DropFromGroupMembers(CDiagramObject* pObj)
{
    if (!pObj || !m_pGroupList) return;
    // The member keeps its identifier, so that a later undo that brings the
    // object back links it to its groups again; only the pointer goes.
    for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
    {
        auto* pGroup = static_cast<CGroup*>(m_pGroupList->GetNext(pos));
        // The walk goes on after a match, so an object listed twice, or in several groups, loses
        // every pointer to it. The node itself stays in the group, so code that walks members has
        // to expect a null m_pObj.
        for (POSITION at = pGroup->GetFirstMemberPos(); at;)
        {
            CGroupMember* pNode = pGroup->GetNextMemberNode(at);
            if (pNode->m_pObj == pObj) pNode->m_pObj = nullptr;
        }
    }
    pObj->m_pGroup = nullptr;
}

// Returns 1 after a flip and 0 when nothing was changed: no connector, a grouped one without
// bGroupedAllowed equal to 1, or a refused undo record.
int CZarnDoc::FlipConnector(CConnector* pCon, BOOL bGroupedAllowed)
{
    if (!pCon || (pCon->IsGrouped() && bGroupedAllowed != 1)) return 0;
    // Logged before the ends are swapped, so the record can still take the old state; when it
    // fails, the connector is untouched.
    if (!UndoLog<UDOC_CONFLIP>(this, pCon)) return 0;
    // Invalidated on both sides of the swap, so that the area drawn before and the area drawn
    // after are both repainted.
    InvalidateObj(pCon);
    pCon->SwapEnds();
    InvalidateObj(pCon);
    // Searched from the tail, and the loop stops at the first connector or lateral label staple of
    // this connector, so one staple at most is mirrored.
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetTailPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetPrevObj(pos));
        if (pStaple->m_pCon != pCon || !(pStaple->IsConLabel() || pStaple->IsLatLabel())) continue;
        // The position along the connector is mirrored on a scale of 0 to 255: 64 becomes 191, and
        // a second flip brings it back to 64.
        pStaple->m_nConPos = 255 - pStaple->m_nConPos;
        if (pStaple->IsLatLabel() && pStaple->m_nLateralConsistency == 1)
            pStaple->m_nLateralOffset = -pStaple->m_nLateralOffset;
        break;
    }
    SetModifiedFlag(TRUE);
    return 1;
}

// Returns 1 without logging when the end already has the symbol. It returns 0 for a null
// connector, an end other than 1 or 2, a symbol the library lacks, or a refused undo record.
int CZarnDoc::SetConEndSymbol(CConnector* pCon, int nEnd, int nSymbol)
{
    if (!pCon || (nEnd != 1 && nEnd != 2)) return 0;
    // A reference, so the later assignment to nCurrent writes straight into the connector's
    // attributes.
    int32_t& nCurrent = nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2;
    if (nCurrent == nSymbol) return 1;
    CEndSymbolsLibrary* pLib = GetEndSymbols();
    CEndSymbol* pNew = pLib ? pLib->GetSymbol(nSymbol) : nullptr;
    if (!pNew || !pLib->GetSymbol(nCurrent)) return 0;
    // Two records are needed because the change below touches both the end symbol and its fill
    // colour.
    if (!UndoLog<UDOC_CONCOLORS>(this, pCon) || !UndoLog<UDOC_CONENDSYM>(this, pCon, nEnd))
        return 0;
    // The fill colour follows the new symbol: a silhouette takes the connector's m_crColor, other
    // symbols are filled white.
    nCurrent = nSymbol;
    (nEnd == 1 ? pCon->m_attribs.m_crEnd1FillColor : pCon->m_attribs.m_crEnd2FillColor) =
        pNew->m_bSilhouette ? pCon->m_attribs.m_crColor : (COLORREF)0xFFFFFF;
    InvalidateObj(pCon);
    SetModifiedFlag(TRUE);
    return 1;
}

// Null texts count as empty ones. False also covers the case where both texts already match, so it
// does not by itself mean a failure; in that case no undo record is made.
bool CZarnDoc::SetFigText(CFigure* pFig, const char* pszText, const char* pszInits, int nSection)
{
    if (!pFig) return false;
    CString text, inits;
    pFig->GetTexts(text, inits, nSection);
    if (text == CString(pszText ? pszText : "") && inits == CString(pszInits ? pszInits : ""))
        return false;
    if (!UndoLog<UDOC_FIGTEXT>(this, pFig, nSection)) return false;
    pFig->SetTexts(pszText ? pszText : "", pszInits ? pszInits : "", nSection);
    SetModifiedFlag(TRUE);
    InvalidateObj(pFig);
    return true;
}

int CZarnDoc::SetFigTextRotation(CFigure* pFig, int nRotation, BOOL bGroupedAllowed)
{
    if (!pFig || (pFig->IsGrouped() && bGroupedAllowed != 1) || pFig->m_nTextRotate == nRotation)
        return 0;
    // The bounds are logged as well as the rotation, because fitting the figure to its turned text
    // can change its size. Both records are taken before the first change.
    if (!UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds) ||
        !UndoLog<UDOC_TXTROTATE>(this, pFig))
        return 0;
    InvalidateObj(pFig);
    pFig->SetTextRotate(nRotation);
    InvalidateObj(pFig);
    // Turned text needs other room: the figure follows it (measured, repainted).
    FitFigToText(pFig, 1, TRUE, nullptr);
    SetModifiedFlag(TRUE);
    return 1;
}

void CZarnDoc::ClearSelection(BOOL bRepaint)
{
    if (!m_pSelList || m_pSelList->IsEmpty()) return;
    while (!m_pSelList->IsEmpty())
    {
        auto* pObj = static_cast<CDiagramObject*>(m_pSelList->RemoveTail());
        // The selected state is tested before ClearSelected resets it; afterwards the test could
        // no longer tell whether a repaint is needed.
        if (bRepaint && pObj->IsSelected()) InvalidateObj(pObj);
        pObj->ClearSelected();
    }
    // The list is empty by now, so its separate figure and connector counts are set to match.
    m_pSelList->m_nFigCount = m_pSelList->m_nConCount = 0;
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pGroup = static_cast<CGroup*>(m_pGroupList->GetNext(pos));
        if (pGroup->IsSelected()) DeselectGroup(pGroup, bRepaint);
    }
}

// --- Arrange commands ---

namespace
{
// Each command logs its line, runs in its own undo step (stored even when
// nothing moved) and leaves the move set rebuilt.
template <class Fn> void RunOrderCommand(CZarnDoc* pDoc, const char* pszLog, int nCode, Fn fn)
{
    DiagLog(pszLog);
    UndoBeginStep(pDoc, nCode);
    fn();
    pDoc->UndoEndStep();
    pDoc->PrepareSelectionMove();
}

bool Overlap(const CRect& a, const CRect& b)
{
    // IntersectRect reports nothing for an empty intersection, so rectangles that only share an
    // edge do not overlap: 0 to 10 and 10 to 20 give false. A rectangle without width or height
    // overlaps nothing.
    CRect both;
    return both.IntersectRect(&a, &b) != 0;
}
} // namespace

void CZarnDoc::OnFront()
{
    RunOrderCommand(this, "USER  Front\n", UDMAC_FRONT, [this] { BringToFront(); });
}

void CZarnDoc::OnBack()
{
    RunOrderCommand(this, "USER  Back\n", UDMAC_BACK, [this] { SendToBack(); });
}

void CZarnDoc::OnFrontOne()
{
    RunOrderCommand(this, "USER  Front Next\n", UDMAC_FRONTNXT, [this] { BringForwardOne(); });
}

void CZarnDoc::OnBackOne()
{
    RunOrderCommand(this, "USER  Back Next\n", UDMAC_BACKNXT, [this] { SendBackOne(); });
}

namespace
{
// Moves every selected object to one end of the list, keeping their order.
void MoveSelectedToEnd(CZarnDoc& doc, bool bFront)
{
    CObjList* pList = doc.m_pObjList;
    if (!pList || doc.GetSelectedCount() == 0) return;
    std::vector<CDiagramObject*> sel;
    // The direction of collecting keeps the order. With A B C D and A and C selected, front moves
    // A, then C, giving B D A C; back collects C, then A, and gives A C B D.
    for (POSITION pos = bFront ? pList->GetHeadPosition() : pList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = bFront ? pList->GetNextObj(pos) : pList->GetPrevObj(pos);
        if (pObj->IsSelected()) sel.push_back(pObj);
        if ((int)sel.size() == doc.GetSelectedCount()) break;
    }
    for (CDiagramObject* pObj : sel)
    {
        // A refused record ends the loop. Objects moved before it stay moved, each with its own
        // record.
        if (!UndoLog<UDOC_OBJORDER>(&doc, pObj)) break;
        // The index is looked up anew for each object, because every earlier move may have shifted
        // the others.
        pList->MoveToIndex(pList->IndexOf(pObj), bFront ? pList->GetCount() - 1 : 0);
        doc.InvalidateObj(pObj);
    }
    doc.UpdateStaples(TRUE);
    doc.SetModifiedFlag(TRUE);
}

// Moves the one selected object past its overlapping neighbour.
void MoveSelectedPastNeighbour(CZarnDoc& doc, bool bForward)
{
    // Stepping past a neighbour works for a single selected object; with none or several the
    // command changes nothing.
    if (!doc.m_pObjList || !doc.m_pSelList || doc.GetSelectedCount() != 1) return;
    CDiagramObject* pObj = doc.m_pSelList->GetHeadObj();
    CDiagramObject* pNeighbour = doc.FindOverlappingNeighbour(pObj, bForward);
    if (!pNeighbour || !UndoLog<UDOC_OBJORDER>(&doc, pObj)) return;
    // Taken out and put after (before) the neighbour: either way it ends
    // where the neighbour stands now.
    doc.m_pObjList->MoveToIndex(doc.m_pObjList->IndexOf(pObj), doc.m_pObjList->IndexOf(pNeighbour));
    doc.InvalidateObj(pObj);
    doc.UpdateStaples(TRUE);
    doc.SetModifiedFlag(TRUE);
}
} // namespace

void CZarnDoc::BringToFront()
{
    MoveSelectedToEnd(*this, true);
}

void CZarnDoc::SendToBack()
{
    MoveSelectedToEnd(*this, false);
}

void CZarnDoc::BringForwardOne()
{
    MoveSelectedPastNeighbour(*this, true);
}

void CZarnDoc::SendBackOne()
{
    MoveSelectedPastNeighbour(*this, false);
}

void CZarnDoc::BringObjToFront(CDiagramObject* pObj, BOOL bRepaint)
{
    // An object outside the list is refused here, so IndexOf below finds a real place. The object
    // need not be selected.
    if (!pObj || !m_pObjList || !m_pObjList->Contains(pObj)) return;
    if (!UndoLog<UDOC_OBJORDER>(this, pObj)) return;
    m_pObjList->MoveToIndex(m_pObjList->IndexOf(pObj), m_pObjList->GetCount() - 1);
    if (bRepaint) InvalidateObj(pObj);
    SetModifiedFlag(TRUE);
}

// Walks from the object towards the front or back and returns the first thing that overlaps its
// drawing rectangle, or null when nothing does. Objects that do not overlap are skipped, so one
// step may pass several list places.
CDiagramObject* CZarnDoc::FindOverlappingNeighbour(CDiagramObject* pObj, BOOL bForward)
{
    POSITION pos = pObj && m_pObjList ? m_pObjList->Find(pObj) : nullptr;
    if (!pos) return nullptr;
    CRect rect;
    pObj->GetDrawRect(rect, 1);
    // Find gives the object's own position, so this steps over it; otherwise it would meet itself
    // as its first neighbour.
    bForward ? m_pObjList->GetNext(pos) : m_pObjList->GetPrev(pos);
    while (pos)
    {
        CDiagramObject* pOther =
            bForward ? m_pObjList->GetNextObj(pos) : m_pObjList->GetPrevObj(pos);
        CRect other;
        // A grouped object is judged by the bounds of its whole group, even if the member itself
        // lies clear of the rectangle.
        if (CGroup* pGroup = pOther->m_pGroup)
        {
            pGroup->GetBounds(other, 1);
            if (!Overlap(rect, other)) continue;
            // The object passes the whole group.
            CDiagramObject* pEdge = bForward ? GetFrontMember(pGroup) : GetBackMember(pGroup);
            // The edge member can be the object itself when it belongs to that group; the walk
            // then goes on to the next object.
            if (pEdge && pEdge != pObj) return pEdge;
            continue;
        }
        pOther->GetDrawRect(other, 1);
        if (Overlap(rect, other)) return pOther;
    }
    return nullptr;
}

// Returns the lowest list index among the path's figures, or -1 when none is in the list. Figures
// at 7, 3 and 5 give 3, and 0 is a valid result.
int CZarnDoc::GetMinZIndexOfPath(const CWaypointPath& path) const
{
    int nMin = -1;
    for (int i = 0; m_pObjList && i < path.GetCount(); ++i)
        if (CFigure* pFig = path.GetEntry(i)->pFig)
        {
            int n = m_pObjList->IndexOf(pFig);
            if (n >= 0 && (nMin < 0 || n < nMin)) nMin = n;
        }
    return nMin;
}

BOOL CZarnDoc::IsCoveredByObjAbove(CFigure* pFig, int nExtra)
{
    POSITION pos = pFig && m_pObjList ? m_pObjList->Find(pFig) : nullptr;
    if (!pos) return FALSE;
    CRect rect;
    pFig->GetDrawRect(rect, 1, nExtra);
    // Skips the figure itself, so only objects later in the list, which are drawn above it, are
    // tested.
    m_pObjList->GetNext(pos);
    while (pos)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            // Connectors that end at this figure do not count as covering it, although they touch
            // it.
            if (pCon->m_pFig1 != pFig && pCon->m_pFig2 != pFig && pCon->BoxOverlapsRect(rect))
                return TRUE;
        }
        else if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            CRect other;
            pObj->GetDrawRect(other, 1, nExtra);
            if (Overlap(rect, other)) return TRUE;
        }
    }
    return FALSE;
}
