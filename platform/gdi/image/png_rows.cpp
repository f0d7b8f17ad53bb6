#include "platform/gdi/image/png_rows.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace
{
// 72 dots per inch, the resolution a new picture of the image library has.
constexpr png_uint_32 kDotsPerMeter = 2835;

// The PNG library reports errors by a long jump back to the call that
// failed; each call below sets its own jump point and holds no object that
// needs destroying.
void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}
} // namespace

struct CPngRowWriter::Impl
{
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int nHeight = 0;
    int nRowsWritten = 0;
    bool bFailed = false;

    ~Impl() { Release(); }

    void Release()
    {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        png = nullptr;
        info = nullptr;
        if (file) std::fclose(file);
        file = nullptr;
    }

    bool WriteHeader(int w, int h)
    {
        if (setjmp(png_jmpbuf(png))) return false;
        png_init_io(png, file);
        png_set_pHYs(png, info, kDotsPerMeter, kDotsPerMeter, PNG_RESOLUTION_METER);
        png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        // Every row filtered by its difference from the row above, packed at
        // zlib level 2: a drawing's flat areas and repeated rows pack almost as
        // tightly as with a filter chosen per row at the default level, for a
        // third of the time (most of an export's time went into the encoder).
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 2);
        png_write_info(png, info);
        png_set_bgr(png);
        return true;
    }

    bool Row(const BYTE* p)
    {
        if (setjmp(png_jmpbuf(png))) return false;
        png_write_row(png, const_cast<png_bytep>(p));
        return true;
    }

    bool End()
    {
        if (setjmp(png_jmpbuf(png))) return false;
        png_write_end(png, info);
        return true;
    }
};

CPngRowWriter::CPngRowWriter() : m_impl(std::make_unique<Impl>()) {}

CPngRowWriter::~CPngRowWriter() = default;

BOOL CPngRowWriter::Open(const char* pszPath, int nWidth, int nHeight)
{
    Impl& d = *m_impl;
    d.Release();
    d.bFailed = true;
    d.nHeight = nHeight;
    d.nRowsWritten = 0;
    if (!pszPath || nWidth <= 0 || nHeight <= 0 || nWidth > 0x7FFFFFFF / 3) return FALSE;
    d.file = std::fopen(pszPath, "wbe");
    if (!d.file) return FALSE;
    d.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.info || !d.WriteHeader(nWidth, nHeight))
    {
        d.Release();
        return FALSE;
    }
    d.bFailed = false;
    return TRUE;
}

BOOL CPngRowWriter::WriteRow(const BYTE* pBgr)
{
    Impl& d = *m_impl;
    if (d.bFailed || !d.png || !pBgr || d.nRowsWritten >= d.nHeight) return FALSE;
    if (!d.Row(pBgr))
    {
        d.bFailed = true;
        return FALSE;
    }
    ++d.nRowsWritten;
    return TRUE;
}

BOOL CPngRowWriter::Close()
{
    Impl& d = *m_impl;
    bool ok = !d.bFailed && d.png && d.nRowsWritten == d.nHeight && d.End();
    if (d.png) png_destroy_write_struct(&d.png, &d.info);
    d.png = nullptr;
    d.info = nullptr;
    if (d.file)
    {
        ok = std::fclose(d.file) == 0 && ok;
        d.file = nullptr;
    }
    d.bFailed = true;
    return ok ? TRUE : FALSE;
}
