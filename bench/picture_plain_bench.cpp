// The baseline of picture_bench, on Cairo alone: the same 100 scaled
// 1000 x 1000 ARGB discs (four distinct ones) and 100 line drawings painted
// into cells of a 4000 x 3000 image, three times, and 1,000 blocks equal in
// pairs matched against the blocks before them, three times. Prints the
// milliseconds of each part.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kWidth = 4000, kHeight = 3000, kCols = 20, kRows = 10, kSide = 1000;

// Alpha falls with the square of the distance from the centre: 255 in the middle, 192 at 250
// pixels out (62500 * 255 / 250000 = 63), and 0 from the radius of 500 on. The caller owns the
// surface returned.
cairo_surface_t* Disc(uint32_t rgb)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const long long r2 = (long long)kSide * kSide / 4;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const long long dx = x - kSide / 2, dy = y - kSide / 2, d2 = dx * dx + dy * dy;
            const uint32_t a = d2 >= r2 ? 0 : (uint32_t)(255 - d2 * 255 / r2);
            // Cairo's ARGB32 holds colours already multiplied by alpha, so each channel is scaled
            // here; adding 127 rounds to the nearest: 0xC0 at alpha 128 gives (24576 + 127) / 255
            // = 96.
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            const uint32_t p = a << 24 | mul((rgb >> 16) & 0xFF) << 16 |
                               mul((rgb >> 8) & 0xFF) << 8 | mul(rgb & 0xFF);
            std::memcpy(d + (size_t)y * stride + 4 * x, &p, 4);
        }
    // The pixels were written behind Cairo's back, so it must be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

int main()
{
    const uint32_t colours[4] = {0xC02060, 0x2060C0, 0x20A040, 0xE0A020};
    cairo_surface_t* discs[4];
    for (int i = 0; i < 4; ++i)
        discs[i] = Disc(colours[i]);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    const double cw = (double)kWidth / kCols, ch = (double)kHeight / kRows;
    auto t0 = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 3; ++pass)
    {
        cairo_t* c = cairo_create(target);
        cairo_set_source_rgb(c, 1, 1, 1);
        cairo_paint(c);
        for (int i = 0; i < kCols * kRows; ++i)
        {
            // Cells are 200 x 300 pixels; the margin of 3 on each side leaves 194 x 294 for the
            // picture.
            const double x = (i % kCols) * cw + 3, y = (i / kCols) * ch + 3;
            const double w = cw - 6, h = ch - 6;
            // Without the save and restore, the translation and scale of one cell would carry over
            // into the next.
            cairo_save(c);
            cairo_translate(c, x, y);
            if (i % 2 == 0)
            {
                cairo_scale(c, w / kSide, h / kSide);
                cairo_set_source_surface(c, discs[(i / 2) % 4], 0, 0);
                cairo_paint(c);
            }
            else
            {
                // The pen is scaled along with the shape, so a width of 3 comes out about 5.8
                // pixels across and 8.8 down.
                cairo_scale(c, w / 100, h / 100);
                cairo_set_source_rgb(c, 0, 0, 0);
                cairo_set_line_width(c, 3);
                cairo_rectangle(c, 2, 2, 96, 96);
                cairo_move_to(c, 10, 10);
                cairo_line_to(c, 90, 90);
                cairo_move_to(c, 90, 10);
                cairo_line_to(c, 10, 90);
                // Stroking also clears the path; otherwise a line would join the cross to the
                // start of the circle.
                cairo_stroke(c);
                cairo_arc(c, 50, 50, 25, 0, 2 * M_PI);
                cairo_stroke(c);
            }
            cairo_restore(c);
        }
        cairo_destroy(c);
    }
    cairo_surface_flush(target);
    std::printf("draw: %.1f ms per pass\n", Ms(t0) / 3);

    t0 = std::chrono::steady_clock::now();
    size_t kept = 0;
    for (int pass = 0; pass < 3; ++pass)
    {
        // Building the blocks is inside the measured time. Their first two words stay zero, and i
        // / 2 gives blocks 0 and 1 the same fill, blocks 2 and 3 the next.
        std::vector<std::vector<uint32_t>> blocks(1000, std::vector<uint32_t>(2 + 32 * 32));
        for (int i = 0; i < 1000; ++i)
            for (size_t k = 2; k < blocks[i].size(); ++k)
                blocks[i][k] = 0x102030u + (uint32_t)(i / 2);
        // These point into blocks, which must not grow or move while they are in use.
        std::vector<const std::vector<uint32_t>*> unique;
        for (const auto& b : blocks)
        {
            bool found = false;
            // A linear search, so the cost grows with the square of the count: 250,000 comparisons
            // a pass, leaving 500 blocks kept.
            for (const auto* u : unique)
                if (u->size() == b.size() && std::memcmp(u->data(), b.data(), b.size() * 4) == 0)
                {
                    found = true;
                    break;
                }
            if (!found) unique.push_back(&b);
        }
        kept = unique.size();
    }
    std::printf("store: %.1f ms per pass, %zu kept\n", Ms(t0) / 3, kept);
    for (cairo_surface_t* s : discs)
        cairo_surface_destroy(s);
    cairo_surface_destroy(target);
    return 0;
}
