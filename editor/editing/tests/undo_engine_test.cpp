/*
 * Checks how edits are packed into a document's undo buffer and how replay takes them back from
 * the newest end. A step opens with UndoBeginStep, collects records from UndoLog and from the
 * document's own add calls, and closes with UndoEndStep; Undo then restores and removes it. The
 * buffer's used count, allocated count and write pointer have to agree, and some tests change
 * these or the stored bytes by hand to see what survives a failure. Changed values are logged
 * before the change, because the records hold the old ones.
 */
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/objects/group.h"
#include "editor/model/tests/test_objects.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
class UndoEngineTest : public CUndoEngineFixture<>
{
protected:
    // The same with a real figure, for replays that treat it as one.
    CFigure* AddRealFigureStep(CZarnDoc& doc)
    {
        auto* fig = new CFigure(&doc);
        fig->m_rcBounds.SetRect(0, 0, 100, 80);
        UndoBeginStep(&doc, UDMAC_CREATEFIG);
        EXPECT_EQ(doc.AddFigWithNewId(fig), 1);
        doc.UndoEndStep();
        return fig;
    }

    // Adds a figure with a new identifier in a step of its own.
    CFigure* AddFigureStep(CZarnDoc& doc)
    {
        auto* fig = new CFigure(&doc);
        UndoBeginStep(&doc, UDMAC_CREATEFIG);
        EXPECT_EQ(doc.AddFigWithNewId(fig), 1);
        doc.UndoEndStep();
        return fig;
    }

    // Makes the next record need a buffer larger than any block can be.
    static void ExhaustBuffer(CZarnDoc& doc, int& savedUsed, int& savedAlloc)
    {
        savedUsed = doc.m_nUndoUsed;
        savedAlloc = doc.m_nUndoAlloc;
        // With used equal to allocated there is no free room, so the next record has to grow the
        // block, and at this size growing fails. Only the counts change, not the memory, so
        // RestoreBuffer must put usable numbers back before further steps are stored.
        doc.m_nUndoAlloc = doc.m_nUndoUsed = 0x7FFC0000;
    }
    static void RestoreBuffer(CZarnDoc& doc, int savedUsed, int savedAlloc)
    {
        doc.m_nUndoUsed = savedUsed;
        doc.m_nUndoAlloc = savedAlloc;
    }
};

// Lets a test choose the reply to the message box. The base call still records the text and type;
// its own result is dropped.
struct AnswerShell : CFakeShell
{
    int MessageBox(const char* pszText, UINT nType) override
    {
        CFakeShell::MessageBox(pszText, nType);
        return answer;
    }
    int answer = IDOK;
};
} // namespace

TEST_F(UndoEngineTest, StepWithOneFigureDimensionRecordHasTheDocumentedLayout)
{
    CZarnDoc doc;
    CTestObj fig(&doc, OBJKIND_FIGURE, 9);
    RECT rect{10, 20, 110, 220};
    EXPECT_EQ(UndoBeginStep(&doc, UDMAC_RESIZEFIG), 1);
    EXPECT_EQ(UndoLog<UDOC_FIGDIM>(&doc, &fig, &rect), 1);
    EXPECT_EQ(doc.UndoEndStep(), 1);

    // 5 bytes open the step, the dimension record takes 21 and the trailer 6, which makes 32. The
    // record starts at 5 with the identifier, then four numbers of 4 bytes, and its kind last, at
    // 25.
    ASSERT_EQ(doc.m_nUndoUsed, 32);
    const BYTE* step = doc.m_pUndoBase;
    EXPECT_EQ(step[4], 0x16);
    // The trailer begins with the step's whole length, 0x20 = 32, low byte first, so the step can
    // be found from the end of the buffer; the step code and a closing byte follow.
    const BYTE trailer[] = {0x20, 0x00, 0x00, 0x00, UDMAC_RESIZEFIG, 0x17};
    EXPECT_EQ(std::memcmp(step + 26, trailer, 6), 0);
    int32_t id;
    std::memcpy(&id, step + 5, 4);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(step[25], UDOC_FIGDIM);
    EXPECT_EQ(doc.m_nUndoSteps, 1);
    EXPECT_TRUE(doc.CanUndo());

    // A step without records holds its opening record and trailer only.
    UndoBeginStep(&doc, UDMAC_ALIGN);
    doc.UndoEndStep();
    EXPECT_EQ(doc.m_nUndoUsed, 32 + kUndoOpenBytes + kUndoTrailerBytes);
}

TEST_F(UndoEngineTest, TheFiftyFirstStepDropsTheOldest)
{
    CZarnDoc doc;
    for (int i = 0; i < 51; ++i)
    {
        // The figure lives for one pass only. Its record is just the identifier and the kind, 5
        // bytes, so nothing in the buffer points to it afterwards.
        CTestObj fig(&doc, OBJKIND_FIGURE, 100 + i);
        UndoBeginStep(&doc, UDMAC_CREATEFIG);
        UndoLog<UDOC_FIGCREATE>(&doc, &fig);
        doc.UndoEndStep();
        EXPECT_EQ(doc.m_nUndoSteps, i < 50 ? i + 1 : 50);
    }
    // Each step takes 5 + 5 + 6 = 16 bytes. After the oldest is dropped the rest moves down, so
    // the base holds the step of id 101.
    EXPECT_EQ(doc.m_nUndoUsed, 50 * 16);
    int32_t firstId;
    std::memcpy(&firstId, doc.m_pUndoBase + kUndoOpenBytes, 4);
    EXPECT_EQ(firstId, 101) << "the step of id 100 is gone";
}

TEST_F(UndoEngineTest, ContinueLastStepMergesIntoThePreviousStep)
{
    CZarnDoc doc;
    CFigure* a = AddFigureStep(doc);
    // -3 keeps the step's stored code, as the check on GetLastUndoStep shows. The reopened step
    // must be closed again with UndoEndStep.
    EXPECT_EQ(doc.UndoContinueLastStep(-3), 1);
    auto* b = new CFigure(&doc);
    doc.AddFigWithNewId(b);
    EXPECT_EQ(doc.UndoContinueLastStep(-3), 0) << "not while a step is being built";
    doc.UndoEndStep();
    EXPECT_EQ(doc.m_nUndoSteps, 1);
    EXPECT_EQ(doc.GetLastUndoStep(nullptr), UDMAC_CREATEFIG);

    EXPECT_EQ(Undo(&doc), UDMAC_CREATEFIG);
    EXPECT_TRUE(doc.m_pObjList->IsEmpty()) << "both figures go with the one step";
    EXPECT_EQ(doc.m_pObjList->GetFigCount(), 0);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.UndoContinueLastStep(UDMAC_MOVEOBJS), 0) << "no step stored";
    (void)a;

    // A new code replaces the stored one.
    AddFigureStep(doc);
    EXPECT_EQ(doc.UndoContinueLastStep(UDMAC_DROPIN), 1);
    doc.UndoEndStep();
    EXPECT_EQ(doc.GetLastUndoStep(nullptr), UDMAC_DROPIN);
}

TEST_F(UndoEngineTest, NavigationStepsFollowTheSetting)
{
    CZarnDoc doc;
    ZarnSettings().UndoableNavigation = 0;
    LogViewNavigation(doc, UDMAC_PAN, 10, 20, 100.0);
    LogViewNavigation(doc, UDMAC_ZOOM, 10, 20, 100.0);
    EXPECT_EQ(doc.m_nUndoUsed, 0);
    EXPECT_EQ(doc.m_nUndoSteps, 0);

    ZarnSettings().UndoableNavigation = 1;
    std::vector<std::tuple<int, int, double>> restored;
    // Replay hands the old view to this callback. Undo is suspended meanwhile, so that restoring a
    // view does not itself become a step.
    GetStandardUndoEngine().m_restoreView = [&](CZarnDoc& d, int x, int y, double zoom)
    {
        EXPECT_TRUE(d.m_bUndoSuspended);
        restored.emplace_back(x, y, zoom);
    };
    LogViewNavigation(doc, UDMAC_PAN, 0, 0, 100.0);
    LogViewNavigation(doc, UDMAC_PAN, 0, 50, 100.0);
    LogViewNavigation(doc, UDMAC_PAN, 0, 90, 100.0);
    EXPECT_EQ(doc.m_nUndoSteps, 1) << "a run of scrolls is one step";
    EXPECT_STREQ(GetUndoMenuText(doc), "&Undo Scroll\tCtrl+Z");
    LogViewNavigation(doc, UDMAC_ZOOM, 0, 90, 100.0);
    LogViewNavigation(doc, UDMAC_ZOOM, 0, 90, 150.0);
    // The two zooms stay separate, so with the merged scroll there are three steps. The scroll
    // step keeps its first position, 0, 0, which is what its undo restores.
    EXPECT_EQ(doc.m_nUndoSteps, 3);
    EXPECT_STREQ(GetUndoMenuText(doc), "&Undo Zoom\tCtrl+Z");

    EXPECT_EQ(DoEditUndo(doc), UDMAC_ZOOM);
    EXPECT_EQ(DoEditUndo(doc), UDMAC_ZOOM);
    EXPECT_EQ(DoEditUndo(doc), UDMAC_PAN);
    EXPECT_EQ(restored, (std::vector<std::tuple<int, int, double>>{
                            {0, 90, 150.0}, {0, 90, 100.0}, {0, 0, 100.0}}));
    EXPECT_FALSE(doc.m_bUndoSuspended);
    EXPECT_STREQ(GetUndoMenuText(doc), "&Undo");
    // The engine is shared and the callback refers to the local vector, so it must not stay set
    // after the test.
    GetStandardUndoEngine().m_restoreView = nullptr;
}

TEST_F(UndoEngineTest, UndoRestoresTheModifiedFlagOfTheStepsStart)
{
    CZarnDoc doc;
    EXPECT_FALSE(doc.IsModified());
    AddFigureStep(doc);
    EXPECT_TRUE(doc.IsModified());
    AddFigureStep(doc);
    EXPECT_STREQ(GetUndoMenuText(doc), "&Undo Create Figure\tCtrl+Z");
    // This puts back the flag from the start of the second step, when the first figure had already
    // modified the document.
    Undo(&doc);
    EXPECT_TRUE(doc.IsModified());
    Undo(&doc);
    EXPECT_FALSE(doc.IsModified()) << "undoing the only change of a fresh document";
    EXPECT_EQ(doc.m_nNextId, 3) << "identifiers are not taken back";
}

TEST_F(UndoEngineTest, UndoPutsStackingOrderAndGroupsBack)
{
    CZarnDoc doc;
    std::vector<CFigure*> figs;
    for (int i = 0; i < 3; ++i)
    {
        figs.push_back(new CFigure(&doc));
        doc.AddFigWithNewId(figs.back());
    }
    UndoBeginStep(&doc, UDMAC_FRONT);
    // Logged while the figure is still at index 0; after the move the record would hold 2 and Undo
    // would change nothing.
    UndoLog<UDOC_OBJORDER>(&doc, figs[0]);
    doc.m_pObjList->MoveToIndex(0, 2);
    doc.UndoEndStep();
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Undo(&doc), UDMAC_FRONT);
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{1, 2, 3}));

    auto* group = new CGroup;
    UndoBeginStep(&doc, UDMAC_GROUP);
    doc.AddGroupWithNewId(group);
    group->AddObject(figs[1]);
    doc.UndoEndStep();
    EXPECT_EQ(doc.m_pGroupList->GetCount(), 1);
    EXPECT_EQ(Undo(&doc), UDMAC_GROUP);
    EXPECT_EQ(doc.m_pGroupList->GetCount(), 0);
    EXPECT_FALSE(figs[1]->IsGrouped());
}

TEST_F(UndoEngineTest, RefusedGrowthKeepsTheBufferAndOlderSteps)
{
    AnswerShell asking;
    CScopedZarnServices askingServices(ServicesWith(&asking));
    CZarnDoc doc;
    AddFigureStep(doc);
    HGLOBAL hBefore = doc.m_hUndoBuffer;

    // Cancel: the record is refused, the step fails, the change is abandoned.
    UndoBeginStep(&doc, UDMAC_CREATEFIG);
    int used = 0, alloc = 0;
    ExhaustBuffer(doc, used, alloc);
    asking.answer = IDCANCEL;
    auto* refused = new CFigure(&doc);
    // The answer has to be set before this call, since the question comes up inside it. On 0 the
    // document has not taken the figure, so the test still owns and deletes it.
    EXPECT_EQ(doc.AddFigWithNewId(refused), 0);
    RestoreBuffer(doc, used, alloc);
    delete refused;
    doc.UndoEndStep();
    ASSERT_EQ(asking.messages.size(), 1u);
    EXPECT_EQ(asking.messageTypes[0], (UINT)(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(asking.messages[0], "The Undo feature will not work for this operation.\nContinue?");
    EXPECT_EQ(doc.m_hUndoBuffer, hBefore) << "the buffer is kept";
    // The older step is still stored, but undo is not offered until the failed step is rolled back
    // or a later step is recorded.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_pObjList->GetCount(), 1);

    // Later edits are recorded again.
    AddFigureStep(doc);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(doc.m_pObjList->GetCount(), 2);

    // A block that cannot be reallocated (someone else holds it locked)
    // stays the buffer, with the steps in it.
    int stepsBefore = doc.m_nUndoSteps;
    UndoBeginStep(&doc, UDMAC_CREATEFIG);
    // The second lock keeps the block from being moved, and setting used to allocated forces the
    // attempt to grow. The answer is still Cancel from before.
    GlobalLock(doc.m_hUndoBuffer);
    used = doc.m_nUndoUsed;
    doc.m_nUndoUsed = doc.m_nUndoAlloc;
    auto* locked = new CFigure(&doc);
    EXPECT_EQ(doc.AddFigWithNewId(locked), 0);
    delete locked;
    doc.m_nUndoUsed = used;
    doc.m_pUndoWrite = doc.m_pUndoBase + used;
    GlobalUnlock(doc.m_hUndoBuffer);
    doc.UndoEndStep();
    EXPECT_EQ(doc.m_hUndoBuffer, hBefore);
    EXPECT_EQ(doc.m_nUndoAlloc, kUndoBlockSize);
    EXPECT_EQ(asking.messages.size(), 2u);
    Undo(&doc); // rolls back the failed step's own records
    EXPECT_EQ(doc.m_nUndoSteps, stepsBefore);
    EXPECT_EQ(Undo(&doc), UDMAC_CREATEFIG);
    EXPECT_EQ(doc.m_pObjList->GetCount(), 1) << "the older step still undoes";
    AddFigureStep(doc);

    // OK: the history is emptied and the change goes on without undo.
    UndoBeginStep(&doc, UDMAC_CREATEFIG);
    ExhaustBuffer(doc, used, alloc);
    asking.answer = IDOK;
    auto* accepted = new CFigure(&doc);
    EXPECT_EQ(doc.AddFigWithNewId(accepted), 1);
    doc.UndoEndStep();
    EXPECT_EQ(doc.m_pObjList->GetCount(), 3);
    // Used goes back to 0 and not to the saved count, because accepting emptied the history.
    RestoreBuffer(doc, 0, kUndoBlockSize);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_nUndoUsed, 0);
    EXPECT_TRUE(doc.m_hUndoBuffer);
    AddFigureStep(doc);
    EXPECT_TRUE(doc.CanUndo());
}

TEST_F(UndoEngineTest, WithoutABufferEditsGoOnAndNothingIsStored)
{
    CZarnDoc doc;
    doc.FreeUndoBuffer();
    // A 0 here means no step was opened, yet the edit and the matching UndoEndStep still succeed,
    // so callers need no separate path.
    EXPECT_EQ(UndoBeginStep(&doc, UDMAC_CREATEFIG), 0);
    auto* fig = new CFigure(&doc);
    EXPECT_EQ(doc.AddFigWithNewId(fig), 1);
    EXPECT_EQ(doc.UndoEndStep(), 1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(Undo(&doc), 0);
    EXPECT_EQ(doc.m_pObjList->GetCount(), 1);
}

TEST_F(UndoEngineTest, RollingBackAnOpenOrFailedStepLeavesOlderStepsAlone)
{
    AnswerShell asking;
    CScopedZarnServices askingServices(ServicesWith(&asking));
    CZarnDoc doc;
    CFigure* first = AddFigureStep(doc);
    int usedAfterFirst = doc.m_nUndoUsed;

    // A command that gives up half way rolls back its own step.
    UndoBeginStep(&doc, UDMAC_CREATECON);
    doc.AddConWithNewId(new CConnector(&doc));
    // Undo on a step that was not closed takes back just that step's records, so the older figure
    // stays.
    EXPECT_EQ(Undo(&doc), UDMAC_CREATECON);
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{first->GetId()}));
    EXPECT_EQ(doc.m_nUndoUsed, usedAfterFirst);
    EXPECT_EQ(doc.m_nUndoSteps, 1);
    EXPECT_TRUE(doc.CanUndo());

    // The same after a record was refused: only what the failed step wrote goes.
    UndoBeginStep(&doc, UDMAC_PASTE);
    // This figure's record is written before the buffer runs out, so the failed step has something
    // to roll back.
    doc.AddFigWithNewId(new CFigure(&doc));
    int used = 0, alloc = 0;
    ExhaustBuffer(doc, used, alloc);
    asking.answer = IDCANCEL;
    auto* refused = new CFigure(&doc);
    EXPECT_EQ(doc.AddFigWithNewId(refused), 0);
    delete refused;
    RestoreBuffer(doc, used, alloc);
    doc.UndoEndStep();
    EXPECT_TRUE(doc.IsUndoStepFailed());
    Undo(&doc);
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{first->GetId()}));
    EXPECT_EQ(doc.m_nUndoSteps, 1);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(Undo(&doc), UDMAC_CREATEFIG);
    EXPECT_TRUE(doc.m_pObjList->IsEmpty());
}

TEST_F(UndoEngineTest, DamagedTrailerEmptiesTheHistoryInsteadOfReadingGarbage)
{
    CZarnDoc doc;
    AddFigureStep(doc);
    AddFigureStep(doc);
    // The last byte closes the trailer. With a wrong value there the step's length cannot be
    // relied on, so the whole history is emptied.
    doc.m_pUndoWrite[-1] = 0x99;
    EXPECT_EQ(doc.GetLastUndoStep(nullptr), -1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_nUndoUsed, 0);

    // A step whose sizes lie is dropped safely, not walked out of the buffer.
    AddFigureStep(doc);
    AddFigureStep(doc);
    int32_t huge = 0x7FFFFFF0;
    // Overwrites the length in the newest trailer with one far larger than the buffer. Dropping
    // then gives up the whole history, and a further drop on the empty buffer changes nothing.
    std::memcpy(doc.m_pUndoWrite - kUndoTrailerBytes, &huge, 4);
    doc.DropOldestUndoStep();
    EXPECT_EQ(doc.m_nUndoSteps, 0);
    doc.DropLastUndoStep();
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(UndoEngineTest, DroppingTheNewestStepKeepsTheOthers)
{
    CZarnDoc doc;
    AddFigureStep(doc);
    int used = doc.m_nUndoUsed;
    UndoBeginStep(&doc, UDMAC_TEXTEDIT);
    doc.UndoEndStep();
    doc.DropLastUndoStep();
    EXPECT_EQ(doc.m_nUndoSteps, 1);
    EXPECT_EQ(doc.m_nUndoUsed, used);
    EXPECT_EQ(doc.GetLastUndoStep(nullptr), UDMAC_CREATEFIG);
    doc.DropLastUndoStep();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_nUndoUsed, 0);
}

TEST_F(UndoEngineTest, UndoingAScaleStepReturnsToTheSelectMode)
{
    CZarnDoc doc;
    UndoBeginStep(&doc, UDMAC_SCALE);
    // Both values are logged before they change. The margin returns to 12, which it had in the new
    // document, and not to the 30 set here.
    UndoLog<UDOC_FIGMARGINS>(&doc, 1);
    doc.m_nFigMarginLeft = 30;
    UndoLog<UDOC_DOCLINESPACING>(&doc);
    doc.m_lineSpacing.m_nMode = 3;
    doc.m_lineSpacing.m_fValue = 1.5f;
    doc.UndoEndStep();
    EXPECT_EQ(DoEditUndo(doc), UDMAC_SCALE);
    EXPECT_EQ(shell.modes, (std::vector<std::pair<int, int>>{{6, 0}}));
    EXPECT_EQ(doc.m_nFigMarginLeft, 12);
    EXPECT_EQ(doc.m_lineSpacing, CLineSpacing());
    EXPECT_EQ(DoEditUndo(doc), 0);
}

TEST_F(UndoEngineTest, UndoLeavesAMoveSetBuiltFromTheSelection)
{
    CZarnDoc doc;
    CFigure* fig = AddRealFigureStep(doc);
    CFigure* other = AddRealFigureStep(doc);
    other->m_rcBounds.SetRect(200, 0, 300, 80);
    fig->SetSelected();
    doc.m_pSelList->AddTail(fig);

    UndoBeginStep(&doc, UDMAC_MOVEOBJS);
    CRect rect = fig->m_rcBounds;
    ASSERT_EQ(UndoLog<UDOC_FIGDIM>(&doc, fig, &rect), 1);
    fig->m_rcBounds.OffsetRect(40, 0);
    doc.UndoEndStep();

    EXPECT_EQ(DoEditUndo(doc), UDMAC_MOVEOBJS);
    EXPECT_EQ(fig->m_rcBounds, CRect(0, 0, 100, 80));
    ASSERT_NE(doc.m_pMoveSet, nullptr);
    EXPECT_EQ(doc.m_pMoveSet->GetCount(), 1);
    EXPECT_TRUE(doc.m_pMoveSet->Contains(fig));
    EXPECT_TRUE(fig->m_bInMoveSet);
    EXPECT_EQ(fig->m_nLockFlags, 0);
    // The figure outside the move set is locked both ways, while the moved one is left free.
    EXPECT_EQ(other->m_nLockFlags, LOCK_FIG_VERT | LOCK_FIG_HORZ);
}

TEST(UndoTextsTest, MenuTextsOfStepCodes)
{
    EXPECT_STREQ(GetUndoStepMenuText(UDMAC_MOVEOBJS), "Move");
    EXPECT_STREQ(GetUndoStepMenuText(UDMAC_CREATELATLBL), "Create Connector Label");
    EXPECT_STREQ(GetUndoStepMenuText(UDMAC_CONSTYLES), "Change Connector Styles");
    EXPECT_STREQ(GetUndoStepMenuText(93), "");
}

namespace
{
// Measures and writes the record; both give its size.
std::pair<int, int> MeasureAndWrite(CZarnDoc& doc, const CUndoRecordBase& rec)
{
    BYTE buffer[128];
    BYTE* pos = buffer;
    // The stream is given the address of pos and moves it along while writing, so pos ends just
    // behind the record and pos[-1] is its kind.
    CUndoStream stream(&pos);
    CUndoEngine::WriteUndoRecord(doc, stream, rec);
    EXPECT_EQ(pos - buffer, stream.GetCount());
    EXPECT_EQ(pos[-1], rec.m_nKind) << "every record ends with its kind";
    return {CUndoEngine::MeasureUndoRecord(doc, rec), stream.GetCount()};
}
} // namespace

TEST_F(UndoEngineTest, MeasuringAndWritingARecordGiveTheSameSize)
{
    CZarnDoc doc;
    CTestObj fig(&doc, OBJKIND_FIGURE, 4);
    RECT rect{1, 2, 3, 4};
    struct Case
    {
        int kind, size;
        std::pair<int, int> sizes;
    };
    // The sizes follow from the fields plus one byte for the kind: FIGDIM is 4 + 16 + 1 = 21, VIEW
    // 4 + 4 + 8 + 1 = 17, OBJORDER 4 + 4 + 1 = 9.
    const Case cases[] = {
        {UDOC_FIGDIM, 21, MeasureAndWrite(doc, CUndoRecord<UDOC_FIGDIM>{&fig, &rect})},
        {UDOC_FIGCREATE, 5, MeasureAndWrite(doc, CUndoRecord<UDOC_FIGCREATE>{&fig})},
        {UDOC_OBJORDER, 9, MeasureAndWrite(doc, CUndoRecord<UDOC_OBJORDER>{&fig})},
        {UDOC_VIEW, 17, MeasureAndWrite(doc, CUndoRecord<UDOC_VIEW>{1, 2, 80.0})},
        {UDOC_FIGMARGINS, 21, MeasureAndWrite(doc, CUndoRecord<UDOC_FIGMARGINS>{1})},
        {UDOC_DOCLINESPACING, 9, MeasureAndWrite(doc, CUndoRecord<UDOC_DOCLINESPACING>{})},
        {UDOC_ENDSTEP, 5, MeasureAndWrite(doc, CUndoRecord<UDOC_ENDSTEP>{1})},
        {UDOC_BEGINSTEP, 6, MeasureAndWrite(doc, CUndoRecord<UDOC_BEGINSTEP>{3, 40})},
        {UDOC_TOCLIPBD, 1, MeasureAndWrite(doc, CUndoRecord<UDOC_TOCLIPBD>{})},
        {UDOC_GRPDELOBJ, 9, MeasureAndWrite(doc, CUndoRecord<UDOC_GRPDELOBJ>{&fig, &fig})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetUndoRecordName(c.kind));
        EXPECT_EQ(c.sizes.first, c.size);
        EXPECT_EQ(c.sizes.second, c.size);
    }
}

TEST_F(UndoEngineTest, RecordsOfObjectsThatAreGoneRestoreNothing)
{
    CZarnDoc doc;
    CFigure* kept = AddFigureStep(doc);
    UndoBeginStep(&doc, UDMAC_DELOBJS);
    // Has an identifier but is not in the document, so the lookups during replay find nothing.
    // Undo must still finish, return the step code and drop the step.
    CTestObj ghost(&doc, OBJKIND_FIGURE, 77);
    UndoLog<UDOC_FIGCREATE>(&doc, &ghost);
    UndoLog<UDOC_OBJORDER>(&doc, &ghost);
    UndoLog<UDOC_STPCREATE>(&doc, &ghost);
    UndoLog<UDOC_GRPCREATE>(&doc, &ghost);
    doc.UndoEndStep();
    EXPECT_EQ(Undo(&doc), UDMAC_DELOBJS);
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{kept->GetId()}));
    EXPECT_EQ(doc.m_nUndoSteps, 1);
}

TEST_F(UndoEngineTest, ScrambledBufferNeverCrashesUndo)
{
    // A fixed start gives the same bytes on each run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed]()
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0xFF;
    };
    for (int round = 0; round < 200; ++round)
    {
        CZarnDoc doc;
        AddRealFigureStep(doc);
        AddRealFigureStep(doc);
        int n = 1 + (int)(next() % doc.m_nUndoUsed);
        for (int i = 0; i < n; ++i)
            doc.m_pUndoBase[next() % doc.m_nUndoUsed] = (BYTE)next();
        // The count may disagree with the two steps stored, which adds a second kind of damage.
        doc.m_nUndoSteps = 1 + (int)(next() % 3);
        while (Undo(&doc) > 0 && doc.CanUndo())
        {
        }
        doc.DropOldestUndoStep();
        // A new step must still fit in whatever state the replay left; the used count may not pass
        // the allocated one.
        AddRealFigureStep(doc);
        EXPECT_LE(doc.m_nUndoUsed, doc.m_nUndoAlloc);
    }
}
