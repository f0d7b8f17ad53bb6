// What the figure and label property sheet opens on: the kind, the first
// selected figure's attributes, style, position and size, and for a single
// selection its locks, text, connection points and label kind.
#pragma once

#include "editor/model/attributes/fig_attribs.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CConPtList;

struct CFigPropsRequest
{
    int nKind = 0; // 0 figures, 1 labels
    int nStyle = -1;
    CFigAttribs attribs;
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    BOOL bSeveral = FALSE;      // more than one figure of the kind is selected
    BOOL bStylesDiffer = FALSE; // their style indexes differ
    BOOL bPicture = FALSE;      // the first one shows a picture
    // With one figure selected:
    BOOL bLockAlign = FALSE, bLockPosition = FALSE, bLockSize = FALSE;
    BOOL bConLabel = FALSE;
    CRect rcScreen{0, 0, 0, 0}; // its Bounds on the screen
    CString strText, strTextInits;
    const CConPtList* pConPts = nullptr; // a figure's own points
    int nLabelKind = 0;                  // 1 figure, 2 connector, 3 flow label
    // A figure sheet opened on a given page (-1: the page it was last left
    // on), with the Connect page showing a given connection point first (-1:
    // its first point).
    int nStartPage = -1;
    int nConPtId = -1;
};
