// A channel of n stored items with summaries, as the reader benchmarks fill
// their stores: each item about 500 bytes of markup, every other one read,
// received a second apart up to now.
#pragma once

#include "feedreader/store/news_database.h"
#include "feedreader/store/sqlite_db.h"

#include <string>

// Adds the channel to the root group and its items in one transaction;
// answers the channel's id.
inline long AddBenchChannel(CNewsDataBase& db, const char* title, int n)
{
    long channel = db.AddChannel(1, title, ("http://127.0.0.1/" + std::string(title)).c_str(),
                                 CNewsDataBase::TypeChannel, false, true);
    CSqliteTransaction transaction(db);
    const std::string summary =
        "<p>" + std::string(400, 'x') + " <b>bold</b> <a href=\"http://e.example/\">link</a></p>";
    for (int i = 0; i < n; i++)
        db.ExecFormat("INSERT INTO tblItemsV11 (ChannelID,IsNew,IsRead,IsArchived,Importance,Flag,"
                      "Title,Link,Summary,Received,Issued) VALUES (%ld,1,%d,0,0,0,'item %d',"
                      "'http://e.example/%d','%q',%ld,%ld)",
                      channel, i % 2, i, i, summary.c_str(), CNewsDataBase::Now() - i,
                      CNewsDataBase::Now() - i);
    transaction.Commit();
    return channel;
}
