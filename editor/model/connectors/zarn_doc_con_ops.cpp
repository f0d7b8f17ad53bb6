/*
 * Flips selected connectors, sets end symbols and draws a loop of connectors from a figure back to
 * itself. For a loop, a zone from 1 to 8 and a radius are first turned into a waypoint path, which
 * DoCreateConnectorFromPath then makes into connectors joined by junctions. The outer functions
 * open the undo step; the inner ones rely on it being open, because a failed creation takes back
 * the step being built.
 */
#include "editor/geometry/waypoint_path.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/connectors/doc_con_ops.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <vector>

namespace
{
// A point's place in the figure's 2048 by 2048 box, as a connection point
// added there keeps it (a point on the right or bottom side one unit in).
CFloatPoint RelativePos(const CFigure* pFig, CPoint pt)
{
    const CRect& rc = pFig->m_rcBounds;
    const int w = rc.Width() ? rc.Width() : 1, h = rc.Height() ? rc.Height() : 1;
    // With left 100 and right 300, x 300 counts as 299 and gives 199 * 2048 / 200 = 2037.76, so a
    // point on the far side stays below 2048.
    if (pt.x == rc.right) --pt.x;
    if (pt.y == rc.bottom) --pt.y;
    return CFloatPoint((float)(pt.x - rc.left) * 2048.0f / (float)w,
                       (float)(pt.y - rc.top) * 2048.0f / (float)h);
}
} // namespace

void FlipSelectedCons(CZarnDoc& doc, BOOL bGroupedAllowed)
{
    if (!doc.m_pObjList) return;
    // The connectors are gathered first, so no list position is held while they are being flipped.
    std::vector<CConnector*> cons;
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
    {
        CConnector* pCon = AsCon(doc.m_pObjList->GetPrevObj(pos));
        if (pCon && pCon->IsSelected() && !pCon->IsGrouped()) cons.push_back(pCon);
    }
    for (CConnector* pCon : cons)
        doc.FlipConnector(pCon, bGroupedAllowed);
    doc.UpdateStaples(FALSE);
}

int FlipSelection(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_FLIP);
    FlipSelectedCons(doc, FALSE);
    return doc.UndoEndStep();
}

void ChangeConEndSymbol(CZarnDoc& doc, CConnector* pCon, int nEnd, int nSymbol)
{
    if (!pCon || (nEnd != 1 && nEnd != 2)) return;
    // Leaving before the step begins keeps an unchanged symbol from adding an empty undo step.
    if ((nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2) == nSymbol) return;
    UndoBeginStep(&doc, UDMAC_SETCONENDSYMBOL);
    doc.SetConEndSymbol(pCon, nEnd, nSymbol);
    doc.UndoEndStep();
}

// Zones 1 to 3 run along the top from left to right, 4 and 5 are the left and right sides, 6 to 8
// the bottom. FALSE can come with the path already emptied.
BOOL BuildSelfRefPath(CFigure* pFig, int nZone, int nRadius, CWaypointPath& path)
{
    path.RemoveAll();
    if (!pFig || nRadius <= 0 || nZone == 0) return FALSE;
    const CRect& rc = pFig->m_rcBounds;
    const int w = rc.Width(), h0 = rc.Height();
    // The anchor lies h inside the box. Radius 104 gives 48, but a 100 by 200 figure caps it at
    // 40. As h is at most 48/104 of the radius, the inner points still fall outside the figure.
    int h = nRadius * 6 / 13;
    const int nLimit = std::min(w, h0) * 8 / 20;
    if (h >= nLimit) h = nLimit;
    const int cx = rc.left + w / 2, cy = rc.top + h0 / 2;
    enum Form
    {
        CORNER,
        VERTICAL_SIDE,
        HORIZONTAL_SIDE
    };
    CPoint p;
    int sx = 1, sy = 1;
    Form form = CORNER;
    switch (nZone)
    {
    case 1:
        p = CPoint(rc.left + h, rc.top + h), sx = -1, sy = 1;
        break;
    case 3:
        p = CPoint(rc.right - h, rc.top + h), sx = 1, sy = 1;
        break;
    case 6:
        p = CPoint(rc.left + h, rc.bottom - h), sx = -1, sy = -1;
        break;
    case 8:
        p = CPoint(rc.right - h, rc.bottom - h), sx = 1, sy = -1;
        break;
    case 2:
        p = CPoint(cx, rc.top + h), sx = 1, sy = -1, form = VERTICAL_SIDE;
        break;
    case 7:
        p = CPoint(cx, rc.bottom - h), sx = 1, sy = 1, form = VERTICAL_SIDE;
        break;
    case 4:
        p = CPoint(rc.left + h, cy), sx = -1, sy = 1, form = HORIZONTAL_SIDE;
        break;
    case 5:
        p = CPoint(rc.right - h, cy), sx = 1, sy = 1, form = HORIZONTAL_SIDE;
        break;
    default:
        return FALSE;
    }
    if (w <= 0 || h0 <= 0) return FALSE;
    // One loop per anchor: a connection point already at this place refuses another.
    if (const CConPtList* pList = const_cast<CFigure*>(pFig)->m_conPts.GetList(FALSE))
        if (pList->FindByPos(RelativePos(pFig, p)) >= 0) return FALSE;

    // The signs mirror one shape into the other zones. Radius 50 with factor 24 gives 1200 / 104 =
    // 11, where dividing first would give 0.
    const int a = sx * nRadius, b = sy * nRadius;
    // Each offset is the radius times a factor over 104, multiplied first.
    auto at = [&](int fx, int fy) { return CPoint(p.x + a * fx / 104, p.y + b * fy / 104); };
    std::vector<CPoint> inner;
    switch (form)
    {
    case CORNER:
        inner = {at(-24, -104), at(24, -168), at(96, -184), at(152, -152),
                 at(176, -96),  at(168, -24), at(104, 24)};
        break;
    case VERTICAL_SIDE:
        inner = {at(-80, 72), at(-96, 136), at(-48, 192), at(48, 192), at(96, 136), at(80, 72)};
        break;
    case HORIZONTAL_SIDE:
        inner = {at(72, -80), at(136, -96), at(192, -48), at(192, 48), at(136, 96), at(72, 80)};
        break;
    }
    // The id -2 asks the creation code to add a connection point here.
    path.AddPoint(p, pFig, -2, nullptr);
    for (const CPoint& pt : inner)
        path.AddPoint(pt, nullptr, -1, nullptr);
    path.AddPoint(p, pFig, -2, nullptr);
    // The bottom corners are turned round so that, as at the top corners, the path leaves by the
    // upper leg and returns by the lower one.
    if (nZone == 6 || nZone == 8) path.Reverse();
    return TRUE;
}

// Use pFirst only after a non-zero result: a later segment can fail once it is set.
int CreateConChain(CZarnDoc& doc, const CWaypointPath& path, CConnector* pContinue, int nDirection,
                   int /*nTolerance*/, CConnector*& pFirst, int nPosition)
{
    pFirst = nullptr;
    if (path.GetCount() < 2) return 0;
    return DoCreateConnectorFromPath(doc, path, pContinue, nDirection, FALSE, nullptr, nPosition,
                                     &pFirst);
}

int BuildSelfRefCon(CZarnDoc& doc, CFigure* pFig, int nZone, int nRadius)
{
    CWaypointPath path;
    if (!BuildSelfRefPath(pFig, nZone, nRadius, path)) return 0;
    CConnector* pFirst = nullptr;
    // Direction 2 makes each connector run the way the path does. A corner loop has nine entries,
    // so eight connectors and seven junctions.
    const int nResult = CreateConChain(doc, path, nullptr, 2, 0, pFirst, -1);
    if (nResult) doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    return nResult;
}

int AddSelfRefCon(CZarnDoc& doc, CFigure* pFig, int nZone, int nRadius)
{
    UndoBeginStep(&doc, UDMAC_ADDSELFREF);
    const int nResult = BuildSelfRefCon(doc, pFig, nZone, nRadius);
    if (nResult)
        doc.UndoEndStep();
    else
        doc.ClearUndo();
    return nResult;
}
