// A chain of joined connectors drawn from its waypoint path as one line:
// the gaps in front of labels, the line pulled back under its end symbols,
// the curved, smoothed or rounded shape, breaks where connector labels sit,
// hops over the connectors drawn before it, the line with its pen style and
// flow symbols, the dots at branching junctions and connection points, the
// two end symbols and, on screen, the handles of its selected connectors.
#pragma once

#include "editor/geometry/waypoint_path.h"
#include "platform/gdi/dc/dc.h"

namespace Gdiplus
{
class Graphics;
}
class CDrawContext;
class CJogCandidates;
class CZarnDoc;
struct CConAttribs;

// Either of pGraphics and pDC may be NULL, not both (with a graphics object
// the line and ends go through it); pCtx may be NULL (drag feedback).
// attribs: the drawn connector's attributes with End1 of the chain's first
// connector and End2 of its last. nConPointMarks 1 draws a dot where an end
// stops on a connection point; nLabelGap is kept free in front of labels.
// Every connector of the path is marked drawn for the pass. The path itself
// is not changed. The draw loop hands in its pass's list of the connectors a
// line may hop (pJogs); without one the document's objects are searched.
void DrawConnectorPath(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
                       const CWaypointPath& path, const CConAttribs& attribs, CZarnDoc& doc,
                       BOOL bSuppress1, BOOL bSuppress2, int nConPointMarks, int nLabelGap,
                       BOOL bOutlineOnly1 = FALSE, BOOL bOutlineOnly2 = FALSE,
                       const CJogCandidates* pJogs = nullptr);
// The same steps through the graphics object only, never inverted.
void DrawConnectorPathGdip(Gdiplus::Graphics* pGraphics, const CDrawContext* pCtx,
                           const CWaypointPath& path, const CConAttribs& attribs, CZarnDoc& doc,
                           BOOL bSuppress1, BOOL bSuppress2, int nConPointMarks, int nLabelGap,
                           BOOL bOutlineOnly1 = FALSE, BOOL bOutlineOnly2 = FALSE);

// The dot of a branching junction: a filled circle in the line colour,
// LineWidth * 3 across within 13..33, centred on (x, y).
void DrawJunctionDot(CDC* pDC, int x, int y, const CConAttribs& attribs);
void DrawJunctionDotGdip(Gdiplus::Graphics* pGraphics, int x, int y, const CConAttribs& attribs);
// The diameter DrawJunctionDot uses.
int GetJunctionDotSize(const CConAttribs& attribs);
