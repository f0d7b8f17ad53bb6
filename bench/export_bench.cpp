// Graphic export of a large drawing: the drawing benchmark's 10,000 figures
// exported anti-aliased to a 4000 x 3000 PNG, the way Save HTML asks for a
// given size. Prints the time of the export and the peak resident memory,
// which shows that the supersampled render is drawn in bands (a whole 4x
// picture would be 16000 x 12000 pixels, 768 MB). --png PATH keeps the file
// to look at. Run by hand.
#include "bench_document.h"
#include "editor/render/output/graphic_export.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/image/image_file.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
std::string g_pngPath;

void ExportDocument(benchmark::State& state)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    ImageLibraryStartup();
    std::unique_ptr<CZarnDoc> doc = bench_doc::MakeDocument();
    if (!doc)
    {
        state.SkipWithError("the document could not be made");
        return;
    }
    const std::string path =
        g_pngPath.empty() ? "/tmp/export_bench_" + std::to_string(getpid()) + ".png" : g_pngPath;
    for (auto _ : state)
        if (!ExportGraphicAs(*doc, 0, EXPORT_PNG, path.c_str(), bench_doc::kWidth,
                             bench_doc::kHeight, 100, 24, TRUE))
            state.SkipWithError("the export failed");
    if (g_pngPath.empty()) std::remove(path.c_str());
    ImageLibraryShutdown();
}
BENCHMARK(ExportDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench_doc::RunWithPngOption(argc, argv, g_pngPath);
}
