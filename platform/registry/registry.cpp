#include "platform/registry/registry.h"

#include "platform/base/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#ifndef ERROR_CHILD_MUST_BE_VOLATILE
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#endif

namespace
{

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr uintptr_t kRootBase = 0x80000000u;
constexpr int kHiveCount = 3;
const char* const kHiveFiles[kHiveCount] = {"classes_root.hive", "current_user.hive", "local_machine.hive"};
const char* const kHeader = "TTHIVE 1";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            unsigned char x = (unsigned char)Lower(a[i]), y = (unsigned char)Lower(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

struct Value
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Node
{
    std::string name;
    Node* parent = nullptr;
    bool deleted = false;
    bool isVolatile = false;
    std::map<std::string, std::shared_ptr<Node>, CaseLess> subkeys;
    std::vector<Value> values;

    Value* FindValue(const std::string& n)
    {
        for (auto& v : values)
            if (SameName(v.name, n))
                return &v;
        return nullptr;
    }
};

void MarkDeleted(Node& node)
{
    node.deleted = true;
    for (auto& [name, child] : node.subkeys)
        MarkDeleted(*child);
}

struct Hive
{
    bool loaded = false;
    LONG brokenError = ERROR_SUCCESS; // a hive that could not be read stays unusable
    bool dirty = false;
    std::shared_ptr<Node> root;
};

struct Handle
{
    int hive = 0;
    std::shared_ptr<Node> node;
    REGSAM access = 0;
};

struct Registry
{
    std::mutex mu;
    Hive hives[kHiveCount];
    std::unordered_map<uintptr_t, Handle> handles;
    uintptr_t nextHandle = 0x1000;
    bool hasFolder = false;
    std::string folder;
    std::string lastProblem;

    void FlushAll();
};

// Never destroyed, so that handles closed by other objects' destructors at
// exit still work; changed hives are written by an exit handler.
Registry& Reg()
{
    static Registry* r = [] {
        Registry* p = new Registry;
        std::atexit([] { Reg().FlushAll(); });
        return p;
    }();
    return *r;
}

void ReportProblem(Registry& r, const std::string& text)
{
    r.lastProblem = text;
    std::fprintf(stderr, "registry: %s\n", text.c_str());
}

std::string HiveFolder(const Registry& r)
{
    std::string f;
    if (r.hasFolder)
        f = r.folder;
    else if (const char* env = std::getenv("TT_REGISTRY_DIR"); env && *env)
        f = env;
    else
        f = std::string(PathJoin(GetUserConfigFolder(), "registry").GetString());
    if (f.empty() || f.back() != '/')
        f += '/';
    return f;
}

// ---- The hive file: a header line, then "K =<path>" lines each followed by
// the key's "V =<name> <type> =<data>" lines, then "E". Bytes below 0x21,
// '%' and 0x7F are written as %XX so every token is one word.

void AppendEscaped(std::string& out, const void* p, size_t n)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '=';
    const unsigned char* b = (const unsigned char*)p;
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char c = b[i];
        if (c <= 0x20 || c == '%' || c == 0x7F)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += (char)c;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& token, std::string& out)
{
    if (token.empty() || token[0] != '=')
        return false;
    out.clear();
    for (size_t i = 1; i < token.size(); ++i)
    {
        if (token[i] != '%')
        {
            out += token[i];
            continue;
        }
        if (i + 2 >= token.size())
            return false;
        int hi = HexDigit(token[i + 1]), lo = HexDigit(token[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

void SerializeNode(std::string& out, const Node& node, const std::string& path)
{
    if (node.isVolatile)
        return;
    out += "K ";
    AppendEscaped(out, path.data(), path.size());
    out += '\n';
    for (const auto& v : node.values)
    {
        out += "V ";
        AppendEscaped(out, v.name.data(), v.name.size());
        out += ' ';
        out += std::to_string(v.type);
        out += ' ';
        AppendEscaped(out, v.data.data(), v.data.size());
        out += '\n';
    }
    for (const auto& [name, child] : node.subkeys)
        SerializeNode(out, *child, path.empty() ? child->name : path + "\\" + child->name);
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i <= line.size())
    {
        size_t sp = line.find(' ', i);
        if (sp == std::string::npos)
            sp = line.size();
        words.push_back(line.substr(i, sp - i));
        i = sp + 1;
    }
    return words;
}

// Fills root from the file text; false with a reason on any damage.
bool ParseHive(const std::string& text, Node& root, std::string& why)
{
    size_t pos = 0;
    int lineNo = 0;
    bool ended = false;
    Node* current = nullptr;
    while (pos < text.size())
    {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
        {
            why = "the file ends in the middle of a line";
            return false;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        auto fail = [&](const char* what) {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (ended)
            return fail("text after the end marker");
        if (lineNo == 1)
        {
            if (line != kHeader)
                return fail("not a hive file (bad header)");
            continue;
        }
        if (line == "E")
        {
            ended = true;
            continue;
        }
        std::vector<std::string> w = SplitWords(line);
        if (w[0] == "K" && w.size() == 2)
        {
            std::string path;
            if (!Unescape(w[1], path))
                return fail("bad key path");
            current = &root;
            size_t i = 0;
            while (!path.empty() && i <= path.size())
            {
                size_t bs = path.find('\\', i);
                if (bs == std::string::npos)
                    bs = path.size();
                std::string part = path.substr(i, bs - i);
                if (part.empty() || part.size() > kMaxKeyNameLength)
                    return fail("bad key name");
                auto it = current->subkeys.find(part);
                if (it == current->subkeys.end())
                {
                    auto child = std::make_shared<Node>();
                    child->name = part;
                    child->parent = current;
                    it = current->subkeys.emplace(part, child).first;
                }
                current = it->second.get();
                i = bs + 1;
            }
        }
        else if (w[0] == "V" && w.size() == 4)
        {
            if (!current)
                return fail("value before any key");
            Value v;
            std::string data;
            char* endp = nullptr;
            errno = 0;
            unsigned long type = std::strtoul(w[2].c_str(), &endp, 10);
            if (w[2].empty() || *endp || errno || type > 0xFFFFFFFFul)
                return fail("bad value type");
            if (!Unescape(w[1], v.name) || !Unescape(w[3], data) || v.name.size() > kMaxValueNameLength)
                return fail("bad value");
            v.type = (DWORD)type;
            v.data.assign(data.begin(), data.end());
            if (Value* old = current->FindValue(v.name))
                *old = std::move(v);
            else
                current->values.push_back(std::move(v));
        }
        else
            return fail("unknown line");
    }
    if (lineNo == 0)
    {
        why = "the file is empty";
        return false;
    }
    if (!ended)
    {
        why = "the file ends before its end marker (truncated)";
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& text, int& err)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        err = errno;
        return false;
    }
    char buf[65536];
    for (;;)
    {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, (size_t)n);
    }
    ::close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size())
    {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

// The name a damaged hive is kept under: "<file>.damaged", then ".damaged-2"...
std::string AsideName(const std::string& path)
{
    std::string aside = path + ".damaged";
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".damaged-" + std::to_string(n);
    return aside;
}

// Reads the hive on first use. ERROR_SUCCESS, or the error to answer: once
// ERROR_REGISTRY_CORRUPT after a damaged file was moved aside (the hive then
// starts empty), or every time the error of a hive that cannot be used.
LONG EnsureLoaded(Registry& r, int idx)
{
    Hive& h = r.hives[idx];
    if (h.brokenError != ERROR_SUCCESS)
        return h.brokenError;
    if (h.loaded)
        return ERROR_SUCCESS;
    h.root = std::make_shared<Node>();
    h.dirty = false;
    std::string path = HiveFolder(r) + kHiveFiles[idx];
    std::string text;
    int err = 0;
    if (!ReadFile(path, text, err))
    {
        if (err == ENOENT)
        {
            h.loaded = true;
            return ERROR_SUCCESS;
        }
        h.brokenError = ERROR_CANTREAD;
        ReportProblem(r, "cannot read hive file '" + path + "': " + std::strerror(err));
        return h.brokenError;
    }
    std::string why;
    if (ParseHive(text, *h.root, why))
    {
        h.loaded = true;
        return ERROR_SUCCESS;
    }
    h.root = std::make_shared<Node>();
    std::string aside = AsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0)
    {
        h.brokenError = ERROR_REGISTRY_CORRUPT;
        ReportProblem(r, "hive file '" + path + "' is damaged (" + why + ") and could not be moved aside: " +
                             std::strerror(errno) + "; it stays untouched and the hive is not used");
        return h.brokenError;
    }
    ReportProblem(r, "hive file '" + path + "' is damaged (" + why + "); it was kept as '" + aside +
                         "' and the hive starts empty");
    h.loaded = true;
    return ERROR_REGISTRY_CORRUPT;
}

// Writes a changed hive to a temporary file and renames it over the hive, so
// a crash leaves either the old or the new file. With durable, the data also
// goes to the disk before the call returns (explicit flushes and exit); the
// writes after every close skip that wait, which settings saves would feel.
LONG FlushHive(Registry& r, int idx, bool durable = false)
{
    Hive& h = r.hives[idx];
    if (!h.loaded || !h.dirty)
        return ERROR_SUCCESS;
    std::string text = std::string(kHeader) + "\n";
    SerializeNode(text, *h.root, "");
    text += "E\n";
    std::string folder = HiveFolder(r);
    std::string path = folder + kHiveFiles[idx];
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    CreateFolders(folder.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    int err = ok ? 0 : errno;
    if (ok && (!WriteAll(fd, text) || (durable && ::fsync(fd) != 0)))
    {
        ok = false;
        err = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && ok)
    {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0)
    {
        ok = false;
        err = errno;
    }
    if (!ok)
    {
        ::unlink(tmp.c_str());
        ReportProblem(r, "cannot write hive file '" + path + "': " + std::strerror(err));
        return ERROR_CANTWRITE;
    }
    int dfd = durable ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0)
    {
        ::fsync(dfd);
        ::close(dfd);
    }
    h.dirty = false;
    return ERROR_SUCCESS;
}

void Registry::FlushAll()
{
    std::lock_guard<std::mutex> lock(mu);
    for (int i = 0; i < kHiveCount; ++i)
        FlushHive(*this, i, true);
}

bool IsRoot(HKEY h)
{
    uintptr_t v = (uintptr_t)h;
    return v >= kRootBase && v < kRootBase + kHiveCount;
}

struct Target
{
    int hive = 0;
    std::shared_ptr<Node> node;
    REGSAM access = 0;
    bool root = false;
};

LONG Resolve(Registry& r, HKEY h, Target& t)
{
    if (IsRoot(h))
    {
        t.hive = (int)((uintptr_t)h - kRootBase);
        LONG rc = EnsureLoaded(r, t.hive);
        if (rc != ERROR_SUCCESS)
            return rc;
        t.node = r.hives[t.hive].root;
        t.access = KEY_ALL_ACCESS;
        t.root = true;
        return ERROR_SUCCESS;
    }
    auto it = r.handles.find((uintptr_t)h);
    if (it == r.handles.end())
        return ERROR_INVALID_HANDLE;
    if (it->second.node->deleted)
        return ERROR_KEY_DELETED;
    t.hive = it->second.hive;
    t.node = it->second.node;
    t.access = it->second.access;
    return ERROR_SUCCESS;
}

// Splits a sub-key path at '\'; one trailing '\' is allowed.
LONG SplitPath(LPCSTR sub, std::vector<std::string>& parts)
{
    parts.clear();
    if (!sub || !*sub)
        return ERROR_SUCCESS;
    std::string s(sub);
    if (s.back() == '\\')
        s.pop_back();
    size_t i = 0;
    for (;;)
    {
        size_t bs = s.find('\\', i);
        std::string part = s.substr(i, bs == std::string::npos ? std::string::npos : bs - i);
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        parts.push_back(part);
        if (bs == std::string::npos)
            break;
        i = bs + 1;
    }
    return ERROR_SUCCESS;
}

LONG Find(const std::shared_ptr<Node>& from, LPCSTR sub, std::shared_ptr<Node>& out)
{
    std::vector<std::string> parts;
    LONG rc = SplitPath(sub, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::shared_ptr<Node> n = from;
    for (const auto& p : parts)
    {
        auto it = n->subkeys.find(p);
        if (it == n->subkeys.end())
            return ERROR_FILE_NOT_FOUND;
        n = it->second;
    }
    out = n;
    return ERROR_SUCCESS;
}

HKEY NewHandle(Registry& r, int hive, const std::shared_ptr<Node>& node, REGSAM access)
{
    uintptr_t id = r.nextHandle;
    r.nextHandle += 4;
    r.handles[id] = Handle{hive, node, access};
    return (HKEY)id;
}

// Records a change; a change made through a root handle is written at once
// because no close will follow it.
LONG Changed(Registry& r, const Target& t)
{
    r.hives[t.hive].dirty = true;
    return t.root ? FlushHive(r, t.hive) : ERROR_SUCCESS;
}

std::string ValueName(LPCSTR name) { return name ? std::string(name) : std::string(); }

// Copies a value's data for the query and enumeration calls.
LONG CopyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    if (lpType)
        *lpType = v.type;
    if (!lpcbData)
        return ERROR_SUCCESS;
    DWORD size = (DWORD)v.data.size();
    if (lpData && *lpcbData < size)
    {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size)
        std::memcpy(lpData, v.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG CopyName(const std::string& name, LPSTR buf, LPDWORD lpcch)
{
    if (!buf || !lpcch)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *lpcch)
        return ERROR_MORE_DATA;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *lpcch = (DWORD)name.size();
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::shared_ptr<Node> node;
    rc = Find(t.node, lpSubKey, node);
    if (rc != ERROR_SUCCESS)
        return rc;
    *phkResult = NewHandle(r, t.hive, node, samDesired);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired, const void*,
                    PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::vector<std::string> parts;
    rc = SplitPath(lpSubKey, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    bool wantVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
    std::shared_ptr<Node> n = t.node;
    size_t i = 0;
    for (; i < parts.size(); ++i)
    {
        auto it = n->subkeys.find(parts[i]);
        if (it == n->subkeys.end())
            break;
        n = it->second;
    }
    bool created = i < parts.size();
    if (created)
    {
        if (!(t.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        if (n->isVolatile && !wantVolatile)
            return ERROR_CHILD_MUST_BE_VOLATILE;
        for (; i < parts.size(); ++i)
        {
            auto child = std::make_shared<Node>();
            child->name = parts[i];
            child->parent = n.get();
            child->isVolatile = wantVolatile;
            n->subkeys.emplace(parts[i], child);
            n = child;
        }
    }
    *phkResult = NewHandle(r, t.hive, n, samDesired);
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return created ? Changed(r, t) : ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    if (IsRoot(hKey))
        return ERROR_SUCCESS;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.handles.find((uintptr_t)hKey);
    if (it == r.handles.end())
        return ERROR_INVALID_HANDLE;
    int hive = it->second.hive;
    r.handles.erase(it);
    return FlushHive(r, hive);
}

LONG RegFlushKey(HKEY hKey)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    return FlushHive(r, t.hive, true);
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    const Value* v = t.node->FindValue(ValueName(lpValueName));
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::string name = ValueName(lpValueName);
    if (name.size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Value* v = t.node->FindValue(name);
    if (!v)
    {
        t.node->values.push_back(Value{name, REG_NONE, {}});
        v = &t.node->values.back();
    }
    v->type = dwType;
    v->data.assign(lpData, lpData + cbData);
    return Changed(r, t);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::string name = ValueName(lpValueName);
    auto& vals = t.node->values;
    for (auto it = vals.begin(); it != vals.end(); ++it)
        if (SameName(it->name, name))
        {
            vals.erase(it);
            return Changed(r, t);
        }
    return ERROR_FILE_NOT_FOUND;
}

namespace
{

LONG DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (tree && !lpSubKey)
    {
        for (auto& [name, child] : t.node->subkeys)
            MarkDeleted(*child);
        t.node->subkeys.clear();
        t.node->values.clear();
        return Changed(r, t);
    }
    std::shared_ptr<Node> node;
    rc = Find(t.node, lpSubKey, node);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!node->parent)
        return ERROR_ACCESS_DENIED; // a hive root is never deleted
    if (!tree && !node->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    MarkDeleted(*node);
    node->parent->subkeys.erase(node->name);
    return Changed(r, t);
}

} // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return DeleteKeyImpl(hKey, lpSubKey, false);
}

LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) { return DeleteKeyImpl(hKey, lpSubKey, true); }

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, void* lpftLastWriteTime)
{
    if (lpftLastWriteTime || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    if (dwIndex >= t.node->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = t.node->subkeys.begin();
    std::advance(it, dwIndex);
    rc = CopyName(it->second->name, lpName, lpcchName);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpClass)
    {
        if (*lpcchClass < 1)
            return ERROR_MORE_DATA;
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (dwIndex >= t.node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = t.node->values[dwIndex];
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    if (v.name.size() + 1 > *lpcchValueName)
        return ERROR_MORE_DATA;
    rc = CopyData(v, lpType, lpData, lpcbData);
    if (rc != ERROR_SUCCESS)
        return rc;
    return CopyName(v.name, lpValueName, lpcchValueName);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, void*, void* lpftLastWriteTime)
{
    if (lpftLastWriteTime || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    Target t;
    LONG rc = Resolve(r, hKey, t);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(t.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& [name, child] : t.node->subkeys)
        maxKey = std::max<DWORD>(maxKey, (DWORD)child->name.size());
    for (const auto& v : t.node->values)
    {
        maxName = std::max<DWORD>(maxName, (DWORD)v.name.size());
        maxData = std::max<DWORD>(maxData, (DWORD)v.data.size());
    }
    if (lpClass)
    {
        if (*lpcchClass < 1)
            return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpcSubKeys)
        *lpcSubKeys = (DWORD)t.node->subkeys.size();
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = (DWORD)t.node->values.size();
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    return ERROR_SUCCESS;
}

CString RegGetHiveFolder()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    return CString(HiveFolder(r));
}

LONG RegUnloadAll(const char* folder)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    LONG result = ERROR_SUCCESS;
    for (int i = 0; i < kHiveCount; ++i)
    {
        LONG rc = FlushHive(r, i, true);
        if (rc != ERROR_SUCCESS)
            result = rc;
        r.hives[i] = Hive();
    }
    r.handles.clear();
    r.hasFolder = folder != nullptr;
    r.folder = folder ? folder : "";
    return result;
}

CString RegGetLastProblem()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    return CString(r.lastProblem);
}

// ---- CRegKey

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_hKey = other.Detach();
    }
    return *this;
}

LONG CRegKey::Create(HKEY hKeyParent, LPCSTR lpszKeyName, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                     const void* lpSecAttr, LPDWORD lpdwDisposition)
{
    HKEY h = nullptr;
    LONG rc = RegCreateKeyEx(hKeyParent, lpszKeyName, 0, lpszClass, dwOptions, samDesired, lpSecAttr, &h,
                             lpdwDisposition);
    if (rc == ERROR_SUCCESS)
    {
        Close();
        m_hKey = h;
    }
    return rc;
}

LONG CRegKey::Open(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired)
{
    HKEY h = nullptr;
    LONG rc = RegOpenKeyEx(hKeyParent, lpszKeyName, 0, samDesired, &h);
    if (rc == ERROR_SUCCESS)
    {
        Close();
        m_hKey = h;
    }
    return rc;
}

LONG CRegKey::Close()
{
    LONG rc = ERROR_SUCCESS;
    if (m_hKey)
    {
        rc = RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    return rc;
}

void CRegKey::Attach(HKEY hKey)
{
    Close();
    m_hKey = hKey;
}

HKEY CRegKey::Detach()
{
    HKEY h = m_hKey;
    m_hKey = nullptr;
    return h;
}

LONG CRegKey::QueryStringValue(LPCSTR pszValueName, LPSTR pszValue, ULONG* pnChars)
{
    if (!pnChars)
        return ERROR_INVALID_PARAMETER;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    std::vector<BYTE> data(size);
    rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS)
        return rc;
    data.resize(size);
    if (data.empty() || data.back() != 0)
        data.push_back(0);
    ULONG needed = (ULONG)data.size();
    if (!pszValue)
    {
        *pnChars = needed;
        return ERROR_SUCCESS;
    }
    if (*pnChars < needed)
    {
        *pnChars = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(pszValue, data.data(), needed);
    *pnChars = needed;
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryStringValue(LPCSTR pszValueName, CString& value)
{
    ULONG n = 0;
    LONG rc = QueryStringValue(pszValueName, nullptr, &n);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::vector<char> buf(n);
    rc = QueryStringValue(pszValueName, buf.data(), &n);
    if (rc == ERROR_SUCCESS)
        value = CString(buf.data());
    return rc;
}

LONG CRegKey::SetStringValue(LPCSTR pszValueName, LPCSTR pszValue, DWORD dwType)
{
    if (!pszValue)
        pszValue = "";
    return RegSetValueEx(m_hKey, pszValueName, 0, dwType, (const BYTE*)pszValue, (DWORD)std::strlen(pszValue) + 1);
}

LONG CRegKey::QueryDWORDValue(LPCSTR pszValueName, DWORD& dwValue)
{
    DWORD type = 0, v = 0, size = sizeof v;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, (LPBYTE)&v, &size);
    if (rc == ERROR_MORE_DATA)
        return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_DWORD || size != sizeof v)
        return ERROR_INVALID_DATA;
    dwValue = v;
    return ERROR_SUCCESS;
}

LONG CRegKey::SetDWORDValue(LPCSTR pszValueName, DWORD dwValue)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof dwValue);
}

LONG CRegKey::QueryBinaryValue(LPCSTR pszValueName, void* pValue, ULONG* pnBytes)
{
    DWORD type = 0;
    DWORD size = pnBytes ? *pnBytes : 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, (LPBYTE)pValue, pnBytes ? &size : nullptr);
    if (pnBytes && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
        *pnBytes = size;
    if (rc != ERROR_SUCCESS)
        return rc;
    return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegKey::SetBinaryValue(LPCSTR pszValueName, const void* pValue, ULONG nBytes)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_BINARY, (const BYTE*)pValue, nBytes);
}

LONG CRegKey::QueryValue(LPCSTR pszValueName, DWORD* pdwType, void* pData, ULONG* pnBytes)
{
    DWORD size = pnBytes ? *pnBytes : 0;
    LONG rc = RegQueryValueEx(m_hKey, pszValueName, nullptr, pdwType, (LPBYTE)pData, pnBytes ? &size : nullptr);
    if (pnBytes && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
        *pnBytes = size;
    return rc;
}

LONG CRegKey::SetValue(LPCSTR pszValueName, DWORD dwType, const void* pValue, ULONG nBytes)
{
    return RegSetValueEx(m_hKey, pszValueName, 0, dwType, (const BYTE*)pValue, nBytes);
}

LONG CRegKey::EnumKey(DWORD iIndex, LPSTR pszName, LPDWORD pnNameLength)
{
    return RegEnumKeyEx(m_hKey, iIndex, pszName, pnNameLength, nullptr, nullptr, nullptr, nullptr);
}
