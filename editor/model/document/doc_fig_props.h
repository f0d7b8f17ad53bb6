// Figure and label properties beyond the single-figure worker: applying to
// the selected figures of one kind, keeping self-looping connectors in shape
// across a resize, and font changes made to every run of the selected
// figures' texts.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class CFigure;
class CConPtList;
struct CFigAttribs;
struct CFigPropMask;

// The selected, non-junction figures whose label flag is bLabels.
int ApplyFigPropsToKind(CZarnDoc& doc, BOOL bLabels, const CFigAttribs* pAttribs, int x, int y,
                        int nWidth, int nHeight, int nStyle, const char* pszText,
                        const char* pszTextInits, const CConPtList* pConPts,
                        const CFigPropMask& mask, BOOL bIncludeGrouped);

// Notes the connection points of the figure that carry connectors looping
// back to it through junctions (at most 8), with the junctions of each
// loop; after the resize each point goes to the same fractions of the new
// rectangle and its junctions keep their offsets from it.
void SaveLoopAttachments(CZarnDoc& doc, CFigure* pFig);
void RestoreLoopAttachments(CZarnDoc& doc, CFigure* pFig);

// Font changes of the selected figures' texts as one step (UDMAC_FIGPROPS):
// bold, italic and underline -1 for no change, size in points 0 for none,
// face NULL or empty for none, text colour (COLORREF)-1 for none.
int ApplyFontToSelection(CZarnDoc& doc, int nBold, int nItalic, int nUnderline, int nSize,
                         const char* pszFace, COLORREF crText);
int ApplyFontToFig(CZarnDoc& doc, CFigure* pFig, int nBold, int nItalic, int nUnderline, int nSize,
                   const char* pszFace, COLORREF crText, BOOL bIncludeGrouped);
