#include "editor/geometry/float_geometry.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/render/common/styled_line.h"
#include "editor/render/symbols/symbol_draw.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kSymbolRed = RGB(255, 0, 0);
const BYTE kKinds[] = {SOP_RECT, SOP_POLYLINE, SOP_POLYGON, SOP_ELLIPSE, SOP_ROUNDRECT,
                       SOP_ARC,  SOP_CHORD,    SOP_PIE,     SOP_LINE,    SOP_CIRCLE};
constexpr int kCell = 62;

// One primitive of each kind in the 50 x 50 square at (x, y).
void PutKind(CSymbolCodeWriter& w, BYTE op, float x, float y)
{
    const CFloatRect rc(x, y, x + 50, y + 50);
    switch (op)
    {
    case SOP_RECT:
    case SOP_ELLIPSE:
        w.PutRect(op, rc);
        break;
    case SOP_POLYLINE:
    {
        const CFloatPoint pts[] = {{x, y + 50}, {x + 25, y}, {x + 50, y + 50}, {x + 10, y + 30}};
        w.PutPoints(op, 4, pts);
        break;
    }
    case SOP_POLYGON:
    {
        const CFloatPoint pts[] = {{x + 25, y}, {x + 50, y + 50}, {x, y + 50}};
        w.PutPoints(op, 3, pts);
        break;
    }
    case SOP_ROUNDRECT:
        w.PutRoundRect(rc, CFloatPoint(40, 16));
        break;
    case SOP_ARC:
    case SOP_CHORD:
    case SOP_PIE:
        // From the right-hand point counter-clockwise to the top.
        w.PutArc(op, rc, CFloatPoint(x + 50, y + 25), CFloatPoint(x + 25, y));
        break;
    case SOP_LINE:
        w.PutLine(CFloatPoint(x, y), CFloatPoint(x + 50, y + 50));
        break;
    case SOP_CIRCLE:
        w.PutCircle(CFloatPoint(x + 25, y + 25), CFloatLength{25, 0});
        break;
    }
}

// Runs a list through a drawer, checking that it ends on the end opcode.
template <class Fn> void Walk(const std::vector<BYTE>& code, Fn fn)
{
    const BYTE* p = code.data();
    const BYTE* end = p + code.size();
    BYTE op;
    while (NextSymbolPrimitive(p, end, SOP_ENDOUTLINE, op))
        fn(op, p);
    EXPECT_EQ(SOP_ENDOUTLINE, *p);
}

int InkIn(Canvas& c, int x0, int y0, int x1, int y1, COLORREF bg = kWhite)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += c.At(x, y) != bg;
    return n;
}

TEST(SymbolDraw, EveryPrimitiveKindThroughGdiAndGdiPlus)
{
    Canvas c(kCell * 10 + 10, 300);
    auto list = [](float y)
    {
        return MakeList(
            [&](auto& w)
            {
                for (int i = 0; i < 10; ++i)
                    PutKind(w, kKinds[i], 10.0f + kCell * i, y);
            });
    };
    // GDI, outlined with the DC's pen and filled with its brush.
    CBrush grey(kGrey);
    c.dc.SelectObject(&grey);
    Walk(list(10), [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &c.dc, PS_SOLID, 0, 1, FALSE); });
    {
        Gdiplus::Graphics g(c.dc.GetSafeHdc());
        Gdiplus::Pen pen(Gdiplus::Color(0, 0, 255), 2.0f);
        Walk(list(110), [&](BYTE op, const BYTE*& p)
             { DrawSymbolPrimitivePlus(op, p, &g, &pen, PS_SOLID, RGB(0, 0, 255), 2, FALSE); });
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0));
        Walk(list(210),
             [&](BYTE op, const BYTE*& p) { FillSymbolPrimitivePlus(op, p, &g, &brush, FALSE); });
    }
    SaveSnapshot(c, "symbol_primitives");

    for (int i = 0; i < 10; ++i)
    {
        const int x0 = 8 + kCell * i;
        SCOPED_TRACE(i);
        EXPECT_GT(InkIn(c, x0, 8, x0 + 56, 64), 20);
        EXPECT_GT(InkIn(c, x0, 108, x0 + 56, 164), 20);
        const bool fills = kKinds[i] != SOP_POLYLINE && kKinds[i] != SOP_LINE;
        EXPECT_EQ(fills, InkIn(c, x0, 208, x0 + 56, 264) > 0);
    }
    // The rectangle takes in its right and bottom edge.
    EXPECT_EQ(kBlack, c.At(10, 35));
    EXPECT_EQ(kBlack, c.At(60, 35));
    EXPECT_EQ(kBlack, c.At(35, 60));
    EXPECT_EQ(kWhite, c.At(61, 35));
    EXPECT_EQ(kGrey, c.At(35, 35));
    // The pie from the right-hand point to the top is the top-right quarter,
    // through GDI, through GDI+ and filled.
    const int pie = 10 + kCell * 7;
    EXPECT_EQ(kGrey, c.At(pie + 38, 22));
    EXPECT_EQ(kWhite, c.At(pie + 12, 48));
    EXPECT_EQ(kSymbolRed, c.At(pie + 38, 222));
    EXPECT_EQ(kWhite, c.At(pie + 12, 248));
}

TEST(SymbolDraw, SkipAndNullStyleOnlyAdvance)
{
    Canvas c(100, 100);
    auto code = MakeList(
        [](auto& w)
        {
            PutKind(w, SOP_RECT, 10, 10);
            PutKind(w, SOP_POLYLINE, 10, 10);
            PutKind(w, SOP_CIRCLE, 10, 10);
        });
    const auto before = c.Pixels();
    Walk(code,
         [&](BYTE op, const BYTE*& p) { DrawSymbolPrimitive(op, p, &c.dc, PS_SOLID, 0, 1, TRUE); });
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &c.dc, kPenStyleNull, 0, 1, FALSE); });
    Gdiplus::Graphics g(c.dc.GetSafeHdc());
    Walk(code,
         [&](BYTE op, const BYTE*& p) { FillSymbolPrimitivePlus(op, p, &g, nullptr, FALSE); });
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitivePlus(op, p, nullptr, nullptr, 0, 0, 1, FALSE); });
    EXPECT_EQ(before, c.Pixels());
}

// A band given to a fill or an outline leaves out the primitives it cannot
// reach (an outline reaches five pen widths and a unit around its lines)
// and draws the others as without it, whatever part of them it meets.
TEST(SymbolDraw, FillsAndOutlinesLeaveOutOnlyThePrimitivesThatMissTheirBand)
{
    // The primitives lie in rows and columns 10 to 60; the pen is 2 wide.
    struct Case
    {
        RECT band;
        bool bFilled, bOutlined;
    } const cases[] = {
        {{0, 0, 200, 8}, false, true},     // above, two rows short
        {{0, -30, 200, -5}, false, false}, // above the outline's reach
        {{0, 63, 200, 90}, false, true},   // below, two rows short
        {{0, 74, 200, 90}, false, false},  // below the outline's reach
        {{0, 0, 200, 10}, true, true},     // ends on the top row
        {{0, 60, 200, 90}, true, true},    // starts on the bottom row
        {{0, 30, 200, 31}, true, true},    // one row through the middle
        {{-500, 0, 5, 99}, false, true},   // to the left
        {{-500, 0, -5, 99}, false, false}, // left of the outline's reach
        {{0, -99, 1000, 999}, true, true}, // around all
    };
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0));
    Gdiplus::Pen pen(Gdiplus::Color(0, 0, 255), 2.0f);
    auto draw = [&](const std::vector<BYTE>& code, bool bFill, const RECT* pBand)
    {
        Canvas c(80, 80);
        {
            Gdiplus::Graphics g(c.dc.GetSafeHdc());
            Walk(code,
                 [&](BYTE o, const BYTE*& p)
                 {
                     if (bFill)
                         FillSymbolPrimitivePlus(o, p, &g, &brush, FALSE, pBand);
                     else
                         DrawSymbolPrimitivePlus(o, p, &g, &pen, PS_SOLID, RGB(0, 0, 255), 2, FALSE,
                                                 pBand);
                 });
        }
        return c.Pixels();
    };
    const std::vector<uint32_t> blank = Canvas(80, 80).Pixels();
    for (BYTE op : kKinds)
        for (bool bFill : {true, false})
        {
            if (bFill && (op == SOP_POLYLINE || op == SOP_LINE)) continue;
            const auto code = MakeList([op](auto& w) { PutKind(w, op, 10, 10); });
            const std::vector<uint32_t> whole = draw(code, bFill, nullptr);
            ASSERT_NE(whole, blank) << "kind " << (int)op;
            for (const Case& c : cases)
            {
                const bool bDrawn = bFill ? c.bFilled : c.bOutlined;
                EXPECT_EQ(draw(code, bFill, &c.band), bDrawn ? whole : blank)
                    << "kind " << (int)op << (bFill ? " filled" : " outlined") << ", band rows "
                    << c.band.top << " to " << c.band.bottom << ", columns " << c.band.left
                    << " to " << c.band.right;
            }
        }
}

TEST(SymbolDraw, DashedRectIsAClosedPolylineOneUnitLarger)
{
    auto code = MakeList([](auto& w) { w.PutRect(SOP_RECT, CFloatRect(10, 10, 60, 40)); });
    Canvas solid(100, 100), dashed(100, 100);
    solid.dc.SelectStockObject(NULL_BRUSH);
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &solid.dc, PS_SOLID, 0, 1, FALSE); });
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &dashed.dc, PS_DASH, kBlack, 1, FALSE); });
    SaveSnapshot(dashed, "dashed_rect");
    EXPECT_EQ(0, InkIn(solid, 61, 0, 100, 100));
    EXPECT_EQ(kBlack, solid.At(60, 20));
    // The dashed outline runs along x = 61 and y = 41, with gaps.
    EXPECT_GT(InkIn(dashed, 61, 10, 62, 41), 5);
    EXPECT_LT(InkIn(dashed, 61, 10, 62, 41), 31);
    EXPECT_GT(InkIn(dashed, 10, 41, 61, 42), 5);
    EXPECT_EQ(0, InkIn(dashed, 60, 12, 61, 40));
}

TEST(SymbolDraw, PenlessFilledEllipseCoversTheOutlinedOne)
{
    auto code = MakeList(
        [](auto& w)
        {
            w.PutRect(SOP_ELLIPSE, CFloatRect(10, 10, 60, 45));
            w.PutCircle(CFloatPoint(80, 70), CFloatLength{15, 0});
        });
    Canvas outlined(100, 100), penless(100, 100);
    CBrush black(kBlack);
    outlined.dc.SelectObject(&black);
    penless.dc.SelectObject(&black);
    penless.dc.SelectStockObject(NULL_PEN);
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &outlined.dc, PS_SOLID, 0, 1, FALSE); });
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &penless.dc, PS_SOLID, 0, 1, FALSE); });
    // The same extent on every side; the drawing layer's fill and outline
    // rasterise the curve itself a pixel apart here and there.
    for (Canvas* c : {&outlined, &penless})
    {
        EXPECT_EQ(0, InkIn(*c, 0, 0, 100, 10));
        EXPECT_EQ(0, InkIn(*c, 0, 0, 10, 100));
        EXPECT_GT(InkIn(*c, 60, 10, 61, 46), 0);
        EXPECT_EQ(0, InkIn(*c, 61, 0, 65, 46));
        EXPECT_GT(InkIn(*c, 10, 45, 61, 46), 0);
        EXPECT_EQ(0, InkIn(*c, 0, 46, 64, 55));
        EXPECT_GT(InkIn(*c, 65, 85, 96, 86), 0);
        EXPECT_EQ(0, InkIn(*c, 0, 86, 100, 100));
        EXPECT_EQ(0, InkIn(*c, 96, 55, 100, 100));
    }
    EXPECT_LT(CountDiffering(outlined.Pixels(), penless.Pixels()), 40);
}

TEST(SymbolDraw, RoundRectCornersAreCirclesOfTheSmallerSize)
{
    auto code =
        MakeList([](auto& w) { w.PutRoundRect(CFloatRect(10, 10, 80, 60), CFloatPoint(40, 10)); });
    Canvas drawn(100, 100), direct(100, 100);
    Walk(code, [&](BYTE op, const BYTE*& p)
         { DrawSymbolPrimitive(op, p, &drawn.dc, PS_SOLID, 0, 1, FALSE); });
    direct.dc.RoundRect(10, 10, 81, 61, 10, 10);
    EXPECT_EQ(direct.Pixels(), drawn.Pixels());
}

TEST(SymbolDraw, ClosedPolylineIsAPolygonThroughGdiPlus)
{
    // A thick square: a polygon mitres its starting corner, open lines leave it notched.
    auto closed = MakeList(
        [](auto& w)
        {
            const CFloatPoint pts[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
            w.PutPoints(SOP_POLYLINE, 5, pts);
        });
    auto open = MakeList(
        [](auto& w)
        {
            const CFloatPoint pts[] = {{20, 20}, {80, 20}, {20, 20}};
            w.PutPoints(SOP_POLYLINE, 3, pts);
        });
    Canvas a(100, 100), b(100, 100);
    Gdiplus::Pen pen(Gdiplus::Color(0, 0, 0), 10.0f);
    {
        Gdiplus::Graphics g(a.dc.GetSafeHdc());
        Walk(closed, [&](BYTE op, const BYTE*& p)
             { DrawSymbolPrimitivePlus(op, p, &g, &pen, 0, 0, 10, FALSE); });
        Gdiplus::Graphics gb(b.dc.GetSafeHdc());
        Walk(open, [&](BYTE op, const BYTE*& p)
             { DrawSymbolPrimitivePlus(op, p, &gb, &pen, 0, 0, 10, FALSE); });
    }
    EXPECT_EQ(kBlack, a.At(17, 17));
    EXPECT_EQ(kWhite, b.At(17, 17)) << "three points are drawn as open lines";
    EXPECT_EQ(kBlack, b.At(50, 20));
}

TEST(SymbolDraw, ArcAnglesTurnGdiArcsIntoGdiPlusArcs)
{
    const RECT rc = {0, 0, 101, 101};
    struct Case
    {
        POINT start, end;
        float fStart, fSweep;
    } cases[] = {
        {{100, 50}, {50, 0}, 270.0f, 90.0f}, // right to top: the top-right quarter
        {{50, 0}, {100, 50}, 0.0f, 270.0f},  // top to right: the other three quarters
        {{0, 50}, {100, 50}, 0.0f, 180.0f},  // left to right through the bottom
    };
    for (const auto& c : cases)
    {
        float s, w;
        GetArcAngles(rc, c.start, c.end, s, w);
        EXPECT_NEAR(c.fStart, s, 0.01f);
        EXPECT_NEAR(c.fSweep, w, 0.01f);
    }
    EXPECT_EQ(Gdiplus::InvalidParameter,
              DrawArcGdip(nullptr, nullptr, rc, POINT{0, 0}, POINT{1, 1}));
    Canvas cv(10, 10);
    Gdiplus::Graphics g(cv.dc.GetSafeHdc());
    EXPECT_EQ(Gdiplus::InvalidParameter, DrawPieGdip(&g, nullptr, rc, POINT{0, 0}, POINT{1, 1}));
    EXPECT_EQ(Gdiplus::InvalidParameter, FillPieGdip(&g, nullptr, rc, POINT{0, 0}, POINT{1, 1}));
    EXPECT_EQ(Gdiplus::InvalidParameter, FillRoundRectPath(&g, nullptr, 0, 0, 5, 5, 2, 2));
}

TEST(StyledLine, WideDashesKeepTheirProportionsAroundCorners)
{
    Canvas c(220, 200);
    const POINT pts[] = {{10, 50}, {30, 50}, {30, 190}};
    DrawStyledPolyline(nullptr, &c.dc, pts, 3, PS_DASH, kBlack, 3);
    const POINT straight[] = {{10, 20}, {210, 20}};
    DrawStyledPolyline(nullptr, &c.dc, straight, 2, PS_DASH, kBlack, 3);
    SaveSnapshot(c, "styled_lines");
    // Style 1 at width 3: dashes of 36, gaps of 12.
    EXPECT_EQ(kBlack, c.At(12, 20));
    EXPECT_EQ(kBlack, c.At(44, 20));
    EXPECT_EQ(kWhite, c.At(50, 20));
    EXPECT_EQ(kWhite, c.At(56, 20));
    EXPECT_EQ(kBlack, c.At(60, 20));
    EXPECT_EQ(kBlack, c.At(92, 20));
    EXPECT_EQ(kWhite, c.At(98, 20));
    // The first dash turns the corner: 20 units across, 16 down, then the gap.
    EXPECT_EQ(kBlack, c.At(30, 62));
    EXPECT_EQ(kWhite, c.At(30, 72));
    EXPECT_EQ(kBlack, c.At(30, 82));
}

TEST(StyledLine, DashesAreMeasuredAlongSlantedSegments)
{
    // Slope 1:2 with style 12 (4, 4) at width 5: steps of 20 along the line.
    CDashPattern pattern;
    ASSERT_TRUE(pattern.Set(12, 5));
    std::vector<POINT> calls;
    struct Rec
    {
        static void Fn(POINT pos, Gdiplus::Graphics*, CDC*, const CDrawContext*, void* user,
                       CDashPattern&, int)
        {
            static_cast<std::vector<POINT>*>(user)->push_back(pos);
        }
    };
    WalkSegmentPattern(nullptr, nullptr, nullptr, 0, 0, 100, 200, &calls, pattern, false, false,
                       Rec::Fn);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(0, calls[0].x);
    // 20 units along a 1:2 slope is about 8.9 across and 17.9 down.
    EXPECT_NEAR(8.9, calls[1].x, 1.0);
    EXPECT_NEAR(17.9, calls[1].y, 1.0);
    EXPECT_EQ(12, (int)calls.size()) << "223.6 units hold 12 step ends from 0";
    EXPECT_GE(pattern.m_nCarry, 0);
}

TEST(StyledLine, GdiPlusLinesAndNullStyle)
{
    Canvas c(100, 60);
    const POINT pts[] = {{10, 30}, {90, 30}};
    const auto before = c.Pixels();
    DrawStyledPolyline(nullptr, &c.dc, pts, 2, kPenStyleNull, kBlack, 3);
    DrawStyledPolyline(nullptr, &c.dc, pts, 1, 0, kBlack, 3);
    EXPECT_EQ(before, c.Pixels());
    {
        Gdiplus::Graphics g(c.dc.GetSafeHdc());
        DrawStyledPolyline(&g, nullptr, pts, 2, PS_DASH, kSymbolRed, 2);
    }
    EXPECT_EQ(kSymbolRed, c.At(12, 30));
    EXPECT_EQ(kWhite, c.At(10 + 26, 30)) << "the first gap: steps 24 and 8 at width 2";
}
} // namespace
