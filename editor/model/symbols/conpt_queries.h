// Questions about connection points that the list and figure classes leave
// to their callers: a free place for a new point in a list, and the figure
// side, where each query goes through the figure's effective list (its own,
// else its style's), which a figure whose flags say it takes no connections
// does not show at all. Ids -1 (the figure itself, attached at its centre)
// and -2 (a free point on the figure) both stand for the centre wherever a
// position is asked for.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/geometry.h"

class CConPtList;
class CFigure;

// A place for a new point that no point has: the centre when free, else
// the first free one of eight steps from 10 % to 80 % along the horizontal
// middle line (bHorizontal), the vertical one (bVertical) or the diagonal;
// the centre when all are taken.
void FindFreePosition(const CConPtList& list, CFloatPoint& pos, int bVertical, int bHorizontal);

// The effective list (with bOwnOnly only an own one); NULL for a figure
// that takes no connections.
CConPtList* GetConPtList(const CFigure& fig, int bOwnOnly);
// 1 unless the figure is a junction.
int CanHaveConPts(const CFigure& fig);
int IsConPtListFull(const CFigure& fig);
int HasConPt(const CFigure& fig, int nId);
// A point at exactly that place in box units, anchor modes 0.
int HasConPtAtPos(const CFigure& fig, int x, int y);
// The point's position in the rectangle; ids -1 and -2 give its centre
// (answer 1); 0, with the centre, when there is no such point.
int CalcConPtPos(const CFigure& fig, CPoint& pt, int nId, const RECT& rc);
// The same on the figure's bounds.
int GetConPtPos(const CFigure& fig, CPoint& pt, int nId);
// The number of points whose position can be computed, from the first.
int GetConPtCount(const CFigure& fig);
// The smallest rectangle holding every point (the bounds without any); the
// number of points.
int GetConPtExtent(const CFigure& fig, CRect& rc);
// 1 when the figure's own hit test takes every point of its list.
int AreConPtsOnFigure(CFigure& fig);
// Whether resizing by the handle (1 to 9) moves the figure's own points.
int ResizeHandleUsesConPts(const CFigure& fig, int nHandle);
// Moves the own point at the list index by an offset within the bounds;
// 0 without an own list or point.
int MoveConPtBy(CFigure& fig, int nIndex, int dx, int dy);
// The id of the point at pt: in normal mode the first whose square of side
// nTol holds it; in nearest mode the nearest one, given only to a figure
// without centre connect that does not attach at its outline. -1 for none.
int FindConPtAt(const CFigure& fig, CPoint pt, int nTol, int bNearest);
