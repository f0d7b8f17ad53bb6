// The two halves of a background job: the worker (CThreadObject), whose Run
// is the job body on a worker thread of its own and whose Done is the
// completion on the UI thread, and the job's data (CThreadObjectData), which
// the job manager owns from the moment the job is queued. Job bodies test the
// data's cancelled and abandoned flags between steps and stop early when
// either is set.
#pragma once

#include "platform/base/win_types.h"

#include <atomic>

class CThreadObjectData
{
public:
    CThreadObjectData() = default;
    virtual ~CThreadObjectData() = default;
    CThreadObjectData(const CThreadObjectData&) = delete;
    CThreadObjectData& operator=(const CThreadObjectData&) = delete;

    // Set when the job's queue was emptied while the job ran.
    bool IsCancelled() const { return m_bCancelled.load(std::memory_order_relaxed) != 0; }
    // Set at shutdown on every running job; its completion is never run.
    bool IsAbandoned() const { return m_bAbandoned.load(std::memory_order_relaxed) != 0; }
    // Either flag: the body should stop at its next step.
    bool ShouldStop() const { return IsCancelled() || IsAbandoned(); }
    // The cancelled flag as a byte that a recount can watch while it runs.
    const std::atomic<BYTE>& CancelFlag() const { return m_bCancelled; }

    void SetCancelled() { m_bCancelled.store(1, std::memory_order_relaxed); }
    void SetAbandoned() { m_bAbandoned.store(1, std::memory_order_relaxed); }

private:
    std::atomic<BYTE> m_bCancelled{0};
    std::atomic<BYTE> m_bAbandoned{0};
};

class CThreadObject
{
public:
    virtual ~CThreadObject() = default;

    // The job body, on the worker thread. Its last step, on every path, is
    // NotifyDone with the same data; it must not use the data afterwards.
    virtual void Run(CThreadObjectData* pData) = 0;
    // The completion, on the UI thread, after the body has ended; not called
    // for a cancelled or abandoned job. The base does nothing.
    virtual void Done(CThreadObjectData* pData);

    // Reports the end of the job body to the job manager, which then runs the
    // completion on the UI thread and starts the queue's next job. Reports
    // nothing for abandoned data.
    static void NotifyDone(CThreadObjectData* pData);
};

// A worker for the jobs of an owner that may be destroyed while one of its
// jobs runs (a window): the body is a function of the job's data alone, so a
// running job never touches its owner, and the completion reaches the owner
// through the data. The owner empties its queue as it goes, so no completion
// reaches an owner that is gone. One worker of a kind serves every owner; it
// is made once and never destroyed, so a thread may still call it at exit.
template <class Data> class CDataJob final : public CThreadObject
{
public:
    using Function = void (*)(Data& data);

    CDataJob(Function body, Function done) : m_body(body), m_done(done) {}

    void Run(CThreadObjectData* pData) override
    {
        if (pData) m_body(*static_cast<Data*>(pData));
        NotifyDone(pData);
    }
    void Done(CThreadObjectData* pData) override
    {
        if (pData && m_done) m_done(*static_cast<Data*>(pData));
    }

private:
    Function m_body;
    Function m_done;
};
