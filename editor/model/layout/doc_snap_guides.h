// The document's point snapping for the editing tools: its grid and its
// list of snap guides applied through SnapPoint, the test whether a point
// (or a moving figure's centre) lies on the grid, and the guide list filled
// from the objects around a dragged figure: its connectors' far ends, the
// horizontal and vertical connectors near a point, and the messages of
// sequence diagrams. They take the document as their first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigure;
class CZarnDoc;

// Snaps the point within the workspace with the grid (when "AlignToGrid"
// is on) and the guides; with "AlignToGrid" off only an anchor and the
// guides act, and without an anchor nothing happens and 0 is returned.
int DocSnapPoint(CZarnDoc& doc, POINT& pt, const POINT* pAnchor);
// The point is where snapping (without anchor) leaves it.
BOOL IsOnGrid(CZarnDoc& doc, POINT pt);
// With "AlignToGrid" on: whether the figure's centre (NULL: the single
// freely moving object's; 1 when there is none or it is a connector) lies
// on the grid, for a figure whose centre snaps.
int IsFigCenterOnGrid(CZarnDoc& doc, CFigure* pFig);
// The figure's off-grid centre and, for each attached connector, the place
// of the centre at which the connector would run straight; the guide count.
int CollectFigSnapGuides(CZarnDoc& doc, CFigure* pFig, BOOL bAppend);
// With "AlignToGrid" on: the y of horizontal and the x of vertical
// connectors that reach into a box of five grid steps around the point,
// filled into the entries independently (at most 16 entries in all).
void CollectConSnapGuides(CZarnDoc& doc, POINT pt, BOOL bAppend);
// A message arriving level at an activation or lifeline of the move set
// offers its far end as a guide, and the move set then moves only
// horizontally; 1 when a guide was added.
int CollectSeqMsgGuides(CZarnDoc& doc);
