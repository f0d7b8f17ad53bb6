// The reader's home tab over a large store: selecting a channel in the tree
// until its headline list has been filled and painted (to be under 0.1 s
// with 500 channels of 200 items each). Also writes such a store for the
// host's start-up figure, which bench/first_window takes on a prepared
// profile.
//
// Usage: channel_select_bench [CHANNELS ITEMS]
//          the store in a temporary folder, the home tab on a frame, then
//          each of a spread of channels selected in turn; prints each
//          selection's seconds, those of the root group chosen again and of
//          leaving it, of its list dragged to its last row and of leaving it
//          then, and, on the last line, the median of the channels'
//          selections but the first (which leaves the root group's list)
//        channel_select_bench write CHANNELS ITEMS
//          adds the channels to the store of the user's data folder (as
//          HOME names it), made and upgraded first when there is none
// The first form paints on a display: run it under xvfb-run.
#include "bench_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/home_tab.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "platform/registry/registry.h"
#include "platform/secure/protected_data.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/messages/window_messages.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Lets the window system and the posted messages run for a while.
void Pump(int ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until)
    {
        PumpPendingMessages();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<long> AddChannels(CNewsDataBase& db, int channels, int items)
{
    std::vector<long> ids;
    for (int i = 0; i < channels; i++)
        ids.push_back(AddBenchChannel(db, ("channel " + std::to_string(i)).c_str(), items));
    return ids;
}

int WriteStore(int channels, int items)
{
    wxInitializer wx;
    if (!wx.IsOk()) return 1;
    CNewsDataBase db;
    if (!db.Open() || (db.NeedsUpgrade() && !db.Upgrade()))
    {
        std::fprintf(stderr, "the store in %s cannot be opened\n",
                     GetStoreDataFolder().GetString());
        return 1;
    }
    AddChannels(db, channels, items);
    std::printf("%d channels of %d items in %s\n", channels, items,
                GetStoreDataFolder().GetString());
    return 0;
}

int TimeSelections(int argc, char** argv, int channels, int items)
{
    std::string folder =
        (std::filesystem::temp_directory_path() / "channel-select-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    SetStoreDataFolder(folder.c_str());
    SetProtectionKeyFolder((folder + "/keys").c_str());
    RegUnloadAll((folder + "/registry").c_str());

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "channel_select_bench: no display (run it under xvfb-run)\n");
        return 1;
    }
    int rc = 0;
    {
        CThreadManagerEx::MakeInstance()->CreateHiddenWindow();
        CNewsDataBase db;
        db.Open();
        db.Upgrade();
        std::vector<long> ids = AddChannels(db, channels, items);
        CNewsOptions options;
        options.Load();
        CMessageWindow plugin;
        plugin.Create();
        SetPlugInWindow(plugin);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "home", wxDefaultPosition, wxSize(1000, 700));
        frame->Show();
        {
            CHomeTab tab;
            tab.CreateTab(HandleFromWxWindow(frame), RECT{});
            tab.GetChannelPane().LoadOnce();
            Pump(1500);
            wxTreeCtrl* tree = tab.GetChannelPane().GetTree();
            wxWindow* list = tab.GetHeadlinePane().GetWindow();
            // The tree starts on the root group, whose list holds every
            // channel's items of today: the first selection also empties
            // that list, and is printed on its own.
            std::vector<double> seconds;
            for (int k = 0; k < 10 && tree && list; k++)
            {
                long id = ids[(size_t)(k * 53 + 17) % ids.size()];
                wxTreeItemId item = tab.GetChannelPane().FindItem(id);
                if (!item.IsOk()) continue;
                auto t0 = Clock::now();
                tree->SelectItem(item);
                list->Update();
                double s = std::chrono::duration<double>(Clock::now() - t0).count();
                std::printf("channel %ld%s: %.4f s\n", id,
                            k == 0 ? " (leaving the root group)" : "", s);
                if (k > 0) seconds.push_back(s);
                Pump(300);
            }
            // The root group chosen again (its list holds every channel's
            // items of today), then a channel once more, which leaves it:
            // printed on their own lines.
            auto timeSelect = [&](long id, const char* what)
            {
                wxTreeItemId item = tab.GetChannelPane().FindItem(id);
                if (!item.IsOk() || !tree || !list) return;
                auto t0 = Clock::now();
                tree->SelectItem(item);
                list->Update();
                double s = std::chrono::duration<double>(Clock::now() - t0).count();
                std::printf("%s: %.4f s\n", what, s);
                Pump(300);
            };
            timeSelect(1, "the root group again");
            timeSelect(ids.front(), "a channel, leaving the root group");
            // The worst case: the root group's list dragged to its last row
            // (every row made), then left again.
            timeSelect(1, "the root group once more");
            {
                CHeadlinePaneEx& pane = tab.GetHeadlinePane();
                auto t0 = Clock::now();
                pane.HandleScroll(true, ListTree::SB_THUMBTRACK, pane.m_vscroll.nMax);
                if (list) list->Update();
                std::printf("its list dragged to the last of %d rows: %.4f s\n",
                            pane.GetVisibleCount(nullptr),
                            std::chrono::duration<double>(Clock::now() - t0).count());
                Pump(300);
            }
            timeSelect(ids.front(), "a channel, leaving all those rows");
            if (seconds.empty())
            {
                std::fprintf(stderr, "channel_select_bench: no channel could be selected\n");
                rc = 1;
            }
            else
            {
                std::sort(seconds.begin(), seconds.end());
                std::printf("select a channel of %d items among %d (< 0.100), median\n%.6f\n",
                            items, channels, seconds[seconds.size() / 2]);
            }
            CThreadManagerEx::MakeInstance()->RemoveTasks("STD");
            Pump(50);
        }
        frame->Destroy();
        Pump(20);
        SetPlugInWindow(nullptr);
        CThreadManagerEx::MakeInstance()->Shutdown();
    }
    wxEntryCleanup();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return rc;
}
} // namespace

int main(int argc, char** argv)
{
    setenv("no_proxy", "*", 1);
    if (argc == 4 && std::string(argv[1]) == "write")
        return WriteStore(std::atoi(argv[2]), std::atoi(argv[3]));
    int channels = argc >= 3 ? std::atoi(argv[1]) : 500;
    int items = argc >= 3 ? std::atoi(argv[2]) : 200;
    if (channels <= 0 || items <= 0)
    {
        std::fprintf(stderr, "usage: channel_select_bench [write] [CHANNELS ITEMS]\n");
        return 2;
    }
    return TimeSelections(1, argv, channels, items);
}
