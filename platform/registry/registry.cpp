/*
 * Implements the registry calls on key trees held in memory, one per root, each loaded from its
 * text file on first use. A call through a key locks the registry and resolves its handle in
 * KeyCall, then reads or edits the node; edits to lasting keys are also recorded as Change
 * entries. Closing a handle, flushing, unloading or process exit writes a changed hive by
 * replaying those entries onto the file as it then stands and renaming the result into place.
 * EnsureLoaded, Resolve and FlushHive take no mutex themselves, so their callers must hold it.
 */
#include "platform/registry/registry.h"

#include "platform/base/paths.h"
#include "platform/registry/hive_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#ifndef ERROR_CHILD_MUST_BE_VOLATILE
// Answered by RegCreateKeyEx when a lasting key is asked for below a volatile one.
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#endif

namespace
{

using hive::kMaxKeyNameLength;
using hive::kMaxValueNameLength;
using hive::Node;
using hive::SameName;
using hive::Value;

// A root handle is this base plus an index into the hives, so 0x80000001 means hive 1. Nothing is
// stored for it in the handle table.
constexpr uintptr_t kRootBase = 0x80000000u;
constexpr int kHiveCount = 3;
// The position in this list ties a root handle to its file; reordering the names would make the
// roots open each other's data.
const char* const kHiveFiles[kHiveCount] = {"classes_root.hive", "current_user.hive",
                                            "local_machine.hive"};
// Open handles share ownership of their nodes, so a node can outlive its removal from the tree.
// The flag, set on the whole subtree, makes later calls through such handles answer
// ERROR_KEY_DELETED.
void MarkDeleted(Node& node)
{
    node.deleted = true;
    for (auto& [name, child] : node.subkeys)
        MarkDeleted(*child);
}

// One change this process made to a hive since it last wrote it. Other
// processes (another editor window, the reader's host) write the same files,
// so a write replays these onto the file as it is now instead of replacing it.
struct Change
{
    enum Kind
    {
        CreateKey,
        SetValue,
        DeleteValue,
        DeleteKey,
        EmptyKey // the tree delete without a sub-key: values and sub-keys go
    } kind = CreateKey;
    std::vector<std::string> path; // key names from the hive root
    Value value;                   // the value's name; type and data for SetValue
};

// One root's tree with its load state and pending edits. root is null until EnsureLoaded has run.
struct Hive
{
    bool loaded = false;
    LONG brokenError = ERROR_SUCCESS; // a hive that could not be read stays unusable
    // Tested by FlushHive before any file work. It is cleared, together with the changes, once a
    // write has succeeded.
    bool dirty = false;
    std::shared_ptr<Node> root;
    // Kept in the order the edits were made, because the replay depends on it: deleting a key and
    // creating it again differs from the reverse.
    std::vector<Change> changes;
};

// What an opened key's handle stands for. The shared pointer keeps the node alive after a delete,
// and the access rights are fixed when the handle is made.
struct Handle
{
    int hive = 0;
    std::shared_ptr<Node> node;
    REGSAM access = 0;
};

struct Registry
{
    // Guards everything else in this struct. It is not recursive, so code that holds it must not
    // call a public registry function or FlushAll.
    std::mutex mu;
    Hive hives[kHiveCount];
    std::unordered_map<uintptr_t, Handle> handles;
    // Starts above zero, so a valid handle differs from null. RegUnloadAll does not reset it, so
    // handles from before an unload do not match ones made just after it.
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
    // The initialiser of a local static runs once even with several threads, so the exit handler
    // is registered once. By the time the handler calls Reg, the pointer is set.
    static Registry* r = []
    {
        Registry* p = new Registry;
        std::atexit([] { Reg().FlushAll(); });
        return p;
    }();
    return *r;
}

// Keeps the latest message for RegGetLastProblem, replacing the one before. The caller holds the
// mutex.
void ReportProblem(Registry& r, const std::string& text)
{
    r.lastProblem = text;
    std::fprintf(stderr, "registry: %s\n", text.c_str());
}

// A folder set through RegUnloadAll wins over a non-empty TT_REGISTRY_DIR, which wins over the
// user's configuration folder. The result ends in '/', so callers append a file name directly.
std::string HiveFolder(const Registry& r)
{
    std::string f;
    if (r.hasFolder)
        f = r.folder;
    else if (const char* env = std::getenv("TT_REGISTRY_DIR"); env && *env)
        f = env;
    else
        f = std::string(PathJoin(GetUserConfigFolder(), "registry").GetString());
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

// Appends to text, so the caller passes an empty string. err is set on failure, and callers use it
// to tell a file that does not exist (ENOENT) from one that cannot be read.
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
            if (errno == EINTR) continue;
            // Saved before close, which may overwrite errno.
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, (size_t)n);
    }
    ::close(fd);
    return true;
}

// write may take fewer bytes than asked: if it takes 60 of 100, the next round starts at 60 and
// offers the remaining 40. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size())
    {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0)
        {
            if (errno == EINTR) continue;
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
    // Stops at the first unused name, so copies kept from earlier damage are not overwritten.
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".damaged-" + std::to_string(n);
    return aside;
}

// Removes "<hive file>.tmp-<pid>" files that writers left behind when they
// died before their rename: those of processes that no longer run, and an
// old one of this process's id (this process writes no hive before it has
// read it). Files of running writers are left to them.
void RemoveStaleTempFiles(const std::string& folder, const char* hiveFile)
{
    const std::string prefix = std::string(hiveFile) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir))
    {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // At most nine digits, so the number fits pid_t. Names with other endings are left alone.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = (pid_t)std::atol(digits.c_str());
        // Signal 0 sends nothing and just tests for the process; EPERM means it exists but belongs
        // to another user. This process's own id counts as not running, because its file here must
        // come from an earlier process with the same id.
        bool bRunning = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!bRunning) ::unlink((folder + name).c_str());
    }
    ::closedir(dir);
}

// Reads the hive on first use. ERROR_SUCCESS, or the error to answer: once
// ERROR_REGISTRY_CORRUPT after a damaged file was moved aside (the hive then
// starts empty), or every time the error of a hive that cannot be used.
LONG EnsureLoaded(Registry& r, int idx)
{
    Hive& h = r.hives[idx];
    // Tested before anything else, so the file is not tried again until RegUnloadAll resets the
    // hive.
    if (h.brokenError != ERROR_SUCCESS) return h.brokenError;
    if (h.loaded) return ERROR_SUCCESS;
    h.root = std::make_shared<Node>();
    h.dirty = false;
    std::string path = HiveFolder(r) + kHiveFiles[idx];
    RemoveStaleTempFiles(HiveFolder(r), kHiveFiles[idx]);
    std::string text;
    int err = 0;
    if (!ReadFile(path, text, err))
    {
        // No file yet is the normal state of a new hive: it starts empty, and the first write
        // creates the file.
        if (err == ENOENT)
        {
            h.loaded = true;
            return ERROR_SUCCESS;
        }
        // loaded stays false here, so FlushHive skips the hive and cannot replace a file whose
        // contents are unknown.
        h.brokenError = ERROR_CANTREAD;
        ReportProblem(r, "cannot read hive file '" + path + "': " + std::strerror(err));
        return h.brokenError;
    }
    std::string why;
    if (hive::ParseHive(text, *h.root, why))
    {
        h.loaded = true;
        return ERROR_SUCCESS;
    }
    // The failed parse may have left some keys in the old root.
    h.root = std::make_shared<Node>();
    std::string aside = AsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0)
    {
        h.brokenError = ERROR_REGISTRY_CORRUPT;
        ReportProblem(r, "hive file '" + path + "' is damaged (" + why +
                             ") and could not be moved aside: " + std::strerror(errno) +
                             "; it stays untouched and the hive is not used");
        return h.brokenError;
    }
    ReportProblem(r, "hive file '" + path + "' is damaged (" + why + "); it was kept as '" + aside +
                         "' and the hive starts empty");
    // Marked as loaded although an error is returned: this call reports the damage, and the next
    // one works on the empty hive.
    h.loaded = true;
    return ERROR_REGISTRY_CORRUPT;
}

// Climbs the parent pointers and reverses the names, giving {"Software", "App"} for Software\App
// and an empty path for the root. The parents are raw pointers, so the node must still be attached
// to its tree.
std::vector<std::string> PathOf(const Node& node)
{
    std::vector<std::string> path;
    for (const Node* n = &node; n->parent; n = n->parent)
        path.push_back(n->name);
    std::reverse(path.begin(), path.end());
    return path;
}

// The key at the path below root; missing keys are made when create is set.
Node* Reach(Node& root, const std::vector<std::string>& path, size_t depth, bool create)
{
    Node* n = &root;
    // depth may be smaller than the path: with {"A", "B"} and depth 1 the walk ends at A, which is
    // how DeleteKey finds the parent.
    for (size_t i = 0; i < depth; ++i)
    {
        auto it = n->subkeys.find(path[i]);
        if (it == n->subkeys.end())
        {
            if (!create) return nullptr;
            auto child = std::make_shared<Node>();
            child->name = path[i];
            child->parent = n;
            it = n->subkeys.emplace(path[i], child).first;
        }
        n = it->second.get();
    }
    return n;
}

// Replays one change on a tree that other processes may have altered since. Deleting something
// already gone does nothing, while setting a value makes its key again if it has disappeared.
void Apply(Node& root, const Change& c)
{
    const size_t depth = c.path.size();
    switch (c.kind)
    {
    case Change::CreateKey:
        Reach(root, c.path, depth, true);
        break;
    case Change::SetValue:
        if (Node* n = Reach(root, c.path, depth, true))
        {
            if (Value* v = n->FindValue(c.value.name))
                *v = c.value;
            else
                n->values.push_back(c.value);
        }
        break;
    case Change::DeleteValue:
        if (Node* n = Reach(root, c.path, depth, false))
        {
            auto& vals = n->values;
            vals.erase(std::remove_if(vals.begin(), vals.end(),
                                      [&](const Value& v)
                                      { return SameName(v.name, c.value.name); }),
                       vals.end());
        }
        break;
    case Change::DeleteKey:
        // The last name is erased from its parent with everything below it, including sub-keys
        // that another process added meanwhile. An empty path is the root, which has no parent, so
        // nothing happens.
        if (Node* n = depth ? Reach(root, c.path, depth - 1, false) : nullptr)
            n->subkeys.erase(c.path.back());
        break;
    // The key itself stays. If it is missing from the file, it is not created.
    case Change::EmptyKey:
        if (Node* n = Reach(root, c.path, depth, false))
        {
            n->subkeys.clear();
            n->values.clear();
        }
        break;
    }
}

// Holds an advisory lock on "<hive file>.lock" while a hive is re-read and
// written, so that writers of several processes take turns.
class HiveLock
{
public:
    explicit HiveLock(const std::string& path)
    {
        // The lock has its own file because each write renames a new file over the hive; a lock
        // taken on the hive itself would stay with the replaced file, and the next writer would
        // not meet it.
        m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
        {
            m_err = errno;
            return;
        }
        // Blocks until the other writer is done. A signal can interrupt the wait, which is then
        // started again.
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
            {
                m_err = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
    }
    ~HiveLock()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    // A copy would close the same descriptor a second time and could release the lock early.
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Held() const { return m_fd >= 0; }
    int Error() const { return m_err; }

private:
    int m_fd = -1;
    int m_err = 0;
};

// The text to write: the file as it is now with this process's changes
// replayed onto it. Without a file, or when the file is damaged (it is kept
// aside), this process's whole tree is written. False when the file exists
// but cannot be read.
bool MergedHiveText(Registry& r, const Hive& h, const std::string& path, std::string& text)
{
    std::string current;
    int err = 0;
    if (!ReadFile(path, current, err))
    {
        if (err != ENOENT)
        {
            ReportProblem(r, "cannot read hive file '" + path +
                                 "' before writing it: " + std::strerror(err));
            return false;
        }
        // Without a file there is nothing to merge with, and the tree in memory already contains
        // the recorded changes.
        text = hive::SerializeHive(*h.root);
        return true;
    }
    // The changes go into a separate tree; h.root is left as it is, so edits by other processes do
    // not appear in this process's view after a write.
    Node merged;
    std::string why;
    if (!hive::ParseHive(current, merged, why))
    {
        std::string aside = AsideName(path);
        if (::rename(path.c_str(), aside.c_str()) != 0)
        {
            ReportProblem(r, "hive file '" + path + "' is damaged (" + why +
                                 ") and could not be moved aside: " + std::strerror(errno));
            return false;
        }
        ReportProblem(r, "hive file '" + path + "' is damaged (" + why + "); it was kept as '" +
                             aside + "' and this process's keys replace it");
        // The file's contents cannot be used for a merge, so the loaded tree with this process's
        // edits takes their place.
        text = hive::SerializeHive(*h.root);
        return true;
    }
    for (const Change& c : h.changes)
        Apply(merged, c);
    text = hive::SerializeHive(merged);
    return true;
}

// Writes a changed hive to a temporary file and renames it over the hive, so
// a crash leaves either the old or the new file. Under the hive's lock the
// file is read again and only this process's changes are applied to it. With durable, the data also
// goes to the disk before the call returns (explicit flushes and exit); the
// writes after every close skip that wait, which settings saves would feel.
LONG FlushHive(Registry& r, int idx, bool durable = false)
{
    Hive& h = r.hives[idx];
    // Makes closing a key cheap when its hive has no change waiting, and keeps a hive that was
    // never loaded from being written.
    if (!h.loaded || !h.dirty) return ERROR_SUCCESS;
    std::string folder = HiveFolder(r);
    std::string path = folder + kHiveFiles[idx];
    // Placed beside the hive because rename replaces a file atomically only within one file
    // system. The process id keeps writers of different processes apart.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    // The lock file lives in this folder too, so the folder must exist before the lock is taken.
    CreateFolders(folder.c_str());
    // Held until the function returns, so it covers the re-read, the write and the rename.
    // Released earlier, another writer could rename its file in between and its changes would be
    // lost.
    HiveLock lock(path);
    if (!lock.Held())
    {
        ReportProblem(r, "cannot lock hive file '" + path + "': " + std::strerror(lock.Error()));
        return ERROR_CANTWRITE;
    }
    std::string text;
    if (!MergedHiveText(r, h, path, text)) return ERROR_CANTWRITE;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    int err = ok ? 0 : errno;
    // The sync comes before the rename; otherwise a power loss could leave the hive's name on a
    // file whose data had not reached the disk.
    if (ok && (!WriteAll(fd, text) || (durable && ::fsync(fd) != 0)))
    {
        ok = false;
        err = errno;
    }
    // close can also report a failed write. The descriptor is closed in either case, but an
    // earlier error is the one kept for the message.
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
    // dirty and changes are left as they were, so the next flush tries the same changes again.
    if (!ok)
    {
        ::unlink(tmp.c_str());
        ReportProblem(r, "cannot write hive file '" + path + "': " + std::strerror(err));
        return ERROR_CANTWRITE;
    }
    // Syncing the folder makes the rename itself durable; syncing the file covered just its
    // contents.
    int dfd = durable ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0)
    {
        ::fsync(dfd);
        ::close(dfd);
    }
    h.dirty = false;
    h.changes.clear();
    return ERROR_SUCCESS;
}

// Takes the mutex itself, unlike FlushHive. A hive that fails to write does not stop the others.
void Registry::FlushAll()
{
    std::lock_guard<std::mutex> lock(mu);
    for (int i = 0; i < kHiveCount; ++i)
        FlushHive(*this, i, true);
}

// With three hives, 0x80000000 to 0x80000002 are roots and 0x80000003 is not.
bool IsRoot(HKEY h)
{
    uintptr_t v = (uintptr_t)h;
    return v >= kRootBase && v < kRootBase + kHiveCount;
}

// What a handle resolves to for the length of one call. root tells Changed that no close will
// follow to write the edit.
struct Target
{
    int hive = 0;
    std::shared_ptr<Node> node;
    REGSAM access = 0;
    bool root = false;
};

// Fills t only as far as it gets, so t.node may be null on an error and callers must test the
// result first.
LONG Resolve(Registry& r, HKEY h, Target& t)
{
    if (IsRoot(h))
    {
        t.hive = (int)((uintptr_t)h - kRootBase);
        // Loading happens on this path alone: an ordinary handle is made from a key of a hive that
        // is already loaded.
        LONG rc = EnsureLoaded(r, t.hive);
        if (rc != ERROR_SUCCESS) return rc;
        t.node = r.hives[t.hive].root;
        t.access = KEY_ALL_ACCESS;
        t.root = true;
        return ERROR_SUCCESS;
    }
    auto it = r.handles.find((uintptr_t)h);
    if (it == r.handles.end()) return ERROR_INVALID_HANDLE;
    // Tested before the node is used, because a deleted node's parent pointer may lead to a node
    // that no longer exists.
    if (it->second.node->deleted) return ERROR_KEY_DELETED;
    t.hive = it->second.hive;
    t.node = it->second.node;
    t.access = it->second.access;
    return ERROR_SUCCESS;
}

// The prologue of every call through a key: holds the registry's lock for the
// whole call, resolves the handle and checks the access right the call needs
// (0: none). rc is ERROR_SUCCESS or the error the call answers.
struct KeyCall
{
    explicit KeyCall(HKEY h, REGSAM need = 0) : r(Reg()), lock(r.mu)
    {
        rc = Resolve(r, h, t);
        // All the bits in need must be granted; having some of them is not enough.
        if (rc == ERROR_SUCCESS && (t.access & need) != need) rc = ERROR_ACCESS_DENIED;
    }

    Registry& r;
    // Declared after r because members are initialised in that order and the lock needs r.mu. It
    // is released when the KeyCall goes out of scope.
    std::lock_guard<std::mutex> lock;
    Target t;
    LONG rc = ERROR_SUCCESS;
};

// Splits a sub-key path at '\'; one trailing '\' is allowed.
LONG SplitPath(LPCSTR sub, std::vector<std::string>& parts)
{
    parts.clear();
    // No parts means the key itself, so a null and an empty sub-key lead to the same place.
    if (!sub || !*sub) return ERROR_SUCCESS;
    std::string s(sub);
    if (s.back() == '\\') s.pop_back();
    size_t i = 0;
    for (;;)
    {
        size_t bs = s.find('\\', i);
        std::string part = s.substr(i, bs == std::string::npos ? std::string::npos : bs - i);
        // Refuses a leading or doubled '\'. "A\B\" gives A and B, while "\" alone is empty once
        // its last character is dropped and fails here.
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        parts.push_back(part);
        if (bs == std::string::npos) break;
        i = bs + 1;
    }
    return ERROR_SUCCESS;
}

// Follows the parts without creating anything. out is written only when the whole path exists.
LONG Find(const std::shared_ptr<Node>& from, LPCSTR sub, std::shared_ptr<Node>& out)
{
    std::vector<std::string> parts;
    LONG rc = SplitPath(sub, parts);
    if (rc != ERROR_SUCCESS) return rc;
    std::shared_ptr<Node> n = from;
    for (const auto& p : parts)
    {
        auto it = n->subkeys.find(p);
        if (it == n->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        n = it->second;
    }
    out = n;
    return ERROR_SUCCESS;
}

// The entry shares ownership of the node until RegCloseKey or RegUnloadAll removes it.
HKEY NewHandle(Registry& r, int hive, const std::shared_ptr<Node>& node, REGSAM access)
{
    uintptr_t id = r.nextHandle;
    r.nextHandle += 4;
    r.handles[id] = Handle{hive, node, access};
    return (HKEY)id;
}

// Records a change; a change made through a root handle is written at once
// because no close will follow it. Changes inside volatile keys are never
// written and are not recorded.
LONG Changed(Registry& r, const Target& t, Change c, bool isVolatile)
{
    Hive& h = r.hives[t.hive];
    if (!isVolatile) h.changes.push_back(std::move(c));
    h.dirty = true;
    // The edit is already in the tree and the list when this write runs. If it fails, the caller
    // gets the error while the edit stays pending for the next flush.
    return t.root ? FlushHive(r, t.hive) : ERROR_SUCCESS;
}

// Null and "" both name the value with the empty name.
std::string ValueName(LPCSTR name)
{
    return name ? std::string(name) : std::string();
}

// Copies a value's data for the query and enumeration calls.
LONG CopyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    // Data cannot be copied without knowing how large the buffer is.
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    if (lpType) *lpType = v.type;
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD size = (DWORD)v.data.size();
    // Nothing is copied when the buffer is too small, but the type and the size needed are still
    // given. With no buffer the test is skipped and the call is a plain size query.
    if (lpData && *lpcbData < size)
    {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size) std::memcpy(lpData, v.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

// The size counts the terminator on entry but not on return. Unlike CopyData, a short buffer
// leaves *lpcch unchanged, so the caller learns the sizes from RegQueryInfoKey.
LONG CopyName(const std::string& name, LPSTR buf, LPDWORD lpcch)
{
    if (!buf || !lpcch) return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *lpcch) return ERROR_MORE_DATA;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *lpcch = (DWORD)name.size();
    return ERROR_SUCCESS;
}

} // namespace

// The result is set to null before anything can fail. The access asked for is stored in the handle
// and checked by the later calls made through it.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KeyCall k(hKey);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    std::shared_ptr<Node> node;
    LONG rc = Find(k.t.node, lpSubKey, node);
    if (rc != ERROR_SUCCESS) return rc;
    *phkResult = NewHandle(k.r, k.t.hive, node, samDesired);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired,
                    const void*, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KeyCall k(hKey);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    std::vector<std::string> parts;
    LONG rc = SplitPath(lpSubKey, parts);
    if (rc != ERROR_SUCCESS) return rc;
    bool wantVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
    std::shared_ptr<Node> n = k.t.node;
    size_t i = 0;
    // Walks the part of the path that exists. For A\B\C with just A present it stops at i = 1, and
    // B and C are made below.
    for (; i < parts.size(); ++i)
    {
        auto it = n->subkeys.find(parts[i]);
        if (it == n->subkeys.end()) break;
        n = it->second;
    }
    bool created = i < parts.size();
    if (created)
    {
        // The right is needed only when something has to be created; opening an existing path
        // works without it.
        if (!(k.t.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        // Serialising stops at a volatile key, so a lasting key below one would be lost without
        // notice.
        if (n->isVolatile && !wantVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
        // Missing keys in the middle of the path get the same volatility as the last one.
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
    *phkResult = NewHandle(k.r, k.t.hive, n, samDesired);
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (!created) return ERROR_SUCCESS;
    // One change with the deepest path is enough, because the replay creates the missing keys
    // above it.
    return Changed(k.r, k.t, Change{Change::CreateKey, PathOf(*n), {}}, n->isVolatile);
}

// Does not go through KeyCall, since the handle of a deleted key must still be closable. The write
// covers all waiting changes of the hive, not just those made through this handle, and the handle
// is gone even if the write fails.
LONG RegCloseKey(HKEY hKey)
{
    if (IsRoot(hKey)) return ERROR_SUCCESS;
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.handles.find((uintptr_t)hKey);
    if (it == r.handles.end()) return ERROR_INVALID_HANDLE;
    int hive = it->second.hive;
    r.handles.erase(it);
    return FlushHive(r, hive);
}

// Flushes the whole hive the key belongs to and waits for the disk, unlike the write after a
// close.
LONG RegFlushKey(HKEY hKey)
{
    KeyCall k(hKey);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    return FlushHive(k.r, k.t.hive, true);
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData)
{
    KeyCall k(hKey, KEY_QUERY_VALUE);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    const Value* v = k.t.node->FindValue(ValueName(lpValueName));
    if (!v) return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                   DWORD cbData)
{
    // Null data is accepted with a zero size and stores an empty value.
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::string name = ValueName(lpValueName);
    if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
    KeyCall k(hKey, KEY_SET_VALUE);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    Value* v = k.t.node->FindValue(name);
    if (!v)
    {
        k.t.node->values.push_back(Value{name, REG_NONE, {}});
        // Taken after push_back, which may move the vector's elements.
        v = &k.t.node->values.back();
    }
    v->type = dwType;
    v->data.assign(lpData, lpData + cbData);
    // The change gets its own copy of the finished value, so later edits to the tree do not alter
    // what is replayed.
    return Changed(k.r, k.t, Change{Change::SetValue, PathOf(*k.t.node), *v}, k.t.node->isVolatile);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    KeyCall k(hKey, KEY_SET_VALUE);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    std::string name = ValueName(lpValueName);
    auto& vals = k.t.node->values;
    for (auto it = vals.begin(); it != vals.end(); ++it)
        if (SameName(it->name, name))
        {
            // Returning straight after the erase matters, because it invalidates the loop's
            // iterator. Names are unique within a key, so there is no second match to look for.
            vals.erase(it);
            return Changed(
                k.r, k.t, Change{Change::DeleteValue, PathOf(*k.t.node), Value{name, REG_NONE, {}}},
                k.t.node->isVolatile);
        }
    return ERROR_FILE_NOT_FOUND;
}

namespace
{

// Serves both delete calls. An empty sub-key, unlike a null one, means the handle's own key, and
// that handle answers ERROR_KEY_DELETED afterwards.
LONG DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree)
{
    KeyCall k(hKey);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    // A tree delete without a sub-key empties the key and keeps it, so the handle stays usable and
    // just the keys below are marked.
    if (tree && !lpSubKey)
    {
        for (auto& [name, child] : k.t.node->subkeys)
            MarkDeleted(*child);
        k.t.node->subkeys.clear();
        k.t.node->values.clear();
        return Changed(k.r, k.t, Change{Change::EmptyKey, PathOf(*k.t.node), {}},
                       k.t.node->isVolatile);
    }
    std::shared_ptr<Node> node;
    LONG rc = Find(k.t.node, lpSubKey, node);
    if (rc != ERROR_SUCCESS) return rc;
    if (!node->parent) return ERROR_ACCESS_DENIED; // a hive root is never deleted
    // The plain delete refuses a key that has sub-keys; its values go with it.
    if (!tree && !node->subkeys.empty()) return ERROR_ACCESS_DENIED;
    Change change{Change::DeleteKey, PathOf(*node), {}};
    const bool isVolatile = node->isVolatile;
    MarkDeleted(*node);
    // The local shared pointer keeps the node, and the name passed to erase, alive while the map
    // drops its own reference.
    node->parent->subkeys.erase(node->name);
    return Changed(k.r, k.t, std::move(change), isVolatile);
}

} // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    // Null would otherwise resolve to the handle's own key and delete it.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return DeleteKeyImpl(hKey, lpSubKey, false);
}

LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return DeleteKeyImpl(hKey, lpSubKey, true);
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, void* lpftLastWriteTime)
{
    if (lpftLastWriteTime || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    KeyCall k(hKey, KEY_ENUMERATE_SUB_KEYS);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    // Indexes follow the case-blind name order, so adding or deleting keys between calls can shift
    // them.
    if (dwIndex >= k.t.node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k.t.node->subkeys.begin();
    std::advance(it, dwIndex);
    LONG rc = CopyName(it->second->name, lpName, lpcchName);
    if (rc != ERROR_SUCCESS) return rc;
    // Keys store no class, so an empty string is returned, which still needs room for its
    // terminator.
    if (lpClass)
    {
        if (*lpcchClass < 1) return ERROR_MORE_DATA;
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    KeyCall k(hKey, KEY_QUERY_VALUE);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    if (dwIndex >= k.t.node->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k.t.node->values[dwIndex];
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    // Checked before the data is copied, so a name buffer that is too small leaves the type, data
    // and size untouched.
    if (v.name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
    // If the data does not fit, the size needed is reported and the name is not copied.
    LONG rc = CopyData(v, lpType, lpData, lpcbData);
    if (rc != ERROR_SUCCESS) return rc;
    return CopyName(v.name, lpValueName, lpcchValueName);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, void*,
                     void* lpftLastWriteTime)
{
    if (lpftLastWriteTime || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    KeyCall k(hKey, KEY_QUERY_VALUE);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    // The name lengths leave out the terminator, so a caller adds 1 for its buffer: a longest name
    // of 3 needs 4. The data maximum is in bytes.
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& [name, child] : k.t.node->subkeys)
        maxKey = std::max<DWORD>(maxKey, (DWORD)child->name.size());
    for (const auto& v : k.t.node->values)
    {
        maxName = std::max<DWORD>(maxName, (DWORD)v.name.size());
        maxData = std::max<DWORD>(maxData, (DWORD)v.data.size());
    }
    if (lpClass)
    {
        if (*lpcchClass < 1) return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = (DWORD)k.t.node->subkeys.size();
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = (DWORD)k.t.node->values.size();
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    return ERROR_SUCCESS;
}

CString RegGetHiveFolder()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    return CString(HiveFolder(r));
}

// Writes and drops all hives, then switches the folder. Null goes back to the environment variable
// or the configuration folder.
LONG RegUnloadAll(const char* folder)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    LONG result = ERROR_SUCCESS;
    for (int i = 0; i < kHiveCount; ++i)
    {
        // Runs before the folder changes, because HiveFolder decides where the hive is written.
        // The loop goes on after an error, and the last one is returned.
        LONG rc = FlushHive(r, i, true);
        if (rc != ERROR_SUCCESS) result = rc;
        // Also clears a stored load error, so the next use of the root reads its file afresh.
        r.hives[i] = Hive();
    }
    // Handles from before would otherwise still reach nodes of the dropped trees.
    r.handles.clear();
    r.hasFolder = folder != nullptr;
    r.folder = folder ? folder : "";
    return result;
}

// The text stays after later successful calls and is empty until a first problem is reported.
CString RegGetLastProblem()
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    return CString(r.lastProblem);
}
