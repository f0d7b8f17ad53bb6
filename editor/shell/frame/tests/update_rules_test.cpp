// The command update rules and the format commands over a real document
// (the starter sample): the Undo item's text, Copy, Cut and Duplicate with
// one junction, the line-width items by UI mode, the mode buttons, and where
// Bold goes (the text editor, the working style, the selected figures in
// one undo step); the font size typed into the box; what each property-bar
// picker shows and what its command changes; the drop-shadow button.
#include "editor/shell/frame/update_rules.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/commands/format_commands.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Fixture that puts a freshly loaded sample document and a UI snapshot behind the rules. A test
// changes the document or the snapshot and asks the rules again, so the snapshot flags and the
// selection are the inputs. The ids passed to Fig and Con are those stored in the sample file;
// replacing the sample means checking them again.
class UpdateRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The undo engine goes in before there is a document, and TearDown takes it out after the
        // document is gone, so the document lives entirely inside the time the engine is
        // installed.
        InstallStandardUndoEngine();
        doc.reset(CZarnDoc::CreateObject());
        doc->DeleteContents();
        CFileArchive ar(TT_TEST_DATA "/../../../resources/Samples/InitialSample.zrd",
                        CArchive::load);
        SerializeZarnDoc(*doc, ar);
        // The tests count undo steps from an empty history: one Undo followed by a false CanUndo
        // is how they show that a change took exactly one step. Anything recorded during the load
        // would spoil that count.
        doc->ClearUndo();
        snap.pDoc = doc.get();
        // The other snapshot fields keep their defaults, nMode among them. The drop-shadow and
        // colour tests reach the selection without setting a mode, so they depend on that default
        // being one that acts on selected objects.
        snap.bActiveChild = snap.bActiveView = true;
    }
    void TearDown() override
    {
        // The document must be destroyed before the engine pointer is cleared, the reverse of the
        // order in SetUp.
        doc.reset();
        SetUndoEngine(nullptr);
    }
    // Walks the document's object list, where figures and connectors lie together, and takes the
    // first figure with the id. GetNextObj moves pos on before the test, so the loop ends by
    // itself after the last object. The result is null when the id is missing or belongs to a
    // connector. Most callers use it unchecked, so a wrong id crashes the test instead of failing
    // it.
    CFigure* Fig(int nId)
    {
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
                p->GetId() == nId && p->GetKind() == OBJKIND_FIGURE)
                return static_cast<CFigure*>(p);
        return nullptr;
    }
    // The same walk for connectors. The kind is tested before the static_cast, which checks
    // nothing itself, so the id of a figure gives null here and not a wrongly typed pointer.
    CConnector* Con(int nId)
    {
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
                p->GetId() == nId && p->GetKind() == OBJKIND_CONNECTOR)
                return static_cast<CConnector*>(p);
        return nullptr;
    }
    // Asks the rules with a new CCommandState each time, so no text or tick is carried over from
    // an earlier question. It uses EXPECT and not ASSERT because the fatal googletest macros
    // return without a value and so need a void function.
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
        // Both connectors run from a figure at end 1 to the junction at end 2, which gives the
        // junction two attached connectors.
        for (CFigure* pEnd : {Fig(1), Fig(2)})
        {
            auto* pCon = new CConnector(CConAttribs(), -1, doc.get());
            doc->AppendCon(pCon);
            // The id comes from the document's own counter, which is advanced at once, so the two
            // connectors get different ids and later objects do not reuse them.
            pCon->SetId(doc->m_nNextId++);
            pCon->AttachEnd(1, pEnd, -1, CPoint(0, 0));
            pCon->AttachEnd(2, pJct, -1, CPoint(5000, 5000));
        }
        return pJct;
    }

    // Members are destroyed in reverse order of declaration. The services hold the address of
    // shell, so shell has to stay declared before them in order to outlive them.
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
    // Asserted, because without a completed move there would be no step to name and the checks
    // below would fail for a misleading reason.
    ASSERT_NE(doc->MoveSelection(256, 0, FALSE, 0), 0);
    const CCommandState st = State(ID_EDIT_UNDO_CMD);
    EXPECT_TRUE(st.bEnable);
    EXPECT_TRUE(st.bSetText);
    // The step's name and the shortcut after the tab appear together. With an empty history the
    // text is the bare \"&Undo\", so the rule has to write the text again when the last step is
    // undone, not just disable the item.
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
    // The third and fourth rows form a pair: the same junction blocks the commands when it is
    // alone and no longer does once figure 2 is selected beside it. The rule therefore looks at
    // the whole selection and not at each object.
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"one class", {Fig(1)}, true},
        {"the junction", {pJct}, false},
        {"the junction and a class", {pJct, Fig(2)}, true},
    };
    for (const Case& c : cases)
    {
        // Without this the figures of one row would stay selected in the next, and the row with
        // the junction alone would no longer be alone.
        doc->ClearSelection(FALSE);
        for (CFigure* pFig : c.figs)
            doc->AddFigToSel(pFig, 2, FALSE);
        for (UINT nCommand : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_DUPLICATE})
            EXPECT_EQ(State(nCommand).bEnable, c.bEnabled) << c.what << " " << nCommand;
    }
    // The junction joins two connectors and ends neither: it can go.
    doc->ClearSelection(FALSE);
    doc->AddFigToSel(pJct, 1, FALSE);
    EXPECT_TRUE(State(33039).bEnable);
    // The text editor's selection can always be copied.
    snap.bEditingText = snap.bEditorHasSelection = true;
    // The junction is still the whole selection here, the case that gave false in the table, so
    // the true answer can come only from the two editor flags.
    EXPECT_TRUE(State(ID_EDIT_COPY).bEnable);
}

TEST_F(UpdateRulesTest, TheLineWidthItemsFollowTheModeTheSelectionAndTheWorkingStyle)
{
    const UINT items[] = {36540, 36541, 36542, 36543};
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
    // Of the four items, a width of 5 ticks 36542 alone; further down a width of 11 ticks 36543.
    // The style is written directly, which records no undo step.
    doc->m_pCurConStyle->m_attribs.m_nLineWidth = 5;
    snap.nMode = UIMODE_CREATE_CONNECTOR;
    for (UINT nCommand : items)
    {
        EXPECT_TRUE(State(nCommand).bEnable) << nCommand;
        EXPECT_EQ(State(nCommand).nCheck, nCommand == 36542 ? 1 : 0) << nCommand;
    }

    // Back in select mode, the selected connector's width counts.
    snap.nMode = UIMODE_SELECT;
    // The working style still holds 5 at this point. A tick on 36543 therefore shows that the rule
    // has switched its source to the selected connector and does not go on reading the style.
    Con(9)->m_attribs.m_nLineWidth = 11;
    doc->AddConToSel(Con(9), 1, FALSE);
    EXPECT_EQ(State(36543).nCheck, 1);
    EXPECT_EQ(State(36540).nCheck, 0);
}

TEST_F(UpdateRulesTest, AModeButtonIsTickedInItsModeAndEnabledInEveryOther)
{
    snap.nMode = UIMODE_ZOOM;
    EXPECT_FALSE(State(ID_ZOOM_MODE).bEnable);
    EXPECT_EQ(State(ID_ZOOM_MODE).nCheck, 1);
    EXPECT_TRUE(State(ID_SELECT_MODE).bEnable);
    EXPECT_EQ(State(ID_SELECT_MODE).nCheck, 0);
    snap.nMode = UIMODE_SELTEXT;
    // The default-select button has no mode of its own: it is compared with the mode named in
    // nDefaultSelectMode, so it is ticked here because both fields hold UIMODE_SELTEXT.
    snap.nDefaultSelectMode = UIMODE_SELTEXT;
    EXPECT_EQ(State(ID_DEFAULT_SELECT_MODE).nCheck, 1);
    // Without a document window no mode button works.
    snap.bActiveChild = false;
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
        // Only the kind is recorded, one entry per call. Comparing the whole vector afterwards
        // then also catches a change that is delivered twice.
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
    // The two figures get different faces so that a font change which copied the whole record, and
    // not just the weight, would show up as a lost face name.
    pB->m_attribs.m_font.SetFaceName("Courier New");
    // Copies by value, taken before any change, serve as the reference for both the untouched and
    // the undone state.
    const LOGFONT fontA = pA->m_attribs.m_font.m_lf, fontB = pB->m_attribs.m_font.m_lf;
    doc->AddFigToSel(pA, 1, FALSE);
    doc->AddFigToSel(pB, 2, FALSE);

    {
        // The editor is declared before the scope object that holds its address, so it is
        // destroyed after it. The braces end the installation before the next part, which must not
        // find an editor.
        CEditorWindows editor;
        CScopedShellWindows installed(&editor);
        // Both figures are selected during this call, so the result shows the order of precedence:
        // an open editor wins over the selection. The document itself is not touched and gets no
        // undo step.
        EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_SELECT, true, bold), FORMAT_TARGET_EDITOR);
        EXPECT_EQ(editor.changes, std::vector<CFontChange::Kind>{CFontChange::Weight});
    }
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight) << "the editor's change only";
    EXPECT_FALSE(doc->CanUndo());

    doc->SetCurFigStyle(0);
    ASSERT_NE(doc->m_pCurFigStyle, nullptr);
    // The figures are still selected, yet the creation mode sends the change to the working style.
    // Style changes are not undoable, which is why CanUndo stays false below.
    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_CREATE_FIGURE, false, bold),
              FORMAT_TARGET_FIGURE_STYLE);
    EXPECT_EQ(doc->m_pCurFigStyle->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight);
    EXPECT_FALSE(doc->CanUndo());

    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_SELECT, false, bold), FORMAT_TARGET_SELECTION);
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(pB->m_attribs.m_font.m_lf.lfWeight, 700);
    EXPECT_STREQ(pB->m_attribs.m_font.m_lf.lfFaceName, "Courier New") << "each keeps its face";
    // A single Undo has to bring back both weights. If each figure recorded its own step, one of
    // them would still be bold here and CanUndo would still be true.
    Undo(doc.get());
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfWeight, fontA.lfWeight);
    EXPECT_EQ(pB->m_attribs.m_font.m_lf.lfWeight, fontB.lfWeight);
    EXPECT_FALSE(doc->CanUndo()) << "both figures changed in one step";
}

TEST_F(UpdateRulesTest, ASizeFromTheSizeBoxIsKeptInPointsAndShownAgainAsTyped)
{
    // Font records hold the negative point size, as diagram files write it.
    LOGFONT lf{};
    // The sign is dropped in both directions: -10 reads as 10 and a positive 9 stays 9. The height
    // is taken as points directly, with no scaling by screen resolution.
    for (const auto& [nHeight, nPoints] : {std::pair{-10, 10}, std::pair{9, 9}, std::pair{-72, 72}})
    {
        lf.lfHeight = nHeight;
        EXPECT_EQ(FontPointSize(lf), nPoints) << nHeight;
    }
    CFontChange size;
    size.kind = CFontChange::Size;
    size.nValue = 14;
    doc->SetCurFigStyle(0);
    ASSERT_NE(doc->m_pCurFigStyle, nullptr);
    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_CREATE_FIGURE, false, size),
              FORMAT_TARGET_FIGURE_STYLE);
    // The typed 14 is stored as -14, and FontPointSize turns it back into 14 for the box. Storing
    // and reading have to agree on the sign, or the box would show something other than what was
    // typed.
    EXPECT_EQ(doc->m_pCurFigStyle->m_attribs.m_font.m_lf.lfHeight, -14);
    CFigure* pA = Fig(2);
    ASSERT_TRUE(pA->HasTextBoxes());
    doc->AddFigToSel(pA, 1, FALSE);
    EXPECT_EQ(ApplyFontChange(doc.get(), UIMODE_SELECT, false, size), FORMAT_TARGET_SELECTION);
    EXPECT_EQ(pA->m_attribs.m_font.m_lf.lfHeight, -14);
    EXPECT_EQ(FontPointSize(pA->m_attribs.m_font.m_lf), 14);
}

TEST(FontSizeBox, OnlySizesFrom4To128AreTaken)
{
    // A result of 0 means the text is refused. Both limits belong to the range: 4 and 128 pass, 3
    // and 129 do not. Spaces around the number are ignored, but other trailing characters refuse
    // the whole text, so \"12pt\" gives 0 and not 12.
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
    EXPECT_EQ(AlignBitOfCommand(36511), 0);
    CFigure* pA = Fig(2);
    CFigure* pB = Fig(3);
    ASSERT_TRUE(pA->HasTextBoxes() && pB->HasTextBoxes());
    // The low three bits hold the horizontal alignment and bits 0x70 the vertical one, so both
    // figures start at 0x22. Applying 0x01 must replace only the horizontal part: 0x22 becomes
    // 0x21. The mask 0x77 used in the checks looks at both parts and ignores the format's other
    // bits.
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
    // Text mode directs the change to the working label style although two figures are selected,
    // and like the other working styles it records no undo step.
    EXPECT_EQ(ApplyTextAlign(doc.get(), UIMODE_TEXT, false, 0x04), FORMAT_TARGET_LABEL_STYLE);
    EXPECT_EQ(doc->m_pCurLblStyle->m_attribs.m_wTextFormat & 0x07, 0x04);
    EXPECT_FALSE(doc->CanUndo());

    // The selected figures: the bar ticks what the first one shows.
    WORD wAlign = 0;
    EXPECT_EQ(ApplyTextAlign(doc.get(), UIMODE_SELECT, false, 0x01), FORMAT_TARGET_SELECTION);
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x21);
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x21);
    ASSERT_TRUE(GetFormatSourceAlign(doc.get(), UIMODE_SELECT, false, wAlign));
    EXPECT_EQ(wAlign & 0x77, 0x21);
    Undo(doc.get());
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x22);
    EXPECT_FALSE(doc->CanUndo()) << "both figures changed in one step";

    // A preset that fixes the alignment leaves the buttons without a source.
    pA->m_attribs.m_dwBehavior[0] |= 0x100000;
    // Both selected figures get the bit, so neither is left to supply an alignment.
    pB->m_attribs.m_dwBehavior[0] |= 0x100000;
    EXPECT_FALSE(GetFormatSourceAlign(doc.get(), UIMODE_SELECT, false, wAlign));
}

TEST_F(UpdateRulesTest, TheRotationItemsNeedARotatableTextTickItsRotationAndTurnIt)
{
    snap.nMode = UIMODE_SELECT;
    ZarnSettings().ShowPropertyBar = 1;
    doc->AddFigToSel(Fig(2), 1, FALSE);
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable) << "a class with connectors";
    // A free label with one text box can turn its text.
    auto* pA = new CFigure(doc.get());
    // Looks for a figure with exactly one text box and borrows its attributes, so the new label
    // gets a preset known to have that one box. If the sample held none, the label would keep
    // default attributes and the CanRotateText assertion below would stop the test.
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* p = doc->m_pObjList->GetNextObj(pos);
            p->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(p)->GetTextBoxCount() == 1)
        {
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
    // Text rotation is in tenths of a degree: 900 belongs to the rotate-up item and 2700 to
    // rotate-down. It is set directly, so the only step the later Undo can take back is the one
    // made by the command.
    pA->m_nTextRotate = 900;
    const UINT items[] = {ID_TEXT_UNROTATE, ID_TEXT_ROTATE_UP, ID_TEXT_ROTATE_DOWN};
    for (UINT nCommand : items)
    {
        EXPECT_TRUE(State(nCommand).bEnable) << nCommand;
        EXPECT_EQ(State(nCommand).nCheck, nCommand == ID_TEXT_ROTATE_UP ? 1 : 0) << nCommand;
    }
    // The items turn the text of the selected figures that can turn it.
    doc->AddFigToSel(Fig(2), 2, FALSE);
    const int nRotation = Fig(2)->m_nTextRotate;
    // The selection now mixes a label that can turn its text with a class that cannot. The command
    // works on the first and passes over the second, where the state rule alone would not show
    // what happens to it.
    SetSelTextRotation(*doc, TextRotationOfCommand(ID_TEXT_ROTATE_DOWN));
    EXPECT_EQ(pA->m_nTextRotate, 2700);
    EXPECT_EQ(Fig(2)->m_nTextRotate, nRotation);
    EXPECT_EQ(Undo(doc.get()), UDMAC_TXTROTATE);
    EXPECT_EQ(pA->m_nTextRotate, 900);

    // Not while creating, nor with the property bar hidden.
    snap.nMode = UIMODE_CREATE_FIGURE;
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable);
    snap.nMode = UIMODE_SELTEXT;
    ZarnSettings().ShowPropertyBar = 0;
    EXPECT_FALSE(State(ID_TEXT_UNROTATE).bEnable);
}

namespace
{
// The open text editor: its selection's text colour, and the changes it is
// given.
class CColorEditor : public IShellWindows
{
public:
    bool IsViewEditingText() override { return true; }
    bool GetViewTextColor(COLORREF& cr) override
    {
        // A colour that none of the styles or figures in the picker test is given, so reading it
        // back proves that the value came from the editor.
        cr = RGB(1, 2, 3);
        return true;
    }
    bool ApplyViewTextFont(const CFontChange& change) override
    {
        // The value is kept along with the kind, because the picker test checks which colour
        // arrived.
        changes.emplace_back(change.kind, change.nValue);
        return true;
    }
    std::vector<std::pair<CFontChange::Kind, int>> changes;
};

// Answers the question about groups and counts how often it was asked.
class CGroupQuestion : public CFakeDialogs
{
public:
    int AskQuestion(UINT nTextId, BOOL& bAskAgain) override
    {
        asked.push_back(nTextId);
        // Asks for the question to be put again next time. The group test relies on this: the
        // prompt setting has to be 1 still after the command has run.
        bAskAgain = TRUE;
        return IDYES;
    }
    std::vector<UINT> asked;
};
} // namespace

TEST_F(UpdateRulesTest, EachPickerShowsWhatItsCommandWouldChangeAndIsEnabledOnlyWithIt)
{
    doc->SetCurFigStyle(0);
    doc->SetCurConStyle(0);
    doc->SetCurLblStyle(0);
    ASSERT_TRUE(doc->m_pCurFigStyle && doc->m_pCurConStyle && doc->m_pCurLblStyle);
    // Every source gets its own red value: 10 to 14 for the working styles, 20 to 23 for the
    // figures, 30 for the connector. When a picker reads the wrong source, the number in the
    // failure message tells which one it was.
    CFigAttribs& style = doc->m_pCurFigStyle->m_attribs;
    style.m_fill.m_nFillType = FILL_FLAT;
    style.m_fill.m_crFillColorSolid = RGB(10, 0, 0);
    style.m_crBorderColor = RGB(11, 0, 0);
    style.m_crTextColor = RGB(12, 0, 0);
    style.m_nPenStyle = 2;
    CConAttribs& conStyle = doc->m_pCurConStyle->m_attribs;
    conStyle.m_crColor = RGB(13, 0, 0);
    conStyle.m_nLineWidth = 5;
    // The curve bits exclude one another, so the whole group is cleared before one is set.
    // Otherwise a bit from the sample could stay on beside the new one.
    conStyle.m_dwBehavior[0] = (conStyle.m_dwBehavior[0] & ~BC1_CURVE_GROUP) | BC1_SMOOTHED;
    doc->m_pCurLblStyle->m_attribs.m_crTextColor = RGB(14, 0, 0);
    CFigAttribs& fig = Fig(2)->m_attribs;
    fig.m_crTextColor = RGB(20, 0, 0);
    fig.m_crBorderColor = RGB(21, 0, 0);
    fig.m_fill.m_crFillColorSolid = RGB(22, 0, 0);
    fig.m_nBorderWidth = 5;
    fig.m_nPenStyle = 1;
    Fig(3)->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    Fig(12)->m_attribs.m_fill.m_nFillType = FILL_FLAT;
    Fig(12)->m_attribs.m_fill.m_crFillColorSolid = RGB(23, 0, 0);
    ASSERT_TRUE(Fig(12)->IsLabel());
    CConAttribs& con = Con(9)->m_attribs;
    con.m_crColor = RGB(30, 0, 0);
    con.m_nLineWidth = 11;
    con.m_dwBehavior[0] = (con.m_dwBehavior[0] & ~BC1_CURVE_GROUP) | BC1_CURVED;

    constexpr int kNone = -1; // the picker is given no value
    struct Case
    {
        const char* what;
        int nMode;
        std::vector<CDiagramObject*> sel;
        UINT nCommand;
        bool bEnable;
        int nValue;
    };
    // No fill is a value the picker is given and shows, unlike kNone, which means it is given
    // nothing. The two numbers have to differ for the table to tell these cases apart.
    const int nNoFill = (int)kNoFillColor;
    // Enabled and having a value are separate answers. With nothing selected, the fill picker is
    // disabled but still receives no fill, and the alignment pickers are disabled but fall back to
    // 0x04 and 0x40. The two rows with figure 2's alignment rely on what the sample stores for it,
    // since the test does not set it.
    const std::vector<Case> cases = {
        {"fill of the selected figure", 0, {Fig(2)}, 36497, true, RGB(22, 0, 0)},
        {"a transparent fill shows no colour", 0, {Fig(3)}, 36497, true, nNoFill},
        {"labels alone show the first label's fill", 1, {Fig(12)}, 36497, true, RGB(23, 0, 0)},
        {"no fill without a selection", 0, {}, 36497, false, nNoFill},
        {"fill of the working figure style", 2, {}, 36497, true, RGB(10, 0, 0)},
        {"no fill while drawing connectors", 4, {Fig(2)}, 36497, false, nNoFill},
        {"border of the selected figure", 0, {Fig(2)}, 36498, true, RGB(21, 0, 0)},
        {"border of the working figure style", 2, {}, 36498, true, RGB(11, 0, 0)},
        {"no border colour for a connector", 0, {Con(9)}, 36498, false, kNone},
        {"colour of the selected connector", 1, {Con(9)}, 36496, true, RGB(30, 0, 0)},
        {"colour of the working connector style", 4, {}, 36496, true, RGB(13, 0, 0)},
        {"no connector colour while drawing figures", 2, {Con(9)}, 36496, false, kNone},
        {"text colour of the selected figure", 0, {Fig(2)}, 36499, true, RGB(20, 0, 0)},
        {"text colour of the working label style", 3, {}, 36499, true, RGB(14, 0, 0)},
        {"text colour of the working figure style", 2, {}, 36499, true, RGB(12, 0, 0)},
        {"no text colour while zooming", 5, {Fig(2)}, 36499, false, kNone},
        {"the selected connector's width first", 0, {Fig(2), Con(9)}, 36492, true, 11},
        {"else the figure's border width", 0, {Fig(2)}, 36492, true, 5},
        {"the figure's border pattern", 0, {Fig(2)}, 36491, true, 1},
        {"width of the working connector style", 4, {}, 36492, true, 5},
        {"pattern of the working figure style", 2, {}, 36491, true, 2},
        {"no line without a selection", 0, {}, 36492, false, kNone},
        {"curvature of the selected connector", 0, {Con(9)}, 36493, true, BC1_CURVED},
        {"curvature of the working connector style", 4, {}, 36493, true, BC1_SMOOTHED},
        {"no curvature without a connector", 0, {Fig(2)}, 36493, false, kNone},
        {"horizontal alignment of the figure", 0, {Fig(2)}, 36562, true, 0x02},
        {"vertical alignment of the figure", 0, {Fig(2)}, 36563, true, 0x20},
        {"no alignment source: left", 0, {}, 36562, false, 0x04},
        {"no alignment source: top", 0, {}, 36563, false, 0x40},
    };
    for (const Case& c : cases)
    {
        snap.nMode = c.nMode;
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : c.sel)
            doc->AddObjToSel(pObj, 2, FALSE);
        CPickerState st;
        // The return value says whether the command has a rule at all, not whether it is enabled:
        // rows that expect a disabled picker still need true here. Command 36495 at the end of the
        // test has no rule and returns false.
        ASSERT_TRUE(GetPickerState(c.nCommand, snap, st)) << c.what;
        EXPECT_EQ(st.bEnable, c.bEnable) << c.what;
        EXPECT_EQ(st.bHasValue, c.nValue != kNone) << c.what;
        // A wrong bHasValue has already been reported above; comparing the values as well would
        // only add a second, meaningless failure.
        if (st.bHasValue && c.nValue != kNone)
        {
            EXPECT_EQ(st.nValue, c.nValue) << c.what;
        }
    }

    // The open editor's colour; without an active view figure creation
    // leaves the text colour alone; a connector tool that is drawing leaves
    // the curvature alone; no document window, no line pickers.
    CPickerState st;
    {
        CColorEditor editor;
        CScopedShellWindows installed(&editor);
        snap.bEditingText = true;
        // The table shows that zooming alone leaves the text colour disabled, so an enabled picker
        // here means that an open editor takes precedence over the mode.
        snap.nMode = UIMODE_ZOOM;
        GetPickerState(36499, snap, st);
        EXPECT_TRUE(st.bEnable && st.bHasValue && st.nValue == (int)RGB(1, 2, 3));
        snap.bEditingText = false;
    }
    snap.nMode = UIMODE_CREATE_FIGURE;
    snap.bActiveView = false;
    GetPickerState(36499, snap, st);
    EXPECT_FALSE(st.bEnable);
    snap.nMode = UIMODE_CREATE_CONNECTOR;
    // The table has the curvature picker enabled in this same mode, so the flag is what turns it
    // off.
    snap.bConnectorToolReady = true;
    GetPickerState(36493, snap, st);
    EXPECT_FALSE(st.bEnable);
    snap.bActiveChild = false;
    GetPickerState(36492, snap, st);
    EXPECT_FALSE(st.bEnable);
    EXPECT_FALSE(GetPickerState(36495, snap, st)) << "Auto Orthogonal has no rule";
}

TEST_F(UpdateRulesTest, TheDropShadowButtonFlipsWhatItShowsOnTheFiguresOrTheWorkingStyle)
{
    ZarnSettings().ShowPropertyBar = 1;
    CFigure* pFig = Fig(2);
    ASSERT_TRUE(pFig->IsOpaque());
    pFig->m_attribs.m_bShadow = FALSE;
    doc->AddObjToSel(pFig, 1, FALSE);
    doc->AddObjToSel(Fig(12), 2, FALSE);
    const BOOL bLabelShadow = Fig(12)->m_attribs.m_bShadow;
    // Asks the rule afresh on each call and returns the enabled flag with the tick, so one
    // comparison checks both.
    auto shown = [&]
    {
        CPickerState st;
        EXPECT_TRUE(GetPickerState(ID_DROP_SHADOW, snap, st));
        return std::make_pair(st.bEnable, st.nCheck);
    };
    EXPECT_EQ(shown(), std::make_pair(true, 0));
    EXPECT_TRUE(ToggleDropShadow(snap));
    EXPECT_TRUE(pFig->m_attribs.m_bShadow);
    EXPECT_EQ(Fig(12)->m_attribs.m_bShadow, bLabelShadow) << "labels keep theirs";
    EXPECT_EQ(shown(), std::make_pair(true, 1));
    EXPECT_TRUE(ToggleDropShadow(snap));
    EXPECT_FALSE(pFig->m_attribs.m_bShadow);
    // The two toggles made two steps. One Undo takes back only the second, so the shadow is on
    // again afterwards and the first step stays in the history.
    EXPECT_EQ(Undo(doc.get()), UDMAC_FIGPROPS);
    EXPECT_TRUE(pFig->m_attribs.m_bShadow);

    // A transparent figure casts none; nor does anything without the bar.
    pFig->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    // The tick stays at 1 because the figure still stores its shadow; the transparent fill only
    // disables the button.
    EXPECT_EQ(shown(), std::make_pair(false, 1));
    pFig->m_attribs.m_fill.m_nFillType = FILL_FLAT;
    ZarnSettings().ShowPropertyBar = 0;
    EXPECT_FALSE(shown().first);
    ZarnSettings().ShowPropertyBar = 1;

    // While creating figures: the working style, when its figures can cast
    // a shadow; no undo step.
    snap.nMode = UIMODE_CREATE_FIGURE;
    doc->SetCurFigStyle(0);
    ASSERT_NE(doc->m_pCurFigStyle, nullptr);
    CFigAttribs& style = doc->m_pCurFigStyle->m_attribs;
    style.m_bShadow = FALSE;
    style.m_fill.m_nFillType = FILL_TRANSPARENT;
    EXPECT_FALSE(shown().first);
    style.m_fill.m_nFillType = FILL_FLAT;
    EXPECT_EQ(shown(), std::make_pair(true, 0));
    // The history is not empty here, since the first toggle is still in it, so CanUndo could not
    // show whether a step was added. The last step's code is compared instead, with -1 standing
    // for an empty history.
    const int nUndo = doc->CanUndo() ? doc->GetLastUndoStep(nullptr) : -1;
    EXPECT_TRUE(ToggleDropShadow(snap));
    EXPECT_TRUE(style.m_bShadow);
    EXPECT_EQ(doc->CanUndo() ? doc->GetLastUndoStep(nullptr) : -1, nUndo);
}

TEST_F(UpdateRulesTest, TheColourPickersChangeTheSelectionInOneStepOrTheWorkingStyle)
{
    const int red = (int)RGB(200, 0, 0);
    CFigure* pA = Fig(2);
    CFigure* pB = Fig(3);
    pB->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    const COLORREF crA = pA->m_attribs.m_fill.m_crFillColorSolid;
    // Replaces the selection, so each part starts from exactly the objects it names.
    auto select = [&](std::vector<CDiagramObject*> objs)
    {
        doc->ClearSelection(FALSE);
        for (CDiagramObject* p : objs)
            doc->AddObjToSel(p, 2, FALSE);
    };

    // Fill: with two figures only the colour changes, the transparent one
    // stays transparent; both go back in one step.
    select({pA, pB});
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, red, snap));
    EXPECT_EQ(pA->m_attribs.m_fill.GetSolidColor(), (COLORREF)red);
    EXPECT_TRUE(pB->IsFillTransparent());
    EXPECT_EQ(Undo(doc.get()), UDMAC_FIGPROPS);
    EXPECT_EQ(pA->m_attribs.m_fill.GetSolidColor(), crA);
    EXPECT_FALSE(doc->CanUndo());
    // One transparent figure alone becomes a solid fill of the colour; no
    // colour makes every selected figure transparent.
    select({pB});
    // The same command treats figure 3 differently from the call above: selected together with
    // another figure it stayed transparent, alone it gets a flat fill.
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, red, snap));
    EXPECT_EQ(pB->m_attribs.m_fill.m_nFillType, FILL_FLAT);
    EXPECT_EQ(pB->m_attribs.m_fill.GetSolidColor(), (COLORREF)red);
    select({pA, pB});
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, (int)kNoFillColor, snap));
    EXPECT_TRUE(pA->IsFillTransparent() && pB->IsFillTransparent());
    // Labels take it only when nothing else is selected.
    CFigure* pLabel = Fig(12);
    // A copy and not a reference, since the label's fill has to be compared with its state before
    // the command.
    const CFillEffect labelFill = pLabel->m_attribs.m_fill;
    select({pLabel, Fig(4)});
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, red, snap));
    EXPECT_TRUE(pLabel->m_attribs.m_fill.IsIdentical(labelFill));
    EXPECT_EQ(Fig(4)->m_attribs.m_fill.GetSolidColor(), (COLORREF)red);
    select({pLabel});
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, (int)RGB(0, 0, 200), snap));
    EXPECT_EQ(pLabel->m_attribs.m_fill.m_crFillColorSolid, RGB(0, 0, 200));

    // Border and text colour of the selected figures.
    select({pA, pLabel});
    const COLORREF crLabelBorder = pLabel->m_attribs.m_crBorderColor;
    EXPECT_TRUE(ApplyPickerValue(ID_BORDER_COLOR_PICKER, red, snap));
    EXPECT_EQ(pA->m_attribs.m_crBorderColor, (COLORREF)red);
    EXPECT_EQ(pLabel->m_attribs.m_crBorderColor, crLabelBorder) << "not labels";
    EXPECT_TRUE(ApplyPickerValue(ID_TEXT_COLOR_PICKER, red, snap));
    EXPECT_EQ(pA->m_attribs.m_crTextColor, (COLORREF)red);
    EXPECT_EQ(pLabel->m_attribs.m_crTextColor, (COLORREF)red) << "labels too";

    // The open editor takes the text colour instead.
    {
        CColorEditor editor;
        CScopedShellWindows installed(&editor);
        snap.bEditingText = true;
        EXPECT_TRUE(ApplyPickerValue(ID_TEXT_COLOR_PICKER, (int)RGB(0, 9, 0), snap));
        ASSERT_EQ(editor.changes.size(), 1u);
        EXPECT_EQ(editor.changes[0], std::make_pair(CFontChange::Color, (int)RGB(0, 9, 0)));
        snap.bEditingText = false;
    }
    // Figure 2 is still selected and keeps its red, so the editor took the colour in place of the
    // selection and not in addition to it.
    EXPECT_EQ(pA->m_attribs.m_crTextColor, (COLORREF)red);

    // The connector colour: the line, and the fill of an end drawn as a
    // silhouette; another end keeps its fill.
    CConnector* pCon = Con(9);
    const CEndSymbolsLibrary* pEnds = doc->GetEndSymbols();
    auto silhouette = [&](int n)
    {
        // An end number of 0 or less has no symbol to look up, and a missing symbol counts as not
        // being a silhouette.
        const CEndSymbol* p = n > 0 ? pEnds->GetSymbol(n) : nullptr;
        return p && p->m_bSilhouette;
    };
    // The test needs a connector with one end of each sort. These assertions guard that condition;
    // if the sample changes, another connector has to be chosen.
    ASSERT_TRUE(silhouette(pCon->m_attribs.m_nEnd1));
    ASSERT_FALSE(silhouette(pCon->m_attribs.m_nEnd2));
    // White differs from the red applied below, so a fill written by mistake cannot go unnoticed.
    pCon->m_attribs.m_crEnd2FillColor = RGB(255, 255, 255);
    select({pCon});
    EXPECT_TRUE(ApplyPickerValue(ID_CON_COLOR_PICKER, red, snap));
    EXPECT_EQ(pCon->m_attribs.m_crColor, (COLORREF)red);
    EXPECT_EQ(pCon->m_attribs.m_crEnd1FillColor, (COLORREF)red);
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, RGB(255, 255, 255));
    EXPECT_EQ(Undo(doc.get()), UDMAC_CONPROPS);
    EXPECT_NE(pCon->m_attribs.m_crColor, (COLORREF)red);

    // While creating: the working styles, without undo.
    doc->ClearUndo();
    doc->SetCurFigStyle(0);
    doc->SetCurConStyle(0);
    snap.nMode = UIMODE_CREATE_FIGURE;
    EXPECT_TRUE(ApplyPickerValue(ID_FILL_COLOR_PICKER, red, snap));
    EXPECT_TRUE(ApplyPickerValue(ID_BORDER_COLOR_PICKER, red, snap));
    EXPECT_EQ(doc->m_pCurFigStyle->m_attribs.m_fill.GetSolidColor(), (COLORREF)red);
    EXPECT_EQ(doc->m_pCurFigStyle->m_attribs.m_crBorderColor, (COLORREF)red);
    snap.nMode = UIMODE_CREATE_CONNECTOR;
    EXPECT_TRUE(ApplyPickerValue(ID_CON_COLOR_PICKER, red, snap));
    EXPECT_EQ(doc->m_pCurConStyle->m_attribs.m_crColor, (COLORREF)red);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(UpdateRulesTest, TheLineCurvatureAlignmentAndDirectionPickersChangeTheSelection)
{
    // Width on a grouped figure and a connector: the question about groups
    // is asked once for both property commands, and the setting stays.
    CGroupQuestion question;
    // Replaces the fixture's services for this test only. It is declared after question, whose
    // address it holds, so it is destroyed first.
    CScopedZarnServices withQuestion(ServicesWith(&shell, nullptr, &question));
    ZarnSettings().PromptForApplyToGroups = 1;
    CFigure* pGrouped = Fig(5);
    CConnector* pCon = Con(9);
    ASSERT_TRUE(pGrouped->IsGrouped());
    doc->AddObjToSel(pGrouped, 1, FALSE);
    doc->AddObjToSel(pCon, 2, FALSE);
    // One value goes to two kinds of object: the figure's border and the connector's line. These
    // are two property commands and therefore two undo steps, the figure's first. That is why the
    // first Undo below returns the connector code and the second the figure code.
    EXPECT_TRUE(ApplyPickerValue(ID_LINE_WIDTH_PICKER, 11, snap));
    EXPECT_EQ(question.asked.size(), 1u);
    EXPECT_EQ(pGrouped->m_attribs.m_nBorderWidth, 11);
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, 11);
    EXPECT_EQ(ZarnSettings().PromptForApplyToGroups, 1);
    EXPECT_EQ(Undo(doc.get()), UDMAC_CONPROPS);
    EXPECT_EQ(Undo(doc.get()), UDMAC_FIGPROPS);
    EXPECT_NE(pGrouped->m_attribs.m_nBorderWidth, 11);
    EXPECT_TRUE(ApplyPickerValue(ID_LINE_PATTERN_PICKER, 3, snap));
    EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 3);
    EXPECT_EQ(pGrouped->m_attribs.m_nPenStyle, 3);

    // Curvature: only the curve bits of the selected connectors.
    const DWORD dwOther = pCon->m_attribs.m_dwBehavior[0] & ~BC1_CURVE_GROUP;
    EXPECT_TRUE(ApplyPickerValue(ID_CURVATURE_PICKER, BC1_ROUNDED, snap));
    EXPECT_EQ(pCon->m_attribs.m_dwBehavior[0], dwOther | BC1_ROUNDED);

    // Alignment: only the picker's own bits; text direction: 0, 900, 2700.
    CFigure* pFig = Fig(2);
    doc->ClearSelection(FALSE);
    doc->AddObjToSel(pFig, 1, FALSE);
    const WORD wBefore = pFig->m_attribs.m_wTextFormat;
    // Each value is refused for its own reason. For the horizontal picker 3 is two bits at once,
    // 0x10 is a vertical bit and 0 is no bit at all. For the vertical one 0x04 is a horizontal bit
    // and 0x30 again two bits. 450 lies between the permitted text directions. A refused value
    // returns false and leaves the format as it was.
    for (const auto& [nCommand, nValue] :
         std::vector<std::pair<UINT, int>>{{ID_HALIGN_PICKER, 3},
                                           {ID_HALIGN_PICKER, 0x10},
                                           {ID_HALIGN_PICKER, 0},
                                           {ID_VALIGN_PICKER, 0x04},
                                           {ID_VALIGN_PICKER, 0x30},
                                           {ID_TEXT_DIR_PICKER, 450}})
        EXPECT_FALSE(ApplyPickerValue(nCommand, nValue, snap)) << nCommand << " " << nValue;
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat, wBefore);
    EXPECT_TRUE(ApplyPickerValue(ID_VALIGN_PICKER, 0x10, snap));
    // Each check masks its own group, 0x70 for vertical and 0x07 for horizontal, because the two
    // pickers write to different parts of the same word.
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat & 0x70, 0x10);
    EXPECT_TRUE(ApplyPickerValue(ID_HALIGN_PICKER, 0x01, snap));
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat & 0x07, 0x01);
}
