/*
 * Loads figure and connector style records from short diagram texts and checks the attributes that
 * the styles receive. The helpers wrap a record body and look up the loaded style by name. The
 * tests cover line order within a record, conversions that depend on the file version, and
 * references to symbols that do not exist. An unknown name can drop the style or just leave a
 * default, so the warnings are checked along with the result.
 */
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

namespace
{
// Styles that name "box" need this symbol earlier in the text, as an undefined symbol name drops
// the style.
const char* const kBoxSymbol =
    "FigureSymbol \"box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n";

// The body must end its last line itself, or the closing brace would join that line.
std::string FigStyle(const char* name, const std::string& body)
{
    return std::string("FigureStyle \"") + name + "\"\r\n{\r\n" + body + "}\r\n";
}

// Gives null for an unknown name, which the tests rely on to see that a style was dropped. Check
// the result before using it when a style may be missing.
CFigStyle* FindFigStyle(const DocLoad& a, const char* name)
{
    CFigStylesLibrary* t = a.doc->GetFigStyles();
    return t->GetFigStyle(t->FindByName(name));
}

CConStyle* FindConStyle(const DocLoad& a, const char* name)
{
    CConStylesLibrary* t = a.doc->GetConStyles();
    return t->GetConStyle(t->FindByName(name));
}
} // namespace

TEST(StyleRecords, FillColorThenFillTypeOrderDecidesTheFill)
{
    EmptiedDocLoad a;
    // Grad and Clear hold the same two lines in opposite order: a type after the color gives a
    // linear fill, while a color after the type leaves the style transparent. Solid has no
    // FillType, so it stays flat although a gradient color and spread are stored with it.
    ASSERT_TRUE(a.Load(DiagramText(
        "5.07", std::string(kBoxSymbol) +
                    FigStyle("Grad", "Symbol \"box\"\r\nFillColor 1,2,3\r\nFillType 2\r\n") +
                    FigStyle("Clear", "Symbol \"box\"\r\nFillType 2\r\nFillColor 1,2,3\r\n") +
                    FigStyle("Solid", "Symbol \"box\"\r\nFillColor 10,20,30\r\n"
                                      "FillColorFrom 1,1,1\r\nFillGradientSpread 40\r\n"))));
    EXPECT_TRUE(a.ui.calls.empty());
    EXPECT_EQ(FindFigStyle(a, "Grad")->m_attribs.m_fill.m_nFillType, FILL_LINEAR);
    EXPECT_EQ(FindFigStyle(a, "Clear")->m_attribs.m_fill.m_nFillType, FILL_TRANSPARENT);
    const CFillEffect& solid = FindFigStyle(a, "Solid")->m_attribs.m_fill;
    EXPECT_EQ(solid.m_nFillType, FILL_FLAT);
    EXPECT_EQ(solid.m_crFillColorSolid, RGB(10, 20, 30));
    EXPECT_EQ(solid.m_crFillColorFrom, RGB(1, 1, 1));
    EXPECT_EQ(solid.m_nFillGradientSpread, 40);
}

TEST(StyleRecords, VersionUpgradesOfBehaviorFillAndFontSize)
{
    struct Case
    {
        const char* version;
        const char* body;
        // Expected value of the bit after masking, so either 0 or 0x1000000.
        DWORD lowBit24;
        int fillType;
        // Expected lfHeight, where 0 means not checked; the Label rows give no TypeSize. In a
        // LOGFONT a negative height is a character height and a positive one a cell height, so 12
        // and -12 are different sizes.
        LONG height;
    };
    const Case cases[] = {
        // Before 3.51 bit 24 of the low word is inverted, both ways.
        {"3.0", "Behavior 0x1000000\r\nFillColor 9,9,9\r\nTypeSize 12\r\n", 0, FILL_FLAT, -12},
        {"3.0", "Behavior 0\r\nFillColor 9,9,9\r\nTypeSize 12\r\n", 0x1000000, FILL_FLAT, -12},
        {"5.07", "Behavior 0x1000000\r\nFillColor 9,9,9\r\nTypeSize 12\r\n", 0x1000000, FILL_FLAT,
         -12},
        // Label styles before 5.05 lose their fill.
        {"5.04", "Label TRUE\r\nFillColor 9,9,9\r\n", 0, FILL_TRANSPARENT, 0},
        {"5.07", "Label TRUE\r\nFillColor 9,9,9\r\n", 0, FILL_FLAT, 0},
        // Before 2.3 the size is kept as written.
        {"2.2", "Behavior 0\r\nTypeSize 12\r\nFillColor 9,9,9\r\n", 0x1000000, FILL_FLAT, 12},
    };
    for (const Case& c : cases)
    {
        EmptiedDocLoad a;
        // The symbol line comes first in each body, so the rows differ just in what they test.
        ASSERT_TRUE(a.Load(
            DiagramText(c.version, std::string(kBoxSymbol) +
                                       FigStyle("S", std::string("Symbol \"box\"\r\n") + c.body))));
        CFigStyle* s = FindFigStyle(a, "S");
        ASSERT_NE(s, nullptr) << c.version << " " << c.body;
        EXPECT_EQ(s->m_attribs.m_dwBehavior[0] & 0x1000000, c.lowBit24) << c.version << c.body;
        EXPECT_EQ(s->m_attribs.m_fill.m_nFillType, c.fillType) << c.version << c.body;
        if (c.height)
        {
            EXPECT_EQ(s->m_attribs.m_font.m_lf.lfHeight, c.height) << c.version;
        }
        if (s->m_bLabel)
        {
            // The Label rows have no Behavior line, so the bit with value 64 must come from
            // reading the record as a label.
            EXPECT_TRUE(s->m_attribs.m_dwBehavior[0] & 64);
        }
    }
}

TEST(StyleRecords, AStyleNamingAnUndefinedSymbolIsDropped)
{
    EmptiedDocLoad a;
    int before = a.doc->GetFigStyles()->GetCount();
    // Lost fails at its first line and the rest of its section is skipped, including Width. Kept
    // follows it to show that reading goes on at the next record, and that a style naming no
    // symbol at all is accepted.
    ASSERT_TRUE(a.Load(DiagramText("5.07", FigStyle("Lost", "Symbol \"nowhere\"\r\nWidth 99\r\n") +
                                               FigStyle("Kept", "Category \"(no category)\"\r\n"
                                                                "Description \"d\"\r\n"))));
    EXPECT_TRUE(a.Warned("Undefined symbol name"));
    EXPECT_TRUE(a.Warned("Skipping the section containing the line."));
    EXPECT_EQ(FindFigStyle(a, "Lost"), nullptr);
    CFigStyle* kept = FindFigStyle(a, "Kept");
    ASSERT_NE(kept, nullptr);
    // The text "(no category)" stands for an empty category and is not stored as a name.
    EXPECT_TRUE(kept->m_strCategory.IsEmpty());
    EXPECT_EQ(kept->m_strDescription, "d");
    EXPECT_EQ(a.doc->GetFigStyles()->GetCount(), before + 1);
}

TEST(StyleRecords, OldTextsAreConvertedAndAsIsFacesBecomeArial)
{
    EmptiedDocLoad a;
    ASSERT_TRUE(a.Load(DiagramText("2.2", FigStyle("T", "DefaultText \"a|b^c~d`e\"\r\n"
                                                        "TypeFace \"<As Is>\"\r\n"))));
    CFigStyle* s = FindFigStyle(a, "T");
    ASSERT_NE(s, nullptr);
    // The four marks turn into codes: | gives \line, ^ gives \sect, and both ~ and ` give
    // \softline. Each code ends with a space, and ` adds a second one, hence the two spaces before
    // e.
    EXPECT_EQ(s->m_strDefaultText, "a\\line b\\sect c\\softline d\\softline  e");
    EXPECT_STREQ(s->m_attribs.m_font.m_lf.lfFaceName, "Arial");
}

TEST(StyleRecords, ConnectorStylesFindTheirEndsAndFlowSymbols)
{
    EmptiedDocLoad a;
    CEndSymbolsLibrary* ends = a.doc->GetEndSymbols();
    // The names are taken from the libraries by index, so the checks below can expect the same
    // indexes, 1 and 2, without spelling out any name.
    const std::string end1 = ends->GetSymbol(1)->m_strName.str();
    const std::string flow = GetBuiltInOutlineTable().GetSymbol(2)->m_strName.str();
    ASSERT_TRUE(a.Load(
        DiagramText("5.07", "ConnectorStyle \"Flow\"\r\n{\r\nEnd1 \"" + end1 +
                                "\"\r\nEnd2Length 300\r\nColor 255,0,0\r\nBehavior 0x100000080\r\n"
                                "FIType \"" +
                                flow +
                                "\"\r\nFISize 40\r\nAutoLabel TRUE\r\nAutoLabelText \"x\"\r\n}\r\n"
                                "ConnectorStyle \"Odd\"\r\n{\r\nFIType \"no such\"\r\n}\r\n"
                                "ConnectorStyle \"Gone\"\r\n{\r\nEnd2 \"no such\"\r\n}\r\n")));
    CConStyle* s = FindConStyle(a, "Flow");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_attribs.m_nEnd1, 1);
    EXPECT_EQ(s->m_attribs.m_nEnd2Length, 300);
    EXPECT_EQ(s->m_attribs.m_crColor, RGB(255, 0, 0));
    // The 64-bit value 0x100000080 is split into two DWORDs: the low one is 0x80 and the high one
    // is 1.
    EXPECT_EQ(s->m_attribs.m_dwBehavior[0], 0x80u);
    EXPECT_EQ(s->m_attribs.m_dwBehavior[1], 1u);
    EXPECT_EQ(s->m_attribs.m_nFIType, 2);
    EXPECT_EQ(s->m_attribs.m_nFISize, 40);
    EXPECT_TRUE(s->m_bAutoLabel);
    ASSERT_NE(FindConStyle(a, "Odd"), nullptr);
    // An unknown flow symbol leaves -1 and keeps the style, whereas an unknown end symbol drops
    // it.
    EXPECT_EQ(FindConStyle(a, "Odd")->m_attribs.m_nFIType, -1);
    EXPECT_EQ(FindConStyle(a, "Gone"), nullptr);
    // The single warning belongs to Gone, so the unknown flow symbol in Odd passes without one.
    EXPECT_EQ(a.ui.calls.size(), 1u);
    EXPECT_TRUE(a.Warned("Undefined symbol name"));
}
