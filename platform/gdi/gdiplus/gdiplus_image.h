// Images of the GDI+ subset: Bitmap keeps its pixels in a Cairo image
// surface (32-bit ARGB, premultiplied inside, straight alpha at LockBits,
// GetPixel and SetPixel; 24-bit RGB as an opaque surface). Bitmaps come from
// a size, a packed DIB, a Cairo surface or an image file, and are saved
// through the encoders, which are chosen by MIME type and write through the
// image library. ImageAttributes carries the colour matrix DrawImage applies.
#pragma once

#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/gdiplus/gdiplus_types.h"

#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct HENHMETAFILE__* HENHMETAFILE;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPALETTE__* HPALETTE;

namespace Gdiplus
{
struct BitmapData
{
    UINT Width;
    UINT Height;
    INT Stride;
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

struct ColorMatrix
{
    REAL m[5][5];
};

struct EncoderParameter
{
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};

struct EncoderParameters
{
    UINT Count;
    EncoderParameter Parameter[1];
};

struct ImageCodecInfo
{
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// The encoders: image/bmp, image/jpeg, image/gif, image/tiff, image/png.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

class Image
{
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A bitmap read through the image library; check GetLastStatus.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);

    ImageType GetType() const { return m_type; }
    virtual UINT GetWidth() const;
    virtual UINT GetHeight() const;
    PixelFormat GetPixelFormat() const { return m_format; }
    virtual Status GetBounds(RectF* bounds, Unit* unit) const;
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder,
                const EncoderParameters* params = nullptr);
    Status GetLastStatus() const { return m_lastStatus; }

    // The pixels (NULL for an image that has none); owned by the image.
    cairo_surface_t* GetSurface() const { return m_surface.get(); }

protected:
    explicit Image(ImageType type) : m_type(type) {}
    Status SetStatus(Status s) const { return m_lastStatus = s; }

    ImageType m_type;
    PixelFormat m_format = PixelFormatUndefined;
    gdi::CairoSurfacePtr m_surface;
    mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image
{
public:
    // 32bppARGB, 32bppPARGB, 32bppRGB and 24bppRGB are kept; other formats
    // give InvalidParameter.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
    // A copy of a Cairo image surface (ARGB32 or RGB24).
    explicit Bitmap(cairo_surface_t* surface);
    // A bitmap from a BITMAPINFO (info header or core header and colour
    // table) and separate bits, as DIB sections and clipboard DIBs hand them.
    static Bitmap* FromBITMAPINFO(const void* bitmapInfo, const void* bits);
    // A bitmap from a whole packed DIB of nBytes (optional "BM" file header).
    static Bitmap* FromPackedDib(const void* dib, size_t nBytes);
    // A bitmap from a file of any format the image library reads.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
    // A 32bppRGB copy of a device-dependent bitmap (the palette is unused).
    Bitmap(HBITMAP hbm, HPALETTE hpal);
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }
    // A new device-dependent bitmap of the pixels laid over the background.
    Status GetHBITMAP(const Color& background, HBITMAP* out) const;

    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);

    // Straight-alpha BGRA rows, top-down, 4 * width bytes each.
    std::vector<BYTE> GetArgbPixels() const;

private:
    Bitmap() : Image(ImageTypeBitmap) {}
    bool Allocate(INT width, INT height, PixelFormat format);
    struct Lock
    {
        Rect rect;
        UINT flags;
        std::vector<BYTE> buffer;
    };
    bool m_bLocked = false;
    Lock m_lock;
};

// An enhanced metafile as an image: drawing it plays its records. Its
// bounds are its frame in pixels at the reference device's resolution.
class Metafile : public Image
{
public:
    Metafile(HENHMETAFILE hemf, BOOL deleteEmf);
    Metafile(const BYTE* emf, size_t bytes);
    ~Metafile() override;
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    Status GetBounds(RectF* bounds, Unit* unit) const override;
    UINT GetWidth() const override { return (UINT)m_bounds.Width; }
    UINT GetHeight() const override { return (UINT)m_bounds.Height; }

private:
    std::vector<BYTE> m_bytes;
    RectF m_bounds;
};

class ImageAttributes
{
public:
    ImageAttributes() = default;
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }
    Status SetColorMatrix(const ColorMatrix* matrix,
                          ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);
    Status GetLastStatus() const { return m_lastStatus; }

    bool HasColorMatrix() const { return m_bMatrix; }
    const ColorMatrix& GetColorMatrix() const { return m_matrix; }
    // Applies the matrix to one straight-alpha colour (row vector r g b a 1).
    ARGB Apply(ARGB argb) const;

private:
    bool m_bMatrix = false;
    ColorMatrix m_matrix{};
    ColorMatrixFlags m_flags = ColorMatrixFlagsDefault;
    Status m_lastStatus = Ok;
};

// A wide path as the file system's bytes (UTF-8).
std::string WideToPath(const WCHAR* s);
} // namespace Gdiplus
