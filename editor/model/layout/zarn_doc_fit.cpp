// Fitting a figure to its text: the rectangle its text needs, resizing the
// figure to it, the growth of one sector and the figure size that gives it,
// shrinking the font until the text fits, and the document-level fits of a
// whole figure or of its sectors, which record the old rectangle and keep
// connectors, looping connectors and stapled labels with the figure.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/document/doc_fig_props.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/undo_api.h"
#include "editor/text/rtf_writer.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/layout/text_extent_memo.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cstdlib>

BOOL CFigure::NeedsTextFit(CRect& rect, int nMode, const int* pMargins)
{
    const DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    int w = 0, h = 0;
    CalcTextFitSize(w, h, nMode, nullptr, pMargins);
    const int curW = m_rcBounds.Width(), curH = m_rcBounds.Height();
    const DWORD w1 = m_attribs.m_dwBehavior[0];
    // A figure with room to spare is not snapped to the grid to get to a
    // size it already has.
    if (h < curH && !(w1 & BF1_SIZE_TO_TEXT_B) && w < curW && !(w1 & BF1_SIZE_TO_TEXT_A))
        m_attribs.m_dwBehavior[1] &=
            ~(DWORD)(BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT | BF2_SNAP_TB_EDGES | BF2_SNAP_LR_EDGES);
    rect = m_rcBounds;
    SnapBounds(rect, std::max(curH, h), curW, FALSE, h, w);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    return rect != m_rcBounds;
}

BOOL FitToText(CFigure& fig, BOOL b133, const int* pMargins)
{
    const DWORD saved[2] = {fig.m_attribs.m_dwBehavior[0], fig.m_attribs.m_dwBehavior[1]};
    int w = 0, h = 0;
    fig.CalcTextFitSize(w, h, 1, nullptr, pMargins);
    if (b133) w = w * 133 / 100;
    const int curW = fig.m_rcBounds.Width(), curH = fig.m_rcBounds.Height();
    DWORD* words = fig.m_attribs.m_dwBehavior;
    if (curH > h && !(words[0] & BF1_SIZE_TO_TEXT_B)) words[1] &= ~(DWORD)BF2_SNAP_HEIGHT;
    if (curW > w && !(words[0] & BF1_SIZE_TO_TEXT_A)) words[1] &= ~(DWORD)BF2_SNAP_WIDTH;
    if (!fig.IsLabel() && !fig.HasText()) words[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;

    const CRect before = fig.m_rcBounds;
    if (fig.HasTextSectors())
    {
        // The sectors take the change: each side becomes what the text
        // needs where it keeps sized to text or lacks room.
        int w2 = 0, h2 = 0;
        fig.CalcTextFitSize(w2, h2, 1, nullptr, pMargins);
        const int tw = ((words[0] & BF1_SIZE_TO_TEXT_A) || curW < w2) ? w2 : curW;
        const int th = ((words[0] & BF1_SIZE_TO_TEXT_B) || curH < h2) ? h2 : curH;
        if (tw != curW || th != curH)
        {
            if (!fig.RefitSymbolToText(CSize(tw, th)))
            {
                CRect rect = fig.m_rcBounds;
                fig.SnapBounds(rect, curH, curW, TRUE, th, tw);
            }
        }
    }
    else
    {
        CRect rect = fig.m_rcBounds;
        fig.SnapBounds(rect, curH, curW, TRUE, h, w);
    }
    words[0] = saved[0];
    words[1] = saved[1];
    return fig.m_rcBounds != before;
}

BOOL GetSectorGrowth(const CFigure& fig, CSize& delta, int nSector, const int* pMargins)
{
    delta = CSize(0, 0);
    CRect box;
    if (nSector < 0 || nSector >= fig.GetTextBoxCount() || !fig.GetTextBoxRect(box, nSector))
        return TRUE;
    CSize need;
    if (fig.IsSectorWrapped(nSector))
    {
        // A wrapping sector keeps its width; its height is what the text
        // takes wrapped to that width.
        const int mx = pMargins ? pMargins[0] + pMargins[1] : 0;
        const int my = pMargins ? pMargins[2] + pMargins[3] : 0;
        const int nText = fig.GetTextHeightAtWidth(nSector, box.Width() - mx);
        need = CSize(box.Width(), nText < 0 ? box.Height() : nText + my);
    }
    else
        need = fig.GetSectorTextSize(nSector, 1, nullptr, pMargins);
    const DWORD w1 = fig.m_attribs.m_dwBehavior[0];
    delta.cx =
        (w1 & BF1_SIZE_TO_TEXT_A) ? need.cx - box.Width() : std::max<int>(0, need.cx - box.Width());
    delta.cy = (w1 & BF1_SIZE_TO_TEXT_B) ? need.cy - box.Height()
                                         : std::max<int>(0, need.cy - box.Height());
    return delta.cx == 0 && delta.cy == 0;
}

CSize CalcSectorGrowSize(const CFigure& fig, int nSector, CSize growth)
{
    CSize size(fig.m_rcBounds.Width(), fig.m_rcBounds.Height());
    CRect box;
    if (!fig.GetTextBoxRect(box, nSector)) return size;
    if (growth.cx)
        if (const int w = FigWidthForBoxWidth(fig, nSector, box.Width() + growth.cx, TRUE); w > 0)
            size.cx = w;
    if (growth.cy)
        if (const int h = FigHeightForBoxHeight(fig, nSector, box.Height() + growth.cy, TRUE);
            h > 0)
            size.cy = h;
    return size;
}

BOOL CalcTextBoundSize(const CFigure& fig, int& nWidth, int& nHeight)
{
    if (nWidth != 0 && nHeight != 0) return FALSE;
    const int n = std::min(fig.GetTextBoxCount(), 32);
    if (n == 0) return FALSE;
    if (fig.HasTextSectors())
    {
        CZarnDoc* pDoc = fig.GetDocument();
        const CFigureSymbol* pSym = pDoc && pDoc->GetFigSymbols()
                                        ? pDoc->GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol)
                                        : nullptr;
        if (!pSym) return FALSE;
        int nSizes = 0;
        CSize sizes[32];
        if (fig.m_attribs.m_dwBehavior[0] & BF1_LONG_WRAP)
            fig.GetSectorMinSizes(nSizes, sizes);
        else
            fig.GetSectorExtents(nSizes, sizes);
        const CSize need = pSym->GetMinFigureSize(fig.m_rcBounds, nSizes, sizes);
        if (nWidth == 0) nWidth = need.cx;
        if (nHeight == 0) nHeight = need.cy;
        return TRUE;
    }
    int nBest = -1;
    for (int i = 0; i < n; ++i)
    {
        CRect box;
        if (!fig.GetTextBoxRect(box, i)) continue;
        if (nHeight == 0)
        {
            const int t = fig.GetTextHeightAtWidth(i, box.Width());
            if (t >= 0) nBest = std::max(nBest, fig.FigHeightForBoxHeight(i, t));
        }
        else
        {
            const int t = fig.GetTextWidthAtHeight(i, box.Height());
            if (t >= 0) nBest = std::max(nBest, fig.FigWidthForBoxWidth(i, t));
        }
    }
    if (nBest < 0) return FALSE;
    (nHeight == 0 ? nHeight : nWidth) = nBest;
    return TRUE;
}

BOOL ShrinkTextToFit(CFigure& fig)
{
    const int h = std::abs((int)fig.m_attribs.m_font.m_lf.lfHeight);
    if (h <= 1) return FALSE;
    const CString text0 = fig.m_strText, inits0 = fig.m_strTextInits;
    const LOGFONT lf0 = fig.m_attribs.m_font.m_lf;
    for (int n = h - 1; n > 0; --n)
    {
        fig.m_strText = text0;
        fig.m_strTextInits = inits0;
        fig.m_attribs.m_font.m_lf = lf0;
        fig.m_attribs.m_font.m_lf.lfHeight = MulDiv(lf0.lfHeight, n, h);
        if (fig.m_attribs.m_font.m_lf.lfHeight == 0)
            fig.m_attribs.m_font.m_lf.lfHeight = lf0.lfHeight < 0 ? -1 : 1;
        ScaleTextFontSizes(fig.m_strText, n, h, kMaxFigText);
        ScaleTextFontSizes(fig.m_strTextInits, n, h, kMaxFigTextInits);
        fig.WrapTextsToBoxes();
        CRect rc;
        if (!fig.NeedsTextFit(rc, 1, nullptr)) return TRUE;
    }
    fig.m_strText = text0;
    fig.m_strTextInits = inits0;
    fig.m_attribs.m_font.m_lf = lf0;
    return FALSE;
}

namespace
{
// Repaints the figure with the connectors at it.
void InvalidateFigAndCons(CZarnDoc& doc, CFigure* pFig)
{
    doc.InvalidateObj(pFig);
    doc.InvalidateConsAtFig(pFig);
}

// Re-places the labels and pins tied to the figure.
void UpdateStaplesAtFig(CZarnDoc& doc, CFigure* pFig)
{
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple && (pStaple->m_pFig1 == pFig || pStaple->m_pFig2 == pFig))
            pStaple->UpdatePosition(&doc, TRUE);
    }
}

// A figure that grew for its text past an edge of the workspace is moved
// back inside it (and made no larger than the workspace), so that long
// texts never push it where it can be neither seen nor reached.
void KeepFigInWorkspace(CZarnDoc& doc, CFigure* pFig)
{
    const CRect& ws = doc.m_rectWorkspace;
    CRect rc = pFig->m_rcBounds;
    rc.NormalizeRect();
    if (rc.Width() > ws.Width()) rc.right = rc.left + ws.Width();
    if (rc.Height() > ws.Height()) rc.bottom = rc.top + ws.Height();
    if (rc.right > ws.right) rc.OffsetRect(ws.right - rc.right, 0);
    if (rc.left < ws.left) rc.OffsetRect(ws.left - rc.left, 0);
    if (rc.bottom > ws.bottom) rc.OffsetRect(0, ws.bottom - rc.bottom);
    if (rc.top < ws.top) rc.OffsetRect(0, ws.top - rc.top);
    if (rc == pFig->m_rcBounds) return;
    UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds);
    pFig->m_rcBounds = rc;
}

// Has a symbol with a sector that covers only part of the figure.
bool HasPartialSectors(CZarnDoc& doc, const CFigure& fig)
{
    const CFigureSymbol* pSym =
        doc.GetFigSymbols() ? doc.GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol) : nullptr;
    if (!pSym) return false;
    for (int i = 0; i < pSym->GetTextBoxCount(); ++i)
        if (pSym->IsPartialSector(i, fig.m_rcBounds, true) ||
            pSym->IsPartialSector(i, fig.m_rcBounds, false))
            return true;
    return false;
}
} // namespace

int FitFigToText(CZarnDoc& doc, CFigure* pFig, int nMode, BOOL bRepaint, BOOL b133,
                 const int* pMargins)
{
    if (!pFig) return 0;
    // The figure's text is measured once for all the sizes asked below.
    CTextExtentScope extents(doc);
    CRect rc;
    if (!pFig->NeedsTextFit(rc, nMode, pMargins)) return 0;
    if ((pFig->GetTextBoxCount() > 1 || HasPartialSectors(doc, *pFig)) &&
        !pFig->TestBehavior(BF1_SIZE_TO_TEXT, 0))
        return FitSectorsToText(doc, pFig, nMode, bRepaint, pMargins);
    if (!UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds)) return 0;
    if (bRepaint) InvalidateFigAndCons(doc, pFig);
    SaveLoopAttachments(doc, pFig);
    if (!FitToText(*pFig, b133, pMargins))
    {
        RestoreLoopAttachments(doc, pFig);
        return 0;
    }
    KeepFigInWorkspace(doc, pFig);
    RestoreLoopAttachments(doc, pFig);
    doc.RecalcConsAtFig(pFig);
    if (bRepaint) InvalidateFigAndCons(doc, pFig);
    doc.SetModifiedFlag(TRUE);
    UpdateStaplesAtFig(doc, pFig);
    return 1;
}

int FitSectorsToText(CZarnDoc& doc, CFigure* pFig, int nMode, BOOL bRepaint, const int* pMargins)
{
    if (!pFig) return 0;
    int nResult = 0;
    for (int i = 0; i < pFig->GetTextBoxCount(); ++i)
        nResult |= FitSectorToText(doc, pFig, i, nMode, bRepaint, pMargins);
    return nResult;
}

BOOL SectorFitsText(CFigure* pFig, int nSector, const int* pMargins, CSize* pGrowth)
{
    CSize growth(0, 0);
    const BOOL bFits = !pFig || nSector < 0 || nSector >= pFig->GetTextBoxCount() ||
                       GetSectorGrowth(*pFig, growth, nSector, pMargins);
    if (pGrowth) *pGrowth = growth;
    return bFits;
}

int FitSectorToText(CZarnDoc& doc, CFigure* pFig, int nSector, int /*nMode*/, BOOL bRepaint,
                    const int* pMargins)
{
    if (!pFig) return 0;
    CTextExtentScope extents(doc);
    CSize growth;
    if (!pFig->HasSymbol() || SectorFitsText(pFig, nSector, pMargins, &growth)) return 0;
    CFigSymbolsLibrary* pTable = doc.GetFigSymbols();
    const CFigureSymbol* pSym = pTable ? pTable->GetSymbol(pFig->m_attribs.m_nSymbol) : nullptr;
    if (!pSym) return 0;
    if (bRepaint) InvalidateFigAndCons(doc, pFig);
    const CRect before = pFig->m_rcBounds;
    const int nSymbolBefore = pFig->m_attribs.m_nSymbol;
    bool bDone = false;

    // A partial sector takes the growth in its own direction by stretching
    // it inside the figure's own copy of the symbol.
    const bool bPartialW = pSym->IsPartialSector(nSector, pFig->m_rcBounds, true);
    const bool bPartialH = pSym->IsPartialSector(nSector, pFig->m_rcBounds, false);
    if ((bPartialW && growth.cx) || (bPartialH && growth.cy))
    {
        CRect box;
        pFig->GetTextBoxRect(box, nSector);
        const SIZE a{box.Width(), box.Height()};
        const SIZE b{box.Width() + (bPartialW ? (int)growth.cx : 0),
                     box.Height() + (bPartialH ? (int)growth.cy : 0)};
        if (doc.StretchFigureSector(pFig, nSector, a, b))
        {
            if (bPartialW) growth.cx = 0;
            if (bPartialH) growth.cy = 0;
            bDone = true;
        }
    }
    // A sector that pushes a reshape handle (a compartment's divider, a
    // tab's corner) takes what room the handle can give it from its
    // neighbours, which keep their own text; what is still missing is
    // measured again.
    if (growth.cx || growth.cy)
    {
        int dx = growth.cx, dy = growth.cy, nHandle = 0;
        POINT pt{0, 0};
        const CFigureSymbol* pNow = pTable->GetSymbol(pFig->m_attribs.m_nSymbol);
        if (pNow && pNow->GetTextFitHandleMove(nSector, pFig, dx, dy, nHandle, pt) &&
            doc.MoveReshapeHandle(pFig, nHandle, CPoint(pt), nSector))
        {
            bDone = true;
            SectorFitsText(pFig, nSector, pMargins, &growth);
        }
    }
    // Otherwise the figure grows so that the sector's box gets the room,
    // and the sector is stretched from the old size to the new one.
    if (growth.cx || growth.cy)
    {
        const CSize size = CalcSectorGrowSize(*pFig, nSector, growth);
        const SIZE a{before.Width(), before.Height()};
        if (size.cx != a.cx || size.cy != a.cy)
        {
            CString text, inits;
            pFig->GetTexts(text, inits);
            pFig->m_strText.Empty();
            CFigPropMask mask;
            mask.m_bWidth = mask.m_bHeight = TRUE;
            doc.ApplyFigProps(pFig, nullptr, 0, 0, size.cx, size.cy, -1, nullptr, nullptr, nullptr,
                              mask, FALSE, TRUE);
            const SIZE b{pFig->m_rcBounds.Width(), pFig->m_rcBounds.Height()};
            const BOOL bStretched = doc.StretchFigureSector(pFig, nSector, a, b);
            pFig->SetTexts(text, inits);
            if (bStretched) bDone = true;
        }
        if (!bDone)
        {
            UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds);
            bDone = FitToText(*pFig, FALSE, nullptr) != 0;
        }
    }
    const bool bChanged =
        bDone || pFig->m_rcBounds != before || pFig->m_attribs.m_nSymbol != nSymbolBefore;
    if (!bChanged) return 0;
    KeepFigInWorkspace(doc, pFig);
    pFig->WrapTextsToBoxes();
    doc.RecalcConsAtFig(pFig);
    if (bRepaint) InvalidateFigAndCons(doc, pFig);
    doc.SetModifiedFlag(TRUE);
    UpdateStaplesAtFig(doc, pFig);
    return 1;
}

int CZarnDoc::FitFigToText(CFigure* pFig, int nMode, BOOL bRepaint, const int* pMargins)
{
    return ::FitFigToText(*this, pFig, nMode, bRepaint, FALSE, pMargins);
}
