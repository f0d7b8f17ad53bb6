// The document draw loop, the per-pass flags, the chain line and the crop
// marks.
#include "editor/render/diagram/draw_objects.h"

#include "editor/geometry/waypoint_path.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_jogs.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/diagram/connector_draw.h"
#include "editor/render/diagram/figure_draw.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Only the selected and marked filters leave objects out. Every other value, DRAWFILTER_EDITTEXT
// included, lets the whole list through.
bool PassesFilter(const CDiagramObject& obj, const CDrawContext& ctx)
{
    if (ctx.m_nFilter == DRAWFILTER_SELECTED) return obj.IsSelected();
    if (ctx.m_nFilter == DRAWFILTER_MARKED) return obj.IsMarked();
    return true;
}

// The comparisons are strict, so rectangles that only share an edge do not meet: 0 to 10 and 10 to
// 20 give false. A rectangle of zero width strictly inside the other still counts, which keeps a
// straight vertical line visible.
bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Logical units added around every object's reach for anti-aliased edges
// and rounding to pixels.
constexpr int kReachMargin = 16;

// A rectangle no drawing of the figure goes beyond: its bounds grown by its
// larger side (for turned outlines and text boxes that stand out of the
// shape), its border and the margin, together with its shadow's rectangle
// grown the same way.
CRect FigureReach(const CFigure& fig)
{
    CRect reach = fig.m_rcBounds;
    reach.NormalizeRect();
    // Bounds of 200 by 100 with a border of 4 grow by 200 + 4 + 16 = 220 on each side. The sizes
    // are read after normalizing, since swapped edges would give negative ones.
    const int grow = std::max(reach.Width(), reach.Height()) +
                     std::abs(fig.m_attribs.m_nBorderWidth) + kReachMargin;
    reach.InflateRect(grow, grow);
    CShadowEffect shadow;
    fig.GetShadowEffect(shadow);
    if (shadow.m_nShadowEffectType != 0)
    {
        CRect cast = reach;
        // The shadow starts from the grown reach and spreads by one and a half blur radii plus
        // one, rounded down: a radius of 10 gives 16.
        const int r = std::abs(shadow.m_nShadowBlurRadius) * 3 / 2 + 1;
        cast.OffsetRect(shadow.m_nShadowX, shadow.m_nShadowY);
        cast.InflateRect(r, r);
        reach.UnionRect(&reach, &cast);
    }
    return reach;
}

// Whether a banded render may leave the figure out: its reach misses the
// band.
bool MissesBand(const CFigure& fig, const CDrawContext& ctx)
{
    // An empty band means the render is not banded, and then no figure is left out.
    return !ctx.m_rcBand.IsRectEmpty() && !Intersects(FigureReach(fig), ctx.m_rcBand);
}

// The same for a connector, from the rectangle its drawing covers. A
// connector met at a junction is drawn with its whole chain by whichever
// member comes first, so it is never left out.
bool MissesBand(const CConnector& con, CRect rcDraw, const CDrawContext& ctx)
{
    if (ctx.m_rcBand.IsRectEmpty()) return false;
    if ((con.m_pFig1 && con.m_pFig1->IsJunction()) || (con.m_pFig2 && con.m_pFig2->IsJunction()))
        return false;
    // Half the line width would cover a plain stroke; the full width plus the margin errs towards
    // drawing.
    const int grow = std::abs(con.m_attribs.m_nLineWidth) + kReachMargin;
    rcDraw.NormalizeRect();
    rcDraw.InflateRect(grow, grow);
    return !Intersects(rcDraw, ctx.m_rcBand);
}

// GetNextObj moves pos on before fn runs, so fn gets the object while the loop already stands on
// the next one. A document without a list is passed over.
template <class Fn> void ForEachObject(CZarnDoc& doc, Fn fn)
{
    if (!doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        fn(*doc.m_pObjList->GetNextObj(pos));
}

template <class Fn> void ForEachGroup(CZarnDoc& doc, Fn fn)
{
    if (!doc.m_pGroupList) return;
    for (POSITION pos = doc.m_pGroupList->GetHeadPosition(); pos;)
        fn(*doc.m_pGroupList->GetNextGroup(pos));
}

// Draws the joined line that con belongs to, with con's attributes except for the two line ends.
// The path is built even for a connector hidden from output; only the drawing is then skipped.
void DrawChainOf(CZarnDoc& doc, CConnector& con, Gdiplus::Graphics* pGraphics, CDC* pDC,
                 const CDrawContext& ctx, const CJogCandidates& jogs)
{
    CWaypointPath path;
    BOOL bSuppress1 = FALSE, bSuppress2 = FALSE;
    doc.BuildConChainPath(path, &con, &bSuppress1, &bSuppress2, FALSE, -1);
    if (IsHiddenFromOutput(con, ctx)) return;
    CConAttribs attribs = con.m_attribs;
    if (path.GetCount() > 0)
    {
        // The connectors of the path are read from entry 1 on. With four entries, entry 1 gives
        // the style of end 1 and entry 3 that of end 2, written to the copy so that con itself
        // stays unchanged.
        const WaypointEntry* pFirst = path.GetEntry(1);
        const WaypointEntry* pLast = path.GetEntry(path.GetCount() - 1);
        if (pFirst && pFirst->pCon) attribs.m_nEnd1 = pFirst->pCon->m_attribs.m_nEnd1;
        if (pLast && pLast->pCon) attribs.m_nEnd2 = pLast->pCon->m_attribs.m_nEnd2;
    }
    DrawConnectorPath(pGraphics, pDC, &ctx, path, attribs, doc, bSuppress1, bSuppress2,
                      doc.m_nConPointMarks, doc.GetFigMarginLeft(), FALSE, FALSE, &jogs);
}
} // namespace

void DrawObjects(CZarnDoc& doc, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext& ctx)
{
    if (!pGraphics && !pDC) return;
    // The marks live either in the current CDrawPassMarks or in the objects and groups themselves.
    // They must be reset before the loop, because a connector still marked from an earlier pass
    // would be skipped as drawn.
    if (CDrawPassMarks* pMarks = CDrawPassMarks::Current())
        pMarks->Clear();
    else
    {
        ForEachGroup(doc, [](CGroup& g) { g.m_nDissolve = 0; });
        ForEachObject(doc,
                      [](CDiagramObject& obj)
                      {
                          if (obj.GetKind() == OBJKIND_CONNECTOR) obj.m_bDrawnInChain = FALSE;
                          if (obj.GetKind() == OBJKIND_FIGURE) obj.m_bShadowOutlineMade = FALSE;
                      });
    }
    if (!doc.m_pObjList) return;
    // The connectors a line may hop, listed once for the pass.
    const CJogCandidates jogs(doc);
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!PassesFilter(*pObj, ctx)) continue;
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto& fig = static_cast<CFigure&>(*pObj);
            // The band test only saves work: a figure outside the band could not have put anything
            // into it.
            if (MissesBand(fig, ctx)) continue;
            // Only the figure being edited gets the section number; the others get -1.
            const int nSection = ctx.m_nFilter == DRAWFILTER_EDITTEXT && ctx.m_pEditFig == &fig
                                     ? ctx.m_nEditSection
                                     : -1;
            DrawFigure(fig, pGraphics, pDC, ctx, nSection);
            // The figure with the stop id is itself still drawn, then the pass ends and everything
            // in front of it is left out. An id of -1 means no stop.
            if (GetDrawStopId() != -1 && GetDrawStopId() == fig.GetId()) return;
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto& con = static_cast<CConnector&>(*pObj);
            // An earlier member of the same chain has already drawn this connector, so drawing it
            // again would paint the line twice.
            if (con.IsDrawnInChain()) continue;
            CRect rc;
            con.GetDrawRect(rc, 2, ctx.m_nHandleSize);
            // A connector in a selected group is drawn even when its rectangle lies outside the
            // clip rectangle.
            const bool bDrawn =
                (con.m_pGroup && con.m_pGroup->IsSelected()) || Intersects(rc, ctx.m_rcClip);
            if (MissesBand(con, rc, ctx))
            {
                // Left out of the band, it still counts as drawn before the
                // connectors that follow (they jog over it as in the whole
                // picture).
                if (bDrawn && !IsHiddenFromOutput(con, ctx)) con.SetDrawnInChain(TRUE);
                continue;
            }
            if (bDrawn) DrawChainOf(doc, con, pGraphics, pDC, ctx, jogs);
        }
    }
}

void DrawConChain(CZarnDoc& doc, CDC* pDC, CConnector* pCon)
{
    if (!pDC || !pCon || !doc.m_pObjList) return;
    CWaypointPath path;
    BOOL bSuppress1 = FALSE, bSuppress2 = FALSE;
    doc.BuildConChainPath(path, pCon, &bSuppress1, &bSuppress2, FALSE, -1);
    // Entry 0 is not read for a connector here, so a path needs a second entry before there is a
    // line to draw.
    if (path.GetCount() < 2) return;
    const int nLowest = doc.GetMinZIndexOfPath(path);
    std::vector<const CConnector*> chain;
    for (int i = 1; i < path.GetCount(); ++i)
        if (const CConnector* p = path.GetEntry(i)->pCon) chain.push_back(p);
    int nIndex = 0;
    // nIndex counts list positions of all objects, figures too, because it is compared with a
    // z-index. The increment stands in the loop header so that continue cannot miss it.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos; ++nIndex)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        const bool bInChain = std::find(chain.begin(), chain.end(), pObj) != chain.end();
        // With nLowest 3, connectors at positions 0, 2 and 5 and the one at 2 in the chain, only
        // the one at 0 is marked. The marks of all connectors are overwritten, so marks still
        // needed have to be saved first.
        pObj->SetDrawnInChain(nIndex < nLowest && !bInChain ? TRUE : FALSE);
    }
    CConAttribs attribs = pCon->m_attribs;
    const WaypointEntry* pFirst = path.GetEntry(1);
    const WaypointEntry* pLast = path.GetEntry(path.GetCount() - 1);
    if (pFirst && pFirst->pCon) attribs.m_nEnd1 = pFirst->pCon->m_attribs.m_nEnd1;
    if (pLast && pLast->pCon) attribs.m_nEnd2 = pLast->pCon->m_attribs.m_nEnd2;
    DrawConnectorPath(nullptr, pDC, nullptr, path, attribs, doc, bSuppress1, bSuppress2, 0, 0);
}

void SaveDrawFlags(CZarnDoc& doc)
{
    // Saving in the fields keeps one copy per object: a second save before the restore replaces
    // the first.
    if (CDrawPassMarks* pMarks = CDrawPassMarks::Current())
    {
        pMarks->Save();
        return;
    }
    ForEachObject(doc,
                  [](CDiagramObject& obj)
                  {
                      obj.m_bSavedDrawnInChain = obj.m_bDrawnInChain;
                      obj.m_bSavedShadowOutlineMade = obj.m_bShadowOutlineMade;
                  });
    ForEachGroup(doc, [](CGroup& g) { g.m_nSavedHandleRequests = g.m_nDissolve; });
}

void RestoreDrawFlags(CZarnDoc& doc)
{
    // The restore picks its source the same way as the save, so the same CDrawPassMarks, or none,
    // has to be current at both calls.
    if (CDrawPassMarks* pMarks = CDrawPassMarks::Current())
    {
        pMarks->Restore();
        return;
    }
    ForEachObject(doc,
                  [](CDiagramObject& obj)
                  {
                      obj.m_bDrawnInChain = obj.m_bSavedDrawnInChain;
                      obj.m_bShadowOutlineMade = obj.m_bSavedShadowOutlineMade;
                  });
    ForEachGroup(doc, [](CGroup& g) { g.m_nDissolve = g.m_nSavedHandleRequests; });
}

void DrawCropMarks(Gdiplus::Graphics* pGraphics, const CZarnDoc& doc, int nPage)
{
    const int nCols = doc.GetPosterCols(), nRows = doc.GetPosterRows();
    // A poster of one column and one row has no tiles to align, so it gets no marks.
    if (!pGraphics || nPage < 1 || nCols < 1 || (nCols <= 1 && nRows <= 1)) return;
    // The page's tile: its printable area moved to its column and row.
    const CRect tile = doc.GetPageRect(nPage - 1);
    // The marks stay inside the tile: for a tile from 0 to 1000 the left strokes stand at 1 and
    // the right ones at 1 + 996 = 997.
    const int x = tile.left + 1, y = tile.top + 1;
    const int cx = tile.Width() - 4, cy = tile.Height() - 4;
    constexpr int kArm = 64;
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), -1.0f);
    // Each corner runs from the end of one arm through the corner to the end of the other, so
    // DrawLines draws the L as one joined line.
    const Gdiplus::Point corners[4][3] = {
        {{x, y + kArm}, {x, y}, {x + kArm, y}},
        {{x + cx - kArm, y}, {x + cx, y}, {x + cx, y + kArm}},
        {{x, y + cy - kArm}, {x, y + cy}, {x + kArm, y + cy}},
        {{x + cx - kArm, y + cy}, {x + cx, y + cy}, {x + cx, y + cy - kArm}}};
    for (auto& c : corners)
        pGraphics->DrawLines(&pen, c, 3);
}
