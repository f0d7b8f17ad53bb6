// Drawing-layer throughput: 10,000 mixed primitives and 2,000 text runs into
// a 2000 x 2000 image surface. Run by hand; the figures are kept for
// comparisons between versions. With GDI_BENCH_PNG set to a file name the
// picture of the last round is written there, to be looked at and compared.
#include "platform/gdi/dc/dc.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <cstring>

static void MixedPrimitivesAndText(benchmark::State& state)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2000, 2000);
    CDC dc;
    dc.AttachSurface(s, 96);
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0)), dash(PS_DASH, 1, RGB(0, 0, 200)),
        wide(PS_SOLID, 6, RGB(120, 0, 0));
    CBrush solid(RGB(200, 220, 255)), hatch(HS_DIAGCROSS, RGB(0, 120, 0));
    LOGFONT lf{};
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (auto _ : state)
    {
        unsigned seed = 12345;
        auto rnd = [&](int n)
        {
            seed = seed * 1103515245 + 12345;
            return (int)((seed >> 8) % (unsigned)n);
        };
        for (int i = 0; i < 10000; ++i)
        {
            int x = rnd(1900), y = rnd(1900), w = 5 + rnd(95), h = 5 + rnd(95);
            dc.SelectObject(i % 7 == 0 ? &wide : (i % 3 == 0 ? &dash : &thin));
            dc.SelectObject(i % 5 == 0 ? &hatch : &solid);
            switch (i % 5)
            {
            case 0:
                dc.Rectangle(x, y, x + w, y + h);
                break;
            case 1:
                dc.Ellipse(x, y, x + w, y + h);
                break;
            case 2:
            {
                POINT p[] = {{x, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h}};
                dc.Polygon(p, 4);
                break;
            }
            case 3:
                dc.MoveTo(x, y);
                dc.LineTo(x + w, y + h);
                break;
            default:
                dc.RoundRect(x, y, x + w, y + h, 12, 12);
                break;
            }
        }
        for (int i = 0; i < 2000; ++i)
        {
            // x drawn first, as the plain Cairo program does (the order in
            // which arguments are worked out is unspecified).
            const int x = rnd(1800), y = rnd(1980);
            dc.TextOut(x, y, "Process step 42", 15);
        }
        dc.Flush();
    }
    dc.DeleteDC();
    if (const char* png = std::getenv("GDI_BENCH_PNG")) cairo_surface_write_to_png(s, png);
    cairo_surface_destroy(s);
}
BENCHMARK(MixedPrimitivesAndText)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
