#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/prop_masks.h"

#include <gtest/gtest.h>

namespace
{
TEST(PropMasks, NewMasksSelectNothing)
{
    EXPECT_EQ(0, CFigPropMask().CountSet());
    EXPECT_EQ(0, CConPropMask().CountSet());
    EXPECT_EQ(0, CFigStyleMask().CountSet());
    EXPECT_EQ(0, CConStyleMask().CountSet());
    EXPECT_FALSE(CFigPropMask().HasFillFlags());
}

TEST(PropMasks, SelectingAllCountsEveryProperty)
{
    CFigPropMask fig;
    fig.SetAll(1);
    // Nineteen flags, twenty W1 behaviour entries and three fill flags.
    EXPECT_EQ(42, fig.CountSet());
    EXPECT_EQ(0xFFFFFFFFu, fig.m_dwBehaviorMask[0]);
    EXPECT_EQ(0u, fig.m_dwBehaviorMask[1]);
    EXPECT_TRUE(fig.HasFillFlags());

    CFigStyleMask figStyle;
    figStyle.SetAll(1);
    EXPECT_EQ(52, figStyle.CountSet());
    figStyle.SetAll(0);
    EXPECT_EQ(0, figStyle.CountSet());

    CConStyleMask conStyle;
    conStyle.SetAll(1);
    EXPECT_EQ(36, conStyle.CountSet());
}

// Regression: "apply all" used to select only the low word of a connector's
// behaviour, so "Do not print or export" (0x40000000) was never carried.
TEST(PropMasks, ConnectorAllCoversDoNotPrint)
{
    CConPropMask con;
    con.SetAll(1);
    EXPECT_EQ(BC1_PERSISTENT, con.m_dwBehaviorMask[0] & BC1_PERSISTENT);
    EXPECT_NE(0u, con.m_dwBehaviorMask[0] & BC1_NO_PRINT);
    // Twelve leading flags, seven behaviour entries, six flow flags and Join.
    EXPECT_EQ(26, con.CountSet());
    con.SetAll(0);
    EXPECT_EQ(0u, con.m_dwBehaviorMask[0]);
    EXPECT_EQ(0, con.CountSet());
}

TEST(PropMasks, BehaviourCountsEachTouchedGroupOnce)
{
    struct
    {
        DWORD w1, w2;
        int count;
    } cases[] = {
        {0x3, 0, 1}, // two bits of the horizontal growth group
        {0x7 | 0x38, 0, 2},
        {0x4000000, 0, 0}, // read by label placement, not a sheet entry
        {0, 0x30, 2},
        {0, 0x8, 0}, // transient
        {0x180, 0x3, 4},
        {0x1C000 | 0x60000, 0, 2},
        {0x40000000, 0x200, 2},
    };
    for (auto& c : cases)
    {
        CFigPropMask m;
        m.m_dwBehaviorMask[0] = c.w1;
        m.m_dwBehaviorMask[1] = c.w2;
        EXPECT_EQ(c.count, m.CountSet()) << std::hex << c.w1 << "/" << c.w2;
    }
    struct
    {
        DWORD w1;
        int count;
    } conCases[] = {{0x1, 1}, {0x2 | 0x8, 1}, {0x21, 2}, {0xFF, 6}, {0x40000000, 1}, {0x100, 0}};
    for (auto& c : conCases)
    {
        CConPropMask m;
        m.m_dwBehaviorMask[0] = c.w1;
        EXPECT_EQ(c.count, m.CountSet()) << std::hex << c.w1;
    }
}

TEST(PropMasks, MergeLeavesPositionSizeStyleAndTextAlone)
{
    CFigPropMask onlyUnmerged;
    onlyUnmerged.m_bXPos = onlyUnmerged.m_bYPos = onlyUnmerged.m_bHeight = onlyUnmerged.m_bWidth =
        1;
    onlyUnmerged.m_bStyle = onlyUnmerged.m_bText = 1;
    CFigPropMask target;
    target.Merge(onlyUnmerged);
    EXPECT_EQ(0, target.CountSet());

    CFigPropMask other;
    other.m_bBorderColor = other.m_bExtra6 = other.m_bHideText = 1;
    other.m_dwBehaviorMask[0] = 0x2;
    other.m_dwBehaviorMask[1] = 0x10;
    other.m_fillMask.m_bColorFrom = 1;
    target.m_bFont = 1;
    target.Merge(other);
    EXPECT_EQ(1 + 3 + 2 + 1, target.CountSet());
    EXPECT_EQ(0x2u, target.m_dwBehaviorMask[0]);

    CConPropMask c1, c2;
    c2.m_bEnd1 = c2.m_bJoin = c2.m_bFIFillClr = 1;
    c2.m_bExtra12 = 1; // not merged
    c2.m_dwBehaviorMask[0] = BC1_NO_PRINT;
    c1.Merge(c2);
    EXPECT_EQ(4, c1.CountSet());
    EXPECT_FALSE(c1.m_bExtra12);
}
} // namespace
