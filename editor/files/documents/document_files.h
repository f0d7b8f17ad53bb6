// The file side of a document: opening a diagram (whole, or only its styles
// for Copy Styles and style references), keeping its file open and locked
// while it is open, saving it (never by emptying the file: the new contents
// go to a temporary file that then replaces it), the ".BAK" backup before a
// save, the autosave with its ".TMP" twin, Save Template and the file-name
// rule of the export dialog. CDocFiles is what the document calls through
// its file service; what it needs of the windows (messages, the Save As
// prompt, other open documents, the text editor, the autosave timer) it asks
// of an IDocFilesUI, which the shell installs and tests fake.
#pragma once

#include "editor/model/common/zarn_services.h"
#include "platform/base/cstring.h"

#include <string>

class CFile;

// String ids of the file side's messages.
enum : UINT
{
    IDS_SAVE_TEMPLATE = 729,
    IDS_TEMPLATE_HAS_VARIANTS = 795,
    IDS_KEEP_TEMPLATE_PREVIEW = 713,
    IDS_KEEP_ORIGIN_PREVIEW = 714,
    IDS_OVERWRITE_FILE = 524,
    IDS_REVERT = 864,
    IDS_OPEN_UNKNOWN_ERROR = 867,
    IDS_FILE_IN_USE = 876,
    IDS_FILE_READ_ONLY = 877,
    IDS_FAILED_TO_OPEN_DOC = 0xF002,
    IDS_FAILED_TO_SAVE_DOC = 0xF003,
    IDS_CLOSE_MODIFIED_TARGET = 0xF004,
    IDS_SAVE_OVER_PARTIAL_READ = 0xF005,
};

// Adds the texts above to the string table (once).
void RegisterDocFileStrings();
// The string-table text formatted with one string argument.
CString FormatFileString(UINT nId, const char* pszArg);

class IDocFilesUI
{
public:
    virtual ~IDocFilesUI() = default;
    // A message box of the type (MB_ICONWARNING | MB_YESNO, ...); returns
    // the button pressed.
    virtual int MessageBox(const char* pszText, UINT nType) = 0;
    // The Save As dialog for the document; TRUE and the chosen path on OK.
    virtual BOOL PromptSaveAs(CZarnDoc& doc, CString& strPath) = 0;
    // Another open document with exactly this path; NULL when none.
    virtual CZarnDoc* FindOpenDocument(const char* /*pszPath*/) { return nullptr; }
    // Closes an open document and its windows without asking.
    virtual void CloseDocument(CZarnDoc& /*doc*/) {}
    // The active view's in-place text editor.
    virtual void CloseActiveViewText() {}
    virtual bool IsActiveViewEditingText() { return false; }
    // A figure or connector property sheet is open.
    virtual bool IsPropertySheetOpen() { return false; }
    virtual void RestartAutoSaveTimer() {}
    // The recent-file list takes a path the document was saved under.
    virtual void AddToRecentFileList(const char* /*pszPath*/) {}
};

class CDocFiles : public IZarnDocFiles
{
public:
    explicit CDocFiles(IDocFilesUI& ui);

    // IZarnDocFiles
    BOOL DeleteAutoSaveTempFile(CZarnDoc& doc) override;
    void ReleaseLockFile(CZarnDoc& doc) override;
    BOOL OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode) override;
    BOOL OnOpenDocument(CZarnDoc& doc, const char* pszPath) override;
    BOOL OnSaveDocument(CZarnDoc& doc, const char* pszPath) override;
    BOOL DoFileSave(CZarnDoc& doc) override;
    BOOL DoSave(CZarnDoc& doc, const char* pszPath, BOOL bReplace) override;

    // The ".BAK" backup of a save, taken in two steps so that a save that
    // fails changes no backup: PrepareAutoBackup keeps what the backup will
    // hold (the file's contents before the save, or the autosave twin that
    // holds the last save by the user); FALSE when no backup is due.
    // MakeAutoBackup writes it once the new contents are on disk; FALSE
    // when none was made.
    struct CAutoBackup
    {
        CString strBackup; // the ".BAK" name
        CString strTwin;   // the ".TMP" twin to rename, or empty
        CString strFrom;   // the file the contents were read from
        std::string data;  // the contents to write when there is no twin
        unsigned nMode = 0666;
    };
    BOOL PrepareAutoBackup(CZarnDoc& doc, const char* pszPath, CAutoBackup& backup);
    BOOL MakeAutoBackup(CZarnDoc& doc, const CAutoBackup& backup);
    // One autosave of the document; FALSE when it was not due.
    BOOL AutoSave(CZarnDoc& doc) override;
    // Clears the undo buffer, drops unused symbols and updates the items.
    void AfterSave(CZarnDoc& doc);
    // Saves the document as a template at the path (keeping its own path);
    // FALSE when it was not written.
    BOOL SaveTemplate(CZarnDoc& doc, const char* pszPath);

    // Set while an autosave runs a save.
    static BOOL& AutoSaveInProgress();

private:
    BOOL ReadStylesOnly(CZarnDoc& doc, const char* pszPath);
    BOOL WriteDocument(CZarnDoc& doc, const char* pszPath);
    void ReportWriteFailure(const char* pszPath, int nErr);

    IDocFilesUI& m_ui;
};

// Writes the document's diagram file into data with the serialize flags it
// has; FALSE when the writer failed.
BOOL SerializeToText(CZarnDoc& doc, std::string& data);

// The export dialog's name rule: the file name with its extension made that
// of the export type (1 WMF, 2 EMF, 3 BMP, 4 JPG, 5 PNG, 6 TIF, 7 GIF, any
// other EMF). An empty name stays empty and a matching extension (in any
// case) is kept.
CString ExportNameForType(const CString& strName, int nType);
