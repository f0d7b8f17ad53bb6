// The process-wide "stopdownload" event: a manual-reset CWaitEvent, made
// non-signalled on first use. Any thread may set it; every network step tests
// it with a zero wait and stops quietly when it is set.
#pragma once

#include "platform/base/wait_event.h"

CWaitEvent& GetStopDownloadEvent();
