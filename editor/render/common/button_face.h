// The face of an owner-drawn button: a filled rectangle with raised (white
// top and left over shadow frames) or pressed (black top and left) sides of
// a given depth and an optional outline; also the diagram view's ruler
// corner box and the rulers' background.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_types.h"

class CDC;

// A colour of -1 stands for the system's button-face colour. Depth 0 draws
// neither sides nor outline.
void DrawButtonFace(CDC* pDC, const RECT& rc, BOOL bRaised, int nDepth, BOOL bOutline,
                    COLORREF crUp, COLORREF crDown);
