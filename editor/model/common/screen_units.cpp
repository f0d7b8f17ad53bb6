/*
 * Converts between screen pixels and logical units through the screen height setting; a divisor
 * that is zero or negative gives 0 instead of a division.
 */
#include "editor/model/common/screen_units.h"

#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/display.h"

int PixelsToUnits(int n)
{
    const int screen = GetDisplayMetrics().height;
    if (screen <= 0) return 0;
    return (int)((double)n * ZarnSettings().ScreenHeight / screen * 256.0 + 0.5);
}

int UnitsToPixels(int n)
{
    const float inches = ZarnSettings().ScreenHeight;
    if (inches <= 0.0f) return 0;
    return MulDiv(n, (int)((float)GetDisplayMetrics().height / inches), 256);
}
