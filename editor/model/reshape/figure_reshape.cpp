// The figure's and the document's side of reshape handles: whether a figure
// shows them, which one lies under a point, the sizes its text sectors need
// (which limit how far a handle may move), the private symbol copy a reshape
// works on, and the commit of a reshape as one undo step.
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/reshape/symbol_reshape.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
// A figure changes shape here by pointing at another entry of the document's symbol table, through
// m_attribs.m_nSymbol. ResolveSymbolIndex moves it to a copy of its own, CommitReshape records the
// switch to a given entry as an undo step, and RevertSymbol goes back and deletes the copy.
// MoveReshapeHandle does the whole change in one call on a temporary shape. The handle queries ask
// the figure's current symbol, using the figure's bounds.
const CFigureSymbol* SymbolOfFigure(const CFigure& fig)
{
    CZarnDoc* pDoc = fig.GetDocument();
    if (!pDoc || !pDoc->GetFigSymbols()) return nullptr;
    return pDoc->GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol);
}
} // namespace

// Connector courses are recalculated before the repaint and the staple update, so that both work
// from the new courses.
void RefreshAfterReshape(CZarnDoc& doc, CFigure& fig)
{
    doc.RecalcConsAtFig(&fig);
    doc.InvalidateObj(&fig);
    doc.InvalidateConsAtFig(&fig);
    doc.UpdateStaples(FALSE);
}

BOOL CFigure::HasReshapeHandles() const
{
    const CFigureSymbol* pSym = SymbolOfFigure(*this);
    return pSym && pSym->HasReshapeHandles();
}

// A negative nFirst starts at 0; passing the last hit plus one finds the next handle under the
// same point. The result is -1 when none is left.
int CFigure::HitTestReshapeHandle(CPoint pt, int nSize, int nFirst) const
{
    const CFigureSymbol* pSym = SymbolOfFigure(*this);
    if (!pSym) return -1;
    const int n = pSym->GetReshapeHandleCount();
    for (int h = std::max(nFirst, 0); h < n; ++h)
    {
        POINT p;
        if (!pSym->GetHandlePoint(h, p, m_rcBounds)) continue;
        RECT square;
        MakeCenteredRect(p.x, p.y, nSize, nSize, square);
        if (::PtInRect(&square, pt)) return h;
    }
    return -1;
}

BOOL CFigure::GetSectorExtents(int& n, CSize* pSizes) const
{
    // Capped at kMaxTextBoxes because the callers pass local arrays of that size.
    n = std::min(GetTextBoxCount(), (int)CFigureSymbol::kMaxTextBoxes);
    for (int i = 0; i < n; ++i)
        pSizes[i] = GetSectorTextSize(i, 2, nullptr, nullptr);
    return TRUE;
}

CFigure* CZarnDoc::FindReshapeHandleAt(CPoint pt, int nSize, int& nHandle)
{
    nHandle = -1;
    if (!m_pObjList) return nullptr;
    // Runs from the tail, front to back, so the frontmost handle wins.
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (!pFig->IsPointInBounds(pt, nSize)) continue;
        // An unselected figure offers no handle, yet it can still hide those behind it through the
        // fill test below.
        if (pFig->IsSelected())
        {
            const int h = pFig->HitTestReshapeHandle(pt, nSize, 0);
            if (h >= 0)
            {
                nHandle = h;
                return pFig;
            }
        }
        // An opaque figure hides the handles of the figures behind it.
        if (pFig->HasFillArea() && !pFig->IsFillTransparent()) break;
    }
    return nullptr;
}

// --- The figure's private symbol copy ---

BOOL CFigure::ResolveSymbolIndex(int* pOldIndex)
{
    CZarnDoc* pDoc = GetDocument();
    CFigSymbolsLibrary* pTable = pDoc ? pDoc->GetFigSymbols() : nullptr;
    const CFigureSymbol* pSym = pTable ? pTable->GetSymbol(m_attribs.m_nSymbol) : nullptr;
    if (!pSym) return FALSE;
    // Written before the copy is attempted, so the caller has the index RevertSymbol needs.
    if (pOldIndex) *pOldIndex = m_attribs.m_nSymbol;
    const int nCopy = pTable->AddUniqueCopy(pSym);
    if (nCopy < 0) return FALSE;
    m_attribs.m_nSymbol = nCopy;
    return TRUE;
}

BOOL CFigure::TakeSymbolShape(const CFigureSymbol& shape)
{
    CZarnDoc* pDoc = GetDocument();
    CFigSymbolsLibrary* pTable = pDoc ? pDoc->GetFigSymbols() : nullptr;
    const int nIndex = pTable ? pTable->AddSharedCopy(&shape) : -1;
    if (nIndex < 0) return FALSE;
    m_attribs.m_nSymbol = nIndex;
    return TRUE;
}

BOOL CFigure::RevertSymbol(int nOldIndex)
{
    CZarnDoc* pDoc = GetDocument();
    CFigSymbolsLibrary* pTable = pDoc ? pDoc->GetFigSymbols() : nullptr;
    const int nCopy = m_attribs.m_nSymbol;
    // Equal indices are refused because the entry deleted below would then be the one the figure
    // still uses.
    if (!pTable || nOldIndex == nCopy || !pTable->GetSymbol(nOldIndex)) return FALSE;
    // The figure leaves the copy before DeleteAt removes it. The copy must belong to this figure
    // alone, as one from ResolveSymbolIndex does.
    m_attribs.m_nSymbol = nOldIndex;
    RefreshAfterReshape(*pDoc, *this);
    return pTable->DeleteAt(nCopy);
}

BOOL CFigure::IsReshapeHandleMovable(int nHandle)
{
    const CFigureSymbol* pSym = SymbolOfFigure(*this);
    POINT p;
    if (!pSym || !pSym->GetHandlePoint(nHandle, p, m_rcBounds)) return FALSE;
    const int axis = pSym->GetHandleSizingAxis(nHandle);
    if (axis == 0) return TRUE;
    int n = 0;
    CSize sizes[CFigureSymbol::kMaxTextBoxes];
    GetSectorExtents(n, sizes);
    const CRect& B = m_rcBounds;
    // The handle is pushed towards both extremes of its axis, and it is movable if the limits let
    // either push end somewhere new. At y 40 in bounds 0 to 100, limits of 40 to 40 bring both
    // back to 40 and give FALSE; limits of 30 to 60 give TRUE.
    const POINT targets[2] = {axis == 1 ? POINT{p.x, B.top} : POINT{B.right, p.y},
                              axis == 1 ? POINT{p.x, B.bottom} : POINT{B.left, p.y}};
    for (POINT t : targets)
        if (pSym->ConstrainHandlePoint(nHandle, B, t, n, sizes, -1) && (t.x != p.x || t.y != p.y))
            return TRUE;
    return FALSE;
}

// --- The document's side: commit and programmatic move ---

void CZarnDoc::CommitReshape(CFigure* pFig, int nNewSymbol, BOOL bChangesOutline)
{
    CFigSymbolsLibrary* pTable = GetFigSymbols();
    if (!pFig || !pTable || !pTable->GetSymbol(nNewSymbol)) return;
    UndoBeginStep(this, UDMAC_RESHAPE);
    // Logged before the index changes, so that the record sees the old symbol.
    UndoLog<UDOC_FIGPROPS>(this, pFig);
    pFig->m_attribs.m_nSymbol = nNewSymbol;
    if (m_nFigMarginMode != 0 && pFig->HasTextSectors())
        ComputeSectorRects(pFig, pTable->GetSymbol(nNewSymbol), pFig->GetBounds());
    SetModifiedFlag();
    if (bChangesOutline) RefreshAfterReshape(*this, *pFig);
    UndoEndStep();
}

BOOL CZarnDoc::MoveReshapeHandle(CFigure* pFig, int nHandle, CPoint pt, int nSector)
{
    const CFigureSymbol* pSym = pFig ? SymbolOfFigure(*pFig) : nullptr;
    POINT pos;
    if (!pSym || !pSym->GetHandlePoint(nHandle, pos, pFig->GetBounds())) return FALSE;
    // A handle already at the wanted point counts as no change and returns FALSE.
    if (pos.x == pt.x && pos.y == pt.y) return FALSE;
    const bool bOutline = pSym->HandleChangesOutline(nHandle);
    // The reshaped shape is made apart and then taken from the table, where
    // figures reshaped alike share one entry; the shared symbol is never
    // edited.
    std::unique_ptr<CFigureSymbol> pShape(new (std::nothrow) CFigureSymbol(*pSym));
    if (!pShape) return FALSE;
    int n = 0;
    CSize sizes[CFigureSymbol::kMaxTextBoxes];
    pFig->GetSectorExtents(n, sizes);
    // The limits adjust this copy in place, so the handle may stop short of pt.
    POINT target = pt;
    if (!pShape->ConstrainHandlePoint(nHandle, pFig->GetBounds(), target, n, sizes, nSector) ||
        !pShape->ReshapeByHandle(nHandle, pFig->GetBounds(), target, FALSE))
        return FALSE;
    // Logged after the limits and the reshape have succeeded, so a refused move leaves no record.
    // No undo step is opened here, unlike in CommitReshape.
    UndoLog<UDOC_FIGPROPS>(this, pFig);
    if (!pFig->TakeSymbolShape(*pShape)) return FALSE;
    if (bOutline) RefreshAfterReshape(*this, *pFig);
    SetModifiedFlag();
    return TRUE;
}

void ComputeSectorRects(CFigure* pFig, CFigureSymbol* pSym, const RECT& rc)
{
    CZarnDoc* pDoc = pFig ? pFig->GetDocument() : nullptr;
    if (!pDoc || !pSym || pDoc->m_nFigMarginMode == 0) return;
    for (int i = 0; i < pSym->GetTextBoxCount(); ++i)
    {
        // Read afresh for each text box, because in mode 2 the symbol may replace them with that
        // box's own insets.
        int l = pDoc->m_nFigMarginLeft, r = pDoc->m_nFigMarginRight;
        int t = pDoc->m_nFigMarginTop, b = pDoc->m_nFigMarginBottom;
        if (pDoc->m_nFigMarginMode == 2) pSym->GetTextBoxInsets(i, rc, l, r, t, b);
        pSym->SetTextBoxMargins(i, rc, l, r, t, b);
    }
}
