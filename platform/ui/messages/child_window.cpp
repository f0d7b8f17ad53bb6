#include "platform/ui/messages/child_window.h"

#include <map>
#include <mutex>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace
{
// Plain wx windows are named by their address with the low bit set; message
// windows' handles are multiples of four, so the two never meet.
constexpr uintptr_t kWxTag = 1;

bool IsLiveUnder(wxWindow* root, wxWindow* target)
{
    if (root == target) return true;
    for (wxWindow* child : root->GetChildren())
        if (IsLiveUnder(child, target)) return true;
    return false;
}

// A message for a child window's panel travels as a thread event, whose
// type the shared toolkit library defines once for every module, with this
// id and the address of the message record; the panel's handler answers in
// the record.
constexpr int kChildMessageId = 0x7454;
constexpr uint32_t kChildMessageMark = 0x54774D73;

struct ChildMessage
{
    uint32_t mark;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    bool handled;
};

struct ChildTable
{
    std::mutex mutex;
    std::map<HWND, CChildWindow*> children;
};

ChildTable& Children()
{
    static ChildTable* table = new ChildTable;
    return *table;
}

CChildWindow* FindChild(HWND hWnd)
{
    ChildTable& t = Children();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.children.find(hWnd);
    return it == t.children.end() ? nullptr : it->second;
}
} // namespace

HWND HandleFromWxWindow(wxWindow* pWindow)
{
    return pWindow ? (HWND)((uintptr_t)pWindow | kWxTag) : nullptr;
}

wxWindow* WxWindowFromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (CChildWindow* child = FindChild(hWnd)) return child->GetWxWindow();
    if (!((uintptr_t)hWnd & kWxTag)) return nullptr;
    auto* target = (wxWindow*)((uintptr_t)hWnd & ~kWxTag);
    for (wxWindow* top : wxTopLevelWindows)
        if (IsLiveUnder(top, target)) return target;
    return nullptr;
}

LRESULT SendChildMessage(HWND hWndPanel, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsUIThread()) return 0;
    wxWindow* panel = WxWindowFromHandle(hWndPanel);
    if (!panel) return 0;
    ChildMessage message{kChildMessageMark, uMsg, wParam, lParam, 0, false};
    wxThreadEvent ev(wxEVT_THREAD, kChildMessageId);
    ev.SetExtraLong((long)(uintptr_t)&message);
    panel->GetEventHandler()->ProcessEvent(ev);
    return message.handled ? message.result : 0;
}

HWND GetParent(HWND hWnd)
{
    CChildWindow* child = FindChild(hWnd);
    return child ? child->GetParentHandle() : nullptr;
}

CChildWindow::~CChildWindow()
{
    DestroyChild();
}

HWND CChildWindow::CreateChild(HWND hWndParent, const RECT& rc, const char* pszName,
                               bool bClientEdge)
{
    if (GetHwnd()) return GetHwnd();
    wxWindow* parent = WxWindowFromHandle(hWndParent);
    if (!parent) return nullptr;
    wxPoint pos(rc.left, rc.top);
    wxSize size(rc.right - rc.left, rc.bottom - rc.top);
    if (size.x <= 0 || size.y <= 0)
    {
        pos = wxPoint(0, 0);
        size = parent->GetClientSize();
    }
    m_pWindow = new wxPanel(parent, wxID_ANY, pos, size,
                            wxTAB_TRAVERSAL | (bClientEdge ? wxBORDER_SUNKEN : wxBORDER_NONE),
                            pszName ? pszName : "");
    m_hWndParent = hWndParent;
    HWND h = Create(pszName);
    m_pWindow->Bind(
        wxEVT_THREAD,
        [h](wxThreadEvent& ev)
        {
            auto* message = (ChildMessage*)(uintptr_t)ev.GetExtraLong();
            if (!message || message->mark != kChildMessageMark) return;
            message->result = ::SendMessage(h, message->msg, message->wParam, message->lParam);
            message->handled = true;
        },
        kChildMessageId);
    ChildTable& t = Children();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.children[h] = this;
    return h;
}

BOOL CChildWindow::DestroyChild()
{
    HWND h = GetHwnd();
    if (!h) return FALSE;
    {
        ChildTable& t = Children();
        std::lock_guard<std::mutex> lock(t.mutex);
        t.children.erase(h);
    }
    DestroyWindow();
    // The parent may have taken the panel with it already.
    if (m_pWindow && WxWindowFromHandle(HandleFromWxWindow(m_pWindow))) m_pWindow->Destroy();
    m_pWindow = nullptr;
    m_hWndParent = nullptr;
    return TRUE;
}
