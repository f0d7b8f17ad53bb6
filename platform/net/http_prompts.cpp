/*
 * Carries a question from a worker thread to the user-interface thread and brings the answer back.
 * Both question methods work alike: the call copies its arguments into a shared state, posts a
 * task that asks the inner object and fills in that state, then waits until the task reports done
 * or the stop event is set. The process-wide prompts pointer is separate from this and is only
 * stored and read here.
 */
#include "platform/net/http_prompts.h"

#include "platform/net/net_event.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace
{
std::atomic<IHttpPrompts*> g_pPrompts{nullptr};

// Shared between the waiting worker and the posted question, so that an
// answer arriving after the worker gave up writes into live storage only.
struct PromptState
{
    // Guards the fields below from the moment the task is posted; cv is notified after bDone has
    // been set under it.
    std::mutex mutex;
    std::condition_variable cv;
    bool bDone = false;
    bool bAnswer = false;
    CString user, password;
    bool bSave = false;
};
} // namespace

void SetHttpPrompts(IHttpPrompts* pPrompts)
{
    // Only the pointer is kept, so the caller must keep the object alive for as long as it is
    // installed.
    g_pPrompts.store(pPrompts);
}

IHttpPrompts* GetHttpPrompts()
{
    return g_pPrompts.load();
}

CUiThreadHttpPrompts::CUiThreadHttpPrompts(IHttpPrompts& inner, std::function<bool()> isUiThread,
                                           Poster postToUi)
    : m_inner(inner), m_isUiThread(std::move(isUiThread)), m_postToUi(std::move(postToUi))
{
}

bool CUiThreadHttpPrompts::AskLogin(const CString& url, CString& user, CString& password,
                                    bool& bSave)
{
    if (m_isUiThread && m_isUiThread()) return m_inner.AskLogin(url, user, password, bSave);

    auto state = std::make_shared<PromptState>();
    state->user = user;
    state->password = password;
    // The task captures the inner object and the state but not this wrapper, so a late answer
    // needs only the inner object to be still alive.
    IHttpPrompts* pInner = &m_inner;
    m_postToUi(
        [state, pInner, url]
        {
            CString u, p;
            bool bS = false;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                u = state->user;
                p = state->password;
            }
            // Asked with the mutex free: the worker must get it back after each 50 ms wait to test
            // the stop event, which a dialog open under the lock would prevent.
            bool bAnswer = pInner->AskLogin(url, u, p, bS);
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->user = u;
                state->password = p;
                state->bSave = bS;
                state->bAnswer = bAnswer;
                state->bDone = true;
            }
            state->cv.notify_all();
        });

    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->bDone)
    {
        // An answer goes first, because with bDone set the loop ends before the event is tested.
        // Otherwise the event is noticed within about 50 ms, and the caller's arguments stay as
        // they were.
        if (GetStopDownloadEvent().IsSet()) return false;
        state->cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (state->bAnswer)
    {
        user = state->user;
        password = state->password;
        bSave = state->bSave;
    }
    return state->bAnswer;
}

bool CUiThreadHttpPrompts::AskProxyLogin(const CString& url, CString& user, CString& password)
{
    if (m_isUiThread && m_isUiThread()) return m_inner.AskProxyLogin(url, user, password);

    auto state = std::make_shared<PromptState>();
    state->user = user;
    state->password = password;
    IHttpPrompts* pInner = &m_inner;
    m_postToUi(
        [state, pInner, url]
        {
            CString u, p;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                u = state->user;
                p = state->password;
            }
            bool bAnswer = pInner->AskProxyLogin(url, u, p);
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->user = u;
                state->password = p;
                state->bAnswer = bAnswer;
                state->bDone = true;
            }
            state->cv.notify_all();
        });

    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->bDone)
    {
        if (GetStopDownloadEvent().IsSet()) return false;
        state->cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    // After Cancel the caller's user and password are left untouched, whatever the inner object
    // wrote into its copies.
    if (state->bAnswer)
    {
        user = state->user;
        password = state->password;
    }
    return state->bAnswer;
}
