// Shape parts: the built-in shape symbols store their Outline primitives in
// a fixed order per shape kind (frame, dividers, outline polyline, tab...).
// GetShapeParts checks a mapped Outline list against its kind's layout and
// hands the pieces out; handle positions, drag limits, sector stretching and
// text margins read a shape only through it. CFigureSymbol::GetSectorRect
// (declared with the symbol) builds a text sector's compartment from them.
// Also here: the program-wide drop-anchors flag of the reshape code.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

// Most segments GetShapeParts writes into a caller's array ("box c8" and the
// largest grids write 7; the caller may size its array by this).
constexpr int kMaxShapeSegments = 8;

// Checks that the mapped Outline list begins with the layout of the shape
// kind and copies out its parts. a3..a6 depend on the kind:
//   rect  (CFloatRect*)          receives a frame, inner or ellipse rectangle;
//   lines (CFloatSegment*)       receives one segment per Line, in list order;
//   pts   (const BYTE**)         receives the position of a Polyline's first
//                                point inside the list (read with
//                                GetShapePoint; nothing is copied);
//   seg   (CFloatSegment*)       the Lines first, then derived segments, of
//                                which only the coordinates are written;
//   in    (const BYTE*)          the mapped text boxes (MapToRect's position
//                                of the first one), which derived segments use.
// An output given as NULL is not written. False when the list is NULL or does
// not begin with the kind's layout (nothing is written then); a kind without
// a layout answers true and writes nothing.
//
//   1-5            Rect, kind Lines           a3 rect frame, a4 lines
//   73             Rect, Line                 a3 rect, a4 lines
//   43-49          Rect, kind-42 Lines        a3 rect, a4 lines
//   grids          Rect, rows+cols-2 Lines    a3 rect, a4 lines (horizontal first)
//   52             Rect, 2 Lines              a3 rect, a4 lines
//   134-137        Rect, 3/4/2/2 Lines        a3 rect, a4 lines
//   19             Rect, Rect                 a3 outer, a4 inner
//   20             Rect, Rect, 4 Lines        a3 outer, a4 inner, a5 lines
//   105            Rect                       a3 in, a4 rect, a5 seg: middle divider
//   86-89, 94-97, 119, 122  Rect, Line        a3 in, a4 rect, a5 seg: Line, name width
//   120, 123, 126-129       Rect              a3 in, a4 rect, a5 seg: name divider, name width
//   90-93          Rect, 2 Lines              a3 in, a4 rect, a5 seg: Lines, name width
//   98, 100        Rect, Line                 a3 in, a4 rect, a5 seg: Line, centre
//   130            Rect                       a3 in, a4 rect, a5 seg: name divider, centre
//   99             Rect, 2 Lines              a3 in, a4 rect, a5 seg: Lines, centre
//   6              Polyline 6, Polyline 3     a3 pts, a4 pts
//   53             Polyline 9, Polyline 3     a3 pts, a4 pts
//   7, 72          Polyline 7, Line           a3 pts, a4 lines
//   8, 9 / 10      Polyline 7, 2 / 3 Lines    a3 pts, a4 lines
//   55, 57, 78, 79 Polyline 7, Line           a3 in, a4 pts, a5 seg: Line, tab A
//   54, 56         Polyline 7, Line           a3 in, a4 pts, a5 seg: Line, tab B
//   75, 76 / 77    Polyline 7, 2 / 3 Lines    a3 in, a4 pts, a5 seg: Lines, tab A
//   59, 131        Polyline 7, Polyline 3, Line   a3 pts, a4 pts, a5 lines
//   11, 13, 27, 31 Polyline 7; 12, 14, 16, 17, 29, 33, 37, 39 Polyline 8;
//   15, 18, 35, 41 Polyline 11; 61 Polyline 13             a3 pts
//   50, 51, 63, 64 Polyline 9, Line           a3 pts, a4 lines
//   21             Polyline 4, Line           a3 pts, a4 lines
//   60             Ellipse, Line              a3 rect, a4 lines
//   22, 25, 62, 84, 101-104, 125, 132, 133, 144-146  Polyline 69   a3 pts
//   23, 58, 74, 85 Polyline 69, Line; 24 Polyline 69, 2 Lines;
//   141-143        Polyline 69, kind-140 Lines     a3 pts, a4 lines
//   124            Rect, Polyline 4           a4 rect, a5 pts (the name tab)
//   138-140        Rect, Polyline 4, kind-137 Lines   a4 rect, a5 pts, a6 lines
bool GetShapeParts(int kind, const BYTE* outline, void* a3 = nullptr, void* a4 = nullptr,
                   void* a5 = nullptr, void* a6 = nullptr);

// GetShapeParts over a list of which no more than nAvail bytes may be read,
// such as a symbol's own stored code (GetShapeParts bounds only lists in the
// mapping buffer). A list that ends early gives false.
bool GetShapePartsWithin(int kind, const BYTE* outline, long long nAvail, void* a3 = nullptr,
                         void* a4 = nullptr, void* a5 = nullptr, void* a6 = nullptr);

// Every part of a kind's layout at once, for code that reads many kinds:
// the first Rect (or the Ellipse) and the second Rect, the point positions
// of the first and second Polyline, and the Lines followed by the derived
// segments (the same order as GetShapeParts writes them).
struct CShapePartSet
{
    CFloatRect frame;
    CFloatRect inner;
    const BYTE* pts = nullptr;
    const BYTE* pts2 = nullptr;
    CFloatSegment seg[kMaxShapeSegments];
    int nLines = 0; // Lines of the list
    int nSegs = 0;  // Lines and derived segments
    bool bLayout = false;
};
// GetShapeParts into one record; textBoxes are MapToRect's mapped text boxes
// (the derived segments need them). True with bLayout false for a kind
// without a layout; false as GetShapeParts.
bool GetShapePartSet(int kind, const BYTE* outline, const BYTE* textBoxes, CShapePartSet& out);

// Point k of the Polyline whose points start at pts (a GetShapeParts pts).
CFloatPoint GetShapePoint(const BYTE* pts, int k);

// Set by the reshape code for the length of one call: the points it moves
// (and the text boxes the margin code insets) lose their anchor modes
// instead of keeping them.
BOOL GetDropAnchors();
void SetDropAnchors(BOOL bOn);
