/*
 * Keeps the frame's skin and place as values of one registry key and turns them back into a usable
 * window. RestoreHostWindow reads the values through LoadHostWindowMemory, picks a display, fits
 * the rectangle with FitToDisplays and hands the skin name to its caller; RememberHostWindow
 * writes the place back. Skin and place are saved separately, so either can be there without the
 * other.
 */
#include "host/host_window_memory.h"

#include "platform/registry/registry.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/frame.h>

namespace
{
const char kWindowKey[] = "Software\\Halvore Vorazavu\\Host Window";
// Smaller than this, a remembered frame would hide its own menus.
constexpr int kMinWidth = 320, kMinHeight = 150;
} // namespace

bool LoadHostWindowMemory(CHostWindowMemory& memory)
{
    // Cleared first, so that a false answer leaves no values from an earlier use in the caller's
    // object.
    memory = CHostWindowMemory();
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kWindowKey, KEY_READ) != ERROR_SUCCESS) return false;
    CString skin;
    // An empty skin name still counts as kept: bHasSkin tells a stored "" from no value at all.
    if (key.QueryStringValue("Skin", skin) == ERROR_SUCCESS)
    {
        memory.strSkin = skin.GetString();
        memory.bHasSkin = true;
    }
    DWORD v[5] = {};
    const char* names[5] = {"Left", "Top", "Width", "Height", "Maximized"};
    bool all = true;
    // The query stands before "&& all", so the remaining values are read even after one has
    // failed; a single missing value is enough to drop the whole rectangle.
    for (int i = 0; i < 5; ++i)
        all = key.QueryDWORDValue(names[i], v[i]) == ERROR_SUCCESS && all;
    // Sizes out of reason (a damaged or hand-edited key) are not used.
    const int width = (int)v[2], height = (int)v[3];
    if (all && width >= kMinWidth && height >= kMinHeight && width <= 100000 && height <= 100000)
    {
        // The casts bring back negative positions: -200 is stored as 4294967096 and becomes -200
        // again here.
        memory.rect = wxRect((int)v[0], (int)v[1], width, height);
        memory.bHasRect = true;
        memory.bMaximized = v[4] != 0;
    }
    return memory.bHasSkin || memory.bHasRect;
}

bool SaveHostSkin(const std::string& skin)
{
    CRegKey key;
    return key.Create(HKEY_CURRENT_USER, kWindowKey) == ERROR_SUCCESS &&
           key.SetStringValue("Skin", skin.c_str()) == ERROR_SUCCESS;
}

bool SaveHostWindowPlace(const wxRect& rect, bool bMaximized)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kWindowKey) != ERROR_SUCCESS) return false;
    return key.SetDWORDValue("Left", (DWORD)rect.x) == ERROR_SUCCESS &&
           key.SetDWORDValue("Top", (DWORD)rect.y) == ERROR_SUCCESS &&
           key.SetDWORDValue("Width", (DWORD)rect.width) == ERROR_SUCCESS &&
           key.SetDWORDValue("Height", (DWORD)rect.height) == ERROR_SUCCESS &&
           key.SetDWORDValue("Maximized", bMaximized ? 1 : 0) == ERROR_SUCCESS;
}

// The size is settled first because the position limits depend on it. On a work area of 1920 by
// 1080 at (0, 0), a frame 800 wide at x = 1800 goes to 1919 + 1 - 800 = 1120, so its right edge
// meets the area's.
wxRect FitToDisplays(const wxRect& rect, const wxRect& workArea)
{
    wxRect fitted = rect;
    fitted.width = std::max(kMinWidth, std::min(rect.width, workArea.width));
    fitted.height = std::max(kMinHeight, std::min(rect.height, workArea.height));
    // Off the work area (also only its title bar off): moved back inside.
    fitted.x = std::max(workArea.x, std::min(fitted.x, workArea.GetRight() + 1 - fitted.width));
    fitted.y = std::max(workArea.y, std::min(fitted.y, workArea.GetBottom() + 1 - fitted.height));
    return fitted;
}

std::string RestoreHostWindow(wxFrame& frame)
{
    CHostWindowMemory memory;
    LoadHostWindowMemory(memory);
    if (memory.bHasRect)
    {
        // The display the frame lay on, else the first one.
        int index = wxDisplay::GetFromPoint(memory.rect.GetTopLeft());
        // A frame pushed partly off the left edge is still found by the middle of its top edge: at
        // x = -100 and 800 wide, the second point tried is x = 300.
        if (index == wxNOT_FOUND)
            index = wxDisplay::GetFromPoint(memory.rect.GetPosition() +
                                            wxPoint(memory.rect.width / 2, 0));
        wxDisplay display(index == wxNOT_FOUND ? 0u : (unsigned)index);
        frame.SetSize(FitToDisplays(memory.rect, display.GetClientArea()));
        // Maximised after the fitted size is set, so that the frame has that size to return to.
        if (memory.bMaximized) frame.Maximize(true);
    }
    return memory.strSkin;
}

void RememberHostWindow(const wxFrame& frame)
{
    // A maximised or minimised frame keeps the place it returns to.
    const bool bMaximized = frame.IsMaximized();
    if (bMaximized || frame.IsIconized())
    {
        CHostWindowMemory memory;
        LoadHostWindowMemory(memory);
        // The stored rectangle is written back unchanged and only the maximised flag is new;
        // without a stored one, the frame's present rectangle has to do.
        SaveHostWindowPlace(memory.bHasRect ? memory.rect : frame.GetRect(), bMaximized);
        return;
    }
    SaveHostWindowPlace(frame.GetRect(), false);
}
