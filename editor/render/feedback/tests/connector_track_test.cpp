/*
 * Tests the drawing of connector end symbols and of the inverting track of a connector, by reading
 * pixels back from canvases. EndDrawTest prepares an emptied document and looks up the "block" end
 * symbol; TrackTest builds on it with helpers that add connectors and named styles. The erasing
 * tests share one pattern: keep the pixels, draw, require a visible change, draw the same again
 * and require the first pixels back. Other tests compare masks of changed pixels or end points
 * calculated by hand, and the last one draws on a vector surface, where nothing may appear.
 */
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/feedback/connector_track.h"
#include "editor/render/symbols/end_draw.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
constexpr COLORREF kTrackRed = RGB(255, 0, 0);
constexpr COLORREF kTrackBlue = RGB(0, 0, 255);

// A background that shows every inverted pixel: stripes of two colours.
void PaintStripes(Canvas& c, int w, int h)
{
    for (int x = 0; x < w; x += 8)
    {
        CRect band(x, 0, x + 4, h);
        CBrush b(RGB(40, 160, 90));
        c.dc.FillRect(&band, &b);
    }
}

// Counts pure black pixels in a half-open box: x1 and y1 themselves are not looked at.
int TrackInkIn(Canvas& c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += c.At(x, y) == kBlack;
    return n;
}

class EndDrawTest : public testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests may use doc, ends and
    // block without checking them again.
    void SetUp() override
    {
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DeleteContents());
        ends = doc->GetEndSymbols();
        ASSERT_NE(ends, nullptr);
        block = ends->FindByName("block");
        ASSERT_GE(block, 0);
    }
    // Black border and red fill let a test tell outline from body by colour alone. For GDI+
    // drawing pDC is null and the caller sets pGraphics itself.
    CEndDrawArgs Args(CDC* pDC, int nSymbol, POINT at, POINT toward, int nMode)
    {
        CEndDrawArgs a;
        a.pDC = pDC;
        a.pSymbol = ends->GetSymbol(nSymbol);
        a.ptEnd = at;
        a.ptDirection = toward;
        a.nSize = 30;
        a.nBorderWidth = 1;
        a.crBorder = kBlack;
        a.crFill = kTrackRed;
        a.nMode = nMode;
        return a;
    }
    std::unique_ptr<CZarnDoc> doc;
    CEndSymbolsLibrary* ends = nullptr;
    int block = -1;
};

TEST_F(EndDrawTest, EveryDefaultEndInEachMode)
{
    // One row per mode, one column per default end symbol, each pointing right.
    const int count = std::min(ends->GetCount(), (int)CEndSymbolsLibrary::kDefaultEndSymbols);
    // The last column has its tip at 70 * count - 10, which leaves 50 pixels to its right. The
    // height holds four rows of GDI modes and a fifth for GDI+.
    Canvas c(40 + 70 * count, 4 * 80 + 60);
    for (int mode = 0; mode < 4; ++mode)
        for (int i = 0; i < count; ++i)
        {
            const POINT at = {60 + 70 * i, 50 + 80 * mode};
            c.dc.MoveTo(at.x - 50, at.y);
            c.dc.LineTo(at.x, at.y);
            DrawEndSymbol(Args(&c.dc, i, at, {at.x - 50, at.y}, mode));
        }
    // GDI+: fill and outline, anti-aliased.
    {
        // The inner scope ends the Graphics object before the canvas is saved and its pixels are
        // read.
        Gdiplus::Graphics g(c.dc.GetSafeHdc());
        for (int i = 0; i < count; ++i)
        {
            CEndDrawArgs a = Args(nullptr, i, {60 + 70 * i, 50 + 80 * 4},
                                  {10 + 70 * i, 50 + 80 * 4}, ENDDRAW_FILL_OUTLINE);
            a.pGraphics = &g;
            a.bAntiAlias = TRUE;
            DrawEndSymbolGdip(a);
        }
    }
    SaveSnapshot(c, "end_symbols");

    // "block" in mode 3: its tip on the end point, its body back along the line.
    const int col = block;
    // The columns may stop at count, so "block" must be among those drawn before its pixels mean
    // anything.
    ASSERT_LT(col, count);
    const int x = 60 + 70 * col, y = 50 + 80 * 3;
    // The samples lie one pixel above the line drawn through each row, so the line's own black
    // cannot be mistaken for the symbol. Twelve pixels behind the tip is body, twelve beyond it
    // must be bare.
    EXPECT_EQ(kTrackRed, c.At(x - 12, y - 1));
    EXPECT_EQ(kWhite, c.At(x + 12, y - 1));
    // Fill only: red without a black outline; outline only: no red.
    EXPECT_EQ(kTrackRed, c.At(x - 12, 80 + 50 - 1));
    EXPECT_EQ(kWhite, c.At(x - 12, 50 - 1));
    // Looks at the first row, 27 to 32 pixels behind the tip, where the back of a symbol of size
    // 30 falls. The line through the row adds at most 5 black pixels in these 5 columns, so more
    // than 10 must come from the outline.
    EXPECT_GT(TrackInkIn(c, x - 32, 36, x - 27, 64), 10) << "the back of the outline";
}

TEST_F(EndDrawTest, InvertingEndDrawnTwiceRestoresTheImage)
{
    Canvas c(120, 120);
    PaintStripes(c, 120, 120);
    const auto before = c.Pixels();
    // A level, a slanting and an upright direction, since each rasterizes the symbol differently.
    for (POINT toward : {POINT{10, 60}, POINT{100, 100}, POINT{60, 5}})
    {
        const CEndDrawArgs a = Args(&c.dc, block, {60, 60}, toward, ENDDRAW_INVERT);
        DrawEndSymbol(a);
        EXPECT_GT(CountDiffering(before, c.Pixels()), 20);
        DrawEndSymbol(a);
        EXPECT_EQ(before, c.Pixels());
    }
    // The DC's objects and raster operation are put back.
    EXPECT_EQ(R2_COPYPEN, c.dc.GetROP2());
    // A new DC starts with these two stock objects selected, so finding them again shows that no
    // pen or brush of the drawing stayed behind.
    EXPECT_EQ(GetStockObject(BLACK_PEN), c.dc.GetCurrentObject(OBJ_PEN));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), c.dc.GetCurrentObject(OBJ_BRUSH));
}

TEST_F(EndDrawTest, NothingWithoutSizeSymbolOrPrimitives)
{
    Canvas c(100, 100);
    const auto before = c.Pixels();
    CEndDrawArgs a = Args(&c.dc, block, {50, 50}, {10, 50}, ENDDRAW_FILL_OUTLINE);
    a.nSize = 0;
    DrawEndSymbol(a);
    // Args is called afresh to bring the size back to 30, so that the symbol alone can be what
    // stops the drawing.
    a = Args(&c.dc, ends->FindByName("null"), {50, 50}, {10, 50}, ENDDRAW_FILL_OUTLINE);
    DrawEndSymbol(a);
    a.pSymbol = nullptr;
    DrawEndSymbol(a);
    EXPECT_EQ(before, c.Pixels());
}

class TrackTest : public EndDrawTest
{
protected:
    // Both ends are attached to no figure, which leaves them at the points given. The document
    // holds the connector afterwards and the tests never delete it.
    CConnector* AddCon(CPoint a, CPoint b, int nEnd1, int nEnd2)
    {
        CConAttribs attribs;
        attribs.m_nEnd1 = nEnd1;
        attribs.m_nEnd2 = nEnd2;
        attribs.m_nEnd1Length = attribs.m_nEnd2Length = 24;
        auto* con = new CConnector(attribs, -1, doc.get());
        doc->AddConWithNewId(con);
        con->AttachEnd(1, nullptr, -1, a);
        con->AttachEnd(2, nullptr, -1, b);
        return con;
    }
    // Gives the index of the new style, taken to be the last in the list, or -1 when it could not
    // be added.
    int AddConStyle(const char* name)
    {
        CConAttribs attribs;
        return doc->GetConStyles()->AddNamedStyle(&attribs, name, FALSE, FALSE, "", "", FALSE, "",
                                                  1, FALSE, 0, 90)
                   ? doc->GetConStyles()->GetCount() - 1
                   : -1;
    }
};

TEST_F(TrackTest, FeedbackDrawnTwiceRestoresTheImageBitForBit)
{
    CConnector* con = AddCon({20, 100}, {180, 40}, block, block);
    // Inside this loop ends is a flag and hides the fixture's library pointer of the same name.
    for (BOOL ends : {FALSE, TRUE})
    {
        Canvas c(200, 140);
        PaintStripes(c, 200, 140);
        const auto before = c.Pixels();
        DrawConnectorTrack(&c.dc, *con, con->m_ptEnd1, con->m_ptEnd2, ends);
        if (ends) SaveSnapshot(c, "connector_track");
        EXPECT_GT(CountDiffering(before, c.Pixels()), 100);
        DrawConnectorTrack(&c.dc, *con, con->m_ptEnd1, con->m_ptEnd2, ends);
        EXPECT_EQ(before, c.Pixels());
        EXPECT_EQ(R2_COPYPEN, c.dc.GetROP2());
    }
}

TEST_F(TrackTest, EndsFollowSymbolsSuppressionAndTheAnchorStyle)
{
    CConnector* con = AddCon({20, 70}, {180, 70}, block, block);
    // Gives one flag per pixel, row by row at 200 per row, telling whether drawing the track
    // changed it. Each call uses a blank canvas, so two masks can be compared directly.
    auto inverted = [&](BOOL ends)
    {
        Canvas c(200, 140);
        const auto before = c.Pixels();
        DrawConnectorTrack(&c.dc, *con, con->m_ptEnd1, con->m_ptEnd2, ends);
        std::vector<bool> out(before.size());
        const auto after = c.Pixels();
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = before[i] != after[i];
        return out;
    };
    // Pixels changed off the line near each end: the end symbols.
    auto nearEnd = [](const std::vector<bool>& px, int x)
    {
        int n = 0;
        // The window is 40 rows by 51 columns; row 70 is left out because the level connector
        // itself runs there. Around x = 30 it covers columns 5 to 55.
        for (int y = 50; y < 90; ++y)
            for (int dx = -25; dx <= 25; ++dx)
                n += y != 70 && px[y * 200 + x + dx];
        return n;
    };
    const auto lineOnly = inverted(FALSE);
    EXPECT_EQ(0, nearEnd(lineOnly, 30));
    EXPECT_TRUE(lineOnly[70 * 200 + 100]);
    const auto withEnds = inverted(TRUE);
    EXPECT_GT(nearEnd(withEnds, 30), 10);
    EXPECT_GT(nearEnd(withEnds, 170), 10);

    // Each end is switched off in a different way, one by its flag and one by having no symbol,
    // and the result must equal the bare line.
    con->m_bSuppressEnd1 = TRUE;
    con->m_attribs.m_nEnd2 = -1;
    EXPECT_EQ(lineOnly, inverted(TRUE));
    con->m_bSuppressEnd1 = FALSE;
    con->m_attribs.m_nEnd2 = block;

    con->m_nStyle = AddConStyle("Anchor");
    ASSERT_GE(con->m_nStyle, 0);
    EXPECT_EQ(lineOnly, inverted(TRUE)) << "an Anchor connector draws no ends";
    // The counterpart to "Anchor": a connector with another named style keeps its ends, so it is
    // the name that matters and not having a style.
    con->m_nStyle = AddConStyle("Plain");
    EXPECT_EQ(withEnds, inverted(TRUE));
}

TEST_F(TrackTest, TrackMoveShowsTheDisplacedEndsWithoutChangingTheConnector)
{
    CFigureSymbol box;
    // The symbol draws the full 2048 by 2048 box twice, once for the fill and once for the
    // outline, so the figure's outline equals its bounds and the clipped points can be worked out
    // by hand.
    box.m_strName = "box";
    CSymbolCodeWriter w(box.GetCodeBuffer(), CFigureSymbol::kCodeSize);
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
    w.PutOp(SOP_ENDFILL);
    w.PutRect(SOP_RECT, CFloatRect(0, 0, 2048, 2048));
    w.PutOp(SOP_ENDOUTLINE);
    ASSERT_TRUE(box.SetLists(0, 34, -1, -1, 0, w.GetUsed()));
    auto* fig = new CFigure(doc.get());
    fig->m_attribs.m_nSymbol = doc->GetFigSymbols()->AddOrReplace(&box);
    fig->m_rcBounds.SetRect(100, 40, 160, 80);
    fig->m_attribs.m_dwBehavior[1] = 0; // no grid snapping of the displaced rectangle
    doc->AddFigWithNewId(fig);
    CConnector* con = AddCon({20, 60}, {0, 0}, block, block);
    // The point passed is not where the end lands: it is clipped on the way from (20, 60) to the
    // figure's centre (130, 60), which meets the left side at (100, 60).
    con->AttachEnd(2, fig, -1, CPoint(0, 0));
    const CPoint end1 = con->m_ptEnd1, end2 = con->m_ptEnd2;
    ASSERT_EQ(CPoint(100, 60), end2);

    const int moveFig[4] = {20, 10, 20, 10};
    CPoint pt1, pt2;
    Canvas c(220, 140);
    const auto before = c.Pixels();
    TrackConnectorMove(&c.dc, *con, nullptr, moveFig, &pt1, &pt2, TRUE);
    EXPECT_EQ(before, c.Pixels()) << "points only";
    EXPECT_EQ(end1, pt1);
    // The figure moves to (120, 50)-(180, 90) with its centre at (150, 70). The line from (20, 60)
    // to that centre has climbed 10 * 100 / 130 = 7.7 at x = 120, and 67.7 comes out as 67.
    EXPECT_EQ(CPoint(120, 67), pt2) << "clipped on the displaced left side";

    // Both ends moved: the free end by the offset, the figure with it.
    const int moveFree[4] = {5, -5, 5, -5};
    TrackConnectorMove(&c.dc, *con, moveFree, moveFig, &pt1, &pt2);
    EXPECT_EQ(CPoint(25, 55), pt1);
    EXPECT_NE(before, c.Pixels());
    // Drawing the track at the returned points erases what the move drew, so both functions must
    // produce the same pixels, end symbols included.
    DrawConnectorTrack(&c.dc, *con, pt1, pt2, TRUE);
    EXPECT_EQ(before, c.Pixels());
    EXPECT_EQ(end1, con->m_ptEnd1);
    EXPECT_EQ(end2, con->m_ptEnd2);
}
} // namespace

namespace
{
TEST_F(TrackTest, NoFeedbackWhereItCouldNotBeErased)
{
    // A vector surface has no inverting raster operations: nothing is drawn.
    CConnector* con = AddCon({20, 100}, {180, 40}, block, block);
    // A recording surface without extents is unbounded, so a stroke anywhere would show in its ink
    // extents.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(rec, 72, 200, 200));
        DrawConnectorTrack(&dc, *con, con->m_ptEnd1, con->m_ptEnd2, TRUE);
        DrawEndSymbol(Args(&dc, block, {50, 50}, {10, 50}, ENDDRAW_INVERT));
        // Flushed and released before the extents are read, so that output still held back would
        // be counted too.
        dc.Flush();
        dc.DeleteDC();
    }
    double x, y, w, h;
    cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
    EXPECT_EQ(0.0, w * h);
    cairo_surface_destroy(rec);
}
} // namespace
