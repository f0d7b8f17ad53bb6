// CGroupList: the document's list of groups. Groups are items of their own
// (not objects of the drawing); the list owns them and deletes them through
// their virtual destructor. Later groups in the list are the outer ones of
// nested groups.
#pragma once

#include "editor/model/objects/obj_list.h"

class CGroup;

class CGroupList : public CDiagramList
{
public:
    CDiagramItem* GetNextItem(POSITION& pos) const
    {
        return static_cast<CDiagramItem*>(GetNext(pos));
    }
    CGroup* GetNextGroup(POSITION& pos) const;
    CGroup* GetPrevGroup(POSITION& pos) const;

    CGroup* FindById(int nId) const;
    // 0-based position of the group, -1 when absent.
    int IndexOf(const CGroup* pGroup) const;
    // Every group resolves its members in the object list.
    void LinkMembers(CObjList* pObjList);
    void StoreIds();
    // Consecutive identifiers from nCounter; with nKeepLimit nonzero,
    // identifiers in 0..nKeepLimit-1 are kept and do not advance it.
    void Renumber(int& nCounter, int nKeepLimit);
    void ResetVisited();
    void ClearDissolveFlags();
    void CascadeFullGroups();
    // Empties and deletes every group, then the list.
    void DeleteAll() override;
};
