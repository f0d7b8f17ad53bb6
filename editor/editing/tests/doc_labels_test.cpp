// Tying labels to figures, connectors and flows, detaching, sliding,
// automatic connector labels, re-styling the labels of a kind and making
// new labels, with the real undo engine.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/styles/styles_library.h"

#include <ostream>
#include <string>
#include <vector>

// Rectangles print as their sides in failure messages.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace
{
// Every test starts from an emptied document with an empty undo buffer, so staple counts, CanUndo
// and the code that Undo returns speak for what the test itself did.
class DocLabelsTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it already use doc.
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
        doc->ClearUndoBuffer();
    }
    // A free label with a text, added through the document.
    CFigure* NewLabel(int l, int t, int r, int b, const char* pszText = "label")
    {
        // The figure is added first and turned into a label afterwards by writing the flag
        // straight into it. No undo record covers that write, which is one reason several tests
        // clear the undo buffer once their labels exist.
        CFigure* pLabel = NewFig(l, t, r, b);
        pLabel->m_bLabel = TRUE;
        pLabel->SetTexts(pszText, "");
        return pLabel;
    }
    // Both connection point ids are passed as -1, so the ends are tied to the two figures but to
    // no particular point on them. The first argument becomes end 1 and the second end 2.
    CConnector* NewCon(CFigure* pA, CFigure* pB)
    {
        CConAttribs attribs;
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        return doc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), attribs, -1);
    }
    void SelectOnly(std::initializer_list<CDiagramObject*> objs)
    {
        // The old selection has to go first, since the loop merely adds. The commands under test
        // read the document's selection, so an object left over from an earlier call would change
        // what they offer.
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc->AddObjToSel(pObj, 2, FALSE);
    }
    int StapleCount() const { return doc->m_pStapleList->GetCount(); }
    // A label style with a red text, named, made the connector-label style.
    int AddLabelStyle(const char* pszName, const char* pszDefaultText = "")
    {
        CFigAttribs attribs;
        attribs.m_crTextColor = RGB(200, 0, 0);
        attribs.m_wTextFormat = 0x44;
        const int n =
            doc->GetFigStyles()->AddNamedStyle(&attribs, pszName, FALSE, TRUE, TRUE, "", "", 300,
                                               100, pszDefaultText, "", nullptr, FALSE, "");
        // The add's own result is used just to tell failure, as a negative value. The index handed
        // back is looked up by name, and a failed add gives -1.
        return n >= 0 ? doc->GetFigStyles()->FindByName(pszName) : -1;
    }
};

// The command works on the selection: it needs a figure together with a free label, and is no
// longer offered once that label is tied. The test then moves the figure alone to show that the
// tie carries the label.
TEST_F(DocLabelsTest, AttachLabelToFigureKeepsTheLabelInPlaceAndItThenFollowsTheFigure)
{
    CFigure* pFig = NewFig(100, 100, 400, 300);
    CFigure* pLabel = NewLabel(500, 120, 600, 160);
    doc->ClearUndoBuffer();
    SelectOnly({pFig});
    EXPECT_FALSE(CanAttachLabelToFigure(*doc)) << "one object selected";
    SelectOnly({pFig, pLabel});
    ASSERT_TRUE(CanAttachLabelToFigure(*doc));

    ASSERT_TRUE(OnAttachLabelToFigure(*doc));
    EXPECT_EQ(pLabel->m_rcBounds, CRect(500, 120, 600, 160)) << "the label keeps its place";
    ASSERT_TRUE(pLabel->IsFigLabel());
    EXPECT_EQ(pLabel->m_pStaple->m_pFig1, pFig);
    // The mask 0x77 keeps the alignment bits and drops the rest of the format, so the check holds
    // whatever other format bits the label has.
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat & 0x77, TXT_ALIGN_CENTRE | TXT_ALIGN_MIDDLE);
    EXPECT_FALSE(CanAttachLabelToFigure(*doc)) << "the label is tied now";

    SelectOnly({pFig});
    // Just the figure is selected when the move set is built, so a new place for the label can
    // come from nothing but its staple.
    doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
    doc->MoveSelection(50, 30, FALSE, 0);
    doc->UpdateStaples(FALSE);
    // The shift is read back from the figure, not taken as (50, 30), because a move may snap to
    // the grid. Without snapping the label would be expected at (550, 150, 650, 190). A zero shift
    // is ruled out, since the label would then pass without having followed.
    const CSize moved = pFig->m_rcBounds.TopLeft() - CPoint(100, 100);
    ASSERT_NE(moved, CSize(0, 0));
    EXPECT_EQ(pLabel->m_rcBounds,
              CRect(500 + moved.cx, 120 + moved.cy, 600 + moved.cx, 160 + moved.cy))
        << "the label follows its owner";

    // A figure may own more than one label: this second tie takes the staple count from 1 to 2.
    // Clearing the buffer first leaves the earlier attach and the move out of reach of the Undo
    // below, which takes back the new tie and not the first one.
    doc->ClearUndoBuffer();
    SelectOnly({pFig, NewLabel(0, 0, 50, 20)});
    ASSERT_TRUE(OnAttachLabelToFigure(*doc));
    EXPECT_EQ(StapleCount(), 2);
    EXPECT_EQ(Undo(doc.get()), UDMAC_ATTACHLBLASFIGLBL);
    EXPECT_EQ(StapleCount(), 1) << "undo unties the label again";
}

// Tying a label to a connector changes two things, the staple and the label's behaviour bits.
// Detaching has to take back both, and undoing the detach has to restore both, so each side is
// checked after each step.
TEST_F(DocLabelsTest, DetachingAConnectorLabelLeavesAFreeLabelWithoutTheConnectorLabelFlags)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CConnector* pCon = NewCon(pA, pB);
    ASSERT_NE(pCon, nullptr);
    CFigure* pLabel = NewLabel(300, 30, 400, 70);
    doc->ClearUndoBuffer();
    ASSERT_TRUE(AttachLabelAsConLabel(*doc, pLabel, pCon, pCon->GetMidPoint(), FALSE));
    ASSERT_TRUE(pLabel->IsConLabel());
    // The three bits are tested as a group: comparing with the whole mask proves that all are set
    // after the tie, and comparing with 0 proves that none is left after detaching.
    const DWORD conLabelBits = BF1_NO_CONNECT | BF1_JUNCTION_A | BF1_SPECIAL;
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[0] & conLabelBits, conLabelBits);
    // A connector has room for one label of this kind, so it cannot own another while pLabel is
    // tied and can again after the detach.
    EXPECT_FALSE(CanOwnLabel(pCon));

    SelectOnly({pLabel});
    ASSERT_TRUE(CanDetachLabel(*doc));
    EXPECT_EQ(OnDetachLabel(*doc), 1);
    EXPECT_TRUE(pLabel->IsFreeLabel());
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[0] & conLabelBits, 0u);
    EXPECT_TRUE(CanOwnLabel(pCon));
    EXPECT_FALSE(CanDetachLabel(*doc));

    EXPECT_EQ(Undo(doc.get()), UDMAC_DETACHLBL);
    EXPECT_TRUE(pLabel->IsConLabel()) << "undo ties it again";
    EXPECT_TRUE(pLabel->TestBehavior(BF1_NO_CONNECT, 0));
}

// Each refusal has a different cause: the label is already tied, the owner is itself a label, the
// connector is already labelled, the figure is at neither end of the connector, or the side does
// not exist.
TEST_F(DocLabelsTest, RefusedTiesChangeNothingAndLeaveNoStep)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CConnector* pCon = NewCon(pA, pB);
    CFigure* pTied = NewLabel(300, 30, 400, 70);
    CFigure* pFree = NewLabel(300, 200, 400, 240);
    CFigure* pOtherLabel = NewLabel(0, 300, 100, 340);
    CFigure* pAside = NewFig(0, 500, 100, 600);
    ASSERT_TRUE(AttachLabelAsConLabel(*doc, pTied, pCon, pCon->GetMidPoint(), FALSE));
    // The tie made just above would otherwise still be undoable, and the later CanUndo check could
    // not show that the refused calls left no step.
    doc->ClearUndoBuffer();
    const int nStaples = StapleCount();
    struct Case
    {
        const char* name;
        BOOL bResult;
    };
    // The six attach calls run here, in order, while the array is being filled; the loop below
    // merely reports their results. They share one document and mostly the same free label, so a
    // call that wrongly succeeded would also upset the cases after it.
    const Case cases[] = {
        {"a tied label", AttachLabelAsFigLabel(*doc, pTied, pA, 2, FALSE)},
        {"a label as owner", AttachLabelAsFigLabel(*doc, pFree, pOtherLabel, 2, FALSE)},
        {"a connector that has a label",
         AttachLabelAsConLabel(*doc, pFree, pCon, {350, 50}, FALSE)},
        {"a lateral label on it",
         AttachLabelAsLatLabel(*doc, pFree, pCon, {350, 50}, 20, 0, FALSE)},
        {"a figure the connector misses",
         AttachLabelAsFlowLabel(*doc, pFree, pAside, pCon, 1, FALSE)},
        {"no side 3", AttachLabelAsFlowLabel(*doc, pFree, pA, pCon, 3, FALSE)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.bResult) << c.name;
    EXPECT_EQ(StapleCount(), nStaples);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(pFree->IsFreeLabel());
}

// Both figures span y 0 to 100, so the connector between them runs along y 50. That is the 50 the
// label edges are compared with, and smaller y values lie above it.
TEST_F(DocLabelsTest, FlowAndLateralLabelsGoBesideTheConnector)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CConnector* pCon = NewCon(pA, pB);
    CFigure* pFlow = NewLabel(300, 200, 360, 220);
    CFigure* pFlow2 = NewLabel(300, 300, 360, 320);
    CFigure* pLat = NewLabel(300, 400, 360, 420);
    doc->ClearUndoBuffer();

    ASSERT_TRUE(AttachLabelAsFlowLabel(*doc, pFlow, pA, pCon, 1, FALSE));
    EXPECT_TRUE(pFlow->IsFlowLabel());
    EXPECT_EQ(pFlow->m_pStaple->GetFlowSide(), 1);
    EXPECT_LT(pFlow->m_rcBounds.bottom, 50) << "side 1 lies above a horizontal connector";
    EXPECT_LT(pFlow->m_rcBounds.left, 300) << "near the figure";
    // A side of a connector at a given figure holds one flow label. Side 1 is refused to the
    // second label, which is still free afterwards and so can be given side 2.
    EXPECT_FALSE(AttachLabelAsFlowLabel(*doc, pFlow2, pA, pCon, 1, FALSE)) << "side 1 is taken";
    ASSERT_TRUE(AttachLabelAsFlowLabel(*doc, pFlow2, pA, pCon, 2, FALSE));
    EXPECT_GT(pFlow2->m_rcBounds.top, 50);

    // Flow labels do not use up the connector's own label place: with both sides at pA taken, the
    // lateral label is still accepted. A distance of 20 from y 50 puts its bottom at 30. It is
    // moved and not resized, so the height of 20 puts its top at 10.
    ASSERT_TRUE(AttachLabelAsLatLabel(*doc, pLat, pCon, CPoint(350, 50), 20, 0, FALSE));
    EXPECT_TRUE(pLat->IsLatLabel());
    EXPECT_EQ(pLat->m_rcBounds.bottom, 30) << "20 above the line";
    EXPECT_EQ(pLat->m_rcBounds.Size(), CSize(60, 20));
    EXPECT_TRUE(pLat->TestBehavior(BF1_NO_CONNECT, 0));

    // One Undo takes back the last attach alone. A lateral tie is recorded under the same step
    // code as an inline connector label, so the code does not tell the two apart.
    EXPECT_EQ(Undo(doc.get()), UDMAC_ATTACHLBLASCONLBL);
    EXPECT_EQ(pLat->m_rcBounds, CRect(300, 400, 360, 420)) << "undo puts it back";
    EXPECT_TRUE(pLat->IsFreeLabel());
}

// The command reaches inline and lateral labels on different connectors in one step, and leaves a
// free label alone. It takes colour and style index from the new style but not the text format,
// which depends on how the label is tied.
TEST_F(DocLabelsTest, ReStylingAllConnectorLabelsKeepsEachAlignment)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CFigure* pC = NewFig(0, 600, 100, 700);
    CConnector* pAB = NewCon(pA, pB);
    CConnector* pAC = NewCon(pA, pC);
    CFigure* pInline = NewLabel(300, 30, 400, 70);
    CFigure* pLat = NewLabel(300, 400, 360, 420);
    CFigure* pFree = NewLabel(300, 800, 360, 820);
    ASSERT_TRUE(AttachLabelAsConLabel(*doc, pInline, pAB, pAB->GetMidPoint(), FALSE));
    ASSERT_TRUE(AttachLabelAsLatLabel(*doc, pLat, pAC, CPoint(50, 350), 20, 0, FALSE));
    const WORD wInline = pInline->m_attribs.m_wTextFormat, wLat = pLat->m_attribs.m_wTextFormat;
    // The two formats have to differ for the later comparisons to prove anything. The style has
    // the single format 0x44, so if it were copied onto both labels, at least one comparison would
    // fail.
    ASSERT_NE(wInline, wLat);
    const int nStyle = AddLabelStyle("Red Labels");
    ASSERT_GE(nStyle, 0);
    doc->ClearUndoBuffer();

    EXPECT_FALSE(ApplyStyleToConLabels(*doc, -1));
    ASSERT_TRUE(ApplyStyleToConLabels(*doc, nStyle));
    for (CFigure* pLabel : {pInline, pLat})
    {
        EXPECT_EQ(pLabel->m_attribs.m_crTextColor, RGB(200, 0, 0));
        EXPECT_EQ(pLabel->m_nStyle, nStyle);
    }
    EXPECT_EQ(pInline->m_attribs.m_wTextFormat, wInline);
    EXPECT_EQ(pLat->m_attribs.m_wTextFormat, wLat);
    EXPECT_NE(pFree->m_attribs.m_crTextColor, RGB(200, 0, 0)) << "free labels keep their look";
    EXPECT_EQ(Undo(doc.get()), UDMAC_APPLYALLCONLBLSYLES);
    EXPECT_NE(pInline->m_attribs.m_crTextColor, RGB(200, 0, 0));
}

// The connectors run parallel at y 50 and y 650, so the label's distance to each can be read off
// its centre's y.
TEST_F(DocLabelsTest, SlidingALabelTakesItToTheNearestConnector)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CFigure* pC = NewFig(0, 600, 100, 700);
    CFigure* pD = NewFig(600, 600, 700, 700);
    CConnector* pTop = NewCon(pA, pB);
    CConnector* pBottom = NewCon(pC, pD);
    CFigure* pLabel = NewLabel(330, 30, 370, 70);
    ASSERT_TRUE(AttachLabelAsConLabel(*doc, pLabel, pTop, CPoint(350, 50), FALSE));
    doc->ClearUndoBuffer();

    // The centre goes from x 350 to 250 and stays on the line at y 50, so the label keeps its
    // connector.
    ASSERT_TRUE(SlideLabel(*doc, pLabel, -100, 0));
    EXPECT_EQ(pLabel->m_pStaple->m_pCon, pTop);
    EXPECT_NEAR(pLabel->GetCenter().x, 250, 1);
    // From y 50 the label is carried to 610, which is 40 from the lower connector and 560 from the
    // upper one. It is tied to the lower one and then drawn onto its line, so its centre ends at
    // 650 and not at 610.
    ASSERT_TRUE(SlideLabel(*doc, pLabel, 0, 560));
    EXPECT_EQ(pLabel->m_pStaple->m_pCon, pBottom) << "closer to the lower connector now";
    EXPECT_NEAR(pLabel->GetCenter().y, 650, 1);
    // Both slides are separate steps. This takes back the second, so the label returns to pTop,
    // where the first slide had left it.
    EXPECT_EQ(Undo(doc.get()), UDMAC_SLIDELBL);
    EXPECT_EQ(pLabel->m_pStaple->m_pCon, pTop);

    CFigure* pFree = NewLabel(0, 300, 50, 320);
    EXPECT_FALSE(SlideLabel(*doc, pFree, 10, 10)) << "only connector labels slide";
}

TEST_F(DocLabelsTest, TheAutomaticConnectorLabelGoesBesideOrIntoTheLine)
{
    ASSERT_TRUE(doc->m_pCurConStyle);
    // A position other than 0 asks for a label beside the line, and 0 for one set into it. The
    // document is emptied in each round because a connector takes one label, and the style is
    // changed before the connector is made.
    for (int nPosition : {1, 0})
    {
        SCOPED_TRACE(nPosition);
        doc->DeleteContents();
        doc->m_pCurConStyle->m_nAutoLabelPosition = nPosition;
        CFigure* pA = NewFig(0, 0, 100, 100);
        CFigure* pB = NewFig(600, 0, 700, 100);
        CConnector* pCon = NewCon(pA, pB);
        CFigure* pLabel = AddAutoLabel(*doc, pCon, "Yes", 1);
        ASSERT_NE(pLabel, nullptr);
        CString text;
        pLabel->GetText(text);
        // The text is searched for and not compared whole, so formatting around the word would not
        // fail the test.
        EXPECT_NE(std::string(text.GetString()).find("Yes"), std::string::npos);
        EXPECT_EQ(pLabel->IsLatLabel() != 0, nPosition != 0);
        EXPECT_EQ(pLabel->IsConLabel() != 0, nPosition == 0);
        if (nPosition)
        {
            EXPECT_LT(pLabel->m_rcBounds.bottom, 50) << "side 1 is above";
        }
        // The object list is in stacking order, so an index one higher than the connector's means
        // in front of it with nothing between.
        EXPECT_EQ(doc->m_pObjList->IndexOf(pLabel), doc->m_pObjList->IndexOf(pCon) + 1)
            << "directly in front of its connector";
        EXPECT_EQ(AddAutoLabel(*doc, pCon, "No", 1), nullptr) << "one label per connector";
    }
}

// CreateLabel is told the kind of label and the place for it in a request. The caller works out
// rectangles, codes and distances beforehand, and a place already in use gives null and leaves
// nothing to undo.
TEST_F(DocLabelsTest, NewLabelsOfEachKindAreOneStepAndATakenPlaceMakesNone)
{
    CFigure* pA = NewFig(100, 100, 400, 300);
    CFigure* pB = NewFig(900, 100, 1000, 300);
    CConnector* pCon = NewCon(pA, pB);
    doc->ClearUndoBuffer();

    CNewLabelRequest fig;
    fig.nKind = LABELKIND_FIG;
    fig.pFig = pA;
    fig.nPos = 2;
    // The rectangle for an 80 by 20 label at position 2 is calculated first, because the request
    // has to carry it. Position 2 is above the figure, whose top is at 100.
    ASSERT_TRUE(doc->CalcFigLabelRectSpaced(pA, CSize(80, 20), 2, fig.rect));
    BOOL bEdit = TRUE;
    CFigure* pLabel = CreateLabel(*doc, fig, &bEdit);
    ASSERT_NE(pLabel, nullptr);
    EXPECT_TRUE(pLabel->IsFigLabel());
    EXPECT_EQ(doc->FindFigLabelAt(pA, 2), pLabel->m_pStaple);
    EXPECT_LE(pLabel->m_rcBounds.bottom, 100) << "above the figure";
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATEFIGLBL);
    EXPECT_FALSE(doc->m_pObjList->Contains(pLabel));

    // The Undo above freed position 2, so the same request works again. The buffer is then
    // cleared, so that CanUndo after the third, refused call can show whether that call left a
    // step.
    ASSERT_NE(CreateLabel(*doc, fig), nullptr);
    EXPECT_TRUE(doc->CanUndo());
    doc->ClearUndoBuffer();
    EXPECT_EQ(CreateLabel(*doc, fig), nullptr) << "position 2 is taken";
    EXPECT_FALSE(doc->CanUndo()) << "and no step is left";

    CNewLabelRequest con;
    con.nKind = LABELKIND_CON;
    con.pCon = pCon;
    con.pt = pCon->GetMidPoint();
    CFigure* pConLabel = CreateLabel(*doc, con);
    ASSERT_NE(pConLabel, nullptr);
    EXPECT_TRUE(pConLabel->IsConLabel());
    EXPECT_TRUE(pConLabel->HasText()) << "an empty default text gives the style's label text";
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATECONLBL);
    // The request is reused with another kind and a distance. This works because the inline label
    // has just been undone; once the lateral one is in place it fills the same single place, and
    // the repeat is refused.
    con.nKind = LABELKIND_LAT;
    con.nDistance = GetLatLabelDistance(*doc, pCon);
    CFigure* pLat = CreateLabel(*doc, con);
    ASSERT_NE(pLat, nullptr);
    EXPECT_TRUE(pLat->IsLatLabel());
    EXPECT_EQ(CreateLabel(*doc, con), nullptr) << "the connector has its label";

    CNewLabelRequest flow;
    flow.nKind = LABELKIND_FLOW;
    flow.pFig = pB;
    flow.pCon = pCon;
    flow.nSide = 2;
    int nFigGap = 0, nConGap = 0;
    doc->GetLabelSpacing(nFigGap, nConGap);
    CRect rc1;
    int nCode1 = 0;
    // The calculation gives results for both sides of the connector. Those for side 1 go into rc1
    // and nCode1 and are dropped, while those for side 2 go straight into the request, so they
    // have to agree with the nSide set above.
    ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pB, CSize(80, 20), nFigGap, nConGap, rc1, flow.rect,
                                        nCode1, flow.nCode));
    CFigure* pFlow = CreateLabel(*doc, flow);
    ASSERT_NE(pFlow, nullptr);
    EXPECT_TRUE(pFlow->IsFlowLabel());
    EXPECT_EQ(pFlow->m_pStaple->GetFlowSide(), 2);
}

TEST_F(DocLabelsTest, ANewLabelAsksForItsTextOnlyWhenItsStyleHasNone)
{
    CFigure* pA = NewFig(100, 100, 400, 300);
    CFigure* pB = NewFig(900, 100, 1000, 300);
    // An empty default text and the exact word "Label" both count as having no text, so the user
    // is asked. The comparison heeds case: "label" is taken as a real text, as is "Yes".
    const struct
    {
        const char* text;
        BOOL bEdit;
    } cases[] = {{"", TRUE}, {"Label", TRUE}, {"label", FALSE}, {"Yes", FALSE}};
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string name = "Style " + std::to_string(i++);
        // The document refers to its connector-label style by name, so the same name goes to both.
        // A new name in each round keeps an earlier style's default text from being found instead.
        doc->m_strConLabelStyle = name.c_str();
        ASSERT_GE(AddLabelStyle(name.c_str(), c.text), 0);
        CConnector* pCon = NewCon(pA, pB);
        CNewLabelRequest con;
        con.pCon = pCon;
        con.pt = pCon->GetMidPoint();
        // The start value is neither TRUE nor FALSE, so a match below proves that CreateLabel
        // wrote the answer.
        BOOL bEdit = -1;
        ASSERT_NE(CreateLabel(*doc, con, &bEdit), nullptr);
        EXPECT_EQ(bEdit, c.bEdit);
    }
}
} // namespace

namespace
{
// Where every object of the document is: figure bounds and connector ends,
// in stacking order.
std::vector<CRect> Places(const CZarnDoc& doc)
{
    std::vector<CRect> out;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE)
            out.push_back(static_cast<CFigure*>(pObj)->m_rcBounds);
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            // A connector's two ends are packed into one rectangle, end 1 as left and top, end 2
            // as right and bottom. The rectangle is not normalised: a connector running from
            // (1000, 200) to (400, 200) gives a left larger than its right, which keeps its
            // direction in the comparison.
            out.emplace_back(pCon->m_ptEnd1.x, pCon->m_ptEnd1.y, pCon->m_ptEnd2.x,
                             pCon->m_ptEnd2.y);
        }
    }
    return out;
}
} // namespace

// Three figures are joined in a ring and two of them are moved, so one connector has both ends
// moved and the other two have one end moved. A label of each of three kinds hangs on figures or
// connectors that the move affects.
TEST_F(DocLabelsTest, MovedFiguresTakeTheirConnectorsAndLabelsAlongAndUndoPutsAllBack)
{
    CFigure* pA = NewFig(100, 100, 400, 300);
    CFigure* pB = NewFig(1000, 100, 1300, 300);
    CFigure* pC = NewFig(1000, 900, 1300, 1100);
    CConnector* pAB = NewCon(pA, pB);
    CConnector* pBC = NewCon(pB, pC);
    CConnector* pCA = NewCon(pC, pA);
    ASSERT_TRUE(pAB && pBC && pCA);
    CFigure* pFigLabel = NewLabel(120, 320, 300, 360);
    CFigure* pConLabel = NewLabel(650, 180, 750, 220);
    CFigure* pLatLabel = NewLabel(1320, 550, 1420, 590);
    ASSERT_TRUE(StapleAsFigLabel(*doc, pFigLabel, pA, -1));
    ASSERT_TRUE(StapleAsConLabel(*doc, pConLabel, pAB, pAB->GetMidPoint()));
    ASSERT_TRUE(StapleAsLatLabel(*doc, pLatLabel, pBC, pBC->GetMidPoint(), 40, 1));
    // The labels are settled by their staples before the places are noted, so that the starting
    // picture is one the document itself would produce.
    doc->UpdateStaples(TRUE);
    doc->ClearUndoBuffer();
    const std::vector<CRect> before = Places(*doc);
    const CRect c = pC->m_rcBounds;

    SelectOnly({pA, pB});
    doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
    const CRect a = pA->m_rcBounds, figLabel = pFigLabel->m_rcBounds;
    ASSERT_TRUE(doc->MoveSelection(40, 24, FALSE, 0));
    // The move may snap the figures to the grid; the figure label keeps its
    // place beside its figure.
    const CPoint by(pA->m_rcBounds.left - a.left, pA->m_rcBounds.top - a.top);
    EXPECT_NE(by, CPoint(0, 0));
    // Index 1 is pB, because the objects are listed in the order they were added, pA first.
    EXPECT_NE(pB->m_rcBounds, before[1]);
    EXPECT_EQ(pC->m_rcBounds, c) << "not selected";
    EXPECT_EQ(pFigLabel->m_rcBounds.TopLeft(), CPoint(figLabel.left + by.x, figLabel.top + by.y));
    // Every connector at a moved figure was recomputed: a fresh recompute
    // leaves each where the move put it.
    const std::vector<CRect> moved = Places(*doc);
    for (CConnector* pCon : {pAB, pBC, pCA})
        pCon->Recalc();
    EXPECT_EQ(Places(*doc), moved);
    EXPECT_NE(moved, before);

    EXPECT_EQ(Undo(doc.get()), UDMAC_MOVEOBJS);
    // Labels are figures too, so this one comparison covers the three figures, the connector ends
    // and the three labels.
    EXPECT_EQ(Places(*doc), before);
}
