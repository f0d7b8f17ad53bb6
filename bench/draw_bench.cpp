// Document drawing throughput: 10,000 figures of mixed kinds, fills and
// shadows, each with a two-line text, drawn by the document draw loop as a
// bitmap target through GDI+ into a 4000 x 3000 image. Prints the time of
// each pass and the peak resident memory; --png PATH keeps the picture to
// look at. Run by hand; the figures are kept for comparisons between
// versions.
#include "bench_document.h"
#include "bench_drawing.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/attributes/shadow_effect.h"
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
std::string g_pngPath;

using bench_doc::kHeight;
using bench_doc::kWidth;
using bench_doc::MakeDocument;

void DrawDocument(benchmark::State& state)
{
    std::unique_ptr<CZarnDoc> doc = MakeDocument();
    RunDrawPasses(state, doc.get(), kWidth, kHeight, true, g_pngPath);
}
BENCHMARK(DrawDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return bench_doc::RunWithPngOption(argc, argv, g_pngPath);
}
