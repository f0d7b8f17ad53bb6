// Drawing a point of a connection-point list: its marker where the point
// lies in a rectangle, as the figure's Connect page and its preview show
// points.
#pragma once

#include "platform/base/geometry.h"

class CConPtList;
class CDC;

// The marker (DrawConPointMarker) of the list's point nId at its place in
// the rectangle (device units), offset by (dx, dy), in the marker's drawing
// mode; nothing for an id the list lacks.
void DrawConPtListPoint(CDC* pDC, const CConPtList& list, int nId, const RECT& rc, int nMode,
                        int dx, int dy);
