/*
 * Exercises the channel side of the news database against the fixture's database: reading and
 * writing entries, logins and info rows, walking and changing the group tree, lookups by address,
 * schedules, and the code page of titles. Groups, channels and folders share one table and are
 * linked by GroupID, with 1 as the root group and -1 as the recycle channel. Logins and feed
 * validators sit in a second table keyed by the same id, so deletes and inserts have to keep the
 * two in step. Most checks act through m_db and then read the raw columns back.
 */
#include "feed_db_fixture.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/stored_password.h"

#include <algorithm>
#include <functional>

using storetest::FeedDbTest;
using IdList = CNewsDataBase::IdList;

namespace
{
// Takes the list by value, so the caller's list keeps its order. The tree tests compare through it
// because they check which ids were found and not the sequence in which the walk met them.
IdList Sorted(IdList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST_F(FeedDbTest, ChannelPathJoinsTitlesFromTheTopGroupDown)
{
    long group = AddGroup(1, "Group");
    long channel = AddChannel(group, "Channel");
    CString path;
    EXPECT_TRUE(m_db->GetChannelPath(channel, path));
    EXPECT_EQ(path, "News Feeds\\Group\\Channel");
    EXPECT_TRUE(m_db->GetChannelPath(1, path));
    EXPECT_EQ(path, "News Feeds");
    // The path still holds the root's title from the call before, so the empty result shows that a
    // failed lookup clears the output.
    EXPECT_FALSE(m_db->GetChannelPath(9999, path));
    EXPECT_EQ(path, "");
}

TEST_F(FeedDbTest, LoadChannelReadsTheRowWithItsLoginValidatorsAndFlags)
{
    long id = AddChannel(1, "It's here", "http://127.0.0.1/a");
    // FlagEx=3 sets two bits at once, which come back as m_bNotify and m_bGone. PurgeDays=0 must
    // read as purging switched off, while UpdateMins=15 reads as updating switched on.
    m_db->ExecFormat("UPDATE tblChannelsV11 SET "
                     "Summary='s',Link='http://127.0.0.1/',TTL=90,UpdateMins=15,PurgeDays=0,"
                     "IsHardPurge=0,FlagEx=3 WHERE ChannelID=%ld",
                     id);
    ASSERT_TRUE(m_db->SetChannelLogin(id, "user", "p@ss'word"));
    // The validators are stored as one info map text in the HttpInfo column. The quotes belong to
    // the ET value itself and have to reach the If-None-Match header unchanged.
    CInfoMap http;
    http.Set("ET", "\"e1\"");
    http.Set("LM", "Sat, 01 Jan 2005 00:00:00 GMT");
    SqlColumnList cols;
    cols.AddText("HttpInfo", http.ToXml());
    ASSERT_TRUE(m_db->WriteChannelInfo(id, cols));

    CChannelRecord rec;
    ASSERT_TRUE(m_db->LoadChannel(id, rec));
    EXPECT_EQ(rec.m_nChannelID, id);
    EXPECT_FALSE(rec.m_bIsGroup);
    EXPECT_EQ(rec.m_strTitle, "It's here");
    EXPECT_EQ(rec.m_strSummary, "s");
    EXPECT_EQ(rec.m_strUrl, "http://127.0.0.1/a");
    EXPECT_EQ(rec.m_nTTL, 90);
    EXPECT_EQ(rec.m_nUpdateMins, 15);
    EXPECT_TRUE(rec.m_bUpdateEnabled);
    EXPECT_EQ(rec.m_nPurgeDays, 0);
    EXPECT_FALSE(rec.m_bPurgeEnabled);
    EXPECT_FALSE(rec.m_bHardPurge);
    EXPECT_TRUE(rec.m_bNotify);
    EXPECT_TRUE(rec.m_bGone);
    EXPECT_EQ(rec.m_strLoginName, "user");
    EXPECT_EQ(rec.m_strPassword, "p@ss'word");
    EXPECT_EQ(rec.GetConditionalHeaders(),
              "If-Modified-Since: Sat, 01 Jan 2005 00:00:00 GMT\r\nIf-None-Match: \"e1\"");

    // Unlike GetChannelPath, a failed LoadChannel leaves the caller's record as it was, so the
    // title set here must survive.
    CChannelRecord untouched;
    untouched.m_strTitle = "keep";
    EXPECT_FALSE(m_db->LoadChannel(9999, untouched));
    EXPECT_EQ(untouched.m_strTitle, "keep");
}

TEST_F(FeedDbTest, EveryPasswordWriterStoresItProtected)
{
    long channel = AddChannel(1, "Secured");
    ASSERT_TRUE(m_db->SetChannelLogin(channel, "me", "hunter2"));
    CServiceGroupSource src;
    src.m_strTitle = "Service";
    src.m_strUrl = "http://127.0.0.1/list";
    src.m_strFeedID = "id";
    // The %s is part of the stored address. It must come back literally below, so nothing on the
    // way to the database may treat this text as a format.
    src.m_strFeedUrl = "http://127.0.0.1/feed?id=%s";
    src.m_strLoginName = "svc";
    src.m_strPassword = "s3cret";
    long service = m_db->AddServiceGroup(1, src, true);
    ASSERT_GT(service, 0);
    // A service group is a row with IsGroup 1 and TypeEx 2, and its Url column holds the list
    // address, not the feed address, which goes into the data info.
    EXPECT_EQ(Rows("SELECT IsGroup,TypeEx,Url FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(service)),
              "1|2|http://127.0.0.1/list\n");

    for (long id : {channel, service})
    {
        std::string stored =
            Rows("SELECT Password FROM tblChannelInfo WHERE ChannelID=" + std::to_string(id));
        EXPECT_TRUE(IsProtectedPassword(stored.c_str())) << stored;
        EXPECT_EQ(stored.find("hunter2"), std::string::npos);
        EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    }
    CChannelRecord rec;
    ASSERT_TRUE(m_db->LoadChannel(service, rec));
    EXPECT_EQ(rec.m_strPassword, "s3cret");
    EXPECT_EQ(rec.m_dataInfo.Get("FeedID"), "id");
    EXPECT_EQ(rec.m_dataInfo.Get("FeedUrl"), "http://127.0.0.1/feed?id=%s");

    // A password an older database kept in clear still reads, and is sealed on the next write.
    m_db->ExecFormat("UPDATE tblChannelInfo SET Password='plain' WHERE ChannelID=%ld", channel);
    ASSERT_TRUE(m_db->LoadChannel(channel, rec));
    EXPECT_EQ(rec.m_strPassword, "plain");
    ASSERT_TRUE(m_db->SetChannelLogin(channel, rec.m_strLoginName, rec.m_strPassword));
    // Writing the login a second time must reuse the channel's info row. A second row for the same
    // id would leave it open which login a load returns.
    EXPECT_EQ(
        Number("SELECT count(*) FROM tblChannelInfo WHERE ChannelID=" + std::to_string(channel)),
        1);
    EXPECT_TRUE(IsProtectedPassword(
        Rows("SELECT Password FROM tblChannelInfo WHERE ChannelID=" + std::to_string(channel))
            .c_str()));
}

TEST_F(FeedDbTest, TreeLoginReachesEveryEntryBelow)
{
    long group = AddGroup(1, "G");
    long sub = AddGroup(group, "Sub");
    long a = AddChannel(group, "A");
    long b = AddChannel(sub, "B");
    long outside = AddChannel(1, "Outside");
    // The login is written to the starting group itself as well as to entries at both depths,
    // since A lies directly in the group and B one level further down.
    EXPECT_TRUE(m_db->SetTreeLogin(group, "tree", "pw"));
    for (long id : {group, sub, a, b})
    {
        CChannelRecord rec;
        ASSERT_TRUE(m_db->LoadChannel(id, rec));
        EXPECT_EQ(rec.m_strLoginName, "tree") << id;
        EXPECT_EQ(rec.m_strPassword, "pw") << id;
    }
    // The channel beside the group has no info row at all, which also shows that adding a channel
    // does not create one.
    EXPECT_TRUE(m_db->LacksChannelInfo(outside));
}

TEST(ChannelRecord, ConditionalHeadersAndFormatParts)
{
    // The If-Modified-Since line carries its own line break even when nothing follows it, while
    // If-None-Match never ends with one. Code that appends further headers has to allow for both
    // endings.
    struct HeaderCase
    {
        const char* lm;
        const char* et;
        const char* headers;
    } headerCases[] = {{"", "", ""},
                       {"", "x", "If-None-Match: x"},
                       {"Mon", "", "If-Modified-Since: Mon\r\n"},
                       {"Mon", "x", "If-Modified-Since: Mon\r\nIf-None-Match: x"}};
    for (const HeaderCase& c : headerCases)
    {
        CChannelRecord rec;
        rec.m_httpInfo.Set("LM", c.lm);
        rec.m_httpInfo.Set("ET", c.et);
        EXPECT_EQ(rec.GetConditionalHeaders(), c.headers) << c.lm << "/" << c.et;
    }

    // The format text splits at its first bar: the name stands before it, and everything after it
    // is the charset in lower case. So "rdf:RDF|iso-8859-1|x" gives the charset "iso-8859-1|x".
    // Without a bar the whole text is the name, and null reads like an empty text.
    struct FormatCase
    {
        const char* format;
        const char* name;
        const char* charset;
    } formatCases[] = {{"rss", "rss", ""},
                       {"rss|UTF-8", "rss", "utf-8"},
                       {"rdf:RDF|iso-8859-1|x", "rdf:RDF", "iso-8859-1|x"},
                       {"|koi8-r", "", "koi8-r"},
                       {"", "", ""},
                       {nullptr, "", ""}};
    for (const FormatCase& c : formatCases)
    {
        EXPECT_EQ(FormatName(c.format), c.name) << (c.format ? c.format : "(null)");
        EXPECT_EQ(FormatCharset(c.format), c.charset) << (c.format ? c.format : "(null)");
    }
    EXPECT_EQ(FormatCodePage("rss|UTF-8"), 0) << "no charset map in the process";
    // FormatCodePage is not handed a map; it finds the one alive in the process, so the same call
    // answers 0 before this object is loaded and 65001, the UTF-8 code page, afterwards. 0 also
    // stands for a format without a charset and for a charset the map does not know.
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile((std::string(TT_TEST_DATA) + "/ccmap_edge_cases.xml").c_str()));
    EXPECT_EQ(FormatCodePage("rss|UTF-8"), 65001);
    EXPECT_EQ(FormatCodePage("rss"), 0);
    EXPECT_EQ(FormatCodePage("rss|x-unknown"), 0);
}

TEST(ChannelRecord, ANewRecordTakesItsScheduleFromTheSettingsOrTheFallbacks)
{
    CChannelRecord rec; // no database in the process: the settings' own defaults
    EXPECT_EQ(rec.m_nUpdateMins, 60);
    EXPECT_EQ(rec.m_nPurgeDays, 30);
    EXPECT_TRUE(rec.m_bHardPurge);
    EXPECT_EQ(rec.m_nChannelID, 0);
    EXPECT_TRUE(rec.m_httpInfo.IsEmpty());
    rec.m_strTitle = "x";
    // SetDefaults is more than a reset of the schedule: it also empties the texts and info maps,
    // so a record used again carries nothing over from the entry before.
    rec.m_httpInfo.Set("ET", "y");
    rec.SetDefaults();
    EXPECT_EQ(rec.m_strTitle, "");
    EXPECT_TRUE(rec.m_httpInfo.IsEmpty());
}

TEST_F(FeedDbTest, ANewRecordUsesTheStoredSettingsWhenSwitchedOnAndFallbacksWhenOff)
{
    m_db->Exec("UPDATE tblSystemV11 SET UpdateMins=15,PurgeDays=7,IsHardPurge=0");
    CChannelRecord on;
    EXPECT_EQ(on.m_nUpdateMins, 15);
    EXPECT_EQ(on.m_nPurgeDays, 7);
    EXPECT_FALSE(on.m_bHardPurge);
    // A stored 0 means switched off. The new record then takes the fallbacks of 60 minutes and 30
    // days instead of the 0, which differs from AddChannel, where the 0 reaches the new row.
    m_db->Exec("UPDATE tblSystemV11 SET UpdateMins=0,PurgeDays=0");
    CChannelRecord off;
    EXPECT_EQ(off.m_nUpdateMins, 60);
    EXPECT_EQ(off.m_nPurgeDays, 30);
}

TEST_F(FeedDbTest, TreeWalksCollectChannelsAndGroupsDepthFirst)
{
    long g = AddGroup(1, "G");
    long sub = AddGroup(g, "Sub");
    long a = AddChannel(g, "A");
    long b = AddChannel(sub, "B");
    // A folder is stored with IsGroup 0 and TypeEx 1, so the walks below count it among the
    // channels although it is neither a feed nor a group.
    long folder = m_db->AddFolder(sub, "Folder");
    EXPECT_EQ(
        Rows("SELECT IsGroup,TypeEx FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(folder)),
        "0|1\n");

    IdList channels, groups, both, expanded, single, none;
    // CollectTree leaves out the entry it starts from. Below G lie the channels A, B and Folder
    // and the group Sub, hence three ids, one id, and four when both flags are joined.
    m_db->CollectTree(g, channels, CNewsDataBase::CollectChannels);
    m_db->CollectTree(g, groups, CNewsDataBase::CollectGroups);
    m_db->CollectTree(g, both, CNewsDataBase::CollectChannels | CNewsDataBase::CollectGroups);
    EXPECT_EQ(Sorted(channels), Sorted({(int32_t)a, (int32_t)b, (int32_t)folder}));
    EXPECT_EQ(groups, IdList{(int32_t)sub});
    EXPECT_EQ(both.size(), 4u);
    // ExpandToChannels takes either kind of entry: a group gives the channels below it at any
    // depth, a channel gives just itself, and an unknown id gives nothing.
    m_db->ExpandToChannels(g, expanded);
    EXPECT_EQ(Sorted(expanded), Sorted(channels));
    m_db->ExpandToChannels(a, single);
    EXPECT_EQ(single, IdList{(int32_t)a});
    m_db->ExpandToChannels(9999, none);
    EXPECT_TRUE(none.empty());

    std::vector<CChannelRecord> records;
    m_db->CollectChannelRecords(
        g, records, CNewsDataBase::CollectChannels | CNewsDataBase::CollectGroups, true);
    ASSERT_EQ(records.size(), 4u);
    std::vector<CChannelRecord> onlyChannels;
    m_db->CollectChannelRecords(g, onlyChannels, CNewsDataBase::CollectChannels, false);
    ASSERT_EQ(onlyChannels.size(), 3u);
    for (const CChannelRecord& rec : onlyChannels)
        EXPECT_FALSE(rec.m_strTitle.IsEmpty());
}

TEST_F(FeedDbTest, CollectedServiceGroupsCarryTheirDataInfo)
{
    CServiceGroupSource src;
    src.m_strTitle = "Service";
    src.m_strUrl = "http://127.0.0.1/list";
    src.m_strFeedID = "fid";
    src.m_strFeedUrl = "http://127.0.0.1/f";
    long service = m_db->AddServiceGroup(1, src, true);
    std::vector<CChannelRecord> records;
    m_db->CollectChannelRecords(1, records, CNewsDataBase::CollectGroups, true);
    // The record is looked up by id because the walk starts at the root and the test does not
    // depend on which other groups it returns or in what order.
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const CChannelRecord& r) { return r.m_nChannelID == service; });
    ASSERT_NE(it, records.end());
    EXPECT_EQ(it->m_strTitle, "Service");
    EXPECT_EQ(it->m_dataInfo.Get("FeedID"), "fid");
}

TEST_F(FeedDbTest, DueChannelsWaitTheLargerOfTheirIntervalAndTheFeedsTtl)
{
    // Channel 2 is there before the test adds its own, so its updating is switched off to keep it
    // out of the due list.
    m_db->Exec("UPDATE tblChannelsV11 SET UpdateMins=0 WHERE ChannelID=2");
    long ch = AddChannel(1, "Due");
    // The interval is 60 minutes and the TTL 120, so the larger wait is 7200 seconds. A last
    // update 7100 seconds ago is past the interval but not past the TTL, so the channel is not
    // due; at 7300 seconds it is.
    long t0 = m_now - 7200 + 100; // t0 + 7200 lies after now
    m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET UpdateMins=60,TTL=120,LastUpdate=%ld WHERE ChannelID=%ld", t0,
        ch);
    // By its times alone the folder would be long overdue, with 60 minutes and a last update of 0.
    // Its absence from the list shows that entries of this type are left out whatever their
    // schedule says.
    long folder = m_db->AddFolder(1, "Folder");
    m_db->ExecFormat("UPDATE tblChannelsV11 SET UpdateMins=60,LastUpdate=0 WHERE ChannelID=%ld",
                     folder);
    IdList due;
    m_db->GetDueChannels(due);
    EXPECT_TRUE(due.empty());
    m_db->ExecFormat("UPDATE tblChannelsV11 SET LastUpdate=%ld WHERE ChannelID=%ld",
                     m_now - 7200 - 100, ch);
    m_db->GetDueChannels(due);
    EXPECT_EQ(due, IdList{(int32_t)ch});

    // Added while automatic updates are off: UpdateMins 0, never due.
    m_db->Exec("UPDATE tblSystemV11 SET UpdateMins=0");
    long off = AddChannel(1, "Off");
    EXPECT_EQ(
        Number("SELECT UpdateMins FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(off)), 0);
    IdList later;
    m_db->GetDueChannels(later);
    // Just the absence of this one id is checked, because the channel made due above may still be
    // in the list.
    EXPECT_EQ(std::count(later.begin(), later.end(), (int32_t)off), 0);
}

TEST_F(FeedDbTest, DeletingAGroupRemovesEverythingBelowItWithTheInfoRows)
{
    long g = AddGroup(1, "G");
    long sub = AddGroup(g, "Sub");
    long a = AddChannel(g, "A");
    long b = AddChannel(sub, "B");
    AddItem(a, "a1");
    AddItem(b, "b1", false, 0, true); // archived items go too
    // This item lies in channel 2, outside the deleted group, and is the single one that may
    // remain.
    long kept = AddItem(2, "kept");
    // Groups get an info row here too, so the count of 0 after the delete covers the rows of
    // groups and channels alike.
    for (long id : {g, sub, a, b})
        ASSERT_TRUE(m_db->SetChannelLogin(id, "user", "pw"));
    CInfoMap http;
    http.Set("ET", "\"stale\"");
    SqlColumnList cols;
    cols.AddText("HttpInfo", http.ToXml());
    m_db->WriteChannelInfo(b, cols);

    EXPECT_TRUE(m_db->DeleteEntryAndRecount(g, true));
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelsV11 WHERE ChannelID IN (" +
                     std::to_string(g) + "," + std::to_string(sub) + "," + std::to_string(a) + "," +
                     std::to_string(b) + ")"),
              0);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11"), 1);
    EXPECT_EQ(ChannelOf(kept), 2);
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelInfo"), 0);

    // A channel that gets a deleted channel's id starts without its login or validators.
    m_db->Exec(
        "DELETE FROM tblChannelsV11 WHERE ChannelID>2"); // make the next id the highest deleted one
    long reused = AddChannel(1, "New");
    CChannelRecord rec;
    ASSERT_TRUE(m_db->LoadChannel(reused, rec));
    EXPECT_EQ(rec.m_strLoginName, "");
    EXPECT_EQ(rec.m_strPassword, "");
    EXPECT_EQ(rec.GetConditionalHeaders(), "");

    long empty = AddGroup(1, "Empty");
    EXPECT_TRUE(m_db->DeleteEntry(empty, true));
    EXPECT_EQ(
        Number("SELECT count(*) FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(empty)), 0);
}

// Older versions left info rows behind when they deleted channels.
TEST_F(FeedDbTest, OrphanInfoRowsGoOnOpenUpgradeAndRepair)
{
    const long kept = AddChannel(1, "Kept");
    ASSERT_TRUE(m_db->SetChannelLogin(kept, "owner", "pw"));
    // Open, Upgrade and RecountAll must each do the clean-up by themselves, so each is run against
    // freshly planted rows.
    const struct
    {
        const char* step;
        std::function<bool(CNewsDataBase&)> run;
    } steps[] = {
        {"open", [](CNewsDataBase& db) { return db.Open(); }},
        {"upgrade", [](CNewsDataBase& db) { return db.Upgrade(); }},
        {"repair", [](CNewsDataBase& db) { return db.RecountAll(); }},
    };
    for (const auto& c : steps)
    {
        // Neither 900 nor -7 has a channel row. The negative id makes sure the clean-up does not
        // skip ids below zero, and the row of the kept channel must outlast all three steps.
        ASSERT_TRUE(m_db->Exec("INSERT INTO tblChannelInfo (ChannelID,LoginName) VALUES "
                               "(900,'stale'),(-7,'stale')"));
        EXPECT_TRUE(c.run(*m_db)) << c.step;
        EXPECT_EQ(Rows("SELECT ChannelID,LoginName FROM tblChannelInfo ORDER BY 1"),
                  std::to_string(kept) + "|owner\n")
            << c.step;
    }
}

TEST_F(FeedDbTest, ANewChannelNeverTakesOverAnOrphanInfoRowOfItsId)
{
    // The next id of each insert is the highest plus one; an orphan row waits there.
    auto plantOrphan = [&]
    {
        const long next = Number("SELECT max(ChannelID)+1 FROM tblChannelsV11");
        CInfoMap http;
        http.Set("ET", "\"stale\"");
        // SqlQuote supplies the surrounding quotes, so its %s stands bare in the statement, while
        // the plain name needs quotes of its own.
        EXPECT_TRUE(m_db->ExecFormat("INSERT INTO tblChannelInfo (ChannelID,LoginName,HttpInfo) "
                                     "VALUES (%ld,'someone',%s)",
                                     next, SqlQuote(http.ToXml())));
        return next;
    };
    const long channelId = plantOrphan();
    EXPECT_EQ(AddChannel(1, "New"), channelId);
    // The orphan has to be planted again, because the channel just added raised the highest id and
    // the group will take the next one.
    const long groupId = plantOrphan();
    EXPECT_EQ(AddGroup(1, "Group"), groupId);
    for (long id : {channelId, groupId})
    {
        CChannelRecord rec;
        ASSERT_TRUE(m_db->LoadChannel(id, rec));
        EXPECT_EQ(rec.m_strLoginName, "") << id;
        EXPECT_EQ(rec.GetConditionalHeaders(), "") << id;
        // The stale row must be gone and not merely blanked: the new entry has no info row at all.
        EXPECT_TRUE(m_db->LacksChannelInfo(id)) << id;
    }
}

TEST_F(FeedDbTest, DeletingTheRecycleChannelEmptiesItAndKeepsItsRow)
{
    long item = AddItem(2, "x");
    // This delete is a soft one: the item is moved to channel -1 and not removed, which gives the
    // recycle channel something to empty.
    ASSERT_TRUE(m_db->DeleteItem(2, item, false, true));
    ASSERT_EQ(ChannelOf(item), -1);
    EXPECT_TRUE(m_db->DeleteEntry(-1, false));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11"), 0);
    EXPECT_TRUE(m_db->HasDeletedBin());
    EXPECT_TRUE(m_db->DeleteEntry(1, true)) << "the root group keeps its row too";
    // Deleting the root clears out channel 2 below it, but the rows of the root and the recycle
    // channel stay.
    EXPECT_EQ(Rows("SELECT ChannelID FROM tblChannelsV11 ORDER BY ChannelID"), "-1\n1\n");
}

TEST_F(FeedDbTest, AGroupCannotMoveOrMergeIntoItselfOrBelowItself)
{
    long g = AddGroup(1, "G");
    long sub = AddGroup(g, "Sub");
    long deep = AddGroup(sub, "Deep");
    long other = AddGroup(1, "Other");
    long ch = AddChannel(sub, "Ch");
    // The three refusals cover the group itself, its child and its grandchild as the target.
    // Accepting one of them would tie the links into a ring and cut the whole branch off from the
    // root.
    EXPECT_FALSE(m_db->MoveToGroup(g, g));
    EXPECT_FALSE(m_db->MoveToGroup(g, sub));
    EXPECT_FALSE(m_db->MoveToGroup(g, deep));
    EXPECT_FALSE(m_db->MergeGroup(g, deep));
    EXPECT_FALSE(m_db->MergeGroup(g, g));
    EXPECT_EQ(Number("SELECT GroupID FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(g)), 1);

    EXPECT_TRUE(m_db->MoveToGroup(deep, other));
    EXPECT_TRUE(m_db->MoveToGroup(ch, other));
    CString path;
    m_db->GetChannelPath(ch, path);
    EXPECT_EQ(path, "News Feeds\\Other\\Ch");
    // The first argument is the group that is dissolved and the second the one that takes its
    // entries. Deep, moved under Other just before, therefore ends up in G, and the row of Other
    // disappears.
    EXPECT_TRUE(m_db->MergeGroup(other, g));
    EXPECT_EQ(
        Number("SELECT count(*) FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(other)), 0);
    m_db->GetChannelPath(deep, path);
    EXPECT_EQ(path, "News Feeds\\G\\Deep");
}

TEST_F(FeedDbTest, ALoopOfGroupLinksInADamagedFileEndsEveryWalk)
{
    long a = AddGroup(1, "A");
    long b = AddGroup(a, "B");
    long ch = AddChannel(b, "Ch");
    // A now has B as its parent while B still has A, so the two form a ring that never reaches the
    // root.
    m_db->ExecFormat("UPDATE tblChannelsV11 SET GroupID=%ld WHERE ChannelID=%ld", b, a);
    CString path;
    m_db->GetChannelPath(ch, path);
    // The climb from Ch passes B and A and stops where B would come round again. The root's title
    // is missing because the ring does not lead there.
    EXPECT_EQ(path, "A\\B\\Ch");
    IdList ids;
    // The walk down meets A again through the ring. It must neither list the starting group nor
    // list B or Ch twice.
    m_db->CollectTree(a, ids, CNewsDataBase::CollectChannels | CNewsDataBase::CollectGroups);
    EXPECT_EQ(Sorted(ids), Sorted({(int32_t)b, (int32_t)ch}));
    // The check holds as soon as one of the two moves is refused. Its main use is that both calls
    // return at all, since testing whether a target lies below a group also follows the looped
    // links.
    EXPECT_FALSE(m_db->MoveToGroup(ch, a) && m_db->MoveToGroup(a, b));
    EXPECT_TRUE(m_db->PurgeBelowBySettings(a));
}

TEST_F(FeedDbTest, LookupsByAddressTreatTheAddressAsALiteral)
{
    long quoted = AddChannel(1, "Q", "http://127.0.0.1/it's");
    // The Url of the service channel begins with the prefix searched for below, yet it must not be
    // found by it. Its Link is set to a different page so that the two columns can be told apart.
    long svc = m_db->AddChannel(1, "S", "http://127.0.0.1/it-svc", CNewsDataBase::TypeService,
                                false, true);
    m_db->ExecFormat("UPDATE tblChannelsV11 SET Link='http://127.0.0.1/page/x' WHERE ChannelID=%ld",
                     svc);
    EXPECT_EQ(m_db->FindChannelByUrl("http://127.0.0.1/it's"), quoted);
    // The quote in this text must stay part of the address being compared. If it ended the
    // literal, the condition after it would match every row; as an address it matches none and the
    // result is 0.
    EXPECT_EQ(m_db->FindChannelByUrl("' OR 1=1 --"), 0);
    IdList found;
    m_db->FindChannelsByPrefix("http://127.0.0.1/it", found);
    EXPECT_EQ(std::count(found.begin(), found.end(), (int32_t)quoted), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), (int32_t)svc), 0)
        << "service channels match by Link";
    IdList byLink;
    m_db->FindChannelsByPrefix("http://127.0.0.1/page/", byLink);
    EXPECT_EQ(byLink, IdList{(int32_t)svc});

    CString value;
    EXPECT_TRUE(m_db->GetChannelValue(quoted, "Url", value));
    EXPECT_EQ(value, "http://127.0.0.1/it's");
    // A column name cannot be passed as a quoted value, so text that goes beyond a plain column
    // name has to be turned down before a statement is built from it.
    EXPECT_FALSE(m_db->GetChannelValue(quoted, "Url FROM tblChannelsV11; --", value));
}

TEST_F(FeedDbTest, APrefixLookupTakesUnderscorePercentAndLetterCaseLiterally)
{
    // The addresses differ just where SQL LIKE is loose: an underscore there stands for one
    // arbitrary character and a percent sign for any run of them. With LIKE, the prefix a_b would
    // also find aXb, and a% would find addresses that hold no percent sign.
    long plain = AddChannel(1, "X", "http://h/aXb/feed");
    long under = AddChannel(1, "U", "http://h/a_b/feed");
    long upper = AddChannel(1, "C", "http://h/A_B/feed");
    long percent = AddChannel(1, "P", "http://h/100%/feed");
    struct
    {
        const char* prefix;
        IdList ids;
    } cases[] = {
        {"http://h/a_b", {(int32_t)under}},
        {"http://h/A_B", {(int32_t)upper}},
        {"http://h/a%", {}},
        {"http://h/100%", {(int32_t)percent}},
        {"http://h/a", {(int32_t)plain, (int32_t)under}},
    };
    for (auto& c : cases)
    {
        IdList found;
        m_db->FindChannelsByPrefix(c.prefix, found);
        // The expected lists are written in the order the channels were added, which is also the
        // order of their ids, so sorting makes the comparison independent of the lookup's order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.ids) << c.prefix;
    }
}

TEST_F(FeedDbTest, FlagBitsAndColumnUpdates)
{
    long ch = AddChannel(1, "F");
    EXPECT_TRUE(m_db->SetChannelFlagEx(ch, CNewsDataBase::FlagGone, true));
    EXPECT_TRUE(m_db->SetChannelFlagEx(ch, CNewsDataBase::FlagNotify, true));
    EXPECT_TRUE(m_db->SetChannelFlagEx(ch, CNewsDataBase::FlagGone, false));
    // Each call changes one bit and keeps the other. Both bits were set and FlagGone was cleared
    // again, so the 1 that remains is FlagNotify.
    EXPECT_EQ(Number("SELECT FlagEx FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(ch)), 1);
    SqlColumnList cols;
    cols.AddText("Title", "Renamed 'x'");
    cols.AddNumber("UpdateMins", 5);
    EXPECT_TRUE(m_db->UpdateChannelColumns(ch, cols));
    EXPECT_EQ(
        Rows("SELECT Title,UpdateMins FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(ch)),
        "Renamed 'x'|5\n");
    EXPECT_TRUE(m_db->SetLastUpdate(ch));
    // The stamp is taken from the clock at the time of the call, which may have moved on since
    // m_now, so the test asks for at least that value and not for equality.
    EXPECT_GE(Number("SELECT LastUpdate FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(ch)),
              m_now);
}

TEST_F(FeedDbTest, ImportOutlineMakesGroupsAndChannels)
{
    COutlineNode top;
    top.m_strTitle = "ignored top";
    // Tech has children and no address, so it becomes a group. B has both an address and a child;
    // the address decides, B becomes a channel and the child is dropped. The children of the top
    // node go straight into group 1.
    COutlineNode tech{
        "Tech",
        "",
        {{"A", "http://127.0.0.1/a", {}}, {"B", "http://127.0.0.1/b", {{"child", "", {}}}}}};
    top.m_children = {tech, {"Loose", "http://127.0.0.1/loose", {}}};
    m_db->ImportOutline(1, top, true);
    EXPECT_EQ(
        Rows("SELECT c.Title,c.IsGroup,g.Title FROM tblChannelsV11 c JOIN tblChannelsV11 g ON "
             "g.ChannelID=c.GroupID WHERE c.ChannelID>2 ORDER BY c.ChannelID"),
        "Tech|1|News Feeds\nA|0|Tech\nB|0|Tech\nLoose|0|News Feeds\n");
}

// Regression: a channel whose feed declared ISO-8859-1 showed an empty title
// in its property sheet, the status bar and the subscribe message, and a
// title typed for it was stored as UTF-8 and shown garbled in the tree.
TEST_F(FeedDbTest, TitlesAreReadAndTypedAsUtf8AndKeptInTheFeedsCodePage)
{
    // The map has to be loaded before the texts are touched, because the code page of a channel is
    // looked up through it from the charset in the Format column.
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile((std::string(TT_TEST_DATA) + "/ccmap_edge_cases.xml").c_str()));
    long latin = AddChannel(1, "L", "http://127.0.0.1/latin");
    long utf8 = AddChannel(1, "U", "http://127.0.0.1/utf8");
    long group = AddGroup(1, "G");
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format='rss|iso-8859-1',Title=%s,"
                                 "Summary=%s WHERE ChannelID=%ld",
                                 SqlQuote("Caf\xe9"), SqlQuote("na\xefve"), latin));
    ASSERT_TRUE(
        m_db->ExecFormat("UPDATE tblChannelsV11 SET Format='rss|utf-8' WHERE ChannelID=%ld", utf8));
    // Reads the columns as raw bytes, without the conversion that GetEntryTextsUtf8 applies, so
    // the checks see what is really stored.
    auto stored = [&](long id) {
        return Rows("SELECT Title,Summary FROM tblChannelsV11 WHERE ChannelID=" +
                    std::to_string(id));
    };

    CString title, summary;
    ASSERT_TRUE(m_db->GetEntryTextsUtf8(latin, title, &summary));
    EXPECT_EQ(title, "Caf\xc3\xa9");
    EXPECT_EQ(summary, "na\xc3\xafve");
    EXPECT_FALSE(m_db->GetEntryTextsUtf8(987654, title));

    ASSERT_TRUE(m_db->SetChannelTitle(latin, "\xc3\x89t\xc3\xa9"));
    // The typed title is five bytes in UTF-8, and stored in ISO-8859-1 it is three, C9 74 E9. The
    // summary must stay as it was, since SetChannelTitle changes the title alone.
    EXPECT_EQ(stored(latin), "\xc9t\xe9|na\xefve\n");
    // The last literal is split because a hex escape takes in all hex digits that follow it, and
    // the letter e is one of them.
    ASSERT_TRUE(m_db->SetEntryTexts(latin, "Cr\xc3\xa8me",
                                    "br\xc3\xbbl\xc3\xa9"
                                    "e"));
    EXPECT_EQ(stored(latin), "Cr\xe8me|br\xfbl\xe9"
                             "e\n");

    // UTF-8 channels, groups and folders keep every byte given.
    ASSERT_TRUE(m_db->SetChannelTitle(utf8, "\xc3\x89t\xc3\xa9"));
    // Six bytes are the five of the title and the bar that separates the columns, so a title that
    // was converted or cut short would not match.
    EXPECT_EQ(stored(utf8).substr(0, 6), "\xc3\x89t\xc3\xa9|");
    // FF never occurs in valid UTF-8, so its survival shows that a group's title is neither
    // checked nor converted. The null stands for no summary given.
    ASSERT_TRUE(m_db->SetEntryTexts(group, "G\xff", nullptr));
    EXPECT_EQ(stored(group).substr(0, 3), "G\xff|");
}
