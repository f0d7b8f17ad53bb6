/*
 * Checks which stored rules a filter manager loads, which of them acts on an item, and what a job
 * run does to items already in the database. Rules are written to the table first and then read by
 * Initialize or ReloadRules; Apply only reports an action and its data, while Run carries the
 * actions out.
 */
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/thread_object.h"
#include "feedreader/store/tests/filter_db_fixture.h"

#include <gtest/gtest.h>

namespace
{
using storetest::FilterDbTest;

TEST_F(FilterDbTest, OnlyActiveRulesLoadAndTheFirstHitActs)
{
    // Both storm rules match the same item, so the one added first decides: action 2 with data 11.
    AddRule(0, "storm", 2, 11);
    AddRule(0, "storm", 1);
    AddRule(0, "calm", 1, 0, false);
    CFilterManager manager;
    ASSERT_TRUE(manager.Initialize());
    ASSERT_EQ(manager.GetRules().size(), 2u);

    int action = -1;
    long data = -1;
    EXPECT_TRUE(manager.Apply(Item(2, "a storm"), action, data));
    EXPECT_EQ(action, 2);
    EXPECT_EQ(data, 11);
    EXPECT_FALSE(manager.Apply(Item(2, "calm seas"), action, data))
        << "inactive rules are not loaded";

    // The manager works from its loaded rules, so a change in the table needs ReloadRules. With
    // the move rule off, the second storm rule, action 1, becomes the first hit.
    m_db->Exec("UPDATE tblFiltersV11 SET IsActive=0 WHERE Pattern='storm' AND Action=2");
    manager.ReloadRules();
    ASSERT_TRUE(manager.Apply(Item(2, "a storm"), action, data));
    EXPECT_EQ(action, 1);
}

TEST_F(FilterDbTest, TheJobMovesAndRecyclesStoredItemsButNeverIntoAGroupOrAMissingChannel)
{
    long a = AddChannel(1, "A");
    long folder = m_db->AddFolder(1, "Folder");
    long group = AddGroup(1, "Group");
    long storm = AddItem(a, "storm");
    long spam = AddItem(a, "spam");
    long toGroup = AddItem(a, "into group");
    long toGone = AddItem(a, "into gone");
    AddRule(0, "storm", 2, folder);
    AddRule(0, "spam", 1);
    AddRule(0, "into group", 2, group);
    AddRule(0, "into gone", 2, 4242);
    CFilterManager manager;
    manager.Initialize();
    CThreadObjectData data;
    manager.Run(&data);
    EXPECT_EQ(ChannelOf(storm), folder);
    EXPECT_EQ(ChannelOf(spam), CNewsDataBase::RecycleChannelId);
    EXPECT_EQ(ChannelOf(toGroup), a);
    EXPECT_EQ(ChannelOf(toGone), a);

    // The same rule moved an item with this title in the first run, so only the cancellation can
    // keep this one in place.
    long more = AddItem(a, "storm");
    data.SetCancelled();
    manager.Run(&data);
    EXPECT_EQ(ChannelOf(more), a) << "a cancelled job applies nothing";
}

TEST_F(FilterDbTest, WithoutADatabaseNothingLoadsAndNothingIsWritten)
{
    AddRule(0, "storm", 1);
    m_db.reset();
    CFilterManager manager;
    // Initialize succeeds even without a database; the empty rule list is what shows that nothing
    // was read.
    EXPECT_TRUE(manager.Initialize());
    EXPECT_TRUE(manager.GetRules().empty());
    CFilterRule rule;
    rule.m_nFilterID = 1;
    EXPECT_FALSE(rule.SetColumn("IsActive", 0));
    EXPECT_FALSE(rule.Save());
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
}
} // namespace
