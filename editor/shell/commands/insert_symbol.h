// Insert Symbol: the symbol chosen in the Figure Symbol Gallery goes into
// the document's figure-symbol table and becomes a figure at the document's
// next insert place.
#pragma once

class CFigure;
class CZarnDoc;

// The whole command. The new figure, or NULL when the gallery was cancelled,
// gave no symbol or the figure could not be inserted. A tool mode other
// than the selection mode the settings name is ended afterwards.
CFigure* InsertSymbolCommand(CZarnDoc& doc);
