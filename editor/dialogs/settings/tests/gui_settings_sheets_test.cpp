// The Options and Diagram Properties sheets in the main window on the sample
// diagram (run under xvfb-run), opened from the menus and answered as a
// user would: what OK stores in the settings and the diagram, what it
// repaints and records for Undo, the values the pages show and refuse, and
// which page each sheet opens on. With TT_RENDER_PNG_DIR set, every page of
// both sheets is written there as a picture.
#include "editor/dialogs/controls/check_list_ctrl.h"
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/settings/options_sheet.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/tests/modal_answer.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_help.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/toolkit/doc_base.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

// The toolkit's drawing of a widget into a cairo context, for pictures.
typedef struct _GtkWidget GtkWidget;
// Declared by hand with GTK 3's signature, so that the GTK headers are not needed here. The
// declaration has to stay the same as the library's, since C linkage does not check the argument
// types.
extern "C" void gtk_widget_draw(GtkWidget* widget, cairo_t* cr);

namespace
{

// Counts the repaints the document asks of its views.
class CRepaintCounter : public IDocViewObserver
{
public:
    // Counts every notification, whatever its arguments say. The counter runs from SetUp on, so a
    // test sets it to zero just before the action it wants to measure.
    void OnDocUpdate(CDocBase*, void*, LPARAM, void*) override { ++m_nCount; }
    int m_nCount = 0;
};

// Types into an edit or the edit of a combo box as the user would: the
// change notification comes with it.
void TypeIntoSheet(wxWindow& page, int nId, const char* pszText)
{
    wxWindow* pCtrl = page.FindWindow(nId);
    ASSERT_NE(nullptr, pCtrl) << nId;
    // The combo box is tested first, and what is not one has to be a text control; for another
    // class the reference cast throws.
    if (auto* pCombo = dynamic_cast<wxComboBox*>(pCtrl))
        pCombo->SetValue(pszText);
    else
        dynamic_cast<wxTextCtrl&>(*pCtrl).SetValue(pszText);
}

std::string Text(wxWindow& page, int nId)
{
    return GetCtrlText(&page, nId).GetString();
}

// Selects an item of a drop-down list by its exact text and sends the event for it, because
// SetSelection alone sends none. The handlers have run when the call returns, so the page's other
// controls can be checked at once.
void Choose(wxWindow& page, int nId, const char* pszItem)
{
    auto* pList = dynamic_cast<wxChoice*>(page.FindWindow(nId));
    ASSERT_NE(nullptr, pList) << nId;
    const int n = pList->FindString(pszItem, true);
    ASSERT_NE(n, wxNOT_FOUND) << pszItem;
    pList->SetSelection(n);
    wxCommandEvent chosen(wxEVT_CHOICE, nId);
    chosen.SetEventObject(pList);
    chosen.SetInt(n);
    pList->ProcessWindowEvent(chosen);
}

// Gives an empty string for a missing control, a control of another class or a list with nothing
// selected, so a comparison with an item's text fails cleanly in these cases.
std::string Chosen(wxWindow& page, int nId)
{
    auto* pList = dynamic_cast<wxChoice*>(page.FindWindow(nId));
    if (!pList || pList->GetSelection() == wxNOT_FOUND) return "";
    return pList->GetString(pList->GetSelection()).utf8_string();
}

// SetValue turns the button on, and its group mates off, without an event; the page learns of the
// click from the event built here.
void ClickRadio(wxWindow& page, int nId)
{
    auto* pRadio = dynamic_cast<wxRadioButton*>(page.FindWindow(nId));
    ASSERT_NE(nullptr, pRadio) << nId;
    pRadio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, nId);
    click.SetEventObject(pRadio);
    click.SetInt(1);
    pRadio->ProcessWindowEvent(click);
}

// The sheet drawn by the toolkit into a picture of its size, written as a
// PNG file when TT_RENDER_PNG_DIR names a folder. Drawn off the screen, the
// picture does not depend on what the virtual display shows.
bool Shoot(CSheetFrame& sheet, const std::string& name)
{
    // The picture has the size of the sheet window, and the surface and context made here are
    // released before the function returns, whether or not a file is written.
    const wxSize size = sheet.GetSize();
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cr = cairo_create(pSurface);
    // A new ARGB surface is transparent; painting it white first gives the parts that the widget
    // does not draw a solid background.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(static_cast<GtkWidget*>(static_cast<void*>(sheet.GetHandle())), cr);
    cairo_destroy(cr);
    cairo_surface_flush(pSurface);
    // The result tells whether drawing succeeded. It is taken before the file is written, so the
    // tests do the same check with and without TT_RENDER_PNG_DIR.
    const bool bOk = cairo_surface_status(pSurface) == CAIRO_STATUS_SUCCESS;
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(pSurface, (std::string(dir) + "/" + name + ".png").c_str());
    cairo_surface_destroy(pSurface);
    return bOk;
}

// Steps run one per timer tick, so that the loop paints the windows between
// them; the last one should close the sheet.
class CSteps : public wxTimer
{
public:
    // Replaces the list and starts again at its first step, one every 250 ms. Starting a running
    // timer restarts it, so one object can serve a second sheet after the first.
    void Run(std::vector<std::function<void()>> steps)
    {
        m_steps = std::move(steps);
        m_nNext = 0;
        Start(250);
    }
    // The index moves on before the step runs, so a tick that arrives while a step is still
    // handling events takes the next step and does not repeat this one. When no steps are left,
    // the next tick stops the timer.
    void Notify() override
    {
        if (m_nNext >= m_steps.size()) return Stop();
        m_steps[m_nNext++]();
    }

private:
    std::vector<std::function<void()>> m_steps;
    size_t m_nNext = 0;
};

// The steps that show every page of the sheet and take its picture, then
// press Cancel.
std::vector<std::function<void()>> PageShots(CSheetFrame& sheet, const char* pszPrefix)
{
    // Two steps for each page: one selects it and the next takes the picture, so that the timer
    // pause between them lets the page be painted. Six pages make 12 steps plus Cancel, about
    // three seconds. The steps refer to the sheet and the prefix, which must outlive them.
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
    {
        steps.push_back([&sheet, i] { sheet.GetTabControl()->SetSelection(i); });
        steps.push_back(
            [&sheet, i, pszPrefix]
            {
                // IsShownOnScreen also asks the parents, so it fails for a page whose tab is not
                // the selected one.
                EXPECT_TRUE(sheet.GetActivePage()->IsShownOnScreen()) << i;
                EXPECT_TRUE(Shoot(sheet, std::string(pszPrefix) + "_" + std::to_string(i)));
            });
    }
    steps.push_back([&sheet] { sheet.PressButton(ID_SHEET_CANCEL); });
    return steps;
}

// The Shadows page on a preset, as a picture, before the steps that end the
// sheet.
void AddPresetShot(std::vector<std::function<void()>>& steps, CDPropSheet& sheet)
{
    // The last step is the one that closes the sheet, so the list must not be empty. Inserting in
    // front of it keeps the closing step last; behind it the new steps would run on a sheet that
    // is gone.
    const auto end = steps.end() - 1;
    steps.insert(end,
                 {[&sheet]
                  {
                      // Choosing the preset and taking its picture are separate steps too, for the
                      // same pause in between.
                      EXPECT_TRUE(sheet.SetActivePage(5));
                      Choose(sheet.m_shadow, IDC_DP_SHADOW_PRESETS, "Medium Shadow");
                  },
                  [&sheet] { EXPECT_TRUE(Shoot(sheet, "diagram_properties_medium_shadow")); }});
}

// Runs the main window with an open sample document. The tests open a sheet through its menu
// command and act on its page objects inside the answer, then compare the settings, the document,
// the repaint count and the undo state.
class SettingsSheetsTest : public testing::Test
{
protected:
    // The sheets are installed before the window exists and the sample is opened last. A failed
    // ASSERT skips the test body but not TearDown, so m_pFrame and m_pDoc may still be null there.
    void SetUp() override
    {
        CZarnServices services = ZarnServices();
        services.pShell = &m_shell;
        m_pScoped = new CScopedZarnServices(services);
        InstallStandardUndoEngine();
        if (g_shadowPresets.GetCount() == 0) g_shadowPresets.BuildDefaults();
        // The installed sheets are global. The earlier ones are kept, to be put back in TearDown.
        m_savedSheets = SettingsSheets();
        InstallOptionsSheet();
        InstallDiagramPropertiesSheet();
        // The page each sheet was last left on is global as well. Setting it to 0 makes a test
        // independent of those that ran before it.
        OptionsLastPage() = 0;
        DiagPropsLastPage() = 0;
        m_profile.SetRegistryKey("Settings Sheets Test");
        m_pParts = new CZarnWindowParts;
        m_pParts->SetProfile(&m_profile);
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        wxTheApp->ProcessIdle();
        m_pDoc = m_pFrame->GetActiveDoc();
        ASSERT_NE(m_pDoc, nullptr);
        // The counter is a member of the fixture and does not belong to the document, so TearDown
        // has to take it off again before the document goes.
        m_pDoc->AddViewObserver(&m_repaints);
        // Notes the last undo step that opening the sample may have left; -1 stands for nothing to
        // undo. MadeUndoStep compares with this.
        m_nUndoStep = m_pDoc->CanUndo() ? m_pDoc->GetLastUndoStep(nullptr) : -1;
    }
    void TearDown() override
    {
        if (m_pDoc) m_pDoc->RemoveViewObserver(&m_repaints);
        if (m_pFrame)
        {
            // A modified document would ask about saving when the frame closes. Tests that press
            // OK leave it modified, so the flag is cleared first.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            // The windows are destroyed during idle processing after Close, so the idle passes
            // come before the window parts are deleted.
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        SetActiveZarnView(nullptr);
        SettingsSheets() = m_savedSheets;
        delete m_pScoped;
        SetUndoEngine(nullptr);
    }
    // Runs the command with the answer acting on the sheet of the caption.
    template <typename TSheet>
    void RunSheet(UINT nCommand, const char* pszCaption, std::function<void(TSheet&)> act)
    {
        // Set as soon as the dialog appears, before the test's own function runs. It shows that
        // the sheet opened; a failed ASSERT inside that function is reported on its own.
        bool bAnswered = false;
        CAnswer answer(pszCaption,
                       [&](wxDialog& dlg)
                       {
                           bAnswered = true;
                           act(dynamic_cast<TSheet&>(dlg));
                       });
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
        // Comes back after the sheet has closed, since the modal loop runs inside the command. The
        // function given by the test must therefore close the sheet, or arrange for it to be
        // closed later as the page pictures do.
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
        ASSERT_TRUE(bAnswered) << pszCaption;
    }
    void Options(UINT nCommand, std::function<void(COptionsSheet&)> act)
    {
        RunSheet<COptionsSheet>(nCommand, "Options", std::move(act));
    }
    void DiagramProperties(std::function<void(CDPropSheet&)> act)
    {
        RunSheet<CDPropSheet>(ID_DIAGRAM_PROPERTIES, "Diagram Properties", std::move(act));
    }
    // Compares the kind of the last step with the one noted in SetUp, which is how a test sees
    // whether OK recorded something. With an empty undo buffer the answer is no.
    bool MadeUndoStep() const
    {
        return m_pDoc->CanUndo() && m_pDoc->GetLastUndoStep(nullptr) != m_nUndoStep;
    }

    CTempRegistry m_registry;
    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CAppProfile m_profile;
    CSettingsSheets m_savedSheets;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CRepaintCounter m_repaints;
    int m_nUndoStep = -1;
};

} // namespace

// Enters the six presets out of order and expects them sorted in the settings, the Zoom menu, the
// toolbar list and the profile. The second part enters a value that is refused.
TEST_F(SettingsSheetsTest, ZoomPresetsAreStoredSortedAndTheZoomMenuAndToolbarListShowThem)
{
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                ASSERT_TRUE(sheet.SetActivePage(2));
                // Sorted, 400, 50, 100, 25, 200, 800 become 25, 50, 100, 200, 400, 800, so each of
                // the first five has to move to another place. The six edits have consecutive
                // numbers, which the loop relies on.
                const char* presets[6] = {"400", "50", "100", "25", "200", "800"};
                for (int i = 0; i < 6; ++i)
                    TypeIntoSheet(sheet.m_zoom, IDC_OPT_ZOOM1 + i, presets[i]);
                sheet.PressButton(ID_SHEET_OK);
            });
    const int expected[6] = {25, 50, 100, 200, 400, 800};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ZarnSettings().Zoom[i], expected[i]) << i;
    wxMenuBar* pMenus = m_pFrame->GetMenuBar();
    wxComboBox* pBox = m_pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO);
    ASSERT_NE(pBox, nullptr);
    ASSERT_EQ(pBox->GetCount(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        wxMenuItem* pItem = pMenus->FindItem(WxIdOfCommand(ID_ZOOM_PRESET1 + i));
        ASSERT_NE(pItem, nullptr);
        // The menu item carries its position as the access key: the first one reads "&1 25%". The
        // toolbar list shows the bare percentage.
        EXPECT_EQ(pItem->GetItemLabel(), wxString::Format("&%d %d%%", i + 1, expected[i]));
        EXPECT_EQ(pBox->GetString(i), wxString::Format("%d%%", expected[i]));
    }
    // The settings were saved.
    EXPECT_EQ(m_profile.GetProfileInt("Options", "Zoom1", 0), 25u);
    EXPECT_EQ(m_profile.GetProfileInt("Options", "Zoom6", 0), 800u);

    // A preset outside 10 to 1000 is refused and the sheet stays open.
    Options(ID_ZOOM_SET_INTERVALS,
            [&](COptionsSheet& sheet)
            {
                EXPECT_EQ(sheet.GetActiveIndex(), 2);
                TypeIntoSheet(sheet.m_zoom, IDC_OPT_ZOOM1, "5");
                // The shell collects its messages, so the count before OK is needed to show that
                // the refusal added exactly one.
                const size_t nBefore = m_shell.m_texts.size();
                sheet.PressButton(ID_SHEET_OK);
                ASSERT_EQ(m_shell.m_texts.size(), nBefore + 1);
                EXPECT_EQ(m_shell.m_texts.back(),
                          "Zoom intervals must be a valid value between 10% and 1000%");
                EXPECT_TRUE(sheet.IsModal());
                // The refused OK left the sheet modal. Without Cancel it would stay open and the
                // command would not return. Cancel also makes sure that the 5 does not reach the
                // settings.
                sheet.PressButton(ID_SHEET_CANCEL);
            });
    EXPECT_EQ(ZarnSettings().Zoom[0], 25);
}

TEST_F(SettingsSheetsTest, CentimetresShowTheScreenHeightInThemAndTheSheetReopensOnItsLastPage)
{
    ZarnSettings().Metric = 0;
    ZarnSettings().ScreenHeight = 9.0f;
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                EXPECT_EQ(sheet.GetActiveIndex(), 0);
                ClickRadio(sheet.m_general, IDC_OPT_METRIC);
                ASSERT_TRUE(sheet.SetActivePage(2));
                // 9 inches appear as 9 * 2.56 = 23.04; with 2.54 centimetres to the inch it would
                // be 22.86, so the text shows which factor the page uses. The comparison covers
                // the start of the text and leaves a unit after the number open.
                EXPECT_EQ(Text(sheet.m_zoom, IDC_OPT_SCREEN_HEIGHT).rfind("23.04", 0), 0u)
                    << Text(sheet.m_zoom, IDC_OPT_SCREEN_HEIGHT);
                ASSERT_TRUE(sheet.SetActivePage(3));
                sheet.PressButton(ID_SHEET_CANCEL);
            });
    EXPECT_EQ(ZarnSettings().Metric, 0) << "Cancel changes nothing";
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                // The page is remembered although the sheet was cancelled: Cancel drops the
                // values, not the position.
                EXPECT_EQ(sheet.GetActiveIndex(), 3);
                sheet.PressButton(ID_SHEET_CANCEL);
            });
    Options(ID_ZOOM_SET_INTERVALS,
            [&](COptionsSheet& sheet)
            {
                // This command opens on the Zoom page whatever page was last used, which was 3
                // just before.
                EXPECT_EQ(sheet.GetActiveIndex(), 2);
                sheet.PressButton(ID_SHEET_CANCEL);
            });
}

// Changes colours and two other settings, presses Restore Defaults and then OK. The colours have
// to come back as defaults while the rulers and the autosave interval keep their changed values.
TEST_F(SettingsSheetsTest, RestoreDefaultsResetsOnlyTheColoursAndANewGridColourRepaintsTheViews)
{
    CZarnSettings& cfg = ZarnSettings();
    cfg.PageColor = 0x123456;
    cfg.GridColor = 0x00FF00;
    cfg.ConPtColor = 0x0494FC;
    cfg.ShowRulers = 0;
    cfg.AutoSaveMinutes = 25;
    // Opening the sample may already have repainted the views, so the count starts again here.
    m_repaints.m_nCount = 0;
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                ASSERT_TRUE(sheet.SetActivePage(3));
                // The click goes straight to the button's handlers. The new colours reach the
                // settings with OK, not with this button.
                wxCommandEvent click(wxEVT_BUTTON, IDC_OPT_RESTORE_DEFAULTS);
                sheet.m_colors.FindWindow(IDC_OPT_RESTORE_DEFAULTS)->ProcessWindowEvent(click);
                sheet.PressButton(ID_SHEET_OK);
            });
    EXPECT_EQ(cfg.PageColor, 0xFFFFFFu);
    EXPECT_EQ(cfg.OffPageColor, 0xFCFCCCu);
    EXPECT_EQ(cfg.MarginsColor, 0x808080u);
    EXPECT_EQ(cfg.GridColor, 0xC0C0C0u);
    // The colours are in 0xBBGGRR order, so 0x0000FF is red here and 0x00FFFF in the next line is
    // yellow.
    EXPECT_EQ(cfg.HandleColor, 0x0000FFu);
    EXPECT_EQ(cfg.ReshapeHandleColor, 0x00FFFFu);
    EXPECT_EQ(cfg.ConPtColor, 0x0494FCu);
    EXPECT_EQ(cfg.ShowRulers, 0);
    EXPECT_EQ(cfg.AutoSaveMinutes, 25);
    EXPECT_GT(m_repaints.m_nCount, 0) << "the new colours are painted";
    EXPECT_FALSE(MadeUndoStep());
}

// Opens the sheet twice. The first time there are five pages; checking item 14 turns on the branch
// labels, and the page for their texts is there when the sheet is opened again.
TEST_F(SettingsSheetsTest, TheGeneralPageStepsTheScaleStoresTheQualityAndAddsBranchLabelsNextTime)
{
    CZarnSettings& cfg = ZarnSettings();
    cfg.DisplayQuality = 2;
    cfg.EnableOldBranchLabels = 0;
    cfg.ScaleImport = 100;
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                EXPECT_EQ(sheet.GetPageCount(), 5);
                auto* pList =
                    dynamic_cast<CCheckListCtrl*>(sheet.m_general.FindWindow(IDC_OPT_CHECKLIST));
                ASSERT_NE(pList, nullptr);
                ASSERT_EQ(pList->GetItemCount(), kOptGeneralItems);
                EXPECT_FALSE(pList->GetCheck(22)) << "a quality of 2 is not high quality";
                pList->SetCheck(14, TRUE);
                EXPECT_EQ(Text(sheet.m_general, IDC_OPT_SCALE), "100 %");
                sheet.m_general.StepScale(true);
                EXPECT_EQ(Text(sheet.m_general, IDC_OPT_SCALE), "105 %");
                // One step is 5 %. From 105, a hundred steps would lead to 605, so 500 shows the
                // upper limit; a hundred steps back from there would reach 0, so 5 shows the lower
                // one.
                for (int i = 0; i < 100; ++i)
                    sheet.m_general.StepScale(true);
                EXPECT_EQ(Text(sheet.m_general, IDC_OPT_SCALE), "500 %");
                for (int i = 0; i < 100; ++i)
                    sheet.m_general.StepScale(false);
                EXPECT_EQ(Text(sheet.m_general, IDC_OPT_SCALE), "5 %");
                EXPECT_TRUE(pList->GetCheck(14)) << "the spin keeps the list as the user left it";
                sheet.PressButton(ID_SHEET_OK);
            });
    // The unchecked high quality item is stored as 0, which replaces the 2 from before although
    // the user did not touch the item.
    EXPECT_EQ(cfg.DisplayQuality, 0);
    EXPECT_EQ(cfg.ScaleImport, 5);
    EXPECT_EQ(cfg.EnableOldBranchLabels, 1);
    EXPECT_EQ(cfg.AutoLabelDecisionTxt, "\\sect y\\sect n") << "a page never shown changes nothing";
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                ASSERT_EQ(sheet.GetPageCount(), 6);
                ASSERT_TRUE(sheet.SetActivePage(5));
                // The stored text "\sect y\sect n" is cut at its separators, which puts "y" in the
                // first corner field and "n" in the second.
                EXPECT_EQ(Text(sheet.m_autoLabel, IDC_OPT_CORNER_RIGHT), "y");
                EXPECT_EQ(Text(sheet.m_autoLabel, IDC_OPT_CORNER_BOTTOM), "n");
                EXPECT_FALSE(sheet.m_autoLabel.FindWindow(IDC_OPT_CORNER_TOP)->IsShown())
                    << "the corners show only while branches are labelled";
                sheet.PressButton(ID_SHEET_OK);
            });
    // The four corners each after the separator: right, bottom, left, top.
    EXPECT_EQ(cfg.AutoLabelDecisionTxt, "\\sect y\\sect n\\sect \\sect ");
}

TEST_F(SettingsSheetsTest, GridAndSnapSpacingsGoToTheDiagramAndBecomeTheDefaults)
{
    m_pDoc->m_bShowGrid = TRUE;
    m_pDoc->m_bAlignToGrid = TRUE;
    // Inches, so that the spacings typed below are read as inches.
    ZarnSettings().Metric = 0;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(1));
            TypeIntoSheet(sheet.m_grid, IDC_DP_GRID_SPACING, "0.25");
            // A spacing may be typed as a fraction as well as a decimal number.
            TypeIntoSheet(sheet.m_grid, IDC_DP_SNAP_SPACING, "1/8");
            sheet.PressButton(ID_SHEET_OK);
        });
    // Spacings are kept at 256 units to the inch: 0.25 gives 64 and 1/8 gives 32. One edit sets
    // both directions.
    EXPECT_EQ(m_pDoc->m_nGridX, 64);
    EXPECT_EQ(m_pDoc->m_nGridY, 64);
    EXPECT_EQ(m_pDoc->m_nSnapX, 32);
    EXPECT_EQ(m_pDoc->m_nSnapY, 32);
    const CZarnSettings& cfg = ZarnSettings();
    EXPECT_EQ(cfg.GridX, 64);
    EXPECT_EQ(cfg.GridY, 64);
    EXPECT_EQ(cfg.SnapX, 32);
    EXPECT_EQ(cfg.SnapY, 32);
    EXPECT_EQ(m_profile.GetProfileInt("Options", "GridX", 0), 64u);
}

// Pins down what OK does when nothing was edited: the modified flag is set and the settings are
// saved, but the views are not repainted and Undo gets no step.
TEST_F(SettingsSheetsTest, OkWithoutChangesMarksTheDiagramButRepaintsNothingAndRecordsNoStep)
{
    // A fraction the file gave the line spacing stays as it is.
    m_pDoc->m_lineSpacing.m_nMode = 5;
    // A value of 1.5 shows whether OK writes back a rounded number: the exact comparison at the
    // end would fail for 1 or 2.
    m_pDoc->m_lineSpacing.m_fValue = 1.5f;
    m_pDoc->SetModifiedFlag(FALSE);
    m_repaints.m_nCount = 0;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            // Showing each page sends its values through the controls, so a loss on the way to the
            // controls or back would show up in the checks after OK.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                ASSERT_TRUE(sheet.SetActivePage(i));
            sheet.PressButton(ID_SHEET_OK);
        });
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ(m_repaints.m_nCount, 0);
    EXPECT_FALSE(MadeUndoStep());
    EXPECT_EQ(m_pDoc->m_lineSpacing.m_nMode, 5);
    EXPECT_EQ(m_pDoc->m_lineSpacing.m_fValue, 1.5f);
    // 12345 is a default the real spacing is not expected to have; getting it back would mean that
    // no entry was written.
    EXPECT_NE(m_profile.GetProfileInt("Options", "GridX", 12345), 12345u)
        << "the settings were saved";
}

TEST_F(SettingsSheetsTest, LabelsAndConnectorsPagesShowTheirValuesAndRefuseARadiusOutOfRange)
{
    // 0 is shown as "Below" and comes back from OK as 8, so the sheet replaces the old number with
    // the one it uses for that position.
    m_pDoc->m_nFigLblPrimarySector = 0;
    m_pDoc->m_bConnectorJogs = FALSE;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(2));
            EXPECT_EQ(Chosen(sheet.m_labels, IDC_DP_PRIMARY_POS), "Below");
            EXPECT_EQ(Chosen(sheet.m_labels, IDC_DP_CON_LABEL_STYLE),
                      "<none - use toolbar settings>");
            ASSERT_TRUE(sheet.SetActivePage(3));
            // With jogs turned off, the loop radius and its spin and picker are greyed, while the
            // corner radius stays open for input.
            for (int nId : {IDC_DP_LOOP_EDIT, IDC_DP_LOOP_SPIN, IDC_DP_LOOP_PICKER})
                EXPECT_FALSE(sheet.m_con.FindWindow(nId)->IsEnabled()) << nId;
            EXPECT_TRUE(sheet.m_con.FindWindow(IDC_DP_CORNER_EDIT)->IsEnabled());
            EXPECT_FALSE(sheet.m_con.FindWindow(IDC_DP_JUNCTION_DOTS)->IsShown());
            TypeIntoSheet(sheet.m_con, IDC_DP_CORNER_EDIT, "500");
            const size_t nBefore = m_shell.m_texts.size();
            sheet.PressButton(ID_SHEET_OK);
            ASSERT_EQ(m_shell.m_texts.size(), nBefore + 1);
            EXPECT_EQ(m_shell.m_texts.back(), "Enter a valid corner radius between 1 and 432");
            EXPECT_TRUE(sheet.IsModal());
            // The refused value has to be corrected before OK can close the sheet. At 256 units to
            // the inch, 8 pt is 8 / 72 * 256 = 28.4, kept as 28 in the diagram and in the
            // settings.
            TypeIntoSheet(sheet.m_con, IDC_DP_CORNER_EDIT, "8");
            sheet.PressButton(ID_SHEET_OK);
        });
    EXPECT_EQ(m_pDoc->m_nFigLblPrimarySector, 8);
    EXPECT_EQ(m_pDoc->m_nCornerRadius, 28) << "8 points as a width code";
    EXPECT_EQ(ZarnSettings().RoundedRadius, 28);
    EXPECT_EQ(DiagPropsLastPage(), 3);
}

TEST_F(SettingsSheetsTest, TheHelpButtonOpensEachSheetsTopicAndThePagesShowTheirPictures)
{
    std::vector<DWORD> topics;
    // Records the topic instead of opening help, and returns true to report it as handled. The
    // handler refers to the local list, so the saved one has to be put back before the test ends.
    const AppHelpHandler saved = SetAppHelpHandler(
        [&](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return true;
        });
    // A picture counts when the control exists, is shown and holds a valid bitmap; an empty
    // picture control would not pass.
    auto shown = [](wxWindow& page, int nId)
    {
        auto* pPicture = dynamic_cast<wxStaticBitmap*>(page.FindWindow(nId));
        return pPicture && pPicture->IsShown() && pPicture->GetBitmap().IsOk();
    };
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(2));
            for (int nId :
                 {IDC_DP_CON_LABEL_PICTURE, IDC_DP_FLOW_LABEL_PICTURE, IDC_DP_FIG_LABEL_PICTURE})
                EXPECT_TRUE(shown(sheet.m_labels, nId)) << nId;
            ASSERT_TRUE(sheet.SetActivePage(3));
            for (int nId : {IDC_DP_ROUNDED_PICTURE, IDC_DP_JOGS_PICTURE, IDC_DP_CONPT_PICTURE})
                EXPECT_TRUE(shown(sheet.m_con, nId)) << nId;
            EXPECT_FALSE(sheet.m_con.FindWindow(IDC_DP_JUNCTION_PICTURE)->IsShown())
                << "hidden with its check box";
            sheet.PressButton(ID_SHEET_CONTEXT_HELP);
            EXPECT_TRUE(sheet.IsModal()) << "help leaves the sheet open";
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                sheet.PressButton(ID_SHEET_CONTEXT_HELP);
                sheet.PressButton(ID_SHEET_CANCEL);
            });
    SetAppHelpHandler(saved);
    // The order follows the order of the calls: Diagram Properties asks for topic 312 first, then
    // Options for 311.
    EXPECT_EQ(topics, (std::vector<DWORD>{312, 311}));
}

TEST_F(SettingsSheetsTest, CaptionsFollowFullPathsAndAScreenHeightChangeResizesTheScrollArea)
{
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    const CString strPath = m_pDoc->GetPathName();
    ASSERT_FALSE(strPath.IsEmpty());
    ZarnSettings().FullPathCaptions = 0;
    ZarnSettings().ScreenHeight = 9.0f;
    // The settings were changed directly and not through the sheet, so the captions and the scroll
    // area are brought in line by hand. Otherwise the size taken below could belong to another
    // screen height.
    m_pFrame->RetitleAllDocuments();
    m_pFrame->ResetAllScrollSizes();
    EXPECT_NE(m_pDoc->GetTitle(), strPath);
    const CSize before = pView->GetTotalDeviceSize();
    // Full paths in the captions, and half the screen height: the page shows
    // twice as large (the Zoom page is not shown, so its copy is used).
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                auto* pList =
                    dynamic_cast<CCheckListCtrl*>(sheet.m_general.FindWindow(IDC_OPT_CHECKLIST));
                ASSERT_NE(pList, nullptr);
                pList->SetCheck(19, TRUE);
                // Writes the page's member instead of the control, which works because OK takes
                // the member for a page that was not shown.
                sheet.m_zoom.m_fScreenHeight = 4.5f;
                sheet.PressButton(ID_SHEET_OK);
            });
    EXPECT_EQ(m_pDoc->GetTitle(), strPath);
    const CSize after = pView->GetTotalDeviceSize();
    // Halving the height from 9 to 4.5 doubles the size in pixels. The tolerance of 2 allows for
    // rounding in both measurements.
    EXPECT_NEAR(after.cx, before.cx * 2, 2);
    EXPECT_NEAR(after.cy, before.cy * 2, 2);
}

// Follows one preset from the page to the diagram and back: the second time the sheet has to
// recognise "Small Shadow" from the stored values.
TEST_F(SettingsSheetsTest, ShadowPresetsShowTheirValuesAndOkWritesTheSameRecord)
{
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(5));
            Choose(sheet.m_shadow, IDC_DP_SHADOW_PRESETS, "Small Shadow");
            EXPECT_EQ(Text(sheet.m_shadow, IDC_DP_DIFFUSION).rfind("13", 0), 0u);
            EXPECT_EQ(Text(sheet.m_shadow, IDC_DP_TRANSPARENCY).rfind("40", 0), 0u);
            EXPECT_EQ(Text(sheet.m_shadow, IDC_DP_OFFSET), "2 pt");
            sheet.PressButton(ID_SHEET_OK);
        });
    CShadowEffect shadow;
    m_pDoc->GetShadowSettings(&shadow);
    EXPECT_EQ(shadow.m_nShadowEffectType, 1);
    // The page's 2 pt are stored as 2 / 72 * 256 = 7.1, so 7, in both directions.
    EXPECT_EQ(shadow.m_nShadowX, 7);
    EXPECT_EQ(shadow.m_nShadowY, 7);
    EXPECT_EQ(shadow.m_nShadowBlurRadius, 9);
    // Transparency on the page and opacity in the record are opposites: 40 % transparent is 60 %
    // opaque, and 0.6 * 255 = 153.
    EXPECT_EQ(shadow.m_nShadowOpacity, 153);

    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            EXPECT_EQ(sheet.GetActiveIndex(), 5);
            EXPECT_EQ(Chosen(sheet.m_shadow, IDC_DP_SHADOW_PRESETS), "Small Shadow");
            auto* pSlider =
                dynamic_cast<wxSlider*>(sheet.m_shadow.FindWindow(IDC_DP_TRANSPARENCY_SLIDER));
            ASSERT_NE(pSlider, nullptr);
            // Setting the slider by code sends no event, so one is sent by hand. A fully
            // transparent shadow is the same as none, and the preset list changes to "No Shadow".
            pSlider->SetValue(100);
            wxCommandEvent moved(wxEVT_SLIDER, IDC_DP_TRANSPARENCY_SLIDER);
            moved.SetEventObject(pSlider);
            pSlider->ProcessWindowEvent(moved);
            EXPECT_EQ(Chosen(sheet.m_shadow, IDC_DP_SHADOW_PRESETS), "No Shadow");
            sheet.PressButton(ID_SHEET_CANCEL);
        });
}

// Takes the line spacing from a mode without a value through a percentage to a separation, with
// one refused value in each of the last two modes before OK goes through.
TEST_F(SettingsSheetsTest, LineSpacingModesSetTheirValuesAndANegativeSeparationIsKept)
{
    m_pDoc->m_lineSpacing.m_nMode = 0;
    m_pDoc->m_lineSpacing.m_fValue = 0;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(4));
            CDPropFormat& page = sheet.m_format;
            EXPECT_FALSE(page.FindWindow(IDC_DP_SPACING_VALUE)->IsEnabled());
            Choose(page, IDC_DP_SPACING_MODE, "% of Line");
            EXPECT_EQ(Text(page, IDC_DP_SPACING_VALUE), "100");
            auto* pSpin = dynamic_cast<wxSpinButton*>(page.FindWindow(IDC_DP_SPACING_SPIN));
            ASSERT_NE(pSpin, nullptr);
            EXPECT_EQ(pSpin->GetMin(), 0);
            EXPECT_EQ(pSpin->GetMax(), 1000);
            TypeIntoSheet(page, IDC_DP_SPACING_VALUE, "1200");
            const size_t nBefore = m_shell.m_texts.size();
            sheet.PressButton(ID_SHEET_OK);
            ASSERT_EQ(m_shell.m_texts.size(), nBefore + 1);
            EXPECT_EQ(m_shell.m_texts.back(),
                      "Enter a valid line space percentage between 0 and 1000");
            // A valid percentage is put back before the mode changes, so that the separation
            // starts without the refused 1200 in the edit.
            TypeIntoSheet(page, IDC_DP_SPACING_VALUE, "100");
            Choose(page, IDC_DP_SPACING_MODE, "Fixed Separation");
            EXPECT_EQ(page.m_nSpacingValue, 14);
            TypeIntoSheet(page, IDC_DP_SPACING_VALUE, "-400");
            sheet.PressButton(ID_SHEET_OK);
            ASSERT_EQ(m_shell.m_texts.size(), nBefore + 2);
            // The comparison covers the start of the message with its lower limit of -300; the
            // rest of the text is left open.
            EXPECT_EQ(m_shell.m_texts.back().rfind("Enter a valid separation between -300", 0), 0u)
                << m_shell.m_texts.back();
            EXPECT_TRUE(sheet.IsModal());
            TypeIntoSheet(page, IDC_DP_SPACING_VALUE, "-20");
            sheet.PressButton(ID_SHEET_OK);
        });
    EXPECT_EQ(m_pDoc->m_lineSpacing.m_nMode, 7);
    // 20 / 72 * 256 = 71.1, cut to 71 and given the sign of the input.
    EXPECT_EQ(m_pDoc->m_lineSpacing.m_fValue, -71.0f) << "-20 points as a signed width code";
    ASSERT_TRUE(MadeUndoStep());
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_SETLINESPACING);
}

TEST_F(SettingsSheetsTest, EveryPageOfBothSheetsIsShownAndItsPictureTaken)
{
    ZarnSettings().EnableOldBranchLabels = 1;
    // Declared outside both answers because the timer has to go on after the answer function has
    // returned. The sheet's modal loop then drives the steps, and the last of them presses Cancel.
    CSteps steps;
    Options(ID_TOOLS_OPTIONS,
            [&](COptionsSheet& sheet)
            {
                EXPECT_EQ(sheet.GetPageCount(), 6);
                steps.Run(PageShots(sheet, "options"));
            });
    // Gives the Format page a separation to show, so that its picture has a mode with a value.
    m_pDoc->m_lineSpacing.m_nMode = 7;
    m_pDoc->m_lineSpacing.m_fValue = -71;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            auto shots = PageShots(sheet, "diagram_properties");
            // Added before the steps are handed to the timer, and ahead of the closing step.
            AddPresetShot(shots, sheet);
            steps.Run(std::move(shots));
        });
}

TEST_F(SettingsSheetsTest, ANewFigureLabelStyleIsAskedAboutAndNoKeepsTheLabelsButStoresIt)
{
    m_pDoc->m_strAutoLabelStyle.Empty();
    // A style name that the diagram does not have. The page shows it as none, and OK then replaces
    // it with an empty name.
    m_pDoc->m_strConLabelStyle = "No such style";
    std::string chosen;
    // The shell's answer to the question; with No the labels stay, though the new style name is
    // still stored.
    m_shell.m_nAnswer = IDNO;
    DiagramProperties(
        [&](CDPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(2));
            auto* pList =
                dynamic_cast<wxChoice*>(sheet.m_labels.FindWindow(IDC_DP_FIG_LABEL_STYLE));
            ASSERT_NE(pList, nullptr);
            ASSERT_GE(pList->GetCount(), 2u) << "the sample has label styles";
            EXPECT_EQ(Chosen(sheet.m_labels, IDC_DP_CON_LABEL_STYLE),
                      "<none - use toolbar settings>")
                << "a name the diagram does not have";
            // The first entry stands for no style, so the entry at index 1 is the first real one;
            // hence the check for at least two.
            chosen = pList->GetString(1).utf8_string();
            Choose(sheet.m_labels, IDC_DP_FIG_LABEL_STYLE, chosen.c_str());
            sheet.PressButton(ID_SHEET_OK);
        });
    EXPECT_EQ(m_pDoc->m_strAutoLabelStyle, chosen.c_str());
    EXPECT_EQ(m_pDoc->m_strConLabelStyle, "") << "none chosen is stored empty, and not asked about";
    // One message in total: the figure label style raised its question, and the connector style
    // that fell back to none raised no second one.
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0],
              "Apply the new figure label style to all existing figure labels in this diagram?");
    EXPECT_FALSE(MadeUndoStep()) << "No leaves the labels as they are";
}
