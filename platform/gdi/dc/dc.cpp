// Device context: creation, state saving, mapping, clipping, object selection
// and attributes.
#include "platform/gdi/dc/dc_impl.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>

using namespace gdi;

namespace gdi
{
// Divides and rounds to the nearest integer, with halves going up: 5 / 2 gives 3 and -5 / 2 gives
// -2. Rounding the same way on both sides of zero keeps mapped coordinates evenly spaced across
// the origin. den must not be zero.
int64_t RoundDiv(int64_t num, int64_t den)
{
    // A scale of one (the default mapping) needs no division.
    if (den == 1) return num;
    // The sign moves to the numerator, so the floor step below needs to look at n alone.
    if (den < 0) num = -num, den = -den;
    // floor((2 * num + den) / (2 * den))
    int64_t n = 2 * num + den, d = 2 * den;
    int64_t q = n / d;
    // C++ division cuts towards zero, so a negative quotient with a remainder is one too high. For
    // -7 / 3, n is -11 and d is 6: q starts as -1 and becomes -2.
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

static std::shared_ptr<BitmapData> DefaultMonoBitmap(HGDIOBJ* handle)
{
    // Made once, by whichever thread first makes a memory DC, and kept for
    // the life of the program, like the platform's stock bitmap.
    static const std::pair<HGDIOBJ, std::shared_ptr<BitmapData>> kept = []
    {
        std::shared_ptr<BitmapData> b = NewBitmap(1, 1, true);
        return std::make_pair(AddObject(b), b);
    }();
    *handle = kept.first;
    return kept.second;
}
} // namespace gdi

// ---- Impl helpers ----

POINT CDC::Impl::ToDevice(int x, int y) const
{
    // Takes off the window origin, scales by viewport over window extent, then adds the viewport
    // origin. With extents of 96 over 1440 and both origins at zero, 720 becomes 48. The product
    // is formed in 64 bits because two 32-bit factors can overflow an int.
    int64_t dx = RoundDiv(((int64_t)x - st.winOrg.x) * st.vpExt.cx, st.winExt.cx) + st.vpOrg.x;
    int64_t dy = RoundDiv(((int64_t)y - st.winOrg.y) * st.vpExt.cy, st.winExt.cy) + st.vpOrg.y;
    // Half of the 32-bit range is the limit, so the difference between two mapped points still
    // fits a LONG.
    dx = std::clamp<int64_t>(dx, INT32_MIN / 2, INT32_MAX / 2);
    dy = std::clamp<int64_t>(dy, INT32_MIN / 2, INT32_MAX / 2);
    return {(LONG)dx, (LONG)dy};
}

POINT CDC::Impl::ToLogical(int x, int y) const
{
    // The inverse of ToDevice, with the extents in swapped roles. Rounding makes the round trip
    // lossy: at 96 over 1440, logical 7 maps to device 0 and comes back as 0.
    int64_t lx = RoundDiv(((int64_t)x - st.vpOrg.x) * st.winExt.cx, st.vpExt.cx) + st.winOrg.x;
    int64_t ly = RoundDiv(((int64_t)y - st.vpOrg.y) * st.winExt.cy, st.vpExt.cy) + st.winOrg.y;
    lx = std::clamp<int64_t>(lx, INT32_MIN / 2, INT32_MAX / 2);
    ly = std::clamp<int64_t>(ly, INT32_MIN / 2, INT32_MAX / 2);
    return {(LONG)lx, (LONG)ly};
}

// Same mapping as ToDevice but without rounding or clamping, so fractions of a device unit
// survive.
DPoint CDC::Impl::ToDeviceD(double x, double y) const
{
    return {(x - st.winOrg.x) * ScaleX() + st.vpOrg.x, (y - st.winOrg.y) * ScaleY() + st.vpOrg.y};
}

int CDC::Impl::LengthToDevice(int w) const
{
    // The result carries no sign, whatever the sign of w or the direction of the axis. A caller
    // that needs a direction must put it back, as OffsetClipRgn does.
    return (int)std::llround(std::fabs((double)w * st.vpExt.cx / st.winExt.cx));
}

int CDC::Impl::HeightToDevice(int h) const
{
    double v = std::fabs((double)h * st.vpExt.cy / st.winExt.cy);
    int r = (int)std::llround(v);
    // Unlike LengthToDevice, this keeps the sign of h, but it ignores a flipped axis: with extents
    // of 1440 and -96, a height of -240 gives -16.
    return h < 0 ? -r : r;
}

int CDC::Impl::LengthToLogicalX(int w) const
{
    // Absolute extents leave the sign of w as it came, even where the mapping mirrors the axis.
    return (int)std::llround((double)w * std::abs(st.winExt.cx) / std::abs(st.vpExt.cx));
}

int CDC::Impl::LengthToLogicalY(int h) const
{
    return (int)std::llround((double)h * std::abs(st.winExt.cy) / std::abs(st.vpExt.cy));
}

CRect CDC::Impl::RectToDevice(int l, int t, int r, int b) const
{
    POINT a = ToDevice(l, t), c = ToDevice(r, b);
    CRect rc(a.x, a.y, c.x, c.y);
    // Under a mapping with y upwards the converted top lies below the bottom, so the corners are
    // put in order here.
    rc.NormalizeRect();
    return rc;
}

void CDC::Impl::FixedMapping()
{
    // num is the number of logical units in one inch. In tenths of a millimetre an inch is 254, so
    // a window extent of 254 is laid over dpiX pixels.
    int num = 0;
    switch (st.mapMode)
    {
    case MM_LOMETRIC:
        num = 254;
        break;
    case MM_HIMETRIC:
        num = 2540;
        break;
    case MM_LOENGLISH:
        num = 100;
        break;
    case MM_HIENGLISH:
        num = 1000;
        break;
    case MM_TWIPS:
        num = 1440;
        break;
    case MM_TEXT:
        st.winExt = {1, 1}, st.vpExt = {1, 1};
        return;
    default:
        // The isotropic and anisotropic modes keep the extents they find, since the caller sets
        // those.
        return;
    }
    st.winExt = {num, num};
    // The negative extent makes y grow upwards in these modes: at 96 dpi in MM_LOMETRIC, y = 254
    // lands on device y = -96.
    st.vpExt = {dpiX, -dpiY};
}

const Region& CDC::Impl::EffectiveClip() const
{
    // The result is cached between calls. Code that changes st.clip, width or height must mark it
    // stale, or drawing goes on with the old clip.
    if (clipDirty)
    {
        Region bounds(CRect(0, 0, width, height));
        // The stored clip may reach past the surface; only this combined copy is cut to its
        // bounds.
        effClip = st.clip ? Region::Combine(*st.clip, bounds, Region::Op::And) : bounds;
        clipDirty = false;
    }
    return effClip;
}

void CDC::Impl::ApplyClipToCairo(cairo_t* c) const
{
    const Region& r = EffectiveClip();
    // A path left over from earlier drawing would otherwise become part of the clip.
    cairo_new_path(c);
    // On an image, a clip of one rectangle holding the whole image cuts
    // nothing away: no clip is set, which draws the same pixels.
    if (kind == Kind::Image && r.Bands().size() == 1 && r.Bands()[0].spans.size() == 1)
    {
        const CRect b = r.Bounds();
        if (b.left <= 0 && b.top <= 0 && b.right >= cairo_image_surface_get_width(surface.get()) &&
            b.bottom >= cairo_image_surface_get_height(surface.get()))
            return;
    }
    if (r.IsEmpty())
    {
        // An empty region has no rectangles to add; a rectangle of no size makes the clip shut out
        // all drawing.
        cairo_rectangle(c, 0, 0, 0, 0);
    }
    else
    {
        for (const RECT& rc : r.Rects())
            cairo_rectangle(c, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
    // cairo_clip can only narrow the clip already set on c, so a wider region takes effect only on
    // a context whose old clip was reset.
    cairo_clip(c);
}

bool CDC::Impl::CanDraw()
{
    if (kind == Kind::Image || kind == Kind::Vector) return true;
    return Fail(kind == Kind::Info ? "an information context draws nothing"
                                   : "the device context has no device");
}

void CDC::Impl::SelectDefaultObjects()
{
    // Each object is stored twice: as the handle that SelectObject later returns as the previous
    // one, and as the data behind it.
    st.hPen = GetStockObject(BLACK_PEN);
    st.pen = Lookup<PenData>(st.hPen, OBJ_PEN);
    st.hBrush = GetStockObject(WHITE_BRUSH);
    st.brush = Lookup<BrushData>(st.hBrush, OBJ_BRUSH);
    st.hFont = GetStockObject(SYSTEM_FONT);
    st.font = Lookup<FontData>(st.hFont, OBJ_FONT);
}

// Must come before direct access to the pixels, so that drawing Cairo still holds back reaches
// memory first. EndPixels closes the pair.
void CDC::Impl::BeginPixels()
{
    cairo_surface_flush(surface.get());
}

void CDC::Impl::EndPixels()
{
    // Tells Cairo that the pixels changed behind its back, so it does not rely on anything it
    // cached from them.
    cairo_surface_mark_dirty(surface.get());
}

uint32_t* CDC::Impl::Row(int y) const
{
    // The step between rows is the stride in bytes, which may be more than four times the width. y
    // is not checked and must lie within the image.
    return (uint32_t*)(cairo_image_surface_get_data(surface.get()) +
                       (size_t)y * cairo_image_surface_get_stride(surface.get()));
}

// ---- creation ----

CDC::CDC() : m_impl(std::make_unique<Impl>())
{
    m_impl->SelectDefaultObjects();
}

CDC::~CDC()
{
    DeleteDC();
}

static void ReleaseSurface(CDC::Impl& d)
{
    // The drawing context goes first, because it holds a reference to the surface that is finished
    // next.
    d.cr.reset();
    if (d.surface && d.ownsSurface)
    {
        // Finishing completes the output file. It is done only for surfaces made by CreatePdfFile
        // and CreateSvgFile; an attached one is merely unreferenced, so its owner can go on using
        // it.
        cairo_surface_finish(d.surface.get());
    }
    d.surface.reset();
    d.ownsSurface = false;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC && m_impl->kind == Kind::None) return FALSE;
    ReleaseSurface(*m_impl);
    // A fresh Impl drops attributes, saved states and clip together, and the object can be used
    // for a new Create call.
    m_impl = std::make_unique<Impl>();
    m_impl->SelectDefaultObjects();
    m_hDC = m_hAttribDC = nullptr;
    return TRUE;
}

static void InitInfo(CDC::Impl& d)
{
    DisplayMetrics m = GetDisplayMetrics();
    d.width = m.width, d.height = m.height;
    d.dpiX = m.dpiX, d.dpiY = m.dpiY;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init)
{
    (void)output, (void)init;
    // The driver name wins, and device is looked at only when driver is null. The comparison
    // ignores case.
    const char* name = driver ? driver : device;
    if (!name || strcasecmp(name, "DISPLAY") != 0)
        return m_impl->Fail("only the DISPLAY device is known"), FALSE;
    // The old context is dropped only after the name is accepted, so a refused call leaves it as
    // it was.
    DeleteDC();
    m_impl->kind = Kind::Info;
    InitInfo(*m_impl);
    // The handle is the address of this very object, so it is good only while the object stays
    // alive at that place.
    m_hDC = m_hAttribDC = (HDC)this;
    return TRUE;
}

BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init)
{
    return CreateDC(driver, device, output, init);
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    int dpiX = 0, dpiY = 0;
    // The resolution is read before DeleteDC, since dc may be this same object and would lose it.
    if (dc && dc->m_impl->kind != Kind::None) dpiX = dc->m_impl->dpiX, dpiY = dc->m_impl->dpiY;
    DeleteDC();
    InitInfo(*m_impl);
    if (dpiX) m_impl->dpiX = dpiX, m_impl->dpiY = dpiY;
    m_impl->kind = Kind::Image;
    m_impl->memoryDC = true;
    HGDIOBJ h;
    auto b = DefaultMonoBitmap(&h);
    m_impl->st.hBitmap = h;
    m_impl->st.bitmap = b;
    // The holder will drop one reference when it goes, so it is given one of its own beside the
    // bitmap's.
    m_impl->surface.reset(cairo_surface_reference(b->surface));
    // Replaces the display size from InitInfo: until another bitmap is selected, the drawing area
    // is one pixel.
    m_impl->width = b->Width(), m_impl->height = b->Height();
    m_impl->mono = true;
    m_hDC = m_hAttribDC = (HDC)this;
    return TRUE;
}

BOOL CDC::AttachSurface(cairo_surface_t* surface, int dpi, double widthPt, double heightPt)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return m_impl->Fail("no usable surface"), FALSE;
    DeleteDC();
    Impl& d = *m_impl;
    // An extra reference is taken, so the caller keeps its own and must still release it.
    d.surface.reset(cairo_surface_reference(surface));
    cairo_surface_type_t t = cairo_surface_get_type(surface);
    if (t == CAIRO_SURFACE_TYPE_IMAGE)
    {
        cairo_format_t f = cairo_image_surface_get_format(surface);
        // Row addresses pixels as 32-bit words, which fits these two formats.
        if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24)
        {
            ReleaseSurface(d);
            return d.Fail("image surfaces must be ARGB32 or RGB24"), FALSE;
        }
        d.kind = Kind::Image;
        d.width = cairo_image_surface_get_width(surface);
        d.height = cairo_image_surface_get_height(surface);
        DisplayMetrics m = GetDisplayMetrics();
        d.dpiX = dpi > 0 ? dpi : m.dpiX;
        d.dpiY = dpi > 0 ? dpi : m.dpiY;
    }
    else
    {
        if (widthPt <= 0 || heightPt <= 0)
        {
            ReleaseSurface(d);
            return d.Fail("a vector surface needs its size in points"), FALSE;
        }
        d.kind = Kind::Vector;
        // Without a given resolution a vector surface counts 600 device units to the inch, so
        // unitScale becomes 72 / 600 = 0.12 points per unit.
        d.dpiX = d.dpiY = dpi > 0 ? dpi : 600;
        d.unitScale = 72.0 / d.dpiX;
        d.widthPt = widthPt, d.heightPt = heightPt;
        // The size in points is turned into device units: 595 points at 600 dpi give 4958.
        d.width = (int)std::lround(widthPt * d.dpiX / 72.0);
        d.height = (int)std::lround(heightPt * d.dpiY / 72.0);
        d.cr.reset(cairo_create(surface));
        // The context is scaled once here, so later drawing can use device units while the surface
        // itself measures in points.
        cairo_scale(d.cr.get(), d.unitScale, d.unitScale);
    }
    m_hDC = m_hAttribDC = (HDC)this;
    return TRUE;
}

static BOOL CreateVectorFile(CDC& dc, bool pdf, const char* path, int w, int h, int dpi)
{
    if (!path || w <= 0 || h <= 0 || dpi <= 0) return FALSE;
    // Device units become points at 72 to the inch: 4960 units at 600 dpi are 595.2 points.
    double wpt = w * 72.0 / dpi, hpt = h * 72.0 / dpi;
    CairoSurfacePtr s(pdf ? cairo_pdf_surface_create(path, wpt, hpt)
                          : cairo_svg_surface_create(path, wpt, hpt));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return FALSE;
    // AttachSurface takes its own reference, so the one held by s may go on return.
    return dc.AttachSurface(s.get(), dpi, wpt, hpt);
}

BOOL CDC::CreatePdfFile(const char* path, int widthDev, int heightDev, int dpi)
{
    if (!CreateVectorFile(*this, true, path, widthDev, heightDev, dpi))
        return m_impl->Fail("the PDF file cannot be created"), FALSE;
    // This has to follow the attaching, which starts with a fresh Impl where the flag is not set.
    m_impl->ownsSurface = true;
    return TRUE;
}

BOOL CDC::CreateSvgFile(const char* path, int widthDev, int heightDev, int dpi)
{
    if (!CreateVectorFile(*this, false, path, widthDev, heightDev, dpi))
        return m_impl->Fail("the SVG file cannot be created"), FALSE;
    m_impl->ownsSurface = true;
    return TRUE;
}

int CDC::StartPage()
{
    // A page needs no opening step; the call only reports whether this context can have pages.
    return m_impl->kind == Kind::Vector ? 1 : 0;
}

int CDC::EndPage()
{
    if (m_impl->kind != Kind::Vector) return 0;
    // Emits the page and leaves a blank one for further drawing. Cairo errors are sticky, so the
    // status below also reports a failure from earlier drawing on this page.
    cairo_show_page(m_impl->cr.get());
    return cairo_status(m_impl->cr.get()) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

bool CDC::IsImageSurface() const
{
    return m_impl->kind == Kind::Image;
}
bool CDC::IsVectorSurface() const
{
    return m_impl->kind == Kind::Vector;
}
bool CDC::IsInfoContext() const
{
    return m_impl->kind == Kind::Info;
}
cairo_surface_t* CDC::GetSurface() const
{
    return m_impl->surface.get();
}

void CDC::Flush()
{
    if (m_impl->surface) cairo_surface_flush(m_impl->surface.get());
}

CString CDC::GetLastErrorText() const
{
    return CString(m_impl->lastError);
}

// ---- state ----

int CDC::SaveDC()
{
    if (m_impl->kind == Kind::None) return 0;
    // The whole attribute state is copied. The number returned is the depth of the stack, counted
    // from 1, which RestoreDC accepts as a level.
    m_impl->saved.push_back(m_impl->st);
    return (int)m_impl->saved.size();
}

static void SetSurfaceFromBitmap(CDC::Impl& d)
{
    if (!d.memoryDC || !d.st.bitmap) return;
    // Reselecting the bitmap already in use keeps the current drawing context and clip cache.
    if (d.surface.get() == d.st.bitmap->surface) return;
    // The context still draws on the previous bitmap, so it is dropped before the surface changes.
    d.cr.reset();
    d.surface.reset(cairo_surface_reference(d.st.bitmap->surface));
    d.width = d.st.bitmap->Width();
    d.height = d.st.bitmap->Height();
    d.mono = d.st.bitmap->mono;
    d.ClipChanged();
}

BOOL CDC::RestoreDC(int saved)
{
    Impl& d = *m_impl;
    int n = (int)d.saved.size();
    // Negative values count back from the newest state: with three saved, -1 means level 3 and -3
    // means level 1. Zero is refused below.
    int level = saved < 0 ? n + 1 + saved : saved;
    if (level <= 0 || level > n) return FALSE;
    d.st = d.saved[level - 1];
    // The restored level and those saved after it are gone: restoring level 2 of 3 leaves only
    // level 1.
    d.saved.resize(level - 1);
    // The restored state may name another bitmap, and the surface has to follow it.
    SetSurfaceFromBitmap(d);
    // Needed even after the line above, which returns early when the bitmap is unchanged although
    // the clip may differ.
    d.ClipChanged();
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    const Impl& d = *m_impl;
    if (d.kind == Kind::None) return 0;
    int w = d.width, h = d.height;
    // A memory context reports the size of the display, not that of its selected bitmap.
    if (d.memoryDC || d.kind == Kind::Info)
    {
        DisplayMetrics m = GetDisplayMetrics();
        w = m.width, h = m.height;
    }
    switch (index)
    {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return d.kind == Kind::Vector ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
    case PHYSICALWIDTH:
        return w;
    case VERTRES:
    case PHYSICALHEIGHT:
        return h;
    case HORZSIZE:
        // Pixels to millimetres at 25.4 to the inch: 1920 pixels at 96 dpi give 508.
        return (int)std::lround(w * 25.4 / d.dpiX);
    case VERTSIZE:
        return (int)std::lround(h * 25.4 / d.dpiY);
    case LOGPIXELSX:
        return d.dpiX;
    case LOGPIXELSY:
        return d.dpiY;
    case BITSPIXEL:
        return d.mono ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return d.mono ? 2 : -1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of a 36 by 36 pixel, 50.9, rounded.
        return 51;
    case CLIPCAPS:
        return 1;
    case SIZEPALETTE:
        return 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_STRETCHDIB | (d.kind == Kind::Image ? RC_FLOODFILL : 0);
    default:
        return 0;
    }
}

int GetDeviceCaps(HDC dc, int index)
{
    return dc ? CDC::FromHandle(dc)->GetDeviceCaps(index) : 0;
}

// ---- mapping ----

void CDC::SetMinLinePixels(int nPixels)
{
    // Values below 1 are raised to 1.
    m_impl->minLinePixels = std::max(1, nPixels);
}

int CDC::GetMinLinePixels() const
{
    return m_impl->minLinePixels;
}

int CDC::SetMapMode(int mode)
{
    Impl& d = *m_impl;
    // The check relies on the mode constants forming one unbroken range. 0 is no valid mode and so
    // can stand for failure.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    int old = d.st.mapMode;
    d.st.mapMode = mode;
    // The two free modes start out with the extents of the mode before them, until the caller sets
    // new ones.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) d.FixedMapping();
    return old;
}

int CDC::GetMapMode() const
{
    return m_impl->st.mapMode;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old(m_impl->st.winOrg);
    m_impl->st.winOrg = {x, y};
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    return CPoint(m_impl->st.winOrg);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    CPoint old(m_impl->st.winOrg);
    m_impl->st.winOrg.x += dx, m_impl->st.winOrg.y += dy;
    return old;
}

// Makes a logical unit equally long on both axes by shrinking the viewport extent on the axis with
// the larger scale. With a window of 100 by 100 and a viewport of 200 by 300, the scales are 2 and
// 3, so the viewport becomes 200 by 200. The sign of the changed extent is kept, so a flipped axis
// stays flipped.
static void Isotropic(DCState& st)
{
    if (st.mapMode != MM_ISOTROPIC) return;
    double sx = std::fabs((double)st.vpExt.cx / st.winExt.cx),
           sy = std::fabs((double)st.vpExt.cy / st.winExt.cy);
    if (sx < sy)
    {
        int v =
            std::abs(MulDiv(std::abs(st.winExt.cy), std::abs(st.vpExt.cx), std::abs(st.winExt.cx)));
        st.vpExt.cy = st.vpExt.cy < 0 ? -v : v;
    }
    else if (sy < sx)
    {
        int v =
            std::abs(MulDiv(std::abs(st.winExt.cx), std::abs(st.vpExt.cy), std::abs(st.winExt.cy)));
        st.vpExt.cx = st.vpExt.cx < 0 ? -v : v;
    }
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    DCState& st = m_impl->st;
    CSize old(st.winExt);
    // In the fixed modes the extents belong to the mode: the call changes nothing but still
    // returns the current value.
    if (st.mapMode != MM_ISOTROPIC && st.mapMode != MM_ANISOTROPIC) return old;
    // A zero extent would become a divisor in the mapping, so it is refused; a size of 0 by 0
    // reports that.
    if (cx == 0 || cy == 0) return CSize(0, 0);
    st.winExt = {cx, cy};
    // In MM_ISOTROPIC this can shrink the viewport extent, so set the window extent first and the
    // viewport extent after it.
    Isotropic(st);
    return old;
}

CSize CDC::GetWindowExt() const
{
    return CSize(m_impl->st.winExt);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize old(m_impl->st.winExt);
    if (xDenom == 0 || yDenom == 0) return old;
    // The old extent is returned even when the new one is refused: 100 scaled by 1 / 300 rounds to
    // 0, and the extent stays at 100.
    return SetWindowExt(MulDiv(old.cx, xNum, xDenom), MulDiv(old.cy, yNum, yDenom)), old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old(m_impl->st.vpOrg);
    m_impl->st.vpOrg = {x, y};
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    return CPoint(m_impl->st.vpOrg);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    CPoint old(m_impl->st.vpOrg);
    m_impl->st.vpOrg.x += dx, m_impl->st.vpOrg.y += dy;
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    DCState& st = m_impl->st;
    CSize old(st.vpExt);
    if (st.mapMode != MM_ISOTROPIC && st.mapMode != MM_ANISOTROPIC) return old;
    if (cx == 0 || cy == 0) return CSize(0, 0);
    st.vpExt = {cx, cy};
    Isotropic(st);
    return old;
}

CSize CDC::GetViewportExt() const
{
    return CSize(m_impl->st.vpExt);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize old(m_impl->st.vpExt);
    if (xDenom == 0 || yDenom == 0) return old;
    SetViewportExt(MulDiv(old.cx, xNum, xDenom), MulDiv(old.cy, yNum, yDenom));
    return old;
}

void CDC::LPtoDP(LPPOINT pts, int count) const
{
    // A null array ends the loop before its first step.
    for (int i = 0; pts && i < count; ++i)
        pts[i] = m_impl->ToDevice(pts[i].x, pts[i].y);
}

void CDC::LPtoDP(LPRECT rect) const
{
    if (!rect) return;
    // The four LONGs of a RECT are read as two points, top left and bottom right. The result is
    // not put in order, so under a flipped axis top can exceed bottom.
    LPtoDP((LPPOINT)rect, 2);
}

void CDC::LPtoDP(LPSIZE size) const
{
    if (!size) return;
    const DCState& st = m_impl->st;
    // A size has no position or direction: the origins are left out and the absolute extents keep
    // its sign.
    size->cx = MulDiv(size->cx, std::abs(st.vpExt.cx), std::abs(st.winExt.cx));
    size->cy = MulDiv(size->cy, std::abs(st.vpExt.cy), std::abs(st.winExt.cy));
}

void CDC::DPtoLP(LPPOINT pts, int count) const
{
    for (int i = 0; pts && i < count; ++i)
        pts[i] = m_impl->ToLogical(pts[i].x, pts[i].y);
}

void CDC::DPtoLP(LPRECT rect) const
{
    if (!rect) return;
    // As in LPtoDP, the corners are converted one by one and may come out swapped.
    DPtoLP((LPPOINT)rect, 2);
}

void CDC::DPtoLP(LPSIZE size) const
{
    if (!size) return;
    const DCState& st = m_impl->st;
    size->cx = MulDiv(size->cx, std::abs(st.winExt.cx), std::abs(st.vpExt.cx));
    size->cy = MulDiv(size->cy, std::abs(st.winExt.cy), std::abs(st.vpExt.cy));
}

// ---- clipping ----

int CDC::GetClipBox(LPRECT rect) const
{
    if (!rect || m_impl->kind == Kind::None) return ERROR;
    const Region& r = m_impl->EffectiveClip();
    CRect box = r.Bounds();
    POINT a = m_impl->ToLogical(box.left, box.top), b = m_impl->ToLogical(box.right, box.bottom);
    CRect lr(a.x, a.y, b.x, b.y);
    // The box is ordered in logical units too, since a flipped axis swaps its top and bottom. The
    // complexity returned below describes the whole region, not this box.
    lr.NormalizeRect();
    *rect = lr;
    return r.Complexity();
}

int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    if (d.kind == Kind::None) return ERROR;
    // The rectangle is converted at the time of the call and the clip is stored in device units,
    // so a later change of mapping does not move it.
    Region rect(d.RectToDevice(l, t, r, b));
    d.st.clip =
        d.st.clip ? Region::Combine(*d.st.clip, rect, Region::Op::And)
                  : Region::Combine(Region(CRect(0, 0, d.width, d.height)), rect, Region::Op::And);
    d.ClipChanged();
    return d.EffectiveClip().Complexity();
}

int CDC::ExcludeClipRect(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    if (d.kind == Kind::None) return ERROR;
    Region rect(d.RectToDevice(l, t, r, b));
    // No stored clip means the whole surface, so that is what the rectangle is cut out of.
    Region base = d.st.clip ? *d.st.clip : Region(CRect(0, 0, d.width, d.height));
    d.st.clip = Region::Combine(base, rect, Region::Op::Diff);
    d.ClipChanged();
    return d.EffectiveClip().Complexity();
}

int CDC::SelectClipRgn(CRgn* rgn)
{
    return SelectClipRgn(rgn, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* rgn, int mode)
{
    Impl& d = *m_impl;
    if (d.kind == Kind::None) return ERROR;
    std::shared_ptr<RegionData> r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    if (!r)
    {
        // A null region removes the clip, which only makes sense for RGN_COPY. A CRgn whose handle
        // yields no region takes the same path.
        if (mode != RGN_COPY) return ERROR;
        d.st.clip.reset();
        d.ClipChanged();
        return d.EffectiveClip().Complexity();
    }
    Region base = d.st.clip ? *d.st.clip : Region(CRect(0, 0, d.width, d.height));
    switch (mode)
    {
    case RGN_COPY:
        // The region is used without conversion, so its coordinates are device units, unlike those
        // given to IntersectClipRect.
        d.st.clip = r->rgn;
        break;
    case RGN_AND:
        d.st.clip = Region::Combine(base, r->rgn, Region::Op::And);
        break;
    case RGN_OR:
        // The union may reach beyond the surface; EffectiveClip cuts it back. Without a stored
        // clip, base is already the whole surface.
        d.st.clip = Region::Combine(base, r->rgn, Region::Op::Or);
        break;
    case RGN_XOR:
        d.st.clip = Region::Combine(base, r->rgn, Region::Op::Xor);
        break;
    case RGN_DIFF:
        d.st.clip = Region::Combine(base, r->rgn, Region::Op::Diff);
        break;
    default:
        return ERROR;
    }
    d.ClipChanged();
    return d.EffectiveClip().Complexity();
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    Impl& d = *m_impl;
    if (d.kind == Kind::None) return ERROR;
    // Without a stored clip there is nothing to move: the surface bounds stay where they are.
    if (d.st.clip)
    {
        int ddx = d.LengthToDevice(dx), ddy = d.HeightToDevice(dy);
        // LengthToDevice returns no sign, so that of dx is put back here; HeightToDevice has
        // already kept the sign of dy.
        d.st.clip->Offset(dx < 0 ? -ddx : ddx, ddy);
        d.ClipChanged();
    }
    return d.EffectiveClip().Complexity();
}

BOOL CDC::PtVisible(int x, int y) const
{
    POINT p = m_impl->ToDevice(x, y);
    return m_impl->EffectiveClip().Contains(p.x, p.y);
}

BOOL CDC::RectVisible(const RECT* rc) const
{
    if (!rc) return FALSE;
    // One shared part is enough: the rectangle need not lie wholly inside the clip.
    return m_impl->EffectiveClip().IntersectsRect(
        m_impl->RectToDevice(rc->left, rc->top, rc->right, rc->bottom));
}

// ---- objects ----

HGDIOBJ CDC::SelectObject(HGDIOBJ h)
{
    Impl& d = *m_impl;
    auto obj = LookupObject(h);
    // An unknown handle changes nothing and returns null.
    if (!obj) return nullptr;
    HGDIOBJ old = nullptr;
    switch (obj->type)
    {
    case OBJ_PEN:
        // Handle and data are replaced together so that they cannot disagree. The shared pointer
        // keeps the data alive while it is selected.
        old = d.st.hPen, d.st.hPen = h, d.st.pen = std::static_pointer_cast<PenData>(obj);
        break;
    case OBJ_BRUSH:
        old = d.st.hBrush, d.st.hBrush = h, d.st.brush = std::static_pointer_cast<BrushData>(obj);
        break;
    case OBJ_FONT:
        old = d.st.hFont, d.st.hFont = h, d.st.font = std::static_pointer_cast<FontData>(obj);
        break;
    case OBJ_BITMAP:
        if (!d.memoryDC) return d.Fail("only a memory DC selects bitmaps"), nullptr;
        old = d.st.hBitmap, d.st.hBitmap = h,
        d.st.bitmap = std::static_pointer_cast<BitmapData>(obj);
        // Must follow the assignment above, because it takes surface, size and depth from
        // st.bitmap.
        SetSurfaceFromBitmap(d);
        break;
    case OBJ_REGION:
    {
        CRgn tmp;
        // tmp only borrows the handle; it is cleared again below so that tmp goes out of scope
        // without owning the caller's region.
        tmp.m_hObject = h;
        int r = SelectClipRgn(&tmp);
        tmp.m_hObject = nullptr;
        // For a region the result is not a previous handle but the complexity code, cast to the
        // handle type.
        return (HGDIOBJ)(intptr_t)r;
    }
    default:
        return nullptr;
    }
    return old;
}

CPen* CDC::SelectObject(CPen* pen)
{
    // A null pointer selects nothing and returns null; the current pen stays. The overloads for
    // brush, font and bitmap do the same.
    return pen ? CPen::FromHandle((HPEN)SelectObject(pen->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? CBrush::FromHandle((HBRUSH)SelectObject(brush->m_hObject)) : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font ? CFont::FromHandle((HFONT)SelectObject(font->m_hObject)) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap ? CBitmap::FromHandle((HBITMAP)SelectObject(bitmap->m_hObject)) : nullptr;
}

int CDC::SelectObject(CRgn* rgn)
{
    return SelectClipRgn(rgn);
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ h = ::GetStockObject(index);
    // The result wraps the object selected before, not the stock object itself.
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

HGDIOBJ CDC::GetCurrentObject(UINT type) const
{
    const DCState& st = m_impl->st;
    switch (type)
    {
    case OBJ_PEN:
        return st.hPen;
    case OBJ_BRUSH:
        return st.hBrush;
    case OBJ_FONT:
        return st.hFont;
    case OBJ_BITMAP:
        return st.hBitmap;
    // A region falls in here too: the clip is kept as data, without a handle to give back.
    default:
        return nullptr;
    }
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle((HPEN)m_impl->st.hPen);
}
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle((HBRUSH)m_impl->st.hBrush);
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle((HFONT)m_impl->st.hFont);
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle((HBITMAP)m_impl->st.hBitmap);
}

// ---- attributes ----

COLORREF CDC::SetTextColor(COLORREF c)
{
    COLORREF old = m_impl->st.textColor;
    // Only the three colour bytes are kept: 0x02FF8040 is stored as 0xFF8040.
    m_impl->st.textColor = c & 0xFFFFFF;
    return old;
}
COLORREF CDC::GetTextColor() const
{
    return m_impl->st.textColor;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    COLORREF old = m_impl->st.bkColor;
    m_impl->st.bkColor = c & 0xFFFFFF;
    return old;
}
COLORREF CDC::GetBkColor() const
{
    return m_impl->st.bkColor;
}

int CDC::SetBkMode(int mode)
{
    // 0 is neither of the two modes, so the caller can tell a refusal from a previous value.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    int old = m_impl->st.bkMode;
    m_impl->st.bkMode = mode;
    return old;
}
int CDC::GetBkMode() const
{
    return m_impl->st.bkMode;
}

int CDC::SetROP2(int mode)
{
    Impl& d = *m_impl;
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    // This check runs only when the mode is set, against the kind of surface held at that time.
    if (d.kind == Kind::Vector && mode != R2_COPYPEN)
        return d.Fail("vector surfaces draw with R2_COPYPEN only"), 0;
    int old = d.st.rop2;
    d.st.rop2 = mode;
    return old;
}
int CDC::GetROP2() const
{
    return m_impl->st.rop2;
}

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING) return 0;
    int old = m_impl->st.polyFillMode;
    m_impl->st.polyFillMode = mode;
    return old;
}
int CDC::GetPolyFillMode() const
{
    return m_impl->st.polyFillMode;
}

UINT CDC::SetTextAlign(UINT flags)
{
    UINT old = m_impl->st.textAlign;
    // Bits outside the mask are dropped without an error, so reading the value back can give less
    // than was set.
    m_impl->st.textAlign = flags & TA_MASK;
    return old;
}
UINT CDC::GetTextAlign() const
{
    return m_impl->st.textAlign;
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = m_impl->st.stretchMode;
    m_impl->st.stretchMode = mode;
    return old;
}
int CDC::GetStretchBltMode() const
{
    return m_impl->st.stretchMode;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    CPoint old(m_impl->st.brushOrg);
    m_impl->st.brushOrg = {x, y};
    return old;
}
CPoint CDC::GetBrushOrg() const
{
    return CPoint(m_impl->st.brushOrg);
}

int CDC::SetArcDirection(int dir)
{
    if (dir != AD_CLOCKWISE && dir != AD_COUNTERCLOCKWISE) return 0;
    int old = m_impl->st.arcDirection;
    m_impl->st.arcDirection = dir;
    return old;
}
int CDC::GetArcDirection() const
{
    return m_impl->st.arcDirection;
}

BOOL CDC::SetMiterLimit(float limit)
{
    // A miter length divided by the line width is at least 1, so a smaller limit has no meaning.
    if (limit < 1.0f) return FALSE;
    m_impl->st.miterLimit = limit;
    return TRUE;
}

int CDC::SetTextCharacterExtra(int extra)
{
    int old = m_impl->st.charExtra;
    m_impl->st.charExtra = extra;
    return old;
}
int CDC::GetTextCharacterExtra() const
{
    return m_impl->st.charExtra;
}

BOOL GdiFlush()
{
    // Nothing is queued at this level; to flush one context's surface, use CDC::Flush.
    return TRUE;
}
