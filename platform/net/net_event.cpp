#include "platform/net/net_event.h"

CWaitEvent& GetStopDownloadEvent()
{
    static CWaitEvent event(true, false);
    return event;
}
