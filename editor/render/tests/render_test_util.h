// Helpers for the drawing tests: canvases, primitive lists built with the
// symbol code writer, and PNG snapshots written when TT_RENDER_PNG_DIR names
// a folder (to look at what the tests draw).
#pragma once

#include "editor/model/symbols/symbol_code.h"
#include "platform/gdi/tests/gdi_test_util.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

inline void SaveSnapshot(Canvas& c, const char* name)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        c.Save(std::string(dir) + "/" + name + ".png");
}

// A primitive list ended by opcode 2, in figure units.
inline std::vector<BYTE> MakeList(const std::function<void(CSymbolCodeWriter&)>& put)
{
    std::vector<BYTE> code(4096);
    CSymbolCodeWriter w(code.data(), (int)code.size());
    put(w);
    w.PutOp(SOP_ENDOUTLINE);
    code.resize(w.GetUsed());
    return code;
}

inline int CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Pixels of the canvas whose colour differs from the PNG picture's by more
// than 48 in a channel; -1 when the picture cannot be read or has another
// size.
inline int CountFarPixelsFromPng(Canvas& c, const std::string& path)
{
    cairo_surface_t* ref = cairo_image_surface_create_from_png(path.c_str());
    int n = -1;
    const int w = cairo_image_surface_get_width(c.surface);
    const int h = cairo_image_surface_get_height(c.surface);
    if (cairo_surface_status(ref) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(ref) == w && cairo_image_surface_get_height(ref) == h)
    {
        cairo_surface_flush(ref);
        const unsigned char* d = cairo_image_surface_get_data(ref);
        const int stride = cairo_image_surface_get_stride(ref);
        n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t p = ((const uint32_t*)(d + (size_t)y * stride))[x];
                const COLORREF a = c.At(x, y);
                const int dr = std::abs((int)GetRValue(a) - (int)((p >> 16) & 0xFF));
                const int dg = std::abs((int)GetGValue(a) - (int)((p >> 8) & 0xFF));
                const int db = std::abs((int)GetBValue(a) - (int)(p & 0xFF));
                n += dr > 48 || dg > 48 || db > 48;
            }
    }
    cairo_surface_destroy(ref);
    return n;
}
