// Converts arbitrary bytes from EMF to WMF and from WMF (placeable or not)
// to EMF, with and without a picture size, and converts each result back:
// what a conversion writes must itself be a metafile the other one reads.
#include "platform/gdi/metafile/metafile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

std::vector<BYTE> ToWmf(HENHMETAFILE h)
{
    std::vector<BYTE> wmf(GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr));
    if (!wmf.empty())
        Check(GetWinMetaFileBits(h, (UINT)wmf.size(), wmf.data(), MM_ANISOTROPIC, nullptr) ==
              wmf.size());
    return wmf;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pinned = (SetDisplayMetrics({1024, 768, 96, 96}), true);
    (void)pinned;
    std::vector<BYTE> bytes(data, data + size);

    if (HENHMETAFILE h = SetEnhMetaFileBits((UINT)size, bytes.data()))
    {
        std::vector<BYTE> wmf = ToWmf(h);
        DeleteEnhMetaFile(h);
        if (!wmf.empty())
        {
            HENHMETAFILE back = SetWinMetaFileBits((UINT)wmf.size(), wmf.data(), nullptr, nullptr);
            Check(back != nullptr);
            DeleteEnhMetaFile(back);
        }
    }

    // The picture size comes from the last bytes, as a caller's METAFILEPICT.
    LONG ext[2] = {0, 0};
    if (size >= 8)
    {
        std::memcpy(ext, data + size - 8, 8);
    }
    const METAFILEPICT pictures[] = {{MM_ANISOTROPIC, ext[0], ext[1], nullptr},
                                     {MM_ANISOTROPIC, 2540, 1905, nullptr}};
    for (const METAFILEPICT* mfp : {&pictures[0], &pictures[1], (const METAFILEPICT*)nullptr})
    {
        const BYTE* bits = bytes.data();
        UINT n = (UINT)size;
        if (IsPlaceableHeader(bits, n))
            bits += kPlaceableHeaderSize, n -= (UINT)kPlaceableHeaderSize;
        if (HENHMETAFILE h = SetWinMetaFileBits(n, bits, nullptr, mfp))
        {
            std::vector<BYTE> wmf = ToWmf(h);
            DeleteEnhMetaFile(h);
            if (!wmf.empty()) Check(SetMetaFileBitsEx((UINT)wmf.size(), wmf.data()) != nullptr);
        }
    }
    return 0;
}
