// CObject and CObList: the root class of the program's run-time objects and
// the doubly linked list of object pointers that the diagram's lists, groups
// and tables build on. Positions are opaque node handles that stay valid
// while their node is in the list; GetNext and GetPrev advance a position and
// give NULL past the end. The list owns nodes, never the objects. Nodes are
// allocated nBlockSize at a time and kept on a free list when removed; the
// blocks go back when the list becomes empty.
#pragma once

#include "platform/base/win_types.h"

#include <atomic>
#include <cstddef>

typedef struct __POSITION* POSITION;

class CObject
{
public:
    virtual ~CObject() = default;
};

class CObList : public CObject
{
public:
    explicit CObList(int nBlockSize = 10);
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    ~CObList() override;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    CObject* GetHead() const;
    CObject* GetTail() const;
    CObject* RemoveHead();
    CObject* RemoveTail();
    POSITION AddHead(CObject* pObj);
    POSITION AddTail(CObject* pObj);
    void AddHead(const CObList* pList);
    void AddTail(const CObList* pList);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    CObject* GetNext(POSITION& pos) const;
    CObject* GetPrev(POSITION& pos) const;
    CObject* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, CObject* pObj);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, CObject* pObj);
    POSITION InsertAfter(POSITION pos, CObject* pObj);

    // First position holding the pointer, searching after startAfter (or
    // from the head); NULL when absent.
    POSITION Find(const CObject* pObj, POSITION startAfter = nullptr) const;
    // Position of the 0-based index; NULL when outside the list.
    POSITION FindIndex(int nIndex) const;

protected:
    // From the first Find from the head on a list of more than a few
    // entries, the list keeps a table of the first position of each pointer
    // it holds, so that Find answers without a walk: for lists that grow
    // long and are searched by pointer. A list only ever appended to and
    // walked (a file being read) never pays for it. Should memory for the
    // table run out, Find walks again.
    // Lists may be searched from several threads at once while nobody
    // changes them (drawing in bands): the table is made once, under a lock.
    void KeepFindTable() { m_bFindTable = true; }

private:
    struct Node;
    struct Block;
    class FindTable;
    // The table learns of a node just linked in, or of one about to be
    // unlinked.
    void TableAdd(Node* node);
    void TableRemove(Node* node);
    // The first node holding the pointer from node on.
    static Node* FirstFrom(Node* node, const CObject* pObj);
    static Node* N(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    static POSITION P(Node* node) { return reinterpret_cast<POSITION>(node); }
    Node* NewNode(CObject* pObj, Node* prev, Node* next);
    void FreeNode(Node* node);
    void FreeBlocks();

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
    // Nodes not in the list, linked through next.
    Node* m_pFree = nullptr;
    // The blocks the nodes come from, the newest first.
    Block* m_pBlocks = nullptr;
    bool m_bFindTable = false;
    // Made by the first Find that wants it; owned by the list. Changes of
    // the list (never concurrent with a search) keep it true.
    mutable std::atomic<FindTable*> m_pFindTable{nullptr};
    FindTable* MakeFindTable() const;
    void DropFindTable();
};
