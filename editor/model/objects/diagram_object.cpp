/*
 * Implements copying of diagram objects, the switch between identifiers and pointers in group
 * members, and the draw marks kept for each thread. The mark setters write to the marks installed
 * on the calling thread, or to the object when there are none. Installed marks form a chain
 * through m_pPrevious, so they must be destroyed on their own thread in reverse order of creation.
 */
#include "editor/model/objects/diagram_object.h"

#include "editor/model/objects/obj_list.h"

CDiagramObject::CDiagramObject(CZarnDoc* pDoc) : m_pDoc(pDoc) {}

CDiagramObject::CDiagramObject(const CDiagramObject& other) : CDiagramItem(), m_pDoc(other.m_pDoc)
{
    m_nId = other.m_nId;
}

CDiagramObject& CDiagramObject::operator=(const CDiagramObject& other)
{
    if (this != &other)
    {
        // Assigning a default item clears the selection and marks but also sets the identifier to
        // -1, so m_nId has to be copied after it.
        CDiagramItem::operator=(CDiagramItem());
        m_nId = other.m_nId;
        m_bVertPending = m_bHorzPending = m_bDrawnInChain = m_bSavedDrawnInChain = FALSE;
        m_nWorkCount = 0;
        m_bInMoveSet = m_bShadowOutlineMade = m_bSavedShadowOutlineMade = FALSE;
        m_pDoc = other.m_pDoc;
        m_nLockFlags = 0;
        m_bDrag = FALSE;
        m_pStaple = nullptr;
        m_pGroup = nullptr;
    }
    return *this;
}

void CGroupMember::Resolve(CObjList* pList)
{
    if (!pList) return;
    m_pObj = (m_nId != -1) ? pList->FindById(m_nId) : nullptr;
    if (!m_pObj) m_nId = -1;
}

int CGroupMember::StoreId()
{
    m_nId = m_pObj ? m_pObj->GetId() : -1;
    return m_nId;
}

void CDiagramObject::SetDrawnInChain(BOOL bOn)
{
    if (CDrawPassMarks* p = CDrawPassMarks::Current())
        p->Set(this, CDrawPassMarks::kDrawnInChain, bOn);
    else
        m_bDrawnInChain = bOn;
}

void CDiagramObject::SetShadowOutlineMade(BOOL bOn)
{
    if (CDrawPassMarks* p = CDrawPassMarks::Current())
        p->Set(this, CDrawPassMarks::kShadowOutlineMade, bOn);
    else
        m_bShadowOutlineMade = bOn;
}

thread_local CDrawPassMarks* CDrawPassMarks::t_pCurrent = nullptr;

CDrawPassMarks::CDrawPassMarks() : m_pPrevious(t_pCurrent)
{
    t_pCurrent = this;
}

CDrawPassMarks::~CDrawPassMarks()
{
    t_pCurrent = m_pPrevious;
}

void CDrawPassMarks::Restore()
{
    // Without a saved copy the current marks stay as they are.
    if (m_saved.empty()) return;
    m_marks = std::move(m_saved.back().marks);
    m_counters = std::move(m_saved.back().counters);
    m_saved.pop_back();
}
