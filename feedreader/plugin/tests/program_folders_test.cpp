// The plug-in's folders and its load-time tables.
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/program_folders.h"
#include "feedreader/store/data_folder.h"
#include "platform/base/paths.h"
#include "plugin_test_util.h"

#include <gtest/gtest.h>

// The store's folder wins as long as it can be created; otherwise the Database folder beside the
// module is used, and it must exist as well.
TEST(ProgramFolders, TheDataFolderIsTheStoresFolderAndTheLibraryDatabaseFolderOtherwise)
{
    CTempFolder temp;
    SetStoreDataFolder((temp.Path() + "/data").c_str());
    EXPECT_EQ(GetDataFolder().str(), temp.Path() + "/data");
    // The test never creates "data" itself, so the folder must have been made on the way here.
    EXPECT_TRUE(FolderExists(GetDataFolder()));

    // A data folder that cannot be made (its parent is a file).
    std::string file = temp.Write("plain_file", "x");
    // A plain file stands where a parent folder is needed, so creating "data" below it fails and
    // the fallback is taken.
    SetStoreDataFolder((file + "/data").c_str());
    EXPECT_EQ(GetDataFolder(), GetDllDatabaseFolder());
    EXPECT_EQ(GetDllDatabaseFolder(), GetModuleFolder() + "/Database");
    EXPECT_TRUE(FolderExists(GetDllDatabaseFolder()));
    // The setting outlives this test, so it is cleared before the temporary folder it refers to is
    // forgotten by everyone else.
    SetStoreDataFolder("");
}

TEST(ProgramFolders, TheHostFolderIsTheExecutablesFolderUnlessATestMovesIt)
{
    // Taken before the override, so the last check can tell that the original folder came back.
    CString exe = GetHostExeFolder();
    EXPECT_EQ(NormalizeSeparators(GetProgramFolder()), exe + "/");
    {
        // The trailing slash is dropped from the answer. The inner block ends the override before
        // the final comparison.
        CScopedHostFolder host("/some/where/");
        EXPECT_STREQ(GetHostExeFolder(), "/some/where");
    }
    EXPECT_EQ(GetHostExeFolder(), exe);
}

TEST(PluginGlobals, ToolbarTablesHoldTheirRowsAndTheNewsLayout)
{
    struct Row
    {
        int id, style, image, showText;
    };
    // Each table must have at least as many rows as its list, since the list's length drives the
    // walk. The index has already moved on when a message is built, hence i - 1.
    auto check =
        [](const ToolbarButtonInfo* table, std::initializer_list<Row> rows, const char* name)
    {
        int i = 0;
        for (const Row& r : rows)
        {
            const ToolbarButtonInfo& b = table[i++];
            EXPECT_EQ(b.nCommandId, r.id) << name << " row " << i - 1;
            EXPECT_EQ(b.nStyle, r.style) << name << " row " << i - 1;
            EXPECT_EQ(b.nImage, r.image) << name << " row " << i - 1;
            EXPECT_EQ(b.bShowText, r.showText) << name << " row " << i - 1;
            EXPECT_STREQ(b.szText, "") << name << " row " << i - 1;
        }
    };
    check(g_NewsToolbarButtons,
          {{0, 1, 0, 0},
           {564, 8, 0, 1},
           {565, 8, 1, 0},
           {102, 0, 4, 1},
           {103, 0, 6, 1},
           {105, 8, 3, 1},
           {107, 0, 5, 1},
           {209, 0, 7, 1}},
          "news");
    check(g_SearchEngineToolbarButtons, {{560, 0, 0, 1}, {561, 0, 1, 1}, {562, 0, 2, 1}},
          "engines");
    check(g_ReadingPaneToolbarButtons,
          {{0, 1, 0, 0},
           {564, 0, 0, 0},
           {565, 0, 1, 0},
           {818, 0, 2, 0},
           {819, 0, 3, 0},
           {810, 0, 4, 0},
           {811, 0, 5, 0},
           {809, 0, 6, 0},
           {812, 0, 6, 0},
           {831, 0, 7, 0}},
          "reading pane");
    check(g_ReadingPaneWinbarButtons,
          {{0, 1, 0, 0}, {813, 0, 8, 0}, {829, 0, 9, 0}, {830, 0, 10, 0}}, "window bar");
    // Each value lies within 0 to 7, the index range of the eight news rows, and 0 occurs twice.
    const int layout[] = {1, 2, 3, 0, 4, 5, 0, 6, 7};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(g_NewsToolbarDefaultLayout[i], layout[i]) << i;
    EXPECT_NE(EVT_LISTTREE_DELAYUPDATE, EVT_LISTTREE_DELAYUPDATEHSCROLLBAR);
}

TEST(PluginGlobals, WideTextsBecomeUtf8)
{
    // The second character takes two UTF-16 units but must become one four-byte sequence, not two
    // separate ones. A null input gives an empty text, which EXPECT_STREQ tells apart from a null
    // result.
    EXPECT_STREQ(WideToString(u"caf\u00e9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_STREQ(WideToString(u""), "");
    EXPECT_STREQ(WideToString(nullptr), "");
}
