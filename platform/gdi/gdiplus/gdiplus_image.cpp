/*
 * Turns sizes, files, DIBs, device bitmaps and Cairo surfaces into bitmaps, and hands the pixels
 * back as colours, locked buffers, device bitmaps or encoded files. Bitmap::Allocate is the one
 * place that checks size and format and creates the surface, so each way in calls it before any
 * pixel is copied. Code that touches pixel memory directly goes through ReadPixel and WritePixel,
 * which convert between straight alpha and the surface's own form. Constructors cannot return an
 * error, so the outcome is left in the image's last status, which callers must read first. A
 * metafile has no surface and keeps its record bytes and bounds instead.
 */
#include "platform/gdi/gdiplus/gdiplus_image.h"

#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gdiplus
{
using gdi::CairoPtr;
using gdi::CairoSurfacePtr;
using gdi::U16;
using gdi::U32;

namespace
{
// Joins what callers see of an encoder (info) with what Save needs to choose the pixel depth and
// the library format.
struct EncoderEntry
{
    ImageCodecInfo info;
    int format; // the system's image format number
    bool alpha; // keeps an alpha channel
};

// The GUIDs built here differ in their first field alone, so each call in the table needs its own
// d1; Save tells encoders apart by the resulting Clsid.
constexpr GUID MakeGuid(DWORD d1)
{
    return GUID{d1, 0x7A3C, 0x4E21, {0x9D, 0x51, 0x6B, 0x0E, 0x23, 0xC4, 0x88, 0x17}};
}

// GetImageEncoders copies these entries field by field, so the string pointers callers receive
// point at literals that live as long as the program.
const EncoderEntry g_encoders[] = {
    {{MakeGuid(0x10000001), MakeGuid(0x20000001), L"BMP encoder", L"", L"BMP", L"*.BMP;*.DIB;*.RLE",
      L"image/bmp", 7, 1, 0, 0, nullptr, nullptr},
     FIF_BMP,
     true},
    {{MakeGuid(0x10000002), MakeGuid(0x20000002), L"JPEG encoder", L"", L"JPEG",
      L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg", 7, 1, 0, 0, nullptr, nullptr},
     FIF_JPEG,
     false},
    {{MakeGuid(0x10000003), MakeGuid(0x20000003), L"GIF encoder", L"", L"GIF", L"*.GIF",
      L"image/gif", 7, 1, 0, 0, nullptr, nullptr},
     kImageFormatGif,
     false},
    {{MakeGuid(0x10000004), MakeGuid(0x20000004), L"TIFF encoder", L"", L"TIFF", L"*.TIF;*.TIFF",
      L"image/tiff", 7, 1, 0, 0, nullptr, nullptr},
     FIF_TIFF,
     true},
    {{MakeGuid(0x10000005), MakeGuid(0x20000005), L"PNG encoder", L"", L"PNG", L"*.PNG",
      L"image/png", 7, 1, 0, 0, nullptr, nullptr},
     FIF_PNG,
     true},
};
constexpr UINT kEncoderCount = sizeof(g_encoders) / sizeof(g_encoders[0]);

bool SizeOk(INT w, INT h)
{
    // The sides are checked first, and the product is then taken in 64 bits: 65536 x 65536 would
    // not fit in an int.
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           (long long)w * h <= kMaxImagePixels;
}

// Scales each colour by alpha with rounding. With alpha 128, a channel of 100 becomes (100 * 128 +
// 127) / 255 = 50. Opaque pixels pass through unchanged, and fully transparent ones become 0,
// which loses their colour.
inline uint32_t Premultiply(uint32_t argb)
{
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
           mul(argb & 0xFF);
}

// Reverses Premultiply as far as 8 bits allow: alpha 128 and a stored 50 give (50 * 255 + 64) /
// 128 = 100. The return for alpha 0 also avoids a division by zero.
inline uint32_t Unpremultiply(uint32_t p)
{
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // A stored channel larger than its alpha would come out above 255 and spill into the
    // neighbouring channel, hence the limit.
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

// Straight ARGB of a surface pixel.
inline uint32_t ReadPixel(cairo_surface_t* s, const BYTE* data, int stride, int x, int y)
{
    uint32_t p = ((const uint32_t*)(data + (size_t)stride * y))[x];
    // In RGB24 the top byte of a pixel is undefined, so it is forced to opaque instead of being
    // read as alpha.
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) return p | 0xFF000000u;
    return Unpremultiply(p);
}

// Stores a straight ARGB colour in the surface's own form. On an RGB24 surface the alpha is
// dropped without blending. The caller flushes the surface beforehand and marks it dirty
// afterwards, so that a loop over many pixels does so once.
inline void WritePixel(cairo_surface_t* s, BYTE* data, int stride, int x, int y, uint32_t argb)
{
    uint32_t* row = (uint32_t*)(data + (size_t)stride * y);
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24)
        row[x] = argb | 0xFF000000u;
    else
        row[x] = Premultiply(argb);
}

// The formats that Allocate and LockBits accept. The surface has just two layouts, so 24bppRGB is
// also held at 32 bits per pixel; the 3-byte layout appears only in LockBits buffers.
bool FormatKept(PixelFormat f)
{
    return f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB || f == PixelFormat32bppRGB ||
           f == PixelFormat24bppRGB;
}
} // namespace

// Encodes each element as one to four UTF-8 bytes by its value: 0x41 stays one byte, 0xE9 becomes
// C3 A9 and 0x20AC becomes E2 82 AC. Null gives an empty string, which the file constructor
// reports as InvalidParameter.
std::string WideToPath(const WCHAR* s)
{
    std::string out;
    if (!s) return out;
    for (; *s; ++s)
    {
        uint32_t c = (uint32_t)*s;
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
            out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)),
                out += (char)(0x80 | (c & 0x3F));
        else
            out += (char)(0xF0 | (c >> 18)), out += (char)(0x80 | ((c >> 12) & 0x3F)),
                out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    if (!numEncoders || !size) return InvalidParameter;
    *numEncoders = kEncoderCount;
    *size = kEncoderCount * sizeof(ImageCodecInfo);
    return Ok;
}

// The count must match exactly, while size may be larger than needed. Callers get both from
// GetImageEncodersSize and allocate the array themselves.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    if (!encoders || numEncoders != kEncoderCount || size < kEncoderCount * sizeof(ImageCodecInfo))
        return GenericError;
    for (UINT i = 0; i < kEncoderCount; ++i)
        encoders[i] = g_encoders[i].info;
    return Ok;
}

Image::~Image() = default;

// Gives 0 when there is no surface, as after a failed load, so callers need not test for one.
UINT Image::GetWidth() const
{
    return m_surface ? (UINT)cairo_image_surface_get_width(m_surface.get()) : 0;
}

UINT Image::GetHeight() const
{
    return m_surface ? (UINT)cairo_image_surface_get_height(m_surface.get()) : 0;
}

Status Image::GetBounds(RectF* bounds, Unit* unit) const
{
    if (!bounds || !unit) return SetStatus(InvalidParameter);
    *bounds = RectF(0, 0, (REAL)GetWidth(), (REAL)GetHeight());
    *unit = UnitPixel;
    return SetStatus(Ok);
}

// The result is a Bitmap even when loading fails: it is not null, the caller deletes it, and its
// last status tells the outcome.
Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

// Copies the surface into a temporary library image and writes that under the encoder's format. A
// metafile has no surface and so gets InvalidParameter.
Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder,
                   const EncoderParameters* params)
{
    if (!filename || !clsidEncoder || !m_surface) return SetStatus(InvalidParameter);
    if (params && params->Count > 0)
        return SetStatus(NotImplemented); // encoder parameters are not supported
    const EncoderEntry* enc = nullptr;
    for (const EncoderEntry& e : g_encoders)
        if (e.info.Clsid == *clsidEncoder) enc = &e;
    if (!enc) return SetStatus(UnknownImageFormat);
    // The early returns all come before this call, so each startup is matched by the shutdown at
    // the end.
    ImageLibraryStartup();
    const int w = (int)GetWidth(), h = (int)GetHeight();
    // Alpha is written only if both the encoder and the surface have it. Otherwise the file gets
    // 24-bit straight colours with alpha dropped, not blended: a fully transparent pixel is saved
    // as black.
    const bool alpha =
        enc->alpha && cairo_image_surface_get_format(m_surface.get()) == CAIRO_FORMAT_ARGB32;
    FIBITMAP* dib = FreeImage_Allocate(w, h, alpha ? 32 : 24);
    Status st = OutOfMemory;
    if (dib)
    {
        // Drawing that Cairo still holds back must reach memory before the pixels are read
        // directly.
        cairo_surface_flush(m_surface.get());
        const BYTE* data = cairo_image_surface_get_data(m_surface.get());
        const int stride = cairo_image_surface_get_stride(m_surface.get());
        for (int y = 0; y < h; ++y)
        {
            BYTE* row = FreeImage_GetScanLine(dib, h - 1 - y);
            for (int x = 0; x < w; ++x)
            {
                uint32_t c = ReadPixel(m_surface.get(), data, stride, x, y);
                BYTE* px = row + x * (alpha ? 4 : 3);
                px[FI_RGBA_RED] = (BYTE)(c >> 16);
                px[FI_RGBA_GREEN] = (BYTE)(c >> 8);
                px[FI_RGBA_BLUE] = (BYTE)c;
                if (alpha) px[FI_RGBA_ALPHA] = (BYTE)(c >> 24);
            }
        }
        st = SaveImageFile(enc->format, dib, WideToPath(filename).c_str()) ? Ok : Win32Error;
        FreeImage_Unload(dib);
    }
    ImageLibraryShutdown();
    return SetStatus(st);
}

// Builds the new surface fully before moving it into m_surface, so on failure the image keeps what
// it had and only the status changes. Callers stop when it returns false and leave that status in
// place.
bool Bitmap::Allocate(INT width, INT height, PixelFormat format)
{
    if (!SizeOk(width, height) || !FormatKept(format))
    {
        SetStatus(InvalidParameter);
        return false;
    }
    cairo_format_t cf = (format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB)
                            ? CAIRO_FORMAT_ARGB32
                            : CAIRO_FORMAT_RGB24;
    CairoSurfacePtr s(cairo_image_surface_create(cf, width, height));
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked for.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    {
        SetStatus(OutOfMemory);
        return false;
    }
    if (cf == CAIRO_FORMAT_RGB24)
    {
        // opaque black, as a new RGB bitmap is
        CairoPtr cr(cairo_create(s.get()));
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_paint(cr.get());
    }
    m_surface = std::move(s);
    m_format = format;
    SetStatus(Ok);
    return true;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) : Image(ImageTypeBitmap)
{
    Allocate(width, height, format);
}

// Copies the pixels, so the caller keeps its own surface and later drawing on it does not show
// here.
Bitmap::Bitmap(cairo_surface_t* surface) : Image(ImageTypeBitmap)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24))
    {
        SetStatus(InvalidParameter);
        return;
    }
    bool argb = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    if (!Allocate(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                  argb ? PixelFormat32bppARGB : PixelFormat32bppRGB))
        return;
    CairoPtr cr(cairo_create(m_surface.get()));
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), surface, 0, 0);
    cairo_paint(cr.get());
}

namespace
{
// Fills a bitmap from a library image (any depth).
bool FillFromLibraryImage(Bitmap& bmp, FIBITMAP* src)
{
    // Gives one layout to read whatever the source depth or palette. The converted image is a
    // separate one and is unloaded here, while src stays with the caller.
    FIBITMAP* dib32 = FreeImage_ConvertTo32Bits(src);
    if (!dib32) return false;
    cairo_surface_t* s = bmp.GetSurface();
    cairo_surface_flush(s);
    BYTE* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The loops run over the surface's size, so the bitmap must have been allocated with the
    // library image's width and height.
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y)
    {
        const BYTE* row = FreeImage_GetScanLine(dib32, h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* px = row + x * 4;
            uint32_t c = ((uint32_t)px[FI_RGBA_ALPHA] << 24) | ((uint32_t)px[FI_RGBA_RED] << 16) |
                         ((uint32_t)px[FI_RGBA_GREEN] << 8) | px[FI_RGBA_BLUE];
            // Library pixels carry straight alpha; WritePixel premultiplies them for an ARGB32
            // surface or drops alpha for RGB24.
            WritePixel(s, data, stride, x, y, c);
        }
    }
    // Tells Cairo that the memory changed behind its back, so that it does not use stale cached
    // content.
    cairo_surface_mark_dirty(s);
    FreeImage_Unload(dib32);
    return true;
}
} // namespace

// Returns a bitmap the caller owns, never null; a DIB that cannot be read shows in its status. The
// pixels end up in the bitmap's own surface, so dib may be freed after the call.
Bitmap* Bitmap::FromPackedDib(const void* dib, size_t nBytes)
{
    Bitmap* bmp = new Bitmap();
    ImageLibraryStartup();
    FIBITMAP* fi = PackedDibToFreeImage(dib, nBytes);
    if (!fi)
        bmp->SetStatus(InvalidParameter);
    else
    {
        // The fourth byte of a 32-bit DIB is not taken as alpha, so the result is opaque. The file
        // constructor, in contrast, does keep alpha at 32 bits.
        PixelFormat f = FreeImage_GetBPP(fi) == 32 ? PixelFormat32bppRGB : PixelFormat24bppRGB;
        // Filling is tried only after Allocate succeeds, so a refused size keeps its
        // InvalidParameter status.
        if (bmp->Allocate((INT)FreeImage_GetWidth(fi), (INT)FreeImage_GetHeight(fi), f) &&
            !FillFromLibraryImage(*bmp, fi))
            bmp->SetStatus(OutOfMemory);
        FreeImage_Unload(fi);
    }
    ImageLibraryShutdown();
    return bmp;
}

// Measures the header and bits, joins them in one block and lets FromPackedDib decode it. No
// lengths are passed in, so the caller's memory must hold everything the header announces.
Bitmap* Bitmap::FromBITMAPINFO(const void* bitmapInfo, const void* bits)
{
    const BYTE* bi = (const BYTE*)bitmapInfo;
    if (!bi || !bits)
    {
        Bitmap* bmp = new Bitmap();
        bmp->SetStatus(InvalidParameter);
        return bmp;
    }
    // The header and colour table are measured like the packed DIB reader
    // does; the bits follow them in one block.
    DWORD hdr = U32(bi);
    long long w, h;
    unsigned bpp;
    DWORD clrUsed = 0, compression = 0;
    size_t entry = 4;
    // The 12-byte core header has unsigned 16-bit sides and 3-byte colour entries; the longer
    // headers have signed 32-bit sides and 4-byte entries.
    if (hdr == 12)
        w = U16(bi + 4), h = U16(bi + 6), bpp = U16(bi + 10), entry = 3;
    else
    {
        w = (int32_t)U32(bi + 4), h = (int32_t)U32(bi + 8), bpp = U16(bi + 14);
        compression = U32(bi + 16), clrUsed = U32(bi + 32);
    }
    // A negative height marks top-down rows. Only the local value is changed, for the size sums;
    // the copied header keeps its sign for the decoder.
    if (h < 0) h = -h;
    // Header sizes outside the known range are turned into 0, which the next test rejects.
    if (hdr != 12 && (hdr < 40 || hdr > 124)) hdr = 0;
    if (!hdr ||
        !SizeOk((INT)std::min<long long>(w, 1 << 30), (INT)std::min<long long>(h, 1 << 30)) ||
        bpp == 0 || bpp > 32 || (compression != 0 && compression != 3))
    {
        Bitmap* bmp = new Bitmap();
        bmp->SetStatus(InvalidParameter);
        return bmp;
    }
    // A zero count means a full table for up to 8 bits per pixel, so 4 bits give 16 entries;
    // deeper formats then have none.
    size_t colors = clrUsed ? std::min<DWORD>(clrUsed, 256) : (bpp <= 8 ? (1u << bpp) : 0);
    // With a 40-byte header the three bit-field masks follow it as 12 extra bytes, while longer
    // headers contain them. An 8-bit image with a zero count gives 40 + 256 * 4 = 1064.
    size_t head = hdr + (hdr == 40 && compression == 3 ? 12 : 0) + colors * entry;
    // DIB rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, rounded up to 16 bytes.
    size_t nBits = ((size_t)w * bpp + 31) / 32 * 4 * (size_t)h;
    std::vector<BYTE> packed(head + nBits);
    std::memcpy(packed.data(), bi, head);
    std::memcpy(packed.data() + head, bits, nBits);
    return FromPackedDib(packed.data(), packed.size());
}

// A null or empty name gives InvalidParameter, and any failure to load gives FileNotFound. The
// second parameter has no effect.
Bitmap::Bitmap(const WCHAR* filename, BOOL) : Image(ImageTypeBitmap)
{
    std::string path = WideToPath(filename);
    ImageLibraryStartup();
    FIBITMAP* fi = path.empty() ? nullptr : LoadImageFile(-1, path.c_str());
    if (!fi)
        SetStatus(path.empty() ? InvalidParameter : FileNotFound);
    else
    {
        // Images of lower depth can be transparent too, through a palette for instance, so the
        // depth alone does not decide.
        bool alpha = FreeImage_GetBPP(fi) == 32 || FreeImage_IsTransparent(fi);
        if (Allocate((INT)FreeImage_GetWidth(fi), (INT)FreeImage_GetHeight(fi),
                     alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB) &&
            !FillFromLibraryImage(*this, fi))
            SetStatus(OutOfMemory);
        FreeImage_Unload(fi);
    }
    ImageLibraryShutdown();
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE) : Image(ImageTypeBitmap)
{
    cairo_surface_t* s = hbm ? GetBitmapSurface(hbm) : nullptr;
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
    {
        SetStatus(InvalidParameter);
        return;
    }
    cairo_surface_flush(s);
    if (!Allocate(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                  PixelFormat32bppRGB))
        return;
    CairoPtr cr(cairo_create(m_surface.get()));
    cairo_set_source_surface(cr.get(), s, 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
}

// Paints the background first and the image over it with Cairo's default operator, so translucent
// pixels blend. The background's own alpha is ignored. On success the caller owns the new bitmap.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const
{
    if (!out || !m_surface) return SetStatus(InvalidParameter);
    const int w = (int)GetWidth(), h = (int)GetHeight();
    CairoSurfacePtr flat(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    CairoPtr cr(cairo_create(flat.get()));
    ARGB c = background.GetValue();
    cairo_set_source_rgb(cr.get(), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                         (c & 0xFF) / 255.0);
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), m_surface.get(), 0, 0);
    cairo_paint(cr.get());
    // Ends drawing on the surface before it is handed on.
    cr.reset();
    *out = CreateBitmapFromSurface(flat.get());
    return SetStatus(*out ? Ok : OutOfMemory);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm)
{
    return new Bitmap(filename, useIcm);
}

// Returns a new bitmap that the caller owns, also on failure. The rectangle must lie inside the
// image; an empty one is refused by Allocate.
Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const
{
    Bitmap* bmp = new Bitmap();
    if (!m_surface || rect.X < 0 || rect.Y < 0 || rect.GetRight() > (INT)GetWidth() ||
        rect.GetBottom() > (INT)GetHeight())
    {
        bmp->SetStatus(InvalidParameter);
        return bmp;
    }
    if (!bmp->Allocate(rect.Width, rect.Height, format)) return bmp;
    CairoPtr cr(cairo_create(bmp->m_surface.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    // The negative offset brings source pixel (rect.X, rect.Y) to the origin of the copy.
    cairo_set_source_surface(cr.get(), m_surface.get(), -rect.X, -rect.Y);
    cairo_paint(cr.get());
    return bmp;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || !m_surface || x < 0 || y < 0 || x >= (INT)GetWidth() || y >= (INT)GetHeight())
        return SetStatus(InvalidParameter);
    cairo_surface_flush(m_surface.get());
    *color = Color(ReadPixel(m_surface.get(), cairo_image_surface_get_data(m_surface.get()),
                             cairo_image_surface_get_stride(m_surface.get()), x, y));
    return SetStatus(Ok);
}

// Refused while locked, since UnlockBits could overwrite the new pixel with the buffer's content.
// GetPixel stays allowed.
Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (!m_surface || x < 0 || y < 0 || x >= (INT)GetWidth() || y >= (INT)GetHeight())
        return SetStatus(InvalidParameter);
    if (m_bLocked) return SetStatus(WrongState);
    cairo_surface_flush(m_surface.get());
    WritePixel(m_surface.get(), cairo_image_surface_get_data(m_surface.get()),
               cairo_image_surface_get_stride(m_surface.get()), x, y, color.GetValue());
    cairo_surface_mark_dirty(m_surface.get());
    return SetStatus(Ok);
}

std::vector<BYTE> Bitmap::GetArgbPixels() const
{
    std::vector<BYTE> out;
    if (!m_surface) return out;
    const int w = (int)GetWidth(), h = (int)GetHeight();
    // Rows are packed with no padding, and the size is worked out in size_t so that large images
    // do not overflow an int.
    out.resize((size_t)w * h * 4);
    cairo_surface_flush(m_surface.get());
    const BYTE* data = cairo_image_surface_get_data(m_surface.get());
    const int stride = cairo_image_surface_get_stride(m_surface.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t c = ReadPixel(m_surface.get(), data, stride, x, y);
            // Copying the 32-bit value as it lies in memory gives B, G, R, A on a little-endian
            // machine.
            std::memcpy(out.data() + ((size_t)y * w + x) * 4, &c, 4);
        }
    return out;
}

// Copies the rectangle out in the requested format and remembers it for UnlockBits. One lock can
// be held at a time. All checks come before the state changes, so a refused call leaves the bitmap
// unlocked.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data)
{
    if (!data || !m_surface) return SetStatus(InvalidParameter);
    if (m_bLocked) return SetStatus(WrongState);
    Rect r = rect ? *rect : Rect(0, 0, (INT)GetWidth(), (INT)GetHeight());
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.GetRight() > (INT)GetWidth() ||
        r.GetBottom() > (INT)GetHeight())
        return SetStatus(InvalidParameter);
    if (!FormatKept(format) || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
        return SetStatus(InvalidParameter);
    const bool user = (flags & ImageLockModeUserInputBuf) != 0;
    const int bytesPP = format == PixelFormat24bppRGB ? 3 : 4;
    // Rounds the row up to a multiple of 4: 5 pixels of 3 bytes are 15, which gives 16.
    int stride = (r.Width * bytesPP + 3) & ~3;
    BYTE* scan0;
    if (user)
    {
        // A caller's buffer may have a negative stride, with Scan0 at the top row and later rows
        // at lower addresses, so its absolute value is compared.
        if (!data->Scan0 || std::abs(data->Stride) < r.Width * bytesPP)
            return SetStatus(InvalidParameter);
        stride = data->Stride;
        scan0 = (BYTE*)data->Scan0;
        m_lock.buffer.clear();
    }
    else
    {
        m_lock.buffer.assign((size_t)stride * r.Height, 0);
        // Points into m_lock.buffer, so it is valid only until UnlockBits clears that buffer.
        scan0 = m_lock.buffer.data();
    }
    cairo_surface_flush(m_surface.get());
    const BYTE* src = cairo_image_surface_get_data(m_surface.get());
    const int sstride = cairo_image_surface_get_stride(m_surface.get());
    for (int y = 0; y < r.Height; ++y)
    {
        // The signed offset lets a negative stride step backwards.
        BYTE* row = scan0 + (ptrdiff_t)stride * y;
        for (int x = 0; x < r.Width; ++x)
        {
            uint32_t c = ReadPixel(m_surface.get(), src, sstride, r.X + x, r.Y + y);
            if (format == PixelFormat24bppRGB)
                row[x * 3] = (BYTE)c, row[x * 3 + 1] = (BYTE)(c >> 8),
                        row[x * 3 + 2] = (BYTE)(c >> 16);
            else
            {
                if (format == PixelFormat32bppPARGB)
                    c = Premultiply(c);
                else if (format == PixelFormat32bppRGB)
                    c |= 0xFF000000u;
                std::memcpy(row + x * 4, &c, 4);
            }
        }
    }
    data->Width = (UINT)r.Width;
    data->Height = (UINT)r.Height;
    data->Stride = stride;
    data->PixelFormat = format;
    data->Scan0 = scan0;
    data->Reserved = 0;
    m_lock.rect = r;
    m_lock.flags = flags;
    m_bLocked = true;
    return SetStatus(Ok);
}

// Writes the buffer back if the lock was taken for writing. Position and size come from the stored
// lock, but Scan0, Stride and PixelFormat come from data, so the caller must pass the values
// LockBits filled in.
Status Bitmap::UnlockBits(BitmapData* data)
{
    if (!data || !m_bLocked) return SetStatus(WrongState);
    if (m_lock.flags & ImageLockModeWrite)
    {
        const Rect& r = m_lock.rect;
        BYTE* dst = cairo_image_surface_get_data(m_surface.get());
        const int dstride = cairo_image_surface_get_stride(m_surface.get());
        const BYTE* scan0 = (const BYTE*)data->Scan0;
        for (int y = 0; y < r.Height; ++y)
        {
            const BYTE* row = scan0 + (ptrdiff_t)data->Stride * y;
            for (int x = 0; x < r.Width; ++x)
            {
                uint32_t c;
                if (data->PixelFormat == PixelFormat24bppRGB)
                    c = 0xFF000000u | ((uint32_t)row[x * 3 + 2] << 16) |
                        ((uint32_t)row[x * 3 + 1] << 8) | row[x * 3];
                else
                {
                    std::memcpy(&c, row + x * 4, 4);
                    if (data->PixelFormat == PixelFormat32bppPARGB)
                        c = Unpremultiply(c);
                    else if (data->PixelFormat == PixelFormat32bppRGB)
                        c |= 0xFF000000u;
                }
                WritePixel(m_surface.get(), dst, dstride, r.X + x, r.Y + y, c);
            }
        }
        cairo_surface_mark_dirty(m_surface.get());
    }
    m_lock.buffer.clear();
    m_bLocked = false;
    return SetStatus(Ok);
}

// Copies the bytes and works out the bounds in pixels. If the header cannot be read, m_bytes stays
// empty, which GetBounds reports as InvalidParameter.
Metafile::Metafile(const BYTE* emf, size_t bytes) : Image(ImageTypeMetafile)
{
    EmfHeaderInfo h;
    if (!emf || !ReadEmfHeader(emf, bytes, &h))
    {
        SetStatus(InvalidParameter);
        return;
    }
    m_bytes.assign(emf, emf + bytes);
    // Pixels per millimetre of the reference device, or 96 dpi if the header gives no usable size.
    // The frame is in hundredths of a millimetre: at 1920 pixels over 480 mm the scale is 4, so a
    // frame 2540 wide gives 25.4 * 4 = 101.6 pixels.
    double pxX = h.device[0] > 0 && h.millimeters[0] > 0 ? (double)h.device[0] / h.millimeters[0]
                                                         : 96 / 25.4;
    double pxY = h.device[1] > 0 && h.millimeters[1] > 0 ? (double)h.device[1] / h.millimeters[1]
                                                         : 96 / 25.4;
    m_bounds = RectF((REAL)(h.frame[0] / 100.0 * pxX), (REAL)(h.frame[1] / 100.0 * pxY),
                     (REAL)((h.frame[2] - h.frame[0]) / 100.0 * pxX),
                     (REAL)((h.frame[3] - h.frame[1]) / 100.0 * pxY));
    m_format = PixelFormat32bppARGB;
    SetStatus(Ok);
}

Metafile::Metafile(HENHMETAFILE hemf, BOOL deleteEmf) : Image(ImageTypeMetafile)
{
    // The first call, with no buffer, asks for the size; the second must then deliver exactly that
    // many bytes.
    UINT n = GetEnhMetaFileBits(hemf, 0, nullptr);
    std::vector<BYTE> bytes(n);
    if (!n || GetEnhMetaFileBits(hemf, n, bytes.data()) != n)
    {
        SetStatus(InvalidParameter);
        return;
    }
    Metafile copy(bytes.data(), bytes.size());
    m_bytes = copy.m_bytes, m_bounds = copy.m_bounds, m_format = copy.m_format;
    SetStatus(copy.GetLastStatus());
    // Deleting comes after the bytes are copied, since the image no longer needs the handle from
    // then on.
    if (deleteEmf) DeleteEnhMetaFile(hemf);
}

Metafile::~Metafile() = default;

Status Metafile::GetBounds(RectF* bounds, Unit* unit) const
{
    if (!bounds || !unit || m_bytes.empty()) return SetStatus(InvalidParameter);
    *bounds = m_bounds;
    *unit = UnitPixel;
    return SetStatus(Ok);
}

// Refused calls return before the members are touched, so an earlier matrix stays in force.
Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags,
                                       ColorAdjustType type)
{
    if (!matrix || (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap))
        return m_lastStatus = InvalidParameter;
    if (flags == ColorMatrixFlagsAltGray)
        return m_lastStatus = NotImplemented; // no separate grey matrix is kept
    m_matrix = *matrix;
    m_flags = flags;
    m_bMatrix = true;
    return m_lastStatus = Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType)
{
    // The old matrix values stay in place but have no effect, because Apply tests this flag first.
    m_bMatrix = false;
    return m_lastStatus = Ok;
}

Status ImageAttributes::Reset(ColorAdjustType)
{
    m_bMatrix = false;
    m_flags = ColorMatrixFlagsDefault;
    return m_lastStatus = Ok;
}

// Multiplies the row vector by the matrix, so row i says how input i feeds each output and row 4
// holds the constant offsets. With an identity matrix and m[4][0] = 0.5, a red of 0 becomes 0.5 *
// 255, rounded to 128.
ARGB ImageAttributes::Apply(ARGB argb) const
{
    if (!m_bMatrix) return argb;
    double in[5] = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                    (argb & 0xFF) / 255.0, (argb >> 24) / 255.0, 1};
    // Exact comparison works here, as equal channel bytes divide to equal doubles.
    if (m_flags == ColorMatrixFlagsSkipGrays && in[0] == in[1] && in[1] == in[2]) return argb;
    BYTE out[4];
    for (int j = 0; j < 4; ++j)
    {
        double v = 0;
        for (int i = 0; i < 5; ++i)
            v += in[i] * m_matrix.m[i][j];
        // Limiting the sum to 0..1 before scaling keeps it within a byte, so it saturates and does
        // not wrap.
        out[j] = (BYTE)std::lround(std::clamp(v, 0.0, 1.0) * 255);
    }
    // The results are in r, g, b, a order, while MakeARGB takes alpha first.
    return Color::MakeARGB(out[3], out[0], out[1], out[2]);
}
} // namespace Gdiplus
