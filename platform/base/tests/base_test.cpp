/*
 * Checks the base helpers with fixed inputs and exact results: scaling, rectangles, strings, the
 * string table, bounded formatting, global memory blocks and paths. Many steps are chained: one
 * string, rectangle or handle is changed in turn, so a step inserted midway shifts what later
 * lines expect. The string table is shared by the whole process, and the numbers registered here
 * stay in it.
 */
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsDivisionByZero)
{
    // 7*1/2 is 3.5 and rounds to 4, and -3.5 goes to -4. The last row pair sits at the edge of
    // int: 0x40000000*4/2 is 2^31, which does not fit and gives -1 like a division by zero, while
    // its negative fits exactly.
    struct Case
    {
        int a, b, c, expected;
    } cases[] = {
        {7, 1, 2, 4},           {-7, 1, 2, -4},
        {7, -1, 2, -4},         {-7, -1, -2, -4},
        {1, 1, 0, -1},          {5, 3, 3, 5},
        {1000, 333, 1000, 333}, {2, 1, 3, 1},
        {0x40000000, 4, 2, -1}, {-0x40000000, 4, 2, (int)0x80000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rect, NormalizeEdgesAndEmptiness)
{
    CRect r(10, 10, 0, 0);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
    // The right and bottom edges lie outside the rectangle, so 9 is the last point inside and 10
    // is not.
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
    EXPECT_EQ(r.CenterPoint(), CPoint(5, 5));
    EXPECT_EQ(r.Width(), 10);
}

TEST(Rect, IntersectAndUnionFollowWin32ForEmptyOperands)
{
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), c(20, 20, 30, 30), out(1, 2, 3, 4);
    EXPECT_TRUE(out.IntersectRect(a, b));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // A failed intersection also clears out, which still held the previous result.
    EXPECT_FALSE(out.IntersectRect(a, c));
    EXPECT_EQ(out, CRect(0, 0, 0, 0));
    // Left equals right, so this is empty despite its height of 5, and the union ignores its
    // corners.
    CRect empty(4, 4, 4, 9);
    EXPECT_TRUE(out.UnionRect(empty, a));
    EXPECT_EQ(out, a);
    EXPECT_FALSE(out.UnionRect(empty, empty));
    EXPECT_TRUE(out.IsRectNull());
    out = a;
    out.InflateRect(2, 3);
    EXPECT_EQ(out, CRect(-2, -3, 12, 13));
    out.OffsetRect(2, 3);
    EXPECT_EQ(out, CRect(0, 0, 14, 16));
    // TopLeft gives access to the rectangle's own corner, so the assignment moves two edges and
    // leaves right and bottom alone.
    out.TopLeft() = CPoint(1, 1);
    EXPECT_EQ(out, CRect(1, 1, 14, 16));
}

TEST(CString, OutOfRangeArgumentsClampLikeTheClassLibrary)
{
    CString s("Hello");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "Hello");
    EXPECT_EQ(s.Mid(-3), "Hello");
    EXPECT_EQ(s.Mid(3, 99), "lo");
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Mid(1, -2), "");
    EXPECT_EQ(s.Right(2), "lo");
    EXPECT_EQ(s.Right(9), "Hello");
    EXPECT_EQ(s.Find('l'), 2);
    EXPECT_EQ(s.Find('l', 3), 3);
    EXPECT_EQ(s.Find('l', -1), -1);
    EXPECT_EQ(s.Find("lo", 5), -1);
    // An empty search text is found at the start position, up to and including the length 5, but
    // not beyond it.
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.ReverseFind('l'), 3);
    EXPECT_EQ(s.ReverseFind('z'), -1);
}

TEST(CString, EditingMembers)
{
    CString s("a,b,,a");
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_EQ(s, "a;;b;;;;a");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('a', 'A'), 2);
    EXPECT_EQ(s.Remove(';'), 6);
    EXPECT_EQ(s, "AbA");
    // Positions outside the text clamp to its ends, and the return value is the new length.
    EXPECT_EQ(s.Insert(99, "!"), 4);
    EXPECT_EQ(s.Insert(-5, '<'), 5);
    EXPECT_EQ(s, "<AbA!");
    // From "<AbA!" this removes "A!", leaving 3 characters; the next call clamps -1 to 0 and
    // removes '<'.
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s.Delete(-1, 1), 2);
    EXPECT_EQ(s, "Ab");
    EXPECT_EQ(s.MakeUpper(), "AB");
    EXPECT_EQ(s.MakeLower(), "ab");
    CString t("  \t x y \r\n");
    // Trimming works in place, so each check takes a fresh copy of t.
    EXPECT_EQ(CString(t).Trim(), "x y");
    EXPECT_EQ(CString(t).TrimLeft(), "x y \r\n");
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    CString f;
    f.Format("%d-%s-%.2f", 7, "x", 1.5);
    EXPECT_EQ(f, "7-x-1.50");
    f.AppendFormat("%c", '!');
    EXPECT_EQ(f, "7-x-1.50!");
    int pos = 0;
    CString csv("a, b,,c");
    // Both characters of ", " are separators, and a run of them counts as one, so ",," yields no
    // empty token. The empty result with pos at -1 marks the end.
    EXPECT_EQ(csv.Tokenize(", ", pos), "a");
    EXPECT_EQ(csv.Tokenize(", ", pos), "b");
    EXPECT_EQ(csv.Tokenize(", ", pos), "c");
    EXPECT_EQ(csv.Tokenize(", ", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccessTakesLengthFromTerminator)
{
    CString s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
}

TEST(StringTable, KnownAndUnknownTexts)
{
    RegisterStrings({{9001, "Some text"}, {9002, "Other"}});
    CString s("keep");
    // A failed load must leave the string as it was.
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(s.LoadString(9001));
    EXPECT_EQ(s, "Some text");
    char buf[5];
    EXPECT_EQ(LoadString(9001, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Some");
}

TEST(FormatBounded, CutsInsteadOfOverflowing)
{
    char buf[8];
    // The fill makes a missing terminator show up in the comparison below.
    std::memset(buf, 'z', sizeof buf);
    // The result is the 7 characters stored, not the 10 that snprintf would report.
    EXPECT_EQ(FormatBounded(buf, sizeof buf, "%s", "0123456789"), 7);
    EXPECT_STREQ(buf, "0123456");
}

TEST(GlobalMemory, BlocksGrowKeepContentsAndHandlesAreNeverReused)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_LE((uintptr_t)h, 0xFFFFFFFFu);
    auto* p = (unsigned char*)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);
    p[0] = 42;
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE), nullptr) << "locked blocks do not move";
    EXPECT_EQ(GlobalHandle(p), h);
    // GlobalUnlock returns FALSE when the last lock is gone, so this is the success case, and the
    // block may move again.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 4096u);
    p = (unsigned char*)GlobalLock(h);
    EXPECT_EQ(p[0], 42);
    EXPECT_EQ(p[4095], 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    // GlobalFree returns NULL on success and the handle itself on failure, here because it was
    // already freed.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    // Asking for the same size as the first block right after freeing gives reuse its best chance
    // to show.
    HGLOBAL h2 = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_NE(h2, h);
    GlobalFree(h2);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, kGlobalMaxBlock + 1), nullptr);
}

TEST(Paths, AcceptBothSeparators)
{
    EXPECT_EQ(NormalizeSeparators("a\\b/c"), "a/b/c");
    EXPECT_EQ(PathFileName("a\\b/c.zrd"), "c.zrd");
    EXPECT_EQ(PathFolder("a\\b\\c.zrd"), "a\\b\\");
    // The folder "y.z" has a dot too; only the one in the file name counts, and its case is kept.
    EXPECT_EQ(PathExtension("x\\y.z\\file.ZRD"), ".ZRD");
    EXPECT_EQ(PathExtension("x.y\\file"), "");
    EXPECT_EQ(PathWithoutExtension("dir/file.bak"), "dir/file");
    EXPECT_EQ(PathJoin("a\\", "/b"), "a/b");
    EXPECT_TRUE(PathIsAbsolute("c:\\temp"));
    EXPECT_TRUE(PathIsAbsolute("/usr"));
    EXPECT_FALSE(PathIsAbsolute("rel/x"));
    EXPECT_EQ(GetProgramFolder().Right(1), "/");
}
