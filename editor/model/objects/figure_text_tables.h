// Tidying a figure's formatted text before it is written: in the text of
// every sector the font and colour tables are pruned and merged and the
// format words that change nothing dropped, measured against the figure's
// own font, colour, alignment and the sector's text inits.
#pragma once

#include "platform/base/win_types.h"

class CFigure;

// For a figure with text boxes and text; TRUE when the text changed. A text
// that the tidying would take past 4095 characters stays as it is.
BOOL NormalizeFigureTextTables(CFigure& fig);
