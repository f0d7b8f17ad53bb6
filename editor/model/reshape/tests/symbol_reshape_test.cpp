/*
 * Drags the reshape handles of small built symbols and reads the result back from their code, text
 * boxes, fill and hot zone. Drag takes a handle's present point, adds an offset and passes the sum
 * to ReshapeByHandle, while the point helpers decode single coordinates from the symbol code.
 * Offsets are given in units of the figure's rectangle and the results in the symbol's 2048-unit
 * box, so a test's rectangle decides how far a point moves. The work rectangle and the
 * drop-anchors flag are shared state outside the symbol, which tests must leave as others expect
 * them.
 */
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/reshape/symbol_reshape.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The operands of the Outline primitive at list position k.
const BYTE* OutlinePrim(const CFigureSymbol& s, int k)
{
    // A primitive is one opcode byte followed by operands whose size depends on the opcode, so
    // position k is found by stepping over the ones before it. The size lookup gets the number of
    // bytes left after the opcode. The caller must pass a k that exists, as the walk does not look
    // for the list's end.
    const BYTE* code = s.GetCode();
    int pos = s.GetOutlineOffset();
    for (int i = 0; i < k; ++i)
        pos += 1 + SymbolOperandSize(code + pos, s.GetCodeLength() - pos - 1);
    return code + pos + 1;
}

// A Line's operands are two points of 16 bytes, so end 0 is its first point and end 1 its second.
CFloatPoint LinePoint(const CFigureSymbol& s, int k, int end)
{
    return ReadCode<CFloatPoint>(OutlinePrim(s, k) + 16 * end);
}

CFloatPoint PolyPoint(const CFigureSymbol& s, int k, int i)
{
    // The 4 bytes skipped here are the Polyline's point count.
    return ReadCode<CFloatPoint>(OutlinePrim(s, k) + 4 + 16 * i);
}

CFloatPoint FillPoint(const CFigureSymbol& s, int i)
{
    // This reads the first primitive of the fill list, with 5 bytes for its opcode and point
    // count.
    return ReadCode<CFloatPoint>(s.GetCode() + s.GetFillOffset() + 5 + 16 * i);
}

CFloatPoint ZonePoint(const CFigureSymbol& s, int i)
{
    // GetPoints is not told the buffer's size, so the buffer has room for the largest hot zone. An
    // index past the zone's count yields (-1, -1), which no expected value here equals.
    std::vector<CFloatPoint> pts(CHotZone::kMaxPoints);
    int n = 0;
    EXPECT_TRUE(s.m_hotZone.GetPoints(n, pts.data()));
    return i < n ? pts[i] : CFloatPoint(-1, -1);
}

CFloatRect BoxOf(const CFigureSymbol& s, int i)
{
    CFloatRect r;
    // An ASSERT cannot be used in a function that returns a value, so a missing box is reported as
    // a failure and the rectangle is returned anyway.
    EXPECT_TRUE(s.GetTextBox(i, r));
    return r;
}

// Moves handle h of the symbol by (dx, dy) figure units from where it is.
bool Drag(CFigureSymbol& s, int h, const RECT& rc, int dx, int dy, BOOL bDrop = FALSE)
{
    // The new position is built from the handle's present point, so repeated drags add up. A
    // handle that does not exist ends here, before any reshape is tried.
    POINT p;
    if (!s.GetHandlePoint(h, p, rc)) return false;
    return s.ReshapeByHandle(h, rc, POINT{p.x + dx, p.y + dy}, bDrop);
}

CFigureSymbol BoxR3(bool bFramed = false)
{
    CShapeBuilder b("box r3");
    b.Rect(0, 0, 2048, 2048).Line(0, 600, 2048, 600).Line(0, 1300, 2048, 1300);
    const CFloatRect boxes[3] = {{0, 0, 2048, 600}, {0, 600, 2048, 1300}, {0, 1300, 2048, 2048}};
    // A framed box gets a frame equal to its text box, which lets the test see whether both are
    // moved together.
    for (const CFloatRect& r : boxes)
        bFramed ? b.FramedBox(r, r) : b.Box(r.m_fLeft, r.m_fTop, r.m_fRight, r.m_fBottom);
    return b.Build();
}

// Seven distinct points of an arrow outline.
std::vector<CFloatPoint> Arrow7()
{
    // The outline is symmetric about y = 1024: 300 pairs with 1748 and 600 with 1448. That is what
    // lets a drag of the upper barb be checked on the lower one.
    return {{0, 1024}, {600, 300}, {600, 600}, {2048, 600}, {2048, 1448}, {600, 1448}, {600, 1748}};
}
} // namespace

TEST(ReshapeByHandle, BoxR3HandleOneMovesTheSecondDividerAndItsTwoTextBoxes)
{
    const RECT rc = {0, 0, 1000, 2048};
    for (bool framed : {false, true})
    {
        CFigureSymbol s = BoxR3(framed);
        // The rectangle is 2048 high, so a vertical offset equals box units and the divider goes
        // from 1300 to 1300 + 512 = 1812.
        ASSERT_TRUE(Drag(s, 1, rc, 0, 512)) << framed;
        EXPECT_FLOAT_EQ(600, LinePoint(s, 1, 0).m_fY) << "handle 0's line stays";
        EXPECT_FLOAT_EQ(1812, LinePoint(s, 2, 0).m_fY);
        EXPECT_FLOAT_EQ(1812, LinePoint(s, 2, 1).m_fY);
        EXPECT_FLOAT_EQ(600, BoxOf(s, 1).m_fTop);
        EXPECT_FLOAT_EQ(1812, BoxOf(s, 1).m_fBottom);
        EXPECT_FLOAT_EQ(1812, BoxOf(s, 2).m_fTop);
        EXPECT_FLOAT_EQ(2048, BoxOf(s, 2).m_fBottom);
        if (framed)
        {
            EXPECT_FLOAT_EQ(1812, s.GetFrame(2).m_fTop) << "frames follow their boxes";
        }

        // Far past the bottom edge: the divider stops at the box edge.
        ASSERT_TRUE(Drag(s, 1, rc, 0, 5000));
        EXPECT_FLOAT_EQ(2048, LinePoint(s, 2, 0).m_fY);
        // Handle 0 sits at 600 and is pulled beyond the top, so its divider and the bottom of box
        // 0 stop at 0.
        ASSERT_TRUE(Drag(s, 0, rc, 0, -5000));
        EXPECT_FLOAT_EQ(0, LinePoint(s, 1, 1).m_fY);
        EXPECT_FLOAT_EQ(0, BoxOf(s, 0).m_fBottom);
    }
}

TEST(ReshapeByHandle, AStillHandleOrAnEmptyRectangleChangesNothing)
{
    const RECT rc = {0, 0, 1000, 2048};
    CFigureSymbol s = BoxR3();
    const CFigureSymbol before = s;
    // A drag to the handle's own point counts as success, so the return value alone does not tell
    // that something changed.
    EXPECT_TRUE(Drag(s, 1, rc, 0, 0));
    EXPECT_TRUE(s.IsEqual(before));
    EXPECT_FALSE(Drag(s, 5, rc, 0, 10)) << "no such handle";
    // Called directly, without asking for a handle point in a rectangle of width 0.
    EXPECT_FALSE(s.ReshapeByHandle(0, RECT{0, 0, 0, 2048}, POINT{0, 900}, FALSE));
    EXPECT_TRUE(s.IsEqual(before));
    EXPECT_FALSE(GetDropAnchors());
}

TEST(ReshapeByHandle, PartitionHandlesMoveOnlyTheirOwnDivider)
{
    const RECT rc = {0, 0, 2048, 1024};
    const CFigureSymbol grid = CShapeBuilder("[partition 2x2]")
                                   .Rect(0, 0, 2048, 2048)
                                   .Line(0, 1024, 2048, 1024)
                                   .Line(1024, 0, 1024, 2048)
                                   .Box(0, 0, 1024, 1024)
                                   .Box(1024, 0, 2048, 1024)
                                   .Box(0, 1024, 1024, 2048)
                                   .Box(1024, 1024, 2048, 2048)
                                   .Build();
    CFigureSymbol s = grid;
    // The rectangle is half as high as the box, so 100 vertical units become 200 and the divider
    // goes from 1024 to 1224. The horizontal part of the drag has no effect on this handle.
    ASSERT_TRUE(Drag(s, 0, rc, 100, 100));
    EXPECT_FLOAT_EQ(1224, LinePoint(s, 1, 0).m_fY);
    EXPECT_FLOAT_EQ(1024, LinePoint(s, 2, 0).m_fX) << "the vertical divider stays";
    s = grid;
    ASSERT_TRUE(Drag(s, 1, rc, 100, 100));
    // The width matches the box, so here 100 units stay 100: 1024 + 100 = 1124.
    EXPECT_FLOAT_EQ(1124, LinePoint(s, 2, 1).m_fX);
    EXPECT_FLOAT_EQ(1024, LinePoint(s, 1, 0).m_fY);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(BoxOf(s, i).IsEqual(BoxOf(grid, i))) << "no text box changes";
}

TEST(ReshapeByHandle, ArrowOutlineFillAndHotZoneMoveInStep)
{
    const RECT rc = {0, 0, 2048, 2048};
    auto arrow = [](int nZone)
    {
        std::vector<CFloatPoint> zone = Arrow7();
        // The eighth point repeats the first and closes the zone, and the reshape has to move it
        // along with that first point.
        if (nZone == 8) zone.push_back(CFloatPoint(0, 1024));
        return CShapeBuilder("arrow left open")
            .Poly(Arrow7())
            .Fill(Arrow7())
            .Zone(zone)
            .Box(600, 600, 2048, 1448)
            .Build();
    };
    CFigureSymbol s = arrow(8);
    // The rectangle equals the box, so point 1 goes from (600, 300) to (700, 350). The mirrored
    // point 5 moves the other way, from 1448 to 1448 - 50 = 1398.
    ASSERT_TRUE(Drag(s, 0, rc, 100, 50));
    for (const CFloatPoint& p : {PolyPoint(s, 0, 1), FillPoint(s, 1), ZonePoint(s, 1)})
    {
        EXPECT_FLOAT_EQ(700, p.m_fX);
        EXPECT_FLOAT_EQ(350, p.m_fY);
    }
    EXPECT_FLOAT_EQ(1398, PolyPoint(s, 0, 5).m_fY) << "the lower barb mirrors";
    EXPECT_FLOAT_EQ(1074, ZonePoint(s, 7).m_fY);
    const CFloatRect box = BoxOf(s, 0);
    EXPECT_FLOAT_EQ(700, box.m_fLeft);
    EXPECT_FLOAT_EQ(650, box.m_fTop);
    EXPECT_FLOAT_EQ(1398, box.m_fBottom);

    // A hot zone of 7 points does not follow the rule: refused after the
    // Outline and the Fill were changed.
    s = arrow(7);
    // The steps run Outline, Fill, hot zone and are not undone on failure. A caller that gets
    // FALSE may therefore hold a partly changed symbol and needs its own copy to go back.
    EXPECT_FALSE(Drag(s, 0, rc, 100, 50));
    EXPECT_FLOAT_EQ(700, PolyPoint(s, 0, 1).m_fX);
    EXPECT_FLOAT_EQ(700, FillPoint(s, 1).m_fX);
    EXPECT_FLOAT_EQ(600, ZonePoint(s, 1).m_fX);
    EXPECT_FALSE(GetDropAnchors());
}

TEST(ReshapeByHandle, RoundedCornersTakeTheDeltaOfTheShorterSide)
{
    std::vector<CFloatPoint> pts;
    for (const POINT& p : g_ptRoundRect69)
        pts.emplace_back(p.x * 2.048f, p.y * 2.048f);
    CFigureSymbol s = CShapeBuilder("rounded box")
                          .Poly(pts)
                          .Fill(pts)
                          .Zone(pts)
                          .Box(100, 100, 1948, 1948)
                          .Build();
    // Point 0 ends an arc on the left side and point 16 ends it on the top side, so one shows the
    // change in y and the other the change in x.
    const float y0 = PolyPoint(s, 0, 0).m_fY, x16 = PolyPoint(s, 0, 16).m_fX;
    const RECT wide = {0, 0, 2000, 1000};
    ASSERT_TRUE(Drag(s, 0, wide, 10, 40));
    // The height is the shorter side, so the vertical 40 counts and the horizontal 10 does not. It
    // becomes 40 / 1000 * 2048 = 81.92 box units, applied to both axes.
    const float d = 40.0f / 1000 * 2048;
    EXPECT_NEAR(y0 + d, PolyPoint(s, 0, 0).m_fY, 0.01);
    EXPECT_NEAR(x16 + d, PolyPoint(s, 0, 16).m_fX, 0.01);
    EXPECT_NEAR(y0 + d, FillPoint(s, 0).m_fY, 0.01);
    EXPECT_NEAR(x16 + d, ZonePoint(s, 16).m_fX, 0.01);
}

TEST(ReshapeByHandle, TheBracketedActiveClassMovesItsBarsAndSucceeds)
{
    CFigureSymbol s = CShapeBuilder("[active class/object]")
                          .Rect(0, 0, 2048, 2048)
                          .Line(100, 0, 100, 2048)
                          .Line(1948, 0, 1948, 2048)
                          .Box(0, 0, 2048, 2048)
                          .Build();
    // The kind is checked first, so a change in how the bracketed name is recognised fails here
    // and not as a puzzling drag result.
    ASSERT_EQ(137, s.m_nShapeKind);
    EXPECT_TRUE(Drag(s, 0, RECT{0, 0, 2048, 2048}, 50, 0));
    // The bars move towards each other by the same amount: 100 + 50 = 150 and 1948 - 50 = 1898.
    EXPECT_FLOAT_EQ(150, LinePoint(s, 1, 0).m_fX);
    EXPECT_FLOAT_EQ(1898, LinePoint(s, 2, 1).m_fX);
    EXPECT_FLOAT_EQ(0, BoxOf(s, 0).m_fLeft) << "its text box keeps its place";
}

TEST(ReshapeByHandle, TheUseCaseDividerStaysHorizontalOnTheEllipse)
{
    CFigureSymbol s = CShapeBuilder("usecase r2")
                          .Ellipse(0, 0, 2048, 2048)
                          .Line(0, 1024, 2048, 1024)
                          .Box(400, 300, 1648, 1000)
                          .Box(400, 1048, 1648, 1700)
                          .Build();
    const RECT rc = {0, 0, 1000, 1000};
    // An offset of 200 in 1000 is 409.6 box units. A divider moved from 1024 to 1433.6 has a half
    // chord of about 938.5, so its ends would lie near x = 85.5 and 1962.5.
    ASSERT_TRUE(Drag(s, 0, rc, 0, 200));
    const CFloatPoint a = LinePoint(s, 1, 0), b = LinePoint(s, 1, 1);
    EXPECT_FLOAT_EQ(a.m_fY, b.m_fY);
    // (x - 1024)^2 + (y - 1024)^2 = 1024^2 on the circle of the box.
    for (const CFloatPoint& p : {a, b})
        EXPECT_NEAR(1024.0, std::hypot(p.m_fX - 1024.0, p.m_fY - 1024.0), 4.0);
    const CFloatRect up = BoxOf(s, 0), low = BoxOf(s, 1);
    EXPECT_LT(up.m_fBottom, a.m_fY);
    EXPECT_GT(low.m_fTop, a.m_fY);
    EXPECT_LT(low.m_fBottom, 2048);
    EXPECT_GT(low.m_fLeft, 0);
}

TEST(ReshapeByHandle, AnchoredPointsKeepTheirModesUnlessAnchorsAreDropped)
{
    const RECT rc = {0, 0, 2000, 1000};
    // OffsetSymbolPoint gets no rectangle, so the figure's size has to be set here before the
    // first call.
    SetReshapeWorkRect(rc);
    CFloatPoint p(100, 100, ANCHOR_NEAR, ANCHOR_NEAR);
    OffsetSymbolPoint(p, 10, 10);
    EXPECT_EQ(ANCHOR_NEAR, p.m_nModeX);
    // x resolves to 50 in a figure twice as wide as high, moves to 60 and
    // turns back into 120.
    EXPECT_FLOAT_EQ(120, p.m_fX);
    EXPECT_FLOAT_EQ(110, p.m_fY);
    // With the flag on, x resolves from 120 to 60, moves to 70 and is stored as a plain coordinate
    // with mode 0. The flag outlives the call and must be cleared again, since other tests expect
    // it to be off.
    SetDropAnchors(TRUE);
    OffsetSymbolPoint(p, 10, 10);
    SetDropAnchors(FALSE);
    EXPECT_EQ(0, p.m_nModeX);
    EXPECT_FLOAT_EQ(70, p.m_fX);
}

TEST(SyncReshapeOutline, HotZoneAndFillTakeTheOutlinesPoints)
{
    std::vector<CFloatPoint> outline = {{0, 0},       {1600, 0}, {2048, 448},
                                        {2048, 2048}, {0, 2048}, {0, 0}};
    std::vector<CFloatPoint> zone = outline;
    // The zone and the fill start with one differing coordinate and one differing mode, so the
    // sync has real differences to overwrite.
    zone[1].m_fX = 1590;
    zone[2].m_nModeY = ANCHOR_NEAR;
    CFigureSymbol note =
        CShapeBuilder("note").Poly(outline).Line(1600, 0, 1600, 448).Fill(zone).Zone(zone).Build();
    ASSERT_TRUE(note.SyncReshapeOutline());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(ZonePoint(note, i).IsEqual(outline[i])) << i;
        EXPECT_TRUE(FillPoint(note, i).IsEqual(outline[i])) << i;
    }

    // The open arrows take any hot-zone count; the others must match.
    std::vector<CFloatPoint> zone8 = Arrow7();
    zone8.push_back(CFloatPoint(5, 5));
    EXPECT_TRUE(
        CShapeBuilder("arrow right open").Poly(Arrow7()).Zone(zone8).Build().SyncReshapeOutline());
    EXPECT_FALSE(
        CShapeBuilder("arrow right").Poly(Arrow7()).Zone(zone8).Build().SyncReshapeOutline());
    // A note without a hot zone is a failure, whereas a kind that the sync does not handle counts
    // as success.
    EXPECT_FALSE(CShapeBuilder("note").Poly(outline).Build().SyncReshapeOutline()) << "no hot zone";
    EXPECT_TRUE(BoxR3().SyncReshapeOutline()) << "other kinds are left alone";
}

TEST(ReshapeByHandle, BevelCornersMoveOnlyTheirInnerEnds)
{
    CFigureSymbol s = CShapeBuilder("bevel")
                          .Rect(0, 0, 2048, 2048)
                          .Rect(200, 200, 1848, 1848)
                          .Line(0, 0, 200, 200)
                          .Line(0, 2048, 200, 1848)
                          .Line(1848, 1848, 2048, 2048)
                          .Line(1848, 200, 2048, 0)
                          .Box(200, 200, 1848, 1848)
                          .Build();
    ASSERT_TRUE(Drag(s, 0, RECT{0, 0, 2048, 2048}, 50, 50));
    struct Want
    {
        int line, end;
        float x, y;
    };
    const Want wants[] = {{2, 0, 0, 0},       {2, 1, 250, 250},   {3, 1, 250, 1798},
                          {4, 0, 1798, 1798}, {4, 1, 2048, 2048}, {5, 0, 1798, 250}};
    for (const Want& w : wants)
    {
        const CFloatPoint p = LinePoint(s, w.line, w.end);
        EXPECT_FLOAT_EQ(w.x, p.m_fX) << w.line << "/" << w.end;
        EXPECT_FLOAT_EQ(w.y, p.m_fY) << w.line << "/" << w.end;
    }
    EXPECT_TRUE(BoxOf(s, 0).IsEqual(CFloatRect(250, 250, 1798, 1798)));
    // The inner rectangle must match the inner line ends, or the bevel would come apart: 200 + 50
    // = 250 and 1848 - 50 = 1798.
    const CFloatRect inner = ReadCode<CFloatRect>(OutlinePrim(s, 1));
    EXPECT_TRUE(inner.IsEqual(CFloatRect(250, 250, 1798, 1798)));
}
