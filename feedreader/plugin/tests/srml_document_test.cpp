// The language document: loading with the language fall-back, define tables,
// texts with escapes and their fall-back to the string table, bad files, and
// a reload while other threads read.
#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/reader_services.h"
#include "plugin_test_util.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
// The path climbs three folders up from the test data folder to the resources folder, so the test
// reads the file kept there and not a copy among the test data.
std::string Shipped()
{
    return std::string(TT_TEST_DATA) + "/../../../resources/language/en/tidewell.srml";
}
std::string French()
{
    return PluginTestData("host/language/fr/tidewell.srml");
}
// The return value of GetString is dropped on purpose of comparison: a failed lookup leaves the
// text as it was, so the result is then simply `before`.
CString Text(const CSRMLDocument& doc, UINT id, const char* before = "")
{
    CString text(before);
    doc.GetString(text, id);
    return text;
}
} // namespace

TEST(SRMLDocument, ARegionalLanguageFallsBackToItsLanguageAndRecordsIt)
{
    // The host folder has to be set before Load, which looks for
    // <host>/language/<language>/<name>.srml.
    CScopedHostFolder host(PluginTestData("host"));
    CSRMLDocument doc;
    // There is nothing to load for fr-ca, so the part before the hyphen is tried. Name and folder
    // then report fr, the language really in use, and not the one asked for.
    ASSERT_TRUE(doc.Load("fr-ca", "tidewell"));
    EXPECT_STREQ(doc.GetLanguageName(), "fr");
    EXPECT_EQ(doc.GetLanguageFolder().str(), PluginTestData("host") + "/language/fr/");
    EXPECT_STREQ(Text(doc, 102), "Accueil");

    // Neither de-at nor de can be loaded here. The language name still moves on to de, the last
    // one tried, while the French texts are dropped, so 102 comes from the built-in string table.
    EXPECT_FALSE(doc.Load("de-at", "tidewell"));
    EXPECT_STREQ(doc.GetLanguageName(), "de");
    EXPECT_FALSE(doc.IsLoaded()) << "a failed reload leaves an empty document";
    EXPECT_STREQ(Text(doc, 102), "Home");
}

TEST(SRMLDocument, LanguageNamesThatLeaveTheLanguageFoldersLoadNothing)
{
    CTempFolder temp;
    // A file the names below would reach if they were joined as they are.
    temp.Write("tidewell.srml",
               "<srml><define><item id=\"IDS_HOME\" value=\"102\"/></define>"
               "<string><item id=\"IDS_HOME\" value=\"Outside\"/></string></srml>");
    // An empty but valid document: it loads, yet defines nothing. Text 102 is therefore "Home"
    // before and after, and only the file outside could turn it into "Outside".
    temp.Write("host/language/fr/tidewell.srml", "<srml/>");
    CScopedHostFolder host(temp.Path() + "/host");
    CSRMLDocument doc;
    // Joined to host/language/, "../.." and "fr/../../.." both end in the temporary folder, where
    // the outside file lies. The backslash form is the same climb in the other notation, and "."
    // names the language folder itself.
    for (const char* language : {"../..", "..", "fr/../../..", "fr\\..\\..\\..", "."})
    {
        // Each round starts from a loaded document; otherwise IsLoaded could be false merely
        // because the round before had failed.
        ASSERT_TRUE(doc.Load("fr", "tidewell"));
        EXPECT_FALSE(doc.Load(language, "tidewell")) << language;
        EXPECT_FALSE(doc.IsLoaded()) << language;
        EXPECT_STREQ(doc.GetLanguageFolder(), "") << language;
        EXPECT_STREQ(Text(doc, 102), "Home") << language;
    }
    // The file name is checked as well as the language: host/language/fr/../../../tidewell.srml
    // would again be the file outside.
    EXPECT_FALSE(doc.Load("fr", "../../../tidewell"));
    EXPECT_FALSE(doc.IsLoaded());
}

TEST(SRMLDocument, WithoutALanguageFileTextsComeFromTheStringTable)
{
    CTempFolder empty;
    CScopedHostFolder host(empty.Path());
    CSRMLDocument doc;
    EXPECT_FALSE(doc.Load("en", "tidewell"));
    CString text("unchanged");
    EXPECT_TRUE(doc.GetString(text, 102));
    EXPECT_STREQ(text, "Home");
    text = "unchanged";
    // With the number in neither place, GetString returns false and must not touch the caller's
    // text, which is why the text is set again first.
    EXPECT_FALSE(doc.GetString(text, 4711));
    EXPECT_STREQ(text, "unchanged");
    // Not found is 0 in one direction and an empty name in the other, so a define whose value is 0
    // can't be told from a missing one.
    EXPECT_EQ(doc.GetDefine("IDS_HOME"), 0);
    EXPECT_STREQ(doc.GetDefineName(102), "");
}

TEST(SRMLDocument, DefinesAreReadAsWrittenAndTheFirstTableWins)
{
    CSRMLDocument doc;
    ASSERT_TRUE(doc.LoadFile(French().c_str()));
    // The two directions differ here: the value with the leading zero reads as 7, but 7 does not
    // lead back to its name.
    EXPECT_STREQ(doc.GetDefineName(7), "") << "a value with a leading zero never matches";
    EXPECT_EQ(doc.GetDefine("IDS_LEADING_ZERO"), 7);
    // IDS_TWICE stands for two numbers. From the name the first value, 4002, is found, while the
    // number 4003 still finds its own entry and so the same name.
    EXPECT_EQ(doc.GetDefine("IDS_TWICE"), 4002);
    EXPECT_STREQ(doc.GetDefineName(4003), "IDS_TWICE");
    EXPECT_EQ(doc.GetDefine("IDS_LATER"), 4004) << "a nested table counts too";
    EXPECT_EQ(doc.GetDefine("IDS_SIGNED"), -5);
    EXPECT_EQ(doc.GetDefine("ID_UNDEFINED"), 0);
    EXPECT_EQ(doc.GetDefine(nullptr), 0);
}

TEST(SRMLDocument, StringValuesAreUnescapedAndMissingOnesFallBack)
{
    CSRMLDocument doc;
    ASSERT_TRUE(doc.LoadFile(French().c_str()));
    // Texts are UTF-8: \xC3\xA8 is one letter, an e with a grave accent. The hex escape ends
    // before the r because r is no hex digit.
    EXPECT_STREQ(Text(doc, 4001), "Premi\xC3\xA8re\nSeconde");
    EXPECT_STREQ(Text(doc, 4004), "C:\\new") << "a doubled backslash is one backslash";
    EXPECT_STREQ(Text(doc, 102), "Accueil") << "the first string table holding the name wins";
    // A lookup goes from number to define name, to string item, to its value. These three cases
    // break that chain at the value, the item and the name in turn, and each ends at the built-in
    // text.
    EXPECT_STREQ(Text(doc, 103), "Subscribe\nSubscribe") << "an item without value";
    EXPECT_STREQ(Text(doc, 107), "Find\nFind") << "a name without a string item";
    EXPECT_STREQ(Text(doc, 105), "Update\nUpdate") << "a number without a name";
}

TEST(SRMLDocument, EmptyTruncatedOrForeignFilesLoadNothingAndLookupsFallBack)
{
    CTempFolder temp;
    std::string good = temp.Write("good.srml", "<srml><define><item id=\"IDS_HOME\" value=\"102\"/>"
                                               "</define><string><item id=\"IDS_HOME\" "
                                               "value=\"Start\"/></string></srml>");
    // The first four can be opened but hold no usable document; the last two are a missing file
    // and a folder given as a file.
    std::string bad[] = {
        temp.Write("empty.srml", ""),
        temp.Write("truncated.srml", "<srml><define><item id=\"IDS_HOME\" value=\"102\"/>"),
        temp.Write("text.srml", "this is not XML"),
        temp.Write("comment.srml", "<!-- only a comment -->"),
        temp.Path() + "/missing.srml",
        temp.Path(),
    };
    CSRMLDocument doc;
    for (const std::string& path : bad)
    {
        // The good file is loaded again before each bad one, so that "Home" afterwards proves the
        // old text "Start" was cleared and not just never there.
        ASSERT_TRUE(doc.LoadFile(good.c_str()));
        EXPECT_STREQ(Text(doc, 102), "Start");
        EXPECT_FALSE(doc.LoadFile(path.c_str())) << path;
        EXPECT_FALSE(doc.IsLoaded()) << path;
        EXPECT_STREQ(Text(doc, 102), "Home") << path;
        // The define table has to go together with the strings, or numbers would still resolve to
        // names of the old file.
        EXPECT_EQ(doc.GetDefine("IDS_HOME"), 0) << path;
    }
    EXPECT_FALSE(doc.LoadFile(nullptr));
}

TEST(SRMLDocument, UnescapeTextReadsEachEscapeOnceFromLeftToRight)
{
    // Read left to right, C:\\new uses up both backslashes for one, and the n after them is plain
    // text; a second pass would wrongly see \n and make a line break. An unknown escape such as \x
    // and a lone backslash at the end stay as they are.
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\\\new", "C:\\new"},
        {"a\\nb", "a\nb"},
        {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
        {"\\'\\\"\\?", "'\"?"},
        {"\\\\\\\\", "\\\\"},
        {"\\x\\", "\\x\\"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        CString text(c.in);
        UnescapeText(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(SRMLDocument, TheShippedEnglishFileAgreesWithTheBuiltInTexts)
{
    CSRMLDocument doc;
    ASSERT_TRUE(doc.LoadFile(Shipped().c_str()));
    // Never loaded, so its texts can come only from the built-in string table.
    CSRMLDocument none;
    for (UINT id : {102u, 103u, 105u, 107u, 209u, 560u, 561u, 562u, 564u, 565u,
                    809u, 810u, 811u, 813u, 818u, 819u, 829u, 830u, 831u, 32823u})
    {
        CString fromFile, builtIn;
        EXPECT_TRUE(doc.GetString(fromFile, id)) << id;
        EXPECT_TRUE(none.GetString(builtIn, id)) << id;
        EXPECT_STREQ(fromFile, builtIn) << id;
        // A number missing from the file would fall back to the built-in text and pass the
        // comparison above. The define name shows that the file itself knows the number.
        EXPECT_FALSE(doc.GetDefineName((int)id).IsEmpty()) << id;
    }
}

TEST(SRMLDocument, AReloadWhileOtherThreadsReadGivesEachReaderAWholeDocument)
{
    CTempFolder temp;
    // The two files differ only in the text of 102, so each read can be traced to one of them.
    auto file = [&](const char* name, const char* text)
    {
        return temp.Write(name, std::string("<srml><define><item id=\"IDS_HOME\" value=\"102\"/>"
                                            "</define><string><item id=\"IDS_HOME\" value=\"") +
                                    text + "\"/></string></srml>");
    };
    std::string one = file("one.srml", "One"), two = file("two.srml", "Two");
    CSRMLDocument doc;
    ASSERT_TRUE(doc.LoadFile(one.c_str()));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(
            [&]
            {
                while (!stop)
                {
                    CString text;
                    doc.GetString(text, 102);
                    // A reader that met a half-replaced document would get an empty text or the
                    // built-in "Home"; both count as wrong.
                    if (text != "One" && text != "Two") ++wrong;
                }
            });
    // Round 0 loads the second file over the first, round 1 the first again, so each load really
    // changes the text that is being read.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(doc.LoadFile((i % 2 ? one : two).c_str()));
    stop = true;
    // The readers use doc and the counters on this stack frame, so they must have ended before the
    // result is read and the frame is left.
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong, 0);
}

TEST(SRMLDocument, InstalledServicesGiveTheReaderAndTheStoreTheirTexts)
{
    // Keeps the services as they are now, so that those installed below do not stay in force for
    // later tests.
    CScopedReaderServices restore(GetReaderServices());
    CScopedHostFolder host(PluginTestData("host"));
    ASSERT_TRUE(CSRMLDocument::Instance()->Load("fr", "tidewell"));
    EXPECT_EQ(CSRMLDocument::Instance(), CSRMLDocument::Instance());
    InstallLanguageDocumentServices();
    // The three numbers show the order of sources: 102 comes from the document, 107 from the
    // built-in table because the French file has no item for it, and 4711 is in neither, so the
    // caller's default is returned.
    EXPECT_STREQ(ReaderText(102, "default"), "Accueil");
    EXPECT_STREQ(ReaderText(107, "default"), "Find\nFind");
    EXPECT_STREQ(ReaderText(4711, "default"), "default");
    EXPECT_STREQ(CNewsDataBase::GetString(102), "Accueil");
    EXPECT_EQ(GetReaderServices().m_fnLanguageFolder().str(),
              PluginTestData("host") + "/language/fr/");
    CSRMLDocument::Instance()->InitParser();
}
