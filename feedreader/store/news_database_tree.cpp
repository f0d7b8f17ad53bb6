// Loading the channel tree: the top-level groups with their sub-trees, then
// the recycle channel, each row handed to the pane's sink with its record.
#include "feedreader/store/news_database.h"

#include <set>

namespace
{
// Images of the tree's icon list.
enum
{
    // The numbers go to the sink as image positions. They have gaps at 2 and 5, so they must stay
    // explicit and not be renumbered.
    TreeImageNone = 0,
    ImageGroup = 1,
    ImageFolder = 3,
    ImageServiceGroup = 4,
    ImageRecycle = 6
};

// Unread comes before total: "News" with 3 unread of 40 gives "News (3/40)".
CString CountLabel(const char* title, long unread, long total)
{
    CString label;
    label.Format("%s (%ld/%ld)", title, unread, total);
    return label;
}

// Depth first below groupId. A group met a second time (a damaged file
// whose groups name each other) is not walked again.
void LoadChildren(CNewsDataBase& db, long groupId, IChannelTreeSink& sink,
                  IChannelTreeSink::Item parent, std::set<long>& walked)
{
    // The set is shared by the whole recursion. If groups 5 and 8 name each other and loading
    // starts at 5, then 8 is inserted and walked, 5 is inserted once below it, and the second walk
    // of 5 ends here.
    if (!walked.insert(groupId).second) return;
    const bool groupsOnly = sink.IsGroupsOnly();
    const bool plain = sink.IsPlainLabels();
    // Every level has its own row set, because the loop of the level above goes on after its
    // children are loaded.
    CSqliteRS rs;
    // Sorting by IsGroup descending puts groups ahead of channels; the id as last key keeps the
    // order stable among equals.
    if (!db.QueryFormat(rs,
                        "SELECT ChannelID,Title,IsGroup,Url,TypeEx,Format,Link,FlagEx,TotalCount,"
                        "NewCount FROM tblChannelsV11 WHERE GroupID=%ld %s ORDER BY IsGroup "
                        "DESC,TypeEx ASC,ChannelID ASC",
                        groupId, groupsOnly ? " AND IsGroup=1" : ""))
        return;
    for (; !rs.IsEOF(); rs.Next())
    {
        auto data = std::make_unique<ChannelTreeData>();
        data->m_nChannelId = (int32_t)rs.GetLong("ChannelID");
        data->m_bIsGroup = rs.GetFlag("IsGroup");
        data->m_nTypeEx = rs.GetInt("TypeEx");
        data->m_nFlags = rs.GetInt("FlagEx");
        data->m_nCodePage = FormatCodePage(rs.Get("Format"));
        data->m_strTitle = rs.GetText("Title");
        // Copied out because the record is handed to the sink before id is needed again for the
        // children.
        const long id = data->m_nChannelId;
        const int kind = data->m_nTypeEx;
        if (data->m_bIsGroup)
        {
            data->m_strLabel = data->m_strTitle;
            int image = kind == CNewsDataBase::TypeService ? ImageServiceGroup : ImageGroup;
            // A separate copy, since the record is moved away in the same call that takes the
            // label and a reference into it could be left dangling.
            CString label = data->m_strLabel;
            IChannelTreeSink::Item item =
                sink.InsertTreeItem(parent, label, image, image, std::move(data));
            // When the sink returns no item there is nothing to hang children on, so the whole
            // sub-tree is left out.
            if (item) LoadChildren(db, id, sink, item, walked);
            continue;
        }
        // Counts are read for channels alone; groups show their bare title.
        data->m_nTotal = (int32_t)rs.GetLong("TotalCount");
        data->m_nUnread = (int32_t)rs.GetLong("NewCount");
        data->m_strLabel = plain ? data->m_strTitle
                                 : CountLabel(data->m_strTitle, data->m_nUnread, data->m_nTotal);
        // Feeds look up their icon by Url and service channels by Link. Plain labels skip both
        // lookups, and a kind not listed here keeps no image.
        int image = TreeImageNone;
        if (kind == CNewsDataBase::TypeChannel)
            image = plain ? TreeImageNone : sink.GetSiteIconImage(rs.Get("Url"));
        else if (kind == CNewsDataBase::TypeService)
            image = plain ? TreeImageNone : sink.GetSiteIconImage(rs.Get("Link"));
        else if (kind == CNewsDataBase::TypeRoot)
            image = ImageFolder;
        CString label = data->m_strLabel;
        sink.InsertTreeItem(parent, label, image, image, std::move(data));
    }
}
} // namespace

// Inserts the groups whose GroupID is 0, each with its sub-tree, and then the recycle channel. A
// failed first query does not end the method; the recycle channel is still tried.
void CNewsDataBase::LoadChannelTree(IChannelTreeSink& sink)
{
    CSqliteRS rs;
    if (Query(rs, "SELECT ChannelID,Title,TypeEx,Format FROM tblChannelsV11 WHERE IsGroup=1 AND "
                  "GroupID=0"))
    {
        for (; !rs.IsEOF(); rs.Next())
        {
            auto data = std::make_unique<ChannelTreeData>();
            data->m_nChannelId = (int32_t)rs.GetLong("ChannelID");
            data->m_bIsGroup = true;
            data->m_nTypeEx = rs.GetInt("TypeEx");
            const long id = data->m_nChannelId;
            // Entry 1 takes its title from the program's strings and not from its row, so the
            // stored title has no effect here.
            if (id == 1)
                data->m_strTitle = GetString(IdsRootGroup);
            else
            {
                data->m_strTitle = rs.GetText("Title");
                data->m_nCodePage = FormatCodePage(rs.Get("Format"));
            }
            data->m_strLabel = data->m_strTitle;
            CString label = data->m_strLabel;
            IChannelTreeSink::Item item =
                sink.InsertTreeItem(nullptr, label, ImageGroup, ImageGroup, std::move(data));
            if (item) LoadTreeChildren(id, sink, item);
        }
    }
    // A tree with plain labels ends without the recycle channel.
    if (sink.IsPlainLabels()) return;
    if (!Query(rs, "SELECT ChannelID,Title,TypeEx,Format,TotalCount,NewCount FROM tblChannelsV11 "
                   "WHERE ChannelID=-1") ||
        rs.IsEOF())
        return;
    auto data = std::make_unique<ChannelTreeData>();
    data->m_nChannelId = RecycleChannelId;
    data->m_nTypeEx = rs.GetInt("TypeEx");
    data->m_nTotal = (int32_t)rs.GetLong("TotalCount");
    data->m_nUnread = (int32_t)rs.GetLong("NewCount");
    data->m_nCodePage = FormatCodePage(rs.Get("Format"));
    data->m_strTitle = GetString(IdsRecycleChannel);
    data->m_strLabel = CountLabel(data->m_strTitle, data->m_nUnread, data->m_nTotal);
    // Copied before the move, as in LoadChildren.
    CString label = data->m_strLabel;
    sink.InsertTreeItem(nullptr, label, ImageRecycle, ImageRecycle, std::move(data));
}

// Starts with an empty set, so the guard against loops holds within one call. Top-level groups are
// therefore walked independently of each other.
void CNewsDataBase::LoadTreeChildren(long groupId, IChannelTreeSink& sink,
                                     IChannelTreeSink::Item parent)
{
    std::set<long> walked;
    LoadChildren(*this, groupId, sink, parent, walked);
}
