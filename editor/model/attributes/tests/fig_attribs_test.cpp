/*
 * Checks the font entry and font table, then the figure attribute record that holds a font, a
 * fill, text alignment and two behaviour words. Equality comes in two strengths: IsEqual on a
 * record sees all behaviour bits, while the property mask's Compare passes over transient ones.
 * Later tests follow how alignment, masked copies and symbol traits rewrite the record, mostly
 * from the constructor's defaults of format 0x22 and words 0x24012 and 0x330.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/fig_attribs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(FontEntry, DefaultFontAndEquality)
{
    CFontEntry def;
    EXPECT_EQ(-8, def.m_lf.lfHeight);
    EXPECT_STREQ("Arial", def.m_lf.lfFaceName);
    EXPECT_EQ(0, def.m_lf.lfWeight);

    LOGFONT lf = def.m_lf;
    lf.lfWidth = 7;
    lf.lfEscapement = 900;
    lf.lfStrikeOut = 1;
    lf.lfPitchAndFamily = 2;
    EXPECT_EQ(1, CFontEntry(lf).IsEqual(def))
        << "width, escapement, strike-out and pitch are not compared";
    // The width and the other changes above are still in place but do not count, so the lower-case
    // name alone makes the fonts differ.
    std::strcpy(lf.lfFaceName, "arial");
    EXPECT_EQ(0, CFontEntry(lf).IsEqual(def)) << "face names compare case-sensitively";
    // Back to the default font, which leaves the weight as the one difference.
    lf = def.m_lf;
    lf.lfWeight = 700;
    EXPECT_EQ(0, CFontEntry(lf).IsEqual(def));
}

// Regression: a face name that fills its whole field is cut to 31
// characters, never read or copied past it.
TEST(FontEntry, OverlongFaceNameIsCut)
{
    LOGFONT lf;
    InitDefaultLogFont(&lf);
    // Fills the whole field and leaves no terminating zero, so a plain string copy would run on
    // past it.
    std::memset(lf.lfFaceName, 'F', sizeof lf.lfFaceName);
    CFontEntry e(lf);
    EXPECT_EQ(sizeof lf.lfFaceName - 1, std::strlen(e.m_lf.lfFaceName));
    CFontEntry copy;
    copy.CopyFrom(e);
    EXPECT_EQ(1, copy.IsEqual(e));

    CFontEntry named;
    named.SetFaceName("A face name of well over thirty-one characters");
    EXPECT_STREQ("A face name of well over thirty", named.m_lf.lfFaceName);
    // A null name is taken as an empty one.
    named.SetFaceName(nullptr);
    EXPECT_STREQ("", named.m_lf.lfFaceName);
}

TEST(FontTable, ReuseAndCapacity)
{
    CFontTable t;
    LOGFONT a;
    InitDefaultLogFont(&a);
    LOGFONT b = a;
    b.lfWidth = 5; // still the same font
    LOGFONT c = a;
    std::strcpy(c.lfFaceName, "ARIAL");
    // The flag asks for reuse: a and b share slot 0, and c gets slot 1 because its face name
    // differs in case. Without the flag, a is stored again in slot 2.
    EXPECT_EQ(0, t.FindOrAdd(a, 1));
    EXPECT_EQ(0, t.FindOrAdd(b, 1));
    EXPECT_EQ(1, t.FindOrAdd(c, 1));
    EXPECT_EQ(2, t.FindOrAdd(a, 0)) << "without reuse every call appends";
    EXPECT_EQ(nullptr, t.GetAt(-1));
    EXPECT_EQ(nullptr, t.GetAt(3));
    ASSERT_NE(nullptr, t.GetAt(1));
    EXPECT_STREQ("ARIAL", t.GetAt(1)->m_lf.lfFaceName);

    // Reuse must stay off here, or the equal font would be found each time and the count would
    // never grow.
    while (t.GetCount() < CFontTable::kMaxFonts)
        ASSERT_GE(t.FindOrAdd(a, 0), 0);
    EXPECT_EQ(-1, t.FindOrAdd(a, 0)) << "the 257th font is refused";
    EXPECT_EQ(0, t.FindOrAdd(a, 1)) << "an equal font is still found when full";
    t.DeleteAll();
    EXPECT_EQ(0, t.GetCount());
}

TEST(FigAttribs, DefaultsAndClear)
{
    CFigAttribs a;
    EXPECT_EQ(1, a.m_nBorderWidth);
    EXPECT_EQ(-1, a.m_nIcon);
    EXPECT_EQ(0x22, a.m_wTextFormat);
    EXPECT_EQ(0x24012u, a.m_dwBehavior[0]);
    EXPECT_EQ(0x330u, a.m_dwBehavior[1]);
    EXPECT_EQ(1, a.m_bBindToStyle);
    EXPECT_EQ(FILL_FLAT, a.m_fill.m_nFillType);
    EXPECT_EQ(0xFFFFFFu, a.m_fill.m_crFillColorSolid);
    EXPECT_FALSE(a.HasPicture());

    // Clear is not a return to the constructor's defaults: border and text format drop to 0, the
    // fill turns transparent and the first behaviour word is the junction one.
    CFigAttribs j;
    j.Clear();
    EXPECT_EQ(0, j.m_nBorderWidth);
    EXPECT_EQ(0, j.m_wTextFormat);
    EXPECT_EQ(FILL_TRANSPARENT, j.m_fill.m_nFillType);
    EXPECT_EQ(0x327012u, j.m_dwBehavior[0]);

    CFigAttribs label, figure;
    label.ResetForUserStyle(true);
    EXPECT_EQ(1, label.m_nSymbol);
    EXPECT_EQ(0, label.m_bBindToStyle);
    EXPECT_EQ(FILL_TRANSPARENT, label.m_fill.m_nFillType);
    // 0x4 is left and 0x40 is top.
    EXPECT_EQ(0x44, label.m_wTextFormat) << "expand right and down keep the text left and top";
    figure.ResetForUserStyle(false);
    EXPECT_EQ(0x22, figure.m_wTextFormat);
    EXPECT_EQ(1, figure.m_bBindToStyle);
}

TEST(FigAttribs, TextAlignmentMovesTheGrowthBit)
{
    // The return value tells whether the alignment changed, and the changed words collect the flag
    // bits that flipped. Left alignment 0x4 turns centred growth 0x2 into growth to the right 0x1,
    // so 0x24012 becomes 0x24011 and the flipped bits are 0x3. With adjust off, the format changes
    // but the flags stay.
    struct
    {
        WORD bit;
        bool adjust;
        int ret;
        WORD format;
        DWORD w1, changed;
    } cases[] = {
        {2, true, 0, 0x22, 0x24012, 0},       {4, true, 1, 0x24, 0x24011, 0x3},
        {1, true, 1, 0x21, 0x24014, 0x6},     {4, false, 1, 0x24, 0x24012, 0},
        {0x40, true, 1, 0x42, 0x24022, 0x30}, {0x10, true, 1, 0x12, 0x2400A, 0x18},
    };
    for (auto& c : cases)
    {
        CFigAttribs a;
        DWORD changed[2] = {0, 0};
        EXPECT_EQ(c.ret, a.SetTextAlign(c.bit, c.adjust, changed)) << c.bit;
        EXPECT_EQ(c.format, a.m_wTextFormat) << c.bit;
        EXPECT_EQ(c.w1, a.m_dwBehavior[0]) << c.bit;
        EXPECT_EQ(c.changed, changed[0]) << c.bit;
        EXPECT_EQ(0u, changed[1]);
    }
}

TEST(FigAttribs, EqualityMaskedCopyAndCompare)
{
    CFigAttribs a, b;
    b.m_font.m_lf.lfWidth = 12;
    b.m_font.m_lf.lfEscapement = 450;
    EXPECT_TRUE(a.IsEqual(b)) << "font width and escapement are not compared";

    CFigPropMask mask;
    mask.Compare(&a, &a);
    EXPECT_EQ(0, mask.CountSet());
    // These two bits are ignored by the mask's Compare but not by IsEqual.
    b.m_dwBehavior[0] |= 0x80000000;
    b.m_dwBehavior[1] |= 0x8;
    mask.Compare(&a, &b);
    EXPECT_EQ(0, mask.CountSet()) << "transient bits do not count";
    EXPECT_FALSE(a.IsEqual(b));

    b.m_dwBehavior[0] = 0x24011;
    b.m_crBorderColor = 0xFF;
    b.m_nSymbol = 4;
    b.m_fill.m_nFillType = FILL_LINEAR;
    mask.Compare(&a, &b);
    EXPECT_TRUE(mask.m_bBorderColor);
    EXPECT_TRUE(mask.m_bSymbol);
    // 0x24011 and 0x24012 differ in bits 0x3, yet the mask holds 1: a single mark stands for the
    // horizontal growth choice.
    EXPECT_EQ(1u, mask.m_dwBehaviorMask[0]);
    EXPECT_TRUE(mask.m_fillMask.m_bSettings);

    // A behaviour mask of 7 copies exactly the horizontal growth bits.
    CFigAttribs src, dst;
    // Nearly all bits are set, so any bit copied from outside the mask would show. The low three
    // are 100, and the result is 0x24010 plus 0x4, or 0x24014.
    src.m_dwBehavior[0] = 0xFFFFFFFC | 0x4;
    src.m_nBorderWidth = 9;
    CFigPropMask only;
    only.m_dwBehaviorMask[0] = 7;
    dst.CopyMasked(&src, &only);
    EXPECT_EQ((0x24012u & ~7u) | 4u, dst.m_dwBehavior[0]);
    EXPECT_EQ(1, dst.m_nBorderWidth);

    // The symbol flag moves the symbol, icon and picture together.
    src.m_nSymbol = 3, src.m_nIcon = 2, src.m_nPictureType = 1, src.m_hPicture = 77;
    only.SetAll(0);
    only.m_bSymbol = 1;
    dst.CopyMasked(&src, &only);
    EXPECT_EQ(3, dst.m_nSymbol);
    EXPECT_EQ(2, dst.m_nIcon);
    EXPECT_TRUE(dst.HasPicture());

    // With every flag set, the masked copy amounts to a full one, so even IsEqual finds no
    // difference.
    only.SetAll(1);
    dst.CopyMasked(&src, &only);
    EXPECT_TRUE(dst.IsEqual(src));
}

TEST(FigAttribs, SymbolPresets)
{
    // Names are matched with case: "Stub State Left" and "box" keep the constructor's values. The
    // format and growth bits need not agree; "[bracket" keeps centred text 0x22 but grows right
    // and down, 0x21.
    struct
    {
        const char* name;
        int kind;
        WORD format;
        DWORD w1, w2;
    } cases[] = {
        {"stub state", -1, 0x22, 0x24192, 0x300},
        {"stub state left", -1, 0x24, 0x24191, 0x300},
        {"Stub State Left", -1, 0x22, 0x24012, 0x330},
        {"message flow dnr", -1, 0x41, 0x241A4, 0x0},
        {"box", -1, 0x22, 0x24012, 0x330},
        {"lifeline", 29, 0x22, 0x18024012, 0x116},
        {"fork", 7, 0x22, 0x1024012, 0x334},
        {"port", 60, 0x22, 0x1024012, 0x34},
        {"[bracket", -1, 0x22, 0x1024021, 0x3},
    };
    for (auto& c : cases)
    {
        CFigAttribs a;
        CSymbolTraits t;
        t.m_pszName = c.name;
        t.m_nUmlKind = c.kind;
        a.ApplySymbolPreset(&t);
        EXPECT_EQ(c.format, a.m_wTextFormat) << c.name;
        EXPECT_EQ(c.w1, a.m_dwBehavior[0]) << c.name << std::hex << " " << a.m_dwBehavior[0];
        EXPECT_EQ(c.w2, a.m_dwBehavior[1]) << c.name << std::hex << " " << a.m_dwBehavior[1];
    }

    CFigAttribs s;
    CSymbolTraits silhouette;
    silhouette.m_bSilhouette = true;
    // A border colour other than 0, so that the silhouette preset has something to overwrite.
    s.m_crBorderColor = 0xFF;
    s.ApplySymbolPreset(&silhouette);
    EXPECT_EQ(FILL_FLAT, s.m_fill.m_nFillType);
    EXPECT_EQ(0u, s.m_fill.m_crFillColorSolid);
    EXPECT_EQ(0u, s.m_crBorderColor);
    CSymbolTraits hollow;
    hollow.m_bHasFill = false;
    s.ApplySymbolPreset(&hollow);
    EXPECT_EQ(FILL_TRANSPARENT, s.m_fill.m_nFillType);
    // Null traits count as a symbol that has a fill, so the transparent fill left by the step
    // above turns flat again.
    s.SetDefaultFill(nullptr);
    EXPECT_EQ(FILL_FLAT, s.m_fill.m_nFillType);
    s.SetDefaultFill(&hollow);
    EXPECT_EQ(FILL_TRANSPARENT, s.m_fill.m_nFillType);
}
} // namespace
