// Times the diagram file on a large document: 10,000 figures with text and
// 10,000 connectors between them are saved, the saved text is opened into a
// new document (reader and PostLoad), and that document is saved again.
// Prints each time (and the processor time, which a busy machine disturbs
// less) and the peak memory of the process.
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/zarn_doc.h"
#include "bench_times.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace
{
// It also sets the number of connectors and the offset of their numbers, so both loops in
// MakeDiagram scale together.
constexpr int kFigures = 10000;

// Writes the symbol and styles first, then the figures and connectors that refer to them by name
// or number.
std::string MakeDiagram()
{
    std::string text =
        "ZARN Diagram File\r\nVersion 5.07\r\n"
        "FigureSymbol \"Box\"\r\n{\r\n  Height 100\r\n  Width 200\r\n"
        "  TextBox 50,50,950,950\r\n"
        "  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
        "FigureStyle \"Process\"\r\n{\r\n  Symbol \"Box\"\r\n}\r\n"
        "ConnectorStyle \"Flow\"\r\n{\r\n  End1 \"null\"\r\n  End2 \"block\"\r\n}\r\n";
    for (int i = 0; i < kFigures; ++i)
    {
        // Cells are 300 by 200 units in rows of 100, and each box fills 200 by 100 of its cell, so
        // boxes never touch. Figure 10000 (i = 9999) has x = 29700 and y = 19800, giving bounds
        // 13700,3800,13900,3900.
        const int x = (i % 100) * 300, y = (i / 100) * 200;
        text += "Figure " + std::to_string(i + 1) +
                "\r\n{\r\n  Style \"Process\"\r\n  Text \"Step number " + std::to_string(i + 1) +
                " of the process\"\r\n  Bounds " + std::to_string(x - 16000) + "," +
                std::to_string(y - 16000) + "," + std::to_string(x - 15800) + "," +
                std::to_string(y - 15900) + "\r\n  Symbol \"Box\"\r\n  TextFormat 0x0022\r\n}\r\n";
    }
    // Connector numbers continue after the figures, from 10001 to 20000. The modulo closes the
    // ring: at i = 9999 connector 20000 runs from figure 10000 back to figure 1.
    for (int i = 0; i < kFigures; ++i)
        text += "Connector " + std::to_string(kFigures + i + 1) +
                "\r\n{\r\n  Style \"Flow\"\r\n  Figure1 " + std::to_string(i + 1) +
                "\r\n  Figure2 " + std::to_string((i + 1) % kFigures + 1) +
                "\r\n  End1 \"null\"\r\n  End2 \"block\"\r\n}\r\n";
    return text;
}

std::unique_ptr<CZarnDoc> Open(const std::string& text)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    doc->DeleteContents();
    CMemArchive ar(text);
    SerializeZarnDoc(*doc, ar);
    return doc;
}

std::string Save(CZarnDoc& doc)
{
    // Renumbering changes the document itself, hence the non-const reference, and its time counts
    // as part of the save.
    doc.RenumberIDs(0);
    CMemArchive ar;
    SerializeZarnDoc(doc, ar);
    return ar.GetData();
}

} // namespace

int main()
{
    try
    {
        // Parsing the generated text is not timed. That text is not compared either, only the two
        // saved ones.
        std::unique_ptr<CZarnDoc> source = Open(MakeDiagram());
        std::string saved;
        std::unique_ptr<CZarnDoc> loaded;
        std::string again;
        // Each step needs the result of the one before, so the lambdas assign to variables
        // declared outside them.
        const Times save1 = Seconds([&] { saved = Save(*source); });
        const Times load = Seconds([&] { loaded = Open(saved); });
        const Times save2 = Seconds([&] { again = Save(*loaded); });
        rusage usage = {};
        // Both documents and both saved texts are still alive here, so the peak covers them
        // together.
        getrusage(RUSAGE_SELF, &usage);
        std::printf("objects: %d figures, %d connectors; file %zu bytes\n",
                    loaded->m_pObjList->GetFigCount(), loaded->m_pObjList->GetConCount(),
                    saved.size());
        std::printf("save: %.3f s (%.3f s processor)\nload: %.3f s (%.3f s processor)\n"
                    "save again: %.3f s (%.3f s processor)\n",
                    save1.wall, save1.cpu, load.wall, load.cpu, save2.wall, save2.cpu);
        std::printf("peak memory: %ld KiB\n", usage.ru_maxrss);
        std::printf("saves identical: %s\n", saved == again ? "yes" : "no");
        return saved == again ? 0 : 1;
    }
    catch (const CUserException&)
    {
        std::printf("the diagram could not be saved or loaded\n");
        return 1;
    }
}
