// Fitting one text sector of a compartment figure: the divider the sector
// pushes gives it the room its neighbours can spare, so the figure keeps
// its size; only what the divider cannot give makes the figure grow.
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/font_entry.h"
#include "platform/gdi/dc/display.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test an empty document whose symbol library holds one box with three compartments.
// AddFig places a figure that uses this symbol, FitSectorToText then works on one of its sectors,
// and Box reads a sector's rectangle so that heights before and after can be compared.
class SectorFitTest : public CEmptyDocFixture
{
protected:
    void SetUp() override
    {
        // Text is measured against these display metrics, so fixed values keep the results
        // independent of the machine's screen. They are global, hence the reset in TearDown.
        SetDisplayMetrics({1024, 768, 96, 96});
        CEmptyDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        // "box r3": three compartments split at 600 and 1300 of 2048.
        const CFigureSymbol box = CShapeBuilder("box r3")
                                      .Rect(0, 0, 2048, 2048)
                                      .Line(0, 600, 2048, 600)
                                      .Line(0, 1300, 2048, 1300)
                                      .Box(0, 0, 2048, 600)
                                      .Box(0, 600, 2048, 1300)
                                      .Box(0, 1300, 2048, 2048)
                                      .Build();
        // The builder's symbol is local to SetUp, so the library takes a copy; its index is what
        // AddFig stores in each figure.
        m_nBox = doc->GetFigSymbols()->AddUniqueCopy(&box);
    }
    void TearDown() override { ResetDisplayMetrics(); }

    CFigure* AddFig(const char* text, int height)
    {
        // The symbol's 2048 units are scaled to the figure's height. At 240 the dividers fall near
        // 70 and 152, leaving compartments of about 70, 82 and 88; at 120 they are half as high.
        auto* pFig = new CFigure(doc.get());
        pFig->m_attribs.m_nSymbol = m_nBox;
        InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
        pFig->m_attribs.m_font.m_lf.lfHeight = -10;
        pFig->SetTexts(text, "", -1);
        pFig->m_rcBounds.SetRect(100, 100, 700, 100 + height);
        doc->AddFigWithNewId(pFig);
        return pFig;
    }
    CRect Box(CFigure* pFig, int nSector)
    {
        CRect rc;
        pFig->GetTextBoxRect(rc, nSector);
        return rc;
    }

    int m_nBox = -1;
};
} // namespace

TEST_F(SectorFitTest, TheDividerMovesForTheTopSectorAndTheFigureKeepsItsSize)
{
    CFigure* pFig = AddFig("One\\line Two\\line Three\\sect \\sect ", 240);
    ASSERT_EQ(pFig->GetTextBoxCount(), 3);
    CSize growth;
    // The text must be too tall at the start, otherwise the fit would have nothing to do and the
    // checks on the moved divider would mean little.
    ASSERT_FALSE(SectorFitsText(pFig, 0, nullptr, &growth));
    ASSERT_GT(growth.cy, 0);
    const CRect before = pFig->GetBounds();
    const int nTop = Box(pFig, 0).Height(), nMiddle = Box(pFig, 1).Height();

    EXPECT_EQ(FitSectorToText(*doc, pFig, 0, 0, FALSE, nullptr), 1);
    EXPECT_EQ(pFig->GetBounds(), before) << "the neighbours spared the room";
    EXPECT_NE(pFig->m_attribs.m_nSymbol, m_nBox) << "the figure's own copy was reshaped";
    EXPECT_TRUE(SectorFitsText(pFig, 0, nullptr, nullptr));
    EXPECT_GT(Box(pFig, 0).Height(), nTop);
    EXPECT_LT(Box(pFig, 1).Height(), nMiddle);
    // Other figures may refer to the same index, so moving the divider in this symbol would
    // reshape them too.
    CFigureSymbol* pShared = doc->GetFigSymbols()->GetSymbol(m_nBox);
    ASSERT_NE(pShared, nullptr);
    CFloatRect shared;
    ASSERT_TRUE(pShared->GetTextBox(0, shared));
    EXPECT_FLOAT_EQ(shared.m_fBottom, 600) << "the shared symbol is left alone";
}

TEST_F(SectorFitTest, WhatTheDividerCannotGiveMakesTheFigureGrow)
{
    // Far more lines than the three compartments of a short figure hold.
    CString text;
    for (int i = 0; i < 30; ++i)
        text += i ? "\\line Line" : "Line";
    text += "\\sect \\sect ";
    CFigure* pFig = AddFig(text, 120);
    const CRect before = pFig->GetBounds();
    EXPECT_EQ(FitSectorToText(*doc, pFig, 0, 0, FALSE, nullptr), 1);
    EXPECT_GT(pFig->GetBounds().Height(), before.Height());
    // The stretch that grows the figure rounds to whole units.
    CSize growth;
    // After the fit a shortage of one unit is accepted, because growth is a scaling of the whole
    // figure and the sector gets a rounded share of it.
    SectorFitsText(pFig, 0, nullptr, &growth);
    EXPECT_LE(growth.cy, 1);
    EXPECT_EQ(Box(pFig, 1).Height(), 16) << "the divider gave all it could first";
}
