// The sample of a figure or label drawn from an attribute record, fitted
// into the window, with its texts. In text-box mode a click chooses one of
// the symbol's text boxes; in point mode the record's connection points are
// shown and can be selected, dragged (snapped to a grid from the centre or to
// the centre lines and sides), added and deleted with the mouse. It can also
// show a picture's traced outline as a moving dashed line.
//
// What it shows is kept in an image of its own: the selection cross and the
// moving point's cross are inverted into it, so that drawing one again takes
// it away. The parent hears of a chosen text box or a dropped point through
// EVT_CONTROL_NOTIFY code FPN_CHANGED, of another selected point through
// FPN_SELPOINT, and gets the point menu's commands as wxEVT_MENU.
#pragma once

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/model/attributes/fig_attribs.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <vector>
#include <wx/window.h>

class CDC;
class CZarnDoc;
class CConPtList;
class CFigureSymbol;
struct _cairo_surface;

// The window's notification codes.
enum : int
{
    FPN_CHANGED = 100,
    FPN_SELPOINT = 101,
};

// The point menu's commands.
enum : UINT
{
    ID_CONPT_DELETE = 35813,
    ID_CONPT_ADD = 35814,
};

class CFigurePreviewWnd : public wxWindow
{
public:
    // The outline holds at most this many points.
    static constexpr int kMaxOutline = 2048;

    explicit CFigurePreviewWnd(CZarnDoc* pDoc = nullptr);
    ~CFigurePreviewWnd() override;

    // A visible bordered child at the rectangle (parent's client
    // coordinates); FALSE when it cannot be made.
    BOOL Create(const CRect& rc, wxWindow* pParent, int nId);

    // The proportions the sample is fitted to; a label ignores them.
    void SetAspect(int nWidth, int nHeight);
    // A new picture (or none) forgets the traced outline.
    void SetFigAttribs(const CFigAttribs& attribs);
    // Boxes separated by "\sect "; an empty text shows the placeholder
    // boxes (the first one only for a label). Cut to 4095 characters.
    void SetTexts(const CString& text, const CString& inits);
    // The text as drawn: the given one or the placeholder boxes.
    CString GetShownText() const;
    void SetTextMode(int nMode);
    void SetSnap(int nSnapX, int nSnapY, int bCentresSides);
    void SelectPoint(int nId);
    void SelectTextBox(int nIndex);

    // The rectangle the figure is drawn in, client pixels.
    CRect GetSampleRect() const;
    // Repaints the sample rectangle (grown by 4 pixels in point mode).
    void InvalidateSample();
    // One step of the traced outline's dashes: a white line, then red
    // dashes that start one step later at each call. Nothing below 3
    // points.
    void AnimateOutline();
    // Draws the sample for the request (device context, rectangle, action).
    virtual void DrawSample(const DRAWITEMSTRUCT& request);

    // Client pixels to the figure's units and back (integer rounding);
    // FALSE without proportions or, back, for a position outside the figure.
    BOOL ClientToModel(CPoint pt, CPoint& out) const;
    BOOL ModelToClient(CPoint pt, CPoint& out) const;
    // A dragged point's position in the figure's units, snapped as set.
    CPoint SnapModelPoint(CPoint pt) const;
    // The point under the mouse (the first in list order nearer than the
    // double-click width), -1 for none.
    int HitTestPoint(CPoint pt) const;
    // Selects the point under the mouse and tells the parent when it is
    // another; whether a point was hit.
    BOOL SelectPointAt(CPoint pt);

    // The mouse as the window takes it (public for the tests).
    void OnLButtonDown(CPoint pt);
    void OnMouseMove(CPoint pt);
    void OnLButtonUp(CPoint pt);
    void OnRButtonDown(CPoint pt);

    // The picture of the client area, drawn when it was out of date.
    _cairo_surface* GetImage();
    // The traced outline in client pixels and the dash step.
    const std::vector<POINT>& GetOutline() const { return m_outline; }
    int GetOutlineStep() const { return m_nOutlineStep; }
    BOOL IsDragging() const { return m_nDragId != -1; }
    BOOL HasDragBegun() const { return m_bDragBegun; }

    CZarnDoc* m_pDoc = nullptr;
    CString m_strText;
    CString m_strTextInits;
    CFigAttribs m_attr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTextMode = 0;
    CString m_strSampleText;
    int m_bSymbolScale = 1;
    int m_bChecked = 0;
    int m_bLockX = 0;
    int m_bLockY = 0;
    int m_bLabel = 0;
    // Where the point menu was opened, in thousandths of the sample
    // rectangle.
    CPoint m_ptMenu;
    CConPtList* m_pConPts = nullptr;
    int m_bNaturalSize = 0;
    int m_bTextBoxMode = 0;
    int m_bPointMode = 0;
    int m_nSelBox = -1;
    int m_nSelPoint = -1;
    int m_bDisabled = 0;
    int m_bAll = 0;
    int m_nSnapX = 0;
    int m_nSnapY = 0;
    int m_bSnapCentresSides = 0;

protected:
    // The system's double-click width in pixels (tests fix it).
    virtual int DoubleClickWidth() const;
    // Shows the point menu at the client point with the items asked for and
    // returns the command chosen, 0 for none.
    virtual UINT TrackPointMenu(CPoint pt, BOOL bDelete, BOOL bAdd);

private:
    const CFigureSymbol* GetSymbol() const;
    void Invalidate();
    void Render();
    void EnsureImage();
    void DrawPointMarks(CDC* pDC);
    void InvertSelMark();
    void InvertDragMark();
    void TraceOutline(const CRect& rc);
    void EndDrag();
    void SendNotify(int nCode);
    void OnPaint(wxPaintEvent& event);

    // The point being dragged (-1 none), the mouse where the drag started
    // and now, the point's model position at the start and now.
    int m_nDragId = -1;
    CPoint m_ptDragStart;
    CPoint m_ptDragNow;
    CPoint m_ptModelStart;
    CPoint m_ptModelNow;
    BOOL m_bDragBegun = FALSE;
    BOOL m_bDragMarkShown = FALSE;
    // The point marks are in the image (not over "No Preview").
    bool m_bMarksDrawn = false;
    CPoint m_ptDragMark;

    std::vector<POINT> m_outline;
    bool m_bOutlineTraced = false;
    int m_nOutlineStep = 0;

    _cairo_surface* m_pImage = nullptr;
    CDC* m_pDC = nullptr;
    bool m_bStale = true;
};
