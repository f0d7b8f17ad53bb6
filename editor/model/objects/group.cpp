/*
 * Keeps groups of diagram objects as lists of nodes, each pairing an identifier with an object
 * pointer, and works out a group's geometry from its members. Identifiers carry membership through
 * copying and renumbering; ResolveIds turns them into pointers, and StoreIds takes them back from
 * the pointers. The bounds are not stored: handle points, hit tests and resizing each ask
 * GetBounds anew, which passes over nodes without an object. The group list runs these steps over
 * its groups in list order, and that order decides which group a shared member points back at.
 */
#include "editor/model/objects/group.h"

#include "editor/model/objects/figure.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <algorithm>
#include <new>

namespace
{
// The handle points that hit tests use: right and bottom one unit inside.
CPoint HitPoint(const CRect& b, int nHandle)
{
    // Handles are numbered row by row from the top left, 1 to 9. The centre, 5, is no handle and
    // falls to the default.
    int xMid = MidValue((int)b.left, (int)b.right), yMid = MidValue((int)b.top, (int)b.bottom);
    switch (nHandle)
    {
    case 1:
        return CPoint(b.left, b.top);
    case 2:
        return CPoint(xMid, b.top);
    case 3:
        return CPoint(b.right - 1, b.top);
    case 4:
        return CPoint(b.left, yMid);
    case 6:
        return CPoint(b.right - 1, yMid);
    case 7:
        return CPoint(b.left, b.bottom - 1);
    case 8:
        return CPoint(xMid, b.bottom - 1);
    case 9:
        return CPoint(b.right - 1, b.bottom - 1);
    default:
        return CPoint(0, 0);
    }
}
} // namespace

// AddMember puts each node at the head, so the copy holds the members in reverse order. The
// members' m_pGroup is not touched and keeps its earlier value.
CGroup::CGroup(const CGroup& other) : CDiagramItem()
{
    m_nId = other.m_nId;
    m_bSelected = other.m_bSelected;
    for (POSITION pos = other.GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = other.GetNextMemberNode(pos);
        AddMember(pNode->m_nId, pNode->m_pObj);
    }
}

// Only the nodes are emptied out here; a member's m_pGroup is not reset, so code that dissolves a
// group has to see to it.
CGroup::~CGroup()
{
    RemoveAllMembers();
}

// Overwrites m_pGroup without looking at its old value: when several groups hold the same object,
// the one resolved last wins.
void CGroup::ResolveIds(CObjList* pList)
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = GetNextMemberNode(pos);
        pNode->Resolve(pList);
        if (pNode->m_pObj) pNode->m_pObj->m_pGroup = this;
    }
}

void CGroup::StoreIds()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
        GetNextMemberNode(pos)->StoreId();
}

void CGroup::Assign(const CGroup& other)
{
    // Without this test, self-assignment would delete the very nodes that are to be copied.
    if (&other == this) return;
    RemoveAllMembers();
    m_nId = other.m_nId;
    m_bMark = other.m_bMark;
    m_bSelected = other.m_bSelected;
    m_bCascadeMark = FALSE;
    m_nDissolve = 0;
    m_nVisited = 0;
    for (POSITION pos = other.GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = other.GetNextMemberNode(pos);
        AddMember(pNode->m_nId, pNode->m_pObj);
    }
}

// Does not look for duplicates: adding the same identifier twice makes two nodes, and RemoveMember
// then takes out just one of them per call.
bool CGroup::AddMember(int nId, CDiagramObject* pObj)
{
    if (nId == -1) return false;
    auto* pNode = new (std::nothrow) CGroupMember;
    if (!pNode) return false;
    pNode->m_nId = nId;
    pNode->m_pObj = pObj;
    try
    {
        // AddHead allocates its list entry and may throw. The node is not yet owned by the list at
        // that point, so the handler deletes it.
        m_members.AddHead(pNode);
    }
    catch (const std::bad_alloc&)
    {
        delete pNode;
        return false;
    }
    return true;
}

bool CGroup::AddObject(CDiagramObject* pObj)
{
    // The node is made first, so that on failure neither the group's selection nor the object's
    // m_pGroup has changed.
    if (!pObj || !AddMember(pObj->GetId(), pObj)) return false;
    if (pObj->IsSelected()) SetSelected();
    pObj->m_pGroup = this;
    return true;
}

// Compares the identifier stored in the node with the object's present one, not the pointers.
// After objects have been renumbered, StoreIds must run before this or HasMemberId can be relied
// on. The object's m_pGroup stays as it is.
bool CGroup::RemoveMember(const CDiagramObject* pObj)
{
    if (!pObj) return false;
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        // GetNextMemberNode moves pos on, so the node's own position is kept for RemoveAt.
        POSITION here = pos;
        CGroupMember* pNode = GetNextMemberNode(pos);
        if (pNode->m_nId == pObj->GetId())
        {
            m_members.RemoveAt(here);
            delete pNode;
            return true;
        }
    }
    return false;
}

bool CGroup::HasMemberId(int nId) const
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
        if (GetNextMemberNode(pos)->m_nId == nId) return true;
    return false;
}

void CGroup::RemoveAllMembers()
{
    m_members.DeleteAll();
}

// Changes the numbers alone; the nodes' pointers stay as they are. With a member offset of 100,
// identifier 7 becomes 107 while -1, which stands for no identifier, stays -1.
void CGroup::OffsetIds(int nGroupOffset, int nMemberOffset)
{
    if (m_nId != -1) m_nId += nGroupOffset;
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = GetNextMemberNode(pos);
        if (pNode->m_nId != -1) pNode->m_nId += nMemberOffset;
    }
}

void CGroup::GetBounds(CRect& rect, int nMode, int nExtra) const
{
    rect.SetRectEmpty();
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = GetNextMemberNode(pos);
        if (!pNode->m_pObj) continue;
        CRect r;
        pNode->m_pObj->GetDrawRect(r, nMode, nExtra);
        // While the union is still empty the member's rectangle is taken over whole, so the
        // initial zero rectangle does not pull the origin into the bounds.
        if (rect.IsRectEmpty())
            rect = r;
        else if (!r.IsRectEmpty())
            ::UnionRect(&rect, &rect, &r);
    }
}

bool CGroup::IsInRect(const RECT& rc) const
{
    CRect b;
    GetBounds(b);
    // PtInRect leaves out the right and bottom edges, so bounds that end exactly on rc.right or
    // rc.bottom do not count as inside.
    return ::PtInRect(&rc, b.TopLeft()) && ::PtInRect(&rc, b.BottomRight());
}

bool CGroup::IsInRegion(HRGN hRgn) const
{
    if (!hRgn) return false;
    CRect b;
    GetBounds(b);
    // Tests two opposite corners, not the whole area, so for a region that is not a rectangle
    // other parts of the group may lie outside.
    return ::PtInRegion(hRgn, b.left, b.top) && ::PtInRegion(hRgn, b.right, b.bottom);
}

// Sets the flag but does not clear it when no member is marked; a caller wanting a fresh answer
// clears it first.
void CGroup::MarkIfAnyMemberMarked()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = GetNextMemberNode(pos);
        if (pNode->m_pObj && pNode->m_pObj->IsMarked())
        {
            m_bMark = TRUE;
            return;
        }
    }
}

void CGroup::MarkMembers()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
        if (CDiagramObject* pObj = GetNextMemberNode(pos)->m_pObj) pObj->SetMark();
}

void CGroup::CascadeIfAnyMember()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = GetNextMemberNode(pos)->m_pObj;
        if (pObj && pObj->IsCascadeMarked())
        {
            m_bCascadeMark = TRUE;
            return;
        }
    }
}

// One unmarked member, or a node without an object, is enough to leave the flag alone. A group
// with no nodes passes the loop and is marked.
void CGroup::CascadeIfAllMembers()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = GetNextMemberNode(pos)->m_pObj;
        if (!pObj || !pObj->IsCascadeMarked()) return;
    }
    m_bCascadeMark = TRUE;
}

void CGroup::SelectIfMemberSelected()
{
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = GetNextMemberNode(pos)->m_pObj;
        if (pObj && pObj->IsSelected())
        {
            SetSelected();
            return;
        }
    }
}

// Gives the true edges, unlike HitPoint, so that CalcResizeRect gets exact widths and heights when
// it adds the drag distance.
CPoint CGroup::GetHandlePoint(int nHandle) const
{
    CRect b;
    GetBounds(b);
    int xMid = MidValue((int)b.left, (int)b.right), yMid = MidValue((int)b.top, (int)b.bottom);
    switch (nHandle)
    {
    case 1:
        return CPoint(b.left, b.top);
    case 2:
        return CPoint(xMid, b.top);
    case 3:
        return CPoint(b.right, b.top);
    case 4:
        return CPoint(b.left, yMid);
    case 6:
        return CPoint(b.right, yMid);
    case 7:
        return CPoint(b.left, b.bottom);
    case 8:
        return CPoint(xMid, b.bottom);
    case 9:
        return CPoint(b.right, b.bottom);
    default:
        return CPoint(0, 0);
    }
}

int CGroup::HitTestHandle(CPoint pt, int nSize) const
{
    CRect b;
    GetBounds(b);
    // Corners come before sides: in a small group the squares overlap, and the corner is then the
    // one found. Among the corners the left ones win.
    for (int nHandle : {1, 7, 3, 9, 4, 6, 2, 8})
    {
        CPoint c = HitPoint(b, nHandle);
        RECT square;
        MakeCenteredRect(c.x, c.y, nSize, nSize, square);
        if (::PtInRect(&square, pt)) return nHandle;
    }
    return 0;
}

bool CGroup::HitTestBounds(CPoint pt, int nSize) const
{
    CRect b;
    GetBounds(b);
    // Rounds up, so an odd handle size of 5 grows the bounds by 3 on each side.
    int nHalf = (nSize + 1) / 2;
    b.InflateRect(nHalf, nHalf);
    return b.PtInRect(pt) != FALSE;
}

// Measures the dragged size from the opposite side, limits it, restores the aspect ratio and then
// places the result against the fixed side. For bounds (0, 0, 100, 50) and handle 6 dragged by
// -50, the wanted size is 50 x 50; covering gives 100 x 50 again, so the inside fit gives 50 x 25
// and the rectangle becomes (0, 13, 50, 38).
void CGroup::CalcResizeRect(CRect& rect, int nHandle, int dx, int dy, CSize sizeMin) const
{
    CRect b;
    GetBounds(b);
    rect = b;
    // Any other number leaves rect equal to the present bounds.
    if (nHandle < 1 || nHandle > 9 || nHandle == 5) return;
    CPoint p = GetHandlePoint(nHandle);
    p.x += dx;
    p.y += dy;
    int bw = b.Width(), bh = b.Height();
    int w = bw, h = bh;
    if (nHandle == 1 || nHandle == 4 || nHandle == 7)
        w = b.right - p.x;
    else if (nHandle == 3 || nHandle == 6 || nHandle == 9)
        w = p.x - b.left;
    // Handles 1 to 3 move the top edge and 7 to 9 the bottom one; 4 and 6 keep the old height as
    // the wanted height.
    if (nHandle <= 3)
        h = b.bottom - p.y;
    else if (nHandle >= 7)
        h = p.y - b.top;
    // A drag past the opposite side gives a negative size. It stops at zero and then at the
    // minimum, so the group does not flip over.
    w = std::max(w, 0);
    h = std::max(h, 0);
    w = std::max(w, (int)sizeMin.cx);
    h = std::max(h, (int)sizeMin.cy);

    int fw = w, fh = h;
    // Covering first; when that only gives the old size back (a shrinking
    // drag), the size that fits inside.
    FitSizeToAspect(w, h, bw, bh, fw, fh, FALSE);
    if (fw == bw && fh == bh) FitSizeToAspect(w, h, bw, bh, fw, fh, TRUE);
    w = fw;
    h = fh;

    // A side handle fixes just one side; in the other direction the new size is spread around the
    // middle of the old bounds. Writing the far edge as start + size keeps odd sizes whole: height
    // 25 around 25 runs from 13 to 38.
    CPoint m(MidValue((int)b.left, (int)b.right), MidValue((int)b.top, (int)b.bottom));
    switch (nHandle)
    {
    case 1:
        rect.SetRect(b.right - w, b.bottom - h, b.right, b.bottom);
        break;
    case 3:
        rect.SetRect(b.left, b.bottom - h, b.left + w, b.bottom);
        break;
    case 7:
        rect.SetRect(b.right - w, b.top, b.right, b.top + h);
        break;
    case 9:
        rect.SetRect(b.left, b.top, b.left + w, b.top + h);
        break;
    case 2:
        rect.SetRect(m.x - w / 2, b.bottom - h, m.x - w / 2 + w, b.bottom);
        break;
    case 8:
        rect.SetRect(m.x - w / 2, b.top, m.x - w / 2 + w, b.top + h);
        break;
    case 4:
        rect.SetRect(b.right - w, m.y - h / 2, b.right, m.y - h / 2 + h);
        break;
    case 6:
        rect.SetRect(b.left, m.y - h / 2, b.left + w, m.y - h / 2 + h);
        break;
    default:
        break;
    }
}

// Scales the bounds by 4 / m, where m is the smallest text size found below 128. Bounds of 400 x
// 200 with text of 16 give 100 x 50. Sizes of zero or less are passed over, which also keeps the
// division valid.
CSize CGroup::GetMinResizeSize() const
{
    int m = 128;
    for (POSITION pos = GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = GetNextMemberNode(pos)->m_pObj;
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (!pFig->HasTextBoxes()) continue;
        int f = pFig->GetSmallestTextSize();
        if (f > 0 && f < m) m = f;
    }
    if (m >= 128) return CSize(64, 64);
    CRect b;
    GetBounds(b);
    int w = b.Width() * 4 / m, h = b.Height() * 4 / m;
    int fw = w, fh = h;
    // The integer divisions above can bend the aspect ratio slightly; this brings the size back to
    // that of the bounds.
    FitSizeToAspect(w, h, b.Width(), b.Height(), fw, fh, FALSE);
    return CSize(fw, fh);
}

// --- CGroupList ---

CGroup* CGroupList::GetNextGroup(POSITION& pos) const
{
    // The cast is unchecked, so nothing but CGroup items may be put in this list.
    return static_cast<CGroup*>(GetNext(pos));
}

CGroup* CGroupList::GetPrevGroup(POSITION& pos) const
{
    return static_cast<CGroup*>(GetPrev(pos));
}

CGroup* CGroupList::FindById(int nId) const
{
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CGroup* pGroup = GetNextGroup(pos);
        if (pGroup->GetId() == nId) return pGroup;
    }
    return nullptr;
}

int CGroupList::IndexOf(const CGroup* pGroup) const
{
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i)
        if (GetNextGroup(pos) == pGroup) return i;
    return -1;
}

void CGroupList::LinkMembers(CObjList* pObjList)
{
    // Without groups there is nothing to look up: no index is built.
    if (IsEmpty()) return;
    // While this scope lives, FindById on the object list uses a hash index instead of walking the
    // list for each member.
    CObjIdIndexScope ids(pObjList);
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextGroup(pos)->ResolveIds(pObjList);
}

void CGroupList::StoreIds()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextGroup(pos)->StoreIds();
}

// With a keep limit of 10 and the counter at 10, groups 3, 12 and -1 become 3, 10 and 11, and the
// counter ends at 12.
void CGroupList::Renumber(int& nCounter, int nKeepLimit)
{
    for (POSITION pos = GetHeadPosition(); pos;)
    {
        CGroup* pGroup = GetNextGroup(pos);
        if (nKeepLimit && pGroup->GetId() >= 0 && pGroup->GetId() < nKeepLimit) continue;
        pGroup->SetId(nCounter++);
    }
}

void CGroupList::ResetVisited()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextGroup(pos)->m_nVisited = 0;
}

void CGroupList::ClearDissolveFlags()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextGroup(pos)->m_nDissolve = 0;
}

void CGroupList::CascadeFullGroups()
{
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextGroup(pos)->CascadeIfAllMembers();
}

void CGroupList::DeleteAll()
{
    while (!CObList::IsEmpty())
    {
        // The group leaves the list before it is deleted, so the list holds no dead entry
        // meanwhile.
        auto* pGroup = static_cast<CGroup*>(RemoveHead());
        pGroup->RemoveAllMembers();
        delete pGroup;
    }
}
