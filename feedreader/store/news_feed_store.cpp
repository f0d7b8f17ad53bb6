// CNewsFeed::Store: a parsed feed into the database, and the helpers it uses
// for duplicates and untitled items.
#include "feedreader/store/feed_utils.h"
#include "feedreader/store/filter_manager.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_feed.h"
#include "feedreader/store/reader_link.h"
#include "feedreader/store/stored_password.h"

#include <algorithm>
#include <exception>
#include <map>

namespace
{
// The item columns the store writes, with the item's values.
void AddItemColumns(SqlColumnList& columns, const CItemRecord& item, long channelId, long received)
{
    // Store takes the column names from one call of this and binds the values of later calls by
    // position. The same columns must therefore be added in the same order whatever the item
    // holds, so an empty field is still added and nothing here may depend on the item.
    columns.AddNumber("ChannelID", channelId);
    columns.AddNumber("IsNew", 0);
    columns.AddNumber("IsRead", 0);
    columns.AddNumber("IsArchived", 0);
    columns.AddNumber("Importance", 0);
    columns.AddNumber("Flag", 0);
    columns.AddText("Link", item.m_strLink, true);
    // The placeholder goes into the row alone; item.m_strTitle stays empty. It is reached when
    // MakeTitle found neither a summary nor a content to build a title from.
    columns.AddText("Title", item.m_strTitle.IsEmpty() ? "(no title)" : item.m_strTitle.GetString(),
                    true);
    columns.AddText("Subject", item.m_strSubject, true);
    columns.AddText("Summary", item.m_strSummary, true);
    columns.AddText("Content", item.m_strContent, true);
    columns.AddText("Category", item.m_strCategory, true);
    columns.AddText("Comments", item.m_strComments, true);
    columns.AddText("Source", item.m_strSource, true);
    columns.AddText("EnclosureUrl", item.m_strEnclosureUrl, true);
    columns.AddText("EnclosureType", item.m_strEnclosureType, true);
    columns.AddNumber("Created", item.m_tCreated);
    columns.AddNumber("Issued", item.m_tIssued);
    columns.AddNumber("Modified", item.m_tModified);
    columns.AddText("AuthorName", item.m_strAuthorName, true);
    columns.AddText("AuthorUrl", item.m_strAuthorUrl, true);
    columns.AddText("AuthorEmail", item.m_strAuthorEmail, true);
    columns.AddNumber("Received", received);
    columns.AddText("GUID", item.m_strGUID, true);
}
} // namespace

// Fills an empty title from the summary or, failing that, from the content. A title that came with
// the feed is kept, and with all three empty the item stays untitled.
void CItemRecord::MakeTitle(CItemRecord& item)
{
    if (!item.m_strTitle.IsEmpty()) return;
    const CString& source = item.m_strSummary.IsEmpty() ? item.m_strContent : item.m_strSummary;
    if (source.IsEmpty()) return;
    item.m_strTitle = StripTagsAndTruncate(source, 48, 64);
}

// Looks the item up in one channel by a single key, the first of GUID, link and title that is not
// empty. An item with a GUID is thus not compared by its link, even when another row has the same
// one. With none of the three there is nothing to compare, and the item counts as new.
bool CNewsFeed::IsNewItem(long nChannelId, const CItemRecord& item)
{
    const char* column = nullptr;
    const CString* value = nullptr;
    if (!item.m_strGUID.IsEmpty())
        column = "GUID", value = &item.m_strGUID;
    else if (!item.m_strLink.IsEmpty())
        column = "link", value = &item.m_strLink;
    else if (!item.m_strTitle.IsEmpty())
        column = "title", value = &item.m_strTitle;
    else
        return true;
    CNewsDataBase* db = CNewsDataBase::Instance();
    // FindItem's 0 is taken as "no such row". Without a database the item counts as new.
    return !db || db->FindItem(nChannelId, column, *value) == 0;
}

// Writes the channel row first, because its id is needed by the info row and by the items, then
// the info row, then the items in one transaction, and last refreshes the counts. Returns the
// channel's id, or 0 when there is no database or the channel row could not be written; in that
// case no item is touched.
long CNewsFeed::Store(long nGroupId, long* pNewCount, bool bAllowDuplicateChannel,
                      bool bSetGroupOnUpdate, int nTypeEx)
{
    CFilterManager* filters = CFilterManager::Instance();
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return 0;
    const long now = CNewsDataBase::Now();
    const CChannelRecord& ch = m_channel;

    // These columns are refreshed on update and insert alike. A column that must survive a later
    // download belongs in the insert branch below instead.
    SqlColumnList columns;
    columns.AddText("Format", ch.GetFormat(), true);
    columns.AddText("Url", ch.m_strUrl, true);
    columns.AddText("Link", ch.m_strLink, true);
    columns.AddText("Summary", ch.m_strSummary, true);
    columns.AddText("Language", ch.m_strLanguage, true);
    columns.AddText("Category", ch.m_strCategory, true);
    columns.AddText("Copyright", ch.m_strCopyright, true);
    columns.AddText("Rating", ch.m_strRating, true);
    columns.AddNumber("TTL", ch.m_nTTL);
    columns.AddText("ImageTitle", ch.m_strImageTitle, true);
    columns.AddText("ImageDesc", ch.m_strImageDesc, true);
    columns.AddText("ImageUrl", ch.m_strImageUrl, true);
    columns.AddText("ImageLink", ch.m_strImageLink, true);
    columns.AddText("ImageWidth", ch.m_strImageWidth, true);
    columns.AddText("ImageHeight", ch.m_strImageHeight, true);
    columns.AddNumber("Issued", ch.m_tIssued);
    columns.AddNumber("Modified", ch.m_tModified);
    columns.AddText("GUID", ch.m_strGUID, true);
    columns.AddNumber("LastUpdate", now);

    // A known id leads to an update. With id 0 the channel is looked up by its address, unless
    // duplicates are allowed; then a second row is inserted for the same address.
    long id = ch.m_nChannelID;
    if (!id && !bAllowDuplicateChannel) id = db->FindChannelByUrl(ch.m_strUrl);
    bool bInserted = false;
    if (id)
    {
        // Without this flag an update leaves the channel in the group where it is now.
        if (bSetGroupOnUpdate) columns.AddNumber("GroupID", nGroupId);
        if (!db->UpdateChannelColumns(id, columns)) return 0;
    }
    else
    {
        // Title, schedule and creation time are written only here, so a
        // later download never overwrites what the user changed.
        columns.AddNumber("GroupID", nGroupId);
        columns.AddNumber("IsGroup", 0);
        columns.AddNumber("TypeEx", nTypeEx);
        columns.AddText("Title", ch.m_strTitle, true);
        columns.AddNumber("UpdateMins", ch.m_nUpdateMins);
        columns.AddNumber("PurgeDays", ch.m_nPurgeDays);
        columns.AddNumber("Created", ch.m_tCreated ? (long)ch.m_tCreated : now);
        id = db->Insert(columns.BuildInsert("tblChannelsV11"));
        if (id <= 0) return 0;
        bInserted = true;
    }

    // With none of the three present, an info row that already exists stays as it is.
    if (!ch.m_httpInfo.IsEmpty() || !ch.m_dataInfo.IsEmpty() || !ch.m_strLoginName.IsEmpty())
    {
        SqlColumnList info;
        info.AddText("HttpInfo", ch.m_httpInfo.ToXml(), true);
        // A channel found by its address may still have no info row, so it needs the INSERT just
        // as a new channel does.
        if (bInserted || db->LacksChannelInfo(id))
        {
            info.AddText("DataInfo", ch.m_dataInfo.ToXml(), true);
            CNewsDataBase::AddLoginColumns(info, ch.m_strLoginName, ch.m_strPassword);
            info.AddNumber("ChannelID", id);
            db->Exec(info.BuildInsert("tblChannelInfo"));
        }
        else
        {
            // A saved password or source reference is never cleared by a download.
            if (!ch.m_dataInfo.IsEmpty()) info.AddText("DataInfo", ch.m_dataInfo.ToXml());
            CString stored;
            // Name and password are replaced together. If protecting the new password fails,
            // neither is written, so the stored name still belongs to the stored password. Without
            // a new password the name alone is updated.
            if (!ch.m_strPassword.IsEmpty() && ProtectPassword(ch.m_strPassword, stored))
            {
                info.AddText("LoginName", ch.m_strLoginName);
                info.AddText("Password", stored);
            }
            else if (ch.m_strPassword.IsEmpty())
                info.AddText("LoginName", ch.m_strLoginName);
            CString condition;
            condition.Format("ChannelID=%ld", id);
            db->Exec(info.BuildUpdate("tblChannelInfo", condition));
        }
    }

    long newCount = 0;
    // Kept up to date after each stored item, so the caller's count is right even if an exception
    // ends the loop early.
    if (pNewCount) *pNewCount = 0;
    const long received = CNewsDataBase::Now();
    CNewsDataBase::IdList touched;
    std::map<long, bool> moveTargets; // action data → usable as a receiver

    // One compiled INSERT for every item; should it not compile, each item
    // goes in as a statement of its own.
    SqlColumnList names;
    // An empty item serves here, since only the column names are read from this list.
    AddItemColumns(names, CItemRecord(), 0, 0);
    CString insertSql = "INSERT INTO tblItemsV11 (";
    CString placeholders;
    for (const SqlColumnList::Entry& entry : names.GetEntries())
    {
        // An empty placeholders string marks the first column for both lists, so this test must
        // come before placeholders grows. Two columns A and B give "(A,B) VALUES (?,?)".
        insertSql += placeholders.IsEmpty() ? "" : ",";
        insertSql += entry.strName;
        placeholders += placeholders.IsEmpty() ? "?" : ",?";
    }
    insertSql += ") VALUES (" + placeholders + ")";
    CSqliteStatement insert;

    // One transaction spans all the items, so SQLite does not commit after each insert.
    db->BeginTransaction();
    const bool bPrepared = db->Prepare(insert, insertSql);
    try
    {
        for (CItemRecord& item : m_items)
        {
            long target = id;
            // Set before the filters run, so they see the item with its channel.
            item.m_nChannelID = id;
            int action = 0;
            long actionData = 0;
            if (filters && filters->Apply(item, action, actionData))
            {
                // An alert does not end the item's handling, it goes on to the duplicate test; a
                // delete rule skips the item before anything is stored.
                if (action == CFilterRule::ActionAlert)
                    PostNotification(NOTIFY_CHANNEL, id, item.m_strTitle);
                else if (action == CFilterRule::ActionDelete)
                    continue;
                else if (action == CFilterRule::ActionMove)
                {
                    // A target that is gone or is a group would hide the
                    // item; it then stays in its own channel.
                    auto known = moveTargets.find(actionData);
                    // The answer is remembered for this call, so a rule that moves many items to
                    // one channel has its target checked once.
                    if (known == moveTargets.end())
                        known = moveTargets
                                    .emplace(actionData, CFilterManager::IsMoveTarget(actionData))
                                    .first;
                    if (known->second) target = actionData;
                }
            }
            // A channel inserted by this call had no rows before, so items staying in it skip the
            // lookup. An item moved elsewhere is looked up in the target channel, even when its
            // own channel is new.
            if (!(bInserted && target == id) && !IsNewItem(target, item)) continue;
            // Comes after the filters and the duplicate test, so both work with the feed's own
            // title and not with one made from the text.
            CItemRecord::MakeTitle(item);
            SqlColumnList values;
            AddItemColumns(values, item, target, received);
            bool bStored;
            if (bPrepared)
            {
                // SQLite numbers its parameters from 1. The entries come in the order of the names
                // list, so the running index meets the right column.
                int index = 1;
                for (const SqlColumnList::Entry& entry : values.GetEntries())
                {
                    if (entry.nType == SqlColumnList::TypeNumber)
                        insert.SetNumber(index++, entry.nNumber);
                    else
                        insert.SetText(index++, entry.strText);
                }
                bStored = insert.Execute();
            }
            else
                bStored = db->Exec(values.BuildInsert("tblItemsV11"));
            // A row that fails is left out of the count, and the loop goes on with the next item.
            if (!bStored) continue;
            ++newCount;
            if (pNewCount) *pNewCount = newCount;
            // The list holds 32-bit ids, so the test and the insertion use the same cast. Each
            // channel enters once, however many items it received.
            if (!ContainsId(touched, (int32_t)target)) touched.push_back((int32_t)target);
        }
    }
    catch (const std::exception&)
    {
        // What was stored so far is committed below.
    }
    // Released first, so the loop's statement is no longer in use when the transaction ends.
    insert.Release();
    db->CommitTransaction();
    // Covers the channels that really received an item, move targets included; a download without
    // new items passes an empty list.
    db->RecountChannels(touched);
    return id;
}
