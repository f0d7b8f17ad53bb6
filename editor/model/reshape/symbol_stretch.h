// Edits of a symbol's points in box units that bypass the general handle
// rules: the rounded outlines of 69 points (rounded corners, round sides,
// arc sides) rebuilt from two fixed template tables, and the stretch that
// moves every point of a symbol (or of a connection-point list) from one
// figure size to another so that only one region grows.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

#include <array>
#include <functional>

// A rounded rectangle of 69 points in a 1000 by 1000 box, seventeen per
// corner from the top-left clockwise; point 68 repeats point 0.
extern const std::array<POINT, 69> g_ptRoundRect69;
// A circle of 67 points in a 1000 by 1000 box from (500, 0) down the left
// side and up the right; the round-sides edit reads the x of points 2..33.
extern const std::array<POINT, 67> g_ptCircle67;

// Adds (dx, dy) to a plain point and clamps each coordinate to 0..2048.
void OffsetBoxPoint(CFloatPoint& p, float dx, float dy);

// The rounded-corner edit of a 69-point outline: the corner handle
// (points[16].x, points[0].y) moves by (dx, dy) and the arcs follow.
// Nothing unless n is 69 and a delta is not 0.
void RoundCornerPoints(int n, CFloatPoint* points, float dx, float dy);
// The round-sides edit: end caps of depth points[0].x + dx (at least 0).
// Nothing unless n is 69 and dx is not 0.
void RoundSidePoints(int n, CFloatPoint* points, float dx);
// The arc-sides edit: sides bulging by points[0].x + dx (at least 0).
void ArcSidePoints(int n, CFloatPoint* points, float dx);

// The pieces of a stretch from figure size a to size b around the region:
// what lies outside it keeps its absolute distance to its side, what lies
// inside scales. Anchored coordinates keep their modes.
void StretchSymbolPoint(CFloatPoint& p, SIZE a, SIZE b, const CFloatRect& region);
void StretchSymbolRect(CFloatRect& r, SIZE a, SIZE b, const CFloatRect& region);
// Stretches the primitive whose operands start at p (the opcode op already
// read) and moves p past them; p must hold the whole primitive.
BOOL StretchPrimitive(BYTE op, BYTE*& p, SIZE a, SIZE b, const CFloatRect& region);
using SymbolPointMap = std::function<void(CFloatPoint&)>;
// The same with every point (and both corners of every rectangle) moved by map.
BOOL MapPrimitive(BYTE op, BYTE*& p, const SymbolPointMap& map);
