/*
 * Tests the document manager's open, new, save and revert commands, its recent list and the dialog
 * preview, with no real windows. The fixture gives the manager hooks that take their answers from
 * its fields and append what was asked to its lists: a test sets the answers, runs a command, then
 * reads the lists. Those lists grow until a test clears them. Files are copies of one sample
 * diagram in a folder made for each test, and the global settings are put back afterwards. The
 * last test covers the path list helpers and needs no fixture.
 */
#include "editor/files/locked_file.h"
#include "editor/model/zarn_doc.h"
#include "editor/model/zarn_settings.h"
#include "editor/shell/file_dialogs.h"
#include "editor/shell/zarn_doc_manager.h"
#include "platform/ui/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <wx/filehistory.h>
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
    void SetUp() override
    {
        // The settings are global and the tests change them, directly or through the manager, so
        // the whole set is kept for TearDown.
        m_saved = ZarnSettings();
        ZarnSettings().AutoSave = 0;
        ZarnSettings().AutoBackup = 0;
        // Process id and test name together keep test programs running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("docmgr_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        CDocWindowHooks hooks;
        // The hooks capture the fixture, so the answers are read at the moment of each call and a
        // test can change them between commands.
        hooks.runFileDialog = [this](const CFileDialogRequest& req, CFileDialogResult& result)
        {
            requests.push_back(req);
            result.paths = chosen;
            result.bBlankChosen = blank;
            return dialogOk;
        };
        hooks.messageBox = [this](const char* text, UINT)
        {
            messages.emplace_back(text);
            return answer;
        };
        hooks.makeWindow = [this](CZarnDoc& doc)
        {
            windows.push_back(&doc);
            // A new window becomes the active one, so commands on the active document act on the
            // one opened last unless a test sets active itself.
            active = &doc;
            return true;
        };
        hooks.activeDoc = [this]() { return active; };
        hooks.activeChildMaximized = [this]() { return maximized; };
        hooks.sendFrameCommand = [this](UINT id) { commands.push_back(id); };
        manager = std::make_unique<CZarnDocManager>(std::move(hooks), nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the settings, the files and the fields its hooks use are
        // still there.
        manager.reset();
        ZarnSettings() = m_saved;
        fs::remove_all(dir);
    }

    std::string Sample(const char* name)
    {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of the statement, so the copy is complete on disk
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << ReadFile(TT_EDITOR_SAMPLE);
        return path;
    }
    size_t DocCount() const { return manager->GetDocumentsVector().size(); }
    // Lists the history in its own order, newest first.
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
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].bOpen && requests[0].bMultiSelect);
    EXPECT_EQ(requests[0].nTemplate, 232u);

    // Prompts again and gets the same three paths, since chosen has not changed.
    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 3u);
    EXPECT_EQ(windows.size(), 3u);
    // One cascade for the whole batch, not one for each window.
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
    // Choosing a.zrd again has not moved it: it is still last, where three later files pushed it.
    EXPECT_EQ(Recent(), (std::vector<std::string>{d, c, b, a}));
}

TEST_F(DocManager, AFileThatCannotBeReadMakesNoWindowAndNoDocument)
{
    const std::string bad = (dir / "bad.zrd").string();
    // The extension is right and only the content is wrong, so the refusal has to come from
    // reading the file.
    std::ofstream(bad) << "not a diagram";
    chosen = {bad.c_str()};
    manager->OnFileOpen();
    EXPECT_EQ(DocCount(), 0u);
    EXPECT_TRUE(windows.empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("bad.zrd"), std::string::npos);
    EXPECT_TRUE(Recent().empty());
}

TEST_F(DocManager, OnlyDiagramFilesEnterTheRecentList)
{
    const std::string a = Sample("a.zrd");
    CZarnDoc* doc = manager->OpenDocumentFile(a.c_str());
    ASSERT_TRUE(doc);
    // Of the three names only saved.Zrd is listed below: letter case does not matter, and the
    // diagram extension must be the last one, which rules out other.zrd.bak.
    for (const char* name : {"saved.txt", "saved.Zrd", "other.zrd.bak"})
        ASSERT_TRUE(manager->GetFiles().DoSave(*doc, (dir / name).c_str(), TRUE)) << name;
    EXPECT_EQ(Recent(), (std::vector<std::string>{(dir / "saved.Zrd").string(), a}));
    // The flag is global, so it is cleared again straight after the one call it should silence.
    NoRecentFilesFlag() = TRUE;
    manager->AddFileToHistory((dir / "quiet.zrd").string());
    NoRecentFilesFlag() = FALSE;
    EXPECT_EQ(Recent().size(), 2u);
}

TEST_F(DocManager, TheTemplateChooserMakesNothingWhenCancelledAndABlankDiagramOnItsButton)
{
    dialogOk = false;
    manager->OnFileNew();
    EXPECT_EQ(DocCount(), 0u);
    EXPECT_TRUE(windows.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nTemplate, 229u);

    // dialogOk is still false here, so the blank button has to count even though the dialog
    // reports no accepted file.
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
    // Stops the test here if no second window was made, since windows[1] is used next.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->GetObjCount(), 0);
    EXPECT_STREQ(windows[1]->m_strTemplate, "tpl.zrd");
    EXPECT_TRUE(windows[1]->GetPathName().IsEmpty());
}

TEST_F(DocManager, RevertAsksWithTheNameAndReloadsOnlyAReadableFile)
{
    const std::string a = Sample("a.zrd");
    CZarnDoc* doc = manager->OpenDocumentFile(a.c_str());
    ASSERT_TRUE(doc);
    const int objects = doc->GetObjCount();
    // The zoom serves as a marker: a reload replaces 250 with the file's own value, so the checks
    // below can tell whether one took place.
    doc->m_fViewZoom = 250.0f;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(manager->IsCommandEnabled(ID_FILE_REVERT));

    answer = IDCANCEL;
    manager->OnRevert();
    EXPECT_EQ(messages.back(), "Revert a.zrd to last saved version, and lose all current changes?");
    EXPECT_EQ(doc->m_fViewZoom, 250.0f);

    answer = IDOK;
    manager->OnRevert();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(doc->m_fViewZoom, 250.0f);
    EXPECT_EQ(doc->GetObjCount(), objects);

    // A file damaged since leaves the diagram as it is (the lock is only
    // advisory: a program that does not ask can still write the file).
    doc->m_fViewZoom = 250.0f;
    doc->SetModifiedFlag(TRUE);
    // Overwrites the file behind the open document, so the revert the user has agreed to finds
    // nothing it can read.
    std::ofstream(a, std::ios::trunc) << "garbage";
    manager->OnRevert();
    // Both the change mark and the marker zoom survive, so a failed read must leave the document
    // untouched.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_fViewZoom, 250.0f);
    doc->SetModifiedFlag(FALSE);
}

TEST_F(DocManager, SaveAsOntoAnotherOpenModifiedDiagramClosesItOnlyWhenTheUserAgrees)
{
    const std::string a = Sample("a.zrd"), b = Sample("b.zrd");
    CZarnDoc* docA = manager->OpenDocumentFile(a.c_str());
    CZarnDoc* docB = manager->OpenDocumentFile(b.c_str());
    ASSERT_TRUE(docA && docB);
    docB->SetModifiedFlag(TRUE);
    // Opening b.zrd made docB active, so docA has to be chosen as the one to save.
    active = docA;
    chosen = {b.c_str()};

    answer = IDNO;
    manager->OnFileSaveAs();
    // After No, both documents stay open and docA keeps its old path.
    EXPECT_EQ(DocCount(), 2u);
    EXPECT_STREQ(docA->GetPathName(), a.c_str());

    answer = IDYES;
    manager->OnFileSaveAs();
    // After Yes, docB has been closed, so its pointer must not be used from here on.
    EXPECT_EQ(DocCount(), 1u);
    EXPECT_STREQ(docA->GetPathName(), b.c_str());
    EXPECT_EQ(manager->FindOpenDocument(b.c_str()), docA);
}

TEST_F(DocManager, TheDialogPreviewShowsTheSavedDiagramsPictureAndNothingForOtherFiles)
{
    CZarnDoc* doc = manager->OpenDocumentFile(Sample("a.zrd").c_str());
    ASSERT_TRUE(doc);
    const std::string saved = (dir / "saved.zrd").string();
    // The preview is read from this newly saved file because the sample itself carries no picture,
    // as the last check shows.
    ASSERT_TRUE(manager->GetFiles().DoSave(*doc, saved.c_str(), TRUE));
    HGLOBAL hDib = LoadDialogPreview(saved.c_str());
    ASSERT_NE(hDib, nullptr);
    const wxImage image = ImageFromPackedDib(hDib);
    // The packed picture belongs to the test and can go now, as the image is a separate object.
    GlobalFree(hDib);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 124);
    // Three channels at 255 add up to 765, which is pure white.
    EXPECT_EQ(image.GetHeight(), 112);
    // White paper around a drawing with dark lines.
    EXPECT_EQ(image.GetRed(0, 0) + image.GetGreen(0, 0) + image.GetBlue(0, 0), 3 * 255);
    int dark = 0;
    // A pixel counts as dark when its three channels add up to less than 200 of 765.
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
    // The copy has the same bytes as the file that gave a picture, so the extension alone decides
    // here.
    EXPECT_EQ(LoadDialogPreview((dir / "saved.ZRV").c_str()), nullptr);
    EXPECT_EQ(LoadDialogPreview(TT_EDITOR_SAMPLE), nullptr); // a diagram without one
}

TEST(ChosenPaths, SplitStopsAtTheFirstEmptyField)
{
    // Reading stops at the empty field between the two semicolons, so a and b are returned and c
    // is dropped.
    EXPECT_EQ(SplitChosenPaths("a;b;;c").size(), 2u);
    EXPECT_EQ(SplitChosenPaths("").size(), 0u);
    EXPECT_EQ(JoinChosenPaths(SplitChosenPaths("/x/a;/y/b")).str(), "/x/a;/y/b");
}

} // namespace
