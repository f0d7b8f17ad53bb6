/*
 * Drives CNewsOptions against the fixture's database: tests load, change and save the options,
 * then compare either the fields or the raw rows of tblOptionsV11. Settings are stored there as
 * Name/Value rows, so a test can plant a bad value with SetValue or SetInt and see what Load or
 * GetFont makes of it. Default fonts derive from the menu font, so tests that compare them pin
 * that font first. Where stored values must be proved, the writing object goes out of scope before
 * a second one loads them. The last test runs without the fixture, because it needs a process with
 * no open database.
 */
#include "feed_db_fixture.h"
#include "feedreader/store/news_options.h"
#include "platform/gdi/dc/display.h"

#include <cstring>
#include <set>

using storetest::FeedDbTest;

namespace
{
// Installs a menu font for the test and puts the default back.
struct ScopedMenuFont
{
    explicit ScopedMenuFont(const LOGFONT& lf) { SetMenuFont(lf); }
    // Runs on an early return from a failed ASSERT too, so the changed font does not leak into
    // later tests.
    ~ScopedMenuFont() { ResetMenuFont(); }
};

LOGFONT MenuFont()
{
    // Zeroed first, so the fields not set below compare as known values in SameFont.
    LOGFONT lf{};
    strcpy(lf.lfFaceName, "Menu Face");
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    return lf;
}

bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    // Escapement and orientation are left out on purpose: they are not stored with a font and read
    // back as 0. The name is compared with strcmp, as bytes after its terminator carry no meaning.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

class NewsOptionsTest : public FeedDbTest
{
protected:
    // A set hides duplicate rows with the same name, so tests that must tell an update from an
    // insert count the rows with SQL instead.
    std::set<std::string> Keys()
    {
        std::set<std::string> keys;
        CSqliteRS rs;
        EXPECT_TRUE(m_db->Query(rs, "SELECT Name FROM tblOptionsV11"));
        for (; !rs.IsEOF(); rs.Next())
            keys.insert(rs.GetText("Name").GetString());
        return keys;
    }
};
} // namespace

TEST_F(NewsOptionsTest, AFreshDatabaseGivesTheDefaultsAndNoRowsUntilSave)
{
    // Set before the options object exists, so the default fonts can be compared with known
    // numbers whichever step reads the menu font.
    ScopedMenuFont menu(MenuFont());
    CNewsOptions options;
    EXPECT_EQ(CNewsOptions::Instance(), &options);
    options.Load();
    EXPECT_TRUE(options.m_bAutoMarkNews);
    EXPECT_FALSE(options.m_bAutoMarkFolder);
    EXPECT_EQ(options.m_nAutoMarkTimer, 3);
    EXPECT_TRUE(options.m_bAutoExpandGroup);
    EXPECT_EQ(options.m_nAutoExpandTimer, 1);
    EXPECT_EQ(options.m_clrChannelRead, 0xFF000000u);
    EXPECT_EQ(options.m_clrNewsPreview, RGB(123, 164, 224));
    EXPECT_EQ(options.m_nNewsPreviewSize, 256);
    // Only the 14 characters of the file name are compared; the folder before them is left open.
    EXPECT_EQ(options.m_strNewsPaperStyle.Right(14), "/newspaper.xsl");
    EXPECT_EQ(options.m_nVertPos, 150);
    EXPECT_TRUE(options.m_bAutoNavigate);
    EXPECT_EQ(options.m_nColWidth[9], 0);
    EXPECT_TRUE(options.m_strExpandedGroups.IsEmpty());
    // Fonts: the menu font, unread ones bold, the section's 12 pixels high.
    EXPECT_TRUE(SameFont(options.m_lfChannelRead, MenuFont()));
    EXPECT_EQ(options.m_lfChannelUnread.lfWeight, 700);
    EXPECT_EQ(options.m_lfNewsSection.lfWeight, 700);
    EXPECT_EQ(options.m_lfNewsSection.lfHeight, -12);
    EXPECT_STREQ(options.m_lfNewsSection.lfFaceName, "Menu Face");
    EXPECT_TRUE(Keys().empty());
}

TEST_F(NewsOptionsTest, SavingStylesWritesFontsColoursPreviewSizeAndStyleThenUpdatesThem)
{
    CNewsOptions options;
    options.Load();
    options.m_lfNewsPreview.lfItalic = 1;
    ASSERT_TRUE(options.Save(CNewsOptions::SaveStyles));
    // Six fonts, six colours, the preview size and the style make 14 names. Comparing the whole
    // set also proves that SaveStyles writes no setting of another group.
    const std::set<std::string> styles = {
        "FontChannelRead",    "FontChannelUnread",    "FontNewsTitleRead", "FontNewsTitleUnread",
        "FontNewsPreview",    "FontNewsSection",      "ColorChannelRead",  "ColorChannelUnread",
        "ColorNewsTitleRead", "ColorNewsTitleUnread", "ColorNewsPreview",  "ColorNewsSection",
        "NewsPreviewSize",    "NewsPaperStyle"};
    EXPECT_EQ(Keys(), styles);
    // The colour is stored as a signed 32-bit number: 0xFF000000 is 4278190080, and less
    // 4294967296 that is -16777216.
    EXPECT_EQ(Number("SELECT Value FROM tblOptionsV11 WHERE Name='ColorChannelRead'"), -16777216);

    options.m_nNewsPreviewSize = 80;
    ASSERT_TRUE(options.Save(CNewsOptions::SaveStyles));
    EXPECT_EQ(Number("SELECT count(*) FROM tblOptionsV11"), 14) << "updated, not inserted";
    EXPECT_EQ(Number("SELECT Value FROM tblOptionsV11 WHERE Name='NewsPreviewSize'"), 80);

    ASSERT_TRUE(options.Save(CNewsOptions::SaveAll));
    // The 14 style rows exist already, so SaveAll updates them and inserts 24 more, 38 in all.
    EXPECT_EQ(Number("SELECT count(*) FROM tblOptionsV11"), 14 + 7 + 16 + 1);
}

TEST_F(NewsOptionsTest, ValuesWithApostrophesAndFontsRoundTripExceptEscapementAndOrientation)
{
    LOGFONT font{};
    // The apostrophe has to survive both the font's XML text and the SQL value that carries it.
    strcpy(font.lfFaceName, "O'Brien Sans");
    font.lfHeight = -17;
    font.lfWidth = 6;
    // Set to something other than 0, so the zeros expected after loading show that these two are
    // really dropped.
    font.lfEscapement = 900;
    font.lfOrientation = 900;
    font.lfWeight = 600;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    // Above 127, so a reader that went through a signed byte would not give this value back.
    font.lfCharSet = 238;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 5;
    font.lfPitchAndFamily = 34;
    {
        CNewsOptions options;
        options.Load();
        options.m_lfNewsTitleRead = font;
        options.m_strNewsPaperStyle = "/home/o'neil/styles/it's.xsl";
        // 5 and false differ from the defaults 1 and true, so a Load that found nothing could not
        // pass the checks below.
        options.m_nAutoExpandTimer = 5;
        options.m_bAutoMarkNews = false;
        options.m_clrNewsSection = RGB(1, 2, 3);
        options.m_nColWidth[7] = 333;
        options.m_strExpandedGroups = "1,5,8";
        ASSERT_TRUE(options.Save(CNewsOptions::SaveAll));
    }
    // The writer is already destroyed here, so what this object holds can only come from the
    // database.
    CNewsOptions again;
    again.Load();
    EXPECT_EQ(again.m_strNewsPaperStyle, "/home/o'neil/styles/it's.xsl");
    EXPECT_EQ(again.m_nAutoExpandTimer, 5);
    EXPECT_FALSE(again.m_bAutoMarkNews);
    EXPECT_EQ(again.m_clrNewsSection, RGB(1, 2, 3));
    EXPECT_EQ(again.m_nColWidth[7], 333);
    EXPECT_EQ(again.m_strExpandedGroups, "1,5,8");
    const LOGFONT& read = again.m_lfNewsTitleRead;
    EXPECT_TRUE(SameFont(read, font)) << CNewsOptions::FontToText(read).GetString();
    EXPECT_EQ(read.lfEscapement, 0);
    EXPECT_EQ(read.lfOrientation, 0);
}

TEST_F(NewsOptionsTest, ABrokenFontTextReadsAsZerosExceptWhatCouldBeRead)
{
    CNewsOptions options;
    options.Load();
    struct Case
    {
        const char* text;
        long height;
        // The 36-character name in the last case is cut to 31, the 26 letters and 5 digits, which
        // leaves room for the terminator in the 32 characters of lfFaceName.
        const char* face;
    } cases[] = {
        {"not xml at all", 0, ""},
        {"<other Height='-5'/>", 0, ""},
        {"<font Height='-5'/>", -5, ""},
        {"<font FaceName='abcdefghijklmnopqrstuvwxyz0123456789' Weight='x'/>", 0,
         "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(options.SetValue("FontChannelRead", c.text));
        LOGFONT lf;
        // Filled with a nonzero pattern, so a field that GetFont leaves untouched shows up as a
        // wrong value and not as a lucky zero.
        memset(&lf, 0x55, sizeof lf);
        options.GetFont("FontChannelRead", lf, true, 0);
        EXPECT_EQ(lf.lfHeight, c.height) << c.text;
        // Weight 0 also tells this result from a fallback to a default font, which would weigh 400
        // or 700. Unreadable text gives zeros; only a readable number out of range brings the
        // default back.
        EXPECT_EQ(lf.lfWeight, 0) << c.text;
        EXPECT_EQ(lf.lfPitchAndFamily, 0) << c.text;
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.text;
    }
}

// A store whose fonts hold values no font has (an INT_MIN height would
// overflow the size arithmetic) starts with the default fonts.
TEST_F(NewsOptionsTest, AStoredFontValueOutOfItsRangeGivesTheDefaultFont)
{
    // Each text has one bad field, yet the whole font is replaced, the name Sans included. Italic
    // and Charset 256 would turn into a harmless 0 if the number were cut to a byte before the
    // range check.
    const char* const texts[] = {
        "<font FaceName='Sans' Height='-2147483648' Weight='700'/>",
        "<font FaceName='Sans' Height='2147483647'/>",
        "<font FaceName='Sans' Height='99999999999999'/>",
        "<font FaceName='Sans' Width='-2147483648'/>",
        "<font FaceName='Sans' Weight='-1'/>",
        "<font FaceName='Sans' Weight='1001'/>",
        "<font FaceName='Sans' Italic='2'/>",
        "<font FaceName='Sans' Italic='256'/>",
        "<font FaceName='Sans' Underline='-1'/>",
        "<font FaceName='Sans' Charset='256'/>",
    };
    ScopedMenuFont menu(MenuFont());
    LOGFONT section;
    // Must be asked for while the menu font is pinned, as the result takes its face name from it.
    CNewsOptions::GetDefaultFont(section, true, -12);
    for (const char* text : texts)
    {
        {
            CNewsOptions writer;
            writer.Load();
            ASSERT_TRUE(writer.SetValue("FontChannelRead", text));
            // The same text is stored under two keys because each must return to its own default:
            // the menu font as it is, and the bold one 12 pixels high.
            ASSERT_TRUE(writer.SetValue("FontNewsSection", text));
        }
        CNewsOptions options;
        options.Load();
        EXPECT_TRUE(SameFont(options.m_lfChannelRead, MenuFont())) << text;
        EXPECT_TRUE(SameFont(options.m_lfNewsSection, section)) << text;
    }
    // The edges of the ranges are kept.
    CNewsOptions options;
    options.Load();
    // 1000 is the highest weight accepted, as 1001 is refused above.
    ASSERT_TRUE(options.SetValue(
        "FontChannelRead", "<font FaceName='Sans' Height='-1600' Weight='1000' Italic='1'/>"));
    LOGFONT lf;
    options.GetFont("FontChannelRead", lf, false, 0);
    EXPECT_EQ(lf.lfHeight, -1600);
    EXPECT_EQ(lf.lfWeight, 1000);
    EXPECT_EQ(lf.lfItalic, 1);
}

TEST_F(NewsOptionsTest, StoredValuesOutOfTheirRangeReadAsTheDefault)
{
    CNewsOptions options;
    options.Load();
    struct Case
    {
        const char* key;
        long stored;
        // Points into the options object above, so it shows the new value after each Load.
        int* field;
        int expected;
    } cases[] = {
        {"AutoMarkTimer", -5, &options.m_nAutoMarkTimer, 3},
        {"AutoExpandTimer", 2147483647, &options.m_nAutoExpandTimer, 1},
        {"NewsPreviewSize", -1, &options.m_nNewsPreviewSize, 256},
        {"VertPos", 2147483647, &options.m_nVertPos, 150},
        {"HoriPos", -150, &options.m_nHoriPos, 150},
        {"Layout", 7, &options.m_nLayout, 0},
        {"ColWidth3", 2147483647, &options.m_nColWidth[3], 0},
        {"ColWidth4", 120, &options.m_nColWidth[4], 120},
        {"AutoExpandTimer", 5, &options.m_nAutoExpandTimer, 5},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(options.SetInt(c.key, c.stored));
        // Loading again into the same object shows that a refused value resets the field to its
        // default and does not just leave the old value there.
        options.Load();
        EXPECT_EQ(*c.field, c.expected) << c.key << "=" << c.stored;
    }
    // Both negative numbers have the top byte set, but only 0xFF000000, the default marker, is
    // accepted. 0xFFFFFFFF is refused and gives the setting's own default colour.
    ASSERT_TRUE(options.SetInt("ColorNewsPreview", -1)); // 0xFFFFFFFF
    ASSERT_TRUE(options.SetInt("ColorChannelRead", -16777216));
    ASSERT_TRUE(options.SetInt("ColorChannelUnread", 0x00123456));
    options.Load();
    EXPECT_EQ(options.m_clrNewsPreview, RGB(123, 164, 224));
    EXPECT_EQ(options.m_clrChannelRead, CNewsOptions::DefaultColor);
    EXPECT_EQ(options.m_clrChannelUnread, 0x00123456u);
}

TEST(NewsOptions, WithoutADatabaseTheDefaultsStayAndNothingIsWritten)
{
    // The rest means something only if no earlier test left a database open.
    ASSERT_EQ(CNewsDataBase::Instance(), nullptr);
    CNewsOptions options;
    options.m_nAutoMarkTimer = 9;
    options.Load();
    // 9 is not the default 3, so this proves that Load left the field alone and did not reset it.
    EXPECT_EQ(options.m_nAutoMarkTimer, 9);
    EXPECT_FALSE(options.Save(CNewsOptions::SaveAll));
    EXPECT_FALSE(options.SetInt("AutoMarkTimer", 4));
    CString value;
    // The result is false, yet the output still receives the given default, so a caller may use
    // the value without testing the result.
    EXPECT_FALSE(options.GetValue("AutoMarkTimer", value, "7"));
    EXPECT_EQ(value, "7");
}
