// Changing the rectangle and the properties of figures, labels and
// connectors as undoable document operations: each writes the records that
// give the old values back before it changes anything, repaints what
// changes and keeps connector ends and staples in step.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/document/doc_fig_props.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"
#include "editor/model/labels/staple.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

#include <cstring>
#include <vector>

namespace
{
// Bit of m_dwBehavior[0]. While it is set the figure's lines flow and wrap; while it is clear its
// line breaks are hard ones.
constexpr DWORD kWrapBit = 0x8000;
// Tested in the behaviour mask, not in the values: when a caller masks this bit in, ApplyFigProps
// treats the change as a move, so the connectors at the figure are worked out again.
constexpr DWORD kConPtNoCutBit = 0x1000000;

// Re-places the labels and pins tied to a figure after it changed.
void UpdateStaplesAt(CZarnDoc& doc, CDiagramObject* pObj)
{
    // A staple is tied to the object when that is its connector or either of its figures, so the
    // same walk serves changed figures and changed connectors.
    if (!doc.m_pStapleList) return;
    for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->m_pCon == pObj || pStaple->m_pFig1 == pObj || pStaple->m_pFig2 == pObj)
            pStaple->UpdatePosition(&doc, FALSE);
    }
}

// Copies the selected figures into a vector in selection order and leaves connectors out. Callers
// change figures while looping over the copy, so they hold no list position meanwhile. Without a
// selection list the result is empty.
std::vector<CFigure*> SelectedFigs(CZarnDoc& doc)
{
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
            figs.push_back(static_cast<CFigure*>(pObj));
    return figs;
}
} // namespace

int CZarnDoc::SetFigBounds(CFigure* pFig, const RECT& rect, BOOL bKeepSnapshots)
{
    // The record is written while m_rcBounds still holds the old rectangle. If that fails, the
    // figure stays as it was and the result is 0.
    if (!pFig || !UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds)) return 0;
    // Figure and connectors are invalidated twice: here for the area they leave, and after the
    // change for the area they take up.
    InvalidateObj(pFig);
    InvalidateConsAtFig(pFig);
    pFig->SetRect(rect, bKeepSnapshots);
    // The texts wrap against the boxes of the new rectangle, so this follows SetRect. The
    // connectors come last because they depend on where the figure ended up.
    pFig->WrapTextsToBoxes();
    RecalcConsAtFig(pFig);
    InvalidateObj(pFig);
    InvalidateConsAtFig(pFig);
    SetModifiedFlag(TRUE);
    return 1;
}

int CZarnDoc::ApplyFigProps(CFigure* pFig, const CFigAttribs* pAttribs, int x, int y, int nWidth,
                            int nHeight, int nStyle, const char* pszText, const char* pszTextInits,
                            const CConPtList* pConPts, const CFigPropMask& mask, BOOL bSectors,
                            BOOL bIncludeGrouped)
{
    // A grouped figure passes when bIncludeGrouped is exactly 1, not merely nonzero, which is why
    // callers in this document hand over nGroups ? 1 : 0.
    if (!pFig || (pFig->IsGrouped() && bIncludeGrouped != 1)) return 0;
    const int nCount = mask.CountSet();
    if (nCount == 0) return 0;

    // Read now because SetProps overwrites the attributes. Comparing it with wrapAfter further
    // down tells whether wrapping was switched.
    const DWORD wrapBefore = pFig->m_attribs.m_dwBehavior[0] & kWrapBit;
    // A text flag with a null pszText is no new text: the figure's present text is read back
    // instead.
    const bool bNewText = mask.m_bText && pszText;
    const bool bSizeChange = mask.m_bWidth || mask.m_bHeight || bNewText;
    // A new shape takes the document's figure margins, which can resize it.
    const bool bShapeMargins =
        pAttribs && mask.m_bSymbol && m_nFigMarginMode != 0 && IsUndoStepOpen();
    // Gathers whatever can shift the outline or the connector ends, so a font or a text counts as
    // well as a position. It decides whether the old rectangle is recorded and whether connectors
    // are repainted and recalculated. A new property that can resize the figure has to be added
    // here, or undo has no old rectangle for it.
    bool bMoved = mask.m_bXPos || mask.m_bYPos || bSizeChange || (pAttribs && mask.m_bFont) ||
                  mask.m_bStyle || mask.m_bConPts || (mask.m_dwBehaviorMask[0] & kConPtNoCutBit) ||
                  bShapeMargins;

    // Partial sectors grow rather than wrap while the change is applied.
    struct CFitFlag
    {
        // The previous value is put back by the destructor, so each early return below restores
        // the global too, and a caller that had already switched it on keeps it on.
        BOOL saved = g_bFittingWhileEditing;
        CFitFlag() { g_bFittingWhileEditing = TRUE; }
        ~CFitFlag() { g_bFittingWhileEditing = saved; }
    } fitFlag;

    if (bMoved && !UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds)) return 0;
    if (mask.m_bTextFormat && !mask.m_bText && pFig->GetTextBoxCount() > 1 &&
        !UndoLog<UDOC_FIGTEXT>(this, pFig, -1))
        return 0;
    // For a pure size change the rectangle record above is enough. Width alone counts 1 and width
    // with height counts 2, so both qualify; width with a font also counts 2 but fails the height
    // test and gets the full property record.
    const bool bOnlySize = (nCount == 1 && (mask.m_bWidth || mask.m_bHeight)) ||
                           (nCount == 2 && mask.m_bWidth && mask.m_bHeight);
    if ((!bOnlySize || mask.m_bConPts) && !UndoLog<UDOC_FIGPROPS>(this, pFig)) return 0;

    InvalidateObj(pFig);
    if (bMoved) InvalidateConsAtFig(pFig);

    // Connector ends at connection points the new list no longer has come
    // loose from the point (they stay on the figure).
    if (mask.m_bConPts && pConPts && m_pObjList)
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            // An id below 0 means the end sits at no connection point and has none to lose. Both
            // ends are tested because a connector can start and finish at the same figure.
            bool bLose1 = pCon->m_pFig1 == pFig && pCon->m_nConPtId1 >= 0 &&
                          !pConPts->FindById(pCon->m_nConPtId1);
            bool bLose2 = pCon->m_pFig2 == pFig && pCon->m_nConPtId2 >= 0 &&
                          !pConPts->FindById(pCon->m_nConPtId2);
            if (!bLose1 && !bLose2) continue;
            // Written once per connector, before either id changes, even when both ends come
            // loose.
            if (!UndoLog<UDOC_CONMOVE>(this, pCon)) return 0;
            if (bLose1) pCon->m_nConPtId1 = -1;
            if (bLose2) pCon->m_nConPtId2 = -1;
        }

    // Must run before SetProps changes the size; RestoreLoopAttachments near the end is its
    // counterpart. No return lies between the two, and adding one would skip the restoring.
    if (bSizeChange) SaveLoopAttachments(*this, pFig);
    // A copy, not a reference: SetProps replaces the font in place, and the comparison below needs
    // the former values.
    const LOGFONT lfOld = pFig->m_attribs.m_font.m_lf;
    const COLORREF crOld = pFig->m_attribs.m_crTextColor;
    pFig->SetProps(pAttribs, x, y, nWidth, nHeight, nStyle, pConPts, mask, bSectors);

    CString text, inits;
    if (bNewText)
        text = pszText, inits = pszTextInits ? pszTextInits : "";
    else
        pFig->GetTexts(text, inits);
    // Tells whether the text has to be written back. Text that was merely read from the figure is
    // not set again unless format words go or wrapping switches.
    bool bTextChanged = bNewText;
    // A one-box text takes the figure's new font whole: the runs that set
    // what changed lose their own format words.
    if (pAttribs && (mask.m_bFont || mask.m_bTextColor) && pFig->GetTextBoxCount() == 1 &&
        IsUndoStepOpen())
    {
        const LOGFONT& lf = pFig->m_attribs.m_font.m_lf;
        // At most seven kinds are entered, since a new face name takes two. What did not change is
        // not listed: if just the weight goes from 400 to 700, runs keep their own sizes and
        // colours.
        int kinds[8], n = 0;
        if (std::strcmp(lf.lfFaceName, lfOld.lfFaceName) != 0)
            kinds[n++] = RTF_FONT_INLINE, kinds[n++] = RTF_FONT;
        if (lf.lfWeight != lfOld.lfWeight) kinds[n++] = RTF_BOLD;
        if (lf.lfItalic != lfOld.lfItalic) kinds[n++] = RTF_ITALIC;
        if (lf.lfUnderline != lfOld.lfUnderline) kinds[n++] = RTF_UNDERLINE;
        if (lf.lfHeight != lfOld.lfHeight) kinds[n++] = RTF_FONTSIZE;
        if (pFig->m_attribs.m_crTextColor != crOld) kinds[n++] = RTF_COLOR;
        int nColorRemoved = 0, nFontRemoved = 0;
        if (n && RemoveFormatWordsAll(text, nColorRemoved, nFontRemoved, kinds, n))
        {
            bTextChanged = true;
            // The tables are pruned when words that refer to them were removed, so entries no run
            // uses any more do not stay behind.
            if (nColorRemoved) PruneColorTable(text, kMaxFigText, 1);
            if (nFontRemoved) PruneFontTable(text, kMaxFigText, 1);
        }
    }

    const DWORD wrapAfter = pFig->m_attribs.m_dwBehavior[0] & kWrapBit;
    if (bTextChanged || wrapAfter != wrapBefore)
    {
        // Wrapping switched off keeps the lines where they were wrapped;
        // switched on, the lines flow again.
        if (wrapAfter != wrapBefore)
        {
            if (wrapAfter)
                HardToSoftLineBreaks(text);
            else
                SoftToHardLineBreaks(text);
        }
        pFig->SetTexts(text, inits);
    }
    if (bTextChanged || (pAttribs && mask.m_bFont) || wrapAfter != wrapBefore)
    {
        pFig->WrapTextsToBoxes();
        CRect rc;
        // Measured after the wrapping, because the wrapped lines decide how much room the text
        // takes. Outside an undo step the figure is not fitted at all.
        if (IsUndoStepOpen() && pFig->NeedsTextFit(rc, 0, nullptr))
        {
            // Growth that a Prevent behaviour forbids makes the text smaller
            // instead.
            const DWORD w1 = pFig->m_attribs.m_dwBehavior[0];
            const bool bWider = rc.Width() > pFig->m_rcBounds.Width();
            const bool bTaller = rc.Height() > pFig->m_rcBounds.Height();
            // Each direction is checked against its own flag. A text needing 120 in a figure 100
            // wide is shrunk under BF1_LONG_PREVENT, but with BF1_LINES_PREVENT alone, and no
            // extra height needed, the figure widens.
            if ((bWider && (w1 & BF1_LONG_PREVENT)) || (bTaller && (w1 & BF1_LINES_PREVENT)))
                ShrinkTextToFit(*pFig);
            else
                FitFigToText(pFig, 0, TRUE, nullptr);
        }
    }
    if (pAttribs && mask.m_bSymbol)
    {
        pFig->m_umlKind = -1;
        // bShapeMargins was already counted in bMoved, so the old rectangle is on record before
        // these margins can resize the figure.
        if (bShapeMargins && pFig->HasTextSectors())
            ApplyFigMarginsToFigure(pFig, m_nFigMarginLeft, m_nFigMarginRight, m_nFigMarginTop,
                                    m_nFigMarginBottom);
    }

    SetModifiedFlag(TRUE);
    // Waits until text fitting and margins are done, since both can still alter the size after
    // SetProps.
    if (bSizeChange) RestoreLoopAttachments(*this, pFig);
    InvalidateObj(pFig);
    if (bMoved)
    {
        RecalcConsAtFig(pFig);
        InvalidateConsAtFig(pFig);
    }
    if (IsUndoStepOpen()) UpdateStaplesAt(*this, pFig);
    return 1;
}

int CZarnDoc::ApplyFigPropsToSelection(int nKind, const CFigAttribs* pAttribs, int x, int y,
                                       int nWidth, int nHeight, int nStyle, const char* pszText,
                                       const char* pszTextInits, const CConPtList* pConPts,
                                       const CFigPropMask& mask)
{
    int nGroups = 0;
    // Asked once, before the step opens, and the answer then holds for every figure of the
    // selection.
    AskApplyToGroups(nGroups);
    UndoBeginStep(this, UDMAC_FIGPROPS);
    // nKind 1 takes labels, 0 takes figures and 2 takes both, all within the same undo step. The
    // sum counts the objects changed, so 0 means that nothing was applied.
    int nApplied = 0;
    // Labels first, then figures.
    if (nKind == 1 || nKind == 2)
        nApplied += ApplyFigPropsToKind(*this, TRUE, pAttribs, x, y, nWidth, nHeight, nStyle,
                                        pszText, pszTextInits, pConPts, mask, nGroups ? 1 : 0);
    if (nKind == 0 || nKind == 2)
        nApplied += ApplyFigPropsToKind(*this, FALSE, pAttribs, x, y, nWidth, nHeight, nStyle,
                                        pszText, pszTextInits, pConPts, mask, nGroups ? 1 : 0);
    UndoEndStep();
    return nApplied;
}

int ApplyFigPropsToKind(CZarnDoc& doc, BOOL bLabels, const CFigAttribs* pAttribs, int x, int y,
                        int nWidth, int nHeight, int nStyle, const char* pszText,
                        const char* pszTextInits, const CConPtList* pConPts,
                        const CFigPropMask& mask, BOOL bIncludeGrouped)
{
    int nApplied = 0;
    // Junctions are passed over. Both label tests are reduced to true or false before comparing,
    // because a BOOL may hold another nonzero value. A figure that refuses the change adds 0 and
    // the loop goes on.
    for (CFigure* pFig : SelectedFigs(doc))
        if (!pFig->IsJunction() && (pFig->IsLabel() != 0) == (bLabels != 0))
            nApplied += doc.ApplyFigProps(pFig, pAttribs, x, y, nWidth, nHeight, nStyle, pszText,
                                          pszTextInits, pConPts, mask, FALSE, bIncludeGrouped);
    return nApplied;
}

int ApplyFontToFig(CZarnDoc& doc, CFigure* pFig, int nBold, int nItalic, int nUnderline, int nSize,
                   const char* pszFace, COLORREF crText, BOOL bIncludeGrouped)
{
    if (!pFig || (pFig->IsGrouped() && !bIncludeGrouped) || !pFig->HasTextBoxes()) return 0;
    // Works on a copy in which unrequested fields stay: -1 leaves bold, italic or underline alone,
    // a size of 0 or less the height, and a null or empty face the name.
    LOGFONT lf = pFig->m_attribs.m_font.m_lf;
    if (nBold != -1) lf.lfWeight = nBold ? 700 : 0;
    if (nItalic != -1) lf.lfItalic = nItalic ? 1 : 0;
    if (nUnderline != -1) lf.lfUnderline = nUnderline ? 1 : 0;
    // Figure fonts keep their size in points, as the file writes it.
    if (nSize > 0) lf.lfHeight = -nSize;
    if (pszFace && *pszFace && std::strcmp(pszFace, lf.lfFaceName) != 0)
    {
        std::strncpy(lf.lfFaceName, pszFace, sizeof(lf.lfFaceName) - 1);
        lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = 0;
    }
    // A reference into the figure, so it shows the new font as soon as m_lf is assigned below. The
    // comparisons with old have to stay ahead of that assignment.
    const LOGFONT& old = pFig->m_attribs.m_font.m_lf;
    const bool bColor = crText != (COLORREF)-1 && crText != pFig->m_attribs.m_crTextColor;
    if (std::memcmp(&lf, &old, sizeof(LOGFONT)) == 0 && !bColor) return 0;
    // Properties, text and rectangle are all recorded before the first change, so a failure at any
    // of the three leaves the figure untouched.
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pFig) || !UndoLog<UDOC_FIGTEXT>(&doc, pFig, -1) ||
        !UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds))
        return 0;

    // Every run takes the new value: the words that set it differently go,
    // and the figure's font says it for the whole text.
    int kinds[8], n = 0;
    if (std::strcmp(lf.lfFaceName, old.lfFaceName) != 0)
        kinds[n++] = RTF_FONT_INLINE, kinds[n++] = RTF_FONT;
    // Apart from face and colour, a kind is listed because it was asked for, not because the
    // figure's value differs. Asking for bold and a new size on a figure that is already bold
    // still strips the bold words from its runs.
    if (nBold != -1) kinds[n++] = RTF_BOLD;
    if (nItalic != -1) kinds[n++] = RTF_ITALIC;
    if (nUnderline != -1) kinds[n++] = RTF_UNDERLINE;
    if (nSize > 0) kinds[n++] = RTF_FONTSIZE;
    if (bColor) kinds[n++] = RTF_COLOR;
    CString text, inits;
    pFig->GetTexts(text, inits);
    for (CString* pText : {&text, &inits})
    {
        // The second text is treated only when the figure has two or more boxes; it has its own
        // length limit for the pruning below.
        if (pText == &inits && pFig->GetTextBoxCount() < 2) continue;
        int nColorRemoved = 0, nFontRemoved = 0;
        if (n && RemoveFormatWordsAll(*pText, nColorRemoved, nFontRemoved, kinds, n))
        {
            const int nLimit = pText == &text ? kMaxFigText : kMaxFigTextInits;
            if (nColorRemoved) PruneColorTable(*pText, nLimit, 1);
            if (nFontRemoved) PruneFontTable(*pText, nLimit, 1);
        }
    }
    doc.InvalidateObj(pFig);
    doc.InvalidateConsAtFig(pFig);
    // Text, font and colour are all in place before wrapping, since wrapping measures with them,
    // and fitting in turn needs the wrapped lines.
    pFig->SetTexts(text, inits);
    pFig->m_attribs.m_font.m_lf = lf;
    if (bColor) pFig->m_attribs.m_crTextColor = crText;
    pFig->WrapTextsToBoxes();
    doc.FitFigToText(pFig, 0, FALSE, nullptr);
    doc.RecalcConsAtFig(pFig);
    doc.InvalidateObj(pFig);
    doc.InvalidateConsAtFig(pFig);
    doc.UpdateStaples(FALSE);
    doc.SetModifiedFlag(TRUE);
    return 1;
}

int ApplyFontToSelection(CZarnDoc& doc, int nBold, int nItalic, int nUnderline, int nSize,
                         const char* pszFace, COLORREF crText)
{
    int nGroups = 0;
    doc.AskApplyToGroups(nGroups);
    // All figures share one step, so a single undo takes the font change back for the whole
    // selection.
    UndoBeginStep(&doc, UDMAC_FIGPROPS);
    int nApplied = 0;
    for (CFigure* pFig : SelectedFigs(doc))
        if (!pFig->IsJunction() && pFig->HasTextBoxes())
            nApplied += ApplyFontToFig(doc, pFig, nBold, nItalic, nUnderline, nSize, pszFace,
                                       crText, nGroups ? 1 : 0);
    doc.UndoEndStep();
    return nApplied;
}

int CZarnDoc::ApplyConnectorProps(const CConAttribs& attribs, int nStyle, const CConPropMask& mask)
{
    int nGroups = 0;
    AskApplyToGroups(nGroups);
    return ApplyConnectorPropsToSelection(attribs, nStyle, mask, nGroups);
}

int CZarnDoc::ApplyConnectorPropsToSelection(const CConAttribs& attribs, int nStyle,
                                             const CConPropMask& mask, BOOL bIncludeGrouped)
{
    UndoBeginStep(this, UDMAC_CONPROPS);
    // Collected from the object list by the selected flag before any change is made, so the
    // connectors are handled in document order rather than in the order they were selected.
    std::vector<CConnector*> cons;
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_CONNECTOR && pObj->IsSelected())
            cons.push_back(static_cast<CConnector*>(pObj));
    int nApplied = 0;
    for (CConnector* pCon : cons)
    {
        const int n = ApplyPropsToConnector(pCon, attribs, nStyle, mask, bIncludeGrouped);
        // A negative answer means that no undo record could be written, so the remaining
        // connectors are left alone. Those already changed stay changed and counted, and the step
        // is still closed.
        if (n < 0) break;
        nApplied += n;
    }
    UndoEndStep();
    return nApplied;
}

int CZarnDoc::ApplyPropsToConnector(CConnector* pCon, const CConAttribs& attribs, int nStyle,
                                    const CConPropMask& mask, BOOL bIncludeGrouped)
{
    if (!pCon || (pCon->IsGrouped() && !bIncludeGrouped) || mask.CountSet() == 0) return 0;
    // The result -1 differs from the 0 above: 0 means this connector is passed over, -1 makes the
    // caller stop.
    if (!UndoLog<UDOC_CONPROPS>(this, pCon)) return -1;
    InvalidateObj(pCon);
    pCon->ApplyAttribs(attribs, nStyle, mask);
    // The route is worked out again before the second invalidation, which has to cover the new
    // shape, and before the staples, which are placed along it.
    pCon->Recalc();
    SetModifiedFlag(TRUE);
    InvalidateObj(pCon);
    UpdateStaplesAt(*this, pCon);
    return 1;
}

void CConnector::ApplyAttribs(const CConAttribs& attribs, int nStyle, const CConPropMask& mask)
{
    // The twelfth flag of the mask asks for the style: the connector takes
    // the index and, for a real style, its whole record.
    if (mask.m_bExtra12)
    {
        CZarnDoc* pDoc = GetDocument();
        // Index -1 means no style: the connector stores it and keeps its present attributes.
        if (nStyle != -1)
        {
            CConStyle* pStyle =
                pDoc && pDoc->GetConStyles() ? pDoc->GetConStyles()->GetConStyle(nStyle) : nullptr;
            // A style that can't be found ends the call before the index or any attribute is
            // touched.
            if (!pStyle) return;
            m_attribs = pStyle->m_attribs;
        }
        m_nStyle = nStyle;
    }
    // Comes after the style record, so masked values win over those of the style, while the rest
    // keeps what the style brought.
    m_attribs.CopyMasked(&attribs, &mask);
}
