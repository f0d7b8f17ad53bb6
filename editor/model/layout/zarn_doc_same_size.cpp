// Giving selected figures one size (Make Same Size) or fitting them to their
// text (Size to Text), the search for the resize handle of a selected figure
// under a point, and the re-fit of a figure's own symbol to a new size.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/reshape/symbol_trace.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <memory>
#include <new>
#include <vector>

namespace
{
// Copies the selection into a vector first, so that the loops changing figures do not walk the
// live list. A missing selection list gives an empty vector.
std::vector<CDiagramObject*> SelectionInOrder(CZarnDoc& doc)
{
    std::vector<CDiagramObject*> objs;
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
        objs.push_back(doc.m_pSelList->GetNextObj(pos));
    return objs;
}
} // namespace

// Gives the selected figures the size of a reference figure. nHow 0 copies the height, 1 the width
// and 2 both: with a 200 by 100 reference and nHow 1, the others become 200 wide and keep their
// heights. With fewer than two objects selected there is no reference and no size changes.
void CZarnDoc::MakeSameSize(int nHow)
{
    int nApplyToGroups = 0;
    AskApplyToGroups(nApplyToGroups);
    UndoBeginStep(this, UDMAC_SAMESIZE);
    CFigure* pRef = GetSelectedCount() >= 2 ? GetSelectedFig(0, 2) : nullptr;
    if (pRef)
    {
        const int w = pRef->GetBounds().Width(), h = pRef->GetBounds().Height();
        CFigPropMask mask;
        mask.m_bHeight = nHow == 0 || nHow == 2;
        mask.m_bWidth = nHow == 1 || nHow == 2;
        for (CDiagramObject* pObj : SelectionInOrder(*this))
        {
            // The kind is tested before the cast, since the selection may also hold objects that
            // are not figures.
            if (pObj->GetKind() != OBJKIND_FIGURE || pObj == pRef) continue;
            auto* pFig = static_cast<CFigure*>(pObj);
            if (pFig->IsJunction() || pFig->IsLabel()) continue;
            ApplyFigProps(pFig, nullptr, 0, 0, w, h, -1, nullptr, nullptr, nullptr, mask, FALSE,
                          nApplyToGroups);
        }
    }
    UndoEndStep();
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

// Returns how many eligible figures SizeFigToText reported as not resized, which includes those
// whose undo record was refused. Junctions, pictures and figures without text are passed over and
// not counted.
int CZarnDoc::SizeSelectionToText()
{
    UndoBeginStep(this, UDMAC_FITTOTEXT);
    int nUnchanged = 0;
    for (CDiagramObject* pObj : SelectionInOrder(*this))
    {
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (pFig->IsJunction() || !pFig->HasText() || pFig->HasPicture()) continue;
        if (!SizeFigToText(pFig, TRUE)) ++nUnchanged;
    }
    UndoEndStep();
    return nUnchanged;
}

BOOL CZarnDoc::SizeFigToText(CFigure* pFig, BOOL bForce)
{
    if (!pFig) return FALSE;
    // Both records must be taken before the flags and bounds change; if either is refused the
    // figure stays as it was.
    if (!UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds) || !UndoLog<UDOC_FIGPROPS>(this, pFig))
        return FALSE;
    // bForce switches the size-to-text flags on just for the fit. Both words are put back
    // afterwards, so the figure keeps its own behaviour and only the result of the fit remains.
    const DWORD saved[2] = {pFig->m_attribs.m_dwBehavior[0], pFig->m_attribs.m_dwBehavior[1]};
    if (bForce) pFig->SetBehaviorFlag(BF1_SIZE_TO_TEXT_A | BF1_SIZE_TO_TEXT_B, 0, TRUE);
    const int nChanged = FitFigToText(pFig, 1, TRUE, nullptr);
    pFig->m_attribs.m_dwBehavior[0] = saved[0];
    pFig->m_attribs.m_dwBehavior[1] = saved[1];
    return nChanged ? TRUE : FALSE;
}

// Returns the first selected figure in list order with a handle under the point, and its number in
// nHandle. When nothing is found, nHandle is 0.
CFigure* CZarnDoc::FindFigureHandleAt(int nHandleSize, int x, int y, short& nHandle)
{
    nHandle = 0;
    const CPoint pt(x, y);
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        CRect rc = pFig->GetBounds();
        // The handles reach half a handle beyond the rectangle.
        rc.InflateRect(nHandleSize / 2 + 1, nHandleSize / 2 + 1);
        if (!rc.PtInRect(pt)) continue;
        if (pFig->IsSelected())
        {
            const int h = pFig->HitTestHandle(pt, nHandleSize);
            // Codes 0 and 5 do not count as a hit, and the search goes on.
            if (h != 0 && h != 5)
            {
                nHandle = (short)h;
                return pFig;
            }
        }
        // An opaque figure under the point ends the search, so handles of figures later in the
        // list cannot be picked through it. This test uses the true bounds, without the handle
        // border.
        if (pFig->GetBounds().PtInRect(pt) && pFig->HasFillArea() && !pFig->IsFillTransparent() &&
            !CUmlKind::KindMatches(pFig->GetUmlKind(), 24))
            break;
    }
    return nullptr;
}

// Reshapes a private copy of the library symbol and hands it over at the end. The library's symbol
// is reached through a const pointer, and the copy is freed on every early return.
BOOL CFigure::RefitSymbolToText(SIZE size)
{
    if (!m_pDoc || !HasTextSectors()) return FALSE;
    CFigSymbolsLibrary* pTable = m_pDoc->GetFigSymbols();
    const CFigureSymbol* pSym = pTable ? pTable->GetSymbol(m_attribs.m_nSymbol) : nullptr;
    if (!pSym) return FALSE;
    const CRect rcKept = m_rcBounds;
    CRect rcNew = m_rcBounds;
    // The height goes before the width in this call, the reverse of the order in SIZE.
    SizeToText(rcNew, size.cy, size.cx, FALSE);
    if (rcNew.IsRectEmpty()) return FALSE;
    std::unique_ptr<CFigureSymbol> pCopy(new (std::nothrow) CFigureSymbol(*pSym));
    if (!pCopy) return FALSE;
    int n = 0;
    CSize extents[kMaxTraceSectors];
    if (!GetSectorExtents(n, extents)) return FALSE;
    CTraceParams params;
    SetTraceModes(params, 9);
    FillTraceParams(params, *pSym, rcKept, n, extents);
    if (!TraceSymbolOutline(*this, rcKept, rcNew, *pCopy, params, 9)) return FALSE;
    // Runs after the trace has succeeded, so a failed trace returns before this second call.
    SizeToText(rcNew, size.cy, size.cx, TRUE);
    pCopy->m_strName = pSym->m_strName;
    return TakeSymbolShape(*pCopy);
}
