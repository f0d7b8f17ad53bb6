// The addresses of new windows that the host browser blocked, in the order
// they were reported. One list per process; it is never shortened while the
// plug-in is loaded. Duplicates are kept. Every call takes the list's lock.
#pragma once

#include "platform/base/cstring.h"

#include <list>
#include <mutex>
#include <vector>

class CBlockedAddressList
{
public:
    static CBlockedAddressList& Instance();

    // Appends a copy of the address; false (nothing kept) for an empty one.
    bool Add(const char* pszAddress);
    long GetCount() const;
    // Every address from the first added on.
    std::vector<CString> GetAll() const;
    // At most nMax addresses, the newest first (the status bar's menu).
    std::vector<CString> GetNewest(size_t nMax) const;

private:
    mutable std::mutex m_lock;
    std::list<CString> m_addresses;
    long m_nCount = 0;
};
