// Keyboard and mouse messages as a host hands them to a plug-in's message
// filter: the message record, the message and key numbers the filters test,
// and whether a modifier key is held now. The key state comes from the
// window system; tests install their own answer with CScopedKeyState.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <functional>

typedef struct HWND__* HWND;

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
// A message handed on to a hosted control; lParam points at the MSG.
constexpr UINT WM_FORWARDMSG = 0x037F;

constexpr int VK_TAB = 0x09;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_F4 = 0x73;
constexpr int VK_BROWSER_BACK = 0xA6;
constexpr int VK_BROWSER_FORWARD = 0xA7;
constexpr int VK_BROWSER_REFRESH = 0xA8;
constexpr int VK_BROWSER_STOP = 0xA9;
constexpr int VK_BROWSER_HOME = 0xAC;

// The wheel distance of a WM_MOUSEWHEEL (the high word of wParam, signed).
inline short WheelDelta(WPARAM wParam)
{
    return (short)((wParam >> 16) & 0xFFFF);
}

// Whether the key (VK_SHIFT, VK_CONTROL or VK_MENU) is held now.
bool IsKeyHeld(int nVirtKey);

// Answers IsKeyHeld for its lifetime, then restores the answer it replaced.
class CScopedKeyState
{
public:
    explicit CScopedKeyState(std::function<bool(int nVirtKey)> held);
    ~CScopedKeyState();
    CScopedKeyState(const CScopedKeyState&) = delete;
    CScopedKeyState& operator=(const CScopedKeyState&) = delete;

private:
    std::function<bool(int)> m_previous;
};
