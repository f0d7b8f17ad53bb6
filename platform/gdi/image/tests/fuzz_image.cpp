// Loads arbitrary bytes through the image library in every format the
// editor imports (and with the format detected), turns each image into a
// packed DIB and reads that back, as a picture file's way into a diagram
// goes.
#include "platform/gdi/image/image_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = ImageLibraryStartup();
    (void)started;
    if (size > 1 << 20) return 0;
    const std::vector<BYTE> bytes(data, data + size);
    // BMP, JPEG, PCX, PNG, TIFF, GIF and detection from the bytes
    const int formats[] = {FIF_BMP, FIF_JPEG, FIF_PCX, FIF_PNG, FIF_TIFF, kImageFormatGif, -1};
    for (int format : formats)
    {
        FIBITMAP* img = LoadImageMemory(format, bytes.data(), bytes.size());
        if (!img) continue;
        // A few header bytes can declare an image up to the loaders' limit
        // of 128M pixels. Its DIB round trip would hold four copies of it,
        // past the fuzzer's memory limit, and runs the same code as a small
        // image's; such images are only loaded.
        if ((unsigned long long)FreeImage_GetWidth(img) * FreeImage_GetHeight(img) > (1u << 22))
        {
            FreeImage_Unload(img);
            continue;
        }
        for (BOOL fileHeader : {FALSE, TRUE})
        {
            std::vector<BYTE> dib = FreeImageToDibBytes(img, fileHeader);
            if (FIBITMAP* back = PackedDibToFreeImage(dib.data(), dib.size()))
                FreeImage_Unload(back);
        }
        FreeImage_Unload(img);
    }
    return 0;
}
