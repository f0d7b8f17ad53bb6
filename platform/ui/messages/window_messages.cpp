#include "platform/ui/messages/window_messages.h"

#include "platform/base/wait_event.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/thread.h>
#include <wx/timer.h>

namespace tt_ui_detail
{
// The answer slot of a message sent from another thread. The guard travels
// with the queued event; when the event is destroyed unanswered (the window
// went away first) the waiting sender is released with 0.
struct SendState
{
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    LRESULT result = 0;

    void Complete(LRESULT r)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done) return;
            done = true;
            result = r;
        }
        cv.notify_all();
    }
};

struct SendGuard
{
    std::shared_ptr<SendState> state;
    ~SendGuard() { state->Complete(0); }
};

class CWindowMessageEvent;
wxDECLARE_EVENT(TT_EVT_WINDOW_MESSAGE, CWindowMessageEvent);

class CWindowMessageEvent : public wxEvent
{
public:
    CWindowMessageEvent(UINT msg, WPARAM w, LPARAM l, std::shared_ptr<SendGuard> reply)
        : wxEvent(0, TT_EVT_WINDOW_MESSAGE), m_msg(msg), m_wParam(w), m_lParam(l),
          m_reply(std::move(reply))
    {
    }
    wxEvent* Clone() const override { return new CWindowMessageEvent(*this); }

    UINT m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
    std::shared_ptr<SendGuard> m_reply;
};

wxDEFINE_EVENT(TT_EVT_WINDOW_MESSAGE, CWindowMessageEvent);

class CMessageTimer : public wxTimer
{
public:
    CMessageTimer(CMessageSink* sink, UINT_PTR id) : m_sink(sink), m_id(id) {}
    void Notify() override;

private:
    CMessageSink* m_sink;
    UINT_PTR m_id;
};

// The wx side of one window: receives the queued events and owns the timers.
// Lives on the UI thread; its window pointer is cleared when the window is
// destroyed, after which queued events are dropped.
class CMessageSink : public wxEvtHandler
{
public:
    explicit CMessageSink(CMessageWindow* window) : m_window(window)
    {
        Bind(TT_EVT_WINDOW_MESSAGE, &CMessageSink::OnMessage, this);
    }

    LRESULT Deliver(UINT msg, WPARAM w, LPARAM l)
    {
        if (!m_window) return 0;
        ++m_depth;
        LRESULT r = m_window->WindowProc(msg, w, l);
        --m_depth;
        if (m_depth == 0) m_retiredTimers.clear();
        return r;
    }

    void OnMessage(CWindowMessageEvent& ev)
    {
        LRESULT r = Deliver(ev.m_msg, ev.m_wParam, ev.m_lParam);
        if (ev.m_reply) ev.m_reply->state->Complete(r);
    }

    UINT_PTR StartTimer(UINT_PTR id, UINT ms)
    {
        auto& slot = m_timers[id];
        if (!slot) slot = std::make_unique<CMessageTimer>(this, id);
        slot->Start(ms > 0 ? (int)ms : 1);
        return id;
    }

    UINT TimerInterval(UINT_PTR id) const
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end() || !it->second->IsRunning()) return 0;
        return (UINT)it->second->GetInterval();
    }

    BOOL StopTimer(UINT_PTR id)
    {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) return FALSE;
        it->second->Stop();
        // A timer may be killed from its own WM_TIMER: keep the object until
        // the delivery in progress has returned.
        m_retiredTimers.push_back(std::move(it->second));
        m_timers.erase(it);
        if (m_depth == 0) m_retiredTimers.clear();
        return TRUE;
    }

    // Detaches the sink from its window; deletes it now, or once the message
    // being delivered to it has returned.
    void Retire()
    {
        for (auto& t : m_timers)
            t.second->Stop();
        m_window = nullptr;
        // Take the sink off the application's list before dropping its
        // events: wx expects every listed handler to have some.
        if (wxAppConsole::GetInstance())
            wxAppConsole::GetInstance()->RemovePendingEventHandler(this);
        DeletePendingEvents();
        if (m_depth == 0 || !wxAppConsole::GetInstance())
            delete this;
        else
            wxAppConsole::GetInstance()->ScheduleForDestruction(this);
    }

    CMessageWindow* Owner() const { return m_window; }

private:
    CMessageWindow* m_window;
    int m_depth = 0;
    std::map<UINT_PTR, std::unique_ptr<CMessageTimer>> m_timers;
    std::vector<std::unique_ptr<CMessageTimer>> m_retiredTimers;
};

void CMessageTimer::Notify()
{
    m_sink->Deliver(WM_TIMER, m_id, 0);
}

// Every live window by handle. Lookups and queueing happen under the lock,
// so no thread can queue an event to a sink that is being deleted.
struct Registry
{
    std::mutex mutex;
    std::map<uintptr_t, CMessageSink*> sinks;
    uintptr_t next = 0x100;
};

Registry& Windows()
{
    static Registry* r = new Registry; // outlives every window, usable at exit
    return *r;
}

CMessageSink* FindSink(HWND hWnd)
{
    Registry& reg = Windows();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.sinks.find((uintptr_t)hWnd);
    return it == reg.sinks.end() ? nullptr : it->second;
}

bool Queue(HWND hWnd, UINT msg, WPARAM w, LPARAM l, std::shared_ptr<SendGuard> reply)
{
    Registry& reg = Windows();
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto it = reg.sinks.find((uintptr_t)hWnd);
        if (it == reg.sinks.end()) return false;
        wxQueueEvent(it->second, new CWindowMessageEvent(msg, w, l, std::move(reply)));
    }
    NotifyWakeWaiters();
    return true;
}
} // namespace tt_ui_detail

using namespace tt_ui_detail;

bool IsUIThread()
{
    return wxThread::IsMain();
}

CMessageWindow::~CMessageWindow()
{
    DestroyWindow();
}

HWND CMessageWindow::Create(const char* pszName)
{
    if (m_hWnd) return m_hWnd;
    m_strName = pszName ? pszName : "";
    m_pSink = new CMessageSink(this);
    Registry& reg = Windows();
    std::lock_guard<std::mutex> lock(reg.mutex);
    uintptr_t h = reg.next;
    reg.next += 4;
    reg.sinks[h] = m_pSink;
    m_hWnd = (HWND)h;
    return m_hWnd;
}

BOOL CMessageWindow::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    m_pSink->Deliver(WM_DESTROY, 0, 0);
    {
        Registry& reg = Windows();
        std::lock_guard<std::mutex> lock(reg.mutex);
        reg.sinks.erase((uintptr_t)m_hWnd);
    }
    m_hWnd = nullptr;
    CMessageSink* sink = m_pSink;
    m_pSink = nullptr;
    sink->Retire();
    return TRUE;
}

BOOL CMessageWindow::IsWindow() const
{
    return m_hWnd != nullptr;
}

BOOL CMessageWindow::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CMessageWindow::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

UINT_PTR CMessageWindow::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse);
}

BOOL CMessageWindow::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

LRESULT CMessageWindow::WindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Queue(hWnd, uMsg, wParam, lParam, nullptr) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (IsUIThread())
    {
        CMessageSink* sink = FindSink(hWnd);
        return sink ? sink->Deliver(uMsg, wParam, lParam) : 0;
    }
    auto state = std::make_shared<SendState>();
    auto guard = std::make_shared<SendGuard>();
    guard->state = state;
    if (!Queue(hWnd, uMsg, wParam, lParam, std::move(guard))) return 0;
    std::unique_lock<std::mutex> lock(state->mutex);
    state->cv.wait(lock, [&] { return state->done; });
    return state->result;
}

BOOL IsWindow(HWND hWnd)
{
    return FindSink(hWnd) != nullptr;
}

BOOL DestroyWindow(HWND hWnd)
{
    if (!IsUIThread()) return FALSE;
    CMessageSink* sink = FindSink(hWnd);
    if (!sink) return FALSE;
    CMessageWindow* owner = sink->Owner();
    return owner ? owner->DestroyWindow() : FALSE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse)
{
    if (nIDEvent == 0 || !IsUIThread()) return 0;
    CMessageSink* sink = FindSink(hWnd);
    return sink ? sink->StartTimer(nIDEvent, nElapse) : 0;
}

UINT GetTimerInterval(HWND hWnd, UINT_PTR nIDEvent)
{
    if (!IsUIThread()) return 0;
    CMessageSink* sink = FindSink(hWnd);
    return sink ? sink->TimerInterval(nIDEvent) : 0;
}

BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    if (!IsUIThread()) return FALSE;
    CMessageSink* sink = FindSink(hWnd);
    return sink ? sink->StopTimer(nIDEvent) : FALSE;
}
