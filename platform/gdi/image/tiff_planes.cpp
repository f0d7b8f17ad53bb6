#include "platform/gdi/image/tiff_planes.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Sub-images checked per page: the image library reads only the first.
constexpr int kSubImagesChecked = 4;

// libtiff's messages about a damaged file are not the caller's business here:
// the library reports them again when it reads the file.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct MemoryFile
{
    const unsigned char* data;
    toff_t size;
    toff_t pos;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size) return 0;
    const toff_t count = std::min<toff_t>((toff_t)n, f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, (size_t)count);
    f->pos += count;
    return (tsize_t)count;
}

tsize_t MemWrite(thandle_t, tdata_t, tsize_t)
{
    return -1;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    const int64_t base = whence == SEEK_CUR   ? (int64_t)f->pos
                         : whence == SEEK_END ? (int64_t)f->size
                                              : 0;
    // Offsets travel unsigned; one before the start of the data is refused.
    const int64_t to = base + (int64_t)off;
    if (to < 0) return (toff_t)-1;
    f->pos = (toff_t)to;
    return f->pos;
}

int MemClose(thandle_t)
{
    return 0;
}

toff_t MemSize(thandle_t h)
{
    return static_cast<MemoryFile*>(h)->size;
}

int NoMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void NoUnmap(thandle_t, tdata_t, toff_t) {}

bool CurrentDirectorySupported(TIFF* tif)
{
    uint16_t planar = PLANARCONFIG_CONTIG, bits = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    return planar != PLANARCONFIG_SEPARATE || bits >= 8;
}

// The image library reads the first page and, as its thumbnail, the second
// page (when the first has an EXIF directory) or the first sub-image of the
// page it reads. Pages further on are never read, so their layout is theirs.
bool AllDirectoriesSupported(TIFF* tif)
{
    std::vector<toff_t> subImages;
    for (int page = 0; page < 2; ++page)
    {
        if (!CurrentDirectorySupported(tif)) return false;
        uint16_t count = 0;
        toff_t* offsets = nullptr;
        if (TIFFGetField(tif, TIFFTAG_SUBIFD, &count, &offsets) && offsets)
            subImages.insert(subImages.end(), offsets,
                             offsets + std::min<int>(count, kSubImagesChecked));
        toff_t exif = 0;
        if (page > 0 || !TIFFGetField(tif, TIFFTAG_EXIFIFD, &exif) || !TIFFReadDirectory(tif))
            break;
    }
    for (toff_t off : subImages)
        if (TIFFSetSubDirectory(tif, off) && !CurrentDirectorySupported(tif)) return false;
    return true;
}

TIFFOpenOptions* QuietOptions()
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (opts)
    {
        TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
    }
    return opts;
}

bool Check(TIFF* tif)
{
    if (!tif) return true;
    const bool ok = AllDirectoriesSupported(tif);
    TIFFClose(tif);
    return ok;
}
} // namespace

bool TiffPlanesSupported(const void* pData, size_t nBytes)
{
    if (!pData || nBytes == 0) return true;
    MemoryFile file{static_cast<const unsigned char*>(pData), (toff_t)nBytes, 0};
    TIFFOpenOptions* opts = QuietOptions();
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &file, MemRead, MemWrite, MemSeek, MemClose,
                                  MemSize, NoMap, NoUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return Check(tif);
}

bool TiffFilePlanesSupported(const char* pszPath)
{
    if (!pszPath || !*pszPath) return true;
    TIFFOpenOptions* opts = QuietOptions();
    TIFF* tif = TIFFOpenExt(pszPath, "rm", opts);
    TIFFOpenOptionsFree(opts);
    return Check(tif);
}
