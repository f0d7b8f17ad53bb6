/*
 * Maintains the stored item counts and removes, recycles or restores items. Changes to items do
 * not adjust the counts directly: they set IsCountDirty on the affected channels, and RecountDirty
 * later works through the marked ones. A soft removal moves items to the recycle channel and
 * reuses two item columns, UpdateMins for the channel they came from and PurgeDays for the time of
 * the move. RestoreItems depends on that origin to send them back. Purges go by the Received time
 * and spare archived items.
 */
#include "feedreader/store/news_database.h"

#include "feedreader/store/store_text.h"

#include <set>

namespace
{
CString CountIdsInList(const CNewsDataBase::IdList& ids)
{
    return "(" + JoinIds(ids) + ")";
}

// Turns the flag into the callback that RecountQuery takes; no flag gives an empty function.
// Relaxed order is enough because only the flag's own value is read, and nothing but 1 counts as
// cancelled.
std::function<bool()> Cancelled(CNewsDataBase::CancelFlag cancel)
{
    if (!cancel) return {};
    return [cancel] { return cancel->load(std::memory_order_relaxed) == 1; };
}

// The product is computed in long long because long may have 32 bits: 30000 days are 2592000000
// seconds, beyond 2147483647. With now 1000000 and 10 days the cutoff is 1000000-864000=136000.
long Cutoff(long now, long days)
{
    return (long)((long long)now - (long long)days * 86400);
}
} // namespace

bool CNewsDataBase::RecountChannels(const IdList& ids, CancelFlag cancel)
{
    return RecountQuery("SELECT ChannelID FROM tblChannelsV11 WHERE ChannelID IN " +
                            CountIdsInList(ids),
                        Cancelled(cancel));
}

// Groups are skipped even when they are marked, so only channels are recounted here.
bool CNewsDataBase::RecountDirty(CancelFlag cancel)
{
    return RecountQuery("SELECT ChannelID FROM tblChannelsV11 WHERE IsGroup=0 AND IsCountDirty=1",
                        Cancelled(cancel));
}

// Reads the stored counts, which can lag behind the items while IsCountDirty is set. On failure
// total and unread are 0, but flags keeps the caller's value.
bool CNewsDataBase::GetChannelCounts(long id, long& total, long& unread, long& flags)
{
    total = 0;
    unread = 0;
    CSqliteRS rs;
    if (!QueryFormat(
            rs, "SELECT TotalCount,NewCount,FlagEx FROM tblChannelsV11 WHERE ChannelID=%ld", id) ||
        rs.IsEOF())
        return false;
    total = rs.GetLong("TotalCount");
    unread = rs.GetLong("NewCount");
    flags = rs.GetLong("FlagEx");
    return true;
}

bool CNewsDataBase::MarkCountDirty(long id)
{
    return ExecFormat("UPDATE tblChannelsV11 SET IsCountDirty=1 WHERE ChannelID=%ld", id);
}

bool CNewsDataBase::MarkCountsDirty(const IdList& ids)
{
    return Exec("UPDATE tblChannelsV11 SET IsCountDirty=1 WHERE ChannelID IN " +
                CountIdsInList(ids));
}

// Counts the item rows themselves instead of using the stored numbers, so dirty marks do not
// matter. A group is counted as the sum of all channels below it.
bool CNewsDataBase::CountItems(bool isGroup, long id, long from, long to, long& total, long& unread)
{
    total = 0;
    unread = 0;
    CString condition;
    if (isGroup)
    {
        IdList ids;
        CollectTree(id, ids, CollectChannels);
        condition = "ChannelID IN " + CountIdsInList(ids);
    }
    else
        condition.Format("ChannelID=%ld", id);
    CSqliteRS rs;
    // The CASE has no ELSE, so read items yield NULL and sum passes over them. The text from
    // ReceivedRange is appended directly to the condition, so it has to bring its own AND.
    if (!Query(rs, "SELECT count(*) as 'total', sum(case when IsRead=0 then 1 end) as 'unread' "
                   "FROM tblItemsV11 "
                   "WHERE " +
                       condition + ReceivedRange(from, to)) ||
        rs.IsEOF())
        return false;
    total = rs.GetLong("total");
    unread = rs.GetLong("unread");
    return true;
}

// Items received before the cutoff go; one received exactly at the cutoff stays. Items of the
// recycle channel are deleted even when hard is false, as they have nowhere further to go.
bool CNewsDataBase::PurgeChannelItems(long channelId, bool hard, long days)
{
    long now = Now();
    long cutoff = Cutoff(now, days);
    if (hard || channelId == RecycleChannelId)
    {
        if (!ExecFormat(
                "DELETE FROM tblItemsV11 WHERE ChannelID=%ld AND IsArchived=0 AND Received<%ld",
                channelId, cutoff))
            return false;
        return MarkCountDirty(channelId);
    }
    // SQL evaluates the right-hand sides against the old row, so UpdateMins receives the former
    // ChannelID although ChannelID is set to -1 in the same statement.
    if (!ExecFormat("UPDATE tblItemsV11 SET UpdateMins=ChannelID,PurgeDays=%ld,ChannelID=-1 WHERE "
                    "ChannelID=%ld AND "
                    "IsArchived=0 AND Received<%ld",
                    now, channelId, cutoff))
        return false;
    return MarkCountsDirty({(int32_t)channelId, (int32_t)RecycleChannelId});
}

// Applies one age limit to every channel below the group in a single statement, ignoring the
// channels' own settings.
bool CNewsDataBase::PurgeGroupItems(long groupId, bool hard, long days)
{
    long now = Now();
    IdList ids;
    CollectTree(groupId, ids, CollectChannels);
    CString condition;
    condition.Format("IsArchived=0 AND Received<%ld AND ChannelID IN ", Cutoff(now, days));
    condition += CountIdsInList(ids);
    bool ok;
    if (hard)
        ok = Exec("DELETE FROM tblItemsV11 WHERE " + condition);
    else
    {
        CString sql;
        sql.Format("UPDATE tblItemsV11 SET UpdateMins=ChannelID,PurgeDays=%ld,ChannelID=-1 WHERE ",
                   now);
        ok = Exec(sql + condition);
        // Added only after the condition was built, so the recycle channel is marked for
        // recounting but its items are not purged.
        ids.push_back((int32_t)RecycleChannelId);
    }
    return ok && MarkCountsDirty(ids);
}

namespace
{
// Purges each channel by its own PurgeDays and IsHardPurge. False means that the rows directly
// under groupId could not be read; the results of nested groups and single channels are not passed
// up.
bool PurgeBelow(CNewsDataBase& db, long groupId, std::set<long>& walked)
{
    if (!walked.insert(groupId).second) return true;
    CSqliteRS rs;
    if (!db.QueryFormat(
            rs,
            "SELECT IsGroup,ChannelID,PurgeDays,IsHardPurge FROM tblChannelsV11 WHERE GroupID=%ld",
            groupId))
        return false;
    for (; !rs.IsEOF(); rs.Next())
    {
        long id = rs.GetLong("ChannelID");
        if (rs.GetFlag("IsGroup"))
            PurgeBelow(db, id, walked);
        else if (rs.GetLong("PurgeDays") > 0)
            db.PurgeChannelItems(id, rs.GetFlag("IsHardPurge"), rs.GetLong("PurgeDays"));
    }
    return true;
}
} // namespace

bool CNewsDataBase::PurgeBelowBySettings(long groupId)
{
    std::set<long> walked;
    return PurgeBelow(*this, groupId, walked);
}

// Purges one entry by what is stored for it. A group's own PurgeDays is not used; the channels
// below it each apply theirs.
bool CNewsDataBase::PurgeEntryBySettings(long id)
{
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT IsGroup,ChannelID,PurgeDays,IsHardPurge FROM tblChannelsV11 WHERE "
                     "ChannelID=%ld",
                     id) ||
        rs.IsEOF())
        return false;
    if (rs.GetFlag("IsGroup"))
        PurgeBelowBySettings(id);
    else if (rs.GetLong("PurgeDays") >
             0) // a channel without an age limit is never purged by its settings
        PurgeChannelItems(id, rs.GetFlag("IsHardPurge"), rs.GetLong("PurgeDays"));
    RecountDirty();
    return true;
}

// Purges with the limit given by the caller, even for channels that have no limit of their own.
// The recount runs once at the end, after all marks are set.
bool CNewsDataBase::PurgeEntry(long id, bool hard, long days)
{
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT IsGroup,ChannelID,PurgeDays,IsHardPurge FROM tblChannelsV11 WHERE "
                     "ChannelID=%ld",
                     id))
        return false;
    if (!rs.IsEOF())
    {
        if (rs.GetFlag("IsGroup"))
            PurgeGroupItems(id, hard, days);
        else
            PurgeChannelItems(id, hard, days);
    }
    RecountDirty();
    return true;
}

bool CNewsDataBase::PurgeCommand(long id, bool useOwnSettings, bool hard, long days)
{
    return useOwnSettings ? PurgeEntryBySettings(id) : PurgeEntry(id, hard, days);
}

// Starts at 0, the top of the tree. If the top rows cannot be read, it returns before
// SetLastPurge.
bool CNewsDataBase::AutoPurge()
{
    if (!PurgeBelowBySettings(0)) return false;
    RecountDirty();
    SetLastPurge();
    return true;
}

// Items are selected by ItemID alone; channels serves only for the dirty marks, so the caller must
// name every channel the items come from. With mark false, marking is left to the caller.
bool CNewsDataBase::MoveItems(const IdList& channels, const IdList& items, long target, bool mark)
{
    // Items already in the target keep the origin they have: moving an item
    // of the recycle channel there again must not lose where it came from.
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET UpdateMins=ChannelID,PurgeDays=%ld,ChannelID=%ld WHERE "
               "ChannelID<>%ld AND "
               "ItemID IN ",
               Now(), target, target);
    if (!Exec(sql + CountIdsInList(items))) return false;
    if (!mark) return true;
    IdList dirty = channels;
    dirty.push_back((int32_t)target);
    return MarkCountsDirty(dirty);
}

bool CNewsDataBase::MoveItem(long channelId, long itemId, long target, bool mark)
{
    return MoveItems({(int32_t)channelId}, {(int32_t)itemId}, target, mark);
}

// Items deleted from the recycle channel alone are removed for good. A list that names other
// channels as well is not switched to hard, and MoveItems then leaves items already recycled where
// they are.
bool CNewsDataBase::DeleteItems(const IdList& channels, const IdList& items, bool hard, bool mark)
{
    if (channels.size() == 1 && channels[0] == RecycleChannelId) hard = true;
    if (!hard) return MoveItems(channels, items, RecycleChannelId, mark);
    if (!Exec("DELETE FROM tblItemsV11 WHERE ItemID IN " + CountIdsInList(items))) return false;
    return !mark || MarkCountsDirty(channels);
}

bool CNewsDataBase::DeleteItem(long channelId, long itemId, bool hard, bool mark)
{
    return DeleteItems({(int32_t)channelId}, {(int32_t)itemId}, hard, mark);
}

// The origins are read before the update, because those channels need a recount too. Having
// nothing to restore counts as success.
bool CNewsDataBase::RestoreItems(const IdList& items)
{
    // Only items that carry an origin move: an item that never left its
    // channel has none, and restoring it must not take it out of its channel.
    const CString moved = " AND UpdateMins IS NOT NULL AND UpdateMins<>0";
    CSqliteRS rs;
    if (!Query(rs, "SELECT DISTINCT UpdateMins FROM tblItemsV11 WHERE ItemID IN " +
                       CountIdsInList(items) + moved))
        return false;
    if (rs.IsEOF()) return true;
    IdList dirty;
    for (; !rs.IsEOF(); rs.Next())
        dirty.push_back((int32_t)rs.GetLong("UpdateMins"));
    if (!Exec("UPDATE tblItemsV11 SET ChannelID=UpdateMins WHERE ItemID IN " +
              CountIdsInList(items) + moved))
        return false;
    dirty.push_back((int32_t)RecycleChannelId);
    return MarkCountsDirty(dirty);
}
