// The straight writing of R2_COPYPEN (whole runs of one colour, hatch rows,
// pixels of one-pixel pens) against the per-pixel path of the other raster
// operations, and the pixel steps of one-pixel lines; the thinnest lines of
// an enlarged picture on whole cells.
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/dc/line_cells.h"
#include "platform/gdi/dc/region.h"

#include <algorithm>
#include <cstdlib>

namespace
{

const COLORREF kPathBlack = RGB(0, 0, 0);

struct SceneCase
{
    const char* name;
    int penStyle, penWidth;
    bool hatched;
    int bkMode;
    POINT brushOrg;
    int clip; // 0 none, 1 one rectangle, 2 two overlapping rectangles
};

// One shape of each kind (0 to 5), partly outside the canvas, in the case's
// pen and brush.
void DrawShape(CDC& dc, const SceneCase& sc, int shape, int rop)
{
    CPen pen(sc.penStyle, sc.penWidth, RGB(200, 30, 60));
    CBrush solid(RGB(40, 90, 220)), hatch(HS_DIAGCROSS, RGB(10, 160, 20));
    dc.SelectObject(&pen);
    dc.SelectObject(sc.hatched ? &hatch : &solid);
    dc.SetBkMode(sc.bkMode);
    dc.SetBkColor(RGB(250, 240, 100));
    dc.SetBrushOrg(sc.brushOrg.x, sc.brushOrg.y);
    if (sc.clip >= 1) dc.IntersectClipRect(7, 9, 113, 101);
    if (sc.clip == 2)
    {
        CRgn a, b;
        a.CreateRectRgn(7, 9, 70, 60);
        b.CreateRectRgn(40, 30, 113, 101);
        a.CombineRgn(&a, &b, RGN_OR);
        dc.SelectClipRgn(&a);
    }
    dc.SetROP2(rop);
    POINT tri[] = {{60, -10}, {125, 50}, {15, 80}};
    switch (shape)
    {
    case 0:
        dc.Rectangle(-5, 3, 47, 38);
        break;
    case 1:
        dc.Ellipse(30, 20, 111, 95);
        break;
    case 2:
        dc.Polygon(tri, 3);
        break;
    case 3:
        dc.RoundRect(5, 60, 70, 118, 14, 10);
        break;
    case 4:
        dc.MoveTo(-20, 115);
        dc.LineTo(130, 2);
        break;
    default:
        dc.MoveTo(100, -30);
        dc.LineTo(90, 140);
        break;
    }
}

} // namespace

// Over black R2_MERGEPEN gives every pixel exactly the colour that R2_COPYPEN
// writes, but goes through the per-pixel coverage mask: the two pictures of
// one shape on a black canvas must be the same.
TEST(RasterPaths, CopyPenWritesWhatMergePenOnBlackWrites)
{
    const SceneCase cases[] = {
        {"solid thin", PS_SOLID, 1, false, TRANSPARENT, {0, 0}, 0},
        {"hatched transparent", PS_SOLID, 1, true, TRANSPARENT, {3, 5}, 0},
        {"hatched opaque", PS_DASH, 1, true, OPAQUE, {-2, 7}, 0},
        {"dashed transparent, clipped to a box", PS_DASHDOT, 1, true, TRANSPARENT, {1, 1}, 1},
        {"dotted opaque, clipped to two boxes", PS_DOT, 1, true, OPAQUE, {6, 2}, 2},
        {"wide pen, clipped to two boxes", PS_SOLID, 7, false, OPAQUE, {0, 0}, 2},
        {"wide pen over a hatch", PS_SOLID, 5, true, TRANSPARENT, {4, 4}, 1},
    };
    for (const SceneCase& sc : cases)
        for (int shape = 0; shape < 6; ++shape)
        {
            Canvas copy(120, 110, kPathBlack), merge(120, 110, kPathBlack);
            DrawShape(copy.dc, sc, shape, R2_COPYPEN);
            DrawShape(merge.dc, sc, shape, R2_MERGEPEN);
            EXPECT_EQ(copy.Pixels(), merge.Pixels()) << sc.name << ", shape " << shape;
        }
}

// A one-pixel line takes one pixel per step of its longer axis, the other
// coordinate rounded to nearest with halves up, and leaves out its last
// pixel; also where the line starts far outside the canvas.
TEST(RasterPaths, OnePixelLinesTakeTheNearestPixelOfEachStep)
{
    struct Line
    {
        int x0, y0, x1, y1;
    };
    const Line lines[] = {
        {2, 3, 60, 17},      {60, 17, 2, 3},        {5, 60, 19, 1},   {19, 1, 5, 60},
        {0, 0, 63, 63},      {63, 0, 0, 63},        {10, 40, 50, 39}, {-900, -211, 70, 30},
        {70, 30, -900, 211}, {31, -4000, 33, 4000}, {-3, 20, 66, 20}, {40, 5, 7, 6},
    };
    for (const Line& l : lines)
    {
        Canvas c(64, 64);
        CPen pen(PS_SOLID, 1, kPathBlack);
        c.dc.SelectObject(&pen);
        c.dc.MoveTo(l.x0, l.y0);
        c.dc.LineTo(l.x1, l.y1);

        std::vector<bool> want(64 * 64, false);
        long long dx = l.x1 - l.x0, dy = l.y1 - l.y0;
        bool xMajor = std::llabs(dx) >= std::llabs(dy);
        long long steps = xMajor ? std::llabs(dx) : std::llabs(dy);
        long long dMinor = xMajor ? dy : dx, sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
        for (long long k = 0; k < steps; ++k)
        {
            long long num = 2 * k * dMinor + steps, den = 2 * steps;
            long long q = num >= 0 ? num / den : -((-num + den - 1) / den);
            long long x = xMajor ? l.x0 + sMajor * k : l.x0 + q;
            long long y = xMajor ? l.y0 + q : l.y0 + sMajor * k;
            if (x >= 0 && x < 64 && y >= 0 && y < 64) want[(size_t)(y * 64 + x)] = true;
        }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(c.At(x, y) == kPathBlack, (bool)want[(size_t)(y * 64 + x)])
                    << "line " << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1 << " at "
                    << x << "," << y;
    }
}

// The polygon scan's edge sort: outlines in a few rising and falling runs
// are merged, others sorted outright, short lists sorted by insertion; every
// order ends with the tops rising and the same edges present.
TEST(RasterPaths, EdgesAreSortedByTheirTopWhateverRunsTheyArriveIn)
{
    struct Case
    {
        const char* name;
        std::vector<double> tops;
    };
    auto ramp = [](int from, int to, int step)
    {
        std::vector<double> v;
        for (int y = from; step > 0 ? y < to : y > to; y += step)
            v.push_back(y);
        return v;
    };
    auto join = [](std::vector<std::vector<double>> parts)
    {
        std::vector<double> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    std::vector<double> zigzag;
    for (int i = 0; i < 60; ++i)
        zigzag.push_back(i % 2 ? 100 - i : i);
    const Case cases[] = {
        {"short, shuffled", {5, 1, 4, 1, 3, 9, 2, 6}},
        {"rising", ramp(0, 40, 1)},
        {"falling", ramp(40, 0, -1)},
        {"ellipse-like: falling, rising, falling",
         join({ramp(50, 0, -1), ramp(0, 100, 1), ramp(100, 50, -1)})},
        {"runs with equal tops",
         join({ramp(0, 20, 1), std::vector<double>(10, 7.5), ramp(30, 5, -2)})},
        {"more runs than are merged", zigzag},
    };
    gdi::ScanScratch sc;
    for (const Case& c : cases)
    {
        std::vector<gdi::ScanScratch::Edge> edges;
        for (size_t i = 0; i < c.tops.size(); ++i)
            edges.push_back({(double)i, c.tops[i], (double)i, c.tops[i] + 1, 1});
        gdi::SortEdgesByTop(edges.data(), edges.size(), sc.merge);
        std::vector<double> want = c.tops, got, xs;
        std::sort(want.begin(), want.end());
        for (const auto& e : edges)
            got.push_back(e.y0), xs.push_back(e.x0);
        EXPECT_EQ(got, want) << c.name;
        // Each edge once: its x is its place in the input, and its top moved with it.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(xs[i], (double)i) << c.name;
        for (const auto& e : edges)
            EXPECT_EQ(e.y0, c.tops[(size_t)e.x0]) << c.name;
    }
}

// A dashed polyline of many collinear pieces carries its rhythm from piece
// to piece: the pieces (some wholly outside the canvas, some longer than a
// period, some shorter than a pixel step of it) give the pixels of the one
// line from the first point to the last, in and out of a clip.
TEST(RasterPaths, DashRhythmCarriesOverPiecesOfALine)
{
    const int pieces[] = {5, 1, 2, 17, 24, 25, 3, 49, 1, 7, 30, 11, 6, 2, 40};
    struct Case
    {
        const char* name;
        int style, bkMode;
        bool vertical, clipped;
    };
    const Case cases[] = {
        {"dash, transparent", PS_DASH, TRANSPARENT, false, false},
        {"dash-dot-dot, opaque", PS_DASHDOTDOT, OPAQUE, false, false},
        {"dot, vertical, clipped", PS_DOT, OPAQUE, true, true},
        {"dash-dot, transparent, clipped", PS_DASHDOT, TRANSPARENT, false, true},
    };
    for (const Case& k : cases)
    {
        Canvas whole(160, 160), split(160, 160);
        CPen pen(k.style, 1, kPathBlack);
        auto at = [&](int t) { return k.vertical ? CPoint(70, t) : CPoint(t, 70); };
        std::vector<POINT> pts;
        int t = -41;
        pts.push_back(at(t));
        for (int n : pieces)
            pts.push_back(at(t += n));
        for (Canvas* c : {&whole, &split})
        {
            c->dc.SelectObject(&pen);
            c->dc.SetBkMode(k.bkMode);
            c->dc.SetBkColor(RGB(0, 200, 0));
            if (k.clipped) c->dc.IntersectClipRect(10, 10, 150, 150);
        }
        whole.dc.MoveTo(pts.front());
        whole.dc.LineTo(pts.back());
        split.dc.Polyline(pts.data(), (int)pts.size());
        EXPECT_EQ(whole.Pixels(), split.Pixels()) << k.name;
    }
}

// A pen wider than a pixel covers exactly the pixels whose centres Cairo's
// stroke of the same outline covers (without anti-aliasing, round ends and
// joins): the stroked stretches of each row are found whatever their length
// and their place in the row.
TEST(RasterPaths, WidePenCoversThePixelsOfItsStroke)
{
    struct Case
    {
        const char* name;
        int width;
        std::vector<POINT> pts;
    };
    std::vector<POINT> stairs{{2, 3}};
    for (int i = 1; i < 18; ++i)
        stairs.push_back({stairs.back().x + i, stairs.back().y + (i % 3) + 2});
    const Case cases[] = {
        {"level, across the canvas", 2, {{-8, 5}, {130, 5}}},
        {"slanted, leaving the canvas", 6, {{-10, 20}, {130, 33}}},
        {"corners", 5, {{4, 40}, {12, 40}, {12, 48}, {31, 60}, {101, 60}, {100, 95}}},
        {"steps of growing length", 3, stairs},
        {"wide zigzag", 9, {{10, 70}, {25, 98}, {40, 71}, {55, 99}, {70, 72}, {118, 97}}},
    };
    const int w = 120, h = 100;
    for (const Case& k : cases)
    {
        Canvas c(w, h);
        CPen pen(PS_SOLID, k.width, kPathBlack);
        c.dc.SelectObject(&pen);
        c.dc.Polyline(k.pts.data(), (int)k.pts.size());

        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(m);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, k.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const POINT& p : k.pts)
            cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m);
        const unsigned char* data = cairo_image_surface_get_data(m);
        const int stride = cairo_image_surface_get_stride(m);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(c.At(x, y) == kPathBlack, data[(size_t)y * stride + x] >= 128)
                    << k.name << " at " << x << "," << y;
        cairo_surface_destroy(m);
    }
}

// A picture drawn four times enlarged, to be reduced to a quarter: a border
// drawn at the fewest line pixels covers whole 4 x 4 cells counted from the
// cell origin, whichever pixel its coordinates fall on, with a GDI pen and
// with a GDI+ hairline alike; lines of other widths stay where they are.
TEST(LineCells, TheThinnestLinesOfAnEnlargedPictureLieOnWholeCells)
{
    const gdi::LineCells cells{4, 0, 2};
    const struct
    {
        double v, x, y;
    } snaps[] = {{0, 1.5, -0.5}, {1.4, 1.5, -0.5}, {3.4, 1.5, 3.5}, {3.6, 5.5, 3.5}, {6, 5.5, 7.5}};
    for (const auto& c : snaps)
    {
        EXPECT_DOUBLE_EQ(cells.SnapX(c.v), c.x) << c.v;
        EXPECT_DOUBLE_EQ(cells.SnapY(c.v), c.y) << c.v;
    }
    // The columns a vertical border covers in the middle row.
    auto covered = [](Canvas& c)
    {
        std::vector<int> xs;
        for (int x = 0; x < 120; ++x)
            if (c.At(x, 50) != RGB(255, 255, 255)) xs.push_back(x);
        return xs;
    };
    for (int nLeft : {21, 22, 23, 25})
        for (bool bPlus : {false, true})
        {
            Canvas c(120, 100);
            c.dc.SetMinLinePixels(4);
            gdi::SetLineCells(c.surface, cells);
            if (bPlus)
            {
                Gdiplus::Graphics g(c.dc.GetSafeHdc());
                Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 0.25f);
                g.DrawRectangle(&pen, (float)nLeft, 30.0f, 50.0f, 40.0f);
            }
            else
            {
                CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
                c.dc.SelectObject(&pen);
                c.dc.SelectStockObject(NULL_BRUSH);
                c.dc.Rectangle(nLeft, 30, nLeft + 50, 70);
            }
            const std::vector<int> xs = covered(c);
            ASSERT_EQ(xs.size(), 8u) << nLeft << (bPlus ? " GDI+" : " GDI");
            for (size_t i : {0u, 4u})
            {
                EXPECT_EQ(xs[i] % 4, 0) << nLeft << (bPlus ? " GDI+" : " GDI");
                EXPECT_EQ(xs[i + 3], xs[i] + 3);
            }
            // The top border likewise covers whole cell rows (from row 2).
            int nTop = -1, nRows = 0;
            for (int y = 0; y < 100; ++y)
                if (c.At(xs[0] + 20, y) != RGB(255, 255, 255))
                    nRows += 1, nTop = nTop < 0 ? y : nTop;
            EXPECT_EQ(nRows, 8);
            EXPECT_EQ((nTop - 2) % 4, 0) << nTop;
        }
    // Without cells, or for a wider pen, the border stays on its pixels.
    Canvas plain(120, 100);
    plain.dc.SetMinLinePixels(4);
    CPen wide(PS_SOLID, 6, RGB(0, 0, 0));
    plain.dc.SelectObject(&wide);
    plain.dc.SelectStockObject(NULL_BRUSH);
    gdi::SetLineCells(plain.surface, cells);
    plain.dc.Rectangle(23, 30, 73, 70);
    const std::vector<int> xs = covered(plain);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs[0], 20) << "a 6-pixel pen centred on column 23";
}
