// "Graphic Export Options" in a real window (run under xvfb-run): the size
// that keeps the drawing's proportions, the scale's arrows, the controls
// each picture type offers, values out of range refused, and File > Export
// Graphic asking through it in the running main window. With
// TT_RENDER_PNG_DIR set, the dialog is written there as screenshots.
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/command_dialogs/export_options_dialog.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/output/graphic_export.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/image/image_file.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/imagpng.h>

namespace fs = std::filesystem;

namespace
{
// Runs the dialog modally; act() runs once it is on screen.
int RunModal(CExportOptionsDlg& dlg, std::function<void()> act)
{
    // The call is queued before DoModal because DoModal blocks until the dialog closes; the
    // dialog's own event loop then picks it up. act() therefore has to end the dialog, or DoModal
    // does not return.
    wxTheApp->CallAfter(
        [act]
        {
            wxTheApp->Yield(true);
            act();
        });
    return dlg.DoModal();
}

std::string Text(wxWindow* pDlg, int nId)
{
    auto* pEdit = dynamic_cast<wxTextCtrl*>(pDlg->FindWindow(nId));
    return pEdit ? pEdit->GetValue().utf8_string() : "<none>";
}

// Typing into an edit as the user does: the text changes and says so.
void Type(wxWindow* pDlg, int nId, const char* pszText)
{
    // SetValue sends wxEVT_TEXT, which ChangeValue would not. The focus does not move, so the
    // other size fields keep their old values until Leave or OK.
    static_cast<wxTextCtrl*>(pDlg->FindWindow(nId))->SetValue(wxString::FromUTF8(pszText));
}

// The focus leaves the edit for the dialog's OK button; what that starts
// runs before this returns.
void Leave(wxWindow* pDlg, int nId)
{
    wxWindow* pEdit = pDlg->FindWindow(nId);
    pDlg->FindWindow(wxID_OK)->SetFocus();
    // The kill-focus event is sent by hand, so the edit's handler runs even when the window system
    // reports no change of focus. The Yield after it runs what the handler has queued.
    wxFocusEvent event(wxEVT_KILL_FOCUS, nId);
    event.SetEventObject(pEdit);
    pEdit->ProcessWindowEvent(event);
    wxTheApp->Yield(true);
}

// Sends one arrow press straight to the handlers, which have run when this returns. The event
// carries the position one step on, but the spin button's own value is not changed here.
void Spin(wxWindow* pDlg, int nId, bool bUp)
{
    auto* pSpin = static_cast<wxSpinButton*>(pDlg->FindWindow(nId));
    wxSpinEvent event(bUp ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, nId);
    event.SetEventObject(pSpin);
    event.SetPosition(pSpin->GetValue() + (bUp ? 1 : -1));
    pSpin->ProcessWindowEvent(event);
}

void Click(wxWindow* pDlg, int nId)
{
    wxWindow* pCtrl = pDlg->FindWindow(nId);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
    // failure recorded.
    ASSERT_NE(nullptr, pCtrl) << nId;
    if (auto* pCheck = dynamic_cast<wxCheckBox*>(pCtrl))
    {
        // A real click changes the box before its event is sent, so the value is toggled first and
        // the event carries the new state.
        pCheck->SetValue(!pCheck->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, nId);
        click.SetEventObject(pCheck);
        click.SetInt(pCheck->GetValue());
        pCheck->ProcessWindowEvent(click);
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, nId);
    click.SetEventObject(pCtrl);
    pCtrl->ProcessWindowEvent(click);
}

// What the screen shows of the dialog, written into the folder
// TT_RENDER_PNG_DIR names, when it does, after the dialog has had time to
// paint.
void Shot(wxWindow* pDlg, const char* pszName)
{
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    if (!dir) return;
    // The picture is copied from the screen, so the dialog must really have been painted. The loop
    // handles events for 400 milliseconds rather than sleeping through them, which would hold the
    // painting up too.
    const wxLongLong until = wxGetLocalTimeMillis() + 400;
    while (wxGetLocalTimeMillis() < until)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    const wxRect rc = pDlg->GetScreenRect();
    wxBitmap shot(rc.width, rc.height, 24);
    {
        // The inner block destroys the memory DC before SaveFile, which releases the bitmap from
        // it.
        wxMemoryDC mem(shot);
        wxScreenDC screen;
        mem.Blit(0, 0, rc.width, rc.height, &screen, rc.x, rc.y);
    }
    // wxWidgets can save PNG only with its handler registered. The list of handlers takes
    // ownership of the new one, and the test before it keeps a second from being added.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    shot.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
}

// A control that does not exist counts as not enabled, so a test can ask about one without
// checking for it first.
bool Enabled(wxWindow* pDlg, int nId)
{
    wxWindow* p = pDlg->FindWindow(nId);
    return p && p->IsEnabled();
}

// IsShown tells the control's own state, which is how a choice that is hidden differs from one
// that is only disabled.
bool Shown(wxWindow* pDlg, int nId)
{
    wxWindow* p = pDlg->FindWindow(nId);
    return p && p->IsShown();
}

// Google Test builds a new fixture for each test, so the list of messages starts empty and holds
// just what the test's own dialogs reported.
class ExportOptionsTest : public testing::Test
{
protected:
    const std::vector<std::string>& Messages() const { return m_services.m_shell.m_texts; }
    CDialogTestServices m_services;
};
} // namespace

// With 400 x 300 at 100 %, the limits of 10 % and 400 % give widths from 40 to 1600 and heights
// from 30 to 1200. The fields are noted after each step and compared once the dialog has closed.
TEST_F(ExportOptionsTest, TheSizeKeepsTheDrawingsProportionsWithinItsLimits)
{
    CExportOptionsDlg dlg;
    dlg.m_nWidth = 400;
    dlg.m_nHeight = 300;
    dlg.m_nScale = 100;
    dlg.m_bAntiAliasOffered = TRUE;
    std::vector<std::string> seen;
    auto fields = [&]
    {
        // All three fields go into one string, so a step that changes a field it should leave
        // alone shows up as well.
        return Text(&dlg, IDC_EXPORT_WIDTH) + " x " + Text(&dlg, IDC_EXPORT_HEIGHT) + " at " +
               Text(&dlg, IDC_EXPORT_SCALE);
    };
    const int result = RunModal(dlg,
                                [&]
                                {
                                    seen.push_back(fields());
                                    // Width 800 gives height 600 and scale 200 once the field is
                                    // left.
                                    Type(&dlg, IDC_EXPORT_WIDTH, "800");
                                    seen.push_back(fields());
                                    Leave(&dlg, IDC_EXPORT_WIDTH);
                                    seen.push_back(fields());
                                    // Height 150 is half of 300, so leaving the field gives width
                                    // 200 and scale 50.
                                    Type(&dlg, IDC_EXPORT_HEIGHT, "150");
                                    Leave(&dlg, IDC_EXPORT_HEIGHT);
                                    seen.push_back(fields());
                                    // The scale's arrows step by 10 % from 10 % to 400 %.
                                    Spin(&dlg, IDC_EXPORT_SCALE_SPIN, true);
                                    seen.push_back(fields());
                                    // From 60 % it takes 34 steps of 10 to reach 400 %; the other
                                    // 11 presses must leave the values at the limit.
                                    for (int i = 0; i < 45; ++i)
                                        Spin(&dlg, IDC_EXPORT_SCALE_SPIN, true);
                                    seen.push_back(fields());
                                    // From 400 % it takes 39 steps down to 10 %, and the last 6
                                    // presses must change nothing.
                                    for (int i = 0; i < 45; ++i)
                                        Spin(&dlg, IDC_EXPORT_SCALE_SPIN, false);
                                    seen.push_back(fields());
                                    // A height below its limit is refused on OK and not used for
                                    // the width; the dialog stays.
                                    Type(&dlg, IDC_EXPORT_HEIGHT, "29");
                                    Click(&dlg, wxID_OK);
                                    seen.push_back(fields());
                                    // Still being modal shows that OK did not close the dialog.
                                    // The fields noted just before read "40 x 29 at 10": the
                                    // refused height stays in its edit and the width is not
                                    // recomputed from it.
                                    EXPECT_TRUE(dlg.IsModal());
                                    Shot(&dlg, "export_options_dialog");
                                    // A height in its limits, typed alone, is taken with its width.
                                    Type(&dlg, IDC_EXPORT_HEIGHT, "1200");
                                    // The height field has not been left, so OK itself must work
                                    // out width 1600 and scale 400 from 1200 before it closes the
                                    // dialog.
                                    Click(&dlg, wxID_OK);
                                });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("Graphic Export Options", dlg.GetTitle());
    EXPECT_EQ((std::vector<std::string>{"400 x 300 at 100", "800 x 300 at 100", "800 x 600 at 200",
                                        "200 x 150 at 50", "240 x 180 at 60", "1600 x 1200 at 400",
                                        "40 x 30 at 10", "40 x 29 at 10"}),
              seen);
    EXPECT_EQ(40, dlg.m_nMinWidth);
    EXPECT_EQ(1600, dlg.m_nMaxWidth);
    EXPECT_EQ(30, dlg.m_nMinHeight);
    EXPECT_EQ(1200, dlg.m_nMaxHeight);
    // A single message belongs to the refused height 29; the arrow presses beyond the limits add
    // none.
    EXPECT_EQ((std::vector<std::string>{"Value Out of Range"}), Messages());
    EXPECT_EQ(1600, dlg.m_nWidth);
    EXPECT_EQ(1200, dlg.m_nHeight);
    EXPECT_EQ(400, dlg.m_nScale);
}

TEST_F(ExportOptionsTest, TheSmallestHeightIsAcceptedEvenWhenItsScaleIsBelowTenPercent)
{
    // 305 pixels high: the 30-pixel limit is 9 %.
    CExportOptionsDlg dlg;
    dlg.m_nWidth = 610;
    dlg.m_nHeight = 305;
    dlg.m_nScale = 100;
    const int result = RunModal(dlg,
                                [&]
                                {
                                    // 30 of 305 pixels is 9.8 %, which is cut to 9, and the width
                                    // becomes 610 * 30 / 305 = 60. Ten percent of 305 is 30.5, cut
                                    // to 30, so this height is still within its limit and OK must
                                    // take it without a message.
                                    Type(&dlg, IDC_EXPORT_HEIGHT, "30");
                                    Leave(&dlg, IDC_EXPORT_HEIGHT);
                                    EXPECT_EQ("9", Text(&dlg, IDC_EXPORT_SCALE));
                                    Click(&dlg, wxID_OK);
                                });
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(30, dlg.m_nHeight);
    EXPECT_EQ(60, dlg.m_nWidth);
    EXPECT_EQ(9, dlg.m_nScale);
}

// Leaving the width, leaving the height and pressing the scale's arrow each relate a value to the
// drawing's size, so all three are tried with a size of zero.
TEST_F(ExportOptionsTest, ADrawingOfNoPixelsKeepsItsZeroSizeWithoutDividingByIt)
{
    CExportOptionsDlg dlg;
    dlg.m_nWidth = 0;
    dlg.m_nHeight = 0;
    const int result = RunModal(dlg,
                                [&]
                                {
                                    Type(&dlg, IDC_EXPORT_WIDTH, "0");
                                    Leave(&dlg, IDC_EXPORT_WIDTH);
                                    Type(&dlg, IDC_EXPORT_HEIGHT, "0");
                                    Leave(&dlg, IDC_EXPORT_HEIGHT);
                                    Spin(&dlg, IDC_EXPORT_SCALE_SPIN, true);
                                    EXPECT_EQ("0", Text(&dlg, IDC_EXPORT_WIDTH));
                                    EXPECT_EQ("0", Text(&dlg, IDC_EXPORT_HEIGHT));
                                    Click(&dlg, wxID_CANCEL);
                                });
    EXPECT_EQ(IDCANCEL, result);
    // Cancel closes the dialog, and the members must still hold the zeros they were given.
    EXPECT_EQ(0, dlg.m_nWidth);
    EXPECT_EQ(0, dlg.m_nHeight);
}

TEST_F(ExportOptionsTest, EachPictureTypeOffersItsControlsAndBadValuesAreRefused)
{
    // Each row serves twice: its flags say what the dialog is told to offer, and later what the
    // controls and the results must show.
    const struct
    {
        const char* type;
        BOOL bAntiAlias, bTransparency, bQuality;
    } cases[] = {
        {"PNG", TRUE, FALSE, FALSE}, {"GIF", FALSE, TRUE, FALSE}, {"JPEG", TRUE, FALSE, TRUE}};
    for (const auto& c : cases)
    {
        CExportOptionsDlg dlg;
        dlg.m_nWidth = 200;
        dlg.m_nHeight = 100;
        dlg.m_nScale = 100;
        // Without a quality choice the value starts at 100 and must come back as 100; JPEG starts
        // at 85 and is changed on the way.
        dlg.m_nQuality = c.bQuality ? 85 : 100;
        dlg.m_bAntiAlias = c.bAntiAlias;
        dlg.m_bAntiAliasOffered = c.bAntiAlias;
        dlg.m_bTransparencyOffered = c.bTransparency;
        dlg.m_bQualityOffered = c.bQuality;
        // This green is neither the blue picked below nor the button face, so the result tells
        // whether the colour was kept, replaced or overwritten by what the picker shows.
        dlg.m_crBackground = RGB(0, 200, 0);
        // The controls can be asked only while the dialog is open, so the answers are stored here
        // and compared after it closes, with the picture type in the failure text.
        bool bAntiAlias = false, bTransparent = false, bQuality = false;
        const int result =
            RunModal(dlg,
                     [&]
                     {
                         // An anti-alias choice that is not offered is expected to be disabled,
                         // while the transparency choice is expected to be hidden, hence the two
                         // different questions.
                         bAntiAlias = Enabled(&dlg, IDC_EXPORT_ANTIALIAS);
                         bTransparent = Shown(&dlg, IDC_EXPORT_TRANSPARENT);
                         // Starts true and is combined with each of the four quality controls, so
                         // a single disabled one makes the answer false.
                         bQuality = true;
                         for (int nId : {IDC_EXPORT_QUALITY_PICKER, IDC_EXPORT_QUALITY,
                                         IDC_EXPORT_QUALITY_SPIN, IDC_EXPORT_QUALITY_PERCENT})
                             bQuality = bQuality && Enabled(&dlg, nId);
                         if (c.bQuality)
                         {
                             Shot(&dlg, "export_options_jpeg");
                             // A quality out of 10 to 100: its message, and the
                             // dialog stays; a preset then sets the field.
                             Type(&dlg, IDC_EXPORT_QUALITY, "5");
                             // This refusal is the one message the whole test expects; the quality
                             // typed next lies within the range again.
                             Click(&dlg, wxID_OK);
                             EXPECT_TRUE(dlg.IsModal());
                             // The picker opens on what was typed and sets the
                             // field to the preset chosen.
                             CQualityPicker* pQuality = dlg.GetQualityPicker();
                             ASSERT_NE(nullptr, pQuality);
                             Type(&dlg, IDC_EXPORT_QUALITY, "85");
                             // Opening the list makes the picker read the edit, so it reports the
                             // 85 typed just before.
                             pQuality->NotifyDropDown();
                             EXPECT_EQ(85, pQuality->GetValue());
                             pQuality->Select((WORD)pQuality->ValueToCommand(70));
                             EXPECT_EQ("70", Text(&dlg, IDC_EXPORT_QUALITY));
                             // The quality's arrow moves by 1, where the scale's moves by 10: 70
                             // becomes 71, the value that OK must then return.
                             Spin(&dlg, IDC_EXPORT_QUALITY_SPIN, true);
                             EXPECT_EQ("71", Text(&dlg, IDC_EXPORT_QUALITY));
                         }
                         if (c.bTransparency)
                         {
                             Shot(&dlg, "export_options_gif");
                             // Transparent: the background can not be chosen, and
                             // OK leaves the colour as it was.
                             Click(&dlg, IDC_EXPORT_TRANSPARENT);
                             EXPECT_FALSE(Enabled(&dlg, IDC_EXPORT_BACKGROUND));
                             EXPECT_FALSE(Enabled(&dlg, IDC_EXPORT_ANTIALIAS));
                             // The picker shows another colour while transparency is on, yet
                             // m_crBackground must come back as the green given at the start.
                             EXPECT_NE(RGB(0, 200, 0), dlg.GetBackgroundPicker()->GetColor())
                                 << "the button face shows";
                         }
                         else
                         {
                             // A colour cell of the background picker.
                             CColorPicker* pBackground = dlg.GetBackgroundPicker();
                             ASSERT_NE(nullptr, pBackground);
                             EXPECT_EQ(RGB(0, 200, 0), pBackground->GetColor());
                             const int nCell = pBackground->FindColor(RGB(0, 0, 255));
                             // A negative cell would mean that the picker has no such colour; a
                             // found cell's index is also the command that Select takes.
                             ASSERT_GE(nCell, 0);
                             pBackground->Select((WORD)nCell);
                         }
                         // Runs for each type and closes the dialog, which lets DoModal in
                         // RunModal return.
                         Click(&dlg, wxID_OK);
                     });
        EXPECT_EQ(IDOK, result) << c.type;
        EXPECT_EQ(c.bAntiAlias, bAntiAlias) << c.type;
        EXPECT_EQ(c.bTransparency, bTransparent) << c.type;
        EXPECT_EQ(c.bQuality, bQuality) << c.type;
        // Only the GIF case clicks the transparency choice, so it keeps the green and ends
        // transparent; PNG and JPEG take the picked blue.
        EXPECT_EQ(c.bTransparency ? RGB(0, 200, 0) : RGB(0, 0, 255), dlg.m_crBackground) << c.type;
        EXPECT_EQ(c.bTransparency, dlg.m_bTransparent) << c.type;
        EXPECT_EQ(c.bQuality ? 71 : 100, dlg.m_nQuality) << c.type;
    }
    // The fixture outlives the three dialogs of the loop, so this list covers them all: PNG and
    // GIF add no message to JPEG's one.
    EXPECT_EQ((std::vector<std::string>{"Enter a quality between 10 and 100"}), Messages());
    int values[4];
    CString texts[4];
    // The presets are read without a dialog. The count is asserted first because the checks after
    // it rely on four filled entries; each text has the name and the percentage with a tab between
    // them.
    ASSERT_EQ(4, CExportOptionsDlg::GetQualityPresets(values, texts));
    EXPECT_EQ("Low\t50%", texts[0].str());
    EXPECT_EQ("Best\t100%", texts[3].str());
    EXPECT_EQ(85, values[2]);
}

#ifdef TT_EDITOR_SAMPLE
namespace
{
// File > Export Graphic in the running main window, with the program's
// dialogs installed.
class ExportCommandOptionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a copy of the current services and replaces only the shell, which records
        // messages, and the dialogs. They are put in force before the window parts are created.
        m_services = ZarnServices();
        m_services.pShell = &m_shell;
        m_services.pDialogs = &m_dialogs;
        m_pScoped = new CScopedZarnServices(m_services);
        InstallStandardUndoEngine();
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("export_options_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // Google Test calls TearDown even after a fatal failure in SetUp, so the frame may not
        // exist yet; deleting the pointers that are still null does nothing.
        if (m_pFrame)
        {
            // A document marked as changed would ask to be saved when the frame closes, and nobody
            // is there to answer.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            // wxWidgets deletes a closed top-level window during idle processing, so idle runs
            // here, before the window parts are deleted.
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        // The active view is reset because its window has gone with the frame; the services and
        // the undo engine follow, since the window may use them until then.
        SetActiveZarnView(nullptr);
        delete m_pScoped;
        SetUndoEngine(nullptr);
        std::error_code ec;
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(m_dir, ec);
    }
    // Runs the command; act() answers the options dialog once it shows.
    void ExportWith(std::function<void(CExportOptionsDlg&)> act)
    {
        // The answer is queued before the command is sent, because the command stays inside the
        // modal dialog until act() has closed it. When ProcessWindowEvent returns, the export is
        // finished or cancelled.
        AnswerWhenShown(act, 0);
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(ID_FILE_EXPORT));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    static void AnswerWhenShown(std::function<void(CExportOptionsDlg&)> act, int nTries)
    {
        // Each look is a queued call of its own, so the event loop can go on opening the dialog in
        // between. After 200 further looks, 10 milliseconds apart, it gives up.
        wxTheApp->CallAfter(
            [act, nTries]
            {
                wxTheApp->Yield(true);
                // A window is in this list from its creation, so IsModal is asked as well: only a
                // dialog already running can be ended. The function returns right after act(),
                // because closing the dialog may change the list being walked.
                for (wxWindow* p : wxTopLevelWindows)
                    if (auto* pDlg = dynamic_cast<CExportOptionsDlg*>(p))
                        if (pDlg->IsModal()) return act(*pDlg);
                // Not open yet: look again a little later.
                if (nTries < 200)
                {
                    wxMilliSleep(10);
                    AnswerWhenShown(act, nTries + 1);
                }
            });
    }

    CSettingsGuard m_settings;
    // m_services holds pointers to the shell and the dialogs. As members they outlive TearDown,
    // which takes the services out of force.
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CZarnServices m_services;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    fs::path m_dir;
};
} // namespace

TEST_F(ExportCommandOptionsTest, ExportGraphicAsksForTheSizeAndWritesThePictureAtIt)
{
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    ASSERT_NE(pManager, nullptr);
    const std::string chosen = (m_dir / "drawing.png").string();
    // Stands in for the file dialog, so the export goes straight to its options with a known file
    // name and the PNG filter.
    pManager->Hooks().runFileDialog = [&](const CFileDialogRequest&, CFileDialogResult& result)
    {
        result.paths = {chosen.c_str()};
        result.nFilterIndex = 4; // PNG
        return true;
    };
    // Fixed start values: at 100 % the dialog opens at the full size, whatever scale was stored
    // before.
    ZarnSettings().ExpPct = 100;
    ZarnSettings().ExpAntialias = 1;

    // Cancel writes nothing and says nothing.
    bool bAsked = false;
    ExportWith(
        [&](CExportOptionsDlg& dlg)
        {
            bAsked = true;
            Click(&dlg, wxID_CANCEL);
        });
    // Without this check a dialog that had not opened would pass too, as no file would be written
    // then either.
    EXPECT_TRUE(bAsked);
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(m_shell.m_texts.empty());

    // Half the width: the picture is written at the size the dialog shows
    // then, and the scale is kept for the next export.
    int nBaseWidth = 0, nWidth = 0, nHeight = 0, nScale = 0;
    bool bPngOffers = false;
    ExportWith(
        [&](CExportOptionsDlg& dlg)
        {
            nBaseWidth = dlg.m_nBaseWidth;
            bPngOffers = Enabled(&dlg, IDC_EXPORT_ANTIALIAS) &&
                         !Enabled(&dlg, IDC_EXPORT_QUALITY) && !Shown(&dlg, IDC_EXPORT_TRANSPARENT);
            // The width is typed but not left, so OK must work out the height and the scale by
            // itself.
            Type(&dlg, IDC_EXPORT_WIDTH, std::to_string(nBaseWidth / 2).c_str());
            Shot(&dlg, "export_command_options");
            Click(&dlg, wxID_OK);
            // Click runs the OK handler before it returns, so the members already hold the
            // accepted values.
            nWidth = dlg.m_nWidth;
            nHeight = dlg.m_nHeight;
            nScale = dlg.m_nScale;
        });
    ASSERT_GT(nBaseWidth, 200);
    EXPECT_TRUE(bPngOffers);
    EXPECT_EQ(nBaseWidth / 2, nWidth);
    // An even width gives exactly 50 %. For an odd one both divisions cut: 401 / 2 is 200, and 200
    // of 401 is 49.9 %, cut to 49.
    EXPECT_TRUE(nScale == 49 || nScale == 50) << nScale;
    ASSERT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
    ASSERT_TRUE(ImageLibraryStartup());
    // The file is read back so that its real pixel size is compared with the dialog's, not just
    // its existence. The test owns the returned memory and frees it before the library is shut
    // down.
    HGLOBAL hDib = LoadImageAsDib(13, chosen.c_str(), nullptr, nullptr);
    ASSERT_NE(hDib, nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(GetDibPixelSize(hDib, w, h));
    GlobalFree(hDib);
    ImageLibraryShutdown();
    EXPECT_EQ(nWidth, w);
    EXPECT_EQ(nHeight, h);
    // The accepted scale must have been stored in the settings, where the next export takes it
    // from.
    EXPECT_EQ(nScale, ZarnSettings().ExpPct);
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        fs::copy_file(chosen, fs::path(dir) / "export_command_half.png",
                      fs::copy_options::overwrite_existing);

    // The next export starts at that scale.
    fs::remove(chosen);
    int nStartWidth = 0;
    ExportWith(
        [&](CExportOptionsDlg& dlg)
        {
            nStartWidth = std::stoi(Text(&dlg, IDC_EXPORT_WIDTH));
            Click(&dlg, wxID_CANCEL);
        });
    // Only the percentage is carried over, not the width: a base of 401 at 49 % starts at 196,
    // although 200 was exported.
    EXPECT_EQ(nBaseWidth * nScale / 100, nStartWidth);
}
#endif
