// Feeds arbitrary bytes to the readers of the files sites serve as their
// icon, as an icon file at 16 pixels and as a bitmap file: nothing may
// crash or read outside the bytes, and no picture larger than an icon is
// decoded (a header that declares more would cost time and memory far
// beyond the input's size, which the fuzzer's limits report).
#include "feedreader/views/site_icon_image.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer initializer;
    static const bool handlers = (EnsureIconImageHandlers(), true);
    (void)handlers;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxImage image;
    if (IconImageFromIconBytes(bytes, 16, image) &&
        (image.GetWidth() != 16 || image.GetHeight() != 16))
        abort();
    BitmapFilePixels pixels;
    if (ReadBitmapFile(data, size, pixels) &&
        (pixels.nWidth > (int)kMaxIconSide || pixels.nHeight > (int)kMaxIconSide))
        abort();
    return 0;
}
