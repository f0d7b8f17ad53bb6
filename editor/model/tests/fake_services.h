// Fakes of the services the document calls in the layers above it. Each
// records what it was asked; tests install them in the services record
// through CScopedZarnServices (ServicesWith builds the record), and a
// document test holds CFakeDocServices, which installs all three and puts
// the record, the settings and the template path back when it goes.
#pragma once

#include "editor/model/document/undo_api.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

#include <string>
#include <vector>

class CFakeShell : public IZarnShell
{
public:
    int EnterUIMode(int nMode, int nCommand) override
    {
        modes.push_back({nMode, nCommand});
        return 1;
    }
    BOOL PromptForTemplate(CString& strPath) override
    {
        ++prompts;
        strPath = templateChoice;
        return !templateChoice.IsEmpty();
    }
    void HideSplash() override { ++splashHides; }
    int MessageBox(const char* pszText, UINT nType) override
    {
        messages.push_back(pszText);
        messageTypes.push_back(nType);
        return IDOK;
    }
    CDocItem* CreateServerItem(CZarnDoc*) override { return nullptr; }
    void SetStylePickerDocument(UINT nControlId, CZarnDoc* pDoc) override
    {
        pickers.push_back({nControlId, pDoc});
    }
    void UpdatePrinter() override { ++printerUpdates; }
    HGLOBAL GetDevMode() override { return devMode; }
    HGLOBAL GetDevNames() override { return devNames; }
    BOOL GetPaperSize(int, int&, int&) override { return FALSE; }

    std::vector<std::pair<int, int>> modes;
    CString templateChoice;
    int prompts = 0;
    int splashHides = 0;
    std::vector<std::string> messages;
    std::vector<UINT> messageTypes;
    std::vector<std::pair<UINT, CZarnDoc*>> pickers;
    int printerUpdates = 0;
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
};

class CFakeFiles : public IZarnDocFiles
{
public:
    BOOL DeleteAutoSaveTempFile(CZarnDoc&) override
    {
        ++autosaveDeletes;
        return TRUE;
    }
    void ReleaseLockFile(CZarnDoc&) override { ++lockReleases; }
    BOOL OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode) override;

    int autosaveDeletes = 0;
    int lockReleases = 0;
    std::vector<std::string> opened;
    std::vector<BOOL> lockModes;
    bool templateLoadSeen = false;
    BOOL readResult = TRUE;
};

class CFakeDialogs : public IZarnDialogs
{
public:
    BOOL RunNewDiagramWizard(CZarnDoc&) override
    {
        ++wizardRuns;
        return wizardResult;
    }
    int wizardRuns = 0;
    BOOL wizardResult = TRUE;
};

// Records the bracket calls; Log answers logResult.
class CFakeUndoEngine : public IUndoEngine
{
public:
    int BeginStep(CZarnDoc&, int nCode) override
    {
        calls.push_back("begin " + std::to_string(nCode));
        return 1;
    }
    int Log(CZarnDoc&, const CUndoRecordBase& rec) override
    {
        calls.push_back(std::string("log ") + GetUndoRecordName(rec.m_nKind));
        return logResult;
    }
    int EndStep(CZarnDoc&) override
    {
        calls.push_back("end");
        return 1;
    }
    int ContinueLastStep(CZarnDoc&, int) override { return 0; }
    int GetLastStepCode(CZarnDoc&, const BYTE*, int*) override { return -1; }
    int Undo(CZarnDoc&) override { return 0; }
    void DropOldestStep(CZarnDoc&) override {}
    void DropLastStep(CZarnDoc&) override {}

    std::vector<std::string> calls;
    int logResult = 1;
};

// The installed record with these fakes in place of the shell, files and
// dialogs (NULL takes a service out).
inline CZarnServices ServicesWith(IZarnShell* pShell, IZarnDocFiles* pFiles = nullptr,
                                  IZarnDialogs* pDialogs = nullptr)
{
    CZarnServices services = ZarnServices();
    services.pShell = pShell;
    services.pFiles = pFiles;
    services.pDialogs = pDialogs;
    return services;
}

// A document test's services: the three fakes installed for the holder's
// lifetime; the settings and the new-document template path come back as
// they were.
class CFakeDocServices
{
public:
    CFakeDocServices() { NewDocTemplatePath().Empty(); }
    ~CFakeDocServices()
    {
        NewDocTemplatePath().Empty();
        ZarnSettings() = m_savedSettings;
    }
    CFakeDocServices(const CFakeDocServices&) = delete;
    CFakeDocServices& operator=(const CFakeDocServices&) = delete;

    CFakeShell shell;
    CFakeFiles files;
    CFakeDialogs dialogs;

private:
    CZarnSettings m_savedSettings = ZarnSettings();
    CScopedZarnServices m_scope{ServicesWith(&shell, &files, &dialogs)};
};
