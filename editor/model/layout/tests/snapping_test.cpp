/*
 * Checks snapping from the smallest piece upwards. One coordinate is rounded to a grid step, then
 * a whole point is placed by weighing the grid against limits, an anchor, guides and a polygon.
 * The resizing tests cover placing a rectangle of a new size, clamping that size, and both
 * together in SnapResizedRect. The functions change their arguments in place, so the loops work on
 * copies and the case tables stay intact for the failure messages.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/layout/snapping.h"

#include <gtest/gtest.h>

namespace
{
TEST(Snapping, GridStepRoundsHalfDown)
{
    // A value halfway between two steps goes to the lower one, also below zero: 6 gives 4 and -6
    // gives -8. Steps of 0 and 1 leave the value alone.
    struct
    {
        int value, step, expect;
    } cases[] = {{7, 4, 8}, {6, 4, 4},    {-6, 4, -8},  {-5, 4, -4},    {5, 1, 5},
                 {5, 0, 5}, {15, 10, 10}, {16, 10, 20}, {-15, 10, -20}, {-14, 10, -10}};
    for (auto& c : cases)
    {
        int v = c.value;
        SnapToGridStep(v, c.step);
        EXPECT_EQ(c.expect, v) << c.value << " step " << c.step;
    }
}

TEST(Snapping, SnapPointGridLimitsAnchorAndGuides)
{
    // With these limits y = 101 rounds to 100, which is above the top of 103, so it moves one step
    // on to 110.
    const RECT limits{0, 103, 1000, 1000};
    // The point (105, 163) is 2 across and 63 down from the anchor, close enough to vertical to
    // take its x of 103. At (150, 163) the offset is 47 across, and the plain grid applies.
    const POINT anchor{103, 100};
    // A guide's x and y count separately. For x = 48 the guide at 47 is nearer than the grid's 50
    // and wins; for x = 58 it is 11 away, more than one step, so the grid's 60 is used.
    const POINT guides[2] = {{47, 0}, {0, 900}};
    struct
    {
        const char* name;
        CPoint pt;
        int xStep, yStep;
        const RECT* limits;
        int nGuides;
        const POINT* anchor;
        CPoint expect;
    } cases[] = {
        {"no grid, no limits", {13, 27}, 1, 0, nullptr, 0, nullptr, {13, 27}},
        {"grid", {13, 27}, 10, 10, nullptr, 0, nullptr, {10, 30}},
        {"one step back inside the limits", {50, 101}, 10, 10, &limits, 0, nullptr, {50, 110}},
        {"anchor fixes x, only y is rounded", {105, 163}, 10, 10, nullptr, 0, &anchor, {103, 160}},
        {"too slanted for the anchor", {150, 163}, 10, 10, nullptr, 0, &anchor, {150, 160}},
        {"a nearer guide inside the step", {48, 33}, 10, 10, nullptr, 2, nullptr, {47, 30}},
        {"a guide outside the step", {58, 33}, 10, 10, nullptr, 2, nullptr, {60, 30}},
    };
    for (auto& c : cases)
    {
        CPoint p = c.pt;
        SnapPoint(p, c.xStep, c.yStep, c.limits, c.nGuides, guides, c.anchor, 0, nullptr, FALSE);
        EXPECT_EQ(c.expect, p) << c.name;
    }
}

TEST(Snapping, SnapPointStaysInsideAPolygon)
{
    // The first corner is repeated to close the ring. From x = 93 the edge at 95 is 2 away and the
    // grid line at 90 is 3 away, so the edge wins when crossings are allowed.
    const POINT region[5] = {{0, 0}, {95, 0}, {95, 95}, {0, 95}, {0, 0}};
    struct
    {
        CPoint pt;
        int crossings;
        CPoint expect;
    } cases[] = {
        {{93, 50}, 1, {95, 50}},     // the region's edge is nearer than the grid
        {{93, 50}, 0, {90, 50}},     // corners of the step box only
        {{203, 203}, 1, {203, 203}}, // no allowed place within a step: unchanged
        {{40, 40}, 1, {40, 40}},
    };
    for (auto& c : cases)
    {
        CPoint p = c.pt;
        SnapPoint(p, 10, 10, nullptr, 0, nullptr, nullptr, 5, region, c.crossings);
        EXPECT_EQ(c.expect, p) << c.pt.x << "," << c.pt.y << " crossings " << c.crossings;
    }
}

TEST(Snapping, FindNearestGuidesPrefersTheFirst)
{
    // From (20, 90) all three guides are 10 away on both axes, and the first index is kept. The
    // distances are absolute, and x and y are searched independently.
    const POINT guides[3] = {{10, 100}, {30, 80}, {10, 80}};
    int ix, iy, dx, dy;
    FindNearestGuides(3, guides, 20, 90, ix, iy, dx, dy);
    EXPECT_EQ(0, ix);
    EXPECT_EQ(0, iy);
    EXPECT_EQ(10, dx);
    EXPECT_EQ(10, dy);
    FindNearestGuides(3, guides, 29, 81, ix, iy, dx, dy);
    EXPECT_EQ(1, ix);
    EXPECT_EQ(1, iy);
    FindNearestGuides(0, guides, 29, 81, ix, iy, dx, dy);
    EXPECT_EQ(-1, ix);
    EXPECT_EQ(-1, iy);
}

TEST(Snapping, PlaceResizedRectFollowsTheGrowthBits)
{
    // Rows that differ only in w1 show which part stays put: the centre for 0x24012, the left side
    // for 0x24011, the right for 0x24014, the top for 0x24022 and the bottom for 0x2400A. In the
    // last row the centred result 28 to 78 moves to 30 to 80.
    struct
    {
        CRect rc;
        int h, w;
        int step;
        DWORD w1, w2;
        int handle;
        CRect expect;
    } cases[] = {
        {{0, 0, 100, 100}, 50, 50, 0, 0x24012, 0x330, 0, {25, 25, 75, 75}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x24011, 0x330, 0, {0, 25, 50, 75}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x24014, 0x330, 0, {50, 25, 100, 75}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x24022, 0x330, 0, {25, 0, 75, 50}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x2400A, 0x330, 0, {25, 50, 75, 100}},
        {{100, 100, 0, 0}, 50, 50, 0, 0x24012, 0x330, 0, {25, 25, 75, 75}}, // corners ordered first
        {{0, 0, 101, 101}, 51, 51, 0, 0x24012, 0, 0, {25, 25, 76, 76}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x24012, 0x330, 2, {0, 25, 100, 75}}, // a side handle keeps
                                                                            // the width
        {{0, 0, 100, 100}, 50, 50, 0, 0x24012, 0x330, 4, {25, 0, 75, 100}},
        {{0, 0, 100, 100}, 50, 50, 0, 0x824012, 0x330, 2, {25, 25, 75, 75}}, // unless the text
                                                                             // scales
        {{3, 3, 103, 103}, 50, 50, 10, 0x24012, 0x30, 0, {25, 25, 75, 75}},  // centre onto the grid
        {{3, 3, 103, 103}, 50, 50, 10, 0x24012, 0x3, 0, {30, 30, 80, 80}},   // edges onto the grid
    };
    for (auto& c : cases)
    {
        CRect r = c.rc;
        PlaceResizedRect(r, c.h, c.w, c.step, c.step, nullptr, 0, c.w1, c.w2, c.handle);
        EXPECT_EQ(c.expect, r) << std::hex << c.w1 << " handle " << c.handle;
    }
}

TEST(Snapping, ClampSizeToGridUsesEvenSteps)
{
    // Sizes round to twice the step, so half the size is a whole number of steps and a rectangle
    // centred on a grid point has its edges on the grid. With step 10, 51 gives 60 but 50,
    // halfway, gives 40. In the aspect row the width rises from 100 to 120, so the height goes
    // from 50 to 60.
    struct
    {
        int h, w, minH, minW, maxH, maxW, xStep, yStep;
        DWORD w1, w2;
        int handle;
        int expectH, expectW;
    } cases[] = {
        {10, 51, 0, 0, 1000, 1000, 10, 10, 0, 0x80, 0, 10, 60},
        {10, 50, 0, 0, 1000, 1000, 10, 10, 0, 0x80, 0, 10, 40},
        {10, 37, 0, 40, 1000, 1000, 10, 10, 0, 0x80, 0, 10, 40},
        {10, 46, 0, 45, 1000, 1000, 10, 10, 0, 0x80, 0, 10, 60}, // below the minimum: one step up
        {10, 51, 0, 0, 1000, 1000, 10, 10, 0, 0x80, 2, 10, 51},  // top handle: width left alone
        {26, 10, 0, 0, 1000, 1000, 10, 5, 0, 0x40, 0, 30, 10},
        {26, 10, 0, 0, 1000, 1000, 10, 5, 0, 0x40, 4, 26, 10},
        {26, 51, 0, 0, 1000, 1000, 1, 1, 0, 0xC0, 0, 26, 51},         // no grid
        {50, 100, 0, 120, 1000, 1000, 0, 0, 0x400000, 0, 0, 60, 120}, // clamped, aspect kept
        {2000, 10, 0, 0, 500, 1000, 0, 0, 0, 0, 0, 500, 10},
    };
    for (auto& c : cases)
    {
        int h = c.h, w = c.w;
        ClampSizeToGrid(h, w, c.minH, c.minW, c.maxH, c.maxW, c.xStep, c.yStep, c.w1, c.w2,
                        c.handle);
        EXPECT_EQ(c.expectH, h) << c.h << "x" << c.w;
        EXPECT_EQ(c.expectW, w) << c.h << "x" << c.w;
    }
}

TEST(Snapping, SnapResizedRectPutsTheDraggedEdgeOnTheGrid)
{
    // The edge that moves is rounded, not the size. Expanding up, a height of 57 puts the top at
    // 43, which snaps to 40 while the bottom stays at 100. With the centre fixed both edges move
    // alike, to 20 and 80.
    struct
    {
        const char* name;
        int h, w;
        DWORD w1, w2;
        int handle;
        CRect expect;
    } cases[] = {
        {"bottom edge, expanding down", 57, 100, 0x24022, 0x2, 8, {0, 0, 100, 60}},
        {"top edge, expanding up", 57, 100, 0x2400A, 0x2, 2, {0, 40, 100, 100}},
        {"centre stationary", 57, 100, 0x24012, 0x202, 8, {0, 20, 100, 80}},
        {"right edge", 100, 63, 0x24011, 0x1, 6, {0, 0, 60, 100}},
        {"no edge snap", 57, 100, 0x24022, 0x0, 8, {0, 0, 100, 57}},
    };
    for (auto& c : cases)
    {
        CRect r(0, 0, 100, 100);
        SnapResizedRect(r, c.h, c.w, 0, 0, 25600, 25600, 10, 10, nullptr, 0, 0, nullptr, c.w1, c.w2,
                        c.handle);
        EXPECT_EQ(c.expect, r) << c.name;
    }
}
} // namespace
