#include "feedreader/views/site_icon_image.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdio>
#include <cstdlib>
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

HICON IconFromIconBytes(const std::string& bytes, int nSize)
{
    // The directory: reserved 0, type 1 (icon), the number of pictures, then
    // 16 bytes per picture whose data must lie inside the file.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 6 || Word(p) != 0 || Word(p + 2) != 1) return nullptr;
    const int count = Word(p + 4);
    if (count == 0 || 6 + (size_t)count * 16 > n) return nullptr;
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* e = p + 6 + i * 16;
        const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const uint64_t length = Dword(e + 8), offset = Dword(e + 12);
        if (length == 0 || offset < 6 + (uint64_t)count * 16 || offset + length > n) return nullptr;
        const int distance = std::abs(w - nSize) + std::abs(h - nSize);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    // The image library reports a damaged picture through the log, which
    // would open a window; the caller only needs to know that it failed.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ICO, best) || !image.IsOk()) return nullptr;
    if (image.GetWidth() != nSize || image.GetHeight() != nSize)
        image.Rescale(nSize, nSize, wxIMAGE_QUALITY_HIGH);
    return IconOfImage(image);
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
