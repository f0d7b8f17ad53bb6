// CNewsDataBase::StoreFeed: a downloaded feed into the database, and the
// duplicate test it uses.
#include "feedreader/store/news_database.h"
#include "feedreader/store/store_text.h"
#include "feedreader/store/stored_password.h"

#include <exception>

namespace
{
// The item columns the store writes, with the item's values.
void AddItemColumns(SqlColumnList& columns, const CItemRecord& item, long channelId, long received)
{
    columns.AddNumber("ChannelID", channelId);
    columns.AddNumber("IsNew", 0);
    columns.AddNumber("IsRead", 0);
    columns.AddNumber("IsArchived", 0);
    columns.AddNumber("Importance", 0);
    columns.AddNumber("Flag", 0);
    columns.AddText("Link", item.m_strLink, true);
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

bool CNewsDataBase::IsNewItem(long nChannelId, const CItemRecord& item)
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
    return FindItem(nChannelId, column, *value) == 0;
}

long CNewsDataBase::StoreFeed(const CChannelRecord& ch, std::vector<CItemRecord>& items,
                              long nGroupId, long* pNewCount, bool bAllowDuplicateChannel,
                              bool bSetGroupOnUpdate, int nTypeEx, const ItemRoute& route)
{
    const long now = CNewsDataBase::Now();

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

    long id = ch.m_nChannelID;
    if (!id && !bAllowDuplicateChannel) id = FindChannelByUrl(ch.m_strUrl);
    bool bInserted = false;
    if (id)
    {
        if (bSetGroupOnUpdate) columns.AddNumber("GroupID", nGroupId);
        if (!UpdateChannelColumns(id, columns)) return 0;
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
        id = Insert(columns.BuildInsert("tblChannelsV11"));
        if (id <= 0) return 0;
        bInserted = true;
    }

    if (!ch.m_httpInfo.IsEmpty() || !ch.m_dataInfo.IsEmpty() || !ch.m_strLoginName.IsEmpty())
    {
        SqlColumnList info;
        info.AddText("HttpInfo", ch.m_httpInfo.ToXml(), true);
        if (bInserted || LacksChannelInfo(id))
        {
            info.AddText("DataInfo", ch.m_dataInfo.ToXml(), true);
            CNewsDataBase::AddLoginColumns(info, ch.m_strLoginName, ch.m_strPassword);
            info.AddNumber("ChannelID", id);
            Exec(info.BuildInsert("tblChannelInfo"));
        }
        else
        {
            // A saved password or source reference is never cleared by a download.
            if (!ch.m_dataInfo.IsEmpty()) info.AddText("DataInfo", ch.m_dataInfo.ToXml());
            CString stored;
            if (!ch.m_strPassword.IsEmpty() && ProtectPassword(ch.m_strPassword, stored))
            {
                info.AddText("LoginName", ch.m_strLoginName);
                info.AddText("Password", stored);
            }
            else if (ch.m_strPassword.IsEmpty())
                info.AddText("LoginName", ch.m_strLoginName);
            CString condition;
            condition.Format("ChannelID=%ld", id);
            Exec(info.BuildUpdate("tblChannelInfo", condition));
        }
    }

    long newCount = 0;
    if (pNewCount) *pNewCount = 0;
    const long received = CNewsDataBase::Now();
    CNewsDataBase::IdList touched;

    // One compiled INSERT for every item; should it not compile, each item
    // goes in as a statement of its own.
    SqlColumnList names;
    AddItemColumns(names, CItemRecord(), 0, 0);
    CString insertSql = "INSERT INTO tblItemsV11 (";
    CString placeholders;
    for (const SqlColumnList::Entry& entry : names.GetEntries())
    {
        insertSql += placeholders.IsEmpty() ? "" : ",";
        insertSql += entry.strName;
        placeholders += placeholders.IsEmpty() ? "?" : ",?";
    }
    insertSql += ") VALUES (" + placeholders + ")";
    CSqliteStatement insert;

    // The transaction holds the connection's lock until it ends, so another
    // thread's statements wait instead of joining it.
    CSqliteTransaction transaction(*this);
    const bool bPrepared = Prepare(insert, insertSql);
    try
    {
        for (CItemRecord& item : items)
        {
            long target = id;
            item.m_nChannelID = id;
            if (route && !route(item, target)) continue;
            if (!(bInserted && target == id) && !IsNewItem(target, item)) continue;
            CItemRecord::MakeTitle(item);
            SqlColumnList values;
            AddItemColumns(values, item, target, received);
            bool bStored;
            if (bPrepared)
            {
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
                bStored = Exec(values.BuildInsert("tblItemsV11"));
            if (!bStored) continue;
            ++newCount;
            if (pNewCount) *pNewCount = newCount;
            if (!ContainsId(touched, (int32_t)target)) touched.push_back((int32_t)target);
        }
    }
    catch (const std::exception&)
    {
        // What was stored so far is committed below.
    }
    insert.Release();
    transaction.Commit();
    RecountChannels(touched);
    return id;
}
