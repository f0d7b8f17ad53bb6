/*
 * Reads and edits the tree of groups and channels in tblChannelsV11, with logins and extra data in
 * tblChannelInfo under the same ChannelID. Rows link upward through GroupID and 0 ends the chain,
 * so downward walks query by GroupID while upward walks follow it row by row, and both remember
 * visited ids. Moves, merges and group deletions use these walks before they change a row. An info
 * row is optional: readers use an outer join, and writers choose between insert and update. Titles
 * and summaries are stored in the code page named by the row's Format, so UTF-8 callers go through
 * a conversion.
 */
#include "feedreader/store/news_database.h"

#include "feedreader/store/code_page_string.h"
#include "feedreader/store/store_text.h"
#include "feedreader/store/stored_password.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Column names come from the program itself; anything that is not a plain
// name is refused rather than pasted into a statement.
bool IsColumnName(const char* name)
{
    // An empty name would leave a hole in the SELECT, so it is refused like a null one.
    if (!name || !*name) return false;
    // The dot lets a table-qualified name through: "tblChannelInfo.DataInfo" passes, while
    // "Title,Url" fails at the comma. The cast matters because isalnum is undefined for negative
    // char values.
    for (const char* p = name; *p; ++p)
        if (!isalnum((unsigned char)*p) && *p != '_' && *p != '.') return false;
    return true;
}

// The id list of an IN (...) clause.
CString InList(const CNewsDataBase::IdList& ids)
{
    return "(" + JoinIds(ids) + ")";
}
} // namespace

// Fills rec from the channel row and its info row in one query. The outer join keeps a channel
// that has no info row loadable; its login, password and DataInfo columns are then NULL. On false,
// rec has not been touched, because the fields are assigned only after a row was found.
bool CNewsDataBase::LoadChannel(long id, CChannelRecord& rec)
{
    CSqliteRS rs;
    if (!QueryFormat(
            rs,
            "SELECT "
            "IsGroup,Title,Summary,Url,Link,TTL,UpdateMins,PurgeDays,IsHardPurge,HttpInfo,"
            "LoginName,"
            "Password,FlagEx,DataInfo "
            "FROM tblChannelsV11 "
            "LEFT OUTER JOIN tblChannelInfo ON tblChannelInfo.ChannelID=tblChannelsV11.ChannelID "
            "WHERE tblChannelsV11.ChannelID=%ld",
            id) ||
        rs.IsEOF())
        return false;
    rec.m_nChannelID = id;
    rec.m_bIsGroup = rs.GetFlag("IsGroup");
    rec.m_strTitle = rs.GetText("Title");
    rec.m_strSummary = rs.GetText("Summary");
    rec.m_strUrl = rs.GetText("Url");
    rec.m_strLink = rs.GetText("Link");
    rec.m_nTTL = rs.GetLong("TTL");
    rec.m_nUpdateMins = rs.GetLong("UpdateMins");
    rec.m_nPurgeDays = rs.GetLong("PurgeDays");
    rec.m_bHardPurge = rs.GetFlag("IsHardPurge");
    // The two switches are not stored; they follow from the numbers. UpdateMins 30 means updating
    // is on, 0 or less means it is off, and PurgeDays works the same way.
    rec.m_bUpdateEnabled = rec.m_nUpdateMins > 0;
    rec.m_bPurgeEnabled = rec.m_nPurgeDays > 0;
    int flags = rs.GetInt("FlagEx");
    rec.m_bNotify = (flags & FlagNotify) != 0;
    rec.m_bGone = (flags & FlagGone) != 0;
    rec.m_bFailed = (flags & FlagFailed) != 0;
    rec.m_httpInfo.FromXml(rs.Get("HttpInfo"));
    rec.m_dataInfo.FromXml(rs.Get("DataInfo"));
    rec.m_strLoginName = rs.GetText("LoginName");
    UnprotectPassword(rs.Get("Password"), rec.m_strPassword);
    return true;
}

// A column name cannot be bound as a parameter, so it is formatted into the text, and the name
// check has to come before that. On false, value keeps what the caller had in it.
bool CNewsDataBase::GetChannelValue(long id, const char* column, CString& value)
{
    if (!IsColumnName(column)) return false;
    CSqliteRS rs;
    CString sql;
    sql.Format("SELECT %s FROM tblChannelsV11 WHERE ChannelID=%ld", column, id);
    if (!Query(rs, sql) || rs.IsEOF()) return false;
    value = rs.GetText(column);
    return true;
}

// Builds the path from the entry upward, putting each parent's title in front. For "News" inside
// the group "Tech", path is first "News", then "Tech\News", and the walk stops at GroupID 0. If a
// parent row is missing, the part built so far is kept and still counts as success; an unknown id
// gives false and an empty path.
bool CNewsDataBase::GetChannelPath(long id, CString& path)
{
    path.Empty();
    std::set<long> seen; // a damaged file may hold a loop of group links
    for (long cur = id; cur != 0 && seen.insert(cur).second;)
    {
        CSqliteRS rs;
        if (!QueryFormat(rs, "SELECT GroupID,Title FROM tblChannelsV11 WHERE ChannelID=%ld", cur) ||
            rs.IsEOF())
            break;
        CString title = rs.GetText("Title");
        path = path.IsEmpty() ? title : title + "\\" + path;
        cur = rs.GetLong("GroupID");
    }
    return !path.IsEmpty();
}

// Returns 0 both when no row matches and when the query fails. A null url is searched for as the
// empty string. If several channels share the address, the first row delivered wins.
long CNewsDataBase::FindChannelByUrl(const char* url)
{
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT ChannelID FROM tblChannelsV11 WHERE Url=%s",
                     SqlQuote(url ? url : "")) ||
        rs.IsEOF())
        return 0;
    return rs.GetLong("ChannelID");
}

// Appends to ids without clearing it. Groups are left out, and so are channels whose TypeEx is
// neither 0 nor 2. A null or empty prefix matches every remaining row whose address is not NULL.
void CNewsDataBase::FindChannelsByPrefix(const char* prefix, IdList& ids)
{
    // LIKE narrows the rows, with its wildcards escaped so that '_' and '%'
    // in the address stand for themselves; LIKE ignores letter case, so the
    // prefix is then compared exactly.
    std::string text = prefix ? prefix : "";
    std::string pattern;
    for (char c : text)
    {
        // The backslash is escaped too, because the statement declares it as the escape character.
        // The prefix "a_b" becomes the pattern "a\_b%", which finds "a_b/x" but not "axb/x".
        if (c == '\\' || c == '%' || c == '_') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    CString quoted = SqlQuote(pattern.c_str());
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT ChannelID,TypeEx,Url,Link FROM tblChannelsV11 WHERE IsGroup=0 AND "
                     "((TypeEx=0 AND Url LIKE %s ESCAPE '\\') OR (TypeEx=2 AND Link LIKE %s "
                     "ESCAPE '\\'))",
                     quoted, quoted))
        return;
    for (; !rs.IsEOF(); rs.Next())
    {
        // The same column has to be compared as in the WHERE clause: Url for TypeEx 0, Link for
        // TypeEx 2.
        const char* value = rs.GetLong("TypeEx") == 0 ? rs.Get("Url") : rs.Get("Link");
        if (value && strncmp(value, text.c_str(), text.size()) == 0)
            ids.push_back((int32_t)rs.GetLong("ChannelID"));
    }
}

namespace
{
// Depth-first walk that lists a group before its contents. The flags decide only what is listed;
// groups are entered even when CollectGroups is off, since channels may lie below them. A branch
// whose query fails adds nothing.
void CollectBelow(CNewsDataBase& db, long groupId, CNewsDataBase::IdList& ids, int flags,
                  std::set<long>& walked)
{
    if (!walked.insert(groupId).second) return;
    CSqliteRS rs;
    if (!db.QueryFormat(rs, "SELECT IsGroup,ChannelID FROM tblChannelsV11 WHERE GroupID=%ld",
                        groupId))
        return;
    for (; !rs.IsEOF(); rs.Next())
    {
        long id = rs.GetLong("ChannelID");
        if (rs.GetFlag("IsGroup"))
        {
            // Tested before the group is listed, not just on entry to the call. A link back to the
            // starting group, or to one already walked, would otherwise put that id into ids a
            // second time.
            if (walked.count(id)) continue;
            if (flags & CNewsDataBase::CollectGroups) ids.push_back((int32_t)id);
            CollectBelow(db, id, ids, flags, walked);
        }
        else if (flags & CNewsDataBase::CollectChannels)
            ids.push_back((int32_t)id);
    }
}
} // namespace

// Appends the ids below groupId, never groupId itself. Callers that need the group as well, such
// as DeleteEntry and SetTreeLogin, handle it separately.
void CNewsDataBase::CollectTree(long groupId, IdList& ids, int flags)
{
    std::set<long> walked;
    CollectBelow(*this, groupId, ids, flags, walked);
}

// Turns any entry into the channels it stands for: a channel gives itself, a group gives the
// channels at any depth below it. An unknown id adds nothing.
void CNewsDataBase::ExpandToChannels(long id, IdList& ids)
{
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT IsGroup FROM tblChannelsV11 WHERE ChannelID=%ld", id) ||
        rs.IsEOF())
        return;
    if (rs.GetFlag("IsGroup"))
        CollectTree(id, ids, CollectChannels);
    else
        ids.push_back((int32_t)id);
}

namespace
{
// Same walk as CollectBelow, but it returns partly filled records, so fields outside the two
// column lists keep the values of blank. Use LoadChannel when a complete record is needed.
void CollectRecordsBelow(CNewsDataBase& db, long groupId, std::vector<CChannelRecord>& records,
                         int flags, bool withDataInfo, const CChannelRecord& blank,
                         std::set<long>& walked)
{
    if (!walked.insert(groupId).second) return;
    CSqliteRS rs;
    bool ok =
        withDataInfo
            ? db.QueryFormat(
                  rs,
                  "SELECT IsGroup,tblChannelsV11.ChannelID,Title,Url,UpdateMins,PurgeDays,FlagEx,"
                  "DataInfo "
                  "FROM tblChannelsV11 "
                  "LEFT OUTER JOIN tblChannelInfo ON "
                  "tblChannelInfo.ChannelID=tblChannelsV11.ChannelID "
                  "WHERE tblChannelsV11.GroupID=%ld",
                  groupId)
            : db.QueryFormat(rs,
                             "SELECT IsGroup,ChannelID,Title,Url,UpdateMins,PurgeDays,FlagEx FROM "
                             "tblChannelsV11 "
                             "WHERE GroupID=%ld",
                             groupId);
    if (!ok) return;
    for (; !rs.IsEOF(); rs.Next())
    {
        bool isGroup = rs.GetFlag("IsGroup");
        // The joined query names the id column with its table (a bare name
        // would be ambiguous there).
        const char* idText = rs.Get("ChannelID");
        if (!idText) idText = rs.Get("tblChannelsV11.ChannelID");
        long id = AtolOrZero(idText);
        // The filter decides only whether a record is added. The descent further down ignores it,
        // so asking for channels alone still reaches those in nested groups.
        if ((isGroup && (flags & CNewsDataBase::CollectGroups)) ||
            (!isGroup && (flags & CNewsDataBase::CollectChannels)))
        {
            CChannelRecord rec = blank;
            rec.m_nChannelID = id;
            rec.m_bIsGroup = isGroup;
            rec.m_strTitle = rs.GetText("Title");
            rec.m_strUrl = rs.GetText("Url");
            rec.m_nUpdateMins = rs.GetLong("UpdateMins");
            rec.m_nPurgeDays = rs.GetLong("PurgeDays");
            rec.m_bGone = (rs.GetInt("FlagEx") & CNewsDataBase::FlagGone) != 0;
            if (withDataInfo) rec.m_dataInfo.FromXml(rs.Get("DataInfo"));
            records.push_back(rec);
        }
        if (isGroup && !walked.count(id))
            CollectRecordsBelow(db, id, records, flags, false, blank, walked);
    }
}
} // namespace

void CNewsDataBase::CollectChannelRecords(long groupId, std::vector<CChannelRecord>& records,
                                          int flags, bool withDataInfo)
{
    CChannelRecord blank; // the defaults are read once for the whole walk
    std::set<long> walked;
    CollectRecordsBelow(*this, groupId, records, flags, withDataInfo, blank, walked);
}

// Lists the channels whose waiting time has passed. The longer of TTL and UpdateMins applies, in
// minutes: with LastUpdate 1000, TTL 30 and UpdateMins 10 the limit is 1000+30*60=2800, so the
// channel is due from 2801 on. UpdateMins 0 takes a channel out altogether, whatever its TTL. In
// SQLite a NULL in either LastUpdate or TTL makes the comparison NULL, and the row is not listed.
void CNewsDataBase::GetDueChannels(IdList& ids)
{
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT IsGroup,ChannelID FROM tblChannelsV11 WHERE IsGroup=0 AND TypeEx=0 "
                     "AND UpdateMins>0 AND "
                     "(LastUpdate+Max(TTL,UpdateMins)*60)<%ld",
                     Now()))
        return;
    for (; !rs.IsEOF(); rs.Next())
        ids.push_back((int32_t)rs.GetLong("ChannelID"));
}

// A failed query answers false, just like an existing row, so WriteChannelInfo inserts only after
// the absence was actually seen.
bool CNewsDataBase::LacksChannelInfo(long id)
{
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT ChannelID FROM tblChannelInfo WHERE ChannelID=%ld", id))
        return false;
    return rs.IsEOF();
}

// Follows GroupID upward from id until it meets groupId. An entry counts as inside itself, which
// is what stops a group from being moved into itself.
bool CNewsDataBase::IsInTree(long id, long groupId)
{
    std::set<long> seen;
    for (long cur = id; seen.insert(cur).second;)
    {
        // This test comes before the test for 0, so that groupId 0 contains everything whose chain
        // reaches the top.
        if (cur == groupId) return true;
        if (cur == 0) return false;
        CSqliteRS rs;
        if (!QueryFormat(rs, "SELECT GroupID FROM tblChannelsV11 WHERE ChannelID=%ld", cur) ||
            rs.IsEOF())
            return false;
        cur = rs.GetLong("GroupID");
    }
    return true; // a loop of group links: treat as inside, so nothing moves into it
}

long CNewsDataBase::AddFolder(long groupId, const char* title)
{
    return AddChannel(groupId, title, nullptr, TypeRoot, false, true);
}

long CNewsDataBase::AddGroup(long groupId, const char* title, int typeEx, bool skipDuplicateTest)
{
    return AddChannel(groupId, title, nullptr, typeEx, true, skipDuplicateTest);
}

// The password is protected first, so a failure leaves columns exactly as they were and a caller
// may still write its other columns. A null login name is stored as empty text.
bool CNewsDataBase::AddLoginColumns(SqlColumnList& columns, const char* loginName,
                                    const char* password)
{
    CString stored;
    if (!ProtectPassword(password, stored)) return false;
    columns.AddText("LoginName", loginName ? loginName : "", true);
    columns.AddText("Password", stored, true);
    return true;
}

// Inserts or updates the info row, depending on whether there is one. The key is added to a copy
// of the columns, because only the insert needs ChannelID as a value; the update has it in its
// condition.
bool CNewsDataBase::WriteChannelInfo(long id, const SqlColumnList& columns)
{
    if (columns.IsEmpty()) return false;
    if (LacksChannelInfo(id))
    {
        SqlColumnList insert = columns;
        insert.AddNumber("ChannelID", id);
        return Exec(insert.BuildInsert("tblChannelInfo"));
    }
    CString condition;
    condition.Format("ChannelID=%ld", id);
    return Exec(columns.BuildUpdate("tblChannelInfo", condition));
}

long CNewsDataBase::AddServiceGroup(long groupId, const CServiceGroupSource& source,
                                    bool skipDuplicateTest)
{
    long id = AddChannel(groupId, source.m_strTitle, source.m_strUrl, TypeService, true,
                         skipDuplicateTest);
    // Without a new row there is no id to attach the info to, so the result of AddChannel goes
    // back to the caller unchanged.
    if (id <= 0) return id;
    SqlColumnList columns;
    AddLoginColumns(columns, source.m_strLoginName,
                    source.m_strPassword); // nothing in clear when it fails
    CInfoMap dataInfo;
    dataInfo.Set("FeedUrl", source.m_strFeedUrl);
    dataInfo.Set("FeedID", source.m_strFeedID);
    columns.AddText("DataInfo", dataInfo.ToXml(), true);
    WriteChannelInfo(id, columns);
    return id;
}

// A node with an address becomes a channel and its children are not visited; any other node
// becomes a group and is descended into. The top node is only a container: its children go
// straight into groupId and its title is not used.
void CNewsDataBase::ImportOutline(long groupId, const COutlineNode& outline, bool isTop)
{
    if (!outline.m_strUrl.IsEmpty())
    {
        AddChannel(groupId, outline.m_strTitle, outline.m_strUrl, TypeChannel, false, true);
        return;
    }
    long target = groupId;
    if (!isTop) target = AddChannel(groupId, outline.m_strTitle, nullptr, TypeChannel, true, true);
    // When a group could not be added, its whole branch is dropped rather than attached to the
    // parent.
    if (target <= 0) return;
    for (const COutlineNode& child : outline.m_children)
        ImportOutline(target, child, false);
}

bool CNewsDataBase::UpdateChannelColumns(long id, const SqlColumnList& columns)
{
    // An UPDATE with nothing to set is not valid SQL, so an empty list is refused before the
    // statement is built.
    if (columns.IsEmpty()) return false;
    CString condition;
    condition.Format("ChannelID=%ld", id);
    return Exec(columns.BuildUpdate("tblChannelsV11", condition));
}

// Returns 0 when the row or its Format cannot be read.
int CNewsDataBase::GetEntryCodePage(long id)
{
    CString format;
    if (!GetChannelValue(id, "Format", format)) return 0;
    return FormatCodePage(format);
}

bool CNewsDataBase::GetEntryTextsUtf8(long id, CString& title, CString* summary)
{
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT Title,Summary,Format FROM tblChannelsV11 WHERE ChannelID=%ld",
                     id) ||
        rs.IsEOF())
        return false;
    const int codePage = FormatCodePage(rs.Get("Format"));
    CCodePageString convert;
    title = convert.ToUtf8FromCodePage(codePage, rs.GetText("Title"), nullptr);
    if (summary) *summary = convert.ToUtf8FromCodePage(codePage, rs.GetText("Summary"), nullptr);
    return true;
}

// Refuses an empty title, unlike SetEntryTexts, which writes one. The text is converted to the
// code page of the entry, because GetEntryTextsUtf8 decodes the stored bytes with that same
// Format.
bool CNewsDataBase::SetChannelTitle(long id, const CString& title)
{
    if (title.IsEmpty()) return false;
    CSqliteStatement st;
    if (!Prepare(st, "UPDATE tblChannelsV11 SET Title=? WHERE ChannelID=?")) return false;
    CCodePageString convert;
    st.SetText(1, convert.FromUtf8ToCodePage(GetEntryCodePage(id), title));
    st.SetInteger(2, id);
    return st.Execute();
}

// The bits are changed inside the statement, so the other flags survive without being read first.
// With FlagEx 5 and mask 4, switching off gives 5&~4=1, and switching on again gives 1|4=5.
bool CNewsDataBase::SetChannelFlagEx(long id, long mask, bool on)
{
    if (on)
        return ExecFormat("UPDATE tblChannelsV11 SET FlagEx=FlagEx|%ld WHERE ChannelID=%ld", mask,
                          id);
    return ExecFormat("UPDATE tblChannelsV11 SET FlagEx=FlagEx&~%ld WHERE ChannelID=%ld", mask, id);
}

bool CNewsDataBase::MoveToGroup(long id, long targetGroupId)
{
    // Moving a group into itself or anything below it would cut that branch off from the top and
    // close a loop.
    if (IsInTree(targetGroupId, id)) return false;
    return ExecFormat("UPDATE tblChannelsV11 SET GroupID=%ld WHERE ChannelID=%ld", targetGroupId,
                      id);
}

// Moves the direct children of the source to the target, then removes the emptied source row.
// Deeper levels follow by themselves, since their GroupID names a parent that still exists. The
// children must move first: once the source row is gone, their link would lead nowhere.
bool CNewsDataBase::MergeGroup(long sourceGroupId, long targetGroupId)
{
    if (IsInTree(targetGroupId, sourceGroupId)) return false;
    if (!ExecFormat("UPDATE tblChannelsV11 SET GroupID=%ld WHERE GroupID=%ld", targetGroupId,
                    sourceGroupId))
        return false;
    ExecFormat("DELETE FROM tblChannelsV11 WHERE ChannelID=%ld", sourceGroupId);
    ExecFormat("DELETE FROM tblChannelInfo WHERE ChannelID=%ld AND ChannelID NOT IN (SELECT "
               "ChannelID FROM "
               "tblChannelsV11)",
               sourceGroupId);
    return true;
}

// Removes the items first, then the channel rows, and the info rows last, because the info
// statement keeps each row whose channel still exists. The condition GroupID<>0 is what protects
// top-level entries.
bool CNewsDataBase::DeleteEntry(long id, bool isGroup)
{
    IdList below;
    if (isGroup)
    {
        // The ids must be gathered while the rows still exist, since the walk finds them through
        // GroupID.
        CollectTree(id, below, CollectChannels | CollectGroups);
        CString ids = InList(below);
        if (!Exec("DELETE FROM tblItemsV11 WHERE ChannelID IN " + ids)) return false;
        if (!Exec("DELETE FROM tblChannelsV11 WHERE GroupID<>0 AND ChannelID IN " + ids))
            return false;
    }
    else if (!ExecFormat("DELETE FROM tblItemsV11 WHERE ChannelID=%ld", id))
        return false;
    if (!ExecFormat("DELETE FROM tblChannelsV11 WHERE GroupID<>0 AND ChannelID=%ld", id))
        return false;
    // The info rows (login, protected password, validators) go with their
    // channels, so that an id used again starts clean. A top-level entry
    // keeps its row and its info.
    below.push_back((int32_t)id);
    return Exec("DELETE FROM tblChannelInfo WHERE ChannelID IN " + InList(below) +
                " AND ChannelID NOT IN (SELECT ChannelID FROM tblChannelsV11)");
}

bool CNewsDataBase::DeleteEntryAndRecount(long id, bool isGroup)
{
    if (!DeleteEntry(id, isGroup)) return false;
    return RecountDirty();
}

bool CNewsDataBase::SetChannelLogin(long id, const char* loginName, const char* password)
{
    SqlColumnList columns;
    if (!AddLoginColumns(columns, loginName, password)) return false;
    return WriteChannelInfo(id, columns);
}

bool CNewsDataBase::SetTreeLogin(long id, const char* loginName, const char* password)
{
    IdList below;
    CollectTree(id, below, CollectChannels | CollectGroups);
    // Every row takes the pair or none does: a half-written tree would send
    // the old login to some feeds while the sheet reported the new one.
    CSqliteTransaction transaction(*this);
    // Any return before Commit leaves the transaction uncommitted. The entry itself is written
    // separately because CollectTree lists only what lies below it.
    if (!transaction.IsActive() || !SetChannelLogin(id, loginName, password)) return false;
    for (int32_t child : below)
        if (!SetChannelLogin(child, loginName, password)) return false;
    return transaction.Commit();
}

// A null summary leaves the stored summary alone, while an empty one overwrites it. A null title
// is written as empty text.
bool CNewsDataBase::SetEntryTexts(long id, const char* title, const char* summary)
{
    CSqliteStatement st;
    const char* sql = summary ? "UPDATE tblChannelsV11 SET Title=?,Summary=? WHERE ChannelID=?"
                              : "UPDATE tblChannelsV11 SET Title=? WHERE ChannelID=?";
    const int codePage = GetEntryCodePage(id);
    if (!Prepare(st, sql)) return false;
    CCodePageString convertTitle, convertSummary;
    st.SetText(1, convertTitle.FromUtf8ToCodePage(codePage, title ? title : ""));
    if (summary) st.SetText(2, convertSummary.FromUtf8ToCodePage(codePage, summary));
    // The id is the last placeholder, so its position depends on which statement was chosen.
    st.SetInteger(summary ? 3 : 2, id);
    return st.Execute();
}
