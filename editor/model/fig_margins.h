// Figure text margins: the label gaps of the document, and two routines
// that replace, while installed, the fit of a figure to its text and the
// re-placing of labels that applying margins runs (CZarnDoc::FitFigToText,
// CZarnDoc::ApplyLabelSpacing), so that callers can watch or stand in for
// them.
#pragma once

class CZarnDoc;
class CFigure;

// Fits the figure to its text with the four margins (left, right, top,
// bottom; 0 for none); nonzero when the figure changed.
using FigMarginFitFn = int (*)(CZarnDoc& doc, CFigure& fig, int nLeft, int nRight, int nTop,
                               int nBottom);
FigMarginFitFn SetFigMarginFitFn(FigMarginFitFn fn);

// Re-places the stapled labels for the document's present label gaps after
// they were the given old ones.
using LabelSpacingFn = void (*)(CZarnDoc& doc, int nOldFigGap, int nOldConGap);
LabelSpacingFn SetLabelSpacingFn(LabelSpacingFn fn);

// The document's label-to-figure and label-to-connector gaps: the stored
// value, or when it is 0 or less the left figure margin in margin mode 1,
// else 16.
void GetDocLabelGaps(const CZarnDoc& doc, int& nFigGap, int& nConGap);
