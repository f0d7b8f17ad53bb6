/*
 * Runs the document manager and its file dialogs against fakes and real temporary files, checking
 * what gets opened, saved, remembered and drawn. The fixture hands the manager hooks that answer
 * from fixture fields and record each call, so a test sets the answers, issues a command such as
 * File Open, then reads the recorded requests, messages, windows and frame commands. The dialog
 * tests below do without the manager: they build a dialog's pane directly, click its controls by
 * id and compare the shared settings or the preview image. The last test shows a real modal dialog
 * and drives it from a queued callback. Both groups change the process-wide settings, so each such
 * test must put them back.
 */
#include "editor/files/common/locked_file.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/documents/file_dialogs.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/toolkit/file_dialog_button.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filehistory.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/imagpng.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const std::string& path)
{
    std::string data;
    ReadWholeFile(path.c_str(), data);
    return data;
}

// A document manager whose windows are fakes: the file dialog answers what
// the test sets, windows are counted, messages and frame commands recorded.
class DocManager : public ::testing::Test
{
protected:
    // Builds the surroundings of one test: shared settings copied aside, timed saving switched
    // off, an empty folder, and a manager without a profile.
    void SetUp() override
    {
        // The copy has to come before the first change, because TearDown writes it back over the
        // shared settings.
        m_saved = ZarnSettings();
        ZarnSettings().AutoSave = 0;
        ZarnSettings().AutoBackup = 0;
        // The process id and the test's name make the folder its own, so test programs running
        // side by side do not touch each other's files.
        dir = fs::temp_directory_path() /
              ("docmgr_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name; old files in it would
        // upset the checks on which files exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeManager(nullptr);
    }
    // The manager, on the profile given (none: nothing is stored).
    void MakeManager(CAppProfile* pProfile)
    {
        // The hooks capture the fixture and read its fields at the moment of the call. A test can
        // therefore change the chosen paths, the answer or the active document between two
        // commands without making a new manager.
        CDocWindowHooks hooks;
        hooks.runFileDialog = [this](const CFileDialogRequest& req, CFileDialogResult& result)
        {
            requests.push_back(req);
            result.paths = chosen;
            // The paths and the blank flag are handed over even when the dialog reports a cancel.
            // The blank diagram test depends on this: it sets the flag while dialogOk is still
            // false.
            result.bBlankChosen = blank;
            return dialogOk;
        };
        hooks.messageBox = [this](const char* text, UINT)
        {
            // The box's flags are ignored and every question gets the same answer, so a test that
            // needs another one sets it before the command.
            messages.emplace_back(text);
            return answer;
        };
        hooks.makeWindow = [this](CZarnDoc& doc)
        {
            // These are borrowed pointers and nothing takes them out again when a document closes.
            // After a close the list is good for counting, not for following its entries.
            windows.push_back(&doc);
            // The newest window becomes the active one, as on a real screen; a test that wants an
            // earlier document to be active must say so itself.
            active = &doc;
            return true;
        };
        hooks.activeDoc = [this]() { return active; };
        hooks.activeChildMaximized = [this]() { return maximized; };
        hooks.sendFrameCommand = [this](UINT id) { commands.push_back(id); };
        // The new manager is complete before the assignment destroys the old one. Where the old
        // one must be gone first, the caller resets it beforehand, as the restart test does.
        manager = std::make_unique<CZarnDocManager>(std::move(hooks), pProfile);
    }
    void TearDown() override
    {
        // The manager goes first, while the test's settings still hold and the files its documents
        // were opened from still exist.
        manager.reset();
        ZarnSettings() = m_saved;
        fs::remove_all(dir);
    }

    // Copies the sample diagram into the test's folder under the given name and returns the full
    // path. The stream is a temporary that closes at the end of its statement, so the file is
    // complete when the path is returned.
    std::string Sample(const char* name)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << ReadFile(TT_EDITOR_SAMPLE);
        return path;
    }
    size_t DocCount() const { return manager->GetDocumentsVector().size(); }
    // The recent files in the order the history keeps them, the latest first.
    std::vector<std::string> Recent() const
    {
        std::vector<std::string> files;
        for (size_t i = 0; i < manager->GetFileHistory()->GetCount(); ++i)
            files.push_back(manager->GetFileHistory()->GetHistoryFile(i).ToStdString());
        return files;
    }

    fs::path dir;
    std::vector<CFileDialogRequest> requests;
    std::vector<CString> chosen;
    bool blank = false;
    bool dialogOk = true;
    std::vector<std::string> messages;
    int answer = IDOK;
    std::vector<CZarnDoc*> windows;
    CZarnDoc* active = nullptr;
    bool maximized = false;
    std::vector<UINT> commands;
    std::unique_ptr<CZarnDocManager> manager;

private:
    CZarnSettings m_saved;
};

TEST_F(DocManager, ThreeChosenFilesComeBackJoinedAndOpenInCascadedWindows)
{
    const std::string a = Sample("a.zrd"), b = Sample("b.zrd"), c = Sample("c.zrd");
    chosen = {a.c_str(), b.c_str(), c.c_str()};
    CString names;
    ASSERT_TRUE(manager->DoPromptFileName(names, IDS_OPEN_TITLE, 0, TRUE, nullptr));
    EXPECT_EQ(names.str(), a + ";" + b + ";" + c);
    EXPECT_EQ(ZarnSettings().OpenDir.str(), dir.string() + "/");
    // Checked before the next command, because OnFileOpen asks for file names again and adds
    // another request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].bOpen && requests[0].bMultiSelect);
    EXPECT_EQ(requests[0].nTemplate, 232u);

    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 3u);
    EXPECT_EQ(windows.size(), 3u);
    // Comparing the whole list shows that three files bring one cascade between them, not one for
    // each file.
    EXPECT_EQ(commands, std::vector<UINT>{ID_WINDOW_CASCADE});
    // Another file beside windows that are not maximized: no cascade.
    const std::string d = Sample("d.zrd");
    chosen = {d.c_str()};
    commands.clear();
    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 4u);
    EXPECT_TRUE(commands.empty());
    // An open file is not opened twice.
    chosen = {a.c_str()};
    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 4u);
    // Each file opened goes to the top, hence d, c, b, a. Choosing the already open a once more
    // does not move it up.
    EXPECT_EQ(Recent(), (std::vector<std::string>{d, c, b, a}));
}

TEST_F(DocManager, TheDocumentsAskTheActiveViewForItsAreaAndHitTolerance)
{
    // The pin search of a document measures by the active view's tolerance.
    EXPECT_EQ(ZarnServices().pfnActiveViewArea, &GetActiveViewArea);
    EXPECT_EQ(ZarnServices().pfnActiveViewHitTolerance, &GetActiveViewHitTolerance);
}

TEST_F(DocManager, AFileThatCannotBeReadMakesNoWindowAndNoDocument)
{
    const std::string bad = (dir / "bad.zrd").string();
    std::ofstream(bad) << "not a diagram";
    chosen = {bad.c_str()};
    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 0u);
    EXPECT_TRUE(windows.empty());
    // This has to stop the test when no message came, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("bad.zrd"), std::string::npos);
    EXPECT_TRUE(Recent().empty());
}

TEST_F(DocManager, OnlyDiagramFilesEnterTheRecentList)
{
    const std::string a = Sample("a.zrd");
    CZarnDoc* doc = manager->OpenDocumentFile(a.c_str());
    ASSERT_TRUE(doc);
    // The three names try the extension rule: another extension, the right one in mixed case, and
    // the right one followed by a further extension. Just saved.Zrd passes, so case is ignored and
    // the last extension decides.
    for (const char* name : {"saved.txt", "saved.Zrd", "other.zrd.bak"})
        ASSERT_TRUE(manager->GetFiles().DoSave(*doc, (dir / name).c_str(), TRUE)) << name;
    EXPECT_EQ(Recent(), (std::vector<std::string>{(dir / "saved.Zrd").string(), a}));
    // The flag lives outside the settings that TearDown restores, so the test clears it again
    // itself.
    NoRecentFilesFlag() = TRUE;
    manager->AddFileToHistory((dir / "quiet.zrd").string());
    NoRecentFilesFlag() = FALSE;
    EXPECT_EQ(Recent().size(), 2u);
}

TEST_F(DocManager, TheRecentListOutlivesARestartAndIsWrittenOnlyWhenItChanges)
{
    CTempRegistry registry;
    CAppProfile profile;
    profile.SetRegistryKey("Morvanta Software");
    const auto restart = [&]
    {
        // The old manager is destroyed before the registry is reloaded, so the list the next one
        // shows must come from what was stored and not from the earlier object.
        manager.reset();
        registry.Reload();
        MakeManager(&profile);
    };
    // The settings files on disk, which every write makes anew.
    const auto settingsFiles = [&]
    {
        // The paths are collected before anything is done with them, so the caller can delete the
        // files without disturbing the directory walk.
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(registry.Path()))
            if (entry.path().extension() == ".hive") files.push_back(entry.path());
        return files;
    };
    restart();
    const std::string a = Sample("a.zrd"), b = Sample("b.zrd");
    manager->AddFileToHistory(a);
    manager->AddFileToHistory(b);
    restart();
    EXPECT_EQ(Recent(), (std::vector<std::string>{b, a}));

    // The file already on top again (a start on the last diagram) leaves
    // the list as it was and writes nothing.
    for (const fs::path& file : settingsFiles())
        fs::remove(file);
    // With the settings files deleted just before, any write would show as a new file. The list is
    // b, a and b is added again, so nothing changes and the folder must stay without one.
    manager->AddFileToHistory(b);
    EXPECT_EQ(Recent(), (std::vector<std::string>{b, a}));
    EXPECT_TRUE(settingsFiles().empty());

    // Here a moves from second place to the top, which is a real change, so a settings file must
    // appear again.
    manager->AddFileToHistory(a);
    EXPECT_FALSE(settingsFiles().empty());
    restart();
    EXPECT_EQ(Recent(), (std::vector<std::string>{a, b}));
    // The manager was given a pointer to the profile, a local of this test that is gone before
    // TearDown runs, so the manager must be destroyed here.
    manager.reset();
}

TEST_F(DocManager, TheTemplateChooserMakesNothingWhenCancelledAndABlankDiagramOnItsButton)
{
    dialogOk = false;
    manager->OnFileNew();
    EXPECT_EQ(DocCount(), 0u);
    EXPECT_TRUE(windows.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nTemplate, 229u);

    // dialogOk is still false from the cancel above. The blank button thus counts although the
    // dialog was not confirmed, and the flag alone makes the difference between no document and
    // one.
    blank = true;
    manager->OnFileNew();
    EXPECT_EQ(DocCount(), 1u);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->GetPathName().IsEmpty());
    EXPECT_TRUE(NewDocTemplatePath().IsEmpty());

    // A chosen template gives the new diagram its settings and styles (a
    // template read stops at the first figure) and is remembered by name.
    blank = false;
    dialogOk = true;
    ZarnSettings().UseWizard = 0;
    chosen = {Sample("tpl.zrd").c_str()};
    manager->OnFileNew();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->GetObjCount(), 0);
    // The file name without its folder is kept, while the document's own path stays empty, so the
    // new diagram is not tied to the template file.
    EXPECT_STREQ(windows[1]->m_strTemplate, "tpl.zrd");
    EXPECT_TRUE(windows[1]->GetPathName().IsEmpty());
}

TEST_F(DocManager, RevertAsksWithTheNameAndReloadsOnlyAReadableFile)
{
    const std::string a = Sample("a.zrd");
    CZarnDoc* doc = manager->OpenDocumentFile(a.c_str());
    ASSERT_TRUE(doc);
    const int objects = doc->GetObjCount();
    // 250 serves as a marker for an unsaved change: it survives as long as the diagram is not
    // reloaded, and a reload replaces it with the zoom stored in the file.
    doc->m_fViewZoom = 250.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(manager->IsCommandEnabled(ID_FILE_REVERT));

    answer = IDCANCEL;
    manager->OnRevert();
    EXPECT_EQ(messages.back(), "Revert a.zrd to last saved version, and lose all current changes?");
    EXPECT_EQ(doc->m_fViewZoom, 250.0f);

    answer = IDOK;
    // The reload fills the same document object, so the pointer stays usable for the checks that
    // follow.
    manager->OnRevert();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(doc->m_fViewZoom, 250.0f);
    EXPECT_EQ(doc->GetObjCount(), objects);

    // A file damaged since leaves the diagram as it is (the lock is only
    // advisory: a program that does not ask can still write the file).
    doc->m_fViewZoom = 250.0f;
    doc->SetModifiedFlag(TRUE);
    std::ofstream(a, std::ios::trunc) << "garbage";
    manager->OnRevert();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_fViewZoom, 250.0f);
    // Clears the mark so that TearDown does not destroy the manager with a changed document in it.
    doc->SetModifiedFlag(FALSE);
}

TEST_F(DocManager, SaveTemplateRefusesToOverwriteATemplateThatHasVariants)
{
    CZarnDoc* doc = manager->OpenDocumentFile(Sample("a.zrd").c_str());
    ASSERT_TRUE(doc);
    // The shared folder holds the Template folder and its variants.
    const CString savedShared = ZarnSharedFolder();
    ZarnSharedFolder() = dir.string().c_str();
    fs::create_directories(dir / "Template" / "Variants");
    std::ofstream(dir / "Template" / "Variants" / "Network (Size=Large,1).ZRV") << "x";

    // Net is the beginning of Network, so a check that compared just the start of the names would
    // refuse both. The variant file holds a single letter; its title alone ties it to Network.
    for (const char* name : {"Network.zrd", "Net.zrd"})
    {
        messages.clear();
        const fs::path target = dir / "Template" / name;
        chosen = {target.string().c_str()};
        manager->OnSaveTemplate();
        const bool bHasVariants = std::string(name) == "Network.zrd";
        // One expression covers both cases: for Network.zrd the file must not have been written,
        // for Net.zrd it must exist.
        EXPECT_EQ(bHasVariants, !fs::exists(target)) << name;
        const std::vector<std::string> refusal = {
            "The template you are over-writing contains variants.  Please save as a different "
            "filename."};
        EXPECT_EQ(bHasVariants, messages == refusal) << name;
    }
    ZarnSharedFolder() = savedShared;
}

TEST_F(DocManager, SaveAsOntoAnotherOpenModifiedDiagramClosesItOnlyWhenTheUserAgrees)
{
    const std::string a = Sample("a.zrd"), b = Sample("b.zrd");
    CZarnDoc* docA = manager->OpenDocumentFile(a.c_str());
    CZarnDoc* docB = manager->OpenDocumentFile(b.c_str());
    ASSERT_TRUE(docA && docB);
    docB->SetModifiedFlag(TRUE);
    // Opening b made it the active document; Save As has to act on a.
    active = docA;
    chosen = {b.c_str()};

    answer = IDNO;
    manager->OnFileSaveAs();
    // On a No nothing moves: both documents stay open and the first keeps its old path.
    EXPECT_EQ(DocCount(), 2u);
    EXPECT_STREQ(docA->GetPathName(), a.c_str());

    answer = IDYES;
    manager->OnFileSaveAs();
    // The second document is closed and docB no longer points to a live object, so from here on
    // the checks use docA alone.
    EXPECT_EQ(DocCount(), 1u);
    EXPECT_STREQ(docA->GetPathName(), b.c_str());
    EXPECT_EQ(manager->FindOpenDocument(b.c_str()), docA);
}

// Save As and Print to File start among the user's documents, not in the
// program's own folders; a folder the user chose for Save As counts.
TEST_F(DocManager, SaveAsAndPrintToFileStartInTheUsersDocumentsFolder)
{
    const std::string home = (dir / "home").string();
    fs::create_directories(home + "/Documents");
    // HOME and XDG_CONFIG_HOME are put back when the test ends.
    struct CEnvRestorer
    {
        // Whether the variable existed is kept apart from its value, because a variable set to an
        // empty text must be put back as empty and not removed.
        std::string name, old;
        bool bHad;
        CEnvRestorer(const char* n, const char* value) : name(n), bHad(std::getenv(n) != nullptr)
        {
            // The value is copied before the variable is changed, since the pointer from getenv
            // may become invalid with setenv or unsetenv.
            if (bHad) old = std::getenv(n);
            if (value)
                setenv(n, value, 1);
            else
                unsetenv(n);
        }
        ~CEnvRestorer()
        {
            if (bHad)
                setenv(name.c_str(), old.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    } homeVar("HOME", home.c_str()), configVar("XDG_CONFIG_HOME", nullptr);
    const std::string docs = home + "/Documents/";

    // The dialog is cancelled each time; just the folder it was asked to start in matters here.
    dialogOk = false;
    CZarnDoc* pDoc = manager->OpenDocumentFile(Sample("mine.zrd").c_str());
    ASSERT_NE(pDoc, nullptr);
    CString name;
    struct Case
    {
        std::string path, saveAsDir, wantDir;
    };
    const std::string samples = GetSamplesFolder().str();
    // An untitled diagram and one from the samples folder start in the user's documents. A folder
    // remembered from Save As wins over that, unless it is the samples folder itself. A diagram of
    // the user's own with nothing remembered starts in the folder it lies in.
    for (const Case& c :
         {Case{"", "", docs}, Case{samples + "InitialSample.zrd", "", docs},
          Case{samples + "InitialSample.zrd", dir.string() + "/", dir.string() + "/"},
          Case{"", samples, docs}, Case{(dir / "mine.zrd").string(), "", dir.string() + "/"}})
    {
        pDoc->SetPathName(c.path.c_str(), FALSE);
        ZarnSettings().SaveAsDir = c.saveAsDir.c_str();
        requests.clear();
        manager->DoPromptFileName(name, IDS_SAVE_AS_TITLE, 0, FALSE, pDoc);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].strInitialDir.str(), c.wantDir) << c.path << " / " << c.saveAsDir;
    }
    pDoc->SetPathName((samples + "InitialSample.zrd").c_str(), FALSE);
    EXPECT_EQ(MakePrintData(*pDoc).GetFilename().ToStdString(), docs + "InitialSample.pdf");
    // Gives the document its own path back, so that it is not closed under the name of the
    // installed sample.
    pDoc->SetPathName((dir / "mine.zrd").string().c_str(), FALSE);
}

TEST_F(DocManager, TheDialogPreviewShowsTheSavedDiagramsPictureAndNothingForOtherFiles)
{
    CZarnDoc* doc = manager->OpenDocumentFile(Sample("a.zrd").c_str());
    ASSERT_TRUE(doc);
    const std::string saved = (dir / "saved.zrd").string();
    // The sample file carries no picture, as the last check of this test shows; saving it is what
    // adds one to read back.
    ASSERT_TRUE(manager->GetFiles().DoSave(*doc, saved.c_str(), TRUE));
    HGLOBAL hDib = LoadDialogPreview(saved.c_str());
    ASSERT_NE(hDib, nullptr);
    const wxImage image = ImageFromPackedDib(hDib);
    // The handle belongs to the caller. It can be freed at once because the image has its own
    // pixels.
    GlobalFree(hDib);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 124);
    EXPECT_EQ(image.GetHeight(), 112);
    // White paper around a drawing with dark lines.
    EXPECT_EQ(image.GetRed(0, 0) + image.GetGreen(0, 0) + image.GetBlue(0, 0), 3 * 255);
    // Counts pixels whose three channels add up to less than 200 of the possible 765, so pale
    // shades do not pass for lines.
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200;
    EXPECT_GT(dark, 50);
    // TT_PREVIEW_PNG names a file to keep the picture in, to look at.
    if (const char* out = std::getenv("TT_PREVIEW_PNG"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(out, wxBITMAP_TYPE_PNG);
    }
    // A template variant's file and other files show nothing here.
    fs::copy_file(saved, dir / "saved.ZRV");
    // The copy has the same bytes as the file that just gave a picture, so its extension alone is
    // the reason for the empty result.
    EXPECT_EQ(LoadDialogPreview((dir / "saved.ZRV").c_str()), nullptr);
    EXPECT_EQ(LoadDialogPreview(TT_EDITOR_SAMPLE), nullptr); // a diagram without one
}

TEST(ChosenPaths, SplitStopsAtTheFirstEmptyField)
{
    // The fields a and b are taken, the empty one between the two semicolons ends the list, and c
    // is dropped. An empty text starts with an empty field and gives no path at all.
    EXPECT_EQ(SplitChosenPaths("a;b;;c").size(), 2u);
    EXPECT_EQ(SplitChosenPaths("").size(), 0u);
    EXPECT_EQ(JoinChosenPaths(SplitChosenPaths("/x/a;/y/b")).str(), "/x/a;/y/b");
}

// The dialogs with their pane made as the toolkit makes it when the dialog
// is shown.
template <typename Dialog> class CPaneMade : public Dialog
{
public:
    CPaneMade(const CFileDialogRequest& req) : Dialog(nullptr, req) { this->CreateExtraControl(); }
    // Gives NULL when there is no pane, when the id is not in it, or when the control is of
    // another type. The tests also use this to prove that a control is missing.
    template <typename Control> Control* Find(int nId)
    {
        wxWindow* pPane = this->GetExtraControl();
        return pPane ? dynamic_cast<Control*>(pPane->FindWindow(nId)) : nullptr;
    }
    // A click on a box or button as the user makes it.
    template <typename Control> void Click(int nId, wxEventType type)
    {
        Control* pControl = Find<Control>(nId);
        ASSERT_NE(pControl, nullptr) << nId;
        // Setting a value from code sends no event in wxWidgets, so the event is built and sent by
        // hand afterwards. The value must be set first, because a handler may read it from the
        // control. A box is flipped, while a radio button can just be switched on.
        pControl->SetValue(type == wxEVT_RADIOBUTTON ? true : !pControl->GetValue());
        wxCommandEvent event(type, nId);
        event.SetEventObject(pControl);
        event.SetInt(pControl->GetValue());
        pControl->ProcessWindowEvent(event);
    }
};

TEST(OptionsFileDialog, TheWizardBoxAndThePathChoiceShowTheRequestAndGiveBackTheClick)
{
    struct Case
    {
        UINT nTemplate;
        bool bStart;
        int nShown;   // the control showing the start value ticked
        int nClicked; // the control the user clicks
        wxEventType type;
    };
    // The shown control is looked at for template 230 alone, so its value in the two wizard rows
    // has no effect.
    const Case cases[] = {
        {229, true, 2714, 2714, wxEVT_CHECKBOX},     // wizard box cleared
        {229, false, 0, 2714, wxEVT_CHECKBOX},       // wizard box ticked
        {230, true, 2674, 2677, wxEVT_RADIOBUTTON},  // relative, then absolute
        {230, false, 2677, 2674, wxEVT_RADIOBUTTON}, // absolute, then relative
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nTemplate << " " << c.bStart);
        CFileDialogRequest req;
        req.nTemplate = c.nTemplate;
        // Both options get the start value; which of them is compared later depends on the
        // template.
        req.bUseWizard = req.bRelativePath = c.bStart;
        CPaneMade<COptionsFileDialog> dlg(req);
        CFileDialogResult result;
        // The first read, before any click, must return what the request asked for; the second,
        // after the click, must return the opposite.
        dlg.ReadOptions(result);
        EXPECT_EQ(c.nTemplate == 229 ? result.bUseWizard : result.bRelativePath, c.bStart);
        if (c.nTemplate == 230)
        {
            auto* pGroup = dlg.Find<wxStaticBox>(2678);
            ASSERT_NE(pGroup, nullptr);
            EXPECT_EQ(pGroup->GetLabel(), "File path");
            EXPECT_TRUE(dlg.Find<wxRadioButton>(c.nShown)->GetValue());
            EXPECT_EQ(dlg.Find<wxRadioButton>(2674)->GetLabel(), "&Relative");
            EXPECT_EQ(dlg.Find<wxRadioButton>(2677)->GetLabel(), "&Absolute");
            dlg.template Click<wxRadioButton>(c.nClicked, c.type);
            EXPECT_FALSE(dlg.Find<wxRadioButton>(c.nShown)->GetValue());
        }
        else
        {
            EXPECT_EQ(dlg.Find<wxCheckBox>(2714)->GetValue(), c.bStart);
            EXPECT_EQ(dlg.Find<wxRadioButton>(2674), nullptr);
            dlg.template Click<wxCheckBox>(c.nClicked, c.type);
        }
        dlg.ReadOptions(result);
        EXPECT_EQ(c.nTemplate == 229 ? result.bUseWizard : result.bRelativePath, !c.bStart);
    }
}

TEST(GraphicFileDialog, TheImportBoxesWriteTheSettingsAndAPictureWithItsOwnTransparencyTurnsTwoOff)
{
    CSettingsGuard settings;
    CZarnSettings& cfg = ZarnSettings();
    // Fitted bounds and edges start on and the background box starts off, so a dialog that showed
    // every box in one state would fail.
    cfg.NonRectBounds = 1;
    cfg.ImportTranspEdges = 1;
    cfg.ImportCleanBackground = 0;
    CFileDialogRequest req;
    req.nTemplate = 231;
    CPaneMade<CGraphicFileDialog> dlg(req);
    auto* pFitted = dlg.Find<wxCheckBox>(2761);
    auto* pEdges = dlg.Find<wxCheckBox>(2759);
    auto* pClean = dlg.Find<wxCheckBox>(2760);
    ASSERT_TRUE(pFitted && pEdges && pClean);
    EXPECT_EQ(GetFileDialogOkText(&dlg), CString("&Import"));
    CPaneMade<COptionsFileDialog> other(req);
    EXPECT_NE(GetFileDialogOkText(&other), CString("&Import")) << "only the picture dialog's";
    EXPECT_EQ(pFitted->GetLabel(), "Fitted Bounds");
    EXPECT_EQ(pEdges->GetLabel(), "Transparent Edges");
    EXPECT_EQ(pClean->GetLabel(), "Clean Background");
    EXPECT_TRUE(pFitted->GetValue());
    EXPECT_TRUE(pEdges->GetValue());
    EXPECT_FALSE(pClean->GetValue());

    // A click writes the setting.
    dlg.Click<wxCheckBox>(2760, wxEVT_CHECKBOX);
    EXPECT_EQ(cfg.ImportCleanBackground, 1);
    dlg.Click<wxCheckBox>(2761, wxEVT_CHECKBOX);
    EXPECT_EQ(cfg.NonRectBounds, 0);

    // An ordinary picture: its preview, the boxes as they were.
    std::string star = TT_EDITOR_SAMPLE;
    // Turns the sample's path into that of a picture in the neighbouring Clipart folder. The path
    // must contain "Samples/", otherwise replace throws.
    star.replace(star.rfind("Samples/"), std::string::npos, "Clipart/Star.bmp");
    const wxImage preview = dlg.FollowSelection(wxString::FromUTF8(star.c_str()));
    ASSERT_TRUE(preview.IsOk());
    int coloured = 0;
    for (int y = 0; y < preview.GetHeight(); ++y)
        for (int x = 0; x < preview.GetWidth(); ++x)
            coloured +=
                preview.GetRed(x, y) + preview.GetGreen(x, y) + preview.GetBlue(x, y) < 3 * 250;
    EXPECT_GT(coloured, 100);
    if (const char* out = std::getenv("TT_PREVIEW_PNG"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        preview.SaveFile(wxString(out) + ".star.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_TRUE(pEdges->IsEnabled());
    // Still checked from the click above: following an ordinary picture does not reset the boxes.
    EXPECT_TRUE(pClean->GetValue());

    // A GIF with a transparent colour of its own: both cleaning boxes show
    // unchecked and cannot be changed; the next read stores them so.
    const std::string gif = testing::TempDir() + "/own_transparency.gif";
    {
        static const unsigned char kGif[] = {
            'G', 'I',  'F',  '8',  '9',  'a',  1,    0,    1,    0,    0x80, 0, 0,    0, 0,
            0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0,    0,    0,    0, 0x2C, 0, 0,
            0,   0,    1,    0,    1,    0,    0,    0x02, 0x02, 0x44, 0x01, 0, 0x3B};
        // Written by length, since the data contains zero bytes that would end a text early.
        std::ofstream(gif, std::ios::binary)
            .write(reinterpret_cast<const char*>(kGif), sizeof kGif);
    }
    EXPECT_TRUE(dlg.FollowSelection(wxString::FromUTF8(gif.c_str())).IsOk());
    EXPECT_FALSE(pEdges->IsEnabled());
    EXPECT_FALSE(pClean->IsEnabled());
    EXPECT_FALSE(pEdges->GetValue());
    EXPECT_FALSE(pClean->GetValue());
    // The click is on the bounds box, yet all three settings are stored. Bounds goes from 0 to 1,
    // and the two cleaning settings, both 1 before this picture was selected, become 0.
    dlg.Click<wxCheckBox>(2761, wxEVT_CHECKBOX);
    EXPECT_EQ(cfg.NonRectBounds, 1);
    EXPECT_EQ(cfg.ImportTranspEdges, 0);
    EXPECT_EQ(cfg.ImportCleanBackground, 0);
    // A file that is no picture leaves the pane empty.
    EXPECT_FALSE(dlg.FollowSelection(wxString::FromUTF8(TT_EDITOR_SAMPLE)).IsOk());
    std::remove(gif.c_str());
}

TEST(GraphicFileDialog, AnOutlineShowsAsAWhiteLineUnderRedDashesThatStartAStepLaterEachTime)
{
    wxImage picture(20, 20);
    picture.SetRGB(wxRect(0, 0, 20, 20), 0, 0, 128);
    const std::vector<POINT> square = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
    const struct
    {
        int nStep;
        const char* top; // the top side from (2, 2) to (11, 2): r red, w white
    } cases[] = {{0, "rrrwwwrrrw"}, {1, "wwrrrwwwrr"}, {2, "rwwwrrrwww"}, {3, "rrrwwwrrrw"}};
    // The pattern is three red pixels, then three white, and each step moves it on by two. At step
    // 1 the first two pixels are the end of a gap, giving "wwrrr"; at step 3 it has moved by six,
    // a full period, and looks like step 0 again.
    for (const auto& c : cases)
    {
        const wxImage frame = DrawAnimatedOutline(picture, square, c.nStep);
        std::string top;
        // The picture is plain dark blue, so a pixel the outline missed is neither red nor white
        // and shows as a question mark.
        for (int x = 2; x < 12; ++x)
            top += frame.GetRed(x, 2) == 255 && frame.GetGreen(x, 2) == 0 ? 'r'
                   : frame.GetGreen(x, 2) == 255                          ? 'w'
                                                                          : '?';
        EXPECT_EQ(top, c.top) << c.nStep;
        // Inside and outside the outline the picture is left alone.
        EXPECT_EQ(frame.GetBlue(7, 7), 128);
        EXPECT_EQ(frame.GetBlue(15, 15), 128);
    }
    // The dashes run on round the corner: the right side goes on from the top.
    const wxImage frame = DrawAnimatedOutline(picture, square, 0);
    // Counting from 0 at (2, 2), the corner (12, 2) is pixel 10 and this one is pixel 11. Its
    // remainder by six is 5, in the white half; the next has remainder 0 and starts a dash.
    EXPECT_EQ(frame.GetGreen(12, 3), 255) << "the 12th pixel walked: a gap";
    EXPECT_EQ(frame.GetGreen(12, 4), 0) << "the 13th: a dash";
    // Fewer than three points draw nothing.
    EXPECT_EQ(DrawAnimatedOutline(picture, {{2, 2}, {12, 2}}, 0).GetRed(5, 2), 0);
}

TEST(GraphicFileDialog, WithFittedBoundsThePreviewShowsThePicturesTracedOutlineWhoseDashesStepOn)
{
    CSettingsGuard settings;
    CZarnSettings& cfg = ZarnSettings();
    cfg.NonRectBounds = 1;
    cfg.ImportTranspEdges = 1;
    cfg.ImportCleanBackground = 1;
    CFileDialogRequest req;
    req.nTemplate = 231;
    CPaneMade<CGraphicFileDialog> dlg(req);
    EXPECT_EQ(dlg.GetOutlineTimerInterval(), 200);

    // A blue C on the key colour, open to the right.
    const std::string bmp = testing::TempDir() + "/outline_c.bmp";
    {
        // The blue block covers x 10 to 69 and y 10 to 49. The strip cut out of it starts at x 30
        // and runs to the right edge at y 25 to 34, which leaves the C with eight corners.
        wxImage c(80, 60);
        c.SetRGB(wxRect(0, 0, 80, 60), 255, 0, 255);
        c.SetRGB(wxRect(10, 10, 60, 40), 0, 0, 200);
        c.SetRGB(wxRect(30, 25, 50, 10), 255, 0, 255);
        ASSERT_TRUE(c.SaveFile(wxString::FromUTF8(bmp.c_str()), wxBITMAP_TYPE_BMP));
    }
    const wxImage picture = dlg.FollowSelection(wxString::FromUTF8(bmp.c_str()));
    ASSERT_TRUE(picture.IsOk());
    const std::vector<POINT> outline = dlg.GetPreviewOutline();
    ASSERT_GE(outline.size(), 9u) << "the C's eight corners, closed";
    EXPECT_EQ(outline.front().x, outline.back().x);
    EXPECT_EQ(outline.front().y, outline.back().y);
    // The outline lies round the C, within the picture, and follows its
    // concave side into the opening.
    CRect box(1000, 1000, -1, -1);
    for (const POINT& pt : outline)
    {
        EXPECT_TRUE(pt.x >= 0 && pt.y >= 0 && pt.x <= picture.GetWidth() &&
                    pt.y <= picture.GetHeight())
            << pt.x << "," << pt.y;
        box.left = std::min<int>(box.left, pt.x), box.right = std::max<int>(box.right, pt.x);
        box.top = std::min<int>(box.top, pt.y), box.bottom = std::max<int>(box.bottom, pt.y);
    }
    // Counts points more than 5 pixels inside the box. The opening starts 20 pixels right of the
    // C's left side, about 31 at the preview's scale of 124 to 80, so its inner corners count
    // while corners on the rim do not.
    int nInner = 0;
    for (const POINT& pt : outline)
        nInner += pt.x > box.left + 5 && pt.x < box.right - 5 && pt.y > box.top + 5 &&
                  pt.y < box.bottom - 5;
    EXPECT_GE(nInner, 2) << "the opening's inner corners";
    // The C fills 60 of the picture's 80 pixels across, centred.
    EXPECT_NEAR(box.Width(), 124 * 60 / 80, 3);

    // Each step moves the dashes on; three steps come round again.
    auto redPixels = [](const wxImage& image, const wxImage& under)
    {
        int n = 0, nOther = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const bool bRed = image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 &&
                                  image.GetBlue(x, y) == 0;
                n += bRed;
                nOther += !bRed && image.GetRed(x, y) != under.GetRed(x, y) &&
                          image.GetGreen(x, y) != 255;
            }
        return std::make_pair(n, nOther);
    };
    const int nStart = dlg.GetOutlineStep();
    std::vector<wxImage> frames;
    for (int i = 0; i < 4; ++i)
    {
        // Each frame is taken before the step, so the fourth lies exactly three steps after the
        // first and must equal it byte for byte. Four steps in all leave the counter one past its
        // start, going round at 3.
        frames.push_back(dlg.GetShownPreview());
        const auto [nRed, nOther] = redPixels(frames.back(), picture);
        EXPECT_GT(nRed, 30) << i;
        EXPECT_EQ(nOther, 0) << "only the outline's pixels change";
        if (const char* out = std::getenv("TT_PREVIEW_PNG"))
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            frames.back()
                .Scale(frames.back().GetWidth() * 4, frames.back().GetHeight() * 4)
                .SaveFile(wxString(out) + wxString::Format(".outline%d.png", i), wxBITMAP_TYPE_PNG);
        }
        dlg.StepOutlineAnimation();
    }
    EXPECT_EQ(dlg.GetOutlineStep(), (nStart + 4) % 3);
    // wxImage keeps three bytes for each pixel, without padding between rows.
    const size_t nBytes = (size_t)picture.GetWidth() * picture.GetHeight() * 3;
    EXPECT_NE(0, std::memcmp(frames[0].GetData(), frames[1].GetData(), nBytes));
    EXPECT_NE(0, std::memcmp(frames[1].GetData(), frames[2].GetData(), nBytes));
    EXPECT_EQ(0, std::memcmp(frames[0].GetData(), frames[3].GetData(), nBytes));

    // Fitted bounds off: the preview follows, without an outline, and the
    // timer has nothing to move.
    dlg.Click<wxCheckBox>(2761, wxEVT_CHECKBOX);
    EXPECT_EQ(cfg.NonRectBounds, 0);
    EXPECT_TRUE(dlg.GetPreviewOutline().empty());
    dlg.StepOutlineAnimation();
    EXPECT_EQ(dlg.GetOutlineStep(), 0);
    const wxImage plain = dlg.GetShownPreview();
    EXPECT_EQ(redPixels(plain, plain).first, 0);

    // Another file drops the outline with its picture.
    dlg.Click<wxCheckBox>(2761, wxEVT_CHECKBOX);
    EXPECT_FALSE(dlg.GetPreviewOutline().empty());
    EXPECT_FALSE(dlg.FollowSelection(wxString::FromUTF8(TT_EDITOR_SAMPLE)).IsOk());
    EXPECT_TRUE(dlg.GetPreviewOutline().empty());
    std::remove(bmp.c_str());
}

TEST(GraphicFileDialog, ShownOnAPictureTheDialogsTimerMovesTheOutlinesDashes)
{
    CSettingsGuard settings;
    ZarnSettings().NonRectBounds = 1;
    const fs::path dir = fs::temp_directory_path() / ("outline_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string bmp = (dir / "disc.bmp").string();
    {
        wxImage disc(90, 90);
        disc.SetRGB(wxRect(0, 0, 90, 90), 255, 0, 255);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
            {
                // Squared distance from the centre (45, 45); pixels below 40 * 40 = 1600 are
                // coloured, which leaves a margin of the background all round the disc.
                const int d = (x - 45) * (x - 45) + (y - 45) * (y - 45);
                if (d < 40 * 40) disc.SetRGB(x, y, 30, 120, 30);
            }
        ASSERT_TRUE(disc.SaveFile(wxString::FromUTF8(bmp.c_str()), wxBITMAP_TYPE_BMP));
    }
    CFileDialogRequest req;
    req.nTemplate = 231;
    req.bOpen = true;
    req.strTitle = "Insert Graphic";
    req.strFilter = "BMP - Windows Bitmaps|*.bmp||";
    req.strInitialDir = dir.string().c_str();
    req.strInitialName = bmp.c_str();
    CGraphicFileDialog dlg(nullptr, req);
    std::vector<int> steps;
    size_t nOutline = 0;
    // Queued before ShowModal because that call blocks; the callback then runs inside the dialog's
    // own event loop. Capturing by reference works since the locals live until ShowModal has
    // returned.
    wxTheApp->CallAfter(
        [&]
        {
            // The selection reaches the pane once the list shows it.
            const wxLongLong until = wxGetLocalTimeMillis() + 10000;
            while (dlg.GetPreviewOutline().empty() && wxGetLocalTimeMillis() < until)
            {
                // Lets the dialog handle its events, among them the selection and the timer, while
                // this callback waits. The argument keeps a nested call from raising an assertion.
                wxTheApp->Yield(true);
                wxMilliSleep(20);
            }
            // The results are stored and checked after the dialog has closed. If a wait runs out,
            // the callback still reaches EndModal and the test fails instead of hanging.
            nOutline = dlg.GetPreviewOutline().size();
            steps.push_back(dlg.GetOutlineStep());
            const wxLongLong next = wxGetLocalTimeMillis() + 5000;
            // Waits for any change of the step, up to 5 seconds at a timer interval of 200 ms.
            // Comparing after a fixed pause could hit a full round of three steps and see no
            // change.
            while (dlg.GetOutlineStep() == steps.back() && wxGetLocalTimeMillis() < next)
            {
                wxTheApp->Yield(true);
                wxMilliSleep(10);
            }
            steps.push_back(dlg.GetOutlineStep());
            if (const char* out = std::getenv("TT_RENDER_PNG_DIR"))
            {
                wxWindow* pPane = dlg.GetPreviewWindow();
                const wxLongLong settle = wxGetLocalTimeMillis() + 500;
                while (wxGetLocalTimeMillis() < settle)
                {
                    wxTheApp->Yield(true);
                    wxMilliSleep(10);
                }
                // The whole screen for the dialog: the toolkit's file
                // chooser does not report its frame to us.
                for (wxWindow* pWnd : {(wxWindow*)&dlg, pPane})
                {
                    if (!pWnd) continue;
                    const wxRect rc = pWnd == pPane ? pWnd->GetScreenRect()
                                                    : wxRect(wxPoint(0, 0), wxGetDisplaySize());
                    wxBitmap shot(rc.width, rc.height, 24);
                    {
                        // The inner scope ends the memory DC's hold on the bitmap before it is
                        // saved.
                        wxMemoryDC mem(shot);
                        wxScreenDC screen;
                        mem.Blit(0, 0, rc.width, rc.height, &screen, rc.x, rc.y);
                    }
                    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                        wxImage::AddHandler(new wxPNGHandler);
                    shot.SaveFile(std::string(out) + (pWnd == pPane ? "/picture_dialog_pane.png"
                                                                    : "/picture_dialog.png"),
                                  wxBITMAP_TYPE_PNG);
                }
            }
            dlg.EndModal(wxID_CANCEL);
        });
    dlg.ShowModal();
    EXPECT_GE(nOutline, 9u) << "the disc's outline";
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NE(steps[0], steps[1]) << "the timer moved the dashes";
    EXPECT_EQ(dlg.GetOutlineTimerInterval(), 200);
    // The overload with an error code does not throw, so a failed clean-up does not turn into a
    // test failure.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
