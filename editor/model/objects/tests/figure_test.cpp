/*
 * Builds small diagrams of figures, connectors and staples and checks their links, rectangles, hit
 * tests and label positions against numbers that can be worked out by hand. Most tests take a
 * document, symbol tables and the AddFig, AddCon and AddStaple helpers from one fixture; the last
 * test builds a real document and uses its own symbol table. Tests write fields such as m_rcBounds
 * directly, so a dependent object has to be brought up to date with Recalc or UpdatePosition
 * before its place is read. Outlines are set per symbol in the shared tables and so affect the
 * figures of that symbol, including those added earlier in the same test.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"

#include "platform/gdi/dc/region.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// TEST_F needs its first argument to be a class and also uses that word as the suite name. The
// aliases below therefore give one fixture four suite names, and each test still gets a fresh
// instance of it.
class DiagramFixture : public CFakeDocFixture
{
};

using StapleTest = DiagramFixture;
using FigureTest = DiagramFixture;
using FigureGeometryTest = DiagramFixture;
using ConnectorTest = DiagramFixture;
} // namespace

// --- Staples ---

TEST(ScaleBy255, FractionsOfALength)
{
    // The first number is a fraction in 255ths and the result is cut, not rounded: 127 of 100 is
    // 12700 / 255 = 49.8, giving 49. Fractions outside 0..255 give 0, and so does a negative
    // length, as in 100 of -5.
    struct Case
    {
        int f, length, expected;
    } cases[] = {
        {1, 100, 0},   {255, 100, 100}, {255, 7, 7},     {0, 100, 0},  {-1, 100, 0},
        {256, 100, 0}, {127, 100, 49},  {128, 255, 128}, {100, -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleBy255(c.f, c.length), c.expected) << c.f << " of " << c.length;
}

// A position from 1 to 12 stands for a set of four anchor fractions, two on each figure. The
// strict look-up needs the exact fractions, while the loose one also accepts anchors that have
// slid along the side.
TEST_F(StapleTest, PositionsStrictAndLoose)
{
    CStaple s(doc.get());
    for (int nPos = 1; nPos <= 12; ++nPos)
    {
        // ASSERT rather than EXPECT, because the four anchors are output arguments: if the call
        // failed, the comparisons after it would read stale values from the previous position.
        ASSERT_TRUE(CStaple::GetPositionAnchors(nPos, s.m_nFig1PosX, s.m_nFig1PosY, s.m_nFig2PosX,
                                                s.m_nFig2PosY));
        EXPECT_EQ(s.GetPosition(), nPos);
        EXPECT_EQ(s.GetPositionLoose(), nPos);
    }
    // The bottom middle of the first figure meets the top middle of the second: 127 is the middle
    // and 255 the far edge in 255ths.
    s.m_nFig1PosX = 127, s.m_nFig1PosY = 255, s.m_nFig2PosX = 127, s.m_nFig2PosY = 0;
    EXPECT_EQ(s.GetPosition(), 8);
    // Both anchors slide to 100 together, so they still face each other across the same side. The
    // strict answer drops to 0 and the loose one stays 8.
    s.m_nFig1PosX = s.m_nFig2PosX = 100;
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(s.GetPositionLoose(), 8);
    // At 254 the anchors are almost at the corner, and there even the loose look-up no longer
    // calls it position 8.
    s.m_nFig1PosX = s.m_nFig2PosX = 254;
    EXPECT_EQ(s.GetPositionLoose(), 0);
}

// A staple made by hand or by a load starts without a settled type. The query that recognises its
// links also writes m_nStapleType, so these Is... calls change the staple and their order matters.
TEST_F(StapleTest, UnsettledStaplesSettleTheirType)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(150, 150, 200, 180);
    CConnector* pCon = AddCon(pA, pB);

    CStaple conLabel(doc.get());
    conLabel.m_pCon = pCon;
    conLabel.m_pFig1 = pLabel;
    EXPECT_TRUE(conLabel.IsConLabel());
    EXPECT_EQ(conLabel.m_nStapleType, STAPLE_CONLBL);

    // With two figures and no connector the connector query answers FALSE, and it is the figure
    // query that then settles the type.
    CStaple figLabel(doc.get());
    figLabel.m_pFig1 = pA;
    figLabel.m_pFig2 = pLabel;
    EXPECT_FALSE(figLabel.IsConLabel());
    EXPECT_TRUE(figLabel.IsFigLabel(TRUE));
    EXPECT_EQ(figLabel.m_nStapleType, STAPLE_FIGLBL);

    // Only identifiers are filled in here and no pointers, as after reading. The type follows from
    // which identifiers are set, so 7, 3 and 4 need not belong to an object in the document.
    CStaple loaded(doc.get());
    loaded.m_nConId = 7, loaded.m_nFig1Id = 3;
    loaded.SettleTypeAfterLoad();
    EXPECT_EQ(loaded.m_nStapleType, STAPLE_CONLBL);
    CStaple loaded2(doc.get());
    loaded2.m_nFig1Id = 3, loaded2.m_nFig2Id = 4;
    loaded2.SettleTypeAfterLoad();
    EXPECT_EQ(loaded2.m_nStapleType, STAPLE_FIGLBL);
}

// An identifier that finds nothing, or an object of the wrong kind, is set back to -1 along with a
// null pointer, so a bad reference is not kept for a later pass. Good references are linked in
// both directions.
TEST_F(StapleTest, ResolveIdsLinksBothWaysAndDropsWrongKinds)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    CStaple* pStaple = AddStaple();
    pStaple->m_nConId = pA->GetId(); // a figure where a connector belongs
    pStaple->m_nFig1Id = pB->GetId();
    // No object has this identifier, which covers the second way a reference can fail: the first
    // is found but of the wrong kind, this one is not found.
    pStaple->m_nFig2Id = 999;
    pStaple->ResolveIds(doc->m_pObjList);
    EXPECT_EQ(pStaple->m_pCon, nullptr);
    EXPECT_EQ(pStaple->m_nConId, -1);
    EXPECT_EQ(pStaple->m_pFig1, pB);
    EXPECT_EQ(pB->m_pStaple, pStaple);
    EXPECT_EQ(pStaple->m_nFig2Id, -1);
    // One figure alone, with neither a connector nor a second figure, does not make a valid
    // staple.
    EXPECT_FALSE(pStaple->IsValid());

    // The identifier was reset by the first pass, so it has to be set again before a second pass
    // can find the connector.
    pStaple->m_nConId = pCon->GetId();
    pStaple->ResolveIds(doc->m_pObjList);
    EXPECT_EQ(pStaple->m_pCon, pCon);
    EXPECT_EQ(pCon->m_pStaple, pStaple);
}

TEST_F(StapleTest, FigureLabelFollowsItsOwnerAndKeepsWhereTheUserPutIt)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pLabel = AddFig(0, 110, 100, 130);
    CStaple* pStaple = AddStaple();
    // The label's top middle hangs from the owner's bottom middle with an offset of 0, 10. The
    // owner ends at y = 100, so the label's top belongs at 110, where it already is.
    pStaple->SetFigLabel(pOwner, 127, 255, pLabel, 127, 0, 0, 10);
    EXPECT_EQ(pStaple->GetPosition(), 8);
    EXPECT_EQ(pOwner->m_pStaple, pStaple);

    // Moving the rectangle alone tells the staple nothing. The following UpdatePosition carries
    // the label by the same 50, 20, from 0, 110 to 50, 130.
    pOwner->m_rcBounds.OffsetRect(50, 20);
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pLabel->m_rcBounds, CRect(50, 130, 150, 150));

    // Dragged by the user: the offset is re-recorded, later owner moves keep it.
    pLabel->m_rcBounds.OffsetRect(200, 0);
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pStaple->m_nOffsetX, 200);
    // The label stood at 250, 130 after the drag, so taking the owner back by 50, 20 brings it to
    // 200, 110. The recorded offset of 200 is what keeps it to the side.
    pOwner->m_rcBounds.OffsetRect(-50, -20);
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pLabel->m_rcBounds, CRect(200, 110, 300, 130));
    // Nothing moved since the previous call, so the answer is FALSE: the return value tells
    // whether there was something to update.
    EXPECT_FALSE(pStaple->UpdatePosition(doc.get(), TRUE));
}

// The label's place is kept as a fraction of the connector's length in 255ths, not as a point, so
// it keeps its share of the line when an end moves.
TEST_F(StapleTest, ConnectorLabelStaysAtItsFractionAndMoveToConnectorRefusesLabelledOnes)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(400, 0, 500, 100);
    CFigure* pC = AddFig(0, 400, 100, 500);
    CFigure* pLabel = AddFig(0, 0, 40, 20);
    CConnector* pCon = AddCon(pA, pB);
    CConnector* pOther = AddCon(pA, pC);
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
    // The line runs from x = 100 to 400 and its middle is 150 along it: 150 * 255 / 300 = 127.5,
    // stored as 128.
    EXPECT_EQ(pStaple->m_nConPos, 128);
    EXPECT_EQ(pCon->GetConLabel(), pLabel);

    // The line is now 500 long, and 128 / 255 of that is about 251 rather than 250. Rounding of
    // this sort is why the centres are compared with a tolerance of 1.
    pB->m_rcBounds.OffsetRect(200, 0);
    pCon->Recalc();
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    CPoint at = pStaple->GetConPosPoint();
    EXPECT_NEAR(pLabel->GetCenter().x, at.x, 1);
    EXPECT_NEAR(pLabel->GetCenter().y, at.y, 1);

    CStaple* pSecond = AddStaple();
    CFigure* pLabel2 = AddFig(0, 0, 40, 20);
    pSecond->SetConLabel(pOther, pOther->GetMidPoint(), pLabel2, 127, 127);
    // Three refusals: a connector that already carries a label, the connector the staple is on
    // already, and no connector at all. A refused move must leave m_pCon as it was.
    EXPECT_FALSE(pStaple->MoveToConnector(pOther, TRUE));
    EXPECT_FALSE(pStaple->MoveToConnector(pCon, TRUE));
    EXPECT_FALSE(pStaple->MoveToConnector(nullptr, TRUE));
    EXPECT_EQ(pStaple->m_pCon, pCon);
}

TEST_F(StapleTest, PinOffsetsScaleWithTheArea)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pPin = AddFig(100, 40, 120, 60);
    CStaple* pStaple = AddStaple();
    pStaple->SetPin(pOwner, 255, 127, pPin, 0, 127, 10, -5);
    // Offsets scale with the ratio of the new area to the old one, separately in each direction:
    // 10 * 250 / 100 = 25 across and -5 * 50 / 100 = -2.5 down.
    pStaple->ScaleOffsets(CRect(0, 0, 100, 100), CRect(0, 0, 250, 50));
    EXPECT_EQ(pStaple->m_nOffsetX, 25);
    EXPECT_EQ(pStaple->m_nOffsetY, -2); // -2.5 + 0.5 truncated toward zero
    CRect rc;
    // Across, the owner's right edge 100 plus the offset 25 gives 125. Down, 127 of 100 is 49,
    // less the offset 2, less 127 of the pin's 20, which is 9, gives 38. Both fractions are cut,
    // so rounding either would shift the pin.
    pStaple->CalcPinRect(20, 20, rc);
    EXPECT_EQ(rc, CRect(125, 38, 145, 58));
}

// --- Figures ---

TEST_F(FigureTest, JunctionKindsFollowSymbolTextAndConnectors)
{
    // A figure counts as a junction only while its symbol allows it, a connector is attached and
    // it has no text. The kind is worked out on each query, so the test can change one condition
    // at a time on the same figure.
    CFigure* pJct = AddFig(100, 100, 110, 110, SYM_JUNCTION);
    CFigure* pA = AddFig(0, 0, 50, 50);
    CFigure* pB = AddFig(300, 0, 350, 50);
    EXPECT_FALSE(pJct->IsJunction()); // nothing attached yet
    AddCon(pA, pJct);
    AddCon(pJct, pB);
    EXPECT_TRUE(pJct->IsJunction());
    EXPECT_TRUE(pJct->IsTwoWayJunction());
    EXPECT_TRUE(pJct->IsPassThroughJunction());
    EXPECT_FALSE(pJct->IsBranchJunction());
    // The flag alone turns a junction with two connectors from pass-through into branch. It is
    // cleared again so that the next check fails because of the text and nothing else.
    pJct->m_bTerminalJct = TRUE;
    EXPECT_TRUE(pJct->IsBranchJunction());
    pJct->m_bTerminalJct = FALSE;
    pJct->SetTexts("x", "");
    EXPECT_FALSE(pJct->IsJunction());
    EXPECT_FALSE(pA->IsJunction());
}

TEST_F(FigureTest, OnlyFillTypeZeroIsTransparentWhateverTheFigureShows)
{
    // A junction is never opaque, yet its fill record still answers by type.
    CFigure* pFig = AddFig(0, 0, 50, 50);
    CFigure* pJct = AddFig(100, 100, 110, 110, SYM_JUNCTION);
    for (int type : {FILL_TRANSPARENT, FILL_FLAT, FILL_LINEAR, FILL_PATH})
    {
        pFig->m_attribs.m_fill.m_nFillType = type;
        pJct->m_attribs.m_fill.m_nFillType = type;
        EXPECT_EQ(pFig->IsFillTransparent(), type == FILL_TRANSPARENT) << type;
        EXPECT_EQ(pJct->IsFillTransparent(), type == FILL_TRANSPARENT) << type;
    }
}

// A figure remembers up to two different connectors in slots but counts each attachment, so the
// count can exceed what the slots show. Code that needs the number of connectors must read the
// count, not the slots.
TEST_F(FigureTest, AttachedConnectorSlots)
{
    CFigure fig(doc.get());
    CConnector c1(doc.get()), c2(doc.get()), c3(doc.get());
    c1.SetId(1), c2.SetId(2), c3.SetId(3);

    fig.AttachCon(&c1);
    // The same connector again raises the count to 2 but does not take the second slot, as would
    // happen for a connector with both ends here.
    fig.AttachCon(&c1);
    EXPECT_EQ(fig.GetConnectedCount(), 2);
    EXPECT_EQ(fig.m_pAttachedCon1, &c1);
    EXPECT_EQ(fig.m_pAttachedCon2, nullptr);

    fig.AttachCon(&c2);
    // Both slots are taken by now, so the third connector shows in the count alone, which reaches
    // 4.
    fig.AttachCon(&c3);
    EXPECT_EQ(fig.GetConnectedCount(), 4);
    EXPECT_EQ(fig.m_pAttachedCon2, &c2);
    EXPECT_EQ(fig.OtherAttachedCon(&c1), &c2);

    // The second slot moves up when the first is freed, so a lone remembered connector is found in
    // slot 1.
    fig.DetachCon(&c1);
    EXPECT_EQ(fig.m_pAttachedCon1, &c2);
    EXPECT_EQ(fig.m_pAttachedCon2, nullptr);
    fig.DetachCon(&c3); // not in a slot: only the count drops
    EXPECT_EQ(fig.GetConnectedCount(), 2);
    fig.AttachCon(nullptr);
    fig.DetachCon(nullptr);
    EXPECT_EQ(fig.GetConnectedCount(), 2);

    // This puts the connector into the free slot without counting it, unlike AttachCon. It suits a
    // connector that is already counted but was not remembered.
    fig.UpdateAttachedCon(&c3);
    EXPECT_EQ(fig.m_pAttachedCon2, &c3);
    EXPECT_EQ(fig.GetConnectedCount(), 2);

    // A copy takes the count but not the pointers, because the connectors are still attached to
    // the original.
    CFigure copy(fig);
    EXPECT_EQ(copy.GetConnectedCount(), 2);
    EXPECT_EQ(copy.m_pAttachedCon1, nullptr);
    // The connectors are declared after fig and so are destroyed before it; clearing first leaves
    // no slot pointing at them.
    fig.ClearAttached();
    EXPECT_FALSE(fig.HasAttachedCons());
}

TEST_F(FigureTest, TextSections)
{
    CFigure one(doc.get());
    one.m_attribs.m_nSymbol = SYM_ONEBOX;
    one.SetTexts("first", "init");
    // With a single section, writing section 0 replaces the text but leaves the initial formatting
    // as it was: \"other\" is not taken over.
    one.SetTexts("second", "other", 0);
    EXPECT_EQ(one.m_strText, CString("second"));
    EXPECT_EQ(one.m_strTextInits, CString("init"));

    CFigure two(doc.get());
    two.m_attribs.m_nSymbol = SYM_TWOBOX;
    // Sections are kept in one string with \"\\sect \" between them, and both strings are divided
    // the same way. Section numbers start at 0, so 1 is the part after the separator.
    two.SetTexts("a\\sect b", "ia\\sect ib");
    CString text, inits;
    two.GetTexts(text, inits, 1);
    EXPECT_EQ(text, CString("b"));
    EXPECT_EQ(inits, CString("ib"));
    // Emptying both sections must leave an empty string and not a lone separator, or the figure
    // would seem to have text.
    two.SetTexts("", "", 0);
    two.SetTexts("", "", 1);
    EXPECT_TRUE(two.m_strText.IsEmpty());
    EXPECT_FALSE(two.HasText());

    // Text and formatting have separate limits, and longer input is cut to them rather than
    // refused.
    two.SetTexts(CString('x', 5000), CString('y', 2000));
    EXPECT_EQ(two.m_strText.GetLength(), kMaxFigText);
    EXPECT_EQ(two.m_strTextInits.GetLength(), kMaxFigTextInits);
    // Separators with nothing between them do not count as text.
    two.m_strText = "\\sect \\sect ";
    EXPECT_FALSE(two.HasText());
}

TEST_F(FigureTest, ConstructionSizesTheRectangleAndCentresConnectorLabelText)
{
    CFigAttribs attribs;
    attribs.m_nSymbol = SYM_BOX;
    attribs.m_wTextFormat = 0x04 | 0x40;
    // The height comes before the width: 50 and 80 at 10, 20 give a right edge of 90 and a bottom
    // of 70. Swapping them compiles without complaint.
    CFigure fig(CPoint(10, 20), 50, 80, attribs, -1, TRUE, "label", "", FALSE, TRUE, TRUE,
                doc.get());
    EXPECT_EQ(fig.m_rcBounds, CRect(10, 20, 90, 70));
    // The mask keeps just the alignment bits. The left and top bits passed in are replaced by the
    // centred pair, not combined with it.
    EXPECT_EQ(fig.m_attribs.m_wTextFormat & 0x7F, 0x02 | 0x20);
    EXPECT_TRUE(fig.IsLabel());
    EXPECT_EQ(fig.m_strText, CString("label"));
    EXPECT_EQ(fig.GetId(), 0);
    // Only the connector-label rule changes the pair; the snapping options are put back.
    DWORD expected[2] = {attribs.m_dwBehavior[0], attribs.m_dwBehavior[1]};
    SetConLabelFigFlags(expected);
    EXPECT_EQ(fig.m_attribs.m_dwBehavior[0], expected[0]);
    EXPECT_EQ(fig.m_attribs.m_dwBehavior[1], expected[1]);
}

TEST_F(FigureTest, BehaviorForKindAppliesTheKindRuleAndTheMaskedBits)
{
    CFigure* pPlain = AddFig(0, 0, 100, 100);
    pPlain->m_attribs.m_dwBehavior[0] = BF1_NO_CONNECT | BF1_NO_PRINT;
    pPlain->m_attribs.m_dwBehavior[1] = 0;
    // The request asks for no connections, which a plain figure does not accept, and leaves out
    // the print bit, which the mask names. Both bits were set before, so each must be seen to go
    // for its own reason.
    DWORD requested[2] = {BF1_NO_CONNECT, 0};
    pPlain->SetBehaviorForKind(requested, BF1_NO_PRINT, 0);
    EXPECT_FALSE(pPlain->m_attribs.m_dwBehavior[0] & BF1_NO_CONNECT); // plain figures connect
    EXPECT_FALSE(pPlain->m_attribs.m_dwBehavior[0] & BF1_NO_PRINT);   // named by the mask

    CFigure* pLabel = AddFig(0, 200, 100, 220);
    pLabel->m_bLabel = TRUE;
    pLabel->m_attribs.m_dwBehavior[0] = 0;
    DWORD none[2] = {0, 0};
    // Nothing is requested and nothing is masked, so the bit found afterwards comes from the rule
    // for labels alone.
    pLabel->SetBehaviorForKind(none, 0, 0);
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[0] & BF1_SIZE_TO_TEXT, BF1_SIZE_TO_TEXT);
}

// --- Figure geometry ---

TEST_F(FigureGeometryTest, DrawRectangles)
{
    CFigure* pJct = AddFig(100, 100, 110, 110, SYM_JUNCTION);
    CFigure* pA = AddFig(0, 0, 50, 50);
    AddCon(pA, pJct);
    CRect rc;
    // The second argument selects what the rectangle is for and the third is the handle size. In
    // mode 1 an unselected junction takes no area at all and gives its centre, 105, 105; in mode 2
    // it reaches 8 to each side of that centre.
    pJct->GetDrawRect(rc, 1, 8);
    EXPECT_TRUE(rc.IsRectEmpty());
    EXPECT_EQ(rc.TopLeft(), CPoint(105, 105));
    pJct->GetDrawRect(rc, 2, 8);
    EXPECT_EQ(rc, CRect(97, 97, 113, 113));

    // With a handle size of 8, mode 3 adds 5 on each side of an ordinary figure and mode 2 adds
    // nothing. Selecting the figure adds 1 in mode 1.
    pA->GetDrawRect(rc, 3, 8);
    EXPECT_EQ(rc, CRect(-5, -5, 55, 55));
    pA->GetDrawRect(rc, 2, 8);
    EXPECT_EQ(rc, CRect(0, 0, 50, 50));
    pA->SetSelected();
    pA->GetDrawRect(rc, 1, 8);
    EXPECT_EQ(rc, CRect(-1, -1, 51, 51));
}

TEST_F(FigureGeometryTest, LateralLabelHandlesFollowTextAlignment)
{
    CFigure* pA = AddFig(0, 0, 50, 50);
    CFigure* pB = AddFig(300, 0, 350, 50);
    CConnector* pCon = AddCon(pA, pB);
    CFigure* pLabel = AddFig(100, 40, 200, 70);
    pLabel->m_bLabel = TRUE;
    pLabel->m_attribs.m_wTextFormat = 0x04 | 0x40; // left, top
    CStaple* pStaple = AddStaple();
    // Text held at the left and top fixes those sides, so the label can be sized only from the
    // right and the bottom. Handles run row by row from 1 at the top left to 9 at the bottom
    // right.
    pStaple->SetLatLabel(pCon, CPoint(150, 25), pLabel, 20, 0);
    for (int h = 1; h <= 9; ++h)
    {
        bool disabled = h == 1 || h == 2 || h == 3 || h == 4 || h == 7;
        EXPECT_EQ(pLabel->IsHandleEnabled(h), !disabled) << "handle " << h;
    }
    // A reference, so the probes use the rectangle as it stands after the label was attached.
    // Points on the far sides are one less than right and bottom, the last ones inside.
    const CRect& r = pLabel->m_rcBounds;
    struct
    {
        CPoint at;
        int expected;
    } probes[] = {
        {CPoint(r.left, r.top), 0},      {CPoint(r.left, r.bottom - 1), 0},
        {CPoint(r.right - 1, r.top), 0}, {CPoint(r.right - 1, r.bottom - 1), 9},
        {CPoint(r.left, 55), 0},         {CPoint(r.right - 1, 55), 6},
        {CPoint(150, r.top), 0},         {CPoint(150, r.bottom - 1), 8},
    };
    // A disabled handle must answer 0 even when the point is right on it, and must not hand the
    // hit to a neighbour.
    for (const auto& p : probes)
        EXPECT_EQ(pLabel->HitTestHandle(p.at, 6), p.expected) << p.at.x << "," << p.at.y;
}

TEST_F(FigureGeometryTest, PinHandlesByPosition)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pPin = AddFig(100, 40, 120, 60);
    CStaple* pStaple = AddStaple();
    // The pin's left side lies on the owner's right side with no gap, so handles that would move
    // that side are off.
    pStaple->SetPin(pOwner, 255, 127, pPin, 0, 127, 0, 0); // position 5
    EXPECT_FALSE(pPin->IsHandleEnabled(1));
    EXPECT_FALSE(pPin->IsHandleEnabled(4));
    EXPECT_TRUE(pPin->IsHandleEnabled(6));
    // With a gap of 3 the left side is free to move, and the handle comes back without the staple
    // being set up again. The owner's own handles are not restricted by the pin.
    pStaple->m_nOffsetX = 3;
    EXPECT_TRUE(pPin->IsHandleEnabled(4));
    EXPECT_TRUE(pOwner->IsHandleEnabled(4));
}

TEST_F(FigureGeometryTest, OutlinePolygonsDecideHits)
{
    CFigure* pFig = AddFig(0, 0, 100, 100);
    EXPECT_TRUE(pFig->HitTest(CPoint(50, 50)));
    EXPECT_FALSE(pFig->HitTest(CPoint(150, 50)));

    tables.symbols[SYM_BOX].outline = {CFloatPoint(0, 0), CFloatPoint(2048, 0),
                                       CFloatPoint(0, 2048)};
    EXPECT_FALSE(pFig->HitTest(CPoint(10, 10)));
    EXPECT_FALSE(pFig->HitTest(CPoint(50, 50), 20));

    // A diamond: corners of the box lie outside it.
    tables.symbols[SYM_BOX].outline = {CFloatPoint(1024, 0), CFloatPoint(2048, 1024),
                                       CFloatPoint(1024, 2048), CFloatPoint(0, 1024)};
    // Outline points run from 0 to 2048 across the box, so on this 100-wide figure the corners of
    // the diamond fall at the middles of the sides. The point 5, 5 is inside the rectangle but
    // outside the diamond.
    EXPECT_TRUE(pFig->HitTest(CPoint(50, 50)));
    EXPECT_FALSE(pFig->HitTest(CPoint(5, 5)));
}

TEST_F(FigureGeometryTest, HandleFourWithStationaryCentreGrowsBothWays)
{
    CFigure* pFig = AddFig(100, 100, 200, 150);
    pFig->m_attribs.m_dwBehavior[0] = 0;
    pFig->m_attribs.m_dwBehavior[1] = BF2_HCENTER_STATIONARY;
    CRect rc;
    // Dragging the left side out by 20 also moves the right side out by 20, so the centre stays at
    // x = 150. The last argument TRUE writes the result into the figure, as the next checks show.
    EXPECT_TRUE(pFig->CalcResizeRect(rc, 4, -20, 0, 0, 0, TRUE));
    EXPECT_EQ(rc, CRect(80, 100, 220, 150));
    EXPECT_EQ(pFig->m_rcBounds, rc);
    EXPECT_TRUE(pFig->m_attribs.m_dwBehavior[0] & BF1_GROW_HCENTER);

    CFigure* pOther = AddFig(0, 0, 100, 50);
    pOther->m_attribs.m_dwBehavior[0] = 0;
    pOther->m_attribs.m_dwBehavior[1] = 0;
    // Without the stationary centre only the dragged side moves. With FALSE as the last argument
    // the result goes to rc and the figure keeps its rectangle, as a preview needs.
    EXPECT_TRUE(pOther->CalcResizeRect(rc, 4, -20, 0, 0, 0, FALSE));
    EXPECT_EQ(rc, CRect(-20, 0, 100, 50));
    EXPECT_EQ(pOther->m_rcBounds, CRect(0, 0, 100, 50));
}

TEST_F(FigureGeometryTest, EdgeSnappingStaysInsideTheWorkspace)
{
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = doc->m_nSnapY = 100;
    const struct
    {
        CRect workspace, expected;
    } cases[] = {
        {CRect(-16000, -16000, 16000, 16000), CRect(800, 100, 1100, 300)},
        {CRect(0, 0, 1000, 1000), CRect(800, 100, 1000, 300)},
    };
    for (const auto& c : cases)
    {
        doc->m_rectWorkspace = c.workspace;
        CFigure* pFig = AddFig(800, 100, 960, 300);
        pFig->m_attribs.m_dwBehavior[0] = 0;
        pFig->m_attribs.m_dwBehavior[1] = BF2_SNAP_LR_EDGES;
        CRect rc;
        // The right side goes from 960 to 1060 and snaps to 1100. That fits the first workspace,
        // but the second ends at 1000, so the snapped side is held there.
        pFig->CalcResizeRect(rc, 6, 100, 0, 0, 0, FALSE);
        EXPECT_EQ(rc, c.expected) << c.workspace.right;
    }
}

TEST_F(FigureGeometryTest, AspectRulesPerHandle)
{
    CFigure* pFig = AddFig(0, 0, 100, 50);
    pFig->m_attribs.m_dwBehavior[0] = BF1_KEEP_ASPECT;
    pFig->m_attribs.m_dwBehavior[1] = 0;
    CRect rc;
    // Keeping the aspect does not bind a side handle: pulling the top up by 20 gives 100 by 70. At
    // corner handle 9 the ratio is held.
    pFig->CalcResizeRect(rc, 2, 0, -20, 0, 0, FALSE);
    EXPECT_EQ(rc.Width(), 100);
    EXPECT_EQ(rc.Height(), 70);
    pFig->CalcResizeRect(rc, 9, 100, 0, 0, 0, FALSE);
    // Cross-multiplied to compare the ratio 100 : 50 in whole numbers, without a division that
    // could hide a small error.
    EXPECT_EQ(rc.Width() * 50, rc.Height() * 100);

    pFig->m_attribs.m_dwBehavior[0] = BF1_AUTO_TEXT_SCALE;
    // Scaling the text with the figure is stricter than keeping the aspect: here even the top
    // handle has to change the width along with the height.
    pFig->CalcResizeRect(rc, 2, 0, -50, 0, 0, FALSE);
    EXPECT_EQ(rc.Width() * 50, rc.Height() * 100);
}

TEST_F(FigureGeometryTest, GridSnapNeedsAlignToGrid)
{
    CFigure* pFig = AddFig(0, 0, 100, 50);
    pFig->m_attribs.m_dwBehavior[1] =
        BF2_SNAP_LR_EDGES | BF2_SNAP_TB_EDGES | BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT;
    doc->m_nSnapX = doc->m_nSnapY = 32;
    doc->m_bAlignToGrid = FALSE;
    // The snap bits are set on the figure, yet the move is exact because the document's grid
    // switch is off. Both are needed before snapping applies.
    EXPECT_TRUE(pFig->MoveBy(7, 5, FALSE, TRUE));
    EXPECT_EQ(pFig->m_rcBounds, CRect(7, 5, 107, 55));
    doc->m_bAlignToGrid = TRUE;
    CRect rc(7, 5, 107, 55);
    pFig->SnapBounds(rc, 50, 100, FALSE, 0, 0, 0);
    EXPECT_EQ(rc.left % 32, 0);
}

TEST_F(FigureGeometryTest, ZonesAndAnchor)
{
    CFigure* pFig = AddFig(0, 0, 90, 90);
    // The box is divided three by three. Zones are numbered row by row around the edge, skipping
    // the centre, which answers 3 like the top right; 0 means outside.
    struct
    {
        CPoint pt;
        int zone;
    } cases[] = {
        {CPoint(10, 10), 1}, {CPoint(45, 10), 2}, {CPoint(80, 10), 3}, {CPoint(10, 45), 4},
        {CPoint(45, 45), 3}, {CPoint(80, 45), 5}, {CPoint(10, 80), 6}, {CPoint(45, 80), 7},
        {CPoint(80, 80), 8}, {CPoint(95, 45), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pFig->GetZoneAtPoint(c.pt), c.zone) << c.pt.x << "," << c.pt.y;

    // The region has to cover the figure's right and bottom edges too. One that ends at 90 leaves
    // out its own last row and column and so fails, while 91 is enough.
    EXPECT_TRUE(pFig->IsWithinRegion(gdi::Region(CRect(0, 0, 91, 91))));
    EXPECT_FALSE(pFig->IsWithinRegion(gdi::Region(CRect(0, 0, 90, 90))));
    EXPECT_TRUE(pFig->IsPointInBounds(CPoint(89, 89)));
    EXPECT_TRUE(pFig->IsWithinRect(CRect(-5, -5, 100, 100), 0));

    pFig->m_attribs.m_dwBehavior[0] = BF1_GROW_RIGHT | BF1_GROW_VCENTER;
    // The anchor is the point that stays put while the figure grows: the left side when it grows
    // to the right, the middle when it grows both ways. With no growth bits it is the bottom right
    // corner.
    EXPECT_EQ(pFig->GetAnchorPoint(), CPoint(0, 45));
    pFig->m_attribs.m_dwBehavior[0] = 0;
    EXPECT_EQ(pFig->GetAnchorPoint(), CPoint(90, 90));
}

TEST_F(FigureGeometryTest, ConnectorEndsStopAtOutlinesAndLabels)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    EXPECT_EQ(pCon->m_ptEnd1, CPoint(100, 50));
    EXPECT_EQ(pCon->m_ptEnd2, CPoint(300, 50));

    // A label between the figure and the other end: the line stops at it.
    CFigure* pLabel = AddFig(100, 30, 150, 70);
    CStaple* pStaple = AddStaple();
    pStaple->SetFigLabel(pA, 255, 127, pLabel, 0, 127, 0, 0);
    pCon->Recalc();
    EXPECT_EQ(pCon->m_ptEnd1, CPoint(150, 50));

    // The junction's end is its centre.
    CFigure* pJct = AddFig(500, 45, 510, 55, SYM_JUNCTION);
    CConnector* pToJct = AddCon(pB, pJct);
    pToJct->Recalc();
    EXPECT_EQ(pToJct->m_ptEnd2, CPoint(505, 50));

    // A diamond outline clips along its sides.
    tables.symbols[SYM_BOX].outline = {CFloatPoint(1024, 0), CFloatPoint(2048, 1024),
                                       CFloatPoint(1024, 2048), CFloatPoint(0, 1024)};
    // The line runs from centre 50, 50 towards 350, 350. The diamond's lower right side joins 100,
    // 50 and 50, 100, so they meet at 75, 75.
    CConnector* pDiag = AddCon(pA, AddFig(300, 300, 400, 400, SYM_JUNCTION));
    pDiag->Recalc();
    EXPECT_NEAR(pDiag->m_ptEnd1.x, 75, 1);
    EXPECT_NEAR(pDiag->m_ptEnd1.y, 75, 1);
}

// A pass that keeps the index of each figure's and connector's staples gets
// the answers a walk of the staple list gives: the first of several staples
// in list order, labels of the other kind passed over.
TEST_F(FigureGeometryTest, LabelLookupsAnswerTheSameFromTheStapleIndex)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pC = AddFig(0, 300, 100, 400);
    CConnector* pAB = AddCon(pA, pB);
    CConnector* pAC = AddCon(pA, pC);
    // pA: a label on its far side, then two on the side facing pB.
    AddStaple()->SetFigLabel(pA, 0, 127, AddFig(-50, 30, 0, 70), 255, 127, 0, 0);
    AddStaple()->SetFigLabel(pA, 255, 127, AddFig(100, 30, 150, 70), 0, 127, 0, 0);
    AddStaple()->SetFigLabel(pA, 255, 127, AddFig(100, 20, 180, 80), 0, 127, 0, 0);
    // pAB: a lateral label before its connector label; pAC: a lateral one.
    CFigure* pLat = AddFig(200, 60, 240, 80);
    pLat->m_bLabel = TRUE;
    AddStaple()->SetLatLabel(pAB, pAB->GetMidPoint(), pLat, 16, 0);
    CFigure* pConLabel = AddFig(180, 40, 220, 60);
    pConLabel->m_bLabel = TRUE;
    CStaple* pConStaple = AddStaple();
    pConStaple->SetConLabel(pAB, pAB->GetMidPoint(), pConLabel, 127, 127);
    CFigure* pLatAC = AddFig(60, 200, 100, 220);
    pLatAC->m_bLabel = TRUE;
    AddStaple()->SetLatLabel(pAC, pAC->GetMidPoint(), pLatAC, 16, 0);

    // The walk runs first and sets the standard, then the same checks run with the index. The
    // scope is made inside the loop, after the last staple was added, and ends with its pass.
    for (bool bIndexed : {false, true})
    {
        SCOPED_TRACE(bIndexed ? "indexed" : "walked");
        std::unique_ptr<CStapleLinksScope> links;
        if (bIndexed) links = std::make_unique<CStapleLinksScope>(doc->m_pStapleList);
        pAB->Recalc();
        // The label ending at 180 would also stop the line, but the one ending at 150 comes
        // earlier in the staple list and decides.
        EXPECT_EQ(pAB->m_ptEnd1, CPoint(150, 50)) << "the first label crossed";
        EXPECT_EQ(pAB->m_ptEnd2, CPoint(300, 50));
        CStaple* pFound = nullptr;
        EXPECT_EQ(pAB->GetConLabel(&pFound), pConLabel);
        EXPECT_EQ(pFound, pConStaple);
        EXPECT_EQ(pAB->GetLatLabel(), pLat);
        // Either kind will do here, so list order chooses: the lateral label's staple was added
        // before the connector label's.
        EXPECT_EQ(pAB->GetConOrLatLabel(), pLat);
        EXPECT_EQ(pAC->GetConLabel(), nullptr);
        EXPECT_EQ(pAC->GetLatLabel(), pLatAC);
    }
}

// An end at a fixed anchor on the outline stays there whatever the other end
// does, also while that end is still free behind the figure; an anchor
// inside the figure still stops at the outline.
TEST_F(FigureGeometryTest, AFixedAnchorOnTheOutlineKeepsItsPlace)
{
    const std::vector<CFloatPoint> diamond = {CFloatPoint(1024, 0), CFloatPoint(2048, 1024),
                                              CFloatPoint(1024, 2048), CFloatPoint(0, 1024)};
    struct Case
    {
        bool bDiamond;
        CPoint anchor, freeEnd;
    } cases[] = {
        {false, CPoint(100, 50), CPoint(0, 0)},    // the free end on the far corner
        {false, CPoint(100, 50), CPoint(-50, 50)}, // straight behind
        {false, CPoint(60, 0), CPoint(40, 150)},   // on the top side, from below
        {true, CPoint(75, 25), CPoint(-50, 50)},   // on a slanted side
    };
    for (const Case& c : cases)
    {
        tables.symbols[SYM_BOX].outline = c.bDiamond ? diamond : std::vector<CFloatPoint>();
        CFigure* pA = AddFig(0, 0, 100, 100);
        // The -2 marks end 1 as fixed at the given anchor, where -1 stands for an end without a
        // fixed point. The other end has no figure yet, so it can be put anywhere.
        CConnector* pCon = AddCon(pA, nullptr, 0, -2, c.anchor);
        EXPECT_EQ(pCon->m_ptEnd1, c.anchor) << c.anchor.x << "," << c.anchor.y;
        // Seen from here the line would leave the figure on another side than the anchor's. Recalc
        // must still not move an end that already lies on the outline.
        pCon->m_ptEnd2 = c.freeEnd;
        pCon->Recalc();
        EXPECT_EQ(pCon->m_ptEnd1, c.anchor);
        pCon->AttachEnd(2, AddFig(300, 0, 400, 100), -1, CPoint(0, 0));
        EXPECT_EQ(pCon->m_ptEnd1, c.anchor);
        // Moving the figure takes the anchor along.
        const int deltas[4] = {16, 32, 16, 32};
        CRect moved = pA->m_rcBounds;
        // Left and right move alike, and so do top and bottom, which shifts the box without
        // resizing it. The expected point uses the shift found in moved, so it holds for whatever
        // AdjustSides makes of the deltas.
        ASSERT_TRUE(pA->AdjustSides(moved, 16, 32, 16, 32, FALSE));
        CPoint pt1, pt2;
        pCon->CalcTrackPoints(pt1, pt2, deltas, nullptr);
        EXPECT_EQ(pt1, c.anchor + (moved.TopLeft() - pA->m_rcBounds.TopLeft()));
    }
    // A new connector whose anchor lies inside its figure stops at the side
    // that faces its other end, not at the side that faced the origin while
    // that end was not yet attached.
    tables.symbols[SYM_BOX].outline.clear();
    CConnector* pInside =
        doc->CreateConnector(AddFig(0, 200, 100, 300), AddFig(300, 200, 400, 300), -2, -1,
                             CPoint(50, 250), CPoint(0, 0), CConAttribs(), -1);
    ASSERT_NE(pInside, nullptr);
    EXPECT_EQ(pInside->m_ptEnd1, CPoint(100, 250));
}

// --- Connectors ---

TEST_F(ConnectorTest, EndsAttachDetachAndResolve)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    EXPECT_EQ(pCon->FId1, pA->GetId());
    EXPECT_EQ(pA->GetConnectedCount(), 1);

    // Attaching to the figure at the other end leaves the end free.
    pCon->AttachEnd(1, pB, -1, CPoint(7, 8));
    EXPECT_EQ(pCon->m_pFig1, nullptr);
    EXPECT_EQ(pCon->FId1, -1);
    EXPECT_EQ(pCon->m_ptEnd1, CPoint(7, 8));
    EXPECT_EQ(pA->GetConnectedCount(), 0);

    CConnector swapped(doc.get());
    // The figures are set directly, so their attachment counts stay untouched. The pair is stored
    // the other way round to show that HasSameEnds ignores the order.
    swapped.m_pFig1 = pB, swapped.m_pFig2 = pA;
    pCon->AttachEnd(1, pA, -1, CPoint(0, 0));
    EXPECT_TRUE(swapped.HasSameEnds(pA, -1, pB, -1));
    EXPECT_TRUE(pCon->HasSameEnds(pA, -1, pB, -1));

    CConnector loaded(doc.get());
    loaded.FId1 = pCon->GetId(); // a connector cannot be an end
    loaded.m_nConPtId1 = 3;
    loaded.FId2 = pB->GetId();
    // The identifier names an object of the wrong kind, so the connection point is reset along
    // with it: a point number means nothing without its figure. The valid end 2 is resolved
    // regardless.
    loaded.ResolveIds(doc->m_pObjList);
    EXPECT_EQ(loaded.m_pFig1, nullptr);
    EXPECT_EQ(loaded.FId1, -1);
    EXPECT_EQ(loaded.m_nConPtId1, -1);
    EXPECT_EQ(loaded.m_pFig2, pB);
}

TEST_F(ConnectorTest, FreeEndsKeepTheirPointsAndAssistFixesOrientation)
{
    CConnector con(doc.get());
    con.m_ptEnd1 = CPoint(10, 20);
    con.m_ptEnd2 = CPoint(10, 90);
    EXPECT_EQ(con.Recalc(), 0);
    EXPECT_EQ(con.m_ptEnd1, CPoint(10, 20));
    EXPECT_EQ(con.m_ptEnd2, CPoint(10, 90));

    // The two ends share x = 10, so the line is taken as vertical. Recalc answers nonzero this
    // time because it fixed the orientation, where before it had nothing to change.
    con.m_attribs.m_dwBehavior[0] |= BC1_ASSIST;
    EXPECT_NE(con.Recalc(), 0);
    EXPECT_EQ(con.m_nOrientation, 1);
    con.Offset(0, 0);
    // End 2 goes to 50, 90, so the line is slanted now. The connector still answers as vertical,
    // and as fixed, because the orientation was settled before.
    con.OffsetEnds(0, 0, 40, 0);
    EXPECT_TRUE(con.IsVertical());
    EXPECT_TRUE(con.IsFixedVertical());
    EXPECT_FALSE(con.IsFixedHorizontal());
}

TEST_F(ConnectorTest, DrawRectangleMargins)
{
    doc->m_bConnectorJogs = FALSE;
    CConnector con(doc.get());
    con.m_ptEnd1 = CPoint(0, 0);
    con.m_ptEnd2 = CPoint(300, 90);
    // Arrowheads and the other extras are switched off first, so the line width is the only thing
    // that can widen the rectangle until the test adds more.
    con.m_attribs.m_nFIType = -1;
    con.m_bSuppressEnd1 = con.m_bSuppressEnd2 = TRUE;
    con.m_attribs.m_nLineWidth = 6;
    con.m_attribs.m_nEnd1Length = con.m_attribs.m_nEnd2Length = 0;
    CRect rc;
    con.GetDrawRect(rc, 0);
    EXPECT_EQ(rc, CRect(0, 0, 300, 90));
    // A width of 6 gives a margin of 4, half the width plus 1. Mode 0 above returns the bare box
    // of the two ends.
    con.GetDrawRect(rc, 2, 0);
    EXPECT_EQ(rc, CRect(-4, -4, 304, 94));

    con.m_attribs.m_dwBehavior[0] |= BC1_SMOOTHED;
    con.GetDrawRect(rc, 2, 0);
    EXPECT_EQ(rc, CRect(-200, -200, 500, 290));

    con.m_attribs.m_dwBehavior[0] &= ~(DWORD)BC1_SMOOTHED;
    con.m_bSuppressEnd1 = FALSE;
    con.m_attribs.m_nEnd1Length = 30;
    // The end length of 30 takes the place of the line's margin of 4 instead of adding to it.
    // Jogs, switched on next, do add their radius and 1.
    con.GetDrawRect(rc, 2, 0);
    EXPECT_EQ(rc, CRect(-30, -30, 330, 120));
    doc->m_bConnectorJogs = TRUE;
    con.GetDrawRect(rc, 2, 0);
    EXPECT_EQ(rc.left, -30 - doc->m_nConnectorJogRadius - 1);
}

TEST_F(ConnectorTest, HitTestsGripsFirstWhenSelected)
{
    CConnector con(doc.get());
    con.m_ptEnd1 = CPoint(0, 0);
    con.m_ptEnd2 = CPoint(100, 0);
    CPoint hit;
    // The tolerance is 6, so 2 away hits and 10 away misses. The point returned is the nearest one
    // on the line, not the one passed in.
    EXPECT_TRUE(con.HitTest(CPoint(50, 2), 6, &hit));
    EXPECT_EQ(hit, CPoint(50, 0));
    EXPECT_FALSE(con.HitTest(CPoint(50, 10), 6, &hit));
    EXPECT_TRUE(con.HitTest(CPoint(10, 1), 6, &hit));
    EXPECT_EQ(hit, CPoint(10, 0));
    con.SetSelected();
    // Once selected, the grip at the end wins: the hit is 0, 0 itself and not 2, 0, the nearest
    // point on the line.
    EXPECT_TRUE(con.HitTest(CPoint(2, 1), 8, &hit));
    EXPECT_EQ(hit, CPoint(0, 0));
    EXPECT_EQ(con.HitTestEndGrip(CPoint(99, -1), 8), 2);
    EXPECT_EQ(con.HitTestEndGrip(CPoint(50, 0), 8), 0);
}

// The document's own symbol table decides the junction kind when no other
// table access is installed.
TEST(FigureDocTables, JunctionFromTheDocumentSymbolTable)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_NE(doc, nullptr);
    doc->DeleteContents(); // makes the tables
    ASSERT_NE(doc->GetFigSymbols(), nullptr);
    // The new symbol has neither fill nor outline, which is what lets a figure using it be a
    // junction. The assertions check this first, so a later failure points at the figure and not
    // the symbol.
    CFigureSymbol* pEmpty = doc->GetFigSymbols()->NewSymbol();
    ASSERT_NE(pEmpty, nullptr);
    pEmpty->m_strName = "Dot";
    ASSERT_FALSE(pEmpty->HasFill());
    ASSERT_FALSE(pEmpty->HasOutline());
    // The new symbol was appended, so it has the last index in the table.
    int nSymbol = doc->GetFigSymbols()->GetCount() - 1;

    auto* pJct = new CFigure(doc.get());
    pJct->m_attribs.m_nSymbol = nSymbol;
    pJct->m_rcBounds.SetRect(0, 0, 10, 10);
    doc->AddFigWithNewId(pJct);
    auto* pA = new CFigure(doc.get());
    pA->m_attribs.m_nSymbol = -1;
    doc->AddFigWithNewId(pA);
    CConnector c1(doc.get()), c2(doc.get());
    c1.AttachEnd(1, pJct, -1, CPoint(0, 0));
    c2.AttachEnd(1, pJct, -1, CPoint(0, 0));
    EXPECT_TRUE(pJct->IsTwoWayJunction());
    pJct->m_bTerminalJct = TRUE;
    EXPECT_TRUE(pJct->IsBranchJunction());
    EXPECT_FALSE(pA->HasSymbol());
    // The connectors are on the stack and go before the document does, while pJct stays in the
    // document. Clearing the links first keeps the figure from holding on to them.
    c1.ClearEndLinks();
    c2.ClearEndLinks();
}
