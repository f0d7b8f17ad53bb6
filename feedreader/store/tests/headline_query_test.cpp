/*
 * Checks how headline lists are read from the database: which rows come, in which order, and with
 * which cells, previews, code pages and counts. A test adds channels and items, describes the
 * wanted list in a view, and loads it; the rows arrive at a recording sink, while the totals are
 * written into the section that went in with the view. Channel 2 and group 1 are used without
 * being created here, so the tests rely on the fixture for both.
 */
#include "feed_db_fixture.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/news_options.h"

#include <memory>
#include <string>
#include <vector>

using storetest::FeedDbTest;

namespace
{
// Keeps the rows in the order in which they arrive, so that tests can compare the list's order by
// index.
class RecordingListSink : public IHeadlineSink
{
public:
    struct Row
    {
        // Shared ownership keeps the item readable after the load has ended.
        std::shared_ptr<HeadlineItemEx> item;
        std::vector<HeadlineCell> cells;
        std::string preview;
        int style;
    };
    void AddHeadline(const std::shared_ptr<HeadlineSection>& section,
                     const std::shared_ptr<HeadlineItemEx>& item,
                     const std::vector<HeadlineCell>& cells, const CString& preview,
                     int style) override
    {
        EXPECT_TRUE(section);
        m_rows.push_back({item, cells, preview.GetString(), style});
    }
    bool HasSiteIcons() const override { return true; }
    // The answer is 21 whatever the address, so a cell with image 21 shows that the loader asked
    // here. A null address is recorded as an empty text.
    int GetSiteIconImage(const char* address) override
    {
        m_iconAddresses.push_back(address ? address : "");
        return 21;
    }
    // The titles of the rows in order, joined by ",".
    std::string Titles() const
    {
        // A row without a ColumnHeadline cell adds nothing, so a view whose order is compared by
        // titles must show that column.
        std::string out;
        for (const Row& r : m_rows)
            for (const HeadlineCell& c : r.cells)
                if (c.m_nColumn == ColumnHeadline)
                    out += (out.empty() ? "" : ",") + std::string(c.m_strText);
        return out;
    }
    std::vector<Row> m_rows;
    std::vector<std::string> m_iconAddresses;
};

// Builds views and runs loads for the tests, and keeps the section of the latest load within their
// reach.
class HeadlineQueryTest : public FeedDbTest
{
protected:
    // The id is taken as it is. Tests also pass a folder, -1 for the recycle channel, or a group,
    // for which they must set m_bSelectedIsGroup themselves.
    HeadlineView ChannelView(long id)
    {
        HeadlineView view;
        view.m_nMode = HeadlineView::ModeChannel;
        view.m_nSelectedId = id;
        view.m_shownColumns = {ColumnHeadline, ColumnReceived, ColumnRead};
        return view;
    }
    // The default argument is evaluated at each call, so a load without a section of its own
    // starts with new counts. A test that passes one section twice sees the second load work on
    // what the first left in it.
    bool Load(const HeadlineView& view, RecordingListSink& sink,
              std::shared_ptr<HeadlineSection> section = std::make_shared<HeadlineSection>())
    {
        m_section = section;
        return m_db->LoadHeadlines(view, sink, section);
    }
    // The assignments go into the statement as SQL, so the caller writes the quotes and doubles
    // any apostrophe inside them. A failed ASSERT here leaves only this helper; the calling test
    // runs on.
    void SetItem(long item, const char* assignments)
    {
        ASSERT_TRUE(
            m_db->ExecFormat("UPDATE tblItemsV11 SET %s WHERE ItemID=%ld", assignments, item));
    }
    // The section of the latest Load, replaced by the next one, so its counts must be read before
    // loading again.
    std::shared_ptr<HeadlineSection> m_section;
};
} // namespace

TEST_F(HeadlineQueryTest, ALongSummaryGivesItsFirstCharactersAndDotsAndNoShortPreview)
{
    long longItem = AddItem(2, "long");
    long shortItem = AddItem(2, "short");
    std::string summary = "<p>" + std::string(300, 'x') + "</p>";
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblItemsV11 SET Summary='%q' WHERE ItemID=%ld",
                                 summary.c_str(), longItem));
    SetItem(shortItem, "Summary='<b>brief</b> text'");
    RecordingListSink sink;
    HeadlineView view = ChannelView(2);
    view.m_nSortColumn = ColumnHeadline;
    view.m_bSortAscending = true;
    ASSERT_TRUE(Load(view, sink));
    // The checks below go by index, so the order is settled first: by rising title, "long" is row
    // 0 and "short" is row 1.
    ASSERT_EQ(sink.Titles(), "long,short");
    // The tags do not count towards the length: of the 300 letters the first 256 remain, and three
    // dots follow.
    EXPECT_EQ(sink.m_rows[0].preview, std::string(256, 'x') + "...");
    EXPECT_FALSE(sink.m_rows[0].item->m_bShortSummary);
    EXPECT_EQ(sink.m_rows[1].preview, "brief text");
    EXPECT_TRUE(sink.m_rows[1].item->m_bShortSummary);
    EXPECT_TRUE(sink.m_rows[1].item->m_bHasLink);

    // The preview length is the option's.
    CNewsOptions options;
    // The options object is not handed to Load, so the test relies on the loader finding the
    // changed size by itself.
    options.Load();
    options.m_nNewsPreviewSize = 4;
    RecordingListSink shorter;
    ASSERT_TRUE(Load(view, shorter));
    // The same ten characters, "brief text", fitted whole before; with a size of 4 they are cut to
    // "brie" and get the dots.
    EXPECT_EQ(shorter.m_rows[1].preview, "brie...");
}

TEST_F(HeadlineQueryTest, ReadAscendingListsUnreadFirstAndEqualKeysByRisingItemId)
{
    long a = AddItem(2, "a", true);
    long b = AddItem(2, "b", false);
    long c = AddItem(2, "c", true);
    long d = AddItem(2, "d", false);
    RecordingListSink sink;
    HeadlineView view = ChannelView(2);
    view.m_nSortColumn = ColumnRead;
    view.m_bSortAscending = true;
    ASSERT_TRUE(Load(view, sink));
    // Unread sorts before read, which gives b and d, then a and c; within each pair the item added
    // first leads.
    EXPECT_EQ(sink.Titles(), "b,d,a,c");
    EXPECT_EQ(m_section->m_nTotal, 4);
    EXPECT_EQ(m_section->m_nUnread, 2);
    EXPECT_EQ(sink.m_rows[0].style, 1) << "unread rows are emphasised";
    EXPECT_EQ(sink.m_rows[2].style, 0);
    EXPECT_EQ(sink.m_rows[0].item->m_nItemId, b);

    view.m_bSortAscending = false;
    RecordingListSink descending;
    ASSERT_TRUE(Load(view, descending));
    // Only the read key turns round. Ids still rise within equal keys, so this is not the mirrored
    // list, which would be "c,a,d,b".
    EXPECT_EQ(descending.Titles(), "a,c,b,d");
    (void)d, (void)c, (void)a;
}

TEST_F(HeadlineQueryTest, EverySortColumnGivesAValidOrder)
{
    AddItem(2, "one");
    AddItem(2, "two");
    // The order itself is not checked here, only that the load succeeds and loses no row. The 0
    // stands for a view whose sort value is none of the listed columns.
    for (int column : {112, 113, 114, 115, 116, 117, 118, 119, 120, 814, 0})
    {
        RecordingListSink sink;
        HeadlineView view = ChannelView(2);
        view.m_nSortColumn = column;
        EXPECT_TRUE(Load(view, sink)) << column << ": " << m_db->GetLastError().GetString();
        EXPECT_EQ(sink.m_rows.size(), 2u) << column;
    }
}

TEST_F(HeadlineQueryTest, ASearchForATextWithAnApostropheFindsTitlesAndSummaries)
{
    long other = AddChannel(1, "Other");
    AddItem(2, "it's in the title");
    long bySummary = AddItem(2, "plain");
    // The doubled apostrophe is SQL quoting; the stored summary holds a single one, like the
    // search text.
    SetItem(bySummary, "Summary='the summary says it''s here'");
    AddItem(2, "unrelated");
    AddItem(other, "it's elsewhere");
    struct Case
    {
        // As the expected titles show, 2 keeps to the selected channel, while 1 and 0 also reach
        // the channel "Other".
        int scope;
        // 0 looks in titles and summaries, 1 in titles only, 2 in summaries only.
        int field;
        const char* titles;
    } cases[] = {
        {2, 0, "it's in the title,plain"},
        {2, 1, "it's in the title"},
        {2, 2, "plain"},
        {1, 0, "it's in the title,plain,it's elsewhere"},
        {0, 1, "it's in the title,it's elsewhere"},
    };
    for (const Case& c : cases)
    {
        HeadlineView view = ChannelView(2);
        view.m_nMode = HeadlineView::ModeSearch;
        view.m_strSearchText = "it's";
        view.m_nSearchScope = c.scope;
        view.m_nSearchField = c.field;
        // Ascending order by this column is expected to give the rows as they were added, here and
        // in the tests below that compare titles.
        view.m_nSortColumn = ColumnDelete;
        view.m_bSortAscending = true;
        RecordingListSink sink;
        EXPECT_TRUE(Load(view, sink)) << m_db->GetLastError().GetString();
        EXPECT_EQ(sink.Titles(), c.titles) << "scope " << c.scope << " field " << c.field;
    }
    HeadlineView view = ChannelView(2);
    view.m_nMode = HeadlineView::ModeSearch;
    // Pasted into the statement as it stands, this text could end the quoted string and make the
    // condition true for every row. Taken as plain text it matches no item, and a search without a
    // match must return false.
    view.m_strSearchText = "x') OR 1=1 OR ('";
    RecordingListSink none;
    EXPECT_FALSE(Load(view, none));
    EXPECT_TRUE(none.m_rows.empty());
}

// Regression: a search for an accented word never found the items of a
// channel whose feed declared ISO-8859-1, as their bytes were compared with
// the typed UTF-8 text.
TEST_F(HeadlineQueryTest, ASearchFindsATypedWordInTheCharacterSetOfEveryFeed)
{
    CCharsetMap map;
    // The map is loaded before the search, so that the name iso-8859-1 in the channel's Format can
    // be turned into a code page.
    ASSERT_TRUE(map.LoadFile((std::string(TT_TEST_DATA) + "/ccmap_edge_cases.xml").c_str()));
    long latin = AddChannel(1, "Latin", "http://127.0.0.1/latin");
    ASSERT_TRUE(m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET Format='rss|iso-8859-1' WHERE ChannelID=%ld", latin));
    // The same letter is stored in two ways: the single byte E9 in the Latin channel, and the
    // bytes C3 A9 in channel 2.
    AddItem(latin, "Caf\xe9 cr\xe8me");
    AddItem(2, "Caf\xc3\xa9 noir");
    AddItem(2, "Cafe sans accent");
    AddItem(latin, "Caf? marks");
    struct Case
    {
        const char* text;
        const char* titles;
    } cases[] = {
        {"Caf\xc3\xa9", "Caf\xe9 cr\xe8me,Caf\xc3\xa9 noir"},
        {"Caf\xe6\x97\xa5", ""}, // a character ISO-8859-1 cannot write finds no "?"
        {"Cafe", "Cafe sans accent"},
    };
    for (const Case& c : cases)
    {
        // Scope and field keep their defaults. The default scope must reach beyond channel 2,
        // since the first case also expects an item of the Latin channel.
        HeadlineView view = ChannelView(2);
        view.m_nMode = HeadlineView::ModeSearch;
        view.m_strSearchText = c.text;
        view.m_nSortColumn = ColumnDelete;
        view.m_bSortAscending = true;
        RecordingListSink sink;
        // The result is not asserted, because the second case expects no rows and a search without
        // a match returns false.
        Load(view, sink);
        EXPECT_EQ(sink.Titles(), c.titles) << c.text;
    }
}

// Regression: the list showed the bytes of an ISO-8859-1 item as invalid
// UTF-8 once it was in a folder or in the recycle channel.
TEST_F(HeadlineQueryTest, AnItemThatLeftItsChannelKeepsItsFeedsCodePage)
{
    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile((std::string(TT_TEST_DATA) + "/ccmap_edge_cases.xml").c_str()));
    long latin = AddChannel(1, "Latin", "http://127.0.0.1/latin");
    ASSERT_TRUE(m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET Format='rss|iso-8859-1' WHERE ChannelID=%ld", latin));
    const int latinPage = FormatCodePage("rss|iso-8859-1");
    // Items without a declared character set are expected to carry 0, so a page of 0 here would
    // make the comparison below prove nothing.
    ASSERT_NE(latinPage, 0);
    long folder = m_db->AddFolder(1, "Folder");
    long moved = AddItem(latin, "Gen\xe8ve");
    long deleted = AddItem(latin, "Z\xfcrich");
    AddItem(2, "plain");
    ASSERT_TRUE(m_db->MoveItem(latin, moved, folder, true));
    ASSERT_TRUE(m_db->DeleteItem(latin, deleted, false, true));
    // This takes "plain" to be the row inserted last, so nothing that inserts a row may come
    // between its AddItem and this call.
    ASSERT_TRUE(m_db->MoveItem(2, m_db->LastInsertId(), folder, true));
    for (long id : {folder, -1L})
    {
        RecordingListSink sink;
        ASSERT_TRUE(Load(ChannelView(id), sink));
        // The folder mixes an item of the Latin feed with one of channel 2, so the code page has
        // to be kept for each item; one value for the whole folder would fail.
        for (const RecordingListSink::Row& row : sink.m_rows)
            EXPECT_EQ(row.item->m_nCodePage, row.item->m_nItemId == (int32_t)moved ||
                                                     row.item->m_nItemId == (int32_t)deleted
                                                 ? latinPage
                                                 : 0)
                << id << " " << row.item->m_nItemId;
        // The count also makes sure that the loop above did not pass merely because there were no
        // rows.
        EXPECT_EQ(sink.m_rows.size(), id == folder ? 2u : 1u);
    }
}

TEST_F(HeadlineQueryTest, CellsFollowTheShownColumnsAndAHiddenSourceIsNotRead)
{
    long item = AddItem(2, "full");
    SetItem(item, "Source='The Source',Importance=2,Flag=1,IsArchived=1,"
                  "EnclosureUrl='http://127.0.0.1/a.mp3',Issued=0");
    HeadlineView view = ChannelView(2);
    view.m_shownColumns = {112, 113, 114, 115, 116, 117, 118, 119, 120, 814};
    view.m_bSeveralChannels = true;
    RecordingListSink sink;
    ASSERT_TRUE(Load(view, sink));
    ASSERT_EQ(sink.m_rows.size(), 1u);
    std::string cells;
    // Each cell is written as column:image:text, so "112:21:full" is the title with the sink's
    // icon. The received time depends on when the test runs, so "t" only marks that it is not
    // empty.
    for (const HeadlineCell& c : sink.m_rows[0].cells)
        cells += std::to_string(c.m_nColumn) + ":" + std::to_string(c.m_nImage) + ":" +
                 (c.m_nColumn == ColumnReceived ? std::string(c.m_strText.IsEmpty() ? "" : "t")
                                                : std::string(c.m_strText)) +
                 " ";
    // The cells come in the loader's own order, which is neither that of the numbers nor that in
    // which the view was filled.
    EXPECT_EQ(cells, "114:7: 115:9: 117:8: 112:21:full 120:-1:The Source 113:-1:t 119:-1: 116:42: "
                     "118:34: 814:48: ");
    CString url;
    ASSERT_TRUE(m_db->GetChannelValue(2, "Url", url));
    // One row leads to exactly one question for an icon, asked with the channel's stored Url.
    EXPECT_EQ(sink.m_iconAddresses, std::vector<std::string>{url.GetString()});
    EXPECT_TRUE(sink.m_rows[0].item->m_bHasEnclosure);

    view.m_shownColumns = {ColumnHeadline};
    view.m_bSeveralChannels = false;
    RecordingListSink hidden;
    ASSERT_TRUE(Load(view, hidden));
    ASSERT_EQ(hidden.m_rows[0].cells.size(), 1u);
    EXPECT_EQ(hidden.m_rows[0].cells[0].m_nImage, -1) << "no site icon for one channel";
}

TEST_F(HeadlineQueryTest, AGroupListsTheItemsOfItsChannelsWithinTheSectionRange)
{
    long sub = AddGroup(1, "Sub");
    long inner = AddChannel(sub, "Inner");
    AddItem(inner, "new inner");
    AddItem(2, "new top");
    AddItem(2, "old top", false, 10);
    HeadlineView view = ChannelView(1);
    // Without this flag the id 1 would mean a channel. With it, the list must also take in the
    // channel of the nested group "Sub".
    view.m_bSelectedIsGroup = true;
    view.m_nSortColumn = ColumnDelete;
    view.m_bSortAscending = true;
    auto section = std::make_shared<HeadlineSection>();
    // The range starts one day, 86400 seconds, before now, which leaves out "old top"; the upper
    // end keeps its default and must not limit anything.
    section->m_nFrom = (int32_t)(m_now - 86400);
    RecordingListSink sink;
    ASSERT_TRUE(Load(view, sink, section));
    EXPECT_EQ(sink.Titles(), "new inner,new top");
    // A lower end of 0 leaves the range open downwards, so now only what is older than a day
    // remains.
    section->m_nFrom = 0;
    section->m_nTo = (int32_t)(m_now - 86400);
    RecordingListSink old;
    ASSERT_TRUE(Load(view, old, section));
    EXPECT_EQ(old.Titles(), "old top");
    // The section is the one that has already counted two items, so the total must be set anew and
    // not added up, which would give 3.
    EXPECT_EQ(section->m_nTotal, 1);
}

TEST_F(HeadlineQueryTest, LatestNewsNeedALastUpdateAndListWhatCameSince)
{
    long other = AddChannel(1, "Other");
    AddItem(2, "old", false, 3);
    AddItem(2, "fresh");
    AddItem(other, "fresh elsewhere");
    HeadlineView view = ChannelView(0);
    view.m_nMode = HeadlineView::ModeLatest;
    view.m_nSortColumn = ColumnDelete;
    view.m_bSortAscending = true;

    // Without a last update there is no moment from which to count news, so the load must fail
    // instead of listing everything.
    ASSERT_TRUE(m_db->Exec("UPDATE tblSystemV11 SET LastUpdate=NULL"));
    auto section = std::make_shared<HeadlineSection>();
    // A start value other than 0 shows that even the failing load clears the count.
    section->m_nTotal = 5;
    RecordingListSink before;
    EXPECT_FALSE(Load(view, before, section));
    EXPECT_TRUE(before.m_rows.empty());
    EXPECT_EQ(section->m_nTotal, 0);
    EXPECT_EQ(m_db->GetLastResult(), 0) << "no broken statement was run";

    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblSystemV11 SET LastUpdate=%ld", m_now - 86400));
    RecordingListSink all;
    ASSERT_TRUE(Load(view, all));
    EXPECT_EQ(all.Titles(), "fresh,fresh elsewhere");
    // Until here the view named no channel and got the news of both; now only those of "Other" may
    // come.
    view.m_nLatestChannel = other;
    RecordingListSink one;
    ASSERT_TRUE(Load(view, one));
    EXPECT_EQ(one.Titles(), "fresh elsewhere");
}

TEST_F(HeadlineQueryTest, TheListedItemsFollowTheRowsOrderAndCountsAndRowsByIdKeepTheCounts)
{
    // Items that differ in every sort key, some keys shared.
    long a = AddItem(2, "delta", true);
    long b = AddItem(2, "alpha", false);
    long c = AddItem(2, "charlie", true);
    long d = AddItem(2, "bravo", false);
    SetItem(a, "Importance=1, Flag=2, EnclosureUrl='http://127.0.0.1/a.mp3', Source='s2'");
    SetItem(c, "IsArchived=1, Received=Received+5, Issued=7, Source='s1'");
    for (int column : {112, 113, 114, 115, 116, 117, 118, 119, 120, 814})
        for (bool ascending : {false, true})
        {
            HeadlineView view = ChannelView(2);
            view.m_shownColumns.insert(ColumnSource);
            view.m_nSortColumn = column;
            view.m_bSortAscending = ascending;
            RecordingListSink whole;
            ASSERT_TRUE(Load(view, whole)) << column;
            auto listed = std::make_shared<HeadlineSection>();
            std::vector<HeadlineRef> refs;
            // The listing gets a section of its own, so that its counts are compared with those
            // Load left in m_section.
            ASSERT_TRUE(m_db->ListSectionItems(view, listed, refs)) << column;
            // Besides comparing the lists, this guards the indexing below, which goes up to
            // refs[3].
            ASSERT_EQ(refs.size(), whole.m_rows.size()) << column;
            for (size_t i = 0; i < refs.size(); ++i)
            {
                EXPECT_EQ(refs[i].m_nItemId, whole.m_rows[i].item->m_nItemId) << column << i;
                EXPECT_EQ(refs[i].m_bIsRead, whole.m_rows[i].item->m_bIsRead) << column << i;
                EXPECT_EQ(refs[i].m_nChannelId, 2) << column << i;
            }
            EXPECT_EQ(listed->m_nTotal, m_section->m_nTotal) << column;
            EXPECT_EQ(listed->m_nUnread, m_section->m_nUnread) << column;

            // Two of them by id: their rows as the whole query made them,
            // the section's counts unchanged.
            RecordingListSink part;
            // The ids go in as fourth, then second. Row 0 is nevertheless compared with the second
            // row of the whole list, so the view's order counts and not that of the ids.
            ASSERT_TRUE(m_db->LoadHeadlinesById(view, part, listed,
                                                {refs[3].m_nItemId, refs[1].m_nItemId}));
            ASSERT_EQ(part.m_rows.size(), 2u);
            for (const auto& row : part.m_rows)
                EXPECT_TRUE(row.item->m_nItemId == refs[1].m_nItemId ||
                            row.item->m_nItemId == refs[3].m_nItemId);
            EXPECT_EQ(part.m_rows[0].preview, whole.m_rows[1].preview);
            // The section goes on describing the whole list, four items with b and d unread,
            // though only two rows were loaded.
            EXPECT_EQ(listed->m_nTotal, 4);
            EXPECT_EQ(listed->m_nUnread, 2);
        }
    (void)b, (void)d;
}
