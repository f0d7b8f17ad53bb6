// Diagram files on disk: the file a document keeps open while it is open
// (CFile, under an advisory write lock on its open file description, so that
// a second program opening it sees it in use), and files replaced whole
// without ever being emptied first. A replacement is written to a temporary
// file beside the target, made durable, then renamed over the target, so
// that a crash or a failed write leaves the target as it was, byte for byte.
// Names derived from a diagram's path (".BAK", ".TMP", the temporary names)
// stay in the diagram's folder.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>

class CFile
{
public:
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the path read-write under the write lock. When that fails and
    // bForWriting is clear, opens it for reading only (bReadOnly set;
    // bInUse set when the lock was held by another). With bForWriting set a
    // path that does not exist yet gives a file still to be written (no
    // descriptor) when its folder can be written. NULL when the path cannot
    // be opened as asked; errno then tells why.
    static CFile* Open(const char* pszPath, BOOL bForWriting, BOOL& bReadOnly, BOOL& bInUse);

    const CString& GetFilePath() const { return m_strPath; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    // The whole file from its start; FALSE when it could not be read.
    BOOL ReadAll(std::string& data) const;
    // Replaces the file's contents through a temporary file and rename; the
    // lock moves to the new file. FALSE (errno set, the file as it was) on
    // failure. Refused for a file opened read-only.
    BOOL Replace(const std::string& data);

    // Whether the reader warned while it read this file into its document:
    // the file may then hold more than the document, and is replaced only
    // when the user agrees. A file kept after a save holds the document.
    BOOL WasReadWithWarnings() const { return m_bReadWithWarnings; }
    void SetReadWithWarnings(BOOL b) { m_bReadWithWarnings = b; }

private:
    CFile(const char* pszPath, int fd, BOOL bReadOnly);
    CString m_strPath;
    int m_fd = -1;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bReadWithWarnings = FALSE;
};

// The path with its extension (after the last dot of the file name) replaced
// by pszExt, or pszExt added after a dot when the name has none.
CString ReplaceExtension(const char* pszPath, const char* pszExt);
// The extension of the file name, without its dot, upper-cased; "" for none.
CString UpperExtension(const char* pszPath);
// Whether the path names an existing file.
BOOL IsRegularFile(const char* pszPath);
// Whether the path names a file nobody may write (no write permission bit),
// the read-only attribute of this system.
BOOL IsReadOnlyFile(const char* pszPath);

// Writes data as the whole new contents of the path through a temporary
// file in its folder and rename. A symbolic link is followed: the file it
// names is replaced and the link stays. The new file takes the old file's
// permissions and, where this user may, its owner and group, or the mode
// nModeIfNew (less the umask) when there was none. A file with several hard
// links is written in place instead (its old contents kept in a temporary
// copy until the new ones read back whole), so that it stays one file.
// With pLockedFd, the new file is locked before it takes the path and its
// descriptor comes back there (the caller owns it); -1 comes back when the
// file was written in place and the caller's descriptor still holds it.
// FALSE (errno set, the target as it was, no temporary file left) on failure.
// Temporary files are named ".NAME~PID.XXXXXX" beside the target; each write
// first removes those that processes no longer running left behind.
BOOL WriteFileReplacing(const char* pszPath, const std::string& data, int nModeIfNew = 0666,
                        int* pLockedFd = nullptr);
// Removes the temporary files of saves of the path (links followed) whose
// processes no longer run: a save killed before its rename leaves one.
// TRUE when any was removed.
BOOL RemoveStaleTemporaries(const char* pszPath);
// Reads a whole file; FALSE when it cannot be read.
BOOL ReadWholeFile(const char* pszPath, std::string& data);
// Copies a file over another (written as above, with the source's
// permissions for a new target).
BOOL CopyFileDurably(const char* pszFrom, const char* pszTo);
// Renames a file over another in one step.
BOOL MoveFileDurably(const char* pszFrom, const char* pszTo);
