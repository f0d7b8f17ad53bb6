// The list of open network transfers. Every transfer a request starts is
// registered here, so that shutdown can close them all: closing a handle makes
// the transfer that owns it fail at its next check (within a poll interval),
// however long the peer keeps it waiting.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

class CInternetHandle
{
public:
    void Close() { m_bClosed.store(true); }
    bool IsClosed() const { return m_bClosed.load(); }

private:
    std::atomic<bool> m_bClosed{false};
};

class CInternetHandleList
{
public:
    // The one process-wide list, made on first use and destroyed at exit;
    // the first use after that throws std::logic_error("Dead Reference
    // Detected"), the next makes a fresh list.
    static CInternetHandleList& Instance();
    CInternetHandleList() = default;
    ~CInternetHandleList();
    CInternetHandleList(const CInternetHandleList&) = delete;
    CInternetHandleList& operator=(const CInternetHandleList&) = delete;

    void Add(CInternetHandle* pHandle);
    // Removes the first equal entry; false when the handle was not listed
    // (CloseAll has already closed it).
    bool Remove(CInternetHandle* pHandle);
    // Closes every listed handle and empties the list, so that no handle is
    // closed twice.
    void CloseAll();
    size_t GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<CInternetHandle*> m_handles;
};
