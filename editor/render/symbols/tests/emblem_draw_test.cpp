/*
 * Draws emblems and rounded boxes through GDI and GDI+ onto in-memory canvases and judges the
 * result by counting inked pixels. The helpers paint one row of emblems per target with identical
 * cell rectangles, so the same area can be compared on both canvases, allowing each stroke to lie
 * a pixel off. Other tests draw the emblem of small symbols built here, whose name decides their
 * kind, and check which areas around it stay blank. Reading pixels comes after the GDI+ graphics
 * has gone out of scope.
 */
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_emblem.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/render/symbols/emblem_draw.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The position in this list is the emblem's column. The parity test finds the entity by its index,
// 8, so an insertion before it has to change that number too.
const int kTypes[] = {EMBLEM_FORK,     EMBLEM_STAR,      EMBLEM_CONTROL,     EMBLEM_STATES,
                      EMBLEM_TRIANGLE, EMBLEM_ACTOR,     EMBLEM_SUBACTIVITY, EMBLEM_BOUNDARY,
                      EMBLEM_ENTITY,   EMBLEM_COMPONENT, EMBLEM_ARTIFACT,    EMBLEM_RAKE};
// A cell is 16 pixels wider than its emblem, so scans that reach a few pixels past one emblem do
// not touch the next.
constexpr int kCell = 80;
constexpr int kSide = 64;

RECT Cell(int i)
{
    const int x = 8 + kCell * i;
    return RECT{x, 8, x + kSide, 8 + kSide};
}

// The right and bottom limits are excluded; callers add one to take in an edge that lies on them.
int EmblemInkIn(Canvas& c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += c.At(x, y) != kWhite;
    return n;
}

// Inked pixels of a with no ink in b within one pixel.
int InkMissingNearby(Canvas& a, Canvas& b, const RECT& r)
{
    int n = 0;
    // The window goes two pixels beyond the rectangle on each side, to catch strokes that stray
    // outside it.
    for (int y = r.top - 2; y < r.bottom + 3; ++y)
        for (int x = r.left - 2; x < r.right + 3; ++x)
        {
            if (a.At(x, y) == kWhite) continue;
            bool near = false;
            // The search ends at the first inked neighbour. The count works one way only, so
            // callers swap the canvases to find extra strokes on either.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.At(x + dx, y + dy) != kWhite;
            n += !near;
        }
    return n;
}

void DrawAllGdi(Canvas& c)
{
    // Without a brush, GDI's closed shapes are outlines only, as they are with the GDI+ pen.
    c.dc.SelectStockObject(NULL_BRUSH);
    for (int i = 0; i < (int)std::size(kTypes); ++i)
        DrawEmblemLines(nullptr, nullptr, &c.dc, Cell(i), kTypes[i]);
}

void DrawAllGdip(Canvas& c)
{
    Gdiplus::Graphics g(c.dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0, 0, 0), 1.0f);
    for (int i = 0; i < (int)std::size(kTypes); ++i)
        DrawEmblemLines(&g, &pen, &c.dc, Cell(i), kTypes[i]);
}

// "subsystem" (or "[subsystem]") with a tab 900 wide and 600 high and the
// name box inset 100 in it.
CFigureSymbol Subsystem(const char* name)
{
    CFigureSymbol s;
    s.m_strName = name;
    // The writer fills the symbol's own buffer, so SetLists only needs offsets: no fill list (-1)
    // and an outline from 0 to the bytes used.
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    const CFloatPoint pts[7] = {{0, 0},       {900, 0},  {900, 600}, {2048, 600},
                                {2048, 2048}, {0, 2048}, {0, 0}};
    w.PutPoints(SOP_POLYLINE, 7, pts);
    w.PutLine(CFloatPoint(0, 600), CFloatPoint(900, 600));
    w.PutOp(SOP_ENDOUTLINE);
    EXPECT_TRUE(s.SetLists(-1, 0, -1, -1, 0, w.GetUsed()));
    EXPECT_TRUE(s.AddTextBox(CFloatRect(100, 100, 500, 500)));
    EXPECT_TRUE(s.AddTextBox(CFloatRect(100, 700, 1900, 1900)));
    // Comes last, once the name, outline and text boxes are in place.
    s.UpdateShapeKind();
    return s;
}
} // namespace

TEST(EmblemDraw, EveryTypeDrawsTheSameStrokesThroughGdiAndGdiPlus)
{
    const int width = 16 + kCell * (int)std::size(kTypes);
    Canvas gdi(width, 90), plus(width, 90);
    DrawAllGdi(gdi);
    DrawAllGdip(plus);
    SaveSnapshot(gdi, "emblems_gdi");
    SaveSnapshot(plus, "emblems_gdiplus");
    for (int i = 0; i < (int)std::size(kTypes); ++i)
    {
        SCOPED_TRACE(kTypes[i]);
        const RECT r = Cell(i);
        const int inkGdi = EmblemInkIn(gdi, r.left - 2, r.top - 2, r.right + 3, r.bottom + 3);
        const int inkPlus = EmblemInkIn(plus, r.left - 2, r.top - 2, r.right + 3, r.bottom + 3);
        EXPECT_GT(inkGdi, 60);
        EXPECT_GT(inkPlus, 60);
        // Five percent of the ink may lack a counterpart: 200 inked pixels allow 10.
        EXPECT_LE(InkMissingNearby(gdi, plus, r), inkGdi / 20);
        EXPECT_LE(InkMissingNearby(plus, gdi, r), inkPlus / 20);
    }
    // The entity's line beneath the circle shows on both targets.
    const int entity = 8, e = kSide / 8;
    // With e at 8 the probe is one row, y 64, from x 660 to 699. More than 32 of its 40 pixels
    // must be inked, which takes a horizontal line rather than a few crossing strokes.
    const RECT r = Cell(entity);
    for (Canvas* c : {&gdi, &plus})
        EXPECT_GT(EmblemInkIn(*c, r.left + e + 4, r.bottom - e, r.right - e - 4, r.bottom - e + 1),
                  kSide / 2);
}

TEST(EmblemDraw, UnknownTypesAndMissingTargetsDrawNothing)
{
    Canvas c(100, 100);
    const auto before = c.Pixels();
    const RECT r = {10, 10, 70, 70};
    // A named type without line drawing and an unknown number must both leave the canvas as it
    // was; the calls after them lack a target or a symbol.
    DrawEmblemLines(nullptr, nullptr, &c.dc, r, EMBLEM_FOLDER);
    DrawEmblemLines(nullptr, nullptr, &c.dc, r, 99);
    DrawEmblemLines(nullptr, nullptr, nullptr, r, EMBLEM_FORK);
    DrawEmblemLinesGdip(nullptr, nullptr, r, EMBLEM_FORK);
    DrawShapeEmblem(nullptr, nullptr, &c.dc, r, nullptr, 0, 0);
    EXPECT_EQ(before, c.Pixels());
}

TEST(EmblemDraw, BracketedSubsystemShowsTheForkDoubledLeftAndDown)
{
    const RECT fig = {20, 20, 225, 225}; // 204 units inside: 10 per 100 box units
    Canvas plain(260, 260), bracketed(260, 260);
    const CFigureSymbol s = Subsystem("subsystem"), b = Subsystem("[subsystem]");
    ASSERT_EQ(55, s.m_nShapeKind);
    ASSERT_EQ(78, b.m_nShapeKind);
    RECT rc;
    int type;
    // The plain symbol's square is the yardstick for both canvases; the probes below are shifted
    // from it by its own width and height.
    ASSERT_TRUE(GetShapeEmblem(&s, fig, rc, type, 0, 0));
    plain.dc.SelectStockObject(NULL_BRUSH);
    bracketed.dc.SelectStockObject(NULL_BRUSH);
    DrawShapeEmblem(nullptr, nullptr, &plain.dc, fig, &s, 0, 0);
    DrawShapeEmblem(nullptr, nullptr, &bracketed.dc, fig, &b, 0, 0);
    SaveSnapshot(plain, "emblem_subsystem");
    SaveSnapshot(bracketed, "emblem_subsystem_bracketed");
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    ASSERT_GT(w, 10);
    // The plain fork stays in its square; the bracketed one reaches a
    // square further left and one further down.
    EXPECT_GT(EmblemInkIn(plain, rc.left, rc.top, rc.right + 1, rc.bottom + 2), 20);
    // Only the emblem is drawn here, not the figure, so exactly zero ink can be asked for.
    EXPECT_EQ(0, EmblemInkIn(plain, rc.left - w, rc.top, rc.left - 1, rc.bottom + h));
    EXPECT_GT(EmblemInkIn(bracketed, rc.left - w, rc.top, rc.left - 1, rc.bottom + h + 2), 20);
    // Starts two rows below the square, past the upper fork's bottom edge, so only the lower row
    // of forks counts.
    EXPECT_GT(EmblemInkIn(bracketed, rc.left - w, rc.bottom + 2, rc.right, rc.bottom + h + 2), 10);

    // In a style sample (minimum size set) the bracketed one is not grown.
    Canvas sample(260, 260);
    sample.dc.SelectStockObject(NULL_BRUSH);
    DrawShapeEmblem(nullptr, nullptr, &sample.dc, fig, &b, 0, 1);
    EXPECT_EQ(0, EmblemInkIn(sample, 0, rc.bottom + 3, 260, 260));
}

TEST(EmblemDraw, RoundedBoxIsARectangleWithoutRadiusAndRoundEndsWithOne)
{
    Canvas gdi(200, 100), plus(200, 100);
    gdi.dc.SelectStockObject(NULL_BRUSH);
    const RECT square = {10, 10, 60, 40}, rounded = {100, 10, 180, 50};
    DrawRoundedBox(&gdi.dc, square, 0);
    DrawRoundedBox(&gdi.dc, rounded, 15);
    {
        Gdiplus::Graphics g(plus.dc.GetSafeHdc());
        Gdiplus::Pen pen(Gdiplus::Color(0, 0, 0), 1.0f);
        DrawRoundedBoxGdip(&g, &pen, square, 0);
        DrawRoundedBoxGdip(&g, &pen, rounded, 15);
    }
    SaveSnapshot(gdi, "rounded_box_gdi");
    SaveSnapshot(plus, "rounded_box_gdiplus");
    for (Canvas* c : {&gdi, &plus})
    {
        EXPECT_EQ(kBlack, c->At(10, 10)); // the plain rectangle's corner
        // A RECT's right and bottom are excluded, so the last corner of 10,10,60,40 is at 59,39 on
        // both targets.
        EXPECT_EQ(kBlack, c->At(59, 39));
        EXPECT_EQ(kWhite, c->At(100, 10));               // the rounded box's corner stays open
        EXPECT_NE(kWhite, c->At(140, 10));               // its top side
        EXPECT_GT(EmblemInkIn(*c, 100, 20, 104, 40), 3); // its left end
    }
    EXPECT_LE(InkMissingNearby(gdi, plus, rounded), 6);
}
