/*
 * Lets FreeImage read and write GIF images by way of giflib, as a plugin made of plain functions.
 * InitGifPlugin enters them in the plugin table; after that an open creates a GifHandle, load or
 * save works on it, and close frees it. giflib does its input and output through two small
 * callbacks that forward to the FreeImageIO functions kept in that handle. Loading yields an 8-bit
 * image the size of the GIF's screen, and saving accepts 8-bit images. The two libraries store
 * rows in opposite vertical order, so both directions flip them.
 */
#include "platform/gdi/image/gif_codec.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// The id FreeImage assigned at registration; Report needs it to say which format a message belongs
// to. It is -1 until InitGifPlugin runs.
int g_formatId = -1;

// State of one open file, shared by open, load, save, close and the giflib callbacks. GifOpen
// allocates it and GifClose deletes it. io is kept as a pointer, so it has to stay valid for as
// long as the handle.
struct GifHandle
{
    FreeImageIO* io = nullptr;
    fi_handle handle = nullptr;
    GifFileType* gif = nullptr;
    // Palette index of the transparent colour, or -1 for none. It is stored here because the
    // extension that sets it comes before the image it applies to.
    int transparent = -1;
    int reading = 0;
};

const char* DLL_CALLCONV GifFormatName()
{
    return "GIF";
}
const char* DLL_CALLCONV GifDescription()
{
    return "Graphics Interchange Format";
}
const char* DLL_CALLCONV GifExtensions()
{
    return "gif";
}
const char* DLL_CALLCONV GifRegExpr()
{
    return "^GIF";
}
const char* DLL_CALLCONV GifMimeType()
{
    return "image/gif";
}
BOOL DLL_CALLCONV GifSupportsExportBpp(int bpp)
{
    return bpp == 8;
}
BOOL DLL_CALLCONV GifSupportsExportType(FREE_IMAGE_TYPE type)
{
    return type == FIT_BITMAP;
}

BOOL DLL_CALLCONV GifValidate(FreeImageIO* io, fi_handle handle)
{
    BYTE sig[6] = {};
    unsigned n = io->read_proc(sig, 1, 6, handle);
    // Goes back by the number of bytes actually read, so even a stream shorter than 6 bytes ends
    // up where it started.
    io->seek_proc(handle, -(long)n, SEEK_CUR);
    // Six bytes must be present, but only the first three are compared, so the version that
    // follows does not matter.
    return n == 6 && sig[0] == 'G' && sig[1] == 'I' && sig[2] == 'F';
}

// UserData is the GifHandle passed to DGifOpen. The count is returned unchanged, and giflib treats
// fewer bytes than it asked for as an error.
int GifReadFunc(GifFileType* gif, GifByteType* buf, int len)
{
    auto* h = static_cast<GifHandle*>(gif->UserData);
    return (int)h->io->read_proc(buf, 1, (unsigned)len, h->handle);
}

int GifWriteFunc(GifFileType* gif, const GifByteType* buf, int len)
{
    auto* h = static_cast<GifHandle*>(gif->UserData);
    return (int)h->io->write_proc((void*)buf, 1, (unsigned)len, h->handle);
}

// Returns the handle that FreeImage later passes to load, save and close as data, or null on
// failure, with nothing left allocated.
void* DLL_CALLCONV GifOpen(FreeImageIO* io, fi_handle handle, BOOL read)
{
    auto* h = new (std::nothrow) GifHandle;
    if (!h) return nullptr;
    h->io = io;
    h->handle = handle;
    h->reading = read ? 1 : 0;
    int err = 0;
    if (read)
        h->gif = DGifOpen(h, GifReadFunc, &err);
    else
    {
        h->gif = EGifOpen(h, GifWriteFunc, &err);
        // Selects GIF89a, the version that defines the graphics control extension GifSave writes
        // for transparency.
        if (h->gif) EGifSetGifVersion(h->gif, true);
    }
    if (!h->gif)
    {
        delete h;
        return nullptr;
    }
    return h;
}

void DLL_CALLCONV GifClose(FreeImageIO*, fi_handle, void* data)
{
    auto* h = static_cast<GifHandle*>(data);
    // Nothing to release when the open failed and gave no handle.
    if (!h) return;
    int err = 0;
    if (h->gif)
    {
        if (h->reading)
            DGifCloseFile(h->gif, &err);
        else
            EGifCloseFile(h->gif, &err);
    }
    delete h;
}

void Report(const char* msg)
{
    FreeImage_OutputMessageProc(g_formatId, "%s", msg);
}

// Reads the rows of the current image into the screen-sized image; false
// when giflib fails.
bool ReadRows(GifFileType* gif, FIBITMAP* dib)
{
    // The caller has checked that this rectangle lies within the screen; the writes below depend
    // on it.
    const GifImageDesc& d = gif->Image;
    const int screenH = gif->SHeight;
    auto readRow = [&](int r)
    {
        BYTE* line = FreeImage_GetScanLine(dib, screenH - 1 - (d.Top + r));
        return DGifGetLine(gif, line + d.Left, d.Width) == GIF_OK;
    };
    if (d.Interlace)
    {
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int r = start[pass]; r < d.Height; r += step[pass])
                if (!readRow(r)) return false;
    }
    else
        for (int r = 0; r < d.Height; ++r)
            if (!readRow(r)) return false;
    return true;
}

FIBITMAP* DLL_CALLCONV GifLoad(FreeImageIO*, fi_handle, int, int, void* data)
{
    auto* h = static_cast<GifHandle*>(data);
    if (!h || !h->gif || !h->reading) return nullptr;
    GifFileType* gif = h->gif;
    FIBITMAP* dib = nullptr;
    const char* error = nullptr;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    // Walks the records until the first image or the end of the file. A break with error set leads
    // to the shared cleanup below the loop.
    do
    {
        if (DGifGetRecordType(gif, &type) != GIF_OK)
        {
            error = "io error or invalid gif format";
            break;
        }
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK)
            {
                error = "io error or invalid gif format";
                break;
            }
            // ext[0] is the block's length, ext[1] the packed flags.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] > 3 && (ext[1] & 1))
                h->transparent = ext[4];
            // The remaining sub-blocks have to be read until ext becomes null, otherwise the next
            // record would be looked for in the middle of this one.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK)
                {
                    error = "io error or invalid gif format";
                    break;
                }
            // The break above leaves only the inner loop, so the error has to be tested again
            // here.
            if (error) break;
        }
        else if (type == IMAGE_DESC_RECORD_TYPE)
        {
            if (DGifGetImageDesc(gif) != GIF_OK)
            {
                error = "io error or invalid gif format";
                break;
            }
            const GifImageDesc& d = gif->Image;
            // Widened so that neither the sums with Left and Top nor the product sw * sh can
            // overflow an int.
            const long long sw = gif->SWidth, sh = gif->SHeight;
            if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 ||
                (long long)d.Left + d.Width > sw || (long long)d.Top + d.Height > sh)
            {
                error = "invalid gif dimensions";
                break;
            }
            // The same bounds as every other image the program loads.
            if (sw <= 0 || sh <= 0 || sw > kMaxImageSide || sh > kMaxImageSide ||
                sw * sh > kMaxImagePixels)
            {
                error = "invalid gif dimensions";
                break;
            }
            dib = FreeImage_Allocate((int)sw, (int)sh, 8);
            if (!dib)
            {
                error = "DIB allocation failed";
                break;
            }
            // FreeImage wants an alpha per palette index. For index 2 the table is 255, 255, 0
            // with a count of 3, and GifSave recovers the index as the count minus one.
            if (h->transparent >= 0)
            {
                BYTE table[256];
                for (int i = 0; i < h->transparent; ++i)
                    table[i] = 255;
                table[h->transparent] = 0;
                FreeImage_SetTransparencyTable(dib, table, h->transparent + 1);
            }
            // The image may cover only part of the screen, so all pixels get the background index
            // before the rows are read.
            for (int y = 0; y < (int)sh; ++y)
            {
                BYTE* line = FreeImage_GetScanLine(dib, y);
                for (int x = 0; x < (int)sw; ++x)
                    line[x] = (BYTE)gif->SBackGroundColor;
            }
            // An image's own colour map takes precedence over the one for the whole file.
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            if (map)
            {
                // The palette of an 8-bit image has 256 entries, so a larger count would write
                // past its end.
                if (map->ColorCount > 256 || map->ColorCount < 0)
                {
                    error = "invalid gif color count";
                    break;
                }
                RGBQUAD* pal = FreeImage_GetPalette(dib);
                for (int i = 0; i < map->ColorCount; ++i)
                {
                    pal[i].rgbRed = map->Colors[i].Red;
                    pal[i].rgbGreen = map->Colors[i].Green;
                    pal[i].rgbBlue = map->Colors[i].Blue;
                }
            }
            if (!ReadRows(gif, dib))
            {
                error = "io error or invalid gif format";
                break;
            }
            // Ownership passes to the caller. The GifHandle stays open until GifClose.
            return dib; // only the first image
        }
    } while (type != TERMINATE_RECORD_TYPE);
    // A file that ends without an image gets here with no error set and returns null without a
    // message.
    if (error) Report(error);
    if (dib) FreeImage_Unload(dib);
    return nullptr;
}

BOOL DLL_CALLCONV GifSave(FreeImageIO*, FIBITMAP* dib, fi_handle, int, int, void* data)
{
    auto* h = static_cast<GifHandle*>(data);
    if (!h || !h->gif || h->reading || !dib) return FALSE;
    if (FreeImage_GetBPP(dib) != 8)
    {
        Report("Only 8 bit images are supported");
        return FALSE;
    }
    int transparent = -1;
    const unsigned n = FreeImage_GetTransparencyCount(dib);
    if (n > 0)
    {
        const BYTE* table = FreeImage_GetTransparencyTable(dib);
        // The last table entry must be the transparent one, with alpha 0; this is the form GifLoad
        // produces.
        if (n > 256 || !table || table[n - 1] != 0)
        {
            Report("invalid transparent color in dib");
            return FALSE;
        }
        transparent = (int)n - 1;
    }
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map)
    {
        Report("No memory");
        return FALSE;
    }
    const RGBQUAD* pal = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i)
    {
        // An image without a palette gets black for every entry.
        map->Colors[i].Red = pal ? pal[i].rgbRed : 0;
        map->Colors[i].Green = pal ? pal[i].rgbGreen : 0;
        map->Colors[i].Blue = pal ? pal[i].rgbBlue : 0;
    }
    GifFileType* gif = h->gif;
    const int w = (int)FreeImage_GetWidth(dib), ht = (int)FreeImage_GetHeight(dib);
    // No global colour map is written; the palette goes out with the image descriptor below.
    bool ok = EGifPutScreenDesc(gif, w, ht, 8, 0, nullptr) == GIF_OK;
    if (ok && transparent >= 0)
    {
        // Flag bit 0 announces a transparent colour, the next two bytes are a zero delay, and the
        // last is the index. It applies to the image that follows, so it must be written before
        // the descriptor.
        const GifByteType gce[4] = {1, 0, 0, (GifByteType)transparent};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK;
    }
    if (ok) ok = EGifPutImageDesc(gif, 0, 0, w, ht, false, map) == GIF_OK;
    // giflib keeps its own copy of the map, so it can be freed here whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    // GIF rows run from top to bottom, so the highest scan line is written first. The loop ends at
    // the first failure.
    for (int y = ht - 1; ok && y >= 0; --y)
        ok = EGifPutLine(gif, FreeImage_GetScanLine(dib, y), w) == GIF_OK;
    if (!ok) Report("io error");
    return ok ? TRUE : FALSE;
}
} // namespace

void DLL_CALLCONV InitGifPlugin(Plugin* plugin, int format_id)
{
    g_formatId = format_id;
    plugin->format_proc = GifFormatName;
    plugin->description_proc = GifDescription;
    plugin->extension_proc = GifExtensions;
    plugin->regexpr_proc = GifRegExpr;
    plugin->open_proc = GifOpen;
    plugin->close_proc = GifClose;
    // The null entries mark optional features this plugin does not provide, such as several pages
    // or colour profiles.
    plugin->pagecount_proc = nullptr;
    plugin->pagecapability_proc = nullptr;
    plugin->load_proc = GifLoad;
    plugin->save_proc = GifSave;
    plugin->validate_proc = GifValidate;
    plugin->mime_proc = GifMimeType;
    plugin->supports_export_bpp_proc = GifSupportsExportBpp;
    plugin->supports_export_type_proc = GifSupportsExportType;
    plugin->supports_icc_profiles_proc = nullptr;
    plugin->supports_no_pixels_proc = nullptr;
}
