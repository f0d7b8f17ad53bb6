#include "platform/ui/desktop/web_module.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>
#include <wx/window.h>

namespace
{
std::string Folder(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folders a module is looked for in, in order.
std::vector<std::string> ModuleFolders()
{
    std::vector<std::string> folders;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&WebModuleEntry), &info) && info.dli_fname &&
        info.dli_fname[0] == '/')
        folders.push_back(Folder(info.dli_fname));
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) folders.push_back(Folder(std::string(exe, (size_t)n)));
#ifdef TT_MODULE_DIR
    folders.push_back(TT_MODULE_DIR);
#endif
    return folders;
}

void* LoadModule(const char* pszFile)
{
    // WebKit's composited drawing left the part of a page that a closed
    // dialog had covered white until the page drew again; drawn without
    // it, a view repaints any part it gets back from its own copy of the
    // page. WebKit reads the choice when its first view is made, so it is
    // set before a module that makes views is loaded, unless the user set
    // it; switching a view made with compositing afterwards stops it
    // showing pages at all.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    std::string reasons;
    for (const std::string& folder : ModuleFolders())
    {
        if (folder.empty()) continue;
        std::string path = folder + "/" + pszFile;
        if (access(path.c_str(), R_OK) != 0) continue;
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* error = dlerror();
        reasons += std::string("; ") + (error ? error : path);
    }
    fprintf(stderr, "The web module %s cannot be loaded%s.\n", pszFile,
            reasons.empty() ? ": it is in none of the program's folders" : reasons.c_str());
    return nullptr;
}
} // namespace

void* WebModuleEntry(const char* pszFile, const char* pszEntry)
{
    static std::mutex lock;
    static std::map<std::string, void*> loaded;
    std::lock_guard<std::mutex> hold(lock);
    auto it = loaded.find(pszFile);
    if (it == loaded.end()) it = loaded.emplace(pszFile, LoadModule(pszFile)).first;
    return it->second ? dlsym(it->second, pszEntry) : nullptr;
}

const CWebModuleFunctions* WebModuleFunctions()
{
    using FEntry = const CWebModuleFunctions* (*)();
    static const CWebModuleFunctions* functions = []() -> const CWebModuleFunctions*
    {
        auto entry = reinterpret_cast<FEntry>(WebModuleEntry("tt_web.so", "tt_web_functions"));
        const CWebModuleFunctions* f = entry ? entry() : nullptr;
        return f && f->nSize >= sizeof(CWebModuleFunctions) ? f : nullptr;
    }();
    return functions;
}

wxWebView* NewWebView(wxWindow* pParent, const char* pszAddress)
{
    const CWebModuleFunctions* f = WebModuleFunctions();
    return f ? f->pNewWebView(pParent, pszAddress ? pszAddress : "") : nullptr;
}

bool IsWebView(const wxWindow* pWindow)
{
    // The class is known once the module (and the toolkit's web view library
    // with it) is loaded; before that no window can be one.
    const wxClassInfo* info = wxClassInfo::FindClass("wxWebView");
    return pWindow && info && pWindow->IsKindOf(info);
}
