/*
 * Checks page arithmetic on two levels. The free functions turn paper sizes in tenths of a
 * millimetre into logical units, 256 to the inch, and derive margin limits, poster rectangles and
 * page grids in those units. The document tests write raw page fields or printer handles into an
 * empty document and call SetPageUpdate, which repairs them and rebuilds the page rectangles.
 * FALSE from that call means something had to change, so a following SetPageValidate(FALSE) that
 * returns TRUE shows the repaired state is stable.
 */
#include "editor/model/layout/page_layout.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A stored DEVMODE block holding a paper and orientation at their offsets.
HGLOBAL MakeDevMode(int nOrientation, int nPaper, int nLength, int nWidth)
{
    // The layout is that of the ANSI DEVMODE, 156 bytes long: four 16-bit fields from byte 44 hold
    // orientation, paper code, length and width, and the structure's own size sits at byte 36.
    // Length comes before width, so A4 is passed as 2970, 2100. The caller owns the returned
    // handle.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 156);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    const int16_t v[] = {(int16_t)nOrientation, (int16_t)nPaper, (int16_t)nLength, (int16_t)nWidth};
    std::memcpy(p + 44, v, sizeof v);
    const uint16_t size = 156;
    std::memcpy(p + 36, &size, 2);
    GlobalUnlock(h);
    return h;
}

// A DEVNAMES block with the three string offsets given.
HGLOBAL MakeDevNames(uint16_t a, uint16_t b, uint16_t c)
{
    // The DEVNAMES header is four 16-bit words, so 8 is the first offset at which a string can
    // start. Offsets 8, 20 and 40 fall inside the 64 bytes; 900 does not.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    auto* p = static_cast<uint16_t*>(GlobalLock(h));
    p[0] = a;
    p[1] = b;
    p[2] = c;
    GlobalUnlock(h);
    return h;
}

using PageDocTest = CEmptyDocFixture;
} // namespace

TEST(PageLayoutTest, PaperTableAnswersEveryCodeAndRefusesUnknownOrEmptyPapers)
{
    const PaperTableRow* rows = GetPaperTable();
    for (int i = 0; i < kPaperTableRows; ++i)
        EXPECT_EQ(rows[i].nCode, i + 1);
    for (int i = 0; i < kPaperTableRows; ++i)
        if (std::strlen(rows[i].pszName) > 63) ADD_FAILURE() << rows[i].nCode;

    struct Case
    {
        int nCode;
        BOOL bKnown;
        int nWidth, nLength;
        const char* pszName;
    };
    // Codes 48 and 73 have a name but no size, so GetPaperSize refuses them while GetPaperName
    // still answers. Codes 0 and 119 lie just either side of 1 to 118.
    const Case cases[] = {
        {1, TRUE, 2159, 2794, "Letter 8 1/2 x 11 in"},
        {9, TRUE, 2100, 2970, "A4 210 x 297 mm"},
        {77, TRUE, 2970, 2100, "A4 Rotated 297 x 210 mm"},
        {118, TRUE, 4580, 3240, "PRC Env #10 Rotated 458 x 324 mm"},
        {48, FALSE, 0, 0, "RESERVED--DO NOT USE"},
        {73, FALSE, 0, 0, "Japanese Envelope Chou #3"},
        {0, FALSE, 0, 0, "Unknown"},
        {119, FALSE, 0, 0, "Unknown"},
    };
    for (const Case& c : cases)
    {
        int w = -1, l = -1;
        EXPECT_EQ(GetPaperSize(c.nCode, w, l), c.bKnown) << c.nCode;
        if (c.bKnown)
        {
            EXPECT_EQ(std::make_pair(w, l), std::make_pair(c.nWidth, c.nLength));
        }
        CString name;
        GetPaperName(c.nCode, name);
        EXPECT_STREQ(name, c.pszName);
    }
}

TEST(PageLayoutTest, ConversionsSwapForLandscapeAndRoundTripWithWidthNeverAboveLength)
{
    int x = 0, y = 0;
    // 2159 tenths of a millimetre are 8.5 inches, and 8.5 * 256 = 2176; 2794 are 11 inches, hence
    // 2816. Orientation 2 exchanges the results.
    PaperToLogical(x, y, 2159, 2794, 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2176, 2816));
    PaperToLogical(x, y, 2159, 2794, 2);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2816, 2176));

    for (int nCode : {1, 5, 8, 9, 11, 26, 66})
        for (int nOrient : {1, 2})
        {
            int w = 0, l = 0, back_w = 0, back_l = 0;
            ASSERT_TRUE(GetPaperSize(nCode, w, l));
            PaperToLogical(x, y, w, l, nOrient);
            LogicalToPaper(back_w, back_l, x, y, nOrient);
            EXPECT_EQ(std::make_pair(back_w, back_l), std::make_pair(w, l))
                << nCode << " " << nOrient;
        }
    // A wide page given as portrait still comes back with width below length.
    int w = 0, l = 0;
    LogicalToPaper(w, l, 2816, 2176, 1);
    EXPECT_EQ(std::make_pair(w, l), std::make_pair(2159, 2794));
}

TEST(PageLayoutTest, MarginsAreHeldBetweenTheUnprintableBorderAndHalfThePage)
{
    // The first pair is the page, the second its printable part. Half their difference is the
    // smallest margin, (2176 - 2048) / 2 = 64, and half the page the largest, 2176 / 2 = 1088.
    const PageMarginRanges r = GetPageMarginRangesFromPaperDimensions(2176, 2816, 2048, 2688);
    EXPECT_EQ(r.dLeftMin, 64.0);
    EXPECT_EQ(r.dLeftMax, 1088.0);
    EXPECT_EQ(r.dTopMin, 64.0);
    EXPECT_EQ(r.dBottomMax, 1408.0);
    // Bounds never pass ten inches.
    const PageMarginRanges big = GetPageMarginRangesFromPaperDimensions(15000, 15000, 0, 0);
    EXPECT_EQ(big.dLeftMin, 2560.0);
    EXPECT_EQ(big.dTopMax, 2560.0);

    const CRect page(0, 0, 2176, 2816), printable(64, 64, 2112, 2752);
    // Left lies below its minimum of 64 and bottom above its maximum of 1408. With FALSE as last
    // argument the values stay as they are; with TRUE they move to the nearest bound, yet the
    // result is still FALSE because it describes the margins as passed in.
    double top = 128, left = 50, bottom = 2000, right = 64;
    EXPECT_FALSE(CheckPageMargins(page, printable, top, left, bottom, right, FALSE));
    EXPECT_EQ(left, 50.0);
    EXPECT_FALSE(CheckPageMargins(page, printable, top, left, bottom, right, TRUE));
    EXPECT_EQ(left, 64.0);
    EXPECT_EQ(bottom, 1408.0);
    EXPECT_EQ(top, 128.0);
    EXPECT_TRUE(CheckPageMargins(page, printable, top, left, bottom, right, FALSE));
}

TEST(PageLayoutTest, PosterJoinsPagesAtTheirPrintableAreas)
{
    const CRect page(0, 0, 2176, 2816), printable(64, 64, 2112, 2752);
    // The first page counts in full and each further one adds only its printable 2048, because
    // neighbours overlap by their unprintable borders.
    EXPECT_EQ(ComputePosterRect(page, printable, 1, 3).Width(), 2176 + 2 * 2048);
    PageMargins m;
    CRect rect;
    // The result tells whether a margin was pulled back, the reverse sense of CheckPageMargins:
    // FALSE here for margins of 128, TRUE below for a top of 1500.
    EXPECT_FALSE(ComputeMarginsRect(page, printable, m, 2, 3, rect));
    EXPECT_EQ(rect, CRect(128, 128, 6272 - 128, 2816 + 2688 - 128));
    // Halves of the page are the largest margins allowed: a margin past its
    // half is pulled back first, so left and right may meet but never cross.
    m.dLeft = m.dRight = 1088.0;
    m.dTop = 1500.0;
    EXPECT_TRUE(ComputeMarginsRect(page, printable, m, 1, 1, rect));
    EXPECT_EQ(m.dTop, 1408.0);
    EXPECT_EQ(rect, CRect(1088, 1408, 1088, 2816 - 128));
    // A poster rectangle that is not normalised is kept as it is.
    const CRect inverted(0, 0, -10, 2816);
    PageMargins none;
    ComputeMarginsRect(inverted, inverted, none, 1, 1, rect);
    EXPECT_EQ(rect, inverted);

    int nRows = 0, nCols = 0;
    // The overlap of 128 is taken off once, then each page costs its printable size: (16000 - 128)
    // / 2688 gives 5 whole rows.
    GetMaxRowsColsFromPaper(2176, 2816, 2048, 2688, nRows, nCols);
    EXPECT_EQ(nCols, 6); // (16000 - 128) / 2048 = 7, clamped
    EXPECT_EQ(nRows, 5);
    GetMaxRowsColsFromPaper(2176, 2816, 0, 0, nRows, nCols);
    EXPECT_EQ(std::make_pair(nRows, nCols), std::make_pair(1, 1));
    GetMaxRowsColsFromPaper(15872, 15872, 15872, 15872, nRows, nCols);
    EXPECT_EQ(std::make_pair(nRows, nCols), std::make_pair(1, 1));
}

TEST(PageLayoutTest, LargestPageIsWholeInchesOrCentimetres)
{
    // The unit setting is global, so it is saved here and restored at the end. A failing EXPECT
    // does not leave the test, so the restore is still reached.
    const int nMetric = ZarnSettings().Metric;
    int nExtent = 0, nDisplay = 0;
    ZarnSettings().Metric = 0;
    GetMaxPageExtent(nExtent, nDisplay);
    EXPECT_EQ(std::make_pair(nExtent, nDisplay), std::make_pair(15872, 62));
    ZarnSettings().Metric = 1;
    GetMaxPageExtent(nExtent, nDisplay);
    EXPECT_EQ(std::make_pair(nExtent, nDisplay), std::make_pair(16000, 160));
    ZarnSettings().Metric = nMetric;
}

TEST_F(PageDocTest, NewDocumentIsValidLetterPortraitWithHalfInchMargins)
{
    EXPECT_EQ(doc->m_rectPage, CRect(0, 0, 2176, 2816));
    EXPECT_EQ(doc->m_rectPrintable, doc->m_rectPage);
    EXPECT_EQ(doc->m_rectMargins, CRect(128, 128, 2048, 2688));
    EXPECT_TRUE(doc->SetPageValidate(FALSE));
    int nRows = 0, nCols = 0;
    doc->GetMaxRowsCols(nRows, nCols);
    EXPECT_EQ(std::make_pair(nRows, nCols), std::make_pair(5, 6)); // 16000 / 2816, 16000 / 2176
}

TEST_F(PageDocTest, PortraitPaperWiderThanHighBecomesLandscape)
{
    doc->m_paper = CPaper{0, 2000, 4000}; // no table row: the stored size counts
    doc->m_nOrientation = 1;
    // Switched even without repair.
    EXPECT_FALSE(doc->SetPageValidate(FALSE));
    EXPECT_EQ(doc->m_nOrientation, 2);

    // The check above has already turned the orientation, so it is set back to give the repairing
    // call the same bad state.
    doc->m_nOrientation = 1;
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_nOrientation, 2);
    // The longer side ends up as the length, and the landscape page lies along it: 4000 * 256 /
    // 254 gives 4031 across, 2000 gives 2016 down.
    EXPECT_EQ(doc->m_paper.m_nPaperBreadth, 2000);
    EXPECT_EQ(doc->m_paper.m_nPaperLength, 4000);
    EXPECT_EQ(doc->m_rectPage, CRect(0, 0, 4031, 2016));
    EXPECT_TRUE(doc->SetPageValidate(FALSE));
}

TEST_F(PageDocTest, ValidationRepairsBadPaperOrientationGridAndMargins)
{
    doc->m_paper = CPaper{48, 0, 0}; // reserved code, no stored size
    doc->m_nOrientation = 7;
    doc->m_nPosterRows = 9;
    doc->m_nPosterCols = 0;
    doc->m_dPageMarginTop = -3.0;
    doc->m_dPageMarginRight = 5000.0;
    // One call repairs it all, and the paper has to be settled before the margins: the right
    // margin's limit of 1088 is half the Letter width.
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_paper.m_nPaperSize, 1);
    EXPECT_EQ(doc->m_paper.m_nPaperBreadth, 2159);
    EXPECT_EQ(doc->m_paper.m_nPaperLength, 2794);
    EXPECT_EQ(doc->m_nOrientation, 1);
    EXPECT_EQ(std::make_pair(doc->GetPosterRows(), doc->GetPosterCols()), std::make_pair(1, 1));
    EXPECT_EQ(doc->m_dPageMarginTop, 0.0);
    EXPECT_EQ(doc->m_dPageMarginRight, 1088.0);
    EXPECT_EQ(doc->m_rectMargins, CRect(128, 0, 1088, 2688));
    EXPECT_TRUE(doc->SetPageValidate(FALSE));
}

TEST_F(PageDocTest, PosterGridGivesPagesAcrossThenDown)
{
    // A new grid leaves the stored margins rectangle behind: validation
    // reports that and stores the new one.
    EXPECT_FALSE(doc->SetPosterGrid(2, 3));
    EXPECT_TRUE(doc->SetPageValidate(FALSE));
    EXPECT_EQ(doc->m_rectMargins, CRect(128, 128, 3 * 2176 - 128, 2 * 2816 - 128));
    CRect poster;
    doc->GetPosterRect(poster);
    EXPECT_EQ(poster, CRect(0, 0, 3 * 2176, 2 * 2816));
    // The fourth page (index 3) starts the second row.
    EXPECT_EQ(doc->GetPageRect(3), CRect(0, 2816, 2176, 2 * 2816));
    // Index 5 is row 5 / 3 = 1 and column 5 % 3 = 2.
    EXPECT_EQ(doc->GetPageRect(5), CRect(2 * 2176, 2816, 3 * 2176, 2 * 2816));
    // A grid beyond the extent falls back to one page.
    EXPECT_FALSE(doc->SetPosterGrid(6, 6));
    // Each direction is judged by itself: six rows exceed the limit of 5 and become 1, while six
    // columns are still allowed and stay.
    EXPECT_EQ(std::make_pair(doc->GetPosterRows(), doc->GetPosterCols()), std::make_pair(1, 6));
}

TEST_F(PageDocTest, StoredPrinterBlocksAreTakenWhenSoundAndFreedWhenNot)
{
    // A readable DEVMODE wins: A4 landscape.
    doc->m_printer.m_hDevMode = MakeDevMode(2, 9, 2970, 2100);
    doc->m_printer.m_hDevNames = MakeDevNames(8, 20, 40);
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_nOrientation, 2);
    EXPECT_EQ(doc->m_paper.m_nPaperSize, 9);
    EXPECT_EQ(doc->m_rectPage, CRect(0, 0, 2993, 2117));
    EXPECT_TRUE(doc->m_printer.m_hDevMode && doc->m_printer.m_hDevNames);
    EXPECT_TRUE(doc->SetPageValidate(FALSE));

    // Offsets past the block's limits free both blocks.
    GlobalFree(doc->m_printer.m_hDevNames);
    doc->m_printer.m_hDevNames = MakeDevNames(8, 900, 40);
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_FALSE(doc->m_printer.m_hDevMode || doc->m_printer.m_hDevNames);

    // One block without the other is dropped.
    doc->m_printer.m_hDevMode = MakeDevMode(1, 1, 2794, 2159);
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_printer.m_hDevMode, nullptr);
    EXPECT_EQ(doc->m_nOrientation, 2); // kept from before
}

TEST_F(PageDocTest, ObjectsWithinMarginsMayTouchTheEdges)
{
    EXPECT_TRUE(doc->ObjectsWithinMargins());
    doc->AddFigWithNewId(new CTestObj(doc.get(), OBJKIND_FIGURE)); // (0, 0, 10, 10)
    EXPECT_FALSE(doc->ObjectsWithinMargins());
    doc->m_dPageMarginTop = doc->m_dPageMarginLeft = 0.0;
    // Writing the margin fields leaves m_rectMargins as it was, so it must be rebuilt before the
    // next check. It then starts at 0, 0, where the object touches it.
    doc->RecalcMarginsRect();
    EXPECT_TRUE(doc->ObjectsWithinMargins());
}

TEST_F(PageDocTest, APrintersPrintableAreaIsCentredOnItsPageAndBoundsTheMargins)
{
    // The printer answers A4 portrait with a quarter-inch unprintable border.
    CZarnServices services = ZarnServices();
    // The callback ignores both handles and answers in logical units, the printable size being 128
    // smaller each way. Half of that goes on each side, so the printable area starts at 64 and the
    // left margin of 10 is raised to 64.
    services.pfnPrinterPaper = [](HGLOBAL, HGLOBAL, int& w, int& h, int& pw, int& ph) -> BOOL
    {
        w = 2117;
        h = 2993;
        pw = 2117 - 128;
        ph = 2993 - 128;
        return TRUE;
    };
    CScopedZarnServices scoped(services);
    doc->m_printer.m_hDevMode = MakeDevMode(1, 9, 2970, 2100);
    doc->m_printer.m_hDevNames = MakeDevNames(8, 20, 40);
    doc->m_dPageMarginLeft = 10.0;
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_rectPage, CRect(0, 0, 2117, 2993));
    EXPECT_EQ(doc->m_rectPrintable, CRect(64, 64, 2117 - 64, 2993 - 64));
    EXPECT_EQ(doc->m_dPageMarginLeft, 64.0);
    EXPECT_TRUE(doc->SetPageValidate(FALSE));

    // Without the blocks the table's A4 is the whole printable page.
    doc->m_printer.Free();
    EXPECT_FALSE(doc->SetPageUpdate());
    EXPECT_EQ(doc->m_rectPrintable, doc->m_rectPage);
}
