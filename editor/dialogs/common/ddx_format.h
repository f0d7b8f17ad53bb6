// The texts of the dialogs' number fields, without any window: reading a
// number or a common fraction from a field's text, and writing lengths (in
// the display unit of the Metric setting), line widths and point sizes with
// their unit, fractions and trimmed decimals. The helpers that move values
// between controls and members (ddx_helpers.h) are built on these.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// The most characters of a control's text that are read.
constexpr int kMaxFieldText = 255;

// A number at the start of the text, divided by a second number after the
// first '/' when a character follows it ("3/4" is 0.75, "1/2 in" 0.5).
// False when there is no number, no number after the '/', or the result is
// not finite ("1/0", "0/0").
bool ScanNumberOrFraction(const char* pszText, float& value);
bool ScanNumberOrFractionDbl(const char* pszText, double& value);

// The number, a blank and the length unit ("in" or "cm" by Metric). With
// fractions, a common fraction is written as one ("1/4 in"); else trimZeros
// drops trailing zeros and the leading zero (".5 in"), or the value is
// written at the decimals ("0.50 in").
CString& FormatFloatLength(float value, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                           CString& out);
CString& FormatDoubleLength(double value, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                            CString& out);
// A length in 1/256 inch, shown in the display unit.
CString& FormatUnitsLength(int nUnits, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                           CString& out);
// A line-width code in points ("1/2 pt", "10 pt", "2.25 pt").
CString& FormatLineWidth(int nCode, int nDecimals, BOOL bTrimZeros, BOOL bFractions, CString& out);
// Whole points ("12 pt").
CString& FormatPointSize(int nPoints, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                         CString& out);
// A change of point size: "<As Is>" for 0, else "+2 pt" or "-1 pt".
CString FormatRelPointSize(int nChange);

// Display-unit length to 1/256 inch, rounded to the nearest unit so that a
// typed 2.55 cm is 255 units and not 254.
int DisplayLengthToUnitsRounded(float x);

// The spin steps, given the direction the spin button was pressed.
// Integers: by the step, kept within the bounds.
int StepIntValue(int nValue, bool bUp, int nMin, int nMax, int nStep);
// Lengths in 1/256 inch: to the next whole millimetre (Metric) or tenth of
// an inch, within the bounds.
int StepLengthValue(int nValue, bool bUp, int nMin, int nMax);
// Line-width codes: a quarter point at a time up to 1 point, whole points
// above, within the bounds given in points.
int StepLineWidthValue(int nCode, bool bUp, float fMinPt, float fMaxPt);
