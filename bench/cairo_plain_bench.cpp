// The yardstick of gdi_bench: a plain Cairo and Pango program that draws the
// same mix (10,000 filled and outlined primitives with the same pens and
// brushes, 2,000 text runs) into the same 2000 x 2000 image, three times,
// shapes without anti-aliasing and text anti-aliased as the device context
// draws them, without the device context's semantics. The
// figures of both are compared by bench/compare.sh. A file name as argument
// receives the picture as PNG.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>

namespace
{

struct Pen
{
    double r, g, b, width;
    bool dashed;
};

void SetPen(cairo_t* c, const Pen& p)
{
    cairo_set_source_rgb(c, p.r, p.g, p.b);
    cairo_set_line_width(c, p.width);
    static const double dash[] = {18, 6};
    cairo_set_dash(c, p.dashed ? dash : nullptr, p.dashed ? 2 : 0, 0);
    // A pen wider than a pixel has round ends and joins, as the device
    // context's pens of that width have; one-pixel lines are mitred.
    const bool wide = p.width > 1;
    cairo_set_line_cap(c, wide ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c, wide ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

void RoundRectPath(cairo_t* c, double x0, double y0, double x1, double y1, double r)
{
    r = std::fmin(r, std::fmin((x1 - x0) / 2, (y1 - y0) / 2));
    cairo_new_sub_path(c);
    cairo_arc(c, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(c, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(c, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(c, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(c);
}

void EllipsePath(cairo_t* c, double x0, double y0, double x1, double y1)
{
    cairo_save(c);
    cairo_translate(c, (x0 + x1) / 2, (y0 + y1) / 2);
    cairo_scale(c, (x1 - x0) / 2, (y1 - y0) / 2);
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(c);
}

} // namespace

int main(int argc, char** argv)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2000, 2000);
    cairo_t* c = cairo_create(s);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);

    // An 8 x 8 diagonal cross hatch, repeated.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ((uint32_t*)(data + y * stride))[x] = (x == y || x == 7 - y) ? 0xFF007800u : 0;
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* hatch = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(hatch, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(hatch, CAIRO_FILTER_NEAREST);

    const Pen thin{0, 0, 0, 1, false}, dash{0, 0, 200 / 255.0, 1, true},
        wide{120 / 255.0, 0, 0, 6, false};

    PangoLayout* layout = pango_cairo_create_layout(c);
    // Text as the device context draws it with a font of default quality:
    // anti-aliased in grey levels, outlines and advances not hinted.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    cairo_font_options_destroy(fo);
    PangoFontDescription* desc = pango_font_description_from_string("Arial");
    pango_font_description_set_absolute_size(desc, 13 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, "Process step 42", 15);

    for (int iteration = 0; iteration < 3; ++iteration)
    {
        unsigned seed = 12345;
        auto rnd = [&](int n)
        {
            seed = seed * 1103515245 + 12345;
            return (int)((seed >> 8) % (unsigned)n);
        };
        for (int i = 0; i < 10000; ++i)
        {
            double x = rnd(1900), y = rnd(1900), w = 5 + rnd(95), h = 5 + rnd(95);
            const Pen& pen = i % 7 == 0 ? wide : (i % 3 == 0 ? dash : thin);
            bool hatched = i % 5 == 0;
            switch (i % 5)
            {
            case 0:
                cairo_rectangle(c, x, y, w, h);
                break;
            case 1:
                EllipsePath(c, x, y, x + w, y + h);
                break;
            case 2:
                cairo_move_to(c, x, y);
                cairo_line_to(c, x + w, y + (int)h / 2);
                cairo_line_to(c, x + (int)w / 2, y + h);
                cairo_line_to(c, x, y + h);
                cairo_close_path(c);
                break;
            case 3:
                cairo_move_to(c, x + 0.5, y + 0.5);
                cairo_line_to(c, x + w + 0.5, y + h + 0.5);
                SetPen(c, pen);
                cairo_stroke(c);
                continue;
            default:
                RoundRectPath(c, x, y, x + w, y + h, 6);
                break;
            }
            if (hatched)
                cairo_set_source(c, hatch);
            else
                cairo_set_source_rgb(c, 200 / 255.0, 220 / 255.0, 1.0);
            cairo_fill_preserve(c);
            SetPen(c, pen);
            cairo_stroke(c);
        }
        cairo_set_source_rgb(c, 0, 0, 0);
        for (int i = 0; i < 2000; ++i)
        {
            int x = rnd(1800), y = rnd(1980);
            cairo_move_to(c, x, y);
            pango_cairo_show_layout(c, layout);
        }
        cairo_surface_flush(s);
    }
    // One pixel read back, so that the drawing cannot be left out.
    unsigned char* px = cairo_image_surface_get_data(s);
    std::printf("%u\n", (unsigned)px[4 * 1000 + 1000 * cairo_image_surface_get_stride(s)]);

    if (cairo_status(c) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "%s\n", cairo_status_to_string(cairo_status(c)));
    if (argc > 1) cairo_surface_write_to_png(s, argv[1]);
    g_object_unref(layout);
    cairo_pattern_destroy(hatch);
    cairo_surface_destroy(tile);
    cairo_destroy(c);
    cairo_surface_destroy(s);
    return 0;
}
