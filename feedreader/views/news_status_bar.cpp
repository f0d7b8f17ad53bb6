/*
 * Keeps and draws a status bar of six panes in a row, each a record with a width, an icon and a
 * text, all painted by one window. The setters change a record and repaint just that pane's
 * rectangle; the paint handler reads the records back. Status changes from worker threads go into
 * a locked queue, and a message to a hidden window has them applied on the user-interface thread,
 * where the other pane setters must be called directly. Create overwrites the pane texts set
 * before it, and most setters do nothing until it has finished. A press is mapped to its pane,
 * which may open a menu or send the plug-in window a message.
 */
#include "feedreader/views/news_status_bar.h"

#include "feedreader/feeds/blocked_address_list.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/store/store_text.h"
#include "feedreader/views/bar_images.h"
#include "feedreader/views/view_strings.h"
#include "platform/base/string_table.h"
#include "platform/net/net_event.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace
{
constexpr UINT WM_STATUS_QUEUED = WM_APP + 31;
// The widths of the five panes after the status pane: 180 + 30 + 45 + 120 + 120 = 495. A width
// changed in the constructor's table must be changed here too, or the row no longer ends at the
// window's right edge.
constexpr int kFixedWidths = 495;
constexpr int kMinStatusWidth = 100;
// Indexed by the same icon numbers as m_hIcons, so the order must follow that enumeration.
// LoadSkinIcons takes these when the skin has no complete strip.
constexpr UINT kIconIds[CNewsStatusBar::IconCount] = {126, 231, 216, 288, 522, 314, 594};
} // namespace

// The hidden message window through which queued worker texts reach the
// user-interface thread.
class CNewsStatusBar::CQueueWindow final : public CMessageWindow
{
public:
    explicit CQueueWindow(CNewsStatusBar* owner) : m_pOwner(owner) {}
    LRESULT WindowProc(UINT uMsg, WPARAM, LPARAM) override
    {
        if (uMsg == WM_STATUS_QUEUED) m_pOwner->DrainQueue();
        return 0;
    }

private:
    CNewsStatusBar* m_pOwner;
};

// The bar's window: paints the panes (a sunken cell each, its icon and
// text), lays them out again when it is sized, gives the two indicator
// panes their tips and turns presses into the bar's clicks.
class CNewsStatusWindow final : public wxWindow
{
public:
    CNewsStatusWindow(wxWindow* parent, CNewsStatusBar* owner)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
                   wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "statusbar"),
          m_pOwner(owner)
    {
        // wxAutoBufferedPaintDC needs this style; OnPaint then fills the whole background itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CNewsStatusWindow::OnPaint, this);
        Bind(wxEVT_SIZE,
             [this](wxSizeEvent& ev)
             {
                 if (m_pOwner) m_pOwner->LayOutPanes();
                 ev.Skip();
             });
        Bind(wxEVT_LEFT_DOWN,
             [this](wxMouseEvent& ev)
             {
                 if (m_pOwner) m_pOwner->OnLButtonDown(ev.GetPosition());
             });
        Bind(wxEVT_MOTION, &CNewsStatusWindow::OnMotion, this);
    }
    // Cuts the link before the bar goes away. The event handlers and GetLabel test the owner
    // first, so a late event finds no bar to touch.
    void Forget() { m_pOwner = nullptr; }
    // The window's text is its status pane's text, as a status bar's window
    // text is its first part's.
    wxString GetLabel() const override
    {
        const CNewsStatusBar::CPane* pane = m_pOwner ? m_pOwner->FindPane(kPaneStatus) : nullptr;
        return pane ? wxString::FromUTF8(pane->strText.GetString()) : wxString();
    }

private:
    void OnMotion(wxMouseEvent& ev)
    {
        if (!m_pOwner) return;
        int i = m_pOwner->PaneAt(ev.GetPosition());
        int id = i >= 0 ? m_pOwner->m_panes[(size_t)i].nId : 0;
        // The tip is worked out only when the pointer enters another pane, so a title set while it
        // rests on the progress pane shows at the next entry. Id 0 stands for no pane.
        if (id == m_nTipPane) return;
        m_nTipPane = id;
        UINT tip = id == kPanePhishing ? 581 : id == kPaneAdverts ? 584 : 0;
        if (id == kPaneProgress && !m_pOwner->m_strTitleTip.IsEmpty())
            SetToolTip(wxString::FromUTF8(m_pOwner->m_strTitleTip.GetString()));
        else if (tip)
            SetToolTip(wxString::FromUTF8(ViewText(tip).GetString()));
        else
            UnsetToolTip();
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        wxSize size = GetClientSize();
        wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        if (m_pOwner && m_pOwner->m_skin.nBackColor != -1)
        {
            // The skin's colour holds red in the lowest byte, then green, then blue: 0xC08040
            // gives red 64, green 128, blue 192. A value of -1 keeps the system's face colour.
            long c = m_pOwner->m_skin.nBackColor;
            face = wxColour((unsigned char)(c & 0xFF), (unsigned char)((c >> 8) & 0xFF),
                            (unsigned char)((c >> 16) & 0xFF));
        }
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        if (!m_pOwner) return;
        if (const wxBitmap* bg = m_pOwner->m_pBackground.get(); bg && bg->IsOk())
        {
            // Mode 1 repeats the picture from the top left corner; any other mode stretches it
            // over the whole bar.
            if (m_pOwner->m_skin.nMode == 1)
            {
                for (int y = 0; y < size.y; y += bg->GetHeight())
                    for (int x = 0; x < size.x; x += bg->GetWidth())
                        dc.DrawBitmap(*bg, x, y);
            }
            else
            {
                // A window can be sized to nothing, and Scale needs at least 1 by 1.
                wxImage scaled =
                    bg->ConvertToImage().Scale(std::max(1, size.x), std::max(1, size.y));
                dc.DrawBitmap(wxBitmap(scaled), 0, 0);
            }
        }
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
        for (size_t i = 0; i < m_pOwner->m_panes.size(); ++i)
        {
            const CNewsStatusBar::CPane& pane = m_pOwner->m_panes[i];
            wxRect rc = m_pOwner->GetPaneRect((int)i);
            // The toggles draw their own cells.
            if (pane.nId == kPaneToggles) continue;
            dc.SetPen(wxPen(shadow));
            dc.DrawLine(rc.GetLeft(), rc.GetTop(), rc.GetRight(), rc.GetTop());
            dc.DrawLine(rc.GetLeft(), rc.GetTop(), rc.GetLeft(), rc.GetBottom());
            dc.SetPen(wxPen(light));
            // DrawLine leaves out its end point, so the + 1 is what paints the bottom right
            // corner.
            dc.DrawLine(rc.GetLeft(), rc.GetBottom(), rc.GetRight() + 1, rc.GetBottom());
            dc.DrawLine(rc.GetRight(), rc.GetTop(), rc.GetRight(), rc.GetBottom());
            // With an icon the text starts 22 pixels into the pane (3 + 16 + 3), without one at 3.
            int x = rc.x + 3;
            if (const wxIcon* icon = WxIconFromHandle(pane.hIcon))
            {
                dc.DrawIcon(*icon, x, rc.y + (rc.height - 16) / 2);
                x += 16 + 3;
            }
            if (!pane.strText.IsEmpty())
            {
                wxString text = wxString::FromUTF8(pane.strText.GetString());
                wxSize extent = dc.GetTextExtent(text);
                // A text longer than its pane is cut one pixel inside the cell, so it covers
                // neither the border nor the next pane.
                dc.SetClippingRegion(rc.Deflate(1));
                dc.DrawText(text, x, rc.y + (rc.height - extent.y) / 2);
                dc.DestroyClippingRegion();
            }
        }
    }

    CNewsStatusBar* m_pOwner;
    int m_nTipPane = 0;
};

// ---- life --------------------------------------------------------------------------------------

CNewsStatusBar::CNewsStatusBar()
{
    RegisterViewStrings();
    // The order is the order on screen and also an index: LayOutPanes and Create take pane 0 as
    // the status pane, 1 as the progress pane and 4 as the toggles. The status width is only a
    // start value, since LayOutPanes stretches it.
    for (auto [id, width] : {std::pair{kPaneStatus, kMinStatusWidth},
                             {kPaneProgress, 180},
                             {kPanePhishing, 30},
                             {kPaneAdverts, 45},
                             {kPaneToggles, 120},
                             {kPaneRegion, 120}})
        m_panes.push_back({id, width, CString()});
    // Made in the constructor so that its messages are handled on the thread that builds the bar,
    // which has to be the user-interface thread.
    m_pQueueWindow = std::make_unique<CQueueWindow>(this);
    m_hQueueWindow.store(m_pQueueWindow->Create("newsstatusqueue"));
    // Last, because workers may call in as soon as the bar is installed, and the queue window's
    // handle must be there by then.
    SetNewsStatusPane(this);
}

CNewsStatusBar::~CNewsStatusBar()
{
    // No worker reaches the bar after this: the pane's lock is held while a
    // worker calls, so the uninstall waits for a call under way.
    SetNewsStatusPane(nullptr);
    UnregisterInstance();
    m_hQueueWindow.store(nullptr);
    m_pQueueWindow.reset();
    {
        // Texts still waiting are dropped; their message can no longer arrive, as its window is
        // gone.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
    }
    m_bCreated = false;
    m_bHasWindow.store(false);
    if (CNewsStatusWindow* window = m_pWindow.get())
    {
        // The owner is forgotten before anything is destroyed, so events sent while the windows go
        // down do not reach a half-destroyed bar.
        window->Forget();
        m_toggles.Destroy();
        window->Destroy();
    }
    // After the window, whose painting uses these handles through the panes.
    DestroyIcons();
}

// Makes the window once: a second call returns the same handle, whatever parent it names. The
// result is null when the parent names no window.
HWND CNewsStatusBar::Create(HWND hWndParent)
{
    if (m_pWindow) return GetHandle();
    wxWindow* parent = WxWindowFromHandle(hWndParent);
    if (!parent) return nullptr;
    m_pWindow = new CNewsStatusWindow(parent, this);
    // Set well before m_bCreated: from here SetStatusPane records the busy state, while the
    // setters that test m_bCreated hold off until the gauge and the toggles exist.
    m_bHasWindow.store(true);
    // The panes' first texts, then their widths.
    for (CPane& pane : m_panes)
    {
        const char* text = LoadStringText((UINT)pane.nId);
        pane.strText = text ? text : "";
    }
    // Comes before the gauge and the toggles because they are placed by the pane rectangles;
    // LayOutPanes passes over both while they are missing.
    LayOutPanes();
    LoadSkinIcons();
    wxRect progress = GetPaneRect(1);
    m_pProgress = new wxGauge(m_pWindow.get(), wxID_ANY, 100, progress.GetPosition(),
                              progress.GetSize(), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_pProgress->Hide();
    wxRect toggles = GetPaneRect(4);
    toggles.width -= 2;
    m_toggles.Create(m_pWindow.get(), toggles);
    m_pWindow->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_pWindow->Refresh();
    m_bCreated = true;
    return GetHandle();
}

HWND CNewsStatusBar::GetHandle() const
{
    return m_pWindow ? HandleFromWxWindow(m_pWindow.get()) : nullptr;
}

wxWindow* CNewsStatusBar::GetWindow() const
{
    return m_pWindow.get();
}

// ---- the status pane ---------------------------------------------------------------------------

void CNewsStatusBar::SetStatusPane(int nState, const char* pszText)
{
    // Recorded at once, even from a worker, so the stop menu and a skin change see the new state
    // before the queued icon change is applied.
    if (m_bHasWindow.load()) m_nBusyState.store(nState);
    if (IsUIThread())
    {
        ApplyStatusPane(nState, pszText);
        return;
    }
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        first = m_queue.empty();
        // The text is copied, as the caller's pointer need not outlive the call. A null stays
        // distinct from "": null keeps the pane's text, "" empties it.
        m_queue.push_back({nState, pszText ? std::optional<CString>(pszText) : std::nullopt});
    }
    // Only the entry that finds the queue empty posts a message, so three quick changes cost one
    // message and DrainQueue applies all three in order.
    if (first) ::PostMessage(m_hQueueWindow.load(), WM_STATUS_QUEUED, 0, 0);
}

void CNewsStatusBar::DrainQueue()
{
    std::deque<CQueued> queued;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Taking the whole queue leaves it empty, so the next worker posts a new message. The
        // entries are applied after the lock is released, so workers do not wait for the window
        // work.
        queued.swap(m_queue);
    }
    for (const CQueued& q : queued)
        ApplyStatusPane(q.nState, q.text ? q.text->GetString() : nullptr);
}

void CNewsStatusBar::ApplyStatusPane(int nState, const char* pszText)
{
    // Changes that arrive before Create has finished are dropped, not kept for later.
    if (!m_bCreated) return;
    // State 0 shows the idle icon and 1 the busy one; any other state leaves the icon alone and
    // changes at most the text.
    if (nState == 0)
        SetPaneIcon(kPaneStatus, m_hIcons[IdleIcon]);
    else if (nState == 1)
        SetPaneIcon(kPaneStatus, m_hIcons[BusyIcon]);
    if (pszText) SetPaneText(kPaneStatus, pszText);
}

void CNewsStatusBar::ResetStatusPane(int nState, UINT nTextId)
{
    SetStatusPane(nState, ViewText(nTextId));
}

// Changes the text directly, without the queue, so it is for the user-interface thread only. The
// icon and the busy state stay as they are.
void CNewsStatusBar::SetStatusText(const char* pszText)
{
    if (!m_bCreated || !pszText) return;
    const CPane* pane = FindPane(kPaneStatus);
    if (pane && pane->strText == pszText) return;
    SetPaneText(kPaneStatus, pszText);
}

void CNewsStatusBar::SetProgress(int nPosition, int nMaximum)
{
    wxGauge* gauge = m_pProgress.get();
    if (!m_bCreated || !gauge) return;
    // A position of -1 or one equal to the maximum ends the display, so 0 of 0 hides the gauge as
    // well.
    if (nPosition == -1 || nPosition == nMaximum)
    {
        gauge->Hide();
        return;
    }
    if (!gauge->IsShown()) gauge->Show();
    // 50 of 200 gives 25. The product is formed in 64 bits because a position above about 21
    // million times 100 overflows an int; the clamp keeps odd values within the gauge's range.
    // With a maximum of 0 the gauge keeps its last value.
    if (nMaximum != 0)
        gauge->SetValue(std::clamp((int)((long long)nPosition * 100 / nMaximum), 0, 100));
}

bool CNewsStatusBar::IsProgressShown() const
{
    return m_pProgress && m_pProgress->IsShown();
}

int CNewsStatusBar::GetProgressPosition() const
{
    return m_pProgress ? m_pProgress->GetValue() : 0;
}

void CNewsStatusBar::SetRegion(int nKind, const char* pszText)
{
    if (!m_bCreated) return;
    // Kept for OnLButtonDown, which acts on a press only for kind 2 and then sends this text. Kind
    // 10 has the same caption as kind 2 but does not react to a press.
    m_nRegionKind = nKind;
    m_strRegionText = pszText ? pszText : "";
    int icon = -1;
    UINT caption = 0;
    switch (nKind)
    {
    case 0:
        icon = InternetIcon;
        caption = 212;
        break;
    case 1:
        icon = SecureIcon;
        caption = 211;
        break;
    case 2:
        icon = NewsIcon;
        caption = 210;
        break;
    case 10:
        icon = IdleIcon;
        caption = 210;
        break;
    // An unknown kind leaves the icon and caption standing, although its kind and text have
    // already been stored.
    default:
        return;
    }
    SetPaneIcon(kPaneRegion, m_hIcons[icon]);
    SetPaneText(kPaneRegion, ViewText(caption));
}

void CNewsStatusBar::SetAdvertCount(long nCount)
{
    if (!m_bCreated) return;
    CString text;
    text.Format("%ld        ", nCount);
    SetPaneText(kPaneAdverts, text);
}

void CNewsStatusBar::SetHostText(const char* pszHost)
{
    // Shares the progress pane with SetTitleText, so whichever was called last is seen. The title
    // kept for the tip is not changed here.
    SetPaneText(kPaneProgress, pszHost ? pszHost : "");
}

void CNewsStatusBar::SetTitleText(const char* pszTitle)
{
    if (!m_bCreated || !pszTitle) return;
    m_strTitleTip = pszTitle;
    SetPaneText(kPaneProgress, pszTitle);
}

// ---- icons -------------------------------------------------------------------------------------

void CNewsStatusBar::DestroyIcons()
{
    for (HICON& icon : m_hIcons)
    {
        DestroyIcon(icon);
        // Cleared so that a second call does not destroy the same handle again.
        icon = nullptr;
    }
}

void CNewsStatusBar::LoadSkinIcons()
{
    // Which kind of icon the region pane shows, so that it gets the new one.
    int regionIcon = -1;
    // Must run before DestroyIcons, since the icon is recognised by comparing the pane's handle
    // with the old ones.
    if (const CPane* region = FindPane(kPaneRegion))
        for (int i = 0; i < IconCount; ++i)
            if (region->hIcon && region->hIcon == m_hIcons[i]) regionIcon = i;
    DestroyIcons();
    // No pane may keep a destroyed handle. Clearing them also makes SetPaneIcon see a change, even
    // if a new icon happens to get an old handle's value.
    for (CPane& pane : m_panes)
        pane.hIcon = nullptr;
    std::vector<wxBitmap> strip;
    if (!m_skin.strIconStrip.IsEmpty()) strip = CutStrip(LoadPictureFile(m_skin.strIconStrip), 16);
    // The strip serves the toggles too (images 7 to 11): one that lacks any
    // of the twelve images is not used.
    if (strip.size() >= 12)
        for (int i = 0; i < IconCount; ++i)
            m_hIcons[i] = IconHandleFromBitmap(strip[(size_t)i]);
    else
        for (int i = 0; i < IconCount; ++i)
            m_hIcons[i] = LoadBarIcon(kIconIds[i], 16);
    if (m_pWindow)
    {
        // The icon comes from the recorded state, not from the pane, whose handle was just
        // cleared; any state but 1 shows the idle icon.
        SetPaneIcon(kPaneStatus, m_hIcons[m_nBusyState.load() == 1 ? BusyIcon : IdleIcon]);
        SetPaneIcon(kPaneAdverts, m_hIcons[AdvertIcon]);
        SetPaneIcon(kPanePhishing, m_hIcons[PhishingIcon]);
        if (regionIcon >= 0) SetPaneIcon(kPaneRegion, m_hIcons[regionIcon]);
    }
    // The old picture goes first, so a skin without a background, or with one that cannot be
    // loaded, leaves the plain colour.
    m_pBackground.reset();
    if (!m_skin.strBackground.IsEmpty())
    {
        wxImage image = LoadPictureFile(m_skin.strBackground);
        if (image.IsOk()) m_pBackground = std::make_unique<wxBitmap>(image);
    }
    m_toggles.LoadIcons(m_skin.strIconStrip);
    if (m_pWindow) m_pWindow->Refresh();
}

// ---- panes -------------------------------------------------------------------------------------

CNewsStatusBar::CPane* CNewsStatusBar::Pane(int nId)
{
    for (CPane& pane : m_panes)
        if (pane.nId == nId) return &pane;
    return nullptr;
}

const CNewsStatusBar::CPane* CNewsStatusBar::FindPane(int nId) const
{
    for (const CPane& pane : m_panes)
        if (pane.nId == nId) return &pane;
    return nullptr;
}

void CNewsStatusBar::SetPaneIcon(int nId, HICON hIcon)
{
    // A pane given again what it shows is not painted again.
    if (CPane* pane = Pane(nId); pane && pane->hIcon != hIcon)
    {
        pane->hIcon = hIcon;
        RefreshPane(nId);
    }
}

void CNewsStatusBar::SetPaneText(int nId, const CString& text)
{
    if (CPane* pane = Pane(nId); pane && pane->strText != text)
    {
        pane->strText = text;
        RefreshPane(nId);
    }
}

void CNewsStatusBar::RefreshPane(int nId)
{
    if (!m_pWindow) return;
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nId == nId) m_pWindow->RefreshRect(GetPaneRect((int)i));
}

void CNewsStatusBar::LayOutPanes()
{
    if (!m_pWindow) return;
    int width = m_pWindow->GetClientSize().x;
    // The status pane takes what the others leave: a window 800 wide gives it 305. Below 595 it
    // stays at 100 and the panes on the right run past the window's edge.
    m_panes[0].nWidth = std::max(kMinStatusWidth, width - kFixedWidths);
    if (wxGauge* gauge = m_pProgress.get()) gauge->SetSize(GetPaneRect(1).Deflate(1, 2));
    if (wxWindow* toggles = m_toggles.GetWindow())
    {
        wxRect rc = GetPaneRect(4);
        rc.width -= 2;
        toggles->SetSize(rc);
    }
    m_pWindow->Refresh();
}

wxRect CNewsStatusBar::GetPaneRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_panes.size()) return wxRect();
    // A pane starts where the widths before it end: in a window 800 wide, pane 2 starts at 305 +
    // 180 = 485. Before the window exists a height of 22 is assumed.
    int x = 0;
    for (int i = 0; i < nIndex; ++i)
        x += m_panes[(size_t)i].nWidth;
    int height = m_pWindow ? m_pWindow->GetClientSize().y : 22;
    return wxRect(x, 0, m_panes[(size_t)nIndex].nWidth, std::max(height, 1));
}

int CNewsStatusBar::PaneAt(const wxPoint& pt) const
{
    int found = -1;
    for (int i = 0; i < (int)m_panes.size(); ++i)
        if (GetPaneRect(i).Contains(pt)) found = i;
    return found;
}

// ---- clicks and menus --------------------------------------------------------------------------

void CNewsStatusBar::OnLButtonDown(const wxPoint& pt)
{
    int i = PaneAt(pt);
    if (i < 0) return;
    switch (m_panes[(size_t)i].nId)
    {
    case kPaneStatus:
        ShowStopMenu();
        break;
    case kPanePhishing:
        ShowPhishingMenu();
        break;
    case kPaneAdverts:
        ShowAdvertMenu();
        break;
    case kPaneRegion:
        // Only a page offering a feed reacts; without a plug-in window the press does nothing.
        if (m_nRegionKind == 2)
            if (HWND hWnd = GetPlugInWindow())
            {
                // A copy, because SendMessage returns only after the handler has run, and a
                // SetRegion call made meanwhile would replace the member's text under the pointer.
                CString text = m_strRegionText;
                ::SendMessage(hWnd, WM_NEWS_OPEN_FOUND_FEED, 0, (LPARAM)text.GetString());
            }
        break;
    default:
        break;
    }
}

void CNewsStatusBar::OnSimple(bool bSimple)
{
    if (wxWindow* toggles = m_toggles.GetWindow()) toggles->Show(!bSimple);
}

int CNewsStatusBar::TrackMenu(wxMenu& menu)
{
    // A function set here stands in for the real menu and gives the chosen item id itself, even
    // when there is no window. Otherwise the call waits until the menu closes, and 0 means that
    // nothing was chosen.
    if (m_fnTrackMenu) return m_fnTrackMenu(m_pWindow.get(), menu);
    if (!m_pWindow) return 0;
    int chosen = m_pWindow->GetPopupMenuSelectionFromUser(
        menu, m_pWindow->ScreenToClient(wxGetMousePosition()));
    return chosen == wxID_NONE ? 0 : chosen;
}

void CNewsStatusBar::ShowStopMenu()
{
    // There is an update to stop only in the busy state, so a press at any other time shows no
    // menu.
    if (m_nBusyState.load() != 1) return;
    // Menu 316 of the language document, its first submenu; the built-in
    // "Stop Update" when the document has none.
    std::unique_ptr<wxMenu> loaded(CSRMLDocument::Instance()->LoadMenu(316));
    wxMenu* menu = nullptr;
    // The submenu still belongs to the loaded menu, which therefore has to live until TrackMenu
    // has returned. An item without a submenu gives null and leads to the built-in menu.
    if (loaded && loaded->GetMenuItemCount() > 0)
        menu = loaded->FindItemByPosition(0)->GetSubMenu();
    // Items are numbered as the language document numbers them.
    wxMenu own;
    if (!menu)
    {
        own.Append(SRMLMenuItemId(kStopUpdateCommand),
                   wxString::FromUTF8(ViewText(kStopUpdateCommand)));
        menu = &own;
    }
    // The chosen id is turned back into its command, so both menus are handled alike. Stopping
    // means setting the event; nothing here waits for the download to end.
    if (SRMLCommandOfMenuItem(TrackMenu(*menu)) == kStopUpdateCommand) GetStopDownloadEvent().Set();
}

void CNewsStatusBar::ShowAdvertMenu()
{
    // At most nine addresses, held in a vector of our own, so the numbering stays right if the
    // blocked list grows while the menu is open.
    std::vector<CString> addresses = CBlockedAddressList::Instance().GetNewest(9);
    if (addresses.empty()) return;
    wxMenu menu;
    // Ids start at 1 because TrackMenu uses 0 for no choice. Item 3 therefore stands for
    // addresses[2], and the full address is sent even where the label was shortened to 150.
    for (size_t i = 0; i < addresses.size(); ++i)
        menu.Append((int)i + 1,
                    wxString::FromUTF8(TruncateWithDots(addresses[i], 150).GetString()));
    int chosen = TrackMenu(menu);
    if (chosen < 1 || chosen > (int)addresses.size()) return;
    if (HWND hWnd = GetPlugInWindow())
        ::SendMessage(hWnd, WM_NEWS_OPEN_NEW_TAB, (WPARAM)addresses[(size_t)chosen - 1].GetString(),
                      0);
}

void CNewsStatusBar::ShowPhishingMenu()
{
    // The phishing alarm lists addresses that nothing in the reader collects,
    // so its menu would always be empty and is never shown.
}
