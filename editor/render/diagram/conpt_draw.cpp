/*
 * Asks the list for the point's position in the rectangle, then adds the offset and hands it to
 * the marker drawing.
 */
#include "editor/render/diagram/conpt_draw.h"

#include "editor/model/symbols/conpt_list.h"
#include "editor/render/diagram/figure_draw.h"

void DrawConPtListPoint(CDC* pDC, const CConPtList& list, int nId, const RECT& rc, int nMode,
                        int dx, int dy)
{
    POINT pt;
    if (!list.GetPointPos(nId, rc, pt)) return;
    DrawConPointMarker(pDC, pt.x + dx, pt.y + dy, nMode);
}
