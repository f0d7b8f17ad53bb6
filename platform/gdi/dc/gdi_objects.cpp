/*
 * Keeps drawing objects in one process-wide table from handles to shared data, with the C-style
 * functions and the wrapper classes built on it. A create function checks its arguments, fills a
 * data object and passes it to AddObject for a handle; later calls look the handle up and hold a
 * shared pointer while they work. Stock objects have a handle range of their own and are made on
 * first lookup. A wrapper holds one handle, forwards to the global functions and deletes the
 * handle when destroyed. The table's mutex covers the maps, not the contents of an object.
 */
#include "platform/gdi/dc/gdi_internal.h"

#include "platform/base/large_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi
{
namespace
{

struct Table
{
    // Guards both maps and next. It is not recursive, so code holding it must not call
    // LookupObject, AddObject or anything that uses them.
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<ObjData>> objects;
    uintptr_t next = 0x100;
    // The wrappers handed out by CGdiObject::FromHandle, one for each handle, removed by
    // DeleteObject.
    std::unordered_map<uintptr_t, std::unique_ptr<CGdiObject>> temps;
};

// The table is never deleted, so wrappers destroyed during process exit can still reach it.
Table& GetTable()
{
    static Table* t = new Table;
    return *t;
}

// Indexes 0 to 19 map to handles 0x10 to 0x23. AddObject starts at 0x100 and counts up, so the two
// ranges do not meet.
constexpr uintptr_t kStockBase = 0x10; // stock handles: kStockBase + index
constexpr int kStockCount = 20;

// Builds a fresh object at each call; LookupObject stores the first one so that later lookups
// share it. An index with no object here gives null, which GetStockObject uses as its validity
// test.
std::shared_ptr<ObjData> MakeStock(int index)
{
    auto pen = [](UINT style, COLORREF c)
    {
        auto p = std::make_shared<PenData>();
        p->style = style, p->color = c, p->width = 0;
        return std::shared_ptr<ObjData>(p);
    };
    auto brush = [](UINT style, COLORREF c)
    {
        auto b = std::make_shared<BrushData>();
        b->style = style, b->color = c;
        return std::shared_ptr<ObjData>(b);
    };
    auto font = [](const char* face, int height, bool fixed)
    {
        auto f = std::make_shared<FontData>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = FW_NORMAL;
        f->lf.lfCharSet = ANSI_CHARSET;
        f->lf.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        // Copies at most LF_FACESIZE - 1 characters; lf was zeroed, so the name stays terminated.
        std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        return std::shared_ptr<ObjData>(f);
    };
    switch (index)
    {
    case WHITE_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return brush(BS_NULL, 0);
    case WHITE_PEN:
        return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return pen(PS_SOLID, 0);
    case NULL_PEN:
        return pen(PS_NULL, 0);
    case DC_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case DC_PEN:
        return pen(PS_SOLID, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return font("Courier New", -13, true);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return font("Arial", -13, false);
    case DEFAULT_GUI_FONT:
        return font("Arial", -11, false);
    default:
        return nullptr;
    }
}

} // namespace

// The table takes a share of the data and returns its new handle. Handles step by 4 and are not
// reused after deletion, so a stale handle does not start to name a newer object.
HGDIOBJ AddObject(std::shared_ptr<ObjData> data)
{
    if (!data) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    uintptr_t h = t.next;
    t.next += 4;
    t.objects[h] = std::move(data);
    return (HGDIOBJ)h;
}

// Returns a share of the data, so the object stays alive for the caller even if its handle is
// deleted meanwhile. A null or unknown handle gives null.
std::shared_ptr<ObjData> LookupObject(HGDIOBJ h)
{
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    uintptr_t v = (uintptr_t)h;
    // A stock object is made and stored under the same lock, so threads asking at once get the
    // same one.
    if (v >= kStockBase && v < kStockBase + kStockCount)
    {
        auto it = t.objects.find(v);
        if (it != t.objects.end()) return it->second;
        auto d = MakeStock((int)(v - kStockBase));
        if (d) t.objects[v] = d;
        return d;
    }
    auto it = t.objects.find(v);
    return it == t.objects.end() ? nullptr : it->second;
}

bool IsStockObject(HGDIOBJ h)
{
    uintptr_t v = (uintptr_t)h;
    return v >= kStockBase && v < kStockBase + kStockCount;
}

// Makes a zeroed RGB24 surface whatever the nominal depth, four bytes to a pixel; a monochrome
// bitmap is only marked as such. Returns null for a size out of range or when Cairo cannot make
// the surface.
std::shared_ptr<BitmapData> NewBitmap(int width, int height, bool mono)
{
    // The area is computed in 64 bits because two sides within their limits can overflow an int.
    // 16384 x 16384 is exactly 2^28 pixels, the largest area accepted.
    if (width <= 0 || height <= 0 || width > 32767 * 2 || height > 32767 * 2 ||
        (int64_t)width * height > (1LL << 28))
        return nullptr;
    CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    auto b = std::make_shared<BitmapData>();
    // Ownership passes from the holder to BitmapData, whose destructor destroys the surface.
    b->surface = s.release();
    b->mono = mono;
    b->bitCount = mono ? 1 : 32;
    // New bitmaps start black, as the platform's did: Cairo hands out an
    // image's memory cleared, and a large one fresh from the system, whose
    // pages are only taken at the first drawing into them. A large one is
    // backed by large pages at that first touch.
    const size_t bytes = (size_t)cairo_image_surface_get_stride(b->surface) * height;
    AdviseLargeBuffer(cairo_image_surface_get_data(b->surface), bytes);
    return b;
}

// Makes an independent bitmap with the same pixels, palette and dimension. The copy always has a
// surface of its own, also when the source draws into a DIB section's bits, so later changes to
// either do not show in the other.
std::shared_ptr<BitmapData> CopyBitmap(const BitmapData& src)
{
    auto b = NewBitmap(src.Width(), src.Height(), src.mono);
    if (!b) return nullptr;
    // Cairo requires a flush before the pixel memory is touched directly, and the mark_dirty below
    // after it was written.
    cairo_surface_flush(src.surface);
    cairo_surface_flush(b->surface);
    int h = src.Height(), w = src.Width();
    // The strides are read separately and rows copied one at a time, because the source may be
    // laid out with a different stride.
    int ss = cairo_image_surface_get_stride(src.surface),
        ds = cairo_image_surface_get_stride(b->surface);
    const unsigned char* sp = cairo_image_surface_get_data(src.surface);
    unsigned char* dp = cairo_image_surface_get_data(b->surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(dp + (size_t)y * ds, sp + (size_t)y * ss, (size_t)w * 4);
    cairo_surface_mark_dirty(b->surface);
    // NewBitmap set 1 or 32 from the mono flag; this restores the source's nominal depth, such as
    // 24.
    b->bitCount = src.bitCount;
    b->palette = src.palette;
    b->dimension = src.dimension;
    return b;
}

} // namespace gdi

using namespace gdi;

// Computes the handle without storing anything; MakeStock is called just to reject an index that
// has no object. The entry itself appears at the first LookupObject.
HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= kStockCount || !MakeStock(index)) return nullptr;
    return (HGDIOBJ)(kStockBase + index);
}

// Removes the handle and any temporary wrapper for it. For a stock handle it removes nothing and
// reports success, so wrappers may hold stock objects and delete them like others. A null or
// unknown handle gives FALSE.
BOOL DeleteObject(HGDIOBJ h)
{
    if (!h) return FALSE;
    if (IsStockObject(h)) return LookupObject(h) ? TRUE : FALSE;
    Table& t = GetTable();
    // Declared outside the locked block so that the wrapper is destroyed after the mutex is
    // released.
    std::unique_ptr<CGdiObject> wrapper;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.objects.find((uintptr_t)h);
        if (it == t.objects.end()) return FALSE;
        // A device context holding the object keeps its data alive until it lets go.
        t.objects.erase(it);
        auto tmp = t.temps.find((uintptr_t)h);
        if (tmp != t.temps.end())
        {
            // The temporary wrapper goes with its handle; it no longer owns one,
            // so its destructor deletes nothing.
            tmp->second->m_hObject = nullptr;
            wrapper = std::move(tmp->second);
            t.temps.erase(tmp);
        }
    }
    return TRUE;
}

// Counts the objects that callers created. Stock objects are left out because they enter the table
// merely by being looked up.
size_t GdiObjectCount()
{
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    size_t n = 0;
    for (auto& [h, d] : t.objects)
        if (!IsStockObject((HGDIOBJ)h)) ++n;
    return n;
}

DWORD GetObjectType(HGDIOBJ h)
{
    auto d = LookupObject(h);
    if (!d) return 0;
    // Extended pens are stored with type OBJ_PEN, so that Lookup finds both kinds; the difference
    // shows only here.
    if (d->type == OBJ_PEN && static_cast<PenData*>(d.get())->extended) return OBJ_EXTPEN;
    return d->type;
}

// Copies an object's description into out and returns the number of bytes, or the size needed when
// out is null. Unknown handles, regions and buffers too small for the structure give 0; fonts and
// extended pens may be copied in part.
int GetObject(HGDIOBJ h, int size, void* out)
{
    auto d = LookupObject(h);
    if (!d) return 0;
    switch (d->type)
    {
    case OBJ_PEN:
    {
        auto* p = static_cast<PenData*>(d.get());
        if (p->extended)
        {
            // EXTLOGPEN already contains one style entry, so that one is subtracted before the
            // actual entries are added.
            int need =
                (int)(sizeof(EXTLOGPEN) - sizeof(DWORD) + p->userStyle.size() * sizeof(DWORD));
            need = std::max<int>(need, (int)offsetof(EXTLOGPEN, elpStyleEntry));
            if (!out) return need;
            if (size < (int)offsetof(EXTLOGPEN, elpStyleEntry)) return 0;
            EXTLOGPEN e{};
            e.elpPenStyle =
                p->style | p->endCap | p->join | (p->geometric ? PS_GEOMETRIC : PS_COSMETIC);
            e.elpWidth = (DWORD)p->width;
            e.elpBrushStyle = p->brushStyle;
            e.elpColor = p->color;
            e.elpHatch = p->hatch;
            e.elpNumEntries = (DWORD)p->userStyle.size();
            // Copies only the fixed part; the style entries follow from the pen's own vector.
            std::memcpy(out, &e, std::min<size_t>(size, offsetof(EXTLOGPEN, elpStyleEntry)));
            // The whole entries that fit behind the fixed part: a buffer 8 bytes longer than it
            // has room for two.
            int room = (size - (int)offsetof(EXTLOGPEN, elpStyleEntry)) / (int)sizeof(DWORD);
            for (int i = 0; i < (int)p->userStyle.size() && i < room; ++i)
                std::memcpy((char*)out + offsetof(EXTLOGPEN, elpStyleEntry) + i * sizeof(DWORD),
                            &p->userStyle[i], sizeof(DWORD));
            return std::min(need, size);
        }
        if (!out) return sizeof(LOGPEN);
        if (size < (int)sizeof(LOGPEN)) return 0;
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        std::memcpy(out, &lp, sizeof lp);
        return sizeof(LOGPEN);
    }
    case OBJ_BRUSH:
    {
        if (!out) return sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH)) return 0;
        auto* b = static_cast<BrushData*>(d.get());
        LOGBRUSH lb{b->style, b->color, (ULONG_PTR)b->hatch};
        std::memcpy(out, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    case OBJ_FONT:
    {
        if (!out) return sizeof(LOGFONT);
        // A shorter buffer receives the leading bytes of the LOGFONT, without an error.
        int n = std::min<int>(size, sizeof(LOGFONT));
        if (n <= 0) return 0;
        std::memcpy(out, &static_cast<FontData*>(d.get())->lf, n);
        return n;
    }
    case OBJ_BITMAP:
    {
        if (!out) return sizeof(BITMAP);
        if (size < (int)sizeof(BITMAP)) return 0;
        auto* b = static_cast<BitmapData*>(d.get());
        BITMAP bm{};
        bm.bmWidth = b->Width();
        bm.bmHeight = b->Height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = (WORD)b->bitCount;
        // Rows are counted in 16-bit units: 5 pixels at 24 bits are 120 bits, (120 + 15) / 16 = 8
        // units, so 16 bytes.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // PS_USERSTYLE lies between the two accepted values and is refused, since this call has no
    // array for its dashes.
    if (style < 0 || (style > (int)PS_INSIDEFRAME && style != (int)PS_ALTERNATE)) return nullptr;
    auto p = std::make_shared<PenData>();
    p->style = (UINT)style;
    // A negative width is taken by its size.
    p->width = std::abs(width);
    p->color = color;
    return (HPEN)AddObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    return lp ? CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

// Validates the style word, splits it into line style, end cap and join, and copies the brush's
// colour and hatch into the pen. The caller's brush and style array are not needed after the call.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles)
{
    if (!brush) return nullptr;
    UINT kind = style & PS_STYLE_MASK;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (kind > PS_ALTERNATE) return nullptr;
    if (!geometric && width != 1) return nullptr; // cosmetic pens are one pixel wide
    // A user style needs 1 to 16 entries and an array; any other style must come with a count of
    // zero.
    if (kind == PS_USERSTYLE ? (styleCount == 0 || styleCount > 16 || !styles) : styleCount != 0)
        return nullptr;
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED)
        return nullptr;
    auto p = std::make_shared<PenData>();
    p->extended = true;
    p->geometric = geometric;
    p->style = kind;
    p->endCap = style & PS_ENDCAP_MASK;
    p->join = style & PS_JOIN_MASK;
    p->width = (int)width;
    p->color = brush->lbColor;
    p->brushStyle = brush->lbStyle;
    p->hatch = brush->lbHatch;
    // A null brush makes the pen draw nothing, so it is stored as a null pen whatever line style
    // was asked for.
    if (brush->lbStyle == BS_NULL) p->style = PS_NULL;
    if (kind == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
    return (HPEN)AddObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_shared<BrushData>();
    b->color = color;
    return (HBRUSH)AddObject(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_shared<BrushData>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return (HBRUSH)AddObject(b);
}

// The brush keeps its own copy of the pixels, so the bitmap may be changed or deleted afterwards
// without affecting it.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto src = Lookup<BitmapData>(bitmap, OBJ_BITMAP);
    if (!src) return nullptr;
    auto copy = CopyBitmap(*src);
    if (!copy) return nullptr;
    auto b = std::make_shared<BrushData>();
    b->style = BS_PATTERN;
    b->pattern = copy;
    return (HBRUSH)AddObject(b);
}

// Dispatches on the brush style. lbHatch has two meanings: a hatch index for BS_HATCHED, a bitmap
// handle for BS_PATTERN.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) return nullptr;
    switch (lb->lbStyle)
    {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL:
    {
        auto b = std::make_shared<BrushData>();
        b->style = BS_NULL;
        return (HBRUSH)AddObject(b);
    }
    case BS_HATCHED:
        return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush((HBITMAP)lb->lbHatch);
    default:
        return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf) return nullptr;
    auto f = std::make_shared<FontData>();
    f->lf = *lf;
    // The caller's name may fill the whole array without a terminator; this forces one.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return (HFONT)AddObject(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = (BYTE)italic;
    lf.lfUnderline = (BYTE)underline;
    lf.lfStrikeOut = (BYTE)strikeOut;
    lf.lfCharSet = (BYTE)charSet;
    lf.lfOutPrecision = (BYTE)outPrecision;
    lf.lfClipPrecision = (BYTE)clipPrecision;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Creates the bitmap and, if bits are given, fills it through SetBitmapBits. Without bits any
// depth from 1 to 32 is accepted and recorded as the nominal one.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    if (width < 0 || height < 0 || planes != 1 || bitCount == 0 || bitCount > 32) return nullptr;
    // An empty size becomes a 1 x 1 monochrome bitmap. The bits are dropped too, as they were laid
    // out for the requested size.
    if (width == 0 || height == 0) width = height = 1, bitCount = 1, bits = nullptr;
    bool mono = bitCount == 1;
    if (bits && bitCount != 1 && bitCount != 24 && bitCount != 32)
        return nullptr; // no device layout is defined for these depths here
    auto b = NewBitmap(width, height, mono);
    if (!b) return nullptr;
    b->bitCount = (int)bitCount;
    HBITMAP h = (HBITMAP)AddObject(b);
    if (bits)
    {
        CBitmap wrap;
        // The wrapper only borrows the handle. It must be cleared again before wrap goes out of
        // scope, or the destructor would delete the bitmap about to be returned.
        wrap.m_hObject = h;
        // The same 16-bit row padding as in SetBitmapBits: 10 x 2 pixels at 24 bits take 30 bytes
        // a row, 60 in all.
        DWORD need = (DWORD)(((width * bitCount + 15) / 16) * 2 * height);
        wrap.SetBitmapBits(need, bits);
        wrap.m_hObject = nullptr;
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits)
              : nullptr;
}

// Copies the picture into a new bitmap; the caller keeps its surface. Surfaces other than image
// surfaces are refused, since their size could not be read this way.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    auto b = NewBitmap(w, h, false);
    if (!b) return nullptr;
    CairoPtr cr(cairo_create(b->surface));
    cairo_set_source_surface(cr.get(), surface, 0, 0);
    // Replaces the destination pixels instead of blending the source over them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return (HBITMAP)AddObject(b);
}

// The pointer is borrowed: the bitmap's data owns the surface and destroys it with itself. The
// caller must not destroy it, nor use it after the bitmap is gone.
cairo_surface_t* GetBitmapSurface(HBITMAP h)
{
    auto b = Lookup<BitmapData>(h, OBJ_BITMAP);
    return b ? b->surface : nullptr;
}

BOOL GetBitmapDimensionEx(HBITMAP h, SIZE* size)
{
    auto b = Lookup<BitmapData>(h, OBJ_BITMAP);
    if (!b || !size) return FALSE;
    *size = b->dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP h, int cx, int cy, SIZE* old)
{
    auto b = Lookup<BitmapData>(h, OBJ_BITMAP);
    if (!b) return FALSE;
    // The old value is handed out before it is overwritten.
    if (old) *old = b->dimension;
    b->dimension = {cx, cy};
    return TRUE;
}

// ---- regions ----

static HRGN NewRegion(Region r)
{
    auto d = std::make_shared<RegionData>();
    d->rgn = std::move(r);
    return (HRGN)AddObject(d);
}

// Orders the corners so that left <= right and top <= bottom, which lets the callers take them in
// either order.
static RECT Normalized(int l, int t, int r, int b)
{
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return NewRegion(Region(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

// Returns points evenly spaced in angle around the ellipse inscribed in the rectangle, starting at
// its rightmost point. The first point is not repeated at the end.
static std::vector<DPoint> EllipsePoly(double l, double t, double r, double b, int steps)
{
    std::vector<DPoint> pts;
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    for (int i = 0; i < steps; ++i)
    {
        double a = 2 * M_PI * i / steps;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    RECT r = Normalized(left, top, right, bottom);
    // Two points for each pixel of the longer side: 100 x 40 gives 200. Small ellipses still get
    // 16, and anything beyond 1024 pixels stays at 2048.
    int steps = std::clamp((int)(std::max(r.right - r.left, r.bottom - r.top) * 2), 16, 2048);
    return NewRegion(
        Region::FromPolygons({EllipsePoly(r.left, r.top, r.right, r.bottom, steps)}, false));
}

// Traces the outline as one polygon of four quarter arcs with 17 points each. w and h are the full
// width and height of the corner ellipse, not its radii.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h)
{
    RECT r = Normalized(left, top, right, bottom);
    // The corner ellipse is limited to the rectangle, so opposite arcs cannot overlap: w = 20
    // gives a radius of 10, but only 6 in a rectangle 12 wide.
    double rx = std::min<double>(std::abs(w), r.right - r.left) / 2,
           ry = std::min<double>(std::abs(h), r.bottom - r.top) / 2;
    std::vector<DPoint> pts;
    auto corner = [&](double cx, double cy, double a0)
    {
        for (int i = 0; i <= 16; ++i)
        {
            double a = a0 + M_PI / 2 * i / 16;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
    };
    // Each arc starts at the angle where the one before ended. With y pointing down, the order is
    // bottom right, bottom left, top left, top right; another order would make the outline cross
    // itself.
    corner(r.right - rx, r.bottom - ry, 0);
    corner(r.left + rx, r.bottom - ry, M_PI / 2);
    corner(r.left + rx, r.top + ry, M_PI);
    corner(r.right - rx, r.top + ry, 3 * M_PI / 2);
    return NewRegion(Region::FromPolygons({pts}, false));
}

// The points of all polygons lie one after another in pts, and p runs on through them, so the
// counts must add up to no more than the array holds. A negative count abandons the whole region.
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int mode)
{
    if (!pts || !counts || polyCount <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
    std::vector<std::vector<DPoint>> polys;
    const POINT* p = pts;
    for (int i = 0; i < polyCount; ++i)
    {
        if (counts[i] < 0) return nullptr;
        std::vector<DPoint> poly;
        for (int k = 0; k < counts[i]; ++k, ++p)
            poly.push_back({(double)p->x, (double)p->y});
        polys.push_back(std::move(poly));
    }
    return NewRegion(Region::FromPolygons(polys, mode == WINDING));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int mode)
{
    if (count < 0) return nullptr;
    INT c = count;
    // No points give an empty region, not a failure, and pts may then be null; the mode must still
    // be valid.
    if (count == 0) return (mode == ALTERNATE || mode == WINDING) ? NewRegion(Region()) : nullptr;
    return CreatePolyPolygonRgn(pts, &c, 1, mode);
}

// Stores the combination in dst, which must already be a region, and returns its complexity. The
// result is assigned after it has been computed, so dst may also be a source. ERROR means a bad
// handle or mode, with dst unchanged.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    auto d = Lookup<RegionData>(dst, OBJ_REGION);
    auto ra = Lookup<RegionData>(a, OBJ_REGION);
    if (!d || !ra) return ERROR;
    // A copy uses the first source alone; b is not looked up and may be null.
    if (mode == RGN_COPY)
    {
        d->rgn = ra->rgn;
        return d->rgn.Complexity();
    }
    auto rb = Lookup<RegionData>(b, OBJ_REGION);
    if (!rb) return ERROR;
    Region::Op op;
    switch (mode)
    {
    case RGN_AND:
        op = Region::Op::And;
        break;
    case RGN_OR:
        op = Region::Op::Or;
        break;
    case RGN_XOR:
        op = Region::Op::Xor;
        break;
    case RGN_DIFF:
        op = Region::Op::Diff;
        break;
    default:
        return ERROR;
    }
    d->rgn = Region::Combine(ra->rgn, rb->rgn, op);
    return d->rgn.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto ra = Lookup<RegionData>(a, OBJ_REGION), rb = Lookup<RegionData>(b, OBJ_REGION);
    if (!ra || !rb) return ERROR;
    return ra->rgn == rb->rgn;
}

int OffsetRgn(HRGN h, int dx, int dy)
{
    auto r = Lookup<RegionData>(h, OBJ_REGION);
    if (!r) return ERROR;
    r->rgn.Offset(dx, dy);
    return r->rgn.Complexity();
}

BOOL PtInRegion(HRGN h, int x, int y)
{
    auto r = Lookup<RegionData>(h, OBJ_REGION);
    return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT* rc)
{
    auto r = Lookup<RegionData>(h, OBJ_REGION);
    if (!r || !rc) return FALSE;
    // The rectangle is normalized first, so a reversed one is tested as the area it spans.
    return r->rgn.IntersectsRect(Normalized(rc->left, rc->top, rc->right, rc->bottom));
}

int GetRgnBox(HRGN h, RECT* box)
{
    auto r = Lookup<RegionData>(h, OBJ_REGION);
    if (!r || !box) return ERROR;
    *box = r->rgn.Bounds();
    return r->rgn.Complexity();
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom)
{
    auto r = Lookup<RegionData>(h, OBJ_REGION);
    if (!r) return FALSE;
    r->rgn = Region(Normalized(left, top, right, bottom));
    return TRUE;
}

// ---- wrapper classes ----

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Takes over the handle, which the destructor will delete. The Create methods pass their result
// through here, so a failed creation returns FALSE and leaves m_hObject as it was.
BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h) return FALSE;
    m_hObject = h;
    return TRUE;
}

// Hands the handle to the caller, who then has to delete it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// The handle is detached first and kept in a local. If this is a temporary wrapper, the global
// call destroys it, so no member may be touched after that call.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

// On a bad index the member becomes null. A stock handle needs no special care later, because
// deleting it removes nothing.
BOOL CGdiObject::CreateStockObject(int index)
{
    m_hObject = ::GetStockObject(index);
    return m_hObject != nullptr;
}

// Returns the one temporary wrapper for the handle, making it on first request with the class that
// matches the object's type. The pointer is borrowed and ends when the handle is deleted. A null
// or unknown handle gives null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h)
{
    if (!h) return nullptr;
    // Must come before the lock: GetObjectType takes the same mutex, and a second lock by this
    // thread would hang it.
    DWORD type = ::GetObjectType(h);
    if (!type) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto& slot = t.temps[(uintptr_t)h];
    if (!slot)
    {
        switch (type)
        {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            slot = std::make_unique<CPen>();
            break;
        case OBJ_BRUSH:
            slot = std::make_unique<CBrush>();
            break;
        case OBJ_FONT:
            slot = std::make_unique<CFont>();
            break;
        case OBJ_BITMAP:
            slot = std::make_unique<CBitmap>();
            break;
        case OBJ_REGION:
            slot = std::make_unique<CRgn>();
            break;
        default:
            slot = std::make_unique<CGdiObject>();
            break;
        }
    }
    // A temporary wrapper never owns its handle: deleting it leaves the object.
    // Threads that draw at once share the wrappers of shared handles and read
    // them unlocked: the handle is written only when it is not already there.
    if (slot->m_hObject != h) slot->m_hObject = h;
    return slot.get();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount,
                     const DWORD* styles)
{
    return Attach(::ExtCreatePen((DWORD)style, (DWORD)width, brush, (DWORD)styleCount, styles));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    return Attach(::CreatePenIndirect(lp));
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    return Attach(::CreateHatchBrush(hatch, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap ? Attach(::CreatePatternBrush((HBITMAP)bitmap->m_hObject)) : FALSE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    return Attach(::CreateBrushIndirect(lb));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    return Attach(::CreateFontIndirect(lf));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face)
{
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, face));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bm)
{
    return Attach(::CreateBitmapIndirect(bm));
}

// Writes rows from the top down, each padded to 16 bits, and returns the bytes written. Only whole
// rows are delivered: with rows of 40 bytes and a count of 100, two rows and a return value of 80.
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const
{
    auto b = Lookup<BitmapData>(m_hObject, OBJ_BITMAP);
    if (!b || !bits) return 0;
    int w = b->Width(), h = b->Height();
    int bpp = b->mono ? 1 : 32;
    DWORD stride = (DWORD)(((w * bpp + 15) / 16) * 2);
    cairo_surface_flush(b->surface);
    const unsigned char* data = cairo_image_surface_get_data(b->surface);
    int ss = cairo_image_surface_get_stride(b->surface);
    DWORD done = 0;
    for (int y = 0; y < h && done + stride <= count; ++y, done += stride)
    {
        const uint32_t* row = (const uint32_t*)(data + (size_t)y * ss);
        unsigned char* out = (unsigned char*)bits + done;
        if (bpp == 1)
        {
            // Cleared first, because the loop only sets bits; this also zeroes the padding. Pixel
            // 10 lands in byte 1 under mask 0x80 >> 2 = 0x20, and any colour but black counts as
            // set.
            std::memset(out, 0, stride);
            for (int x = 0; x < w; ++x)
                if (row[x] & 0xFFFFFF) out[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
        }
        else
        {
            for (int x = 0; x < w; ++x)
            {
                // The fourth byte is written as zero, whatever the surface holds there.
                uint32_t v = row[x] & 0xFFFFFF;
                std::memcpy(out + x * 4, &v, 4);
            }
        }
    }
    return done;
}

// Reads rows in the same top-down, 16-bit padded layout and returns the bytes used. Rows that
// count does not fully cover keep their old pixels.
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    auto b = Lookup<BitmapData>(m_hObject, OBJ_BITMAP);
    if (!b || !bits) return 0;
    int w = b->Width(), h = b->Height();
    int bpp = b->mono ? 1 : (b->bitCount == 24 ? 24 : 32);
    DWORD stride = (DWORD)(((w * bpp + 15) / 16) * 2);
    cairo_surface_flush(b->surface);
    unsigned char* data = cairo_image_surface_get_data(b->surface);
    int ss = cairo_image_surface_get_stride(b->surface);
    DWORD done = 0;
    for (int y = 0; y < h && done + stride <= count; ++y, done += stride)
    {
        // Every pixel is written with a full alpha byte. A set monochrome bit gives white and a
        // clear one black; colour input is in blue, green, red order, so bytes 10 20 30 become
        // 0xFF302010.
        uint32_t* row = (uint32_t*)(data + (size_t)y * ss);
        const unsigned char* in = (const unsigned char*)bits + done;
        for (int x = 0; x < w; ++x)
        {
            if (bpp == 1)
                row[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
            else if (bpp == 24)
                row[x] = 0xFF000000u | (in[x * 3 + 2] << 16) | (in[x * 3 + 1] << 8) | in[x * 3];
            else
                row[x] = 0xFF000000u | (in[x * 4 + 2] << 16) | (in[x * 4 + 1] << 8) | in[x * 4];
        }
    }
    // Tells Cairo that the pixels changed behind its back, so it does not go on using stale
    // copies.
    cairo_surface_mark_dirty(b->surface);
    return done;
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE s{0, 0};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
    return CSize(s);
}

// Returns the previous dimension, or 0 x 0 if the wrapper holds no bitmap.
CSize CBitmap::SetBitmapDimension(int cx, int cy)
{
    SIZE s{0, 0};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, cx, cy, &s);
    return CSize(s);
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b)
{
    return Attach(::CreateRectRgn(l, t, r, b));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rc)
{
    return Attach(::CreateRectRgnIndirect(rc));
}

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b)
{
    return Attach(::CreateEllipticRgn(l, t, r, b));
}

BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}

BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode)
{
    return Attach(::CreatePolygonRgn(pts, count, mode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int mode)
{
    return Attach(::CreatePolyPolygonRgn(pts, counts, polyCount, mode));
}

// Replaces the contents of the region this wrapper already holds; its handle stays the same. It
// must have been created before, since a null handle gives ERROR. b may be null for RGN_COPY.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode)
{
    return ::CombineRgn((HRGN)m_hObject, a ? (HRGN)a->m_hObject : nullptr,
                        b ? (HRGN)b->m_hObject : nullptr, mode);
}
