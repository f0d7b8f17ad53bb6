/*
 * Implements two owner-drawn drop-down buttons and the palette that one of them opens. A click or
 * key on the colour button creates the popup, which lays itself out from the button's texts and by
 * default runs in a nested event loop until End records a result. OpenPopup then reads that
 * result, settles the button's colour and notifies the parent. With selection tracking on, the
 * open popup also writes the button's colour, so a cancel has to restore it. The font button
 * shares the face drawing and the press and release logic but goes straight to a modal dialog.
 */
#include "feedreader/panes/color_button.h"
#include "feedreader/plugin/srml_dialog.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/fontdlg.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

wxDEFINE_EVENT(EVT_COLORBUTTON_NOTIFY, CColorButtonEvent);
wxDEFINE_EVENT(EVT_COLORBUTTON_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_FONTBUTTON_CHANGED, wxCommandEvent);

namespace
{
// The table order is the display order, row by row: entry 10 lands in column 10 % 8 = 2 of row 10
// / 8 = 1. Picked indexes point straight into this table.
constexpr ColorPickerEntry kColors[kColorPickerCount] = {
    {RGB(0, 0, 0), "Black"},
    {RGB(165, 42, 0), "Brown"},
    {RGB(0, 64, 64), "Dark Olive Green"},
    {RGB(0, 85, 0), "Dark Green"},
    {RGB(0, 0, 94), "Dark Teal"},
    {RGB(0, 0, 139), "Dark blue"},
    {RGB(75, 0, 130), "Indigo"},
    {RGB(40, 40, 40), "Dark grey"},
    {RGB(139, 0, 0), "Dark red"},
    {RGB(255, 104, 32), "Orange"},
    {RGB(139, 139, 0), "Dark yellow"},
    {RGB(0, 147, 0), "Green"},
    {RGB(56, 142, 142), "Teal"},
    {RGB(0, 0, 255), "Blue"},
    {RGB(123, 123, 192), "Blue-grey"},
    {RGB(102, 102, 102), "Grey - 40"},
    {RGB(255, 0, 0), "Red"},
    {RGB(255, 173, 91), "Light orange"},
    {RGB(50, 205, 50), "Lime"},
    {RGB(60, 179, 113), "Sea green"},
    {RGB(127, 255, 212), "Aqua"},
    {RGB(125, 158, 192), "Light blue"},
    {RGB(128, 0, 128), "Violet"},
    {RGB(127, 127, 127), "Grey - 50"},
    {RGB(255, 192, 203), "Pink"},
    {RGB(255, 215, 0), "Gold"},
    {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 255, 0), "Bright green"},
    {RGB(64, 224, 208), "Turquoise"},
    {RGB(192, 255, 255), "Skyblue"},
    {RGB(72, 0, 72), "Plum"},
    {RGB(192, 192, 192), "Light grey"},
    {RGB(255, 228, 225), "Rose"},
    {RGB(210, 180, 140), "Tan"},
    {RGB(255, 255, 224), "Light yellow"},
    {RGB(152, 251, 152), "Pale green "},
    {RGB(175, 238, 238), "Pale turquoise"},
    {RGB(104, 131, 139), "Pale blue"},
    {RGB(230, 230, 250), "Lavender"},
    {RGB(255, 255, 255), "White"},
};

// Columns times rows has to equal kColorPickerCount (8 * 5 = 40), because the grid's height comes
// from kRows while the cells are placed by index.
constexpr int kColumns = 8;
constexpr int kRows = 5;
constexpr int kCell = 18;
constexpr int kEdge = 2;      // the popup's margin on each side
constexpr int kBoxBorder = 3; // highlight border of a text box
constexpr int kBoxMargin = 2;

wxColour Wx(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ToColorRef(const wxColour& c)
{
    return RGB(c.Red(), c.Green(), c.Blue());
}

wxColour Sys(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}

// 48/256 of the highlight over 207/256 of the menu colour per channel.
wxColour Blend(const wxColour& highlight, const wxColour& menu)
{
    // The weights add up to 255, so the result is at most 254 and fits the unsigned char. A
    // highlight of 0 over a menu value of 240 gives 49680 >> 8 = 194.
    auto mix = [](int h, int m) { return (unsigned char)((h * 48 + m * 207) >> 8); };
    return wxColour(mix(highlight.Red(), menu.Red()), mix(highlight.Green(), menu.Green()),
                    mix(highlight.Blue(), menu.Blue()));
}

// One object serves all colour buttons, so what an accepted dialog leaves in it, custom colours
// included, is there the next time the dialog opens.
wxColourData& SharedColourData()
{
    static wxColourData data;
    return data;
}

// The event is handled before this returns, so the parent's handler runs inside the caller.
// Without a parent nothing is sent.
void SendCommand(wxWindow* button, wxEventType type, int tag, long value)
{
    wxWindow* parent = button->GetParent();
    if (!parent) return;
    wxCommandEvent event(type, button->GetId());
    event.SetEventObject(button);
    event.SetInt(tag);
    event.SetExtraLong(value);
    parent->GetEventHandler()->ProcessEvent(event);
}
} // namespace

const ColorPickerEntry* ColorPickerTable()
{
    return kColors;
}

wxPoint PlaceColorPopup(const wxRect& button, const wxSize& popup, const wxRect& work)
{
    wxPoint at(button.GetLeft(), button.GetBottom() + 1);
    // GetRight is the last column inside the rectangle, hence the + 1. With a work area 1920 wide
    // starting at 0, a popup 148 wide at x = 1800 would end at 1948 and moves to 1772. The left
    // edge is tested afterwards, so it wins when the popup is wider than the work area.
    if (at.x + popup.x > work.GetRight() + 1) at.x = work.GetRight() + 1 - popup.x;
    if (at.x < work.GetLeft()) at.x = work.GetLeft();
    if (at.y + popup.y > work.GetBottom() + 1) at.y = button.GetTop() - popup.y;
    return at;
}

// ---- the popup ---------------------------------------------------------------------------------

CColorPopup::CColorPopup(CColorButton* pButton)
    : wxPopupWindow(pButton->GetParent(), wxBORDER_NONE), m_pButton(pButton)
{
    SetName("ColorPicker");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // LayOut measures text with m_font, so the font has to be set first. It runs only here, so the
    // button's texts must be final before the popup is created.
    LayOut();
    for (int i = 0; i < kColorPickerCount; ++i)
        if (kColors[i].color == pButton->m_color) m_current = i;
    // The automatic value has its top byte set, which no RGB value has, so it cannot match a
    // palette cell in the loop above and needs its own test.
    if (pButton->m_color == kColorAutomatic && HasBox(IndexDefault)) m_current = IndexDefault;
    // The keyboard starts from the current colour. A colour outside the palette starts on the
    // custom box, if there is one.
    if (m_current != IndexNone)
        m_hovered = m_current;
    else
        m_hovered = HasBox(IndexCustom) ? IndexCustom : IndexNone;
    Bind(wxEVT_PAINT, &CColorPopup::OnPaint, this);
    Bind(wxEVT_MOTION, &CColorPopup::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CColorPopup::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorPopup::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CColorPopup::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColorPopup::OnCaptureLost, this);
}

// Tells whether an index stands for something that can be drawn, hit or reached by key. A box
// exists only while its text is not empty, and IndexNone is always refused.
bool CColorPopup::HasBox(int index) const
{
    if (index == IndexDefault) return !m_pButton->m_defaultText.IsEmpty();
    if (index == IndexCustom) return !m_pButton->m_customText.IsEmpty();
    return index >= 0 && index < kColorPickerCount;
}

// Stacks the default box, the grid and the custom box, each followed by a margin. The widest of
// them sets the width and a narrower grid is centred: with a box 160 wide the grid, 144 wide,
// starts at 2 + 8 = 10. With neither box the client area is 148 by 94. A missing box leaves its
// rectangle empty and takes no space.
void CColorPopup::LayOut()
{
    wxClientDC dc(this);
    dc.SetFont(m_font);
    auto box = [&](const CString& text)
    {
        if (text.IsEmpty()) return wxSize(0, 0);
        wxSize extent = dc.GetTextExtent(wxString::FromUTF8(text.GetString()));
        int pad = 2 * (kBoxBorder + kBoxMargin);
        return wxSize(extent.x + pad, extent.y + pad);
    };
    wxSize def = box(m_pButton->m_defaultText);
    wxSize custom = box(m_pButton->m_customText);
    int width = std::max({kColumns * kCell, def.x, custom.x});
    int y = kEdge;
    if (def.y)
    {
        m_default = wxRect(kEdge, y, width, def.y);
        y += def.y + kEdge;
    }
    m_grid = wxRect(kEdge + (width - kColumns * kCell) / 2, y, kColumns * kCell, kRows * kCell);
    y += kRows * kCell + kEdge;
    if (custom.y)
    {
        m_custom = wxRect(kEdge, y, width, custom.y);
        y += custom.y + kEdge;
    }
    SetClientSize(width + 2 * kEdge, y);
}

wxRect CColorPopup::GetItemRect(int index) const
{
    if (index == IndexDefault) return m_default;
    if (index == IndexCustom) return m_custom;
    if (index < 0 || index >= kColorPickerCount) return wxRect();
    return wxRect(m_grid.x + (index % kColumns) * kCell, m_grid.y + (index / kColumns) * kCell,
                  kCell, kCell);
}

// Cells are tested through GetItemRect, which DrawItem uses as well, so the clickable and the
// painted areas agree. With the mouse captured, points outside the popup arrive too and give
// IndexNone.
int CColorPopup::HitTest(const wxPoint& point) const
{
    if (HasBox(IndexDefault) && m_default.Contains(point)) return IndexDefault;
    if (HasBox(IndexCustom) && m_custom.Contains(point)) return IndexCustom;
    for (int i = 0; i < kColorPickerCount; ++i)
        if (GetItemRect(i).Contains(point)) return i;
    return IndexNone;
}

// Mouse and arrow keys both end up here, so they share one highlight. The early return keeps
// repeated moves within one item from repainting or notifying again.
void CColorPopup::Hover(int index)
{
    if (index == m_hovered) return;
    int old = m_hovered;
    m_hovered = index;
    for (int item : {old, index})
        if (item != IndexNone) RefreshRect(GetItemRect(item).Inflate(1), false);
    SetToolTip(index >= 0 ? wxString(kColors[index].name) : wxString());
    // Tracking previews the hovered item in the button's own colour. The custom box has no colour
    // yet and previews the default one. Moving off all items sends nothing, so the last preview
    // stays until another item is hovered or the popup ends.
    if (m_pButton->m_trackSelection && index != IndexNone)
    {
        COLORREF color = index >= 0             ? kColors[index].color
                         : index == IndexCustom ? m_pButton->m_defaultColor
                                                : kColorAutomatic;
        m_pButton->m_color = color;
        m_pButton->Notify(CPN_SELCHANGE, color, true);
    }
}

// The items form a ring: default box, cells 0 to 39, custom box, then the default box again. The
// step size matters only within the cells: down from 36 gives 44, past the end, so the custom box
// is next. A box without text is passed over by going round the loop again.
int CColorPopup::Step(int index, bool forward, int step) const
{
    // Up to three moves: one, and one past each box without text.
    for (int i = 0; i < 4; ++i)
    {
        if (index == IndexNone)
            index = forward ? IndexDefault : IndexCustom;
        else if (index == IndexDefault)
            index = forward ? 0 : IndexCustom;
        else if (index == IndexCustom)
            index = forward ? IndexDefault : kColorPickerCount - 1;
        else
        {
            index += forward ? step : -step;
            // The range has to be settled before the index is used, because negative values are
            // also box codes: up from cell 6 gives -2, which equals IndexCustom, but must lead to
            // the default box.
            if (index < 0)
                index = IndexDefault;
            else if (index >= kColorPickerCount)
                index = IndexCustom;
        }
        if (HasBox(index)) return index;
    }
    return index;
}

void CColorPopup::HandleMouseMove(const wxPoint& point)
{
    Hover(HitTest(point));
}

// Releasing the button over no item, inside or outside the popup, cancels.
void CColorPopup::HandleLeftUp(const wxPoint& point)
{
    int index = HitTest(point);
    End(index != IndexNone, index);
}

void CColorPopup::HandleRightDown()
{
    End(false, IndexNone);
}

void CColorPopup::HandleKey(int keyCode)
{
    switch (keyCode)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        End(m_hovered != IndexNone, m_hovered);
        break;
    case WXK_ESCAPE:
        End(false, IndexNone);
        break;
    case WXK_RIGHT:
        Hover(Step(m_hovered, true, 1));
        break;
    case WXK_LEFT:
        Hover(Step(m_hovered, false, 1));
        break;
    case WXK_DOWN:
        Hover(Step(m_hovered, true, kColumns));
        break;
    case WXK_UP:
        Hover(Step(m_hovered, false, kColumns));
        break;
    default:
        break;
    }
}

void CColorPopup::End(bool accepted, int picked)
{
    // The first result stands. Later calls, such as one from a lost capture after a pick, must not
    // overwrite it or ask a loop to exit again.
    if (m_ended) return;
    m_ended = true;
    m_accepted = accepted;
    m_picked = accepted ? picked : IndexNone;
    // Leaving the active loop is what returns control from RunLoop to OpenPopup.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->IsRunning())
        loop->ScheduleExit();
}

void CColorPopup::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOTION)
        HandleMouseMove(event.GetPosition());
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        HandleLeftUp(event.GetPosition());
    else
        HandleRightDown();
}

void CColorPopup::OnKey(wxKeyEvent& event)
{
    HandleKey(event.GetKeyCode());
}

// wxWidgets expects a window that captures the mouse to handle this event. Without the capture,
// clicks outside would no longer reach the popup to close it, so it cancels.
void CColorPopup::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    End(false, IndexNone);
}

void CColorPopup::DrawItem(wxDC& dc, int index)
{
    if (!HasBox(index)) return;
    wxRect rc = GetItemRect(index);
    wxColour menu = Sys(wxSYS_COLOUR_MENU);
    wxColour highlight = Sys(wxSYS_COLOUR_HIGHLIGHT);
    bool hovered = index == m_hovered;
    bool current = index == m_current;
    dc.SetPen(hovered || current ? wxPen(highlight) : wxPen(menu));
    // Hovering takes precedence over being current, so an item that is both gets the full
    // highlight rather than the blend.
    dc.SetBrush(hovered   ? wxBrush(highlight)
                : current ? wxBrush(Blend(highlight, menu))
                          : wxBrush(menu));
    dc.DrawRectangle(rc);
    if (index >= 0)
    {
        // The swatch is smaller than its cell, so the hover or current fill stays visible as a
        // frame around it.
        wxRect core = rc.Deflate(2);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(Wx(kColors[index].color)));
        dc.DrawRectangle(core);
        return;
    }
    const CString& text =
        index == IndexDefault ? m_pButton->m_defaultText : m_pButton->m_customText;
    dc.SetFont(m_font);
    dc.SetTextForeground(hovered ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_MENUTEXT));
    dc.DrawLabel(wxString::FromUTF8(text.GetString()), rc, wxALIGN_CENTRE);
}

void CColorPopup::OnPaint(wxPaintEvent&)
{
    // This DC requires the wxBG_STYLE_PAINT set in the constructor. Everything is drawn to a
    // buffer first, which avoids flicker while hovering.
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(Sys(wxSYS_COLOUR_MENU)));
    dc.Clear();
    // A raised edge around the window.
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(0, 0, size.x - 1, 0);
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    DrawItem(dc, IndexDefault);
    for (int i = 0; i < kColorPickerCount; ++i)
        DrawItem(dc, i);
    DrawItem(dc, IndexCustom);
}

// ---- the buttons -------------------------------------------------------------------------------

wxRect DrawDropDownButtonFace(wxWindow* window, wxDC& dc, bool pressed, bool focused)
{
    wxRect rc(window->GetClientSize());
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    int flags = 0;
    if (pressed) flags |= wxCONTROL_PRESSED;
    if (!window->IsEnabled()) flags |= wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawPushButton(window, dc, rc, flags);
    wxRect content = rc.Deflate(4);
    // Shifting the content with the press moves the focus frame, the arrow and the returned
    // rectangle together.
    if (pressed) content.Offset(1, 1);
    if (focused)
    {
        wxRect focus = content;
        focus.width -= 1;
        wxRendererNative::Get().DrawFocusRect(window, dc, focus);
    }
    content.Deflate(2);
    // The drop-down arrow, centred vertically at the right.
    const int arrow = 7;
    // Places everything from the right edge inwards. For an unpressed 60 by 24 face the content is
    // (6, 6, 48, 12), so the arrow starts at x = 53 - 7 = 46 and the line at 46 - 4 - 1 = 41. The
    // width left for the caller is 41 - 4 - 1 - 6 = 30.
    int ax = content.GetRight() - arrow;
    int ay = content.y + content.height / 2 - 2;
    wxPoint triangle[3] = {{ax, ay}, {ax + arrow, ay}, {ax + arrow / 2, ay + arrow / 2 + 1}};
    wxColour arrowColour = window->IsEnabled() ? *wxBLACK : Sys(wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(arrowColour));
    dc.SetBrush(wxBrush(arrowColour));
    dc.DrawPolygon(3, triangle);
    // An etched line left of it.
    int lx = ax - 2 * kEdge - 1;
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(lx, content.y, lx, content.GetBottom() + 1);
    dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(lx + 1, content.y, lx + 1, content.GetBottom() + 1);
    content.width = lx - 2 * kEdge - 1 - content.x;
    return content;
}

CColorButton::CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS),
      m_defaultColor(ToColorRef(Sys(wxSYS_COLOUR_APPWORKSPACE)))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColorButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CColorButton::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CColorButton::OnKey, this);
    // The face shows the focus, so both changes repaint it; Skip keeps the default focus handling
    // working.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
}

CColorButton::~CColorButton() = default;

wxSize CColorButton::DoGetBestSize() const
{
    return FromDIP(wxSize(60, 24));
}

void CColorButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The button looks pressed for as long as its palette is open, although m_pressed was cleared
    // on release.
    bool pressed = m_pressed || m_popupOpen;
    wxRect content = DrawDropDownButtonFace(this, dc, pressed, HasFocus() || m_popupOpen);
    if (!IsEnabled()) return;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(Wx(GetShownColor())));
    dc.DrawRectangle(content);
    // No colour of its own ("Automatic"): hatched, so that it does not pass
    // for a chosen white.
    if (m_color == kColorAutomatic)
    {
        dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_GRAYTEXT), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.DrawRectangle(content);
    }
}

void CColorButton::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
    {
        m_pressed = true;
        SetFocus();
        Refresh();
        return;
    }
    bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    // Only a release inside the button that follows a press on it opens the palette. The flag is
    // cleared first because OpenPopup does not return until the palette has closed.
    bool was = m_pressed;
    m_pressed = false;
    Refresh();
    if (was && inside) OpenPopup();
}

void CColorButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
        OpenPopup();
    else
        event.Skip();
}

void CColorButton::Notify(int code, COLORREF color, bool valid)
{
    wxWindow* parent = GetParent();
    if (!parent) return;
    CColorButtonEvent event(EVT_COLORBUTTON_NOTIFY, GetId(), code, color, valid);
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

// Blocks until the popup has ended. It is shown and painted before it takes the focus and the
// mouse, so keys and clicks go to a visible window.
void CColorButton::RunLoop(CColorPopup& popup)
{
    wxRect button(GetScreenPosition(), GetSize());
    int display = wxDisplay::GetFromWindow(this);
    // The client area leaves out the task bar. If the button lies on no display, the first one is
    // used.
    wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : (unsigned)display).GetClientArea();
    popup.Position(PlaceColorPopup(button, popup.GetSize(), work), wxSize(0, 0));
    popup.Show();
    popup.Update();
    popup.SetFocus();
    popup.CaptureMouse();
    wxGUIEventLoop loop;
    // If the popup has already ended, the loop must not start: End ignores further calls, so
    // nothing would make it exit.
    if (!popup.IsEnded()) loop.Run();
    if (popup.HasCapture()) popup.ReleaseMouse();
}

void CColorButton::OpenPopup()
{
    // The nested loop goes on dispatching events, so a second request can arrive while the palette
    // is open.
    if (m_popupOpen) return;
    m_popupOpen = true;
    Refresh();
    Notify(CPN_DROPDOWN, m_color, true);
    // Taken after the drop-down notification, so a colour the parent sets in that handler counts
    // as the one to restore on cancel.
    const COLORREF before = m_color;

    auto* popup = new CColorPopup(this);
    if (m_runPopup)
        m_runPopup(*popup);
    else
        RunLoop(*popup);
    // The result is copied out before Destroy, after which the popup must not be used.
    bool accepted = popup->IsAccepted();
    int picked = popup->GetPicked();
    popup->Hide();
    popup->Destroy();

    if (accepted)
    {
        if (picked == CColorPopup::IndexCustom)
        {
            // Starts from the colour before the popup opened, not from a tracked preview.
            COLORREF chosen = before;
            bool ok = false;
            if (m_chooseColor)
                ok = m_chooseColor(chosen);
            else
            {
                wxColourData& data = SharedColourData();
                data.SetChooseFull(true);
                // Automatic is not a real colour, so the dialog starts from the default colour in
                // that case.
                data.SetColour(Wx(before == kColorAutomatic ? m_defaultColor : before));
                wxColourDialog dlg(ModalDialogOwner(), &data);
                ok = dlg.ShowModal() == wxID_OK;
                if (ok)
                {
                    data = dlg.GetColourData();
                    chosen = ToColorRef(data.GetColour());
                }
            }
            if (ok)
                m_color = chosen;
            else
                accepted = false;
        }
        else if (picked == CColorPopup::IndexDefault)
            m_color = kColorAutomatic;
        else if (picked >= 0)
            m_color = kColors[picked].color;
    }

    // Cleared before the notifications, so their handlers find the palette closed and may open it
    // again.
    m_popupOpen = false;
    if (accepted)
    {
        // Picking the colour already set skips the selection change, but the other events still go
        // out. With tracking, the final colour is reported here even if hovering had already
        // reported it.
        if (m_color != before) Notify(CPN_SELCHANGE, m_color, true);
        Notify(CPN_CLOSEUP, m_color, true);
        Notify(CPN_SELENDOK, m_color, true);
        // Receivers should cast the value back to COLORREF, since kColorAutomatic turns negative
        // where long has 32 bits.
        SendCommand(this, EVT_COLORBUTTON_CHANGED, m_tag, (long)m_color);
    }
    else
    {
        // Only tracking can have changed the colour by now. The extra notification lets a parent
        // that followed the previews return to the old colour.
        if (m_color != before)
        {
            m_color = before;
            Notify(CPN_SELCHANGE, m_color, true);
        }
        Notify(CPN_CLOSEUP, m_color, true);
        Notify(CPN_SELENDCANCEL, m_color, true);
    }
    Refresh();
}

CFontButton::CFontButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS)
{
    // Zeroing the structure also ends the face name: strncpy copies at most LF_FACESIZE - 1 bytes
    // and adds no terminator to a name that fills them.
    std::memset(&m_logFont, 0, sizeof m_logFont);
    wxFont menu = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::strncpy(m_logFont.lfFaceName, menu.GetFaceName().utf8_str().data(), LF_FACESIZE - 1);
    // A negative LOGFONT height means character height rather than cell height; 16 pixels are
    // stored as -16, and FontOf drops the sign.
    m_logFont.lfHeight = -menu.GetPixelSize().y;
    m_logFont.lfWeight = menu.GetNumericWeight();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CFontButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CFontButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CFontButton::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CFontButton::OnKey, this);
}

wxSize CFontButton::DoGetBestSize() const
{
    return FromDIP(wxSize(120, 24));
}

namespace
{
// Starts from the GUI font, so an empty face name, a zero height or a zero weight keeps that
// font's value.
wxFont FontOf(const LOGFONT& lf)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (lf.lfFaceName[0]) font.SetFaceName(wxString::FromUTF8(lf.lfFaceName));
    if (lf.lfHeight != 0) font.SetPixelSize(wxSize(0, std::abs((int)lf.lfHeight)));
    if (lf.lfWeight > 0) font.SetNumericWeight(lf.lfWeight);
    font.SetStyle(lf.lfItalic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetUnderlined(lf.lfUnderline != 0);
    font.SetStrikethrough(lf.lfStrikeOut != 0);
    return font;
}

// Writes only the fields a wxFont supplies here; the others keep what the caller's structure held.
void ToLogFont(const wxFont& font, LOGFONT& lf)
{
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, font.GetFaceName().utf8_str().data(), LF_FACESIZE - 1);
    lf.lfHeight = -font.GetPixelSize().y;
    lf.lfWeight = font.GetNumericWeight();
    lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    lf.lfUnderline = font.GetUnderlined();
    lf.lfStrikeOut = font.GetStrikethrough();
}
} // namespace

void CFontButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxRect content = DrawDropDownButtonFace(this, dc, m_pressed, HasFocus());
    if (!IsEnabled()) return;
    // The sample is drawn at the font's real size, so a large font or a long name would otherwise
    // run over the arrow and the frame.
    dc.SetClippingRegion(content);
    dc.SetFont(FontOf(m_logFont));
    dc.SetTextForeground(m_textColor == kColorAutomatic ? *wxBLACK : Wx(m_textColor));
    dc.DrawText(wxString::FromUTF8(m_logFont.lfFaceName), content.GetTopLeft());
}

void CFontButton::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
    {
        m_pressed = true;
        SetFocus();
        Refresh();
        return;
    }
    bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    bool was = m_pressed;
    m_pressed = false;
    Refresh();
    if (was && inside) ChooseFont();
}

void CFontButton::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
        ChooseFont();
    else
        event.Skip();
}

void CFontButton::ChooseFont()
{
    // Works on a copy, so a cancel leaves the button's font as it was, even if the replacement
    // chooser has already changed its argument.
    LOGFONT chosen = m_logFont;
    bool ok = false;
    if (m_chooseFont)
        ok = m_chooseFont(chosen);
    else
    {
        wxFontData data;
        data.SetInitialFont(FontOf(m_logFont));
        wxFontDialog dlg(ModalDialogOwner(), data);
        ok = dlg.ShowModal() == wxID_OK;
        if (ok) ToLogFont(dlg.GetFontData().GetChosenFont(), chosen);
    }
    if (!ok) return;
    m_logFont = chosen;
    Refresh();
    // Sent after every confirmation, even when the same font was chosen again. The new font is not
    // in the event; it is in m_logFont, which is set before the event goes out.
    SendCommand(this, EVT_FONTBUTTON_CHANGED, m_tag, (long)m_textColor);
}
