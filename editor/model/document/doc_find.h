// Finding and replacing text in the figures and labels of a diagram. A
// match is a figure (by identifier), one of its text sectors and a range of
// character positions of that sector's formatted text (end exclusive).
// Find Next walks the figures in the order of their identifiers, wrapping
// once from the highest to the lowest; Replace and Replace All change the
// formatted text in place as one undo step each.
#pragma once

#include "platform/base/win_types.h"

class CZarnDoc;
class CFigure;

struct CTextMatch
{
    int nId = -1; // -1: no match, a search starts from the beginning
    int nSector = 0;
    int nStart = 0;
    int nEnd = 0;
};

// How a search compares: with or without case, whole words only.
struct CTextSearch
{
    const char* pszFind = "";
    BOOL bMatchCase = FALSE;
    BOOL bWholeWord = FALSE;
};

// The first match in the figure from sector nSector at position nStart on
// (later sectors from 0); TRUE with the sector and range.
BOOL FindTextInSectors(const CFigure& fig, const CTextSearch& search, int& nSector, int& nStart,
                       int& nEnd);
// Replaces the range of the sector's text by the string, taken as typed
// text (its backslashes and braces stay characters), in the figure's format; FALSE, the
// text unchanged, when the range is not valid or the text would pass 4095
// characters.
BOOL ReplaceTextRange(CFigure& fig, int nSector, int nStart, int nEnd, const char* pszReplacement);

// The figure of a remembered match while it still holds the match's range:
// an existing figure with that sector, no picture, text, and a range inside
// the sector's text. NULL otherwise.
CFigure* GetMatchFigure(CZarnDoc& doc, const CTextMatch& match);
// The next match after the remembered one (or the first one); TRUE with the
// match and its figure.
BOOL FindNextText(CZarnDoc& doc, const CTextSearch& search, CTextMatch& match, CFigure** ppFound);
// Inside the open step: records the figure's text and bounds, replaces the
// range, re-wraps and fits the figure to its text. 0 when not replaced.
int ReplaceTextInFig(CZarnDoc& doc, CFigure* pFig, int nSector, int nStart, int nEnd,
                     const char* pszReplacement);
// Replace: the match's range, as one undo step (UDMAC_REPLACE). 0 when the
// match is no longer valid, its range no longer holds the find string (it
// was replaced already), or the replacement failed.
int ReplaceMatch(CZarnDoc& doc, const CTextMatch& match, const CTextSearch& search,
                 const char* pszReplacement);
// Replace All, as one undo step (UDMAC_REPLACEALL): every match of every
// figure in list order; the search goes on behind each replacement. The
// number replaced comes back in nCount.
int ReplaceAllText(CZarnDoc& doc, const CTextSearch& search, const char* pszReplacement,
                   int& nCount);
