// The headline list on a real window system (run under xvfb-run) over a real
// feed database in a temporary folder, with the day of the date sections
// fixed: sections with their counts, group and search views, hidden columns
// and sorting, the preview and mark-as-read timers, link forwarding and
// drags, and a picture of the list to look at.
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/panes/tests/headline_pane_fixture.h"
#include "feedreader/panes/tests/scoped_time_zone.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/plugin/xml_data_list.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include <string>
#include <vector>

using ListTree::ItemPtr;

using namespace headlinetest;

TEST_F(HeadlinePaneTest, AChannelAndAGroupShowTheirDateSectionsWithCounts)
{
    MakePane();
    m_pane->ShowChannel(m_alpha, false, 0);
    WaitForCounts();
    EXPECT_EQ(Dump(), "Today (1/2) +\n"
                      "  a-today-unread *\n"
                      "  a-today-read\n"
                      "This Week (1/1)\n"
                      "Last Month (1/1)\n"
                      "This Year (0/1)\n"
                      "Older... (1/1)\n");
    EXPECT_EQ(m_status, "Alpha");
    // A channel view shows leaf icons and no site icons.
    ItemPtr first = m_pane->m_roots[0]->children[0];
    EXPECT_GE(m_pane->GetLeafIcon(first), 0);
    EXPECT_FALSE(first->cells[m_pane->m_treeColumn].sharedImages);
    // Filling the first section and making it the focus row.
    EXPECT_EQ(m_parent.Take(2029), "2029 0\n2029 0\n");

    // A group view with a site-icon list: site icons in the titles, no
    // leaf icons; a section is filled when it is expanded.
    m_pane->SetSiteIconList(&m_sites);
    m_pane->ShowChannel(m_group, true, 0);
    WaitForCounts();
    m_pane->Expand(m_pane->m_roots[2]);
    EXPECT_EQ(Dump(), "Today (2/3) +\n"
                      "  b-today *\n"
                      "  a-today-unread *\n"
                      "  a-today-read\n"
                      "This Week (1/1)\n"
                      "Last Month (1/2) +\n"
                      "  b-month\n"
                      "  a-month *\n"
                      "This Year (0/1)\n"
                      "Older... (1/1)\n");
    first = m_pane->m_roots[0]->children[0];
    EXPECT_EQ(m_pane->GetLeafIcon(first), -1);
    EXPECT_TRUE(first->cells[m_pane->m_treeColumn].sharedImages);
    EXPECT_EQ(first->cells[m_pane->m_treeColumn].image, 0);
}

TEST_F(HeadlinePaneTest, PreparingANewspaperNamesItsEntryInTheStatusBar)
{
    MakePane();
    m_pane->ShowChannel(m_alpha, false, 0);
    EXPECT_EQ(m_status, "Alpha");
    // Another channel, the group, then the same channel after the latest news.
    m_pane->PrepareDateSections(m_beta, false, 0);
    EXPECT_EQ(m_status, "Beta");
    m_pane->PrepareDateSections(m_group, true, 0);
    EXPECT_EQ(m_status, "G");
    m_pane->ShowLatestNews(0);
    m_pane->PrepareDateSections(m_group, true, 0);
    EXPECT_EQ(m_status, "G");
}

TEST_F(HeadlinePaneTest, SearchResultsShowOneSectionCutBeforeItsFirstParenthesis)
{
    MakePane();
    struct
    {
        const char* text;
        const char* dump;
    } cases[] = {
        {"no such words", "Find News : no such words (0/0) +\n"},
        {"a-month", "Find News : a-month (1/1) +\n  a-month *\n"},
        {"x (y", "Find News : x (0/0) +\n"},
    };
    for (const auto& c : cases)
    {
        m_pane->ShowFindResults(c.text, 1, 0);
        EXPECT_EQ(Dump(), c.dump) << c.text;
    }
    std::string longText(600, 'w');
    m_pane->ShowFindResults(longText.c_str(), 1, 0);
    EXPECT_EQ(Dump(), "Find News : " + longText + " (0/0) +\n");
    EXPECT_EQ(m_status, "====== LATEST NEWS ======");
}

TEST_F(HeadlinePaneTest, WithTheHeadlineColumnHiddenSortingByHeadlineOrDeleteKeepsTheOrder)
{
    CColumnHeader::ColumnDef& headline = HeadlineColumns()[3];
    ASSERT_EQ(headline.id, 112);
    // The table lives as long as the library: shown again whatever happens.
    struct Restore
    {
        CColumnHeader::ColumnDef& row;
        ~Restore() { row.visible = true; }
    } restore{headline};
    headline.visible = false;
    MakePane();
    EXPECT_EQ(m_pane->m_treeColumn, -1);
    m_pane->ShowChannel(m_group, true, 0);
    auto order = [this]
    {
        std::string out;
        for (const ItemPtr& row : m_pane->m_roots[0]->children)
            out += std::to_string(CHeadlinePaneEx::HeadlineOf(row)->m_nItemId) + " ";
        return out;
    };
    std::string before = order();
    for (int column : {112, 814})
    {
        m_pane->m_sortColumn = column;
        m_pane->SortChildren();
        EXPECT_EQ(order(), before) << column;
    }
    headline.visible = true;
    m_pane->CreateColumns();
    EXPECT_EQ(m_pane->m_treeColumn, 3);
}

TEST_F(HeadlinePaneTest, FocusPassingHeadlinesPreviewsOnlyTheLastAndMarksOnlyUnreadOnes)
{
    m_options->m_nAutoMarkTimer = 1;
    MakePane();
    m_pane->ShowChannel(m_group, true, 0);
    m_parent.Take();
    for (const char* title : {"b-today", "a-today-read", "a-today-unread"})
        m_pane->SetFocusItem(Row(title), true);
    PumpFor(600);
    EXPECT_EQ(m_parent.Take(), "2025 " + std::to_string(m_ids["a-today-unread"]) + "\n");
    // The unread headline is marked read after the delay.
    EXPECT_TRUE(PumpUntil([this] { return m_plugin.Has(3035); }, 3000));
    m_plugin.Take();
    EXPECT_EQ(Dump(), "Today (1/3) +\n  b-today *\n  a-today-unread\n  a-today-read\n"
                      "This Week (1/1)\nLast Month (1/2)\nThis Year (0/1)\nOlder... (1/1)\n");
    EXPECT_EQ(Rows("SELECT IsRead FROM tblItemsV11 WHERE ItemID=" +
                   std::to_string(m_ids["a-today-unread"])),
              "1\n");

    // A read headline starts no mark-as-read timer.
    m_pane->SetFocusItem(Row("a-today-read"), true);
    PumpFor(1600);
    EXPECT_EQ(m_parent.Take(), "2025 " + std::to_string(m_ids["a-today-read"]) + "\n");
    EXPECT_EQ(m_plugin.Take(3035), "");
}

TEST_F(HeadlinePaneTest, LinksOfTheSelectionAreForwardedAndDraggedSkippingSectionsAndEmptyLinks)
{
    MakePane();
    m_pane->ShowChannel(m_group, true, 0);
    ItemPtr today = m_pane->m_roots[0];
    for (const ItemPtr& row : {today, Row("b-today"), Row("a-today-read")})
        m_pane->SelectItem(row, true);
    m_plugin.Take();
    m_pane->SendSelectedLinks(3024);
    EXPECT_EQ(m_plugin.Take(), "3024 http://127.0.0.1/a-today-read 0\n");

    CXmlDataList list;
    list.FromXml("<data source=\"headline\"><headline><ItemID>" +
                 CString(std::to_string(m_ids["a-week"]).c_str()) +
                 "</ItemID></headline><headline><ItemID>99999</ItemID></headline></data>");
    m_pane->ForwardLinks(3039, list, 7);
    m_pane->ForwardLinks(3023, list, 7);
    EXPECT_EQ(m_plugin.Take(), "3039 http://127.0.0.1/a-week 7\n3023 http://127.0.0.1/a-week 0\n");

    // A drag on a section does nothing; on a headline it carries every
    // selected visible headline.
    std::vector<std::string> drags;
    m_pane->m_runDrag = [&](const CString& text)
    {
        drags.push_back(text.GetString());
        return true;
    };
    EXPECT_FALSE(m_pane->DoDrag(today));
    EXPECT_FALSE(m_pane->GetDragItem());
    EXPECT_TRUE(drags.empty());
    EXPECT_TRUE(m_pane->DoDrag(Row("a-today-unread")));
    ASSERT_EQ(drags.size(), 1u);
    CXmlDataList dragged;
    dragged.FromXml(drags[0].c_str());
    EXPECT_TRUE(dragged.IsSource("headline"));
    ASSERT_EQ(dragged.Items.size(), 2u);
    EXPECT_EQ(static_cast<CXmlHeadlineData*>(dragged.Items[0].get())->ItemID, m_ids["b-today"]);
    EXPECT_EQ(static_cast<CXmlHeadlineData*>(dragged.Items[1].get())->ChannelID, m_alpha);
}

TEST_F(HeadlinePaneTest, ThePaneDrawsSectionsCountsAndReadAndUnreadHeadlines)
{
    MakePane();
    m_pane->ShowChannel(m_group, true, 0);
    WaitForCounts();
    m_pane->Expand(m_pane->m_roots[2]);
    m_pane->GetWindow()->SetFocus();
    // The section rows are drawn in the section colour; the screen is read
    // again until the window system has painted.
    auto hasSectionInk = [](const wxImage& shot)
    {
        int count = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                if (shot.GetRed(x, y) == 123 && shot.GetGreen(x, y) == 164 &&
                    shot.GetBlue(x, y) == 224)
                    ++count;
        return count > 200;
    };
    wxImage shot;
    bool painted = false;
    for (int attempt = 0; attempt < 100 && !painted; ++attempt)
    {
        shot = CaptureWindow(m_pane->GetWindow());
        ASSERT_TRUE(shot.IsOk());
        painted = hasSectionInk(shot);
    }
    wxInitAllImageHandlers();
    shot.SaveFile("headline_pane.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(painted);
}

TEST_F(HeadlinePaneTest, ThePlugInShowsTheLatestNewsOfAllChannelsOrOneThroughItsEntries)
{
    CScopedTidewellParts scoped{CTidewellParts{}};
    MakePane();
    InstallHeadlinePaneParts(m_pane.get());
    ASSERT_TRUE(TidewellParts().showLatestNews);
    // Before the first automatic update there is nothing to compare with.
    TidewellParts().showLatestNews(0);
    EXPECT_EQ(Dump(), "Latest News (0/0) +\n");
    ASSERT_TRUE(
        m_db->ExecFormat("UPDATE tblSystemV11 SET LastUpdate='%ld'", (long)Local(2026, 4, 1)));
    TidewellParts().showLatestNews(0);
    EXPECT_EQ(Dump(), "Latest News (2/3) +\n  b-today *\n  a-today-unread *\n  a-today-read\n");
    TidewellParts().showLatestNews(m_beta);
    EXPECT_EQ(Dump(), "Latest News (1/1) +\n  b-today *\n");
    EXPECT_EQ(m_status, "====== LATEST NEWS ======");
    TidewellParts().resetHeadlineFonts();

    // Headlines dropped on the plug-in's window open their links.
    ASSERT_TRUE(TidewellParts().openHeadlineLinks);
    m_plugin.Take();
    const std::string dropped = "<data source=\"headline\"><headline><ItemID>" +
                                std::to_string(m_ids["a-week"]) + "</ItemID></headline></data>";
    TidewellParts().openHeadlineLinks(dropped.c_str());
    EXPECT_EQ(m_plugin.Take(), "3023 http://127.0.0.1/a-week 0\n");

    InstallHeadlinePaneParts(nullptr);
    EXPECT_FALSE(TidewellParts().showLatestNews);
    EXPECT_FALSE(TidewellParts().resetHeadlineFonts);
    EXPECT_FALSE(TidewellParts().openHeadlineLinks);
}

TEST_F(HeadlinePaneTest, ALargeSectionMakesRowsAsTheyAreReachedYetListsEveryOneInOrder)
{
    // Two and a half pages of unread items of today, a second apart, after
    // the fixture's two; each made row must follow the one before it.
    const size_t extra = 2 * CHeadlinePaneEx::kRowsPerPage + 37;
    {
        CSqliteTransaction transaction(*m_db);
        for (size_t i = 0; i < extra; ++i)
            AddAt(m_beta, ("bulk-" + std::to_string(i)).c_str(), Local(2026, 4, 1, 7) - (time_t)i,
                  false);
        ASSERT_TRUE(transaction.Commit());
    }
    const int total = (int)extra + 3;
    MakePane();
    m_pane->ShowChannel(m_group, true, 0);
    ItemPtr today = m_pane->m_roots[0];
    EXPECT_EQ(today->cells[0].text,
              "Today (" + std::to_string(total - 1) + "/" + std::to_string(total) + ")");
    // Only a page of rows exists, yet the bar's range holds them all.
    EXPECT_LE(today->children.size(), CHeadlinePaneEx::kRowsPerPage);
    EXPECT_EQ(m_pane->GetVisibleCount(today), total + 1);
    EXPECT_EQ(m_pane->m_vscroll.nMax, m_pane->GetVisibleCount(nullptr));

    auto title = [this](const ItemPtr& row) { return row->cells[m_pane->m_treeColumn].text; };
    std::vector<std::string> walked;
    for (ItemPtr at = m_pane->GetNextVisible(today); at && at->parent == today;
         at = m_pane->GetNextVisible(at))
        walked.push_back(title(at));
    ASSERT_EQ(walked.size(), (size_t)total);
    EXPECT_EQ(walked[0], "b-today");
    EXPECT_EQ(walked[3], "bulk-0");
    EXPECT_EQ(walked.back(), "bulk-" + std::to_string(extra - 1));
    EXPECT_EQ(today->children.size(), (size_t)total);

    // Shown again, an in-memory recount of a page of rows and the listed
    // rest agrees with the store's; the thumb dragged to the end makes every
    // row, and the last one below the section is the oldest.
    m_pane->ShowChannel(m_group, true, 0);
    today = m_pane->m_roots[0];
    m_pane->RecountSection(today, false);
    EXPECT_EQ(today->cells[0].text,
              "Today (" + std::to_string(total - 1) + "/" + std::to_string(total) + ")");
    m_pane->OnVScroll(ListTree::SB_THUMBTRACK, m_pane->m_vscroll.nMax);
    EXPECT_EQ(m_pane->m_topIndex, m_pane->GetVisibleCount(nullptr) - 1);
    EXPECT_EQ(today->children.size(), (size_t)total);
    ItemPtr last = m_pane->GetLastVisible(today);
    ASSERT_TRUE(last);
    EXPECT_EQ(title(last), "bulk-" + std::to_string(extra - 1));
    EXPECT_EQ(m_pane->GetVisibleIndex(last), total);
}
