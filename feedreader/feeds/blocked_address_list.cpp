/*
 * Keeps reported addresses in one mutex-guarded list and returns them as separate vectors, so
 * callers walk a result without holding the lock.
 */
#include "feedreader/feeds/blocked_address_list.h"

CBlockedAddressList& CBlockedAddressList::Instance()
{
    static CBlockedAddressList list;
    return list;
}

bool CBlockedAddressList::Add(const char* pszAddress)
{
    // An empty address could not be opened from the menu: it is not kept.
    if (!pszAddress || !*pszAddress) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_addresses.emplace_back(pszAddress);
    // Counted after the append under the same lock, so the count matches the list's size.
    ++m_nCount;
    return true;
}

long CBlockedAddressList::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nCount;
}

std::vector<CString> CBlockedAddressList::GetAll() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return std::vector<CString>(m_addresses.begin(), m_addresses.end());
}

std::vector<CString> CBlockedAddressList::GetNewest(size_t nMax) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CString> newest;
    // Walks from the back: with A, B, C stored, nMax 2 gives C, B.
    for (auto it = m_addresses.rbegin(); it != m_addresses.rend() && newest.size() < nMax; ++it)
        newest.push_back(*it);
    return newest;
}
