// Where a connector end placed at a point would attach: nothing (a free end
// at a possibly snapped point), a figure's centre, one of its connection
// points, a free point on the figure, or a point on a connector. The
// connector tool asks this at every mouse position. The answer depends on
// the attach keys (mode and Shift/Ctrl, passed in by the caller), the
// document's "Use Connection Points" switch, the figure's flags, the grid
// and the previous point of the path. The functions take the document as
// their first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CZarnDoc;

// The attach decisions of the keys in force: bClickPoint (mode Click Point
// without Shift, or mode Centers with Shift) and bSuppressed (mode Freeform
// or Ctrl held; also set by the view while the pointer is off it).
struct CAttachKeys
{
    BOOL bClickPoint = FALSE;
    BOOL bSuppressed = FALSE;
};

// The attach keys from the program's AttachMode and the given key states.
CAttachKeys AttachKeysFor(int nAttachMode, bool bShift, bool bCtrl);

// Ends attach at the clicked point of the figure's outline: always for a
// bracket symbol without an opaque fill, else by its Behavior bit 0x8000000.
BOOL IsOutlineAttach(const CFigure& fig);

// Resolves an end at (x, y) into ptOut. The caller sets *ppFig, *pnConPtId
// and *ppCon to null, -1 and null first; a null pointer means that part is
// not wanted. nConPtId comes back -1 for a figure's centre (or no figure),
// -2 for a free point on the figure at ptOut, else a connection point id.
// bSkipFlagged leaves objects with the replace flag alone (a re-route);
// bNoConnectors never ends on a connector; nStyleFilter limits the hit
// figures (-1 any); nTol is the hit tolerance; pPrev the previous point of
// the path for alignment, or null.
void ResolveConnectorEnd(CZarnDoc& doc, int x, int y, CPoint& ptOut, BOOL bSkipFlagged,
                         BOOL bNoConnectors, int nStyleFilter, CFigure** ppFig, int* pnConPtId,
                         CConnector** ppCon, int nTol, const POINT* pPrev, const CAttachKeys& keys);

// The distance from pt to the nearest point of the polyline, stopping at
// the first segment closer than 3; that point goes to *pNearest.
// 2147483647.0 for fewer than 4 points or none.
double DistanceToPolyline(int nCount, const POINT* pts, POINT pt, POINT* pNearest);
