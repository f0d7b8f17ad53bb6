// Where a label dropped at a point would go: a point of a connector, a place
// beside a connector (lateral label), beside a connector where it leaves a
// figure (flow label) or one of the twelve places around a figure (figure
// label). The view's label tool and label drags ask these while the mouse
// moves; the label commands use the same answers. They work through the
// document's public operations and take it as their first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CZarnDoc;

// Whether the view shows where a label would go (the Options sheet's
// switch); on at start.
extern BOOL g_bLabelZoneFeedback;

// The connector has no label yet and is not in a group.
BOOL CanOwnLabel(const CConnector* pCon);

// The figure-label position 1..12 whose zone around the figure holds the
// point, for a label of the size at the margin; FALSE (position 0) for none.
BOOL GetFigLabelZone(const CFigure& fig, CPoint pt, CSize size, int nMargin, int& nPos);

// Whether a lateral label of the size at the distance would go beside the
// connector for the point: its signed distance (the side), rectangle,
// alignment and point beside the line. In centre mode the point is the
// label's centre; a maximum distance (-1 none) keeps the point near the
// line.
BOOL LatLabelZoneTest(const CConnector& con, CSize size, int nDistance, int nConsistency, CPoint pt,
                      BOOL bCentreMode, int nMaxDistance, int& nSigned, CRect& rect, WORD& wAlign,
                      CPoint& ptBeside);

// The first plain figure from the back whose label zone holds the point and
// whose outline towards the point is not covered; its position.
CFigure* FindFigLabelOwnerAt(CZarnDoc& doc, CSize size, int nMargin, CPoint pt, int& nPos);
// That owner when it is not grouped and its position is free, with the
// label's rectangle there (the document's figure gap).
BOOL FindFigLabelTarget(CZarnDoc& doc, CSize size, int nMargin, CPoint pt, CFigure*& pOwner,
                        CRect& rect, int& nPos);
// The first connector end at a figure with a free flow-label side whose
// rectangle holds the point; the filter (grown by the label's size) limits
// the connectors and figures tried.
BOOL FindFlowLabelTarget(CZarnDoc& doc, CSize size, int nFigGap, int nConGap, CPoint pt,
                         const RECT* pFilter, CFigure*& pFig, CConnector*& pCon, CRect& rect,
                         int& nSide, int& nCode);
// The first connector from the back that may own a label and has a lateral
// place for the point; the target form refuses a grouped one.
CConnector* FindLatLabelConnector(CZarnDoc& doc, CSize size, int nDistance, int nConsistency,
                                  CPoint pt, BOOL bCentreMode, int nMaxDistance, int& nSigned,
                                  CRect& rect, WORD& wAlign, CPoint& ptBeside);
CConnector* FindLatLabelTarget(CZarnDoc& doc, CSize size, int nDistance, int nConsistency,
                               CPoint pt, BOOL bCentreMode, int nMaxDistance, int& nSigned,
                               CRect& rect, WORD& wAlign, CPoint& ptBeside);
// A flow label whose connector and the connector's end figures all move:
// it moves with them and need not be placed again.
BOOL IsFlowLabelCarried(const CZarnDoc& doc, const CFigure* pLabel);
