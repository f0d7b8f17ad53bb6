// The zoom arithmetic: mapping and zoom scaling on a DC, limits, fit
// percents, zoom steps and presets.
#include "editor/shell/view/zoom_math.h"

#include "editor/shell/tests/shell_test_support.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

namespace
{

class ZoomMathTest : public testing::Test
{
protected:
    void SetUp() override { SetDisplayMetrics({1024, 768, 96, 96}); }
    void TearDown() override { ResetDisplayMetrics(); }
    CSettingsGuard m_settings;
    const CRect m_extent{-16000, -16000, 16000, 16000};
};

TEST_F(ZoomMathTest, TheMappingTruncatesBothExtentsAndTheZoomActsInHundredthsOfAPercent)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateDC("DISPLAY"));
    const CSize dev100 = DeviceSizeOfRect(m_extent);
    EXPECT_EQ(dev100, CSize(10666, 10666)); // 32000 units at 768 / 9 pixels per inch
    PrepareZoomMapping(&dc, kZoomMapAnisotropic, CSize(32000, 32000), dev100);
    EXPECT_EQ(dc.GetWindowExt(), CSize(2000, 2000));
    EXPECT_EQ(dc.GetViewportExt(), CSize(666, 666));
    ApplyZoomToDC(&dc, 33.339f);
    // 33.339 acts as 3333 / 10000 (the DC scales its extents as MulDiv does).
    EXPECT_EQ(dc.GetViewportExt(), CSize(MulDiv(666, 3333, 10000), MulDiv(666, 3333, 10000)));

    PrepareZoomMapping(&dc, kZoomMapAnisotropic, CSize(32000, 32000), dev100);
    ApplyZoomToDC(&dc, 100.0f);
    EXPECT_EQ(dc.GetViewportExt(), CSize(666, 666));
}

TEST_F(ZoomMathTest, LimitsFollowTheScreenTheExtentAndTheClientArea)
{
    // 32767 / 32000 x 9 / 768 x 25600 - 0.5
    EXPECT_NEAR(MaxZoomFor(m_extent), 306.69f, 0.01f);
    // A client area of 1000 x 500 pixels is filled by the extent from 1000 x
    // 9 x 25600 / 768 / 32000 = 9.4 percent: the floor of 10 wins.
    EXPECT_FLOAT_EQ(MinZoomFor(CSize(1000, 500), m_extent), 10.0f);
    EXPECT_NEAR(MinZoomFor(CSize(4000, 500), m_extent), 37.5f, 0.001f);
    // A tiny extent cannot go past the view's own limit.
    EXPECT_FLOAT_EQ(MaxZoomFor(CRect(0, 0, 100, 100)), 1000.0f);

    float z = 400.0f;
    EXPECT_TRUE(ClampZoomBetween(z, 10.0f, 306.0f));
    EXPECT_FLOAT_EQ(z, 306.0f);
    z = 5.0f;
    EXPECT_TRUE(ClampZoomBetween(z, 10.0f, 306.0f));
    EXPECT_FLOAT_EQ(z, 10.0f);
    z = 50.0f;
    EXPECT_FALSE(ClampZoomBetween(z, 10.0f, 306.0f));
    // The maximum is tested first when the limits cross.
    z = 50.0f;
    EXPECT_TRUE(ClampZoomBetween(z, 60.0f, 40.0f));
    EXPECT_FLOAT_EQ(z, 40.0f);
}

TEST_F(ZoomMathTest, FitPercentsAndWindowSizesAreInverseAndNeverDivideByZero)
{
    // 768 pixels show 9 inches at 100.
    EXPECT_FLOAT_EQ(PercentForFit(768, 9 * 256), 100.0f);
    EXPECT_EQ(WindowLogicalSize(CSize(768, 384), 100.0f), CSize(2304, 1152));
    EXPECT_EQ(WindowLogicalSize(CSize(768, 384), 200.0f), CSize(1152, 576));
    EXPECT_FLOAT_EQ(PercentForFit(768, 0), 0.0f);
    EXPECT_EQ(WindowLogicalSize(CSize(768, 384), 0.0f), CSize(0, 0));
    // A screen height of 0 inches becomes 9.
    ZarnSettings().ScreenHeight = 0.0f;
    EXPECT_FLOAT_EQ(PercentForFit(768, 9 * 256), 100.0f);
    EXPECT_FLOAT_EQ(ZarnSettings().ScreenHeight, 9.0f);
}

TEST_F(ZoomMathTest, StepsAndPresetsFollowTheDefaultPresets)
{
    EXPECT_FLOAT_EQ(ZoomInPercent(100.0f), 150.0f);
    EXPECT_FLOAT_EQ(ZoomOutPercent(150.0f), 150.0f * 0.6666667f);
    struct Case
    {
        float zoom;
        int up, down;
    } cases[] = {{100.0f, 150, 80}, {149.0f, 200, 100}, {25.0f, 50, 0},
                 {200.0f, 0, 150},  {26.4f, 50, 0},     {199.4f, 0, 150}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(NextZoomPresetUp(c.zoom), c.up) << c.zoom;
        EXPECT_EQ(NextZoomPresetDown(c.zoom), c.down) << c.zoom;
    }
    const int presets[6] = {300, 25, 75, 10, 150, 60};
    std::copy(presets, presets + 6, ZarnSettings().Zoom);
    SortZoomPresets();
    const int sorted[6] = {10, 25, 60, 75, 150, 300};
    EXPECT_TRUE(std::equal(sorted, sorted + 6, ZarnSettings().Zoom));
    EXPECT_EQ(ZoomPresetText(6), "300%");
}

} // namespace
