// What the plug-in object asks of the parts that live in its window: the
// home tab with its channel tree, headline list and web view, the tab strip
// and its web page tabs, the hidden browser, the bars and the dialogs. Each
// part fills its entries when it is built, once for the process; tests
// install fakes through CScopedTidewellParts. An empty entry does nothing
// and answers 0 or false, so the plug-in's window works, with less in it,
// before every part exists.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/messages/window_messages.h"

#include <functional>
#include <vector>

class wxWindow;
class CTabControl;
class CTabContainer;

struct CTidewellParts
{
    // The channel tree.
    std::function<void()> loadTreeOnce;
    std::function<void(int nHow)> reloadTree;
    std::function<void()> saveTreeState;
    std::function<void(bool bReload, bool bOnlyDirty)> refreshCounts;
    std::function<void(long nChannelId)> refreshChannelCounts;
    // The new-channel wizard at a page (0 first page, 1 address, 2 OPML) with
    // an address or null; the ChannelID stored, below 1 for none.
    std::function<long(int nPage, const char* pszAddress)> newChannel;
    std::function<void(bool bAll)> updateChannels;
    // Import OPML into the selected group.
    std::function<void()> importOpml;
    // Export the channels as OPML; delete the selected group, folder or
    // channel without asking; a channel from a text typed into the host's
    // address box (the ChannelID stored, below 1 for none).
    std::function<void()> exportOpml;
    std::function<void()> deleteSelectedChannel;
    std::function<long(const char* pszText)> newChannelFromText;
    // Whether a command that needs more than its entry (103: the
    // new-channel wizard) can run; empty: every such command can.
    std::function<bool(UINT nCommand)> isCommandReady;
    std::function<void()> newFolder;
    std::function<void()> newGroup;
    std::function<void()> resetTreeFonts;

    // The headline list.
    std::function<void()> showFindResults;
    // Opens the headlines of a dropped headline reference list in the host
    // browser.
    std::function<void(const char* pszList)> openHeadlineLinks;
    std::function<void(long nChannelId)> showLatestNews;
    std::function<void()> resetHeadlineFonts;
    // A command of the headline list's items (delete, mark), its Select
    // All, and its automatic preview and navigation switches.
    std::function<void(UINT nCommand)> headlineCommand;
    std::function<void()> selectAllHeadlines;
    std::function<void()> toggleAutoPreview;
    std::function<void()> toggleAutoNavigate;

    // The home tab: made in the plug-in window at the rectangle; the tab
    // strip's images; the UI handler on its web view; its place as the first
    // tab; what it shows.
    std::function<bool(HWND hWndParent, const RECT& rc)> createHomeTab;
    std::function<void()> buildTabImages;
    std::function<void()> installUIHandler;
    std::function<void()> addHomeTab;
    std::function<void(const char* pszText)> setHomeTabText;
    std::function<void()> refreshView;
    std::function<long()> shownChannel;
    std::function<void(const char* pszText)> showReadingHeader;
    // The home tab's layouts: headlines or the newspaper (of a section),
    // the reading pane right or below, the reading pane at full size; and
    // whether it shows the newspaper.
    std::function<void()> showHeadlines;
    std::function<void(int nSection)> showNewspaper;
    std::function<void(bool bRight)> setReadingPane;
    std::function<void()> toggleFullReadingPane;
    std::function<bool()> isNewspaper;
    // The home tab goes (saving its layout) when the plug-in window ends,
    // after the jobs have stopped.
    std::function<void()> destroyHomeTab;

    // The tab strip's window over the container's items, a child of the
    // plug-in window (which owns it); empty: the container keeps its items
    // without a window.
    std::function<CTabControl*(wxWindow* pParent, CTabContainer* pOwner)> createTabControl;
    // The page object of a tab (its item data, 0 for the home tab) becomes
    // the active page or stops being it.
    std::function<void(LPARAM lPage, bool bActive)> setPageActive;
    // The title of a page object (a web page tab's), for its tab's tooltip.
    std::function<CString(LPARAM lPage)> pageTitle;
    // The context menu of a tab at the cursor (the context tab is set).
    std::function<void(int nTab)> showTabMenu;
    // A skin was applied: the tool bar and the status bar take its values
    // (and, with bRedraw, rebuild and repaint); likewise the reading pane's
    // header and bars.
    std::function<void(bool bRedraw)> applyBarSkins;
    std::function<void(bool bRedraw)> applyReadingSkin;

    // The tab strip: its pages by index (the home tab is one of them).
    std::function<int()> tabCount;
    std::function<int()> currentTab;
    std::function<bool(int nTab)> isHomeTab;
    std::function<void(int nTab)> selectTab;
    std::function<void(int nTab)> removeTab;
    // A command on the page of a tab: 564 back, 565 forward (the home tab's
    // web view for the home tab), 32773 open in the host browser, the mail,
    // shortcut and favourites commands.
    std::function<void(UINT nCommand, int nTab)> pageCommand;
    // Whether the page of a tab can go back (564) or forward (565).
    std::function<bool(UINT nCommand, int nTab)> pageCommandEnabled;
    // The back (564) or forward (565) history of the current tab's page
    // below its button; false when it has none to show.
    std::function<bool(int nButton)> showHistoryMenu;
    // The web page tabs' messages (3024, 3025, 3039, 3047) and every message
    // the plug-in window itself does not take; the answer is the message's.
    std::function<LRESULT(UINT uMsg, WPARAM wParam, LPARAM lParam)> tabMessage;
    // The tool bar's Customize dialog, modal; true when it ended with OK
    // (the layout and the host's two tool bar options were written).
    std::function<bool(IConfigManager* pConfig)> customizeToolBar;
    // The tool bar's drop-down arrows (the button's command id).
    std::function<void(int nButton)> toolbarDropDown;
    // Whether the web page of a tab took this very feed link over at its
    // last press (its plug-in stored a channel from it); false for the home
    // tab.
    std::function<bool(int nTab, const char* pszAddress)> tabHandledFeedLink;
    // Whether a tab shows the address (compared ignoring case).
    std::function<bool(const char* pszAddress)> tabShowsAddress;
    // The texts of a tab's web page: 0 its title (the document's title,
    // else its address), 1 its address, 2 the browser's name of the
    // location. Empty for the home tab and a page without a browser.
    std::function<CString(int nTab, int nWhich)> tabPageText;
    // The addresses of the start pages the user added ("Add to Start
    // Pages"), opened in tabs when the reader first shows.
    std::function<std::vector<CString>()> startPages;
    // A key or mouse message for the current page (the home tab's web view
    // on the home tab, unless the channel tree or headline list has the
    // focus): the browser keys act on the view; other messages go to the
    // view when the pointer is a mouse message or the focus is in it. True
    // when the page took the message.
    std::function<bool(const MSG& msg)> pageFilterMessage;
    // The web page tabs' answers to the page entries above for a tab other
    // than the home tab (the home tab's entries hand such tabs on to these).
    std::function<void(UINT nCommand, int nTab)> webPageCommand;
    std::function<bool(UINT nCommand, int nTab)> webPageCommandEnabled;
    std::function<bool(int nButton)> webHistoryMenu;
    std::function<bool(const MSG& msg)> webFilterMessage;
    // At the window's end, before the home tab: the web page tabs go.
    std::function<void()> destroyWebTabs;
    // Whether the pointer's window lies in the tab strip.
    std::function<bool(HWND hWnd)> isTabStripWindow;

    // The bars. The tool bar is made inside the plug-in window with its
    // label mode and icon size, its layout loaded and its buttons built; the
    // status bar inside the host's window, writing the web options through
    // the host's configuration manager. Each answers the window's handle as
    // every module of the process names it, nullptr when nothing was made.
    std::function<HWND(HWND hWndPlugIn, LONG nLabelMode, bool bLargeIcons)> createToolBar;
    std::function<HWND(HWND hWndParent, IConfigManager* pConfig)> createStatusBar;
    // The host's tool bar options changed: the buttons are built again.
    std::function<void(LONG nLabelMode, bool bLargeIcons)> rebuildToolBar;
    std::function<bool()> isToolBarVisible;
    // Enables or greys the tool bar's buttons of a command.
    std::function<void(int nCommand, bool bEnable)> enableToolButton;
    // A web flag shown in the status bar's toggle of that pane number.
    std::function<void(int nPane, bool bOn)> showWebFlag;
    // The number of blocked addresses shown in the status bar.
    std::function<void(long nCount)> showAdvertCount;

    // The hidden browser, a child of the plug-in window; *pbOwnDownloads is
    // cleared when its browser has a download manager of its own.
    std::function<bool(HWND hWndParent, bool* pbOwnDownloads)> createHiddenBrowser;
    std::function<void()> destroyHiddenBrowser;

    // The news watch editor, modal; true when a rule changed.
    std::function<bool()> showFilterEditor;
    // The options dialog, modal over the active window.
    std::function<void()> showOptions;

    // At the window's end: the site icon cache stops; the tool bar saves
    // its layout and goes, then the status bar.
    std::function<void()> stopSiteIcons;
    std::function<void()> destroyBars;

    // Whether the network is reachable; empty: the system's answer.
    std::function<bool()> isInternetReachable;
};

// Replaces the process's record.
void InstallTidewellParts(CTidewellParts parts);
// The installed record (read on the user-interface thread).
const CTidewellParts& TidewellParts();

// Installs a record for its lifetime, then restores the one it replaced.
class CScopedTidewellParts
{
public:
    explicit CScopedTidewellParts(CTidewellParts parts);
    ~CScopedTidewellParts();
    CScopedTidewellParts(const CScopedTidewellParts&) = delete;
    CScopedTidewellParts& operator=(const CScopedTidewellParts&) = delete;

private:
    CTidewellParts m_previous;
};
