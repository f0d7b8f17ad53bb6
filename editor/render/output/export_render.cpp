#include "editor/render/output/export_render.h"

#include "editor/render/imaging/bicubic_reduce.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/imaging/image_effects.h"
#include "platform/base/large_buffers.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/dc/gdi_types.h"
#include "platform/gdi/dc/line_cells.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Largest enlarged band of an anti-aliased render, in pixels.
constexpr long long kBandPixels = 16LL * 1024 * 1024;
// The pixels of the bands a render by several workers holds at once (a
// band a worker, each with what its drawings touch around it), and the
// fewest a worker's band may have: the workers are at most as many as the
// budget has room for.
constexpr long long kBandBudgetPixels = 12LL * 1024 * 1024;
constexpr long long kMinWorkerBandPixels = 2LL * 1024 * 1024;
// The pixels the plain bands' workers may touch at once: their bands and
// what the objects crossing the bands' edges draw beyond them.
constexpr long long kTouchedBudgetPixels = 2 * kBandBudgetPixels;
// The drawn plain bands that may wait for their turn to be handed on beyond
// one a worker, so that a worker whose band waits draws the next, and the
// pixels they may hold together.
constexpr int kSpareBands = 2;
constexpr long long kSpareBandPixels = kBandBudgetPixels / 2;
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
              const CRect* pBand = nullptr, COLORREF crText = GetSysColor(COLOR_WINDOWTEXT))
{
    const CRect area = DrawingArea(w, h, rcLogical);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(rcLogical.left, rcLogical.top);
    dc.SetWindowExt(rcLogical.Width(), rcLogical.Height());
    dc.SetViewportOrg(area.left, area.top - nTop);
    dc.SetViewportExt(area.Width(), area.Height());
    dc.SetTextColor(crText);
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

// The workers a banded render may use: the processors this process may run
// on, at most as many as the band budget has room for.
int MachineWorkers()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const long long n = sched_getaffinity(0, sizeof set, &set) == 0
                            ? CPU_COUNT(&set)
                            : (long long)std::thread::hardware_concurrency();
    return (int)std::clamp(n, 1LL, kBandBudgetPixels / kMinWorkerBandPixels);
}

// Whether a whole bitmap is worth drawing in bands by several workers: bands
// take about three times the processor time of one drawing straight into
// the bitmap (each band's memory is taken and cleared anew, and its rows
// are copied in), which pays off only on processors that have nothing else
// to do. Those are the processors this process may run on less the
// system's load over the last minute; at least kMinIdleForBands of them.
bool IdleProcessorsForBands()
{
    constexpr int kMinIdleForBands = 4;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int n = sched_getaffinity(0, sizeof set, &set) == 0
                      ? CPU_COUNT(&set)
                      : (int)std::thread::hardware_concurrency();
    double load = 0;
    if (getloadavg(&load, 1) != 1) load = 0;
    return n - (int)std::ceil(load) >= kMinIdleForBands;
}

// The pixels of a band drawn by one of n workers.
long long WorkerBandPixels(int nWorkers)
{
    return nWorkers <= 1 ? kBandPixels : kBandBudgetPixels / nWorkers;
}

// Renders nBands bands on nWorkers workers, the calling thread one of them,
// into nSlots (at least nWorkers) holders of one band each: draw(band,
// worker, slot) renders the band into a free slot, and deliver(band, slot)
// hands its rows on, one band after the other in band order. A worker whose
// band is drawn takes the next band into another free slot while its own
// waits for its turn; whichever worker finds the next band to hand on drawn,
// with no one handing on, hands it on and the drawn bands that follow it,
// freeing their slots. With several workers each runs its passes with work
// marks of its own (CDrawPassMarks), so that the document is only read.
// False, and no band begun after it, when a draw or a delivery fails.
template <class Draw, class Deliver>
bool RunBands(int nBands, int nWorkers, int nSlots, Draw draw, Deliver deliver)
{
    std::mutex mutex;
    std::condition_variable slotFreed;
    // Under the mutex: the next band to draw, the next to hand on, the slot
    // of each drawn band (-1 before), the free slots, whether a worker is
    // handing on and whether the render failed.
    int next = 0, turn = 0;
    std::vector<int> drawnIn((size_t)nBands, -1), free;
    for (int i = std::max(nSlots, nWorkers) - 1; i >= 0; --i)
        free.push_back(i);
    bool handing = false, failed = false;
    auto work = [&](int worker)
    {
        std::unique_ptr<CDrawPassMarks> marks;
        if (nWorkers > 1) marks = std::make_unique<CDrawPassMarks>();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            slotFreed.wait(lock, [&] { return failed || next >= nBands || !free.empty(); });
            if (failed || next >= nBands) return;
            const int band = next++, slot = free.back();
            free.pop_back();
            lock.unlock();
            bool ok = false;
            try
            {
                ok = draw(band, worker, slot);
            }
            catch (...)
            {
            }
            lock.lock();
            if (!ok) failed = true;
            drawnIn[(size_t)band] = slot;
            while (!failed && !handing && turn < nBands && drawnIn[(size_t)turn] >= 0)
            {
                handing = true;
                const int ready = turn, readySlot = drawnIn[(size_t)turn];
                lock.unlock();
                try
                {
                    ok = deliver(ready, readySlot);
                }
                catch (...)
                {
                    ok = false;
                }
                lock.lock();
                handing = false;
                if (!ok)
                    failed = true;
                else
                {
                    ++turn;
                    free.push_back(readySlot);
                }
                slotFreed.notify_all();
            }
            if (failed) slotFreed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < nWorkers; ++i)
    {
        try
        {
            threads.emplace_back(
                [&work, i]
                {
                    const CWorkerThreadDrawing worker;
                    work(i);
                });
        }
        catch (...)
        {
            break; // fewer workers do the same bands
        }
    }
    work(0);
    for (std::thread& t : threads)
        t.join();
    return !failed && turn == nBands;
}

// The anti-aliased render at the factor: bands of the enlarged picture,
// each drawn with the rows the bicubic filter reads above and below it and
// reduced by that filter; row(y, pixels) takes each output row as w values 0xFFRRGGBB, top
// row first, and may stop the render by answering false. A band is drawn
// on a surface of its own size, moved to its place, and its pixels depend
// on that place: the bands keep their height whatever the number of
// workers. nWorkers (0: MachineWorkers()) is how many threads take part;
// the band surfaces are as many as the budget has room for (one for the
// default bands), shared by turns, and a thread whose band is reduced hands
// its rows on while another draws. row is called one row at a time, in
// order, from any of them. False when a band's surface cannot be made or a
// row was refused.
template <class RowFn>
bool SupersampleRows(CZarnDoc& doc, int nFilter, const CRect& rc, int w, int h, COLORREF crBack,
                     int f, int nBandRows, int nWorkers, RowFn row)
{
    if (nWorkers <= 0) nWorkers = MachineWorkers();
    nBandRows = std::min(h, nBandRows > 0 ? nBandRows : SupersampleBandRows(w, f));
    const int nBands = (h + nBandRows - 1) / nBandRows;
    const CBicubicReducer reducer(f);
    const int m = reducer.GetMargin(), nSurfaceRows = nBandRows * f + 2 * m;
    const long long bandPixels = (long long)w * f * nSurfaceRows;
    const int nSurfaces = (int)std::clamp(kBandBudgetPixels / bandPixels, 1LL, (long long)nWorkers);
    nWorkers = std::clamp(nWorkers, 1, std::min(nBands, nSurfaces + 1));
    struct Surface
    {
        gdi::CairoSurfacePtr band;
        std::mutex mutex;
    };
    std::vector<Surface> surfaces((size_t)std::min(nSurfaces, nWorkers));
    for (Surface& sf : surfaces)
    {
        sf.band.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * f, nSurfaceRows));
        if (cairo_surface_status(sf.band.get()) != CAIRO_STATUS_SUCCESS) return false;
        AdviseLargeBuffer(cairo_image_surface_get_data(sf.band.get()),
                          (size_t)cairo_image_surface_get_stride(sf.band.get()) * nSurfaceRows);
    }
    // With several threads a band is reduced as soon as it is drawn, so that
    // its surface is free for the next; one thread alone reduces each row
    // as it hands it on.
    const bool bOne = nWorkers == 1;
    std::vector<std::vector<uint32_t>> reduced(
        (size_t)nWorkers, std::vector<uint32_t>((size_t)w * (bOne ? 1 : nBandRows)));
    auto reduce = [&](const Surface& sf, int y, uint32_t* out)
    {
        const unsigned char* pBand = cairo_image_surface_get_data(sf.band.get());
        const int bandStride = cairo_image_surface_get_stride(sf.band.get());
        thread_local std::vector<int32_t> scratch;
        reducer.ReduceRow(pBand, bandStride, y, w, out, scratch);
    };
    const COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    auto draw = [&](int nBand, int, int nSlot)
    {
        Surface& sf = surfaces[(size_t)nSlot % surfaces.size()];
        std::lock_guard<std::mutex> lock(sf.mutex);
        const int y0 = nBand * nBandRows, rows = std::min(nBandRows, h - y0);
        {
            CDC dc;
            if (!dc.AttachSurface(sf.band.get())) return false;
            // The reduction shrinks every line by the factor: a line is
            // drawn at least one output pixel wide, as on screen, and the
            // straight runs of lines that thin lie on the blocks of pixels
            // that become one output pixel, so that the filter finds them in
            // one output pixel rather than across two.
            dc.SetMinLinePixels(f);
            gdi::SetLineCells(sf.band.get(), {f, 0.0, (double)(m - y0 * f)});
            CBrush background(crBack);
            const CRect all(0, 0, w * f, nSurfaceRows);
            dc.FillRect(&all, &background);
            const CRect rcBand = BandRect(rc, w * f, h * f, y0 * f - m, (y0 + nBandRows) * f + m);
            DrawOnto(doc, dc, nFilter, rc, w * f, h * f, y0 * f - m, &rcBand, crText);
            dc.DeleteDC();
        }
        cairo_surface_flush(sf.band.get());
        if (!bOne)
            for (int y = 0; y < rows; ++y)
                reduce(sf, y, reduced[(size_t)nSlot].data() + (size_t)y * w);
        return true;
    };
    auto deliver = [&](int nBand, int nSlot)
    {
        const int y0 = nBand * nBandRows, rows = std::min(nBandRows, h - y0);
        uint32_t* pReduced = reduced[(size_t)nSlot].data();
        for (int y = 0; y < rows; ++y)
        {
            if (bOne) reduce(surfaces[0], y, pReduced);
            if (!row(y0 + y, bOne ? pReduced : pReduced + (size_t)y * w)) return false;
        }
        return true;
    };
    return RunBands(nBands, nWorkers, nWorkers, draw, deliver);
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
    const bool ok = SupersampleRows(doc, nFilter, rc, w, h, crBack, f, 0, 1,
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
// pages of rows no longer wanted are given back. Large pages make the first
// touch cheaper but round what a band holds up to 2 MB at each end, which
// counts when several bands are held at once.
class CSparsePixels
{
public:
    CSparsePixels(size_t nBytes, bool bLargePages) : m_nBytes(nBytes)
    {
        void* p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_pData = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
        if (m_pData && bLargePages) AdviseLargeBuffer(m_pData, nBytes);
    }
    ~CSparsePixels()
    {
        if (m_pData) munmap(m_pData, m_nBytes);
    }
    CSparsePixels(const CSparsePixels&) = delete;
    CSparsePixels& operator=(const CSparsePixels&) = delete;

    unsigned char* Data() const { return m_pData; }
    // Gives back the whole pages within bytes [nFrom, nTo); they read as
    // zero when touched again.
    void Release(size_t nFrom, size_t nTo)
    {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        nFrom = (nFrom + page - 1) / page * page;
        nTo = std::min(nTo, m_nBytes) / page * page;
        if (m_pData && nFrom < nTo) madvise(m_pData + nFrom, nTo - nFrom, MADV_DONTNEED);
    }

private:
    unsigned char* m_pData = nullptr;
    size_t m_nBytes = 0;
};

// The rows of a w x h render of rcLogical that the tallest object's drawing
// (with its shadow) covers.
int TallestObjectRows(CZarnDoc& doc, const CRect& rcLogical, int w, int h)
{
    if (!doc.m_pObjList) return 0;
    int tallest = 0;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CRect r;
        doc.m_pObjList->GetNextObj(pos)->GetDrawRect(r, 2, 1);
        r.NormalizeRect();
        tallest = std::max(tallest, r.Height());
    }
    const CRect area = DrawingArea(w, h, rcLogical);
    return (int)std::ceil((double)tallest * area.Height() / std::max(1, rcLogical.Height()));
}

} // namespace

std::vector<int> PlainBandStarts(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight,
                                 int nWidth, int nBandRows, int nMaxRows)
{
    std::vector<int> starts{0};
    if (nHeight <= 0) return starts;
    const int h = nHeight;
    if (nBandRows > 0 || nMaxRows <= 0 || !doc.m_pObjList || rcLogical.Height() <= 0)
    {
        const int step = std::max(1, nBandRows > 0 ? nBandRows : nMaxRows);
        for (int y = step; y < h; y += step)
            starts.push_back(y);
        starts.push_back(h);
        return starts;
    }
    // cut[b]: the pixels of the drawings that an edge between rows b - 1
    // and b cuts, so that the bands on both sides draw them. A drawing
    // within a few rows of an edge counts as cut: each band draws what
    // comes within its padding.
    constexpr int kPadRows = 3;
    const CRect area = DrawingArea(nWidth, nHeight, rcLogical);
    const double rowsPerUnit = (double)area.Height() / rcLogical.Height();
    const double colsPerUnit = (double)area.Width() / std::max(1, rcLogical.Width());
    std::vector<long long> cut((size_t)h + 2, 0);
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        const CDiagramObject& obj = *doc.m_pObjList->GetNextObj(pos);
        if ((nFilter == DRAWFILTER_SELECTED && !obj.IsSelected()) ||
            (nFilter == DRAWFILTER_MARKED && !obj.IsMarked()))
            continue;
        CRect r;
        obj.GetDrawRect(r, 2, 1);
        r.NormalizeRect();
        const double top = area.top + (r.top - rcLogical.top) * rowsPerUnit;
        const double bottom = area.top + (r.bottom - rcLogical.top) * rowsPerUnit;
        const long long pixels =
            std::max(1LL, (long long)((bottom - top) * r.Width() * colsPerUnit));
        const double first = std::max(1.0, std::floor(top) - kPadRows + 1);
        const double last = std::min((double)h - 1, std::ceil(bottom) + kPadRows - 1);
        if (first > last) continue;
        cut[(size_t)first] += pixels;
        cut[(size_t)last + 1] -= pixels;
    }
    for (size_t y = 1; y < cut.size(); ++y)
        cut[y] += cut[y - 1];
    // Each band ends, within the last third of the rows it may have, where
    // the least is cut (at its full height on a tie).
    for (int y = 0; h - y > nMaxRows;)
    {
        const int lo = y + std::max(1, nMaxRows * 2 / 3), hi = y + nMaxRows;
        int best = hi;
        for (int b = hi - 1; b >= lo; --b)
            if (cut[(size_t)b] < cut[(size_t)best]) best = b;
        starts.push_back(y = best);
    }
    starts.push_back(h);
    return starts;
}

namespace
{
// The render without anti-aliasing in bands of rows: every band is drawn in
// the coordinates of the whole w x h picture, into rows of a surface of that
// size whose memory is backed only where the band draws, so its pixels are
// those of the whole render whatever the band's height; row(y, pixels)
// takes each row as w values 0x00RRGGBB, top row first, and may stop the
// render by answering false. The bands are drawn by nWorkers workers (0:
// MachineWorkers(), fewer for tall objects), the bands the smaller the more
// workers (with several, up to a third more than a worker's share where
// that ends them between drawings), each band on a surface of its own among nWorkers and up to
// kSpareBands more (within kSpareBandPixels; one for one worker); row is
// called one row at a time, in order, from any of them. False when a
// surface cannot be made or a row was refused.
template <class RowFn>
bool PlainRows(CZarnDoc& doc, int nFilter, const CRect& rc, int w, int h, COLORREF crBack,
               int nBandRows, int nWorkers, RowFn row)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
    if (stride <= 0) return false;
    if (nWorkers <= 0)
    {
        // A worker touches its band's rows and, above and below them, the
        // rows of the objects that cross its edges: fewer workers when the
        // tallest objects would take them past the budget.
        const long long reach = 2LL * TallestObjectRows(doc, rc, w, h);
        nWorkers = MachineWorkers();
        while (nWorkers > 1 &&
               nWorkers * (WorkerBandPixels(nWorkers) / w + reach) * w > kTouchedBudgetPixels)
            --nWorkers;
    }
    // With several workers a band may take a third more than a worker's
    // share, so that it ends where few drawings are cut: bands that end
    // short of their share draw more of the objects near their edges twice.
    const long long share = WorkerBandPixels(nWorkers) / w;
    const int nMaxRows = (int)std::max(1LL, nWorkers > 1 ? share * 4 / 3 : share);
    const std::vector<int> starts = PlainBandStarts(doc, nFilter, rc, h, w, nBandRows, nMaxRows);
    const int nBands = (int)starts.size() - 1;
    nWorkers = std::clamp(nWorkers, 1, nBands);
    const bool bOne = nWorkers == 1;
    struct Worker
    {
        std::unique_ptr<CSparsePixels> pixels;
        gdi::CairoSurfacePtr surface;
    };
    const long long bandPixels = (long long)w * std::min(h, nBandRows > 0 ? nBandRows : nMaxRows);
    const int nSpare = (int)std::min((long long)kSpareBands, kSpareBandPixels / bandPixels);
    const int nSlots = bOne ? 1 : std::min(nBands, nWorkers + nSpare);
    std::vector<Worker> workers((size_t)nSlots);
    for (Worker& wk : workers)
    {
        wk.pixels = std::make_unique<CSparsePixels>((size_t)stride * h, bOne);
        if (!wk.pixels->Data()) return false;
        wk.surface.reset(cairo_image_surface_create_for_data(wk.pixels->Data(), CAIRO_FORMAT_RGB24,
                                                             w, h, stride));
        if (cairo_surface_status(wk.surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    }
    const size_t nAll = (size_t)stride * h;
    const COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    auto draw = [&](int nBand, int, int nSlot)
    {
        Worker& wk = workers[(size_t)nSlot];
        const int y0 = starts[(size_t)nBand], y1 = starts[(size_t)nBand + 1];
        {
            CDC dc;
            if (!dc.AttachSurface(wk.surface.get())) return false;
            CBrush background(crBack);
            const CRect rows(0, y0, w, y1);
            dc.FillRect(&rows, &background);
            const CRect rcBand = BandRect(rc, w, h, y0, y1);
            DrawOnto(doc, dc, nFilter, rc, w, h, 0, &rcBand, crText);
            dc.DeleteDC();
        }
        cairo_surface_flush(wk.surface.get());
        // What the drawings touched beyond the band's rows is not wanted: a
        // worker's next band lies further down, past what they reached (one
        // worker alone gives those pages back as it goes).
        if (!bOne)
        {
            wk.pixels->Release(0, (size_t)y0 * stride);
            wk.pixels->Release((size_t)y1 * stride, nAll);
        }
        return true;
    };
    auto deliver = [&](int nBand, int nSlot)
    {
        Worker& wk = workers[(size_t)nSlot];
        const int y0 = starts[(size_t)nBand], y1 = starts[(size_t)nBand + 1];
        const unsigned char* pData = wk.pixels->Data();
        for (int y = y0; y < y1; ++y)
            if (!row(y, reinterpret_cast<const uint32_t*>(pData + (size_t)y * stride)))
                return false;
        // Drawings that reach above the band may have touched rows already
        // handed over: those pages go back with the band's.
        wk.pixels->Release(bOne ? 0 : (size_t)y0 * stride, (size_t)y1 * stride);
        return true;
    };
    return RunBands(nBands, nWorkers, nSlots, draw, deliver);
}
} // namespace

BOOL RenderRows(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight, int nWidth,
                COLORREF crBackground, BOOL bAntialias, const ExportRowSink& sink, int nBandRows,
                int nWorkers)
{
    if (!ValidRequest(rcLogical, nWidth, nHeight) || !sink) return FALSE;
    std::vector<BYTE> bgr((size_t)nWidth * 3);
    auto toSink = [&](int, const uint32_t* pixels)
    {
        // Through locals: stores of bytes may alias what the lambda holds.
        BYTE* out = bgr.data();
        const int n = nWidth;
        for (int x = 0; x < n; ++x)
        {
            const uint32_t v = pixels[x];
            out[x * 3] = (BYTE)v;
            out[x * 3 + 1] = (BYTE)(v >> 8);
            out[x * 3 + 2] = (BYTE)(v >> 16);
        }
        return sink(out) != FALSE;
    };
    if (bAntialias)
        for (int f : {4, 2})
            if ((long long)nWidth * f <= kMaxSurfaceSide)
                return SupersampleRows(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, f,
                                       nBandRows, nWorkers, toSink)
                           ? TRUE
                           : FALSE;
    return PlainRows(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, nBandRows, nWorkers,
                     toSink)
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
    // A large picture is drawn in bands by the banded export's workers and
    // each band's rows are copied into the bitmap: the pixels of the one
    // drawing below, in a fraction of its time on several idle processors.
    if ((long long)nWidth * nHeight > 2 * kMinWorkerBandPixels && MachineWorkers() > 1 &&
        IdleProcessorsForBands())
        if (cairo_surface_t* surface = GetBitmapSurface((HBITMAP)bitmap.GetSafeHandle()))
        {
            cairo_surface_flush(surface);
            unsigned char* const pBits = cairo_image_surface_get_data(surface);
            const size_t stride = (size_t)cairo_image_surface_get_stride(surface);
            const size_t rowBytes = (size_t)nWidth * sizeof(uint32_t);
            const bool ok = pBits &&
                            cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 &&
                            PlainRows(doc, nFilter, rcLogical, nWidth, nHeight, crBackground, 0, 0,
                                      [&](int y, const uint32_t* pixels)
                                      {
                                          std::memcpy(pBits + (size_t)y * stride, pixels, rowBytes);
                                          return true;
                                      });
            cairo_surface_mark_dirty(surface);
            if (ok)
            {
                dc.DeleteDC();
                return (HBITMAP)bitmap.Detach();
            }
        }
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
