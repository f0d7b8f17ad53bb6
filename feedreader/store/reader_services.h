// The feed reader's upward hooks: what its lower libraries ask of the
// plug-in, the feed readers and the reader's windows without knowing them
// (the current language's folder, the OPML import of a new database, the
// progress window of a job, the library's lock held by a running job). The plug-in installs one
// record at start-up; tests install fakes through CScopedReaderServices,
// which puts the previous record back when it ends. An empty entry means the
// caller does without: the English files beside the module, the default
// channel, no progress window. The record is read from any thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <functional>
#include <memory>

class CNewsDataBase;

// The progress window a job may show while it runs ("Please wait..."). The
// job manager only keeps it alive while its job runs.
class IJobProgressWindow
{
public:
    virtual ~IJobProgressWindow() = default;
};

struct CReaderServices
{
    // The current language's folder.
    std::function<CString()> m_fnLanguageFolder;
    // The text of a string number in the current language (the built-in
    // text when the language has none); false when there is none at all.
    std::function<bool(UINT nId, CString& text)> m_fnGetText;
    // Imports an OPML file's outlines into the root group of a new database;
    // false when the file could not be loaded.
    std::function<bool(CNewsDataBase& db, const char* pszOpmlPath, long nRootGroupId)>
        m_fnImportOpml;
    // Makes a progress window for a starting job: the text's id, the length
    // of its progress scale in seconds and the delay before it appears.
    std::function<std::unique_ptr<IJobProgressWindow>(UINT nTextId, int nScaleSeconds,
                                                      int nDelaySeconds)>
        m_fnMakeProgressWindow;
    // Keeps the library that holds the reader loaded while the returned
    // holder lives: a job thread holds one from its start until it has been
    // joined, so that no thread runs the library's code after it is unloaded.
    std::function<std::shared_ptr<void>()> m_fnHoldModule;
};

// Replaces the process's record.
void InstallReaderServices(CReaderServices services);
// A copy of the installed record.
CReaderServices GetReaderServices();

// Installs a record for its lifetime, then restores the one it replaced.
class CScopedReaderServices
{
public:
    explicit CScopedReaderServices(CReaderServices services);
    ~CScopedReaderServices();
    CScopedReaderServices(const CScopedReaderServices&) = delete;
    CScopedReaderServices& operator=(const CScopedReaderServices&) = delete;

private:
    CReaderServices m_previous;
};
