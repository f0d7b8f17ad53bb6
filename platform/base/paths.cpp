/*
 * Cuts, joins and compares paths mostly as plain text, and turns to the system only for files,
 * folders, the program's location and the user's environment. Two sets of splitters exist: the
 * Path... functions cut at the last separator and return the piece, while those built on SplitPath
 * also set a drive apart and fill an out parameter. MakeRelativePath and ResolveRelativePath are
 * counterparts on top of the second set; both put the unchanged input in out before testing it, so
 * a return of 0 leaves that text there.
 */
#include "platform/base/paths.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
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
    // An empty a returns b with its start untouched: adding the '/' here would turn "pics/x" into
    // the rooted "/pics/x".
    if (left.IsEmpty()) return right;
    // A left side of "/" is trimmed to nothing and gets its slash back below, so "/" and "usr"
    // give "/usr".
    left.TrimRight('/');
    right.TrimLeft('/');
    return left + "/" + right;
}

namespace
{
bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

int LastSeparator(const CString& s)
{
    // ReverseFind gives -1 when the character is absent, so the result is -1 without a separator,
    // and callers that add 1 then start at 0.
    int a = s.ReverseFind('/'), b = s.ReverseFind('\\');
    return a > b ? a : b;
}

CString Lower(const char* s)
{
    CString r(s ? s : "");
    r.MakeLower();
    return r;
}

// Drive ("C:"), folder with its trailing separator, title and extension
// with its dot, as a stored path splits.
void SplitPath(const char* path, CString* drive, CString* folder, CString* title, CString* ext)
{
    // Working on a copy lets a caller pass text held by the very string that receives a part. For
    // "C:\a.b\c.txt" start is 2, the last separator is at 6 and the dot at 8, giving "C:",
    // "\a.b\", "c" and ".txt"; the four parts put together are the path again.
    const std::string p = path ? path : "";
    size_t start = 0;
    if (p.size() >= 2 && p[1] == ':') start = 2;
    size_t lastSep = std::string::npos;
    for (size_t i = start; i < p.size(); ++i)
        if (IsSep(p[i])) lastSep = i;
    const size_t nameStart = lastSep == std::string::npos ? start : lastSep + 1;
    size_t dot = p.rfind('.');
    // A dot ahead of the name belongs to a folder, as in "x.y\file"; moving it to the end makes
    // the extension empty.
    if (dot == std::string::npos || dot < nameStart) dot = p.size();
    if (drive) *drive = CString(p.substr(0, start));
    if (folder) *folder = CString(p.substr(start, nameStart - start));
    if (title) *title = CString(p.substr(nameStart, dot - nameStart));
    if (ext) *ext = CString(p.substr(dot));
}

int CountSeps(const char* s)
{
    int n = 0;
    for (; s && *s; ++s)
        n += IsSep(*s) ? 1 : 0;
    return n;
}

bool StartsWithDotDot(const CString& r)
{
    return r.GetLength() >= 3 && r[0] == '.' && r[1] == '.' && IsSep(r[2]);
}
} // namespace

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
    if (!path || !*path) return false;
    if (IsSep(path[0])) return true;
    // Each test guards the next read: path[2] is reached only after a ':' and is at worst the
    // terminator. The cast keeps isalpha defined for bytes above 127.
    return std::isalpha((unsigned char)path[0]) && path[1] == ':' && IsSep(path[2]);
}

CString GetProgramFolder()
{
    char buf[PATH_MAX + 1];
    // readlink adds no terminator, so one byte of buf is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return CString("./");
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

CString GetUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}
CString GetUserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file, with a leading
// "$HOME" put back as the home folder; "" when the file names none.
static std::string DocumentsDirOfUserDirs(const std::string& file, const std::string& home)
{
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return {};
    std::string found;
    char line[1024];
    while (std::fgets(line, sizeof line, f))
    {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // The key must open the line, which leaves out lines commented with '#'.
        if (s.compare(0, key.size(), key) != 0) continue;
        s = s.substr(key.size());
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
        if (s.compare(0, 5, "$HOME") == 0)
            s = home + s.substr(5);
        else if (s.empty() || s[0] != '/')
            continue;
        // The loop goes on, so a later valid entry replaces an earlier one.
        found = s;
    }
    std::fclose(f);
    return found;
}

CString GetUserDocumentsFolder()
{
    const char* pszHome = std::getenv("HOME");
    const std::string home = pszHome && *pszHome ? pszHome : "/tmp";
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = pszConfig && *pszConfig ? std::string(pszConfig) : home + "/.config";
    std::string folder = DocumentsDirOfUserDirs(config + "/user-dirs.dirs", home);
    // A documents folder that does not exist is not offered: the home folder is.
    if (folder.empty() || !FolderExists(folder.c_str()))
        folder = FolderExists((home + "/Documents").c_str()) ? home + "/Documents" : home;
    CString out(folder.c_str());
    if (out.IsEmpty() || out[out.GetLength() - 1] != '/') out += "/";
    return out;
}

bool CreateFolders(const char* path)
{
    std::error_code ec;
    fs::path p(NormalizeSeparators(path).GetString());
    fs::create_directories(p, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // looking at the folder itself. The error_code overloads report system failures without
    // throwing.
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

bool HasWebHostPrefix(const char* s)
{
    if (!s || std::strlen(s) < 4) return false;
    const CString l = Lower(s).Left(4);
    return l == CString("www.") || l == CString("ftp.");
}

bool IsUrlLink(const char* s)
{
    if (!s || std::strlen(s) < 4) return false;
    const CString l = Lower(s);
    for (const char* scheme : {"ftp:", "http:", "file:", "https:"})
        if (std::strncmp(l, scheme, std::strlen(scheme)) == 0) return true;
    return HasWebHostPrefix(s);
}

bool IsRelativeFolderPath(const char* path)
{
    if (!path || !*path || std::strchr(path, ':') || IsSep(path[0])) return false;
    return CountSeps(path) > 0;
}

void GetFolderOfPath(const char* path, CString& out)
{
    CString drive, folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    out = drive + folder;
}

void GetFileTitleOfPath(const char* path, CString& out)
{
    SplitPath(path, nullptr, nullptr, &out, nullptr);
}

void GetFileNameOfPath(const char* path, CString& out)
{
    CString title, ext;
    SplitPath(path, nullptr, nullptr, &title, &ext);
    out = title + ext;
}

void GetFileExtension(const char* path, CString& out)
{
    SplitPath(path, nullptr, nullptr, nullptr, &out);
    // SplitPath leaves the dot on, so "a.zrd" gives ".zrd" and then "ZRD"; without an extension
    // there is nothing to delete.
    if (!out.IsEmpty()) out.Delete(0);
    out.MakeUpper();
}

void ReplaceFileExtension(CString& path, const char* ext)
{
    CString drive, folder, title;
    SplitPath(path, &drive, &folder, &title, nullptr);
    // The dot is added in every case, so ext comes without one; an empty or null ext leaves the
    // name ending in a dot.
    path = drive + folder + title + "." + (ext ? ext : "");
}

bool IsSameFolder(const char* a, const char* b)
{
    CString fa, fb;
    GetFolderOfPath(a, fa);
    GetFolderOfPath(b, fb);
    return Lower(fa) == Lower(fb);
}

int MakeRelativePath(const char* baseFile, const char* target, CString& out)
{
    // baseFile must not point into out, which is overwritten here before baseFile is read.
    out = target ? target : "";
    if (!baseFile || !*baseFile || !target || !*target || IsUrlLink(baseFile) || IsUrlLink(target))
        return 0;
    if (IsSameFolder(baseFile, target))
    {
        GetFileNameOfPath(target, out);
        return 1;
    }
    CString nameB, nameT;
    GetFileNameOfPath(baseFile, nameB);
    GetFileNameOfPath(target, nameT);
    if (nameB.IsEmpty() || nameT.IsEmpty()) return 0;
    const CString lb = Lower(baseFile), lt = Lower(target);
    const int shorter = std::min(lb.GetLength(), lt.GetLength());
    int common = 0;
    // Case and the kind of separator are ignored, so "A\x" and "a/y" share two characters.
    while (common < shorter &&
           (lb[common] == lt[common] || (IsSep(lb[common]) && IsSep(lt[common]))))
        ++common;
    // The equal run may stop inside a name, so go back to the last shared separator. For "/a/bc/x"
    // and "/a/bd/y" the run is "/a/b", lastSep is 2, and the rests "bc/x" and "bd/y" give
    // "../bd/y".
    int lastSep = -1;
    for (int i = 0; i < common; ++i)
        if (IsSep(lb[i])) lastSep = i;
    if (lastSep < 0) return 0;
    const CString restBase = CString(baseFile).Mid(lastSep + 1);
    const CString restTarget = CString(target).Mid(lastSep + 1);
    CString o;
    for (int i = CountSeps(restBase); i > 0; --i)
        o += "../";
    // A target below the base folder is marked with "./": "/a/x" and "/a/p/y" give "./p/y".
    if (o.IsEmpty() && CountSeps(restTarget) > 0) o = "./";
    out = o + restTarget;
    return 1;
}

int ResolveRelativePath(const char* baseFile, const char* relative, CString& out)
{
    out = relative ? relative : "";
    if (!baseFile || !*baseFile || !relative || !*relative || !IsRelativeFolderPath(relative))
        return 0;
    CString folder;
    GetFolderOfPath(baseFile, folder);
    if (folder.IsEmpty()) return 0;
    CString r(relative);
    if (r.GetLength() < 3) return 0;
    if (r[0] != '.')
    {
        out = folder + r;
        return 1;
    }
    if (StartsWithDotDot(r))
    {
        CString f = folder;
        // From "/a/b/" the relative "../../x" first cuts to "/a/", then to "/", and yields "/x";
        // one more "../" finds no earlier separator and fails. Only leading steps are followed; a
        // later ".." stays in the text.
        while (StartsWithDotDot(r) && r.GetLength() > 2)
        {
            // Leave the last folder: cut after the separator before the
            // trailing one; a root folder cannot be left.
            int prev = -1;
            for (int i = 0; i + 1 < f.GetLength(); ++i)
                if (IsSep(f[i])) prev = i;
            if (f.IsEmpty() || !IsSep(f[f.GetLength() - 1]) || prev < 0)
            {
                out = relative;
                return 0;
            }
            f = f.Left(prev + 1);
            r = r.Mid(3);
        }
        out = f + r;
        return 1;
    }
    if (r[0] == '.' && IsSep(r[1]))
    {
        out = folder + r.Mid(2);
        return 1;
    }
    return 0;
}
