/*
 * Collects guide points for a move and snaps points to the document's grid and to those guides.
 * The collectors write into the document's fixed guide array and its count, and DocSnapPoint hands
 * both to SnapPoint, so collecting has to come before snapping. Two of the collectors restart the
 * count unless told to append, while the sequence message collector adds to whatever is there and
 * also sets lock flags on the moving objects.
 */
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
constexpr int kMaxGuides = 16;

bool AddGuide(CZarnDoc& doc, CPoint pt)
{
    if (doc.m_nSnapGuideCount >= kMaxGuides) return false;
    doc.m_ptSnapGuides[doc.m_nSnapGuideCount++] = pt;
    return true;
}
} // namespace

int DocSnapPoint(CZarnDoc& doc, POINT& pt, const POINT* pAnchor)
{
    // No view keeps limits of its own here: the workspace bounds the points.
    const RECT& limits = doc.m_rectWorkspace;
    int xStep = doc.m_nSnapX, yStep = doc.m_nSnapY;
    if (!doc.m_bAlignToGrid)
    {
        // With the grid off and no anchor the point is left untouched, so IsOnGrid then answers
        // TRUE for any point.
        if (!pAnchor) return 0;
        xStep = yStep = 1;
    }
    SnapPoint(pt, xStep, yStep, &limits, doc.m_nSnapGuideCount, doc.m_ptSnapGuides, pAnchor, 0,
              nullptr, 1);
    // 1 says that SnapPoint ran, not that the point moved.
    return 1;
}

BOOL IsOnGrid(CZarnDoc& doc, POINT pt)
{
    POINT snapped = pt;
    // The test snaps a copy and compares. Guides already collected take part in it, not just the
    // grid.
    DocSnapPoint(doc, snapped, nullptr);
    return snapped.x == pt.x && snapped.y == pt.y;
}

int IsFigCenterOnGrid(CZarnDoc& doc, CFigure* pFig)
{
    if (!doc.m_bAlignToGrid) return 0;
    if (!pFig)
    {
        CDiagramObject* pObj = doc.GetSingleMovingObj();
        // Without a figure argument, a move of anything but one single figure answers 1.
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) return 1;
        pFig = static_cast<CFigure*>(pObj);
    }
    const DWORD w2 = pFig->m_attribs.m_dwBehavior[1];
    // The figure's second behaviour word must have a bit of 0x30 and none of 0x03, otherwise the
    // centre is not tested at all.
    if (!(w2 & 0x30) || (w2 & 0x03)) return 0;
    return IsOnGrid(doc, pFig->GetCenter()) ? 1 : 0;
}

int CollectFigSnapGuides(CZarnDoc& doc, CFigure* pFig, BOOL bAppend)
{
    if (!bAppend) doc.m_nSnapGuideCount = 0;
    if (!pFig || !doc.m_pObjList) return doc.m_nSnapGuideCount;
    const CPoint centre = pFig->GetCenter();
    if (!IsOnGrid(doc, centre)) AddGuide(doc, centre);
    int nAdded = 0;
    const int nAttached = pFig->GetConnectedCount();
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
    {
        // Ends the walk once the array is full or as many connectors were found as the figure
        // reports attached.
        if (doc.m_nSnapGuideCount >= kMaxGuides || nAdded >= nAttached) break;
        CConnector* pCon = AsCon(doc.m_pObjList->GetPrevObj(pos));
        if (!pCon || (pCon->m_pFig1 != pFig && pCon->m_pFig2 != pFig)) continue;
        const bool bNearIs1 = pCon->m_pFig1 == pFig;
        const CPoint ptNear = bNearIs1 ? pCon->m_ptEnd1 : pCon->m_ptEnd2;
        // Centre (100,100), near end (100,90) and far end (200,95) give the guide (200,105):
        // moving the centre down to y 105 brings the near end to y 95.
        const CPoint ptFar = bNearIs1 ? pCon->m_ptEnd2 : pCon->m_ptEnd1;
        // Where the centre would make the near end line up with the far end.
        AddGuide(doc, CPoint(ptFar.x + centre.x - ptNear.x, ptFar.y + centre.y - ptNear.y));
        ++nAdded;
    }
    return doc.m_nSnapGuideCount;
}

void CollectConSnapGuides(CZarnDoc& doc, POINT pt, BOOL bAppend)
{
    if (!doc.m_bAlignToGrid || !doc.m_pObjList) return;
    const int w = 5 * doc.m_nSnapX, h = 5 * doc.m_nSnapY;
    // The box is five grid steps wide and high around pt. With a step of 10 and pt.x 100 it spans
    // x 75 to 125, and the tests below count both edges as inside.
    const CRect box(pt.x - w / 2, pt.y - h / 2, pt.x - w / 2 + w, pt.y - h / 2 + h);
    if (!bAppend) doc.m_nSnapGuideCount = 0;
    const CRect& limits = doc.m_rectWorkspace;
    // The connector guides fill their entries' y (horizontal guides) and x
    // (vertical guides) apart, from the first entry of their own, so that
    // guides collected before them stay whole.
    const int nFirst = doc.m_nSnapGuideCount;
    // A horizontal connector at y 40 followed by a vertical one at x 70 share one entry, (70,40).
    // Until a partner comes, the other coordinate stays at the workspace edge.
    int iHorz = nFirst, iVert = nFirst;
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
    {
        CConnector* pCon = AsCon(doc.m_pObjList->GetPrevObj(pos));
        if (!pCon) continue;
        const CPoint a = pCon->m_ptEnd1, b = pCon->m_ptEnd2;
        if (pCon->IsHorizontal())
        {
            if (a.y < box.top || a.y > box.bottom) continue;
            // Rejects a connector only when both ends lie on the same side of the box, so one from
            // x 0 to 200 still passes a box of 75 to 125.
            if (!((a.x >= box.left || b.x >= box.left) && (a.x <= box.right || b.x <= box.right)))
                continue;
            if (iHorz == doc.m_nSnapGuideCount)
            {
                if (!AddGuide(doc, CPoint(limits.left, a.y))) return;
            }
            else
                doc.m_ptSnapGuides[iHorz].y = a.y;
            ++iHorz;
        }
        else if (pCon->IsVertical())
        {
            if (a.x < box.left || a.x > box.right) continue;
            if (!((a.y >= box.top || b.y >= box.top) && (a.y <= box.bottom || b.y <= box.bottom)))
                continue;
            if (iVert == doc.m_nSnapGuideCount)
            {
                if (!AddGuide(doc, CPoint(a.x, limits.top))) return;
            }
            else
                doc.m_ptSnapGuides[iVert].x = a.x;
            ++iVert;
        }
    }
}

int CollectSeqMsgGuides(CZarnDoc& doc)
{
    if (!doc.m_pMoveSet || !doc.m_pObjList) return 0;
    int nResult = 0;
    for (POSITION pos = doc.m_pMoveSet->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pMoveSet->GetPrevObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        const int nKind = pFig->GetUmlKind();
        if (!CUmlKind::KindMatches(nKind, 6) && !CUmlKind::KindMatches(nKind, 29)) continue;
        for (POSITION p = doc.m_pObjList->GetTailPosition(); p;)
        {
            CConnector* pCon = AsCon(doc.m_pObjList->GetPrevObj(p));
            if (!pCon || !pCon->IsHorizontal()) continue;
            if (pCon->m_pFig1 != pFig && pCon->m_pFig2 != pFig) continue;
            const bool bNearIs1 = pCon->m_pFig1 == pFig;
            const BYTE nNearLock = bNearIs1 ? LOCK_END1_VERT : LOCK_END2_VERT;
            const BYTE nFarLock = bNearIs1 ? LOCK_END2_VERT : LOCK_END1_VERT;
            // Wanted is a connector whose far end keeps its y in the move while the end at this
            // figure does not. The far end becomes the guide, at most one for each figure.
            if ((pCon->m_nLockFlags & nNearLock) || !(pCon->m_nLockFlags & nFarLock)) continue;
            if (!AddGuide(doc, bNearIs1 ? pCon->m_ptEnd2 : pCon->m_ptEnd1)) break;
            nResult = 1;
            break;
        }
        if (doc.m_nSnapGuideCount >= kMaxGuides) break;
    }
    // One guide found is enough to lock the whole move set vertically; the flags are OR-ed in, so
    // locks set earlier survive.
    if (nResult)
        for (POSITION pos = doc.m_pMoveSet->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = doc.m_pMoveSet->GetNextObj(pos);
            pObj->m_nLockFlags |= pObj->GetKind() == OBJKIND_CONNECTOR
                                      ? (BYTE)(LOCK_END1_VERT | LOCK_END2_VERT)
                                      : (BYTE)LOCK_FIG_VERT;
        }
    return nResult;
}
