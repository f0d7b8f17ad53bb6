// The drawing context, the per-figure drawing record and the program-wide
// state of a draw pass.
#include "editor/render/common/draw_context.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/render/imaging/image_effects.h"

#include <algorithm>
#include <cmath>

CDrawContext::CDrawContext()
{
    m_rcClip.SetRectEmpty();
    Reset();
}

// The pointer is shared by copying the context, so a copy made after the first call uses the same
// cache, while one made before it builds a cache of its own on first use.
CShadowBitmapCache* CDrawContext::GetShadowCache() const
{
    if (!m_pShadowCache) m_pShadowCache = std::make_shared<CShadowBitmapCache>();
    return m_pShadowCache.get();
}

// The shadow cache is not touched, so bitmaps kept from earlier passes outlive a Reset.
void CDrawContext::Reset()
{
    m_nQuality = 0;
    m_nTarget = DRAWTARGET_VIEW;
    m_nDevWidth = m_nDevHeight = 0;
    m_sizeWindowExt = CSize(0, 0);
    m_sizeViewportExt = CSize(0, 0);
    m_nPageWidth = m_nPageHeight = 0;
    m_nHandleSize = 0;
    m_nSmallWidth = m_nSmallHeight = 0;
    m_nPage = 1;
    m_rcClip.SetRectEmpty();
    m_rcBand.SetRectEmpty();
    m_nFilter = DRAWFILTER_ALL;
    m_pEditFig = nullptr;
    m_nEditSection = -1;
}

// Halves round away from zero: 3 pixels at 2.5 units per pixel are 7.5 units and give 8.
int PixelsToLogical(double dUnitsPerPixel, int nPixels)
{
    return (int)std::lround(nPixels * dUnitsPerPixel);
}

// With 7 pixels as the setting, 10 units per pixel gives limits of 30 and 70 and keeps 36; 2 units
// per pixel gives 6 and 14 and returns 14.
int CalcViewHandleSize(double dUnitsPerPixel, int nHandleSizePixels)
{
    const int nMax = PixelsToLogical(dUnitsPerPixel, nHandleSizePixels);
    const int nMin = PixelsToLogical(dUnitsPerPixel, 3);
    // Checked in this order so that a setting below 3 pixels still wins.
    int n = 36;
    if (n > nMax) n = nMax;
    // This lower limit has the last word: a setting of 2 pixels at 10 units per pixel cuts 36 to
    // 20, and this line raises it to 30.
    if (n < nMin) n = nMin;
    return n;
}

CFigDrawParams::CFigDrawParams()
{
    Reset();
}

// Pointers are dropped, not freed: the record only borrows the text, outline, symbols and extents,
// which must outlive the drawing that uses them.
void CFigDrawParams::Reset()
{
    m_nQuality = 0;
    m_pSymbol = nullptr;
    m_pIconSymbol = nullptr;
    m_pIconSize = nullptr;
    m_nBorderWidth = 1;
    m_bForceOutline = 0;
    m_nPenStyle = 0;
    m_nSmallWidth = m_nSmallHeight = 0;
    m_nIconMinMargin = m_nIconMinSize = 0;
    m_nFigMargin = 12;
    m_pClip = nullptr;
    m_pBand = nullptr;
    m_nMode = FIGDRAW_ALL;
    m_bScreenOrSample = 0;
    m_nTarget = 0;
    m_nOutlineCount = 0;
    m_pOutline = nullptr;
    m_dAngle = 0.0;
    m_pLogFont = nullptr;
    m_pText = nullptr;
    m_pTextInits = nullptr;
    m_nTextFormat = 0x22;
    m_bShowTextBoxes = 0;
    m_nActiveTextBox = -1;
    m_bScreenKind = 1;
    m_nTextRotate = 0;
    m_nHideText = 0;
    m_nTextOption = 0;
    m_bOversizeTextRect = 0;
    m_pLineSpacing = nullptr;
    m_pWindowExt = m_pViewportExt = nullptr;
    m_bAlignPixels = 0;
    m_crText = 0;
    m_crBorder = 0;
    m_fill.Reset();
    // Set after the fill's own Reset so that the transparent type is what remains.
    m_fill.m_nFillType = FILL_TRANSPARENT;
    m_nPictureType = 0;
    m_hPicture = 0;
    m_bTranspPictures = 0;
    m_crTransp = 0xFFFFFF;
}

namespace
{
// The nested pass's stop figure belongs to the thread that runs the pass.
thread_local int t_nStopId = -1;
thread_local BOOL t_bWorkerThread = FALSE;
// Unlike the two values above, these two are shared by the whole program without a lock, so they
// must not change while another thread is drawing.
BOOL g_bFilePreview = FALSE;
BOOL g_bInverted = FALSE;
} // namespace

int GetDrawStopId()
{
    return t_nStopId;
}

// The previous identifier is not kept; a nested pass has to read it first and put it back itself.
void SetDrawStopId(int nId)
{
    t_nStopId = nId;
}

BOOL IsDrawingFilePreview()
{
    return g_bFilePreview;
}

// The old value is saved before the flag is set, so when guards are nested the inner one restores
// TRUE and the outer one still holds.
CFilePreviewDrawing::CFilePreviewDrawing() : m_bSaved(g_bFilePreview)
{
    g_bFilePreview = TRUE;
}

CFilePreviewDrawing::~CFilePreviewDrawing()
{
    g_bFilePreview = m_bSaved;
}

BOOL IsDrawingOnWorkerThread()
{
    return t_bWorkerThread;
}

CWorkerThreadDrawing::CWorkerThreadDrawing()
{
    t_bWorkerThread = TRUE;
}

// Clears the flag without regard to its earlier value, so a thread should hold one such guard at a
// time.
CWorkerThreadDrawing::~CWorkerThreadDrawing()
{
    t_bWorkerThread = FALSE;
}

BOOL IsDrawingInverted()
{
    return g_bInverted;
}

CInvertedDrawing::CInvertedDrawing() : m_bSaved(g_bInverted)
{
    g_bInverted = TRUE;
}

CInvertedDrawing::~CInvertedDrawing()
{
    g_bInverted = m_bSaved;
}

// For the view (0) and a style sample (6) the first test already fails, so the object stays
// visible there whatever its flag says.
BOOL IsHiddenFromOutput(const CDiagramObject& obj, const CDrawContext& ctx)
{
    return ctx.IsOutput() && !g_bFilePreview && obj.TestStyleFlags(BF1_NO_PRINT, 0);
}
