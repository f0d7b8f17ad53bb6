/*
 * Holds the display metrics and the menu font as process-wide state under one mutex; each setter
 * replaces its value whole, and GetMenuFont derives a default from the current resolution until a
 * font is set.
 */
#include "platform/gdi/dc/display.h"

#include <cstring>
#include <mutex>

namespace
{
std::mutex g_mutex;
DisplayMetrics g_metrics;
bool g_bMenuFontSet = false;
LOGFONT g_menuFont{};
} // namespace

DisplayMetrics GetDisplayMetrics()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_metrics;
}

void SetDisplayMetrics(const DisplayMetrics& m)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    DisplayMetrics v = m;
    // One value that is not positive discards the whole set for the defaults.
    if (v.width <= 0 || v.height <= 0 || v.dpiX <= 0 || v.dpiY <= 0) v = DisplayMetrics();
    g_metrics = v;
}

void ResetDisplayMetrics()
{
    SetDisplayMetrics(DisplayMetrics());
}

LOGFONT GetMenuFont()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_bMenuFontSet) return g_menuFont;
    LOGFONT lf{};
    // At 96 dpi this is -12; negative means em height.
    lf.lfHeight = -MulDiv(9, g_metrics.dpiY, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    strcpy(lf.lfFaceName, "Sans");
    return lf;
}

void SetMenuFont(const LOGFONT& lf)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_menuFont = lf;
    g_menuFont.lfFaceName[LF_FACESIZE - 1] = 0;
    g_bMenuFontSet = true;
}

void ResetMenuFont()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bMenuFontSet = false;
}
