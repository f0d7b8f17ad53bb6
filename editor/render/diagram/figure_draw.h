// Drawing one figure or label during the draw pass: its shadow, its body and
// texts and, on screen, its selection handles and connection-point marks.
// The handle and mark routines serve connectors and groups too. These are
// free functions over the model's objects: DrawFigure(fig, ...) draws a
// figure as the document's loop asks it to, DrawFigure(doc, ...) looks up
// the figure's symbols and PaintFigure fills the body record and paints.
#pragma once

#include "editor/render/common/draw_context.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

class CZarnDoc;
class CFigure;
class CConnector;
class CGroup;
class CShadowEffect;
class CPointArray;
struct CFigAttribs;

// Draws the figure (edit section -1 for none): nothing without a graphics
// object or a DC, or when "Do not print or export" keeps it out.
void DrawFigure(CFigure& fig, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext& ctx,
                int nEditSection);

// The document's step: the figure's symbol and icon symbol from its table,
// the shadow outline prepared once per pass, then PaintFigure.
void DrawFigure(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
                const char* pszText, const char* pszInits, const RECT& rc,
                const CFigAttribs& attribs, int16_t nTextRotate, double dAngle,
                const CShadowEffect* pShadow, CFigure* pFig, int nOutline, const POINT* pOutline);

struct CPaintFigureArgs
{
    Gdiplus::Graphics* pGraphics = nullptr;
    CDC* pDC = nullptr;
    const CDrawContext* pCtx = nullptr;
    const char* pszText = nullptr;
    const char* pszInits = nullptr;
    RECT rc = {0, 0, 0, 0};
    const CFigAttribs* pAttribs = nullptr;
    int16_t nTextRotate = 0;
    double dAngle = 0.0;
    const CFigureSymbol* pSymbol = nullptr;
    const CFigureSymbol* pIconSymbol = nullptr;
    int nFigMargin = 12;
    const int* pIconSize = nullptr;
    const CShadowEffect* pShadow = nullptr;
    BOOL bTranspPictures = FALSE;
    COLORREF crTransp = 0xFFFFFF;
    int nOutline = 0;
    const POINT* pOutline = nullptr;
    const CLineSpacing* pLineSpacing = nullptr;
    BOOL bOversizeTextRect = FALSE;
    int nIconMinMargin = 0;
    int nIconMinSize = 0;
    BOOL bAlignPixels = TRUE;
    const CPointArray* pOutlineArray = nullptr;
    CFigure* pFig = nullptr;
};
// Shadow, then the body through GDI+ (given or made for the shadow) or GDI.
void PaintFigure(const CPaintFigureArgs& args);

// The colour and opacity a drop shadow is drawn with: printed, an opacity
// below 224 becomes two thirds of it and the colour is mixed half and half
// with white.
void GetPrintedShadowLook(BOOL bPrinting, COLORREF& cr, int& nOpacity);

// --- Selection handles ---
void DrawSelectionHandles(CFigure& fig, CDC* pDC, int nSize);
// The figure's handles through the graphics object's device context.
void DrawSelectionHandlesGdip(CFigure& fig, Gdiplus::Graphics* pGraphics, int nSize);
void DrawSelectionHandles(CConnector& con, CDC* pDC, int nSize);
void DrawSelectionHandlesGdip(CConnector& con, Gdiplus::Graphics* pGraphics, int nSize);
// A group draws at the request that reaches its member count, so its
// handles lie above all its members.
void DrawSelectionHandles(CGroup& group, CDC* pDC, int nSize);
void DrawSelectionHandlesGdip(CGroup& group, Gdiplus::Graphics* pGraphics, int nSize);

// A square of side nSize centred on (x, y) painted with the selected brush;
// a disabled handle in the lightened HandleColor.
void DrawHandle(CDC* pDC, int nSize, int x, int y, BOOL bDisabled);
void DrawHandleGdip(Gdiplus::Graphics* pGraphics, int nSize, int x, int y, BOOL bDisabled);
// Each of red, green and blue moved three fifths of the way to white.
COLORREF LightenHandleColor(COLORREF cr);

// The four corner strokes of three points each.
void GetCornerBracketPoints(const RECT& rc, int nDivisor, POINT (&strokes)[4][3]);
// The corner brackets with the selected pen.
void DrawCornerBrackets(CDC* pDC, const RECT& rc, int nDivisor);
// Diamonds in device pixels: nothing when the size is under 3 pixels.
void DrawReshapeHandle(CDC* pDC, int nSize, int x, int y);
void DrawConPtDiamond(CDC* pDC, int nSize, int x, int y);
void DrawConPtDiamondGdip(Gdiplus::Graphics* pGraphics, int nSize, int x, int y);
// The view's hover feedback at a device point: mode 2 an inverting cross
// with an open centre, else a ConPtColor diamond of half-size 4.
void DrawConPointMarker(CDC* pDC, int x, int y, int nMode);
