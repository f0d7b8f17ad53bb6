// Number formatting and rounding for lengths shown in the property pages:
// simple fractions, trimmed decimals, rounding to decimals, scaled integer
// ratios and the point/unit conversions (a model unit is 1/256 inch).
#pragma once

#include "platform/base/cstring.h"

// Writes "n/d" when the value is exactly one of 1/2, 1/3, 2/3, 1/4, 3/4, 1/5,
// 1/8, 1/10, 1/16, 1/32 and returns nonzero; otherwise empties out, returns 0.
int FormatFraction(float value, CString& out);
int FormatFractionDbl(double value, CString& out);

// "%.*f" without trailing zeros (and without a bare trailing point), and with
// a leading "0." written as "."; returns out.
CString& FormatFloatTrimmed(float value, CString& out, int precision);
CString& FormatDoubleTrimmed(double value, CString& out, int precision);

// value = floor(value * 10^n + 0.5) / 10^n; a negative n leaves the value.
void RoundToDecimals(float& value, int n);
void RoundToDecimalsDbl(double& value, int n);

// a * c / b rounded half up; 0 for a == 0 (or b == 0), c when a == b.
int ScaleIntRounded(int a, int b, int c);
// Whether a is a multiple of b to three decimals.
bool IsMultipleOf(double a, double b);

double RadiansToDegrees(double r);
float PointsToUnitsF(float points);
float UnitsToPointsF(float units);
double CosFloat(float x);
