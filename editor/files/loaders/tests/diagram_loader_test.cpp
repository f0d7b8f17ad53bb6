/*
 * Feeds small diagram texts from memory to the diagram loader and checks the settings it stores,
 * the records it finishes and the exact wording of its reports. TestLoader stands in for the
 * document: the reader gets references into its maps and asks it about style names, and the tests
 * then look at what was left there. A RecordingUI has to be alive during a read, as it collects
 * the messages and gives the answers that were set on it beforehand. Settings, font table and
 * style names stay in a loader from one read to the next, so cases normally take a fresh one.
 */
#include "editor/files/loaders/diagram_load_obj.h"

#include "editor/files/tests/recording_ui.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
const char* const kHeader = "ZARN Diagram File\r\nVersion 5.07\r\n";

// The diagram loader over a table of plain settings and name sets, so that
// the state machine, the header, the globals and the reports can be watched
// without a document.
class TestLoader : public CDiagramLoadObj
{
public:
    // The base is given a null pointer, so the reads tested here must get by on the overrides
    // below.
    TestLoader() : CDiagramLoadObj(nullptr) {}

    // May be called again on the same loader: the maps, the names and the call count are not
    // cleared in between.
    BOOL LoadText(const std::string& text)
    {
        CMemArchive ar(text);
        return Load(ar);
    }

    // An entry comes into being as soon as the reader asks for its reference, so a count of 0
    // proves that the reader never got as far as that setting. Reading a value with [] creates the
    // entry as well, so count must be checked first.
    std::map<GlobalId, int> ints;
    std::map<GlobalId, double> reals;
    std::map<GlobalId, BOOL> bools;
    std::map<GlobalId, COLORREF> colors;
    std::map<GlobalId, CString> strings;
    std::set<std::string> figStyles;
    std::vector<std::string> ended;
    int resetVersionCalls = 0;
    // Starts zeroed, so a height of 0 or an empty face name in a test means that the line did not
    // set it.
    LOGFONT font = {};

protected:
    GlobalRef GetGlobalRef(GlobalId id) override
    {
        GlobalRef ref;
        // Looks up the value form in the reader's own keyword table, so the types need not be
        // listed again here. The id has to be in that table, because g is used without a test.
        const GlobalKeyword* g = nullptr;
        for (const GlobalKeyword& k : GetGlobalKeywords())
            if (k.id == id) g = &k;
        switch (g->form)
        {
        // Handing out the address of a map element is sound because std::map does not move its
        // elements when others are added.
        case gformInt:
            ref.pInt = &ints[id];
            break;
        case gformReal:
            ref.pDouble = &reals[id];
            break;
        case gformBool:
            ref.pBool = &bools[id];
            break;
        case gformRgb:
            ref.pColor = &colors[id];
            break;
        case gformString:
            ref.pString = &strings[id];
            break;
        default:
            // Other forms get the reference as it was constructed, with no target set here.
            break;
        }
        return ref;
    }
    // Just counts the call and sets no defaults, so the settings a test sees come from the text or
    // from the test itself.
    void ResetSettingsForVersion(double) override { ++resetVersionCalls; }
    LOGFONT* GetGlobalFont() override { return &font; }
    // Only the difference between -1 and another value matters here: 0 says that the name is
    // taken, not where the style is.
    int FindFigStyleName(const char* name) override { return figStyles.count(name) ? 0 : -1; }
    int EndLoadFigStyle() override
    {
        // Records the name when the style ends, which is what makes a later FigureStyle of the
        // same name a duplicate in FindFigStyleName.
        figStyles.insert(m_szName);
        ended.push_back(std::string("FigureStyle ") + m_szName);
        return resultAccept;
    }
    int EndLoadGroup() override
    {
        ended.push_back("Group " + std::to_string(m_nRecordId));
        return resultAccept;
    }
};

// Builds the whole report as the user sees it, with the quoted line and a blank line before the
// message. Whole texts are compared, so a change to the layout of the reports needs to be made
// here once.
std::string Expected(int line, const std::string& quoted, const char* message, const char* action)
{
    return "Error Loading Diagram - Line " + std::to_string(line) + "\n\"" + quoted + "\"\n\n" +
           message + "\n" + action;
}
} // namespace

TEST(DiagramLoaderHeader, FirstAndSecondLines)
{
    struct Case
    {
        const char* name;
        std::string text;
        BOOL ok;
        // Compared only where a message is expected; in the cases with an empty message the value
        // has no effect.
        RecordedWarning::Kind kind;
        std::string message; // empty: no message at all
    } cases[] = {
        {"a diagram header passes", kHeader, TRUE, RecordedWarning::box, ""},
        {"ZARN must be followed by a delimiter", "ZARNX Diagram\r\nVersion 5\r\n", FALSE,
         RecordedWarning::box,
         Expected(1, "ZARNX Diagram", "Not a diagram file", "File could not be loaded.")},
        {"the old format asks for a conversion, without a line", "ZARN  Copyright 1995\r\n", FALSE,
         RecordedWarning::box,
         "The diagram you are trying to open requires a conversion before it can be loaded."},
        {"a comment on line 2 is no comment", "ZARN Diagram File\r\n# Version 5\r\nGridX 16\r\n",
         FALSE, RecordedWarning::box,
         Expected(2, "# Version 5", "Not a diagram file", "File could not be loaded.")},
        {"a version above 100", "ZARN Diagram File\r\nVersion 101\r\n", FALSE, RecordedWarning::box,
         Expected(2, "Version 101", "Value Out of Range", "File could not be loaded.")},
        {"a version without a value", "ZARN Diagram File\r\nVersion\r\n", FALSE,
         RecordedWarning::box,
         Expected(2, "Version", "Premature End of Line", "File could not be loaded.")},
        {"an empty file", "", TRUE, RecordedWarning::box, ""},
    };
    for (const Case& c : cases)
    {
        RecordingUI ui;
        TestLoader loader;
        EXPECT_EQ(loader.LoadText(c.text), c.ok) << c.name;
        if (c.message.empty())
        {
            EXPECT_TRUE(ui.calls.empty()) << c.name;
            continue;
        }
        // A fatal check, because calls[0] is read next. It also proves that a bad header is
        // reported once and not again when the read is given up.
        ASSERT_EQ(ui.calls.size(), 1u) << c.name;
        EXPECT_EQ(ui.calls[0].kind, c.kind) << c.name;
        EXPECT_EQ(ui.calls[0].text, c.message) << c.name;
    }
}

TEST(DiagramLoaderHeader, NewerVersionsAskAndOkSilencesTheRestOfTheFile)
{
    // GridX 4 is below the range the reader takes and would normally be reported, whereas GridY 16
    // is valid. The pair shows whether reading goes on and whether warnings are still shown.
    const std::string file = "ZARN Diagram File\r\nVersion 5.08\r\nGridX 4\r\nGridY 16\r\n";
    {
        RecordingUI ui;
        TestLoader loader;
        // A value set beforehand tells a refused line from a stored one: it must still be 32 after
        // the read.
        loader.ints[gidGridX] = 32;
        EXPECT_TRUE(loader.LoadText(file));
        ASSERT_EQ(ui.calls.size(), 1u) << "the bad GridX line is not shown after OK";
        EXPECT_EQ(ui.calls[0].kind, RecordedWarning::question);
        EXPECT_EQ(ui.calls[0].text,
                  Expected(2, "Version 5.08",
                           "The diagram was created with a newer version of this program.",
                           "Click OK to attempt to load the file ignoring unrecognized\nobjects or "
                           "properties."));
        EXPECT_DOUBLE_EQ(loader.GetFileVersion(), 5.08);
        // Silencing the warnings does not stop the loading: the valid line after the bad one still
        // takes effect.
        EXPECT_EQ(loader.ints[gidGridY], 16);
        EXPECT_EQ(loader.ints[gidGridX], 32);
    }
    {
        RecordingUI ui;
        ui.answerQuestion = FALSE;
        TestLoader loader;
        EXPECT_FALSE(loader.LoadText(file));
        EXPECT_EQ(loader.ints.count(gidGridY), 0u) << "Cancel stops the read";
    }
    {
        RecordingUI ui;
        TestLoader loader;
        EXPECT_TRUE(loader.LoadText("ZARN Diagram File\r\nVersion 5.07\r\n"));
        EXPECT_TRUE(ui.calls.empty()) << "5.07 is read without a question";
        // An ordinary read sets the defaults for the file's version exactly once; the template
        // test below expects no such call.
        EXPECT_EQ(loader.resetVersionCalls, 1);
    }
}

TEST(DiagramLoaderRecords, TopLevelBraceDuplicateStyleAndNestedSkipping)
{
    RecordingUI ui;
    TestLoader loader;
    const std::string file = std::string(kHeader) +
                             "}\r\n"
                             "FigureStyle \"Box\"\r\n{\r\n}\r\n"
                             "FigureStyle \"Box\"\r\n"
                             "{\r\n"
                             "  Fill\r\n  {\r\n    Line 1,2\r\n    {\r\n    }\r\n  }\r\n"
                             "  GridX 16\r\n"
                             "}\r\n"
                             "GridY 24\r\n"
                             "Group 7\r\n{\r\n}\r\n";
    EXPECT_TRUE(loader.LoadText(file));
    // Two reports in all: the unknown words inside the skipped section must not add any.
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].kind, RecordedWarning::dialog);
    EXPECT_EQ(ui.calls[0].text, Expected(3, "}", "Unrecognized Keyword", "Ignoring this line."));
    EXPECT_EQ(ui.calls[1].text, Expected(7, "FigureStyle \"Box\"", "Duplicate Figure Name",
                                         "Skipping the section following this line."));
    // Box appears once, as the duplicate is refused at its opening line and never reaches
    // EndLoadFigStyle. Group 7 shows that records are read normally again after the skip.
    std::vector<std::string> ended = {"FigureStyle Box", "Group 7"};
    EXPECT_EQ(loader.ended, ended);
    EXPECT_EQ(loader.ints.count(gidGridX), 0u) << "inside the skipped block";
    EXPECT_EQ(loader.ints[gidGridY], 24);
    EXPECT_EQ(loader.GetState(), CLoadObj::stateTop);
}

TEST(DiagramLoaderRecords, RecordOpenersCheckTheirValues)
{
    struct Case
    {
        const char* line;
        int state; // the state after the opening line, 1 when refused
        // A null message marks an opener that is accepted. The text then ends before the block
        // does, so the report about the unfinished record is expected instead.
        const char* message;
    } cases[] = {
        {"Figure 12", CLoadObj::stateFigure, nullptr},
        {"Connector -3", CLoadObj::stateConnector, nullptr},
        {"Figure x12", CLoadObj::stateFigure, nullptr}, // no digits: id 0
        {"Figure", 1, "Premature End of Line"},
        {"Staple 40000", 1, "Value Out of Range"},
        {"Group -1", 1, "Value Out of Range"},
        {"Graphic 4294967295", CLoadObj::stateGraphic, nullptr},
        {"FigureSymbol \"\"", 1, "Syntax Error"},
        {"EndSymbol \"arrow", 1, "Invalid String"},
        {"ConnectorStyle \"Flow\"", CLoadObj::stateConStyle, nullptr},
        {"Font", CLoadObj::stateFont, nullptr},
        {"Fonts", 1, "Unrecognized Keyword"},
    };
    // The number ranges differ by record: Connector takes -3 while Group refuses -1, and Graphic
    // takes 4294967295 while Staple refuses 40000. Names must be quoted, closed and not empty.
    for (const Case& c : cases)
    {
        RecordingUI ui;
        TestLoader loader;
        // Neither a refused opener nor a record cut short makes the load fail; both are only
        // warned about.
        EXPECT_TRUE(loader.LoadText(std::string(kHeader) + c.line + "\r\n")) << c.line;
        EXPECT_EQ(loader.GetState(), c.state) << c.line;
        // A record opened on the last line is cut short: the end says so.
        const char* message = c.message ? c.message : "ends inside a record";
        // Exactly one report either way: a refused opener leaves no record open, so the end of the
        // text adds nothing.
        ASSERT_EQ(ui.calls.size(), 1u) << c.line;
        EXPECT_NE(ui.calls[0].text.find(message), std::string::npos)
            << c.line << ": " << ui.calls[0].text;
    }
}

TEST(DiagramLoaderRecords, TemplateReadsStopAtObjectsAndKeepThePageSetUp)
{
    // A Font record stops a template read just as the objects do, though it is not an object
    // itself.
    for (const char* record : {"Figure 1", "Connector 2", "Font", "Staple 3"})
    {
        RecordingUI ui;
        TestLoader loader;
        // Must be set before the load, since it changes how the lines are treated as they are
        // read.
        loader.SetTemplateFlag(TRUE);
        // The page settings come before GridX, so GridX being stored proves that they were passed
        // over one by one rather than cut off by an early stop. GridY comes after the record and
        // shows the stop itself.
        std::string file = std::string(kHeader) + "Orientation 2\r\nPosterRows 3\r\nGridX 32\r\n" +
                           record + "\r\n{\r\n}\r\nGridY 48\r\n";
        EXPECT_TRUE(loader.LoadText(file)) << record;
        EXPECT_EQ(loader.ints.count(gidOrientation), 0u);
        EXPECT_EQ(loader.ints.count(gidPosterRows), 0u);
        EXPECT_EQ(loader.ints[gidGridX], 32);
        EXPECT_EQ(loader.ints.count(gidGridY), 0u) << "stopped at " << record;
        // Passing over the page settings and stopping early are both silent, and the load still
        // counts as a success.
        EXPECT_TRUE(ui.calls.empty());
        EXPECT_EQ(loader.resetVersionCalls, 0) << "a template keeps the version defaults";
    }
}

TEST(DiagramLoaderGlobals, ValuesRangesAndForms)
{
    RecordingUI ui;
    TestLoader loader;
    const std::string file = std::string(kHeader) +
                             "X -200\r\n"
                             "Scale 5\r\n"
                             "Scale 150.5\r\n"
                             "AttachMode 2\r\n"
                             "GridX 4\r\n"
                             "GridY 2560\r\n"
                             "ShowGrid TRUE\r\n"
                             "Color3 = 255, 0, 128\r\n"
                             "Parent \"C:\\Diagrams\\parent.zrd\"\r\n"
                             "AutoLabelStyle \"A very long label style name that is cut\"\r\n"
                             "SmartConnect maybe\r\n"
                             "# GridX 99\r\n"
                             "  # indented comment\r\n"
                             "\r\n"
                             "# joined comment -\r\n"
                             "SnapX 64\r\n"
                             "PageMarginLeft 128.25\r\n";
    loader.ints[gidGridX] = 32;
    EXPECT_TRUE(loader.LoadText(file));
    EXPECT_EQ(loader.ints[gidViewX], -200);
    // The refused Scale 5 does not block the keyword: a later valid line for the same setting is
    // stored.
    EXPECT_DOUBLE_EQ(loader.reals[gidZoom], 150.5);
    // The 2 in the text is stored as 1, and without a report, so the number in the file is not the
    // number in the setting.
    EXPECT_EQ(loader.ints[gidAttachMode], 1);
    EXPECT_EQ(loader.ints[gidGridX], 32) << "a value out of range keeps the setting";
    EXPECT_EQ(loader.ints[gidGridY], 2560);
    EXPECT_TRUE(loader.bools[gidShowGrid]);
    // The color ids follow one another, so Color3 is the first one plus 2. The cast is needed
    // because the sum is a plain integer. The line also shows that an equals sign and blanks after
    // the commas are accepted.
    EXPECT_EQ(loader.colors[GlobalId(gidColor1 + 2)], RGB(255, 0, 128));
    EXPECT_EQ(loader.strings[gidParent], "C:\\Diagrams\\parent.zrd");
    // The name is cut to 30 characters without a report.
    EXPECT_EQ(loader.strings[gidAutoLabelStyle], "A very long label style name t");
    EXPECT_EQ(loader.ints.count(gidSnapX), 0u) << "swallowed by the joined comment";
    EXPECT_DOUBLE_EQ(loader.reals[gidPageMarginLeft], 128.25);

    // Only the two values out of range are reported. The word maybe for a yes-or-no setting, the
    // cut name and the comments all pass in silence.
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].text,
              Expected(4, "Scale 5", "Value Out of Range", "Ignoring this line."));
    EXPECT_EQ(ui.calls[1].text,
              Expected(7, "GridX 4", "Value Out of Range", "Ignoring this line."));
}

TEST(DiagramLoaderWarnings, LongLinesDontShowAgainAndCancel)
{
    {
        RecordingUI ui;
        TestLoader loader;
        // Makes a line of 200 characters, of which the report shows the first 60 followed by dots.
        std::string longLine = "Bogus " + std::string(194, 'q');
        EXPECT_TRUE(loader.LoadText(std::string(kHeader) + longLine + "\r\n"));
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, Expected(3, longLine.substr(0, 60) + "...",
                                             "Unrecognized Keyword", "Ignoring this line."));
    }
    {
        // 59 characters and the line feed are shown whole; 60 are cut.
        RecordingUI ui;
        TestLoader loader;
        std::string fits = "Bogus" + std::string(54, 'f');
        std::string cut = "Bogus" + std::string(55, 'c');
        EXPECT_TRUE(loader.LoadText(std::string(kHeader) + fits + "\r\n" + cut + "\r\n"));
        ASSERT_EQ(ui.calls.size(), 2u);
        EXPECT_NE(ui.calls[0].text.find("\"" + fits + "\""), std::string::npos);
        // All 60 characters are still shown here, yet the dots are added, because the line feed
        // counts toward the length and no longer fits.
        EXPECT_NE(ui.calls[1].text.find("\"" + cut + "...\""), std::string::npos);
    }
    {
        RecordingUI ui;
        ui.tickDontShow = TRUE;
        TestLoader loader;
        // Each of the three lines would be reported alone, so a single call shows that the tick
        // after the first covers the other two, whatever their kind of error.
        std::string file = std::string(kHeader) + "Bogus 1\r\nBogus 2\r\nGridX 1\r\n";
        EXPECT_TRUE(loader.LoadText(file));
        EXPECT_EQ(ui.calls.size(), 1u) << "the tick silences the rest of this read";
        // The same loader is used on purpose: the silence must not outlast the read in which the
        // box was ticked.
        EXPECT_TRUE(loader.LoadText(file));
        EXPECT_EQ(ui.calls.size(), 2u) << "the next read warns again";
    }
    {
        RecordingUI ui;
        ui.answerDialog = FALSE;
        TestLoader loader;
        EXPECT_FALSE(loader.LoadText(std::string(kHeader) + "Bogus 1\r\nGridY 16\r\n"));
        EXPECT_EQ(loader.ints.count(gidGridY), 0u);
        // Refusing to go on gives two calls: the warning dialog that was answered, then a box
        // saying that the load failed.
        ASSERT_EQ(ui.calls.size(), 2u);
        EXPECT_EQ(ui.calls[1].kind, RecordedWarning::box);
        // The box repeats the line number, the quoted line and the message of the warning; only
        // the action differs.
        EXPECT_EQ(ui.calls[1].text,
                  Expected(3, "Bogus 1", "Unrecognized Keyword", "File could not be loaded."));
    }
}

TEST(DiagramLoaderWarnings, ReportTextIsTakenLiterally)
{
    RecordingUI ui;
    TestLoader loader;
    // Percent signs in a file line must come out as they are. Used as a printf format, this line
    // would make the report look for arguments that nobody passed.
    EXPECT_TRUE(loader.LoadText(std::string(kHeader) + "Bogus %s %d %n\r\n"));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text,
              Expected(3, "Bogus %s %d %n", "Unrecognized Keyword", "Ignoring this line."));
}

TEST(DiagramLoaderRecords, BlocksOfOtherRecordKindsArePassedOver)
{
    RecordingUI ui;
    TestLoader loader;
    // Both blocks hold lines that are not global keywords, such as Size 4, so a reader that went
    // inside would report them. GridY after the blocks shows that the closing braces were found.
    std::string file = std::string(kHeader) + "Preview\r\n{\r\n  Size 4\r\n  0A0B0C0D\r\n}\r\n"
                                              "LabelButtons\r\n{\r\n  Row \"A\"\r\n}\r\n"
                                              "GridY 40\r\n";
    EXPECT_TRUE(loader.LoadText(file));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(loader.ints[gidGridY], 40);
}

TEST(DiagramLoaderFonts, FontKeywordsOfTheGlobals)
{
    struct Case
    {
        const char* version;
        const char* line;
        LONG height;
        const char* face;
        const char* warning;
    } cases[] = {
        {"5.07", "TypeSize 12", -12, "", nullptr},
        {"5.07", "TypeSize -10", -10, "", nullptr},
        {"2.2", "TypeSize 12", 12, "", nullptr},
        {"5.07", "TypeSize 501", 0, "", "Value Out of Range"},
        {"5.07", "TypeFace \"<As Is> Bold\"", 0, "Arial Bold", nullptr},
        {"5.08", "TypeFace \"<As Is>\"", 0, "<As Is>", nullptr},
        {"5.07", "TypeFace \"Face name of more than thirty-one characters\"", 0,
         "Face name of more than thirty-o", nullptr},
        {"5.07", "TypeFace Arial", 0, "", "Invalid String"},
    };
    // The file version decides the sign of the height: TypeSize 12 becomes -12 in version 5.07 but
    // stays 12 in 2.2, while -10 is kept as it is. It also decides whether the As Is mark is
    // replaced by Arial, which happens in 5.07 and not in 5.08.
    for (const Case& c : cases)
    {
        RecordingUI ui;
        TestLoader loader;
        EXPECT_TRUE(loader.LoadText(std::string("ZARN Diagram File\r\nVersion ") + c.version +
                                    "\r\n" + c.line + "\r\n"))
            << c.line;
        EXPECT_EQ(loader.font.lfHeight, c.height) << c.line;
        EXPECT_STREQ(loader.font.lfFaceName, c.face) << c.line;
        // Version 5.08 adds the question about newer files to the count. The versions are compared
        // as text, which works for the ones listed here; 10.0 would sort below 5.07.
        size_t warnings = (c.warning ? 1 : 0) + (std::string(c.version) > "5.07" ? 1 : 0);
        ASSERT_EQ(ui.calls.size(), warnings) << c.line;
        if (c.warning)
        {
            // Looks at the last call, since a question about the version would come before it.
            EXPECT_NE(ui.calls.back().text.find(c.warning), std::string::npos) << c.line;
        }
    }

    RecordingUI ui;
    TestLoader loader;
    EXPECT_TRUE(
        loader.LoadText(std::string(kHeader) +
                        "TypeWidth 5\r\nTypeEsc 90\r\nTypeOrient 45\r\nTypeWeight 700\r\n"
                        "TypeItalic TRUE\r\nTypeUnderl yes\r\nTypeStrike FALSE\r\nTypeCharset 2\r\n"
                        "TypeOutPrec 3\r\nTypeClpPrec 4\r\nTypeQuality 256\r\nTypeSizes 9\r\n"));
    EXPECT_EQ(loader.font.lfWidth, 5);
    EXPECT_EQ(loader.font.lfEscapement, 90);
    EXPECT_EQ(loader.font.lfOrientation, 45);
    EXPECT_EQ(loader.font.lfWeight, 700);
    EXPECT_EQ(loader.font.lfItalic, 1);
    // The word yes counts as true just as TRUE does, and is stored as 1.
    EXPECT_EQ(loader.font.lfUnderline, 1);
    EXPECT_EQ(loader.font.lfStrikeOut, 0);
    EXPECT_EQ(loader.font.lfCharSet, 2);
    EXPECT_EQ(loader.font.lfOutPrecision, 3);
    EXPECT_EQ(loader.font.lfClipPrecision, 4);
    EXPECT_EQ(loader.font.lfQuality, 0) << "256 is out of range";
    // The reports are for TypeQuality 256 and for TypeSizes. The second shows that a keyword has
    // to match as a whole: TypeSizes is not taken for TypeSize.
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_NE(ui.calls[1].text.find("\"TypeSizes 9\"\n\nUnrecognized Keyword"), std::string::npos);
}

TEST(DiagramLoaderFonts, FontRecordsFillTheSharedFontTable)
{
    RecordingUI ui;
    TestLoader loader;
    const std::string record = "Font\r\n{\r\n  TypeFace \"Courier New\"\r\n  TypeSize 9\r\n}\r\n";
    // The font between the two equal ones has one unknown line and nothing else. It must still be
    // added, and the last record must find the first entry again although another one was added
    // since.
    EXPECT_TRUE(loader.LoadText(std::string(kHeader) + record + "Font\r\n{\r\n  Bogus 1\r\n}\r\n" +
                                record));
    ASSERT_EQ(loader.GetFontTable().GetCount(), 2) << "an equal font is shared";
    EXPECT_STREQ(loader.GetFontTable().GetAt(0)->m_lf.lfFaceName, "Courier New");
    EXPECT_EQ(loader.GetFontTable().GetAt(0)->m_lf.lfHeight, -9);
    EXPECT_STREQ(loader.GetFontTable().GetAt(1)->m_lf.lfFaceName, "Arial")
        << "a record starts from the default";
    // Were the values carried over from the record before, this entry would be Courier New at -9.
    EXPECT_EQ(loader.GetFontTable().GetAt(1)->m_lf.lfHeight, -8);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_NE(ui.calls[0].text.find("Unrecognized Keyword"), std::string::npos);

    // The 257th distinct font aborts the read.
    std::string many = kHeader;
    // The sizes 1 to 257 are all distinct and within the range of TypeSize, so no two fonts are
    // shared and the count alone causes the failure.
    for (int i = 1; i <= 257; ++i)
        many += "Font\r\n{\r\nTypeSize " + std::to_string(i) + "\r\n}\r\n";
    many += "GridY 16\r\n";
    // Needs a loader of its own, because the first one already holds two fonts and would reach the
    // limit sooner.
    TestLoader full;
    EXPECT_FALSE(full.LoadText(many));
    EXPECT_EQ(full.GetFontTable().GetCount(), 256);
    // The read stops at the font that does not fit, so the valid line after it is not stored.
    EXPECT_EQ(full.ints.count(gidGridY), 0u);
}
