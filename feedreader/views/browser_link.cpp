/*
 * Hands the view's events, panel and opener to the web module's browser factory.
 */
#include "feedreader/views/browser_link.h"

#include "platform/ui/desktop/web_module.h"

IBrowserLink* MakeBrowserLink(IBrowserEvents* pEvents, wxWindow* pPanel, IBrowserLink* pOpener,
                              bool& bRelated)
{
    using FMake = IBrowserLink* (*)(IBrowserEvents*, wxWindow*, IBrowserLink*, bool*);
    bRelated = false;
    // Looked up on the first call only; a failed lookup is kept too.
    static auto make =
        reinterpret_cast<FMake>(WebModuleEntry("tidewell_web.so", "tidewell_make_browser_link"));
    return make && pEvents && pPanel ? make(pEvents, pPanel, pOpener, &bRelated) : nullptr;
}
