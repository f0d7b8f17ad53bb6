// The style-bar workers of the Connectors and Figures menus and the
// property bar: connector shape, line width and style, arrows and arrow
// size; figure border width, border style and drop shadow. While a
// creation tool is active (UI mode 4 for connectors, 2 for figures) a
// worker changes the document's working style copy, which then no longer
// claims its named style; otherwise it applies the one attribute to the
// selection as one undo step. They take the document and the UI mode.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;

// The UI modes of the connector and figure creation tools.
enum : int
{
    STYLEBAR_MODE_FIGURE_TOOL = 2,
    STYLEBAR_MODE_CONNECTOR_TOOL = 4,
};

// Each returns nonzero when something changed.
int ApplyConShape(CZarnDoc& doc, int nMode, DWORD dwW1, DWORD dwW2);
int ApplyConLineWidth(CZarnDoc& doc, int nMode, int nWidth);
int ApplyConLineStyle(CZarnDoc& doc, int nMode, int nPenStyle);
// End symbols by name ("null" for none): an end without a symbol gets one
// (white, of the document's LastEndLen, or of the other end's fill and
// length when that end had one); an end with one keeps it; "null" clears.
// Nothing when either name is not in the end-symbol table.
int ApplyConArrows(CZarnDoc& doc, int nMode, const char* pszEnd1, const char* pszEnd2);
// The arrow length of both ends, kept also as the length later arrows take.
int ApplyConArrowSize(CZarnDoc& doc, int nMode, int nLength);
int ApplyFigBorderWidth(CZarnDoc& doc, int nMode, int nWidth);
int ApplyFigPenStyle(CZarnDoc& doc, int nMode, int nPenStyle);
int ApplyFigShadow(CZarnDoc& doc, int nMode, BOOL bShadow);
