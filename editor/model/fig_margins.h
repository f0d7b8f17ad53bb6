// Figure text margins: what the margin code of the document calls in the
// layers above the model. Fitting a figure to its text (with connectors
// re-routed and staples re-placed) belongs to the text-fitting code, and
// re-placing stapled labels after the label gaps changed to the label code;
// each installs its routine here. Without one a figure keeps its size and
// labels stay where they are.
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
