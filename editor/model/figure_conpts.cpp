/*
 * Places a figure's connection points within its present bounds, to test whether they hit the
 * figure or to return one by its list position.
 */
#include "editor/model/conpt_list.h"
#include "editor/model/figure.h"

BOOL CFigure::ConPtsInsideShape()
{
    CConPtList* pList = m_conPts.GetList(TRUE);
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        POINT pt;
        // A point without a position is skipped, not counted as outside.
        if (pList->GetPointPos(pList->GetIdAt(i), m_rcBounds, pt) && !HitTestAt(CPoint(pt)))
            return FALSE;
    }
    return TRUE;
}

BOOL CFigure::GetConPtPosAt(int i, CPoint& pt) const
{
    CConPtList* pList = const_cast<CConPtHolder&>(m_conPts).GetList(FALSE);
    if (!pList || i < 0 || i >= pList->GetCount()) return FALSE;
    POINT at;
    if (!pList->GetPointPos(pList->GetIdAt(i), m_rcBounds, at)) return FALSE;
    pt = CPoint(at);
    return TRUE;
}
