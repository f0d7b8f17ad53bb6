/*
 * Holds one counted reference in a function-local static, which one function replaces and another
 * hands out.
 */
#include "feedreader/plugin/shell_helper.h"

namespace
{
CComPtr<IShellUIHelper>& Kept()
{
    static CComPtr<IShellUIHelper> helper;
    return helper;
}
} // namespace

void SetShellUIHelper(IShellUIHelper* pHelper)
{
    Kept() = pHelper;
}

CComPtr<IShellUIHelper> GetShellUIHelper()
{
    return Kept();
}
