/*
 * Checks a connector's attribute record: its defaults, the mask that Compare builds from two
 * records, and the copy that such a mask steers. The mask is reused from step to step, so each
 * step depends on Compare or SetAll having replaced the earlier contents.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/con_attribs.h"

#include <gtest/gtest.h>

namespace
{
TEST(ConAttribs, Defaults)
{
    CConAttribs a;
    EXPECT_EQ(0, a.m_nEnd1);
    EXPECT_EQ(32, a.m_nEnd1Length);
    EXPECT_EQ(32, a.m_nEnd2Length);
    EXPECT_EQ(1, a.m_nLineWidth);
    EXPECT_EQ(1, a.m_nEndBorderWidth);
    EXPECT_EQ(1, a.m_bBindToStyle);
    EXPECT_EQ(-1, a.m_nFIType);
    EXPECT_EQ(18, a.m_nFISize);
    EXPECT_EQ(2, a.m_nFIBdrWidth);
    EXPECT_EQ(42, a.m_nFISpacing);
    EXPECT_EQ(0xFFFFFFu, a.m_crFIFillClr);
    EXPECT_EQ(0, a.m_nJoin);
}

TEST(ConAttribs, MaskedCopyAndCompare)
{
    CConAttribs src;
    src.m_nEnd1 = 3;
    src.m_nLineWidth = 4;
    src.m_dwBehavior[0] = BC1_CURVED | BC1_NO_PRINT;
    src.m_nFIType = 2;
    src.m_nJoin = 0x2000;

    CConPropMask mask;
    mask.Compare(&src, &src);
    EXPECT_EQ(0, mask.CountSet());
    CConAttribs dst;
    mask.Compare(&src, &dst);
    EXPECT_EQ(5, mask.CountSet()); // end 1, width, behaviour (one entry for bit 1), flow type, join
    // The no-print bit differs between the two records as well, yet the behaviour mask holds just
    // 1.
    EXPECT_EQ(1u, mask.m_dwBehaviorMask[0]);
    mask.Compare(&src, nullptr);
    // A null record clears the five entries left from the comparison before.
    EXPECT_EQ(0, mask.CountSet());

    mask.SetAll(0);
    mask.m_bLineWidth = 1;
    // The mask covers the curve bits alone, so the no-print bit of the source stays behind.
    mask.m_dwBehaviorMask[0] = BC1_CURVE_GROUP;
    EXPECT_EQ(&src, dst.CopyMasked(&src, &mask));
    EXPECT_EQ(4, dst.m_nLineWidth);
    EXPECT_EQ(0, dst.m_nEnd1);
    EXPECT_EQ(BC1_CURVED, dst.m_dwBehavior[0]);
    EXPECT_FALSE(dst.IsEqual(src));

    // Regression: "apply all" must carry "Do not print or export".
    CConAttribs all;
    mask.SetAll(1);
    all.CopyMasked(&src, &mask);
    EXPECT_TRUE(all.IsEqual(src));
    EXPECT_NE(0u, all.m_dwBehavior[0] & BC1_NO_PRINT);

    // Bits that are not stored do not make two records differ.
    CConAttribs t1, t2;
    t2.m_dwBehavior[0] = 0x100;
    t2.m_dwBehavior[1] = 0x5;
    mask.Compare(&t1, &t2);
    EXPECT_EQ(0, mask.CountSet());
    // IsEqual is stricter than Compare and does see the extra bits.
    EXPECT_FALSE(t1.IsEqual(t2));

    dst.CopyMasked(nullptr, &mask);
    dst.CopyMasked(&src, nullptr);
}
} // namespace
