// Process-wide records of the plug-in that exist from the library's load to
// its unload: the tool bar button tables with the news tool bar's default
// layout, the two list-tree event types, and the conversion of UTF-16 texts
// from the host to our system code page (UTF-8). Each first-use holder and
// each registered singleton class has its own lock, made by static
// initialisation (platform/base/singleton_holder.h, CSingletonBaseT).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>
#include <vector>
#include <wx/event.h>

// One row of a tool bar's button table (44 bytes, as the tool bar base reads
// it): the command id, which is also the number of the button's "label\ntip"
// text; the style (1 separator, 8 drop-down, 0 plain); the image index; the
// show-text flag used by the "text labels on right" mode; a fixed label
// (empty in every table, so the language text is used).
struct ToolbarButtonInfo
{
    int nCommandId;
    int nStyle;
    int nImage;
    BYTE bShowText;
    char szText[31];
};
static_assert(sizeof(ToolbarButtonInfo) == 44, "the button record is 44 bytes");

// A text dropped on a pane that is none of the panes' own reference lists:
// the plug-in window takes it as a drop on itself (sent; lParam the text,
// valid during the call).
constexpr UINT WM_TIDEWELL_DROPPED_TEXT = 3102;
// A page's script called one of the reader's automation methods through its
// external object (sent; lParam a CPageAutomationCall, valid during the
// call, whose result is filled in): "Subscribe" and "Subscribe2" take a web
// or feed address, "Navigate" a web address; anything else is refused with
// a status text.
constexpr UINT WM_TIDEWELL_PAGE_CALL = 3104;
struct CPageAutomationCall
{
    const char* pszMethod;
    const char* pszText;
    const char* pszType;
    // The method's answer as the automation interface gives it (1 when the
    // wizard stored a channel, 1 for Execute); 0 for a refused call.
    long nResult = 0;
};
constexpr int BTNS_SEP = 1;
constexpr int BTNS_DROPDOWN = 8;

// The news tool bar (8 rows), the search engines list tool bar of the
// options page (3 rows), the reading pane tool bar (10 rows) and the reading
// pane window bar (4 rows).
extern const ToolbarButtonInfo g_NewsToolbarButtons[8];
extern const ToolbarButtonInfo g_SearchEngineToolbarButtons[3];
extern const ToolbarButtonInfo g_ReadingPaneToolbarButtons[10];
extern const ToolbarButtonInfo g_ReadingPaneWinbarButtons[4];
// The news tool bar's rows in display order until a stored layout
// ("Button%d" values) replaces it.
extern const int g_NewsToolbarDefaultLayout[9];

// The list-tree control's delayed update messages, as wx event types
// ("ListTree_DelayUpdate", "ListTree_DelayUpdateHScrollBar").
wxDECLARE_EVENT(EVT_LISTTREE_DELAYUPDATE, wxCommandEvent);
wxDECLARE_EVENT(EVT_LISTTREE_DELAYUPDATEHSCROLLBAR, wxCommandEvent);

// A UTF-16 text (a BSTR or another text from the host or the browser) in our
// system code page, UTF-8. A null text gives an empty string.
CString WideToString(const char16_t* pszText);

// The plug-in's named events besides "stopdownload" (platform/net/net_event.h):
// "shutdown", set when the plug-in window goes so that workers end, and
// "downloaddone". Manual-reset; made not signalled at start-up.
class CWaitEvent;
CWaitEvent& GetShutdownEvent();
CWaitEvent& GetDownloadDoneEvent();

// Whether the web views handle their downloads themselves; true until the
// hidden browser finds a download manager of its own.
bool WebViewsOwnDownloads();
void SetWebViewsOwnDownloads(bool bOwn);
