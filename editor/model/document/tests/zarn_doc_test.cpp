/*
 * Checks the life of a document from construction to emptying, with fakes standing in for the
 * application's shell, file access and dialogs. The fakes record what the document asks of them
 * and return results that a test sets beforehand, so a test usually prepares fakes and program
 * settings, creates a document, calls it and then reads both sides. Settings, the new document's
 * template path, the undo engine and the failing initialisation step are shared by the whole
 * program. Settings that the constructor copies must therefore be set before the document is made,
 * and the fixture puts the engine and the failing step back afterwards.
 */
#include "editor/model/objects/group.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/fake_services.h"
#include "platform/base/string_table.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Notes the path, the lock mode and the document's template flag at the moment of the read. The
// flag is cleared again before OnNewDocument returns, so a test could not see it later. No file is
// opened: readResult decides the outcome.
BOOL CFakeFiles::OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode)
{
    opened.push_back(pszPath);
    lockModes.push_back(bLockMode);
    templateLoadSeen = doc.m_bTemplateLoad != FALSE;
    return readResult;
}

namespace
{
class ZarnDocTest : public testing::Test
{
protected:
    // The document builds the title of a read-only file with this string, so the title test
    // depends on its exact text.
    void SetUp() override { RegisterString(878, " (read-only)"); }
    void TearDown() override
    {
        // Engines are local variables of the tests and are gone by now, so the pointer must not
        // stay behind for the next test.
        SetUndoEngine(nullptr);
        // The value is static and -1 means that no step fails. Left set, it would break the
        // creation of documents in later tests.
        CZarnDoc::s_nFailInitStep = -1;
    }

    CFakeDocServices fakes;
    // These references give the tests short names. They refer to parts of fakes and so are
    // declared after it.
    CFakeShell& shell = fakes.shell;
    CFakeFiles& files = fakes.files;
    CFakeDialogs& dialogs = fakes.dialogs;
};

// Makes a movable global block holding the text and its closing zero. The block belongs to whoever
// receives the handle; the tests hand it to a document, or to the shell and then free it
// themselves.
HGLOBAL BlockWith(const char* text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(h), text, std::strlen(text) + 1);
    GlobalUnlock(h);
    return h;
}
} // namespace

TEST_F(ZarnDocTest, ConstructionGivesTheDocumentDefaults)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_dPageMarginTop, 128.0);
    EXPECT_EQ(doc->m_dPageMarginBottom, 128.0);
    EXPECT_EQ(doc->m_dPageMarginLeft, 128.0);
    EXPECT_EQ(doc->m_dPageMarginRight, 128.0);
    EXPECT_EQ(doc->m_fViewZoom, 100.0f);
    EXPECT_EQ(doc->m_ptViewOrigin, CPoint(0, 0));
    EXPECT_EQ(doc->m_nSBarWidth, 128);
    EXPECT_EQ(doc->m_nSBarWidthOrg, -1);
    // Columns come first, for figures, labels and connectors; the heights follow in a different
    // order, for figures, connectors and labels.
    const int grid[] = {doc->m_nDefFigButtonCols,   doc->m_nDefLblButtonCols,
                        doc->m_nDefConButtonCols,   doc->m_nDefFigButtonHeight,
                        doc->m_nDefConButtonHeight, doc->m_nDefLblButtonHeight};
    EXPECT_EQ(std::vector<int>(std::begin(grid), std::end(grid)),
              (std::vector<int>{2, 1, 2, 28, 20, 32}));
    EXPECT_EQ(doc->m_nSelfReferenceRadius, 64);
    EXPECT_EQ(doc->m_nFigMarginMode, 0);
    for (int margin : {doc->m_nFigMarginTop, doc->m_nFigMarginBottom, doc->m_nFigMarginLeft,
                       doc->m_nFigMarginRight})
        EXPECT_EQ(margin, 12);
    EXPECT_EQ(doc->GetCurFigStyle(), -1);
    EXPECT_EQ(doc->GetCurConStyle(), -1);
    EXPECT_EQ(doc->GetCurLabelStyle(), -1);
    EXPECT_EQ(doc->m_nLastEditedFigStyle, -1);
    EXPECT_EQ(doc->m_nLabelToFigSpacing, -1);
    EXPECT_EQ(doc->m_nLabelToConSpacing, -1);
    EXPECT_EQ(doc->m_nIconWidth, 16);
    EXPECT_EQ(doc->m_nIconHeight, 16);
    EXPECT_TRUE(doc->m_bTranspBMPs);
    EXPECT_EQ(doc->m_crTranspColor, 0xFF00FFu);
    EXPECT_TRUE(doc->m_bSnapConPtsCentersEdges);
    EXPECT_EQ(doc->m_nNextId, 1);
    EXPECT_EQ(doc->m_nNextStpId, 1);
    EXPECT_EQ(doc->m_nNextGrpId, 1);
    EXPECT_EQ(doc->m_rectWorkspace, CRect(-16000, -16000, 16000, 16000));
    EXPECT_EQ(doc->m_paper.m_nPaperSize, 1);
    EXPECT_EQ(doc->m_nOrientation, 1);
    EXPECT_EQ(doc->m_rectPage, CRect(0, 0, 2176, 2816));
    // The page rectangle drawn in by the 128 units of each margin: 2176 - 128 = 2048 and 2816 -
    // 128 = 2688.
    EXPECT_EQ(doc->m_rectMargins, CRect(128, 128, 2048, 2688));
    EXPECT_TRUE(doc->m_bWholeTables && doc->m_bAllObjects && doc->m_bFileLockMode);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->m_pObjList && doc->m_pSelList && doc->m_pStapleList && doc->m_pGroupList &&
                doc->m_pMoveSet);
    EXPECT_TRUE(doc->m_hUndoBuffer);
    EXPECT_EQ(doc->m_nUndoAlloc, kUndoBlockSize);
    EXPECT_FALSE(doc->IsUndoStepOpen());
    EXPECT_FALSE(doc->CanUndo());

    // Each document draws new style stamps: a control that copied another
    // document's stamp sees this one as newer.
    std::unique_ptr<CZarnDoc> other(CZarnDoc::CreateObject());
    // Compares stamps of two different kinds, a connector stamp with a figure stamp. This works
    // because the stamps are ordered across kinds and documents, not counted separately for each.
    EXPECT_TRUE(doc->m_conStyleStamp.IsOlderThan(other->m_figStyleStamp));
}

TEST_F(ZarnDocTest, DocumentCopiesProgramSettingsAtCreationOnly)
{
    // A reference to the program-wide settings, changed here before the document is constructed
    // because the constructor is what copies them.
    CZarnSettings& cfg = ZarnSettings();
    cfg.GridX = 50;
    cfg.SnapY = 40;
    cfg.RoundedRadius = 22;
    cfg.Color[15] = RGB(1, 2, 3);
    cfg.LastEnd = "open";
    cfg.LastEndLen = 48;
    cfg.ConnectorJogs = 0;
    cfg.ConnectorJogRadius = 30;
    cfg.AttachMode = 3;
    cfg.FigLblPrimarySector = 5;
    CZarnDoc doc;
    EXPECT_EQ(doc.m_nGridX, 50);
    EXPECT_EQ(doc.m_nSnapY, 40);
    EXPECT_EQ(doc.m_nCornerRadius, 22);
    EXPECT_EQ(doc.m_crPalette[15], RGB(1, 2, 3));
    EXPECT_STREQ(doc.m_strLastEnd, "open");
    EXPECT_EQ(doc.m_nLastEndLen, 48);
    EXPECT_FALSE(doc.m_bConnectorJogs);
    EXPECT_EQ(doc.m_nConnectorJogRadius, 30);
    EXPECT_EQ(doc.m_nAttachMode, 3);
    EXPECT_EQ(doc.m_nFigLblPrimarySector, 5);

    cfg.GridX = 8;
    EXPECT_EQ(doc.m_nGridX, 50) << "the document keeps its own copy";
}

TEST_F(ZarnDocTest, FigureMarginLeftAppliesOnlyInMarginModeOne)
{
    CZarnDoc doc;
    doc.m_nFigMarginLeft = 40;
    for (int mode : {0, 2, 3})
    {
        doc.m_nFigMarginMode = mode;
        // The field holds 40 throughout, yet these modes answer with the default of 12.
        EXPECT_EQ(doc.GetFigMarginLeft(), 12) << "mode " << mode;
    }
    doc.m_nFigMarginMode = 1;
    EXPECT_EQ(doc.GetFigMarginLeft(), 40);
}

TEST_F(ZarnDocTest, IdentifiersAreNeverHandedOutTwice)
{
    CZarnDoc doc;
    std::vector<CTestObj*> objs;
    for (int i = 0; i < 3; ++i)
    {
        // The middle object is a connector, so figures and connectors take turns at the counter:
        // they share one sequence, and the connector gets 2.
        objs.push_back(new CTestObj(&doc, i == 1 ? OBJKIND_CONNECTOR : OBJKIND_FIGURE));
        ASSERT_EQ(objs[i]->GetKind() == OBJKIND_FIGURE ? doc.AddFigWithNewId(objs[i])
                                                       : doc.AddConWithNewId(objs[i]),
                  1);
    }
    EXPECT_EQ(Ids(*doc.m_pObjList), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc.m_pObjList->GetFigCount(), 2);
    EXPECT_EQ(doc.m_pObjList->GetConCount(), 1);
    EXPECT_TRUE(doc.IsModified());

    // Delete the newest object, then everything: new objects continue the sequence.
    doc.m_pObjList->RemoveAt(doc.m_pObjList->Find(objs[2]));
    delete objs[2];
    auto* next = new CTestObj(&doc, OBJKIND_FIGURE);
    doc.AddFigWithNewId(next);
    // Identifier 3 is free again but is not reused.
    EXPECT_EQ(next->GetId(), 4);

    // Emptying the document leaves the counter alone, which is why the next object gets 5 and not
    // 1.
    doc.DeleteContents();
    EXPECT_TRUE(doc.m_pObjList->IsEmpty());
    auto* after = new CTestObj(&doc, OBJKIND_CONNECTOR);
    doc.AddConWithNewId(after);
    EXPECT_EQ(after->GetId(), 5);

    // Staples and groups have sequences of their own.
    auto* staple = new CTestObj(&doc, OBJKIND_STAPLE);
    doc.AddStapleWithNewId(staple);
    EXPECT_EQ(staple->GetId(), 1);
    // Still 6, the value after the connector above took 5: the staple drew on its own counter.
    EXPECT_EQ(doc.m_nNextId, 6);
    EXPECT_EQ(doc.m_nNextStpId, 2);
}

TEST_F(ZarnDocTest, RefusedUndoRecordAddsNothingButStillUsesTheIdentifier)
{
    // Declared before the document, so the engine is still there while the document is being
    // destroyed.
    CFakeUndoEngine engine;
    SetUndoEngine(&engine);
    CZarnDoc doc;
    // An answer of 0 stands for a record the engine could not store.
    engine.logResult = 0;
    auto* fig = new CTestObj(&doc, OBJKIND_FIGURE);
    EXPECT_EQ(doc.AddFigWithNewId(fig), 0);
    EXPECT_TRUE(doc.m_pObjList->IsEmpty());
    EXPECT_EQ(doc.m_pObjList->GetFigCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"log UDOC_FIGCREATE"}));
    // A refused object never entered the list, so it still belongs to the caller.
    delete fig;

    engine.logResult = 1;
    auto* con = new CTestObj(&doc, OBJKIND_CONNECTOR);
    EXPECT_EQ(doc.AddConWithNewId(con), 1);
    // The identifier is taken before the record is attempted, so the refused figure used up 1 and
    // the connector gets 2.
    EXPECT_EQ(con->GetId(), 2);
    EXPECT_EQ(engine.calls.back(), "log UDOC_CONCREATE");
    EXPECT_EQ(doc.AddFigWithNewId(nullptr), 0);
    EXPECT_EQ(doc.m_nNextId, 3) << "a NULL object takes no identifier";
}

TEST_F(ZarnDocTest, FailedInitialisationFailsCreationCleanly)
{
    const DocInitStep steps[] = {DOCINIT_UNDOBUFFER, DOCINIT_OBJLIST,     DOCINIT_SELLIST,
                                 DOCINIT_STAPLELIST, DOCINIT_GRAPHICLIST, DOCINIT_GROUPLIST,
                                 DOCINIT_MOVESET};
    for (DocInitStep step : steps)
    {
        SCOPED_TRACE(step);
        // Global memory blocks are counted before and after each round, to show that what was
        // allocated before the failing step is released again.
        size_t blocksBefore = GlobalBlockCount();
        CZarnDoc::s_nFailInitStep = step;
        // CreateObject reports a failed initialisation as a null pointer and leaves no document
        // behind. Constructing one directly, as below, gives access to the half-made state.
        EXPECT_EQ(CZarnDoc::CreateObject(), nullptr);

        // A document left half made still empties and destroys itself.
        {
            // Lives in a block of its own, so that its destructor has run before the memory blocks
            // are counted.
            CZarnDoc doc;
            EXPECT_FALSE(doc.IsInitialized());
            // The steps are numbered in the order they run, so the object list exists exactly when
            // a later step failed. The move set is the last step, so it is missing in every case.
            EXPECT_EQ(doc.m_pObjList != nullptr, step > DOCINIT_OBJLIST);
            EXPECT_EQ(doc.m_pMoveSet, nullptr);
            EXPECT_TRUE(doc.DeleteContents());
            EXPECT_FALSE(doc.OnNewDocument()) << "a half-made document takes no diagram";
            EXPECT_FALSE(doc.OnCreate("", 0)) << "the document template drops it";
        }
        CZarnDoc::s_nFailInitStep = -1;
        EXPECT_EQ(GlobalBlockCount(), blocksBefore) << "nothing leaks";
    }
}

TEST_F(ZarnDocTest, DeleteContentsEmptiesTheDiagramAndDetachesThePickers)
{
    // With this setting on, DeleteContents also removes the autosave file, which the last check
    // counts.
    ZarnSettings().AutoSave = 1;
    CZarnDoc doc;
    int deleted = 0;
    auto* fig = new CTestObj(&doc, OBJKIND_FIGURE);
    auto* staple = new CTestObj(&doc, OBJKIND_STAPLE);
    // Both objects count into the same variable when they are destroyed.
    fig->m_pDeleted = staple->m_pDeleted = &deleted;
    doc.AddFigWithNewId(fig);
    doc.AddStapleWithNewId(staple);
    fig->SetSelected();
    // The figure now sits in the object list, the selection and the move set. Only the first may
    // destroy it: a total of 2 at the end means one deletion for the figure and one for the
    // staple.
    doc.m_pSelList->AddTail(fig);
    doc.m_pSelList->m_nFigCount = 1;
    doc.m_pMoveSet->AddTail(fig);
    // Once stored here, the handles are the document's to free. DeleteContents must also set them
    // to null, or they would be freed twice.
    doc.m_printer.m_hDevMode = BlockWith("mode");
    doc.m_printer.m_hDevNames = BlockWith("names");
    doc.m_hPreview = BlockWith("preview");
    // From here on the fields get values that differ from their defaults, so a field that was not
    // reset would show.
    doc.m_fViewZoom = 250.0f;
    doc.m_ptViewOrigin = CPoint(30, 40);
    doc.m_strTemplate = "t.zrd";
    doc.m_strAutoLabelStyle = "a";
    doc.m_strFlowLabelStyle = "f";
    doc.m_nCurFigStyle = 2;
    doc.m_nLastEditedConStyle = 1;
    doc.m_bHtmlOpen = doc.m_bAutoSaveState = TRUE;
    // Drops what was recorded up to now, so that the list below holds just the calls made by
    // DeleteContents.
    shell.pickers.clear();

    EXPECT_TRUE(doc.DeleteContents());
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(doc.m_pObjList->IsEmpty() && doc.m_pStapleList->IsEmpty() &&
                doc.m_pSelList->IsEmpty());
    EXPECT_TRUE(doc.m_pMoveSet->IsEmpty());
    EXPECT_EQ(doc.m_pSelList->GetFigCount(), 0);
    EXPECT_EQ(doc.m_printer.m_hDevMode, nullptr);
    EXPECT_EQ(doc.m_printer.m_hDevNames, nullptr);
    EXPECT_EQ(doc.m_hPreview, nullptr);
    EXPECT_EQ(doc.m_fViewZoom, 100.0f);
    EXPECT_EQ(doc.m_ptViewOrigin, CPoint(0, 0));
    EXPECT_TRUE(doc.m_strTemplate.IsEmpty() && doc.m_strAutoLabelStyle.IsEmpty() &&
                doc.m_strFlowLabelStyle.IsEmpty());
    EXPECT_EQ(doc.GetCurFigStyle(), -1);
    EXPECT_EQ(doc.m_nLastEditedConStyle, -1);
    EXPECT_FALSE(doc.m_bHtmlOpen || doc.m_bAutoSaveState);
    // The three style pickers are told in this order to let go of the document, so none keeps a
    // pointer to styles that are about to vanish.
    EXPECT_EQ(shell.pickers, (std::vector<std::pair<UINT, CZarnDoc*>>{
                                 {36566, nullptr}, {36565, nullptr}, {36567, nullptr}}));
    EXPECT_EQ(files.autosaveDeletes, 1);
}

TEST_F(ZarnDocTest, NewDocumentWithoutTemplate)
{
    // These blocks stand for the application's own printer set-up. They stay with the test, which
    // frees them at the end.
    shell.devMode = BlockWith("devmode");
    shell.devNames = BlockWith("devnames");
    CZarnDoc doc;
    // Together with the modified flag, this makes the document look used, so the checks show that
    // OnNewDocument resets it.
    doc.m_nPosterRows = 3;
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.m_bNewDocument);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(files.lockReleases, 1);
    EXPECT_TRUE(files.opened.empty());
    EXPECT_EQ(dialogs.wizardRuns, 0);
    EXPECT_EQ(doc.m_nPosterRows, 1);
    EXPECT_EQ(shell.printerUpdates, 0);
    // The printer set-up is a copy of the application's, not the same blocks.
    ASSERT_TRUE(doc.m_printer.m_hDevMode && doc.m_printer.m_hDevNames);
    // Different handles with equal contents mean a real copy. Sharing the handles would let a
    // document free the application's set-up.
    EXPECT_NE(doc.m_printer.m_hDevMode, shell.devMode);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(doc.m_printer.m_hDevNames)), "devnames");
    GlobalUnlock(doc.m_printer.m_hDevNames);
    GlobalFree(shell.devMode);
    GlobalFree(shell.devNames);
}

TEST_F(ZarnDocTest, NewDocumentFromTemplateReadsItAndRunsTheWizard)
{
    struct Case
    {
        BOOL read;
        int useWizard;
        BOOL wizard;
        bool result;
        int wizardRuns;
    };
    // A cancelled wizard makes the whole call fail, even though the template was read. In the
    // third row the wizard would refuse but is switched off and not asked, and in the last row the
    // read fails, so the wizard is not reached.
    const Case cases[] = {
        {TRUE, 1, TRUE, true, 1},
        {TRUE, 1, FALSE, false, 1},
        {TRUE, 0, FALSE, true, 0},
        {FALSE, 1, TRUE, false, 0},
    };
    for (const Case& c : cases)
    {
        // Each round has its own fakes, so the counts start at zero. The scoped services come
        // after the fakes they point to and before the document, so destruction runs in the safe
        // reverse order.
        CFakeFiles caseFiles;
        CFakeDialogs caseDialogs;
        CScopedZarnServices caseServices(ServicesWith(&shell, &caseFiles, &caseDialogs));
        caseFiles.readResult = c.read;
        caseDialogs.wizardResult = c.wizard;
        ZarnSettings().UseWizard = c.useWizard;
        // The path is handed over through a program-wide string, not as an argument.
        NewDocTemplatePath() = "/templates/Flow Chart.zrd";
        CZarnDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), c.result);
        EXPECT_EQ(caseFiles.opened, (std::vector<std::string>{"/templates/Flow Chart.zrd"}));
        // The read runs with the lock mode off, so the template is not locked by the document made
        // from it.
        EXPECT_EQ(caseFiles.lockModes, (std::vector<BOOL>{FALSE}));
        EXPECT_TRUE(caseFiles.templateLoadSeen);
        EXPECT_FALSE(doc.m_bTemplateLoad) << "the template mode lasts for one read";
        EXPECT_TRUE(doc.m_bFileLockMode) << "the lock mode comes back after the read";
        EXPECT_STREQ(doc.m_strTemplate, "Flow Chart.zrd");
        EXPECT_EQ(caseDialogs.wizardRuns, c.wizardRuns);
    }
}

TEST_F(ZarnDocTest, EmbeddingCancelledAtTheTemplateChooserMakesNothing)
{
    CZarnDoc doc;
    // A path left from an earlier command must not be taken for the user's choice, so the call has
    // to empty it even when nothing is made.
    NewDocTemplatePath() = "left over";
    EXPECT_FALSE(doc.OnNewEmbedding(nullptr));
    EXPECT_EQ(shell.prompts, 1);
    EXPECT_FALSE(doc.IsEmbedded());
    EXPECT_FALSE(doc.m_bNewDocument);
    EXPECT_TRUE(files.opened.empty());
    EXPECT_TRUE(NewDocTemplatePath().IsEmpty());

    // The same document is tried again, which shows that the cancelled attempt left it usable.
    shell.templateChoice = "/t/net.zrd";
    EXPECT_TRUE(doc.OnNewEmbedding(nullptr));
    EXPECT_TRUE(doc.IsEmbedded());
    EXPECT_EQ(files.opened, (std::vector<std::string>{"/t/net.zrd"}));
    EXPECT_TRUE(NewDocTemplatePath().IsEmpty());

    // The document offers no frame for editing in place and no embedded item, and says so with
    // null pointers.
    EXPECT_EQ(doc.CreateInPlaceFrame(nullptr), nullptr);
    EXPECT_EQ(doc.OnGetEmbeddedItem(), nullptr);
}

TEST_F(ZarnDocTest, SavingAnEmbeddingRefreshesTheItemsButReportsNoStorageWritten)
{
    // A document item that just notes the aspect it is told to redraw.
    struct CountingItem : CDocItem
    {
        void OnUpdate(CDocBase*, LPARAM, void*, int nAspect) override
        {
            aspects.push_back(nAspect);
        }
        std::vector<int> aspects;
    } item;
    CZarnDoc doc;
    doc.AddItem(&item);
    // The FALSE only says that no storage was written; the items have been updated all the same.
    EXPECT_FALSE(doc.OnSaveEmbedding(nullptr));
    EXPECT_EQ(item.aspects, (std::vector<int>{DVASPECT_CONTENT}));
    // The item lives on the stack, so it is taken out of the document before either of them is
    // destroyed.
    doc.RemoveItem(&item);
}

TEST_F(ZarnDocTest, TitleFollowsPathCaptionSettingAndReadOnlyFlag)
{
    struct Case
    {
        int fullPath;
        BOOL readOnly;
        const char* title;
    };
    // A read-only document shows the full path with the suffix whatever the setting says; the
    // setting matters only for a writable one.
    const Case cases[] = {
        {0, FALSE, "net.zrd"},
        {1, FALSE, "/home/u/net.zrd"},
        {0, TRUE, "/home/u/net.zrd (read-only)"},
        {1, TRUE, "/home/u/net.zrd (read-only)"},
    };
    for (const Case& c : cases)
    {
        ZarnSettings().FullPathCaptions = c.fullPath;
        CZarnDoc doc;
        // Set before the path, because SetPathName is where the title is put together.
        doc.m_bReadOnly = c.readOnly;
        doc.SetPathName("/home/u/net.zrd");
        EXPECT_STREQ(doc.GetTitle(), c.title);
        EXPECT_STREQ(doc.GetPathName(), "/home/u/net.zrd");
    }

    ZarnSettings().FullPathCaptions = 1;
    CZarnDoc doc;
    // The path has 301 characters and the title is cut to 259, so a long path cannot overrun a
    // caption of limited size.
    CString longPath = "/" + CString('x', 300);
    doc.SetPathName(longPath);
    EXPECT_EQ(doc.GetTitle().GetLength(), 259);
}

TEST_F(ZarnDocTest, ClearObjectMarksOnlyWhenMarksWereSet)
{
    CZarnDoc doc;
    auto* fig = new CTestObj(&doc, OBJKIND_FIGURE);
    auto* staple = new CTestObj(&doc, OBJKIND_STAPLE);
    auto* group = new CGroup;
    doc.AddFigWithNewId(fig);
    doc.AddStapleWithNewId(staple);
    doc.AddGroupWithNewId(group);
    // Marking an object does not touch the document's m_bMarksSet, so code that sets marks has to
    // raise that flag too or they will not be cleared.
    fig->SetMark();
    staple->SetMark();
    group->m_bMark = TRUE;
    EXPECT_EQ(doc.ClearObjectMarks(), 0);
    EXPECT_TRUE(fig->IsMarked()) << "without m_bMarksSet nothing is cleared";
    doc.m_bMarksSet = TRUE;
    // One call clears the marks of objects, staples and groups and then lowers the flag, so a
    // further call has nothing to do.
    EXPECT_EQ(doc.ClearObjectMarks(), 1);
    EXPECT_FALSE(fig->IsMarked() || staple->IsMarked() || group->IsMarked());
    EXPECT_FALSE(doc.m_bMarksSet);
}

TEST_F(ZarnDocTest, CurrentStyleIndexesReportChanges)
{
    CZarnDoc doc;
    // The setters return 1 when the index changes and 0 when it does not. A new document already
    // holds -1, so this is no change.
    EXPECT_EQ(doc.SetCurFigStyle(-1), 0);
    EXPECT_EQ(doc.SetCurFigStyle(3), 1);
    EXPECT_EQ(doc.GetCurFigStyle(), 3);
    EXPECT_EQ(doc.SetCurFigStyle(3), 0);
    EXPECT_EQ(doc.SetCurConStyle(2), 1);
    EXPECT_EQ(doc.SetCurLblStyle(4), 1);
    EXPECT_EQ(doc.GetCurLabelStyle(), 4);
    // Going back to no style counts as a change like any other.
    EXPECT_EQ(doc.SetCurLblStyle(-1), 1);
    EXPECT_EQ(doc.GetCurLabelStyle(), -1);
}

TEST_F(ZarnDocTest, ReturnToStyleModePicksTheStyleCommand)
{
    CZarnDoc doc;
    doc.m_nCurFigStyle = 5;
    doc.m_nCurLblStyle = 6;
    doc.m_nCurConStyle = 7;
    for (int kind : {2, 3, 4, 0})
        doc.ReturnToStyleMode(kind);
    // Kinds 2, 3 and 4 stand for figure, label and connector. The commands fit a base plus the
    // current index: 36600 + 5, 37600 + 6 and 37100 + 7. Any other kind, here 0, goes back to mode
    // 0 without a command.
    EXPECT_EQ(shell.modes,
              (std::vector<std::pair<int, int>>{{2, 36605}, {2, 37606}, {2, 37107}, {0, 0}}));
}

TEST_F(ZarnDocTest, SmallServices)
{
    CZarnDoc doc;
    doc.ShowPendingMessage();
    EXPECT_TRUE(shell.messages.empty());
    doc.m_strPendingMessage = "Fonts were replaced";
    doc.ShowPendingMessage();
    // The first call with a text shows it and empties the string, so this second one shows
    // nothing.
    doc.ShowPendingMessage();
    EXPECT_EQ(shell.messages, (std::vector<std::string>{"Fonts were replaced"}));
    EXPECT_EQ(shell.messageTypes[0], (UINT)(MB_OK | MB_ICONWARNING));

    doc.m_bOversizeTextRect = TRUE;
    ZarnSettings().EnableOldBranchLabels = 0;
    EXPECT_TRUE(doc.UseOversizeTextRect());
    // The setting for old branch labels overrules the document's own flag.
    ZarnSettings().EnableOldBranchLabels = 1;
    EXPECT_FALSE(doc.UseOversizeTextRect());

    ZarnSettings().FullColorIcons = 0;
    EXPECT_FALSE(doc.UseFullColorIcons());
    // Here the document's flag is enough, even with the program setting off.
    doc.m_bFullColorIcons = TRUE;
    EXPECT_TRUE(doc.UseFullColorIcons());

    // Called once before the changes, to start from the known state that the second call must
    // restore.
    doc.ResetSerializeOptions();
    doc.m_bPasting = TRUE;
    doc.m_nPasteIdBase = 40;
    doc.m_bAllObjects = FALSE;
    doc.ResetSerializeOptions();
    EXPECT_FALSE(doc.m_bPasting);
    EXPECT_EQ(doc.m_nPasteIdBase, 0);
    EXPECT_TRUE(doc.m_bAllObjects);
    EXPECT_EQ(doc.GetViewWindowCmdId(nullptr), 0);
}

TEST_F(ZarnDocTest, UndoBufferClearsShrinksAndHonoursSuspension)
{
    CZarnDoc doc;
    // Pretend the engine grew the buffer and stored a step.
    GlobalUnlock(doc.m_hUndoBuffer);
    doc.m_hUndoBuffer = GlobalReAlloc(doc.m_hUndoBuffer, 3 * kUndoBlockSize, GMEM_MOVEABLE);
    doc.m_pUndoBase = static_cast<BYTE*>(GlobalLock(doc.m_hUndoBuffer));
    doc.m_nUndoAlloc = 3 * kUndoBlockSize;
    // The write position and the used size describe the same thing and must agree: base + 11 and
    // 11.
    doc.m_pUndoWrite = doc.m_pUndoBase + 11;
    doc.m_nUndoUsed = 11;
    doc.m_nUndoSteps = 1;
    // A step code other than zero is what marks a step as open.
    doc.m_nUndoCode = UDMAC_MOVEOBJS;
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.IsUndoStepOpen());

    doc.SuspendUndo();
    doc.ClearUndoBuffer();
    EXPECT_EQ(doc.m_nUndoSteps, 1) << "a suspended buffer is left alone";
    doc.ResumeUndo();
    // Works now that the suspension is lifted: the steps go, the write position returns to the
    // base and the buffer shrinks from three blocks to one.
    doc.ClearUndo();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.NoUndoStepOpen());
    EXPECT_EQ(doc.m_nUndoAlloc, kUndoBlockSize);
    EXPECT_EQ(GlobalSize(doc.m_hUndoBuffer), (size_t)kUndoBlockSize);
    EXPECT_EQ(doc.m_pUndoWrite, doc.m_pUndoBase);
    EXPECT_EQ(doc.m_nUndoUsed, 0);

    doc.FreeUndoBuffer();
    EXPECT_EQ(doc.m_hUndoBuffer, nullptr);
    // Clearing has to cope with a buffer that is already freed.
    doc.ClearUndoBuffer();
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ZarnDocTest, UndoBracketWithoutEngineRecordsNothingAndLetsChangesGoOn)
{
    CZarnDoc doc;
    EXPECT_EQ(UndoBeginStep(&doc, UDMAC_DELOBJS), 0);
    // Without an engine a record still reports 1, because callers take 0 as a refusal and would
    // give up the change. A null document does give 0, as checked below.
    EXPECT_EQ(UndoLog<UDOC_DELFIG>(&doc, nullptr, 0), 1);
    EXPECT_EQ(doc.UndoEndStep(), 1);
    EXPECT_EQ(Undo(&doc), 0);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(UndoLog<UDOC_DELFIG>(nullptr, nullptr, 0), 0);

    CFakeUndoEngine engine;
    SetUndoEngine(&engine);
    UndoBeginStep(&doc, UDMAC_DELOBJS);
    UndoLog<UDOC_DELFIG>(&doc, nullptr, 0);
    doc.UndoEndStep();
    // The number after begin is the step code, so UDMAC_DELOBJS is 4.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"begin 4", "log UDOC_DELFIG", "end"}));
}

TEST(UndoNamesTest, NamesOfStepCodesAndRecordKinds)
{
    EXPECT_STREQ(GetUndoStepName(UDMAC_CREATEFIG), "UDMAC_CREATEFIG");
    EXPECT_STREQ(GetUndoStepName(46), "UDMAC_APPLYALLFIGLBLSYLES");
    EXPECT_STREQ(GetUndoStepName(UDMAC_CONSTYLES), "UDMAC_CONSTYLES");
    // Valid step codes run from 1 to 92. The values just outside, 0 and 93, give an empty string
    // and not a null pointer, so the result can be printed unchecked.
    EXPECT_STREQ(GetUndoStepName(0), "");
    EXPECT_STREQ(GetUndoStepName(93), "");
    EXPECT_EQ(UDMAC_CONSTYLES, 92);
    EXPECT_STREQ(GetUndoRecordName(UDOC_ENDSTEP), "UDOC_ENDSTEP");
    EXPECT_EQ(UDOC_BEGINSTEP, 23);
    EXPECT_STREQ(GetUndoRecordName(UDOC_CONSTYLEDEL), "UDOC_CONSTYLEDEL");
    EXPECT_EQ(UDOC_CONSTYLEDEL, 46);
    // One past UDOC_CONSTYLEDEL, the last record kind. The numbers are pinned here because the
    // names are looked up by them: inserting a kind shifts the ones after it.
    EXPECT_STREQ(GetUndoRecordName(47), "");
}
