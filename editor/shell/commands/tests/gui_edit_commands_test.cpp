// The Edit commands over the clipboard and the hyperlink commands in the
// main window (run under xvfb-run): Copy offers the text of one figure, Undo
// after Copy takes the diagram off the clipboard, Cut in one diagram and
// Paste in another moves the figure with its text, Paste As Bitmap without a
// bitmap says so, Duplicate places the copy one step on; a hyperlink set on
// a figure opens its diagram in the one window and Back returns, and a link
// to a diagram that cannot be read keeps the document and asks (595); Find
// shows a match in the text editor and Replace All counts in the status bar.
// Undo after Scale Diagram goes back to select mode with the move set
// rebuilt; a second window leaves the first one's tool running. A part
// dragged in from the equipment library shows its sample while it is over
// the view.
#include "editor/shell/frame/main_frame.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/commands/clipboard_commands.h"
#include "editor/shell/documents/hyperlinks.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/commands/text_search.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/render/output/export_render.h"
#include "editor/render/pictures/picture.h"
#include "editor/model/symbols/conpt_list.h"
#include "platform/gdi/metafile/metafile.h"
#include "editor/shell/common/units.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/statusbr.h>

namespace
{
// Drives the Edit, clipboard, hyperlink, search and drag commands through a real main window and
// checks what they do to the diagram, the clipboard and the messages shown. Set-up installs the
// services, undo engine and window before it opens the sample; the tests then pick figures, select
// them and send menu commands by number to the frame, which acts on its active document. The
// services, undo engine, placement, link history, interface mode and clipboard are shared by the
// whole process, so most are reset around each test.
class EditCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The rest of the services stay as they were; only the shell is replaced, and that must be
        // done before the scoped object below is built from them. Messages then land in m_texts
        // instead of waiting for a user.
        m_services.pShell = &m_shell;
        m_pScoped = std::make_unique<CScopedZarnServices>(m_services);
        ZarnPlacement() = CZarnPlacement();
        InstallStandardUndoEngine();
        // The paste offset carries on from one insertion to the next, so it restarts here;
        // otherwise the exact positions the tests expect would depend on which tests ran earlier.
        ResetInsertCascade();
        m_pParts = std::make_unique<CZarnWindowParts>();
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        m_pDoc = Open(PrivateSample());
        ASSERT_NE(m_pDoc, nullptr);
        // Positions are compared exactly, for example 16 units on for a duplicate, and snapping to
        // the grid could shift them.
        m_pDoc->m_bAlignToGrid = FALSE;
        // Clipboard contents outlast a test, so checks that a format is absent need an empty
        // clipboard to start from.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp skips the test body but still runs this, so the frame may be
        // null here.
        if (m_pFrame)
        {
            // Clearing the modified flag of each open document, second diagrams included, keeps
            // the close below from asking whether to save.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            // Closing a frame only schedules its destruction, which happens at idle time, so idle
            // processing has to run before the window parts are released.
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        // The window parts go first, while the test's services are still installed; the services
        // scope ends only after that.
        m_pParts.reset();
        SetActiveZarnView(nullptr);
        m_pScoped.reset();
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
        ResetInsertCascade();
        SetHyperlinkDialog(nullptr);
        LinkHistory().Clear();
        if (!m_strSecond.empty()) std::filesystem::remove_all(m_strSecond);
    }

    // Opens a diagram and returns the frame's active document, or null if opening fails. The
    // result is whatever is active after idle processing, so later commands go to that same
    // document.
    CZarnDoc* Open(const char* pszPath)
    {
        if (!m_pParts->OpenDocumentFile(pszPath)) return nullptr;
        wxTheApp->ProcessIdle();
        CZarnView* pView = m_pFrame->GetActiveView();
        if (pView)
        {
            pView->SetShowContextMenus(false);
            // A fixed zoom keeps screen sizes and saved pictures independent of the zoom the
            // diagram opened with.
            pView->ZoomToPercent(100.0f);
        }
        return m_pFrame->GetActiveDoc();
    }
    // A file in a folder of the test's own.
    std::string FileInOwnFolder(const char* pszName)
    {
        // The folder is made on first use and shared by later calls in the same test; an empty
        // m_strSecond means there is none, which is also how TearDown knows whether to remove
        // anything.
        if (m_strSecond.empty())
        {
            // mkdtemp writes the chosen name over the X characters, so the template must be a
            // writable array. Its result points into that array and is copied into the member
            // before the array goes out of scope.
            char tmpl[] = "/tmp/edit_commands_XXXXXX";
            m_strSecond = mkdtemp(tmpl);
        }
        return m_strSecond + "/" + pszName;
    }
    // A second diagram: another copy of the sample.
    CZarnDoc* OpenSecond()
    {
        const std::string path = FileInOwnFolder("Second.zrd");
        // copy_file throws if the destination exists, so this helper can be used once per test.
        std::filesystem::copy_file(PrivateSample(), path);
        return Open(path.c_str());
    }
    void Command(UINT nId)
    {
        // The event is handled before ProcessWindowEvent returns, and it reaches the handler
        // without going through the menu, so a command that is disabled there can still be sent.
        // Idle processing then lets postponed updates finish before the checks.
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    // Collects figures with text in list order, leaving out labels, grouped figures and those with
    // a staple. What remains stands alone, so copying one adds exactly one object, which the count
    // checks rely on.
    std::vector<CFigure*> TextFigures(CZarnDoc& doc)
    {
        std::vector<CFigure*> figs;
        // GetNextObj moves pos on as it returns the object, which is why the loop has no step of
        // its own.
        for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->HasText() &&
                !static_cast<CFigure*>(pObj)->IsLabel() && !pObj->IsGrouped() && !pObj->HasStaple())
                figs.push_back(static_cast<CFigure*>(pObj));
        return figs;
    }
    void Select(CZarnDoc& doc, std::initializer_list<CDiagramObject*> objs)
    {
        doc.ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc.AddObjToSel(pObj, 2, FALSE);
        // The move set is derived from the selection, so it is rebuilt last, once all the objects
        // have been added.
        doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    }
    void Shot(const char* pszName)
    {
        // Pictures are an aid for a person looking at the result: without the environment variable
        // nothing is written, and a failure to draw does not fail the test.
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        CZarnView* pView = m_pFrame->GetActiveView();
        if (!dir || !pView) return;
        pView->InvalidateAll();
        CBitmap shot;
        if (pView->RenderAreaToBitmap(CRect(0, 0, 900, 650), shot))
            cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)shot.GetSafeHandle()),
                                       (std::string(dir) + "/" + pszName).c_str());
    }
    static CString TextOf(CFigure* pFig)
    {
        CString text;
        pFig->GetText(text);
        return text;
    }

    // Declared ahead of the services that point to it, so it is destroyed after them.
    CMessageShell m_shell;
    CZarnServices m_services = ZarnServices();
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    std::string m_strSecond;
};
} // namespace

TEST_F(EditCommandsTest, CopyOffersTextForOneFigureOnlyAndUndoTakesTheDiagramOff)
{
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_GE(figs.size(), 2u);
    const UINT nNative = NativeClipboardFormat();

    Select(*m_pDoc, {figs[0]});
    Command(57634);
    EXPECT_TRUE(IsClipboardFormatAvailable(nNative));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << "a bitmap of the selection";
    // A new snapshot is taken for each check, because what is enabled depends on the selection and
    // the clipboard at that moment.
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_EDIT_PASTE_CMD, m_pFrame->TakeSnapshot()));
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_PASTE_AS_NATIVE, m_pFrame->TakeSnapshot()));

    Select(*m_pDoc, {figs[0], figs[1]});
    Command(57634);
    EXPECT_TRUE(IsClipboardFormatAvailable(nNative));
    // With two figures selected there is no single text to offer, so the text format must be gone,
    // including the one left by the first copy.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    // Copy changed nothing in the diagram, so here Undo acts on the clipboard, and it does so
    // without a message.
    Command(ID_EDIT_UNDO);
    EXPECT_FALSE(IsClipboardFormatAvailable(nNative));
    EXPECT_TRUE(m_shell.m_texts.empty());
}

TEST_F(EditCommandsTest, CopysPictureIsDrawnWhenAProgramReadsItAtTheSelectionsScreenSize)
{
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    Select(*m_pDoc, {figs[0]});
    Command(57634);
    // The expected size comes from the bounds of the selection in document units, converted to
    // pixels below.
    CRect rc;
    ASSERT_TRUE(GetExportBounds(*m_pDoc, 1, rc, nullptr, FALSE));
    // Another program asks for the picture: a bitmap file of the selection.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxCustomDataObject file(wxDataFormat("image/bmp"));
    // The result is kept and the clipboard closed before asserting, so that a failure does not
    // leave it open for the tests that follow.
    const bool bGot = wxTheClipboard->GetData(file);
    wxTheClipboard->Close();
    ASSERT_TRUE(bGot);
    // A bitmap file starts with a 14-byte file header and a 40-byte information header, so
    // anything up to 54 bytes holds no pixels.
    ASSERT_GT(file.GetSize(), 54u);
    const auto* p = static_cast<const unsigned char*>(file.GetData());
    EXPECT_EQ(p[0], 'B');
    // Reads a little-endian 32-bit number at a byte offset; the bytes 20 03 00 00 in hexadecimal
    // give 800. Width is at offset 18 and height at 22.
    auto i32 = [&](int at)
    { return (int)(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | p[at + 3] << 24); };
    EXPECT_EQ(i32(18), UnitsToPixels(rc.Width()));
    // A bitmap stored from the top row down has a negative height, so only the magnitude is
    // compared.
    EXPECT_EQ(std::abs(i32(22)), UnitsToPixels(rc.Height()));
}

TEST_F(EditCommandsTest, CutInOneDiagramAndPasteInAnotherMovesTheFigure)
{
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    CFigure* pFig = figs[0];
    const CString text = TextOf(pFig);
    const CRect bounds = pFig->GetBounds();
    const int nBefore = m_pDoc->GetObjCount();
    Select(*m_pDoc, {pFig});
    Command(57635);
    // Cut only has to lower the count, while the paste below must add exactly one object.
    EXPECT_LT(m_pDoc->GetObjCount(), nBefore);
    EXPECT_EQ(m_pDoc->GetSelectedCount(), 0);

    CZarnDoc* pSecond = OpenSecond();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pSecond, m_pDoc);
    const int nSecond = pSecond->GetObjCount();
    // The second diagram is now the active one, so the same frame command pastes there and not
    // into the diagram that was cut from.
    Command(ID_EDIT_PASTE_CMD);
    EXPECT_EQ(pSecond->GetObjCount(), nSecond + 1);
    // Paste leaves the new figure selected, which is how the test finds it.
    CFigure* pPasted = pSecond->GetFirstSelectedFig();
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(TextOf(pPasted), text);
    // Into another diagram the figure keeps its place (the first cascade
    // step is none).
    EXPECT_EQ(pPasted->GetBounds(), bounds);
    EXPECT_TRUE(pSecond->IsModified());
    Shot("clipboard_pasted.png");

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(pSecond->GetObjCount(), nSecond);
    EXPECT_TRUE(m_shell.m_texts.empty());
}

TEST_F(EditCommandsTest, PasteAsBitmapWithOnlyAMetafileSaysItCannotPaste)
{
    // The contents are not a usable metafile on purpose: the enabled checks below are about which
    // format is on offer, not about whether it can be drawn.
    const char kBytes[] = "not really a metafile";
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof kBytes);
    std::memcpy(GlobalLock(h), kBytes, sizeof kBytes);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once this succeeds the clipboard owns the memory block, so the test must not free it.
    ASSERT_NE(SetClipboardData(CF_ENHMETAFILE, h), nullptr);
    ASSERT_TRUE(CloseClipboard());
    ForgetPasteFormats();
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(ID_PASTE_AS_BITMAP, m_pFrame->TakeSnapshot()));
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_PASTE_AS_PICTURE, m_pFrame->TakeSnapshot()));

    const int nBefore = m_pDoc->GetObjCount();
    // The command is sent although it is disabled, to reach the handler's own check, which must
    // report the problem and insert nothing.
    Command(ID_PASTE_AS_BITMAP);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "Unable to paste from the clipboard");
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore);
}

TEST_F(EditCommandsTest, DuplicateAndDeleteAreOneUndoStepEach)
{
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    const CRect bounds = figs[0]->GetBounds();
    const int nBefore = m_pDoc->GetObjCount();
    Select(*m_pDoc, {figs[0]});
    Command(32768);
    ASSERT_EQ(m_pDoc->GetObjCount(), nBefore + 1);
    CFigure* pCopy = m_pDoc->GetFirstSelectedFig();
    ASSERT_NE(pCopy, nullptr);
    // The copy keeps its size and moves 16 units right and down: a figure at left 100, top 200 is
    // duplicated at left 116, top 216.
    EXPECT_EQ(pCopy->GetBounds(),
              CRect(bounds.left + 16, bounds.top + 16, bounds.right + 16, bounds.bottom + 16));
    Shot("clipboard_duplicated.png");

    // The copy is still the selection, so this deletes the copy and not the original. With n
    // objects at the start the count runs n+1, n, then n+1 and n again over the two Undos.
    Command(57632);
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore + 1);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore);
}

namespace
{
CString g_strDialogLink;
// Answers at once as if the user had entered a link and pressed OK, so no modal dialog holds up
// the test.
int FakeHyperlinkDialog(CString& strLink, BOOL& bRemove, const char*)
{
    strLink = g_strDialogLink;
    bRemove = FALSE;
    return IDOK;
}
} // namespace

TEST_F(EditCommandsTest, AHyperlinkSetOnAFigureOpensItsDiagramInTheOneWindowAndBackReturns)
{
    const std::string target = FileInOwnFolder("Target.zrd");
    std::filesystem::copy_file(PrivateSample(), target);
    // Kept as a copy because following the link changes the document's own path.
    const CString strOwn = m_pDoc->GetPathName();
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(32771, m_pFrame->TakeSnapshot())) << "nothing selected";
    Select(*m_pDoc, {figs[0]});
    // A selected figure is not enough: the command stays disabled until a dialog function has been
    // installed.
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(32771, m_pFrame->TakeSnapshot()))
        << "no dialog to set it with";
    g_strDialogLink = target.c_str();
    SetHyperlinkDialog(FakeHyperlinkDialog);
    ASSERT_TRUE(m_pFrame->IsCommandEnabled(32771, m_pFrame->TakeSnapshot()));
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(32772, m_pFrame->TakeSnapshot()));
    Command(32771);
    EXPECT_EQ(figs[0]->m_strLink, target.c_str());
    Shot("hyperlink_set.png");
    ASSERT_TRUE(m_pFrame->IsCommandEnabled(32772, m_pFrame->TakeSnapshot()));

    // Following the link replaces the contents of this document, and unsaved changes would bring
    // up a question.
    m_pDoc->SetModifiedFlag(FALSE);
    Command(32772);
    // The same document object now holds the target diagram, so the figures collected earlier must
    // not be used from here on.
    ASSERT_EQ(m_pFrame->GetActiveDoc(), m_pDoc) << "the one window shows the target";
    EXPECT_EQ(m_pDoc->GetPathName(), target.c_str());
    Shot("hyperlink_followed.png");
    // Following a link gives Back somewhere to go and nothing in the other direction; after Back
    // the other command becomes available too.
    ASSERT_TRUE(m_pFrame->IsCommandEnabled(32770, m_pFrame->TakeSnapshot()));
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(32769, m_pFrame->TakeSnapshot()));

    Command(32770);
    EXPECT_EQ(m_pDoc->GetPathName(), strOwn);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(32769, m_pFrame->TakeSnapshot()));
    EXPECT_TRUE(m_shell.m_texts.empty());
}

TEST_F(EditCommandsTest, ALinkToADiagramThatCannotBeReadKeepsTheDocumentOpenAndAsks)
{
    const std::string broken = FileInOwnFolder("Broken.zrd");
    {
        // The inner block closes the stream, so the text is on disk before the link is followed.
        std::ofstream out(broken);
        out << "not a diagram\n";
    }
    const CString strOwn = m_pDoc->GetPathName();
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    // The link is set directly, so this test needs no dialog.
    SetFigLink(*m_pDoc, figs[0], broken.c_str());
    m_pDoc->SetModifiedFlag(FALSE);
    const int nObjects = m_pDoc->GetObjCount();
    Select(*m_pDoc, {figs[0]});
    Command(32772);
    EXPECT_EQ(m_pFrame->GetActiveDoc(), m_pDoc);
    EXPECT_EQ(m_pDoc->GetPathName(), strOwn);
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjects);
    // The reader says what is wrong with the file; then the question.
    ASSERT_FALSE(m_shell.m_texts.empty());
    // The reader may have reported its own message first, so only the last one is compared.
    EXPECT_NE(m_shell.m_texts.back().find("The hyperlink to " + broken + " is no longer valid."),
              std::string::npos)
        << m_shell.m_texts.back();
}

TEST_F(EditCommandsTest, FindShowsTheMatchInTheEditorAndReplaceAllSaysHowManyInTheStatusBar)
{
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_GE(figs.size(), 2u);
    // The two texts differ in case. The flags set below ask for no case matching, so both count as
    // matches and the replacement total is 2.
    figs[0]->SetTexts("alpha beta", "");
    figs[1]->SetTexts("Beta", "");
    Command(ID_EDIT_REPLACE);
    // A reference to the one shared search state, so the check at the end sees the dialog being
    // closed.
    CSearchState& s = SearchState();
    ASSERT_TRUE(s.bOpen && s.pDlg);
    EXPECT_EQ(s.nReplaceMode, 1);
    s.data.SetFindString("beta");
    s.data.SetReplaceString("gamma");
    s.data.SetFlags(wxFR_DOWN);

    // The handler is called with the event type directly, in place of pressing the dialog's
    // button.
    OnFindReplace(*m_pFrame, wxEVT_FIND_NEXT);
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_TRUE(pView && pView->IsEditingText());
    EXPECT_TRUE(pView->EditorHasSelection());
    Shot("find_shown.png");

    OnFindReplace(*m_pFrame, wxEVT_FIND_REPLACE_ALL);
    EXPECT_EQ(figs[0]->m_strText, "alpha gamma");
    EXPECT_EQ(figs[1]->m_strText, "gamma");
    ASSERT_NE(m_pFrame->GetStatusBar(), nullptr);
    // The comparison is exact, so the spelling here has to follow the program's message letter for
    // letter.
    EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusText(0), "Replaced 2 occurences");
    Shot("replaced_all.png");

    // Both matches have been replaced by now, so another search finds nothing and must say so.
    OnFindReplace(*m_pFrame, wxEVT_FIND_NEXT);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0], "Text not found");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(figs[0]->m_strText, "alpha beta");
    CloseSearchDialog();
    EXPECT_FALSE(s.bOpen);
}

TEST_F(EditCommandsTest, F1InTheSearchDialogShowsHelpOnFindingOrOnReplacing)
{
    std::vector<DWORD> topics;
    // The handler records topics in a local vector by reference, so the saved one must be put back
    // before that vector goes out of scope.
    const AppHelpHandler saved = SetAppHelpHandler(
        [&topics](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return true;
        });
    for (UINT nCommand : {ID_EDIT_FIND, ID_EDIT_REPLACE})
    {
        Command(nCommand);
        CSearchState& s = SearchState();
        ASSERT_TRUE(s.bOpen && s.pDlg);
        // The key event is built by hand and sent straight to the dialog, so the test does not
        // depend on keyboard focus.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        key.SetEventObject(s.pDlg);
        s.pDlg->ProcessWindowEvent(key);
        // Closed in each round so that the next command opens the dialog in its own mode.
        CloseSearchDialog();
    }
    SetAppHelpHandler(saved);
    // The order follows the loop: topic 203 for finding, then 204 for replacing.
    EXPECT_EQ(topics, (std::vector<DWORD>{203, 204}));
}

namespace
{
// A shell that switches the program's mode for real, as the running program's does.
class CModeShell : public CMessageShell
{
public:
    int EnterUIMode(int nMode, int nCommand) override
    {
        // The leading colons matter: without them the call would find this member again and
        // recurse without end.
        return ::EnterUIMode(nMode, (UINT)nCommand);
    }
};
} // namespace

TEST_F(EditCommandsTest, UndoOfScaleDiagramReturnsToSelectModeAndTheNextMoveMovesTheRestoredFigure)
{
    CModeShell shell;
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    // Takes the place of the fixture's shell for this test only. Being declared last, it is
    // destroyed before the services and shell it was built from.
    CScopedZarnServices scoped(services);
    const std::vector<CFigure*> figs = TextFigures(*m_pDoc);
    ASSERT_FALSE(figs.empty());
    CFigure* pFig = figs[0];
    const CRect before = pFig->GetBounds();
    Select(*m_pDoc, {pFig});
    ScaleByPercent(*m_pDoc, 200, 100, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE);
    // If scaling had left the bounds alone, finding them unchanged after Undo would prove nothing.
    ASSERT_NE(pFig->GetBounds(), before);
    // Leaves select mode deliberately, so that the return to it after Undo can be observed.
    EnterUIMode(UIMODE_ZOOM, 0);

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(GetUIMode(), GetDefaultSelectMode());
    EXPECT_EQ(pFig->GetBounds(), before);
    ASSERT_TRUE(pFig->IsSelected());
    // The test does not rebuild the move set after Undo, so the move reaches the restored figure
    // only if Undo rebuilt it. A result of 1 is expected, with the size unchanged.
    EXPECT_EQ(m_pDoc->MoveSelection(40, 24, FALSE, 0), 1);
    EXPECT_EQ(pFig->GetBounds(),
              CRect(before.left + 40, before.top + 24, before.right + 40, before.bottom + 24));
}

TEST_F(EditCommandsTest, OpeningASecondWindowLeavesTheToolOfTheFirstRunning)
{
    ASSERT_NE(m_pDoc->GetConStyles(), nullptr);
    ASSERT_GT(m_pDoc->GetConStyles()->GetCount(), 0);
    // The connector tool is started with the first connector style, hence the checks above that
    // the document has one.
    EnterUIMode(UIMODE_CREATE_CONNECTOR, ID_CONSTYLE_FIRST);
    ASSERT_EQ(GetUIMode(), UIMODE_CREATE_CONNECTOR);
    ASSERT_NE(OpenSecond(), nullptr);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_CONNECTOR);
    // The mode belongs to the whole process, so it is set back to select for the tests that
    // follow.
    SetUIModeDirect(UIMODE_SELECT);
}

// A part dragged in from the equipment library: the library put the part's
// picture and text on the clipboard, so from the moment the drag enters the
// view shows the new figure's sample, moves it with the pointer and takes
// it away when the drag leaves; a drop inserts the sample where it is, as
// one step, with its label and connection point, and clears the clipboard.
TEST_F(EditCommandsTest, ADraggedPartShowsItsSampleUntilItLeavesOrIsDropped)
{
    CSettingsGuard settings;
    // The import scale of 50 percent is why the sample is expected at half the picture's width and
    // height; automatic labelling is why the drop must add two objects and not one.
    ZarnSettings().ScaleImport = 50;
    ZarnSettings().AutoLabelOnCreate = 1;
    ZarnSettings().AutoEditOnCreate = 0;
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    wxDropTarget* pTarget = pView->GetViewWindow()->GetDropTarget();
    ASSERT_NE(pTarget, nullptr);
    HENHMETAFILE hEmf = RenderToEmf(*m_pDoc, 0);
    ASSERT_NE(hEmf, nullptr);
    // The first call, without a buffer, only returns the size needed; the second fills the vector.
    std::vector<BYTE> emf(GetEnhMetaFileBits(hEmf, 0, nullptr));
    GetEnhMetaFileBits(hEmf, (UINT)emf.size(), emf.data());
    HGLOBAL hPicture = EmfHandleToGlobal(hEmf);
    DeleteEnhMetaFile(hEmf);
    int nWidth = 0, nHeight = 0;
    // The picture's full size is measured here, apart from the drag, to serve as the reference for
    // the sample's size.
    ASSERT_TRUE(GetGraphicSize(PICTURE_EMF, hPicture, nWidth, nHeight));
    GlobalFree(hPicture);
    // The first row supplies the name shown in the status bar during the drag. Only the last row
    // names a connection, in line with the single connection point expected after the drop.
    const std::string text = "1|Description~Dropped part\r\n"
                             "0|Catagory~0|left~0|top~0|right~100|bottom~100\r\n"
                             "0|Catagory~1|left~0|top~40|right~10|bottom~60|p4~1|PartName~West\r\n";
    // Makes a new block on each call, because the clipboard takes over every block it is given.
    auto block = [](const void* p, size_t n)
    {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
        std::memcpy(GlobalLock(h), p, n);
        GlobalUnlock(h);
        return h;
    };
    auto offerPart = [&]
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_ENHMETAFILE, block(emf.data(), emf.size()));
        // The extra byte carries the terminating zero that text on the clipboard needs.
        SetClipboardData(CF_TEXT, block(text.c_str(), text.size() + 1));
        CloseClipboard();
    };
    wxWindow* pWnd = pView->GetViewWindow();
    const wxSize client = pWnd->GetClientSize();
    // The points lie a sixth of the width apart, so in a view 600 pixels wide they are at 200 and
    // 300. That is well beyond the tolerance of 12 used below, so a sample that failed to move
    // would be noticed.
    const CPoint a(client.x / 3, client.y / 2), b(client.x / 2, client.y / 2);
    // The view is painted before the first reading, so later differences come from the sample and
    // not from painting still to be done.
    pWnd->Refresh();
    pWnd->Update();
    pView->RenderPendingArea();
    ASSERT_NE(pView->GetSurface(), nullptr);
    // Copies the whole surface, so readings stay comparable after the view draws again. The flush
    // completes pending drawing before the memory is read directly.
    auto pixels = [&]
    {
        cairo_surface_t* s = pView->GetSurface();
        cairo_surface_flush(s);
        const unsigned char* p = cairo_image_surface_get_data(s);
        return std::vector<unsigned char>(p, p + (size_t)cairo_image_surface_get_stride(s) *
                                                     cairo_image_surface_get_height(s));
    };
    const std::vector<unsigned char> before = pixels();
    const int nBefore = m_pDoc->GetObjCount();
    auto expectCentredNear = [&](const CFigure* pFig, CPoint ptClient)
    {
        const CPoint c = pView->LPtoDPPoint(pFig->GetCenter().x, pFig->GetCenter().y);
        EXPECT_NEAR(c.x, ptClient.x, 12);
        EXPECT_NEAR(c.y, ptClient.y, 12);
    };

    offerPart();
    EXPECT_EQ(pTarget->OnEnter(a.x, a.y, wxDragCopy), wxDragCopy);
    const CFigure* pSample = pView->GetNewFigureSample();
    ASSERT_NE(pSample, nullptr);
    EXPECT_TRUE(pSample->HasPicture());
    EXPECT_EQ(pSample->GetBoundsSize(), CSize(nWidth / 2, nHeight / 2));
    expectCentredNear(pSample, a);
    EXPECT_NE(pixels(), before) << "the sample's outline is drawn over the view";
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(pView->GetSurface(),
                                   (std::string(dir) + "/drag_sample.png").c_str());
    EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusText(0), "Drop to insert: Dropped part");
    EXPECT_EQ(pTarget->OnDragOver(b.x, b.y, wxDragCopy), wxDragCopy);
    // Moving the pointer must shift the existing sample, not replace it with another.
    ASSERT_EQ(pView->GetNewFigureSample(), pSample);
    expectCentredNear(pSample, b);
    pTarget->OnLeave();
    EXPECT_EQ(pView->GetNewFigureSample(), nullptr);
    EXPECT_EQ(pixels(), before) << "leaving takes the outline away";
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore);

    // The second drag offers nothing new: leaving the view must have kept the part on the
    // clipboard, and only the drop clears it.
    EXPECT_EQ(pTarget->OnEnter(a.x, a.y, wxDragCopy), wxDragCopy);
    EXPECT_EQ(pTarget->OnDragOver(b.x, b.y, wxDragCopy), wxDragCopy);
    // The centre is copied before the drop, since the sample no longer exists afterwards.
    const CPoint ptSample = pView->GetNewFigureSample()->GetCenter();
    EXPECT_EQ(pTarget->OnData(b.x, b.y, wxDragCopy), wxDragCopy);
    EXPECT_EQ(pView->GetNewFigureSample(), nullptr);
    ASSERT_EQ(m_pDoc->GetObjCount(), nBefore + 2) << "the part and its label";
    // Only the part is selected, not its label, so the first selected figure below is the part
    // itself.
    ASSERT_EQ(m_pDoc->GetSelectedCount(), 1);
    CFigure* pFig = m_pDoc->GetFirstSelectedFig();
    ASSERT_NE(pFig, nullptr);
    EXPECT_TRUE(pFig->HasPicture());
    EXPECT_EQ(pFig->GetCenter(), ptSample) << "the part goes where its sample was";
    ASSERT_NE(pFig->m_conPts.GetList(TRUE), nullptr);
    EXPECT_EQ(pFig->m_conPts.GetList(TRUE)->GetCount(), 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "the part does not stay on the clipboard";
    // A single Undo has to remove both the part and its label.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_pDoc->GetObjCount(), nBefore);
}
