// Integer points, sizes and rectangles with the Win32 rules: a rectangle's
// right and bottom edges are outside it, an empty rectangle has no positive
// width or height, and intersection or union of nothing is (0,0,0,0).
#pragma once

#include "platform/base/win_types.h"

struct POINT
{
    LONG x;
    LONG y;
};
struct SIZE
{
    LONG cx;
    LONG cy;
};
// The order of the members matters: CRect views left/top and right/bottom as points, so each pair
// must stay adjacent with the horizontal value first.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
// The short form of a point, with the same two members in narrower fields.
struct POINTS
{
    short x;
    short y;
};
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef SIZE* LPSIZE;

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
// The three combining functions return FALSE when the result is empty, and dst is then (0,0,0,0).
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);

// Adds only constructors and operators to SIZE, no data, so either type can be passed where the
// other is expected by value.
class CSize : public SIZE
{
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x, cy = y; }
    CSize(SIZE s) { cx = s.cx, cy = s.cy; }
    // Explicit, so that a position does not turn into an extent unnoticed.
    explicit CSize(POINT p) { cx = p.x, cy = p.y; }
    bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const SIZE& s) const { return !(*this == s); }
    void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
    void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void SetSize(int x, int y) { cx = x, cy = y; }
};

// Must stay without data or virtual functions of its own, because CRect hands out pairs of its
// edges as CPoint references.
class CPoint : public POINT
{
public:
    CPoint() { x = y = 0; }
    CPoint(int ix, int iy) { x = ix, y = iy; }
    CPoint(POINT p) { x = p.x, y = p.y; }
    explicit CPoint(SIZE s) { x = s.cx, y = s.cy; }
    // A packed 32-bit point: low word x, high word y, both signed.
    explicit CPoint(DWORD packed) { x = (short)LOWORD(packed), y = (short)HIWORD(packed); }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT p) { x += p.x, y += p.y; }
    void Offset(SIZE s) { x += s.cx, y += s.cy; }
    void SetPoint(int ix, int iy) { x = ix, y = iy; }
    bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const POINT& p) const { return !(*this == p); }
    void operator+=(SIZE s) { x += s.cx, y += s.cy; }
    void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
    void operator+=(POINT p) { x += p.x, y += p.y; }
    void operator-=(POINT p) { x -= p.x, y -= p.y; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance, hence a CSize; subtracting a SIZE above gives a
    // moved point instead.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

// Holds nothing beyond the four edges of RECT. Members that share a name with a free function call
// it with "::", since the plain name would find the member itself. Edges are stored as given,
// crossed or not, until NormalizeRect is called.
class CRect : public RECT
{
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) { ::CopyRect(this, &r); }
    CRect(const RECT* r)
    {
        // Zeroed first because CopyRect writes nothing for a null source, so a null pointer makes
        // the rectangle (0,0,0,0).
        left = top = right = bottom = 0;
        ::CopyRect(this, r);
    }
    // Position (10,20) with size (30,40) gives (10,20,40,60).
    CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }
    CRect(POINT tl, POINT br) { left = tl.x, top = tl.y, right = br.x, bottom = br.y; }

    // Negative while left and right are crossed; the same holds for Height and Size.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Refers to the rectangle's own left and top, so writing through it moves that corner alone
    // and changes the size. The reference is good only as long as the rectangle lives.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets a CRect go straight to functions that take a RECT pointer; they then work on this
    // object, not on a copy.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    BOOL EqualRect(const RECT* r) const { return ::EqualRect(this, r); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT tl, POINT br) { ::SetRect(this, tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* r) { ::CopyRect(this, r); }

    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE s) { ::InflateRect(this, s.cx, s.cy); }
    // The argument's fields are read as four margins, not as a position, and the pointer must not
    // be null.
    void InflateRect(const RECT* r)
    {
        left -= r->left, top -= r->top, right += r->right, bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    // Width 10 deflated by 3 becomes 4, as both sides move inwards. Too large a value crosses the
    // edges instead of stopping at zero.
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE s) { ::InflateRect(this, -s.cx, -s.cy); }
    void DeflateRect(const RECT* r)
    {
        left += r->left, top += r->top, right -= r->right, bottom -= r->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
    // The right edge must be set first, while Width() can still read the old left: 10..30 moved to
    // 5 becomes 5..25.
    void MoveToX(int x) { right = Width() + x, left = x; }
    // The same order as in MoveToX: bottom first, while Height() still sees the old top.
    void MoveToY(int y) { bottom = Height() + y, top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    // Swaps crossed edges so that width and height are not negative, as after dragging a selection
    // up or left.
    void NormalizeRect();
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    // This object is both source and destination, which works because the free function finishes
    // reading before it writes.
    void operator&=(const RECT& r) { ::IntersectRect(this, this, &r); }
    // An empty rectangle takes on the other operand, so a bounding box can start out as CRect()
    // and gather parts with this operator.
    void operator|=(const RECT& r) { ::UnionRect(this, this, &r); }
    CRect operator+(POINT p) const
    {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const
    {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator&(const RECT& o) const
    {
        // The BOOL of the call is dropped; a caller learns that there was no overlap from
        // IsRectEmpty() on the result.
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const
    {
        // If both operands are empty, the result is (0,0,0,0), whatever their coordinates were.
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
};
