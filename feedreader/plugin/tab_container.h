// CTabContainer: the pages of the plug-in window (the home tab and the web
// page tabs) shown one at a time under a strip of tabs. It keeps the page
// windows in tab order, index for index with the strip's tab items, the
// current tab, and where the strip lies (top or bottom, shown or hidden,
// tabs or push buttons, fixed or balanced widths). The page rectangle is the
// window's client area less the strip: 23 pixels at the top (the page
// overlaps the strip's lowest 2 pixels) or 25 at the bottom.
//
// A page window with a sizing frame (wxRESIZE_BORDER) is a floating page: it
// keeps its own size and shows above the ordinary page under it. The
// container keeps its own stacking order of the pages (the current page
// first), since child windows have none to ask.
//
// The owner answers the hooks: the page objects' activation, redrawing off
// and on around bringing a page forward, a tab's tooltip, a double click and
// a right click on a tab.
#pragma once

#include "feedreader/plugin/tab_control.h"
#include "platform/base/geometry.h"
#include "platform/ui/messages/window_messages.h"

#include <functional>
#include <memory>
#include <vector>

class wxWindow;
class wxDC;
class wxSizeEvent;
class wxPaintEvent;
class wxEraseEvent;
struct CTidewellParts;

struct CTabContainerHooks
{
    std::function<void(int nTab)> beforeActivate;
    std::function<void(int nTab)> afterActivate;
    std::function<void(HWND hPage)> redrawOff;
    std::function<void(HWND hPage)> redrawOn;
    // A tab's tooltip; empty: the tab's own text.
    std::function<CString(int nTab)> tooltipText;
    std::function<void(int nTab)> closeTabAt;
    std::function<void(int nTab)> showTabMenu;
};

class CTabContainer
{
public:
    static constexpr int kStripHeight = 25;
    static constexpr int kTopPageOffset = 23;

    CTabContainer();
    virtual ~CTabContainer();
    CTabContainer(const CTabContainer&) = delete;
    CTabContainer& operator=(const CTabContainer&) = delete;

    // The window's creation: the strip (pControl, a child of the window that
    // the window owns, or the container's own window-less items when null)
    // with the current styles, laid out along the window.
    void CreateTabStrip(wxWindow* pWindow, CTabControl* pControl);
    // The window's end: pages and strip are gone with it.
    void DestroyTabStrip();
    // The strip's window is going.
    void OnTabControlDestroyed(CTabControl* pControl);

    // Inserts a tab after nAfter (at the end when nAfter + 1 is beyond the
    // last); activates it when bSelect or when it is the first tab. Answers
    // its index.
    int AddTab(int nAfter, const char* pszTitle, HWND hPage, bool bSelect, int nImage = -1,
               LPARAM lParam = 0);
    // Removes a tab and destroys its page. The tab to select: hPageToSelect's
    // when given, else (when the current tab went) the one before it, else the
    // current one, which keeps its page when an earlier tab goes.
    void RemoveTab(int nIndex, HWND hPageToSelect = nullptr);
    void ActivateTab(int nIndex, bool bForce = false);
    void SelectNextTab();
    void SelectPreviousTab();
    void SetTabPosition(bool bTop);
    void ShowTabStrip(bool bVisible);
    void SetPushLike(bool bOn);
    void SetAutoResize(bool bAutoResize);
    RECT GetPageRect() const;
    // Moves a page entry from one place to another (to - 1 when moving right).
    void MovePage(int nFrom, int nTo);
    CString GetTabText(int nIndex) const;
    // Sets the text shortened to the tab's width less 20 pixels.
    void SetTabText(int nIndex, const char* pszText);

    int GetTabCount() const { return (int)m_pages.size(); }
    int GetCurrentTab() const { return m_nCurrent; }
    HWND GetPage(int nIndex) const;
    int FindPage(HWND hPage) const;
    // The tab whose item data is the page object; -1 for none.
    int FindTab(LPARAM lParam) const;
    LPARAM GetTabData(int nIndex) const;
    CTabControl* GetTabControl() const { return m_pControl; }
    bool IsStripVisible() const { return m_bStripVisible; }
    bool IsTabsOnTop() const { return m_bTop; }
    bool IsAutoResize() const { return m_bAutoResize; }
    CTabContainerHooks m_tabHooks;

    // The strip's events: a tab dropped on another, the wheel, the mouse
    // buttons and the tooltip.
    void OnTabDropped(int nSource, int nTarget);
    void OnWheel(int nDistance);
    void OnTabDoubleClick(int nTab);
    void OnTabRightClick(int nTab);
    CString GetTooltipText(int nTab) const;

    // WM_SIZE: the strip along its side, the ordinary page under the current
    // one to the page rectangle, the tabs' widths.
    void LayOut();
    // Paints the page rectangle in the workspace colour when no ordinary page
    // is shown.
    void PaintEmptyArea(wxDC& dc) const;
    // Shows the pages under a floating current page, down to the first
    // ordinary one.
    void ShowStackedPages(bool bRepaint);

private:
    static bool IsFloating(wxWindow* pPage);
    void PlacePage(wxWindow* pPage) const;
    void RaisePage(HWND hPage);
    bool AnyOrdinaryPageShown() const;
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);

    wxWindow* m_pWindow = nullptr;
    CTabControl* m_pControl = nullptr;
    std::unique_ptr<CTabControl> m_pOwnControl;
    std::vector<HWND> m_pages;
    // Pages from the top of the stack down.
    std::vector<HWND> m_stack;
    int m_nCurrent = -1;
    bool m_bPageSwitch = true;
    bool m_bAutoResize = false;
    HWND m_hCurrentPage = nullptr;
    bool m_bTop = true;
    bool m_bPushLike = false;
    bool m_bStripVisible = true;
};

// The plug-in window's container while the window exists (user-interface
// thread); nullptr otherwise.
CTabContainer* PlugInTabContainer();
void SetPlugInTabContainer(CTabContainer* pContainer);
// Fills the tab entries of a parts record (count, current tab, the home tab
// test, selection, removal, the home tab's text) over the plug-in window's
// container. The home tab is the tab without a page object.
void InstallTabContainerParts(CTidewellParts& parts);
