// The sixteen placement types of the pin rules: where a pin rectangle goes
// on (beside, on the border of, inside, above or below) its host.
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/labels/pin_rules.h"

#include <cstdlib>

namespace
{
// Edges, size and centre of a rectangle, taken once. The placement functions go on reading the
// pin's old position from P after shifting rcPin, so P must not be rebuilt in between.
struct CBox
{
    int l, t, r, b, w, h, cx, cy;
    explicit CBox(const RECT& rc)
        : l(rc.left), t(rc.top), r(rc.right), b(rc.bottom), w(rc.right - rc.left),
          h(rc.bottom - rc.top)
    {
        GetRectCenterXY(rc, cx, cy);
    }
};

void Offset(RECT& rc, int dx, int dy)
{
    rc.left += dx;
    rc.right += dx;
    rc.top += dy;
    rc.bottom += dy;
}

bool Same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// Closest pair, mode 0 all pairs, 1 across the left and right sides, 2
// across the top and bottom sides, 3 the middles of the top and bottom.
int PlaceClosestPair(RECT& rcPin, const CBox& P, const CBox& H, POINT& A, POINT& B, int m, int t)
{
    const bool bSideModes = m == 0 || m == 1;
    // A pin whose vertical extent fits the host's slides straight across to the nearer side. With
    // a host from 0 to 100 and a pin from 130 to 150 the gaps are 30 and 150, so the pin's left
    // edge goes to 100. In mode 0 this test comes before the vertical one and wins when both hold.
    if (bSideModes && H.h >= P.h && ((H.t < P.t && P.b < H.b) || (P.t == H.t && P.b == H.b)))
    {
        if (std::abs(H.r - P.l) < std::abs(H.l - P.r))
            A.x = P.l, B.x = H.r;
        else
            A.x = P.r, B.x = H.l;
        A.y = B.y = P.cy;
    }
    else if (m != 1 && H.w >= P.w && ((H.l < P.l && P.r < H.r) || (P.l == H.l && P.r == H.r)))
    {
        if (std::abs(H.b - P.t) < std::abs(H.t - P.b))
            A.y = P.t, B.y = H.b;
        else
            A.y = P.b, B.y = H.t;
        A.x = B.x = P.cx;
    }
    else
    {
        struct Pair
        {
            POINT a, b;
        };
        // Mode 0 fills all twelve entries, modes 1 and 2 six each and mode 3 two.
        Pair pairs[12];
        int n = 0;
        if (bSideModes)
        {
            pairs[n++] = {{P.l, P.cy}, {H.r, H.cy}};
            pairs[n++] = {{P.r, P.cy}, {H.l, H.cy}};
        }
        if (m != 1)
        {
            pairs[n++] = {{P.cx, P.b}, {H.cx, H.t}};
            pairs[n++] = {{P.cx, P.t}, {H.cx, H.b}};
        }
        if (bSideModes)
        {
            pairs[n++] = {{P.l, P.t}, {H.r, H.t}};
            pairs[n++] = {{P.r, P.t}, {H.l, H.t}};
            pairs[n++] = {{P.l, P.b}, {H.r, H.b}};
            pairs[n++] = {{P.r, P.b}, {H.l, H.b}};
        }
        if (m == 0 || m == 2)
        {
            pairs[n++] = {{P.l, P.b}, {H.l, H.t}};
            pairs[n++] = {{P.r, P.b}, {H.r, H.t}};
            pairs[n++] = {{P.l, P.t}, {H.l, H.b}};
            pairs[n++] = {{P.r, P.t}, {H.r, H.b}};
        }
        int nBest = -1;
        for (int i = 0; i < n; ++i)
        {
            const int d = CalcDistanceRounded(pairs[i].a, pairs[i].b);
            // Only a strictly smaller distance replaces the best, so among equal rounded distances
            // the earlier pair wins, and middles are preferred to corners.
            if (i == 0 || d < nBest)
            {
                nBest = d;
                A = pairs[i].a;
                B = pairs[i].b;
            }
        }
    }
    // A nearly centred pin is centred.
    if (t != -1)
    {
        // With the host's centre at 50, the pin's at 47 and a tolerance of 5, the difference of 3
        // moves B to 50 and the pin follows.
        if (bSideModes && (Same(A, {P.l, P.cy}) || Same(A, {P.r, P.cy})) &&
            std::abs(B.y - H.cy) < t)
            B.y = H.cy;
        if (m != 1 && (Same(A, {P.cx, P.t}) || Same(A, {P.cx, P.b})) && std::abs(B.x - H.cx) < t)
            B.x = H.cx;
    }
    if (!Same(A, B))
    {
        Offset(rcPin, B.x - A.x, B.y - A.y);
        A = B;
    }
    return 1;
}

// A comes in as the pin's centre, set by Place, so it is the centre that lands on the border.
int PlaceOnBorder(RECT& rcPin, const CBox& P, const CBox& H, POINT& A, POINT& B, int m)
{
    if (m == 0)
        B = NearestPointOnRectOutline(A, RECT{H.l, H.t, H.r, H.b});
    else if (m == 1)
    {
        if (H.h < P.h) return 0;
        // The range of centre heights that keeps the pin within the host's height. For a host from
        // 0 to 100 and a pin 15 high it is 7 to 92, which leaves 7 above the centre and 8 below
        // it.
        const int y1 = H.t + P.h / 2, y2 = H.b + P.h / 2 - P.h;
        const CPoint left = NearestPointOnLine(A.x, A.y, H.l, y1, H.l, y2, true);
        const CPoint right = NearestPointOnLine(A.x, A.y, H.r, y1, H.r, y2, true);
        B = CalcDistanceRounded(A, left) < CalcDistanceRounded(A, right) ? left : right;
    }
    else
    {
        if (H.w < P.w) return 0;
        const int x1 = H.l + P.w / 2, x2 = H.r + P.w / 2 - P.w;
        const CPoint top = NearestPointOnLine(A.x, A.y, x1, H.t, x2, H.t, true);
        const CPoint bottom = NearestPointOnLine(A.x, A.y, x1, H.b, x2, H.b, true);
        B = CalcDistanceRounded(A, top) < CalcDistanceRounded(A, bottom) ? top : bottom;
    }
    Offset(rcPin, B.x - A.x, B.y - A.y);
    A = B;
    return 1;
}

int PlaceInside(RECT& rcPin, const CBox& P, const CBox& H, POINT& A, POINT& B, int m)
{
    if (H.w < P.w || H.h < P.h) return 0;
    // Each shift lines up one pin edge with the same edge of the host, and the smaller one is kept
    // for each axis. A pin from 90 to 110 in a host from 0 to 100 has dl -90 and dr -10, so sx is
    // -10 and the pin ends at 80 to 100.
    const int dl = H.l - P.l, dr = H.r - P.r, dt = H.t - P.t, db = H.b - P.b;
    const int sx = std::abs(dl) < std::abs(dr) ? dl : dr;
    const int sy = std::abs(dt) < std::abs(db) ? dt : db;
    const bool bWithin = P.t >= H.t && P.l >= H.l && P.b <= H.b && P.r <= H.r;
    // Mode 1 goes sideways, mode 2 does not, and mode 0 takes the shorter way, vertical on a tie.
    const bool bHorzPref = m == 1 || (m != 2 && std::abs(sx) < std::abs(sy));
    if (m != 2 && (bWithin ? bHorzPref : (H.t < P.t && P.b < H.b)))
    {
        Offset(rcPin, sx, 0);
        // rcPin has already moved, so its edge gives the new x, while P.cy still holds because the
        // height did not change.
        A = {sx == dl ? rcPin.left : rcPin.right, P.cy};
    }
    else if (m == 1 || (bWithin ? bHorzPref : !(H.l < P.l && P.r < H.r)))
    {
        // Only a pin that is not wholly within the host gets here. If it reaches or passes two
        // adjoining sides it goes into that corner.
        if (!(H.l < P.l) && !(H.t < P.t))
            Offset(rcPin, dl, dt), A = {rcPin.left, rcPin.top};
        else if (P.r >= H.r && H.t >= P.t)
            Offset(rcPin, dr, dt), A = {rcPin.right, rcPin.top};
        else if (!(H.l < P.l) && !(P.b < H.b))
            Offset(rcPin, dl, db), A = {rcPin.left, rcPin.bottom};
        else if (P.r >= H.r && P.b >= H.b)
            Offset(rcPin, dr, db), A = {rcPin.right, rcPin.bottom};
        else
        {
            // Mode 1 ends here for a pin straight above or below the host, mode 2 for one straight
            // beside it; the rectangle has not moved.
            B = A;
            return 0;
        }
    }
    else
    {
        Offset(rcPin, 0, sy);
        A = {P.cx, sy == dt ? rcPin.top : rcPin.bottom};
    }
    B = A;
    return 1;
}
} // namespace

int CPinRule::Place(RECT& rcPin, const RECT& rcHost, POINT& A, POINT& B, int nTolerance) const
{
    const CBox P(rcPin), H(rcHost);
    // Both points start as the centres and keep these values when an unknown type returns 0.
    A = {P.cx, P.cy};
    B = {H.cx, H.cy};
    switch (nPlacement)
    {
    case 1:
    case 2:
    case 3:
        return PlaceClosestPair(rcPin, P, H, A, B, nPlacement - 1, nTolerance);
    case 15:
        return PlaceClosestPair(rcPin, P, H, A, B, 3, nTolerance);
    case 4:
    case 5:
    case 6:
        return PlaceOnBorder(rcPin, P, H, A, B, nPlacement - 4);
    case 7:
    case 8:
    case 9:
        return PlaceInside(rcPin, P, H, A, B, nPlacement - 7);
    case 10:
    case 11:
    {
        if (nPlacement == 10)
        {
            B = {H.cx, P.cy};
            ClampPointToRect(B, rcHost);
        }
        else
        {
            B = NearestPointOnRectOutline(A, rcHost);
            // A point on the top or bottom edge is pushed to the nearer side, right on a tie, so
            // the pin's centre lines up with the left or right edge.
            if (H.l < B.x && B.x < H.r) B.x = std::abs(B.x - H.l) < std::abs(H.r - B.x) ? H.l : H.r;
        }
        // The pin moves across only.
        Offset(rcPin, B.x - P.cx, 0);
        // Only x is matched, so A and B can differ in height after types 10 and 11.
        A.x = B.x;
        return 1;
    }
    case 12:
        B = {H.cx, H.b};
        break;
    case 13:
        A = {P.cx, P.t};
        B = {H.cx, H.b};
        break;
    case 14:
        // The pin stands on the host: 20 high on a host whose top is at 100, it ends at 80 to 100.
        A = {P.cx, P.b};
        B = {H.cx, H.t};
        break;
    case 16:
        B = {H.r, H.t};
        break;
    default:
        return 0;
    }
    Offset(rcPin, B.x - A.x, B.y - A.y);
    A = B;
    return 1;
}

int CPinRule::PlacementDistance(int& nDistance, const RECT& rcPin, const RECT& rcHost, POINT& B,
                                int nTolerance) const
{
    RECT rcPlaced = rcPin;
    POINT A;
    if (!Place(rcPlaced, rcHost, A, B, nTolerance)) return 0;
    // Placing does not change the pin's size, so the shift of one corner is the whole move. On
    // failure nDistance is left as it was.
    nDistance = CalcDistanceRounded(rcPlaced.left, rcPlaced.top, rcPin.left, rcPin.top);
    return 1;
}
