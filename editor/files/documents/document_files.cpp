/*
 * Opens, saves, autosaves and backs up diagram files, with SerializeZarnDoc turning the document
 * into bytes and back in memory. An open reads the whole file before the old diagram is dropped,
 * and a save builds the whole text before the target is touched. In file-lock mode the document
 * owns the open CFile in m_pLockedFile, and writes to its file go through it. Autosave takes the
 * same route as a user's save, marked by one shared flag that turns off renumbering, backups and
 * questions. The first autosave puts a .TMP twin beside the file, which the next user save turns
 * into the .BAK backup.
 */
#include "editor/files/documents/document_files.h"

#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Each text names the path with a single %s, which FormatFileString fills by plain replacement; a
// second %s in one text would stay as it is.
constexpr const char* kTextFailedToOpen = "The diagram '%s' could not be read.";
constexpr const char* kTextFailedToSave = "The diagram could not be saved to '%s'.";
constexpr const char* kTextCloseModifiedTarget =
    "'%s' is open in another window with changes that are not saved.\n"
    "Saving here closes that window and loses its changes. Save anyway?";

constexpr const char* kTextSaveOverPartialRead =
    "'%s' was opened with warnings: parts of it may not have been read.\n"
    "Saving replaces the file with the diagram as it was read, and what was not read "
    "is lost.\nSave over it anyway?";

CString DocPath(const CZarnDoc& doc)
{
    return doc.GetPathName();
}

// Whether the document was read with warnings from the file it keeps.
bool ReadWithWarnings(const CZarnDoc& doc)
{
    return doc.m_pLockedFile && doc.m_pLockedFile->WasReadWithWarnings();
}

// Whether a save outside file-lock mode may replace the path: an existing
// file must be writable and not locked by a document open on it, a new one
// needs a folder that takes files.
bool TargetWritable(const char* pszPath)
{
    // Both answers start on the refusing side or are checked with the pointer, so a failed open
    // means not writable. The probe is deleted on return and does not keep the file open during
    // the save.
    BOOL bReadOnly = TRUE, bInUse = FALSE;
    std::unique_ptr<CFile> pProbe(CFile::Open(pszPath, TRUE, bReadOnly, bInUse));
    return pProbe && !bReadOnly;
}

} // namespace

void RegisterDocFileStrings()
{
    // The constructor and FormatFileString both call in here; the flag lets only the first call
    // register the texts.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStrings({
        {IDS_SAVE_TEMPLATE, "Save Template"},
        {IDS_TEMPLATE_HAS_VARIANTS, "The template you are over-writing contains variants.  "
                                    "Please save as a different filename."},
        {IDS_KEEP_TEMPLATE_PREVIEW,
         "The template file exists.\nWould you like to overwrite this file but keep it's current "
         "preview picture?\n\nYes: overwrite the file but preserve it's preview\nNo: overwrite "
         "the file and create a preview from this diagram"},
        {IDS_KEEP_ORIGIN_PREVIEW,
         "Would you like to preserve the preview picture from the originating template file %s?"},
        {IDS_OVERWRITE_FILE, "Overwrite \"%s\"?"},
        {IDS_REVERT, "Revert %s to last saved version, and lose all current changes?"},
        {IDS_OPEN_UNKNOWN_ERROR, "Unknown error opening file '%s'"},
        {IDS_FILE_IN_USE, "File '%s' is use by another user.\nIt will be opened read-only."},
        {IDS_FILE_READ_ONLY, "File '%s' is read-only, possibly locked by another user.\nSave "
                             "with a different name."},
        {IDS_FAILED_TO_OPEN_DOC, kTextFailedToOpen},
        {IDS_FAILED_TO_SAVE_DOC, kTextFailedToSave},
        {IDS_CLOSE_MODIFIED_TARGET, kTextCloseModifiedTarget},
        {IDS_SAVE_OVER_PARTIAL_READ, kTextSaveOverPartialRead},
    });
}

CString FormatFileString(UINT nId, const char* pszArg)
{
    RegisterDocFileStrings();
    const char* pszFormat = LoadStringText(nId);
    if (!pszFormat) return CString(pszArg ? pszArg : "");
    // The argument goes in as text wherever the format has its "%s".
    std::string text = pszFormat;
    // Only the format's first %s is replaced and the result is not scanned again, so a path that
    // itself holds "%s" or "%d" comes out unchanged instead of being read as a format.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, pszArg ? pszArg : "");
    return CString(text.c_str());
}

// Saves the document into a string. The caller's data is assigned only on success; the two archive
// failures become FALSE, while any other exception passes through to the caller.
BOOL SerializeToText(CZarnDoc& doc, std::string& data)
{
    CMemArchive ar;
    try
    {
        SerializeZarnDoc(doc, ar);
    }
    catch (const CUserException&)
    {
        return FALSE;
    }
    catch (const CArchiveException&)
    {
        return FALSE;
    }
    data = ar.GetData();
    return TRUE;
}

CString ExportNameForType(const CString& strName, int nType)
{
    // A name that has the type's extension in any case keeps it; another
    // gets the extension in lower case, as file names here are written.
    static const char* const kExt[] = {"wmf", "emf", "bmp", "jpg", "png", "tif", "gif"};
    // Types count from 1, so type 4 is kExt[3], "jpg": "plan.JPG" stays as it is and "plan.bmp"
    // becomes "plan.jpg". A type outside 1 to 7 falls back to "emf", and an empty name stays
    // empty.
    const char* pszExt = nType >= 1 && nType <= 7 ? kExt[nType - 1] : "emf";
    if (strName.IsEmpty()) return strName;
    CString upper(pszExt);
    upper.MakeUpper();
    if (UpperExtension(strName) == upper) return strName;
    return ReplaceExtension(strName, pszExt);
}

// ---- CDocFiles ----

CDocFiles::CDocFiles(IDocFilesUI& ui) : m_ui(ui)
{
    RegisterDocFileStrings();
}

// One flag for the whole program, returned by reference so that AutoSave can set it. It carries
// the state through DoSave and the document's own OnSaveDocument, whose parameters have no place
// for it.
BOOL& CDocFiles::AutoSaveInProgress()
{
    static BOOL b = FALSE;
    return b;
}

// The document owns its CFile, so the pointer is cleared along with the delete; other code takes a
// non-null m_pLockedFile as a file still held. Calling this with no file held does nothing.
void CDocFiles::ReleaseLockFile(CZarnDoc& doc)
{
    delete doc.m_pLockedFile;
    doc.m_pLockedFile = nullptr;
}

// Opens with the given lock mode for this one call and then puts the document's own mode back,
// whether the open succeeded or not.
BOOL CDocFiles::OpenWithLockMode(CZarnDoc& doc, const char* pszPath, BOOL bLockMode)
{
    const BOOL bOld = doc.m_bFileLockMode;
    doc.m_bFileLockMode = bLockMode;
    const BOOL bResult = OnOpenDocument(doc, pszPath);
    doc.m_bFileLockMode = bOld;
    return bResult;
}

// Reads another file's styles into the existing diagram, so neither the contents nor the path are
// replaced. SerializeZarnDoc picks the import or the reference loader by the document's flags. An
// empty file skips the loader and counts as success.
BOOL CDocFiles::ReadStylesOnly(CZarnDoc& doc, const char* pszPath)
{
    std::string data;
    if (!ReadWholeFile(pszPath, data))
    {
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_OPEN_DOC, pszPath), MB_ICONWARNING);
        return FALSE;
    }
    doc.SetModifiedFlag(TRUE);
    if (!data.empty())
    {
        CMemArchive ar(std::move(data));
        try
        {
            SerializeZarnDoc(doc, ar);
        }
        catch (...)
        {
            m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_OPEN_DOC, pszPath), MB_ICONWARNING);
            return FALSE;
        }
    }
    doc.SetModifiedFlag(FALSE);
    // Imported styles show on the objects that use them.
    if (doc.m_bCopyStyles)
    {
        doc.ReapplyFigStyles();
        doc.ReapplyConStyles();
    }
    // Connectors are recalculated again because the styles were reapplied after SerializeZarnDoc
    // had done its own pass.
    doc.RecalcAllCons();
    // The diagram now differs from its file, so it ends up modified, unlike after a normal open.
    doc.SetModifiedFlag(TRUE);
    if (doc.m_bCopyStyles) doc.UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CDocFiles::OnOpenDocument(CZarnDoc& doc, const char* pszPath)
{
    DiagLog("STAT  CZarnDoc::OnOpenDocument()\n");
    if (!pszPath) pszPath = "";
    // The file held so far is let go before anything else is opened, so each open in lock mode
    // starts with no CFile owned.
    if (doc.m_bFileLockMode) ReleaseLockFile(doc);
    if (doc.m_bCopyStyles || doc.m_bStyleRefLoad) return ReadStylesOnly(doc, pszPath);

    // Saves of this file that were killed before their rename left their
    // temporary files: those of processes that no longer run go.
    if (*pszPath) RemoveStaleTemporaries(pszPath);
    std::string data;
    if (doc.m_bFileLockMode && *pszPath)
    {
        BOOL bReadOnly = FALSE, bInUse = FALSE;
        CFile* pFile = CFile::Open(pszPath, FALSE, bReadOnly, bInUse);
        if (!pFile)
        {
            m_ui.MessageBox(FormatFileString(IDS_OPEN_UNKNOWN_ERROR, pszPath), MB_ICONWARNING);
            return FALSE;
        }
        if (bReadOnly && bInUse)
            m_ui.MessageBox(FormatFileString(IDS_FILE_IN_USE, pszPath), MB_ICONWARNING);
        // From here on the document owns the file, and each failing path below has to call
        // ReleaseLockFile, or the document would hold a file it never loaded.
        doc.m_pLockedFile = pFile;
        doc.m_bReadOnly = bReadOnly;
        if (!pFile->ReadAll(data))
        {
            ReleaseLockFile(doc);
            m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_OPEN_DOC, pszPath), MB_ICONWARNING);
            return FALSE;
        }
    }
    else if (!ReadWholeFile(pszPath, data))
    {
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_OPEN_DOC, pszPath), MB_ICONWARNING);
        return FALSE;
    }

    // A template read makes a new diagram, which keeps no path.
    const bool bTemplateRead = doc.m_bTemplateLoad != FALSE;
    // The bytes are already in memory at this point: a file that cannot be read leaves the old
    // diagram in place, while one that fails in the loader has already replaced it.
    doc.DeleteContents();
    doc.SetModifiedFlag(TRUE);
    CMemArchive ar(std::move(data));
    try
    {
        SerializeZarnDoc(doc, ar);
    }
    catch (...)
    {
        if (doc.m_bFileLockMode) ReleaseLockFile(doc);
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_OPEN_DOC, pszPath), MB_ICONWARNING);
        return FALSE;
    }
    if (!bTemplateRead)
    {
        doc.SetPathName(pszPath, FALSE);
        // No autosave twin has been made for the newly opened file in this session, so the next
        // autosave must start with one.
        doc.m_bAutoSaveState = FALSE;
    }
    doc.SetModifiedFlag(FALSE);
    // Objects put into the opened diagram start at the visible centre.
    ResetInsertCascade();
    return TRUE;
}

// Writes the document to disk in three steps: check that its numbers fit the file format, build
// the text in memory, replace the file. A failure in the first two leaves the target untouched,
// and each failure shows its own message.
BOOL CDocFiles::WriteDocument(CZarnDoc& doc, const char* pszPath)
{
    CString strWhy;
    if (!FitsFileNumbers(doc, TRUE, &strWhy))
    {
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_SAVE_DOC, pszPath) + "\n" + strWhy,
                        MB_ICONWARNING);
        return FALSE;
    }
    // These options steer SerializeZarnDoc, so flags left by an earlier operation must not shape
    // this save. The second reset comes before the result is checked, so a failed save leaves them
    // reset too.
    doc.ResetSerializeOptions();
    std::string data;
    const BOOL bMade = SerializeToText(doc, data);
    doc.ResetSerializeOptions();
    if (!bMade)
    {
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_SAVE_DOC, pszPath), MB_ICONWARNING);
        return FALSE;
    }
    // A held file is replaced through its own object. OnSaveDocument has by now made sure that it
    // is the file at pszPath.
    if (doc.m_bFileLockMode && doc.m_pLockedFile)
    {
        if (!doc.m_pLockedFile->Replace(data))
        {
            ReportWriteFailure(pszPath, errno);
            return FALSE;
        }
        return TRUE;
    }
    if (!WriteFileReplacing(pszPath, data))
    {
        ReportWriteFailure(pszPath, errno);
        return FALSE;
    }
    return TRUE;
}

// The error number comes in as a value because building the message makes further calls that may
// change errno before strerror reads it.
void CDocFiles::ReportWriteFailure(const char* pszPath, int nErr)
{
    CString text = FormatFileString(IDS_FAILED_TO_SAVE_DOC, pszPath);
    text += "\n";
    text += std::strerror(nErr);
    m_ui.MessageBox(text, MB_ICONWARNING);
}

// Saves to the given path: first the diagram is tidied, then the target is cleared for writing,
// then the file is written, and only after that do the flags, the backup and the undo buffer
// change. It does not set the document's path; DoSave does that once this has returned TRUE.
BOOL CDocFiles::OnSaveDocument(CZarnDoc& doc, const char* pszPath)
{
    DiagLog("STAT  OnSaveDocument\n");
    if (!pszPath || !*pszPath)
    {
        m_ui.MessageBox(FormatFileString(IDS_FAILED_TO_SAVE_DOC, ""), MB_ICONWARNING);
        return FALSE;
    }
    const BOOL bAutoSaving = AutoSaveInProgress();
    // An autosave must not disturb the user, so it leaves an open text edit and the ids alone.
    if (!bAutoSaving)
    {
        DiagLog("STAT  OnSaveDocument - closing text\n");
        m_ui.CloseActiveViewText();
        DiagLog("STAT  OnSaveDocument - renumbering IDs\n");
        doc.RenumberIDs(0);
        DiagLog("STAT  OnSaveDocument - renumbering IDs done\n");
        doc.NormalizeConPtIds();
        DiagLog("STAT  OnSaveDocument - normalizing of conpt ids done\n");
        doc.RewriteFigureTexts();
        doc.ValidateConsistency(nullptr, nullptr, nullptr, nullptr);
    }

    // Another window on the target goes; its unsaved changes only when the
    // user agrees.
    if (CZarnDoc* pOther = m_ui.FindOpenDocument(pszPath); pOther && pOther != &doc)
    {
        if (pOther->IsModified() &&
            m_ui.MessageBox(FormatFileString(IDS_CLOSE_MODIFIED_TARGET, pszPath),
                            MB_YESNO | MB_ICONWARNING) != IDYES)
            return FALSE;
        // The other document has to go before the checks below, since a target it still holds
        // locked would count as not writable.
        m_ui.CloseDocument(*pOther);
    }

    // The file the document was read from with warnings holds more than the
    // document may: it is replaced only when the user agrees.
    const bool bOwnFile = DocPath(doc) == pszPath;
    // An autosave is refused here without a question, because nobody may be there to answer; the
    // short-circuit keeps the message box from opening.
    if (ReadWithWarnings(doc) && bOwnFile &&
        (bAutoSaving || m_ui.MessageBox(FormatFileString(IDS_SAVE_OVER_PARTIAL_READ, pszPath),
                                        MB_YESNO | MB_ICONWARNING) != IDYES))
        return FALSE;

    if (doc.m_bFileLockMode)
    {
        CFile* pKept = doc.m_pLockedFile;
        CFile* pNew = nullptr;
        // Saving to the file already held reuses its CFile. For another path the new file is
        // opened while the old one is still held, so a refusal leaves the document with the file
        // it had.
        const bool bSame = pKept && pKept->GetFilePath() == pszPath;
        BOOL bReadOnly = TRUE, bInUse = FALSE;
        if (!bSame) pNew = CFile::Open(pszPath, TRUE, bReadOnly, bInUse);
        const CFile* pUse = bSame ? pKept : pNew;
        // A null pUse means that the new target could not be opened. On the way out pNew is
        // deleted, which does nothing when the kept file was in use.
        if (!pUse || pUse->IsReadOnly() || (bSame && doc.m_bReadOnly))
        {
            m_ui.MessageBox(FormatFileString(IDS_FILE_READ_ONLY, pszPath), MB_ICONWARNING);
            delete pNew;
            return FALSE;
        }
        if (pNew)
        {
            // The new target has proved writable, so it takes the old file's place, and
            // WriteDocument then writes through it.
            ReleaseLockFile(doc);
            doc.m_pLockedFile = pNew;
            doc.m_bReadOnly = FALSE;
        }
    }
    else if (!TargetWritable(pszPath))
    {
        m_ui.MessageBox(FormatFileString(IDS_FILE_READ_ONLY, pszPath), MB_ICONWARNING);
        return FALSE;
    }

    // The backup is written only once the new contents are on disk: a save
    // that is refused or fails (a full disk) leaves no backup behind and
    // an older one as it was.
    CAutoBackup backup;
    // The old contents are read into memory now, because WriteDocument is about to replace them on
    // disk.
    const BOOL bBackup =
        ZarnSettings().AutoBackup && !bAutoSaving && PrepareAutoBackup(doc, pszPath, backup);

    if (!WriteDocument(doc, pszPath)) return FALSE;
    // The result is not looked at: the new contents are already written, so a failed backup does
    // not turn the save into a failure.
    if (bBackup) MakeAutoBackup(doc, backup);
    // Saved under another name, the document leaves its autosave twin of
    // the old name behind: nothing would ever turn it into a backup or
    // delete it.
    if (!bOwnFile && !bAutoSaving && doc.m_bAutoSaveState)
    {
        // The document still has its old path here, as DoSave sets the new one later: saving
        // "a.zrd" as "b.zrd" removes "a.TMP".
        const CString strOld = DocPath(doc);
        if (!strOld.IsEmpty())
        {
            const CString strTwin = ReplaceExtension(strOld, "TMP");
            if (IsRegularFile(strTwin) && unlink(strTwin) == 0)
                DiagLog("STAT  BACKUP - Deleted temp file %s\n", strTwin.GetString());
        }
    }
    // The file now holds exactly what the document holds, so later saves need not ask about parts
    // that were not read.
    if (bOwnFile && doc.m_pLockedFile) doc.m_pLockedFile->SetReadWithWarnings(FALSE);
    doc.SetModifiedFlag(FALSE);
    AfterSave(doc);
    if (!bAutoSaving)
    {
        // A user's save starts a new round, in which the next autosave makes a fresh twin. An
        // autosave leaves the flag set, so that its twin survives until then.
        doc.m_bAutoSaveState = FALSE;
        m_ui.RestartAutoSaveTimer();
    }
    return TRUE;
}

// Asks for a name when none is given, and gives up if the user cancels. With bReplace the document
// takes the new path, but only after the save succeeded, so a failed one keeps its old name.
BOOL CDocFiles::DoSave(CZarnDoc& doc, const char* pszPath, BOOL bReplace)
{
    CString strPath = pszPath ? pszPath : "";
    if (strPath.IsEmpty() && !m_ui.PromptSaveAs(doc, strPath)) return FALSE;
    if (!doc.OnSaveDocument(wxString::FromUTF8(strPath.GetString()))) return FALSE;
    if (bReplace)
    {
        doc.SetPathName(strPath);
        m_ui.AddToRecentFileList(strPath);
    }
    return TRUE;
}

BOOL CDocFiles::DoFileSave(CZarnDoc& doc)
{
    const CString strPath = DocPath(doc);
    // A file held read-only, a document without a file, or a file that
    // cannot be written is saved under a new name.
    if ((doc.m_bFileLockMode && doc.m_bReadOnly) || strPath.IsEmpty() || !IsRegularFile(strPath) ||
        IsReadOnlyFile(strPath))
        return DoSave(doc, nullptr, TRUE);
    return DoSave(doc, strPath, TRUE);
}

// Collects what a backup needs without writing anything. FALSE means no backup is due or possible:
// the option is off, the target does not exist yet, its extension is not zrd in any case, or it
// cannot be read.
BOOL CDocFiles::PrepareAutoBackup(CZarnDoc& doc, const char* pszPath, CAutoBackup& backup)
{
    if (!ZarnSettings().AutoBackup || !pszPath || !*pszPath ||
        (doc.m_bFileLockMode && doc.m_bReadOnly))
        return FALSE;
    DiagLog("STAT  DoAutoBackup\n");
    if (!IsRegularFile(pszPath) || UpperExtension(pszPath) != "ZRD") return FALSE;
    DiagLog("STAT  BACKUP - Autobackup\n");
    backup.strBackup = ReplaceExtension(pszPath, "BAK");
    const CString strTwin = ReplaceExtension(pszPath, "TMP");
    // After an autosave the file on disk holds autosaved work, while the twin holds the contents
    // from before the first one. The twin is therefore the better backup.
    if (ZarnSettings().AutoSave && doc.m_bAutoSaveState && IsRegularFile(strTwin))
        backup.strTwin = strTwin;
    // The file's contents also stand in when the twin cannot be renamed.
    backup.strFrom = pszPath;
    struct stat st;
    if (stat(pszPath, &st) != 0 || !ReadWholeFile(pszPath, backup.data)) return FALSE;
    // Keeps the permission bits and drops the file type: a regular file's 0100644 becomes 0644,
    // which the copied backup is given.
    backup.nMode = st.st_mode & 07777;
    return TRUE;
}

// Renames the twin to the backup if there is one; without a twin, or when the rename fails, it
// writes the contents that PrepareAutoBackup read.
BOOL CDocFiles::MakeAutoBackup(CZarnDoc& doc, const CAutoBackup& backup)
{
    if (!backup.strTwin.IsEmpty() && MoveFileDurably(backup.strTwin, backup.strBackup))
    {
        DiagLog("STAT  BACKUP - Autobackup, renamed %s to %s\n", backup.strTwin.GetString(),
                backup.strBackup.GetString());
        // The twin is gone after the rename, so the flag that vouches for it has to go too.
        doc.m_bAutoSaveState = FALSE;
        return TRUE;
    }
    DiagLog("STAT  BACKUP - Autobackup, copied %s to %s\n", backup.strFrom.GetString(),
            backup.strBackup.GetString());
    return WriteFileReplacing(backup.strBackup, backup.data, (int)backup.nMode);
}

// Saves a modified document to its own file, unless the user is in the middle of something or the
// file may not be replaced. TRUE means that a save was tried, not that it succeeded.
BOOL CDocFiles::AutoSave(CZarnDoc& doc)
{
    if (!ZarnSettings().AutoSave || !doc.IsModified() || (doc.m_bFileLockMode && doc.m_bReadOnly) ||
        ReadWithWarnings(doc) || m_ui.IsActiveViewEditingText() || doc.m_bUndoSuspended ||
        m_ui.IsPropertySheetOpen())
        return FALSE;
    const CString strPath = DocPath(doc);
    // A missing file counts as read-only.
    if (strPath.IsEmpty() || !IsRegularFile(strPath) || IsReadOnlyFile(strPath)) return FALSE;
    // Only the first autosave copies the file. A later one would overwrite the twin with autosaved
    // work and lose the state the user last saved. If the copy fails, the autosave still goes
    // ahead.
    if (!doc.m_bAutoSaveState && ZarnSettings().AutoBackup)
    {
        const CString strTwin = ReplaceExtension(strPath, "TMP");
        if (CopyFileDurably(strPath, strTwin))
        {
            doc.m_bAutoSaveState = TRUE;
            DiagLog("STAT  BACKUP - Autosave, copied %s to %s\n", strPath.GetString(),
                    strTwin.GetString());
        }
    }
    AutoSaveInProgress() = TRUE;
    // The checks above cover the cases in which DoFileSave asks for a new name, so an autosave
    // goes straight to the existing path.
    DoFileSave(doc);
    AutoSaveInProgress() = FALSE;
    return TRUE;
}

// Removes the twin beside the document's file. FALSE means there was nothing to do: autosave is
// off, the document has no path, or no twin exists.
BOOL CDocFiles::DeleteAutoSaveTempFile(CZarnDoc& doc)
{
    if (!ZarnSettings().AutoSave) return FALSE;
    const CString strPath = DocPath(doc);
    if (strPath.IsEmpty()) return FALSE;
    const CString strTwin = ReplaceExtension(strPath, "TMP");
    if (!IsRegularFile(strTwin)) return FALSE;
    unlink(strTwin);
    DiagLog("STAT  BACKUP - Deleted temp file %s\n", strTwin.GetString());
    DiagLog("STAT  CZarnDoc::DeleteAutoSaveTempFile() exit\n");
    return TRUE;
}

// Runs after autosaves as well as user saves, so the undo history ends at each successful save.
// The views are updated last, once the unused symbols are gone.
void CDocFiles::AfterSave(CZarnDoc& doc)
{
    doc.ClearUndoBuffer();
    RemoveUnusedSymbols(doc, &doc);
    doc.UpdateAllItems(nullptr);
}

BOOL CDocFiles::SaveTemplate(CZarnDoc& doc, const char* pszPath)
{
    if (!pszPath || !*pszPath) return FALSE;
    const BOOL bOldLock = doc.m_bFileLockMode;
    // With lock mode off, WriteDocument writes to pszPath; left on, it would put the template into
    // the file the document holds. The mode is put back before the result is checked, so both
    // outcomes restore it.
    doc.m_bFileLockMode = FALSE;
    BOOL bSaved = FALSE;
    if (!TargetWritable(pszPath))
        m_ui.MessageBox(FormatFileString(IDS_FILE_READ_ONLY, pszPath), MB_ICONWARNING);
    else
        bSaved = WriteDocument(doc, pszPath);
    doc.m_bFileLockMode = bOldLock;
    if (!bSaved) return FALSE;
    // The path and the modified flag are not set here: a template is a copy, and the diagram still
    // belongs to its own file.
    AfterSave(doc);
    if (!AutoSaveInProgress())
    {
        doc.m_bAutoSaveState = FALSE;
        m_ui.RestartAutoSaveTimer();
    }
    return TRUE;
}
