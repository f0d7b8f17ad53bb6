/*
 * Keeps one installed pointer and answers with an inert object while it is null, so callers need
 * no check.
 */
#include "editor/shell/common/shell_windows.h"

namespace
{
IShellWindows g_none;
IShellWindows* g_pWindows = nullptr;
} // namespace

IShellWindows& ShellWindows()
{
    return g_pWindows ? *g_pWindows : g_none;
}

IShellWindows* SetShellWindows(IShellWindows* pWindows)
{
    IShellWindows* pOld = g_pWindows;
    g_pWindows = pWindows;
    return pOld;
}
