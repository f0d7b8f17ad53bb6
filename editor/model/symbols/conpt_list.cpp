/*
 * Keeps connection points in insertion order and finds them by position or by id with linear
 * scans. Adding hands out ids from a running counter, which the copying and resetting methods also
 * maintain. Positions are stored in the figure's own box and converted to a target rectangle on
 * request; moving a point converts there and back.
 */
#include "editor/model/symbols/conpt_list.h"

#include "editor/geometry/geometry_helpers.h"

#include <new>

int CConPtList::Add(const CFloatPoint& pos, const char* name, int flag, int bAddAnyway, int id)
{
    if (!bAddAnyway)
    {
        // Looked up before the test for a full list, so a full list still returns the id of a
        // point at an equal position.
        const int existing = FindByPos(pos);
        if (existing != -1) return existing;
    }
    if (IsFull()) return -1;
    try
    {
        auto pt = std::make_unique<CConPt>();
        pt->m_pos = pos;
        pt->m_strName = CString(name ? name : "").Left(kMaxName);
        pt->m_nFlag = flag;
        const bool explicitId = id != -1;
        pt->m_nId = explicitId ? id : TakeNextId();
        const int result = pt->m_nId;
        m_points.push_back(std::move(pt));
        if (explicitId)
        {
            // Keeps the counter above an id given by the caller: with the counter at 3, adding id
            // 7 sets it to 8. If the highest id is -1 or less, counting starts at 1.
            const int maxId = GetMaxId();
            if (maxId <= -1)
                m_nNextId = 1;
            else if (m_nNextId < maxId + 1)
                m_nNextId = maxId + 1;
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
}

int CConPtList::FindByPos(const CFloatPoint& pos) const
{
    for (const auto& p : m_points)
        if (p->m_pos.IsEqual(pos)) return p->m_nId;
    return -1;
}

CConPt* CConPtList::FindById(int id) const
{
    const int i = FindIndexById(id);
    return i < 0 ? nullptr : m_points[i].get();
}

int CConPtList::FindIndexById(int id) const
{
    // Ids of 0 and below are never found, so the -1 and 0 that Add can return match no point.
    if (id <= 0) return -1;
    for (size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i]->m_nId == id) return (int)i;
    return -1;
}

CConPt* CConPtList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_points[index].get() : nullptr;
}

int CConPtList::GetIdAt(int index) const
{
    const CConPt* p = GetAt(index);
    return p ? p->m_nId : -1;
}

int CConPtList::GetMaxId() const
{
    int maxId = -1;
    for (const auto& p : m_points)
        maxId = std::max(maxId, (int)p->m_nId);
    return maxId;
}

int CConPtList::RemoveById(int id)
{
    const int i = FindIndexById(id);
    if (i < 0) return 0;
    m_points.erase(m_points.begin() + i);
    return 1;
}

void CConPtList::RenumberIds()
{
    int n = 0;
    for (auto& p : m_points)
        p->m_nId = ++n;
    m_nNextId = n + 2;
}

void CConPtList::Reset()
{
    m_points.clear();
    m_nNextId = 1;
}

void CConPtList::CopyFromFiltered(const CConPtList& o, int bSkipFlagged)
{
    if (&o == this) return;
    Reset();
    for (const auto& p : o.m_points)
        if (!(bSkipFlagged && p->m_nFlag)) m_points.push_back(std::make_unique<CConPt>(*p));
    // The counter is copied too, so ids of points left out by the filter are not given to new
    // points.
    m_nNextId = o.m_nNextId;
}

// Unlike the filtered copy, this goes through Add: ids are given anew from 1, and points at equal
// positions become one.
void CConPtList::CopyUnflaggedFrom(const CConPtList& o)
{
    if (&o == this) return;
    Reset();
    for (const auto& p : o.m_points)
        if (p->m_nFlag == 0) Add(p->m_pos, p->m_strName, 0, 0, -1);
}

// Compares by index, so the same points in another order count as different.
int CConPtList::IsEqual(const CConPtList& o) const
{
    if (GetCount() != o.GetCount()) return 0;
    for (size_t i = 0; i < m_points.size(); ++i)
        if (!m_points[i]->IsEqual(*o.m_points[i])) return 0;
    return 1;
}

int CConPtList::CalcPointPos(int id, const RECT& rc, CFloatPoint& out) const
{
    if (id < 0) return 0;
    const CConPt* p = FindById(id);
    if (!p) return 0;
    out = p->m_pos;
    // A point at 1024 in both coordinates skips the conversion, as both values are set below. With
    // just one at 1024, the other still comes from the conversion.
    if (out.m_fX != 1024.0f || out.m_fY != 1024.0f) RotatePointInRect(p->m_pos, out, rc, 0);
    // The exact centre stays the rectangle's integer midpoint whatever the
    // anchor mode.
    if (p->m_pos.m_fX == 1024.0f) out.m_fX = (float)MidValue(rc.left, rc.right);
    if (p->m_pos.m_fY == 1024.0f) out.m_fY = (float)MidValue(rc.top, rc.bottom);
    return 1;
}

int CConPtList::GetPointPos(int id, const RECT& rc, POINT& out) const
{
    CFloatPoint f;
    if (!CalcPointPos(id, rc, f)) return 0;
    f.ToPoint(out);
    return 1;
}

void CConPtList::MoveBy(int id, const RECT& rc, int dx, int dy)
{
    CConPt* p = FindById(id);
    CPoint pt;
    if (!p || !GetPointPos(id, rc, pt)) return;
    pt.Offset(dx, dy);
    // The last allowed pixel is one inside the right and bottom edges: for a rectangle from 0 to
    // 100, x ends at 99.
    const RECT inner{rc.left, rc.top, rc.right - 1, rc.bottom - 1};
    ClampPointToRect(pt, inner);
    p->m_pos.FromPointInRect(pt, rc);
}
