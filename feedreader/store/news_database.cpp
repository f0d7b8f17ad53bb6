#include "feedreader/store/news_database.h"

#include "feedreader/store/data_folder.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/store/system_settings.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/registry/registry.h"

#include <ctime>

namespace
{
const char* const SqlCreateSystem =
    "CREATE TABLE tblSystemV11 (Version varchar(32), NotifyMode INTEGER, LastUpdate INTEGER, "
    "LastPurge INTEGER, UpdateMins INTEGER, PurgeDays INTEGER, IsHardPurge BIT DEFAULT 1, "
    "IsFilterEnabled BIT DEFAULT 1, StartupChannel INTEGER DEFAULT 1, FlagEx INTEGER DEFAULT 0)";

const char* const SqlInsertSystemRow =
    "INSERT INTO tblSystemV11 (Version,NotifyMode,UpdateMins,PurgeDays,IsHardPurge,IsFilterEnabled,"
    "StartupChannel,FlagEx) VALUES ('1.1',1,60,30,1,1,1,0)";

const char* const SqlCreateChannels =
    "CREATE TABLE tblChannelsV11 (ChannelID INTEGER PRIMARY KEY, GroupID INTEGER, IsGroup BIT, "
    "Format varchar(128), Url nvarchar(512), Link nvarchar(512), Title nvarchar(512), Summary "
    "text, "
    "AuthorName nvarchar(128), AuthorEmail nvarchar(128), AuthorUrl nvarchar(256), Language "
    "nvarchar(128), "
    "Category nvarchar(128), Copyright nvarchar(128), Rating nvarchar(128), TTL INTEGER, "
    "ImageTitle nvarchar(128), ImageDesc nvarchar(256), ImageUrl nvarchar(256), ImageLink "
    "nvarchar(256), "
    "ImageWidth INTEGER, ImageHeight INTEGER, Created INTEGER, Issued INTEGER, Modified INTEGER, "
    "GUID varchar(512), UpdateMins INTEGER, PurgeDays INTEGER, LastUpdate INTEGER, "
    "LastPurge INTEGER DEFAULT 0, IsHardPurge BIT DEFAULT 1, TotalCount INTEGER DEFAULT 0, "
    "NewCount INTEGER DEFAULT 0, IsCountDirty BIT DEFAULT 1, TypeEx INTEGER DEFAULT 0, "
    "FlagEx INTEGER DEFAULT 0, MyNote TEXT)";

const char* const SqlCreateItems =
    "CREATE TABLE tblItemsV11 (ItemID INTEGER PRIMARY KEY, ChannelID INTEGER, IsNew BIT, IsRead "
    "BIT, "
    "IsArchived BIT, Importance INTEGER, Flag INTEGER, Link nvarchar(512), Title nvarchar(512), "
    "Subject nvarchar(512), Summary text, Content text, AuthorName nvarchar(128), AuthorEmail "
    "nvarchar(128), "
    "AuthorUrl nvarchar(256), Language nvarchar(128), Category nvarchar(128), Copyright "
    "nvarchar(128), "
    "Comments nvarchar(256), Source nvarchar(256), EnclosureUrl varchar(512), EnclosureType "
    "varchar(128), "
    "Created INTEGER, Issued INTEGER, Modified INTEGER, Received INTEGER, GUID varchar(512), "
    "UpdateMins INTEGER, PurgeDays INTEGER, IsDeleted BIT DEFAULT 0, IsJunk BIT DEFAULT 0, "
    "FlagEx INTEGER DEFAULT 0, MyNote TEXT)";

const char* const SqlCreateItemsIndex1 =
    "CREATE INDEX idxItemsV11_1 ON tblItemsV11 (ChannelID,IsDeleted,IsRead)";
const char* const SqlCreateItemsIndex2 =
    "CREATE INDEX idxItemsV11_2 ON tblItemsV11 (ChannelID,GUID)";
const char* const SqlCreateItemsIndex3 =
    "CREATE INDEX idxItemsV11_3 ON tblItemsV11 (ChannelID,IsRead,Received,Issued)";

const char* const SqlCreateFilters =
    "CREATE TABLE tblFiltersV11 (FilterID INTEGER PRIMARY KEY, ChannelID INTEGER DEFAULT 0, "
    "Type INTEGER DEFAULT 1, Name VARCHAR(128), Pattern TEXT, Field INTEGER, Match INTEGER, "
    "Expression INTEGER, Action INTEGER, ActionData INTEGER DEFAULT 0, IsActive BIT DEFAULT 1, "
    "FlagEx INTEGER DEFAULT 0)";

const char* const SqlCreateOptions =
    "CREATE TABLE tblOptionsV11 (OptionID INTEGER PRIMARY KEY, ApplyTo INTEGER, Name VARCHAR(128), "
    "Value VARCHAR(512))";

const char* const SqlCreateChannelInfo =
    "CREATE TABLE tblChannelInfo (ChannelID INTEGER, LoginName VARCHAR(128) DEFAULT NULL, "
    "Password VARCHAR(128) DEFAULT NULL, HttpInfo TEXT DEFAULT NULL, DataInfo TEXT DEFAULT NULL, "
    "InfoEx1 TEXT DEFAULT NULL, InfoEx2 TEXT DEFAULT NULL, InfoEx3 TEXT DEFAULT NULL, "
    "InfoEx4 TEXT DEFAULT NULL)";

const char* const DefaultChannelTitle = "Halvore Vorazavu News";
const char* const DefaultFeedUrl = "https://feeds.bbci.co.uk/news/world/rss.xml";
} // namespace

CNewsDataBase::CNewsDataBase() = default;

CNewsDataBase::~CNewsDataBase()
{
    Close();
    UnregisterInstance();
}

long CNewsDataBase::Now()
{
    return (long)(int32_t)time(nullptr);
}

CString CNewsDataBase::GetString(unsigned id)
{
    CString translated;
    auto getText = GetReaderServices().m_fnGetText;
    if (getText && getText(id, translated)) return translated;
    if (const char* text = LoadStringText(id)) return CString(text);
    switch (id)
    {
    case IdsRootGroup:
        return CString("News Feeds");
    case IdsRecycleChannel:
        return CString("Deleted News");
    default:
        return CString();
    }
}

CString CNewsDataBase::GetDefaultFeedUrl()
{
    CRegKey key;
    CString url;
    if (key.Open(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell", KEY_READ) ==
            ERROR_SUCCESS &&
        key.QueryStringValue("DefaultFeedUrl", url) == ERROR_SUCCESS && !url.IsEmpty())
        return url;
    return CString(DefaultFeedUrl);
}

CString CNewsDataBase::GetOemOpmlPath()
{
    return PathJoin(PathJoin(GetModuleFolder(), "oem"), "newsfeed.opml");
}

bool CNewsDataBase::Open()
{
    SetFilePath(PathJoin(GetStoreDataFolder(), "newsfeed.db"));
    // A new file is made with 16 KB pages: an item row with its summary
    // takes a good part of a 4 KB page, and a feed's items go in many at a
    // time, so larger pages mean fewer page splits, overflow pages and
    // writes. A file that exists keeps the page size it was made with.
    Exec("PRAGMA page_size=16384");
    // Commits go to a write-ahead log: a commit then syncs the log once
    // instead of the rollback journal, its folder and the file itself (four
    // syncs a transaction), and readers no longer hold writers off. With a
    // full sync at every commit, a committed transaction survives a killed
    // process and a power cut alike. The mode stays with the file; where the
    // system cannot share the log's index the file keeps its rollback journal.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    // Room for 32 MB of pages: a large feed's items (ten thousand make
    // about 10 MB of rows and index entries) then stay in memory until the
    // commit writes each page once, instead of spilling pages to the log in
    // the middle of the store and writing them again as they fill.
    Exec("PRAGMA cache_size=-32768");

    // One transaction, so that a table never exists without its first rows.
    CSqliteTransaction transaction(*this);
    bool inTransaction = transaction.IsActive();
    bool ok = true;
    if (ok && !TableExists("tblSystemV11")) ok = Exec(SqlCreateSystem) && Exec(SqlInsertSystemRow);
    if (ok && !TableExists("tblChannelsV11"))
    {
        ok = Exec(SqlCreateChannels);
        if (ok)
        {
            long root = AddChannel(0, GetString(IdsRootGroup), nullptr, TypeRoot, true, true);
            FirstRun(root);
        }
    }
    if (ok && !TableExists("tblItemsV11"))
        ok = Exec(SqlCreateItems) && Exec(SqlCreateItemsIndex1) && Exec(SqlCreateItemsIndex2);
    if (ok && !TableExists("tblFiltersV11")) ok = Exec(SqlCreateFilters);
    if (ok && !TableExists("tblOptionsV11")) ok = Exec(SqlCreateOptions);
    if (ok && !TableExists("tblChannelInfo")) ok = Exec(SqlCreateChannelInfo);
    if (ok) ok = RemoveOrphanChannelInfo();
    // What succeeded is kept; the missing tables are made at the next open.
    if (inTransaction && !transaction.Commit())
    {
        transaction.Rollback();
        ok = false;
    }
    return ok;
}

void CNewsDataBase::FirstRun(long rootGroupId)
{
    CString opml = GetOemOpmlPath();
    auto importer = GetReaderServices().m_fnImportOpml;
    if (importer && FileExists(opml) && importer(*this, opml, rootGroupId)) return;
    AddChannel(rootGroupId, DefaultChannelTitle, GetDefaultFeedUrl(), TypeChannel, false, true);
}

bool CNewsDataBase::HasDeletedBin()
{
    CSqliteRS rs;
    return Query(rs, "SELECT ChannelID FROM tblChannelsV11 WHERE ChannelID=-1") && !rs.IsEOF();
}

bool CNewsDataBase::NeedsUpgrade()
{
    return TableExists("tblSystem") || TableExists("tblChannels") || TableExists("tblItems") ||
           !HasDeletedBin();
}

bool CNewsDataBase::Upgrade()
{
    // The whole upgrade is one transaction: a crash part-way leaves the old
    // schema as it was. A failing step still fails on its own and is reported.
    if (!EnsureOpen()) return false;
    CSqliteTransaction transaction(*this);
    if (!transaction.IsActive()) return false;
    bool ok = true;

    if (TableExists("tblSystem"))
    {
        if (!Exec("DELETE FROM tblSystemV11") ||
            !Exec("INSERT INTO tblSystemV11 SELECT *,1,1,1,0 FROM tblSystem"))
            ok = false;
        else
            ok = Exec("DROP TABLE tblSystem");
    }
    if (TableExists("tblChannels"))
    {
        if (!Exec("DELETE FROM tblChannelsV11") ||
            !Exec("INSERT INTO tblChannelsV11 SELECT *,0,1,0,0,1,0,0,NULL FROM tblChannels") ||
            !Exec("DROP TABLE tblChannels"))
            ok = false;
        Exec("UPDATE tblChannelsV11 SET TypeEx=1 WHERE GroupID=0");
    }
    if (TableExists("tblItems"))
    {
        if (!Exec("INSERT INTO tblItemsV11 SELECT *,0,0,0,NULL FROM tblItems") ||
            !Exec("DROP TABLE tblItems"))
            ok = false;
        Exec("UPDATE tblItemsV11 SET IsNew=0");
    }
    if (!HasDeletedBin()) CreateDeletedBin();
    if (!TableExists("idxItemsV11_3")) Exec(SqlCreateItemsIndex3);
    if (!RemoveOrphanChannelInfo()) ok = false;
    // The counts go in with the upgrade: one commit (one sync) for both.
    if (ok) RecountAll();

    if (!transaction.Commit())
    {
        transaction.Rollback();
        return false;
    }
    return ok;
}

void CNewsDataBase::CreateDeletedBin()
{
    CString title = SqlQuote(GetString(IdsRecycleChannel));
    if (!ExecFormat("INSERT INTO tblChannelsV11 (GroupID,ChannelID,IsGroup,Title,TypeEx) VALUES "
                    "(%ld,%ld,%d,%s,%d)",
                    0L, RecycleChannelId, 0, title, (int)TypeRecycle))
        return;
    RemoveChannelInfo(RecycleChannelId);
    ExecFormat("UPDATE tblItemsV11 SET UpdateMins=ChannelID,PurgeDays=%ld,ChannelID=-1,IsDeleted=0 "
               "WHERE IsDeleted=1",
               Now());
}

bool CNewsDataBase::RemoveOrphanChannelInfo()
{
    if (!TableExists("tblChannelInfo") || !TableExists("tblChannelsV11")) return true;
    return Exec("DELETE FROM tblChannelInfo WHERE ChannelID NOT IN (SELECT ChannelID FROM "
                "tblChannelsV11)");
}

bool CNewsDataBase::RemoveChannelInfo(long id)
{
    // A new database makes its first channels before the info table.
    if (!TableExists("tblChannelInfo")) return true;
    return ExecFormat("DELETE FROM tblChannelInfo WHERE ChannelID=%ld", id);
}

bool CNewsDataBase::RecountAll()
{
    // One transaction for all channels: one commit (one sync) instead of one
    // for every channel's count.
    CSqliteTransaction transaction(*this);
    RemoveOrphanChannelInfo();
    RecountQuery("SELECT ChannelID FROM tblChannelsV11 WHERE IsGroup=0");
    if (transaction.IsActive() && !transaction.Commit()) transaction.Rollback();
    return true;
}

bool CNewsDataBase::RecountQuery(const char* sql, const std::function<bool()>& cancelled)
{
    CSqliteRS rs;
    if (!Query(rs, sql)) return false;
    for (; !rs.IsEOF(); rs.Next())
    {
        if (cancelled && cancelled()) break;
        RecountChannel(rs.GetLong("ChannelID"));
    }
    return true;
}

bool CNewsDataBase::CountChannelItems(long channelId, long& total, long& unread)
{
    total = 0;
    unread = 0;
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT count(*) as 'total',sum(case when IsRead=0 then 1 end) as 'new' FROM "
                     "tblItemsV11 "
                     "WHERE ChannelID=%ld",
                     channelId))
        return false;
    total = rs.GetLong("total");
    unread = rs.GetLong("new");
    return true;
}

bool CNewsDataBase::SetChannelCounts(long channelId, long total, long unread)
{
    return ExecFormat(
        "UPDATE tblChannelsV11 SET TotalCount=%ld,NewCount=%ld,IsCountDirty=0 WHERE ChannelID=%ld",
        total, unread, channelId);
}

bool CNewsDataBase::RecountChannel(long channelId)
{
    long total, unread;
    return CountChannelItems(channelId, total, unread) &&
           SetChannelCounts(channelId, total, unread);
}

long CNewsDataBase::AddChannel(long groupId, const char* title, const char* url, int typeEx,
                               bool isGroup, bool skipDuplicateTest)
{
    if (!skipDuplicateTest)
    {
        CSqliteRS rs;
        if (!QueryFormat(rs, "SELECT ChannelID from tblChannelsV11 WHERE GroupID=%ld AND Title=%s",
                         groupId, SqlQuote(title)))
            return 0;
        if (!rs.IsEOF()) return rs.GetLong("ChannelID");
    }
    CSystemSettings settings;
    settings.LoadFrom(*this);
    const long id = InsertFormat(
        "INSERT INTO tblChannelsV11 (GroupID,IsGroup,Title,Url,TTL,Created,UpdateMins,PurgeDays,"
        "LastUpdate,TypeEx) VALUES (%ld,%d,%s,%s,0,%ld,%ld,%ld,0,%d)",
        groupId, isGroup ? 1 : 0, SqlQuote(title), SqlQuote(url), Now(), settings.m_nUpdateMins,
        settings.m_nPurgeDays, typeEx);
    if (id > 0 && !RemoveChannelInfo(id))
    {
        // A row that cannot be cleaned would hand the new channel someone else's login.
        ExecFormat("DELETE FROM tblChannelsV11 WHERE ChannelID=%ld", id);
        return 0;
    }
    return id;
}

long CNewsDataBase::GetStartupChannel()
{
    CSqliteRS rs;
    if (!Query(rs, "SELECT StartupChannel FROM tblSystemV11") || rs.IsEOF()) return 1;
    return rs.GetLong("StartupChannel");
}

bool CNewsDataBase::SetStartupChannel(long channelId)
{
    return ExecFormat("UPDATE tblSystemV11 SET StartupChannel=%ld", channelId);
}

bool CNewsDataBase::SetLastUpdate(long channelId)
{
    if (channelId)
        return ExecFormat("UPDATE tblChannelsV11 SET LastUpdate=%ld WHERE ChannelID=%ld", Now(),
                          channelId);
    return ExecFormat("UPDATE tblSystemV11 SET LastUpdate=%ld", Now());
}

bool CNewsDataBase::SetLastUpdates(const std::vector<std::pair<int32_t, long>>& stamps)
{
    if (stamps.empty()) return true;
    CSqliteTransaction transaction(*this);
    if (!transaction.IsActive()) return false;
    for (const auto& [id, time] : stamps)
        if (!ExecFormat("UPDATE tblChannelsV11 SET LastUpdate=%ld WHERE ChannelID=%ld", time,
                        (long)id))
            return false; // the transaction rolls back as it ends
    return transaction.Commit();
}

bool CNewsDataBase::SetLastPurge()
{
    return ExecFormat("UPDATE tblSystemV11 SET LastPurge=%ld", Now());
}
