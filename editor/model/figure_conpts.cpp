#include "editor/model/conpt_list.h"
#include "editor/model/figure.h"

BOOL CFigure::ConPtsInsideShape()
{
    CConPtList* pList = m_conPts.GetList(TRUE);
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        POINT pt;
        if (pList->GetPointPos(pList->GetIdAt(i), m_rcBounds, pt) && !HitTestAt(CPoint(pt)))
            return FALSE;
    }
    return TRUE;
}
