// A drawing benchmark's target: a white RGB bitmap of a given size in
// device pixels, drawn at 3 device pixels per 8 logical units through a
// bitmap-target drawing context, as the editor's export does; and the timed
// passes that draw a document onto it.
#pragma once

#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <benchmark/benchmark.h>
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
    // One pass: the bitmap painted white, then the document's objects drawn
    // through GDI+ graphics on the bitmap (bGdip) or straight onto its
    // device context.
    void DrawPass(CZarnDoc& doc, bool bGdip)
    {
        Clear();
        if (bGdip)
        {
            Gdiplus::Graphics g(dc.GetSafeHdc());
            SetGraphicsToDCMapping(&g, &dc);
            DrawObjects(doc, &g, nullptr, ctx);
            g.Flush();
        }
        else
            DrawObjects(doc, nullptr, &dc, ctx);
    }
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

// Times drawing the document onto a bitmap of the size, a pass an iteration,
// and writes the last picture to the PNG file when a path is given. A
// document that could not be made fails the benchmark.
inline void RunDrawPasses(benchmark::State& state, CZarnDoc* pDoc, int nWidth, int nHeight,
                          bool bGdip, const std::string& pngPath)
{
    if (!pDoc)
    {
        state.SkipWithError("the document could not be made");
        return;
    }
    CBenchBitmap bitmap(nWidth, nHeight);
    for (auto _ : state)
        bitmap.DrawPass(*pDoc, bGdip);
    bitmap.SavePng(pngPath);
}
