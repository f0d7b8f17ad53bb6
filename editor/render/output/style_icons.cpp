// Connector style samples, end symbol samples and the fixed images of
// commands and curve choices cut out of bitmap strips.
#include "editor/geometry/waypoint_path.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/diagram/connector_draw.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/symbols/end_draw.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/output/style_samples.h"
#include "editor/resources/bitmap_resources.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>

namespace
{
// The document's drawing settings a sample changes, put back when it ends.
class CSampleDocSettings
{
public:
    // The initializers save both settings before the body switches the jogs off. The radius is
    // only saved here; DrawConnectorSampleLine may change it afterwards. The document is held by
    // reference and must outlive this object.
    explicit CSampleDocSettings(CZarnDoc& doc)
        : m_doc(doc), m_nRadius(doc.m_nCornerRadius), m_bJogs(doc.m_bConnectorJogs)
    {
        doc.m_bConnectorJogs = FALSE;
    }
    // Runs when the sample function's scope ends, after the drawing that reads the changed
    // settings.
    ~CSampleDocSettings()
    {
        m_doc.m_nCornerRadius = m_nRadius;
        m_doc.m_bConnectorJogs = m_bJogs;
    }
    CSampleDocSettings(const CSampleDocSettings&) = delete;
    CSampleDocSettings& operator=(const CSampleDocSettings&) = delete;

private:
    CZarnDoc& m_doc;
    int m_nRadius;
    BOOL m_bJogs;
};

// Builds the context from the clip in model units and the size in device units; the two extents
// together give the scale. Passing the same rectangle twice, as DrawConnectorSamplePath does,
// means a scale of 1.
CDrawContext SampleContext(const RECT& rcModel, const CRect& rcDev)
{
    CDrawContext ctx;
    ctx.m_nQuality = 0xFF;
    ctx.m_nTarget = DRAWTARGET_SAMPLE;
    ctx.m_rcClip = rcModel;
    ctx.m_sizeWindowExt = CSize(rcModel.right - rcModel.left, rcModel.bottom - rcModel.top);
    ctx.m_sizeViewportExt = CSize(rcDev.Width(), rcDev.Height());
    ctx.m_nDevWidth = rcDev.Width();
    ctx.m_nDevHeight = rcDev.Height();
    return ctx;
}

// An index of 0 or less means no symbol, as does a missing document or library, so callers test
// the pointer before they read the magnification or the centred flag.
const CEndSymbol* EndSymbolOf(CZarnDoc* pDoc, int nIndex)
{
    CEndSymbolsLibrary* pEnds = pDoc ? pDoc->GetEndSymbols() : nullptr;
    return pEnds && nIndex > 0 ? pEnds->GetSymbol(nIndex) : nullptr;
}

// A line across the rectangle in the direction of the angle: 90 runs left
// to right, 270 right to left, 0 bottom to top and 180 top to bottom.
void LineAtAngle(const CRect& rc, int nAngle, POINT& a, POINT& b)
{
    // The right and bottom edges are exclusive, so the far ends lie one unit inside: a rectangle
    // from 0 to 32 gives a line from 0 to 31. An angle without a case of its own runs left to
    // right.
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    switch (nAngle)
    {
    case 0:
        a = {cx, rc.bottom - 1}, b = {cx, rc.top};
        break;
    case 180:
        a = {cx, rc.top}, b = {cx, rc.bottom - 1};
        break;
    case 270:
        a = {rc.right - 1, cy}, b = {rc.left, cy};
        break;
    default:
        a = {rc.left, cy}, b = {rc.right - 1, cy};
        break;
    }
}

// Moves a toward b by the distance.
POINT Inward(POINT a, POINT b, int d)
{
    // From (31, 16) toward (0, 16) by 10 gives (21, 16). Coinciding points have no direction and
    // return a unchanged, which avoids a division by zero. The distance is not limited to the
    // length between the points.
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return a;
    return {a.x + (LONG)std::lround(dx * d / len), a.y + (LONG)std::lround(dy * d / len)};
}
} // namespace

// Draws a straight two-point path in the coordinates the graphics already uses, with no conversion
// and no limit on the end lengths. The caller chooses points and lengths that fit.
void DrawConnectorSamplePath(Gdiplus::Graphics* pGraphics, const CConAttribs& attribs,
                             CZarnDoc* pDoc, POINT ptStart, POINT ptEnd, BOOL bOutlineOnly1,
                             BOOL bOutlineOnly2)
{
    if (!pGraphics || !pDoc) return;
    CSampleDocSettings keep(*pDoc);
    CWaypointPath path;
    path.AddPoint(ptStart, nullptr, -1, nullptr);
    path.AddPoint(ptEnd, nullptr, -1, nullptr);
    CRect rc(std::min(ptStart.x, ptEnd.x), std::min(ptStart.y, ptEnd.y),
             std::max(ptStart.x, ptEnd.x) + 1, std::max(ptStart.y, ptEnd.y) + 1);
    // The clip grows by both end lengths, since symbols reach beyond the thin box of the line.
    // Lengths of 10 and 6 add 18 units on each side.
    rc.InflateRect(attribs.m_nEnd1Length + attribs.m_nEnd2Length + 2,
                   attribs.m_nEnd1Length + attribs.m_nEnd2Length + 2);
    const CDrawContext ctx = SampleContext(rc, rc);
    DrawConnectorPathGdip(pGraphics, &ctx, path, attribs, *pDoc, FALSE, FALSE, 0, 0, bOutlineOnly1,
                          bOutlineOnly2);
}

// Draws the sample line for a rectangle in device units: it converts the rectangle to logical
// units, fits the ends to its height, places the points and hands the path to the connector
// drawing. The changes go to a copy of the attributes, so the caller's style stays as it is.
void DrawConnectorSampleLine(CDC* pDC, const CConAttribs& attribs, CZarnDoc* pDoc, const RECT& rc,
                             BOOL bOutlineOnly1, BOOL bOutlineOnly2, int nAngle, BOOL bSuppressEnds)
{
    if (!pDC || !pDoc || rc.right <= rc.left || rc.bottom <= rc.top) return;
    CSampleDocSettings keep(*pDoc);
    CRect rcDev = rc;
    CRect rcModel = rc;
    pDC->DPtoLP(&rcModel);
    // A mapping mode whose y axis points up swaps top and bottom in the conversion; the heights
    // below need them in order.
    rcModel.NormalizeRect();
    CConAttribs at = attribs;
    if (bSuppressEnds) at.m_nEnd1 = at.m_nEnd2 = 0;
    // Ends are capped at the rectangle's height less one, and the symbol's magnification is
    // applied after the cap. At a height of 21, a length of 40 becomes 20, and a symbol magnified
    // to 150 percent then gets 30.
    const int nMaxEnd = std::max(0, (int)rcModel.Height() - 1);
    auto limitEnd = [&](int32_t& nLength, int nEnd)
    {
        nLength = std::min<int32_t>(nLength, nMaxEnd);
        if (const CEndSymbol* p = EndSymbolOf(pDoc, nEnd))
            if (p->m_nMagnify != 100) nLength = nLength * p->m_nMagnify / 100;
    };
    limitEnd(at.m_nEnd1Length, at.m_nEnd1);
    limitEnd(at.m_nEnd2Length, at.m_nEnd2);
    POINT a, b;
    LineAtAngle(rcModel, nAngle, a, b);
    // Both shifts start from the unshifted points, so moving one end does not influence the other.
    const POINT a0 = a, b0 = b;
    // A centred symbol has its end point pulled in by its full length, which leaves that much of
    // the rectangle free beyond the point.
    if (const CEndSymbol* p = EndSymbolOf(pDoc, at.m_nEnd1); p && p->m_bCentered)
        a = Inward(a0, b0, at.m_nEnd1Length);
    if (const CEndSymbol* p = EndSymbolOf(pDoc, at.m_nEnd2); p && p->m_bCentered)
        b = Inward(b0, a0, at.m_nEnd2Length);
    CWaypointPath path;
    path.AddPoint(a, nullptr, -1, nullptr);
    const DWORD w0 = at.m_dwBehavior[0];
    const int nThird = rcModel.Height() / 3;
    // Two points alone would give a curve nothing to bend around, so a middle point is added a
    // third of the height off the line. At a height of 30 it lies 10 units above a horizontal
    // line's centre, or 10 to the right of a vertical one's.
    if (w0 & (BC1_CURVED | BC1_SMOOTHED))
    {
        POINT mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        if (a.y == b.y)
            mid.y -= nThird;
        else
            mid.x += nThird;
        path.AddPoint(mid, nullptr, -1, nullptr);
    }
    // The radius is a setting of the document and not of the attributes, so it is changed there
    // for the drawing, and keep puts it back.
    if (w0 & BC1_ROUNDED) pDoc->m_nCornerRadius = nThird;
    path.AddPoint(b, nullptr, -1, nullptr);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    // With pixels as the page unit, GDI+ adds no resolution scaling of its own to the mapping
    // taken from the device context.
    g.SetPageUnit(Gdiplus::UnitPixel);
    SetGraphicsToDCMapping(&g, pDC);
    const CDrawContext ctx = SampleContext(rcModel, rcDev);
    DrawConnectorPathGdip(&g, &ctx, path, at, *pDoc, FALSE, FALSE, 0, 0, bOutlineOnly1,
                          bOutlineOnly2);
}

// Draws a style's line together with its automatic label, in one ink colour for line, end fills
// and text. Colour mode 0 draws in white, other modes in black. The style is only read; the
// colours go into copies.
void DrawConnectorSampleGdip(const RECT& rcIn, const CConStyle& style, CZarnDoc* pDoc,
                             Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, int nColorMode)
{
    if (!pGraphics || !pDoc) return;
    const CRect rc = rcIn;
    CConAttribs at = style.m_attribs;
    const COLORREF crInk = nColorMode == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    at.m_crEnd1FillColor = at.m_crEnd2FillColor = crInk;
    const bool bVertical = style.m_nFragmentAngle == 90 || style.m_nFragmentAngle == 270;
    // Turns the fragment angle, counted anticlockwise from the right, into the angles of
    // LineAtAngle: 90 becomes 0 (upward), 270 becomes 180 (downward), 180 becomes 270 (leftward)
    // and the rest become 90 (rightward).
    const int nAngle = bVertical ? (style.m_nFragmentAngle == 90 ? 0 : 180)
                                 : (style.m_nFragmentAngle == 180 ? 270 : 90);
    POINT a, b;
    CRect rcLine = rc;
    rcLine.DeflateRect(2, 2);
    LineAtAngle(rcLine, nAngle, a, b);
    if (!style.m_strAutoLabelText.IsEmpty())
    {
        // The label beside the line in the document's connector-label style.
        CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
        int nLabel = pDoc->GetConLabelStyleIndex();
        // A negative index means that no connector-label style is set, and the current label style
        // stands in.
        if (nLabel < 0) nLabel = pDoc->GetCurLabelStyle();
        const CFigStyle* pLabel = pStyles ? pStyles->GetFigStyle(nLabel) : nullptr;
        CRect rcText = rc;
        // The label takes the part right of a vertical line or above a horizontal one. In a
        // rectangle of 40 x 30 at the origin, the text starts at x 22 or ends at y 14.
        if (bVertical)
            rcText.left = (rc.left + rc.right) / 2 + 2;
        else
            rcText.bottom = (rc.top + rc.bottom) / 2 - 1;
        if (!bVertical && pBrush)
            pGraphics->FillRectangle(pBrush, (Gdiplus::REAL)rcText.left, (Gdiplus::REAL)rcText.top,
                                     (Gdiplus::REAL)rcText.Width(), (Gdiplus::REAL)rcText.Height());
        if (pLabel && rcText.Width() > 0 && rcText.Height() > 0)
        {
            CFigAttribs la;
            // A copy, so that the ink colour and the alignment do not reach the library's style.
            la.Assign(pLabel->m_attribs);
            la.m_crTextColor = crInk;
            la.SetTextAlignForCode(bVertical ? (style.m_nFragmentAngle == 90 ? 3 : 5)
                                             : (style.m_nFragmentAngle == 180 ? 7 : 1));
            CFigSampleArgs args;
            args.pszText = style.m_strAutoLabelText;
            args.nMaxFontHeight = kLabelSampleMaxFontHeight;
            args.bLabelMode = TRUE;
            args.bTextOnly = TRUE;
            DrawFigStyleSampleGdip(pGraphics, la, pDoc, rcText, args);
        }
    }
    at.m_crColor = crInk;
    // The line comes last, so the ground filled for the label cannot cover it or its end symbols.
    DrawConnectorSamplePath(pGraphics, at, pDoc, a, b, FALSE, FALSE);
}

// Draws a style by its index in one of two ways: a style that makes fragments goes through
// DrawConnectorSampleGdip with its label, and any other through DrawConnectorSampleLine with
// copied attributes. The library's own style objects may be changed for the drawing and are
// restored afterwards, so a return added between change and restoration would leave them altered.
void DrawConStyleSample(CDC* pDC, int nStyle, CZarnDoc* pDoc, const RECT& rcIn, BOOL bButtonLook,
                        BOOL bSystemFace, BOOL bNoPairing)
{
    if (!pDC || !pDoc || nStyle < 0 || nStyle > 1000) return;
    CConStylesLibrary* pStyles = pDoc->GetConStyles();
    CConStyle* pStyle = pStyles ? pStyles->GetConStyle(nStyle) : nullptr;
    if (!pStyle) return;
    const auto makesFragments = [](const CConStyle& s)
    { return s.m_bFragmentCreation && s.m_nFragmentLength > 0; };

    // A message style without fragments shows as its " Right" partner.
    CString strSavedLabel;
    CConStyle* pPaired = nullptr;
    if (!bNoPairing && std::strncmp(pStyle->m_strName, "Message ", 8) == 0 &&
        !makesFragments(*pStyle))
    {
        // A style named "Message X" looks for "Message X Right" and uses it only when both have
        // the same category.
        const int n = pStyles->FindByName(pStyle->m_strName + " Right");
        CConStyle* pRight = pStyles->GetConStyle(n);
        if (pRight && pRight->m_strCategory == pStyle->m_strCategory)
        {
            pPaired = pRight;
            strSavedLabel = pRight->m_strAutoLabelText;
            pRight->m_strAutoLabelText.Empty();
            // A single space instead of an empty text: DrawConnectorSampleGdip skips the whole
            // label step for an empty string, while a space still has the label area of a
            // horizontal line filled.
            pRight->m_strAutoLabelText.AppendChar(' ');
            pStyle = pRight;
        }
    }
    CRect rc = rcIn;
    if (makesFragments(*pStyle))
    {
        const int32_t nEnd1 = pStyle->m_attribs.m_nEnd1Length;
        const int32_t nEnd2 = pStyle->m_attribs.m_nEnd2Length;
        const bool bMessage = std::strncmp(pStyle->m_strCategory, "Message", 7) == 0;
        const int nAngle = pStyle->m_nFragmentAngle;
        // In a cell wider than high, these styles get ends half as long again, so a length of 10
        // is drawn as 15. The change is made in the library's style, which is why both lengths
        // were saved above.
        if (bMessage && rc.Width() > rc.Height() && (nAngle == 0 || nAngle == 180) &&
            std::strncmp(pStyle->m_strName, "Message DATA ", 13) == 0)
        {
            pStyle->m_attribs.m_nEnd1Length += nEnd1 / 2;
            pStyle->m_attribs.m_nEnd2Length += nEnd2 / 2;
        }
        Gdiplus::Graphics g(pDC->GetSafeHdc());
        g.SetPageUnit(Gdiplus::UnitPixel);
        SetGraphicsToDCMapping(&g, pDC);
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        DrawConnectorSampleGdip(rc, *pStyle, pDoc, &g, &white, 1);
        // Put back only after the drawing, which reads the lengths from the style itself.
        pStyle->m_attribs.m_nEnd1Length = nEnd1;
        pStyle->m_attribs.m_nEnd2Length = nEnd2;
    }
    else
    {
        CConAttribs at = pStyle->m_attribs;
        if (bButtonLook)
        {
            const COLORREF crFace = bSystemFace ? GetSysColor(COLOR_BTNFACE) : 0xE6E6E6;
            auto endFill = [&](COLORREF crFill, int nEnd)
            {
                const CEndSymbol* p = EndSymbolOf(pDoc, nEnd);
                if (p && p->m_bSilhouette) return crFill;
                // An end with a border and a fill unlike the line colour takes the button face and
                // so looks hollow; the others turn black. Silhouettes keep their own fill.
                return crFill != at.m_crColor && at.m_nEndBorderWidth > 0 ? crFace : (COLORREF)0;
            };
            at.m_crEnd1FillColor = endFill(at.m_crEnd1FillColor, at.m_nEnd1);
            at.m_crEnd2FillColor = endFill(at.m_crEnd2FillColor, at.m_nEnd2);
            // Set after both fills are worked out, because endFill compares them with the style's
            // original line colour.
            at.m_crColor = 0;
            at.m_nLineWidth = std::min<int32_t>(at.m_nLineWidth, 1);
            // Each end gets at most a third of the width, leaving the middle third to the line: in
            // 30 units, 10 for each end. A later magnification still applies on top.
            const int nThird = rc.Width() / 3;
            at.m_nEnd1Length = std::min<int32_t>(at.m_nEnd1Length, nThird);
            at.m_nEnd2Length = std::min<int32_t>(at.m_nEnd2Length, nThird);
        }
        DrawConnectorSampleLine(pDC, at, pDoc, rc, FALSE, FALSE, 90, pStyle->GetUmlKind() == 39);
    }
    // The partner belongs to the library, so its label must return once the sample is drawn.
    if (pPaired) pPaired->m_strAutoLabelText = strSavedLabel;
}

// Draws a line with the symbol at its right or left end on a white ground, and returns the symbol
// size used, or 0 when there is nothing to draw on or the rectangle is empty. When both targets
// are given, the device context is used.
int DrawEndSymbolInRect(Gdiplus::Graphics* pGraphics, CDC* pDC, const RECT& rcIn, BOOL bPointRight,
                        const CEndSymbol* pSymbol, BOOL bOutlineOnly, BOOL bAntiAlias)
{
    const CRect rc = rcIn;
    if ((!pGraphics && !pDC) || rc.Width() <= 0 || rc.Height() <= 0) return 0;
    // The tighter side decides: 32 x 32 gives min(22, 26) = 22, and 32 x 16 gives min(22, 13) =
    // 13. A magnification of 150 percent then turns 22 into 33.
    int d = std::min(22 * rc.Width() / 32, 26 * rc.Height() / 32);
    if (pSymbol && pSymbol->m_nMagnify != 100) d = d * pSymbol->m_nMagnify / 100;
    const int y = (rc.top + rc.bottom) / 2;
    POINT ptEnd = {bPointRight ? rc.right - 1 : rc.left, y};
    const POINT ptFar = {bPointRight ? rc.left : rc.right - 1, y};
    if (pSymbol && pSymbol->m_bCentered) ptEnd = Inward(ptEnd, ptFar, d);
    // The symbol states in percent of its size how far from the end the line stops: 50 percent of
    // 22 stops it 11 units short. Without a symbol the line runs to the end.
    const int nLineTo = pSymbol ? pSymbol->m_nLineTo * d / 100 : 0;
    const POINT ptStop = Inward(ptEnd, ptFar, nLineTo);

    // Declared at function level because pDC may point into it until DrawEndSymbol has run.
    std::unique_ptr<CGraphicsDC> own;
    if (!pDC)
    {
        own = std::make_unique<CGraphicsDC>(pGraphics);
        pDC = own->Get();
    }
    CBrush white(RGB(255, 255, 255));
    pDC->FillRect(&rc, &white);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(ptFar);
    pDC->LineTo(ptStop);
    pDC->SetPixel(ptStop, RGB(0, 0, 0)); // the stop point is part of the line
    // The old pen goes back before the local pen is destroyed, as GDI requires.
    pDC->SelectObject(pOld);
    // Without a symbol the plain line is the whole sample, and the size is still reported.
    if (!pSymbol) return d;
    CEndDrawArgs e;
    e.pDC = pDC;
    e.pSymbol = pSymbol;
    e.ptEnd = ptEnd;
    e.ptDirection = ptFar;
    e.nSize = d;
    e.nBorderWidth = 1;
    e.crBorder = RGB(0, 0, 0);
    // A silhouette is solid black and ignores the outline-only request; other symbols are filled
    // white so that their black border shows.
    e.crFill = pSymbol->m_bSilhouette ? RGB(0, 0, 0) : RGB(255, 255, 255);
    e.nMode = bOutlineOnly && !pSymbol->m_bSilhouette ? ENDDRAW_OUTLINE : ENDDRAW_FILL_OUTLINE;
    e.bAntiAlias = bAntiAlias;
    DrawEndSymbol(e);
    return d;
}

// --- Bitmap strips ---

BOOL DrawIconBitmap(CDC* pDC, const RECT& rc, HBITMAP hBitmap, BOOL bMapped)
{
    if (!pDC || !hBitmap) return FALSE;
    HBITMAP hDraw = hBitmap;
    // Mapping swaps the light grey ground for the system's button face in a separate bitmap, so
    // the caller's handle is kept and remains the caller's to delete.
    if (bMapped)
        hDraw =
            ReplaceTransparentColor(hBitmap, RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE), FALSE);
    if (!hDraw) return FALSE;
    CDC mem;
    BOOL bOk = mem.CreateCompatibleDC(pDC);
    if (bOk)
    {
        const HGDIOBJ hOld = mem.SelectObject(hDraw);
        bOk = pDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &mem, 0, 0,
                          SRCCOPY);
        // A bitmap still selected into a device context cannot be deleted, so it is deselected
        // before the DeleteObject below.
        mem.SelectObject(hOld);
    }
    if (hDraw != hBitmap) DeleteObject(hDraw);
    return bOk;
}

BOOL DrawStripImage(CDC* pDC, const RECT& rc, HBITMAP hStrip, SIZE sizeImage, int nIndex,
                    BOOL bMapped)
{
    if (!pDC || !hStrip || nIndex < 0 || sizeImage.cx <= 0 || sizeImage.cy <= 0) return FALSE;
    BITMAP bm{};
    // The image must lie wholly inside the strip: with images 16 wide in a strip of 64, index 3
    // ends at 64 and passes, while index 4 would end at 80 and fails.
    if (!GetObject(hStrip, sizeof(bm), &bm) || (nIndex + 1) * sizeImage.cx > bm.bmWidth)
        return FALSE;
    const RECT rcCut = {nIndex * sizeImage.cx, 0, (nIndex + 1) * sizeImage.cx,
                        std::min<LONG>(sizeImage.cy, bm.bmHeight)};
    HBITMAP hImage = CopyBitmapRect(hStrip, rcCut, FALSE);
    if (!hImage) return FALSE;
    // Only the top left corner of rc counts; the size is that of the cut image, drawn without
    // scaling.
    const RECT rcAt = {rc.left, rc.top, rc.left + sizeImage.cx, rc.top + rcCut.bottom};
    const BOOL bOk = DrawIconBitmap(pDC, rcAt, hImage, bMapped);
    DeleteObject(hImage);
    return bOk;
}

// Loads the strip anew for each call and deletes it after drawing, so nothing is cached between
// calls.
BOOL DrawBitmapStripImage(CDC* pDC, const RECT& rc, UINT nBitmapId, SIZE sizeImage, int nIndex,
                          BOOL bMapped)
{
    HBITMAP hStrip = LoadBitmapResource(nBitmapId);
    if (!hStrip) return FALSE;
    const BOOL bOk = DrawStripImage(pDC, rc, hStrip, sizeImage, nIndex, bMapped);
    DeleteObject(hStrip);
    return bOk;
}

int ConCurveImageIndex(DWORD dwBehaviorLow)
{
    // The order decides when several flags are set: rounded wins over curved, and curved over
    // smoothed. With none of them the first image, 0, is used.
    if (dwBehaviorLow & BC1_ROUNDED) return 1;
    if (dwBehaviorLow & BC1_CURVED) return 2;
    if (dwBehaviorLow & BC1_SMOOTHED) return 3;
    return 0;
}

BOOL DrawConCurveIcon(CDC* pDC, const RECT& rc, DWORD dwBehaviorLow, DWORD /*dwBehaviorHigh*/,
                      BOOL bMapped)
{
    // Only the low behaviour word selects the picture; the high word has no influence.
    return DrawBitmapStripImage(pDC, rc, IDB_CON_CURVES,
                                CSize(kConCurveImageWidth, kConCurveImageHeight),
                                ConCurveImageIndex(dwBehaviorLow), bMapped);
}

BOOL DrawCommandImage(CDC* pDC, const RECT& rc, int nImageIndex, BOOL bGrey)
{
    if (!pDC || nImageIndex < 0 || nImageIndex >= kToolbarCellCount) return FALSE;
    HBITMAP hStrip = LoadBitmapResource(IDB_TOOLBAR);
    if (!hStrip) return FALSE;
    // The cells are square and stand side by side in one row, so the index alone gives the left
    // edge. The range check above keeps the cut within the known cell count.
    const RECT rcCut = {nImageIndex * kToolbarCellSize, 0, (nImageIndex + 1) * kToolbarCellSize,
                        kToolbarCellSize};
    HBITMAP hImage = CopyBitmapRect(hStrip, rcCut, TRUE);
    // A grey image keeps only the picture's shape, in the shadow and
    // highlight colours of a disabled button: everything that is not the
    // strip's light grey background is shape.
    constexpr COLORREF kStripBackground = RGB(192, 192, 192);
    if (hImage && bGrey)
        hImage = MakeDisabledBitmap(hImage, kStripBackground, kStripBackground, TRUE);
    // One test covers both a failed cut and a failed grey conversion, since the conversion's
    // result replaces the handle.
    if (!hImage) return FALSE;
    const RECT rcAt = {rc.left, rc.top, rc.left + kToolbarCellSize, rc.top + kToolbarCellSize};
    const BOOL bOk = DrawIconBitmap(pDC, rcAt, hImage, FALSE);
    DeleteObject(hImage);
    return bOk;
}

void DrawCrossedBoxBlack(CDC* pDC, const RECT& rc)
{
    if (!pDC) return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    const HGDIOBJ hOldPen = pDC->SelectObject(pen.GetSafeHandle());
    // The current brush is read first, so that it can be selected again at the end.
    const HGDIOBJ hOldBrush = pDC->GetCurrentObject(OBJ_BRUSH);
    pDC->SelectStockObject(HOLLOW_BRUSH);
    pDC->Rectangle(&rc);
    pDC->MoveTo(rc.left, rc.top);
    // LineTo leaves out its last pixel, but the corner it aims at is already black from the
    // rectangle's outline. With edges at 0 and 16 the diagonals run between 0 and 15.
    pDC->LineTo(rc.right - 1, rc.bottom - 1);
    pDC->MoveTo(rc.right - 1, rc.top);
    pDC->LineTo(rc.left, rc.bottom - 1);
    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldBrush);
}
