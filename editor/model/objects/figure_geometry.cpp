// Geometry of CFigure: draw rectangles, snapping and sizing, resize
// handles, hit tests, outline polygons and the clipping of connector ends.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/geometry/point_array.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/region.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace
{
// Room for the most points an outline may have, left unfilled: only the
// points an outline has are written and then read, and filling the whole
// room on every call cost far more than the outline itself (connector ends
// are clipped to outlines thousands of times when a diagram is loaded).
template <class T> class OutlineRoom
{
    // Malloc runs no constructors and free no destructors, so only types that need neither may be
    // stored here.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit OutlineRoom(size_t n) : m_p(static_cast<T*>(std::malloc(n * sizeof(T)))) {}
    ~OutlineRoom() { std::free(m_p); }
    // A copy would free the same block twice.
    OutlineRoom(const OutlineRoom&) = delete;
    OutlineRoom& operator=(const OutlineRoom&) = delete;
    // Null when the allocation failed, so callers test it before use.
    T* data() const { return m_p; }

private:
    T* m_p;
};

// Text format alignment bits.
constexpr WORD kAlignRight = 0x01, kAlignLeft = 0x04, kAlignBottom = 0x10, kAlignTop = 0x40;

// Handles disabled for a pin at each standard position (bit n = handle n).
constexpr int Bits(std::initializer_list<int> handles)
{
    // Handle n sets bit n, so handles 1, 4 and 7 give 2 + 16 + 128 = 146.
    int m = 0;
    for (int h : handles)
        m |= 1 << h;
    return m;
}
// Entry 0 disables nothing and serves positions outside 1 to 12. IsHandleEnabled is the reader.
const int kPinDisabled[13] = {
    0,
    Bits({1, 4, 7, 8, 9}),
    Bits({7, 8, 9}),
    Bits({3, 6, 7, 8, 9}),
    Bits({1, 2, 3, 4, 7}),
    Bits({1, 4, 7}),
    Bits({1, 4, 7, 8, 9}),
    Bits({1, 2, 3, 6, 9}),
    Bits({1, 2, 3}),
    Bits({1, 2, 3, 4, 7}),
    Bits({3, 6, 7, 8, 9}),
    Bits({3, 6, 9}),
    Bits({1, 2, 3, 6, 9}),
};

// The pin staple whose second figure is pFig, if any.
CStaple* FindPinStapleOfPin(const CFigure* pFig)
{
    CZarnDoc* pDoc = pFig->GetDocument();
    if (pDoc && pDoc->m_pStapleList)
        for (POSITION pos = pDoc->m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* pStaple = static_cast<CStaple*>(pDoc->m_pStapleList->GetNextObj(pos));
            if (pStaple->IsPin() && pStaple->m_pFig2 == pFig) return pStaple;
        }
    // The figure's own staple is tried last, which also covers a figure without a document or
    // staple list.
    if (pFig->m_pStaple && pFig->m_pStaple->IsPin() && pFig->m_pStaple->m_pFig2 == pFig)
        return pFig->m_pStaple;
    return nullptr;
}

bool CenteredSquareHolds(CPoint centre, int t, CPoint pt)
{
    // The square is exactly t wide for odd t too: t 5 around x 100 runs from 98 up to but not
    // including 103. With t 0 it is empty and holds nothing.
    CRect sq(centre.x - t / 2, centre.y - t / 2, centre.x - t / 2 + t, centre.y - t / 2 + t);
    return sq.PtInRect(pt) != 0;
}
} // namespace

void GetRectHandlePoint(CPoint& pt, int nHandle, const RECT& rc)
{
    int xs[3] = {rc.left, MidValue(rc.left, rc.right), rc.right};
    int ys[3] = {rc.top, MidValue(rc.top, rc.bottom), rc.bottom};
    if (nHandle < 1 || nHandle > 9)
    {
        pt = CPoint(0, 0);
        return;
    }
    // Handles count in rows of three from the top left, so handle 6 gives column 5 % 3 = 2 and row
    // 5 / 3 = 1, the middle of the right side.
    pt = CPoint(xs[(nHandle - 1) % 3], ys[(nHandle - 1) / 3]);
}

// --- Rectangles ---

void CFigure::GetDrawRect(CRect& rect, int nMode, int nExtra) const
{
    rect = m_rcBounds;
    if (nMode == 0) return;
    // Mode 1 ignores nExtra, so a selected figure still grows by 0 / 2 + 1 = 1 on each side.
    int c = nMode == 1 ? 0 : nExtra;
    if (IsJunction())
    {
        // A junction is drawn around its centre whatever its bounds are. With c 0 the rectangle is
        // empty and PtInRect fails for it.
        CPoint centre = GetCenter();
        rect.SetRect(centre.x - c, centre.y - c, centre.x + c, centre.y + c);
        return;
    }
    if ((nMode == 1 || nMode == 2) && m_attribs.m_bShadow)
    {
        CShadowEffect shadow;
        GetShadowEffect(shadow);
        if (shadow.m_nShadowEffectType != 0) shadow.InflateBounds(rect);
    }
    // The margin applies only to selected figures or in mode 3. With nExtra 6 it is 6 / 2 + 1 = 4,
    // while an unselected figure in mode 4 keeps its plain bounds.
    if (IsSelected() || nMode == 3) rect.InflateRect(c / 2 + 1, c / 2 + 1);
}

BOOL CFigure::IsWithinRect(const RECT& rc, int nExtra) const
{
    CRect r;
    GetDrawRect(r, 4, nExtra);
    // PtInRect leaves out the right and bottom edges of rc, so a figure that ends exactly on one
    // of them does not count as within.
    return PtInRect(&rc, r.TopLeft()) && PtInRect(&rc, r.BottomRight());
}

BOOL CFigure::IsPointInBounds(CPoint pt, int nExtra) const
{
    CRect r;
    GetDrawRect(r, 4, nExtra);
    return r.PtInRect(pt);
}

BOOL CFigure::IsWithinRegion(const gdi::Region& region) const
{
    const CRect& r = m_rcBounds;
    return region.Contains(r.left, r.top) && region.Contains(r.right, r.top) &&
           region.Contains(r.left, r.bottom) && region.Contains(r.right, r.bottom);
}

CPoint CFigure::GetCenter() const
{
    return CPoint(MidValue(m_rcBounds.left, m_rcBounds.right),
                  MidValue(m_rcBounds.top, m_rcBounds.bottom));
}

void CFigure::GetCenterXY(int& x, int& y) const
{
    CPoint c = GetCenter();
    x = c.x, y = c.y;
}

CPoint CFigure::GetAnchorPoint() const
{
    // The anchor is the place that stays put when the size changes: growing right holds the left
    // edge, growing down holds the top. Without a centre, right or down bit, the right and bottom
    // edges are the fixed ones.
    DWORD w1 = m_attribs.m_dwBehavior[0];
    CPoint c = GetCenter();
    int x = (w1 & BF1_GROW_HCENTER) ? c.x
            : (w1 & BF1_GROW_RIGHT) ? m_rcBounds.left
                                    : m_rcBounds.right;
    int y = (w1 & BF1_GROW_VCENTER) ? c.y
            : (w1 & BF1_GROW_DOWN)  ? m_rcBounds.top
                                    : m_rcBounds.bottom;
    return CPoint(x, y);
}

void CFigure::SetRect(const RECT& rc, BOOL bKeepSnapshots)
{
    m_rcBounds = rc;
    // Staples at either end of this figure take a new snapshot of its rectangle. Callers that must
    // keep the old snapshots for comparison pass bKeepSnapshots.
    if (bKeepSnapshots || !m_pDoc || !m_pDoc->m_pStapleList) return;
    for (POSITION pos = m_pDoc->m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pDoc->m_pStapleList->GetNextObj(pos));
        if (pStaple->m_pFig1 == this) pStaple->SnapshotFig1();
        if (pStaple->m_pFig2 == this) pStaple->SnapshotFig2();
    }
}

BOOL CFigure::FitToRect(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nHandle)
{
    int nFitH = 0, nFitW = 0;
    // The measured text size becomes the minimum that SnapBounds enforces, and it replaces the
    // wanted size where a size-to-text bit is set.
    CalcTextFitSize(nFitW, nFitH, 0, nullptr, nullptr);
    return SnapBounds(rect, nHeight, nWidth, bApply, nFitH, nFitW, nHandle);
}

BOOL CFigure::SizeToText(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nHandle)
{
    // The flags are changed in the attribute record itself because the functions called below read
    // them from there. Both words must be put back before returning.
    DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    m_attribs.m_dwBehavior[0] |= BF1_LABEL_SIZING;
    m_attribs.m_dwBehavior[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;
    m_attribs.m_dwBehavior[1] &=
        ~(DWORD)(BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT | BF2_SNAP_TB_EDGES | BF2_SNAP_LR_EDGES);
    BOOL bChanged = FitToRect(rect, nHeight, nWidth, bApply, nHandle);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    return bChanged;
}

BOOL CFigure::SnapBounds(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nMinHeight,
                         int nMinWidth, int nHandle)
{
    DWORD w1 = m_attribs.m_dwBehavior[0], w2 = m_attribs.m_dwBehavior[1];
    // Without grid alignment these bits are dropped from the local copy only; the figure's own
    // flags stay as they are.
    if (!m_pDoc || !m_pDoc->m_bAlignToGrid) w2 &= ~(DWORD)0xF3;
    // The minimum replaces the wanted size here, so a caller that leaves these bits set must pass
    // a real minimum and not 0.
    if (w1 & BF1_SIZE_TO_TEXT_A) nWidth = nMinWidth;
    if (w1 & BF1_SIZE_TO_TEXT_B) nHeight = nMinHeight;
    if (m_pDoc && ZarnSettings().SmartGrowth)
    {
        // Smart growth may rewrite the pair, but the result serves this one computation and is not
        // stored.
        DWORD pair[2] = {w1, w2};
        m_pDoc->ApplySmartGrowth(this, pair);
        w1 = pair[0], w2 = pair[1];
    }
    int xStep = m_pDoc ? m_pDoc->m_nSnapX : 0, yStep = m_pDoc ? m_pDoc->m_nSnapY : 0;
    const POINT* pGuides = m_pDoc ? m_pDoc->m_ptSnapGuides : nullptr;
    int nGuides = m_pDoc ? m_pDoc->m_nSnapGuideCount : 0;
    // Snapped edges stay inside the document's workspace.
    POINT workspace[4] = {};
    int nRegion = 0;
    if (m_pDoc)
    {
        const CRect& ws = m_pDoc->m_rectWorkspace;
        workspace[0] = {ws.left, ws.top};
        workspace[1] = {ws.right, ws.top};
        workspace[2] = {ws.right, ws.bottom};
        workspace[3] = {ws.left, ws.bottom};
        nRegion = 4;
    }
    CRect in = rect;
    RECT rc = rect;
    SnapResizedRect(rc, nHeight, nWidth, nMinHeight, nMinWidth, kMaxFigSide, kMaxFigSide, xStep,
                    yStep, pGuides, nGuides, nRegion, nRegion ? workspace : nullptr, w1, w2,
                    nHandle);
    rect = rc;
    if (bApply)
    {
        // The bounds must be set before the wrapping, since the text boxes are computed from them.
        // SetRect is not used, so this step takes no staple snapshots.
        m_rcBounds = rect;
        WrapTextsToBoxes();
    }
    // Compares with the rectangle passed in, not with the old bounds: TRUE means that snapping or
    // the size limits altered the request.
    return rect != in;
}

BOOL CFigure::MoveBy(int dx, int dy, BOOL bReleaseSnaps, BOOL bApply)
{
    // A move must keep the size. SnapBounds gets minimums of 0 below, so an active size-to-text
    // bit would replace the width or height with 0, and size snapping could change them as well.
    DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    m_attribs.m_dwBehavior[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;
    m_attribs.m_dwBehavior[1] &= ~(DWORD)(BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT);
    if (bReleaseSnaps)
        m_attribs.m_dwBehavior[1] &=
            ~(DWORD)(BF2_SNAP_HCENTER | BF2_SNAP_VCENTER | BF2_SNAP_TB_EDGES | BF2_SNAP_LR_EDGES);
    CRect rc = m_rcBounds;
    rc.OffsetRect(dx, dy);
    SnapBounds(rc, rc.Height(), rc.Width(), bApply, 0, 0, 0);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    // After an applied move the bounds already equal rc, so the comparison alone would give FALSE;
    // bApply makes the answer TRUE even for a move by 0.
    return rc != m_rcBounds || bApply;
}

BOOL CFigure::AdjustSides(CRect& rect, int dl, int dt, int dr, int db, BOOL bReleaseSnaps)
{
    rect.SetRect(m_rcBounds.left + dl, m_rcBounds.top + dt, m_rcBounds.right + dr,
                 m_rcBounds.bottom + db);
    // Equality is tested before snapping. Once any side was asked to move the answer is TRUE, even
    // if snapping brings the rectangle back to the bounds.
    if (rect == m_rcBounds) return FALSE;
    DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    m_attribs.m_dwBehavior[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;
    m_attribs.m_dwBehavior[1] &= ~(DWORD)(BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT);
    if (bReleaseSnaps)
        m_attribs.m_dwBehavior[1] &=
            ~(DWORD)(BF2_SNAP_HCENTER | BF2_SNAP_VCENTER | BF2_SNAP_TB_EDGES | BF2_SNAP_LR_EDGES);
    // Never applied to the figure: the caller gets only the rectangle. ClipToOutline relies on
    // this to try side shifts without changing the bounds.
    SnapBounds(rect, rect.Height(), rect.Width(), FALSE, 0, 0, 0);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    return TRUE;
}

// --- Handles ---

int CFigure::HitTestHandle(CPoint pt, int nTol)
{
    // A junction has no sides to drag, so only its centre, handle 5, can be hit.
    if (IsJunction()) return CenteredSquareHolds(GetCenter(), nTol, pt) ? 5 : 0;
    const CRect& r = m_rcBounds;
    int mx = MidValue(r.left, r.right), my = MidValue(r.top, r.bottom);
    // Corners come before side middles, so they win where the squares of a small figure overlap.
    // Right and bottom positions are one less than the edge, which PtInRect counts as outside. A
    // disabled handle is passed over and a later one under the same point can still answer.
    struct
    {
        int handle;
        CPoint at;
    } order[8] = {
        {1, CPoint(r.left, r.top)},      {7, CPoint(r.left, r.bottom - 1)},
        {3, CPoint(r.right - 1, r.top)}, {9, CPoint(r.right - 1, r.bottom - 1)},
        {4, CPoint(r.left, my)},         {6, CPoint(r.right - 1, my)},
        {2, CPoint(mx, r.top)},          {8, CPoint(mx, r.bottom - 1)},
    };
    for (const auto& h : order)
        if (CenteredSquareHolds(h.at, nTol, pt) && IsHandleEnabled(h.handle)) return h.handle;
    return 0;
}

BOOL CFigure::IsHandleEnabled(int nHandle)
{
    // Only a stapled figure can have disabled handles, and handle 5 sizes nothing.
    if (!m_pStaple || nHandle == 5) return TRUE;
    CStaple* pStaple = m_pStaple;
    if (pStaple->m_pFig1 == this && pStaple->IsLatLabel() &&
        pStaple->m_nStapleType == STAPLE_LATLBL)
    {
        WORD fmt = m_attribs.m_wTextFormat;
        bool left = nHandle == 1 || nHandle == 4 || nHandle == 7;
        bool right = nHandle == 3 || nHandle == 6 || nHandle == 9;
        bool top = nHandle <= 3;
        bool bottom = nHandle >= 7;
        // The side the text is aligned to cannot be dragged, and a corner is blocked by either of
        // its sides. Left and top alignment together disable 1, 2, 3, 4 and 7 and leave 6, 8 and
        // 9.
        if ((left && (fmt & kAlignLeft)) || (right && (fmt & kAlignRight)) ||
            (top && (fmt & kAlignTop)) || (bottom && (fmt & kAlignBottom)))
            return FALSE;
        return TRUE;
    }
    if (CStaple* pPin = FindPinStapleOfPin(this))
    {
        // A pin moved off its standard position may be sized from every handle. At position 2 with
        // no offset, handles 7, 8 and 9 are disabled.
        if (pPin->m_nOffsetX != 0 || pPin->m_nOffsetY != 0) return TRUE;
        int nPos = pPin->GetPositionLoose();
        return (kPinDisabled[nPos >= 1 && nPos <= 12 ? nPos : 0] & (1 << nHandle)) == 0;
    }
    return TRUE;
}

BOOL CFigure::CalcResizeRect(CRect& rect, int nHandle, int dx, int dy, int nMinHeight,
                             int nMinWidth, BOOL bApply)
{
    rect = m_rcBounds;
    // A copy is needed because an applying call overwrites m_rcBounds before the final comparison.
    const CRect before = m_rcBounds;
    DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    // A reference, not a copy: FitToRect and SnapBounds read the growth bits from the attribute
    // record, so the choices made below must already be in it.
    DWORD& w1 = m_attribs.m_dwBehavior[0];
    const DWORD w2 = m_attribs.m_dwBehavior[1];
    CPoint pt;
    GetHandlePoint(pt, nHandle);
    pt.Offset(dx, dy);
    CPoint c = GetCenter();
    int width = rect.Width(), height = rect.Height();
    bool hLeft = nHandle == 1 || nHandle == 4 || nHandle == 7;
    bool hRight = nHandle == 3 || nHandle == 6 || nHandle == 9;
    bool vTop = nHandle >= 1 && nHandle <= 3;
    bool vBottom = nHandle >= 7 && nHandle <= 9;

    // With bounds from x 100 to 200, dragging handle 6 by 20 puts the point at 220. Normally the
    // width becomes 220 - 100 = 120. With the centre kept at 150 it becomes 2 * 70 = 140, giving
    // 80 to 220, so the opposite side moves too.
    if (w2 & BF2_HCENTER_STATIONARY)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_H_GROUP) | BF1_GROW_HCENTER;
        if (hLeft || hRight) width = 2 * std::abs(pt.x - c.x);
    }
    else if (hLeft)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_H_GROUP) | BF1_GROW_LEFT;
        // Dragging past the opposite edge gives width 0 rather than a flipped rectangle. The
        // minimums are applied later by the snapping.
        width = std::max(0, rect.right - pt.x);
    }
    else if (hRight)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_H_GROUP) | BF1_GROW_RIGHT;
        width = std::max(0, pt.x - rect.left);
    }
    if (w2 & BF2_VCENTER_STATIONARY)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_V_GROUP) | BF1_GROW_VCENTER;
        if (vTop || vBottom) height = 2 * std::abs(pt.y - c.y);
    }
    else if (vTop)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_V_GROUP) | BF1_GROW_UP;
        height = std::max(0, rect.bottom - pt.y);
    }
    else if (vBottom)
    {
        w1 = (w1 & ~(DWORD)BF1_GROW_V_GROUP) | BF1_GROW_DOWN;
        height = std::max(0, pt.y - rect.top);
    }

    bool corner = nHandle == 1 || nHandle == 3 || nHandle == 7 || nHandle == 9;
    bool autoScale = (w1 & BF1_AUTO_TEXT_SCALE) != 0;
    // Keeping the aspect matters for corner handles only, while automatic text scaling forces it
    // for the side handles as well.
    if (((w1 & BF1_KEEP_ASPECT) && corner) || autoScale)
    {
        int w = width, h = height;
        // The old size supplies the ratio, so a figure with a zero side keeps the requested size.
        if (before.Width() > 0 && before.Height() > 0)
        {
            FitSizeToAspect(width, height, before.Width(), before.Height(), w, h, FALSE);
            // An unchanged result means the first fit had nothing to correct; the second call then
            // uses the other mode of the fit.
            if (autoScale && w == width && h == height)
                FitSizeToAspect(width, height, before.Width(), before.Height(), w, h, TRUE);
        }
        width = w, height = h;
    }

    // The rectangle of the new size placed against the growth anchor.
    if (w1 & BF1_GROW_HCENTER)
        rect.left = c.x - width / 2;
    else if (w1 & BF1_GROW_LEFT)
        rect.left = before.right - width;
    rect.right = rect.left + width;
    if (w1 & BF1_GROW_VCENTER)
        rect.top = c.y - height / 2;
    else if (w1 & BF1_GROW_UP)
        rect.top = before.bottom - height;
    rect.bottom = rect.top + height;

    // A minimum of -1 in either direction asks for the text size to be measured and used for both.
    if (nMinHeight == -1 || nMinWidth == -1)
        FitToRect(rect, height, width, bApply, nHandle);
    else
        SnapBounds(rect, height, width, bApply, nMinHeight, nMinWidth, nHandle);

    // Only a trial rectangle is adjusted to the staple; an applying call has already stored its
    // bounds.
    if (!bApply && m_pDoc && m_pStaple)
    {
        if (m_pStaple->m_pFig1 == this && m_pStaple->m_nStapleType == STAPLE_LATLBL)
        {
            // A lateral label of the new size stays beside its connector.
            CRect rc;
            m_pStaple->CalcLatLabelRectForSize(rect.Width(), rect.Height(), rc);
            rect = rc;
        }
        else if (CStaple* pPin = FindPinStapleOfPin(this))
        {
            if (!pPin->PinKeepsOnPinResize())
            {
                CRect rc;
                pPin->CalcPinRect(rect.Width(), rect.Height(), rc);
                rect = rc;
            }
        }
    }
    // The growth bits chosen for the dragged side stay set; everything else
    // the computation changed is put back.
    DWORD grown = w1 & (BF1_GROW_H_GROUP | BF1_GROW_V_GROUP);
    m_attribs.m_dwBehavior[0] = (saved[0] & ~(DWORD)(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP)) | grown;
    m_attribs.m_dwBehavior[1] = saved[1];
    return rect != before;
}

// --- Hit tests ---

BOOL CFigure::HitsOnlyOnOutline() const
{
    // An opaque fill makes a bracket figure hittable all over. The sequence flag is checked on its
    // own, but HitTest accepts opaque figures before it asks here.
    if (HasBracketSymbol() && !(HasFillArea() && IsOpaque())) return TRUE;
    return (m_attribs.m_dwBehavior[0] & BF1_SEQUENCE) != 0;
}

BOOL CFigure::HitTest(CPoint pt, int nTol, BOOL bFeedbackRect, BOOL bSkipBoxes)
{
    CRect rc;
    GetDrawRect(rc, bFeedbackRect ? 3 : 4, nTol);
    // The cheap rectangle test comes first, so most misses never build the outline. Its tolerance
    // widens the area only as far as GetDrawRect applies nExtra.
    if (!rc.PtInRect(pt)) return FALSE;
    int n = 0;
    std::vector<POINT> outline(kMaxOutlinePoints + 1);
    POINT* pts = outline.data();
    BOOL bOutline = GetOutlinePolygon(n, pts);
    if (bOutline)
    {
        // With an outline polygon, a point outside it is a miss whatever the tolerance, and fewer
        // than four points never give a hit.
        if (n < 4 || !PtInPolygonWinding(n, pts, pt)) return FALSE;
    }
    if (HasFillArea() && IsOpaque()) return TRUE;
    if (!HitsOnlyOnOutline()) return TRUE;
    if (!bSkipBoxes && TextBoxFromPoint(pt, TRUE) >= 0) return TRUE;
    if (bOutline)
    {
        for (int i = 0; i < n; ++i)
        {
            const POINT& a = pts[i];
            // The modulo joins the last point back to the first, so the closing side can be hit
            // too.
            const POINT& b = pts[(i + 1) % n];
            if (IsPointNearSegment(pt.x, pt.y, a.x, a.y, b.x, b.y, nTol, nullptr)) return TRUE;
        }
    }
    IFigTableAccess* pAccess = GetFigTableAccess();
    RECT part;
    if (!bSkipBoxes && HasSymbol() &&
        pAccess->SymbolPartRect(m_pDoc, m_attribs.m_nSymbol, m_rcBounds, part) &&
        PtInRect(&part, pt))
        return TRUE;
    // A figure with no outline primitives to test would otherwise be impossible to pick, so its
    // whole area counts as a hit.
    if (!HasSymbol() || !pAccess->SymbolHasOutline(m_pDoc, m_attribs.m_nSymbol)) return TRUE;
    return pAccess->SymbolOutlineHit(m_pDoc, m_attribs.m_nSymbol, m_rcBounds, pt, nTol) > 0;
}

BOOL CFigure::GetTextBoxRect(CRect& rect, int nBox) const
{
    // On failure rect is left untouched, so callers must check the result before using it.
    if (!HasSymbol() || nBox < 0 || nBox >= GetTextBoxCount()) return FALSE;
    RECT out;
    if (!GetFigTableAccess()->SymbolTextBoxRect(m_pDoc, m_attribs.m_nSymbol, nBox, m_rcBounds, out))
        return FALSE;
    rect = out;
    return TRUE;
}

int CFigure::TextBoxFromPoint(CPoint pt, BOOL bSkipHidden) const
{
    // The hidden-text flags hold one bit per box, which limits the search to 32 boxes. Where boxes
    // overlap, the lowest index answers.
    int nBoxes = std::min(GetTextBoxCount(), 32);
    for (int i = 0; i < nBoxes; ++i)
    {
        if (bSkipHidden && (m_attribs.m_bHideText & (1 << i))) continue;
        CRect rc;
        if (GetTextBoxRect(rc, i) && rc.PtInRect(pt)) return i;
    }
    return -1;
}

BOOL CFigure::IsPointNearCenter(CPoint pt, int nSize) const
{
    return CenteredSquareHolds(GetCenter(), nSize, pt);
}

int CFigure::GetZoneAtPoint(CPoint pt) const
{
    const CRect& r = m_rcBounds;
    // Zone 0 means outside the bounds or a grouped figure.
    if (!r.PtInRect(pt) || IsGrouped()) return 0;
    // For a figure from 0 to 100 the third is 33: x below 33 is the first column, above 67 the
    // last, and 33 to 67 the middle. The point (10, 50) thus falls in column 0, row 1, zone 4.
    int col = pt.x < r.left + r.Width() / 3 ? 0 : pt.x > r.right - r.Width() / 3 ? 2 : 1;
    int row = pt.y < r.top + r.Height() / 3 ? 0 : pt.y > r.bottom - r.Height() / 3 ? 2 : 1;
    static const int kZones[3][3] = {{1, 2, 3}, {4, 3, 5}, {6, 7, 8}};
    return kZones[row][col];
}

// --- Outline ---

BOOL CFigure::HasOutlinePolygon() const
{
    // A figure with its own hot zone is answered without allocating the buffer that
    // GetOutlinePoints needs to write into.
    if (m_hotZone.HasPoints()) return TRUE;
    std::vector<CFloatPoint> pts(kMaxOutlinePoints);
    int n = 0;
    return GetOutlinePoints(n, pts.data());
}

BOOL CFigure::GetOutlinePoints(int& n, CFloatPoint* pts) const
{
    n = 0;
    // The figure's own hot zone overrides symbol and style. If reading it fails there is no fall
    // back to either.
    if (m_hotZone.HasPoints()) return m_hotZone.GetPoints(n, pts) && n > 0;
    IFigTableAccess* pAccess = GetFigTableAccess();
    if (!pAccess || !m_pDoc) return FALSE;
    // A picture figure skips its symbol's outline but can still take one from its style. pts must
    // hold kMaxOutlinePoints entries.
    if (!HasPicture() && m_attribs.m_nSymbol != -1 && HasSymbol() &&
        pAccess->SymbolOutlinePoints(m_pDoc, m_attribs.m_nSymbol, n, pts) && n > 0)
        return TRUE;
    if (m_nStyle != -1 && pAccess->StyleOutlinePoints(m_pDoc, m_nStyle, n, pts) && n > 0)
        return TRUE;
    // A failed lookup may have left a count in n, so it is cleared again.
    n = 0;
    return FALSE;
}

BOOL CFigure::GetOutlinePolygon(int& n, POINT* pts, const RECT* pRect) const
{
    OutlineRoom<CFloatPoint> room(kMaxOutlinePoints);
    CFloatPoint* outline = room.data();
    int nOutline = 0;
    if (!outline || !GetOutlinePoints(nOutline, outline))
    {
        n = 0;
        return FALSE;
    }
    const RECT& rc = pRect ? *pRect : m_rcBounds;
    // Outline points live in a 2048 box and are stretched to rc on each axis. With rc from x 100
    // to 1124 the scale is 0.5, so a point at 512 lands on 100 + 256 = 356.
    double sx = (rc.right - rc.left) / 2048.0, sy = (rc.bottom - rc.top) / 2048.0;
    // At most kMaxOutlinePoints points are written and the polygon is not closed; a caller that
    // closes it needs room for one more.
    n = std::min(nOutline, kMaxOutlinePoints);
    for (int i = 0; i < n; ++i)
    {
        pts[i].x = rc.left + (int)std::lround(outline[i].m_fX * sx);
        pts[i].y = rc.top + (int)std::lround(outline[i].m_fY * sy);
    }
    return TRUE;
}

BOOL CFigure::SetHotZonePoints(int n, const POINT* pts)
{
    // A refused call returns before the present hot zone is touched. Coordinates are passed on
    // unscaled.
    if (n < CHotZone::kMinPoints || n > CHotZone::kMaxPoints || !pts) return FALSE;
    std::vector<CFloatPoint> zone(n);
    for (int i = 0; i < n; ++i)
        zone[i] = CFloatPoint((float)pts[i].x, (float)pts[i].y);
    return m_hotZone.SetPoints(n, zone.data()) != 0;
}

CPoint CFigure::GetConPtPosInRect(int nConPt, const RECT& rc) const
{
    CPoint centre(MidValue(rc.left, rc.right), MidValue(rc.top, rc.bottom));
    // The centre is the answer for every case without a usable point: a negative id, a figure that
    // refuses connections, no list or an unknown id. Callers cannot tell these apart from a point
    // at the centre.
    if (nConPt < 0 || (m_attribs.m_dwBehavior[0] & BF1_NO_CONNECT)) return centre;
    CConPtList* pList = const_cast<CConPtHolder&>(m_conPts).GetList(FALSE);
    POINT pt;
    if (!pList || !pList->GetPointPos(nConPt, rc, pt)) return centre;
    return CPoint(pt);
}

CPoint CFigure::ClipToOutline(int nConPt, CPoint ptOther, const int* pDeltas, const CPoint* pAnchor,
                              BOOL bCenter)
{
    CRect rc = m_rcBounds;
    int dl = 0, dt = 0, dr = 0, db = 0;
    if (pDeltas)
    {
        dl = pDeltas[0], dt = pDeltas[1], dr = pDeltas[2], db = pDeltas[3];
        // The deltas describe a resize still in progress, so the line is clipped to the rectangle
        // the figure would get, after snapping.
        if (!AdjustSides(rc, dl, dt, dr, db, FALSE)) rc = m_rcBounds;
    }
    CPoint centre(MidValue(rc.left, rc.right), MidValue(rc.top, rc.bottom));
    if (bCenter || IsJunction()) return centre;
    CPoint ref;
    if (pAnchor)
    {
        // The anchor moves with the figure: by the shift of its left-top.
        ref = *pAnchor;
        ref.Offset(rc.left - m_rcBounds.left, rc.top - m_rcBounds.top);
    }
    else
        ref = GetConPtPosInRect(nConPt, rc);
    // This flag lets the line run right up to its connection point, but an end on the centre (-1)
    // is still cut at the outline.
    if ((m_attribs.m_dwBehavior[0] & BF1_CONPT_NO_CUT) && nConPt != -1) return ref;

    CLineSeg seg(ptOther, ref);
    // The first label of the figure that the line crosses outside the figure.
    bool bLabelHit = false;
    POINT labelHit{0, 0};
    if (m_pDoc && m_pDoc->m_pStapleList)
        ForEachStapleAtFig1(*m_pDoc->m_pStapleList, this,
                            [&](CStaple* pStaple)
                            {
                                if (bLabelHit || !pStaple->m_pFig2 || !pStaple->IsFigLabel())
                                    return;
                                CRect lbl = pStaple->m_pFig2->m_rcBounds;
                                // Labels are assumed to shift with the left-top corner of the
                                // figure while it is being resized.
                                lbl.OffsetRect(rc.left - m_rcBounds.left, rc.top - m_rcBounds.top);
                                POINT hit;
                                // A crossing inside the figure is ignored, because there the line
                                // has already ended at the outline.
                                if (IntersectSegmentWithRect(seg, lbl, hit) && !rc.PtInRect(hit))
                                    bLabelHit = true, labelHit = hit;
                            });
    if (bLabelHit) return CPoint(labelHit);

    // A fixed anchor that already lies on the outline is where the line ends.
    // The crossing nearest the other end would be on the near side when that
    // end lies behind the figure, and the stored end point, which is the
    // anchor, would move there for good.
    int n = 0;
    OutlineRoom<POINT> room(kMaxOutlinePoints + 1);
    POINT* pts = room.data();
    POINT hit;
    if (pts && GetOutlinePolygon(n, pts, &rc) && n >= 2)
    {
        // The closing point uses the extra entry reserved in the buffer, so the side from the last
        // point to the first is tested too.
        pts[n] = pts[0];
        if (pAnchor && IsPointNearPolyline(pts, n + 1, ref.x, ref.y, 1, nullptr)) return ref;
        if (IntersectSegmentWithPolyline(seg, hit, pts, n + 1, TRUE, nullptr, nullptr))
            return CPoint(hit);
        // A line that misses the outline, for example with both ends inside it, ends at the
        // reference point.
        return ref;
    }
    // Without a usable polygon the rectangle serves as the outline, closed by repeating its first
    // corner, under the same rules for anchor and crossing.
    const POINT box[5] = {{rc.left, rc.top},
                          {rc.right, rc.top},
                          {rc.right, rc.bottom},
                          {rc.left, rc.bottom},
                          {rc.left, rc.top}};
    if (pAnchor && IsPointNearPolyline(box, 5, ref.x, ref.y, 1, nullptr)) return ref;
    if (IntersectSegmentWithRect(seg, rc, hit)) return CPoint(hit);
    return ref;
}
