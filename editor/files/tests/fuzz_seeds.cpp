// Writes the starting inputs of the whole-file fuzz targets: diagram bodies
// (the document target puts the header in front) with style menus,
// submenus, button grids and their restore copies, and the same diagram as
// the program saves it, preview block included; and, for the reader target,
// hostile files: cut inside a record, with a block of NUL bytes, and with
// counts far beyond what follows them; and, for the paste target, the
// diagram's clipboard data as Copy writes it. Usage: fuzz_seeds FOLDER; the
// files go into FOLDER/editor_files_fuzz_document, FOLDER/editor_files_fuzz_reader
// and FOLDER/editor_files_fuzz_paste.
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
const char* const kBody =
    "LabelMenu\r\n{\r\n  Columns 1\r\n  Row \"Note\"\r\n}\r\n"
    "FigureMenu\r\n{\r\n  Submenu \"Steps\"\r\n  {\r\n    Columns 2\r\n    ItemHeight 18\r\n"
    "    ItemWidth 36\r\n    Row \"Box\", \"Swim Lanes (3)\"\r\n  }\r\n}\r\n"
    "FigureButtons\r\n{\r\n  Columns 2\r\n  BtnHeight 28\r\n  Row \"Box\", \"Gone\"\r\n}\r\n"
    "FigureButtonsRestore\r\n{\r\n  Columns 1\r\n  BtnHeight 28\r\n  Row \"Box\"\r\n}\r\n"
    "ConnectorButtons\r\n{\r\n  Columns 2\r\n  BtnHeight 20\r\n}\r\n"
    "FigureSymbol \"box\"\r\n{\r\n  Fill\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n"
    "  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
    "FigureStyle \"Box\"\r\n{\r\n  Symbol \"box\"\r\n  Category \"Steps\"\r\n  HasButton "
    "TRUE\r\n}\r\n"
    "FigureStyle \"Note\"\r\n{\r\n  Symbol \"box\"\r\n  Label TRUE\r\n}\r\n"
    "Figure 1\r\n{\r\n  Style \"Box\"\r\n  Bounds 0,0,512,256\r\n}\r\n"
    "Figure 2\r\n{\r\n  Style \"Box\"\r\n  Bounds 1024,0,1536,256\r\n}\r\n"
    "Connector 3\r\n{\r\n  Figure1 1\r\n  Figure2 2\r\n}\r\n";

bool Write(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return !text.empty() && (bool)out.flush();
}

// The text after the two header lines.
std::string Body(const std::string& text)
{
    size_t at = text.find('\n');
    at = at == std::string::npos ? at : text.find('\n', at + 1);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}
// Hostile whole files for the reader: what a crash, a lost disk sector or a
// forged file leaves.
bool WriteHostileSeeds(const fs::path& dir, const std::string& saved)
{
    fs::create_directories(dir);
    const std::string header = "ZARN Diagram File\r\nVersion 5.07\r\n";
    const std::string whole = header + kBody;
    // Cut inside the second figure, then inside a line of it.
    const size_t cut = whole.find("Bounds 1024");
    bool ok = Write(dir / "cut_in_record.txt", whole.substr(0, cut)) &&
              Write(dir / "cut_in_line.txt", whole.substr(0, cut + 10));
    // A block of NUL bytes where records were, with the rest after it.
    ok = Write(dir / "nul_block.txt",
               whole.substr(0, cut) + std::string(4096, '\0') + whole.substr(cut)) &&
         ok;
    // Counts far beyond the values that follow them.
    ok = Write(dir / "huge_counts.txt",
               header + "FigureSymbol \"poly\"\r\n{\r\n  Outline\r\n  {\r\n"
                        "    Polyline 32767 0,0 10,10\r\n    Polyline 2147483647 0,0\r\n  }\r\n"
                        "  Fill\r\n  {\r\n    Polygon 99999 0,0 1,1 2,2\r\n  }\r\n}\r\n"
                        "Graphic 1\r\n{\r\n  Type 3\r\n  Compression 0\r\n"
                        "  GraphicData 4294967295\r\n  {\r\n"
                        "00112233445566778899AABBCCDDEEFF\r\n  }\r\n}\r\n"
                        "DevMode 2147483647\r\n{\r\n00FF\r\n}\r\n"
                        "Figure 40000\r\n{\r\n  Bounds 0,0,10,10\r\n}\r\n"
                        "Group 32767\r\n{\r\n  40000, -2, -32768, 65535, 99999999999\r\n}\r\n") &&
         ok;
    // The saved diagram with a version above this program's.
    if (!saved.empty())
        ok = Write(dir / "newer_version.txt",
                   "ZARN Diagram File\r\nVersion 5.08\r\n" + Body(saved)) &&
             ok;
    return ok;
}
// Native clipboard data as Copy writes it, of one figure and of everything,
// without the two header lines (the paste target puts them in front).
bool WritePasteSeeds(const fs::path& dir, CZarnDoc& doc)
{
    fs::create_directories(dir);
    bool ok = true;
    for (const bool bAll : {false, true})
    {
        doc.ClearObjectMarks();
        doc.ClearSelection(FALSE);
        POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr;
        if (!pos) return false;
        if (bAll)
            doc.SelectAll();
        else
            doc.AddFigToSel(static_cast<CFigure*>(doc.m_pObjList->GetNextObj(pos)), 1, FALSE);
        MarkSelectionForCopy(doc);
        doc.ResetSerializeOptions();
        CMemArchive ar;
        ok = SaveZarnDoc(doc, ar, TRUE, FALSE) &&
             Write(dir / (bAll ? "copy_all.txt" : "copy_one.txt"), Body(ar.GetData())) && ok;
        doc.ClearObjectMarks();
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const fs::path dir = fs::path(argv[1]) / "editor_files_fuzz_document";
    fs::create_directories(dir);
    bool ok = Write(dir / "menus_buttons.txt", kBody);

    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc) return 1;
    doc->DeleteContents();
    try
    {
        CMemArchive in(std::string("ZARN Diagram File\r\nVersion 5.05\r\n") + kBody);
        SerializeZarnDoc(*doc, in);
        doc->RenumberIDs(0);
        CMemArchive out;
        SerializeZarnDoc(*doc, out);
        ok = Write(dir / "saved_with_preview.txt", Body(out.GetData())) && ok;
        ok = WriteHostileSeeds(fs::path(argv[1]) / "editor_files_fuzz_reader", out.GetData()) && ok;
        ok = WritePasteSeeds(fs::path(argv[1]) / "editor_files_fuzz_paste", *doc) && ok;
    }
    catch (const CUserException&)
    {
        ok = false;
    }
    return ok ? 0 : 1;
}
