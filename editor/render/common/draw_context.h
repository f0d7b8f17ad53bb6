// What every drawing call carries: CDrawContext tells the target kind (view,
// printer, metafile, bitmap, style sample), the quality flags, the part of
// the drawing to draw, the handle size and which objects to draw;
// CFigDrawParams is everything the body drawing needs of one figure. Also
// the state of a draw pass kept apart from the context: the stop identifier
// of the nested shadow pass (the calling thread's) and the flag that the
// file's preview picture is being drawn.
#pragma once

#include "editor/model/attributes/fill_effect.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

#include <memory>

class CFigure;
class CFigureSymbol;
class CLineSpacing;
class CDiagramObject;
class CShadowBitmapCache;

// Target kinds (CDrawContext::m_nTarget).
enum : int
{
    DRAWTARGET_VIEW = 0,
    DRAWTARGET_PRINTER = 2,
    DRAWTARGET_METAFILE = 4,
    DRAWTARGET_BITMAP = 5,
    DRAWTARGET_SAMPLE = 6,
};

// Object filters (CDrawContext::m_nFilter).
enum : int
{
    DRAWFILTER_ALL = 0,
    DRAWFILTER_SELECTED = 1,
    DRAWFILTER_MARKED = 2,
    DRAWFILTER_EDITTEXT = 3,
};

// Quality bits (m_nQuality): smooth picture scaling, metafile playback,
// anti-aliased connector lines through GDI+.
enum : BYTE
{
    DRAWQ_SMOOTH_PICTURES = 0x01,
    DRAWQ_METAFILE_PLAY = 0x02,
    DRAWQ_ANTIALIAS = 0x04,
};
// The view's quality flags when the setting DisplayQuality is on.
constexpr BYTE kDisplayQualityFlags = 0xFD;

class CDrawContext
{
public:
    CDrawContext();
    void Reset();

    BOOL IsPrinting() const { return m_nTarget == DRAWTARGET_PRINTER; }
    BOOL IsOutput() const { return m_nTarget >= 2 && m_nTarget <= 5; }
    BOOL IsScreen() const { return m_nTarget == DRAWTARGET_VIEW; }
    BOOL IsMetafile() const { return m_nTarget == DRAWTARGET_METAFILE; }
    BOOL IsScreenOrSample() const
    {
        return m_nTarget == DRAWTARGET_VIEW || m_nTarget == DRAWTARGET_SAMPLE;
    }

    BYTE m_nQuality;
    int m_nTarget;
    int m_nDevWidth, m_nDevHeight;
    CSize m_sizeWindowExt;
    CSize m_sizeViewportExt;
    int m_nPageWidth, m_nPageHeight;
    int m_nHandleSize;
    int m_nSmallWidth, m_nSmallHeight;
    int m_nPage;
    CRect m_rcClip;
    // The logical rectangle a banded render is drawing now, or empty. When
    // set, the draw loop skips every object whose drawing cannot reach it;
    // all others are drawn whole, so that the pixels inside come out as in
    // a render of the whole picture.
    CRect m_rcBand;
    int m_nFilter;
    CFigure* m_pEditFig;
    int m_nEditSection;

    // Blurred shadow bitmaps kept for the passes drawn with this context and
    // its copies, made on first use.
    CShadowBitmapCache* GetShadowCache() const;

private:
    mutable std::shared_ptr<CShadowBitmapCache> m_pShadowCache;
};

// The view's handle size: 36 logical units, limited to the range from 3
// pixels to nHandleSizePixels pixels, each converted to logical units with
// dUnitsPerPixel and rounded to the nearest unit.
int CalcViewHandleSize(double dUnitsPerPixel, int nHandleSizePixels);
// n device pixels in logical units, rounded (the small-figure limits).
int PixelsToLogical(double dUnitsPerPixel, int nPixels);

// The body drawing modes (CFigDrawParams::m_nMode).
enum : int
{
    FIGDRAW_OUTLINE = 0,
    FIGDRAW_FILL = 1,
    FIGDRAW_INVERT = 2,
    FIGDRAW_ALL = 3,
    FIGDRAW_OUTLINE_TEXT = 4,
};

class CFigDrawParams
{
public:
    CFigDrawParams();
    void Reset();

    BYTE m_nQuality;
    const CFigureSymbol* m_pSymbol;
    const CFigureSymbol* m_pIconSymbol;
    const int* m_pIconSize; // width, height
    int m_nBorderWidth;
    int m_bForceOutline;
    int m_nPenStyle;
    int m_nSmallWidth, m_nSmallHeight;
    int m_nIconMinMargin, m_nIconMinSize;
    int m_nFigMargin;
    const RECT* m_pClip;
    // A band of a banded render (logical units, with room for rounding):
    // fills that miss it are left out, as they touch none of its pixels.
    const RECT* m_pBand;
    int m_nMode;
    int m_bScreenOrSample;
    int m_nTarget;
    int m_nOutlineCount;
    const POINT* m_pOutline;
    double m_dAngle;
    const LOGFONT* m_pLogFont;
    const char* m_pText;
    const char* m_pTextInits;
    WORD m_nTextFormat;
    int m_bShowTextBoxes;
    int m_nActiveTextBox;
    int m_bScreenKind;
    int16_t m_nTextRotate;
    DWORD m_nHideText;
    int m_nTextOption;
    int m_bOversizeTextRect;
    const CLineSpacing* m_pLineSpacing;
    const CSize* m_pWindowExt;
    const CSize* m_pViewportExt;
    int m_bAlignPixels;
    COLORREF m_crText;
    COLORREF m_crBorder;
    CFillEffect m_fill;
    int m_nPictureType;
    DWORD m_hPicture;
    int m_bTranspPictures;
    COLORREF m_crTransp;
};

// The border colour that, with a solid pen style, draws no border.
constexpr COLORREF kInvisibleBorderColor = 0xFDFEFF;

// The identifier at which the draw pass stops (the nested pass that
// rasterises a figure's shadow for a metafile); -1 for none.
int GetDrawStopId();
void SetDrawStopId(int nId);

// Set while the document draws the preview picture stored in its file:
// objects marked "Do not print or export" are drawn then too.
BOOL IsDrawingFilePreview();
class CFilePreviewDrawing
{
public:
    CFilePreviewDrawing();
    ~CFilePreviewDrawing();
    CFilePreviewDrawing(const CFilePreviewDrawing&) = delete;
    CFilePreviewDrawing& operator=(const CFilePreviewDrawing&) = delete;

private:
    BOOL m_bSaved;
};

// Set on a thread that draws bands beside the program's own thread: what
// would ask the user (a message box) is written to the log there instead,
// since windows belong to the program's own thread.
BOOL IsDrawingOnWorkerThread();
class CWorkerThreadDrawing
{
public:
    CWorkerThreadDrawing();
    ~CWorkerThreadDrawing();
    CWorkerThreadDrawing(const CWorkerThreadDrawing&) = delete;
    CWorkerThreadDrawing& operator=(const CWorkerThreadDrawing&) = delete;
};

// Set while connectors are drawn as drag feedback: their lines are drawn
// through GDI in the colour XOR the page colour with the XOR raster
// operation, so that drawing them twice puts the picture back.
BOOL IsDrawingInverted();
class CInvertedDrawing
{
public:
    CInvertedDrawing();
    ~CInvertedDrawing();
    CInvertedDrawing(const CInvertedDrawing&) = delete;
    CInvertedDrawing& operator=(const CInvertedDrawing&) = delete;

private:
    BOOL m_bSaved;
};

// Whether the object's behaviour flag "Do not print or export" keeps it out
// of this drawing: the target is a printer, metafile or bitmap and the
// file's preview is not being drawn.
BOOL IsHiddenFromOutput(const CDiagramObject& obj, const CDrawContext& ctx);
