// CGroup: figures and connectors tied together so that they are selected,
// moved and resized as one. A group refers to its members through nodes
// (CGroupMember) that hold a pointer and the member's identifier; the
// identifiers are what survives saving, undo and paste, and ResolveIds turns
// them back into pointers. Each member points back at one group (m_pGroup).
// Groups may nest: an object can be a member of several groups of the list,
// and its m_pGroup is the latest of them in the group list.
// The group also answers its bounds, handle points and hit tests, and the
// rectangle and minimum size of a resize by one of its eight handles.
#pragma once

#include "editor/model/objects/group_list.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

using HRGN = struct HRGN__*;

class CGroup : public CDiagramItem
{
public:
    CGroup() = default;
    // Identifier and selected flag are copied, the members added node by
    // node; the other flags start clear.
    CGroup(const CGroup& other);
    CGroup& operator=(const CGroup&) = delete;
    ~CGroup() override;

    // Each node finds its member by identifier; every member found points
    // back at this group.
    void ResolveIds(CObjList* pList) override;
    // Each node takes its member's present identifier.
    void StoreIds() override;

    // Becomes a copy of the other group (members added in reverse order);
    // marks other than the work mark and the flags start clear.
    void Assign(const CGroup& other);
    // A node with the identifier (and member, which may be NULL) at the head;
    // false for identifier -1 or when memory runs out.
    bool AddMember(int nId, CDiagramObject* pObj);
    // A node for the object at the head; the group is selected when the
    // object is, and the object points at this group. False for NULL or when
    // memory runs out.
    bool AddObject(CDiagramObject* pObj);
    // Removes the node holding the object's identifier.
    bool RemoveMember(const CDiagramObject* pObj);
    bool HasMemberId(int nId) const;
    int GetMemberCount() const { return m_members.GetCount(); }
    POSITION GetFirstMemberPos() const { return m_members.GetHeadPosition(); }
    CGroupMember* GetNextMemberNode(POSITION& pos) const
    {
        return static_cast<CGroupMember*>(m_members.GetNext(pos));
    }
    void RemoveAllMembers();
    // Adds the offsets to the group's and the members' identifiers, each
    // only when it is not -1 (pasted objects get new identifiers).
    void OffsetIds(int nGroupOffset, int nMemberOffset);

    // Union of the members' draw rectangles for the mode; empty without
    // members.
    void GetBounds(CRect& rect, int nMode = 0, int nExtra = 0) const;
    // Both corners of the bounds inside (right and bottom edges are outside).
    bool IsInRect(const RECT& rc) const;
    bool IsInRegion(HRGN hRgn) const;

    void MarkIfAnyMemberMarked();
    void MarkMembers();
    void CascadeIfAnyMember();
    void CascadeIfAllMembers();
    void SelectIfMemberSelected();

    // A point of the bounds by handle number (1..9 without 5); (0, 0) for
    // any other number.
    CPoint GetHandlePoint(int nHandle) const;
    // The handle whose nSize x nSize square holds the point, 0 for none.
    // Sizes are in document units.
    int HitTestHandle(CPoint pt, int nSize) const;
    // The point lies in the bounds grown by half a handle on every side.
    bool HitTestBounds(CPoint pt, int nSize) const;
    // The rectangle the group takes when handle nHandle is dragged by
    // (dx, dy): aspect ratio kept, not below sizeMin, the opposite side or
    // corner kept in place.
    void CalcResizeRect(CRect& rect, int nHandle, int dx, int dy, CSize sizeMin) const;
    // The smallest size a resize may reach: the size at which the smallest
    // text of a member would be 4 units high, else 64 x 64.
    CSize GetMinResizeSize() const;

    // Set on the groups an Ungroup is about to dissolve; the draw pass uses
    // the same member as its handle-request counter.
    int m_nDissolve = 0;
    // Set by align and space-evenly while they treat a group once.
    int m_nVisited = 0;
    // The draw pass's copy of the counter while a nested pass runs.
    int m_nSavedHandleRequests = 0;

private:
    // Most groups hold a few members: their nodes come a few at a time.
    CDiagramList m_members{4};
};
