/*
 * Turns wx events into calls on CListTreeEvents and carries out what the control asks of its
 * header, scroll bars, tool tip and repainting. It holds no rows: what is shown comes from the
 * control behind m_events, and handlers do nothing for it when that pointer is null. A resize or a
 * bar that appears or goes runs LayOut, which places the bars and reports the remaining area
 * through HandleSize. Header drags go out as Begin, Track and End, and new widths come back
 * through SetHeaderColumns. Updates that must wait until the current event is done are queued by
 * PostDelayUpdates.
 */
#include "feedreader/panes/list_tree_window.h"

#include "feedreader/panes/list_tree_base.h"
#include "feedreader/plugin/plugin_globals.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/headerctrl.h>
#include <wx/popupwin.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

namespace ListTree
{

// The header: its columns are the control's header items.
class CListTreeHeader : public wxHeaderCtrl
{
public:
    // Style 0 leaves out wx's default permission to reorder columns, so a column's index stays its
    // position on screen.
    explicit CListTreeHeader(wxWindow* parent)
        : wxHeaderCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "header")
    {
    }

    // Builds the columns anew. They start without a bitmap or sort mark; those are given by
    // SetDecorations.
    void SetItems(const std::vector<CColumnHeader::HeaderItem>& items)
    {
        m_cols.clear();
        for (const CColumnHeader::HeaderItem& item : items)
        {
            // Header formats: 0 left, 1 right, 2 centred.
            wxAlignment align = (item.format & 3) == 1   ? wxALIGN_RIGHT
                                : (item.format & 3) == 2 ? wxALIGN_CENTRE
                                                         : wxALIGN_LEFT;
            // Only the two lowest bits decide the alignment: a format of 5 gives 5 & 3 = 1, right.
            // The value 3 falls through to left.
            m_cols.emplace_back(wxString::FromUTF8(item.text), item.width, align, wxCOL_RESIZABLE);
        }
        // The count is given after m_cols is filled, because the header reads columns through
        // GetColumn.
        SetColumnCount((unsigned)m_cols.size());
        Refresh();
    }

    // Columns beyond the end of images get an empty bitmap. A sortPosition that matches no column,
    // such as -1, leaves the header without a sort mark.
    void SetDecorations(const std::vector<wxBitmap>& images, int sortPosition, bool ascending)
    {
        for (size_t i = 0; i < m_cols.size(); ++i)
        {
            m_cols[i].SetBitmap(i < images.size() && images[i].IsOk() ? wxBitmapBundle(images[i])
                                                                      : wxBitmapBundle());
            bool sorted = (int)i == sortPosition;
            // SetSortOrder also makes a column the sort key, so the mark has to be taken off the
            // others right after.
            m_cols[i].SetSortOrder(ascending);
            if (!sorted) m_cols[i].UnsetAsSortKey();
        }
        // The header reads its columns when it paints; one refresh of the
        // whole window does what updating each column would, without the
        // negative rectangles a column beyond a narrow header's right edge
        // gives.
        InvalidateBestSize();
        Refresh();
    }

protected:
    // The at call throws on an index past the last column instead of reading beyond the vector.
    const wxHeaderColumn& GetColumn(unsigned int idx) const override { return m_cols.at(idx); }

private:
    std::vector<wxHeaderColumnSimple> m_cols;
};

// The tool tip that follows the cursor: a small popup with one line of text.
class CTrackingTip : public wxPopupWindow
{
public:
    explicit CTrackingTip(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        Bind(wxEVT_PAINT, &CTrackingTip::OnPaint, this);
    }

    // The popup is sized to the text before it is shown. The 8 and 4 extra pixels are twice the
    // offsets used in OnPaint: a text of 60 x 15 gives a popup of 68 x 19.
    void SetText(const wxString& text)
    {
        m_text = text;
        wxClientDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        wxSize extent = dc.GetTextExtent(m_text);
        SetClientSize(extent.x + 8, extent.y + 4);
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        // This has to be the font SetText measured with, or the text would not fit the popup.
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        dc.DrawText(m_text, 4, 2);
    }

    wxString m_text;
};

namespace
{

// The virtual-key code of a wx key code, for the keys the control and its
// hooks know; letters and digits are their own codes.
int VirtualKeyFromWx(int code)
{
    // Keypad keys are folded onto their main twins, so the control sees a single code for either
    // one.
    switch (code)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END:
        return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return VK_DOWN;
    case WXK_NUMPAD_ADD:
        return VK_ADD;
    case WXK_NUMPAD_SUBTRACT:
        return VK_SUBTRACT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return 0x2E;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return 0x2D;
    default:
        break;
    }
    // The function keys form one run in both code sets: F5 is 0x70 + 4 = 0x74. The keypad digits
    // below work the same way, with 3 becoming 0x63.
    if (code >= WXK_F1 && code <= WXK_F24) return 0x70 + (code - WXK_F1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return 0x60 + (code - WXK_NUMPAD0);
    // Small letters become capitals because virtual-key codes for letters are those of the
    // capitals: 'a' gives 65, 'A'.
    if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
    return code;
}

} // namespace

// wxWANTS_CHARS lets keys such as Enter and the arrows reach the list instead of being used for
// dialog navigation. The header, bars and tip are children of this window, so wx destroys them
// with it.
CListTreeWindow::CListTreeWindow(wxWindow* parent, CListTreeEvents* events, wxWindowID id,
                                 const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "NewsList"),
      m_events(events), m_tipTimer(this)
{
    // Tells wx not to clear the background before a paint; HandlePaint fills the ground itself,
    // and a clear first would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_header = new CListTreeHeader(this);
    m_vbar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_hbar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    // Both bars start hidden and take no room in LayOut until SetScrollBar shows them.
    m_vbar->Hide();
    m_hbar->Hide();
    m_tip = new CTrackingTip(this);

    Bind(wxEVT_PAINT, &CListTreeWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CListTreeWindow::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &CListTreeWindow::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &CListTreeWindow::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CListTreeWindow::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CListTreeWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &CListTreeWindow::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CListTreeWindow::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CListTreeWindow::OnMouse, this);
    // Both bars share one handler, which tells them apart by the event's orientation.
    for (wxScrollBar* bar : {m_vbar, m_hbar})
    {
        bar->Bind(wxEVT_SCROLL_TOP, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_BOTTOM, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_LINEUP, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_LINEDOWN, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_PAGEUP, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_PAGEDOWN, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_THUMBTRACK, &CListTreeWindow::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CListTreeWindow::OnScroll, this);
    }
    Bind(wxEVT_SET_FOCUS, &CListTreeWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CListTreeWindow::OnFocus, this);
    // Bound by the timer's id, so other timers on this window would not end up in OnTimer.
    Bind(wxEVT_TIMER, &CListTreeWindow::OnTimer, this, m_tipTimer.GetId());
    m_header->Bind(wxEVT_HEADER_BEGIN_RESIZE, &CListTreeWindow::OnHeaderEvent, this);
    m_header->Bind(wxEVT_HEADER_RESIZING, &CListTreeWindow::OnHeaderEvent, this);
    m_header->Bind(wxEVT_HEADER_END_RESIZE, &CListTreeWindow::OnHeaderEvent, this);
    m_header->Bind(wxEVT_HEADER_CLICK, &CListTreeWindow::OnHeaderEvent, this);
    Bind(EVT_LISTTREE_DELAYUPDATE, &CListTreeWindow::OnDelayUpdate, this);
    Bind(EVT_LISTTREE_DELAYUPDATEHSCROLLBAR, &CListTreeWindow::OnDelayUpdateHScrollBar, this);
}

// The timer is stopped first so it cannot fire into a dying window. The control is then told, and
// it drops its pointer to this window.
CListTreeWindow::~CListTreeWindow()
{
    m_tipTimer.Stop();
    if (m_events) m_events->HandleWindowGone();
}

void CListTreeWindow::SetHeaderColumns(const std::vector<CColumnHeader::HeaderItem>& items)
{
    m_header->SetItems(items);
}

void CListTreeWindow::SetHeaderDecorations(const std::vector<wxBitmap>& images, int sortPosition,
                                           bool ascending)
{
    m_header->SetDecorations(images, sortPosition, ascending);
}

void CListTreeWindow::PlaceHeader(int x, int width, int height)
{
    // wx reads a size of -1 as a default, so negative values are raised to 0 to give an empty
    // header instead.
    m_header->SetSize(x, 0, std::max(0, width), std::max(0, height));
}

wxHeaderCtrl* CListTreeWindow::GetHeader() const
{
    return m_header;
}

void CListTreeWindow::SetHeaderFont(const wxFont& font)
{
    m_header->SetFont(font);
}

// max is the number of positions, not the last one. With 50 rows and a page of 10 the thumb can
// reach 40. The page is passed twice, as the thumb's size and as the step of a page click.
void CListTreeWindow::SetScrollBar(bool vertical, bool show, int pos, int page, int max)
{
    wxScrollBar* bar = vertical ? m_vbar : m_hbar;
    if (show) bar->SetScrollbar(pos, std::max(1, page), std::max(1, max), std::max(1, page));
    // LayOut runs only when the visibility changes. HandleSize updates the bars itself, so laying
    // out on each call would start a new pass without need.
    if (bar->IsShown() != show)
    {
        bar->Show(show);
        LayOut();
    }
}

void CListTreeWindow::SetScrollPosition(bool vertical, int pos)
{
    (vertical ? m_vbar : m_hbar)->SetThumbPosition(pos);
}

bool CListTreeWindow::IsScrollBarShown(bool vertical) const
{
    return (vertical ? m_vbar : m_hbar)->IsShown();
}

// Null stands for the whole window. An empty rectangle is dropped, and the false arguments ask for
// no background erase.
void CListTreeWindow::InvalidateRect(const CRect* rect, bool /*erase*/)
{
    if (!rect)
        Refresh(false);
    else if (!rect->IsRectEmpty())
        RefreshRect(wxRect(rect->left, rect->top, rect->Width(), rect->Height()), false);
}

void CListTreeWindow::UpdateWindow()
{
    // Paints the invalid area at once instead of waiting for the event loop.
    Update();
}

void CListTreeWindow::StartTipTimer(unsigned delayMs)
{
    // The timer fires once per start, and starting it again while it runs begins the wait anew. A
    // delay of 0 becomes 1 millisecond.
    m_tipTimer.StartOnce((int)std::max(1u, delayMs));
}

void CListTreeWindow::StopTipTimer()
{
    m_tipTimer.Stop();
}

bool CListTreeWindow::IsTipVisible() const
{
    return m_tip && m_tip->IsShown();
}

// SetText comes first because it sizes the popup, which Position needs to keep it on the screen.
// An empty text hides a tip that is still up.
void CListTreeWindow::ShowTip(const CPoint& client, const std::string& text)
{
    if (!m_tip) return;
    if (text.empty())
    {
        HideTip();
        return;
    }
    m_tip->SetText(wxString::FromUTF8(text));
    // Position wants screen coordinates. The tip goes 22 pixels below the pointer so that the
    // cursor does not cover it.
    m_tip->Position(ClientToScreen(wxPoint(client.x, client.y + 22)), wxSize(0, 0));
    m_tip->Show();
}

void CListTreeWindow::HideTip()
{
    if (m_tip && m_tip->IsShown()) m_tip->Hide();
}

// Queued events run after the current handler has returned, in this order: first the repaint, then
// the reset of heights and bars. wxQueueEvent takes ownership of both objects.
void CListTreeWindow::PostDelayUpdates()
{
    wxQueueEvent(this, new wxCommandEvent(EVT_LISTTREE_DELAYUPDATE, GetId()));
    wxQueueEvent(this, new wxCommandEvent(EVT_LISTTREE_DELAYUPDATEHSCROLLBAR, GetId()));
}

// Places the scroll bars along the right and bottom edges and tells the
// control the area left. Showing a bar from inside the control's answer lays
// the window out again once the current pass is done.
void CListTreeWindow::LayOut()
{
    // HandleSize can show or hide a bar, which calls back into LayOut. The inner call just leaves
    // a note, and the outer loop makes another pass.
    if (m_layOutDepth > 0)
    {
        m_layOutAgain = true;
        return;
    }
    ++m_layOutDepth;
    // One bar can make the other necessary: the vertical bar narrows the rows, which may call for
    // the horizontal one, which in turn lowers the height. Four passes bound the loop in case the
    // bars keep changing each other.
    for (int pass = 0; pass < 4; ++pass)
    {
        m_layOutAgain = false;
        wxSize client = GetClientSize();
        // A hidden bar counts as 0. In a client area of 300 x 200 with only a vertical bar 16
        // wide, the rows get 284 x 200.
        int vw = m_vbar->IsShown() ? m_vbar->GetBestSize().x : 0;
        int hh = m_hbar->IsShown() ? m_hbar->GetBestSize().y : 0;
        int width = std::max(0, client.x - vw);
        int height = std::max(0, client.y - hh);
        // Each bar ends where the other begins, which leaves the corner that HandlePaint fills.
        if (vw) m_vbar->SetSize(width, 0, vw, height);
        if (hh) m_hbar->SetSize(0, height, width, hh);
        m_rows = CRect(0, 0, width, height);
        if (m_events) m_events->HandleSize(width, height);
        if (!m_layOutAgain) break;
    }
    --m_layOutDepth;
}

void CListTreeWindow::OnPaint(wxPaintEvent&)
{
    // The paint DC is made even without a control: a paint event has to be answered with one, or
    // the area stays invalid and the event comes again.
    wxPaintDC dc(this);
    if (m_events) m_events->HandlePaint(dc, GetUpdateRegion());
}

void CListTreeWindow::OnSize(wxSizeEvent&)
{
    LayOut();
}

// The event is not skipped, so a key handed to the control gets no further wx handling.
void CListTreeWindow::OnKeyDown(wxKeyEvent& event)
{
    if (!m_events) return;
    m_events->HandleKey(VirtualKeyFromWx(event.GetKeyCode()), event.ControlDown(),
                        event.ShiftDown());
}

void CListTreeWindow::OnMouse(wxMouseEvent& event)
{
    if (!m_events) return;
    // Packs the modifier keys and the left button into the MK_ bits the control expects; the right
    // button is told apart by the event type instead.
    unsigned flags = (event.ShiftDown() ? MK_SHIFT : 0) | (event.ControlDown() ? MK_CONTROL : 0) |
                     (event.LeftIsDown() ? MK_LBUTTON : 0);
    wxEventType type = event.GetEventType();
    // The tip belongs to the pointer resting over the list: it goes, and no
    // tip is waiting to come, once the pointer leaves or a button opens a
    // menu or dialog over the list.
    if (type == wxEVT_LEAVE_WINDOW || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN)
    {
        StopTipTimer();
        HideTip();
    }
    if (type == wxEVT_LEAVE_WINDOW)
    {
        event.Skip();
        return;
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN)
    {
        // The focus moves before the click is handled, so the control already works as the focused
        // window when it selects or opens something.
        SetFocus();
        m_events->HandleButton(event.GetX(), event.GetY(), flags, type == wxEVT_LEFT_DOWN);
    }
    else if (type == wxEVT_LEFT_DCLICK)
        m_events->HandleDblClk(event.GetX(), event.GetY());
    else if (type == wxEVT_MOTION)
        m_events->HandleMouseMove(event.GetX(), event.GetY(), flags);
    else if (type == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        m_events->HandleWheel(event.GetWheelRotation());
    // Button presses go on to wx's default handling. Moves, wheel turns and double clicks end
    // here, including horizontal wheel turns, which the control is not told about.
    event.Skip(type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN);
}

void CListTreeWindow::OnScroll(wxScrollEvent& event)
{
    if (!m_events) return;
    wxEventType type = event.GetEventType();
    bool vertical = event.GetOrientation() == wxVERTICAL;
    // SB_ENDSCROLL serves as the mark for an event that none of the branches below knows; it is
    // dropped before the control is called.
    int code = SB_ENDSCROLL;
    // Top, bottom and thumb release all carry their final position here, so they share
    // SB_THUMBPOSITION instead of having codes of their own.
    int thumb = event.GetPosition();
    if (type == wxEVT_SCROLL_LINEUP)
        code = SB_LINEUP;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        code = SB_LINEDOWN;
    else if (type == wxEVT_SCROLL_PAGEUP)
        code = SB_PAGEUP;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        code = SB_PAGEDOWN;
    else if (type == wxEVT_SCROLL_THUMBTRACK)
        code = SB_THUMBTRACK;
    else if (type == wxEVT_SCROLL_THUMBRELEASE || type == wxEVT_SCROLL_TOP ||
             type == wxEVT_SCROLL_BOTTOM)
        code = SB_THUMBPOSITION;
    if (code == SB_ENDSCROLL) return;
    // The whole position: the vertical bar counts rows, which may pass 65,535.
    m_events->HandleScroll(vertical, code, thumb);
}

void CListTreeWindow::OnFocus(wxFocusEvent& event)
{
    // The flag is stored before the control is told, because HandleFocus invalidates rows whose
    // colours depend on it. Skipping the event lets wx do its own focus work.
    m_hasFocus = event.GetEventType() == wxEVT_SET_FOCUS;
    if (m_events) m_events->HandleFocus(m_hasFocus);
    event.Skip();
}

// Firing does not yet mean a tip: HandleTipTimer tests what lies under the last mouse position and
// then shows or hides it.
void CListTreeWindow::OnTimer(wxTimerEvent&)
{
    if (m_events) m_events->HandleTipTimer();
}

// Maps the three resize events to the phases of HandleHeaderTrack. The width counts in Track and
// End; Begin takes its line from the column's current right edge.
void CListTreeWindow::OnHeaderEvent(wxHeaderCtrlEvent& event)
{
    if (!m_events) return;
    wxEventType type = event.GetEventType();
    int position = event.GetColumn();
    if (type == wxEVT_HEADER_CLICK)
        m_events->HandleHeaderClick(position);
    else if (type == wxEVT_HEADER_BEGIN_RESIZE)
        m_events->HandleHeaderTrack(TrackPhase::Begin, position, event.GetWidth());
    else if (type == wxEVT_HEADER_RESIZING)
        m_events->HandleHeaderTrack(TrackPhase::Track, position, event.GetWidth());
    else if (type == wxEVT_HEADER_END_RESIZE)
        m_events->HandleHeaderTrack(TrackPhase::End, position, event.GetWidth());
}

// The first of the two queued updates: a full repaint carried out at once.
void CListTreeWindow::OnDelayUpdate(wxCommandEvent&)
{
    if (m_events) m_events->HandleDelayUpdate();
}

// The second queued update, where heights and both bars are worked out again after a column
// change.
void CListTreeWindow::OnDelayUpdateHScrollBar(wxCommandEvent&)
{
    if (m_events) m_events->HandleDelayUpdateHScrollBar();
}

} // namespace ListTree
