// CUpdateNewsBot: the feed update job of the queue "UpdateNews". It fetches
// and parses a list of channels (or, for the automatic run, every channel
// that is due) one after the other, stores the downloaded ones a few at a
// time in one transaction each, shows progress in the status bar's update
// pane and tells the plug-in window about new items; its completion
// announces the run's total and starts the count job.
#pragma once

#include "feedreader/engine/thread_object.h"

#include <cstdint>
#include <vector>

class CUpdateNewsThreadData : public CThreadObjectData
{
public:
    std::vector<int32_t> m_ids; // in update order
    long m_nTotal = 0;          // new items not announced per channel
    long m_nFailed = 0;         // channels whose download failed (not 304)
    bool m_bGone = false;       // a channel answered 410
    bool m_bAutomatic = false;  // the timer's run
};

class CUpdateNewsBot : public CThreadObject
{
public:
    static constexpr UINT IdsUpdatingChannel = 227;
    static constexpr UINT IdsNewMessagesReceived = 580;
    static constexpr UINT IdsChannelsUpdated = 225;
    static constexpr UINT IdsYouHaveReceived = 106;
    static constexpr UINT IdsChannelsFailed = 4231;

    // Clears "stopdownload" and queues a run over the ids (the due channels
    // when automatic). A run asked for while another runs waits for it.
    void Start(const std::vector<int32_t>& ids, bool bAutomatic);

    void Run(CThreadObjectData* pData) override;
    void Done(CThreadObjectData* pData) override;
};

// The update worker every owner (the plug-in's timer, the tree's Update
// commands) queues its runs on. It keeps no state of its own and is made once
// and never destroyed, so a run, or its completion, that outlives the window
// which started it never reaches a destroyed object.
CUpdateNewsBot& UpdateNewsJob();
