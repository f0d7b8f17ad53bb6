/*
 * Checks the functions that edit a figure's behaviour flags, held as two words in an array, and
 * the one that reads the connector assistance mode. Most cases start from the default words
 * 0x24012 and 0x330, apply one call and compare both resulting words, so a stray change to an
 * unrelated bit fails too. The low six bits of the first word give the growth direction: 0x1
 * right, 0x2 centred and 0x4 left, then 0x8 up, 0x10 centred and 0x20 down.
 */
#include "editor/model/attributes/behavior_flags.h"

#include <gtest/gtest.h>

namespace
{
struct Pair
{
    DWORD w1, w2;
};

// Groups behave like radio buttons when one bit is set by itself: 0x24012 with 0x4 loses 0x2 and
// becomes 0x24014. Setting several bits at once, or clearing, works on the named bits alone.
TEST(BehaviorFlags, SetStyleFlagClearsTheGroupOfASingleBit)
{
    struct
    {
        Pair start;
        DWORD bits1, bits2;
        int set;
        Pair expect;
    } cases[] = {
        {{0x24012, 0}, 0x4, 0, 1, {0x24014, 0}},       // 0x2 of the same group goes
        {{0x24012, 0}, 0x6, 0, 1, {0x24016, 0}},       // two bits are not a group member
        {{0x24012, 0}, 0x2, 0x10, 1, {0x24012, 0x10}}, // a W2 bit named too: no group clearing
        {{0x24011, 0}, 0x2, 0x10, 1, {0x24013, 0x10}},
        {{0x24012, 0x330}, 0x20, 0, 1, {0x24022, 0x330}},   // vertical group
        {{0x24012, 0}, 0x8000, 0, 1, {0x28012, 0}},         // line-too-long group
        {{0x24012, 0}, 0x40000, 0, 1, {0x44012, 0}},        // too-many-lines group
        {{0x24012, 0}, 0x800000, 0, 1, {0x824012, 0}},      // not in a group
        {{0x24016, 0x330}, 0x4, 0x10, 0, {0x24012, 0x320}}, // clearing touches only the named bits
    };
    for (auto& c : cases)
    {
        DWORD f[2] = {c.start.w1, c.start.w2};
        SetStyleFlag(f, c.bits1, c.bits2, c.set);
        EXPECT_EQ(c.expect.w1, f[0]) << std::hex << c.start.w1 << " " << c.bits1;
        EXPECT_EQ(c.expect.w2, f[1]) << std::hex << c.start.w1 << " " << c.bits1;
    }

    DWORD f[2] = {0x24012, 0};
    // This variant knows no groups: 0x4 is added while 0x2 stays, giving 0x24016.
    SetStyleFlagBits(f, 0x4, 0x1, 1);
    EXPECT_EQ(0x24016u, f[0]);
    EXPECT_EQ(0x1u, f[1]);
    SetStyleFlagBits(f, 0x6, 0x1, 0);
    EXPECT_EQ(0x24010u, f[0]);
    EXPECT_EQ(0u, f[1]);

    // Each bit is looked up in its own word. In the last call 0x1 is absent from both 0x24012 and
    // 0x330.
    EXPECT_TRUE(TestStyleFlagBits(0x24012, 0, 0x2, 0));
    EXPECT_TRUE(TestStyleFlagBits(0, 0x330, 0, 0x10));
    EXPECT_FALSE(TestStyleFlagBits(0x24012, 0x330, 0x1, 0x1));
}

TEST(BehaviorFlags, OldAlignmentKeepsTheAlignedSideInPlace)
{
    // The alignment value uses 0x4 left, 0x2 centre and 0x1 right, then 0x40 top, 0x20 middle and
    // 0x10 bottom. Text grows away from its aligned side, so 0x12 gives centred 0x2 plus up 0x8,
    // which is 0x2400A.
    struct
    {
        DWORD align;
        DWORD expectW1; // from the default 0x24012
    } cases[] = {
        {0x00, 0x24021},                  // expand right, expand down
        {0x44, 0x24021}, {0x21, 0x24014}, // expand left, keep centred vertically
        {0x22, 0x24012}, {0x12, 0x2400A}, // bottom aligned text expands up
        {0x07, 0x24022},                  // centre wins over left and right; no vertical bit: down
        {0x70, 0x24011},                  // middle wins; no horizontal bit: right
    };
    for (auto& c : cases)
    {
        DWORD f[2] = {kDefaultFigBehavior1, kDefaultFigBehavior2};
        SetTextAlignFlags(f, c.align);
        EXPECT_EQ(c.expectW1, f[0]) << std::hex << c.align;
        EXPECT_EQ(kDefaultFigBehavior2, f[1]);
    }
}

TEST(BehaviorFlags, PresetsFromTheDefaultRecord)
{
    struct
    {
        const char* name;
        void (*preset)(DWORD*);
        Pair expect;
    } cases[] = {
        {"junction", SetJunctionFigFlags, {0x327012, 0x330}},
        {"symbol", SetSymbolFigFlags, {0x24012, 0x3F0}},
        {"picture", SetPictureFigFlags, {0x3524012, 0x330}},
        {"label", SetLabelFigFlags, {0xA241E1, 0}},
        {"connector label", SetConLabelFigFlags, {0x3A5052, 0x330}},
        {"label base", SetLabelBaseFlags, {0x224052, 0x330}},
        {"picture base", SetPictureBaseFlags, {0x124012, 0x330}},
    };
    for (auto& c : cases)
    {
        // A fresh copy for each preset, since presets change the words in place.
        DWORD f[2] = {kDefaultFigBehavior1, kDefaultFigBehavior2};
        c.preset(f);
        EXPECT_EQ(c.expect.w1, f[0]) << c.name;
        EXPECT_EQ(c.expect.w2, f[1]) << c.name;
    }

    // Starts from the connector label's first word. The first call removes 0x181000, which leaves
    // the label base word, and the second removes 0x200000; 0x40 survives both.
    DWORD f[2] = {0x3A5052, 0};
    ClearTextBoxFlags(f);
    EXPECT_EQ(0x224052u, f[0]);
    ClearLabelSizingFlag(f);
    EXPECT_EQ(0x24052u, f[0]);
}

TEST(BehaviorFlags, SymbolPresetLeavesOneBitPerGroupFromAnyStart)
{
    // With every bit of the first word set, a group the preset failed to clear would show more
    // than one bit.
    DWORD f[2] = {0xFFFFFFFF, 0};
    SetSymbolFigFlags(f);
    EXPECT_EQ(BF1_GROW_HCENTER, f[0] & BF1_GROW_H_GROUP);
    EXPECT_EQ(BF1_GROW_VCENTER, f[0] & BF1_GROW_V_GROUP);
    EXPECT_EQ(BF1_LONG_EXPAND, f[0] & BF1_LONG_GROUP);
    EXPECT_EQ(BF1_LINES_EXPAND, f[0] & BF1_LINES_GROUP);
    for (DWORD cleared : {0x40u, 0x80u, 0x100u, 0x1000u, 0x2000u, 0x80000u, 0x100000u, 0x200000u,
                          0x400000u, 0x800000u, 0x1000000u, 0x2000000u, 0x8000000u, 0x20000000u})
        EXPECT_EQ(0u, f[0] & cleared) << std::hex << cleared;
    // The second word started at 0, so these are the bits the preset itself sets. Over the default
    // 0x330 they give 0x3F0, because 0x20 is kept from the start value.
    EXPECT_EQ(0x3D0u, f[1]); // horizontal centre, width and height snap; centres stationary
}

TEST(BehaviorFlags, ConnectorAssistanceReadsBits1And20)
{
    // Without 0x20 the mode is guided whatever 0x1 says; with it, 0x1 chooses automated over
    // manual.
    EXPECT_EQ(CON_ASSIST_AUTOMATED, GetConAssistMode(0x21));
    EXPECT_EQ(CON_ASSIST_MANUAL, GetConAssistMode(0x20));
    EXPECT_EQ(CON_ASSIST_GUIDED, GetConAssistMode(0x1));
    EXPECT_EQ(CON_ASSIST_GUIDED, GetConAssistMode(0));
}
} // namespace
