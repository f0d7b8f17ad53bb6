// The plug-in's menus in the host: the menu document (the language file's
// or the built-in one), the window list of the tabs, the command table and
// its handlers, the check marks through the host's menu state service, and
// the items' icons.
#include "feedreader/engine/filter_manager.h"
#include "feedreader/plugin/plugin_icons.h"
#include "feedreader/plugin/plugin_menu.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/store_text.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace
{
// This id names the list itself. An entry's id is the prefix below plus the tab's number counted
// from 1, so the tab at index 2 is news_window_list_3. MakeWindowListXml writes these ids and
// OnMenuWindowList takes them apart, so both must keep the same form.
constexpr const char* kWindowListId = "news_window_list";
constexpr const char* kWindowListPrefix = "news_window_list_";

// Takes text 102 of the language document up to its first newline. If nothing is left, the literal
// word Home stands in, so that the home tab's entry is not blank.
CString HomeText()
{
    CString text;
    CSRMLDocument::Instance()->GetString(text, 102);
    CutAtNewline(text);
    return text.IsEmpty() ? CString("Home") : text;
}
} // namespace

// Ties each command id to a handler. Many ids share one handler, which compares the id again to
// choose its action, so a new command needs a row here and a branch there; without the branch most
// handlers return false.
void CTidewell::AddMenuCommands()
{
    // The reader's commands, in the order the host's menus name them.
    AddMenuCommand("news_new_group", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_new_channel", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_new_folder", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_import", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_export", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_repair", &CTidewell::OnMenuPlugInCommand);
    AddMenuCommand("news_headlines", &CTidewell::OnMenuHomeTabCommand);
    AddMenuCommand("news_newspaper", &CTidewell::OnMenuHomeTabCommand);
    AddMenuCommand("news_reading_pane_right", &CTidewell::OnMenuHomeTabCommand);
    AddMenuCommand("news_reading_pane_bottom", &CTidewell::OnMenuHomeTabCommand);
    AddMenuCommand("news_toolbar_customise", &CTidewell::OnMenuPlugInCommand);
    AddMenuCommand("news_browser_options", &CTidewell::OnMenuPlugInCommand);
    AddMenuCommand("news_window_close", &CTidewell::OnMenuWindowCommand);
    AddMenuCommand("news_window_closeall", &CTidewell::OnMenuWindowCommand);
    AddMenuCommand("news_find", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_filter_editor", &CTidewell::OnMenuPlugInCommand);
    AddMenuCommand("news_filter_execute", &CTidewell::OnMenuPlugInCommand);
    AddMenuCommand("news_delete_item", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_delete_channel", &CTidewell::OnMenuChannelCommand);
    AddMenuCommand("news_select_all", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_important", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_unimportant", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_read", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_unread", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_archived", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_mark_item_unarchived", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_auto_preview", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_auto_navigate", &CTidewell::OnMenuHeadlineCommand);
    AddMenuCommand("news_reading_pane_fullsize", &CTidewell::OnMenuHomeTabCommand);
    // The list is registered under its own id, while its handler expects the id of the chosen
    // entry, prefix and number together.
    AddMenuList(kWindowListId, &CTidewell::OnMenuWindowList);
}

// ---- the host's calls -------------------------------------------------------------------------

HRESULT CTidewell::GetMenuXml(BOOL bAlways, BSTR* pbstrXml)
{
    if (!pbstrXml) return E_POINTER;
    // Unless bAlways is set, the menu is given out only while the plug-in is active.
    if (!bAlways && !m_bActive) return E_FAIL;
    // The language file's own menu, else the built-in one.
    CString text = CSRMLDocument::Instance()->GetMenuText(129);
    if (text.IsEmpty()) text = BuiltInMenuXml();
    // The text is parsed before anything is allocated, so malformed XML ends in E_FAIL with no
    // string handed out. The icon table is rebuilt from the same document the host is about to
    // receive, which keeps icons and menu in step.
    pugi::xml_document doc;
    if (!doc.load_string(text.GetString())) return E_FAIL;
    RebuildIconTable(doc);
    *pbstrXml = SysAllocStringUtf8(text);
    return *pbstrXml ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTidewell::GetListMenuXml(BSTR bstrListId, BSTR* pbstrXml)
{
    if (!pbstrXml) return E_POINTER;
    // Another list's id counts as success without text: S_OK comes back and *pbstrXml keeps what
    // the caller put there.
    if (Utf8FromBstr(bstrListId) != kWindowListId) return S_OK;
    *pbstrXml = SysAllocStringUtf8(MakeWindowListXml());
    return *pbstrXml ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTidewell::ExecuteMenuCommand(BSTR bstrCommand)
{
    // An id without a handler and a handler that returns false look the same to the host: both
    // give E_FAIL.
    return DispatchMenuCommand(Utf8FromBstr(bstrCommand)) ? S_OK : E_FAIL;
}

// Pushes the current check marks and greyed states to the host. Each group is skipped when the
// parts or options it reads are not there, which leaves those items as they were.
HRESULT CTidewell::UpdateMenuStates()
{
    constexpr LONG MenuGrayed = 1;
    CComPtr<IMenuState> state;
    // With no site, or a site without the menu state service, there is nothing to mark, and that
    // is not an error.
    if (!m_site.Site() || FAILED(state.QueryFrom(m_site.Site(), IID_IMenuState))) return S_OK;
    // An unchecked item is sent 0 rather than passed over, because a mark set by an earlier call
    // would otherwise stay.
    auto set = [&](const char* pszCommand, bool bChecked)
    {
        CComBSTR command(pszCommand);
        state->SetMenuState(PlugInDispatch(), command, bChecked ? 8 : 0);
    };
    const CTidewellParts& parts = TidewellParts();
    // The two views exclude each other, so both items are set from one answer and exactly one
    // carries the mark.
    if (parts.isNewspaper)
    {
        bool newspaper = parts.isNewspaper();
        set("news_headlines", !newspaper);
        set("news_newspaper", newspaper);
    }
    // Window > Close closes the current tab unless it is the home tab, and
    // Close All every tab but the home tab: with nothing to close they are
    // greyed (MF_GRAYED) rather than doing nothing.
    if (parts.tabCount && parts.currentTab && parts.isHomeTab)
    {
        const int current = parts.currentTab();
        // A negative index means no current tab; testing it first keeps it from reaching
        // isHomeTab.
        const bool closable = current >= 0 && !parts.isHomeTab(current);
        bool others = false;
        // Stops at the first tab that is not the home tab. With the home tab at 0 and a page at 1,
        // the second round sets others and Close All is enabled; with the home tab alone it stays
        // greyed.
        for (int i = 0, n = parts.tabCount(); i < n && !others; ++i)
            others = !parts.isHomeTab(i);
        CComBSTR close("news_window_close"), closeAll("news_window_closeall");
        state->SetMenuState(PlugInDispatch(), close, closable ? 0 : MenuGrayed);
        state->SetMenuState(PlugInDispatch(), closeAll, others ? 0 : MenuGrayed);
    }
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        // Only the value 1 means the right-hand pane; every other value marks the bottom one.
        bool right = options->m_nReadingPane == 1;
        set("news_reading_pane_right", right);
        set("news_reading_pane_bottom", !right);
        set("news_auto_preview", options->m_bAutoPreview);
        set("news_auto_navigate", options->m_bAutoNavigate);
    }
    return S_OK;
}

HRESULT CTidewell::GetCommandIcon(BSTR bstrCommand, HICON* phIcon)
{
    if (!phIcon) return E_POINTER;
    *phIcon = nullptr;
    CString name = GetIconName(Utf8FromBstr(bstrCommand));
    // The output is already null here, so a command without an icon name fails with no stale
    // handle left behind.
    if (name.IsEmpty()) return E_FAIL;
    // An icon name the language file defines as a number names the icon of
    // that number.
    int number = CSRMLDocument::Instance()->GetDefine(name);
    *phIcon =
        number ? LoadTidewellIcon((UINT)number, 16) : LoadTidewellNamedIcon("\"" + name + "\"", 16);
    return *phIcon ? S_OK : E_FAIL;
}

HRESULT CTidewell::GetPopupIcon(BSTR bstrMenu, HICON* phIcon)
{
    if (!phIcon) return E_POINTER;
    *phIcon = nullptr;
    // Popups are looked up with a plus sign in front of their name, so a popup called View is
    // found as +View and cannot be mistaken for a command called View. Unlike in GetCommandIcon,
    // the name found is not tried as a number.
    CString name = GetIconName("+" + Utf8FromBstr(bstrMenu));
    if (name.IsEmpty()) return E_FAIL;
    *phIcon = LoadTidewellNamedIcon("\"" + name + "\"", 16);
    return *phIcon ? S_OK : E_FAIL;
}

// ---- the window list ---------------------------------------------------------------------------

CString CTidewell::MakeWindowListXml() const
{
    const CTidewellParts& parts = TidewellParts();
    CString xml = "<?xml version=\"1.0\"?><menu>";
    // Without a tab counter the count is 0, and the result is a well-formed menu with no items.
    const int count = parts.tabCount ? parts.tabCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        CString item;
        if (parts.isHomeTab && parts.isHomeTab(i))
            item.Format("<item label=\"%s\" id=\"%s%d\"/>", XmlEscape(HomeText()).GetString(),
                        kWindowListPrefix, i + 1);
        else
        {
            CString title = parts.tabPageText ? parts.tabPageText(i, 0) : CString();
            CString address = parts.tabPageText ? parts.tabPageText(i, 1) : CString();
            // The title is shortened before it is escaped. The other way round, the cut could fall
            // inside an entity such as &amp; and break the XML. An empty title becomes a dash so
            // that the entry can still be seen and clicked.
            title = TruncateWithDots(title, 50);
            if (title.IsEmpty()) title = " - ";
            item.Format("<item label=\"%s\" id=\"%s%d\" tip=\"%s\"/>", XmlEscape(title).GetString(),
                        kWindowListPrefix, i + 1, XmlEscape(address).GetString());
        }
        xml += item;
    }
    xml += "</menu>";
    return xml;
}

// ---- the handlers ------------------------------------------------------------------------------

bool CTidewell::OnMenuWindowList(const CString& strCommand)
{
    // The tab's number after the prefix, 1 for the first tab.
    const CString number = strCommand.Mid((int)std::strlen(kWindowListPrefix));
    const char* digits = number.GetString();
    char* end = nullptr;
    long n = std::strtol(digits, &end, 10);
    // The whole rest of the id must be a number of at least 1: 3 passes, while 3x, 0 and an empty
    // rest are refused.
    if (end == digits || *end != '\0' || n < 1) return false;
    const CTidewellParts& parts = TidewellParts();
    // The comparison is made on the long, before the cast, so an oversized number is refused
    // instead of wrapping. With four tabs, news_window_list_3 selects index 2 and
    // news_window_list_5 is refused.
    if (!parts.tabCount || !parts.selectTab || n > parts.tabCount()) return false;
    parts.selectTab((int)n - 1);
    return true;
}

bool CTidewell::OnMenuWindowCommand(const CString& strCommand)
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.tabCount || !parts.removeTab) return false;
    // Every id other than news_window_close closes all tabs, so no further command may be routed
    // here without a branch of its own.
    if (strCommand == "news_window_close")
        CloseCurrentTab();
    else
        CloseAllTabs();
    return true;
}

// Sends a command to the plug-in window as WM_COMMAND, with the id in the low word and nHigh in
// the high word: 125 with 1 gives 65536 + 125 = 65661. SendMessage returns only after the window
// has handled it. True means the command was delivered, not that it had an effect.
bool CTidewell::SendWindowCommand(UINT nId, UINT nHigh)
{
    HWND hWnd = m_window.GetHwnd();
    if (!hWnd || !IsCommandAvailable(nId)) return false;
    SendMessage(hWnd, WM_COMMAND, (WPARAM)((nHigh << 16) | (nId & 0xFFFF)), 0);
    return true;
}

bool CTidewell::OnMenuPlugInCommand(const CString& strCommand)
{
    const CTidewellParts& parts = TidewellParts();
    if (strCommand == "news_repair")
    {
        // The repair is only queued here, and true says no more than that; without a window it is
        // refused.
        if (!m_window.GetHwnd()) return false;
        QueueAutoRepair();
        return true;
    }
    if (strCommand == "news_toolbar_customise") return CustomizeToolBar();
    if (strCommand == "news_browser_options") return ShowOptions();
    if (strCommand == "news_filter_editor") return SendWindowCommand(209, 0);
    if (strCommand == "news_filter_execute")
    {
        CFilterManager* filters = CFilterManager::Instance();
        // Succeeds only if a filter manager exists and its run reports success.
        return filters && filters->Execute();
    }
    (void)parts;
    return false;
}

bool CTidewell::OnMenuChannelCommand(const CString& strCommand)
{
    const CTidewellParts& parts = TidewellParts();
    // New group and new folder share command 125 and differ only in the high word, 1 or 0. The
    // parts' functions are not called here; their presence merely decides whether the command is
    // sent.
    if (strCommand == "news_new_group") return parts.newGroup && SendWindowCommand(125, 1);
    if (strCommand == "news_new_folder") return parts.newFolder && SendWindowCommand(125, 0);
    if (strCommand == "news_new_channel") return SendWindowCommand(103, 0);
    // Calling an empty std::function throws, so an action that is not installed is reported as not
    // handled instead.
    auto run = [](const std::function<void()>& action)
    {
        if (!action) return false;
        action();
        return true;
    };
    if (strCommand == "news_import") return run(parts.importOpml);
    if (strCommand == "news_export") return run(parts.exportOpml);
    if (strCommand == "news_delete_channel") return run(parts.deleteSelectedChannel);
    return false;
}

bool CTidewell::OnMenuHomeTabCommand(const CString& strCommand)
{
    const CTidewellParts& parts = TidewellParts();
    // Each branch tests the id together with its function, so a known id whose function is not
    // installed falls through to the final false.
    if (strCommand == "news_headlines" && parts.showHeadlines)
        parts.showHeadlines();
    else if (strCommand == "news_newspaper" && parts.showNewspaper)
        parts.showNewspaper(0);
    else if (strCommand == "news_reading_pane_right" && parts.setReadingPane)
        parts.setReadingPane(true);
    else if (strCommand == "news_reading_pane_bottom" && parts.setReadingPane)
        parts.setReadingPane(false);
    else if (strCommand == "news_reading_pane_fullsize" && parts.toggleFullReadingPane)
        parts.toggleFullReadingPane();
    else
        return false;
    return true;
}

bool CTidewell::OnMenuHeadlineCommand(const CString& strCommand)
{
    const CTidewellParts& parts = TidewellParts();
    // The item commands of the headline list by menu id.
    static const struct
    {
        const char* id;
        UINT command;
    } kItemCommands[] = {{"news_delete_item", 32783},           {"news_mark_item_important", 32774},
                         {"news_mark_item_unimportant", 32807}, {"news_mark_item_read", 32775},
                         {"news_mark_item_unread", 32776},      {"news_mark_item_archived", 32779},
                         {"news_mark_item_unarchived", 32780}};
    // An id found in the table ends the search either way: without headlineCommand it is refused,
    // not tried against the commands below.
    for (const auto& item : kItemCommands)
        if (strCommand == item.id)
        {
            if (!parts.headlineCommand) return false;
            parts.headlineCommand(item.command);
            return true;
        }
    if (strCommand == "news_find") return SendWindowCommand(107, 0);
    // A copy of the chosen function runs, so it stays valid even if the entry in the parts is
    // replaced meanwhile. It stays empty for an unknown id or an entry that is not set, and both
    // are refused.
    std::function<void()> action;
    if (strCommand == "news_select_all")
        action = parts.selectAllHeadlines;
    else if (strCommand == "news_auto_preview")
        action = parts.toggleAutoPreview;
    else if (strCommand == "news_auto_navigate")
        action = parts.toggleAutoNavigate;
    if (!action) return false;
    action();
    return true;
}
