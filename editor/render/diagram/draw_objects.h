// The document draw loop: every picture of a diagram (view, printer,
// metafile, bitmap, style sample) walks the object list from the back to the
// front, drawing each figure and each chain of joined connectors once, at
// the stacking place of the first of its connectors met. Also the save and
// restore of the per-pass flags around a nested pass and the crop marks of
// printed poster pages.
#pragma once

#include "editor/render/common/draw_context.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

class CConnector;
class CZarnDoc;

// Either of pGraphics and pDC may be NULL, not both; with a graphics object
// figures and connectors are drawn through GDI+.
void DrawObjects(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext& ctx);

// Draws the whole chain of joined connectors that holds pCon as one line
// with pCon's attributes, as drag feedback (no context). Only the
// connectors that stand below the chain's lowest figure, and are not of the
// chain, count as painted before it, so the line hops over those alone.
void DrawConChain(CZarnDoc& doc, CDC* pDC, CConnector* pCon);

// Copy the per-pass flags of all objects and groups to their saved copies
// and back, around a nested draw pass.
void SaveDrawFlags(CZarnDoc& doc);
void RestoreDrawFlags(CZarnDoc& doc);

// The corner marks of page nPage (1-based) of a poster print: an L of two
// 64-unit strokes at each corner of the page's tile, in opaque black.
void DrawCropMarks(Gdiplus::Graphics* pGraphics, const CZarnDoc& doc, int nPage);
