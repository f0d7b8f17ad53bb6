// Fitting figures and labels to their text: the size a sector's box must
// change by, the figure size that gives a sector its room, the other side a
// figure needs while one is dragged, resizing a figure (a third wider for a
// label being typed into), fitting sector by sector, and making the font
// smaller until the text fits. The document-level fits open no undo step:
// callers open one or run while undo is suspended.
#pragma once

#include "editor/model/objects/figure.h"
#include "platform/base/geometry.h"

class CZarnDoc;
class CFigureSymbol;

// Set while a text editor is open and while a property change is applied:
// a wrapping sector that covers only part of its figure's width grows with
// its text instead of wrapping it.
extern BOOL g_bFittingWhileEditing;
// Set while figures are fitted as one block: no figure counts as having
// text sectors of its own.
extern BOOL g_bFitAsOneBlock;

// The size the figure needs for its text, using its text sectors when
// asked and it has them (or a symbol is given); see CFigure::CalcTextFitSize.
void CalcTextFitSize(const CFigure& fig, int& nWidth, int& nHeight, int nMode,
                     const LOGFONT* pLogFont, BOOL bUseSectors, const CFigureSymbol* pSymbol,
                     const int* pMargins);
// The figure width (height) whose sector box has the wanted size; with
// bStretch the trial figures stretch the sector instead of scaling the
// whole symbol. 0 for 0, -1 without that box.
int FigWidthForBoxWidth(const CFigure& fig, int nSector, int nWanted, BOOL bStretch);
int FigHeightForBoxHeight(const CFigure& fig, int nSector, int nWanted, BOOL bStretch);
// The change the sector's box needs: any difference on a side kept sized to
// text, else only growth. TRUE when nothing must change (also for a bad
// sector index, a picture or an empty text).
BOOL GetSectorGrowth(const CFigure& fig, CSize& delta, int nSector, const int* pMargins);
// The figure size that grows the sector's box by the growth.
CSize CalcSectorGrowSize(const CFigure& fig, int nSector, CSize growth);
// Fills whichever of width and height is 0 with what the text needs at the
// other; FALSE when nothing could be computed.
BOOL CalcTextBoundSize(const CFigure& fig, int& nWidth, int& nHeight);
// Resizes the figure to its text (mode 1); with b133 the needed width is
// taken 133 / 100 wide. TRUE when the figure changed.
BOOL FitToText(CFigure& fig, BOOL b133, const int* pMargins);
// Makes the figure's font and the sizes in its texts smaller until its
// whole text fits; FALSE, texts and font as they were, when even size 1
// does not.
BOOL ShrinkTextToFit(CFigure& fig);

// The document-level fit: sector by sector for a figure of several boxes
// or partial sectors without "Keep sized to text", else the whole figure
// with its looping connectors kept in shape, connectors recomputed and
// staples brought up to date. Nonzero when the figure changed.
int FitFigToText(CZarnDoc& doc, CFigure* pFig, int nMode, BOOL bRepaint, BOOL b133,
                 const int* pMargins);
int FitSectorsToText(CZarnDoc& doc, CFigure* pFig, int nMode, BOOL bRepaint, const int* pMargins);
// One sector: a partial sector stretches within the figure's own symbol;
// else the figure grows so that the sector gets its room; else the figure
// is fitted whole.
int FitSectorToText(CZarnDoc& doc, CFigure* pFig, int nSector, int nMode, BOOL bRepaint,
                    const int* pMargins);
// TRUE when the sector needs no change (also for a bad sector index);
// otherwise the change of its box goes to pGrowth.
BOOL SectorFitsText(CFigure* pFig, int nSector, const int* pMargins, CSize* pGrowth);
