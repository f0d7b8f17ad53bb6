// The window of the list-tree control: a wx window holding the column header,
// the two scroll bars (shown on demand) and the tracking tool tip. It keeps no
// rows of its own: painting, sizing, keys, the mouse, scrolling, header
// notifications and the delayed updates are handed to the control through
// CListTreeEvents, and the control drives the window back through the
// members below (invalidation, scroll bars, the header's place and columns,
// the tool tip and its timer).
#pragma once

#include "feedreader/panes/column_header.h"
#include "platform/base/geometry.h"

#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

class wxHeaderCtrl;
class wxScrollBar;
class wxScrollEvent;
class wxHeaderCtrlEvent;

namespace ListTree
{

class CListTreeHeader;
class CTrackingTip;

// Phases of a column resize in the header.
enum class TrackPhase
{
    Begin,
    Track,
    End
};

// What the window asks of its control.
class CListTreeEvents
{
public:
    virtual ~CListTreeEvents() = default;
    // Paints the rows meeting the update region (client coordinates).
    virtual void HandlePaint(wxDC& dc, const wxRegion& update) = 0;
    // The area left for the header and the rows changed.
    virtual void HandleSize(int width, int height) = 0;
    virtual void HandleKey(int vk, bool ctrl, bool shift) = 0;
    virtual void HandleButton(int x, int y, unsigned flags, bool left) = 0;
    virtual void HandleDblClk(int x, int y) = 0;
    virtual void HandleMouseMove(int x, int y, unsigned flags) = 0;
    // A scroll bar request with the Part's codes (SB_*); thumb in the low word.
    virtual void HandleScroll(bool vertical, int code, int thumb) = 0;
    virtual void HandleWheel(int delta) = 0;
    virtual void HandleFocus(bool gained) = 0;
    virtual void HandleTipTimer() = 0;
    // A column resize: the header position of the column and the width the
    // header reports for it (the tracked width; for End, the new width).
    virtual void HandleHeaderTrack(TrackPhase phase, int position, int width) = 0;
    virtual void HandleHeaderClick(int position) = 0;
    virtual void HandleDelayUpdate() = 0;
    virtual void HandleDelayUpdateHScrollBar() = 0;
    // The window is being destroyed; the control lets go of it.
    virtual void HandleWindowGone() = 0;
};

class CListTreeWindow : public wxWindow
{
public:
    CListTreeWindow(wxWindow* parent, CListTreeEvents* events, wxWindowID id, const wxPoint& pos,
                    const wxSize& size);
    ~CListTreeWindow() override;

    // The control is going away first: no more calls reach it.
    void Detach() { m_events = nullptr; }

    // ---- Header ----
    // Replaces the header's columns with the header items (captions, widths).
    void SetHeaderColumns(const std::vector<CColumnHeader::HeaderItem>& items);
    // Places the header at x (negative when scrolled), width, height.
    void PlaceHeader(int x, int width, int height);
    wxHeaderCtrl* GetHeader() const;
    void SetHeaderFont(const wxFont& font);
    // Images of the header items (an invalid bitmap: none) and the sort
    // arrow on the item at sortPosition (-1: none).
    void SetHeaderDecorations(const std::vector<wxBitmap>& images, int sortPosition,
                              bool ascending);

    // ---- Scroll bars ----
    // Shows the bar when show is set, with range 0 .. max, page and position;
    // hides it otherwise. Showing or hiding it lays the window out again.
    void SetScrollBar(bool vertical, bool show, int pos, int page, int max);
    void SetScrollPosition(bool vertical, int pos);
    bool IsScrollBarShown(bool vertical) const;

    // ---- Painting ----
    // Invalidates the rectangle (client coordinates), the whole window for
    // nullptr. The erase flag is kept for the callers' sake: every row fills
    // its own background, so there is nothing to erase.
    void InvalidateRect(const CRect* rect, bool erase);
    // Paints what is invalid now.
    void UpdateWindow();
    // The rows' area: the client minus the visible scroll bars.
    CRect GetRowsClient() const { return m_rows; }
    bool HasKeyboardFocus() const { return m_hasFocus; }

    // ---- Tool tip ----
    void StartTipTimer(unsigned delayMs);
    void StopTipTimer();
    bool IsTipVisible() const;
    // Shows the text at a client point (the tip is placed at its screen
    // position); an empty text hides it.
    void ShowTip(const CPoint& client, const std::string& text);
    void HideTip();
    bool HasTip() const { return m_tip != nullptr; }

    // Queues the two delayed updates after a column resize.
    void PostDelayUpdates();

private:
    void LayOut();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnHeaderEvent(wxHeaderCtrlEvent& event);
    void OnDelayUpdate(wxCommandEvent& event);
    void OnDelayUpdateHScrollBar(wxCommandEvent& event);

    CListTreeEvents* m_events;
    CListTreeHeader* m_header = nullptr;
    wxScrollBar* m_vbar = nullptr;
    wxScrollBar* m_hbar = nullptr;
    CTrackingTip* m_tip = nullptr;
    wxTimer m_tipTimer;
    CRect m_rows;
    bool m_hasFocus = false;
    int m_layOutDepth = 0;
    bool m_layOutAgain = false;
};

} // namespace ListTree
