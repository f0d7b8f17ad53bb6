// The web page tabs of the plug-in window: each a web view (CNewsPaper) in
// a tab of the strip, opened on request of the user, the panes, pages that
// ask for a new window, the automation interface and drops. This file owns
// the views, answers the plug-in window's tab messages (3024 and 3039 open
// a tab, 3025 retitles one, 3047 selects the tab of a view), the page
// commands of the tab menu and the tool bar, the tab menu, the history
// menus and the keys handed to a page.
#pragma once

#include "feedreader/plugin/tidewell_parts.h"
#include "platform/base/cstring.h"

class CNewsPaper;

// Opens the address in a new tab after the last: nActivation 0 in front or
// behind as the host's option "Web ActiveNewWindow" says, 1 in front, any
// other value behind. An empty address or "about:blank" is not navigated
// to. 1 when the view was made, else 0.
int OpenInNewTab(const char* pszAddress, int nActivation);
// A page's new window (message 3024 sent by its view, see
// CNewsPaper::OnNewWindow): a tab opened as OpenInNewTab with activation 0,
// whose browser, made related to the page's, is put in *ppBrowser and loads
// the page's request itself. Without such a browser *ppBrowser stays
// nullptr and the tab loads the address. 1 when the view was made, else 0.
int OpenNewWindowTab(const char* pszAddress, void** ppBrowser);
// The text of a tab: the address (or a title) shortened to nLimit bytes and
// "..", the limit being the long one when the tabs size to their text, else
// 8; "NewsPaper" for an empty address.
CString WebTabText(const char* pszText, int nLongLimit, bool bAutoResize);
// Message 3025: the tab whose page is the view's window takes the title.
void RetitleTab(const char* pszTitle, HWND hView);
// The view of a tab; nullptr for the home tab or no tab.
CNewsPaper* WebTabView(int nTab);
// A page object of the tab strip made active or not (nothing for another).
void SetWebTabViewActive(LPARAM lPage, bool bActive);
// 0 the page title (the document's title, else the address), 1 the
// address, 2 the browser's name for the location (its title, else the
// address); empty without a browser.
CString WebPageText(CNewsPaper* pView, int nWhich);
// A key or mouse message for a view: the browser keys act on it and are
// taken; other messages stay with the browser, which has them already.
bool FilterViewMessage(CNewsPaper* pView, const MSG& msg);
// Removes every web page tab with its view (at the window's end).
void DestroyWebTabs();

// Fills the entries of the web page tabs in the parts record; the tab
// container's entries must be there first (its removal is wrapped so that
// a view goes with its tab).
void InstallWebTabParts(CTidewellParts& parts);
