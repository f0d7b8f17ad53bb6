/*
 * Done does nothing here; NotifyDone hands its pointer on to CThreadManagerEx::NotifyDone.
 */
#include "feedreader/store/thread_object.h"

#include "feedreader/store/thread_manager.h"

void CThreadObject::Done(CThreadObjectData*) {}

void CThreadObject::NotifyDone(CThreadObjectData* pData)
{
    CThreadManagerEx::NotifyDone(pData);
}
