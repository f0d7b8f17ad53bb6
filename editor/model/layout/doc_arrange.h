// Align, Space Evenly and Center on Page of the Figures menu: the selected
// movable units (a figure, a free label, an unattached connector, or a whole
// group counted once) moved relative to each other or to the page, each
// command one undo step whose records come from the document's move
// machinery; the move set is rebuilt from the selection afterwards.
#pragma once

class CZarnDoc;
class CObjList;
class CDiagramObject;
class CFigure;
class CConnector;

// 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom, to the newest
// selected unit (UDMAC_ALIGN). Nonzero when something moved.
int AlignSelection(CZarnDoc& doc, int nAlign);
int DoAlign(CZarnDoc& doc, CObjList* pList, int nAlign);
// Across 1 centres, 2 left edges, 3 right edges, 4 spacing; down 5 centres,
// 6 tops, 7 bottoms, 8 spacing; any other value counts as 0, and nothing
// happens when both are 0 (UDMAC_SPACEEVEN).
int SpaceEvenly(CZarnDoc& doc, int nAcross, int nDown);
int DoSpaceEvenly(CZarnDoc& doc, CObjList* pList, int nSpace);
// 0 across, 1 down, 2 both (UDMAC_CENTERPG).
int CenterOnPage(CZarnDoc& doc, int nCenter);
int DoCenterOnPage(CZarnDoc& doc, CObjList* pList, int nCenter);
// Moves one object, with its group, connectors and labels, so that the
// centre of its Bounds (of a connector: of its end points) lands on (x, y).
int MoveFigCenterTo(CZarnDoc& doc, CFigure* pFig, int x, int y);
int MoveConCenterTo(CZarnDoc& doc, CConnector* pCon, int x, int y);
// Moves one object by (dx, dy) with what moves along with it.
int MoveObjAlone(CZarnDoc& doc, CDiagramObject* pObj, int dx, int dy);
// Slides a connector or lateral label along its connector towards its
// centre moved by (dx, dy); 0 for other figures or when it stays.
int MoveConLabelBy(CZarnDoc& doc, CFigure* pLabel, int dx, int dy);
