// A channel whose feed starts failing, met in the running host (under
// xvfb-run) against a server of the test's own on 127.0.0.1: after Update
// All the status bar counts it, the tree draws its title in red, and its
// property sheet says that its last update failed, while the healthy
// channel takes its new item and the failing one keeps what it had.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <wx/image.h>
#include <wx/init.h>

namespace
{
// Pixels of the rectangle of the picture in the failure mark's red (192,
// 0, 0), give or take what smoothing does to the text's edges.
long RedPixels(const wxImage& image, const wxRect& rc)
{
    long n = 0;
    for (int y = rc.GetTop(); y <= rc.GetBottom(); ++y)
        for (int x = rc.GetLeft(); x <= rc.GetRight(); ++x)
            n += std::abs(image.GetRed(x, y) - 192) <= 24 && image.GetGreen(x, y) <= 40 &&
                 image.GetBlue(x, y) <= 40;
    return n;
}
} // namespace

TEST_F(HostReaderTest, AFeedThatTurns404IsCountedInTheStatusMarkedInTheTreeAndNamedInItsSheet)
{
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    CLoopbackServer server;
    const std::string address = server.Url("");
    std::atomic<bool> failing{false};
    const std::string harbour = Rss("Harbour", address, {"quay"});
    const std::string harbourNow = Rss("Harbour", address, {"quay", "late"});
    const std::string lighthouse = Rss("Lighthouse", address, {"lamp", "keeper"});
    server.Server().Get("/harbour.xml",
                        [&](const httplib::Request&, httplib::Response& res) {
                            res.set_content(failing ? harbourNow : harbour, "application/rss+xml");
                        });
    server.Server().Get("/lighthouse.xml",
                        [&](const httplib::Request&, httplib::Response& res)
                        {
                            if (failing)
                                res.status = 404;
                            else
                                res.set_content(lighthouse, "application/rss+xml");
                        });
    server.Start();
    long good = 0, gone = 0;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        // The first run's channel points at a closed port: it would fail too.
        ASSERT_TRUE(db.Exec("DELETE FROM tblChannelsV11 WHERE IsGroup=0 AND TypeEx=0"));
        for (auto [path, id] : {std::pair{"/harbour.xml", &good}, {"/lighthouse.xml", &gone}})
        {
            CNewsFeed feed;
            ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url(path).c_str(), 10000)) << path;
            *id = StoreNewsFeed(feed, 1, nullptr, false, false, 0);
            ASSERT_GT(*id, 0) << path;
        }
        db.RecountDirty();
    }
    failing = true;

    // The top group opens (Harbour, then Lighthouse below it) with the
    // group selected; Update All; the status text is read and the tree
    // pictured; Lighthouse's sheet is opened from its context menu and
    // pictured.
    const char* shots[] = {"failure_before.png", "failure_tree.png", "failure_sheet.png"};
    std::ofstream(m_dir / "failure.txt")
        << "pause 1500\nclick Channel 16 9 15000\npause 1000\n"
        << "snap " << (m_dir / shots[0]).string() << "\n"
        << "send 273 32818\npause 5000\nlabel statusbar\n"
        << "snap " << (m_dir / shots[1]).string() << "\n"
        << "dialog-shot " << (m_dir / shots[2]).string() << " 800\n"
        << "popup \"Properties\"\nright-click Channel 90 45 0\nwait \"popup ended\" 15000\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "failure.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1], shots[2]});
    const std::vector<std::string> log = ReadLog("run.log");
    EXPECT_TRUE(InOrder(log, {"label statusbar: All/Selected channels have been updated. Total "
                              "new items:1 (1 could not be updated)",
                              "shot closes Channel Properties"}))
        << LogText("run.log");

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    auto flags = [&](long id)
    {
        return std::stoi(
            Column(
                db,
                ("SELECT FlagEx FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(id)).c_str())
                .at(0));
    };
    EXPECT_EQ(flags(good) & CNewsDataBase::FlagFailed, 0);
    EXPECT_NE(flags(gone) & CNewsDataBase::FlagFailed, 0);
    EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM tblItemsV11"), std::vector<std::string>{"4"})
        << "Harbour's new item is stored and Lighthouse keeps its two";

    // The tree had no red title before the update; the failing channel's
    // title is red after it, and the sheet's line below the addresses is in
    // the same red.
    wxImage before((m_dir / shots[0]).string(), wxBITMAP_TYPE_PNG);
    wxImage tree((m_dir / shots[1]).string(), wxBITMAP_TYPE_PNG);
    wxImage sheet((m_dir / shots[2]).string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(before.IsOk() && tree.IsOk() && sheet.IsOk());
    const wxRect treeRows(0, 120, 150, 80), sheetLine(240, 470, 520, 70);
    EXPECT_EQ(RedPixels(before, treeRows), 0);
    EXPECT_GT(RedPixels(tree, treeRows), 20);
    EXPECT_GT(RedPixels(sheet, sheetLine), 200);
}
