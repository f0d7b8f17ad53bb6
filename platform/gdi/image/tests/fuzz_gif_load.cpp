// Loads arbitrary bytes through the GIF plug-in from memory, as a GIF
// picture file or clipboard data reaches it, and saves what loaded back.
#include "platform/gdi/image/gif_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = ImageLibraryStartup();
    (void)started;
    if (size > 1 << 20) return 0;
    FIBITMAP* img = LoadImageMemory(kImageFormatGif, data, size);
    if (!img) return 0;
    if (FIMEMORY* mem = FreeImage_OpenMemory())
    {
        FreeImage_SaveToMemory(ImageFormatToLibrary(kImageFormatGif), img, mem);
        FreeImage_CloseMemory(mem);
    }
    FreeImage_Unload(img);
    return 0;
}
