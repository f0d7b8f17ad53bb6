// Insert Symbol and its smart defaults.
#include "editor/model/style_edits/doc_insert_symbol.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace
{
// The attributes the tally counts.
enum : int
{
    // The values index the tally's tables, so they must run from 0 without gaps. A new attribute
    // placed before SD_ALIGN_H needs a case in both SameAttribute and CopyAttribute.
    SD_BORDER_COLOR,
    SD_FILL,
    SD_TEXT_COLOR,
    SD_BORDER_WIDTH,
    SD_SHADOW,
    SD_FACE,
    SD_FONT_HEIGHT,
    SD_FONT_WEIGHT,
    SD_FONT_ITALIC,
    SD_FONT_UNDERLINE,
    // From here on an attribute is a group of bits found through kGroups, so the order must match
    // that table entry for entry.
    SD_ALIGN_H,
    SD_ALIGN_V,
    SD_GROW_H,
    SD_GROW_V,
    SD_SNAP_CENTRE,
    SD_CENTRE_STATIONARY,
    SD_TEXT_SCALE,
    SD_LONG_LINES,
    SD_MANY_LINES,
    SD_COUNT
};

// The masked groups of attributes 11 to 19: the word (0 TextFormat, 1 W1,
// 2 W2) and its bits.
struct CGroupBits
{
    int nWord;
    DWORD dwMask;
};
// The entry for an attribute is at its value minus SD_ALIGN_H. SD_GROW_H is 12 and SD_ALIGN_H is
// 10, so it uses entry 2: the lowest three bits of m_dwBehavior[0].
constexpr CGroupBits kGroups[] = {
    {0, 0x7},   {0, 0x70},     {1, 0x7},     {1, 0x38},    {2, 0x30},
    {2, 0x300}, {1, 0x800000}, {1, 0x1C000}, {1, 0x60000},
};

DWORD GroupWord(const CFigAttribs& a, int nWord)
{
    return nWord == 0 ? a.m_wTextFormat : a.m_dwBehavior[nWord - 1];
}

// Must look at the same part of the attributes that CopyAttribute copies for the same i; otherwise
// the tally would count values it did not store.
bool SameAttribute(int i, const CFigAttribs& a, const CFigAttribs& b)
{
    const LOGFONT& fa = a.m_font.m_lf;
    const LOGFONT& fb = b.m_font.m_lf;
    switch (i)
    {
    case SD_BORDER_COLOR:
        return a.m_crBorderColor == b.m_crBorderColor;
    case SD_FILL:
        return a.m_fill.IsIdentical(b.m_fill);
    case SD_TEXT_COLOR:
        return a.m_crTextColor == b.m_crTextColor;
    case SD_BORDER_WIDTH:
        return a.m_nBorderWidth == b.m_nBorderWidth;
    case SD_SHADOW:
        return a.m_bShadow == b.m_bShadow;
    case SD_FACE:
        // The comparison ends at the terminator or at the size of the array, so leftover bytes
        // behind a shorter name make no difference.
        return std::strncmp(fa.lfFaceName, fb.lfFaceName, sizeof(fa.lfFaceName)) == 0;
    case SD_FONT_HEIGHT:
        return fa.lfHeight == fb.lfHeight;
    case SD_FONT_WEIGHT:
        return fa.lfWeight == fb.lfWeight;
    case SD_FONT_ITALIC:
        return fa.lfItalic == fb.lfItalic;
    case SD_FONT_UNDERLINE:
        return fa.lfUnderline == fb.lfUnderline;
    default:
    {
        const CGroupBits& g = kGroups[i - SD_ALIGN_H];
        return (GroupWord(a, g.nWord) & g.dwMask) == (GroupWord(b, g.nWord) & g.dwMask);
    }
    }
}

void CopyAttribute(int i, CFigAttribs& to, const CFigAttribs& from)
{
    LOGFONT& ft = to.m_font.m_lf;
    const LOGFONT& ff = from.m_font.m_lf;
    switch (i)
    {
    case SD_BORDER_COLOR:
        to.m_crBorderColor = from.m_crBorderColor;
        return;
    case SD_FILL:
        to.m_fill = from.m_fill;
        return;
    case SD_TEXT_COLOR:
        to.m_crTextColor = from.m_crTextColor;
        return;
    case SD_BORDER_WIDTH:
        to.m_nBorderWidth = from.m_nBorderWidth;
        return;
    case SD_SHADOW:
        to.m_bShadow = from.m_bShadow;
        return;
    case SD_FACE:
        std::memcpy(ft.lfFaceName, ff.lfFaceName, sizeof(ft.lfFaceName));
        return;
    case SD_FONT_HEIGHT:
        ft.lfHeight = ff.lfHeight;
        return;
    case SD_FONT_WEIGHT:
        ft.lfWeight = ff.lfWeight;
        return;
    case SD_FONT_ITALIC:
        ft.lfItalic = ff.lfItalic;
        return;
    case SD_FONT_UNDERLINE:
        ft.lfUnderline = ff.lfUnderline;
        return;
    default:
    {
        const CGroupBits& g = kGroups[i - SD_ALIGN_H];
        // Only the bits of the group change and the rest of the word is kept. With mask 0x70, a
        // target of 0x25 and a source of 0x13 give 0x05 | 0x10 = 0x15.
        const DWORD value =
            (GroupWord(to, g.nWord) & ~g.dwMask) | (GroupWord(from, g.nWord) & g.dwMask);
        if (g.nWord == 0)
            to.m_wTextFormat = (WORD)value;
        else
            to.m_dwBehavior[g.nWord - 1] = value;
        return;
    }
    }
}

// At most four candidate values per attribute, each with its count.
struct CTally
{
    static constexpr int kCandidates = 4;
    // A slot is not the copy of one figure. Each attribute fills its slots on its own, so slot 1
    // may hold the border colour of one figure and the font height of another. Only the attributes
    // counted in used[i] are meaningful.
    CFigAttribs candidates[kCandidates];
    int counts[SD_COUNT][kCandidates] = {};
    int used[SD_COUNT] = {};
    int nRecords = 0;

    void Add(const CFigAttribs& a)
    {
        // Each record counts here, even when a fifth different value finds no free slot below.
        // Such values are not tallied but still raise the threshold.
        ++nRecords;
        for (int i = 0; i < SD_COUNT; ++i)
        {
            int c = 0;
            while (c < used[i] && !SameAttribute(i, candidates[c], a))
                ++c;
            if (c < used[i])
                ++counts[i][c];
            else if (used[i] < kCandidates)
            {
                CopyAttribute(i, candidates[c], a);
                counts[i][c] = 1;
                ++used[i];
            }
        }
    }

    // Copies each attribute whose most frequent value reaches the threshold and leaves the others
    // in r alone. With nothing recorded, r stays unchanged.
    void ApplyTo(CFigAttribs& r) const
    {
        // Whole-number division rounds down: 10 records need 8 equal values, 7 need 5, and 2 need
        // just 1.
        const int nThreshold = 80 * nRecords / 100;
        for (int i = 0; i < SD_COUNT; ++i)
        {
            int best = -1;
            // On a tie the value seen first wins. Two records with different colours have one
            // count each, which meets the threshold of 1, so the first colour is taken.
            for (int c = 0; c < used[i]; ++c)
                if (best < 0 || counts[i][c] > counts[i][best]) best = c;
            if (best < 0 || counts[i][best] < nThreshold) continue;
            if (i == SD_FILL && candidates[best].m_fill.m_nFillType == FILL_TRANSPARENT) continue;
            CopyAttribute(i, r, candidates[best]);
        }
    }
};

// A null prefix accepts everything, even a missing symbol; with a prefix a missing symbol is
// refused. A full name used as prefix also matches longer names that begin with it.
bool NameHasPrefix(const CFigureSymbol* pSym, const char* pszPrefix)
{
    if (!pszPrefix) return true;
    return pSym &&
           std::strncmp(pSym->m_strName.GetString(), pszPrefix, std::strlen(pszPrefix)) == 0;
}

CSymbolTraits TraitsOf(CFigureSymbol& sym)
{
    CSymbolTraits t;
    // Points into the symbol's own string, so the traits must not be used after the symbol is gone
    // or renamed.
    t.m_pszName = sym.m_strName.GetString();
    t.m_bHasFill = sym.HasFill();
    t.m_bSilhouette = sym.m_bSilhouette != 0;
    t.m_bFillable = sym.IsFillable();
    t.m_bHasHotZone = sym.HasHotZone();
    t.m_nUmlKind = sym.GetUmlKind();
    return t;
}
} // namespace

// Overwrites the attributes that most matching figures of the document agree on. Repeated calls
// build on each other, the later one winning where both find a clear value.
void ApplySmartDefaults(CZarnDoc& doc, CFigAttribs& attribs, const char* pszPrefix)
{
    // The tally holds four full sets of attributes and is kept off the stack. If memory runs out,
    // the attributes simply stay as passed in.
    std::unique_ptr<CTally> pTally(new (std::nothrow) CTally);
    if (!pTally) return;
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    auto symbolAt = [pSymbols](int i) { return pSymbols ? pSymbols->GetSymbol(i) : nullptr; };
    if (doc.m_pObjList)
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_FIGURE) continue;
            const auto* pFig = static_cast<const CFigure*>(pObj);
            if (pFig->IsJunction() || pFig->HasPicture() ||
                !NameHasPrefix(symbolAt(pFig->m_attribs.m_nSymbol), pszPrefix))
                continue;
            pTally->Add(pFig->m_attribs);
        }
    // The styles are asked only when not a single figure qualified, so one matching figure is
    // enough to leave them out.
    if (pTally->nRecords == 0 && doc.GetFigStyles())
        for (int i = 0; i < doc.GetFigStyles()->GetCount(); ++i)
        {
            const CFigStyle* pStyle = doc.GetFigStyles()->GetFigStyle(i);
            if (!pStyle || pStyle->m_attribs.HasPicture() ||
                !NameHasPrefix(symbolAt(pStyle->m_attribs.m_nSymbol), pszPrefix))
                continue;
            pTally->Add(pStyle->m_attribs);
        }
    pTally->ApplyTo(attribs);
}

namespace
{
// A view that shows mostly space beside the pages: a figure that the
// insert place would put (partly) off the pages goes to the middle of the
// part of a page the view shows instead.
void KeepOnVisiblePage(const CZarnDoc& doc, CPoint& pt, int w, int h)
{
    BOOL (*fn)(CRect&) = ZarnServices().pfnActiveViewArea;
    CRect area, onPage;
    // Without a view area, without pages, or when the view shows no part of a page, the insert
    // place stays as it is.
    if (!fn || !fn(area) || doc.m_rectPoster.IsRectEmpty() ||
        !onPage.IntersectRect(&area, &doc.m_rectPoster))
        return;
    const CRect fig(pt.x, pt.y, pt.x + w, pt.y + h);
    CRect inside;
    // The overlap equals the figure only when the figure lies wholly on the pages, and then it
    // need not move.
    if (inside.IntersectRect(&fig, &doc.m_rectPoster) && inside == fig) return;
    // If pages are visible from 100 to 500, a figure 128 wide starts at 100 + (400 - 128) / 2 =
    // 236. For one 600 wide the sum would be 0, and the maximum keeps its left edge at 100.
    pt.x = std::max<LONG>(onPage.left, onPage.left + (onPage.Width() - w) / 2);
    pt.y = std::max<LONG>(onPage.top, onPage.top + (onPage.Height() - h) / 2);
}
} // namespace

// Builds a figure without a style for the symbol and hands it to the document. Returns null when
// the symbol does not exist, memory runs out or the document does not take the figure.
CFigure* InsertSymbolFigure(CZarnDoc& doc, int nSymbol)
{
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    CFigureSymbol* pSym = pSymbols && nSymbol >= 0 ? pSymbols->GetSymbol(nSymbol) : nullptr;
    if (!pSym) return nullptr;
    CFigAttribs attribs;
    attribs.Reset();
    attribs.m_nSymbol = nSymbol;
    SetSymbolFigFlags(attribs.m_dwBehavior);
    attribs.m_bBindToStyle = FALSE;
    const int bFixed = pSym->m_bFixedAspect ? 1 : 0;
    // A symbol of fixed aspect keeps its proportions and has snapping of width and height off, as
    // snapping each side by itself would distort it. Other symbols get the opposite.
    SetStyleFlag(attribs.m_dwBehavior, 0, BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT, !bFixed);
    SetStyleFlag(attribs.m_dwBehavior, BF1_KEEP_ASPECT, 0, bFixed);
    if (ZarnSettings().SmartDefaults)
    {
        // The passes go from general to special: all figures, then those with bracket names if
        // this symbol has one, then those whose symbol name begins with this one's. Each may
        // overwrite the one before.
        ApplySmartDefaults(doc, attribs, nullptr);
        if (pSym->HasBracketName()) ApplySmartDefaults(doc, attribs, "[");
        ApplySmartDefaults(doc, attribs, pSym->m_strName.GetString());
    }
    const CSymbolTraits traits = TraitsOf(*pSym);
    // Comes after the smart defaults, so whatever the preset sets for this symbol prevails over
    // them.
    attribs.ApplySymbolPreset(&traits);

    CPoint pt;
    doc.GetNextInsertPoint(pt);
    int h = 96, w = 128;
    // The symbol's own size is used only when both sides are nonzero; otherwise the figure is 128
    // wide and 96 high.
    if (pSym->m_nHeight && pSym->m_nWidth) h = pSym->m_nHeight, w = pSym->m_nWidth;
    KeepOnVisiblePage(doc, pt, w, h);
    std::unique_ptr<CFigure> pNew(
        new (std::nothrow) CFigure(pt, h, w, attribs, -1, FALSE, "", "", TRUE, FALSE, FALSE, &doc));
    if (!pNew) return nullptr;
    CZarnSettings& cfg = ZarnSettings();
    const int nSelect = cfg.SelectAfterFigureCreate;
    // The setting is forced for this one insert and put back right after it, ahead of the null
    // check, so the user's choice is restored on failure too.
    cfg.SelectAfterFigureCreate = 1;
    CFigure* pFig = doc.InsertNewFig(UDMAC_INSFROMGALLERY, pNew.get(), FALSE, TRUE, nullptr, TRUE);
    cfg.SelectAfterFigureCreate = nSelect;
    if (!pFig) return nullptr; // the unique_ptr deletes the figure
    pNew.release();            // the document owns it now
    if (doc.m_nFigMarginMode != 0 && pFig->HasTextSectors())
        doc.ApplyFigMarginsToFigure(pFig, doc.m_nFigMarginLeft, doc.m_nFigMarginRight,
                                    doc.m_nFigMarginTop, doc.m_nFigMarginBottom);
    return pFig;
}
