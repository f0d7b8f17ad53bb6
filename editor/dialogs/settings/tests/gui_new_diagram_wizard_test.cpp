// The New Diagram Wizard, Apply Color Scheme and About in the main window
// (run under xvfb-run). File New on a template with the variant groups
// "Size", "Detail" and "Color" runs the wizard over five pages; Finish
// restyles the new document and remembers every choice, Cancel leaves no
// document; a template without variants gives two pages. Apply Color Scheme
// restyles the styles and, on request, the selection, as one undo step.
// With TT_RENDER_PNG_DIR set, the pages and dialogs are written there.
#include "editor/dialogs/command_dialogs/about_dlg.h"
#include "editor/dialogs/settings/color_scheme_dlg.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/controls/font_sample_wnd.h"
#include "editor/dialogs/settings/new_diagram_wizard.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/dialogs/tests/modal_answer.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/documents/template_variants.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;

namespace
{
// A template with one figure style and its variants in three groups.
const char* const kTemplate =
    "ZARN Diagram File\r\nVersion 5.07\r\n"
    "FigureSymbol \"Box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n"
    "FigureStyle \"Box\"\r\n{\r\n  FillColor 255,255,255\r\n  TextColor 255,255,255\r\n"
    "  Symbol \"Box\"\r\n}\r\n";

// Binary mode keeps the "\r\n" line ends of the template texts byte for byte. The stream is a
// temporary, so the file is flushed and closed at the end of the statement and can be read back at
// once. The folder has to exist already, because opening a stream creates no directories.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Puts the diagram header in front of the body, so an empty body still gives a file with a header.
// What the variant stands for is carried by the file name: "Net (Size=Large,2,default).ZRV"
// belongs to the template Net, is the item "Large" of the group "Size", has the number 2 and is
// marked as the default.
void Variant(const fs::path& dir, const char* name, const std::string& body)
{
    WriteFile(dir / "Template" / "Variants" / name, "ZARN Diagram File\r\nVersion 5.07\r\n" + body);
}

// The dialog as it paints itself, read from its own window wherever it
// stands on the screen.
void Shot(wxWindow* pWnd, const char* pszName)
{
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    if (!dir) return;
    // Eight rounds of repainting, event handling and a 25 ms pause give the dialog at least 200 ms
    // to reach the screen. The copy below takes what the window shows, so without the wait it
    // could catch a half-painted dialog.
    for (int i = 0; i < 8; ++i)
    {
        pWnd->Refresh();
        pWnd->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(25);
    }
    const wxSize size = pWnd->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the life of the memory DC before the bitmap is saved; a bitmap must
        // not be used elsewhere while it is still selected into a DC.
        wxMemoryDC mem(bitmap);
        wxClientDC dc(pWnd);
        mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    }
    // SaveFile needs a registered PNG handler. The lookup keeps a second picture from registering
    // another one, and wxImage takes ownership of the handler it is given.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
}

// A control that does not exist counts as not shown, so a false result does not tell a missing
// control from a hidden one. IsShown is the control's own flag and says nothing about its parents.
bool Shown(wxWindow& dlg, int nId)
{
    wxWindow* p = dlg.FindWindow(nId);
    return p && p->IsShown();
}
// True for a control that exists, is shown and accepts input. An EXPECT_FALSE on it therefore also
// holds for a hidden or missing control; where being hidden is the point, as for Finish on the
// first page, the tests ask Shown instead.
bool Enabled(wxWindow& dlg, int nId)
{
    wxWindow* p = dlg.FindWindow(nId);
    return p && p->IsShown() && p->IsEnabled();
}

// Selects an item by its text and then sends the event a user's choice would have sent, because
// SetSelection by itself sends none and the page would not react. A failed ASSERT leaves just this
// helper; the calling test goes on.
void Choose(wxWindow& page, int nId, const char* pszText)
{
    auto* pChoice = dynamic_cast<wxItemContainer*>(page.FindWindow(nId));
    ASSERT_NE(nullptr, pChoice) << nId;
    // The second argument makes the search match upper and lower case exactly.
    const int n = pChoice->FindString(pszText, true);
    ASSERT_NE(wxNOT_FOUND, n) << pszText;
    pChoice->SetSelection(n);
    // The event type has to fit the control, or the page's handler is not reached. Both kinds of
    // combo box are tested first, then the list box; whatever is left is treated as a wxChoice.
    // The casts go sideways from the item container to the control class.
    wxCommandEvent e(dynamic_cast<wxComboBox*>(pChoice) ||
                             dynamic_cast<wxOwnerDrawnComboBox*>(pChoice)
                         ? wxEVT_COMBOBOX
                     : dynamic_cast<wxListBox*>(pChoice) ? wxEVT_LISTBOX
                                                         : wxEVT_CHOICE,
                     nId);
    // The event carries the index and the control like a real one. ProcessWindowEvent runs the
    // handlers before it returns, so a test can check the page's new state right after the call.
    e.SetInt(n);
    e.SetEventObject(page.FindWindow(nId));
    page.FindWindow(nId)->ProcessWindowEvent(e);
}

// Runs the main window over a shared folder in a temporary directory, with the file dialog
// replaced by a hook. A test sets m_template, creates a CAnswer for the caption of the dialog it
// expects, and then calls Command; the answer's function acts on the dialog while the command is
// still waiting inside it.
class WizardTest : public testing::Test
{
protected:
    // The template files and the shared folder come first, then the services and settings, then
    // the window that uses them. A failed ASSERT here skips the test body, but TearDown still
    // runs, which is why it checks m_pFrame before using it.
    void SetUp() override
    {
        char tmpl[] = "/tmp/wizard_test_XXXXXX";
        // mkdtemp writes the unique name over the X's of its argument, so the name has to be a
        // writable array and not a string literal.
        m_dir = mkdtemp(tmpl);
        fs::create_directories(m_dir / "Template" / "Variants");
        // Both templates have the same content. They differ in that the variant files below start
        // with "Net", so Plain has no variant groups and its wizard has just the two closing
        // pages.
        WriteFile(m_dir / "Template" / "Net.zrd", kTemplate);
        WriteFile(m_dir / "Template" / "Plain.zrd", kTemplate);
        // The fill 0,0,128 in this file is the colour the Apply Color Scheme test later finds in
        // the style. "Unheard Of" below is a name the wizard's Effects page has no colours for,
        // which makes that page fall back to its defaults.
        Variant(m_dir, "Net (Color=Navy Blue,1,default).ZRV",
                "FigureStyle \"Box\"\r\n{\r\n  FillColor 0,0,128\r\n}\r\n");
        Variant(m_dir, "Net (Color=Unheard Of,2).ZRV",
                "FigureStyle \"Box\"\r\n{\r\n  FillColor 1,1,1\r\n}\r\n");
        Variant(m_dir, "Net (Detail=Full,1,default).ZRV", "");
        // The five variant files form three groups, hence three variant pages plus two fixed ones.
        // "Large" is the default of its group, so a test that picks "Small" makes a real change.
        Variant(m_dir, "Net (Size=Small,1).ZRV", "");
        Variant(m_dir, "Net (Size=Large,2,default).ZRV", "");
        // The shared folder is a global that outlives the test, so its old value is kept here and
        // put back in TearDown.
        m_savedShared = ZarnSharedFolder();
        ZarnSharedFolder() = (m_dir.string() + "/").c_str();
        // The preset lists are globals too. They are built when still empty, so the second test in
        // the same process finds them filled and does not build them again.
        if (g_fillPresets.GetCount() == 0) g_fillPresets.BuildDefaults();
        if (g_shadowPresets.GetCount() == 0) g_shadowPresets.BuildDefaults();

        // Starts from a copy of the current services and replaces three of them, leaving the
        // others as they were. The scope object lives on the heap so that TearDown can end it at a
        // chosen point, after the window parts are gone.
        CZarnServices services = ZarnServices();
        services.pShell = &m_shell;
        services.pDialogs = &m_dialogs;
        services.pLoadWarnings = &m_dialogs;
        m_pScoped = new CScopedZarnServices(services);
        InstallStandardUndoEngine();
        ZarnSettings().UseWizard = 1;
        m_profile.SetRegistryKey("Wizard Test");
        m_pParts = new CZarnWindowParts;
        // The profile is handed over before the document template and the frame are created. The
        // tests read the wizard's stored choices back through this same object.
        m_pParts->SetProfile(&m_profile);
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        m_pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
        ASSERT_NE(nullptr, m_pManager);
        // Stands in for the file dialog: it answers at once with the current m_template and asks
        // for the wizard. The name is read when the hook runs, so a test may change m_template
        // between two File New commands.
        m_pManager->Hooks().runFileDialog =
            [this](const CFileDialogRequest&, CFileDialogResult& result)
        {
            result.paths = {(m_dir / "Template" / m_template).string().c_str()};
            result.bUseWizard = true;
            return true;
        };
        InstallAboutDialog();
        InstallApplyColorScheme();
    }
    // Takes things down in about the reverse order of SetUp: commands, documents and frame, window
    // parts, then the services, the undo engine and the shared folder that they worked with.
    void TearDown() override
    {
        AboutDialog() = nullptr;
        ColorSchemeCommand() = nullptr;
        if (m_pFrame)
        {
            // Closing a modified document would ask whether to save it, and no answer is waiting
            // for that question. Clearing the flag lets the frame close silently.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            // Closing a top-level window destroys it later, during idle processing. The idle
            // passes let that happen before the window parts are deleted.
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        // Clears the global pointer to the active view, so that the next test does not start with
        // one from this test's window.
        SetActiveZarnView(nullptr);
        delete m_pScoped;
        SetUndoEngine(nullptr);
        ZarnSharedFolder() = m_savedShared;
        // With an error code argument remove_all reports a failure there instead of throwing out
        // of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Sends the command as a menu choice. It runs to its end inside ProcessWindowEvent, including
    // a modal dialog it opens, so the CAnswer has to exist before this call. The idle pass then
    // does the work the command left for later.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    size_t DocCount() { return m_pFrame->GetDocumentManager()->GetDocumentsVector().size(); }
    // Reads one entry of the wizard's section, with -7 standing for an entry that was not written.
    // The cast to int makes the result comparable with that negative default.
    int Stored(const char* pszEntry)
    {
        return (int)m_profile.GetProfileInt("Wizard", pszEntry, -7);
    }
    // A dialog of another class makes the reference cast throw, so a wrong dialog ends the test
    // instead of being used as a wizard.
    static CWizardSheet& Sheet(wxDialog& dlg) { return dynamic_cast<CWizardSheet&>(dlg); }

    fs::path m_dir;
    // The template that the next File New opens; "Net.zrd" has variant groups and "Plain.zrd" has
    // none.
    std::string m_template = "Net.zrd";
    CString m_savedShared;
    CTempRegistry m_registry;
    CSettingsGuard m_settings;
    CAppProfile m_profile;
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    CZarnDocManager* m_pManager = nullptr;
};
} // namespace

// Walks the wizard from the first page to Finish inside one answer function, then checks the
// document and the profile. An ASSERT inside the function leaves just that function, and bAnswered
// is set near its end, so the later ASSERT on bAnswered also catches a walk that broke off early.
TEST_F(WizardTest, FileNewGoesThroughFivePagesAndFinishRestylesAndRemembersEveryChoice)
{
    const size_t nBefore = DocCount();
    bool bAnswered = false;
    CAnswer answer(
        "New Diagram Wizard",
        [&](wxDialog& dlg)
        {
            CWizardSheet& sheet = Sheet(dlg);
            EXPECT_EQ(5, sheet.GetPageCount());
            // One page per group.
            int nSize = -1, nColor = -1;
            // The groups are looked up by name because their order is not part of what this test
            // fixes. The indexes found here are needed again for the variant and colour checks.
            for (int i = 0; i < 3; ++i)
            {
                const CString& name = sheet.m_set.m_groups[i].m_strName;
                if (name == "Size") nSize = i;
                if (name == "Color") nColor = i;
            }
            ASSERT_GE(nSize, 0);
            ASSERT_GE(nColor, 0);
            EXPECT_EQ(0, sheet.GetActiveIndex());
            EXPECT_FALSE(Enabled(dlg, ID_WIZBACK));
            EXPECT_TRUE(Enabled(dlg, ID_WIZNEXT));
            EXPECT_FALSE(Shown(dlg, ID_WIZFINISH));
            ScreenShot(&dlg, "wizard_variant_page");
            // Page i shows group i, with the group's name and a colon as its label. Pressing Next
            // at the end of each round leads after three rounds to the Effects page at index 3.
            for (int i = 0; i < 3; ++i)
            {
                wxWindow& page = *sheet.GetActivePage();
                EXPECT_EQ((sheet.m_set.m_groups[i].m_strName + ":").str(),
                          std::string(page.FindWindow(IDC_WIZ_GROUP_LABEL)->GetLabel()));
                if (i == nSize)
                {
                    // "Small" has the number 1 in its file name and comes out at index 0. The same
                    // 0 is expected in the profile after Finish.
                    Choose(page, IDC_WIZ_VARIANTS, "Small");
                    EXPECT_EQ(0, sheet.m_set.m_groups[i].m_nChosen);
                }
                if (i > 0)
                {
                    EXPECT_TRUE(Enabled(dlg, ID_WIZBACK));
                }
                EXPECT_TRUE(Enabled(dlg, ID_WIZNEXT));
                sheet.PressButton(ID_WIZNEXT);
            }

            // Effects: the "Navy Blue" scheme gives the fill and text colours.
            ASSERT_EQ(3, sheet.GetActiveIndex());
            // The colours are stored as 0xBBGGRR, so 0xB97373 is red 115, green 115, blue 185, and
            // 0x640000 is a pure blue of 100. The fill differs from the 0,0,128 in the variant
            // file: this page goes by the scheme's name, not by the file's content.
            EXPECT_EQ(0xB97373u, sheet.m_fill.m_crFillColorSolid);
            EXPECT_EQ(0x640000u, sheet.m_crSchemeText);
            CWizardPropertyPageFx& fx =
                dynamic_cast<CWizardPropertyPageFx&>(*sheet.GetActivePage());
            // An unknown scheme name leaves the defaults.
            sheet.m_set.m_groups[nColor].m_nChosen = 1;
            // The choice was changed behind the page's back, so the colours have to be derived
            // again by hand. Index 1 is "Unheard Of"; the result is 0x800000 with black text and
            // not the 1,1,1 of its file.
            fx.DeriveSchemeColors();
            EXPECT_EQ(0x800000u, sheet.m_fill.m_crFillColorSolid);
            EXPECT_EQ(0u, sheet.m_crSchemeText);
            // Goes back to "Navy Blue", so that Finish works with a known scheme.
            sheet.m_set.m_groups[nColor].m_nChosen = 0;
            sheet.PressButton(ID_WIZNEXT);

            // Font and spacing: the last page has Back and Finish.
            ASSERT_EQ(4, sheet.GetActiveIndex());
            EXPECT_TRUE(Enabled(dlg, ID_WIZBACK));
            EXPECT_FALSE(Shown(dlg, ID_WIZNEXT));
            EXPECT_TRUE(Enabled(dlg, ID_WIZFINISH));
            wxWindow& page = *sheet.GetActivePage();
            EXPECT_FALSE(Enabled(page, IDC_WIZ_SPACING_VALUE)) << "Single Spaced has no value";
            // Fixed Spacing starts at the new document's own label font size:
            // there is no other document open to ask.
            Choose(page, IDC_WIZ_SPACING_MODE, "Fixed Spacing");
            EXPECT_TRUE(Enabled(page, IDC_WIZ_SPACING_VALUE));
            // The exact size is left open here; it is enough that the mode brought a positive
            // value with it.
            EXPECT_GT(sheet.m_nSpacingValue, 0);
            Choose(page, IDC_WIZ_SPACING_MODE, "Fixed Separation");
            // The sheet keeps a separation in internal units while the edit shows points. The
            // numbers fit 256 units to the inch: 4 pt is 4 / 72 * 256 = 14.2, kept as 14.
            EXPECT_EQ(14, sheet.m_nSpacingValue);
            EXPECT_EQ("4 pt", GetCtrlText(&page, IDC_WIZ_SPACING_VALUE).str());
            // A negative separation keeps its sign.
            static_cast<wxTextCtrl*>(page.FindWindow(IDC_WIZ_SPACING_VALUE))->SetValue("-3");
            // Moves the text of the controls into the sheet's members. Without it m_nSpacingValue
            // would not yet have to reflect what was typed.
            dynamic_cast<CExchangeHost&>(page).CommitPageData();
            EXPECT_LT(sheet.m_nSpacingValue, 0);
            Choose(page, IDC_WIZ_SPACING_MODE, "% of Line");
            // A percentage is kept as the plain number, without the conversion to units. Choosing
            // the mode also replaces the negative separation typed before.
            EXPECT_EQ(100, sheet.m_nSpacingValue);
            // The size field holds a change in points, not a size: 2 on top of the template's 8 pt
            // gives the 10 checked after Finish.
            static_cast<wxTextCtrl*>(page.FindWindow(IDC_WIZ_FONT_SIZE))->SetValue("2");
            bAnswered = true;
            sheet.PressButton(ID_WIZFINISH);
        });
    Command(ID_FILE_NEW);
    ASSERT_TRUE(bAnswered);
    ASSERT_EQ(nBefore + 1, DocCount());
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(nullptr, pDoc);
    const CFigStyle* pBox =
        pDoc->GetFigStyles()->GetFigStyle(pDoc->GetFigStyles()->FindByName("Box"));
    ASSERT_NE(nullptr, pBox);
    // The template's default font (8 pt) raised by 2 pt.
    EXPECT_EQ(10, std::abs((int)pBox->m_attribs.m_font.m_lf.lfHeight));
    // Mode 5 is "% of Line", the last mode chosen on the page, and its value 100 arrives in the
    // document unconverted.
    EXPECT_EQ(5, pDoc->m_lineSpacing.m_nMode);
    EXPECT_EQ(100.0f, pDoc->m_lineSpacing.m_fValue);

    // Every value is written, also those left alone.
    for (const char* pszEntry : {"LineSpacingValue",
                                 "Wrap",
                                 "ShadowEffectType",
                                 "ShadowColor",
                                 "ShadowOpacity",
                                 "ShadowX",
                                 "ShadowY",
                                 "ShadowBlurRadius",
                                 "FillType",
                                 "FillColorSolid",
                                 "FillColorFrom",
                                 "FillColorTo",
                                 "FillLinearGradientAngle",
                                 "FillLinearGradientCenter",
                                 "FillGradientBlend",
                                 "FillGradientCenterX",
                                 "FillGradientCenterY",
                                 "FillGradientIntensity",
                                 "FillGradientSpread",
                                 "FillGammaCorrection",
                                 "FillPlatform"})
        EXPECT_NE(-7, Stored(pszEntry)) << pszEntry;
    EXPECT_EQ(5, Stored("LineSpacingMode"));
    EXPECT_EQ(2, Stored("FontSize"));
    // A variant choice is kept under the template's and the group's name together, "Net Size", so
    // equal group names of two templates do not collide.
    EXPECT_EQ(0, (int)m_profile.GetProfileInt("Variants", "Net Size", -7));
}

// First cancels the wizard on Net, then finishes it twice on Plain. The second run starts from
// what the first one stored.
TEST_F(WizardTest, CancelLeavesNoDocumentAndATemplateWithoutVariantsHasTwoPages)
{
    const size_t nBefore = DocCount();
    bool bAnswered = false;
    CAnswer cancel("New Diagram Wizard",
                   [&](wxDialog& dlg)
                   {
                       bAnswered = true;
                       Sheet(dlg).PressButton(ID_SHEET_CANCEL);
                   });
    Command(ID_FILE_NEW);
    ASSERT_TRUE(bAnswered);
    EXPECT_EQ(nBefore, DocCount());

    // "<As Is>" stores an empty font name, which the next run shows again.
    m_template = "Plain.zrd";
    // Values as an earlier session could have left them. The first run has to show 18 for the
    // stored 99, and then replaces both the font and the size.
    m_profile.WriteProfileString("Wizard", "FontName", "Courier New");
    m_profile.WriteProfileInt("Wizard", "FontSize", 99); // out of range: clamped
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        // Reset in each round; otherwise the first run's true would hide a second wizard that did
        // not open.
        bAnswered = false;
        CAnswer finish(
            "New Diagram Wizard",
            [&](wxDialog& dlg)
            {
                CWizardSheet& sheet = Sheet(dlg);
                EXPECT_EQ(2, sheet.GetPageCount());
                EXPECT_FALSE(Enabled(dlg, ID_WIZBACK));
                EXPECT_TRUE(Enabled(dlg, ID_WIZNEXT));
                sheet.PressButton(ID_WIZNEXT);
                wxWindow& page = *sheet.GetActivePage();
                auto* pFont = dynamic_cast<wxOwnerDrawnComboBox*>(page.FindWindow(IDC_WIZ_FONT));
                if (nRun == 0)
                {
                    EXPECT_EQ(18, sheet.m_nFontSizeChange);
                    Choose(page, IDC_WIZ_FONT, "<As Is>");
                    static_cast<wxTextCtrl*>(page.FindWindow(IDC_WIZ_FONT_SIZE))->SetValue("0");
                }
                else
                    EXPECT_EQ(
                        "<As Is>",
                        static_cast<wxItemContainer*>(pFont)->GetStringSelection().utf8_string());
                bAnswered = true;
                sheet.PressButton(ID_WIZFINISH);
            });
        Command(ID_FILE_NEW);
        ASSERT_TRUE(bAnswered);
        // The default "x" would come back if the entry were missing, so the check tells a stored
        // name from no entry at all.
        EXPECT_EQ("", m_profile.GetProfileString("Wizard", "FontName", "x").str());
    }
}

// Three dialogs in a row on one document: styles alone, styles with a selected figure, and a
// template without schemes. The first two are undone again, so both start from white.
TEST_F(WizardTest, ApplyColorSchemeChangesTheStylesAndOnRequestTheSelectionAsOneUndoStep)
{
    CAnswer finish("New Diagram Wizard",
                   [&](wxDialog& dlg) { Sheet(dlg).PressButton(ID_WIZFINISH); });
    // Plain has no colour variants, so finishing the wizard leaves the style's fill white, which
    // is asserted below as the starting point.
    m_template = "Plain.zrd";
    Command(ID_FILE_NEW);
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(nullptr, pDoc);
    // The command looks for schemes by the template name kept in the document. Changing the name
    // gives this plain document the "Color" variants of Net.
    pDoc->m_strTemplate = "Net.zrd";
    CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
    const int nBox = pStyles->FindByName("Box");
    ASSERT_GE(nBox, 0);
    auto* pA = new CFigure(pDoc);
    auto* pB = new CFigure(pDoc);
    for (CFigure* pFig : {pA, pB})
    {
        pFig->m_nStyle = nBox;
        // Each figure gets its own copy of the style's attributes. That is why a recoloured style
        // does not recolour a figure by itself, as the check on pA after the first dialog shows.
        pFig->m_attribs.Assign(pStyles->GetFigStyle(nBox)->m_attribs);
        pFig->m_rcBounds.SetRect(100, 100, 400, 300);
        pDoc->AddFigWithNewId(pFig);
    }
    // Drops the steps recorded so far. If CanUndo is false after a single Undo, the command made
    // exactly one step.
    pDoc->ClearUndoBuffer();
    auto fillOf = [&](const CFigAttribs& a) { return a.m_fill.m_crFillColorSolid; };
    const COLORREF crWhite = RGB(255, 255, 255);
    ASSERT_EQ(crWhite, fillOf(pStyles->GetFigStyle(nBox)->m_attribs));

    // Neither box: only the styles change, and one Undo restores them.
    bool bAnswered = false;
    CAnswer styles("Apply Color Scheme",
                   [&](wxDialog& dlg)
                   {
                       auto& scheme = dynamic_cast<CColorSchemeDlg&>(dlg);
                       EXPECT_FALSE(scheme.m_bDiagram);
                       EXPECT_FALSE(scheme.m_bSelection);
                       EXPECT_FALSE(Enabled(dlg, IDC_SCHEME_SELECTION));
                       EXPECT_FALSE(Enabled(dlg, IDC_SCHEME_STYLES));
                       Shot(&dlg, "apply_color_scheme");
                       bAnswered = true;
                       dlg.EndModal(wxID_OK);
                   });
    Command(ID_APPLY_COLOR_SCHEME);
    ASSERT_TRUE(bAnswered);
    // Here the colour is the one written in the Navy Blue variant file, 0,0,128, unlike the
    // wizard's Effects page, which has its own colours for that name.
    EXPECT_EQ(RGB(0, 0, 128), fillOf(pStyles->GetFigStyle(nBox)->m_attribs));
    EXPECT_EQ(crWhite, fillOf(pA->m_attribs));
    EXPECT_EQ(UDMAC_COLORSCHEME, pDoc->GetLastUndoStep(nullptr));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(crWhite, fillOf(pStyles->GetFigStyle(nBox)->m_attribs));
    EXPECT_FALSE(pDoc->CanUndo());

    // With a selection "Selection" starts checked; "Diagram" disables it.
    pDoc->SelectFigure(pA, 1, FALSE, FALSE);
    ASSERT_TRUE(pA->IsSelected());
    bAnswered = false;
    CAnswer selection(
        "Apply Color Scheme",
        [&](wxDialog& dlg)
        {
            auto& scheme = dynamic_cast<CColorSchemeDlg&>(dlg);
            EXPECT_TRUE(scheme.m_bSelection);
            EXPECT_TRUE(Enabled(dlg, IDC_SCHEME_SELECTION));
            // SetValue on a check box sends no event, so CommitPageData is called to bring the new
            // state into the dialog and to update which boxes are greyed. The box is cleared again
            // before OK, so that pB stays out of the change.
            static_cast<wxCheckBox*>(dlg.FindWindow(IDC_SCHEME_DIAGRAM))->SetValue(true);
            scheme.CommitPageData();
            EXPECT_FALSE(Enabled(dlg, IDC_SCHEME_SELECTION));
            static_cast<wxCheckBox*>(dlg.FindWindow(IDC_SCHEME_DIAGRAM))->SetValue(false);
            scheme.CommitPageData();
            bAnswered = true;
            dlg.EndModal(wxID_OK);
        });
    Command(ID_APPLY_COLOR_SCHEME);
    ASSERT_TRUE(bAnswered);
    EXPECT_EQ(RGB(0, 0, 128), fillOf(pA->m_attribs));
    EXPECT_EQ(crWhite, fillOf(pB->m_attribs));
    Command(ID_EDIT_UNDO);
    // One Undo brings back both the figure and the style, so the two changes belong to the same
    // step.
    EXPECT_EQ(crWhite, fillOf(pA->m_attribs));
    EXPECT_EQ(crWhite, fillOf(pStyles->GetFigStyle(nBox)->m_attribs));

    // A template without colour schemes: an empty list and OK greyed.
    pDoc->m_strTemplate = "NoSuchTemplate.zrd";
    bAnswered = false;
    CAnswer empty("Apply Color Scheme",
                  [&](wxDialog& dlg)
                  {
                      auto* pList = dynamic_cast<wxListBox*>(dlg.FindWindow(IDC_SCHEME_LIST));
                      ASSERT_NE(pList, nullptr);
                      EXPECT_EQ(0u, pList->GetCount());
                      EXPECT_FALSE(Enabled(dlg, wxID_OK));
                      bAnswered = true;
                      dlg.EndModal(wxID_CANCEL);
                  });
    Command(ID_APPLY_COLOR_SCHEME);
    EXPECT_TRUE(bAnswered);
}

// Works on copies of the program's resources in the temporary folder. The groups and schemes are
// collected as text inside the answers and compared outside; a dialog that did not open leaves its
// list empty and fails the comparison.
TEST_F(WizardTest, TheShippedTemplateShowsItsVariantPagesAndTheSampleItsColourSchemes)
{
    // The program's own templates and variants, and its sample.
    const fs::path res(TT_EDITOR_RESOURCES);
    // Merges the shipped folder into the one SetUp made. The recursive option is needed for the
    // Variants folder below it, and overwriting avoids an error for a file that exists already.
    fs::copy(res / "Template", m_dir / "Template",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(res / "Samples" / "InitialSample.zrd", m_dir / "InitialSample.zrd");

    // File New on the UML template: its Size and Color pages come first.
    m_template = "UML Class Diagram.zrd";
    std::vector<std::string> groups;
    CAnswer wizard("New Diagram Wizard",
                   [&](wxDialog& dlg)
                   {
                       CWizardSheet& sheet = Sheet(dlg);
                       for (int i = 0; i < sheet.m_set.m_nGroups; ++i)
                       {
                           CVariantGroup& group = sheet.m_set.m_groups[i];
                           // Name and count in one string let a single comparison check the order,
                           // the names and the sizes of the groups.
                           groups.push_back(group.m_strName.str() + " " +
                                            std::to_string(group.m_nCount));
                           // Every variant shows a picture beside the list.
                           for (int k = 0; k < group.m_nCount; ++k)
                               EXPECT_NE(group.GetPreview(k, sheet.m_set.GetFolder()), nullptr)
                                   << group.GetFileName(k).str();
                       }
                       EXPECT_EQ(sheet.m_set.m_nGroups + 2, sheet.GetPageCount());
                       Shot(&dlg, "wizard_shipped_variants");
                       sheet.PressButton(ID_WIZFINISH);
                   });
    Command(ID_FILE_NEW);
    EXPECT_EQ((std::vector<std::string>{"Size 3", "Color 6"}), groups);

    // Apply Color Scheme on the sample lists the shipped schemes and
    // recolours its styles as one step.
    ASSERT_TRUE(m_pParts->OpenDocumentFile((m_dir / "InitialSample.zrd").string().c_str()));
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ(std::string("InitialSample.zrd"), pDoc->m_strTemplate.str());
    pDoc->ClearUndoBuffer();
    CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
    const int nClass = pStyles->FindByName("Class");
    ASSERT_GE(nClass, 0);
    std::vector<std::string> schemes;
    CAnswer apply("Apply Color Scheme",
                  [&](wxDialog& dlg)
                  {
                      auto* pList = dynamic_cast<wxListBox*>(dlg.FindWindow(IDC_SCHEME_LIST));
                      ASSERT_NE(pList, nullptr);
                      for (unsigned i = 0; i < pList->GetCount(); ++i)
                          schemes.push_back(pList->GetString(i).utf8_string());
                      Choose(dlg, IDC_SCHEME_LIST, "Navy Blue");
                      dlg.EndModal(wxID_OK);
                  });
    Command(ID_APPLY_COLOR_SCHEME);
    EXPECT_EQ((std::vector<std::string>{"Template colors", "Black and white (default)", "Navy Blue",
                                        "Forest Green", "Sienna", "Gray"}),
              schemes);
    EXPECT_EQ(RGB(222, 222, 240),
              pStyles->GetFigStyle(nClass)->m_attribs.m_fill.m_crFillColorSolid);
    EXPECT_EQ(UDMAC_COLORSCHEME, pDoc->GetLastUndoStep(nullptr));
    Command(ID_EDIT_UNDO);
    // The colour before the change was not noted, so the check is that the scheme's colour is gone
    // again.
    EXPECT_NE(RGB(222, 222, 240),
              pStyles->GetFigStyle(nClass)->m_attribs.m_fill.m_crFillColorSolid);
    EXPECT_FALSE(pDoc->CanUndo()) << "one step";
}

TEST_F(WizardTest, TheHelpMenuOpensTheAboutBox)
{
    wxMenuBar* pBar = m_pFrame->GetMenuBar();
    ASSERT_NE(nullptr, pBar);
    ASSERT_NE(nullptr, pBar->FindItem(WxIdOfCommand(ID_APP_ABOUT)));
    bool bAnswered = false;
    CAnswer about("About TOPOLUX",
                  [&](wxDialog& dlg)
                  {
                      EXPECT_EQ(AboutVersionText(),
                                dlg.FindWindow(IDC_ABOUT_VERSION)->GetLabel().utf8_string());
                      Shot(&dlg, "about_box");
                      bAnswered = true;
                      dlg.EndModal(wxID_OK);
                  });
    Command(ID_APP_ABOUT);
    EXPECT_TRUE(bAnswered);
}

// Opens the sheet directly on page 3 and then on page 4, without File New. The members are set
// before DoModal, so the pages have to show these values and not ones a user entered; 14 units
// have to appear as "4 pt".
TEST_F(WizardTest, TheEffectsAndFontPagesShowTheSheetsChoices)
{
    CVariantSet set((m_dir.string() + "/Template/Variants/").c_str());
    set.Load((m_dir / "Template" / "Net.zrd").string().c_str());
    for (int nPage : {3, 4})
    {
        CWizardSheet sheet(set, nullptr, nullptr, m_pFrame, nPage);
        sheet.m_fill.m_nFillType = FILL_LINEAR;
        sheet.m_shadow.m_nShadowEffectType = 1;
        sheet.m_strFontName = "Courier New";
        sheet.m_nSpacingMode = 7;
        sheet.m_nSpacingValue = 14;
        bool bAnswered = false;
        CAnswer answer("New Diagram Wizard",
                       [&](wxDialog& dlg)
                       {
                           wxWindow& page = *sheet.GetActivePage();
                           if (nPage == 3)
                           {
                               EXPECT_NE(nullptr, page.FindWindow(IDC_WIZ_STYLE_PREVIEW));
                               Shot(&dlg, "wizard_effects_page");
                           }
                           else
                           {
                               EXPECT_NE(nullptr, page.FindWindow(IDC_WIZ_FONT_SAMPLE));
                               EXPECT_EQ("4 pt", GetCtrlText(&page, IDC_WIZ_SPACING_VALUE).str());
                               Shot(&dlg, "wizard_font_page");
                           }
                           bAnswered = true;
                           sheet.PressButton(ID_SHEET_CANCEL);
                       });
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        EXPECT_TRUE(bAnswered);
    }
}

// Highlighting a line in the open list is not yet a choice: the sample follows the highlight, and
// closing the list brings it back to the chosen font.
TEST_F(WizardTest, WhileTheFontListIsDroppedDownTheSampleShowsTheHighlightedFont)
{
    CVariantSet set((m_dir.string() + "/Template/Variants/").c_str());
    set.Load((m_dir / "Template" / "Net.zrd").string().c_str());
    CWizardSheet sheet(set, nullptr, nullptr, m_pFrame, 4);
    sheet.m_strFontName.Empty();
    bool bAnswered = false;
    CAnswer answer(
        "New Diagram Wizard",
        [&](wxDialog& dlg)
        {
            wxWindow& page = *sheet.GetActivePage();
            auto* pFont = dynamic_cast<wxOwnerDrawnComboBox*>(page.FindWindow(IDC_WIZ_FONT));
            auto* pSample = dynamic_cast<CFontSampleWnd*>(page.FindWindow(IDC_WIZ_FONT_SAMPLE));
            ASSERT_NE(nullptr, pFont);
            ASSERT_NE(nullptr, pSample);
            ASSERT_GE(pFont->GetCount(), 3u);
            // "<As Is>" chosen: no sample text.
            EXPECT_EQ("<As Is>",
                      static_cast<wxItemContainer*>(pFont)->GetStringSelection().utf8_string());
            EXPECT_TRUE(pSample->m_strText.IsEmpty());
            // Takes one of the first two entries that is not "<As Is>", since that one has no
            // sample text to wait for.
            const wxString highlighted =
                pFont->GetString(0) == "<As Is>" ? pFont->GetString(1) : pFont->GetString(0);
            pFont->Popup();
            auto* pList = dynamic_cast<wxVListBox*>(pFont->GetPopupControl()->GetControl());
            ASSERT_NE(nullptr, pList);
            // Sets the highlight in the popup's list box without choosing the item in the combo
            // box.
            pList->SetSelection(pFont->FindString(highlighted, true));
            pList->Refresh();
            // The sample changes while events are handled, so the loop lets them run for up to 50
            // rounds of 10 ms and stops as soon as there is a text.
            for (int i = 0; i < 50 && pSample->m_strText.IsEmpty(); ++i)
            {
                wxTheApp->Yield(true);
                wxMilliSleep(10);
            }
            EXPECT_EQ(highlighted.utf8_string(), std::string(pSample->m_font.m_lf.lfFaceName));
            EXPECT_EQ("Sample Text", pSample->m_strText.str());
            Shot(&dlg, "wizard_font_list_dropped");
            // Closed without a choice: the chosen "<As Is>" again.
            pFont->Dismiss();
            wxTheApp->Yield(true);
            EXPECT_EQ("<As Is>",
                      static_cast<wxItemContainer*>(pFont)->GetStringSelection().utf8_string());
            EXPECT_TRUE(pSample->m_strText.IsEmpty());
            bAnswered = true;
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_TRUE(bAnswered);
}
