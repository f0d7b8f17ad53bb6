// The New Diagram Wizard's choices on a document's styles, and the copying
// of style colours into objects that Apply Color Scheme asks for.
#include "editor/model/style_edits/doc_wizard.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
// Each test adds its own styles and reaches them by index. Labels and figures share the one figure
// library, so both kinds go through the same two helpers.
class DocWizardTest : public CEmptyDocFixture
{
protected:
    // A figure or label style in 10 pt Arial, white text, the fill given.
    int AddStyle(const char* name, BOOL bLabel, int nFillType)
    {
        CFigAttribs a;
        a.m_font.SetFaceName("Arial");
        // A negative lfHeight is the GDI form for a character height, so a larger font is a more
        // negative number: 10 grown by 2 is stored as -12.
        a.m_font.m_lf.lfHeight = -10;
        a.m_crTextColor = RGB(255, 255, 255);
        a.m_nSymbol = -1; // no symbol: the fill alone says whether it casts a shadow
        a.m_fill.m_nFillType = nFillType;
        a.m_fill.m_crFillColorSolid = RGB(1, 2, 3);
        CFigStylesLibrary* pLib = doc->GetFigStyles();
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(
            pLib->AddNamedStyle(&a, name, 1, 1, bLabel, "", "", 256, 172, "", "", nullptr, 0, ""));
        return pLib->FindByName(name);
    }
    CFigStyle* Style(int i) { return doc->GetFigStyles()->GetFigStyle(i); }
};
} // namespace

TEST_F(DocWizardTest, FontNameAndSizeChangeReachEveryStyleAndTheCurrentOnes)
{
    const int box = AddStyle("Box", FALSE, FILL_FLAT);
    // A label joins the figure because fonts must reach both kinds, unlike fills and shadows,
    // which the next test finds on figures only.
    const int note = AddStyle("Note", TRUE, FILL_TRANSPARENT);
    ASSERT_TRUE(doc->m_pCurLblStyle);
    // The current label style was not made by AddStyle, so its height is read instead of assumed,
    // and compared as a magnitude to keep the sign out of it.
    const LONG nCurrent = std::abs((LONG)doc->m_pCurLblStyle->m_attribs.m_font.m_lf.lfHeight);
    CShadowEffect none;
    none.m_nShadowEffectType = 0;
    CFillEffect flat;
    flat.m_nFillType = FILL_FLAT;
    // The 2 is a change added to each font's own size, not a new size: the styles go from 10 to 12
    // and the current style from nCurrent to nCurrent + 2.
    ApplyWizardChoices(*doc, 0, 0, "Courier New", 2, FALSE, none, flat, 0);
    for (int i : {box, note})
    {
        EXPECT_STREQ("Courier New", Style(i)->m_attribs.m_font.m_lf.lfFaceName);
        EXPECT_EQ(-12, Style(i)->m_attribs.m_font.m_lf.lfHeight);
    }
    EXPECT_STREQ("Courier New", doc->m_pCurLblStyle->m_attribs.m_font.m_lf.lfFaceName);
    EXPECT_EQ(nCurrent + 2, std::abs((LONG)doc->m_pCurLblStyle->m_attribs.m_font.m_lf.lfHeight));

    // "<As Is>" keeps the face; a font never shrinks below 1 pt.
    ApplyWizardChoices(*doc, 0, 0, "<As Is>", -18, FALSE, none, flat, 0);
    EXPECT_STREQ("Courier New", Style(box)->m_attribs.m_font.m_lf.lfFaceName);
    // 12 less 18 would be -6, so the size stops at 1, stored as -1.
    EXPECT_EQ(-1, Style(box)->m_attribs.m_font.m_lf.lfHeight);
}

TEST_F(DocWizardTest, AGradientKeepsEachStylesEndColourAndTurnsWhiteTextToTheSchemeColour)
{
    const int flatBox = AddStyle("Box", FALSE, FILL_FLAT);
    const int hollow = AddStyle("Hollow", FALSE, FILL_TRANSPARENT);
    // The label gets a flat fill on purpose: were it transparent like the hollow figure, its
    // unchanged fill would not show that labels are exempt.
    const int label = AddStyle("Note", TRUE, FILL_FLAT);
    CShadowEffect shadow;
    shadow.m_nShadowEffectType = 1;
    CFillEffect gradient;
    gradient.m_nFillType = FILL_LINEAR;
    // Both gradient colours differ from the styles' own 1, 2, 3, so the checks below can tell
    // which end was copied and which was kept.
    gradient.m_crFillColorFrom = RGB(10, 20, 30);
    gradient.m_crFillColorSolid = RGB(40, 50, 60);
    gradient.m_nFillLinearGradientAngle = 90;
    // Mode 5 and value 120 are the line spacing, the empty face and 0 ask for no font change, and
    // TRUE asks for the long-wrap behaviour flag. The last colour replaces white text.
    ApplyWizardChoices(*doc, 5, 120, "", 0, TRUE, shadow, gradient, RGB(0, 0, 0x64));

    const CFigAttribs& box = Style(flatBox)->m_attribs;
    EXPECT_EQ(FILL_LINEAR, box.m_fill.m_nFillType);
    EXPECT_EQ(RGB(10, 20, 30), box.m_fill.m_crFillColorFrom);
    EXPECT_EQ(RGB(1, 2, 3), box.m_fill.m_crFillColorSolid) << "the style keeps its own colour";
    EXPECT_EQ(90, box.m_fill.m_nFillLinearGradientAngle);
    EXPECT_EQ(RGB(0, 0, 0x64), box.m_crTextColor);
    EXPECT_TRUE(box.m_bShadow);
    EXPECT_TRUE(box.m_dwBehavior[0] & BF1_LONG_WRAP);

    const CFigAttribs& empty = Style(hollow)->m_attribs;
    EXPECT_EQ(FILL_TRANSPARENT, empty.m_fill.m_nFillType);
    // The text stays white because the gradient did not reach this style; the colour change goes
    // with the new fill.
    EXPECT_EQ(RGB(255, 255, 255), empty.m_crTextColor);
    EXPECT_FALSE(empty.m_bShadow) << "a transparent style casts no shadow";

    // Label styles take fonts only.
    EXPECT_EQ(FILL_FLAT, Style(label)->m_attribs.m_fill.m_nFillType);
    EXPECT_FALSE(Style(label)->m_attribs.m_bShadow);

    // Line spacing is kept once on the document, not in the styles. The whole number 120 passed in
    // is held as a float.
    EXPECT_EQ(5, doc->m_lineSpacing.m_nMode);
    EXPECT_EQ(120.0f, doc->m_lineSpacing.m_fValue);
    // The shadow is held by pointer, so it must exist before its type is read on the next line.
    ASSERT_TRUE(doc->m_pShadow);
    EXPECT_EQ(1, doc->m_pShadow->m_nShadowEffectType);

    // A flat fill leaves the fills alone.
    CFillEffect flat;
    flat.m_nFillType = FILL_FLAT;
    // A start colour unlike the one in place: had the flat fill been copied, 99, 99, 99 would
    // replace the 10, 20, 30 of the first call.
    flat.m_crFillColorFrom = RGB(99, 99, 99);
    ApplyWizardChoices(*doc, 0, 0, "", 0, FALSE, shadow, flat, 0);
    EXPECT_EQ(RGB(10, 20, 30), Style(flatBox)->m_attribs.m_fill.m_crFillColorFrom);
}

TEST_F(DocWizardTest, StyleColoursGoToTheSelectedObjectsOrToAll)
{
    const int box = AddStyle("Box", FALSE, FILL_FLAT);
    // The border, fill and connector colours are odd values that new objects are not expected to
    // have, so finding one on an object means it was copied from the style.
    Style(box)->m_attribs.m_crBorderColor = RGB(7, 7, 7);
    CConAttribs ca;
    ca.m_crColor = RGB(9, 9, 9);
    CConStylesLibrary* pCons = doc->GetConStyles();
    ASSERT_TRUE(pCons->AddNamedStyle(&ca, "Line", 1, 1, "", "", 0, "", 0, 0, 0, 0));
    const int line = pCons->FindByName("Line");

    auto* pSel = new CFigure(doc.get());
    auto* pOther = new CFigure(doc.get());
    auto* pFree = new CFigure(doc.get()); // no style: left alone
    for (CFigure* pFig : {pSel, pOther, pFree})
        doc->AddFigWithNewId(pFig);
    // Two figures share the style and only one gets selected, which separates the selection's
    // update from the update of all objects.
    pSel->m_nStyle = pOther->m_nStyle = box;
    auto* pCon = new CConnector(CConAttribs(), line, doc.get());
    doc->AddConWithNewId(pCon);
    pCon->m_nStyle = line;
    pSel->SetSelected();

    // With the first flag FALSE only the selection is updated: pSel takes the border and fill,
    // while pOther and the connector, which also have styles, stay as they were.
    ApplyStylesToObjects(*doc, FALSE, FALSE);
    EXPECT_EQ(RGB(7, 7, 7), pSel->m_attribs.m_crBorderColor);
    EXPECT_EQ(RGB(1, 2, 3), pSel->m_attribs.m_fill.m_crFillColorSolid);
    EXPECT_NE(RGB(7, 7, 7), pOther->m_attribs.m_crBorderColor);
    EXPECT_NE(RGB(9, 9, 9), pCon->m_attribs.m_crColor);

    // With TRUE the selection no longer matters, and connectors take their colour from the
    // connector library in the same call.
    ApplyStylesToObjects(*doc, TRUE, FALSE);
    EXPECT_EQ(RGB(7, 7, 7), pOther->m_attribs.m_crBorderColor);
    EXPECT_NE(RGB(7, 7, 7), pFree->m_attribs.m_crBorderColor);
    EXPECT_EQ(RGB(9, 9, 9), pCon->m_attribs.m_crColor);
    EXPECT_TRUE(doc->IsModified());
}
