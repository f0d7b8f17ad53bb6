// The popup of a picker button: a grid of equal cells, laid out column by
// column, with an optional divider row and an optional extra column whose
// bottom cell is the extra entry (a dialog of the picker kind). Each cell is
// a command: 33400 + n for cell n of the values (running across the rows),
// 33200 for the extra entry, 33103..33105 and 33107 for divider cells, 33106
// for the blank cells above the extra entry. Only one popup is open at a
// time; the chosen cell's command goes to the owning button's OnCommand.
#pragma once

#include "editor/dialogs/controls/owner_draw.h"
#include "platform/base/win_types.h"

#include <vector>

class CPickerButton;
class CPalettePopup;

enum : UINT
{
    ID_PALETTE_FIRST = 33400,
    ID_PALETTE_LAST = 34216,
    ID_PALETTE_EXTRA = 33200,
    ID_PALETTE_EXTRA_LAST = 33216,
    ID_PALETTE_DIVIDER_FIRST = 33103,
    ID_PALETTE_DIVIDER_MIDDLE = 33104,
    ID_PALETTE_DIVIDER_LAST = 33105,
    ID_PALETTE_FILLER = 33106,
    ID_PALETTE_DIVIDER_EXTRA = 33107,
    ID_PALETTE_NO_EXTRA = 0xFFFF,
};

class CPickerPalette
{
public:
    CPickerPalette() = default;
    virtual ~CPickerPalette();
    CPickerPalette(const CPickerPalette&) = delete;
    CPickerPalette& operator=(const CPickerPalette&) = delete;

    // Stores the layout and builds the cell list; FALSE when it cannot.
    BOOL Init(CPickerButton* pOwner, UINT nFirstCmd, int nItems, int nCellHeight, int nCellWidth,
              int nBdrY, int nBdrX, int nAlign, int nFixedCols, int nSepRow, UINT nExtraCmd);
    BOOL Build();
    // Closes an open popup and forgets the cells.
    void Destroy();

    // A cell's size; a divider row is 7 pixels high, the extra column 15
    // pixels wide.
    virtual void MeasureItem(UINT nCmd, int& nWidth, int& nHeight);
    // Draws one cell (itemID the command, ODS_SELECTED while highlighted).
    virtual void DrawItem(const DRAWITEMSTRUCT& dis);

    // Opens the popup below (or, with align 1, right of) the owner; the
    // owner is told of the choice and gets its button back when it closes.
    BOOL Track();
    // The open popup, when this palette's is open.
    CPalettePopup* GetPopup() const { return m_pPopup; }
    // The palette whose popup is open, or null.
    static CPickerPalette* GetTracked();

    // The cells in menu order and where each column starts.
    struct Cell
    {
        UINT nCmd;
        bool bColumnBreak;
    };
    const std::vector<Cell>& GetCells() const { return m_cells; }
    int GetRowCount() const { return m_nRows; }

    UINT m_nFirstCmd = ID_PALETTE_FIRST;
    int m_nItems = 0;
    int m_nCells = 0;
    int m_nCols = 0;
    int m_nCellHeight = 0;
    int m_nCellWidth = 0;
    int m_nBdrY = 0;
    int m_nBdrX = 0;
    CPickerButton* m_pOwner = nullptr;
    int m_nAlign = 0;
    int m_nFixedCols = 0;
    int m_nSepRow = 0;
    UINT m_nExtraCmd = ID_PALETTE_NO_EXTRA;

private:
    friend class CPalettePopup;
    // The popup closed (chosen or not): tracking ends.
    void EndTracking();
    bool IsValueCell(UINT nCmd) const;
    bool HasExtra() const { return m_nExtraCmd != ID_PALETTE_NO_EXTRA; }

    std::vector<Cell> m_cells;
    int m_nRows = 0;
    CPalettePopup* m_pPopup = nullptr;
};

// The frame of the hot cell: shown raised (sunken with bSunken), or erased
// to the flat menu colour; unless bKeep, a shown cell becomes the hot cell
// and an erased one stops being it.
void DrawCellFrame(CDC* pDC, const CRect& rc, BOOL bShow, BOOL bSunken, BOOL bKeep,
                   CPalettePopup* pPopup);

#include <wx/popupwin.h>

struct _cairo_surface;

// The popup window: lays the cells out in their columns, keeps what it drew
// in a picture of its own (cells are redrawn one at a time as the highlight
// moves, the way a menu asks its owner to draw them) and follows the mouse.
class CPalettePopup : public wxPopupTransientWindow
{
public:
    CPalettePopup(CPickerPalette* pPalette, wxWindow* pParent);
    ~CPalettePopup() override;

    // Where each cell of the palette's list lies, in client coordinates.
    const std::vector<CRect>& GetCellRects() const { return m_rects; }
    // The cell under the point, or -1.
    int HitTest(const wxPoint& pt) const;
    // The highlighted cell, or -1.
    int GetHot() const { return m_nHot; }

    // The mouse as the popup takes it (public for the tests).
    void MouseMove(const wxPoint& pt);
    void MouseButton(const wxPoint& pt, bool bDown);
    // Closes the popup, then gives the cell's command to the owner.
    void Choose(int nCell);
    // Closes the popup without a choice.
    void Close();
    // The picture of the popup as drawn so far (a cairo image surface).
    _cairo_surface* GetSurface() const { return m_pSurface; }
    // Redraws the hot cell's frame raised or sunken as the mouse button is.
    void RedrawHotFrame();

protected:
    void OnDismiss() override;

private:
    void Layout(int& nWidth, int& nHeight);
    void DrawCell(int nCell, UINT nAction, UINT nState);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void EndPopup(bool bDismiss);

    CPickerPalette* m_pPalette;
    std::vector<CRect> m_rects;
    int m_nHot = -1;
    bool m_bClosed = false;
    _cairo_surface* m_pSurface = nullptr;
    CDC* m_pDC = nullptr;
};
