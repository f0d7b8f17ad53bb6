// The scrolling grid of the symbol galleries: the items of one library
// category in equal cells, a number of columns across and a number of rows
// in view, scrolled a row at a time. A button-down selects the cell under
// the mouse and a double click asks to close; the window tells its parent
// by EVT_CONTROL_NOTIFY, code 1 for a new selection and 2 for a double
// click. What it shows is kept in an image of its own; the selection mark is
// inverted into it, so that drawing the mark again takes it away.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <wx/window.h>

class CDC;
class CFigSymbolCategory;
class CEndSymbolCategory;
struct _cairo_surface;

// The grid's notification codes.
enum : int
{
    SGN_SELCHANGE = 1,
    SGN_DBLCLK = 2,
};

// Scroll actions of CSymbolGridWnd::OnVScroll, with the scroll bar's
// numbering.
enum : int
{
    SGSB_LINEUP = 0,
    SGSB_LINEDOWN = 1,
    SGSB_PAGEUP = 2,
    SGSB_PAGEDOWN = 3,
    SGSB_THUMBPOSITION = 4,
    SGSB_THUMBTRACK = 5,
    SGSB_TOP = 6,
    SGSB_BOTTOM = 7,
};

class CSymbolGridWnd : public wxWindow
{
public:
    CSymbolGridWnd();
    ~CSymbolGridWnd() override;

    // Creates the bordered child with its vertical scroll bar at the
    // rectangle (parent's client coordinates) and sets up the scroll range;
    // FALSE when it cannot.
    BOOL Create(const CRect& rc, wxWindow* pParent, int nId);
    // Columns, visible rows and item count: the scroll range becomes 0 up to
    // the last row that can be the top one, and the selected cell's row is
    // scrolled to the top as far as the range allows.
    void SetLayout(int nCols, int nRows, int nCount);
    // Moves the selection mark and tells the parent (code 1) when the index
    // is a new one.
    void SetSel(int nIndex);
    int GetSel() const { return m_nSel; }
    // The cell of a visible item in client coordinates; FALSE for an index
    // out of range or out of view. The last column and row take what the
    // integer division of the client size leaves.
    BOOL GetCellRect(int nIndex, CRect& rc) const;
    // The visible item whose cell holds the point, or -1.
    int HitTest(CPoint pt) const;
    // A scroll bar action (SGSB_*), positions in rows.
    void OnVScroll(int nCode, int nPos);

    int GetTop() const { return m_nTop; }
    int GetScrollMin() const { return m_nScrollMin; }
    int GetScrollMax() const { return m_nScrollMax; }
    int GetCount() const { return m_nCount; }
    // The mouse as the window takes it (public for the tests).
    void MouseDown(CPoint pt);
    void MouseDoubleClick(CPoint pt);
    // The picture of the client area, drawn when it was out of date.
    _cairo_surface* GetImage();

protected:
    // Draws one item in its cell; the base writes its number.
    virtual void DrawCell(CDC* pDC, int nIndex);
    // Marks the picture as out of date and repaints the window.
    void Invalidate();

    int m_nSel = -1;
    int m_nCols = 1;
    int m_nRows = 1;
    int m_nCount = 0;
    int m_nTop = 0;
    int m_nScrollMin = 0;
    int m_nScrollMax = 0;

private:
    void Render();
    void DrawSelMark();
    void SetScrollPos(int nPos);
    void UpdateScrollBar();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    _cairo_surface* m_pImage = nullptr;
    CDC* m_pDC = nullptr;
    bool m_bStale = true;
};

// The grid of an end-symbol category: each symbol at the end (0 or 1) given
// by the option, its name below.
class CEndSymbolGridWnd : public CSymbolGridWnd
{
public:
    // Stores the items, the option and the selection, then lays out.
    void SetContent(int nCols, int nRows, CEndSymbolCategory* pItems, int nCount, int nSel,
                    int nOption);

    CEndSymbolCategory* m_pItems = nullptr;
    int m_nOption = 0;

protected:
    void DrawCell(CDC* pDC, int nIndex) override;
};

// The grid of a figure-symbol category: each symbol in white (black for one
// drawn filled), its text areas shown when the option is set, its name
// below.
class CFigSymbolGridWnd : public CSymbolGridWnd
{
public:
    void SetContent(int nCols, int nRows, CFigSymbolCategory* pItems, int nCount, int nSel,
                    int nOption);
    // Shows or hides the text areas and repaints.
    void SetOption(int nOption);

    CFigSymbolCategory* m_pItems = nullptr;
    int m_nOption = 0;

protected:
    void DrawCell(CDC* pDC, int nIndex) override;
};

// The picture rectangle of a symbol cell: the cell less an eighth of its
// width on each side, a sixth of its height at the top and twice that at the
// bottom, where the name goes.
CRect SymbolCellPictureRect(const CRect& rcCell);
