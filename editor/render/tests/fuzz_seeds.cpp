// Writes the starting inputs of the renderer's fuzz targets: packed DIBs of
// every bit count made by the DIB helpers themselves, with and without the
// file header, and the header forms they are read in (core headers, bit
// masks) and run-length-encoded ones of 8 and 4 bits, into
// FOLDER/editor_render_fuzz_dib_helpers; a bitmap file, a
// placeable WMF, an EMF and an ARGB picture into
// FOLDER/editor_render_fuzz_picture_load. Usage: fuzz_seeds FOLDER.
#include "editor/render/imaging/dib_helpers.h"
#include "picture_test_util.h"
#include "rle_bitmaps.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
bool Write(const fs::path& file, const std::vector<BYTE>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return !bytes.empty() && (bool)out.flush();
}

std::vector<BYTE> BlockBytes(HGLOBAL h)
{
    std::vector<BYTE> v;
    if (!h) return v;
    const BYTE* p = (const BYTE*)GlobalLock(h);
    v.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return v;
}

void Put32(std::vector<BYTE>& v, size_t at, DWORD x)
{
    std::memcpy(v.data() + at, &x, 4);
}

// A 16-bit DIB with 5-6-5 bit masks after its info header.
std::vector<BYTE> BitFieldsDib(int w, int h)
{
    const size_t stride = (size_t)DibRowBytes(w, 16);
    std::vector<BYTE> v(40 + 12 + stride * h, 0x5A);
    const BITMAPINFOHEADER bh{40, w, h, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    std::memcpy(v.data(), &bh, sizeof bh);
    Put32(v, 40, 0xF800), Put32(v, 44, 0x07E0), Put32(v, 48, 0x001F);
    return v;
}

// An 8-bit DIB with a core header and a 3-byte colour table.
std::vector<BYTE> CoreDib(int w, int h)
{
    const size_t stride = (size_t)DibRowBytes(w, 8);
    std::vector<BYTE> v(12 + 256 * 3 + stride * h, 0);
    const BITMAPCOREHEADER ch{12, (WORD)w, (WORD)h, 1, 8};
    std::memcpy(v.data(), &ch, sizeof ch);
    for (int i = 0; i < 256; ++i)
        v[12 + 3 * i] = (BYTE)i, v[13 + 3 * i] = (BYTE)(255 - i);
    for (size_t i = 12 + 256 * 3; i < v.size(); ++i)
        v[i] = (BYTE)(i * 7);
    return v;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const fs::path dir = fs::path(argv[1]) / "editor_render_fuzz_dib_helpers";
    fs::create_directories(dir);
    CDC display;
    if (!display.CreateDC("DISPLAY")) return 1;
    HBITMAP hb = CreateCompatibleBitmap(display.GetSafeHdc(), 16, 12);
    {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                mem.SetPixel(x, y, RGB(x * 16, y * 20, (x ^ y) * 16));
        mem.SelectObject(old);
    }
    bool ok = true;
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (BOOL header : {FALSE, TRUE})
            ok &= Write(dir / ((header ? "file_" : "packed_") + std::to_string(bits) + ".dib"),
                        BlockBytes(BitmapToDib(hb, bits, header)));
    ok &= Write(dir / "bitfields_16.dib", BitFieldsDib(9, 5));
    ok &= Write(dir / "core_8.dib", CoreDib(7, 3));
    ok &= Write(dir / "file_rle8.dib", RleBmpFile(8, BI_RLE8, Rle8Stream()));
    ok &= Write(dir / "file_rle4.dib", RleBmpFile(4, BI_RLE4, Rle4Stream()));
    std::vector<BYTE> packed = RleBmpFile(8, BI_RLE8, Rle8Stream());
    packed.erase(packed.begin(), packed.begin() + 14);
    ok &= Write(dir / "packed_rle8.dib", packed);
    DeleteObject(hb);
    display.DeleteDC();
    const fs::path pictures = fs::path(argv[1]) / "editor_render_fuzz_picture_load";
    fs::create_directories(pictures);
    ok &= Write(pictures / "ring.bmp",
                MakeBmpFile(12, 9, [](int x, int y) { return x == 4 || y == 4 ? 0 : 0xFFFFFF; }));
    ok &= Write(pictures / "line.wmf", MakeLineWmf());
    ok &= Write(pictures / "line_art.emf", MakeLineArtEmf());
    HGLOBAL argb = MakeArgbPicture(8, 8, [](int x, int y) { return (DWORD)(x * y) << 26; });
    ok &= Write(pictures / "disc.argb", PictureBytesOf(argb));
    GlobalFree(argb);
    if (!ok) std::fprintf(stderr, "fuzz_seeds: a seed could not be written\n");
    return ok ? 0 : 1;
}
