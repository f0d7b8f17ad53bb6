/*
 * Runs the item functions of CNewsDataBase against a real database: lookups, column reads, flag
 * and read setters, marks over a whole group, and filter runs over stored items. The fixture tests
 * add rows through the FeedDbTest helpers, call m_db, then read the tables back as text or
 * numbers. Where recounting matters, ClearDirty stands between adding the rows and the call under
 * test, so that a dirty mark found afterwards comes from that call. Channel 2 is used without
 * being added here, and 1 is the root group.
 */
#include "feed_db_fixture.h"
#include "feedreader/store/charset_map.h"

#include <algorithm>
#include <string>
#include <vector>

using storetest::FeedDbTest;
using IdList = CNewsDataBase::IdList;

TEST(ReceivedRange, BoundsAppearOnlyWhenSet)
{
    // The result starts with AND, so it can only follow another condition. A 0 bound means unset,
    // yet with both unset a lower bound is still written.
    EXPECT_EQ(CNewsDataBase::ReceivedRange(0, 0), " AND Received>=0");
    EXPECT_EQ(CNewsDataBase::ReceivedRange(100, 0), " AND Received>=100");
    EXPECT_EQ(CNewsDataBase::ReceivedRange(100, 200), " AND Received>=100 AND Received<=200");
    EXPECT_EQ(CNewsDataBase::ReceivedRange(0, 200), " AND Received<=200");
}

TEST_F(FeedDbTest, FindItemComparesTheValueAsALiteral)
{
    long quoted = AddItem(2, "it's 'quoted'");
    AddItem(2, "other");
    // The same title is stored in another channel first, so a search that ignored the channel
    // could answer that item's lower id.
    long elsewhere = AddChannel(1, "Elsewhere");
    AddItem(elsewhere, "same");
    long same = AddItem(2, "same");
    EXPECT_EQ(m_db->FindItem(2, "Title", "it's 'quoted'"), quoted);
    EXPECT_EQ(m_db->FindItem(2, "GUID", "same"), same);
    // Pasted in unquoted, this text would close the literal and make the condition true for any
    // row. As a literal it equals no title, so the answer is 0.
    EXPECT_EQ(m_db->FindItem(2, "Title", "' OR '1'='1"), 0);
    EXPECT_EQ(m_db->FindItem(2, "Title", "missing"), 0);
    // A column name cannot be quoted as a value is. Taken as it stands, it would give Title=Title
    // OR 1='x', which holds for every item with a title.
    EXPECT_EQ(m_db->FindItem(2, "Title=Title OR 1", "x"), 0) << "only plain column names";
}

TEST_F(FeedDbTest, ItemValuesAreReadByColumnAndNullIsNoValue)
{
    long item = AddItem(2, "t");
    CString value = "unchanged";
    // A NULL column and a missing item both answer false, and the caller's string keeps what it
    // held.
    EXPECT_FALSE(m_db->GetItemValue(item, "EnclosureUrl", value)) << "no enclosure address";
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(m_db->GetItemValue(item, "link", value));
    EXPECT_EQ(value, "http://127.0.0.1/t");
    EXPECT_FALSE(m_db->GetItemValue(9999, "link", value));

    std::vector<CString> values;
    // Reading several columns treats NULL differently: it becomes an empty string and the call
    // still succeeds. Only the missing item makes it fail.
    EXPECT_TRUE(m_db->GetItemValues(item, {"title", "link", "EnclosureUrl"}, values));
    EXPECT_EQ(values, (std::vector<CString>{"t", "http://127.0.0.1/t", ""}));
    EXPECT_FALSE(m_db->GetItemValues(9999, {"title"}, values));
}

TEST_F(FeedDbTest, ArchiveFlagAndImportanceSettersLeaveTheCountsAlone)
{
    long a = AddItem(2, "a"), b = AddItem(2, "b"), c = AddItem(2, "c");
    ClearDirty();
    EXPECT_TRUE(m_db->SetItemArchived(a, true));
    EXPECT_TRUE(m_db->SetItemsArchived({(int32_t)b, (int32_t)c}, true));
    EXPECT_TRUE(m_db->SetItemsArchived({(int32_t)c}, false));
    EXPECT_TRUE(m_db->SetItemFlag(a, 3));
    EXPECT_TRUE(m_db->SetItemsFlag({(int32_t)b, (int32_t)c}, 2));
    EXPECT_TRUE(m_db->SetItemImportance(c, 1));
    EXPECT_TRUE(m_db->SetItemsImportance({(int32_t)a}, 2));
    EXPECT_TRUE(m_db->SetItemsFlag({}, 9)) << "an empty list changes nothing";
    // Item c was archived with b and then released, so it ends with 0. The flag 9 sent with the
    // empty list shows up in no row.
    EXPECT_EQ(Rows("SELECT IsArchived,Flag,Importance FROM tblItemsV11 ORDER BY ItemID"),
              "1|3|2\n1|2|0\n0|2|1\n");
    EXPECT_EQ(Dirty(2), 0);
}

TEST_F(FeedDbTest, ReadMarksMarkTheChannelsForARecount)
{
    long other = AddChannel(1, "Other");
    // The last argument makes this item old enough to fall before the limit of five days used
    // below, while fresh stays after it.
    long old = AddItem(2, "old", false, 10);
    long fresh = AddItem(2, "fresh");
    long o = AddItem(other, "o");
    ClearDirty();

    EXPECT_TRUE(m_db->SetItemRead(2, fresh, true));
    EXPECT_EQ(Dirty(2), 1);
    EXPECT_EQ(Dirty(other), 0);
    ClearDirty();
    EXPECT_TRUE(m_db->SetItemsRead({(int32_t)2, (int32_t)other}, {(int32_t)old, (int32_t)o}, true));
    // The sum reaches 2 only when both channels carry their mark.
    EXPECT_EQ(Dirty(2) + Dirty(other), 2);

    // A range limits the change by Received; 0 and 0 take every item.
    ClearDirty();
    // The range runs from 0, meaning no lower bound, to five days ago. Only old turns unread,
    // which gives 0 for it and leaves 1 for fresh.
    EXPECT_TRUE(m_db->SetChannelRead(2, 0, m_now - 5 * 86400, false));
    EXPECT_EQ(Rows("SELECT IsRead FROM tblItemsV11 WHERE ChannelID=2 ORDER BY ItemID"), "0\n1\n");
    EXPECT_TRUE(m_db->SetChannelRead(2, 0, 0, true));
    EXPECT_EQ(Rows("SELECT IsRead FROM tblItemsV11 WHERE ChannelID=2 ORDER BY ItemID"), "1\n1\n");
    EXPECT_EQ(Dirty(2), 1);
}

TEST_F(FeedDbTest, MarkAllInEntryCoversEveryChannelBelowAGroup)
{
    long g = AddGroup(1, "G");
    long sub = AddGroup(g, "Sub");
    // A lies directly in G and B one group deeper, so the mark has to descend through nested
    // groups to reach b1.
    long a = AddChannel(g, "A"), b = AddChannel(sub, "B");
    AddItem(a, "a1");
    AddItem(b, "b1");
    long outside = AddItem(2, "outside");
    ClearDirty();

    EXPECT_TRUE(m_db->MarkAllInEntry(g, CNewsDataBase::MarkArchived));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE IsArchived=1"), 2);
    EXPECT_EQ(Dirty(a) + Dirty(b), 0) << "archiving leaves the counts alone";
    EXPECT_TRUE(m_db->MarkAllInEntry(g, CNewsDataBase::MarkRead));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE IsRead=1"), 2);
    EXPECT_EQ(Dirty(a) + Dirty(b), 2);
    // An entry may also be a single channel: a1 is released, b1 stays archived, and the count
    // drops from 2 to 1.
    EXPECT_TRUE(m_db->MarkAllInEntry(a, CNewsDataBase::MarkNotArchived));
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE IsArchived=1"), 1);
    EXPECT_EQ(Number("SELECT IsRead FROM tblItemsV11 WHERE ItemID=" + std::to_string(outside)), 0);
    // A number that is none of the known marks is refused.
    EXPECT_FALSE(m_db->MarkAllInEntry(a, 7));
}

TEST_F(FeedDbTest, AFilterRunMovesOrRecyclesMatchingStoredItemsOfItsScope)
{
    long g = AddGroup(1, "G");
    long a = AddChannel(g, "A");
    long target = m_db->AddFolder(1, "Target");
    long m1 = AddItem(2, "match one");
    long m2 = AddItem(a, "match two");
    long keep = AddItem(a, "keep");
    long binned = AddItem(2, "match binned");
    // The item is not erased but moved to the recycle channel, whose id is -1.
    ASSERT_TRUE(m_db->DeleteItem(2, binned, false, true));
    ClearDirty();

    // A filter answers true to pick an item and says through action and data what to do with it: 2
    // moves it to the channel in data, 1 recycles it. Both are set here even for items that don't
    // match, so the run must go by the result alone.
    auto moveMatches = [&](const CItemRecord& item, int& action, long& data)
    {
        action = 2;
        data = target;
        return item.m_strTitle.Find("match") == 0 && !item.m_strLink.IsEmpty();
    };
    EXPECT_TRUE(m_db->ApplyFilterToStoredItems(0, moveMatches));
    EXPECT_EQ(ChannelOf(m1), target);
    EXPECT_EQ(ChannelOf(m2), target);
    EXPECT_EQ(ChannelOf(keep), a);
    EXPECT_EQ(ChannelOf(binned), -1) << "the recycle channel lies outside the root group";
    // A moved item keeps the id of the channel it came from in UpdateMins.
    EXPECT_EQ(Number("SELECT UpdateMins FROM tblItemsV11 WHERE ItemID=" + std::to_string(m2)), a);
    EXPECT_EQ(
        Number("SELECT TotalCount FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(target)),
        2)
        << "the run recounts what it changed";

    auto recycleKeep = [&](const CItemRecord& item, int& action, long& data)
    {
        action = 1;
        data = 0;
        return item.m_strTitle == "keep";
    };
    EXPECT_TRUE(m_db->ApplyFilterToStoredItems(g, recycleKeep));
    EXPECT_EQ(ChannelOf(keep), -1);
    // The two are the item binned at the start and keep, which this run recycled.
    EXPECT_EQ(Number("SELECT TotalCount FROM tblChannelsV11 WHERE ChannelID=-1"), 2);
    EXPECT_FALSE(m_db->ApplyFilterToStoredItems(9999, recycleKeep))
        << "a scope that does not exist";
}

// Regression: a watch rule typed with an accented word never hit the items of
// a channel whose feed declared ISO-8859-1, as it was matched with their bytes.
TEST_F(FeedDbTest, StoredItemsMeetTheRulesInUtf8WhateverTheirFeedsCharacterSet)
{
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile((std::string(TT_TEST_DATA) + "/ccmap_edge_cases.xml").c_str()));
    long latin = AddChannel(1, "Latin", "http://127.0.0.1/latin");
    // Format holds the format name and the character set, parted by a bar. The second part decides
    // how the bytes of the channel's items are read.
    ASSERT_TRUE(m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET Format='rss|iso-8859-1' WHERE ChannelID=%ld", latin));
    // In ISO-8859-1 the accented letters are the single bytes E9 and E8; in UTF-8 they are C3 A9
    // and C3 A8. The rule below looks for the UTF-8 form, so it can hit this title only after a
    // conversion.
    long accented = AddItem(latin, "Caf\xe9 cr\xe8me");
    long plain = AddItem(2, "Caf\xc3\xa9 noir");
    std::vector<std::string> seen;
    auto recycleCafe = [&](const CItemRecord& item, int& action, long& data)
    {
        action = 1;
        data = 0;
        seen.push_back(item.m_strTitle.GetString());
        return item.m_strTitle.Find("Caf\xc3\xa9") == 0;
    };
    EXPECT_TRUE(m_db->ApplyFilterToStoredItems(0, recycleCafe));
    EXPECT_EQ(ChannelOf(accented), -1);
    EXPECT_EQ(ChannelOf(plain), -1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Caf\xc3\xa9 cr\xc3\xa8me"), seen.end());
    EXPECT_EQ(Rows("SELECT Title FROM tblItemsV11 WHERE ItemID=" + std::to_string(accented)),
              "Caf\xe9 cr\xe8me\n")
        << "the item keeps its feed's bytes";
}
