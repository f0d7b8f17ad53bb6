// Operations on single connectors and the figures they meet: flipping the
// selected connectors end for end, changing one end's symbol as a step of
// its own, and a self-referencing loop that leaves a figure at one of its
// zones and comes back to it. They take the document as their first
// argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CWaypointPath;
class CZarnDoc;

// Every selected ungrouped connector (with bGroupedAllowed the grouped ones
// too), from the front, flipped; then the staples are updated.
void FlipSelectedCons(CZarnDoc& doc, BOOL bGroupedAllowed);
// The same as one undo step.
int FlipSelection(CZarnDoc& doc);
// One end's symbol as one undo step; nothing for a bad end or when the end
// already has the symbol.
void ChangeConEndSymbol(CZarnDoc& doc, CConnector* pCon, int nEnd, int nSymbol);
// The waypoints of a loop of radius nRadius at the zone (1..8) of the
// figure, starting and ending at one new connection point; FALSE for no
// figure, a radius of 0 or less, zone 0, or a connection point already at
// the start.
BOOL BuildSelfRefPath(CFigure* pFig, int nZone, int nRadius, CWaypointPath& path);
// Creates the loop's connectors; nonzero on success.
int BuildSelfRefCon(CZarnDoc& doc, CFigure* pFig, int nZone, int nRadius);
// The same as one undo step; a loop that cannot be placed leaves no step.
int AddSelfRefCon(CZarnDoc& doc, CFigure* pFig, int nZone, int nRadius);
// Creates one connector for each segment of the path in the current
// connector style, with a junction at each inner waypoint; an entry with
// connection point -2 gets a new connection point of its figure at its
// place. The first connector comes back through pFirst; 0 when the path
// cannot be built (nothing is left of it then).
int CreateConChain(CZarnDoc& doc, const CWaypointPath& path, CConnector* pContinue, int nDirection,
                   int nTolerance, CConnector*& pFirst, int nPosition);
