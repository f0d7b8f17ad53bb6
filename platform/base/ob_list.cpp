#include "platform/base/ob_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

struct CObList::Node
{
    Node* prev;
    Node* next;
    CObject* data;
};

// A block's header; its nodes follow it.
struct CObList::Block
{
    Block* next;
    Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
};

// The first node of each pointer the list holds and how many nodes hold it,
// in one flat block: open addressing probed linearly, kept at most half
// full. Making the table for a whole list costs one allocation instead of
// one per pointer, and a look-up reads neighbouring slots instead of
// following a chain of scattered nodes.
class CObList::FindTable
{
public:
    struct Entry
    {
        const CObject* key; // NULL: the slot is free
        Node* first;
        int count;
    };

    // Room for n pointers without growing again. Throws std::bad_alloc with
    // the table unchanged.
    void Reserve(size_t n)
    {
        size_t nSlots = 16;
        while (nSlots < 2 * n)
            nSlots *= 2;
        if (nSlots > m_slots.size()) Grow(nSlots);
    }

    // The pointer's entry; NULL when the list does not hold it.
    Entry* Find(const CObject* key)
    {
        if (!key) return m_null.count ? &m_null : nullptr;
        if (m_nUsed == 0) return nullptr;
        Entry& slot = m_slots[SlotOf(key)];
        return slot.key ? &slot : nullptr;
    }

    // The pointer's entry, added with no nodes when the list did not hold
    // it; good until the next Add. Throws std::bad_alloc with the table
    // unchanged.
    Entry& Add(const CObject* key)
    {
        if (!key) return m_null;
        if (m_nUsed > 0)
            if (Entry& slot = m_slots[SlotOf(key)]; slot.key) return slot;
        if (2 * (m_nUsed + 1) > m_slots.size()) Grow(m_slots.empty() ? 16 : 2 * m_slots.size());
        Entry& slot = m_slots[SlotOf(key)];
        slot = Entry{key, nullptr, 0};
        ++m_nUsed;
        return slot;
    }

    // Takes out an entry Find or Add gave.
    void Erase(Entry& entry)
    {
        if (&entry == &m_null)
        {
            m_null = Entry{nullptr, nullptr, 0};
            return;
        }
        const size_t nMask = m_slots.size() - 1;
        size_t i = (size_t)(&entry - m_slots.data());
        // Close the gap: each entry after it in the run moves back into the
        // freed slot when its home does not lie between the two, so that
        // every look-up still meets its entry before a free slot.
        for (size_t j = (i + 1) & nMask; m_slots[j].key; j = (j + 1) & nMask)
        {
            const size_t nHome = Home(m_slots[j].key);
            const bool bStays = i <= j ? (i < nHome && nHome <= j) : (i < nHome || nHome <= j);
            if (bStays) continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i] = Entry{nullptr, nullptr, 0};
        --m_nUsed;
    }

    // Forgets every pointer and keeps the room, for a list that fills again.
    void Clear()
    {
        if (m_nUsed > 0) std::fill(m_slots.begin(), m_slots.end(), Entry{nullptr, nullptr, 0});
        m_nUsed = 0;
        m_null = Entry{nullptr, nullptr, 0};
    }

private:
    size_t Home(const CObject* key) const
    {
        return (size_t)(((uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull) >> m_nShift);
    }
    // The pointer's slot, or the free slot where it would go.
    size_t SlotOf(const CObject* key) const
    {
        const size_t nMask = m_slots.size() - 1;
        size_t i = Home(key);
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & nMask;
        return i;
    }
    void Grow(size_t nSlots)
    {
        std::vector<Entry> old(nSlots, Entry{nullptr, nullptr, 0});
        old.swap(m_slots);
        m_nShift = 64;
        for (size_t n = nSlots; n > 1; n /= 2)
            --m_nShift;
        for (const Entry& entry : old)
            if (entry.key) m_slots[SlotOf(entry.key)] = entry;
    }

    std::vector<Entry> m_slots;
    size_t m_nUsed = 0;
    int m_nShift = 64;
    // The NULL pointer cannot key a slot; count 0: the list does not hold it.
    Entry m_null{nullptr, nullptr, 0};
};

CObList::CObList(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}

CObList::~CObList()
{
    FreeBlocks();
    DropFindTable();
}

void CObList::DropFindTable()
{
    delete m_pFindTable.exchange(nullptr);
}

CObList::Node* CObList::NewNode(CObject* pObj, Node* prev, Node* next)
{
    static_assert(sizeof(Block) % alignof(Node) == 0);
    if (!m_pFree)
    {
        // Throws std::bad_alloc with the list unchanged.
        void* memory = ::operator new(sizeof(Block) + sizeof(Node) * (size_t)m_nBlockSize);
        Block* block = static_cast<Block*>(memory);
        block->next = m_pBlocks;
        m_pBlocks = block;
        // Linked from the last node down, so that nodes are handed out in
        // the order they lie in memory.
        Node* nodes = block->Nodes();
        for (int i = m_nBlockSize - 1; i >= 0; --i)
        {
            nodes[i].next = m_pFree;
            m_pFree = &nodes[i];
        }
    }
    Node* node = m_pFree;
    m_pFree = node->next;
    node->prev = prev;
    node->next = next;
    node->data = pObj;
    ++m_nCount;
    return node;
}

void CObList::FreeNode(Node* node)
{
    node->next = m_pFree;
    m_pFree = node;
    if (--m_nCount == 0) RemoveAll();
}

void CObList::FreeBlocks()
{
    for (Block* block = m_pBlocks; block;)
    {
        Block* next = block->next;
        ::operator delete(block);
        block = next;
    }
    m_pBlocks = nullptr;
    m_pFree = nullptr;
}

CObject* CObList::GetHead() const
{
    return m_pHead ? m_pHead->data : nullptr;
}

CObject* CObList::GetTail() const
{
    return m_pTail ? m_pTail->data : nullptr;
}

CObject* CObList::RemoveHead()
{
    if (!m_pHead) return nullptr;
    CObject* pObj = m_pHead->data;
    RemoveAt(P(m_pHead));
    return pObj;
}

CObject* CObList::RemoveTail()
{
    if (!m_pTail) return nullptr;
    CObject* pObj = m_pTail->data;
    RemoveAt(P(m_pTail));
    return pObj;
}

POSITION CObList::AddHead(CObject* pObj)
{
    Node* node = NewNode(pObj, nullptr, m_pHead);
    if (m_pHead)
        m_pHead->prev = node;
    else
        m_pTail = node;
    m_pHead = node;
    TableAdd(node);
    return P(node);
}

POSITION CObList::AddTail(CObject* pObj)
{
    Node* node = NewNode(pObj, m_pTail, nullptr);
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
    TableAdd(node);
    return P(node);
}

void CObList::AddHead(const CObList* pList)
{
    if (!pList || pList == this) return;
    for (Node* node = pList->m_pTail; node; node = node->prev)
        AddHead(node->data);
}

void CObList::AddTail(const CObList* pList)
{
    if (!pList || pList == this) return;
    for (Node* node = pList->m_pHead; node; node = node->next)
        AddTail(node->data);
}

void CObList::RemoveAll()
{
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    FreeBlocks();
    if (FindTable* pTable = m_pFindTable.load(std::memory_order_relaxed)) pTable->Clear();
}

POSITION CObList::GetHeadPosition() const
{
    return P(m_pHead);
}

POSITION CObList::GetTailPosition() const
{
    return P(m_pTail);
}

CObject* CObList::GetNext(POSITION& pos) const
{
    Node* node = N(pos);
    if (!node) return nullptr;
    pos = P(node->next);
    return node->data;
}

CObject* CObList::GetPrev(POSITION& pos) const
{
    Node* node = N(pos);
    if (!node) return nullptr;
    pos = P(node->prev);
    return node->data;
}

CObject* CObList::GetAt(POSITION pos) const
{
    Node* node = N(pos);
    return node ? node->data : nullptr;
}

void CObList::SetAt(POSITION pos, CObject* pObj)
{
    Node* node = N(pos);
    if (!node) return;
    TableRemove(node);
    node->data = pObj;
    TableAdd(node);
}

void CObList::RemoveAt(POSITION pos)
{
    Node* node = N(pos);
    if (!node) return;
    TableRemove(node);
    if (node->prev)
        node->prev->next = node->next;
    else
        m_pHead = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_pTail = node->prev;
    FreeNode(node);
}

POSITION CObList::InsertBefore(POSITION pos, CObject* pObj)
{
    Node* at = N(pos);
    if (!at) return AddHead(pObj);
    Node* node = NewNode(pObj, at->prev, at);
    if (at->prev)
        at->prev->next = node;
    else
        m_pHead = node;
    at->prev = node;
    TableAdd(node);
    return P(node);
}

POSITION CObList::InsertAfter(POSITION pos, CObject* pObj)
{
    Node* at = N(pos);
    if (!at) return AddTail(pObj);
    Node* node = NewNode(pObj, at, at->next);
    if (at->next)
        at->next->prev = node;
    else
        m_pTail = node;
    at->next = node;
    TableAdd(node);
    return P(node);
}

POSITION CObList::Find(const CObject* pObj, POSITION startAfter) const
{
    FindTable* pTable = startAfter ? nullptr : m_pFindTable.load(std::memory_order_acquire);
    if (!pTable && !startAfter && m_bFindTable && m_nCount > 16) pTable = MakeFindTable();
    if (pTable)
    {
        const FindTable::Entry* pEntry = pTable->Find(pObj);
        return pEntry ? P(pEntry->first) : nullptr;
    }
    return P(FirstFrom(startAfter ? N(startAfter)->next : m_pHead, pObj));
}

CObList::Node* CObList::FirstFrom(Node* node, const CObject* pObj)
{
    for (; node; node = node->next)
        if (node->data == pObj) return node;
    return nullptr;
}

CObList::FindTable* CObList::MakeFindTable() const
{
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    if (FindTable* pMade = m_pFindTable.load(std::memory_order_acquire)) return pMade;
    try
    {
        auto pTable = std::make_unique<FindTable>();
        pTable->Reserve((size_t)m_nCount);
        for (Node* node = m_pTail; node; node = node->prev)
        {
            // Walked from the tail, the last node seen of a pointer is its first.
            FindTable::Entry& entry = pTable->Add(node->data);
            entry.first = node;
            ++entry.count;
        }
        m_pFindTable.store(pTable.get(), std::memory_order_release);
        return pTable.release();
    }
    catch (const std::bad_alloc&)
    {
        // Find walks.
    }
    return nullptr;
}

void CObList::TableAdd(Node* node)
{
    FindTable* pTable = m_pFindTable.load(std::memory_order_relaxed);
    if (!pTable) return;
    try
    {
        FindTable::Entry& entry = pTable->Add(node->data);
        if (entry.count == 0) entry.first = node;
        // A pointer held twice: its first node is looked for again, unless
        // the new node went to an end (AddHead, AddTail).
        if (entry.count++ > 0 && node != m_pTail)
            entry.first = node == m_pHead ? node : FirstFrom(m_pHead, node->data);
    }
    catch (const std::bad_alloc&)
    {
        DropFindTable();
        m_bFindTable = false;
    }
}

void CObList::TableRemove(Node* node)
{
    FindTable* pTable = m_pFindTable.load(std::memory_order_relaxed);
    if (!pTable) return;
    FindTable::Entry* pEntry = pTable->Find(node->data);
    if (!pEntry) return;
    if (--pEntry->count == 0)
        pTable->Erase(*pEntry);
    else if (pEntry->first == node)
        pEntry->first = FirstFrom(node->next, node->data);
}

POSITION CObList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    Node* node = m_pHead;
    while (nIndex-- > 0)
        node = node->next;
    return P(node);
}
