// Make Same Size, Size to Text, the resize-handle search and the re-fit of
// a text-sector shape to a new size.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/reshape/symbol_trace.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/font_entry.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
// Every figure here uses one plain box with a single text sector. A fake undo engine stands in for
// the real one and logs the calls, so tests can check the undo steps as well as the sizes.
class SameSizeTest : public CEmptyDocFixture
{
protected:
    // The base class comes first because the lines after it already use the document.
    void SetUp() override
    {
        CEmptyDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        m_pOldEngine = SetUndoEngine(&engine);
        const CFigureSymbol boxSymbol =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        box = doc->GetFigSymbols()->AddUniqueCopy(&boxSymbol);
    }
    // The fake engine is a member of the fixture, so the previous one must be put back before the
    // fixture goes away, or the global pointer would dangle.
    void TearDown() override { SetUndoEngine(m_pOldEngine); }

    CFigure* AddFig(const CRect& rc, const char* text = "", BOOL bLabel = FALSE)
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = box;
        f->m_bLabel = bLabel;
        InitDefaultLogFont(&f->m_attribs.m_font.m_lf);
        f->m_attribs.m_font.m_lf.lfHeight = -10;
        f->SetTexts(text, "", -1);
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        return f;
    }
    // The order of the list matters: the last object named is the newest in the selection.
    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        doc->ClearSelection(FALSE);
        for (CDiagramObject* p : objs)
            doc->AddObjToSel(p, 2, FALSE);
    }

    CFakeDocServices services;
    CFakeUndoEngine engine;
    IUndoEngine* m_pOldEngine = nullptr;
    // Index of the box in the document's symbol table; -1 until SetUp has added it.
    int box = -1;
};
} // namespace

TEST_F(SameSizeTest, OtherFiguresTakeTheFirstFiguresSizeButLabelsAndJunctionsKeepTheirs)
{
    struct Case
    {
        // 0 copies the height, 1 the width and 2 both. The others start at 60 by 50 and the model
        // is 200 by 120, so 1 gives 200 by 50 and 0 gives 60 by 120.
        int how;
        CSize expected; // of the second and third figure
    };
    for (const Case& c :
         {Case{1, CSize(200, 50)}, Case{0, CSize(60, 120)}, Case{2, CSize(200, 120)}})
    {
        SCOPED_TRACE(c.how);
        doc->DeleteContents();
        CFigure* label = AddFig(CRect(0, 0, 40, 20), "L", TRUE);
        CFigure* first = AddFig(CRect(100, 100, 300, 220));
        CFigure* second = AddFig(CRect(400, 100, 460, 150));
        CFigure* third = AddFig(CRect(600, 100, 660, 150));
        CFigure* junction = doc->CreateJunctionFig(800, 800, FALSE);
        ASSERT_NE(junction, nullptr);
        auto* con = new CConnector(CConAttribs(), -1, doc.get());
        doc->AddConWithNewId(con);
        con->AttachEnd(1, junction, -1, CPoint(807, 807));
        ASSERT_TRUE(junction->IsJunction());
        // Read after the connector is attached, so only a change made by the command itself can
        // show up as a difference.
        const CRect rcJunction = junction->GetBounds();
        // The newest selected ordinary figure gives the size.
        Select({label, junction, second, third, first});
        // Cleared after selecting, so the first logged call must be the command's own "begin".
        engine.calls.clear();

        doc->MakeSameSize(c.how);

        // With "begin" first and "end" last, the resizing of all the figures lies within one undo
        // step.
        EXPECT_EQ(engine.calls.front(), "begin " + std::to_string(UDMAC_SAMESIZE));
        EXPECT_EQ(engine.calls.back(), "end");
        EXPECT_EQ(second->GetBoundsSize(), c.expected);
        EXPECT_EQ(third->GetBoundsSize(), c.expected);
        EXPECT_EQ(first->GetBounds(), CRect(100, 100, 300, 220));
        EXPECT_EQ(label->GetBounds(), CRect(0, 0, 40, 20));
        EXPECT_EQ(junction->GetBounds(), rcJunction);
    }
}

// A single figure has no other to resize, and labels alone offer no ordinary figure to take a size
// from. The two labels differ in size, so a wrongly copied one would be noticed.
TEST_F(SameSizeTest, OneSelectedFigureOrOnlyLabelsChangeNothing)
{
    CFigure* a = AddFig(CRect(100, 100, 300, 220));
    CFigure* l1 = AddFig(CRect(400, 100, 440, 120), "x", TRUE);
    CFigure* l2 = AddFig(CRect(500, 100, 580, 150), "y", TRUE);
    Select({a});
    doc->MakeSameSize(2);
    Select({l1, l2});
    doc->MakeSameSize(2);
    EXPECT_EQ(a->GetBounds(), CRect(100, 100, 300, 220));
    EXPECT_EQ(l1->GetBounds(), CRect(400, 100, 440, 120));
    EXPECT_EQ(l2->GetBounds(), CRect(500, 100, 580, 150));
}

TEST_F(SameSizeTest, SizeToTextFitsFiguresWithTextAndRestoresTheirBehaviorWords)
{
    CFigure* tight = AddFig(CRect(100, 100, 110, 105), "A longer line of text");
    CFigure* empty = AddFig(CRect(300, 100, 310, 105), "");
    CFigure* fitted = AddFig(CRect(500, 100, 510, 105), "B");
    Select({fitted});
    // This first pass brings the figure to its text size, so the second pass below finds nothing
    // to change on it.
    doc->SizeSelectionToText();
    const CRect rcFitted = fitted->GetBounds();
    // Arbitrary patterns with the size-to-text bit left out, so a bit that the command sets and
    // forgets to clear would show in the comparison at the end.
    tight->m_attribs.m_dwBehavior[0] = 0x12345600 & ~(DWORD)BF1_SIZE_TO_TEXT;
    tight->m_attribs.m_dwBehavior[1] = 0x0F0;
    fitted->m_attribs.m_dwBehavior[0] = 0x4;
    Select({tight, empty, fitted});

    // Of the three selected figures only the tight one counts: the empty one has no text to fit
    // and is skipped.
    EXPECT_EQ(doc->SizeSelectionToText(), 1); // the fitted one stays as it is

    EXPECT_GT(tight->GetBounds().Width(), 10);
    EXPECT_GT(tight->GetBounds().Height(), 5);
    EXPECT_EQ(empty->GetBounds(), CRect(300, 100, 310, 105));
    EXPECT_EQ(fitted->GetBounds(), rcFitted);
    EXPECT_EQ(tight->m_attribs.m_dwBehavior[0], 0x12345600u & ~(DWORD)BF1_SIZE_TO_TEXT);
    EXPECT_EQ(tight->m_attribs.m_dwBehavior[1], 0x0F0u);
    // The word must also be intact on a figure whose size did not change.
    EXPECT_EQ(fitted->m_attribs.m_dwBehavior[0], 0x4u);
}

TEST_F(SameSizeTest, HandleSearchFindsSelectedFiguresButStopsAtAnOpaqueFigureInFront)
{
    CFigure* back = AddFig(CRect(100, 100, 300, 300));
    Select({back});
    // Starts at a value the search never gives here, so the 0 after a miss is known to be written
    // by the search itself.
    short h = -1;
    // One unit inside the bottom right corner, which is handle 9; the middle of the top edge,
    // tried last, is handle 2.
    EXPECT_EQ(doc->FindFigureHandleAt(8, 299, 299, h), back);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(doc->FindFigureHandleAt(8, 200, 200, h), nullptr) << "the centre is no resize handle";
    EXPECT_EQ(h, 0);
    EXPECT_EQ(doc->FindFigureHandleAt(8, 200, 101, h), back);
    EXPECT_EQ(h, 2);
}

// The two modes are chosen independently: kinds 1 and 2 share a fit mode but not a box mode, and
// so do 7 and 9.
TEST(TraceModes, FollowTheOutlineKind)
{
    struct Case
    {
        int kind, fit, boxes;
    };
    for (const Case& c :
         {Case{1, 1, 3}, Case{2, 1, 4}, Case{4, 2, 3}, Case{7, 2, 3}, Case{9, 2, 4}})
    {
        CTraceParams p;
        SetTraceModes(p, c.kind);
        EXPECT_EQ(p.nFitMode, c.fit) << c.kind;
        EXPECT_EQ(p.nBoxMode, c.boxes) << c.kind;
    }
}

TEST_F(SameSizeTest, TracingGivesTheGrowthToTheSectorThatLacksRoom)
{
    // Two compartments: a name row of 512 and a body below.
    CFigureSymbol sym = CShapeBuilder("box r2")
                            .Rect(0, 0, 2048, 2048)
                            .Line(0, 512, 2048, 512)
                            .Box(0, 0, 2048, 512)
                            .Box(0, 512, 2048, 2048)
                            .Build();
    CFigure* f = AddFig(CRect(0, 0, 200, 200));
    CTraceParams p;
    SetTraceModes(p, 9);
    // At 200 high the name row has 512 / 2048 * 200 = 50 units and needs 10, while the body has
    // 150 and needs 300. Only the body is short.
    const CSize need[2] = {CSize(10, 10), CSize(10, 300)};
    FillTraceParams(p, sym, CRect(0, 0, 200, 200), 2, need);
    // The symbol itself is reshaped, from the old rectangle to one twice as high. The divider has
    // to move from 512 to 256 box units, since 256 / 2048 * 400 is again 50.
    ASSERT_TRUE(TraceSymbolOutline(*f, CRect(0, 0, 200, 200), CRect(0, 0, 200, 400), sym, p, 9));
    CRect name, body;
    ASSERT_TRUE(sym.GetTextBoxRect(0, CRect(0, 0, 200, 400), name));
    ASSERT_TRUE(sym.GetTextBoxRect(1, CRect(0, 0, 200, 400), body));
    // The name row keeps its 50 units; the body takes the 200 more.
    EXPECT_NEAR(name.Height(), 50, 1);
    // Plain scaling would give 100 and 300, which also covers both needs, so only the exact
    // heights show that the growth went to the body alone.
    EXPECT_NEAR(body.Height(), 350, 1);
}
