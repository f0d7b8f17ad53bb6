// The fixture of the tests of the file side of a document: a temporary
// folder, the file services over a fake user interface that records what it
// was asked, the load warnings recorded, and the program settings put back
// afterwards; with helpers to read and write whole files.
#pragma once

#include "editor/files/documents/document_files.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/ui/messages/msgbox_types.h"

#include "editor/files/tests/recording_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

inline std::string ReadFile(const std::string& path)
{
    std::string data;
    if (!ReadWholeFile(path.c_str(), data)) return "<unreadable>";
    return data;
}

inline void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// Whether the document was read with warnings from the file it keeps.
inline bool ReadWithWarnings(const CZarnDoc& doc)
{
    return doc.m_pLockedFile && doc.m_pLockedFile->WasReadWithWarnings();
}

// The windows' side of the file code, recording what it was asked.
struct FakeFilesUI : IDocFilesUI
{
    int MessageBox(const char* pszText, UINT nType) override
    {
        messages.emplace_back(pszText);
        return (nType & MB_YESNO) ? answer : IDOK;
    }
    BOOL PromptSaveAs(CZarnDoc&, CString& strPath) override
    {
        ++saveAsPrompts;
        if (saveAsPath.empty()) return FALSE;
        strPath = saveAsPath.c_str();
        return TRUE;
    }
    CZarnDoc* FindOpenDocument(const char* pszPath) override
    {
        for (CZarnDoc* p : open)
            if (p->GetPathName() == pszPath) return p;
        return nullptr;
    }
    void CloseDocument(CZarnDoc& doc) override
    {
        closed.push_back(&doc);
        doc.OnCloseDocument();
    }
    bool Said(const std::string& part) const
    {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> messages;
    int answer = IDYES;
    int saveAsPrompts = 0;
    std::string saveAsPath;
    std::vector<CZarnDoc*> open;
    std::vector<CZarnDoc*> closed;
};

// A temporary folder, the file services installed over a fake user
// interface, and the program settings put back afterwards.
class DocumentFiles : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_saved = ZarnSettings();
        ZarnSettings().AutoSave = 0;
        ZarnSettings().AutoBackup = 0;
        dir = fs::temp_directory_path() /
              ("docfiles_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        ZarnSettings() = m_saved;
        fs::remove_all(dir);
    }

    std::string Path(const char* name) const { return (dir / name).string(); }
    std::unique_ptr<CZarnDoc> NewDoc()
    {
        return std::unique_ptr<CZarnDoc>(CZarnDoc::CreateObject());
    }
    // A document opened from the file through the file services.
    std::unique_ptr<CZarnDoc> OpenDoc(const std::string& path)
    {
        auto doc = NewDoc();
        if (!doc || !files.OnOpenDocument(*doc, path.c_str())) return nullptr;
        return doc;
    }
    // A copy of the program's sample diagram in the folder.
    std::string CopySample(const char* name = "sample.zrd")
    {
        const std::string path = Path(name);
        WriteFile(path, ReadFile(TT_EDITOR_SAMPLE));
        return path;
    }
    // Files in the folder other than the named ones.
    std::vector<std::string> OtherFiles(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> others;
        for (const auto& e : fs::directory_iterator(dir))
        {
            const std::string n = e.path().filename().string();
            if (std::find_if(names.begin(), names.end(), [&](const char* s) { return n == s; }) ==
                names.end())
                others.push_back(n);
        }
        return others;
    }

    fs::path dir;
    FakeFilesUI ui;
    RecordingUI loadUi;
    CDocFiles files{ui};
    CScopedZarnServices services{[this]
                                 {
                                     CZarnServices s;
                                     s.pFiles = &files;
                                     s.pLoadWarnings = &loadUi;
                                     return s;
                                 }()};

private:
    CZarnSettings m_saved;
};
