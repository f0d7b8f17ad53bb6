#include "feedreader/feeds/oem_opml_import.h"

#include "feedreader/feeds/opml_document.h"
#include "feedreader/store/channel_sources.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/sqlite_db.h"

#include <strings.h>

namespace
{
// Drops the feeds whose address is not http or https (a file: or
// javascript: address is no channel), with folders left empty by that.
void KeepWebFeeds(COutlineNode& node)
{
    auto& children = node.m_children;
    for (auto it = children.begin(); it != children.end();)
    {
        const char* url = it->m_strUrl;
        bool drop = false;
        if (!it->m_strUrl.IsEmpty())
            drop = strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0;
        else
        {
            const bool hadChildren = !it->m_children.empty();
            KeepWebFeeds(*it);
            drop = hadChildren && it->m_children.empty();
        }
        it = drop ? children.erase(it) : it + 1;
    }
}
} // namespace

bool ImportOemOpml(CNewsDataBase& db, const char* pszOpmlPath, long nRootGroupId)
{
    COpmlDocument doc;
    if (!doc.LoadFile(pszOpmlPath)) return false;
    COutlineNode outline = doc.ToOutline();
    COutlineNode top;
    top.m_children.push_back(outline);
    KeepWebFeeds(top);
    if (top.m_children.empty()) return false;
    outline = top.m_children.front();
    // One transaction for the whole outline, not one per channel.
    CSqliteTransaction transaction(db);
    db.ImportOutline(nRootGroupId, outline, true);
    if (transaction.IsActive() && !transaction.Commit()) transaction.Rollback();
    return true;
}
