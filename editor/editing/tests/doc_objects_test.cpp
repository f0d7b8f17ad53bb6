// The document's add, copy, delete and cut operations, bounds and property
// changes and shadow settings, with the real undo engine: the records each
// writes and what undoing them gives back.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/layout/fig_margins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/tests/shape_symbols.h"

#include <memory>
#include <optional>
#include <vector>

namespace
{
// The text fit the margin code asks for: grows the figure by 200 units.
int g_nFits = 0;
// The call is counted before the early return, so g_nFits also includes calls that leave the
// figure alone. A left value of 0 gives 0 and no change; other values add 200 to the height and
// give 1.
int GrowingFit(CZarnDoc&, CFigure& fig, int nLeft, int, int, int)
{
    ++g_nFits;
    if (nLeft == 0) return 0;
    CRect rc = fig.GetBounds();
    rc.bottom += 200;
    fig.SetRect(rc);
    return 1;
}

// The standard engine, refusing records of one kind as when the user
// declines to go on without undo memory.
class CRefusingUndoEngine : public CUndoEngine
{
public:
    // A refused record is not passed on: the undo code is set to -2 and 0 goes back to the caller,
    // which must then leave the document as it was. Records of other kinds are logged as usual.
    int Log(CZarnDoc& doc, const CUndoRecordBase& rec) override
    {
        if (rec.m_nKind == m_nRefuse)
        {
            doc.m_nUndoCode = -2;
            return 0;
        }
        return CUndoEngine::Log(doc, rec);
    }
    // The value -1 stands for refusing nothing, and a test sets it again to let later records
    // through.
    int m_nRefuse = -1;
};

class DocObjectsTest : public CUndoDocFixture<>
{
protected:
    // Like a plain connector between two figures, with w1 as its first behaviour word so that a
    // test can give it a line shape.
    CConnector* NewCon(CFigure* pA, CFigure* pB, DWORD w1 = 0)
    {
        CConAttribs attribs;
        attribs.m_dwBehavior[0] = w1;
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        return doc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), attribs, -1);
    }
};
} // namespace

// Figures and connectors draw identifiers from one counter: the figures get 1 and 2, the connector
// 3, and the copy made with -1 gets 4. With an offset the copy's identifier is the source's plus
// that offset instead, so 1 becomes 101 and 3 becomes 103.
TEST_F(DocObjectsTest, AddsAndCopiesTakeIdentifiersAndUndoRemovesThem)
{
    UndoBeginStep(doc.get(), UDMAC_PASTE);
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    CConnector* pCon = NewCon(pA, pB);
    ASSERT_NE(pCon, nullptr);
    EXPECT_EQ(pA->GetId(), 1);
    EXPECT_EQ(pCon->GetId(), 3);
    EXPECT_EQ(pA->GetConnectedCount(), 1);

    CFigure* pCopy = doc->AddCopyOfFig(pA, -1);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetId(), 4);
    CFigure* pOffset = doc->AddCopyOfFig(pA, 100);
    EXPECT_EQ(pOffset->GetId(), 101);
    CConnector* pConCopy = doc->AddCopyOfCon(pCon, 100);
    EXPECT_EQ(pConCopy->GetId(), 103);
    // The offset is added to the end identifiers as well, 1 to 101 and 2 to 102. It is plain
    // arithmetic: no figure 102 has been added, since pB was not copied.
    EXPECT_EQ(pConCopy->FId1, 101);
    EXPECT_EQ(pConCopy->FId2, 102);
    EXPECT_EQ(doc->m_nNextId, 5) << "offset copies take no new identifier";

    // A duplicate lies just in front of its source.
    CConnector* pDup = doc->DuplicateCon(pCon);
    ASSERT_NE(pDup, nullptr);
    EXPECT_EQ(doc->m_pObjList->IndexOf(pDup), doc->m_pObjList->IndexOf(pCon) + 1);
    doc->UndoEndStep();
    // Four figures are the two first ones and two copies of pA; three connectors are the first,
    // its offset copy and its duplicate. They were added in one step, so a single Undo empties the
    // document and brings both kind counters back to 0.
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 4);
    EXPECT_EQ(doc->m_pObjList->GetConCount(), 3);

    EXPECT_EQ(Undo(doc.get()), UDMAC_PASTE);
    EXPECT_EQ(doc->m_pObjList->GetCount(), 0);
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 0);
    EXPECT_EQ(doc->m_pObjList->GetConCount(), 0);
}

// Swapping in the refusing engine makes chosen records fail, which tests the path where an
// operation has to stop before it has changed the object list.
TEST_F(DocObjectsTest, RefusedRecordsChangeNothingButStillUseTheIdentifier)
{
    CRefusingUndoEngine refusing;
    refusing.m_nRefuse = UDOC_FIGCREATE;
    SetUndoEngine(&refusing);

    // InsertNewFig inside its own step: nothing added, nothing left to undo.
    auto* pFig = new CFigure(doc.get());
    EXPECT_EQ(doc->InsertNewFig(UDMAC_CREATEFIG, pFig, FALSE, FALSE, nullptr, FALSE), nullptr);
    EXPECT_EQ(doc->m_pObjList->GetCount(), 0);
    EXPECT_EQ(doc->m_nUndoUsed, 0);
    EXPECT_FALSE(doc->CanUndo());
    // A refused insertion does not take the figure over, so the test still owns it and has to
    // delete it. The same goes for pFirst further down.
    delete pFig;

    // Two adds, the first refused: their identifiers differ by one.
    auto* pFirst = new CFigure(doc.get());
    UndoBeginStep(doc.get(), UDMAC_CREATEFIG);
    EXPECT_EQ(doc->AddFigWithNewId(pFirst), 0);
    doc->UndoEndStep();
    Undo(doc.get());
    refusing.m_nRefuse = -1;
    auto* pSecond = new CFigure(doc.get());
    UndoBeginStep(doc.get(), UDMAC_CREATEFIG);
    EXPECT_EQ(doc->AddFigWithNewId(pSecond), 1);
    doc->UndoEndStep();
    // An identifier that was handed out is not given back when the add is refused, so the next
    // figure's is one higher. pFirst is kept alive until here because its identifier is still
    // read.
    EXPECT_EQ(pSecond->GetId(), pFirst->GetId() + 1);
    delete pFirst;

    // A cut whose figure record is refused leaves the figure in place.
    refusing.m_nRefuse = UDOC_DELFIG;
    UndoBeginStep(doc.get(), UDMAC_DELOBJS);
    EXPECT_EQ(doc->CutFig(pSecond, -1), 0);
    doc->UndoEndStep();
    EXPECT_TRUE(doc->m_pObjList->Contains(pSecond));
    // The engine in use is a local object, so the standard one has to be put back before the test
    // returns. The checks above are EXPECT and not ASSERT, so a failing one cannot skip this line.
    SetUndoEngine(&GetStandardUndoEngine());
}

// The new figure is selected if bNoSelect is FALSE and either the code is a paste or drop-in or
// the setting is on. The last case shows the order: paste and setting both ask for selection, yet
// bNoSelect wins.
TEST_F(DocObjectsTest, InsertNewFigSelectsAfterPasteOrWhenTheSettingAsks)
{
    struct Case
    {
        int nCode;
        BOOL bNoSelect;
        int nSetting;
        bool bSelected;
    } cases[] = {
        {UDMAC_PASTE, FALSE, 0, true},      {UDMAC_DROPIN, FALSE, 0, true},
        {UDMAC_CREATEFIG, FALSE, 0, false}, {UDMAC_CREATEFIG, FALSE, 1, true},
        {UDMAC_PASTE, TRUE, 1, false},
    };
    for (const Case& c : cases)
    {
        ZarnSettings().SelectAfterFigureCreate = c.nSetting;
        CFigure* pOld = NewFig(0, 0, 10, 10);
        // Selecting by hand takes three changes that have to agree: the object's own flag, its
        // place in the selection list and the list's figure counter.
        pOld->SetSelected();
        doc->m_pSelList->AddTail(pOld);
        ++doc->m_pSelList->m_nFigCount;
        auto* pFig = new CFigure(doc.get());
        ASSERT_EQ(doc->InsertNewFig(c.nCode, pFig, c.bNoSelect, FALSE, nullptr, FALSE), pFig);
        EXPECT_EQ(doc->GetLastUndoStep(nullptr), c.nCode);
        EXPECT_EQ(pFig->IsSelected() != 0, c.bSelected) << c.nCode;
        // The old figure is deselected exactly when the new one is selected. In the other cases
        // the old selection has to be left untouched.
        EXPECT_EQ(pOld->IsSelected() == 0, c.bSelected)
            << "the new figure is the only one selected";
        if (c.bSelected)
        {
            EXPECT_EQ(doc->m_pSelList->GetCount(), 1);
        }
        // The document is not emptied between cases, so the old figure is deselected here to keep
        // it out of the next case's selection count.
        doc->DeselectFig(pOld, FALSE);
    }
}

// Deleting unlinks an object from whatever still refers to it: figures count one connection less,
// the selection drops it, and staples stay in the document with that side set to null.
TEST_F(DocObjectsTest, DeletingLinksAwayLeavesNoPointerToTheObject)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    CFigure* pLabel = NewFig(150, 40, 200, 60);
    CFigure* pOwnerLabel = NewFig(0, 110, 100, 130);
    CConnector* pCon = NewCon(pA, pB);
    auto* pConLabel = new CStaple(doc.get());
    // The staple is given its connector, place and label before it is added to the document, and
    // the one for pA below follows the same order.
    pConLabel->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
    ASSERT_EQ(doc->AddStapleWithNewId(pConLabel), 1);
    auto* pFigLabel = new CStaple(doc.get());
    pFigLabel->SetFigLabel(pA, 127, 255, pOwnerLabel, 127, 0, 0, 10);
    ASSERT_EQ(doc->AddStapleWithNewId(pFigLabel), 1);
    pCon->SetSelected();
    doc->m_pSelList->AddTail(pCon);
    ++doc->m_pSelList->m_nConCount;

    EXPECT_EQ(doc->DeleteCon(pCon, TRUE, FALSE, FALSE), 1);
    // The staple outlives its connector, so both the pointer and the stored identifier have to be
    // cleared; an identifier left behind would still name the deleted connector.
    EXPECT_EQ(pConLabel->m_pCon, nullptr);
    EXPECT_EQ(pConLabel->m_nConId, -1);
    EXPECT_EQ(pA->GetConnectedCount(), 0);
    EXPECT_EQ(doc->m_pSelList->GetCount(), 0);
    EXPECT_EQ(doc->m_pSelList->GetConCount(), 0);
    EXPECT_EQ(doc->m_pObjList->GetConCount(), 0);

    EXPECT_EQ(doc->DeleteFig(pA, TRUE), 1);
    // Just the owner's side is cleared. The label is still in the document, so the staple keeps
    // pointing at it until the staple itself is deleted.
    EXPECT_EQ(pFigLabel->m_pFig1, nullptr);
    EXPECT_EQ(pFigLabel->m_pFig2, pOwnerLabel);
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 3);

    doc->DeleteStaple(pFigLabel);
    EXPECT_EQ(pOwnerLabel->m_pStaple, nullptr);
    // The staple that remains is pConLabel, whose connector went earlier. Deleting a connector or
    // figure with these calls does not remove its staples.
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 1);

    // Objects that are not in the document are refused.
    CFigure stranger(doc.get());
    // This figure was made for the document but not added to it. It lives on the stack, so a
    // delete that accepted it would destroy something it does not own.
    EXPECT_EQ(doc->DeleteFig(&stranger, TRUE), 0);
    EXPECT_EQ(doc->DeleteFig(nullptr, TRUE), 0);
    EXPECT_EQ(doc->CutFig(nullptr, -1), 0);
    EXPECT_EQ(doc->m_pObjList->GetFigCount(), 3);
}

// The connector joins the same two figures that the pin staple ties, so cutting it removes the
// staple as well. The figures stay, and the pin's own pointer to the staple is cleared.
TEST_F(DocObjectsTest, CuttingAConnectorCutsThePinThatTiesItsFigures)
{
    CFigure* pOwner = NewFig(0, 0, 100, 100);
    CFigure* pPin = NewFig(100, 40, 110, 50);
    CConnector* pCon = NewCon(pOwner, pPin);
    auto* pStaple = new CStaple(doc.get());
    pStaple->SetPin(pOwner, 255, 127, pPin, 0, 127, 0, 0);
    ASSERT_EQ(doc->AddStapleWithNewId(pStaple), 1);

    UndoBeginStep(doc.get(), UDMAC_DELOBJS);
    EXPECT_EQ(doc->CutCon(pCon, FALSE, FALSE, -1), 1);
    doc->UndoEndStep();
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 0);
    EXPECT_EQ(pPin->m_pStaple, nullptr);

    Undo(doc.get());
    // One Undo restores the connector and the staple together. The pin's link is checked for not
    // being null and is not compared with pStaple, which is not used again after the cut.
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 1);
    EXPECT_EQ(doc->m_pObjList->GetConCount(), 1);
    EXPECT_NE(pPin->m_pStaple, nullptr);
}

// A junction J between A (left), B (right) and, for some cases, C (below).
// Deleting the connector to C leaves J passing A-B through; deleting J-B
// leaves J at the end of one connector.
TEST_F(DocObjectsTest, DeletingAConnectorTidiesTheJunctionsItLeaves)
{
    struct Case
    {
        const char* name;
        bool bBranch;     // J also has the connector to C, which is deleted
        BOOL bAutoDelete; // J may be joined away
        BOOL bKeepJunctions;
        DWORD firstShape; // style bits of A-J
        int nCons;        // connectors left
        bool bJunctionStays;
        BOOL bCascade = FALSE; // a cascading cut runs: the join waits
    } cases[] = {
        {"pass-through, removable: joined", true, TRUE, FALSE, 0, 1, false},
        {"pass-through, kept by the caller", true, TRUE, TRUE, 0, 2, true},
        {"pass-through, not auto-delete: restyled", true, FALSE, FALSE, BC1_CURVED, 2, true},
        {"pass-through in a cascading cut: marked for later", true, TRUE, FALSE, 0, 2, true, TRUE},
        {"one connector left: junction cut", false, TRUE, FALSE, 0, 1, false},
        {"one connector left, kept by the caller", false, TRUE, TRUE, 0, 1, true},
    };
    // With the branch, J has three connectors and the cut leaves two, so the line can be joined
    // through it. Without the branch J has two and is left with one, which makes the junction
    // itself pointless. Both tidy-ups give way when the caller asks to keep junctions.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc->DeleteContents();
        doc->ClearUndoBuffer();
        // The setting is on in each round. In the case where J is cut, the connector from A still
        // survives losing its end figure, and the check further down requires the setting to be 1
        // again afterwards.
        ZarnSettings().AutoDeleteOrphanCons = 1;
        CFigure* pA = NewFig(0, 0, 100, 100);
        CFigure* pB = NewFig(600, 0, 700, 100);
        CFigure* pC = NewFig(300, 300, 400, 400);
        CFigure* pJ = doc->CreateJunctionFig(343, 43, c.bAutoDelete);
        ASSERT_NE(pJ, nullptr);
        CConnector* pAJ = NewCon(pA, pJ, c.firstShape);
        CConnector* pJB = NewCon(pJ, pB);
        CConnector* pJC = c.bBranch ? NewCon(pJ, pC) : nullptr;
        ASSERT_TRUE(pJ->IsJunction());
        // The identifier is noted now because some cases remove J. After the undo, J is looked up
        // by identifier and the old pointer is not relied on.
        const int nJunctionId = pJ->GetId();
        doc->SetModifiedFlag(FALSE);
        const int nObjects = doc->m_pObjList->GetCount();

        // Both flags are static and outlive the document emptied in each round, so they are set
        // before the cut and the running flag is cleared after it. While it is set, the cut must
        // not join at once: it marks J and reports pending joins.
        CZarnDoc::s_bCascadeCutRunning = c.bCascade;
        CZarnDoc::s_bJoinsPending = FALSE;
        UndoBeginStep(doc.get(), UDMAC_DELOBJS);
        EXPECT_EQ(doc->CutCon(c.bBranch ? pJC : pJB, FALSE, c.bKeepJunctions, -1), 1);
        doc->UndoEndStep();
        CZarnDoc::s_bCascadeCutRunning = FALSE;
        EXPECT_EQ(CZarnDoc::s_bJoinsPending, c.bCascade);
        // The pointer is followed only if J is expected to stay; in the other cases the condition
        // stops before reading it.
        EXPECT_EQ(c.bJunctionStays && pJ->IsCascadeMarked(), c.bCascade != 0);

        // With the branch there are three connectors: the cut leaves 2, and a join turns those
        // into 1. Without it there are two, and the cut leaves 1 whether or not J goes.
        EXPECT_EQ((int)Connectors().size(), c.nCons);
        EXPECT_EQ(doc->m_pObjList->Contains(pJ), c.bJunctionStays);
        EXPECT_EQ(ZarnSettings().AutoDeleteOrphanCons, 1);
        if (c.bBranch && !c.bJunctionStays)
        {
            CConnector* pJoined = Connectors()[0];
            // The joined connector keeps the direction of the two it replaces, from A to B, and
            // the counts show that neither figure still holds a link to an old one.
            EXPECT_EQ(pJoined->m_pFig1, pA);
            EXPECT_EQ(pJoined->m_pFig2, pB);
            EXPECT_EQ(pA->GetConnectedCount(), 1);
            EXPECT_EQ(pB->GetConnectedCount(), 1);
        }
        if (c.firstShape)
        {
            // J-B was made without shape bits, so finding the first connector's bits on it shows
            // that the two parts were made to match. Both pointers can be read because this case
            // joins nothing.
            EXPECT_EQ(pAJ->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP, c.firstShape);
            EXPECT_EQ(pJB->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP, c.firstShape);
        }

        // Undo brings back every object, link and count as it was.
        EXPECT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
        EXPECT_EQ(doc->m_pObjList->GetCount(), nObjects);
        auto* pJBack = static_cast<CFigure*>(doc->m_pObjList->FindById(nJunctionId));
        ASSERT_NE(pJBack, nullptr);
        // The junction's links count as well as its presence: three connectors with the branch,
        // two without it.
        EXPECT_EQ(pJBack->GetConnectedCount(), c.bBranch ? 3 : 2);
        EXPECT_EQ(pA->GetConnectedCount(), 1);
        EXPECT_EQ(pB->GetConnectedCount(), 1);
        EXPECT_FALSE(doc->IsModified());
    }
}

// Joining replaces A-J and J-B by one connector and drops J, and a label tied to the first part
// has to move over to the new connector at the matching place along the line.
TEST_F(DocObjectsTest, JoiningCarriesTheLabelAlongAndRefusesParallels)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    CFigure* pJ = doc->CreateJunctionFig(343, 43, TRUE);
    CConnector* pAJ = NewCon(pA, pJ);
    CConnector* pJB = NewCon(pJ, pB);
    CFigure* pLabel = NewFig(200, 20, 240, 40);
    auto* pStaple = new CStaple(doc.get());
    pStaple->SetConLabel(pAJ, pAJ->GetMidPoint(), pLabel, 127, 127);
    ASSERT_EQ(doc->AddStapleWithNewId(pStaple), 1);
    // Position and lengths are read before the join, because the two connectors they belong to are
    // replaced by it.
    const int nPos = pStaple->m_nConPos;
    const double len1 = pAJ->GetLength(), len2 = pJB->GetLength();

    // A connector already joining A and B keeps the junction.
    CConnector* pParallel = NewCon(pA, pB);
    // Joining here would give A and B a second direct connector, so null comes back and the parts
    // are left as they were. The same call succeeds below once the parallel connector is gone.
    EXPECT_EQ(doc->JoinCons(pAJ, pJB, TRUE), nullptr);
    doc->DeleteCon(pParallel, FALSE, FALSE, TRUE);

    UndoBeginStep(doc.get(), UDMAC_DELJUNCTS);
    CConnector* pNew = doc->JoinCons(pAJ, pJB, TRUE);
    doc->UndoEndStep();
    ASSERT_NE(pNew, nullptr);
    EXPECT_FALSE(doc->m_pObjList->Contains(pJ));
    EXPECT_EQ(pStaple->m_pCon, pNew);
    EXPECT_EQ(pNew->m_pStaple, pStaple);
    // Positions run from 0 to 255 along a connector. The label's distance on the first part is
    // turned into a share of the joined length and rounded. For example, position 128 on a part
    // 200 long, joined to one 300 long, is about 100.4 of 500, which gives 51.
    EXPECT_EQ(pStaple->m_nConPos, (int)(len1 * nPos / 255.0 / (len1 + len2) * 255.0 + 0.5));
}

// The figure moves down by 200 and keeps its size, so a changed end 2 shows that the connector was
// recomputed along with the bounds. Undo has to restore the bounds, the exact end point and the
// modified flag.
TEST_F(DocObjectsTest, SetFigBoundsMovesConnectorEndsAndUndoes)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    CConnector* pCon = NewCon(pA, pB);
    const CPoint end2 = pCon->m_ptEnd2;
    doc->SetModifiedFlag(FALSE);

    UndoBeginStep(doc.get(), UDMAC_RESIZEFIG);
    EXPECT_EQ(doc->SetFigBounds(pB, CRect(300, 200, 400, 300)), 1);
    doc->UndoEndStep();
    EXPECT_EQ(pB->m_rcBounds, CRect(300, 200, 400, 300));
    EXPECT_NE(pCon->m_ptEnd2, end2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->SetFigBounds(nullptr, CRect(0, 0, 1, 1)), 0);

    Undo(doc.get());
    EXPECT_EQ(pB->m_rcBounds, CRect(300, 0, 400, 100));
    EXPECT_EQ(pCon->m_ptEnd2, end2);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocObjectsTest, ApplyFigPropsChangesOnlyWhatTheMaskSelects)
{
    CFigure* pFig = NewFig(0, 0, 200, 100);
    pFig->m_attribs.m_crBorderColor = RGB(1, 1, 1);
    pFig->m_attribs.m_crTextColor = RGB(2, 2, 2);
    CFigAttribs attribs;
    // The attributes start as a copy of the figure's, and three of them are then changed. The mask
    // below picks one, so the text colour and the border width of 9 show whether anything else
    // leaks through.
    attribs.Assign(pFig->m_attribs);
    attribs.m_crBorderColor = RGB(200, 0, 0);
    attribs.m_crTextColor = RGB(0, 200, 0);
    attribs.m_nBorderWidth = 9;

    CFigPropMask none;
    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    // With an empty mask the result is 0 and the step holds nothing beyond its opening bytes,
    // although the attributes passed in differ from the figure's.
    EXPECT_EQ(doc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, none,
                                 FALSE, 0),
              0);
    EXPECT_EQ(doc->m_nUndoStepBytes, kUndoOpenBytes) << "an empty mask records nothing";

    CFigPropMask mask;
    mask.m_bBorderColor = TRUE;
    EXPECT_EQ(doc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask,
                                 FALSE, 0),
              1);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_attribs.m_crBorderColor, RGB(200, 0, 0));
    EXPECT_EQ(pFig->m_attribs.m_crTextColor, RGB(2, 2, 2));
    EXPECT_EQ(pFig->m_attribs.m_nBorderWidth, 1);
    Undo(doc.get());
    EXPECT_EQ(pFig->m_attribs.m_crBorderColor, RGB(1, 1, 1));

    // A pure size change records only the rectangle.
    CFigPropMask size;
    // Width and height travel as plain arguments and not inside the attributes, which is why a
    // null attribute pointer is accepted with this mask.
    size.m_bWidth = size.m_bHeight = TRUE;
    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    // The mark is taken after the step was opened, so the difference measured below is the size of
    // the one record, without the opening bytes.
    const int nStart = doc->m_nUndoUsed;
    EXPECT_EQ(doc->ApplyFigProps(pFig, nullptr, 0, 0, 300, 150, -1, nullptr, nullptr, nullptr, size,
                                 FALSE, 0),
              1);
    // The record's kind is the last thing written, so it is found just before the write position.
    // The record takes 4 * 5 + 1 = 21, and changes to its layout have to be matched here.
    EXPECT_EQ(doc->m_pUndoWrite[-1], UDOC_FIGDIM);
    EXPECT_EQ(doc->m_nUndoUsed - nStart, 4 * 5 + 1);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_rcBounds.Width(), 300);
    EXPECT_EQ(pFig->m_rcBounds.Height(), 150);
    Undo(doc.get());
    EXPECT_EQ(pFig->m_rcBounds, CRect(0, 0, 200, 100));

    // Locked size (W1 0x2000) holds inside a step.
    pFig->m_attribs.m_dwBehavior[0] |= 0x2000;
    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    doc->ApplyFigProps(pFig, nullptr, 0, 0, 300, 150, -1, nullptr, nullptr, nullptr, size, FALSE,
                       0);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_rcBounds, CRect(0, 0, 200, 100));
}

// Replacing a figure's point list can take away a point that a connector is tied to. The end then
// loses its point, shown by -1, but stays tied to the figure; undo has to bring back the point and
// the link to it.
TEST_F(DocObjectsTest, RemovingAConnectionPointLoosensTheEndAndUndoReattaches)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    CConPtList points;
    const int nId = points.Add(CFloatPoint(2048, 1024), "right", 0, TRUE, -1);
    pA->m_conPts.SetListCopy(&points);
    CConnector* pCon =
        doc->CreateConnector(pA, pB, nId, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1);
    ASSERT_EQ(pCon->m_nConPtId1, nId);

    // The list is empty but not null, and together with the mask it means that the figure is to
    // have no points. Calls that leave the points alone pass null and do not set the mask.
    CConPtList empty;
    CFigPropMask mask;
    mask.m_bConPts = TRUE;
    UndoBeginStep(doc.get(), UDMAC_DELCONPT);
    EXPECT_EQ(
        doc->ApplyFigProps(pA, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr, &empty, mask, FALSE, 0),
        1);
    doc->UndoEndStep();
    EXPECT_EQ(pCon->m_nConPtId1, -1);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pA->m_conPts.GetList(TRUE)->GetCount(), 0);

    Undo(doc.get());
    EXPECT_EQ(pCon->m_nConPtId1, nId);
    EXPECT_EQ(pA->m_conPts.GetList(TRUE)->GetCount(), 1);
}

// Both property calls work on the selection and open their own undo step, one for figures and one
// for connectors.
TEST_F(DocObjectsTest, PropertiesOfTheSelectionAreOneStep)
{
    CFigure* pFig = NewFig(0, 0, 100, 100);
    CFigure* pLabel = NewFig(0, 200, 50, 220);
    pLabel->m_bLabel = TRUE;
    CFigure* pOther = NewFig(500, 0, 600, 100);
    CConnector* pCon = NewCon(pFig, pOther);
    for (CDiagramObject* pObj : std::vector<CDiagramObject*>{pFig, pLabel, pCon})
    {
        pObj->SetSelected();
        doc->m_pSelList->AddTail(pObj);
    }
    CFigAttribs attribs;
    attribs.m_nBorderWidth = 5;
    CFigPropMask mask;
    mask.m_bBorderWidth = TRUE;
    // With 1 as the first argument the change reaches the selected label and passes over the
    // selected figure, whose border stays at 1.
    EXPECT_EQ(
        doc->ApplyFigPropsToSelection(1, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask),
        1);
    EXPECT_EQ(pLabel->m_attribs.m_nBorderWidth, 5);
    EXPECT_EQ(pFig->m_attribs.m_nBorderWidth, 1);
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_FIGPROPS);

    CConAttribs conAttribs;
    conAttribs.m_nLineWidth = 6;
    conAttribs.m_crColor = RGB(9, 9, 9);
    CConPropMask conMask;
    conMask.m_bLineWidth = TRUE;
    // The selection holds a figure and a label as well, but just the connector is affected. The
    // colour in the attributes is not in the mask and so has to be ignored.
    EXPECT_EQ(doc->ApplyConnectorProps(conAttribs, -1, conMask), 1);
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, 6);
    EXPECT_NE(pCon->m_attribs.m_crColor, RGB(9, 9, 9));
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_CONPROPS);
    // Steps come back in reverse order: the first Undo restores the connector's line width, the
    // second the label's border.
    Undo(doc.get());
    EXPECT_NE(pCon->m_attribs.m_nLineWidth, 6);
    Undo(doc.get());
    EXPECT_EQ(pLabel->m_attribs.m_nBorderWidth, 1);
}

// The settings live in two places, the document and the program's settings. A change writes both,
// and undoing it has to restore both, or the next new document would start with a shadow the user
// took back.
TEST_F(DocObjectsTest, ShadowSettingsChangeWithUndoAndBecomeTheProgramDefault)
{
    ASSERT_NE(doc->m_pShadow, nullptr);
    CShadowEffect before;
    doc->GetShadowSettings(&before);
    EXPECT_EQ(before.m_nShadowX, ZarnSettings().ShadowX);
    EXPECT_EQ(before.m_nShadowOpacity, ZarnSettings().ShadowOpacity);

    CShadowEffect glow = before;
    glow.m_nShadowEffectType = 1;
    glow.m_nShadowX = glow.m_nShadowY = 0;
    glow.m_nShadowBlurRadius = 20;
    glow.m_crShadowColor = RGB(0, 0, 255);
    doc->SetModifiedFlag(FALSE);
    doc->ChangeShadowSettings(&glow);
    EXPECT_TRUE(doc->m_pShadow->IsEqual(glow));
    EXPECT_EQ(ZarnSettings().ShadowBlurRadius, 20);
    EXPECT_EQ(ZarnSettings().ShadowColor, RGB(0, 0, 255));
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_SETSHADOWS);

    // The same settings again make no record.
    const int nUsed = doc->m_nUndoUsed;
    UndoBeginStep(doc.get(), UDMAC_SETSHADOWS);
    doc->SetShadowSettings(&glow);
    doc->SetShadowSettings(nullptr);
    EXPECT_EQ(doc->m_nUndoUsed, nUsed + kUndoOpenBytes);
    doc->UndoEndStep();
    // This takes back the step that holds no record, so that the next Undo reaches the real
    // change.
    Undo(doc.get());

    EXPECT_EQ(Undo(doc.get()), UDMAC_SETSHADOWS);
    EXPECT_TRUE(doc->m_pShadow->IsEqual(before));
    EXPECT_EQ(ZarnSettings().ShadowBlurRadius, before.m_nShadowBlurRadius);
    EXPECT_FALSE(doc->IsModified());

    // A new document starts from the program's setting.
    doc->ChangeShadowSettings(&glow);
    std::unique_ptr<CZarnDoc> fresh(CZarnDoc::CreateObject());
    EXPECT_EQ(fresh->m_pShadow->m_nShadowBlurRadius, 20);
}

TEST_F(DocObjectsTest, ANewShapeTakesTheDocumentMarginsAndUndoGivesTheSizeBack)
{
    ASSERT_TRUE(doc->DeleteContents());
    // Two lines, at 600 and 1300 of 2048, split the shape into three sectors with a text box in
    // each. The margin code is exercised on shapes with such sectors.
    CFigureSymbol sym = CShapeBuilder("box r3")
                            .Rect(0, 0, 2048, 2048)
                            .Line(0, 600, 2048, 600)
                            .Line(0, 1300, 2048, 1300)
                            .Box(0, 0, 2048, 600)
                            .Box(0, 600, 2048, 1300)
                            .Box(0, 1300, 2048, 2048)
                            .Build();
    // The same shape is added twice under different indexes, so changing from one to the other is
    // a change of symbol and nothing else. A difference in height can then come just from the
    // margin fit.
    const int nFirst = doc->GetFigSymbols()->AddUniqueCopy(&sym);
    const int nSecond = doc->GetFigSymbols()->AddUniqueCopy(&sym);
    ASSERT_GE(nSecond, 0);
    CFigure* pFig = NewFig(0, 0, 300, 300);
    pFig->m_attribs.m_nSymbol = nFirst;
    ASSERT_TRUE(pFig->HasTextSectors());
    doc->m_nFigMarginMode = 1;
    // The counter is global and keeps its value between tests, so it has to start from 0 here.
    g_nFits = 0;
    CZarnServices growing = ZarnServices();
    growing.pfnMarginFit = GrowingFit;
    // The replaced services last as long as this object. Holding it in an optional lets the test
    // end the replacement early with reset, before the final checks.
    std::optional<CScopedZarnServices> fits(std::in_place, growing);

    CFigAttribs attribs;
    attribs.Assign(pFig->m_attribs);
    attribs.m_nSymbol = nSecond;
    CFigPropMask shape;
    shape.m_bSymbol = TRUE;
    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    EXPECT_EQ(doc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, shape,
                                 FALSE, 0),
              1);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_attribs.m_nSymbol, nSecond);
    // The fit was called twice, yet the height grew once, from 300 to 500, so one of the calls had
    // a left value of 0 and changed nothing.
    EXPECT_EQ(g_nFits, 2);
    EXPECT_EQ(pFig->m_rcBounds.Height(), 500);

    // Other properties leave the margins alone.
    CFigPropMask border;
    border.m_bBorderWidth = TRUE;
    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    doc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, border, FALSE, 0);
    doc->UndoEndStep();
    // The count still stands at 2: the mask names the border width, so the margins are not fitted
    // again even though the attributes also carry a symbol.
    EXPECT_EQ(g_nFits, 2);
    Undo(doc.get());

    // The first Undo took back the border step. This one has to restore the symbol and the size
    // from before the fit together, since the fit happened inside the same step.
    Undo(doc.get());
    fits.reset();
    EXPECT_EQ(pFig->m_attribs.m_nSymbol, nFirst);
    EXPECT_EQ(pFig->m_rcBounds, CRect(0, 0, 300, 300));
}

// A figure may belong to several groups at once: pA is in the pair and in the trio. Cutting it has
// to take it out of both, and a group left with fewer than two members is removed as well.
TEST_F(DocObjectsTest, CuttingAGroupedFigureTakesItOutOfItsGroupFirst)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    CFigure* pC = NewFig(600, 0, 700, 100);
    auto* pPair = new CGroup;
    pPair->AddObject(pA);
    pPair->AddObject(pB);
    ASSERT_EQ(doc->AddGroupWithNewId(pPair), 1);
    auto* pTrio = new CGroup;
    for (CFigure* pFig : {pA, pB, pC})
        pTrio->AddObject(pFig);
    ASSERT_EQ(doc->AddGroupWithNewId(pTrio), 1);
    // The identifiers are saved because the pair is removed by the cut. After the undo the groups
    // are recognised by identifier, not by the old pointers.
    const int nPairId = pPair->GetId(), nTrioId = pTrio->GetId();

    UndoBeginStep(doc.get(), UDMAC_DELOBJS);
    EXPECT_EQ(doc->CutObj(pA, -1), 1);
    doc->UndoEndStep();
    EXPECT_FALSE(doc->m_pObjList->Contains(pA));
    // The pair, left with one member, went; the trio keeps two.
    ASSERT_EQ(doc->m_pGroupList->GetCount(), 1);
    EXPECT_EQ(pTrio->GetMemberCount(), 2);
    // Identifier 1 is pA, the first object added to this document; the search after the undo
    // relies on the same number.
    EXPECT_FALSE(pTrio->HasMemberId(1));

    Undo(doc.get());
    ASSERT_EQ(doc->m_pGroupList->GetCount(), 2);
    auto* pBack = static_cast<CFigure*>(doc->m_pObjList->FindById(1));
    ASSERT_NE(pBack, nullptr);
    for (POSITION pos = doc->m_pGroupList->GetHeadPosition(); pos;)
    {
        CGroup* pGroup = doc->m_pGroupList->GetNextGroup(pos);
        EXPECT_TRUE(pGroup->HasMemberId(1)) << pGroup->GetId();
        // The pair has 2 members again and the trio 3. The walk does not depend on the order in
        // which the undo puts the groups back into the list.
        EXPECT_EQ(pGroup->GetMemberCount(), pGroup->GetId() == nPairId ? 2 : 3);
        EXPECT_TRUE(pGroup->GetId() == nPairId || pGroup->GetId() == nTrioId);
    }
    EXPECT_NE(pBack->m_pGroup, nullptr);
}

TEST_F(DocObjectsTest, ANewFigureAskingForALabelGetsItStapledInTheSameStep)
{
    ASSERT_TRUE(doc->DeleteContents());
    doc->m_nFigLblPrimarySector = 8; // below the figure, centred
    auto* pFig = new CFigure(doc.get());
    pFig->m_rcBounds.SetRect(0, 0, 200, 100);
    pFig->SetTexts("owner", "");
    // The fourth argument asks for a label and the fifth gives its text. The label and its staple
    // are made inside the figure's own step, so the step count below is 1 and a single Undo
    // removes figure, label and staple.
    ASSERT_EQ(doc->InsertNewFig(UDMAC_CREATEFIG, pFig, TRUE, TRUE, "Name", FALSE), pFig);
    ASSERT_EQ(doc->m_pObjList->GetFigCount(), 2);
    ASSERT_EQ(doc->m_pStapleList->GetCount(), 1);
    // The label is added after its figure, so it is found at the tail of the object list.
    auto* pLabel = static_cast<CFigure*>(doc->m_pObjList->GetTailObj());
    EXPECT_TRUE(pLabel->IsLabel());
    EXPECT_EQ(pLabel->m_strText, CString("Name"));
    EXPECT_GE(pLabel->m_rcBounds.top, pFig->m_rcBounds.bottom) << "placed below its figure";
    auto* pStaple = static_cast<CStaple*>(doc->m_pStapleList->GetHeadObj());
    EXPECT_EQ(pStaple->m_nStapleType, STAPLE_FIGLBL);
    EXPECT_EQ(pStaple->m_pFig1, pFig);
    EXPECT_EQ(pStaple->m_pFig2, pLabel);
    EXPECT_EQ(pStaple->GetPosition(), 8);
    EXPECT_EQ(doc->m_nUndoSteps, 1);

    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATEFIG);
    EXPECT_EQ(doc->m_pObjList->GetCount(), 0);
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 0);
}

TEST_F(DocObjectsTest, AnAutomaticLabelWithoutItsStyleTakesTheFirstLabelStyleItsFontAndFitsItsText)
{
    // A diagram that names no AutoLabelStyle and has no current label style:
    // the working copy is blank, so the table's label style stands in.
    ASSERT_TRUE(doc->DeleteContents());
    doc->m_nFigLblPrimarySector = 8;
    // No current label style is set, so the one added below is what the automatic label can fall
    // back on. Its index is then compared with the label's.
    doc->SetCurLblStyle(-1);
    CFigAttribs attribs;
    attribs.m_nSymbol = 1; // the built-in label symbol, one text box
    attribs.m_dwBehavior[0] = BF1_LABEL_TEXT | BF1_SIZE_TO_TEXT;
    attribs.m_wTextFormat = 0x22;
    attribs.m_font.m_lf.lfHeight = -9;
    ASSERT_GE(doc->GetFigStyles()->AddNamedStyle(&attribs, "Note", FALSE, TRUE, TRUE, "", "", 300,
                                                 100, "", "", nullptr, FALSE, ""),
              0);
    const int nNote = doc->GetFigStyles()->FindByName("Note");
    CSize sizes[2];
    int i = 0;
    for (const char* pszText : {"X", "A much longer name for a figure"})
    {
        SCOPED_TRACE(pszText);
        auto* pFig = new CFigure(doc.get());
        // The figures are 400 wide and start 2000 apart, the second at x 2000, which leaves 1600
        // between them and keeps the longer label clear of its neighbour.
        pFig->m_rcBounds.SetRect(i * 2000, 0, i * 2000 + 400, 200);
        ASSERT_EQ(doc->InsertNewFig(UDMAC_CREATEFIG, pFig, TRUE, TRUE, pszText, FALSE), pFig);
        auto* pLabel = static_cast<CFigure*>(doc->m_pObjList->GetTailObj());
        ASSERT_TRUE(pLabel->IsLabel());
        EXPECT_EQ(pLabel->m_nStyle, nNote);
        EXPECT_EQ(pLabel->m_attribs.m_nSymbol, 1) << "drawn with a text box";
        EXPECT_GE(pLabel->GetTextBoxCount(), 1);
        EXPECT_EQ(pLabel->m_attribs.m_font.m_lf.lfHeight, -9) << "the style's point size";
        EXPECT_GE(pLabel->m_rcBounds.top, pFig->m_rcBounds.bottom) << "below its figure";
        EXPECT_NEAR(pLabel->GetCenter().x, pFig->GetCenter().x, 1) << "centred under it";
        sizes[i++] = pLabel->GetBoundsSize();
    }
    // Both labels come from the same style, so if the style's size were used as it is, they would
    // be equally wide.
    EXPECT_GT(sizes[1].cx, sizes[0].cx) << "each label is fitted to its own text";
}

TEST_F(DocObjectsTest, APointMadeForAConnectorGoesWithItsLastConnector)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(300, 0, 400, 100);
    // The third argument is what tells the two points apart: 1 marks a point made for a connector,
    // which may vanish with its last user, and 0 one that stays.
    const int nMade = pA->m_conPts.AddConPt(CFloatPoint(2048, 512), "", 1, -1);
    const int nNamed = pA->m_conPts.AddConPt(CFloatPoint(2048, 1536), "named", 0, -1);
    auto conAt = [&](int nPt) {
        return doc->CreateConnector(pA, pB, nPt, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1);
    };
    CConnector* pFirst = conAt(nMade);
    CConnector* pSecond = conAt(nMade);
    CConnector* pNamed = conAt(nNamed);
    // Releasing a point gives the figure a new list: look it up each time.
    auto find = [&](int nId) { return pA->m_conPts.GetList(TRUE)->FindById(nId); };

    // Two connectors still use the point, so nothing is released and the result is 0. Deleting the
    // first leaves one user, and the point has to survive that too.
    EXPECT_EQ(doc->ReleaseConPt(pA, nMade), 0) << "still in use";
    doc->DeleteCon(pFirst, FALSE, FALSE, FALSE);
    EXPECT_NE(find(nMade), nullptr);
    // This removes the last user, but the third argument is TRUE and keeps the point. Being unused
    // now, it is then released by the explicit call, which gives a value other than 0.
    doc->DeleteCon(pSecond, FALSE, TRUE, FALSE);
    EXPECT_NE(find(nMade), nullptr) << "kept on request";
    EXPECT_NE(doc->ReleaseConPt(pA, nMade), 0);
    EXPECT_EQ(find(nMade), nullptr);
    doc->DeleteCon(pNamed, FALSE, FALSE, FALSE);
    EXPECT_NE(find(nNamed), nullptr) << "a point of the user's own stays";
}

// Formatting inside the text can hide a change of the figure's font. Codes for the property that
// changed are therefore removed from the text, while codes for other properties are kept.
TEST_F(DocObjectsTest, ANewFontReplacesTheRunsThatSetWhatChanged)
{
    ASSERT_TRUE(doc->DeleteContents());
    CFigure* pFig = NewFig(0, 0, 300, 100);
    pFig->m_attribs.m_nSymbol = 1; // one text box
    ASSERT_EQ(pFig->GetTextBoxCount(), 1);
    pFig->SetTexts("\\b1 bold\\b0  and \\i1 italic\\i0  text", "");
    CFigAttribs attribs;
    // The attributes start as a copy of the figure's, so the weight is the one font field that
    // differs and bold is the one kind of run that has to go.
    attribs.Assign(pFig->m_attribs);
    attribs.m_font.m_lf.lfWeight = 700;
    CFigPropMask font;
    font.m_bFont = TRUE;

    UndoBeginStep(doc.get(), UDMAC_FIGPROPS);
    EXPECT_EQ(doc->ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, font,
                                 FALSE, 0),
              1);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(pFig->m_strText.Find("\\b"), -1) << (const char*)pFig->m_strText;
    EXPECT_NE(pFig->m_strText.Find("\\i1"), -1) << "italic did not change";

    Undo(doc.get());
    // The text is compared whole, codes included, because the undo has to bring back the removed
    // bold codes in their old places as well as the old weight.
    EXPECT_EQ(pFig->m_strText, CString("\\b1 bold\\b0  and \\i1 italic\\i0  text"));
    EXPECT_NE(pFig->m_attribs.m_font.m_lf.lfWeight, 700);
}

TEST_F(DocObjectsTest, AnInsertedFigureHasItsSectorMarginsAtOnceAndAPinRuleNamesItsStep)
{
    ASSERT_TRUE(doc->DeleteContents());
    CFigureSymbol sym = CShapeBuilder("class/object r3")
                            .Rect(0, 0, 2048, 2048)
                            .Line(0, 600, 2048, 600)
                            .Line(0, 1300, 2048, 1300)
                            .Box(0, 0, 2048, 600)
                            .Box(0, 600, 2048, 1300)
                            .Box(0, 1300, 2048, 2048)
                            .Build();
    const int nSym = doc->GetFigSymbols()->AddUniqueCopy(&sym);
    // The margins are read from the symbol in the library, not from the figure. Nothing below adds
    // another symbol while this reference is in use.
    const CFigureSymbol& s = *doc->GetFigSymbols()->GetSymbol(nSym);
    doc->m_nFigMarginMode = 1;
    doc->m_nFigMarginLeft = 10, doc->m_nFigMarginRight = 20;
    doc->m_nFigMarginTop = 12, doc->m_nFigMarginBottom = 14;
    auto* pFig = new CFigure(doc.get());
    pFig->m_attribs.m_nSymbol = nSym;
    pFig->m_rcBounds.SetRect(0, 0, 300, 400);
    ASSERT_TRUE(pFig->HasTextSectors());
    ASSERT_EQ(doc->InsertNewFig(UDMAC_CREATEFIG, pFig, TRUE, FALSE, nullptr, FALSE), pFig);
    ASSERT_EQ(s.GetTextBoxCount(), 3);
    // Each of the three boxes has to keep the four document margins from its own sector's edges,
    // not just from the outline of the shape. The tolerance of 1 allows for rounding between the
    // symbol's 2048 units and a figure 300 by 400 in size.
    for (int i = 0; i < 3; ++i)
    {
        int l, r, t, b;
        s.GetTextBoxInsets(i, pFig->GetBounds(), l, r, t, b);
        EXPECT_NEAR(l, 10, 1) << i;
        EXPECT_NEAR(r, 20, 1) << i;
        EXPECT_NEAR(t, 12, 1) << i;
        EXPECT_NEAR(b, 14, 1) << i;
    }
    // No rule table is set yet, so the code given by the caller names the step. The rounds below
    // show the same code replaced once a rule applies.
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_CREATEFIG) << "no rule in the table";

    // A rule for the figure's kind names the step; a label keeps the given one.
    const CPinRule rules[] = {{3, kUmlClass, kUmlPackage, 1, UDMAC_DROPIN, 0, 0, 0, 0, 0, 0, 0, 0},
                              {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};
    SetPinRuleTable(rules);
    // The same figure is inserted twice: as an ordinary figure its step takes the rule's code, a
    // drop-in, and as a label it keeps the caller's create code.
    for (BOOL bLabel : {FALSE, TRUE})
    {
        auto* pPin = new CFigure(doc.get());
        pPin->m_attribs.m_nSymbol = nSym;
        pPin->m_rcBounds.SetRect(500, 0, 600, 100);
        ASSERT_EQ(doc->InsertNewFig(UDMAC_CREATEFIG, pPin, TRUE, FALSE, nullptr, bLabel), pPin);
        EXPECT_EQ(doc->GetLastUndoStep(nullptr), bLabel ? UDMAC_CREATEFIG : UDMAC_DROPIN);
        EXPECT_EQ(pPin->m_pStaple, nullptr) << "no host to pin to";
    }
    // The table is a local array, so it has to be withdrawn before the test returns; it would also
    // rename steps in later tests.
    SetPinRuleTable(nullptr);
}
