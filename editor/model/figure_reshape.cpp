// The figure's and the document's side of reshape handles: whether a figure
// shows them, which one lies under a point, and the sizes its text sectors
// need, which limit how far a handle may move.
#include "editor/model/fig_symbols_library.h"
#include "editor/model/figure.h"
#include "editor/model/figure_symbol.h"
#include "editor/model/obj_list.h"
#include "editor/model/zarn_doc.h"

#include <algorithm>

namespace
{
const CFigureSymbol* SymbolOfFigure(const CFigure& fig)
{
    CZarnDoc* pDoc = fig.GetDocument();
    if (!pDoc || !pDoc->GetFigSymbols()) return nullptr;
    return pDoc->GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol);
}
} // namespace

BOOL CFigure::HasReshapeHandles() const
{
    const CFigureSymbol* pSym = SymbolOfFigure(*this);
    return pSym && pSym->HasReshapeHandles();
}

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
    n = std::min(GetTextBoxCount(), (int)CFigureSymbol::kMaxTextBoxes);
    for (int i = 0; i < n; ++i)
        pSizes[i] = GetSectorTextSize(i, 2, nullptr, nullptr);
    return TRUE;
}

CFigure* CZarnDoc::FindReshapeHandleAt(CPoint pt, int nSize, int& nHandle)
{
    nHandle = -1;
    if (!m_pObjList) return nullptr;
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (!pFig->IsPointInBounds(pt, nSize)) continue;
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
