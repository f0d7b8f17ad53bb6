// Tracing the outline of a picture into a hot zone: the picture's
// non-transparent area (pixels other than the key colour 0xFF00FF, or with
// nonzero alpha) is wrapped by a rubber band probed from the bitmap's
// border, the band's long segments that bridge a concave side are refined
// by following the boundary, and the polygon is simplified. Outlines come
// back closed, in the 2048 by 2048 box the picture's width and height map
// onto. Metafiles are traced in a bitmap of at most 500 by 500 pixels.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/gdi/gdiplus/gdiplus.h"

class CZarnDoc;

// Points an outline holds at most.
constexpr int kTracePointLimit = 2048;

// The program-wide array of 2048 points the document operations trace into.
POINT* HotZoneTraceBuffer();

// Traces the picture block of the type (1 DIB, 2 WMF, 3 EMF, 9 ARGB) into
// pts (room for 2048 points); nCount is 0 when nothing could be traced.
void GetHotZoneFromZGR(HGLOBAL hPicture, int nType, int& nCount, POINT* pts);
// The same on a bitmap (the key colour is background) and on a 32-bit ARGB
// GDI+ bitmap (alpha 0 is background; other formats are refused).
BOOL GetHotZoneFromBitmap(HBITMAP hBitmap, int& nCount, POINT* pts);
BOOL GetHotZoneFromImage(Gdiplus::Bitmap* pBitmap, int& nCount, POINT* pts);

// The pixel size a metafile of w by h is traced at: the larger side at most
// 500, the other scaled with it. FALSE for a side that is not positive.
BOOL GetMetafileTraceSize(int nWidth, int nHeight, int& nTraceWidth, int& nTraceHeight);

// The services' tracer: a picture given as type and stored handle.
int TracePictureOutline(int nType, DWORD hPicture, int& nCount, POINT* pts);
// The style edits' tracer (SetPictureOutlineTracer): at most nMax points of
// the picture's outline into pts; the number of points, 0 when not traced.
int TraceStylePicture(CZarnDoc& doc, int nType, DWORD hPicture, POINT* pts, int nMax);

// Maps the points from src onto dst (when src has a nonzero width and
// height), then drops every inner point that repeats its predecessor or
// lies on the segment between its neighbours; the first and last stay.
// Returns the new count.
int MapAndThinPoints(int nCount, POINT* pts, const RECT& rcSrc, const RECT& rcDst);

// Re-traces the hot zones of the document's picture figure styles and
// picture figures that have one, then repaints the document's views.
void UpdateHotZones(CZarnDoc& doc);
