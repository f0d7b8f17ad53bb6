/*
 * Serves the plug-in's class to COM: it writes and removes the registry entries, hands out the
 * class factory and says when the library may be unloaded. One lock count, shared by the factory,
 * the plug-in objects and the holders made here, decides the unloading. Registration and removal
 * walk the same two key scripts, so a key added to a script is covered by both. A client first
 * asks for the factory, creates objects through it, and the library may go once the count is back
 * at zero.
 */
#include "feedreader/plugin/tidewell_module.h"

#include "feedreader/engine/thread_manager.h"

#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_interfaces.h"

#include <mutex>
#include <new>

CModuleLocks& TidewellModule()
{
    // Held by pointer and not deleted, so no static destructor takes the count away from code that
    // still unlocks it late in the process.
    static CModuleLocks* module = new CModuleLocks; // lives until the library goes
    return *module;
}

const std::vector<CRegScriptKey>& TidewellRegistrationScript()
{
    using K = CRegScriptKey;
    static const std::string clsid = StringFromGuid(CLSID_Tidewell).GetString();
    static const std::string libid = StringFromGuid(LIBID_TidewellLib).GetString();
    static const std::string iid = StringFromGuid(IID_ITidewell).GetString();
    // Each entry is a key name, its removal rule, its values and its subkeys. NoRemove marks
    // parents shared with other software, such as CLSID, which must survive when this class is
    // unregistered.
    static const std::vector<K> script{
        {"Tidewell.Tidewell.1",
         K::None,
         {{"", "Tidewell Class"}},
         {{"CLSID", K::None, {{"", clsid}}, {}}}},
        {"Tidewell.Tidewell",
         K::None,
         {{"", "Tidewell Class"}},
         {{"CLSID", K::None, {{"", clsid}}, {}},
          {"CurVer", K::None, {{"", "Tidewell.Tidewell.1"}}, {}}}},
        {"CLSID",
         K::NoRemove,
         {},
         {{clsid,
           K::ForceRemove,
           {{"", "Tidewell Class"}, {"AppID", "%APPID%"}},
           {{"ProgID", K::None, {{"", "Tidewell.Tidewell.1"}}, {}},
            {"VersionIndependentProgID", K::None, {{"", "Tidewell.Tidewell"}}, {}},
            {"Programmable", K::ForceRemove, {}, {}},
            {"InprocServer32", K::None, {{"", "%MODULE%"}, {"ThreadingModel", "Apartment"}}, {}},
            {"TypeLib", K::None, {{"", libid}}, {}}}}}},
        {"Software",
         K::NoRemove,
         {},
         {{"Halvore Vorazavu",
           K::NoRemove,
           {},
           {{"PlugIns", K::NoRemove, {{clsid, "Tidewell"}}, {}}}}}},
    };
    return script;
}

namespace
{
// The type library's registration: the library by version with its help
// string and file, and the dual interface tied to it.
std::vector<CRegScriptKey> TypeLibScript()
{
    using K = CRegScriptKey;
    const std::string libid = StringFromGuid(LIBID_TidewellLib).GetString();
    const std::string iid = StringFromGuid(IID_ITidewell).GetString();
    return {
        {"TypeLib",
         K::NoRemove,
         {},
         {{libid,
           K::None,
           {},
           {{"1.0",
             K::None,
             {{"", "Tidewell 1.0 Type Library"}},
             {{"0", K::None, {}, {{"linux", K::None, {{"", "%MODULE%"}}, {}}}},
              {"FLAGS", K::None, {{"", "0"}}, {}}}}}}}},
        {"Interface",
         K::NoRemove,
         {},
         {{iid,
           K::None,
           {{"", "ITidewell"}},
           {{"TypeLib", K::None, {{"", libid}, {"Version", "1.0"}}, {}}}}}},
    };
}

std::mutex g_factoryLock;
} // namespace

// Locks the module once and unlocks it when the last copy of the returned pointer goes. The
// pointer itself is null, yet its deleter still runs, so holders must keep the object and not test
// it.
std::shared_ptr<void> HoldTidewellModule()
{
    TidewellModule().Lock();
    return std::shared_ptr<void>(nullptr, [](void*) { TidewellModule().Unlock(); });
}

HRESULT TidewellCanUnloadNow()
{
    // Ended jobs are joined before the count is read, so their threads are finished when S_OK is
    // given.
    CThreadManagerEx::JoinEndedJobs();
    return TidewellModule().GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT TidewellGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_Tidewell) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory is made once, on the first request, and kept for the
    // library's life (one reference stays with the module).
    static CClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_factoryLock);
        if (!factory)
        {
            factory =
                new (std::nothrow) CClassFactory(TidewellModule(), &CTidewell::CreateInstance);
            // After a failed allocation the pointer is still null, so the next request tries
            // again.
            if (!factory) return E_OUTOFMEMORY;
            factory->AddRef();
        }
    }
    // The caller gets a reference of its own, and releasing it cannot destroy the factory, because
    // the module's reference remains.
    return factory->QueryInterface(riid, ppv);
}

HRESULT TidewellRegisterServer(const char* pszModulePath)
{
    // Both scripts take their placeholders from this one table; a null path becomes an empty text,
    // since a string cannot be built from null.
    CRegReplacements repl{{"MODULE", pszModulePath ? pszModulePath : ""}, {"APPID", ""}};
    HRESULT hr = RegisterScript(HKEY_CLASSES_ROOT, TidewellRegistrationScript(), repl);
    if (FAILED(hr)) return hr;
    return RegisterScript(HKEY_CLASSES_ROOT, TypeLibScript(), repl);
}

// Needs no replacements, because placeholders occur only in values and not in key names. The class
// goes first, and a failure there leaves the type library's keys untouched.
HRESULT TidewellUnregisterServer()
{
    HRESULT hr = UnregisterScript(HKEY_CLASSES_ROOT, TidewellRegistrationScript());
    if (FAILED(hr)) return hr;
    return UnregisterScript(HKEY_CLASSES_ROOT, TypeLibScript());
}
