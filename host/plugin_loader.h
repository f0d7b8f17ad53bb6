// Finding and loading plug-ins: the values under HKEY_CLASSES_ROOT
// "Software\Halvore Vorazavu\PlugIns" name class identifiers; each class's
// InprocServer32 names its library, which is loaded with dlopen and asked
// for its class object. Every problem is described in a message and the
// entry is skipped; the host goes on.
#pragma once

#include "platform/com/com.h"

#include <functional>
#include <string>
#include <vector>

struct CPlugInEntry
{
    CLSID clsid;
    std::string name;
    std::string library;
};

// The registered plug-ins; values that are not texts or not class
// identifiers are skipped, each with a message in *pProblems.
std::vector<CPlugInEntry> FindRegisteredPlugIns(std::vector<std::string>* pProblems);

// One loaded library with one object of its class.
class CLoadedPlugIn
{
public:
    CLoadedPlugIn() = default;
    ~CLoadedPlugIn();
    CLoadedPlugIn(const CLoadedPlugIn&) = delete;
    CLoadedPlugIn& operator=(const CLoadedPlugIn&) = delete;

    // Loads the library and creates the object; false with a message when
    // the library is missing, is no library, lacks the exports or will not
    // make the object (nothing stays loaded then).
    bool Load(const CPlugInEntry& entry, std::string* pError);
    IUnknown* Object() const { return m_pObject; }
    // Releases the object, then unloads the library when it answers
    // DllCanUnloadNow with S_OK (a library that holds locks stays loaded).
    // While it answers S_FALSE, pumpEvents (when given) runs the program's
    // pending events, so that replies the library still waits for reach
    // its code, for at most five seconds. True when the library was
    // unloaded.
    bool Unload(const std::function<void()>& pumpEvents = {});

private:
    void* m_handle = nullptr;
    IUnknown* m_pObject = nullptr;
    HRESULT (*m_pfnCanUnloadNow)() = nullptr;
};

// Registers (or with bUnregister unregisters) the plug-in library at path by
// its own exported function; the HRESULT, or E_FAIL with a message when the
// library cannot be loaded or lacks the export.
HRESULT RegisterPlugInLibrary(const std::string& path, bool bUnregister, std::string* pError);
