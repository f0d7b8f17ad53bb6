// The connector's drag feedback: an inverting line with inverting ends.
#include "editor/render/feedback/connector_track.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/symbols/end_draw.h"

#include <algorithm>
#include <utility>

namespace
{
// Returns -1 when the document, its style library or the style is absent, or when nStyle is
// negative, so the caller can compare the result without testing any of them first.
int StyleKind(CZarnDoc* pDoc, int nStyle)
{
    CConStylesLibrary* pStyles = pDoc ? pDoc->GetConStyles() : nullptr;
    CConStyle* pStyle = pStyles && nStyle >= 0 ? pStyles->GetConStyle(nStyle) : nullptr;
    return pStyle ? pStyle->GetUmlKind() : -1;
}
} // namespace

void DrawConnectorTrack(CDC* pDC, const CConnector& con, CPoint pt1, CPoint pt2, BOOL bWithEnds)
{
    if (!pDC) return;
    // Feedback that could not be erased again is not drawn at all (surfaces
    // without inverting raster operations refuse R2_NOT).
    const int oldRop = pDC->SetROP2(R2_NOT);
    if (!oldRop) return;
    // R2_NOT ignores the pen's colour, so the black has no effect here; only the solid style and
    // the width of 1 count.
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    const HGDIOBJ hOldPen = pDC->GetCurrentObject(OBJ_PEN);
    pDC->SelectObject(&pen);
    pDC->MoveTo(pt1);
    pDC->LineTo(pt2);
    // The old mode goes back before the ends are drawn, since those get their own mode through
    // nMode. The pen must leave the DC before it is destroyed on return.
    pDC->SetROP2(oldRop);
    pDC->SelectObject(hOldPen);

    CZarnDoc* pDoc = con.GetDocument();
    CEndSymbolsLibrary* pEnds = pDoc ? pDoc->GetEndSymbols() : nullptr;
    // An anchor's ends are never drawn.
    if (!bWithEnds || !pEnds || StyleKind(pDoc, con.m_nStyle) == kUmlAnchor) return;
    // A negative symbol index means an end without symbol. Each end is given the opposite end as
    // its direction, which is why the two calls below pass pt1 and pt2 in swapped order.
    auto drawEnd =
        [&](BOOL bSuppressed, int nSymbol, int nLength, COLORREF crFill, CPoint at, CPoint toward)
    {
        if (bSuppressed || nSymbol < 0) return;
        CEndDrawArgs args;
        args.pDC = pDC;
        args.pSymbol = pEnds->GetSymbol(nSymbol);
        args.ptEnd = at;
        args.ptDirection = toward;
        args.nSize = nLength;
        args.nBorderWidth = 1;
        args.crBorder = con.m_attribs.m_crColor;
        args.crFill = crFill;
        args.nMode = ENDDRAW_INVERT;
        DrawEndSymbol(args);
    };
    drawEnd(con.m_bSuppressEnd1, con.m_attribs.m_nEnd1, con.m_attribs.m_nEnd1Length,
            con.m_attribs.m_crEnd1FillColor, pt1, pt2);
    drawEnd(con.m_bSuppressEnd2, con.m_attribs.m_nEnd2, con.m_attribs.m_nEnd2Length,
            con.m_attribs.m_crEnd2FillColor, pt2, pt1);
}

void TrackConnectorMove(CDC* pDC, const CConnector& con, const int* pDeltas1, const int* pDeltas2,
                        CPoint* pPt1, CPoint* pPt2, BOOL bPointsOnly)
{
    CPoint pt1, pt2;
    con.CalcTrackPoints(pt1, pt2, pDeltas1, pDeltas2);
    if (pPt1) *pPt1 = pt1;
    if (pPt2) *pPt2 = pt2;
    if (!bPointsOnly) DrawConnectorTrack(pDC, con, pt1, pt2, TRUE);
}

void DrawPathXor(CZarnDoc& doc, const CWaypointPath* pPath, CDC* pDC, const CConAttribs* pAttribs,
                 int nStyle, int nMoveEnd, BOOL /*bReroute*/, int nFirst)
{
    if (!pPath || !pAttribs || !pDC) return;
    const int nCount = pPath->GetCount();
    if (nCount < 2 || nFirst >= nCount) return;
    // A stand-in connector laid on each segment; the figures never learn of it.
    CConnector temp(*pAttribs, nStyle, &doc);
    const int nMargin = doc.GetFigMarginLeft();
    // An nFirst of 0 or 1 starts at the first segment. With 4 entries and nFirst 3 the loop starts
    // at i = 2 and draws only the segment between entries 2 and 3.
    for (int i = std::max(nFirst, 1) - 1; i + 1 < nCount; ++i)
    {
        const WaypointEntry* a = pPath->GetEntry(i);
        const WaypointEntry* b = pPath->GetEntry(i + 1);
        if (nMoveEnd != 2) std::swap(a, b);
        temp.ClearEndLinks();
        temp.AttachEnd(1, a->pFig, a->nConPtId, a->pt, TRUE, TRUE);
        temp.AttachEnd(2, b->pFig, b->nConPtId, b->pt, TRUE, TRUE);
        // Only the path's own two ends show their symbols.
        const bool bFirstSeg = i == 0, bLastSeg = i + 2 == nCount;
        // For nMoveEnd other than 2 the swap above has put end 1 on entry i + 1, so the path's
        // last entry is end 1 of the last segment and its first entry is end 2 of the first.
        const bool bEnd1Outer = nMoveEnd == 2 ? bFirstSeg : bLastSeg;
        const bool bEnd2Outer = nMoveEnd == 2 ? bLastSeg : bFirstSeg;
        temp.m_bSuppressEnd1 = bEnd1Outer ? FALSE : TRUE;
        temp.m_bSuppressEnd2 = bEnd2Outer ? FALSE : TRUE;
        temp.Recalc();
        CPoint p1 = temp.m_ptEnd1, p2 = temp.m_ptEnd2;
        const int nLength = CalcDistanceRounded(p1, p2);
        // A segment no longer than the margin keeps its ends, since pulling one back by nMargin
        // would carry it onto or past the other.
        if (nLength > nMargin)
        {
            if (bEnd1Outer && a->pFig && a->pFig->IsLabel())
                p1 = PointAtDistanceAlongLine(nMargin, p1.x, p1.y, p2.x, p2.y);
            if (bEnd2Outer && b->pFig && b->pFig->IsLabel())
                p2 = PointAtDistanceAlongLine(nMargin, p2.x, p2.y, p1.x, p1.y);
        }
        DrawConnectorTrack(pDC, temp, p1, p2, TRUE);
    }
    temp.ClearEndLinks();
}
