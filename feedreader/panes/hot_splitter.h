// CHotSplitter: the splitter of the home tab, a window with two panes
// divided by a 5-pixel bar that the user drags. In the middle of the bar sit
// two grips: a click on the first collapses the first pane (the bar goes to
// 0), a click on the second collapses the second pane (the bar goes to the
// far end); with a pane collapsed, the grip of the other side brings back
// the position held before the collapse and the same grip does nothing.
// Over a grip the mouse shows a hand and the grips are drawn hot. The first
// pane keeps its size in pixels when the window is resized (not
// proportional). A vertical bar divides left and right panes, a horizontal
// bar top and bottom panes.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <vector>

class CHotSplitter : public wxWindow
{
public:
    // bVerticalBar: panes left and right.
    CHotSplitter(wxWindow* pParent, bool bVerticalBar, const wxString& name);

    void SetPanes(wxWindow* pFirst, wxWindow* pSecond);
    wxWindow* GetPane(int n) const { return m_panes[n & 1]; }
    // The bar's distance from the left or top edge as shown (within the
    // window); -1 while it has none.
    int GetSplitterPos() const;
    // Moves the bar (kept inside the window) and lays the panes out. A
    // position set while no pane is collapsed is remembered as the saved one.
    void SetSplitterPos(int nPos);
    int GetSavedPos() const { return m_savedPos; }
    // 0 none, 1 the first pane, 2 the second pane is collapsed.
    int GetCollapse() const { return m_collapse; }
    // Collapses pane 1 or 2 (0 restores the saved position).
    void Collapse(int nPane);
    // Images 0 and 1 the grips, 2 and 3 the same hot; their size becomes the
    // grip size. Without images the grips are drawn as one filled rectangle.
    void SetGripImages(const std::vector<wxBitmap>& images);
    bool IsVerticalBar() const { return m_bVertical; }
    bool IsHot() const { return m_hot; }

    // The bar's rectangle; empty without a position.
    wxRect GetBarRect() const;
    // The rectangle of grip 1 or 2; empty unless both panes are shown and
    // the bar has a position.
    wxRect GetGripRect(int nGrip) const;
    // The grip under a point of the window: 1, 2 or 0.
    int GripAt(const wxPoint& pt) const;
    // A click on grip 1 or 2 (the collapse rule).
    void OnGripClick(int nGrip);
    // The full extent along the bar's axis.
    int Extent() const;
    void UpdateLayout();

    static constexpr int kBarWidth = 5;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SetHot(bool bHot);

    bool m_bVertical;
    wxWindow* m_panes[2] = {nullptr, nullptr};
    int m_nPos = -1;
    bool m_hot = false;
    int m_savedPos = 200;
    std::vector<wxBitmap> m_gripImages;
    int m_gripWidth = 20;
    int m_gripHeight = 4;
    int m_collapse = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
};

// The grip images of a horizontal (71 x 7) or vertical (7 x 71) bar, drawn in
// code: a rounded bar with a chevron towards the first pane, one towards the
// second, and both again in the hot colours; magenta-free, with alpha.
std::vector<wxBitmap> CreateGripImages(bool bVerticalBar);
