#include "feedreader/engine/news_feed_store.h"

#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/news_database.h"

#include <map>

long StoreNewsFeed(CNewsFeed& feed, long nGroupId, long* pNewCount, bool bAllowDuplicateChannel,
                   bool bSetGroupOnUpdate, int nTypeEx)
{
    CFilterManager* filters = CFilterManager::Instance();
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return 0;
    std::map<long, bool> moveTargets; // action data → usable as a receiver
    // Rules are typed and alerts shown in UTF-8; the items keep the
    // character set their feed declared.
    int codePage = 0;
    if (const CCharsetMap* map = CCharsetMap::Instance();
        map && !feed.m_channel.m_strCharset.IsEmpty())
        codePage = map->GetCodePage(feed.m_channel.m_strCharset);
    auto route = [filters, &moveTargets, codePage](CItemRecord& item, long& target)
    {
        int action = 0;
        long actionData = 0;
        if (!filters) return true;
        CItemRecord converted;
        const CItemRecord& texts = CItemRecord::MatchTexts(item, codePage, converted);
        if (!filters->Apply(texts, action, actionData)) return true;
        if (action == CFilterRule::ActionAlert)
            PostNotification(NOTIFY_CHANNEL, item.m_nChannelID, texts.m_strTitle);
        else if (action == CFilterRule::ActionDelete)
            return false;
        else if (action == CFilterRule::ActionMove)
        {
            // A target that is gone or is a group would hide the item; it
            // then stays in its own channel.
            auto known = moveTargets.find(actionData);
            if (known == moveTargets.end())
                known =
                    moveTargets.emplace(actionData, CFilterManager::IsMoveTarget(actionData)).first;
            if (known->second) target = actionData;
        }
        return true;
    };
    return db->StoreFeed(feed.m_channel, feed.m_items, nGroupId, pNewCount, bAllowDuplicateChannel,
                         bSetGroupOnUpdate, nTypeEx, route);
}
