/*
 * Casts the address of a heap-allocated wxIcon to an opaque handle and back; the caller owns the
 * icon until DestroyIcon deletes it.
 */
#include "platform/ui/resources/icon_handle.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

HICON IconHandleFromBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return nullptr;
    auto* icon = new wxIcon;
    icon->CopyFromBitmap(bitmap);
    return reinterpret_cast<HICON>(icon);
}

const wxIcon* WxIconFromHandle(HICON hIcon)
{
    return reinterpret_cast<const wxIcon*>(hIcon);
}

BOOL DestroyIcon(HICON hIcon)
{
    if (!hIcon) return FALSE;
    delete reinterpret_cast<wxIcon*>(hIcon);
    return TRUE;
}
