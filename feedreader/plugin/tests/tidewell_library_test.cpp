/*
 * Loads the built plug-in library with dlopen and checks it from outside, through the four
 * functions it exports. The fixture points the registry at a temporary folder before loading,
 * resolves the four functions and hands them to the tests as pointers. Library and test each have
 * a registry layer of their own and meet only in the hive files, so the test drops its cached
 * state whenever it wants to see what the library wrote. The class object test follows the
 * module's lock count through DllCanUnloadNow while objects come and go.
 */
#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/com/registrar.h"
#include "plugin_test_util.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

using PFNCANUNLOAD = HRESULT (*)();
using PFNGETCLASS = HRESULT (*)(const CLSID&, const IID&, void**);
using PFNREGISTER = HRESULT (*)();

// The built plug-in library, loaded with its registry pointed at a folder of
// the test's own.
class TidewellLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before dlopen, so that the library finds the test's folder the first time it touches
        // the registry.
        setenv("TT_REGISTRY_DIR", m_registry.Path().c_str(), 1);
        ASSERT_EQ(RegUnloadAll(m_registry.Path().c_str()), ERROR_SUCCESS);
        // The registry layer inside the library keeps its state for the life
        // of the process, so the library stays mapped after dlclose: unmapping
        // it would leave that state unreachable (a leak to the leak checker).
        m_handle = dlopen(TT_TIDEWELL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_canUnload = (PFNCANUNLOAD)dlsym(m_handle, "DllCanUnloadNow");
        m_getClass = (PFNGETCLASS)dlsym(m_handle, "DllGetClassObject");
        m_register = (PFNREGISTER)dlsym(m_handle, "DllRegisterServer");
        m_unregister = (PFNREGISTER)dlsym(m_handle, "DllUnregisterServer");
        // The tests call these pointers unchecked, so a missing export has to stop the test here.
        ASSERT_TRUE(m_canUnload && m_getClass && m_register && m_unregister);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no handle to
        // close.
        if (m_handle) dlclose(m_handle);
        RegUnloadAll(nullptr);
        unsetenv("TT_REGISTRY_DIR");
    }
    // What the library wrote, read afresh from the hive files.
    std::string Get(const char* key, const char* value)
    {
        // Without this the test's layer could answer from hives it read before the library changed
        // the files. A null value name asks for the key's default value, and the two bracketed
        // results tell a missing key from a key without that value.
        RegUnloadAll(m_registry.Path().c_str());
        CRegKey k;
        if (k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return "<no key>";
        CString s;
        if (k.QueryStringValue(value, s) != ERROR_SUCCESS) return "<no value>";
        return s.GetString();
    }

    CTempFolder m_registry;
    void* m_handle = nullptr;
    PFNCANUNLOAD m_canUnload = nullptr;
    PFNGETCLASS m_getClass = nullptr;
    PFNREGISTER m_register = nullptr;
    PFNREGISTER m_unregister = nullptr;
};

TEST_F(TidewellLibraryTest, TheLibraryExportsOnlyItsFourFunctions)
{
    // These are the mangled C++ names of TidewellCanUnloadNow() and RegUnloadAll(const char*).
    // Both are used inside the library, so finding either would mean that internal symbols are
    // visible.
    EXPECT_EQ(dlsym(m_handle, "_Z21TidewellCanUnloadNowv"), nullptr);
    EXPECT_EQ(dlsym(m_handle, "_Z14RegUnloadAllPKc"), nullptr);
    Dl_info info{};
    // dladdr looks the address up in the dynamic symbol table, which confirms that the pointer
    // leads to the function exported under this name.
    ASSERT_NE(dladdr((void*)m_canUnload, &info), 0);
    EXPECT_STREQ(info.dli_sname, "DllCanUnloadNow");
}

TEST_F(TidewellLibraryTest, RegistrationWritesTheKeysOnceAndUnregistrationKeepsOtherPlugIns)
{
    {
        // The inner block closes the key before the hives are unloaded. The library then finds
        // another plug-in's entry already in the files, which it must leave alone.
        CRegKey other;
        ASSERT_EQ(other.Create(HKEY_CLASSES_ROOT, "Software\\Halvore Vorazavu\\PlugIns"),
                  ERROR_SUCCESS);
        ASSERT_EQ(other.SetStringValue("{00000000-0000-0000-0000-000000000001}", "Other"),
                  ERROR_SUCCESS);
    }
    RegUnloadAll(m_registry.Path().c_str());
    ASSERT_EQ(m_register(), S_OK);
    // Registering a second time over existing keys has to succeed and leave the same values.
    ASSERT_EQ(m_register(), S_OK);
    const std::string clsid = "CLSID\\{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}";
    char real[4096];
    // The library registers its resolved path, so the build's path, which may contain links or
    // dots, is resolved before the comparison.
    ASSERT_NE(realpath(TT_TIDEWELL_LIBRARY, real), nullptr);
    // Each row is a key, a value name and the expected data, with null for the default value.
    // AppID is expected to exist with empty data, which Get reports as "" and not as "<no value>".
    const std::pair<std::string, std::pair<const char*, std::string>> expected[] = {
        {"Tidewell.Tidewell.1", {nullptr, "Tidewell Class"}},
        {"Tidewell.Tidewell.1\\CLSID", {nullptr, "{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}"}},
        {"Tidewell.Tidewell", {nullptr, "Tidewell Class"}},
        {"Tidewell.Tidewell\\CurVer", {nullptr, "Tidewell.Tidewell.1"}},
        {clsid, {nullptr, "Tidewell Class"}},
        {clsid, {"AppID", ""}},
        {clsid + "\\ProgID", {nullptr, "Tidewell.Tidewell.1"}},
        {clsid + "\\VersionIndependentProgID", {nullptr, "Tidewell.Tidewell"}},
        {clsid + "\\InprocServer32", {nullptr, real}},
        {clsid + "\\InprocServer32", {"ThreadingModel", "Apartment"}},
        {clsid + "\\TypeLib", {nullptr, "{9465392D-DFAF-495C-B277-58A22D7A66D7}"}},
        {"Software\\Halvore Vorazavu\\PlugIns",
         {"{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}", "Tidewell"}},
        {"TypeLib\\{9465392D-DFAF-495C-B277-58A22D7A66D7}\\1.0",
         {nullptr, "Tidewell 1.0 Type Library"}},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Get(key.c_str(), value.first), value.second) << key;
    // The key itself must be there: "<no value>" is returned only after it was opened.
    EXPECT_EQ(Get((clsid + "\\Programmable").c_str(), nullptr), "<no value>");

    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_EQ(Get(clsid.c_str(), nullptr), "<no key>");
    EXPECT_EQ(Get("Tidewell.Tidewell", nullptr), "<no key>");
    // The PlugIns key is shared, so only this plug-in's value is removed from it and the other one
    // stays.
    EXPECT_EQ(Get("Software\\Halvore Vorazavu\\PlugIns", "{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}"),
              "<no value>");
    EXPECT_EQ(Get("Software\\Halvore Vorazavu\\PlugIns", "{00000000-0000-0000-0000-000000000001}"),
              "Other");
    EXPECT_EQ(Get("CLSID", nullptr), "<no value>"); // the key stays, without a value
}

TEST_F(TidewellLibraryTest, TheClassObjectIsServedOnlyForTheClassAndLocksTheModuleThroughItsObjects)
{
    // Starting from a non-null pointer makes the null after the refused call meaningful.
    void* p = this;
    EXPECT_EQ(m_getClass(IID_IDispatch, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(m_getClass(CLSID_Tidewell, IID_IClassFactory, nullptr), E_POINTER);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(m_getClass(CLSID_Tidewell, IID_IClassFactory, (void**)&factory), S_OK);
    // A factory that is merely held does not lock the module; only the object made by it, or
    // LockServer, does.
    EXPECT_EQ(m_canUnload(), S_OK);
    IUnknown* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, (void**)&object), S_OK);
    EXPECT_EQ(m_canUnload(), S_FALSE);
    object->Release();
    EXPECT_EQ(m_canUnload(), S_OK);
    // An explicit lock works without any living object and has to be matched by one unlock.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(m_canUnload(), S_FALSE);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(m_canUnload(), S_OK);
}

} // namespace
