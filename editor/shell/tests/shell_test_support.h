// Test support for the shell: a private registry in a temporary folder (the
// hives are read from and written to it until the guard goes), a guard
// that puts the program-wide settings record back, and a shell that keeps
// the messages shown.
#pragma once

#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/msgbox_types.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

class CTempRegistry
{
public:
    CTempRegistry()
    {
        char tmpl[] = "/tmp/shell_reg_XXXXXX";
        m_path = mkdtemp(tmpl);
        RegUnloadAll(m_path.c_str());
    }
    ~CTempRegistry()
    {
        RegUnloadAll(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Forgets what is in memory, as a new process would.
    void Reload() { RegUnloadAll(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

#ifdef TT_EDITOR_SAMPLE
// A copy of the sample diagram that only this test program opens: an open
// diagram holds a write lock on its file, so test programs running side by
// side that opened the shared sample itself would find it in use (message
// 876, read-only). The copy is made once and removed when the program ends.
inline const char* PrivateSample()
{
    struct CCopy
    {
        std::string dir, path;
        CCopy()
        {
            char tmpl[] = "/tmp/shell_sample_XXXXXX";
            dir = mkdtemp(tmpl);
            path = dir + "/InitialSample.zrd";
            std::filesystem::copy_file(TT_EDITOR_SAMPLE, path);
        }
        ~CCopy()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const CCopy copy;
    return copy.path.c_str();
}
#endif

class CSettingsGuard
{
public:
    CSettingsGuard() : m_saved(ZarnSettings()) {}
    ~CSettingsGuard() { ZarnSettings() = m_saved; }

private:
    CZarnSettings m_saved;
};

// Keeps the text of every message box and answers OK (or m_nAnswer).
class CMessageShell : public IZarnShell
{
public:
    int EnterUIMode(int, int) override { return 0; }
    BOOL PromptForTemplate(CString&) override { return FALSE; }
    void HideSplash() override {}
    CDocItem* CreateServerItem(CZarnDoc*) override { return nullptr; }
    void SetStylePickerDocument(UINT, CZarnDoc*) override {}
    void UpdatePrinter() override {}
    HGLOBAL GetDevMode() override { return nullptr; }
    HGLOBAL GetDevNames() override { return nullptr; }
    BOOL GetPaperSize(int, int&, int&) override { return FALSE; }
    int MessageBox(const char* pszText, UINT) override
    {
        m_texts.push_back(pszText);
        return m_nAnswer;
    }
    std::vector<std::string> m_texts;
    int m_nAnswer = IDOK;
};
