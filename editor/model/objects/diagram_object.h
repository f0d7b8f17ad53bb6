// The bases of everything a diagram keeps in its lists. CDiagramItem gives an
// identifier, a selected flag and the work marks of marking passes; groups
// derive from it directly. CDiagramObject adds what figures, connectors and
// staples share: the owner document, the staple and group links, the lock
// flags and work flags of moves and draw passes, and the three operations
// each object class answers (kind, covered rectangle, hit test).
// CGroupMember is one node of a group's member list: an object pointer with
// the identifier it is stored under.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/ob_list.h"
#include "platform/base/win_types.h"

#include <unordered_map>
#include <vector>

class CZarnDoc;
class CStaple;
class CGroup;
class CObjList;

// Kinds answered by CDiagramObject::GetKind.
enum : int
{
    OBJKIND_FIGURE = 0,
    OBJKIND_CONNECTOR = 1,
    OBJKIND_STAPLE = 2,
};

// Lock flags: which coordinates a move leaves unchanged.
enum : BYTE
{
    LOCK_FIG_VERT = 0x01,
    LOCK_FIG_HORZ = 0x02,
    LOCK_END1_VERT = 0x04,
    LOCK_END1_HORZ = 0x08,
    LOCK_END2_VERT = 0x10,
    LOCK_END2_HORZ = 0x20,
};

class CDiagramItem : public CObject
{
public:
    CDiagramItem() = default;
    CDiagramItem(const CDiagramItem&) = default;
    CDiagramItem& operator=(const CDiagramItem&) = default;

    // The keyword file format is read and written elsewhere; nothing here.
    virtual void Serialize() {}
    // Turns stored identifiers into pointers into the given list.
    virtual void ResolveIds(CObjList* /*pList*/) {}
    // Turns held pointers back into the identifiers they are stored under.
    virtual void StoreIds() {}

    int GetId() const { return m_nId; }
    void SetId(int nId) { m_nId = nId; }

    BOOL IsSelected() const { return m_bSelected; }
    void SetSelected() { m_bSelected = TRUE; }
    void ClearSelected() { m_bSelected = FALSE; }

    BOOL IsMarked() const { return m_bMark; }
    BOOL IsCascadeMarked() const { return m_bCascadeMark; }
    void SetCascadeMark(BOOL b = TRUE) { m_bCascadeMark = b ? TRUE : FALSE; }

    int m_nId = -1;
    BOOL m_bSelected = FALSE;
    BOOL m_bMark = FALSE;
    BOOL m_bCascadeMark = FALSE;
    BOOL m_bSavedCascadeMark = FALSE;
};

// The work marks of one draw pass that runs beside other passes over the
// same document (the workers of a banded render). While a thread has one
// installed, that thread's passes keep the objects' chain-drawn and
// shadow-outline flags and the groups' handle-request counters here instead
// of in the shared objects, which are then only read. It starts empty, as a
// pass's marks do after the pass clears them.
class CDrawPassMarks
{
public:
    enum : int
    {
        kDrawnInChain = 1,
        kShadowOutlineMade = 2,
    };
    // Installs the marks on the calling thread until they are destroyed.
    CDrawPassMarks();
    ~CDrawPassMarks();
    CDrawPassMarks(const CDrawPassMarks&) = delete;
    CDrawPassMarks& operator=(const CDrawPassMarks&) = delete;

    // The marks installed on the calling thread, or NULL.
    static CDrawPassMarks* Current() { return t_pCurrent; }

    bool Has(const void* pItem, int nMark) const
    {
        const auto it = m_marks.find(pItem);
        return it != m_marks.end() && (it->second & nMark) != 0;
    }
    void Set(const void* pItem, int nMark, BOOL bOn)
    {
        int& v = m_marks[pItem];
        v = bOn ? (v | nMark) : (v & ~nMark);
    }
    // The counter kept for the item (a group's handle requests).
    int& Counter(const void* pItem) { return m_counters[pItem]; }
    // Forgets every mark and counter (the start of a pass).
    void Clear()
    {
        m_marks.clear();
        m_counters.clear();
    }
    // Keeps a copy of the marks and counters while a nested pass runs, and
    // brings back the last copy kept.
    void Save() { m_saved.push_back({m_marks, m_counters}); }
    void Restore();

private:
    struct Kept
    {
        std::unordered_map<const void*, int> marks, counters;
    };
    std::unordered_map<const void*, int> m_marks, m_counters;
    std::vector<Kept> m_saved;
    CDrawPassMarks* m_pPrevious = nullptr;
    static thread_local CDrawPassMarks* t_pCurrent;
};

class CDiagramObject : public CDiagramItem
{
public:
    explicit CDiagramObject(CZarnDoc* pDoc);
    // Copies the owner document and the identifier; the flags, marks and work
    // members start cleared and the staple and group links empty, as for a
    // new object.
    CDiagramObject(const CDiagramObject& other);
    CDiagramObject& operator=(const CDiagramObject& other);
    ~CDiagramObject() override = default;

    // 0 figure, 1 connector; staples answer their own kind.
    virtual int GetKind() const = 0;
    // The rectangle the object covers in document units; mode 0 is the
    // object's own rectangle, higher modes add what is painted around it.
    virtual void GetDrawRect(CRect& rect, int nMode = 0, int nExtra = 0) const = 0;
    virtual BOOL HitTest(CPoint pt, int nTolerance = 0) = 0;

    // Hooks of CObjList::ResolveIds. A figure gives up its attached
    // connectors (returning how many it had) so that they can attach again;
    // a connector attaches itself to the figures its ends resolved to.
    virtual int ClearAttachedCons() { return 0; }
    virtual void NotifyEndFigures() {}

    void SetMark() { m_bMark = TRUE; }
    void ClearMark() { m_bMark = FALSE; }
    bool IsGrouped() const { return m_pGroup != nullptr; }
    bool HasStaple() const { return m_pStaple != nullptr; }
    CZarnDoc* GetDocument() const { return m_pDoc; }

    // --- Hit test, staple link and behaviour test (diagram_object_links.cpp) ---
    // The object's own hit test at a point with tolerance 0 and no options.
    BOOL HitTestAt(CPoint pt) { return HitTest(pt, 0); }
    // Links m_pStaple to the first staple of the document that still ties
    // this object (as connector, first or second figure), or NULL; returns it.
    CStaple* FindOwnStaple();
    // Whether any of the masked bits is set in the object's Behavior pair
    // (figures and connectors; other objects have none).
    BOOL TestStyleFlags(DWORD w1Mask, DWORD w2Mask) const;

    // The draw pass's flags, read and written through the marks installed
    // on the calling thread when there are any (see CDrawPassMarks).
    BOOL IsDrawnInChain() const
    {
        const CDrawPassMarks* p = CDrawPassMarks::Current();
        return p ? p->Has(this, CDrawPassMarks::kDrawnInChain) : m_bDrawnInChain;
    }
    void SetDrawnInChain(BOOL bOn);
    void SetShadowOutlineMade(BOOL bOn);

    // Work members of moves and draw passes; meaningful only while the
    // operation that sets them runs.
    BOOL m_bVertPending = FALSE;
    BOOL m_bHorzPending = FALSE;
    BOOL m_bDrawnInChain = FALSE;
    BOOL m_bSavedDrawnInChain = FALSE;
    int m_nWorkCount = 0;
    BOOL m_bInMoveSet = FALSE;
    BOOL m_bShadowOutlineMade = FALSE;
    BOOL m_bSavedShadowOutlineMade = FALSE;

    CZarnDoc* m_pDoc = nullptr;
    BYTE m_nLockFlags = 0;
    BOOL m_bDrag = FALSE;
    CStaple* m_pStaple = nullptr;
    CGroup* m_pGroup = nullptr;
};

class CGroupMember : public CObject
{
public:
    CGroupMember() = default;

    // Points the node at the object holding the stored identifier; an
    // identifier of -1, or one nothing holds, leaves an empty node.
    // A NULL list changes nothing.
    void Resolve(CObjList* pList);
    // The identifier becomes the member's current one (-1 without member).
    int StoreId();

    CDiagramObject* m_pObj = nullptr;
    int m_nId = -1;
};
