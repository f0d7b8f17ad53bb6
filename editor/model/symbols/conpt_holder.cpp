/*
 * Resolves a connection-point list along a chain of parents: the nearest holder whose own flag is
 * set supplies it. A holder deletes its list only while that flag is set, so flag and pointer have
 * to change together. Copies are made in full, so two holders do not share an owned list.
 */
#include "editor/model/symbols/conpt_holder.h"

#include <new>

void CInheritableHolder::SetOwnFlags(int value)
{
    for (int i = 0;; ++i)
    {
        int* flag = GetFlagPtr(i);
        if (!flag) break;
        *flag = value;
    }
}

void CInheritableHolder::Detach(int bMakeCopy)
{
    // The copy has to come first, since it reads the inherited list through the parent.
    if (bMakeCopy) MakeOwnCopy();
    m_pParent = nullptr;
}

CConPtHolder::CConPtHolder()
{
    SetOwnFlags(0);
    ClearOwn();
}

CConPtHolder& CConPtHolder::operator=(const CConPtHolder& o)
{
    // Without this test, clearing the own list would destroy the source as well.
    if (&o == this) return *this;
    ClearOwnList();
    m_pParent = o.m_pParent;
    m_bOwn = o.m_bOwn;
    if (o.m_bOwn && o.m_pList)
    {
        m_pList = new (std::nothrow) CConPtList;
        if (m_pList) m_pList->CopyFrom(*o.m_pList);
    }
    return *this;
}

void CConPtHolder::ClearOwnList()
{
    if (m_bOwn) delete m_pList;
    m_pList = nullptr;
    m_bOwn = 0;
}

CConPtList** CConPtHolder::FindListField(int bNoInherit)
{
    for (CConPtHolder* h = this; h; h = static_cast<CConPtHolder*>(h->m_pParent))
    {
        if (h->m_bOwn) return &h->m_pList;
        if (bNoInherit) break;
    }
    return nullptr;
}

CConPtList* CConPtHolder::GetList(int bNoInherit)
{
    CConPtList** field = FindListField(bNoInherit);
    return field ? *field : nullptr;
}

int CConPtHolder::SetListCopy(const CConPtList* list)
{
    ClearOwnList();
    if (!list) return 1;
    CConPtList* copy = new (std::nothrow) CConPtList;
    if (!copy) return 0;
    copy->CopyFrom(*list);
    m_pList = copy;
    m_bOwn = 1;
    return 1;
}

void CConPtHolder::MakeOwnCopy()
{
    if (!m_pParent) return;
    CConPtList* effective = GetList(0);
    // An own list needs no copy, and SetListCopy would delete it before reading it.
    if (effective && effective != m_pList) SetListCopy(effective);
}

int CConPtHolder::AddConPt(const CFloatPoint& pos, const char* name, int flag, int id)
{
    if (!m_bOwn || !m_pList)
    {
        // A holder that was inheriting starts with an empty list here, so the parent's points are
        // no longer shown.
        ClearOwnList();
        m_pList = new (std::nothrow) CConPtList;
        if (!m_pList) return -1;
        m_bOwn = 1;
    }
    return m_pList->Add(pos, name, flag, 0, id);
}
