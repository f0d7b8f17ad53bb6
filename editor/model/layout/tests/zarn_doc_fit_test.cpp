/*
 * Checks hit testing, text fitting and label placement against a real document. AddSymbol puts a
 * built shape into the document's symbol table, AddFig makes a figure from the index that comes
 * back, and the test then calls one document operation and reads the figure's bounds. Shapes are
 * described in box units of 0 to 2048, which scale to the figure's rectangle. Tests that measure
 * growth turn grid alignment off first, so that snapping cannot change the sizes they compare.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/document/doc_find.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/text/font_entry.h"
#include "editor/model/labels/staple.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Helpers shared by the tests below. Each one registers what it makes with the document, so a test
// needs only the index or pointer it gets back.
class DocFitTest : public CEmptyDocFixture
{
protected:
    int AddSymbol(const CFigureSymbol& s) { return doc->GetFigSymbols()->AddUniqueCopy(&s); }
    // The bounds are assigned after SetTexts, straight into the field, so the figure starts with
    // exactly the rectangle asked for, even one far too small for its text. The tests depend on
    // that misfit as their starting point.
    CFigure* AddFig(int nSymbol, const CRect& rc, const char* text = "")
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        InitDefaultLogFont(&f->m_attribs.m_font.m_lf);
        // A negative height asks GDI for the height of the characters, not of the cell, so the
        // text is 10 units high.
        f->m_attribs.m_font.m_lf.lfHeight = -10;
        f->SetTexts(text, "", -1);
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        return f;
    }
    CStaple* AddFigLabel(CFigure* pOwner, CFigure* pLabel, int nPos)
    {
        int ox = 0, oy = 0, lx = 0, ly = 0;
        // A failed lookup is only recorded, not fatal: the ASSERT macros return without a value,
        // which a function returning a pointer cannot do.
        EXPECT_TRUE(CStaple::GetPositionAnchors(nPos, ox, oy, lx, ly));
        auto* p = new CStaple(doc.get());
        doc->AddStapleWithNewId(p);
        p->SetFigLabel(pOwner, ox, oy, pLabel, lx, ly, 0, 0);
        return p;
    }
};
} // namespace

// Figures hit only on their outline must still be selectable through the part that holds their
// name, while the rest of the inside lets the hit through.
TEST_F(DocFitTest, TabsAndNameCompartmentsSelectOutlineOnlyFigures)
{
    // "[frame]": frame, then the name tab from (800, 0) round to (0, 400).
    const int frame = AddSymbol(CShapeBuilder("[frame]")
                                    .Rect(0, 0, 2048, 2048)
                                    .Poly({{800, 0}, {800, 300}, {700, 400}, {0, 400}})
                                    .Build());
    // Each shape kind is asserted before any hit test, so a symbol recognised as something else
    // fails here and not as a puzzling miss further down.
    ASSERT_EQ(doc->GetFigSymbols()->GetSymbol(frame)->m_nShapeKind, 124);
    // "package": the tab 0..800 by 0..300 above the body.
    const int package = AddSymbol(
        CShapeBuilder("package")
            .Poly({{0, 0}, {800, 0}, {800, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
            .Line(0, 300, 800, 300)
            .Build());
    ASSERT_EQ(doc->GetFigSymbols()->GetSymbol(package)->m_nShapeKind, 7);
    // "box r2": the name compartment above the divider at 512.
    const int box =
        AddSymbol(CShapeBuilder("box r2").Rect(0, 0, 2048, 2048).Line(0, 512, 2048, 512).Build());
    ASSERT_EQ(doc->GetFigSymbols()->GetSymbol(box)->m_nShapeKind, 1);

    struct Case
    {
        const char* what;
        int symbol;
        // Both points keep well away from every line. In the row box, for example, (1000, 250) is
        // 250 below the top edge and 262 above the divider, so a hit there cannot come from the
        // outline.
        CPoint inPart, inBody;
    };
    // Each figure is 2048 by 2048 at the origin: box units are figure units.
    const Case cases[] = {
        {"name tab of a frame", frame, CPoint(300, 150), CPoint(1200, 1200)},
        {"tab of a package", package, CPoint(400, 150), CPoint(1200, 1200)},
        {"name compartment of a row box", box, CPoint(1000, 250), CPoint(1000, 1300)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFigure* f = AddFig(c.symbol, CRect(0, 0, 2048, 2048));
        // Hit only on its outline: a bracketed name does it alone, the others
        // by behaviour.
        f->SetBehaviorFlag(0x8000000, 0, TRUE);
        f->m_attribs.ClearFill();
        // A figure that is hit over its whole area would pass the first check below without its
        // name part playing any role, so the outline-only state is confirmed first.
        ASSERT_TRUE(f->HitsOnlyOnOutline());
        EXPECT_TRUE(f->HitTest(c.inPart, 2));
        EXPECT_FALSE(f->HitTest(c.inBody, 2));
        // Skipping boxes skips the part too.
        EXPECT_FALSE(f->HitTest(c.inPart, 2, FALSE, TRUE));
    }
}

TEST_F(DocFitTest, WiderMarginsGrowAFigureWhoseTextNoLongerFits)
{
    // "box r3": three compartments of 600, 700 and 748 box units.
    const int box = AddSymbol(CShapeBuilder("box r3")
                                  .Rect(0, 0, 2048, 2048)
                                  .Line(0, 600, 2048, 600)
                                  .Line(0, 1300, 2048, 1300)
                                  .Box(0, 0, 2048, 600)
                                  .Box(0, 600, 2048, 1300)
                                  .Box(0, 1300, 2048, 2048)
                                  .Build());
    doc->m_bAlignToGrid = FALSE;
    // At 90 high the compartments get about 26, 31 and 33 units, each less than the 40 that the
    // new margins alone take, so all three lack room.
    CFigure* f = AddFig(box, CRect(100, 100, 300, 190), "Name\\sect attr\\sect op");
    // At 600 high the smallest compartment has about 175 units, plenty for one line plus 40. This
    // figure shows that wider margins resize only what no longer fits.
    CFigure* roomy = AddFig(box, CRect(500, 100, 900, 700), "Name\\sect attr\\sect op");
    const CRect roomyBefore = roomy->GetBounds();

    ASSERT_EQ(doc->SetFigMargins(20, 20, 20, 20, FALSE), 1);
    // Each compartment now needs its text plus 40 in height.
    EXPECT_GT(f->GetBounds().Height(), 3 * 40);
    // It grows about its centre, as its default behaviour says.
    EXPECT_NEAR(f->GetBounds().CenterPoint().x, 200, 1);
    // The start rectangle has its centre at (200, 145). One unit of slack is allowed because an
    // odd growth cannot be split equally between two sides.
    EXPECT_NEAR(f->GetBounds().CenterPoint().y, 145, 1);
    for (int i = 0; i < 3; ++i)
    {
        CRect rc;
        ASSERT_TRUE(f->GetTextBoxRect(rc, i));
        const CSize need = f->GetSectorTextSize(i, 1, nullptr, nullptr);
        // The extra unit allows for rounding when a divider kept in 2048ths is turned into figure
        // units.
        EXPECT_GE(rc.Height() + 1, need.cy) << "sector " << i;
    }
    EXPECT_EQ(roomy->GetBounds(), roomyBefore);

    // Fitted: nothing more to fit.
    CRect again;
    EXPECT_FALSE(f->NeedsTextFit(again, 0, nullptr));
}

// A label follows a change of the gap only if it stands exactly where the old gap would have put
// it; one the user has moved stays.
TEST_F(DocFitTest, LabelsAtTheOldGapMoveToTheNewOne)
{
    doc->m_nLabelToFigSpacing = 16;
    CFigure* owner = AddFig(0, CRect(200, 200, 400, 300));
    const CSize size(60, 20);
    struct Place
    {
        int pos;
        bool standard;
    };
    const Place places[] = {{1, true}, {5, true}, {12, true}, {8, false}};
    std::vector<std::pair<CFigure*, CRect>> labels;
    for (const Place& p : places)
    {
        CRect rc;
        // The rectangle is worked out with the old gap of 16 before the label exists, so the label
        // starts precisely on its standard place.
        ASSERT_TRUE(doc->CalcFigLabelRect(owner, size, p.pos, rc, 16));
        if (!p.standard) rc.OffsetRect(7, 3); // put aside by the user
        CFigure* label = AddFig(0, rc);
        label->m_bLabel = TRUE;
        AddFigLabel(owner, label, p.pos);
        labels.push_back({label, rc});
    }

    doc->m_nLabelToFigSpacing = 40;
    // The document must already hold the new gap here, as the arguments carry the old one, by
    // which labels still in their standard place are recognised.
    doc->ApplyLabelSpacing(16, 16);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        SCOPED_TRACE(places[i].pos);
        // The expected place is the starting rectangle, replaced by one computed for a gap of 40
        // where the label was in its standard place.
        CRect want = labels[i].second;
        if (places[i].standard)
        {
            ASSERT_TRUE(doc->CalcFigLabelRect(owner, size, places[i].pos, want, 40));
        }
        EXPECT_EQ(labels[i].first->GetBounds(), want);
    }
    // The same gaps again move nothing.
    doc->ApplyLabelSpacing(40, 40);
    for (size_t i = 0; i < labels.size(); ++i)
        if (places[i].standard)
        {
            CRect want;
            doc->CalcFigLabelRect(owner, size, places[i].pos, want, 40);
            EXPECT_EQ(labels[i].first->GetBounds(), want);
        }
}

// Fitting may give a figure a symbol of its own, so many figures changed at once could swell the
// table. Equal results have to share one entry.
TEST_F(DocFitTest, ReplaceAllGrowsTheSymbolTableOnlyByTheShapesItMakes)
{
    const int box = AddSymbol(CShapeBuilder("box r2")
                                  .Rect(0, 0, 2048, 2048)
                                  .Line(0, 1024, 2048, 1024)
                                  .Box(0, 0, 2048, 1024)
                                  .Box(0, 1024, 2048, 2048)
                                  .Build());
    doc->m_bAlignToGrid = FALSE;
    std::vector<CFigure*> figs;
    // Even figures say "two" and odd ones "one", so 400 figures come to just two different texts
    // in boxes of one size.
    for (int i = 0; i < 400; ++i)
        figs.push_back(AddFig(box, CRect(0, 100 * i, 120, 100 * i + 60),
                              i % 2 ? "Name\\sect one" : "Name\\sect two"));
    // Taken after the figures are added and before the replacement, so the difference at the end
    // is due to the fitting alone.
    const int count = doc->GetFigSymbols()->GetCount();
    int nCount = 0;
    // The return value only reports success; the number of replacements comes back through nCount,
    // one for each figure.
    ASSERT_EQ(ReplaceAllText(*doc, CTextSearch{"Name", TRUE, FALSE},
                             "A much longer name, wrapped over several lines of the upper sector",
                             nCount),
              1);
    EXPECT_EQ(400, nCount);
    // Each fit made its shape apart and took an equal entry when there was
    // one: the figures grew, the table by no more than the two texts' shapes.
    EXPECT_GT(figs[0]->GetBounds().Height(), 60);
    // Figures 0 and 1 stand for the two texts, one of each.
    EXPECT_GT(figs[1]->GetBounds().Height(), 60);
    EXPECT_LE(doc->GetFigSymbols()->GetCount(), count + 2);
}

// A figure that has to grow past the edge of the workspace must still end up inside it, whichever
// way it grows.
TEST_F(DocFitTest, FittingKeepsAGrowingFigureWithinTheWorkspace)
{
    const int box =
        AddSymbol(CShapeBuilder("plain").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build());
    doc->m_bAlignToGrid = FALSE;
    // One long unbroken line: the figure must grow far along its text.
    const std::string text(4000, 'x');
    struct Case
    {
        const char* what;
        // One horizontal and one vertical direction, put in place of the defaults further down.
        DWORD grow;
        CRect rc;
    };
    const Case cases[] = {
        {"grows right from near the right edge", BF1_GROW_RIGHT | BF1_GROW_DOWN,
         CRect(14000, 0, 14400, 100)},
        {"grows left from near the left edge", BF1_GROW_LEFT | BF1_GROW_DOWN,
         CRect(-14400, 0, -14000, 100)},
        {"grows about its centre near the right edge", BF1_GROW_HCENTER | BF1_GROW_VCENTER,
         CRect(15000, 15800, 15400, 15900)},
    };
    const CRect& ws = doc->m_rectWorkspace;
    for (const Case& c : cases)
    {
        CFigure* f = AddFig(box, c.rc, text.c_str());
        DWORD& w1 = f->m_attribs.m_dwBehavior[0];
        // Each group is a set of alternatives, so its old choice is cleared before the new one is
        // set. Otherwise the default growth about the centre would stay on beside the direction
        // under test.
        w1 &= ~(DWORD)(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP | BF1_LONG_GROUP | BF1_LINES_GROUP);
        w1 |= c.grow | BF1_LONG_EXPAND | BF1_LINES_EXPAND;
        ASSERT_EQ(doc->FitFigToText(f, 1, FALSE, nullptr), 1) << c.what;
        const CRect rc = f->GetBounds();
        // This guards the four checks after it, which a figure that never grew would pass as well.
        // In the first case, growing right from 14000 by this much would end beyond 24000.
        EXPECT_GT(rc.Width(), 10000) << c.what;
        EXPECT_GE(rc.left, ws.left) << c.what;
        EXPECT_LE(rc.right, ws.right) << c.what;
        EXPECT_GE(rc.top, ws.top) << c.what;
        EXPECT_LE(rc.bottom, ws.bottom) << c.what;
    }
}
