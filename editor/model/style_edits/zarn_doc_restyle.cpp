// Bringing the objects in line with their styles after the styles changed
// wholesale (a Copy Styles import): every figure and connector that is bound
// to its style takes the style's present look again, and each figure text's
// tables lose their duplicate entries before a save.
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/rtf_writer.h"

namespace
{
// The shape kind of a symbol of the document's table; 0 when there is none.
int SymbolShapeKind(const CZarnDoc& doc, int nSymbol)
{
    const CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    const CFigureSymbol* pSymbol = pSymbols ? pSymbols->GetSymbol(nSymbol) : nullptr;
    return pSymbol ? pSymbol->m_nShapeKind : 0;
}

// The figure takes the whole attribute record of its style, as a figure
// given a style does: labels keep the behaviour words and alignment of their
// kind, a figure whose symbol is a shape of the same kind as the style's
// keeps its own symbol (a reshaped copy stays), and the figure's picture use
// moves to the style's picture. A figure with several text boxes takes the
// style's text inits. The text is wrapped and the figure fitted to it again.
// True when the figure changed.
bool TakeStyleLook(CZarnDoc& doc, CFigure& fig, const CFigStyle& style)
{
    const CFigAttribs before = fig.m_attribs;
    const CString initsBefore = fig.m_strTextInits;
    if (fig.HasPicture())
    {
        DiagLog("SMEM  From CZarnDoc::ReapplyFigStyles()\n");
        doc.UnregisterGraphic(fig.m_attribs.m_nPictureType, fig.m_attribs.m_hPicture);
    }
    const int nOwnSymbol = fig.m_attribs.m_nSymbol, nOwnIcon = fig.m_attribs.m_nIcon;
    const bool bLabelKind = fig.IsFigLabel() || fig.IsFlowLabel() || fig.IsConLabel();
    fig.m_attribs.Assign(style.m_attribs);
    if (bLabelKind)
    {
        fig.m_attribs.m_dwBehavior[0] = before.m_dwBehavior[0];
        fig.m_attribs.m_dwBehavior[1] = before.m_dwBehavior[1];
        fig.m_attribs.m_wTextFormat = before.m_wTextFormat;
    }
    const int nKind = SymbolShapeKind(doc, nOwnSymbol);
    if (nOwnSymbol != fig.m_attribs.m_nSymbol && nKind != 0 &&
        nKind == SymbolShapeKind(doc, fig.m_attribs.m_nSymbol))
    {
        fig.m_attribs.m_nSymbol = nOwnSymbol;
        fig.m_attribs.m_nIcon = nOwnIcon;
    }
    if (fig.HasPicture())
    {
        DiagLog("SMEM  From CZarnDoc::ReapplyFigStyles()\n");
        doc.RegisterGraphic(fig.m_attribs.m_nPictureType, fig.m_attribs.m_hPicture);
    }
    if (fig.GetTextBoxCount() > 1) fig.m_strTextInits = style.m_strTextInits;
    fig.m_umlKind = -1;
    fig.LinkStyleConPts();
    if (fig.m_attribs.IsEqual(before) && fig.m_strTextInits == initsBefore) return false;
    fig.WrapTextsToBoxes();
    CRect rc = fig.m_rcBounds;
    fig.FitToRect(rc, rc.Height(), rc.Width(), TRUE);
    return true;
}
} // namespace

void CZarnDoc::ReapplyFigStyles()
{
    CFigStylesLibrary* pStyles = GetFigStyles();
    if (!pStyles || !m_pObjList) return;
    // The figures change outside the undo steps, whose records could no
    // longer be played back over them.
    ClearUndoBuffer();
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        const CFigStyle* pStyle =
            pFig->m_nStyle >= 0 ? pStyles->GetFigStyle(pFig->m_nStyle) : nullptr;
        if (!pStyle || !pFig->m_attribs.m_bBindToStyle) continue;
        InvalidateObj(pFig);
        InvalidateConsAtFig(pFig);
        if (!TakeStyleLook(*this, *pFig, *pStyle)) continue;
        RecalcConsAtFig(pFig);
        InvalidateObj(pFig);
        InvalidateConsAtFig(pFig);
    }
    UpdateStaples(FALSE);
    SetModifiedFlag(TRUE);
}

void CZarnDoc::ReapplyConStyles()
{
    CConStylesLibrary* pStyles = GetConStyles();
    if (!pStyles || !m_pObjList) return;
    ClearUndoBuffer();
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        const CConStyle* pStyle =
            pCon->m_nStyle >= 0 ? pStyles->GetConStyle(pCon->m_nStyle) : nullptr;
        if (!pStyle || !pCon->m_attribs.m_bBindToStyle) continue;
        // The whole record, the style's binding included; the route stays.
        InvalidateObj(pCon);
        pCon->m_attribs = pStyle->m_attribs;
        InvalidateObj(pCon);
    }
    SetModifiedFlag(TRUE);
}

void CZarnDoc::RewriteFigureTexts()
{
    if (!m_pObjList) return;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (pFig->HasText()) MergeDuplicateTableEntries(pFig->m_strText, kMaxFigText);
    }
}
