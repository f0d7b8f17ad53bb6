/*
 * Exercises the loading of figure and end symbol libraries: scanning a folder into categories,
 * reading the records of a category, and the messages given for bad input. Every test first
 * creates a SymbolsFolder, then writes library files into it and runs the loaders, which find the
 * folder through the replaced service entry. Warnings land in folder.ui.calls, so a test can check
 * the exact text as well as silence. The small helpers build file text and make the list of
 * category names independent of scan order.
 */
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/symbol_code.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A Symbols folder of its own, installed as the program's while it lives;
// the program's two category lists are emptied before and after.
class SymbolsFolder
{
public:
    SymbolsFolder()
    {
        // The process id keeps parallel runs apart and the counter successive tests. The slash at
        // the end is needed because Write appends the file name directly.
        s_path = (fs::temp_directory_path() /
                  ("symlib-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
                     .string() +
                 "/";
        fs::create_directories(s_path);
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
    }
    ~SymbolsFolder()
    {
        GetFigSymbolCategories().RemoveAll();
        GetEndSymbolCategories().RemoveAll();
        // With an error code, a failed removal is not thrown out of the destructor.
        std::error_code ec;
        fs::remove_all(s_path, ec);
    }
    void Write(const char* file, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a scan or load follows.
        std::ofstream(s_path + file, std::ios::binary) << text;
    }

    RecordingUI ui;

private:
    // The service entry is a plain function pointer, so this function and the path it returns are
    // static. Hence one SymbolsFolder at a time: a second would redirect the first one's writes
    // and removal.
    static CString Folder() { return s_path.c_str(); }
    static CZarnServices WithFolder()
    {
        // Starts from the services in force and changes one entry, so the others stay as they
        // were.
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = &SymbolsFolder::Folder;
        return services;
    }
    CScopedZarnServices m_scope{WithFolder()};
    static inline std::string s_path;
    static inline int s_count = 0;
};

// The header every library here starts with, then the records. Empty records give a valid library
// without symbols.
std::string Library(const char* version, const std::string& records)
{
    return std::string("ZARN Symbols\r\nVersion ") + version + "\r\nComment \"test\"\r\n" + records;
}

// A short figure record whose one Fill block makes HasFill true after loading.
std::string FigRecord(const char* name)
{
    return std::string("FigureSymbol \"") + name +
           "\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n";
}

std::vector<std::string> Names(const CSymbolCategoryList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->GetName().str());
    // The order in which a folder is listed is not fixed. This sort goes by character code, so
    // "Network" comes before "flow".
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(SymbolLibrary, ScanFindsLibrariesByExtensionWithoutRegardToCase)
{
    SymbolsFolder folder;
    folder.Write("Network.ZRF", Library("5.07", ""));
    folder.Write("flow.zrf", Library("5.07", ""));
    folder.Write("Arrows.zre", Library("5.07", ""));
    folder.Write("notes.txt", "");
    // A folder with a matching extension must not be taken for a library.
    fs::create_directories(fs::path(GetLibrarySymbolsFolder().str()) / "Dir.zrf");
    CSymbolCategoryList& figs = GetFigSymbolCategories().ScanFolder(FALSE, "ZRF");
    EXPECT_EQ(Names(figs), (std::vector<std::string>{"Network", "flow"}));
    // Scanned once unless a reload is asked.
    folder.Write("Later.zrf", Library("5.07", ""));
    EXPECT_EQ(GetFigSymbolCategories().ScanFolder(FALSE, "ZRF").GetCount(), 2);
    // The reload adds "Later" to the two found before.
    EXPECT_EQ(GetFigSymbolCategories().ScanFolder(TRUE, "ZRF").GetCount(), 3);
    EXPECT_EQ(figs.FindCategory(""), nullptr);
    EXPECT_TRUE(folder.ui.calls.empty());
}

TEST(SymbolLibrary, CategoriesLoadSortedOnceAndRefuseNameConflicts)
{
    SymbolsFolder folder;
    // The names are out of order, and "Router" and "router" differ in case alone, to test both
    // sorting and the conflict.
    folder.Write("Net.zrf", Library("5.07", FigRecord("switch") + FigRecord("Router") +
                                                FigRecord("router") + FigRecord("hub")));
    CSymbolCategoryList& figs = GetFigSymbolCategories().ScanFolder(FALSE, "ZRF");
    // FindCategory gives the base type, and the cast is not checked at run time: it relies on the
    // figure list holding figure categories.
    auto* net = static_cast<CFigSymbolCategory*>(figs.FindCategory("Net"));
    ASSERT_NE(net, nullptr);
    // The scan has made the category from the file name, but its records are not read until Load.
    EXPECT_EQ(net->GetCount(), 0);
    EXPECT_FALSE(net->IsLoaded());
    ASSERT_TRUE(net->Load(FALSE, "ZRF"));
    // Four records give three symbols: the later "router" is refused and the earlier "Router"
    // stays. The order ignores case; by character code "Router" would come before "hub".
    ASSERT_EQ(net->GetCount(), 3);
    EXPECT_EQ(net->GetAt(0)->m_symbol.m_strName, "hub");
    EXPECT_EQ(net->GetAt(1)->m_symbol.m_strName, "Router");
    EXPECT_EQ(net->GetAt(2)->m_symbol.m_strName, "switch");
    EXPECT_EQ(net->GetAt(1)->m_strLibrary, "Net");
    EXPECT_TRUE(net->GetAt(0)->m_symbol.HasFill());
    ASSERT_EQ(folder.ui.calls.size(), 1u);
    EXPECT_EQ(folder.ui.calls[0].text, "Unable to load 'router' from file Net.\nName conflict.");

    CString category;
    int index = -1;
    EXPECT_TRUE(figs.FindSymbol("switch", category, index));
    EXPECT_EQ(category, "Net");
    EXPECT_EQ(index, 2);
    // The search respects case, although the conflict test above does not.
    EXPECT_FALSE(figs.FindSymbol("SWITCH", category, index));

    // Read once: a changed file shows only after a reload.
    folder.Write("Net.zrf", Library("5.07", FigRecord("bridge")));
    net->Load(FALSE, "ZRF");
    EXPECT_EQ(net->GetCount(), 3);
    net->Load(TRUE, "ZRF");
    // A reload replaces the old symbols: the count goes from 3 to 1, not to 4.
    ASSERT_EQ(net->GetCount(), 1);
    EXPECT_EQ(net->GetAt(0)->m_symbol.m_strName, "bridge");
}

TEST(SymbolLibrary, BadFilesAreReportedAndKeepWhatWasRead)
{
    SymbolsFolder folder;
    folder.Write("New.zrf", Library("5.08", FigRecord("a")));
    folder.Write("Text.zrf", "Hello\r\nVersion 5\r\n");
    // The stray lines stand between two good records, so a count of 2 shows that reading went on
    // past them.
    folder.Write("Broken.zrf", Library("5.07", FigRecord("first")) + "Version 2\r\n" + "Junk\r\n" +
                                   FigRecord("second"));
    folder.Write("Wrong.zrf", Library("5.07", "\x01"));
    CSymbolCategoryList& figs = GetFigSymbolCategories().ScanFolder(FALSE, "ZRF");
    struct Case
    {
        const char* name;
        int count;
        const char* message;
    };
    const Case cases[] = {
        {"New", 0, "Cannot load symbols from New\nRequires newer version"},
        {"Text", 0, "Cannot load symbols from Text\nUnrecognized file"},
        // Ignored lines of a library are silent; its symbols all load.
        {"Broken", 2, nullptr},
        {"Wrong", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // Calls add up over the loop; clearing them makes the count of one below apply to this
        // file alone.
        folder.ui.calls.clear();
        CSymbolCategory* cat = figs.FindCategory(c.name);
        ASSERT_NE(cat, nullptr) << c.name;
        // Load returns TRUE and marks the category loaded even for a refused file, so only the
        // count and the message tell the cases apart.
        EXPECT_TRUE(cat->Load(FALSE, "ZRF"));
        EXPECT_TRUE(cat->IsLoaded());
        EXPECT_EQ(cat->GetCount(), c.count) << c.name;
        if (c.message)
        {
            ASSERT_EQ(folder.ui.calls.size(), 1u) << c.name;
            EXPECT_EQ(folder.ui.calls[0].text, c.message);
        }
        else
            EXPECT_TRUE(folder.ui.calls.empty()) << c.name;
    }

    // A category whose file went away stays empty and loaded.
    folder.ui.calls.clear();
    // The list is not scanned again, so the category is still found. The reload flag then sends
    // Load back to the missing file.
    fs::remove(fs::path(GetLibrarySymbolsFolder().str()) / "New.zrf");
    CSymbolCategory* gone = figs.FindCategory("New");
    gone->Load(TRUE, "ZRF");
    EXPECT_TRUE(gone->IsLoaded());
    ASSERT_EQ(folder.ui.calls.size(), 1u);
    EXPECT_EQ(folder.ui.calls[0].text, "Cannot open the symbol library New.");
}

TEST(SymbolLibrary, EndSymbolsGetABuiltInCategoryOfTheDefaults)
{
    SymbolsFolder folder;
    EmptiedDocLoad d;
    CEndSymbolsLibrary* defaults = d.doc->GetEndSymbols();
    const std::string firstDefault = defaults->GetSymbol(0)->m_strName.str();
    folder.Write("Ends.zre",
                 Library("5.07",
                         "EndSymbol \"tip\"\r\n{\r\nOutline\r\n{\r\nLine 0,0 1000,500\r\n}\r\n}\r\n"
                         "EndSymbol \"Tip\"\r\n{\r\n}\r\n"));
    CEndSymbolCategoryList& ends = GetEndSymbolCategories().LoadAll(FALSE, defaults);
    // The file's category and the built-in one, which comes last, at index 1.
    ASSERT_EQ(ends.GetCount(), 2);
    auto* builtIn = static_cast<CEndSymbolCategory*>(ends.GetAt(1));
    EXPECT_EQ(builtIn->GetName(), "Built-in");
    EXPECT_TRUE(builtIn->IsLoaded());
    EXPECT_EQ(builtIn->GetCount(), GetDefaultEndSymbolCount());
    EXPECT_EQ(builtIn->GetAt(0)->m_strLibrary, "Built-in");
    EXPECT_GE(builtIn->FindByName(firstDefault.c_str()), 0);
    EXPECT_TRUE(folder.ui.calls.empty());

    auto* file = static_cast<CEndSymbolCategory*>(ends.FindCategory("Ends"));
    file->Load(FALSE, "ZRE");
    ASSERT_EQ(file->GetCount(), 1);
    // The second record has no outline, so finding one proves that the first, "tip", was kept.
    EXPECT_NE(file->GetAt(0)->m_symbol.GetOutline(), nullptr);
    // "Tip" met its equal before as many items as there are default end
    // symbols were passed: skipped without a message.
    EXPECT_TRUE(folder.ui.calls.empty());
    // A repeated default name in the built-in category is skipped quietly.
    CEndSymbolItem again;
    again.m_symbol = *defaults->GetSymbol(0);
    // The name is already there, so the result is 0 and the count below stays the same.
    EXPECT_EQ(builtIn->AddSorted(again), 0);
    EXPECT_EQ(builtIn->GetCount(), GetDefaultEndSymbolCount());
}

TEST(SymbolLibrary, AReshapableShapeReadsItsHotZoneAndFillFromItsOutline)
{
    SymbolsFolder folder;
    // The hot zone differs from these points by 1 (801 for 800, 199 for 200) and the fill by 10
    // (790 for 800, 210 for 200). After loading, both must equal the outline exactly.
    const char* outline = "6 0,0 800,0 1000,200 1000,1000 0,1000 0,0";
    folder.Write(
        "Notes.zrf",
        Library("5.07", std::string("FigureSymbol \"note\"\r\n{\r\nTextBox 30,30,770,970\r\n"
                                    "Fill\r\n{\r\nPolygon 6 0,0 790,0 1000,210 1000,1000 "
                                    "0,1000 0,0\r\n}\r\nOutline\r\n{\r\nPolyline ") +
                            outline +
                            "\r\nPolyline 3 800,0 800,200 1000,200\r\n}\r\n"
                            "Hot 6 0,0 801,0 1000,199 1000,1000 0,1000 0,0\r\n}\r\n"));
    // Made directly, without a scan: Load finds Notes.zrf from the category's name and the
    // extension.
    CFigSymbolCategory notes("Notes");
    ASSERT_TRUE(notes.Load(FALSE, "ZRF"));
    ASSERT_EQ(notes.GetCount(), 1);
    const CFigureSymbol& s = notes.GetAt(0)->m_symbol;
    int n = 0;
    // GetPoints is given no capacity, so the buffer has room for the largest zone.
    std::vector<CFloatPoint> zone(CHotZone::kMaxPoints);
    ASSERT_TRUE(s.m_hotZone.GetPoints(n, zone.data()));
    ASSERT_EQ(n, 6);
    // In both the fill and the outline the points start 5 bytes in and lie 16 bytes apart, so
    // point 2 is at 5 + 32 = 37.
    const BYTE* fill = s.GetCode() + s.GetFillOffset() + 5;
    const BYTE* line = s.GetOutline() + 5;
    for (int i = 0; i < 6; ++i)
    {
        const CFloatPoint o = ReadCode<CFloatPoint>(line + 16 * i);
        EXPECT_TRUE(zone[i].IsEqual(o)) << i;
        EXPECT_TRUE(ReadCode<CFloatPoint>(fill + 16 * i).IsEqual(o)) << i;
    }
}
