// What the host keeps of its frame between runs, in a registry of the
// test's own: the values read back, damaged values refused, and a
// remembered rectangle fitted to the displays there are now.
#include "host/host_window_memory.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class HostWindowMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-memory-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("TT_REGISTRY_DIR", m_dir.c_str(), 1);
        ASSERT_EQ(RegUnloadAll(m_dir.c_str()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegUnloadAll(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(HostWindowMemoryTest, TheSkinAndThePlaceAreReadBackAndDamagedSizesAreRefused)
{
    CHostWindowMemory memory;
    EXPECT_FALSE(LoadHostWindowMemory(memory)) << "nothing kept yet";

    ASSERT_TRUE(SaveHostSkin("Harbour"));
    ASSERT_TRUE(SaveHostWindowPlace(wxRect(-40, 30, 820, 540), true));
    ASSERT_TRUE(LoadHostWindowMemory(memory));
    EXPECT_TRUE(memory.bHasSkin);
    EXPECT_EQ(memory.strSkin, "Harbour");
    ASSERT_TRUE(memory.bHasRect);
    EXPECT_EQ(memory.rect, wxRect(-40, 30, 820, 540));
    EXPECT_TRUE(memory.bMaximized);

    ASSERT_TRUE(SaveHostSkin("")); // the standard look is a choice too
    ASSERT_TRUE(SaveHostWindowPlace(wxRect(0, 0, 12, -5), false));
    ASSERT_TRUE(LoadHostWindowMemory(memory));
    EXPECT_TRUE(memory.bHasSkin);
    EXPECT_EQ(memory.strSkin, "");
    EXPECT_FALSE(memory.bHasRect) << "a size out of reason is not used";
}

TEST(HostWindowPlace, ARememberedFrameIsFittedToTheWorkArea)
{
    const wxRect work(0, 0, 1280, 1000);
    const struct
    {
        wxRect kept, fitted;
    } cases[] = {
        {{100, 80, 820, 540}, {100, 80, 820, 540}},
        {{3000, 2000, 820, 540}, {460, 460, 820, 540}}, // on a display now gone
        {{-900, -50, 820, 540}, {0, 0, 820, 540}},
        {{10, 10, 4000, 3000}, {0, 0, 1280, 1000}}, // larger than the display
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitToDisplays(c.kept, work), c.fitted) << c.kept.x << "," << c.kept.y;
    EXPECT_EQ(FitToDisplays(wxRect(100, 100, 820, 540), wxRect(1280, 0, 1024, 768)),
              wxRect(1280, 100, 820, 540))
        << "a second display to the right";
}
} // namespace
