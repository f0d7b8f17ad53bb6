// The news status bar's drawing on a display of its own, where no other
// test's windows come and go over it: every paint it gets is its own doing.
#include "feedreader/views/news_status_bar.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

namespace
{
class StatusBarPaintTest : public BarTest
{
protected:
    void TearDown() override
    {
        m_bar.reset();
        BarTest::TearDown();
    }
    void MakeBar()
    {
        m_frame->SetClientSize(800, 24);
        m_bar = std::make_unique<CNewsStatusBar>();
        ASSERT_NE(m_bar->Create(HandleFromWxWindow(m_frame)), nullptr);
        m_bar->GetWindow()->SetSize(800, 24);
    }

    std::unique_ptr<CNewsStatusBar> m_bar;
};

TEST_F(StatusBarPaintTest, TheRegionSetAgainAsItIsLeavesTheBarUnpaintedAndAnotherRegionPaintsIt)
{
    MakeBar();
    int paints = 0;
    m_bar->GetWindow()->Bind(wxEVT_PAINT,
                             [&](wxPaintEvent& ev)
                             {
                                 ++paints;
                                 ev.Skip();
                             });
    m_bar->SetRegion(0, "about:blank");
    // The bar's first drawings, however late a loaded machine brings them,
    // are over before the same region is set again.
    PumpUntil([&] { return paints > 0; }, 5000);
    for (int last = -1, i = 0; i < 20 && last != paints; ++i)
    {
        last = paints;
        PumpUntil([] { return false; }, 250);
    }
    paints = 0;
    m_bar->SetRegion(0, "about:blank");
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(paints, 0);
    m_bar->SetRegion(1, "https://example.org/");
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }, 2000));
    EXPECT_EQ(m_bar->GetRegionKind(), 1);
}
} // namespace
