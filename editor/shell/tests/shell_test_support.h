// Test support for the shell: a private registry in a temporary folder (the
// hives are read from and written to it until the guard goes) and a guard
// that puts the program-wide settings record back.
#pragma once

#include "editor/model/zarn_settings.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>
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

class CSettingsGuard
{
public:
    CSettingsGuard() : m_saved(ZarnSettings()) {}
    ~CSettingsGuard() { ZarnSettings() = m_saved; }

private:
    CZarnSettings m_saved;
};
