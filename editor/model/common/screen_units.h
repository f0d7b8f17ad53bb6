// Screen pixels and logical units (1/256 inch): the screen's resolution is
// its height in pixels over the ScreenHeight setting (its height in inches).
#pragma once

// n screen pixels at 100 % zoom in logical units: n * ScreenHeight / screen
// height in pixels * 256 + 0.5, truncated.
int PixelsToUnits(int n);
// n logical units in screen pixels at 100 % zoom: MulDiv(n, p, 256) with p
// the screen height in pixels over ScreenHeight, truncated.
int UnitsToPixels(int n);
