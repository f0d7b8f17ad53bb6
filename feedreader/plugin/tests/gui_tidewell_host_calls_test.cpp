// The plug-in object's answers to the host's menus, search box, key filter,
// window bar and automation calls (run under xvfb-run), with fake parts.
#include "plugin_test_util.h"
#include "tidewell_life_fixture.h"

// ---- the host's menus, search box, key filter and window bar --------------------------------

namespace
{
// A fixture whose parts also log the web page tabs' and the menus' entries.
class TidewellHostCallsTest : public TidewellLifeTest
{
protected:
    // Starts from the fixture's own parts and replaces or adds the ones these tests compare. The
    // lambdas keep `this` rather than copies of the members, so a test may change m_bNewspaper or
    // the title lists after the start and the plug-in sees the new values; the parts must not
    // outlive the fixture.
    CTidewellParts HostParts()
    {
        CTidewellParts p = MakeParts();
        auto log = [this](std::string s) { m_log.push_back(std::move(s)); };
        p.tabMessage = [log](UINT uMsg, WPARAM wParam, LPARAM lParam)
        {
            log("tabMessage " + std::to_string(uMsg) + " " + (const char*)wParam + " " +
                std::to_string((long)lParam));
            return (LRESULT)1;
        };
        p.tabPageText = [this](int nTab, int nWhich)
        {
            // Which 0 is the title, anything else the address. The index is not checked, so both
            // lists need an entry for every tab a test asks about.
            return CString(nWhich == 0 ? m_titles[(size_t)nTab].c_str()
                                       : m_addresses[(size_t)nTab].c_str());
        };
        p.openHeadlineLinks = [log](const char* psz)
        { log(std::string("openHeadlineLinks ") + psz); };
        p.newChannelFromText = [log](const char* psz)
        {
            log(std::string("newChannelFromText ") + psz);
            return 0L;
        };
        // The text argument is left unnamed and does not reach the log; only the wizard's page
        // number can be compared.
        p.newChannel = [log](int nPage, const char*)
        {
            log("newChannel " + std::to_string(nPage));
            return 0L;
        };
        p.showHeadlines = [log] { log("showHeadlines"); };
        p.showNewspaper = [log](int n) { log("showNewspaper " + std::to_string(n)); };
        p.setReadingPane = [log](bool bRight) { log("setReadingPane " + std::to_string(bRight)); };
        p.isNewspaper = [this] { return m_bNewspaper; };
        p.headlineCommand = [log](UINT n) { log("headlineCommand " + std::to_string(n)); };
        p.isTabStripWindow = [this](HWND h) { return h == m_hStrip; };
        return p;
    }
    // The parts have to be in force before Start(), because the start-up itself already calls some
    // of them. The previous set is let go first, so that two scoped sets do not overlap.
    void StartWith(CTidewellParts parts)
    {
        PrepareDatabase(false, false);
        m_parts.reset();
        m_parts.emplace(std::move(parts));
        Start();
    }
    // Builds a key press with no window and no modifier in it; Ctrl and Shift come from the scoped
    // key state of the test. The caller supplies the message time.
    MSG Key(int nKey, DWORD time)
    {
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = (WPARAM)nKey;
        msg.time = time;
        return msg;
    }

    // Indexed by tab, 0 being the home tab. The quotes, ampersand and angle brackets of entry 1
    // are there to need escaping in XML; the empty entry 2 makes the window list fall back to " -
    // ".
    std::vector<std::string> m_titles{"", "A \"quoted\" & <odd> title", ""};
    std::vector<std::string> m_addresses{"", "http://127.0.0.1/a?b=1&c=2", "http://127.0.0.1/b"};
    bool m_bNewspaper = false;
    // A made-up handle that isTabStripWindow only compares; no window stands behind it.
    HWND m_hStrip = (HWND)0x1234;
};

TEST_F(TidewellHostCallsTest, TheWindowListNamesEveryTabAndItsCommandsSelectThem)
{
    StartWith(HostParts());
    CComPtr<IPlugInMenu> menu;
    ASSERT_EQ(menu.QueryFrom(m_plugin, IID_IPlugInMenu), S_OK);
    CComBSTR list("news_window_list");
    BSTR xml = nullptr;
    // A missing out pointer is reported as E_POINTER, even for a list id the plug-in knows.
    EXPECT_EQ(menu->GetListMenuXml(list, nullptr), E_POINTER);
    ASSERT_EQ(menu->GetListMenuXml(list, &xml), S_OK);
    CString text = Utf8FromBstr(xml);
    SysFreeString(xml);
    // Quotes and ampersands in a title still make a well-formed list.
    pugi::xml_document doc;
    // The parser turns entities back into characters, so the labels and tips below compare with
    // the raw title and address, not with their escaped form.
    ASSERT_TRUE(doc.load_string(text.GetString())) << text.GetString();
    std::vector<std::string> items;
    for (pugi::xml_node item : doc.child("menu").children("item"))
        items.push_back(std::string(item.attribute("label").value()) + "|" +
                        item.attribute("id").value() + "|" + item.attribute("tip").value());
    // The ids count from 1 while the tabs count from 0: tab 2 is news_window_list_3. The home tab
    // is labelled "Home" although its title here is empty, and it has no tip.
    EXPECT_EQ(items, (std::vector<std::string>{
                         "Home|news_window_list_1|",
                         "A \"quoted\" & <odd> title|news_window_list_2|http://127.0.0.1/a?b=1&c=2",
                         " - |news_window_list_3|http://127.0.0.1/b"}));
    // Another list id leaves the answer untouched.
    BSTR untouched = (BSTR)0x1;
    // The marker is neither null nor a real string, so a call that merely cleared the pointer
    // would be noticed too. It must not be freed.
    CComBSTR other("sys_favorites");
    EXPECT_EQ(menu->GetListMenuXml(other, &untouched), S_OK);
    EXPECT_EQ(untouched, (BSTR)0x1);

    struct Case
    {
        // The number after the last underscore is the tab plus one: 3 selects tab 2 and 1 selects
        // tab 0. Zero, a letter, no digits and 9, which is past the three tabs, fail and leave the
        // current tab as the case before left it.
        const char* command;
        HRESULT hr;
        int current;
    } cases[] = {{"news_window_list_3", S_OK, 2},    {"news_window_list_1", S_OK, 0},
                 {"news_window_list_0", E_FAIL, 0},  {"news_window_list_x", E_FAIL, 0},
                 {"news_window_list_", E_FAIL, 0},   {"news_window_list_9", E_FAIL, 0},
                 {"news_no_such_command", E_FAIL, 0}};
    for (const Case& c : cases)
    {
        CComBSTR command(c.command);
        EXPECT_EQ(menu->ExecuteMenuCommand(command), c.hr) << c.command;
        EXPECT_EQ(m_nCurrent, c.current) << c.command;
    }
}

TEST_F(TidewellHostCallsTest, MenuCommandsRunTheirPartsAndFailWithoutThem)
{
    CTidewellParts parts = HostParts();
    StartWith(parts);
    CComPtr<IPlugInMenu> menu;
    ASSERT_EQ(menu.QueryFrom(m_plugin, IID_IPlugInMenu), S_OK);
    struct Case
    {
        // The whole log entry is compared, so the argument counts as well: the right and the
        // bottom reading pane share one part and differ only in the 1 or 0 it is given.
        const char* command;
        const char* logged;
    } cases[] = {{"news_new_group", "newGroup"},
                 {"news_new_folder", "newFolder"},
                 {"news_headlines", "showHeadlines"},
                 {"news_newspaper", "showNewspaper 0"},
                 {"news_reading_pane_right", "setReadingPane 1"},
                 {"news_reading_pane_bottom", "setReadingPane 0"},
                 {"news_mark_item_read", "headlineCommand 32775"},
                 {"news_mark_item_unimportant", "headlineCommand 32807"},
                 {"news_delete_item", "headlineCommand 32783"}};
    for (const Case& c : cases)
    {
        size_t mark = Mark();
        CComBSTR command(c.command);
        EXPECT_EQ(menu->ExecuteMenuCommand(command), S_OK) << c.command;
        // Comparing with a one-element list also proves that the command ran no second logging
        // part.
        EXPECT_EQ(Since(mark), std::vector<std::string>{c.logged}) << c.command;
    }
    // Without their parts the same commands do nothing and say so.
    CTidewellParts bare = MakeParts();
    // MakeParts() brings a newGroup part of its own, so it is cleared here; the parts of the other
    // commands in the list come only with HostParts().
    bare.newGroup = nullptr;
    // Swapped in while the plug-in is already running: the commands have to look their part up
    // when they run, not remember the one from the start. The scope ends with the test, before the
    // fixture's own parts go.
    CScopedTidewellParts without(bare);
    for (const char* command : {"news_new_group", "news_headlines", "news_mark_item_read",
                                "news_export", "news_select_all", "news_browser_options"})
    {
        size_t mark = Mark();
        CComBSTR id(command);
        EXPECT_EQ(menu->ExecuteMenuCommand(id), E_FAIL) << command;
        EXPECT_TRUE(Since(mark).empty()) << command;
    }
}

TEST_F(TidewellHostCallsTest, TheMenuDocumentItsIconsAndCheckStatesReachTheHost)
{
    StartWith(HostParts());
    CComPtr<IPlugInMenu> menu;
    ASSERT_EQ(menu.QueryFrom(m_plugin, IID_IPlugInMenu), S_OK);
    BSTR xml = nullptr;
    // The pointer is checked before the page's state: the same FALSE with a valid pointer gives
    // E_FAIL on the next call.
    EXPECT_EQ(menu->GetMenuXml(FALSE, nullptr), E_POINTER);
    // Only asked for always while the page is not active.
    EXPECT_EQ(menu->GetMenuXml(FALSE, &xml), E_FAIL);
    ASSERT_EQ(menu->GetMenuXml(TRUE, &xml), S_OK);
    pugi::xml_document doc;
    // The converted text is a temporary that lasts until the end of this statement. load_string
    // copies what it parses, so the BSTR can be freed straight after.
    ASSERT_TRUE(doc.load_string(Utf8FromBstr(xml).GetString()));
    SysFreeString(xml);
    pugi::xml_node root = doc.child("menu");
    EXPECT_STREQ(root.attribute("id").value(), "IDR_XML_MENU");
    std::vector<std::string> tops;
    // Looks only at the direct children of the root; submenus further down are not in this list.
    for (pugi::xml_node top : root.children("menu"))
        tops.push_back(top.attribute("id").value());
    EXPECT_EQ(tops, (std::vector<std::string>{"sys_file", "news_edit", "sys_view", "sys_tools",
                                              "news_window"}));
    // The placeholder's id is the one the host hands to GetListMenuXml to have the open tabs
    // filled in.
    EXPECT_TRUE(doc.select_node("//list[@id='news_window_list']"));
    // Every command of the document has a handler.
    for (pugi::xpath_node item : doc.select_nodes("//item[@id]"))
        EXPECT_TRUE(m_object->HasMenuCommand(item.node().attribute("id").value()))
            << item.node().attribute("id").value();
    // A fixed count: adding or removing a menu command means changing this number as well.
    EXPECT_EQ(m_object->MenuCommandCount(), 29u);

    // Icons: the commands' and the submenus' of the document.
    struct Case
    {
        // Chooses between the two icon calls: true asks GetPopupIcon, false GetCommandIcon. A menu
        // or command without a picture has to fail and leave the handle null.
        bool popup;
        const char* id;
        HRESULT hr;
    } cases[] = {{false, "news_find", S_OK},         {false, "news_import", S_OK},
                 {false, "news_repair", E_FAIL},     {true, "news_new_group", S_OK},
                 {true, "news_filter_editor", S_OK}, {true, "news_edit", E_FAIL}};
    for (const Case& c : cases)
    {
        HICON icon = nullptr;
        CComBSTR id(c.id);
        HRESULT hr = c.popup ? menu->GetPopupIcon(id, &icon) : menu->GetCommandIcon(id, &icon);
        EXPECT_EQ(hr, c.hr) << c.id;
        EXPECT_EQ(icon != nullptr, c.hr == S_OK) << c.id;
        if (const wxIcon* wx = WxIconFromHandle(icon))
        {
            EXPECT_EQ(wx->GetWidth(), 16);
        }
        // The returned handle belongs to the caller, so it is destroyed here for either kind of
        // icon.
        if (icon) DestroyIcon(icon);
    }

    // The check marks through the host's menu state service.
    m_bNewspaper = true;
    // Set so that the expected states differ within each pair: newspaper is checked (8) and
    // headlines is not, right is checked and bottom is not. Automatic preview is off and so gives
    // 0.
    CNewsOptions::Instance()->m_nReadingPane = 1;
    CNewsOptions::Instance()->m_bAutoPreview = false;
    size_t mark = m_host.m_log.size();
    EXPECT_EQ(menu->UpdateMenuStates(), S_OK);
    // With the home tab in front Close has nothing to close (greyed, 1);
    // Close All has the other tab.
    EXPECT_EQ(
        HostSince(mark),
        (std::vector<std::string>{
            "SetMenuState news_headlines 0", "SetMenuState news_newspaper 8",
            "SetMenuState news_window_close 1", "SetMenuState news_window_closeall 0",
            "SetMenuState news_reading_pane_right 8", "SetMenuState news_reading_pane_bottom 0",
            "SetMenuState news_auto_preview 0", "SetMenuState news_auto_navigate 8"}));
}

TEST_F(TidewellHostCallsTest, ALanguageFileWithItsOwnMenuGivesThatMenuAndItsIcons)
{
    CTempFolder host;
    // The define block ties the names to numbers. The plug-in then finds the menu through
    // IDR_XML_MENU and the picture of news_find through IDI_NUMBERED.
    host.Write("language/en/tidewell.srml",
               "<srml><define><item id=\"IDR_XML_MENU\" value=\"129\"/>"
               "<item id=\"IDI_NUMBERED\" value=\"126\"/></define>"
               "<menu id=\"IDR_XML_MENU\"><menu label=\"Feeds\" id=\"news_edit\">"
               "<item label=\"Search\" id=\"news_find\" icon=\"IDI_NUMBERED\"/></menu></menu>"
               "</srml>");
    // The host folder has to be replaced before Load(), which looks for language/en/tidewell.srml
    // below it.
    CScopedHostFolder folder(host.Path());
    ASSERT_TRUE(CSRMLDocument::Instance()->Load("en", "tidewell"));
    StartWith(HostParts());
    CComPtr<IPlugInMenu> menu;
    ASSERT_EQ(menu.QueryFrom(m_plugin, IID_IPlugInMenu), S_OK);
    BSTR xml = nullptr;
    ASSERT_EQ(menu->GetMenuXml(TRUE, &xml), S_OK);
    CString text = Utf8FromBstr(xml);
    SysFreeString(xml);
    EXPECT_NE(text.Find("label=\"Feeds\""), -1) << text.GetString();
    // The file's menu replaces the built-in one whole; the two are not merged, so a built-in top
    // menu such as sys_file is gone.
    EXPECT_EQ(text.Find("sys_file"), -1);
    // The icon the file names by number, and no icon of the built-in menu.
    HICON icon = nullptr;
    // news_import has an icon in the built-in menu, as the test before shows, but the file's menu
    // does not name it, so asking for it must now fail.
    CComBSTR find("news_find"), import("news_import");
    EXPECT_EQ(menu->GetCommandIcon(find, &icon), S_OK);
    if (icon) DestroyIcon(icon);
    EXPECT_EQ(menu->GetCommandIcon(import, &icon), E_FAIL);
    // The language document is shared by the process and outlives the plug-in object, so it is
    // initialised again, but only once the plug-in has stopped using it.
    Stop();
    CSRMLDocument::Instance()->InitParser();
}

TEST_F(TidewellHostCallsTest, TheSearchBoxOpensAddressesAndEngineSearchesInTabsInFront)
{
    StartWith(HostParts());
    CComPtr<IAddressBarSink> box;
    ASSERT_EQ(box.QueryFrom(m_plugin, IID_IAddressBarSink), S_OK);
    // The region and the engines (the built-in ones, the first the default).
    BSTR name = nullptr;
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(box->GetSearchRegion(&name, &list), S_OK);
    EXPECT_STREQ(Utf8FromBstr(name).GetString(), "News");
    LONG upper = 0;
    SafeArrayGetUBound(list, 1, &upper);
    // An upper bound of -1 is an array without elements: the region has a name but no entries, and
    // the array itself still has to be destroyed.
    EXPECT_EQ(upper, -1);
    SysFreeString(name);
    SafeArrayDestroy(list);
    BSTR current = nullptr;
    ASSERT_EQ(box->GetSearchEngines(&list, &current), S_OK);
    SafeArrayGetUBound(list, 1, &upper);
    // The bounds start at 0, so 4 means five engines.
    EXPECT_EQ(upper, 4);
    LONG first = 0;
    BSTR engine = nullptr;
    // SafeArrayGetElement hands out a copy of the string, so it is freed on its own, apart from
    // the array that holds the original.
    SafeArrayGetElement(list, &first, &engine);
    EXPECT_EQ(Utf8FromBstr(engine), Utf8FromBstr(current));
    SysFreeString(engine);
    SysFreeString(current);
    SafeArrayDestroy(list);

    const CString pattern = CSearchEngineList::Instance().m_engines[0].m_strTemplate;
    CString expected = pattern;
    // The words replace %s percent-encoded: the tab in "a\tb c" becomes %09 and the space %20.
    // Taking the template from the list keeps the test independent of the engine's address.
    expected.Replace("%s", "a%09b%20c");
    struct Case
    {
        const char* text;
        const char* engine;
        std::string opened; // empty: nothing
    } cases[] = {
        {"www.x.org", "", "tabMessage 3039 http://www.x.org 1"},
        {"  http://127.0.0.1/feed", "No such engine", "tabMessage 3039 http://127.0.0.1/feed 1"},
        {"a\tb c", "", "tabMessage 3039 " + std::string(expected.GetString()) + " 1"},
        {"a\tb c", "No such engine", ""},
    };
    for (const Case& c : cases)
    {
        size_t mark = Mark();
        CComBSTR text(c.text), with(c.engine);
        // The call answers S_OK even when nothing opens, so only the log tells the cases apart.
        EXPECT_EQ(box->SearchNewsWith(text, with), S_OK);
        EXPECT_EQ(Since(mark), c.opened.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.opened})
            << c.text;
    }
    // A default engine that is not in the list finds nothing.
    CComBSTR missing("Missing"), words("some words");
    // An unknown name is accepted here without an error; it shows only when the next search finds
    // no engine.
    EXPECT_EQ(box->SetSearchEngine(missing), S_OK);
    size_t mark = Mark();
    EXPECT_EQ(box->SearchNews(words), S_OK);
    EXPECT_TRUE(Since(mark).empty());

    // Typed text: a headline list opens its links, other text a channel.
    CComBSTR headlines("<DATA source=\"headline\"><headline/></data>"), feed("http://x/feed");
    // The opening tag is in capitals and the closing one is not, so the list is recognised
    // regardless of case; the text is then passed on unchanged.
    mark = Mark();
    box->AcceptAddressText(headlines);
    box->AcceptAddressText(feed);
    EXPECT_EQ(Since(mark), (std::vector<std::string>{
                               "openHeadlineLinks <DATA source=\"headline\"><headline/></data>",
                               "newChannelFromText http://x/feed"}));
}

TEST_F(TidewellHostCallsTest, TheKeyFilterWorksTheTabsOnlyWhileThePageIsActive)
{
    StartWith(HostParts());
    CComPtr<IMsgFilter> filter;
    ASSERT_EQ(filter.QueryFrom(m_plugin, IID_IMsgFilter), S_OK);
    bool ctrl = true, shift = false;
    // The key state reads ctrl and shift by reference, so setting either variable later changes
    // what the filter sees. Both must be declared before it.
    CScopedKeyState keys([&](int vk)
                         { return (vk == VK_CONTROL && ctrl) || (vk == VK_SHIFT && shift); });
    // Inactive: nothing is taken, not even Ctrl+N.
    MSG msg = Key('N', 1);
    size_t mark = Mark();
    EXPECT_EQ(filter->FilterMessage(&msg), 0);
    EXPECT_TRUE(Since(mark).empty());

    Activate();
    // The first activation leaves work in the message queue, such as loading the tree. It is run
    // off here so that its entries do not land after the mark.
    PumpFor(50);
    mark = Mark();
    msg = Key('N', 2);
    EXPECT_EQ(filter->FilterMessage(&msg), 1);
    EXPECT_EQ(Since(mark), std::vector<std::string>{"newChannel 0"});
    // Ctrl+F4 on the home tab closes nothing but is taken.
    mark = Mark();
    msg = Key(VK_F4, 3);
    EXPECT_EQ(filter->FilterMessage(&msg), 1);
    EXPECT_EQ(m_tabs.size(), 3u);
    // Ctrl+Tab on the last tab selects the first; Ctrl+Shift+Tab goes back.
    m_nCurrent = 2;
    // Stepping wraps at both ends of the three tabs: from 2 forward to 0, then with Shift from 0
    // back to 2.
    msg = Key(VK_TAB, 4);
    EXPECT_EQ(filter->FilterMessage(&msg), 1);
    EXPECT_EQ(m_nCurrent, 0);
    shift = true;
    msg = Key(VK_TAB, 5);
    EXPECT_EQ(filter->FilterMessage(&msg), 1);
    EXPECT_EQ(m_nCurrent, 2);
    shift = false;
    // Ctrl+F4 on a page closes it.
    msg = Key(VK_F4, 6);
    // The step before left tab 2 in front, so page2 is the one that goes.
    EXPECT_EQ(filter->FilterMessage(&msg), 1);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "page1"}));
    // The wheel over the strip steps through the tabs; elsewhere it is not taken.
    MSG wheel{};
    wheel.message = WM_MOUSEWHEEL;
    // The wheel distance is the signed high word of wParam: -120, one notch towards the user, is
    // 0xFF88 there, giving 0xFF880000. The low word, the held keys, stays 0.
    wheel.wParam = (WPARAM)((unsigned)(short)-120 << 16);
    wheel.hwnd = m_hStrip;
    wheel.time = 7;
    // Two tabs are left by now; starting at 0, one notch down leads to 1.
    m_nCurrent = 0;
    EXPECT_EQ(filter->FilterMessage(&wheel), 1);
    EXPECT_EQ(m_nCurrent, 1);
    wheel.hwnd = nullptr;
    wheel.time = 8;
    EXPECT_EQ(filter->FilterMessage(&wheel), 0);
    // A plain key without Ctrl is left to the host.
    ctrl = false;
    msg = Key('N', 9);
    EXPECT_EQ(filter->FilterMessage(&msg), 0);
}

TEST_F(TidewellHostCallsTest, TheWindowBarClosesPagesButNeverTheHomeTab)
{
    StartWith(HostParts());
    CComPtr<ISysWinBarSink> bar;
    ASSERT_EQ(bar.QueryFrom(m_plugin, IID_ISysWinBarSink), S_OK);
    EXPECT_EQ(bar->CloseAllTabs(), S_OK); // inactive: nothing
    EXPECT_EQ(m_tabs.size(), 3u);
    Activate();
    EXPECT_EQ(bar->CloseCurrentTab(), S_OK); // the home tab stays
    EXPECT_EQ(m_tabs.size(), 3u);
    m_nCurrent = 1;
    EXPECT_EQ(bar->CloseCurrentTab(), S_OK);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "page2"}));
    // A second page is added so that the order of closing can be seen.
    m_tabs.push_back("page3");
    size_t mark = Mark();
    // Going from the last tab down keeps the indexes of the tabs still to be closed valid. The
    // home tab at index 0 is not removed.
    EXPECT_EQ(bar->CloseAllTabs(), S_OK);
    // From the last tab to the first, then the home tab selected.
    EXPECT_EQ(Since(mark),
              (std::vector<std::string>{"removeTab page3", "removeTab page2", "selectTab 0"}));
    // Tooltips: the home tab's text, a page's title.
    CString tip;
    m_tabs = {"home", "page1"};
    EXPECT_TRUE(m_object->GetTabTip(0, tip));
    EXPECT_STREQ(tip.GetString(), "Home");
    EXPECT_TRUE(m_object->GetTabTip(1, tip));
    // The tooltip is plain text, so the title comes back with its quotes and ampersand as they
    // are, without the escaping the menu XML needs.
    EXPECT_STREQ(tip.GetString(), m_titles[1].c_str());
}

TEST_F(TidewellHostCallsTest, ExecuteOpensOnlyHeadlineListsAndNavigateWaitsForTheWindow)
{
    CTidewellParts parts = HostParts();
    // Does by hand what StartWith() does, without its Start(), because the first half of the test
    // needs an object that has not been started.
    m_parts.reset();
    m_parts.emplace(parts);
    PrepareDatabase(false, false);
    // Before the window exists Navigate does nothing.
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory), S_OK);
    CComPtr<ITidewell> early;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITidewell, (void**)&early), S_OK);
    size_t mark = Mark();
    CComBSTR url("http://127.0.0.1/page");
    EXPECT_EQ(early->Navigate(url), S_OK);
    EXPECT_TRUE(Since(mark).empty());
    // This object is separate from the fixture's m_plugin and is let go before that one starts.
    early.Release();

    Start();
    CComPtr<IDispatch> disp;
    ASSERT_EQ(disp.QueryFrom(m_plugin, IID_IDispatch), S_OK);
    mark = Mark();
    // Called by name, as a script would. It arrives as 3024 with 0, whereas the search box sends
    // 3039 with 1.
    EXPECT_EQ(InvokeByName(disp, "Navigate", {CComVariant("http://127.0.0.1/page")}), S_OK);
    EXPECT_EQ(Since(mark), std::vector<std::string>{"tabMessage 3024 http://127.0.0.1/page 0"});
    struct Case
    {
        // Only a data element whose source is "headline" opens anything; another source, a bare
        // address and empty text are passed over.
        const char* text;
        bool opens;
    } cases[] = {{"<data source=\"headline\"><headline id=\"1\"/></data>", true},
                 {"<data source=\"channel\"/>", false},
                 {"http://127.0.0.1/feed", false},
                 {"", false}};
    for (const Case& c : cases)
    {
        mark = Mark();
        LONG ret = 0;
        CComBSTR xml(c.text);
        EXPECT_EQ(m_object->Execute(xml, &ret), S_OK);
        // The result is 1 in every case, opened or not, so the number of log entries is what
        // decides.
        EXPECT_EQ(ret, 1);
        EXPECT_EQ(Since(mark).size(), c.opens ? 1u : 0u) << c.text;
    }
}
} // namespace
