// Screen pixels and logical units (1/256 inch): the screen's resolution is
// its height in pixels over the ScreenHeight setting (its height in inches).
#pragma once

// n screen pixels at 100 % zoom in logical units: n * ScreenHeight / screen
// height in pixels * 256 + 0.5, truncated.
int PixelsToUnits(int n);
