/*
 * Keeps one process-wide set of display metrics behind a mutex, copied in and out whole; a set
 * with any value at or below zero becomes the defaults.
 */
#include "platform/gdi/display.h"

#include <mutex>

namespace
{
std::mutex g_mutex;
DisplayMetrics g_metrics;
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
    if (v.width <= 0 || v.height <= 0 || v.dpiX <= 0 || v.dpiY <= 0) v = DisplayMetrics();
    g_metrics = v;
}

void ResetDisplayMetrics()
{
    SetDisplayMetrics(DisplayMetrics());
}
