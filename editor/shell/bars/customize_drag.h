// What a drag with the Customize sheet open does to the bars: arming a
// toolbar button or style button under a press, the insertion target and
// its caret while the mouse moves, and the edit at the release (a command
// added or moved, a separator put before a button or taken away, a style
// added to, moved on or taken off the style bar, the style bar's width).
// The marks (caret and armed frame) are small shaped windows of their own
// above the bars, owned by the sheet.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CStyleButtonList;
class CZarnToolBar;
class wxWindow;

// What a drag does to the bars, apart from the windows that start it.
class CCustomizeDrag
{
public:
    // A press outside the sheet: arms the toolbar button or style button
    // under it, or starts resizing the style bar at its right edge. Whether
    // anything was picked up.
    bool PressOutside(CPoint ptScreen);
    // A press on the command list's selected command, or on the style
    // list's selected style (grid 0 labels, 1 figures, 2 connectors).
    void PressCommand(UINT nCommand, CPoint ptScreen);
    void PressStyle(int nGrid, int nStyle, CPoint ptScreen);
    // A move with the left button held or not.
    void Move(CPoint ptScreen, bool bLeftDown);
    void Release(CPoint ptScreen);
    // Drops every drag without an effect.
    void Cancel();

    bool IsDragging() const
    {
        return m_bResizing || m_bMovingToolbarButton || m_bNewCommand || m_bNewStyle ||
               m_bMovingStyleButton;
    }
    // Over the style bar's right edge.
    static bool IsOverStyleBarEdge(CPoint ptScreen);
    // The cursor the drag shows now: 2123 a move with a target, 2125 an
    // addition with a target, 2124 no target, IDC_SIZEWE resizing, the
    // arrow otherwise.
    UINT CursorId() const { return m_nCursor; }

    bool m_bResizing = false;
    CPoint m_ptResizeStart;
    int m_nResizeStartWidth = 0;
    bool m_bMovingToolbarButton = false;
    bool m_bNewCommand = false;
    bool m_bNewStyle = false;
    bool m_bMovingStyleButton = false;
    bool m_bPressed = false;
    // The drag started from the sheet's command or style list.
    bool m_bFromList = false;
    CZarnToolBar* m_pTargetToolbar = nullptr;
    int m_nTargetGap = -1;
    int m_nTargetGrid = -1;
    int m_nTargetSlot = -1;
    CZarnToolBar* m_pArmedToolbar = nullptr;
    UINT m_nArmedCommand = 0;
    int m_nArmedGrid = -1;
    int m_nArmedStyle = -1;
    UINT m_nDraggedCommand = 0;
    int m_nDraggedStyle = -1;
    int m_nStyleGrid = -1;
    UINT m_nCursor = 0;
    // The last message a refused edit gave (0 none), for the sheet to show.
    UINT m_nRefusal = 0;

private:
    void ComputeTarget(CPoint ptScreen);
    void ShowCaret(bool bShow);
    void ArmToolbarButton(CZarnToolBar* pBar, UINT nCommand);
    void Disarm();
    void UpdateCursor();
    void MoveToolbarButton();
    void DropStyle();
    // Rebuilds the style bar keeping its scroll positions.
    static void RebuildBar();
    void Warn(UINT nString);
};

// The window the marks belong to (null: none; the marks made so far go).
void SetDragMarkOwner(wxWindow* pOwner);
// The Style Bar page's working button lists (labels, figures, connectors).
CStyleButtonList& CustomizeWorkingList(int nGrid);
// Applies the working lists, and the width unless it is -1, to the active
// document when they differ from its own (after backing up its layout),
// and rebuilds the shown style bar at the document's width.
void ApplyStyleBarLayout(int nWidth);
