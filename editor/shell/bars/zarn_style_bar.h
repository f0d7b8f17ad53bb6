// The style bar: a panel at the main window's left edge with three grids of
// style buttons (labels, figures, connectors), each under a header (the
// kind's style picker, made through the toolbar picker factory) and an
// optional drop-down list of every style of the kind, with a scroll bar
// when not every button fits and a banner picture at the bottom. A button,
// a header choice or a list choice sends the style's command (figure
// styles 36600 + index, connector styles 37100 + index, label styles
// 37600 + index) to the main window. The bar always shows the active
// document's button lists; Ctrl held while the mouse is released over
// another button of the same grid swaps the two buttons.
#pragma once

#include "editor/shell/bars/style_bar_layout.h"
#include "editor/shell/bars/style_button_grid.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <wx/control.h>
#include <wx/panel.h>

class CDC;
class CZarnDoc;
class CZarnStyleBar;
class IToolbarPicker;
class wxChoice;
class wxScrollBar;
class wxScrollEvent;
typedef struct _cairo_surface cairo_surface_t;

// Window ids of the bar and its controls.
constexpr UINT ID_STYLE_BAR = 220;
constexpr UINT ID_STYLE_BAR_BANNER = 2114;
// Commands of the bar's context menu and the frame.
constexpr UINT ID_CUSTOMIZE = 32823;
constexpr UINT ID_TOGGLE_PROPERTY_BAR = 32824;
constexpr UINT ID_SHOW_STYLE_BAR = 32825;
constexpr UINT ID_SHOW_STD_TOOLBAR = 32826;
constexpr int kDefaultStyleBarWidth = 128;

class CZarnStyleBar : public wxPanel
{
public:
    CZarnStyleBar();
    ~CZarnStyleBar() override;

    // Makes the panel in the frame, then the banner; the controls are made
    // by the first build.
    bool Create(wxWindow* pFrame);

    // Builds the grids for the active document (nothing without one).
    BOOL Build();
    // Takes the document's lists and width and builds again: a full
    // rebuild makes every window again (the tops back at 0 unless bKeepScroll),
    // otherwise the windows are remade with the tops kept. Nothing while
    // collapsed.
    BOOL Rebuild(BOOL bFull, BOOL bKeepScroll);
    // A full rebuild when the active document is not the one shown.
    void RebuildIfNewDoc();
    void ShowControls(bool bShow);
    void ConfigCBoxes();
    // Shows and presses the button of a style command and selects the style
    // in its header and list; any other command (0) selects nothing.
    void SelectStyleCommand(UINT nCommand);
    void Collapse();
    void Expand();
    bool IsCollapsed() const;
    // The wheel over a grid's scroll band scrolls that grid; whether it did.
    bool ScrollWheel(int nCode, CPoint ptScreen);
    void AfterLabelSwap(int nStyleA, int nStyleB);
    void AfterFigureSwap(int nStyleA, int nStyleB);
    void AfterConnectorSwap(int nStyleA, int nStyleB);
    // Repaints the button of the style in the grid, if one shows it.
    void InvalidateStyle(int nGrid, int nStyle);

    // Hit tests: the style of the button under a screen point (-1 none) and
    // its grid; the grid whose scroll bar is under it (-1 none).
    int GridButtonAt(CPoint ptScreen, int& nGrid) const;
    int ScrollBarAt(CPoint ptScreen) const;
    // The insertion slot under a screen point in the grid, -1 none.
    int InsertSlotAt(CPoint ptScreen, int nGrid) const;
    // The caret of a slot in bar client coordinates (empty when none).
    CRect InsertCaretRect(int nGrid, int nSlot) const;

    // The width the bar asks of the frame.
    int GetBarWidth() const { return m_nBarWidth; }
    void SetBarWidth(int nWidth) { m_nBarWidth = nWidth; }
    CZarnDoc* GetDocument() const { return m_pDoc; }
    CStyleButtonGrid& Grid(int n) { return *m_grids[n]; }
    const CStyleButtonGrid& Grid(int n) const { return *m_grids[n]; }
    int GetGridsBottom() const { return m_nGridsBottom; }
    wxWindow* GetBanner() const { return m_pBanner; }

    // A button of the grid showing the style was clicked; the mouse was
    // released after a press on a button of the grid (with Ctrl over
    // another button of the same grid it swaps the two).
    void OnButtonClick(int nGrid, int nStyle);
    void OnButtonRelease(int nGrid, CPoint ptScreen, bool bCtrl);
    // The document is going away: the bar lets go of it and its buttons.
    void ForgetDocument(const CZarnDoc* pDoc);
    void OnButtonHover(CStyleButton& button);
    // The bar's context menu at the screen point.
    void ShowContextMenu(CPoint ptScreen);
    // The wheel over the bar or one of its buttons.
    void OnWheel(wxMouseEvent& event);

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnHeaderCommand(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void SendCommand(UINT nCommand);
    void PlaceBanner();
    // The style to keep pressed in the grid: the current style in its
    // placing mode, else -1.
    int KeepPressed(const CStyleButtonGrid& grid) const;
    void AfterSwap(int nGrid, int nStyleA, int nStyleB);

    CZarnDoc* m_pDoc = nullptr;
    CStyleButtonGrid* m_grids[SBAR_GRID_COUNT];
    wxWindow* m_pBanner = nullptr;
    int m_nBarWidth = kDefaultStyleBarWidth;
    int m_nGridsBottom = 0;
    bool m_bBannerOk = false;
};

// The menu of the bars (standard toolbar, property bar, style bar, then
// Customize...) at a screen point over one of them; the choice goes to the
// main window.
void ShowBarsContextMenu(wxWindow* pWnd, CPoint ptScreen);

// The main window's style bar, null when there is none.
CZarnStyleBar* GetZarnStyleBar();
