/*
 * Keeps an object's document pointer through copying, and lets a group member swap between object
 * pointer and id.
 */
#include "editor/model/diagram_object.h"

#include "editor/model/obj_list.h"

CDiagramObject::CDiagramObject(CZarnDoc* pDoc) : m_pDoc(pDoc) {}

CDiagramObject::CDiagramObject(const CDiagramObject& other) : CDiagramItem(other), m_pDoc(other.m_pDoc) {}

CDiagramObject& CDiagramObject::operator=(const CDiagramObject& other)
{
    if (this != &other)
    {
        CDiagramItem::operator=(other);
        m_pDoc = other.m_pDoc;
    }
    return *this;
}

void CGroupMember::Resolve(CObjList* pList)
{
    if (!pList)
        return;
    m_pObj = (m_nId != -1) ? pList->FindById(m_nId) : nullptr;
    // An id that finds no object becomes -1, so the member counts as empty; without a list both
    // fields stay.
    if (!m_pObj)
        m_nId = -1;
}

int CGroupMember::StoreId()
{
    m_nId = m_pObj ? m_pObj->GetId() : -1;
    return m_nId;
}
