/*
 * Opens, locks, reads and replaces files on Linux. CFile::Open tries for a writable descriptor
 * with a lock on it, and falls back to an unlocked read-only one if the caller does not insist on
 * writing. Saving writes and syncs a temporary file in the same folder and renames it over the
 * target, so the path shows either the old content or the new, never a part. The rename puts a
 * different file under the path, so the lock has to move to the new descriptor, which
 * CFile::Replace then keeps. Failed operations leave their cause in errno.
 */
#include "editor/files/locked_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// The folder part of a path ("." for a bare name), and the name part.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" a cut at the slash would leave an empty folder name.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A write lock over the whole file on the open file description, so that
// it holds between descriptors of one process as well as between processes.
bool LockWhole(int fd)
{
    // Zeroing also sets l_pid to 0, which this kind of lock requires.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Length 0 reaches to the end of the file, however far it grows.
    fl.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool ReadFd(int fd, std::string& data)
{
    data.clear();
    std::vector<char> buf(65536);
    off_t pos = 0;
    for (;;)
    {
        // Reading at an explicit position leaves the descriptor's own offset alone, so a second
        // ReadAll starts at the beginning again.
        const ssize_t n = pread(fd, buf.data(), buf.size(), pos);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        data.append(buf.data(), (size_t)n);
        pos += n;
    }
}

// Makes a rename in the folder durable.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int OpenRegular(const char* pszPath, int flags)
{
    const int fd = open(pszPath, flags | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // The open descriptor is tested, not the path, so the file tested is the file used.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

} // namespace

CFile::CFile(const char* pszPath, int fd, BOOL bReadOnly)
    : m_strPath(pszPath), m_fd(fd), m_bReadOnly(bReadOnly)
{
}

CFile::~CFile()
{
    if (m_fd >= 0) close(m_fd);
}

CFile* CFile::Open(const char* pszPath, BOOL bForWriting, BOOL& bReadOnly, BOOL& bInUse)
{
    bReadOnly = TRUE;
    bInUse = FALSE;
    if (!pszPath || !*pszPath)
    {
        errno = ENOENT;
        return nullptr;
    }
    bool bLockHeld = false;
    // A file without write permission is read-only for every user, as its
    // read-only attribute would make it.
    int fd = IsReadOnlyFile(pszPath) ? (errno = EACCES, -1) : OpenRegular(pszPath, O_RDWR);
    if (fd >= 0)
    {
        if (LockWhole(fd))
        {
            bReadOnly = FALSE;
            return new CFile(pszPath, fd, FALSE);
        }
        // Saved before close can change it. EAGAIN or EACCES means another holder has the lock;
        // after other errors the file is opened read-only but not reported as in use.
        const int err = errno;
        close(fd);
        bLockHeld = err == EAGAIN || err == EACCES;
        if (bForWriting)
        {
            errno = err;
            return nullptr;
        }
    }
    else if (bForWriting)
    {
        // A new file: it is written when the document is saved, provided
        // its folder takes new files.
        if (errno != ENOENT) return nullptr;
        const std::string folder = FolderOf(pszPath);
        if (access(folder.c_str(), W_OK | X_OK) != 0) return nullptr;
        bReadOnly = FALSE;
        // Nothing is created or locked yet; the descriptor stays -1 until the first Replace.
        return new CFile(pszPath, -1, FALSE);
    }
    fd = OpenRegular(pszPath, O_RDONLY);
    if (fd < 0) return nullptr;
    bInUse = bLockHeld ? TRUE : FALSE;
    return new CFile(pszPath, fd, TRUE);
}

BOOL CFile::ReadAll(std::string& data) const
{
    if (m_fd < 0)
    {
        errno = ENOENT;
        return FALSE;
    }
    return ReadFd(m_fd, data) ? TRUE : FALSE;
}

BOOL CFile::Replace(const std::string& data)
{
    if (m_bReadOnly)
    {
        errno = EACCES;
        return FALSE;
    }
    int newFd = -1;
    // The old descriptor is kept until this succeeds, so a failed save leaves the old file and its
    // lock in place.
    if (!WriteFileReplacing(m_strPath, data, 0666, &newFd)) return FALSE;
    if (m_fd >= 0) close(m_fd);
    m_fd = newFd;
    return TRUE;
}

CString ReplaceExtension(const char* pszPath, const char* pszExt)
{
    const std::string path = pszPath ? pszPath : "";
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" with "x" becomes "/a.b/c.x".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExt ? path.substr(0, dot) : path;
    return CString((base + "." + pszExt).c_str());
}

CString UpperExtension(const char* pszPath)
{
    const std::string name = NameOf(pszPath ? pszPath : "");
    // The last dot counts: "a.tar.gz" gives "GZ".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return CString();
    CString ext(name.substr(dot + 1).c_str());
    ext.MakeUpper();
    return ext;
}

BOOL IsReadOnlyFile(const char* pszPath)
{
    struct stat st;
    // Read-only means no write bit for owner, group or others: 0444 is, 0644 is not. A missing
    // file is not, so Open still gets ENOENT for it.
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && (st.st_mode & 0222) == 0;
}

BOOL IsRegularFile(const char* pszPath)
{
    struct stat st;
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && S_ISREG(st.st_mode);
}

BOOL WriteFileReplacing(const char* pszPath, const std::string& data, int nModeIfNew,
                        int* pLockedFd)
{
    if (!pszPath || !*pszPath)
    {
        errno = ENOENT;
        return FALSE;
    }
    const std::string path = pszPath;
    const std::string folder = FolderOf(path);
    // A hidden name without the diagram's extension, so that a temporary
    // file a crash leaves behind is never taken for a diagram.
    std::string temp = folder + "/." + NameOf(path) + ".XXXXXX";
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return FALSE;
    struct stat st;
    mode_t mode;
    if (stat(pszPath, &st) == 0)
        mode = st.st_mode & 07777;
    else
    {
        // The mask can be read only by setting it, so it is put back at once. With mask 022, 0666
        // becomes 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = (mode_t)nModeIfNew & ~mask;
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    // Locked before the rename, so the new file never appears under the path unlocked.
    if (ok && pLockedFd) ok = LockWhole(fd);
    if (ok) ok = rename(temp.c_str(), pszPath) == 0;
    if (!ok)
    {
        const int err = errno;
        unlink(temp.c_str());
        close(fd);
        errno = err;
        return FALSE;
    }
    SyncFolder(folder);
    // The caller now owns the descriptor, and the lock lasts while it stays open.
    if (pLockedFd)
        *pLockedFd = fd;
    else
        close(fd);
    return TRUE;
}

BOOL ReadWholeFile(const char* pszPath, std::string& data)
{
    const int fd = OpenRegular(pszPath, O_RDONLY);
    if (fd < 0) return FALSE;
    const bool ok = ReadFd(fd, data);
    const int err = errno;
    close(fd);
    errno = err;
    return ok ? TRUE : FALSE;
}

BOOL CopyFileDurably(const char* pszFrom, const char* pszTo)
{
    std::string data;
    struct stat st;
    if (stat(pszFrom, &st) != 0 || !ReadWholeFile(pszFrom, data)) return FALSE;
    // The source's permissions, less the mask, apply to a new target; an existing one keeps its
    // own.
    return WriteFileReplacing(pszTo, data, st.st_mode & 07777);
}

BOOL MoveFileDurably(const char* pszFrom, const char* pszTo)
{
    // Replaces an existing target, and fails between file systems.
    if (rename(pszFrom, pszTo) != 0) return FALSE;
    SyncFolder(FolderOf(pszTo));
    return TRUE;
}
