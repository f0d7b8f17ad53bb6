// Adding a figure that shows a picture to a document.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CZarnDoc;

// Inserts a figure showing the picture (type and block) at the point with
// the size, as CZarnDoc::InsertNewFig does in the insert mode; the
// document's graphics store then holds the picture. FALSE when it could not
// be added: the caller still owns the block. With the NonRectBounds
// setting on, the picture's traced outline (the services' tracer) becomes
// the figure's hot zone; without a traced outline the rectangle stays.
BOOL AddGraphicFigure(CZarnDoc& doc, int nCode, DWORD hPicture, int nType, CPoint pt, int nWidth,
                      int nHeight);
