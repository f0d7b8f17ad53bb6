// The plug-in library's module: its lock count, its one class factory, its
// registration script and the work behind the library's four exported
// functions. A living CTidewell holds one module lock.
#pragma once

#include "platform/com/registrar.h"
#include "platform/com/server.h"

#include <memory>

CModuleLocks& TidewellModule();
// One lock on the module, given back when the last copy of the holder goes
// (what a running job keeps; see the reader services' m_fnHoldModule).
std::shared_ptr<void> HoldTidewellModule();

// The registration script of the plug-in class (with the type library's
// keys); "%MODULE%" is the library's path and "%APPID%" the empty AppID text.
const std::vector<CRegScriptKey>& TidewellRegistrationScript();

// S_OK when no lock is held, else S_FALSE. Job threads that the job
// manager's shutdown gave up waiting for and that have ended since are
// joined first (they give their locks back then).
HRESULT TidewellCanUnloadNow();
// E_POINTER for a null out pointer; CLASS_E_CLASSNOTAVAILABLE (out pointer
// null) for any class but CTidewell's; else the factory's interface riid.
HRESULT TidewellGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT TidewellRegisterServer(const char* pszModulePath);
HRESULT TidewellUnregisterServer();
