// A figure's texts measured against its text boxes: the size the text needs,
// re-wrapping the sections of a wrapping figure, and a style's measure of a
// text.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/layout/text_extent_memo.h"
#include "editor/text/rich_text.h"
#include "editor/text/text_layout.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Tests get their figures from AddFig and never delete them: each figure is created with the
// document and handed to it.
class FigureTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed metrics go in before anything is measured, so text sizes do not follow the screen
        // of the machine running the tests.
        SetDisplayMetrics({1024, 768, 96, 96});
        AddStandardSymbols(tables);
        doc.reset(CZarnDoc::CreateObject());
        // A fatal failure in SetUp makes the test framework skip the test body, so no test uses a
        // null document.
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { ResetDisplayMetrics(); }

    // Builds a figure at (100, 100). The negative lfHeight asks for a character height of 10
    // rather than a cell height. Bounds are set after the text, so the figure has exactly the
    // asked size whatever SetTexts did to it.
    CFigure* AddFig(int nSymbol, const char* text, int width, int height, bool wrap)
    {
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = nSymbol;
        InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
        pFig->m_attribs.m_font.m_lf.lfHeight = -10;
        if (wrap) pFig->SetBehaviorFlag(BF1_LONG_WRAP, 0, TRUE);
        pFig->SetTexts(text, "", -1);
        pFig->m_rcBounds.SetRect(100, 100, 100 + width, 100 + height);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }

    // The extent of a text laid out in a figure's format.
    CSize Extent(const CFigure& fig, const char* text)
    {
        // Only the format comes from the figure; its own text plays no part. The text is laid out
        // directly, without the figure's sizing methods, which gives the tests an independent
        // value to compare with.
        CTextFormat fmt;
        fig.GetSectorTextFormat(0, fmt, nullptr);
        CTextLineTable t;
        t.Build(text, 0, &fmt, nullptr, TRUE, FALSE, nullptr, 0);
        return t.GetExtent(FALSE);
    }

    // Members are destroyed in reverse order, so the tables outlive the document and its figures.
    CFakeFigTables tables;
    std::unique_ptr<CZarnDoc> doc;
};
} // namespace

TEST_F(FigureTextTest, AWrappingFigureRewrapsWhenItsBoxChanges)
{
    CFigure* fig = AddFig(SYM_ONEBOX, "alpha beta gamma delta epsilon", 2000, 300, true);
    int word = Extent(*fig, "alpha beta").cx;

    // Ten units more than "alpha beta" keeps those two words together, while "gamma delta" is
    // already too wide, so each later word gets a line of its own.
    CRect narrow(100, 100, 100 + word + 10, 400);
    // The height is passed before the width.
    fig->SnapBounds(narrow, narrow.Height(), narrow.Width(), TRUE, 0, 0);
    EXPECT_NE(fig->m_strText.Find("\\softline "), -1);
    // The space between words stays in front of each break, and the space after \softline belongs
    // to the break. Dropping every "\softline " therefore restores the original text exactly.
    EXPECT_EQ(fig->m_strText,
              CString("alpha beta \\softline gamma \\softline delta \\softline epsilon"));
    CTextLineTable t;
    ASSERT_TRUE(fig->LayoutSectorText(0, nullptr, t));
    EXPECT_LE(t.GetMaxLineWidth(FALSE), narrow.Width());

    // Wide again: the soft breaks go, the text is what it was.
    CRect wide(100, 100, 2100, 400);
    fig->SnapBounds(wide, wide.Height(), wide.Width(), TRUE, 0, 0);
    EXPECT_EQ(fig->m_strText, CString("alpha beta gamma delta epsilon"));
}

TEST_F(FigureTextTest, OnlyTheSectionsThatDoNotFitChange)
{
    CFigure* fig = AddFig(SYM_TWOBOX, "", 100, 200, true);
    // Writing the member directly puts in a text with no soft breaks. \sect separates the
    // sections, one for each text box: the long words are section 0, "x" is section 1.
    fig->m_strText = "aaaa bbbb cccc dddd\\sect x";
    // The result is non-zero when some text changed. A second call must return 0, since wrapping
    // an already wrapped text has to give the same breaks.
    EXPECT_NE(fig->WrapTextsToBoxes(), 0);
    CString s0, s1;
    fig->GetText(s0, 0);
    fig->GetText(s1, 1);
    EXPECT_GT(CountTextLines(s0), 1);
    EXPECT_EQ(s1, CString("x"));
    EXPECT_EQ(fig->WrapTextsToBoxes(), 0); // nothing left to change

    // Without the wrap flag even a box only 50 units wide leaves the text as it is.
    CFigure* plain = AddFig(SYM_ONEBOX, "aaaa bbbb cccc dddd", 50, 200, false);
    EXPECT_EQ(plain->WrapTextsToBoxes(), 0);
    EXPECT_EQ(plain->m_strText, CString("aaaa bbbb cccc dddd"));
}

TEST_F(FigureTextTest, TheSizeAFigureNeedsForItsText)
{
    // The 10 by 10 box is far too small, so the expected size can only come from the text.
    CFigure* one = AddFig(SYM_ONEBOX, "Hello\\line world", 10, 10, false);
    CSize text = Extent(*one, "Hello\\line world");
    int w = 0, h = 0;
    one->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(w, text.cx);
    EXPECT_EQ(h, text.cy);

    // Margins add to the text; a box of half the height needs twice the figure.
    int margins[4] = {3, 4, 5, 6};
    one->CalcTextFitSize(w, h, 0, nullptr, margins);
    EXPECT_EQ(w, text.cx + 7);
    EXPECT_EQ(h, text.cy + 11);
    CFigure* two = AddFig(SYM_TWOBOX, "Hello\\line world\\sect x", 10, 10, false);
    two->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    // One unit is left for rounding: for a text 24 high the figure may be 48 to 51 high.
    EXPECT_GE(h / 2, text.cy);
    EXPECT_LE(h / 2, text.cy + 1);

    // A wrapping figure needs nothing for its text in mode 0, but is measured in mode 1.
    CFigure* wrap = AddFig(SYM_ONEBOX, "Hello\\line world", 10, 10, true);
    wrap->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    // This is the same least size of 8 that a figure without text gets below.
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    wrap->CalcTextFitSize(w, h, 1, nullptr, nullptr);
    EXPECT_EQ(w, text.cx);

    // Automatic text scaling asks for the figure scaled by 4 over the smallest size.
    CFigure* scaled = AddFig(SYM_ONEBOX, "big \\fs16 small", 200, 100, false);
    scaled->m_attribs.m_dwBehavior[0] |= BF1_AUTO_TEXT_SCALE;
    // \fs counts in halves, so \fs16 is 8, which is below the font's 10 and becomes the divisor.
    // The 200 by 100 figure then asks for 100 by 50.
    EXPECT_EQ(scaled->GetSmallestTextSize(), 8);
    scaled->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(200 * 4 / 8, 100 * 4 / 8));

    // No text: the least size, or none for labels; no symbol: nothing.
    CFigure* empty = AddFig(SYM_ONEBOX, "", 10, 10, false);
    empty->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(8, 8));
    empty->SetBehaviorFlag(BF1_LABEL_SIZING, 0, TRUE);
    empty->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(0, 0));
    CFigure* none = AddFig(99, "Hello", 10, 10, false);
    none->CalcTextFitSize(w, h, 0, nullptr, nullptr);
    EXPECT_EQ(CSize(w, h), CSize(0, 0));
}

TEST_F(FigureTextTest, HeightAtAWidthAndWidthAtAHeight)
{
    CFigure* fig = AddFig(SYM_ONEBOX, "one two three four five six seven eight", 2000, 200, true);
    CSize line = Extent(*fig, "one two three four five six seven eight");
    int lineHeight = line.cy;
    // The width comes from the argument, not from the figure's bounds.
    EXPECT_EQ(fig->GetTextHeightAtWidth(0, 5000), lineHeight);
    int narrow = Extent(*fig, "three four").cx + 2;
    int tall = fig->GetTextHeightAtWidth(0, narrow);
    EXPECT_GT(tall, 2 * lineHeight);

    // The narrowest width for three lines gives three lines, one unit less gives more.
    int w = fig->GetTextWidthAtHeight(0, 3 * lineHeight);
    // Stops here on -1 or 0, for which the checks at w and w - 1 would mean nothing.
    ASSERT_GT(w, 0);
    EXPECT_LE(fig->GetTextHeightAtWidth(0, w), 3 * lineHeight);
    EXPECT_GT(fig->GetTextHeightAtWidth(0, w - 1), 3 * lineHeight);
    // The full one-line width would also satisfy the height limit, so the answer must be shown to
    // be smaller.
    EXPECT_LT(w, line.cx);
    // A height that cannot hold even the longest word's line count at any width.
    EXPECT_EQ(fig->GetTextWidthAtHeight(0, lineHeight / 2), -1);

    CFigure* plain = AddFig(SYM_ONEBOX, "one two", 20, 20, false);
    // A figure that does not wrap ignores the height and answers with the natural width of its
    // text.
    EXPECT_EQ(plain->GetTextWidthAtHeight(0, 5), Extent(*plain, "one two").cx);
    // -1 marks a section the figure does not have, while an existing but empty section gives 0.
    EXPECT_EQ(plain->GetTextHeightAtWidth(3, 5), -1);
    CFigure* empty = AddFig(SYM_ONEBOX, "", 20, 20, true);
    EXPECT_EQ(empty->GetTextHeightAtWidth(0, 50), 0);
    EXPECT_EQ(empty->GetTextWidthAtHeight(0, 50), 0);
}

TEST_F(FigureTextTest, ANewFigureIsAtLeastTheSizeOfItsText)
{
    CFigAttribs attribs;
    attribs.m_nSymbol = SYM_ONEBOX;
    attribs.m_font.m_lf.lfHeight = -10;
    // The figure is never added to the document, so growing from 5 by 5 to the text's size is the
    // constructor's work alone.
    CFigure fig(CPoint(50, 50), 5, 5, attribs, -1, FALSE, "A longer text", "", FALSE, FALSE, FALSE,
                doc.get());
    CSize text = Extent(fig, "A longer text");
    EXPECT_GE(fig.m_rcBounds.Width(), text.cx);
    EXPECT_GE(fig.m_rcBounds.Height(), text.cy);
}

// While a fit keeps its memo of measured texts, every change that alters
// the layout's inputs is measured afresh: the size asked inside the scope is
// the size a figure without a memo gets.
TEST_F(FigureTextTest, AMemoOfMeasuredTextsAnswersForChangedInputsAsFreshMeasuring)
{
    struct Case
    {
        const char* name;
        // Both objects are passed because line spacing belongs to the document and the other
        // inputs to the figure.
        void (*change)(CFigure&, CZarnDoc&);
    };
    const Case cases[] = {
        {"text", [](CFigure& f, CZarnDoc&) { f.SetTexts("alpha beta gamma delta", "", -1); }},
        {"same length text", [](CFigure& f, CZarnDoc&) { f.SetTexts("WWWWW", "", -1); }},
        {"font height", [](CFigure& f, CZarnDoc&) { f.m_attribs.m_font.m_lf.lfHeight = -20; }},
        {"bold", [](CFigure& f, CZarnDoc&) { f.m_attribs.m_font.m_lf.lfWeight = 700; }},
        {"face", [](CFigure& f, CZarnDoc&)
         { std::strcpy(f.m_attribs.m_font.m_lf.lfFaceName, "Courier New"); }},
        {"text inits", [](CFigure& f, CZarnDoc&) { f.m_strTextInits = "\\fs40 "; }},
        {"rotation", [](CFigure& f, CZarnDoc&) { f.m_nTextRotate = 900; }},
        {"line spacing", [](CFigure&, CZarnDoc& d) { d.m_lineSpacing.m_nMode = LSM_DOUBLE; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The document is shared by all cases, so the spacing changed by one must not reach the
        // next. The figure is new each time.
        doc->m_lineSpacing.Reset();
        CFigure* fig = AddFig(SYM_ONEBOX, "iiiii\\line two", 2000, 300, false);
        CSize before, after;
        {
            CTextExtentScope memo(*doc);
            before = fig->GetSectorTextSize(0, 1, nullptr, nullptr);
            // Asking again with nothing changed must give the same size.
            EXPECT_EQ(fig->GetSectorTextSize(0, 1, nullptr, nullptr), before);
            c.change(*fig, *doc);
            after = fig->GetSectorTextSize(0, 1, nullptr, nullptr);
        }
        EXPECT_EQ(doc->m_pTextExtents, nullptr);
        // Without a real difference in size, a stale answer from the memo would pass the next
        // check unnoticed.
        EXPECT_NE(after, before);
        // The scope has ended, so this call measures without a memo and serves as the reference.
        EXPECT_EQ(after, fig->GetSectorTextSize(0, 1, nullptr, nullptr));
    }
    doc->m_lineSpacing.Reset();
}

// There is no fixture here, so the test sets and resets the metrics itself. It uses only non-fatal
// checks, which lets it reach the reset even after a failure.
TEST(FigStyleText, MeasureTextUsesTheStylesFontAndInits)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    CFigStyle style;
    InitDefaultLogFont(&style.m_attribs.m_font.m_lf);
    style.m_attribs.m_font.m_lf.lfHeight = -10;
    CSize plain, big, wrapped;
    style.MeasureText(plain, "Hello world", 0);
    EXPECT_GT(plain.cx, 0);
    EXPECT_GT(plain.cy, 0);

    style.m_strTextInits = "\\fs40 ";
    style.MeasureText(big, "Hello world", 0);
    // \fs40 is a size of 20, twice the font's 10. Only half as much again is required, because
    // glyph widths and line heights need not double exactly.
    EXPECT_GT(big.cx, plain.cx * 3 / 2);
    EXPECT_GT(big.cy, plain.cy * 3 / 2);

    style.m_strTextInits.Empty();
    // Ten units less than the full line forces a break at the only space, hence exactly two lines.
    style.MeasureText(wrapped, "Hello world", plain.cx - 10);
    EXPECT_LE(wrapped.cx, plain.cx - 10);
    EXPECT_EQ(wrapped.cy, 2 * plain.cy);

    CSize empty;
    style.MeasureText(empty, "", 100);
    EXPECT_EQ(empty.cx, 0);
    // A style still gives an empty text the height of one line, unlike GetTextHeightAtWidth, which
    // gives 0.
    EXPECT_EQ(empty.cy, plain.cy);
    ResetDisplayMetrics();
}
