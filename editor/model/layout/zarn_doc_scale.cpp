// Scale Diagram: the whole diagram or the selection enlarged or shrunk by a
// percentage about its top left corner, or into a target rectangle (the page
// inside its margins) keeping its aspect ratio. Figures with their text and
// borders, connectors with their line and end sizes and pins go together as
// one undo step; the drop-shadow settings and the styles may follow, and
// scaling the styles empties the undo buffer instead. The geometric core
// also serves the view's resizing of a group.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/text/rtf_writer.h"
#include "platform/gdi/dc/gdi_types.h"

#include <algorithm>

namespace
{
constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 100;
constexpr int kBasePercent = 100;
// The smallest text size scaling may reach, and the smallest width of a
// diagram without text.
constexpr int kSmallestText = 4;
constexpr int kMinSizeWithoutText = 64;
// Behaviour bits a label's fit to its text needs.
constexpr DWORD kLabelFitBits = 0x80 | 0x100;

// One coordinate of the old rectangle onto the new one: the sides map onto
// the sides, anything else proportionally, rounded.
int MapCoord(int v, int oldLo, int oldHi, int newLo, int newHi)
{
    // The sides are returned as they are, so rounding cannot shift an edge of the rectangle.
    if (v == oldLo) return newLo;
    if (v == oldHi) return newHi;
    const int oldLen = oldHi - oldLo;
    // Keeps the division below from a zero length, for a value lying off a rectangle without
    // extent.
    if (oldLen == 0) return newLo;
    // With 25 on 0 to 100 mapped onto 0 to 50, the offset is 12.5 and the result 13.
    return newLo + (int)((double)(newHi - newLo) * (v - oldLo) / oldLen + 0.5);
}

// The two axes are mapped independently, so a change of aspect ratio stretches the positions.
CPoint MapPoint(CPoint pt, const CRect& rcOld, const CRect& rcNew)
{
    return CPoint(MapCoord(pt.x, rcOld.left, rcOld.right, rcNew.left, rcNew.right),
                  MapCoord(pt.y, rcOld.top, rcOld.bottom, rcNew.top, rcNew.bottom));
}

// Used for pin offsets, which are distances and need no origin. An offset of 10 at 3/4 gives 7.5,
// rounded to 8; a zero d leaves the offset unchanged.
int ScaleOffset(int v, int n, int d)
{
    return d ? (int)((double)n * v / d + 0.5) : v;
}
} // namespace

// Keeps a visible line visible: width 1 at 25/100 rounds to 0 and is raised to 1. A width of 0
// stays 0, so a missing line does not appear.
int ScaleWidthAtLeast1(int nWidth, int n, int d)
{
    if (d == 0) return nWidth;
    const int nScaled = MulDiv(nWidth, n, d);
    return nWidth != 0 && nScaled == 0 ? 1 : nScaled;
}

// MulDiv keeps the sign, which matters because a negative lfHeight asks for a character height:
// -12 at 150/100 becomes -18. The mask, when given, marks the font as changed.
void ScaleLogFontHeight(LOGFONT& lf, int n, int d, CFigPropMask* pMask)
{
    if (d == 0) return;
    lf.lfHeight = MulDiv(lf.lfHeight, n, d);
    if (pMask) pMask->m_bFont = TRUE;
}

void ScaleBorderWidth(CFigAttribs& attribs, int n, int d, BOOL bBorders, CFigPropMask* pMask)
{
    // With bBorders off, neither the width nor the mask is touched.
    if (!bBorders) return;
    attribs.m_nBorderWidth = ScaleWidthAtLeast1(attribs.m_nBorderWidth, n, d);
    if (pMask) pMask->m_bBorderWidth = TRUE;
}

// Line and border widths are held at 1 or more unless they were 0, while lengths, sizes and
// spacing may round down to 0. The mask marks exactly the fields scaled here, so a masked copy
// carries these and leaves the connector's other attributes alone.
void ScaleConAttribs(CConAttribs& a, int n, int d, CConPropMask* pMask)
{
    if (d == 0) return;
    a.m_nEnd1Length = MulDiv(a.m_nEnd1Length, n, d);
    a.m_nEnd2Length = MulDiv(a.m_nEnd2Length, n, d);
    a.m_nEndBorderWidth = ScaleWidthAtLeast1(a.m_nEndBorderWidth, n, d);
    a.m_nLineWidth = ScaleWidthAtLeast1(a.m_nLineWidth, n, d);
    a.m_nFISize = MulDiv(a.m_nFISize, n, d);
    a.m_nFIBdrWidth = ScaleWidthAtLeast1(a.m_nFIBdrWidth, n, d);
    a.m_nFISpacing = MulDiv(a.m_nFISpacing, n, d);
    if (!pMask) return;
    pMask->m_bEnd1Length = pMask->m_bEnd2Length = TRUE;
    pMask->m_bEndBorderWidth = pMask->m_bLineWidth = TRUE;
    pMask->m_bFISize = pMask->m_bFIBdrWidth = pMask->m_bFISpacing = TRUE;
}

// Scales the figure's base font and then the font sizes stored inside the rich text of its boxes;
// both need the same ratio or they drift apart.
void ScaleText(CFigure& fig, int n, int d)
{
    if (!fig.HasTextBoxes() || n == 0 || d == 0 || n == d) return;
    LOGFONT& lf = fig.m_attribs.m_font.m_lf;
    lf.lfHeight = MulDiv(lf.lfHeight, n, d);
    // A base height of 0, stored or reached by rounding, ends the work before the texts are
    // touched.
    if (lf.lfHeight == 0) return;
    const int nBoxes = fig.GetTextBoxCount();
    for (int i = 0; i < nBoxes; ++i)
    {
        CString text, inits;
        fig.GetTexts(text, inits, i);
        bool bChanged = false;
        if (!text.IsEmpty() && ScaleTextFontSizes(text, n, d, kMaxFigText)) bChanged = true;
        if (!inits.IsEmpty() && ScaleTextFontSizes(inits, n, d, kMaxFigText)) bChanged = true;
        // Texts are written back only when a size in them changed.
        if (bChanged) fig.SetTexts(text, inits, i);
    }
}

// Gives the permitted range as nMin to nMax over nBase. An empty set of objects gets the plain 10
// to 100; otherwise the upper limit comes from the room left in the workspace.
void GetScaleLimits(CZarnDoc& doc, int& nMin, int& nMax, int& nBase, BOOL bSelectedOnly)
{
    nMin = kMinPercent;
    nMax = kMaxPercent;
    nBase = kBasePercent;
    const CRect rc = doc.GetObjSetRect(bSelectedOnly ? 1 : 0, 0, 0, nullptr, FALSE);
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    // Scaled objects stay inside the workspace to the right and below.
    const CRect& bounds = doc.m_rectWorkspace;
    // The top left corner stays put, so the room is measured from there. With left at 0, a width
    // of 4000 and the workspace ending at 16000, the width allows 400 percent; the tighter of the
    // two directions wins.
    nMax = std::min(MulDiv(bounds.right - rc.left, kBasePercent, rc.Width()),
                    MulDiv(bounds.bottom - rc.top, kBasePercent, rc.Height()));
}

// Finds the smallest size for rc at which the smallest text reaches 4. It looks at cascade-marked
// figures alone, so the marks must be set beforehand, as MarkObjsToScale does.
void GetMinScaleSize(CZarnDoc& doc, CSize& size, const CRect& rc)
{
    int nSmallest = 0;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj->IsCascadeMarked() || pObj->GetKind() != OBJKIND_FIGURE) continue;
        const auto* pFig = static_cast<const CFigure*>(pObj);
        if (!pFig->HasTextBoxes()) continue;
        const int s = pFig->GetSmallestTextSize();
        // Sizes outside 1 to 127 are ignored, so an unusable reading cannot set the limit.
        if (s >= 1 && s <= 127 && (nSmallest == 0 || s < nSmallest)) nSmallest = s;
    }
    if (nSmallest == 0)
    {
        size = CSize(kMinSizeWithoutText, kMinSizeWithoutText);
        return;
    }
    int w = 0, h = 0;
    // For 800 by 400 with smallest text 8, this asks for 400 by 200. Multiplying before dividing
    // keeps the integer result from collapsing to 0.
    FitSizeToAspect(rc.Width() * kSmallestText / nSmallest, rc.Height() * kSmallestText / nSmallest,
                    rc.Width(), rc.Height(), w, h, 0);
    size = CSize(w, h);
}

// Sets the cascade marks that ScaleObjectGeometry and GetMinScaleSize read to decide which objects
// take part.
void MarkObjsToScale(CZarnDoc& doc, BOOL bSelectedOnly)
{
    doc.BeginMarking();
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!bSelectedOnly || pObj->IsSelected()) pObj->SetCascadeMark();
    }
    // A selection takes the chains between its figures and the labels
    // tied to what it holds; what is selected stays marked (a selected pin
    // goes with the selection even when its owner does not).
    if (bSelectedOnly)
    {
        doc.ExtendGroupMarks();
        // A second pass, because the selection's own marks must hold after ExtendGroupMarks has
        // run.
        for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
            if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos); pObj->IsSelected())
                pObj->SetCascadeMark();
    }
    doc.EndMarking(0);
}

// Scales by nPercent / nBase with the top left corner fixed. Bad ratios, empty sets and ratios
// outside the limits return before an undo step is opened or the buffer is cleared.
void ScaleByPercent(CZarnDoc& doc, int nPercent, int nBase, BOOL bSelectedOnly, BOOL bText,
                    BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles, BOOL bKeepAligned)
{
    if (nBase <= 0 || nPercent <= 0 || nPercent == nBase) return;
    const CRect rcOld = doc.GetObjSetRect(bSelectedOnly ? 1 : 0, 0, 0, nullptr, FALSE);
    if (rcOld.IsRectEmpty()) return;
    // The dialog's limits hold for every caller: the objects stay inside the
    // workspace and no size overflows.
    int nMin = 0, nMax = 0, nLimitBase = 0;
    GetScaleLimits(doc, nMin, nMax, nLimitBase, bSelectedOnly);
    // Compares the two ratios by cross-multiplying, which avoids the loss of a division. For 1/2
    // against a minimum of 10/100 it tests 100 against 20. The products are 64-bit so that large
    // values do not overflow.
    const long long nScaled = (long long)nPercent * nLimitBase;
    if (nScaled < (long long)nMin * nBase || nScaled > (long long)nMax * nBase) return;
    if (bStyles)
        doc.ClearUndoBuffer();
    else
        UndoBeginStep(&doc, UDMAC_SCALE);
    // At 50/100 a rectangle from (100, 200) to (500, 400) becomes (100, 200) to (300, 300).
    const CRect rcNew(rcOld.left, rcOld.top,
                      rcOld.left + (int)((long long)rcOld.Width() * nPercent / nBase),
                      rcOld.top + (int)((long long)rcOld.Height() * nPercent / nBase));
    ScaleObjects(doc, rcOld, rcNew, bSelectedOnly, bText, bBorders, bCons, bShadows, bStyles,
                 bKeepAligned);
    // Must mirror the choice above: a step was opened only when the styles are not scaled.
    if (!bStyles) doc.UndoEndStep();
}

// Unlike ScaleByPercent this may also move the objects, since the new rectangle takes its position
// from the target.
void ScaleToRect(CZarnDoc& doc, const CRect& rcTarget, BOOL bSelectedOnly, BOOL bText,
                 BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles, BOOL bKeepAligned)
{
    const CRect rcOld = doc.GetObjSetRect(bSelectedOnly ? 1 : 0, 0, 0, nullptr, FALSE);
    if (rcOld.IsRectEmpty() || rcTarget.IsRectEmpty()) return;
    CRect rcNew = rcTarget;
    // The target is cut to the old proportions first, so both axes end up with nearly the same
    // ratio.
    ShrinkRectToAspect(rcNew, rcOld.Width(), rcOld.Height());
    // Checked before the undo handling, so an unchanged rectangle leaves neither an empty step nor
    // a cleared buffer.
    if (rcNew == rcOld) return;
    if (bStyles)
        doc.ClearUndoBuffer();
    else
        UndoBeginStep(&doc, UDMAC_SCALE);
    ScaleObjects(doc, rcOld, rcNew, bSelectedOnly, bText, bBorders, bCons, bShadows, bStyles,
                 bKeepAligned);
    if (!bStyles) doc.UndoEndStep();
}

// Runs the whole operation around ScaleObjectGeometry: marks, geometry, redraw, shadow and styles.
// The caller decides on undo beforehand, by opening a step or, when bStyles is set, clearing the
// buffer. Shadow and styles take the ratio of the widths.
void ScaleObjects(CZarnDoc& doc, const CRect& rcOld, const CRect& rcNew, BOOL bSelectedOnly,
                  BOOL /*bText*/, BOOL bBorders, BOOL bCons, BOOL bShadows, BOOL bStyles,
                  BOOL bKeepAligned)
{
    const int nw = rcNew.Width(), ow = rcOld.Width();
    auto scaleShadow = [&]()
    {
        if (doc.m_pShadow && UndoLog<UDOC_SHADOW>(&doc))
            doc.m_pShadow->Scale((float)nw / (float)ow);
    };
    // A growing shadow is scaled before the objects and a shrinking one after them, so the larger
    // shadow is in force while they are moved and invalidated.
    if (bShadows && ow != 0 && nw >= ow) scaleShadow();
    const BOOL bAlign = doc.m_bAlignToGrid;
    // Borrowed for the duration of the scaling; the document's own setting is put back at the end.
    doc.m_bAlignToGrid = bKeepAligned;
    MarkObjsToScale(doc, bSelectedOnly);
    ScaleObjectGeometry(doc, rcOld, rcNew);
    // Views are told of both areas, the one the objects left and the one they now take up.
    doc.UpdateAllViews(nullptr, 1, (void*)&rcOld);
    doc.UpdateAllViews(nullptr, 1, (void*)&rcNew);
    if (bShadows && ow != 0 && nw < ow) scaleShadow();
    if (bStyles && ow != 0)
    {
        // No step is open here: the records of the styles are not kept.
        for (int i = 0; doc.m_pFigStyles && i < doc.m_pFigStyles->GetCount(); ++i)
        {
            CFigStyle* pStyle = doc.m_pFigStyles->GetFigStyle(i);
            UndoLog<UDOC_FSMOD>(&doc, pStyle);
            ScaleLogFontHeight(pStyle->m_attribs.m_font.m_lf, nw, ow);
            pStyle->m_nHeight = MulDiv(pStyle->m_nHeight, nw, ow);
            pStyle->m_nWidth = MulDiv(pStyle->m_nWidth, nw, ow);
            ScaleBorderWidth(pStyle->m_attribs, nw, ow, bBorders);
            // Cached images were made with the old sizes and must not be reused.
            pStyle->m_imageCache.Clear();
        }
        // bCons sits in the loop condition, so without it the connector styles are not visited.
        for (int i = 0; bCons && doc.m_pConStyles && i < doc.m_pConStyles->GetCount(); ++i)
        {
            CConStyle* pStyle = doc.m_pConStyles->GetConStyle(i);
            UndoLog<UDOC_CSMOD>(&doc, pStyle);
            ScaleConAttribs(pStyle->m_attribs, nw, ow);
        }
        // The current styles are separate objects from the library entries and need their own
        // scaling.
        if (doc.m_pCurFigStyle) ScaleBorderWidth(doc.m_pCurFigStyle->m_attribs, nw, ow, bBorders);
        if (doc.m_pCurLblStyle) ScaleBorderWidth(doc.m_pCurLblStyle->m_attribs, nw, ow, bBorders);
        if (doc.m_pCurConStyle && bCons) ScaleConAttribs(doc.m_pCurConStyle->m_attribs, nw, ow);
        // Gathers the document's remaining integer defaults so that new objects match the scaled
        // ones.
        for (int* pValue : {&doc.m_nLastEndLen, &doc.m_nCornerRadius, &doc.m_nFigMarginTop,
                            &doc.m_nFigMarginBottom, &doc.m_nFigMarginLeft, &doc.m_nFigMarginRight,
                            &doc.m_nConnectorJogRadius})
            *pValue = MulDiv(*pValue, nw, ow);
        // The line spacing value is scaled for modes 6 and 7; in other modes it stays as it is.
        if (doc.m_lineSpacing.m_nMode == 6 || doc.m_lineSpacing.m_nMode == 7)
            doc.m_lineSpacing.m_fValue = doc.m_lineSpacing.m_fValue * (float)nw / (float)ow;
        doc.m_figStyleStamp.Renew();
        doc.m_lblStyleStamp.Renew();
        doc.m_conStyleStamp.Renew();
        if (doc.m_pFigStyles) doc.m_pFigStyles->SetModified();
        if (doc.m_pConStyles) doc.m_pConStyles->SetModified();
        // Drops the records that the UndoLog calls above made outside a step.
        doc.ClearUndoBuffer();
    }
    doc.m_bAlignToGrid = bAlign;
    doc.SetModifiedFlag(TRUE);
}

// Moves the marked objects from rcOld to rcNew, then their pins, then lets the staples settle.
// Staple updates and grid snapping are suspended meanwhile, and both must be restored on the way
// out, also after a declined undo.
void ScaleObjectGeometry(CZarnDoc& doc, const CRect& rcOld, const CRect& rcNew)
{
    if (!doc.m_pObjList) return;
    // ScaleFigure calls UpdateStaples after each figure. Until the loops are done the pin offsets
    // are still in the old scale, and acting on them would pull figures out of place.
    doc.s_bSuspendStapleUpdates = TRUE;
    const int nSnapX = doc.m_nSnapX, nSnapY = doc.m_nSnapY;
    // Snapping would shift the mapped positions, so it is off until the end.
    doc.m_nSnapX = doc.m_nSnapY = 0;
    const int dx = rcNew.left - rcOld.left, dy = rcNew.top - rcOld.top;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj->IsCascadeMarked()) continue;
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pFig = static_cast<CFigure*>(pObj);
            // A junction has no text to fit and keeps its size.
            if (ScaleFigure(doc, pFig, rcOld, rcNew, pFig->GetCenter()) && !pFig->IsJunction())
                SizeFigToText(doc, pFig, pFig->IsLabel());
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
            ScaleConnector(doc, static_cast<CConnector*>(pObj), rcOld, rcNew.Width(), rcOld.Width(),
                           dx, dy, rcNew.Height(), rcOld.Height());
        // The user declined to go on without undo: nothing more changes.
        if (doc.IsUndoStepFailed()) break;
    }
    // After a refused undo record the two staple loops start with a null position and do nothing,
    // while the clean-up between and after them still runs.
    const bool bGoOn = !doc.IsUndoStepFailed();
    for (POSITION pos = doc.m_pStapleList && bGoOn ? doc.m_pStapleList->GetHeadPosition() : nullptr;
         pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->m_nStapleType != STAPLE_PIN || !pStaple->m_pFig1 || !pStaple->m_pFig2)
            continue;
        // One marked end is enough for a pin's offset to be scaled.
        if (!pStaple->m_pFig1->IsCascadeMarked() && !pStaple->m_pFig2->IsCascadeMarked()) continue;
        // The horizontal offset follows the width ratio and the vertical one the height ratio, as
        // the figures' positions do.
        pStaple->m_nOffsetX = ScaleOffset(pStaple->m_nOffsetX, rcNew.Width(), rcOld.Width());
        pStaple->m_nOffsetY = ScaleOffset(pStaple->m_nOffsetY, rcNew.Height(), rcOld.Height());
    }
    doc.s_bSuspendStapleUpdates = FALSE;
    // Comes before the loop below, which empties the snapshots of certain flow labels; a refresh
    // afterwards could fill them again.
    doc.RefreshAllStapleSnapshots();
    for (POSITION pos = doc.m_pStapleList && bGoOn ? doc.m_pStapleList->GetHeadPosition() : nullptr;
         pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        // A flow label left behind is placed afresh.
        if (pStaple->m_nStapleType == STAPLE_FLOWLBL && pStaple->m_pFig1 && pStaple->m_pFig2 &&
            pStaple->m_pFig1->IsCascadeMarked() && !pStaple->m_pFig2->IsCascadeMarked())
        {
            pStaple->m_nOffsetX = pStaple->m_nOffsetY = 0;
            pStaple->m_rcFig1Snap.SetRectEmpty();
            pStaple->m_rcFig2Snap.SetRectEmpty();
        }
    }
    doc.UpdateStaples(FALSE);
    doc.m_nSnapX = nSnapX;
    doc.m_nSnapY = nSnapY;
}

// Places one figure by mapping ptCentre and building the new bounds around it. Returns 1 when the
// figure was scaled and 0 when nothing was done, which tells ScaleObjectGeometry whether to fit
// the text.
int ScaleFigure(CZarnDoc& doc, CFigure* pFig, const CRect& rcOld, const CRect& rcNew,
                CPoint ptCentre)
{
    if (!pFig || rcOld == rcNew) return 0;
    // A refused record (the user chose Cancel over going on without undo)
    // leaves the figure as it is.
    if (!UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds) ||
        !UndoLog<UDOC_FIGTEXT>(&doc, pFig, -1) || !UndoLog<UDOC_FIGPROPS>(&doc, pFig))
        return 0;
    // Invalidated here for the old place and again after SetRect for the new one; leaving out
    // either would leave stale drawing behind.
    doc.InvalidateObj(pFig);
    doc.InvalidateConsAtFig(pFig);
    const CPoint ptMapped = MapPoint(ptCentre, rcOld, rcNew);
    CSize size = pFig->m_rcBounds.Size();
    // A junction keeps its size and just moves with its centre. For other figures the corners are
    // mapped: with 0 to 100 doubled to 0 to 200, a side from 40 to 60 becomes 80 to 120, a size of
    // 40.
    if (!pFig->IsJunction())
    {
        const CPoint tl = MapPoint(pFig->m_rcBounds.TopLeft(), rcOld, rcNew);
        const CPoint br = MapPoint(pFig->m_rcBounds.BottomRight(), rcOld, rcNew);
        size = CSize(br.x - tl.x, br.y - tl.y);
    }
    CRect rcBounds(CPoint(ptMapped.x - size.cx / 2, ptMapped.y - size.cy / 2), size);
    // Text and border follow the height ratio, not the width ratio.
    if (pFig->HasTextBoxes()) ScaleText(*pFig, rcNew.Height(), rcOld.Height());
    if (!pFig->IsLabel() && !pFig->HasPicture())
        pFig->m_attribs.m_nBorderWidth =
            ScaleWidthAtLeast1(pFig->m_attribs.m_nBorderWidth, rcNew.Height(), rcOld.Height());
    pFig->SetRect(rcBounds);
    doc.InvalidateObj(pFig);
    // The connectors are recalculated once the figure has its final rectangle, since their ends
    // depend on it.
    doc.RecalcConsAtFig(pFig);
    doc.InvalidateConsAtFig(pFig);
    doc.UpdateStaples(FALSE);
    doc.SetModifiedFlag(TRUE);
    return 1;
}

// n / d is the horizontal ratio and nY / dY the vertical one; a zero dY falls back on the
// horizontal. Returns 0 if an end could not be reattached, in which case the line sizes are not
// scaled.
int ScaleConnector(CZarnDoc& doc, CConnector* pCon, const CRect& rcOld, int n, int d, int dx,
                   int dy, int nY, int dY)
{
    if (!pCon || d == 0) return 0;
    if (dY == 0) nY = n, dY = d;
    // Sizes are scaled in a copy and applied through the mask at the end, so that
    // ApplyPropsToConnector can record the old ones for undo.
    CConAttribs attribs = pCon->m_attribs;
    CConPropMask mask;
    for (int nEnd = 1; nEnd <= 2; ++nEnd)
    {
        CFigure* pFig = nullptr;
        int nConPt = 0;
        CPoint pt;
        pCon->GetEnd(nEnd, pFig, nConPt, pt);
        // Scales the distance from the old corner, then adds the shift of that corner. With left
        // 100, x 300, ratio 1/2 and dx 10, the new x is 100 + 100 + 10 = 210.
        const CPoint ptNew(rcOld.left + MulDiv(pt.x - rcOld.left, n, d) + dx,
                           rcOld.top + MulDiv(pt.y - rcOld.top, nY, dY) + dy);
        if (!ReattachConEnd(doc, pCon, nEnd, pFig, nConPt, ptNew)) return 0;
    }
    ScaleConAttribs(attribs, n, d, &mask);
    return ApplyPropsToConnector(doc, pCon, attribs, -1, mask, TRUE);
}

// Refits a figure to its text after scaling. For a label the fit bits are set during the call and
// the saved flags restored after it. The result of FitFigToText is passed on unchanged, and 0 also
// stands for a refused undo record.
int SizeFigToText(CZarnDoc& doc, CFigure* pFig, BOOL bLabel)
{
    if (!pFig || !UndoLog<UDOC_FIGDIM>(&doc, pFig, &pFig->m_rcBounds) ||
        !UndoLog<UDOC_FIGPROPS>(&doc, pFig))
        return 0;
    const DWORD saved[2] = {pFig->m_attribs.m_dwBehavior[0], pFig->m_attribs.m_dwBehavior[1]};
    if (bLabel) pFig->m_attribs.m_dwBehavior[0] |= kLabelFitBits;
    const int nResult = doc.FitFigToText(pFig, 0, TRUE, nullptr);
    pFig->m_attribs.m_dwBehavior[0] = saved[0];
    pFig->m_attribs.m_dwBehavior[1] = saved[1];
    return nResult;
}

// Applies the masked attributes to one connector with an undo record. Grouped connectors are left
// out unless bIncludeGrouped is set; a return of 0 means nothing was changed.
int ApplyPropsToConnector(CZarnDoc& doc, CConnector* pCon, const CConAttribs& attribs, int nStyle,
                          const CConPropMask& mask, BOOL bIncludeGrouped)
{
    if (!pCon || (pCon->IsGrouped() && !bIncludeGrouped)) return 0;
    if (!UndoLog<UDOC_CONPROPS>(&doc, pCon)) return 0;
    doc.InvalidateObj(pCon);
    if (mask.m_bExtra12)
    {
        // The style is applied first and the masked attributes after it, so explicit values win
        // over the style's. With nStyle -1 or no style found, the number is stored and the
        // attributes stay.
        pCon->m_nStyle = nStyle;
        if (CConStyle* pStyle =
                nStyle != -1 && doc.m_pConStyles ? doc.m_pConStyles->GetConStyle(nStyle) : nullptr)
            pCon->m_attribs = pStyle->m_attribs;
    }
    pCon->m_attribs.CopyMasked(&attribs, &mask);
    // The path is recalculated between the two invalidations, so both the old and the new course
    // are redrawn.
    pCon->Recalc();
    doc.InvalidateObj(pCon);
    doc.SetModifiedFlag(TRUE);
    return 1;
}
