/*
 * Checks the stored item counts and the operations that make them stale: purging, deleting,
 * recycling, restoring and moving items. Such changes set IsCountDirty on the channels concerned,
 * and a recount then writes TotalCount and NewCount and clears the mark. Soft deletes move items
 * to channel -1 and note where they came from, which is what a restore reads. The fixture's
 * ChannelOf gives -999 for an item that no longer exists, and Dirty gives a channel's mark, so a
 * sum of 2 over two channels means both are marked.
 */
#include "feed_db_fixture.h"

#include <atomic>

using storetest::FeedDbTest;
using IdList = CNewsDataBase::IdList;

TEST_F(FeedDbTest, ARecountStoresTotalAndUnreadAndClearsTheMark)
{
    long ch = AddChannel(1, "Five");
    // Items 0 and 1 are unread and 2 to 4 are read, which gives a total of 5 with 2 unread.
    for (int i = 0; i < 5; ++i)
        AddItem(ch, ("i" + std::to_string(i)).c_str(), i >= 2);
    long allRead = AddChannel(1, "AllRead");
    AddItem(allRead, "r", true);
    EXPECT_EQ(Dirty(ch), 1);
    EXPECT_TRUE(m_db->RecountDirty());
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(ch)),
              "5|2|0\n");
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(allRead)),
              "1|0\n");
    // The -1 values make sure the call fills in all three numbers. The failed lookup further down
    // must then set the total back to 0 and not leave the earlier 5.
    long total = -1, unread = -1, flags = -1;
    EXPECT_TRUE(m_db->GetChannelCounts(ch, total, unread, flags));
    EXPECT_EQ(total, 5);
    EXPECT_EQ(unread, 2);
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(m_db->GetChannelCounts(9999, total, unread, flags));
    EXPECT_EQ(total, 0);
}

TEST_F(FeedDbTest, ARecountWhoseCancelFlagReadsOneStoresNothing)
{
    long ch = AddChannel(1, "C");
    AddItem(ch, "x");
    // A cancelled recount still reports success, so the return value does not tell whether counts
    // were written. The mark stays at 1, and a later recount can pick the channel up.
    std::atomic<BYTE> cancel{1};
    EXPECT_TRUE(m_db->RecountDirty(&cancel));
    EXPECT_TRUE(m_db->RecountChannels({(int32_t)ch}, &cancel));
    EXPECT_EQ(Rows("SELECT TotalCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(ch)),
              "0|1\n");
    cancel = 0;
    EXPECT_TRUE(m_db->RecountChannels({(int32_t)ch}, &cancel));
    EXPECT_EQ(Rows("SELECT TotalCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=" +
                   std::to_string(ch)),
              "1|0\n");

    EXPECT_TRUE(m_db->MarkCountsDirty({(int32_t)ch, 2}));
    EXPECT_EQ(Dirty(ch) + Dirty(2), 2);
}

TEST_F(FeedDbTest, CountItemsCoversAGroupWithinAReceivedRange)
{
    // The two times are a lower and an upper limit, and 0 leaves that side open. From one day ago
    // on, the item that is 20 days old drops out of the three; up to one day ago, it is the one
    // left in channel B.
    long g = AddGroup(1, "G");
    long a = AddChannel(g, "A"), b = AddChannel(g, "B");
    AddItem(a, "new unread");
    AddItem(b, "new read", true);
    AddItem(b, "old unread", false, 20);
    long total = 0, unread = 0;
    EXPECT_TRUE(m_db->CountItems(true, g, 0, 0, total, unread));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(unread, 2);
    EXPECT_TRUE(m_db->CountItems(true, g, m_now - 86400, 0, total, unread));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(unread, 1);
    EXPECT_TRUE(m_db->CountItems(false, b, 0, m_now - 86400, total, unread));
    EXPECT_EQ(total, 1);
    EXPECT_EQ(unread, 1);
}

TEST_F(FeedDbTest, ASoftPurgeMovesOldUnarchivedItemsToTheRecycleChannelWithTheirOrigin)
{
    long ch = AddChannel(1, "P");
    long old = AddItem(ch, "old", false, 31);
    long archived = AddItem(ch, "archived", false, 31, true);
    long recent = AddItem(ch, "recent", false, 29);
    // Adding items marks the channel as well, so the marks are cleared to make sure that those
    // seen later come from the purge.
    ClearDirty();
    EXPECT_TRUE(m_db->PurgeChannelItems(ch, false, 30));
    EXPECT_EQ(ChannelOf(old), -1);
    EXPECT_EQ(ChannelOf(archived), ch);
    EXPECT_EQ(ChannelOf(recent), ch);
    // In a recycled item two columns take on another meaning: UpdateMins holds the id of the
    // channel it came from, and PurgeDays the time it was moved.
    EXPECT_EQ(Number("SELECT UpdateMins FROM tblItemsV11 WHERE ItemID=" + std::to_string(old)), ch);
    EXPECT_GE(Number("SELECT PurgeDays FROM tblItemsV11 WHERE ItemID=" + std::to_string(old)),
              m_now);
    EXPECT_EQ(Dirty(ch) + Dirty(-1), 2);

    // A hard purge deletes; so does any purge of the recycle channel.
    EXPECT_TRUE(m_db->PurgeChannelItems(ch, true, 10));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ItemID=" + std::to_string(recent)), 0);
    // The recycle channel deletes although a soft purge is asked for, as there is nowhere further
    // to move the items. The one item left in the table is the archived one.
    EXPECT_TRUE(m_db->PurgeChannelItems(-1, false, 0));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=-1"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11"), 1);
}

TEST_F(FeedDbTest, GroupPurgesUseOneModeOrEachChannelsOwnSettings)
{
    long g = AddGroup(1, "G");
    long soft = AddChannel(g, "Soft"), hard = AddChannel(g, "Hard"), never = AddChannel(g, "Never");
    m_db->ExecFormat("UPDATE tblChannelsV11 SET PurgeDays=5,IsHardPurge=0 WHERE ChannelID=%ld",
                     soft);
    m_db->ExecFormat("UPDATE tblChannelsV11 SET PurgeDays=5,IsHardPurge=1 WHERE ChannelID=%ld",
                     hard);
    m_db->ExecFormat("UPDATE tblChannelsV11 SET PurgeDays=0 WHERE ChannelID=%ld", never);
    long s = AddItem(soft, "s", false, 6), h = AddItem(hard, "h", false, 6),
         n = AddItem(never, "n", false, 600);

    EXPECT_TRUE(m_db->PurgeEntryBySettings(g));
    EXPECT_EQ(ChannelOf(s), -1);
    EXPECT_EQ(ChannelOf(h), -999) << "deleted";
    EXPECT_EQ(ChannelOf(n), never);
    EXPECT_TRUE(m_db->PurgeEntryBySettings(never))
        << "a channel without an age limit keeps its items";
    EXPECT_EQ(ChannelOf(n), never);
    EXPECT_FALSE(m_db->PurgeEntryBySettings(9999));

    // Here a single age of 100 days applies to the whole group and overrides the channel's own
    // PurgeDays of 0, so the item that is 600 days old moves after all. Together with the soft
    // channel's item that makes 2 in the recycle channel.
    EXPECT_TRUE(m_db->PurgeCommand(g, false, false, 100));
    EXPECT_EQ(ChannelOf(n), -1);
    EXPECT_EQ(Number("SELECT TotalCount FROM tblChannelsV11 WHERE ChannelID=-1"), 2)
        << "purges recount";
}

TEST_F(FeedDbTest, AutoPurgeLeavesArchivedItemsUnlimitedChannelsAndTheRecycleChannelAlone)
{
    long ch = AddChannel(1, "Auto");
    m_db->ExecFormat("UPDATE tblChannelsV11 SET PurgeDays=1,IsHardPurge=1 WHERE ChannelID=%ld", ch);
    m_db->Exec("UPDATE tblChannelsV11 SET PurgeDays=0 WHERE ChannelID=2");
    long old = AddItem(ch, "old", false, 3);
    long archived = AddItem(ch, "archived", false, 3, true);
    long unlimited = AddItem(2, "unlimited", false, 300);
    long binned = AddItem(2, "binned", false, 300);
    ASSERT_TRUE(m_db->DeleteItem(2, binned, false, false));
    // Puts the previous run far into the past, so that the time found after AutoPurge must have
    // been written by this run.
    m_db->Exec("UPDATE tblSystemV11 SET LastPurge=0");

    EXPECT_TRUE(m_db->AutoPurge());
    EXPECT_EQ(ChannelOf(old), -999);
    EXPECT_EQ(ChannelOf(archived), ch);
    EXPECT_EQ(ChannelOf(unlimited), 2);
    EXPECT_EQ(ChannelOf(binned), -1);
    EXPECT_GE(Number("SELECT LastPurge FROM tblSystemV11"), m_now);
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelsV11 WHERE IsGroup=0 AND IsCountDirty=1"), 0);
}

TEST_F(FeedDbTest, DeletingItemsWhoseOnlySourceIsTheRecycleChannelDeletesThemForGood)
{
    long a = AddItem(2, "a"), b = AddItem(2, "b");
    ASSERT_TRUE(m_db->DeleteItems({2}, {(int32_t)a, (int32_t)b}, false, true));
    EXPECT_EQ(ChannelOf(a), -1);
    EXPECT_EQ(Dirty(2) + Dirty(-1), 2);
    // The arguments still ask for a soft delete, as in the call before. It is the source list
    // holding nothing but -1 that turns it into a final one.
    EXPECT_TRUE(m_db->DeleteItems({-1}, {(int32_t)a}, false, true));
    EXPECT_EQ(ChannelOf(a), -999);

    // With a mixed selection the soft delete leaves recycled items and their origin as they are.
    long c = AddItem(2, "c");
    // Item b is already recycled and came from channel 2. Moving it once more would record -1 as
    // its origin, and a restore could no longer bring it back.
    EXPECT_TRUE(m_db->DeleteItems({-1, 2}, {(int32_t)b, (int32_t)c}, false, true));
    EXPECT_EQ(Rows("SELECT ChannelID,UpdateMins FROM tblItemsV11 ORDER BY ItemID"), "-1|2\n-1|2\n");
    EXPECT_TRUE(m_db->DeleteItem(2, c, true, false));
    EXPECT_EQ(ChannelOf(c), -999);
}

TEST_F(FeedDbTest, RestoringReturnsItemsToTheirOriginEvenWhenItIsGone)
{
    long gone = AddChannel(1, "Gone");
    long a = AddItem(2, "a"), b = AddItem(gone, "b");
    long untouched = AddItem(2, "never moved");
    ASSERT_TRUE(m_db->DeleteItems({2, (int32_t)gone}, {(int32_t)a, (int32_t)b}, false, true));
    // Item b survives this because it already lies in the recycle channel. Its origin is kept as a
    // bare id, so the restore puts it back under that id although the channel row is gone.
    ASSERT_TRUE(m_db->DeleteEntry(gone, false));
    ClearDirty();

    EXPECT_TRUE(m_db->RestoreItems({(int32_t)a, (int32_t)b, (int32_t)untouched}));
    EXPECT_EQ(ChannelOf(a), 2);
    EXPECT_EQ(ChannelOf(b), gone);
    EXPECT_EQ(ChannelOf(untouched), 2) << "an item without an origin stays where it is";
    EXPECT_EQ(Dirty(2) + Dirty(-1), 2);
    EXPECT_TRUE(m_db->RestoreItems({})) << "nothing to restore";

    long folder = m_db->AddFolder(1, "Folder");
    // Moving an item to a folder records its origin too, so RestoreItems also brings it back from
    // there and not just from the recycle channel.
    ASSERT_TRUE(m_db->MoveItem(2, a, folder, true));
    EXPECT_EQ(ChannelOf(a), folder);
    EXPECT_EQ(Dirty(folder), 1);
    EXPECT_TRUE(m_db->RestoreItems({(int32_t)a}));
    EXPECT_EQ(ChannelOf(a), 2);
}
