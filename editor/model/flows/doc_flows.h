// Taking figures out of the flows that run through them, re-attaching one
// connector end, the text alignment and rotation of the selected figures
// and the colour of the selected connectors: document operations the main window's commands call.
// They work through the document's public operations and take it as their first argument.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CEndSymbolsLibrary;
struct CConAttribs;
class CFigure;
class CZarnDoc;

// Exactly two unselected connectors meeting the figure at its centre that
// do not loop back to it; 0 when a third is found or one meets it at a
// connection point.
int FindFlowConsAtFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2);
// The two connectors of the flow running through a selected ordinary
// figure, when they share a style or equal attributes.
BOOL GetFlowConsOfFig(CZarnDoc& doc, CFigure* pFig, CConnector*& pCon1, CConnector*& pCon2);
// Exactly one selected ordinary figure has a flow running through it.
bool CanDetachFromFlow(CZarnDoc& doc);
// With undo: one end goes to another figure (or none); the flow labels at
// the old figure follow it or are cut. 0 when the record is refused.
int ReattachConEnd(CZarnDoc& doc, CConnector* pCon, int nEnd, CFigure* pFig, int nConPt, CPoint pt);
// Takes the figure out of the flow of the two connectors: one connector
// between the far ends for a straight flow, else a junction in its place.
int DetachFigFromFlow(CZarnDoc& doc, CFigure* pFig, CConnector* pConR, CConnector* pConS);
// The number of selected figures taken out of their flows (in one undo step
// for DetachFromFlow).
int DetachSelFromFlow(CZarnDoc& doc);
int DetachFromFlow(CZarnDoc& doc);
// One alignment bit (4, 2, 1 horizontal; 0x40, 0x20, 0x10 vertical) or one
// text rotation (tenths of a degree) for the selected figures, as one undo
// step; the step's result.
int SetSelTextFormat(CZarnDoc& doc, WORD wAlign);
int SetSelTextRotation(CZarnDoc& doc, int nRotation);
// A connector colour: the line takes it, and so does the fill of each end
// whose symbol is drawn as a silhouette (other ends keep their fill).
void SetConAttribsColor(CConAttribs& attribs, COLORREF cr, const CEndSymbolsLibrary* pEnds);
// The same for the selected connectors, as one undo step; the number
// changed.
int SetSelConColor(CZarnDoc& doc, COLORREF cr);
