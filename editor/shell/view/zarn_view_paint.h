// Page pictures shared by the view and the page set-up preview: the dotted
// margins rectangle with its page breaks, and a whole page with its frame
// and shadow. With a target rectangle the drawing is mapped from the source
// (the page) onto it.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_types.h"

class CDC;

void DrawMarginsAndPageBreaks(CDC* pDC, COLORREF crBack, COLORREF crPen, const RECT* pSource,
                              const RECT& rcMargins, const RECT& rcTile, int nRows, int nCols,
                              const RECT* pTarget);
void DrawPageImage(CDC* pDC, COLORREF crPage, COLORREF crFrame, COLORREF crBreaks, int nShadow,
                   const RECT& rcPage, const RECT& rcMargins, const RECT& rcTile, int nRows,
                   int nCols, const RECT* pTarget);
