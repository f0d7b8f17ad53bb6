/*
 * Turns registry entries into live objects and takes them down again. FindRegisteredPlugIns yields
 * the entries, CLoadedPlugIn::Load opens an entry's library and gets one object through its class
 * factory, and Unload goes the way back, object first and code last. The library's own
 * DllCanUnloadNow decides whether it may be closed, because closing it takes away the code its
 * remaining objects would run. RegisterPlugInLibrary works apart from these, opening a library
 * just to run its registration export.
 */
#include "host/plugin_loader.h"

#include "host/call_log.h"
#include "platform/registry/registry.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <dlfcn.h>

namespace
{
using PFNGETCLASSOBJECT = HRESULT (*)(const CLSID&, const IID&, void**);
using PFNCANUNLOADNOW = HRESULT (*)();
using PFNREGISTER = HRESULT (*)();

// Eight hexadecimal digits with the prefix take 10 characters and a terminator, within the 16 of
// the buffer; E_FAIL gives "0x80004005".
std::string HexResult(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", (unsigned)hr);
    return buf;
}
} // namespace

std::vector<CPlugInEntry> FindRegisteredPlugIns(std::vector<std::string>* pProblems)
{
    std::vector<CPlugInEntry> found;
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, "Software\\Halvore Vorazavu\\PlugIns", KEY_READ) !=
        ERROR_SUCCESS)
        return found;
    for (DWORD i = 0;; ++i)
    {
        char name[256];
        // Both sizes are set anew on each pass, since RegEnumValue replaces them with the lengths
        // it found.
        DWORD cchName = sizeof name;
        DWORD type = 0;
        BYTE data[1024];
        DWORD cbData = sizeof data;
        LONG st = RegEnumValue(key, i, name, &cchName, nullptr, &type, data, &cbData);
        if (st == ERROR_NO_MORE_ITEMS) break;
        if (st != ERROR_SUCCESS)
        {
            if (pProblems)
                pProblems->push_back("The plug-in entry " + std::to_string(i) + " cannot be read.");
            continue;
        }
        CPlugInEntry entry;
        // The value's name has to parse as a class identifier; its text is the display name. The
        // same name, as written, also forms the CLSID path below.
        if (type != REG_SZ || !GuidFromString(name, &entry.clsid))
        {
            if (pProblems)
                pProblems->push_back(std::string("The plug-in entry \"") + name +
                                     "\" is not a class identifier with a name; it is skipped.");
            continue;
        }
        // The stored size counts the terminating zero, which is left out: "News" is stored in 5
        // bytes and gives 4 characters. An empty value gives an empty name instead of a size below
        // zero.
        entry.name.assign((const char*)data, cbData ? cbData - 1 : 0);
        CRegKey server;
        std::string serverKey = std::string("CLSID\\") + name + "\\InprocServer32";
        CString path;
        if (server.Open(HKEY_CLASSES_ROOT, serverKey.c_str(), KEY_READ) != ERROR_SUCCESS ||
            server.QueryStringValue(nullptr, path) != ERROR_SUCCESS || path.IsEmpty())
        {
            if (pProblems)
                pProblems->push_back("The plug-in \"" + entry.name +
                                     "\" has no library registered under " + serverKey + ".");
            continue;
        }
        entry.library = path.GetString();
        found.push_back(entry);
    }
    return found;
}

CLoadedPlugIn::~CLoadedPlugIn()
{
    Unload();
}

bool CLoadedPlugIn::Load(const CPlugInEntry& entry, std::string* pError)
{
    // An object loaded earlier is released first, so one CLoadedPlugIn can be used for several
    // entries in turn.
    Unload();
    void* handle = dlopen(entry.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = dlerror();
        if (pError)
            *pError = "The plug-in library \"" + entry.library +
                      "\" cannot be loaded: " + (why ? why : "unknown reason") + ".";
        return false;
    }
    auto getClass = (PFNGETCLASSOBJECT)dlsym(handle, "DllGetClassObject");
    auto canUnload = (PFNCANUNLOADNOW)dlsym(handle, "DllCanUnloadNow");
    // Both exports are required before any object is made: without DllCanUnloadNow, Unload could
    // not learn when the library may be closed.
    if (!getClass || !canUnload)
    {
        dlclose(handle);
        if (pError)
            *pError = "The library \"" + entry.library + "\" is not a plug-in: it lacks " +
                      (!getClass ? "DllGetClassObject" : "DllCanUnloadNow") + ".";
        return false;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClass(entry.clsid, IID_IClassFactory, (void**)&factory);
    IUnknown* object = nullptr;
    if (SUCCEEDED(hr) && factory)
    {
        hr = factory->CreateInstance(nullptr, IID_IUnknown, (void**)&object);
        // The factory is needed for this one call and is released whether or not it made an
        // object.
        factory->Release();
    }
    if (FAILED(hr) || !object)
    {
        if (canUnload() == S_OK) dlclose(handle);
        if (pError)
            *pError =
                "The plug-in \"" + entry.name + "\" could not be created (" + HexResult(hr) + ").";
        return false;
    }
    // The members are set only once everything has succeeded, so the failure paths above have just
    // their local handle to deal with.
    m_handle = handle;
    m_pObject = object;
    m_pfnCanUnloadNow = canUnload;
    return true;
}

// Can be called again: after a refusal the object is already gone but the handle is kept, so the
// next call goes straight to asking the library once more. With nothing loaded it answers false.
bool CLoadedPlugIn::Unload(const std::function<void()>& pumpEvents)
{
    if (m_pObject)
    {
        CallLog().Write("Release");
        m_pObject->Release();
        m_pObject = nullptr;
    }
    if (!m_handle) return false;
    if (pumpEvents)
    {
        using namespace std::chrono;
        const auto giveUp = steady_clock::now() + seconds(5);
        // The steady clock keeps the limit at five seconds even if the system time is changed
        // meanwhile. The short sleep keeps the wait from using a whole processor.
        while (m_pfnCanUnloadNow() != S_OK && steady_clock::now() < giveUp)
        {
            pumpEvents();
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    // Asked again after the wait, because the loop also ends on time running out, and because
    // without pumpEvents this is the only question.
    if (m_pfnCanUnloadNow() != S_OK)
    {
        CallLog().Write("DllCanUnloadNow S_FALSE");
        return false;
    }
    CallLog().Write("dlclose");
    dlclose(m_handle);
    m_handle = nullptr;
    return true;
}

HRESULT RegisterPlugInLibrary(const std::string& path, bool bUnregister, std::string* pError)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = dlerror();
        if (pError)
            *pError =
                "The plug-in library \"" + path + "\" cannot be loaded: " + (why ? why : "") + ".";
        return E_FAIL;
    }
    const char* name = bUnregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = (PFNREGISTER)dlsym(handle, name);
    if (!fn)
    {
        dlclose(handle);
        if (pError) *pError = "The library \"" + path + "\" lacks " + name + ".";
        return E_FAIL;
    }
    HRESULT hr = fn();
    if (FAILED(hr) && pError) *pError = std::string(name) + " failed (" + HexResult(hr) + ").";
    auto canUnload = (PFNCANUNLOADNOW)dlsym(handle, "DllCanUnloadNow");
    // A library without DllCanUnloadNow is closed at once; one that has it is closed only when it
    // answers S_OK. The result of the registration is returned either way.
    if (!canUnload || canUnload() == S_OK) dlclose(handle);
    return hr;
}
