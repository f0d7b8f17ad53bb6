/*
 * Turns a picture into a closed polygon that follows its visible shape, scaled to a 2048 by 2048
 * box. The entry points pick the pixels by picture type: a bitmap is judged by a key colour, an
 * ARGB image by its alpha, and a metafile is first drawn into an ARGB image. The trace then pulls
 * a coarse band around the foreground, replaces its long jumps over background by the real
 * boundary, simplifies the result and maps it to the box. A failed trace shows as a point count of
 * zero. UpdateHotZones applies this to a document's styles and figures through one shared point
 * buffer.
 */
#include "editor/render/pictures/hot_zone_trace.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/pictures/picture_draw.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Longest side, in pixels, of the image a metafile is drawn on for tracing; a metafile smaller
// than this both ways keeps its size.
constexpr int kMetafileTraceSide = 500;
// The near white a metafile is drawn on before its border regions are keyed.
constexpr COLORREF kMetafileGround = 0xFCFFFF;

// Directions of the boundary walk, clockwise from up-left.
constexpr POINT kDirections[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                  {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

// The pixels being traced, read in place: a bitmap's pixels against the key
// colour, or an ARGB image's alpha. Nothing outside the pixels is read.
class CTracePixels
{
public:
    CTracePixels(cairo_surface_t* surface, bool bAlpha) : m_bAlpha(bAlpha)
    {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(surface);
        m_pData = cairo_image_surface_get_data(surface);
        m_nStride = cairo_image_surface_get_stride(surface);
        m_nWidth = cairo_image_surface_get_width(surface);
        m_nHeight = cairo_image_surface_get_height(surface);
        // Without pixel data the size becomes zero, so Inside() fails for every point and the null
        // pointer is never read.
        if (!m_pData) m_nWidth = m_nHeight = 0;
    }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool Inside(POINT p) const { return p.x >= 0 && p.y >= 0 && p.x < m_nWidth && p.y < m_nHeight; }
    bool IsForeground(POINT p) const
    {
        if (!Inside(p)) return false;
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        // This relies on the callers having let through only formats with four bytes a pixel.
        const uint32_t v =
            reinterpret_cast<const uint32_t*>(m_pData + (size_t)p.y * m_nStride)[p.x];
        // Even the faintest pixel counts as foreground here; only an alpha of zero is background.
        if (m_bAlpha) return (v >> 24) != 0;
        // The top byte is masked off because it carries no colour, and in an RGB24 surface its
        // value is undefined.
        return (v & 0xFFFFFF) != 0xFF00FF;
    }
    // Whether the DC-side log lines are written (the bitmap tracer's).
    bool IsBitmapKind() const { return !m_bAlpha; }

private:
    // Points into the surface's own memory, so the surface must outlive this object and must not
    // be redrawn during a trace.
    const unsigned char* m_pData = nullptr;
    int m_nStride = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bAlpha;
};

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The first foreground pixel on the segment from s to e, both included,
// other than s itself.
bool ScanLineForPixel(const CTracePixels& px, POINT s, POINT e, POINT& found)
{
    const int dx = e.x - s.x, dy = e.y - s.y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    // One step per pixel along the longer axis. From (0,0) to (4,2) this visits (1,0), (2,1),
    // (3,1) and (4,2). When both ends are the same point, n is 0 and the divisions below are never
    // reached.
    const int n = std::max(adx, ady);
    for (int k = 1; k <= n; ++k)
    {
        POINT p;
        if (adx >= ady)
        {
            p.x = s.x + (dx > 0 ? k : -k);
            p.y = s.y + k * dy / adx;
        }
        else
        {
            p.y = s.y + (dy > 0 ? k : -k);
            p.x = s.x + k * dx / ady;
        }
        if (px.IsForeground(p))
        {
            found = p;
            return true;
        }
    }
    return false;
}

// Appends a point to a run of at most nCapacity points: a repeat of the
// last point is dropped, a point in line with the last two replaces the last.
bool AddTracePoint(POINT pt, POINT* run, int& n, int nCapacity)
{
    if (n > 0 && SamePoint(run[n - 1], pt)) return false;
    if (n >= 2 && ArePointsCollinear(run[n - 2], run[n - 1], pt))
    {
        run[n - 1] = pt;
        return true;
    }
    // The capacity matters only for a point that would lengthen the run, as a collinear one has
    // already replaced the last above.
    if (n >= nCapacity) return false;
    run[n++] = pt;
    return true;
}

// Moves the probe clockwise around the rectangle by the step; true at the
// end of the round (back at the start, or past its row on the right side).
bool StepProbeAlongRect(POINT& probe, const RECT& rc, int nStep, POINT start)
{
    const POINT old = probe;
    switch (GetRectSideOfPoint(probe, rc, TRUE))
    {
    case 1:
        // Clamping stops the probe on the corner, so a coarse step cannot carry it off the
        // rectangle.
        probe.x = std::min<LONG>(probe.x + nStep, rc.right);
        break;
    case 2:
        probe.y = std::min<LONG>(probe.y + nStep, rc.bottom);
        // A step above 1 can jump over the start point, so crossing its row on the way down also
        // ends the round.
        if (old.y < start.y && probe.y >= start.y) return true;
        break;
    case 3:
        probe.x = std::max<LONG>(probe.x - nStep, rc.left);
        break;
    case 4:
        probe.y = std::max<LONG>(probe.y - nStep, rc.top);
        break;
    default:
        return true;
    }
    return SamePoint(probe, start);
}

// A band of at least four points is closed; fewer is no outline.
bool CloseWrap(int& n, POINT* pts, int nMax)
{
    if (n < 4)
    {
        n = 0;
        return false;
    }
    // The tracer fills at most nMax - 1 points, which leaves a place for this closing one.
    if (!SamePoint(pts[n - 1], pts[0]) && n < nMax) pts[n++] = pts[0];
    return true;
}

// The rubber band: a probe runs clockwise around the rectangle and every
// foreground pixel it sees first, looking toward the last point, becomes a
// point of the band. Coarser probe steps are tried when the band would
// exceed nMax points.
bool TraceStrapBoundagon(const CTracePixels& px, const RECT& rc, int nMax, int& n, POINT* pts)
{
    n = 0;
    if (nMax <= 4 || rc.right == rc.left || rc.bottom == rc.top) return false;
    POINT first{}, start{};
    bool bFound = false;
    for (LONG row = rc.top; row <= rc.bottom && !bFound; ++row)
        if (ScanLineForPixel(px, POINT{rc.left, row}, POINT{rc.right, row}, first))
        {
            // The probe starts at the right end of the topmost row with a hit, level with the
            // first band point.
            start = POINT{rc.right, row};
            bFound = true;
        }
    if (!bFound) return false;
    // The perimeter plus a small margin limits the steps: for a rectangle from (0,0) to (99,49) it
    // is 2 * (99 + 49) + 8 = 304, enough for a full round at step 1.
    const long nRound = 2L * ((rc.right - rc.left) + (rc.bottom - rc.top)) + 8;
    for (int nStep = 1; nStep <= 32; nStep *= 2)
    {
        // Each coarser try starts the band afresh from the first point.
        n = 0;
        pts[n++] = first;
        POINT probe = start;
        bool bFull = false;
        for (long guard = 0; guard <= nRound && !bFull; ++guard)
        {
            const POINT last = pts[n - 1];
            if (GetRectSideOfPoint(probe, rc, TRUE) == 1 && probe.x > last.x)
            {
                const double toProbe = std::fabs(CalcSlope(last, probe));
                const double toFirst =
                    last.x == first.x ? 999999.0 : std::fabs(CalcSlope(last, first));
                if (toProbe <= toFirst) return CloseWrap(n, pts, nMax);
            }
            POINT p;
            // A hit within 4 pixels of the last point on both axes is ignored, or the band would
            // creep along neighbouring pixels. With the last point at (10,10), a hit at (14,13) is
            // dropped and one at (15,10) is kept.
            if (ScanLineForPixel(px, probe, last, p) &&
                std::max(std::abs(p.x - last.x), std::abs(p.y - last.y)) > 4)
            {
                if (n >= nMax - 1)
                    bFull = true;
                else
                    AddTracePoint(p, pts, n, nMax - 1);
            }
            if (!bFull && StepProbeAlongRect(probe, rc, nStep, start))
                return CloseWrap(n, pts, nMax);
        }
        if (!bFull) break; // the probe lost its way round: no outline
    }
    n = 0;
    return false;
}

// Gives the first step of a walk as an index into kDirections, from the signs of the offsets and
// the longer axis. Going from (0,0) to (10,3) gives 4, down-right, while (10,-3) gives 3, right.
// Equal points give 1.
int InitialTraceDirection(POINT from, POINT to)
{
    const int dx = to.x - from.x, dy = to.y - from.y;
    const bool bFlat = std::abs(dy) < std::abs(dx);
    if (dx > 0 && dy > 0) return bFlat ? 4 : 5;
    if (dx > 0) return bFlat ? 3 : 2;
    if (dy > 0) return bFlat ? 7 : 6;
    return bFlat ? 0 : 1;
}

// The table is indexed without a check, so dir must be 0 to 7.
POINT Neighbour(POINT p, int dir)
{
    return POINT{p.x + kDirections[dir].x, p.y + kDirections[dir].y};
}

// The direction of the next boundary pixel: turning clockwise from three
// steps back, the first neighbour that is foreground after a background
// one; -1 when there is none or the look leaves the bitmap.
int NextTraceDirection(const CTracePixels& px, int dir, POINT p)
{
    if (dir < 0 || dir > 7) return 0;
    // For a walk heading right (3) the look begins at up-left (0), so the first pair compared is
    // up-left and up.
    int i = dir - 3;
    if (i < 0) i += 8;
    for (int k = 0; k < 8; ++k)
    {
        const int j = (i + 1) % 8;
        const POINT a = Neighbour(p, i), b = Neighbour(p, j);
        // The -1 ends the caller's loop, so a walk fails when its look reaches past the edge
        // before finding a next pixel.
        if (!px.Inside(a) || !px.Inside(b)) return -1;
        if (!px.IsForeground(a) && px.IsForeground(b)) return j;
        i = j;
    }
    return -1;
}

// Follows the boundary clockwise from one band point to the next.
bool TraceClockwisePtToPt(const CTracePixels& px, POINT from, POINT to, POINT* run, int& n)
{
    n = 0;
    DiagLog(px.IsBitmapKind() ? "HZ:    TraceClockwisePtToPt(%d,%d %d,%d)\n"
                              : "HZ:    GPTraceClockwisePtToPt(%d,%d %d,%d)\n",
            (int)from.x, (int)from.y, (int)to.x, (int)to.y);
    const POINT mid = MidPointOfPoints(from, to);
    // The walk is meant for a gap, so a midpoint on foreground is refused.
    if (px.IsForeground(mid)) return false;
    POINT p;
    // Looking outward from the midpoint moves both ends to the edges of the gap. With ends (0,0)
    // and (20,0), midpoint (10,0) and foreground at (3,0) and (14,0), the walk goes from (3,0) to
    // (14,0).
    if (ScanLineForPixel(px, mid, to, p)) to = p;
    if (ScanLineForPixel(px, mid, from, p)) from = p;
    if (!px.IsForeground(to) || !px.IsForeground(from)) return false;
    int dir = InitialTraceDirection(from, to);
    POINT cur = from;
    // Every boundary pixel is met from at most eight sides.
    const long nLimit = 8L * (px.Width() + 2) * (px.Height() + 2);
    for (long guard = 0; dir >= 0 && dir <= 7 && guard < nLimit; ++guard)
    {
        cur = Neighbour(cur, dir);
        if (SamePoint(cur, to)) return true;
        if (!px.Inside(cur)) return false;
        // Being back at the first recorded step means the walk has circled a shape without meeting
        // its target.
        if (n > 1 && SamePoint(cur, run[0])) return false;
        AddTracePoint(cur, run, n, kTracePointLimit - 1);
        if (n >= kTracePointLimit - 2) return false;
        // A pixel touching the target is close enough; the caller keeps the band point that
        // follows the run.
        if (std::abs(cur.x - to.x) <= 1 && std::abs(cur.y - to.y) <= 1) return true;
        dir = NextTraceDirection(px, dir, cur);
    }
    return false;
}

// Replaces the band's long segments across background by the boundary they
// bridge; a walk that fails puts the whole band back.
void RefineBand(const CTracePixels& px, int nMax, int& n, POINT* pts)
{
    if (px.IsBitmapKind()) DiagLog("HZ:    TraceContoursOfStrapBoundagonFromMemoryBitmap()\n");
    // The band is rewritten in place below, so undoing a failed walk needs a copy, which also
    // takes back segments already refined.
    std::vector<POINT> saved(pts, pts + n);
    std::vector<POINT> run(kTracePointLimit);
    int i = 0;
    while (i < n - 1)
    {
        const POINT a = pts[i], b = pts[i + 1];
        if (CalcDistance(a, b) > 10 && !px.IsForeground(MidPointOfPoints(a, b)))
        {
            int rn = 0;
            if (!TraceClockwisePtToPt(px, a, b, run.data(), rn))
            {
                n = (int)saved.size();
                std::copy(saved.begin(), saved.end(), pts);
                return;
            }
            if (rn > 3)
            {
                SimplifyPolygon(rn, run.data(), 172, 0);
                // The ends a and b are already in the band, so copies of them in the run are left
                // out.
                int lo = SamePoint(run[0], a) ? 1 : 0;
                int hi = rn;
                if (hi > lo && SamePoint(run[hi - 1], b)) --hi;
                const int k = hi - lo;
                if (k > 0)
                {
                    // With no room for the run, the refinement stops but keeps what it has
                    // inserted so far.
                    if (n + k > nMax) return;
                    // Source and target overlap as the tail moves up, so it is copied from its
                    // end.
                    std::copy_backward(pts + i + 1, pts + n, pts + n + k);
                    std::copy(run.begin() + lo, run.begin() + hi, pts + i + 1);
                    n += k;
                    // Continues at b in its new place, so inserted points are not refined again.
                    // With i = 2 and k = 5 they fill 3 to 7 and b is at 8.
                    i += k + 1;
                    continue;
                }
            }
        }
        ++i;
    }
}

bool TraceOutline(const CTracePixels& px, int& n, POINT* pts)
{
    n = 0;
    if (px.Width() <= 0 || px.Height() <= 0) return false;
    // The band treats both edges as pixels, hence width and height less one. A picture one pixel
    // wide or high gives an empty rectangle and so no outline.
    const RECT wrap{0, 0, px.Width() - 1, px.Height() - 1};
    if (!TraceStrapBoundagon(px, wrap, kTracePointLimit, n, pts)) return false;
    RefineBand(px, kTracePointLimit, n, pts);
    SimplifyPolygon(n, pts, 175, 0);
    return n > 0;
}

// Closes the traced outline and maps it from the pixels onto the box.
BOOL FinishOutline(const CTracePixels& px, bool bTraced, int& n, POINT* pts)
{
    if (!bTraced)
    {
        n = 0;
        return FALSE;
    }
    // Here the full width and height are the scale: in a picture 500 pixels wide, x = 250 maps to
    // 1024.
    const RECT src{0, 0, px.Width(), px.Height()};
    const RECT dst{0, 0, 2048, 2048};
    if (!MapPointsBetweenRects(n, kTracePointLimit, pts, &src, &dst))
    {
        // The count is cleared as well because GetHotZoneFromZGR looks at no return value.
        n = 0;
        return FALSE;
    }
    return TRUE;
}

// Draws the metafile on an opaque ground, keys that ground from the border, makes the keyed pixels
// transparent and traces the alpha. The early returns leave n alone, so the caller must have
// zeroed it.
void TraceMetafile(HGLOBAL hPicture, int nType, int& n, POINT* pts)
{
    int w = 0, h = 0, tw = 0, th = 0;
    if (!GetGraphicSize(nType, hPicture, w, h) || !GetMetafileTraceSize(w, h, tw, th)) return;
    auto* pBitmap = new (std::nothrow) Gdiplus::Bitmap(tw, th, Gdiplus::PixelFormat32bppARGB);
    if (!pBitmap) return;
    std::unique_ptr<Gdiplus::Bitmap> owner(pBitmap);
    if (pBitmap->GetLastStatus() != Gdiplus::Ok) return;
    {
        // The inner block ends the Graphics object before the bitmap's pixels are changed below.
        Gdiplus::Graphics g(pBitmap);
        g.Clear(Gdiplus::Color(255, GetRValue(kMetafileGround), GetGValue(kMetafileGround),
                               GetBValue(kMetafileGround)));
        const RECT rc{0, 0, tw - 1, th - 1};
        DrawGraphicGdip(&g, nType, (DWORD)(uintptr_t)hPicture, rc, FALSE, 0, kPictureNoColor, 0);
    }
    // The flood works on a plain pointer variable, and the owner then takes back whatever that
    // variable holds.
    Gdiplus::Bitmap* pFlooded = owner.release();
    const BOOL bFlooded = FloodImageBorder(pFlooded, kMetafileGround, kPictureKeyColor);
    owner.reset(pFlooded);
    if (!bFlooded || !SetAlphaOfColor(owner.get(), 0, kPictureKeyColor)) return;
    GetHotZoneFromImage(owner.get(), n, pts);
}
} // namespace

// Hands out the same static array of kTracePointLimit points to every caller. A later trace
// overwrites it, so results must be used or copied first, and two threads must not trace into it
// together.
POINT* HotZoneTraceBuffer()
{
    static POINT s_points[kTracePointLimit];
    return s_points;
}

// Shrinks the longer side to the limit and keeps the proportions: 1000 by 300 becomes 500 by 150.
// A size that is not positive gives FALSE and leaves the outputs untouched.
BOOL GetMetafileTraceSize(int nWidth, int nHeight, int& nTraceWidth, int& nTraceHeight)
{
    if (nWidth <= 0 || nHeight <= 0) return FALSE;
    nTraceWidth = nWidth;
    nTraceHeight = nHeight;
    if (nWidth > kMetafileTraceSide || nHeight > kMetafileTraceSide)
    {
        if (nWidth >= nHeight)
        {
            nTraceWidth = kMetafileTraceSide;
            // The product is taken in 64 bits to avoid overflow. A very flat picture such as 2000
            // by 3 would round down to 0 rows, so at least 1 is kept.
            nTraceHeight = std::max(1, (int)((long long)nHeight * kMetafileTraceSide / nWidth));
        }
        else
        {
            nTraceHeight = kMetafileTraceSide;
            nTraceWidth = std::max(1, (int)((long long)nWidth * kMetafileTraceSide / nHeight));
        }
    }
    return TRUE;
}

// Traces whatever is not the key colour. The size of pts is not passed in, so it must hold
// kTracePointLimit points.
BOOL GetHotZoneFromBitmap(HBITMAP hBitmap, int& nCount, POINT* pts)
{
    nCount = 0;
    cairo_surface_t* surface = hBitmap ? GetBitmapSurface(hBitmap) : nullptr;
    if (!surface || !pts) return FALSE;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return FALSE;
    const CTracePixels px(surface, false);
    // Both calls take nCount by reference, so FinishOutline reads the count TraceOutline has just
    // written.
    return FinishOutline(px, TraceOutline(px, nCount, pts), nCount, pts);
}

// Traces by alpha instead of a key colour, under the same rule for the size of pts. Other pixel
// formats are refused with a count of 0.
BOOL GetHotZoneFromImage(Gdiplus::Bitmap* pBitmap, int& nCount, POINT* pts)
{
    nCount = 0;
    if (!pBitmap || !pts || pBitmap->GetPixelFormat() != Gdiplus::PixelFormat32bppARGB)
        return FALSE;
    cairo_surface_t* surface = pBitmap->GetSurface();
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return FALSE;
    const CTracePixels px(surface, true);
    return FinishOutline(px, TraceOutline(px, nCount, pts), nCount, pts);
}

// The count is the only result: it stays 0 for a null handle, an unknown type or a picture that
// gives no outline.
void GetHotZoneFromZGR(HGLOBAL hPicture, int nType, int& nCount, POINT* pts)
{
    nCount = 0;
    if (!hPicture || !pts) return;
    switch (nType)
    {
    case PICTURE_ARGB:
    {
        std::unique_ptr<Gdiplus::Bitmap> pBitmap = ArgbPictureToBitmap(hPicture);
        if (pBitmap) GetHotZoneFromImage(pBitmap.get(), nCount, pts);
        break;
    }
    case PICTURE_DIB:
    {
        HBITMAP hBitmap = DibToBitmap(hPicture);
        if (!hBitmap) break;
        GetHotZoneFromBitmap(hBitmap, nCount, pts);
        // The temporary bitmap goes only after the trace, which reads its pixels in place.
        DeleteObject(hBitmap);
        break;
    }
    case PICTURE_WMF:
    case PICTURE_EMF:
        TraceMetafile(hPicture, nType, nCount, pts);
        break;
    default:
        break;
    }
}

int TracePictureOutline(int nType, DWORD hPicture, int& nCount, POINT* pts)
{
    GetHotZoneFromZGR(reinterpret_cast<HGLOBAL>((uintptr_t)hPicture), nType, nCount, pts);
    return nCount;
}

int TraceStylePicture(CZarnDoc& /*doc*/, int nType, DWORD hPicture, POINT* pts, int nMax)
{
    if (!pts || nMax <= 0) return 0;
    // The trace may write up to kTracePointLimit points, more than pts may hold, so it runs in a
    // buffer of its own. An outline of 120 points with nMax 100 returns 0 and leaves pts as it
    // was.
    std::vector<POINT> traced(kTracePointLimit);
    int n = 0;
    TracePictureOutline(nType, hPicture, n, traced.data());
    // An outline cut short would not be closed: one that does not fit is none.
    if (n <= 0 || n > nMax) return 0;
    std::copy(traced.begin(), traced.begin() + n, pts);
    return n;
}

// Maps the points, then drops repeats and points on a straight run, all in place. With equal
// rectangles, (0,0), (5,0), (10,0), (10,10), (0,0) loses (5,0) and returns 4.
int MapAndThinPoints(int nCount, POINT* pts, const RECT& rcSrc, const RECT& rcDst)
{
    if (!pts || nCount <= 0) return 0;
    // An empty source rectangle gives no scale, so the points keep their coordinates and are only
    // thinned.
    if (rcSrc.right != rcSrc.left && rcSrc.bottom != rcSrc.top)
        for (int i = 0; i < nCount; ++i)
            MapPointBetweenRects(pts[i], rcSrc, rcDst);
    // The write position n never passes the read position i, so no unread point is overwritten.
    int n = 1;
    for (int i = 1; i < nCount; ++i)
    {
        // The last point is kept whatever it is, so a closed outline stays closed.
        const bool bLast = i == nCount - 1;
        if (!bLast && SamePoint(pts[i], pts[n - 1])) continue;
        if (!bLast && ArePointsCollinear(pts[n - 1], pts[i], pts[i + 1])) continue;
        pts[n++] = pts[i];
    }
    return n;
}

void UpdateHotZones(CZarnDoc& doc)
{
    POINT* pts = HotZoneTraceBuffer();
    if (CFigStylesLibrary* pStyles = doc.GetFigStyles())
        for (int i = 0; i < pStyles->GetCount(); ++i)
        {
            CFigStyle* pStyle = pStyles->GetFigStyle(i);
            if (!pStyle || pStyle->m_bLabel || !pStyle->m_attribs.HasPicture() ||
                !pStyle->HasOwnHotZone())
                continue;
            DiagLog("HZ: GetHotZoneFromZGR() for %s\n", pStyle->m_strName.GetString());
            int n = 0;
            TracePictureOutline(pStyle->m_attribs.m_nPictureType, pStyle->m_attribs.m_hPicture, n,
                                pts);
            // With too few points the style keeps the hot zone it had.
            if (n >= CHotZone::kMinPoints) pStyle->SetHotZonePoints(n, pts);
        }
    if (doc.m_pObjList)
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            // The kind is checked before the static cast, which does no check itself.
            if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
            CFigure* pFig = static_cast<CFigure*>(pObj);
            // A figure without hot zone points is left alone; this refreshes existing zones and
            // adds none.
            if (!pFig->HasPicture() || !pFig->m_hotZone.HasPoints()) continue;
            int n = 0;
            TracePictureOutline(pFig->m_attribs.m_nPictureType, pFig->m_attribs.m_hPicture, n, pts);
            if (n >= CHotZone::kMinPoints) pFig->SetHotZonePoints(n, pts);
        }
    doc.UpdateAllViews(nullptr);
}
