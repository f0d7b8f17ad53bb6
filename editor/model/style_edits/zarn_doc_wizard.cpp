/*
 * Applies a diagram wizard's choices to a document's styles and, as a separate step, copies style
 * colours onto objects already in the diagram. ApplyWizardChoices changes the current style
 * copies, the figure style table, the line spacing and the shadow record, but writes no colours to
 * placed objects. ApplyStylesToObjects does that from the style each object names by index, so it
 * has to run after the styles hold their final colours. An empty font face stands for "keep the
 * face" throughout.
 */
#include "editor/model/style_edits/doc_wizard.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/layout/doc_line_spacing.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The font list's entry for "keep the template's fonts".
constexpr const char* kAsIsFontName = "<As Is>";

// The font grows or shrinks by the change in points and keeps at least 1 pt;
// the height's sign (cell or character height) is kept.
void AdjustFontSize(CFontEntry& font, int nChange)
{
    // Leaving early also keeps a height of 0 at 0, which the 1 pt minimum would otherwise turn
    // into 1. With a change of +2, a height of -12 becomes -14; with -20 it becomes -1.
    if (nChange == 0) return;
    const int nOld = std::abs((int)font.m_lf.lfHeight);
    const int nNew = std::max(1, nOld + nChange);
    font.m_lf.lfHeight = font.m_lf.lfHeight < 0 ? -nNew : nNew;
}

void ApplyFont(CFontEntry& font, const CString& strFace, int nSizeChange)
{
    if (!strFace.IsEmpty()) font.SetFaceName(strFace.GetString());
    AdjustFontSize(font, nSizeChange);
}

// Whether the style's figures can cast a shadow, from what its symbol is.
bool CanStyleCastShadow(const CZarnDoc& doc, const CFigStyle& style)
{
    // A style whose symbol can't be found still gets an answer, from the style alone, through the
    // null traits.
    const CFigureSymbol* pSymbol = style.GetSymbolDef(&doc);
    if (!pSymbol) return style.CanCastShadow(nullptr);
    CSymbolTraits traits;
    traits.m_bHasFill = pSymbol->HasFill();
    traits.m_bFillable = pSymbol->IsFillable();
    traits.m_bHasHotZone = pSymbol->HasHotZone();
    return style.CanCastShadow(&traits);
}
} // namespace

// The size change is relative, so each call adds to the last: two calls with +2 make the fonts 4
// larger. The shadow and wrap choices only switch flags on; a style that already has them keeps
// them when the choice is off.
void ApplyWizardChoices(CZarnDoc& doc, int nSpacingMode, int nSpacingValue, const char* pszFontName,
                        int nFontSizeChange, BOOL bWrap, const CShadowEffect& shadow,
                        const CFillEffect& fill, COLORREF crSchemeText)
{
    CString strFace = pszFontName ? pszFontName : "";
    if (strFace == kAsIsFontName) strFace.Empty();

    CLineSpacing spacing;
    spacing.m_nMode = nSpacingMode;
    spacing.m_fValue = (float)nSpacingValue;
    // The comparison must come before the assignment below, or the two would match and the texts
    // would not be refitted.
    const bool bSpacingChanged = !(spacing == doc.m_lineSpacing);
    doc.m_lineSpacing = spacing;

    for (CFigStyle* pCurrent : {doc.m_pCurFigStyle.get(), doc.m_pCurLblStyle.get()})
        if (pCurrent) ApplyFont(pCurrent->m_attribs.m_font, strFace, nFontSizeChange);
    if (bWrap && doc.m_pCurFigStyle)
        SetStyleFlag(doc.m_pCurFigStyle->m_attribs.m_dwBehavior, BF1_LONG_WRAP, 0, 1);

    // A gradient keeps each style's own end colour; only a style that is
    // filled at all takes it.
    CFillMask gradientMask;
    gradientMask.m_bColorFrom = TRUE;
    gradientMask.m_bSettings = TRUE;
    CFigStylesLibrary* pStyles = doc.GetFigStyles();
    for (int i = 0; pStyles && i < pStyles->GetCount(); ++i)
    {
        CFigStyle* pStyle = pStyles->GetFigStyle(i);
        if (!pStyle) continue;
        CFigAttribs& a = pStyle->m_attribs;
        ApplyFont(a.m_font, strFace, nFontSizeChange);
        // Labels take the font but keep their own wrapping, shadow, fill and text colour.
        if (pStyle->m_bLabel) continue;
        if (bWrap) SetStyleFlag(a.m_dwBehavior, BF1_LONG_WRAP, 0, 1);
        if (shadow.m_nShadowEffectType == 1 && CanStyleCastShadow(doc, *pStyle)) a.m_bShadow = TRUE;
        if (fill.m_nFillType != FILL_FLAT && a.m_fill.m_nFillType != FILL_TRANSPARENT)
        {
            a.m_fill.CopyMasked(&fill, &gradientMask);
            // Only pure white text changes to the scheme's colour, and only on styles that took
            // the new fill; white text on a transparent style stays white.
            if (a.m_crTextColor == RGB(255, 255, 255)) a.m_crTextColor = crSchemeText;
        }
    }
    if (!doc.m_pShadow) doc.m_pShadow = std::make_unique<CShadowEffect>();
    doc.m_pShadow->Assign(shadow);
    doc.m_figStyleStamp.Renew();
    doc.m_lblStyleStamp.Renew();
    // Refitting comes last because the new spacing and style fonts are in place by then.
    if (bSpacingChanged) RefitFigureTexts(doc);
}

// Objects whose style index finds no style keep their colours. Figures take the style's whole
// fill, not just its colour.
void ApplyStylesToObjects(CZarnDoc& doc, BOOL bAllObjects, BOOL bUndo)
{
    CFigStylesLibrary* pFigStyles = doc.GetFigStyles();
    CConStylesLibrary* pConStyles = doc.GetConStyles();
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!bAllObjects && !pObj->IsSelected()) continue;
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pFig = static_cast<CFigure*>(pObj);
            const CFigStyle* pStyle =
                pFigStyles ? pFigStyles->GetFigStyle(pFig->m_nStyle) : nullptr;
            if (!pStyle) continue;
            // The undo record is made before the first write, while the object still has its old
            // colours. If logging fails the loop ends: this object and the later ones stay
            // unchanged, while earlier ones keep their new colours.
            if (bUndo && !UndoLog<UDOC_FIGCOLORS>(&doc, pFig)) break;
            pFig->m_attribs.m_crBorderColor = pStyle->m_attribs.m_crBorderColor;
            pFig->m_attribs.m_fill = pStyle->m_attribs.m_fill;
            pFig->m_attribs.m_crTextColor = pStyle->m_attribs.m_crTextColor;
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            const CConStyle* pStyle =
                pConStyles ? pConStyles->GetConStyle(pCon->m_nStyle) : nullptr;
            if (!pStyle) continue;
            if (bUndo && !UndoLog<UDOC_CONCOLORS>(&doc, pCon)) break;
            CConAttribs& a = pCon->m_attribs;
            a.m_crColor = pStyle->m_attribs.m_crColor;
            a.m_crEnd1FillColor = pStyle->m_attribs.m_crEnd1FillColor;
            a.m_crEnd2FillColor = pStyle->m_attribs.m_crEnd2FillColor;
            a.m_crFIBdrClr = pStyle->m_attribs.m_crFIBdrClr;
            a.m_crFIFillClr = pStyle->m_attribs.m_crFIFillClr;
        }
    }
    doc.SetModifiedFlag(TRUE);
}
