/*
 * Checks single style records and the hot zone polygon they carry, without any table around them.
 * The hot zone test covers point limits, equality and deep copies. The style tests fill a record,
 * assign it to another and check that the copy has its own data, then change flags or reset it to
 * see the effect. Later checks build on values set earlier in the same test, so their order
 * matters.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/symbols/hot_zone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(HotZone, PointCountLimitsAndCopies)
{
    // One point more than the limit, so the same array serves the refused count 2049 and the
    // accepted 2048.
    std::vector<CFloatPoint> pts(2049, CFloatPoint(1, 2));
    CHotZone z;
    EXPECT_EQ(0, z.SetPoints(3, pts.data()));
    EXPECT_FALSE(z.HasPoints());
    EXPECT_EQ(0, z.SetPoints(2049, pts.data()));
    EXPECT_EQ(1, z.SetPoints(2048, pts.data()));
    EXPECT_EQ(2048, z.GetCount());
    // The block takes 16 bytes for each point and 4 more, 32772 bytes here.
    EXPECT_EQ(16 * 2048 + 4, z.GetDataSize());

    CHotZone copy(z);
    EXPECT_TRUE(copy.IsEqual(z));
    // Changes just one anchor mode; the coordinates stay the same, so equality must look at the
    // modes too.
    pts[5].m_nModeX = 1;
    CHotZone other;
    other.SetPoints(2048, pts.data());
    EXPECT_FALSE(other.IsEqual(z));
    other = z;
    EXPECT_TRUE(other.IsEqual(z));
    EXPECT_NE(other.GetBlock(), z.GetBlock());

    CHotZone empty;
    EXPECT_TRUE(empty.IsEqual(CHotZone()));
    EXPECT_FALSE(empty.IsEqual(z));
    // Copying from null succeeds and empties the zone.
    EXPECT_EQ(1, other.CopyPolygon(nullptr));
    EXPECT_FALSE(other.HasPoints());
    EXPECT_EQ(0, other.GetDataSize());
    int n = 0;
    EXPECT_FALSE(other.GetPoints(n, nullptr));

    // The block copy refuses copying onto itself and bad counts.
    std::vector<char> dest(z.GetDataSize());
    EXPECT_TRUE(CopyHotZoneBlock(dest.data(), z.GetBlock()));
    EXPECT_EQ(0, std::memcmp(dest.data(), z.GetBlock(), dest.size()));
    EXPECT_FALSE(CopyHotZoneBlock(const_cast<void*>(z.GetBlock()), z.GetBlock()));
    int three = 3;
    // The block begins with its point count as an int. Overwriting it with 3 makes the count
    // invalid while the rest of the data stays intact.
    std::memcpy(dest.data(), &three, sizeof three);
    std::vector<char> other3(dest.size());
    EXPECT_FALSE(CopyHotZoneBlock(other3.data(), dest.data()));
}

TEST(FigStyle, ResetAssignAndLabelText)
{
    CFigStyle s;
    s.Reset();
    EXPECT_EQ(172, s.m_nHeight);
    EXPECT_EQ(256, s.m_nWidth);
    EXPECT_EQ(1, s.m_bInMenu);
    CString text;
    // The text falls back in steps: the default text if set, else the style's name, else "Label".
    s.GetLabelText(text);
    EXPECT_STREQ("Label", text);
    s.m_strName = "Process";
    s.GetLabelText(text);
    EXPECT_STREQ("Process", text);
    s.m_strDefaultText = "Step";
    s.GetLabelText(text);
    EXPECT_STREQ("Step", text);

    const POINT square[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    ASSERT_EQ(1, s.SetHotZonePoints(5, square));
    // An id of -1 takes the next free one, which is 1 in a new list.
    s.m_conPts.AddConPt(CFloatPoint(1024, 0), "top", 0, -1);
    s.m_nKeyCount = 2;
    s.m_keys[0] = 7, s.m_keys[1] = 9;
    s.m_attribs.m_nBorderWidth = 5;

    CFigStyle t;
    t.Assign(s);
    EXPECT_STREQ("Process", t.m_strName);
    EXPECT_EQ(5, t.m_attribs.m_nBorderWidth);
    EXPECT_TRUE(t.m_hotZone.IsEqual(s.m_hotZone));
    EXPECT_EQ(9, t.m_keys[1]);
    ASSERT_NE(nullptr, t.GetConPtList(1));
    EXPECT_NE(s.GetConPtList(1), t.GetConPtList(1)) << "a private copy of the points";

    POINT out[8];
    int n = 0;
    ASSERT_EQ(1, t.GetHotZoneInRect(n, out, 8, CRect(100, 100, 301, 151)));
    EXPECT_EQ(5, n);
    // Point 2 is the (2048, 2048) corner of the square, so it lands exactly on the rectangle's
    // right and bottom.
    EXPECT_EQ(CPoint(301, 151), CPoint(out[2]));
    EXPECT_EQ(0, t.GetHotZoneInRect(n, out, 4, CRect(0, 0, 10, 10))) << "no room";

    // The flag hides the points although the style still owns its list.
    t.m_attribs.m_dwBehavior[0] |= BF1_NO_CONNECT;
    EXPECT_EQ(nullptr, t.GetConPtList(0));

    t.Reset();
    EXPECT_FALSE(t.HasOwnHotZone());
    EXPECT_EQ(nullptr, t.GetConPtList(0));
    EXPECT_TRUE(t.m_strName.IsEmpty());
}

TEST(FigStyle, CanCastShadow)
{
    CSymbolTraits fillable, hollow;
    hollow.m_bFillable = false;
    CFigStyle s;
    s.Reset();
    s.m_attribs.ClearFill();
    EXPECT_FALSE(s.CanCastShadow(&fillable)) << "transparent";
    s.m_attribs.m_fill.m_nFillType = FILL_FLAT;
    EXPECT_TRUE(s.CanCastShadow(&fillable));
    EXPECT_FALSE(s.CanCastShadow(&hollow));
    // With a picture the hot zone decides, so the same symbol that was refused for a flat fill can
    // now cast a shadow.
    s.m_attribs.m_nPictureType = 1;
    s.m_attribs.m_hPicture = 5;
    hollow.m_bHasHotZone = true;
    EXPECT_TRUE(s.CanCastShadow(&hollow)) << "a picture with an outline";
}

TEST(Styles, KindIsLookedUpOnceAndForgottenOnReset)
{
    CFigStyle s;
    s.m_strName = "Lifeline";
    EXPECT_EQ(29, s.GetUmlKind());
    s.m_strName = "Box";
    // Renaming does not clear the stored kind. Code that changes a name must call ResetUmlKind to
    // get a new lookup, which gives -1 for a name without a kind.
    EXPECT_EQ(29, s.GetUmlKind()) << "cached";
    s.ResetUmlKind();
    EXPECT_EQ(-1, s.GetUmlKind());

    CConStyle c;
    c.Reset();
    EXPECT_EQ(1, c.m_nAutoLabelPosition);
    EXPECT_EQ(90, c.m_nFragmentAngle);
    c.m_strName = "Flow";
    c.m_attribs.m_nLineWidth = 3;
    c.m_bFragmentCreation = 1;
    CConStyle d;
    d.Assign(c);
    EXPECT_STREQ("Flow", d.m_strName);
    EXPECT_TRUE(d.m_attribs.IsEqual(c.m_attribs));
    EXPECT_EQ(1, d.m_bFragmentCreation);
    EXPECT_EQ(-1, d.GetUmlKind());
}
} // namespace
