// The editor's length conversions: line-width codes and points, logical
// units (256 per inch, 100 per centimetre when the Metric setting is on),
// screen pixels at 100 % zoom, HIMETRIC, the 1000- and 2048-unit shape
// spaces and the 0..255 ratios along segments and in rectangles. Point
// sizes (PointSizeToUnits) and IsPrintableChar are the text engine's;
// PixelsToUnits and RatioAlongSegment255 are the model's.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

// Line widths: codes in logical units with the hairline codes 1..3.
int LineWidthPointsToUnits(float pt);
float LineWidthUnitsToPoints(int nCode);

int UnitsToPoints(int n);
float UnitsToInches(int n);
float UnitsToCm(int n);
int InchesToUnits(float x);
int CmToUnits(float x);
// Centimetres when the Metric setting is on, else inches.
float UnitsToUserLength(int n);
int UserLengthToUnits(float x);
// Appends " cm" or " in" (by the Metric setting), and " pt".
void AppendLengthUnit(char* psz);
void AppendPointUnit(char* psz);

int UnitsToPixels(int n);
int UnitsToHimetric(int n);
void GetRectSizeHimetric(const RECT& rc, SIZE& size);

// Shape space of older files (1000 units) to the present one (2048) and back.
int ScaleInt1000To2048(int n);
void ScaleIntPoint1000To2048(POINT& pt);
float ScaleFloat1000To2048(float f);
void ScalePoint1000To2048(CFloatPoint& pt);
void ScaleRect1000To2048(CFloatRect& rc);
float ScaleFloat2048To1000(float f);
void ScalePoint2048To1000(CFloatPoint& pt);
void ScaleRect2048To1000(CFloatRect& rc);

// p1 + (p2 - p1) * t / 255 per coordinate.
void InterpolatePoint255(POINT& out, int t, const POINT& p1, const POINT& p2);
// |x - left| * 255 / width and |y - top| * 255 / height; 0 for an empty
// width or height.
void PointRatiosInRect255(int x, int y, int& rx, int& ry, const RECT& rc);

// String ids of the unit names.
constexpr UINT IDS_UNIT_INCH = 473;
constexpr UINT IDS_UNIT_CM = 474;
constexpr UINT IDS_UNIT_POINT = 477;
void RegisterUnitStrings();
