/*
 * Checks how a figure symbol is built as byte code, classified by name and outline, mapped from
 * its 2048-unit square into a pixel rectangle, copied, edited and reset. Most tests follow one
 * path: a writer or raw bytes fill the code buffer, SetLists declares where the lists start and
 * how much code is used, UpdateShapeKind classifies the result, and MapToRect hands back pointers
 * into mapped code that the test decodes by byte offset. Names matter as much as geometry, since
 * some names switch on exact integer shapes instead of plain scaling. The last tests cover the
 * library items that hold symbols and the cached UML kind.
 */
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/common/zarn_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace
{
// A symbol whose Outline list is one point list (Polygon by default).
CFigureSymbol PointSymbol(const char* name, std::vector<CFloatPoint> pts, BYTE op = SOP_POLYGON)
{
    CFigureSymbol s;
    s.m_strName = name;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w.PutPoints(op, (int)pts.size(), pts.data());
    w.PutOp(SOP_ENDOUTLINE);
    // SetLists takes the starts of the fill, outline, mini outline and text boxes, then the box
    // count and the code length; -1 means no such list.
    EXPECT_TRUE(s.SetLists(-1, 0, -1, -1, 0, w.GetUsed()));
    // Must come after both the name and the code are in place, because the kind can depend on the
    // outline as well as on the name ("activity" needs a particular one).
    s.UpdateShapeKind();
    return s;
}

// Decodes the first primitive of the mapped outline, which must be a point list: an opcode byte, a
// 32-bit count at offset 1, then 16-byte points from offset 5. The anchor modes are dropped, and a
// symbol without an outline gives an empty vector.
std::vector<std::pair<float, float>> MappedPoints(const CFigureSymbol& s, const RECT& rc)
{
    BYTE* outline = nullptr;
    s.MapToRect(rc, nullptr, &outline, nullptr, nullptr);
    std::vector<std::pair<float, float>> out;
    if (!outline) return out;
    int n = ReadCode<int32_t>(outline + 1);
    for (int i = 0; i < n; ++i)
    {
        CFloatPoint p = ReadCode<CFloatPoint>(outline + 5 + 16 * i);
        out.emplace_back(p.m_fX, p.m_fY);
    }
    return out;
}

// Every point has its mirror through (cx, cy) in the list.
bool SymmetricAbout(const std::vector<std::pair<float, float>>& pts, float cx, float cy)
{
    // The lookup compares floats exactly, so it suits only mappings that land on whole or
    // otherwise exactly representable coordinates. The set also ignores how often a point occurs,
    // so the repeated closing point needs no second partner.
    std::set<std::pair<float, float>> all(pts.begin(), pts.end());
    for (auto& p : pts)
        if (!all.count({2 * cx - p.first, 2 * cy - p.second})) return false;
    return true;
}

// Top, right, bottom, left and top again: the first point is repeated to close the ring, so the
// list has five points, not four.
const std::vector<CFloatPoint> kDiamond = {
    {1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}, {1024, 0}};

TEST(FigureSymbol, ConditionMapsToAnExactDiamondOnlyInASquare)
{
    CFigureSymbol s = PointSymbol("condition", kDiamond);
    ASSERT_EQ(163, s.m_nShapeKind);
    // The rectangle is 101 pixels each way, which gives an extent of 100 because the last pixel is
    // at right - 1. The top point is then x = 10 + 1024 * 100 / 2048 = 60, and the right point x =
    // 10 + 100 = 110.
    auto sq = MappedPoints(s, RECT{10, 20, 111, 121});
    std::vector<std::pair<float, float>> want = {
        {60, 20}, {110, 70}, {60, 120}, {10, 70}, {60, 20}};
    EXPECT_EQ(want, sq);
    EXPECT_TRUE(SymmetricAbout(sq, 60, 70));

    // Not square: the ordinary mapping with extents 100 x 59.
    auto wide = MappedPoints(s, RECT{0, 0, 101, 60});
    ASSERT_EQ(5u, wide.size());
    EXPECT_FLOAT_EQ(100, wide[1].first);
    EXPECT_FLOAT_EQ(29.5f, wide[1].second);
}

TEST(FigureSymbol, DestructIsACrossSymmetricAboutTheCentre)
{
    // Only point 2 carries a measure, the notch depth 800. The other points are left at the
    // origin, yet point 0 is expected at (0, 11), which shows that the cross is constructed from
    // that one value rather than scaled point by point.
    std::vector<CFloatPoint> cross(13, CFloatPoint(0, 0));
    cross[2] = CFloatPoint(1024, 800);
    CFigureSymbol s = PointSymbol("destruct", cross);
    ASSERT_EQ(61, s.m_nShapeKind);
    auto pts = MappedPoints(s, RECT{0, 0, 101, 101});
    ASSERT_EQ(13u, pts.size());
    // d = 50 - round(800 * 100 / 2048) = 11.
    EXPECT_EQ(std::make_pair(0.0f, 11.0f), pts[0]);
    // The inner notch lies d = 11 above the centre: 50 - 11 = 39.
    EXPECT_EQ(std::make_pair(50.0f, 39.0f), pts[2]);
    EXPECT_EQ(pts[0], pts[12]);
    EXPECT_TRUE(SymmetricAbout(pts, 50, 50));
}

TEST(FigureSymbol, TimeSignalIsTwoTrianglesMeetingAtTheCentre)
{
    // Points 2 to 6 all lie on the centre and would scale to (20, 20), but corners such as (40, 0)
    // are expected. The result therefore comes from the rectangle's extent of 40 and its centre of
    // 20, not from these inputs.
    std::vector<CFloatPoint> hourglass(7, CFloatPoint(1024, 1024));
    hourglass[1] = CFloatPoint(0, 0);
    CFigureSymbol s = PointSymbol("time signal", hourglass, SOP_POLYLINE);
    auto pts = MappedPoints(s, RECT{0, 0, 41, 41});
    std::vector<std::pair<float, float>> want = {{20, 20}, {0, 0},  {40, 0}, {20, 20},
                                                 {40, 40}, {0, 40}, {20, 20}};
    EXPECT_EQ(want, pts);
}

// Maps a one-primitive Outline and returns the operands' floats.
std::vector<float> MapOne(const char* name, BYTE op, std::vector<float> operands, const RECT& rc)
{
    // Writes the bytes by hand instead of using the writer, so one helper serves lines and
    // ellipses alike. Operands are packed straight after the opcode, four bytes each. A mode of 0
    // can be written as 0.0f because both are all zero bits.
    CFigureSymbol s;
    s.m_strName = name;
    BYTE* code = s.GetCodeBuffer();
    code[0] = op;
    int used = 1;
    for (float f : operands)
    {
        // Operands are float-and-mode pairs written as plain floats with mode 0
        // following: the callers only pass points and rectangles.
        WriteCode(code + used, f);
        used += 4;
    }
    code[used++] = SOP_ENDOUTLINE;
    EXPECT_TRUE(s.SetLists(-1, 0, -1, -1, 0, used));
    s.UpdateShapeKind();
    BYTE* outline = nullptr;
    s.MapToRect(rc, nullptr, &outline, nullptr, nullptr);
    std::vector<float> out;
    // The modes are read back as floats too, which works only while they stay 0.
    for (size_t i = 0; i < operands.size(); ++i)
        out.push_back(ReadCode<float>(outline + 1 + 4 * i));
    return out;
}

TEST(FigureSymbol, ExactGeometryOfCirclesAndStrokes)
{
    // A Line is (x, y, mode, mode) twice; the modes stay 0.
    struct
    {
        const char* name;
        BYTE op;
        // Operands in code order: a Line holds x, y and two modes per point, while an Ellipse
        // holds its four edges first and its four modes last.
        std::vector<float> in;
        RECT rc;
        std::vector<float> want;
    } cases[] = {
        // exit point: an Ellipse becomes a true circle about the integer centre.
        {"exit point",
         SOP_ELLIPSE,
         {0, 0, 2048, 2048, 0, 0, 0, 0},
         {0, 0, 101, 101},
         {0, 0, 100, 100, 0, 0, 0, 0}},
        // ... and a diagonal that ends one pixel past the far corner.
        {"flow final",
         SOP_LINE,
         {0, 2048, 0, 0, 2048, 0, 0, 0},
         {0, 0, 101, 101},
         {0, 100, 0, 0, 101, -1, 0, 0}},
        {"flow final",
         SOP_LINE,
         {0, 0, 0, 0, 2048, 2048, 0, 0},
         {0, 0, 101, 101},
         {0, 0, 0, 0, 101, 101, 0, 0}},
        // actor, square or not: vertical and horizontal strokes grow by one.
        {"actor",
         SOP_LINE,
         {1024, 0, 0, 0, 1024, 2048, 0, 0},
         {0, 0, 101, 51},
         {50, 0, 0, 0, 50, 51, 0, 0}},
        {"actor",
         SOP_LINE,
         {0, 1024, 0, 0, 2048, 1024, 0, 0},
         {0, 0, 101, 51},
         {0, 25, 0, 0, 101, 25, 0, 0}},
        // cd/dvd: circle; "stop" maps the ordinary way.
        {"cd/dvd",
         SOP_ELLIPSE,
         {100, 100, 1948, 1948, 0, 0, 0, 0},
         {0, 0, 41, 41},
         {2, 2, 38, 38, 0, 0, 0, 0}},
        {"stop",
         SOP_ELLIPSE,
         {0, 0, 1024, 1024, 0, 0, 0, 0},
         {0, 0, 41, 41},
         {0, 0, 20, 20, 0, 0, 0, 0}},
    };
    // The name selects the rule, so each case is mapped under its own name. For "cd/dvd" the
    // extent is 40: 100 * 40 / 2048 = 1.95 becomes 2 and 1948 * 40 / 2048 = 38.05 becomes 38. The
    // rising "flow final" stroke ends at (101, -1), one pixel further along both axes.
    for (auto& c : cases)
        EXPECT_EQ(c.want, MapOne(c.name, c.op, c.in, c.rc)) << c.name;
}

TEST(FigureSymbol, MissingListsMapToNone)
{
    CFigureSymbol s = PointSymbol("plain", kDiamond);
    // The pointers expected to be null start at a non-null dummy, so the checks prove that
    // MapToRect writes null for a missing list rather than leaving the argument alone.
    BYTE *fill = (BYTE*)1, *outline = nullptr, *mini = (BYTE*)1, *boxes = (BYTE*)1;
    BYTE* buf = s.MapToRect(RECT{0, 0, 50, 50}, &fill, &outline, &mini, &boxes);
    EXPECT_EQ(nullptr, fill);
    EXPECT_EQ(nullptr, mini);
    EXPECT_EQ(nullptr, boxes);
    // The outline starts at offset 0 of the code, so its mapped pointer is the start of the
    // returned buffer.
    EXPECT_EQ(buf, outline);
    EXPECT_FALSE(s.HasFill());
}

TEST(FigureSymbol, MappingScalesEveryPrimitiveKind)
{
    CFigureSymbol s;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    // The target is 201 x 101 with its origin at (100, 100), so the extents are 200 and 100.
    // Unequal axes show which one each operand uses: the corner becomes 204.8 * 200 / 2048 = 20 by
    // 409.6 * 100 / 2048 = 20.
    w.PutRoundRect(CFloatRect(0, 0, 2048, 2048), CFloatPoint(204.8f, 409.6f));
    w.PutCircle(CFloatPoint(1024, 1024), CFloatLength{1024, 0});
    w.PutArc(SOP_PIE, CFloatRect(0, 0, 1024, 1024), CFloatPoint(0, 0), CFloatPoint(2048, 2048));
    w.PutOp(SOP_ENDFILL);
    ASSERT_TRUE(s.SetLists(0, -1, -1, -1, 0, w.GetUsed()));
    BYTE* fill = nullptr;
    s.MapToRect(RECT{100, 100, 301, 201}, &fill, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fill);
    CFloatRect rr = ReadCode<CFloatRect>(fill + 1);
    // Offset 33 skips the opcode and the 32-byte rectangle; the 16-byte corner then ends at 49,
    // where the circle begins.
    CFloatPoint corner = ReadCode<CFloatPoint>(fill + 33);
    EXPECT_FLOAT_EQ(300, rr.m_fRight);
    EXPECT_FLOAT_EQ(200, rr.m_fBottom);
    EXPECT_FLOAT_EQ(20, corner.m_fX); // scaled only, no origin
    EXPECT_FLOAT_EQ(20, corner.m_fY);
    const BYTE* circle = fill + 49;
    ASSERT_EQ(SOP_CIRCLE, *circle);
    EXPECT_FLOAT_EQ(200, ReadCode<CFloatPoint>(circle + 1).m_fX);
    // A length has no axis of its own: 1024 * 100 / 2048 = 50, where the wider axis would have
    // given 100.
    EXPECT_FLOAT_EQ(50, ReadCode<CFloatLength>(circle + 17).m_fValue); // the smaller axis
    // A circle takes 25 bytes: opcode, 16-byte centre and 8-byte length. In the pie, offset 49
    // skips the opcode, the rectangle and the first point to reach the second one.
    const BYTE* pie = circle + 25;
    ASSERT_EQ(SOP_PIE, *pie);
    EXPECT_FLOAT_EQ(300, ReadCode<CFloatPoint>(pie + 49).m_fX);
}

TEST(FigureSymbol, TextBoxesOversizeAndFrames)
{
    CFigureSymbol s = PointSymbol("diamond", kDiamond);
    ASSERT_TRUE(s.AddTextBox(CFloatRect(512, 512, 1536, 1536)));
    // The extra bit 0x100 is no side flag; GetTextBoxSides is expected to return only the two real
    // sides.
    ASSERT_TRUE(s.AddFramedTextBox(CFloatRect(0, 0, 1024, 1024), CFloatRect(0, 0, 2048, 2048),
                                   TBSIDE_LEFT | TBSIDE_BOTTOM | 0x100));
    s.UpdateDiamondFlag();
    EXPECT_TRUE(s.m_bOversizeText);

    const RECT rc = {0, 0, 200, 100};
    RECT out;
    ASSERT_TRUE(s.GetTextBoxRect(0, rc, out, TRUE));
    EXPECT_EQ(CRect(rc), CRect(out));
    ASSERT_TRUE(s.GetTextBoxRect(0, rc, out, FALSE));
    // Text box rectangles scale by the full width, not width - 1: 512 * 200 / 2048 = 50 and 1536 *
    // 200 / 2048 = 150.
    EXPECT_EQ(CRect(50, 25, 150, 75), CRect(out));
    ASSERT_TRUE(s.GetTextBoxRect(1, rc, out, TRUE));
    // The oversize request enlarges box 0 but leaves box 1 at its own size.
    EXPECT_EQ(CRect(0, 0, 100, 50), CRect(out));
    EXPECT_FALSE(s.GetTextBoxRect(2, rc, out));

    // Frames are indexed like text boxes, so the count is 2 although only box 1 was added with a
    // frame.
    EXPECT_EQ(2, s.GetFrameCount());
    EXPECT_EQ(TBSIDE_LEFT | TBSIDE_BOTTOM, s.GetTextBoxSides(1));
    ASSERT_TRUE(s.GetFrameRect(1, RECT{0, 0, 101, 51}, out));
    // Frames use the width - 1 extents, unlike text box rectangles: 101 x 51 gives 100 x 50.
    EXPECT_EQ(CRect(0, 0, 100, 50), CRect(out));
    EXPECT_FALSE(s.GetFrameRect(-1, rc, out));
    EXPECT_FALSE(s.GetFrameRect(2, rc, out));

    // Mapped text boxes: box 0 is the figure rectangle with the oversize request.
    BYTE* boxes = nullptr;
    s.MapToRect(rc, nullptr, nullptr, nullptr, &boxes, TRUE);
    ASSERT_TRUE(boxes);
    EXPECT_FLOAT_EQ(200, ReadCode<CFloatRect>(boxes).m_fRight);
    s.MapToRect(rc, nullptr, nullptr, nullptr, &boxes, FALSE);
    // Without the request the box is scaled like other mapped code, by the extent 199: 1536 / 2048
    // = 0.75 of it.
    EXPECT_FLOAT_EQ(0.75f * 199, ReadCode<CFloatRect>(boxes).m_fRight);

    // The same diamond outline under another name does not get the flag.
    CFigureSymbol other = PointSymbol("decision tree", kDiamond);
    other.UpdateDiamondFlag();
    EXPECT_FALSE(other.m_bOversizeText);
}

TEST(FigureSymbol, CopiesOwnTheirCodeAndCompareEqual)
{
    // Allocated on the heap so that it can be deleted before the copy is used; a copy sharing its
    // code would then read freed memory.
    auto* src = new CFigureSymbol(PointSymbol("box r2", kDiamond));
    src->AddTextBox(CFloatRect(0, 0, 2048, 1024));
    src->m_conPts.Add(CFloatPoint(1024, 0), "top", 0, 0, -1);
    CFloatPoint hot[4] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
    src->m_hotZone.SetPoints(4, hot);
    // Asks for the kind on the source alone, so the equality check below also covers two symbols
    // that differ in whether their UML kind was requested.
    src->GetUmlKind();

    CFigureSymbol copy;
    copy = *src;
    EXPECT_TRUE(copy.IsEqual(*src));
    EXPECT_EQ(1, copy.m_nShapeKind);
    // Offset 5 is the first byte of the first point. Flipping it must change the source only,
    // which both the failed comparison and the later mapped x of 50 confirm.
    src->EditCode()[src->GetOutlineOffset() + 5] ^= 0xFF;
    EXPECT_FALSE(copy.IsEqual(*src));
    delete src;

    ASSERT_TRUE(copy.HasHotZone());
    EXPECT_EQ(1, copy.m_conPts.GetCount());
    auto pts = MappedPoints(copy, RECT{0, 0, 101, 101});
    ASSERT_EQ(5u, pts.size());
    EXPECT_FLOAT_EQ(50, pts[0].first);
    CFloatRect box;
    ASSERT_TRUE(copy.GetTextBox(0, box));
    EXPECT_FLOAT_EQ(1024, box.m_fBottom);

    CFigureSymbol again(copy);
    again.m_nDisplayThick = 2;
    // Display settings take part in equality, not just the code and the name.
    EXPECT_FALSE(again.IsEqual(copy));
    again.Reset();
    EXPECT_EQ(0, again.GetCodeLength());
    EXPECT_FALSE(again.HasOutline());
    EXPECT_FALSE(again.HasHotZone());
    EXPECT_EQ(0, again.m_conPts.GetCount());
    EXPECT_EQ(100, again.m_nDisplayScale);
    EXPECT_EQ(1, again.m_nDisplayThick);
}

// A copy holds only the code in use; it still takes text boxes up to the
// limit and a builder's further primitives, and the original stays as it was.
TEST(FigureSymbol, ACopyCanStillBeBuiltOn)
{
    const CFigureSymbol src = PointSymbol("box", kDiamond);
    CFigureSymbol copy(src);
    for (int i = 0; i < CFigureSymbol::kMaxTextBoxes; ++i)
        ASSERT_TRUE(copy.AddTextBox(CFloatRect((float)i, 0, 2048, 1024)));
    // The limit is 32 boxes, so the valid indexes end at 31; one more is refused rather than
    // replacing an existing box.
    EXPECT_FALSE(copy.AddTextBox(CFloatRect(0, 0, 1, 1)));
    CFloatRect box;
    ASSERT_TRUE(copy.GetTextBox(31, box));
    EXPECT_FLOAT_EQ(31, box.m_fLeft);
    EXPECT_EQ(0, src.GetTextBoxCount());
    // Each text box adds 32 bytes to the code: four floats and four modes.
    EXPECT_EQ(src.GetCodeLength() + 32 * 32, copy.GetCodeLength());
    EXPECT_EQ(0, std::memcmp(src.GetCode(), copy.GetCode(), src.GetCodeLength()));

    CFigureSymbol more(src);
    const int start = more.GetCodeLength();
    // The writer continues behind the copied 86 bytes (a five-point list of 85 and the end opcode)
    // and is told it may fill kCodeSize. GetCodeBuffer must therefore supply the full capacity and
    // keep the bytes already there.
    CSymbolCodeWriter w(more.GetCodeBuffer(), CFigureSymbol::kCodeSize, start);
    const std::vector<CFloatPoint> line(1000, CFloatPoint(1, 2));
    ASSERT_TRUE(w.PutPoints(SOP_POLYLINE, 1000, line.data()));
    ASSERT_TRUE(w.PutOp(SOP_ENDOUTLINE));
    // The new list is declared as the mini outline at the old end of the code, while the first
    // outline stays at 0.
    ASSERT_TRUE(more.SetLists(-1, 0, start, -1, 0, w.GetUsed()));
    EXPECT_EQ(0, std::memcmp(src.GetCode(), more.GetCode(), start));
    const CFigureSymbol last(more);
    EXPECT_TRUE(last.IsEqual(more));
    ASSERT_TRUE(last.HasMiniOutline());
    EXPECT_EQ(1000, ReadCode<int32_t>(last.GetCode() + start + 1));
}

TEST(FigureSymbol, DropMiniOutlineKeepsTheTextBoxes)
{
    CFigureSymbol s;
    CSymbolCodeWriter w(s.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
    w.PutOp(SOP_ENDOUTLINE);
    const int mini = w.GetUsed();
    w.PutLine(CFloatPoint(0, 0), CFloatPoint(2048, 2048));
    w.PutLine(CFloatPoint(0, 2048), CFloatPoint(2048, 0));
    w.PutOp(SOP_ENDOUTLINE);
    // Two lines of 33 bytes and one end opcode, 67 bytes in all.
    const int miniSize = w.GetUsed() - mini;
    ASSERT_TRUE(s.SetLists(-1, 0, mini, -1, 0, w.GetUsed()));
    // The boxes are stored behind the mini outline, so dropping that list has to move them down
    // and adjust their position. The distinct tops 0, 600 and 1200 reveal a wrong shift or order.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.AddTextBox(CFloatRect(0, 600.0f * i, 2048, 600.0f * i + 500)));
    const int before = s.GetCodeLength();

    s.DropMiniOutline();
    EXPECT_FALSE(s.HasMiniOutline());
    EXPECT_EQ(before - miniSize, s.GetCodeLength());
    ASSERT_EQ(3, s.GetTextBoxCount());
    for (int i = 0; i < 3; ++i)
    {
        CFloatRect box;
        ASSERT_TRUE(s.GetTextBox(i, box));
        EXPECT_FLOAT_EQ(600.0f * i, box.m_fTop) << i;
    }

    // Without text boxes the code is cut where the list began.
    CFigureSymbol plain;
    CSymbolCodeWriter w2(plain.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w2.PutOp(SOP_ENDOUTLINE);
    w2.PutLine(CFloatPoint(0, 0), CFloatPoint(1, 1));
    w2.PutOp(SOP_ENDOUTLINE);
    // The outline is a single end opcode, so the mini outline starts at 1 and the code must shrink
    // to that one byte.
    ASSERT_TRUE(plain.SetLists(-1, 0, 1, -1, 0, w2.GetUsed()));
    plain.DropMiniOutline();
    EXPECT_EQ(1, plain.GetCodeLength());
    EXPECT_TRUE(plain.HasOutline());
}

TEST(FigureSymbol, SetListsRefusesPositionsOutsideTheCode)
{
    CFigureSymbol s;
    // A start equal to the length is already outside: with 10 bytes the last valid position is 9.
    EXPECT_FALSE(s.SetLists(10, -1, -1, -1, 0, 10));
    // One text box needs 32 bytes but only 16 are declared.
    EXPECT_FALSE(s.SetLists(-1, -1, -1, 0, 1, 16));
    EXPECT_FALSE(s.SetLists(-1, -1, -1, -1, 0, CFigureSymbol::kCodeSize + 1));
    // The bytes would hold 33 boxes, so it is the limit of 32 that refuses this one.
    EXPECT_FALSE(s.SetLists(-1, -1, -1, 0, 33, 32 * 33));
    EXPECT_TRUE(s.SetLists(-1, -1, -1, 0, 1, 32));
}

TEST(FigureSymbol, ActivityKeepsItsKindOnlyWithItsHandleOutline)
{
    // The points all coincide, since only the opcode and the count of 69 are meant to matter here.
    // The same name with the five-point diamond falls back to kind 0.
    std::vector<CFloatPoint> ring(69, CFloatPoint(1024, 1024));
    EXPECT_EQ(101, PointSymbol("activity", ring, SOP_POLYLINE).m_nShapeKind);
    EXPECT_EQ(0, PointSymbol("activity", kDiamond, SOP_POLYLINE).m_nShapeKind);
    EXPECT_EQ(0, PointSymbol("round sides", ring, SOP_POLYGON).m_nShapeKind);
    EXPECT_EQ(102, PointSymbol("arc sides", kDiamond).m_nShapeKind);
    // Names are matched with case: "box r2" has kind 1, "Box r2" has none.
    EXPECT_EQ(0, PointSymbol("Box r2", kDiamond).m_nShapeKind);
}

// Kept at namespace scope because the key hook below is a lambda without captures.
bool g_altDown = false;

TEST(FigureSymbol, OwnTextSectorsHandlesAndMargins)
{
    CFigureSymbol cls = PointSymbol("class/object r3", kDiamond);
    EXPECT_TRUE(cls.HasOwnTextSectors());
    EXPECT_TRUE(cls.HasReshapeHandles());
    EXPECT_TRUE(cls.HasSectorHandles());
    EXPECT_EQ(2, cls.GetReshapeHandleCount());
    {
        // Starts from the current services and replaces one hook, so the others keep working. The
        // block limits how long the replacement object lives.
        CZarnServices services = ZarnServices();
        services.pfnAltKeyDown = [] { return g_altDown; };
        CScopedZarnServices altKey(services);
        g_altDown = true;
        EXPECT_FALSE(cls.HasOwnTextSectors());
        g_altDown = false;
        EXPECT_TRUE(cls.HasOwnTextSectors());
    }
    SetNoOwnSectors(TRUE);
    EXPECT_FALSE(cls.HasOwnTextSectors());
    // The switch is global and must be turned back off, or the later checks that expect own text
    // sectors would fail.
    SetNoOwnSectors(FALSE);

    CFigureSymbol plain = PointSymbol("plain", kDiamond);
    EXPECT_FALSE(plain.HasOwnTextSectors());
    EXPECT_TRUE(plain.KeepsTextBoxesOnReshape());
    // A single framed box gives an ordinary symbol its own text sectors, and its text boxes are
    // then no longer kept on reshape.
    plain.AddFramedTextBox(CFloatRect(0, 0, 2048, 2048), CFloatRect(0, 0, 2048, 2048), 0);
    EXPECT_TRUE(plain.HasOwnTextSectors());
    EXPECT_FALSE(plain.KeepsTextBoxesOnReshape());

    EXPECT_FALSE(PointSymbol("component UML2", kDiamond).HasReshapeHandles());
    EXPECT_FALSE(PointSymbol("activity dc", kDiamond).HasSectorHandles());
    EXPECT_TRUE(PointSymbol("[activity]", kDiamond).HasSectorHandles());
    EXPECT_FALSE(PointSymbol("[partition 2x2]", kDiamond).HasOwnTextSectors());
    EXPECT_TRUE(PointSymbol("note", kDiamond).KeepsTextBoxesOnReshape());

    struct
    {
        const char* name;
        int sector;
        int l, r, t, b;
    } margins[] = {{"arrow left/right", 0, 0, 0, 1, 1}, {"arrow up/down", 0, 1, 1, 1, 1},
                   {"arrow left", 0, 0, 1, 1, 1},       {"arrow right", 0, 1, 0, 1, 1},
                   {"arrow down", 0, 1, 1, 1, 0},       {"arrow up", 0, 1, 1, 0, 1},
                   {"comment c2", 0, 1, 1, 1, 1},       {"comment c2", 1, 1, 0, 1, 1},
                   {"[arrow left]", 0, 1, 1, 1, 1}};
    for (auto& c : margins)
    {
        // The margins start at 1, so a 0 afterwards marks a dropped side. An arrow loses the
        // margin on the side it points to, "comment c2" loses its right one in sector 1 only, and
        // the bracketed name loses none.
        int l = 1, r = 1, t = 1, b = 1;
        PointSymbol(c.name, kDiamond).DropArrowSideMargins(c.sector, &l, &r, &t, &b);
        EXPECT_EQ(c.l, l) << c.name << " " << c.sector;
        EXPECT_EQ(c.r, r) << c.name << " " << c.sector;
        EXPECT_EQ(c.t, t) << c.name << " " << c.sector;
        EXPECT_EQ(c.b, b) << c.name << " " << c.sector;
    }
    // Every text box framed: no margin is dropped.
    CFigureSymbol framed = PointSymbol("arrow left", kDiamond);
    framed.AddFramedTextBox(CFloatRect(), CFloatRect(), 0);
    int l = 1, r = 1, t = 1, b = 1;
    framed.DropArrowSideMargins(0, &l, &r, &t, &b);
    EXPECT_EQ(1, l);
}

TEST(FigureSymbol, AnchoredPointsAndTheInverseMapping)
{
    CFloatPoint pts[3] = {{1024, 1024, ANCHOR_NEAR, ANCHOR_NEAR},
                          {1024, 1024, ANCHOR_FAR, ANCHOR_FAR},
                          {1024, 1024, ANCHOR_STRETCH, ANCHOR_STRETCH}};
    // The smaller side, 100, sets the scale, so x shrinks by 100 / 200. A near anchor gives 1024 *
    // 0.5 = 512, a far one 2048 - 1024 * 0.5 = 1536, and a stretched one stays at 1024.
    SIZE size = {200, 100};
    ResolveAnchoredPoints(3, pts, &size);
    EXPECT_FLOAT_EQ(512, pts[0].m_fX);
    EXPECT_FLOAT_EQ(1536, pts[1].m_fX);
    EXPECT_FLOAT_EQ(1024, pts[2].m_fX);
    EXPECT_FLOAT_EQ(1024, pts[0].m_fY); // the height is the smaller side
    EXPECT_EQ(ANCHOR_FAR, pts[1].m_nModeX);
    // Without a size the points are left alone; a second scaling would have made this 256.
    ResolveAnchoredPoints(3, pts, nullptr);
    EXPECT_FLOAT_EQ(512, pts[0].m_fX);

    CFloatPoint p(110, 70, 1, 2);
    // The inverse divides by the full width: (110 - 10) * 2048 / 200 = 1024. It also clears the
    // anchor modes, which have no meaning for a pixel position.
    MapPointFromFigure(p, RECT{10, 20, 210, 120});
    EXPECT_FLOAT_EQ(1024, p.m_fX);
    EXPECT_FLOAT_EQ(1024, p.m_fY);
    EXPECT_EQ(0, p.m_nModeX);
    CFloatRect r(5, 5, 7, 7);
    // With zero width there is nothing to divide by, so the right edge must keep its value.
    MapRectFromFigure(r, RECT{0, 0, 0, 10});
    EXPECT_FLOAT_EQ(7, r.m_fRight);

    CFigureSymbol s = PointSymbol("hot", kDiamond);
    CFloatPoint hot[4] = {{0, 0, 1, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
    s.m_hotZone.SetPoints(4, hot);
    CFloatPoint out[kSymbolPointCount];
    int n = 0;
    SIZE tall = {100, 200};
    ASSERT_TRUE(s.GetHotZonePoints(n, out, &tall));
    EXPECT_EQ(4, n);
    s.FreeHotZone();
    EXPECT_FALSE(s.GetHotZonePoints(n, out));
}

TEST(FigureSymbol, DamagedCodeStopsTheWalk)
{
    CFigureSymbol s;
    BYTE* code = s.GetCodeBuffer();
    code[0] = SOP_POLYGON;
    WriteCode<int32_t>(code + 1, 100000); // far more points than the code holds
    // Accepted because SetLists checks positions and lengths, not the primitives inside. The
    // mapping therefore has to notice by itself that 100000 points cannot fit in 5 bytes.
    ASSERT_TRUE(s.SetLists(0, -1, -1, -1, 0, 5));
    BYTE* fill = nullptr;
    s.MapToRect(RECT{0, 0, 10, 10}, &fill, nullptr, nullptr, nullptr);
    // The count is still copied as it was; only the walk over the points ends early.
    EXPECT_EQ(100000, ReadCode<int32_t>(fill + 1));
}
} // namespace

#include "editor/model/styles/symbol_items.h"

namespace
{
// Both item types are checked, the figure item through assignment and the end item through its
// copy constructor.
TEST(SymbolItems, AssignmentCopiesSymbolAndLibrary)
{
    CFigSymbolItem a;
    a.m_symbol = PointSymbol("note", kDiamond);
    a.m_strLibrary = "UML";
    CFigSymbolItem b;
    b = a;
    EXPECT_TRUE(b.m_symbol.IsEqual(a.m_symbol));
    EXPECT_STREQ("note", b.m_symbol.m_strName);
    EXPECT_STREQ("UML", b.m_strLibrary);

    CEndSymbolItem e;
    e.m_symbol.m_strName = "ball";
    e.m_symbol.m_nMagnify = 150;
    e.m_strLibrary = "Ends";
    CEndSymbolItem f(e);
    EXPECT_STREQ("ball", f.m_symbol.m_strName);
    EXPECT_EQ(150, f.m_symbol.m_nMagnify);
    EXPECT_STREQ("Ends", f.m_strLibrary);
}
} // namespace

namespace
{
TEST(SymbolUmlKind, ComputedOnceForgottenByResetAndNotCopiedByAssignment)
{
    CFigureSymbol s = PointSymbol("destruct", kDiamond);
    EXPECT_EQ(24, s.GetUmlKind());
    s.m_strName = "actor";
    EXPECT_EQ(24, s.GetUmlKind()) << "cached";
    // The name is put back because the fresh copy further down works out its kind from it.
    s.m_strName = "destruct";

    CFigureSymbol other = PointSymbol("box r2", kDiamond);
    // This call has to come before the assignment: it caches -1, so even "no kind" counts as
    // computed and survives receiving the name "destruct".
    EXPECT_EQ(-1, other.GetUmlKind());
    other = s; // the receiver keeps its cached kind
    EXPECT_EQ(-1, other.GetUmlKind());
    CFigureSymbol fresh(s); // a copy computes its own
    EXPECT_EQ(24, fresh.GetUmlKind());
    s.Reset();
    EXPECT_EQ(-1, s.GetUmlKind());

    // End symbols cache their kind in the same way, and Reset must clear it there too.
    CEndSymbol e;
    e.m_strName = "ball for socket";
    EXPECT_EQ(14, e.GetUmlKind());
    e.Reset();
    EXPECT_EQ(-1, e.GetUmlKind());
}
} // namespace
