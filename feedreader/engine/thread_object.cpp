/*
 * Supplies the empty default completion and forwards end reports to the manager.
 */
#include "feedreader/engine/thread_object.h"

#include "feedreader/engine/thread_manager.h"

void CThreadObject::Done(CThreadObjectData*) {}

void CThreadObject::NotifyDone(CThreadObjectData* pData)
{
    CThreadManagerEx::NotifyDone(pData);
}
