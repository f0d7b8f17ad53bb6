// Picture throughput: 200 picture figures, half of them 1000 x 1000 ARGB
// pictures and half EMF line art, drawn by the document draw loop as a
// bitmap target through GDI+ into a 4000 x 3000 image; and the rebuilding
// of the graphics store after a load over 1,000 picture figures whose
// pictures are equal in pairs; and a pasted picture of 8000 x 8000 pixels
// (a 24-bit DIB) drawn into an 800 x 800 window, each pass either a first
// drawing (nothing decoded kept) or a repaint, and its white border
// flooded as a paste does, from its rows or through a bitmap. Prints the time of each pass and the
// peak resident memory; --png PATH keeps the picture to look at. Run by hand.
#include "bench_drawing.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/imaging/picture_cache.h"
#include "editor/render/pictures/picture_draw.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kCols = 20, kRows = 10;
// 256 document units to the inch on a 96-dpi bitmap: 8 units to 3 pixels.
constexpr int kUnitsX = kWidth * 8 / 3 / kCols, kUnitsY = kHeight * 8 / 3 / kRows;
constexpr int kArgbSide = 1000;
constexpr int kDistinctArgb = 4;

std::string g_pngPath;

HGLOBAL BlockOf(const void* p, size_t n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!h) return nullptr;
    std::memcpy(GlobalLock(h), p, n);
    GlobalUnlock(h);
    return h;
}

// A side x side ARGB picture: a disc of the colour fading out, a
// transparent ground.
HGLOBAL MakeArgb(int side, DWORD rgb)
{
    std::vector<DWORD> v(2 + (size_t)side * side);
    v[0] = (DWORD)side;
    v[1] = (DWORD)side;
    const long long r2 = (long long)side * side / 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const long long dx = x - side / 2, dy = y - side / 2, d2 = dx * dx + dy * dy;
            const DWORD a = d2 >= r2 ? 0 : (DWORD)(255 - d2 * 255 / r2);
            v[2 + (size_t)y * side + x] = a << 24 | rgb;
        }
    return BlockOf(v.data(), v.size() * 4);
}

// EMF line art of 100 x 100 pixels: a frame, a cross and a circle.
HGLOBAL MakeEmf(int variant)
{
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(100, 2540, 96), MulDiv(100, 2540, 96)};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return nullptr;
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen* old = mdc.SelectObject(&pen);
    mdc.SelectStockObject(HOLLOW_BRUSH);
    mdc.Rectangle(2, 2, 98, 98);
    mdc.MoveTo(10, 10 + variant);
    mdc.LineTo(90, 90);
    mdc.MoveTo(90, 10);
    mdc.LineTo(10, 90);
    mdc.Ellipse(25, 25, 75, 75);
    mdc.SelectObject(old);
    HENHMETAFILE h = mdc.CloseEnhanced();
    std::vector<BYTE> bytes(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, (UINT)bytes.size(), bytes.data());
    DeleteEnhMetaFile(h);
    return BlockOf(bytes.data(), bytes.size());
}

int AddBoxSymbol(CZarnDoc& doc)
{
    CFigureSymbol* p = doc.GetFigSymbols()->NewSymbol();
    if (!p) return -1;
    p->m_strName = "box";
    CSymbolCodeWriter w(p->GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
    w.PutOp(SOP_ENDFILL);
    const int nOutline = w.GetUsed();
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
    w.PutOp(SOP_ENDOUTLINE);
    p->SetLists(0, nOutline, -1, -1, 0, w.GetUsed());
    return doc.GetFigSymbols()->GetCount() - 1;
}

std::unique_ptr<CZarnDoc> NewDocument()
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !doc->DeleteContents()) return nullptr;
    return doc;
}

CFigure* AddPictureFig(CZarnDoc& doc, int nSymbol, const CRect& rc, int type, HGLOBAL h)
{
    auto* pFig = new CFigure(&doc);
    pFig->m_rcBounds = rc;
    pFig->m_attribs.m_nSymbol = nSymbol;
    pFig->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    pFig->m_attribs.m_nPictureType = type;
    pFig->m_attribs.m_hPicture = (DWORD)(uintptr_t)h;
    if (!doc.AppendFig(pFig)) return nullptr;
    return pFig;
}

// 100 ARGB figures over a few shared 1000 x 1000 pictures and 100 EMF
// figures, registered in the store as a load leaves them.
std::unique_ptr<CZarnDoc> MakeDrawDocument()
{
    std::unique_ptr<CZarnDoc> doc = NewDocument();
    if (!doc) return nullptr;
    const int nSymbol = AddBoxSymbol(*doc);
    const DWORD colours[kDistinctArgb] = {0xC02060, 0x2060C0, 0x20A040, 0xE0A020};
    HGLOBAL argb[kDistinctArgb];
    for (int i = 0; i < kDistinctArgb; ++i)
        if (!(argb[i] = MakeArgb(kArgbSide, colours[i]))) return nullptr;
    HGLOBAL emf = MakeEmf(0);
    if (!emf) return nullptr;
    for (int i = 0; i < kCols * kRows; ++i)
    {
        const int x = (i % kCols) * kUnitsX, y = (i / kCols) * kUnitsY;
        const CRect rc(x + 8, y + 8, x + kUnitsX - 8, y + kUnitsY - 8);
        const bool bArgb = i % 2 == 0;
        if (!AddPictureFig(*doc, nSymbol, rc, bArgb ? PICTURE_ARGB : PICTURE_EMF,
                           bArgb ? argb[(i / 2) % kDistinctArgb] : emf))
            return nullptr;
    }
    doc->ReconstructGraphicsList();
    return doc;
}

void DrawPictureFigures(benchmark::State& state)
{
    std::unique_ptr<CZarnDoc> doc = MakeDrawDocument();
    RunDrawPasses(state, doc.get(), kWidth, kHeight, true, g_pngPath);
}
BENCHMARK(DrawPictureFigures)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 figures, each with its own block; blocks 2k and 2k + 1 are equal.
void RebuildStore(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CZarnDoc> doc = NewDocument();
        if (!doc)
        {
            state.SkipWithError("the document could not be made");
            return;
        }
        const int nSymbol = AddBoxSymbol(*doc);
        for (int i = 0; i < 1000; ++i)
        {
            HGLOBAL h = MakeArgb(32, 0x102030u + (DWORD)(i / 2));
            AddPictureFig(*doc, nSymbol, CRect(0, 0, 100, 100), PICTURE_ARGB, h);
        }
        state.ResumeTiming();
        doc->ReconstructGraphicsList();
        state.PauseTiming();
        if (doc->GetGraphicList()->GetCount() != 500) state.SkipWithError("not 500 records");
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(RebuildStore)->Unit(benchmark::kMillisecond)->Iterations(3);
// A side x side 24-bit DIB picture (file header in front) of colour bands.
HGLOBAL MakeLargeDib(int side)
{
    const size_t stride = ((size_t)side * 3 + 3) & ~(size_t)3;
    const size_t n = 54 + stride * side;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    BYTE* p = h ? (BYTE*)GlobalLock(h) : nullptr;
    if (!p) return nullptr;
    const DWORD head[] = {(DWORD)n, 0, 54, 40, (DWORD)side, (DWORD)side};
    p[0] = 'B';
    p[1] = 'M';
    std::memcpy(p + 2, head, sizeof head);
    p[26] = 1;
    p[28] = 24;
    for (int y = 0; y < side; ++y)
    {
        BYTE* row = p + 54 + stride * y;
        for (int x = 0; x < side; ++x)
        {
            row[3 * x] = (BYTE)(x / 31);
            row[3 * x + 1] = (BYTE)(y / 31);
            row[3 * x + 2] = (BYTE)((x + y) / 63);
        }
    }
    GlobalUnlock(h);
    return h;
}

// Argument 0: every pass a first drawing; 1: repaints of a kept decoding.
void RepaintLargePicture(benchmark::State& state)
{
    const bool bKept = state.range(0) != 0;
    HGLOBAL h = MakeLargeDib(8000);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 800);
    CDC dc;
    if (!h || !dc.AttachSurface(surface))
    {
        state.SkipWithError("the picture or the window could not be made");
        return;
    }
    ClearPictureCache();
    if (bKept)
        DrawGraphic(&dc, PICTURE_DIB, (DWORD)(uintptr_t)h, RECT{0, 0, 800, 800}, FALSE, 0,
                    kPictureNoColor, 0);
    for (auto _ : state)
    {
        if (!bKept) ClearPictureCache();
        if (!DrawGraphic(&dc, PICTURE_DIB, (DWORD)(uintptr_t)h, RECT{0, 0, 800, 800}, FALSE, 0,
                         kPictureNoColor, 0))
            state.SkipWithError("the picture was not drawn");
    }
    dc.DeleteDC();
    cairo_surface_destroy(surface);
    GlobalFree(h);
}
BENCHMARK(RepaintLargePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument 0: through a bitmap, as every DIB but a plain 24-bit one goes;
// 1: FloodDibBorder.
void FloodLargePictureBorder(benchmark::State& state)
{
    HGLOBAL h = MakeLargeDib(8000);
    if (!h)
    {
        state.SkipWithError("the picture could not be made");
        return;
    }
    for (auto _ : state)
    {
        HGLOBAL hOut = nullptr;
        if (state.range(0) != 0)
            hOut = FloodDibBorder(h, RGB(0, 0, 0), kPictureKeyColor);
        else if (HBITMAP hb = DibToBitmap(h))
        {
            CDC dc;
            if (dc.CreateCompatibleDC(nullptr))
            {
                const HGDIOBJ hOld = dc.SelectObject(hb);
                FloodBitmapBorder(&dc, 8000, 8000, RGB(0, 0, 0), kPictureKeyColor);
                dc.SelectObject(hOld);
                dc.DeleteDC();
                hOut = BitmapToDib(hb, 24, TRUE);
            }
            DeleteObject(hb);
        }
        if (!hOut) state.SkipWithError("the border was not flooded");
        GlobalFree(hOut);
    }
    GlobalFree(h);
}
BENCHMARK(FloodLargePictureBorder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char** argv)
{
    // --png PATH is ours; the rest goes to the benchmark library.
    int n = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            g_pngPath = argv[++i];
        else
            argv[n++] = argv[i];
    }
    argc = n;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Gdiplus::GdiplusShutdown(token);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
