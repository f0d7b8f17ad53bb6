/*
 * Checks how the list of search engines is kept in the registry and how a search address is made
 * from a template. The storage tests save one list object and load into a second, so that the
 * values compared come from the store and not from memory. Loading and adding the built-in engines
 * are separate steps, and the order of the engines matters throughout. The last test needs no
 * storage, because it only turns a template and words into an address.
 */
#include "feedreader/store/search_engine_list.h"
#include "platform/registry/registry.h"
#include "store_test_util.h"

#include <string>

using storetest::TempFolderTest;

namespace
{
const char* const EngineKey = "Software\\Halvore Vorazavu\\Tidewell\\NewsSearchEngine";

// Joins the names in list order with a semicolon after each, so one comparison covers order, count
// and spelling. An empty list gives an empty string.
std::string Names(const CSearchEngineList& list)
{
    std::string out;
    for (const SearchEngine& e : list.m_engines)
        out += std::string(e.m_strName) + ";";
    return out;
}
} // namespace

using SearchEngineListTest = TempFolderTest;

TEST_F(SearchEngineListTest, SaveAndLoadKeepTheEnginesInOrderWithTheDefault)
{
    CSearchEngineList list;
    list.m_strDefault = "Second";
    list.m_engines = {{"Zeta", "http://z.example/?q=%s"},
                      {"Second", "http://s.example/%s"},
                      {"Alpha", "http://a.example/find?it=%s"}};
    ASSERT_TRUE(list.Save());
    // A shorter list is saved over a longer one. If Save only wrote its own entries, "Alpha" would
    // survive in the key and come back as a third engine.
    list.m_engines.pop_back();
    ASSERT_TRUE(list.Save()) << "the subkey is rewritten, not merged";

    CSearchEngineList read;
    read.Load();
    EXPECT_EQ(read.m_strDefault, "Second");
    EXPECT_EQ(Names(read), "Zeta;Second;");
    EXPECT_EQ(read.m_engines[1].m_strTemplate, "http://s.example/%s");
}

TEST_F(SearchEngineListTest, NamesAndAddressesOfAnyLengthAreKeptAndNeverEndTheList)
{
    // The address is 23 characters plus 4000, so 4023 in all. Together with the 300-character name
    // it would be cut by a fixed buffer of a few hundred bytes.
    const std::string longName(300, 'n'),
        longAddress = "http://x.example/?q=%s&" + std::string(4000, 'a');
    CSearchEngineList list;
    list.m_strDefault = longName.c_str();
    list.m_engines = {{"Fits", std::string(254, 'f').c_str()},
                      {longName.c_str(), longAddress.c_str()},
                      {"After", "http://after.example/%s"}};
    ASSERT_TRUE(list.Save());
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, EngineKey), ERROR_SUCCESS);
    // A number is planted among the text values. It has to come after Save, which rewrites the key
    // and would remove it.
    key.SetDWORDValue("Number", 5);
    key.Close();
    RegUnloadAll((m_folder + "/registry").c_str()); // read back as after a restart

    CSearchEngineList read;
    read.Load();
    EXPECT_EQ(read.m_strDefault, longName.c_str());
    ASSERT_EQ(read.m_engines.size(), 3u) << "a value that is not text is skipped, not the end";
    EXPECT_EQ(read.m_engines[0].m_strTemplate.GetLength(), 254);
    EXPECT_EQ(read.m_engines[1].m_strName, longName.c_str());
    EXPECT_EQ(read.m_engines[1].m_strTemplate, longAddress.c_str());
    EXPECT_EQ(read.m_engines[2].m_strName, "After");
}

TEST_F(SearchEngineListTest, AnEmptyListTakesTheBuiltInEnginesWithMoreoverAsDefault)
{
    CSearchEngineList list;
    list.Load();
    ASSERT_TRUE(list.m_engines.empty());
    ASSERT_TRUE(list.AddBuiltInEngines());
    EXPECT_EQ(Names(list), "Moreover;Feedster;Daypop;Google News;Yahoo News;");
    EXPECT_EQ(list.m_strDefault, "Moreover");
    // Find returns -1 when the text is absent, so zero or more means that the template has a place
    // for the words.
    for (const SearchEngine& e : list.m_engines)
        EXPECT_GE(e.m_strTemplate.Find("%s"), 0) << e.m_strName.GetString();
    EXPECT_EQ(list.m_engines[0].m_strTemplate.Right(21), "/news/search.asp?q=%s");
    EXPECT_FALSE(list.AddBuiltInEngines()) << "a list with engines stays as it is";
}

TEST_F(SearchEngineListTest, SaveRefusesNamesThatDifferOnlyInCase)
{
    CSearchEngineList list;
    list.m_strDefault = "News";
    list.m_engines = {{"News", "http://one.example/%s"}, {"Old", "http://old.example/%s"}};
    ASSERT_TRUE(list.Save());
    // Registry value names compare without regard to case, so these two engines would share one
    // value. "Old" is missing from the refused list, and finding it afterwards shows that Save
    // checks the names before it removes anything.
    list.m_engines = {{"News", "http://one.example/%s"}, {"NEWS", "http://two.example/%s"}};
    EXPECT_FALSE(list.Save());

    CSearchEngineList read;
    read.Load();
    EXPECT_EQ(Names(read), "News;Old;") << "the saved list is left as it was";
}

TEST(SearchEngineAddress, TheWordsAreEscapedIntoTheTemplateAndNothingElseIsRead)
{
    struct Case
    {
        const char* templ;
        const char* words;
        const char* address;
    } cases[] = {
        {"http://s.example/?q=%s", "rss feeds", "http://s.example/?q=rss%20feeds"},
        {"http://s.example/?q=%s&n=%d%n", "a&b", "http://s.example/?q=a%26b&n=%d%n"},
        {"http://s.example/%s/%s", "%s", "http://s.example/%25s/%25s"},
        {"http://s.example/plain", "x", "http://s.example/plain"},
    };
    // Only %s is replaced, at each place it occurs, while %d and %n pass through unchanged. Words
    // that are themselves "%s" become "%25s", which is not taken for a placeholder again.
    for (const Case& c : cases)
        EXPECT_EQ(CSearchEngineList::MakeSearchAddress(c.templ, c.words), c.address) << c.templ;
}
