#include "platform/net/internet_handle_list.h"

#include <algorithm>

CInternetHandleList& CInternetHandleList::Instance()
{
    // Never destroyed: a transfer left running on a detached worker may still
    // remove its handle while the process exits.
    static CInternetHandleList* pList = new CInternetHandleList;
    return *pList;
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
