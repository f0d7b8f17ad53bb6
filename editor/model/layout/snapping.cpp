/*
 * Turns a raw resize or point position into one that respects the grid, the guides and an allowed
 * polygon, with no state kept between calls. A handle resize enters at SnapResizedRect, which
 * snaps the moving corner through SnapPoint and turns the shift into a new size. ClampSizeToGrid
 * then bounds and rounds that size, and PlaceResizedRect decides where it goes. The size must be
 * final before placing, because the new centre is worked out from it. With no handle,
 * PlaceResizedRect passes the rectangle on to SnapRectToGuides, which shifts it without resizing.
 */
#include "editor/model/layout/snapping.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// A rectangle to be resized is first clamped to -16000 to 16000 on both axes.
constexpr int kDrawingExtent = 16000;
// Cap on the polygon crossings gathered in one SnapPoint call; the candidate array is this size
// plus four places for the box corners.
constexpr int kMaxCrossings = 32;

bool IsTopHandle(int h)
{
    return h == 1 || h == 2 || h == 3;
}
bool IsBottomHandle(int h)
{
    return h == 7 || h == 8 || h == 9;
}
bool IsLeftHandle(int h)
{
    return h == 1 || h == 4 || h == 7;
}
bool IsRightHandle(int h)
{
    return h == 3 || h == 6 || h == 9;
}
} // namespace

void SnapToGridStep(int& value, int step)
{
    if (step < 2) return;
    int rem = value % step;
    // The remainder takes the sign of the value, so a negative one is lifted into 0 to step - 1
    // and the base becomes the multiple at or below the value. With step 5, -7 leaves -2, which
    // becomes 3: the base is -10 and the result -5.
    if (rem < 0) rem += step;
    const int base = value - rem;
    value = rem > step / 2 ? base + step : base;
}

void SnapPoint(POINT& pt, int xStep, int yStep, const RECT* pLimits, int nGuides,
               const POINT* pGuides, const POINT* pAnchor, int nPoly, const POINT* pPoly,
               int bCrossings)
{
    // The incoming position is kept because the box, the guide tests and the candidate distances
    // below are all measured from it, not from the snapped point.
    const CPoint origin(pt);
    const bool hasPoly = pPoly && nPoly >= 3;
    bool xFixed = false, yFixed = false;

    if (pAnchor)
    {
        CPoint r;
        if (SnapSegmentToAxis(pAnchor->x, pAnchor->y, pt.x, pt.y, r, 0))
        {
            // A straightened point outside the polygon is dropped, and both axes go on to the grid
            // as if there were no anchor.
            if (!hasPoly || PtInPolygonWinding(nPoly, pPoly, r))
            {
                // A vertical segment fixes x and leaves y free to snap along it; a horizontal one
                // does the reverse. A fixed axis is skipped by the later steps, which would
                // otherwise tilt the segment again.
                yFixed = r.y == pAnchor->y;
                xFixed = r.x == pAnchor->x;
                pt = r;
            }
        }
    }
    if (!xFixed) SnapToGridStep(pt.x, xStep);
    if (!yFixed) SnapToGridStep(pt.y, yStep);
    if ((xFixed && yFixed) || CPoint(pt) == origin) return;

    if (pLimits)
    {
        // Rounding moves a point by at most half a step, so one step back returns it across the
        // limit. With step 10 and a right limit of 18, 17 rounds to 20 and comes back to 10.
        if (!xFixed)
        {
            if (pt.x < pLimits->left)
                pt.x += xStep;
            else if (pt.x > pLimits->right)
                pt.x -= xStep;
        }
        if (!yFixed)
        {
            if (pt.y < pLimits->top)
                pt.y += yStep;
            else if (pt.y > pLimits->bottom)
                pt.y -= yStep;
        }
    }
    if ((nGuides <= 0 || !pGuides) && !hasPoly) return;
    if (CPoint(pt) == origin) return;

    // The box of one grid step from the snapped point toward the original.
    int bx0 = origin.x < pt.x ? pt.x - xStep : pt.x;
    int bx1 = origin.x < pt.x ? pt.x : pt.x + xStep;
    int by0 = origin.y < pt.y ? pt.y - yStep : pt.y;
    int by1 = origin.y < pt.y ? pt.y : pt.y + yStep;

    if (hasPoly)
    {
        for (int i = 0; pGuides && i < nGuides; ++i)
        {
            // Guides pull in the sides of the box: with x at 13 in the box 10 to 20, guides at 12
            // and 16 leave 12 to 16. The test uses the box as already narrowed, so a farther guide
            // cannot widen it again.
            const POINT& g = pGuides[i];
            if (g.x >= bx0 && g.x <= bx1) (g.x > origin.x ? bx1 : bx0) = g.x;
            if (g.y >= by0 && g.y <= by1) (g.y > origin.y ? by1 : by0) = g.y;
        }
        CPoint cand[4 + kMaxCrossings];
        int n = 0;
        const CPoint corners[4] = {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}};
        for (const CPoint& c : corners)
            if (PtInPolygonWinding(nPoly, pPoly, c)) cand[n++] = c;
        if (bCrossings)
        {
            POINT cross[kMaxCrossings];
            int nCross = 0;
            const CLineSeg edges[4] = {
                CLineSeg(corners[0], corners[1]), CLineSeg(corners[3], corners[2]),
                CLineSeg(corners[0], corners[3]), CLineSeg(corners[1], corners[2])};
            for (const CLineSeg& e : edges)
                IntersectPolylineWithAxisSegment(pPoly, nPoly, e, cross, nCross, kMaxCrossings);
            // Only crossings on the box's edges count, not on their lines.
            for (int i = 0; i < nCross; ++i)
                if (cross[i].x >= bx0 && cross[i].x <= bx1 && cross[i].y >= by0 &&
                    cross[i].y <= by1)
                    cand[n++] = cross[i];
        }
        if (n == 0)
        {
            // No allowed position within a grid step: stay where we were.
            pt = origin;
            return;
        }
        // The strict comparison keeps the earlier candidate on a tie, so a corner is preferred to
        // a crossing at the same distance.
        int best = 0;
        for (int i = 1; i < n; ++i)
            if (CalcDistance(origin, cand[i]) < CalcDistance(origin, cand[best])) best = i;
        if (!xFixed) pt.x = cand[best].x;
        if (!yFixed) pt.y = cand[best].y;
        return;
    }

    for (int i = 0; i < nGuides; ++i)
    {
        // Each axis is pulled separately, and pt holds the best position so far, so a guide
        // competes with the grid and with earlier guides. From 13 snapped to 10, a guide at 15
        // wins with distance 2 against 3; one at 16 ties at 3 and loses, since the smaller
        // coordinate is preferred.
        const POINT& g = pGuides[i];
        if (!xFixed && origin.x != pt.x && g.x > bx0 && g.x < bx1)
        {
            const int dg = std::abs(g.x - origin.x), dp = std::abs(pt.x - origin.x);
            if (dg < dp || (dg == dp && g.x < pt.x)) pt.x = g.x;
        }
        if (!yFixed && origin.y != pt.y && g.y > by0 && g.y < by1)
        {
            const int dg = std::abs(g.y - origin.y), dp = std::abs(pt.y - origin.y);
            if (dg < dp || (dg == dp && g.y < pt.y)) pt.y = g.y;
        }
    }
}

void FindNearestGuides(int nGuides, const POINT* pGuides, int x, int y, int& ix, int& iy, int& dx,
                       int& dy)
{
    ix = iy = -1;
    for (int i = 0; pGuides && i < nGuides; ++i)
    {
        // The unset index is tested first because the distances hold no usable value before the
        // first guide; without guides they are never written. The two indexes may name different
        // guides.
        const int ddx = std::abs(x - pGuides[i].x), ddy = std::abs(y - pGuides[i].y);
        if (ix < 0 || ddx < dx) ix = i, dx = ddx;
        if (iy < 0 || ddy < dy) iy = i, dy = ddy;
    }
}

int PlaceResizedRect(RECT& rc, int newHeight, int newWidth, int xStep, int yStep,
                     const POINT* pGuides, int nGuides, DWORD w1, DWORD w2, int handle)
{
    // Saved before the corners are ordered, so a rectangle whose corners merely get swapped also
    // counts as changed.
    const RECT before = rc;
    OrderRectCorners(rc);
    const RECT extent{-kDrawingExtent, -kDrawingExtent, kDrawingExtent, kDrawingExtent};
    ClampRectToRect(rc, extent);
    const RECT old = rc;

    int cx, cy;
    GetRectCenterXY(old, cx, cy);
    // The old centre stays for "keep centred"; otherwise the edge that the
    // growth direction keeps in place stays.
    if (!(w1 & BF1_GROW_HCENTER))
    {
        // The two halves, one rounded down and one rounded up, add up to the full width. Width 5
        // growing right from 10 puts the centre at 12; growing left from 20 puts it at 17, and 15
        // to 20 is again 5 wide. Right wins when both bits are set, and with neither the centre
        // stays.
        if (w1 & BF1_GROW_RIGHT)
            cx = old.left + newWidth / 2;
        else if (w1 & BF1_GROW_LEFT)
            cx = old.right - (newWidth + 1) / 2;
    }
    if (!(w1 & BF1_GROW_VCENTER))
    {
        if (w1 & BF1_GROW_DOWN)
            cy = old.top + newHeight / 2;
        else if (w1 & BF1_GROW_UP)
            cy = old.bottom - (newHeight + 1) / 2;
    }
    MakeCenteredRect(cx, cy, newWidth, newHeight, rc);

    if (handle == 0) SnapRectToGuides(rc, w2, xStep, yStep, nGuides, pGuides);
    if (!(w1 & BF1_AUTO_TEXT_SCALE))
    {
        // The restored edges come from the ordered and clamped copy, as rc has been overwritten by
        // the centring.
        if (handle == 2 || handle == 8)
            rc.left = old.left, rc.right = old.right;
        else if (handle == 4 || handle == 6)
            rc.top = old.top, rc.bottom = old.bottom;
    }
    return EqualRect(&rc, &before) ? 0 : 1;
}

void ClampSizeToGrid(int& height, int& width, int minHeight, int minWidth, int maxHeight,
                     int maxWidth, int xStep, int yStep, DWORD w1, DWORD w2, int handle)
{
    const int oldHeight = height, oldWidth = width;
    // The minimum is applied last, so it wins if it is larger than the maximum.
    width = std::max(minWidth, std::min(width, maxWidth));
    height = std::max(minHeight, std::min(height, maxHeight));
    // Even multiples keep both edges on the grid while the centre stays on it.
    if ((w2 & BF2_SNAP_WIDTH) && handle != 2 && handle != 8 && xStep >= 2)
    {
        // With a grid of 10 the width moves in steps of 20: 47 rounds to 40, and a minimum of 45
        // lifts that to 60.
        const int step = 2 * xStep;
        SnapToGridStep(width, step);
        if (width < minWidth)
            width += step;
        else if (width > maxWidth)
            width -= step;
    }
    if ((w2 & BF2_SNAP_HEIGHT) && handle != 4 && handle != 6 && yStep >= 2)
    {
        const int step = 2 * yStep;
        SnapToGridStep(height, step);
        if (height < minHeight)
            height += step;
        else if (height > maxHeight)
            height -= step;
    }
    // Clamping and rounding treat the two dimensions separately, so the ratio of the incoming size
    // is restored after them. A size they left alone is not refitted.
    if ((w1 & BF1_KEEP_ASPECT) && (height != oldHeight || width != oldWidth))
    {
        int w = width, h = height;
        if (FitSizeToAspect(width, height, oldWidth, oldHeight, w, h, FALSE)) width = w, height = h;
    }
}

int SnapResizedRect(RECT& rc, int height, int width, int minHeight, int minWidth, int maxHeight,
                    int maxWidth, int xStep, int yStep, const POINT* pGuides, int nGuides,
                    int nRegion, const POINT* pRegion, DWORD w1, DWORD w2, int handle)
{
    if ((w2 & (BF2_SNAP_LR_EDGES | BF2_SNAP_TB_EDGES)) && !(w1 & BF1_KEEP_ASPECT) && handle != 0)
    {
        CRect old(rc);
        old.NormalizeRect();
        int cx, cy;
        GetRectCenterXY(old, cx, cy);
        RECT centred;
        MakeCenteredRect(cx, cy, width, height, centred);

        // The moving corner of the new size centred on the old centre, and
        // the old rectangle's corner under the handle moved for the new size.
        CPoint a(cx, cy), b(cx, cy);
        if (IsLeftHandle(handle))
            a.x = centred.left, b.x = old.right - width;
        else if (IsRightHandle(handle))
            a.x = centred.right, b.x = old.left + width;
        if (IsTopHandle(handle))
            a.y = centred.top, b.y = old.bottom - height;
        else if (IsBottomHandle(handle))
            a.y = centred.bottom, b.y = old.top + height;
        // Two corners are snapped because the stationary part differs: sa serves a fixed centre,
        // sb a fixed opposite edge. On an axis the handle does not move, both carry the centre's
        // coordinate.
        CPoint sa = a, sb = b;
        SnapPoint(sa, xStep, yStep, nullptr, nGuides, pGuides, nullptr, nRegion, pRegion, TRUE);
        SnapPoint(sb, xStep, yStep, nullptr, nGuides, pGuides, nullptr, nRegion, pRegion, TRUE);

        if ((w2 & BF2_SNAP_TB_EDGES) && (IsTopHandle(handle) || IsBottomHandle(handle)))
        {
            // With a fixed centre, the snapped edge gives half the size: a centre at 50 and an
            // edge at 70 make 40.
            if (w2 & BF2_VCENTER_STATIONARY)
                height = 2 * std::abs(sa.y - cy);
            else if (IsTopHandle(handle))
                height += b.y - sb.y;
            else
                height += sb.y - b.y;
        }
        if (((w2 & BF2_SNAP_LR_EDGES) || (w1 & BF1_GROW_RIGHT)) &&
            (IsLeftHandle(handle) || IsRightHandle(handle)))
        {
            if (w2 & BF2_HCENTER_STATIONARY)
                width = 2 * std::abs(sa.x - cx);
            else if (IsLeftHandle(handle))
                width += b.x - sb.x;
            else
                width += sb.x - b.x;
        }
    }
    ClampSizeToGrid(height, width, minHeight, minWidth, maxHeight, maxWidth, xStep, yStep, w1, w2,
                    handle);
    return PlaceResizedRect(rc, height, width, xStep, yStep, pGuides, nGuides, w1, w2, handle);
}

void SnapRectToGuides(RECT& rc, DWORD w2, int xStep, int yStep, int nGuides, const POINT* pGuides)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    CPoint m;
    GetRectCenter(rc, m);
    int cx = m.x, cy = m.y;
    int bestX = -1, bestY = -1; // -1: unset
    const bool centreSnap = (w2 & (BF2_SNAP_HCENTER | BF2_SNAP_VCENTER)) != 0;

    if (centreSnap && pGuides && nGuides > 0)
    {
        int ix, iy, dx, dy;
        FindNearestGuides(nGuides, pGuides, m.x, m.y, ix, iy, dx, dy);
        if (w2 & BF2_SNAP_HCENTER) cx = pGuides[ix].x;
        if (w2 & BF2_SNAP_VCENTER) cy = pGuides[iy].y;
    }
    // An edge pair: the edge that moves least lands on the grid (the first on
    // a tie), and the centre follows it.
    auto snapEdges = [](int lo, int hi, int size, int step, int& centre, int& best)
    {
        // For edges 3 and 48 with step 10, the low edge would move 3 and the high edge 2, so the
        // high one lands on 50. The low edge becomes 50 - 45 = 5 and the centre 5 + 22 = 27.
        int slo = lo, shi = hi;
        SnapToGridStep(slo, step);
        SnapToGridStep(shi, step);
        const int dlo = std::abs(slo - lo), dhi = std::abs(shi - hi);
        const int d = std::min(dlo, dhi);
        if (best < 0 || d < best)
        {
            best = d;
            const int newLo = dlo <= dhi ? slo : shi - size;
            centre = newLo + size / 2;
        }
    };
    if (w2 & BF2_SNAP_LR_EDGES) snapEdges(rc.left, rc.right, w, xStep, cx, bestX);
    if (w2 & BF2_SNAP_TB_EDGES) snapEdges(rc.top, rc.bottom, h, yStep, cy, bestY);
    if (centreSnap)
    {
        CPoint s = m;
        SnapPoint(s, xStep, yStep, nullptr, nGuides, pGuides, nullptr, 0, nullptr, FALSE);
        // The snapped centre replaces the edge result only if it needs a smaller move; on a tie
        // the edges stay on the grid. This is why the edges are tried first.
        if ((w2 & BF2_SNAP_HCENTER) && (bestX < 0 || std::abs(s.x - m.x) < bestX)) cx = s.x;
        if ((w2 & BF2_SNAP_VCENTER) && (bestY < 0 || std::abs(s.y - m.y) < bestY)) cy = s.y;
    }
    MakeCenteredRect(cx, cy, w, h, rc);
}
