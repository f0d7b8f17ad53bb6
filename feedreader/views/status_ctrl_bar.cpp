/*
 * Keeps a row of toggle panes in step with the process's web flags and the host's stored options.
 * The child window only paints and forwards the mouse; pane states, icons and the hot index live
 * in the bar, which the window reads through its owner pointer. Create copies the flags into the
 * panes. A click goes the other way: the pane flips first, then the flags are filled from the
 * panes, then the host gets the values. The window can go before the bar or the bar before the
 * window, so each side checks its pointer to the other before use.
 */
#include "feedreader/views/status_ctrl_bar.h"

#include "feedreader/plugin/host_options.h"
#include "feedreader/views/bar_images.h"
#include "feedreader/views/view_strings.h"

#include <wx/dcbuffer.h>
#include <wx/icon.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace
{
// The distance from one pane's left edge to the next: 19 pixels of pane and a 4-pixel gap. Pane 1
// covers x 23 to 41, and x 42 to 45 hits nothing.
constexpr int kCell = 23;
constexpr int kPaneWidth = 19;
constexpr int kPaneHeight = 18;

// The panes from left to right: pop-up killer, floating killer, content
// filter, links in a new window, new windows in front.
std::vector<StatusPane> DefaultPanes()
{
    // Each row gives the id, the tip while on, the tip while off and the first state. These states
    // last only until Create takes over the web flags.
    return {
        {317, 218, 223, true},  {574, 575, 576, false}, {318, 221, 220, false},
        {319, 217, 222, false}, {320, 219, 224, true},
    };
}
} // namespace

// The window of the toggles: paints the panes, follows the mouse and turns
// presses into clicks. A double click's second press is not a click.
class CStatusCtrlWindow final : public wxWindow
{
public:
    CStatusCtrlWindow(wxWindow* parent, const wxRect& rc, CStatusCtrlBar* owner)
        : wxWindow(parent, wxID_ANY, rc.GetPosition(), rc.GetSize(), wxBORDER_NONE, "statectrl"),
          m_pOwner(owner)
    {
        // wxAutoBufferedPaintDC needs this style: the background is not erased separately, so
        // OnPaint must fill the whole window itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CStatusCtrlWindow::OnPaint, this);
        Bind(wxEVT_MOTION, [this](wxMouseEvent& ev) { Move(ev.GetPosition()); });
        // A point outside the client area makes the owner clear its hot pane.
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { Move(wxPoint(-1, -1)); });
        Bind(wxEVT_LEFT_DOWN,
             [this](wxMouseEvent& ev)
             {
                 if (m_pOwner) m_pOwner->OnClick(ev.GetPosition());
             });
    }
    // Cuts the link to the bar, after which late events and paintings find a null owner and do
    // nothing with the panes.
    void Forget() { m_pOwner = nullptr; }

    void ShowTip()
    {
        CString tip = m_pOwner ? m_pOwner->GetTipText() : CString();
        if (tip.IsEmpty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip.GetString()));
    }

private:
    void Move(const wxPoint& pt)
    {
        if (m_pOwner) m_pOwner->OnMouseMove(pt);
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        wxColour face = GetParent() ? GetParent()->GetBackgroundColour()
                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        if (!m_pOwner) return;
        const std::vector<StatusPane>& panes = m_pOwner->m_panes;
        for (int i = 0; i < (int)panes.size(); ++i)
        {
            const StatusPane& pane = panes[(size_t)i];
            wxPoint icon(kCell * i + 1, 1);
            if (pane.bOn)
            {
                // A sunken frame: shadow above and left, light below and right.
                wxRect frame(kCell * i + 1, 1, 19, 18);
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
                dc.DrawRectangle(frame.Deflate(1));
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
                // DrawLine leaves out its end point, hence the + 1 here and below to reach the
                // corner pixels.
                dc.DrawLine(frame.GetLeft(), frame.GetTop(), frame.GetRight() + 1, frame.GetTop());
                dc.DrawLine(frame.GetLeft(), frame.GetTop(), frame.GetLeft(),
                            frame.GetBottom() + 1);
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)));
                dc.DrawLine(frame.GetLeft(), frame.GetBottom(), frame.GetRight() + 1,
                            frame.GetBottom());
                dc.DrawLine(frame.GetRight(), frame.GetTop(), frame.GetRight(),
                            frame.GetBottom() + 1);
                // A pane that is on looks pressed, its icon one pixel right and down; being hot
                // takes one pixel off both ways. For pane 2 the icon is at (47, 1) when off, (48,
                // 2) when on, (46, 0) when off and hot, and (47, 1) when on and hot.
                icon = wxPoint(kCell * i + 2, 2);
            }
            if (i == m_pOwner->m_nHotPane) icon -= wxPoint(1, 1);
            if (const wxIcon* wx = WxIconFromHandle(pane.hIcon)) dc.DrawIcon(*wx, icon);
        }
    }

    CStatusCtrlBar* m_pOwner;
};

CStatusCtrlBar::CStatusCtrlBar() : m_panes(DefaultPanes())
{
    RegisterViewStrings();
}

CStatusCtrlBar::~CStatusCtrlBar()
{
    Destroy();
    DestroyIcons();
}

bool CStatusCtrlBar::Create(wxWindow* pParent, const wxRect& rc)
{
    // A second call keeps the existing window and ignores the new parent and rectangle.
    if (m_pWindow) return true;
    if (!pParent) return false;
    // The parent owns the window and deletes it with its other children; the weak reference then
    // becomes null by itself.
    m_pWindow = new CStatusCtrlWindow(pParent, rc, this);
    LoadIcons();
    const CWebFlags& web = WebFlags();
    SetPaneState(320, web.bActiveNewWindow);
    SetPaneState(317, web.bEnablePopupKiller);
    SetPaneState(319, web.bAlwaysNewWindow);
    SetPaneState(318, web.bUseContentFilter);
    SetPaneState(574, web.bEnableFloatingKiller);
    return true;
}

void CStatusCtrlBar::Destroy()
{
    if (CStatusCtrlWindow* window = m_pWindow.get())
    {
        // Forget comes first, so that nothing sent while the window is torn down reaches the bar.
        // The mouse is released because a window must not be destroyed while it holds the capture.
        window->Forget();
        if (window->HasCapture()) window->ReleaseMouse();
        window->Destroy();
    }
    m_pWindow = nullptr;
    DestroyIcons();
}

wxWindow* CStatusCtrlBar::GetWindow() const
{
    return m_pWindow.get();
}

void CStatusCtrlBar::DestroyIcons()
{
    for (StatusPane& pane : m_panes)
    {
        DestroyIcon(pane.hIcon);
        // Cleared so that a second call, as from the destructor after Destroy, does not free the
        // same handle twice.
        pane.hIcon = nullptr;
    }
}

void CStatusCtrlBar::LoadIcons(const char* pszSkinStrip)
{
    DestroyIcons();
    if (pszSkinStrip && *pszSkinStrip)
    {
        std::vector<wxBitmap> images = CutStrip(LoadPictureFile(pszSkinStrip), 16);
        // Every pane needs its image: images 7 to 11.
        if (images.size() >= 7 + m_panes.size())
        {
            for (size_t i = 0; i < m_panes.size(); ++i)
                m_panes[i].hIcon = IconHandleFromBitmap(images[7 + i]);
            if (m_pWindow) m_pWindow->Refresh();
            return;
        }
    }
    for (StatusPane& pane : m_panes)
        pane.hIcon = LoadBarIcon((UINT)pane.nId, 16);
    if (m_pWindow) m_pWindow->Refresh();
}

wxRect CStatusCtrlBar::PaneRect(int nIndex)
{
    return wxRect(kCell * nIndex, 0, kPaneWidth, kPaneHeight);
}

int CStatusCtrlBar::PaneAt(const wxPoint& pt)
{
    // A static method has no panes of its own to count, so it takes the number from the default
    // table.
    for (int i = 0; i < (int)DefaultPanes().size(); ++i)
        if (PaneRect(i).Contains(pt)) return i;
    return -1;
}

void CStatusCtrlBar::RefreshPane(int nIndex)
{
    // The margin is needed because painting leaves the cell: the sunken frame of pane 0 spans x 1
    // to 19 and y 1 to 18, while its cell ends at x 18 and y 17. Index -1, meaning no pane, is
    // ignored.
    if (nIndex >= 0 && m_pWindow) m_pWindow->RefreshRect(PaneRect(nIndex).Inflate(1));
}

void CStatusCtrlBar::SetPaneState(int nId, bool bOn)
{
    for (int i = 0; i < (int)m_panes.size(); ++i)
        if (m_panes[(size_t)i].nId == nId)
        {
            // Only the pane changes here; the web flags and the host's options are left alone, so
            // a host may call this while it is being written to.
            m_panes[(size_t)i].bOn = bOn;
            // The change shows now, not at some later painting.
            RefreshPane(i);
            if (i == m_nHotPane && m_pWindow) m_pWindow->ShowTip();
            return;
        }
}

bool CStatusCtrlBar::GetPaneState(int nId) const
{
    for (const StatusPane& pane : m_panes)
        if (pane.nId == nId) return pane.bOn;
    // An unknown id reads the same as a pane that is off.
    return false;
}

void CStatusCtrlBar::OnMouseMove(const wxPoint& pt)
{
    CStatusCtrlWindow* window = m_pWindow.get();
    bool inside = window && wxRect(window->GetClientSize()).Contains(pt);
    int hot = inside ? PaneAt(pt) : -1;
    // Movement within one pane stops here, without repainting or setting the tip again.
    if (hot == m_nHotPane) return;
    int old = m_nHotPane;
    // Set before the refreshes and the tip, since both painting and GetTipText read it.
    m_nHotPane = hot;
    RefreshPane(old);
    RefreshPane(hot);
    if (window) window->ShowTip();
}

void CStatusCtrlBar::OnClick(const wxPoint& pt)
{
    int i = PaneAt(pt);
    if (i < 0) return;
    // The flip must come before the flags are filled, because they are read back from the panes.
    m_panes[(size_t)i].bOn = !m_panes[(size_t)i].bOn;
    CWebFlags& web = WebFlags();
    web.bActiveNewWindow = GetPaneState(320);
    web.bEnablePopupKiller = GetPaneState(317);
    web.bAlwaysNewWindow = GetPaneState(319);
    web.bUseContentFilter = GetPaneState(318);
    web.bEnableFloatingKiller = GetPaneState(574);
    if (m_pConfig)
    {
        // The values are taken before the first write: a host that reports
        // each write back sets the panes from what is written.
        const std::pair<const char*, bool> values[] = {
            {"Web UseContentFilter", web.bUseContentFilter},
            {"Web AlwaysNewWindow", web.bAlwaysNewWindow},
            {"Web EnablePopupKiller", web.bEnablePopupKiller},
            {"Web ActiveNewWindow", web.bActiveNewWindow},
            {"Web EnableFloatingKiller", web.bEnableFloatingKiller},
        };
        // Holds its own reference, so the manager outlives the loop even if a call into the host
        // replaces m_pConfig.
        CComPtr<IConfigManager> config = m_pConfig;
        for (const auto& [name, on] : values)
        {
            CComBSTR bstr(name);
            CComVariant value;
            value.vt = VT_INT;
            value.intVal = on ? 1 : 0;
            config->SetValue(bstr, value);
        }
        config->OnToolbarCustomized(TRUE);
    }
    RefreshPane(i);
    if (i == m_nHotPane && m_pWindow) m_pWindow->ShowTip();
}

CString CStatusCtrlBar::GetTipText() const
{
    if (m_nHotPane < 0 || m_nHotPane >= (int)m_panes.size()) return CString();
    const StatusPane& pane = m_panes[(size_t)m_nHotPane];
    CString text = ViewText((UINT)(pane.bOn ? pane.nOnTextId : pane.nOffTextId));
    // Longer texts are cut to their first 79 characters as CString counts them.
    return text.GetLength() > 79 ? text.Left(79) : text;
}
