// The panes' background jobs against panes that go while the jobs run,
// without a window (the program is also run under ThreadSanitizer): a job
// touches nothing of its pane on its thread, and a pane that goes takes its
// jobs' completions with it.
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class PaneJobsTest : public storetest::FeedDbTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    }
    static void TearDownTestSuite() { CThreadManagerEx::MakeInstance()->Shutdown(); }
};

TEST_F(PaneJobsTest, AHeadlineListDestroyedWhileItsCountsRunLeavesThemNothingOfItselfToTouch)
{
    long group = AddGroup(1, "G");
    long channel = AddChannel(group, "C");
    for (long age : {0L, 3L, 20L, 100L, 400L})
        AddItem(channel, ("item " + std::to_string(age)).c_str(), false, age);
    for (int round = 0; round < 20; ++round)
    {
        auto pane = std::make_unique<CHeadlinePaneEx>();
        // Every section after the first is counted by a job; the list goes
        // while the first of them starts or runs.
        pane->ShowChannel(group, true, 0);
        ASSERT_GT(pane->GetSectionDefs().size(), 1u);
        pane.reset();
        RunEventLoopFor(round % 4);
    }
    // The jobs set aside end, and their threads are joined, while the loop
    // runs; none of them runs a completion for a list that is gone.
    RunEventLoopFor(200);
}
} // namespace
