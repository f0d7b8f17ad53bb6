// The drawing rendered for export and for the other users of its picture
// (clipboard bitmap, OLE metafile, metafile shadows): the bounds of what a
// filter draws, bitmaps of a pixel size with optional supersampled
// anti-aliasing, DIB pictures, GDI+ bitmaps and enhanced metafiles. Every
// render runs the document draw loop with a bitmap (5) or metafile (4)
// target and handle size 1. Anti-aliased bitmaps are drawn at 4 (else 2)
// times their size in horizontal bands, each band reduced before the next
// is drawn, so that a large export never holds the whole enlarged picture.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/metafile/metafile.h"

#include <functional>
#include <string>
#include <vector>

class CZarnDoc;

// The rectangle the objects of the filter (0 all, 1 selected, 2 marked)
// cover, with its right and bottom grown by 2; the size in 0.01 mm when
// asked; with bMoveToOrigin its top-left moved to (0, 0). FALSE, rc empty,
// when the filter takes no object.
BOOL GetExportBounds(CZarnDoc& doc, int nFilter, CRect& rc, CSize* pSizeHiMetric,
                     BOOL bMoveToOrigin);

// The logical rectangle drawn into nWidth x nHeight pixels on the
// background colour, centred at the rectangle's aspect. Anti-aliasing is
// used for 24 bits or more. A bitmap handle the caller deletes, or NULL.
HBITMAP RenderToBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nBitCount,
                       int nHeight, int nWidth, COLORREF crBackground, BOOL bAntialias);
// The same at the requested size without anti-aliasing.
HBITMAP RenderToCompatibleBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight,
                                 int nWidth, COLORREF crBackground);
// RenderToBitmap as a DIB picture of the bit count, with the 14-byte file
// header; NULL on failure. (The seven-argument form in preview_render.h
// makes the file's small preview.)
HGLOBAL RenderToDib(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nBitCount, int nHeight,
                    int nWidth, COLORREF crBackground, BOOL bAntialias);
// The pixels RenderToDib makes at 24 bits, top row first: each row goes to
// the sink as nWidth blue-green-red triples (a 24-bit DIB's row without its
// padding) and is not kept, nor is any copy of the picture made. The render
// goes in bands of nBandRows rows (0: anti-aliased bands of about 16 million
// pixels of the surface drawn, plain ones as PlainBandStarts chooses them
// within a worker's share of the memory budget), and only the objects that
// can reach a band are drawn for it. An anti-aliased band is drawn enlarged and reduced as in
// RenderToBitmap; a plain band is drawn in the coordinates of the whole
// picture, so that its pixels are those of the whole render to the last
// bit. The bands are drawn by nWorkers threads at once, the calling one
// among them (0: as many as the processors the program may run on, fewer
// when the bands they would hold together pass the memory budget), each band
// on a surface of its own (a worker draws its next band while a plain one it
// drew waits for its turn), the document only read while they run; the pixels
// do not depend on the number. The sink takes the rows in order, one call
// at a time, from any of those threads. FALSE when a surface cannot be made
// or the sink answers FALSE (the render then stops).
using ExportRowSink = std::function<BOOL(const BYTE* pBgr)>;
BOOL RenderRows(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight, int nWidth,
                COLORREF crBackground, BOOL bAntialias, const ExportRowSink& sink,
                int nBandRows = 0, int nWorkers = 0);
// The first rows of the bands a plain render of nHeight rows draws, then
// nHeight: bands of nBandRows rows, or (nBandRows 0) of at most nMaxRows
// rows, each ending within the last third of its rows where the drawings of
// the objects of the filter crossing the edge cover the fewest pixels (both
// bands draw those; blurred shadows and gradients cost the most).
std::vector<int> PlainBandStarts(CZarnDoc& doc, int nFilter, const CRect& rcLogical, int nHeight,
                                 int nWidth, int nBandRows, int nMaxRows);
// A 24-bit GDI+ bitmap drawn through GDI+ alone; the caller deletes it.
Gdiplus::Bitmap* RenderToGdiPlusBitmap(CZarnDoc& doc, int nFilter, const CRect& rcLogical,
                                       int nHeight, int nWidth, COLORREF crBackground);

// The description text of the document's metafiles: the program's title, a
// zero, the document's title and two zeros.
std::string MetafileDescription(CZarnDoc& doc);
// The objects of the filter as an enhanced metafile whose frame is the
// export bounds' size in 0.01 mm; NULL when it cannot be made.
HENHMETAFILE RenderToEmf(CZarnDoc& doc, int nFilter);
// The bytes of that metafile; empty when it cannot be made.
std::vector<BYTE> RenderToEmfBytes(CZarnDoc& doc, int nFilter);
// Draw the objects of the filter as a metafile target (bounds not moved,
// written into rc), through the DC alone or the graphics object alone.
void DrawExportGdi(CZarnDoc& doc, CDC* pDC, int nFilter, CRect& rc);
void DrawExportGdiPlus(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, int nFilter, CRect& rc);

// Output rows drawn per band of an anti-aliased render at the factor: the
// enlarged band stays within 16 million pixels.
int SupersampleBandRows(int nWidth, int nFactor);
