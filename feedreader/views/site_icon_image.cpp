#include "feedreader/views/site_icon_image.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace
{
uint16_t Word(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint32_t Dword(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint32_t BigEndianDword(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// The bytes of one row of a bitmap, padded to 32 bits.
uint64_t RowBytes(int64_t width, int bits)
{
    return (((uint64_t)width * (uint64_t)bits + 31) / 32) * 4;
}

// Whether one picture of an icon file (a PNG file, or a bitmap without its
// file header whose height counts the mask's rows too) declares a size an
// icon may have and, for a bitmap, holds the pixels it declares. The image
// library allocates and decodes whatever a header declares, so this is
// checked before it sees the picture.
bool IsIconPictureSane(const uint8_t* p, size_t n)
{
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(p, kPngSignature, 8) == 0)
    {
        // The first chunk is the image header: length 13, "IHDR", width, height.
        if (n < 33 || BigEndianDword(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
            return false;
        const uint32_t width = BigEndianDword(p + 16), height = BigEndianDword(p + 20);
        return width >= 1 && width <= kMaxIconSide && height >= 1 && height <= kMaxIconSide;
    }
    if (n < 40) return false;
    const uint32_t headerSize = Dword(p);
    if (headerSize < 40 || headerSize > n) return false;
    const int64_t width = (int32_t)Dword(p + 4);
    int64_t height = (int32_t)Dword(p + 8);
    const int bits = Word(p + 14);
    const uint32_t compression = Dword(p + 16);
    uint64_t colours = Dword(p + 32);
    if (height < 0) height = -height;
    // The height holds the picture's rows and the mask's.
    if (width < 1 || width > kMaxIconSide || height < 2 || height > 2 * (int64_t)kMaxIconSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Uncompressed pixels, or 16 and 32-bit ones with colour masks.
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
    if (bits <= 8)
    {
        if (colours == 0) colours = 1u << bits;
        if (colours > (1u << bits)) return false;
    }
    else
        colours = 0;
    const uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const uint64_t pixels = RowBytes(width, bits) * (uint64_t)(height / 2);
    return headerSize + masks + colours * 4 + pixels <= n;
}

HICON IconOfImage(const wxImage& image)
{
    if (!image.IsOk()) return nullptr;
    return IconHandleFromBitmap(wxBitmap(image));
}
} // namespace

bool ReadIconFileBytes(const char* pszPath, std::string& bytes)
{
    if (!pszPath || !*pszPath) return false;
    // A folder or a device of that name is no icon file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pszPath, ec)) return false;
    const uintmax_t size = std::filesystem::file_size(pszPath, ec);
    if (ec || size > kMaxIconFileBytes) return false;
    std::FILE* file = std::fopen(pszPath, "rb");
    if (!file) return false;
    bytes.assign((size_t)size, '\0');
    const size_t read = size ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    std::fclose(file);
    bytes.resize(read);
    return read == size;
}

bool IconImageFromIconBytes(const std::string& bytes, int nSize, wxImage& image)
{
    // The directory: reserved 0, type 1 (icon), the number of pictures, then
    // 16 bytes per picture whose data must lie inside the file.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 6 || Word(p) != 0 || Word(p + 2) != 1) return false;
    const int count = Word(p + 4);
    if (count == 0 || 6 + (size_t)count * 16 > n) return false;
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* e = p + 6 + i * 16;
        const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const uint64_t length = Dword(e + 8), offset = Dword(e + 12);
        if (length == 0 || offset < 6 + (uint64_t)count * 16 || offset + length > n) return false;
        const int distance = std::abs(w - nSize) + std::abs(h - nSize);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    const uint8_t* e = p + 6 + best * 16;
    if (!IsIconPictureSane(p + Dword(e + 12), Dword(e + 8))) return false;
    // The image library reports a damaged picture through the log, which
    // would open a window; the caller only needs to know that it failed.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ICO, best) || !image.IsOk()) return false;
    if (image.GetWidth() != nSize || image.GetHeight() != nSize)
        image.Rescale(nSize, nSize, wxIMAGE_QUALITY_HIGH);
    return true;
}

HICON IconFromIconBytes(const std::string& bytes, int nSize)
{
    wxImage image;
    return IconImageFromIconBytes(bytes, nSize, image) ? IconOfImage(image) : nullptr;
}

HICON LoadIconImageFile(const char* pszPath, int nSize)
{
    std::string bytes;
    if (!ReadIconFileBytes(pszPath, bytes)) return nullptr;
    return IconFromIconBytes(bytes, nSize);
}

HICON IconFromBitmapBytes(const std::string& bytes)
{
    BitmapFilePixels pixels;
    if (!ReadBitmapFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels))
        return nullptr;
    wxImage image(pixels.nWidth, pixels.nHeight, false);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < pixels.pixels.size(); ++i)
    {
        const uint32_t v = pixels.pixels[i];
        rgb[i * 3] = (unsigned char)(v >> 16);
        rgb[i * 3 + 1] = (unsigned char)(v >> 8);
        rgb[i * 3 + 2] = (unsigned char)v;
    }
    // Stretched as a blit would, pixel for pixel.
    image.Rescale(kLargeIconSize, kLargeIconSize, wxIMAGE_QUALITY_NEAREST);
    return IconOfImage(image);
}

HICON BitmapFileToIcon(const char* pszPath)
{
    std::string bytes;
    if (!ReadIconFileBytes(pszPath, bytes)) return nullptr;
    return IconFromBitmapBytes(bytes);
}

void EnsureIconImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
}
