// Label placement: where a label goes and how its text is aligned there.
// Figure labels take one of twelve places around their owner at the
// document's figure gap; flow labels sit on either side of a connector where
// it enters a figure's area; lateral labels sit beside a connector at a
// signed distance. Alignment codes 0..8 run top-left, middle-left,
// bottom-left, top-centre, ... bottom-right. The document members that use
// these (label rectangles, label styles and the sizes of new labels) are
// declared with CZarnDoc and defined in zarn_doc_labels.cpp.
#pragma once

#include "editor/geometry/line_seg.h"
#include "platform/base/geometry.h"

class CConnector;
class CFigure;
class CFigStyle;
class CLineSpacing;
class CZarnDoc;

// TextFormat alignment bits.
enum : WORD
{
    TXT_ALIGN_RIGHT = 0x01,
    TXT_ALIGN_CENTRE = 0x02,
    TXT_ALIGN_LEFT = 0x04,
    TXT_ALIGN_BOTTOM = 0x10,
    TXT_ALIGN_MIDDLE = 0x20,
    TXT_ALIGN_TOP = 0x40,
};

// The label and owner anchors (0..255) of figure-label position 1..12;
// (127, 127) for both with any other position.
void GetAnchorsForPosition(int nPos, CPoint& ptLabel, CPoint& ptOwner);

// For a label and an owner that is not a label: the anchors of the position
// and the offset (label anchor point minus owner anchor point) that keeps
// the label where it is now. False for a missing figure or a label owner.
BOOL CalcFigLabelAnchors(const CFigure* pLabel, const CFigure* pOwner, int nPos,
                         CPoint& ptOwnerAnchor, CPoint& ptLabelAnchor, CSize& offset);

// The point beside a segment at distance s from the point q on it. With
// consistency 0 the side stays put whatever the segment's direction (above
// a horizontal line, right of a vertical one); with 1 it follows it.
CPoint LateralPointBeside(const CLineSeg& seg, CPoint q, int s, int nConsistency);

// The side code (1..8, clockwise from top-left) of the label rectangle's
// point that faces a segment for a lateral distance and consistency.
int LatLabelSideCode(const CLineSeg& seg, int s, int nConsistency);
CPoint LatLabelFacePoint(const RECT& rc, const CLineSeg& seg, int s, int nConsistency);

// The rectangle of a lateral label of the given size at the point o beside
// the connector, and the alignment bits (TXT_ALIGN_*) that go with it.
void CalcLatLabelRectAt(const CConnector* pCon, CPoint o, CRect& rect, WORD& wAlign, CSize size,
                        int s, int nConsistency);

// The size of a label style's default text laid out with its font, text
// format and TextInits at the line spacing, width first; (0, 0) without
// text.
CSize CalcLabelTextSize(const CFigStyle* pStyle, const CLineSpacing* pSpacing);

// Tells the view (through the services record) that the label placement
// changed a label's attributes, so that a text editor open on it shows the
// new alignment.
void NotifyLabelAttribsChanged(CZarnDoc* pDoc, CFigure* pLabel);
