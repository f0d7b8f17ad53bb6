// Keyword reader throughput: a diagram file of 1,000,000 lines (the global
// settings written over and over, with font records and comment lines among
// them) read into a document by the diagram loader. Run by hand, or by
// bench/compare.sh beside bench/line_read_bench on the same file.
//   keyword_lexer_bench --write FILE   writes the file
//   keyword_lexer_bench --write-objects SAMPLE FILE
//                                      writes a file of about 1,000,000 lines
//                                      of object records instead: the sample
//                                      diagram's globals, symbols and styles,
//                                      then figures, labels, connectors,
//                                      staples and groups of the kinds the
//                                      sample holds, as the editor saves them
//   keyword_lexer_bench FILE           loads it and prints lines, bytes, MB/s
//                                      and, on the last line, the processor
//                                      seconds the load took (from opening the
//                                      file), which a busy machine disturbs
//                                      less than the time on the clock
#include "editor/files/loaders/diagram_load_obj.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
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

// The object records of one unit of the diagram, its ids from n up: a class
// and a package joined by a connector, a caption label on the connector and
// a group of the two figures. About 75 lines.
void AppendObjectUnit(std::string& text, int n, int nStaple, int nGroup)
{
    // Ids past 32767 are written as their negative counterparts.
    auto id = [](int v) { return std::to_string(v > 32767 ? v - 65536 : v); };
    const int x = (n % 400) * 8, y = (n / 400) * 12;
    auto bounds = [&](int l, int t, int r, int b)
    {
        return "  Bounds " + std::to_string(x + l) + "," + std::to_string(y + t) + "," +
               std::to_string(x + r) + "," + std::to_string(y + b) + "\r\n";
    };
    const std::string nn = std::to_string(n);
    text += "Figure " + id(n) + "\r\n{\r\n  Style \"Class\"\r\n  Text \"Order " + nn +
            "\\sect number: int\\line placed: date\\sect total(): money\"\r\n" +
            bounds(0, 0, 640, 512) +
            "  Symbol \"class/object r3\"\r\n  TextFormat 0x0022\r\n"
            "  BorderColor 90,60,20\r\n  FillType 1\r\n  FillColorSolid 255,255,220\r\n"
            "  TypeSize 10\r\n  TypeFace \"Arial\"\r\n}\r\n\r\n";
    text += "Figure " + id(n + 1) + "\r\n{\r\n  Style \"Package\"\r\n  Text \"Shop " + nn +
            "\\sect Orders, customers and what they buy\"\r\n" + bounds(900, 0, 1796, 576) +
            "  Symbol \"package\"\r\n  TextFormat 0x0022\r\n  BorderColor 30,60,120\r\n"
            "  FillType 1\r\n  FillColorSolid 220,235,255\r\n  TypeSize 10\r\n"
            "  TypeFace \"Arial\"\r\n}\r\n\r\n";
    text += "Connector " + id(n + 2) + "\r\n{\r\n  Style \"Association\"\r\n  Figure1 " + id(n) +
            "\r\n  Figure2 " + id(n + 1) +
            "\r\n  EndPoint1 0,0\r\n  EndPoint2 0,0\r\n  SuppressEnd1 FALSE\r\n"
            "  SuppressEnd2 FALSE\r\n  End1 \"null\"\r\n  End2 \"stick\"\r\n"
            "  End2Length 16\r\n}\r\n\r\n";
    text += "Figure " + id(n + 3) +
            "\r\n{\r\n  Label TRUE\r\n  Style \"Caption\"\r\n  Text \"places " + nn + "\"\r\n" +
            bounds(680, 300, 872, 380) +
            "  Symbol \"lbl\"\r\n  TextFormat 0x0022\r\n  TextColor 40,40,140\r\n"
            "  FillType 0\r\n  TypeSize 9\r\n  TypeFace \"Arial\"\r\n}\r\n\r\n";
    text += "Staple " + std::to_string(nStaple) + "\r\n{\r\n  StapleType 1\r\n  Connector " +
            id(n + 2) + "\r\n  ConPos 128\r\n  Figure1 " + id(n + 3) +
            "\r\n  Fig1PosX 127\r\n  Fig1PosY 127\r\n  Figure2 -1\r\n  Fig2PosX 0\r\n"
            "  Fig2PosY 0\r\n  OffsetX 0\r\n  OffsetY -48\r\n}\r\n\r\n";
    text += "Group " + std::to_string(nGroup) + "\r\n{\r\n  " + id(n) + ", " + id(n + 1) +
            "\r\n}\r\n\r\n";
}

// The sample's head (everything before its first object record), then
// object units up to about 1,000,000 lines.
int WriteObjects(const char* sample, const char* path)
{
    FILE* in = std::fopen(sample, "rb");
    if (!in) return 1;
    std::string head;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, in))
    {
        if (std::strncmp(buf, "Figure ", 7) == 0 || std::strncmp(buf, "Connector ", 10) == 0) break;
        head += buf;
    }
    std::fclose(in);
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::string text = head;
    long lines = (long)std::count(head.begin(), head.end(), '\n');
    // Four object ids a unit: 16,000 units stay inside the file's id range.
    for (int unit = 0; unit < 16000 && lines < 1000000; ++unit)
    {
        const size_t before = text.size();
        AppendObjectUnit(text, 100 + unit * 4, unit + 1, unit + 1);
        lines += (long)std::count(text.begin() + (long)before, text.end(), '\n');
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
    if (argc == 4 && std::strcmp(argv[1], "--write-objects") == 0)
        return WriteObjects(argv[2], argv[3]);
    if (argc != 2)
    {
        std::fprintf(stderr,
                     "usage: keyword_lexer_bench [--write] FILE | --write-objects SAMPLE FILE\n");
        return 2;
    }
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    // The tables a document starts with, which symbol and style records join.
    if (!doc || !doc->DeleteContents()) return 1;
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
