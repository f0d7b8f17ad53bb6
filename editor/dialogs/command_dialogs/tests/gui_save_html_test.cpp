// File > Save HTML in the running main window (run under xvfb-run): the
// dialog with the controls each picture format offers and its checks on
// OK, and the save of two diagrams that link to each other with the
// results window listing the files. With TT_RENDER_PNG_DIR set, the dialog,
// the results window and the page's picture are written there.
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/command_dialogs/save_html_dialogs.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/dialogs/tests/dialogs_test_support.h"
#include "editor/editing/undo_engine.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/documents/save_html_command.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;

namespace
{
// The stream buffer iterators take the file byte for byte, so CR LF pairs come through as written.
// A file that cannot be opened gives an empty string, and a search in it then fails as not found.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A diagram of one linked box with its text.
std::string LinkedDiagram(const char* text, const char* link)
{
    // Only Figure 1 carries a Link; Figure 2 has text alone. The text and link go between quotes
    // unescaped, so neither may hold a quote.
    return std::string("ZARN Diagram File\r\nVersion 5.07\r\n"
                       "FigureSymbol \"Box\"\r\n{\r\nFill\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n"
                       "Outline\r\n{\r\nRect 0,0,1000,1000\r\n}\r\n}\r\n"
                       "Figure 1\r\n{\r\n  Text \"") +
           text + "\"\r\n  Link \"" + link +
           "\"\r\n  Bounds 0,0,1024,512\r\n  Symbol \"Box\"\r\n}\r\n"
           "Figure 2\r\n{\r\n  Text \"Plain\"\r\n  Bounds 1536,256,2560,768\r\n"
           "  Symbol \"Box\"\r\n}\r\n";
}

// The control is used without a null test, so nId must name one that pDlg holds.
bool Enabled(wxWindow* pDlg, int nId)
{
    return pDlg->FindWindow(nId)->IsEnabled();
}

// Runs a real main window over a shell and dialogs of the test's own. SetUp puts these in place
// before it builds the window, and TearDown takes them away after the window is gone.
class SaveHtmlCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the services in force and replaces two of them, so the rest stay as they
        // were.
        m_services = ZarnServices();
        m_services.pShell = &m_shell;
        m_services.pDialogs = &m_dialogs;
        m_pScoped = new CScopedZarnServices(m_services);
        // Kept before the install below overwrites it; TearDown puts it back.
        m_savedDialogs = SaveHtmlDialogs();
        InstallSaveHtmlDialogs();
        InstallStandardUndoEngine();
        m_pParts = new CZarnWindowParts;
        // A fatal failure here skips the test body but not TearDown, and m_pFrame is then still
        // null, which is why TearDown tests it.
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        // The process id keeps runs side by side apart, and the removal clears what an earlier run
        // with the same id left.
        m_dir = fs::temp_directory_path() / ("save_html_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // A test that stopped early can leave the results window open and the main window
        // disabled, so both are undone before the frame is closed.
        if (CSaveHtmlResultsDlg* pResults = CSaveHtmlResultsDlg::Current())
            pResults->CloseResults();
        if (m_pFrame)
        {
            m_pFrame->Enable(true);
            // A diagram marked unmodified does not ask to be saved, which would hold up the close.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            // A forced close cannot be refused, but wxWidgets deletes a closed frame in idle time.
            // The idle passes let that happen before the parts and services are deleted.
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        delete m_pParts;
        SetActiveZarnView(nullptr);
        delete m_pScoped;
        SaveHtmlDialogs() = m_savedDialogs;
        SetUndoEngine(nullptr);
        // With an error code the removal does not throw, so a leftover file does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Must be called before the command that opens the dialog, since that command blocks in the
    // modal loop. Each try looks for the dialog and, if it is not up, sleeps 10 ms and queues the
    // next. Tries 0 to 200 give about two seconds, after which act is not called. act is copied
    // into the callback, but what it captures by reference must still live when it runs.
    static void AnswerWhenShown(std::function<void(CSaveHtmlDlg&)> act, int nTries = 0)
    {
        wxTheApp->CallAfter(
            [act, nTries]
            {
                wxTheApp->Yield(true);
                for (wxWindow* p : wxTopLevelWindows)
                    if (auto* pDlg = dynamic_cast<CSaveHtmlDlg*>(p))
                        if (pDlg->IsModal()) return act(*pDlg);
                if (nTries < 200)
                {
                    wxMilliSleep(10);
                    AnswerWhenShown(act, nTries + 1);
                }
            });
    }

    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnDialogServices m_dialogs;
    CSaveHtmlDialogs m_savedDialogs;
    CZarnServices m_services;
    CScopedZarnServices* m_pScoped = nullptr;
    CZarnWindowParts* m_pParts = nullptr;
    CMainFrame* m_pFrame = nullptr;
    fs::path m_dir;
};
} // namespace

TEST_F(SaveHtmlCommandTest, TheDialogOffersWhatEachFormatTakesAndChecksFolderAndExtension)
{
    CDialogTestServices services;
    CSaveHtmlDlg dlg(nullptr);
    // SetUp makes m_dir but not this folder below it, so the first OK has to ask about it.
    dlg.m_strFolder = (m_dir / "made").string().c_str();
    dlg.m_strExtension = "htm";
    dlg.m_nType = 7;
    std::vector<std::string> steps;
    // Queued now and run by the loop inside DoModal, so the locals it captures by reference are
    // still alive.
    wxTheApp->CallAfter(
        [&]
        {
            wxTheApp->Yield(true);
            // GIF: no quality and no smoothing.
            EXPECT_FALSE(Enabled(&dlg, IDC_HTML_QUALITY));
            EXPECT_FALSE(Enabled(&dlg, IDC_HTML_QUALITY_PICKER));
            EXPECT_FALSE(Enabled(&dlg, IDC_HTML_ANTIALIAS));
            auto* pFormat = dynamic_cast<wxChoice*>(dlg.FindWindow(IDC_HTML_FORMAT));
            pFormat->SetSelection(0);
            // SetSelection sends no event, so the choice event is sent by hand to make the other
            // controls follow the format.
            wxCommandEvent choice(wxEVT_CHOICE, IDC_HTML_FORMAT);
            choice.SetEventObject(pFormat);
            pFormat->ProcessWindowEvent(choice);
            EXPECT_TRUE(Enabled(&dlg, IDC_HTML_QUALITY));
            EXPECT_TRUE(Enabled(&dlg, IDC_HTML_ANTIALIAS));
            // The quality presets' picker opens on what was typed and
            // puts its choice into the field.
            CQualityPicker* pQuality = dlg.GetQualityPicker();
            ASSERT_NE(nullptr, pQuality);
            EXPECT_EQ(pQuality, dlg.FindWindow(IDC_HTML_QUALITY_PICKER));
            SetCtrlText(&dlg, IDC_HTML_QUALITY, "85");
            pQuality->NotifyDropDown();
            EXPECT_EQ(85, pQuality->GetValue());
            // Select takes a command id, not a value, so 70 is converted first.
            pQuality->Select((WORD)pQuality->ValueToCommand(70));
            auto* pQualityEdit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(IDC_HTML_QUALITY));
            ASSERT_NE(nullptr, pQualityEdit);
            EXPECT_EQ("70", std::string(pQualityEdit->GetValue().utf8_str()));
            // About 200 ms of event handling lets the dialog paint before its picture is taken.
            for (int i = 0; i < 10; ++i)
            {
                wxTheApp->Yield(true);
                wxMilliSleep(20);
            }
            ScreenShot(&dlg, "save_html_dialog");

            // A period in the extension is refused; the folder is made
            // after Yes and gets its separator.
            SetCtrlText(&dlg, IDC_HTML_EXTENSION, "h.tm");
            services.m_shell.m_nAnswer = IDYES;
            // The folder is checked before the extension: this try asks, makes the folder and then
            // fails on "h.tm". The next try finds the folder there and asks nothing, so just two
            // messages are expected below.
            EXPECT_FALSE(dlg.TryOK());
            SetCtrlText(&dlg, IDC_HTML_EXTENSION, "html");
            EXPECT_TRUE(dlg.TryOK());
        });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(
        (std::vector<std::string>{"Folder does not exist.  Create it?",
                                  "File extension must be non-blank and contain no periods."}),
        services.m_shell.m_texts);
    EXPECT_TRUE(fs::is_directory(m_dir / "made"));
    EXPECT_EQ((m_dir / "made").string() + "/", dlg.m_strFolder.str());
    EXPECT_EQ("html", dlg.m_strExtension.str());
    // m_nType holds a format code, not the list position: it went in as 7, and choosing entry 0
    // made it 4.
    EXPECT_EQ(4, dlg.m_nType);
    EXPECT_EQ(70, dlg.m_nQuality);
}

TEST_F(SaveHtmlCommandTest, TwoLinkedDiagramsBecomeTwoPagesListedInTheResultsWindow)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is opened.
    std::ofstream(m_dir / "Diagram A.zrd", std::ios::binary)
        << LinkedDiagram("To B", "Diagram B.zrd");
    std::ofstream(m_dir / "Diagram B.zrd", std::ios::binary)
        << LinkedDiagram("Back to A", "Diagram A.zrd");
    ASSERT_TRUE(m_pParts->OpenDocumentFile((m_dir / "Diagram A.zrd").string().c_str()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_FILE_SAVE_HTML, m_pFrame->TakeSnapshot()));

    const fs::path web = m_dir / "web";
    fs::create_directories(web);
    AnswerWhenShown(
        [&](CSaveHtmlDlg& dlg)
        {
            SetCtrlText(&dlg, IDC_HTML_FOLDER, web.string().c_str());
            dynamic_cast<wxChoice*>(dlg.FindWindow(IDC_HTML_FORMAT))->SetSelection(2); // PNG
            dlg.TryOK();
        });
    wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(ID_FILE_SAVE_HTML));
    m_pFrame->ProcessWindowEvent(event);
    wxTheApp->ProcessIdle();

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(m_shell.m_texts.empty()) << m_shell.m_texts.front();
    CSaveHtmlResultsDlg* pResults = CSaveHtmlResultsDlg::Current();
    ASSERT_NE(pResults, nullptr);
    const std::string w = web.string() + "/";
    // The picture comes before its page, and spaces in the names become underscores. Though A
    // links to B and B back to A, each is saved once.
    EXPECT_EQ(w + "Diagram_A.png\r\n" + w + "Diagram_A.htm\r\n" + w + "Diagram_B.png\r\n" + w +
                  "Diagram_B.htm",
              pResults->GetList().str());
    EXPECT_EQ(w + "Diagram_A.htm", pResults->GetPagePath().str());
    EXPECT_TRUE(pResults->FindWindow(IDC_HTML_VIEW_PAGE)->IsEnabled());
    // The main window waits for the list to be closed; the diagram the save
    // opened is closed again.
    EXPECT_FALSE(m_pFrame->IsEnabled());
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    EXPECT_EQ(nullptr, pManager->FindOpenDocument((m_dir / "Diagram B.zrd").string().c_str()));
    EXPECT_EQ(pDoc, m_pFrame->GetActiveDoc());
    EXPECT_EQ("htm", ZarnSettings().HtmlExtension.str());
    // The folder was typed without its last separator and is stored with it.
    EXPECT_EQ(w, ZarnSettings().HtmlFolder.str());
    const std::string pageA = ReadBytes(web / "Diagram_A.htm");
    // The title keeps the space that the file name loses.
    EXPECT_NE(std::string::npos, pageA.find("<TITLE>Diagram A</title>")) << pageA;
    EXPECT_NE(std::string::npos, pageA.find("<area href=\"Diagram_B.htm\"")) << pageA;
    EXPECT_NE(std::string::npos, ReadBytes(web / "Diagram_B.htm").find("href=\"Diagram_A.htm\""));
    EXPECT_TRUE(pResults->IsShown());
    ScreenShot(pResults, "save_html_results");
    // Without the overwrite option copy_file would throw on a picture from an earlier run.
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        fs::copy_file(web / "Diagram_A.png", fs::path(dir) / "save_html_picture.png",
                      fs::copy_options::overwrite_existing);

    pResults->CloseResults();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(m_pFrame->IsEnabled());
    EXPECT_EQ(nullptr, CSaveHtmlResultsDlg::Current());
}
