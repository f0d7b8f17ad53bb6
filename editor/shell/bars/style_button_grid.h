// The style bar's button grids: CStyleButton, one owner-drawn button
// showing a sample of a style, and CStyleButtonGrid, the header, drop-down
// list, buttons and scroll bar of one style kind (labels, figures or
// connectors) with the kind's ids, command base and placing mode.
#pragma once

#include "editor/model/style_edits/style_buttons.h"
#include "editor/shell/bars/style_bar_layout.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <wx/control.h>

class CDC;
class CZarnDoc;
class CZarnStyleBar;
class IToolbarPicker;
class wxChoice;
class wxScrollBar;
typedef struct _cairo_surface cairo_surface_t;

// The document's button list of a grid's kind.
CStyleButtonList& StyleBarDocList(CZarnDoc& doc, int nGrid);

// One style button: a flat owner-drawn button showing a sample of its
// style, raised while the mouse is over it and sunken while pressed (at
// most one button of the bar is pressed). A button without a style (-1)
// draws only its face and ignores the mouse.
class CStyleButton : public wxControl
{
public:
    CStyleButton(CZarnStyleBar* pBar, int nGrid);
    ~CStyleButton() override;
    bool Create(wxWindow* pParent, int nId, const wxRect& rc);

    // Shows the style (repainted when it changes).
    void SetStyle(CZarnDoc* pDoc, int nStyle);
    int GetStyle() const { return m_nStyle; }
    int GetGrid() const { return m_nGrid; }
    void SetPressed(bool bPressed);
    bool IsPressed() const { return m_bPressed; }
    // Draws face and sample into the device context at the client size.
    void DrawButton(CDC& dc, const CRect& rc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CZarnStyleBar* m_pBar;
    int m_nGrid;
    CZarnDoc* m_pDoc = nullptr;
    int m_nStyle = -1;
    bool m_bPressed = false;
    bool m_bHot = false;
    bool m_bDown = false;
    cairo_surface_t* m_pImage = nullptr;
    CDC* m_pDC = nullptr;
};

// One grid of the bar and its windows (not a window of its own).
class CStyleButtonGrid
{
public:
    explicit CStyleButtonGrid(int nGrid);
    virtual ~CStyleButtonGrid();

    // The grid's list becomes a copy of the document's list of its kind,
    // which the document fills from its styles first when it has none.
    virtual void FillFromDocument(CZarnDoc& doc);
    virtual void DestroyWindows();
    virtual void Show(bool bShow);
    // Every style of the kind by name, in table order, the style index as
    // the item's data; the current style selected in the kind's placing
    // mode.
    virtual void FillCombo(CZarnDoc* pDoc);

    // Makes the header, the list, the buttons and the scroll bar from the
    // running y downwards and moves y past them; false when a window could
    // not be made (the grid then keeps what it made).
    bool Create(CZarnDoc* pDoc, CZarnStyleBar* pBar, int& y, int nWidth);
    // Shows the entries from the top on the buttons, repaints those that
    // change, and keeps the style's button pressed.
    void UpdateButtons(int nKeepPressed);
    void ScrollToShow(int nStyle, int nKeepPressed);
    void OnScroll(int nCode, int nPos, int nKeepPressed);
    // The scroll bar's range, position and arrows from the top.
    void SetScrollPosition();
    void InvalidateStyle(int nStyle);
    // The button that shows the style, null when none does.
    CStyleButton* ButtonOfStyle(int nStyle) const;
    CRect StyleButtonScreenRect(int nStyle) const;
    // The placing mode and command base of the grid's kind.
    int PlacingMode() const;
    UINT CommandBase() const;
    // The window id of the grid's header picker.
    UINT HeaderId() const;
    // The style the document creates with in the grid's kind, -1 none.
    int CurrentStyle(const CZarnDoc* pDoc) const;
    // Whether the style exists in the document as a style of the kind.
    bool StyleExists(const CZarnDoc* pDoc, int nStyle) const;

    const int m_nGrid;
    bool m_bHeader = false;
    bool m_bCombo = false;
    CStyleButtonList m_list;
    int m_nVisibleRows = 0;
    int m_nButtonCount = 0;
    bool m_bScrollBar = false;
    int m_nTop = 0;
    int m_nMaxTop = 0;
    int m_nComboSel = -1;
    // The header picker (null when the factory made none: the header is
    // an empty strip) and the header's rectangle in the bar.
    IToolbarPicker* m_pHeader = nullptr;
    wxWindow* m_pHeaderWnd = nullptr;
    CRect m_rcHeader;
    wxChoice* m_pCombo = nullptr;
    CRect m_rcCombo;
    wxScrollBar* m_pScrollBar = nullptr;
    CStyleButton* m_buttons[kStyleGridSlots] = {};
    int m_nSlots;
};
