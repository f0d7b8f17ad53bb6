// The floor of whole_export_bench's drawing: a plain Cairo and Pango
// program that draws what that drawing holds, the simplest way, into an
// image of the same size (11,231 x 7,456 pixels): the white page, 10,000
// filled and outlined boxes on a 100 by 100 grid, each with a two-line text
// in an 8-point sans-serif face, and 5,000 connector lines two thirds of a
// pixel wide, each from a box to its right-hand neighbour, with a filled
// arrow head. Prints the size and, on its last line, the seconds from
// making the image to the last stroke. Usage: draw_floor [--png FILE]
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kWidth = 11231, kHeight = 7456;
constexpr int kCols = 100, kRows = 100;
// The document's cells of 339 x 225 units and its boxes 40 and 30 units in
// from the cell's sides, at the drawing's scale.
constexpr double kScale = kWidth / (kCols * 339.0);
constexpr double kCellX = 339 * kScale, kCellY = 225 * kScale;
constexpr double kInX = 40 * kScale, kInY = 30 * kScale;

void SetRgb(cairo_t* cr, unsigned rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                         (rgb & 255) / 255.0);
}
} // namespace

int main(int argc, char** argv)
{
    const char* pszPng = argc == 3 && std::strcmp(argv[1], "--png") == 0 ? argv[2] : nullptr;
    const unsigned fills[5] = {0xFFFFCC, 0xCCE5FF, 0xFFFFFF, 0xDCFFDC, 0xFFDCC8};
    const auto t0 = std::chrono::steady_clock::now();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The figures' 8-point face at 96 pixels an inch.
    PangoFontDescription* font = pango_font_description_from_string("Arial");
    pango_font_description_set_absolute_size(font, 8 * 96 / 72.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_width(layout, (int)((kCellX - 2 * kInX) * PANGO_SCALE));

    char text[64];
    for (int i = 0; i < kCols * kRows; ++i)
    {
        const double x = (i % kCols) * kCellX + kInX, y = (i / kCols) * kCellY + kInY;
        const double w = kCellX - 2 * kInX, h = kCellY - 2 * kInY;
        cairo_rectangle(cr, x, y, w, h);
        SetRgb(cr, fills[i % 5]);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        std::snprintf(text, sizeof text, "Item %d\nrow %d", i, i / kCols);
        pango_layout_set_text(layout, text, -1);
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(layout, &tw, &th);
        cairo_move_to(cr, x, y + (h - th) / 2);
        pango_cairo_show_layout(cr, layout);
        if (i % 2 == 0) continue;
        // The connector from the left-hand neighbour's right side to this
        // box's left side, its arrow head at this box.
        const double yMid = y + h / 2, xFrom = x - 2 * kInX, xTo = x;
        SetRgb(cr, i % 4 == 1 ? 0x1E1EA0 : 0xA01E1E);
        cairo_set_line_width(cr, 2 * kScale);
        cairo_move_to(cr, xFrom, yMid);
        cairo_line_to(cr, xTo - 24 * kScale, yMid);
        cairo_stroke(cr);
        cairo_move_to(cr, xTo, yMid);
        cairo_line_to(cr, xTo - 24 * kScale, yMid - 8 * kScale);
        cairo_line_to(cr, xTo - 24 * kScale, yMid + 8 * kScale);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_surface_flush(surface);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (pszPng) cairo_surface_write_to_png(surface, pszPng);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    std::printf("%d x %d pixels\n%.6f\n", kWidth, kHeight, s);
    return 0;
}
