/*
 * Answers key queries from one shared hook when it is set, otherwise from the toolkit. Scoped
 * overrides swap that hook and must end in reverse order, since each puts back what it found.
 */
#include "platform/ui/messages/input_messages.h"

#include <wx/utils.h>

namespace
{
std::function<bool(int)>& KeyHook()
{
    static std::function<bool(int)> hook;
    return hook;
}
} // namespace

bool IsKeyHeld(int nVirtKey)
{
    if (KeyHook()) return KeyHook()(nVirtKey);
    switch (nVirtKey)
    {
    case VK_SHIFT:
        return wxGetKeyState(WXK_SHIFT);
    case VK_CONTROL:
        return wxGetKeyState(WXK_CONTROL);
    case VK_MENU:
        return wxGetKeyState(WXK_ALT);
    default:
        return false;
    }
}

CScopedKeyState::CScopedKeyState(std::function<bool(int nVirtKey)> held) : m_previous(KeyHook())
{
    KeyHook() = std::move(held);
}

CScopedKeyState::~CScopedKeyState()
{
    KeyHook() = std::move(m_previous);
}
