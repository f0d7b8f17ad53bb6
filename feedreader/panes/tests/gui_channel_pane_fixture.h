// The channel tree's test fixture: a real feed database in a temporary
// folder, a frame, the home tab's and the plug-in window's sides that log
// what the pane sends them, and pane services that answer from the test.
#pragma once

#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/panes/check_tree_ctrl.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/plugin/xml_data_list.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace channeltest
{
// The text is copied into the returned string because the buffer behind utf8_str() may end with
// this statement. It is copied up to the first NUL.
inline std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str().data());
}

// The home tab's side: every message the pane sends, with the ChannelID of
// the node that came with 2024 (0 for none).
class ParentWindow : public CMessageWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // A log line starts with the decimal message number, so tests compare whole strings: a
        // 3036 with two headlines dropped on channel 12 reads "3036 12 2". Messages with no extra
        // fields log the bare number, such as "2031".
        std::string line = std::to_string(uMsg);
        if (uMsg == WM_CHANNEL_SELECTED)
            line += " " + std::to_string(lParam ? ((CChannelNode*)lParam)->m_nChannelId : 0);
        if (uMsg == WM_CHANNEL_HEADLINES_DROPPED)
            line += " " + std::to_string(wParam) + " " +
                    std::to_string(((CXmlDataList*)lParam)->Items.size());
        log.push_back(line);
        return 0;
    }
    std::vector<std::string> log;
};

// The plug-in window of the update and count jobs, and of texts the tree
// hands on.
class PlugInWindow : public CMessageWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM, LPARAM lParam) override
    {
        if (uMsg == 3034) ++counts;
        // The text is copied during the call, so the log does not depend on how long the sender
        // keeps its buffer.
        if (uMsg == WM_TIDEWELL_DROPPED_TEXT) dropped.push_back((const char*)lParam);
        return 0;
    }
    int counts = 0;
    std::vector<std::string> dropped;
};

// A job that holds its queue until released.
class CBlockingJob : public CThreadObject
{
public:
    // The event is held by reference and must outlive the job.
    explicit CBlockingJob(CWaitEvent& release) : m_release(release) {}
    void Run(CThreadObjectData* pData) override
    {
        m_release.Wait(10000);
        NotifyDone(pData);
    }

private:
    CWaitEvent& m_release;
};

// ProcessEvent() runs the handler before it returns, so a script can ask dlg.IsModal() on its next
// line to learn whether the click closed the dialog.
inline void Click(wxDialog& dlg, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dlg.FindWindow(id));
    dlg.GetEventHandler()->ProcessEvent(event);
}

class ChannelPaneTest : public storetest::FeedDbTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    }
    // The job threads end before wx does.
    static void TearDownTestSuite() { CThreadManagerEx::MakeInstance()->Shutdown(); }

    // The database comes first because the options are loaded after it and the tests fill it
    // before any pane exists. No pane is made here: tests set options and rows first, then call
    // MakePane().
    void SetUp() override
    {
        FeedDbTest::SetUp();
        // Channel 2 of the first run goes: the tests build their own trees.
        ASSERT_TRUE(m_db->DeleteEntry(2, false));
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
        ASSERT_TRUE(m_parent.Create());
        ASSERT_TRUE(m_plugin.Create());
        SetPlugInWindow(m_plugin);
        m_frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(320, 360));
        m_frame->Show();
        m_services.emplace(MakeServices());
    }
    void TearDown() override
    {
        // Messages still queued are handled while the pane and its services exist. After that the
        // pane goes before the frame it was created in.
        PumpUntil([] { return false; }, 50);
        m_pane.reset();
        m_frame->Destroy();
        // wxWidgets puts off the deletion of a destroyed top-level window, so events are processed
        // here to carry it out before the services and options go.
        PumpPendingMessages();
        wxTheApp->ProcessPendingEvents();
        m_services.reset();
        SetPlugInWindow(nullptr);
        m_options.reset();
        FeedDbTest::TearDown();
    }

    // The lambdas capture the fixture, so the services must not outlive it. A test that needs
    // another wizard changes its own copy and installs that with CScopedPaneServices.
    CPaneServices MakeServices()
    {
        CPaneServices s;
        s.beep = [this] { ++m_beeps; };
        s.messageBox = [this](wxWindow*, const char* text, const char* caption, UINT)
        {
            m_boxes.push_back(std::string(caption) + ": " + text);
            return m_boxAnswer;
        };
        s.runModal = [this](wxDialog& dlg)
        {
            // The script is queued before ShowModal() starts and runs inside the dialog's own
            // loop. It must end by closing the dialog, or ShowModal() does not return and the test
            // hangs.
            dlg.CallAfter([this, &dlg] { m_script(dlg); });
            return dlg.ShowModal();
        };
        s.chooseExportPath = [this](wxWindow*, CString& path)
        {
            path = (m_folder + "/out.opml").c_str();
            return true;
        };
        s.newChannelWizard = [this](const NewChannelRequest& request)
        {
            m_wizard.push_back(std::to_string(request.nPage) + " " + request.strText.GetString());
            return NewChannelResult{};
        };
        return s;
    }

    void MakePane(bool picker = false, bool groupsOnly = false)
    {
        m_pane = std::make_unique<CChannelPane>();
        ASSERT_TRUE(m_pane->Create(m_frame, m_parent, wxID_ANY, wxPoint(0, 0), wxSize(320, 360)));
        // The picker mode is set before the tree is built and loaded, so the first load already
        // follows it.
        m_pane->SetPicker(picker, groupsOnly);
        m_pane->InitTree();
        m_pane->LoadOnce();
    }

    // The tree as text: one line per item, indented by depth, with "+" for
    // expanded items and "*" for the selected one.
    std::string Dump() const
    {
        // The walk starts at the children of the tree's root item, so that item gets no line. A
        // selected, expanded group at depth 1 reads "  G1 (0/0) + *".
        std::string out;
        CChannelTreeCtrl* tree = m_pane->GetTree();
        std::function<void(const wxTreeItemId&, int)> walk =
            [&](const wxTreeItemId& parent, int depth)
        {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
                 c = tree->GetNextChild(parent, cookie))
            {
                out += std::string(2 * depth, ' ') + Utf8(tree->GetItemText(c));
                if (tree->IsExpanded(c)) out += " +";
                if (tree->IsSelected(c)) out += " *";
                out += "\n";
                walk(c, depth + 1);
            }
        };
        walk(tree->GetRootItem(), 0);
        return out;
    }
    // The selection handlers run inside SelectItem(), so the parent's log can be read right after
    // this call. A failed assertion leaves only this helper, not the test that called it.
    void Select(long id)
    {
        wxTreeItemId item = m_pane->FindItem(id);
        ASSERT_TRUE(item.IsOk()) << id;
        m_pane->GetTree()->SelectItem(item);
    }
    // The parent is read from the database and not from the tree, so a check with it proves that a
    // move was stored.
    long ParentOf(long id)
    {
        return Number("SELECT GroupID FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(id));
    }

    wxFrame* m_frame = nullptr;
    ParentWindow m_parent;
    PlugInWindow m_plugin;
    std::unique_ptr<CNewsOptions> m_options;
    CUpdateBot m_counter;
    std::unique_ptr<CChannelPane> m_pane;
    std::optional<CScopedPaneServices> m_services;
    // The default script cancels, so a dialog for which a test set no script closes instead of
    // waiting for input.
    std::function<void(wxDialog&)> m_script = [](wxDialog& dlg) { Click(dlg, IDCANCEL); };
    int m_beeps = 0;
    int m_boxAnswer = IDYES;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_wizard;
};
} // namespace channeltest
