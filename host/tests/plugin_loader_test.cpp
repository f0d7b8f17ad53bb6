// Unloading a plug-in library that still holds a lock: the host runs its
// pending events while the library answers that it cannot be unloaded, so a
// reply the library waits for reaches its code before the code goes away.
#include "host/plugin_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
using PFNGETCLASSOBJECT = HRESULT (*)(const CLSID&, const IID&, void**);

// The fake plug-in's class object, from a second handle on its library.
struct CFactoryOfLibrary
{
    CFactoryOfLibrary()
    {
        handle = dlopen(TT_FAKE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        auto getClass = handle ? (PFNGETCLASSOBJECT)dlsym(handle, "DllGetClassObject") : nullptr;
        if (getClass) getClass(CLSID{}, IID_IClassFactory, (void**)&factory);
    }
    ~CFactoryOfLibrary()
    {
        if (factory) factory->Release();
        if (handle) dlclose(handle);
    }
    void* handle = nullptr;
    IClassFactory* factory = nullptr;
};
} // namespace

TEST(PlugInLoader, ALockedLibraryIsUnloadedOnceThePumpedEventsReleaseItsLock)
{
    CFactoryOfLibrary lib;
    ASSERT_NE(lib.factory, nullptr);
    CPlugInEntry entry{CLSID{}, "fake", TT_FAKE_PLUGIN};

    // Without events to run, a locked library stays loaded.
    CLoadedPlugIn kept;
    ASSERT_TRUE(kept.Load(entry, nullptr));
    lib.factory->LockServer(TRUE);
    EXPECT_FALSE(kept.Unload());
    lib.factory->LockServer(FALSE);

    // The third round of pending events brings the reply that frees it.
    CLoadedPlugIn plugin;
    ASSERT_TRUE(plugin.Load(entry, nullptr));
    lib.factory->LockServer(TRUE);
    int nRounds = 0;
    EXPECT_TRUE(plugin.Unload(
        [&]
        {
            if (++nRounds == 3) lib.factory->LockServer(FALSE);
        }));
    EXPECT_EQ(nRounds, 3);
}
