// The figure property and style sheets on the sample diagram (run under
// xvfb-run): a double click on a selected figure opens its sheet beside
// it, a new fill colour applied twice in one opening is one undo
// step, OK without a change leaves the document alone, a height the
// figure cannot take is refused with a message, several figures keep
// their positions, and the styles sheet's New, leave-with-No, picture
// naming and apply-first paths; F1 and Help > Contents open the help book
// on their topics. With TT_RENDER_PNG_DIR set, the sheets and the help
// window are written there as pictures.
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/render/tests/picture_test_util.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/common/help_book.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view_props.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace
{
// Base for the tests below. Showing a sheet blocks the caller, so a test passes its checks as a
// callback that Properties or Styles queues beforehand and that runs inside the open sheet. The
// callback has to end by pressing a button that closes the sheet, since the blocked call returns
// only then.
class FigSheetTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        CSampleWindowTest::SetUp();
        InstallFigureSheets();
    }
    void TearDown() override
    {
        // The run hook is cleared while the sample window still stands, so nothing can call
        // through it once the base class has taken that window down.
        FigPropsSheet().run = nullptr;
        CSampleWindowTest::TearDown();
    }
    // The sample's ungrouped plain figures, in list order.
    std::vector<CFigure*> FreeFigures()
    {
        // Walks the document's object list afresh on each call. The pointers hold only until an
        // undo or a similar change rebuilds objects, so tests call this again instead of keeping
        // an old result.
        std::vector<CFigure*> figs;
        // GetNextObj moves pos on and gives back the object it stood at, which is why the loop
        // header has no step of its own.
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE)
            {
                // The kind check above is what makes this downcast valid.
                auto* pFig = static_cast<CFigure*>(pObj);
                if (!pFig->IsGrouped() && !pFig->IsLabel() && !pFig->IsJunction() &&
                    !pFig->m_pStaple)
                    figs.push_back(pFig);
            }
        return figs;
    }
    void SelectOnly(const std::vector<CFigure*>& figs)
    {
        m_pDoc->ClearSelection(FALSE);
        for (CFigure* pFig : figs)
            m_pDoc->AddObjToSel(pFig, 2, FALSE);
        // Runs once, after the last figure is added, so that it sees the complete selection.
        m_pDoc->PrepareSelectionMove();
    }
    template <class TSheet> static TSheet* OpenSheet()
    {
        // wxWidgets destroys closed top-level windows late, so a sheet from an earlier opening may
        // still be listed; the IsOpen test passes over it.
        for (wxWindow* p : wxTopLevelWindows)
            if (auto* pSheet = dynamic_cast<TSheet*>(p); pSheet && pSheet->IsOpen()) return pSheet;
        return nullptr;
    }
    // Runs the Properties command on the selection; act() runs while the
    // sheet is open.
    int Properties(std::function<void(CFPTabSheet&)> act, CFigure* pDoubleClicked = nullptr,
                   int nKind = 0)
    {
        // Queued before the sheet exists, so the sheet's own event loop picks it up. act is copied
        // into the lambda, but the test's locals it refers to must live until the sheet has
        // closed.
        wxTheApp->CallAfter(
            [act]
            {
                // Lets the events that are still waiting after the sheet opened run first. With
                // true, a nested yield returns quietly instead of raising an assertion.
                wxTheApp->Yield(true);
                CFPTabSheet* pSheet = OpenSheet<CFPTabSheet>();
                // EXPECT does not stop the lambda, so the pointer is tested again before act gets
                // a reference to it.
                EXPECT_NE(nullptr, pSheet);
                if (pSheet) act(*pSheet);
            });
        CZarnView* pView = GetActiveZarnView();
        // Without a figure to click, the command runs directly and its result is the button that
        // closed the sheet, such as IDOK. nKind matters on this path alone.
        if (!pDoubleClicked) return ShowFigProps(*pView, nKind);
        // A double click on the selected figure, as the user gives it.
        ZarnSettings().DoubleClickEditsText = 0;
        // Figure bounds are in logical units while mouse handlers take device points. The mapping
        // can swap top and bottom, hence the normalizing before the centre is taken.
        CRect rc = pView->LPtoDPRect(pDoubleClicked->GetBounds());
        rc.NormalizeRect();
        pView->OnLButtonDblClk(0, rc.CenterPoint());
        // The mouse handler hands back no result, so this path gives a fixed IDCANCEL whatever
        // button closed the sheet.
        return IDCANCEL;
    }
    int Styles(BOOL bLabel, int nStyle, std::function<void(CFSTabSheet&)> act)
    {
        wxTheApp->CallAfter(
            [act]
            {
                wxTheApp->Yield(true);
                CFSTabSheet* pSheet = OpenSheet<CFSTabSheet>();
                EXPECT_NE(nullptr, pSheet);
                if (pSheet) act(*pSheet);
            });
        // Blocks until the styles sheet closes, with nStyle as the style it starts on; the
        // callback queued above does its work during this call.
        return RunFigStylesSheet(*m_pDoc, bLabel, nStyle, nullptr, m_pFrame);
    }
    void Undo()
    {
        // Goes through the frame's command routing, as a menu choice would, so the handler that
        // serves the menu is the one tested.
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(57643));
        m_pFrame->ProcessWindowEvent(event);
        // No event loop is running in a test body, so idle work is run by hand before the test
        // looks at the document.
        wxTheApp->ProcessIdle();
    }
    // Types into an edit of the General page as a user would.
    static void Type(CSheetPage& page, int nId, const char* pszText)
    {
        // SetValue sends the text-changed event, which ChangeValue would not; the page needs that
        // event to notice an edit and enable Apply. nId must name a text control on this page, as
        // neither the lookup nor the cast is checked.
        static_cast<wxTextCtrl*>(page.FindWindow(nId))->SetValue(pszText);
    }
    static bool Enabled(CSheetFrame& sheet, int nId)
    {
        wxButton* pButton = sheet.GetButton(nId);
        // A button the sheet does not have counts as disabled, so a test that needs it to exist
        // asks GetButton separately.
        return pButton && pButton->IsEnabled();
    }
    // The texts gather over the whole test, so a check made late compares with an earlier count or
    // looks at the last entry.
    const std::vector<std::string>& Messages() const { return m_shell.m_texts; }
};

// The whole screen with the sheet where it placed itself, written into the
// folder TT_RENDER_PNG_DIR names.
void FigSheetShot(wxWindow* pWnd, const char* pszName)
{
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    // Pictures are optional: without the variable the tests run the same checks and write nothing.
    if (!dir) return;
    pWnd->Raise();
    // Ten rounds of repainting and waiting 30 ms, about 300 ms in all, give the window time to
    // come to the front and finish drawing before the screen is copied.
    for (int i = 0; i < 10; ++i)
    {
        pWnd->Refresh();
        pWnd->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(30);
    }
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the memory DC's life, which releases the bitmap; a bitmap still
        // selected into a DC should not be saved.
        wxMemoryDC mem(bitmap);
        mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    // Added only if no PNG handler is registered yet, since this function may run several times in
    // one process. wxImage takes ownership of the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
}

// The n-th free figure again: an undo may bring figures back as new objects.
CFigure* NthFree(std::vector<CFigure*> figs, size_t n)
{
    // An index past the end gives null, so a sample with too few figures shows up as a null
    // pointer and not as a read beyond the vector.
    return n < figs.size() ? figs[n] : nullptr;
}
} // namespace

// The fill goes from its old colour to red, then to blue, with Apply after each. A single undo
// must skip red and restore the old colour, and nothing may be left to undo after it.
TEST_F(FigSheetTest, TwoAppliesInOneOpeningRecolourTheFigureAndUndoAsOneStep)
{
    CFigure* pFig = NthFree(FreeFigures(), 0);
    ASSERT_NE(nullptr, pFig);
    SelectOnly({pFig});
    const COLORREF crBefore = pFig->m_attribs.m_fill.GetSolidColor();
    const int nTypeBefore = pFig->m_attribs.m_fill.m_nFillType;
    const int nResult = Properties(
        [&](CFPTabSheet& sheet)
        {
            EXPECT_EQ("Figure Properties", sheet.GetTitle().utf8_string());
            EXPECT_TRUE(g_bPropSheetOpen);
            // Beside the figure, not over it.
            const wxRect rc = sheet.GetScreenRect();
            // m_rcObject is compared directly with the sheet's screen rectangle, so it has to be
            // in screen coordinates as well.
            EXPECT_FALSE(
                rc.Intersects(wxRect(sheet.m_rcObject.left, sheet.m_rcObject.top,
                                     sheet.m_rcObject.Width(), sheet.m_rcObject.Height())));
            EXPECT_FALSE(Enabled(sheet, ID_APPLY_NOW)) << "nothing edited yet";
            sheet.m_general.OnFillColor(RGB(255, 0, 0));
            EXPECT_TRUE(Enabled(sheet, ID_APPLY_NOW));
            sheet.PressButton(ID_APPLY_NOW);
            // The figure is fetched again from the document, which shows that Apply reached the
            // model and not just the sheet's own copy.
            EXPECT_EQ(RGB(255, 0, 0), NthFree(FreeFigures(), 0)->m_attribs.m_fill.GetSolidColor());
            EXPECT_FALSE(Enabled(sheet, ID_APPLY_NOW));
            sheet.m_general.OnFillColor(RGB(0, 0, 255));
            sheet.PressButton(ID_APPLY_NOW);
            FigSheetShot(&sheet, "figure_properties");
            // Cancel drops only edits not yet applied, so the blue from the second Apply must
            // outlast it.
            sheet.PressButton(ID_SHEET_CANCEL);
        },
        pFig);
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_FALSE(g_bPropSheetOpen);
    EXPECT_EQ(RGB(0, 0, 255), NthFree(FreeFigures(), 0)->m_attribs.m_fill.GetSolidColor());
    Undo();
    CFigure* pAfter = NthFree(FreeFigures(), 0);
    ASSERT_NE(nullptr, pAfter);
    // The fill type is compared too, because setting a solid colour can change the type as well as
    // the colour.
    EXPECT_EQ(nTypeBefore, pAfter->m_attribs.m_fill.m_nFillType);
    EXPECT_EQ(crBefore, pAfter->m_attribs.m_fill.GetSolidColor()) << "one step for both";
    EXPECT_FALSE(m_pDoc->CanUndo());
}

TEST_F(FigSheetTest, OkWithoutAChangeLeavesTheDocumentAlone)
{
    SelectOnly({NthFree(FreeFigures(), 0)});
    // Cleared first so that a set flag afterwards can come only from the sheet.
    m_pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(IDOK, Properties([](CFPTabSheet& sheet) { sheet.PressButton(ID_SHEET_OK); }));
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_FALSE(m_pDoc->CanUndo());
}

TEST_F(FigSheetTest, AHeightTheFigureCannotTakeIsRefusedWithAMessage)
{
    CFigure* pFig = NthFree(FreeFigures(), 0);
    SelectOnly({pFig});
    const CRect rcBefore = pFig->GetBounds();
    Properties(
        [&](CFPTabSheet& sheet)
        {
            Type(sheet.m_general, IDC_GEN_HEIGHT, "0");
            ASSERT_TRUE(Enabled(sheet, ID_APPLY_NOW));
            sheet.PressButton(ID_APPLY_NOW);
            EXPECT_TRUE(sheet.IsOpen());
            // Exactly one message: the refused Apply reports once and leaves the sheet open with
            // the bad value still in the field.
            ASSERT_EQ(1u, Messages().size());
            EXPECT_NE(std::string::npos, Messages()[0].find("valid height")) << Messages()[0];
            // OK runs the same check as Apply, and a refusal must also stop it from closing the
            // sheet. Cancel is then the way out.
            sheet.PressButton(ID_SHEET_OK);
            EXPECT_TRUE(sheet.IsOpen()) << "OK is refused too";
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    EXPECT_EQ(rcBefore, NthFree(FreeFigures(), 0)->GetBounds());
}

TEST_F(FigSheetTest, APictureThatCannotBeReadChangesNothingAndSaysWhy)
{
    SelectOnly({NthFree(FreeFigures(), 0)});
    TempPicturePath broken(".wmf");
    // Four bytes are too short for a metafile header, so reading the picture has to fail.
    broken.Write({1, 2, 3, 4});
    Properties(
        [&](CFPTabSheet& sheet)
        {
            // A full copy taken before both attempts, so that a half-finished load would show up
            // as a difference.
            const CFigAttribs before = sheet.m_attr;
            // Stands in for the clipboard and returns no handle, so the outcome does not depend on
            // what the real clipboard holds.
            sheet.m_general.m_clipboardPicture = [](int&, int&, int&) -> HGLOBAL
            { return nullptr; };
            sheet.m_general.OnGraphicFromClipboard();
            sheet.m_general.m_runFileDialog = [&](const CFileDialogRequest&, CFileDialogResult& r)
            {
                r.paths.push_back(broken.path.c_str());
                return true;
            };
            sheet.m_general.OnGraphicFromFile();
            // One message for each failed attempt, in the order they were made: clipboard first,
            // then file.
            ASSERT_EQ(2u, Messages().size());
            EXPECT_EQ("Unable to paste from the clipboard", Messages()[0]);
            EXPECT_NE(std::string::npos, Messages()[1].find("graphics format")) << Messages()[1];
            EXPECT_TRUE(sheet.m_attr.IsEqual(before));
            EXPECT_FALSE(sheet.HasChanges());
            sheet.PressButton(ID_SHEET_CANCEL);
        });
}

TEST_F(FigSheetTest, SeveralFiguresShowNoLeftAndKeepTheirPlaces)
{
    std::vector<CFigure*> figs = FreeFigures();
    ASSERT_GE(figs.size(), 2u);
    figs.resize(2);
    // The two left edges must differ, otherwise the sheet would have a common value to show and
    // the blank field below would prove nothing.
    ASSERT_NE(figs[0]->GetBounds().left, figs[1]->GetBounds().left);
    const CRect rc0 = figs[0]->GetBounds(), rc1 = figs[1]->GetBounds();
    SelectOnly(figs);
    Properties(
        [&](CFPTabSheet& sheet)
        {
            EXPECT_EQ("", GetCtrlText(&sheet.m_general, IDC_GEN_LEFT).str());
            EXPECT_EQ("", GetCtrlText(&sheet.m_general, IDC_GEN_HEIGHT).str());
            // Only the fill is edited. OK has to carry that to both figures and treat the blank
            // position fields as untouched, not as zero.
            sheet.m_general.OnFillColor(RGB(0, 128, 0));
            sheet.PressButton(ID_SHEET_OK);
        });
    figs = FreeFigures();
    EXPECT_EQ(rc0, figs[0]->GetBounds());
    EXPECT_EQ(rc1, figs[1]->GetBounds());
    EXPECT_EQ(RGB(0, 128, 0), figs[0]->m_attribs.m_fill.GetSolidColor());
    EXPECT_EQ(RGB(0, 128, 0), figs[1]->m_attribs.m_fill.GetSolidColor());
}

TEST_F(FigSheetTest, TheStylesSheetNamesKeepsAndDropsNewStyles)
{
    CFigStylesLibrary* pStyles = m_pDoc->GetFigStyles();
    ASSERT_NE(nullptr, pStyles);
    const int nFirst = pStyles->GetFigStyleIndex(0);
    const int nCount = pStyles->CountFigStyles();
    // mkdtemp writes the real name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/fig_sheet_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    TempPicturePath file(".wmf");
    // The file needs a known base name because the new style is expected to be called Router after
    // it; a folder of its own keeps that fixed name from clashing with other files.
    file.path = std::string(tmpl) + "/Router.wmf";
    file.Write(MakeLineWmf());
    const std::string routerPath = file.path;
    std::vector<std::string> proposed;
    Styles(FALSE, nFirst,
           [&](CFSTabSheet& sheet)
           {
               EXPECT_TRUE(g_bPropSheetOpen);
               ASSERT_NE(nullptr, sheet.m_pSample);
               ASSERT_NE(nullptr, sheet.m_pList);
               // The list has one row more than the library has styles, for the "<All>" row at the
               // top: 10 styles would give 11 rows.
               EXPECT_EQ((unsigned)nCount + 1, sheet.m_pList->GetCount());
               EXPECT_EQ("<All>", sheet.m_pList->GetString(0).utf8_string());
               for (int nId : {2127, 2128, 2129, 2130})
                   EXPECT_NE(nullptr, sheet.GetButton(nId)) << nId;
               EXPECT_EQ("Close", sheet.GetButton(ID_SHEET_CANCEL)->GetLabel().utf8_string());
               EXPECT_FALSE(Enabled(sheet, ID_SHEET_OK)) << "Apply waits for an edit";
               FigSheetShot(&sheet, "figure_styles");

               // New proposes "Figure Style N" for N styles plus one.
               sheet.m_askName = [&](BOOL, BOOL, CString& strName)
               {
                   proposed.push_back(strName.GetString());
                   return (int)IDOK;
               };
               sheet.OnAddStyle();
               ASSERT_EQ(1u, proposed.size());
               const int nNew = pStyles->FindByName(proposed[0].c_str());
               ASSERT_GE(nNew, 0);
               EXPECT_EQ(nNew, sheet.m_nStyle);
               // Leaving it without a shape, answering No, deletes it.
               sheet.m_general.OnFillColor(RGB(1, 2, 3));
               // The test shell gives this answer to message boxes, so it must be set before the
               // call that asks.
               m_shell.m_nAnswer = IDNO;
               sheet.ChangeStyle(nFirst);
               EXPECT_EQ(-1, pStyles->FindByName(proposed[0].c_str()));
               EXPECT_EQ(nFirst, sheet.m_nStyle);

               // A picture from Router.wmf names the new style after it.
               sheet.OnAddStyle();
               ASSERT_EQ(2u, proposed.size());
               // rfind with position 0 can match only at the start, so this checks the prefix and
               // leaves the number open.
               EXPECT_EQ(0u, proposed[1].rfind("Figure Style ", 0));
               sheet.m_general.m_runFileDialog =
                   [&](const CFileDialogRequest&, CFileDialogResult& r)
               {
                   r.paths.push_back(routerPath.c_str());
                   return true;
               };
               sheet.m_general.OnGraphicFromFile();
               const int nRouter = pStyles->FindByName("Router");
               ASSERT_GE(nRouter, 0) << "renamed from " << proposed[1];
               EXPECT_EQ(nRouter, sheet.m_nStyle);
               // One load does both jobs: it renames the style and puts the picture into the
               // sheet's attributes.
               EXPECT_TRUE(sheet.m_attr.HasPicture());

               // "Yes, apply first" with a height out of range keeps the style
               // and its edits.
               Type(sheet.m_general, IDC_GEN_HEIGHT, "500");
               const size_t nMessages = Messages().size();
               m_shell.m_nAnswer = IDYES;
               sheet.ChangeStyle(nFirst);
               EXPECT_EQ(nRouter, sheet.m_nStyle);
               EXPECT_TRUE(sheet.m_attr.HasPicture());
               EXPECT_TRUE(sheet.HasChanges());
               // At least two new messages are needed, the question and then the refusal. With 3
               // noted before, the count must reach 5, and the refusal comes last.
               ASSERT_GT(Messages().size(), nMessages + 1);
               EXPECT_NE(std::string::npos, Messages().back().find("valid height"));

               // A height of 0 suits a style.
               Type(sheet.m_general, IDC_GEN_HEIGHT, "0");
               // In this sheet the OK id belongs to Apply, so pressing it stores the edits in the
               // library and the sheet stays open.
               sheet.PressButton(ID_SHEET_OK);
               EXPECT_TRUE(sheet.IsOpen());
               EXPECT_EQ(0, pStyles->GetFigStyle(nRouter)->m_nHeight);
               EXPECT_TRUE(pStyles->GetFigStyle(nRouter)->m_attribs.HasPicture());

               // "<All>" shows a neutral record without Copy, Rename, Delete.
               sheet.ChangeStyle(kAllStyles);
               EXPECT_EQ(kAllStyles, sheet.m_nStyle);
               EXPECT_EQ("<All>", sheet.m_pList->GetStringSelection().utf8_string());
               for (int nId : {2128, 2129, 2130})
                   EXPECT_FALSE(Enabled(sheet, nId)) << nId;
               EXPECT_TRUE(Enabled(sheet, 2127));
               // These values show that nothing of the Router style, such as its picture settings,
               // carries over into the neutral record.
               EXPECT_EQ(0, sheet.m_conPts.GetCount());
               EXPECT_EQ(0u, sheet.m_attr.m_dwBehavior[0]);
               EXPECT_FALSE(sheet.m_attr.m_bBindToStyle);
               sheet.PressButton(ID_SHEET_CANCEL);
           });
    EXPECT_FALSE(g_bPropSheetOpen);
    // Closing the sheet does not take back what was applied, so the style is still in the library.
    EXPECT_GE(pStyles->FindByName("Router"), 0);
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(routerPath.c_str());
    rmdir(tmpl);
}

TEST_F(FigSheetTest, EachSheetHasItsPagesLabelsOpenOnTextAndFiguresReopenOnTheirLastPage)
{
    SelectOnly({NthFree(FreeFigures(), 0)});
    int nPages = 0;
    Properties(
        [&](CFPTabSheet& sheet)
        {
            nPages = sheet.GetPageCount();
            // The FIGPAGE constants count from one and the sheet's page index from zero, hence the
            // minus one here and in the check after reopening.
            EXPECT_TRUE(sheet.SetActivePage(FIGPAGE_FILL - 1));
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    EXPECT_EQ(5, nPages) << "figure properties";
    // Starts at a value no page has, so the check fails if the callback did not run.
    int nReopened = -1;
    Properties(
        [&](CFPTabSheet& sheet)
        {
            nReopened = sheet.GetActiveIndex();
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    EXPECT_EQ(FIGPAGE_FILL - 1, nReopened) << "a figure sheet reopens on its last page";

    CFigure* pLabel = nullptr;
    // Stops at the first label; FreeFigures cannot be used here because it leaves labels out.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pLabel;)
        if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsLabel())
            pLabel = static_cast<CFigure*>(pObj);
    ASSERT_NE(nullptr, pLabel) << "the sample has labels";
    SelectOnly({pLabel});
    std::string firstCaption;
    Properties(
        [&](CFPTabSheet& sheet)
        {
            nPages = sheet.GetPageCount();
            firstCaption = sheet.GetActivePage()->GetCaption().GetString();
            sheet.PressButton(ID_SHEET_CANCEL);
        },
        nullptr, 1);
    EXPECT_EQ(4, nPages) << "label properties";
    EXPECT_EQ("Text", firstCaption) << "label properties open on Text";

    const CFigStylesLibrary* pStyles = m_pDoc->GetFigStyles();
    ASSERT_NE(nullptr, pStyles);
    // Each pair holds the label flag and the expected page count: 6 for figure styles and 4 for
    // label styles.
    for (const auto& [bLabel, nExpected] : {std::pair{FALSE, 6}, std::pair{TRUE, 4}})
    {
        const int nStyle = bLabel ? pStyles->GetLabelStyleIndex(0) : pStyles->GetFigStyleIndex(0);
        // Reset on each pass so that a count from an earlier sheet cannot satisfy the check.
        nPages = 0;
        Styles(bLabel, nStyle,
               [&](CFSTabSheet& sheet)
               {
                   nPages = sheet.GetPageCount();
                   sheet.PressButton(ID_SHEET_CANCEL);
               });
        EXPECT_EQ(nExpected, nPages) << (bLabel ? "label styles " : "figure styles ") << nStyle;
    }
}

namespace
{
// The page the help window shows, by its file name.
std::string OpenedHelpPage()
{
    wxHtmlHelpController* pHelp = GetHelpController();
    // Each link may be missing while no help is open; the empty result then fails a comparison
    // with a page name instead of crashing.
    if (!pHelp || !pHelp->GetHelpWindow() || !pHelp->GetHelpWindow()->GetHtmlWindow())
        return std::string();
    const wxString page = pHelp->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
    // Only the file name is kept, so the checks do not depend on the folder the book is read from.
    return std::string(wxFileName(page).GetFullName().utf8_str());
}

wxWindow* HelpWindow()
{
    wxHtmlHelpController* pHelp = GetHelpController();
    // The controller's help window is a panel inside a frame or dialog, and it is that outer
    // window which can be closed or photographed.
    return pHelp && pHelp->GetHelpWindow() ? wxGetTopLevelParent(pHelp->GetHelpWindow()) : nullptr;
}

// The program's help book from the sources, closed at the end.
class CBookHelp
{
public:
    CBookHelp() { InstallProgramHelp(TT_EDITOR_HELP); }
    ~CBookHelp()
    {
        // The window is closed before the handler is dropped, and as this happens in a destructor
        // it also runs when an ASSERT leaves the test early.
        CloseProgramHelp();
        SetAppHelpHandler(nullptr);
    }
};
} // namespace

TEST_F(FigSheetTest, F1InTheFigureSheetOpensTheHelpBookOnItsTopic)
{
    CBookHelp help;
    SelectOnly({NthFree(FreeFigures(), 0)});
    std::string fromSheet;
    Properties(
        [&](CFPTabSheet& sheet)
        {
            // Over a modal sheet the help window is modal too: it is looked
            // at and closed while it runs.
            wxTheApp->CallAfter(
                [&]
                {
                    wxTheApp->Yield(true);
                    // The page name is copied out now, since the final check runs after the window
                    // has gone.
                    fromSheet = OpenedHelpPage();
                    wxWindow* pHelp = HelpWindow();
                    ASSERT_NE(pHelp, nullptr);
                    FigSheetShot(pHelp, "help_figure_properties");
                    // EndModal may be called only on a dialog that is running modally; a help
                    // window in a plain frame is closed in the ordinary way.
                    if (auto* pDlg = wxDynamicCast(pHelp, wxDialog); pDlg && pDlg->IsModal())
                        pDlg->EndModal(wxID_CANCEL);
                    else
                        pHelp->Close();
                });
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_F1;
            // Handled synchronously: when this returns, the help window has been opened, read and
            // closed, so the sheet can be cancelled next.
            sheet.ProcessWindowEvent(key);
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    EXPECT_EQ(fromSheet, "figure_properties.html");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FigSheetTest, HelpContentsOpensTheBooksFirstPageAsDoesATopicItLacks)
{
    CBookHelp help;
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    ASSERT_NE(pManager, nullptr);
    std::string asked;
    // Takes over the manager's help hook to note which file is asked for, then opens the file of
    // that name from the source help folder. A path ending in "/topolux.hhp" is noted as
    // "topolux.hhp" and opened from there.
    pManager->Hooks().showHelp = [&](const char* pszFile, DWORD dwTopic)
    {
        asked = wxFileName(wxString::FromUTF8(pszFile)).GetFullName().utf8_str().data();
        return ShowHelpBook(CString(TT_EDITOR_HELP) + "/" + asked.c_str(), dwTopic);
    };
    wxCommandEvent contents(wxEVT_MENU, WxIdOfCommand(ID_HELP_CONTENTS));
    m_pFrame->ProcessWindowEvent(contents);
    EXPECT_EQ(asked, "topolux.hhp");
    EXPECT_EQ(OpenedHelpPage(), "topolux.html");
    if (wxWindow* pHelp = HelpWindow()) ScreenShot(pHelp, "help_contents");

    // An unknown topic still counts as shown: the call returns true and the book falls back to its
    // first page.
    EXPECT_TRUE(ShowAppHelp(4242));
    EXPECT_EQ(OpenedHelpPage(), "topolux.html") << "a topic the book lacks";
    // A topic the book does have, asked while the window is open, must move it off the first page,
    // which shows that the fallback above was not just a page left standing.
    EXPECT_TRUE(ShowAppHelp(318));
    EXPECT_EQ(OpenedHelpPage(), "export_options.html");
    EXPECT_TRUE(Messages().empty());
}
