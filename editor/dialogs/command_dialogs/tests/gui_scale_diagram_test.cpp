// Scale Diagram and the Styles... commands in the main window on the sample
// diagram (run under xvfb-run), with the program's dialogs answered as a
// user would: 50 % and To page each scale the diagram as one undo step that
// Undo takes back, a percentage below the limits is refused with message
// 612 and keeps the dialog open, Cancel in the warning about scaling the
// styles changes nothing and OK empties the undo buffer; the Styles...
// items stay greyed without styles sheets, and with sheets each opens on the
// style the selection or the document suggests, after the styles hint.
// Insert Symbol stays greyed without the symbol gallery; with it, the
// symbol chosen there becomes one selected figure as one undo step, and
// Cancel adds nothing.
// With TT_RENDER_PNG_DIR set, the dialog and the scaled sample are written
// there as pictures.
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/controls/list_controls.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/command_dialogs/scale_diagram_dlg.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/tests/modal_answer.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_styles.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace
{
// Each test sends a menu command to a real main frame and reads the result from the document's
// rectangles, undo state and recorded messages. A command that opens a modal dialog returns only
// once that dialog has closed, so the CAnswer holding the user's part is created before the
// command is sent. The answer's lambda works the controls, checks them and ends the dialog, and
// passes what it saw back through captured locals. The fixture installs the services, settings,
// undo engine and window afresh for each test and takes them down again.
constexpr UINT kInsertSymbol = 32791;

// Sends the button event straight to the control, with no mouse or focus involved. A failed ASSERT
// leaves only this helper, not the dialog answer that called it, so the steps after it still run.
void Click(wxWindow& dlg, int nId)
{
    wxWindow* pButton = dlg.FindWindow(nId);
    ASSERT_NE(nullptr, pButton) << nId;
    // A command event travels up from the button to its parents, which is how a handler bound on
    // the dialog gets it.
    wxCommandEvent click(wxEVT_BUTTON, nId);
    click.SetEventObject(pButton);
    pButton->ProcessWindowEvent(click);
}

// ChangeValue sends no text event, unlike SetValue, so the dialog learns of the new text only when
// it next reads the field, for instance on OK.
void Type(wxWindow& dlg, int nId, const char* pszText)
{
    auto* pEdit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(nId));
    ASSERT_NE(nullptr, pEdit) << nId;
    pEdit->ChangeValue(pszText);
}

// SetValue on a check box sends no event, so the dialog's click handler does not run here. Use
// ClickCheck where the reaction to the click is what is being tested.
void Tick(wxWindow& dlg, int nId, bool bOn)
{
    auto* pCheck = dynamic_cast<wxCheckBox*>(dlg.FindWindow(nId));
    ASSERT_NE(nullptr, pCheck) << nId;
    pCheck->SetValue(bOn);
}

// Sets a check box and sends its click, as a user's click would.
void ClickCheck(wxWindow& dlg, int nId, bool bOn)
{
    auto* pCheck = dynamic_cast<wxCheckBox*>(dlg.FindWindow(nId));
    ASSERT_NE(nullptr, pCheck) << nId;
    pCheck->SetValue(bOn);
    // The event's own checked value stays at 0, so a handler has to read the state from the box,
    // which is why SetValue comes first.
    wxCommandEvent e(wxEVT_CHECKBOX, nId);
    e.SetEventObject(pCheck);
    pCheck->ProcessWindowEvent(e);
}

// Sheets that only note how they were asked for.
class CNotingStyleDialogs : public IStyleDialogs
{
public:
    // Saying yes for figures and for connectors is what enables the Styles commands while this
    // object is installed.
    BOOL HasStylesSheets() override { return TRUE; }
    BOOL HasConStylesSheets() override { return TRUE; }
    void RunFigStylesSheet(CZarnDoc&, BOOL bLabel, int nStyle,
                           const CStyleSheetSample* pSample) override
    {
        m_sheets.push_back({bLabel ? 1 : 0, nStyle});
        // Set anew by each figure or label request. m_sample is written only when a sample came
        // along, so it may still hold an older one: check m_bSample before reading it.
        m_bSample = pSample != nullptr;
        if (pSample) m_sample = *pSample;
    }
    void RunConStylesSheet(CZarnDoc&, int nStyle) override { m_sheets.push_back({2, nStyle}); }
    // Leaves bDontShowAgain as it came, which is ticked, and answers TRUE, like a user who just
    // presses OK. The caller then switches the reminder off.
    BOOL ShowHint(const CString& text, BOOL& bDontShowAgain) override
    {
        m_hints.push_back(text.GetString());
        EXPECT_TRUE(bDontShowAgain); // ticked at start
        return TRUE;
    }
    // (kind 0 figures, 1 labels, 2 connectors; style)
    std::vector<std::pair<int, int>> m_sheets;
    // One entry for each hint shown, so the size tells whether a later command showed it again.
    std::vector<std::string> m_hints;
    bool m_bSample = false;
    CStyleSheetSample m_sample;
};

// Owns the window and the scoped services through raw pointers, because TearDown has to destroy
// them in a fixed order while the shell and dialog members they point to are still alive.
class ScaleDiagramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the services in force and replaces just two of them, so the others keep
        // working as they were.
        CZarnServices services = ZarnServices();
        services.pShell = &m_shell;
        services.pLoadWarnings = &m_dialogs;
        // From here on messages go to m_shell, where they are recorded. The services have to be in
        // place before the window and the document are created.
        m_pScoped = new CScopedZarnServices(services);
        m_pStyleServices = new CScopedStyleServices(&m_dialogs, nullptr);
        InstallStandardUndoEngine();
        // Fixed start values, so that no test depends on settings left by another: the warning
        // about scaling styles and the styles hint both have to be on for the tests that expect
        // them.
        ZarnSettings().ShowPage = 1;
        ZarnSettings().WarnNoUndoScale = 1;
        ZarnSettings().RemindStyles = 1;
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        // Lets the idle work of opening the document run before the active document and view are
        // asked for.
        wxTheApp->ProcessIdle();
        m_pDoc = m_pFrame->GetActiveDoc();
        m_pView = m_pFrame->GetActiveView();
        ASSERT_NE(m_pDoc, nullptr);
        ASSERT_NE(m_pView, nullptr);
        // The tests compare rectangles and search for figures, which would prove nothing on an
        // empty diagram.
        ASSERT_GT(m_pDoc->GetObjCount(), 0);
    }
    // Runs even when an ASSERT in SetUp failed, so each pointer may still be null here. Deleting a
    // null pointer does nothing, but the frame needs the check below.
    void TearDown() override
    {
        if (m_pFrame)
        {
            // Marks each open document as unchanged, so that closing the frame has no reason to
            // ask about saving, a question no answer is waiting for.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            // wxWidgets deletes a closed top-level window later, in idle time, so idle processing
            // has to run before the parts and services go.
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        SetActiveZarnView(nullptr);
        // The scoped objects go in the reverse order of their creation, the styles services first,
        // after the window that used them.
        delete m_pStyleServices;
        delete m_pScoped;
        // The undo engine is set globally, so it is cleared here rather than left for the next
        // test.
        SetUndoEngine(nullptr);
    }
    // Translates the program's command number to the wx menu id and handles the event at once. Any
    // modal dialog runs inside this call, and the idle pass afterwards lets the window settle
    // before the test looks at it.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    CRect AllObjects() { return m_pDoc->GetObjSetRect(0, 0, 0, nullptr, FALSE); }
    // Asks the update rules on a fresh snapshot of the frame instead of reading the menu, so the
    // answer fits the present selection and undo state. A command the rules do not know counts as
    // disabled, and st is read only when they did answer.
    bool Enabled(UINT nId)
    {
        CCommandState st;
        return GetCommandState(nId, m_pFrame->TakeSnapshot(), st) && st.bEnable;
    }
    // Does nothing unless TT_RENDER_PNG_DIR is set, so no check may depend on it.
    void Picture(const char* pszName)
    {
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        if (!dir) return;
        // The repaint is requested and then processed, so that the picture shows the state after
        // the last command.
        m_pView->InvalidateAll();
        wxTheApp->Yield(true);
        CBitmap shot;
        if (m_pView->RenderAreaToBitmap(CRect(0, 0, 900, 700), shot))
            cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)shot.GetSafeHandle()),
                                       (std::string(dir) + "/" + pszName + ".png").c_str());
    }
    const std::vector<std::string>& Messages() const { return m_shell.m_texts; }

    // Declared first and so destroyed last, after the shell and the dialog services below.
    CSettingsGuard m_settings;
    // The installed services hold the addresses of this and of m_dialogs. Both are members, so
    // they outlive the scoped objects that TearDown deletes.
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CScopedZarnServices* m_pScoped = nullptr;
    CScopedStyleServices* m_pStyleServices = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CZarnView* m_pView = nullptr;
};
} // namespace

// Takes the rectangle around all objects and the undo state first, then expects both back after
// each scaling and its Undo.
TEST_F(ScaleDiagramTest, FiftyPercentAndToPageEachScaleTheSampleAsOneStepThatUndoTakesBack)
{
    EXPECT_TRUE(Enabled(ID_SCALE_DIAGRAM));
    const CRect rcBefore = AllObjects();
    const bool bCouldUndo = m_pDoc->CanUndo();
    // GetLastUndoStep is asked only when there is something to undo; -1 stands for an empty
    // buffer.
    const int nStepBefore = bCouldUndo ? m_pDoc->GetLastUndoStep(nullptr) : -1;
    Picture("sample_before_scaling");

    // 50 %: the objects shrink about their top left corner.
    bool bAnswered = false;
    CAnswer answer1("Scale Diagram",
                    [&](wxDialog& dlg)
                    {
                        auto& scale = dynamic_cast<CScaleDiagramDlg&>(dlg);
                        // 50 has to lie within the limits, or OK would refuse it and the dialog
                        // would stay open.
                        EXPECT_LE(scale.m_nMin, 50);
                        EXPECT_GE(scale.m_nMax, 100);
                        EXPECT_EQ("100%", GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                        EXPECT_TRUE(dlg.FindWindow(IDC_SCALE_TO_PAGE)->IsEnabled());
                        EXPECT_TRUE(dlg.FindWindow(IDC_SCALE_STYLES)->IsShown());
                        // With nothing selected there is no selection to restrict the scaling to,
                        // so that box is hidden and the styles box is shown.
                        EXPECT_FALSE(dlg.FindWindow(IDC_SCALE_SELECTED_ONLY)->IsShown());
                        ScreenShot(&dlg, "scale_diagram_dialog");
                        Type(dlg, IDC_SCALE_PERCENT, "50%");
                        bAnswered = true;
                        Click(dlg, wxID_OK);
                    });
    Command(ID_SCALE_DIAGRAM);
    ASSERT_TRUE(bAnswered);
    const CRect rcHalf = AllObjects();
    // Scaling keeps the top left corner, with a few units allowed for rounding.
    EXPECT_NEAR(rcHalf.left, rcBefore.left, 8);
    EXPECT_NEAR(rcHalf.top, rcBefore.top, 8);
    // Half the old size, give or take a twentieth of the old size: a width of 1000 has to become
    // 500 within 50. Objects round one by one, so an exact half cannot be expected.
    EXPECT_NEAR(rcHalf.Width(), rcBefore.Width() / 2, rcBefore.Width() / 20);
    EXPECT_NEAR(rcHalf.Height(), rcBefore.Height() / 2, rcBefore.Height() / 20);
    ASSERT_TRUE(m_pDoc->CanUndo());
    EXPECT_EQ(UDMAC_SCALE, m_pDoc->GetLastUndoStep(nullptr));
    Picture("sample_scaled_50");
    Command(ID_EDIT_UNDO);
    // Undo has to restore the rectangle exactly; the tolerances above are for scaling only.
    EXPECT_EQ(rcBefore, AllObjects());
    // The undo state is also as before, so the scaling was one step: a second one would still be
    // on the buffer.
    EXPECT_EQ(bCouldUndo, m_pDoc->CanUndo());
    if (bCouldUndo)
    {
        EXPECT_EQ(nStepBefore, m_pDoc->GetLastUndoStep(nullptr));
    }

    // To page: the objects fill the margins as far as their aspect allows,
    // centred in them.
    bAnswered = false;
    CAnswer answer2("Scale Diagram",
                    [&](wxDialog& dlg)
                    {
                        // Ticked without its click event, so the OK handler has to read the box
                        // itself.
                        Tick(dlg, IDC_SCALE_TO_PAGE, true);
                        bAnswered = true;
                        Click(dlg, wxID_OK);
                    });
    Command(ID_SCALE_DIAGRAM);
    ASSERT_TRUE(bAnswered);
    CRect rcMargins;
    m_pDoc->GetMarginsRect(rcMargins);
    const CRect rcPage = AllObjects();
    // A fiftieth of the margins: for a width of 1000 the result may be off by 20.
    const int nTolX = rcMargins.Width() / 50, nTolY = rcMargins.Height() / 50;
    // One direction is enough, since the aspect is kept. A drawing of 400 x 250 in margins of 800
    // x 1000 grows by 2 to 800 x 500: the width fits and the height stays well short.
    EXPECT_TRUE(std::abs(rcPage.Width() - rcMargins.Width()) <= nTolX ||
                std::abs(rcPage.Height() - rcMargins.Height()) <= nTolY)
        << rcPage.Width() << "x" << rcPage.Height() << " in " << rcMargins.Width() << "x"
        << rcPage.Height();
    EXPECT_NEAR(rcPage.CenterPoint().x, rcMargins.CenterPoint().x, nTolX);
    EXPECT_NEAR(rcPage.CenterPoint().y, rcMargins.CenterPoint().y, nTolY);
    EXPECT_EQ(UDMAC_SCALE, m_pDoc->GetLastUndoStep(nullptr));
    Picture("sample_scaled_to_page");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(rcBefore, AllObjects());
    // Neither of the two scalings brought up a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScaleDiagramTest, APercentageOutsideTheLimitsIsRefusedAndTheDialogStaysOpen)
{
    const CRect rcBefore = AllObjects();
    const bool bCouldUndo = m_pDoc->CanUndo();
    // The limits are read from the dialog, not written down here, because they are worked out from
    // the diagram. The expected message is built from them below.
    int nMin = 0, nMax = 0;
    bool bStillOpen = false;
    CAnswer answer3("Scale Diagram",
                    [&](wxDialog& dlg)
                    {
                        auto& scale = dynamic_cast<CScaleDiagramDlg&>(dlg);
                        nMin = scale.m_nMin;
                        nMax = scale.m_nMax;
                        Type(dlg, IDC_SCALE_PERCENT, "5%");
                        Click(dlg, wxID_OK);
                        // Click returns after the OK handler has run, so a dialog that is still
                        // modal here has refused the value.
                        bStillOpen = dlg.IsModal();
                        ScreenShot(&dlg, "scale_diagram_refused");
                        // The refusal leaves the modal loop running, so the dialog has to be
                        // cancelled for Command to return.
                        Click(dlg, wxID_CANCEL);
                    });
    Command(ID_SCALE_DIAGRAM);
    EXPECT_TRUE(bStillOpen);
    ASSERT_EQ(1u, Messages().size());
    CString expected;
    // Each %% gives one percent sign: limits of 10 and 400 would read "between 10% and 400%".
    expected.Format("Enter a valid percentage between %d%% and %d%%", nMin, nMax);
    EXPECT_EQ(expected.str(), Messages()[0]);
    // Neither the refused OK nor the Cancel may have touched the diagram or the undo buffer.
    EXPECT_EQ(rcBefore, AllObjects());
    EXPECT_EQ(bCouldUndo, m_pDoc->CanUndo());
}

// Works wholly inside one open dialog and leaves it with Cancel, so the diagram is never scaled.
TEST_F(ScaleDiagramTest, ToPageEmptiesThePercentageAndASpinStepStopsAtTheLimits)
{
    bool bAnswered = false;
    CAnswer answer("Scale Diagram",
                   [&](wxDialog& dlg)
                   {
                       auto& scale = dynamic_cast<CScaleDiagramDlg&>(dlg);
                       // Sends the arrow's event directly to the spin control; the step is then
                       // read back from the percentage field, which the dialog has to update.
                       auto spin = [&](bool bUp)
                       {
                           wxWindow* pSpin = dlg.FindWindow(IDC_SCALE_PERCENT_SPIN);
                           wxSpinEvent e(bUp ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN,
                                         IDC_SCALE_PERCENT_SPIN);
                           e.SetEventObject(pSpin);
                           pSpin->ProcessWindowEvent(e);
                       };
                       // One step at a time, and no further than the limits.
                       spin(false);
                       // One step down from the 100% the dialog starts with.
                       EXPECT_EQ("99%", GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                       CString text;
                       text.Format("%d%%", scale.m_nMax);
                       // Puts the field exactly on the upper limit, so that a single step up would
                       // already leave the range.
                       Type(dlg, IDC_SCALE_PERCENT, text);
                       spin(true);
                       EXPECT_EQ(text.str(), GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                       text.Format("%d%%", scale.m_nMin);
                       Type(dlg, IDC_SCALE_PERCENT, text);
                       spin(false);
                       EXPECT_EQ(text.str(), GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());

                       auto* pToPage = dynamic_cast<wxCheckBox*>(dlg.FindWindow(IDC_SCALE_TO_PAGE));
                       // The click event is sent as well as the value, because emptying and
                       // disabling the field happens in the click handler, not on OK.
                       auto toPage = [&](bool bOn)
                       {
                           pToPage->SetValue(bOn);
                           wxCommandEvent e(wxEVT_CHECKBOX, IDC_SCALE_TO_PAGE);
                           e.SetEventObject(pToPage);
                           pToPage->ProcessWindowEvent(e);
                       };
                       toPage(true);
                       EXPECT_EQ("", GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                       EXPECT_FALSE(dlg.FindWindow(IDC_SCALE_PERCENT)->IsEnabled());
                       EXPECT_FALSE(dlg.FindWindow(IDC_SCALE_PERCENT_SPIN)->IsEnabled());
                       ScreenShot(&dlg, "scale_diagram_to_page");
                       toPage(false);
                       // The last text before the box was ticked was the lower limit, so 100%
                       // shows that unticking resets the field instead of bringing the old value
                       // back.
                       EXPECT_EQ("100%", GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                       EXPECT_TRUE(dlg.FindWindow(IDC_SCALE_PERCENT)->IsEnabled());
                       bAnswered = true;
                       Click(dlg, wxID_CANCEL);
                   });
    Command(ID_SCALE_DIAGRAM);
    EXPECT_TRUE(bAnswered);
}

TEST_F(ScaleDiagramTest,
       ClickingTheStylesOrSelectionChoiceRecomputesTheLimitsAndClampsTheTypedValue)
{
    // Nothing selected: a typed value beyond the limits comes back within
    // them when Scale Styles is clicked; one within them stays as typed.
    bool bAnswered = false;
    CAnswer whole("Scale Diagram",
                  [&](wxDialog& dlg)
                  {
                      auto& scale = dynamic_cast<CScaleDiagramDlg&>(dlg);
                      const int nMin = scale.m_nMin, nMax = scale.m_nMax;
                      // Too large goes to the upper limit, too small and text that is no number go
                      // to the lower one, and 50 lies within the limits, so its text stays just as
                      // typed, without a percent sign.
                      const struct
                      {
                          const char* pszTyped;
                          int nExpected;
                          const char* pszShown; // nullptr: "%d%%" of nExpected
                      } cases[] = {{"5000%", nMax, nullptr},
                                   {"5%", nMin, nullptr},
                                   {"abc", nMin, nullptr},
                                   {"50", 50, "50"}};
                      bool bOn = false;
                      for (const auto& c : cases)
                      {
                          Type(dlg, IDC_SCALE_PERCENT, c.pszTyped);
                          // Flips for each case: on, off, on, off. Both directions of the click
                          // are covered, and the last case leaves the styles off.
                          bOn = !bOn;
                          ClickCheck(dlg, IDC_SCALE_STYLES, bOn);
                          CString shown;
                          shown.Format("%d%%", c.nExpected);
                          // The field and the stored choice are checked separately, because "50"
                          // and "50%" differ as text but give the same number.
                          EXPECT_EQ(c.pszShown ? c.pszShown : shown.str(),
                                    GetCtrlText(&dlg, IDC_SCALE_PERCENT).str())
                              << c.pszTyped;
                          EXPECT_EQ(c.nExpected, scale.m_choices.nPercent) << c.pszTyped;
                          EXPECT_EQ(bOn ? TRUE : FALSE, scale.m_choices.bStyles);
                      }
                      // The limits were worked out again on each click, but for the same whole
                      // diagram, so they end where they began.
                      EXPECT_EQ(nMin, scale.m_nMin);
                      EXPECT_EQ(nMax, scale.m_nMax);
                      bAnswered = true;
                      Click(dlg, wxID_CANCEL);
                  });
    Command(ID_SCALE_DIAGRAM);
    ASSERT_TRUE(bAnswered);

    // One figure selected: its limits, and the whole drawing's once the
    // selection choice goes off.
    int nAllMin = 0, nAllMax = 0, nBase = 0;
    // The last argument tells whether the limits are for the whole diagram, FALSE, or for the
    // selection, TRUE. nBase is only a place for the third result and is not checked.
    GetScaleLimits(*m_pDoc, nAllMin, nAllMax, nBase, FALSE);
    CFigure* pFig = nullptr;
    int nFigMin = 0, nFigMax = 0;
    // Looks for a figure that may grow further than the whole drawing. Only then does switching
    // from the selection to the whole lower the upper limit, which is what the dialog below has to
    // show.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE || pObj->IsGrouped() ||
            static_cast<CFigure*>(pObj)->IsLabel())
            continue;
        // The limits are asked for the selection, so each candidate has to be the only selected
        // object. The loop ends as soon as one fits, which leaves that figure selected for the
        // command.
        m_pDoc->DeselectAll();
        m_pDoc->AddObjToSel(pObj, 2, FALSE);
        GetScaleLimits(*m_pDoc, nFigMin, nFigMax, nBase, TRUE);
        if (nFigMax > nAllMax) pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    bAnswered = false;
    CAnswer selection("Scale Diagram",
                      [&](wxDialog& dlg)
                      {
                          auto& scale = dynamic_cast<CScaleDiagramDlg&>(dlg);
                          EXPECT_EQ(nFigMax, scale.m_nMax);
                          CString typed;
                          typed.Format("%d%%", nFigMax);
                          Type(dlg, IDC_SCALE_PERCENT, typed);
                          // Going from the figure to the whole drawing: with limits of 400 and
                          // 200, the typed 400% has to come back as 200%.
                          ClickCheck(dlg, IDC_SCALE_SELECTED_ONLY, false);
                          // The dialog's lower limit is the larger of the drawing's own and the
                          // one its text allows.
                          EXPECT_EQ(std::max(nAllMin, scale.m_choices.nTextMin), scale.m_nMin);
                          EXPECT_EQ(nAllMax, scale.m_nMax);
                          CString shown;
                          shown.Format("%d%%", nAllMax);
                          EXPECT_EQ(shown.str(), GetCtrlText(&dlg, IDC_SCALE_PERCENT).str());
                          bAnswered = true;
                          Click(dlg, wxID_CANCEL);
                      });
    Command(ID_SCALE_DIAGRAM);
    EXPECT_TRUE(bAnswered);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScaleDiagramTest, ScalingTheStylesWarnsFirstCancelChangesNothingAndOkEmptiesTheUndoBuffer)
{
    const CRect rcBefore = AllObjects();
    // Something to undo before, so that the emptied buffer shows.
    m_pDoc->SelectAll();
    // Moving all objects to the front gives a known undo step. Without it, a buffer that was empty
    // from the start would pass for an emptied one.
    Command(33027); // Front
    m_pDoc->DeselectAll();
    ASSERT_TRUE(m_pDoc->CanUndo());
    const int nStep = m_pDoc->GetLastUndoStep(nullptr);

    // Cancel has to come first: it is checked against the undo step made above, which the OK round
    // wipes out.
    for (const bool bOk : {false, true})
    {
        // Declared inside the loop, so a round in which the warning does not appear leaves it
        // empty and fails the comparison.
        std::string warning;
        CAnswer answer4("Scale Diagram",
                        [&](wxDialog& dlg)
                        {
                            Type(dlg, IDC_SCALE_PERCENT, "80%");
                            Tick(dlg, IDC_SCALE_STYLES, true);
                            Click(dlg, wxID_OK);
                        });
        // Set up along with the first answer, because the warning comes up during the same
        // command, where the test could not step in.
        CAnswer answer5("Warning",
                        [&](wxDialog& warn)
                        {
                            // The label wraps its text at line ends.
                            warning = GetCtrlText(&warn, IDC_WARNING_TEXT).str();
                            std::replace(warning.begin(), warning.end(), '\n', ' ');
                            if (bOk) ScreenShot(&warn, "scale_styles_warning");
                            Click(warn, bOk ? wxID_OK : wxID_CANCEL);
                        });
        Command(ID_SCALE_DIAGRAM);
        EXPECT_EQ("The Undo feature will not work for scaling the diagram and its styles.",
                  warning);
        // Answering the warning either way leaves it switched on, so the second round gets it too.
        EXPECT_EQ(1, ZarnSettings().WarnNoUndoScale);
        if (!bOk)
        {
            EXPECT_EQ(rcBefore, AllObjects());
            ASSERT_TRUE(m_pDoc->CanUndo());
            EXPECT_EQ(nStep, m_pDoc->GetLastUndoStep(nullptr));
        }
        else
        {
            // 80% has to make the drawing narrower; how much exactly is not the point here.
            EXPECT_LT(AllObjects().Width(), rcBefore.Width());
            EXPECT_FALSE(m_pDoc->CanUndo());
            EXPECT_FALSE(Enabled(ID_EDIT_UNDO_CMD));
        }
    }
    // The styles choice was kept: the next dialog starts with it.
    BOOL bStylesAtStart = FALSE;
    CAnswer answer6("Scale Diagram",
                    [&](wxDialog& dlg)
                    {
                        bStylesAtStart =
                            dynamic_cast<wxCheckBox*>(dlg.FindWindow(IDC_SCALE_STYLES))->GetValue();
                        Tick(dlg, IDC_SCALE_STYLES, false); // back to the start value
                        Click(dlg, wxID_OK);                // 100 %: nothing happens
                    });
    Command(ID_SCALE_DIAGRAM);
    // Starts as FALSE, so this also fails if the third dialog never opened.
    EXPECT_TRUE(bStylesAtStart);
}

// Scales one selected figure and checks both it and the whole drawing, before and after Undo.
TEST_F(ScaleDiagramTest, OnlyTheSelectionScalesAndTheStylesChoiceIsHiddenThen)
{
    CFigure* pFig = nullptr;
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        // Takes the first plain figure. Labels, junctions and grouped objects are left out, so
        // that the figure's own rectangle shows the scaling.
        if (pObj->GetKind() == OBJKIND_FIGURE && !static_cast<CFigure*>(pObj)->IsLabel() &&
            !static_cast<CFigure*>(pObj)->IsJunction() && !pObj->IsGrouped())
            pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    m_pDoc->DeselectAll();
    m_pDoc->AddObjToSel(pFig, 2, FALSE);
    const CRect rcFig = pFig->GetBounds();
    const CRect rcAll = AllObjects();
    CAnswer answer7("Scale Diagram",
                    [&](wxDialog& dlg)
                    {
                        // Styles belong to the whole diagram, so the choice is not offered while
                        // something is selected.
                        EXPECT_FALSE(dlg.FindWindow(IDC_SCALE_STYLES)->IsShown());
                        Type(dlg, IDC_SCALE_PERCENT, "150%");
                        Click(dlg, wxID_OK);
                    });
    Command(ID_SCALE_DIAGRAM);
    // Asks for more than 125%, well below the 150% typed: a figure 200 wide should become about
    // 300 and has to pass 250. This leaves room for rounding or limits on the figure.
    EXPECT_GT(pFig->GetBounds().Width(), rcFig.Width() * 5 / 4);
    EXPECT_NEAR(rcFig.left, pFig->GetBounds().left, 8);
    Command(ID_EDIT_UNDO);
    // The same pointer is read after Undo, so the step has to restore the figure in place.
    EXPECT_EQ(rcFig, pFig->GetBounds());
    EXPECT_EQ(rcAll, AllObjects());
}

TEST_F(ScaleDiagramTest, TheStylesItemsStayGreyedUntilThereAreStylesSheets)
{
    // Checks first that the items exist in the menu bar, since Enabled asks the update rules and
    // would not notice a missing item.
    wxMenuBar* pMenus = m_pFrame->GetMenuBar();
    for (UINT nId : {ID_FIG_STYLES, ID_LABEL_STYLES, ID_CON_STYLES, ID_SCALE_DIAGRAM})
        EXPECT_NE(pMenus->FindItem(WxIdOfCommand(nId)), nullptr) << nId;
    // The program's dialogs have all three styles sheets.
    for (UINT nId : {ID_FIG_STYLES, ID_LABEL_STYLES, ID_CON_STYLES})
        EXPECT_TRUE(Enabled(nId)) << nId;
    {
        // The plain base class offers no sheets, which is enough to grey the items.
        IStyleDialogs none;
        // The inner block ends this override before the noting sheets are installed, so the two
        // never overlap.
        CScopedStyleServices scope(&none, nullptr);
        for (UINT nId : {ID_FIG_STYLES, ID_LABEL_STYLES, ID_CON_STYLES})
            EXPECT_FALSE(Enabled(nId)) << nId;
    }
    CNotingStyleDialogs sheets;
    CScopedStyleServices scope(&sheets, nullptr);
    for (UINT nId : {ID_FIG_STYLES, ID_LABEL_STYLES, ID_CON_STYLES})
        EXPECT_TRUE(Enabled(nId)) << nId;
}

TEST_F(ScaleDiagramTest, EachStylesSheetOpensOnTheStyleTheSelectionOrTheDocumentSuggests)
{
    CNotingStyleDialogs sheets;
    CScopedStyleServices scope(&sheets, nullptr);
    CFigStylesLibrary* pStyles = m_pDoc->GetFigStyles();
    ASSERT_NE(pStyles, nullptr);

    // A selected figure of a style: its style, with the figure as sample.
    CFigure* pFig = nullptr;
    CConnector* pCon = nullptr;
    // Goes through the whole list and keeps the first fitting figure and the first fitting
    // connector. A negative m_nStyle means the object follows no style, so it could not suggest
    // one.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        if (pObj->IsGrouped()) continue;
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* p = static_cast<CFigure*>(pObj);
            if (!pFig && !p->IsLabel() && !p->IsJunction() && p->m_nStyle >= 0) pFig = p;
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR && !pCon &&
                 static_cast<CConnector*>(pObj)->m_nStyle >= 0)
            pCon = static_cast<CConnector*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    m_pDoc->DeselectAll();
    m_pDoc->AddObjToSel(pFig, 2, FALSE);
    Command(ID_FIG_STYLES);
    ASSERT_EQ(1u, sheets.m_sheets.size());
    // Kind 0 is the figure sheet, opened on the very style the figure carries.
    EXPECT_EQ(std::make_pair(0, pFig->m_nStyle), sheets.m_sheets[0]);
    ASSERT_TRUE(sheets.m_bSample);
    // The sample has to describe the selected figure: its size and its symbol.
    EXPECT_EQ(pFig->GetBounds().Width(), sheets.m_sample.nWidth);
    EXPECT_EQ(pFig->GetBounds().Height(), sheets.m_sample.nHeight);
    EXPECT_EQ(pFig->m_attribs.m_nSymbol, sheets.m_sample.nSymbol);
    // The document remembers the style that was opened, which is a later fallback when nothing is
    // selected.
    EXPECT_EQ(pFig->m_nStyle, m_pDoc->m_nLastEditedFigStyle);
    // The hint came once, and with its box left ticked it stays away.
    ASSERT_EQ(1u, sheets.m_hints.size());
    // Position 0 means that the hint starts with this sentence; the rest of its text is left open.
    EXPECT_EQ(0u, sheets.m_hints[0].find("Styles are saved in each diagram."));
    EXPECT_EQ(0, ZarnSettings().RemindStyles);

    // Nothing selected, no current label style and none opened before: the
    // first label style.
    m_pDoc->DeselectAll();
    // Both fallbacks are cleared, so that only the last one remains, the first label style in the
    // library.
    m_pDoc->m_nCurLblStyle = -1;
    m_pDoc->m_nLastEditedLblStyle = -1;
    Command(ID_LABEL_STYLES);
    ASSERT_EQ(2u, sheets.m_sheets.size());
    // Labels and figures share one library, so the first label style has to be translated to its
    // index there.
    EXPECT_EQ(std::make_pair(1, pStyles->GetLabelStyleIndex(0)), sheets.m_sheets[1]);
    // With nothing selected there is no figure to show as a sample.
    EXPECT_FALSE(sheets.m_bSample);
    EXPECT_EQ(1u, sheets.m_hints.size());

    // A style of the other kind is refused: no sheet.
    ShowStylesSheet(*m_pView, TRUE, pStyles->GetFigStyleIndex(0));
    // TRUE asks for the label sheet while the index belongs to a figure style, so the count stays
    // at two.
    EXPECT_EQ(2u, sheets.m_sheets.size());

    // A selected connector: its style.
    if (pCon)
    {
        // Nothing is selected at this point, so the connector becomes the only selected object.
        m_pDoc->AddObjToSel(pCon, 2, FALSE);
        Command(ID_CON_STYLES);
        ASSERT_EQ(3u, sheets.m_sheets.size());
        EXPECT_EQ(std::make_pair(2, pCon->m_nStyle), sheets.m_sheets[2]);
        EXPECT_EQ(pCon->m_nStyle, m_pDoc->m_nLastEditedConStyle);
    }
}

TEST_F(ScaleDiagramTest, InsertSymbolAddsTheGallerysChoiceAsOneSelectedFigureAndCancelAddsNothing)
{
    // Copies the services the fixture installed, so messages still go to m_shell, and changes only
    // the symbols folder.
    CZarnServices services = ZarnServices();
    services.pfnSymbolsFolder = [] { return CString(TT_EDITOR_SYMBOLS "/"); };
    CScopedZarnServices folder(services);
    // The categories are shared by the whole program. They are emptied here and again at the end,
    // so that those of this folder and those of other tests do not mix.
    GetFigSymbolCategories().RemoveAll();
    {
        // Without a gallery the item stays greyed.
        IStyleDialogs none;
        CScopedStyleServices scope(&none, nullptr);
        EXPECT_FALSE(Enabled(kInsertSymbol));
    }
    // Once the block ends, the fixture's dialogs are in force again, and they do have a gallery.
    ASSERT_TRUE(Enabled(kInsertSymbol));
    const int nBefore = m_pDoc->GetObjCount();
    const int nStepBefore = m_pDoc->CanUndo() ? m_pDoc->GetLastUndoStep(nullptr) : -1;

    bool bAnswered = false;
    CAnswer cancel("Figure Symbol Gallery",
                   [&](wxDialog& dlg)
                   {
                       bAnswered = true;
                       Click(dlg, wxID_CANCEL);
                   });
    Command(kInsertSymbol);
    ASSERT_TRUE(bAnswered);
    EXPECT_EQ(nBefore, m_pDoc->GetObjCount());
    // The last step is compared as well as the object count, so an empty step left behind by
    // Cancel would show.
    EXPECT_EQ(nStepBefore, m_pDoc->CanUndo() ? m_pDoc->GetLastUndoStep(nullptr) : -1);

    std::string strChosen;
    bAnswered = false;
    CAnswer ok("Figure Symbol Gallery",
               [&](wxDialog& dlg)
               {
                   auto& gallery = dynamic_cast<CFigSymbolGalleryDlg&>(dlg);
                   wxListBox* pList = gallery.GetCategoryList();
                   // Looks the category up by its exact name, case included, so the symbols folder
                   // has to contain it.
                   pList->SetSelection(pList->FindString("Use Cases and Actors", true));
                   // SetSelection sends no event from code, so the handler that fills the grid is
                   // called by hand. It has to run before a symbol is picked, as the grid depends
                   // on the category.
                   gallery.OnSelectCategory();
                   gallery.GetGrid()->SetSel(1);
                   // The name is copied while the dialog is open, for comparison with the inserted
                   // figure after the command has ended.
                   if (gallery.m_pResult) strChosen = gallery.m_pResult->m_symbol.m_strName.str();
                   bAnswered = true;
                   Click(dlg, wxID_OK);
               });
    Command(kInsertSymbol);
    ASSERT_TRUE(bAnswered);
    ASSERT_FALSE(strChosen.empty());
    EXPECT_EQ(nBefore + 1, m_pDoc->GetObjCount());
    EXPECT_EQ(UDMAC_INSFROMGALLERY, m_pDoc->GetLastUndoStep(nullptr));
    int nSelected = 0;
    CFigure* pFig = m_pDoc->GetSelectedFig(0, 0, &nSelected);
    ASSERT_NE(pFig, nullptr);
    EXPECT_EQ(1, nSelected);
    // The figure holds an index into the document's own symbols, not the gallery's, so the two are
    // matched by name.
    const CFigureSymbol* pSymbol = m_pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol);
    ASSERT_NE(pSymbol, nullptr);
    EXPECT_EQ(strChosen, pSymbol->m_strName.str());
    Picture("sample_with_inserted_symbol");
    Command(ID_EDIT_UNDO);
    // One Undo takes the figure away again, so the insertion was a single step.
    EXPECT_EQ(nBefore, m_pDoc->GetObjCount());
    EXPECT_TRUE(Messages().empty());
    GetFigSymbolCategories().RemoveAll();
}
