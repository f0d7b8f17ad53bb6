#include "platform/net/net_event.h"

CWaitEvent& GetStopDownloadEvent()
{
    // Never destroyed, for the same reason as the handle list: workers may
    // still test it while the process exits.
    static CWaitEvent* pEvent = new CWaitEvent(true, false);
    return *pEvent;
}
