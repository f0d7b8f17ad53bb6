/*
 * Checks how a device context converts between logical and device coordinates, what its save stack
 * brings back, and which capabilities it reports. Most cases draw nothing: they set a mapping on a
 * fresh Canvas, convert points both ways and compare exact integers. The display metrics are the
 * one state shared beyond a test, so the test that changes them also resets them.
 */
#include "platform/gdi/tests/gdi_test_util.h"

TEST(Mapping, AnisotropicWindowThousandViewportThreeThirtyThree)
{
    Canvas c;
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1000, 1000);
    c.dc.SetViewportExt(333, 333);
    POINT p{1000, 1000};
    c.dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 333);
    EXPECT_EQ(p.y, 333);
    c.dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 1000);

    // Rounding to nearest, halves upward: 1.5 device units become 2, -1.5 become -1.
    struct Case
    {
        int logical, device;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {-1, 0}, {-2, -1}, {-5, -2}, {1501, 500}};
    // For example 5 * 333 / 1000 = 1.665 gives 2, and 1501 gives 499.83, so 500.
    for (const Case& k : cases)
    {
        POINT q{k.logical, 0};
        c.dc.LPtoDP(&q);
        EXPECT_EQ(q.x, k.device) << k.logical;
    }
    POINT d{1, 0};
    c.dc.DPtoLP(&d);
    EXPECT_EQ(d.x, 3); // 3.003 rounds down
}

TEST(Mapping, OriginsFlipsAndIsotropicAspect)
{
    Canvas c;
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowOrg(100, 200);
    c.dc.SetWindowExt(10, 10);
    c.dc.SetViewportOrg(5, 50);
    c.dc.SetViewportExt(20, -20);
    // x = (101 - 100) * 20 / 10 + 5 = 7; the negative y extent flips the axis, so y = (201 - 200)
    // * -20 / 10 + 50 = 48.
    POINT p{101, 201};
    c.dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 48);
    c.dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 201);

    c.dc.SetMapMode(MM_ISOTROPIC);
    c.dc.SetWindowExt(100, 50);
    // One scale must serve both axes, the smaller of 100/100 and 100/50, so the viewport height
    // shrinks from 100 to 50. The window extent has to be set first for this.
    c.dc.SetViewportExt(100, 100);
    EXPECT_EQ(c.dc.GetViewportExt(), CSize(100, 50));

    // Extents of zero are refused; MM_TEXT ignores extents.
    EXPECT_EQ(c.dc.SetWindowExt(0, 5), CSize(0, 0));
    c.dc.SetMapMode(MM_TEXT);
    c.dc.SetWindowExt(7, 7);
    EXPECT_EQ(c.dc.GetWindowExt(), CSize(1, 1));
}

TEST(Mapping, SaveAndRestoreBringBackMappingAndObjects)
{
    Canvas c;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    int level = c.dc.SaveDC();
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetViewportOrg(10, 10);
    c.dc.SelectObject(&red);
    c.dc.SetROP2(R2_XORPEN);
    c.dc.IntersectClipRect(0, 0, 5, 5);
    EXPECT_TRUE(c.dc.RestoreDC(level));
    EXPECT_EQ(c.dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(c.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(c.dc.GetCurrentObject(OBJ_PEN), GetStockObject(BLACK_PEN));
    CRect box;
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 200, 200));
    // The restore above already took the saved state off the stack.
    EXPECT_FALSE(c.dc.RestoreDC(1));
}

TEST(Mapping, DeviceCapsOfDisplayImageAndVector)
{
    SetDisplayMetrics({1280, 1024, 120, 120});
    CDC ic;
    ASSERT_TRUE(ic.CreateIC("DISPLAY"));
    EXPECT_EQ(ic.GetDeviceCaps(HORZRES), 1280);
    EXPECT_EQ(ic.GetDeviceCaps(VERTRES), 1024);
    EXPECT_EQ(ic.GetDeviceCaps(LOGPIXELSX), 120);
    // Width in millimetres: 1280 * 25.4 / 120 = 270.9, rounded to 271.
    EXPECT_EQ(ic.GetDeviceCaps(HORZSIZE), 271);
    EXPECT_FALSE(ic.Rectangle(0, 0, 10, 10)); // an information context draws nothing
    EXPECT_FALSE(ic.GetLastErrorText().IsEmpty());
    // Contexts created from here on see the default metrics again.
    ResetDisplayMetrics();
    CDC ic2;
    ic2.CreateDC("DISPLAY");
    EXPECT_EQ(ic2.GetDeviceCaps(HORZRES), 1024);
    EXPECT_EQ(ic2.GetDeviceCaps(LOGPIXELSY), 96);
    CDC bad;
    EXPECT_FALSE(bad.CreateDC("WINSPOOL"));

    Canvas c(300, 100);
    EXPECT_EQ(c.dc.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(c.dc.GetDeviceCaps(VERTRES), 100);
    EXPECT_EQ(c.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}
