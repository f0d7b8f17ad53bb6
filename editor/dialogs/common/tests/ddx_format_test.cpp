// Field texts without windows: numbers and fractions read, lengths, widths
// and sizes written, and the spin steps.
#include "editor/dialogs/common/ddx_format.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/units.h"

#include <gtest/gtest.h>

namespace
{
// Sets the display unit for one scope and puts the former one back at its end, because the setting
// is shared with the tests that run later. In these tests 0 is inches and 1 centimetres.
class MetricGuard
{
public:
    // m_saved is initialised before the body runs, so it holds the old unit and not the new one.
    explicit MetricGuard(int metric) : m_saved(ZarnSettings().Metric)
    {
        ZarnSettings().Metric = metric;
    }
    ~MetricGuard() { ZarnSettings().Metric = m_saved; }

private:
    int m_saved;
};
} // namespace

TEST(FieldText, NumbersAndFractionsAreReadAndBrokenOnesRefused)
{
    // Leading blanks and a trailing unit are accepted. "3/" reads as 3, while "1/x" is refused, as
    // are zero divisors, nan and inf.
    const struct
    {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"0.75", true, 0.75f},    {"3/4", true, 0.75f},    {"1/2 in", true, 0.5f},
        {"3/8 in", true, 0.375f}, {" 2.5 cm", true, 2.5f}, {"3/", true, 3.0f},
        {"-1", true, -1.0f},      {"abc", false, 0},       {"/", false, 0},
        {"", false, 0},           {"1/0", false, 0},       {"0/0", false, 0},
        {"nan", false, 0},        {"inf", false, 0},       {"1/x", false, 0},
    };
    for (const auto& c : cases)
    {
        // No row expects -99, so a scan that reports success without storing a value fails the
        // comparison below.
        float f = -99;
        EXPECT_EQ(c.ok, ScanNumberOrFraction(c.text, f)) << c.text;
        if (c.ok)
        {
            EXPECT_FLOAT_EQ(c.value, f) << c.text;
        }
        double d = -99;
        EXPECT_EQ(c.ok, ScanNumberOrFractionDbl(c.text, d)) << c.text;
    }
}

TEST(FieldText, LengthsShowInTheDisplayUnitWithTrimmingAndFractions)
{
    CString s;
    {
        // An inch is 256 units, so 128 is 0.50 in and 8 is 8/256 = 1/32 in. The first flag trims
        // zeros, the second asks for a fraction.
        MetricGuard inches(0);
        EXPECT_STREQ("0.50 in", FormatUnitsLength(128, 2, FALSE, FALSE, s));
        EXPECT_STREQ(".5 in", FormatUnitsLength(128, 2, TRUE, FALSE, s));
        EXPECT_STREQ("1/2 in", FormatUnitsLength(128, 2, TRUE, TRUE, s));
        EXPECT_STREQ("1/32 in", FormatUnitsLength(8, 2, TRUE, TRUE, s));
        EXPECT_STREQ("1 in", FormatUnitsLength(256, 2, TRUE, TRUE, s));
    }
    MetricGuard metric(1);
    EXPECT_STREQ("1.50 cm", FormatUnitsLength(150, 2, FALSE, FALSE, s));
    EXPECT_STREQ("1.5 cm", FormatUnitsLength(150, 2, TRUE, FALSE, s));
}

TEST(FieldText, WidthsAndSizesShowInPoints)
{
    CString s;
    EXPECT_STREQ("1/2 pt", FormatLineWidth(2, 2, TRUE, TRUE, s));
    EXPECT_STREQ("1/4 pt", FormatLineWidth(1, 2, TRUE, TRUE, s));
    // 36 units are 36 * 72 / 256 = 10.125 pt, shown as 10, while 8 units are exactly 2.25 pt.
    EXPECT_STREQ("10 pt", FormatLineWidth(36, 2, TRUE, TRUE, s));
    EXPECT_STREQ("2.25 pt", FormatLineWidth(8, 2, TRUE, TRUE, s));
    EXPECT_STREQ("12 pt", FormatPointSize(12, 0, FALSE, FALSE, s));
    EXPECT_STREQ("<As Is>", FormatRelPointSize(0));
    EXPECT_STREQ("+2 pt", FormatRelPointSize(2));
    EXPECT_STREQ("-1 pt", FormatRelPointSize(-1));
}

TEST(FieldText, TypedLengthsRoundToTheNearestUnit)
{
    {
        MetricGuard metric(1);
        // 2.55f lies just below 2.55, so cutting off its product with 100 could give 254.
        EXPECT_EQ(255, DisplayLengthToUnitsRounded(2.55f));
        EXPECT_EQ(115, DisplayLengthToUnitsRounded(1.15f));
    }
    MetricGuard inches(0);
    EXPECT_EQ(96, DisplayLengthToUnitsRounded(0.375f));
    // 0.33 * 256 = 84.48, which rounds to 84.
    EXPECT_EQ(84, DisplayLengthToUnitsRounded(0.33f));
}

TEST(SpinSteps, IntegersStepWithinTheBounds)
{
    EXPECT_EQ(7, StepIntValue(5, true, 0, 10, 2));
    EXPECT_EQ(10, StepIntValue(9, true, 0, 10, 2));
    // A start outside the bounds is brought back inside: 12 + 2 = 14 becomes 10, and -4 - 2 = -6
    // becomes 0.
    EXPECT_EQ(10, StepIntValue(12, true, 0, 10, 2));
    EXPECT_EQ(0, StepIntValue(1, false, 0, 10, 2));
    EXPECT_EQ(0, StepIntValue(-4, false, 0, 10, 2));
    // The plain sum 2147483646 + 5 does not fit an int, so the bound must hold without overflow.
    EXPECT_EQ(2147483647, StepIntValue(2147483646, true, 0, 2147483647, 5));
}

TEST(SpinSteps, LengthsSnapToTenthsOfAnInchOrWholeMillimetres)
{
    {
        MetricGuard inches(0);
        // 84 units are about 0.33 in, taken as 0.3. Up is 0.4 in = 102.4, stored as 102; down is
        // 0.2 in = 51.2, stored as 51.
        EXPECT_EQ(102, StepLengthValue(84, true, 0, 2560));
        EXPECT_EQ(51, StepLengthValue(84, false, 0, 2560));
        // The bounds win over the tenths: 102 is cut to 90, and below, 30 steps down to 0 and is
        // raised to 20.
        EXPECT_EQ(90, StepLengthValue(84, true, 0, 90));
        EXPECT_EQ(20, StepLengthValue(30, false, 20, 2560));
        EXPECT_EQ(2560, StepLengthValue(2560, true, 0, 2560));
    }
    MetricGuard metric(1);
    // 153 is 15.3 mm, taken as 15, so up is 16 mm = 160 and down 14 mm = 140.
    EXPECT_EQ(160, StepLengthValue(153, true, 0, 1000));
    EXPECT_EQ(140, StepLengthValue(153, false, 0, 1000));
}

TEST(SpinSteps, LineWidthsStepByQuarterPointsThenWholePoints)
{
    // Up to 1 pt each unit counts as a quarter point, so 3 goes to 4; from there the step is a
    // whole point, to 2 pt.
    EXPECT_EQ(4, StepLineWidthValue(3, true, 0, 72));
    EXPECT_EQ(LineWidthPointsToUnits(2.0f), StepLineWidthValue(4, true, 0, 72));
    EXPECT_EQ(3, StepLineWidthValue(4, false, 0, 72));
    EXPECT_EQ(4, StepLineWidthValue(LineWidthPointsToUnits(2.0f), false, 0, 72));
    EXPECT_EQ(0, StepLineWidthValue(0, false, 0, 72));
    // 72 pt is 256 units, already the upper bound, so the value stays.
    EXPECT_EQ(256, StepLineWidthValue(256, true, 0, 72));
    // 9 pt is 32 units, and 10 pt is 35.56, rounded to 36.
    EXPECT_EQ(36, StepLineWidthValue(LineWidthPointsToUnits(9.0f), true, 0, 72));
}
