#include "host_run.h"

namespace
{

namespace fs = std::filesystem;

TEST_F(HostTest, TheHostLoadsTheRegisteredPlugInAndDrivesItsLifeInOrder)
{
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--hidden", "--call-log", (m_dir / "run.log").string()}), 0);
    std::vector<std::string> log = ReadLog("run.log");
    std::string all;
    for (const std::string& l : log)
        all += l + "\n";
    EXPECT_TRUE(InOrder(log, {"dlopen ",
                              "SetSite 0x00000000",
                              "CreateEmbeddedWindow 0x00000000",
                              "SetLanguage en 0x00000000",
                              "InitializePlugIn",
                              "RegisterDispatch",
                              "RegisterStatus 1",
                              "GetConfigManager",
                              "FindConnectionPoint",
                              "GetValue Tab Pos",
                              "GetValue Tab PushLike",
                              "GetValue Tab Visible",
                              "GetValue Tab AutoResize",
                              "GetValue Web UseContentFilter",
                              "GetValue Web EnableFloatingKiller",
                              "InitializePlugIn done 0x00000000",
                              "OnEmbeddedActivate 0x00000000",
                              "ShutdownPlugIn",
                              "RevokeDispatch",
                              "UnregisterStatus 1",
                              "FindConnectionPoint",
                              "ShutdownPlugIn done 0x00000000",
                              "Release",
                              "dlclose"}))
        << all;
    EXPECT_EQ(all.find("error:"), std::string::npos) << all;
}

TEST_F(HostTest, BadPlugInEntriesGiveMessagesAndTheHostKeepsRunning)
{
    std::string notLibrary = (m_dir / "not_a_library.so").string();
    std::ofstream(notLibrary) << "plain text";
    const std::pair<const char*, std::string> entries[] = {
        {"{00000000-0000-0000-0000-00000000000A}", (m_dir / "missing.so").string()},
        {"{00000000-0000-0000-0000-00000000000B}", notLibrary},
        {"{00000000-0000-0000-0000-00000000000C}", "libc.so.6"}, // a library without the exports
    };
    {
        CRegKey plugins;
        ASSERT_EQ(plugins.Create(HKEY_CLASSES_ROOT, "Software\\Halvore Vorazavu\\PlugIns"),
                  ERROR_SUCCESS);
        for (const auto& [clsid, path] : entries)
        {
            ASSERT_EQ(plugins.SetStringValue(clsid, "Broken"), ERROR_SUCCESS);
            CRegKey server;
            ASSERT_EQ(server.Create(HKEY_CLASSES_ROOT,
                                    (std::string("CLSID\\") + clsid + "\\InprocServer32").c_str()),
                      ERROR_SUCCESS);
            ASSERT_EQ(server.SetStringValue(nullptr, path.c_str()), ERROR_SUCCESS);
        }
        // Values of the wrong type, or not named by a class, are skipped.
        ASSERT_EQ(plugins.SetDWORDValue("{00000000-0000-0000-0000-00000000000D}", 1),
                  ERROR_SUCCESS);
        ASSERT_EQ(plugins.SetStringValue("not a class", "Broken"), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);

    ASSERT_EQ(RunHost({"--hidden", "--call-log", (m_dir / "run.log").string()}), 0);
    std::vector<std::string> errors;
    for (const std::string& line : ReadLog("run.log"))
        if (line.rfind("error: ", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("{00000000-0000-0000-0000-00000000000D}"), std::string::npos);
    EXPECT_NE(errors[1].find("not a class"), std::string::npos);
    EXPECT_NE(errors[2].find("missing.so"), std::string::npos);
    EXPECT_NE(errors[3].find("not_a_library.so"), std::string::npos);
    EXPECT_NE(errors[4].find("lacks DllGetClassObject"), std::string::npos);
}

// A second plug-in beside the feed reader: the bars both answer are placed,
// its Navigate opens a web page
// tab, and the option it changes reaches the feed reader's sink, which reads
// every option again (the tool bar names only then); bringing its page
// forward activates it.
TEST_F(HostTest, BarsArePlacedNavigateOpensATabAndOptionChangesReachEveryPlugIn)
{
    ASSERT_EQ(RunHost({"--register"}), 0);
    {
        const char* clsid = "{0F0F0F0F-0000-4000-8000-000000000001}";
        CRegKey plugins;
        ASSERT_EQ(plugins.Create(HKEY_CLASSES_ROOT, "Software\\Halvore Vorazavu\\PlugIns"),
                  ERROR_SUCCESS);
        ASSERT_EQ(plugins.SetStringValue(clsid, "Second"), ERROR_SUCCESS);
        CRegKey server;
        ASSERT_EQ(server.Create(HKEY_CLASSES_ROOT,
                                (std::string("CLSID\\") + clsid + "\\InprocServer32").c_str()),
                  ERROR_SUCCESS);
        ASSERT_EQ(server.SetStringValue(nullptr, TT_FAKE_PLUGIN), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);

    ASSERT_EQ(RunHost({"--hidden", "--call-log", (m_dir / "run.log").string()}), 0);
    std::vector<std::string> log = ReadLog("run.log");
    std::string all;
    for (const std::string& l : log)
        all += l + "\n";
    auto count = [&](const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& l : log)
            n += l.rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("CreatePlugInToolBar 0x00000000"), 2u) << all;
    EXPECT_EQ(count("CreatePlugInStatusBar 0x00000000"), 2u) << all;
    EXPECT_EQ(count("tool bar placed 240x26"), 1u) << all;
    EXPECT_EQ(count("tool bar placed"), 2u) << all;
    EXPECT_EQ(count("status bar placed"), 2u) << all;
    EXPECT_TRUE(
        InOrder(log, {"Navigate about:blank", "web page about:blank in tab 2", "SetValue Tab Pos 1",
                      "configuration changed", "GetValue Tab Pos", "GetValue Toolbar LabelMode",
                      "GetValue Toolbar IconSize", "GetValue Web EnableFloatingKiller",
                      "ActivatePlugIn", "OnEmbeddedActivate", "ShutdownPlugIn"}))
        << all;
    EXPECT_EQ(count("bar left by the plug-in destroyed"), 0u) << all;
    EXPECT_EQ(all.find("error:"), std::string::npos) << all;
}

// The feed reader's tool bar and status bar in the host's frame: the tool
// bar reads its two options, both bars are placed, and a picture of the
// frame is saved (a person looks at it; the test checks it was written).
TEST_F(HostTest, TheReaderShowsItsToolBarAndStatusBarInTheHost)
{
    ASSERT_EQ(RunHost({"--register"}), 0);
    std::string shot = (m_dir / "host.png").string();
    if (const char* keep = getenv("TT_HOST_SCREENSHOT")) shot = keep;
    ASSERT_EQ(RunHost({"--screenshot", shot, "--call-log", (m_dir / "run.log").string()}), 0);
    std::vector<std::string> log = ReadLog("run.log");
    std::string all;
    for (const std::string& l : log)
        all += l + "\n";
    EXPECT_TRUE(
        InOrder(log, {"InitializePlugIn done 0x00000000", "GetValue Toolbar LabelMode",
                      "GetValue Toolbar IconSize", "CreatePlugInToolBar 0x00000000",
                      "tool bar placed", "CreatePlugInStatusBar 0x00000000", "status bar placed",
                      "screenshot", "ShutdownPlugIn", "ShutdownPlugIn done 0x00000000"}))
        << all;
    EXPECT_EQ(all.find("bar left by the plug-in destroyed"), std::string::npos) << all;
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// A user's presses on the status bar's toggles inside the host: the
// content filter's press writes the five web options as VT_INT in their
// order, then closes the change, and its tip turns; a press in the gap
// between two toggles writes nothing; a double press flips once.
TEST_F(HostTest, ATogglePressInTheHostWritesTheFiveWebOptionsThenClosesTheChange)
{
    ASSERT_EQ(RunHost({"--register"}), 0);
    // Toggle i owns the cell from x 23 i to 23 i + 19; the content filter is
    // the third, the new-window toggle the fourth.
    ASSERT_EQ(RunHost({"--click", "statectrl", "56", "9", "--click", "statectrl", "21", "9",
                       "--double-click", "statectrl", "79", "9", "--call-log",
                       (m_dir / "run.log").string()}),
              0);
    std::vector<std::string> log = ReadLog("run.log");
    std::string all;
    for (const std::string& l : log)
        all += l + "\n";
    EXPECT_TRUE(InOrder(
        log, {"status bar placed", "tip statectrl: Content Filter Disabled", "click statectrl 56 9",
              "SetValue Web UseContentFilter 1 VT_INT", "SetValue Web AlwaysNewWindow 0 VT_INT",
              "SetValue Web EnablePopupKiller 1 VT_INT", "SetValue Web ActiveNewWindow 1 VT_INT",
              "SetValue Web EnableFloatingKiller 0 VT_INT", "OnToolbarCustomized 1",
              "tip statectrl: Content Filter Enabled", "click statectrl 21 9",
              "double click statectrl 79 9", "SetValue Web UseContentFilter 1 VT_INT",
              "SetValue Web AlwaysNewWindow 1 VT_INT", "OnToolbarCustomized 1",
              "ShutdownPlugIn done 0x00000000"}))
        << all;
    // Two presses write: the gap's none, the double press's once.
    size_t closes = 0;
    for (const std::string& l : log)
        closes += l == "OnToolbarCustomized 1";
    EXPECT_EQ(closes, 2u) << all;
    EXPECT_EQ(all.find("error:"), std::string::npos) << all;
}

TEST_F(HostTest, RegisteringALibraryThatIsNotThereFailsWithAMessage)
{
    EXPECT_EQ(RunHost({"--register", (m_dir / "none.so").string()}), 1);
}

} // namespace
