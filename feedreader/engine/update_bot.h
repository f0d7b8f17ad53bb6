// CUpdateBot: the count job of the queue "UpdateBot". It recomputes the
// cached counts of every channel marked dirty and tells the plug-in window
// (message 3034). Only the newest count job matters: starting one cancels
// the one that runs and drops the waiting ones.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/store/critical_object.h"
#include "feedreader/store/singleton_base.h"

class CUpdateBot : public CSingletonBaseT<CUpdateBot>, public CCriticalObject, public CThreadObject
{
public:
    CUpdateBot() = default;
    ~CUpdateBot() override;

    void Start();
    void Run(CThreadObjectData* pData) override;
};
