// A drawing benchmark's target: a white RGB bitmap of a given size in
// device pixels, drawn at 3 device pixels per 8 logical units through a
// bitmap-target drawing context, as the editor's export does.
#pragma once

#include "editor/render/draw_context.h"
#include "platform/gdi/dc.h"

#include <cairo.h>
#include <string>

class CBenchBitmap
{
public:
    CBenchBitmap(int nWidth, int nHeight)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight)),
          m_all(0, 0, nWidth * 8 / 3, nHeight * 8 / 3)
    {
        dc.AttachSurface(m_surface, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(8, 8);
        dc.SetViewportExt(3, 3);
        ctx.m_nTarget = DRAWTARGET_BITMAP;
        ctx.m_nHandleSize = 1;
        ctx.m_rcClip = m_all;
        ctx.m_nDevWidth = nWidth;
        ctx.m_nDevHeight = nHeight;
        ctx.m_sizeWindowExt = CSize(8, 8);
        ctx.m_sizeViewportExt = CSize(3, 3);
        // A new image's memory is touched for the first time here, in the
        // setup: that first touch costs the system far more than a pass of
        // drawing into memory already in use.
        Clear();
    }
    ~CBenchBitmap()
    {
        dc.DeleteDC();
        cairo_surface_destroy(m_surface);
    }
    CBenchBitmap(const CBenchBitmap&) = delete;
    CBenchBitmap& operator=(const CBenchBitmap&) = delete;

    // Paints the whole bitmap white before a pass.
    void Clear() { dc.FillSolidRect(&m_all, RGB(255, 255, 255)); }
    // Writes the picture to a PNG file when a path is given.
    void SavePng(const std::string& path)
    {
        if (path.empty()) return;
        dc.Flush();
        cairo_surface_write_to_png(m_surface, path.c_str());
    }

    CDC dc;
    CDrawContext ctx;

private:
    cairo_surface_t* m_surface;
    CRect m_all;
};
