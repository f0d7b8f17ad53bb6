#include "host/host_script.h"

#include "feedreader/plugin/tidewell_interfaces.h"
#include "host/call_log.h"
#include "platform/com/dispatch.h"
#include "platform/ui/messages/child_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>
#include <gtk/gtk.h>
#include <memory>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace
{
std::string HexOfResult(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", (unsigned)hr);
    return buf;
}

// Splits a step into words; a word in double quotes may hold spaces and may
// be empty, and keeps a leading '"' so that texts and numbers can be told
// apart.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t')
        {
            ++i;
            continue;
        }
        if (line[i] == '"')
        {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end + 1;
            continue;
        }
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

bool IsText(const std::string& word)
{
    return !word.empty() && word[0] == '"';
}

bool Number(const std::string& word, unsigned long long* pValue)
{
    if (word.empty() || IsText(word)) return false;
    char* end = nullptr;
    *pValue = std::strtoull(word.c_str(), &end, 0);
    return end && *end == '\0';
}

// Lets the host's events run until done answers true or ms have passed.
bool RunEventsUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= until) return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The whole screen as a PNG file.
bool SaveScreen(const std::string& path)
{
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pixbuf = root ? gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                          gdk_window_get_height(root))
                             : nullptr;
    if (!pixbuf) return false;
    bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved;
}

// The modal dialog of the host's own that is up, if any.
wxDialog* ModalWxDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// A modal dialog of the desktop's own (a file chooser, a message box) that
// the toolkit runs without a dialog object of its own, among the top-level
// windows listed, if one is up.
GtkWidget* ModalNativeDialogIn(GList* windows)
{
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
            gtk_window_get_modal(GTK_WINDOW(w->data)))
            return GTK_WIDGET(w->data);
    return nullptr;
}

// The same among all the toolkit's top-level windows.
GtkWidget* ModalNativeDialog()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* native = ModalNativeDialogIn(windows);
    g_list_free(windows);
    return native;
}

// The screen is saved when the timer fires, then what is open is closed.
void ArmShot(const std::string& path, int ms)
{
    static std::unique_ptr<wxTimer> timer;
    timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER,
                [path](wxTimerEvent&)
                {
                    CallLog().Write("shot " + path + (SaveScreen(path) ? " saved" : " not saved"));
                    if (wxDialog* dialog = ModalWxDialog())
                    {
                        CallLog().Write("shot closes " + dialog->GetTitle().utf8_string());
                        dialog->EndModal(wxID_CANCEL);
                        return;
                    }
                    if (GtkWidget* native = ModalNativeDialog())
                    {
                        CallLog().Write(std::string("shot closes ") + G_OBJECT_TYPE_NAME(native));
                        gtk_dialog_response(GTK_DIALOG(native), GTK_RESPONSE_CANCEL);
                        return;
                    }
                    GtkWidget* grab = gtk_grab_get_current();
                    if (grab && GTK_IS_MENU_SHELL(grab))
                    {
                        CallLog().Write("shot closes the menu");
                        gtk_menu_shell_cancel(GTK_MENU_SHELL(grab));
                    }
                    else
                        wxUIActionSimulator().Char(WXK_ESCAPE);
                });
    timer->StartOnce(ms);
}

// True while a modal dialog is up, of the host's own or of the desktop's.
bool ModalDialogUp()
{
    wxDialog* dialog = ModalWxDialog();
    return (dialog && dialog->IsShown()) || ModalNativeDialog();
}

// Looks for a modal dialog every 50 milliseconds; ms milliseconds after one
// comes up the screen is saved and the dialog closed as ArmShot does. None
// within ten seconds is logged as an error.
void ArmDialogShot(const std::string& path, int ms)
{
    static std::unique_ptr<wxTimer> watch;
    watch = std::make_unique<wxTimer>();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    watch->Bind(wxEVT_TIMER,
                [path, ms, until](wxTimerEvent&)
                {
                    if (ModalDialogUp())
                    {
                        watch->Stop();
                        ArmShot(path, ms);
                    }
                    else if (std::chrono::steady_clock::now() >= until)
                    {
                        watch->Stop();
                        CallLog().Write("error: no dialog came up for the shot " + path);
                    }
                });
    watch->Start(50);
}

// True while a text is being typed: keys and timed steps that come due
// meanwhile wait, in their order, until the typing is done.
bool g_bTyping = false;
std::deque<std::function<void()>> g_afterTyping;

// The keys are pressed when the timer fires, on whatever has the focus then
// (a menu or dialog opened by the steps after it).
void ArmKeys(const std::vector<std::string>& keys, int ms)
{
    static std::vector<std::unique_ptr<wxTimer>> timers;
    auto press = [keys]
    {
        static const std::pair<const char*, int> names[] = {
            {"up", WXK_UP},         {"down", WXK_DOWN},     {"left", WXK_LEFT},
            {"right", WXK_RIGHT},   {"return", WXK_RETURN}, {"tab", WXK_TAB},
            {"escape", WXK_ESCAPE}, {"space", WXK_SPACE}};
        wxUIActionSimulator sim;
        for (const std::string& key : keys)
            for (const auto& [name, code] : names)
                if (key == name)
                {
                    CallLog().Write("key " + key);
                    sim.Char(code);
                    wxYield();
                }
    };
    timers.push_back(std::make_unique<wxTimer>());
    timers.back()->Bind(wxEVT_TIMER,
                        [press](wxTimerEvent&)
                        {
                            if (g_bTyping)
                                g_afterTyping.push_back(press);
                            else
                                press();
                        });
    timers.back()->StartOnce(ms);
}

// Lists the items of the next popup menu that opens (a context menu or a
// button's drop-down) in the call log, one line each with its path of
// labels ("Mark > Mark All as Read", mnemonic marks left out) and "greyed"
// after a greyed one; then, a moment later, chooses the item of the path as
// a click on it does (the menu goes, then the item is activated), or only
// closes the menu when the path is empty, names no item or a greyed one.
class CPopupChooser : public wxEventFilter
{
public:
    CPopupChooser() { m_timer.Bind(wxEVT_TIMER, &CPopupChooser::OnTimer, this); }
    ~CPopupChooser() override
    {
        if (m_bAdded) wxEvtHandler::RemoveFilter(this);
    }

    // The button of the click that opens the menu.
    void SetButton(int nButton) { m_nButton = nButton; }

    void Arm(const std::string& path)
    {
        m_nRetries = 0;
        if (!m_bAdded) wxEvtHandler::AddFilter(this);
        m_bAdded = true;
        m_strPath = path;
        m_bWaiting = true;
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE) return Event_Skip;
        wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
        // Only a popup's own top menu: not the menu bar's, not a submenu.
        if (!menu || menu->GetParent() || menu->IsAttached()) return Event_Skip;
        if (type == wxEVT_MENU_CLOSE)
        {
            if (menu == m_pOpen) m_pOpen = nullptr;
            return Event_Skip;
        }
        if (!m_bWaiting) return Event_Skip;
        m_bWaiting = false;
        m_pOpen = menu;
        List(menu, std::string());
        m_timer.StartOnce(400);
        return Event_Skip;
    }

private:
    static std::string Joined(const std::string& prefix, const wxMenuItem* item)
    {
        std::string label = item->GetItemLabelText().utf8_string();
        return prefix.empty() ? label : prefix + " > " + label;
    }

    static void List(wxMenu* menu, const std::string& prefix)
    {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator()) continue;
            const std::string path = Joined(prefix, item);
            CallLog().Write("popup item " + path + (item->IsEnabled() ? "" : " greyed"));
            if (item->GetSubMenu()) List(item->GetSubMenu(), path);
        }
    }

    static wxMenuItem* Find(wxMenu* menu, const std::string& prefix, const std::string& path)
    {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator()) continue;
            const std::string joined = Joined(prefix, item);
            if (joined == path) return item;
            if (item->GetSubMenu())
                if (wxMenuItem* found = Find(item->GetSubMenu(), joined, path)) return found;
        }
        return nullptr;
    }

    void OnTimer(wxTimerEvent&)
    {
        wxMenu* menu = m_pOpen;
        if (!menu)
        {
            // A release of the button that the toolkit took for a second
            // click (a busy machine delays it) closed the menu at once: the
            // same button is pressed again where the pointer still is.
            CallLog().Write("popup closed before a choice");
            if (m_nRetries++ < 2)
            {
                m_bWaiting = true;
                wxUIActionSimulator().MouseClick(m_nButton);
            }
            return;
        }
        m_nRetries = 0;
        wxMenuItem* item = m_strPath.empty() ? nullptr : Find(menu, std::string(), m_strPath);
        if (!m_strPath.empty() && !item)
            CallLog().Write("error: no popup item " + m_strPath);
        else if (item && !item->IsEnabled())
        {
            CallLog().Write("popup " + m_strPath + " is greyed");
            item = nullptr;
        }
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->m_menu));
        if (!item)
        {
            CallLog().Write("popup closed");
            CallLog().Write("popup ended");
            return;
        }
        CallLog().Write("popup choose " + m_strPath);
        // The item's command runs inside the activation, a modal dialog it
        // opens included, so the line after it marks the command's end.
        gtk_widget_activate(item->GetMenuItem());
        CallLog().Write("popup ended");
    }

    bool m_bAdded = false;
    bool m_bWaiting = false;
    int m_nButton = wxMOUSE_BTN_RIGHT;
    int m_nRetries = 0;
    std::string m_strPath;
    wxMenu* m_pOpen = nullptr;
    wxTimer m_timer;
};

// Notes when a mouse button's release has reached a window or one inside
// it (its handlers have run once the event loop turn that brought it ends).
class CReleaseWatch : public wxEventFilter
{
public:
    CReleaseWatch(wxWindow* pWindow, wxEventType type) : m_pWindow(pWindow), m_type(type)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~CReleaseWatch() override { wxEvtHandler::RemoveFilter(this); }
    CReleaseWatch(const CReleaseWatch&) = delete;
    CReleaseWatch& operator=(const CReleaseWatch&) = delete;

    // True once the release has come and the loop turn it came in is over.
    bool Seen() const { return m_bSeen; }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != m_type || m_bSeen) return Event_Skip;
        auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (target && m_pWindow && (target == m_pWindow || m_pWindow->IsDescendant(target)))
            m_bSeen = true;
        return Event_Skip;
    }

private:
    wxWeakRef<wxWindow> m_pWindow;
    wxEventType m_type;
    bool m_bSeen = false;
};

class CScriptRunner
{
public:
    explicit CScriptRunner(IUnknown* pPlugIn) : m_pPlugIn(pPlugIn) {}

    // Takes one step; false when it is not understood.
    bool Step(const std::vector<std::string>& w)
    {
        const std::string& verb = w[0];
        if ((verb == "activate" || verb == "deactivate") && w.size() == 1)
        {
            CComPtr<IEmbeddedWindow> embedded;
            if (FAILED(embedded.QueryFrom(m_pPlugIn, IID_IEmbeddedWindow))) return Missing();
            HRESULT hr = verb == "activate" ? embedded->OnEmbeddedActivate()
                                            : embedded->OnEmbeddedDeactivate();
            CallLog().Write(
                std::string(verb == "activate" ? "OnEmbeddedActivate " : "OnEmbeddedDeactivate ") +
                HexOfResult(hr));
            return true;
        }
        if (verb == "invoke" && w.size() >= 2 && !IsText(w[1])) return Invoke(w);
        if (verb == "search" && (w.size() == 2 || w.size() == 3) && IsText(w[1]))
        {
            CComPtr<IAddressBarSink> sink;
            if (FAILED(sink.QueryFrom(m_pPlugIn, IID_IAddressBarSink))) return Missing();
            CComBSTR text(w[1].substr(1).c_str());
            CComBSTR engine(w.size() == 3 ? w[2].substr(1).c_str() : "");
            HRESULT hr = sink->SearchNewsWith(text, engine);
            CallLog().Write("SearchNewsWith " + w[1].substr(1) + " " + HexOfResult(hr));
            return true;
        }
        if (verb == "menu-command" && w.size() == 2 && IsText(w[1]))
        {
            CComPtr<IPlugInMenu> menu;
            if (FAILED(menu.QueryFrom(m_pPlugIn, IID_IPlugInMenu))) return Missing();
            CComBSTR id(w[1].substr(1).c_str());
            HRESULT hr = menu->ExecuteMenuCommand(id);
            CallLog().Write("ExecuteMenuCommand " + w[1].substr(1) + " " + HexOfResult(hr));
            return true;
        }
        if (verb == "initialize" && w.size() == 1)
        {
            CComPtr<IPlugInObject> plugin;
            if (FAILED(plugin.QueryFrom(m_pPlugIn, IID_IPlugInObject))) return Missing();
            CallLog().Write("InitializePlugIn");
            CallLog().Write("InitializePlugIn done " + HexOfResult(plugin->InitializePlugIn()));
            return true;
        }
        if (verb == "send" && (w.size() == 3 || w.size() == 4)) return Send(w);
        if (verb == "notify-icon" || verb == "notify-click" || verb == "notify-link")
            return Notify(w);
        unsigned long long ms = 0;
        if (verb == "pause" && w.size() == 2 && Number(w[1], &ms))
        {
            RunEventsUntil([] { return false; }, (int)ms);
            return true;
        }
        unsigned long long x = 0, y = 0;
        unsigned long long upTo = 0;
        if ((verb == "click" || verb == "right-click") && (w.size() == 4 || w.size() == 5) &&
            Number(w[2], &x) && Number(w[3], &y) && (w.size() == 4 || Number(w[4], &upTo)))
        {
            std::string name = IsText(w[1]) ? w[1].substr(1) : w[1];
            wxWindow* window = wxWindow::FindWindowByName(name);
            // The frame's menu bar answers to "menubar".
            if (auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
                !window && frame && name == "menubar")
                window = frame->GetMenuBar();
            // A window a dialog makes as it goes (a page made when it is
            // first shown) may come a moment later on a busy machine.
            if (!window && name != "menubar")
                RunEventsUntil(
                    [&] { return (window = wxWindow::FindWindowByName(name)) != nullptr; }, 5000);
            if (!window)
            {
                CallLog().Write("error: no window " + name);
                return true;
            }
            // A negative coordinate counts from the right or bottom edge.
            const wxSize size = window->GetClientSize();
            int cx = (int)x, cy = (int)y;
            if (cx < 0) cx += size.x;
            if (cy < 0) cy += size.y;
            wxUIActionSimulator sim;
            sim.MouseMove(window->ClientToScreen(wxPoint(cx, cy)));
            RunEventsUntil([] { return false; }, 300);
            CallLog().Write(verb + " " + name + " " + std::to_string((int)x) + " " +
                            std::to_string((int)y));
            const int button = verb == "click" ? wxMOUSE_BTN_LEFT : wxMOUSE_BTN_RIGHT;
            m_popup.SetButton(button);
            if (w.size() == 4)
            {
                sim.MouseClick(button);
                RunEventsUntil([] { return false; }, 500);
                return true;
            }
            // With a limit: until the release has come and what it brought
            // has run.
            CReleaseWatch release(window,
                                  button == wxMOUSE_BTN_LEFT ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP);
            sim.MouseClick(button);
            if (upTo > 0 && !RunEventsUntil([&] { return release.Seen(); }, (int)upTo))
                CallLog().Write("error: the click's release did not reach " + name + " within " +
                                std::to_string(upTo) + " ms");
            else if (upTo > 0)
                RunEventsUntil([]
                               { return !gtk_events_pending() && !wxTheApp->HasPendingEvents(); },
                               (int)upTo);
            return true;
        }
        if (verb == "tip" && w.size() == 4 && Number(w[2], &x) && Number(w[3], &y))
        {
            std::string name = IsText(w[1]) ? w[1].substr(1) : w[1];
            wxWindow* window = wxWindow::FindWindowByName(name);
            if (!window)
            {
                CallLog().Write("error: no window " + name);
                return true;
            }
            // The window sets its tip as the pointer comes over a part of it.
            wxUIActionSimulator sim;
            sim.MouseMove(window->ClientToScreen(wxPoint((int)x, (int)y)) - wxPoint(4, 0));
            RunEventsUntil([] { return false; }, 200);
            sim.MouseMove(window->ClientToScreen(wxPoint((int)x, (int)y)));
            RunEventsUntil([] { return false; }, 500);
            CallLog().Write("tip " + name + ": " + window->GetToolTipText().utf8_string());
            return true;
        }
        if (verb == "label" && w.size() == 2)
        {
            std::string name = IsText(w[1]) ? w[1].substr(1) : w[1];
            wxWindow* window = wxWindow::FindWindowByName(name);
            CallLog().Write(window ? "label " + name + ": " + window->GetLabel().utf8_string()
                                   : "error: no window " + name);
            return true;
        }
        if (verb == "drag" && w.size() == 7) return Drag(w);
        if (verb == "later" && w.size() >= 3 && Number(w[1], &ms))
        {
            // The step runs from a timer, so that it can act on a modal
            // dialog that a step after it opens.
            std::vector<std::string> step(w.begin() + 2, w.end());
            auto timer = std::make_unique<wxTimer>();
            timer->Bind(wxEVT_TIMER, [this, step](wxTimerEvent&) { TakeTimedStep("later", step); });
            timer->StartOnce((int)ms);
            m_later.push_back(std::move(timer));
            return true;
        }
        unsigned long long nth = 0;
        if (verb == "when" && w.size() >= 5 && IsText(w[1]) && Number(w[2], &nth) &&
            Number(w[3], &ms))
        {
            m_when.push_back({w[1].substr(1), (int)nth, (int)ms,
                              std::vector<std::string>(w.begin() + 4, w.end())});
            if (!m_dialogWatch)
            {
                m_dialogWatch = std::make_unique<wxTimer>();
                m_dialogWatch->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { WatchDialogs(); });
                m_dialogWatch->Start(100);
            }
            return true;
        }
        if (verb == "snap" && w.size() == 2)
        {
            std::string path = IsText(w[1]) ? w[1].substr(1) : w[1];
            CallLog().Write("snap " + path + (SaveScreen(path) ? " saved" : " not saved"));
            return true;
        }
        if (verb == "type" && w.size() == 2 && IsText(w[1]))
        {
            g_bTyping = true;
            wxUIActionSimulator().Text(w[1].substr(1).c_str());
            RunEventsUntil([] { return false; }, 200);
            g_bTyping = false;
            CallLog().Write("typed " + w[1].substr(1));
            while (!g_afterTyping.empty() && !g_bTyping)
            {
                auto next = std::move(g_afterTyping.front());
                g_afterTyping.pop_front();
                next();
            }
            return true;
        }
        if (verb == "menu" && w.size() == 3 && IsText(w[1]) && IsText(w[2])) return Menu(w);
        if (verb == "popup" && w.size() == 2 && IsText(w[1]))
        {
            m_popup.Arm(w[1].substr(1));
            return true;
        }
        if (verb == "menu-states" && w.size() == 1)
        {
            CComPtr<IPlugInMenu> menu;
            if (FAILED(menu.QueryFrom(m_pPlugIn, IID_IPlugInMenu))) return Missing();
            CallLog().Write("UpdateMenuStates " + HexOfResult(menu->UpdateMenuStates()));
            return true;
        }
        if (verb == "keys" && w.size() >= 3 && Number(w[1], &ms))
        {
            ArmKeys(std::vector<std::string>(w.begin() + 2, w.end()), (int)ms);
            return true;
        }
        if (verb == "shot" && w.size() == 3 && Number(w[2], &ms))
        {
            ArmShot(IsText(w[1]) ? w[1].substr(1) : w[1], (int)ms);
            return true;
        }
        if (verb == "dialog-shot" && w.size() == 3 && Number(w[2], &ms))
        {
            ArmDialogShot(IsText(w[1]) ? w[1].substr(1) : w[1], (int)ms);
            return true;
        }
        unsigned long long width = 0, height = 0;
        if (verb == "resize" && w.size() == 3 && Number(w[1], &width) && Number(w[2], &height))
        {
            wxWindow* frame = wxTheApp->GetTopWindow();
            if (!frame) return Missing();
            frame->SetSize((int)width, (int)height);
            frame->Update();
            RunEventsUntil([] { return false; }, 300);
            wxSize size = frame->GetSize();
            CallLog().Write("frame " + std::to_string(size.x) + "x" + std::to_string(size.y));
            return true;
        }
        if (verb == "frame" && w.size() == 1)
        {
            wxWindow* frame = wxTheApp->GetTopWindow();
            if (!frame) return Missing();
            const wxSize size = frame->GetSize();
            CallLog().Write("frame " + std::to_string(size.x) + "x" + std::to_string(size.y));
            return true;
        }
        if (verb == "wait" && w.size() == 3 && Number(w[2], &ms))
        {
            std::string prefix = IsText(w[1]) ? w[1].substr(1) : w[1];
            if (!RunEventsUntil([&] { return CallLog().HasSince(m_nMark, prefix); }, (int)ms))
                CallLog().Write("error: no line \"" + prefix + "\" within " + std::to_string(ms) +
                                " ms");
            return true;
        }
        return false;
    }

    // Called before each step: a wait looks at the lines written since the
    // step before it began.
    void Mark()
    {
        m_nMark = m_nStepStart;
        m_nStepStart = CallLog().Count();
    }

private:
    // A step waiting for the nth showing of a modal dialog with that title.
    struct CWhen
    {
        std::string title;
        int nth;
        int ms;
        std::vector<std::string> step;
    };

    // Notes each modal dialog as it comes up (the toolkit's own message
    // boxes too) and arms the steps that wait for it.
    void WatchDialogs()
    {
        wxDialog* shown = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window);
                dialog && dialog->IsModal() && dialog->IsShown())
                shown = dialog;
        if (shown)
        {
            // A dialog shown again once a dialog over it closed is not new.
            std::erase_if(m_seenDialogs, [](const wxWeakRef<wxDialog>& seen) { return !seen; });
            for (const wxWeakRef<wxDialog>& seen : m_seenDialogs)
                if (seen.get() == shown) return;
            m_seenDialogs.emplace_back(shown);
            Appeared(shown->GetTitle().utf8_string());
            return;
        }
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* native = ModalNativeDialogIn(windows);
        // Those gone from the list are forgotten.
        std::erase_if(m_seenNative,
                      [windows](GtkWidget* seen) { return !g_list_find(windows, seen); });
        g_list_free(windows);
        if (!native ||
            std::find(m_seenNative.begin(), m_seenNative.end(), native) != m_seenNative.end())
            return;
        m_seenNative.push_back(native);
        const char* title = gtk_window_get_title(GTK_WINDOW(native));
        Appeared(title ? title : "");
    }

    void Appeared(const std::string& title)
    {
        const int nth = ++m_dialogsShown[title];
        CallLog().Write("dialog " + title + " " + std::to_string(nth));
        for (const CWhen& when : m_when)
        {
            if (when.title != title || when.nth != nth) continue;
            auto timer = std::make_unique<wxTimer>();
            timer->Bind(wxEVT_TIMER,
                        [this, step = when.step](wxTimerEvent&) { TakeTimedStep("when", step); });
            timer->StartOnce(std::max(1, when.ms));
            m_later.push_back(std::move(timer));
        }
    }

    void TakeTimedStep(const std::string& kind, const std::vector<std::string>& step)
    {
        if (g_bTyping)
        {
            g_afterTyping.push_back([this, kind, step] { TakeTimedStep(kind, step); });
            return;
        }
        CallLog().Write(kind + " " + step[0]);
        if (!Step(step)) CallLog().Write("error: the step is not understood");
    }

    bool Missing()
    {
        CallLog().Write("error: the plug-in lacks the interface of the step");
        return true;
    }

    // Chooses an item of the frame's menu bar by the texts of its menu and
    // of the item, as a click on it does; the step returns when the
    // command's handler has.
    bool Menu(const std::vector<std::string>& w)
    {
        const std::string menuText = w[1].substr(1), itemText = w[2].substr(1);
        auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        int id = bar ? bar->FindMenuItem(wxString::FromUTF8(menuText), wxString::FromUTF8(itemText))
                     : wxNOT_FOUND;
        if (id == wxNOT_FOUND)
        {
            CallLog().Write("error: no menu item " + menuText + " > " + itemText);
            return true;
        }
        // The menu opens as a user's press opens it: its items' states are
        // asked for first. A greyed item cannot be chosen.
        wxMenu* menu = nullptr;
        bar->FindItem(id, &menu);
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu), close(wxEVT_MENU_CLOSE, 0, menu);
        open.SetEventObject(frame);
        close.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(open);
        frame->GetEventHandler()->ProcessEvent(close);
        if (!bar->IsEnabled(id))
        {
            CallLog().Write("menu " + menuText + " > " + itemText + " is greyed");
            return true;
        }
        CallLog().Write("menu " + menuText + " > " + itemText);
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return true;
    }

    // Presses the left button on one window, moves the pointer in small
    // steps (past the toolkit's drag threshold at once) to a point of the
    // other window and lets go there.
    bool Drag(const std::vector<std::string>& w)
    {
        unsigned long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!Number(w[2], &x1) || !Number(w[3], &y1) || !Number(w[5], &x2) || !Number(w[6], &y2))
            return false;
        std::string fromName = IsText(w[1]) ? w[1].substr(1) : w[1];
        std::string toName = IsText(w[4]) ? w[4].substr(1) : w[4];
        wxWindow* from = wxWindow::FindWindowByName(fromName);
        wxWindow* to = wxWindow::FindWindowByName(toName);
        if (!from || !to)
        {
            CallLog().Write("error: no window " + (from ? toName : fromName));
            return true;
        }
        const wxPoint start = from->ClientToScreen(wxPoint((int)x1, (int)y1));
        const wxPoint end = to->ClientToScreen(wxPoint((int)x2, (int)y2));
        wxUIActionSimulator sim;
        sim.MouseMove(start);
        RunEventsUntil([] { return false; }, 300);
        sim.MouseDown();
        RunEventsUntil([] { return false; }, 300);
        // The pointer moves from timers: a window that runs a drag loop of
        // its own once the pointer leaves the press point (a tree dragging
        // its item) keeps the timers running, where a loop here would wait
        // for the drag's end. Each step has a timer of its own: when the
        // drag loop starts inside one step's handler, that timer cannot fire
        // again until the handler returns, which is only after the drag, so a
        // single repeating timer would leave the drag waiting for ever.
        constexpr int kSteps = 20, kOver = kSteps + 5, kDrop = kOver + 5, kDone = kDrop + 16;
        int tick = 0;
        std::vector<std::unique_ptr<wxTimer>> timers;
        std::function<void()> next;
        auto step = [&](wxTimerEvent&)
        {
            // The next step is set going first: the move below may start
            // the drag loop, which returns only after the drop.
            if (++tick < kDone) next();
            if (tick <= kSteps)
                sim.MouseMove(wxPoint(start.x + (end.x - start.x) * tick / kSteps,
                                      start.y + (end.y - start.y) * tick / kSteps));
            // The target hears of the pointer over it before the drop.
            else if (tick == kSteps + 1)
                sim.MouseMove(end + wxPoint(1, 0));
            else if (tick == kOver)
                sim.MouseMove(end);
            else if (tick == kDrop)
            {
                CallLog().Write("drag " + fromName + " to " + toName);
                sim.MouseUp();
            }
        };
        next = [&]
        {
            timers.push_back(std::make_unique<wxTimer>());
            timers.back()->Bind(wxEVT_TIMER, step);
            timers.back()->StartOnce(60);
        };
        next();
        RunEventsUntil([&] { return tick >= kDone; }, 30000);
        for (auto& t : timers)
            t->Stop();
        return true;
    }

    // An automation call: the name's DISPID, then the call with the texts
    // and numbers given; the answer and the out value are logged.
    bool Invoke(const std::vector<std::string>& w)
    {
        CComPtr<IDispatch> disp;
        if (FAILED(disp.QueryFrom(m_pPlugIn, IID_IDispatch))) return Missing();
        CComBSTR name(w[1].c_str());
        LPOLESTR names[1] = {name.m_str};
        DISPID id = 0;
        HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
        {
            CallLog().Write("invoke " + w[1] + " unknown " + HexOfResult(hr));
            return true;
        }
        std::vector<CComVariant> args;
        for (size_t i = 2; i < w.size(); ++i)
        {
            unsigned long long number = 0;
            if (IsText(w[i]))
                args.emplace_back(w[i].substr(1).c_str());
            else if (Number(w[i], &number))
                args.emplace_back((LONG)number);
            else
                return false;
        }
        // Declaration order in, the last argument first in the call.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, (UINT)reversed.size(), 0};
        CComVariant result;
        hr = disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        std::string answer = result.vt == VT_I4 ? " result " + std::to_string(result.lVal) : "";
        CallLog().Write("invoke " + w[1] + " dispid " + std::to_string(id) + " " + HexOfResult(hr) +
                        answer);
        return true;
    }

    bool Send(const std::vector<std::string>& w)
    {
        unsigned long long msg = 0, wParam = 0, lParam = 0;
        std::string text, wText;
        if (!Number(w[1], &msg)) return false;
        if (IsText(w[2]))
            wText = w[2].substr(1);
        else if (!Number(w[2], &wParam))
            return false;
        if (w.size() == 4)
        {
            if (IsText(w[3]))
                text = w[3].substr(1);
            else if (!Number(w[3], &lParam))
                return false;
        }
        CComPtr<IEmbeddedWindow> embedded;
        HWND hWnd = nullptr;
        if (FAILED(embedded.QueryFrom(m_pPlugIn, IID_IEmbeddedWindow)) ||
            FAILED(embedded->GetEmbeddedWindow(&hWnd)) || !hWnd)
        {
            CallLog().Write("error: the plug-in has no window");
            return true;
        }
        LPARAM l = w.size() == 4 && IsText(w[3]) ? (LPARAM)text.c_str() : (LPARAM)lParam;
        WPARAM wp = IsText(w[2]) ? (WPARAM)wText.c_str() : (WPARAM)wParam;
        LRESULT result = SendChildMessage(hWnd, (UINT)msg, wp, l);
        CallLog().Write("sent " + std::to_string(msg) + " answered " + std::to_string(result));
        return true;
    }

    bool Notify(const std::vector<std::string>& w)
    {
        CComPtr<IHalvoreNotificationCallBack> callback;
        if (FAILED(callback.QueryFrom(m_pPlugIn, IID_IHalvoreNotificationCallBack)))
            return Missing();
        if (w[0] == "notify-icon" && w.size() == 1)
        {
            HICON icon = nullptr;
            HRESULT hr = callback->GetNotifyIcon(&icon);
            auto it = m_icons.find(icon);
            if (it == m_icons.end()) it = m_icons.emplace(icon, (int)m_icons.size() + 1).first;
            CallLog().Write("GetNotifyIcon " + HexOfResult(hr) + " icon " +
                            (icon ? std::to_string(it->second) : std::string("none")));
            return true;
        }
        if (w[0] == "notify-click" && w.size() == 1)
        {
            CallLog().Write("OnNotifyClicked " + HexOfResult(callback->OnNotifyClicked()));
            return true;
        }
        if (w[0] == "notify-link" && w.size() == 2 && IsText(w[1]))
        {
            CComBSTR count(w[1].substr(1).c_str());
            CallLog().Write("OnNotifyLinkClicked " +
                            HexOfResult(callback->OnNotifyLinkClicked(count)));
            return true;
        }
        return false;
    }

    IUnknown* m_pPlugIn;
    std::vector<std::unique_ptr<wxTimer>> m_later;
    std::vector<CWhen> m_when;
    std::unique_ptr<wxTimer> m_dialogWatch;
    std::vector<wxWeakRef<wxDialog>> m_seenDialogs;
    std::vector<GtkWidget*> m_seenNative;
    std::map<std::string, int> m_dialogsShown;
    size_t m_nMark = 0;
    size_t m_nStepStart = 0;
    std::map<HICON, int> m_icons;
    CPopupChooser m_popup;
};
} // namespace

bool RunHostScript(const std::string& path, IUnknown* pPlugIn, std::string* pError)
{
    std::ifstream in(path);
    if (!in)
    {
        *pError = "The script \"" + path + "\" cannot be read.";
        return false;
    }
    CScriptRunner runner(pPlugIn);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        runner.Mark();
        CallLog().Write("script: " + line);
        if (!runner.Step(words))
        {
            *pError = "The script step \"" + line + "\" is not understood.";
            return false;
        }
    }
    return true;
}
