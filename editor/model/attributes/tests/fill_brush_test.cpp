/*
 * Checks which GDI+ brush a fill setting produces for a rectangle and reads the colours, blend
 * stops and centre back from the brush. CreateBrush hands over a new object, or null when there is
 * nothing to paint, and a unique_ptr owns each result. The brush type is asserted before most of
 * the casts, because the getters belong to the derived brush classes.
 */
#include "editor/model/attributes/fill_effect.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Gdiplus;

TEST(FillBrush, OneBrushPerFillType)
{
    const RECT rc{10, 20, 110, 70};
    CFillEffect f;
    f.m_nFillType = FILL_TRANSPARENT;
    EXPECT_EQ(nullptr, f.CreateBrush(rc));
    // A type outside the known ones gives no brush, just as a transparent fill does.
    f.m_nFillType = 9;
    EXPECT_EQ(nullptr, f.CreateBrush(rc));

    f.m_nFillType = FILL_FLAT;
    f.m_crFillColorSolid = RGB(10, 20, 30);
    std::unique_ptr<Brush> flat(f.CreateBrush(rc));
    ASSERT_NE(nullptr, flat);
    ASSERT_EQ(BrushTypeSolidColor, flat->GetType());
    Color c;
    static_cast<SolidBrush*>(flat.get())->GetColor(&c);
    // A COLORREF keeps red in its low byte while a GDI+ colour keeps blue there, so swapped
    // channels would fail here.
    EXPECT_EQ(Color(255, 10, 20, 30).GetValue(), c.GetValue());
}

TEST(FillBrush, LinearGradientColoursAndBlends)
{
    const RECT rc{0, 0, 100, 100};
    CFillEffect f;
    f.m_nFillType = FILL_LINEAR;
    f.m_crFillColorFrom = RGB(255, 255, 255);
    f.m_crFillColorSolid = RGB(0, 0, 200);
    // Intensity moves the start colour from the end colour towards its full value. At 50, halfway
    // from 0 to 255 gives 0x80 and halfway from 200 to 255 gives 0xE4, while the end colour stays
    // as it is.
    struct
    {
        int intensity, blend, angle;
        ARGB first, second;
    } cases[] = {
        {100, FILL_BLEND_LINEAR, 0, 0xFFFFFFFF, 0xFF0000C8},
        {0, FILL_BLEND_LINEAR, 0, 0xFF0000C8, 0xFF0000C8}, // no intensity: the flat end colour
        {50, FILL_BLEND_LINEAR, 0, 0xFF8080E4, 0xFF0000C8},
        {100, FILL_BLEND_BELL, 180, 0xFF0000C8, 0xFFFFFFFF}, // a bell from 180 degrees swaps
        {100, FILL_BLEND_BELL, 90, 0xFFFFFFFF, 0xFF0000C8},
    };
    for (auto& c : cases)
    {
        f.m_nFillGradientIntensity = c.intensity;
        f.m_nFillGradientBlend = c.blend;
        f.m_nFillLinearGradientAngle = c.angle;
        std::unique_ptr<Brush> b(f.CreateBrush(rc));
        ASSERT_NE(nullptr, b);
        ASSERT_EQ(BrushTypeLinearGradient, b->GetType());
        Color colors[2];
        static_cast<LinearGradientBrush*>(b.get())->GetLinearColors(colors);
        EXPECT_EQ(c.first, colors[0].GetValue()) << c.intensity << " " << c.blend << " " << c.angle;
        EXPECT_EQ(c.second, colors[1].GetValue())
            << c.intensity << " " << c.blend << " " << c.angle;
    }

    f.m_nFillGradientIntensity = 100;
    f.m_nFillGradientBlend = FILL_BLEND_PLATFORM;
    // The two inner stops stand 80 percent of the length apart, with the remaining 20 split
    // evenly: 0.1 and 0.9.
    f.m_nFillPlatform = 80;
    std::unique_ptr<Brush> platform(f.CreateBrush(rc));
    auto* lb = static_cast<LinearGradientBrush*>(platform.get());
    ASSERT_EQ(4, lb->GetBlendCount());
    REAL factors[4], positions[4];
    lb->GetBlend(factors, positions, 4);
    EXPECT_FLOAT_EQ(0.1f, positions[1]);
    EXPECT_FLOAT_EQ(0.9f, positions[2]);
    EXPECT_FLOAT_EQ(0.5f, factors[2]);

    f.m_nFillGradientBlend = FILL_BLEND_LINEAR;
    // A centre of 50 is what a plain gradient has already, so the blend keeps its single default
    // entry; moving it to 30 takes three stops.
    f.m_nFillLinearGradientCenter = 50;
    std::unique_ptr<Brush> plain(f.CreateBrush(rc));
    EXPECT_EQ(1, static_cast<LinearGradientBrush*>(plain.get())->GetBlendCount())
        << "no blend at the middle";
    f.m_nFillLinearGradientCenter = 30;
    std::unique_ptr<Brush> shifted(f.CreateBrush(rc));
    EXPECT_EQ(3, static_cast<LinearGradientBrush*>(shifted.get())->GetBlendCount());
}

TEST(FillBrush, PathGradientCentre)
{
    CFillEffect f;
    f.m_nFillType = FILL_PATH;
    f.m_crFillColorFrom = RGB(255, 255, 255);
    f.m_crFillColorSolid = RGB(200, 0, 0);
    f.m_nFillGradientCenterX = 30;
    f.m_nFillGradientCenterY = 0;
    // The rectangle is 101 wide and does not start at 0, so both the integer division and the
    // added left edge show in the centre point.
    std::unique_ptr<Brush> b(f.CreateBrush(RECT{100, 100, 201, 151}));
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(BrushTypePathGradient, b->GetType());
    auto* pb = static_cast<PathGradientBrush*>(b.get());
    Color centre;
    pb->GetCenterColor(&centre);
    EXPECT_EQ(0xFFFFFFFFu, centre.GetValue());
    PointF at;
    pb->GetCenterPoint(&at);
    EXPECT_FLOAT_EQ(130.0f, at.X); // 100 + 101 * 30 / 100 in integers
    EXPECT_FLOAT_EQ(100.0f, at.Y);
    Color surround[1];
    // GDI+ reads this as the room in the array and writes back the number of colours.
    INT n = 1;
    pb->GetSurroundColors(surround, &n);
    // The solid colour lies at the rim and the start colour at the centre.
    EXPECT_EQ(0xFFC80000u, surround[0].GetValue());
}
} // namespace
