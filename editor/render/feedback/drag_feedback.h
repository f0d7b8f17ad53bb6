// The feedback of figures being moved or resized: drawn with inverting
// raster operations so that drawing it a second time erases it. Pictures
// and traced figures show their outline, other figures their inverted
// body, labels a cached one-bit image of themselves XOR-ed in.
#pragma once

#include "editor/model/attributes/fig_attribs.h"
#include "platform/base/cstring.h"
#include "platform/gdi/dc/dc.h"

class CConnector;
class CFigure;
class CGroup;
class CFigureSymbol;
class CZarnDoc;
class CDrawContext;
class CFigDrawParams;

// What the view hands to the feedback drawing.
struct CTrackDrawInfo
{
    int nCrossArm = 6; // arm length of the centre cross, in logical units
    int nValue1 = 0;
    int nValue2 = 0;
};

// One figure rendered into a new bitmap of the size and bit depth (1 or
// 32), the figure's rectangle mapped onto the whole bitmap; NULL for an
// empty size or when the bitmap cannot be made.
HBITMAP RenderFigureMask(CDC* pDC, SIZE sizeImage, int nBitsPerPixel, CFigDrawParams& params,
                         const RECT& rcFigure);

// The one-bit image of a label being dragged. One entry is kept: it is
// used again while the attributes, texts and key are the same and the two
// sizes differ by at most one; any other request replaces it.
HBITMAP GetLabelTrackBitmap(CDC* pDC, SIZE sizeImage, const RECT& rcLabel,
                            const CFigAttribs& attribs, const char* pszText, const char* pszInits,
                            int32_t nKey, const CFigureSymbol* pSymbol, CZarnDoc* pDoc);
// How many label images have been rendered (the cache's misses).
int GetLabelTrackRenderCount();
void ClearLabelTrackCache();

// The feedback of one figure at the rectangle (NULL: its bounds), with its
// own symbol or the one given; pDC2 is the view's DC for label images. A
// connector label (and, with pDC2, a lateral label) shows on the connector
// nearest to it, a figure label whose owner moves freely with its tie. With
// a connector, the chain of connectors through it shows inverted inside the
// figure's outline (the flow a dragged figure will drop into).
void DrawTrackOutline(const CFigure& fig, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2,
                      const RECT* prc, const CFigureSymbol* pSymbol, CConnector* pCon, BOOL bCross);
// The same where moving by (dx, dy) puts the figure: its sides snapped as
// the move itself snaps them (CFigure::AdjustSides).
void DrawTrackMoved(const CFigure& fig, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2, int dx,
                    int dy, BOOL bReleaseSnaps, CConnector* pCon, BOOL bCross);
// The feedback of the document's move set displaced by (dx, dy), each
// object where CZarnDoc::MoveObjs will put it: a figure keeps its locked
// axes and snaps, a connector's end keeps its locked axes and an end on a
// figure follows that figure.
// pFlowFig, when given, shows the chain of pFlowCon inside its outline.
void DragMoveSet(CZarnDoc& doc, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2, int dx, int dy,
                 BOOL bReleaseSnaps, BOOL bCross, const CFigure* pFlowFig = nullptr,
                 CConnector* pFlowCon = nullptr);
// The feedback of one dragged figure; a connector label takes the connector
// nearest its displaced centre as the snap connector (GetLabelSnapCon). A
// NULL DC ends the drag and forgets the snap connector.
void MoveFigWithLabelSnap(CZarnDoc& doc, CDC* pDC, const CTrackDrawInfo& info, CDC* pDC2,
                          CFigure* pFig, int dx, int dy);
CConnector* GetLabelSnapCon();

// The frame of text box nBox of the symbol mapped onto rc, drawn so that
// drawing it again erases it: a figure label's frame of its position, a
// flow label's frame along its connector, any other figure's a dotted grey
// frame (on white) or an inverted dotted one (on other backgrounds).
void DrawTextBoxFrameAt(CDC* pDC, int nBox, const CFigureSymbol* pSymbol, const RECT& rc,
                        COLORREF crBack, const CFigure* pFig);
// The same for the figure at its bounds, on its fill colour when it has a
// fill, else on the page colour.
void DrawTextBoxFrame(const CFigure& fig, CDC* pDC, int nBox);

// The outline of a group being resized: every member mapped from the
// group's bounds onto rcNew, connectors as inverting lines with their ends,
// figures as their feedback without a centre cross. A connector label shows
// at its mapped place, not pulled back onto its connector. Drawing it twice
// erases it; the document is left unchanged.
void DrawScaledTrack(const CGroup& group, CDC* pDC, const CTrackDrawInfo& info, const RECT& rcNew,
                     CDC* pDC2 = nullptr);
