/*
 * Checks how a figure parts from a symbol it shares when it is reshaped, be it by committing a
 * private copy, moving a handle or stretching a sector. Typically a test puts a small built symbol
 * in the document's table, points figures at it by index, and then looks at the figure's index,
 * the table's count or the calls the fake undo engine recorded. Where the original must stay as it
 * was, its code is read back directly.
 */
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/symbol_code.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Swaps the fake engine in for the length of each test. The engine is a member of the fixture, so
// TearDown has to put the old one back before it goes away with the object.
class FigureReshapeTest : public CEmptyDocFixture
{
protected:
    void SetUp() override
    {
        CEmptyDocFixture::SetUp();
        m_pOldEngine = SetUndoEngine(&engine);
    }
    void TearDown() override { SetUndoEngine(m_pOldEngine); }

    CFigSymbolsLibrary& Table() { return *doc->GetFigSymbols(); }
    int AddSymbol(const CFigureSymbol& s) { return Table().AddUniqueCopy(&s); }
    CFigure* AddFig(int nSymbol, const CRect& rc)
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        // Drops whatever adding the figure recorded, so that a test sees the calls of its own
        // edits; calls recorded earlier in the test go too.
        engine.calls.clear();
        return f;
    }
    // "box r2" split at box unit y.
    int AddBoxR2(float y)
    {
        return AddSymbol(CShapeBuilder("box r2")
                             .Rect(0, 0, 2048, 2048)
                             .Line(0, y, 2048, y)
                             .Box(0, 0, 2048, y)
                             .Box(0, y, 2048, 2048)
                             .Build());
    }
    float DividerY(const CFigure& f)
    {
        const CFigureSymbol& s = *Table().GetSymbol(f.m_attribs.m_nSymbol);
        // Skips the rectangle (one opcode byte and 32 bytes of operands) and then the line's
        // opcode to reach the line's first point.
        return ReadCode<CFloatPoint>(s.GetCode() + s.GetOutlineOffset() + 1 + 33).m_fY;
    }

    CFakeUndoEngine engine;
    IUndoEngine* m_pOldEngine = nullptr;
};
} // namespace

TEST_F(FigureReshapeTest, APrivateCopyIsMadeCommittedAsOneStepOrRevertedAndDeleted)
{
    const int shared = AddBoxR2(1024);
    CFigure* f = AddFig(shared, CRect(0, 0, 200, 200));
    const int count = Table().GetCount();

    int old = -1;
    ASSERT_TRUE(f->ResolveSymbolIndex(&old));
    EXPECT_EQ(shared, old);
    const int copy = f->m_attribs.m_nSymbol;
    // The copy is appended, so its index is the table's former count.
    EXPECT_EQ(count, copy);
    EXPECT_NE(Table().GetSymbol(shared)->m_strName, Table().GetSymbol(copy)->m_strName);
    EXPECT_TRUE(engine.calls.empty()) << "the copy alone writes no undo record";

    ASSERT_TRUE(f->RevertSymbol(old));
    EXPECT_EQ(shared, f->m_attribs.m_nSymbol);
    EXPECT_EQ(count, Table().GetCount()) << "the copy is deleted";
    EXPECT_FALSE(f->RevertSymbol(shared)) << "already shared";

    ASSERT_TRUE(f->ResolveSymbolIndex(&old));
    const int mine = f->m_attribs.m_nSymbol;
    // Puts the figure back on the shared symbol first: CommitReshape is to switch it to the copy
    // itself, within one begin and end pair.
    f->m_attribs.m_nSymbol = old;
    doc->CommitReshape(f, mine, TRUE);
    EXPECT_EQ(mine, f->m_attribs.m_nSymbol);
    EXPECT_EQ((std::vector<std::string>{"begin " + std::to_string(UDMAC_RESHAPE),
                                        "log UDOC_FIGPROPS", "end"}),
              engine.calls);
    EXPECT_TRUE(doc->IsModified());

    engine.calls.clear();
    doc->CommitReshape(f, 999, TRUE);
    doc->CommitReshape(nullptr, mine, TRUE);
    EXPECT_TRUE(engine.calls.empty()) << "no step for an index that names no symbol";
}

TEST_F(FigureReshapeTest, AFigureWithoutSymbolGetsNoCopy)
{
    CFigure* f = AddFig(999, CRect(0, 0, 100, 100));
    // A value that is no index, to show that a failed call leaves the out parameter alone.
    int old = -7;
    EXPECT_FALSE(f->ResolveSymbolIndex(&old));
    EXPECT_EQ(-7, old);
    EXPECT_EQ(999, f->m_attribs.m_nSymbol);
    EXPECT_FALSE(f->IsReshapeHandleMovable(0));
}

TEST_F(FigureReshapeTest, ProgrammaticMovesReshapeACopyOrLeaveTheSharedSymbol)
{
    const int shared = AddBoxR2(1024);
    // With a height of 2049 the primitives span 2048, so one unit of the figure is one box unit
    // and the move by 500 below takes the divider from 1024 to 1524.
    CFigure* f = AddFig(shared, CRect(0, 0, 201, 2049));
    const int count = Table().GetCount();
    POINT pos;
    ASSERT_TRUE(Table().GetSymbol(shared)->GetHandlePoint(0, pos, f->GetBounds()));

    // Moves that are refused must not leave a copy behind, which the unchanged count below shows.
    EXPECT_FALSE(doc->MoveReshapeHandle(f, 0, CPoint(pos), -1)) << "already there";
    EXPECT_FALSE(doc->MoveReshapeHandle(f, 3, CPoint(10, 10), -1)) << "no such handle";
    EXPECT_EQ(count, Table().GetCount());

    ASSERT_TRUE(doc->MoveReshapeHandle(f, 0, CPoint(pos.x, pos.y + 500), -1));
    EXPECT_NE(shared, f->m_attribs.m_nSymbol);
    EXPECT_NEAR(1524, DividerY(*f), 1.0);
    EXPECT_EQ((std::vector<std::string>{"log UDOC_FIGPROPS"}), engine.calls);
    EXPECT_FLOAT_EQ(1024, ReadCode<CFloatPoint>(Table().GetSymbol(shared)->GetCode() + 34).m_fY)
        << "the shared symbol is untouched";
}

TEST_F(FigureReshapeTest, AHandleThatTheSectorsHoldOnBothSidesIsNotMovable)
{
    // 32 units high (the primitives span 33 - 1) split in the middle: each
    // sector keeps its 16 units.
    CFigure* tight = AddFig(AddBoxR2(1024), CRect(0, 0, 100, 33));
    EXPECT_FALSE(tight->IsReshapeHandleMovable(0));
    // Here each half is about 99 units high against the 16 of the tight figure, so the divider has
    // room to move.
    CFigure* roomy = AddFig(AddBoxR2(1024), CRect(0, 0, 100, 200));
    EXPECT_TRUE(roomy->IsReshapeHandleMovable(0));
    EXPECT_FALSE(roomy->IsReshapeHandleMovable(1));
}

TEST_F(FigureReshapeTest, StretchingASectorUsesACopyAndRecordsOnlyWhatItChanges)
{
    auto roundedR2 = [&](float divider)
    {
        std::vector<CFloatPoint> pts;
        for (const POINT& p : g_ptRoundRect69)
            pts.emplace_back(p.x * 2.048f, p.y * 2.048f);
        return AddSymbol(CShapeBuilder("rounded r2")
                             .Poly(pts)
                             .Line(0, divider, 2048, divider)
                             .Box(100, 0, 1948, divider)
                             .Box(100, divider, 1948, 2048)
                             .Build());
    };
    // The corner arcs reach down to 191 * 2.048, about 391, so a divider at 300 cuts through them,
    // and the stretch of the sector above it is refused with neither figure nor table changed. The
    // divider at 1000 further down leaves that sector straight sides from 391 on.
    const int refused = roundedR2(300);
    CFigure* f = AddFig(refused, CRect(0, 0, 400, 400));
    const int count = Table().GetCount();
    EXPECT_FALSE(doc->StretchFigureSector(f, 0, SIZE{400, 400}, SIZE{400, 600}));
    EXPECT_EQ(refused, f->m_attribs.m_nSymbol);
    EXPECT_EQ(count, Table().GetCount());

    engine.calls.clear();
    CFigure* g = AddFig(roundedR2(1000), CRect(0, 0, 400, 400));
    EXPECT_TRUE(doc->StretchFigureSector(g, 0, SIZE{400, 400}, SIZE{400, 600}));
    EXPECT_EQ((std::vector<std::string>{"log UDOC_FIGPROPS"}), engine.calls);
}

TEST_F(FigureReshapeTest, FiguresStretchedAlikeShareOneCopyAndTheOriginalStays)
{
    const int shared = AddBoxR2(1024);
    std::vector<CFigure*> figs;
    for (int i = 0; i < 1000; ++i)
        figs.push_back(AddFig(shared, CRect(0, 0, 400, 400)));
    const int count = Table().GetCount();
    // Every call starts from the same symbol with the same sizes and so yields the same shape; the
    // table has to reuse the first entry instead of adding a thousand.
    for (CFigure* f : figs)
        ASSERT_TRUE(doc->StretchFigureSector(f, 0, SIZE{400, 400}, SIZE{400, 600}));
    EXPECT_EQ(count + 1, Table().GetCount()) << "one entry for one shape";
    const int copy = figs[0]->m_attribs.m_nSymbol;
    EXPECT_NE(shared, copy);
    for (CFigure* f : figs)
        EXPECT_EQ(copy, f->m_attribs.m_nSymbol);
    EXPECT_NEAR(1024, ReadCode<CFloatPoint>(Table().GetSymbol(shared)->GetCode() + 34).m_fY, 1.0);

    // Another stretch makes one more shape; the first figure's further
    // stretch leaves the copy it shared as it was.
    const float divider = DividerY(*figs[1]);
    // Both figures already hold the shape made for 400 by 600, so this second stretch starts from
    // that size, and they must meet again in one new entry.
    ASSERT_TRUE(doc->StretchFigureSector(figs[0], 0, SIZE{400, 600}, SIZE{400, 800}));
    ASSERT_TRUE(doc->StretchFigureSector(figs[2], 0, SIZE{400, 600}, SIZE{400, 800}));
    EXPECT_EQ(count + 2, Table().GetCount());
    EXPECT_EQ(figs[0]->m_attribs.m_nSymbol, figs[2]->m_attribs.m_nSymbol);
    EXPECT_EQ(copy, figs[1]->m_attribs.m_nSymbol);
    EXPECT_FLOAT_EQ(divider, DividerY(*figs[1]));
    EXPECT_NE(divider, DividerY(*figs[0]));
}
