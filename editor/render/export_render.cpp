#include "editor/render/export_render.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/diag_log.h"
#include "editor/model/general_utils.h"
#include "editor/model/zarn_doc.h"
#include "editor/render/dib_helpers.h"
#include "editor/render/draw_context.h"
#include "editor/render/draw_objects.h"
#include "editor/render/figure_body.h"
#include "editor/render/image_effects.h"
#include "platform/base/large_buffers.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/ui/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
// Largest enlarged band of an anti-aliased render, in pixels.
constexpr long long kBandPixels = 16LL * 1024 * 1024;
// Cairo's largest image side.
constexpr int kMaxSurfaceSide = 32767;
constexpr UINT kAppTitleId = 0xE000;

// The part of a w x h bitmap the logical rectangle is drawn into: the whole
// bitmap shrunk about its centre to the rectangle's aspect.
CRect DrawingArea(int w, int h, const CRect& rcLogical)
{
    RECT area{0, 0, w, h};
    ShrinkRectToAspect(area, rcLogical.Width(), rcLogical.Height());
    return CRect(area);
}

CDrawContext ExportContext(int nTarget, int nFilter, const CRect& rcClip, CSize devSize)
{
    CDrawContext ctx;
    ctx.m_nTarget = nTarget;
    ctx.m_nFilter = nFilter;
    ctx.m_rcClip = rcClip;
    ctx.m_nDevWidth = devSize.cx;
    ctx.m_nDevHeight = devSize.cy;
    ctx.m_sizeWindowExt = CSize(rcClip.Width(), rcClip.Height());
    ctx.m_sizeViewportExt = devSize;
    ctx.m_nHandleSize = 1;
    return ctx;
}

// The logical rectangle a band of device rows [y0, y1) of a w x h render of
// rcLogical shows, two rows larger on each side and as wide as any drawing.
CRect BandRect(const CRect& rcLogical, int w, int h, int y0, int y1)
{
    const CRect area = DrawingArea(w, h, rcLogical);
    const double unitsPerRow = (double)rcLogical.Height() / std::max(1, area.Height());
    const int pad = (int)std::ceil(2 * unitsPerRow) + 1;
    constexpr int kWide = 1 << 29;
    return CRect(-kWide, rcLogical.top + (int)std::floor((y0 - area.top) * unitsPerRow) - pad,
                 kWide, rcLogical.top + (int)std::ceil((y1 - area.top) * unitsPerRow) + pad);
}

// Draws the logical rectangle onto a DC whose pixels are the w x h bitmap
// moved up by nTop rows: GDI+ on the DC, with the DC beside it. With a band
// only the objects that can reach it are drawn.
void DrawOnto(CZarnDoc& doc, CDC& dc, int nFilter, const CRect& rcLogical, int w, int h, int nTop,
              const CRect* pBand = nullptr)
{
    const CRect area = DrawingArea(w, h, rcLogical);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(rcLogical.left, rcLogical.top);
    dc.SetWindowExt(rcLogical.Width(), rcLogical.Height());
    dc.SetViewportOrg(area.left, area.top - nTop);
    dc.SetViewportExt(area.Width(), area.Height());
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CDrawContext ctx =
        ExportContext(DRAWTARGET_BITMAP, nFilter, rcLogical, CSize(area.Width(), area.Height()));
    if (pBand) ctx.m_rcBand = *pBand;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    SetGraphicsToDCMapping(&g, &dc);
    DrawObjects(doc, &g, &dc, ctx);
}

bool ValidRequest(const CRect& rc, int w, int h)
{
    return w > 0 && h > 0 && rc.Width() > 0 && rc.Height() > 0 && w <= kMaxSurfaceSide &&
           h <= kMaxSurfaceSide;
}

// Output row y of an enlarged band: each pixel the rounded mean of the
// F x F band pixels under it, channel by channel, as 0xFFRRGGBB.
template <int F>
void ReduceRow(const unsigned char* pBand, int bandStride, int y, int w, uint32_t* out)
{
    const uint32_t* src[F];
    for (int sy = 0; sy < F; ++sy)
        src[sy] = reinterpret_cast<const uint32_t*>(pBand + (size_t)(y * F + sy) * bandStride);
    constexpr uint32_t kArea = F * F;
    for (int x = 0; x < w; ++x)
    {
        uint32_t r = 0, g = 0, b = 0;
        for (int sy = 0; sy < F; ++sy)
            for (int sx = 0; sx < F; ++sx)
            {
                const uint32_t v = src[sy][x * F + sx];
                r += (v >> 16) & 0xFF;
                g += (v >> 8) & 0xFF;
                b += v & 0xFF;
            }
        out[x] = 0xFF000000u | (((r + kArea / 2) / kArea) << 16) |
                 (((g + kArea / 2) / kArea) << 8) | ((b + kArea / 2) / kArea);
    }
}

// The anti-aliased render at the factor: bands of the enlarged picture,
// each reduced by averaging the factor x factor pixels under every output
// pixel; row(y, pixels) takes each output row as w values 0xFFRRGGBB, top
// row first, and may stop the render by answering false. False when the
// band's surface cannot be made or a row was refused.
template <class RowFn>
bool SupersampleRows(CZarnDoc& doc, int nFilter, const CRect& rc, int w, int h, COLORREF crBack,
                     int f, int nBandRows, RowFn row)
{
    nBandRows = std::min(h, nBandRows > 0 ? nBandRows : SupersampleBandRows(w, f));
    gdi::CairoSurfacePtr band(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * f, nBandRows * f));
    if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS) return false;
    const int bandStride = cairo_image_surface_get_stride(band.get());
    AdviseLargeBuffer(cairo_image_surface_get_data(band.get()), (size_t)bandStride * nBandRows * f);
    std::vector<uint32_t> pixels((size_t)w);
    for (int y0 = 0; y0 < h; y0 += nBandRows)
    {
        const int rows = std::min(nBandRows, h - y0);
        {
            CDC dc;
            if (!dc.AttachSurface(band.get())) return false;
            CBrush background(crBack);
            const CRect all(0, 0, w * f, nBandRows * f);
            dc.FillRect(&all, &background);
            const CRect rcBand = BandRect(rc, w * f, h * f, y0 * f, (y0 + nBandRows) * f);
            DrawOnto(doc, dc, nFilter, rc, w * f, h * f, y0 * f, &rcBand);
            dc.DeleteDC();
        }
        cairo_surface_flush(band.get());
        const unsigned char* pBand = cairo_image_surface_get_data(band.get());
        for (int y = 0; y < rows; ++y)
        {
            if (f == 4)
                ReduceRow<4>(pBand, bandStride, y, w, pixels.data());
            else
                ReduceRow<2>(pBand, bandStride, y, w, pixels.data());
            if (!row(y0 + y, pixels.data())) return false;
        }
    }
    return true;
}

// The anti-aliased render at the factor as one bitmap; NULL when a surface
// cannot be made.
HBITMAP RenderSupersampled(CZarnDoc& doc, int nFilter, const CRect& rc, int w, int h,
                           COLORREF crBack, int f)
{
    if ((long long)w * f > kMaxSurfaceSide) return nullptr;
    gdi::CairoSurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(out.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    unsigned char* pOut = cairo_image_surface_get_data(out.get());
    const int outStride = cairo_image_surface_get_stride(out.get());
    const bool ok = SupersampleRows(doc, nFilter, rc, w, h, crBack, f, 0,
                                    [&](int y, const uint32_t* pixels)
                                    {
                                        std::memcpy(pOut + (size_t)y * outStride, pixels,
                                                    (size_t)w * sizeof(uint32_t));
                                        return true;
                                    });
    if (!ok) return nullptr;
    cairo_surface_mark_dirty(out.get());
    return CreateBitmapFromSurface(out.get());
}

// Memory for a whole picture's pixels of which only what is touched is
// backed: the rows a band draws take pages at their first touch, and the
// pages of rows handed over are given back.
class CSparsePixels
{
public:
    explicit CSparsePixels(size_t nBytes) : m_nBytes(nBytes)
    {
        void* p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_pData = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
        if (m_pData) AdviseLargeBuffer(m_pData, nBytes);
    }
    ~CSparsePixels()
    {
        if (m_pData) munmap(m_pData, m_nBytes);
    }
    CSparsePixels(const CSparsePixels&) = delete;
    CSparsePixels& operator=(const CSparsePixels&) = delete;

    unsigned char* Data() const { return m_pData; }
    // Gives back the whole pages among the first nBytes; they read as zero
    // when touched again.
    void Release(size_t nBytes)
    {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        nBytes = std::min(nBytes, m_nBytes) / page * page;
        if (m_pData && nBytes) madvise(m_pData, nBytes, MADV_DONTNEED);
    }

private:
    unsigned char* m_pData = nullptr;
    size_t m_nBytes = 0;
};

// The render without anti-aliasing in bands of rows: every band is drawn in
// the coordinates of the whole w x h picture, into rows of one surface of
// that size whose memory is backed only where the band draws, so its
// pixels are those of the whole render; row(y, pixels) takes each row as w
// values 0x00RRGGBB, top row first, and may stop the render by answering
// false. False when the surface cannot be made or a row was refused.
template <class RowFn>
bool PlainRows(CZarnDoc& doc, int nFilter, const CRect& rc, int w, int h, COLORREF crBack,
               int nBandRows, RowFn row)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
    if (stride <= 0) return false;
    CSparsePixels pixels((size_t)stride * h);
    if (!pixels.Data()) return false;
    gdi::CairoSurfacePtr surface(
        cairo_image_surface_create_for_data(pixels.Data(), CAIRO_FORMAT_RGB24, w, h, stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    nBandRows = std::max(1, nBandRows > 0 ? nBandRows : (int)(kBandPixels / w));
    for (int y0 = 0; y0 < h; y0 += nBandRows)
    {
        const int y1 = std::min(h, y0 + nBandRows);
        {
            CDC dc;
            if (!dc.AttachSurface(surface.get())) return false;
            CBrush background(crBack);
            const CRect rows(0, y0, w, y1);
            dc.FillRect(&rows, &background);
            const CRect rcBand = BandRect(rc, w, h, y0, y1);
            DrawOnto(doc, dc, nFilter, rc, w, h, 0, &rcBand);
            dc.DeleteDC();
        }
        cairo_surface_flush(surface.get());
        for (int y = y0; y < y1; ++y)
            if (!row(y, reinterpret_cast<const uint32_t*>(pixels.Data() + (size_t)y * stride)))
                return false;
        // Drawings that reach above the band may have touched rows already
        // handed over: those pages go back as well.
        pixels.Release((size_t)y1 * stride);
    }
    return true;
}
} // namespace

BOOL RenderRows(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight, int nWidth,
                COLORREF crBackground, BOOL bAntialias, const ExportRowSink& sink, int nBandRows)
{
    if (!ValidRequest(rcLogical, nWidth, nHeight) || !sink) return FALSE;
    std::vector<BYTE> bgr((size_t)nWidth * 3);
    auto toSink = [&](int, const uint32_t* pixels)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            bgr[x * 3] = (BYTE)pixels[x];
            bgr[x * 3 + 1] = (BYTE)(pixels[x] >> 8);
            bgr[x * 3 + 2] = (BYTE)(pixels[x] >> 16);
        }
        return sink(bgr.data()) != FALSE;
    };
    if (bAntialias)
        for (int f : {4, 2})
            if ((long long)nWidth * f <= kMaxSurfaceSide)
                return SupersampleRows(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, f,
                                       nBandRows, toSink)
                           ? TRUE
                           : FALSE;
    return PlainRows(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, nBandRows, toSink)
               ? TRUE
               : FALSE;
}

namespace
{
// The metafile mapping of the export bounds onto the frame: model units in,
// the reference display's pixels out.
void SetMetafileMapping(CDC& dc, const CRect& rcBounds, CSize sizeHiMetric)
{
    CDC display;
    display.CreateIC("DISPLAY");
    const int px = display.GetDeviceCaps(HORZRES), py = display.GetDeviceCaps(VERTRES);
    const int mmx = display.GetDeviceCaps(HORZSIZE), mmy = display.GetDeviceCaps(VERTSIZE);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(rcBounds.left, rcBounds.top);
    dc.SetWindowExt(rcBounds.Width(), rcBounds.Height());
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(std::max(1, mmx > 0 ? MulDiv(sizeHiMetric.cx, px, mmx * 100) : 1),
                      std::max(1, mmy > 0 ? MulDiv(sizeHiMetric.cy, py, mmy * 100) : 1));
}

bool RecordEmf(CZarnDoc& doc, int nFilter, CMetaFileDC& mdc)
{
    CRect rc;
    CSize size;
    if (!GetExportBounds(doc, nFilter, rc, &size, FALSE)) return false;
    const RECT frame{0, 0, size.cx, size.cy};
    const std::string desc = MetafileDescription(doc);
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, desc.c_str())) return false;
    SetMetafileMapping(mdc, rc, size);
    CRect drawn;
    DrawExportGdi(doc, &mdc, nFilter, drawn);
    return true;
}
} // namespace

int SupersampleBandRows(int nWidth, int nFactor)
{
    if (nWidth <= 0 || nFactor <= 0) return 1;
    return (int)std::max(1LL, kBandPixels / ((long long)nWidth * nFactor * nFactor));
}

BOOL GetExportBounds(CZarnDoc& doc, int nFilter, CRect& rc, CSize* pSizeHiMetric,
                     BOOL bMoveToOrigin)
{
    rc = doc.GetObjSetRect(nFilter, 1, 0, nullptr, FALSE);
    // A straight line may have no height; only a set without objects gives
    // the null rectangle.
    if (rc.IsRectNull())
    {
        rc.SetRectEmpty();
        if (pSizeHiMetric) *pSizeHiMetric = CSize(0, 0);
        return FALSE;
    }
    rc.right += 2;
    rc.bottom += 2;
    if (pSizeHiMetric)
        *pSizeHiMetric = CSize(MulDiv(rc.Width(), 2540, 256), MulDiv(rc.Height(), 2540, 256));
    if (bMoveToOrigin) rc.OffsetRect(-rc.left, -rc.top);
    return TRUE;
}

HBITMAP RenderToCompatibleBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight,
                                 int nWidth, COLORREF crBackground)
{
    if (!ValidRequest(rcLogical, nWidth, nHeight)) return nullptr;
    // The screen stands in for the main window's client area: a memory DC
    // alone would make a monochrome bitmap.
    CDC screen, dc;
    if (!screen.CreateDC("DISPLAY") || !dc.CreateCompatibleDC(&screen))
    {
        DiagLog("Couldn't render to DIB, failed to create compat dc\n");
        return nullptr;
    }
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, nWidth, nHeight)) return nullptr;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    {
        CBrush background(crBackground);
        const CRect all(0, 0, nWidth, nHeight);
        dc.FillRect(&all, &background);
        DrawOnto(doc, dc, nFilter, rcLogical, nWidth, nHeight, 0);
    }
    dc.SelectObject(pOld);
    dc.DeleteDC();
    return (HBITMAP)bitmap.Detach();
}

HBITMAP RenderToBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nBitCount,
                       int nHeight, int nWidth, COLORREF crBackground, BOOL bAntialias)
{
    if (!ValidRequest(rcLogical, nWidth, nHeight)) return nullptr;
    if (bAntialias && nBitCount >= 24)
        for (int f : {4, 2})
            if (HBITMAP h =
                    RenderSupersampled(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, f))
                return h;
    return RenderToCompatibleBitmap(doc, nFilter, rcLogical, nHeight, nWidth, crBackground);
}

HGLOBAL RenderToDib(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nBitCount, int nHeight,
                    int nWidth, COLORREF crBackground, BOOL bAntialias)
{
    HBITMAP h = RenderToBitmap(doc, nFilter, rcLogical, nBitCount, nHeight, nWidth, crBackground,
                               bAntialias);
    if (!h) return nullptr;
    HGLOBAL hDib = BitmapToDib(h, nBitCount, TRUE);
    DeleteObject(h);
    return hDib;
}

Gdiplus::Bitmap* RenderToGdiPlusBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical,
                                       int nHeight, int nWidth, COLORREF crBackground)
{
    if (!ValidRequest(rcLogical, nWidth, nHeight)) return nullptr;
    auto pBitmap = std::unique_ptr<Gdiplus::Bitmap>(
        new (std::nothrow) Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat24bppRGB));
    if (!pBitmap || pBitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics g(pBitmap.get());
        g.Clear(Gdiplus::Color(255, GetRValue(crBackground), GetGValue(crBackground),
                               GetBValue(crBackground)));
        const CRect area = DrawingArea(nWidth, nHeight, rcLogical);
        const CDrawContext ctx = ExportContext(DRAWTARGET_BITMAP, nFilter, rcLogical,
                                               CSize(area.Width(), area.Height()));
        SetGraphicsRectMapping(&g, rcLogical, area);
        DrawObjects(doc, &g, nullptr, ctx);
    }
    return pBitmap.release();
}

std::string MetafileDescription(CZarnDoc& doc)
{
    CString title;
    LoadResString(title, kAppTitleId);
    std::string desc(title.GetString());
    desc += '\0';
    desc += doc.GetTitle().GetString();
    desc += '\0';
    desc += '\0';
    return desc;
}

HENHMETAFILE RenderToEmf(CZarnDoc& doc, int nFilter)
{
    CMetaFileDC mdc;
    if (!RecordEmf(doc, nFilter, mdc)) return nullptr;
    return mdc.CloseEnhanced();
}

std::vector<BYTE> RenderToEmfBytes(CZarnDoc& doc, int nFilter)
{
    CMetaFileDC mdc;
    if (!RecordEmf(doc, nFilter, mdc)) return {};
    return mdc.CloseBytes();
}

void DrawExportGdi(CZarnDoc& doc, CDC* pDC, int nFilter, CRect& rc)
{
    GetExportBounds(doc, nFilter, rc, nullptr, FALSE);
    if (!pDC) return;
    const CDrawContext ctx =
        ExportContext(DRAWTARGET_METAFILE, nFilter, rc, CSize(rc.Width(), rc.Height()));
    DrawObjects(doc, nullptr, pDC, ctx);
}

void DrawExportGdiPlus(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, int nFilter, CRect& rc)
{
    GetExportBounds(doc, nFilter, rc, nullptr, FALSE);
    if (!pGraphics) return;
    const CDrawContext ctx =
        ExportContext(DRAWTARGET_METAFILE, nFilter, rc, CSize(rc.Width(), rc.Height()));
    DrawObjects(doc, pGraphics, nullptr, ctx);
}
