// What the reader's window shows around a dialog and a drag, in the running
// host (under xvfb-run) with a feed served from 127.0.0.1: the reading pane
// shows its page again where a closed dialog covered it, and a headline
// dragged onto the tree carries a picture of its row. The pictures are kept
// beside the test's output. No tip stays over what its button opened or
// over the tree's rows.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <fstream>
#include <string>
#include <wx/image.h>
#include <wx/init.h>

namespace
{
// Pixels of the rectangle that differ between two pictures, and those of
// the first that are the page's dark block.
struct CRegionCount
{
    long differ = 0;
    long dark = 0;
};

CRegionCount CompareRegion(const wxImage& a, const wxImage& b, const wxRect& rc)
{
    CRegionCount n;
    for (int y = rc.GetTop(); y <= rc.GetBottom(); ++y)
        for (int x = rc.GetLeft(); x <= rc.GetRight(); ++x)
        {
            n.differ += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                        a.GetBlue(x, y) != b.GetBlue(x, y);
            n.dark += a.GetRed(x, y) < 80 && a.GetGreen(x, y) < 80 && a.GetBlue(x, y) < 100;
        }
    return n;
}
// Pixels of the rectangle that are near black, as a tip's background is.
long BlackPixels(const wxImage& image, const wxRect& rc)
{
    long n = 0;
    for (int y = rc.GetTop(); y <= rc.GetBottom(); ++y)
        for (int x = rc.GetLeft(); x <= rc.GetRight(); ++x)
            n += image.GetRed(x, y) < 40 && image.GetGreen(x, y) < 40 && image.GetBlue(x, y) < 40;
    return n;
}
} // namespace

// Regression: the reading pane stayed white where the New Channel wizard
// had covered it, until its page was drawn again for another reason.
TEST_F(HostReaderTest, TheReadingPaneShowsItsPageAgainWhereAClosedDialogCoveredIt)
{
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    CLoopbackServer server;
    const std::string address = server.Url("");
    const std::string feed = Rss("Harbour", address, {"quay", "nets"});
    server.Server().Get("/harbour.xml", [feed](const httplib::Request&, httplib::Response& res)
                        { res.set_content(feed, "application/rss+xml"); });
    // The item's page: a dark block across the part of the pane that the
    // wizard covers.
    server.Server().Get(R"(/(quay|nets))",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><body style=\"margin:0\"><div style=\"margin:"
                                            "40px 0 0 60px;width:700px;height:220px;background:"
                                            "#203050\"></div></body></html>",
                                            "text/html");
                        });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed parsed;
        ASSERT_TRUE(FetchFeedWithTimeout(parsed, server.Url("/harbour.xml").c_str(), 10000));
        ASSERT_GT(StoreNewsFeed(parsed, 1, nullptr, false, false, 0), 0);
    }
    // The channel and its first headline are selected; the page is pictured,
    // then the wizard opened from the tool bar, pictured and cancelled, and
    // the pane pictured again. The second headline is dragged onto Deleted
    // News and pictured on the way.
    const char* shots[] = {"paint_page.png", "paint_wizard.png", "paint_page_again.png",
                           "paint_drag.png"};
    std::ofstream(m_dir / "paint.txt")
        << "pause 1500\nclick Channel 16 9\nclick Channel 90 45\npause 1000\n"
        << "click Headline 200 47\npause 4000\n"
        << "snap " << (m_dir / shots[0]).string() << "\n"
        << "dialog-shot " << (m_dir / shots[1]).string() << " 1000\n"
        << "click toolbar 210 10\npause 3000\n"
        << "snap " << (m_dir / shots[2]).string() << "\n"
        << "later 2500 snap " << (m_dir / shots[3]).string() << "\n"
        << "drag Headline 200 73 Channel 60 63\npause 1500\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "paint.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1], shots[2], shots[3]});
    const std::vector<std::string> log = ReadLog("run.log");
    EXPECT_TRUE(InOrder(log, {"shot closes New Channel", "drag Headline to Channel"}))
        << LogText("run.log");

    wxImage page((m_dir / shots[0]).string(), wxBITMAP_TYPE_PNG);
    wxImage again((m_dir / shots[2]).string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(page.IsOk() && again.IsOk());
    // The middle of the pane, all under the wizard while it was open.
    const wxRect covered(250, 340, 500, 180);
    const CRegionCount n = CompareRegion(page, again, covered);
    EXPECT_GT(n.dark, covered.GetWidth() * covered.GetHeight() / 2) << "the page was shown";
    EXPECT_EQ(n.differ, 0) << "the page shows again where the wizard was";
}

// Regression: tips stayed drawn over the New Channel wizard, the Update
// drop-down and the tree. A tool bar button's tip goes when the button
// opens its wizard or its drop-down, and a row of the tree shown whole has
// no tip where the pointer rests on it.
TEST_F(HostReaderTest, NoTipStaysOverTheWizardTheUpdateDropDownOrTheTree)
{
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    const char* shots[] = {"tip_shown.png", "tip_wizard.png", "tip_dropdown.png", "tip_tree.png"};
    std::ofstream(m_dir / "tips.txt") << "pause 1500\nclick Channel 16 9\npause 800\n"
                                      << "tip toolbar 210 10\npause 800\n"
                                      << "snap " << (m_dir / shots[0]).string() << "\n"
                                      << "dialog-shot " << (m_dir / shots[1]).string() << " 1000\n"
                                      << "click toolbar 210 10\npause 1500\n"
                                      << "tip toolbar 343 10\npause 800\n"
                                      << "shot " << (m_dir / shots[2]).string() << " 1500\n"
                                      << "click toolbar 343 10 0\npause 2500\n"
                                      << "click Channel 40 45\npause 1500\n"
                                      << "snap " << (m_dir / shots[3]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "tips.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1], shots[2], shots[3]});
    EXPECT_TRUE(InOrder(ReadLog("run.log"), {"tip toolbar: Subscribe", "shot closes New Channel",
                                             "tip toolbar: Update", "shot closes the menu"}))
        << LogText("run.log");
    wxImage shown((m_dir / shots[0]).string(), wxBITMAP_TYPE_PNG);
    wxImage wizard((m_dir / shots[1]).string(), wxBITMAP_TYPE_PNG);
    wxImage dropDown((m_dir / shots[2]).string(), wxBITMAP_TYPE_PNG);
    wxImage tree((m_dir / shots[3]).string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shown.IsOk() && wizard.IsOk() && dropDown.IsOk() && tree.IsOk());
    // Below the Subscribe and Update buttons, where their tips show, and the
    // tree's rows below the one clicked.
    const wxRect subscribeTip(586, 55, 88, 38), updateTip(672, 55, 72, 38),
        treeRows(0, 150, 150, 120);
    EXPECT_GT(BlackPixels(shown, subscribeTip),
              subscribeTip.GetWidth() * subscribeTip.GetHeight() / 2)
        << "the tip was shown";
    EXPECT_LT(BlackPixels(wizard, subscribeTip), 100);
    EXPECT_LT(BlackPixels(dropDown, updateTip), 100);
    EXPECT_LT(BlackPixels(tree, treeRows), 1500);
}
