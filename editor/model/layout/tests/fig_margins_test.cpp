/*
 * Checks how margins turn into the insets of a symbol's text boxes, by setting margins and
 * measuring the insets back on a rectangle. The first tests call SetTextBoxMargins directly on
 * built symbols. The others go through a document, from ApplyFigMargins or SetFigMargins down to
 * the figures' symbols, with the fit and label-spacing services replaced by functions that log
 * their arguments in file-level variables. The fixture empties these logs before each test, since
 * they are shared. The last test installs an undo engine that refuses records and expects the
 * change to be taken back.
 */
#include "editor/model/layout/fig_margins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using Insets = std::array<int, 4>; // left, right, top, bottom

Insets InsetsOf(const CFigureSymbol& s, int i, const RECT& rc)
{
    // Zeroed first, so a box for which GetTextBoxInsets writes nothing reads as four zeros.
    Insets v{};
    s.GetTextBoxInsets(i, rc, v[0], v[1], v[2], v[3]);
    return v;
}

// A kind-0 symbol whose one text box has a frame (its sector) and side flags.
CFigureSymbol FramedSymbol(const CFloatRect& frame, int sideFlags = 0)
{
    // The frame is passed both as the text box and as its sector, so the box fills its sector
    // until margins are set.
    return CShapeBuilder("framed")
        .Rect(0, 0, 2048, 2048)
        .FramedBox(frame, frame, sideFlags)
        .Build();
}

// "box r3": three compartments split at 600 and 1300.
CFigureSymbol BoxR3()
{
    // The boxes fill their compartments edge to edge, so any inset measured later comes from
    // applied margins.
    return CShapeBuilder("box r3")
        .Rect(0, 0, 2048, 2048)
        .Line(0, 600, 2048, 600)
        .Line(0, 1300, 2048, 1300)
        .Box(0, 0, 2048, 600)
        .Box(0, 600, 2048, 1300)
        .Box(0, 1300, 2048, 2048)
        .Build();
}
} // namespace

TEST(FigMarginsSymbol, MarginsShrinkToKeepTheTextRoom)
{
    const RECT rc = UnitRect();
    struct Case
    {
        const char* what;
        CFloatRect frame;
        int flags;
        Insets margins, want;
    };
    // The frame sizes give the expected values. A width of 50 less 32 leaves 18, or 9 a side; a
    // height of 30 less 16 leaves 14, or 7 each. With one side flagged, the other gets what is
    // left after the 12 asked for on both: 18 - 12 = 6 across and 14 - 12 = 2 down. The INT_MAX
    // row must not overflow: 300 - 32 = 268 gives 134, and 300 - 16 = 284 gives 142.
    const Case cases[] = {
        {"room enough", {100, 100, 400, 400}, 0, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"50 wide keeps 32 units, shared",
         {100, 100, 150, 1000},
         0,
         {12, 12, 12, 12},
         {9, 9, 12, 12}},
        {"left side takes no margin",
         {100, 100, 150, 1000},
         TBSIDE_LEFT,
         {12, 12, 12, 12},
         {0, 6, 12, 12}},
        {"right side takes no margin",
         {100, 100, 150, 1000},
         TBSIDE_RIGHT,
         {12, 12, 12, 12},
         {6, 0, 12, 12}},
        {"height shared when the right side is free",
         {100, 100, 1000, 130},
         TBSIDE_RIGHT,
         {12, 12, 12, 12},
         {12, 0, 7, 7}},
        {"bottom side takes no margin",
         {100, 100, 1000, 130},
         TBSIDE_BOTTOM,
         {12, 12, 12, 12},
         {12, 12, 2, 0}},
        {"too small for any margin", {100, 100, 120, 110}, 0, {12, 12, 12, 12}, {0, 0, 0, 0}},
        {"huge margins from a damaged record",
         {100, 100, 400, 400},
         0,
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
         {134, 134, 142, 142}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because setting margins rewrites the text box.
        CFigureSymbol s = FramedSymbol(c.frame, c.flags);
        ASSERT_TRUE(
            s.SetTextBoxMargins(0, rc, c.margins[0], c.margins[1], c.margins[2], c.margins[3]));
        EXPECT_EQ(InsetsOf(s, 0, rc), c.want);
    }
}

TEST(FigMarginsSymbol, ArrowAndCommentKindsDropTheirSideMargins)
{
    const RECT rc = UnitRect();
    CFigureSymbol arrow = CShapeBuilder("arrow left")
                              .Poly({{2048, 400},
                                     {600, 400},
                                     {600, 0},
                                     {0, 1024},
                                     {600, 2048},
                                     {600, 1648},
                                     {2048, 1648},
                                     {2048, 400}})
                              .Box(0, 0, 1, 1)
                              .Build();
    // The box starts as a 1 by 1 placeholder, so insets of 20 show that it was rebuilt from the
    // arrow's own text area and not merely shrunk.
    ASSERT_TRUE(arrow.SetTextBoxMargins(0, rc, 20, 20, 20, 20));
    EXPECT_EQ(InsetsOf(arrow, 0, rc), (Insets{0, 20, 20, 20}));

    CFigureSymbol comment = CShapeBuilder("comment c2")
                                .Poly({{2048, 0}, {0, 0}, {0, 2048}, {2048, 2048}})
                                .Line(1000, 0, 1000, 2048)
                                .Box(0, 0, 1, 1)
                                .Box(0, 0, 1, 1)
                                .Build();
    // The kind is checked first, so a shape that is not recognised fails here and not as a
    // puzzling inset further down.
    ASSERT_EQ(comment.m_nShapeKind, 21);
    ASSERT_TRUE(comment.SetTextBoxMargins(0, rc, 20, 20, 20, 20));
    ASSERT_TRUE(comment.SetTextBoxMargins(1, rc, 20, 20, 20, 20));
    EXPECT_EQ(InsetsOf(comment, 0, rc), (Insets{20, 20, 20, 20}));
    // Only the second compartment loses its right margin; the first keeps all four.
    EXPECT_EQ(InsetsOf(comment, 1, rc), (Insets{20, 0, 20, 20}));

    // A symbol without a sector for the box refuses and keeps the box.
    CFigureSymbol pkg =
        CShapeBuilder("package")
            .Poly({{0, 0}, {800, 0}, {800, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
            .Line(0, 300, 800, 300)
            .Box(10, 10, 700, 200)
            .Build();
    EXPECT_FALSE(pkg.SetTextBoxMargins(0, rc, 20, 20, 20, 20));
    // Index 1 is past the symbol's single box and must be refused as well.
    EXPECT_FALSE(pkg.SetTextBoxMargins(1, rc, 20, 20, 20, 20));
    CFloatRect box;
    ASSERT_TRUE(pkg.GetTextBox(0, box));
    EXPECT_FLOAT_EQ(box.m_fRight, 700);
    EXPECT_EQ(InsetsOf(pkg, 0, rc), (Insets{0, 0, 0, 0}));
}

TEST(FigMarginsSymbol, TextBoxesKeepTheirAnchorModesUnlessAnchorsAreDropped)
{
    // The rectangle is not square, so the axes scale differently: by plain scaling, 10 units are
    // about 51 shape units across and 102 down. Mixing up the axes would show in the insets.
    const RECT rc{0, 0, 400, 200};
    CFloatRect box(100, 100, 1900, 1900);
    box.m_nModeLeft = box.m_nModeTop = 1;
    box.m_nModeRight = box.m_nModeBottom = 2;
    // Builds a fresh symbol for each half of the test, since the first call changes the box that
    // the second must start from.
    auto make = [&]
    {
        return CShapeBuilder("framed")
            .Rect(0, 0, 2048, 2048)
            .FramedBox(box, CFloatRect(0, 0, 2048, 2048))
            .Build();
    };
    CFigureSymbol kept = make();
    ASSERT_TRUE(kept.SetTextBoxMargins(0, rc, 10, 10, 10, 10));
    CFloatRect r;
    ASSERT_TRUE(kept.GetTextBox(0, r));
    EXPECT_EQ(r.m_nModeLeft, 1);
    EXPECT_EQ(r.m_nModeBottom, 2);
    // Mapped back into the figure the box still lies 10 units inside.
    EXPECT_EQ(InsetsOf(kept, 0, rc), (Insets{10, 10, 10, 10}));

    CFigureSymbol dropped = make();
    // The switch belongs to no symbol, so it is put back right after the call; left on, it would
    // carry over into later work.
    SetDropAnchors(TRUE);
    ASSERT_TRUE(dropped.SetTextBoxMargins(0, rc, 10, 10, 10, 10));
    SetDropAnchors(FALSE);
    ASSERT_TRUE(dropped.GetTextBox(0, r));
    EXPECT_EQ(r.m_nModeLeft, 0);
    EXPECT_EQ(r.m_nModeBottom, 0);
    EXPECT_EQ(InsetsOf(dropped, 0, rc), (Insets{10, 10, 10, 10}));
}

TEST(FigMarginsSymbol, NameTabCornerFollowsTheTextBox)
{
    CFigureSymbol frame = CShapeBuilder("[frame]")
                              .Rect(0, 0, 2048, 2048)
                              .Poly({{600, 0}, {600, 250}, {550, 300}, {0, 300}})
                              .FramedBox(CFloatRect(20, 20, 500, 250), CFloatRect(0, 0, 600, 300))
                              .Build();
    ASSERT_EQ(frame.m_nShapeKind, 124);
    frame.UpdateNameTabCorner();
    BYTE* outline = nullptr;
    frame.MapToRect(UnitRect(), nullptr, &outline, nullptr, nullptr);
    const BYTE* pts = nullptr;
    CFloatRect f;
    ASSERT_TRUE(GetShapeParts(124, outline, nullptr, &f, &pts));
    // gx = 600 - 500, gy = 300 - 250.
    EXPECT_FLOAT_EQ(GetShapePoint(pts, 1).m_fY, 200);
    EXPECT_FLOAT_EQ(GetShapePoint(pts, 2).m_fX, 400);

    // Margins on the framed box move the corner with the box.
    ASSERT_TRUE(frame.SetTextBoxMargins(0, UnitRect(), 50, 50, 50, 50));
    // Mapped again because the earlier outline was made before the box moved. The box now ends at
    // 550 and 250, both gaps are 50, and the corner is expected at 500 and 200.
    frame.MapToRect(UnitRect(), nullptr, &outline, nullptr, nullptr);
    ASSERT_TRUE(GetShapeParts(124, outline, nullptr, &f, &pts));
    EXPECT_NEAR(GetShapePoint(pts, 2).m_fX, 500, 1);
    EXPECT_NEAR(GetShapePoint(pts, 1).m_fY, 200, 1);
}

namespace
{
struct FitCall
{
    int id;
    Insets margins;
};
// Filled by RecordingFit in call order, which lets a test check the sequence of fits as well as
// their margins.
std::vector<FitCall> g_fits;
int g_nGrow = 0;

// Records the call and, the first time for a figure, makes it taller.
int RecordingFit(CZarnDoc&, CFigure& fig, int l, int r, int t, int b)
{
    g_fits.push_back({fig.GetId(), {l, r, t, b}});
    // Growth depends on a non-zero left margin. Applying margins to a figure makes a second fit
    // with all zeros, and that one must not make it taller again.
    if (g_nGrow && l != 0)
    {
        CRect rc = fig.GetBounds();
        rc.bottom += g_nGrow;
        fig.SetRect(rc);
        return 1;
    }
    return 0;
}

// Pairs of label gaps, to figures first and to connectors second, as handed to the spacing
// service.
std::vector<std::array<int, 2>> g_spacings;
void RecordingSpacing(CZarnDoc&, int fig, int con)
{
    g_spacings.push_back({fig, con});
}

class FigMarginsDocTest : public CEmptyDocFixture
{
protected:
    void SetUp() override
    {
        CEmptyDocFixture::SetUp();
        // A fatal failure in the base set-up ends only that function, so it is tested here before
        // anything relies on the document.
        if (HasFatalFailure()) return;
        g_fits.clear();
        g_spacings.clear();
        g_nGrow = 0;
        // Starts from the current services and replaces just two, so the rest of the program
        // behaves as usual under test.
        CZarnServices services = ZarnServices();
        services.pfnMarginFit = RecordingFit;
        services.pfnLabelSpacing = RecordingSpacing;
        recording.emplace(services);
    }
    void TearDown() override { recording.reset(); }
    // Optional, so that the replacement begins in SetUp, after the logs are cleared, and ends in
    // TearDown.
    std::optional<CScopedZarnServices> recording;
    int AddSymbol(const CFigureSymbol& s) { return doc->GetFigSymbols()->AddUniqueCopy(&s); }
    // Looked up by index at each use, so that no test holds a symbol reference across a call that
    // may add symbols.
    CFigureSymbol& Sym(int index) { return *doc->GetFigSymbols()->GetSymbol(index); }
    // The figure is handed to the document; tests keep the plain pointer and do not delete it.
    CFigure* AddFig(int nSymbol, const CRect& rc = CRect(100, 100, 400, 500))
    {
        auto* f = new CFigure(doc.get());
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_rcBounds = rc;
        doc->AddFigWithNewId(f);
        return f;
    }
    CFigStyle* AddStyle(int nSymbol, bool bLabel)
    {
        CFigStyle* p = doc->GetFigStyles()->NewStyle();
        p->m_attribs.m_nSymbol = nSymbol;
        p->m_bLabel = bLabel;
        // The size matters, because a style has no bounds and its insets are measured on a
        // rectangle of this width and height.
        p->m_nWidth = 300;
        p->m_nHeight = 200;
        return p;
    }
    std::vector<Insets> AllInsets(int nSymbol, const RECT& rc)
    {
        std::vector<Insets> v;
        for (int i = 0; i < Sym(nSymbol).GetTextBoxCount(); ++i)
            v.push_back(InsetsOf(Sym(nSymbol), i, rc));
        return v;
    }
    // Allows one unit of rounding on each side. An empty list fails, so a symbol that lost its
    // text boxes cannot pass unnoticed.
    static bool Near(const std::vector<Insets>& got, const Insets& want)
    {
        for (const Insets& g : got)
            for (int k = 0; k < 4; ++k)
                if (std::abs(g[k] - want[k]) > 1) return false;
        return !got.empty();
    }
    // Copies the stored boxes by value, for exact comparison before and after a call that should
    // leave them alone.
    std::vector<std::array<float, 4>> Boxes(int nSymbol)
    {
        std::vector<std::array<float, 4>> v;
        CFloatRect r;
        for (int i = 0; Sym(nSymbol).GetTextBox(i, r); ++i)
            v.push_back({r.m_fLeft, r.m_fTop, r.m_fRight, r.m_fBottom});
        return v;
    }
};
} // namespace

TEST_F(FigMarginsDocTest, MarginsApplyToFiguresWithTextSectorsOnly)
{
    // The same shape is added once per figure, so that a change made through one figure does not
    // show up in another's boxes.
    const int box = AddSymbol(BoxR3());
    const int pictured = AddSymbol(BoxR3());
    const int scaled = AddSymbol(BoxR3());
    CFigure* f = AddFig(box);
    CFigure* picture = AddFig(pictured);
    picture->m_attribs.m_nPictureType = 1;
    picture->m_attribs.m_hPicture = 7;
    CFigure* autoScaled = AddFig(scaled);
    autoScaled->SetBehaviorFlag(0x800000, 0, TRUE);
    CFigure* label = AddFig(1);
    label->m_bLabel = TRUE;
    const auto pictureBefore = Boxes(pictured), scaledBefore = Boxes(scaled), lblBefore = Boxes(1);
    // Cleared here because adding the figures may already have set it; the later check then speaks
    // for the margins alone.
    doc->SetModifiedFlag(FALSE);

    EXPECT_EQ(doc->ApplyFigMarginsToFigure(f, 10, 20, 30, 40), 1);
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {10, 20, 30, 40}));
    EXPECT_TRUE(doc->IsModified());
    // First with the thinnest margins and a fit to the real ones, then the
    // real margins and a fit without.
    ASSERT_EQ(g_fits.size(), 2u);
    EXPECT_EQ(g_fits[0].margins, (Insets{10, 20, 30, 40}));
    EXPECT_EQ(g_fits[1].margins, (Insets{0, 0, 0, 0}));

    EXPECT_EQ(doc->ApplyFigMarginsToFigure(picture, 10, 20, 30, 40), 0);
    EXPECT_EQ(doc->ApplyFigMarginsToFigure(autoScaled, 10, 20, 30, 40), 0);
    EXPECT_EQ(doc->ApplyFigMarginsToFigure(label, 10, 20, 30, 40), 0);
    EXPECT_EQ(doc->ApplyFigMarginsToFigure(nullptr, 10, 20, 30, 40), 0);
    EXPECT_EQ(Boxes(pictured), pictureBefore);
    EXPECT_EQ(Boxes(scaled), scaledBefore);
    EXPECT_EQ(Boxes(1), lblBefore);
    // Still two: the refused figures must return before any fit is asked for, not just leave their
    // boxes unchanged.
    EXPECT_EQ(g_fits.size(), 2u);

    // Margins below 1 count as 1.
    EXPECT_EQ(doc->ApplyFigMarginsToFigure(f, 0, -5, 0, 0), 1);
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {1, 1, 1, 1}));
}

TEST_F(FigMarginsDocTest, TheRealMarginsAreMeasuredOnTheGrownFigure)
{
    const int box = AddSymbol(BoxR3());
    CFigure* f = AddFig(box, CRect(0, 0, 200, 100));
    g_nGrow = 300;
    ASSERT_EQ(doc->ApplyFigMarginsToFigure(f, 10, 10, 10, 10), 1);
    // The height is 100 + 300 = 400. An inset worked out as 10 of the old 100 would read as 40 on
    // the grown figure, so the next check fails if the old bounds are used.
    EXPECT_EQ(f->GetBounds().Height(), 400);
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {10, 10, 10, 10}));
}

// Regression: figures of different sizes sharing one symbol all took the
// insets measured on the last figure.
TEST_F(FigMarginsDocTest, FiguresSharingASymbolEachKeepTheirOwnInsets)
{
    const int shared = AddSymbol(BoxR3());
    // The widths 800 and 200 make 10 units about 26 and 102 shape units, so no single stored box
    // can give both figures the same inset.
    CFigure* wide = AddFig(shared, CRect(0, 0, 800, 300));
    CFigure* small = AddFig(shared, CRect(0, 400, 200, 700));
    // Taken before the margins, to show at the end that the shared symbol was really changed and
    // not replaced for both figures.
    const auto before = Boxes(shared);

    doc->ApplyFigMargins(10, 20, 30, 40, FALSE);
    EXPECT_NE(wide->m_attribs.m_nSymbol, small->m_attribs.m_nSymbol);
    EXPECT_TRUE(Near(AllInsets(wide->m_attribs.m_nSymbol, wide->GetBounds()), {10, 20, 30, 40}));
    EXPECT_TRUE(Near(AllInsets(small->m_attribs.m_nSymbol, small->GetBounds()), {10, 20, 30, 40}));
    // The last user left alone on the shared symbol changes it in place.
    EXPECT_EQ(small->m_attribs.m_nSymbol, shared);
    EXPECT_NE(Boxes(shared), before);
}

TEST_F(FigMarginsDocTest, DocumentMarginsReachFiguresAndFigureStylesButNotLabelStyles)
{
    const int figSym = AddSymbol(BoxR3());
    const int styleSym = AddSymbol(BoxR3());
    const int labelSym = AddSymbol(BoxR3());
    const int pictureSym = AddSymbol(BoxR3());
    CFigure* f = AddFig(figSym);
    CFigStyle* style = AddStyle(styleSym, false);
    AddStyle(labelSym, true);
    CFigStyle* pictureStyle = AddStyle(pictureSym, false);
    pictureStyle->m_attribs.m_nPictureType = 1;
    pictureStyle->m_attribs.m_hPicture = 3;
    const auto labelBefore = Boxes(labelSym), pictureBefore = Boxes(pictureSym);
    const auto styleBefore = Boxes(styleSym);

    doc->ApplyFigMargins(5, 6, 7, 8, FALSE);
    EXPECT_EQ(doc->m_nFigMarginLeft, 5);
    EXPECT_EQ(doc->m_nFigMarginRight, 6);
    EXPECT_EQ(doc->m_nFigMarginTop, 7);
    EXPECT_EQ(doc->m_nFigMarginBottom, 8);
    EXPECT_TRUE(Near(AllInsets(figSym, f->GetBounds()), {5, 6, 7, 8}));
    // With the last argument FALSE only figures are reached; the TRUE call below brings in the
    // figure styles.
    EXPECT_EQ(Boxes(styleSym), styleBefore);

    doc->ApplyFigMargins(15, 16, 17, 18, TRUE);
    const RECT styleRect{0, 0, style->m_nWidth, style->m_nHeight};
    EXPECT_TRUE(Near(AllInsets(styleSym, styleRect), {15, 16, 17, 18}));
    EXPECT_TRUE(Near(AllInsets(figSym, f->GetBounds()), {15, 16, 17, 18}));
    // Checked after the TRUE call, the one that could have reached them: label styles and picture
    // styles stay out even then.
    EXPECT_EQ(Boxes(labelSym), labelBefore);
    EXPECT_EQ(Boxes(pictureSym), pictureBefore);

    // The store itself does not clamp.
    doc->ApplyFigMargins(0, 0, 0, 0, FALSE);
    EXPECT_EQ(doc->m_nFigMarginLeft, 0);
}

TEST_F(FigMarginsDocTest, SetFigMarginsRaisesToOneStoresEachSideAndReplacesLabels)
{
    const int box = AddSymbol(BoxR3());
    CFigure* f = AddFig(box);
    doc->m_nFigMarginMode = 1;
    doc->m_nFigMarginLeft = 14;
    // The gap of -1 is expected to fall back to the left margin, while 9 is passed on as it
    // stands. This explains the pair 14 and 9 below.
    doc->m_nLabelToFigSpacing = -1;
    doc->m_nLabelToConSpacing = 9;

    EXPECT_EQ(doc->SetFigMargins(10, 20, 30, 40, FALSE), 1);
    EXPECT_EQ(doc->m_nFigMarginLeft, 10);
    EXPECT_EQ(doc->m_nFigMarginRight, 20);
    EXPECT_EQ(doc->m_nFigMarginTop, 30);
    EXPECT_EQ(doc->m_nFigMarginBottom, 40);
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {10, 20, 30, 40}));
    // The labels are re-placed from the gaps before the change.
    ASSERT_EQ(g_spacings.size(), 1u);
    EXPECT_EQ(g_spacings[0], (std::array<int, 2>{14, 9}));

    EXPECT_EQ(doc->SetFigMargins(0, 0, 0, 0, FALSE), 1);
    EXPECT_EQ(doc->m_nFigMarginLeft, 1);
    EXPECT_EQ(doc->m_nFigMarginRight, 1);
    EXPECT_EQ(doc->m_nFigMarginTop, 1);
    EXPECT_EQ(doc->m_nFigMarginBottom, 1);
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {1, 1, 1, 1}));
    // The left margin was 10 before this second call, so the fallback for the -1 gap is now 10.
    EXPECT_EQ(g_spacings.back(), (std::array<int, 2>{10, 9}));
}

namespace
{
// An engine that refuses every record, as when the user cancels because the
// undo buffer cannot grow.
struct RefusingEngine : IUndoEngine
{
    // The step opens and closes normally and only Log refuses, so the failure comes in the middle
    // of a step. The code and the number of closed steps are kept for the test.
    int BeginStep(CZarnDoc&, int nCode) override { return code = nCode, 1; }
    int Log(CZarnDoc&, const CUndoRecordBase&) override { return 0; }
    int EndStep(CZarnDoc&) override { return ++ended, 1; }
    int ContinueLastStep(CZarnDoc&, int) override { return 0; }
    int GetLastStepCode(CZarnDoc&, const BYTE*, int*) override { return 0; }
    int Undo(CZarnDoc&) override { return 0; }
    void DropOldestStep(CZarnDoc&) override {}
    void DropLastStep(CZarnDoc&) override {}
    int code = 0, ended = 0;
};
} // namespace

TEST_F(FigMarginsDocTest, ARefusedUndoRecordTakesTheChangeBack)
{
    const int box = AddSymbol(BoxR3());
    CFigure* f = AddFig(box);
    // Gives the document margins and boxes that differ from its defaults, so a return to the
    // defaults would not pass for a proper restore.
    doc->ApplyFigMargins(11, 12, 13, 14, FALSE);
    const auto before = Boxes(box);
    RefusingEngine engine;
    IUndoEngine* old = SetUndoEngine(&engine);
    EXPECT_EQ(doc->SetFigMargins(30, 40, 50, 60, FALSE), 0);
    // The earlier engine goes back before the checks, because the refusing one is a local object
    // that ends with this test.
    SetUndoEngine(old);
    EXPECT_EQ(engine.code, UDMAC_MARGINS);
    // The step must be closed once even though its record was refused.
    EXPECT_EQ(engine.ended, 1);
    EXPECT_EQ(doc->m_nFigMarginLeft, 11);
    EXPECT_EQ(doc->m_nFigMarginBottom, 14);
    EXPECT_EQ(Boxes(box), before);
    // Labels must not be re-placed for a change that did not take effect.
    EXPECT_TRUE(g_spacings.empty());
    EXPECT_TRUE(Near(AllInsets(box, f->GetBounds()), {11, 12, 13, 14}));
}
