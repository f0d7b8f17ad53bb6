// CNewsDataBase: the feed reader's database, newsfeed.db in the data folder,
// one object per process reached through CNewsDataBase::Instance(). This file
// holds the schema with its first-run rows, the upgrade from the older tables,
// the recycle channel, the recount of every channel and the single columns of
// the settings row. Channel, item, count and purge operations extend the same
// class in files of their own; they build statements with SqlQuote,
// SqlColumnList or %q, never by pasting outside text.
//
// Row conventions: ChannelID -1 is the recycle channel (TypeEx 4), ChannelID 1
// the root group of a new database (TypeEx 1). Items moved out of their
// channel keep the origin in UpdateMins and the time of the move in PurgeDays.
#pragma once

#include "feedreader/store/channel_record.h"
#include "feedreader/store/channel_sources.h"
#include "feedreader/store/channel_tree.h"
#include "feedreader/store/headline_list.h"
#include "feedreader/store/item_record.h"
#include "feedreader/store/singleton_base.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/store/sqlite_db.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CFilterRule;
namespace pugi
{
class xml_node;
}

class CNewsDataBase : public CSingletonBaseT<CNewsDataBase>, public CSqliteDB
{
public:
    // Row kinds of tblChannelsV11 (TypeEx).
    enum
    {
        TypeChannel = 0,
        TypeRoot = 1, // root group, or a folder when IsGroup is 0
        TypeService = 2,
        TypeRecycle = 4
    };
    // FlagEx bits of a channel.
    enum
    {
        FlagNotify = 1,
        FlagGone = 2,
        // The channel's last update failed (no answer, an HTTP error, or a
        // body that is not a feed); the next successful one clears it.
        FlagFailed = 4
    };
    static constexpr long RecycleChannelId = -1;
    // String ids of the built-in row titles.
    static constexpr unsigned IdsRootGroup = 104;
    static constexpr unsigned IdsRecycleChannel = 815;

    CNewsDataBase();
    ~CNewsDataBase() override;

    bool BeforeOpen() override { return true; }
    bool AfterOpen() override { return true; }

    // Sets the file path and creates every missing table, index and first-run
    // row; false at the first failing statement.
    bool Open();
    // True while an older table exists or the recycle channel is missing.
    bool NeedsUpgrade();
    bool HasDeletedBin();
    // Moves the older tables' rows into the current ones and completes the
    // schema, in one transaction; false when a copy step failed.
    bool Upgrade();
    // Inserts the recycle channel and moves items deleted by an older version into it.
    void CreateDeletedBin();
    // Fills a new database: the outlines of the OEM OPML file, or the default channel.
    void FirstRun(long rootGroupId);
    // Removes the orphan info rows and recounts every channel; always true.
    bool RecountAll();
    // Info rows whose channel no longer exists: older versions left them
    // behind, and a new channel given the same id would take over their login
    // and validators. RemoveChannelInfo clears the row of a newly inserted id.
    bool RemoveOrphanChannelInfo();
    bool RemoveChannelInfo(long id);

    // Adds a channel, group or folder under groupId. Unless skipDuplicateTest,
    // an entry of the same title in the group is answered with its id. The new
    // row takes the system settings' update minutes and purge days. 0 on failure.
    long AddChannel(long groupId, const char* title, const char* url, int typeEx, bool isGroup,
                    bool skipDuplicateTest);

    // Item counts of one channel; false when the query failed.
    bool CountChannelItems(long channelId, long& total, long& unread);
    // Stores the counts and clears IsCountDirty.
    bool SetChannelCounts(long channelId, long total, long unread);
    // Counts and stores; false when either step failed (the channel stays dirty).
    bool RecountChannel(long channelId);
    // Recounts each ChannelID that the query returns, in order; stops before a
    // channel once cancelled() answers true. False when the query failed.
    bool RecountQuery(const char* sql, const std::function<bool()>& cancelled = {});

    // Single columns of the settings row.
    long GetStartupChannel();
    bool SetStartupChannel(long channelId);
    // With an id: the channel's LastUpdate becomes now; with 0: the settings row's.
    bool SetLastUpdate(long channelId);
    // The LastUpdate of several channels, each to its own time, in one
    // transaction (one disk sync for a whole round of unchanged feeds). False
    // when a statement failed; nothing is written then.
    bool SetLastUpdates(const std::vector<std::pair<int32_t, long>>& stamps);
    bool SetLastPurge();

    // The current time in the database's form (seconds since 1970, UTC).
    static long Now();

    // The text of one of the ids above: the program's string table, else the built-in text.
    static CString GetString(unsigned id);

    // The address of the channel a new database gets when no OEM OPML file is
    // found: the string value "DefaultFeedUrl" of the reader's registry key
    // (HKEY_CURRENT_USER "Software\Halvore Vorazavu\Tidewell"), else a built-in address.
    static CString GetDefaultFeedUrl();

    // oem/newsfeed.opml beside the library that holds this code; a new
    // database takes its outlines through the reader services' OPML import.
    static CString GetOemOpmlPath();

    // ---- Channels, groups and folders (news_database_channels.cpp) ----

    // Id lists enter statements as decimal numbers inside IN (...); an empty
    // list selects no rows.
    using IdList = std::vector<int32_t>;
    enum
    {
        CollectChannels = 1, // channels and folders
        CollectGroups = 2
    };

    // Reads a channel with its info row; false (record unchanged) without a row.
    bool LoadChannel(long id, CChannelRecord& rec);
    // One column of a channel row; column is a name of the program's own.
    bool GetChannelValue(long id, const char* column, CString& value);
    // The code page of the texts a channel keeps from its feed (Format's
    // character set); 0 for UTF-8 and for groups, folders and missing rows.
    int GetEntryCodePage(long id);
    // A channel's title (and its description when summary is not null) as
    // UTF-8, converted from the code page its feed declared.
    bool GetEntryTextsUtf8(long id, CString& title, CString* summary = nullptr);
    // Titles from the top group down to the entry, joined by "\"; empty when
    // the entry does not exist.
    bool GetChannelPath(long id, CString& path);
    long FindChannelByUrl(const char* url);
    // Channels whose Url (or, for service channels, Link) starts with the text.
    void FindChannelsByPrefix(const char* prefix, IdList& ids);
    // Appends the entries below a group, depth first (CollectChannels,
    // CollectGroups); the group itself is not appended.
    void CollectTree(long groupId, IdList& ids, int flags);
    // Every channel below a group, or the channel itself.
    void ExpandToChannels(long id, IdList& ids);
    void CollectChannelRecords(long groupId, std::vector<CChannelRecord>& records, int flags,
                               bool withDataInfo);
    // Channels due for an automatic update now.
    void GetDueChannels(IdList& ids);
    bool LacksChannelInfo(long id);
    // True when id is groupId or lies below it.
    bool IsInTree(long id, long groupId);

    long AddFolder(long groupId, const char* title);
    long AddGroup(long groupId, const char* title, int typeEx, bool skipDuplicateTest);
    // A service group with its login and DataInfo; its id, 0 or less on failure.
    long AddServiceGroup(long groupId, const CServiceGroupSource& source, bool skipDuplicateTest);
    // Adds an outline tree: entries with an address become channels, the
    // others groups; the top outline's children land in groupId when isTop.
    void ImportOutline(long groupId, const COutlineNode& outline, bool isTop);
    bool UpdateChannelColumns(long id, const SqlColumnList& columns);
    bool SetChannelFlagEx(long id, long mask, bool on);
    // The entry's title, typed as UTF-8, bound as a parameter and stored
    // whole in the entry's code page; an empty title is refused.
    bool SetChannelTitle(long id, const CString& title);
    // Moves an entry into a group; moving a group into itself or below itself is refused.
    bool MoveToGroup(long id, long targetGroupId);
    // Moves every child of the source group into the target and deletes the
    // source; refused when the target is the source or lies below it.
    bool MergeGroup(long sourceGroupId, long targetGroupId);
    // Deletes a channel, or a group with everything below it, with their
    // items and info rows. A top-level entry keeps its row (deleting the
    // recycle channel empties it).
    bool DeleteEntry(long id, bool isGroup);
    bool DeleteEntryAndRecount(long id, bool isGroup);
    bool SetChannelLogin(long id, const char* loginName, const char* password);
    // The login for the entry and every channel and group below it, in one
    // transaction; false, with no row changed, when any write failed.
    bool SetTreeLogin(long id, const char* loginName, const char* password);
    // The entry's title, and its description unless summary is null, bound
    // as parameters: any length and any bytes, empty texts included. Both are
    // UTF-8 and stored in the entry's code page, beside its feed's texts.
    bool SetEntryTexts(long id, const char* title, const char* summary);
    // Adds LoginName and the protected Password (both kept when empty); every
    // writer of a password goes through here. False, adding nothing, when
    // the password cannot be protected.
    static bool AddLoginColumns(SqlColumnList& columns, const char* loginName,
                                const char* password);
    // Writes columns into the channel's info row, inserting it when missing.
    bool WriteChannelInfo(long id, const SqlColumnList& columns);

    // ---- Items (news_database_items.cpp) ----

    // The first item of the channel whose column equals the value, else 0.
    long FindItem(long channelId, const char* column, const char* value);
    // False when the item is missing or the value is NULL.
    bool GetItemValue(long itemId, const char* column, CString& value);
    bool GetItemValues(long itemId, const std::vector<CString>& columns,
                       std::vector<CString>& values);
    bool SetItemArchived(long itemId, bool archived);
    bool SetItemsArchived(const IdList& items, bool archived);
    bool SetItemFlag(long itemId, int flag);
    bool SetItemsFlag(const IdList& items, int flag);
    bool SetItemImportance(long itemId, int importance);
    bool SetItemsImportance(const IdList& items, int importance);
    // Read marks; the channels named are marked for a recount.
    bool SetItemRead(long channelId, long itemId, bool read);
    bool SetItemsRead(const IdList& channels, const IdList& items, bool read);
    bool SetChannelRead(long channelId, long from, long to, bool read);
    enum
    {
        MarkRead = 1,
        MarkUnread = 2,
        MarkArchived = 3,
        MarkNotArchived = 4
    };
    // Marks every item of a channel or of every channel below a group.
    bool MarkAllInEntry(long id, int action);
    // The test of one watch rule on a stored item: true on a match, with the
    // rule's action (1 recycle, 2 move) and its target.
    using FilterMatch = std::function<bool(const CItemRecord& item, int& action, long& actionData)>;
    // Runs one rule over the stored items of its scope (a channel, every
    // channel below a group, or with 0 every channel below the root group)
    // and recounts; false when the scope or the items cannot be read.
    bool ApplyFilterToStoredItems(long scopeChannelId, const FilterMatch& match);
    // Appends one rule per row of tblFiltersV11 (only the active ones when
    // activeOnly), in FilterID order; false when the query failed.
    bool LoadFilters(std::vector<CFilterRule>& rules, bool activeOnly);
    // The condition on Received that several queries append.
    static CString ReceivedRange(long from, long to);

    // ---- Storing a downloaded feed (news_database_feed.cpp) ----

    // What the store step asks about each new item of a feed, whose channel
    // id is set: false drops the item; nTarget, the channel's id on entry,
    // may be changed to another channel that receives the item.
    using ItemRoute = std::function<bool(CItemRecord& item, long& nTarget)>;
    // Writes a downloaded feed in one transaction: the channel row (updated
    // when the record has an id, or, unless bAllowDuplicateChannel, when a
    // channel of the same Url exists; else inserted under nGroupId with
    // nTypeEx), its info row, and the items that route lets through and
    // that neither their channel nor the document before them holds.
    // *pNewCount (may be null) receives the number of items inserted. The
    // channel id; 0 when any statement failed, and then nothing is stored,
    // the count is 0 and GetLastError says why.
    long StoreFeed(const CChannelRecord& ch, std::vector<CItemRecord>& items, long nGroupId,
                   long* pNewCount, bool bAllowDuplicateChannel, bool bSetGroupOnUpdate,
                   int nTypeEx, const ItemRoute& route);
    // False when the channel holds an item of the same GUID, else link, else
    // title; an item with none of the three is always new.
    bool IsNewItem(long nChannelId, const CItemRecord& item);

    // ---- Counts, purge and the recycle channel (news_database_counts.cpp) ----

    // A job's cancel flag; a recount stops before a channel once it reads 1.
    using CancelFlag = const std::atomic<BYTE>*;
    bool RecountChannels(const IdList& ids, CancelFlag cancel = nullptr);
    bool RecountDirty(CancelFlag cancel = nullptr);
    bool GetChannelCounts(long id, long& total, long& unread, long& flags);
    bool MarkCountDirty(long id);
    bool MarkCountsDirty(const IdList& ids);
    bool CountItems(bool isGroup, long id, long from, long to, long& total, long& unread);
    bool PurgeChannelItems(long channelId, bool hard, long days);
    bool PurgeGroupItems(long groupId, bool hard, long days);
    bool PurgeBelowBySettings(long groupId);
    bool PurgeEntryBySettings(long id);
    bool PurgeEntry(long id, bool hard, long days);
    bool PurgeCommand(long id, bool useOwnSettings, bool hard, long days);
    bool AutoPurge();
    // Moves items to a channel, folder or the recycle channel, keeping their
    // origin; items already in the target are left as they are.
    bool MoveItems(const IdList& channels, const IdList& items, long target, bool mark);
    bool MoveItem(long channelId, long itemId, long target, bool mark);
    // Deletes for good (always when the recycle channel is the only source)
    // or moves to the recycle channel.
    bool DeleteItems(const IdList& channels, const IdList& items, bool hard, bool mark);
    bool DeleteItem(long channelId, long itemId, bool hard, bool mark);
    // Returns moved items to the channels they came from.
    bool RestoreItems(const IdList& items);

    // ---- OPML export (news_database_opml.cpp) ----

    // Writes the whole channel tree as an OPML file in UTF-8; false when the
    // file cannot be written (an earlier file at the path is then kept).
    bool ExportOpml(const char* path);

    // ---- The channel tree (news_database_tree.cpp) ----

    // Inserts the top-level groups with everything below them, then (unless
    // the sink asks for plain labels) the recycle channel.
    void LoadChannelTree(IChannelTreeSink& sink);
    // Inserts a group's children below parent, depth first: groups, then
    // channels, folders and service channels, each kind by id.
    void LoadTreeChildren(long groupId, IChannelTreeSink& sink, IChannelTreeSink::Item parent);

    // ---- The headline list (news_database_headlines.cpp) ----

    // Builds and runs the query of one section of the view and hands every
    // row to the sink; the section's counts are written. False for no
    // section, a failed query or no rows.
    bool LoadHeadlines(const HeadlineView& view, IHeadlineSink& sink,
                       const std::shared_ptr<HeadlineSection>& section);
    bool LoadSectionItems(const HeadlineView& view, IHeadlineSink& sink,
                          const std::shared_ptr<HeadlineSection>& section)
    {
        return LoadHeadlines(view, sink, section);
    }
    // The items of one section of the view in the list's order, each with
    // its read mark, without making their rows; the section's counts are
    // written. False as LoadHeadlines.
    bool ListSectionItems(const HeadlineView& view, const std::shared_ptr<HeadlineSection>& section,
                          std::vector<HeadlineRef>& out);
    // Hands the rows of the listed items of the section to the sink, in the
    // view's sort order (items gone from the store since they were listed
    // are left out); the section's counts are left alone. False when the
    // query fails or finds none of them.
    bool LoadHeadlinesById(const HeadlineView& view, IHeadlineSink& sink,
                           const std::shared_ptr<HeadlineSection>& section,
                           const std::vector<int32_t>& ids);
    // Appends the sort clause to sql, runs it and adds the rows.
    bool FillHeadlineRows(const HeadlineView& view, IHeadlineSink& sink,
                          const std::shared_ptr<HeadlineSection>& section, CString sql,
                          int previewLength);
    // The WHERE condition of a section of the view; false as the mode's own.
    bool HeadlineCondition(const HeadlineView& view, const HeadlineSection& section, CString& out);
    // The conditions of the three modes; false when the mode has nothing to
    // select (latest news before the first automatic update).
    bool ChannelCondition(const HeadlineView& view, long from, long to, CString& out);
    bool SearchCondition(const HeadlineView& view, CString& out);
    bool LatestCondition(const HeadlineView& view, CString& out);

    // ---- The newspaper (news_database_newspaper.cpp) ----

    // The newspaper of a channel, or of every channel below a group; false
    // when the id does not exist.
    bool ComposeNewspaperFor(long id, long from, long to, CString& address);
    // Writes newspaper.xml of the channels' items received in the range and
    // makes newspaper.htm from it (the empty or error page when there is
    // nothing to show or the transform fails); false when newspaper.xml
    // cannot be written. The address is "file://" and the page's path.
    bool ComposeNewspaper(const IdList& ids, long from, long to, CString& address);
    // The page of one item in a new temporary file "~hx....htm".
    bool ComposeItemPage(long itemId, CString& address);
    // Appends to parent the channel element with its items received in the
    // range (texts in UTF-8, the markup of feed texts cleaned); false when the
    // channel does not exist or has no such item.
    bool ChannelToNewspaper(long id, long from, long to, pugi::xml_node& parent, CString& charset);
    // Writes the template of that name from the language folder, its
    // "news-xml" placeholders filled with text (or its "news-xml" block
    // removed when text is empty), to target.
    static bool WriteTemplatePage(const char* name, const char* text, const char* target);
};
