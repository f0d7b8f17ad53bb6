// The fixture of the plug-in object's window tests: a plug-in object in a
// frame with fake parts that log what they are asked, a fake host, and its
// data, registry and temporary folders in a folder of the test's own.
#pragma once

#include "fake_host.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/feeds/blocked_address_list.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/plugin_icons.h"
#include "feedreader/plugin/shell_helper.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/search_engine_list.h"
#include "feedreader/store/system_settings.h"
#include "feedreader/store/tests/schedule_settings.h"
#include "platform/net/internet_handle_list.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/input_messages.h"
#include "platform/ui/messages/message_wait.h"
#include "plugin_test_util.h"
#include "platform/ui/tests/wx_gui_app.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <thread>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace
{
// The condition is tested before the first pump, so one that already holds returns without
// handling a message. It is tested once more at the end, so one that came true in the last round
// still counts after the deadline.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        PumpPendingMessages();
        // The short sleep gives worker threads time to post their results and keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

inline void PumpFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is the elapsed time itself. The extra second keeps PumpUntil's own deadline
    // from ending the wait first.
    PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

// Whole lines are compared, not parts: "reloadTree" does not find "reloadTree 0".
inline bool Contains(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// True when the lines appear in this order (others may come between).
inline testing::AssertionResult InOrder(const std::vector<std::string>& log,
                                        const std::vector<std::string>& wanted)
{
    // The position only moves forward. With the log a, b, a, c the wanted lines a, c are found at
    // 0 and 3, while c, a fails because no a follows the c.
    size_t at = 0;
    for (const std::string& want : wanted)
    {
        while (at < log.size() && log[at] != want)
            ++at;
        if (at == log.size())
        {
            std::string all;
            for (const std::string& l : log)
                all += "\n  " + l;
            return testing::AssertionFailure() << "missing in order: " << want << all;
        }
        // Stepping past the match means that a line wanted twice must also be logged twice.
        ++at;
    }
    return testing::AssertionSuccess();
}

// A plug-in object in a frame, with fake parts that log what they are asked,
// a fake host, and its data, registry and temporary folders in a folder of
// the test's own.
class TidewellLifeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetStoreDataFolder(m_folder.Path().c_str());
        ASSERT_EQ(RegUnloadAll((m_folder.Path() + "/registry").c_str()), ERROR_SUCCESS);
        // An unset and an empty TMPDIR are both kept as an empty string, and TearDown removes the
        // variable in either case.
        m_oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", m_folder.Path().c_str(), 1);
        // The engine list is one object for the whole process, so entries left by an earlier test
        // are cleared before the plug-in starts.
        CSearchEngineList::Instance().m_engines.clear();
        CSearchEngineList::Instance().m_strDefault.Empty();
        m_frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(640, 480));
        m_frame->Show();
        // The fake parts must be in place before Start, or the plug-in would work with the real
        // ones.
        m_parts.emplace(MakeParts());
    }
    void TearDown() override
    {
        // The plug-in goes first: its shutdown calls the parts and its window lies in the frame,
        // so both must still exist. A test that has called Stop itself left m_plugin null and is
        // not stopped twice.
        if (m_plugin) Stop();
        m_parts.reset();
        m_frame->Destroy();
        // wxWidgets deletes a destroyed frame only later, from its event handling, so messages are
        // pumped before the folders and settings are put back.
        PumpPendingMessages();
        RegUnloadAll(nullptr);
        SetStoreDataFolder("");
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
    }

    // The functions keep a pointer to the fixture and write to its log and tabs, so they must not
    // be called once the fixture has gone.
    CTidewellParts MakeParts()
    {
        CTidewellParts p;
        auto log = [this](std::string s) { m_log.push_back(std::move(s)); };
        p.buildTabImages = [log] { log("buildTabImages"); };
        p.createHomeTab = [log](HWND, const RECT& rc)
        {
            log("createHomeTab top " + std::to_string(rc.top));
            return true;
        };
        p.installUIHandler = [log] { log("installUIHandler"); };
        p.addHomeTab = [log] { log("addHomeTab"); };
        p.createHiddenBrowser = [log](HWND, bool*)
        {
            log("createHiddenBrowser");
            return true;
        };
        p.destroyHiddenBrowser = [log] { log("destroyHiddenBrowser"); };
        p.loadTreeOnce = [log] { log("loadTreeOnce"); };
        p.reloadTree = [log](int n) { log("reloadTree " + std::to_string(n)); };
        p.saveTreeState = [log] { log("saveTreeState"); };
        // The flags are logged as digits without a space: refreshCounts(true, false) gives
        // "refreshCounts 10".
        p.refreshCounts = [log](bool r, bool d)
        { log("refreshCounts " + std::to_string(r) + std::to_string(d)); };
        p.refreshView = [log] { log("refreshView"); };
        p.showLatestNews = [log](long n) { log("showLatestNews " + std::to_string(n)); };
        p.newFolder = [log] { log("newFolder"); };
        p.newGroup = [log] { log("newGroup"); };
        p.stopSiteIcons = [log] { log("stopSiteIcons"); };
        p.destroyBars = [log] { log("destroyBars"); };
        // Read at each call, so a test can change m_bReachable while the plug-in runs.
        p.isInternetReachable = [this] { return m_bReachable; };
        // Three tabs, the home tab first.
        p.tabCount = [this] { return (int)m_tabs.size(); };
        p.currentTab = [this] { return m_nCurrent; };
        p.isHomeTab = [this](int i) { return m_tabs[i] == "home"; };
        p.selectTab = [this, log](int i)
        {
            m_nCurrent = i;
            log("selectTab " + std::to_string(i));
        };
        p.removeTab = [this, log](int i)
        {
            // Logged before the erase, because afterwards the index would name the next tab or
            // none.
            log("removeTab " + m_tabs[i]);
            m_tabs.erase(m_tabs.begin() + i);
            // Keeps the current index inside the list: with three tabs and the last one current,
            // removing index 2 leaves two tabs and makes 1 current. Removing the only tab gives
            // -1.
            if (m_nCurrent >= (int)m_tabs.size()) m_nCurrent = (int)m_tabs.size() - 1;
        };
        return p;
    }

    // Creates the object through the class factory, sets the site, makes the
    // window in the frame and starts it.
    void Start()
    {
        // An assertion that fails in this helper ends only the helper, not the test that called
        // it.
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPlugInObject, (void**)&m_plugin), S_OK);
        // A plain pointer to the same object for calls outside the interface; m_plugin alone holds
        // the reference.
        m_object = static_cast<CTidewell*>(m_plugin.p);
        CComPtr<IObjectWithSite> site;
        ASSERT_EQ(site.QueryFrom(m_plugin, IID_IObjectWithSite), S_OK);
        // The site comes before InitializePlugIn, which reaches the host through it to register
        // there. The window is also made before that call, so start-up finds both.
        site->SetSite(static_cast<IHalvoreHost*>(&m_host));
        RECT rc{0, 0, 600, 400};
        ASSERT_EQ(m_object->CreateEmbeddedWindow(HandleFromWxWindow(m_frame), &rc), S_OK);
        ASSERT_EQ(m_plugin->InitializePlugIn(), S_OK);
        m_hWnd = m_object->GetPlugInHwnd();
    }
    void Activate()
    {
        CComPtr<IEmbeddedWindow> embedded;
        ASSERT_EQ(embedded.QueryFrom(m_plugin, IID_IEmbeddedWindow), S_OK);
        embedded->OnEmbeddedActivate();
    }
    void Stop()
    {
        // Shutdown still needs the host, so the site is taken away only after it.
        m_plugin->ShutdownPlugIn();
        CComPtr<IObjectWithSite> site;
        site.QueryFrom(m_plugin, IID_IObjectWithSite);
        site->SetSite(nullptr);
        // The local reference is given back before m_plugin, which leaves the fixture with no
        // reference to the object at the end.
        site.Release();
        m_object = nullptr;
        m_plugin.Release();
    }
    // A database in the data folder that needs no upgrade, with the
    // settings row as asked.
    void PrepareDatabase(bool bUpdate, bool bPurge, int nNotifyMode = 1)
    {
        // Call this after SetUp has set the data folder and before Start. The connection closes
        // when the function returns, so the plug-in opens a finished database of its own.
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Upgrade());
        // No channel reaches the outside world.
        ASSERT_TRUE(db.ExecFormat("UPDATE tblChannelsV11 SET Url='http://127.0.0.1:9/feed'"));
        ASSERT_TRUE(SaveScheduleSettings(db, bUpdate, bPurge, nNotifyMode));
    }
    // Changes the settings row of the running plug-in's database.
    void SetSettings(const std::function<void(CSystemSettings&)>& change)
    {
        // The whole row is loaded, changed and saved, so settings the test does not mention keep
        // their values.
        CSystemSettings settings;
        settings.Load();
        change(settings);
        // A zero interval is never saved: if the row or the change leaves the update minutes at 0,
        // 60 is written, and for the purge days 30.
        if (!settings.m_nUpdateMins) settings.m_nUpdateMins = 60;
        if (!settings.m_nPurgeDays) settings.m_nPurgeDays = 30;
        ASSERT_TRUE(settings.Save());
    }
    UINT Timer(UINT_PTR id) { return GetTimerInterval(m_hWnd, id); }
    // A position in m_log. Take it before an action and pass it to Since to get only the lines the
    // action added.
    size_t Mark() const { return m_log.size(); }
    std::vector<std::string> Since(size_t from) const
    {
        // Returned as a copy, so lines logged later do not change what the test is looking at.
        return std::vector<std::string>(m_log.begin() + from, m_log.end());
    }
    std::vector<std::string> HostSince(size_t from) const
    {
        // The host keeps a separate log, so `from` must be an earlier size of m_host.m_log and not
        // a value from Mark.
        return std::vector<std::string>(m_host.m_log.begin() + from, m_host.m_log.end());
    }

    // Members are destroyed in reverse order. Being first, the folder outlives the host, the parts
    // and the plug-in reference, which may still use files in it.
    CTempFolder m_folder;
    std::string m_oldTmp;
    wxFrame* m_frame = nullptr;
    CFakeHost m_host;
    std::vector<std::string> m_log;
    std::vector<std::string> m_tabs{"home", "page1", "page2"};
    int m_nCurrent = 0;
    bool m_bReachable = true;
    // Optional, so that TearDown can put the former parts back at a chosen moment and not only
    // when the fixture is destroyed.
    std::optional<CScopedTidewellParts> m_parts;
    CComPtr<IPlugInObject> m_plugin;
    CTidewell* m_object = nullptr;
    HWND m_hWnd = nullptr;
};
} // namespace
