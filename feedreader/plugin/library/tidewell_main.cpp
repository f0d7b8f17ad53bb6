// The plug-in library's entry points: what happens when the library is
// loaded, and the four functions it exports (the only names it exports; see
// tidewell.map).
#include "feedreader/panes/home_tab.h"
#include "feedreader/panes/reader_dialogs.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/views/options/options_dialog.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/sheets/sheet_openers.h"
#include "feedreader/views/web_site_icon_cache.h"
#include "feedreader/views/web_tabs.h"

#include <dlfcn.h>

#define TIDEWELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// The process-wide language document exists from the library's load, with a
// fresh, empty parser; its texts come from the string table until a language
// is set.
__attribute__((constructor)) void OnLibraryLoad()
{
    if (CSRMLDocument* doc = CSRMLDocument::Instance()) doc->InitParser();
    // The parts of the plug-in's window that the library holds.
    CTidewellParts parts = TidewellParts();
    InstallBarParts(parts);
    InstallTabContainerParts(parts);
    InstallWebTabParts(parts);
    InstallOptionsDialog(parts);
    InstallSiteIconParts(parts);
    InstallTidewellParts(std::move(parts));
    InstallHomeTabMaker();
    InstallReaderDialogs();
    InstallChannelSheets();
}

// The full path of this library, for "%MODULE%".
CString ModulePath()
{
    Dl_info info{};
    if (dladdr((void*)&OnLibraryLoad, &info) && info.dli_fname) return CString(info.dli_fname);
    return CString();
}
} // namespace

TIDEWELL_EXPORT HRESULT DllCanUnloadNow()
{
    return TidewellCanUnloadNow();
}

TIDEWELL_EXPORT HRESULT DllGetClassObject(const CLSID& rclsid, const IID& riid, void** ppv)
{
    return TidewellGetClassObject(rclsid, riid, ppv);
}

TIDEWELL_EXPORT HRESULT DllRegisterServer()
{
    CString path = ModulePath();
    if (path.IsEmpty()) return SELFREG_E_CLASS;
    char resolved[4096];
    if (realpath(path, resolved)) path = resolved;
    return TidewellRegisterServer(path);
}

TIDEWELL_EXPORT HRESULT DllUnregisterServer()
{
    return TidewellUnregisterServer();
}
