// Feeds arbitrary bytes to both raw-data decoders, which must never read or
// write outside their blocks, and to both encoders, whose output must decode
// to exactly the input.
#include "editor/files/common/raw_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
HGLOBAL BlockOf(const uint8_t* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h && size)
    {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    return h;
}

void CheckRoundTrip(HGLOBAL hIn, const uint8_t* data, size_t size, HGLOBAL (*compress)(HGLOBAL),
                    HGLOBAL (*decompress)(HGLOBAL))
{
    HGLOBAL hPacked = compress(hIn);
    if (!size)
    {
        if (hPacked) std::abort();
        return;
    }
    if (!hPacked) std::abort();
    HGLOBAL hOut = decompress(hPacked);
    if (!hOut || GlobalSize(hOut) != size) std::abort();
    if (std::memcmp(GlobalLock(hOut), data, size) != 0) std::abort();
    GlobalUnlock(hOut);
    GlobalFree(hOut);
    GlobalFree(hPacked);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL hIn = BlockOf(data, size);
    if (!hIn) return 0;
    for (HGLOBAL (*decode)(HGLOBAL) : {DecompressBlock1, DecompressBlock2})
        if (HGLOBAL hOut = decode(hIn)) GlobalFree(hOut);
    CheckRoundTrip(hIn, data, size, CompressBlock1, DecompressBlock1);
    CheckRoundTrip(hIn, data, size, CompressBlock2, DecompressBlock2);
    GlobalFree(hIn);
    return 0;
}
