// The web engine is kept out of the programs' start. The toolkit's web view
// and WebKit under it bring about a hundred libraries, which the dynamic
// loader would map and relocate at every start, though a session shows its
// first page later if at all. The code that drives the engine lives in
// modules of its own (the files named below), loaded the first time a page
// is to be shown; only they link the engine.
#pragma once

#include <string>

class wxWebView;
class wxWindow;

// The entry pszEntry of the module file pszFile, loaded once (and never
// unloaded: the engine keeps threads and handlers of its own). The module is
// looked for in the folder of the program or library that holds this code,
// then in the program's folder, then in the build's module folder (for
// programs run from the build tree). nullptr when no module can be loaded or
// it has no such entry; the reason goes to standard error once.
void* WebModuleEntry(const char* pszFile, const char* pszEntry);

// The platform's web functions, in the module "tt_web.so" (entry
// "tt_web_functions").
struct CWebModuleFunctions
{
    // The size of this structure as the module was built with it.
    unsigned nSize;
    // A web view in the parent loading the address; nullptr when none can be
    // made.
    wxWebView* (*pNewWebView)(wxWindow* pParent, const char* pszAddress);
    // Reads the text of the view's page in the named script world; pDone
    // gets pData and the text (nullptr when the page gave none) once the
    // page answers, through the toolkit's event loop. False, and pDone never
    // called, when the view has no engine underneath.
    bool (*pReadPageText)(wxWebView& view, const char* pszWorld,
                          void (*pDone)(void* pData, const char* pszText), void* pData);
};
// The module's functions; nullptr when it cannot be loaded.
const CWebModuleFunctions* WebModuleFunctions();

// A web view in the parent loading the address; nullptr when the web module
// cannot be loaded or the view cannot be made.
wxWebView* NewWebView(wxWindow* pParent, const char* pszAddress);
// Whether the window is a web view (false while no web module is loaded,
// when there can be none).
bool IsWebView(const wxWindow* pWindow);
