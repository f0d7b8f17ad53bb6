// Point and rectangle edits of a reshape in box units. A reshape works on
// one figure rectangle at a time (the reshape work rectangle, set by
// CFigureSymbol::ReshapeByHandle for the length of its call): anchored
// coordinates are resolved for that rectangle before they move and turned
// back into their anchored form after, unless the drop-anchors flag of
// shape_parts.h makes them plain.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

class CFigure;
class CFigureSymbol;

// The figure rectangle of the reshape in progress.
const RECT& GetReshapeWorkRect();
void SetReshapeWorkRect(const RECT& rc);

// Moves a point by (dx, dy) box units, clamped to 0..2048; nothing when
// both are 0.
void OffsetSymbolPoint(CFloatPoint& p, float dx, float dy);
// Moves each side of a rectangle by its own delta; nothing when all are 0.
void OffsetSymbolRect(CFloatRect& r, float dLeft, float dTop, float dRight, float dBottom);

// Insets the symbol's text boxes for the figure rectangle by the margins
// of the figure document's margin mode: mode 1 the document's four margins,
// mode 2 each box's own insets within its sector; nothing in mode 0 or
// without a document or symbol.
void ComputeSectorRects(CFigure* pFig, CFigureSymbol* pSym, const RECT& rc);

// After a reshape changed the figure's outline: re-routes its connectors,
// invalidates it and them, and updates the staples.
void RefreshAfterReshape(class CZarnDoc& doc, CFigure& fig);
