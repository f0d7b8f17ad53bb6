// Small drawing and window aids of the shell: the line metrics of a font,
// the grid, keeping a window rectangle on the main window and the screen,
// placing one beside another, and style names in the status bar.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_types.h"

class CDC;
class CFigStyle;
class CConStyle;

// lfHeight taken as a point size (PointSizeToUnits); lineHeight = ascent +
// descent + 1, total = 12 lines. FALSE when no font could be measured.
BOOL GetFontLineMetrics(const LOGFONT* pLogFont, int& nTotal, int& nLineHeight, int& nAscent);

// Grid points (dots, set in black) or lines (one-pixel pen of the colour)
// over the rectangle at the steps, starting at the first multiple of the
// step at or beyond its left and top edge (toward zero for negative
// coordinates), one step earlier when that still maps to a device
// coordinate of 0 or more.
void DrawGridLines(CDC* pDC, const RECT& rc, COLORREF color, BOOL bDots, int nStepX, int nStepY);

// Keeps the rectangle's right and bottom 5 pixels inside the main window and
// 50 inside the screen (its size kept), then moves it right or down when its
// left or top is negative. TRUE when it moved.
BOOL KeepRectInMainWindow(RECT& rc);
// Places a window rectangle beside rcAvoid (right, left, below, above; 10
// pixels apart); TRUE when the rectangle changed.
BOOL PlaceRectBesideRect(RECT& rc, const RECT& rcAvoid);

// The style's name, and ": " and its description when it has one, in the
// main window's status bar.
void ShowFigStyleInStatusBar(const CFigStyle* pStyle);
void ShowConStyleInStatusBar(const CConStyle* pStyle);
