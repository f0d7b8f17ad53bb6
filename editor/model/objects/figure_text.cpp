// The text of a figure measured against its text boxes: the format of a
// section, its layout, the size it needs, the figure size that gives a box a
// wanted size, the size the whole figure needs for its text, and re-wrapping
// the sections of a wrapping figure to their boxes.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/layout/text_extent_memo.h"
#include "editor/text/text_layout.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Lower limit for both sides in CalcTextFitSize, left out for figures with BF1_LABEL_SIZING.
constexpr int kMinFigSide = 8;

// Gives null without a document or a symbol library, so callers test the result before using it.
const CFigureSymbol* SymbolOfFig(const CFigure& fig)
{
    CZarnDoc* pDoc = fig.GetDocument();
    if (!pDoc || !pDoc->GetFigSymbols()) return nullptr;
    return pDoc->GetFigSymbols()->GetSymbol(fig.m_attribs.m_nSymbol);
}

// The box size (width or height) of a text box when the figure has the
// trial size along one axis. With bStretch the sector of a copy of the
// symbol is stretched to the trial size instead of the symbol scaled.
int BoxExtentAt(const CFigure& fig, int nSector, int nTrial, bool bWidth, bool bStretch)
{
    // Only the tried axis changes; the other keeps the figure's current size. A failure returns
    // -1, which the search below treats as too small for any positive wanted size.
    CRect rc = fig.m_rcBounds;
    if (bWidth)
        rc.right = rc.left + nTrial;
    else
        rc.bottom = rc.top + nTrial;
    RECT out;
    if (bStretch)
    {
        const CFigureSymbol* pSym = SymbolOfFig(fig);
        if (!pSym) return -1;
        // Stretching alters the symbol, so it works on a copy and the library's symbol, shared by
        // other figures, stays as it is.
        CFigureSymbol copy(*pSym);
        const SIZE a{fig.m_rcBounds.Width(), fig.m_rcBounds.Height()};
        const SIZE b{rc.Width(), rc.Height()};
        if ((a.cx != b.cx || a.cy != b.cy) && !copy.StretchSector(nSector, a, b)) return -1;
        CZarnDoc* pDoc = fig.GetDocument();
        if (!copy.GetTextBoxRect(nSector, rc, out, pDoc && pDoc->UseOversizeTextRect())) return -1;
    }
    else if (!GetFigTableAccess() ||
             !GetFigTableAccess()->SymbolTextBoxRect(fig.GetDocument(), fig.m_attribs.m_nSymbol,
                                                     nSector, rc, out))
        return -1;
    return bWidth ? out.right - out.left : out.bottom - out.top;
}

// The figure extent along one axis whose text box has the wanted extent:
// the start value when it already gives it, else the smallest extent
// between 0 and the largest figure side that gives at least the wanted one,
// else the start value.
int FigExtentForBoxExtent(const CFigure& fig, int nSector, int nWanted, bool bWidth, bool bStretch)
{
    // No text extent needs no figure extent. A missing box gives -1 instead, which drops out when
    // the caller takes the maximum with a value of 0 or more.
    if (nWanted == 0) return 0;
    CRect box;
    if (!fig.GetTextBoxRect(box, nSector)) return -1;
    int nFig = bWidth ? fig.m_rcBounds.Width() : fig.m_rcBounds.Height();
    int nBox = bWidth ? box.Width() : box.Height();
    // First guess. For a figure of 100 with a box of 50 and a wanted 150, scaling gives 150 * 100
    // / 50 = 300, while stretching adds the difference: 100 + (150 - 50) = 200. The zero tests
    // avoid a division by zero and a guess of 0, and the product is taken in 64 bits so it cannot
    // overflow.
    int nStart = nBox == 0   ? nFig
                 : nFig == 0 ? nWanted
                 : bStretch  ? nFig + (nWanted - nBox)
                             : (int)((long long)nWanted * nFig / nBox);
    nStart = std::clamp(nStart, 1, kMaxFigSide - 1);
    // Rounding can let several figure sizes give the same box size. Accepting the guess first
    // keeps a figure that already fits at its current size instead of shrinking it to the smallest
    // match.
    if (BoxExtentAt(fig, nSector, nStart, bWidth, bStretch) == nWanted) return nStart;
    int lo = 1, hi = kMaxFigSide - 1;
    if (BoxExtentAt(fig, nSector, hi, bWidth, bStretch) < nWanted) return nStart;
    // Binary search that relies on the box not shrinking as the figure grows; hi meets the wanted
    // size throughout. With lo = 5, hi = 8 and sizes from 7 up sufficient, mid 6 fails and lo
    // becomes 7, then mid 7 passes and hi becomes 7.
    while (lo < hi)
    {
        int mid = lo + (hi - lo) / 2;
        if (BoxExtentAt(fig, nSector, mid, bWidth, bStretch) >= nWanted)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

// Shared by all figures: while it is set, IsSectorWrapped can answer differently, and with it the
// measuring methods that ask it.
BOOL g_bFittingWhileEditing = FALSE;
BOOL g_bFitAsOneBlock = FALSE;

BOOL CFigure::IsSectorWrapped(int nSector) const
{
    if (!(m_attribs.m_dwBehavior[0] & BF1_LONG_WRAP)) return FALSE;
    // While a text editor is open, a sector that covers only part of the
    // figure's width grows with its text instead of wrapping it.
    if (g_bFittingWhileEditing)
        if (const CFigureSymbol* pSym = SymbolOfFig(*this);
            pSym && pSym->IsPartialSector(nSector, m_rcBounds, true))
            return FALSE;
    return TRUE;
}

// The order sets the precedence: base font, default font if the height is 0, then the figure's
// colour and alignment, and last the text's own initial formatting, which can override them all.
void CFigure::GetSectorTextFormat(int nSector, CTextFormat& fmt, const LOGFONT* pLogFont) const
{
    fmt.Reset();
    if (pLogFont)
        fmt.m_lf = *pLogFont;
    else
        fmt.m_lf = GetLogFont();
    if (fmt.m_lf.lfHeight == 0) InitDefaultLogFont(&fmt.m_lf);
    fmt.m_crColor = m_attribs.m_crTextColor;
    fmt.m_wAlign = (WORD)(m_attribs.m_wTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
    CString inits;
    // With fewer than two boxes, or a negative sector, the init string belongs to the whole text.
    // Otherwise it holds one field per section, split at kSectionSep.
    if (GetTextBoxCount() < 2 || nSector < 0)
        inits = m_strTextInits;
    else
        GetNthField(m_strTextInits, kSectionSep, nSector, inits);
    if (!inits.IsEmpty()) fmt.InitFromText(inits);
}

namespace
{
// The text and format a sector's layout starts from; false when there is
// nothing to lay out (an invalid sector, a picture, no text).
bool SectorLayoutInputs(const CFigure& fig, int nSector, const LOGFONT* pLogFont, CString& text,
                        CTextFormat& fmt)
{
    if (nSector < 0 || nSector >= fig.GetTextBoxCount() || fig.HasPicture() || !fig.HasText())
        return false;
    fig.GetText(text, fig.GetTextBoxCount() < 2 ? -1 : nSector);
    if (text.IsEmpty()) return false;
    fig.GetSectorTextFormat(nSector, fmt, pLogFont);
    return true;
}
} // namespace

// Returns 0 and leaves the table untouched when there is nothing to lay out; otherwise passes on
// the result of Build.
int CFigure::LayoutSectorText(int nSector, const LOGFONT* pLogFont, CTextLineTable& table) const
{
    CString text;
    CTextFormat fmt;
    if (!SectorLayoutInputs(*this, nSector, pLogFont, text, fmt)) return 0;
    const CLineSpacing* pSpacing = m_pDoc ? &m_pDoc->m_lineSpacing : nullptr;
    return table.Build(text, m_nTextRotate, &fmt, nullptr, TRUE, FALSE, pSpacing, 0);
}

// Mode 1 measures in every case, mode 2 unless the sector wraps, and mode 0 only if it neither
// wraps nor scales its text. An unmeasured text counts as 0 by 0, but the margins are still added.
CSize CFigure::GetSectorTextSize(int nSector, int nMode, const LOGFONT* pLogFont,
                                 const int* pMargins) const
{
    CSize size(0, 0);
    bool bWrapped = IsSectorWrapped(nSector) != 0;
    bool bScaled = (m_attribs.m_dwBehavior[0] & BF1_AUTO_TEXT_SCALE) != 0;
    bool bMeasure =
        nMode == 1 || (nMode == 0 && !bWrapped && !bScaled) || (nMode == 2 && !bWrapped);
    CString text;
    CTextFormat fmt;
    if (bMeasure && SectorLayoutInputs(*this, nSector, pLogFont, text, fmt))
    {
        // While a fit keeps a memo, a text measured before is not laid out
        // again.
        CTextExtentMemo* pMemo = m_pDoc ? m_pDoc->m_pTextExtents : nullptr;
        // A memo exists only with a document, so the spacing can be read from m_pDoc once pMemo is
        // known to be set.
        bool bMeasured =
            pMemo && pMemo->Find(text, fmt, m_nTextRotate, m_pDoc->m_lineSpacing, size);
        if (!bMeasured)
        {
            CTextLineTable table;
            const CLineSpacing* pSpacing = m_pDoc ? &m_pDoc->m_lineSpacing : nullptr;
            bMeasured =
                table.Build(text, m_nTextRotate, &fmt, nullptr, TRUE, FALSE, pSpacing, 0) != 0;
            if (bMeasured) size = table.GetExtent(FALSE);
            // The memo holds the size before the swap for rotated text. Found and freshly laid out
            // sizes thus both pass the swap below exactly once, so a 120 by 20 extent comes out as
            // 20 by 120 either way.
            if (bMeasured && pMemo) pMemo->Store(text, fmt, m_nTextRotate, *pSpacing, size);
        }
        if (bMeasured && m_nTextRotate != 0) std::swap(size.cx, size.cy);
    }
    if (pMargins)
    {
        // Added after the swap, so the first two margins widen the result and the last two
        // heighten it, whatever the text's rotation.
        size.cx += pMargins[0] + pMargins[1];
        size.cy += pMargins[2] + pMargins[3];
    }
    return size;
}

int CFigure::FigWidthForBoxWidth(int nSector, int nWanted) const
{
    return FigExtentForBoxExtent(*this, nSector, nWanted, true, false);
}

int CFigure::FigHeightForBoxHeight(int nSector, int nWanted) const
{
    return FigExtentForBoxExtent(*this, nSector, nWanted, false, false);
}

// Unlike the member of the same name, which scales the symbol, this lets the caller choose
// stretching of the sector.
int FigWidthForBoxWidth(const CFigure& fig, int nSector, int nWanted, BOOL bStretch)
{
    return FigExtentForBoxExtent(fig, nSector, nWanted, true, bStretch != 0);
}

int FigHeightForBoxHeight(const CFigure& fig, int nSector, int nWanted, BOOL bStretch)
{
    return FigExtentForBoxExtent(fig, nSector, nWanted, false, bStretch != 0);
}

int CFigure::GetSmallestTextSize() const
{
    CTextFormat fmt;
    fmt.m_lf = GetLogFont();
    // Kept at 1 or more because CalcTextFitSize divides by it.
    return std::max(1, ::GetSmallestTextSize(m_strText, &fmt));
}

void CFigure::CalcTextFitSize(int& nWidth, int& nHeight, int nMode, const LOGFONT* pLogFont,
                              const int* pMargins) const
{
    ::CalcTextFitSize(*this, nWidth, nHeight, nMode, pLogFont, TRUE, nullptr, pMargins);
}

// Collects the largest figure size asked for by the boxes, the symbol's minimum and its corners,
// then applies the lower limit. Without a symbol the result stays 0 by 0, with no lower limit. A
// symbol passed in replaces the document's own for the minimum and corner sizes.
void CalcTextFitSize(const CFigure& fig, int& nWidth, int& nHeight, int nMode,
                     const LOGFONT* pLogFont, BOOL bUseSectors, const CFigureSymbol* pSymbol,
                     const int* pMargins)
{
    nWidth = nHeight = 0;
    if (!fig.HasSymbol()) return;
    const DWORD w1 = fig.m_attribs.m_dwBehavior[0];
    const bool bScaled = (w1 & BF1_AUTO_TEXT_SCALE) != 0;
    const bool bWrap = (w1 & BF1_LONG_WRAP) != 0;
    // In these cases the text adapts to the figure by scaling or wrapping, so its measured size
    // sets no demand. Mode 1 never takes this path.
    const bool bScaleOnly = (nMode == 0 && (bScaled || bWrap)) || (nMode == 2 && bScaled);
    const CFigureSymbol* pSym = pSymbol ? pSymbol : SymbolOfFig(fig);
    const bool bSectors = bUseSectors && (pSymbol || fig.HasTextSectors()) && pSym &&
                          fig.GetTextBoxCount() > 0 && !fig.HasPicture();
    // The size every box's text needs, turned into figure sizes.
    auto fromBoxes = [&]()
    {
        for (int i = 0; i < fig.GetTextBoxCount(); ++i)
        {
            CSize size = fig.GetSectorTextSize(i, nMode, pLogFont, pMargins);
            // Width and height grow independently, so they may come from different boxes.
            nWidth = std::max(nWidth, fig.FigWidthForBoxWidth(i, size.cx));
            nHeight = std::max(nHeight, fig.FigHeightForBoxHeight(i, size.cy));
        }
    };
    if (bSectors)
    {
        if (bScaleOnly)
        {
            if (bScaled)
            {
                const int s = fig.GetSmallestTextSize();
                // The width at which the smallest text, shrinking in proportion, would come down
                // to 4. A figure 200 wide with smallest text 10 gives 200 * 4 / 10 + 1 = 81. A
                // figure that wraps but does not scale skips this and keeps 0 until the corner
                // sizes are applied.
                nWidth = fig.m_rcBounds.Width() * 4 / s + 1;
                nHeight = fig.m_rcBounds.Height() * 4 / s + 1;
            }
        }
        else
        {
            int n = 0;
            CSize sizes[CFigureSymbol::kMaxTextBoxes];
            fig.GetSectorExtents(n, sizes);
            // The symbol judges all sections together, while fromBoxes treats each box alone; the
            // larger demand wins on each axis.
            const CSize need = pSym->GetMinFigureSize(fig.m_rcBounds, n, sizes);
            fromBoxes();
            nWidth = std::max<int>(nWidth, need.cx);
            nHeight = std::max<int>(nHeight, need.cy);
        }
        const CSize corner = pSym->GetCornerMinSize(fig.m_rcBounds);
        nWidth = std::max<int>(nWidth, corner.cx);
        nHeight = std::max<int>(nHeight, corner.cy);
    }
    else if (!fig.HasPicture() && fig.HasText() && fig.m_attribs.m_nSymbol > 0)
    {
        if (bScaleOnly)
        {
            if (bScaled)
            {
                const int s = fig.GetSmallestTextSize();
                nWidth = fig.m_rcBounds.Width() * 4 / s;
                nHeight = fig.m_rcBounds.Height() * 4 / s;
            }
        }
        else
        {
            fromBoxes();
            int cx = fig.m_rcBounds.Width(), cy = fig.m_rcBounds.Height();
            // A ratio needs positive sides, so the aspect step is skipped if any of the four is 0.
            // If FitSizeToAspect fails, the measured size stands.
            if ((w1 & BF1_KEEP_ASPECT) && cx > 0 && cy > 0 && nWidth > 0 && nHeight > 0)
            {
                int w = nWidth, h = nHeight;
                if (FitSizeToAspect(nWidth, nHeight, cx, cy, w, h, 0)) nWidth = w, nHeight = h;
            }
        }
    }
    if (!(w1 & BF1_LABEL_SIZING))
    {
        nWidth = std::max(nWidth, kMinFigSide);
        nHeight = std::max(nHeight, kMinFigSide);
    }
}

// Returns the wrap result of the last section whose text changed, or 0 if none did.
int CFigure::WrapTextsToBoxes()
{
    if (!(m_attribs.m_dwBehavior[0] & BF1_LONG_WRAP)) return 0;
    int nBoxes = GetTextBoxCount();
    int nResult = 0;
    bool bAnyChanged = false;
    for (int i = 0; i < nBoxes; ++i)
    {
        CString text, inits;
        GetTexts(text, inits, nBoxes < 2 ? -1 : i);
        CRect box;
        // An empty text or a box without area gives nothing to wrap to, and the section keeps its
        // text.
        if (text.IsEmpty() || !GetTextBoxRect(box, i) || box.Width() <= 0 || box.Height() <= 0)
            continue;
        CTextFormat fmt;
        GetSectorTextFormat(i, fmt, nullptr);
        int bChanged = 0;
        int r =
            WrapTextToWidth(text, box, &fmt, m_nTextRotate, nullptr, nullptr, nullptr, bChanged);
        // Unchanged text is not written back, so SetTexts runs only for real changes.
        if (!bChanged) continue;
        bAnyChanged = true;
        nResult = r;
        if (nBoxes < 2)
            SetTexts(text, m_strTextInits, -1);
        else
            SetTexts(text, inits, i);
    }
    return bAnyChanged ? nResult : 0;
}

// Works on a local copy of the text, so the figure is not re-wrapped. Returns 0 for an empty text
// and -1 when the height cannot be worked out, as for a wrapped text that is rotated or given no
// width.
int CFigure::GetTextHeightAtWidth(int nSector, int nWidth) const
{
    if (nSector < 0 || nSector >= GetTextBoxCount()) return -1;
    // Without wrapping the height does not depend on nWidth. Mode 0 yields 0 here for text that
    // scales with the figure.
    if (!IsSectorWrapped(nSector)) return GetSectorTextSize(nSector, 0, nullptr, nullptr).cy;
    CString text;
    GetText(text, GetTextBoxCount() < 2 ? -1 : nSector);
    if (text.IsEmpty()) return 0;
    if (m_nTextRotate != 0 || nWidth <= 0) return -1;
    CTextFormat fmt;
    GetSectorTextFormat(nSector, fmt, nullptr);
    // The large height leaves the width as the limit that shapes the lines.
    RECT box{0, 0, nWidth, 32000};
    int bChanged = 0;
    if (!WrapTextToWidth(text, box, &fmt, 0, nullptr, nullptr, nullptr, bChanged)) return -1;
    CTextLineTable table;
    const CLineSpacing* pSpacing = m_pDoc ? &m_pDoc->m_lineSpacing : nullptr;
    if (!table.Build(text, 0, &fmt, nullptr, TRUE, FALSE, pSpacing, 0)) return -1;
    return table.GetTotalHeight();
}

// Inverse of GetTextHeightAtWidth, which it calls for each width it tries. Returns 0 for an empty
// text and -1 if no width tried is enough.
int CFigure::GetTextWidthAtHeight(int nSector, int nHeight) const
{
    if (nSector < 0 || nSector >= GetTextBoxCount()) return -1;
    CString text;
    GetText(text, GetTextBoxCount() < 2 ? -1 : nSector);
    if (text.IsEmpty()) return 0;
    if (!IsSectorWrapped(nSector)) return GetSectorTextSize(nSector, 0, nullptr, nullptr).cx;
    if (m_nTextRotate != 0) return -1;
    // The text without its soft breaks gives the widths to search between.
    CTextFormat fmt;
    GetSectorTextFormat(nSector, fmt, nullptr);
    RECT wide{0, 0, 32000, 32000};
    int bChanged = 0;
    if (!WrapTextToWidth(text, wide, &fmt, 0, nullptr, nullptr, nullptr, bChanged)) return -1;
    CTextLineTable table;
    const CLineSpacing* pSpacing = m_pDoc ? &m_pDoc->m_lineSpacing : nullptr;
    if (!table.Build(text, 0, &fmt, nullptr, TRUE, FALSE, pSpacing, 0)) return -1;
    int nMin = 0, nMax = 0;
    table.GetWidthStats(nMin, nMax);
    if (nMax <= 0) return 0;
    // A failed measurement (-1) counts as too tall, so the search cannot settle on a width that
    // could not be laid out.
    auto tooTall = [&](int w)
    {
        int h = GetTextHeightAtWidth(nSector, w);
        return h < 0 || h > nHeight;
    };
    int nEstimate = table.EstimateWrapWidth(nHeight);
    // Starts close to the estimate to save layouts. An estimate of 100 with limits 30 and 150
    // gives lo = 50 and hi = 150, as 200 is cut to the upper limit.
    int lo = std::clamp(nEstimate / 2, nMin, nMax), hi = std::clamp(nEstimate * 2, nMin, nMax);
    // If the upper end is still too tall, one wider try at a third above nMax is made before
    // giving up.
    if (tooTall(hi))
    {
        hi = nMax * 4 / 3;
        if (tooTall(hi)) return -1;
    }
    // The search needs a lower end below the answer, so a lo that already fits is moved down to
    // nMin.
    if (!tooTall(lo)) lo = nMin;
    // From here hi is a width known to fit. With lo = 50, hi = 54 and widths from 53 up fitting,
    // mid 52 is too tall and moves lo, mid 53 fits and moves hi, and the gap of 1 ends the loop
    // with 53.
    while (hi - lo > 1)
    {
        int mid = lo + (hi - lo) / 2;
        if (tooTall(mid))
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}
