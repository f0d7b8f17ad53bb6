// Ruler labels and ticks, drawn onto a real surface.
#include "editor/shell/bars/ruler_bar.h"

#include "platform/gdi/dc/display.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/ui/resources/sys_colors.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

void SaveSnapshot(Canvas& c, const char* name)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        c.Save(std::string(dir) + "/" + name + ".png");
}

TEST(RulerBarTest, LabelsAreFractionsWhereOneMatchesAndNeverNegative)
{
    struct Case
    {
        double value;
        int level;
        const char* text;
    } cases[] = {
        {3.0, 0, "3"},   {2.5, 1, "1/2"},     {2.375, 3, "3/8"}, {1.5, 0, "1 1/2"},
        {2.1, 1, "2.1"}, {-2.5, 1, "1/2"},    {-3.0, 0, "3"},    {0.25, 2, "1/4"},
        {0.5, 0, "1/2"}, {2.0625, 4, "1/16"}, {2.4, 1, "2.4"},   {12.0, 3, "12.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRulerNumber(c.value, c.level, TRUE, FALSE), c.text)
            << c.value << " at " << c.level;
    // Without fractions: decimals, or only the fractional digits at higher levels.
    EXPECT_EQ(FormatRulerNumber(2.25, 2, FALSE, FALSE), ".25");
    EXPECT_EQ(FormatRulerNumber(2.25, 2, FALSE, TRUE), "2.25");
    EXPECT_EQ(FormatRulerNumber(-1.5, 0, FALSE, FALSE), "2");
}

// Columns of the bottom row that hold a dark tick pixel.
int CountTickColumns(Canvas& c, int w, int y)
{
    int n = 0;
    const COLORREF dark = GetSysColor(COLOR_BTNTEXT);
    for (int x = 1; x < w - 1; ++x)
        n += c.At(x, y) == dark;
    return n;
}

TEST(RulerBarTest, TickLevelsStopWhereTheSpacingFallsBelowFourPixels)
{
    struct Case
    {
        double scale;
        int ticks; // dark tick columns on a 400-pixel ruler from 0 (the one at 0 is
                   // under the clipped edge)
        const char* name;
    } cases[] = {
        // 96 pixels an inch: inches, halves, quarters and eighths (12 apart).
        {96.0, 400 / 12, "ruler_inch_96"},
        // 24 pixels an inch: the eighths would be 3 apart and are left out.
        {24.0, 400 / 6, "ruler_inch_24"},
        {3.9, 0, "ruler_inch_none"},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(400, kRulerStrip);
        CRulerBar bar;
        bar.CreateFont();
        bar.SetInchTicks();
        bar.SetScale(c.scale);
        bar.SetOrigin(0.0);
        ASSERT_TRUE(bar.DrawHorizontal(&canvas.dc, CRect(0, 0, 400, kRulerStrip)));
        // The shortest tick still reaches the row just above the bottom edge.
        EXPECT_EQ(CountTickColumns(canvas, 400, kRulerStrip - 2), c.ticks) << c.scale;
        SaveSnapshot(canvas, c.name);
    }
}

TEST(RulerBarTest, AZeroInsideTheRulerLabelsBothSidesWithoutSigns)
{
    Canvas canvas(kRulerStrip, 300);
    CRulerBar bar;
    bar.CreateFont();
    bar.SetMetricTicks();
    bar.SetScale(40.0);
    bar.SetOrigin(-100.0); // the zero lies 100 pixels down the ruler
    ASSERT_TRUE(bar.DrawVertical(&canvas.dc, CRect(0, 0, kRulerStrip, 300)));
    const COLORREF dark = GetSysColor(COLOR_BTNTEXT);
    // Major ticks 8 pixels long at 100 +- 40 k; millimetre ticks 6 long between.
    for (int y : {20, 60, 100, 140, 180, 220, 260})
        EXPECT_EQ(canvas.At(kRulerStrip - 9, y), dark) << y;
    EXPECT_EQ(canvas.At(kRulerStrip - 7, 104), dark);
    EXPECT_NE(canvas.At(kRulerStrip - 9, 104), dark);
    SaveSnapshot(canvas, "ruler_metric_vertical");
}

} // namespace
