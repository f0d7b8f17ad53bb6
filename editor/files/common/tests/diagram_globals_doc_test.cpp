/*
 * Feeds short diagram texts and sample files through the loader into a document, then checks the
 * fields they set and the warnings they raise. The other direction goes through the same keyword
 * table: a document's settings are written out as text, and that text is loaded into a second
 * document for comparison. DocLoad supplies the target document and a recording user interface,
 * whose calls stand in the order they were raised. Loading AttachMode also changes ZarnSettings(),
 * which outlives a single document, so a test that sets it has to think of those that run later.
 */
#include "editor/files/common/diagram_globals_doc.h"
#include "editor/files/loaders/diagram_load_obj.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The input is nothing but the two header lines. GridX and the connector jogs are compared with a
// freshly created document, so this test follows a change of those defaults, while the zoom of 100
// and the spacing of -1 are fixed here.
TEST(DiagramGlobalsIntoDocument, AFileWithoutGlobalsKeepsTheDefaults)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    std::unique_ptr<CZarnDoc> fresh(CZarnDoc::CreateObject());
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 5.07\r\n"));
    EXPECT_EQ(a.doc->m_nGridX, fresh->m_nGridX);
    EXPECT_EQ(a.doc->m_fViewZoom, 100.0f);
    EXPECT_EQ(a.doc->m_nLabelToFigSpacing, -1);
    EXPECT_EQ(a.doc->m_bConnectorJogs, fresh->m_bConnectorJogs);
    EXPECT_TRUE(a.ui.calls.empty());
}

// Lines with refused values are mixed in on purpose: Load still returns TRUE, and the lines after
// a refused one are still read.
TEST(DiagramGlobalsIntoDocument, KeywordsLandInTheirSettings)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // The load below overwrites this setting as well as the document's field, so the old value is
    // kept to be put back at the end.
    const int attachBefore = ZarnSettings().AttachMode;
    EXPECT_TRUE(a.Load(
        "ZARN Diagram File\r\nVersion 5.07\r\n"
        "X 320\r\nY -64\r\nScale 5\r\nScale 75\r\n"
        "Orientation 2\r\nPaper 9\r\nPaperWidth 2100\r\nPaperLength 2970\r\n"
        "PageMarginTop 64.5\r\nPosterRows 2\r\nPosterCols 7\r\n"
        "Color16 1,2,3\r\nGridX 4\r\nGridY 2560\r\nSnapX 16\r\n"
        "AttachMode 2\r\nSBarWidth 200\r\nSBarFigCols 3\r\nSBarConHeight 40\r\n"
        "Parent \"parent.zrd\"\r\nTranspBMPs FALSE\r\nTranspColor 0,255,0\r\n"
        "LastEnd \"arrow\"\r\nConLabelStyle \"Note\"\r\nFigMarginMode 1\r\nFigMarginLeft 20\r\n"
        "Template \"Flow.zrt\"\r\nConnectorJogRadius 40\r\nSelfReferenceRadius 9000\r\n"
        "LineSpacingMode 2\r\nLineSpacingValue 1.5\r\nLabelToConSpacing 12\r\n"
        "SmartConnect TRUE\r\n"));
    CZarnDoc& d = *a.doc;
    EXPECT_EQ(d.m_ptViewOrigin, CPoint(320, -64));
    // "Scale 5" is refused and "Scale 75" on the next line is taken, so a refused line does not
    // block a later one with the same keyword.
    EXPECT_EQ(d.m_fViewZoom, 75.0f);
    EXPECT_EQ(d.m_nOrientation, 2);
    EXPECT_EQ(d.m_paper.m_nPaperSize, 9);
    EXPECT_EQ(d.m_paper.m_nPaperBreadth, 2100);
    EXPECT_EQ(d.m_paper.m_nPaperLength, 2970);
    EXPECT_EQ(d.m_dPageMarginTop, 64.5);
    EXPECT_EQ(d.m_nPosterRows, 2);
    EXPECT_EQ(d.m_nPosterCols, 1) << "7 is out of range";
    // The keywords count colours from 1 and the palette from 0, so Color16 lands at index 15.
    EXPECT_EQ(d.m_crPalette[15], RGB(1, 2, 3));
    EXPECT_EQ(d.m_nGridY, 2560);
    EXPECT_EQ(d.m_nSnapX, 16);
    // The 2 in the file is stored as 1, in the document and in the settings alike. This is no
    // refusal: AttachMode is not among the four warnings counted below.
    EXPECT_EQ(d.m_nAttachMode, 1);
    EXPECT_EQ(ZarnSettings().AttachMode, 1);
    EXPECT_EQ(d.m_nSBarWidth, 200);
    EXPECT_EQ(d.m_nDefFigButtonCols, 3);
    EXPECT_EQ(d.m_nDefConButtonHeight, 40);
    EXPECT_EQ(d.m_strParent, "parent.zrd");
    EXPECT_FALSE(d.m_bTranspBMPs);
    EXPECT_EQ(d.m_crTranspColor, RGB(0, 255, 0));
    EXPECT_EQ(d.m_strLastEnd, "arrow");
    EXPECT_EQ(d.m_strConLabelStyle, "Note");
    EXPECT_EQ(d.GetFigMarginLeft(), 20);
    EXPECT_EQ(d.m_strTemplate, "Flow.zrt");
    EXPECT_EQ(d.m_nConnectorJogRadius, 40);
    EXPECT_EQ(d.m_nSelfReferenceRadius, 64) << "9000 is out of range";
    EXPECT_EQ(d.m_lineSpacing.m_nMode, 2);
    EXPECT_EQ(d.m_lineSpacing.m_fValue, 1.5f);
    EXPECT_EQ(d.m_nLabelToConSpacing, 12);
    // The file sets only the spacing to connectors, so the one to figures must keep its default of
    // -1.
    EXPECT_EQ(d.m_nLabelToFigSpacing, -1);

    // Scale 5, GridX 4, PosterCols 7 and SelfReferenceRadius 9000.
    ASSERT_EQ(a.ui.calls.size(), 4u);
    for (const RecordedWarning& w : a.ui.calls)
        EXPECT_NE(w.text.find("Value Out of Range\nIgnoring this line."), std::string::npos)
            << w.text;
    // Warnings come in file order and quote the line at fault, so the first one belongs to "Scale
    // 5".
    EXPECT_NE(a.ui.calls[0].text.find("\"Scale 5\""), std::string::npos);
    ZarnSettings().AttachMode = attachBefore;
}

// The version decides which settings are reset: 4.0 clears all three, 4.1 only the oversize text
// rectangle and 4.12 none. The last row reads 4.0 as a template, and then nothing is reset.
TEST(DiagramGlobalsIntoDocument, OldVersionsResetNewerSettingsBeforeTheGlobalsAreRead)
{
    struct Case
    {
        const char* version;
        BOOL templateRead;
        BOOL jogs, dots, oversize;
    } cases[] = {
        {"4.0", FALSE, FALSE, FALSE, FALSE},
        {"4.1", FALSE, TRUE, TRUE, FALSE},
        {"4.12", FALSE, TRUE, TRUE, TRUE},
        {"4.0", TRUE, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        DocLoad a;
        ASSERT_TRUE(a.doc);
        // All three start out TRUE, so a FALSE after the load can only come from the load itself.
        a.doc->m_bConnectorJogs = a.doc->m_bJunctionDots = a.doc->m_bOversizeTextRect = TRUE;
        EXPECT_TRUE(a.Load(std::string("ZARN Diagram File\r\nVersion ") + c.version + "\r\n",
                           c.templateRead));
        EXPECT_EQ(a.doc->m_bConnectorJogs, c.jogs) << c.version;
        EXPECT_EQ(a.doc->m_bJunctionDots, c.dots) << c.version;
        EXPECT_EQ(a.doc->m_bOversizeTextRect, c.oversize) << c.version;
    }

    // Values the file states still win.
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // The reset for 4.0 has to come before the file's own lines are applied. Done afterwards, it
    // would wipe out the JunctionDots value stated here; the jogs, which the file does not
    // mention, show that the reset did take place.
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 4.0\r\nJunctionDots TRUE\r\n"));
    EXPECT_FALSE(a.doc->m_bConnectorJogs);
    EXPECT_TRUE(a.doc->m_bJunctionDots);
}

TEST(DiagramGlobalsIntoDocument, TemplateReadsKeepThePageSetUp)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // The page values in this text differ from the ones expected below, so a page line that got
    // through would show. GridX is no part of the page set-up and proves that the remaining lines
    // are still applied.
    EXPECT_TRUE(
        a.Load("ZARN Diagram File\r\nVersion 5.07\r\nOrientation 2\r\nPaper 9\r\nPaperWidth 1\r\n"
               "PaperLength 1\r\nPosterRows 3\r\nPosterCols 3\r\nGridX 48\r\n",
               TRUE));
    EXPECT_EQ(a.doc->m_nOrientation, 1);
    EXPECT_EQ(a.doc->m_paper.m_nPaperSize, 1);
    EXPECT_EQ(a.doc->m_paper.m_nPaperBreadth, 2159);
    EXPECT_EQ(a.doc->m_nPosterRows, 1);
    EXPECT_EQ(a.doc->m_nPosterCols, 1);
    EXPECT_EQ(a.doc->m_nGridX, 48);
}

namespace
{
// The globals lines the writer would write for a document.
std::string WriteGlobals(CZarnDoc& doc,
                         const std::function<BOOL(const char*)>& namesFigStyle = nullptr)
{
    std::string text;
    // Lines come out in table order, and a keyword is left out when its write condition fails or
    // its value cannot be formatted. The result has no header, so a caller that wants to load it
    // must put the two header lines in front.
    for (const GlobalKeyword& g : GetGlobalKeywords())
    {
        CString line;
        if (IsGlobalWritten(g, doc, namesFigStyle) &&
            FormatGlobalLine(g, GetDocGlobalRef(doc, g.id), line))
            text += line.str() + "\r\n";
    }
    return text;
}
} // namespace

TEST(DiagramGlobalsIntoDocument, WriteConditions)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_TRUE(doc);
    std::string text = WriteGlobals(*doc);
    EXPECT_NE(text.find("GridX "), std::string::npos);
    EXPECT_NE(text.find("Scale 100\r\n"), std::string::npos);
    // On a new document these are left out: spacings still at -1, for instance, or a transparency
    // pair still at its defaults.
    for (const char* absent :
         {"TranspBMPs", "TranspColor", "LabelToFigSpacing", "LabelToConSpacing", "SBarWidthOrg",
          "Template", "SmartConnect", "AutoLabelStyle"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    // Either transparency value differing writes both.
    doc->m_crTranspColor = RGB(0, 0, 0);
    // Only the colour was changed and TranspBMPs is still TRUE, yet both lines are expected, one
    // right after the other.
    text = WriteGlobals(*doc);
    EXPECT_NE(text.find("TranspBMPs TRUE\r\nTranspColor 0,0,0\r\n"), std::string::npos);

    // Zero is a real spacing and gets written; -1 is the value that keeps the line out.
    doc->m_nLabelToFigSpacing = 0;
    doc->m_nSBarWidthOrg = doc->m_nSBarWidth;
    doc->m_strTemplate = "Basic.zrt";
    doc->m_strAutoLabelStyle = "Note";
    doc->m_strConLabelStyle = "Gone";
    // The callback stands in for the lookup of figure styles and knows only "Note". AutoLabelStyle
    // therefore passes, while ConLabelStyle, set to "Gone", is dropped.
    text = WriteGlobals(*doc, [](const char* name) { return (BOOL)(std::string(name) == "Note"); });
    EXPECT_NE(text.find("LabelToFigSpacing 0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("SBarWidthOrg"), std::string::npos) << "equal to SBarWidth";
    EXPECT_NE(text.find("Template \"Basic.zrt\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("AutoLabelStyle \"Note\"\r\n"), std::string::npos);
    EXPECT_EQ(text.find("ConLabelStyle"), std::string::npos) << "names no figure style";
    doc->m_nSBarWidthOrg = 150;
    EXPECT_NE(WriteGlobals(*doc).find("SBarWidthOrg 150\r\n"), std::string::npos);

    // Reals keep at most three decimals and lose trailing zeros: 0.1234 becomes 0.123, and 100 has
    // no decimal point at all.
    EXPECT_EQ(FormatGlobalReal(12.5), "12.5");
    EXPECT_EQ(FormatGlobalReal(100), "100");
    EXPECT_EQ(FormatGlobalReal(0.1234), "0.123");
    EXPECT_EQ(FormatGlobalReal(-2.05), "-2.05");
}

TEST(DiagramGlobalsIntoDocument, WrittenGlobalsReadBackIntoAnEqualDocument)
{
    std::unique_ptr<CZarnDoc> source(CZarnDoc::CreateObject());
    ASSERT_TRUE(source);
    CZarnDoc& s = *source;
    s.m_ptViewOrigin = CPoint(-1200, 640);
    // The fractions used in this test (137.5, 96.25, -2.5) are exact in binary and need no more
    // than three decimals, so they survive the text form and can be compared for strict equality.
    // A value such as 0.1234 would come back changed.
    s.m_fViewZoom = 137.5f;
    s.m_nOrientation = 2;
    s.m_dPageMarginLeft = 96.25;
    s.m_crPalette[4] = RGB(10, 20, 30);
    s.m_nGridX = 64;
    s.m_bShowGrid = TRUE;
    s.m_nAttachMode = 3;
    s.m_nDefLblButtonHeight = 50;
    // Double quotes inside a string, and the apostrophe in m_strLastEnd below, must survive being
    // written as a quoted value and read again.
    s.m_strParent = "a \"quoted\" name";
    s.m_bTranspBMPs = FALSE;
    s.m_strLastEnd = "it's";
    s.m_nFigMarginMode = 1;
    s.m_nFigMarginRight = -5;
    s.m_strTemplate = "T.zrt";
    s.m_bConnectorJogs = TRUE;
    s.m_lineSpacing.m_nMode = 3;
    s.m_lineSpacing.m_fValue = -2.5f;
    s.m_nLabelToConSpacing = 7;

    const int attachBefore = ZarnSettings().AttachMode;
    DocLoad target;
    ASSERT_TRUE(target.doc);
    EXPECT_TRUE(target.Load("ZARN Diagram File\r\nVersion 5.07\r\n" + WriteGlobals(s)));
    // Each warning is reported as a failure with its own text, which tells more than a wrong count
    // would.
    for (const RecordedWarning& w : target.ui.calls)
        ADD_FAILURE() << w.text;
    CZarnDoc& t = *target.doc;
    // The whole table is compared, including keywords the writer left out. For those the target's
    // own default must equal the source's value, so a write condition that drops a changed setting
    // is caught here.
    for (const GlobalKeyword& g : GetGlobalKeywords())
    {
        // Both references come from the same id, so the pointer that is set in the source's
        // reference also picks the member to read in the target's. A keyword with none of these
        // pointers is passed over.
        GlobalRef a = GetDocGlobalRef(s, g.id), b = GetDocGlobalRef(t, g.id);
        if (a.pInt)
        {
            EXPECT_EQ(*a.pInt, *b.pInt) << g.pszKeyword;
        }
        else if (a.pDouble)
        {
            EXPECT_EQ(*a.pDouble, *b.pDouble) << g.pszKeyword;
        }
        else if (a.pFloat)
        {
            EXPECT_EQ(*a.pFloat, *b.pFloat) << g.pszKeyword;
        }
        else if (a.pBool)
        {
            EXPECT_EQ(*a.pBool, *b.pBool) << g.pszKeyword;
        }
        else if (a.pColor)
        {
            EXPECT_EQ(*a.pColor, *b.pColor) << g.pszKeyword;
        }
        else if (a.pString)
        {
            EXPECT_EQ(*a.pString, *b.pString) << g.pszKeyword;
        }
    }
    ZarnSettings().AttachMode = attachBefore;
}

TEST(DiagramGlobalsIntoDocument, FilesOnDisk)
{
    {
        DocLoad a;
        ASSERT_TRUE(a.doc);
        // The path is joined from adjacent string literals, so TT_TEST_DATA must expand to a
        // literal. The loader is driven directly here because the input is an archive on disk,
        // while messages still arrive in a.ui.
        CFileArchive ar(TT_TEST_DATA "/globals_only.zrd", CArchive::load);
        ASSERT_TRUE(ar.IsOpen());
        CDiagramLoadObj loader(a.doc.get());
        EXPECT_TRUE(loader.Load(ar));
        EXPECT_TRUE(a.ui.calls.empty());
        EXPECT_EQ(a.doc->m_nOrientation, 2);
        EXPECT_EQ(a.doc->m_nSnapY, 8);
        EXPECT_TRUE(a.doc->m_bShowGrid);
        EXPECT_EQ(a.doc->m_strTemplate, "Flowchart.zrt");
        EXPECT_EQ(a.doc->m_nLabelToFigSpacing, 6);
    }
    {
        // A NUL inside a line cuts that line; one at the start of a line
        // ends the input.
        DocLoad a;
        ASSERT_TRUE(a.doc);
        // Set beforehand to a value the file must not replace: it is still 32 at the end because
        // reading stopped before any line that could change it.
        a.doc->m_nSnapY = 32;
        CFileArchive ar(TT_TEST_DATA "/nul_inside.zrd", CArchive::load);
        CDiagramLoadObj loader(a.doc.get());
        EXPECT_TRUE(loader.Load(ar));
        ASSERT_EQ(a.ui.calls.size(), 2u);
        // What stands before the NUL is still handled as a line of its own. Here "Grid" is left,
        // which is no keyword, hence the ordinary warning ahead of the box about the NUL bytes.
        EXPECT_NE(a.ui.calls[0].text.find("Line 4\n\"Grid\"\n\nUnrecognized Keyword"),
                  std::string::npos);
        // What the NUL bytes cut off is lost, and the user is told so.
        EXPECT_EQ(a.ui.calls[1].kind, RecordedWarning::box);
        EXPECT_NE(a.ui.calls[1].text.find("Line 4\n\nThe file holds NUL bytes"), std::string::npos);
        // The box counts as a report too, although the load as a whole succeeded.
        EXPECT_EQ(loader.GetReportCount(), 2);
        EXPECT_EQ(a.doc->m_nGridX, 24);
        EXPECT_EQ(a.doc->m_nSnapX, 12);
        EXPECT_EQ(a.doc->m_nSnapY, 32);
    }
    {
        // A file that cannot be read fails without a message.
        DocLoad a;
        ASSERT_TRUE(a.doc);
        CFileArchive ar(TT_TEST_DATA "/no_such_file.zrd", CArchive::load);
        EXPECT_FALSE(ar.IsOpen());
        CDiagramLoadObj loader(a.doc.get());
        EXPECT_FALSE(loader.Load(ar));
        // With no message shown, the error code is what tells the caller why the load failed.
        EXPECT_EQ(loader.GetErrorCode(), CKeywordLexer::errArchive);
        EXPECT_TRUE(a.ui.calls.empty());
    }
}

TEST(DiagramRecordsIntoDocument, NamesTheDocumentAlreadyHasAreRefused)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // Emptying a document puts back its built-in symbols ("lbl" among them)
    // and its default end symbols ("null" among them).
    a.doc->DeleteContents();
    // This puts the name "null" among the figure styles, so that the FigureStyle record below
    // collides with it.
    CFigStyle* style = a.doc->GetFigStyles()->NewStyle();
    ASSERT_TRUE(style);
    style->m_strName = "null";
    // The FigureSymbol block holds a nested Fill block, so a skip that ended at the first closing
    // brace would stop too early.
    EXPECT_TRUE(a.Load("ZARN Diagram File\r\nVersion 5.07\r\n"
                       "FigureSymbol \"lbl\"\r\n{\r\n  Fill\r\n  {\r\n  }\r\n}\r\n"
                       "EndSymbol \"null\"\r\n{\r\n}\r\n"
                       "FigureStyle \"null\"\r\n{\r\n  { }\r\n  }\r\n}\r\n"
                       "GridX 48\r\n"));
    // Three records reuse a name but only two are reported: the EndSymbol "null" raises no
    // warning, even though a default end symbol has that name.
    ASSERT_EQ(a.ui.calls.size(), 2u);
    EXPECT_NE(a.ui.calls[0].text.find("Line 3\n\"FigureSymbol \"lbl\"\"\n\nDuplicate Figure Name\n"
                                      "Skipping the section following this line."),
              std::string::npos)
        << a.ui.calls[0].text;
    EXPECT_NE(a.ui.calls[1].text.find("\"FigureStyle \"null\"\"\n\nDuplicate Figure Name"),
              std::string::npos)
        << a.ui.calls[1].text;
    EXPECT_EQ(a.doc->m_nGridX, 48)
        << "the skipped block with its nested braces ends at its own brace";
}

TEST(DiagramGlobalsIntoDocument, ShadowTextColourAndDefaultFontAreKept)
{
    DocLoad a;
    ASSERT_TRUE(a.doc);
    // Both objects are dereferenced below, so the test has to stop here if either is missing.
    ASSERT_NE(a.doc->m_pShadow, nullptr);
    ASSERT_NE(a.doc->m_pCurLblStyle, nullptr);
    EXPECT_TRUE(a.Load(
        "ZARN Diagram File\r\nVersion 5.07\r\n"
        "ShadowColor 0,0,255\r\nShadowOpacity 200\r\nShadowEffectType 1\r\n"
        "ShadowX 3\r\nShadowY -2\r\nShadowBlurRadius 12\r\n"
        "TextColor 10,20,30\r\nTypeFace \"Times New Roman\"\r\nTypeSize 14\r\nTypeWeight 700\r\n"));
    const CShadowEffect& shadow = *a.doc->m_pShadow;
    EXPECT_EQ(shadow.m_crShadowColor, RGB(0, 0, 255));
    EXPECT_EQ(shadow.m_nShadowOpacity, 200);
    EXPECT_EQ(shadow.m_nShadowEffectType, 1);
    EXPECT_EQ(shadow.m_nShadowX, 3);
    EXPECT_EQ(shadow.m_nShadowY, -2);
    EXPECT_EQ(shadow.m_nShadowBlurRadius, 12);
    // Text colour and font go into the attributes of the current label style, not into fields of
    // the document itself.
    const CFigAttribs& attribs = a.doc->m_pCurLblStyle->m_attribs;
    EXPECT_EQ(attribs.m_crTextColor, RGB(10, 20, 30));
    EXPECT_STREQ(attribs.m_font.m_lf.lfFaceName, "Times New Roman");
    // The size is stored negated: in a LOGFONT a negative height asks for the character height, a
    // positive one for the cell height.
    EXPECT_EQ(attribs.m_font.m_lf.lfHeight, -14);
    EXPECT_EQ(attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_TRUE(a.ui.calls.empty());
}

// Every keyword of the table is found, however many others share its first
// letters ("Color1" to "Color16", "PaperWidth" after "Paper"), and a keyword
// run on into more letters or digits is none of them.
TEST(DiagramGlobalsIntoDocument, EveryGlobalKeywordIsRecognisedByItsWholeName)
{
    std::string body;
    for (const GlobalKeyword& g : GetGlobalKeywords())
    {
        body += g.pszKeyword;
        // Every form gets a value that must be accepted without a warning. Integers use the low
        // end of their range and reals the high end, so those limits count as inside it. The
        // separators differ as well, so a blank, an equals sign and a tab must all work after a
        // keyword.
        switch (g.form)
        {
        case gformInt:
            body += " " + std::to_string((int)g.lo);
            break;
        case gformReal:
            body += "=" + std::to_string(g.hi);
            break;
        case gformBool:
        case gformIgnored:
            body += "\tTRUE";
            break;
        case gformRgb:
            body += " 1,2,3";
            break;
        case gformString:
            body += " \"\"";
            break;
        }
        body += "\r\n";
    }
    DocLoad a;
    EXPECT_TRUE(a.Load(DiagramText("5.07", body)));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(a.ui.calls.empty()) << a.ui.calls.front().text;
    // Had the line been taken as "Color1" followed by other text, this last palette entry would
    // not hold the colour.
    EXPECT_EQ(a.doc->m_crPalette[15], RGB(1, 2, 3));

    // Each line starts with a valid keyword, such as Color1 in "Color17" or GridX in "GridXY", and
    // runs on. A match on the beginning alone would accept it.
    for (const char* line : {"Color17 1,2,3\r\n", "GridXY 8\r\n", "Color1x 1,2,3\r\n"})
    {
        DocLoad b;
        b.Load(DiagramText("5.07", line));
        // One condition serves all three lines, since each needs only the warning that names its
        // own keyword.
        EXPECT_TRUE(b.Warned("Color17") || b.Warned("GridXY") || b.Warned("Color1x")) << line;
    }
}
