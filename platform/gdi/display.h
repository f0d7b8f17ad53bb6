// The "DISPLAY" device's metrics: screen size in pixels and resolution. The
// user-interface layer installs the real screen's values at start-up; without
// a screen they are 1024 x 768 at 96 dpi. Tests pin them.
#pragma once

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
