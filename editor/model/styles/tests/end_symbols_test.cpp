/*
 * Tests the end symbols: the default table, the built-in outlines, ownership of copied code, and
 * Transform. A symbol keeps its drawing as a byte buffer of opcodes and operands, with an outline
 * list and a fill list found by offset. ReadList decodes such a list into primitives that the
 * table tests can compare, while the Transform tests write code into a symbol and read the changed
 * operands back at fixed byte positions.
 */
#include "editor/model/styles/end_symbols_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Prim
{
    BYTE op;
    std::vector<CFloatPoint> pts; // rectangles as their two corners
};

// The primitives of one list up to its end opcode.
std::vector<Prim> ReadList(const BYTE* p, BYTE endOp)
{
    std::vector<Prim> out;
    // A missing list gives an empty result, and the guard ends the walk after 100 primitives if no
    // end opcode turns up.
    for (int guard = 0; p && *p != endOp && guard < 100; ++guard)
    {
        Prim prim{*p, {}};
        const BYTE* q = p + 1;
        if (*p == SOP_POLYLINE || *p == SOP_POLYGON)
        {
            // The point count takes 4 bytes after the opcode and each point 16, so three points
            // need 1 + 4 + 48 = 53 bytes.
            int n = ReadCode<int32_t>(q);
            for (int i = 0; i < n; ++i)
                prim.pts.push_back(ReadCode<CFloatPoint>(q + 4 + 16 * i));
        }
        else if (*p == SOP_RECT || *p == SOP_ELLIPSE)
        {
            CFloatRect r = ReadCode<CFloatRect>(q);
            prim.pts = {r.GetTopLeft(), r.GetBottomRight()};
        }
        else if (*p == SOP_LINE)
            prim.pts = {ReadCode<CFloatPoint>(q), ReadCode<CFloatPoint>(q + 16)};
        out.push_back(prim);
        // The operand size leaves out the opcode, hence the 1. Primitives without a branch above
        // are still recorded and stepped over, only without points.
        p += 1 + SymbolOperandSize(p, 4000);
    }
    return out;
}

TEST(EndSymbols, DefaultEndsAreNamedInOrderAndFormAnUndeletableHead)
{
    const char* names[] = {"null",
                           "block thin",
                           "block thin2",
                           "block",
                           "block short",
                           "block shorter",
                           "taper",
                           "bullet",
                           "bulletin",
                           "jagged",
                           "indian",
                           "sloped",
                           "double closed",
                           "stick",
                           "double stick",
                           "block (solid)",
                           "block thin (solid)",
                           "block thin2 (solid)",
                           "block short (solid)",
                           "block shorter (solid)"};
    CEndSymbolsLibrary t;
    t.AddDefaultEndSymbols();
    ASSERT_EQ(20, t.GetCount());
    EXPECT_EQ(20, GetDefaultEndSymbolCount());
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_STREQ(names[i], t.GetSymbol(i)->m_strName) << i;
        EXPECT_EQ(1, t.GetSymbol(i)->m_bRotatable) << i;
        // The five solid variants fill the end of the table, 15 to 19.
        EXPECT_EQ(i >= 15, t.GetSymbol(i)->m_bSilhouette != 0) << i;
        EXPECT_EQ(100, t.GetSymbol(i)->m_nMagnify);
    }
    EXPECT_EQ(60, t.GetSymbol(4)->m_nLineTo);
    // Names match as a whole: "block thin" at index 1 also starts with "block" but is passed over.
    EXPECT_EQ(3, t.FindByName("block"));

    const CEndSymbol* null = t.GetSymbol(0);
    EXPECT_FALSE(null->GetFill());
    EXPECT_FALSE(null->GetOutline());
    EXPECT_EQ(0, null->m_bCentered);
    EXPECT_EQ(0, null->GetCodeLength());

    // 19 is part of the fixed head and 20 is past the end; both are refused with the same 0.
    EXPECT_EQ(0, t.DeleteAt(19));
    EXPECT_EQ(0, t.DeleteAt(20));
    CEndSymbol extra;
    extra.m_strName = "mine";
    EXPECT_EQ(20, t.AddOrReplace(&extra));
    extra.m_nLineTo = 42;
    // The same name a second time replaces the entry in place, so the index stays 20 and only the
    // new m_nLineTo shows.
    EXPECT_EQ(20, t.AddOrReplace(&extra));
    EXPECT_EQ(42, t.GetSymbol(20)->m_nLineTo);
    EXPECT_EQ(1, t.DeleteAt(20));
    EXPECT_EQ(20, t.GetCount());
    EXPECT_EQ(-1, t.AddOrReplace(nullptr));
}

TEST(EndSymbols, BuiltInOutlinesFollowTheirOutlineTypes)
{
    const CEndSymbolsLibrary& t = GetBuiltInOutlineTable();
    ASSERT_EQ(30, t.GetCount());
    EXPECT_STREQ("FI_CIRCLE", t.GetSymbol(0)->m_strName);
    EXPECT_STREQ("FI_SQWAVE", t.GetSymbol(29)->m_strName);

    // An ellipse over (1024, 512)-(2048, 1536) in both lists.
    const CEndSymbol* circle = t.GetSymbol(0);
    for (auto list :
         {ReadList(circle->GetOutline(), SOP_ENDOUTLINE), ReadList(circle->GetFill(), SOP_ENDFILL)})
    {
        ASSERT_EQ(1u, list.size());
        EXPECT_EQ(SOP_ELLIPSE, list[0].op);
        EXPECT_FLOAT_EQ(1024, list[0].pts[0].m_fX);
        EXPECT_FLOAT_EQ(512, list[0].pts[0].m_fY);
        EXPECT_FLOAT_EQ(2048, list[0].pts[1].m_fX);
        EXPECT_FLOAT_EQ(1536, list[0].pts[1].m_fY);
    }
    // The Outline list comes first in the buffer.
    EXPECT_LT(circle->GetOutlineOffset(), circle->GetFillOffset());

    // Not rotatable means centred.
    for (int i : {1, 2, 3})
    {
        EXPECT_EQ(0, t.GetSymbol(i)->m_bRotatable) << i;
        EXPECT_EQ(1, t.GetSymbol(i)->m_bCentered) << i;
    }
    EXPECT_EQ(0, t.GetSymbol(0)->m_bCentered);

    // "FI_RECTANGLE": 0 stays 0 and 1000 becomes 2048.
    auto rect = ReadList(t.GetSymbol(1)->GetFill(), SOP_ENDFILL);
    ASSERT_EQ(1u, rect.size());
    EXPECT_EQ(SOP_RECT, rect[0].op);
    EXPECT_EQ(0.0f, rect[0].pts[0].m_fX);
    EXPECT_FLOAT_EQ(2048, rect[0].pts[1].m_fY);

    // "FI_BAR": one Line, no Fill; "FI_DIAG": one Polyline, no Fill.
    auto bar = ReadList(t.GetSymbol(14)->GetOutline(), SOP_ENDOUTLINE);
    ASSERT_EQ(1u, bar.size());
    EXPECT_EQ(SOP_LINE, bar[0].op);
    EXPECT_FALSE(t.GetSymbol(14)->GetFill());
    auto diag = ReadList(t.GetSymbol(27)->GetOutline(), SOP_ENDOUTLINE);
    ASSERT_EQ(1u, diag.size());
    EXPECT_EQ(SOP_POLYLINE, diag[0].op);
    EXPECT_EQ(5u, diag[0].pts.size());
    EXPECT_FALSE(t.GetSymbol(27)->GetFill());

    // A type-2 outline: the same points as polyline and polygon.
    const CEndSymbol* diamond = t.GetSymbol(2);
    auto outline = ReadList(diamond->GetOutline(), SOP_ENDOUTLINE);
    auto fill = ReadList(diamond->GetFill(), SOP_ENDFILL);
    ASSERT_EQ(1u, outline.size());
    ASSERT_EQ(1u, fill.size());
    EXPECT_EQ(SOP_POLYLINE, outline[0].op);
    EXPECT_EQ(SOP_POLYGON, fill[0].op);
    ASSERT_EQ(5u, fill[0].pts.size());
    EXPECT_FLOAT_EQ(1024, fill[0].pts[0].m_fY);
    EXPECT_TRUE(outline[0].pts[3].IsEqual(fill[0].pts[3]));
}

TEST(EndSymbols, StickHasTwoLinesAndNoFill)
{
    CEndSymbolsLibrary t;
    t.AddDefaultEndSymbols();
    const CEndSymbol* stick = t.GetSymbol(13);
    ASSERT_STREQ("stick", stick->m_strName);
    auto lines = ReadList(stick->GetOutline(), SOP_ENDOUTLINE);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(SOP_LINE, lines[0].op);
    EXPECT_EQ(SOP_LINE, lines[1].op);
    EXPECT_FLOAT_EQ(1024, lines[1].pts[0].m_fX);
    EXPECT_FLOAT_EQ(2048 * 0.7f, lines[1].pts[1].m_fY);
    EXPECT_FALSE(stick->GetFill());
}

TEST(EndSymbols, AddOutlineOfAnUnknownTypeHasNoLists)
{
    CEndSymbolsLibrary t;
    const int pts[] = {0, 0, 1000, 1000, -1};
    // An unknown outline type still counts as added; the entry simply has neither list.
    EXPECT_EQ(1, t.AddOutline("odd", 1, 0, 9, 0, pts));
    EXPECT_FALSE(t.GetSymbol(0)->GetOutline());
    EXPECT_FALSE(t.GetSymbol(0)->GetFill());
}

TEST(EndSymbols, CopiesOwnTheirCode)
{
    CEndSymbolsLibrary t;
    t.AddDefaultEndSymbols();
    // The source lives on the heap so that it can be deleted before the copy is read; a copy that
    // shared its buffer would then point at freed memory.
    CEndSymbol* src = new CEndSymbol(*t.GetSymbol(3));
    CEndSymbol copy;
    copy = *src;
    const BYTE* srcOutline = src->GetOutline();
    delete src;
    ASSERT_TRUE(copy.GetOutline());
    EXPECT_NE(srcOutline, copy.GetOutline());
    // The outline pointer must follow from the copy's own buffer and offset, not be carried over
    // from the source.
    EXPECT_EQ(copy.GetCode() + copy.GetOutlineOffset(), copy.GetOutline());
    EXPECT_STREQ("block", copy.m_strName);
    EXPECT_EQ(100, copy.m_nLineTo);
    auto fill = ReadList(copy.GetFill(), SOP_ENDFILL);
    ASSERT_EQ(1u, fill.size());
    EXPECT_EQ(4u, fill[0].pts.size());
}

// One Line from the pivot (1024, 1024) to (2048, 1024) transformed into a
// 2049 x 2049 end rectangle at the origin (scale 1).
CFloatPoint TransformedLineEnd(int rotatable, POINT a, POINT b, const RECT& rc)
{
    CEndSymbol s;
    s.m_bRotatable = rotatable;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CEndSymbol::kCodeSize);
    w.PutLine(CFloatPoint(1024, 1024), CFloatPoint(2048, 1024));
    w.PutOp(SOP_ENDOUTLINE);
    // The first offset is the fill list, the second the outline; -1 means there is none.
    s.SetLists(-1, 0, w.GetUsed());
    s.Transform(rc, a, b);
    // Skips the opcode (1 byte) and the first point (16 bytes) to read the far end of the line.
    return ReadCode<CFloatPoint>(s.GetOutline() + 1 + 16);
}

TEST(EndSymbols, TransformTurnsScalesAndMoves)
{
    // Symbol coordinates run from 0 to 2048 and map onto the width less one, so 2049 gives scale
    // 1, 1025 gives one half and a width of 1 gives 0. Turning is about the pivot: going left, the
    // offset (1024, 0) becomes (-1024, 0), and the end lands on (0, 1024).
    const RECT unit = {0, 0, 2049, 2049};
    struct
    {
        int rotatable;
        POINT a, b;
        RECT rc;
        float x, y;
    } cases[] = {
        {1, {0, 0}, {10, 0}, unit, 2048, 1024}, // along x: unchanged
        {1, {0, 0}, {0, 10}, unit, 1024, 2048}, // straight down: (x, y) -> (-y, x)
        {1, {10, 0}, {0, 0}, unit, 0, 1024},    // going left: mirrored through the pivot
        {1, {0, 10}, {0, 0}, unit, 1024, 0},    // straight up
        {0, {0, 10}, {0, 0}, unit, 2048, 1024}, // not rotatable: only scaled
        {1, {5, 5}, {5, 5}, unit, 2048, 1024},  // zero length: not turned
        {1, {0, 0}, {10, 0}, {100, 200, 1125, 1225}, 100 + 1024, 200 + 512}, // half scale, moved
        {1, {0, 0}, {10, 0}, {7, 9, 8, 10}, 7, 9}, // 1 x 1: everything on the origin
    };
    for (auto& c : cases)
    {
        CFloatPoint p = TransformedLineEnd(c.rotatable, c.a, c.b, c.rc);
        EXPECT_NEAR(c.x, p.m_fX, 0.01) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        EXPECT_NEAR(c.y, p.m_fY, 0.01) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(EndSymbols, TransformKeepsEllipseAxesAndStepsOverCircles)
{
    CEndSymbol s;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CEndSymbol::kCodeSize);
    w.PutCircle(CFloatPoint(1024, 1024), CFloatLength{512, 0});
    w.PutRect(SOP_ELLIPSE, CFloatRect(1024, 768, 2048, 1280));
    w.PutOp(SOP_ENDFILL);
    ASSERT_TRUE(s.SetLists(0, -1, w.GetUsed()));
    s.Transform(RECT{0, 0, 1025, 1025}, POINT{0, 0}, POINT{0, 10}); // a quarter turn, half size
    // The radius follows the opcode and the 16-byte centre. It is only scaled, 512 to 256, as a
    // turn does not affect it.
    CFloatLength r = ReadCode<CFloatLength>(s.GetFill() + 1 + 16);
    EXPECT_FLOAT_EQ(256, r.m_fValue);
    // The circle takes 1 + 16 + 8 = 25 bytes, so reaching the ellipse here also confirms the
    // layout.
    const BYTE* e = s.GetFill() + 25;
    ASSERT_EQ(SOP_ELLIPSE, *e);
    CFloatRect rc = ReadCode<CFloatRect>(e + 1);
    // The centre (1536, 1024) turns to (1024, 1536) and halves; the axes do not turn.
    EXPECT_FLOAT_EQ(512 - 256, rc.m_fLeft);
    EXPECT_FLOAT_EQ(768 - 128, rc.m_fTop);
    EXPECT_FLOAT_EQ(512 + 256, rc.m_fRight);
    EXPECT_FLOAT_EQ(768 + 128, rc.m_fBottom);
}
} // namespace

namespace
{
TEST(EndSymbols, TransformStopsAtDamagedCode)
{
    // The line fills bytes 0 to 32, the polyline opcode is at 33, its count at 34 to 37 and the
    // end opcode at 38, which makes 39 bytes.
    CEndSymbol s;
    BYTE* code = s.GetCodeBuffer();
    code[0] = SOP_LINE;
    WriteCode(code + 1, CFloatPoint(2048, 2048));
    WriteCode(code + 17, CFloatPoint(0, 0));
    code[33] = SOP_POLYLINE;
    WriteCode<int32_t>(code + 34, 1 << 20); // runs far past the code
    code[38] = SOP_ENDOUTLINE;
    ASSERT_TRUE(s.SetLists(-1, 0, 39));
    s.Transform(RECT{0, 0, 1025, 1025}, POINT{0, 0}, POINT{10, 0});
    EXPECT_FLOAT_EQ(1024, ReadCode<CFloatPoint>(code + 1).m_fX); // mapped before the damage
    // The unchanged count shows that Transform stopped at the polyline without rewriting it.
    EXPECT_EQ(1 << 20, ReadCode<int32_t>(code + 34));
    // Valid offsets for 39 bytes end at 38, so a list at 39 is refused; the next call fails
    // because its length is one more than the buffer holds.
    EXPECT_FALSE(s.SetLists(39, -1, 39));
    EXPECT_FALSE(s.SetLists(-1, -1, CEndSymbol::kCodeSize + 1));
}
} // namespace
