// Times the reading of large symbol tables: a figure-symbol library and an
// end-symbol library of 100,000 symbols each, their names in shuffled order,
// read into a category as the gallery reads them; and a diagram whose tables
// hold 20,000 figure symbols and 20,000 figure styles that name them, with a
// figure of each style. Prints each time (and the processor time, which a
// busy machine disturbs less) and the peak memory of the process.
#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "bench_times.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The sizes; a first argument scales them (a number of library symbols).
int kLibrarySymbols = 100000;
int kDiagramSymbols = 20000;

std::vector<std::string> ShuffledNames(const char* prefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(prefix + std::to_string(i));
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    return names;
}

std::string FigureSymbolRecord(const std::string& name)
{
    return "FigureSymbol \"" + name +
           "\"\r\n{\r\n  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n";
}

std::string LibraryText(const char* keyword, const char* prefix)
{
    std::string text = "ZARN\r\nVersion 5.07\r\nComment \"bench\"\r\n";
    for (const std::string& name : ShuffledNames(prefix, kLibrarySymbols))
        text += keyword[0] == 'F' ? FigureSymbolRecord(name)
                                  : "EndSymbol \"" + name +
                                        "\"\r\n{\r\n  Outline\r\n  {\r\n    Line 0,0 1000,500\r\n"
                                        "  }\r\n}\r\n";
    return text;
}

std::string DiagramText()
{
    std::string text = "ZARN Diagram File\r\nVersion 5.07\r\n";
    const std::vector<std::string> names = ShuffledNames("Shape ", kDiagramSymbols);
    for (const std::string& name : names)
        text += FigureSymbolRecord(name);
    for (const std::string& name : names)
        text += "FigureStyle \"" + name + " style\"\r\n{\r\n  Symbol \"" + name + "\"\r\n}\r\n";
    int id = 0;
    for (const std::string& name : names)
        text += "Figure " + std::to_string(++id) + "\r\n{\r\n  Style \"" + name +
                " style\"\r\n  Bounds 0,0,100,100\r\n}\r\n";
    return text;
}

std::string g_folder;
CString SymbolsFolder()
{
    return g_folder.c_str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::atoi(argv[1]) > 0)
    {
        kLibrarySymbols = std::atoi(argv[1]);
        kDiagramSymbols = kLibrarySymbols / 5;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("symbol_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    g_folder = dir.string() + "/";
    std::ofstream(dir / "Figures.ZRF", std::ios::binary) << LibraryText("FigureSymbol", "Symbol ");
    std::ofstream(dir / "Ends.ZRE", std::ios::binary) << LibraryText("EndSymbol", "End ");
    CZarnServices services = ZarnServices();
    services.pfnSymbolsFolder = SymbolsFolder;
    CScopedZarnServices installed(services);

    CFigSymbolCategory figures("Figures");
    const Times f = Seconds([&] { figures.Load(FALSE, "ZRF"); });
    std::printf("figure library of %d symbols: %.3f s (cpu %.3f s), %d read\n", kLibrarySymbols,
                f.wall, f.cpu, figures.GetCount());
    CEndSymbolCategory ends("Ends");
    const Times e = Seconds([&] { ends.Load(FALSE, "ZRE"); });
    std::printf("end library of %d symbols:    %.3f s (cpu %.3f s), %d read\n", kLibrarySymbols,
                e.wall, e.cpu, ends.GetCount());

    const std::string text = DiagramText();
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    doc->DeleteContents();
    const Times d = Seconds(
        [&]
        {
            CMemArchive ar(text);
            SerializeZarnDoc(*doc, ar);
        });
    std::printf("diagram of %d symbols, styles and figures: %.3f s (cpu %.3f s)\n", kDiagramSymbols,
                d.wall, d.cpu);

    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MB\n", usage.ru_maxrss / 1024);
    fs::remove_all(dir);
    return 0;
}
