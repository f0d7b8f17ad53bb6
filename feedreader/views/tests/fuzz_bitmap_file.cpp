// Feeds arbitrary bytes to the reader of bitmap files that sites serve as
// their icon: nothing may crash or read out of bounds, and a file that reads
// gives exactly width times height pixels of a sane size.
#include "feedreader/views/bitmap_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapFilePixels pixels;
    if (!ReadBitmapFile(data, size, pixels)) return 0;
    if (pixels.nWidth <= 0 || pixels.nHeight <= 0 ||
        pixels.pixels.size() != (size_t)pixels.nWidth * (size_t)pixels.nHeight)
        abort();
    for (uint32_t p : pixels.pixels)
        if (p > 0xFFFFFFu) abort();
    return 0;
}
