// Snapping and placement: grid rounding, point snapping to the grid and to
// guide positions within limits and an allowed polygon, and the placement of
// a figure's resized rectangle by its growth and snap flags (the Behavior
// pair). The grid steps, guides and region come in as plain values; a step
// below 2 means no grid on that axis. Resize handles are numbered like a
// keypad: 1 top-left, 2 top, 3 top-right, 4 left, 6 right, 7 bottom-left,
// 8 bottom, 9 bottom-right; 0 means no handle.
#pragma once

#include "platform/base/geometry.h"

// Rounds to the nearest multiple of a step of at least 2; an exact half
// rounds down (toward minus infinity).
void SnapToGridStep(int& value, int step);

// Snaps a point to the grid, keeps it within the limits, and pulls it onto
// guides within one grid step or keeps it inside a polygon of at least 3
// points. With an anchor, a nearly axis-parallel segment from the anchor is
// first made exactly parallel.
void SnapPoint(POINT& pt, int xStep, int yStep, const RECT* pLimits, int nGuides,
               const POINT* pGuides, const POINT* pAnchor, int nPoly, const POINT* pPoly,
               int bCrossings);

// The first guide with the smallest x distance and the first with the
// smallest y distance; both indexes -1 without guides.
void FindNearestGuides(int nGuides, const POINT* pGuides, int x, int y, int& ix, int& iy, int& dx,
                       int& dy);

// Gives the rectangle the new size around a centre chosen by W1's growth
// bits, snaps it with W2 when no handle is given, and for a side handle keeps
// the other dimension unless the figure scales its text. Returns 1 when the
// rectangle changed.
int PlaceResizedRect(RECT& rc, int newHeight, int newWidth, int xStep, int yStep,
                     const POINT* pGuides, int nGuides, DWORD w1, DWORD w2, int handle);

// Limits the size, snaps width and height to even grid steps when W2 asks
// and keeps the aspect ratio when W1 asks.
void ClampSizeToGrid(int& height, int& width, int minHeight, int minWidth, int maxHeight,
                     int maxWidth, int xStep, int yStep, DWORD w1, DWORD w2, int handle);

// A figure resized by a handle: lets the moving edges snap, then clamps the
// size and places the rectangle. Returns what PlaceResizedRect returns.
int SnapResizedRect(RECT& rc, int height, int width, int minHeight, int minWidth, int maxHeight,
                    int maxWidth, int xStep, int yStep, const POINT* pGuides, int nGuides,
                    int nRegion, const POINT* pRegion, DWORD w1, DWORD w2, int handle);

// Moves the rectangle so that its edges or centre lie on the grid or on the
// centre guides, as W2's snap bits ask; the size is kept.
void SnapRectToGuides(RECT& rc, DWORD w2, int xStep, int yStep, int nGuides, const POINT* pGuides);
