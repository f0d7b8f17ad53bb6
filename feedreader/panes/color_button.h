// Two drop-down push buttons of the options' font and colour page.
// CColorButton shows a colour swatch; a click opens a palette of 40 named
// colours with "Automatic" above and "More Colors..." below (the colour
// dialog). CFontButton shows a face name in its font; a click opens the font
// dialog. Both tell their parent through events: the colour button's
// notifications (selection changed, drop-down opening, popup closed,
// selection accepted, selection cancelled) and, after an accepted choice,
// the changed events with the owner's tag.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

#include <functional>
#include <vector>
#include <wx/control.h>
#include <wx/event.h>
#include <wx/popupwin.h>

// The colour value that means "Automatic".
constexpr COLORREF kColorAutomatic = 0xFF000000;

// The notification codes of the colour button.
enum : int
{
    CPN_SELCHANGE = 0x8000,
    CPN_DROPDOWN = 0x8001,
    CPN_CLOSEUP = 0x8002,
    CPN_SELENDOK = 0x8003,
    CPN_SELENDCANCEL = 0x8004
};

// A notification: GetInt() the code, the colour and whether it is valid.
class CColorButtonEvent : public wxCommandEvent
{
public:
    CColorButtonEvent(wxEventType type, int id, int code, COLORREF color, bool valid)
        : wxCommandEvent(type, id), m_color(color), m_valid(valid)
    {
        SetInt(code);
    }
    wxEvent* Clone() const override { return new CColorButtonEvent(*this); }
    COLORREF GetColor() const { return m_color; }
    bool IsColorValid() const { return m_valid; }

private:
    COLORREF m_color;
    bool m_valid;
};

wxDECLARE_EVENT(EVT_COLORBUTTON_NOTIFY, CColorButtonEvent);
// After an accepted colour (GetInt() the tag, GetExtraLong() the colour) and
// after a confirmed font (GetInt() the tag, GetExtraLong() the text colour).
wxDECLARE_EVENT(EVT_COLORBUTTON_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_FONTBUTTON_CHANGED, wxCommandEvent);

// One colour of the palette.
struct ColorPickerEntry
{
    COLORREF color;
    const char* name;
};
constexpr int kColorPickerCount = 40;
const ColorPickerEntry* ColorPickerTable();

// Where the palette opens: below the button's bottom-left corner, shifted
// to stay inside the work area, above the button when it would leave the
// bottom.
wxPoint PlaceColorPopup(const wxRect& button, const wxSize& popup, const wxRect& work);

class CColorButton;

// The palette popup: layout, hovering, keys and painting. Indexes: 0 .. 39
// the colour cells, -3 "Automatic", -2 "More Colors...", -1 nothing.
class CColorPopup : public wxPopupWindow
{
public:
    enum
    {
        IndexNone = -1,
        IndexCustom = -2,
        IndexDefault = -3
    };
    CColorPopup(CColorButton* pButton);

    int GetHovered() const { return m_hovered; }
    bool IsEnded() const { return m_ended; }
    bool IsAccepted() const { return m_accepted; }
    int GetPicked() const { return m_picked; }
    // The item at a client point, IndexNone for none.
    int HitTest(const wxPoint& point) const;
    wxRect GetItemRect(int index) const;

    // The mouse and key handling of the palette's loop (client points).
    void HandleMouseMove(const wxPoint& point);
    void HandleLeftUp(const wxPoint& point);
    void HandleRightDown();
    // Return, Space, Escape and the four arrows (wx key codes).
    void HandleKey(int keyCode);
    void Hover(int index);
    // Ends the loop: accepted with the picked item, or cancelled.
    void End(bool accepted, int picked);

private:
    void LayOut();
    int Step(int index, bool forward, int step) const;
    bool HasBox(int index) const;
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void DrawItem(wxDC& dc, int index);

    CColorButton* m_pButton;
    wxFont m_font;
    wxRect m_default;
    wxRect m_custom;
    wxRect m_grid;
    int m_hovered = IndexNone;
    int m_current = IndexNone;
    int m_picked = IndexNone;
    bool m_accepted = false;
    bool m_ended = false;
};

class CColorButton : public wxControl
{
public:
    CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    ~CColorButton() override;

    int m_tag = 0;
    COLORREF m_color = kColorAutomatic;
    COLORREF m_defaultColor;
    CString m_defaultText = "Automatic";
    CString m_customText = "More Colors...";
    bool m_popupOpen = false;
    bool m_trackSelection = false;

    // Opens the palette and runs it until an item is picked or it is
    // cancelled, then tells the parent.
    void OpenPopup();
    // What the palette runs: by default a local event loop over the shown
    // popup holding the mouse; tests replace it and drive the popup.
    std::function<void(CColorPopup& popup)> m_runPopup;
    // The colour dialog of "More Colors..."; tests replace it. False for Cancel.
    std::function<bool(COLORREF& color)> m_chooseColor;

    // The colour the swatch shows.
    COLORREF GetShownColor() const { return m_color == kColorAutomatic ? m_defaultColor : m_color; }
    void Notify(int code, COLORREF color, bool valid);
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void RunLoop(CColorPopup& popup);

    bool m_pressed = false;
};

class CFontButton : public wxControl
{
public:
    CFontButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    LOGFONT m_logFont;
    COLORREF m_textColor = kColorAutomatic;
    int m_tag = 0;

    // Opens the font dialog; on OK the button shows the new font and the
    // parent gets EVT_FONTBUTTON_CHANGED.
    void ChooseFont();
    // The font dialog; tests replace it. False for Cancel.
    std::function<bool(LOGFONT& font)> m_chooseFont;
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    bool m_pressed = false;
};

// Draws the face of both buttons: the push frame, the drop-down arrow at the
// right with an etched line before it; answers the content rectangle.
wxRect DrawDropDownButtonFace(wxWindow* window, wxDC& dc, bool pressed, bool focused);
