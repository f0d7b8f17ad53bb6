#include "feedreader/engine/job_threads.h"

#include "platform/net/internet_handle_list.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
struct CJob
{
    std::thread thread;
    std::function<void()> stop;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

class CJobThreads
{
public:
    ~CJobThreads() { JoinAll(); }

    void Start(std::function<void()> work, std::function<void()> stop)
    {
        std::list<CJob> ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_jobs.begin(); it != m_jobs.end();)
            {
                auto next = std::next(it);
                if (it->ended->load()) ended.splice(ended.end(), m_jobs, it);
                it = next;
            }
            CJob& job = m_jobs.emplace_back();
            job.stop = std::move(stop);
            job.thread = std::thread(
                [work = std::move(work), flag = job.ended]
                {
                    work();
                    flag->store(true);
                });
        }
        for (CJob& job : ended)
            job.thread.join();
    }

    void JoinAll()
    {
        std::list<CJob> jobs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            jobs.swap(m_jobs);
        }
        for (CJob& job : jobs)
            if (job.stop && !job.ended->load()) job.stop();
        for (CJob& job : jobs)
            job.thread.join();
    }

private:
    std::mutex m_mutex;
    std::list<CJob> m_jobs;
};

CJobThreads& Jobs()
{
    // A job may use the network layer's handle list until it is joined.
    // Making the list first means it is destroyed after the jobs are joined
    // at program end, whichever of the two the program used first.
    CInternetHandleList::Instance();
    static CJobThreads jobs;
    return jobs;
}
} // namespace

void StartJobThread(std::function<void()> work, std::function<void()> stop)
{
    Jobs().Start(std::move(work), std::move(stop));
}

void JoinJobThreads()
{
    Jobs().JoinAll();
}
