// The store step of a download: a parsed feed goes into the database, the
// watch filters deciding about each new item (alert, drop, or move into
// another channel).
#pragma once

class CNewsFeed;

// Writes the feed through CNewsDataBase::StoreFeed on the process's database.
// Each new item is shown to the active watch rules first: an alert posts a
// channel notification and stores the item, a delete drops it, a move stores
// it in the target channel when that is a channel or folder that exists.
// The channel id, 0 on failure or without a database.
long StoreNewsFeed(CNewsFeed& feed, long nGroupId, long* pNewCount, bool bAllowDuplicateChannel,
                   bool bSetGroupOnUpdate, int nTypeEx);
