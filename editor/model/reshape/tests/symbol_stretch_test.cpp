/*
 * Checks the arithmetic that keeps corners, caps and margins in shape while a symbol is stretched
 * or its handles are moved. The first tests pin down the symmetry of the point tables and then the
 * edits of 69-point outlines, which use those tables and fixed point indices. The later ones
 * follow the region rule from a single point through a whole symbol to a connection point list.
 * Sizes are given as the figure's old and new size, coordinates in the 2048-unit box.
 */
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A scale of 1 keeps the template's own range of 0 to 1000, and 2.048 spreads it over the
// 2048-unit box.
std::vector<CFloatPoint> TemplateOutline(float scale)
{
    std::vector<CFloatPoint> pts;
    for (const POINT& p : g_ptRoundRect69)
        pts.emplace_back(p.x * scale, p.y * scale);
    return pts;
}

bool SamePoints(const std::vector<CFloatPoint>& a, const std::vector<CFloatPoint>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].IsEqual(b[i])) return false;
    return true;
}
} // namespace

TEST(SymbolStretch, TemplateTablesAreSymmetric)
{
    EXPECT_EQ(191, g_ptRoundRect69[16].x);
    EXPECT_EQ(0, g_ptRoundRect69[16].y);
    // The outline is four arcs of 17 points plus a closing point 68. Each later arc is the first
    // one mirrored, read backwards where one axis flips: point 16 at (191, 0) gives point 17 at
    // (809, 0) and point 51 at (191, 1000).
    for (int k = 0; k <= 16; ++k)
    {
        SCOPED_TRACE(k);
        const POINT p = g_ptRoundRect69[k], q = g_ptRoundRect69[16 - k];
        EXPECT_EQ(1000 - q.x, g_ptRoundRect69[17 + k].x);
        EXPECT_EQ(q.y, g_ptRoundRect69[17 + k].y);
        EXPECT_EQ(1000 - p.x, g_ptRoundRect69[34 + k].x);
        EXPECT_EQ(1000 - p.y, g_ptRoundRect69[34 + k].y);
        EXPECT_EQ(q.x, g_ptRoundRect69[51 + k].x);
        EXPECT_EQ(1000 - q.y, g_ptRoundRect69[51 + k].y);
    }
    EXPECT_EQ(g_ptRoundRect69[0].y, g_ptRoundRect69[68].y);
    // The circle starts at the top, runs over the left side to the bottom at index 33 and comes
    // back to its first x at index 66.
    EXPECT_EQ(500, g_ptCircle67[0].x);
    EXPECT_EQ(0, g_ptCircle67[0].y);
    EXPECT_EQ(428, g_ptCircle67[2].x);
    EXPECT_EQ(0, g_ptCircle67[16].x);
    EXPECT_EQ(500, g_ptCircle67[33].x);
    EXPECT_EQ(1000, g_ptCircle67[33].y);
    EXPECT_EQ(g_ptCircle67[0].x, g_ptCircle67[66].x);
}

TEST(SymbolStretch, RoundCornersScaleTheArcsToTheNewCorner)
{
    const std::vector<CFloatPoint> before = TemplateOutline(1.0f);
    std::vector<CFloatPoint> pts = before;
    // Three calls that must do nothing: no movement, too few points for the template's indices,
    // and no points at all.
    RoundCornerPoints(69, pts.data(), 0, 0);
    RoundCornerPoints(20, pts.data(), 100, 0);
    RoundCornerPoints(69, nullptr, 100, 0);
    EXPECT_TRUE(SamePoints(before, pts));

    // Corner handle at (191, 191) moved by (100, 0).
    RoundCornerPoints(69, pts.data(), 100, 0);
    // The corner grows from 191 to 291, so x is scaled by 291 / 191 and 60 becomes about 91.4.
    // With dy = 0 the factor for y is 1.
    EXPECT_FLOAT_EQ(60.0f * 291.0f / 191.0f, pts[8].m_fX); // template (60, 60)
    EXPECT_FLOAT_EQ(60.0f, pts[8].m_fY);
    EXPECT_FLOAT_EQ(291.0f, pts[16].m_fX); // a top-side point moves by dx
    EXPECT_FLOAT_EQ(191.0f, pts[0].m_fY);  // a left-side point keeps its y (dy 0)
    // The far corners mirror the change from the box's far sides.
    EXPECT_FLOAT_EQ(2048.0f - (1000.0f - 940.0f) * 291.0f / 191.0f, pts[42].m_fX);
    // Side points clamp to the box.
    std::vector<CFloatPoint> edge = before;
    RoundCornerPoints(69, edge.data(), 0, -500);
    // The corner would land at 191 - 500 = -309, so it is held at 0.
    EXPECT_FLOAT_EQ(0.0f, edge[0].m_fY);
}

TEST(SymbolStretch, RoundAndArcSidesRebuildTheEnds)
{
    std::vector<CFloatPoint> pts = TemplateOutline(2.048f);
    // These heights differ between the two caps, with point 2 at 120 and point 67 at 1980. Equal
    // heights after the call therefore show that it pairs point 2 + k with point 67 - k.
    for (int i = 0; i < 69; ++i)
        pts[i].m_fY = (float)(i % 34) * 60.0f;
    // Point 0 holds the present depth of the cap, to which the calls add their offset: 100 - 300
    // is negative and 100 + 300 gives 400.
    pts[0].m_fX = 100;

    // A negative depth collapses both caps onto the sides.
    std::vector<CFloatPoint> flat = pts;
    RoundSidePoints(69, flat.data(), -300);
    EXPECT_EQ(0.0f, flat[0].m_fX);
    EXPECT_EQ(2048.0f, flat[1].m_fX);
    for (int k = 0; k <= 31; ++k)
    {
        EXPECT_EQ(2048.0f, flat[2 + k].m_fX);
        EXPECT_EQ(0.0f, flat[67 - k].m_fX);
        EXPECT_EQ(flat[2 + k].m_fY, flat[67 - k].m_fY);
    }
    // Depth 400: the caps follow the circle scaled by 400 * 0.002.
    std::vector<CFloatPoint> round = pts;
    RoundSidePoints(69, round.data(), 300);
    EXPECT_FLOAT_EQ(400.0f, round[35].m_fX);
    EXPECT_FLOAT_EQ(2048.0f - 400.0f, round[34].m_fX);
    // The circle's point 2 has x = 428, so at scale 0.8 the left cap gets 342.4 and the right one
    // 2048 - 342.4 = 1705.6.
    EXPECT_FLOAT_EQ(428.0f * 0.8f, round[67].m_fX);
    EXPECT_FLOAT_EQ(2048.0f - 428.0f * 0.8f, round[2].m_fX);

    // A bulge of 1024 gives half circles: rho is 1024.
    std::vector<CFloatPoint> arc = pts;
    // Starting from a depth of 0 makes the offset of 1024 the whole bulge.
    arc[0].m_fX = 0;
    for (int k = 0; k <= 31; ++k)
        arc[2 + k].m_fY = 1024.0f + (k - 16) * 60.0f;
    ArcSidePoints(69, arc.data(), 1024);
    for (int k = 0; k <= 31; ++k)
    {
        const float d = (k - 16) * 60.0f;
        // The inset is the radius less the half chord at height d. At k = 16, d is 0 and the inset
        // 0; at k = 0, d is -960 and the inset about 667.7. No d reaches the radius, so the root
        // stays real.
        const float u = 1024.0f - std::sqrt(1024.0f * 1024.0f - d * d);
        EXPECT_NEAR(u, arc[67 - k].m_fX, 0.01f) << k;
        EXPECT_NEAR(2048.0f - u, arc[2 + k].m_fX, 0.01f) << k;
    }
    EXPECT_EQ(1024.0f, arc[0].m_fX);

    // Short outlines are left alone: the edits write up to point 68.
    std::vector<CFloatPoint> shortOne(20, CFloatPoint(5, 5));
    const std::vector<CFloatPoint> copy = shortOne;
    RoundSidePoints(20, shortOne.data(), 50);
    ArcSidePoints(20, shortOne.data(), 50);
    EXPECT_TRUE(SamePoints(copy, shortOne));
}

TEST(SymbolStretch, PointsOutsideTheRegionKeepTheirDistanceToTheirSide)
{
    const SIZE a = {100, 50}, b = {200, 50};
    const CFloatRect band(500, 0, 1500, 2048);
    struct Case
    {
        // The width doubles, so a kept distance halves in box units: 400 becomes 200, and 1600,
        // which is 448 from the right, becomes 2048 - 224 = 1824. Points on the band's edges, 500
        // and 1500, count as outside, while 1000 within it keeps its coordinate.
        float x, expected;
    } cases[] = {{400, 200}, {500, 250}, {1600, 1824}, {1000, 1000}, {1500, 1774}};
    for (const Case& c : cases)
    {
        CFloatPoint p(c.x, 700);
        StretchSymbolPoint(p, a, b, band);
        EXPECT_FLOAT_EQ(c.expected, p.m_fX) << c.x;
        EXPECT_FLOAT_EQ(700.0f, p.m_fY); // the height did not change
    }

    // A symbol: the Outline's points, its text box and its hot zone.
    CFigureSymbol s = CShapeBuilder("")
                          .Poly({{400, 100}, {1600, 100}, {1000, 2000}})
                          .Line(400, 0, 1600, 2048)
                          .Box(400, 0, 1600, 2048)
                          .Build();
    const CFloatPoint zone[4] = {{400, 0}, {1600, 0}, {1600, 2048}, {400, 2048}};
    ASSERT_TRUE(s.m_hotZone.SetPoints(4, zone));
    s.m_conPts.Add(CFloatPoint(1600, 1000), "c", 0, 1, -1);
    ASSERT_TRUE(s.StretchRegion(a, b, band));
    // The 5 bytes skipped are the Polyline's opcode and its point count.
    const CFloatPoint p0 = GetShapePoint(s.GetOutline() + 5, 0);
    const CFloatPoint p1 = GetShapePoint(s.GetOutline() + 5, 1);
    const CFloatPoint p2 = GetShapePoint(s.GetOutline() + 5, 2);
    EXPECT_FLOAT_EQ(200.0f, p0.m_fX);
    EXPECT_FLOAT_EQ(1824.0f, p1.m_fX);
    EXPECT_FLOAT_EQ(1000.0f, p2.m_fX);
    CFloatRect box;
    ASSERT_TRUE(s.GetTextBox(0, box));
    EXPECT_FLOAT_EQ(200.0f, box.m_fLeft);
    EXPECT_FLOAT_EQ(1824.0f, box.m_fRight);
    int n = 0;
    CFloatPoint got[CHotZone::kMaxPoints];
    ASSERT_TRUE(s.m_hotZone.GetPoints(n, got));
    EXPECT_FLOAT_EQ(1824.0f, got[1].m_fX);
    EXPECT_FLOAT_EQ(1824.0f, s.m_conPts.GetAt(0)->m_pos.m_fX);
}

TEST(SymbolStretch, AnEmptyRegionIsRefusedOnlyAcrossTheSizeThatChanges)
{
    CFigureSymbol s = CShapeBuilder("").Poly({{400, 100}, {1600, 100}}).Build();
    const CFigureSymbol before = s;
    const CFloatRect flat(700, 500, 700, 1500); // left not below right
    // The flag is global, so the destructor puts the old value back however the test ends.
    struct Restore
    {
        BOOL old = GetDropAnchors();
        ~Restore() { SetDropAnchors(old); }
    } restore;
    SetDropAnchors(TRUE);
    // The width changes and the region has none, so the call is refused before the symbol or the
    // flag is touched. Below, the height alone changes, and the region's 500 to 1500 is enough for
    // that.
    EXPECT_FALSE(s.StretchRegion({100, 50}, {200, 50}, flat));
    EXPECT_TRUE(s.IsEqual(before));
    EXPECT_TRUE(GetDropAnchors());
    EXPECT_TRUE(s.StretchRegion({100, 50}, {100, 80}, flat));
    EXPECT_FALSE(GetDropAnchors()); // a successful stretch clears the flag
}

TEST(SymbolStretch, ConnectionPointsKeepTheirDistanceToTheStillSide)
{
    const SIZE a = {100, 50}, b = {200, 50};
    struct Case
    {
        // A region of no width is accepted here and marks the side that moves. With it at 2048 the
        // point keeps its distance to the left, 1024 / 2 = 512; with it at 0 it keeps the one to
        // the right, 2048 - 512 = 1536.
        float side, expected;
    } cases[] = {{2048, 512}, {0, 1536}};
    for (const Case& c : cases)
    {
        CConPtList list;
        list.Add(CFloatPoint(1024, 300), "a", 0, 1, -1);
        EXPECT_TRUE(list.StretchRegion(a, b, CFloatRect(c.side, 0, c.side, 2048)));
        EXPECT_FLOAT_EQ(c.expected, list.GetAt(0)->m_pos.m_fX) << c.side;
    }
}
