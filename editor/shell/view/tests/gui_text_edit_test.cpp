// Editing texts in place in a real view (run under xvfb-run): typing into a
// box of a figure with three text boxes and Tab between them, a label
// selected with the mouse, made bold, copied and pasted through the
// clipboard, Escape and Undo; Edit Text, typing over a figure in text mode
// and a free label made with Ctrl; the editor's picture (its text over the
// figure, the inverted selection, the caret) written when
// TT_RENDER_PNG_DIR names a folder.
#include "editor/editing/undo_engine.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/layout/fig_margins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/text/font_entry.h"
#include "editor/text/rich_text.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/window.h>

namespace
{
// The key states that FakeKeyDown reports. A test sets one just for the call that needs it and
// clears it again, so the real keyboard plays no part.
bool g_bCtrl = false, g_bShift = false;
bool FakeKeyDown(int nVirtKey)
{
    // Keys other than Ctrl and Shift read as up, so Alt is never down in these tests.
    return nVirtKey == VK_CONTROL ? g_bCtrl : nVirtKey == VK_SHIFT ? g_bShift : false;
}
// Read in two ways, by ActiveDoc through the services and by CNoWindows, so both routes name the
// same document.
CZarnDoc* g_pActiveDoc = nullptr;
CZarnDoc* ActiveDoc()
{
    return g_pActiveDoc;
}

// Counts the beeps instead of sounding them. The tests compare with a count taken beforehand, so
// earlier beeps do not matter.
class CBeepShell : public CMessageShell
{
public:
    void MessageBeep(UINT) override { ++m_nBeeps; }
    int m_nBeeps = 0;
};

class CNoWindows : public IShellWindows
{
public:
    CZarnDoc* GetActiveDocument() override { return g_pActiveDoc; }
    // A null text is stored as an empty string, because assigning null to a std::string is
    // undefined.
    void SetStatusBarText(const char* pszText) override { m_strStatus = pszText ? pszText : ""; }
    std::string m_strStatus;
};

// Reduces rich text to what a reader sees: characters are kept, other visible tokens become a bar
// and formatting codes vanish. Tests can thus compare texts without knowing which codes the editor
// wrote.
std::string Visible(const char* text)
{
    std::string out;
    WalkRtfTokens(text,
                  [&](const CRtfToken& t)
                  {
                      if (t.IsVisible()) out += t.kind == RTF_CHAR ? t.ch : '|';
                      // Returning true keeps the walk going to the end of the text.
                      return true;
                  });
    return out;
}

// Sets up a real frame, document and view for each test, with the key state, the active document
// and the beeps under the test's control. SetUp saves the undo engine and top window it replaces,
// and TearDown puts them back.
class TextEditViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed screen metrics keep the conversion between logical and device points independent
        // of the machine's display.
        SetDisplayMetrics({1024, 768, 96, 96});
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        g_bCtrl = g_bShift = false;
        // Starts from a copy of the current services, so only the three replaced below differ.
        CZarnServices services = ZarnServices();
        services.pfnKeyDown = FakeKeyDown;
        services.pfnActiveDoc = ActiveDoc;
        services.pShell = &m_shell;
        m_services.emplace(services);
        ZarnSettings().ShowRulers = 0;
        ZarnSettings().LimitedWorkspace = 0;
        SetUIModeDirect(0);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "text", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->SetMenuBar(BuildZarnMenuBar());
        m_pOldTop = wxTheApp->GetTopWindow();
        // Code that asks the application for its top window now finds this frame.
        wxTheApp->SetTopWindow(m_pFrame);
        m_pFrame->Show();
        m_pDoc = CZarnDoc::CreateObject();
        m_pDoc->DeleteContents();
        // Without grid alignment the coordinates given in the tests are used as they stand.
        m_pDoc->m_bAlignToGrid = FALSE;
        // The preparation leaves no undo steps, so the counts in the tests begin at zero.
        m_pDoc->ClearUndoBuffer();
        g_pActiveDoc = m_pDoc;
        m_pView = new CZarnView;
        // A failed assertion here skips the test body, but googletest still runs TearDown.
        ASSERT_TRUE(m_pView->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
        m_pView->SetShowContextMenus(false);
        m_pView->ZoomToPercent(150.0f);
        const CFigureSymbol one =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        // Only the index is kept: the symbol built here is a local, and figures refer to the
        // library's copy by number.
        m_box = m_pDoc->GetFigSymbols()->AddUniqueCopy(&one);
        // One symbol with three text boxes stacked in its 2048 units. The dividing lines lie at
        // 682 and 1365, a third and two thirds of the height rounded down.
        const CFigureSymbol three = CShapeBuilder("class")
                                        .Rect(0, 0, 2048, 2048)
                                        .Line(0, 682, 2048, 682)
                                        .Line(0, 1365, 2048, 1365)
                                        .Box(0, 0, 2048, 682)
                                        .Box(0, 682, 2048, 1365)
                                        .Box(0, 1365, 2048, 2048)
                                        .Build();
        m_class = m_pDoc->GetFigSymbols()->AddUniqueCopy(&three);
        // Puts the logical origin at the view's top left corner, so the points the tests use lie
        // inside the window.
        m_pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its editor open, so the text is closed
        // while view and document still exist.
        if (m_pView) m_pView->CloseText();
        g_pActiveDoc = nullptr;
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        // The view goes before the frame whose window it was created in.
        delete m_pView;
        wxTheApp->SetTopWindow(m_pOldTop);
        m_pFrame->Destroy();
        // Destroy only queues a top-level window; the idle pass deletes it. That happens while the
        // replaced services are still in place, as they are reset on the next line.
        wxTheApp->ProcessIdle();
        m_services.reset();
        SetUndoEngine(m_pOldEngine);
        SetUIModeDirect(0);
        ResetDisplayMetrics();
    }

    // Adds a figure straight to the document, past the user interface. Its undo steps are cleared,
    // so a test that counts steps sees its own edits alone.
    CFigure* AddFig(const CRect& rc, int nSymbol, const char* pszText, DWORD w1Set = 0)
    {
        auto* f = new CFigure(m_pDoc);
        f->m_attribs.m_nSymbol = nSymbol;
        InitDefaultLogFont(&f->m_attribs.m_font.m_lf);
        // A negative lfHeight gives the height of the characters rather than of the whole line
        // cell, as in a Windows LOGFONT.
        f->m_attribs.m_font.m_lf.lfHeight = -48;
        // The flags are added to the default ones of the first behaviour word, not put in their
        // place.
        f->m_attribs.m_dwBehavior[0] |= w1Set;
        f->SetTexts(pszText, "", -1);
        f->m_rcBounds = rc;
        EXPECT_EQ(m_pDoc->AddFigWithNewId(f), 1);
        m_pDoc->ClearUndoBuffer();
        // Marks the view for painting; the pixels change when the pending area is rendered.
        m_pView->InvalidateAll();
        return f;
    }
    // Boxes A and B joined by a plain connector, figure-label slots on, and
    // a label style "Note" (default text "Label") made current; painted.
    struct CLabelScene
    {
        CFigure* pA = nullptr;
        CFigure* pB = nullptr;
        CConnector* pCon = nullptr;
        int nNote = -1;
    };
    CLabelScene AddLabelScene()
    {
        CLabelScene scene;
        // Both settings matter to the label tool test, which expects a slot above the middle of
        // box A.
        ZarnSettings().SnapToFigLblSlots = 1;
        ZarnSettings().SnapToFigLblPrimarySlotOnly = 0;
        scene.pA = AddFig(CRect(100, 500, 500, 800), m_box, "A");
        scene.pB = AddFig(CRect(1500, 500, 1900, 800), m_box, "B");
        CConAttribs con;
        con.m_nEnd1 = con.m_nEnd2 = 0;
        scene.pCon = m_pDoc->CreateConnector(scene.pA, scene.pB, -1, -1, CPoint(0, 0), CPoint(0, 0),
                                             con, -1);
        CFigAttribs attribs;
        attribs.m_nSymbol = m_box;
        InitDefaultLogFont(&attribs.m_font.m_lf);
        attribs.m_font.m_lf.lfHeight = -30;
        attribs.m_dwBehavior[0] = BF1_LABEL_TEXT | BF1_SIZE_TO_TEXT;
        attribs.m_wTextFormat = 0x22;
        EXPECT_GE(m_pDoc->GetFigStyles()->AddNamedStyle(&attribs, "Note", FALSE, TRUE, TRUE, "", "",
                                                        300, 100, "Label", "", nullptr, FALSE, ""),
                  0);
        // The index is looked up by name and made current below, because the label tool works with
        // the current label style.
        scene.nNote = m_pDoc->GetFigStyles()->FindByName("Note");
        m_pDoc->SetCurLblStyle(scene.nNote);
        m_pDoc->ClearUndoBuffer();
        m_pView->InvalidateAll();
        // Painted here so that a test can copy the surface right away and compare with it later.
        m_pView->RenderPendingArea();
        return scene;
    }

    CTextDialog* Editor() { return m_pView->GetTextEditor(); }
    // Sends the text through the editor one character at a time, so an editor must be open. The
    // cast keeps a byte above 127 from turning negative.
    void Type(const char* psz)
    {
        for (const char* p = psz; *p; ++p)
            Editor()->OnChar((unsigned char)*p);
    }
    // Looks the figure up afresh, since an undo may replace objects and leave old pointers behind.
    // The cast does not check the kind, so the id has to be a figure's.
    CFigure* Fig(int nId) { return static_cast<CFigure*>(m_pDoc->m_pObjList->FindById(nId)); }
    // Section -1 stands for the whole text, and 0 and up for one text box. An unknown id gives an
    // empty string.
    std::string Text(int nId, int nSection = -1)
    {
        CString s;
        if (CFigure* f = Fig(nId)) f->GetText(s, nSection);
        return Visible(s);
    }
    void Png(const char* name)
    {
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        // Without the variable no picture is written, and the tests check the same things either
        // way.
        if (!dir) return;
        m_pView->RenderPendingArea();
        cairo_surface_write_to_png(m_pView->GetSurface(),
                                   (std::string(dir) + "/" + name + "_view.png").c_str());
        if (Editor())
        {
            // The editor draws on a surface of its own, so it is rendered and written as a second
            // picture.
            Editor()->RenderNow();
            cairo_surface_write_to_png(Editor()->GetSurface(),
                                       (std::string(dir) + "/" + name + "_editor.png").c_str());
        }
    }

    // Members are destroyed in reverse order. The scoped objects are declared after the shell and
    // the windows they point to, so they go first and never refer to a destroyed one.
    CSettingsGuard m_settings;
    CBeepShell m_shell;
    CNoWindows m_windows;
    CScopedShellWindows m_scopedWindows{&m_windows};
    // Optional, because the services can be put in place only in SetUp and must be taken out at a
    // set point of TearDown.
    std::optional<CScopedZarnServices> m_services;
    IUndoEngine* m_pOldEngine = nullptr;
    wxWindow* m_pOldTop = nullptr;
    wxFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    int m_box = -1;
    int m_class = -1;
};

TEST_F(TextEditViewTest, TypingIntoAClassBoxAndTabbingThroughItsBoxesIsOneStepEach)
{
    // The \sect marks part the text into the three boxes: Name, attr and op().
    CFigure* pFig =
        AddFig(CRect(100, 100, 900, 700), m_class, "Name\\sect attr\\sect op()", BF1_LONG_WRAP);
    const int nId = pFig->GetId();
    // Opens box 0 with its text selected and no first character, so the typing below replaces
    // "Name" instead of adding to it.
    m_pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(Editor()->GetParent(), m_pView->GetViewWindow());
    Type("Order");
    // The text is read from the document while the editor is still open, so the typing has to
    // arrive there at once.
    EXPECT_EQ(Text(nId, 0), "Order");
    Png("class_typed");

    // Tab: the next box opens with everything selected; typing replaces it.
    Editor()->OnKeyDown(TEXTKEY_TAB, false, false);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(Editor()->Core().GetSector(), 1);
    EXPECT_TRUE(Editor()->HasSelection());
    Type("id");
    // From box 1 the next Tab reaches box 2, and the one after it wraps round to box 0.
    for (int nWant : {2, 0})
    {
        Editor()->OnKeyDown(TEXTKEY_TAB, false, false);
        ASSERT_TRUE(m_pView->IsEditingText());
        EXPECT_EQ(Editor()->Core().GetSector(), nWant);
    }
    // Backwards from box 0 the order wraps to the last box, number 2.
    Editor()->OnKeyDown(TEXTKEY_TAB, true, false);
    EXPECT_EQ(Editor()->Core().GetSector(), 2) << "Shift+Tab from the first box";
    Editor()->OnKeyDown(TEXTKEY_ESCAPE, false, false);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(m_pView->IsEditingText());
    EXPECT_EQ(Text(nId, 1), "id");
    // Five boxes were opened in the order 0, 1, 2, 0, 2, but only the first two visits typed
    // something.
    EXPECT_EQ(m_pDoc->m_nUndoSteps, 2) << "the two edits, not the visits that changed nothing";

    // Undo runs backwards: the later edit in box 1 goes first, then the one in box 0.
    ASSERT_EQ(Undo(m_pDoc), UDMAC_TEXTEDIT);
    EXPECT_EQ(Text(nId, 1), "attr");
    ASSERT_EQ(Undo(m_pDoc), UDMAC_TEXTEDIT);
    EXPECT_EQ(Text(nId, 0), "Name");
}

TEST_F(TextEditViewTest, ALabelSelectedWithTheMouseIsMadeBoldCopiedAndPasted)
{
    CFigure* pLabel =
        AddFig(CRect(200, 200, 1000, 360), m_box, "hello world", BF1_LABEL_TEXT | BF1_SIZE_TO_TEXT);
    // AddFig makes an ordinary figure, so the label mark is set by hand.
    pLabel->m_bLabel = TRUE;
    const int nId = pLabel->GetId();
    m_pView->BeginTextEdit(pLabel, 0, FALSE, CPoint(0, 0), 0, TRUE, -1, -1);
    CTextDialog* pEd = Editor();
    ASSERT_NE(pEd, nullptr);

    // Drag from the start of "hello" to its end.
    CTextEditorCore& core = pEd->Core();
    // The caret is placed before and after "hello" to learn both pixel positions from the editor
    // itself, so the test assumes nothing about the font's widths.
    core.MoveCaret(0, FALSE, FALSE);
    const CRect a = pEd->GetCaretRect();
    core.MoveCaret(5, FALSE, FALSE);
    const CRect b = pEd->GetCaretRect();
    // Takes the caret to the end of the text, away from the measured places, so the selection
    // checked below must come from the mouse.
    core.MoveCaret(11, FALSE, TRUE);
    pEd->OnLButtonDown(CPoint(a.left, a.CenterPoint().y), false, false);
    pEd->OnMouseMove(CPoint(b.left, b.CenterPoint().y));
    pEd->OnLButtonUp();
    // Minimum and maximum are compared because either end may be the anchor; the test asks only
    // for the range 0 to 5.
    EXPECT_EQ(std::min(core.GetAnchor(), core.GetSelEnd()), 0);
    EXPECT_EQ(std::max(core.GetAnchor(), core.GetSelEnd()), 5);
    Png("label_selected");
    // The selection is the picture without it with each covered pixel
    // inverted exactly once.
    auto pixels = [&]()
    {
        // The editor is rendered and cairo flushed before the bytes are read, as cairo requires
        // for direct access. The mask leaves out the top byte, which holds no colour.
        pEd->RenderNow();
        cairo_surface_t* s = pEd->GetSurface();
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        std::vector<uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) &
                              0xFFFFFFu);
        return out;
    };
    const std::vector<uint32_t> selected = pixels();
    // An empty selection at 5 removes the inversion and leaves the text as it was.
    core.SetSelection(5, 5);
    const std::vector<uint32_t> plain = pixels();
    ASSERT_EQ(selected.size(), plain.size());
    int nInverted = 0, nOther = 0;
    // An inverted pixel differs from its plain one in all 24 bits: white 0xFFFFFF becomes
    // 0x000000. One inverted twice would look plain and be missing from nInverted, while a partial
    // change counts in nOther.
    for (size_t i = 0; i < plain.size(); ++i)
        if ((selected[i] ^ plain[i]) == 0xFFFFFFu)
            ++nInverted;
        else if (selected[i] != plain[i])
            ++nOther;
    const int nWidth = b.left - a.left;
    // Asks for at least half of the selected strip, with its height counted up to 40 pixels. For a
    // width of 60 and a height of 50 that is 60 * 40 / 2 = 1200 pixels.
    EXPECT_GE(nInverted, nWidth * std::min((int)a.Height(), 40) / 2);
    EXPECT_EQ(nOther, 0);
    // Selects "hello" again, since the comparison took the selection away and the format applies
    // to what is selected.
    core.SetSelection(0, 5);

    CTextFormatChange bold;
    bold.nBold = 1;
    core.ApplyFormat(bold);
    CRtfState st;
    CTextFormat base;
    core.GetBaseFormat(base);
    // Position 2 lies within "hello", so the state found there shows whether the selection turned
    // bold.
    GetFormatAtCharPos(core.GetText(), 2, &base, &st, 0);
    EXPECT_EQ(st.m_nBoldPrev, 1);

    // Copy "hello" and paste it at the end through the clipboard.
    EXPECT_TRUE(m_pView->ForwardTextCommand(IDC_TEXT_COPY, TRUE));
    // Position 11 is the end of "hello world". The collapsed selection makes the paste insert its
    // five characters instead of replacing some.
    core.MoveCaret(11, FALSE, TRUE);
    core.SetSelection(11, 11);
    EXPECT_TRUE(m_pView->ForwardTextCommand(IDC_TEXT_PASTE, TRUE));
    EXPECT_EQ(Visible(core.GetText()), "hello worldhello");
    Png("label_pasted");

    // Escape stores it; one Undo takes the whole edit back.
    pEd->OnKeyDown(TEXTKEY_ESCAPE, false, false);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(m_pView->IsEditingText());
    EXPECT_EQ(Text(nId), "hello worldhello");
    ASSERT_EQ(Undo(m_pDoc), UDMAC_TEXTEDIT);
    EXPECT_EQ(Text(nId), "hello world");
    // Nothing is left to undo, so making the text bold, pasting and storing formed a single step.
    EXPECT_FALSE(m_pDoc->CanUndo());
}

// Ctrl+B, Ctrl+I and Ctrl+U in the editor turn the selection's bold,
// italic and underline on, and off again.
TEST_F(TextEditViewTest, CtrlBIAndUTurnBoldItalicAndUnderlineOnAndOff)
{
    CFigure* pFig = AddFig(CRect(200, 200, 1000, 360), m_box, "hello world");
    m_pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -1, -1);
    CTextDialog* pEd = Editor();
    ASSERT_NE(pEd, nullptr);
    CTextEditorCore& core = pEd->Core();
    core.SetSelection(0, 5);
    // Sends a key event with Ctrl marked in it through the window's own event handling. The
    // modifier travels in the event, so g_bCtrl is not needed here.
    auto press = [&](int k)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = k;
        key.m_controlDown = true;
        key.SetEventObject(pEd);
        pEd->ProcessWindowEvent(key);
    };
    // Reads the three properties of the selection together, so a key that also changed another one
    // would fail the comparison.
    auto format = [&]
    {
        CTextSelFormat f;
        EXPECT_TRUE(core.GetSelFormat(f));
        return std::vector<int>{f.nBold, f.nItalic, f.nUnderline};
    };
    EXPECT_EQ(format(), (std::vector<int>{0, 0, 0}));
    press('B');
    EXPECT_EQ(format(), (std::vector<int>{1, 0, 0}));
    press('I');
    press('U');
    EXPECT_EQ(format(), (std::vector<int>{1, 1, 1}));
    // Bold and underline go off while italic has to stay, hence 0, 1, 0.
    press('B');
    press('U');
    EXPECT_EQ(format(), (std::vector<int>{0, 1, 0}));
    pEd->OnKeyDown(TEXTKEY_ESCAPE, false, false);
    wxTheApp->ProcessIdle();
}

TEST_F(TextEditViewTest, EditTextTypingInTextModeAndCtrlClickMakeTheirEdits)
{
    CFigure* pFig = AddFig(CRect(100, 100, 700, 400), m_box, "Old text");
    const int nId = pFig->GetId();
    // Edit Text opens the one selected figure.
    m_pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
    EXPECT_TRUE(m_pView->EditSelectedText());
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_FALSE(m_pView->EditSelectedText()) << "not while a text is open";
    m_pView->CloseText();
    // With nothing selected, the next character has to find its figure by position.
    m_pDoc->ClearSelection(FALSE);

    // In text mode a character typed over a figure replaces its text.
    SetUIModeDirect(UIMODE_TEXT);
    // The middle of the figure, which spans 100 to 700 across and 100 to 400 down.
    const CPoint over = m_pView->LPtoDPPoint(400, 250);
    m_pView->OnTextModeChar('Z', over);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(Text(nId), "Z");
    Png("typed_over");
    m_pView->CloseText();

    // With Ctrl a press over the figure makes a free label at the point.
    const int nObjects = m_pDoc->m_pObjList->GetCount();
    g_bCtrl = true;
    m_pView->OnTextModeLButtonDown(0, over);
    // Ctrl is released right after the press, so the calls that follow run without it.
    g_bCtrl = false;
    EXPECT_EQ(m_pDoc->m_pObjList->GetCount(), nObjects + 1);
    // The new object is expected at the tail of the list, where objects added last stand.
    auto* pLabel = static_cast<CFigure*>(m_pDoc->m_pObjList->GetTail());
    EXPECT_TRUE(pLabel->IsLabel());
    EXPECT_TRUE(pLabel->GetBounds().PtInRect(CPoint(400, 250)));
    // The label was made over the figure, whose own text must stay as it was.
    EXPECT_EQ(Text(nId), "Z");
    m_pView->CloseText();

    // In select-text mode the hover shows what a click does, and the click
    // opens the text at the caret under it.
    SetUIModeDirect(UIMODE_SELTEXT);
    m_pView->OnMouseMove(0, m_pView->LPtoDPPoint(150, 130));
    EXPECT_EQ(m_windows.m_strStatus, "Click to edit text   CTRL: freeform   ESC: select mode");
    EXPECT_EQ(m_pView->GetToolCursor(), VCUR_EDIT_TEXT);
    // The click lies 5 units inside the right edge, well past the single letter Z, so the caret
    // lands behind it at position 1.
    m_pView->OnLButtonDown(0, m_pView->LPtoDPPoint(pFig->GetBounds().right - 5, 380));
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(Editor()->Core().GetCaret(), 1) << "after the one character";
    EXPECT_FALSE(Editor()->HasSelection());
    m_pView->CloseText();
    SetUIModeDirect(UIMODE_TEXT);

    // A character outside the view beeps.
    const int nBeeps = m_shell.m_nBeeps;
    m_pView->OnTextModeChar('Q', CPoint(-5, -5));
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 1);
}
// The view's pixels, for comparing before and after feedback.
std::vector<uint32_t> SurfacePixels(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) &
                          0xFFFFFFu);
    return out;
}

TEST_F(TextEditViewTest, TheLabelToolShowsItsSampleAndPutsLabelsIntoTheSlotsItShows)
{
    const CLabelScene scene = AddLabelScene();
    ASSERT_NE(scene.pCon, nullptr);
    CFigure* pA = scene.pA;
    CFigure* pB = scene.pB;
    CConnector* pCon = scene.pCon;
    const int nNote = scene.nNote;

    // The tool is ready in text mode with a named label style only.
    SetUIModeDirect(UIMODE_TEXT);
    // -1 stands for no named style, which keeps the tool from being ready even in text mode.
    m_pDoc->SetCurLblStyle(-1);
    EXPECT_FALSE(m_pView->IsLabelToolReady());
    m_pDoc->SetCurLblStyle(nNote);
    EXPECT_TRUE(m_pView->IsLabelToolReady());
    SetUIModeDirect(UIMODE_SELTEXT);
    EXPECT_FALSE(m_pView->IsLabelToolReady());
    SetUIModeDirect(UIMODE_TEXT);

    // Over empty paper the sample follows the pointer; drawn twice it is gone.
    const std::vector<uint32_t> clean = SurfacePixels(m_pView->GetSurface());
    // Boxes and connector lie between 500 and 800 down the page, so 950 is on empty paper.
    const CPoint empty = m_pView->LPtoDPPoint(900, 950);
    m_pView->OnTextModeMouseMove(0, empty);
    ASSERT_TRUE(m_pView->IsLabelSampleShown());
    // Two units are allowed, because the point went to whole device pixels and back at a zoom of
    // 150 percent.
    EXPECT_NEAR(m_pView->GetLabelSamplePoint().x, 900, 2);
    EXPECT_NEAR(m_pView->GetLabelSamplePoint().y, 950, 2);
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a \"Note\" label   CTRL: freeform   ESC: select mode");
    EXPECT_EQ(m_pView->GetToolCursor(), VCUR_LABEL);
    EXPECT_NE(SurfacePixels(m_pView->GetSurface()), clean) << "the sample is drawn";
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(m_pView->GetSurface(),
                                   (std::string(dir) + "/label_sample_view.png").c_str());
    EXPECT_TRUE(m_pView->HideLabelSample());
    // Comparing the whole surface also catches traces left outside the sample's own area.
    EXPECT_EQ(SurfacePixels(m_pView->GetSurface()), clean) << "erased pixel for pixel";

    // Above the middle of A: its figure-label slot, and a click makes the
    // label there with "Label" selected, which typing replaces.
    const CPoint above = m_pView->LPtoDPPoint(300, 500 - 60);
    m_pView->OnTextModeMouseMove(0, above);
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a figure label   CTRL: freeform   ESC: select mode");
    m_pView->OnTextModeLButtonDown(0, above);
    ASSERT_TRUE(m_pView->IsEditingText());
    CFigure* pFigLabel = Editor()->Core().GetFigure();
    ASSERT_TRUE(pFigLabel->IsFigLabel());
    // The staple ties the label to its figure; it must name A and be the one the document finds at
    // position 2.
    EXPECT_EQ(pFigLabel->m_pStaple->m_pFig1, pA);
    EXPECT_EQ(m_pDoc->FindFigLabelAt(pA, 2), pFigLabel->m_pStaple);
    EXPECT_FALSE(m_pView->IsLabelSampleShown());
    Type("Top");
    const int nFigLabel = pFigLabel->GetId();
    Png("label_tool_fig_label");
    Editor()->OnKeyDown(TEXTKEY_ESCAPE, false, false);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Text(nFigLabel), "Top");
    EXPECT_EQ(m_pDoc->m_nUndoSteps, 1) << "the creation step holds the typing";

    // On the connector: an in-line label; beside it: a lateral label; by
    // B's end: a flow label. A typed character becomes the label's text.
    const CPoint mid = pCon->GetMidPoint();
    m_pView->OnTextModeMouseMove(0, m_pView->LPtoDPPoint(mid.x, mid.y));
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a connector label   CTRL: freeform   ESC: select mode");
    // Goes through the character route where the figure label above was made by a click, so both
    // ways of creating a label are covered.
    m_pView->OnTextModeChar('x', m_pView->LPtoDPPoint(mid.x, mid.y));
    ASSERT_TRUE(m_pView->IsEditingText());
    CFigure* pConLabel = Editor()->Core().GetFigure();
    EXPECT_TRUE(pConLabel->IsConLabel());
    EXPECT_EQ(Visible(Editor()->Core().GetText()), "x");
    m_pView->CloseText();
    EXPECT_FALSE(CanOwnLabel(pCon)) << "the connector has its label";
    // An undo may bring objects back as new ones: look them up again.
    const int nConId = pCon->GetId(), nBId = pB->GetId();
    auto refetch = [&]()
    {
        pCon = static_cast<CConnector*>(m_pDoc->m_pObjList->FindById(nConId));
        pB = Fig(nBId);
        ASSERT_TRUE(pCon && pB);
    };
    // Undoing the label makes the connector free to take one again, which the lateral label step
    // builds on.
    ASSERT_EQ(Undo(m_pDoc), UDMAC_CREATECONLBL);
    refetch();
    EXPECT_TRUE(CanOwnLabel(pCon));

    int nFigGap = 0, nConGap = 0;
    GetDocLabelGaps(*m_pDoc, nFigGap, nConGap);
    const CSize size = m_pDoc->GetNewLabelSize();
    // The point lies above the line by the gap, half the label's height and 5 units more. With a
    // gap of 20 and a height of 100 that is 20 + 50 + 5 = 75 units.
    const CPoint beside(mid.x, mid.y - nConGap - size.cy / 2 - 5);
    m_pView->OnTextModeLButtonDown(0, m_pView->LPtoDPPoint(beside.x, beside.y));
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_TRUE(Editor()->Core().GetFigure()->IsLatLabel());
    m_pView->CloseText();
    ASSERT_EQ(Undo(m_pDoc), UDMAC_CREATELATLBL);
    refetch();

    CRect rc1, rc2;
    int nCode1 = 0, nCode2 = 0;
    // The calculation offers a rectangle on either side of the connector at B's end. The test aims
    // at the middle of the second, so the flow side checked below must be 2.
    ASSERT_TRUE(
        m_pDoc->CalcFlowLabelRects(pCon, pB, size, nFigGap, nConGap, rc1, rc2, nCode1, nCode2));
    const CPoint flow = m_pView->LPtoDPPoint(rc2.CenterPoint().x, rc2.CenterPoint().y);
    m_pView->OnTextModeMouseMove(0, flow);
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a flow label   CTRL: freeform   ESC: select mode");
    m_pView->OnTextModeLButtonDown(0, flow);
    ASSERT_TRUE(m_pView->IsEditingText());
    CFigure* pFlow = Editor()->Core().GetFigure();
    ASSERT_TRUE(pFlow->IsFlowLabel());
    EXPECT_EQ(pFlow->m_pStaple->GetFlowSide(), 2);
    Png("label_tool_flow_label");
    m_pView->CloseText();

    // Ctrl ignores every slot: a free label at the pointer.
    g_bCtrl = true;
    m_pView->OnTextModeLButtonDown(0, above);
    g_bCtrl = false;
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_TRUE(Editor()->Core().GetFigure()->IsFreeLabel());
    m_pView->CloseText();
}

TEST_F(TextEditViewTest, TheViewScrollsToKeepTheCaretInSightAndTheEditorMovesAlong)
{
    // One long line, left-aligned, running far past the view's right side.
    CFigure* pFig = AddFig(CRect(100, 100, 9000, 400), m_box, std::string(60, 'w').c_str());
    pFig->m_attribs.m_wTextFormat = 0x44;
    const CPoint before = m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT);
    // Start and end at 60 place the caret behind the last of the 60 letters, which forces the view
    // to scroll.
    m_pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, 60, 60);
    ASSERT_TRUE(m_pView->IsEditingText());
    // The caret rectangle is relative to the editor, so the editor's own position is added to get
    // view coordinates. It is read anew at each call, as the editor moves when the view scrolls.
    auto caretInView = [&]()
    {
        CRect rc = Editor()->GetCaretRect();
        rc.OffsetRect(Editor()->GetEditorRect().left, Editor()->GetEditorRect().top);
        return rc;
    };
    const CSize client = m_pView->GetClientSize();
    CRect rc = caretInView();
    EXPECT_GT(m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT).x, before.x) << "scrolled right";
    EXPECT_GE(rc.left, 0);
    EXPECT_LE(rc.right, client.cx);
    // Home goes back to the line's start, which comes back into sight.
    Editor()->OnKeyDown(TEXTKEY_HOME, false, false);
    // Measured again, because Home moved the caret and may have scrolled the view and shifted the
    // editor.
    rc = caretInView();
    EXPECT_GE(rc.left, 0);
    EXPECT_LE(rc.right, client.cx);
    Png("caret_scrolled");
    Editor()->OnKeyDown(TEXTKEY_ESCAPE, false, false);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(m_pDoc->CanUndo()) << "scrolling while editing records nothing";
}

TEST_F(TextEditViewTest, TheEditorStaysOpenWhileTheFontBoxesOrAPickerHaveTheFocus)
{
    CFigure* pFig = AddFig(CRect(100, 100, 700, 400), m_box, "Text");
    m_pView->BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
    ASSERT_TRUE(m_pView->IsEditingText());
    // The editor has to recognise this window by its command id, and the child inside it as
    // belonging to it. A plain window with that id is enough for the test.
    auto* pSizeBox = new wxWindow(m_pFrame, WxIdOfCommand(32776), wxPoint(0, 0), wxSize(10, 10));
    auto* pInBox = new wxWindow(pSizeBox, wxID_ANY);
    Editor()->OnKillFocus(pSizeBox);
    Editor()->OnKillFocus(pInBox);
    // A null window means that the focus left for something outside this program.
    Editor()->OnKillFocus(nullptr);
    EXPECT_TRUE(m_pView->IsEditingText()) << "the font size box and another program";
    // The request covers a single loss of focus. The view's window is used both times, so the same
    // call that is ignored here closes the editor below.
    Editor()->IgnoreNextKillFocus();
    Editor()->OnKillFocus(m_pView->GetViewWindow());
    EXPECT_TRUE(m_pView->IsEditingText()) << "a picker asked to be ignored once";
    Editor()->RestoreFocus();
    Editor()->OnKillFocus(m_pView->GetViewWindow());
    EXPECT_FALSE(m_pView->IsEditingText()) << "the view took the focus";
    pSizeBox->Destroy();
}
} // namespace

TEST_F(TextEditViewTest, OnAConnectorTheLabelSampleShowsTheLineThroughItAndErasesCleanly)
{
    const CLabelScene scene = AddLabelScene();
    ASSERT_NE(scene.pCon, nullptr);
    SetUIModeDirect(UIMODE_TEXT);
    ASSERT_TRUE(m_pView->IsLabelToolReady());
    const std::vector<uint32_t> clean = SurfacePixels(m_pView->GetSurface());
    // The copied pixels have no row padding, so the step from one row to the next is the width in
    // pixels, not cairo's stride in bytes.
    const int nStride = cairo_image_surface_get_width(m_pView->GetSurface());
    const CPoint mid = scene.pCon->GetMidPoint();
    const CPoint d = m_pView->LPtoDPPoint(mid.x, mid.y);
    m_pView->OnTextModeMouseMove(0, d);
    ASSERT_TRUE(m_pView->IsLabelSampleShown());
    const std::vector<uint32_t> shown = SurfacePixels(m_pView->GetSurface());
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(m_pView->GetSurface(),
                                   (std::string(dir) + "/label_sample_on_connector.png").c_str());
    // Around the sample's centre the sample changed the paper, but the
    // line's own pixels show as they did.
    int nLine = 0, nChanged = 0;
    // Looks at 41 by 9 pixels around the centre. A pixel with red, green and blue all below 128
    // before the sample appeared counts as part of the line and must be unchanged.
    for (int y = d.y - 4; y <= d.y + 4; ++y)
        for (int x = d.x - 20; x <= d.x + 20; ++x)
        {
            const uint32_t before = clean[y * nStride + x], now = shown[y * nStride + x];
            const bool bDark = ((before >> 16) & 0xFF) < 128 && ((before >> 8) & 0xFF) < 128 &&
                               (before & 0xFF) < 128;
            if (bDark)
            {
                ++nLine;
                EXPECT_EQ(now, before) << x << ',' << y;
            }
            else if (now != before)
                ++nChanged;
        }
    // Without these two counts the loop would also pass if it had met no line, or if no sample had
    // been drawn.
    EXPECT_GT(nLine, 0) << "the line runs through the sample";
    EXPECT_GT(nChanged, 0) << "the sample covers the paper around it";
    // Moved off the connector the sample and the drop spot go from there.
    m_pView->OnTextModeMouseMove(0, m_pView->LPtoDPPoint(900, 1100));
    EXPECT_TRUE(m_pView->HideLabelSample());
    EXPECT_EQ(SurfacePixels(m_pView->GetSurface()), clean) << "erased pixel for pixel";
}

TEST_F(TextEditViewTest, WithSelectAfterFigureCreateALabelThatOpensNoEditorEndsTheMode)
{
    ASSERT_GE(AddLabelScene().nNote, 0);
    ZarnSettings().SelectAfterFigureCreate = 1;
    // This is the mode the view is expected to enter once the label has been made.
    ZarnSettings().SelectMode = UIMODE_SELECT;
    // A style with a text of its own opens no editor on its new labels.
    m_pDoc->m_pCurLblStyle->m_strDefaultText = "Remark";
    SetUIModeDirect(UIMODE_TEXT);
    ASSERT_TRUE(m_pView->IsLabelToolReady());
    const CPoint free = m_pView->LPtoDPPoint(900, 1100);
    m_pView->OnTextModeMouseMove(0, free);
    m_pView->OnTextModeLButtonDown(0, free);
    EXPECT_FALSE(m_pView->IsEditingText());
    EXPECT_EQ(GetUIMode(), UIMODE_SELECT);
    // The new label is the one selected object, so it can be fetched from the selection without
    // knowing its id.
    ASSERT_EQ(m_pDoc->GetSelectedCount(), 1);
    CFigure* pLabel = m_pDoc->GetSelectedFig(7, 1);
    ASSERT_NE(pLabel, nullptr);
    EXPECT_TRUE(pLabel->IsFreeLabel());
    EXPECT_EQ(Text(pLabel->GetId()), "Remark");
    EXPECT_EQ(m_pDoc->m_nUndoSteps, 1);

    // A label whose text opens for typing keeps the mode while it is edited.
    m_pDoc->m_pCurLblStyle->m_strDefaultText = "Label";
    // The first label ended text mode, so it is set again before the second click.
    SetUIModeDirect(UIMODE_TEXT);
    // Set 300 units below the first label, so the click lands on empty paper again.
    const CPoint other = m_pView->LPtoDPPoint(900, 1400);
    m_pView->OnTextModeLButtonDown(0, other);
    EXPECT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    m_pView->CloseText();
}

// In select mode a key typed over a figure without text boxes edits its one
// label with the character; with two labels it beeps and opens nothing.
TEST_F(TextEditViewTest, TypingOverAFigureWithoutTextBoxesEditsItsOnlyLabel)
{
    // Built without a Box call, so the figure has no text box and typing must look for a label.
    const CFigureSymbol plain = CShapeBuilder("plain").Rect(0, 0, 2048, 2048).Build();
    const int nPlain = m_pDoc->GetFigSymbols()->AddUniqueCopy(&plain);
    CFigure* pFig = AddFig(CRect(200, 200, 600, 500), nPlain, "");
    ASSERT_EQ(pFig->GetTextBoxCount(), 0);
    // Makes a figure, marks it as a label and staples it to pFig at the given position. The staple
    // counts, not the rectangle: both labels start from the same one.
    auto AddLabel = [&](int nPos)
    {
        CFigure* pLabel =
            AddFig(CRect(200, 520, 600, 600), m_box, "Old", BF1_LABEL_TEXT | BF1_SIZE_TO_TEXT);
        pLabel->m_bLabel = TRUE;
        EXPECT_TRUE(StapleAsFigLabel(*m_pDoc, pLabel, pFig, nPos));
        return pLabel;
    };
    CFigure* pLabel = AddLabel(8);
    m_pView->RenderPendingArea();
    SetUIModeDirect(0);
    const CPoint over = m_pView->LPtoDPPoint(400, 350);
    // OnChar receives no position and the view asks where the pointer is, so the real pointer is
    // moved onto the figure. The yield lets that move be processed first.
    m_pView->GetViewWindow()->WarpPointer(over.x, over.y);
    wxYield();
    const int nBeeps = m_shell.m_nBeeps;
    m_pView->OnChar('K', 1, 0);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps);
    m_pView->CloseText();
    EXPECT_EQ(Text(pLabel->GetId()), "K");
    // The figure's own text has to stay empty: the character belongs to its label.
    EXPECT_EQ(Text(pFig->GetId()), "");

    // A second label at another position leaves no single one to choose, so the key must now be
    // refused.
    AddLabel(2);
    // Sets the mode again, so that the second key starts from the same state as the first; the
    // pointer still rests on the figure.
    SetUIModeDirect(0);
    m_pView->OnChar('J', 1, 0);
    EXPECT_FALSE(m_pView->IsEditingText());
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 1);
    // The refused key must not have reached the first label either.
    EXPECT_EQ(Text(pLabel->GetId()), "K");
}
