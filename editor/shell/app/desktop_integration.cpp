/*
 * Registers document types by building three texts, writing those that differ from the files on
 * disk and running the mime database tool when needed. For hand-overs, sender and listener derive
 * the same socket path; the sender writes its paths, closes its writing half and waits for "ok",
 * while the GLib main loop calls OnConnection in the running editor. One shared Listener holds the
 * socket, its event source and the callback from ListenForHandedFiles until StopListening.
 */
#include "editor/shell/app/desktop_integration.h"

#include <glib-unix.h>
#include <glib.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// MimePackage and DesktopEntry spell this type out again in their texts, so a change here has to
// be made there too.
const char* const kDiagramMimeType = "application/x-topolux-diagram";
const char* const kDesktopEntryName = "topolux.desktop";

namespace fs = std::filesystem;

namespace
{
// The most bytes one hand-over may carry.
constexpr size_t kMaxHandOver = 1 << 20;

// A value counts only when it is an absolute path; an unset, empty or relative one gives the
// fallback.
std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : fallback;
}

std::string HomeFolder()
{
    const char* v = std::getenv("HOME");
    return v && *v ? std::string(v) : std::string("/");
}

// A missing file reads as empty text, which lets WithDefault start a new list from nothing.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

// Writes the text through a temporary file renamed over the old one; a file
// holding the text already is left alone. Sets bChanged when it wrote.
bool WriteIfDifferent(const fs::path& path, const std::string& text, bool& bChanged)
{
    std::error_code ec;
    // The existence check is needed because ReadAll gives the same empty text for a missing file
    // as for an empty one.
    if (fs::exists(path, ec) && ReadAll(path) == text) return true;
    // An error here is not looked at: if the folder is missing, opening the temporary file fails
    // and the flush below reports it.
    fs::create_directories(path.parent_path(), ec);
    // Kept in the target's own folder, so that the rename stays within one file system and readers
    // see either the old text or the new one.
    const fs::path temp = path.string() + ".tmp";
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(temp, path, ec);
    if (ec)
    {
        fs::remove(temp, ec);
        return false;
    }
    // Set but never cleared, so one flag can be passed through several writes.
    bChanged = true;
    return true;
}

// A value of a desktop entry's Exec key: the program quoted, with the
// characters that desktop entries reserve escaped.
std::string ExecQuoted(const std::string& program)
{
    std::string out = "\"";
    for (char c : program)
    {
        // The entry is unescaped twice, once as a string value and once as a quoted argument,
        // hence two backslashes: a$b is written as a\\$b.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
        // A single percent sign would start a field code such as %f.
        if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out + "\"";
}

std::string MimePackage()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-topolux-diagram\">\n"
           "    <comment>Topolux diagram</comment>\n"
           "    <glob pattern=\"*.zrd\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"application/x-topolux-figure-symbols\">\n"
           "    <comment>Topolux figure symbol library</comment>\n"
           "    <glob pattern=\"*.zrf\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"application/x-topolux-end-symbols\">\n"
           "    <comment>Topolux end symbol library</comment>\n"
           "    <glob pattern=\"*.zre\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string DesktopEntry(const std::string& program)
{
    // The %f stands outside the quoted program and is replaced by one file, so opening several
    // diagrams starts the program once for each.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Topolux\n"
           "Comment=Draw network, flow and UML diagrams\n"
           "Exec=" +
           ExecQuoted(program) +
           " %f\n"
           "MimeType=application/x-topolux-diagram;\n"
           "Terminal=false\n"
           "Categories=Graphics;\n";
}

// mimeapps.list with the editor as the diagrams' default, unless the file
// names a default for them already.
std::string WithDefault(const std::string& old)
{
    // The lines are copied one by one while watching for the defaults section. If the key is found
    // there, the old text is returned untouched and WriteIfDifferent then leaves the file alone.
    const std::string key = std::string(kDiagramMimeType) + "=";
    std::istringstream in(old);
    std::string line, out;
    bool bInDefaults = false, bDone = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line[0] == '[')
        {
            // A new section begins while the defaults section still lacks the key, so the key goes
            // in as the last line of that section, before the new header.
            if (bInDefaults && !bDone)
            {
                out += key + kDesktopEntryName + "\n";
                bDone = true;
            }
            bInDefaults = line == "[Default Applications]";
        }
        else if (bInDefaults && line.rfind(key, 0) == 0)
            return old;
        out += line + "\n";
    }
    // Two cases are left at the end of the text: the defaults section was the last one and gets
    // the key now, or there was none and it is added, with a blank line before it unless the list
    // is empty.
    if (bInDefaults && !bDone)
        out += key + kDesktopEntryName + "\n";
    else if (!bDone)
        out += std::string(out.empty() ? "" : "\n") + "[Default Applications]\n" + key +
               kDesktopEntryName + "\n";
    return out;
}

// Runs the program with the arguments, without a shell; waits for its end
// when asked, else lets a thread of its own wait.
bool Run(std::vector<std::string> args, bool bWait)
{
    // The pointers lead into args, which is held by value and stays alive and unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up in PATH. The result is an error number, zero for success, not -1
    // with errno.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    auto reap = [pid]
    {
        int status = 0;
        // A signal can interrupt the wait, which is then taken up again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    if (bWait) return reap();
    // Someone has to collect the ended child or it stays behind as a zombie. The result is
    // dropped, so true means here that the program was started, not that it succeeded.
    std::thread([reap] { reap(); }).detach();
    return true;
}

// A folder of the user's alone (made so when missing); false for anything
// else at that name.
bool PrivateFolder(const std::string& dir)
{
    // The result is ignored because the folder usually exists already; the checks below decide.
    // lstat does not follow a symbolic link, so a link at that name is refused as not being a
    // folder.
    mkdir(dir.c_str(), 0700);
    struct stat st = {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

bool Address(const std::string& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    // The path must fit with its closing zero. An empty path, which InstanceSocketPath gives on
    // failure, is refused here, so callers need no check of their own.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int Connect(const std::string& path)
{
    sockaddr_un addr;
    if (!Address(path, addr)) return -1;
    // Closed on exec, so that a program started by Run does not inherit the connection.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Bounds each single read and write, not the whole exchange.
void SetTimeout(int fd, int nSeconds)
{
    timeval tv{nSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A negative fd means that nothing is listening; the other fields count only while it is set.
struct Listener
{
    int fd = -1;
    guint source = 0;
    std::string path;
    std::function<void(const std::vector<std::string>&)> onFiles;
};

Listener& TheListener()
{
    static Listener listener;
    return listener;
}

// One hand-over: the paths, each ended by a zero byte, from a program of
// the same user; answered "ok" once read.
gboolean OnConnection(gint fd, GIOCondition, gpointer)
{
    // The listening socket is non-blocking, but on Linux the accepted one does not take that over,
    // so the reads below wait up to the timeout.
    const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return G_SOURCE_CONTINUE;
    ucred cred = {};
    socklen_t len = sizeof cred;
    std::vector<std::string> files;
    // The kernel supplies the user id of the other end. A connection from another user is closed
    // without being read.
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid())
    {
        // This runs on the main loop, so a silent sender holds up the user interface for as long
        // as a read may wait.
        SetTimeout(client, 2);
        std::string bytes;
        char buf[4096];
        ssize_t n;
        // Ends when the sender closes its writing half, on an error or timeout, or once the limit
        // is reached. The size is tested before each append, so up to one buffer can go past the
        // limit.
        while ((n = read(client, buf, sizeof buf)) > 0 && bytes.size() < kMaxHandOver)
            bytes.append(buf, (size_t)n);
        // For "/a", zero, "/b", zero the ends are found at 2 and 5, giving both paths. Empty paths
        // are skipped, and bytes after the last zero are dropped.
        for (size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
            if (end > at) files.push_back(bytes.substr(at, end - at));
        // Without the answer the sender takes the hand-over as failed, so the files are not opened
        // here either.
        if (!files.empty() && write(client, "ok\n", 3) != 3) files.clear();
    }
    // Closed before the callback, so the sender does not wait while windows open.
    close(client);
    if (!files.empty() && TheListener().onFiles) TheListener().onFiles(files);
    return G_SOURCE_CONTINUE;
}
} // namespace

bool RegisterDocumentTypes(const std::string& strProgram, std::string strDataHome,
                           std::string strConfigHome, bool bWaitForDatabase)
{
    if (strDataHome.empty()) strDataHome = EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    if (strConfigHome.empty()) strConfigHome = EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
    const fs::path data(strDataHome), config(strConfigHome);
    // Only a change to the mime package calls for a new database, so the other two writes report
    // to a flag that is not read.
    bool bTypesChanged = false, bOther = false;
    bool ok =
        WriteIfDifferent(data / "mime" / "packages" / "topolux.xml", MimePackage(), bTypesChanged);
    // The write stands before "&& ok", so it is tried even when the one before it failed.
    ok = WriteIfDifferent(data / "applications" / kDesktopEntryName, DesktopEntry(strProgram),
                          bOther) &&
         ok;
    const fs::path list = config / "mimeapps.list";
    ok = WriteIfDifferent(list, WithDefault(ReadAll(list)), bOther) && ok;
    std::error_code ec;
    // The missing cache covers the case where the package is in place already but the database was
    // never built.
    if (ok && (bTypesChanged || !fs::exists(data / "mime" / "mime.cache", ec)))
        ok = Run({"update-mime-database", (data / "mime").string()}, bWaitForDatabase);
    return ok;
}

std::string InstanceSocketPath(const std::string& strRuntimeDir)
{
    std::string dir = strRuntimeDir;
    if (dir.empty())
    {
        dir = EnvOr("XDG_RUNTIME_DIR", "");
        if (dir.empty()) dir = "/tmp/topolux-" + std::to_string(getuid());
    }
    if (!PrivateFolder(dir)) return {};
    // One editor per display.
    std::string display;
    // Characters that do not suit a file name become underscores: display ":0" gives
    // "topolux-_0.sock", and no display gives "topolux.sock".
    if (const char* d = std::getenv("DISPLAY"))
        for (const char* p = d; *p; ++p)
            display += std::isalnum((unsigned char)*p) ? *p : '_';
    return dir + "/topolux" + (display.empty() ? "" : "-" + display) + ".sock";
}

bool HandFilesToRunningEditor(const std::vector<std::string>& files,
                              const std::string& strRuntimeDir)
{
    if (files.empty()) return false;
    const int fd = Connect(InstanceSocketPath(strRuntimeDir));
    if (fd < 0) return false;
    SetTimeout(fd, 5);
    std::string bytes;
    for (const std::string& f : files)
    {
        std::error_code ec;
        // The running editor may have another working folder, where a relative path would lead
        // elsewhere.
        const fs::path abs = fs::absolute(f, ec);
        bytes += (ec ? f : abs.string()) + '\0';
    }
    // The paths go out in one write, and a partial one counts as a failure.
    bool ok = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
    // Marks the end of the paths. Without it the listener would go on reading until its timeout
    // while this side waits for the answer.
    shutdown(fd, SHUT_WR);
    char answer[3] = {};
    ok = ok && read(fd, answer, sizeof answer) == 3 && std::memcmp(answer, "ok\n", 3) == 0;
    close(fd);
    return ok;
}

bool ListenForHandedFiles(std::function<void(const std::vector<std::string>&)> onFiles,
                          const std::string& strRuntimeDir)
{
    if (TheListener().fd >= 0) return false;
    const std::string path = InstanceSocketPath(strRuntimeDir);
    sockaddr_un addr;
    if (!Address(path, addr)) return false;
    // A socket no program answers on is a leftover of an editor that ended
    // without removing it.
    if (const int other = Connect(path); other >= 0)
    {
        close(other);
        return false;
    }
    // bind fails on a name that exists, so the leftover goes first; this is reached only after no
    // program answered on it.
    unlink(path.c_str());
    // Non-blocking, so that accept returns at once if the waiting client has gone by the time the
    // loop gets to it.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Makes the socket file accessible to the user alone. The mask belongs to the whole process
    // and is put back right after the bind.
    const mode_t old = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(fd, 8) != 0)
    {
        close(fd);
        return false;
    }
    // Filled in only once the socket is listening, so each failure above leaves the state at "not
    // listening" and a later call can try again.
    Listener& l = TheListener();
    l.fd = fd;
    l.path = path;
    l.onFiles = std::move(onFiles);
    l.source = g_unix_fd_add(fd, G_IO_IN, OnConnection, nullptr);
    return true;
}

void StopListening()
{
    Listener& l = TheListener();
    if (l.fd < 0) return;
    // The source goes before the descriptor is closed, so the main loop does not poll a closed
    // one.
    if (l.source) g_source_remove(l.source);
    close(l.fd);
    unlink(l.path.c_str());
    // Drops the callback and sets fd back to -1, after which ListenForHandedFiles can be called
    // again.
    l = Listener();
}
