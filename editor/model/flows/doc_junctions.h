// Restructuring flows at junctions and at figures dropped onto connectors:
// the two connectors meeting a figure that pass a filter, deleting the
// selected junctions (joining the connectors through each), splitting a
// connector where a figure is dropped onto it, merging a junction into a
// figure, and the test whether a dropped figure may go into a connector.
// They work through the document's public operations and take it as their
// first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CZarnDoc;

// Exactly two connectors attached to the figure whose cascade mark (or
// selected flag) is clear; 0 when fewer or a third is found.
int GetTwoUnmarkedConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2);
int GetTwoUnselectedConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2);
// 1 when a figure of that size dropped at the point may go into the
// connector (or, with pJunction, into the junction's two connectors): an end
// under the figure's box must sit on a pass-through junction of a curved or
// smoothed connector.
int CanInsertFigInCon(CZarnDoc& doc, CConnector* pCon, CPoint pt, CSize size, CFigure* pJunction);
// Joins the connectors through every selected, ungrouped pass-through
// junction; the joined connectors join the selection. DeleteJunctions does
// it as one undo step.
void DeleteSelJunctions(CZarnDoc& doc);
void DeleteJunctions(CZarnDoc& doc);
// The connector is cut in two at the figure dropped onto it at the point;
// its labels go to the part they lie on. SplitConAtFig adds the work to the
// step of the command that dropped the figure.
int DoSplitConAtFig(CZarnDoc& doc, CFigure* pFig, CConnector* pCon, CPoint pt);
int SplitConAtFig(CZarnDoc& doc, CFigure* pFig, CConnector* pCon, CPoint pt);
// The two connectors of a pass-through junction move their ends to the
// figure and the junction goes; MergeJunctionIntoFig adds the work to the
// step of the command that dropped the figure.
int DoMergeJunctionIntoFig(CZarnDoc& doc, CFigure* pFig, CFigure* pJunction);
int MergeJunctionIntoFig(CZarnDoc& doc, CFigure* pFig, CFigure* pJunction);
