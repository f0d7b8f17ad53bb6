/*
 * Stores hand-built feeds with StoreNewsFeed and reads the resulting rows back, covering how
 * channels and items are recognised, how rules act on arriving items, and what a later store may
 * change. Most tests build items with MakeItem, wrap them with Feed, pass them to Store and
 * compare the tables through Rows and Number. Tests of alerts also register a NotifyWindow as the
 * plug-in window and run the event loop, since notifications arrive as posted messages.
 */
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/stored_password.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
// A channel is found again by its address, so feeds that keep this one land in the same channel
// within a test.
const char* kFeedUrl = "http://127.0.0.1:9/feed.xml";

// Empty arguments choose the key a duplicate is looked up by: without a GUID the link counts,
// without both the title, and with all three empty the item has no key.
CItemRecord MakeItem(const char* guid, const char* link, const char* title,
                     const char* summary = "")
{
    CItemRecord item;
    item.m_strGUID = guid;
    item.m_strLink = link;
    item.m_strTitle = title;
    item.m_strSummary = summary;
    return item;
}

// Receives the plug-in window's messages and keeps the notifications.
class NotifyWindow : public CMessageWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_NEWS_NOTIFY)
        {
            // The record must be taken while the message is handled, because the queue owns it
            // until then. A message whose record is gone adds no note, so the size of notes counts
            // records really received.
            CNewsNotification record;
            if (TakeNotification(lParam, record)) notes.push_back({wParam, record});
        }
        return 0;
    }
    std::vector<std::pair<WPARAM, CNewsNotification>> notes;
};

class NewsFeedStoreTest : public storetest::FeedDbTest
{
protected:
    // Fills every channel field the first test reads back. The character set is UTF-8 unless a
    // test overwrites it before storing.
    CNewsFeed Feed(std::vector<CItemRecord> items)
    {
        CNewsFeed feed;
        feed.m_channel.m_strUrl = kFeedUrl;
        feed.m_channel.m_strTitle = "Loopback News";
        feed.m_channel.m_strLink = "http://127.0.0.1:9/";
        feed.m_channel.m_strFormatName = "rss";
        feed.m_channel.m_strCharset = "UTF-8";
        feed.m_channel.m_nTTL = 15;
        feed.m_items = std::move(items);
        return feed;
    }
    // Duplicate channels are not allowed here, so a second call with the same address updates the
    // first channel and returns its id. The count receives the number of items stored, and may be
    // null.
    long Store(CNewsFeed& feed, long* count, long group = 1)
    {
        return StoreNewsFeed(feed, group, count, false, false, CNewsDataBase::TypeChannel);
    }
    // Only writes the rule to the table. The tests add their rules first and then call Initialize
    // on a filter manager, which loads them.
    long AddRule(const char* pattern, long action, long actionData = 0)
    {
        CFilterRule rule;
        rule.m_strPattern = pattern;
        rule.m_nField = CFilterRule::FieldTitle;
        rule.m_nExpression = CFilterRule::ExpressionNatural;
        rule.m_nAction = action;
        rule.m_nActionData = actionData;
        EXPECT_TRUE(rule.Save());
        return m_db->LastInsertId();
    }
    long ItemsIn(long channel)
    {
        return Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" +
                      std::to_string(channel));
    }
};

TEST_F(NewsFeedStoreTest, StoringTheSameFeedTwiceInsertsOnceAndFindsTheChannelByItsUrl)
{
    CNewsFeed feed = Feed({MakeItem("g1", "http://127.0.0.1:9/1", "One"),
                           MakeItem("g2", "http://127.0.0.1:9/2", "Two")});
    long count = -1;
    long id = Store(feed, &count);
    ASSERT_GT(id, 0);
    EXPECT_EQ(count, 2);
    // Twelve columns give thirteen parts because Format holds the format name and the character
    // set joined by a bar, "rss|UTF-8". The TTL of 15 comes from the feed; the interval of 60 and
    // the purge limit of 30 are not set by it.
    EXPECT_EQ(
        Rows("SELECT "
             "GroupID,IsGroup,TypeEx,Title,Format,Url,TTL,UpdateMins,PurgeDays,TotalCount,NewCount,"
             "IsCountDirty FROM tblChannelsV11 WHERE ChannelID=" +
             std::to_string(id)),
        "1|0|0|Loopback News|rss|UTF-8|" + std::string(kFeedUrl) + "|15|60|30|2|2|0\n");
    // Items just stored have IsNew 0 as well as IsRead 0, although the channel's NewCount above is
    // 2.
    EXPECT_EQ(Rows("SELECT Title,IsNew,IsRead,IsArchived,GUID FROM tblItemsV11 WHERE ChannelID=" +
                   std::to_string(id) + " ORDER BY ItemID"),
              "One|0|0|0|g1\nTwo|0|0|0|g2\n");

    // The user renames the channel and changes its interval; a new download keeps both.
    m_db->ExecFormat("UPDATE tblChannelsV11 SET Title='Mine',UpdateMins=5 WHERE ChannelID=%ld", id);
    CNewsFeed again = Feed({MakeItem("g1", "http://127.0.0.1:9/1", "One"),
                            MakeItem("g2", "http://127.0.0.1:9/2", "Two")});
    // The TTL belongs to the feed, so it follows the download from 15 to 30, while the title and
    // interval now belong to the user.
    again.m_channel.m_nTTL = 30;
    EXPECT_EQ(Store(again, &count), id);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Rows("SELECT Title,UpdateMins,TTL FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(id)),
              "Mine|5|30\n");
    // This has to be checked before the duplicate below is stored, which adds a second channel
    // with the same address.
    EXPECT_EQ(
        Number("SELECT count(*) FROM tblChannelsV11 WHERE Url='" + std::string(kFeedUrl) + "'"), 1);

    CNewsFeed duplicate = Feed({});
    EXPECT_NE(StoreNewsFeed(duplicate, 1, nullptr, true, false, 0), id)
        << "a duplicate channel is allowed when asked for";
}

TEST_F(NewsFeedStoreTest, DuplicatesAreFoundByGuidElseLinkElseTitle)
{
    // The four items are recognised by GUID, link, title and nothing at all, in that order.
    CNewsFeed first =
        Feed({MakeItem("g1", "http://127.0.0.1:9/1", "Guid item"),
              MakeItem("", "http://127.0.0.1:9/2", "Link item"), MakeItem("", "", "Title item"),
              MakeItem("", "", "", "<p>Hello world</p>")});
    long count = 0;
    long id = Store(first, &count);
    ASSERT_EQ(count, 4);

    // The cases run in order against one channel, so an item stored by one case is there for the
    // next. The second case repeats a link and a title the channel holds and is still stored,
    // because its GUID g9 is unknown.
    struct
    {
        CItemRecord item;
        bool stored;
    } cases[] = {
        {MakeItem("g1", "http://127.0.0.1:9/new-link", "Changed"), false},
        {MakeItem("g9", "http://127.0.0.1:9/1", "Guid item"),
         true}, // the GUID decides, not the link
        {MakeItem("", "http://127.0.0.1:9/2", "Other title"), false},
        {MakeItem("", "http://127.0.0.1:9/3", "Title item"),
         true}, // the link decides, not the title
        {MakeItem("", "", "Title item"), false},
        {MakeItem("", "", "", "<p>Hello world</p>"), true}, // no key: always new
    };
    for (auto& c : cases)
    {
        CNewsFeed feed = Feed({c.item});
        EXPECT_EQ(Store(feed, &count), id);
        EXPECT_EQ(count, c.stored ? 1 : 0)
            << c.item.m_strGUID.GetString() << c.item.m_strLink.GetString()
            << c.item.m_strTitle.GetString();
    }
    // One copy comes from the first feed and one from the last case; both got their title from the
    // summary.
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE Title='Hello world'"), 2);
}

TEST_F(NewsFeedStoreTest, ANewChannelTakesARepeatedItemOnce)
{
    // Neither item is in the database when the store begins, so the second one has to be
    // recognised against the first of the same feed.
    CNewsFeed feed = Feed({MakeItem("g1", "", "One"), MakeItem("g1", "", "One")});
    long count = 0;
    long id = Store(feed, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ItemsIn(id), 1);
}

TEST_F(NewsFeedStoreTest, UntitledItemsGetATitleFromTheirText)
{
    // Markup is removed before the text becomes a title, and the content serves when the summary
    // is empty. In the last case "forty-eight" spans characters 44 to 54 and is kept whole, so the
    // cut falls at a word end and the dots follow it.
    struct
    {
        const char* summary;
        const char* content;
        const char* title;
    } cases[] = {
        {"<p>Hello world</p>", "", "Hello world"},
        {"", "<b>From</b> the content", "From the content"},
        {"", "", "(no title)"},
        {"A summary that runs on well past the first forty-eight characters of it", "",
         "A summary that runs on well past the first forty-eight..."},
    };
    for (auto& c : cases)
    {
        CItemRecord item = MakeItem("", "", "", c.summary);
        item.m_strContent = c.content;
        CItemRecord::MakeTitle(item);
        CNewsFeed feed = Feed({item});
        long count = 0;
        long id = Store(feed, &count);
        // All cases store into the same channel; the highest ItemID is the item just added.
        EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id) +
                       " ORDER BY ItemID DESC LIMIT 1"),
                  std::string(c.title) + "\n");
    }
}

TEST_F(NewsFeedStoreTest, ValidatorsAndLoginGoToTheInfoRowAndADownloadNeverClearsASavedPassword)
{
    CNewsFeed feed = Feed({});
    feed.m_channel.m_httpInfo.Set("ET", "\"v1\"");
    feed.m_channel.m_strLoginName = "user";
    feed.m_channel.m_strPassword = "secret";
    long id = Store(feed, nullptr);
    std::string where = " FROM tblChannelInfo WHERE ChannelID=" + std::to_string(id);
    EXPECT_EQ(Rows("SELECT LoginName,HttpInfo" + where),
              "user|<Info>\n<ET>\"v1\"</ET>\n</Info>\n\n");
    CString stored = Rows("SELECT Password" + where).c_str();
    // Rows ends each row with a newline, which is not part of the stored password and has to go
    // before the value is checked or decoded.
    stored.TrimRight("\n");
    EXPECT_TRUE(IsProtectedPassword(stored)) << "the password is never stored in clear";

    // This feed has no login name or password. Empty login fields must leave the saved ones alone,
    // while the validator is replaced, "v1" by "v2".
    CNewsFeed next = Feed({});
    next.m_channel.m_httpInfo.Set("ET", "\"v2\"");
    EXPECT_EQ(Store(next, nullptr), id);
    EXPECT_EQ(Rows("SELECT LoginName,HttpInfo" + where),
              "user|<Info>\n<ET>\"v2\"</ET>\n</Info>\n\n");
    CString kept = Rows("SELECT Password" + where).c_str();
    kept.TrimRight("\n");
    CString password;
    ASSERT_TRUE(UnprotectPassword(kept, password));
    EXPECT_STREQ(password, "secret");
    // The second store updated the info row instead of adding another one.
    EXPECT_EQ(Number("SELECT count(*)" + where), 1);
}

TEST_F(NewsFeedStoreTest, FiltersDeleteMoveAndAlert)
{
    long other = AddChannel(1, "Other");
    long group = AddGroup(1, "Group");
    AddItem(other, "moved twice"); // already in the target: the duplicate test is made there
    AddRule("drop", CFilterRule::ActionDelete);
    AddRule("moved", CFilterRule::ActionMove, other);
    AddRule("grouped", CFilterRule::ActionMove, group);
    // No channel has the id 4242, so this move has no target.
    AddRule("lost", CFilterRule::ActionMove, 4242);
    AddRule("alert", CFilterRule::ActionAlert);
    CFilterManager filters;
    filters.Initialize();
    NotifyWindow window;
    ASSERT_TRUE(window.Create());
    SetPlugInWindow(window);

    CNewsFeed feed = Feed({MakeItem("", "", "drop me"), MakeItem("", "", "moved once"),
                           MakeItem("", "", "moved twice"), MakeItem("", "", "grouped"),
                           MakeItem("", "", "lost"), MakeItem("", "", "alert")});
    long count = 0;
    long id = Store(feed, &count);
    // Of six items, "drop me" is discarded and "moved twice" is already in its target. The four
    // counted are "moved once", stored in the other channel, and "grouped", "lost" and "alert",
    // stored in their own.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id) +
                   " ORDER BY ItemID"),
              "grouped\nlost\nalert\n")
        << "a move into a group or a missing channel keeps the item in its own channel";
    EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE ChannelID=" + std::to_string(other) +
                   " ORDER BY ItemID"),
              "moved twice\nmoved once\n");
    EXPECT_EQ(ItemsIn(group), 0);
    // The two are the item added at the start and "moved once".
    EXPECT_EQ(
        Number("SELECT TotalCount FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(other)), 2)
        << "the receiving channel is recounted";

    // The alert comes again for an item that is already stored.
    CNewsFeed again = Feed({MakeItem("", "", "alert")});
    EXPECT_EQ(Store(again, &count), id);
    EXPECT_EQ(count, 0);
    // Notifications are posted, so the window sees them only while the event loop runs. One is
    // expected from each of the two stores, although the second stored nothing.
    ASSERT_TRUE(RunEventLoopUntil([&] { return window.notes.size() == 2; }));
    for (auto& [kind, note] : window.notes)
    {
        EXPECT_EQ(kind, NOTIFY_CHANNEL);
        EXPECT_EQ(note.m_nChannelID, id);
        EXPECT_STREQ(note.m_strText, "alert");
    }
    // The window is local to the test, so its handle is withdrawn before the window is destroyed.
    SetPlugInWindow(nullptr);
}

// Regression: an item deleted to the recycle channel or moved to a folder
// came back into its channel as a new unread item at the next update, while
// its copy stayed where it went.
TEST_F(NewsFeedStoreTest, ItemsThatLeftTheirChannelDoNotComeBack)
{
    long folder = m_db->AddFolder(1, "Folder");
    CNewsFeed first =
        Feed({MakeItem("g1", "", "Deleted"), MakeItem("", "http://127.0.0.1:9/2", "Moved"),
              MakeItem("", "", "Kept")});
    long count = 0;
    long id = Store(first, &count);
    ASSERT_EQ(count, 3);
    long deleted = Number("SELECT ItemID FROM tblItemsV11 WHERE Title='Deleted'");
    long moved = Number("SELECT ItemID FROM tblItemsV11 WHERE Title='Moved'");
    // The two items leave by different ways, and each has a different key: the deleted one a GUID,
    // the moved one a link.
    ASSERT_TRUE(m_db->DeleteItem(id, deleted, false, true));
    ASSERT_TRUE(m_db->MoveItem(id, moved, folder, true));

    CNewsFeed changed =
        Feed({MakeItem("g1", "", "Deleted"), MakeItem("", "http://127.0.0.1:9/2", "Moved"),
              MakeItem("", "", "Kept"), MakeItem("g4", "", "Fresh")});
    EXPECT_EQ(Store(changed, &count), id);
    // Of the four items only "Fresh" is unknown; "Deleted" and "Moved" are recognised although
    // they are no longer in this channel.
    EXPECT_EQ(count, 1) << "the tally is the items stored";
    EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id) +
                   " ORDER BY ItemID"),
              "Kept\nFresh\n");
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11"), 4) << "one copy of each item";

    CItemRecord probe = MakeItem("g1", "", "Deleted");
    // The question is put for one channel: an item that left it is still known to it, while the
    // same GUID is new to a channel that never had it.
    EXPECT_FALSE(m_db->IsNewItem(id, probe));
    EXPECT_TRUE(m_db->IsNewItem(AddChannel(1, "Other"), probe))
        << "another channel's feed may carry the same item";

    // Restored, the item is its channel's again and still not stored twice.
    ASSERT_TRUE(m_db->RestoreItems({(int32_t)deleted}));
    EXPECT_EQ(Store(changed, &count), id);
    EXPECT_EQ(count, 0);
}

// Regression: a rule moving items to a folder stored a second copy of an
// item its channel held, and running the rules then moved the original too.
TEST_F(NewsFeedStoreTest, AMoveRuleNeverCopiesAnItemTheChannelHolds)
{
    long folder = m_db->AddFolder(1, "Folder");
    CNewsFeed feed = Feed({MakeItem("g1", "", "storm warning")});
    long count = 0;
    long id = Store(feed, &count);
    ASSERT_EQ(count, 1);
    AddRule("storm", CFilterRule::ActionMove, folder);
    CFilterManager filters;
    filters.Initialize();

    // g1 is already in the channel, so the rule must not route it to the folder as a second copy.
    // g2 is new and goes straight there, which makes the count 1.
    CNewsFeed again =
        Feed({MakeItem("g1", "", "storm warning"), MakeItem("g2", "", "storm at sea")});
    EXPECT_EQ(Store(again, &count), id);
    EXPECT_EQ(count, 1);
    // For an item in a folder, the UpdateMins column of tblItemsV11 holds the id of the channel it
    // came from, not an interval.
    EXPECT_EQ(
        Rows("SELECT Title,UpdateMins FROM tblItemsV11 WHERE ChannelID=" + std::to_string(folder)),
        "storm at sea|" + std::to_string(id) + "\n")
        << "the routed item keeps its channel as its origin";
    CThreadObjectData data;
    // The job applies the rule to stored items, so the original g1 now moves as well: the folder
    // holds both items, the channel none, and g1 still exists once.
    filters.Run(&data);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE GUID='g1'"), 1);
    EXPECT_EQ(ItemsIn(folder), 2);
    EXPECT_EQ(ItemsIn(id), 0);

    CNewsFeed third =
        Feed({MakeItem("g1", "", "storm warning"), MakeItem("g2", "", "storm at sea")});
    // Both items are now in the folder only, and are still recognised as this channel's.
    EXPECT_EQ(Store(third, &count), id);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(
        m_db->RestoreItems({(int32_t)Number("SELECT ItemID FROM tblItemsV11 WHERE GUID='g2'")}));
    EXPECT_EQ(ItemsIn(id), 1) << "a routed item is restored to its channel";
}

// Regression: the alert for an item of an ISO-8859-1 feed showed its title
// with replacement characters where the accented letters were, and a rule
// typed with an accented word never hit such an item.
TEST_F(NewsFeedStoreTest, RulesMeetAndAlertsNameItemsInUtf8WhateverTheFeedsCharacterSet)
{
    // The map file names the code pages for the two character sets used below, 65001 for utf-8 and
    // 28591 for iso-8859-1.
    const std::string mapFile = m_folder + "/ccmap.xml";
    std::FILE* f = std::fopen(mapFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<ccmap><item charset=\"utf-8\" codepage=\"65001\"/>"
               "<item charset=\"iso-8859-1\" codepage=\"28591\"/></ccmap>",
               f);
    std::fclose(f);
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile(mapFile.c_str()));
    // The pattern is UTF-8, where the accented letter is the two bytes C3 A9. The first feed below
    // has it as the single byte E9, so the rule can match only once the title has been converted.
    AddRule("Caf\xc3\xa9", CFilterRule::ActionAlert);
    CFilterManager filters;
    filters.Initialize();
    NotifyWindow window;
    ASSERT_TRUE(window.Create());
    SetPlugInWindow(window);

    CNewsFeed latin = Feed({MakeItem("l", "", "Caf\xe9 cr\xe8me")});
    latin.m_channel.m_strCharset = "iso-8859-1";
    CNewsFeed utf8 = Feed({MakeItem("u", "", "Caf\xc3\xa9 noir")});
    // An address of its own gives this feed a separate channel beside the ISO-8859-1 one.
    utf8.m_channel.m_strUrl = "http://127.0.0.1:9/utf8.xml";
    long count = 0;
    ASSERT_GT(Store(latin, &count), 0);
    ASSERT_GT(Store(utf8, &count), 0);
    ASSERT_TRUE(RunEventLoopUntil([&] { return window.notes.size() == 2; }));
    // Notes arrive in the order of the stores, so the converted title comes first.
    EXPECT_STREQ(window.notes[0].second.m_strText, "Caf\xc3\xa9 cr\xc3\xa8me");
    EXPECT_STREQ(window.notes[1].second.m_strText, "Caf\xc3\xa9 noir");
    EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE GUID='l'"), "Caf\xe9 cr\xe8me\n")
        << "the item keeps its feed's bytes";
    SetPlugInWindow(nullptr);
}

TEST_F(NewsFeedStoreTest, WithoutADatabaseNothingIsStored)
{
    m_db.reset();
    CNewsFeed feed = Feed({MakeItem("g", "", "t")});
    long count = 7;
    // The id 0 means that no channel was stored; ids of stored channels are above 0.
    EXPECT_EQ(Store(feed, &count), 0);
    // The fixture's database object is put back and opened again before the test ends.
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
}
} // namespace
