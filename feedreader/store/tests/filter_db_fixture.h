// Watch rules in a fresh feed database: a rule saved with a pattern on item
// titles, and an item of a channel to test against the rules.
#pragma once

#include "feedreader/store/filter_rule.h"
#include "feed_db_fixture.h"

namespace storetest
{
class FilterDbTest : public storetest::FeedDbTest
{
protected:
    long AddRule(long scope, const char* pattern, long action, long actionData = 0,
                 bool active = true, long expression = CFilterRule::ExpressionNatural)
    {
        CFilterRule rule;
        rule.m_nChannelID = scope;
        rule.m_strName = pattern;
        rule.m_strPattern = pattern;
        rule.m_nField = CFilterRule::FieldTitle;
        rule.m_nExpression = expression;
        rule.m_nAction = action;
        rule.m_nActionData = actionData;
        rule.m_bIsActive = active;
        EXPECT_TRUE(rule.Save());
        return m_db->LastInsertId();
    }
    static CItemRecord Item(long channel, const char* title)
    {
        CItemRecord item;
        item.m_nChannelID = channel;
        item.m_strTitle = title;
        return item;
    }
};
} // namespace storetest
