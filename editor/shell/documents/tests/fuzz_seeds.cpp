// Writes the starting inputs of the NetZoom part fuzz target: part texts of
// the shapes the part reader takes (a description record with bounds, a
// bounds record and points with each anchor flag). Usage: fuzz_seeds FOLDER;
// the files go into FOLDER/editor_shell_fuzz_netzoom.
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const fs::path dir = fs::path(argv[1]) / "editor_shell_fuzz_netzoom";
    fs::create_directories(dir);
    std::string points;
    const char* const anchors[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (int i = 0; i < 9; ++i)
        points += "0|Catagory~1|left~" + std::to_string(i * 10) + "|top~5|right~" +
                  std::to_string(i * 10 + 10) + "|bottom~15|" + anchors[i] + "~1|PartName~Port " +
                  std::to_string(i) + "\r\n";
    const struct
    {
        const char* name;
        std::string text;
    } seeds[] = {
        {"described.txt", "1|Description~Switch|left~0|top~0|right~100|bottom~50\r\n" + points},
        {"bounds_record.txt", "0|Catagory~0|left~0|top~0|right~100|bottom~50\n" + points},
        {"extremes.txt", "0|Catagory~0|left~-536870912|top~0|right~536870912|bottom~9\n"
                         "0|Catagory~1|left~536870911|top~0|right~536870912|bottom~1|p9~1\n"},
    };
    bool ok = true;
    for (const auto& s : seeds)
    {
        std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
        out << s.text;
        ok = (bool)out.flush() && ok;
    }
    return ok ? 0 : 1;
}
