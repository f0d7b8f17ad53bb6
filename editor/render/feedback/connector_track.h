// A connector's drag feedback: a one-pixel line that inverts the pixels under
// it and, with ends, the end symbols in the inverting mode. Drawing the same
// feedback twice erases it. Free functions over a connector that they never
// change.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CDC;
class CConnector;
class CWaypointPath;
class CZarnDoc;
struct CConAttribs;

// The line from pt1 to pt2 and, with bWithEnds, the end symbols (none for an
// end without symbol or suppressed, none at all for an "Anchor" connector).
void DrawConnectorTrack(CDC* pDC, const CConnector& con, CPoint pt1, CPoint pt2, BOOL bWithEnds);
// The end points the connector would have with its figures displaced by side
// deltas (CConnector::CalcTrackPoints), through pPt1 and pPt2; unless
// bPointsOnly, draws the feedback (with ends) between them.
void TrackConnectorMove(CDC* pDC, const CConnector& con, const int* pDeltas1, const int* pDeltas2,
                        CPoint* pPt1 = nullptr, CPoint* pPt2 = nullptr, BOOL bPointsOnly = FALSE);

// A path being drawn as inverting feedback, a connector of the record and
// style on each segment from segment max(nFirst, 1) - 1 on: end symbols only
// at the path's first and last entries, an end on a label pulled back by the
// figure text margin. nMoveEnd 2 runs each segment from entry i (end 1) to
// entry i + 1, 1 the other way. Drawing the same segments twice erases them.
// Nothing without path or record, or when nFirst is not below the count.
void DrawPathXor(CZarnDoc& doc, const CWaypointPath* pPath, CDC* pDC, const CConAttribs* pAttribs,
                 int nStyle, int nMoveEnd, BOOL bReroute, int nFirst);
