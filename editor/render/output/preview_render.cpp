/*
 * Measures the logical area that a diagram's objects cover and rasterizes a logical rectangle of
 * the diagram into a packed DIB in global memory. The renderer draws through a device context and
 * a GDI+ graphics onto a cairo image surface, then copies the surface's pixels row by row into the
 * DIB. Drawing has to be finished and the surface flushed before the pixels are read. The returned
 * memory block belongs to the caller, and failure paths release what was already allocated.
 */
#include "editor/render/output/preview_render.h"

#include "editor/model/objects/diagram_object.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <cairo.h>
#include <cstring>

BOOL& PreviewRendering()
{
    static BOOL s_bRendering = FALSE;
    return s_bRendering;
}

BOOL GetExportBounds(CZarnDoc& doc, BOOL bSelectedOnly, CRect& rc)
{
    rc.SetRectEmpty();
    if (!doc.m_pObjList) return FALSE;
    bool any = false;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
        if (!p || (bSelectedOnly && !p->IsSelected())) continue;
        CRect r;
        p->GetDrawRect(r);
        r.NormalizeRect();
        // The first rectangle is copied, so the empty start value takes no part in the union.
        if (!any)
            rc = r;
        else
            rc.UnionRect(&rc, &r);
        any = true;
    }
    if (!any) return FALSE;
    // The margin also gives a flat rectangle some area: a height of 0 becomes 4, which RenderToDib
    // accepts.
    rc.InflateRect(2, 2);
    return TRUE;
}

HGLOBAL RenderToDib(CZarnDoc& doc, BOOL bSelectedOnly, const CRect& rc, int nBitCount, int nWidth,
                    int nHeight, COLORREF crBackground)
{
    // The pixel limits keep the sizes below small: 4096 x 4096 at 32 bits takes 67,108,904 bytes
    // with the header.
    if ((nBitCount != 24 && nBitCount != 32) || nWidth <= 0 || nHeight <= 0 || nWidth > 4096 ||
        nHeight > 4096 || rc.Width() <= 0 || rc.Height() <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    {
        CDC dc;
        if (!dc.AttachSurface(surface))
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        CRect all(0, 0, nWidth, nHeight);
        CBrush background(crBackground);
        // Filled before the mapping is set, because this rectangle is in pixels.
        dc.FillRect(&all, &background);
        // Maps rc onto the whole picture: with rc.left 200, a width of 400 and 100 pixels, logical
        // x 300 lands on pixel 25.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(rc.left, rc.top);
        dc.SetWindowExt(rc.Width(), rc.Height());
        dc.SetViewportOrg(0, 0);
        dc.SetViewportExt(nWidth, nHeight);

        CDrawContext ctx;
        ctx.m_nTarget = DRAWTARGET_BITMAP;
        ctx.m_rcClip = rc;
        ctx.m_nDevWidth = nWidth;
        ctx.m_nDevHeight = nHeight;
        ctx.m_sizeWindowExt = CSize(rc.Width(), rc.Height());
        ctx.m_sizeViewportExt = CSize(nWidth, nHeight);
        ctx.m_nFilter = bSelectedOnly ? DRAWFILTER_SELECTED : DRAWFILTER_ALL;
        {
            Gdiplus::Graphics g(dc.GetSafeHdc());
            SetGraphicsToDCMapping(&g, &dc);
            DrawObjects(doc, &g, nullptr, ctx);
        }
        dc.DeleteDC();
    }
    cairo_surface_flush(surface);

    // Bottom-up rows of blue, green, red (and a zero byte at 32 bits).
    const int bytesPerPixel = nBitCount / 8;
    // DIB rows are padded to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes and take
    // 16.
    const size_t rowBytes = ((size_t)nWidth * bytesPerPixel + 3) & ~(size_t)3;
    const size_t total = 40 + rowBytes * (size_t)nHeight;
    HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    BYTE* out = hDib ? static_cast<BYTE*>(GlobalLock(hDib)) : nullptr;
    if (!out)
    {
        if (hDib) GlobalFree(hDib);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    BITMAPINFOHEADER bh{};
    bh.biSize = 40;
    bh.biWidth = nWidth;
    bh.biHeight = nHeight;
    bh.biPlanes = 1;
    bh.biBitCount = (WORD)nBitCount;
    bh.biCompression = BI_RGB;
    bh.biSizeImage = (DWORD)(rowBytes * (size_t)nHeight);
    std::memcpy(out, &bh, 40);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < nHeight; ++y)
    {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
        // The surface starts with the top row and the DIB with the bottom one, so of 3 rows, row 0
        // goes to row 2.
        BYTE* dst = out + 40 + rowBytes * (size_t)(nHeight - 1 - y);
        for (int x = 0; x < nWidth; ++x)
        {
            dst[x * bytesPerPixel + 0] = (BYTE)(src[x] & 0xFF);
            dst[x * bytesPerPixel + 1] = (BYTE)((src[x] >> 8) & 0xFF);
            dst[x * bytesPerPixel + 2] = (BYTE)((src[x] >> 16) & 0xFF);
        }
    }
    GlobalUnlock(hDib);
    cairo_surface_destroy(surface);
    return hDib;
}
