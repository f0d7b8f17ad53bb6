/*
 * Turns the text of number fields into values and back, and computes the next value for spin
 * buttons. The length, line width and point size formatters all end in FormatWithUnit, which tries
 * a fraction first, falls back to decimals and then adds the unit. A stored length counts 256
 * units to the inch, or 100 to the centimetre with Metric. That setting is read anew on each call,
 * so it must already be right when a length is formatted, rounded or stepped.
 */
#include "editor/dialogs/common/ddx_format.h"

#include "editor/dialogs/common/dialog_strings.h"
#include "editor/model/common/number_format.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/units.h"
#include "platform/base/string_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Declared without a body: only the float and double versions below exist, so another type does
// not link.
template <typename T> T ScanOne(const char* p, char** pEnd);
template <> float ScanOne<float>(const char* p, char** pEnd)
{
    return std::strtof(p, pEnd);
}
template <> double ScanOne<double>(const char* p, char** pEnd)
{
    return std::strtod(p, pEnd);
}

// Writes value only on success. Text after the number is ignored, so "3/4 in" scans 3, then 4
// after the slash, and gives 0.75.
template <typename T> bool ScanNumber(const char* pszText, T& value)
{
    if (!pszText) return false;
    char* pEnd = nullptr;
    T v = ScanOne<T>(pszText, &pEnd);
    if (pEnd == pszText) return false;
    // A slash that ends the text is ignored, so "3/" reads as 3, while "3/x" fails below.
    if (const char* pSlash = std::strchr(pszText, '/'); pSlash && pSlash[1])
    {
        const char* p = pSlash + 1;
        const T d = ScanOne<T>(p, &pEnd);
        if (pEnd == p) return false;
        v /= d;
    }
    // "nan" and "inf" scan as numbers, and 1/0 or 0/0 divide into them; a
    // NaN would pass both bound tests.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

const char* UnitText(UINT nId)
{
    RegisterUnitStrings();
    const char* p = LoadStringText(nId);
    return p ? p : "";
}

template <typename T>
CString& FormatWithUnit(T value, int nDecimals, BOOL bTrimZeros, BOOL bFractions, UINT nUnitId,
                        CString& out)
{
    // Must start empty: an out that is still empty after the fraction attempt is the signal to
    // write decimals instead.
    out.Empty();
    if (bFractions)
    {
        if constexpr (sizeof(T) == sizeof(float))
            FormatFraction(value, out);
        else
            FormatFractionDbl(value, out);
    }
    if (out.IsEmpty())
    {
        if (bTrimZeros)
        {
            if constexpr (sizeof(T) == sizeof(float))
                FormatFloatTrimmed(value, out, nDecimals);
            else
                FormatDoubleTrimmed(value, out, nDecimals);
        }
        else
            out.Format("%.*f", nDecimals, (double)value);
    }
    out += " ";
    out += UnitText(nUnitId);
    // Returning the caller's own string lets a call be passed straight on as an argument; the
    // reference lives as long as that string.
    return out;
}

UINT LengthUnitId()
{
    return ZarnSettings().Metric ? IDS_UNIT_CM : IDS_UNIT_INCH;
}
} // namespace

bool ScanNumberOrFraction(const char* pszText, float& value)
{
    return ScanNumber(pszText, value);
}

bool ScanNumberOrFractionDbl(const char* pszText, double& value)
{
    return ScanNumber(pszText, value);
}

CString& FormatFloatLength(float value, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                           CString& out)
{
    return FormatWithUnit(value, nDecimals, bTrimZeros, bFractions, LengthUnitId(), out);
}

CString& FormatDoubleLength(double value, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                            CString& out)
{
    return FormatWithUnit(value, nDecimals, bTrimZeros, bFractions, LengthUnitId(), out);
}

CString& FormatUnitsLength(int nUnits, int nDecimals, BOOL bTrimZeros, BOOL bFractions,
                           CString& out)
{
    return FormatFloatLength(UnitsToUserLength(nUnits), nDecimals, bTrimZeros, bFractions, out);
}

CString& FormatLineWidth(int nCode, int nDecimals, BOOL bTrimZeros, BOOL bFractions, CString& out)
{
    return FormatWithUnit(LineWidthUnitsToPoints(nCode), nDecimals, bTrimZeros, bFractions,
                          IDS_UNIT_POINT, out);
}

CString& FormatPointSize(int nPoints, int nDecimals, BOOL bTrimZeros, BOOL bFractions, CString& out)
{
    return FormatWithUnit((float)nPoints, nDecimals, bTrimZeros, bFractions, IDS_UNIT_POINT, out);
}

CString FormatRelPointSize(int nChange)
{
    if (nChange == 0) return DialogString(IDS_AS_IS);
    CString out;
    // Only a positive change needs its sign spelled out, since %d already writes the minus.
    out.Format(nChange > 0 ? "+%d %s" : "%d %s", nChange, UnitText(IDS_UNIT_POINT));
    return out;
}

int DisplayLengthToUnitsRounded(float x)
{
    const double perUnit = ZarnSettings().Metric ? 100.0 : 256.0;
    const double units = std::round((double)x * perUnit);
    // Converting a double outside the int range is undefined, so the limits are applied before the
    // cast. In range, 0.3 in gives 76.8 and is stored as 77.
    if (units >= 2147483647.0) return 2147483647;
    if (units <= -2147483648.0) return (-2147483647 - 1);
    return (int)units;
}

int StepIntValue(int nValue, bool bUp, int nMin, int nMax, int nStep)
{
    if (bUp)
    {
        if (nValue >= nMax) return nMax;
        // Added in 64 bits, so a value near the int limit cannot overflow before it is compared
        // with the bound.
        const long long n = (long long)nValue + nStep;
        return n > nMax ? nMax : (int)n;
    }
    if (nValue <= nMin) return nMin;
    const long long n = (long long)nValue - nStep;
    return n < nMin ? nMin : (int)n;
}

int StepLengthValue(int nValue, bool bUp, int nMin, int nMax)
{
    // A value at or beyond the bound in the pressed direction gives that bound.
    if (bUp ? nValue >= nMax : nValue <= nMin) return bUp ? nMax : nMin;
    const bool bMetric = ZarnSettings().Metric != 0;
    // Whole millimetres or tenths of an inch, and one more or less.
    const int n =
        bMetric ? (int)((double)nValue * 0.01 * 10 + 0.5) : (int)((double)nValue / 256 * 10 + 0.5);
    // The value was first rounded to the nearest mark, then moves one mark on. With Metric, 64
    // units round to 6 mm, so up gives 70 and down 50; in inches, 77 units are 3 tenths, and up
    // gives 4 * 25.6 = 102.
    const int step = bUp ? n + 1 : n - 1;
    const int result = bMetric ? (int)(step * 10 + 0.5) : (int)(step * 25.6 + 0.5);
    return bUp ? (result > nMax ? nMax : result) : (result < nMin ? nMin : result);
}

int StepLineWidthValue(int nCode, bool bUp, float fMinPt, float fMaxPt)
{
    // The point bounds become codes first, so the limit tests compare code with code.
    const int nMin = LineWidthPointsToUnits(fMinPt);
    const int nMax = LineWidthPointsToUnits(fMaxPt);
    if (bUp)
    {
        if (nCode >= nMax) return nMax;
        if (nCode <= 3) return nCode + 1;
        // Rounds to a whole point before stepping: 2.25 pt counts as 2, so up gives 3 pt and down,
        // below, 1 pt.
        const int pt = (int)(LineWidthUnitsToPoints(nCode) + 0.5f) + 1;
        const int code = LineWidthPointsToUnits((float)pt);
        return code > nMax ? nMax : code;
    }
    if (nCode <= nMin) return nMin;
    // The limit is 4 here but 3 on the way up, so that code 3 steps up to 4 and code 4 steps back
    // to 3.
    if (nCode <= 4) return nCode - 1;
    const int pt = (int)(LineWidthUnitsToPoints(nCode) + 0.5f) - 1;
    const int code = LineWidthPointsToUnits((float)pt);
    return code < nMin ? nMin : code;
}
