/*
 * Keeps pointers to the handles of running transfers behind one mutex, so that one thread can end
 * the transfers of others. The list does not own the handles: an owner must remove its handle
 * before destroying it.
 */
#include "platform/net/internet_handle_list.h"

#include "platform/base/singleton_holder.h"

#include <algorithm>

CInternetHandleList& CInternetHandleList::Instance()
{
    return *CSingletonHolderT<CInternetHandleList, HolderKind::Strict>::Instance();
}

CInternetHandleList::~CInternetHandleList()
{
    // Waits for a transfer that is inside Add or Remove at exit.
    std::lock_guard<std::mutex> lock(m_mutex);
}

void CInternetHandleList::Add(CInternetHandle* pHandle)
{
    if (!pHandle) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handles.push_back(pHandle);
}

bool CInternetHandleList::Remove(CInternetHandle* pHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_handles.begin(), m_handles.end(), pHandle);
    if (it == m_handles.end()) return false;
    m_handles.erase(it);
    return true;
}

void CInternetHandleList::CloseAll()
{
    // Held across the loop, so that no owner can finish Remove and destroy its handle while Close
    // is being called on it.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (CInternetHandle* pHandle : m_handles)
        pHandle->Close();
    m_handles.clear();
}

size_t CInternetHandleList::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles.size();
}
