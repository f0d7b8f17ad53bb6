// Insert Symbol's document side and its smart defaults, with the real undo
// engine.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/style_edits/doc_insert_symbol.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_services.h"

namespace
{
// Runs ApplySmartDefaults and InsertSymbolFigure on a document emptied in SetUp. The first fills a
// CFigAttribs with values that enough figures share, counting only figures whose symbol name
// starts with the prefix when one is given. The second puts a new figure at the next cascade
// point, so the placement tests start or reset the cascade before inserting. The view test also
// replaces the service that reports the visible area with one that reads g_viewArea.
class InsertSymbolTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
    }
    // The index is looked up by name because NewSymbol returns a pointer, while m_nSymbol and
    // InsertSymbolFigure take an index. A test should therefore use each name once.
    int AddSymbol(const char* pszName, BOOL bFixedAspect = FALSE)
    {
        CFigureSymbol* pSym = doc->GetFigSymbols()->NewSymbol();
        pSym->m_strName = pszName;
        pSym->m_bFixedAspect = bFixedAspect;
        return doc->GetFigSymbols()->FindByName(pszName);
    }
    void AddFigsWithBorder(int nCount, int nWidth)
    {
        for (int i = 0; i < nCount; ++i)
            NewFig(0, 0, 100, 100)->m_attribs.m_nBorderWidth = nWidth;
    }
};

TEST_F(InsertSymbolTest, SmartDefaultsTakeWhatEightyPercentOfTheFiguresShare)
{
    const struct
    {
        int nThree, nOne;
        // -1 means that the default must survive. Eight of ten is exactly 80 percent and is
        // enough; seven of ten is not.
        int nExpected;
    } cases[] = {{8, 2, 3}, {7, 3, -1}, {10, 0, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nThree);
        doc->DeleteContents();
        AddFigsWithBorder(c.nThree, 3);
        AddFigsWithBorder(c.nOne, 1);
        CFigAttribs attribs;
        attribs.Reset();
        // Read after Reset and before the call, so that the 7 to 3 case can tell an untouched
        // value from a written one.
        const int nDefault = attribs.m_nBorderWidth;
        ApplySmartDefaults(*doc, attribs, nullptr);
        EXPECT_EQ(attribs.m_nBorderWidth, c.nExpected < 0 ? nDefault : c.nExpected);
    }
}

TEST_F(InsertSymbolTest, SmartDefaultsOfAnEmptyDiagramComeFromTheFigureStylesAndPrefixesFilter)
{
    CFigAttribs styled;
    styled.m_crTextColor = RGB(0, 128, 0);
    // SetUp left no figures, so these three styles with the same text colour are all there is to
    // draw a default from.
    for (const char* name : {"S1", "S2", "S3"})
        AddNewFigStyle(*doc, &styled, name, TRUE, TRUE, FALSE, "", "", 200, 100, "", "", nullptr,
                       FALSE, "");
    CFigAttribs attribs;
    attribs.Reset();
    ApplySmartDefaults(*doc, attribs, nullptr);
    EXPECT_EQ(attribs.m_crTextColor, RGB(0, 128, 0));

    // Only figures whose symbol name begins with the prefix count.
    const int nBracket = AddSymbol("[brace]");
    const int nBox = AddSymbol("box");
    // One bracket figure has width 7. The four boxes have 2, 2, 2 and 5.
    for (int nWidth : {7, 2, 2, 2, 5})
    {
        CFigure* pFig = NewFig(0, 0, 100, 100);
        pFig->m_attribs.m_nSymbol = nWidth == 7 ? nBracket : nBox;
        pFig->m_attribs.m_nBorderWidth = nWidth;
    }
    attribs.Reset();
    ApplySmartDefaults(*doc, attribs, "[");
    EXPECT_EQ(attribs.m_nBorderWidth, 7);
    // There is no Reset before this call, so the 7 left by the last one shows that nothing was
    // written: width 2 has only three of five figures.
    ApplySmartDefaults(*doc, attribs, nullptr);
    EXPECT_EQ(attribs.m_nBorderWidth, 7) << "three of five is below the threshold of four";
    // Three of four is 75 percent and still passes, which fits a threshold rounded down: 80
    // percent of 4 is 3.2, taken as 3.
    ApplySmartDefaults(*doc, attribs, "box");
    EXPECT_EQ(attribs.m_nBorderWidth, 2) << "three of the four boxes";
}

TEST_F(InsertSymbolTest, InsertedSymbolsLandOneCascadeStepApartAndFixedAspectKeepsTheAspect)
{
    const int nFree = AddSymbol("cloud");
    const int nFixed = AddSymbol("gear", TRUE);
    // Grid alignment could move the figures off the exact cascade points compared below.
    doc->m_bAlignToGrid = FALSE;
    // The places the cascade hands out from this start.
    CPoint a, b;
    doc->StartInsertCascade(CPoint(1000, 1000));
    doc->GetNextInsertPoint(a);
    doc->GetNextInsertPoint(b);
    ASSERT_NE(a, b);
    // Starting again from the same point makes the cascade hand out a and b a second time, now to
    // the two inserted figures.
    doc->StartInsertCascade(CPoint(1000, 1000));
    CFigure* p1 = InsertSymbolFigure(*doc, nFree);
    CFigure* p2 = InsertSymbolFigure(*doc, nFixed);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->m_rcBounds.Size(), CSize(128, 96));
    EXPECT_EQ(p1->m_rcBounds.TopLeft(), a);
    EXPECT_EQ(p2->m_rcBounds.TopLeft(), b) << "one cascade step apart";

    EXPECT_FALSE(p1->TestBehavior(BF1_KEEP_ASPECT, 0));
    EXPECT_TRUE(p1->TestBehavior(0, BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT));
    EXPECT_TRUE(p2->TestBehavior(BF1_KEEP_ASPECT, 0)) << "Preserve aspect ratio";
    EXPECT_FALSE(p2->TestBehavior(0, BF2_SNAP_WIDTH));
    // Each snap flag is asked for by itself, so the check does not depend on whether a combined
    // mask means either flag or both.
    EXPECT_FALSE(p2->TestBehavior(0, BF2_SNAP_HEIGHT));
    EXPECT_EQ(p2->m_nStyle, -1);
    EXPECT_TRUE(p2->IsSelected());

    EXPECT_EQ(Undo(doc.get()), UDMAC_INSFROMGALLERY);
    // Only the last insertion was undone. From here p2 is just an address to look for and must not
    // be dereferenced.
    EXPECT_FALSE(doc->m_pObjList->Contains(p2));
    EXPECT_EQ(InsertSymbolFigure(*doc, 999), nullptr);
}

// Held at namespace scope because the service callback is a plain function with no context
// argument.
CRect g_viewArea;
BOOL ViewArea(CRect& rc)
{
    rc = g_viewArea;
    return TRUE;
}

TEST_F(InsertSymbolTest, AViewShowingMostlySpaceBesideThePageGetsTheSymbolOnTheVisiblePage)
{
    const int nSymbol = AddSymbol("cloud");
    doc->m_bAlignToGrid = FALSE;
    doc->m_rectPoster.SetRect(0, 0, 2176, 2816);
    CZarnServices services = ZarnServices();
    services.pfnActiveViewArea = ViewArea;
    CScopedZarnServices scoped(services);
    // The view shows the page's top-left corner at its bottom right.
    g_viewArea.SetRect(-3000, -2000, 600, 500);
    ResetInsertCascade();
    CFigure* pFig = InsertSymbolFigure(*doc, nSymbol);
    ASSERT_NE(pFig, nullptr);
    CRect onPage;
    EXPECT_TRUE(onPage.IntersectRect(&pFig->m_rcBounds, &doc->m_rectPoster) &&
                onPage == pFig->m_rcBounds)
        << pFig->m_rcBounds.left << "," << pFig->m_rcBounds.top;
    EXPECT_TRUE(onPage.IntersectRect(&pFig->m_rcBounds, &g_viewArea) && onPage == pFig->m_rcBounds);
    // A view on the page keeps the cascade's place.
    g_viewArea.SetRect(0, 0, 1000, 800);
    ResetInsertCascade();
    pFig = InsertSymbolFigure(*doc, nSymbol);
    ASSERT_NE(pFig, nullptr);
    // The centre of the 1000 by 800 view becomes the figure's top left corner.
    EXPECT_EQ(pFig->m_rcBounds.TopLeft(), CPoint(500, 400));
    // The cascade's place is not tied to the document, so it is reset to keep it from reaching a
    // later test.
    ResetInsertCascade();
}
} // namespace
