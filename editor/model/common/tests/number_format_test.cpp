/*
 * Checks number formatting and rounding with tables of inputs and expected results. The single and
 * double precision variants are compared separately where their exactness matters, and together
 * where they must give the same text.
 */
#include "editor/model/common/number_format.h"

#include <gtest/gtest.h>

namespace
{
TEST(NumberFormat, FractionsOnlyForExactValues)
{
    struct
    {
        float value;
        int ret;
        const char* text;
    } cases[] = {
        {0.33333334f, 1, "1/3"}, {0.3f, 0, ""},     {0.5f, 1, "1/2"}, {0.6666667f, 1, "2/3"},
        {0.03125f, 1, "1/32"},   {0.1f, 1, "1/10"}, {1.0f, 0, ""},
    };
    for (auto& c : cases)
    {
        // The old text shows that a value without a fraction empties the string.
        CString out("stale");
        EXPECT_EQ(c.ret, FormatFraction(c.value, out) != 0) << c.value;
        EXPECT_STREQ(c.text, out) << c.value;
    }
    CString out;
    EXPECT_TRUE(FormatFractionDbl(1.0 / 3, out));
    EXPECT_STREQ("1/3", out);
    // The single-precision third is not the double one.
    EXPECT_FALSE(FormatFractionDbl((double)0.33333334f, out));
}

TEST(NumberFormat, TrimmedDecimals)
{
    struct
    {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {1.5, 2, "1.5"}, {2.0, 2, "2"},     {0.25, 2, ".25"}, {100, 0, "100"},
        {10.0, 1, "10"}, {-0.5, 2, "-0.5"}, {0.004, 2, "0"},  {1.005, 3, "1.005"},
    };
    for (auto& c : cases)
    {
        CString f, d;
        EXPECT_STREQ(c.text, FormatFloatTrimmed((float)c.value, f, c.precision)) << c.value;
        EXPECT_STREQ(c.text, FormatDoubleTrimmed(c.value, d, c.precision)) << c.value;
    }
}

TEST(NumberFormat, RoundingAndRatios)
{
    float f = 1.236f;
    RoundToDecimals(f, 2);
    EXPECT_FLOAT_EQ(1.24f, f);
    f = 1.236f;
    // A negative number of places leaves the value alone.
    RoundToDecimals(f, -1);
    EXPECT_FLOAT_EQ(1.236f, f);
    double d = -1.5;
    RoundToDecimalsDbl(d, 0);
    // The half is rounded upward, not away from zero, so -1.5 gives -1.
    EXPECT_DOUBLE_EQ(-1.0, d);

    struct
    {
        int a, b, c, r;
    } scale[] = {{0, 5, 7, 0}, {5, 5, 7, 7}, {1, 3, 2, 1},
                 {1, 4, 2, 1}, {1, 5, 2, 0}, {3, 0, 9, 0}};
    for (auto& s : scale)
        EXPECT_EQ(s.r, ScaleIntRounded(s.a, s.b, s.c)) << s.a << "," << s.b << "," << s.c;

    EXPECT_TRUE(IsMultipleOf(1.5, 0.5));
    EXPECT_FALSE(IsMultipleOf(1.0, 0.3));
    EXPECT_FALSE(IsMultipleOf(1.0, 0.0001)); // divisor rounds to 0

    // 72 points are one inch, which is 256 units.
    EXPECT_NEAR(256.0f, PointsToUnitsF(72), 1e-3);
    EXPECT_FLOAT_EQ(72.0f, UnitsToPointsF(256));
    // The tolerance is tight enough to require 3.14159 itself as the half turn; with a more exact
    // pi the result would miss 180 by about 0.00015.
    EXPECT_NEAR(180.0, RadiansToDegrees(3.14159), 1e-9);
    EXPECT_DOUBLE_EQ(1.0, CosFloat(0));
}
} // namespace
