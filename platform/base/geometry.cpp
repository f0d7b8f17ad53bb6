/*
 * Does the rectangle arithmetic on plain RECT values that many CRect members forward to. A null
 * pointer is answered without writing anything, and IsRectEmpty decides for the combining
 * functions what counts as nothing. Intersection, union and subtraction read what they need from
 * both sources before writing, so the destination may be one of them.
 */
#include "platform/base/geometry.h"

#include <algorithm>

BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r) return FALSE;
    r->left = left, r->top = top, r->right = right, r->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(RECT* r)
{
    return SetRect(r, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r)
{
    // A null pointer counts as empty, and so do crossed edges: left 5 with right 5 or right 3.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b) return FALSE;
    // Compares edges, not areas, so two empty rectangles at different places are unequal.
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* r, POINT pt)
{
    // (0,0,10,10) contains (0,0) and (9,9) but not (10,9).
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    // Both sides move, so the width changes by twice dx. Negative values shrink and can cross the
    // edges: width 10 with dx -6 becomes -2.
    r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    RECT r;
    r.left = std::max(a->left, b->left);
    r.top = std::max(a->top, b->top);
    r.right = std::min(a->right, b->right);
    r.bottom = std::min(a->bottom, b->bottom);
    // Rectangles that only touch do not intersect: 0..10 and 10..20 give left 10, right 10.
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r))
    {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb)
    {
        SetRectEmpty(dst);
        return FALSE;
    }
    // An empty operand must not stretch the result: (0,0,0,0) with (50,50,60,60) gives the latter,
    // not (0,0,60,60).
    if (ea)
    {
        *dst = *b;
        return TRUE;
    }
    if (eb)
    {
        *dst = *a;
        return TRUE;
    }
    RECT r;
    r.left = std::min(a->left, b->left);
    r.top = std::min(a->top, b->top);
    r.right = std::max(a->right, b->right);
    r.bottom = std::max(a->bottom, b->bottom);
    *dst = r;
    return TRUE;
}

// The first rectangle less the second, where the second covers a whole side
// of it; otherwise the first rectangle unchanged.
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b) return FALSE;
    RECT r = *a;
    RECT i;
    if (IntersectRect(&i, a, b))
    {
        // The overlap spans the full width, so a strip can come off the top or bottom: (0,0,10,10)
        // less (0,0,10,4) leaves (0,4,10,10). A band across the middle would leave two pieces, so
        // nothing is cut.
        if (i.left == r.left && i.right == r.right)
        {
            if (i.top == r.top)
                r.top = i.bottom;
            else if (i.bottom == r.bottom)
                r.bottom = i.top;
        }
        else if (i.top == r.top && i.bottom == r.bottom)
        {
            if (i.left == r.left)
                r.left = i.right;
            else if (i.right == r.right)
                r.right = i.left;
        }
    }
    *dst = r;
    // Full cover lands here: the top branch moved top down to bottom.
    if (IsRectEmpty(&r))
    {
        SetRectEmpty(dst);
        return FALSE;
    }
    return TRUE;
}

void CRect::NormalizeRect()
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}
