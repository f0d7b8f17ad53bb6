// The document's default line spacing as the Diagram Properties sheet
// changes it: one undo step that records the old spacing, stores the new
// one and refits the text of every figure to it.
#pragma once

class CZarnDoc;

// Re-wraps the text of every figure that has text and fits the figures
// kept sized to their text again, inside the caller's undo step.
void RefitFigureTexts(CZarnDoc& doc);
// Undo step UDMAC_SETLINESPACING: the old spacing recorded, the mode and
// value stored, the figures' texts refitted.
void ChangeLineSpacing(CZarnDoc& doc, int nMode, float fValue);
