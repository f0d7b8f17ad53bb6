// Helpers for drawing tests: an image surface with a DC on it, pixel access,
// and the pinned display metrics every test runs with.
#pragma once

#include "platform/gdi/dc/dc.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Canvas
{
    explicit Canvas(int w = 200, int h = 200, COLORREF fill = RGB(255, 255, 255))
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        dc.AttachSurface(surface);
        CRect all(0, 0, w, h);
        CBrush b(fill);
        dc.FillRect(&all, &b);
    }
    ~Canvas()
    {
        dc.DeleteDC();
        cairo_surface_destroy(surface);
    }
    COLORREF At(int x, int y)
    {
        cairo_surface_flush(surface);
        const unsigned char* d = cairo_image_surface_get_data(surface);
        uint32_t p =
            ((const uint32_t*)(d + (size_t)y * cairo_image_surface_get_stride(surface)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<uint32_t> Pixels()
    {
        cairo_surface_flush(surface);
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        std::vector<uint32_t> out;
        const unsigned char* d = cairo_image_surface_get_data(surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(((const uint32_t*)(d + (size_t)y * cairo_image_surface_get_stride(
                                                                     surface)))[x] &
                              0xFFFFFF);
        return out;
    }
    void Save(const std::string& path) { cairo_surface_write_to_png(surface, path.c_str()); }
    cairo_surface_t* surface;
    CDC dc;
};

// Bytes from a hex string (pairs of digits; anything else is skipped), kept
// in a buffer of exactly their size so that a read past them shows.
inline std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> out;
    int hi = -1;
    for (char c : hex)
    {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) continue;
        if (hi < 0)
            hi = v;
        else
            out.push_back((BYTE)(hi * 16 + v)), hi = -1;
    }
    return out;
}
