#include "platform/base/ob_list.h"

#include <memory>
#include <mutex>
#include <new>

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
    if (FindTable* pTable = m_pFindTable.load(std::memory_order_relaxed)) pTable->clear();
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
        auto it = pTable->find(pObj);
        return it == pTable->end() ? nullptr : P(it->second.first);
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
        for (Node* node = m_pTail; node; node = node->prev)
        {
            // Walked from the tail, the last node seen of a pointer is its first.
            FindEntry& entry = (*pTable)[node->data];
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
        FindEntry& entry = pTable->try_emplace(node->data, FindEntry{node, 0}).first->second;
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
    auto it = pTable->find(node->data);
    if (it == pTable->end()) return;
    if (--it->second.count == 0)
        pTable->erase(it);
    else if (it->second.first == node)
        it->second.first = FirstFrom(node->next, node->data);
}

POSITION CObList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    Node* node = m_pHead;
    while (nIndex-- > 0)
        node = node->next;
    return P(node);
}
