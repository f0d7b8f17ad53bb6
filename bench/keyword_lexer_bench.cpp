// Keyword reader throughput: a diagram file of 1,000,000 lines (the global
// settings written over and over, with font records and comment lines among
// them) read into a document by the diagram loader. Run by hand, or by
// bench/compare.sh beside bench/line_read_bench on the same file.
//   keyword_lexer_bench --write FILE   writes the file
//   keyword_lexer_bench FILE           loads it and prints lines, bytes, MB/s
//                                      and, on the last line, the processor
//                                      seconds the load took (from opening the
//                                      file), which a busy machine disturbs
//                                      less than the time on the clock
#include "editor/files/diagram_load_obj.h"
#include "editor/model/zarn_doc.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace
{

// One line of a global keyword with a value its range accepts.
std::string GlobalLine(const GlobalKeyword& g)
{
    char value[64];
    switch (g.form)
    {
    case gformInt:
        std::snprintf(value, sizeof value, "%d", (int)((g.lo + g.hi) / 2));
        break;
    case gformReal:
        std::snprintf(value, sizeof value, "%.3f", (g.lo + g.hi) / 2 + 0.25);
        break;
    case gformBool:
    case gformIgnored:
        std::snprintf(value, sizeof value, "TRUE");
        break;
    case gformRgb:
        std::snprintf(value, sizeof value, "255,128,0");
        break;
    case gformString:
        std::snprintf(value, sizeof value, "\"\"");
        break;
    }
    return std::string(g.pszKeyword) + " " + value + "\r\n";
}

int Write(const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::string text = "ZARN Diagram File\r\nVersion 5.07\r\n";
    const auto globals = GetGlobalKeywords();
    long lines = 2, next = 0;
    while (lines < 1000000)
    {
        if (lines % 100 == 50)
        {
            text += "Font\r\n{\r\nTypeSize 10\r\nTypeWeight 400\r\nTypeItalic FALSE\r\n"
                    "TypeFace \"Arial\"\r\n}\r\n";
            lines += 7;
        }
        else if (lines % 50 == 7)
        {
            text += "# page settings\r\n";
            ++lines;
        }
        else
        {
            const GlobalKeyword& g = globals[(size_t)(next++ % (long)globals.size())];
            if (g.bPageSetup) continue;
            text += GlobalLine(g);
            ++lines;
        }
        if (text.size() > (1 << 20))
        {
            std::fwrite(text.data(), 1, text.size(), f);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return Write(argv[2]);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: keyword_lexer_bench [--write] FILE\n");
        return 2;
    }
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    CFileArchive ar(argv[1], CArchive::load);
    if (!ar.IsOpen()) return 1;
    CDiagramLoadObj loader(doc.get());
    BOOL ok = loader.Load(ar);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = (double)(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    FILE* f = std::fopen(argv[1], "rb");
    std::fseek(f, 0, SEEK_END);
    long bytes = std::ftell(f);
    std::fclose(f);
    std::printf("%s: %d lines, %ld bytes, %.1f MB/s\n%.6f\n", ok ? "loaded" : "FAILED",
                loader.GetLineNumber(), bytes, bytes / s / 1e6, cpu);
    return ok ? 0 : 1;
}
