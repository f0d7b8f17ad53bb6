// The container toggle: a selected figure whose symbol's name begins with
// "[" keeps (or stops keeping) the objects inside it together. It takes
// the document as its first argument.
#pragma once

class CFigure;
class CZarnDoc;

// The figure the toggle would change, or NULL.
CFigure* GetContainerToToggle(CZarnDoc& doc);
// Inverts the figure's "Active container" behaviour bit as one undo step
// and rebuilds the move set (its result); 0 without a suitable figure.
int ToggleActiveContainer(CZarnDoc& doc);
