// Fitting a figure to its text: the label that keeps a third more width
// while it is typed into, the least size, automatic text scaling with and
// without text sectors, the aspect a figure keeps, and shrinking the font
// until the text fits.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/layout/doc_line_spacing.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TextFitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        AddStandardSymbols(tables);
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        doc->m_bAlignToGrid = FALSE;
    }
    void TearDown() override { ResetDisplayMetrics(); }

    CFigure* AddFig(const char* text, int width, int height, DWORD w1Set = 0)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = SYM_ONEBOX;
        InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
        pFig->m_attribs.m_font.m_lf.lfHeight = -10;
        pFig->m_attribs.m_dwBehavior[0] |= w1Set;
        pFig->SetTexts(text, "", -1);
        pFig->m_rcBounds.SetRect(100, 100, 100 + width, 100 + height);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }
    CSize Need(CFigure* pFig, const int* pMargins = nullptr)
    {
        int w = 0, h = 0;
        pFig->CalcTextFitSize(w, h, 1, nullptr, pMargins);
        return CSize(w, h);
    }

    CFakeFigTables tables;
    std::unique_ptr<CZarnDoc> doc;
};

TEST_F(TextFitTest, ALabelKeptSizedToItsTextGetsAThirdMoreWidthWhileTyped)
{
    // Label sizing (no least size), kept sized to its text, growing right
    // and down, not wrapping.
    const DWORD label = BF1_LABEL_SIZING | BF1_SIZE_TO_TEXT | BF1_GROW_RIGHT | BF1_GROW_DOWN;
    struct Case
    {
        int nNeed;
        int nWidth133, nWidthPlain;
    };
    for (const Case& c : {Case{100, 133, 100}, Case{3, 3, 3}, Case{250, 332, 250}})
    {
        SCOPED_TRACE(c.nNeed);
        CFigure* pLabel = AddFig("Hello", 40, 40, label);
        pLabel->m_attribs.m_dwBehavior[0] &= ~(DWORD)(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP);
        pLabel->m_attribs.m_dwBehavior[0] |= BF1_GROW_RIGHT | BF1_GROW_DOWN;
        pLabel->m_bLabel = TRUE;
        // Margins (negative where the text alone is wider) make the need.
        const int nText = Need(pLabel).cx;
        const int margins[4] = {c.nNeed - nText, 0, 0, 0};
        ASSERT_EQ(Need(pLabel, margins).cx, c.nNeed);
        FitToText(*pLabel, TRUE, margins);
        EXPECT_EQ(pLabel->GetBounds().Width(), c.nWidth133);
        EXPECT_EQ(pLabel->GetBounds().left, 100) << "it grows to the right";
        FitToText(*pLabel, FALSE, margins);
        EXPECT_EQ(pLabel->GetBounds().Width(), c.nWidthPlain) << "and shrinks back";
    }
}

TEST_F(TextFitTest, AFigureWithoutTextStillGetsTheLeastSizeALabelNeedNot)
{
    CFigure* pFig = AddFig("", 2, 2, BF1_GROW_RIGHT | BF1_GROW_DOWN);
    EXPECT_TRUE(FitToText(*pFig, FALSE, nullptr));
    EXPECT_EQ(pFig->GetBoundsSize(), CSize(8, 8));
    CFigure* pLabel = AddFig("", 2, 2, BF1_LABEL_SIZING);
    pLabel->m_bLabel = TRUE;
    EXPECT_EQ(Need(pLabel), CSize(0, 0));
}

TEST_F(TextFitTest, AutomaticTextScalingNeedsFourTimesTheFigureOverTheSmallestSize)
{
    // The smallest text size is 8 (\fs16): 160 wide needs 80, and one more
    // when the text sectors are used.
    CFigure* pFig = AddFig("big \\fs16 small", 160, 100, BF1_AUTO_TEXT_SCALE);
    ASSERT_EQ(pFig->GetSmallestTextSize(), 8);
    int w = 0, h = 0;
    pFig->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(80, 50));
    const CFigureSymbol sectors =
        CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
    CalcTextFitSize(*pFig, w, h, 0, nullptr, TRUE, &sectors, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(81, 51));
}

TEST_F(TextFitTest, PreserveAspectRatioCoversTheNeedInTheFiguresProportions)
{
    CFigure* pFig = AddFig("x", 200, 100, BF1_KEEP_ASPECT);
    const CSize text = Need(pFig);
    const int margins[4] = {50 - text.cx, 0, 80 - text.cy, 0};
    int w = 0, h = 0;
    pFig->CalcTextFitSize(w, h, 1, nullptr, margins);
    EXPECT_EQ(CSize(w, h), CSize(160, 80));
}

TEST_F(TextFitTest, ShrinkingTheFontStopsWhereTheTextFitsOrLeavesEverythingAsItWas)
{
    // At half the size the text fits the figure exactly.
    CFigure* pSmall = AddFig("Hello \\fs20 big", 10, 10);
    pSmall->m_attribs.m_font.m_lf.lfHeight = -5;
    pSmall->m_strText = "Hello \\fs10 big";
    const CSize half = Need(pSmall);
    CFigure* pFig = AddFig("Hello \\fs20 big", half.cx, half.cy);
    EXPECT_TRUE(ShrinkTextToFit(*pFig));
    EXPECT_LE(pFig->m_attribs.m_font.m_lf.lfHeight, -1);
    EXPECT_GE(pFig->m_attribs.m_font.m_lf.lfHeight, -5);
    EXPECT_EQ(pFig->m_strText.Find("\\fs20"), -1) << "the sizes in the text went down too";
    CRect rc;
    EXPECT_FALSE(pFig->NeedsTextFit(rc, 1, nullptr));

    // A figure smaller than the least size never fits: nothing changes.
    CFigure* pTiny = AddFig("Hello \\fs20 big", 2, 2);
    EXPECT_FALSE(ShrinkTextToFit(*pTiny));
    EXPECT_EQ(pTiny->m_strText, CString("Hello \\fs20 big"));
    EXPECT_EQ(pTiny->m_attribs.m_font.m_lf.lfHeight, -10);
}

TEST_F(TextFitTest, BadSectorsPicturesAndEmptyTextsGiveNothingToFit)
{
    CFigure* pFig = AddFig("Some text", 10, 10);
    CSize growth(5, 5);
    EXPECT_TRUE(SectorFitsText(pFig, 7, nullptr, &growth));
    EXPECT_EQ(growth, CSize(0, 0));
    EXPECT_TRUE(SectorFitsText(pFig, -1, nullptr, nullptr));
    EXPECT_FALSE(SectorFitsText(pFig, 0, nullptr, &growth));
    EXPECT_GT(growth.cx, 0);
    CFigure* pEmpty = AddFig("", 10, 10);
    EXPECT_TRUE(SectorFitsText(pEmpty, 0, nullptr, nullptr));
    EXPECT_EQ(FitSectorToText(*doc, pEmpty, 0, 0, FALSE, nullptr), 0);
}

TEST_F(TextFitTest, WhileOneSideIsDraggedTheOtherIsWhatTheTextNeedsThere)
{
    CFigure* pFig = AddFig("one two three four five six", 2000, 40, BF1_LONG_WRAP);
    const int nLine = pFig->GetTextHeightAtWidth(0, 5000);
    ASSERT_GT(nLine, 0);
    // The box's present width: one line is enough.
    int w = 2000, h = 0;
    ASSERT_TRUE(CalcTextBoundSize(*pFig, w, h));
    EXPECT_EQ(w, 2000);
    EXPECT_EQ(h, nLine);
    // A narrow box wraps the text into more lines.
    pFig->m_rcBounds.right = pFig->m_rcBounds.left + 60;
    w = 60, h = 0;
    ASSERT_TRUE(CalcTextBoundSize(*pFig, w, h));
    EXPECT_GT(h, 2 * nLine);
    // The height given: the width at which the text fits it.
    pFig->m_rcBounds.bottom = pFig->m_rcBounds.top + 3 * nLine;
    w = 0, h = 3 * nLine;
    ASSERT_TRUE(CalcTextBoundSize(*pFig, w, h));
    EXPECT_GT(w, 0);
    EXPECT_LE(pFig->GetTextHeightAtWidth(0, w), 3 * nLine);
    // Both sides given: nothing to fill.
    EXPECT_FALSE(CalcTextBoundSize(*pFig, w, h));
}
} // namespace

TEST_F(TextFitTest, ALineSpacingChangeRefitsTheFiguresKeptSizedToTheirText)
{
    CFigure* pKept = AddFig("One\\line Two\\line Three", 400, 40, BF1_SIZE_TO_TEXT);
    CFigure* pFree = AddFig("One\\line Two\\line Three", 400, 40);
    RefitFigureTexts(*doc);
    const int nSingle = pKept->GetBounds().Height();
    const CRect rcFree = pFree->GetBounds();

    doc->m_lineSpacing.m_nMode = 2; // double spaced
    RefitFigureTexts(*doc);
    EXPECT_GT(pKept->GetBounds().Height(), nSingle);
    EXPECT_EQ(pFree->GetBounds(), rcFree) << "a figure not kept sized to its text keeps its size";
}
