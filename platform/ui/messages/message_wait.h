// Waiting on the UI thread without freezing it: the wait watches a set of
// events and meanwhile delivers queued window messages, timers and toolkit
// events, as a message loop does. On other threads it is a plain wait.
#pragma once

#include "platform/base/wait_event.h"
#include "platform/base/win_types.h"

// True as soon as one of the events is set (an auto-reset event is consumed),
// false when dwMilliseconds (INFINITE: no limit) pass first. Messages handled
// meanwhile do not extend the time-out.
bool WaitWithMessageLoop(CWaitEvent* const* pHandles, int nCount, DWORD dwMilliseconds);

// Delivers the messages and toolkit events queued for the UI thread, without
// waiting for new ones. Does nothing on other threads.
void PumpPendingMessages();
