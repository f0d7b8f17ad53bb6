// CGroupList: the document's list of groups. Groups are items of their own
// (not objects of the drawing); the list deletes them through their virtual
// destructor.
#pragma once

#include "editor/model/obj_list.h"

class CGroupList : public CDiagramList
{
public:
    CDiagramItem* GetNextItem(POSITION& pos) const { return static_cast<CDiagramItem*>(GetNext(pos)); }
};
