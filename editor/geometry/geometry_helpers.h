// Integer geometry in model units shared by the whole editor: fitting sizes
// to an aspect ratio, ordering, clamping and moving rectangles, distances and
// angles between points, mapping points between rectangles, polygon helpers,
// outline simplification and a search for a function input. Direction angles
// are radians measured clockwise from up, with pi taken as 3.14159.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"

#include <functional>

constexpr double kAngleRight = 1.570795;
constexpr double kAngleDown = 3.14159;
constexpr double kAngleLeft = 4.712385;
constexpr double kAngleFull = 6.28318;
constexpr double kDegreesToRadians = 0.01745327777777778;

// Sizes and rectangles.

// Fits w x h to the aspect cx:cy, inside it or covering it. Returns 1 when
// the size changed, 0 when not or on failure (cx or cy 0, a result above
// 32767; the outputs are then untouched).
int FitSizeToAspect(int w, int h, int cx, int cy, int& wOut, int& hOut, int bInside);
int ShrinkRectToAspect(RECT& rc, int cx, int cy);
int ExpandRectToAspect(RECT& rc, int cx, int cy);
void OrderCorners(int& x1, int& y1, int& x2, int& y2);
void OrderRectCorners(RECT& rc);
void SetOrderedRect(RECT& rc, int x1, int y1, int x2, int y2);
void ClampPointToRect(POINT& pt, const RECT& rc);
void ClampRectToRect(RECT& rc, const RECT& bounds);
void MoveRectInsideRect(RECT& rc, const RECT& bounds);
// True when the rectangle reaches beyond min..max on any side.
bool IsRectOutsideBounds(const RECT& rc, POINT ptMin, POINT ptMax);
// 0 when rc moved by (dx, dy) stays inside the bounds; otherwise sets dx and
// dy to the offsets that put its offending sides onto the bounds, returns 1.
int CalcShiftIntoBounds(const RECT& rc, int& dx, int& dy, const RECT& bounds);
void ClampInt(int& v, int lo, int hi);
void ClampDouble(double& v, double lo, double hi);
void ClampFloat(float& v, float lo, float hi);
// Margins rounded half up and applied inwards; 0 (unchanged) when the
// rectangle is not ordered or would turn inside out.
int DeflateRectByMargins(RECT& rc, double top, double left, double bottom, double right);
void UnionRectSkipEmpty(RECT& rc, const RECT& other);
void LargestRectOutside(const RECT& outer, const RECT& inner, RECT& out);
double EllipseHalfWidthAt(const RECT& rc, double y);
CPoint NearestPointOnRectOutline(POINT pt, const RECT& rc);
CPoint NearestRectCorner(const RECT& rc, POINT pt);
// 1 top, 2 right, 3 bottom, 4 left, 0 none; a corner belongs to the side
// after it clockwise when bClockwise is set, else to the side before it.
int GetRectSideOfPoint(POINT pt, const RECT& rc, int bClockwise);

// Distances and points.
CPoint MidPointOfCoords(int x1, int y1, int x2, int y2);
CPoint MidPointOfPoints(POINT a, POINT b);
double CalcDistance(int x1, int y1, int x2, int y2);
double CalcDistance(POINT a, POINT b);
int CalcDistanceRounded(int x1, int y1, int x2, int y2);
int CalcDistanceRounded(POINT a, POINT b);
// Integer approximation without a square root (17-entry secant table).
int CalcDistanceFast(int x1, int y1, int x2, int y2);
double CalcSlope(POINT a, POINT b);
bool HaveSameX(POINT a, POINT b);
bool HaveSameY(POINT a, POINT b);
bool IsMoreHorizontal(POINT a, POINT b);
bool IsMoreVertical(POINT a, POINT b);
double CalcAxisRatio(POINT a, POINT b, bool& bMoreHorizontal);
bool IsHorizontalish(POINT a, POINT b, double ratio);
bool IsVerticalish(POINT a, POINT b, double ratio);
CPoint PointAtDistanceAlongLine(int distance, int x1, int y1, int x2, int y2);
CPoint PointAtFraction(POINT a, POINT b, int n);
CPoint PointAtAngle(int x, int y, double angle, int distance);
double CalcSegmentAngle(int x1, int y1, int x2, int y2);
double CalcVertexAngle(POINT p1, POINT vertex, POINT p3);
double CalcCollinearity(POINT p1, POINT p2, POINT p3);
bool ArePointsCollinear(POINT p1, POINT p2, POINT p3);

// Mapping between rectangles. A coordinate on a side of the source goes
// exactly to the matching side of the target.
void MapPointBetweenRects(POINT& pt, const RECT& src, const RECT& dst);
void MapPointBetweenRectsRounded(POINT& pt, const RECT& src, const RECT& dst);
void MapFloatPointBetweenRects(float& x, float& y, const RECT& src, const RECT& dst);
void MapRectBetweenRects(RECT& rc, const RECT& src, const RECT& dst);
void MapRectBetweenRectsRounded(RECT& rc, const RECT& src, const RECT& dst);
// Closes an open polygon (room for one more point is checked against the
// capacity) and maps every point. 0 for fewer than 4 points, a missing or
// degenerate source, or no room to close.
int MapPointsBetweenRects(int& count, int capacity, POINT* pts, const RECT* src, const RECT* dst);

// Polygons and polylines.
bool HasPolygonPoints(int count, const POINT* pts);
bool IsPolygonClosed(int count, const POINT* pts);
// Appends the first point to an open polygon of at least 4 points when the
// capacity allows; 1 when the polygon is (now) closed.
int ClosePolygon(int& count, POINT* pts, int capacity);
int GetPointsBoundingRect(int count, const POINT* pts, RECT& out);
// Whether a point lies inside a polygon filled with the winding rule.
bool PtInPolygonWinding(int count, const POINT* pts, POINT pt);
int InsertPointsAt(POINT* pts, int& count, int capacity, const POINT* src, int n, int index);
int IndexOfMax(const int* values, int n);
int IndexOfMax(const double* values, int n);
// Removes near-straight vertices of a traced outline; with bPreprocess first
// merges tiny segments and smooths small zig-zags. True when a vertex was
// removed by the main pass.
bool SimplifyPolygon(int& count, POINT* pts, double degrees, int bPreprocess);
// Looks for an input strictly between low and high where an increasing
// function gives the target. 1 exact hit, 2 nearest input, 3 not found
// (result untouched). direction 2 pushes a hit upwards, other nonzero values
// downwards, over the inputs that still give the target.
int SeekIntInput(int& result, int target, int direction, int low, int high, int start,
                 const std::function<int(int)>& fn);

// A new movable memory block holding a copy; NULL for no data or failure.
HGLOBAL CopyToGlobalMemory(const void* data, size_t bytes);
