/*
 * Checks the keyword text writer from single values up to whole documents. The smaller tests run
 * primitives on a memory archive and compare the exact text, or feed a quoted string back through
 * the lexer. The larger ones load a diagram from text, change or mark items in the model, save it
 * and search the result; some load that result again to see that nothing was lost. Document tests
 * that depend on the fix-ups call PostLoad between loading and saving.
 */
#include "editor/files/tests/block_helpers.h"
#include "editor/files/tests/doc_load.h"

#include "editor/files/writer/diagram_save.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Reads the string value of one "Text" line back as the loaders read it:
// physical lines joined at their trailing '-', then the delimited string.
class StringReader : public CKeywordLexer
{
public:
    // Leaves ok FALSE when the keyword does not match or the string cannot be read, and accepts
    // the line either way, so a failure shows up in the test's own check of ok.
    int ParseLine(char* line) override
    {
        const char* p = line;
        if (MatchKeyword(p, "Text")) ok = ReadString(p, value, 4096);
        return resultAccept;
    }
    // Both reports answer FALSE and show nothing; the tests judge by ok and value alone.
    BOOL ReportLoadError() override { return FALSE; }
    BOOL ReportSyntaxError() override { return FALSE; }
    CString value;
    BOOL ok = FALSE;
};

// Runs the given calls on a fresh writer at level 0 and returns the bytes they left in the
// archive.
std::string Written(const std::function<void(CDiagramWriter&)>& write)
{
    CMemArchive ar;
    CDiagramWriter w(ar);
    write(w);
    return ar.GetData();
}

// Expects the save to succeed but goes on when it does not, so the caller's text checks then run
// on whatever was written.
std::string SaveText(CZarnDoc& doc, BOOL all = TRUE, BOOL allObjects = TRUE)
{
    CMemArchive ar;
    EXPECT_TRUE(SaveZarnDoc(doc, ar, all, allObjects));
    return ar.GetData();
}

// Symbols and styles shared by several tests. The styles refer to the symbols by name, and the
// symbols stand before them. "Box" with "Process" and "Disc" with "Round" are separate pairs, so
// that a test can mark one pair and look for the absence of the other.
const char* const kTables =
    "FigureSymbol \"Box\"\r\n{\r\n  Height 100\r\n  Width 100\r\n"
    "  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
    "FigureSymbol \"Disc\"\r\n{\r\n  Height 100\r\n  Width 100\r\n"
    "  Fill\r\n  {\r\n    Circle 500,500,500\r\n  }\r\n}\r\n"
    "FigureStyle \"Process\"\r\n{\r\n  Symbol \"Box\"\r\n}\r\n"
    "FigureStyle \"Round\"\r\n{\r\n  Symbol \"Disc\"\r\n}\r\n"
    "ConnectorStyle \"Flow\"\r\n{\r\n  End1 \"null\"\r\n  End2 \"block\"\r\n}\r\n";
} // namespace

TEST(DiagramWriter, StringsAreQuotedWrappedAndReadBackUnchanged)
{
    // Twice the piece length of 65, so the text must be wrapped exactly once, with no empty third
    // piece.
    const std::string longText(130, 'x');
    struct Case
    {
        std::string text;
        std::string written; // the value as written, when the case fixes it
        std::string readBack;
    } cases[] = {
        {"plain", "\"plain\"", "plain"},
        {"say \"hi\"", "'say \"hi\"'", "say \"hi\""},
        {"it's \"it\"", "Ait's \"it\"A", "it's \"it\""},
        {"one\ntwo\rthree", "\"one`two|three\"", "one`two|three"},
        {longText, "\"" + longText.substr(0, 65) + "-\r\n" + longText.substr(65) + "\"", longText},
        {std::string(64, 'y') + "--", "", std::string(64, 'y') + "--"},
        {"", "\"\"", ""},
    };
    for (const Case& c : cases)
    {
        const std::string quoted = QuoteString(c.text.c_str()).str();
        // The case of 64 y and two hyphens leaves this empty. Its first piece ends in a hyphen of
        // the text followed by the hyphen of the wrap, and what counts is that reading removes
        // only the latter.
        if (!c.written.empty())
        {
            EXPECT_EQ(quoted, c.written) << c.text;
        }
        StringReader reader;
        CMemArchive ar("Text " + quoted + "\r\n");
        reader.ReadLines(ar);
        EXPECT_TRUE(reader.ok) << c.text;
        EXPECT_EQ(reader.value.str(), c.readBack) << c.text;
    }
    // Every character from A to z present, and both quotes: the double
    // quotes become apostrophes.
    std::string all = "\"'";
    // The range holds 58 characters, the six signs between 'Z' and 'a' among them, so no delimiter
    // is left to choose.
    for (char ch = 'A'; ch <= 'z'; ++ch)
        all += ch;
    const std::string quoted = QuoteString(all.c_str()).str();
    EXPECT_EQ(quoted.front(), '"');
    EXPECT_EQ(quoted.substr(1, 2), "''");
    // Both quotes and every letter up to the underscore, and a line feed: the
    // grave accent that stands for the line feed is no delimiter.
    std::string crowded = "\"'\n";
    // Stops one short of the grave accent. That character looks free in the source text, but the
    // line feed has already been turned into it when the delimiter is chosen, so the next one,
    // 'a', is taken.
    for (char ch = 'A'; ch <= '_'; ++ch)
        crowded += ch;
    EXPECT_EQ(QuoteString(crowded.c_str()).str().front(), 'a');
    // Longer than 4096: cut.
    EXPECT_EQ(QuoteString(std::string(5000, 'z').c_str()).GetLength(), 4096 + 2 + 63 * 3);
}

// Fixes the exact spelling of each value form, since the expected texts are compared whole, blanks
// and line ends included.
TEST(DiagramWriter, ValueFormsAndIndentation)
{
    EXPECT_EQ(FormatReal(12.5).str(), "12.5");
    EXPECT_EQ(FormatReal(100).str(), "100");
    // Three decimals round this to 0.000, and removing the zeros and the point must leave a single
    // 0, not an empty text.
    EXPECT_EQ(FormatReal(0.0004).str(), "0");
    EXPECT_EQ(FormatCoord(12.5f, 1).str(), ">12.5");
    EXPECT_EQ(FormatCoord(-3.25f, 2).str(), "<-3.25");
    const std::string text = Written(
        [](CDiagramWriter& w)
        {
            // Record numbers and values differ here: 70000 is printed in full, while the Id of
            // 40000 wraps to 40000 - 65536 = -25536.
            w.BeginNumberedRecord("Figure", 70000);
            w.WriteInt("Id", 40000);
            w.WriteHex16("TextFormat", 0x22);
            w.WriteHex32("Graphic", 0xDEADBEEF);
            w.WriteFlags64("Behavior", 0x00000300FFFFFFFFull);
            w.WriteRgb("FillColor", RGB(1, 2, 3));
            w.WriteBool("Shadow", FALSE);
            // Unlike the record above, a block opens without an empty line before it, and its
            // contents move in by two more blanks.
            w.BeginBlock("Fill");
            w.WriteReal("Scale", 150.5);
            w.EndRecord();
            w.EndRecord();
        });
    EXPECT_EQ(text, "\r\nFigure 70000\r\n{\r\n"
                    "  Id -25536\r\n"
                    "  TextFormat 0x0022\r\n"
                    "  Graphic 0xDEADBEEF\r\n"
                    "  Behavior 0x00000300FFFFFFFF\r\n"
                    "  FillColor 1,2,3\r\n"
                    "  Shadow FALSE\r\n"
                    "  Fill\r\n  {\r\n    Scale 150.5\r\n  }\r\n"
                    "}\r\n");
    // A block of 33 bytes: one line of 64 hex digits and one of 2.
    BYTE bytes[33];
    // Byte 31 is 248, written F8; byte 32 would be 256 and wraps to 00, which makes the one byte
    // of the second line easy to tell apart.
    for (int i = 0; i < 33; ++i)
        bytes[i] = (BYTE)(i * 8);
    const std::string block =
        Written([&](CDiagramWriter& w) { w.WriteRawBlock("DevNames", bytes, 33); });
    EXPECT_EQ(block, "\r\nDevNames 33\r\n{\r\n"
                     "0008101820283038404850586068707880889098A0A8B0B8C0C8D0D8E0E8F0F8\r\n"
                     "00\r\n}\r\n");
}

// Shows that a line refused deep inside a save reaches the caller, as FALSE from SaveZarnDoc and
// as an exception from SerializeZarnDoc, and that a long line under the limit passes.
TEST(DiagramWriter, ALineAboveTheLimitFailsTheSaveAndSerializeThrows)
{
    // A hot zone of 2048 points with long coordinates makes one logical line
    // of more than 16384 characters.
    EmptiedDocLoad d;
    std::string hot = "Hot 2048";
    for (int i = 0; i < 2048; ++i)
        hot += " -1234.567,-1234.567";
    ASSERT_TRUE(d.Load(
        DiagramText("5.07", std::string(kTables) + "Figure 1\r\n{\r\n  Symbol \"Box\"\r\n}\r\n")));
    CFigure* f = static_cast<CFigure*>(d.doc->m_pObjList->GetHeadObj());
    // In the file these coordinates read -1234.567, the stored value divided by 2.048. Each point
    // then takes 20 characters, so 2048 points need 40960, well over 16384.
    std::vector<CFloatPoint> pts(2048, CFloatPoint(-2528.393f, -2528.393f));
    ASSERT_TRUE(f->m_hotZone.SetPoints(2048, pts.data()));
    CMemArchive ar;
    EXPECT_FALSE(SaveZarnDoc(*d.doc, ar, TRUE, TRUE));
    CMemArchive ar2;
    EXPECT_THROW(SerializeZarnDoc(*d.doc, ar2), CUserException);

    // 512 points still fit, and read back.
    f->m_hotZone.SetPoints(512, pts.data());
    // At 20 characters a point, 512 points take 10240 characters and stay under the limit. A new
    // archive keeps the remains of the failed saves out of the text that is loaded back.
    CMemArchive ok;
    EXPECT_TRUE(SaveZarnDoc(*d.doc, ok, TRUE, TRUE));
    EXPECT_NE(ok.GetData().find("Hot 512 -1234.567,-1234.567"), std::string::npos);
    EmptiedDocLoad back;
    ASSERT_TRUE(back.Load(ok.GetData()));
    EXPECT_TRUE(back.ui.calls.empty());
    CFigure* g = static_cast<CFigure*>(back.doc->m_pObjList->GetHeadObj());
    EXPECT_EQ(g->m_hotZone.GetCount(), 512);
}

// Saves the same document twice, first with both flags off and then with both on, so that each
// item missing from the first text is known to be missing because of its mark.
TEST(DiagramWriter, MarkedOnlyWritingKeepsTheGlobalsAndWhatTheMarkedObjectsNeed)
{
    EmptiedDocLoad d;
    const std::string body =
        std::string(kTables) +
        "Figure 1\r\n{\r\n  Style \"Process\"\r\n  Symbol \"Box\"\r\n  Text \"one\"\r\n}\r\n"
        "Figure 2\r\n{\r\n  Style \"Round\"\r\n  Symbol \"Disc\"\r\n  Text \"two\"\r\n}\r\n"
        "Connector 3\r\n{\r\n  Style \"Flow\"\r\n  Figure1 1\r\n  Figure2 2\r\n"
        "  End1 \"null\"\r\n  End2 \"block\"\r\n}\r\n"
        "Group 1\r\n{\r\n  1, 2\r\n}\r\n"
        "GridX 32\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    doc.PostLoad();
    // The copy commands mark figure 1, its style and symbol, and the
    // connector.
    CFigure* one = static_cast<CFigure*>(doc.m_pObjList->GetHeadObj());
    // The objects are in the list in file order, so the head is figure 1 and the tail is the
    // connector. Figure 2, the style "Flow" and the group stay unmarked.
    one->SetMark();
    static_cast<CConnector*>(doc.m_pObjList->GetTailObj())->SetMark();
    doc.GetFigStyles()->GetFigStyle(doc.GetFigStyles()->FindByName("Process"))->m_bMark = TRUE;
    doc.GetFigSymbols()->GetSymbol(doc.GetFigSymbols()->FindByName("Box"))->m_bMark = TRUE;

    // Both flags have to be off: the first limits symbols and styles to the marked ones, the
    // second objects, staples and groups.
    const std::string text = SaveText(doc, FALSE, FALSE);
    EXPECT_NE(text.find("GridX 32"), std::string::npos);
    EXPECT_NE(text.find("FigureSymbol \"Box\""), std::string::npos);
    EXPECT_EQ(text.find("FigureSymbol \"Disc\""), std::string::npos);
    EXPECT_NE(text.find("FigureStyle \"Process\""), std::string::npos);
    EXPECT_EQ(text.find("FigureStyle \"Round\""), std::string::npos);
    EXPECT_EQ(text.find("ConnectorStyle \"Flow\""), std::string::npos);
    // The end symbol is written although the connector's style is not, because the marked
    // connector names it for its second end.
    EXPECT_NE(text.find("EndSymbol \"block\""), std::string::npos);
    EXPECT_NE(text.find("\"one\""), std::string::npos);
    EXPECT_EQ(text.find("\"two\""), std::string::npos);
    // The connector's end at the unmarked figure is free.
    EXPECT_NE(text.find("  Figure1 1\r\n  Figure2 -1\r\n"), std::string::npos);
    // The line end in front and the blank behind tie the search to a group record, so that another
    // keyword containing the word cannot match.
    EXPECT_EQ(text.find("\r\nGroup "), std::string::npos);

    // Everything when both flags are set.
    const std::string whole = SaveText(doc);
    EXPECT_NE(whole.find("FigureStyle \"Round\""), std::string::npos);
    EXPECT_NE(whole.find("\r\nGroup 1\r\n{\r\n  1, 2\r\n}\r\n"), std::string::npos);
}

// Saving tidies the colour tables in the figure's own text, so the check looks at the model after
// the save and not at the written file.
TEST(DiagramWriter, FigureTextsAreWrittenWithTidiedTablesAndEverySectorKept)
{
    EmptiedDocLoad d;
    const std::string body = "FigureSymbol \"Two\"\r\n{\r\n  Height 100\r\n  Width 100\r\n"
                             "  TextBox 0,0,1000,500\r\n  TextBox 0,500,1000,1000\r\n"
                             "  Outline\r\n  {\r\n    Rect 0,0,1000,1000\r\n  }\r\n}\r\n"
                             "Figure 1\r\n{\r\n  Symbol \"Two\"\r\n  Text \"x\"\r\n"
                             "  Bounds 0,0,400,400\r\n}\r\n";
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    CZarnDoc& doc = *d.doc;
    doc.PostLoad();
    CFigure* f = static_cast<CFigure*>(doc.m_pObjList->GetHeadObj());
    // The text set below has two sectors parted by \sect, and the symbol must offer a box for each
    // of them.
    ASSERT_EQ(f->GetTextBoxCount(), 2);
    // The first sector's table has two equal reds and a blue no word uses,
    // as editing leaves them; the second sector has a table of its own.
    f->m_strText = "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                   "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\cf3 Name\\sect "
                   "{\\colortbl \\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 op()";
    // Run for its effect on the document. In the first sector \cf3 is the fourth entry, red,
    // counting from 0; once only red is left it becomes \cf0. In the second, \cf1 is blue and
    // becomes \cf0 of a table holding just blue.
    EXPECT_FALSE(SaveText(doc).empty());
    // Each sector keeps only the colour it uses, and its colour.
    EXPECT_STREQ(f->m_strText, "{\\colortbl \\red255\\green0\\blue0;}\\cf0 Name\\sect "
                               "{\\colortbl \\red0\\green0\\blue255;}\\cf0 op()");
}

// Follows two pictures through load, save and load again: the ids are renumbered, the references
// in the style and the figures follow, and the bytes come back unchanged although they are now
// stored compressed.
TEST(DiagramWriter, PicturesGetOneIdEachAndAnnounceTheirMethod)
{
    // The first picture is made of runs of seven equal bytes, the second has 64 different ones, so
    // the packing is tried on repetitive and on varied data. Their lengths also cover both line
    // endings: 300 bytes leave a short last line of 12, 64 fill two lines exactly.
    std::vector<BYTE> pic1(300), pic2(64);
    for (size_t i = 0; i < pic1.size(); ++i)
        pic1[i] = (BYTE)(i / 7);
    for (size_t i = 0; i < pic2.size(); ++i)
        pic2[i] = (BYTE)(i * 37 + 5);
    // Builds an uncompressed picture record as a file would hold it, with the id kept as text so
    // that it can exceed a signed 32-bit number.
    auto record = [](const char* id, const std::vector<BYTE>& data)
    {
        std::string s = std::string("Graphic ") + id + "\r\n{\r\n  Type 1\r\n  Compression 0\r\n" +
                        "  GraphicData " + std::to_string(data.size()) + "\r\n  {\r\n";
        for (size_t i = 0; i < data.size(); ++i)
        {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", data[i]);
            s += hex;
            // One condition covers a full line and the end of the data, so a length divisible by
            // 32 adds no empty line.
            if (i % 32 == 31 || i + 1 == data.size()) s += "\r\n";
        }
        return s + "  }\r\n}\r\n";
    };
    // 4000000000 lies above 2147483647 and so tests that ids are read as unsigned. The style and
    // figure 1 share that picture, which must still be written as a single record.
    const std::string body =
        record("4000000000", pic1) + record("7", pic2) + kTables +
        "FigureStyle \"Photo\"\r\n{\r\n  Symbol \"Box\"\r\n  Graphic 4000000000\r\n}\r\n"
        "Figure 1\r\n{\r\n  Style \"Photo\"\r\n  Symbol \"Box\"\r\n  Graphic 4000000000\r\n}\r\n"
        "Figure 2\r\n{\r\n  Symbol \"Box\"\r\n  Graphic 7\r\n}\r\n";
    EmptiedDocLoad d;
    ASSERT_TRUE(d.Load(DiagramText("5.07", body)));
    d.doc->PostLoad();
    const std::string text = SaveText(*d.doc);
    // Ids 1 and 2 in the store's order, the same in the style and figures.
    EXPECT_NE(text.find("\r\nGraphic 1\r\n{\r\n  Type 1\r\n  Compression 2\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nGraphic 2\r\n{\r\n  Type 1\r\n  Compression 2\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("4000000000"), std::string::npos);
    const size_t style = text.find("FigureStyle \"Photo\"");
    const size_t fig1 = text.find("\r\nFigure 1\r\n");
    const size_t fig2 = text.find("\r\nFigure 2\r\n");
    ASSERT_NE(style, std::string::npos);
    // Each search starts at its own record and must hit before the next one begins. A reference
    // that is absent gives npos, the largest value, and fails the comparison as well.
    EXPECT_LT(text.find("Graphic 0x00000001", style), fig1);
    EXPECT_LT(text.find("Graphic 0x00000001", fig1), fig2);
    EXPECT_NE(text.find("Graphic 0x00000002", fig2), std::string::npos);

    EmptiedDocLoad back;
    ASSERT_TRUE(back.Load(text));
    EXPECT_TRUE(back.ui.calls.empty());
    back.doc->PostLoad();
    // Fetches the picture bytes of the figure at a list position through the handle its attributes
    // hold after PostLoad.
    auto picture = [&](int index)
    {
        POSITION pos = back.doc->m_pObjList->FindIndex(index);
        auto* f = static_cast<CFigure*>(back.doc->m_pObjList->GetObjAt(pos));
        return BytesOfBlock((HGLOBAL)(uintptr_t)f->m_attribs.m_hPicture);
    };
    EXPECT_EQ(picture(0), pic1);
    EXPECT_EQ(picture(1), pic2);
    // Saving the reloaded document must give the same text byte for byte: ids 1 and 2 are numbered
    // as before, and packing the pictures again yields the same data.
    EXPECT_EQ(SaveText(*back.doc), text);
}
