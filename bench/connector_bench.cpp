// Connector drawing throughput: 10,000 box figures on a 100 x 100 grid and
// 10,000 straight horizontal and vertical connectors with arrow heads, each
// spanning two grid cells so that about half of them cross another one, drawn
// with jogs on by the document draw loop as a bitmap target into a
// 4000 x 3000 image, through GDI+ and through GDI. Prints the time of each
// pass and the peak resident memory; --figures-only leaves the connectors out
// (the baseline the connectors' cost is measured against); --png PATH keeps
// the picture of the last pass to look at. Run by hand.
#include "bench_drawing.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kCols = 100, kRows = 100;
// 256 document units to the inch on a 96-dpi bitmap: 8 units to 3 pixels.
constexpr int kUnitsX = kWidth * 8 / 3 / kCols, kUnitsY = kHeight * 8 / 3 / kRows;

std::string g_pngPath;
bool g_bFiguresOnly = false;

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
    const CFloatPoint pts[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    p->m_hotZone.SetPoints(5, pts);
    p->UpdateShapeKind();
    return doc.GetFigSymbols()->GetCount() - 1;
}

std::unique_ptr<CZarnDoc> MakeDocument()
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !doc->DeleteContents()) return nullptr;
    doc->m_bConnectorJogs = TRUE;
    doc->m_nConnectorJogRadius = 18;
    const int nBox = AddBoxSymbol(*doc);
    const int nArrow = doc->GetEndSymbols()->FindByName("block");
    CFigure* figs[kRows][kCols];
    for (int i = 0; i < kCols * kRows; ++i)
    {
        auto* pFig = new CFigure(doc.get());
        const int x = (i % kCols) * kUnitsX, y = (i / kCols) * kUnitsY;
        pFig->m_rcBounds.SetRect(x + 20, y + 20, x + kUnitsX - 20, y + kUnitsY - 20);
        pFig->m_attribs.m_nSymbol = nBox;
        pFig->m_attribs.m_fill.m_nFillType = FILL_FLAT;
        pFig->m_attribs.m_fill.m_crFillColorSolid = RGB(255, 255, 204);
        if (!doc->AppendFig(pFig)) return nullptr;
        figs[i / kCols][i % kCols] = pFig;
    }
    if (g_bFiguresOnly) return doc;
    // Figures with an even index start a connector two cells to the right
    // (or left at the edge), odd ones two cells down (or up): each line
    // passes the figure between its ends, where a line of the other kind
    // crosses it.
    for (int i = 0; i < kCols * kRows; ++i)
    {
        const int r = i / kCols, c = i % kCols;
        CFigure* pTo;
        if (i % 2 == 0)
            pTo = figs[r][c + 2 < kCols ? c + 2 : c - 2];
        else
            pTo = figs[r + 2 < kRows ? r + 2 : r - 2][c];
        CConAttribs attribs;
        attribs.m_nEnd2 = nArrow;
        attribs.m_nEnd2Length = 24;
        attribs.m_nLineWidth = 2;
        attribs.m_crColor = i % 2 ? RGB(30, 30, 160) : RGB(160, 30, 30);
        attribs.m_crEnd2FillColor = attribs.m_crColor;
        auto* pCon = new CConnector(attribs, -1, doc.get());
        if (!doc->AddConWithNewId(pCon)) return nullptr;
        pCon->AttachEnd(1, figs[r][c], -1, CPoint(0, 0));
        pCon->AttachEnd(2, pTo, -1, CPoint(0, 0));
    }
    return doc;
}

void Draw(benchmark::State& state, bool bGdip)
{
    std::unique_ptr<CZarnDoc> doc = MakeDocument();
    RunDrawPasses(state, doc.get(), kWidth, kHeight, bGdip, g_pngPath);
}

void DrawConnectorsGdip(benchmark::State& state)
{
    Draw(state, true);
}
void DrawConnectorsGdi(benchmark::State& state)
{
    Draw(state, false);
}
BENCHMARK(DrawConnectorsGdip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DrawConnectorsGdi)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    // --png PATH and --figures-only are ours; the rest goes to the benchmark
    // library.
    int n = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            g_pngPath = argv[++i];
        else if (std::strcmp(argv[i], "--figures-only") == 0)
            g_bFiguresOnly = true;
        else
            argv[n++] = argv[i];
    }
    argc = n;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
