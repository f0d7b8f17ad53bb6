// The resize tools of the select mode: a handle of a selected figure or
// group dragged to a new size, with the sizing cursor over the handle, the
// new outline in XOR while the drag runs, the size in the status bar, one
// undo step on release and the figure's Behavior words put back whatever
// happens. A figure resized by stretching gets its own shape, traced for
// the new size so that its text sectors keep their room.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/reshape/sector_layout.h"
#include "editor/model/labels/staple.h"
#include "editor/model/reshape/symbol_trace.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/feedback/drag_feedback.h"
#include "editor/shell/common/units.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <vector>
#include <wx/window.h>

namespace
{
constexpr UINT IDS_PROMPT_RESIZE = 505;
constexpr UINT IDS_PROMPT_RESIZE_GROUP = 545;
constexpr UINT IDS_RESIZE_SIZE = 580;
constexpr UINT IDS_RESIZE_GROUP = 581;
constexpr UINT IDS_RESIZE_SIZE_CM = 588;
constexpr UINT IDS_RESIZE_GROUP_CM = 606;
constexpr UINT IDS_PROMPT_RESIZE_STRETCH = 750;
// The smallest side a resized figure keeps.
constexpr int kMinFigSide = 8;

void RegisterResizeStrings()
{
    // Hover and prompt code call this again and again; the flag keeps the table from being
    // registered more than once. Code that uses these ids must have called it first.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_PROMPT_RESIZE, "Click to resize"},
        {IDS_PROMPT_RESIZE_GROUP, "Click to resize group"},
        {IDS_RESIZE_SIZE, "Height: %.2f\"  Width: %.2f\""},
        {IDS_RESIZE_GROUP, "Height: %.2f\"  Width: %.2f\"   %d%%"},
        {IDS_RESIZE_SIZE_CM, "Height: %.2f cm  Width: %.2f cm"},
        {IDS_RESIZE_GROUP_CM, "Height: %.2f cm  Width: %.2f cm   %d%%"},
        {IDS_PROMPT_RESIZE_STRETCH, "Click to resize (stretch)"},
    });
}

// Handles are numbered row by row, 1 to 3 along the top, 4 to 6 in the middle and 7 to 9 along the
// bottom. Opposite handles share a cursor, as 1 and 9 do. Callers turn away 0 and the centre, 5,
// which leaves 4 and 6 for the default case.
int HandleCursor(int h)
{
    switch (h)
    {
    case 1:
    case 9:
        return VCUR_SIZENWSE;
    case 2:
    case 8:
        return VCUR_SIZENS;
    case 3:
    case 7:
        return VCUR_SIZENESW;
    default:
        return VCUR_SIZEWE;
    }
}

bool StretchesOnResize(const CFigure& fig)
{
    return ZarnSettings().ResizeByStretching && fig.HasTextSectors();
}
} // namespace

// The outline is drawn in XOR, so drawing it a second time removes it. That works only if the
// second call gets the same rectangle and the same symbol shape as the first; callers must
// therefore erase before they change either.
void CZarnView::DrawFigureOutlineFeedback(CFigure* pFig, const CRect& rc, const CFigureSymbol* pSym)
{
    CDC dc;
    if (!pFig || !BeginFeedback(dc)) return;
    CTrackDrawInfo info;
    if (pFig->IsJunction())
    {
        dc.Flush();
        DrawXorRectFeedback(rc);
        return;
    }
    DrawTrackOutline(*pFig, &dc, info, &dc, &rc, pSym, nullptr, FALSE);
    // The rectangle is put in order after the conversion, since mapping to device units can swap
    // its edges.
    CRect rcDev = LPtoDPRect(rc);
    rcDev.NormalizeRect();
    EndFeedback(dc, rcDev);
}

// ---- figure handles ----

BOOL CZarnView::HoverFigureHandle(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    short h = 0;
    CFigure* pFig = pDoc->FindFigureHandleAt(m_nHandleSize, p.x, p.y, h);
    // 0 means no handle and 5 is the centre, which does not size. Grouped figures are left to the
    // group functions.
    if (!pFig || pFig->IsGrouped() || h == 0 || h == 5) return FALSE;
    RegisterResizeStrings();
    SetToolCursor(HandleCursor(h));
    SetStatusPrompt(StretchesOnResize(*pFig) ? IDS_PROMPT_RESIZE_STRETCH : IDS_PROMPT_RESIZE);
    return TRUE;
}

BOOL CZarnView::FigureResizeLButtonDown(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    short h = 0;
    CFigure* pFig = pDoc->FindFigureHandleAt(m_nHandleSize, p.x, p.y, h);
    if (!pFig || pFig->IsGrouped() || h == 0 || h == 5) return FALSE;
    m_nResizeHandle = h;
    // The handle number has to be stored before this call, which uses it to pick the sector
    // anchors and the first outline.
    return BeginFigureResize(pFig, p);
}

BOOL CZarnView::BeginFigureResize(CFigure* pFig, CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pFig || !pFig->HasSymbol()) return FALSE;
    RenderPendingArea();
    m_bFigResize = true;
    m_pResizeFig = pFig;
    m_bResizeLabel = pFig->IsLabel() != FALSE;
    m_stretch.bOn = StretchesOnResize(*pFig);
    // If the sector layouts cannot be prepared, the drag still runs as a plain resize with the
    // figure's present symbol.
    if (m_stretch.bOn && !BeginSectorResize(pFig, m_nResizeHandle)) m_stretch.bOn = false;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptResizePress = m_ptResizeCurrent = p;
    // Two sets of words are kept. The saved ones are the figure's own and come back when the drag
    // ends; the base ones, taken after the size-to-text flags are switched off, are those the drag
    // works with. The saving must come before the flags are touched.
    DWORD* w = pFig->m_attribs.m_dwBehavior;
    m_dwSavedBehavior[0] = w[0];
    m_dwSavedBehavior[1] = w[1];
    pFig->SetBehaviorFlag(BF1_SIZE_TO_TEXT_A | BF1_SIZE_TO_TEXT_B, 0, FALSE);
    m_dwBaseBehavior[0] = w[0];
    m_dwBaseBehavior[1] = w[1];
    // The figure may not shrink below what its text sectors need.
    m_sizeMin = CSize(kMinFigSide, kMinFigSide);
    if (const CFigureSymbol* pSym =
            pDoc->GetFigSymbols() ? pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol)
                                  : nullptr;
        pSym && pFig->HasTextSectors())
    {
        int n = 0;
        CSize sizes[kMaxTraceSectors];
        if (pFig->GetSectorMinSizes(n, sizes))
        {
            // The text can only raise the limit: a need of 30 gives 30, while a need of 5 leaves
            // kMinFigSide, 8. Width and height are raised separately.
            const CSize m = pSym->GetMinFigureSize(pFig->GetBounds(), n, sizes);
            m_sizeMin.cx = std::max<int>(m_sizeMin.cx, m.cx);
            m_sizeMin.cy = std::max<int>(m_sizeMin.cy, m.cy);
        }
    }
    // The outline at the press: without the grid and fit rules, so it
    // shows the figure as it is.
    pFig->m_attribs.m_dwBehavior[1] &= ~(DWORD)0xF3;
    if (!m_bResizeLabel && !pFig->HasText())
        pFig->SetBehaviorFlag(BF1_SIZE_TO_TEXT_A | BF1_SIZE_TO_TEXT_B, 0, FALSE);
    // An offset of 0, 0 yields the rectangle for a pointer that has not moved. The least height is
    // passed before the least width, the reverse of the order in CSize.
    pFig->CalcResizeRect(m_rcResize, m_nResizeHandle, 0, 0, m_sizeMin.cy, m_sizeMin.cx, FALSE);
    // The changes made to the words for the first outline end here; the moves start from the base
    // words.
    w[0] = m_dwBaseBehavior[0];
    w[1] = m_dwBaseBehavior[1];
    DrawFigureOutlineFeedback(pFig, m_rcResize, m_stretch.pCopy.get());
    UpdateStatusPrompt();
    return TRUE;
}

CSize CZarnView::GetResizeLimits(CPoint p, BOOL bTrackSectors)
{
    // Without a layout at least sizes there are no sector totals to read, so the limit worked out
    // at the press applies.
    if (!bTrackSectors || !m_stretch.bLeast || !m_pResizeFig) return m_sizeMin;
    // Texts that wrap to their boxes: the side being dragged stops where the
    // sectors reach their least sizes; the other side keeps its size.
    const CRect& b = m_pResizeFig->GetBounds();
    // The bounds do not change during the drag, so this is still the size at the press. With a
    // width of 200, a least width of 40 and columns totalling 120, the target is 120; columns
    // totalling 260 would give 200.
    const CSize own(b.Width(), b.Height());
    // A limit never pushes the figure beyond the size it had at the press.
    const CSize target(
        std::min<int>(own.cx, std::max<int>(m_sizeMin.cx, m_stretch.leastCols.Total())),
        std::min<int>(own.cy, std::max<int>(m_sizeMin.cy, m_stretch.leastRows.Total())));
    const int h = m_nResizeHandle;
    // An edge handle moves one side only. Giving the other axis its full present size as the
    // minimum keeps it from shrinking.
    if (h == 2 || h == 8) return CSize(own.cx, target.cy);
    if (h == 4 || h == 6) return CSize(target.cx, own.cy);
    // With both bits 0x300 of its words the figure keeps its own size once
    // the pointer leaves it.
    if ((m_dwSavedBehavior[0] & 0x300) == 0x300 && !b.PtInRect(p)) return own;
    // A corner follows the axis the drag changes most, in proportion.
    const double fx = own.cx > 0 ? std::abs(p.x - m_ptResizePress.x) / (double)own.cx : 0.0;
    const double fy = own.cy > 0 ? std::abs(p.y - m_ptResizePress.y) / (double)own.cy : 0.0;
    // The changes are compared as shares of each side. A drag of 10 by 10 on a figure 200 wide and
    // 50 high gives 0.05 and 0.2, so the height may shrink to its target while the width is held
    // at 200. A tie goes to the width.
    return fx >= fy ? CSize(target.cx, own.cy) : CSize(own.cx, target.cy);
}

BOOL CZarnView::TrackFigureResize(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bFigResize) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pResizeFig;
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    DWORD* w = pFig->m_attribs.m_dwBehavior;
    // Each move starts from the same words, and they are set again after the calculation, so
    // nothing it may alter in them carries over to the next move.
    w[0] = m_dwBaseBehavior[0];
    w[1] = m_dwBaseBehavior[1];
    const CSize lim = GetResizeLimits(p, m_stretch.bOn);
    CRect rcNew;
    // The offset is taken from the press and not from the previous move, so rounding does not add
    // up over a long drag.
    pFig->CalcResizeRect(rcNew, m_nResizeHandle, p.x - m_ptResizePress.x, p.y - m_ptResizePress.y,
                         lim.cy, lim.cx, FALSE);
    w[0] = m_dwBaseBehavior[0];
    w[1] = m_dwBaseBehavior[1];
    // A rectangle that would leave the drawing freezes the outline.
    CRect rcExtent = pDoc->m_rectWorkspace;
    // The return comes before m_ptResizeCurrent and m_rcResize are updated, so a release out there
    // applies the last rectangle that fitted. An empty workspace rectangle sets no limit.
    if (!rcExtent.IsRectEmpty() && (rcNew.left < rcExtent.left || rcNew.top < rcExtent.top ||
                                    rcNew.right > rcExtent.right || rcNew.bottom > rcExtent.bottom))
        return TRUE;
    m_ptResizeCurrent = p;
    if (rcNew != m_rcResize || m_bReplaying)
    {
        // The old outline has to go before ResizeSectors runs, because that call replaces the
        // shape the outline was drawn with. During a replay nothing is erased, and the outline is
        // drawn even if the rectangle is unchanged.
        if (!m_bReplaying) DrawFigureOutlineFeedback(pFig, m_rcResize, m_stretch.pCopy.get());
        if (m_stretch.bOn) ResizeSectors(rcNew);
        m_rcResize = rcNew;
        DrawFigureOutlineFeedback(pFig, m_rcResize, m_stretch.pCopy.get());
    }
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::ApplyFigureResize(CFigure* pFig, const CRect& rc)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pFig) return FALSE;
    DiagLog("USER  Changed figure size\n");
    // The step is opened before the shape and the bounds change, so a single undo takes back both.
    UndoBeginStep(pDoc, UDMAC_RESIZEFIG);
    if (m_stretch.bOn && m_stretch.pCopy)
    {
        // The figure takes the traced shape as its own symbol.
        UndoLog<UDOC_FIGPROPS>(pDoc, pFig);
        if (const CFigureSymbol* pSym = pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol))
        {
            // A local copy takes the name of the figure's present symbol; the preview shape in
            // m_stretch stays as it is until EndFigureResize frees it.
            CFigureSymbol shape(*m_stretch.pCopy);
            shape.m_strName = pSym->m_strName;
            pFig->TakeSymbolShape(shape);
        }
    }
    // The result tells only whether the new bounds were accepted. The undo step is closed in
    // either case, so a failure here does not leave it open.
    const BOOL bDone = pDoc->SetFigBounds(pFig, rc);
    pDoc->UpdateStaples(FALSE);
    pDoc->UndoEndStep();
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, FALSE, TRUE);
    return bDone;
}

BOOL CZarnView::EndFigureResize(CPoint /*p*/)
{
    if (!m_bFigResize) return FALSE;
    CFigure* pFig = m_pResizeFig;
    // Takes the last outline off the screen. It must run while m_rcResize and the symbol copy are
    // still those it was drawn with.
    DrawFigureOutlineFeedback(pFig, m_rcResize, m_stretch.pCopy.get());
    // The size is applied with the drag's words, growing away from the
    // dragged handle; the figure's own words come back afterwards.
    DWORD w0 = m_dwBaseBehavior[0] & ~(DWORD)(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP);
    const int h = m_nResizeHandle;
    // Handle 1 sets growth to the left and upwards. Handle 8 sets growth downwards and keeps the
    // horizontal choice of the base words. Both groups were masked out of w0 above, as otherwise
    // an old direction would stay set beside the new one.
    w0 |= (h == 1 || h == 4 || h == 7)   ? BF1_GROW_LEFT
          : (h == 3 || h == 6 || h == 9) ? BF1_GROW_RIGHT
                                         : (m_dwBaseBehavior[0] & BF1_GROW_H_GROUP);
    w0 |= (h >= 1 && h <= 3)   ? BF1_GROW_UP
          : (h >= 7 && h <= 9) ? BF1_GROW_DOWN
                               : (m_dwBaseBehavior[0] & BF1_GROW_V_GROUP);
    pFig->m_attribs.m_dwBehavior[0] = w0;
    pFig->m_attribs.m_dwBehavior[1] = m_dwBaseBehavior[1];
    if (m_ptResizeCurrent != m_ptResizePress && m_rcResize != pFig->GetBounds())
        ApplyFigureResize(pFig, m_rcResize);
    // The copy can go only now, since ApplyFigureResize takes the new shape from it. The figure's
    // own words follow whether or not a size was applied.
    FreeSymbolCopy();
    pFig->m_attribs.m_dwBehavior[0] = m_dwSavedBehavior[0];
    pFig->m_attribs.m_dwBehavior[1] = m_dwSavedBehavior[1];
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bFigResize = false;
    m_pResizeFig = nullptr;
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::CancelFigureResize(BOOL bHide)
{
    if (!m_bFigResize) return FALSE;
    // This erases the outline and needs the symbol copy, so it precedes FreeSymbolCopy.
    DrawFigureOutlineFeedback(m_pResizeFig, m_rcResize, m_stretch.pCopy.get());
    // With bHide only the outline is taken away. The mode, the capture, the copy and the drag's
    // words stay, so the drag can go on.
    if (bHide) return TRUE;
    FreeSymbolCopy();
    m_pResizeFig->m_attribs.m_dwBehavior[0] = m_dwSavedBehavior[0];
    m_pResizeFig->m_attribs.m_dwBehavior[1] = m_dwSavedBehavior[1];
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bFigResize = false;
    m_pResizeFig = nullptr;
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::GetFigureResizePrompt(CString& str)
{
    if (!m_bFigResize) return FALSE;
    RegisterResizeStrings();
    const bool bCm = ZarnSettings().Metric != 0;
    // A copy is put in order so that the lengths shown are not negative; m_rcResize must stay as
    // drawn, or the next XOR would not match it.
    CRect rc = m_rcResize;
    rc.NormalizeRect();
    // The arguments follow the order of the strings: height first, then width.
    str.Format(LoadStringText(bCm ? IDS_RESIZE_SIZE_CM : IDS_RESIZE_SIZE),
               UnitsToUserLength(rc.Height()), UnitsToUserLength(rc.Width()));
    return TRUE;
}

// ---- stretching ----

BOOL CZarnView::BeginSectorResize(CFigure* pFig, int nHandle)
{
    CZarnDoc* pDoc = GetDocument();
    const CFigureSymbol* pSym = pDoc && pDoc->GetFigSymbols()
                                    ? pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol)
                                    : nullptr;
    // A FALSE from here makes BeginFigureResize switch stretching off for this drag.
    if (!pSym) return FALSE;
    // Without memory for the copy the resize goes on without sector tracking.
    m_stretch.pCopy.reset(new (std::nothrow) CFigureSymbol(*pSym));
    if (!m_stretch.pCopy) return FALSE;
    // The dragged sides: rows anchored at the bottom for the bottom handles,
    // columns at the right for the right ones.
    const int nRowAnchor = nHandle >= 7 && nHandle <= 9 ? 2 : 1;
    // Handle 9 gives anchors 2 and 4, handle 1 gives 1 and 3. An edge handle gets an anchor for
    // the axis it does not move as well: handle 8 gives 2 and 3.
    const int nColAnchor = nHandle == 3 || nHandle == 6 || nHandle == 9 ? 4 : 3;
    const CRect& rc = pFig->GetBounds();
    // Both layouts start empty, so no tracks of an earlier drag are left in them.
    m_stretch.rows = m_stretch.cols = CSectorLayout();
    BuildSectorLayout(*pSym, rc, false, nRowAnchor, m_stretch.rows);
    BuildSectorLayout(*pSym, rc, true, nColAnchor, m_stretch.cols);
    // Texts that wrap to their boxes keep the room they need: a second
    // layout at the sectors' least sizes.
    m_stretch.bLeast = false;
    // Cleared before the test below: if this figure does not qualify, the least sizes of an
    // earlier drag must not limit it.
    m_stretch.nMins = 0;
    if (pFig->TestBehavior(BF1_LONG_WRAP, 0) && !pFig->TestBehavior(BF1_AUTO_TEXT_SCALE, 0))
    {
        int n = 0;
        CSize sizes[kMaxTraceSectors];
        if (pFig->GetSectorMinSizes(n, sizes))
        {
            // The count is cut to kMaxTextBoxes before the copy loop, which keeps its writes to
            // aMin within that number.
            m_stretch.nMins = std::min<int>(n, CFigureSymbol::kMaxTextBoxes);
            for (int i = 0; i < m_stretch.nMins; ++i)
                m_stretch.aMin[i] = sizes[i];
            // True only if both layouts could be built. GetResizeLimits reads the totals of rows
            // and columns together once this is set.
            m_stretch.bLeast = BuildSectorLayout(*pSym, rc, false, nRowAnchor, m_stretch.leastRows,
                                                 m_stretch.aMin, m_stretch.nMins) &&
                               BuildSectorLayout(*pSym, rc, true, nColAnchor, m_stretch.leastCols,
                                                 m_stretch.aMin, m_stretch.nMins);
        }
    }
    return TRUE;
}

// Each call works from the figure's symbol in the document and its bounds at the press, not from
// the previous preview, so distortion does not build up from move to move. Only the copy in
// m_stretch changes; the document's symbol stays as it is until the release.
void CZarnView::ResizeSectors(const CRect& rc)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pResizeFig;
    const CFigureSymbol* pSym = pDoc && pFig && pDoc->GetFigSymbols()
                                    ? pDoc->GetFigSymbols()->GetSymbol(pFig->m_attribs.m_nSymbol)
                                    : nullptr;
    if (!pSym || !m_stretch.pCopy) return;
    // The sectors' tracks take the new size: shrinking from the dragged side,
    // linked tracks together, growing as the symbol lays them out.
    if (CFigureSymbol tracked(*pSym);
        StretchSectorSymbol(*pSym, pFig->GetBounds(), rc, m_nResizeHandle, IsShiftKeyDown(),
                            pSym->HasStackedSectors(), m_stretch.bLeast ? m_stretch.aMin : nullptr,
                            m_stretch.nMins, tracked))
    {
        *m_stretch.pCopy = tracked;
        return;
    }
    // Reached when the tracks could not be stretched to the new size: the outline is traced
    // instead, again from an unchanged copy of the symbol.
    CFigureSymbol traced(*pSym);
    int n = 0;
    CSize extents[kMaxTraceSectors];
    // Leaving here, or a trace that fails below, keeps the copy from the last move that succeeded,
    // so there is still a shape to draw.
    if (!pFig->GetSectorExtents(n, extents)) return;
    CTraceParams params;
    SetTraceModes(params, 9);
    FillTraceParams(params, *pSym, pFig->GetBounds(), n, extents);
    CRect rcNew = rc;
    rcNew.NormalizeRect();
    if (TraceSymbolOutline(*pFig, pFig->GetBounds(), rcNew, traced, params, 9))
        *m_stretch.pCopy = traced;
}

// Turning bOn and bLeast off is enough to retire the remaining stretch data, as they guard its
// use. Calling this when there is no copy does no harm.
void CZarnView::FreeSymbolCopy()
{
    m_stretch.pCopy.reset();
    m_stretch.bOn = false;
    m_stretch.bLeast = false;
}

// ---- groups ----

BOOL CZarnView::HoverGroupHandle(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    int h = 0;
    if (!pDoc->FindGroupHandleAt(p, m_nHandleSize, h) || h == 0 || h == 5) return FALSE;
    RegisterResizeStrings();
    SetToolCursor(HandleCursor(h));
    SetStatusPrompt(IDS_PROMPT_RESIZE_GROUP);
    return TRUE;
}

BOOL CZarnView::GroupResizeLButtonDown(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    int h = 0;
    CGroup* pGroup = pDoc->FindGroupHandleAt(p, m_nHandleSize, h);
    if (!pGroup || h == 0 || h == 5) return FALSE;
    // The group search reports an int while the shared member is a short; handle numbers are small
    // enough for the cast.
    m_nResizeHandle = (short)h;
    return BeginGroupResize(pGroup, p);
}

BOOL CZarnView::BeginGroupResize(CGroup* pGroup, CPoint p)
{
    if (!pGroup) return FALSE;
    RenderPendingArea();
    m_bGroupResize = true;
    m_pResizeGroup = pGroup;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptResizePress = m_ptResizeCurrent = p;
    m_sizeMin = pGroup->GetMinResizeSize();
    // This rectangle stays fixed for the whole drag. It is the base for the mapping of the
    // members, the percentage in the prompt and the test for a changed size at the release.
    pGroup->GetBounds(m_rcGroupStart);
    pGroup->CalcResizeRect(m_rcResize, m_nResizeHandle, 0, 0, m_sizeMin);
    DrawXorRectFeedback(m_rcResize);
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::TrackGroupResize(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bGroupResize) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    CRect rcNew;
    // As with a figure, the offset counts from the press, and the least size found there holds for
    // each move.
    m_pResizeGroup->CalcResizeRect(rcNew, m_nResizeHandle, p.x - m_ptResizePress.x,
                                   p.y - m_ptResizePress.y, m_sizeMin);
    const CRect& ext = pDoc->m_rectWorkspace;
    // Outside the workspace neither the point nor the rectangle advances, so the outline stops at
    // the last place that fitted.
    if (!ext.IsRectEmpty() && (rcNew.left < ext.left || rcNew.top < ext.top ||
                               rcNew.right > ext.right || rcNew.bottom > ext.bottom))
        return TRUE;
    m_ptResizeCurrent = p;
    if (rcNew != m_rcResize || m_bReplaying)
    {
        // Erasing has to precede the assignment below, while m_rcResize still holds the rectangle
        // on the screen.
        if (!m_bReplaying) DrawXorRectFeedback(m_rcResize);
        m_rcResize = rcNew;
        DrawXorRectFeedback(m_rcResize);
    }
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::ApplyGroupResize(CGroup* pGroup, const CRect& rc)
{
    CZarnDoc* pDoc = GetDocument();
    // The starting width and height are divisors in the mapping below, so a group without extent
    // is turned away here.
    if (!pDoc || !pGroup || m_rcGroupStart.Width() <= 0 || m_rcGroupStart.Height() <= 0)
        return FALSE;
    DiagLog("USER  Changed group size\n");
    // Called before the members move to repaint the area they leave, and again at the end for the
    // area they reach.
    pDoc->InvalidateGroup(pGroup);
    UndoBeginStep(pDoc, UDMAC_RESIZEGRP);
    const CRect& a = m_rcGroupStart;
    // Maps a position from the starting rectangle to the new one. With a.left 100 and width 200,
    // and rc.left 50 and width 300, x = 150 becomes 50 + 50 * 300 / 200 = 125.
    auto mapX = [&](int x)
    { return rc.left + (int)std::lround((double)(x - a.left) * rc.Width() / a.Width()); };
    auto mapY = [&](int y)
    { return rc.top + (int)std::lround((double)(y - a.top) * rc.Height() / a.Height()); };
    // Every member once, also when several paths reach it.
    std::set<CFigure*> done;
    for (POSITION pos = pGroup->GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = pGroup->GetNextMemberNode(pos);
        if (!pNode || !pNode->m_pObj || pNode->m_pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pNode->m_pObj);
        // A second pass would scale bounds that are already scaled: at 150 percent a width of 100
        // would become 150 and then 225.
        if (!done.insert(pFig).second) continue;
        const CRect& b = pFig->GetBounds();
        // The edges are mapped one by one, not as a position and a size, so two figures that share
        // an edge get the same rounded coordinate for it and still touch.
        CRect nb(mapX(b.left), mapY(b.top), mapX(b.right), mapY(b.bottom));
        if (pFig->IsJunction())
        {
            // A junction keeps its size and moves with its centre.
            const CPoint c(mapX(b.CenterPoint().x), mapY(b.CenterPoint().y));
            nb = b;
            nb.OffsetRect(c.x - b.CenterPoint().x, c.y - b.CenterPoint().y);
        }
        // The first refusal ends the loop. Control still reaches UndoEndStep below, so the step is
        // closed.
        if (!pDoc->SetFigBounds(pFig, nb)) break;
    }
    // A connector's end on a figure follows it; a free end is mapped as the
    // figures are.
    std::set<CConnector*> cons;
    for (POSITION pos = pGroup->GetFirstMemberPos(); pos && !pDoc->IsUndoStepFailed();)
    {
        CGroupMember* pNode = pGroup->GetNextMemberNode(pos);
        if (!pNode || !pNode->m_pObj || pNode->m_pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pNode->m_pObj);
        // With both ends on figures there is nothing to map. The set keeps a free end from being
        // shifted twice when the connector is reached again.
        if ((pCon->m_pFig1 && pCon->m_pFig2) || !cons.insert(pCon).second) continue;
        const CPoint e1 = pCon->GetEndPoint(1), e2 = pCon->GetEndPoint(2);
        // The shift is the mapped position less the present one: in the example above, an end at x
        // = 150 goes to 125, a shift of -25. An attached end gets no shift, since its figure
        // carries it.
        const CSize d1 = pCon->m_pFig1 ? CSize(0, 0) : CSize(mapX(e1.x) - e1.x, mapY(e1.y) - e1.y);
        const CSize d2 = pCon->m_pFig2 ? CSize(0, 0) : CSize(mapX(e2.x) - e2.x, mapY(e2.y) - e2.y);
        // A connector with nothing to shift is passed over before it costs an undo record.
        if (d1 == CSize(0, 0) && d2 == CSize(0, 0)) continue;
        // The record must be taken before OffsetEnds, while the connector still has its old
        // position. If it cannot be written, the connector is left alone and the loop stops.
        if (!UndoLog<UDOC_CONMOVE>(pDoc, pCon)) break;
        pDoc->InvalidateObj(pCon);
        pCon->OffsetEnds(d1.cx, d1.cy, d2.cx, d2.cy);
        pDoc->InvalidateObj(pCon);
    }
    pDoc->UpdateStaples(FALSE);
    pDoc->UndoEndStep();
    pDoc->InvalidateGroup(pGroup);
    return TRUE;
}

BOOL CZarnView::EndGroupResize(CPoint /*p*/)
{
    if (!m_bGroupResize) return FALSE;
    DrawXorRectFeedback(m_rcResize);
    // Only the sizes are compared, so a drag that ends at the starting size opens no undo step.
    // m_pResizeGroup is still needed here and is cleared below.
    if (m_rcResize.Size() != m_rcGroupStart.Size()) ApplyGroupResize(m_pResizeGroup, m_rcResize);
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bGroupResize = false;
    m_pResizeGroup = nullptr;
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::CancelGroupResize(BOOL bHide)
{
    if (!m_bGroupResize) return FALSE;
    DrawXorRectFeedback(m_rcResize);
    // When only hiding, the mode, the capture and the group pointer are kept, and the drag stays
    // active.
    if (!bHide)
    {
        if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
        m_bGroupResize = false;
        m_pResizeGroup = nullptr;
    }
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::GetGroupResizePrompt(CString& str)
{
    if (!m_bGroupResize) return FALSE;
    RegisterResizeStrings();
    const bool bCm = ZarnSettings().Metric != 0;
    CRect rc = m_rcResize;
    rc.NormalizeRect();
    const int w0 = m_rcGroupStart.Width();
    // The percentage follows the width alone. Adding 0.4999 before the cut rounds to the nearest
    // number with exact halves going down: 300 of 200 shows 150, and 101 of 200, which is 50.5,
    // shows 50. A starting width of 0 shows 100 and avoids the division.
    const int nPercent = w0 == 0 ? 100 : (int)(rc.Width() * 100.0 / w0 + 0.4999);
    str.Format(LoadStringText(bCm ? IDS_RESIZE_GROUP_CM : IDS_RESIZE_GROUP),
               UnitsToUserLength(rc.Height()), UnitsToUserLength(rc.Width()), nPercent);
    return TRUE;
}
