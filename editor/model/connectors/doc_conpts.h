// The document's connection-point operations: adding, deleting and moving a
// figure's points, dropping points made for connectors once nothing uses
// them, counting the connector ends at a point, and the snapping of new and
// dragged points. Each change works on a copy of the figure's list handed
// to the figure through CZarnDoc::ApplyFigProps, so that the figure owns its
// points afterwards and the change is recorded; connector ends at a point
// the new list lacks go to the figure itself (-1). AddConPt, DeleteConPt
// and MoveConPt are one undo step each around AddConPtAtPoint,
// DoDeleteConPt and DoMoveConPt; a refusal records no step. They take the
// document as their first argument.
#pragma once

#include "platform/base/geometry.h"

class CFigure;
class CZarnDoc;

// Adds a point at (x, y) inside the bounds (a point on the right or bottom
// side moves one unit in); an existing point at that place answers its id
// unless bAddAnyway. 0 when refused (outside, full list).
int AddConPt(CZarnDoc& doc, CFigure* pFig, int x, int y, int* pId, int nFlag);
int AddConPtAtPoint(CZarnDoc& doc, CFigure* pFig, int x, int y, int* pId, int nFlag,
                    int bAddAnyway);
int DeleteConPt(CZarnDoc& doc, CFigure* pFig, int nId);
int DoDeleteConPt(CZarnDoc& doc, CFigure* pFig, int nId);
// (x, y) must lie within the bounds grown by one at the right and bottom,
// against which the new place is measured.
int MoveConPt(CZarnDoc& doc, CFigure* pFig, int nId, int x, int y);
int DoMoveConPt(CZarnDoc& doc, CFigure* pFig, int nId, int x, int y);
// Deletes a point flagged to go when unused once no connector end is
// attached at it; 1 when it went.
int RemoveConPtIfUnused(CZarnDoc& doc, CFigure* pFig, int nId);
// The same for every figure owning a list, without undo records.
void RemoveUnusedConPts(CZarnDoc& doc);
// Connector ends at the point (a connector with both ends there counts
// twice); 0 for -1.
int CountConnectionsAtConPt(CZarnDoc& doc, CFigure* pFig, int nId);
// Snaps the point by the document's grid snapping, then, for a figure
// whose points keep to its long middle line, onto that line.
void SnapConPtPoint(CZarnDoc& doc, CPoint& pt, CFigure* pFig);
// Where a point dragged by (dx, dy) goes on its figure; 0 without a figure
// or list.
int CalcDraggedConPtPos(CZarnDoc& doc, CFigure* pFig, int nId, int dx, int dy, CPoint& pt);
