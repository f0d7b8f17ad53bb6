// The document's operations that change which objects it holds: creating
// figures, junctions and connectors, copying, deleting (which cuts every
// link other objects hold to the deleted one) and cutting (which first
// writes the undo record that brings the object back). Also the small
// repaint and deselect helpers they share, and the joining of the two
// connectors of a junction that a deletion leaves passing a line through.
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/objects/group.h"
#include "editor/model/common/number_format.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/reshape/symbol_reshape.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace
{
// The far end of a connector that meets a figure: the end away from it.
int FarEnd(const CConnector* pCon, const CFigure* pFig)
{
    return pCon->m_pFig1 == pFig ? 2 : 1;
}

BOOL SuppressOf(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2;
}

int EndSymbolOf(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2;
}

// The connector on the other side of a pass-through junction at one end.
CConnector* BeyondJunction(const CConnector* pCon, int nEnd)
{
    CFigure* pFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
    if (!pFig || !pFig->IsPassThroughJunction()) return nullptr;
    return pFig->OtherAttachedCon(pCon);
}

// Walks from a connector out through one end along pass-through
// junctions, appending the connectors met; stops at anything else, at the
// start connector (a loop) or at a connector already taken.
void WalkConChain(CConnector* pStart, int nOutEnd, std::vector<CConnector*>& out)
{
    CConnector* pCur = pStart;
    for (;;)
    {
        CFigure* pJunction = nOutEnd == 1 ? pCur->m_pFig1 : pCur->m_pFig2;
        CConnector* pNext = BeyondJunction(pCur, nOutEnd);
        if (!pNext || pNext == pStart || std::find(out.begin(), out.end(), pNext) != out.end())
            return;
        out.push_back(pNext);
        nOutEnd = pNext->m_pFig1 == pJunction ? 2 : 1;
        pCur = pNext;
    }
}

// The connectors chained with pCon through pass-through junctions, from
// the chain's first connector (the one reached backwards through end 1).
std::vector<CConnector*> CollectConChain(CConnector* pCon)
{
    std::vector<CConnector*> back, chain;
    if (!pCon) return chain;
    WalkConChain(pCon, 1, back);
    chain.assign(back.rbegin(), back.rend());
    chain.push_back(pCon);
    std::vector<CConnector*> ahead = chain;
    WalkConChain(pCon, 2, ahead);
    return ahead;
}

void SelectOnly(CZarnDoc& doc, CFigure* pFig)
{
    if (!doc.m_pSelList) return;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        pObj->ClearSelected();
        doc.InvalidateObj(pObj);
    }
    doc.m_pSelList->RemoveAll();
    doc.m_pSelList->m_nFigCount = doc.m_pSelList->m_nConCount = 0;
    try
    {
        doc.m_pSelList->AddTail(pFig);
        ++doc.m_pSelList->m_nFigCount;
    }
    catch (const std::bad_alloc&)
    {
    }
    pFig->SetSelected();
    doc.InvalidateObj(pFig);
}
// The automatic label of a new figure: a label of the automatic label
// style (else the current label style) at the document's primary position,
// fitted to its text and stapled to the figure as its figure label.
void AddAutoLabel(CZarnDoc& doc, CFigure* pFig, const char* pszText)
{
    // Without a current label style its working copy is blank (no symbol,
    // no text box: the label would draw nothing); the first label style of
    // the table stands in then, as for the other new labels.
    int nStyle = -1;
    const CFigStyle* pStyle = GetNewLabelStyle(doc, LABELKIND_FIG, FALSE, &nStyle);
    if (!pStyle) return;
    CFigAttribs attribs;
    attribs.Assign(pStyle->m_attribs);
    // Style and figure fonts both keep their size in points (the renderer
    // scales them): the label takes the style's height as it is.
    attribs.m_dwBehavior[0] |= 0x800000;
    attribs.m_dwBehavior[1] |= 0x100 | 0x200;

    const int nPos = doc.m_nFigLblPrimarySector;
    int nOwnerX, nOwnerY, nLabelX, nLabelY;
    CSize size = doc.GetFigLabelSize();
    CRect rect;
    if (!CStaple::GetPositionAnchors(nPos, nOwnerX, nOwnerY, nLabelX, nLabelY) ||
        !doc.CalcFigLabelRectSpaced(pFig, size, nPos, rect))
        return;
    std::unique_ptr<CFigure> pNewLabel(
        new (std::nothrow) CFigure(rect.TopLeft(), rect.Height(), rect.Width(), attribs, nStyle,
                                   TRUE, "", "", FALSE, TRUE, FALSE, &doc));
    if (!pNewLabel) return;
    if (!doc.InsertNewFig(-1, pNewLabel.get(), TRUE, TRUE, nullptr, TRUE)) return;
    CFigure* pLabel = pNewLabel.release(); // the document owns it now
    pLabel->SetTexts(pszText, "");
    pLabel->WrapTextsToBoxes();
    // Fitted to its text, the label goes back to its place at the position.
    if (doc.FitFigToText(pLabel, 0, TRUE, nullptr) &&
        doc.CalcFigLabelRectSpaced(pFig, pLabel->GetBoundsSize(), nPos, rect) &&
        rect != pLabel->m_rcBounds)
        doc.SetFigBounds(pLabel, rect);
    std::unique_ptr<CStaple> pStaple(new (std::nothrow) CStaple(&doc));
    if (!pStaple) return;
    pStaple->SetFigLabel(pFig, nOwnerX, nOwnerY, pLabel, nLabelX, nLabelY, 0, 0);
    if (doc.AddStapleWithNewId(pStaple.get()))
        pStaple.release(); // the document owns it now
    else
        pFig->m_pStaple = pLabel->m_pStaple = nullptr;
}
} // namespace

BOOL CZarnDoc::s_bCascadeCutRunning = FALSE;
BOOL CZarnDoc::s_bJoinsPending = FALSE;

// --- Repainting and deselecting ---

void CZarnDoc::InvalidateObj(CDiagramObject* pObj)
{
    if (m_bSuspendRepaint || !pObj) return;
    CRect rect;
    pObj->GetDrawRect(rect, 2);
    CConnector* pCon = AsCon(pObj);
    if (pCon && pCon->GetRepaintFlags() && IsUndoStepOpen())
        for (CConnector* pLink : CollectConChain(pCon))
        {
            CRect linkRect;
            pLink->GetDrawRect(linkRect, 2);
            rect.UnionRect(rect, linkRect);
        }
    UpdateAllViews(nullptr, 1, &rect);
}

int CZarnDoc::InvalidateConsAtFig(CFigure* pFig)
{
    if (!pFig || !m_pObjList) return 0;
    int nFound = 0;
    ForEachConAtFig(*this, pFig,
                    [&](CConnector* pCon)
                    {
                        InvalidateObj(pCon);
                        nFound = 1;
                    });
    if (pFig->IsConLabel() && pFig->m_pStaple)
        if (CConnector* pCon = pFig->m_pStaple->m_pCon; pCon && pCon->GetRepaintFlags())
            InvalidateObj(pCon);
    return nFound;
}

void CZarnDoc::RecalcConsAtFig(CFigure* pFig)
{
    if (!pFig || !m_pObjList) return;
    ForEachConAtFig(*this, pFig, [](CConnector* pCon) { pCon->Recalc(); });
}

void CZarnDoc::DeselectFig(CFigure* pFig, BOOL bRepaint)
{
    if (!pFig || !pFig->IsSelected()) return;
    if (bRepaint) InvalidateObj(pFig);
    pFig->ClearSelected();
    if (POSITION pos = m_pSelList ? m_pSelList->Find(pFig) : nullptr)
    {
        m_pSelList->RemoveAt(pos);
        if (m_pSelList->m_nFigCount > 0) --m_pSelList->m_nFigCount;
    }
}

void CZarnDoc::DeselectCon(CConnector* pCon, BOOL bRepaint)
{
    if (!pCon || !pCon->IsSelected()) return;
    if (bRepaint) InvalidateObj(pCon);
    pCon->ClearSelected();
    if (POSITION pos = m_pSelList ? m_pSelList->Find(pCon) : nullptr)
    {
        m_pSelList->RemoveAt(pos);
        if (m_pSelList->m_nConCount > 0) --m_pSelList->m_nConCount;
    }
}

// --- Creating ---

CFigure* CZarnDoc::InsertNewFig(int nCode, CFigure* pFig, BOOL bNoSelect, BOOL bAutoLabel,
                                const char* pszLabelText, BOOL bLabel)
{
    if (!pFig) return nullptr;
    // A figure that is not itself a label may be the pin kind of a rule,
    // whose creation step then names the undo step.
    const CPinRule* pRule = nullptr;
    if (!bLabel && FindPinRuleIndex(pFig, &pRule) < 0) pRule = nullptr;
    if (pRule && pRule->nCreationStep != -1) nCode = pRule->nCreationStep;
    bool bOpened = false;
    if (nCode != -1) bOpened = UndoBeginStep(this, nCode) != 0;

    // The text boxes take the document's margins for the figure's size
    // before it is first drawn.
    if (pFig->HasTextSectors())
        if (CFigSymbolsLibrary* pSymbols = GetFigSymbols())
            ComputeSectorRects(pFig, pSymbols->GetSymbol(pFig->m_attribs.m_nSymbol),
                               pFig->GetBounds());
    int nAdded = AddFigWithNewId(pFig);
    // The store counts the new figure's use of its picture (an equal stored
    // picture may take the block's place).
    if (nAdded && pFig->HasPicture())
        RegisterGraphic(pFig->m_attribs.m_nPictureType, pFig->m_attribs.m_hPicture);
    if (nAdded && pRule) RePlacePin(*this, pFig, FALSE);
    if (nAdded && bAutoLabel && pszLabelText && *pszLabelText)
        AddAutoLabel(*this, pFig, pszLabelText);
    if (bOpened) UndoEndStep();
    if (!nAdded)
    {
        if (bOpened) Undo(this);
        return nullptr;
    }
    if (!bNoSelect && (nCode == UDMAC_PASTE || nCode == UDMAC_IMPORT || nCode == UDMAC_DROPIN ||
                       ZarnSettings().SelectAfterFigureCreate))
        SelectOnly(*this, pFig);
    return pFig;
}

CFigure* CZarnDoc::CreateJunctionFig(int x, int y, BOOL bAutoDelete)
{
    CFigAttribs attribs;
    attribs.Clear();
    // Centred on the point, so that connectors ending at the junction's
    // centre meet exactly where the path turned.
    constexpr int kSize = 15;
    std::unique_ptr<CFigure> pNew(new (std::nothrow) CFigure(CPoint(x - kSize / 2, y - kSize / 2),
                                                             kSize, kSize, attribs, -1, FALSE, "",
                                                             "", FALSE, FALSE, FALSE, this));
    if (!pNew || !AddFigWithNewId(pNew.get())) return nullptr;
    CFigure* pFig = pNew.release(); // the document owns it now
    pFig->m_bAutoDelJct = bAutoDelete;
    return pFig;
}

CConnector* CZarnDoc::CreateConnector(CFigure* pFig1, CFigure* pFig2, int nConPt1, int nConPt2,
                                      CPoint pt1, CPoint pt2, const CConAttribs& attribs,
                                      int nStyle)
{
    std::unique_ptr<CConnector> pNew(new (std::nothrow) CConnector(attribs, nStyle, this));
    if (!pNew || !AddConWithNewId(pNew.get())) return nullptr;
    CConnector* pCon = pNew.release(); // the document owns it now
    // A junction that passes a line through stops being one: its old
    // connectors are drawn as a branch from now on.
    for (CFigure* pEnd : {pFig1, pFig2})
        if (pEnd && pEnd->IsPassThroughJunction()) InvalidateConsAtFig(pEnd);
    // Both ends are recomputed once end 2 is in place: recomputed alone, end 1
    // would be clipped towards the new connector's unset end 2, which moves
    // an anchor inside the figure to the wrong side for good.
    pCon->AttachEnd(1, pFig1, nConPt1, pt1, FALSE, TRUE);
    pCon->AttachEnd(2, pFig2, nConPt2, pt2);
    InvalidateObj(pCon);
    return pCon;
}

// --- Copying ---

CFigure* CZarnDoc::AddCopyOfFig(CFigure* pFig, int nIdOffset)
{
    if (!pFig) return nullptr;
    std::unique_ptr<CFigure> pNew(new (std::nothrow) CFigure(*pFig));
    if (!pNew) return nullptr;
    if (nIdOffset == -1)
        pNew->SetId(m_nNextId++);
    else
        pNew->OffsetId(nIdOffset);
    if (!AddFig(pNew.get())) return nullptr;
    CFigure* pCopy = pNew.release(); // the document owns it now
    // The copy shares its picture with the source: one more use in the store.
    if (pCopy->HasPicture())
    {
        DiagLog("SMEM  From CZarnDoc::AddCopyOfFig()\n");
        RegisterGraphic(pCopy->m_attribs.m_nPictureType, pCopy->m_attribs.m_hPicture);
    }
    return pCopy;
}

CConnector* CZarnDoc::AddCopyOfCon(CConnector* pCon, int nIdOffset)
{
    if (!pCon) return nullptr;
    std::unique_ptr<CConnector> pCopy(new (std::nothrow) CConnector(*pCon));
    if (!pCopy) return nullptr;
    if (nIdOffset == -1)
        pCopy->SetId(m_nNextId++);
    else
        pCopy->OffsetIds(nIdOffset);
    if (!AddCon(pCopy.get())) return nullptr;
    return pCopy.release(); // the document owns it now
}

CStaple* CZarnDoc::AddCopyOfStaple(CStaple* pStaple, int nStapleIdOffset, int nObjIdOffset)
{
    if (!pStaple) return nullptr;
    std::unique_ptr<CStaple> pCopy(new (std::nothrow) CStaple(*pStaple));
    if (!pCopy) return nullptr;
    if (nStapleIdOffset == -1)
    {
        pCopy->SetId(m_nNextStpId++);
        pCopy->OffsetIds(0, nObjIdOffset);
    }
    else
        pCopy->OffsetIds(nStapleIdOffset, nObjIdOffset);
    // Offset identifiers name other objects than the source's pointers: the
    // caller resolves them.
    if (nObjIdOffset != 0) pCopy->m_pCon = nullptr, pCopy->m_pFig1 = pCopy->m_pFig2 = nullptr;
    if (!AddStaple(pCopy.get())) return nullptr;
    return pCopy.release(); // the document owns it now
}

CConnector* CZarnDoc::DuplicateCon(CConnector* pCon)
{
    CConnector* pCopy = AddCopyOfCon(pCon, -1);
    if (!pCopy) return nullptr;
    int nSource = m_pObjList->IndexOf(pCon);
    int nCopy = m_pObjList->IndexOf(pCopy);
    if (nSource >= 0 && nCopy != nSource + 1) m_pObjList->MoveToIndex(nCopy, nSource + 1);
    return pCopy;
}

// --- Deleting without undo ---

void CZarnDoc::UnlinkFig(CFigure* pFig)
{
    if (!pFig) return;
    if (m_pDissolvedGroup && m_pDissolvedGroup->HasMemberId(pFig->GetId()))
        m_pDissolvedGroup->RemoveAllMembers();
    if (pFig->m_pStaple && m_pStapleList)
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
            if (pStaple->m_pFig1 == pFig) pStaple->m_pFig1 = nullptr, pStaple->m_nFig1Id = -1;
            if (pStaple->m_pFig2 == pFig) pStaple->m_pFig2 = nullptr, pStaple->m_nFig2Id = -1;
        }
    pFig->m_pStaple = nullptr;
    auto takeOff = [pFig](CConnector* pCon)
    {
        if (pCon->m_pFig1 == pFig) pCon->m_pFig1 = nullptr, pCon->FId1 = -1, pCon->m_nConPtId1 = -1;
        if (pCon->m_pFig2 == pFig) pCon->m_pFig2 = nullptr, pCon->FId2 = -1, pCon->m_nConPtId2 = -1;
    };
    if (m_pConsAtFig)
    {
        // The index names the figure's connectors; afterwards it has none.
        const std::span<CConnector* const> at = m_pConsAtFig->At(pFig);
        const std::vector<CConnector*> cons(at.begin(), at.end());
        for (CConnector* pCon : cons)
            takeOff(pCon);
        m_pConsAtFig->RemoveFig(pFig);
    }
    else if (m_pObjList)
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
            if (CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos))) takeOff(pCon);
    pFig->ClearAttached();
}

int CZarnDoc::DeleteFig(CFigure* pFig, BOOL bRepaint)
{
    POSITION pos = (pFig && m_pObjList) ? m_pObjList->Find(pFig) : nullptr;
    if (!pos) return 0;
    if (bRepaint)
    {
        InvalidateObj(pFig);
        InvalidateGroup(pFig->m_pGroup);
    }
    DeselectFig(pFig, FALSE);
    if (pFig->m_pGroup) pFig->m_pGroup->ClearSelected();
    if (m_pMoveSet)
        if (POSITION at = m_pMoveSet->Find(pFig))
        {
            m_pMoveSet->RemoveAt(at);
            if (m_pMoveSet->m_nFigCount > 0) --m_pMoveSet->m_nFigCount;
        }
    UnlinkFig(pFig);
    m_pObjList->RemoveAt(pos);
    if (m_pObjList->m_nFigCount > 0) --m_pObjList->m_nFigCount;
    if (pFig->HasPicture())
    {
        DiagLog("SMEM            From CZarnDoc::DeleteFig()\n");
        UnregisterGraphic(pFig->m_attribs.m_nPictureType, pFig->m_attribs.m_hPicture);
    }
    DropFromGroupMembers(pFig);
    delete pFig;
    SetModifiedFlag(TRUE);
    return 1;
}

void CZarnDoc::UnlinkCon(CConnector* pCon)
{
    if (!pCon) return;
    if (m_pDissolvedGroup && m_pDissolvedGroup->HasMemberId(pCon->GetId()))
        m_pDissolvedGroup->RemoveAllMembers();
    if (pCon->m_pStaple && m_pStapleList)
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
            if (pStaple->m_pCon == pCon) pStaple->m_pCon = nullptr, pStaple->m_nConId = -1;
        }
    pCon->m_pStaple = nullptr;
    if (pCon->m_pFig1) pCon->m_pFig1->DetachCon(pCon);
    if (pCon->m_pFig2) pCon->m_pFig2->DetachCon(pCon);
}

int CZarnDoc::ReleaseConPt(CFigure* pFig, int nConPt)
{
    return RemoveConPtIfUnused(*this, pFig, nConPt);
}

int CZarnDoc::DeleteCon(CConnector* pCon, BOOL bRepaint, BOOL bKeepConPts, BOOL bKeepJunctions)
{
    if (!pCon) return 0;
    DiagLog("CZarnDoc::DeleteCon()\n");
    if (bRepaint)
    {
        InvalidateObj(pCon);
        InvalidateGroup(pCon->m_pGroup);
    }
    CFigure* pEndFig[2];
    int nEndPt[2];
    CPoint ptEnd[2];
    pCon->GetEnd(1, pEndFig[0], nEndPt[0], ptEnd[0]);
    pCon->GetEnd(2, pEndFig[1], nEndPt[1], ptEnd[1]);
    UnlinkCon(pCon);
    pCon->ClearEndLinks();
    if (m_pConsAtFig) m_pConsAtFig->RemoveCon(pCon, pEndFig[0], pEndFig[1]);

    POSITION pos = m_pObjList ? m_pObjList->Find(pCon) : nullptr;
    if (!pos) return 0;
    if (bRepaint) InvalidateObj(pCon);
    DeselectCon(pCon, FALSE);
    if (m_pMoveSet)
        if (POSITION at = m_pMoveSet->Find(pCon))
        {
            m_pMoveSet->RemoveAt(at);
            if (m_pMoveSet->m_nConCount > 0) --m_pMoveSet->m_nConCount;
        }
    m_pObjList->RemoveAt(pos);
    if (m_pObjList->m_nConCount > 0) --m_pObjList->m_nConCount;
    DropFromGroupMembers(pCon);
    delete pCon;
    SetModifiedFlag(TRUE);
    const int nCountAfter = m_pObjList->GetCount();

    if (!bKeepConPts)
        for (int i = 0; i < 2; ++i)
            RemoveConPtIfUnused(*this, pEndFig[i], nEndPt[i]);

    const int nEndId[2] = {pEndFig[0] ? pEndFig[0]->GetId() : -1,
                           pEndFig[1] ? pEndFig[1]->GetId() : -1};
    for (int i = 0; i < 2; ++i)
    {
        // Looked up again: handling the first end may have cut figures.
        // While nothing was cut, the end's figure is the one the connector
        // had, as long as the list holds it (found without a walk).
        CDiagramObject* pObj = nullptr;
        if (nEndId[i] != -1 && m_pObjList->GetCount() == nCountAfter)
            pObj = m_pObjList->Find(pEndFig[i]) ? pEndFig[i] : nullptr;
        else if (nEndId[i] != -1)
            pObj = m_pObjList->FindById(nEndId[i]);
        CFigure* pFig =
            pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
        if (!pFig || (i == 1 && nEndId[1] == nEndId[0])) continue;
        if (pFig->IsPassThroughJunction())
        {
            if (!bKeepJunctions && IsRemovableJunction(pFig, FALSE, FALSE))
            {
                if (s_bCascadeCutRunning && IsRemovableJunction(pFig, TRUE, FALSE))
                {
                    // A cascading cut joins later, once it has cut every
                    // object it removes.
                    pFig->SetCascadeMark();
                    s_bJoinsPending = TRUE;
                }
                else
                    JoinConsAtJunction(pFig);
            }
            else
                RestyleConChain(pFig);
        }
        else if (pFig->IsBranchJunction() && pFig->GetConnectedCount() == 1 && !bKeepJunctions)
        {
            CZarnSettings& cfg = ZarnSettings();
            int nOld = cfg.AutoDeleteOrphanCons;
            cfg.AutoDeleteOrphanCons = 0;
            CutFig(pFig, -1);
            cfg.AutoDeleteOrphanCons = nOld;
        }
    }
    DiagLog("CZarnDoc::DeleteCon() Exiting\n");
    return 1;
}

void CZarnDoc::RestyleConChain(CFigure* pJunction)
{
    if (!pJunction || !pJunction->m_pAttachedCon1) return;
    std::vector<CConnector*> chain = CollectConChain(pJunction->m_pAttachedCon1);
    if (chain.size() < 2) return;
    DWORD dwShape = chain[0]->m_attribs.m_dwBehavior[0] & 0x1A;
    for (size_t i = 1; i < chain.size(); ++i)
    {
        InvalidateObj(chain[i]);
        chain[i]->m_attribs.m_dwBehavior[0] =
            (chain[i]->m_attribs.m_dwBehavior[0] & ~(DWORD)0x1A) | dwShape;
        InvalidateObj(chain[i]);
    }
}

void CZarnDoc::UnlinkStaple(CStaple* pStaple)
{
    if (!pStaple) return;
    for (CDiagramObject* pTied :
         {(CDiagramObject*)pStaple->m_pCon, (CDiagramObject*)pStaple->m_pFig1,
          (CDiagramObject*)pStaple->m_pFig2})
        if (pTied && pTied->m_pStaple == pStaple)
        {
            pTied->m_pStaple = nullptr;
            // Another staple that still ties the object takes the link.
            for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
            {
                auto* pOther = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
                if (pOther != pStaple && (pOther->m_pCon == pTied || pOther->m_pFig1 == pTied ||
                                          pOther->m_pFig2 == pTied))
                {
                    pTied->m_pStaple = pOther;
                    break;
                }
            }
        }
}

void CZarnDoc::DeleteStaple(CStaple* pStaple)
{
    if (!pStaple) return;
    CFigure* pOwner = pStaple->IsFigLabel() ? pStaple->m_pFig1 : nullptr;
    if ((pStaple->IsConLabel() || pStaple->IsLatLabel() || pStaple->IsFlowLabel()) &&
        pStaple->m_pCon)
    {
        if (pStaple->m_pCon->GetRepaintFlags()) InvalidateObj(pStaple->m_pCon);
        if (!pStaple->IsFlowLabel()) InvalidateObj(pStaple->m_pFig1);
    }
    POSITION pos = m_pStapleList ? m_pStapleList->Find(pStaple) : nullptr;
    if (!pos) return;
    UnlinkStaple(pStaple);
    m_pStapleList->RemoveAt(pos);
    delete pStaple;
    SetModifiedFlag(TRUE);
    if (pOwner && m_pObjList && m_pObjList->Contains(pOwner))
    {
        RecalcConsAtFig(pOwner);
        InvalidateConsAtFig(pOwner);
    }
}

// --- Cutting with undo ---

int CZarnDoc::CutFig(CFigure* pFig, int nOrder)
{
    if (!pFig || !m_pObjList) return 0;
    bool bLogged = true;
    ForEachConAtFig(*this, pFig,
                    [&](CConnector* pCon)
                    {
                        if (bLogged && !UndoLog<UDOC_CONMOVE>(this, pCon)) bLogged = false;
                    });
    if (!bLogged) return 0;
    if (nOrder == -1) nOrder = m_pObjList->IndexOf(pFig) + 1;
    if (!UndoLog<UDOC_DELFIG>(this, pFig, nOrder)) return 0;
    DiagLog("STAT  CutFig()\n");
    return DeleteFig(pFig, TRUE);
}

int CZarnDoc::CutCon(CConnector* pCon, BOOL bKeepConPts, BOOL bKeepJunctions, int nOrder)
{
    if (!pCon || !m_pObjList) return 0;
    if (pCon->m_pFig1 && pCon->m_pFig2 && m_pStapleList)
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
            if (pStaple->IsPin() &&
                ((pStaple->m_pFig1 == pCon->m_pFig1 && pStaple->m_pFig2 == pCon->m_pFig2) ||
                 (pStaple->m_pFig1 == pCon->m_pFig2 && pStaple->m_pFig2 == pCon->m_pFig1)))
            {
                CutStaple(pStaple, -1);
                break;
            }
        }
    if (nOrder == -1) nOrder = m_pObjList->IndexOf(pCon) + 1;
    if (!UndoLog<UDOC_DELCON>(this, pCon, nOrder)) return 0;
    DiagLog("STAT  CutCon()\n");
    return DeleteCon(pCon, TRUE, bKeepConPts, bKeepJunctions);
}

int CZarnDoc::CutStaple(CStaple* pStaple, int nOrder)
{
    if (!pStaple || !m_pStapleList) return 0;
    if (nOrder == -1) nOrder = m_pStapleList->IndexOf(pStaple) + 1;
    if (!UndoLog<UDOC_DELSTP>(this, pStaple, nOrder)) return 0;
    DiagLog("STAT  CutStaple()\n");
    DeleteStaple(pStaple);
    return 1;
}

int CZarnDoc::CutObj(CDiagramObject* pObj, int nOrder)
{
    if (!pObj) return 0;
    if (pObj->IsGrouped() && !RemoveFromGroups(pObj)) return 0;
    if (CConnector* pCon = AsCon(pObj)) return CutCon(pCon, FALSE, FALSE, nOrder);
    if (pObj->GetKind() == OBJKIND_FIGURE) return CutFig(static_cast<CFigure*>(pObj), nOrder);
    return 0;
}

int CZarnDoc::MoveStapleTo(CStaple* pStaple, CDiagramObject* pObj, int nOption)
{
    if (!pStaple || !pObj || !UndoLog<UDOC_STPMOD>(this, pStaple)) return 0;
    CConnector* pCon = AsCon(pObj);
    return pCon && pStaple->MoveToConnector(pCon, nOption != 0) ? 1 : 0;
}

// --- Junctions ---

int CZarnDoc::GetConsAtFig(CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2)
{
    pCon1 = pCon2 = nullptr;
    if (!pFig || !m_pObjList) return 0;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos));
        if (!pCon || (pCon->m_pFig1 != pFig && pCon->m_pFig2 != pFig)) continue;
        if (!pCon1)
            pCon1 = pCon;
        else
        {
            pCon2 = pCon;
            return 1;
        }
    }
    return 0;
}

BOOL CZarnDoc::HasConBetween(CFigure* pFigA, int nConPtA, CFigure* pFigB, int nConPtB,
                             BOOL bSkipDragged)
{
    if (!pFigA || !pFigB || !m_pObjList) return FALSE;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos));
        if (pCon && !(bSkipDragged && pCon->m_bDrag) &&
            pCon->HasSameEnds(pFigA, nConPtA, pFigB, nConPtB))
            return TRUE;
    }
    return FALSE;
}

BOOL CZarnDoc::IsRemovableJunction(CFigure* pJunction, BOOL bRelaxed, BOOL bUseUnselected)
{
    if (!pJunction || (!bRelaxed && !pJunction->IsPassThroughJunction()) ||
        !pJunction->m_bAutoDelJct)
        return FALSE;
    CConnector *pCon1 = nullptr, *pCon2 = nullptr;
    if (!bRelaxed)
    {
        if (!GetConsAtFig(pJunction, pCon1, pCon2)) return FALSE;
    }
    else
    {
        // Exactly two attached connectors that pass the filter.
        int nFound = 0;
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        {
            CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos));
            if (!pCon || (pCon->m_pFig1 != pJunction && pCon->m_pFig2 != pJunction)) continue;
            if (bUseUnselected ? pCon->IsSelected() : pCon->IsCascadeMarked()) continue;
            ++nFound;
            (nFound == 1 ? pCon1 : pCon2) = pCon;
        }
        if (nFound != 2) return FALSE;
    }
    if (pCon1->IsStraight() != pCon2->IsStraight() || (pCon1->HasLabel() && pCon2->HasLabel()))
        return FALSE;
    CPoint ptFar1 = FarEnd(pCon1, pJunction) == 2 ? pCon1->m_ptEnd2 : pCon1->m_ptEnd1;
    CPoint ptFar2 = FarEnd(pCon2, pJunction) == 2 ? pCon2->m_ptEnd2 : pCon2->m_ptEnd1;
    if (!ArePointsCollinear(ptFar1, pJunction->GetCenterOfBounds(), ptFar2)) return FALSE;
    int nMeet1 = pCon1->m_pFig1 == pJunction ? 1 : 2;
    int nMeet2 = pCon2->m_pFig1 == pJunction ? 1 : 2;
    auto showsNoSymbol = [](const CConnector* pCon, int nEnd)
    { return SuppressOf(pCon, nEnd) || EndSymbolOf(pCon, nEnd) == 0; };
    return showsNoSymbol(pCon1, nMeet1) && showsNoSymbol(pCon2, nMeet2);
}

CConnector* CZarnDoc::JoinCons(CConnector* pCon1, CConnector* pCon2, BOOL bFixLabelPos)
{
    if (!pCon1 || !pCon2) return nullptr;
    auto attachedTo = [](const CConnector* pCon, const CFigure* pFig)
    { return pFig && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig); };
    if (attachedTo(pCon2, pCon1->m_pFig1) && !attachedTo(pCon1, pCon2->m_pFig1))
        std::swap(pCon1, pCon2);
    CFigure* pJunction = attachedTo(pCon2, pCon1->m_pFig2)   ? pCon1->m_pFig2
                         : attachedTo(pCon2, pCon1->m_pFig1) ? pCon1->m_pFig1
                                                             : nullptr;
    if (!pJunction) return nullptr;
    int nFar1 = FarEnd(pCon1, pJunction), nFar2 = FarEnd(pCon2, pJunction);
    CFigure *pFigA, *pFigB;
    int nPtA, nPtB;
    CPoint ptA, ptB;
    pCon1->GetEnd(nFar1, pFigA, nPtA, ptA);
    pCon2->GetEnd(nFar2, pFigB, nPtB, ptB);
    if (HasConBetween(pFigA, nPtA, pFigB, nPtB, FALSE)) return nullptr;
    const DWORD kOrtho = 0x1;
    if ((pCon1->m_attribs.m_dwBehavior[0] & kOrtho) &&
        (pCon2->m_attribs.m_dwBehavior[0] & kOrtho) &&
        !((pCon1->IsVertical() && pCon2->IsVertical()) ||
          (pCon1->IsHorizontal() && pCon2->IsHorizontal())))
        return nullptr;

    CConnector* pNew = DuplicateCon(pCon1);
    if (!pNew) return nullptr;
    pNew->AttachEnd(1, pFigA, nPtA, ptA);
    pNew->AttachEnd(2, pFigB, nPtB, ptB);
    pNew->m_bSuppressEnd1 = SuppressOf(pCon1, nFar1);
    pNew->m_bSuppressEnd2 = SuppressOf(pCon2, nFar2);
    pNew->m_attribs.m_nEnd1 = EndSymbolOf(pCon1, nFar1);
    pNew->m_attribs.m_nEnd2 = EndSymbolOf(pCon2, nFar2);

    CStaple* pLabel = nullptr;
    bool bFromFirst = pCon1->GetConOrLatLabel(&pLabel) != nullptr;
    if (!bFromFirst) pCon2->GetConOrLatLabel(&pLabel);
    if (pLabel)
    {
        double len1 = pCon1->GetLength(), len2 = pCon2->GetLength();
        int d = pLabel->m_nConPos;
        double dist;
        if (bFromFirst)
        {
            if (pCon1->m_pFig1 == pJunction) d = 255 - d;
            dist = len1 * d / 255.0;
        }
        else
        {
            if (pCon2->m_pFig2 == pJunction) d = 255 - d;
            dist = len1 + len2 * d / 255.0;
        }
        int p = (len1 + len2) > 0 ? (int)(dist / (len1 + len2) * 255.0 + 0.5) : 0;
        if (p < 2) p = 0;
        if (!MoveStapleTo(pLabel, pNew, 1))
            CutStaple(pLabel, -1);
        else if (bFixLabelPos)
            pLabel->m_nConPos = p < 255 ? p : 255;
        CStaple* pLeft = nullptr;
        if (CFigure* pLeftFig = pCon2->GetConOrLatLabel(&pLeft))
        {
            CutStaple(pLeft, -1);
            CutObj(pLeftFig, -1);
        }
    }
    // The flow labels at the far figures go with the line to the new connector.
    if (pFigA) RewireFlowLabelCon(pFigA, pCon1, pNew);
    if (pFigB) RewireFlowLabelCon(pFigB, pCon2, pNew);
    CutCon(pCon1, TRUE, TRUE, -1);
    CutCon(pCon2, TRUE, TRUE, -1);
    CutFig(pJunction, -1);
    return pNew;
}

int CZarnDoc::JoinConsAtJunction(CFigure* pJunction)
{
    if (!pJunction || !pJunction->IsPassThroughJunction()) return 0;
    CConnector *pCon1 = nullptr, *pCon2 = nullptr;
    if (!GetConsAtFig(pJunction, pCon1, pCon2)) return 0;
    BOOL bMark = pCon1->IsCascadeMarked() || pCon2->IsCascadeMarked();
    CConnector* pNew = JoinCons(pCon1, pCon2, TRUE);
    if (!pNew) return 0;
    if (bMark) pNew->SetCascadeMark();
    return 1;
}
