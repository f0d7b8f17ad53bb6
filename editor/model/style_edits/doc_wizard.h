// What the New Diagram Wizard does to a new document's styles, and how Apply
// Color Scheme hands the styles' colours on to the objects.
#pragma once

#include "platform/base/win_types.h"

class CShadowEffect;
class CZarnDoc;
struct CFillEffect;

// Gives the new document's styles the wizard's choices: the line spacing
// (mode and value), the font name (empty or "<As Is>": the styles keep
// theirs), the font size change in points (each font stays at least 1 pt),
// wrapping of long text, the drop shadow, the fill (a gradient's settings
// and start colour, never its end colour) and the colour that white texts
// take under a gradient; the shadow becomes the document's default.
void ApplyWizardChoices(CZarnDoc& doc, int nSpacingMode, int nSpacingValue, const char* pszFontName,
                        int nFontSizeChange, BOOL bWrap, const CShadowEffect& shadow,
                        const CFillEffect& fill, COLORREF crSchemeText);
// Copies each object's style colours into it (border, fill and text of
// figures and labels; line, end fills and flow indicator of connectors):
// every object with a style, or only the selected ones; with bUndo each
// object is recorded in the open step first. Marks the document modified.
void ApplyStylesToObjects(CZarnDoc& doc, BOOL bAllObjects, BOOL bUndo);
