/*
 * Implements the ordered object list and two helpers that speed up searching it while they are in
 * scope. A CObjIdIndexScope hooks a hash table from identifier to object onto the list, and a
 * CObjPositionsScope hooks on a table from object to position; FindById and IndexOf use them when
 * present and walk the list otherwise. Renumbering, resolving and storing identifiers are passes
 * over the whole list. Each scope unhooks itself on leaving, so the list must outlive it.
 */
#include "editor/model/objects/obj_list.h"

#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

#include <new>

void CDiagramList::DeleteAll()
{
    // Take each entry out before deleting it, so that a destructor that
    // looks at the list never sees a dead entry.
    while (!CObList::IsEmpty())
        delete RemoveHead();
}

void CObjList::DeleteAll()
{
    // The counts are reset after the deletions, so destructors that run here still see the old
    // ones.
    CDiagramList::DeleteAll();
    m_nFigCount = 0;
    m_nConCount = 0;
}

bool CObjList::HasGroupedObj() const
{
    for (POSITION pos = GetHeadPosition(); pos;)
        if (GetNextObj(pos)->IsGrouped()) return true;
    return false;
}

// Returns the number of objects, with both limits -1 for an empty list. Identifiers of -1 take
// part, so one such object makes the lowest -1.
int CObjList::GetIdRange(int& nLowest, int& nHighest) const
{
    nLowest = -1;
    nHighest = -1;
    // Needed because the starting value -1 would otherwise pass for a lowest identifier below all
    // the usual ones.
    bool first = true;
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        int nId = GetNextObj(pos)->GetId();
        if (first || nId < nLowest) nLowest = nId;
        if (first || nId > nHighest) nHighest = nId;
        first = false;
    }
    return GetCount();
}

// Moving index 0 to 2 in A B C D inserts A after C and drops the old entry, giving B C A D. Moving
// 3 to 1 inserts D before B, giving A D B C. NULL means that nothing moved, also when both indexes
// are equal.
CDiagramObject* CObjList::MoveToIndex(int nFrom, int nTo)
{
    int nCount = GetCount();
    if (nFrom == nTo || nFrom < 0 || nTo < 0 || nFrom >= nCount || nTo >= nCount) return nullptr;
    POSITION posFrom = FindIndex(nFrom);
    CDiagramObject* pObj = GetObjAt(posFrom);
    // The new node goes in before the old one is taken out, so running out
    // of memory leaves the list as it was. With the entry still in place,
    // the entry now at index to is the one the moved entry must follow
    // (moving back) or precede (moving forward).
    POSITION posMoved = nullptr;
    try
    {
        POSITION posTo = FindIndex(nTo);
        posMoved = nFrom < nTo ? InsertAfter(posTo, pObj) : InsertBefore(posTo, pObj);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    RemoveAt(posFrom);
    // Must follow RemoveAt: Moved compares the list's count with the counted one, and until the
    // old entry is out the count is one too high.
    if (m_pPositions) m_pPositions->Moved(posMoved, nFrom, nTo);
    return pObj;
}

// With duplicate identifiers the first object in the list is found. The index agrees when filled
// by its scope, since that inserts in list order and Insert refuses later duplicates.
CDiagramObject* CObjList::FindById(int nId) const
{
    if (nId == -1) return nullptr;
    if (m_pIdIndex) return m_pIdIndex->Find(nId);
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = GetNextObj(pos);
        if (pObj->GetId() == nId) return pObj;
    }
    return nullptr;
}

int CObjList::IndexOf(const CDiagramObject* pObj) const
{
    if (m_pPositions) return m_pPositions->IndexOf(pObj);
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i)
        if (GetNextObj(pos) == pObj) return i;
    return -1;
}

// Kept identifiers are not checked against the counter, so the caller must start it where it
// cannot run into them. Group nodes hold their own copies and take the new numbers through
// StoreIds.
void CObjList::Renumber(int& nCounter, int nKeepLimit)
{
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = GetNextObj(pos);
        int nId = pObj->GetId();
        if (nKeepLimit != 0 && nId >= 0 && nId < nKeepLimit) continue;
        pObj->SetId(nCounter++);
    }
}

void CObjList::ResolveIds(CObjList* pList)
{
    // All figures must have dropped their attached connectors before the pass below, where
    // connectors report to their end figures; in a single pass a figure standing later in the list
    // would lose those already reported.
    if (m_nFigCount > 0)
    {
        for (POSITION pos = GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = GetNextObj(pos);
            if (pObj->GetKind() == OBJKIND_FIGURE) pObj->m_nWorkCount = pObj->ClearAttachedCons();
        }
    }
    CObjIdIndexScope ids(pList);
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = GetNextObj(pos);
        pObj->ResolveIds(pList);
        if (pObj->GetKind() == OBJKIND_CONNECTOR) pObj->NotifyEndFigures();
    }
}

void CObjIdTable::Clear()
{
    m_slots.clear();
    m_nUsed = 0;
    m_nShift = 32;
}

// Picks a power of two with at least twice n slots: 20 entries get 64, up to 8 get 16. The table
// does not shrink.
void CObjIdTable::Reserve(size_t n)
{
    size_t nSlots = 16;
    while (nSlots < 2 * n)
        nSlots *= 2;
    if (nSlots > m_slots.size()) Grow(nSlots);
}

void CObjIdTable::Grow(size_t nSlots)
{
    std::vector<Slot> old(nSlots, Slot{0, nullptr});
    old.swap(m_slots);
    // The shift is 32 less the exponent of the slot count, so 16 slots give 28.
    m_nShift = 32;
    for (size_t n = nSlots; n > 1; n /= 2)
        --m_nShift;
    // Insert counts the entries again as it puts them into the new slots. The new size is at least
    // double, so it does not grow the table once more.
    m_nUsed = 0;
    for (const Slot& slot : old)
        if (slot.pObj) Insert(slot.nId, slot.pObj);
}

CDiagramObject* CObjIdTable::Find(int nId) const
{
    // Also covers a table without slots, where the mask below would be meaningless.
    if (m_nUsed == 0) return nullptr;
    // Probes slot after slot, wrapping at the end. Insert keeps at least half the slots free, so
    // the search meets a free one and ends.
    for (size_t i = Home(nId);; i = (i + 1) & (m_slots.size() - 1))
    {
        const Slot& slot = m_slots[i];
        if (!slot.pObj) return nullptr;
        if (slot.nId == nId) return slot.pObj;
    }
}

bool CObjIdTable::Insert(int nId, CDiagramObject* pObj)
{
    // A null pointer marks a free slot and so cannot be stored as an entry.
    if (!pObj) return false;
    // Grows before the table would be more than half full: 16 slots take 8 entries, and the ninth
    // doubles them to 32.
    if (2 * (m_nUsed + 1) > m_slots.size()) Grow(m_slots.empty() ? 16 : 2 * m_slots.size());
    size_t i = Home(nId);
    for (; m_slots[i].pObj; i = (i + 1) & (m_slots.size() - 1))
        if (m_slots[i].nId == nId) return false;
    m_slots[i] = Slot{nId, pObj};
    ++m_nUsed;
    return true;
}

void CObjIdTable::Erase(int nId)
{
    if (m_nUsed == 0) return;
    const size_t nMask = m_slots.size() - 1;
    size_t i = Home(nId);
    // The pointer is tested as well as the identifier, because an erased slot keeps its old
    // identifier.
    for (; m_slots[i].nId != nId || !m_slots[i].pObj; i = (i + 1) & nMask)
        if (!m_slots[i].pObj) return;
    // Close the gap: each entry after it in the run moves back into the
    // freed slot when its home does not lie between the two, so that every
    // look-up still meets its entry before a free slot.
    for (size_t j = (i + 1) & nMask; m_slots[j].pObj; j = (j + 1) & nMask)
    {
        const size_t nHome = Home(m_slots[j].nId);
        // The second form is for a run that wraps round the end. With the gap at 15 and an entry
        // at 0, home 15 moves back into the gap, while home 0 stays.
        const bool bStays = i <= j ? (i < nHome && nHome <= j) : (i < nHome || nHome <= j);
        if (bStays) continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i].pObj = nullptr;
    --m_nUsed;
}

CObjIdIndexScope::CObjIdIndexScope(CObjList* pList)
{
    // A nested scope finds the outer index in place and does nothing, so its end does not unhook
    // the outer one.
    if (!pList || pList->m_pIdIndex) return;
    m_index.Reserve((size_t)pList->GetCount());
    for (POSITION pos = pList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pList->GetNextObj(pos);
        m_index.Insert(pObj->GetId(), pObj);
    }
    m_pList = pList;
    // Hooked on last, so if filling the table throws, the list is not left pointing at a partial
    // index.
    m_pList->m_pIdIndex = &m_index;
}

CObjIdIndexScope::~CObjIdIndexScope()
{
    if (m_pList) m_pList->m_pIdIndex = nullptr;
}

// Just hooks itself on; the positions are counted at the first IndexOf.
CObjPositionsScope::CObjPositionsScope(CObjList* pList)
{
    if (!pList || pList->m_pPositions) return;
    m_pList = pList;
    m_pList->m_pPositions = this;
}

CObjPositionsScope::~CObjPositionsScope()
{
    if (m_pList) m_pList->m_pPositions = nullptr;
}

// Patches the table after a move instead of recounting it. For A B C D with 0 moved to 2, the list
// is now B C A D: A is set to 2, then walking back C to 1 and B to 0.
void CObjPositionsScope::Moved(POSITION posMoved, int nFrom, int nTo)
{
    // The table is not counted yet or out of date; the next IndexOf rebuilds it.
    if (m_nCounted != m_pList->GetCount()) return;
    auto set = [this](const CDiagramObject* pObj, int i)
    {
        auto it = m_positions.find(pObj);
        if (it != m_positions.end()) it->second = i;
    };
    POSITION pos = posMoved;
    set(m_pList->GetObjAt(pos), nTo);
    // The entries between the old and the new place shift by one toward
    // the old place.
    if (nFrom < nTo)
    {
        m_pList->GetPrev(pos);
        for (int i = nTo - 1; i >= nFrom && pos; --i)
            set(m_pList->GetPrevObj(pos), i);
    }
    else
    {
        m_pList->GetNext(pos);
        for (int i = nTo + 1; i <= nFrom && pos; ++i)
            set(m_pList->GetNextObj(pos), i);
    }
}

int CObjPositionsScope::IndexOf(const CDiagramObject* pObj)
{
    // A changed count is the sole sign that the table is out of date, so a change of order at
    // equal count must be reported through Moved.
    if (m_nCounted != m_pList->GetCount())
    {
        m_positions.clear();
        m_positions.reserve(m_pList->GetCount());
        int i = 0;
        for (POSITION pos = m_pList->GetHeadPosition(); pos; ++i)
            m_positions.emplace(m_pList->GetNextObj(pos), i);
        m_nCounted = m_pList->GetCount();
    }
    auto it = m_positions.find(pObj);
    return it == m_positions.end() ? -1 : it->second;
}

void CObjList::StoreIds()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextObj(pos)->StoreIds();
}

void CObjList::ClearDragFlags()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextObj(pos)->m_bDrag = FALSE;
}

// Saves one level: a second call before PopMarks overwrites the saved marks.
void CObjList::PushMarks()
{
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = GetNextObj(pos);
        pObj->m_bSavedCascadeMark = pObj->m_bCascadeMark;
        pObj->m_bCascadeMark = FALSE;
    }
}

// Joins the saved marks with those set since PushMarks, so an object marked at either time ends up
// marked.
void CObjList::PopMarks()
{
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = GetNextObj(pos);
        pObj->m_bCascadeMark = (pObj->m_bCascadeMark || pObj->m_bSavedCascadeMark) ? TRUE : FALSE;
    }
}

// Stops at the first numbered staple, so the unnumbered ones must stand together at the head of
// the list; any further back stay.
int CStapleList::RemoveUnnumbered()
{
    int nRemoved = 0;
    while (!IsEmpty() && GetHeadObj()->GetId() == -1)
    {
        auto* pStaple = static_cast<CStaple*>(GetHeadObj());
        // The tied objects stop pointing at it before it goes.
        if (CZarnDoc* pDoc = pStaple->GetDocument()) pDoc->UnlinkStaple(pStaple);
        RemoveHead();
        delete pStaple;
        ++nRemoved;
    }
    return nRemoved;
}
