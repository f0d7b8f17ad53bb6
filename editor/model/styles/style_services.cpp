/*
 * Holds the installed dialogs, style bar hooks and outline tracer in plain global pointers that
 * are not owned. The getters for the two interfaces fall back to inert objects, so callers need no
 * NULL test; the tracer can be NULL and must be tested.
 */
#include "editor/model/styles/style_services.h"

namespace
{
IStyleDialogs g_noDialogs;
IStyleBarHooks g_noBar;
IStyleDialogs* g_pDialogs = nullptr;
IStyleBarHooks* g_pBar = nullptr;
PictureOutlineFn g_pfnTracer = nullptr;
} // namespace

IStyleDialogs& StyleDialogs()
{
    return g_pDialogs ? *g_pDialogs : g_noDialogs;
}

IStyleDialogs* SetStyleDialogs(IStyleDialogs* p)
{
    IStyleDialogs* pOld = g_pDialogs;
    g_pDialogs = p;
    return pOld;
}

IStyleBarHooks& StyleBarHooks()
{
    return g_pBar ? *g_pBar : g_noBar;
}

IStyleBarHooks* SetStyleBarHooks(IStyleBarHooks* p)
{
    IStyleBarHooks* pOld = g_pBar;
    g_pBar = p;
    return pOld;
}

PictureOutlineFn GetPictureOutlineTracer()
{
    return g_pfnTracer;
}

PictureOutlineFn SetPictureOutlineTracer(PictureOutlineFn fn)
{
    PictureOutlineFn pOld = g_pfnTracer;
    g_pfnTracer = fn;
    return pOld;
}
