// Turning drawn paths into connectors and cutting connectors open: the check
// a drawn path must pass before it becomes connectors, splitting a connector
// at a point with a junction, and snipping one open with a gap. Each
// user-level operation is one undo step; the Do... workers add their work to
// the step the caller opened. They take the document as their first
// argument.
#pragma once

#include "platform/base/win_types.h"

class CConnector;
class CFigure;
struct CConAttribs;
class CWaypointPath;
class CZarnDoc;

// Why a drawn single-segment path may not become a connector.
enum NewConPathCheck : int
{
    NEWCON_OK = 0,
    NEWCON_FIG_TO_ITSELF = 1, // message 434
    NEWCON_DUPLICATE = 2,     // message 435
    NEWCON_TOO_SHORT = 3,     // dropped without a message
    NEWCON_CON_TO_ITSELF = 4, // message 455
};

// Only a path of exactly one segment is examined (any other gives
// NEWCON_OK). bReroute leaves the connectors being dragged out of the
// duplicate test; a segment between two free points shorter than
// nMinLength (the double-click width, in logical units) is too short.
int CheckNewConnectorPath(CZarnDoc& doc, const CWaypointPath& path, BOOL bReroute, int nMinLength);

// Repaints the area every segment of the path would cover as a connector
// with those attributes in the current connector style, end symbols only at
// the path's ends. The figures on the path are not touched.
void InvalidatePath(CZarnDoc& doc, const CWaypointPath& path, const CConAttribs& attribs);

// Cuts the connector at (x, y) into two parts joined through a new junction
// (AutoDelJct bAutoDelJct), or, with bSnip, into two parts left free with a
// gap of nGap between them and no end symbols at the cut. With
// bReattachAtEnd and the point on one of the connector's own ends, that end
// moves onto the new junction and nothing is split. Returns the junction
// (null when snipping). When a junction or a part cannot be made, the step
// being built is taken back whole (the document is as before the step
// began) and null comes back with *pbDone FALSE.
CFigure* DoSplitConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, BOOL bReattachAtEnd,
                          BOOL bAutoDelJct, BOOL bSnip, int nGap, BOOL* pbDone = nullptr);
// DoSplitConnector with a permanent junction, always splitting, as one undo
// step with the given code (UDMAC_ADDJUNCT or UDMAC_SPLITCON).
CFigure* SplitConnectorAt(CZarnDoc& doc, CConnector* pCon, int x, int y, int nCode);
// Snips the connector open at (x, y) with the gap; 1 when it was cut.
int DoSnipConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, int nGap);
// The same as one undo step (UDMAC_SNIPCON).
int SnipConnector(CZarnDoc& doc, CConnector* pCon, int x, int y, int nGap);

// Turns a drawn path into connectors, one per segment, joined through new
// permanent junctions at the inner points, in the current connector style.
// An end on a connector (entry with a connector and no figure) first
// splits that connector with an automatically deletable junction, unless
// bNoAttach; a free point on a figure (-2) becomes a new connection point
// that goes when unused. nEnd 2 runs the connectors from the path's first
// entry to its last, 1 the other way. End symbols show only at the path's
// two ends, and not there when the end is on a split connector. A single
// new connector gets the style's automatic label, returned in *ppLabel.
// Adds its work to the open step; when a junction or connector cannot be
// made the step is taken back whole and 0 comes back.
// Re-routing (pReroute): the path runs from the far end of pReroute's chain
// to the new place of pReroute's end nEnd, and the chain must have been
// marked with CollectConChain(bReroute TRUE). The new connectors take the
// chain's style, labels, flow labels, end flags and selection place by
// place, stand at nPosition (the chain's lowest object-list index, -1 to
// leave them in front) but in front of the figure they end on, and the
// marked chain goes. *ppFirst (when asked for) names the first new
// connector.
int DoCreateConnectorFromPath(CZarnDoc& doc, const CWaypointPath& path, CConnector* pReroute,
                              int nEnd, BOOL bNoAttach, CFigure** ppLabel, int nPosition = -1,
                              CConnector** ppFirst = nullptr);
// The same as one undo step (UDMAC_ROTATECON for a re-route, else
// UDMAC_CREATECON); on success the move set is rebuilt from the selection
// and *ppLabel (when asked for) names a new automatic label, which the
// caller opens for editing.
int CreateConnectorFromPath(CZarnDoc& doc, const CWaypointPath& path, CConnector* pReroute,
                            int nEnd, BOOL bNoAttach, CFigure** ppLabel, int nPosition = -1);

// Every selected ungrouped junction goes; each ungrouped connector that met
// it is left open nGap short of where the junction was, free, with no end
// symbol there. The same as one undo step (UDMAC_DELJUNCTSNIP); a change
// that cannot be recorded takes the step back whole and gives 0.
int DoDeleteJunctionsAndSnip(CZarnDoc& doc, int nGap);
int DeleteJunctionsAndSnip(CZarnDoc& doc, int nGap);

// The chain of connectors joined through pass-through junctions that goes
// on from pCon's other end, as a path from the chain's far end to pCon's
// end nEnd; returns the far connector. With bReroute the chain is marked
// to be replaced (every object's replace flag cleared first, then the
// chain's connectors, their connector or lateral label staples and its
// junctions flagged) and *pnLowest (when asked for) gets the lowest
// object-list position of the chain. Null when the chain does not fit a
// path.
CConnector* CollectConChain(CZarnDoc& doc, CWaypointPath& path, CConnector* pCon, int nEnd,
                            BOOL bReroute, int* pnLowest);
