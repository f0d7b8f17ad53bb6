// Items that left their channel, met in the running host (under xvfb-run)
// with an ISO-8859-1 feed served from 127.0.0.1: one moved to a folder and
// one deleted stay where they went when the changed feed is fetched again,
// and both read with their accents in the list and the reading pane.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// An ISO-8859-1 feed: its titles' accented letters are single bytes.
std::string LatinFeed(const std::string& address, bool changed)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss version=\"2.0\">"
                       "<channel><title>Lac L\xe9man</title><link>" +
                       address + "/</link>";
    // The items have no link, so the reading pane shows the item's own text
    // (with a link it would go to the page the link names).
    auto item = [&](const char* guid, const char* title)
    {
        text += std::string("<item><title>") + title + "</title><guid isPermaLink=\"false\">" +
                guid + "</guid><description>" + title + " \xe0 la une.</description></item>";
    };
    item("geneve", "Gen\xe8ve \xe0 midi");
    item("zurich", "Z\xfcrich t\xf4t");
    item("cafe", "Caf\xe9 ouvert");
    if (changed) item("oresund", "\xd6resund franchi");
    return text + "</channel></rss>";
}
} // namespace

TEST_F(HostReaderTest, MovedAndDeletedItemsStayWhereTheyWentAndKeepTheirAccents)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    std::atomic<bool> changed{false};
    server.Server().Get("/latin.xml",
                        [&changed, address](const httplib::Request&, httplib::Response& res) {
                            res.set_content(LatinFeed(address, changed),
                                            "application/rss+xml; charset=ISO-8859-1");
                        });
    server.Start();
    long channel = 0, folder = 0;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/latin.xml").c_str(), 10000));
        channel = StoreNewsFeed(feed, 1, nullptr, false, false, 0);
        ASSERT_GT(channel, 0);
        folder = db.AddChannel(1, "Kept", nullptr, CNewsDataBase::TypeRoot, false, true);
        ASSERT_GT(folder, 0);
        auto item = [&](const char* guid)
        {
            return std::stol(
                Column(db, ("SELECT ItemID FROM tblItemsV11 WHERE GUID='" + std::string(guid) + "'")
                               .c_str())
                    .at(0));
        };
        ASSERT_TRUE(db.MoveItem(channel, item("geneve"), folder, true));
        ASSERT_TRUE(db.DeleteItem(channel, item("zurich"), false, true));
        db.RecountDirty();
    }
    changed = true;

    // Update All, then the folder's item and the deleted one, each read.
    const char* shots[] = {"items_moved_latin.png", "items_deleted_latin.png"};
    std::ofstream(m_dir / "items.txt") << "pause 1500\nclick Channel 16 9\n"
                                       << "send 273 32818\npause 5000\n"
                                       << "click Channel 90 63\npause 1500\n"
                                       << "click Headline 200 47\npause 2500\n"
                                       << "snap " << (m_dir / shots[0]).string() << "\n"
                                       << "click Channel 90 81\npause 1500\n"
                                       << "click Headline 200 47\npause 2500\n"
                                       << "snap " << (m_dir / shots[1]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "items.txt").string()},
                      "stderr.txt"),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1]});

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    auto titlesIn = [&](long id)
    {
        return Column(db, ("SELECT GUID FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id) +
                           " ORDER BY GUID")
                              .c_str());
    };
    EXPECT_EQ(titlesIn(channel), (std::vector<std::string>{"cafe", "oresund"}))
        << "the update stored the new item and brought none back";
    EXPECT_EQ(titlesIn(folder), std::vector<std::string>{"geneve"});
    EXPECT_EQ(titlesIn(CNewsDataBase::RecycleChannelId), std::vector<std::string>{"zurich"});
    EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM tblItemsV11"), std::vector<std::string>{"4"});
    const std::string errors = LogText("stderr.txt");
    EXPECT_EQ(errors.find("Invalid UTF-8"), std::string::npos) << errors;
}
