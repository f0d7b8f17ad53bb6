/*
 * Holds the tool bar tables and the small pieces of state that the whole plug-in shares. The
 * tables are constant data; the two wait events are made on the first call of their getters, and
 * the download flag is an atomic that can be read and set from different threads without a lock.
 */
#include "feedreader/plugin/plugin_globals.h"

#include "platform/base/code_page.h"
#include "platform/base/wait_event.h"

#include <atomic>

const ToolbarButtonInfo g_NewsToolbarButtons[8] = {
    {0, BTNS_SEP, 0, 0, ""},
    {564, BTNS_DROPDOWN, 0, 1, ""},
    {565, BTNS_DROPDOWN, 1, 0, ""},
    {102, 0, 4, 1, ""},
    {103, 0, 6, 1, ""},
    {105, BTNS_DROPDOWN, 3, 1, ""},
    {107, 0, 5, 1, ""},
    {209, 0, 7, 1, ""},
};

const ToolbarButtonInfo g_SearchEngineToolbarButtons[3] = {
    {560, 0, 0, 1, ""},
    {561, 0, 1, 1, ""},
    {562, 0, 2, 1, ""},
};

const ToolbarButtonInfo g_ReadingPaneToolbarButtons[10] = {
    {0, BTNS_SEP, 0, 0, ""}, {564, 0, 0, 0, ""}, {565, 0, 1, 0, ""}, {818, 0, 2, 0, ""},
    {819, 0, 3, 0, ""},      {810, 0, 4, 0, ""}, {811, 0, 5, 0, ""}, {809, 0, 6, 0, ""},
    {812, 0, 6, 0, ""},      {831, 0, 7, 0, ""},
};

// The image numbers go on from 8, after the 0 to 7 of the reading pane's tool bar.
const ToolbarButtonInfo g_ReadingPaneWinbarButtons[4] = {
    {0, BTNS_SEP, 0, 0, ""},
    {813, 0, 8, 0, ""},
    {829, 0, 9, 0, ""},
    {830, 0, 10, 0, ""},
};

// Each entry is a row index in g_NewsToolbarButtons, not a command id. Row 0, the separator, is
// used twice, which makes nine places out of eight rows.
const int g_NewsToolbarDefaultLayout[9] = {1, 2, 3, 0, 4, 5, 0, 6, 7};

wxDEFINE_EVENT(EVT_LISTTREE_DELAYUPDATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LISTTREE_DELAYUPDATEHSCROLLBAR, wxCommandEvent);

CString WideToString(const char16_t* pszText)
{
    if (!pszText || !*pszText) return CString();
    // The length of -1 makes the count include the closing zero: "abc" gives 4, and the last
    // resize brings the string back to 3.
    int n = WideCharToMultiByte(CP_ACP, 0, pszText, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return CString();
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, 0, pszText, -1, out.data(), n, nullptr, nullptr);
    out.resize((size_t)n - 1);
    return CString(std::move(out));
}

CWaitEvent& GetShutdownEvent()
{
    // Never deleted, so a thread still running while the process's statics are destroyed can go on
    // using it.
    static CWaitEvent* event = new CWaitEvent(true, false);
    return *event;
}

CWaitEvent& GetDownloadDoneEvent()
{
    static CWaitEvent* event = new CWaitEvent(true, false);
    return *event;
}

namespace
{
std::atomic<bool> g_bWebViewsOwnDownloads{true};
} // namespace

bool WebViewsOwnDownloads()
{
    return g_bWebViewsOwnDownloads.load();
}

void SetWebViewsOwnDownloads(bool bOwn)
{
    g_bWebViewsOwnDownloads.store(bOwn);
}
