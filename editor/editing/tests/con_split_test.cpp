// Checking a drawn path before it becomes a connector, splitting a connector
// with a junction and snipping it open, with the real undo engine; a split
// that fails half way leaves the document as it was.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "platform/ui/toolkit/doc_base.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Passes everything to the standard engine but refuses the nth record of
// one kind, as a full undo buffer would.
class CRefusingEngine : public IUndoEngine
{
public:
    // nNth counts from 1: with 1 the first record of nKind is refused, with 2 the second. pInner
    // is only borrowed and must outlive this object.
    CRefusingEngine(IUndoEngine* pInner, int nKind, int nNth)
        : m_pInner(pInner), m_nKind(nKind), m_nLeft(nNth)
    {
    }
    int BeginStep(CZarnDoc& doc, int nCode) override { return m_pInner->BeginStep(doc, nCode); }
    int Log(CZarnDoc& doc, const CUndoRecordBase& rec) override
    {
        // The kind is tested first, so only matching records count down. With nNth 2 the counter
        // goes 2, 1, 0 and the second match is refused; after that it is negative, so later
        // records of the kind pass again and there is just one refusal.
        if (rec.m_nKind == m_nKind && --m_nLeft == 0)
        {
            // Tests read this afterwards to be sure the operation really got as far as the nth
            // record; without it a case that never failed could go unnoticed.
            m_bRefused = true;
            return 0;
        }
        return m_pInner->Log(doc, rec);
    }
    int EndStep(CZarnDoc& doc) override { return m_pInner->EndStep(doc); }
    int ContinueLastStep(CZarnDoc& doc, int nCode) override
    {
        return m_pInner->ContinueLastStep(doc, nCode);
    }
    int GetLastStepCode(CZarnDoc& doc, const BYTE* pPos, int* pSize) override
    {
        return m_pInner->GetLastStepCode(doc, pPos, pSize);
    }
    int Undo(CZarnDoc& doc) override { return m_pInner->Undo(doc); }
    void DropOldestStep(CZarnDoc& doc) override { m_pInner->DropOldestStep(doc); }
    void DropLastStep(CZarnDoc& doc) override { m_pInner->DropLastStep(doc); }

    bool m_bRefused = false;

private:
    IUndoEngine* m_pInner;
    int m_nKind;
    int m_nLeft;
};

class ConSplitTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the symbol table is adjusted for the junctions.
        CUndoDocFixture<>::SetUp();
        // New junctions take symbol 0: neither fill nor outline.
        CFakeSymbol junction;
        junction.bFill = junction.bOutline = junction.bOpaque = false;
        tables.symbols[0] = junction;
    }
    // Either figure may be null for a free end, which then lies at the given point.
    CConnector* NewCon(CFigure* pA, CFigure* pB, CPoint pt1, CPoint pt2)
    {
        CConAttribs attribs;
        // The two symbols differ from each other and from 0, so a test can tell which outer end a
        // part has kept and that a cut end has none.
        attribs.m_nEnd1 = 3;
        attribs.m_nEnd2 = 5;
        return doc->CreateConnector(pA, pB, -1, -1, pt1, pt2, attribs, -1);
    }
    // Ties a small figure to the connector as its label. nConPos is the place along the connector
    // on a scale of 0 to 255, and it decides which part gets the label after a split.
    CFigure* NewLabel(CConnector* pCon, int nConPos)
    {
        CFigure* pLabel = NewFig(180, 20, 220, 40);
        pLabel->m_bLabel = TRUE;
        CStaple* pStaple = AddStaple();
        pStaple->SetConLabel(pCon, CPoint(200, 0), pLabel, 128, 128);
        // Written after SetConLabel so that the test's value stands, whatever place that call gave
        // the staple. The label figure itself is the same box for each value.
        pStaple->m_nConPos = nConPos;
        return pLabel;
    }
    int CountJunctions() const
    {
        int n = 0;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsJunction())
                ++n;
        return n;
    }
    // Everything a split touches, as text: objects in list order with their
    // places, ends, symbols, flags and selection, then the staples.
    std::string Snapshot() const
    {
        // Objects are named by their ids, not their addresses, because undo may bring an object
        // back as a new one. A text taken before an operation can then be compared with one taken
        // after Undo, and list order counts as well.
        std::ostringstream out;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
            out << pObj->GetKind() << ' ' << pObj->GetId() << " sel " << pObj->IsSelected();
            if (pObj->GetKind() == OBJKIND_CONNECTOR)
            {
                auto* p = static_cast<CConnector*>(pObj);
                // An end without a figure is written as 0, so a free end and an attached one give
                // different text even at the same point.
                out << " ends " << (p->m_pFig1 ? p->m_pFig1->GetId() : 0) << ',' << p->m_nConPtId1
                    << ',' << p->m_ptEnd1.x << ',' << p->m_ptEnd1.y << ' '
                    << (p->m_pFig2 ? p->m_pFig2->GetId() : 0) << ',' << p->m_nConPtId2 << ','
                    << p->m_ptEnd2.x << ',' << p->m_ptEnd2.y << " sym " << p->m_attribs.m_nEnd1
                    << ',' << p->m_attribs.m_nEnd2 << " sup " << p->m_bSuppressEnd1 << ','
                    << p->m_bSuppressEnd2;
            }
            else
            {
                // Whatever is not a connector in this list is read as a figure; staples are kept
                // in a list of their own and follow below.
                const CRect rc = static_cast<CFigure*>(pObj)->m_rcBounds;
                out << " box " << rc.left << ',' << rc.top << ',' << rc.right << ',' << rc.bottom;
            }
            out << '\n';
        }
        for (POSITION pos = doc->m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* p = static_cast<CStaple*>(doc->m_pStapleList->GetNextObj(pos));
            out << "staple " << p->GetId() << ' ' << p->m_nStapleType << ' '
                << (p->m_pCon ? p->m_pCon->GetId() : 0) << ' '
                << (p->m_pFig1 ? p->m_pFig1->GetId() : 0) << ' '
                << (p->m_pFig2 ? p->m_pFig2->GetId() : 0) << ' ' << p->m_nConPos << '\n';
        }
        return out.str();
    }

    CFakeFigTables tables;
};

// Each case is a path of two points checked against a document that already holds A to B and A to
// the junction. The result is 0 for an acceptable path; the other numbers tell the reasons for
// refusal apart.
TEST_F(ConSplitTest, ADrawnSegmentIsRefusedForLoopsDuplicatesAndTinyFreeLines)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(500, 0, 600, 100);
    CFigure* pJ = doc->CreateJunctionFig(300, 300, TRUE);
    CConnector* pAB = NewCon(pA, pB, CPoint(100, 50), CPoint(500, 50));
    CConnector* pAJ = NewCon(pA, pJ, CPoint(50, 100), CPoint(300, 300));
    CFigure* pC = NewFig(0, 800, 100, 900);
    struct End
    {
        // An end lies on a figure, on a connector, or is free when both pointers are null.
        CFigure* pFig;
        CConnector* pCon;
        CPoint pt;
    };
    struct Case
    {
        const char* name;
        End a, b;
        int nExpected;
    } cases[] = {
        {"both ends on one connector", {nullptr, pAB, {200, 50}}, {nullptr, pAB, {400, 50}}, 4},
        {"from a connector to its own junction",
         {nullptr, pAJ, {100, 150}},
         {pJ, nullptr, {300, 300}},
         4},
        {"from a junction to its own connector",
         {pJ, nullptr, {300, 300}},
         {nullptr, pAJ, {100, 150}},
         4},
        {"a figure to itself", {pA, nullptr, {10, 10}}, {pA, nullptr, {90, 90}}, 1},
        {"a second connector between two figures",
         {pB, nullptr, {550, 50}},
         {pA, nullptr, {50, 50}},
         2},
        {"two free points close together",
         {nullptr, nullptr, {0, 500}},
         {nullptr, nullptr, {2, 500}},
         3},
        {"two free points far apart",
         {nullptr, nullptr, {0, 500}},
         {nullptr, nullptr, {50, 500}},
         0},
        {"a figure to a new figure", {pA, nullptr, {50, 50}}, {pC, nullptr, {50, 850}}, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh path for each case, so it holds exactly one segment.
        CWaypointPath path;
        path.AddPoint(c.a.pt, c.a.pFig, -1, c.a.pCon);
        path.AddPoint(c.b.pt, c.b.pFig, -1, c.b.pCon);
        // The last argument is the shortest length for a line between free points: the pair 2
        // apart is refused with 3, the pair 50 apart passes. The duplicate case runs from B to A
        // although the existing connector runs from A to B, so direction does not matter.
        EXPECT_EQ(CheckNewConnectorPath(*doc, path, FALSE, 4), c.nExpected) << c.name;
    }
    // Only single segments are examined: a figure back to itself through a
    // waypoint passes.
    CWaypointPath loop;
    loop.AddPoint(CPoint(10, 10), pA, -2, nullptr);
    loop.AddPoint(CPoint(-200, -200), nullptr, -1, nullptr);
    loop.AddPoint(CPoint(90, 10), pA, -2, nullptr);
    EXPECT_EQ(CheckNewConnectorPath(*doc, loop, FALSE, 4), 0);
    // A re-route leaves the connector being dragged out of the duplicate test.
    pAB->m_bDrag = TRUE;
    CWaypointPath again;
    again.AddPoint(CPoint(50, 50), pA, -1, nullptr);
    again.AddPoint(CPoint(550, 50), pB, -1, nullptr);
    // The drag flag alone changes nothing: the duplicate is still reported until the call also
    // says that this is a re-route.
    EXPECT_EQ(CheckNewConnectorPath(*doc, again, FALSE, 4), 2);
    EXPECT_EQ(CheckNewConnectorPath(*doc, again, TRUE, 4), 0);
}

// The connector runs from x 0 to 100 and is cut at 50 with a gap of 10. The gap is taken from the
// first part only, which ends at 50 - 10 = 40, while the second starts at 50.
TEST_F(ConSplitTest, SnippingLeavesAGapThatEndsAtThePointAndTheLabelOnItsSide)
{
    CConnector* pCon = NewCon(nullptr, nullptr, CPoint(0, 0), CPoint(100, 0));
    CFigure* pLabel = NewLabel(pCon, 200);
    // Selected before the cut, so that the test can see both parts take over the selection.
    doc->AddObjToSel(pCon, 2, FALSE);
    const std::string before = Snapshot();

    ASSERT_EQ(SnipConnector(*doc, pCon, 50, 0, 10), 1);
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 2u);
    // The order of the two parts in the list is not relied on: the first part is the one that
    // starts where the old connector did.
    CConnector* pFirst = cons[0]->m_ptEnd1 == CPoint(0, 0) ? cons[0] : cons[1];
    CConnector* pSecond = pFirst == cons[0] ? cons[1] : cons[0];
    EXPECT_EQ(pFirst->m_ptEnd2, CPoint(40, 0));
    EXPECT_EQ(pSecond->m_ptEnd1, CPoint(50, 0));
    EXPECT_EQ(pSecond->m_ptEnd2, CPoint(100, 0));
    // Snipping attaches the new ends to nothing, unlike a split, which puts a junction there.
    EXPECT_EQ(pFirst->m_pFig2, nullptr);
    EXPECT_EQ(pSecond->m_pFig1, nullptr);
    // No symbols at the cut; the outer ends keep theirs and show them.
    EXPECT_EQ(pFirst->m_attribs.m_nEnd1, 3);
    EXPECT_EQ(pFirst->m_attribs.m_nEnd2, 0);
    EXPECT_EQ(pSecond->m_attribs.m_nEnd1, 0);
    EXPECT_EQ(pSecond->m_attribs.m_nEnd2, 5);
    // The cut ends carry no symbol at all, so there is nothing to suppress; the flags stay clear.
    EXPECT_FALSE(pFirst->m_bSuppressEnd2 || pSecond->m_bSuppressEnd1);
    EXPECT_EQ(CountJunctions(), 0);
    EXPECT_TRUE(pFirst->IsSelected() && pSecond->IsSelected());
    // The label lay at 200 of 255, beyond the cut at about 128.
    EXPECT_EQ(doc->GetConLabelStaple(pSecond) ? doc->GetConLabelStaple(pSecond)->m_pFig1 : nullptr,
              pLabel);
    EXPECT_EQ(doc->GetConLabelStaple(pFirst), nullptr);

    // The whole snip is a single undo step, and taking it back restores label, selection and list
    // order too.
    EXPECT_EQ(Undo(doc.get()), UDMAC_SNIPCON);
    EXPECT_EQ(Snapshot(), before);
}

// The loop checks SplitConnectorAt, which makes a junction even at the connector's very end. The
// last part checks DoSplitConnector, which at an end can move that end instead.
TEST_F(ConSplitTest, AddingAJunctionAlwaysSplitsWhileAReattachingSplitAtAnEndMovesTheEnd)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(155, 0, 255, 100);
    struct Case
    {
        const char* name;
        int x;
        int nLabelPos;
        bool bLabelOnSecond;
    } cases[] = {
        {"label beyond the cut", 100, 200, true},
        {"label before the cut", 200, 150, false},
        {"at the connector's own end", 0, 100, true},
    };
    for (const Case& c : cases)
    {
        // The connector is 255 long and starts at 0, so the x of a cut equals its place on the
        // label scale. A cut at 100 leaves a label at 200 on the second part; a cut at 200 leaves
        // one at 150 on the first.
        CConnector* pCon = NewCon(nullptr, nullptr, CPoint(0, 300), CPoint(255, 300));
        // One outer end hides its symbol and the other shows it, so the test can see that each
        // part keeps the setting of its own outer end.
        pCon->m_bSuppressEnd1 = TRUE;
        CFigure* pLabel = NewLabel(pCon, c.nLabelPos);
        doc->UndoEndStep();
        const std::string before = Snapshot();

        CFigure* pJ = SplitConnectorAt(*doc, pCon, c.x, 300, UDMAC_ADDJUNCT);
        ASSERT_NE(pJ, nullptr) << c.name;
        // A junction added on its own account is permanent; the reattaching split further down
        // makes one that is marked for automatic deletion.
        EXPECT_FALSE(pJ->m_bAutoDelJct) << c.name;
        EXPECT_TRUE(pJ->IsPassThroughJunction()) << c.name;
        CConnector *pIn = nullptr, *pOut = nullptr;
        ASSERT_TRUE(doc->GetConsAtFig(pJ, pIn, pOut)) << c.name;
        // The two connectors may come in either order. After this pIn is the part that ends at the
        // junction and pOut the one that starts there.
        if (pIn->m_pFig2 != pJ) std::swap(pIn, pOut);
        EXPECT_EQ(pIn->m_ptEnd1, CPoint(0, 300)) << c.name;
        EXPECT_EQ(pOut->m_ptEnd2, CPoint(255, 300)) << c.name;
        // Both ends at the junction hide their symbols, so the line looks unbroken there. The
        // outer ends are as before: end 1 hidden, end 2 shown.
        EXPECT_TRUE(pIn->m_bSuppressEnd1 && pIn->m_bSuppressEnd2 && pOut->m_bSuppressEnd1 &&
                    !pOut->m_bSuppressEnd2)
            << c.name;
        CStaple* pStaple = doc->GetConLabelStaple(c.bLabelOnSecond ? pOut : pIn);
        EXPECT_TRUE(pStaple && pStaple->m_pFig1 == pLabel) << c.name;
        // The junction lies in front of the first part.
        EXPECT_GT(doc->m_pObjList->IndexOf(pJ), doc->m_pObjList->IndexOf(pIn)) << c.name;

        // Undo puts the single connector back, and it stays in the document. After three cases
        // there are three of them, which the count at the end of the test includes.
        EXPECT_EQ(Undo(doc.get()), UDMAC_ADDJUNCT) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
    (void)pA, (void)pB;

    // Reattaching at an end: the end moves onto a new junction, nothing splits.
    CConnector* pCon = NewCon(pA, pB, CPoint(100, 50), CPoint(155, 50));
    // DoSplitConnector is called here inside a step that the caller opens and ends, whereas
    // SplitConnectorAt is given the code of its step.
    UndoBeginStep(doc.get(), UDMAC_CREATECON);
    BOOL bDone = FALSE;
    // The point (155, 50) is the connector's end 2. Success is reported through bDone, apart from
    // the junction that is returned.
    CFigure* pJ = DoSplitConnector(*doc, pCon, 155, 50, TRUE, TRUE, FALSE, 0, &bDone);
    doc->UndoEndStep();
    ASSERT_TRUE(bDone);
    ASSERT_NE(pJ, nullptr);
    EXPECT_TRUE(pJ->m_bAutoDelJct);
    EXPECT_EQ(pCon->m_pFig2, pJ);
    EXPECT_TRUE(pCon->m_bSuppressEnd2);
    // The same connector object is still in the document, so it was changed in place and not
    // replaced by two parts.
    EXPECT_TRUE(doc->m_pObjList->Contains(pCon));
    // Three connectors left by the loop and this one make 4; a split would have given 5.
    EXPECT_EQ(doc->m_pObjList->GetConCount(), 4);
}

// Each case lets the standard engine work until one chosen record is refused. The call must then
// report failure and take back what it has done so far, without touching the finished step before
// it.
TEST_F(ConSplitTest, ASplitThatFailsAtAnyStepLeavesTheDocumentAsItWasAndEarlierStepsIntact)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(400, 0, 500, 100);
    CConnector* pCon = NewCon(pA, pB, CPoint(100, 50), CPoint(400, 50));
    // The label and the pin staple give the operation more to take along and restore than the bare
    // connector.
    NewLabel(pCon, 40);
    auto* pPin = new CStaple(doc.get());
    pPin->SetPin(pA, 255, 127, pB, 0, 127, 0, 0);
    ASSERT_EQ(doc->AddStapleWithNewId(pPin), 1);
    doc->AddObjToSel(pCon, 2, FALSE);
    // One finished step that must survive every failure.
    UndoBeginStep(doc.get(), UDMAC_CREATEFIG);
    NewFig(0, 300, 100, 400);
    doc->UndoEndStep();
    // Staples are brought up to date before the snapshot, so that it shows a settled document.
    doc->UpdateStaples(FALSE);
    const std::string before = Snapshot();
    const int nSteps = doc->m_nUndoSteps;

    // One case names the record kind, which record of that kind is refused, and whether to snip or
    // to split. {UDOC_CONCREATE, 2, false} lets the first connector record through and refuses the
    // second, so work that is already logged has to be rolled back.
    struct Case
    {
        int nKind;
        int nNth;
        bool bSnip;
    } cases[] = {
        {UDOC_DELSTP, 1, false},    {UDOC_FIGCREATE, 1, false}, {UDOC_CONCREATE, 1, false},
        {UDOC_CONCREATE, 2, false}, {UDOC_DELCON, 1, false},    {UDOC_CONROTATE, 1, false},
        {UDOC_CONROTATE, 4, false}, {UDOC_CONCREATE, 2, true},  {UDOC_CONROTATE, 3, true},
        {UDOC_CONPROPS, 1, true},   {UDOC_CONPROPS, 2, true},
    };
    // Kept so that the standard engine can be put back after each case.
    IUndoEngine* pStandard = GetUndoEngine();
    for (const Case& c : cases)
    {
        const std::string name = std::string(GetUndoRecordName(c.nKind)) + " #" +
                                 std::to_string(c.nNth) + (c.bSnip ? " snip" : " split");
        // A rolled-back step brings the connector back as a new object.
        ASSERT_EQ(Connectors().size(), 1u) << name;
        // Looked up again because the pointer from the previous case may refer to an object that
        // no longer exists.
        pCon = Connectors().front();
        CRefusingEngine refusing(pStandard, c.nKind, c.nNth);
        SetUndoEngine(&refusing);
        const bool bResult = c.bSnip
                                 ? SnipConnector(*doc, pCon, 250, 50, 10) != 0
                                 : SplitConnectorAt(*doc, pCon, 250, 50, UDMAC_ADDJUNCT) != nullptr;
        // Put back before any check: the refusing engine is a local object, and a failing ASSERT
        // leaves the test at once, which would leave the document code with a pointer to a dead
        // engine.
        SetUndoEngine(pStandard);
        // If the operation wrote fewer records of this kind than the case needs, nothing was
        // refused and the remaining checks would say nothing about failure.
        ASSERT_TRUE(refusing.m_bRefused) << name;
        EXPECT_FALSE(bResult) << name;
        EXPECT_EQ(Snapshot(), before) << name;
        EXPECT_EQ(doc->m_nUndoSteps, nSteps) << name;
        // Besides the step count, the start marker must be reset, or the failed step would still
        // count as open.
        EXPECT_EQ(doc->m_nUndoStepStart, -1) << name;
        EXPECT_TRUE(doc->CanUndo()) << name;
    }
    // After all the failures the newest step is still the figure made before the loop.
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATEFIG);
}
// The path has four points, two of them free waypoints, so it gives three connectors joined by two
// junctions.
TEST_F(ConSplitTest, APathBecomesConnectorsThroughJunctionsWithEndSymbolsOnlyAtItsEnds)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    doc->UpdateStaples(FALSE);
    const std::string before = Snapshot();
    // nEnd picks the end of the connectors that points towards the end of the path. With 2 they
    // run from A to B; with 1 end 1 lies at B and end 2 at A.
    for (int nEnd : {2, 1})
    {
        CWaypointPath path;
        path.AddPoint(CPoint(50, 50), pA, -1, nullptr);
        path.AddPoint(CPoint(200, 300), nullptr, -1, nullptr);
        path.AddPoint(CPoint(400, 300), nullptr, -1, nullptr);
        path.AddPoint(CPoint(650, 50), pB, -1, nullptr);
        ASSERT_EQ(CreateConnectorFromPath(*doc, path, nullptr, nEnd, FALSE, nullptr), 1);
        const std::vector<CConnector*> cons = Connectors();
        ASSERT_EQ(cons.size(), 3u) << nEnd;
        EXPECT_EQ(CountJunctions(), 2) << nEnd;
        // Three connectors have six ends. The four at the junctions hide their symbols, so just
        // two are left showing, one at each figure.
        int nShown = 0;
        for (CConnector* pCon : cons)
        {
            if (!pCon->m_bSuppressEnd1)
            {
                ++nShown;
                EXPECT_EQ(pCon->m_pFig1, nEnd == 2 ? pA : pB);
            }
            if (!pCon->m_bSuppressEnd2)
            {
                ++nShown;
                EXPECT_EQ(pCon->m_pFig2, nEnd == 2 ? pB : pA);
            }
            // Any figure at an end other than A and B must be one of the junctions made for the
            // waypoints, and those are permanent.
            for (CFigure* pFig : {pCon->m_pFig1, pCon->m_pFig2})
                if (pFig != pA && pFig != pB)
                {
                    EXPECT_TRUE(pFig->IsPassThroughJunction());
                    EXPECT_FALSE(pFig->m_bAutoDelJct);
                }
        }
        EXPECT_EQ(nShown, 2) << nEnd;
        // Junctions and connectors were made in one step, so one Undo removes them all before the
        // next direction is tried.
        EXPECT_EQ(Undo(doc.get()), UDMAC_CREATECON);
        EXPECT_EQ(Snapshot(), before) << nEnd;
    }
}

TEST_F(ConSplitTest, JunctionsSitCentredOnTheWaypointsSoAnOrthogonalPathKeepsItsRightAngles)
{
    // The corners lie off the grid, as a path drawn without snapping has them.
    doc->m_bAlignToGrid = FALSE;
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(250, 600, 350, 700);
    // A's middle is at y 50 and B's at x 300, so each leg of this path runs straight across or
    // down. Only a junction that lies off its waypoint can spoil that.
    const CPoint corners[] = {CPoint(300, 50), CPoint(300, 401)};
    CWaypointPath path;
    path.AddPoint(CPoint(50, 50), pA, -1, nullptr);
    for (const CPoint& pt : corners)
        path.AddPoint(pt, nullptr, -1, nullptr);
    path.AddPoint(CPoint(300, 650), pB, -1, nullptr);
    ASSERT_EQ(CreateConnectorFromPath(*doc, path, nullptr, 2, FALSE, nullptr), 1);
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 3u);
    // This relies on the connectors being listed in path order: the first two end at the first and
    // second corner.
    for (int i = 0; i < 2; ++i)
    {
        CFigure* pJunction = cons[i]->m_pFig2;
        ASSERT_TRUE(pJunction && pJunction->IsJunction()) << i;
        // Compared exactly, because a centre that is one unit off would already tilt the two legs
        // that meet there.
        EXPECT_EQ(pJunction->GetCenter(), corners[i]) << i;
        EXPECT_EQ(pJunction->m_rcBounds.Width(), 15) << i;
        EXPECT_EQ(pJunction->m_rcBounds.Height(), 15) << i;
    }
    for (CConnector* pCon : cons)
    {
        SCOPED_TRACE(pCon->GetId());
        // A leg is straight across or down when its two ends share an x or a y.
        EXPECT_TRUE(pCon->m_ptEnd1.x == pCon->m_ptEnd2.x || pCon->m_ptEnd1.y == pCon->m_ptEnd2.y)
            << pCon->m_ptEnd1.x << ',' << pCon->m_ptEnd1.y << " to " << pCon->m_ptEnd2.x << ','
            << pCon->m_ptEnd2.y;
    }
}

TEST_F(ConSplitTest, APathStartingOnAConnectorSplitsItAndEndsOnThePartOnItsSide)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CConnector* pCon = NewCon(pA, pB, CPoint(100, 50), CPoint(600, 50));
    // Out of the connector at x 300, round through a waypoint, back onto it
    // at x 500 (the side towards B) and at x 150 (towards A).
    for (int xBack : {500, 150})
    {
        // Undo brings the connector back as a new object.
        ASSERT_EQ(Connectors().size(), 1u) << xBack;
        pCon = Connectors().front();
        CWaypointPath path;
        // Both ends of the path name the same connector. The split at the first point replaces it
        // by two parts, so the last point has to be matched to the part it lies on.
        path.AddPoint(CPoint(300, 50), nullptr, -1, pCon);
        path.AddPoint(CPoint(300, 300), nullptr, -1, nullptr);
        path.AddPoint(CPoint(xBack, 50), nullptr, -1, pCon);
        ASSERT_EQ(CreateConnectorFromPath(*doc, path, nullptr, 2, FALSE, nullptr), 1) << xBack;
        // Two splits (three parts), each at a deletable junction; the drawn
        // part is two connectors through a permanent one.
        EXPECT_EQ(Connectors().size(), 5u) << xBack;
        // Junctions made by splitting are told from the one made for the waypoint by their
        // automatic deletion flag.
        int nAuto = 0, nFixed = 0;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsJunction())
                ++(static_cast<CFigure*>(pObj)->m_bAutoDelJct ? nAuto : nFixed);
        EXPECT_EQ(nAuto, 2) << xBack;
        EXPECT_EQ(nFixed, 1) << xBack;
        // The drawn connectors show no symbol at the split junctions, and
        // the connector of the end lies between the point and the figure on
        // that side.
        auto isFixedJunction = [](const CFigure* pFig)
        { return pFig && pFig->IsJunction() && !pFig->m_bAutoDelJct; };
        // Counts the ends of the drawn connectors that lie at a split junction. One leaves the
        // first split junction and one arrives at the second, so there must be two.
        int nDrawnEnds = 0;
        for (CConnector* p : Connectors())
        {
            if (isFixedJunction(p->m_pFig2) && p->m_pFig1 && p->m_pFig1->m_bAutoDelJct)
            {
                ++nDrawnEnds;
                EXPECT_TRUE(p->m_bSuppressEnd1) << xBack;
            }
            if (isFixedJunction(p->m_pFig1) && p->m_pFig2 && p->m_pFig2->m_bAutoDelJct)
            {
                ++nDrawnEnds;
                EXPECT_TRUE(p->m_bSuppressEnd2) << xBack;
            }
        }
        EXPECT_EQ(nDrawnEnds, 2) << xBack;
        // The return point at 500 lies between the first split at 300 and B, the one at 150
        // between A and the split. That figure must be linked directly to the second split
        // junction.
        CFigure* pSide = xBack == 500 ? pB : pA;
        CFigure* pEndJunction = nullptr;
        // The drawn connector that leaves the permanent junction ends at the second split
        // junction.
        for (CConnector* p : Connectors())
            if (p->m_pFig1 && !p->m_pFig1->m_bAutoDelJct && p->m_pFig1->IsJunction())
                pEndJunction = p->m_pFig2;
        ASSERT_NE(pEndJunction, nullptr) << xBack;
        bool bFound = false;
        // Either direction is accepted; only the link between the figure and the junction matters.
        for (CConnector* p : Connectors())
            if ((p->m_pFig1 == pSide && p->m_pFig2 == pEndJunction) ||
                (p->m_pFig2 == pSide && p->m_pFig1 == pEndJunction))
                bFound = true;
        EXPECT_TRUE(bFound) << xBack;
        EXPECT_EQ(Undo(doc.get()), UDMAC_CREATECON);
        EXPECT_EQ(Connectors().size(), 1u);
    }
}

// The same method as for a failing split, applied to a creation that does several things in one
// step: it splits a connector, makes junctions and joins them up.
TEST_F(ConSplitTest, ACreationThatFailsAtAnyStepLeavesTheDocumentAsItWas)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    NewCon(pA, pB, CPoint(100, 50), CPoint(600, 50));
    UndoBeginStep(doc.get(), UDMAC_CREATEFIG);
    CFigure* pC = NewFig(300, 400, 400, 500);
    doc->UndoEndStep();
    doc->UpdateStaples(FALSE);
    const std::string before = Snapshot();
    const int nSteps = doc->m_nUndoSteps;
    // From a point on the connector through two waypoints to C: a split,
    // two junctions, three connectors.
    // A rolled-back step brings the connector back as a new object, so the
    // path starts on whichever connector the document holds now.
    auto path = [&]
    {
        // The path is built anew on each call, so no case works on one that an earlier call has
        // used.
        CWaypointPath made;
        made.AddPoint(CPoint(300, 50), nullptr, -1, Connectors().front());
        made.AddPoint(CPoint(300, 200), nullptr, -1, nullptr);
        made.AddPoint(CPoint(350, 200), nullptr, -1, nullptr);
        made.AddPoint(CPoint(350, 450), pC, -1, nullptr);
        return made;
    };
    // The split needs one junction and two parts; the waypoints add two junctions and three
    // connectors. That makes three figures and five connectors, and the cases refuse records from
    // the first of these to the last.
    const struct
    {
        int nKind;
        int nNth;
    } cases[] = {{UDOC_FIGCREATE, 1}, {UDOC_CONCREATE, 1}, {UDOC_FIGCREATE, 2}, {UDOC_CONCREATE, 3},
                 {UDOC_FIGCREATE, 3}, {UDOC_CONCREATE, 4}, {UDOC_CONCREATE, 5}};
    IUndoEngine* pStandard = GetUndoEngine();
    for (const auto& c : cases)
    {
        const std::string name =
            std::string(GetUndoRecordName(c.nKind)) + " #" + std::to_string(c.nNth);
        CRefusingEngine refusing(pStandard, c.nKind, c.nNth);
        SetUndoEngine(&refusing);
        const int nResult = CreateConnectorFromPath(*doc, path(), nullptr, 2, FALSE, nullptr);
        // The standard engine comes back before the checks, as a failing ASSERT would otherwise
        // leave the local engine in place.
        SetUndoEngine(pStandard);
        ASSERT_TRUE(refusing.m_bRefused) << name;
        EXPECT_EQ(nResult, 0) << name;
        EXPECT_EQ(Snapshot(), before) << name;
        EXPECT_EQ(doc->m_nUndoSteps, nSteps) << name;
    }
    // Without a refusal the same path is made, and one Undo takes it away.
    ASSERT_EQ(CreateConnectorFromPath(*doc, path(), nullptr, 2, FALSE, nullptr), 1);
    // Two parts of the split connector and three drawn ones.
    EXPECT_EQ(Connectors().size(), 5u);
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATECON);
    EXPECT_EQ(Snapshot(), before);
    // The next Undo reaches the step that made C, so neither the failures nor the successful
    // creation have harmed it.
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATEFIG);
}
TEST_F(ConSplitTest, DeletingAJunctionLeavesItsConnectorsOpenAGapShortOfIt)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(400, 0, 500, 100);
    CConnector* pCon = NewCon(pA, pB, CPoint(100, 50), CPoint(400, 50));
    CFigure* pJ = SplitConnectorAt(*doc, pCon, 250, 50, UDMAC_ADDJUNCT);
    ASSERT_NE(pJ, nullptr);
    // Undo selects what it brings back: the connectors are selected too.
    doc->AddObjToSel(pJ, 2, FALSE);
    for (CConnector* p : Connectors())
        doc->AddObjToSel(p, 2, FALSE);
    // The place where a connector met the junction. It is read now because the junction and this
    // attachment are gone after the deletion, and the gap is measured from it.
    const CPoint ptJ =
        Connectors()[0]->m_pFig1 == pJ ? Connectors()[0]->m_ptEnd1 : Connectors()[0]->m_ptEnd2;
    const std::string before = Snapshot();

    ASSERT_EQ(DeleteJunctionsAndSnip(*doc, 10), 1);
    EXPECT_EQ(CountJunctions(), 0);
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 2u);
    for (CConnector* p : cons)
    {
        // Each connector still has its outer figure. If that is at end 1, the open end is end 2,
        // and the other way round.
        const int nOpen = p->m_pFig1 ? 2 : 1;
        const CPoint ptOpen = nOpen == 1 ? p->m_ptEnd1 : p->m_ptEnd2;
        EXPECT_EQ(nOpen == 1 ? p->m_pFig1 : p->m_pFig2, nullptr);
        // Coordinates are whole numbers, so the gap of 10 may be off by up to one unit.
        EXPECT_NEAR(CalcDistance(ptOpen, ptJ), 10.0, 1.0);
        // An open end has neither a symbol nor the suppress flag it had at the junction, just as
        // after a snip.
        EXPECT_EQ(nOpen == 1 ? p->m_attribs.m_nEnd1 : p->m_attribs.m_nEnd2, 0);
        EXPECT_FALSE(nOpen == 1 ? p->m_bSuppressEnd1 : p->m_bSuppressEnd2);
    }
    EXPECT_EQ(Undo(doc.get()), UDMAC_DELJUNCTSNIP);
    EXPECT_EQ(Snapshot(), before);
}
// The walk starts at one end of a connector and goes through the pass-through junctions to the far
// end. It returns the connector found there and fills a path that runs from the far end to the
// starting one.
TEST_F(ConSplitTest, AChainIsCollectedFromItsFarEndAndMarkedForReplacement)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CWaypointPath drawn;
    drawn.AddPoint(CPoint(50, 50), pA, -1, nullptr);
    drawn.AddPoint(CPoint(200, 300), nullptr, -1, nullptr);
    drawn.AddPoint(CPoint(400, 300), nullptr, -1, nullptr);
    drawn.AddPoint(CPoint(650, 50), pB, -1, nullptr);
    ASSERT_EQ(CreateConnectorFromPath(*doc, drawn, nullptr, 2, FALSE, nullptr), 1);
    CConnector *pFirst = nullptr, *pLast = nullptr;
    for (CConnector* p : Connectors())
    {
        // The ends of the chain are found by their figures: the first connector starts at A, the
        // last ends at B.
        if (p->m_pFig1 == pA) pFirst = p;
        if (p->m_pFig2 == pB) pLast = p;
    }
    ASSERT_TRUE(pFirst && pLast);
    pA->m_bDrag = TRUE; // a stale flag goes

    CWaypointPath chain;
    int nLowest = -1;
    // Started from end 2 of the last connector, at B, so the far end is A and the path runs from A
    // to B.
    EXPECT_EQ(CollectConChain(*doc, chain, pLast, 2, TRUE, &nLowest), pFirst);
    // A, two junctions and B: one entry more than there are connectors.
    ASSERT_EQ(chain.GetCount(), 4);
    EXPECT_EQ(chain.GetFirstFigure(), pA);
    EXPECT_EQ(chain.GetFirstConnector(), nullptr);
    EXPECT_EQ(chain.GetLastFigure(), pB);
    int nFlagged = 0;
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos); pObj->m_bDrag)
        {
            ++nFlagged;
            // nLowest must not lie above any flagged object in the list; a re-route uses it as the
            // place for the new connectors.
            EXPECT_GE(doc->m_pObjList->IndexOf(pObj), nLowest);
        }
    EXPECT_EQ(nFlagged, 5); // three connectors, two junctions
    // The figures at the ends stay when the chain is replaced, so they must not be flagged, and
    // the old flag on A is cleared.
    EXPECT_FALSE(pA->m_bDrag || pB->m_bDrag);

    // Without the flag nothing is marked; from the first connector's end 1
    // the path runs from B.
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        doc->m_pObjList->GetNextObj(pos)->m_bDrag = FALSE;
    // The path object still holds the first result; the new first and last figures show that its
    // contents are replaced and not added to.
    EXPECT_EQ(CollectConChain(*doc, chain, pFirst, 1, FALSE, nullptr), pLast);
    EXPECT_EQ(chain.GetFirstFigure(), pB);
    EXPECT_EQ(chain.GetLastFigure(), pA);
    EXPECT_FALSE(pFirst->m_bDrag);
}
TEST_F(ConSplitTest, ReRoutingAChainHandsItsLabelsSelectionAndPlaceToTheNewConnectors)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CFigure* pC = NewFig(600, 600, 700, 700);
    CWaypointPath drawn;
    drawn.AddPoint(CPoint(50, 50), pA, -1, nullptr);
    drawn.AddPoint(CPoint(200, 300), nullptr, -1, nullptr);
    drawn.AddPoint(CPoint(400, 300), nullptr, -1, nullptr);
    drawn.AddPoint(CPoint(650, 50), pB, -1, nullptr);
    ASSERT_EQ(CreateConnectorFromPath(*doc, drawn, nullptr, 2, FALSE, nullptr), 1);
    // A figure in front of the chain, which the new connectors stay behind.
    CFigure* pFront = NewFig(1000, 1000, 1100, 1100);
    // The chain from A: first, middle, last (undo brings its objects back
    // as new ones, so it is looked up again each time).
    auto chain = [&]()
    {
        std::vector<CConnector*> out;
        for (CConnector* p : Connectors())
            if (p->m_pFig1 == pA) out.push_back(p);
        // Follows end 2 of the latest connector through its junction until three are found. The
        // test for an empty list keeps back() from being called when nothing starts at A.
        while (!out.empty() && out.size() < 3)
            out.push_back(doc->GetConBeyondJunction(2, out.back()));
        return out;
    };
    std::vector<CConnector*> old = chain();
    ASSERT_EQ(old.size(), 3u);
    // Only the first and the last connector have a label, so one new connector is too few for both
    // and two are enough.
    CFigure* pLabel1 = NewLabel(old[0], 100);
    CFigure* pLabel3 = NewLabel(old[2], 100);
    doc->ClearSelection(FALSE);
    // Only the first old connector is selected, which shows where its selection goes.
    doc->AddObjToSel(old[0], 2, FALSE);
    doc->UpdateStaples(FALSE);
    const std::string before = Snapshot();

    struct Case
    {
        const char* name;
        std::vector<CPoint> waypoints; // between A and C
        size_t nCons;
        bool bLabel3Kept; // the surplus label finds a connector without one
    } cases[] = {
        {"one segment", {}, 1, false},
        {"two segments", {CPoint(300, 650)}, 2, true},
    };
    // Each case replaces the same three-connector chain, because Undo at the end of the pass
    // brings it back.
    for (const Case& c : cases)
    {
        old = chain();
        ASSERT_EQ(old.size(), 3u) << c.name;
        CWaypointPath marked;
        int nLowest = -1;
        // This marks the old chain and gives its lowest place in the list. CreateConnectorFromPath
        // relies on both when it is passed a connector to replace.
        ASSERT_EQ(CollectConChain(*doc, marked, old[2], 2, TRUE, &nLowest), old[0]) << c.name;
        CWaypointPath path;
        // Entry 0 is the far end, at A. Its point and connection point are used again so that only
        // the other end of the route moves, from B to C.
        const WaypointEntry& far = *marked.GetEntry(0);
        path.AddPoint(far.pt, far.pFig, far.nConPtId, nullptr);
        for (CPoint pt : c.waypoints)
            path.AddPoint(pt, nullptr, -1, nullptr);
        path.AddPoint(CPoint(650, 650), pC, -1, nullptr);
        // Passing old[2] makes this a re-route instead of a new connector, and nLowest tells where
        // in the list the new connectors go.
        ASSERT_EQ(CreateConnectorFromPath(*doc, path, old[2], 2, FALSE, nullptr, nLowest), 1)
            << c.name;

        // Only the new connectors are left, from A to C through new junctions.
        const std::vector<CConnector*> cons = Connectors();
        ASSERT_EQ(cons.size(), c.nCons) << c.name;
        // Connectors in a row need one junction fewer than there are connectors, so any more would
        // be left over from the old chain.
        EXPECT_EQ(CountJunctions(), static_cast<int>(c.nCons) - 1) << c.name;
        CConnector* pNew1 = nullptr;
        for (CConnector* p : cons)
        {
            if (p->m_pFig1 == pA) pNew1 = p;
            // The front figure was added after the chain, so replacements put at the end of the
            // list would wrongly cover it.
            EXPECT_LT(doc->m_pObjList->IndexOf(p), doc->m_pObjList->IndexOf(pFront)) << c.name;
        }
        ASSERT_NE(pNew1, nullptr) << c.name;
        CConnector* pNewLast = c.nCons == 1 ? pNew1 : doc->GetConBeyondJunction(2, pNew1);
        ASSERT_NE(pNewLast, nullptr) << c.name;
        EXPECT_EQ(pNewLast->m_pFig2, pC) << c.name;
        // The first old connector's label and selection go to the first new one.
        CStaple* pStaple1 = doc->GetConLabelStaple(pNew1);
        EXPECT_TRUE(pStaple1 && pStaple1->m_pFig1 == pLabel1) << c.name;
        EXPECT_TRUE(pNew1->IsSelected()) << c.name;
        // With two new connectors only the first takes over the selection; with one, first and
        // last are the same object.
        EXPECT_TRUE(c.nCons == 1 || !pNewLast->IsSelected()) << c.name;
        // End symbols still show only at A and C.
        EXPECT_FALSE(pNew1->m_bSuppressEnd1) << c.name;
        EXPECT_FALSE(pNewLast->m_bSuppressEnd2) << c.name;
        EXPECT_TRUE(c.nCons == 1 || (pNew1->m_bSuppressEnd2 && pNewLast->m_bSuppressEnd1))
            << c.name;
        // No label stays tied to a connector that went.
        for (POSITION pos = doc->m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* p = static_cast<CStaple*>(doc->m_pStapleList->GetNextObj(pos));
            EXPECT_TRUE(!p->m_pCon || doc->m_pObjList->Contains(p->m_pCon)) << c.name;
        }
        CStaple* pStaple3 = nullptr;
        for (CConnector* p : cons)
            if (CStaple* pS = doc->GetConLabelStaple(p); pS && pS->m_pFig1 == pLabel3)
                pStaple3 = pS;
        // With one new connector the first label has taken it and the third has nowhere to go.
        // With two, the third label is tied to the connector that is still free.
        EXPECT_EQ(pStaple3 != nullptr, c.bLabel3Kept) << c.name;
        // A label that loses its connector stays in the document as a figure.
        EXPECT_TRUE(doc->m_pObjList->Contains(pLabel3)) << c.name;

        EXPECT_EQ(Undo(doc.get()), UDMAC_ROTATECON) << c.name;
        // Undo selects what it brings back.
        doc->ClearSelection(FALSE);
        // The snapshot was taken with only the first connector selected, so that selection is made
        // again before the texts are compared.
        doc->AddObjToSel(chain()[0], 2, FALSE);
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}
TEST_F(ConSplitTest, InvalidatingAPathRepaintsEachSegmentAndLeavesItsFiguresAlone)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CWaypointPath path;
    path.AddPoint(CPoint(50, 50), pA, -1, nullptr);
    path.AddPoint(CPoint(400, 300), nullptr, -1, nullptr);
    path.AddPoint(CPoint(800, 300), nullptr, -1, nullptr);
    struct Repaints : IDocViewObserver
    {
        void OnDocUpdate(CDocBase*, void*, LPARAM lHint, void* pHint) override
        {
            // Only updates that bring a rectangle are kept. It is copied, so the list does not
            // depend on how long the caller keeps it.
            if (lHint == 1 && pHint) rects.push_back(*static_cast<CRect*>(pHint));
        }
        std::vector<CRect> rects;
    } repaints;
    doc->AddViewObserver(&repaints);
    CConAttribs attribs;
    InvalidatePath(*doc, path, attribs);
    // The observer is a local object and has to be taken off before the test ends.
    doc->RemoveViewObserver(&repaints);

    // Three points make two segments, each repainted by itself and not as one large box.
    ASSERT_EQ(repaints.rects.size(), 2u);
    // The first segment runs from A's side to the waypoint, the second on.
    const CRect& r1 = repaints.rects[0];
    const CRect& r2 = repaints.rects[1];
    EXPECT_TRUE(r1.left <= 100 && r1.right >= 400 && r1.top <= 100 && r1.bottom >= 300);
    EXPECT_TRUE(r2.left <= 400 && r2.right >= 800 && r2.top <= 300 && r2.bottom >= 300);
    // The second segment lies wholly to the right of A, so its repaint must not reach back to the
    // figure.
    EXPECT_GT(r2.left, 100);
    // Working out the segments must not leave a connection counted on A or a connector in the
    // document.
    EXPECT_EQ(pA->m_nConnected, 0);
    EXPECT_TRUE(Connectors().empty());
}
// The limit is tested from both sides: 50 connectors need 51 points and still fit, 51 would need
// 52 and the result is null.
TEST_F(ConSplitTest, AChainLongerThanAPathGivesNone)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    for (int nCons : {50, 51})
    {
        CFigure* pPrev = pA;
        CConnector* pCon = nullptr;
        for (int i = 0; i < nCons; ++i)
        {
            // The height depends on nCons, at 50050 for the first chain and 51050 for the second,
            // so the two do not touch although both start at A.
            CFigure* pNext = doc->CreateJunctionFig(200 + 40 * i, 50 + 1000 * nCons, FALSE);
            pCon = NewCon(pPrev, pNext, pPrev->GetCenter(), pNext->GetCenter());
            if (i > 0) pCon->m_bSuppressEnd1 = TRUE;
            pPrev = pNext;
        }
        // The free junction at the end closes the chain.
        CWaypointPath chain;
        // Starts at the free end of the last connector, so the walk has to go through the whole
        // chain to reach A.
        CConnector* pFar = CollectConChain(*doc, chain, pCon, 2, FALSE, nullptr);
        if (nCons == 50)
        {
            EXPECT_NE(pFar, nullptr);
            EXPECT_EQ(chain.GetCount(), 51);
            EXPECT_EQ(chain.GetFirstFigure(), pA);
        }
        else
            EXPECT_EQ(pFar, nullptr);
    }
}
} // namespace

// Each case draws a route of two legs, moves the figure at one end by 40 across its leg and looks
// at whether the corner junction follows.
TEST_F(ConSplitTest, AnOrthogonalRouteKeepsItsRightAnglesWhenAFigureAtAnEndMoves)
{
    // A, the corner, B: an L of a leg across and a leg down, or a slanted
    // first leg. The figure at one end is dragged across its leg.
    struct Case
    {
        const char* name;
        DWORD dwStyle;   // the connector style's behaviour
        CPoint corner;   // where the route turns
        bool bMoveStart; // A moves down, else B moves right
        bool bKeeps;     // every leg still runs across or down
    };
    // The first three cases must stay square. With the manual style the corner stays put, so the
    // first leg slants once A has moved. With the corner at (300, 20) the first leg slants from
    // the start, and the move must not straighten it.
    const Case cases[] = {
        {"guided, start moves", 0, CPoint(300, 50), true, true},
        {"guided, end moves", 0, CPoint(300, 50), false, true},
        {"automated, start moves", 0x21, CPoint(300, 50), true, true},
        {"manual: left as drawn", 0x20, CPoint(300, 50), true, false},
        {"a slanted route is no orthogonal one", 0, CPoint(300, 20), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc->m_bAlignToGrid = FALSE;
        ASSERT_TRUE(doc->m_pCurConStyle);
        // Set on the current style before the path is made, as that is when the connectors are
        // created.
        doc->m_pCurConStyle->m_attribs.m_dwBehavior[0] = c.dwStyle;
        CFigure* pA = NewFig(0, 0, 100, 100);
        CFigure* pB = NewFig(250, 600, 350, 700);
        CWaypointPath path;
        path.AddPoint(CPoint(50, 50), pA, -1, nullptr);
        path.AddPoint(c.corner, nullptr, -1, nullptr);
        path.AddPoint(CPoint(300, 650), pB, -1, nullptr);
        ASSERT_EQ(CreateConnectorFromPath(*doc, path, nullptr, 2, FALSE, nullptr), 1);
        ASSERT_EQ(Connectors().size(), 2u);
        doc->ClearSelection(FALSE);
        // Only the moved figure is selected, so the corner can follow only through the routing and
        // not as part of the selection.
        doc->AddObjToSel(c.bMoveStart ? pA : pB, 2, FALSE);
        // The move set is built from the selection before MoveObjs is called on it.
        doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
        ASSERT_TRUE(
            doc->MoveObjs(doc->m_pSelList, c.bMoveStart ? 0 : 40, c.bMoveStart ? 40 : 0, FALSE, 0));
        bool bKept = true;
        for (CConnector* pCon : Connectors())
            bKept = bKept &&
                    (pCon->m_ptEnd1.x == pCon->m_ptEnd2.x || pCon->m_ptEnd1.y == pCon->m_ptEnd2.y);
        EXPECT_EQ(bKept, c.bKeeps);
        if (c.bKeeps)
        {
            // The corner went along with the moved figure's leg.
            const CPoint corner = Connectors().front()->m_pFig2->GetCenter();
            // A moves down by 40, so the corner goes from y 50 to 90 and keeps x 300, above B.
            // When B moves right by 40, the corner goes from x 300 to 340 and keeps y 50, level
            // with A.
            EXPECT_EQ(corner, c.bMoveStart ? CPoint(300, 90) : CPoint(340, 50));
        }
        // Emptied so that the next case again finds only its own two connectors.
        ASSERT_TRUE(doc->DeleteContents());
    }
}
