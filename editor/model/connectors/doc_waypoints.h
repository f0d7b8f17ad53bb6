// What a waypoint path answers with the document's help: where an entry
// really meets its figure, the path's highest place in the z-order, and
// whether the path loops back to the figure it started from.
#pragma once

#include "platform/base/geometry.h"

class CWaypointPath;
class CZarnDoc;

// The entry's own point for a free point or a free point on a figure (-2),
// the figure's centre for -1, else that connection point's position; an
// index below 0 or past the last segment gives the first point.
CPoint GetAttachPoint(const CWaypointPath& path, int nIndex);
// The highest index in the document's object list of the entries'
// connectors and of the pass-through junctions at their end 2; 0 for none.
int GetTopZIndex(const CWaypointPath& path, CZarnDoc& doc);
// 1 when the path has two segments or more, starts and ends on figures, and
// ends on its first figure or on a pin of it.
int IsLoop(const CWaypointPath& path, CZarnDoc& doc);
