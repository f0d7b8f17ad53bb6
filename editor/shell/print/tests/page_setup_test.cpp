#include "editor/model/common/zarn_settings.h"
#include "editor/shell/print/page_setup.h"
#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(PageSetupTest, TheProgramsPaperListOffersFortyPapers)
{
    std::vector<int> codes;
    GetProgramPaperCodes(codes);
    EXPECT_EQ(codes.size(), 40u);
    EXPECT_EQ(codes.front(), 1);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    for (int nCode : {1, 3, 5, 9, 26, 66, 70, 88, 93, 94})
        EXPECT_NE(std::find(codes.begin(), codes.end(), nCode), codes.end()) << nCode;
    for (int nCode : {2, 4, 10, 20, 48, 55, 77, 95, 118})
        EXPECT_EQ(std::find(codes.begin(), codes.end(), nCode), codes.end()) << nCode;
}

TEST(PageSetupTest, MarginSpinsGoToTheNextStepInTheirDirection)
{
    struct Case
    {
        double dValue, dStep;
        int nDirection;
        double dWant;
    };
    const Case cases[] = {
        {0.6 * 256, 25.6, +1, 0.7 * 256},  // on a step: a whole step up
        {0.65 * 256, 25.6, -1, 0.6 * 256}, // between steps: down to the lower one
        {0.65 * 256, 25.6, +1, 0.7 * 256},
        {0.6 * 256, 25.6, -1, 0.5 * 256},
        {153.6004, 25.6, +1, 179.2}, // a thousandth off still counts as on
        {55.0, 10.0, -1, 50.0},      // millimetres
        {50.0, 10.0, +1, 60.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StepMargin(c.dValue, c.dStep, c.nDirection), c.dWant, 1e-6)
            << c.dValue << " " << c.nDirection;
}

TEST(PageSetupTest, ALargerPaperLowersTheColumnsToWhatFits)
{
    CSettingsGuard settings;
    CPageSetupValues v;
    v.nPaper = 1;
    v.nRows = 5;
    v.nCols = 6;
    PageMarginRanges ranges{};
    ASSERT_TRUE(RecalcPageSetup(v, ranges));
    EXPECT_EQ(std::make_pair(v.nRows, v.nCols), std::make_pair(5, 6));
    EXPECT_EQ(std::make_pair(v.nPageW, v.nPageH), std::make_pair(2176, 2816));
    // A3: 2993 x 4233, so 5 columns and 3 rows fit the extent.
    v.nPaper = 8;
    ASSERT_TRUE(RecalcPageSetup(v, ranges));
    EXPECT_EQ(std::make_pair(v.nMaxRows, v.nMaxCols), std::make_pair(3, 5));
    EXPECT_EQ(std::make_pair(v.nRows, v.nCols), std::make_pair(3, 5));
    // Margins are pulled into the new page's halves.
    v.dLeft = 5000.0;
    v.nOrientation = 2;
    ASSERT_TRUE(RecalcPageSetup(v, ranges));
    EXPECT_EQ(v.dLeft, ranges.dLeftMax);
    EXPECT_EQ(v.nPageW, 4233);
    // A paper without a size gives zero sizes.
    v.nPaper = 48;
    EXPECT_FALSE(RecalcPageSetup(v, ranges));
}
