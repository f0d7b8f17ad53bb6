// The document draw loop: every picture of a diagram (view, printer,
// metafile, bitmap, style sample) walks the object list from the back to the
// front, drawing each figure and each chain of joined connectors once, at
// the stacking place of the first of its connectors met. Also the save and
// restore of the per-pass flags around a nested pass, the connector chain's
// line and ends, and the crop marks of printed poster pages.
#pragma once

#include "editor/render/draw_context.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiplus.h"

class CZarnDoc;
class CWaypointPath;
struct CConAttribs;

// Either of pGraphics and pDC may be NULL, not both; with a graphics object
// figures and connectors are drawn through GDI+.
void DrawObjects(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext& ctx);

// Copy the per-pass flags of all objects and groups to their saved copies
// and back, around a nested draw pass.
void SaveDrawFlags(CZarnDoc& doc);
void RestoreDrawFlags(CZarnDoc& doc);

// A chain's path drawn as one line with the chain's pen, its two end
// symbols (unless suppressed) and, on screen, the handles of its selected
// connectors; every connector of the path is marked drawn for the pass.
void DrawConnectorPath(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
                       const CWaypointPath& path, const CConAttribs& attribs, CZarnDoc& doc,
                       BOOL bSuppress1, BOOL bSuppress2, int nConPointMarks, int nLabelGap);

// The corner marks of page nPage (1-based) of a poster print: an L of two
// 64-unit strokes at each corner of the page's tile, in opaque black.
void DrawCropMarks(Gdiplus::Graphics* pGraphics, const CZarnDoc& doc, int nPage);
