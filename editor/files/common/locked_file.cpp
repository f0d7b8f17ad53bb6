#include "editor/files/common/locked_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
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
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// The file a path names, links followed (also a link whose file does not
// exist yet); the path itself when it is no link.
std::string ResolveLinks(const char* pszPath)
{
    std::string path = pszPath;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), PATH_MAX);
        if (n <= 0) return path;
        std::string next(target.data(), (size_t)n);
        if (next[0] != '/') next = FolderOf(path) + "/" + next;
        path = next;
    }
    return path;
}

// A hidden temporary file beside the path, named after it and this process
// (".NAME~PID.XXXXXX"), so that one left by a process that was killed can be
// told from one still being written. Returns its descriptor (-1 on failure).
int MakeTemporary(const std::string& path, std::string& temp)
{
    temp = FolderOf(path) + "/." + NameOf(path) + "~" + std::to_string(getpid()) + ".XXXXXX";
    return mkostemp(temp.data(), O_CLOEXEC);
}

// Reads the whole file behind a descriptor and compares it with data.
bool HoldsExactly(int fd, const std::string& data)
{
    std::string back;
    return ReadFd(fd, back) && back == data;
}

// Writes data over a file that has other names (hard links), keeping its
// one inode: the old contents go to a temporary copy first; the new ones are
// written in place and read back; a write or check that fails puts the old
// contents back. The copy goes once the file holds what it should.
bool WriteInPlace(const std::string& path, const std::string& data)
{
    const int fd = OpenRegular(path.c_str(), O_RDWR);
    if (fd < 0) return false;
    std::string old;
    std::string temp;
    int copy = -1;
    bool ok = ReadFd(fd, old) && (copy = MakeTemporary(path, temp)) >= 0 && WriteAll(copy, old) &&
              fsync(copy) == 0 && HoldsExactly(copy, old);
    if (ok)
    {
        ok = lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, data) &&
             ftruncate(fd, (off_t)data.size()) == 0 && fsync(fd) == 0 && HoldsExactly(fd, data);
        if (!ok)
        {
            const int err = errno ? errno : EIO;
            // The old contents back; the copy stays when even that fails.
            const bool restored = lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) &&
                                  ftruncate(fd, (off_t)old.size()) == 0 && fsync(fd) == 0;
            if (restored) unlink(temp.c_str());
            close(copy);
            close(fd);
            errno = err;
            return false;
        }
    }
    const int err = errno;
    if (copy >= 0)
    {
        close(copy);
        unlink(temp.c_str());
    }
    close(fd);
    errno = err;
    return ok;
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
    if (!WriteFileReplacing(m_strPath, data, 0666, &newFd)) return FALSE;
    // A file written in place keeps its descriptor and lock.
    if (newFd < 0) return TRUE;
    if (m_fd >= 0) close(m_fd);
    m_fd = newFd;
    return TRUE;
}

CString ReplaceExtension(const char* pszPath, const char* pszExt)
{
    const std::string path = pszPath ? pszPath : "";
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = hasExt ? path.substr(0, dot) : path;
    return CString((base + "." + pszExt).c_str());
}

CString UpperExtension(const char* pszPath)
{
    const std::string name = NameOf(pszPath ? pszPath : "");
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return CString();
    CString ext(name.substr(dot + 1).c_str());
    ext.MakeUpper();
    return ext;
}

BOOL IsReadOnlyFile(const char* pszPath)
{
    struct stat st;
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && (st.st_mode & 0222) == 0;
}

BOOL IsRegularFile(const char* pszPath)
{
    struct stat st;
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && S_ISREG(st.st_mode);
}

BOOL RemoveStaleTemporaries(const char* pszPath)
{
    if (!pszPath || !*pszPath) return FALSE;
    const std::string path = ResolveLinks(pszPath);
    const std::string folder = FolderOf(path);
    const std::string prefix = "." + NameOf(path) + "~";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return FALSE;
    BOOL bRemoved = FALSE;
    while (const dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // The process number between the '~' and the '.' of the random part.
        const size_t dot = name.find('.', prefix.size());
        if (dot == std::string::npos || dot == prefix.size() || name.size() != dot + 7) continue;
        const std::string digits = name.substr(prefix.size(), dot - prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = (pid_t)std::atol(digits.c_str());
        if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
        if (unlink((folder + "/" + name).c_str()) == 0) bRemoved = TRUE;
    }
    closedir(dir);
    return bRemoved;
}

BOOL WriteFileReplacing(const char* pszPath, const std::string& data, int nModeIfNew,
                        int* pLockedFd)
{
    if (!pszPath || !*pszPath)
    {
        errno = ENOENT;
        return FALSE;
    }
    // A link is written through: the file it names changes, the link stays.
    const std::string path = ResolveLinks(pszPath);
    const std::string folder = FolderOf(path);
    RemoveStaleTemporaries(path.c_str());
    struct stat st;
    const bool bExists = stat(path.c_str(), &st) == 0;
    // Renaming over a file with other names would part it from them.
    if (bExists && S_ISREG(st.st_mode) && st.st_nlink > 1)
    {
        if (pLockedFd) *pLockedFd = -1;
        return WriteInPlace(path, data);
    }
    std::string temp;
    const int fd = MakeTemporary(path, temp);
    if (fd < 0) return FALSE;
    mode_t mode;
    if (bExists)
        mode = st.st_mode & 07777;
    else
    {
        const mode_t mask = umask(0);
        umask(mask);
        mode = (mode_t)nModeIfNew & ~mask;
    }
    // The owner and group stay where this user may keep them; the mode is
    // set after, since changing the owner can clear its set-id bits.
    if (bExists && (st.st_uid != geteuid() || st.st_gid != getegid()))
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, (uid_t)-1, st.st_gid) != 0)
        {
            // Neither could be kept: the new file is this user's.
        }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    if (ok && pLockedFd) ok = LockWhole(fd);
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        const int err = errno;
        unlink(temp.c_str());
        close(fd);
        errno = err;
        return FALSE;
    }
    SyncFolder(folder);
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
    return WriteFileReplacing(pszTo, data, st.st_mode & 07777);
}

BOOL MoveFileDurably(const char* pszFrom, const char* pszTo)
{
    if (rename(pszFrom, pszTo) != 0) return FALSE;
    SyncFolder(FolderOf(pszTo));
    return TRUE;
}
