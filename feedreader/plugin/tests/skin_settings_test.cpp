/*
 * Checks the path from a skin's XML text to the settings used for drawing: single values first,
 * then whole files in a temporary folder, then skins looked up by name under a redirected host
 * folder. The last test applies skins through the plug-in's COM object and looks at the shared
 * SkinSettings instance, so its fixture has to reset that instance, the registry and the store
 * folder afterwards. Throughout, -1 means that no colour is given. The tab width calculation is
 * checked separately, by a table of cases.
 */
#include "feedreader/plugin/skin_settings.h"
#include "feedreader/plugin/tab_control.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/store/data_folder.h"
#include "platform/registry/registry.h"
#include "plugin_test_util.h"

#include <gtest/gtest.h>

namespace
{
TEST(SkinValuesTest, ColoursAreHexDigitsPaddedOrCutToSixAndReadAsTheColourValue)
{
    // The leading # is required, and one bad digit rejects the whole text, so "#12G" does not read
    // as 0x12. Six hex digits reach at most 0xFFFFFF, so -1 cannot be mistaken for a colour.
    const struct
    {
        const char* text;
        long colour;
    } cases[] = {
        {"#0000FF", 0x0000FF},    // blue-green-red order: red
        {"#FF", 0x0000FF},        // padded with leading zeros
        {"#1234567", 0x123456},   // cut to six digits
        {"  #abcdef ", 0xABCDEF}, // blanks around, any case
        {"red", -1},
        {"#", -1},
        {"#12G", -1},
        {"", -1},
        {"0000FF", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSkinColor(c.text), c.colour) << c.text;
}

TEST(SkinValuesTest, BorderListsSetOneTwoOrFourSides)
{
    // With two values the first goes to sides 0 and 2 and the second to sides 1 and 3. Three
    // values are treated like two, and a fifth is ignored.
    const struct
    {
        const char* text;
        int widths[4];
    } cases[] = {
        {"1", {1, 1, 1, 1}},
        {"1,2", {1, 2, 1, 2}},
        {"1,2,3", {1, 2, 1, 2}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {" 3 , x ", {3, 0, 3, 0}}, // a width that is no number reads as 0
        {"", {9, 9, 9, 9}},        // nothing given: the sides stay
    };
    for (const auto& c : cases)
    {
        // Filled with 9 so that a side left alone differs from one set to 0.
        int widths[4] = {9, 9, 9, 9};
        ParseBorderWidths(c.text, widths);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(widths[i], c.widths[i]) << c.text << " side " << i;
    }
    // Colours spread over the sides as widths do, but an unreadable one is written as -1 instead
    // of 0. The array starts at 0 so that this write shows.
    long colours[4] = {0, 0, 0, 0};
    ParseBorderColors("#FF, bad", colours);
    EXPECT_EQ(colours[0], 0xFF);
    EXPECT_EQ(colours[1], -1);
    EXPECT_EQ(colours[2], 0xFF);
    EXPECT_EQ(colours[3], -1);
}

// Stretch is the fallback for unknown and empty texts alike, so a misspelt mode is not an error.
TEST(SkinValuesTest, OnlyTileInAnyCaseTiles)
{
    EXPECT_EQ(ParseSkinMode("TILE"), kSkinTile);
    EXPECT_EQ(ParseSkinMode("tile"), kSkinTile);
    EXPECT_EQ(ParseSkinMode("stretch"), kSkinStretch);
    EXPECT_EQ(ParseSkinMode("center"), kSkinStretch);
    EXPECT_EQ(ParseSkinMode(""), kSkinStretch);
}

TEST(SkinFileTest, ASkinFileFillsEveryGroupAndALaterElementOverwritesWhatItGives)
{
    CTempFolder folder;
    std::string path = folder.Write("skin/Harbour/Tidewell.xml", R"(<?xml version="1.0"?>
<theme><rebar background="host.bmp"/>
 <skin>
  <tabbar background="strip.bmp" backcolor="#102030" mode="tile"/>
  <tab>
   <active background="active.bmp" backcolor="#00FF00" textcolor="#FFFFFF" borderwidth="1,2"
           bordercolor="#0000FF"/>
   <normal textcolor="#808080" mode="Tile"/>
  </tab>
  <statusbar background="status.bmp" backcolor="#C0C0C0" bitmap="icons.bmp"/>
  <toolbar large="large.bmp" small="small.bmp"/>
  <readingbar background="reading.bmp" mode="tile" bitmap="reading_icons.bmp"/>
  <tabbar backcolor="#405060"/>
  <Tabbar backcolor="#FFFFFF"/>
 </skin>
 <skin><tabbar backcolor="#000001"/></skin>
</theme>)");
    SkinSettings s;
    ASSERT_TRUE(ReadSkinFile(path.c_str(), s));
    // Image names in the file are resolved against the folder that holds the file.
    const std::string dir = folder.Path() + "/skin/Harbour/";
    // The second tabbar gives only a colour, so the background and mode of the first one survive.
    // The second skin element has no effect: its #000001 would otherwise have replaced 0x405060.
    EXPECT_EQ(std::string(s.strTabBarBackground), dir + "strip.bmp");
    EXPECT_EQ(s.crTabBarBack, 0x405060); // the second tabbar; "Tabbar" is not ours
    EXPECT_EQ(s.nTabBarMode, kSkinTile);
    EXPECT_EQ(std::string(s.activeTab.strBackground), dir + "active.bmp");
    EXPECT_EQ(s.activeTab.crBack, 0x00FF00);
    EXPECT_EQ(s.activeTab.crText, 0xFFFFFF);
    EXPECT_EQ(s.activeTab.nBorderWidth[0], 1);
    EXPECT_EQ(s.activeTab.nBorderWidth[1], 2);
    // A single border colour fills all four sides, so the last side shows it too.
    EXPECT_EQ(s.activeTab.crBorder[3], 0x0000FF);
    EXPECT_EQ(s.normalTab.crText, 0x808080);
    EXPECT_EQ(s.normalTab.nMode, kSkinTile);
    // The normal tab gives only a text colour and a mode; nothing may carry over from the active
    // tab.
    EXPECT_TRUE(s.normalTab.strBackground.IsEmpty());
    EXPECT_EQ(s.normalTab.crBack, -1);
    EXPECT_EQ(std::string(s.strStatusBitmap), dir + "icons.bmp");
    EXPECT_EQ(s.crStatusBack, 0xC0C0C0);
    EXPECT_EQ(std::string(s.strToolbarLarge), dir + "large.bmp");
    EXPECT_EQ(std::string(s.strToolbarSmall), dir + "small.bmp");
    EXPECT_EQ(std::string(s.strReadingBitmap), dir + "reading_icons.bmp");
    EXPECT_EQ(s.nReadingMode, kSkinTile);
    EXPECT_EQ(s.crReadingBack, -1);
    EXPECT_TRUE(s.IsTabStripSkinned());
}

TEST(SkinFileTest, AMissingEmptyOrBrokenFileLeavesTheDefaults)
{
    CTempFolder folder;
    // The broken file has a valid tabbar before the unclosed tab. Its colour must not reach the
    // settings, so a file that fails to parse changes nothing, not even by its readable part.
    const std::string files[] = {
        folder.Path() + "/none.xml",
        folder.Write("empty.xml", ""),
        folder.Write("broken.xml", "<skin><tabbar backcolor=\"#FF\"/><tab>"),
        folder.Write("text.xml", "just words"),
    };
    for (const std::string& path : files)
    {
        SkinSettings s;
        EXPECT_FALSE(ReadSkinFile(path.c_str(), s)) << path;
        EXPECT_EQ(s.crTabBarBack, -1) << path;
        EXPECT_FALSE(s.IsTabStripSkinned()) << path;
    }
    // A document without a skin element reads, and gives nothing.
    SkinSettings s;
    EXPECT_TRUE(ReadSkinFile(
        folder.Write("other.xml", "<theme><tabbar backcolor=\"#FF\"/></theme>").c_str(), s));
    EXPECT_EQ(s.crTabBarBack, -1);
}

TEST(SkinFileTest, NamesThatWouldLeaveTheSkinFolderAreRefused)
{
    CTempFolder folder;
    // Declared after the folder, so it is destroyed first and the host folder is reset before the
    // files are removed.
    CScopedHostFolder host(folder.Path());
    // This file makes the refusals meaningful: "../skin", "Harbour/..", the empty name and
    // "../Tidewell" would all lead to it if they were followed, so they cannot fail merely because
    // no file is there.
    folder.Write("skin/Tidewell.xml", "<skin><tabbar backcolor=\"#FF\"/></skin>");
    folder.Write("skin/Harbour/Tidewell.xml",
                 "<skin><tabbar backcolor=\"#FF\" background=\"../../secret.bmp\"/>"
                 "<statusbar background=\"sub/dir.bmp\" bitmap=\"ok.bmp\"/></skin>");
    SkinSettings s;
    for (const char* name : {"..", "../skin", "Harbour/..", "a/b", ""})
        EXPECT_FALSE(LoadSkin(name, "Tidewell", s)) << name;
    EXPECT_FALSE(LoadSkin("Harbour", "../Tidewell", s));
    EXPECT_EQ(s.crTabBarBack, -1);

    ASSERT_TRUE(LoadSkin("Harbour", "Tidewell", s));
    EXPECT_EQ(s.crTabBarBack, 0xFF);
    // A refused image name drops only that image; the load still succeeds and the colour is kept.
    // Even "sub/dir.bmp", which stays below the skin folder, is refused, while the plain "ok.bmp"
    // is accepted.
    EXPECT_TRUE(s.strTabBarBackground.IsEmpty());
    EXPECT_TRUE(s.strStatusBackground.IsEmpty());
    EXPECT_EQ(std::string(s.strStatusBitmap), folder.Path() + "/skin/Harbour/ok.bmp");
}

TEST(TabWidthTest, BalancedWidthsShareTheStripWithAFloorAndAQuarterCap)
{
    // The figures fit strip width / tabs - 1, raised to at least 20 and then capped at a quarter
    // of the strip. 300 over 10 tabs gives 30 - 1 = 29; 300 over 2 gives 149, capped at 75; 60
    // over 10 gives 5, raised to 20 and capped at 15. Without auto-resize the width is 90, even in
    // a strip of 60.
    const struct
    {
        int width, tabs;
        bool autoResize;
        int expected;
    } cases[] = {
        {300, 10, true, 29},
        {300, 1, true, 75}, // one tab is sized as if there were two, then
                            // capped
        {300, 2, true, 75},
        {1000, 1, true, 250},
        {1000, 2, true, 250},
        {1000, 5, true, 199},
        {60, 10, true, 15}, // the floor of 20 gives way to the quarter cap
        {60, 1, true, 15},
        {300, 10, false, 90},
        {60, 1, false, 90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BalancedTabWidth(c.width, c.tabs, c.autoResize), c.expected)
            << c.width << " " << c.tabs << " " << c.autoResize;
}

// The plug-in object's skin interface over a host folder of the test's own.
class ApplySkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store folder and the registry are moved into the temporary folder before the object
        // is created, so creation already sees the test's own data. A failed ASSERT here skips the
        // test body, but TearDown still runs.
        SetStoreDataFolder(m_folder.Path().c_str());
        ASSERT_EQ(RegUnloadAll((m_folder.Path() + "/registry").c_str()), ERROR_SUCCESS);
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IHXSkin, (void**)&m_skin), S_OK);
    }
    void TearDown() override
    {
        // The object goes first, while the settings and registry it may use are still in place.
        // The temporary folder is a member and is removed only after TearDown, when the registry
        // and store no longer refer to it.
        m_skin.Release();
        SkinSettings::Instance().Reset();
        RegUnloadAll(nullptr);
        SetStoreDataFolder("");
    }
    CTempFolder m_folder;
    CComPtr<IHXSkin> m_skin;
};

TEST_F(ApplySkinTest, ASkinWithoutAFileOfOursAfterOneWithTabColoursRestoresTheSystemLook)
{
    CScopedHostFolder host(m_folder.Path());
    m_folder.Write("skin/Harbour/Tidewell.xml",
                   "<skin><tabbar backcolor=\"#336699\"/><tab><active backcolor=\"#FF\"/></tab>"
                   "<toolbar small=\"small.bmp\"/></skin>");
    m_folder.Write("skin/Plain/readme.txt", "no reader file here");
    EXPECT_EQ(m_skin->ApplySkin(u"Harbour", FALSE), S_OK);
    // A reference to the shared instance, so the checks after later ApplySkin calls see the new
    // state without fetching it again.
    const SkinSettings& s = SkinSettings::Instance();
    EXPECT_TRUE(s.IsTabStripSkinned());
    EXPECT_EQ(s.activeTab.crBack, 0xFF);
    EXPECT_FALSE(s.strToolbarSmall.IsEmpty());

    // The folder exists but holds no Tidewell.xml. That still counts as success, and the values of
    // the previous skin must be cleared rather than kept.
    EXPECT_EQ(m_skin->ApplySkin(u"Plain", TRUE), S_OK);
    EXPECT_FALSE(s.IsTabStripSkinned());
    EXPECT_EQ(s.activeTab.crBack, -1);
    EXPECT_TRUE(s.strToolbarSmall.IsEmpty());
    // A name that would leave the skin folder reads nothing either.
    EXPECT_EQ(m_skin->ApplySkin(u"../skin/Harbour", TRUE), S_OK);
    EXPECT_FALSE(s.IsTabStripSkinned());
}
} // namespace
