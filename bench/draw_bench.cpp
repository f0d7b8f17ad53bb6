// Document drawing throughput: 10,000 figures of mixed kinds, fills and
// shadows, each with a two-line text, drawn by the document draw loop as a
// bitmap target through GDI+ into a 4000 x 3000 image. Prints the time of
// each pass and the peak resident memory; --png PATH keeps the picture to
// look at. Run by hand; the figures are kept for comparisons between
// versions.
#include "bench_document.h"
#include "bench_drawing.h"
#include "editor/model/fig_symbols_library.h"
#include "editor/model/figure.h"
#include "editor/model/figure_symbol.h"
#include "editor/model/shadow_effect.h"
#include "editor/model/symbol_code.h"
#include "editor/model/zarn_doc.h"
#include "editor/render/draw_context.h"
#include "editor/render/draw_objects.h"
#include "editor/render/figure_body.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiplus.h"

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
