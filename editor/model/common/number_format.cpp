/*
 * Turns lengths into short text and does the rounding around them. The fraction functions look a
 * value up in a table of their own precision, and the decimal ones print first and then shorten
 * the text with Trim.
 */
#include "editor/model/common/number_format.h"

#include <cmath>
#include <iterator>

namespace
{
struct Fraction
{
    int num, den;
};
// The three tables run in parallel: entry i of each value table must equal fraction i. Floats need
// their own, as 1/3 rounded to float differs from 1/3 in double.
const Fraction kFractions[] = {{1, 2}, {1, 3}, {2, 3},  {1, 4},  {3, 4},
                               {1, 5}, {1, 8}, {1, 10}, {1, 16}, {1, 32}};
const float kFloatValues[] = {0.5f, 0.33333334f, 0.6666667f, 0.25f,   0.75f,
                              0.2f, 0.125f,      0.1f,       0.0625f, 0.03125f};
const double kDoubleValues[] = {0.5, 1.0 / 3, 2.0 / 3, 0.25,   0.75,
                                0.2, 0.125,   0.1,     0.0625, 0.03125};

template <typename T> int FormatFractionOf(T value, const T* table, CString& out)
{
    out.Empty();
    for (size_t i = 0; i < std::size(kFractions); ++i)
        if (value == table[i])
        {
            out.Format("%d/%d", kFractions[i].num, kFractions[i].den);
            return 1;
        }
    return 0;
}

// Zeros go only when there is a point, so "100" stays. "2.50" becomes "2.5", "0.25" becomes ".25"
// and "0.00" becomes "0"; "-0.25" keeps its zero because it starts with the sign.
CString& Trim(CString& out)
{
    if (out.Find('.') >= 0)
    {
        int n = out.GetLength();
        while (n > 0 && out[n - 1] == '0')
            --n;
        if (n > 0 && out[n - 1] == '.') --n;
        out.Truncate(n);
    }
    if (out.GetLength() >= 2 && out[0] == '0' && out[1] == '.') out.Delete(0);
    return out;
}
} // namespace

int FormatFraction(float value, CString& out)
{
    return FormatFractionOf(value, kFloatValues, out);
}
int FormatFractionDbl(double value, CString& out)
{
    return FormatFractionOf(value, kDoubleValues, out);
}

CString& FormatFloatTrimmed(float value, CString& out, int precision)
{
    out.Format("%.*f", precision, (double)value);
    return Trim(out);
}

CString& FormatDoubleTrimmed(double value, CString& out, int precision)
{
    out.Format("%.*f", precision, value);
    return Trim(out);
}

void RoundToDecimals(float& value, int n)
{
    if (n < 0) return;
    const double f = std::pow(10.0, n);
    // Halves go upward: with n = 1, 1.25 gives 1.3 and -1.25 gives -1.2.
    value = (float)(std::floor(value * f + 0.5) / f);
}

void RoundToDecimalsDbl(double& value, int n)
{
    if (n < 0) return;
    const double f = std::pow(10.0, n);
    value = std::floor(value * f + 0.5) / f;
}

int ScaleIntRounded(int a, int b, int c)
{
    if (a == 0) return 0;
    if (a == b) return c;
    if (b == 0) return 0;
    // The product is formed in double, so it cannot overflow int: 7 * 3 / 2 = 10.5 gives 11.
    return (int)((double)a * c / b + 0.5);
}

// Compares whole thousandths, so 0.3 and 0.1 become 300 and 100 and divide evenly. A b that rounds
// to 0 thousandths gives false, which also avoids dividing by zero.
bool IsMultipleOf(double a, double b)
{
    const long long ia = (long long)(a * 1000 + 0.5);
    const long long ib = (long long)(b * 1000 + 0.5);
    if (ib == 0) return false;
    return ia % ib == 0;
}

double RadiansToDegrees(double r)
{
    return r * 57.29582790879778;
}
float PointsToUnitsF(float points)
{
    // 256 units over 72 points to the inch, so 72 points give 256 units.
    return points * 3.5555556f;
}
float UnitsToPointsF(float units)
{
    return units * 0.28125f;
}
double CosFloat(float x)
{
    return std::cos((double)x);
}
