/*
 * Keeps one process-wide record of hooks under a lock. Installing swaps records and reading
 * returns a copy, so callers run hooks without holding the lock. Scoped records must end in
 * reverse order of their creation, since each restores what it replaced.
 */
#include "feedreader/store/reader_services.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex g_servicesLock;

CReaderServices& Installed()
{
    static CReaderServices services;
    return services;
}

CReaderServices Exchange(CReaderServices services)
{
    std::lock_guard<std::mutex> lock(g_servicesLock);
    // The old record leaves as the return value, so when a caller drops it, its hooks are
    // destroyed after the lock is released.
    std::swap(Installed(), services);
    return services;
}
} // namespace

void InstallReaderServices(CReaderServices services)
{
    Exchange(std::move(services));
}

CReaderServices GetReaderServices()
{
    std::lock_guard<std::mutex> lock(g_servicesLock);
    return Installed();
}

CScopedReaderServices::CScopedReaderServices(CReaderServices services)
    : m_previous(Exchange(std::move(services)))
{
}

CScopedReaderServices::~CScopedReaderServices()
{
    Exchange(std::move(m_previous));
}
