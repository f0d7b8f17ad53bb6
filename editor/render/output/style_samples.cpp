// Figure and label style samples: a style's figure drawn with the ordinary
// figure drawing in a mapping that fits its model size into a rectangle.
#include "editor/render/output/style_samples.h"

#include "editor/geometry/point_array.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/diagram/figure_draw.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Draws small samples of figure and label styles by running the ordinary figure drawing in a
// mapping that fits the model size into the target rectangle. Style-based calls go through
// SampleOfStyle, which turns a style into attributes, a rectangle and CFigSampleArgs, then hands
// them to a callback; label samples build these themselves. Both routes end in DrawFigStyleSample,
// which sets the mapping on the device context, chooses between DrawFigureBody and PaintFigure,
// and restores the context. GDI+ callers arrive there through a CGraphicsDC wrapped round their
// graphics. The preview sits on top: it may render twice, derive an image with alpha and keep it
// in the style's image cache. The outline buffer in SampleOfStyle is shared between calls, so its
// points are good only until the callback returns.
constexpr int kSampleOutlineCapacity = 2048;

// Without a document, figure samples use a plain rectangle whose one text
// box covers the whole box.
const CFigureSymbol& PlainSampleSymbol()
{
    // Built on the first call and kept for the rest of the run, so the reference and pointers to
    // it stay valid after the function returns.
    static const std::unique_ptr<CFigureSymbol> sym = []
    {
        auto s = std::make_unique<CFigureSymbol>();
        CSymbolCodeWriter w(s->GetCodeBuffer(), CFigureSymbol::kCodeSize);
        // Each list's start is the writer's position before its first op, so these reads have to
        // stay in front of the PutRect they mark.
        const int nFill = w.GetUsed();
        w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
        w.PutOp(SOP_ENDFILL);
        const int nOutline = w.GetUsed();
        w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
        w.PutOp(SOP_ENDOUTLINE);
        s->SetLists(nFill, nOutline, -1, -1, 0, w.GetUsed());
        s->AddTextBox(CFloatRect(0, 0, 2048, 2048));
        s->m_strName = "rectangle";
        return s;
    }();
    return *sym;
}

// The model units one device pixel spans in the mapping, at least 1.
int UnitsPerPixel(const CRect& rcModel, const CRect& rcDev)
{
    const int w = std::max(1, (int)rcDev.Width());
    // Adding half the divisor rounds to the nearest unit: 100 model units over 30 pixels give (100
    // + 15) / 30 = 3. A model smaller than its pixels, such as 10 over 100, would give 0 and is
    // raised to 1.
    return std::max(1, (int)((rcModel.Width() + w / 2) / w));
}

// Points in the rectangle's device pixels placed into the model rectangle.
void MapOutline(std::vector<POINT>& pts, const RECT& rcFrom, const CRect& rcTo)
{
    // A rectangle without width or height would make the divisor below zero, so both sides count
    // as at least 1.
    const int fw = std::max(1, (int)(rcFrom.right - rcFrom.left));
    const int fh = std::max(1, (int)(rcFrom.bottom - rcFrom.top));
    for (POINT& p : pts)
    {
        // The axes scale independently: with a source from 10 to 60 and a target from 0 to 200, x
        // = 35 becomes 0 + 25 * 200 / 50 = 100.
        p.x = rcTo.left + MulDiv(p.x - rcFrom.left, rcTo.Width(), fw);
        p.y = rcTo.top + MulDiv(p.y - rcFrom.top, rcTo.Height(), fh);
    }
}
} // namespace

void DrawFigStyleSample(CDC* pDC, const CFigAttribs& attribs, CZarnDoc* pDoc, const RECT& rc,
                        const CFigSampleArgs& args)
{
    const int rw = rc.right - rc.left, rh = rc.bottom - rc.top;
    // Leaves before anything is saved on the context, and guarantees the divisions by rw and rh
    // below a positive divisor.
    if (!pDC || rw <= 0 || rh <= 0) return;
    const int nSaved1 = pDC->SaveDC();
    const int nSaved2 = pDC->SaveDC();

    CFigAttribs at;
    // Work on an own set of attributes: the border width and font height are changed below, and
    // the caller's are const.
    at.Assign(attribs);
    std::vector<POINT> outline;
    if (args.pOutline && args.nOutline > 0)
        outline.assign(args.pOutline, args.pOutline + args.nOutline);

    // The figure's rectangle in model units and the window around it.
    CRect rcFig;
    // One missing dimension is enough to drop both: the model then takes the rectangle's own size
    // converted to units, and the border becomes 1 unit wide.
    if (args.nModelWidth < 1 || args.nModelHeight < 1)
    {
        rcFig.SetRect(0, 0, PixelsToUnits(rw), PixelsToUnits(rh));
        at.m_nBorderWidth = 1;
    }
    else
    {
        int mw = args.nModelWidth, mh = args.nModelHeight;
        if (args.bLimitAspect)
        {
            // Limits the model to 10 to 1 by shortening the long side: 500 by 20 becomes 200 by
            // 20. At most one of the two tests changes anything, since a width cut to 10 times the
            // height cannot leave the height too large.
            if (mw > 10 * mh) mw = 10 * mh;
            if (mh > 10 * mw) mh = 10 * mw;
        }
        rcFig.SetRect(0, 0, mw, mh);
    }
    // The outline is mapped to the figure's rectangle, not to the window, so it has to be done
    // with rcFig; the window below only adds space around it.
    MapOutline(outline, rc, rcFig);
    CRect rcWin = rcFig;
    // The window grows along one axis until it has the rectangle's proportions, with the figure
    // centred. A 400 by 100 figure in 100 by 50 pixels compares 20000 with 10000, so the height
    // becomes 400 * 50 / 100 = 200 and the window runs from -50 to 150. The products are 64-bit
    // because large model sizes could overflow an int.
    if ((int64_t)rcWin.Width() * rh > (int64_t)rcWin.Height() * rw)
    {
        const int h = (int)((int64_t)rcWin.Width() * rh / rw);
        rcWin.top -= (h - rcWin.Height()) / 2;
        rcWin.bottom = rcWin.top + h;
    }
    else
    {
        const int w = (int)((int64_t)rcWin.Height() * rw / rh);
        rcWin.left -= (w - rcWin.Width()) / 2;
        rcWin.right = rcWin.left + w;
    }

    // The document's shadow, only when it shows: a shadow at opacity 0 or
    // of type 0 casts nothing.
    CShadowEffect shadow;
    if (pDoc) pDoc->GetShadowSettings(&shadow);
    bool bShadow = args.bShadow && at.m_bShadow && shadow.IsVisible();
    if (bShadow)
    {
        // The sample uses effect type 1 whatever type the document has set; only the local effect
        // is changed.
        shadow.m_nShadowEffectType = 1;
        // The window must take in the shadow before the mapping, the clip rectangle and the units
        // per pixel are derived from it.
        shadow.InflateBounds(rcWin);
    }

    // The model window onto the rectangle's device pixels.
    CRect rcDev = rc;
    // LPtoDP and IntersectClipRect both read the rectangle in the caller's mapping, so they have
    // to run before the map mode changes. The clip leaves 3 extra units at the right and bottom.
    pDC->LPtoDP(&rcDev);
    pDC->IntersectClipRect(rc.left, rc.top, rc.right + 3, rc.bottom + 3);
    // The map mode comes first because GDI ignores window and viewport extents in fixed modes such
    // as MM_TEXT. Extents are kept at 1 or more, as a zero extent is not accepted.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(rcWin.left, rcWin.top);
    pDC->SetWindowExt(std::max(1, (int)rcWin.Width()), std::max(1, (int)rcWin.Height()));
    pDC->SetViewportOrg(rcDev.left, rcDev.top);
    pDC->SetViewportExt(std::max(1, (int)rcDev.Width()), std::max(1, (int)rcDev.Height()));

    CDrawContext ctx;
    ctx.m_nQuality = 0xFF;
    ctx.m_rcClip = rcWin;
    ctx.m_sizeWindowExt = CSize(rcWin.Width(), rcWin.Height());
    ctx.m_sizeViewportExt = CSize(rcDev.Width(), rcDev.Height());
    ctx.m_nDevWidth = rcDev.Width();
    ctx.m_nDevHeight = rcDev.Height();
    ctx.m_nFilter = DRAWFILTER_ALL;
    ctx.m_nTarget = DRAWTARGET_SAMPLE;

    CFigSymbolsLibrary* pSymbols = pDoc ? pDoc->GetFigSymbols() : nullptr;
    CFigureSymbol* pDocSymbol = pSymbols ? pSymbols->GetSymbol(at.m_nSymbol) : nullptr;
    // The plain rectangle stands in only when there is no document. With a document whose library
    // has no such symbol, the pointer stays null and is passed on as null.
    const CFigureSymbol* pSymbol = pDoc ? pDocSymbol : &PlainSampleSymbol();
    const CFigureSymbol* pIcon = pSymbols ? pSymbols->GetSymbol(at.m_nIcon) : nullptr;
    const int nFigMargin = pDoc ? pDoc->GetFigMarginLeft() : 12;
    static const int kNoIconSize[2] = {16, 16};
    // The fallback holds two ints, so the reader of this pointer may also take the int after
    // m_nIconWidth; keep that in mind before moving the document's member.
    const int* pIconSize = pDoc ? &pDoc->m_nIconWidth : kNoIconSize;

    // The cap keeps the sign, because GDI reads a negative height as character height and a
    // positive one as cell height: -40 with a maximum of 30 becomes -30.
    LONG& lfHeight = at.m_font.m_lf.lfHeight;
    if (args.nMaxFontHeight > 0 && std::abs(lfHeight) > args.nMaxFontHeight)
        lfHeight = lfHeight < 0 ? -args.nMaxFontHeight : args.nMaxFontHeight;

    // Taken from the final window, after any growth for the shadow, so that widths given in nPixel
    // come out about one device pixel wide.
    const int nPixel = UnitsPerPixel(rcWin, rcDev);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetPageUnit(Gdiplus::UnitPixel);
    // Has to follow the window and viewport calls above, since the graphics is matched to the
    // mapping the context has at this point.
    SetGraphicsToDCMapping(&g, pDC);

    if (args.bLabelMode || args.bShowTextBoxes)
    {
        CFigDrawParams p;
        p.m_nQuality = ctx.m_nQuality;
        p.m_pSymbol = pSymbol;
        p.m_pIconSymbol = pIcon;
        p.m_pIconSize = pIconSize;
        p.m_pLogFont = &at.m_font.m_lf;
        p.m_nPenStyle = at.m_nPenStyle;
        p.m_nTextFormat = at.m_wTextFormat;
        p.m_nPictureType = at.m_nPictureType;
        p.m_hPicture = at.m_hPicture;
        p.m_bTranspPictures = pDoc ? pDoc->m_bTranspBMPs : TRUE;
        p.m_crTransp = pDoc ? pDoc->m_crTranspColor : 0xFF00FF;
        // The style's own border width is not used here: the line is one pixel wide, times the
        // symbol's display thickness if that is above 1. With 4 units per pixel and a thickness of
        // 2 it is 8 units.
        int nBorder = nPixel;
        if (pSymbol && pSymbol->m_nDisplayThick > 1) nBorder *= pSymbol->m_nDisplayThick;
        p.m_nBorderWidth = nBorder;
        p.m_crText = at.m_crTextColor;
        p.m_crBorder = 0;
        p.m_nFigMargin = nFigMargin;
        p.m_pClip = &ctx.m_rcClip;
        p.m_bScreenOrSample = TRUE;
        p.m_bScreenKind = TRUE;
        p.m_nTarget = DRAWTARGET_SAMPLE;
        p.m_pWindowExt = &ctx.m_sizeWindowExt;
        p.m_pViewportExt = &ctx.m_sizeViewportExt;
        p.m_pLineSpacing = pDoc ? &pDoc->m_lineSpacing : nullptr;
        p.m_nOutlineCount = (int)outline.size();
        p.m_pOutline = outline.empty() ? nullptr : outline.data();
        if (args.bLabelMode)
        {
            // A font cap or text-only drawing each switch the forced outline off;
            // DrawLabelStyleSample sets both.
            p.m_bForceOutline = args.nMaxFontHeight <= 0 && !args.bTextOnly;
            p.m_nSmallWidth = p.m_nSmallHeight = 9999;
            // Text is passed on only in these two cases, and text-only wins when both flags are
            // set. A label with neither flag gets just its outline.
            if (args.bTextOnly || args.bOutlineOnly)
            {
                p.m_pText = args.pszText;
                p.m_pTextInits = args.pszInits;
                p.m_nMode = args.bTextOnly ? FIGDRAW_ALL : FIGDRAW_OUTLINE_TEXT;
            }
            else
                p.m_nMode = FIGDRAW_OUTLINE;
        }
        else
        {
            p.m_bShowTextBoxes = TRUE;
            p.m_nActiveTextBox = args.nActiveTextBox;
            p.m_nMode = FIGDRAW_OUTLINE;
        }
        DrawFigureBody(&g, pDC, rcFig, &p);
    }
    else
    {
        // A patterned border thinner than a pixel would vanish.
        if (at.m_nPenStyle != 0 && at.m_nBorderWidth < nPixel) at.m_nBorderWidth = nPixel;
        // Null and empty text count alike; PaintFigure is given an empty string instead of a null
        // pointer.
        const bool bNoText = !args.pszText || !*args.pszText;
        CPaintFigureArgs a;
        a.pGraphics = &g;
        a.pDC = pDC;
        a.pCtx = &ctx;
        a.pszText = bNoText ? "" : args.pszText;
        a.pszInits = args.pszInits ? args.pszInits : "";
        a.rc = rcFig;
        a.pAttribs = &at;
        a.pSymbol = pSymbol;
        a.pIconSymbol = pIcon;
        a.nFigMargin = nFigMargin;
        a.pIconSize = pIconSize;
        a.bTranspPictures = pDoc ? pDoc->m_bTranspBMPs : TRUE;
        a.crTransp = pDoc ? pDoc->m_crTranspColor : 0xFF00FF;
        a.nOutline = (int)outline.size();
        a.pOutline = outline.empty() ? nullptr : outline.data();
        a.pLineSpacing = pDoc ? &pDoc->m_lineSpacing : nullptr;
        if (args.bLimitAspect && bNoText)
        {
            // Without text the icon gets a margin of 2 pixels and a minimum size of 5. At 4 units
            // per pixel that is 8 and 20 units; a figure 36 units high keeps 36 - 28 = 8, less
            // than a figure margin of 12, so the icon margin drops to 4.
            a.nIconMinMargin = 2 * nPixel;
            a.nIconMinSize = 5 * nPixel;
            if (rcFig.Height() - a.nIconMinMargin - a.nIconMinSize < nFigMargin)
                a.nIconMinMargin = nPixel;
            // Setting the context this late still works because a.pCtx points to ctx. The
            // document's symbol is tested, so the plain rectangle never gets here.
            if (pDocSymbol && pDocSymbol->GetUmlKind() == 26)
                ctx.m_nSmallWidth = ctx.m_nSmallHeight = 9999;
        }
        // Declared outside the condition because PaintFigure receives its address. The shadow is
        // attached only when the outline has more than 3 points and was copied successfully;
        // otherwise the figure is painted without these two arguments.
        CPointArray shadowOutline;
        if (bShadow && outline.size() > 3 && shadowOutline.Allocate((int)outline.size()) &&
            shadowOutline.SetPoints(outline.data(), (int)outline.size()))
        {
            a.pShadow = &shadow;
            a.pOutlineArray = &shadowOutline;
        }
        PaintFigure(a);
    }
    // Restored in reverse order of saving, which takes back the clip, map mode, window and
    // viewport set above.
    pDC->RestoreDC(nSaved2);
    pDC->RestoreDC(nSaved1);
}

void DrawFigStyleSampleGdip(Gdiplus::Graphics* pGraphics, const CFigAttribs& attribs,
                            CZarnDoc* pDoc, const RECT& rc, const CFigSampleArgs& args)
{
    if (!pGraphics) return;
    CGraphicsDC dc(pGraphics);
    // A null context from the wrapper needs no test here, as DrawFigStyleSample returns on it.
    DrawFigStyleSample(dc.Get(), attribs, pDoc, rc, args);
}

namespace
{
// The style's attributes and outline for a sample in the rectangle.
void SampleOfStyle(
    const CFigStyle& style, CZarnDoc* pDoc, const RECT& rcIn, BOOL bLimitAspect, BOOL bOutlineOnly,
    BOOL bShadow,
    const std::function<void(const CFigAttribs&, const RECT&, const CFigSampleArgs&)>& draw)
{
    CFigAttribs at;
    at.Assign(style.m_attribs);
    CRect rc = rcIn;
    if (const CFigureSymbol* pSym = style.GetSymbolDef(pDoc))
    {
        // A silhouette is shown as a solid shape in its border colour, so an outline-only request
        // is overridden. For a label this also turns the sample into a text-only one below.
        if (pSym->m_bSilhouette)
        {
            bOutlineOnly = FALSE;
            at.m_fill.m_nFillType = FILL_FLAT;
            at.m_fill.m_crFillColorSolid = at.m_crBorderColor;
        }
        if (pSym->m_nDisplayScale != 100 && pSym->m_nDisplayScale > 0)
        {
            // Scales the rectangle about its centre: 0 to 100 at 50 percent becomes 25 to 75. The
            // callback gets this scaled rectangle, not the caller's.
            const double f = pSym->m_nDisplayScale / 100.0;
            const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
            const double hw = rc.Width() * f / 2.0, hh = rc.Height() * f / 2.0;
            rc.SetRect((int)std::lround(cx - hw), (int)std::lround(cy - hh),
                       (int)std::lround(cx + hw), (int)std::lround(cy + hh));
        }
    }
    // One buffer serves all calls, so the callback must not keep the pointer; DrawFigStyleSample
    // copies the points before it uses them.
    static std::vector<POINT> s_outline(kSampleOutlineCapacity);
    int n = 0;
    CRect rcOutline = rc;
    // The outline is made one pixel narrower on the left and right, while DrawFigStyleSample maps
    // it from the full rectangle, so the inset survives in the model.
    rcOutline.DeflateRect(1, 0);
    // On failure the count is reset, whatever the call left in it, and the sample goes on without
    // an outline.
    if (!style.GetHotZoneInRect(n, s_outline.data(), kSampleOutlineCapacity, rcOutline)) n = 0;
    // The arguments hold plain pointers into this string and into the style, so both have to
    // outlive the call to draw.
    CString text;
    if (style.m_bDisplayText) text = style.m_strDefaultText;
    CFigSampleArgs args;
    args.pszText = text;
    args.pszInits = style.m_strTextInits;
    args.nModelWidth = style.m_nWidth;
    args.nModelHeight = style.m_nHeight;
    args.bLimitAspect = bLimitAspect;
    args.bLabelMode = style.m_bLabel;
    args.bTextOnly = style.m_bLabel && !bOutlineOnly;
    args.nOutline = n;
    args.pOutline = n > 0 ? s_outline.data() : nullptr;
    args.bOutlineOnly = bOutlineOnly;
    args.bShadow = bShadow;
    draw(at, rc, args);
}
} // namespace

void DrawFigStyleSampleInRect(const CFigStyle& style, CDC* pDC, CZarnDoc* pDoc, const RECT& rc,
                              BOOL bLimitAspect, BOOL bOutlineOnly, BOOL bShadow)
{
    if (!pDC) return;
    // The lambda captures by reference, which holds because SampleOfStyle calls it before
    // returning and does not store it.
    SampleOfStyle(style, pDoc, rc, bLimitAspect, bOutlineOnly, bShadow,
                  [&](const CFigAttribs& at, const RECT& r, const CFigSampleArgs& a)
                  { DrawFigStyleSample(pDC, at, pDoc, r, a); });
}

void DrawFigStyleSampleInRectGdip(const CFigStyle& style, Gdiplus::Graphics* pGraphics,
                                  CZarnDoc* pDoc, const RECT& rc, BOOL bLimitAspect,
                                  BOOL bOutlineOnly, BOOL bShadow)
{
    if (!pGraphics) return;
    SampleOfStyle(style, pDoc, rc, bLimitAspect, bOutlineOnly, bShadow,
                  [&](const CFigAttribs& at, const RECT& r, const CFigSampleArgs& a)
                  { DrawFigStyleSampleGdip(pGraphics, at, pDoc, r, a); });
}

void DrawFigStyleIcon(CDC* pDC, int nStyle, CZarnDoc* pDoc, const RECT& rc, BOOL bLimitAspect,
                      BOOL bOutlineOnly, BOOL bShadow)
{
    CFigStylesLibrary* pStyles = pDoc ? pDoc->GetFigStyles() : nullptr;
    const CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(nStyle) : nullptr;
    // Without a document, a style table or a style at this index nothing is drawn.
    if (pStyle)
        DrawFigStyleSampleInRect(*pStyle, pDC, pDoc, rc, bLimitAspect, bOutlineOnly, bShadow);
}

void DrawLabelStyleSample(CDC* pDC, const RECT& rcIn, int nStyle, CZarnDoc* pDoc, BOOL bInColor)
{
    CFigStylesLibrary* pStyles = pDoc ? pDoc->GetFigStyles() : nullptr;
    const CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(nStyle) : nullptr;
    if (!pDC || !pStyle) return;
    CRect rc = rcIn;
    rc.left += 4;
    rc.right -= 4;
    rc.bottom += 1;
    const CString text =
        pStyle->m_strDefaultText.IsEmpty() ? pStyle->m_strName : pStyle->m_strDefaultText;
    CSize extent(0, 0);
    // The measured text becomes the model size, so the window is fitted around the text and not
    // around the style's figure size. An extent below 1 falls back to the rectangle's size in
    // DrawFigStyleSample.
    pStyle->MeasureText(extent, text, 0);
    CFigAttribs at;
    at.Assign(pStyle->m_attribs);
    // Colour 0 is black; only the local attributes change.
    if (!bInColor) at.m_crTextColor = 0;
    CFigSampleArgs args;
    args.pszText = text;
    args.pszInits = pStyle->m_strTextInits;
    args.nMaxFontHeight = kLabelSampleMaxFontHeight;
    args.nModelWidth = extent.cx;
    args.nModelHeight = extent.cy;
    args.bLabelMode = TRUE;
    args.bTextOnly = TRUE;
    DrawFigStyleSample(pDC, at, pDoc, rc, args);
}

namespace
{
// One rendering of the sample into a bitmap over a background colour.
std::unique_ptr<Gdiplus::Bitmap> RenderPreview(CFigStyle& style, CZarnDoc* pDoc, int w, int h,
                                               const Gdiplus::Color& background, BOOL bOutline)
{
    auto bmp = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
    if (bmp->GetLastStatus() != Gdiplus::Ok) return nullptr;
    // The graphics and the context on it end when the function returns, before the caller reads
    // the pixels; the bitmap itself stays at its heap address.
    Gdiplus::Graphics g(bmp.get());
    Gdiplus::SolidBrush brush(background);
    g.FillRectangle(&brush, -1, -1, w + 1, h + 1);
    CGraphicsDC dc(&g);
    if (!dc.Get()) return nullptr;
    // Drawn from the origin, so the picture does not depend on where the preview stands and can be
    // reused at other places.
    DrawFigStyleSampleInRect(style, dc.Get(), pDoc, CRect(0, 0, w, h), TRUE, bOutline, TRUE);
    return bmp;
}

// The image whose pixels over white and over black gave the two renderings.
std::unique_ptr<Gdiplus::Bitmap> AlphaFromTwo(const Gdiplus::Bitmap& onWhite,
                                              const Gdiplus::Bitmap& onBlack, int w, int h)
{
    const std::vector<BYTE> pw = onWhite.GetArgbPixels(), pb = onBlack.GetArgbPixels();
    // Both buffers must hold 4 bytes for each pixel, or the indexing below would run past their
    // ends.
    if ((int)pw.size() < 4 * w * h || pb.size() != pw.size()) return nullptr;
    auto out = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
    if (out->GetLastStatus() != Gdiplus::Ok) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const BYTE* a = &pw[4 * (y * w + x)];
            const BYTE* b = &pb[4 * (y * w + x)];
            // An opaque pixel is the same in both renderings, so diff is 0 and alpha 255; an
            // untouched one differs by 255 and gets alpha 0. Half-covered red is (255, 127, 127)
            // on white and (128, 0, 0) on black: diff is 127, alpha 128.
            const int diff = ((a[0] - b[0]) + (a[1] - b[1]) + (a[2] - b[2])) / 3;
            const int alpha = std::clamp(255 - diff, 0, 255);
            // Over black a channel holds colour times alpha, so dividing by alpha restores it: 128
            // * 255 / 128 = 255. Alpha 0 is caught before the division, and the cap is needed
            // because alpha is an average over three channels.
            auto chan = [&](int i)
            { return (BYTE)(alpha ? std::min(255, b[i] * 255 / alpha) : 0); };
            // The bytes lie in the order blue, green, red, so index 2 is the red that Color takes
            // after alpha.
            out->SetPixel(x, y, Gdiplus::Color((BYTE)alpha, chan(2), chan(1), chan(0)));
        }
    return out;
}
} // namespace

void DrawFigStylePreview(CFigStyle& style, CZarnDoc* pDoc, CDC* pTarget, const RECT& rc,
                         BOOL bCacheAllowed, int nCacheKey)
{
    if (!pDoc || !pTarget) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    const BOOL bOutline = !pDoc->UseFullColorIcons();
    Gdiplus::Graphics g(pTarget->GetSafeHdc());
    g.SetPageUnit(Gdiplus::UnitPixel);
    SetGraphicsToDCMapping(&g, pTarget);
    if (ZarnSettings().DisplayQuality && bCacheAllowed && style.m_attribs.HasPicture())
    {
        Gdiplus::Image* pImage = style.m_imageCache.FindBySize(w, h);
        if (!pImage)
        {
            auto onWhite =
                RenderPreview(style, pDoc, w, h, Gdiplus::Color(255, 255, 255, 255), bOutline);
            auto onBlack = RenderPreview(style, pDoc, w, h, Gdiplus::Color(255, 0, 0, 0), bOutline);
            // If either rendering fails, nothing is drawn; if only the merge fails, pImage stays
            // null and the sample is drawn directly below.
            if (!onWhite || !onBlack) return;
            if (auto merged = AlphaFromTwo(*onWhite, *onBlack, w, h))
                pImage = style.m_imageCache.Add(merged.release(), nCacheKey != 0);
        }
        // The cache was given the merged image through release, so it is not deleted here.
        if (pImage)
        {
            g.DrawImage(pImage, (Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)w,
                        (Gdiplus::REAL)h);
            return;
        }
    }
    DrawFigStyleSampleInRectGdip(style, &g, pDoc, rc, TRUE, bOutline, TRUE);
}
