// A connector's line piece: pens, dash walking, round ends and flow symbols.
#include "editor/render/diagram/connector_line.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/symbols/end_draw.h"
#include "platform/gdi/gdiplus/gdiplus.h"

namespace
{
bool IsSlanted(POINT a, POINT b)
{
    return a.x != b.x && a.y != b.y;
}

// A zero-length stroke with round ends: a dot of the line's width that
// rounds off a flat end.
void StrokeRoundEnd(CDC* pDC, POINT pt, int nWidth, const LOGBRUSH& lb)
{
    CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, nWidth, &lb);
    CPen* pOld = pDC->SelectObject(&pen);
    if (pDC->BeginPath())
    {
        pDC->MoveTo(pt);
        pDC->LineTo(pt);
        if (pDC->EndPath()) pDC->StrokePath();
    }
    pDC->SelectObject(pOld);
}

// The line through GDI; returns whether the piece ended in a gap of its
// dash pattern.
bool DrawLineGdi(CDC* pDC, const CDrawContext* pContext, const CConAttribs& a,
                 const CPointArray& points, bool bInverted, LOGBRUSH& lb)
{
    const POINT* pts = points.GetData();
    const int n = points.GetCount();
    const int nStyle = a.m_nPenStyle, nWidth = a.m_nLineWidth;
    const int nJoin = a.m_nJoin & PS_JOIN_MASK;
    const bool plain = nStyle == 0 || nWidth == 0 || (nWidth < 2 && nStyle < kPenStyleNull);
    CDashPattern pattern;
    if (!plain && !pattern.Set(nStyle, nWidth)) return false;
    // The platform's dashed pens exist for styles 1 to 4 only; a program
    // style drawn with the plain pen (width 0) comes out solid.
    const int kind = plain && nStyle >= 0 && nStyle < kPenStyleNull ? nStyle : (int)PS_SOLID;
    CPen pen(PS_GEOMETRIC | kind | PS_ENDCAP_FLAT | nJoin, nWidth, &lb);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int oldBk = pDC->SetBkMode(TRANSPARENT);
    int oldRop = 0;
    bool bDraw = true;
    if (bInverted)
    {
        // Feedback that could not be erased by drawing it again is left out.
        oldRop = pDC->SetROP2(R2_XORPEN);
        bDraw = oldRop != 0;
    }
    bool bEndsInGap = false;
    if (bDraw && plain)
    {
        if (!pContext)
            pDC->Polyline(pts, n);
        else if (pDC->BeginPath())
        {
            // One path for the whole piece, so that its corners are joined.
            const BOOL ok = pDC->Polyline(pts, n);
            if (pDC->EndPath() && ok)
                pDC->StrokePath();
            else
                pDC->AbortPath();
        }
    }
    else if (bDraw)
    {
        for (int i = 0; i + 1 < n; ++i)
            WalkSegmentPattern(nullptr, pDC, pContext, pts[i].x, pts[i].y, pts[i + 1].x,
                               pts[i + 1].y, nullptr, pattern, false, true, StrokeDash);
        bEndsInGap = (pattern.m_nIndex & 1) != 0;
    }
    if (oldRop) pDC->SetROP2(oldRop);
    pDC->SetBkMode(oldBk);
    pDC->SelectObject(pOldPen);
    return bEndsInGap;
}
} // namespace

CFlowSymbolGroup GetFlowSymbolGroup(const CConAttribs& a)
{
    CFlowSymbolGroup g;
    g.m_nType = a.m_nFIType;
    g.m_nSize = a.m_nFISize;
    g.m_nBdrWidth = a.m_nFIBdrWidth;
    g.m_nSpacing = a.m_nFISpacing;
    g.m_crBdr = a.m_crFIBdrClr;
    g.m_crFill = a.m_crFIFillClr;
    return g;
}

void DrawConnectorLine(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                       const CConAttribs& a, const CPointArray& points, BOOL bStartCap,
                       BOOL bEndCap, BOOL bFirstFigure, int /*nCornerRadius*/,
                       const POINT* /*pJogs*/, int /*nJogs*/, const int* /*pJogSegments*/,
                       int /*nJogRadius*/)
{
    if ((!pDC && !pGraphics) || !points.HasSegments()) return;
    const POINT* pts = points.GetData();
    const int n = points.GetCount();
    Gdiplus::SmoothingMode oldSmoothing = Gdiplus::SmoothingModeDefault;
    if (pGraphics)
    {
        oldSmoothing = pGraphics->GetSmoothingMode();
        const bool aa = !pContext || (pContext->m_nQuality & DRAWQ_ANTIALIAS);
        pGraphics->SetSmoothingMode(aa ? Gdiplus::SmoothingModeAntiAlias
                                       : Gdiplus::SmoothingModeHighSpeed);
    }
    const bool bInverted = pDC && IsDrawingInverted();
    if (a.m_nPenStyle != kPenStyleNull)
    {
        if (pGraphics && !bInverted)
            DrawConnectorLineGdip(pGraphics, pts, n, a.m_nPenStyle, a.m_crColor, a.m_nLineWidth);
        else if (pDC)
        {
            const COLORREF cr =
                bInverted ? (a.m_crColor ^ ZarnSettings().PageColor) & 0xFFFFFF : a.m_crColor;
            LOGBRUSH lb = {BS_SOLID, cr, 0};
            const bool bEndsInGap = DrawLineGdi(pDC, pContext, a, points, bInverted, lb);
            // Wide slanted ends at figures are rounded off; flat ends of
            // horizontal and vertical lines meet the figure's side squarely.
            if (a.m_nLineWidth > 5 && pContext && !bInverted)
            {
                if (bStartCap && IsSlanted(pts[0], pts[1]))
                    StrokeRoundEnd(pDC, pts[0], a.m_nLineWidth, lb);
                if (bEndCap && !bEndsInGap &&
                    IsSlanted(points.GetPrevLastPoint(), points.GetLastPoint()))
                    StrokeRoundEnd(pDC, points.GetLastPoint(), a.m_nLineWidth, lb);
            }
        }
    }

    const CFlowSymbolGroup flow = GetFlowSymbolGroup(a);
    if (flow.m_nType != -1)
    {
        CDashPattern pattern;
        pattern.m_nCount = 1;
        pattern.m_lengths[0] = flow.m_nSpacing;
        CFlowSymbolGroup user = flow;
        for (int i = 0; i + 1 < n; ++i)
            WalkSegmentPattern(pGraphics, pDC, pContext, pts[i].x, pts[i].y, pts[i + 1].x,
                               pts[i + 1].y, &user, pattern, bFirstFigure != FALSE, false,
                               DrawEndSymbolAt);
    }
    if (pGraphics) pGraphics->SetSmoothingMode(oldSmoothing);
}

void DrawEndSymbolAt(POINT pos, Gdiplus::Graphics* pGraphics, CDC* pDC,
                     const CDrawContext* pContext, void* pUser, CDashPattern& pattern, int nFlag)
{
    const auto* pFlow = static_cast<const CFlowSymbolGroup*>(pUser);
    if (!pFlow) return;
    const CEndSymbol* pSymbol = GetBuiltInOutlineTable().GetSymbol(pFlow->m_nType);
    if (!pSymbol) return;
    CEndDrawArgs e;
    e.pDC = pDC;
    e.pGraphics = pGraphics;
    e.pSymbol = pSymbol;
    e.ptEnd = pos;
    e.nSize = pFlow->m_nSize / 2;
    if (pSymbol->m_bRotatable)
    {
        // A turned symbol stands with its back on the position and points
        // along the segment.
        e.ptEnd = PointAtDistanceAlongLine(pFlow->m_nSize / 2, pos.x, pos.y, pattern.m_ptSegEnd.x,
                                           pattern.m_ptSegEnd.y);
        e.nSize = pFlow->m_nSize;
    }
    e.ptDirection = pattern.m_ptSegStart;
    e.nBorderWidth = pFlow->m_nBdrWidth;
    e.crBorder = pFlow->m_crBdr;
    e.crFill = pFlow->m_crFill;
    e.nMode = nFlag ? ENDDRAW_OUTLINE : ENDDRAW_FILL_OUTLINE;
    e.bAntiAlias = !nFlag && pContext && (pContext->m_nQuality & DRAWQ_ANTIALIAS);
    if (pGraphics)
        DrawEndSymbolGdip(e);
    else
        DrawEndSymbol(e);
}
