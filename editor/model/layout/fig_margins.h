// Figure text margins: the label gaps of the document. Applying margins
// fits figures to their text and re-places labels (CZarnDoc::FitFigToText,
// CZarnDoc::ApplyLabelSpacing) unless the services record (zarn_services.h)
// stands in for them, so that callers can watch or replace them.
#pragma once

class CZarnDoc;
class CFigure;

// The document's label-to-figure and label-to-connector gaps: the stored
// value, or when it is 0 or less the left figure margin in margin mode 1,
// else 16.
void GetDocLabelGaps(const CZarnDoc& doc, int& nFigGap, int& nConGap);
