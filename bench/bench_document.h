// The document of the drawing and editing benchmarks: 10,000 figures of
// mixed kinds, fills and shadows in a 100 by 100 grid, each with a two-line
// text, laid out to fill 4000 x 3000 pixels at 3 pixels per 8 document
// units. Smaller documents keep the rows of 100; with connectors, each
// figure in an even column is tied to its right neighbour by a connector
// with an arrow head, half as many connectors as figures.
#pragma once

#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/document/zarn_doc.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace bench_doc
{
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kCols = 100, kRows = 100;
// 256 document units to the inch on a 96-dpi bitmap: 8 units to 3 pixels.
constexpr int kUnitsX = kWidth * 8 / 3 / kCols, kUnitsY = kHeight * 8 / 3 / kRows;

using PutFn = void (*)(CSymbolCodeWriter&);

inline int AddSymbol(CZarnDoc& doc, const char* name, PutFn fill, PutFn outline, bool bHotZone)
{
    CFigureSymbol* p = doc.GetFigSymbols()->NewSymbol();
    if (!p) return -1;
    p->m_strName = name;
    CSymbolCodeWriter w(p->GetCodeBuffer(), CFigureSymbol::kCodeSize);
    fill(w);
    w.PutOp(SOP_ENDFILL);
    const int nOutline = w.GetUsed();
    outline(w);
    w.PutOp(SOP_ENDOUTLINE);
    p->SetLists(0, nOutline, -1, -1, 0, w.GetUsed());
    p->AddTextBox(CFloatRect(100, 100, 1948, 1948));
    if (bHotZone)
    {
        const CFloatPoint pts[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
        p->m_hotZone.SetPoints(5, pts);
    }
    p->UpdateShapeKind();
    return doc.GetFigSymbols()->GetCount() - 1;
}

inline void PutRect(CSymbolCodeWriter& w)
{
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
}
inline void PutRound(CSymbolCodeWriter& w)
{
    w.PutRoundRect(CFloatRect(0, 0, 2048, 2048), CFloatPoint(500, 500));
}
inline void PutEllipse(CSymbolCodeWriter& w)
{
    w.PutRect(SOP_ELLIPSE, CFloatRect(0, 0, 2048, 2048));
}
inline void PutDiamond(CSymbolCodeWriter& w)
{
    const CFloatPoint pts[5] = {{1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}, {1024, 0}};
    w.PutPoints(SOP_POLYGON, 5, pts);
}

inline std::unique_ptr<CZarnDoc> MakeDocument(int nFigures = kCols * kRows,
                                              bool bConnectors = false)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc || !doc->DeleteContents()) return nullptr;
    const int symbols[4] = {AddSymbol(*doc, "box", PutRect, PutRect, true),
                            AddSymbol(*doc, "rounded box", PutRound, PutRound, true),
                            AddSymbol(*doc, "ellipse", PutEllipse, PutEllipse, true),
                            AddSymbol(*doc, "diamond", PutDiamond, PutDiamond, false)};
    const COLORREF fills[5] = {RGB(255, 255, 204), RGB(204, 229, 255), RGB(255, 255, 255),
                               RGB(220, 255, 220), RGB(255, 220, 200)};
    CFigure* pLeft = nullptr;
    const int nArrow = doc->GetEndSymbols()->FindByName("block");
    for (int i = 0; i < nFigures; ++i)
    {
        auto* pFig = new CFigure(doc.get());
        const int x = (i % kCols) * kUnitsX, y = (i / kCols) * kUnitsY;
        pFig->m_rcBounds.SetRect(x + 6, y + 6, x + kUnitsX - 10, y + kUnitsY - 10);
        pFig->m_attribs.m_nSymbol = symbols[i % 4];
        CFillEffect& fill = pFig->m_attribs.m_fill;
        fill.m_nFillType = i % 7 == 0 ? FILL_LINEAR : (i % 11 == 0 ? FILL_PATH : FILL_FLAT);
        fill.m_crFillColorSolid = fills[i % 5];
        fill.m_crFillColorFrom = RGB(255, 255, 255);
        fill.m_nFillGradientIntensity = 100;
        pFig->m_attribs.m_bShadow = i % 5 == 0;
        pFig->m_attribs.m_font.m_lf.lfHeight = -6;
        char text[64];
        std::snprintf(text, sizeof text, "Item %d\\line row %d", i, i / kCols);
        pFig->SetTexts(text, "");
        pFig->SetId(doc->m_nNextId++);
        if (!doc->AppendFig(pFig)) return nullptr;
        if (!bConnectors) continue;
        if (i % 2 == 0)
        {
            pLeft = pFig;
            continue;
        }
        CConAttribs attribs;
        attribs.m_nEnd2 = nArrow;
        attribs.m_nEnd2Length = 24;
        auto* pCon = new CConnector(attribs, -1, doc.get());
        if (!doc->AddConWithNewId(pCon)) return nullptr;
        pCon->AttachEnd(1, pLeft, -1, CPoint(0, 0));
        pCon->AttachEnd(2, pFig, -1, CPoint(0, 0));
    }
    return doc;
}
// Runs the registered benchmarks and prints the peak resident memory. The option
// --png PATH is taken into pngPath; the other arguments go to the benchmark library.
inline int RunWithPngOption(int argc, char** argv, std::string& pngPath)
{
    int n = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            pngPath = argv[++i];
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
} // namespace bench_doc
