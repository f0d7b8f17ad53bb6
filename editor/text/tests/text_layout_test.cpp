// Laying formatted texts out on the display device: lines, breaks, spacing,
// wrap positions and the mapping between positions and points; and drawing
// them onto an image surface.
#include "editor/geometry/diag_trace.h"
#include "editor/geometry/tests/diag_trace_capture.h"
#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"
#include "editor/text/text_edit.h"
#include "editor/text/text_layout.h"
#include "platform/gdi/dc/dc.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The size goes into lfHeight as negative points, not pixels, and the layout turns it into its own
// units. The rest of the LOGFONT is zeroed, so weight and slant stay at their defaults unless a
// test sets them.
CTextFormat ArialFormat(int points = 10)
{
    CTextFormat fmt;
    LOGFONT lf{};
    lf.lfHeight = -points;
    std::strcpy(lf.lfFaceName, "Arial");
    fmt.m_lf = lf;
    fmt.m_crColor = RGB(0, 0, 0);
    return fmt;
}

class TextLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed metrics keep the results independent of the machine's real display. They are
        // global, so TearDown has to put them back for the tests that follow.
        SetDisplayMetrics({1024, 768, 96, 96});
        fmt = ArialFormat();
    }
    void TearDown() override { ResetDisplayMetrics(); }

    // Widths of single characters in the format's font, measured through
    // the layout itself.
    int CharWidth(const char* chars, int points = 10)
    {
        CTextFormat f = ArialFormat(points);
        CTextLineTable t;
        // The string is read as formatted text, so a control word in it would act as one instead
        // of being measured. Only the first line is summed.
        t.Build(chars, 0, &f, nullptr, TRUE, FALSE, nullptr, 0);
        int w = 0;
        for (int i = 0; i < t.GetLine(0).m_nPositions; ++i)
            w += t.GetLinePositions(0)[i];
        return w;
    }

    CTextFormat fmt;
};
} // namespace

TEST_F(TextLayoutTest, AnEmptyTextHasOneLineOfTheFontsHeight)
{
    CTextLineTable empty, one;
    ASSERT_TRUE(empty.Build("", 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
    // The table with one letter gives the reference: without any character the height and ascent
    // must still come from the format's font.
    ASSERT_TRUE(one.Build("x", 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
    ASSERT_EQ(empty.GetLineCount(), 1);
    EXPECT_EQ(empty.GetLine(0).m_nWidth, 0);
    EXPECT_EQ(empty.GetLine(0).m_nPositions, 0);
    EXPECT_GT(empty.GetLine(0).m_nHeight, 30); // 10 points at 256 units an inch
    EXPECT_EQ(empty.GetLine(0).m_nHeight, one.GetLine(0).m_nHeight);
    EXPECT_EQ(empty.GetLine(0).m_nAscent, one.GetLine(0).m_nAscent);
}

TEST_F(TextLayoutTest, HardAndSoftBreaksSeparateLines)
{
    // The space after a control word ends that word and is not a character, so the lines read
    // "ab", "cd" and "ef". The font table's group adds no positions either.
    const char* text = "{\\fonttbl {\\f0 Arial;}}ab\\line cd\\softline e\\b1 f\\b0 ";
    CTextLineTable t;
    ASSERT_TRUE(t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
    ASSERT_EQ(t.GetLineCount(), 3);
    EXPECT_EQ(t.GetLine(0).m_nPositions, 2);
    EXPECT_EQ(t.GetLine(1).m_nPositions, 2);
    EXPECT_EQ(t.GetLine(2).m_nPositions, 2);
    // Breaks take no entry in the position buffer, so "c" has index 2 here, though its character
    // position in the text is 3.
    EXPECT_EQ(t.GetLine(1).m_nFirstPos, 2);
    EXPECT_EQ(t.GetLine(0).m_nWidth, CharWidth("ab"));
    EXPECT_EQ(t.GetLinePositions(1)[0], CharWidth("c"));
    // The bold f is wider than a plain one.
    CTextFormat bold = fmt;
    bold.m_lf.lfWeight = 700;
    CTextLineTable b;
    b.Build("f", 0, &bold, nullptr, TRUE, FALSE, nullptr, 0);
    // Position 1 of the last line is the "f", measured here against a table that is bold from its
    // first character.
    EXPECT_EQ(t.GetLinePositions(2)[1], b.GetLinePositions(0)[0]);
    // No gaps are added without a line spacing, and bold type has the same line height as plain
    // type.
    EXPECT_EQ(t.GetTotalHeight(), 3 * t.GetLine(0).m_nHeight);
}

TEST_F(TextLayoutTest, ASpaceBeforeASoftBreakIsNotCounted)
{
    CTextLineTable t;
    ASSERT_TRUE(t.Build("ab \\softline cd", 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
    ASSERT_EQ(t.GetLineCount(), 2);
    EXPECT_TRUE(t.GetLine(0).m_bEndsWithSpace);
    // The space keeps its entry in the table; only the line's width can be asked for without it.
    EXPECT_EQ(t.GetLine(0).m_nPositions, 3);
    EXPECT_EQ(t.GetLineWidth(0, TRUE) - t.GetLineWidth(0, FALSE), CharWidth(" "));
    EXPECT_FALSE(t.GetLine(1).m_bEndsWithSpace);

    CTextLineTable hard;
    // In front of a hard break the space is the writer's own and counts, so the line is not
    // marked.
    hard.Build("ab \\line cd", 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0);
    EXPECT_FALSE(hard.GetLine(0).m_bEndsWithSpace);
}

TEST_F(TextLayoutTest, LineSpacingModes)
{
    // Three lines of different sizes.
    const char* text = "\\fs20 a\\line \\fs40 b\\line \\fs16 c";
    CTextLineTable single;
    single.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0);
    int h0 = single.GetLine(0).m_nHeight, h1 = single.GetLine(1).m_nHeight;
    // The first two heights must differ, or a gap computed from the wrong line would go unnoticed
    // below.
    ASSERT_LT(h0, h1);
    EXPECT_EQ(single.SumLineGaps(), 0);

    CLineSpacing fixed;
    fixed.m_nMode = LSM_FIXEDSPACING;
    fixed.m_fValue = 20;
    CTextLineTable t;
    t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, &fixed, 0);
    // Fixed spacing sets the distance from line to line whatever the font size: the gap is 20 less
    // the line's height, so it goes negative for taller lines.
    EXPECT_EQ(t.GetLinesHeight(1), 20);
    EXPECT_EQ(t.GetLinesHeight(2), 40);

    struct Case
    {
        int mode;
        float value;
        // The gap depends on the line's own height and is cut towards zero. A height of 37 would
        // give 18 for one and a half lines, 18 for 150 percent and -18 for 50 percent, where the
        // lines move into each other.
        int gap0; // spacing after the first line
    } cases[] = {
        {LSM_DOUBLE, 0, h0},
        {LSM_ONEANDHALF, 0, (int)(h0 * 1.5 - h0)},
        {LSM_PERCENT, 150, (int)(h0 * 150 * 0.01 - h0)},
        {LSM_PERCENT, 50, (int)(h0 * 50 * 0.01 - h0)},
    };
    for (const Case& c : cases)
    {
        CLineSpacing s;
        s.m_nMode = c.mode;
        s.m_fValue = c.value;
        CTextLineTable x;
        x.Build(text, 0, &fmt, nullptr, TRUE, FALSE, &s, 0);
        EXPECT_EQ(x.GetLine(0).m_nSpacing, c.gap0)
            << GetLineSpacingModeName(c.mode) << " " << c.value;
        // Nothing follows the last line, so no mode may leave a gap after it.
        EXPECT_EQ(x.GetLine(2).m_nSpacing, 0);
    }

    CLineSpacing condensed;
    condensed.m_nMode = LSM_CONDENSED;
    CTextLineTable c;
    c.Build(text, 0, &fmt, nullptr, TRUE, FALSE, &condensed, 0);
    // Only the sign is tested, not an exact amount: condensed lines move closer together and the
    // block gets lower.
    EXPECT_LT(c.GetLine(0).m_nSpacing, 0);
    EXPECT_LT(c.GetTotalHeight(), single.GetTotalHeight());
}

TEST_F(TextLayoutTest, AHeightOneAboveTheFitExtentIsMetByTheGaps)
{
    CTextLineTable t;
    t.Build("a\\line b\\line c", 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0);
    int total = t.GetTotalHeight();
    CTextLineTable fit, far;
    // The last argument is the height to fit. A block one unit too high is squeezed into it
    // through the gaps; at two units too high the request is ignored and the natural height stays.
    fit.Build("a\\line b\\line c", 0, &fmt, nullptr, TRUE, FALSE, nullptr, total - 1);
    far.Build("a\\line b\\line c", 0, &fmt, nullptr, TRUE, FALSE, nullptr, total - 2);
    EXPECT_EQ(fit.GetTotalHeight(), total - 1);
    EXPECT_EQ(far.GetTotalHeight(), total);
}

TEST_F(TextLayoutTest, WrapPositions)
{
    // The limits below are sums of measured widths, so the cases hold for whatever font stands in
    // for Arial on the machine.
    int a = CharWidth("a");
    int word = CharWidth("aaa");
    int space = CharWidth(" ");
    int bigA = CharWidth("a", 20);
    struct Case
    {
        const char* text;
        int width;
        // The result is a character position, in which a break counts as one. If "a" were 10 wide
        // and a space 5, the first case would have a width of 55: "aaa aa" reaches it exactly,
        // which is already too much, so the search goes back to the second word at 4. A lone word
        // has no such place and is cut between letters: after three at 31, after two at 30.
        int expected;
    } cases[] = {
        {"aaa aaa aaa", word + space + 2 * a, 4},     // back to the word's start
        {"aaa aaa aaa", 2 * word + 2 * space + a, 8}, // the third word goes
        {"aaaaaaaaaa", 3 * a + 1, 3},                 // a word longer than the width is cut
        {"aaaaaaaaaa", 3 * a, 2},                     // a character must stay below the width
        {"aa\\line aaaa", 1000, 2},                   // the hard break ends the search
        {"aaa", 1000, 3},                             // the end
        {"\\line aaa", 10, 0},                        // nothing before the break
        {"", 10, 0},
        {"aaa \\softline aaa", word + space + a + 1,
         4}, // the soft break in front of the word stays
        {"aaa\\fs40 aaa\\fs20  aaa", word + 3 * bigA + space - 1, 6}, // sizes carry along
    };
    for (const Case& c : cases)
    {
        // Each case gets a new context and state, because the state carries the format read so far
        // and would hand it on to the next text.
        CDC dc;
        ASSERT_TRUE(dc.CreateDC("DISPLAY"));
        CRtfState state;
        // The order matters: Start loads the format, AttachDC supplies the context, and only then
        // can a font be selected to measure with.
        state.Start(&fmt);
        state.AttachDC(&dc, &fmt);
        state.SelectCurrentFont(1);
        EXPECT_EQ(FindWrapPosition(c.text, state, c.width), c.expected)
            << c.text << " at " << c.width;
        // The state must let go of the context before dc is destroyed at the end of the loop body.
        state.End();
    }
}

TEST_F(TextLayoutTest, PositionsAndPointsMapBothWays)
{
    const char* text =
        "{\\colortbl \\red255\\green0\\blue0;}Wide \\cf0 words\\softline and\\line \\fs30 more";
    // Both breaks count as one character each. The loop below runs up to the count itself, since
    // the place behind the last character is a valid position too.
    int count = CountTextChars(text);
    RECT box{10, 20, 400, 300};
    // Each alignment shifts the lines by different amounts, so a shift applied in only one of the
    // two directions would show up here.
    for (WORD align : {(WORD)0x44, (WORD)0x22, (WORD)0x11})
    {
        CTextLineTable t;
        ASSERT_TRUE(t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
        for (int pos = 0; pos <= count; ++pos)
        {
            int h = 0;
            // The point lies on the border in front of the character. One unit to the right and
            // one up moves it inside that character's line, where the way back is unambiguous.
            CPoint pt = CharPosToPoint(&t, text, box, align, pos, &h);
            EXPECT_GT(h, 0);
            EXPECT_EQ(PointToCharPos(&t, text, box, align, pt.x + 1, pt.y - 1), pos)
                << "position " << pos << " align " << align;
        }
        // Points left of and beyond a line give its first and end positions.
        int line1 = LineToCharPos(text, 1);
        // The second line begins after the soft break, so its first position is neither the text's
        // start nor the place after a hard break.
        CPoint p1 = CharPosToPoint(&t, text, box, align, line1, nullptr);
        EXPECT_EQ(PointToCharPos(&t, text, box, align, -1000, p1.y - 1), line1);
        EXPECT_EQ(PointToCharPos(&t, text, box, align, 5000, p1.y - 1), GetLineEndCharPos(text, 1));
        // Below the last line is the last line.
        EXPECT_EQ(PointToCharPos(&t, text, box, align, 5000, 5000), count);
    }
    // Without a table there is nothing to measure, and the result is the zero point, not a point
    // in the box.
    EXPECT_EQ(CharPosToPoint(nullptr, text, box, 0x44, 3, nullptr), CPoint(0, 0));
}

TEST_F(TextLayoutTest, DrawingPutsTheTextInsideItsBox)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 240);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(surface));
    CRect all(0, 0, 600, 240);
    // White paper makes any other colour ink for the pixel scan below.
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    CRect box(20, 20, 580, 220);
    const char* text =
        "{\\colortbl \\red200\\green0\\blue0;}\\qc \\vertalc Centred \\b1 bold\\b0  and "
        "\\cf0 red\\line H\\sub 2\\nosupersub O and x\\super 2\\nosupersub \\softline "
        "\\i1 italic \\ul1 underlined\\ul0\\i0 ";
    CTextFormat f = fmt;
    // The format starts as left and top, so that \qc and \vertalc in the text have something to
    // change.
    f.m_wAlign = 0x44;
    // No line table is passed, so the call lays out the text itself before drawing it.
    ZFntRenderText(RGB(0, 0, 0), nullptr, &f, &dc, text, 0, box, TRUE, FALSE, FALSE, nullptr,
                   nullptr, nullptr);
    EXPECT_EQ(f.m_wAlign, 0x22); // the text's own alignment wins and is kept
    // Pending drawing has to reach the surface before the surface is written to a file.
    dc.Flush();
    std::string out = std::string(testing::TempDir()) + "text_layout_drawing.png";
    cairo_surface_write_to_png(surface, out.c_str());

    // Ink only inside the box; some of it red; the block is centred.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, red = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 600; ++x)
        {
            COLORREF c = dc.GetPixel(x, y);
            if (c == RGB(255, 255, 255)) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            // The two limits tell red ink from the grey edges of black letters. At four fifths
            // coverage the red gives about (211, 51, 51) and counts, while black gives (51, 51,
            // 51) and doesn't.
            if (GetRValue(c) > 150 && GetGValue(c) < 80) ++red;
        }
    EXPECT_GE(minX, box.left);
    EXPECT_LT(maxX, box.right);
    EXPECT_GE(minY, box.top);
    EXPECT_LT(maxY, box.bottom);
    // This also catches an empty picture: with no ink the limits would keep their start values of
    // 1000 and -1 and pass the four box tests above.
    EXPECT_GT(red, 20);
    EXPECT_LE(std::abs((minX + maxX) / 2 - 300), 6);
    // The centre of the box is (300, 120). The vertical tolerance is wider because letters don't
    // fill the height of their lines evenly.
    EXPECT_LE(std::abs((minY + maxY) / 2 - 120), 12);
    // The context goes first, so that it doesn't outlive the surface it draws on.
    dc.DeleteDC();
    cairo_surface_destroy(surface);
}

TEST_F(TextLayoutTest, RotatedTextRunsAlongTheBoxHeight)
{
    for (int rotation : {kTextRotUp, kTextRotDown})
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 400);
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(surface));
        CRect all(0, 0, 200, 400);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        // The box is 160 wide and 360 high, so only text running along the height has room to
        // stretch out.
        CRect box(20, 20, 180, 380);
        CTextFormat f = fmt;
        f.m_wAlign = 0x24; // left along the text, centred across
        ZFntRenderText(RGB(0, 0, 128), nullptr, &f, &dc, "Upwards\\line second", rotation, box,
                       TRUE, FALSE, FALSE, nullptr, nullptr, nullptr);
        dc.Flush();
        std::string out = std::string(testing::TempDir()) + "text_layout_rotated_" +
                          std::to_string(rotation) + ".png";
        cairo_surface_write_to_png(surface, out.c_str());
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 200; ++x)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        // The text runs vertically and its two lines stack horizontally, so the ink must be far
        // higher than it is wide; unrotated text would fail this. The bounds below allow 50 units
        // from the box edges at 380 and 20.
        EXPECT_GT(maxY - minY, 2 * (maxX - minX)) << rotation;
        // Left-aligned text starts at the bottom going up, at the top going down.
        if (rotation == kTextRotUp)
            EXPECT_GT(maxY, 330);
        else
            EXPECT_LT(minY, 70);
        // The high digit 2 centres the stacked lines between 20 and 180, that is around 100.
        EXPECT_LE(std::abs((minX + maxX) / 2 - 100), 8) << rotation;
        dc.DeleteDC();
        cairo_surface_destroy(surface);
    }
}

TEST_F(TextLayoutTest, DeviceUnitsDrawAtTheZoomOfTheContext)
{
    // The same text drawn at 1:1 and, in device units, at 1:2.
    int widths[2] = {0, 0};
    for (int zoomed = 0; zoomed < 2; ++zoomed)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(surface));
        CRect all(0, 0, 400, 200);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        if (zoomed)
        {
            // Under GDI rules the extents count only in a scalable mode, so the mode is set first.
            // A window of 200 on a viewport of 100 then halves everything drawn.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(200, 200);
            dc.SetViewportExt(100, 100);
        }
        CRect box(0, 0, 400, 200);
        CTextFormat f = fmt;
        f.m_wAlign = 0x44;
        // The pass number doubles as the device units flag: off at 1:1, on in the zoomed pass.
        ZFntRenderText(RGB(0, 0, 0), nullptr, &f, &dc, "Hello wide world", 0, box, FALSE, zoomed,
                       FALSE, nullptr, nullptr, nullptr);
        dc.Flush();
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(surface);
        int minX = 1000, maxX = -1;
        // The memory is read instead of calling GetPixel, which in GDI takes logical coordinates
        // and would follow the zoom. This way both passes are measured in device pixels.
        const unsigned char* d = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        // The stride is in bytes, so it is added before the cast to 32-bit pixels. The top byte of
        // an RGB24 pixel is unused and has to be masked off.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if ((((const uint32_t*)(d + (size_t)y * stride))[x] & 0xFFFFFF) != 0xFFFFFF)
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
        widths[zoomed] = maxX - minX;
        dc.DeleteDC();
        cairo_surface_destroy(surface);
    }
    EXPECT_GT(widths[0], 150);
    // Half the width is only met roughly, since the letter widths of a smaller font needn't be
    // exactly half as large.
    EXPECT_NEAR(widths[1], widths[0] / 2, 6);
}

TEST_F(TextLayoutTest, DrawingWithoutAContextOrTextDoesNothing)
{
    // The capture has to exist before the first call. It collects the output, so the later
    // comparisons list the lines of all calls so far.
    CDiagTraceCapture trace;

    char text[] = "abc";
    CTextLineTable t;
    ASSERT_TRUE(t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
    ASSERT_EQ(t.GetLineCount(), 1);
    // The line and its positions are copied, because a reference into the table would change along
    // with it and the comparison would prove nothing.
    const CTextLine line = t.GetLine(0);
    const std::vector<int> positions(t.GetLinePositions(0),
                                     t.GetLinePositions(0) + line.m_nPositions);
    const CTextFormat fmtBefore = fmt;
    std::vector<ABC> widthsBefore(GetCharWidthTable(), GetCharWidthTable() + 256);
    // fresh is left alone and serves as the measure for the state that is passed to the calls.
    CRtfState state, fresh;

    ZFntRenderTextLine(t, text, 0, 0, 0, &state, FALSE); // no device context: traced and left
    EXPECT_EQ(trace.Text(), "ZFntRenderTextLine() Abort\n");
    ZFntRenderTextLine(t, nullptr, 0, 0, 0, nullptr, FALSE);
    ZFntRenderTextLine(t, "", 0, 0, 0, &state, FALSE);
    EXPECT_EQ(
        trace.Text(),
        "ZFntRenderTextLine() Abort\nZFntRenderTextLine() Abort\nZFntRenderTextLine() Abort\n");
    // None of these three calls has a device context. They differ in what else is missing: the
    // table, nothing more, or the format.
    ZFntRenderText(0, nullptr, &fmt, nullptr, text, 0, RECT{0, 0, 10, 10}, FALSE, FALSE, FALSE,
                   nullptr, nullptr, nullptr);
    ZFntRenderText(0, &t, &fmt, nullptr, text, 0, RECT{0, 0, 10, 10}, FALSE, FALSE, FALSE, nullptr,
                   nullptr, nullptr);
    ZFntRenderText(0, &t, nullptr, nullptr, text, 0, RECT{0, 0, 10, 10}, FALSE, FALSE, FALSE,
                   nullptr, nullptr, nullptr);

    // The text, the layout, the format, the reader state and the shared
    // width table are as they were.
    EXPECT_STREQ(text, "abc");
    ASSERT_EQ(t.GetLineCount(), 1);
    EXPECT_EQ(0, std::memcmp(&line, &t.GetLine(0), sizeof(CTextLine)));
    EXPECT_EQ(positions,
              std::vector<int>(t.GetLinePositions(0), t.GetLinePositions(0) + line.m_nPositions));
    EXPECT_EQ(0, std::memcmp(&fmtBefore.m_lf, &fmt.m_lf, sizeof(LOGFONT)));
    EXPECT_EQ(fmtBefore.m_crColor, fmt.m_crColor);
    EXPECT_EQ(fmtBefore.m_wAlign, fmt.m_wAlign);
    EXPECT_EQ(nullptr, state.m_pDC);
    EXPECT_EQ(nullptr, state.m_pFont);
    EXPECT_EQ(nullptr, state.m_pOldFont);
    EXPECT_TRUE(state.IsSameFormat(fresh));
    EXPECT_FALSE(state.HasPendingChanges());
    EXPECT_EQ(0, std::memcmp(widthsBefore.data(), GetCharWidthTable(), 256 * sizeof(ABC)));
    // Only the trace of the three line calls was written; the whole-text
    // calls leave without a word.
    EXPECT_EQ(
        trace.Text(),
        "ZFntRenderTextLine() Abort\nZFntRenderTextLine() Abort\nZFntRenderTextLine() Abort\n");
}

TEST_F(TextLayoutTest, ASoftBreakThatGoesLeavesTheControlWordBeforeItEnded)
{
    // The break's backslash was all that ended the word before it: the text
    // after the break must not become part of that word once the break goes.
    const struct
    {
        // Removing the break in the first case without leaving a space would give "\subcd", and in
        // the second "\fs4012". In the third, one space ends the break's own word and the next is
        // a real character that must survive.
        const char* text;
        // In the last case an escaped backslash stands before the break. It is a character and not
        // a control word, so a space put there would become visible text.
        const char* shown;
    } cases[] = {{"ab\\sub\\softline cd", "abcd"},
                 {"ab\\fs40\\softline 12", "ab12"},
                 {"ab\\b\\softline  cd", "ab cd"},
                 {"ab\\\\\\softline cd", "ab\\cd"}};
    for (const auto& c : cases)
    {
        CString text = c.text;
        // At 2000 units the short texts fit on one line, so each soft break is due to go.
        RECT box{0, 0, 2000, 400};
        int changed = 0;
        ASSERT_TRUE(WrapTextToWidth(text, box, &fmt, 0, nullptr, nullptr, nullptr, changed));
        EXPECT_TRUE(changed) << c.text;
        CString shown;
        // What is compared is the visible text, so it doesn't matter which separator the wrapping
        // chose to leave behind.
        StripRtfFormatting(text, shown, 1);
        EXPECT_EQ(shown, c.shown) << c.text << " became " << text.GetString();
    }
}

TEST_F(TextLayoutTest, WrappingKeepsTheCharactersAndIsStable)
{
    // Texts built from pieces that stress wrapping: words of several lengths,
    // runs of spaces, breaks of both kinds, format words, escaped and stray
    // braces, and unclosed groups.
    const char* pieces[] = {"a",       "word ",       "  ",         "averyveryverylongword",
                            "\\line ", "\\softline ", "\\b1 ",      "\\b0 ",
                            "\\fs40 ", "\\fs12 ",     "\\{",        "{",
                            "}",       "\\par ",      "x\\super 2", "\\nosupersub ",
                            "\\\\",    "{\\fonttbl "};
    // A generator of its own with a fixed start gives the same 150 texts on each run and platform,
    // which keeps a failure repeatable.
    unsigned seed = 12345;
    auto next = [&]()
    {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. The result lies between 0 and 32767.
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 150; ++round)
    {
        CString text;
        int n = 1 + next() % 25;
        for (int i = 0; i < n; ++i)
            text += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        // Widths from 40 to 439 reach from less than a long word to several words.
        int width = 40 + next() % 400;
        CString before;
        StripRtfFormatting(text, before, 1);

        RECT box{0, 0, width, 1000};
        int caret = CountTextChars(text) / 2;
        int changed = 0;
        ASSERT_TRUE(WrapTextToWidth(text, box, &fmt, 0, &caret, nullptr, nullptr, changed));
        CString after;
        StripRtfFormatting(text, after, 1);
        // Stripping leaves soft breaks out, so wrapping may move them freely, but each real
        // character, space and hard break has to stay in its place.
        EXPECT_EQ(after, before) << text.GetString();
        EXPECT_GE(caret, 0);
        EXPECT_LE(caret, CountTextChars(text));

        // Wrapping at the same width a second time must find nothing to do. Otherwise a text would
        // change each time it was laid out again.
        CString again = text;
        ASSERT_TRUE(WrapTextToWidth(again, box, &fmt, 0, nullptr, nullptr, nullptr, changed));
        EXPECT_FALSE(changed) << text.GetString() << " at " << width;
        EXPECT_EQ(again, text);

        // Every line fits, unless it is one piece that cannot be cut at a space.
        CTextLineTable t;
        ASSERT_TRUE(t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0));
        for (int line = 0; line < t.GetLineCount(); ++line)
        {
            // The width is taken without the space before a soft break, the same measure by which
            // that space may hang over the edge.
            if (t.GetLineWidth(line, FALSE) <= width) continue;
            int first = LineToCharPos(text, line), end = GetLineEndCharPos(text, line);
            // The search starts one behind the line's first position, as a word that begins the
            // line offers no place to cut. Any later word start would have been a possible break
            // that wrapping missed.
            for (int pos = first + 1; pos < end; ++pos)
                EXPECT_FALSE(StartsWordAfterSpace(text, pos))
                    << "line " << line << " of " << text.GetString();
        }
    }
}

// A line that has room again loses all its soft breaks, and the caret, the
// anchor and the selection end behind each removed break move back by one.
TEST_F(TextLayoutTest, AWideBoxTakesEverySoftBreakOfALineAndShiftsThePositions)
{
    CString text = "ab \\softline cd \\softline ef\\line gh \\softline ij";
    // The soft breaks stand at positions 3, 7 and 14; the caret at the end,
    // the anchor on the second break, the selection end on the "c".
    int caret = 17, anchor = 7, end = 4;
    int changed = 0;
    RECT box{0, 0, 5000, 1000};
    ASSERT_TRUE(WrapTextToWidth(text, box, &fmt, 0, &caret, &anchor, &end, changed));
    EXPECT_TRUE(changed);
    // Only the soft breaks go. The spaces in front of them and the hard break between "ef" and
    // "gh" stay.
    EXPECT_EQ(text, CString("ab cd ef\\line gh ij"));
    // All three breaks lie before the caret, so 17 becomes 14. The anchor stands on the second
    // break, so only the first one, at 3, counts for it and 7 becomes 6. The selection end has
    // that same break before it and goes from 4 to 3.
    EXPECT_EQ(caret, 14);
    EXPECT_EQ(anchor, 6);
    EXPECT_EQ(end, 3);
}

TEST_F(TextLayoutTest, WrappedTextDrawsInsideANarrowBox)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 400);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(surface));
    CRect all(0, 0, 300, 400);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    CRect box(60, 10, 240, 390);
    CString text =
        "The quick brown fox jumps over the \\b1 lazy\\b0  dog and keeps running far away";
    CTextFormat f = fmt;
    f.m_wAlign = 0x42;
    int changed = 0;
    // Wrapping writes soft breaks into the text itself, so it has to come before the drawing and
    // use the same format and box.
    ASSERT_TRUE(WrapTextToWidth(text, box, &f, 0, nullptr, nullptr, nullptr, changed));
    EXPECT_TRUE(changed);
    ZFntRenderText(RGB(0, 0, 0), nullptr, &f, &dc, text, 0, box, FALSE, FALSE, FALSE, nullptr,
                   nullptr, nullptr);
    CBrush frame(RGB(255, 0, 0));
    dc.FrameRect(&box, &frame);
    dc.Flush();
    std::string out = std::string(testing::TempDir()) + "text_layout_wrapped.png";
    cairo_surface_write_to_png(surface, out.c_str());
    int minX = 1000, maxX = -1;
    // The top and bottom rows of the box hold the red frame and are skipped, and its sides are
    // left out by colour. The columns run over the whole surface, so that ink beside the box is
    // found.
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        for (int x = 0; x < 300; ++x)
        {
            COLORREF c = dc.GetPixel(x, y);
            if (c != RGB(255, 255, 255) && c != RGB(255, 0, 0))
                minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    EXPECT_GE(minX, box.left);
    EXPECT_LT(maxX, box.right);
    dc.DeleteDC();
    cairo_surface_destroy(surface);
}

TEST_F(TextLayoutTest, WrappingCarriesTheFormatFromLineToLine)
{
    // The size, face and the group of the font table read on earlier lines
    // decide where later lines break; a wider box then takes the breaks
    // back out, and a space after a soft break still counts as a wrap point.
    CString text = "{\\fonttbl\\f0 Arial;\\f1 Courier New;}one two \\fs40 three four "
                   "five\\line six \\f1 seven eight nine \\fs12 ten eleven twelve "
                   "thirteen \\softline fourteen fifteen";
    int changed = 0;
    // The soft break already in the text is no fixed point: it is taken out, and the line is
    // broken again where the width of 260 demands it.
    ASSERT_TRUE(
        WrapTextToWidth(text, RECT{0, 0, 260, 1000}, &fmt, 0, nullptr, nullptr, nullptr, changed));
    EXPECT_TRUE(changed);
    // A new break goes in front of the control word that precedes the wrapped word, as before
    // \fs40 and \f1, so the format change moves to the new line with its word.
    EXPECT_EQ(text, CString("{\\fonttbl\\f0 Arial;\\f1 Courier New;}one two \\softline \\fs40 "
                            "three \\softline four five\\line six \\softline \\f1 seven "
                            "\\softline eight \\softline nine \\fs12 ten eleven \\softline "
                            "twelve thirteen fourteen \\softline fifteen"));
    ASSERT_TRUE(WrapTextToWidth(text, RECT{0, 0, 100000, 1000}, &fmt, 0, nullptr, nullptr, nullptr,
                                changed));
    EXPECT_TRUE(changed);
    // This is the first text without its one soft break; the hard break and the control words
    // stand where they were.
    EXPECT_EQ(text, CString("{\\fonttbl\\f0 Arial;\\f1 Courier New;}one two \\fs40 three four "
                            "five\\line six \\f1 seven eight nine \\fs12 ten eleven twelve "
                            "thirteen fourteen fifteen"));
}

TEST_F(TextLayoutTest, WrappingStartsTheFirstLineAfterItsLeadingGroups)
{
    // Groups nested deeper than the reader follows balance only after the
    // first characters; the first line still starts where they end, so
    // nothing before it is wrapped.
    const CString before =
        "{{{{{{{\\fonttbl\\f0 Courier New;\\f1 Arial;}}}{\\fonttbl\\f0 Courier New;\\f1 Arial;}"
        "\\softline\\ul1 \\}}{\\fs40 \\cf1 }}\\sub \\\\b1 \\cf1 \\par \\f0 \\fs12 }}\\softline "
        "a\\nosupersub {{{{{{";
    // The larger type and the width of 39 leave hardly any room, so a line start found too early
    // would show as additional breaks.
    const CTextFormat f = ArialFormat(14);
    CString text = before;
    int changed = 0;
    ASSERT_TRUE(
        WrapTextToWidth(text, RECT{0, 0, 39, 1000}, &f, 0, nullptr, nullptr, nullptr, changed));
    EXPECT_FALSE(changed);
    // The two soft breaks already in the text must stay as well, so the text is compared and not
    // just the flag.
    EXPECT_EQ(text, before);
}
