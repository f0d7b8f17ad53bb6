/*
 * Remembers whether the constructor began a busy cursor, so the destructor ends only that one.
 */
#include "platform/ui/resources/wait_cursor.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

CWaitCursor::CWaitCursor()
{
    if (wxTheApp && wxIsMainThread())
    {
        wxBeginBusyCursor();
        m_bShown = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_bShown) wxEndBusyCursor();
}
