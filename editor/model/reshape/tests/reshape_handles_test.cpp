/*
 * Checks where a figure symbol's reshape handles lie, how they behave and how a document finds one
 * at a point. A symbol's name picks its shape kind and the kind decides the handles, so the tests
 * of per-kind properties only set a name and call UpdateShapeKind, while the position tests draw
 * the shapes as well. The text fitting tests then pick a handle for a sector that needs room and
 * work out how far it can go. The tests on a document come last, as figures there refer to symbols
 * by index and can hide one another.
 */
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
// Box units of a figure coordinate v for a rectangle side of the given
// length (the primitives span length - 1).
float Box(float v, int length)
{
    // The side length less one is the span, so a length of 1 would divide by zero. Box(30, 90) is
    // 30 * 2048 / 89, about 690.3, which scales back to 30 over the same span.
    return v * 2048.0f / (float)(length - 1);
}

// A polyline of n points, point k at (x0 + 10k, y0 + 7k).
std::vector<CFloatPoint> Distinct(int n, float x0, float y0)
{
    // No two points share an x or a y, so a rule that reads the wrong point shows in the result.
    // Distinct(7, 100, 200) puts P2 at (120, 214), which is what the package case expects.
    std::vector<CFloatPoint> pts;
    for (int k = 0; k < n; ++k)
        pts.emplace_back(x0 + 10.0f * k, y0 + 7.0f * k);
    return pts;
}

// y1 and y2 count from the top of rc, not from the document's origin; only the height of rc is
// used. With rc from 100 to 301 and dividers at 60 and 140, the handles lie at y 160 and 240 in
// the document.
CFigureSymbol BoxR3(const RECT& rc, float y1, float y2)
{
    const int h = rc.bottom - rc.top;
    return CShapeBuilder("box r3")
        .Rect(0, 0, 2048, 2048)
        .Line(0, Box(y1, h), 2048, Box(y1, h))
        .Line(0, Box(y2, h), 2048, Box(y2, h))
        .Box(0, 0, 2048, Box(y1, h))
        .Box(0, Box(y1, h), 2048, Box(y2, h))
        .Box(0, Box(y2, h), 2048, 2048)
        .Build();
}

using XY = std::pair<int, int>;

std::optional<XY> HandleAt(const CFigureSymbol& s, int h, const RECT& rc)
{
    POINT pt = {-7, -7};
    if (!s.GetHandlePoint(h, pt, rc))
    {
        EXPECT_EQ(-7, pt.x) << "the point is left alone on failure";
        return std::nullopt;
    }
    return XY((int)pt.x, (int)pt.y);
}
} // namespace

TEST(ReshapeHandles, BoxR3HandlesLieOnTheMiddlesOfItsDividers)
{
    const RECT rc = {0, 0, 100, 90};
    const CFigureSymbol s = BoxR3(rc, 30, 60);
    ASSERT_EQ(2, s.m_nShapeKind);
    EXPECT_EQ(std::make_optional(XY(50, 30)), HandleAt(s, 0, rc));
    EXPECT_EQ(std::make_optional(XY(50, 60)), HandleAt(s, 1, rc));
    EXPECT_EQ(std::nullopt, HandleAt(s, 2, rc));
    EXPECT_EQ(std::nullopt, HandleAt(s, -1, rc));
    // The float query presets its point to the rectangle's corner.
    CFloatPoint f(99, 99);
    // Handle 2 does not exist, yet f changes from (99, 99) to the left and top of the rectangle.
    // GetHandlePoint leaves its point alone in the same case, so a caller of either must go by the
    // return value.
    EXPECT_FALSE(s.GetHandlePointF(2, f, RECT{5, 6, 100, 90}));
    EXPECT_EQ(5.0f, f.m_fX);
    EXPECT_EQ(6.0f, f.m_fY);
}

// Every position rule of the table on a symbol whose points are all
// different; the unit rectangle maps box units one to one.
TEST(ReshapeHandles, PositionsFollowEachKindsRule)
{
    const RECT unit = UnitRect();
    struct Case
    {
        const char* what;
        std::function<CFigureSymbol()> make;
        int handle;
        std::optional<XY> expected;
    } cases[] = {
        {"package: the tab corner P2",
         []
         {
             return CShapeBuilder("package")
                 .Poly(Distinct(7, 100, 200))
                 .Line(100, 300, 500, 300)
                 .Box(0, 0, 10, 10)
                 .Box(0, 10, 10, 20)
                 .Build();
         },
         0, XY(120, 214)},
        {"note: the inner fold corner Q1",
         []
         {
             return CShapeBuilder("note")
                 .Poly(Distinct(6, 100, 200))
                 .Poly(Distinct(3, 600, 700))
                 .Box(0, 0, 10, 10)
                 .Build();
         },
         0, XY(610, 707)},
        {"arrow left open: P1",
         [] { return CShapeBuilder("arrow left open").Poly(Distinct(7, 100, 200)).Build(); }, 0,
         XY(110, 207)},
        {"arrow down: P5",
         [] { return CShapeBuilder("arrow down").Poly(Distinct(8, 100, 200)).Build(); }, 0,
         XY(150, 235)},
        {"rounded box: (P16.x, P0.y), the end of the first arc",
         [] { return CShapeBuilder("rounded box").Poly(Distinct(69, 100, 200)).Build(); }, 0,
         XY(260, 200)},
        {"rounded c2: handle 1 the middle of its Line",
         []
         {
             return CShapeBuilder("rounded c2")
                 .Poly(Distinct(69, 100, 200))
                 .Line(1000, 100, 1000, 1900)
                 .Build();
         },
         1, XY(1000, 1000)},
        {"state r3: handle 2 the middle of Line 1",
         []
         {
             // The dividers come after handle 0, so handle h sits on Line h - 1: handle 2 takes
             // the divider at 1400.
             return CShapeBuilder("state r3")
                 .Poly(Distinct(69, 100, 200))
                 .Line(0, 600, 2048, 600)
                 .Line(0, 1400, 2048, 1400)
                 .Build();
         },
         2, XY(1024, 1400)},
        {"double rectangle: the inner top-left corner",
         []
         {
             return CShapeBuilder("double rectangle")
                 .Rect(0, 0, 2048, 2048)
                 .Rect(130, 170, 1900, 1800)
                 .Build();
         },
         0, XY(130, 170)},
        {"qfr below: the first point of the Line",
         []
         {
             return CShapeBuilder("qfr below")
                 .Poly(Distinct(9, 100, 200))
                 .Line(333, 444, 1555, 444)
                 .Build();
         },
         0, XY(333, 444)},
        {"active class/object r2: handle 1 is the third Line, not the second side bar",
         []
         {
             return CShapeBuilder("active class/object r2")
                 .Rect(0, 0, 2048, 2048)
                 .Line(200, 0, 200, 2048)
                 .Line(1848, 0, 1848, 2048)
                 .Line(200, 900, 1848, 900)
                 .Build();
         },
         1, XY(1024, 900)},
        {"[frame]: (P0.x, P3.y) of the name tab",
         []
         {
             return CShapeBuilder("[frame]")
                 .Rect(0, 0, 2048, 2048)
                 .Poly({{700, 0}, {700, 250}, {650, 300}, {0, 300}})
                 .Build();
         },
         0, XY(700, 300)},
        {"subsystem: handle 1 the tab segment beside the name",
         []
         {
             // The name width is the right side of text box 0 plus its left inset, 500 + 100 =
             // 600; y is halfway from the frame's top to the divider, 300 / 2 = 150.
             return CShapeBuilder("subsystem")
                 .Poly({{0, 0}, {900, 0}, {900, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
                 .Line(0, 300, 900, 300)
                 .Box(100, 50, 500, 250)
                 .Box(100, 400, 1900, 1900)
                 .Build();
         },
         1, XY(600, 150)},
        {"activity: a kind with one handle has no second",
         [] { return CShapeBuilder("activity").Poly(Distinct(69, 100, 200)).Build(); }, 1,
         std::nullopt},
        {"an Outline that does not follow the kind has no handles",
         [] { return CShapeBuilder("package").Poly(Distinct(6, 100, 200)).Build(); }, 0,
         std::nullopt},
        {"no Outline list, no handles",
         [] { return CShapeBuilder("package").Poly(Distinct(7, 100, 200)).Build(false); }, 0,
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, HandleAt(c.make(), c.handle, unit));
    }

    // "activity": x of the first point, y the rectangle's middle by
    // integer division.
    const CFigureSymbol act = CShapeBuilder("activity").Poly(Distinct(69, 100, 200)).Build();
    CFloatPoint f;
    ASSERT_TRUE(act.GetHandlePointF(0, f, RECT{0, 0, 200, 101}));
    EXPECT_EQ(50.0f, f.m_fY);
}

TEST(ReshapeHandles, ArtifactR2HandlesArePlacedLikeItsFamily)
{
    // Kind 122 has the layout of kind 119: a Rect, the name divider Line and
    // the name-width segment derived from text box 0.
    for (const char* name : {"[artifact r2]", "[component UML2 r2]"})
    {
        SCOPED_TRACE(name);
        const CFigureSymbol s = CShapeBuilder(name)
                                    .Rect(0, 0, 2048, 2048)
                                    .Line(0, 500, 2048, 500)
                                    .Box(100, 100, 700, 400)
                                    .Build();
        const RECT unit = UnitRect();
        EXPECT_EQ(std::make_optional(XY(1024, 500)), HandleAt(s, 0, unit));
        // The name width: box right plus its left inset (800), halfway down
        // from the frame top to the divider.
        EXPECT_EQ(std::make_optional(XY(800, 250)), HandleAt(s, 1, unit));
        EXPECT_EQ(2, s.GetHandleAnchor(0));
        EXPECT_EQ(3, s.GetHandleAnchor(1));
        EXPECT_TRUE(s.HandleSnapsToGrid(0));
        EXPECT_FALSE(s.HandleSnapsToGrid(1));
    }
}

TEST(ReshapeHandles, PerHandlePropertiesFollowTheKindTables)
{
    struct Case
    {
        const char* name;
        int handle;
        // The table has 1 for horizontal dividers, which move in y, and 2 for vertical ones such
        // as handles 1 and 2 of the 2x3 partition. 0 stands both for corner handles like the
        // package tab and for a handle that does not exist, so 0 does not tell whether there is a
        // handle.
        int axis;
        bool outline;
        int anchor;
        bool snap;
    } cases[] = {
        {"box r3", 0, 1, false, 2, true},
        {"box r3", 1, 1, false, 0, true},
        {"box r3", 2, 0, false, 0, false}, // no such handle
        {"package", 0, 0, true, 1, true},
        {"package r2", 1, 1, false, 0, true},
        {"subsystem r2", 2, 2, false, 1, false},
        {"subsystem c2r2a", 3, 2, false, 1, true},
        {"subsystem", 1, 2, true, 1, false},
        {"arrow down", 0, 0, true, 7, false},
        {"note", 0, 0, true, 3, false},
        {"rounded r2", 0, 0, true, 1, false},
        {"rounded r2", 1, 1, false, 2, true},
        {"class actor r2", 1, 2, false, 3, false},
        {"[artifact r2]", 1, 2, false, 3, false},
        {"active class/object r2", 0, 2, false, 4, false},
        {"active class/object r2", 1, 1, false, 2, true},
        {"qfr below", 0, 0, true, 8, true},
        {"[partition 2x3]", 0, 1, false, 0, true},
        {"[partition 2x3]", 1, 2, false, 0, true},
        {"[partition 2x3]", 2, 2, false, 0, true},
        {"[partition 5x1]", 3, 1, false, 0, true},
        {"[state cb2]", 1, 2, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " h" + std::to_string(c.handle));
        CFigureSymbol s;
        // No shapes are drawn: these properties come from the kind, which comes from the name. The
        // name is set directly, so UpdateShapeKind has to run before anything is asked.
        s.m_strName = c.name;
        s.UpdateShapeKind();
        ASSERT_NE(0, s.m_nShapeKind);
        EXPECT_EQ(c.axis, s.GetHandleSizingAxis(c.handle));
        EXPECT_EQ(c.outline, s.HandleChangesOutline(c.handle));
        EXPECT_EQ(c.anchor, s.GetHandleAnchor(c.handle));
        EXPECT_EQ(c.snap, s.HandleSnapsToGrid(c.handle));
    }
}

TEST(ReshapeHandles, PartialSectorsDependOnWhereTheHandleIs)
{
    const RECT unit = UnitRect();
    auto package = [](float tabRight)
    {
        return CShapeBuilder("package")
            .Poly({{0, 0},
                   {tabRight, 0},
                   {tabRight, 300},
                   {2048, 300},
                   {2048, 2048},
                   {0, 2048},
                   {0, 0}})
            .Line(0, 300, tabRight, 300)
            .Box(0, 0, 10, 10)
            .Box(0, 10, 10, 20)
            .Build();
    };
    // Sector 0 is the tab, partial at 900 of 2048; sector 1 is the body over the full width. The
    // answer also depends on the last argument: with false the same tab is not partial.
    EXPECT_TRUE(package(900).IsPartialSector(0, unit, true));
    EXPECT_FALSE(package(900).IsPartialSector(1, unit, true));
    EXPECT_FALSE(package(900).IsPartialSector(0, unit, false));
    EXPECT_FALSE(package(2048).IsPartialSector(0, unit, true)); // the tab spans the width

    auto qfr = [](float x)
    {
        return CShapeBuilder("qfr below")
            .Poly(Distinct(9, 100, 200))
            .Line(x, 400, 1500, 400)
            .Box(0, 0, 10, 10)
            .Box(0, 10, 10, 20)
            .Build();
    };
    // The start of the Line, which is also handle 0, decides which sector is partial: at x 0 it is
    // sector 0, and at x 300 sector 1 is partial.
    EXPECT_TRUE(qfr(0).IsPartialSector(0, unit, true));
    EXPECT_FALSE(qfr(0).IsPartialSector(1, unit, true));
    EXPECT_TRUE(qfr(300).IsPartialSector(1, unit, true));

    CFigureSymbol plain;
    EXPECT_FALSE(plain.IsPartialSector(0, unit, true));
}

TEST(ReshapeHandles, ChooseFitHandleByKind)
{
    CFigure fig(nullptr);
    fig.m_rcBounds = CRect(0, 0, 100, 60);
    struct Case
    {
        const char* name;
        int sector;
        // -1 means that no handle can make room: the last row of a box has no divider below it. In
        // "rounded r2" row 0 gets handle 1, as handle 0 is the corner.
        int handle;
        // Rows stacked over the full width take no change in width, so for the boxes dx becomes 0.
        // Sector 1 of "qfr below" turns dx to -7, and sector 1 of "qfr right" turns dy to -9.
        int dx, dy; // the delta afterwards, from (7, 9)
    } cases[] = {
        {"box r2", 0, 0, 0, 9},      {"box r2", 1, -1, 0, 9},    {"box r4", 2, 2, 0, 9},
        {"box r4", 3, -1, 0, 9},     {"package", 0, 0, 7, 9},    {"package r2", 0, 0, 7, 9},
        {"package r2", 1, 1, 0, 9},  {"state r3", 1, 2, 0, 9},   {"rounded r2", 0, 1, 0, 9},
        {"rounded r2", 1, -1, 7, 9}, {"qfr below", 1, 0, -7, 9}, {"qfr below", 2, -1, 0, 9},
        {"qfr right", 1, 0, 7, -9},  {"note", 0, -1, 7, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " s" + std::to_string(c.sector));
        CFigureSymbol s;
        s.m_strName = c.name;
        s.UpdateShapeKind();
        int dx = 7, dy = 9;
        // TRUE going in, so that the FALSE checked below proves that the call writes the flag.
        BOOL bGrow = TRUE;
        EXPECT_EQ(c.handle, s.ChooseFitHandle(c.sector, dx, dy, &fig, bGrow));
        EXPECT_FALSE(bGrow);
        EXPECT_EQ(c.dx, dx);
        EXPECT_EQ(c.dy, dy);
    }
}

TEST(ReshapeHandles, QualifierGrowthKeepsTheQualifierPartsSize)
{
    // "qfr below", 100 wide, handle 0 (the Line's first point) 30 left of
    // the centre: the figure grows by 20 and the handle moves by
    // (1 - 100 / 120) * 30 + 0.5, truncated: 5.
    CFigure fig(nullptr);
    fig.m_rcBounds = CRect(0, 0, 100, 60);
    const CFigureSymbol s = CShapeBuilder("qfr below")
                                .Poly(Distinct(9, 100, 200))
                                .Line(Box(20, 100), 400, 1500, 400)
                                .Build();
    int dx = 20, dy = 0;
    BOOL bGrow = FALSE;
    EXPECT_EQ(0, s.ChooseFitHandle(0, dx, dy, &fig, bGrow));
    EXPECT_TRUE(bGrow);
    // dx went in as the growth of 20 and comes out as the handle's own move: 30 / 6 + 0.5 = 5.5,
    // cut to 5.
    EXPECT_EQ(5, dx);
}

namespace
{
// Adds symbols and figures to the fixture's document. A symbol has to be added first, because a
// figure refers to it by the index that AddSymbol returns.
class ReshapeDocTest : public CEmptyDocFixture
{
protected:
    int AddSymbol(const CFigureSymbol& s) { return doc->GetFigSymbols()->AddUniqueCopy(&s); }
    CFigure* AddFig(int nSymbol, const CRect& rc)
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        return f;
    }
    // A plain box with a Fill list, so that it can hide what lies behind.
    int AddFilledBox()
    {
        CFigureSymbol s;
        s.m_strName = "filled";
        CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
        w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
        w.PutOp(SOP_ENDFILL);
        // Taken after the fill list is closed and before the outline is written, as this offset is
        // where SetLists is told that the outline list starts. Taken later, it would skip part of
        // the outline.
        const int outline = w.GetUsed();
        w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
        w.PutOp(SOP_ENDOUTLINE);
        EXPECT_TRUE(s.SetLists(0, outline, -1, -1, 0, w.GetUsed()));
        return AddSymbol(s);
    }
};
} // namespace

TEST_F(ReshapeDocTest, TextFitMoveLeavesWhatTheHandleCannotTake)
{
    // "box r2" 200 by 200 with its divider at 100; text box 1 keeps 41 of
    // the 100 below the divider, so the divider may go down to
    // 200 - (16 + 100 - 41) = 125: 25 of the 40 asked.
    const CRect rc(0, 0, 201, 201);
    const int n = AddSymbol(CShapeBuilder("box r2")
                                .Rect(0, 0, 2048, 2048)
                                .Line(0, Box(100, 201), 2048, Box(100, 201))
                                .Box(0, 0, 2048, Box(100, 201))
                                .Box(0, Box(110, 201), 2048, Box(151, 201))
                                .Build());
    CFigure* pFig = AddFig(n, rc);
    int dx = 0, dy = 40, handle = 0;
    POINT pt = {};
    const CFigureSymbol& s = *doc->GetFigSymbols()->GetSymbol(n);
    ASSERT_TRUE(s.GetTextFitHandleMove(0, pFig, dx, dy, handle, pt));
    EXPECT_EQ(0, handle);
    EXPECT_EQ(100, pt.x);
    EXPECT_EQ(125, pt.y);
    // dy is reduced by what the handle takes: 40 asked, 125 - 100 = 25 taken, 15 left over.
    EXPECT_EQ(15, dy);
    EXPECT_EQ(0, dx);

    // The handle is an input as well: with -1 the call refuses sector 0, which it accepted with 0.
    handle = -1;
    EXPECT_FALSE(s.GetTextFitHandleMove(0, pFig, dx, dy, handle, pt));
    // Set to 0 so that the -1 checked afterwards is known to come from the call. Sector 1 is the
    // last row and has no divider below it to move.
    handle = 0;
    EXPECT_FALSE(s.GetTextFitHandleMove(1, pFig, dx, dy, handle, pt));
    EXPECT_EQ(-1, handle);
    EXPECT_FALSE(s.GetTextFitHandleMove(0, nullptr, dx, dy, handle, pt));
}

TEST_F(ReshapeDocTest, FindsTheHandleOfASelectedFigureUnlessAnOpaqueOneHidesIt)
{
    const CRect rc(100, 100, 301, 301);
    const int r3 = AddSymbol(BoxR3(rc, 60, 140));
    CFigure* pBack = AddFig(r3, rc);
    EXPECT_TRUE(pBack->HasReshapeHandles());
    const CPoint onHandle(200, 160);
    int h = 7;
    EXPECT_EQ(nullptr, doc->FindReshapeHandleAt(onHandle, 6, h)) << "not selected";
    EXPECT_EQ(-1, h);
    pBack->SetSelected();
    EXPECT_EQ(pBack, doc->FindReshapeHandleAt(onHandle, 6, h));
    EXPECT_EQ(0, h);
    // Two off the second handle at (200, 240) in both directions and still inside the square of
    // side 6.
    EXPECT_EQ(pBack, doc->FindReshapeHandleAt(CPoint(202, 242), 6, h));
    EXPECT_EQ(1, h);
    EXPECT_EQ(nullptr, doc->FindReshapeHandleAt(CPoint(200, 200), 6, h));

    // A figure in front with a fill hides the handle; a transparent fill
    // does not.
    CFigure* pFront = AddFig(AddFilledBox(), CRect(150, 150, 250, 250));
    // The front figure covers x and y from 150 to 250, so (200, 160) lies under it. It counts as
    // in front because it was added later, and it needs neither selection nor handles to hide what
    // is behind.
    EXPECT_FALSE(pFront->HasReshapeHandles());
    pFront->m_attribs.m_fill.m_nFillType = FILL_FLAT;
    EXPECT_EQ(nullptr, doc->FindReshapeHandleAt(onHandle, 6, h));
    pFront->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    EXPECT_EQ(pBack, doc->FindReshapeHandleAt(onHandle, 6, h));

    // The square test from a first handle on.
    EXPECT_EQ(1, pBack->HitTestReshapeHandle(CPoint(200, 240), 6, 1));
    // The last argument is the first handle tried, so handle 0, which lies at this very point, is
    // passed over.
    EXPECT_EQ(-1, pBack->HitTestReshapeHandle(CPoint(200, 160), 6, 1));
    // Four off in x is outside: the 6 is the full side of the square, 3 to each side, not its
    // half.
    EXPECT_EQ(-1, pBack->HitTestReshapeHandle(CPoint(204, 160), 6, 0));
}
