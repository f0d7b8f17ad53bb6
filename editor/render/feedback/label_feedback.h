// The frames and ties the view shows where a label would go: the frame of
// the label's future rectangle and a dotted grey tie to what it would belong
// to (a figure, a connector end at a figure, a connector). Everything is
// drawn with inverting raster operations, so drawing the same feedback
// again erases it. On a white page the frame is a grey XOR rectangle; on a
// coloured page, where grey XOR may vanish, it is the inverting dotted
// rectangle.
#pragma once

#include "platform/gdi/dc/dc.h"

class CConnector;
class CFigure;

// The strokes of a tie (at most two), worked out once so that the view can
// erase exactly what it drew even after the objects changed.
struct CLabelTie
{
    int nCount = 0;
    CPoint from[2];
    CPoint to[2];
    void Add(CPoint a, CPoint b);
};
void CalcFigLabelTie(CLabelTie& tie, CFigure* pOwner, const RECT& rcLabel, int nPos);
void CalcFlowLabelTie(CLabelTie& tie, const CFigure* pFig, const CConnector* pCon,
                      const RECT& rcLabel);
void CalcLatLabelTie(CLabelTie& tie, const CConnector* pCon, CPoint pt);
void DrawLabelTie(CDC* pDC, const CLabelTie& tie, COLORREF crPage);
// The box holding the frame and the tie.
CRect LabelFeedbackBox(const RECT& rcFrame, const CLabelTie& tie);

// The frame alone.
void DrawLabelZoneFrame(CDC* pDC, const RECT& rc, COLORREF crPage);
// The tie of a figure label at position 1..12: from the label's anchor to
// the owner's, clipped to the owner's outline and the label's rectangle
// where the anchors are not corners; a second stroke reaches the outline
// when the end found lies outside the owner.
void DrawFigLabelTie(CDC* pDC, CFigure* pOwner, const RECT& rcLabel, int nPos, COLORREF crPage);
// The tie of a flow label: from the rectangle's corner nearest to the
// connector's end at the figure to that end.
void DrawFlowLabelTie(CDC* pDC, const CFigure* pFig, const CConnector* pCon, const RECT& rcLabel,
                      COLORREF crPage);
// The tie of a lateral label: from the point to the nearest point of the
// connector's line.
void DrawLatLabelTie(CDC* pDC, const CConnector* pCon, CPoint pt, COLORREF crPage);
// Frame and tie together.
void DrawFigLabelFrame(CDC* pDC, CFigure* pOwner, const RECT& rcLabel, int nPos, COLORREF crPage);
void DrawFlowLabelFrame(CDC* pDC, const CFigure* pFig, const CConnector* pCon, const RECT& rcLabel,
                        COLORREF crPage);
void DrawLatLabelFrame(CDC* pDC, const CConnector* pCon, CPoint pt, const RECT& rcLabel,
                       COLORREF crPage);
