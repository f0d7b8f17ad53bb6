/*
 * Translates a wxWidgets key-down or mouse wheel event into a Windows-style message in one
 * function. Wheel events are handled first; keys then go through a small table of special keys,
 * and what is left must be a letter or a digit.
 */
#include "host/host_keys.h"

#include "platform/ui/messages/child_window.h"

#include <wx/event.h>
#include <wx/window.h>

bool MessageFromEvent(const wxEvent& event, MSG* pMsg)
{
    // Filled locally and copied out only on success, so *pMsg is unchanged when the result is
    // false.
    MSG msg{};
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    msg.hwnd = window ? HandleFromWxWindow(window) : nullptr;
    msg.time = (DWORD)event.GetTimestamp();
    if (event.GetEventType() == wxEVT_MOUSEWHEEL)
    {
        const auto& wheel = static_cast<const wxMouseEvent&>(event);
        msg.message = WM_MOUSEWHEEL;
        // The mask stops the sign from spreading: a rotation of -120 becomes 0xFF88, giving a
        // wParam of 0xFF880000.
        msg.wParam = (WPARAM)(((unsigned)(short)wheel.GetWheelRotation() & 0xFFFF) << 16);
        *pMsg = msg;
        return true;
    }
    if (event.GetEventType() != wxEVT_KEY_DOWN) return false;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    msg.message = WM_KEYDOWN;
    static const struct
    {
        int wx;
        int vk;
    } kKeys[] = {{WXK_TAB, VK_TAB},
                 {WXK_F4, VK_F4},
                 {WXK_NUMPAD_DECIMAL, VK_DECIMAL},
                 {WXK_BROWSER_BACK, VK_BROWSER_BACK},
                 {WXK_BROWSER_FORWARD, VK_BROWSER_FORWARD},
                 {WXK_BROWSER_REFRESH, VK_BROWSER_REFRESH},
                 {WXK_BROWSER_STOP, VK_BROWSER_STOP},
                 {WXK_BROWSER_HOME, VK_BROWSER_HOME}};
    int code = key.GetKeyCode();
    for (const auto& k : kKeys)
        if (code == k.wx)
        {
            msg.wParam = (WPARAM)k.vk;
            *pMsg = msg;
            return true;
        }
    // Virtual codes of letters are the capitals' ASCII codes, so 'a' (97) becomes 65; digits
    // already match theirs.
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    if (!(code >= 'A' && code <= 'Z') && !(code >= '0' && code <= '9')) return false;
    msg.wParam = (WPARAM)code;
    *pMsg = msg;
    return true;
}
