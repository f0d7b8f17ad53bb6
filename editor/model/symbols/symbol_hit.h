// Reading the primitive lists of a figure or end symbol one primitive at a
// time, and the distance and proximity tests of a mapped Outline list that
// figure hit tests and outline snapping use. Only Rect, Polyline and Line
// primitives are measured; the curved and filled kinds never answer a hit.
// Point lists go through the program-wide device-point buffer of the symbol
// code, so these calls run on the UI thread only.
#pragma once

#include "editor/model/symbols/symbol_code.h"
#include "platform/base/geometry.h"

#include <vector>

class CFigureSymbol;

// Moves past the opcode at p when a whole primitive (operands included)
// starts there before pEnd and the opcode is not endOp; op receives it.
// False at the end opcode, at pEnd and at damaged code, p unchanged.
bool NextSymbolPrimitive(const BYTE*& p, const BYTE* pEnd, BYTE endOp, BYTE& op);
// Moves the cursor (the byte after the opcode) past the operands.
void SkipSymbolPrimitive(BYTE op, const BYTE*& p);

// The operands at the cursor, as integers the way the drawing takes them.
// Rectangles grow by one on the right and bottom when bInclusive is set.
void ReadPrimitiveRect(const BYTE* p, RECT& rc, bool bInclusive);
// Copies n points into the caller's buffer, grown to hold them when smaller
// (at most kSymbolPointCount are copied); returns the points and sets n to
// the points copied.
POINT* ReadPrimitivePoints(const BYTE* p, int& n, std::vector<POINT>& buffer);

// The rounded distance from pt to the outline of the primitive at the
// cursor and the nearest point; INT_MAX for kinds that are not measured.
// The cursor moves past the primitive.
int SymbolPrimitiveDistance(POINT pt, BYTE op, const BYTE*& p, POINT& nearest);
// Whether pt lies within the tolerance of the primitive's outline.
bool SymbolPrimitiveHitTest(POINT pt, BYTE op, const BYTE*& p, int nTol);

// The symbol's Outline list mapped onto a figure rectangle: whether any
// primitive lies within the tolerance of pt.
bool SymbolOutlineHitTest(const CFigureSymbol& sym, const RECT& rc, POINT pt, int nTol);
// Moves pt to the nearest point of the primitive closest to it; false when
// the symbol has no Outline list or no primitive gives a distance.
bool SymbolOutlineNearestPoint(const CFigureSymbol& sym, const RECT& rc, POINT& pt);
