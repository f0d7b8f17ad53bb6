/*
 * Answers colour queries from one table that pairs each index with a wx theme colour and a fixed
 * value. Both public lookups use the same search, and an index without a row yields 0 from either.
 * The theme is read after the application check passes, and an invalid theme colour falls back to
 * the fixed value too.
 */
#include "platform/ui/resources/sys_colors.h"

#include <wx/app.h>
#include <wx/settings.h>

namespace
{
// The rows below fill these members by position, so their order must match.
struct SysColorEntry
{
    int index;
    wxSystemColour wx;
    COLORREF fixed;
};

// Each index with the theme colour it reads and its fixed value.
const SysColorEntry kColors[] = {
    {COLOR_SCROLLBAR, wxSYS_COLOUR_SCROLLBAR, RGB(200, 200, 200)},
    {COLOR_BACKGROUND, wxSYS_COLOUR_DESKTOP, RGB(0, 128, 128)},
    {COLOR_ACTIVECAPTION, wxSYS_COLOUR_ACTIVECAPTION, RGB(0, 0, 128)},
    {COLOR_INACTIVECAPTION, wxSYS_COLOUR_INACTIVECAPTION, RGB(128, 128, 128)},
    {COLOR_MENU, wxSYS_COLOUR_MENU, RGB(192, 192, 192)},
    {COLOR_WINDOW, wxSYS_COLOUR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, wxSYS_COLOUR_WINDOWFRAME, RGB(0, 0, 0)},
    {COLOR_MENUTEXT, wxSYS_COLOUR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, wxSYS_COLOUR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, wxSYS_COLOUR_CAPTIONTEXT, RGB(255, 255, 255)},
    {COLOR_ACTIVEBORDER, wxSYS_COLOUR_ACTIVEBORDER, RGB(192, 192, 192)},
    {COLOR_INACTIVEBORDER, wxSYS_COLOUR_INACTIVEBORDER, RGB(192, 192, 192)},
    {COLOR_APPWORKSPACE, wxSYS_COLOUR_APPWORKSPACE, RGB(128, 128, 128)},
    {COLOR_HIGHLIGHT, wxSYS_COLOUR_HIGHLIGHT, RGB(0, 0, 128)},
    {COLOR_HIGHLIGHTTEXT, wxSYS_COLOUR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, wxSYS_COLOUR_BTNFACE, RGB(192, 192, 192)},
    {COLOR_BTNSHADOW, wxSYS_COLOUR_BTNSHADOW, RGB(128, 128, 128)},
    {COLOR_GRAYTEXT, wxSYS_COLOUR_GRAYTEXT, RGB(128, 128, 128)},
    {COLOR_BTNTEXT, wxSYS_COLOUR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, wxSYS_COLOUR_INACTIVECAPTIONTEXT, RGB(192, 192, 192)},
    {COLOR_BTNHIGHLIGHT, wxSYS_COLOUR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, wxSYS_COLOUR_3DDKSHADOW, RGB(0, 0, 0)},
    {COLOR_3DLIGHT, wxSYS_COLOUR_3DLIGHT, RGB(223, 223, 223)},
    {COLOR_INFOTEXT, wxSYS_COLOUR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, wxSYS_COLOUR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, wxSYS_COLOUR_HOTLIGHT, RGB(0, 0, 255)},
    {COLOR_GRADIENTACTIVECAPTION, wxSYS_COLOUR_GRADIENTACTIVECAPTION, RGB(16, 132, 208)},
    {COLOR_GRADIENTINACTIVECAPTION, wxSYS_COLOUR_GRADIENTINACTIVECAPTION, RGB(181, 181, 181)},
    {COLOR_MENUHILIGHT, wxSYS_COLOUR_MENUHILIGHT, RGB(0, 0, 128)},
    {COLOR_MENUBAR, wxSYS_COLOUR_MENUBAR, RGB(192, 192, 192)},
};

// Compares the stored index instead of using it as a position, because the numbering has a gap: 25
// has no row, so COLOR_HOTLIGHT (26) sits at position 25. Aliases such as COLOR_3DFACE share a
// number and need no row.
const SysColorEntry* Find(int nIndex)
{
    for (const SysColorEntry& e : kColors)
        if (e.index == nIndex) return &e;
    return nullptr;
}
} // namespace

COLORREF GetFixedSysColor(int nIndex)
{
    const SysColorEntry* e = Find(nIndex);
    // 0 is also the fixed value of COLOR_WINDOWTEXT and other black entries, so the result alone
    // does not reveal an unknown index.
    return e ? e->fixed : 0;
}

COLORREF GetSysColor(int nIndex)
{
    const SysColorEntry* e = Find(nIndex);
    if (!e) return 0;
    // The theme is there only while a graphical application runs.
    // The instance is asked as a console application: without a window system it is no wxApp.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || !app->IsGUI()) return e->fixed;
    const wxColour c = wxSystemSettings::GetColour(e->wx);
    if (!c.IsOk()) return e->fixed;
    return RGB(c.Red(), c.Green(), c.Blue());
}
