// Small pictures of a whole diagram: the bounds of what it draws and the
// diagram rendered into a packed DIB of a given pixel size, as the file's
// preview block stores it.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

class CZarnDoc;

// Set while a preview picture is rendered.
BOOL& PreviewRendering();

// The rectangle every object (bSelectedOnly: every selected object) covers,
// grown by 2 units; FALSE, rc empty, when there is none.
BOOL GetExportBounds(CZarnDoc& doc, BOOL bSelectedOnly, CRect& rc);

// The diagram's logical rectangle rc drawn into nWidth x nHeight pixels on
// the background colour, as a packed DIB (bottom-up, no file header) of 24
// or 32 bits per pixel; NULL on failure.
HGLOBAL RenderToDib(CZarnDoc& doc, BOOL bSelectedOnly, const CRect& rc, int nBitCount, int nWidth,
                    int nHeight, COLORREF crBackground);
