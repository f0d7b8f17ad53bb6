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

#include "feedreader/store/singleton_base.h"
#include "feedreader/store/sqlite_db.h"
#include "platform/base/cstring.h"

#include <functional>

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
        FlagGone = 2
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
    // Recounts every channel; always true.
    bool RecountAll();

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
    bool SetLastPurge();

    // The current time in the database's form (seconds since 1970, UTC).
    static long Now();

    // The text of one of the ids above: the program's string table, else the built-in text.
    static CString GetString(unsigned id);

    // The address of the channel a new database gets when no OEM OPML file is
    // found: the string value "DefaultFeedUrl" of the reader's registry key
    // (HKEY_CURRENT_USER "Software\Halvore Vorazavu\Tidewell"), else a built-in address.
    static CString GetDefaultFeedUrl();

    // Imports an OPML file's outlines into the root group; installed by the
    // OPML reader. False when the file could not be loaded.
    using OemImporter = bool (*)(CNewsDataBase& db, const char* opmlPath, long rootGroupId);
    static void SetOemImporter(OemImporter importer);
    // oem/newsfeed.opml beside the library that holds this code.
    static CString GetOemOpmlPath();
};
