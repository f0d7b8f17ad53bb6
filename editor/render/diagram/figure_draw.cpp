// One figure of the draw pass, and the selection handles and marks of
// figures, connectors and groups.
#include "editor/render/diagram/figure_draw.h"

#include "editor/geometry/float_geometry.h"
#include "editor/geometry/point_array.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/imaging/image_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace
{
// The outline buffer of the thread's draw passes: the outline of the figure
// being drawn, valid until the thread draws the next figure.
thread_local POINT t_outline[kMaxOutlinePoints];
// The outline of the figure being drawn as a point array for its shadow.
thread_local CPointArray t_shadowOutline;

Gdiplus::Color ToHandleColor(COLORREF cr)
{
    // COLORREF keeps red in its lowest byte while a GDI+ colour is ordered alpha, red, green,
    // blue, so the channels are passed one by one. Alpha 255 makes the handle opaque.
    return Gdiplus::Color(255, GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The text with the section under in-place editing emptied.
CString WithoutSection(const CString& s, int nSection)
{
    CString out = s;
    SetNthField(out, kSectionSep, nSection, "", kMaxFigText);
    if (out.GetLength() > kMaxFigText) out = out.Left(kMaxFigText);
    return out;
}

// Either the user setting or UI mode 7 turns the marks on. A figure still shows none when its
// behaviour flag forbids connecting, when it is a junction or a label, or when its document is
// absent or has connection points disabled.
bool ShowsConPoints(const CFigure& fig, const CDrawContext& ctx)
{
    if (!ctx.IsScreen()) return false;
    IZarnShell* pShell = GetZarnShell();
    const bool bShown = ZarnSettings().ShowConnectionPoints || (pShell && pShell->GetUIMode() == 7);
    CZarnDoc* pDoc = fig.GetDocument();
    return bShown && !fig.TestBehavior(BF1_NO_CONNECT, 0) && !fig.IsJunction() && !fig.IsLabel() &&
           pDoc && pDoc->m_bEnableConPts;
}

// The eight handle points of a rectangle with their handle numbers.
struct HandleAt
{
    int nHandle;
    int x, y;
};
// The numbers run in rows from the top: 1 to 3 above, 4 and 6 at the sides, 7 to 9 below, with no
// 5. Callers pass them to IsHandleEnabled, so number and position must stay paired. The array
// order is also the paint order, which puts the side handles over the corner ones where a small
// rectangle makes them overlap.
void GetEightHandles(const RECT& rc, HandleAt (&out)[8])
{
    const int mx = MidValue(rc.left, rc.right), my = MidValue(rc.top, rc.bottom);
    // The right and bottom sides of a RECT lie just outside it, so the far handles sit one unit
    // inside: for a rectangle from (0, 0) to (100, 50), handle 9 is at (99, 49).
    const int r = rc.right - 1, b = rc.bottom - 1;
    const HandleAt all[8] = {{1, rc.left, rc.top}, {3, r, rc.top}, {7, rc.left, b}, {9, r, b},
                             {4, rc.left, my},     {6, r, my},     {2, mx, rc.top}, {8, mx, b}};
    std::copy(std::begin(all), std::end(all), out);
}

// The size converted to device pixels (its larger side).
int SizeInPixels(CDC* pDC, int nSize)
{
    CSize s(nSize, nSize);
    pDC->LPtoDP(&s);
    // The absolute values cover mappings with a flipped axis, where a converted extent can come
    // out negative.
    return std::max(std::abs(s.cx), std::abs(s.cy));
}

// A diamond of the half-size around a device point with a one-pixel black
// pen and a solid fill, drawn in device units.
void DrawDiamondAt(CDC* pDC, CPoint pt, int nHalf, COLORREF crFill)
{
    // The point is already in device units, so the logical mapping has to be neutralised or it
    // would be applied a second time. The saved state also holds the caller's pen, brush and
    // mapping.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(crFill);
    pDC->SelectObject(&pen);
    pDC->SelectObject(&brush);
    // The fifth point repeats the first. With half-size 3 around (10, 10) the corners are (7, 10),
    // (10, 7), (13, 10) and (10, 13).
    const POINT pts[5] = {{pt.x - nHalf, pt.y},
                          {pt.x, pt.y - nHalf},
                          {pt.x + nHalf, pt.y},
                          {pt.x, pt.y + nHalf},
                          {pt.x - nHalf, pt.y}};
    pDC->Polygon(pts, 5);
    // Restoring here puts the caller's pen and brush back before the local ones are destroyed on
    // return; a GDI object must not be deleted while it is selected.
    pDC->RestoreDC(nSaved);
}

void DrawDiamond(CDC* pDC, int nSize, int x, int y, bool bReshape)
{
    if (!pDC) return;
    // Size and position are both converted with the caller's mapping before DrawDiamondAt switches
    // that mapping off.
    const int nPixels = SizeInPixels(pDC, nSize);
    if (nPixels < 3) return;
    CPoint pt(x, y);
    pDC->LPtoDP(&pt);
    // A reshape handle is one pixel larger in half-size than a connection point: 7 device pixels
    // give 4 against 3, and 6 give 4 against 3 as well.
    const int nHalf = bReshape ? (nPixels + 2) / 2 : nPixels / 2;
    DrawDiamondAt(pDC, pt, nHalf,
                  bReshape ? ZarnSettings().ReshapeHandleColor : ZarnSettings().ConPtColor);
}

// Counts the request; true when it is the one that reaches the member count.
bool GroupHandleRequest(CGroup& group)
{
    // The count lives in the current pass's marks if there are any, otherwise in the group itself.
    // Nothing here resets it, so it has to start the pass at zero. With three members the first
    // two requests return false, the third returns true and a fourth would return false again.
    CDrawPassMarks* pMarks = CDrawPassMarks::Current();
    int& nRequests = pMarks ? pMarks->Counter(&group) : group.m_nDissolve;
    return ++nRequests == group.GetMemberCount();
}
} // namespace

// --- Drawing a figure ---

void DrawFigure(CFigure& fig, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext& ctx,
                int nEditSection)
{
    if ((!pGraphics && !pDC) || IsHiddenFromOutput(fig, ctx)) return;
    CZarnDoc* pDoc = fig.GetDocument();
    // Without a symbol number or a document only the body is skipped; the selection handles and
    // connection points below are still considered.
    if (fig.m_attribs.m_nSymbol >= 0 && pDoc)
    {
        // These are copies, so emptying the edited section leaves the figure's own text alone.
        // Text and inits lose the same section number, which keeps the two strings matched section
        // by section.
        CString text = fig.m_strText, inits = fig.m_strTextInits;
        if (nEditSection >= 0 && fig.HasText())
        {
            text = WithoutSection(text, nEditSection);
            inits = WithoutSection(inits, nEditSection);
        }
        // A figure that is not opaque casts no shadow: it is drawn from a
        // copy of its attributes without one, the figure itself is only read
        // (passes on other threads may draw it at the same time).
        std::unique_ptr<CFigAttribs> pUnshadowed;
        if (fig.m_attribs.m_bShadow && !fig.IsOpaque())
        {
            pUnshadowed = std::make_unique<CFigAttribs>(fig.m_attribs);
            pUnshadowed->m_bShadow = FALSE;
        }
        const CFigAttribs& attribs = pUnshadowed ? *pUnshadowed : fig.m_attribs;
        // The outline is fetched only where it is needed: for a picture with a graphic handle, a
        // pen style other than 0, or a shadow. In other cases, and when the polygon can't be had,
        // the count stays 0, and the count is what tells the callee whether t_outline holds points
        // for this figure.
        int nOutline = 0;
        if ((fig.HasPicture() && fig.GetGraphicHandle()) || attribs.m_nPenStyle != 0 ||
            attribs.m_bShadow)
            if (!fig.GetOutlinePolygon(nOutline, t_outline)) nOutline = 0;
        // Figures turned by a connector: the model keeps no orientation
        // link, so every figure is drawn unturned.
        const double dAngle = 0.0;
        // A local that is handed on by address, so nothing called from here may keep the pointer
        // after the draw.
        CShadowEffect shadow;
        fig.GetShadowEffect(shadow);
        DrawFigure(*pDoc, pGraphics, pDC, &ctx, text, inits, fig.m_rcBounds, attribs,
                   fig.m_nTextRotate, dAngle, &shadow, &fig, nOutline, t_outline);
    }
    // Handles come after the body so that they lie on top of it. When both a graphics object and a
    // DC are given, the graphics object wins, here and for the marks below.
    if (fig.IsSelected() && ctx.IsScreen())
    {
        if (pGraphics)
            DrawSelectionHandlesGdip(fig, pGraphics, ctx.m_nHandleSize);
        else
            DrawSelectionHandles(fig, pDC, ctx.m_nHandleSize);
    }
    if (ShowsConPoints(fig, ctx))
    {
        CPoint pt;
        // The index runs until GetConPtPosAt reports no further point, so no count is needed
        // beforehand.
        for (int i = 0; fig.GetConPtPosAt(i, pt); ++i)
        {
            if (pGraphics)
                DrawConPtDiamondGdip(pGraphics, ctx.m_nHandleSize, pt.x, pt.y);
            else
                DrawConPtDiamond(pDC, ctx.m_nHandleSize, pt.x, pt.y);
        }
    }
}

void DrawFigure(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
                const char* pszText, const char* pszInits, const RECT& rc,
                const CFigAttribs& attribs, int16_t nTextRotate, double dAngle,
                const CShadowEffect* pShadow, CFigure* pFig, int nOutline, const POINT* pOutline)
{
    if ((!pDC && !pGraphics) || !pCtx) return;
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    // A missing symbol table leaves both symbol pointers null, and the figure is still passed on
    // to PaintFigure.
    const CFigureSymbol* pSymbol = pSymbols ? pSymbols->GetSymbol(attribs.m_nSymbol) : nullptr;
    const CFigureSymbol* pIcon = pSymbols ? pSymbols->GetSymbol(attribs.m_nIcon) : nullptr;
    const CPointArray* pOutlineArray = nullptr;
    if (pFig && pFig->GetShadowAttr() && pShadow && pShadow->IsVisible())
    {
        // The array is shared by the thread's figures, so it takes this
        // figure's points on every draw; the flag tells the pass it was made.
        if (!t_shadowOutline.HasBuffer()) t_shadowOutline.Allocate(kMaxOutlinePoints);
        // With three points or fewer, or when the points can't be stored, pOutlineArray stays
        // null, and PaintFigure then leaves the shadow out while still painting the body.
        if (nOutline > 3 && t_shadowOutline.SetPoints(pOutline, nOutline))
        {
            pFig->SetShadowOutlineMade(TRUE);
            pOutlineArray = &t_shadowOutline;
        }
    }
    // The record only borrows: text, attributes, outline and the addresses of document fields must
    // outlive the PaintFigure call, which they do because it returns before this function does.
    // The icon minimums and bAlignPixels are not set here and keep their defaults of 0 and TRUE.
    CPaintFigureArgs a;
    a.pGraphics = pGraphics;
    a.pDC = pDC;
    a.pCtx = pCtx;
    a.pszText = pszText;
    a.pszInits = pszInits;
    a.rc = rc;
    a.pAttribs = &attribs;
    a.nTextRotate = nTextRotate;
    a.dAngle = dAngle;
    a.pSymbol = pSymbol;
    a.pIconSymbol = pIcon;
    a.nFigMargin = doc.GetFigMarginLeft();
    a.pIconSize = &doc.m_nIconWidth;
    a.pShadow = pShadow;
    a.bTranspPictures = doc.m_bTranspBMPs;
    a.crTransp = doc.m_crTranspColor;
    a.nOutline = nOutline;
    a.pOutline = pOutline;
    a.pLineSpacing = &doc.m_lineSpacing;
    a.bOversizeTextRect = doc.m_bOversizeTextRect;
    a.pOutlineArray = pOutlineArray;
    a.pFig = pFig;
    PaintFigure(a);
}

// Both values are changed in place, so call this once per draw on copies; a second call would fade
// the shadow again. Printed black at opacity 150 becomes grey 127 at opacity 100. The limit is a
// step: 223 drops to 148, while 224 and above keep both opacity and colour.
void GetPrintedShadowLook(BOOL bPrinting, COLORREF& cr, int& nOpacity)
{
    if (!bPrinting || nOpacity >= 224) return;
    nOpacity = nOpacity * 2 / 3;
    cr = RGB((GetRValue(cr) + 255) / 2, (GetGValue(cr) + 255) / 2, (GetBValue(cr) + 255) / 2);
}

namespace
{
// A figure casts a shadow when its symbol has a Fill list or it holds a
// picture, and its fill is not empty or it holds a picture.
bool CanCastShadow(const CPaintFigureArgs& a)
{
    const CFigAttribs& at = *a.pAttribs;
    const bool bPicture = at.HasPicture();
    return ((a.pSymbol && a.pSymbol->HasFill()) || bPicture) &&
           (at.m_fill.m_nFillType != FILL_TRANSPARENT || bPicture);
}

// The document behind the figure and the figure's shadow, rendered by a
// nested pass into a bitmap of the shadow's rectangle on white and drawn
// into that rectangle: metafiles keep no transparency. The bitmap has 150
// pixels to the inch (document units are 1/256 inch), or the target's own
// pixels where they are finer.
void DrawRasterisedShadow(Gdiplus::Graphics* pGraphics, const CPaintFigureArgs& a, int nBlur,
                          int dx, int dy)
{
    // The nested pass needs the document to draw what lies behind, so a figure without one gets no
    // shadow here, and neither does an outline that yields no bounds.
    CZarnDoc* pDoc = a.pFig ? a.pFig->GetDocument() : nullptr;
    RECT rc;
    if (!pDoc || !GetShadowBounds(rc, a.pOutlineArray, nBlur, dx, dy, -1)) return;
    double fx = 1.0, fy = 1.0;
    // The factors are document units per target pixel, so a smaller value means finer pixels. If
    // they can't be determined or aren't positive, one unit per pixel is assumed.
    if (!GetWorldUnitsPerPixel(pGraphics, fx, fy) || fx <= 0 || fy <= 0) fx = fy = 1.0;
    constexpr double kUnitsPer150DpiPixel = 256.0 / 150.0;
    // Taking the smaller factor selects the finer resolution. A shadow 512 units (two inches) wide
    // gets 300 pixels on a coarse target, but 512 where one pixel is one unit.
    fx = std::min(fx, kUnitsPer150DpiPixel);
    fy = std::min(fy, kUnitsPer150DpiPixel);
    // At least one pixel each way, since a very thin shadow could otherwise round to a bitmap of
    // size zero.
    const int w = std::max(1, (int)std::lround((rc.right - rc.left) / fx));
    const int h = std::max(1, (int)std::lround((rc.bottom - rc.top) / fy));
    Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bitmap);
        // The 24-bit format has no alpha channel, so the background must be painted before
        // anything is blended onto it.
        g.Clear(Gdiplus::Color(255, 255, 255, 255));
        // GDI+ prepends each new transform by default, so the translation set second is applied
        // first: the corner of rc moves to (0, 0) and is then scaled. The scale comes from the
        // rounded pixel size, not from fx and fy, so that rc fills the bitmap exactly.
        g.ScaleTransform((Gdiplus::REAL)w / (rc.right - rc.left),
                         (Gdiplus::REAL)h / (rc.bottom - rc.top));
        g.TranslateTransform((Gdiplus::REAL)-rc.left, (Gdiplus::REAL)-rc.top);
        // A copy, so that the outer pass keeps its own target, clip and device size. The clip is
        // the shadow's rectangle because nothing outside it reaches the bitmap.
        CDrawContext nested = *a.pCtx;
        nested.m_nTarget = DRAWTARGET_BITMAP;
        nested.m_rcClip = rc;
        nested.m_nDevWidth = w;
        nested.m_nDevHeight = h;
        // The nested pass runs over the same document in the middle of the outer one, so the draw
        // flags are saved first and put back afterwards. The save and restore must stay paired
        // around DrawObjects.
        SaveDrawFlags(*pDoc);
        // With this id set, PaintFigure draws this figure's shadow and returns before its body.
        // The set id also keeps PaintFigure from coming back into this function during the nested
        // pass, which would recurse. It has to be -1 again before the outer pass reaches its next
        // shadow.
        SetDrawStopId(a.pFig->GetId());
        DrawObjects(*pDoc, &g, nullptr, nested);
        SetDrawStopId(-1);
        RestoreDrawFlags(*pDoc);
    }
    // The block above ends first so that the graphics object on the bitmap is gone before the
    // bitmap serves as an image source. The image is stretched back to the rectangle in document
    // units.
    pGraphics->DrawImage(&bitmap, (Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top,
                         (Gdiplus::REAL)(rc.right - rc.left), (Gdiplus::REAL)(rc.bottom - rc.top));
}
} // namespace

void PaintFigure(const CPaintFigureArgs& a)
{
    if ((!a.pGraphics && !a.pDC) || !a.pCtx || !a.pAttribs) return;
    const CDrawContext& ctx = *a.pCtx;
    const CFigAttribs& at = *a.pAttribs;
    Gdiplus::Graphics* pGraphics = a.pGraphics;

    // The shadow; a graphics object made for it also draws the body.
    std::unique_ptr<Gdiplus::Graphics> own;
    const CShadowEffect* pShadow = a.pShadow;
    // Only effect type 1 is drawn as a shadow here. A null outline array, as set up by DrawFigure
    // for short outlines, also ends up without one.
    if (pShadow && a.pOutlineArray && pShadow->m_nShadowEffectType == 1 && CanCastShadow(a))
    {
        const BOOL bFast = ctx.IsScreen() && !ZarnSettings().DisplayQuality;
        // Colour and opacity are local copies because GetPrintedShadowLook alters its arguments,
        // and the effect object must keep its values for later draws.
        COLORREF cr = pShadow->m_crShadowColor;
        int nOpacity = pShadow->m_nShadowOpacity;
        GetPrintedShadowLook(ctx.IsPrinting(), cr, nOpacity);
        // In a plain GDI pass the shadow still needs GDI+, so a graphics object is made on the DC
        // and given the DC's mapping; without that the shadow would not line up with logical
        // coordinates. If the allocation fails, pGraphics stays null, the shadow is skipped and
        // the body is painted through GDI.
        if (!pGraphics && a.pDC)
        {
            own.reset(new (std::nothrow) Gdiplus::Graphics(a.pDC->GetSafeHdc()));
            if (own)
            {
                own->SetPageUnit(Gdiplus::UnitPixel);
                SetGraphicsToDCMapping(own.get(), a.pDC);
            }
            pGraphics = own.get();
        }
        const int nBlur = pShadow->m_nShadowBlurRadius;
        const int dx = pShadow->m_nShadowX, dy = pShadow->m_nShadowY;
        // A metafile target takes the bitmap route only while no stop id is set, that is in the
        // outer pass. In the nested pass the id is set and the shadow is drawn directly.
        if (pGraphics && ctx.IsMetafile() && GetDrawStopId() == -1)
            DrawRasterisedShadow(pGraphics, a, nBlur, dx, dy);
        else if (pGraphics)
        {
            DrawShadow(pGraphics, a.pOutlineArray, nBlur, cr, nOpacity, bFast, dx, dy, 0, -1, FALSE,
                       RGB(255, 255, 255), ctx.GetShadowCache(),
                       ctx.m_rcBand.IsRectEmpty() ? nullptr : &ctx.m_rcBand);
            // The nested pass of a metafile shadow stops before the figure.
            if (a.pFig && GetDrawStopId() == a.pFig->GetId()) return;
        }
    }

    // Much of this record is pointers into the arguments, the context and the attributes, so it is
    // valid only for the painting call below.
    CFigDrawParams p;
    p.m_nQuality = ctx.m_nQuality;
    p.m_pSymbol = a.pSymbol;
    p.m_pIconSymbol = a.pIconSymbol;
    p.m_pIconSize = a.pIconSize;
    p.m_nBorderWidth = at.m_nBorderWidth;
    p.m_nPenStyle = at.m_nPenStyle;
    p.m_nSmallWidth = ctx.m_nSmallWidth;
    p.m_nSmallHeight = ctx.m_nSmallHeight;
    p.m_nIconMinMargin = a.nIconMinMargin;
    p.m_nIconMinSize = a.nIconMinSize;
    p.m_nFigMargin = a.nFigMargin;
    p.m_pClip = &ctx.m_rcClip;
    // An empty band is passed on as null, the same convention as for the shadow above.
    p.m_pBand = ctx.m_rcBand.IsRectEmpty() ? nullptr : &ctx.m_rcBand;
    p.m_nMode = FIGDRAW_ALL;
    p.m_bScreenOrSample = ctx.IsScreenOrSample();
    p.m_bScreenKind = ctx.IsScreenOrSample();
    p.m_nTarget = ctx.m_nTarget;
    p.m_nOutlineCount = a.nOutline;
    p.m_pOutline = a.pOutline;
    p.m_dAngle = a.dAngle;
    p.m_pLogFont = &at.m_font.m_lf;
    p.m_pText = a.pszText;
    p.m_pTextInits = a.pszInits;
    p.m_nTextFormat = at.m_wTextFormat;
    p.m_nTextRotate = a.nTextRotate;
    p.m_nHideText = (DWORD)at.m_bHideText;
    p.m_bOversizeTextRect = a.bOversizeTextRect;
    p.m_pLineSpacing = a.pLineSpacing;
    p.m_pWindowExt = &ctx.m_sizeWindowExt;
    p.m_pViewportExt = &ctx.m_sizeViewportExt;
    p.m_bAlignPixels = a.bAlignPixels;
    p.m_crText = at.m_crTextColor;
    p.m_crBorder = at.m_crBorderColor;
    p.m_fill.CopyFrom(at.m_fill);
    p.m_nPictureType = at.m_nPictureType;
    p.m_hPicture = at.m_hPicture;
    p.m_bTranspPictures = a.bTranspPictures;
    p.m_crTransp = a.crTransp;

    // pGraphics may be the object made for the shadow, so a shadowed figure in a GDI pass also has
    // its body painted through GDI+. That object lives until this function returns.
    if (pGraphics)
        RenderFigureGdip(pGraphics, a.rc, &p);
    else
        DrawFigureBody(nullptr, a.pDC, a.rc, &p);
}

// --- Handles ---

COLORREF LightenHandleColor(COLORREF cr)
{
    // Integer arithmetic per channel: 0 becomes 153, 100 becomes 193 and 255 stays 255, so the
    // result never leaves the byte range.
    auto up = [](int c) { return c + (255 - c) * 3 / 5; };
    return RGB(up(GetRValue(cr)), up(GetGValue(cr)), up(GetBValue(cr)));
}

void DrawHandle(CDC* pDC, int nSize, int x, int y, BOOL bDisabled)
{
    if (!pDC) return;
    // Declared ahead of its selection and selected out again before the function ends, so it is
    // never destroyed while in use. If the brush can't be created, hOld stays null and the handle
    // is painted with the caller's brush.
    CBrush disabled;
    HGDIOBJ hOld = nullptr;
    if (bDisabled && disabled.CreateSolidBrush(LightenHandleColor(ZarnSettings().HandleColor)))
        hOld = pDC->SelectObject(disabled.GetSafeHandle());
    // PatBlt fills with whatever brush is selected, so callers select the HandleColor brush first.
    // Halving rounds down: size 7 at x = 100 covers 97 to 103, and size 6 covers 97 to 102.
    pDC->PatBlt(x - nSize / 2, y - nSize / 2, nSize, nSize, PATCOPY);
    if (hOld) pDC->SelectObject(hOld);
}

void DrawHandleGdip(Gdiplus::Graphics* pGraphics, int nSize, int x, int y, BOOL bDisabled)
{
    if (!pGraphics) return;
    const COLORREF cr = ZarnSettings().HandleColor;
    // Unlike DrawHandle, this brings its own brush for both states, so callers have nothing to
    // select.
    Gdiplus::SolidBrush brush(ToHandleColor(bDisabled ? LightenHandleColor(cr) : cr));
    // Coordinates name pixel centres: the square's pixels start half a
    // pixel before its left and top sides.
    pGraphics->FillRectangle(&brush, (Gdiplus::REAL)(x - nSize / 2) - 0.5f,
                             (Gdiplus::REAL)(y - nSize / 2) - 0.5f, (Gdiplus::REAL)nSize,
                             (Gdiplus::REAL)nSize);
}

void DrawSelectionHandles(CFigure& fig, CDC* pDC, int nSize)
{
    if (!pDC) return;
    // A grouped figure shows no handles of its own; its call counts as one request towards the
    // group's handles.
    if (fig.m_pGroup)
    {
        DrawSelectionHandles(*fig.m_pGroup, pDC, nSize);
        return;
    }
    // One brush serves all the enabled handles below and is selected out at the end, before it is
    // destroyed.
    CBrush brush(ZarnSettings().HandleColor);
    const HGDIOBJ hOldBrush = pDC->SelectObject(brush.GetSafeHandle());
    const CRect& rc = fig.m_rcBounds;
    // A junction gets a single handle at its centre with corner brackets around it instead of the
    // eight handles.
    if (fig.IsJunction())
    {
        const CPoint c = fig.GetCenter();
        DrawHandle(pDC, nSize, c.x, c.y, FALSE);
        CPen pen(PS_SOLID, 1, ZarnSettings().HandleColor);
        const HGDIOBJ hOldPen = pDC->SelectObject(pen.GetSafeHandle());
        RECT square;
        MakeCenteredRect(c.x, c.y, 2 * nSize, 2 * nSize, square);
        DrawCornerBrackets(pDC, square, 5);
        // The pen ends with this block, so the old one must be back in the DC before the closing
        // brace.
        pDC->SelectObject(hOldPen);
    }
    else
    {
        HandleAt handles[8];
        GetEightHandles(rc, handles);
        for (const HandleAt& h : handles)
            DrawHandle(pDC, nSize, h.x, h.y, !fig.IsHandleEnabled(h.nHandle));
        CZarnDoc* pDoc = fig.GetDocument();
        CFigSymbolsLibrary* pSymbols = pDoc ? pDoc->GetFigSymbols() : nullptr;
        // Reshape handles follow the eight so that they lie above them. The symbol places them
        // relative to the figure's bounds, and an index without a point is passed over.
        if (const CFigureSymbol* pSym =
                pSymbols ? pSymbols->GetSymbol(fig.m_attribs.m_nSymbol) : nullptr)
            for (int h = 0; h < pSym->GetReshapeHandleCount(); ++h)
            {
                POINT pt;
                if (pSym->GetHandlePoint(h, pt, rc)) DrawReshapeHandle(pDC, nSize, pt.x, pt.y);
            }
    }
    pDC->SelectObject(hOldBrush);
}

void DrawSelectionHandlesGdip(CFigure& fig, Gdiplus::Graphics* pGraphics, int nSize)
{
    // GDI+ does not allow the graphics object to be used while its device context is out, so no
    // GDI+ drawing may be added while dc is alive.
    CGraphicsDC dc(pGraphics);
    DrawSelectionHandles(fig, dc.Get(), nSize);
}

void DrawSelectionHandles(CConnector& con, CDC* pDC, int nSize)
{
    if (!pDC) return;
    if (con.m_pGroup)
    {
        DrawSelectionHandles(*con.m_pGroup, pDC, nSize);
        return;
    }
    CBrush brush(ZarnSettings().HandleColor);
    const HGDIOBJ hOld = pDC->SelectObject(brush.GetSafeHandle());
    DrawHandle(pDC, nSize, con.m_ptEnd1.x, con.m_ptEnd1.y, FALSE);
    DrawHandle(pDC, nSize, con.m_ptEnd2.x, con.m_ptEnd2.y, FALSE);
    pDC->SelectObject(hOld);
}

void DrawSelectionHandlesGdip(CConnector& con, Gdiplus::Graphics* pGraphics, int nSize)
{
    if (!pGraphics) return;
    // This route reaches the group's GDI+ version, while a grouped figure reaches the GDI version
    // through its device context. Both count on the same counter, so a group of figures and
    // connectors still gets its handles once.
    if (con.m_pGroup)
    {
        DrawSelectionHandlesGdip(*con.m_pGroup, pGraphics, nSize);
        return;
    }
    DrawHandleGdip(pGraphics, nSize, con.m_ptEnd1.x, con.m_ptEnd1.y, FALSE);
    DrawHandleGdip(pGraphics, nSize, con.m_ptEnd2.x, con.m_ptEnd2.y, FALSE);
}

void DrawSelectionHandles(CGroup& group, CDC* pDC, int nSize)
{
    // The null test must come first: GroupHandleRequest has the side effect of counting, and a
    // call that can't draw must not use up the request that would.
    if (!pDC || !GroupHandleRequest(group)) return;
    CRect rc;
    group.GetBounds(rc);
    CBrush brush(ZarnSettings().HandleColor);
    const HGDIOBJ hOld = pDC->SelectObject(brush.GetSafeHandle());
    HandleAt handles[8];
    GetEightHandles(rc, handles);
    for (const HandleAt& h : handles)
        DrawHandle(pDC, nSize, h.x, h.y, FALSE);
    pDC->SelectObject(hOld);
}

void DrawSelectionHandlesGdip(CGroup& group, Gdiplus::Graphics* pGraphics, int nSize)
{
    if (!pGraphics || !GroupHandleRequest(group)) return;
    CRect rc;
    group.GetBounds(rc);
    HandleAt handles[8];
    GetEightHandles(rc, handles);
    for (const HandleAt& h : handles)
        DrawHandleGdip(pGraphics, nSize, h.x, h.y, FALSE);
}

// --- Brackets, diamonds and markers ---

void GetCornerBracketPoints(const RECT& rc, int nDivisor, POINT (&s)[4][3])
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The arm is a fraction of the shorter side, so all the brackets have equal arms. For 99 by 49
    // and divisor 5 the candidates are 20 and 10, giving 10, and the first stroke runs (0, 10),
    // (0, 0), (10, 0). The divisor must not be zero, which DrawCornerBrackets checks but this
    // function does not.
    const int arm =
        (w + 1) / nDivisor < (h + 1) / nDivisor ? (w + 1) / nDivisor : (h + 1) / nDivisor;
    // As with the handles, the far sides are taken one unit inside the rectangle.
    const int l = rc.left, t = rc.top, r = rc.right - 1, b = rc.bottom - 1;
    const POINT all[4][3] = {{{l, t + arm}, {l, t}, {l + arm, t}},
                             {{r, t + arm}, {r, t}, {r - arm, t}},
                             {{l, b - arm}, {l, b}, {l + arm, b}},
                             {{r, b - arm}, {r, b}, {r - arm, b}}};
    std::copy(&all[0][0], &all[0][0] + 12, &s[0][0]);
}

void DrawCornerBrackets(CDC* pDC, const RECT& rc, int nDivisor)
{
    if (!pDC || nDivisor <= 0) return;
    POINT strokes[4][3];
    GetCornerBracketPoints(rc, nDivisor, strokes);
    for (auto& s : strokes)
        pDC->Polyline(s, 3);
}

void DrawReshapeHandle(CDC* pDC, int nSize, int x, int y)
{
    DrawDiamond(pDC, nSize, x, y, true);
}

void DrawConPtDiamond(CDC* pDC, int nSize, int x, int y)
{
    DrawDiamond(pDC, nSize, x, y, false);
}

void DrawConPtDiamondGdip(Gdiplus::Graphics* pGraphics, int nSize, int x, int y)
{
    CGraphicsDC dc(pGraphics);
    DrawConPtDiamond(dc.Get(), nSize, x, y);
}

void DrawConPointMarker(CDC* pDC, int x, int y, int nMode)
{
    if (!pDC) return;
    // The point is already in device units, so the diamond goes straight to DrawDiamondAt without
    // the conversion and the size limit of DrawDiamond.
    if (nMode != 2)
    {
        DrawDiamondAt(pDC, CPoint(x, y), 4, ZarnSettings().ConPtColor);
        return;
    }
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    // R2_NOT inverts the pixels underneath, so drawing the cross again at the same point brings
    // them back as long as nothing else has painted there. If the mode can't be set, nothing is
    // drawn, as plain black lines could not be removed that way.
    if (pDC->SetROP2(R2_NOT))
    {
        // LineTo leaves out its end pixel, so each end is given one further: the first stroke
        // covers x - 4 to x + 4.
        const int lines[5][4] = {{x - 4, y, x + 5, y},
                                 {x - 1, y + 1, x + 2, y + 1},
                                 {x - 1, y - 1, x + 2, y - 1},
                                 {x, y - 4, x, y - 1},
                                 {x, y + 1, x, y + 5}};
        for (auto& l : lines)
        {
            pDC->MoveTo(l[0], l[1]);
            pDC->LineTo(l[2], l[3]);
        }
    }
    // This also returns the drawing mode to the caller's, along with the mapping and the pen.
    pDC->RestoreDC(nSaved);
}
