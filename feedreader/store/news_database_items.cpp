/*
 * Looks up stored items by column value, changes their archive, flag, importance and read state,
 * and runs a filter over items that are already stored. Caller-supplied column names pass a check
 * before they enter SQL text, because a name cannot be quoted the way a value can. Updates of
 * IsRead also mark the channels' counts dirty; the other updates leave counts alone. The filter
 * run gathers a channel or a whole sub-tree, asks a callback about the items found, deletes or
 * moves the matches, and settles the counts once at the end.
 */
#include "feedreader/store/news_database.h"

#include "feedreader/store/store_text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{
// Accepts letters, digits and underscores: "Title" passes, while "a.Title", an empty name and null
// are refused. The cast to unsigned char is needed because isalnum is undefined for the negative
// values a plain char can hold.
bool IsItemColumnName(const char* name)
{
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (!isalnum((unsigned char)*p) && *p != '_') return false;
    return true;
}

// Adds the parentheses, so callers end their SQL with "IN " and append the result. Serves for
// channel ids as well as item ids.
CString ItemIdsInList(const CNewsDataBase::IdList& ids)
{
    return "(" + JoinIds(ids) + ")";
}
} // namespace

// Both bounds are inclusive and 0 means open: (100,0) gives >=100, (100,200) gives both limits,
// (0,200) gives <=200. The test of to comes first, so that (0,0) selects from 0 upwards instead of
// <=0. The text starts with AND and must follow an existing WHERE condition.
CString CNewsDataBase::ReceivedRange(long from, long to)
{
    CString range;
    if (to == 0)
        range.Format(" AND Received>=%ld", from);
    else if (from != 0)
        range.Format(" AND Received>=%ld AND Received<=%ld", from, to);
    else
        range.Format(" AND Received<=%ld", to);
    return range;
}

// Returns 0 for a refused column, a failed query and no match alike. A null value is searched as
// an empty text. With several matches the first row delivered wins, and the query sets no order.
long CNewsDataBase::FindItem(long channelId, const char* column, const char* value)
{
    if (!IsItemColumnName(column)) return 0;
    CString sql;
    sql.Format("SELECT ItemID FROM tblItemsV11 WHERE ChannelID=%ld AND %s=", channelId, column);
    sql += SqlQuote(value ? value : "");
    CSqliteRS rs;
    if (!Query(rs, sql) || rs.IsEOF()) return 0;
    return rs.GetLong("ItemID");
}

bool CNewsDataBase::GetItemValue(long itemId, const char* column, CString& value)
{
    if (!IsItemColumnName(column)) return false;
    CString sql;
    sql.Format("SELECT %s FROM tblItemsV11 WHERE ItemID=%ld", column, itemId);
    CSqliteRS rs;
    if (!Query(rs, sql) || rs.IsEOF()) return false;
    const char* text = rs.GetAt(0);
    // A null here counts as no value, the same as a missing item, and the caller's string keeps
    // what it held.
    if (!text) return false;
    value = text;
    return true;
}

// One refused name refuses the whole call before a query runs. The caller's values are cleared
// after a row has been found, so a failure leaves them as they were.
bool CNewsDataBase::GetItemValues(long itemId, const std::vector<CString>& columns,
                                  std::vector<CString>& values)
{
    SqlColumnList list;
    for (const CString& column : columns)
    {
        if (!IsItemColumnName(column)) return false;
        list.AddText(column, "x");
    }
    if (list.IsEmpty()) return false;
    CString condition;
    condition.Format("ItemID=%ld", itemId);
    CSqliteRS rs;
    if (!Query(rs, list.BuildSelect("tblItemsV11", condition)) || rs.IsEOF()) return false;
    values.clear();
    // Position i in the row is taken as columns[i], which relies on the select list keeping the
    // order in which names were added.
    for (int i = 0; i < (int)columns.size(); ++i)
        values.push_back(CString(rs.GetAt(i)));
    return true;
}

bool CNewsDataBase::SetItemArchived(long itemId, bool archived)
{
    return ExecFormat("UPDATE tblItemsV11 SET IsArchived=%d WHERE ItemID=%ld", archived ? 1 : 0,
                      itemId);
}

bool CNewsDataBase::SetItemsArchived(const IdList& items, bool archived)
{
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET IsArchived=%d WHERE ItemID IN ", archived ? 1 : 0);
    return Exec(sql + ItemIdsInList(items));
}

bool CNewsDataBase::SetItemFlag(long itemId, int flag)
{
    return ExecFormat("UPDATE tblItemsV11 SET Flag=%d WHERE ItemID=%ld", flag, itemId);
}

bool CNewsDataBase::SetItemsFlag(const IdList& items, int flag)
{
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET Flag=%d WHERE ItemID IN ", flag);
    return Exec(sql + ItemIdsInList(items));
}

bool CNewsDataBase::SetItemImportance(long itemId, int importance)
{
    return ExecFormat("UPDATE tblItemsV11 SET Importance=%d WHERE ItemID=%ld", importance, itemId);
}

bool CNewsDataBase::SetItemsImportance(const IdList& items, int importance)
{
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET Importance=%d WHERE ItemID IN ", importance);
    return Exec(sql + ItemIdsInList(items));
}

// The item id alone selects the row; the channel id just says whose counts to mark, so it must be
// the item's own channel. False can also mean that the flag was written but the marking failed.
bool CNewsDataBase::SetItemRead(long channelId, long itemId, bool read)
{
    if (!ExecFormat("UPDATE tblItemsV11 SET IsRead=%d WHERE ItemID=%ld", read ? 1 : 0, itemId))
        return false;
    return MarkCountDirty(channelId);
}

// The channels are not looked up from the items: the caller must pass those the items belong to,
// or their unread counts stay stale.
bool CNewsDataBase::SetItemsRead(const IdList& channels, const IdList& items, bool read)
{
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET IsRead=%d WHERE ItemID IN ", read ? 1 : 0);
    if (!Exec(sql + ItemIdsInList(items))) return false;
    return MarkCountsDirty(channels);
}

bool CNewsDataBase::SetChannelRead(long channelId, long from, long to, bool read)
{
    CString sql;
    sql.Format("UPDATE tblItemsV11 SET IsRead=%d WHERE ChannelID=%ld ", read ? 1 : 0, channelId);
    if (!Exec(sql + ReceivedRange(from, to))) return false;
    return MarkCountDirty(channelId);
}

bool CNewsDataBase::MarkAllInEntry(long id, int action)
{
    const char* start = nullptr;
    switch (action)
    {
    case MarkRead:
        start = "UPDATE tblItemsV11 SET IsRead=1";
        break;
    case MarkUnread:
        start = "UPDATE tblItemsV11 SET IsRead=0";
        break;
    case MarkArchived:
        start = "UPDATE tblItemsV11 SET IsArchived=1";
        break;
    case MarkNotArchived:
        start = "UPDATE tblItemsV11 SET IsArchived=0";
        break;
    // An unknown action leaves before the tree is expanded or a row changed.
    default:
        return false;
    }
    IdList channels;
    ExpandToChannels(id, channels);
    if (!Exec(CString(start) + " WHERE ChannelID IN " + ItemIdsInList(channels))) return false;
    // Archiving does not alter the unread numbers, so just the two read actions mark counts.
    if (action == MarkRead || action == MarkUnread) MarkCountsDirty(channels);
    return true;
}

// A scope of 0 means the tree below entry 1, a group means its tree, and a channel means itself.
// False means that the scope was not found or the items could not be read; a delete or move that
// fails for one item does not change the result.
bool CNewsDataBase::ApplyFilterToStoredItems(long scopeChannelId, const FilterMatch& match)
{
    IdList scope;
    if (scopeChannelId != 0)
    {
        CSqliteRS rs;
        if (!QueryFormat(rs, "SELECT IsGroup FROM tblChannelsV11 WHERE ChannelID=%ld",
                         scopeChannelId) ||
            rs.IsEOF())
            return false;
        if (rs.GetFlag("IsGroup"))
            CollectTree(scopeChannelId, scope, CollectChannels);
        else
            scope.push_back((int32_t)scopeChannelId);
    }
    else
        CollectTree(1, scope, CollectChannels);

    CSqliteRS rs;
    // The LEFT JOIN keeps items whose UpdateMins names no channel; an inner join would drop them
    // from the filter run.
    if (!Query(rs,
               "SELECT a.ChannelID,a.ItemID,a.Title,a.Summary,a.Link,b.Format,o.Format as "
               "'OriginFormat' FROM tblItemsV11 a JOIN tblChannelsV11 b ON a.ChannelID=b.ChannelID "
               "LEFT JOIN tblChannelsV11 o ON o.ChannelID=a.UpdateMins WHERE a.ChannelID IN " +
                   ItemIdsInList(scope)))
        return false;
    IdList touched;
    // Keeps the list free of duplicates: three items deleted from channel 7 leave 7 and the
    // recycle channel in it once.
    auto remember = [&touched](long id)
    {
        if (std::find(touched.begin(), touched.end(), (int32_t)id) == touched.end())
            touched.push_back((int32_t)id);
    };
    for (; !rs.IsEOF(); rs.Next())
    {
        CItemRecord item;
        item.m_nItemID = rs.GetLong("a.ItemID");
        item.m_nChannelID = rs.GetLong("a.ChannelID");
        item.m_strTitle = rs.GetText("a.Title");
        item.m_strSummary = rs.GetText("a.Summary");
        item.m_strLink = rs.GetText("a.Link");
        // Reset for each item, so that an answer given for one cannot carry over to the next.
        int action = 0;
        long actionData = 0;
        CItemRecord converted;
        // Rules are typed in UTF-8; an item is read in the character set its
        // feed declared, also after it left its channel.
        const CItemRecord& texts = CItemRecord::MatchTexts(
            item, FormatCodePage(ItemFormat(rs.Get("b.Format"), rs.Get("OriginFormat"))),
            converted);
        if (!match || !match(texts, action, actionData)) continue;
        // Action 1 deletes and action 2 moves to the channel in actionData; other values leave the
        // item where it is. The channel left and the one receiving are noted together, and just
        // after success.
        if (action == 1)
        {
            if (DeleteItem(item.m_nChannelID, item.m_nItemID, false, false))
            {
                remember(item.m_nChannelID);
                remember(RecycleChannelId);
            }
        }
        else if (action == 2)
        {
            if (MoveItem(item.m_nChannelID, item.m_nItemID, actionData, true))
            {
                remember(item.m_nChannelID);
                remember(actionData);
            }
        }
    }
    // Marking comes before the recount so that the touched channels are included in it, and doing
    // both after the loop saves a recount per item.
    MarkCountsDirty(touched);
    RecountDirty();
    return true;
}
