// The editor on the desktop: its document types and desktop entry written
// into a fresh home's folders (a default the user chose kept), and files
// handed from a later start to the running editor through its socket.
#include "editor/shell/app/desktop_integration.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Each test gets a new folder under /tmp and puts its data, config and socket folders below it, so
// no test sees what another left behind.
class DesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the XXXXXX in place, so this has to be a writable
        // array.
        char tmpl[] = "/tmp/tt_desktop_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        // The listener belongs to the program, not to this object, and its socket lies in the
        // folder removed next. Stopping it here also covers a test that an ASSERT ended early.
        StopListening();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // A file that is missing reads as an empty string, so it shows up as a failed comparison in
    // the caller.
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the hand-over on a thread of its own while this one serves the
    // listener, as the running editor's main loop does.
    bool HandOver(const std::vector<std::string>& files, const std::string& dir)
    {
        // -1 means the thread is still at work; 0 and 1 are its outcome. It is atomic because this
        // thread polls it while the other one sets it.
        std::atomic<int> result{-1};
        std::thread t([&] { result = HandFilesToRunningEditor(files, dir) ? 1 : 0; });
        // FALSE keeps the iteration from blocking: the thread's end does not wake the main
        // context, so a blocking call could wait for ever.
        while (result < 0)
            g_main_context_iteration(nullptr, FALSE);
        t.join();
        return result == 1;
    }
    std::string m_dir;
};
} // namespace

TEST_F(DesktopTest, AFreshHomeGetsTheTypesTheDesktopEntryAndTheDefault)
{
    const std::string data = m_dir + "/data", config = m_dir + "/config";
    ASSERT_TRUE(RegisterDocumentTypes("/opt/odd $dir/topolux", data, config, true));
    const std::string entry = Read(data + "/applications/topolux.desktop");
    // The file holds two backslashes before the dollar. Desktop entries are unescaped twice: the
    // string rule turns \\$ into \$, then the quoting rule turns that into a plain $. The quotes
    // keep the space inside one argument.
    EXPECT_NE(entry.find("Exec=\"/opt/odd \\\\$dir/topolux\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-topolux-diagram;\n"), std::string::npos);
    EXPECT_NE(Read(data + "/mime/packages/topolux.xml").find("<glob pattern=\"*.zrd\"/>"),
              std::string::npos);
    // The mime database knows the diagram's extension.
    EXPECT_NE(Read(data + "/mime/globs2").find("application/x-topolux-diagram:*.zrd"),
              std::string::npos);
    EXPECT_EQ(Read(config + "/mimeapps.list"),
              "[Default Applications]\napplication/x-topolux-diagram=topolux.desktop\n");

    // A second start changes nothing.
    const auto stamp = fs::last_write_time(data + "/applications/topolux.desktop");
    ASSERT_TRUE(RegisterDocumentTypes("/opt/odd $dir/topolux", data, config, true));
    // An unchanged time shows that the entry was not written again, which equal text alone would
    // not.
    EXPECT_EQ(fs::last_write_time(data + "/applications/topolux.desktop"), stamp);
}

TEST_F(DesktopTest, ADefaultTheUserChoseStaysAndOtherSectionsAreKept)
{
    const std::string config = m_dir + "/config";
    fs::create_directories(config);
    const std::string chosen =
        "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
        "[Default Applications]\napplication/x-topolux-diagram=other.desktop\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // registration reads it.
    std::ofstream(config + "/mimeapps.list") << chosen;
    ASSERT_TRUE(RegisterDocumentTypes("/usr/bin/topolux", m_dir + "/data", config, true));
    EXPECT_EQ(Read(config + "/mimeapps.list"), chosen);

    const std::string others = "[Default Applications]\ntext/plain=gedit.desktop\n\n"
                               "[Added Associations]\ntext/html=firefox.desktop;\n";
    std::ofstream(config + "/mimeapps.list") << others;
    ASSERT_TRUE(RegisterDocumentTypes("/usr/bin/topolux", m_dir + "/data", config, true));
    // The section exists but has no line for the diagram type, so one is added at its end: after
    // the blank line, right before the next header.
    EXPECT_EQ(Read(config + "/mimeapps.list"),
              "[Default Applications]\ntext/plain=gedit.desktop\n\n"
              "application/x-topolux-diagram=topolux.desktop\n"
              "[Added Associations]\ntext/html=firefox.desktop;\n");
}

TEST_F(DesktopTest, ASecondStartHandsItsFileToTheRunningEditor)
{
    const std::string run = m_dir + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    EXPECT_FALSE(HandFilesToRunningEditor({"a.zrd"}, run)) << "no editor runs";
    // Another editor listens: this one does not; once it has ended, its
    // socket is taken over.
    const std::string path = InstanceSocketPath(run);
    ASSERT_FALSE(path.empty());
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    const int other = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(other, 1), 0);
    EXPECT_FALSE(ListenForHandedFiles({}, run));
    // Closing a Unix socket leaves its file behind, as an editor that crashed would. The next
    // check makes sure that the take-over really meets such a leftover.
    close(other);
    ASSERT_TRUE(fs::exists(path));
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(
        ListenForHandedFiles([&](const std::vector<std::string>& f) { handed.push_back(f); }, run));
    EXPECT_FALSE(ListenForHandedFiles({}, run)) << "this program listens already";
    ASSERT_TRUE(HandOver({"My Diagram.zrd"}, run));
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].size(), 1u);
    // The relative name arrives as a full path under the sender's current folder, with its space
    // intact.
    EXPECT_EQ(handed[0][0], (fs::current_path() / "My Diagram.zrd").string());

    StopListening();
    EXPECT_FALSE(HandFilesToRunningEditor({"b.zrd"}, run));
    EXPECT_FALSE(fs::exists(InstanceSocketPath(run))) << "the socket goes with the editor";
}

TEST_F(DesktopTest, AFolderOthersCanReadTakesNoSocket)
{
    const std::string open = m_dir + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // The umask cuts the mode given to mkdir: under 077, 0755 would become 0700 and the folder
    // would be private after all. chmod is not cut.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    EXPECT_EQ(InstanceSocketPath(open), "");
    EXPECT_FALSE(ListenForHandedFiles({}, open));
    EXPECT_FALSE(HandFilesToRunningEditor({"a.zrd"}, open));
}
