// Writes the starting inputs of the drawing layer's fuzz targets: metafiles
// from the recording device context, packed DIBs and image files from the
// image writer. Usage: fuzz_seeds FOLDER; each target's files go into
// FOLDER/<target name>.
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int W = 120, H = 90;

// Empty input counts as failure, since the recording functions return an empty vector when they
// cannot start. The flush makes errors in buffered output show in the result.
bool Write(const fs::path& file, const std::vector<BYTE>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return !bytes.empty() && (bool)out.flush();
}

// A packed DIB (info header, colour table, rows) of a small gradient.
std::vector<BYTE> GradientDib(int w, int h, int bpp)
{
    // Depths up to 8 bits have a full colour table of 2, 16 or 256 entries; deeper ones have none,
    // and the pixels follow the header directly.
    const int colors = bpp <= 8 ? 1 << bpp : 0;
    const size_t stride = (size_t)DibRowBytes(w, bpp);
    // Sized for header, table and padded rows. A 6 x 5 picture at 1 bit takes 40 + 8 + 4 * 5 = 68
    // bytes.
    std::vector<BYTE> dib(40 + colors * 4 + stride * h, 0);
    const BITMAPINFOHEADER bh{40, w, h, 1, (WORD)bpp, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &bh, sizeof bh);
    for (int i = 0; i < colors; ++i)
    {
        BYTE* q = dib.data() + 40 + i * 4;
        // Stored as blue, green, red. The division is sound because the loop runs only with a
        // table, which has at least 2 entries. At 1 bit, entry 0 is pure red and entry 1 has blue
        // 255, green 37 and red 254.
        q[0] = (BYTE)(i * 255 / (colors - 1)), q[1] = (BYTE)(i * 37), q[2] = (BYTE)(255 - i);
    }
    // Callers of this function compute the same offset, 40 + colors * 4, to find the pixels, so
    // the layout must stay in step with them.
    BYTE* bits = dib.data() + 40 + colors * 4;
    for (size_t i = 0; i < stride * h; ++i)
        bits[i] = (BYTE)(i * 7 + i / stride * 13);
    return dib;
}

// Shapes, text, clipping, saved states and bitmaps: the records the
// recording device context writes.
void DrawScene(CDC& dc)
{
    CPen red(PS_SOLID, 3, RGB(220, 0, 0));
    CPen dash(PS_DASH, 1, RGB(0, 0, 90));
    CBrush blue(RGB(0, 0, 200));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 120, 0));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&blue);
    dc.Rectangle(5, 5, 40, 30);
    // The saved state holds the blue brush and the unclipped area. RestoreDC(-1) brings both back,
    // so the ellipse is hatched and cut off at x = 60 while the rounded rectangle after it is blue
    // and whole.
    dc.SaveDC();
    dc.IntersectClipRect(0, 0, 60, 45);
    dc.SelectObject(&hatch);
    dc.Ellipse(45, 5, 90, 40);
    dc.RestoreDC(-1);
    dc.RoundRect(5, 50, 40, 80, 8, 8);
    POINT tri[3] = {{50, 85}, {70, 50}, {90, 85}};
    dc.Polygon(tri, 3);
    dc.SelectObject(&dash);
    POINT zig[4] = {{95, 50}, {100, 80}, {105, 50}, {110, 80}};
    dc.Polyline(zig, 4);
    dc.MoveTo(2, 45);
    dc.LineTo(118, 45);
    dc.Arc(60, 5, 110, 40, 110, 20, 60, 20);
    dc.Pie(92, 5, 118, 30, 118, 18, 105, 5);
    dc.SetPixel(1, 1, RGB(10, 20, 30));
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    // With OPAQUE the text's background is painted in the colour set next, so that colour has a
    // visible effect.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 200));
    dc.SetTextColor(RGB(90, 0, 90));
    dc.TextOut(8, 32, "Seed", 4);
    dc.SelectObject(oldFont);
    for (int bpp : {1, 4, 8, 24})
    {
        std::vector<BYTE> dib = GradientDib(6, 5, bpp);
        const int colors = bpp <= 8 ? 1 << bpp : 0;
        // The 6 x 5 picture is doubled to 12 x 10. The left edges are 13, 22, 34 and 82 for the
        // four depths.
        dc.StretchDIBits(10 + bpp * 3, 60, 12, 10, 0, 0, 6, 5, dib.data() + 40 + colors * 4,
                         (const BITMAPINFO*)dib.data(), DIB_RGB_COLORS, SRCCOPY);
    }
    // The old pen and brush must be selected again before the local ones go out of scope.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

std::vector<BYTE> RecordEmf()
{
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(W, 2540, 96), MulDiv(H, 2540, 96)};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, "Seed\0Scene\0\0")) return {};
    DrawScene(mdc);
    return mdc.CloseBytes();
}

std::vector<BYTE> RecordPlaceableWmf()
{
    CMetaFileDC mdc;
    if (!mdc.Create()) return {};
    // The mapping mode comes first, because a window extent is ignored under MM_TEXT. The 120 x 90
    // window then matches the box in the placeable header.
    mdc.SetMapMode(MM_ANISOTROPIC);
    mdc.SetWindowOrg(0, 0);
    mdc.SetWindowExt(W, H);
    DrawScene(mdc);
    std::vector<BYTE> bits = mdc.CloseBytes();
    std::vector<BYTE> out(kPlaceableHeaderSize);
    MakePlaceableHeader(out.data(), 0, 0, W, H, 96);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::vector<BYTE> EmfToWmf(const std::vector<BYTE>& emf)
{
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    // The first call only asks for the size. If the conversion is refused the size is 0, the
    // vector stays empty, and Write later reports the failure.
    std::vector<BYTE> wmf(GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr));
    if (!wmf.empty()) GetWinMetaFileBits(h, (UINT)wmf.size(), wmf.data(), MM_ANISOTROPIC, nullptr);
    DeleteEnhMetaFile(h);
    return wmf;
}

// A small picture in the library at the given depth.
FIBITMAP* MakeImage(int bpp)
{
    // The picture is always built at 24 bits and then converted. The caller owns the result and
    // must unload it; a null return means the conversion failed or the depth is not handled.
    FIBITMAP* img = FreeImage_Allocate(10, 7, 24);
    for (unsigned y = 0; y < 7; ++y)
        for (unsigned x = 0; x < 10; ++x)
        {
            // The fields are blue, green, red. The largest values are 9 * 25 = 225, 6 * 36 = 216
            // and 15 * 15 = 225, so none wraps in a byte.
            RGBQUAD c{(BYTE)(x * 25), (BYTE)(y * 36), (BYTE)((x + y) * 15), 255};
            FreeImage_SetPixelColor(img, x, y, &c);
        }
    if (bpp == 24) return img;
    FIBITMAP* out = nullptr;
    if (bpp == 32) out = FreeImage_ConvertTo32Bits(img);
    if (bpp == 8) out = FreeImage_ColorQuantize(img, FIQ_WUQUANT);
    if (bpp == 4) out = FreeImage_ConvertTo4Bits(img);
    if (bpp == 1) out = FreeImage_Threshold(img, 100);
    // The 24-bit original is released only on this path, as the early return above hands it to the
    // caller.
    FreeImage_Unload(img);
    return out;
}
} // namespace

// Returns 2 for wrong usage, 1 if a seed failed and 0 otherwise. A failure is remembered in ok
// while the remaining seeds are still written.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path play = root / "platform_gdi_fuzz_metafile_play",
                   convert = root / "platform_gdi_fuzz_metafile_convert",
                   dibs = root / "platform_gdi_fuzz_dib", images = root / "platform_gdi_fuzz_image",
                   gifs = root / "platform_gdi_fuzz_gif_load";
    for (const fs::path& p : {play, convert, dibs, images, gifs})
        fs::create_directories(p);
    // The display metrics are set before the first recording, and the image library is started
    // before the first picture is made.
    SetDisplayMetrics({1024, 768, 96, 96});
    ImageLibraryStartup();
    bool ok = true;

    // The order matters: emf must be filled before converted is derived from it.
    const std::vector<BYTE> emf = RecordEmf(), wmf = RecordPlaceableWmf(),
                            converted = EmfToWmf(emf);
    for (const fs::path& p : {play, convert})
    {
        ok &= Write(p / "scene.emf", emf);
        ok &= Write(p / "scene_placeable.wmf", wmf);
        ok &= Write(p / "scene_converted.wmf", converted);
    }

    for (int bpp : {1, 4, 8, 24, 32})
    {
        FIBITMAP* img = MakeImage(bpp);
        const std::string depth = std::to_string(bpp);
        // A picture that could not be made marks the run as failed, and the other depths still go
        // ahead.
        ok &= img != nullptr;
        if (!img) continue;
        ok &= Write(dibs / ("packed_" + depth + ".dib"), FreeImageToDibBytes(img, FALSE));
        ok &= Write(dibs / ("file_" + depth + ".bmp"), FreeImageToDibBytes(img, TRUE));
        const struct
        {
            int format;
            const char* ext;
        } formats[] = {{FIF_BMP, "bmp"},
                       {FIF_PNG, "png"},
                       {FIF_JPEG, "jpg"},
                       {FIF_TIFF, "tif"},
                       {kImageFormatGif, "gif"}};
        for (const auto& f : formats)
        {
            // each writer takes the depths it can (JPEG 24 bits, GIF 8 bits)
            const std::string file = (images / ("image_" + depth + "." + f.ext)).string();
            // BMP, PNG and TIFF are written at all five depths, JPEG and GIF at one each, which
            // gives 17 files.
            if ((f.format == FIF_JPEG && bpp != 24) || (f.format == kImageFormatGif && bpp != 8))
                continue;
            ok &= SaveImageFile(f.format, img, file.c_str()) != FALSE;
            // The GIF loader has a folder of its own, so the 8-bit GIF is saved a second time
            // there.
            if (f.format == kImageFormatGif)
            {
                const std::string gif = (gifs / ("image_" + depth + ".gif")).string();
                ok &= SaveImageFile(f.format, img, gif.c_str()) != FALSE;
            }
        }
        FreeImage_Unload(img);
    }
    // Shut down only after the loop has unloaded its last picture.
    ImageLibraryShutdown();
    if (!ok) std::fprintf(stderr, "fuzz_seeds: a seed could not be made\n");
    return ok ? 0 : 1;
}
