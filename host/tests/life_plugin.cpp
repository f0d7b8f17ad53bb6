// A plug-in library for the host's life-cycle tests: the reader's own
// plug-in object, with fake parts in place of the panes, the tab strip and
// the hidden browser. Each part writes what it is asked into the host's call
// log, so that the host's log shows the plug-in's whole life in one order.
// The fake tab strip also takes three messages of the tests' own, sent by
// the host's script:
//   0x8001  logs the plug-in window's update and purge timers
//   0x8002  keeps a notification record of kind wParam (channel 12, "Two
//           new") the way an update run does, which posts 3031
//   0x8003  queues a job that waits for the "shutdown" event and logs what
//           it sees then: whether "stopdownload" came first, and whether a
//           network handle of its own is closed before the job is let go
//   0x8004  makes tab wParam the tab strip's context tab
//   0x8005  logs which of the database, the filter manager and the count
//           job are registered for the process
//   0x8006  queues a job that hears neither event and runs until the host
//           has given up unloading the library (its call log says so), a
//           minute at most; it keeps the library loaded, since it outlives
//           the window's end
// With TT_LIFE_OFFLINE set the network counts as unreachable.
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/news_database.h"
#include "platform/net/internet_handle_list.h"
#include "platform/net/net_event.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>

#define LIFE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
constexpr UINT kLogTimers = 0x8001;
constexpr UINT kKeepNotification = 0x8002;
constexpr UINT kQueueProbe = 0x8003;
constexpr UINT kSetContextTab = 0x8004;
constexpr UINT kLogRegistered = 0x8005;
constexpr UINT kQueueDeafJob = 0x8006;

// The object the host made last (the host makes one).
CTidewell* g_pObject = nullptr;

// Writes a line into the host's call log (nothing outside the host).
void Log(const std::string& line)
{
    using Writer = void (*)(const char*);
    static Writer writer = (Writer)dlsym(RTLD_DEFAULT, "TTHostCallLogWrite");
    if (writer) writer(line.c_str());
}

// Holds the calling thread until the host's call log has a line starting
// with prefix, at most ms milliseconds (outside the host: the whole time).
void WaitForLog(const char* prefix, int ms)
{
    using Waiter = int (*)(const char*, int);
    static Waiter waiter = (Waiter)dlsym(RTLD_DEFAULT, "TTHostCallLogWait");
    if (waiter)
        waiter(prefix, ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string Timers()
{
    return std::to_string(GetTimerInterval(GetPlugInWindow(), 3)) + " " +
           std::to_string(GetTimerInterval(GetPlugInWindow(), 4));
}

// The job of message 0x8003.
class CShutdownProbe : public CThreadObject
{
public:
    void Run(CThreadObjectData* pData) override
    {
        // A transfer of its own that only the window's end closes.
        CInternetHandle handle;
        CInternetHandleList::Instance().Add(&handle);
        Log("probe running");
        if (GetShutdownEvent().Wait(30000))
        {
            Log(std::string("probe heard shutdown, stopdownload ") +
                (GetStopDownloadEvent().IsSet() ? "set" : "not set"));
            // The handles close after the events and before the job manager
            // lets this job go.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!handle.IsClosed() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Log(handle.IsClosed() ? "probe saw its handle closed" : "probe saw its handle open");
        }
        if (!handle.IsClosed()) CInternetHandleList::Instance().Remove(&handle);
        NotifyDone(pData);
    }
};

CShutdownProbe g_probe;

// The job of message 0x8006.
class CDeafJob : public CThreadObject
{
public:
    void Run(CThreadObjectData* pData) override
    {
        TidewellModule().Lock();
        Log("deaf job running");
        // Past the shutdown's wait for it and the host's attempt to unload
        // the library, which its lock refuses.
        WaitForLog("DllCanUnloadNow S_FALSE", 60000);
        NotifyDone(pData);
    }
};

CDeafJob g_deaf;

// Three tabs, the home tab first.
std::vector<std::string> g_tabs{"home", "page1", "page2"};
int g_nCurrent = 0;

LRESULT TabMessage(UINT uMsg, WPARAM wParam, LPARAM)
{
    switch (uMsg)
    {
    case kLogTimers:
        Log("timers " + Timers());
        return 0;
    case kKeepNotification:
        Log(PostNotification(wParam, 12, "Two new") ? "notification kept"
                                                    : "notification not kept");
        return 0;
    case kQueueProbe:
        CThreadManagerEx::MakeInstance()->AddTask("Probe", &g_probe, new CThreadObjectData);
        return 0;
    case kQueueDeafJob:
        CThreadManagerEx::MakeInstance()->AddTask("Deaf", &g_deaf, new CThreadObjectData);
        return 0;
    case kSetContextTab:
        if (g_pObject) g_pObject->SetContextTab((int)wParam);
        return 0;
    case kLogRegistered:
        Log(std::string("registered:") + (CNewsDataBase::Instance() ? " database" : "") +
            (CFilterManager::Instance() ? " filters" : "") +
            (CUpdateBot::Instance() ? " counts" : ""));
        return 0;
    default:
        Log("part tabMessage " + std::to_string(uMsg));
        return 0;
    }
}

CTidewellParts FakeParts()
{
    CTidewellParts p;
    auto logged = [](const char* name) { return [name] { Log(std::string("part ") + name); }; };
    p.buildTabImages = logged("buildTabImages");
    p.createHomeTab = [](HWND, const RECT& rc)
    {
        Log("part createHomeTab top " + std::to_string(rc.top));
        return true;
    };
    p.installUIHandler = logged("installUIHandler");
    p.addHomeTab = logged("addHomeTab");
    p.createHiddenBrowser = [](HWND, bool*)
    {
        Log("part createHiddenBrowser");
        return true;
    };
    p.destroyHiddenBrowser = logged("destroyHiddenBrowser");
    p.loadTreeOnce = [] { Log("part loadTreeOnce, timers " + Timers()); };
    p.reloadTree = [](int n) { Log("part reloadTree " + std::to_string(n)); };
    p.saveTreeState = logged("saveTreeState");
    p.refreshCounts = [](bool bReload, bool bOnlyDirty)
    { Log("part refreshCounts " + std::to_string(bReload) + std::to_string(bOnlyDirty)); };
    p.refreshView = logged("refreshView");
    p.showLatestNews = [](long n) { Log("part showLatestNews " + std::to_string(n)); };
    p.newFolder = logged("newFolder");
    p.newGroup = logged("newGroup");
    p.stopSiteIcons = logged("stopSiteIcons");
    p.destroyBars = logged("destroyBars");
    p.isInternetReachable = [] { return std::getenv("TT_LIFE_OFFLINE") == nullptr; };
    p.tabCount = [] { return (int)g_tabs.size(); };
    p.currentTab = [] { return g_nCurrent; };
    p.isHomeTab = [](int i) { return i >= 0 && i < (int)g_tabs.size() && g_tabs[i] == "home"; };
    p.selectTab = [](int i)
    {
        g_nCurrent = i;
        Log("part selectTab " + std::to_string(i));
    };
    p.removeTab = [](int i)
    {
        Log("part removeTab " + g_tabs[i]);
        g_tabs.erase(g_tabs.begin() + i);
        if (g_nCurrent >= (int)g_tabs.size()) g_nCurrent = (int)g_tabs.size() - 1;
    };
    p.tabMessage = TabMessage;
    return p;
}

__attribute__((constructor)) void OnLibraryLoad()
{
    if (CSRMLDocument* doc = CSRMLDocument::Instance()) doc->InitParser();
    InstallTidewellParts(FakeParts());
}
} // namespace

LIFE_EXPORT HRESULT DllCanUnloadNow()
{
    return TidewellCanUnloadNow();
}

namespace
{
// The reader's class object, kept in front of it so that the tests can reach
// the object it makes.
class CLifeFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory)
        {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        CComPtr<IClassFactory> real;
        HRESULT hr = TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&real);
        if (FAILED(hr)) return hr;
        CComPtr<IPlugInObject> plugin;
        hr = real->CreateInstance(pOuter, IID_IPlugInObject, (void**)&plugin);
        if (FAILED(hr)) return hr;
        g_pObject = static_cast<CTidewell*>(plugin.p);
        return plugin->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL bLock) override
    {
        if (bLock)
            TidewellModule().Lock();
        else
            TidewellModule().Unlock();
        return S_OK;
    }
};

CLifeFactory g_factory;
} // namespace

// Whatever class the host asks for, the reader's object is made.
LIFE_EXPORT HRESULT DllGetClassObject(const CLSID&, const IID& riid, void** ppv)
{
    return g_factory.QueryInterface(riid, ppv);
}
