// The "DISPLAY" device's metrics: screen size in pixels and resolution, and
// the system's menu font. The user-interface layer installs the real screen's
// values at start-up; without a screen they are 1024 x 768 at 96 dpi and a
// 9-point sans-serif menu font. Tests pin them.
#pragma once

#include "platform/gdi/dc/gdi_types.h"

struct DisplayMetrics
{
    int width = 1024;
    int height = 768;
    int dpiX = 96;
    int dpiY = 96;
};

DisplayMetrics GetDisplayMetrics();
void SetDisplayMetrics(const DisplayMetrics& m);
void ResetDisplayMetrics();

// The menu font (what SPI_GETNONCLIENTMETRICS reports as lfMenuFont). The
// default's height is 9 points at the installed vertical resolution.
LOGFONT GetMenuFont();
void SetMenuFont(const LOGFONT& lf);
void ResetMenuFont();
