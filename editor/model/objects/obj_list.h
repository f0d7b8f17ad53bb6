// The lists a diagram keeps its items in. CDiagramList is the plain pointer
// list (groups and group members live in such lists); CObjList holds figures,
// connectors or staples and counts figures and connectors separately. The
// document's object list is in stacking order: head = back, tail = front.
// Lists own nothing except through DeleteAll.
#pragma once

#include "editor/model/objects/diagram_object.h"
#include "platform/base/ob_list.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CDiagramList : public CObList
{
public:
    // Nodes are allocated nBlockSize at a time.
    explicit CDiagramList(int nBlockSize = 10) : CObList(nBlockSize) {}

    // Deletes every entry through its virtual destructor and empties the list.
    virtual void DeleteAll();
};

class CConnector;
class CFigure;
class CObjPositionsScope;

// The objects of a list by identifier, in one flat block: an open-addressed
// table probed linearly, kept at most half full. Building and dropping it
// for a whole list costs two allocations instead of one per entry, and a
// look-up reads neighbouring slots rather than following scattered nodes.
class CObjIdTable
{
public:
    void Clear();
    // Makes room for n entries without growing again.
    void Reserve(size_t n);
    // The entry of the identifier; NULL when none has it.
    CDiagramObject* Find(int nId) const;
    // Adds the entry unless its identifier has one already (the first one
    // added stays); false when it was there.
    bool Insert(int nId, CDiagramObject* pObj);
    void Erase(int nId);
    size_t Size() const { return m_nUsed; }

private:
    struct Slot
    {
        int nId;
        CDiagramObject* pObj; // NULL: the slot is free
    };
    size_t Home(int nId) const
    {
        return (size_t)(((uint32_t)nId * 0x9E3779B1u) >> m_nShift) & (m_slots.size() - 1);
    }
    void Grow(size_t nSlots);

    std::vector<Slot> m_slots;
    size_t m_nUsed = 0;
    int m_nShift = 32;
};
class CStaple;

class CObjList : public CDiagramList
{
public:
    // A diagram's lists are searched by pointer on every removal: they keep
    // the table that answers such a search without a walk.
    CObjList() { KeepFindTable(); }

    CDiagramObject* GetHeadObj() const { return static_cast<CDiagramObject*>(GetHead()); }
    CDiagramObject* GetTailObj() const { return static_cast<CDiagramObject*>(GetTail()); }
    CDiagramObject* GetNextObj(POSITION& pos) const
    {
        return static_cast<CDiagramObject*>(GetNext(pos));
    }
    CDiagramObject* GetPrevObj(POSITION& pos) const
    {
        return static_cast<CDiagramObject*>(GetPrev(pos));
    }
    CDiagramObject* GetObjAt(POSITION pos) const
    {
        return static_cast<CDiagramObject*>(GetAt(pos));
    }

    // Also sets both counts to 0, even when they were wrong before.
    void DeleteAll() override;
    bool IsEmpty() const { return GetCount() == 0; }
    bool HasGroupedObj() const;
    // Number of entries; lowest and highest identifier, both -1 when empty.
    int GetIdRange(int& nLowest, int& nHighest) const;
    // Moves the entry at from so that it ends at position to (0-based) and
    // returns it; NULL, with the list unchanged, for equal or out-of-range
    // positions or when memory runs out.
    CDiagramObject* MoveToIndex(int nFrom, int nTo);
    // First entry with the identifier; NULL for -1 or when none has it.
    CDiagramObject* FindById(int nId) const;
    int IndexOf(const CDiagramObject* pObj) const;
    bool Contains(const CDiagramObject* pObj) const { return Find(pObj) != nullptr; }
    // Gives the entries consecutive identifiers from nCounter, which advances
    // per renumbered entry; with nKeepLimit nonzero, identifiers in
    // 0..nKeepLimit-1 are kept.
    void Renumber(int& nCounter, int nKeepLimit);
    // After a load, paste or undo: figures give up their attachments, every
    // entry resolves its identifiers in pList, connectors attach again.
    void ResolveIds(CObjList* pList);
    void StoreIds();
    void ClearDragFlags();
    void PushMarks();
    void PopMarks();

    int GetFigCount() const { return m_nFigCount; }

    // While a whole list resolves against this one, FindById answers from an
    // index of its ids instead of walking the list.
    const CObjIdTable* m_pIdIndex = nullptr;
    // While a pass keeps one, IndexOf answers from a table of positions.
    CObjPositionsScope* m_pPositions = nullptr;
    int GetConCount() const { return m_nConCount; }

    // Kept by the code that adds and removes entries.
    int m_nFigCount = 0;
    int m_nConCount = 0;
};

// While it lives, the list's FindById answers from an index of its ids (the
// first entry of each id, as the walk finds it) instead of walking the list;
// when the list keeps one already, that one answers. Nothing may be added
// to the list, removed from it or renumbered meanwhile.
class CObjIdIndexScope
{
public:
    explicit CObjIdIndexScope(CObjList* pList);
    ~CObjIdIndexScope();
    CObjIdIndexScope(const CObjIdIndexScope&) = delete;
    CObjIdIndexScope& operator=(const CObjIdIndexScope&) = delete;

private:
    CObjList* m_pList = nullptr;
    CObjIdTable m_index;
};

// While it lives, the list's IndexOf answers from a table of the entries'
// positions, counted at the first look-up and again after the list changed
// its length; an entry moved by MoveToIndex shifts only the positions
// between its old and new place. A pass that keeps one may move entries
// through MoveToIndex but must not otherwise change the list (an entry
// replaced by another is not noticed), and the list holds each entry once.
class CObjPositionsScope
{
public:
    explicit CObjPositionsScope(CObjList* pList);
    ~CObjPositionsScope();
    CObjPositionsScope(const CObjPositionsScope&) = delete;
    CObjPositionsScope& operator=(const CObjPositionsScope&) = delete;

    int IndexOf(const CDiagramObject* pObj);
    // The list moved the entry now at posMoved from index nFrom to nTo: it
    // and the entries between take their new positions.
    void Moved(POSITION posMoved, int nFrom, int nTo);

private:
    CObjList* m_pList = nullptr;
    // The list's length when the positions were counted; -1 when they are not.
    int m_nCounted = -1;
    std::unordered_map<const CDiagramObject*, int> m_positions;
};

class CStapleList : public CObjList
{
public:
    // Removes and deletes the staples at the head of the list while their
    // identifier is -1 (a paste given up), each unlinked from what it ties
    // first; returns how many went.
    int RemoveUnnumbered();

    // While a pass keeps one (CStapleLinksScope), the staples tying each
    // figure as their first figure and each connector, in list order.
    struct Links
    {
        std::unordered_map<const CFigure*, std::vector<CStaple*>> atFig1;
        std::unordered_map<const CConnector*, std::vector<CStaple*>> atCon;
    };
    const Links* m_pLinks = nullptr;
};
