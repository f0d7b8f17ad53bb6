// Connection points: named spots on a figure, in the figure's 2048 box with
// anchor modes, where connector ends attach; and the list of at most 512 of
// them with identifiers unique within the list. Figure styles carry a list;
// a figure uses its style's list or owns one (see CConPtHolder).
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/cstring.h"

#include <memory>
#include <vector>

struct CConPt
{
    CFloatPoint m_pos;
    CString m_strName;   // at most 255 characters
    int32_t m_nFlag = 0; // removed when no connector end uses it
    int32_t m_nId = 0;

    bool IsEqual(const CConPt& o) const
    {
        return m_pos.IsEqual(o.m_pos) && m_nId == o.m_nId && m_nFlag == o.m_nFlag &&
               m_strName == o.m_strName;
    }
};

class CConPtList
{
public:
    static constexpr int kMaxPoints = 512;
    static constexpr int kMaxName = 255;

    CConPtList() = default;
    CConPtList(const CConPtList&) = delete;
    CConPtList& operator=(const CConPtList&) = delete;

    // Adds a point and returns its id: the id of an equal-position point
    // unless bAddAnyway, -1 when full, 0 when memory runs out. An id of -1
    // takes the next free one.
    int Add(const CFloatPoint& pos, const char* name, int flag, int bAddAnyway, int id);
    int FindByPos(const CFloatPoint& pos) const;
    CConPt* FindById(int id) const;
    int FindIndexById(int id) const;
    CConPt* GetAt(int index) const;
    int GetIdAt(int index) const;
    int GetCount() const { return (int)m_points.size(); }
    int IsFull() const { return GetCount() == kMaxPoints; }
    int GetMaxId() const;
    int TakeNextId() { return m_nNextId++; }
    int RemoveById(int id);
    void RenumberIds();
    void Reset();
    void CopyFrom(const CConPtList& o) { CopyFromFiltered(o, 0); }
    void CopyFromFiltered(const CConPtList& o, int bSkipFlagged);
    void CopyUnflaggedFrom(const CConPtList& o);
    int IsEqual(const CConPtList& o) const;
    // The point's position inside a rectangle; 0 for no such point.
    int CalcPointPos(int id, const RECT& rc, CFloatPoint& out) const;
    int GetPointPos(int id, const RECT& rc, POINT& out) const;
    // Moves a point by an offset, kept inside the rectangle; its anchor
    // modes become 0.
    void MoveBy(int id, const RECT& rc, int dx, int dy);
    // Moves every point from figure size a to size b so that what lies
    // outside the region keeps its absolute distance to its side
    // (StretchSymbolPoint, symbol_stretch.cpp). TRUE.
    BOOL StretchRegion(SIZE a, SIZE b, const CFloatRect& region);

private:
    std::vector<std::unique_ptr<CConPt>> m_points;
    int m_nNextId = 1;
};
