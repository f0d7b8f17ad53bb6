// The stand-in host browser: a frame with a notebook whose pages are the
// registered plug-ins (and web pages the plug-ins open), a status bar, and
// the host's services behind each plug-in's site. It drives each plug-in's
// life: SetSite, CreateEmbeddedWindow in a notebook page, SetLanguage("en"),
// InitializePlugIn, activation as pages are switched, the tool bar and status
// bar when the plug-in answers them, and at the end ShutdownPlugIn, Release
// and dlclose.
//
// Command line: --register [LIBRARY] registers the plug-in library (by
// default the one beside this program) and ends; --unregister [LIBRARY]
// likewise; --call-log FILE writes every call between host and plug-in to
// FILE; --hidden runs the same life without showing the frame and ends once
// the plug-ins are started; --screenshot FILE shows the frame, saves a PNG
// picture of it a moment after the plug-ins started, and ends; --click NAME
// X Y and --double-click NAME X Y (repeatable) show the frame, then move the
// pointer to the point X, Y of the window called NAME and press the left
// button there as a user would (once or twice), logging the window's tip
// before and after each press, then write the screenshot when one is asked
// for, and end; --page-text (with clicks) logs the text of every web page
// the frame shows after the last press; --script FILE takes the steps of
// the file on the first plug-in once the plug-ins' start-up messages are
// handled (host_script.h), then ends; --no-notifications makes a host whose
// site does not answer the notification interface; --no-activate starts
// the plug-ins without activating one; --skin NAME applies the skin of that
// folder under "skin" beside this program once the plug-ins have started.
// The frame's "Skin" menu lists the skin folders and applies the one chosen
// ("Standard" for none) to every plug-in that takes skins; its "Tools" menu
// holds "Tidewell Options...", which runs the plug-in's menu command
// "news_browser_options".
#include "host/call_log.h"
#include "host/host_favorites.h"
#include "host/host_keys.h"
#include "host/host_menus.h"
#include "host/host_script.h"
#include "host/host_show.h"
#include "host/host_window_memory.h"
#include "host/host_services.h"
#include "host/plugin_loader.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/desktop/web_module.h"
#include "platform/ui/desktop/web_page_text.h"

#include <algorithm>
#include <memory>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <gtk/gtk.h>

namespace
{
// A press of the mouse the host makes on a window of its frame.
struct CClickAction
{
    std::string strWindow;
    int x = 0;
    int y = 0;
    bool bDouble = false;
};

struct CHostedPlugIn
{
    CPlugInEntry entry;
    CLoadedPlugIn library;
    CHostSite* site = nullptr;
    wxPanel* page = nullptr;
    // The bars the plug-in answered, placed by the host: the tool bar in the
    // frame's bar row, the status bar over the frame's status bar. Both are
    // shown only while the plug-in's page is the current page.
    HWND hToolBar = nullptr;
    HWND hStatusBar = nullptr;
    bool bActive = false;
};

std::string Hex(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", (unsigned)hr);
    return buf;
}

// Lays every child of a page over the whole page.
void FillPage(wxWindow* page)
{
    for (wxWindow* child : page->GetChildren())
        child->SetSize(page->GetClientSize());
}

// Deletes at once what was destroyed since the last idle time (defined
// with the application class below).
void DeleteWindowsPendingDeletion();

class CHostFrame : public wxFrame
{
public:
    CHostFrame(bool bHidden, bool bNotifications)
        : wxFrame(nullptr, wxID_ANY, "Halvore Vorazavu", wxDefaultPosition, wxSize(1000, 700)),
          m_bHidden(bHidden), m_bNotifications(bNotifications)
    {
        m_pBarRow = new wxPanel(this, wxID_ANY);
        m_pBarRow->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        MakeAddressBox();
        m_pNotebook = new wxNotebook(this, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pBarRow, 0, wxEXPAND);
        sizer->Add(m_pNotebook, 1, wxEXPAND);
        SetSizer(sizer);
        CreateStatusBar();
        GetStatusBar()->Bind(wxEVT_SIZE,
                             [this](wxSizeEvent& ev)
                             {
                                 for (auto& p : m_plugins)
                                     FitStatusBar(*p);
                                 ev.Skip();
                             });
        m_pNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CHostFrame::OnPageChanged, this);
        Bind(wxEVT_CLOSE_WINDOW, &CHostFrame::OnClose, this);
        MakeSkinMenu();
        Bind(wxEVT_MENU_OPEN,
             [this](wxMenuEvent& ev)
             {
                 ++m_nOpenMenus;
                 if (m_menus && ev.GetMenu()) m_menus->OnMenuOpen(ev.GetMenu());
                 ev.Skip();
             });
        Bind(wxEVT_MENU_CLOSE,
             [this](wxMenuEvent& ev)
             {
                 if (m_nOpenMenus > 0) --m_nOpenMenus;
                 ev.Skip();
             });
        Bind(wxEVT_MENU, &CHostFrame::OnPlugInMenu, this, kFirstPlugInMenuId,
             kFirstPlugInMenuId + 9999);
    }

    // Applies a skin (an empty name: none) to every plug-in that takes skins.
    void ApplySkin(const std::string& name)
    {
        m_strSkin = name;
        for (auto& p : m_plugins)
        {
            CComPtr<IHXSkin> skin;
            if (FAILED(skin.QueryFrom(p->library.Object(), IID_IHXSkin))) continue;
            std::u16string wide = Utf16FromUtf8(name.c_str());
            HRESULT hr = skin->ApplySkin(wide.c_str(), TRUE);
            CallLog().Write("ApplySkin " + (name.empty() ? std::string("(none)") : name) + " " +
                            Hex(hr));
        }
        for (size_t i = 0; i < m_skinNames.size(); ++i)
            if (wxMenuItem* item = GetMenuBar()->FindItem(kFirstSkinId + (int)i))
                item->Check(m_skinNames[i] == name);
        LayOutBars();
    }

    void Report(const std::string& message)
    {
        CallLog().Write("error: " + message);
        std::fprintf(stderr, "%s\n", message.c_str());
        if (!m_bHidden)
            wxMessageBox(wxString::FromUTF8(message), "Halvore Vorazavu", wxOK | wxICON_WARNING,
                         this);
    }

    void LoadPlugIns()
    {
        std::vector<std::string> problems;
        std::vector<CPlugInEntry> entries = FindRegisteredPlugIns(&problems);
        for (const std::string& p : problems)
            Report(p);
        if (entries.empty()) CallLog().Write("no plug-ins");
        for (const CPlugInEntry& entry : entries)
            StartPlugIn(entry);
        // The plug-ins' menus join the host's; the search box lists the
        // first plug-in's engines.
        for (auto& p : m_plugins)
            m_menus->MergePlugInMenus(p->library.Object());
        m_menus->UpdateAllStates();
        // The window lists follow the tabs while no menu is open.
        m_listTimer.Bind(wxEVT_TIMER,
                         [this](wxTimerEvent&)
                         {
                             if (m_nOpenMenus == 0) m_menus->RefreshLists();
                         });
        m_listTimer.Start(400);
        FillSearchEngines();
        if (!m_plugins.empty() && m_bActivate) Activate(m_pNotebook->GetSelection());
    }

    // Without it the plug-ins start inactive (--no-activate), and only a
    // script step or a change of page activates one.
    void SetActivateAtStart(bool bActivate) { m_bActivate = bActivate; }
    void SetRemember(bool bRemember) { m_bRemember = bRemember; }

    // The first plug-in's object; null when none started.
    IUnknown* FirstPlugIn() const
    {
        return m_plugins.empty() ? nullptr : m_plugins.front()->library.Object();
    }

private:
    static constexpr int kFirstSkinId = wxID_HIGHEST + 100;
    static constexpr int kHostHideId = wxID_HIGHEST + 90;
    static constexpr int kHostLockToolbarsId = wxID_HIGHEST + 91;
    static constexpr int kHostTabPanelId = wxID_HIGHEST + 92;
    static constexpr int kHostBrowserOptionsId = wxID_HIGHEST + 93;
    static constexpr int kFirstPlugInMenuId = wxID_HIGHEST + 1000;

    // The "Skin" menu: "Standard" (no skin), then each folder under "skin"
    // beside the program, by name.
    void MakeSkinMenu()
    {
        m_skinNames.assign(1, std::string());
        wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
        wxDir dir(exe.GetPath() + "/skin");
        std::vector<std::string> names;
        wxString name;
        if (dir.IsOpened())
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
                 more = dir.GetNext(&name))
                names.push_back(name.utf8_string());
        std::sort(names.begin(), names.end());
        m_skinNames.insert(m_skinNames.end(), names.begin(), names.end());
        auto* menu = new wxMenu;
        for (size_t i = 0; i < m_skinNames.size(); ++i)
        {
            const std::string& skin = m_skinNames[i];
            menu->AppendRadioItem(kFirstSkinId + (int)i,
                                  skin.empty() ? wxString("Standard") : wxString::FromUTF8(skin));
            Bind(
                wxEVT_MENU, [this, skin](wxCommandEvent&) { ApplySkin(skin), SaveHostSkin(skin); },
                kFirstSkinId + (int)i);
        }
        // The host's own menus, whose "sys_" ids the plug-ins' menus name;
        // the host's own items do nothing here and are greyed.
        auto* bar = new wxMenuBar;
        m_menus = std::make_unique<CHostMenus>(bar, kFirstPlugInMenuId);
        auto* file = new wxMenu;
        file->Append(kHostHideId, "&Hide");
        file->Enable(kHostHideId, false);
        file->AppendSeparator();
        file->Append(wxID_EXIT, "E&xit");
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { Close(true); }, wxID_EXIT);
        auto* view = new wxMenu;
        auto* toolbars = new wxMenu;
        toolbars->Append(kHostLockToolbarsId, "&Lock Toolbars");
        toolbars->Enable(kHostLockToolbarsId, false);
        view->AppendSubMenu(toolbars, "&Toolbars");
        view->Append(kHostTabPanelId, "Tab &Panel");
        view->Enable(kHostTabPanelId, false);
        auto* tools = new wxMenu;
        tools->Append(kHostBrowserOptionsId, "&Browser Options...");
        tools->Enable(kHostBrowserOptionsId, false);
        bar->Append(file, "&File");
        bar->Append(view, "&View");
        bar->Append(tools, "&Tools");
        bar->Append(menu, "&Skin");
        m_menus->RegisterHostMenu("sys_file", file);
        m_menus->RegisterHostMenu("sys_view", view);
        m_menus->RegisterHostMenu("sys_toolbars", toolbars);
        m_menus->RegisterHostMenu("sys_tools", tools);
        m_menus->RegisterHostItem("sys_hide", file, kHostHideId);
        m_menus->RegisterHostItem("sys_lock_toolbars", toolbars, kHostLockToolbarsId);
        m_menus->RegisterHostItem("sys_tabpanel", view, kHostTabPanelId);
        m_menus->RegisterHostItem("sys_browser_options", tools, kHostBrowserOptionsId);
        SetMenuBar(bar);
    }

    // A plug-in's menu item: its command through the plug-in's menu
    // interface.
    void OnPlugInMenu(wxCommandEvent& ev)
    {
        IUnknown* plugin = nullptr;
        std::string command;
        if (!m_menus || !m_menus->FindCommand(ev.GetId(), &plugin, &command))
        {
            ev.Skip();
            return;
        }
        CComPtr<IPlugInMenu> menu;
        if (FAILED(menu.QueryFrom(plugin, IID_IPlugInMenu))) return;
        CComBSTR id(command.c_str());
        CallLog().Write("ExecuteMenuCommand " + command);
        HRESULT hr = menu->ExecuteMenuCommand(id);
        CallLog().Write("ExecuteMenuCommand done " + Hex(hr));
    }

    // The address box: a text, the engines of the current plug-in's search
    // region, and Enter searching with the engine chosen.
    void MakeAddressBox()
    {
        auto* sizer = m_pBarRow->GetSizer();
        m_pRegion = new wxStaticText(m_pBarRow, wxID_ANY, wxEmptyString);
        m_pAddress =
            new wxTextCtrl(m_pBarRow, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(220, -1),
                           wxTE_PROCESS_ENTER, wxDefaultValidator, "address");
        m_pEngines = new wxChoice(m_pBarRow, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  0, wxDefaultValidator, "engines");
        sizer->Add(m_pRegion, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        sizer->Add(m_pAddress, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        sizer->Add(m_pEngines, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        m_pAddress->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SearchFromBox(); });
        m_pEngines->Bind(wxEVT_CHOICE,
                         [this](wxCommandEvent&)
                         {
                             CComPtr<IAddressBarSink> sink = SearchSink();
                             if (!sink) return;
                             CComBSTR name(m_pEngines->GetStringSelection().utf8_string().c_str());
                             sink->SetSearchEngine(name);
                         });
    }

    // The address bar sink of the current plug-in (the first when none is
    // current).
    CComPtr<IAddressBarSink> SearchSink() const
    {
        CComPtr<IAddressBarSink> sink;
        CHostedPlugIn* target = nullptr;
        for (auto& p : m_plugins)
            if (p->bActive) target = p.get();
        if (!target && !m_plugins.empty()) target = m_plugins.front().get();
        if (target) sink.QueryFrom(target->library.Object(), IID_IAddressBarSink);
        return sink;
    }

    void FillSearchEngines()
    {
        CComPtr<IAddressBarSink> sink = SearchSink();
        if (!sink) return;
        BSTR region = nullptr;
        SAFEARRAY* list = nullptr;
        if (SUCCEEDED(sink->GetSearchRegion(&region, &list)))
        {
            m_pRegion->SetLabel(wxString::FromUTF8(Utf8FromBstr(region).GetString()));
            SysFreeString(region);
            SafeArrayDestroy(list);
        }
        BSTR current = nullptr;
        if (FAILED(sink->GetSearchEngines(&list, &current))) return;
        m_pEngines->Clear();
        LONG upper = -1;
        SafeArrayGetUBound(list, 1, &upper);
        for (LONG i = 0; i <= upper; ++i)
        {
            BSTR name = nullptr;
            if (SUCCEEDED(SafeArrayGetElement(list, &i, &name)))
                m_pEngines->Append(wxString::FromUTF8(Utf8FromBstr(name).GetString()));
            SysFreeString(name);
        }
        m_pEngines->SetStringSelection(wxString::FromUTF8(Utf8FromBstr(current).GetString()));
        SysFreeString(current);
        SafeArrayDestroy(list);
        LayOutBars();
    }

public:
    // Searches the text of the address box with the engine chosen.
    void SearchFromBox()
    {
        CComPtr<IAddressBarSink> sink = SearchSink();
        if (!sink) return;
        CComBSTR text(m_pAddress->GetValue().utf8_string().c_str());
        CComBSTR engine(m_pEngines->GetStringSelection().utf8_string().c_str());
        CallLog().Write("SearchNewsWith " + m_pAddress->GetValue().utf8_string() + " " +
                        m_pEngines->GetStringSelection().utf8_string());
        HRESULT hr = sink->SearchNewsWith(text, engine);
        CallLog().Write("SearchNewsWith done " + Hex(hr));
    }

    // A key or wheel message for the current plug-in's filter; true when the
    // plug-in took it.
    bool FilterForPlugIn(const wxEvent& event)
    {
        CHostedPlugIn* target = nullptr;
        for (auto& p : m_plugins)
            if (p->bActive) target = p.get();
        CComPtr<IMsgFilter> filter;
        if (!target || FAILED(filter.QueryFrom(target->library.Object(), IID_IMsgFilter)))
            return false;
        // Only what happens in the frame: a dialog's keys stay its own.
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!window || wxGetTopLevelParent(window) != this) return false;
        MSG msg{};
        if (!MessageFromEvent(event, &msg)) return false;
        bool taken = filter->FilterMessage(&msg) == 1;
        if (taken) CallLog().Write("FilterMessage took " + std::to_string(msg.wParam));
        return taken;
    }

    // The plug-ins' menu items, for the script's and the tests' checks.
    CHostMenus* Menus() const { return m_menus.get(); }

private:
    CHostUi MakeUi(wxPanel* page)
    {
        CHostUi ui;
        ui.showStatus = [this](const std::string& text)
        { SetStatusText(wxString::FromUTF8(text)); };
        ui.navigate = [this](const std::string& url) { OpenWebPage(url); };
        ui.bringPlugInForward = [this, page]
        {
            int i = m_pNotebook->FindPage(page);
            if (i != wxNOT_FOUND) m_pNotebook->SetSelection(i);
        };
        ui.layOutBars = [this] { LayOutBars(); };
        ui.addFavorite = [this](const std::string& url, const std::string& title)
        { return ::AddFavorite(this, url, title); };
        ui.bNotifications = m_bNotifications;
        ui.setMenuState = [this](const std::string& command, long state)
        {
            if (m_menus) m_menus->SetMenuState(command, state);
        };
        return ui;
    }

    void StartPlugIn(const CPlugInEntry& entry)
    {
        auto hosted = std::make_unique<CHostedPlugIn>();
        hosted->entry = entry;
        std::string error;
        CallLog().Write("dlopen " + entry.library);
        if (!hosted->library.Load(entry, &error))
        {
            Report(error);
            return;
        }
        IUnknown* object = hosted->library.Object();
        hosted->page = new wxPanel(m_pNotebook, wxID_ANY);
        hosted->page->Bind(wxEVT_SIZE,
                           [page = hosted->page](wxSizeEvent& ev)
                           {
                               FillPage(page);
                               ev.Skip();
                           });
        hosted->site = CreateHostSite(MakeUi(hosted->page));

        CComPtr<IObjectWithSite> withSite;
        if (SUCCEEDED(withSite.QueryFrom(object, IID_IObjectWithSite)))
        {
            HRESULT hr = withSite->SetSite(SiteUnknown(hosted->site));
            CallLog().Write("SetSite " + Hex(hr));
        }
        wxString title = wxString::FromUTF8(entry.name);
        CComPtr<IEmbeddedWindow> embedded;
        if (SUCCEEDED(embedded.QueryFrom(object, IID_IEmbeddedWindow)))
        {
            m_pNotebook->AddPage(hosted->page, title, m_plugins.empty());
            wxSize size = hosted->page->GetClientSize();
            RECT rc{0, 0, size.x, size.y};
            HRESULT hr = embedded->CreateEmbeddedWindow(HandleFromWxWindow(hosted->page), &rc);
            CallLog().Write("CreateEmbeddedWindow " + Hex(hr));
            if (FAILED(hr)) Report("The plug-in \"" + entry.name + "\" made no window.");
            CComBSTR text;
            if (SUCCEEDED(embedded->GetEmbeddedTitle(&text)) && text.Length())
                m_pNotebook->SetPageText(m_pNotebook->FindPage(hosted->page),
                                         wxString::FromUTF8(text.ToUtf8()));
            FillPage(hosted->page);
        }
        else
        {
            hosted->page->Destroy();
            hosted->page = nullptr;
        }
        CComPtr<ISRMLLanguage> language;
        if (SUCCEEDED(language.QueryFrom(object, IID_ISRMLLanguage)))
        {
            CComBSTR en("en");
            HRESULT hr = language->SetLanguage(en, FALSE);
            CallLog().Write("SetLanguage en " + Hex(hr));
        }
        CComPtr<IPlugInObject> plugin;
        if (SUCCEEDED(plugin.QueryFrom(object, IID_IPlugInObject)))
        {
            CallLog().Write("InitializePlugIn");
            HRESULT hr = plugin->InitializePlugIn();
            CallLog().Write("InitializePlugIn done " + Hex(hr));
        }
        PlaceBars(*hosted);
        m_plugins.push_back(std::move(hosted));
    }

    // Asks the plug-in for its tool bar and status bar and places the
    // windows it answers. A plug-in that answers no bar (an error, or no
    // window behind the handle) keeps none; the host goes on without.
    void PlaceBars(CHostedPlugIn& hosted)
    {
        IUnknown* object = hosted.library.Object();
        CComPtr<IToolBar> toolbar;
        if (SUCCEEDED(toolbar.QueryFrom(object, IID_IToolBar)))
        {
            HRESULT hr = toolbar->CreatePlugInToolBar(0);
            CallLog().Write("CreatePlugInToolBar " + Hex(hr));
            HWND hWnd = nullptr;
            wxWindow* bar = nullptr;
            if (SUCCEEDED(hr) && SUCCEEDED(toolbar->GetPlugInToolBar(&hWnd)))
                bar = WxWindowFromHandle(hWnd);
            if (bar)
            {
                // The tool bar moves from the plug-in's window into the bar row.
                bar->Reparent(m_pBarRow);
                wxSize size = bar->GetSize();
                if (size.x <= 0 || size.y <= 0) size = bar->GetBestSize();
                bar->SetMinSize(size);
                m_pBarRow->GetSizer()->Add(bar, 0, wxALL, 1);
                hosted.hToolBar = hWnd;
                bar->Show(hosted.bActive);
                CallLog().Write("tool bar placed " + std::to_string(size.x) + "x" +
                                std::to_string(size.y));
            }
        }
        CComPtr<IStatusBar> status;
        if (SUCCEEDED(status.QueryFrom(object, IID_IStatusBar)))
        {
            HRESULT hr = status->CreatePlugInStatusBar(HandleFromWxWindow(GetStatusBar()));
            CallLog().Write("CreatePlugInStatusBar " + Hex(hr));
            HWND hWnd = nullptr;
            wxWindow* bar = nullptr;
            if (SUCCEEDED(hr) && SUCCEEDED(status->GetPlugInStatusBar(&hWnd)))
                bar = WxWindowFromHandle(hWnd);
            if (bar)
            {
                hosted.hStatusBar = hWnd;
                FitStatusBar(hosted);
                bar->Show(hosted.bActive);
                CallLog().Write("status bar placed");
            }
        }
        LayOutBars();
    }

    // The plug-in's status bar covers the frame's status bar.
    void FitStatusBar(CHostedPlugIn& hosted)
    {
        wxWindow* bar = WxWindowFromHandle(hosted.hStatusBar);
        if (bar && bar->GetParent() == GetStatusBar())
            bar->SetSize(wxRect(wxPoint(0, 0), GetStatusBar()->GetClientSize()));
    }

    // Shows the bars of the current plug-in and hides the others'.
    void ShowBars(CHostedPlugIn& hosted)
    {
        if (wxWindow* bar = WxWindowFromHandle(hosted.hToolBar)) bar->Show(hosted.bActive);
        if (wxWindow* bar = WxWindowFromHandle(hosted.hStatusBar))
        {
            FitStatusBar(hosted);
            bar->Show(hosted.bActive);
        }
    }

    void LayOutBars()
    {
        m_pBarRow->Layout();
        Layout();
    }

    // A bar the plug-in left behind goes before its library is unloaded.
    void DropBars(CHostedPlugIn& hosted)
    {
        for (HWND* h : {&hosted.hToolBar, &hosted.hStatusBar})
        {
            if (wxWindow* bar = WxWindowFromHandle(*h))
            {
                CallLog().Write("bar left by the plug-in destroyed");
                delete bar;
            }
            *h = nullptr;
        }
        LayOutBars();
    }

    void OpenWebPage(const std::string& url)
    {
        wxWebView* view = NewWebView(m_pNotebook, url.c_str());
        if (!view) return Report("No web page can be opened for \"" + url + "\".");
        m_pNotebook->AddPage(view, wxString::FromUTF8(url), true);
        CallLog().Write("web page " + url + " in tab " +
                        std::to_string(m_pNotebook->FindPage(view)));
    }

    // Activates the plug-in whose page is at index and deactivates the others.
    void Activate(int index)
    {
        wxWindow* page = index >= 0 ? m_pNotebook->GetPage(index) : nullptr;
        for (auto& p : m_plugins)
        {
            bool nowActive = p->page && p->page == page;
            if (nowActive == p->bActive) continue;
            CComPtr<IEmbeddedWindow> embedded;
            if (FAILED(embedded.QueryFrom(p->library.Object(), IID_IEmbeddedWindow))) continue;
            if (nowActive)
            {
                HRESULT hr = embedded->OnEmbeddedActivate();
                CallLog().Write("OnEmbeddedActivate " + Hex(hr));
            }
            else
            {
                HRESULT hr = embedded->OnEmbeddedDeactivate();
                CallLog().Write("OnEmbeddedDeactivate " + Hex(hr));
            }
            p->bActive = nowActive;
            ShowBars(*p);
        }
        LayOutBars();
    }

    void OnPageChanged(wxBookCtrlEvent& ev)
    {
        Activate(ev.GetSelection());
        ev.Skip();
    }

    void ShutDownPlugIns()
    {
        for (auto& p : m_plugins)
        {
            IUnknown* object = p->library.Object();
            CComPtr<IPlugInObject> plugin;
            if (SUCCEEDED(plugin.QueryFrom(object, IID_IPlugInObject)))
            {
                CallLog().Write("ShutdownPlugIn");
                wxStopWatch watch;
                HRESULT hr = plugin->ShutdownPlugIn();
                CallLog().Write("ShutdownPlugIn done " + Hex(hr) + " in " +
                                std::to_string(watch.Time()) + " ms");
            }
            plugin.Release();
            DropBars(*p);
            CComPtr<IObjectWithSite> withSite;
            if (SUCCEEDED(withSite.QueryFrom(object, IID_IObjectWithSite)))
                withSite->SetSite(nullptr);
            withSite.Release();
            // Windows the plug-in destroyed are only deleted at the next
            // idle time, and their code lives in the library: delete them
            // now, before the library goes. A page read the plug-in started
            // may still be on its way back into the library's code: let it
            // arrive before unloading.
            DeleteWindowsPendingDeletion();
            p->library.Unload(
                []
                {
                    wxTheApp->Yield(true);
                    DeleteWindowsPendingDeletion();
                });
            SiteUnknown(p->site)->Release();
            p->site = nullptr;
        }
        m_plugins.clear();
    }

    void OnClose(wxCloseEvent& ev)
    {
        if (m_bRemember) RememberHostWindow(*this);
        m_listTimer.Stop();
        ShutDownPlugIns();
        ev.Skip();
    }

    bool m_bHidden;
    bool m_bNotifications;
    bool m_bRemember = false; // the frame's place and size are kept at its close
    std::string m_strSkin;
    std::vector<std::string> m_skinNames;
    bool m_bActivate = true;
    wxPanel* m_pBarRow = nullptr;
    std::unique_ptr<CHostMenus> m_menus;
    wxTimer m_listTimer;
    int m_nOpenMenus = 0;
    wxStaticText* m_pRegion = nullptr;
    wxTextCtrl* m_pAddress = nullptr;
    wxChoice* m_pEngines = nullptr;
    wxNotebook* m_pNotebook = nullptr;
    std::vector<std::unique_ptr<CHostedPlugIn>> m_plugins;
};

class CHostApp : public wxApp
{
public:
    // Deletes the windows and objects destroyed since the last idle time.
    void DeletePendingNow() { DeletePendingObjects(); }

    // The toolkit starts without OpenGL (CStartWithoutGl), then StartToolkitWarmup.
    bool Initialize(int& argc, wxChar** argv) override
    {
        CStartWithoutGl noGl;
        const bool bStarted = wxApp::Initialize(argc, argv);
        if (bStarted) StartToolkitWarmup();
        return bStarted;
    }

    bool OnInit() override
    {
        bool bHidden = false;
        bool bNotifications = true;
        bool bActivate = true;
        for (int i = 1; i < argc; ++i)
        {
            std::string arg = argv[i].utf8_string();
            std::string next = i + 1 < argc ? argv[i + 1].utf8_string() : std::string();
            if (arg == "--call-log" && !next.empty())
            {
                if (!CallLog().Open(next))
                    std::fprintf(stderr, "The call log \"%s\" cannot be written.\n", next.c_str());
                ++i;
            }
            else if (arg == "--page-text")
                m_bPageText = true;
            else if (arg == "--hidden")
                bHidden = true;
            else if (arg == "--no-notifications")
                bNotifications = false;
            else if (arg == "--no-activate")
                bActivate = false;
            else if (arg == "--script" && !next.empty())
            {
                m_strScript = next;
                ++i;
            }
            else if (arg == "--skin" && !next.empty())
            {
                m_strSkin = next;
                ++i;
            }
            else if (arg == "--screenshot" && !next.empty())
            {
                m_strScreenshot = next;
                ++i;
            }
            else if ((arg == "--click" || arg == "--double-click") && i + 3 < argc)
            {
                CClickAction action;
                action.strWindow = next;
                action.x = std::atoi(argv[i + 2].utf8_string().c_str());
                action.y = std::atoi(argv[i + 3].utf8_string().c_str());
                action.bDouble = arg == "--double-click";
                m_clicks.push_back(action);
                i += 3;
            }
            else if (arg == "--register" || arg == "--unregister")
            {
                m_strRegister = arg;
                if (!next.empty() && next.rfind("--", 0) != 0)
                {
                    m_strLibrary = next;
                    ++i;
                }
            }
            else
            {
                std::fprintf(stderr, "Unknown argument \"%s\".\n", arg.c_str());
                m_nExitCode = 2;
                m_bNoLoop = true;
                return true;
            }
        }
        if (!m_strRegister.empty())
        {
            Register();
            m_bNoLoop = true;
            return true;
        }

        // The page commands of the plug-ins find the desktop's folders.
        RecordShellFolders();
        // The plug-ins' menu items show their icons.
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
        auto* frame = new CHostFrame(bHidden, bNotifications);
        m_pFrame = frame;
        frame->SetActivateAtStart(bActivate);
        frame->LoadPlugIns();
        // A frame the user sees comes back as they left it; the picture
        // modes keep the standard geometry. A skin named here wins.
        const bool bRemember = !bHidden && m_strScreenshot.empty() && m_clicks.empty();
        frame->SetRemember(bRemember);
        const std::string kept = bRemember ? RestoreHostWindow(*frame) : "";
        if (m_strSkin.empty()) m_strSkin = kept;
        if (!m_strSkin.empty()) frame->ApplySkin(m_strSkin);
        if (!bHidden) ShowSettled(frame);
        if (!m_strScript.empty())
        {
            // The plug-ins' own start-up messages are handled first.
            CallAfter(
                [this, frame]
                {
                    frame->CallAfter(
                        [this, frame]
                        {
                            std::string error;
                            if (frame->FirstPlugIn() &&
                                !RunHostScript(m_strScript, frame->FirstPlugIn(), &error))
                            {
                                CallLog().Write("error: " + error);
                                std::fprintf(stderr, "%s\n", error.c_str());
                                m_nExitCode = 1;
                            }
                            frame->Close(true);
                        });
                });
        }
        else if (!m_clicks.empty() && !bHidden)
        {
            // The bars and pages are laid out and painted first.
            m_shotTimer.Bind(wxEVT_TIMER,
                             [this, frame](wxTimerEvent&)
                             {
                                 for (const CClickAction& action : m_clicks)
                                     if (!Click(frame, action)) m_nExitCode = 1;
                                 if (m_bPageText) LogPageTexts(frame);
                                 if (!m_strScreenshot.empty() &&
                                     !SaveFrameScreenshot(frame, m_strScreenshot))
                                     m_nExitCode = 1;
                                 frame->Close(true);
                             });
            m_shotTimer.StartOnce(1500);
        }
        else if (!m_strScreenshot.empty() && !bHidden)
        {
            // The bars and pages are laid out and painted first.
            m_shotTimer.Bind(wxEVT_TIMER,
                             [this, frame](wxTimerEvent&)
                             {
                                 if (!SaveFrameScreenshot(frame, m_strScreenshot)) m_nExitCode = 1;
                                 frame->Close(true);
                             });
            m_shotTimer.StartOnce(1500);
        }
        else if (bHidden)
        {
            // The plug-ins' own start-up messages are handled first.
            CallAfter([frame] { frame->CallAfter([frame] { frame->Close(true); }); });
        }
        return true;
    }

    int OnRun() override { return m_bNoLoop ? m_nExitCode : wxApp::OnRun(); }
    // Keys and the wheel go to the current plug-in's message filter first.
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if ((type == wxEVT_KEY_DOWN || type == wxEVT_MOUSEWHEEL) && m_pFrame &&
            m_pFrame->FilterForPlugIn(event))
            return Event_Processed;
        return Event_Skip;
    }
    int OnExit() override
    {
        RegUnloadAll();
        return m_nExitCode;
    }

private:
    void Register()
    {
        if (m_strLibrary.empty())
        {
            wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
            m_strLibrary = (exe.GetPath() + "/Tidewell.so").utf8_string();
        }
        std::string error;
        HRESULT hr = RegisterPlugInLibrary(m_strLibrary, m_strRegister == "--unregister", &error);
        CallLog().Write(m_strRegister + " " + m_strLibrary + " " + Hex(hr));
        if (FAILED(hr))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            m_nExitCode = 1;
        }
    }

    // Lets the window system deliver what it has for a moment.
    static void Settle(int nMs)
    {
        wxStopWatch watch;
        while (watch.Time() < nMs)
        {
            wxYield();
            wxMilliSleep(5);
        }
    }

    static std::string Tip(wxWindow* window) { return window->GetToolTipText().utf8_string(); }

    // Moves the pointer over the point of the named window, then presses
    // there; false when the frame has no such window.
    static bool Click(wxFrame* frame, const CClickAction& action)
    {
        wxWindow* window = wxWindow::FindWindowByName(action.strWindow, frame);
        std::string where =
            action.strWindow + " " + std::to_string(action.x) + " " + std::to_string(action.y);
        if (!window)
        {
            CallLog().Write("error: no window " + action.strWindow);
            return false;
        }
        wxUIActionSimulator sim;
        wxPoint pt = window->ClientToScreen(wxPoint(action.x, action.y));
        sim.MouseMove(pt);
        Settle(300);
        CallLog().Write("tip " + action.strWindow + ": " + Tip(window));
        CallLog().Write(std::string(action.bDouble ? "double click " : "click ") + where);
        if (action.bDouble)
            sim.MouseDblClick();
        else
            sim.MouseClick();
        Settle(500);
        // What the click brought has run (a busy machine may still be at it).
        wxStopWatch busy;
        while ((gtk_events_pending() || wxTheApp->HasPendingEvents()) && busy.Time() < 2000)
            Settle(20);
        CallLog().Write("tip " + action.strWindow + ": " + Tip(window));
        return true;
    }

    // The text of each web page under the window, once its pages have
    // loaded and each shows some text (up to five seconds: on a busy machine
    // the page a click brings may begin to load a moment after the click).
    static void LogPageTexts(wxWindow* root)
    {
        std::vector<wxWebView*> views;
        CollectWebViews(root, views);
        wxStopWatch watch;
        auto loading = [&views]
        {
            for (wxWebView* view : views)
                if (view->IsBusy()) return true;
            return false;
        };
        std::vector<std::string> texts;
        for (;;)
        {
            while (loading() && watch.Time() < 5000)
                Settle(50);
            Settle(300);
            texts.clear();
            for (wxWebView* view : views)
                texts.push_back(PageText(view));
            if (watch.Time() >= 5000 ||
                std::none_of(texts.begin(), texts.end(), [](const auto& t) { return t.empty(); }))
                break;
        }
        for (size_t i = 0; i < views.size(); ++i)
        {
            std::string& text = texts[i];
            for (char& c : text)
                if (c == '\n' || c == '\r') c = ' ';
            CallLog().Write("page " + views[i]->GetCurrentURL().utf8_string() + ": " + text);
        }
    }
    // The page's text, read by a script in a world of the host's own (the
    // page's own script settings and policies do not apply there).
    static std::string PageText(wxWebView* view)
    {
        CPageTextRequest request(*view, "host");
        wxStopWatch watch;
        while (!request.IsDone() && watch.Time() < 5000)
            Settle(20);
        return request.IsDone() ? request.GetText() : "(no answer)";
    }
    static void CollectWebViews(wxWindow* window, std::vector<wxWebView*>& views)
    {
        if (IsWebView(window)) views.push_back(static_cast<wxWebView*>(window));
        for (wxWindow* child : window->GetChildren())
            CollectWebViews(child, views);
    }

    CHostFrame* m_pFrame = nullptr;
    std::vector<CClickAction> m_clicks;
    bool m_bPageText = false;
    wxTimer m_shotTimer;
    std::string m_strScreenshot;
    std::string m_strSkin;
    std::string m_strScript;
    std::string m_strRegister;
    std::string m_strLibrary;
    int m_nExitCode = 0;
    bool m_bNoLoop = false;
};
void DeleteWindowsPendingDeletion()
{
    if (auto* app = dynamic_cast<CHostApp*>(wxTheApp)) app->DeletePendingNow();
}
} // namespace

wxIMPLEMENT_APP(CHostApp);
