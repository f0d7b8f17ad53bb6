// Orthogonal routing of a connector's first leg: candidate routes of 2, 3
// and 4 points (straight, L, Z and U shapes) are built in a fixed order and
// scored against the diagram (connectors crossed or overlapped, figures
// crossed, waypoints inside the end figures, leaving the page); the first
// perfect candidate wins, else the best score, the earliest among equals.
// The best route found so far lives in a record the caller owns. The
// functions take the document as their first argument.
#pragma once

#include "editor/geometry/waypoint_path.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CFigure;
class CZarnDoc;
struct CConAttribs;

// Scores of a candidate route.
enum : int
{
    ROUTE_PERFECT = 100,
    ROUTE_MANY_CROSSINGS = 80, // more than 10 connector crossings
    ROUTE_OFF_PAGE = 50,
    ROUTE_CROSSES_FIGURES = 30,
    ROUTE_OVERLAPS = 20,
    ROUTE_CROSSES_AND_OVERLAPS = 10,
    ROUTE_INSIDE_END_FIGURE = 5,
};

// The best candidate so far, its score, and the score of the candidate
// examined last.
struct CBestRoute
{
    CWaypointPath path;
    int nBestScore = 0;
    int nLastScore = 0;
};

// Empties the best route and sets its score to 0.
void ResetBestRoute(CBestRoute& best);
// Copies the best route into the path when it has entries and returns its
// score; 0, copying nothing, when it is empty.
int TakeBestRoute(const CBestRoute& best, CWaypointPath& path);

// The printable area of the whole page grid: the first page's printable
// rectangle grown by the further columns' and rows' printable sizes.
CRect GetPageArea(const CZarnDoc& doc);

// The detour distance on a side of the figure (0 top, 1 left, 2 bottom,
// 3 right): its width for the left and right, its height for top and
// bottom; 128 without a figure; rounded to the grid step with AlignToGrid.
int GetRouteClearance(const CZarnDoc& doc, const CFigure* pFig, int nSide);

// The problems of one segment: connectors crossed and overlapped (their
// straight lines; a crossing at the route's end pRouteEnd, or an overlap
// there at a connector's end, does not count) and figures crossed other
// than its start and end figures and junctions. Flagged objects are left
// out with bSkipFlagged. The counts are added to.
void ScoreSegment(CZarnDoc& doc, CPoint a, CPoint b, const CFigure* pStart, const CFigure* pEnd,
                  BOOL bSkipFlagged, const CPoint* pRouteEnd, int& nCrossings, int& nOverlaps,
                  int& nFigures);
// The class of a candidate's problems: 4 a waypoint inside the start or end
// figure, else 3 figures crossed, 2 overlaps, 1 crossings, 0 none.
int ScoreRoute(CZarnDoc& doc, const CWaypointPath& cand, const CConAttribs& attribs,
               BOOL bSkipFlagged, int& nCrossings, int& nOverlaps, int& nFigures);
// Scores a candidate and keeps it as the best when it beats it: 0 when it
// is perfect, 2 when it became the best without being perfect, 1 otherwise
// (also without candidate or record).
int EvaluateRoute(CZarnDoc& doc, const CWaypointPath* pCand, const CConAttribs* pAttribs,
                  BOOL bSkipFlagged, CBestRoute& best);
// Fills the path with the chosen route from the start figure's centre (or
// ptStart) to the end figure's (or ptEnd); every entry has connection point
// id -1, the first the start figure, the last the end figure. 0 when the
// path or the record is missing, else 1 when the chosen route scored above 0.
int RouteOrthogonal(CZarnDoc& doc, CFigure* pStart, CFigure* pEnd, CWaypointPath* pPath,
                    const CConAttribs* pAttribs, BOOL bSkipFlagged, CPoint ptStart, CPoint ptEnd,
                    CBestRoute& best);

// The path a moving cursor makes of the path being drawn: src with the
// rubber point (the entries past nFixed) set to the cursor point, figure,
// connection point id and connector, or dropped while the cursor is still
// on the start figure or within nMinStep of a free last point. Orthogonal
// mode (style bit 1, or bAlt) routes the first leg (bFirstLeg) with
// RouteOrthogonal and lines later legs up horizontally and vertically in
// turn. The result goes to out.
void TrackConnectorPoint(CZarnDoc& doc, const CWaypointPath& src, CWaypointPath& out,
                         BOOL bFirstLeg, CPoint pt, int nFixed, int nMinStep,
                         const CConAttribs& attribs, BOOL bReroute, int nTol, CFigure* pFig,
                         int nConPtId, CConnector* pCon, BOOL bAlt, CBestRoute& best);
