// A connector chain drawn from its waypoint path.
#include "editor/render/diagram/connector_draw.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/point_array.h"
#include "editor/geometry/polyline_set.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_jogs.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/diagram/connector_line.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/symbols/end_draw.h"
#include "editor/render/diagram/figure_draw.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <algorithm>

namespace
{
// Sizes jogs and jogSegments alike, since the two are filled side by side under one limit.
constexpr int kMaxJogs = 32;
constexpr int kMaxLabelRects = 50;
constexpr int kMaxPieces = 50;

// The work buffers of connector drawing, made on a thread's first use and
// kept by the thread: a thread's drawing allocates nothing per connector.
// Each buffer's size is a hard limit; what does not fit is dropped.
struct CConnectorWork
{
    CPointArray line;   // the path's points
    CPointArray shaped; // the curved, smoothed or rounded line
    CPolylineSet pieces;
    CPointArray piece; // a view of one piece
    CPointArray hops;  // a piece with its hops
    POINT jogs[kMaxJogs] = {};
    int jogSegments[kMaxJogs] = {};
    RECT labels[kMaxLabelRects] = {};
    BOOL bReady = FALSE;
};

// All calls on a thread share these buffers, so DrawChain must not be entered again while it runs
// on that thread. A failed setup leaves bReady FALSE: the caller gets null and the next call tries
// again.
CConnectorWork* GetWork()
{
    static thread_local CConnectorWork work;
    if (!work.bReady)
        work.bReady = work.line.InitWithCapacity(CWaypointPath::kMaxEntries) &&
                      work.pieces.Init(kMaxPieces, kHopPathMax);
    return work.bReady ? &work : nullptr;
}

// A null figure counts as no junction, and a pass-through junction gets no dot.
bool BranchJunction(const CFigure* pFig)
{
    return pFig && pFig->IsJunction() && !pFig->IsPassThroughJunction();
}

void DrawDot(Gdiplus::Graphics* pGraphics, CDC* pDC, POINT pt, const CConAttribs& a)
{
    if (pGraphics)
        DrawJunctionDotGdip(pGraphics, pt.x, pt.y, a);
    else
        DrawJunctionDot(pDC, pt.x, pt.y, a);
}

// Three points matter at each end: the raw waypoint, the point after the label gap (P0, Pn), where
// the end symbol sits, and the point where the stroked line stops (ptStart, ptEnd). The shortened
// line is shaped, split at labels and given hops before anything is stroked; end symbols and
// handles come later so that they lie on top.
void DrawChain(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
               const CWaypointPath& path, const CConAttribs& a, CZarnDoc& doc, BOOL bSuppress1,
               BOOL bSuppress2, int nConPointMarks, int nLabelGap, BOOL bOutlineOnly1,
               BOOL bOutlineOnly2, const CJogCandidates* pJogs)
{
    const int n = path.GetCount();
    // Also runs on the early return, so a chain that cannot be drawn still counts as drawn.
    // Otherwise it runs after the hop search, so this call has not yet flagged the chain's own
    // connectors while crossings are sought.
    auto markDrawn = [&]
    {
        for (int i = 0; i < n; ++i)
            if (CConnector* pCon = path.GetEntry(i)->pCon) pCon->SetDrawnInChain(TRUE);
    };
    CConnectorWork* w = GetWork();
    if ((!pGraphics && !pDC) || n < 2 || !w)
    {
        markDrawn();
        return;
    }

    // 1-2: the chain's ends, moved off labels by the label gap.
    const WaypointEntry& e0 = *path.GetEntry(0);
    const WaypointEntry& eLast = *path.GetEntry(n - 1);
    // With only two entries P1 is the last point and Pn1 the first, so each end aims at the other.
    const CPoint P1 = path.GetEntry(1)->pt, Pn1 = path.GetEntry(n - 2)->pt;
    const CPoint P0raw = e0.pt, Pnraw = eLast.pt;
    CPoint P0 = P0raw, Pn = Pnraw;
    int nShort1 = 0, nShort2 = 0;
    const int nGap1 = e0.pFig && e0.pFig->IsLabel() ? nLabelGap : 0;
    const int nGap2 = eLast.pFig && eLast.pFig->IsLabel() ? nLabelGap : 0;
    // The gap is left out when the next waypoint is no farther away than the gap, as the end would
    // otherwise reach or pass it. With a gap of 4 and a line from (0, 0) to (10, 0), P0 becomes
    // (4, 0) and nShort1 is 4.
    if (nGap1 > 0 && CalcDistance(P0, P1) > nGap1)
    {
        P0 = PointAtDistanceAlongLine(nGap1, P0.x, P0.y, P1.x, P1.y);
        nShort1 = nGap1;
    }
    if (nGap2 > 0 && CalcDistance(Pn, Pn1) > nGap2)
    {
        Pn = PointAtDistanceAlongLine(nGap2, Pn.x, Pn.y, Pn1.x, Pn1.y);
        nShort2 = nGap2;
    }

    // 3: the line stops under its end symbols by the symbol's LineTo share
    // of the end length.
    CEndSymbolsLibrary* pEnds = doc.GetEndSymbols();
    CPoint ptStart = P0, ptEnd = Pn;
    int nRemain1 = 0, nRemain2 = 0;
    // nShort gathers how far the line stops from the raw end, and nRemain is the part of the
    // symbol's length still lying over the line. A suppressed end, an index below 1 or a length of
    // 1 or less leaves all three outputs as they were.
    auto pullBack = [&](BOOL bSuppressed, int nSymbol, int nLength, CPoint from, CPoint toward,
                        CPoint& ptLine, int& nShort, int& nRemain)
    {
        const CEndSymbol* pSym =
            !bSuppressed && nSymbol >= 1 && pEnds ? pEnds->GetSymbol(nSymbol) : nullptr;
        if (!pSym || nLength <= 1) return;
        // A length of 20 with a LineTo of 60 gives d = 12 and leaves 8. MulDiv rounds to the
        // nearest, so 15 at 50 percent gives 8, not 7.
        const int d = MulDiv(nLength, pSym->m_nLineTo, 100);
        ptLine = PointAtDistanceAlongLine(d, from.x, from.y, toward.x, toward.y);
        nShort += d;
        nRemain = nLength - d;
    };
    pullBack(bSuppress1, a.m_nEnd1, a.m_nEnd1Length, P0, P1, ptStart, nShort1, nRemain1);
    pullBack(bSuppress2, a.m_nEnd2, a.m_nEnd2Length, Pn, Pn1, ptEnd, nShort2, nRemain2);

    // The first connector is read from entry 1, not entry 0; in a path of two entries it is the
    // same one as pLast.
    CConnector* pFirst = path.GetEntry(1)->pCon;
    CConnector* pLast = eLast.pCon;
    // 4: flow symbols start half a spacing in at a figure that is no junction.
    const BOOL bFirstFigure = pFirst && pFirst->m_pFig1 && !pFirst->m_pFig1->IsJunction();

    // 5-6: the line, shaped, and cut into the pieces outside the labels.
    const DWORD w0 = a.m_dwBehavior[0];
    path.GetPoints(w->line);
    CPoint* line = w->line.GetData();
    // Only the work buffer gets the shortened ends; the path keeps its true points.
    line[0] = ptStart;
    line[w->line.GetCount() - 1] = ptEnd;
    const CPointArray* pLine = &w->line;
    bool bLine = true;
    if (w0 & BC1_CURVE_GROUP)
    {
        // A negative result means there is no shaped line. nPieces then stays 0 and nothing is
        // stroked, but dots, end symbols and handles are still drawn.
        bLine = ShapeConnectorPath(w0, a.m_dwBehavior[1], line, w->line.GetCount(), kShapedPathMax,
                                   0, w->shaped, doc.m_nCornerRadius, FALSE) >= 0;
        pLine = &w->shaped;
    }
    int nPieces = 0;
    if (bLine)
    {
        const int nRects = GetLabelRects(path, w->labels, a, kMaxLabelRects);
        nPieces = w->pieces.SplitAtRects(*pLine, w->labels, nRects);
    }

    // 7: hops over the connectors drawn before this chain.
    int nJogs = 0;
    const int R = doc.m_nConnectorJogRadius;
    if (nPieces > 0 && doc.m_bConnectorJogs && !(w0 & BC1_NO_CROSSOVERS))
    {
        // Rounded wins over the other two: curved and rounded together give 0, curved alone gives
        // -1.
        const int nJogStyle = (w0 & (BC1_CURVED | BC1_SMOOTHED)) && !(w0 & BC1_ROUNDED) ? -1 : 0;
        const CPoint lineFirst = pLine->GetData()[0], lineLast = pLine->GetLastPoint();
        for (int k = 0; k < nPieces; ++k)
        {
            if (!w->pieces.GetPolyline(k, w->piece) || w->piece.GetCount() < 2) continue;
            CPoint* pts = w->piece.GetData();
            const int m = w->piece.GetCount();
            const CPoint first = pts[0], last = pts[m - 1];
            // Crossings are sought on the line as it would run to the chain's
            // true ends, kept clear of what the ends cover.
            int nMargin1 = nRemain1, nMargin2 = nRemain2;
            // Only a piece that still begins at the line's own start is extended. If a label
            // swallowed the start, the first piece begins elsewhere and must keep its point.
            if (k == 0 && first == lineFirst)
            {
                pts[0] = P0raw;
                // The sum is the label gap plus the symbol's length: a gap of 4 and a symbol of 20
                // cut at 12 give nShort1 = 16 and nRemain1 = 8, so 24.
                nMargin1 += nShort1;
            }
            if (k == nPieces - 1 && last == lineLast)
            {
                pts[m - 1] = Pnraw;
                nMargin2 += nShort2;
            }
            if (pJogs)
                pJogs->FindConnectorJogs(pts, m, w->jogs, nJogs, w->jogSegments, kMaxJogs,
                                         (R + 1) / 3, nMargin1, nMargin2, nJogStyle);
            else
                doc.FindConnectorJogs(pts, m, w->jogs, nJogs, w->jogSegments, kMaxJogs, (R + 1) / 3,
                                      nMargin1, nMargin2, nJogStyle);
            // The shortened ends must be back before hops are inserted, or the line would run on
            // under the end symbols and into the label gap.
            pts[0] = first;
            pts[m - 1] = last;
            // A result above m means hop points were added; otherwise the piece stays as it is.
            // Only radii from 2 to 128 are accepted.
            if (nJogs > 0 && R > 1 && R <= 128 &&
                InsertLineHops(pts, m, w->hops, w->jogs, nJogs, w->jogSegments, R) > m)
                w->pieces.ReplacePolyline(k, w->hops);
        }
    }

    // 8-9
    markDrawn();
    // A branching junction counts as a figure to end at here; a free end and a pass-through
    // junction do not.
    const BOOL bStartCap = pFirst && pFirst->m_pFig1 && !pFirst->m_pFig1->IsPassThroughJunction();
    const BOOL bEndCap = pLast && pLast->m_pFig2 && !pLast->m_pFig2->IsPassThroughJunction();

    // 10: a dot where the chain starts at a branching junction.
    const bool bDots = doc.m_bJunctionDots;
    // Either the document's switch or the connector's own flag is enough, but an end with a symbol
    // gets no dot. The dot goes down before the line is stroked.
    if (pFirst && (bDots || (pFirst->m_attribs.m_dwBehavior[0] & BC1_DOTS)) && a.m_nEnd1 == 0 &&
        BranchJunction(pFirst->m_pFig1))
        DrawDot(pGraphics, pDC, pFirst->m_ptEnd1, a);

    // 11-13: the pieces, under a pen of the line's colour, width and join.
    const bool bInverted = pDC && IsDrawingInverted();
    int oldRop = 0, oldBk = 0;
    CPen* pOldPen = nullptr;
    CPen pen;
    if (pDC)
    {
        // The pen holds line colour XOR page colour, so that XOR onto the bare page gives the line
        // colour. On a white page 0xFFFFFF a line of 0x0000FF needs a pen of 0xFFFF00, and drawing
        // it twice restores the page.
        const COLORREF cr =
            bInverted ? (a.m_crColor ^ ZarnSettings().PageColor) & 0xFFFFFF : a.m_crColor;
        const LOGBRUSH lb = {BS_SOLID, cr, 0};
        if (bInverted)
        {
            oldRop = pDC->SetROP2(R2_XORPEN);
            oldBk = pDC->SetBkMode(TRANSPARENT);
        }
        // If the pen cannot be made, pOldPen stays null and the restore below is skipped.
        if (pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | (a.m_nJoin & PS_JOIN_MASK),
                          a.m_nLineWidth, &lb))
            pOldPen = pDC->SelectObject(&pen);
    }
    for (int k = 0; k < nPieces; ++k)
        if (w->pieces.GetPolyline(k, w->piece))
            DrawConnectorLine(pGraphics, pDC, pCtx, a, w->piece, bStartCap, bEndCap, bFirstFigure,
                              doc.m_nCornerRadius, w->jogs, nJogs, w->jogSegments, R);
    if (pDC)
    {
        // SetROP2 returns 0 on failure, so 0 means there is no mode to put back.
        if (oldRop) pDC->SetROP2(oldRop);
        if (bInverted) pDC->SetBkMode(oldBk);
        if (pOldPen) pDC->SelectObject(pOldPen);
    }

    // 14: a dot where the chain ends at a branching junction.
    if (pLast && (bDots || (pLast->m_attribs.m_dwBehavior[0] & BC1_DOTS)) && a.m_nEnd2 == 0 &&
        BranchJunction(pLast->m_pFig2))
        DrawDot(pGraphics, pDC, pLast->m_ptEnd2, a);

    // 15-17: connection-point dots and end symbols at the label-gap points.
    const BOOL bAntiAlias = !pCtx || (pCtx->m_nQuality & DRAWQ_ANTIALIAS);
    // The symbol is placed at the label-gap point, not where the line stops, so it covers the
    // stretch pullBack left free. Suppressing an end drops its connection-point dot as well.
    auto drawEnd = [&](BOOL bSuppressed, const WaypointEntry& e, CPoint at, CPoint toward,
                       int nSymbol, int nLength, COLORREF crFill, BOOL bOutlineOnly)
    {
        if (bSuppressed) return;
        if (e.pFig && e.pFig->TestStyleFlags(BF1_CONPT_NO_CUT, 0) && e.nConPtId >= 0 &&
            nConPointMarks == 1)
            DrawDot(pGraphics, pDC, at, a);
        // The same lower limit as in pullBack, so the line is not shortened for an index that
        // draws no symbol.
        if (nSymbol < 1 || !pEnds) return;
        CEndDrawArgs args;
        args.pDC = pDC;
        args.pGraphics = pGraphics;
        args.pSymbol = pEnds->GetSymbol(nSymbol);
        args.ptEnd = at;
        args.ptDirection = toward;
        args.nSize = nLength;
        args.nBorderWidth = a.m_nEndBorderWidth;
        args.crBorder = a.m_crColor;
        args.crFill = crFill;
        args.nMode = bOutlineOnly ? ENDDRAW_OUTLINE : ENDDRAW_FILL_OUTLINE;
        // Outline-only ends are drawn without smoothing; for the others a null context counts as
        // antialiased.
        args.bAntiAlias = bAntiAlias && !bOutlineOnly;
        if (pGraphics)
            DrawEndSymbolGdip(args);
        else
            DrawEndSymbol(args);
    };
    drawEnd(bSuppress1, e0, P0, P1, a.m_nEnd1, a.m_nEnd1Length, a.m_crEnd1FillColor, bOutlineOnly1);
    drawEnd(bSuppress2, eLast, Pn, Pn1, a.m_nEnd2, a.m_nEnd2Length, a.m_crEnd2FillColor,
            bOutlineOnly2);

    // 18: on screen, the handles of the chain's selected connectors.
    if (pCtx && pCtx->IsScreen())
        for (int i = 1; i < n; ++i)
        {
            // Starts at entry 1 because that is where the first connector is found.
            CConnector* pCon = path.GetEntry(i)->pCon;
            if (!pCon || !pCon->IsSelected()) continue;
            if (pGraphics)
                DrawSelectionHandlesGdip(*pCon, pGraphics, pCtx->m_nHandleSize);
            else
                DrawSelectionHandles(*pCon, pDC, pCtx->m_nHandleSize);
        }
}
} // namespace

void DrawConnectorPath(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pCtx,
                       const CWaypointPath& path, const CConAttribs& attribs, CZarnDoc& doc,
                       BOOL bSuppress1, BOOL bSuppress2, int nConPointMarks, int nLabelGap,
                       BOOL bOutlineOnly1, BOOL bOutlineOnly2, const CJogCandidates* pJogs)
{
    DrawChain(pGraphics, pDC, pCtx, path, attribs, doc, bSuppress1, bSuppress2, nConPointMarks,
              nLabelGap, bOutlineOnly1, bOutlineOnly2, pJogs);
}

void DrawConnectorPathGdip(Gdiplus::Graphics* pGraphics, const CDrawContext* pCtx,
                           const CWaypointPath& path, const CConAttribs& attribs, CZarnDoc& doc,
                           BOOL bSuppress1, BOOL bSuppress2, int nConPointMarks, int nLabelGap,
                           BOOL bOutlineOnly1, BOOL bOutlineOnly2)
{
    // The null pDC keeps the XOR branch out, since inversion is tested only when there is a device
    // context.
    DrawChain(pGraphics, nullptr, pCtx, path, attribs, doc, bSuppress1, bSuppress2, nConPointMarks,
              nLabelGap, bOutlineOnly1, bOutlineOnly2, nullptr);
}

int GetJunctionDotSize(const CConAttribs& attribs)
{
    // Width 3 gives 9 and is raised to 13, width 7 gives 21, and width 20 gives 60 and is cut to
    // 33.
    return std::clamp(attribs.m_nLineWidth * 3, 13, 33);
}

void DrawJunctionDot(CDC* pDC, int x, int y, const CConAttribs& attribs)
{
    if (!pDC) return;
    const int d = GetJunctionDotSize(attribs);
    // Halving drops the remainder: d = 13 at x = 100 puts the box from 94 to 107.
    const int l = x - d / 2, t = y - d / 2;
    CBrush brush(attribs.m_crColor);
    const HGDIOBJ hOldPen = pDC->GetCurrentObject(OBJ_PEN);
    const HGDIOBJ hOldBrush = pDC->GetCurrentObject(OBJ_BRUSH);
    pDC->SelectObject(&brush);
    // Without a pen no outline is added to the filled circle.
    pDC->SelectStockObject(NULL_PEN);
    pDC->Ellipse(l, t, l + d, t + d);
    // Both old objects must be back before brush is destroyed on return, as it may not be deleted
    // while selected.
    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldBrush);
}

void DrawJunctionDotGdip(Gdiplus::Graphics* pGraphics, int x, int y, const CConAttribs& attribs)
{
    if (!pGraphics) return;
    const int d = GetJunctionDotSize(attribs);
    const COLORREF cr = attribs.m_crColor;
    // COLORREF keeps red in its low byte, so the channels are passed one by one; without an alpha
    // value the colour is opaque.
    Gdiplus::SolidBrush brush(Gdiplus::Color(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    // FillEllipse takes a width and height where Ellipse takes the right and bottom edges, so both
    // describe the same box. Smoothing is whatever the caller has set on the graphics object.
    pGraphics->FillEllipse(&brush, x - d / 2, y - d / 2, d, d);
}
