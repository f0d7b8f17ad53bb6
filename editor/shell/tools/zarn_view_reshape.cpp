// The view's reshape drag: the reshape cursor over a handle of a selected,
// ungrouped figure, the press that gives the figure its own copy of its
// symbol, the moves that reshape the copy within the limits its text
// sectors set (falling back to the last good shape when an own connection
// point would leave it), the release that commits one undo step and the
// cancel that puts the shared symbol back and deletes the copy.
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/reshape/symbol_reshape.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/view/zarn_view.h"

#include <algorithm>

namespace
{
// Text of figures whose text wraps to its boxes.
constexpr DWORD kWrapsToBoxes = 0x8000;

// Goes through the figure's current m_nSymbol on each call, so during a drag it yields whatever
// symbol the figure refers to at that moment. A missing document, figure or symbol table gives
// null, which spares the callers separate tests.
CFigureSymbol* ReshapeSymbol(CZarnDoc* pDoc, CFigure* pFig)
{
    if (!pDoc || !pFig || !pDoc->GetFigSymbols()) return nullptr;
    return pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol);
}
} // namespace

BOOL CZarnView::SetReshapeCursor(CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    int h = -1;
    CFigure* pFig = pDoc->FindReshapeHandleAt(pt, m_nHandleSize, h);
    // Reshape handles count from 0, so only a negative h means that none was hit. The resize tools
    // differ: there 0 is the value for no handle.
    if (!pFig || h < 0 || pFig->IsGrouped()) return FALSE;
    m_nReshapeHandle = h;
    SetToolCursor(VCUR_RESHAPE);
    SetStatusPrompt(IDS_PROMPT_CLICK_TO_RESHAPE);
    return TRUE;
}

BOOL CZarnView::BeginReshapeDrag(CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    // A second press during a drag must not get through: it would overwrite m_nReshapeOldSymbol,
    // and the index to put back at the end would be lost.
    if (!pDoc || m_bReshaping) return FALSE;
    int h = -1;
    CFigure* pFig = pDoc->FindReshapeHandleAt(pt, m_nHandleSize, h);
    if (!pFig || h < 0 || pFig->IsGrouped()) return FALSE;
    m_nReshapeHandle = h;
    StartReshapeDrag(pFig, pt);
    return TRUE;
}

void CZarnView::StartReshapeDrag(CFigure* pFig, CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pFig) return;
    // A handle that cannot move gives way to the next one under the point.
    while (!pFig->IsReshapeHandleMovable(m_nReshapeHandle))
    {
        // The search resumes one past the current handle: if handle 2 cannot move, it asks from 3
        // on. With nothing further under the point the loop ends and the last handle tried is
        // kept.
        const int next = pFig->HitTestReshapeHandle(pt, m_nHandleSize, m_nReshapeHandle + 1);
        if (next < 0) break;
        m_nReshapeHandle = next;
    }
    // The index stored here is what release and cancel put back. The symbol lookup has to come
    // after this call, because it reads the index the figure holds from then on.
    if (!pFig->ResolveSymbolIndex(&m_nReshapeOldSymbol)) return;
    m_pReshapeFigure = pFig;
    CFigureSymbol* pSym = ReshapeSymbol(pDoc, pFig);
    if (!pSym)
    {
        m_pReshapeFigure = nullptr;
        return;
    }
    const int h = m_nReshapeHandle;
    m_bReshaping = TRUE;
    m_bReshapeChangesOutline = pSym->HandleChangesOutline(h);
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptReshapeStart = pt;

    // The least sizes are measured once at the press. Each move then checks against the same
    // figures in m_aReshapeSectorMin instead of measuring text again.
    pFig->GetSectorExtents(m_nReshapeSectors, m_aReshapeSectorMin);
    if (pFig->TestStyleFlags(kWrapsToBoxes, 0))
    {
        // Axis 0 fits both sides of the text box, axis 1 keeps the width and fits the height, and
        // other values keep the height and fit the width.
        const int axis = pSym->GetHandleSizingAxis(h);
        for (int i = 0; i < m_nReshapeSectors; ++i)
        {
            CRect box;
            if (!pFig->GetTextBoxRect(box, i)) continue;
            const int w = box.Width(), hBox = box.Height();
            if (axis == 0)
            {
                // The height is found for the present width, then the width for that height. If a
                // box 100 wide needs a height of 40, and 40 high needs only 90, the least size is
                // 90 by 40. An answer of -1 leaves the value from GetSectorExtents in place.
                const int H = pFig->GetTextHeightAtWidth(i, w);
                const int W = H == -1 ? -1 : pFig->GetTextWidthAtHeight(i, H);
                if (H != -1 && W != -1) m_aReshapeSectorMin[i] = CSize(W, H);
            }
            else if (axis == 1)
            {
                const int H = pFig->GetTextHeightAtWidth(i, w);
                if (H != -1) m_aReshapeSectorMin[i] = CSize(w, H);
            }
            else if (const int W = pFig->GetTextWidthAtHeight(i, hBox); W != -1)
                m_aReshapeSectorMin[i] = CSize(W, hBox);
        }
    }

    const CRect& B = pFig->GetBounds();
    // A handle can be hit a little outside the figure, so the point is pulled onto the bounds:
    // with B.left at 100, a press at 97 starts from 100. std::clamp requires left <= right and top
    // <= bottom.
    POINT start = {std::clamp(pt.x, B.left, B.right), std::clamp(pt.y, B.top, B.bottom)};
    m_ptReshapeStart = start;
    pSym->ConstrainHandlePoint(h, B, start, m_nReshapeSectors, m_aReshapeSectorMin, -1);
    m_ptReshapeLast = start;
    pSym->ReshapeByHandle(h, B, start, FALSE);
    UpdateStatusPrompt();
}

BOOL CZarnView::TrackReshapeDrag(CPoint ptDevice, bool bSynthetic)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pReshapeFigure;
    CFigureSymbol* pSym = m_bReshaping ? ReshapeSymbol(pDoc, pFig) : nullptr;
    if (!pSym) return FALSE;
    const int h = m_nReshapeHandle;
    POINT pt = DPtoLPPoint(ptDevice.x, ptDevice.y);
    // Snapping comes before the constraint, so the limits of the text sectors have the last word
    // even where they take the point off the grid.
    if (pSym->HandleSnapsToGrid(h) && pDoc->m_bAlignToGrid)
    {
        int x = pt.x, y = pt.y;
        SnapToGridStep(x, pDoc->m_nGridX);
        SnapToGridStep(y, pDoc->m_nGridY);
        pt = POINT{x, y};
    }
    const CRect& B = pFig->GetBounds();
    pSym->ConstrainHandlePoint(h, B, pt, m_nReshapeSectors, m_aReshapeSectorMin, -1);
    // The comparison uses the snapped and constrained point, so pointer moves that end at the same
    // place cost no reshape or repaint. A synthetic call goes through regardless.
    if (CPoint(pt) != m_ptReshapeLast || bSynthetic)
    {
        // The shape is changed first and tested afterwards. On failure it is reshaped again with
        // m_ptReshapeLast, which is advanced only on success and so still holds the point to fall
        // back to.
        pSym->ReshapeByHandle(h, B, pt, FALSE);
        if (!pFig->ConPtsInsideShape())
            pSym->ReshapeByHandle(h, B, m_ptReshapeLast, FALSE);
        else
        {
            m_ptReshapeLast = pt;
            CRect rc = B;
            // The first margin, in logical units, covers handles that stick out of the bounds; the
            // extra unit after the conversion covers rounding to device pixels.
            rc.InflateRect(m_nHandleSize + 1, m_nHandleSize + 1);
            rc = LPtoDPRect(rc);
            rc.NormalizeRect();
            rc.InflateRect(1, 1);
            InvalidateDeviceRect(rc);
            pFig->WrapTextsToBoxes();
            if (m_bReshapeChangesOutline) RefreshAfterReshape(*pDoc, *pFig);
            RenderPendingArea();
        }
    }
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::EndReshapeDrag(CPoint /*pt*/)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pReshapeFigure;
    if (!m_bReshaping || !pFig || !pDoc) return FALSE;
    // Cleared before the capture is released, so a call to CancelReshapeDrag arriving during the
    // release finds no drag to revert.
    m_bReshaping = FALSE;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    // The copy's index is set aside and the old one restored first, so CommitReshape starts from
    // the figure as it was before the press and gets the copy as a separate argument.
    const int nCopy = pFig->m_attribs.m_nSymbol;
    pFig->m_attribs.m_nSymbol = m_nReshapeOldSymbol;
    pDoc->CommitReshape(pFig, nCopy, m_bReshapeChangesOutline);
    pDoc->InvalidateObj(pFig);
    m_pReshapeFigure = nullptr;
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::CancelReshapeDrag(BOOL bQueryOnly)
{
    if (!m_bReshaping || !m_pReshapeFigure) return FALSE;
    // A query answers whether there is a drag to cancel and must leave before anything below
    // changes the state.
    if (bQueryOnly) return TRUE;
    CFigure* pFig = m_pReshapeFigure;
    m_pReshapeFigure = nullptr;
    m_bReshaping = FALSE;
    pFig->RevertSymbol(m_nReshapeOldSymbol);
    if (CZarnDoc* pDoc = GetDocument()) pDoc->InvalidateObj(pFig);
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    UpdateStatusPrompt();
    return TRUE;
}
