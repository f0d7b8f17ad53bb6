/*
 * Checks how values from the host's configuration become tab strip, tool bar and web settings,
 * both on the full read at start-up and after a change. A fake host answers from a map of names
 * and logs each request, so the order of the reads can be compared along with the results. For
 * changes, the hooks that act on the window append a word or pane number to one list, so the whole
 * sequence of updates is compared at once.
 */
#include "feedreader/plugin/host_options.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace
{

// Searching backwards from position 0 can match only at the start of the entry, so rfind serves as
// a prefix test here. The nine characters of "GetValue " are then cut off: "GetValue Tab Pos"
// yields "Tab Pos".
std::vector<std::string> ValueReads(const std::vector<std::string>& log)
{
    std::vector<std::string> reads;
    for (const std::string& s : log)
        if (s.rfind("GetValue ", 0) == 0) reads.push_back(s.substr(9));
    return reads;
}

TEST(HostOptionsTest, StartUpReadsTheNineNamesInOrderAndConvertsEachValue)
{
    CFakeHost host;
    // Values such as 5 and 9 show that a flag is on for more than just 1. "Tab Visible" and "Web
    // ActiveNewWindow" get 0 because they default to true, so a read that did nothing would be
    // noticed.
    host.m_config.m_values = {
        {"Tab Pos", 3},        {"Tab PushLike", 2},        {"Tab Visible", 0},
        {"Tab AutoResize", 5}, {"Web ActiveNewWindow", 0}, {"Web UseContentFilter", 9}};
    CTabStripSettings tabs;
    CWebFlags web;
    ReadHostOptions(&host.m_config, tabs, web);
    EXPECT_EQ(ValueReads(host.m_log),
              (std::vector<std::string>{"Tab Pos", "Tab PushLike", "Tab Visible", "Tab AutoResize",
                                        "Web UseContentFilter", "Web ActiveNewWindow",
                                        "Web AlwaysNewWindow", "Web EnablePopupKiller",
                                        "Web EnableFloatingKiller"}));
    EXPECT_TRUE(tabs.bBottom);
    EXPECT_FALSE(tabs.bPushLike); // 2 is not push-like
    EXPECT_FALSE(tabs.bVisible);
    EXPECT_TRUE(tabs.bAutoResize);
    EXPECT_TRUE(web.bUseContentFilter);
    EXPECT_FALSE(web.bActiveNewWindow);
    // Names the host does not know keep their defaults.
    EXPECT_FALSE(web.bAlwaysNewWindow);
    EXPECT_TRUE(web.bEnablePopupKiller);
    EXPECT_FALSE(web.bEnableFloatingKiller);
}

TEST(HostOptionsTest, WithoutAConfigurationManagerEverySettingKeepsItsDefault)
{
    CTabStripSettings tabs;
    CWebFlags web;
    ReadHostOptions(nullptr, tabs, web);
    EXPECT_FALSE(tabs.bBottom);
    EXPECT_FALSE(tabs.bPushLike);
    EXPECT_TRUE(tabs.bVisible);
    EXPECT_FALSE(tabs.bAutoResize);
    EXPECT_TRUE(web.bActiveNewWindow);
    EXPECT_TRUE(web.bEnablePopupKiller);
}

TEST(HostOptionsTest, ChangesRestyleOnlyWhatChangedAfterConversion)
{
    CFakeHost host;
    host.m_config.m_bValuesAsInt = true; // VT_INT answers count as well
    host.m_config.m_values = {{"Tab Pos", 2}, {"Tab PushLike", 2}, {"Toolbar IconSize", 1}};
    CTabStripSettings tabs;
    // The settings structs hold the last known state, and a change is judged against them after
    // conversion.
    tabs.bBottom = true; // 2 already meant bottom
    CToolbarSettings toolbar;
    CWebFlags web;
    std::vector<std::string> calls;
    CHostOptionHooks hooks;
    hooks.moveTabStrip = [&](bool) { calls.push_back("move"); };
    hooks.setPushLike = [&](bool) { calls.push_back("pushlike"); };
    hooks.showTabStrip = [&](bool) { calls.push_back("show"); };
    hooks.setAutoResize = [&](bool) { calls.push_back("autosize"); };
    hooks.rebuildToolbar = [&] { calls.push_back("rebuild"); };
    hooks.isToolbarVisible = [] { return false; };
    hooks.layOutHostBars = [&] { calls.push_back("layout"); };
    // The five pane numbers turn up after both calls although the map holds no Web value, so web
    // flags are reported without a comparison.
    hooks.showWebFlag = [&](int pane, bool) { calls.push_back(std::to_string(pane)); };

    // Going from 2 to 3 changes the raw value but still converts to bottom, so no "move" may
    // appear. Likewise push-like 2 converts to false, which tabs already holds.
    host.m_config.m_values["Tab Pos"] = 3;
    ApplyHostOptionChange(&host.m_config, tabs, toolbar, web, hooks);
    EXPECT_TRUE(tabs.bBottom);
    EXPECT_FALSE(tabs.bPushLike);
    EXPECT_TRUE(toolbar.bLargeIcons);
    // A hidden tool bar is rebuilt, the host is not asked to lay out.
    EXPECT_EQ(calls, (std::vector<std::string>{"rebuild", "574", "317", "320", "319", "318"}));

    // The structs keep what the first call stored, so only the list is emptied. "Toolbar IconSize"
    // stays 1, which leaves the label mode as the only tool bar value that differs this time.
    calls.clear();
    host.m_config.m_values["Tab Pos"] = 0;
    host.m_config.m_values["Tab Visible"] = 0;
    host.m_config.m_values["Tab AutoResize"] = 1;
    hooks.isToolbarVisible = [] { return true; };
    host.m_config.m_values["Toolbar LabelMode"] = 2;
    ApplyHostOptionChange(&host.m_config, tabs, toolbar, web, hooks);
    EXPECT_FALSE(tabs.bBottom);
    EXPECT_FALSE(tabs.bVisible);
    EXPECT_EQ(toolbar.nLabelMode, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "show", "autosize", "rebuild", "layout",
                                               "574", "317", "320", "319", "318"}));
}

} // namespace
