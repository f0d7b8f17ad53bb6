// The plug-in object's life: its window's creation, the start-up the host
// asks for, the first activation, shutdown, the window's end and the
// object's end, each step in its order.
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/feeds/oem_opml_import.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/plugin_icons.h"
#include "feedreader/plugin/shell_helper.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/entity_map.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/search_engine_list.h"
#include "platform/net/internet_handle_list.h"
#include "platform/net/net_event.h"

#include <filesystem>
#include <system_error>
#include <wx/dnd.h>
#include <wx/window.h>

namespace
{
// Copies the newspaper page's picture and style sheet from the styles folder
// into the temporary folder; a copy that is there already stays.
void CopyStyleFilesToTemp()
{
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (const char* name : {"news.gif", "newspaper.css"})
    {
        std::filesystem::path from(GetStylesFile(name).GetString());
        std::filesystem::path to = temp / name;
        if (std::filesystem::exists(to, ec) || !std::filesystem::exists(from, ec)) continue;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, ec);
    }
}
// The plug-in window's drop target: a drag is refused unless it may end
// as a link or copy; a dropped text goes to the plug-in object.
class CPlugInDropTarget : public wxTextDropTarget
{
public:
    explicit CPlugInDropTarget(CTidewell* pOwner) : m_pOwner(pOwner) {}
    bool OnDropText(wxCoord, wxCoord, const wxString& text) override
    {
        return m_pOwner->OnDrop(CString(text.utf8_str().data()));
    }
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult def) override
    {
        return def == wxDragNone ? wxDragNone : wxDragLink;
    }

private:
    CTidewell* m_pOwner;
};
} // namespace

// ---- the window's creation ---------------------------------------------------------

void CTidewell::OnCreate()
{
    SetPlugInWindow(m_window.GetHwnd());
    if (wxWindow* window = m_window.GetWxWindow())
        window->SetDropTarget(new CPlugInDropTarget(this));
    CreateTabs();
    // The host's favourites, for the web views and the page actions.
    CComPtr<IShellUIHelper> helper;
    if (CComPtr<IUnknown> unk = GetHostService(SID_ShellUIHelper))
        helper.QueryFrom(unk, SID_ShellUIHelper);
    SetShellUIHelper(helper);
    // Accelerator table 303: Ctrl+N gives command 103 (translated by the
    // message filter while the accelerators are loaded).
    m_bAccelerators = true;
    CSearchEngineList& engines = CSearchEngineList::Instance();
    engines.Load();
    engines.AddBuiltInEngines();
}

// ---- start-up ------------------------------------------------------------------------------

HRESULT CTidewell::InitializePlugIn()
{
    const CTidewellParts& parts = TidewellParts();
    // 1-3: the newspaper files, the open-handle list, the job manager.
    CopyStyleFilesToTemp();
    CInternetHandleList::Instance();
    CThreadManagerEx::MakeInstance()->CreateHiddenWindow();
    // A second start-up replaces the database, options and maps that the
    // first one's jobs use: the jobs are stopped, as at the window's end,
    // and waited for before anything they use goes.
    if (m_pDatabase && m_bEventsMade)
    {
        GetStopDownloadEvent().Set();
        GetShutdownEvent().Set();
        CInternetHandleList::Instance().CloseAll();
        CThreadManagerEx::MakeInstance()->StopAllAndRestart();
        GetShutdownEvent().Reset();
        GetStopDownloadEvent().Reset();
    }

    // 4-8: the owned objects. A second start-up deletes each old one before
    // its successor is made, so that the successor is the one registered.
    // Texts by number (tree names, column captions, status and notification
    // texts, newspaper templates) come from the host's language from here on.
    InstallLanguageDocumentServices();
    CReaderServices services = GetReaderServices();
    services.m_fnImportOpml = ImportOemOpml;
    services.m_fnHoldModule = HoldTidewellModule;
    InstallReaderServices(std::move(services));
    m_pDatabase.reset();
    m_pDatabase.reset(new CNewsDataBase);
    m_pDatabase->Open();
    m_pFilterManager.reset();
    m_pFilterManager.reset(new CFilterManager);
    m_pFilterManager->Initialize();
    m_pUpdateBot.reset();
    m_pUpdateBot.reset(new CUpdateBot);
    m_pOptions.reset();
    m_pOptions.reset(new CNewsOptions);
    m_pOptions->Load();
    m_pCharsetMap.reset();
    m_pCharsetMap.reset(new CCharsetMap);
    m_pCharsetMap->Load();
    m_pEntityMap.reset();
    m_pEntityMap.reset(new CEntityMap);
    m_pEntityMap->Load();

    // 9-12: the tab images, the home tab in the page rectangle, its UI
    // handler, the home tab as the first tab.
    if (parts.buildTabImages) parts.buildTabImages();
    if (m_window.GetWxWindow() && parts.createHomeTab)
    {
        RECT rc = GetPageRect();
        // A copy runs: the new tab fills the record's entries.
        auto createHomeTab = parts.createHomeTab;
        createHomeTab(m_window.GetHwnd(), rc);
    }
    if (parts.installUIHandler) parts.installUIHandler();
    if (parts.addHomeTab) parts.addHomeTab();

    // 13: registration with the host's dispatch registration and status text
    // services, the configuration manager with the event sink advised on it,
    // and the host options. A missing service skips its step.
    if (CComPtr<IUnknown> unk = GetHostService(SID_DispatchRegistration))
        static_cast<IDispatchRegistration*>(unk.p)->RegisterDispatch(PlugInDispatch());
    if (CComPtr<IUnknown> unk = GetHostService(SID_StatusText))
    {
        DWORD cookie = 0;
        if (SUCCEEDED(static_cast<IStatusText*>(unk.p)->RegisterStatus(PlugInDispatch(), &cookie)))
            m_dwStatusCookie = cookie;
    }
    m_pConfig = GetConfigManager();
    if (m_pConfig && m_dwConfigCookie == kNotAdvised)
    {
        DWORD cookie = 0;
        if (SUCCEEDED(ComAdvise(m_pConfig, &m_sink, DIID_IConfigManagerEvents, &cookie)))
        {
            m_dwConfigCookie = cookie;
            m_pConfigSource = static_cast<IUnknown*>(m_pConfig.p);
        }
    }
    ReadHostOptions(m_pConfig, m_tabs, WebFlags());
    // The strip takes the host's tab options at once, so that the pages are
    // laid out where the strip leaves them room.
    SetTabPosition(!m_tabs.bBottom);
    SetPushLike(m_tabs.bPushLike);
    SetAutoResize(m_tabs.bAutoResize);
    ShowTabStrip(m_tabs.bVisible);

    // 14: the notification icons.
    const UINT icons[3] = {167, 169, 170};
    for (int i = 0; i < 3; ++i)
    {
        DestroyIcon(m_hNotifyIcons[i]);
        m_hNotifyIcons[i] = LoadTidewellIcon(icons[i], 16);
    }

    // 15: the hidden browser; a browser with a download manager of its own
    // takes the downloads from the web views.
    if (m_window.GetHwnd() && parts.createHiddenBrowser)
    {
        bool bOwnDownloads = true;
        if (parts.createHiddenBrowser(m_window.GetHwnd(), &bOwnDownloads) && !bOwnDownloads)
            SetWebViewsOwnDownloads(false);
    }

    // 16: the three events, not signalled.
    GetShutdownEvent().Reset();
    GetStopDownloadEvent().Reset();
    GetDownloadDoneEvent().Reset();
    m_bEventsMade = true;

    // 17: the update and purge timers, unless an upgrade must come first.
    if (!m_pDatabase->NeedsUpgrade())
    {
        m_window.SetTimer(TIMER_AUTO_UPDATE, 30000);
        m_window.SetTimer(TIMER_AUTO_PURGE, 60000);
    }
    return S_OK;
}

// ---- the first activation ---------------------------------------------------------------

void CTidewell::OnFirstActivation()
{
    if (m_pDatabase && m_pDatabase->NeedsUpgrade())
        QueueAutoUpgrade();
    else if (TidewellParts().loadTreeOnce)
        TidewellParts().loadTreeOnce();
    // The start pages the user added open in tabs of their own, as the
    // question before adding one promised.
    if (HWND hWnd = m_window.GetHwnd(); hWnd && TidewellParts().startPages)
        for (const CString& address : TidewellParts().startPages())
            SendMessage(hWnd, WM_NEWS_OPEN_TAB, (WPARAM)address.GetString(), 0);
}

// ---- shutdown ---------------------------------------------------------------------------------

HRESULT CTidewell::ShutdownPlugIn()
{
    // 1-3: timers, the tree's state, the notification icons.
    m_window.KillTimer(TIMER_AUTO_UPDATE);
    m_window.KillTimer(TIMER_AUTO_PURGE);
    if (TidewellParts().saveTreeState) TidewellParts().saveTreeState();
    for (HICON& icon : m_hNotifyIcons)
    {
        DestroyIcon(icon);
        icon = nullptr;
    }
    // 4-5: the host's registrations and the configuration sink.
    if (CComPtr<IUnknown> unk = GetHostService(SID_DispatchRegistration))
        static_cast<IDispatchRegistration*>(unk.p)->RevokeDispatch(PlugInDispatch());
    if (CComPtr<IUnknown> unk = GetHostService(SID_StatusText))
        static_cast<IStatusText*>(unk.p)->UnregisterStatus(m_dwStatusCookie);
    if (m_pConfigSource && m_dwConfigCookie != kNotAdvised)
        ComUnadvise(m_pConfigSource, DIID_IConfigManagerEvents, m_dwConfigCookie);
    m_dwConfigCookie = kNotAdvised;
    m_pConfigSource.Release();
    // 6-7: the hidden browser goes first, while its parent still exists, so
    // that its window is destroyed once; then the plug-in window (WM_DESTROY
    // runs inside) with the page windows.
    if (TidewellParts().destroyHiddenBrowser) TidewellParts().destroyHiddenBrowser();
    m_window.DestroyChild();
    // 8: the events are no longer ours.
    m_bEventsMade = false;
    return S_OK;
}

void CTidewell::OnDestroy()
{
    const CTidewellParts& parts = TidewellParts();
    m_bAccelerators = false;
    // Workers are told to stop their downloads, then to end; their network
    // handles are closed, and the job manager waits for each worker.
    if (m_bEventsMade)
    {
        GetStopDownloadEvent().Set();
        GetShutdownEvent().Set();
        CInternetHandleList::Instance().CloseAll();
        CThreadManagerEx::MakeInstance()->Shutdown();
    }
    if (wxWindow* window = m_window.GetWxWindow()) window->SetDropTarget(nullptr);
    if (parts.stopSiteIcons) parts.stopSiteIcons();
    if (auto destroyWebTabs = parts.destroyWebTabs) destroyWebTabs();
    // A copy runs: the home tab's entries change while it goes.
    if (auto destroyHomeTab = parts.destroyHomeTab) destroyHomeTab();
    if (parts.destroyBars) parts.destroyBars();
    // The pages and the strip go with the window.
    if (PlugInTabContainer() == this) SetPlugInTabContainer(nullptr);
    DestroyTabStrip();
    CSearchEngineList::Instance().Save();
    if (GetPlugInWindow() == m_window.GetHwnd())
    {
        SetPlugInWindow(nullptr);
        SetShellUIHelper(nullptr);
    }
}

// ---- the object's end --------------------------------------------------------------------------

CTidewell::~CTidewell()
{
    m_window.DestroyChild();
    if (PlugInTabContainer() == this) SetPlugInTabContainer(nullptr);
    for (HICON icon : m_hNotifyIcons)
        DestroyIcon(icon);
    m_pEntityMap.reset();
    m_pCharsetMap.reset();
    m_pOptions.reset();
    m_pFilterManager.reset();
    m_pUpdateBot.reset();
    m_pDatabase.reset();
    TidewellModule().Unlock();
}
