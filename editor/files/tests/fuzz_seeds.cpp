// Writes the starting inputs of the whole-file fuzz target: diagram bodies
// (the target puts the header in front) with style menus, submenus, button
// grids and their restore copies, and the same diagram as the program saves
// it, preview block included. Usage: fuzz_seeds FOLDER; the files go into
// FOLDER/editor_files_fuzz_document.
#include "editor/files/diagram_save.h"
#include "editor/model/zarn_doc.h"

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
    }
    catch (const CUserException&)
    {
        ok = false;
    }
    return ok ? 0 : 1;
}
