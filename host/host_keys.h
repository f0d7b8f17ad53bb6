// The host's keys and wheel turns as the messages a plug-in's message filter
// reads: WM_KEYDOWN with the key's virtual code, WM_MOUSEWHEEL with the
// distance in the high word, the window and the time of the event.
#pragma once

#include "platform/ui/messages/input_messages.h"

class wxEvent;

// False for an event that is neither, or a key the filters never read.
bool MessageFromEvent(const wxEvent& event, MSG* pMsg);
