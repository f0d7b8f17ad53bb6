// Figure text margins: insetting a symbol's text boxes from their sectors,
// applying the document's four margins to figures and figure styles, and
// the undoable setter of the document's margins.
#include "editor/model/layout/fig_margins.h"

#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"

#include <algorithm>
#include <climits>

namespace
{
// Behaviour bit tested by CFigure::HasTextSectors: a figure that has it set counts as having no
// text sectors of its own, so the margin code leaves it alone.
constexpr DWORD kAutoTextScaling = 0x800000;
// The least width, and below it the least height, that FitMarginsToRoom leaves for text. They are
// in the figure's units, not those of the symbol's code, because the margins are taken off before
// the box is mapped back.
constexpr int kMinTextWidth = 32;
constexpr int kMinTextHeight = 16;

// Whether a figure style or a figure other than this one shows its symbol.
bool IsFigSymbolSharedWith(CZarnDoc& doc, const CFigure& fig)
{
    // Symbols are compared by index. Figures and styles that show a picture are passed over, since
    // their symbol index says nothing about what they show. One match is enough, so the search
    // stops there.
    const int nSymbol = fig.m_attribs.m_nSymbol;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        const CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        if (p != &fig && p->GetKind() == OBJKIND_FIGURE)
        {
            const auto* pOther = static_cast<const CFigure*>(p);
            if (!pOther->HasPicture() && pOther->m_attribs.m_nSymbol == nSymbol) return true;
        }
    }
    if (CFigStylesLibrary* pStyles = doc.GetFigStyles())
        for (int i = 0; i < pStyles->GetCount(); ++i)
            if (const CFigStyle* pStyle = pStyles->GetFigStyle(i);
                pStyle && !pStyle->m_attribs.HasPicture() && pStyle->m_attribs.m_nSymbol == nSymbol)
                return true;
    return false;
}

int RoundHalf(float v)
{
    // The cast cuts toward zero, so adding a half rounds correctly only for values that are not
    // negative; it is used here for widths and heights. 31.5 gives 32 and 31.4 gives 31.
    return (int)(v + 0.5f);
}

// Shrinks the two margins of one axis so that at least nMin units of the
// sector's extent n stay for the text; a side that takes no margin keeps
// its value and the other side takes the whole reduction.
void FitMarginsToRoom(int n, int nMin, bool bFirstTakes, bool bSecondTakes, int& a, int& b)
{
    // In 64 bits: margins from a damaged file or undo record may be huge.
    const long long room = (long long)n - a - b;
    // Margins that leave enough room are kept as they are, even when they are unequal.
    if (room >= nMin) return;
    auto fit = [](long long v) { return (int)std::clamp(v, 0LL, (long long)INT_MAX); };
    // Both sides get the same margin here, whatever their ratio was: n = 100, nMin = 32, a = 50
    // and b = 40 leave 10, so both become (100 - 32) / 2 = 34. If only the first side takes a
    // margin, it becomes 100 - 40 - 32 = 28. A sector smaller than nMin gives a negative result,
    // which the clamp turns into 0. When neither side takes a margin the last branch still changes
    // b, but the caller then applies neither value.
    if (bFirstTakes && bSecondTakes)
        a = b = fit(((long long)n - nMin) / 2);
    else if (bFirstTakes)
        a = fit((long long)n - b - nMin);
    else
        b = fit((long long)n - a - nMin);
}

// Null when the document has no symbol library; callers test the result before using it.
CFigureSymbol* SymbolOf(const CZarnDoc& doc, const CFigure& fig)
{
    return doc.GetFigSymbols() ? doc.GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol) : nullptr;
}

// Invalidates the area the figure covers at the moment of the call. It therefore has to run before
// a change of size, or the old outline could stay on the screen.
void RepaintFigure(CZarnDoc& doc, CFigure& fig)
{
    if (doc.m_bSuspendRepaint) return;
    CRect rc;
    fig.GetDrawRect(rc, 2);
    doc.UpdateAllViews(nullptr, 1, &rc);
}

// Hides CFigure's and the free FitToText behind one place where the services record can take over
// the fit. The margins go on in the order left, right, top, bottom, the same order as in the
// array.
void FitToText(CZarnDoc& doc, CFigure& fig, int l, int r, int t, int b)
{
    if (FigMarginFitFn pfnFit = ZarnServices().pfnMarginFit)
    {
        pfnFit(doc, fig, l, r, t, b);
        return;
    }
    const int margins[4] = {l, r, t, b};
    doc.FitFigToText(&fig, 0, TRUE, margins);
}
} // namespace

// The fallback reads the current left margin, so in margin mode 1 the result changes with it: with
// left margin 10, a stored spacing of 0 gives 10 and a spacing of 6 gives 6. SetFigMargins
// therefore calls this before it touches the margins.
void GetDocLabelGaps(const CZarnDoc& doc, int& nFigGap, int& nConGap)
{
    const int fallback = doc.m_nFigMarginMode == 1 ? doc.m_nFigMarginLeft : 16;
    nFigGap = doc.m_nLabelToFigSpacing > 0 ? doc.m_nLabelToFigSpacing : fallback;
    nConGap = doc.m_nLabelToConSpacing > 0 ? doc.m_nLabelToConSpacing : fallback;
}

// --- The symbol's text boxes ---

BOOL CFigureSymbol::SetTextBoxMargins(int i, const RECT& rcFigure, int nLeft, int nRight, int nTop,
                                      int nBottom)
{
    // The new box is worked out from the sector and not from the present box, so setting margins
    // again replaces the earlier ones instead of adding to them.
    if (m_nTextBoxCount == 0 || i < 0 || i >= m_nTextBoxCount) return FALSE;
    CFloatRect r;
    if (!GetSectorRect(i, rcFigure, r)) return FALSE;
    DropArrowSideMargins(i, &nLeft, &nRight, &nTop, &nBottom);

    // A set bit marks a side that takes no margin; that edge of the box stays on the sector's
    // edge.
    const int flags = GetTextBoxSides(i);
    const bool left = !(flags & TBSIDE_LEFT), right = !(flags & TBSIDE_RIGHT);
    const bool top = !(flags & TBSIDE_TOP), bottom = !(flags & TBSIDE_BOTTOM);
    // Must come before the edges are moved: with large margins on a small sector the left edge
    // could otherwise pass the right one.
    FitMarginsToRoom(RoundHalf(r.Width()), kMinTextWidth, left, right, nLeft, nRight);
    FitMarginsToRoom(RoundHalf(r.Height()), kMinTextHeight, top, bottom, nTop, nBottom);
    if (left) r.m_fLeft += (float)nLeft;
    if (right) r.m_fRight -= (float)nRight;
    if (top) r.m_fTop += (float)nTop;
    if (bottom) r.m_fBottom -= (float)nBottom;

    // The stored box is read before it is overwritten, because its four anchor modes are needed to
    // convert the new one.
    CFloatRect old;
    GetTextBox(i, old);
    MapRectFromFigure(r, rcFigure);
    r.ClampTo2048();
    // The stored form is the one from which the anchors produce the wanted rectangle, so their
    // effect is taken out here, unless anchors are being dropped.
    if (!GetDropAnchors())
        r.ApplyAnchorInverse(rcFigure, old.m_nModeLeft, old.m_nModeTop, old.m_nModeRight,
                             old.m_nModeBottom);
    // Each text box takes 32 bytes in the symbol's code, so box i starts 32 * i bytes after the
    // first. It is overwritten in place and the code keeps its length.
    WriteCode(m_code.Data() + m_nTextBoxes + 32 * i, r);
    // Has to follow the write, since the tab's corner is worked out from the stored text box 0.
    UpdateNameTabCorner();
    return TRUE;
}

void CFigureSymbol::GetTextBoxInsets(int i, const RECT& rcFigure, int& nLeft, int& nRight,
                                     int& nTop, int& nBottom) const
{
    // All four insets stay 0 when the box or the sector cannot be had. Otherwise each is the
    // distance from the sector's edge inward to the box's edge: a sector starting at 10 with a box
    // starting at 26 gives a left inset of 16. A box that reaches beyond its sector gives a
    // negative inset.
    nLeft = nRight = nTop = nBottom = 0;
    RECT box, sector;
    CFloatRect fs;
    if (!GetTextBoxRect(i, rcFigure, box, FALSE) || !GetSectorRect(i, rcFigure, fs)) return;
    fs.ToRect(sector);
    nLeft = box.left - sector.left;
    nRight = sector.right - box.right;
    nTop = box.top - sector.top;
    nBottom = sector.bottom - box.bottom;
}

// Moves the two inner points of the tab's outline so that the tab keeps fitting text box 0 after
// its margins change. Other shape kinds, and code that does not have the expected layout, are left
// as they are.
void CFigureSymbol::UpdateNameTabCorner()
{
    const int kind = m_nShapeKind;
    if (kind != 124 && (kind < 138 || kind > 140)) return;
    CFloatRect t0;
    if (!GetTextBox(0, t0) || m_nOutline < 0) return;
    // Rect (33 bytes), then a Polyline of 4 points (5 + 64 bytes).
    const int rect = m_nOutline, poly = rect + 33;
    // The length is tested first, so that the two opcodes and the point count are read only when
    // all 102 bytes are there.
    if (poly + 5 + 64 > m_nCodeLength || m_code.Data()[rect] != SOP_RECT ||
        m_code.Data()[poly] != SOP_POLYLINE || ReadCode<int32_t>(m_code.Data() + poly + 1) != 4)
        return;
    // The points are 16 bytes apart. Points 0 and 3 are only read; points 1 and 2 are changed and
    // written back.
    BYTE* pts = m_code.Data() + poly + 5;
    const CFloatPoint p0 = ReadCode<CFloatPoint>(pts), p3 = ReadCode<CFloatPoint>(pts + 48);
    CFloatPoint p1 = ReadCode<CFloatPoint>(pts + 16), p2 = ReadCode<CFloatPoint>(pts + 32);
    // The gap between the text and the tab's outer edge is repeated on the other side of the
    // text's edge. With p0 at x = 100 and the text ending at 90, gx is 10 and p2 goes to x = 80;
    // with p3 at y = 36 and the text ending at 30, gy is 6 and p1 goes to y = 24.
    const float gx = p0.m_fX - t0.m_fRight, gy = p3.m_fY - t0.m_fBottom;
    p1.m_fY = p3.m_fY - 2 * gy;
    p2.m_fX = p0.m_fX - 2 * gx;
    WriteCode(pts + 16, p1);
    WriteCode(pts + 32, p2);
}

// --- Figures and styles ---

BOOL CFigure::HasTextSectors() const
{
    // The answer depends on the global fitting mode as well as on the figure: while
    // g_bFitAsOneBlock is set it is FALSE for every figure, and ApplyFigMarginsToFigure then does
    // nothing.
    if (g_bFitAsOneBlock || TestBehavior(kAutoTextScaling, 0) || !m_pDoc || !HasSymbol())
        return FALSE;
    const CFigureSymbol* pSym = SymbolOf(*m_pDoc, *this);
    return pSym && pSym->HasOwnTextSectors();
}

void CFigStyle::ApplyTextBoxMargins(int nLeft, int nRight, int nTop, int nBottom,
                                    CFigSymbolsLibrary* pSymbols)
{
    // Works directly on the library's symbol, without making a copy or an undo record. The style's
    // own size stands in for the figure's bounds when the margins are converted to the symbol's
    // box.
    if (m_attribs.HasPicture() || !pSymbols) return;
    CFigureSymbol* pSym = pSymbols->GetSymbol(m_attribs.m_nSymbol);
    if (!pSym || !pSym->HasOwnTextSectors()) return;
    const RECT rc{0, 0, m_nWidth, m_nHeight};
    for (int i = 0; i < pSym->GetTextBoxCount(); ++i)
        pSym->SetTextBoxMargins(i, rc, nLeft, nRight, nTop, nBottom);
}

void CFigStylesLibrary::ApplyTextBoxMarginsAll(int nLeft, int nRight, int nTop, int nBottom,
                                               CFigSymbolsLibrary* pSymbols)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CFigStyle* pStyle = GetFigStyle(i);
        // Label styles keep their text boxes.
        if (pStyle && !pStyle->m_bLabel)
            pStyle->ApplyTextBoxMargins(nLeft, nRight, nTop, nBottom, pSymbols);
    }
}

// --- The document ---

int CZarnDoc::ApplyFigMarginsToFigure(CFigure* pFig, int nLeft, int nRight, int nTop, int nBottom)
{
    // Returns 0, with nothing changed, for figures whose text boxes take no margins. The null test
    // must stay first because the others use the pointer.
    if (!pFig || pFig->HasNoFillOrOutline() || pFig->HasPicture() || pFig->IsJunction() ||
        !pFig->HasTextBoxes() || !pFig->HasTextSectors())
        return 0;
    CFigureSymbol* pSym = SymbolOf(*this, *pFig);
    if (!pSym) return 0;
    // The insets are kept in the symbol's box, so they depend on the
    // figure's size: a symbol that another figure or a style shows is not
    // changed, the figure gets its own copy first.
    if (IsFigSymbolSharedWith(*this, *pFig))
    {
        // Logged before the symbol index changes, so that the record holds the figure with its
        // shared symbol.
        UndoLog<UDOC_FIGPROPS>(this, pFig);
        if (!pFig->ResolveSymbolIndex(nullptr)) return 0;
        // The figure now refers to another symbol; going on with the old pointer would change the
        // one still shared.
        pSym = SymbolOf(*this, *pFig);
        if (!pSym) return 0;
    }
    nLeft = std::max(nLeft, 1);
    nRight = std::max(nRight, 1);
    nTop = std::max(nTop, 1);
    nBottom = std::max(nBottom, 1);

    // Called while the figure still has its old size, since the fits below may change it.
    RepaintFigure(*this, *pFig);
    SetModifiedFlag(TRUE);
    // First with the thinnest margins so that the figure grows to what its
    // text needs with the real margins, then the real ones on that size.
    const int n = pSym->GetTextBoxCount();
    // With the real margins straight away, FitMarginsToRoom could cut them down to suit a sector
    // that is still too small.
    for (int i = 0; i < n; ++i)
        pSym->SetTextBoxMargins(i, pFig->GetBounds(), 1, 1, 1, 1);
    FitToText(*this, *pFig, nLeft, nRight, nTop, nBottom);
    // The bounds are read again because the fit may have resized the figure, and the same margins
    // give a different box in the symbol at another size.
    for (int i = 0; i < n; ++i)
        pSym->SetTextBoxMargins(i, pFig->GetBounds(), nLeft, nRight, nTop, nBottom);
    // The margins are now part of the boxes, so none are passed; giving them again would count
    // them twice.
    FitToText(*this, *pFig, 0, 0, 0, 0);
    return 1;
}

void CZarnDoc::ApplyFigMargins(int nLeft, int nRight, int nTop, int nBottom, BOOL bStyles)
{
    // Opens no undo step, although the work on single figures can log records; SetFigMargins puts
    // one step around it. It also serves to put old margins back.
    m_nFigMarginLeft = nLeft;
    m_nFigMarginRight = nRight;
    m_nFigMarginTop = nTop;
    m_nFigMarginBottom = nBottom;
    if (m_pObjList)
    {
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* p = m_pObjList->GetNextObj(pos);
            if (p && p->GetKind() == OBJKIND_FIGURE)
                ApplyFigMarginsToFigure(static_cast<CFigure*>(p), nLeft, nRight, nTop, nBottom);
        }
    }
    if (bStyles && m_pFigStyles)
        m_pFigStyles->ApplyTextBoxMarginsAll(nLeft, nRight, nTop, nBottom, m_pFigSymbols.get());
}

int CZarnDoc::SetFigMargins(int nLeft, int nRight, int nTop, int nBottom, BOOL bStyles)
{
    // Both ways out of this function must end this step.
    UndoBeginStep(this, UDMAC_MARGINS);
    nLeft = std::max(nLeft, 1);
    nRight = std::max(nRight, 1);
    nTop = std::max(nTop, 1);
    nBottom = std::max(nBottom, 1);
    const int oldLeft = m_nFigMarginLeft, oldRight = m_nFigMarginRight;
    const int oldTop = m_nFigMarginTop, oldBottom = m_nFigMarginBottom;
    // Read while the old margins are in force. In margin mode 1 with no stored spacing, a left
    // margin going from 10 to 20 would otherwise make the gap 20, while the labels are to be
    // placed with 10.
    int figGap = 0, conGap = 0;
    GetDocLabelGaps(*this, figGap, conGap);

    ApplyFigMargins(nLeft, nRight, nTop, nBottom, bStyles);

    // The record keeps the margins from before the change.
    m_nFigMarginLeft = oldLeft;
    m_nFigMarginRight = oldRight;
    m_nFigMarginTop = oldTop;
    m_nFigMarginBottom = oldBottom;
    if (!UndoLog<UDOC_FIGMARGINS>(this, bStyles ? 1 : 0))
    {
        // Refused: the figures (and styles) go back to the old margins.
        ApplyFigMargins(oldLeft, oldRight, oldTop, oldBottom, bStyles);
        UndoEndStep();
        return 0;
    }
    // Set again because the old values were put back for the undo record.
    m_nFigMarginLeft = nLeft;
    m_nFigMarginRight = nRight;
    m_nFigMarginTop = nTop;
    m_nFigMarginBottom = nBottom;
    // Labels are placed last, when the figures have their final sizes and the document its new
    // margins.
    if (LabelSpacingFn pfnSpacing = ZarnServices().pfnLabelSpacing)
        pfnSpacing(*this, figGap, conGap);
    else
        ApplyLabelSpacing(figGap, conGap);
    UndoEndStep();
    return 1;
}
