/*
 * Checks both colour lookups against written-out values; the GetSysColor half holds only while no
 * graphical application runs in the test process.
 */
#include "platform/ui/resources/sys_colors.h"

#include <gtest/gtest.h>

TEST(SysColors, WithoutAUserInterfaceEachIndexHasItsFixedColour)
{
    const struct
    {
        int index;
        COLORREF colour;
    } cases[] = {{COLOR_BTNFACE, RGB(192, 192, 192)},
                 {COLOR_BTNSHADOW, RGB(128, 128, 128)},
                 {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
                 {COLOR_BTNTEXT, RGB(0, 0, 0)},
                 {COLOR_WINDOW, RGB(255, 255, 255)}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.colour, GetSysColor(c.index)) << c.index;
        EXPECT_EQ(c.colour, GetFixedSysColor(c.index)) << c.index;
    }
    // 25 is the gap between COLOR_INFOBK (24) and COLOR_HOTLIGHT (26).
    EXPECT_EQ(0u, GetSysColor(25)) << "an index that names no colour";
    EXPECT_EQ(0u, GetSysColor(-1));
}
