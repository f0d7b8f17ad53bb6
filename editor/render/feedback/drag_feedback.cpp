/*
 * Draws drag feedback for figures, connectors and groups in inverting or XOR modes, so that
 * drawing again with the same arguments takes it away. DragMoveSet, DrawTrackMoved and
 * DrawScaledTrack work out where a figure would land and pass that rectangle to DrawTrackOutline,
 * which draws a traced outline, an inverted body or a label image there; connectors go to
 * DrawConnectorTrack. Two pieces of state outlive a call: one cached label image, and the
 * connector last found by MoveFigWithLabelSnap, which GetLabelSnapCon hands out until a call with
 * a null DC clears it.
 */
#include "editor/render/feedback/drag_feedback.h"

#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/group.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/render/feedback/connector_track.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/feedback/label_feedback.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The one label image kept while labels are dragged.
struct CLabelTrackCache
{
    // Owned by the cache and deleted in Clear. Callers of GetLabelTrackBitmap only borrow it, and
    // lose it at the next render or clear.
    HBITMAP hImage = nullptr;
    CFigAttribs attribs;
    CString strText;
    CString strInits;
    // sizeImage is in device pixels and sizeLabel in logical units, so a change of zoom shows in
    // the first even when the label itself keeps its size.
    CSize sizeImage{0, 0};
    CSize sizeLabel{0, 0};
    int32_t nKey = 0;
    // Counts attempts to render, failed ones included, and is not reset by Clear.
    int nRenders = 0;

    ~CLabelTrackCache() { Clear(); }
    void Clear()
    {
        if (hImage) DeleteObject(hImage);
        hImage = nullptr;
    }
};

CLabelTrackCache& LabelCache()
{
    static CLabelTrackCache cache;
    return cache;
}

// Tolerates the one-unit change that rounding to device pixels can cause as a label moves. A
// cached width of 80 still serves 81, but 82 forces a render. A hit leaves the stored sizes alone,
// so small steps cannot add up to a larger drift.
bool Near(CSize a, CSize b)
{
    return std::abs(a.cx - b.cx) <= 1 && std::abs(a.cy - b.cy) <= 1;
}

// Decides whether the cached image may be reused, so an attribute that changes the look of a label
// has to be compared here. The picture is compared by handle, and the font byte by byte, where a
// needless mismatch costs only another render.
bool SameAttribs(const CFigAttribs& a, const CFigAttribs& b)
{
    return a.m_nSymbol == b.m_nSymbol && a.m_nIcon == b.m_nIcon &&
           a.m_wTextFormat == b.m_wTextFormat && a.m_nBorderWidth == b.m_nBorderWidth &&
           a.m_nPenStyle == b.m_nPenStyle && a.m_crTextColor == b.m_crTextColor &&
           a.m_crBorderColor == b.m_crBorderColor && a.m_bHideText == b.m_bHideText &&
           a.m_nPictureType == b.m_nPictureType && a.m_hPicture == b.m_hPicture &&
           a.m_dwBehavior[0] == b.m_dwBehavior[0] && a.m_dwBehavior[1] == b.m_dwBehavior[1] &&
           a.m_fill.IsIdentical(b.m_fill) &&
           std::memcmp(&a.m_font.m_lf, &b.m_font.m_lf, sizeof(LOGFONT)) == 0;
}

const CFigureSymbol* SymbolOf(const CFigure& fig)
{
    CZarnDoc* pDoc = fig.GetDocument();
    CFigSymbolsLibrary* pSymbols = pDoc ? pDoc->GetFigSymbols() : nullptr;
    return pSymbols ? pSymbols->GetSymbol(fig.m_attribs.m_nSymbol) : nullptr;
}

// Drawing parameters of the figure's body as feedback.
void FeedbackParams(CFigDrawParams& p, const CFigAttribs& at, const CFigureSymbol* pSymbol,
                    CZarnDoc* pDoc, const char* pszText, const char* pszInits, int nMode)
{
    // The parameters keep pointers into at and to the two texts, so these must outlive the drawing
    // that uses p.
    p.m_pSymbol = pSymbol;
    p.m_pLogFont = &at.m_font.m_lf;
    p.m_nTextFormat = at.m_wTextFormat;
    p.m_pText = pszText;
    p.m_pTextInits = pszInits;
    p.m_nPictureType = at.m_nPictureType;
    p.m_hPicture = at.m_hPicture;
    p.m_pLineSpacing = pDoc ? &pDoc->m_lineSpacing : nullptr;
    p.m_nBorderWidth = 1;
    p.m_nMode = nMode;
    p.m_bScreenOrSample = TRUE;
    p.m_bScreenKind = TRUE;
}
} // namespace

// Draws the figure into a new bitmap, mapped so that rcFigure fills it exactly, and returns a
// handle the caller owns, or null on failure. For a figure from (100, 200) to (300, 260) and an
// image of 100 by 30, the logical point (200, 230) lands on pixel (50, 15).
HBITMAP RenderFigureMask(CDC* pDC, SIZE sizeImage, int nBitsPerPixel, CFigDrawParams& params,
                         const RECT& rcFigure)
{
    if (sizeImage.cx <= 0 || sizeImage.cy <= 0) return nullptr;
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(sizeImage.cx, sizeImage.cy, 1, nBitsPerPixel == 1 ? 1 : 32, nullptr))
        return nullptr;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return nullptr;
    CBitmap* pOld = mem.SelectObject(&bitmap);
    const CRect all(0, 0, sizeImage.cx, sizeImage.cy);
    CBrush black(RGB(0, 0, 0));
    // A bitmap created without initial bits has undefined content, so it is cleared to zeros,
    // which leave the target unchanged under XOR. This comes before the mapping is set, while all
    // still means pixels.
    mem.FillRect(&all, &black);
    // The mode has to come first, because GDI ignores window and viewport extents set in the fixed
    // mapping modes.
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowOrg(rcFigure.left, rcFigure.top);
    mem.SetWindowExt(std::max(1, (int)(rcFigure.right - rcFigure.left)),
                     std::max(1, (int)(rcFigure.bottom - rcFigure.top)));
    mem.SetViewportOrg(0, 0);
    mem.SetViewportExt(sizeImage.cx, sizeImage.cy);
    const CSize windowExt(rcFigure.right - rcFigure.left, rcFigure.bottom - rcFigure.top);
    const CSize viewportExt(sizeImage.cx, sizeImage.cy);
    params.m_pWindowExt = &windowExt;
    params.m_pViewportExt = &viewportExt;
    DrawFigureBody(nullptr, &mem, rcFigure, &params);
    // Both extents are locals of this function, so the caller's params must not keep pointing at
    // them.
    params.m_pWindowExt = params.m_pViewportExt = nullptr;
    // The bitmap leaves the DC before its handle is given away, since GDI lets a bitmap be
    // selected into only one DC at a time. Detach then keeps the CBitmap destructor from deleting
    // it.
    mem.SelectObject(pOld);
    return (HBITMAP)bitmap.Detach();
}

// Returns the cached image when key, texts, attributes and both sizes match, and otherwise renders
// a new one in its place. As there is a single slot, dragging several labels at once renders anew
// each time the label changes. The caller must not delete the result.
HBITMAP GetLabelTrackBitmap(CDC* pDC, SIZE sizeImage, const RECT& rcLabel,
                            const CFigAttribs& attribs, const char* pszText, const char* pszInits,
                            int32_t nKey, const CFigureSymbol* pSymbol, CZarnDoc* pDoc)
{
    if (sizeImage.cx <= 0 || sizeImage.cy <= 0) return nullptr;
    CLabelTrackCache& c = LabelCache();
    const CSize sizeLabel(rcLabel.right - rcLabel.left, rcLabel.bottom - rcLabel.top);
    const CString text = pszText ? pszText : "", inits = pszInits ? pszInits : "";
    if (c.hImage && c.nKey == nKey && c.strText == text && c.strInits == inits &&
        SameAttribs(c.attribs, attribs) && Near(c.sizeImage, sizeImage) &&
        Near(c.sizeLabel, sizeLabel))
        return c.hImage;
    // The old image goes before the new one is made. If rendering fails, hImage stays null, and
    // the next call misses the cache and tries again.
    c.Clear();
    CFigDrawParams p;
    FeedbackParams(p, attribs, pSymbol, pDoc, text, inits, FIGDRAW_ALL);
    // White text and border on the black ground set ink to 1 and leave the rest 0; the transparent
    // fill keeps the interior from being set as well.
    p.m_crText = RGB(255, 255, 255);
    p.m_crBorder = RGB(255, 255, 255);
    p.m_fill.m_nFillType = FILL_TRANSPARENT;
    c.hImage = RenderFigureMask(pDC, sizeImage, 1, p, rcLabel);
    c.attribs.Assign(attribs);
    c.strText = text;
    c.strInits = inits;
    c.sizeImage = sizeImage;
    c.sizeLabel = sizeLabel;
    c.nKey = nKey;
    ++c.nRenders;
    return c.hImage;
}

int GetLabelTrackRenderCount()
{
    return LabelCache().nRenders;
}

void ClearLabelTrackCache()
{
    // Only the image is dropped; the other fields stay, but a null hImage is enough to make the
    // next lookup miss.
    LabelCache().Clear();
}

namespace
{
// Draws the chain of connectors through pCon clipped to the figure's outline
// at r (r itself for a figure without one), every pixel inverted.
void DrawChainInOutline(CZarnDoc& doc, const CFigure& fig, CDC* pDC, const CRect& r,
                        CConnector* pCon)
{
    std::vector<POINT> pts(2048);
    int n = 0;
    // Fewer than three points enclose no area, so the rectangle's corners take their place.
    if (!fig.GetOutlinePolygon(n, pts.data(), &r) || n < 3)
    {
        n = 4;
        pts[0] = {r.left, r.top};
        pts[1] = {r.right, r.top};
        pts[2] = {r.right, r.bottom};
        pts[3] = {r.left, r.bottom};
    }
    // Clip regions are in device units, whatever the mapping mode of the DC.
    pDC->LPtoDP(pts.data(), n);
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts.data(), n, WINDING)) return;
    // One saved state covers both the clip and the raster mode, so RestoreDC undoes them together,
    // also when selecting the clip fails.
    const int nSaved = pDC->SaveDC();
    // Inside what the DC already shows: the outline narrows the clip.
    if (pDC->SelectClipRgn(&rgn, RGN_AND) != ERROR)
    {
        pDC->SetROP2(R2_NOT);
        DrawConChain(doc, pDC, pCon);
    }
    pDC->RestoreDC(nSaved);
}
} // namespace

// Settles the rectangle first: prc or the figure's bounds, then for stapled labels a place at the
// nearest connector. The body, owner tie, cross and connector chain all use that final r. A null
// pSymbol means the figure's own symbol. Since the place depends on the nearest connector, erasing
// needs the connectors unchanged since the first drawing.
void DrawTrackOutline(const CFigure& fig, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2,
                      const RECT* prc, const CFigureSymbol* pSymbol, CConnector* pCon, BOOL bCross)
{
    if (!pDC || fig.IsJunction()) return;
    CRect r = prc ? CRect(*prc) : fig.m_rcBounds;
    CZarnDoc* pDoc = fig.GetDocument();
    if (!pSymbol) pSymbol = SymbolOf(fig);

    // A connector label (and, with the view's DC, a lateral label) stays on
    // the connector nearest to where it is dragged.
    CStaple* pStaple = fig.m_pStaple;
    const bool bConLabel = pStaple && fig.IsConLabel();
    const bool bLatLabel = pStaple && pDC2 && fig.IsLatLabel();
    if (pDoc && (bConLabel || bLatLabel))
    {
        const CPoint c = r.CenterPoint();
        if (CConnector* pNear = pDoc->FindNearestCon(c.x, c.y))
        {
            CRect placed;
            // Both calls keep the label's size and change only its place; they take the height
            // before the width.
            if (bConLabel)
                pStaple->CalcConLabelRect(pStaple->ProjectOnConnector(c, nullptr, pNear), placed,
                                          r.Height(), r.Width());
            else
            {
                CPoint ptOnCon;
                int nSigned = 0;
                pStaple->CalcLatLabelRect(pNear, c, placed, ptOnCon, nSigned, r.Height(),
                                          r.Width());
            }
            r = placed;
        }
    }

    // Pictures and figures traced for their outline drag as that outline.
    std::vector<POINT> outline;
    int n = 0;
    const bool bTraced = fig.HasPicture() || (pSymbol && pSymbol->m_bXRenderHot);
    if (bTraced) outline.resize(2048);
    const bool bOutline = bTraced && fig.GetOutlinePolygon(n, outline.data(), &r) && n > 1;
    if (bOutline)
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        CGdiObject* pOldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
        const int nOldRop = pDC->SetROP2(R2_NOT);
        pDC->Polyline(outline.data(), n);
        pDC->SetROP2(nOldRop);
        pDC->SelectObject(pOldPen);
        if (pOldBrush) pDC->SelectObject(pOldBrush->GetSafeHandle());
    }
    else if (!pDC2 || !fig.IsLabel() || fig.m_strText.IsEmpty() || fig.m_nTextRotate != 0)
    {
        // Reached by figures that are not labels, by labels without text or with rotated text, and
        // by any figure when pDC2 is null. A figure whose outline could not be traced comes here
        // too, unless it qualifies for the label image.
        CFigDrawParams p;
        FeedbackParams(p, fig.m_attribs, pSymbol, pDoc, "", "", FIGDRAW_INVERT);
        DrawFigureBody(nullptr, pDC, r, &p);
    }
    else
    {
        // The label's one-bit image XOR-ed in at its device place.
        CRect dev = r;
        // The image is made in device pixels so that it can be copied one to one. A mapping with a
        // flipped axis would swap the sides, hence the normalizing before width and height are
        // taken.
        pDC2->LPtoDP(&dev);
        dev.NormalizeRect();
        HBITMAP hImage =
            GetLabelTrackBitmap(pDC2, CSize(dev.Width(), dev.Height()), r, fig.m_attribs,
                                fig.m_strText, fig.m_strTextInits, fig.GetId(), pSymbol, pDoc);
        if (hImage)
        {
            CDC mem;
            if (mem.CreateCompatibleDC(pDC2))
            {
                const HGDIOBJ hOld = mem.SelectObject(hImage);
                const int nSaved = pDC2->SaveDC();
                // dev already holds device coordinates, so the mapping is made one to one for the
                // copy; otherwise they would be converted a second time.
                pDC2->SetMapMode(MM_TEXT);
                pDC2->SetWindowOrg(0, 0);
                pDC2->SetViewportOrg(0, 0);
                // When a one-bit source is copied to a colour DC, GDI turns 0 into the target's
                // text colour and 1 into its background colour. With black text on a white
                // background, XOR then flips the pixels under the ink and leaves the others.
                pDC2->BitBlt(dev.left, dev.top, dev.Width(), dev.Height(), &mem, 0, 0, SRCINVERT);
                pDC2->RestoreDC(nSaved);
                // The cached image outlives this DC and must be free to be selected again or
                // deleted later.
                mem.SelectObject(hOld);
            }
        }
    }
    // A figure label whose owner moves freely shows its tie to the owner.
    if (pStaple && fig.IsFigLabel() && pStaple->m_pFig1 && pStaple->m_pFig1 != &fig)
    {
        const CFigure* pOwner = pStaple->m_pFig1;
        if (pOwner->m_bInMoveSet && !(pOwner->m_nLockFlags & (LOCK_FIG_VERT | LOCK_FIG_HORZ)))
            DrawFigLabelTie(pDC, pStaple->m_pFig1, r, pStaple->GetPosition(),
                            ZarnSettings().PageColor);
    }

    // The centre cross, unless the figure is a destruct or terminate mark.
    const bool bNoCross = const_cast<CFigure&>(fig).GetUmlKind() == 24;
    if (bCross && !bNoCross)
    {
        const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // XOR with this pen turns a page-coloured pixel into 0x808080. For a white page the pen is
        // 0x7F7F7F, and 0xFFFFFF ^ 0x7F7F7F gives 0x808080; a second pass gives white again.
        CPen pen(PS_SOLID, 1, ZarnSettings().PageColor ^ 0x808080);
        CPen* pOld = pDC->SelectObject(&pen);
        const int nOldRop = pDC->SetROP2(R2_XORPEN);
        // LineTo leaves out its end point, hence the + 1. The horizontal arm is drawn in two
        // halves that skip the centre, which a second XOR would erase. With a = 4 and c = (100,
        // 50) in pixels, the vertical covers 46 to 54 and the halves 96 to 99 and 101 to 104.
        const int a = info.nCrossArm;
        pDC->MoveTo(c.x, c.y - a);
        pDC->LineTo(c.x, c.y + a + 1);
        pDC->MoveTo(c.x - a, c.y);
        pDC->LineTo(c.x, c.y);
        pDC->MoveTo(c.x + 1, c.y);
        pDC->LineTo(c.x + a + 1, c.y);
        pDC->SetROP2(nOldRop);
        pDC->SelectObject(pOld);
    }

    // The chain of the connector given (the flow the figure drops into)
    // shows inside the figure's outline, inverted like the rest of the
    // feedback so that drawing it again erases it.
    if (pCon && pDoc) DrawChainInOutline(*pDoc, fig, pDC, r, pCon);
}

void DrawTrackMoved(const CFigure& fig, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2, int dx,
                    int dy, BOOL bReleaseSnaps, CConnector* pCon, BOOL bCross)
{
    // Where the move will put it: its sides moved and snapped as on release.
    CRect r;
    // The same offset is given for both pairs of sides, so the figure is moved and not resized.
    // When AdjustSides returns false, the feedback stays at the present bounds.
    if (!const_cast<CFigure&>(fig).AdjustSides(r, dx, dy, dx, dy, bReleaseSnaps))
        r = fig.m_rcBounds;
    DrawTrackOutline(fig, pDC, info, pDC2, &r, nullptr, pCon, bCross);
}

// Draws the whole move set at one offset without storing new positions. Each object passes a rough
// visibility test before its exact place is computed and a second one after it; labels skip both.
// Locks are applied here by zeroing the offset along the locked axis.
void DragMoveSet(CZarnDoc& doc, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2, int dx, int dy,
                 BOOL bReleaseSnaps, BOOL bCross, const CFigure* pFlowFig, CConnector* pFlowCon)
{
    if (!pDC || !doc.m_pMoveSet) return;
    // Nothing moves a connector's end meanwhile: the connectors at each
    // figure are looked up instead of walked for.
    CConsAtFigScope consAtFig(doc);
    // Feedback that would fall wholly outside what the DC shows is left
    // out; whether it is drawn depends only on the object and the offset,
    // so drawing again at the same offset still erases exactly.
    CRect clip;
    // Without a usable clip box nothing is left out: shows then answers true for any rectangle.
    const bool bClip = pDC->GetClipBox(&clip) != 0 && !clip.IsRectEmpty();
    auto shows = [&](CRect r, int nMargin)
    {
        r.NormalizeRect();
        r.InflateRect(nMargin, nMargin);
        return !bClip || CRect().IntersectRect(&r, &clip);
    };
    // Before the exact place is worked out: where the object is and where
    // the offset takes it, with room for what snapping may add.
    const int nSnapRoom = 2 * std::max(doc.m_nSnapX, doc.m_nSnapY) + 16;
    // Tests the box around the old and the shifted place, which also covers a shift along one axis
    // only when the other is locked. Snap steps of 10 and 8 add a room of 2 * 10 + 16 = 36 on each
    // side.
    auto mayShow = [&](CRect r, int nMargin)
    {
        r.NormalizeRect();
        CRect moved = r;
        moved.OffsetRect(dx, dy);
        r.UnionRect(&r, &moved);
        return shows(r, nMargin + nSnapRoom);
    };
    for (POSITION pos = doc.m_pMoveSet->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pMoveSet->GetNextObj(pos);
        const BYTE nLock = pObj->m_nLockFlags;
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto& fig = *static_cast<CFigure*>(pObj);
            if (!fig.IsLabel() && !mayShow(fig.m_rcBounds, info.nCrossArm + 8)) continue;
            const int fdx = (nLock & LOCK_FIG_HORZ) ? 0 : dx,
                      fdy = (nLock & LOCK_FIG_VERT) ? 0 : dy;
            CRect r;
            if (!fig.AdjustSides(r, fdx, fdy, fdx, fdy, bReleaseSnaps)) r = fig.m_rcBounds;
            // A label may show away from its rectangle (on its connector,
            // tied to its owner): labels are always drawn.
            if (fig.IsLabel() || shows(r, info.nCrossArm + 8))
                DrawTrackOutline(fig, pDC, info, pDC2, &r, nullptr,
                                 &fig == pFlowFig ? pFlowCon : nullptr, bCross);
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            // Each end by its own locks; an end on a figure follows the
            // figure's snapped place.
            const auto& con = *static_cast<CConnector*>(pObj);
            // End symbols can reach beyond the line, so the longer one widens the rectangle
            // tested.
            const int nEnds = std::max(con.m_attribs.m_nEnd1Length, con.m_attribs.m_nEnd2Length);
            CRect around(con.m_ptEnd1, con.m_ptEnd2);
            around.NormalizeRect();
            // An end attached to a figure may be computed anew from the figure's place, so the
            // figures' bounds count towards the rough test too.
            for (const CFigure* pEnd : {con.m_pFig1, con.m_pFig2})
                if (pEnd) around.UnionRect(&around, &pEnd->m_rcBounds);
            if (!mayShow(around, nEnds + 8)) continue;
            const int dx1 = (nLock & LOCK_END1_HORZ) ? 0 : dx,
                      dy1 = (nLock & LOCK_END1_VERT) ? 0 : dy;
            const int dx2 = (nLock & LOCK_END2_HORZ) ? 0 : dx,
                      dy2 = (nLock & LOCK_END2_VERT) ? 0 : dy;
            const int d1[4] = {dx1, dy1, dx1, dy1}, d2[4] = {dx2, dy2, dx2, dy2};
            CPoint pt1, pt2;
            // Asks for the points only, so that the line can be tested against the clip before
            // anything is drawn.
            TrackConnectorMove(pDC, con, d1, d2, &pt1, &pt2, TRUE);
            if (shows(CRect(pt1, pt2), nEnds + 8)) DrawConnectorTrack(pDC, con, pt1, pt2, TRUE);
        }
    }
}

namespace
{
// Not owned, and null when no connector was found. It must not be used after the connector is
// deleted.
CConnector* g_pLabelSnapCon = nullptr;
} // namespace

// Called for each step of a drag; a call with a null pDC ends it by forgetting the connector, so
// GetLabelSnapCon has to be read before that. Figures other than connector and lateral labels
// leave the stored connector as it was.
void MoveFigWithLabelSnap(CZarnDoc& doc, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2,
                          CFigure* pFig, int dx, int dy)
{
    if (!pDC)
    {
        g_pLabelSnapCon = nullptr;
        return;
    }
    if (!pFig) return;
    // The connector the feedback puts the label on is the one it slides to.
    if (pFig->IsConLabel() || pFig->IsLatLabel())
    {
        CRect r;
        // The same arguments as DrawTrackMoved uses below, so the search starts from the same
        // centre as the one in DrawTrackOutline and finds the connector shown.
        if (!pFig->AdjustSides(r, dx, dy, dx, dy, FALSE)) r = pFig->m_rcBounds;
        const CPoint c = r.CenterPoint();
        g_pLabelSnapCon = doc.FindNearestCon(c.x, c.y);
    }
    DrawTrackMoved(*pFig, pDC, info, pDC2, dx, dy, FALSE, nullptr, FALSE);
}

CConnector* GetLabelSnapCon()
{
    return g_pLabelSnapCon;
}

// Maps each direct member from the group's present bounds to rcNew and draws it there. Points and
// rectangles are copied first, so the members keep their places.
void DrawScaledTrack(const CGroup& group, CDC* pDC, const CTrackDrawInfo& info, const RECT& rcNew,
                     CDC* pDC2)
{
    if (!pDC) return;
    CRect rcOld;
    group.GetBounds(rcOld);
    for (POSITION pos = group.GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = group.GetNextMemberNode(pos)->m_pObj;
        if (!pObj) continue;
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            const auto* pCon = static_cast<const CConnector*>(pObj);
            POINT pt1 = pCon->m_ptEnd1, pt2 = pCon->m_ptEnd2;
            MapPointBetweenRects(pt1, rcOld, rcNew);
            MapPointBetweenRects(pt2, rcOld, rcNew);
            DrawConnectorTrack(pDC, *pCon, pt1, pt2, TRUE);
        }
        else if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pFig = static_cast<CFigure*>(pObj);
            RECT r = pFig->m_rcBounds;
            MapRectBetweenRects(r, rcOld, rcNew);
            // Detached for the drawing, a connector label draws only itself
            // at its scaled place.
            CStaple* pStaple = pFig->IsConLabel() ? pFig->m_pStaple : nullptr;
            // DrawTrackOutline would otherwise move the label to the nearest connector. The staple
            // must be put back right after the call, so no way out may be added between the two.
            if (pStaple) pFig->m_pStaple = nullptr;
            DrawTrackOutline(*pFig, pDC, info, pDC2, &r, nullptr, nullptr, FALSE);
            if (pStaple) pFig->m_pStaple = pStaple;
        }
    }
}

void DrawTextBoxFrameAt(CDC* pDC, int nBox, const CFigureSymbol* pSymbol, const RECT& rc,
                        COLORREF crBack, const CFigure* pFig)
{
    RECT box;
    CZarnDoc* pDoc = pFig ? pFig->GetDocument() : nullptr;
    const BOOL bOversize = pDoc && pDoc->UseOversizeTextRect();
    // Box indices run from 0 to the count less one. Without pFig the symbol's frame is still
    // drawn, but with no oversize setting and no staple to consider.
    if (!pDC || !pSymbol || nBox < 0 || nBox >= pSymbol->GetTextBoxCount() ||
        !pSymbol->GetTextBoxRect(nBox, rc, box, bOversize))
        return;
    const COLORREF crPage = ZarnSettings().PageColor;
    CStaple* pStaple = pFig ? pFig->m_pStaple : nullptr;
    // The order matters: a label with a staple to another figure or to a flow gets its own kind of
    // frame, and only then does the background decide between the XOR rectangle for white and the
    // dotted one.
    if (pStaple && pFig->IsFigLabel() && pStaple->m_pFig1 && pStaple->m_pFig1 != pFig)
        DrawFigLabelFrame(pDC, pStaple->m_pFig1, box, pStaple->GetPosition(), crPage);
    else if (pStaple && pFig->IsFlowLabel() && pStaple->m_pFig1 && pStaple->m_pCon)
        DrawFlowLabelFrame(pDC, pStaple->m_pFig1, pStaple->m_pCon, box, crPage);
    else if (crBack == RGB(255, 255, 255))
        DrawXorRect(pDC, box, RGB(128, 128, 128), RGB(255, 255, 255), PS_DOT);
    else
        DrawDottedRect(pDC, box, 2);
}

void DrawTextBoxFrame(const CFigure& fig, CDC* pDC, int nBox)
{
    // A figure without a fill area lets the page show through, so the page colour is what the
    // frame has to stand out against.
    const COLORREF crBack =
        fig.HasFillArea() ? fig.m_attribs.m_fill.m_crFillColorSolid : ZarnSettings().PageColor;
    DrawTextBoxFrameAt(pDC, nBox, SymbolOf(fig), fig.m_rcBounds, crBack, &fig);
}
