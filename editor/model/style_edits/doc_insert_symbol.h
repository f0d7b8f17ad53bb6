// Insert Symbol without the mouse: a figure-symbol table entry becomes a
// plain figure at the document's next insert place, its look taken from
// what most existing figures share (smart defaults). The gallery that
// chooses the symbol belongs to the dialogs. Both take the document as
// their first argument.
#pragma once

#include "platform/base/win_types.h"

struct CFigAttribs;
class CFigure;
class CZarnDoc;

// One smart-defaults pass: each of the look attributes (colours, fill,
// border width, shadow, font, text alignment and the growth and snapping
// groups of the behaviour pair) that at least 80 % of the figures without
// a picture share (only those whose symbol name begins with the prefix,
// when one is given) is written into the record; in a diagram without such
// figures the figure styles are counted instead.
void ApplySmartDefaults(CZarnDoc& doc, CFigAttribs& attribs, const char* pszPrefix);

// Steps 3 onwards of Insert Symbol for the table's symbol nSymbol: the
// record, the smart defaults (with the SmartDefaults setting on), the
// symbol's preset, the figure at the next insert place as one undo step
// (UDMAC_INSFROMGALLERY), selected, and the document's text margins. NULL
// when the index names no symbol or the figure could not be inserted.
CFigure* InsertSymbolFigure(CZarnDoc& doc, int nSymbol);
