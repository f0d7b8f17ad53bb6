#include "platform/base/paths.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

CString NormalizeSeparators(const char* path)
{
    CString s(path);
    s.Replace('\\', '/');
    return s;
}

CString PathJoin(const char* a, const char* b)
{
    CString left = NormalizeSeparators(a);
    CString right = NormalizeSeparators(b);
    if (left.IsEmpty())
        return right;
    left.TrimRight('/');
    right.TrimLeft('/');
    return left + "/" + right;
}

static int LastSeparator(const CString& s)
{
    int a = s.ReverseFind('/'), b = s.ReverseFind('\\');
    return a > b ? a : b;
}

CString PathFileName(const char* path)
{
    CString s(path);
    return s.Mid(LastSeparator(s) + 1);
}

CString PathFolder(const char* path)
{
    CString s(path);
    return s.Left(LastSeparator(s) + 1);
}

CString PathExtension(const char* path)
{
    CString name = PathFileName(path);
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

CString PathWithoutExtension(const char* path)
{
    CString s(path);
    CString ext = PathExtension(path);
    return s.Left(s.GetLength() - ext.GetLength());
}

bool PathIsAbsolute(const char* path)
{
    if (!path || !*path)
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return true;
    return std::isalpha((unsigned char)path[0]) && path[1] == ':';
}

CString GetProgramFolder()
{
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return CString("./");
    buf[n] = 0;
    return PathFolder(buf);
}

static CString XdgFolder(const char* var, const char* fallback)
{
    const char* base = std::getenv(var);
    CString root;
    if (base && *base)
        root = base;
    else
    {
        const char* home = std::getenv("HOME");
        root = PathJoin(home && *home ? home : "/tmp", fallback);
    }
    return PathJoin(root, "topolux-tidewell") + "/";
}

CString GetUserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
CString GetUserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

bool CreateFolders(const char* path)
{
    std::error_code ec;
    fs::path p(NormalizeSeparators(path).GetString());
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

bool FileExists(const char* path)
{
    struct stat st;
    return path && ::stat(NormalizeSeparators(path), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const char* path)
{
    struct stat st;
    return path && ::stat(NormalizeSeparators(path), &st) == 0 && S_ISDIR(st.st_mode);
}
