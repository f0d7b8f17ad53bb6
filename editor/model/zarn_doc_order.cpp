// Stacking order of objects and staples, flipping connectors, end symbols,
// figure texts and text rotation: the document operations that both the
// editing commands and the undo replay use.
#include "editor/model/connector.h"
#include "editor/model/end_symbol.h"
#include "editor/model/end_symbols_library.h"
#include "editor/model/figure.h"
#include "editor/model/group.h"
#include "editor/model/group_list.h"
#include "editor/model/obj_list.h"
#include "editor/model/staple.h"
#include "editor/model/undo_api.h"
#include "editor/model/zarn_doc.h"

// Positions count from 1 here and from 0 in the list, so a move from 3 to 1 becomes MoveToIndex(2,
// 0). Null also comes back when both positions are equal. Unlike the operations further down, this
// writes no undo record and leaves the modified flag alone.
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

CDiagramObject* CZarnDoc::MoveStapleToIndex(int nFrom, int nTo)
{
    if (!m_pStapleList || nFrom == nTo) return nullptr;
    return m_pStapleList->MoveToIndex(nFrom - 1, nTo - 1);
}

// Searches every group rather than just the object's own. The nodes stay in their lists with a
// null pointer, so whoever walks the members must expect that.
void CZarnDoc::DropFromGroupMembers(CDiagramObject* pObj)
{
    if (!pObj || !m_pGroupList) return;
    // The member keeps its identifier, so that a later undo that brings the
    // object back links it to its groups again; only the pointer goes.
    for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
    {
        auto* pGroup = static_cast<CGroup*>(m_pGroupList->GetNext(pos));
        for (POSITION at = pGroup->GetFirstMemberPos(); at;)
        {
            CGroupMember* pNode = pGroup->GetNextMemberNode(at);
            if (pNode->m_pObj == pObj) pNode->m_pObj = nullptr;
        }
    }
    pObj->m_pGroup = nullptr;
}

// Only the value 1 permits a grouped connector; another nonzero value counts as a refusal. A
// result of 0 means that the connector was not changed.
int CZarnDoc::FlipConnector(CConnector* pCon, BOOL bGroupedAllowed)
{
    if (!pCon || (pCon->IsGrouped() && bGroupedAllowed != 1)) return 0;
    if (!UndoLog<UDOC_CONFLIP>(this, pCon)) return 0;
    InvalidateObj(pCon);
    pCon->SwapEnds();
    InvalidateObj(pCon);
    // Searches from the tail and stops at the first label staple of this connector, so at most one
    // label is adjusted.
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetTailPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetPrevObj(pos));
        if (pStaple->m_pCon != pCon || !(pStaple->IsConLabel() || pStaple->IsLatLabel())) continue;
        // Mirrors the position so the label keeps its spot on the reversed connector: 64 becomes
        // 191, and a second flip gives 64 again.
        pStaple->m_nConPos = 255 - pStaple->m_nConPos;
        if (pStaple->IsLatLabel() && pStaple->m_nLateralConsistency == 1)
            pStaple->m_nLateralOffset = -pStaple->m_nLateralOffset;
        break;
    }
    SetModifiedFlag(TRUE);
    return 1;
}

int CZarnDoc::SetConEndSymbol(CConnector* pCon, int nEnd, int nSymbol)
{
    if (!pCon || (nEnd != 1 && nEnd != 2)) return 0;
    int32_t& nCurrent = nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2;
    if (nCurrent == nSymbol) return 1;
    CEndSymbolsLibrary* pLib = GetEndSymbols();
    CEndSymbol* pNew = pLib ? pLib->GetSymbol(nSymbol) : nullptr;
    // The present symbol has to be in the library as well as the new one; otherwise nothing is
    // logged or changed.
    if (!pNew || !pLib->GetSymbol(nCurrent)) return 0;
    // The colours are logged too because the end's fill colour changes along with its symbol.
    if (!UndoLog<UDOC_CONCOLORS>(this, pCon) || !UndoLog<UDOC_CONENDSYM>(this, pCon, nEnd))
        return 0;
    // nCurrent refers to the field of the chosen end, so this writes the connector itself. A
    // silhouette is then filled in the connector's own colour, any other symbol in white.
    nCurrent = nSymbol;
    (nEnd == 1 ? pCon->m_attribs.m_crEnd1FillColor : pCon->m_attribs.m_crEnd2FillColor) =
        pNew->m_bSilhouette ? pCon->m_attribs.m_crColor : (COLORREF)0xFFFFFF;
    InvalidateObj(pCon);
    SetModifiedFlag(TRUE);
    return 1;
}

// Null strings count as empty. False also means that both texts were already the same, in which
// case no undo record is made.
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
    // The bounds are logged beside the rotation, before SetTextRotate can touch either.
    if (!UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds) ||
        !UndoLog<UDOC_TXTROTATE>(this, pFig))
        return 0;
    InvalidateObj(pFig);
    pFig->SetTextRotate(nRotation);
    InvalidateObj(pFig);
    SetModifiedFlag(TRUE);
    return 1;
}

void CZarnDoc::ClearSelection(BOOL bRepaint)
{
    if (!m_pSelList || m_pSelList->IsEmpty()) return;
    while (!m_pSelList->IsEmpty())
    {
        auto* pObj = static_cast<CDiagramObject*>(m_pSelList->RemoveTail());
        // Has to run before ClearSelected, because the test looks at the selected state which that
        // call ends.
        if (bRepaint && pObj->IsSelected()) InvalidateObj(pObj);
        pObj->ClearSelected();
    }
    m_pSelList->m_nFigCount = m_pSelList->m_nConCount = 0;
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pGroup = static_cast<CGroup*>(m_pGroupList->GetNext(pos));
        if (pGroup->IsSelected()) DeselectGroup(pGroup, bRepaint);
    }
}
