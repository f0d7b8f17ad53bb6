/*
 * Checks two lookup tables read from XML files: one turns a charset name into a code page number,
 * the other an entity name into a character value. The tests build their maps as locals, load a
 * file where one is needed and query it, and 0 is the answer for a name that is not found. Both
 * classes also publish a process-wide instance tied to the lifetime of an object, so a map left
 * alive by one test would change what the last test sees.
 */
#include "feedreader/store/charset_map.h"
#include "feedreader/store/entity_map.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string Data(const char* name)
{
    // The callers pass c_str() of this temporary straight to LoadFile, which works because the
    // string lives until the end of that full expression.
    return std::string(TT_TEST_DATA) + "/" + name;
}
// The files that ship in the styles folder beside the library.
std::string Shipped(const char* name)
{
    return std::string(TT_TEST_DATA) + "/../../../resources/styles/" + name;
}
} // namespace

TEST(CharsetMap, NamesAreFoundInAnyCaseAndALaterItemReplacesAnEarlierOne)
{
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile(Data("ccmap_edge_cases.xml").c_str()));
    EXPECT_EQ(map.GetCodePage("utf-8"), 65001);
    EXPECT_EQ(map.GetCodePage("UTF-8"), 65001);
    EXPECT_EQ(map.GetCodePage("Utf-8"), 65001);
    EXPECT_EQ(map.GetCodePage("iso-8859-1"), 28591);
    EXPECT_EQ(map.GetCodePage("x-no-codepage"), 0)
        << "an item without a code page reads as not found";
    EXPECT_EQ(map.GetCodePage("koi8-r"), 0);
    EXPECT_EQ(map.GetCodePage(nullptr), 0);
}

TEST(CharsetMap, MissingOrForeignFilesLeaveTheMapEmpty)
{
    // The entities file loads well into a CEntityMap further down, so its refusal here shows that
    // the loader looks at the kind of document and not only at whether it can be read.
    for (const char* name : {"no_such_file.xml", "not_a_map.xml", "entities_edge_cases.xml"})
    {
        CCharsetMap map;
        EXPECT_FALSE(map.LoadFile(Data(name).c_str())) << name;
        EXPECT_TRUE(map.IsEmpty()) << name;
    }
}

TEST(CharsetMap, TheShippedFileKnowsTheCommonFeedCharsets)
{
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile(Shipped("ccmap.xml").c_str()));
    struct Case
    {
        const char* name;
        int codePage;
    } cases[] = {{"utf-8", 65001},       {"ISO-8859-1", 28591}, {"windows-1252", 1252},
                 {"windows-1251", 1251}, {"koi8-r", 20866},     {"shift_jis", 932},
                 {"euc-kr", 949},        {"gb2312", 936},       {"big5", 950},
                 {"us-ascii", 20127}};
    for (const Case& c : cases)
        EXPECT_EQ(map.GetCodePage(c.name), c.codePage) << c.name;
}

TEST(EntityMap, NumericReferencesAreReadWithoutTheMap)
{
    CEntityMap empty;
    // Digits are read up to the first character that does not fit: "#12ab" gives 12, and "#xZZ"
    // has none and gives 0. A number too large for an int stops at 0x7FFFFFFF instead of wrapping
    // round.
    struct Case
    {
        const char* name;
        int value;
    } cases[] = {{"#x41", 65},     {"#X41", 65},
                 {"#65", 65},      {"#x20AC", 0x20AC},
                 {"#8364;", 8364}, {"#12ab", 12},
                 {"#xZZ", 0},      {"#", 0},
                 {"#-5", 0},       {"#99999999999999", 0x7FFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(empty.GetValue(c.name), c.value) << c.name;
    EXPECT_EQ(empty.GetValue("nbsp"), 0);
    EXPECT_EQ(empty.GetValue(""), 0);
    EXPECT_EQ(empty.GetValue(nullptr), 0);
}

TEST(EntityMap, NamesKeepTheirCaseAndWideNamesAreLookedUpTheSameWay)
{
    CEntityMap map;
    ASSERT_TRUE(map.LoadFile(Data("entities_edge_cases.xml").c_str()));
    EXPECT_EQ(map.GetValue("nbsp"), 160);
    // Unlike charset names, entity names must not be folded: eacute is 233 and Eacute is 201 in
    // the shipped file.
    EXPECT_EQ(map.GetValue("NBSP"), 0);
    EXPECT_EQ(map.GetValue("copy"), 169) << "the later element wins";
    EXPECT_EQ(map.GetValueWide(u"nbsp"), 160);
    EXPECT_EQ(map.GetValueWide(u"#x41"), 65);
    EXPECT_EQ(map.GetValueWide(u"n\u00e9"), 0);
    EXPECT_EQ(map.GetValueWide(nullptr), 0);

    CEntityMap foreign;
    EXPECT_FALSE(foreign.LoadFile(Data("not_a_map.xml").c_str()));
    EXPECT_TRUE(foreign.IsEmpty());
}

TEST(EntityMap, TheShippedFileHoldsTheHtmlEntities)
{
    CEntityMap map;
    ASSERT_TRUE(map.LoadFile(Shipped("entities.xml").c_str()));
    struct Case
    {
        const char* name;
        int value;
    } cases[] = {{"nbsp", 160},   {"amp", 38},      {"lt", 60},
                 {"euro", 8364},  {"hellip", 8230}, {"eacute", 233},
                 {"Eacute", 201}, {"mdash", 8212},  {"apos", 39}};
    for (const Case& c : cases)
        EXPECT_EQ(map.GetValue(c.name), c.value) << c.name;
}

TEST(CharsetAndEntityMaps, TheFirstInstanceOfEachIsTheProcessWideOne)
{
    EXPECT_EQ(CCharsetMap::Instance(), nullptr);
    {
        CCharsetMap first;
        CCharsetMap second;
        CEntityMap entities;
        // The second map is built while the first is alive and does not take its place.
        EXPECT_EQ(CCharsetMap::Instance(), &first);
        EXPECT_EQ(CEntityMap::Instance(), &entities);
    }
    // Locals die in reverse order, so the registered map goes last. Its end must clear the
    // pointer, or later callers would reach a destroyed object.
    EXPECT_EQ(CCharsetMap::Instance(), nullptr);
    EXPECT_EQ(CEntityMap::Instance(), nullptr);
}
