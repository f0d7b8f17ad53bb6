/*
 * Checks which items the channel tree loader inserts, in what order and with which labels and
 * images. A recording sink stands in for the tree pane: the loader calls it for each item, and the
 * tests compare its dump with the expected text. The first test opens a database of its own to see
 * it before and after the upgrade, while the others share the groups and channels made in
 * ChannelTreeTest::SetUp.
 */
#include "feed_db_fixture.h"

#include <memory>
#include <string>
#include <vector>

using storetest::FeedDbTest;
using storetest::TempFolderTest;

namespace
{
// Keeps what the loader inserts, one line per item: depth-indented label and
// images, in insertion order.
class RecordingTreeSink : public IChannelTreeSink
{
public:
    // One inserted item; its address is the handle the loader passes back as the parent of further
    // items.
    struct Entry
    {
        int depth;
        std::string label;
        int image;
        int selectedImage;
        std::unique_ptr<ChannelTreeData> data;
    };

    Item InsertTreeItem(Item parent, const char* text, int image, int selectedImage,
                        std::unique_ptr<ChannelTreeData> data) override
    {
        // A null parent means the top level, depth 0; otherwise the handle is an Entry returned
        // earlier.
        int depth = parent ? static_cast<Entry*>(parent)->depth + 1 : 0;
        // Each entry has its own allocation, so handles already given out stay valid when the
        // vector grows.
        m_entries.push_back(
            std::make_unique<Entry>(Entry{depth, text, image, selectedImage, std::move(data)}));
        return m_entries.back().get();
    }
    bool IsGroupsOnly() const override { return m_bGroupsOnly; }
    bool IsPlainLabels() const override { return m_bPlain; }
    int GetSiteIconImage(const char* address) override
    {
        // The image 77 occurs nowhere else in these tests, so in a dump it shows that the loader
        // asked for a site icon and used the answer. A null address counts as empty and gives 0.
        return std::string(address ? address : "").find("icon.example") != std::string::npos ? 77
                                                                                             : 0;
    }

    // Indents by two spaces a level and leaves out the selected image, which these tests therefore
    // do not compare.
    std::string Dump() const
    {
        std::string out;
        for (const auto& e : m_entries)
            out +=
                std::string(2 * e->depth, ' ') + e->label + " [" + std::to_string(e->image) + "]\n";
        return out;
    }
    // Takes the whole label, counts included, and answers the first match; the data stays owned by
    // the sink.
    const ChannelTreeData* Find(const std::string& label) const
    {
        for (const auto& e : m_entries)
            if (e->label == label) return e->data.get();
        return nullptr;
    }

    bool m_bGroupsOnly = false;
    bool m_bPlain = false;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// Reads the title of channel 2, the one a new database already has under the root, so that the
// expected dumps need not spell it out.
CString DefaultChannelTitle(CNewsDataBase& db)
{
    CString title;
    db.GetChannelValue(2, "Title", title);
    return title;
}
} // namespace

using ChannelTreeNewDatabaseTest = TempFolderTest;

TEST_F(ChannelTreeNewDatabaseTest,
       ANewDatabaseShowsTheRootWithItsChannelsAndAfterTheUpgradeTheRecycleItem)
{
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    const std::string channel = DefaultChannelTitle(db).GetString();
    ASSERT_FALSE(channel.empty());
    {
        // Loaded before Upgrade on purpose: the recycle item must still be missing here.
        RecordingTreeSink sink;
        db.LoadChannelTree(sink);
        EXPECT_EQ(sink.Dump(), "News Feeds [1]\n  " + channel + " (0/0) [0]\n");
        const ChannelTreeData* root = sink.Find("News Feeds");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->m_nChannelId, 1);
        EXPECT_TRUE(root->m_bIsGroup);
        EXPECT_EQ(root->m_nCodePage, 0);
        const ChannelTreeData* feed = sink.Find(channel + " (0/0)");
        ASSERT_TRUE(feed);
        // The counts belong to the label alone; the item's data holds the title without them.
        EXPECT_EQ(feed->m_strTitle.GetString(), channel) << "the plain title is kept";
        EXPECT_FALSE(feed->m_bDirty);
    }
    ASSERT_TRUE(db.Upgrade());
    // A sink only appends, so the second load needs a fresh one.
    RecordingTreeSink sink;
    db.LoadChannelTree(sink);
    EXPECT_EQ(sink.Dump(), "News Feeds [1]\n  " + channel + " (0/0) [0]\nDeleted News (0/0) [6]\n");
    const ChannelTreeData* recycle = sink.Find("Deleted News (0/0)");
    ASSERT_TRUE(recycle);
    EXPECT_EQ(recycle->m_nChannelId, -1);
    EXPECT_EQ(recycle->m_nTypeEx, CNewsDataBase::TypeRecycle);
}

// Builds the tree the tests below expect: under the root, the group Sub with the channel Inner,
// the service group with the channel Listed, and a folder, beside the channel a new database
// brings.
class ChannelTreeTest : public FeedDbTest
{
protected:
    void SetUp() override
    {
        FeedDbTest::SetUp();
        m_sub = AddGroup(1, "Sub");
        m_service = m_db->AddGroup(1, "Service", CNewsDataBase::TypeService, true);
        m_db->AddChannel(m_service, "Listed", "http://feed.example/x", CNewsDataBase::TypeService,
                         false, true);
        // The feed address of Listed does not contain icon.example, so its image 77 in the dumps
        // can come only from the Link set here.
        m_db->UpdateChannelColumns(m_db->FindChannelByUrl("http://feed.example/x"), Link());
        m_folder = m_db->AddFolder(1, "Folder");
        long inner = AddChannel(m_sub, "Inner", "http://icon.example/rss");
        AddItem(inner, "one");
        // This second item is added as read, which makes Inner one unread of two, shown as
        // "(1/2)".
        AddItem(inner, "two", true);
        m_db->RecountChannel(inner);
    }
    static SqlColumnList Link()
    {
        SqlColumnList columns;
        columns.AddText("Link", "http://icon.example/");
        return columns;
    }
    long m_sub = 0, m_service = 0, m_folder = 0;
};

// The channel that came with the database is older than both groups and still follows them, which
// shows that groups go first whatever the order of creation.
TEST_F(ChannelTreeTest, GroupsComeFirstThenChannelsFoldersAndServiceChannelsWithTheirImages)
{
    const std::string channel = DefaultChannelTitle(*m_db).GetString();
    RecordingTreeSink sink;
    m_db->LoadChannelTree(sink);
    EXPECT_EQ(sink.Dump(), "News Feeds [1]\n"
                           "  Sub [1]\n"
                           "    Inner (1/2) [77]\n"
                           "  Service [4]\n"
                           "    Listed (0/0) [77]\n"
                           "  " +
                               channel +
                               " (0/0) [0]\n"
                               "  Folder (0/0) [3]\n"
                               "Deleted News (0/0) [6]\n");
    const ChannelTreeData* inner = sink.Find("Inner (1/2)");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->m_nTotal, 2);
    EXPECT_EQ(inner->m_nUnread, 1);
    // Sub holds a channel with two items, yet its own total stays 0.
    EXPECT_EQ(sink.Find("Sub")->m_nTotal, 0) << "the pane sums a group's children";
}

// Loads the same tree under each of the sink's two switches. Groups only drops the channels and
// the folder; plain labels keep them, but Inner and Listed fall back from image 77 to 0, while
// groups and the folder keep theirs.
TEST_F(ChannelTreeTest, GroupsOnlyKeepsTheRecycleItemAndPlainLabelsDropCountsIconsAndRecycle)
{
    RecordingTreeSink groups;
    groups.m_bGroupsOnly = true;
    m_db->LoadChannelTree(groups);
    EXPECT_EQ(groups.Dump(), "News Feeds [1]\n  Sub [1]\n  Service [4]\nDeleted News (0/0) [6]\n");

    const std::string channel = DefaultChannelTitle(*m_db).GetString();
    RecordingTreeSink plain;
    plain.m_bPlain = true;
    m_db->LoadChannelTree(plain);
    EXPECT_EQ(plain.Dump(), "News Feeds [1]\n  Sub [1]\n    Inner [0]\n  Service [4]\n    Listed "
                            "[0]\n  " +
                                channel + " [0]\n  Folder [3]\n");
}

// Guards against endless recursion: Sub turns up once more below Service, but its children are not
// listed there again.
TEST_F(ChannelTreeTest, GroupsThatNameEachOtherAreWalkedOnce)
{
    // A damaged file: two groups, each the other's parent.
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET GroupID=%ld WHERE ChannelID=%ld",
                                 m_service, m_sub));
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET GroupID=%ld WHERE ChannelID=%ld", m_sub,
                                 m_service));
    RecordingTreeSink sink;
    // Starts at Sub because neither group hangs from the root any longer, so a walk from there
    // would not reach the loop. The null parent puts Sub's direct children at depth 0.
    m_db->LoadTreeChildren(m_sub, sink, nullptr);
    EXPECT_EQ(sink.Dump(), "Service [4]\n  Sub [1]\n  Listed (0/0) [77]\nInner (1/2) [77]\n");
}
