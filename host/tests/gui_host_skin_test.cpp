// The reader in the stand-in host with a skin (run under xvfb-run): the
// host applies the skin named on its command line, and the tab strip, the
// tool bar and the status bar show the skin's pictures. The frame is read
// back from the screen and kept beside the test's output.
#include "host_run.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <wx/image.h>
#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

class HostSkinTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        fs::create_directories(m_dir / "home" / ".local" / "share");
        setenv("XDG_DATA_HOME", (m_dir / "home" / ".local" / "share").c_str(), 1);
    }
    std::string LogText(const std::string& name)
    {
        std::ifstream in(m_dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // How many pixels of the picture are within 3 of this colour in each
    // component.
    static long Count(const wxImage& image, int r, int g, int b)
    {
        long n = 0;
        const unsigned char* p = image.GetData();
        for (long i = 0, end = (long)image.GetWidth() * image.GetHeight(); i < end; ++i, p += 3)
            if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3) ++n;
        return n;
    }
};

TEST_F(HostSkinTest, TheHarbourSkinShowsOnTheTabStripTheToolBarAndTheStatusBar)
{
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    ASSERT_EQ(RunHost({"--register"}), 0);
    const fs::path plain = m_dir / "plain.png", skinned = m_dir / "harbour.png";
    ASSERT_EQ(RunHost({"--screenshot", plain.string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--skin", "Harbour",
                       "--screenshot", skinned.string()}),
              0)
        << LogText("run.log");
    EXPECT_TRUE(InOrder(ReadLog("run.log"),
                        {"InitializePlugIn done", "ApplySkin Harbour 0x00000000", "screenshot"}))
        << LogText("run.log");

    wxImage before(plain.string(), wxBITMAP_TYPE_PNG), after(skinned.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    // The strip's top row (tabbar.bmp), the middle of the status bar's
    // gradient (statusbar.bmp), and the coral roof of the tool bar's Home
    // button (toolbar_small.bmp).
    const struct
    {
        const char* what;
        int r, g, b;
        long atLeast;
    } marks[] = {
        {"tab strip", 24, 60, 104, 200},
        {"status bar", 190, 211, 225, 200},
        {"tool bar", 230, 90, 70, 10},
    };
    for (const auto& m : marks)
    {
        EXPECT_EQ(Count(before, m.r, m.g, m.b), 0) << m.what;
        EXPECT_GE(Count(after, m.r, m.g, m.b), m.atLeast) << m.what;
    }
    std::error_code ec;
    fs::copy_file(skinned, fs::path(TT_SHOT_FOLDER) / "host_harbour_skin.png",
                  fs::copy_options::overwrite_existing, ec);
    std::printf("screenshot: %s/host_harbour_skin.png\n", TT_SHOT_FOLDER);
}

// Regression: the host forgot the skin chosen from its menu and its frame's
// size at every start.
TEST_F(HostSkinTest, TheSkinChosenAndTheFramesSizeOutlastARestart)
{
    ASSERT_EQ(RunHost({"--register"}), 0);
    std::ofstream(m_dir / "choose.script") << "pause 500\nmenu \"Skin\" \"Harbour\"\n"
                                              "resize 820 540\npause 300\n";
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "first.log").string(), "--script",
                       (m_dir / "choose.script").string()}),
              0)
        << LogText("first.log");
    EXPECT_TRUE(InOrder(ReadLog("first.log"),
                        {"menu Skin > Harbour", "ApplySkin Harbour 0x00000000", "frame 820x540"}))
        << LogText("first.log");

    std::ofstream(m_dir / "look.script") << "pause 300\nframe\n";
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "second.log").string(), "--script",
                       (m_dir / "look.script").string()}),
              0)
        << LogText("second.log");
    EXPECT_TRUE(InOrder(ReadLog("second.log"),
                        {"InitializePlugIn done", "ApplySkin Harbour 0x00000000", "frame 820x540"}))
        << LogText("second.log");

    // A skin named on the command line is for that run: it wins, and the
    // choice made in the menu stays.
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "third.log").string(), "--skin", "Standard",
                       "--script", (m_dir / "look.script").string()}),
              0);
    EXPECT_TRUE(InOrder(ReadLog("third.log"), {"ApplySkin Standard", "frame 820x540"}))
        << LogText("third.log");
    EXPECT_EQ(LogText("third.log").find("ApplySkin Harbour"), std::string::npos);
}
} // namespace
