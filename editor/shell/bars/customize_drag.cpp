/*
 * Turns presses, moves and releases of the mouse into edits of the toolbars and the style bar. A
 * press either arms a button on a bar or, from one of the sheet's lists, starts a drag at once.
 * Each further move sends the point through ComputeTarget, and ShowCaret and UpdateCursor then
 * work from the target it stored. Release computes the target a last time, makes the edit and ends
 * in Cancel, which puts the drag state back to idle. The caret and frame popups are shared by the
 * whole file and appear only after SetDragMarkOwner has named a parent for them.
 */
#include "editor/shell/bars/customize_drag.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/style_edits/style_buttons.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/base/string_table.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <wx/msgdlg.h>
#include <wx/popupwin.h>
#include <wx/region.h>

namespace
{

enum : UINT
{
    IDS_CANNOT_REMOVE = 860,
    IDS_CANNOT_ADD = 861,
};

constexpr UINT kCursorMove = 2123;
constexpr UINT kCursorNoTarget = 2124;
constexpr UINT kCursorAdd = 2125;
// Limits for a width dragged at the style bar's edge. Move clamps to them, so a bar 120 wide that
// is dragged 200 pixels to the right stops at 300 rather than 320.
constexpr int kMinBarWidth = 90;
constexpr int kMaxBarWidth = 300;

// While this is null Mark creates no popup, so code that draws a mark has to accept a null result.
wxWindow* g_pMarkOwner = nullptr;
// One edited copy per grid, living outside the sheet object. ApplyStyleBarLayout writes these over
// the document's lists when they differ, so they must be filled from the document before the first
// call.
CStyleButtonList g_working[SBAR_GRID_COUNT];

void ShowWarning(UINT nString)
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox(LoadStringText(nString), MB_ICONWARNING);
    else
        wxMessageBox(wxString::FromUTF8(LoadStringText(nString)), "Topolux", wxOK | wxICON_WARNING);
}

} // namespace

void ApplyStyleBarLayout(int nWidth)
{
    CZarnDoc* pDoc = GetActiveDoc();
    if (!pDoc) return;
    // A width of -1 means keep the document's own and counts as unchanged. The loop stops at the
    // first grid whose working list differs.
    bool bSame = nWidth == -1 || nWidth == pDoc->m_nSBarWidth;
    for (int i = 0; i < SBAR_GRID_COUNT && bSame; ++i)
        bSame = g_working[i].Equals(StyleBarDocList(*pDoc, i));
    // Without this return a call that changes nothing would still take a backup and mark the
    // document modified.
    if (bSame) return;
    // The backup comes before the width and the lists are overwritten; taken later, it would hold
    // the new layout.
    pDoc->BackupStyleBarLayout();
    pDoc->SetModifiedFlag(TRUE);
    if (nWidth != -1) pDoc->m_nSBarWidth = nWidth;
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
        StyleBarDocList(*pDoc, i).Assign(g_working[i]);
    CZarnStyleBar* pBar = GetZarnStyleBar();
    // A collapsed bar is not rebuilt here, though the document has already taken the new lists and
    // width.
    if (pBar && !pBar->IsCollapsed())
    {
        if (CMainFrame* pFrame = GetMainFrame()) pFrame->SetStyleBarFlag(pDoc->m_nSBarWidth);
        pBar->Rebuild(TRUE, FALSE);
        pBar->Refresh();
    }
}

namespace
{

// A small shaped window over the screen that shows an insertion caret or
// the frame of an armed button: the toolkit cannot draw inverted lines on
// another window, so the mark is a window of its own above it, and taking
// it away shows what lay under it again.
class CMarkPopup : public wxPopupWindow
{
public:
    explicit CMarkPopup(wxWindow* pParent) : wxPopupWindow(pParent, wxBORDER_NONE | wxFRAME_SHAPED)
    {
        SetBackgroundColour(wxColour(64, 64, 64));
    }
    // The caret: a bar two pixels wide from top to bottom with strokes
    // three pixels beyond it at both ends.
    void ShowCaret(const wxRect& rcScreen)
    {
        const int h = std::max(rcScreen.height, 4);
        // For a caret at x 100 the window covers columns 96 to 105. The upright bar, columns 3 to
        // 6 of the window, then falls on 99 to 102, and the top and bottom strokes take the full
        // ten.
        SetSize(rcScreen.x - 4, rcScreen.y, 10, h);
        wxRegion region(wxRect(3, 0, 4, h));
        region.Union(wxRect(0, 0, 10, 1));
        region.Union(wxRect(0, h - 1, 10, 1));
        Show();
        SetShape(region);
    }
    // The frame: two one-pixel rings 1 and 2 pixels inside the rectangle.
    void ShowFrame(const wxRect& rcScreen)
    {
        // The hole cut out below is 6 pixels smaller than the rectangle in both directions, so a
        // smaller rectangle would give it a negative size.
        if (rcScreen.width < 6 || rcScreen.height < 6) return;
        SetSize(rcScreen);
        wxRegion region(wxRect(1, 1, rcScreen.width - 2, rcScreen.height - 2));
        // A 20 by 20 rectangle keeps an 18 by 18 block less a 14 by 14 hole, which leaves a ring
        // two pixels thick.
        region.Subtract(wxRect(3, 3, rcScreen.width - 6, rcScreen.height - 6));
        Show();
        SetShape(region);
    }
};

CMarkPopup* g_pCaret = nullptr;
CMarkPopup* g_pFrame = nullptr;

// The marks belong to their owner (the open sheet) and go with it.
CMarkPopup* Mark(CMarkPopup*& p)
{
    // Created on first use. The pointer is taken by reference so that the new window lands in the
    // global that was passed in.
    if (!p && g_pMarkOwner) p = new CMarkPopup(g_pMarkOwner);
    return p;
}

void HideMark(CMarkPopup*& p)
{
    if (p) p->Hide();
}

// Works on the addresses of the globals so that it can null them; a pointer left behind after
// Destroy would make Mark hand out a dead window.
void DestroyMarks()
{
    for (CMarkPopup** pp : {&g_pCaret, &g_pFrame})
        if (*pp)
        {
            (*pp)->Destroy();
            *pp = nullptr;
        }
}

// The entry of the style bar's grid that the button of the style shows,
// -1 when none shows it.
int VisibleEntryOf(int nGrid, int nStyle)
{
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (!pBar || nGrid < 0) return -1;
    const CStyleButtonGrid& g = pBar->Grid(nGrid);
    // Looks just at the buttons on show and turns the slot into a list index: with m_nTop 6, a
    // style found in slot 2 gives 8. A style without a button on show gives -1 even if the list
    // holds it.
    for (int i = 0; i < g.m_nButtonCount && i < g.m_nSlots; ++i)
        if (g.m_buttons[i] && g.m_buttons[i]->GetStyle() == nStyle && nStyle >= 0)
            return g.m_nTop + i;
    return -1;
}

} // namespace

CStyleButtonList& CustomizeWorkingList(int nGrid)
{
    // An index outside the grids is clamped to the nearest one, so the reference is valid for any
    // argument, and changes made through it land in the shared copy.
    return g_working[std::clamp(nGrid, 0, SBAR_GRID_COUNT - 1)];
}

void SetDragMarkOwner(wxWindow* pOwner)
{
    // The old marks are children of the previous owner, so they go before the pointer changes; the
    // next use creates new ones under the new owner.
    DestroyMarks();
    g_pMarkOwner = pOwner;
}

// ---- the drag ----

bool CCustomizeDrag::IsOverStyleBarEdge(CPoint pt)
{
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (!pBar || pBar->IsCollapsed() || !pBar->IsShownOnScreen()) return false;
    const wxRect rc = pBar->GetScreenRect();
    const int nFrame = 4; // one and a half window-frame widths
    // The strip is 4 * 3 / 2 = 6 pixels wide and lies just outside the bar: for a bar covering
    // columns 0 to 149, x from 150 to 155 counts.
    return pt.x >= rc.x + rc.width && pt.x < rc.x + rc.width + nFrame * 3 / 2 && pt.y >= rc.y &&
           pt.y < rc.y + rc.height;
}

void CCustomizeDrag::ArmToolbarButton(CZarnToolBar* pBar, UINT nCommand)
{
    // Clearing first keeps a single button armed, whether it sits on a toolbar or on the style
    // bar.
    Disarm();
    m_pArmedToolbar = pBar;
    m_nArmedCommand = nCommand;
    const CRect rc = pBar->CommandRect(nCommand);
    // The button stays armed without a visible rectangle; it merely gets no frame, and a drag can
    // still start from it.
    if (rc.IsRectEmpty()) return;
    const wxPoint pt = pBar->ClientToScreen(wxPoint(rc.left, rc.top));
    if (CMarkPopup* p = Mark(g_pFrame)) p->ShowFrame(wxRect(pt.x, pt.y, rc.Width(), rc.Height()));
}

void CCustomizeDrag::Disarm()
{
    m_pArmedToolbar = nullptr;
    m_nArmedCommand = 0;
    m_nArmedGrid = -1;
    m_nArmedStyle = -1;
    HideMark(g_pFrame);
}

// Tries toolbar buttons, then the style bar's edge, then style buttons, and stops at the first
// hit. Buttons are just armed here and begin to drag at the next Move with the left button down,
// while a resize is on at once.
bool CCustomizeDrag::PressOutside(CPoint pt)
{
    m_bPressed = true;
    if (CZarnToolBar* pBar = ToolbarAt(pt))
    {
        const UINT nCommand = pBar->CommandAt(pt);
        if (nCommand != 0)
        {
            ArmToolbarButton(pBar, nCommand);
            return true;
        }
    }
    CZarnDoc* pDoc = GetActiveDoc();
    if (pDoc && IsOverStyleBarEdge(pt))
    {
        m_bResizing = true;
        m_ptResizeStart = pt;
        // Move works out the width from this start value and the press point, so rounding or
        // clamping on the way does not add up.
        m_nResizeStartWidth = pDoc->m_nSBarWidth;
        m_nCursor = IDC_SIZEWE;
        return true;
    }
    CZarnStyleBar* pBar = GetZarnStyleBar();
    int nGrid = -1;
    const int nStyle = pBar ? pBar->GridButtonAt(pt, nGrid) : -1;
    if (nStyle >= 0)
    {
        Disarm();
        m_nArmedGrid = nGrid;
        m_nArmedStyle = nStyle;
        const CRect rc = pBar->Grid(nGrid).StyleButtonScreenRect(nStyle);
        if (CMarkPopup* p = Mark(g_pFrame))
            p->ShowFrame(wxRect(rc.left, rc.top, rc.Width(), rc.Height()));
        return true;
    }
    return false;
}

void CCustomizeDrag::PressCommand(UINT nCommand, CPoint pt)
{
    // Clears what an earlier press left behind. It has to come first, because it also resets the
    // flags and the command set below.
    Cancel();
    m_nDraggedCommand = nCommand;
    if (CZarnToolBar* pBar = FindToolbarWithCommand(nCommand))
    {
        ArmToolbarButton(pBar, nCommand);
        m_bMovingToolbarButton = true;
    }
    else
        m_bNewCommand = true;
    // Changes what a drop off the bars means: a button taken from its bar is removed there, but
    // one picked in the list stays where it is.
    m_bFromList = true;
    ComputeTarget(pt);
    ShowCaret(true);
    UpdateCursor();
}

void CCustomizeDrag::PressStyle(int nGrid, int nStyle, CPoint pt)
{
    Cancel();
    m_nDraggedStyle = nStyle;
    m_nStyleGrid = nGrid;
    m_bFromList = true;
    // A style with a button on show is moved; otherwise the drag adds one.
    if (VisibleEntryOf(nGrid, nStyle) >= 0)
    {
        m_nArmedGrid = nGrid;
        m_nArmedStyle = nStyle;
        m_bMovingStyleButton = true;
    }
    else
        m_bNewStyle = true;
    ComputeTarget(pt);
    ShowCaret(true);
    UpdateCursor();
}

void CCustomizeDrag::ComputeTarget(CPoint pt)
{
    if (m_bMovingToolbarButton || m_bNewCommand)
    {
        int nGap = -1;
        m_pTargetToolbar = ToolbarGapAt(pt, nGap);
        m_nTargetGap = m_pTargetToolbar ? nGap : -1;
        // Keeps toolbar and gap in step: after this either both name a target or they are null and
        // -1.
        if (m_nTargetGap < 0) m_pTargetToolbar = nullptr;
    }
    else if (m_bMovingStyleButton || m_bNewStyle)
    {
        CZarnStyleBar* pBar = GetZarnStyleBar();
        // A style can land only in the grid it belongs to, so the slot is looked up in that grid
        // wherever the mouse is.
        m_nTargetGrid = m_nStyleGrid;
        m_nTargetSlot = pBar ? pBar->InsertSlotAt(pt, m_nStyleGrid) : -1;
    }
}

// Passing true does not promise a caret: without a target, or with one right beside the button
// being moved, the mark is hidden instead.
void CCustomizeDrag::ShowCaret(bool bShow)
{
    if (!bShow)
    {
        HideMark(g_pCaret);
        return;
    }
    if (m_pTargetToolbar && m_nTargetGap >= 0)
    {
        // Not at the two gaps beside the button being moved on its own bar.
        if (m_bMovingToolbarButton && m_pTargetToolbar == m_pArmedToolbar)
        {
            const int p = m_pArmedToolbar->GetLayout().Find(m_nArmedCommand);
            if (m_nTargetGap == p || m_nTargetGap == p + 1) return HideMark(g_pCaret);
        }
        const int x = m_pTargetToolbar->GapX(m_nTargetGap);
        const wxSize s = m_pTargetToolbar->GetClientSize();
        const wxPoint pt = m_pTargetToolbar->ClientToScreen(wxPoint(x, 0));
        if (CMarkPopup* p = Mark(g_pCaret)) p->ShowCaret(wxRect(pt.x, pt.y, 2, s.y - 2));
        return;
    }
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (pBar && m_nTargetSlot >= 0)
    {
        if (m_bMovingStyleButton)
        {
            const CStyleButtonGrid& g = pBar->Grid(m_nTargetGrid);
            const int e = VisibleEntryOf(m_nTargetGrid, m_nArmedStyle);
            // Turns the slot into a list index so that it can be compared with the entry. With
            // entry 7 being moved, targets 7 and 8 are its own two sides and show no caret.
            const int t = SlotButton(m_nTargetSlot, std::max(1, g.m_list.m_nColumns)) + g.m_nTop;
            if (t == e || t == e + 1) return HideMark(g_pCaret);
        }
        const CRect rc = pBar->InsertCaretRect(m_nTargetGrid, m_nTargetSlot);
        const wxPoint pt = pBar->ClientToScreen(wxPoint(rc.left, rc.top));
        if (CMarkPopup* p = Mark(g_pCaret)) p->ShowCaret(wxRect(pt.x, pt.y, 2, rc.Height()));
        return;
    }
    HideMark(g_pCaret);
}

void CCustomizeDrag::UpdateCursor()
{
    if (m_bResizing)
        m_nCursor = IDC_SIZEWE;
    else if (m_bMovingToolbarButton)
        m_nCursor = m_pTargetToolbar ? kCursorMove : kCursorNoTarget;
    else if (m_bNewCommand)
        m_nCursor = m_pTargetToolbar ? kCursorAdd : kCursorNoTarget;
    else if (m_bMovingStyleButton)
        m_nCursor = m_nTargetSlot >= 0 ? kCursorMove : kCursorNoTarget;
    else if (m_bNewStyle)
        m_nCursor = m_nTargetSlot >= 0 ? kCursorAdd : kCursorNoTarget;
    else
        m_nCursor = IDC_ARROW;
}

void CCustomizeDrag::Move(CPoint pt, bool bLeftDown)
{
    // Tested before IsDragging, which is also true during a resize and would send the move into
    // the caret code.
    if (m_bResizing)
    {
        CZarnDoc* pDoc = GetActiveDoc();
        // Measured from the press point: a start width of 150 pressed at x 400 and now at 430
        // gives 180.
        const int nWidth = std::clamp(m_nResizeStartWidth + (pt.x - m_ptResizeStart.x),
                                      kMinBarWidth, kMaxBarWidth);
        if (pDoc && nWidth != pDoc->m_nSBarWidth) ApplyStyleBarLayout(nWidth);
        m_nCursor = IDC_SIZEWE;
        return;
    }
    if (IsDragging())
    {
        CZarnToolBar* pOldBar = m_pTargetToolbar;
        const int nOldGap = m_nTargetGap, nOldSlot = m_nTargetSlot;
        ComputeTarget(pt);
        // The caret popup is touched only when the target has changed, not on each mouse event.
        if (pOldBar != m_pTargetToolbar || nOldGap != m_nTargetGap || nOldSlot != m_nTargetSlot)
            ShowCaret(true);
        UpdateCursor();
        return;
    }
    if (IsOverStyleBarEdge(pt))
    {
        m_nCursor = IDC_SIZEWE;
        return;
    }
    // There is no minimum distance: the first move with the left button held turns the armed
    // button into a drag.
    if (m_pArmedToolbar && bLeftDown && m_bPressed)
    {
        m_bMovingToolbarButton = true;
        m_nDraggedCommand = m_nArmedCommand;
        ComputeTarget(pt);
        ShowCaret(true);
        UpdateCursor();
        return;
    }
    if (m_nArmedStyle >= 0 && bLeftDown && m_bPressed)
    {
        m_bMovingStyleButton = true;
        m_nDraggedStyle = m_nArmedStyle;
        m_nStyleGrid = m_nArmedGrid;
        ComputeTarget(pt);
        ShowCaret(true);
        UpdateCursor();
        return;
    }
    m_nCursor = IDC_ARROW;
}

void CCustomizeDrag::Warn(UINT nString)
{
    // Stored before the message box opens, and kept after Cancel until the next Release clears it.
    m_nRefusal = nString;
    ShowWarning(nString);
}

void CCustomizeDrag::RebuildBar()
{
    if (CZarnStyleBar* pBar = GetZarnStyleBar()) pBar->Rebuild(TRUE, TRUE);
}

void CCustomizeDrag::MoveToolbarButton()
{
    CZarnToolBar* pFrom = m_pArmedToolbar;
    const UINT nCommand = m_nArmedCommand;
    if (!pFrom || nCommand == 0) return;
    CToolbarLayout& from = pFrom->GetLayout();
    const int p = from.Find(nCommand);
    if (p < 0) return;
    // A button dropped beside itself on its own bar edits the separator before it. With the button
    // at index 4 and a separator at 3, a drop at gap 4 or gap 3 takes the separator away, and one
    // at gap 5 asks for a separator before the button.
    if (m_pTargetToolbar == pFrom && !m_bFromList)
    {
        // Dropped beside itself: the separator before it comes or goes.
        if (m_nTargetGap == p)
        {
            if (from.RemoveSeparator(p)) pFrom->Rebuild();
            return;
        }
        if (m_nTargetGap == p + 1)
        {
            if (from.InsertSeparator(p)) pFrom->Rebuild();
            return;
        }
        if (m_nTargetGap == p - 1 && from.IsSeparatorAt(p - 1))
        {
            if (from.RemoveSeparator(p)) pFrom->Rebuild();
            return;
        }
    }
    if (!m_pTargetToolbar && m_bFromList) return;
    // Checked before anything is taken out, so a refused move leaves the bar's layout as it was.
    if (from.Count() == 1)
    {
        Warn(IDS_CANNOT_REMOVE);
        return;
    }
    int nGap = m_nTargetGap;
    // Taking an entry out of the bar that also receives it shifts the entries behind it, so the
    // gap is passed along for correction in that case alone.
    from.RemoveCommand(nCommand, m_pTargetToolbar == pFrom ? &nGap : nullptr);
    pFrom->Rebuild();
    // Without a target the command stays removed, which is how dragging a button off its bar
    // deletes it.
    if (m_pTargetToolbar && m_pTargetToolbar->GetLayout().InsertCommand(nCommand, nGap))
        m_pTargetToolbar->Rebuild();
}

void CCustomizeDrag::DropStyle()
{
    CZarnDoc* pDoc = GetActiveDoc();
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (!pDoc || !pBar || m_nStyleGrid < 0) return;
    const CStyleButtonGrid& g = pBar->Grid(m_nStyleGrid);
    const int nCols = std::max(1, g.m_list.m_nColumns);
    CStyleButtonList& list = StyleBarDocList(*pDoc, m_nStyleGrid);
    const int nStyle = m_bNewStyle ? m_nDraggedStyle : m_nArmedStyle;
    CString strName;
    if (m_nStyleGrid == SBAR_GRID_CONNECTORS)
    {
        if (const CConStyle* p = pDoc->GetConStyles()->GetConStyle(nStyle)) strName = p->m_strName;
    }
    else if (const CFigStyle* p = pDoc->GetFigStyles()->GetFigStyle(nStyle))
        strName = p->m_strName;
    // Labels and figures were looked up in the same table, connectors in their own. A style that
    // is missing or has no name ends the drop before a backup is taken.
    if (strName.IsEmpty()) return;
    if (m_bNewStyle)
    {
        if (m_nTargetSlot < 0) return;
        pDoc->BackupStyleBarLayout();
        if (list.InsertAt(SlotButton(m_nTargetSlot, nCols) + g.m_nTop, nStyle, strName))
            pDoc->SetModifiedFlag(TRUE);
        RebuildBar();
        return;
    }
    const int e = VisibleEntryOf(m_nStyleGrid, nStyle);
    if (e < 0) return;
    if (m_nTargetSlot >= 0)
    {
        const int t = SlotButton(m_nTargetSlot, nCols) + g.m_nTop;
        if (t == e || t == e + 1) return;
        pDoc->BackupStyleBarLayout();
        list.RemoveAt(e);
        // Removing entry e moves the later ones down by one: moving entry 2 to index 5 inserts at
        // 4, while moving entry 5 to index 2 inserts at 2.
        list.InsertAt(e < t ? t - 1 : t, nStyle, strName);
    }
    else
    {
        // A style dragged from the sheet's list and dropped off its grid keeps its button; one
        // dragged from the bar itself loses it.
        if (m_bFromList) return;
        pDoc->BackupStyleBarLayout();
        list.RemoveAt(e);
    }
    pDoc->SetModifiedFlag(TRUE);
    RebuildBar();
}

void CCustomizeDrag::Release(CPoint pt)
{
    m_nRefusal = 0;
    const bool bResizing = m_bResizing;
    // Cleared before IsDragging is asked, so the end of a resize computes no target. Move has
    // already applied its width.
    m_bResizing = false;
    if (IsDragging()) ComputeTarget(pt);
    ShowCaret(false);
    if (m_bNewCommand)
    {
        if (m_pTargetToolbar)
        {
            if (m_pTargetToolbar->GetLayout().InsertCommand(m_nDraggedCommand, m_nTargetGap))
                m_pTargetToolbar->Rebuild();
            else
                Warn(IDS_CANNOT_ADD);
        }
    }
    else if (m_bMovingToolbarButton)
        MoveToolbarButton();
    else if (m_bNewStyle || m_bMovingStyleButton)
        DropStyle();
    (void)bResizing;
    // Comes last because the edits above still read the flags, the armed button and the target.
    Cancel();
}

void CCustomizeDrag::Cancel()
{
    ShowCaret(false);
    Disarm();
    m_bResizing = m_bMovingToolbarButton = m_bNewCommand = m_bNewStyle = m_bMovingStyleButton =
        false;
    m_bPressed = false;
    m_bFromList = false;
    m_pTargetToolbar = nullptr;
    m_nTargetGap = m_nTargetGrid = m_nTargetSlot = -1;
    m_nDraggedCommand = 0;
    m_nDraggedStyle = -1;
    m_nStyleGrid = -1;
    m_nCursor = IDC_ARROW;
}
