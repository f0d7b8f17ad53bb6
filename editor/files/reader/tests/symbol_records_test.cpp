/*
 * Loads figure and end symbol records and checks the byte code, text boxes, hot zones and
 * connection points made from them. Coordinates in the text are multiplied by 2.048, so 1000
 * becomes 2048, and a leading > or < is kept as a mode next to the number. The expected offsets
 * follow from the sizes of the opcodes and their operands. Other tests fill the code buffer or
 * break a rule in one line, and check that the rest of the symbol is still there.
 */
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/symbol_code.h"

#include "editor/files/tests/doc_load.h"

#include <gtest/gtest.h>

namespace
{
const CFigureSymbol* FigSymbol(const DocLoad& a, const char* name)
{
    CFigSymbolsLibrary* t = a.doc->GetFigSymbols();
    return t->GetSymbol(t->FindByName(name));
}

// The count comes first, then the points: PointList(3) is "3 0,0 1,7 2,14". The remainders keep
// coordinates below 900, inside the 0 to 1000 range.
std::string PointList(int n)
{
    std::string s = std::to_string(n);
    for (int i = 0; i < n; ++i)
        s += " " + std::to_string(i % 900) + "," + std::to_string((i * 7) % 900);
    return s;
}

// The body must end with a line break so that the closing brace stands on its own line.
std::string Symbol(const char* name, const std::string& body)
{
    return std::string("FigureSymbol \"") + name + "\"\r\n{\r\n" + body + "}\r\n";
}
} // namespace

TEST(SymbolRecords, PrimitivesCompileScaledWithTheirAnchors)
{
    EmptiedDocLoad a;
    // Height is taken as written, but coordinates are scaled: 12.5 becomes 25.6, 50 becomes 102.4
    // and the radius 250 becomes 512.
    ASSERT_TRUE(
        a.Load(DiagramText("5.07", Symbol("box", "Height 8000\r\n"
                                                 "Fill\r\n{\r\nRect >12.5,0,100,<50\r\n}\r\n"
                                                 "Outline\r\n{\r\nLine 0,0 1000,1000\r\n"
                                                 "Circle 500,500,250\r\n}\r\n"))));
    EXPECT_TRUE(a.ui.calls.empty());
    const CFigureSymbol* s = FigSymbol(a, "box");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nHeight, 8000);
    const BYTE* code = s->GetCode();
    ASSERT_EQ(s->GetFillOffset(), 0);
    EXPECT_EQ(code[0], SOP_RECT);
    // Operands start right after the one-byte opcode. A rectangle takes 32 bytes, which puts the
    // end of the fill at offset 33 and the outline at 34.
    CFloatRect rc = ReadCode<CFloatRect>(code + 1);
    EXPECT_FLOAT_EQ(rc.m_fLeft, 25.6f);
    EXPECT_EQ(rc.m_nModeLeft, 1);
    EXPECT_EQ(rc.m_fTop, 0.0f);
    EXPECT_FLOAT_EQ(rc.m_fBottom, 102.4f);
    EXPECT_EQ(rc.m_nModeBottom, 2);
    EXPECT_EQ(code[33], SOP_ENDFILL);
    ASSERT_EQ(s->GetOutlineOffset(), 34);
    EXPECT_EQ(code[34], SOP_LINE);
    EXPECT_EQ(code[34 + 33], SOP_CIRCLE);
    // Skips the circle's opcode and its 16-byte center. With the 8-byte radius the circle takes 25
    // bytes.
    CFloatLength r = ReadCode<CFloatLength>(code + 34 + 33 + 1 + 16);
    EXPECT_FLOAT_EQ(r.m_fValue, 512.0f);
    EXPECT_EQ(code[34 + 33 + 25], SOP_ENDOUTLINE);
    EXPECT_EQ(s->GetCodeLength(), 34 + 33 + 25 + 1);
    EXPECT_FALSE(s->HasMiniOutline());
}

TEST(SymbolRecords, HeightOfTenThousandFailsTheFourteenBitRule)
{
    EmptiedDocLoad a;
    ASSERT_TRUE(a.Load(DiagramText("5.07", Symbol("tall", "Height 10000\r\n"))));
    EXPECT_TRUE(a.Warned("Value Out of Range"));
    // The value is refused but the symbol stays, with its height at 0. The test above shows that
    // 8000 is accepted.
    EXPECT_EQ(FigSymbol(a, "tall")->m_nHeight, 0);
}

TEST(SymbolRecords, AFullBufferRefusesTheNextPrimitiveButKeepsItsEndOpcode)
{
    EmptiedDocLoad a;
    // The polygon takes 5 + 16 * 1023 = 16373 bytes. The rectangle would need 33 more and is
    // refused, while the one-byte end opcode still fits, so the code remains properly closed.
    ASSERT_TRUE(
        a.Load(DiagramText("5.07", Symbol("full", "Fill\r\n{\r\nPolygon " + PointList(1023) +
                                                      "\r\nRect 0,0,10,10\r\n}\r\n"))));
    EXPECT_TRUE(a.Warned("Syntax Error"));
    const CFigureSymbol* s = FigSymbol(a, "full");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCodeLength(), 5 + 16 * 1023 + 1);
    EXPECT_EQ(s->GetCode()[5 + 16 * 1023], SOP_ENDFILL);
}

TEST(SymbolRecords, TextBoxesNeverOverrunTheBuffer)
{
    std::string boxes;
    for (int i = 0; i < 33; ++i)
        boxes += "TextBox 0,0,100," + std::to_string(100 + i) + "\r\n";
    EmptiedDocLoad a;
    ASSERT_TRUE(a.Load(DiagramText("5.07", Symbol("many", boxes))));
    EXPECT_EQ(FigSymbol(a, "many")->GetTextBoxCount(), 32);
    EXPECT_TRUE(a.Warned("Line 37"));

    // A full code buffer leaves no room for a box, and boxes leave less room
    // for the code.
    EmptiedDocLoad b;
    // A text box takes 32 bytes of the same buffer. Polygon, end opcode and box need 16373 + 1 +
    // 32 = 16406 bytes, which is too many, so whichever comes second is refused.
    ASSERT_TRUE(b.Load(DiagramText(
        "5.07",
        Symbol("late", "Fill\r\n{\r\nPolygon " + PointList(1023) + "\r\n}\r\nTextBox 0,0,9,9\r\n") +
            Symbol("early",
                   "TextBox 0,0,9,9\r\nFill\r\n{\r\nPolygon " + PointList(1023) + "\r\n}\r\n"))));
    EXPECT_EQ(FigSymbol(b, "late")->GetTextBoxCount(), 0);
    const CFigureSymbol* early = FigSymbol(b, "early");
    EXPECT_EQ(early->GetTextBoxCount(), 1);
    // The code length includes the box: 32 bytes for it and 1 for the end opcode of the fill whose
    // polygon was refused.
    EXPECT_EQ(early->GetCodeLength(), 1 + 32);
    EXPECT_EQ(b.ui.calls.size(), 2u);
}

TEST(SymbolRecords, MixedTextBoxKindsRejectTheMixingLine)
{
    EmptiedDocLoad a;
    // The first box sets the kind for the symbol. The plain TextBox is refused with one warning,
    // and the framed box after it is accepted as box 1.
    ASSERT_TRUE(a.Load(DiagramText(
        "5.07", Symbol("framed", "FramedTextBox 0,0,500,500 10,10,490,490 1 0 1 0\r\n"
                                 "TextBox 0,0,100,100\r\n"
                                 "FramedTextBox 0,500,500,1000 0,500,500,1000 0 0 0 1\r\n"))));
    EXPECT_EQ(a.ui.calls.size(), 1u);
    const CFigureSymbol* s = FigSymbol(a, "framed");
    ASSERT_EQ(s->GetTextBoxCount(), 2);
    // The four flags follow the order of the rectangle's edges, so 1 0 1 0 means left and right,
    // and a last 1 means bottom.
    EXPECT_EQ(s->GetTextBoxSides(0), TBSIDE_LEFT | TBSIDE_RIGHT);
    EXPECT_EQ(s->GetTextBoxSides(1), TBSIDE_BOTTOM);
    // The second rectangle on the line is the frame: its left edge 10 becomes 20.48.
    EXPECT_FLOAT_EQ(s->GetFrame(0).m_fLeft, 20.48f);
    CFloatRect box;
    ASSERT_TRUE(s->GetTextBox(1, box));
    EXPECT_FLOAT_EQ(box.m_fTop, 1024.0f);
}

TEST(SymbolRecords, HotZoneNeedsFourPointsAndConnectionPointsAreScaled)
{
    EmptiedDocLoad a;
    ASSERT_TRUE(
        a.Load(DiagramText("5.07", Symbol("three", "Hot 3 0,0 10,0 10,10\r\n") +
                                       Symbol("four", "Hot 4 0,0 1000,0 1000,1000 0,1000\r\n"
                                                      "ConnectionPoint 7 500,>250 \"top\"\r\n"))));
    // The three-point zone is dropped without a warning.
    EXPECT_TRUE(a.ui.calls.empty());
    EXPECT_FALSE(FigSymbol(a, "three")->HasHotZone());
    const CFigureSymbol* four = FigSymbol(a, "four");
    EXPECT_TRUE(four->HasHotZone());
    const CConPt* pt = four->m_conPts.FindById(7);
    ASSERT_NE(pt, nullptr);
    EXPECT_FLOAT_EQ(pt->m_pos.m_fY, 512.0f);
    // The > stands before the second coordinate, so it sets the mode for Y.
    EXPECT_EQ(pt->m_pos.m_nModeY, 1);
    EXPECT_EQ(pt->m_strName, "top");
}

TEST(SymbolRecords, EndSymbolsRefuseOutlineLinesInTheirFillAndKeepTheRest)
{
    EmptiedDocLoad a;
    CEndSymbolsLibrary* ends = a.doc->GetEndSymbols();
    int before = ends->GetCount();
    // Line is not accepted within the fill of an end symbol. Just that line is ignored, and the
    // polygon and the settings after it are still read.
    ASSERT_TRUE(a.Load(
        DiagramText("5.07", "EndSymbol \"tip\"\r\n{\r\nRotatable FALSE\r\nMagnify 150\r\n"
                            "Fill\r\n{\r\nLine 0,0 10,10\r\nPolygon 3 0,0 1000,500 0,1000\r\n}\r\n"
                            "Silhouette TRUE\r\n}\r\n")));
    EXPECT_TRUE(a.Warned("Unrecognized Keyword"));
    EXPECT_TRUE(a.Warned("Ignoring this line."));
    ASSERT_EQ(ends->GetCount(), before + 1);
    // New symbols go to the end of the library, so the old count is the index of the new one.
    const CEndSymbol* s = ends->GetSymbol(before);
    EXPECT_EQ(s->m_strName, "tip");
    EXPECT_FALSE(s->m_bRotatable);
    EXPECT_EQ(s->m_nMagnify, 150);
    EXPECT_TRUE(s->m_bSilhouette);
    ASSERT_NE(s->GetFill(), nullptr);
    EXPECT_EQ(s->GetFill()[0], SOP_POLYGON);
    // A polygon has 5 bytes ahead of its points: 5 + 3 * 16 for the three points, plus the end
    // opcode, makes 54.
    EXPECT_EQ(s->GetCodeLength(), 5 + 3 * 16 + 1);
}

TEST(SymbolRecords, DefaultEndSymbolsOfTheFileAreDroppedAndOldNamesRenamed)
{
    EmptiedDocLoad a;
    CEndSymbolsLibrary* ends = a.doc->GetEndSymbols();
    const CString firstDefault = ends->GetSymbol(0)->m_strName;
    int before = ends->GetCount();
    // The end symbol has the name of one that the document already holds, so it must not be added
    // a second time. The figure symbol must be stored under its new name, with the ":2" suffix
    // kept.
    ASSERT_TRUE(
        a.Load(DiagramText("5.05", "EndSymbol \"" + firstDefault.str() + "\"\r\n{\r\n}\r\n" +
                                       Symbol("[swim lanes 3]:2", "Width 100\r\n"))));
    EXPECT_EQ(ends->GetCount(), before);
    EXPECT_NE(FigSymbol(a, "[partition 1x3]:2"), nullptr);
    EXPECT_EQ(FigSymbol(a, "[swim lanes 3]:2"), nullptr);
}
