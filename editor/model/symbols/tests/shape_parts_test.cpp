/*
 * Checks how GetShapeParts takes a symbol's mapped drawing list apart into frames, dividers and
 * points, and how GetSectorRect turns a symbol into the rectangle of one text compartment.
 * CShapeBuilder makes each symbol from a name, which decides its kind, and a sequence of
 * primitives. The symbol is then placed in a one-to-one rectangle, so the expected values are the
 * builder's numbers plus an offset. The order of the builder calls matters, because a layout is
 * matched by position and text boxes are told apart by their index.
 */
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using P = CFloatPoint;

// The mapped Outline list and text boxes of a symbol in a one-to-one rectangle.
struct Mapped
{
    // Both pointers are borrowed: Mapped has no destructor and frees nothing.
    BYTE* outline = nullptr;
    BYTE* boxes = nullptr;
    explicit Mapped(const CFigureSymbol& s, RECT rc = UnitRect())
    {
        // Null is passed for the results that these tests do not read.
        s.MapToRect(rc, nullptr, &outline, nullptr, &boxes);
    }
};

void ExpectRect(const CFloatRect& r, float l, float t, float rt, float b)
{
    EXPECT_FLOAT_EQ(r.m_fLeft, l);
    EXPECT_FLOAT_EQ(r.m_fTop, t);
    EXPECT_FLOAT_EQ(r.m_fRight, rt);
    EXPECT_FLOAT_EQ(r.m_fBottom, b);
}

// "package"-like outline: tab 0..800 x 0..300, body to 2048.
const std::vector<P> kTab = {{0, 0},       {800, 0},  {800, 300}, {2048, 300},
                             {2048, 2048}, {0, 2048}, {0, 0}};
} // namespace

TEST(ShapeParts, RowBoxGivesItsFrameAndDividersOnlyWithTheWholeLayout)
{
    CFigureSymbol s = CShapeBuilder("box r4")
                          .Rect(0, 0, 2048, 2048)
                          .Line(0, 500, 2048, 500)
                          .Line(0, 1000, 2048, 1000)
                          .Line(0, 1500, 2048, 1500)
                          .Build();
    ASSERT_EQ(s.m_nShapeKind, 3);
    // The offset (10, 20) must reach the parts: the frame's right side becomes 2048 + 10 = 2058
    // and the first divider 500 + 20 = 520.
    Mapped m(s, UnitRect(10, 20));
    CFloatRect frame;
    CFloatSegment lines[kMaxShapeSegments];
    ASSERT_TRUE(GetShapeParts(3, m.outline, &frame, lines));
    ExpectRect(frame, 10, 20, 2058, 2068);
    EXPECT_FLOAT_EQ(lines[0].m_start.m_fY, 520);
    EXPECT_FLOAT_EQ(lines[2].m_end.m_fY, 1520);
    EXPECT_FLOAT_EQ(lines[2].m_end.m_fX, 2058);

    // Two Lines, then an Ellipse: the layout does not match.
    CFigureSymbol bad = CShapeBuilder("box r4")
                            .Rect(0, 0, 2048, 2048)
                            .Line(0, 500, 2048, 500)
                            .Line(0, 1000, 2048, 1000)
                            .Ellipse(0, 0, 10, 10)
                            .Build();
    // The ellipse stands where the third divider is expected, so the call fails as a whole
    // although the frame and two dividers fit.
    EXPECT_FALSE(GetShapeParts(3, Mapped(bad).outline, &frame, lines));

    // A "note" needs a Polyline of 6 points first, not 7.
    CFigureSymbol note = CShapeBuilder("note").Poly(kTab).PolyN(3).Build();
    const BYTE* pts = nullptr;
    // Both outputs may go to the same pointer, as only the refusal is checked.
    EXPECT_FALSE(GetShapeParts(6, Mapped(note).outline, &pts, &pts));
}

TEST(ShapeParts, KindsWithoutLayoutAnswerTrueAndAbsentListsFalse)
{
    CFigureSymbol s = CShapeBuilder("x").Rect(0, 0, 10, 10).Build();
    Mapped m(s);
    for (int kind : {0, 26, 80, 121, 170, 174})
    {
        CFloatRect r(1, 2, 3, 4);
        // The same rectangle is passed for all four outputs, so a write through any of them would
        // disturb the values 1, 2, 3, 4. Success here means only that the kind has no parts to
        // deliver.
        EXPECT_TRUE(GetShapeParts(kind, m.outline, &r, &r, &r, &r)) << kind;
        ExpectRect(r, 1, 2, 3, 4);
    }
    // The absent list outweighs the kind: 0 and 121, accepted above, are refused here.
    for (int kind : {0, 1, 22, 121})
        EXPECT_FALSE(GetShapeParts(kind, nullptr)) << kind;
}

TEST(ShapeParts, DerivedSegmentsComeFromTheTextBoxesAndKeepTheCallersModes)
{
    // "class # r2": T0 the right name box, T1 the left one, divider at 40.
    CFigureSymbol cls = CShapeBuilder("class # r2")
                            .Rect(0, 0, 200, 200)
                            .Line(0, 40, 200, 40)
                            .Box(60, 10, 90, 30)
                            .Box(10, 10, 50, 30)
                            .Box(10, 50, 190, 190)
                            .Build();
    ASSERT_EQ(cls.m_nShapeKind, 98);
    Mapped m(cls);
    CFloatRect frame;
    CFloatSegment seg[kMaxShapeSegments];
    // Marks two mode fields with 7, so that the checks can tell a segment copied whole from one
    // that only receives coordinates.
    for (auto& sg : seg)
        sg.m_start.m_nModeX = sg.m_end.m_nModeY = 7;
    ASSERT_TRUE(GetShapeParts(98, m.outline, m.boxes, &frame, seg));
    EXPECT_FLOAT_EQ(seg[0].m_start.m_fY, 40);
    EXPECT_EQ(seg[0].m_start.m_nModeX, 0); // a copied Line brings its own modes
    // Halfway between the left box's right side and the right box's left side: (50 + 60) / 2 = 55.
    // The segment runs from the frame's top at 0 to the divider at 40.
    EXPECT_FLOAT_EQ(seg[1].m_start.m_fX, 55);
    EXPECT_FLOAT_EQ(seg[1].m_end.m_fX, 55);
    EXPECT_FLOAT_EQ(seg[1].m_start.m_fY, 0);
    EXPECT_FLOAT_EQ(seg[1].m_end.m_fY, 40);
    // A derived segment gets coordinates only, so a caller that needs certain modes must set them
    // before the call.
    EXPECT_EQ(seg[1].m_start.m_nModeX, 7);
    EXPECT_EQ(seg[1].m_end.m_nModeY, 7);
    // Without the text boxes the centre cannot be taken.
    EXPECT_FALSE(GetShapeParts(98, m.outline, nullptr, &frame, seg));

    // "[class actor]" needs only a Rect: its name divider lies T0.top -
    // F.top below text box 0, the name width as far right of it as T0 is
    // from the frame's left.
    CFigureSymbol actor =
        CShapeBuilder("[class actor]").Rect(100, 0, 2000, 2000).Box(300, 50, 900, 250).Build();
    ASSERT_EQ(actor.m_nShapeKind, 126);
    Mapped a(actor);
    ASSERT_TRUE(GetShapeParts(126, a.outline, a.boxes, &frame, seg));
    // Text box 0 starts 50 below the frame's top, and the same margin is added under its bottom:
    // 250 + 50 = 300.
    EXPECT_FLOAT_EQ(seg[0].m_start.m_fY, 300);
    EXPECT_FLOAT_EQ(seg[0].m_start.m_fX, 100);
    EXPECT_FLOAT_EQ(seg[0].m_end.m_fX, 2000);
    // The left margin is 300 - 100 = 200; added to the box's right side it gives 900 + 200 = 1100.
    EXPECT_FLOAT_EQ(seg[1].m_start.m_fX, 1100);
    EXPECT_FLOAT_EQ(seg[1].m_end.m_fY, 300);

    // "subsystem2": tab segment B from the second text box and the outline's
    // first point, between points 3 and 4.
    CFigureSymbol sub = CShapeBuilder("subsystem2")
                            .Poly(kTab)
                            .Line(0, 300, 800, 300)
                            .Box(100, 50, 700, 250)
                            .Box(100, 400, 1500, 1900)
                            .Build();
    Mapped b(sub);
    const BYTE* pts = nullptr;
    ASSERT_TRUE(GetShapeParts(54, b.outline, b.boxes, &pts, seg));
    // Points count from 0, so index 1 is the right end of the tab's top edge.
    EXPECT_FLOAT_EQ(GetShapePoint(pts, 1).m_fX, 800);
    // The second text box starts 100 right of the outline's first point, and that margin is
    // repeated on its other side: 1500 + 100 = 1600. The y values 300 and 2048 are those of points
    // 3 and 4.
    EXPECT_FLOAT_EQ(seg[1].m_start.m_fX, 1600);
    EXPECT_FLOAT_EQ(seg[1].m_start.m_fY, 300);
    EXPECT_FLOAT_EQ(seg[1].m_end.m_fY, 2048);
}

// Each case builds a symbol, asks for one sector and names either the expected rectangle or a
// refusal. A sector number must be below the count of text boxes, so boxes are added even where
// the rectangle comes from the dividers alone.
TEST(ShapeParts, SectorRectanglesOfTheShapeKinds)
{
    struct Case
    {
        const char* what;
        std::function<CFigureSymbol()> make;
        int sector;
        // When false, want stays empty and is not compared.
        bool ok;
        CFloatRect want; // in box units; the figure is the one-to-one rectangle at (100, 50)
    };
    // One unit more than the 2048 of the drawn frames, because here the answer is the figure
    // rectangle itself and not a primitive inside it.
    const CFloatRect whole(0, 0, 2049, 2049);
    // The four tiny boxes only make sectors 0 to 3 valid; the rectangles come from the frame and
    // the three dividers.
    auto boxR4 = []
    {
        return CShapeBuilder("box r4")
            .Rect(0, 0, 2048, 2048)
            .Line(0, 500, 2048, 500)
            .Line(0, 1000, 2048, 1000)
            .Line(0, 1500, 2048, 1500)
            .Box(0, 0, 1, 1)
            .Box(0, 0, 1, 1)
            .Box(0, 0, 1, 1)
            .Box(0, 0, 1, 1)
            .Build();
    };
    // Two lines give three sectors: the short one closes the tab at 300, the long one splits the
    // body at 1000.
    auto pkgR2 = []
    {
        return CShapeBuilder("package r2")
            .Poly(kTab)
            .Line(0, 300, 800, 300)
            .Line(0, 1000, 2048, 1000)
            .Box(0, 0, 1, 1)
            .Box(0, 0, 1, 1)
            .Box(0, 0, 1, 1)
            .Build();
    };
    // Text box 0 holds the right name, so sector 0 lies right of the split at (500 + 600) / 2 =
    // 550 and sector 1 left of it.
    auto classHash = []
    {
        return CShapeBuilder("class # r2")
            .Rect(0, 0, 2048, 2048)
            .Line(0, 400, 2048, 400)
            .Box(600, 100, 900, 300)
            .Box(100, 100, 500, 300)
            .Box(100, 500, 1900, 1900)
            .Build();
    };
    // Four of the 69 points are placed at the extremes: index 0 left, 16 top, 34 right and 50
    // bottom. The same outline serves two names to show that the kind decides the rule: "rounded
    // box" answers with these extremes, "activity" with the whole figure.
    auto rounded = [](const char* name)
    {
        return CShapeBuilder(name)
            .PolyN(
                69,
                {{0, P(100, 1024)}, {16, P(1024, 150)}, {34, P(1900, 1024)}, {50, P(1024, 1800)}})
            .Box(0, 0, 1, 1)
            .Build();
    };
    const Case cases[] = {
        {"box r4 sector 2 spans divider 1 to 2", boxR4, 2, true, {0, 1000, 2048, 1500}},
        {"box r4 last sector ends at the frame", boxR4, 3, true, {0, 1500, 2048, 2048}},
        {"box r4 first sector starts at the frame", boxR4, 0, true, {0, 0, 2048, 500}},
        {"box c3 middle column",
         []
         {
             // Columns are cut by x, so the middle one runs from 700 to 1400 over the full height.
             return CShapeBuilder("box c3")
                 .Rect(0, 0, 2048, 2048)
                 .Line(700, 0, 700, 2048)
                 .Line(1400, 0, 1400, 2048)
                 .Box(0, 0, 1, 1)
                 .Box(0, 0, 1, 1)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         1,
         true,
         {700, 0, 1400, 2048}},
        {"utility lower part",
         []
         {
             // The second sector starts at the second line, 600, and not at the first, 300.
             return CShapeBuilder("utility")
                 .Rect(0, 0, 2048, 2048)
                 .Line(0, 300, 2048, 300)
                 .Line(0, 600, 2048, 600)
                 .Box(0, 0, 1, 1)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         1,
         true,
         {0, 600, 2048, 2048}},
        {"package r2 tab", pkgR2, 0, true, {0, 0, 800, 300}},
        {"package r2 upper body", pkgR2, 1, true, {0, 300, 2048, 1000}},
        {"package r2 lower body", pkgR2, 2, true, {0, 1000, 2048, 2048}},
        {"subsystem name area",
         []
         {
             // The name area is narrower than the tab, which is 800 wide: the box's left margin of
             // 100 is repeated on its right, 600 + 100 = 700.
             return CShapeBuilder("subsystem")
                 .Poly(kTab)
                 .Line(0, 300, 800, 300)
                 .Box(100, 50, 600, 250)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         true,
         {0, 0, 700, 300}},
        {"arrow left body",
         []
         {
             // The arrow head from x 0 to 600 is left out; the rectangle covers the shaft alone.
             return CShapeBuilder("arrow left")
                 .Poly({{2048, 400},
                        {600, 400},
                        {600, 0},
                        {0, 1024},
                        {600, 2048},
                        {600, 1648},
                        {2048, 1648},
                        {2048, 400}})
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         true,
         {600, 400, 2048, 1648}},
        {"rounded box", [&] { return rounded("rounded box"); }, 0, true, {100, 150, 1900, 1800}},
        {"class # r2 right name", classHash, 0, true, {550, 0, 2048, 400}},
        {"class # r2 left name", classHash, 1, true, {0, 0, 550, 400}},
        {"class # r2 body", classHash, 2, true, {0, 400, 2048, 2048}},
        {"[class actor] name area",
         [] {
             // The rectangle starts at the derived divider, 900 + (300 - 100) = 1100, and reaches
             // the frame's right side. Its bottom is 250 + 50 = 300.
             return CShapeBuilder("[class actor]")
                 .Rect(100, 0, 2000, 2000)
                 .Box(300, 50, 900, 250)
                 .Build();
         },
         0,
         true,
         {1100, 0, 2000, 300}},
        {"[swim lanes 3] whole figure",
         []
         {
             // The lane lines at 700 and 1400 do not bound the sector; the answer is the full
             // figure rectangle.
             return CShapeBuilder("[swim lanes 3]")
                 .Rect(0, 0, 2048, 2048)
                 .Line(700, 0, 700, 2048)
                 .Line(1400, 0, 1400, 2048)
                 .Box(0, 0, 1, 1)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         1, true, whole},
        {"activity whole figure", [&] { return rounded("activity"); }, 0, true, whole},
        {"framed boxes give their frame whatever the kind",
         []
         {
             // No dividers are drawn, yet sector 0 succeeds, because the frame given with text box
             // 0 is the answer.
             return CShapeBuilder("box r3")
                 .Rect(0, 0, 2048, 2048)
                 .FramedBox(CFloatRect(0, 0, 1, 1), CFloatRect(10, 20, 1000, 900))
                 .FramedBox(CFloatRect(0, 0, 1, 1), CFloatRect(0, 900, 2048, 2048))
                 .Build();
         },
         0,
         true,
         {10, 20, 1000, 900}},
        {"box r2 has no compartment rule",
         []
         {
             // The frame and its divider are intact here; the refusal comes from the kind, not
             // from the layout.
             return CShapeBuilder("box r2")
                 .Rect(0, 0, 2048, 2048)
                 .Line(0, 500, 2048, 500)
                 .Box(0, 0, 1, 1)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         false,
         {}},
        {"package has none",
         [] {
             return CShapeBuilder("package")
                 .Poly(kTab)
                 .Line(0, 300, 800, 300)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         false,
         {}},
        {"[frame] has none",
         [] {
             return CShapeBuilder("[frame]")
                 .Rect(0, 0, 2048, 2048)
                 .PolyN(4)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         false,
         {}},
        {"a kind 0 symbol without frames has none",
         [] { return CShapeBuilder("plain").Rect(0, 0, 2048, 2048).Box(0, 0, 1, 1).Build(); },
         0,
         false,
         {}},
        {"a broken layout has none",
         []
         {
             // There is one divider where this kind needs three.
             return CShapeBuilder("box r4")
                 .Rect(0, 0, 2048, 2048)
                 .Line(0, 500, 2048, 500)
                 .Box(0, 0, 1, 1)
                 .Build();
         },
         0,
         false,
         {}},
        {"no Outline list",
         [] { return CShapeBuilder("box r4").Box(0, 0, 1, 1).Build(false); },
         0,
         false,
         {}},
        {"sector past the text boxes", boxR4, 4, false, {}},
        {"negative sector", boxR4, -1, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFigureSymbol s = c.make();
        CFloatRect r;
        // ASSERT leaves the test at the first wrong result, so later cases do not run; the trace
        // above names the case that stopped it.
        ASSERT_EQ(s.GetSectorRect(c.sector, UnitRect(100, 50), r), c.ok);
        // The figure sits at (100, 50), so x values move by 100 and y values by 50: a tab ending
        // at 800 is expected at 900.
        if (c.ok)
            ExpectRect(r, c.want.m_fLeft + 100, c.want.m_fTop + 50, c.want.m_fRight + 100,
                       c.want.m_fBottom + 50);
    }
}
