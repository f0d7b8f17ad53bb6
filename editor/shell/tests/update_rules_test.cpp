// The command update rules and the format commands over a real document
// (the starter sample): the Undo item's text, Copy, Cut and Duplicate with
// one junction, the line-width items by UI mode, the mode buttons, and where
// Bold goes (the text editor, the working style, the selected figures in
// one undo step); the font size typed into the box.
#include "editor/shell/update_rules.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/archive.h"
#include "editor/files/diagram_save.h"
#include "editor/model/con_style.h"
#include "editor/model/connector.h"
#include "editor/model/doc_flows.h"
#include "editor/model/fig_style.h"
#include "editor/model/figure.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/zarn_doc.h"
#include "editor/shell/format_commands.h"
#include "editor/shell/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/ui_mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Checks which commands are enabled, ticked and renamed in a given state, and where font and
// alignment changes end up, using a diagram loaded from the sample file. A test sets up the
// document's selection and working styles, fills in snap, and asks for a command's state through
// State(). The format commands take the mode and the text-editing flag as arguments instead of
// reading snap. Figures and connectors are fetched by id, so the tests depend on the ids in the
// sample. Undo is checked through the engine that SetUp installs and TearDown removes.
class UpdateRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallStandardUndoEngine();
        doc.reset(CZarnDoc::CreateObject());
        doc->DeleteContents();
        CFileArchive ar(TT_TEST_DATA "/../../../resources/Samples/InitialSample.zrd",
                        CArchive::load);
        SerializeZarnDoc(*doc, ar);
        // The tests expect CanUndo to be false until they change something, so the history must be
        // empty once loading is done.
        doc->ClearUndo();
        snap.pDoc = doc.get();
        // snap keeps a plain pointer to the document and has to be filled after doc is set. Both
        // flags on describe an open diagram window; a test switches off what it wants missing.
        snap.bActiveChild = snap.bActiveView = true;
    }
    void TearDown() override
    {
        // The document is deleted while the undo engine is still installed.
        doc.reset();
        SetUndoEngine(nullptr);
    }
    // Walks the object list, where GetNextObj also moves pos on. The kind is compared along with
    // the id, which is what makes the downcast valid. An unknown id gives null, and most callers
    // use the result unchecked, so the sample must contain figures 1, 2 and 3.
    CFigure* Fig(int nId)
    {
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
                p->GetId() == nId && p->GetKind() == OBJKIND_FIGURE)
                return static_cast<CFigure*>(p);
        return nullptr;
    }
    // Same walk as Fig, for connectors. The line-width test uses connector 9 without a null check.
    CConnector* Con(int nId)
    {
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
                p->GetId() == nId && p->GetKind() == OBJKIND_CONNECTOR)
                return static_cast<CConnector*>(p);
        return nullptr;
    }
    // Starts from a fresh CCommandState on each call, so nothing carries over between commands. If
    // GetCommandState returns false the test fails but runs on, and the command number is printed
    // to tell which pass of a loop it was.
    CCommandState State(UINT nCommand)
    {
        CCommandState st;
        EXPECT_TRUE(GetCommandState(nCommand, snap, st)) << nCommand;
        return st;
    }
    // A junction joining two new connectors from figure 1 and figure 2.
    CFigure* AddJunction()
    {
        CFigure* pJct = doc->CreateJunctionFig(5000, 5000, FALSE);
        EXPECT_NE(pJct, nullptr);
        for (CFigure* pEnd : {Fig(1), Fig(2)})
        {
            auto* pCon = new CConnector(CConAttribs(), -1, doc.get());
            doc->AppendCon(pCon);
            // The id is taken from the document's own counter, which is moved on, so the two
            // connectors get different ids.
            pCon->SetId(doc->m_nNextId++);
            // End 1 goes to the class and end 2 to the junction, at the junction's own position.
            // Two connectors therefore meet there, which the last part of the junction test needs.
            pCon->AttachEnd(1, pEnd, -1, CPoint(0, 0));
            pCon->AttachEnd(2, pJct, -1, CPoint(5000, 5000));
        }
        return pJct;
    }

    // Members are destroyed in reverse order: the document first, then the services, then the
    // shell they point to, and the saved settings are put back last.
    CSettingsGuard settings;
    CFakeShell shell;
    CScopedZarnServices services{ServicesWith(&shell)};
    std::unique_ptr<CZarnDoc> doc;
    CUpdateSnapshot snap;
};

} // namespace

TEST_F(UpdateRulesTest, TheUndoItemNamesTheLastStepAndReadsPlainUndoWhenEmpty)
{
    EXPECT_EQ(std::string(State(ID_EDIT_UNDO_CMD).strText), "&Undo");
    EXPECT_FALSE(State(ID_EDIT_UNDO_CMD).bEnable);

    doc->AddFigToSel(Fig(1), 1, FALSE);
    doc->PrepareSelectionMove();
    // The move must really happen, or there would be no step for the Undo item to name.
    ASSERT_NE(doc->MoveSelection(256, 0, FALSE, 0), 0);
    const CCommandState st = State(ID_EDIT_UNDO_CMD);
    EXPECT_TRUE(st.bEnable);
    EXPECT_TRUE(st.bSetText);
    // The text after the tab is the shortcut. It appears only with a step to undo; the empty state
    // reads plain "&Undo".
    EXPECT_EQ(std::string(st.strText), "&Undo Move\tCtrl+Z");

    Undo(doc.get());
    EXPECT_EQ(std::string(State(ID_EDIT_UNDO_CMD).strText), "&Undo");
    EXPECT_FALSE(State(ID_EDIT_UNDO_CMD).bEnable);
}

TEST_F(UpdateRulesTest, OneUngroupedJunctionAloneCannotBeCopiedCutOrDuplicated)
{
    CFigure* pJct = AddJunction();
    ASSERT_TRUE(pJct->IsJunction());
    struct Case
    {
        const char* what;
        std::vector<CFigure*> figs;
        bool bEnabled;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"one class", {Fig(1)}, true},
        {"the junction", {pJct}, false},
        {"the junction and a class", {pJct, Fig(2)}, true},
    };
    for (const Case& c : cases)
    {
        // Each case starts with nothing selected, since the figures below are added with 2, which
        // keeps the ones already selected.
        doc->ClearSelection(FALSE);
        for (CFigure* pFig : c.figs)
            doc->AddFigToSel(pFig, 2, FALSE);
        for (UINT nCommand : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_DUPLICATE})
            EXPECT_EQ(State(nCommand).bEnable, c.bEnabled) << c.what << " " << nCommand;
    }
    // The junction joins two connectors and ends neither: it can go.
    doc->ClearSelection(FALSE);
    doc->AddFigToSel(pJct, 1, FALSE);
    // The same lone junction that blocked Copy, Cut and Duplicate leaves this command enabled.
    EXPECT_TRUE(State(33039).bEnable);
    // The text editor's selection can always be copied.
    snap.bEditingText = snap.bEditorHasSelection = true;
    // The junction is still the only figure selected, so it is the editor's selection that enables
    // Copy here.
    EXPECT_TRUE(State(ID_EDIT_COPY).bEnable);
}

TEST_F(UpdateRulesTest, TheLineWidthItemsFollowTheModeTheSelectionAndTheWorkingStyle)
{
    const UINT items[] = {36540, 36541, 36542, 36543};
    // Nothing is selected yet, so select mode has no connector to take a width from and all four
    // items stay off.
    snap.nMode = UIMODE_SELECT;
    for (UINT nCommand : items)
    {
        EXPECT_FALSE(State(nCommand).bEnable) << nCommand;
        EXPECT_EQ(State(nCommand).nCheck, 0) << nCommand;
    }

    // Connector creation: the working connector style's width is ticked.
    ASSERT_NE(doc->GetConStyles()->GetCount(), 0);
    doc->SetCurConStyle(0);
    ASSERT_NE(doc->m_pCurConStyle, nullptr);
    // Width 5 belongs to item 36542, and the loop checks that the other three stay unticked.
    doc->m_pCurConStyle->m_attribs.m_nLineWidth = 5;
    snap.nMode = UIMODE_CREATE_CONNECTOR;
    for (UINT nCommand : items)
    {
        EXPECT_TRUE(State(nCommand).bEnable) << nCommand;
        EXPECT_EQ(State(nCommand).nCheck, nCommand == 36542 ? 1 : 0) << nCommand;
    }

    // Back in select mode, the selected connector's width counts.
    snap.nMode = UIMODE_SELECT;
    // The working style still has width 5. The tick on 36543 therefore comes from the selected
    // connector's 11.
    Con(9)->m_attribs.m_nLineWidth = 11;
    doc->AddConToSel(Con(9), 1, FALSE);
    EXPECT_EQ(State(36543).nCheck, 1);
    EXPECT_EQ(State(36540).nCheck, 0);
}

TEST_F(UpdateRulesTest, AModeButtonIsTickedInItsModeAndEnabledInEveryOther)
{
    snap.nMode = UIMODE_ZOOM;
    // The button of the current mode is ticked but disabled, so it cannot be chosen a second time.
    EXPECT_FALSE(State(ID_ZOOM_MODE).bEnable);
    EXPECT_EQ(State(ID_ZOOM_MODE).nCheck, 1);
    EXPECT_TRUE(State(ID_SELECT_MODE).bEnable);
    EXPECT_EQ(State(ID_SELECT_MODE).nCheck, 0);
    snap.nMode = UIMODE_SELTEXT;
    snap.nDefaultSelectMode = UIMODE_SELTEXT;
    EXPECT_EQ(State(ID_DEFAULT_SELECT_MODE).nCheck, 1);
    // Without a document window no mode button works.
    snap.bActiveChild = false;
    // The mode is still UIMODE_SELTEXT, where this button would otherwise be enabled. Only the
    // missing window turns it off.
    EXPECT_FALSE(State(ID_SELECT_MODE).bEnable);
    EXPECT_EQ(State(ID_SELECT_MODE).nCheck, 0);
}

namespace
{
// The open text editor: takes every change it is given.
class CEditorWindows : public IShellWindows
{
public:
    bool IsViewEditingText() override { return true; }
    bool ApplyViewTextFont(const CFontChange& change) override
    {
        // Records the kind and touches no figure, so the test can tell a change sent to the editor
        // from one made in the document.
        changes.push_back(change.kind);
        return true;
    }
    bool ApplyViewTextAlign(WORD wAlign) override
    {
        aligns.push_back(wAlign);
        return true;
    }
    std::vector<CFontChange::Kind> changes;
    std::vector<WORD> aligns;
};
} // namespace

TEST_F(UpdateRulesTest, BoldGoesToTheEditorElseTheWorkingStyleElseTheSelectedFiguresInOneStep)
{
    CFontChange bold;
    bold.kind = CFontChange::Weight;
    bold.nValue = 700;
    CFigure* pA = Fig(2);
    CFigure* pB = Fig(3);
    ASSERT_TRUE(pA->HasTextBoxes() && pB->HasTextBoxes());
    // A different face on the second figure shows whether Bold changes only the weight or copies
    // the whole font from the first.
    pB->m_attribs.m_font.SetFaceName("Courier New");
    // These are copies by value, kept to compare with after the changes and after Undo.
    const LOGFONT fontA = pA->m_attribs.m_font.m_lf, fontB = pB->m_attribs.m_font.m_lf;
    doc->AddFigToSel(pA, 1, FALSE);
    doc->AddFigToSel(pB, 2, FALSE);

    {
        CEditorWindows editor;
        // Goes out of scope before the editor it points to, and the later calls then run without
        // an open editor.
        CScopedShellWindows installed(&editor);
        EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_SELECT, true, bold), FORMAT_TARGET_EDITOR);
        EXPECT_EQ(editor.changes, std::vector<CFontChange::Kind>{CFontChange::Weight});
    }
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight) << "the editor's change only";
    EXPECT_FALSE(doc->CanUndo());

    doc->SetCurFigStyle(0);
    ASSERT_NE(doc->m_pCurFigStyle, nullptr);
    // Both figures are still selected, yet in create mode the working style takes the change. It
    // leaves no undo step.
    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_CREATE_FIGURE, false, bold),
              FORMAT_TARGET_FIGURE_STYLE);
    EXPECT_EQ(doc->m_pCurFigStyle->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight);
    EXPECT_FALSE(doc->CanUndo());

    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_SELECT, false, bold), FORMAT_TARGET_SELECTION);
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(pB->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_STREQ(pB->m_attribs.m_font.m_lf.lfFaceName, "Courier New") << "each keeps its face";
    Undo(doc.get());
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight);
    EXPECT_EQ(pB->m_attribs.m_font.m_lf.lfWeight, fontB.lfWeight);
    EXPECT_FALSE(doc->CanUndo()) << "both figures changed in one step";
}

TEST(FontSizeBox, OnlySizesFrom4To128AreTaken)
{
    // 0 means the text is refused. Both limits count as valid, blanks around the number are
    // ignored, and trailing letters spoil the whole entry.
    const std::pair<const char*, int> cases[] = {
        {"200", 0},   {"3", 0}, {"4", 4},    {"128", 128}, {"129", 0},
        {" 12 ", 12}, {"", 0},  {"12pt", 0}, {"-8", 0},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(ParseTypedFontSize(text), size) << text;
}

TEST_F(UpdateRulesTest, AnAlignmentButtonGoesToTheEditorElseTheWorkingStyleElseTheSelectedFigures)
{
    EXPECT_EQ(AlignBitOfCommand(36505), 0x04);
    EXPECT_EQ(AlignBitOfCommand(36510), 0x10);
    // A command that is not an alignment button gives 0.
    EXPECT_EQ(AlignBitOfCommand(36511), 0);
    CFigure* pA = Fig(2);
    CFigure* pB = Fig(3);
    ASSERT_TRUE(pA->HasTextBoxes() && pB->HasTextBoxes());
    // Sets one bit in each of two groups, 0x07 and 0x70. The mask 0x77 used below keeps both
    // groups and drops the other flags in the word.
    pA->m_attribs.m_wTextFormat = pB->m_attribs.m_wTextFormat = 0x02 | 0x20;
    doc->AddFigToSel(pA, 1, FALSE);
    doc->AddFigToSel(pB, 2, FALSE);

    {
        CEditorWindows editor;
        CScopedShellWindows installed(&editor);
        EXPECT_EQ(ApplyTextAlign(doc.get(), UIMODE_SELECT, true, 0x01), FORMAT_TARGET_EDITOR);
        EXPECT_EQ(editor.aligns, std::vector<WORD>{0x01});
    }
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x22) << "the editor's change only";

    doc->SetCurLblStyle(0);
    ASSERT_NE(doc->m_pCurLblStyle, nullptr);
    EXPECT_EQ(ApplyTextAlign(doc.get(), UIMODE_TEXT, false, 0x04), FORMAT_TARGET_LABEL_STYLE);
    EXPECT_EQ(doc->m_pCurLblStyle->m_attribs.m_wTextFormat & 0x07, 0x04);
    EXPECT_FALSE(doc->CanUndo());

    // The selected figures: the bar ticks what the first one shows.
    WORD wAlign = 0;
    EXPECT_EQ(ApplyTextAlign(doc.get(), UIMODE_SELECT, false, 0x01), FORMAT_TARGET_SELECTION);
    // 0x01 replaces 0x02 within its own group and leaves 0x20 alone, so 0x22 becomes 0x21.
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x21);
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x21);
    ASSERT_TRUE(GetFormatSourceAlign(doc.get(), UIMODE_SELECT, false, wAlign));
    EXPECT_EQ(wAlign & 0x77, 0x21);
    Undo(doc.get());
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x22);
    EXPECT_FALSE(doc->CanUndo()) << "both figures changed in one step";

    // A preset that fixes the alignment leaves the buttons without a source.
    pA->m_attribs.m_dwBehavior[0] |= 0x100000;
    // Set on both selected figures, so the answer does not depend on which of them is asked.
    pB->m_attribs.m_dwBehavior[0] |= 0x100000;
    EXPECT_FALSE(GetFormatSourceAlign(doc.get(), UIMODE_SELECT, false, wAlign));
}

TEST_F(UpdateRulesTest, TheRotationItemsNeedARotatableTextTickItsRotationAndTurnIt)
{
    snap.nMode = UIMODE_SELECT;
    // The rotation items also need the property bar, as the end of this test shows. The settings
    // guard puts the value back.
    ZarnSettings().ShowPropertyBar = 1;
    doc->AddFigToSel(Fig(2), 1, FALSE);
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable) << "a class with connectors";
    // A free label with one text box can turn its text.
    auto* pA = new CFigure(doc.get());
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
            p->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(p)->GetTextBoxCount() == 1)
        {
            // Borrows the attributes of the first figure with a single text box, as the new label
            // needs exactly one to be rotatable.
            pA->m_attribs = static_cast<CFigure*>(p)->m_attribs;
            break;
        }
    pA->m_rcBounds.SetRect(0, 0, 400, 100);
    pA->SetTexts("label", "");
    pA->m_bLabel = TRUE;
    ASSERT_EQ(doc->AddFigWithNewId(pA), 1);
    ASSERT_TRUE(pA->CanRotateText());
    doc->ClearSelection(FALSE);
    doc->AddFigToSel(pA, 1, FALSE);
    // 900 is the rotation of the "up" item and 2700 that of the "down" item.
    pA->m_nTextRotate = 900;
    const UINT items[] = {ID_TEXT_UNROTATE, ID_TEXT_ROTATE_UP, ID_TEXT_ROTATE_DOWN};
    for (UINT nCommand : items)
    {
        EXPECT_TRUE(State(nCommand).bEnable) << nCommand;
        EXPECT_EQ(State(nCommand).nCheck, nCommand == ID_TEXT_ROTATE_UP ? 1 : 0) << nCommand;
    }
    // The items turn the text of the selected figures that can turn it.
    doc->AddFigToSel(Fig(2), 2, FALSE);
    // Figure 2 is selected too but cannot turn its text, so its value must come through unchanged.
    const int nRotation = Fig(2)->m_nTextRotate;
    SetSelTextRotation(*doc, TextRotationOfCommand(ID_TEXT_ROTATE_DOWN));
    EXPECT_EQ(pA->m_nTextRotate, 2700);
    EXPECT_EQ(Fig(2)->m_nTextRotate, nRotation);
    EXPECT_EQ(Undo(doc.get()), UDMAC_TXTROTATE);
    EXPECT_EQ(pA->m_nTextRotate, 900);

    // Not while creating, nor with the property bar hidden.
    snap.nMode = UIMODE_CREATE_FIGURE;
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable);
    // Leaves the create mode first, so that mode cannot be the reason the item is disabled below.
    snap.nMode = UIMODE_SELTEXT;
    ZarnSettings().ShowPropertyBar = 0;
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable);
}
