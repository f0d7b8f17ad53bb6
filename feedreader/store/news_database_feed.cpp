// CNewsDataBase::StoreFeed: a downloaded feed into the database, and the
// duplicate test it uses.
#include "feedreader/store/news_database.h"
#include "feedreader/store/store_text.h"
#include "feedreader/store/stored_password.h"

#include <climits>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_set>

namespace
{
// The item columns every new item starts with at 0, written into the
// statement itself rather than bound for each item.
const char* const kItemZeroColumns = "IsNew,IsRead,IsArchived,Importance,Flag";
const char* const kItemZeroValues = "0,0,0,0,0";

// Rows written by one run of the batch INSERT (21 values each, well under
// the database's limit of bound values per statement).
constexpr int kBatchRows = 32;

// A number column written as NULL.
constexpr long kNullNumber = LONG_MIN;

// The other item columns the store writes, in order, each handed to f as a
// number or as the item's text (kept whole, embedded NULs included). An item
// that a watch rule sends to another channel than its own keeps its own as
// its origin, as a moved item does: it can be restored there, its texts are
// read in its feed's character set, and the feed never brings it back.
template <class F>
void ForEachItemColumn(const CItemRecord& item, long channelId, long received, long origin, F&& f)
{
    static const CString kNoTitle = "(no title)";
    f("ChannelID", channelId, nullptr);
    f("Link", 0, &item.m_strLink);
    f("Title", 0, item.m_strTitle.IsEmpty() ? &kNoTitle : &item.m_strTitle);
    f("Subject", 0, &item.m_strSubject);
    f("Summary", 0, &item.m_strSummary);
    f("Content", 0, &item.m_strContent);
    f("Category", 0, &item.m_strCategory);
    f("Comments", 0, &item.m_strComments);
    f("Source", 0, &item.m_strSource);
    f("EnclosureUrl", 0, &item.m_strEnclosureUrl);
    f("EnclosureType", 0, &item.m_strEnclosureType);
    f("Created", (long)item.m_tCreated, nullptr);
    f("Issued", (long)item.m_tIssued, nullptr);
    f("Modified", (long)item.m_tModified, nullptr);
    f("AuthorName", 0, &item.m_strAuthorName);
    f("AuthorUrl", 0, &item.m_strAuthorUrl);
    f("AuthorEmail", 0, &item.m_strAuthorEmail);
    f("Received", received, nullptr);
    f("GUID", 0, &item.m_strGUID);
    const bool bMoved = origin != channelId;
    f("UpdateMins", bMoved ? origin : kNullNumber, nullptr);
    f("PurgeDays", bMoved ? received : kNullNumber, nullptr);
}

// The duplicate key of an item: the first non-empty of GUID, link and title
// with its column; no column when all three are empty (always new).
const char* ItemKey(const CItemRecord& item, const CString*& value)
{
    if (!item.m_strGUID.IsEmpty()) return value = &item.m_strGUID, "GUID";
    if (!item.m_strLink.IsEmpty()) return value = &item.m_strLink, "link";
    if (!item.m_strTitle.IsEmpty()) return value = &item.m_strTitle, "title";
    value = nullptr;
    return nullptr;
}

// The channels other than channelId that hold items which left it (deleted
// to the recycle channel, moved to a folder or another channel): such an
// item keeps channelId as its origin in UpdateMins.
bool ChannelsHoldingItemsFrom(CNewsDataBase& db, long channelId, CNewsDataBase::IdList& out)
{
    out.clear();
    CSqliteRS rs;
    if (!db.QueryFormat(rs,
                        "SELECT DISTINCT ChannelID FROM tblItemsV11 WHERE UpdateMins=%ld AND "
                        "ChannelID<>%ld",
                        channelId, channelId))
        return false;
    for (; !rs.IsEOF(); rs.Next())
        out.push_back((int32_t)rs.GetLong("ChannelID"));
    return true;
}

// The queries that tell whether an item is stored already, one per key
// column, each compiled on its first use and run for every item after. An
// item counts as stored when the channel it is routed to holds it, when its
// own channel holds it, or when it left its own channel for another one: a
// deleted or moved item must not come back as new, and a rule that routes
// an item elsewhere must not copy one that its channel holds.
struct KeyQueries
{
    CSqliteStatement byColumn[3];
    CNewsDataBase::IdList movedTo; // where items of the own channel went
    void Release()
    {
        for (CSqliteStatement& st : byColumn)
            st.Release();
    }
};

// Whether the item is stored already (see KeyQueries), its key as ItemKey
// chooses: 1 yes, 0 no, -1 when the database could not be asked.
int StoredAlready(CNewsDataBase& db, KeyQueries& queries, long ownChannel, long target,
                  const CItemRecord& item)
{
    const CString* value = nullptr;
    const char* column = ItemKey(item, value);
    if (!column) return 0;
    const int k = value == &item.m_strGUID ? 0 : value == &item.m_strLink ? 1 : 2;
    CSqliteStatement& query = queries.byColumn[k];
    if (!query.IsReady())
    {
        // The channel list lets the (ChannelID,GUID) index serve each channel.
        CString sql;
        sql.Format("SELECT ItemID FROM tblItemsV11 WHERE %s=?1 AND (ChannelID=?2 OR ChannelID=?3",
                   column);
        if (!queries.movedTo.empty())
        {
            sql += " OR (UpdateMins=?2 AND ChannelID IN (";
            for (size_t i = 0; i < queries.movedTo.size(); i++)
                sql.AppendFormat(i ? ",%ld" : "%ld", (long)queries.movedTo[i]);
            sql += "))";
        }
        sql += ") LIMIT 1";
        if (!db.Prepare(query, sql)) return -1;
    }
    query.SetText(1, *value);
    query.SetInteger(2, ownChannel);
    query.SetInteger(3, target);
    bool bFound = false;
    if (!query.ExecuteFindsRow(bFound)) return -1;
    return bFound ? 1 : 0;
}
} // namespace

bool CNewsDataBase::IsNewItem(long nChannelId, const CItemRecord& item)
{
    KeyQueries queries;
    if (!ChannelsHoldingItemsFrom(*this, nChannelId, queries.movedTo)) return true;
    return StoredAlready(*this, queries, nChannelId, nChannelId, item) == 0;
}

long CNewsDataBase::StoreFeed(const CChannelRecord& ch, std::vector<CItemRecord>& items,
                              long nGroupId, long* pNewCount, bool bAllowDuplicateChannel,
                              bool bSetGroupOnUpdate, int nTypeEx, const ItemRoute& route)
{
    if (pNewCount) *pNewCount = 0;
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

    // One compiled INSERT for every item, its values bound with their lengths
    // (numbers as numbers: every number column has INTEGER or NUMERIC type).
    CString insertSql = CString("INSERT INTO tblItemsV11 (") + kItemZeroColumns;
    CString placeholders = kItemZeroValues;
    ForEachItemColumn(CItemRecord(), 0, 0, 0,
                      [&](const char* name, long, const CString*)
                      {
                          insertSql += ",";
                          insertSql += name;
                          placeholders += ",?";
                      });
    insertSql += ") VALUES (";
    // The items of a new channel go in kBatchRows at a time: one statement
    // run per batch instead of per item. The rows keep their order, so they
    // get the same ids as one by one.
    CString batchSql = insertSql;
    for (int row = 0; row < kBatchRows; row++)
        batchSql += (row ? "),(" : "") + placeholders;
    batchSql += ")";
    insertSql += placeholders + ")";

    // The channel row, its info row and the items go in one transaction: a
    // store lands whole or not at all, also when the process dies midway.
    // The transaction holds the connection's lock until it ends, so another
    // thread's statements wait instead of joining it. Any statement that
    // fails rolls everything back; the database's message stays readable
    // through GetLastError.
    CSqliteTransaction transaction(*this);
    if (!transaction.IsActive()) return 0;
    CSqliteStatement insert, batchInsert;
    KeyQueries keyQueries;
    auto fail = [&]
    {
        insert.Release();
        batchInsert.Release();
        keyQueries.Release();
        transaction.Rollback();
        return 0L;
    };

    long id = ch.m_nChannelID;
    if (!id && !bAllowDuplicateChannel)
    {
        CSqliteRS rs;
        if (!QueryFormat(rs, "SELECT ChannelID FROM tblChannelsV11 WHERE Url=%s",
                         SqlQuote(ch.m_strUrl)))
            return fail();
        if (!rs.IsEOF()) id = rs.GetLong("ChannelID");
    }
    bool bInserted = false;
    if (id)
    {
        if (bSetGroupOnUpdate) columns.AddNumber("GroupID", nGroupId);
        if (!UpdateChannelColumns(id, columns)) return fail();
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
        if (id <= 0 || !RemoveChannelInfo(id)) return fail();
        bInserted = true;
    }

    if (!ch.m_httpInfo.IsEmpty() || !ch.m_dataInfo.IsEmpty() || !ch.m_strLoginName.IsEmpty())
    {
        SqlColumnList info;
        info.AddText("HttpInfo", ch.m_httpInfo.ToXml(), true);
        bool bDone;
        if (bInserted || LacksChannelInfo(id))
        {
            info.AddText("DataInfo", ch.m_dataInfo.ToXml(), true);
            CNewsDataBase::AddLoginColumns(info, ch.m_strLoginName, ch.m_strPassword);
            info.AddNumber("ChannelID", id);
            bDone = Exec(info.BuildInsert("tblChannelInfo"));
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
            bDone = Exec(info.BuildUpdate("tblChannelInfo", condition));
        }
        if (!bDone) return fail();
    }

    long newCount = 0;
    const long received = CNewsDataBase::Now();
    CNewsDataBase::IdList touched;
    if (!Prepare(insert, insertSql)) return fail();
    if (!bInserted && !ChannelsHoldingItemsFrom(*this, id, keyQueries.movedTo)) return fail();
    // The GUIDs, links and titles of the items this document has put into a
    // new channel: it held nothing before, so only the document can repeat
    // one. They point into the items, which stay unchanged once stored. A
    // column's set is made when an item is first looked up by that column
    // (most feeds give every item a GUID, so links and titles are never
    // asked for) and kept up to date from then on.
    std::vector<const CItemRecord*> storedNew;
    storedNew.reserve(bInserted ? items.size() : 0);
    std::unordered_set<std::string_view> keys[3];
    bool keysMade[3] = {false, false, false};
    auto column = [](const CItemRecord& item, int k) -> const CString& {
        return k == 0 ? item.m_strGUID : k == 1 ? item.m_strLink : item.m_strTitle;
    };
    auto keysOf = [&](const CItemRecord& item, const CString* value)
    {
        const int k = value == &item.m_strGUID ? 0 : value == &item.m_strLink ? 1 : 2;
        if (!keysMade[k])
        {
            keysMade[k] = true;
            keys[k].reserve(items.size());
            for (const CItemRecord* stored : storedNew)
                if (!column(*stored, k).IsEmpty()) keys[k].insert(column(*stored, k).str());
        }
        return &keys[k];
    };
    // Items of the new channel waiting for their batch. They are written
    // before anything asks the table about its items.
    std::vector<const CItemRecord*> pending;
    pending.reserve(kBatchRows);
    // The texts are bound where they lie in the items, without a copy: an
    // item is not changed from its binding until its statement has run.
    auto bindRow = [&](CSqliteStatement& st, int& index, const CItemRecord& item, long target)
    {
        ForEachItemColumn(item, target, received, id,
                          [&](const char*, long number, const CString* text)
                          {
                              if (text)
                                  st.SetTextRef(index++, *text);
                              else if (number == kNullNumber)
                                  index++; // a parameter not set runs as NULL
                              else
                                  st.SetInteger(index++, number);
                          });
    };
    auto flush = [&]
    {
        if (pending.size() == (size_t)kBatchRows)
        {
            if (!batchInsert.IsReady() && !Prepare(batchInsert, batchSql)) return false;
            int index = 1;
            for (const CItemRecord* item : pending)
                bindRow(batchInsert, index, *item, id);
            if (!batchInsert.Execute()) return false;
        }
        else
            for (const CItemRecord* item : pending)
            {
                int index = 1;
                bindRow(insert, index, *item, id);
                if (!insert.Execute()) return false;
            }
        pending.clear();
        return true;
    };
    try
    {
        for (CItemRecord& item : items)
        {
            long target = id;
            item.m_nChannelID = id;
            if (route && !route(item, target)) continue;
            const bool bIntoNew = bInserted && target == id;
            if (bIntoNew)
            {
                const CString* value = nullptr;
                if (ItemKey(item, value) && keysOf(item, value)->count(value->str())) continue;
            }
            else
            {
                if (!flush()) return fail();
                int stored = StoredAlready(*this, keyQueries, id, target, item);
                if (stored < 0) return fail();
                if (stored) continue;
            }
            CItemRecord::MakeTitle(item);
            if (bIntoNew)
            {
                pending.push_back(&item);
                if (pending.size() == (size_t)kBatchRows && !flush()) return fail();
            }
            else
            {
                int index = 1;
                bindRow(insert, index, item, target);
                if (!insert.Execute()) return fail();
            }
            if (bIntoNew)
            {
                // As the duplicate test would find it in the table: by any
                // of the three columns.
                storedNew.push_back(&item);
                for (int k = 0; k < 3; k++)
                    if (keysMade[k] && !column(item, k).IsEmpty())
                        keys[k].insert(column(item, k).str());
            }
            ++newCount;
            if (!ContainsId(touched, (int32_t)target)) touched.push_back((int32_t)target);
        }
    }
    catch (const std::exception&)
    {
        return fail();
    }
    if (!flush()) return fail();
    insert.Release();
    batchInsert.Release();
    keyQueries.Release();
    // The counts of the channels that received items are written in the same
    // transaction: one commit (one sync) per store, and the counts never
    // disagree with the items, also after a crash.
    RecountChannels(touched);
    if (!transaction.Commit()) return fail();
    if (pNewCount) *pNewCount = newCount;
    return id;
}
