// Scale Diagram: the whole diagram or the selection enlarged or shrunk by a
// percentage about its top left corner, or into a target rectangle keeping
// its aspect ratio, as one undo step (with the styles: the undo buffer is
// emptied instead). The objects to scale carry the marking pass's mark.
// The flags are, in order: selected only, text, figure borders, connectors,
// drop shadows, styles, keep aligned to the grid. The geometric core also
// serves the view's resizing of a group. Sizes are scaled by n/d with a
// 64-bit product rounded to the nearest integer (MulDiv); widths that were
// not 0 stay at least 1, and the size helpers set the mask flags of what
// they changed (when given a mask).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

struct LOGFONT;
struct CFigAttribs;
struct CConAttribs;
struct CFigPropMask;
struct CConPropMask;
class CZarnDoc;
class CFigure;
class CConnector;

// The dialog's limits: minimum 10, base 100, and a maximum that keeps the
// scaled objects inside the workspace to the right and below.
void GetScaleLimits(CZarnDoc& doc, int& nMin, int& nMax, int& nBase, BOOL bSelectedOnly);
// The smallest size the marked objects may shrink to: their smallest text
// no smaller than 4, else 64 units.
void GetMinScaleSize(CZarnDoc& doc, CSize& size, const CRect& rc);
void MarkObjsToScale(CZarnDoc& doc, BOOL bSelectedOnly);
// Scales by nPercent of nBase about the objects' top left corner; nothing
// outside the limits of GetScaleLimits.
void ScaleByPercent(CZarnDoc& doc, int nPercent, int nBase, BOOL bSelectedOnly, BOOL bText,
                    BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles, BOOL bKeepAligned);
void ScaleToRect(CZarnDoc& doc, const CRect& rcTarget, BOOL bSelectedOnly, BOOL bText,
                 BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles, BOOL bKeepAligned);
void ScaleObjects(CZarnDoc& doc, const CRect& rcOld, const CRect& rcNew, BOOL bSelectedOnly,
                  BOOL bText, BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles,
                  BOOL bKeepAligned);
// Maps every marked object from the old onto the new rectangle.
void ScaleObjectGeometry(CZarnDoc& doc, const CRect& rcOld, const CRect& rcNew);
// 0 when an undo record was refused: the figure stays as it was.
int ScaleFigure(CZarnDoc& doc, CFigure* pFig, const CRect& rcOld, const CRect& rcNew,
                CPoint ptCentre);
// x by n/d, y by nY/dY (n/d when dY is 0); 0 when a record was refused.
int ScaleConnector(CZarnDoc& doc, CConnector* pCon, const CRect& rcOld, int n, int d, int dx,
                   int dy, int nY = 0, int dY = 0);
// Fits the figure to its text with undo records; 0 when one was refused.
int SizeFigToText(CZarnDoc& doc, CFigure* pFig, BOOL bLabel);
// With an undo record: the masked properties (and with the mask's style
// flag the style) go to the connector; 0 when refused or grouped and not
// included.
int ApplyPropsToConnector(CZarnDoc& doc, CConnector* pCon, const CConAttribs& attribs, int nStyle,
                          const CConPropMask& mask, BOOL bIncludeGrouped);
// The font height and every size in the figure's texts.
void ScaleText(CFigure& fig, int n, int d);

void ScaleLogFontHeight(LOGFONT& lf, int n, int d, CFigPropMask* pMask = nullptr);
// Without bBorders nothing changes.
void ScaleBorderWidth(CFigAttribs& attribs, int n, int d, BOOL bBorders,
                      CFigPropMask* pMask = nullptr);
// End lengths, end border width, line width and the flow symbols' size,
// border width and spacing.
void ScaleConAttribs(CConAttribs& attribs, int n, int d, CConPropMask* pMask = nullptr);
int ScaleWidthAtLeast1(int nWidth, int n, int d);
