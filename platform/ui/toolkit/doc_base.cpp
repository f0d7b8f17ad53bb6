/*
 * Keeps a document's flag, path, title and lists of observers and items, and passes the first
 * three on to wxDocument. Updates go out along two paths, to observers and wx views or to embedded
 * items, each over a copy of its list. The lists hold plain pointers that the document does not
 * own, so observers must unregister before they go.
 */
#include "platform/ui/toolkit/doc_base.h"

#include "platform/base/paths.h"

#include <algorithm>

CDocBase::CDocBase() = default;

CDocBase::~CDocBase()
{
    // Items can outlive the document; clearing their back pointers keeps them from reaching a
    // destroyed one.
    for (CDocItem* pItem : m_items)
        pItem->m_pDocument = nullptr;
}

void CDocBase::SetModifiedFlag(BOOL bModified)
{
    // The call below names wxDocument because the overriding Modify would come straight back here
    // and recurse without end.
    m_bModified = bModified ? TRUE : FALSE;
    // Keep wx's own flag in step for its close prompt and title marks.
    wxDocument::Modify(m_bModified != 0);
}

bool CDocBase::OnNewDocument()
{
    // Clearing comes first: when it fails, flag and path are still untouched.
    if (!DeleteContents()) return false;
    SetModifiedFlag(FALSE);
    m_strPathName.Empty();
    // wx's version asks the manager for a name, so it runs only when there is one.
    if (GetDocumentManager()) return wxDocument::OnNewDocument();
    return true;
}

void CDocBase::SetPathName(const char* pszPath, BOOL /*bAddToMRU*/)
{
    m_strPathName = pszPath ? pszPath : "";
    wxDocument::SetFilename(wxString::FromUTF8(m_strPathName.GetString()), false);
    SetTitle(PathFileName(m_strPathName));
}

void CDocBase::SetTitle(const CString& title)
{
    m_strTitle = title;
    wxDocument::SetTitle(wxString::FromUTF8(title.GetString()));
}

void CDocBase::AddViewObserver(IDocViewObserver* pObserver)
{
    if (pObserver &&
        std::find(m_observers.begin(), m_observers.end(), pObserver) == m_observers.end())
        m_observers.push_back(pObserver);
}

void CDocBase::RemoveViewObserver(IDocViewObserver* pObserver)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pObserver),
                      m_observers.end());
}

void CDocBase::UpdateAllViews(void* pSender, LPARAM lHint, void* pHint)
{
    // Observers may unregister while being told; walk a copy.
    std::vector<IDocViewObserver*> observers = m_observers;
    // The sender is compared by address, so it must pass its IDocViewObserver pointer.
    for (IDocViewObserver* pObserver : observers)
        if (pObserver != pSender) pObserver->OnDocUpdate(this, pSender, lHint, pHint);
    // wx's views get neither sender nor hint.
    if (!GetViews().IsEmpty()) wxDocument::UpdateAllViews(nullptr, nullptr);
}

BOOL CDocBase::OnNewEmbedding(IStorage* /*pStorage*/)
{
    // Set first, so a DeleteContents override already sees an embedded document.
    m_bEmbedded = TRUE;
    return OnNewDocument() ? TRUE : FALSE;
}

BOOL CDocBase::OnSaveEmbedding(IStorage* /*pStorage*/)
{
    return FALSE;
}

void CDocBase::AddItem(CDocItem* pItem)
{
    if (!pItem || std::find(m_items.begin(), m_items.end(), pItem) != m_items.end()) return;
    pItem->m_pDocument = this;
    m_items.push_back(pItem);
}

void CDocBase::RemoveItem(CDocItem* pItem)
{
    auto it = std::find(m_items.begin(), m_items.end(), pItem);
    if (it == m_items.end()) return;
    (*it)->m_pDocument = nullptr;
    m_items.erase(it);
}

void CDocBase::UpdateAllItems(CDocBase* pSender, LPARAM lHint, void* pHint, int nAspect)
{
    std::vector<CDocItem*> items = m_items;
    // Unlike the observers' walk, this one skips nobody.
    for (CDocItem* pItem : items)
        pItem->OnUpdate(pSender, lHint, pHint, nAspect);
}
