/*
 * Checks hit testing and snapping on the primitives of a symbol's outline, some comparisons
 * between a symbol's lists, and the two-slot image cache of a style. MakeSymbol writes opcodes and
 * operands into a symbol's code buffer; the tests map that code to a figure rectangle and walk it
 * by reading an opcode and letting a further call consume its operands. The fixture puts such
 * symbols into a document, so that the same geometry is tried through CFigure. Lines, polylines
 * and rectangles are measured, while polygons and curved shapes are not. The cache tests stand
 * apart and use no symbol.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/style_image_cache.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Writer = std::function<void(CSymbolCodeWriter&)>;

// A symbol built from an optional Fill list and an Outline list.
CFigureSymbol MakeSymbol(const char* name, const Writer& outline, const Writer& fill = nullptr)
{
    CFigureSymbol s;
    s.m_strName = name;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    // An offset of -1 marks a list that the symbol does not have.
    int nFill = -1;
    if (fill)
    {
        // The Fill list is written first, so it starts at offset 0.
        nFill = 0;
        fill(w);
        w.PutOp(SOP_ENDFILL);
    }
    // The Outline list starts where the writer stands now: at 0 without a Fill list, otherwise
    // just after SOP_ENDFILL.
    const int nOutline = w.GetUsed();
    outline(w);
    w.PutOp(SOP_ENDOUTLINE);
    // This has to be EXPECT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(s.SetLists(nFill, nOutline, -1, -1, 0, w.GetUsed()));
    return s;
}

CFloatRect FR(float l, float t, float r, float b)
{
    return CFloatRect(l, t, r, b);
}

// A figure rectangle whose mapping is the identity: box units are figure units.
const RECT kIdentity = {0, 0, 2049, 2049};

// One primitive and one point to try against it. The hit flag depends on tol, while distance and
// nearest do not.
struct PrimitiveCase
{
    const char* what;
    // Writes the single primitive that makes up the Outline list.
    Writer put;
    POINT pt;
    int tol;
    bool hit;
    int distance; // INT_MAX: not measured
    // The closest point on the primitive, compared only when a distance is expected.
    POINT nearest;
};

// Runs each case through the distance function, the hit test for one primitive and the hit test
// for the whole outline. A hit needs a distance below the tolerance, not equal to it: the point 5
// away from the polyline is hit with tolerance 6 and missed with 5.
TEST(SymbolPrimitives, DistanceAndHitTestPerPrimitiveKind)
{
    // The polyline is open and ends at (100, 100), so the point (100, 130) is measured to that end
    // and gives 30.
    const CFloatPoint pl[] = {{0, 0}, {100, 0}, {100, 100}};
    const CFloatPoint pg[] = {{100, 100}, {300, 100}, {200, 200}, {100, 100}};
    // The top and bottom sides are both 50 away from (200, 150). The top wins the tie, which makes
    // (200, 100) the nearest point.
    const CFloatRect box = FR(100, 100, 300, 200);
    const std::vector<PrimitiveCase> cases = {
        {"rect, 3 outside the left side, tolerance 4",
         [&](auto& w) { w.PutRect(SOP_RECT, box); },
         {97, 150},
         4,
         true,
         3,
         {100, 150}},
        {"rect, in the middle: top side measured first",
         [&](auto& w) { w.PutRect(SOP_RECT, box); },
         {200, 150},
         4,
         false,
         50,
         {200, 100}},
        {"rect, near the bottom side",
         [&](auto& w) { w.PutRect(SOP_RECT, box); },
         {250, 203},
         4,
         true,
         3,
         {250, 200}},
        {"polyline, 5 below the first leg",
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 3, pl); },
         {50, 5},
         6,
         true,
         5,
         {50, 0}},
        {"polyline, just out of reach",
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 3, pl); },
         {50, 5},
         5,
         false,
         5,
         {50, 0}},
        {"polyline, beyond its end",
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 3, pl); },
         {100, 130},
         4,
         false,
         30,
         {100, 100}},
        {"line",
         [&](auto& w) { w.PutLine(CFloatPoint(0, 500), CFloatPoint(1000, 500)); },
         {400, 497},
         4,
         true,
         3,
         {400, 500}},
        {"ellipse, on its outline",
         [&](auto& w) { w.PutRect(SOP_ELLIPSE, box); },
         {100, 150},
         4,
         false,
         INT_MAX,
         {}},
        {"polygon, on a vertex",
         [&](auto& w) { w.PutPoints(SOP_POLYGON, 4, pg); },
         {100, 100},
         4,
         false,
         INT_MAX,
         {}},
        {"round rect",
         [&](auto& w) { w.PutRoundRect(box, CFloatPoint(20, 20)); },
         {100, 150},
         4,
         false,
         INT_MAX,
         {}},
        {"arc",
         [&](auto& w) { w.PutArc(SOP_ARC, box, CFloatPoint(300, 150), CFloatPoint(100, 150)); },
         {200, 100},
         4,
         false,
         INT_MAX,
         {}},
        {"chord",
         [&](auto& w) { w.PutArc(SOP_CHORD, box, CFloatPoint(300, 150), CFloatPoint(100, 150)); },
         {200, 100},
         4,
         false,
         INT_MAX,
         {}},
        {"pie",
         [&](auto& w) { w.PutArc(SOP_PIE, box, CFloatPoint(300, 150), CFloatPoint(100, 150)); },
         {200, 150},
         4,
         false,
         INT_MAX,
         {}},
        {"circle",
         [&](auto& w) {
             // The tested point (250, 200) lies exactly on this circle of radius 50, and still no
             // distance is measured.
             w.PutCircle(CFloatPoint(200, 200), CFloatLength{50, 0});
         },
         {250, 200},
         4,
         false,
         INT_MAX,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFigureSymbol s = MakeSymbol("s", c.put);
        BYTE* outline = nullptr;
        // The walk runs over the mapped code, not the symbol's own, so the end must be computed
        // from the returned base.
        const BYTE* base = s.MapToRect(kIdentity, nullptr, &outline, nullptr, nullptr);
        const BYTE* end = base + s.GetCodeLength();

        const BYTE* p = outline;
        BYTE op = 0;
        // Reads the opcode and leaves p on the first operand byte, where the distance function
        // expects it.
        ASSERT_TRUE(NextSymbolPrimitive(p, end, SOP_ENDOUTLINE, op));
        POINT nearest{-1, -1};
        EXPECT_EQ(c.distance, SymbolPrimitiveDistance(c.pt, op, p, nearest));
        if (c.distance != INT_MAX)
        {
            EXPECT_EQ(c.nearest.x, nearest.x);
            EXPECT_EQ(c.nearest.y, nearest.y);
        }
        EXPECT_EQ(SOP_ENDOUTLINE, *p) << "the cursor moves past the operands";

        // The distance call has moved p, so it is set back to the operands, one byte after the
        // opcode.
        p = outline + 1;
        EXPECT_EQ(c.hit, SymbolPrimitiveHitTest(c.pt, op, p, c.tol));
        // A primitive that is not hit must be stepped over as well, or a walk would take its
        // operands for opcodes.
        EXPECT_EQ(SOP_ENDOUTLINE, *p);
        // With a single primitive in the list, the whole outline must give the same answer.
        EXPECT_EQ(c.hit, SymbolOutlineHitTest(s, kIdentity, c.pt, c.tol));
    }
}

TEST(SymbolPrimitives, ListWalkStopsAtTheEndOpcodeAndAtDamagedCode)
{
    CFigureSymbol s = MakeSymbol("s",
                                 [](auto& w)
                                 {
                                     w.PutRect(SOP_RECT, FR(0, 0, 10, 10));
                                     w.PutLine(CFloatPoint(0, 0), CFloatPoint(5, 5));
                                 });
    const BYTE* p = s.GetCode();
    const BYTE* end = p + s.GetCodeLength();
    std::vector<BYTE> ops;
    BYTE op;
    // The two calls have to alternate: NextSymbolPrimitive consumes only the opcode, and
    // SkipSymbolPrimitive needs that opcode to step over the operands.
    while (NextSymbolPrimitive(p, end, SOP_ENDOUTLINE, op))
    {
        ops.push_back(op);
        SkipSymbolPrimitive(op, p);
    }
    EXPECT_EQ((std::vector<BYTE>{SOP_RECT, SOP_LINE}), ops);
    // The end opcode is recognised but not consumed.
    EXPECT_EQ(SOP_ENDOUTLINE, *p);

    // A point count that runs past the buffer is refused, cursor unchanged.
    BYTE bad[9] = {SOP_POLYLINE};
    // The buffer holds the opcode, a count of four bytes and four bytes more, far too little for
    // 1000 points.
    WriteCode<int32_t>(bad + 1, 1000);
    const BYTE* q = bad;
    EXPECT_FALSE(NextSymbolPrimitive(q, bad + sizeof bad, SOP_ENDOUTLINE, op));
    EXPECT_EQ(bad, q);
}

TEST(SymbolPrimitives, OutlineTestsFollowTheFigureRectangle)
{
    // A frame and a divider line across the middle, on a 200 x 100 figure.
    CFigureSymbol s = MakeSymbol("s",
                                 [](auto& w)
                                 {
                                     w.PutRect(SOP_RECT, FR(0, 0, 2048, 2048));
                                     w.PutLine(CFloatPoint(0, 1024), CFloatPoint(2048, 1024));
                                 });
    // The right and bottom sides are exclusive, so box units 0 to 2048 map to x 100 to 300 and y
    // 100 to 200, and the divider falls at y 150.
    const RECT rc = {100, 100, 301, 201};
    // The point is 2 below the divider; the next one is 2 inside the right side at 300.
    EXPECT_TRUE(SymbolOutlineHitTest(s, rc, POINT{200, 152}, 4));
    EXPECT_TRUE(SymbolOutlineHitTest(s, rc, POINT{298, 130}, 4));
    // This point is 25 from both the top side at 100 and the divider at 150.
    EXPECT_FALSE(SymbolOutlineHitTest(s, rc, POINT{200, 125}, 4));

    // The divider is 10 away and the top side 40, so only y changes.
    POINT pt{200, 140};
    ASSERT_TRUE(SymbolOutlineNearestPoint(s, rc, pt));
    EXPECT_EQ(200, pt.x);
    EXPECT_EQ(150, pt.y);
    // The left side is 5 away, nearer than the top at 20 and the divider at 30, so this time only
    // x changes.
    pt = POINT{105, 120};
    ASSERT_TRUE(SymbolOutlineNearestPoint(s, rc, pt));
    EXPECT_EQ(100, pt.x);
    EXPECT_EQ(120, pt.y);

    CFigureSymbol round =
        MakeSymbol("e", [](auto& w) { w.PutRect(SOP_ELLIPSE, FR(0, 0, 2048, 2048)); });
    pt = POINT{105, 120};
    // An ellipse has no measured distance, so the call fails and leaves the point where it was.
    EXPECT_FALSE(SymbolOutlineNearestPoint(round, rc, pt));
    EXPECT_EQ(105, pt.x);
}

// A match needs one primitive on each side, of the same kind and with equal operands. A polygon
// and a polyline through the same points count as the same kind.
TEST(SymbolPrimitives, FillMatchesOutlineOnlyForOneEqualPrimitive)
{
    const CFloatPoint tri[] = {{1024, 0}, {2048, 2048}, {0, 2048}, {1024, 0}};
    // Differs from tri only in the third point, whose y is 2000 instead of 2048.
    const CFloatPoint other[] = {{1024, 0}, {2048, 2048}, {0, 2000}, {1024, 0}};
    const CFloatRect all = FR(0, 0, 2048, 2048);
    struct Case
    {
        const char* what;
        Writer fill, outline;
        bool match;
    } cases[] = {
        {"polygon fill, polyline outline", [&](auto& w) { w.PutPoints(SOP_POLYGON, 4, tri); },
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 4, tri); }, true},
        {"a second fill primitive",
         [&](auto& w)
         {
             w.PutPoints(SOP_POLYGON, 4, tri);
             w.PutRect(SOP_RECT, all);
         },
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 4, tri); }, false},
        {"different points", [&](auto& w) { w.PutPoints(SOP_POLYGON, 4, other); },
         [&](auto& w) { w.PutPoints(SOP_POLYLINE, 4, tri); }, false},
        {"equal rects", [&](auto& w) { w.PutRect(SOP_RECT, all); },
         [&](auto& w) { w.PutRect(SOP_RECT, all); }, true},
        {"rect against ellipse", [&](auto& w) { w.PutRect(SOP_RECT, all); },
         [&](auto& w) { w.PutRect(SOP_ELLIPSE, all); }, false},
        {"equal circles",
         [&](auto& w) {
             w.PutCircle(CFloatPoint(1024, 1024), {512, 0});
         },
         [&](auto& w) {
             w.PutCircle(CFloatPoint(1024, 1024), {512, 0});
         },
         true},
        {"circles of other radii",
         [&](auto& w) {
             w.PutCircle(CFloatPoint(1024, 1024), {512, 0});
         },
         [&](auto& w) {
             w.PutCircle(CFloatPoint(1024, 1024), {500, 0});
         },
         false},
        {"round rects are never matched", [&](auto& w) { w.PutRoundRect(all, CFloatPoint(9, 9)); },
         [&](auto& w) { w.PutRoundRect(all, CFloatPoint(9, 9)); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, MakeSymbol("s", c.outline, c.fill).FillMatchesOutline()) << c.what;
    // The outline is the one that matched above, so the absent Fill list alone decides the result.
    EXPECT_FALSE(MakeSymbol("s", cases[0].outline).FillMatchesOutline()) << "no Fill list";
}

TEST(SymbolPrimitives, LinesOnlyAndHotZoneOutline)
{
    const CFloatPoint zone[] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    CFigureSymbol lines = MakeSymbol("s",
                                     [&](auto& w)
                                     {
                                         w.PutRect(SOP_RECT, FR(0, 0, 2048, 2048));
                                         w.PutPoints(SOP_POLYLINE, 5, zone);
                                         w.PutLine(CFloatPoint(0, 0), CFloatPoint(9, 9));
                                     });
    // Rectangles, polylines and lines count as straight. One ellipse among them is enough to
    // change the answer, as the next symbol shows.
    EXPECT_TRUE(lines.IsOutlineLinesOnly());
    CFigureSymbol curved = MakeSymbol("s",
                                      [&](auto& w)
                                      {
                                          w.PutLine(CFloatPoint(0, 0), CFloatPoint(9, 9));
                                          w.PutRect(SOP_ELLIPSE, FR(0, 0, 2048, 2048));
                                      });
    EXPECT_FALSE(curved.IsOutlineLinesOnly());
    // An empty Outline list has nothing that could match a zone.
    EXPECT_FALSE(MakeSymbol("s", [](auto&) {}).IsOutlineHotZone(0));

    CFigureSymbol hot = MakeSymbol("s", [&](auto& w) { w.PutPoints(SOP_POLYLINE, 5, zone); });
    EXPECT_FALSE(hot.IsOutlineHotZone(0)) << "no hot zone";
    // The zone gets the same five points as the polyline, including the repeated closing point.
    ASSERT_TRUE(hot.m_hotZone.SetPoints(5, zone));
    EXPECT_TRUE(hot.IsOutlineHotZone(0));
    EXPECT_FALSE(hot.IsOutlineHotZone(1));
    CFloatPoint anchored[5];
    std::copy(zone, zone + 5, anchored);
    // The coordinates stay equal; only the mode of one point changes.
    anchored[2].m_nModeX = ANCHOR_FAR;
    ASSERT_TRUE(hot.m_hotZone.SetPoints(5, anchored));
    EXPECT_FALSE(hot.IsOutlineHotZone(0)) << "anchor modes count in the comparison";
    // The first four points agree with the polyline, but the count does not.
    ASSERT_TRUE(hot.m_hotZone.SetPoints(4, zone));
    EXPECT_FALSE(hot.IsOutlineHotZone(0));
}

// Figures on a real document whose symbols have primitive outlines.
class FigureOutlineTest : public CEmptyDocFixture
{
protected:
    int AddSymbol(const CFigureSymbol& s)
    {
        // AddOrReplace is given the address of a local copy, since the parameter is const. Its
        // result is the number that a figure stores in m_nSymbol.
        CFigureSymbol copy = s;
        return doc->GetFigSymbols()->AddOrReplace(&copy);
    }
    CFigure* AddFig(int nSymbol, const RECT& rc)
    {
        // The symbol and the bounds are set before the figure enters the document. The tests never
        // delete the figure and go on using the returned pointer.
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        return f;
    }
};

TEST_F(FigureOutlineTest, HitOnlyOnOutlineFiguresAreHitOnTheirPrimitives)
{
    // A bracketed symbol without fill is hit only on its outline.
    int n = AddSymbol(MakeSymbol("[frame test]",
                                 [](auto& w)
                                 {
                                     w.PutRect(SOP_RECT, FR(0, 0, 2048, 2048));
                                     w.PutLine(CFloatPoint(0, 1024), CFloatPoint(2048, 1024));
                                 }));
    // The figure measures 200 by 100 once mapped, which puts the divider at y 150 and the left
    // side at x 100.
    CFigure* fig = AddFig(n, RECT{100, 100, 301, 201});
    ASSERT_TRUE(fig->HitsOnlyOnOutline());
    EXPECT_TRUE(fig->HitTest(CPoint(200, 150), 4));
    EXPECT_TRUE(fig->HitTest(CPoint(102, 130), 4));
    // The point is well inside the figure but 25 from the nearest line, so it is a miss.
    EXPECT_FALSE(fig->HitTest(CPoint(200, 125), 4));

    // Curved primitives are never within reach.
    int e = AddSymbol(
        MakeSymbol("[round test]", [](auto& w) { w.PutRect(SOP_ELLIPSE, FR(0, 0, 2048, 2048)); }));
    CFigure* round = AddFig(e, RECT{400, 100, 601, 201});
    // The point (400, 150) is the leftmost point of the ellipse itself and is still a miss.
    EXPECT_FALSE(round->HitTest(CPoint(400, 150), 4));
}

TEST_F(FigureOutlineTest, SnapToSymbolOutlineMovesOntoTheClosestPrimitive)
{
    int n = AddSymbol(MakeSymbol("snap test",
                                 [](auto& w)
                                 {
                                     w.PutRect(SOP_ELLIPSE, FR(0, 0, 2048, 2048));
                                     w.PutRect(SOP_RECT, FR(0, 0, 2048, 2048));
                                     w.PutLine(CFloatPoint(1024, 0), CFloatPoint(1024, 2048));
                                 }));
    // On this rectangle the vertical line maps to x 100 and the bottom side to y 100.
    CFigure* fig = AddFig(n, RECT{0, 0, 201, 101});
    CPoint pt(90, 50);
    // The line is 10 away and the top and bottom sides are 50 away, so x moves to 100 and y stays.
    ASSERT_TRUE(fig->SnapToSymbolOutline(pt));
    EXPECT_EQ(CPoint(100, 50), pt);
    pt = CPoint(30, 96);
    // The bottom side is 4 away and the left side 30. The ellipse, though listed first, takes no
    // part.
    ASSERT_TRUE(fig->SnapToSymbolOutline(pt));
    EXPECT_EQ(CPoint(30, 100), pt);

    // Only unmeasured primitives: nothing moves.
    int e = AddSymbol(
        MakeSymbol("round snap", [](auto& w) { w.PutRect(SOP_ELLIPSE, FR(0, 0, 2048, 2048)); }));
    CFigure* round = AddFig(e, RECT{0, 0, 201, 101});
    pt = CPoint(90, 50);
    EXPECT_FALSE(round->SnapToSymbolOutline(pt));
    EXPECT_EQ(CPoint(90, 50), pt);

    // A picture figure does not snap.
    fig->m_attribs.m_nPictureType = 1;
    fig->m_attribs.m_hPicture = 1234;
    pt = CPoint(90, 50);
    // The same point moved to (100, 50) before the picture was set, so the picture alone makes the
    // difference.
    EXPECT_FALSE(fig->SnapToSymbolOutline(pt));
    EXPECT_EQ(CPoint(90, 50), pt);
}

// Follows one cache through filling, replacing and emptying its two slots. Each step starts from
// the state the previous one left, so their order must stay. The test keeps raw pointers only to
// compare them and never deletes an image itself.
TEST(StyleImageCache, SlotRules)
{
    auto image = [](int w, int h) { return new Gdiplus::Bitmap(w, h); };
    CStyleImageCache cache;
    EXPECT_EQ(0, cache.FindFreeSlot());
    // A null image is not stored: the next image still goes to slot 0.
    EXPECT_EQ(nullptr, cache.Add(nullptr, false));

    Gdiplus::Image* a = cache.Add(image(10, 20), false);
    EXPECT_EQ(a, cache.GetImage(0));
    EXPECT_EQ(10, cache.GetWidth(0));
    EXPECT_EQ(20, cache.GetHeight(0));
    EXPECT_EQ(1, cache.FindFreeSlot());

    // Keep-old with slot 1 free: the old image moves to slot 1.
    Gdiplus::Image* b = cache.Add(image(30, 40), true);
    EXPECT_EQ(b, cache.GetImage(0));
    EXPECT_EQ(a, cache.GetImage(1));
    EXPECT_EQ(a, cache.FindBySize(10, 20));
    EXPECT_EQ(b, cache.FindBySize(30, 40));
    // Width and height are compared in order, so a 10 by 20 image is not found as 20 by 10.
    EXPECT_EQ(nullptr, cache.FindBySize(20, 10));
    // With both slots taken there is no free slot, which is reported as -1.
    EXPECT_EQ(-1, cache.FindFreeSlot());

    // Both full: slot 0 is replaced, slot 1 kept.
    Gdiplus::Image* c = cache.Add(image(5, 5), true);
    EXPECT_EQ(c, cache.GetImage(0));
    EXPECT_EQ(a, cache.GetImage(1));
    // The replaced image can no longer be found by its size.
    EXPECT_EQ(nullptr, cache.FindBySize(30, 40));

    cache.Invalidate(0);
    EXPECT_EQ(0, cache.FindFreeSlot());
    // An emptied slot reports a width of 0.
    EXPECT_EQ(0, cache.GetWidth(0));
    // Without keep-old the free slot 0 is simply filled.
    Gdiplus::Image* d = cache.Add(image(7, 7), false);
    EXPECT_EQ(d, cache.GetImage(0));
    EXPECT_EQ(a, cache.GetImage(1));
    cache.Invalidate(1);
    // Keep-old only moves when slot 1 is the free one; without it slot 1 is filled.
    Gdiplus::Image* e = cache.Add(image(8, 8), false);
    // The older image d stays in slot 0, so the newest image is not always found there.
    EXPECT_EQ(d, cache.GetImage(0));
    EXPECT_EQ(e, cache.GetImage(1));
    cache.Clear();
    EXPECT_EQ(nullptr, cache.GetImage(0));
    EXPECT_EQ(nullptr, cache.GetImage(1));
}

TEST(StyleImageCache, IsNotCopiedWithTheStyle)
{
    CFigStyle a, b;
    a.m_imageCache.Add(new Gdiplus::Bitmap(4, 4), false);
    b.Assign(a);
    EXPECT_NE(nullptr, a.m_imageCache.GetImage(0));
    // Assign neither copies nor moves the image: a still has it and b has none.
    EXPECT_EQ(nullptr, b.m_imageCache.GetImage(0));
}
} // namespace
