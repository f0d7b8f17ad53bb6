/*
 * Keeps a set of page windows behind a tab strip and switches between them; pages with a resizable
 * border float over the page below. m_pages holds the handles in tab order, matching the strip's
 * items index by index, and m_stack holds the same handles from front to back. m_nCurrent and
 * m_hCurrentPage name the active page, and ActivateTab is where a switch happens: it reorders the
 * stack and calls the hooks. CreateTabStrip has to run before the window's size and paint events
 * reach the container.
 */
#include "feedreader/plugin/tab_container.h"

#include "feedreader/plugin/tidewell_parts.h"

#include "platform/ui/messages/child_window.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/window.h>

CTabContainer::CTabContainer() = default;

CTabContainer::~CTabContainer()
{
    DestroyTabStrip();
}

// Drops any earlier strip first, so handlers are not bound twice and the page lists start empty. A
// control passed in stays the caller's; without one the container makes and owns its own. Settings
// made before this call are kept in members and applied to the new strip.
void CTabContainer::CreateTabStrip(wxWindow* pWindow, CTabControl* pControl)
{
    DestroyTabStrip();
    m_pWindow = pWindow;
    if (pControl)
        m_pControl = pControl;
    else
    {
        m_pOwnControl = std::make_unique<CTabControl>();
        m_pControl = m_pOwnControl.get();
    }
    m_pControl->SetBottom(!m_bTop);
    m_pControl->SetButtons(m_bPushLike);
    if (wxWindow* strip = m_pControl->GetWindow()) strip->Show(m_bStripVisible);
    if (m_pWindow)
    {
        m_pWindow->Bind(wxEVT_SIZE, &CTabContainer::OnSize, this);
        m_pWindow->Bind(wxEVT_PAINT, &CTabContainer::OnPaint, this);
        m_pWindow->Bind(wxEVT_ERASE_BACKGROUND, &CTabContainer::OnErase, this);
    }
    LayOut();
}

// Forgets the pages without destroying their windows. Each Unbind must name the same handler as
// its Bind in CreateTabStrip, and the control is detached before an owned one is deleted.
void CTabContainer::DestroyTabStrip()
{
    if (m_pWindow)
    {
        m_pWindow->Unbind(wxEVT_SIZE, &CTabContainer::OnSize, this);
        m_pWindow->Unbind(wxEVT_PAINT, &CTabContainer::OnPaint, this);
        m_pWindow->Unbind(wxEVT_ERASE_BACKGROUND, &CTabContainer::OnErase, this);
    }
    m_pWindow = nullptr;
    if (m_pControl) m_pControl->DetachOwner();
    m_pControl = nullptr;
    m_pOwnControl.reset();
    m_pages.clear();
    m_stack.clear();
    m_nCurrent = -1;
    m_hCurrentPage = nullptr;
    m_bPageSwitch = true;
}

void CTabContainer::OnTabControlDestroyed(CTabControl* pControl)
{
    if (pControl && pControl == m_pControl) m_pControl = nullptr;
}

// ---- tabs --------------------------------------------------------------------------------------

int CTabContainer::AddTab(int nAfter, const char* pszTitle, HWND hPage, bool bSelect, int nImage,
                          LPARAM lParam)
{
    const bool bWasEmpty = m_pages.empty();
    // nAfter is the tab to insert behind, so -1 gives index 0; a value past the end is pulled
    // back, so 99 with three tabs gives 3.
    int index = std::clamp(nAfter + 1, 0, GetTabCount());
    CTabItem item;
    item.strText = pszTitle ? pszTitle : "";
    item.nImage = nImage;
    item.lParam = lParam;
    if (m_pControl) m_pControl->InsertItem(index, item);
    m_pages.insert(m_pages.begin() + index, hPage);
    m_stack.push_back(hPage);
    // The current page keeps its tab when one is inserted before it.
    if (m_nCurrent >= index) ++m_nCurrent;
    // An insert with nAfter -1 and the first tab of an empty container are activated whatever
    // bSelect says. The index shift above matters here: when a tab goes in at 0 while tab 0 is
    // current, the current index is now 1, so ActivateTab(0) does not return early.
    if (bSelect || nAfter == -1 || bWasEmpty)
        ActivateTab(index);
    else if (wxWindow* page = WxWindowFromHandle(hPage); page && !IsFloating(page))
        page->Hide(); // a tab opened behind the current one shows nothing yet
    if (m_pControl) m_pControl->BalanceTabWidths(m_bAutoResize);
    return index;
}

// Works out the tab to select in the numbering after the removal, then destroys the page and drops
// its strip item and list entry. hPageToSelect overrides that choice; if it is not among the
// pages, FindPage gives -1 and ActivateTab does nothing.
void CTabContainer::RemoveTab(int nIndex, HWND hPageToSelect)
{
    if (nIndex < 0 || nIndex >= GetTabCount()) return;
    int toSelect = m_nCurrent;
    if (nIndex == m_nCurrent)
    {
        // The -1 makes the later ActivateTab run even for the same index: when tab 0 is closed,
        // its right neighbour becomes the new tab 0. Otherwise the left neighbour is chosen, so
        // closing tab 2 selects tab 1.
        m_nCurrent = -1;
        toSelect = GetTabCount() < 2 ? -1 : (nIndex == 0 ? 0 : nIndex - 1);
    }
    else if (nIndex < m_nCurrent)
    {
        // The current page stays current; its tab moved one place left.
        --m_nCurrent;
        toSelect = m_nCurrent;
    }
    HWND hPage = m_pages[(size_t)nIndex];
    if (hPage == m_hCurrentPage) m_hCurrentPage = nullptr;
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), hPage), m_stack.end());
    // While this is false PaintEmptyArea draws nothing, which keeps the empty background from
    // flashing up between two pages.
    m_bPageSwitch = false;
    wxWindow* page = WxWindowFromHandle(hPage);
    if (IsWindow(hPage)) DestroyWindow(hPage);
    if (page && WxWindowFromHandle(HandleFromWxWindow(page))) page->Destroy();
    m_bPageSwitch = true;
    if (m_pControl) m_pControl->DeleteItem(nIndex);
    m_pages.erase(m_pages.begin() + nIndex);
    if (hPageToSelect) toSelect = FindPage(hPageToSelect);
    ActivateTab(toSelect);
    if (m_pWindow && !AnyOrdinaryPageShown()) m_pWindow->Refresh();
    if (m_pControl) m_pControl->BalanceTabWidths(m_bAutoResize);
}

// Hides the page being left, brings up the new one, and then updates the index, the strip and the
// afterActivate hook. beforeActivate gets the index being left, and m_nCurrent keeps that value
// until the new page is up. bForce repeats the work for a tab that is already current.
void CTabContainer::ActivateTab(int nIndex, bool bForce)
{
    const int count = m_pControl ? m_pControl->GetItemCount() : GetTabCount();
    if (nIndex < 0 || nIndex >= count || nIndex >= GetTabCount()) return;
    if (nIndex == m_nCurrent && !bForce) return;
    if (m_tabHooks.beforeActivate) m_tabHooks.beforeActivate(m_nCurrent);

    HWND hNew = m_pages[(size_t)nIndex];
    wxWindow* pNew = WxWindowFromHandle(hNew);
    const bool bFloating = pNew && IsFloating(pNew);
    m_bPageSwitch = false;
    if (wxWindow* old = WxWindowFromHandle(m_hCurrentPage); old && old != pNew && !bFloating)
    {
        // Child windows do not stack reliably here, so the page that is
        // left is hidden as well as disabled.
        old->Disable();
        old->Hide();
    }
    m_hCurrentPage = nullptr;
    if (!pNew)
    {
        m_bPageSwitch = true;
        return;
    }
    m_hCurrentPage = hNew;
    if (!bFloating) PlacePage(pNew);
    pNew->Enable();
    pNew->Show();
    pNew->SetFocus();
    if (m_tabHooks.redrawOff) m_tabHooks.redrawOff(hNew);
    RaisePage(hNew);
    if (m_tabHooks.redrawOn) m_tabHooks.redrawOn(hNew);
    m_bPageSwitch = true;

    // RaisePage has put the new page at index 0 of the stack, so both branches deal with the pages
    // behind it: a floating page gets its background shown again, while an ordinary page has the
    // floating ones behind it hidden.
    if (bFloating)
        ShowStackedPages(false);
    else
        for (size_t i = 1; i < m_stack.size(); ++i)
            if (wxWindow* below = WxWindowFromHandle(m_stack[i]);
                below && IsFloating(below) && below->IsShown())
            {
                below->Disable();
                below->Hide();
            }

    m_nCurrent = nIndex;
    if (m_pControl) m_pControl->SetCurSel(nIndex);
    if (m_tabHooks.afterActivate) m_tabHooks.afterActivate(nIndex);
}

// Wraps from the last tab to the first; with no tab current, -1 + 1 gives tab 0.
void CTabContainer::SelectNextTab()
{
    int n = GetTabCount();
    if (n > 0) ActivateTab(m_nCurrent + 1 >= n ? 0 : m_nCurrent + 1);
}

void CTabContainer::SelectPreviousTab()
{
    int n = GetTabCount();
    if (n > 0) ActivateTab(m_nCurrent - 1 < 0 ? n - 1 : m_nCurrent - 1);
}

void CTabContainer::SetTabPosition(bool bTop)
{
    m_bTop = bTop;
    if (m_pControl) m_pControl->SetBottom(!bTop);
    LayOut();
}

void CTabContainer::ShowTabStrip(bool bVisible)
{
    m_bStripVisible = bVisible;
    if (m_pControl)
        if (wxWindow* strip = m_pControl->GetWindow()) strip->Show(bVisible);
    LayOut();
}

void CTabContainer::SetPushLike(bool bOn)
{
    m_bPushLike = bOn;
    if (m_pControl) m_pControl->SetButtons(bOn);
}

void CTabContainer::SetAutoResize(bool bAutoResize)
{
    m_bAutoResize = bAutoResize;
    if (m_pControl) m_pControl->BalanceTabWidths(bAutoResize);
}

// The client area less the strip; a hidden strip takes no room. In a very low window the height
// can come out negative, which PlacePage clamps to zero.
RECT CTabContainer::GetPageRect() const
{
    RECT rc{0, 0, 0, 0};
    if (m_pWindow)
    {
        wxSize size = m_pWindow->GetClientSize();
        rc.right = size.x;
        rc.bottom = size.y;
    }
    if (m_bStripVisible)
    {
        if (m_bTop)
            rc.top += kTopPageOffset;
        else
            rc.bottom -= kStripHeight;
    }
    return rc;
}

// nTo is an insertion point in the numbering before the move. Removing the page first shifts what
// is right of it, hence nTo - 1: moving tab 0 to 3 in A B C D leaves B C D, and inserting at 2
// gives B C A D. The strip's items and m_nCurrent are left to the caller.
void CTabContainer::MovePage(int nFrom, int nTo)
{
    const int n = GetTabCount();
    if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo > n) return;
    HWND hPage = m_pages[(size_t)nFrom];
    m_pages.erase(m_pages.begin() + nFrom);
    m_pages.insert(m_pages.begin() + (nTo < nFrom ? nTo : nTo - 1), hPage);
}

CString CTabContainer::GetTabText(int nIndex) const
{
    const CTabItem* item = m_pControl ? m_pControl->Item(nIndex) : nullptr;
    return item ? item->strText.Left(260) : CString();
}

void CTabContainer::SetTabText(int nIndex, const char* pszText)
{
    if (!m_pControl) return;
    CString text = pszText ? pszText : "";
    // The strip stores the shortened text, so GetTabText returns that and not the full title.
    m_pControl->SetItemText(nIndex, m_pControl->ShortenText(text, m_pControl->GetItemWidth() - 20));
}

HWND CTabContainer::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetTabCount() ? m_pages[(size_t)nIndex] : nullptr;
}

int CTabContainer::FindPage(HWND hPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), hPage);
    return hPage && it != m_pages.end() ? (int)(it - m_pages.begin()) : -1;
}

int CTabContainer::FindTab(LPARAM lParam) const
{
    return m_pControl ? m_pControl->FindItem(lParam) : -1;
}

LPARAM CTabContainer::GetTabData(int nIndex) const
{
    const CTabItem* item = m_pControl ? m_pControl->Item(nIndex) : nullptr;
    return item ? item->lParam : 0;
}

// ---- the strip's events ------------------------------------------------------------------------

void CTabContainer::OnTabDropped(int nSource, int nTarget)
{
    if (!m_pControl || nSource == nTarget) return;
    CTabItem item;
    if (!m_pControl->GetItem(nSource, item) || !m_pControl->Item(nTarget)) return;
    // The copy goes in before the original is deleted, so the original's index depends on the
    // direction. From 3 to 1, the copy at 1 pushes the original to 4, which is deleted. From 0 to
    // 2, the copy goes in at 3, and deleting 0 brings it to 2.
    if (nTarget < nSource)
    {
        MovePage(nSource, nTarget);
        m_pControl->InsertItem(nTarget, item);
        m_pControl->DeleteItem(nSource + 1);
    }
    else
    {
        MovePage(nSource, nTarget + 1);
        m_pControl->InsertItem(nTarget + 1, item);
        m_pControl->DeleteItem(nSource);
    }
    // The current index follows its page before the dragged tab is activated.
    m_nCurrent = FindPage(m_hCurrentPage);
    m_pControl->SetCurSel(nTarget);
    // Forced, because when the dragged page was the current one its index already equals nTarget.
    ActivateTab(nTarget, true);
}

void CTabContainer::OnWheel(int nDistance)
{
    if (nDistance > 0)
        SelectNextTab();
    else if (nDistance < 0)
        SelectPreviousTab();
}

void CTabContainer::OnTabDoubleClick(int nTab)
{
    if (nTab >= 0 && nTab < GetTabCount() && m_tabHooks.closeTabAt) m_tabHooks.closeTabAt(nTab);
}

void CTabContainer::OnTabRightClick(int nTab)
{
    if (nTab >= 0 && nTab < GetTabCount() && m_tabHooks.showTabMenu) m_tabHooks.showTabMenu(nTab);
}

CString CTabContainer::GetTooltipText(int nTab) const
{
    if (nTab < 0 || nTab >= GetTabCount()) return CString();
    CString text = m_tabHooks.tooltipText ? m_tabHooks.tooltipText(nTab) : CString();
    if (text.IsEmpty()) text = GetTabText(nTab);
    return text.Left(255);
}

// ---- layout and painting -----------------------------------------------------------------------

void CTabContainer::LayOut()
{
    if (!m_pControl) return;
    if (m_pWindow)
    {
        wxSize size = m_pWindow->GetClientSize();
        if (wxWindow* strip = m_pControl->GetWindow())
            strip->SetSize(0, m_bTop ? 0 : size.y - kStripHeight, size.x, kStripHeight);
        else
            m_pControl->SetClientWidth(size.x);
    }
    // The current page, or the first ordinary page under a floating one.
    auto top = std::find(m_stack.begin(), m_stack.end(), m_hCurrentPage);
    // A floating page keeps its own size, so the search goes on to the ordinary page beneath it.
    // Hidden pages are not resized here; they are placed when they are shown.
    for (; m_hCurrentPage && top != m_stack.end(); ++top)
        if (wxWindow* page = WxWindowFromHandle(*top); page && !IsFloating(page))
        {
            PlacePage(page);
            break;
        }
    m_pControl->BalanceTabWidths(m_bAutoResize);
}

void CTabContainer::PaintEmptyArea(wxDC& dc) const
{
    if (AnyOrdinaryPageShown() || !m_bPageSwitch) return;
    RECT rc = GetPageRect();
    wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Shows the pages behind the current one down to and including the first ordinary page, which
// fills the page area and covers what lies deeper.
void CTabContainer::ShowStackedPages(bool bRepaint)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), m_hCurrentPage);
    if (it == m_stack.end()) return;
    for (++it; it != m_stack.end(); ++it)
    {
        wxWindow* page = WxWindowFromHandle(*it);
        if (!page) continue;
        const bool bFloating = IsFloating(page);
        if (!bFloating) PlacePage(page);
        page->Enable();
        page->Show();
        if (bRepaint) page->Refresh();
        if (!bFloating) break;
    }
}

// The resizable border style is the sole mark of a floating page.
bool CTabContainer::IsFloating(wxWindow* pPage)
{
    return pPage && pPage->HasFlag(wxRESIZE_BORDER);
}

void CTabContainer::PlacePage(wxWindow* pPage) const
{
    RECT rc = GetPageRect();
    wxRect want(rc.left, rc.top, std::max(0, (int)(rc.right - rc.left)),
                std::max(0, (int)(rc.bottom - rc.top)));
    if (pPage->GetRect() != want) pPage->SetSize(want);
}

void CTabContainer::RaisePage(HWND hPage)
{
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), hPage), m_stack.end());
    m_stack.insert(m_stack.begin(), hPage);
    if (wxWindow* page = WxWindowFromHandle(hPage)) page->Raise();
}

bool CTabContainer::AnyOrdinaryPageShown() const
{
    for (HWND h : m_pages)
        if (wxWindow* page = WxWindowFromHandle(h); page && !IsFloating(page) && page->IsShown())
            return true;
    return false;
}

void CTabContainer::OnSize(wxSizeEvent& event)
{
    LayOut();
    event.Skip();
}

void CTabContainer::OnPaint(wxPaintEvent&)
{
    if (!m_pWindow) return;
    // The paint DC is made even when nothing will be drawn: a wxWidgets paint handler has to
    // create one, or on some platforms the window stays invalid and is asked to paint again and
    // again.
    wxPaintDC dc(m_pWindow);
    PaintEmptyArea(dc);
}

void CTabContainer::OnErase(wxEraseEvent&)
{
    // The page area is painted in OnPaint; the erase counts as handled.
}

// ---- the plug-in's entries ---------------------------------------------------------------------

namespace
{
// The pointer is not owned here, so it must be set to null before the container goes away.
CTabContainer*& ProcessContainer()
{
    static CTabContainer* container = nullptr;
    return container;
}
} // namespace

CTabContainer* PlugInTabContainer()
{
    return ProcessContainer();
}

void SetPlugInTabContainer(CTabContainer* pContainer)
{
    ProcessContainer() = pContainer;
}

// Each lambda fetches the container when it is called, so the parts can be installed before it
// exists. Without one, the count is 0, the current tab is -1, no tab is home and the other calls
// do nothing.
void InstallTabContainerParts(CTidewellParts& parts)
{
    parts.tabCount = []
    {
        CTabContainer* c = PlugInTabContainer();
        return c ? c->GetTabCount() : 0;
    };
    parts.currentTab = []
    {
        CTabContainer* c = PlugInTabContainer();
        return c ? c->GetCurrentTab() : -1;
    };
    parts.isHomeTab = [](int nTab)
    {
        CTabContainer* c = PlugInTabContainer();
        // A tab whose data is 0 is the home tab. The range check has to come first, because
        // GetTabData also answers 0 for a tab that does not exist.
        return c && nTab >= 0 && nTab < c->GetTabCount() && c->GetTabData(nTab) == 0;
    };
    parts.selectTab = [](int nTab)
    {
        if (CTabContainer* c = PlugInTabContainer()) c->ActivateTab(nTab);
    };
    parts.removeTab = [](int nTab)
    {
        if (CTabContainer* c = PlugInTabContainer()) c->RemoveTab(nTab);
    };
    parts.setHomeTabText = [](const char* pszText)
    {
        if (CTabContainer* c = PlugInTabContainer())
            if (int home = c->FindTab(0); home >= 0) c->SetTabText(home, pszText);
    };
}
