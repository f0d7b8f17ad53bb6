/*
 * Drives the plug-in object through its COM interfaces alone, without ever giving it a window. The
 * object comes from the module's class factory, is given a fake host as its site and is then
 * started and shut down, while the host logs each request in order. The tests compare parts of
 * that log, along with cookies, sink counts and reference counts, to see that shutdown takes back
 * what start-up did. A host lives on the stack of its test, so the object has to let go of it
 * before the test returns.
 */
#include "fake_host.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/store/data_folder.h"
#include "platform/registry/registry.h"
#include "plugin_test_util.h"

#include <gtest/gtest.h>

namespace
{

// A plug-in object made through the module's class factory, released at the end.
class TidewellObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Start-up opens the feed database and reads the search engines:
        // both in a folder of the test's own.
        SetStoreDataFolder(m_folder.Path().c_str());
        ASSERT_EQ(RegUnloadAll((m_folder.Path() + "/registry").c_str()), ERROR_SUCCESS);
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPlugInObject, (void**)&m_plugin), S_OK);
        // Gives the tests the methods that no interface offers. It holds no reference and is valid
        // only as long as m_plugin.
        m_object = static_cast<CTidewell*>(m_plugin.p);
    }
    void TearDown() override
    {
        m_object = nullptr;
        // The object is released before the registry and the data folder are taken away, since
        // start-up may have opened files in them.
        m_plugin.Release();
        RegUnloadAll(nullptr);
        SetStoreDataFolder("");
    }
    std::vector<std::string> Since(const CFakeHost& host, size_t from)
    {
        // `from` is a size of the log noted earlier, so the result holds just the requests made
        // after that moment.
        return std::vector<std::string>(host.m_log.begin() + from, host.m_log.end());
    }

    CTempFolder m_folder;
    CComPtr<IPlugInObject> m_plugin;
    CTidewell* m_object = nullptr;
};

TEST_F(TidewellObjectTest, QueryInterfaceAnswersEveryInterfaceOfTheMapAndNothingElse)
{
    const IID map[] = {IID_ITidewell,       IID_IDispatch,       IID_IObjectWithSite,
                       IID_IEmbeddedWindow, IID_IPlugInObject,   IID_IToolBar,
                       IID_IStatusBar,      IID_IAddressBarSink, IID_IPlugInMenu,
                       IID_IMsgFilter,      IID_ISysWinBarSink,  IID_IHalvoreNotificationCallBack,
                       IID_ISRMLLanguage,   IID_ISort,           IID_IHXSkin};
    for (const IID& iid : map)
    {
        // The pointer is declared inside the loop, so each interface is released before the next
        // is asked for.
        CComPtr<IUnknown> p;
        EXPECT_EQ(p.QueryFrom(m_plugin, iid), S_OK) << StringFromGuid(iid);
    }
    CComPtr<IUnknown> unk, disp, tidewell, sink;
    unk.QueryFrom(m_plugin, IID_IUnknown);
    disp.QueryFrom(m_plugin, IID_IDispatch);
    tidewell.QueryFrom(m_plugin, IID_ITidewell);
    // COM identifies an object by its IUnknown pointer, which must be the same on every query.
    // Here the IDispatch and ITidewell pointers have that same address too.
    EXPECT_EQ(unk.p, disp.p);
    EXPECT_EQ(disp.p, tidewell.p);
    // The configuration-event sink is not reachable through the object.
    EXPECT_EQ(sink.QueryFrom(m_plugin, DIID_IConfigManagerEvents), E_NOINTERFACE);
    EXPECT_EQ(sink.p, nullptr);
}

TEST_F(TidewellObjectTest, AutomationNamesGiveTheirDispidsAndBadCallsAreRefused)
{
    CComPtr<IDispatch> disp;
    ASSERT_EQ(disp.QueryFrom(m_plugin, IID_IDispatch), S_OK);
    // "Navigate" and "navigate" both give 4, because names are matched without regard to case.
    const std::pair<const char*, DISPID> names[] = {
        {"Subscribe", 1}, {"Execute", 2}, {"Subscribe2", 3}, {"Navigate", 4}, {"navigate", 4}};
    for (auto [name, id] : names)
    {
        CComBSTR bstr(name);
        LPOLESTR list[1] = {bstr.m_str};
        DISPID got = 0;
        EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, list, 1, 0, &got), S_OK) << name;
        EXPECT_EQ(got, id) << name;
    }
    // Without a window Navigate opens nothing, and says it ran.
    EXPECT_EQ(InvokeByName(disp, "Navigate", {CComVariant("http://example.org/")}), S_OK);
    // A known name with too few arguments and an unknown name fail with different codes, so a
    // script can tell the two mistakes apart.
    EXPECT_EQ(InvokeByName(disp, "Navigate", {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(InvokeByName(disp, "Unsubscribe", {}), DISP_E_UNKNOWNNAME);
}

TEST_F(TidewellObjectTest, StartUpRegistersWithTheHostAdvisesTheSinkAndShutdownUndoesIt)
{
    CFakeHost host;
    // Both values differ from the defaults, so the settings checked below can only have come from
    // this configuration.
    host.m_config.m_values = {{"Tab Pos", 1}, {"Tab PushLike", 1}};
    CComPtr<IObjectWithSite> site;
    ASSERT_EQ(site.QueryFrom(m_plugin, IID_IObjectWithSite), S_OK);
    ASSERT_EQ(site->SetSite(static_cast<IHalvoreHost*>(&host)), S_OK);
    ASSERT_EQ(m_plugin->InitializePlugIn(), S_OK);
    std::vector<std::string> start(host.m_log.begin(), host.m_log.begin() + 3);
    EXPECT_EQ(start,
              (std::vector<std::string>{"RegisterDispatch", "RegisterStatus", "GetConfigManager"}));
    // Three requests to the host come first and nine more entries follow, twelve in all.
    EXPECT_EQ(host.m_log.size(), 3u + 9u);
    // The object has many interface bases, so the cast goes through ITidewell to name one
    // IDispatch and compare the address the host was given.
    EXPECT_EQ(host.m_pRegistered, static_cast<IDispatch*>(static_cast<ITidewell*>(m_object)));
    // The cookie is the number the fake host handed out; shutdown must give the same one back, as
    // "UnregisterStatus 77" below.
    EXPECT_EQ(m_object->GetStatusCookie(), 77u);
    EXPECT_NE(m_object->GetConfigEventCookie(), kNotAdvised);
    EXPECT_EQ(host.m_config.m_point.SinkCount(), 1u);
    EXPECT_TRUE(m_object->TabStripSettings().bBottom);
    EXPECT_TRUE(m_object->TabStripSettings().bPushLike);

    // DISPID 2 changes nothing; DISPID 1 re-reads every option through a
    // freshly fetched configuration manager.
    size_t mark = host.m_log.size();
    EXPECT_EQ(host.m_config.m_point.Fire(2), 1);
    // The unchanged log shows that the other event caused no request at all.
    EXPECT_EQ(host.m_log.size(), mark);
    // Changed behind the plug-in's back: bBottom stays true until the change event makes it read
    // the option again.
    host.m_config.m_values["Tab Pos"] = 0;
    EXPECT_EQ(host.m_config.m_point.Fire(DISPID_CONFIGCHANGED), 1);
    EXPECT_EQ(Since(host, mark).front(), "GetConfigManager");
    EXPECT_EQ(Since(host, mark).size(), 1u + 11u);
    EXPECT_FALSE(m_object->TabStripSettings().bBottom);

    mark = host.m_log.size();
    ASSERT_EQ(m_plugin->ShutdownPlugIn(), S_OK);
    // The whole list is compared, so any further request during shutdown would fail the test as
    // well.
    EXPECT_EQ(Since(host, mark),
              (std::vector<std::string>{"RevokeDispatch", "UnregisterStatus 77"}));
    EXPECT_EQ(host.m_config.m_point.SinkCount(), 0u);
    EXPECT_EQ(m_object->GetConfigEventCookie(), kNotAdvised);
    site->SetSite(nullptr);
    site.Release();
    // The configuration manager is kept until the object goes.
    m_object = nullptr;
    // Released here and not in TearDown, because the host is a local variable and would be gone by
    // then. The count of 1 afterwards is the host's own, so each reference the object took has
    // been given back.
    m_plugin.Release();
    EXPECT_EQ(host.m_nRef, 1u);
}

TEST_F(TidewellObjectTest, AHostWithoutServicesOrConfigurationManagerStillStartsWithDefaults)
{
    CFakeHost host;
    // Without services there is nowhere to register, so the status cookie stays 0. Without a
    // configuration manager no sink is advised, and the options keep their defaults.
    host.m_bServices = false;
    host.m_bConfig = false;
    CComPtr<IObjectWithSite> site;
    ASSERT_EQ(site.QueryFrom(m_plugin, IID_IObjectWithSite), S_OK);
    site->SetSite(static_cast<IHalvoreHost*>(&host));
    EXPECT_EQ(m_plugin->InitializePlugIn(), S_OK);
    EXPECT_EQ(m_object->GetConfigEventCookie(), kNotAdvised);
    EXPECT_EQ(m_object->GetStatusCookie(), 0u);
    const CTabStripSettings& tabs = m_object->TabStripSettings();
    EXPECT_FALSE(tabs.bBottom);
    EXPECT_FALSE(tabs.bPushLike);
    EXPECT_TRUE(tabs.bVisible);
    EXPECT_FALSE(tabs.bAutoResize);
    EXPECT_EQ(m_plugin->ShutdownPlugIn(), S_OK);
    // The manager is asked for once, at start-up; shutdown has nothing to revoke and asks the host
    // for nothing.
    EXPECT_EQ(host.m_log, (std::vector<std::string>{"GetConfigManager"}));
    // Leaves the object without a host, so the start that follows is a second one on the same
    // object and this time has no site.
    site->SetSite(nullptr);

    // Without any site the same holds.
    EXPECT_EQ(m_plugin->InitializePlugIn(), S_OK);
    EXPECT_EQ(m_plugin->ShutdownPlugIn(), S_OK);
}

TEST_F(TidewellObjectTest, TextsAndSortOrderComeFromTheStringTable)
{
    // No language document is loaded in this test, so the texts are the built-in ones.
    CComBSTR name, description, title;
    EXPECT_EQ(m_plugin->GetPlugInName(&name), S_OK);
    EXPECT_EQ(m_plugin->GetPlugInDescription(&description), S_OK);
    EXPECT_STREQ(name.ToUtf8(), "Tidewell");
    EXPECT_STREQ(description.ToUtf8(), "Tidewell: RSS, RDF, ATOM");
    CComPtr<IEmbeddedWindow> window;
    ASSERT_EQ(window.QueryFrom(m_plugin, IID_IEmbeddedWindow), S_OK);
    EXPECT_EQ(window->GetEmbeddedTitle(&title), S_OK);
    EXPECT_STREQ(title.ToUtf8(), "News");
    CComPtr<ISort> sort;
    ASSERT_EQ(sort.QueryFrom(m_plugin, IID_ISort), S_OK);
    LONG order = 0;
    EXPECT_EQ(sort->GetSortOrder(&order), S_OK);
    EXPECT_EQ(order, 300);
    // A null result pointer is refused with an error code and not written through.
    EXPECT_EQ(sort->GetSortOrder(nullptr), E_POINTER);
}

TEST(TidewellModuleTest, TheModuleIsLockedExactlyWhileAnObjectLives)
{
    ASSERT_EQ(TidewellCanUnloadNow(), S_OK);
    void* p = nullptr;
    // The lock belongs to the object and not to an interface: asking for ISort alone is enough to
    // hold the module.
    ASSERT_EQ(CTidewell::CreateInstance(nullptr, IID_ISort, &p), S_OK);
    EXPECT_EQ(TidewellCanUnloadNow(), S_FALSE);
    // The untyped pointer holds an ISort, so it must be cast back to exactly that type. This was
    // the only reference, so the object ends here and its lock with it.
    static_cast<ISort*>(p)->Release();
    EXPECT_EQ(TidewellCanUnloadNow(), S_OK);

    CFakeHost outer;
    p = &outer;
    // An outer object asks for aggregation, which is refused. The result starts as a non-null
    // pointer to show that it is cleared, and the check below shows that the failed creation
    // leaves no lock behind.
    EXPECT_EQ(CTidewell::CreateInstance(static_cast<IHalvoreHost*>(&outer), IID_IUnknown, &p),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(TidewellCanUnloadNow(), S_OK);
}

} // namespace
