/*
 * Checks fill and shadow settings together with their preset tables. Both kinds follow one
 * pattern: a masked copy moves chosen fields, a loose comparison skips fields that have no visible
 * effect, and a preset matches or is applied through its mask. Several tests carry one object
 * through a chain of calls, so the order of the steps matters. A fake combo box records what the
 * tables put into a list.
 */
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/attributes/shadow_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Starts with an old entry so that a missing ResetContent shows, and refuses strings once it holds
// refuseFrom items. A drop of -1 means that the height was never set.
struct FakeCombo : CComboItems
{
    std::vector<std::string> items{"old"};
    int refuseFrom = 1000;
    int drop = -1;
    void ResetContent() override { items.clear(); }
    int AddString(const char* text) override
    {
        if ((int)items.size() >= refuseFrom) return -1;
        items.push_back(text);
        return (int)items.size() - 1;
    }
    void SetDropHeight(int entries) override { drop = entries; }
};

TEST(PresetTables, FillComboBoxes)
{
    CFillPresetTable fills;
    fills.BuildDefaults();
    FakeCombo box;
    EXPECT_EQ(0, fills.FillComboBox(nullptr, 1, nullptr));
    EXPECT_EQ(1, fills.FillComboBox(&box, 1, "Flat"));
    // Ten presets less the skipped "Flat" plus the blank make ten entries, and "Vertical" moves up
    // into the second place.
    ASSERT_EQ(10u, box.items.size());
    EXPECT_EQ("Transparent", box.items[0]);
    EXPECT_EQ("Vertical", box.items[1]);
    EXPECT_EQ(" ", box.items[9]);
    EXPECT_EQ(10, box.drop);

    CShadowPresetTable shadows;
    shadows.BuildDefaults();
    FakeCombo small;
    // The fourth string is refused. The call still reports 1, and the height covers the three
    // names that went in.
    small.refuseFrom = 3;
    EXPECT_EQ(1, shadows.FillComboBox(&small, 0));
    EXPECT_EQ((std::vector<std::string>{"No Shadow", "Small Shadow", "Medium Shadow"}),
              small.items);
    EXPECT_EQ(3, small.drop);
}

TEST(FillEffect, SolidColourAndTransparency)
{
    CFillEffect f;
    EXPECT_EQ(FILL_FLAT, f.m_nFillType);
    EXPECT_EQ(0xFFFFFFu, f.GetSolidColor());

    // The no-fill colour makes the fill transparent and returns 0. Coming back from there to a
    // flat colour needs the force argument.
    EXPECT_EQ(0, f.SetSolidColor(kNoFillColor, 1));
    EXPECT_EQ(FILL_TRANSPARENT, f.m_nFillType);
    EXPECT_EQ(kNoFillColor, f.GetSolidColor());
    EXPECT_EQ(0, f.SetSolidColor(0x0000FF, 0)) << "a transparent fill is left alone without force";
    EXPECT_EQ(FILL_TRANSPARENT, f.m_nFillType);
    EXPECT_EQ(1, f.SetSolidColor(0x0000FF, 1));
    EXPECT_EQ(FILL_FLAT, f.m_nFillType);
    EXPECT_EQ(0x0000FFu, f.GetSolidColor());

    CFillEffect a, b;
    a.m_nFillType = b.m_nFillType = FILL_TRANSPARENT;
    b.m_crFillColorSolid = 0x123456;
    // Colours do not show on a transparent fill, so the two are equivalent although not identical.
    EXPECT_TRUE(a.IsEquivalent(b));
    EXPECT_FALSE(a.IsIdentical(b));

    CFillEffect path;
    path.m_nFillType = FILL_PATH;
    path.m_nFillGradientBlend = FILL_BLEND_PLATFORM;
    EXPECT_EQ(1, path.ClearPathBlend());
    EXPECT_EQ(FILL_BLEND_LINEAR, path.m_nFillGradientBlend);
    // The blend is already linear, so there is nothing to clear and the result is 0.
    EXPECT_EQ(0, path.ClearPathBlend());
}

TEST(FillEffect, EquivalenceLooksOnlyAtTheFieldsOfTheType)
{
    // Each row changes one field and compares the pair twice, first as linear and then as path
    // gradients. The spread, for example, matters to a path but not to a linear fill. IsIdentical
    // has to notice the change in either case.
    CFillEffect base;
    base.m_nFillType = FILL_LINEAR;
    struct
    {
        const char* what;
        void (*change)(CFillEffect&);
        bool linearSame, pathSame;
    } cases[] = {
        {"spread", [](CFillEffect& f) { f.m_nFillGradientSpread = 10; }, true, false},
        {"angle", [](CFillEffect& f) { f.m_nFillLinearGradientAngle = 10; }, false, true},
        {"platform", [](CFillEffect& f) { f.m_nFillPlatform = 10; }, false, true},
        {"centre x", [](CFillEffect& f) { f.m_nFillGradientCenterX = 10; }, true, false},
        {"gamma", [](CFillEffect& f) { f.m_bFillGammaCorrection = 1; }, false, true},
        {"intensity", [](CFillEffect& f) { f.m_nFillGradientIntensity = 10; }, false, false},
    };
    for (auto& c : cases)
    {
        CFillEffect linear = base, other = base;
        c.change(other);
        EXPECT_EQ(c.linearSame, linear.IsEquivalent(other)) << c.what;
        linear.m_nFillType = other.m_nFillType = FILL_PATH;
        EXPECT_EQ(c.pathSame, linear.IsEquivalent(other)) << c.what;
        EXPECT_FALSE(linear.IsIdentical(other)) << c.what;
    }
    // An unknown type is never equivalent, even when all fields agree.
    CFillEffect odd = base, odd2 = base;
    odd.m_nFillType = odd2.m_nFillType = 7;
    EXPECT_FALSE(odd.IsEquivalent(odd2));
}

TEST(FillEffect, MaskedCopyAndCompare)
{
    CFillEffect src;
    src.m_nFillType = FILL_PATH;
    src.m_crFillColorSolid = 0x0000FF;
    src.m_crFillColorFrom = 0x00FF00;
    src.m_nFillGradientSpread = 20;

    CFillMask mask;
    mask.Compare(&src, nullptr);
    EXPECT_EQ(0, mask.CountSet());
    CFillEffect dst;
    mask.Compare(&src, &dst);
    // Four fields were changed but three flags are set, because the type and the spread both fall
    // under the settings flag.
    EXPECT_EQ(3, mask.CountSet());

    mask.SetAll(0);
    mask.m_bColorFrom = 1;
    dst.CopyMasked(&src, &mask);
    EXPECT_EQ(0x00FF00u, dst.m_crFillColorFrom);
    EXPECT_EQ(0xFFFFFFu, dst.m_crFillColorSolid);
    EXPECT_EQ(FILL_FLAT, dst.m_nFillType);
    // The settings flag brings the type and spread across but not the solid colour, which is
    // therefore the one difference the last comparison finds.
    mask.m_bSettings = 1;
    dst.CopyMasked(&src, &mask);
    EXPECT_EQ(FILL_PATH, dst.m_nFillType);
    EXPECT_EQ(20, dst.m_nFillGradientSpread);
    // Null arguments must leave the target alone; the comparison below would show a field that
    // they disturbed.
    dst.CopyMasked(nullptr, &mask);
    dst.CopyMasked(&src, nullptr);

    CFillMask diff;
    diff.Compare(&src, &dst);
    EXPECT_TRUE(diff.m_bColor);
    EXPECT_FALSE(diff.m_bColorFrom);
    EXPECT_FALSE(diff.m_bSettings);
}

TEST(FillPresets, BuiltInPresetsMatchByTheirMaskedParts)
{
    CFillPresetTable t;
    t.BuildDefaults();
    ASSERT_EQ(10, t.GetCount());
    EXPECT_STREQ("Transparent", t.GetAt(0)->m_strName);
    EXPECT_STREQ("Museum Light", t.GetAt(9)->m_strName);

    CString name;
    // The flat preset leaves colours out of its match, so any colour finds it at index 1.
    for (COLORREF c : {0x000000u, 0x123456u, 0xFFFFFFu})
    {
        CFillEffect flat;
        flat.m_crFillColorSolid = c;
        flat.m_crFillColorFrom = 0x000000; // a flat fill does not show its start colour
        EXPECT_EQ(1, t.FindMatch(flat, name)) << std::hex << c;
        EXPECT_STREQ("Flat", name);
    }
    CFillEffect vertical;
    vertical.m_nFillType = FILL_LINEAR;
    vertical.m_crFillColorSolid = 0x336699;
    vertical.m_nFillGradientIntensity = 90;
    vertical.m_bFillGammaCorrection = 1;
    EXPECT_EQ(2, t.FindMatch(vertical, name));
    EXPECT_STREQ("Vertical", name);
    // The platform value takes part in the match. With no preset left to fit, the name from the
    // previous search must be emptied.
    vertical.m_nFillPlatform = 70;
    EXPECT_EQ(-1, t.FindMatch(vertical, name));
    EXPECT_STREQ("", name);

    // Applying a preset keeps the fill's own colour.
    CFillEffect fill;
    fill.m_crFillColorSolid = 0x0000FF;
    CFillMask applied;
    EXPECT_EQ(1, t.ApplyByName(fill, "Cylinder", &applied));
    EXPECT_EQ(FILL_LINEAR, fill.m_nFillType);
    EXPECT_EQ(270, fill.m_nFillLinearGradientAngle);
    EXPECT_EQ(0x0000FFu, fill.m_crFillColorSolid);
    // The returned mask tells the caller which parts were applied, and the colour is not among
    // them.
    EXPECT_FALSE(applied.m_bColor);
    EXPECT_EQ(0, t.ApplyByName(fill, "cylinder", &applied)) << "names are case-sensitive";
    EXPECT_EQ(-1, t.FindByName("Nothing"));

    CFillPreset extra;
    // Fifteen more presets fill the table from 10 to 25; the next one is refused and the count
    // stays.
    for (int i = t.GetCount(); i < CFillPresetTable::kMaxPresets; ++i)
        EXPECT_EQ(1, t.Add(extra));
    EXPECT_EQ(0, t.Add(extra));
    EXPECT_EQ(25, t.GetCount());
}

TEST(ShadowEffect, VisibilityScaleAndBounds)
{
    // The first two rows sit on either side of the opacity limit, 4 hidden and 5 shown. The last
    // two show that one offset without blur is enough, while no offset and no blur draws nothing.
    struct
    {
        int type, x, y, blur, opacity;
        bool visible;
    } cases[] = {
        {1, 0, 0, 20, 4, false},  {1, 0, 0, 20, 5, true},  {0, 8, 8, 4, 153, false},
        {1, 0, 0, 0, 153, false}, {1, 0, 3, 0, 153, true},
    };
    for (auto& c : cases)
    {
        CShadowEffect s;
        s.m_nShadowEffectType = c.type, s.m_nShadowX = c.x, s.m_nShadowY = c.y;
        s.m_nShadowBlurRadius = c.blur, s.m_nShadowOpacity = c.opacity;
        EXPECT_EQ(c.visible, s.IsVisible()) << c.type << " " << c.opacity;
    }

    // A factor of 1 changes nothing, and the others lie outside the accepted range, so the shadow
    // must keep its defaults.
    for (float factor : {1.0f, 1001.0f, 0.0f, -2.0f})
    {
        CShadowEffect s;
        s.Scale(factor);
        EXPECT_TRUE(s.IsEqual(CShadowEffect())) << factor;
    }
    CShadowEffect s;
    s.Scale(2);
    EXPECT_EQ(16, s.m_nShadowX);
    EXPECT_EQ(8, s.m_nShadowBlurRadius);
    s.Scale(0.3f);
    EXPECT_EQ(5, s.m_nShadowY); // 4.8 + 0.5 truncated

    CShadowEffect off;
    RECT r{0, 0, 100, 100};
    off.InflateBounds(r);
    EXPECT_EQ(CRect(0, 0, 100, 100), CRect(r));
    CShadowEffect on;
    on.m_nShadowEffectType = 1; // offset 8, blur 4
    on.InflateBounds(r);
    // The shadow's own top left corner is at 4, but the shape still reaches 0, so only the right
    // and bottom edges move.
    EXPECT_EQ(CRect(0, 0, 112, 112), CRect(r));
}

TEST(ShadowPresets, MatchingApplyingAndTheDefaultShadow)
{
    CShadowPresetTable t;
    t.BuildDefaults();
    ASSERT_EQ(7, t.GetCount());
    CString name;
    // The default shadow has offsets of 8 and the preset has 0, yet they match because both are
    // off.
    EXPECT_EQ(0, t.FindMatch(CShadowEffect(), name));
    EXPECT_STREQ("No Shadow", name);

    CShadowEffect s;
    s.m_crShadowColor = 0x808080;
    EXPECT_EQ(1, t.ApplyByName(s, "Medium Glow", nullptr));
    EXPECT_EQ(1, s.m_nShadowEffectType);
    EXPECT_EQ(38, s.m_nShadowBlurRadius);
    EXPECT_EQ(0x808080u, s.m_crShadowColor) << "the colour is outside the preset";
    EXPECT_EQ(5, t.FindMatch(s, name)) << "the colour is not compared through the mask";
    EXPECT_STREQ("Medium Glow", name);
    // One step from the preset's 92 is enough to lose the match, as there is no tolerance.
    s.m_nShadowOpacity = 93;
    EXPECT_EQ(-1, t.FindMatch(s, name));

    CShadowEffect before = s;
    // An unknown name returns 0 and must not touch the shadow.
    EXPECT_EQ(0, t.ApplyByName(s, "Huge Glow", nullptr));
    EXPECT_TRUE(s.IsEqual(before));
}
} // namespace
