/*
 * Runs the diagnostics log in a fresh temporary folder and checks return values as well as file
 * contents. The switch, the log folder and the trace sink are shared by the whole program, so the
 * fixture sets them up before each test and resets them afterwards. Within a test g_bDiagnostics
 * is set before InitDiagnostics, which decides on the log file and the sink, and messages are
 * checked after that. The command line switch is tested separately, without the fixture.
 */
#include "editor/model/common/diag_log.h"

#include "editor/geometry/diag_trace.h"
#include "editor/geometry/geometry_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened gives no lines rather than a failure, so callers check the count or
// the contents.
std::vector<std::string> ReadLines(const fs::path& p)
{
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DiagLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, which is why the template is a writable array and
        // not a literal pointer.
        char tmpl[] = "/tmp/tt-diaglog-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        SetDiagLogFolder(m_dir.c_str());
        // Taking the sink out lets a test see whether InitDiagnostics installs one; the old sink
        // is kept for TearDown.
        m_previousSink = SetDiagTraceSink(nullptr);
    }
    void TearDown() override
    {
        // Logging is switched off and directed away before the folder is deleted.
        g_bDiagnostics = 0;
        SetDiagLogFolder(nullptr);
        SetDiagTraceSink(m_previousSink);
        fs::remove_all(m_dir);
    }
    fs::path Log() const { return m_dir / "Diags.log"; }
    fs::path m_dir;
    DiagTraceSink m_previousSink = nullptr;
};

TEST_F(DiagLogTest, OffWritesNothingAndLeavesAnOldLogAlone)
{
    g_bDiagnostics = 0;
    InitDiagnostics();
    // With diagnostics off the return value is the length of the format: "STAT  x" has 7
    // characters.
    EXPECT_EQ(DiagLog("STAT  x"), 7);
    EXPECT_EQ(DiagLog("ERR!  failed %d\n", 12345), 16); // the format's length, not the text's
    EXPECT_TRUE(fs::is_empty(m_dir));

    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the log is opened again.
        std::ofstream(Log()) << "old log\n";
    }
    InitDiagnostics();
    DiagLog("STAT  y\n");
    EXPECT_EQ(ReadLines(Log()), std::vector<std::string>{"old log"});
}

TEST_F(DiagLogTest, OnReplacesTheLogAndStartsWithTheBanner)
{
    {
        std::ofstream(Log()) << "a previous run\n";
    }
    g_bDiagnostics = 1;
    InitDiagnostics();
    EXPECT_EQ(std::string(GetDiagLogPath()), Log().string());
    EXPECT_EQ(DiagLog("STAT  CZarnDoc::CZarnDoc()\n"), 0);
    // This message has no line end, so the next one continues on the same line and the two make up
    // lines[5].
    EXPECT_EQ(DiagLog("UNDO    UndoLog(%s)", "fig"), 0);
    EXPECT_EQ(DiagLog(" runs on\n"), 0);
    // An error message returns its format length, 14, even though it is written, while the other
    // messages return 0.
    EXPECT_EQ(DiagLog("ERR!  code %d\n", 42), 14);

    std::vector<std::string> lines = ReadLines(Log());
    // Three banner lines, the time and three message lines; the old contents are gone.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(27, '*'));
    EXPECT_EQ(lines[1], "TOPOLUX Diagnostics");
    EXPECT_EQ(lines[2], std::string(27, '*'));
    // The day may be padded with a space, and the seconds may reach the sixties for a leap second.
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex("TIME  (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                             "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                             "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << lines[3];
    EXPECT_EQ(lines[4], "STAT  CZarnDoc::CZarnDoc()");
    EXPECT_EQ(lines[5], "UNDO    UndoLog(fig) runs on");
    EXPECT_EQ(lines[6], "ERR!  code 42");
}

// The geometry code's trace reaches the log through the sink that starting
// the diagnostics installs.
TEST_F(DiagLogTest, TheGeometryAndTextTraceGoesIntoTheLogOnceItIsStarted)
{
    g_bDiagnostics = 1;
    // The switch alone is not enough: without a sink this message is lost, and its absence is
    // checked below.
    DiagTrace("STAT  before\n");
    EXPECT_FALSE(IsDiagTraceOn());
    InitDiagnostics();
    EXPECT_TRUE(IsDiagTraceOn());
    POINT pts[5] = {{0, 0}, {50, 1}, {100, 0}, {100, 100}, {0, 0}};
    int count = 5;
    SimplifyPolygon(count, pts, 170, 0);
    g_bDiagnostics = 0;

    std::ifstream in(Log());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(std::string::npos, text.str().find("before"));
    EXPECT_NE(std::string::npos, text.str().find("    pPts[1] = CPoint(50,1)\n"));
    // The "<" right after the last point shows that the trace of the point list ends with pPts[4].
    EXPECT_NE(std::string::npos, text.str().find("    pPts[4] = CPoint(0,0)\n<"));
}

TEST_F(DiagLogTest, UnwritableLogLosesTheMessageQuietly)
{
    g_bDiagnostics = 1;
    SetDiagLogFolder((m_dir / "missing" / "folder").c_str());
    InitDiagnostics();
    EXPECT_EQ(DiagLog("STAT  x\n"), 0);
    // Here the error message returns 0 too, unlike the 14 for one that reaches the log, and the
    // missing folders are not created.
    EXPECT_EQ(DiagLog("ERR!  x\n"), 0);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(DiagLogTest, ProgramFolderIsTheDefault)
{
    SetDiagLogFolder(nullptr);
    g_bDiagnostics = 1;
    InitDiagnostics();
    // This link names the running test program on Linux, whose folder is the expected default.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(std::string(GetDiagLogPath()), (exe.parent_path() / "Diags.log").string());
    // The log lies outside the fixture's folder, so TearDown would leave it behind.
    fs::remove(exe.parent_path() / "Diags.log");
}

TEST(DiagnosticsSwitch, IsAWordOfItsOwnAndIsRemoved)
{
    struct Case
    {
        const char* line;
        bool found;
        const char* rest;
    } cases[] = {
        {"-D", true, ""},
        {"/d", true, ""},
        {"-d drawing.zrd", true, "drawing.zrd"},
        {"drawing.zrd /D", true, "drawing.zrd"},
        {"a.zrd  -D  b.zrd", true, "a.zrd  b.zrd"},
        {"-D /d", true, ""},
        {"/data/drawing.zrd", false, "/data/drawing.zrd"},
        {"-Dx drawing.zrd", false, "-Dx drawing.zrd"},
        {"--d", false, "--d"},
        {"-E", false, "-E"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CString line(c.line);
        EXPECT_EQ(TakeDiagnosticsSwitch(line), c.found);
        EXPECT_EQ(std::string(line), c.rest);
    }
}

} // namespace
