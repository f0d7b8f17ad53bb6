// The figure body through GDI and GDI+: fill, outline, emblem, icon, texts,
// picture placeholder and text-box frames.
#include "editor/render/diagram/figure_body.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/symbols/emblem_draw.h"
#include "editor/render/diagram/figure_draw.h"
#include "editor/render/common/styled_line.h"
#include "editor/render/symbols/symbol_draw.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Separates the sections of a figure's text, one per text box, and likewise their initial formats.
// The trailing space belongs to the separator.
constexpr const char* kSectSep = "\\sect ";

// An alpha of 0 gives a colour that paints nothing, which RenderFigureGdip uses for borders
// without width.
Gdiplus::Color ToColor(COLORREF cr, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The working rectangle: the figure's with the right and bottom edge taken in.
CRect WorkRect(const RECT& rc)
{
    // A given rectangle from 0 to 99 becomes 0 to 100, so that Width() is 100 and counts both edge
    // units.
    return CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
}

// Touching edges do not count as an overlap.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Inset by half a pen of width w: left and top by w / 2, right and bottom by
// (w - 1) / 2, for pens of 2 and more.
CRect InsetForPen(const CRect& rc, int w)
{
    // A width of 4 moves left and top in by 2 and right and bottom by 1; a width of 5 moves all
    // four by 2. The stroke, centred on the inset outline, then stays within the rectangle.
    CRect r = rc;
    if (w >= 2)
    {
        r.left += w / 2;
        r.top += w / 2;
        r.right -= (w - 1) / 2;
        r.bottom -= (w - 1) / 2;
    }
    return r;
}

// The rectangle and pen width in device pixels for drawing aligned to the
// pixel grid: a square keeps square when rounding made its sides differ,
// and an even-sized square of kinds 165, 166, 169 and 170 loses a pixel so
// that it has a centre pixel.
void AlignToPixels(CDC* pDC, CRect& rc, int& w, int nKind)
{
    // Squareness has to be noted before the conversion, since afterwards rounding may have made
    // the sides differ.
    const bool square = rc.Width() == rc.Height();
    pDC->LPtoDP(&rc);
    rc.NormalizeRect();
    if (square && rc.Width() != rc.Height())
    {
        if (rc.Width() > rc.Height())
            rc.right -= 1;
        else
            rc.bottom -= 1;
    }
    // This test comes after the sides are made equal: a square that rounds to 33 by 32 becomes 32
    // by 32 and then, for these kinds, 31 by 31.
    if ((nKind == 165 || nKind == 166 || nKind == 169 || nKind == 170) &&
        rc.Width() == rc.Height() && rc.Width() % 2 == 0)
    {
        rc.right -= 1;
        rc.bottom -= 1;
    }
    // The pen width is scaled like a horizontal distance; the sign is dropped because an axis may
    // run backwards.
    CSize sw(w, w);
    pDC->LPtoDP(&sw);
    w = std::max(1, (int)std::abs(sw.cx));
}

// While it lives the DC draws in device pixels (the mapping is saved and
// restored around).
class CDeviceUnits
{
public:
    // With bOn false nothing is touched, so callers can use one code path for both cases. It must
    // be created after AlignToPixels, which needs the DC's own mapping for its conversions.
    CDeviceUnits(CDC* pDC, bool bOn) : m_pDC(bOn ? pDC : nullptr)
    {
        if (!m_pDC) return;
        m_nSaved = m_pDC->SaveDC();
        m_pDC->SetMapMode(MM_TEXT);
        m_pDC->SetWindowOrg(0, 0);
        m_pDC->SetViewportOrg(0, 0);
    }
    ~CDeviceUnits()
    {
        // RestoreDC also brings back the pen, brush and other state of the moment of saving, not
        // just the mapping.
        if (m_pDC) m_pDC->RestoreDC(m_nSaved);
    }

private:
    // Null while switched off, which the destructor tests too.
    CDC* m_pDC;
    int m_nSaved = 0;
};

// Walks a mapped list of the work buffer, calling fn(index, op, cursor).
template <class Fn> void WalkMapped(const BYTE* pList, int nCodeLength, BYTE endOp, Fn fn)
{
    if (!pList) return;
    // The limit is counted from the start of the work buffer, not from pList, because a list may
    // begin partway into it.
    const BYTE* pEnd = GetSymbolMapBuffer() + nCodeLength;
    const BYTE* p = pList;
    BYTE op;
    // fn gets the cursor by reference so that the drawing call can move it past the primitive's
    // operands. That is why callers pass a primitive they leave out to the drawing call with its
    // skip flag instead of returning early.
    for (int i = 0; NextSymbolPrimitive(p, pEnd, endOp, op); ++i)
        fn(i, op, p);
}

bool HasPrimitives(const CFigureSymbol* pSym)
{
    return pSym && (pSym->HasFill() || pSym->HasOutline());
}

// Whether the symbol gives the figure anything to draw: primitives, or text
// boxes kept in its code (the fixed label symbol has one box and no list,
// and its labels still show their text and their rectangle's fill).
bool HasBody(const CFigureSymbol* pSym)
{
    return HasPrimitives(pSym) || (pSym && pSym->GetTextBoxCount() > 0);
}

// The pen style of outline primitive i: none for an invisible border on
// the hot-zone outline, 13 for the lines of kinds 138 to 143.
int PrimitiveStyle(const CFigureSymbol* pSym, int i, BYTE op, int s, bool bInvisible)
{
    // This test comes first, so an invisible hot-zone outline stays hidden whatever its kind.
    // Later primitives of the same symbol keep the ordinary style.
    if (i == 0 && bInvisible && pSym->IsOutlineHotZone(0)) return kPenStyleNull;
    if (op == SOP_LINE && pSym->m_nShapeKind >= 138 && pSym->m_nShapeKind <= 143) return 13;
    return s;
}

// The icon's place and record: nothing when no icon is set, its size is
// not positive or the corner holds an emblem.
bool PrepareIcon(const CFigDrawParams& p, const CRect& rc, CFigDrawParams& icon, RECT& out)
{
    const CFigureSymbol* pIcon = p.m_pIconSymbol;
    if (!pIcon || !p.m_pIconSize || p.m_pIconSize[0] <= 0 || p.m_pIconSize[1] <= 0) return false;
    // The icon starts as a copy of the figure's record, so it takes over the mode, border, quality
    // and clip.
    icon = p;
    icon.m_pSymbol = pIcon;
    // Clearing the icon in the copy ends the recursion: the body drawn for the icon has no icon of
    // its own.
    icon.m_pIconSymbol = nullptr;
    // A display scale of 50 keeps the size: 32 stays 32, while a scale of 25 gives 32 * 25 / 50 =
    // 16. Multiplying before dividing avoids losing the fraction early.
    SIZE size = {p.m_pIconSize[0] * pIcon->m_nDisplayScale / 50,
                 p.m_pIconSize[1] * pIcon->m_nDisplayScale / 50};
    // The doubling is left out when a minimum size is given.
    if (p.m_pSymbol && p.m_pSymbol->HasBracketName() && p.m_nIconMinSize == 0)
        size.cx *= 2, size.cy *= 2;
    // A figure without a symbol lets the icon's own symbol work out the corner.
    const CFigureSymbol* pSym = p.m_pSymbol ? p.m_pSymbol : pIcon;
    if (!pSym->GetCornerIconRect(rc, size, p.m_nFigMargin, out, p.m_nIconMinMargin,
                                 p.m_nIconMinSize))
        return false;
    // Shrinking to the icon's proportions can move the right and bottom edges, so the result is
    // shifted back until it touches the same corner again.
    const int right = out.right, bottom = out.bottom;
    ShrinkRectToAspect(out, pIcon->m_nWidth, pIcon->m_nHeight);
    OffsetRect(&out, right - out.right, bottom - out.bottom);
    // A silhouette with a flat fill takes the border colour; other fill types stay as they are.
    if (pIcon->m_bSilhouette && icon.m_fill.m_nFillType == FILL_FLAT)
        icon.m_fill.m_crFillColorSolid = p.m_crBorder;
    return true;
}

// The text step of both drawings, on a DC.
void DrawTexts(CDC* pDC, const CRect& rcWork, const RECT& rcGiven, const CFigDrawParams& p,
               bool bGdip)
{
    // Fill-only and outline-only drawing show no text.
    if (p.m_nMode != FIGDRAW_INVERT && p.m_nMode != FIGDRAW_ALL &&
        p.m_nMode != FIGDRAW_OUTLINE_TEXT)
        return;
    if (!p.m_pText || !*p.m_pText || !p.m_pLogFont || p.m_pLogFont->lfHeight == 0 || !p.m_pSymbol)
        return;
    // The clip region, the stock objects and whatever the text drawing selects are undone together
    // by the RestoreDC at the end. All early returns stand before this save.
    const int nSaved = pDC->SaveDC();
    // Outside the view and samples texts are not cut at the clip rectangle
    // (through GDI+ the graphics object's clip stays in force).
    if (!p.m_bScreenKind && !bGdip) pDC->SelectClipRgn(nullptr);
    // With neither pen nor brush the rectangle paints nothing, but the metafile gets a record that
    // spans the figure.
    if (p.m_nTarget == DRAWTARGET_METAFILE)
    {
        pDC->SelectStockObject(NULL_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rcWork);
    }
    const CString text(p.m_pText);
    const CString inits(p.m_pTextInits ? p.m_pTextInits : "");
    // Wrapping with clipping is off on the screen, and off for a metafile when the setting asks
    // for whole lines; other targets have it on.
    const BOOL bWrapClip = !p.m_bScreenKind &&
                           !(p.m_nTarget == DRAWTARGET_METAFILE && ZarnSettings().ExportWholeLines);
    // The limit of 32 matches the bits of m_nHideText: shifting a 32-bit value by 32 or more is
    // undefined.
    for (int i = 0; i < p.m_pSymbol->GetTextBoxCount() && i < 32; ++i)
    {
        if (p.m_nHideText & (1u << i)) continue;
        RECT box;
        // The boxes are worked out from the given rectangle, not from the one enlarged by
        // WorkRect; DrawTextBoxFrames does the same, so frames and texts agree.
        if (!p.m_pSymbol->GetTextBoxRect(i, rcGiven, box, p.m_bOversizeTextRect)) continue;
        CString section;
        // Box i takes section i whether or not earlier boxes were drawn, so a hidden box or an
        // empty section does not shift the texts after it.
        GetNthField(text, kSectSep, i, section);
        if (section.IsEmpty()) continue;
        // The format is built anew for each box, so settings from one section's initial format
        // cannot carry over into the next.
        CTextFormat fmt;
        fmt.m_lf = *p.m_pLogFont;
        fmt.m_lf.lfEscapement = p.m_nTextRotate;
        fmt.m_crColor = p.m_crText;
        fmt.m_wAlign = (WORD)(p.m_nTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
        if (!inits.IsEmpty())
        {
            CString init;
            GetNthField(inits, kSectSep, i, init);
            // The section's own format is applied last and can therefore override the defaults set
            // above.
            if (!init.IsEmpty()) fmt.InitFromText(init);
        }
        ZFntRenderText(p.m_crText, nullptr, &fmt, pDC, section, p.m_nTextRotate, box, bWrapClip,
                       p.m_bScreenKind, FALSE, p.m_pWindowExt, p.m_pViewportExt, p.m_pLineSpacing);
    }
    pDC->RestoreDC(nSaved);
}

// The picture step of both drawings: brackets in the outline modes, else
// the picture.
void DrawPictureStep(Gdiplus::Graphics* pGraphics, CDC* pDC, const CRect& rc,
                     const CFigDrawParams& p, bool bSmall)
{
    const bool outlineMode = p.m_nMode == FIGDRAW_OUTLINE || p.m_nMode == FIGDRAW_OUTLINE_TEXT;
    // Brackets are drawn when the picture is missing, in any mode, and in the outline modes when
    // the figure is not small. A small figure with a picture draws nothing in those modes and
    // leaves at the next test.
    if ((outlineMode && !bSmall) || !p.m_hPicture)
    {
        if (pGraphics)
        {
            Gdiplus::Pen pen(ToColor(p.m_crBorder), 1.0f);
            DrawCornerBracketsGdip(pGraphics, &pen, rc, 5);
        }
        else
        {
            // A GDI pen of width 0 is one pixel wide under any mapping.
            CPen pen(PS_SOLID, 0, p.m_crBorder);
            const HGDIOBJ hOld = pDC->SelectObject(pen.GetSafeHandle());
            DrawCornerBrackets(pDC, rc, 5);
            pDC->SelectObject(hOld);
        }
        return;
    }
    if (outlineMode) return;
    if (p.m_nMode == FIGDRAW_INVERT)
    {
        if (pGraphics)
            DrawCornerBracketsXorGdip(pGraphics, rc, 5);
        else
        {
            // R2_NOT inverts the pixels under the pen, so drawing the same brackets again removes
            // them.
            const int oldRop = pDC->SetROP2(R2_NOT);
            DrawCornerBrackets(pDC, rc, 5);
            pDC->SetROP2(oldRop);
        }
        return;
    }
    // Metafiles get the picture without its transparent colour.
    const BOOL bTransp = p.m_bTranspPictures && p.m_nTarget != DRAWTARGET_METAFILE;
    // A figure without fill passes kNoFillColor as the background, because its stored solid colour
    // is not in use.
    const COLORREF crBack =
        p.m_fill.m_nFillType == FILL_TRANSPARENT ? kNoFillColor : p.m_fill.m_crFillColorSolid;
    if (pGraphics)
        DrawGraphicGdip(pGraphics, p.m_nPictureType, p.m_hPicture, rc, bTransp, p.m_crTransp,
                        crBack, p.m_nQuality);
    else
        DrawGraphic(pDC, p.m_nPictureType, p.m_hPicture, rc, bTransp, p.m_crTransp, crBack,
                    p.m_nQuality);
}
// Dotted frames of the text boxes: black for the active box (or every box
// when none is), light grey for the others.
void DrawTextBoxFrames(Gdiplus::Graphics* pGraphics, CDC* pDC, const RECT& rcGiven,
                       const CFigDrawParams& p)
{
    if (!p.m_bShowTextBoxes || !p.m_pSymbol) return;
    for (int i = 0; i < p.m_pSymbol->GetTextBoxCount(); ++i)
    {
        RECT box;
        // A box without a rectangle is skipped but keeps its number, so the comparison with the
        // active box still fits.
        if (!p.m_pSymbol->GetTextBoxRect(i, rcGiven, box, p.m_bOversizeTextRect)) continue;
        const int nKind = p.m_nActiveTextBox == -1 || p.m_nActiveTextBox == i ? 1 : 0;
        if (pGraphics)
            DrawDottedRectGdip(pGraphics, box, nKind);
        else
            DrawDottedRect(pDC, box, nKind);
    }
}
} // namespace

// --- GDI ---

void DrawFigureBody(Gdiplus::Graphics* pGraphics, CDC* pDC, const RECT& rcGiven,
                    const CFigDrawParams* pParams)
{
    // Paints from back to front: fill, outline, emblem, icon, texts and last the box frames. The
    // DC is required even with a graphics object, which here only takes over the primitives and
    // styled outlines, while emblem, texts, pictures and frames go to the DC.
    if (!pDC || !pParams) return;
    const CFigDrawParams& p = *pParams;
    Gdiplus::SmoothingMode oldSmoothing = Gdiplus::SmoothingModeDefault;
    if (pGraphics)
    {
        oldSmoothing = pGraphics->GetSmoothingMode();
        pGraphics->SetSmoothingMode((p.m_nQuality & DRAWQ_ANTIALIAS)
                                        ? Gdiplus::SmoothingModeAntiAlias
                                        : Gdiplus::SmoothingModeHighSpeed);
    }
    const CFigureSymbol* pSym = p.m_pSymbol;
    // Pixel alignment works by remapping the DC, which has no effect on a graphics object, so it
    // is used for pure GDI drawing only.
    const bool bAlign = p.m_bAlignPixels && pSym &&
                        CFigureSymbol::IsExactGeometryKind(pSym->m_nShapeKind) && !pGraphics;
    const CRect rc = WorkRect(rcGiven);
    // Puts the smoothing mode back on the early exit as well as at the end.
    auto restore = [&]
    {
        if (pGraphics) pGraphics->SetSmoothingMode(oldSmoothing);
    };
    // Past this test a figure without a picture type is sure to have a symbol, since HasBody is
    // false for null. The code below uses pSym without checking it again.
    if ((p.m_pClip && !Overlaps(*p.m_pClip, rc)) || (!p.m_nPictureType && !HasBody(pSym)) ||
        rc.Width() <= 0 || rc.Height() <= 0)
        return restore();
    // Both sides must be under their limits; a long thin figure does not count as small.
    const bool bSmall = rc.Width() < p.m_nSmallWidth && rc.Height() < p.m_nSmallHeight;
    const HGDIOBJ hOldPen = pDC->GetCurrentObject(OBJ_PEN);
    const HGDIOBJ hOldBrush = pDC->GetCurrentObject(OBJ_BRUSH);

    if (p.m_nPictureType == 0)
    {
        // Inverting ignores the figure's pen style and uses style 0.
        const int s = p.m_nMode == FIGDRAW_INVERT ? 0 : p.m_nPenStyle;
        // Invisible means style 0 together with the reserved border colour; with another style
        // that colour is drawn like any other.
        const bool bInvisible =
            s == 0 && p.m_crBorder == kInvisibleBorderColor && p.m_nMode != FIGDRAW_INVERT;
        const bool bFilled = p.m_fill.m_nFillType != FILL_TRANSPARENT;
        const int nCodeLen = pSym->GetCodeLength();
        const int nKind = pSym->m_nShapeKind;

        // One primitive that both fills and outlines the figure, drawn once.
        bool bSkipFirst = false;
        // All these conditions must hold for the combined drawing. A styled, invisible or
        // zero-width border, a forced outline or a graphics object leaves the work to the separate
        // fill and outline steps.
        if (p.m_nMode == FIGDRAW_ALL && !pGraphics && bFilled && !bInvisible &&
            p.m_nBorderWidth > 0 && !p.m_bForceOutline && s == 0 && pSym->FillMatchesOutline())
        {
            CRect r = InsetForPen(rc, p.m_nBorderWidth);
            int w = p.m_nBorderWidth;
            if (bAlign) AlignToPixels(pDC, r, w, nKind);
            // Declared after the alignment, which converts with the old mapping, and before the
            // drawing, which uses the converted pixels.
            CDeviceUnits units(pDC, bAlign);
            // The Fill list's primitive is drawn: it has the outline's
            // geometry and, where the outline is an open Polyline, the
            // closed Polygon that GDI fills.
            BYTE* pFill = nullptr;
            pSym->MapToRect(r, &pFill, nullptr, nullptr, nullptr);
            CBrush brush(p.m_fill.m_crFillColorSolid);
            CPen pen(PS_SOLID, w, p.m_crBorder);
            pDC->SelectObject(&brush);
            pDC->SelectObject(&pen);
            // Winding mode also fills the inner parts of an outline that crosses itself, which the
            // alternate mode would leave open.
            const int oldFill = pDC->SetPolyFillMode(WINDING);
            // Only the first primitive is drawn here. The rest are walked with the skip flag and
            // drawn by the steps below.
            bool bDone = false;
            WalkMapped(pFill, nCodeLen, SOP_ENDFILL,
                       [&](int, BYTE op, const BYTE*& q)
                       {
                           DrawSymbolPrimitive(op, q, pDC, 0, p.m_crBorder, w, bDone);
                           bDone = true;
                       });
            pDC->SetPolyFillMode(oldFill);
            // The old objects must be selected again before the block ends: the brush and pen are
            // destroyed before units restores the DC, and GDI does not delete an object that is
            // still selected.
            pDC->SelectObject(hOldPen);
            pDC->SelectObject(hOldBrush);
            // The fill and outline steps now pass over their primitive 0, which would otherwise
            // paint over the combined drawing, and draw only the others.
            bSkipFirst = true;
        }

        if ((p.m_nMode == FIGDRAW_FILL || p.m_nMode == FIGDRAW_ALL) && bFilled)
        {
            // The fill uses the whole rectangle, not the inset one, so it reaches under the border
            // drawn later. The width is only there because AlignToPixels asks for one.
            CRect r = rc;
            int w = 1;
            if (bAlign) AlignToPixels(pDC, r, w, nKind);
            CDeviceUnits units(pDC, bAlign);
            BYTE* pFill = nullptr;
            pSym->MapToRect(r, &pFill, nullptr, nullptr, nullptr);
            // Gradients are not painted through GDI: their flat colour is.
            CBrush brush(p.m_fill.m_crFillColorSolid);
            pDC->SelectObject(&brush);
            // Without a pen the fill adds no edge of its own.
            pDC->SelectStockObject(NULL_PEN);
            std::unique_ptr<Gdiplus::Brush> gdipBrush;
            // The brush stays null without a graphics object, and the walk below then fills with
            // the flat colour through the DC.
            if (pGraphics) gdipBrush.reset(p.m_fill.CreateBrush(r));
            WalkMapped(pFill, nCodeLen, SOP_ENDFILL,
                       [&](int i, BYTE op, const BYTE*& q)
                       {
                           const BOOL bSkip = bSkipFirst && i == 0;
                           if (gdipBrush)
                               FillSymbolPrimitivePlus(op, q, pGraphics, gdipBrush.get(), bSkip);
                           else
                               DrawSymbolPrimitive(op, q, pDC, 0, 0, 1, bSkip);
                       });
            // A symbol with neither list (the fixed label symbol) fills the
            // rectangle itself, without an outline.
            if (!HasPrimitives(pSym)) pDC->FillRect(&r, &brush);
            pDC->SelectObject(hOldPen);
            pDC->SelectObject(hOldBrush);
        }

        // A forced outline is drawn even in fill mode and for a symbol without primitives;
        // otherwise the step needs another mode and something to outline.
        if (p.m_bForceOutline || (p.m_nMode != FIGDRAW_FILL && HasPrimitives(pSym)))
        {
            int w = p.m_nBorderWidth;
            CRect r = InsetForPen(rc, w);
            if (bAlign) AlignToPixels(pDC, r, w, nKind);
            {
                CDeviceUnits units(pDC, bAlign);
                BYTE* pOutline = nullptr;
                BYTE* pMini = nullptr;
                int nDivisor = 5;
                // A small figure uses the simplified outline if its symbol has one. It is mapped
                // without the angle, and the divisor for brackets changes from 5 to 3.
                const bool bMini = bSmall && pSym->HasMiniOutline();
                if (bMini)
                {
                    pSym->MapToRect(r, nullptr, nullptr, &pMini, nullptr);
                    pOutline = pMini;
                    nDivisor = 3;
                }
                else
                    pSym->MapToRect(r, nullptr, &pOutline, nullptr, nullptr, FALSE, p.m_dAngle);
                CPen pen;
                if (w >= 1)
                    pen.CreatePen(PS_SOLID, w, p.m_crBorder);
                else
                    pen.CreatePen(PS_NULL, 0, RGB(0, 0, 0));
                pDC->SelectObject(&pen);
                // The fill is already done, so closed primitives must draw their edge alone.
                pDC->SelectStockObject(HOLLOW_BRUSH);
                // Both cases yield the mode to go back to, so the SetROP2 after the drawing can be
                // unconditional.
                const int oldRop =
                    p.m_nMode == FIGDRAW_INVERT ? pDC->SetROP2(R2_NOT) : pDC->GetROP2();
                // A forced outline must show something, so a symbol without an outline list gets
                // corner brackets.
                if (!pOutline && p.m_bForceOutline)
                    DrawCornerBrackets(pDC, r, nDivisor);
                else if (s == 0 || pSym->IsOutlineLinesOnly() || p.m_nOutlineCount < 4 ||
                         !p.m_pOutline)
                {
                    // The primitives are drawn one by one for style 0, for outlines made of lines
                    // only and when no point list of at least four points is given. Otherwise the
                    // styled line follows that point list as a whole.
                    Gdiplus::Pen gpen(ToColor(p.m_crBorder), (Gdiplus::REAL)std::max(w, 1));
                    WalkMapped(pOutline, nCodeLen, SOP_ENDOUTLINE,
                               [&](int i, BYTE op, const BYTE*& q)
                               {
                                   const int st = PrimitiveStyle(pSym, i, op, s, bInvisible);
                                   const BOOL bSkip = bSkipFirst && i == 0;
                                   if (pGraphics)
                                       DrawSymbolPrimitivePlus(op, q, pGraphics, &gpen, st,
                                                               p.m_crBorder, w, bSkip);
                                   else
                                       DrawSymbolPrimitive(op, q, pDC, st, p.m_crBorder, w, bSkip);
                               });
                }
                else
                    DrawStyledPolyline(pGraphics, pDC, p.m_pOutline, p.m_nOutlineCount, s,
                                       p.m_crBorder, w);
                pDC->SetROP2(oldRop);
                pDC->SelectObject(hOldPen);
                pDC->SelectObject(hOldBrush);
            }
            // Emblem and icon with the border pen and the hollow brush.
            CPen pen;
            // The block above has ended, so the DC is back in its own mapping. The pen therefore
            // takes the given width and not w, which AlignToPixels may have turned into pixels.
            if (w >= 1)
                pen.CreatePen(PS_SOLID, p.m_nBorderWidth, p.m_crBorder);
            else
                pen.CreatePen(PS_NULL, 0, RGB(0, 0, 0));
            pDC->SelectObject(&pen);
            pDC->SelectStockObject(HOLLOW_BRUSH);
            DrawShapeEmblem(nullptr, nullptr, pDC, rc, pSym, p.m_nIconMinMargin, p.m_nIconMinSize);
            pDC->SelectObject(hOldPen);
            pDC->SelectObject(hOldBrush);
            CFigDrawParams icon;
            RECT rcIcon;
            // Calls this function again for the icon's rectangle. It goes one level deep, since
            // PrepareIcon has removed the icon from the copied record.
            if (PrepareIcon(p, rc, icon, rcIcon)) DrawFigureBody(pGraphics, pDC, rcIcon, &icon);
        }
        DrawTexts(pDC, rc, rcGiven, p, false);
    }
    else
        DrawPictureStep(nullptr, pDC, rc, p, bSmall);
    DrawTextBoxFrames(nullptr, pDC, rcGiven, p);

    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldBrush);
    restore();
}

// --- GDI+ ---

void RenderFigureGdip(Gdiplus::Graphics* pGraphics, const RECT& rcGiven,
                      const CFigDrawParams* pParams)
{
    // Follows the same steps as DrawFigureBody but wholly on the graphics object, without the
    // combined first primitive and the pixel alignment. Conditions that both share, such as when
    // an outline is forced or a figure is small, have to be changed in both.
    if (!pGraphics || !pParams) return;
    const CFigDrawParams& p = *pParams;
    const Gdiplus::SmoothingMode oldSmoothing = pGraphics->GetSmoothingMode();
    pGraphics->SetSmoothingMode((p.m_nQuality & DRAWQ_ANTIALIAS) ? Gdiplus::SmoothingModeAntiAlias
                                                                 : Gdiplus::SmoothingModeHighSpeed);
    const CFigureSymbol* pSym = p.m_pSymbol;
    const CRect rc = WorkRect(rcGiven);
    // As in the GDI drawing, this also makes sure that pSym is set when there is no picture type.
    if ((p.m_pClip && !Overlaps(*p.m_pClip, rc)) || (!p.m_nPictureType && !HasBody(pSym)) ||
        rc.Width() <= 0 || rc.Height() <= 0)
    {
        pGraphics->SetSmoothingMode(oldSmoothing);
        return;
    }
    const bool bSmall = rc.Width() < p.m_nSmallWidth && rc.Height() < p.m_nSmallHeight;

    if (p.m_nPictureType == 0)
    {
        const int s = p.m_nMode == FIGDRAW_INVERT ? 0 : p.m_nPenStyle;
        const bool bInvisible =
            s == 0 && p.m_crBorder == kInvisibleBorderColor && p.m_nMode != FIGDRAW_INVERT;
        const int nCodeLen = pSym->GetCodeLength();

        if ((p.m_nMode == FIGDRAW_FILL || p.m_nMode == FIGDRAW_ALL) &&
            p.m_fill.m_nFillType != FILL_TRANSPARENT)
        {
            BYTE* pFill = nullptr;
            pSym->MapToRect(rc, &pFill, nullptr, nullptr, nullptr);
            // The brush is made for the whole working rectangle, so a gradient runs across the
            // figure and does not start again at each primitive.
            std::unique_ptr<Gdiplus::Brush> brush(p.m_fill.CreateBrush(rc));
            if (brush)
                WalkMapped(
                    pFill, nCodeLen, SOP_ENDFILL,
                    [&](int, BYTE op, const BYTE*& q)
                    { FillSymbolPrimitivePlus(op, q, pGraphics, brush.get(), FALSE, p.m_pBand); });
            // A symbol without primitives is filled with the flat colour, even when its fill type
            // is a gradient.
            if (!HasPrimitives(pSym))
            {
                Gdiplus::SolidBrush solid(Gdiplus::Color(GetRValue(p.m_fill.m_crFillColorSolid),
                                                         GetGValue(p.m_fill.m_crFillColorSolid),
                                                         GetBValue(p.m_fill.m_crFillColorSolid)));
                pGraphics->FillRectangle(&solid, rc.left, rc.top, rc.Width(), rc.Height());
            }
        }

        if (p.m_bForceOutline || (p.m_nMode != FIGDRAW_FILL && HasPrimitives(pSym)))
        {
            const int w = p.m_nBorderWidth;
            const CRect r = InsetForPen(rc, w);
            BYTE* pOutline = nullptr;
            int nDivisor = 5;
            if (bSmall && pSym->HasMiniOutline())
            {
                // The simplified outline goes into the same pointer as the full one, so the walk
                // below serves both.
                pSym->MapToRect(r, nullptr, nullptr, &pOutline, nullptr);
                nDivisor = 3;
            }
            else
                pSym->MapToRect(r, nullptr, &pOutline, nullptr, nullptr, FALSE, p.m_dAngle);
            // Without a border width the pen is fully transparent, because GDI+ would still draw a
            // visible line of width 1. Forced brackets then leave no trace, while outline and
            // emblem are skipped by their own tests.
            Gdiplus::Pen pen(ToColor(p.m_crBorder, w >= 1 ? 255 : 0),
                             (Gdiplus::REAL)std::max(w, 1));
            if (!pOutline && p.m_bForceOutline)
            {
                // GDI+ has no raster operations, so the inverted brackets are drawn through a DC
                // of the graphics object.
                if (p.m_nMode == FIGDRAW_INVERT)
                    DrawCornerBracketsXorGdip(pGraphics, r, nDivisor);
                else
                    DrawCornerBracketsGdip(pGraphics, &pen, r, nDivisor);
            }
            else if (s == 0 || pSym->IsOutlineLinesOnly() || p.m_nOutlineCount < 4 || !p.m_pOutline)
            {
                if (w >= 1)
                    WalkMapped(pOutline, nCodeLen, SOP_ENDOUTLINE,
                               [&](int i, BYTE op, const BYTE*& q)
                               {
                                   const int st = PrimitiveStyle(pSym, i, op, s, bInvisible);
                                   DrawSymbolPrimitivePlus(op, q, pGraphics, &pen, st, p.m_crBorder,
                                                           w, FALSE, p.m_pBand);
                               });
            }
            else if (w >= 1)
                DrawConnectorLineGdip(pGraphics, p.m_pOutline, p.m_nOutlineCount, s, p.m_crBorder,
                                      w);
            if (w >= 1)
                DrawShapeEmblemGdip(pGraphics, &pen, rc, pSym, p.m_nIconMinMargin,
                                    p.m_nIconMinSize);
            CFigDrawParams icon;
            RECT rcIcon;
            if (PrepareIcon(p, rc, icon, rcIcon)) RenderFigureGdip(pGraphics, rcIcon, &icon);
        }
        // The text is tested first because fetching a DC from a graphics object is costly and
        // blocks it meanwhile.
        if (p.m_pText && *p.m_pText)
        {
            // The graphics object cannot be used while its DC is out. The inner block gives the DC
            // back before the box frames are drawn.
            CGraphicsDC dc(pGraphics);
            if (dc.Get()) DrawTexts(dc.Get(), rc, rcGiven, p, true);
        }
    }
    else
        DrawPictureStep(pGraphics, nullptr, rc, p, bSmall);
    DrawTextBoxFrames(pGraphics, nullptr, rcGiven, p);

    pGraphics->SetSmoothingMode(oldSmoothing);
}

// --- Helpers ---

void DrawCornerBracketsGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            int nDivisor)
{
    if (!pGraphics || !pPen || nDivisor <= 0) return;
    POINT strokes[4][3];
    // Each of the four strokes has three points, the middle one being the corner, and is drawn as
    // one joined line.
    GetCornerBracketPoints(rc, nDivisor, strokes);
    for (auto& s : strokes)
    {
        const Gdiplus::Point pts[3] = {
            {(INT)s[0].x, (INT)s[0].y}, {(INT)s[1].x, (INT)s[1].y}, {(INT)s[2].x, (INT)s[2].y}};
        pGraphics->DrawLines(pPen, pts, 3);
    }
}

// Inverts the pixels along the brackets, so the pen's colour does not matter and a second call
// with the same rectangle removes them. The pen of width 0 stays one pixel wide under any mapping.
void DrawCornerBracketsXorGdip(Gdiplus::Graphics* pGraphics, const RECT& rc, int nDivisor)
{
    CGraphicsDC dc(pGraphics);
    CDC* pDC = dc.Get();
    if (!pDC) return;
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    const HGDIOBJ hOld = pDC->SelectObject(pen.GetSafeHandle());
    const int oldRop = pDC->SetROP2(R2_NOT);
    // SetROP2 returns 0 when it fails; the brackets are then left out, as they would come out in
    // plain black.
    if (oldRop) DrawCornerBrackets(pDC, rc, nDivisor);
    pDC->SetROP2(oldRop);
    pDC->SelectObject(hOld);
}

void DrawDottedRectGdip(Gdiplus::Graphics* pGraphics, const RECT& rc, int nKind)
{
    CGraphicsDC dc(pGraphics);
    if (dc.Get()) DrawDottedRect(dc.Get(), rc, nKind);
}

// Borrows the graphics object's DC for as long as this object lives and carries the transform over
// as a GDI mapping. When no DC can be had the constructor stops early, which is why users test
// Get() before drawing.
CGraphicsDC::CGraphicsDC(Gdiplus::Graphics* pGraphics) : m_pGraphics(pGraphics)
{
    if (!m_pGraphics) return;
    m_hDC = m_pGraphics->GetHDC();
    if (!m_hDC) return;
    m_pDC = CDC::FromHandle(m_hDC);
    // Saved before the mapping is changed, so that the destructor can give the DC back as it came.
    m_nSaved = m_pDC->SaveDC();
    Gdiplus::Matrix m;
    m_pGraphics->GetTransform(&m);
    const double* e = m.Elements();
    // The transform is applied only to a DC still in its default mapping; on top of an existing
    // mapping it would add to coordinates already converted.
    const bool bIdentityDC = m_pDC->GetMapMode() == MM_TEXT &&
                             m_pDC->GetWindowOrg() == CPoint(0, 0) &&
                             m_pDC->GetViewportOrg() == CPoint(0, 0);
    // Only scale and offset carry over; a turned transform stays with GDI+.
    if (bIdentityDC && !m.IsIdentity() && e[1] == 0 && e[2] == 0 && e[0] != 0 && e[3] != 0)
    {
        // GDI extents are whole numbers, so the scale is kept as a ratio to 65536: a scale of 1.5
        // becomes 98304 to 65536. The map mode has to be set first, because extents are ignored in
        // MM_TEXT.
        constexpr int kExt = 1 << 16;
        m_pDC->SetMapMode(MM_ANISOTROPIC);
        m_pDC->SetWindowOrg(0, 0);
        m_pDC->SetWindowExt(kExt, kExt);
        m_pDC->SetViewportExt((int)std::lround(kExt * e[0]), (int)std::lround(kExt * e[3]));
        m_pDC->SetViewportOrg((int)std::lround(e[4]), (int)std::lround(e[5]));
    }
}

CGraphicsDC::~CGraphicsDC()
{
    if (!m_hDC) return;
    // The state is restored while the handle is still valid; after ReleaseHDC it must not be used.
    m_pDC->RestoreDC(m_nSaved);
    m_pGraphics->ReleaseHDC(m_hDC);
}

// Goes the other way from CGraphicsDC: gives the graphics object the DC's mapping, so that the
// same logical coordinates land on the same pixels.
void SetGraphicsToDCMapping(Gdiplus::Graphics* pGraphics, const CDC* pDC)
{
    if (!pGraphics || !pDC) return;
    const CSize win = pDC->GetWindowExt(), vp = pDC->GetViewportExt();
    const CPoint wo = pDC->GetWindowOrg(), vo = pDC->GetViewportOrg();
    // GDI+ puts each new transform in front of the earlier ones, so a point passes the calls from
    // last to first. With window origin 100 and extent 200, viewport origin 10 and extent 400, x =
    // 150 becomes (150 - 100) * 2 + 10 = 110.
    pGraphics->ResetTransform();
    pGraphics->TranslateTransform((Gdiplus::REAL)vo.x, (Gdiplus::REAL)vo.y);
    // A zero window extent would divide by zero, so the scale is then left at 1.
    if (win.cx && win.cy)
        pGraphics->ScaleTransform((Gdiplus::REAL)vp.cx / win.cx, (Gdiplus::REAL)vp.cy / win.cy);
    pGraphics->TranslateTransform((Gdiplus::REAL)-wo.x, (Gdiplus::REAL)-wo.y);
}
