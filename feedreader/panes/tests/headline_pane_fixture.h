// The headline list's window-test fixture: a real feed database in a
// temporary folder with a group of two channels and their items on fixed
// days, a frame for the list, and the home tab's and plug-in window's sides
// as message logs.
#pragma once

#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/panes/tests/scoped_time_zone.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace headlinetest
{

using ListTree::ItemPtr;

// The home tab's side: every message with its lParam.
class LogWindow : public CMessageWindow
{
public:
    // Logs the message number first, then what it carries. For 3023, 3024 and 3039 wParam is read
    // as a pointer to a zero-terminated string, so the sender must pass one. Its text is copied
    // into the line, and the log stays readable after the sender frees it. A 3038 message is
    // logged as its bare number.
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        std::string line = std::to_string(uMsg);
        if (uMsg == 3023 || uMsg == 3024 || uMsg == 3039)
            line += std::string(" ") + (const char*)wParam + " " + std::to_string(lParam);
        else if (uMsg != 3038)
            line += " " + std::to_string(lParam);
        log.push_back(line);
        return 0;
    }
    // The space after the number keeps a search for 302 from matching a line for 3023.
    bool Has(UINT message) const
    {
        for (const std::string& line : log)
            if (line.rfind(std::to_string(message) + " ", 0) == 0) return true;
        return false;
    }
    // Returns the matching lines in order of arrival, each ended by a newline; 0 takes them all.
    // The whole log is emptied either way, so lines that the filter left out are gone for the next
    // call.
    std::string Take(UINT only = 0)
    {
        std::string out;
        for (const std::string& line : log)
            if (!only || line.rfind(std::to_string(only), 0) == 0) out += line + "\n";
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

class HeadlinePaneTest : public storetest::FeedDbTest
{
protected:
    // The hidden window is made once for the suite and shared by its tests; TearDownTestSuite
    // shuts the thread manager down after the last one.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    }
    static void TearDownTestSuite() { CThreadManagerEx::MakeInstance()->Shutdown(); }

    // The base class goes first because the database calls below need m_db. The pane is not made
    // here: a test can still add items or change options before it calls MakePane.
    void SetUp() override
    {
        FeedDbTest::SetUp();
        ASSERT_TRUE(m_db->DeleteEntry(2, false));
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
        ASSERT_TRUE(m_parent.Create());
        ASSERT_TRUE(m_plugin.Create());
        SetPlugInWindow(m_plugin);
        m_frame = new wxFrame(nullptr, wxID_ANY, "headlines", wxDefaultPosition, wxSize(760, 460));
        m_frame->Show();
        CPaneServices services;
        // Keeps just the latest title. The lambda holds this, which is why TearDown drops the
        // services while the fixture is still alive.
        services.statusTitle = [this](const CString& title) { m_status = title.GetString(); };
        m_services.emplace(services);

        m_group = AddGroup(1, "G");
        m_alpha = AddChannel(m_group, "Alpha");
        m_beta = AddChannel(m_group, "Beta");
        // The list is shown on Wednesday 1 April 2026 at noon.
        m_ids["a-today-unread"] = AddAt(m_alpha, "a-today-unread", Local(2026, 4, 1, 9), false);
        m_ids["a-today-read"] = AddAt(m_alpha, "a-today-read", Local(2026, 4, 1, 8), true);
        // With the list's clock at noon on 1 April, BuildDateSectionsAt gives one section for 30
        // to 31 March, one for 2 to 29 March, one for 1 January to 1 March and one for all before
        // 2026. The next four items fall into these in turn.
        m_ids["a-week"] = AddAt(m_alpha, "a-week", Local(2026, 3, 31, 10), false);
        m_ids["a-month"] = AddAt(m_alpha, "a-month", Local(2026, 3, 15, 10), false);
        m_ids["a-year"] = AddAt(m_alpha, "a-year", Local(2026, 2, 10, 10), true);
        m_ids["a-old"] = AddAt(m_alpha, "a-old", Local(2025, 6, 1, 10), false);
        m_ids["b-today"] = AddAt(m_beta, "b-today", Local(2026, 4, 1, 10), false, "");
        m_ids["b-month"] = AddAt(m_beta, "b-month", Local(2026, 3, 20, 10), true);
    }
    // Takes things down against the order of SetUp. The pane goes before the frame it was created
    // in. Destroy on a top-level wx window defers the deletion to the event loop, hence the second
    // pump. The plug-in window is unset before m_plugin dies with the fixture.
    void TearDown() override
    {
        PumpFor(50);
        m_pane.reset();
        m_frame->Destroy();
        PumpFor(20);
        m_services.reset();
        SetPlugInWindow(nullptr);
        m_options.reset();
        FeedDbTest::TearDown();
    }

    // Inserts the row directly and returns its id. The title doubles as the GUID, and without a
    // link it also completes a local address. A failed insert is reported with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    long AddAt(long channel, const char* title, time_t received, bool read,
               const char* link = nullptr)
    {
        std::string address = link ? link : std::string("http://127.0.0.1/") + title;
        EXPECT_TRUE(m_db->ExecFormat(
            "INSERT INTO tblItemsV11 (ChannelID,IsNew,IsRead,IsArchived,Importance,Flag,Title,"
            "Summary,Link,GUID,Received) VALUES (%ld,0,%d,0,0,0,%s,%s,%s,%s,%ld)",
            channel, read ? 1 : 0, SqlQuote(title), SqlQuote("A few words of the story."),
            SqlQuote(address.c_str()), SqlQuote(title), (long)received));
        return m_db->LastInsertId();
    }

    // The clock and the connection state are replaced before Create and Initialize, so nothing
    // built there depends on the real day or network. A failed ASSERT leaves this function but not
    // the calling test.
    void MakePane()
    {
        m_pane = std::make_unique<CHeadlinePaneEx>();
        m_pane->m_now = [] { return Local(2026, 4, 1, 12); };
        m_pane->m_isConnected = [] { return false; };
        ASSERT_TRUE(m_pane->Create(m_frame, m_parent, wxID_ANY, wxPoint(0, 0), wxSize(760, 460)));
        m_pane->Initialize();
    }

    // Waits for the count jobs: every section label has its counts.
    void WaitForCounts()
    {
        // A label counts as done once its first cell holds an opening bracket. With no sections
        // the wait ends at once, so the pane must be initialized first.
        EXPECT_TRUE(PumpUntil(
            [this]
            {
                for (const ItemPtr& root : m_pane->m_roots)
                    if (root->cells[0].text.find('(') == std::string::npos) return false;
                return true;
            }));
    }

    // The list as text: section labels ("+" when expanded), headlines
    // indented with their title cell, "*" for unread ones.
    std::string Dump() const
    {
        std::string out;
        for (const ItemPtr& root : m_pane->m_roots)
        {
            out += root->cells[0].text + (root->expanded ? " +" : "") + "\n";
            for (const ItemPtr& row : root->children)
            {
                // A row may have no headline behind it; it is then printed without the unread
                // mark.
                HeadlineItemEx* item = CHeadlinePaneEx::HeadlineOf(row);
                // A negative tree column falls back to the first cell.
                int column = std::max(0, m_pane->m_treeColumn);
                out +=
                    "  " + row->cells[column].text + (item && !item->m_bIsRead ? " *" : "") + "\n";
            }
        }
        return out;
    }
    // Finds the row by database id, not by its text, so it works whatever the cells show, and in
    // collapsed sections too. The title must be a key of m_ids, since at() throws for an unknown
    // one. Null means that no section holds the item.
    ItemPtr Row(const char* title) const
    {
        for (const ItemPtr& root : m_pane->m_roots)
            for (const ItemPtr& row : root->children)
                if (HeadlineItemEx* item = CHeadlinePaneEx::HeadlineOf(row);
                    item && item->m_nItemId == m_ids.at(title))
                    return row;
        return nullptr;
    }

    // Set before SetUp runs, so the local times given to AddAt and the pane's clock are read in
    // the same zone.
    ScopedTimeZone m_zone{"Europe/Berlin"};
    // The home tab's site icons; it outlives the list.
    wxImageList m_sites{16, 16, true, 1};
    // Not owned by a smart pointer: wx deletes the frame after Destroy.
    wxFrame* m_frame = nullptr;
    LogWindow m_parent;
    LogWindow m_plugin;
    std::unique_ptr<CNewsOptions> m_options;
    std::optional<CScopedPaneServices> m_services;
    std::unique_ptr<CHeadlinePaneEx> m_pane;
    std::string m_status;
    long m_group = 0, m_alpha = 0, m_beta = 0;
    // Item ids by title, filled in SetUp and read by Row.
    std::map<std::string, long> m_ids;
};

} // namespace headlinetest
