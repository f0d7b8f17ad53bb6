// A large drawing drawn whole at 100 %: 10,000 figures with a two-line text
// on a 100 by 100 grid and 5,000 connectors with arrow heads, each joining a
// figure to its right-hand neighbour, exported the size the export dialog
// offers at 100 % (about 11,200 x 7,500 pixels). Run by hand, or by
// bench/compare.sh, one step a process:
//   whole_export_bench export FILE   the PNG export as the editor makes it
//   whole_export_bench whole FILE    the same file from the whole picture
//                                    (one bitmap, then one save), the way
//                                    the export went before it was banded
//   whole_export_bench draw          the whole picture drawn into one new
//                                    bitmap, first touch of its memory included
//   whole_export_bench smooth FILE   the export anti-aliased (drawn in bands)
//   whole_export_bench wholesmooth FILE  the same from the whole picture
//   whole_export_bench floor         the floor of both: a new bitmap of the
//                                    picture's size painted white
// Each prints the size, the peak resident memory and, on its last line, the
// seconds of the step (after the document is made).
#include "bench_document.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/common/screen_units.h"
#include "editor/render/output/export_render.h"
#include "editor/render/output/graphic_export.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/image/image_file.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int kCols = 100, kRows = 100;
// Cells of 299 x 199 units: 100 cells are about 11,200 pixels at 100 %.
constexpr int kCellX = 339, kCellY = 225;

std::unique_ptr<CZarnDoc> MakeDocument()
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !doc->DeleteContents()) return nullptr;
    using namespace bench_doc;
    const int symbols[4] = {AddSymbol(*doc, "box", PutRect, PutRect, true),
                            AddSymbol(*doc, "rounded box", PutRound, PutRound, true),
                            AddSymbol(*doc, "ellipse", PutEllipse, PutEllipse, true),
                            AddSymbol(*doc, "diamond", PutDiamond, PutDiamond, false)};
    const COLORREF fills[5] = {RGB(255, 255, 204), RGB(204, 229, 255), RGB(255, 255, 255),
                               RGB(220, 255, 220), RGB(255, 220, 200)};
    const int nArrow = doc->GetEndSymbols()->FindByName("block");
    CFigure* pLeft = nullptr;
    for (int i = 0; i < kCols * kRows; ++i)
    {
        auto* pFig = new CFigure(doc.get());
        const int x = (i % kCols) * kCellX, y = (i / kCols) * kCellY;
        pFig->m_rcBounds.SetRect(x + 40, y + 30, x + kCellX - 40, y + kCellY - 30);
        pFig->m_attribs.m_nSymbol = symbols[i % 4];
        CFillEffect& fill = pFig->m_attribs.m_fill;
        fill.m_nFillType = i % 7 == 0 ? FILL_LINEAR : (i % 11 == 0 ? FILL_PATH : FILL_FLAT);
        fill.m_crFillColorSolid = fills[i % 5];
        fill.m_crFillColorFrom = RGB(255, 255, 255);
        fill.m_nFillGradientIntensity = 100;
        pFig->m_attribs.m_bShadow = i % 5 == 0;
        pFig->m_attribs.m_font.m_lf.lfHeight = -8;
        char text[64];
        std::snprintf(text, sizeof text, "Item %d\\line row %d", i, i / kCols);
        pFig->SetTexts(text, "");
        if (!doc->AppendFig(pFig)) return nullptr;
        if (i % 2 == 1)
        {
            CConAttribs attribs;
            attribs.m_nEnd2 = nArrow;
            attribs.m_nEnd2Length = 24;
            attribs.m_nLineWidth = 2;
            attribs.m_crColor = i % 4 == 1 ? RGB(30, 30, 160) : RGB(160, 30, 30);
            attribs.m_crEnd2FillColor = attribs.m_crColor;
            auto* pCon = new CConnector(attribs, -1, doc.get());
            if (!doc->AddConWithNewId(pCon)) return nullptr;
            pCon->AttachEnd(1, pLeft, -1, CPoint(0, 0));
            pCon->AttachEnd(2, pFig, -1, CPoint(0, 0));
        }
        pLeft = pFig;
    }
    return doc;
}

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: whole_export_bench export|whole|smooth|wholesmooth FILE | draw | floor\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string step = argv[1];
    const bool bFile =
        step == "export" || step == "whole" || step == "smooth" || step == "wholesmooth";
    if (bFile != (argc == 3)) return Usage();
    SetDisplayMetrics({1024, 768, 96, 96});
    ImageLibraryStartup();
    std::unique_ptr<CZarnDoc> doc = MakeDocument();
    CRect rc;
    if (!doc || !GetExportBounds(*doc, 0, rc, nullptr, FALSE)) return 1;
    const int w = UnitsToPixels(rc.Width()), h = UnitsToPixels(rc.Height());
    const COLORREF white = RGB(255, 255, 255);

    const auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    if (step == "export")
        ok = ExportGraphicAs(*doc, 0, EXPORT_PNG, argv[2], w, h, 100, 24, FALSE) != FALSE;
    else if (step == "whole" || step == "wholesmooth")
    {
        HGLOBAL hDib = RenderToDib(*doc, 0, rc, 24, h, w, white, step == "wholesmooth");
        ok = hDib && SaveDibWithEncoder(EXPORT_PNG, hDib, argv[2]);
        if (hDib) GlobalFree(hDib);
    }
    else if (step == "draw")
    {
        HBITMAP hBitmap = RenderToCompatibleBitmap(*doc, 0, rc, h, w, white);
        ok = hBitmap != nullptr;
        if (hBitmap) DeleteObject(hBitmap);
    }
    else if (step == "smooth")
        ok = ExportGraphicAs(*doc, 0, EXPORT_PNG, argv[2], w, h, 100, 24, TRUE) != FALSE;
    else if (step == "floor")
    {
        CDC screen, dc;
        CBitmap bitmap;
        ok = screen.CreateDC("DISPLAY") && dc.CreateCompatibleDC(&screen) &&
             bitmap.CreateCompatibleBitmap(&screen, w, h);
        if (ok)
        {
            CBitmap* pOld = dc.SelectObject(&bitmap);
            CBrush background(white);
            const CRect all(0, 0, w, h);
            dc.FillRect(&all, &background);
            dc.SelectObject(pOld);
        }
    }
    else
        return Usage();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ImageLibraryShutdown();
    if (!ok)
    {
        std::fprintf(stderr, "the step %s failed\n", step.c_str());
        return 1;
    }
    std::printf("%d x %d pixels, peak resident memory %ld MB\n%.6f\n", w, h, PeakMegabytes(), s);
    return 0;
}
