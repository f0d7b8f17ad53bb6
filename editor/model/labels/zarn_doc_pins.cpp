/*
 * Finds a host figure for a pin, ties the two with a staple, holds the pin to its host's side
 * during a drag, and unties it again. In a pin staple m_pFig1 is the host and m_pFig2 the pin, and
 * the queries here rely on that order. FindPinHost walks the rule table, FindPinHostForRule picks
 * the nearest figure for one rule, and the rule's Place then yields the points that AttachPin
 * stores. SnapPinToHost runs the same search without changing the document, while RePlacePin goes
 * on to move and tie the figure.
 */
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/number_format.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/labels/staple.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
bool HasKind(CFigure* pFig, int nKind)
{
    return pFig && CUmlKind::KindMatches(pFig->GetUmlKind(), nKind);
}

bool InMoveSet(CZarnDoc& doc, CDiagramObject* pObj)
{
    return doc.m_pMoveSet && doc.m_pMoveSet->Contains(pObj);
}

int HitTolerance()
{
    // The tolerance comes from a service that may be unset; 0 then leaves the grid steps as the
    // sole source of a search distance.
    int (*fn)() = ZarnServices().pfnActiveViewHitTolerance;
    return fn ? fn() : 0;
}

// A rule's anchor of a point along a side: 0..255.
int Anchor(int nOffset, int nLength)
{
    // A side of zero or negative length counts as 1, which keeps the divisor valid. Offset 40 on a
    // side of 200 gives 51.
    int v = ScaleIntRounded(nOffset, nLength > 0 ? nLength : 1, 255);
    ClampInt(v, 0, 255);
    return v;
}
} // namespace

int GetPinSearchDistance(CZarnDoc& doc)
{
    int n = 2 * HitTolerance();
    // With a tolerance of 4 and a grid of 10 by 12 the distance is max(8, 12) = 12; without grid
    // alignment it is 8.
    if (doc.m_bAlignToGrid) n = std::max(n, std::max(doc.m_nSnapX, doc.m_nSnapY));
    return n;
}

int GetPinSnapTolerance(CZarnDoc& doc)
{
    // Multiplying before dividing loses less to truncation: a distance of 8 gives 16 / 3 = 5.
    return GetPinSearchDistance(doc) * 2 / 3;
}

BOOL IsPinOf(CZarnDoc& doc, CFigure* pFig, CFigure* pOther)
{
    return pFig && pOther && doc.FindPinStaple(pFig, pOther) ? TRUE : FALSE;
}

int HostHasPinOfKind(CZarnDoc& doc, CFigure* pHost, int nKind)
{
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        // Here the figure is the host and the kind is asked of the pin; IsPinnedToKind asks the
        // reverse.
        if (pStaple->IsPin() && pStaple->m_pFig1 == pHost && HasKind(pStaple->m_pFig2, nKind))
            return 1;
    }
    return 0;
}

int IsPinnedToKind(CZarnDoc& doc, CFigure* pFig, int nKind)
{
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->IsPin() && pStaple->m_pFig2 == pFig && HasKind(pStaple->m_pFig1, nKind))
            return 1;
    }
    return 0;
}

int GetStapleMutualFlag(CStaple* pStaple, const CFigure* pFig)
{
    // A null staple is accepted, so callers can pass a finder's result straight in. The figure may
    // stand at either end.
    if (!pStaple || !pStaple->IsPin() || (pStaple->m_pFig2 != pFig && pStaple->m_pFig1 != pFig))
        return 0;
    const CPinRule* pRule = pStaple->GetPinRule();
    return pRule ? pRule->bMutual : 0;
}

CStaple* FindMutualPinStaple(CZarnDoc& doc, const CFigure* pFig)
{
    if (!pFig) return nullptr;
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (GetStapleMutualFlag(pStaple, pFig)) return pStaple;
    }
    return nullptr;
}

const CPinRule* GetMutualPinRule(CZarnDoc& doc, CFigure* pFig)
{
    if (!pFig || !pFig->m_pStaple) return nullptr;
    CStaple* pStaple = pFig->m_pStaple;
    // m_pStaple is a single staple and may be one of another sort, so the list is searched when it
    // is not a mutual pin staple of this figure.
    if (!GetStapleMutualFlag(pStaple, pFig)) pStaple = FindMutualPinStaple(doc, pFig);
    return pStaple ? pStaple->GetPinRule() : nullptr;
}

int IsPinnedFig(CZarnDoc& doc, CFigure* pFig, BOOL bIncludeOwner)
{
    if (!pFig) return 0;
    if (doc.FindPinStapleOfPin(pFig)) return 1;
    // Being a host counts when the caller asks for it and the staple found for the figure as host
    // has a mutual rule.
    if (bIncludeOwner) return GetStapleMutualFlag(doc.FindPinStapleOfOwner(pFig), pFig);
    return 0;
}

// Filters the document's figures by the rule, then keeps the one with the smallest placement
// distance. The two early returns leave *pDistance untouched, so a caller should set it
// beforehand.
CFigure* FindPinHostForRule(CZarnDoc& doc, const RECT& rcPin, const CPinRule* pRule, CFigure* pPin,
                            BOOL bMoving, int* pDistance, int nSearch)
{
    if (!pRule || !doc.m_pObjList) return nullptr;
    // The figure-creation tool's own figure is no host; no view keeps one
    // here, so nothing is skipped for it.
    const CFigure* pSkip = nullptr;
    // Under a single rule, a figure that is already pinned gets no further host.
    if (pRule->bSingle && pPin && IsPinnedFig(doc, pPin, TRUE)) return nullptr;
    CRect rcSearch(rcPin);
    // An nSearch of -1 lifts the distance limit, and the intersection test below is skipped as
    // well.
    if (nSearch != -1) rcSearch.InflateRect(nSearch, nSearch);
    const bool bEncloseOk = pRule->nPlacement >= 7 && pRule->nPlacement <= 10;
    CFigure* pBest = nullptr;
    int nBest = 0;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pHost = static_cast<CFigure*>(pObj);
        // A host that travels with the pin keeps its place relative to it, so it is no target
        // while moving.
        if ((bMoving && InMoveSet(doc, pHost)) || pHost == pSkip || pHost == pPin) continue;
        if (!HasKind(pHost, pRule->nHostKind) || pHost->IsGrouped()) continue;
        if (IsPinOf(doc, pHost, pPin)) continue;
        // A single rule allows a host one pin of this kind. If the rule is also mutual, the tie
        // counts from the other end too, so a host that is itself pinned to such a figure is
        // passed over.
        if (pRule->bSingle && (HostHasPinOfKind(doc, pHost, pRule->nPinKind) ||
                               (pRule->bMutual && IsPinnedToKind(doc, pHost, pRule->nPinKind))))
            continue;
        const CRect& rcHost = pHost->m_rcBounds;
        if (nSearch != -1)
        {
            CRect rcMeet;
            if (!rcMeet.IntersectRect(rcSearch, rcHost)) continue;
        }
        if (!bEncloseOk)
        {
            CRect rcUnion;
            rcUnion.UnionRect(CRect(rcPin), rcHost);
            // The union equals the host when the pin lies wholly inside it. For host
            // (0,0,100,100), pin (10,10,30,30) is dropped, while pin (90,10,120,30) widens the
            // union to 120 and goes on. Placements 7 to 10 skip this test.
            if (rcUnion == rcHost) continue;
        }
        int nDistance = 0;
        POINT ptB;
        if (!pRule->PlacementDistance(nDistance, rcPin, rcHost, ptB, -1)) continue;
        // On equal distances the figure met first in the list stays.
        if (pBest && nDistance >= nBest) continue;
        // The pin itself (a new figure already in the list) covers no host.
        CFigure* pCover = doc.FindFigAt(ptB.x, ptB.y, 0, FALSE, bMoving, pPin ? pPin : pSkip, -1,
                                        FALSE, HasKind(pHost, 29));
        // Another figure lying over the placement point rules the host out. This runs after the
        // distance test, so hosts that are too far cost no lookup.
        if (pCover && pCover != pHost) continue;
        pBest = pHost;
        nBest = nDistance;
    }
    if (pDistance) *pDistance = pBest ? nBest : 0;
    return pBest;
}

// Tries the rules whose pin kind fits and keeps the nearest host over them; the table ends at the
// entry with nId 0. An nLimit of -1 accepts a host at any distance.
CFigure* FindPinHost(CZarnDoc& doc, const RECT& rcPin, CFigure* pPin, const CPinRule** ppRule,
                     BOOL bMoving, int* pDistance, int nSearch, int nLimit)
{
    if (ppRule) *ppRule = nullptr;
    if (!pPin) return nullptr;
    CFigure* pBest = nullptr;
    int nBest = 0;
    const CPinRule* pMutual = GetMutualPinRule(doc, pPin);
    // A figure held by mutual rule 27 or 28 matches no rule here, so it finds no host.
    const bool bSkipRules = pMutual && (pMutual->nId == 27 || pMutual->nId == 28);
    for (const CPinRule* pTable = GetPinRuleTable(); pTable->nId != 0; ++pTable)
    {
        const CPinRule& rule = *pTable;
        if (!HasKind(pPin, rule.nPinKind) || bSkipRules) continue;
        int nDistance = 0;
        CFigure* pHost = FindPinHostForRule(doc, rcPin, &rule, pPin, bMoving, &nDistance, nSearch);
        if (!pHost || (pBest && nDistance >= nBest)) continue;
        pBest = pHost;
        nBest = nDistance;
        if (ppRule) *ppRule = &rule;
        // No later rule can beat a distance of 0, so the walk ends.
        if (nBest == 0) break;
    }
    // When the limit refuses the host, *ppRule may already hold its rule and *pDistance is not
    // written. Callers must test the returned figure first.
    if (nLimit != -1 && nBest > nLimit) return nullptr;
    if (pDistance) *pDistance = nBest;
    return pBest;
}

void AlignPinText(CZarnDoc& doc, CFigure* pPin, CStaple* pStaple)
{
    if (!pPin) return;
    // The new alignment is worked out on a copy, so a figure whose flags would not change gets no
    // undo record.
    CFigAttribs copy = pPin->m_attribs;
    // Clears bits 0, 2, 4 and 6 and sets bits 1 and 5, so 0x0011 becomes 0x0022. A staple's
    // position may then override this default.
    copy.m_wTextFormat = (WORD)((copy.m_wTextFormat & 0xFFAA) | 0x22);
    if (pStaple) copy.SetTextAlignForPosition(pStaple->GetPositionLoose());
    SetTextAlignFlags(copy.m_dwBehavior, copy.m_wTextFormat);
    const DWORD* pOld = pPin->m_attribs.m_dwBehavior;
    // The comparison leaves out the top bit of the first word and the bits outside 0x3F7 in the
    // second.
    if ((copy.m_dwBehavior[0] & 0x7FFFFFFF) == (pOld[0] & 0x7FFFFFFF) &&
        (copy.m_dwBehavior[1] & 0x3F7) == (pOld[1] & 0x3F7))
        return;
    // The record must precede the write, since it has to hold the old flags; if it is refused, the
    // figure keeps them.
    if (!UndoLog<UDOC_FIGPROPS>(&doc, pPin)) return;
    pPin->m_attribs.m_dwBehavior[0] = copy.m_dwBehavior[0];
    pPin->m_attribs.m_dwBehavior[1] = copy.m_dwBehavior[1];
}

// Creates or updates the staple between pin and host. With a null host no staple is made: the text
// is aligned, the staples are updated and null is returned.
CStaple* AttachPin(CZarnDoc& doc, CFigure* pPin, CFigure* pHost, int nRuleId)
{
    if (!pPin) return nullptr;
    CStaple* pStaple = nullptr;
    if (pHost)
    {
        const CPinRule* pRule = GetPinRule(nRuleId);
        if (!pRule || !HasKind(pPin, pRule->nPinKind) || !HasKind(pHost, pRule->nHostKind))
            return nullptr;
        // The caller's pin becomes the host and its host the pin. The rule is looked up again for
        // the swapped pair, and everything below uses the new roles and rule id.
        if (pRule->bSwapRoles)
        {
            pRule = FindPinRuleFor(pHost, pPin);
            if (!pRule) return nullptr;
            nRuleId = pRule->nId;
            std::swap(pPin, pHost);
        }
        // Place works on this copy, so the pin's own bounds are not written here.
        RECT rcP = pPin->m_rcBounds;
        const RECT rcH = pHost->m_rcBounds;
        POINT A, B;
        if (!pRule->Place(rcP, rcH, A, B, GetPinSnapTolerance(doc))) return nullptr;
        // B is the point on the host and A the one on the pin. Both are stored as 255ths of their
        // figure's sides, and the gap A - B as a plain offset. With a host from 100 to 300 and B.x
        // at 140, nOwnerX is 51.
        const int nOwnerX = Anchor(B.x - rcH.left, rcH.right - rcH.left);
        const int nOwnerY = Anchor(B.y - rcH.top, rcH.bottom - rcH.top);
        const int nPinX = Anchor(A.x - rcP.left, rcP.right - rcP.left);
        const int nPinY = Anchor(A.y - rcP.top, rcP.bottom - rcP.top);
        const int nOffX = A.x - B.x, nOffY = A.y - B.y;
        // A pair that is already tied keeps its staple, whose anchors are rewritten under an undo
        // record, so no second one arises.
        if (CStaple* pOld = doc.FindPinStapleBetween(pPin, pHost))
        {
            if (!UndoLog<UDOC_STPMOD>(&doc, pOld)) return nullptr;
            pOld->m_nFig1PosX = nOwnerX;
            pOld->m_nFig1PosY = nOwnerY;
            pOld->m_nFig2PosX = nPinX;
            pOld->m_nFig2PosY = nPinY;
            pOld->m_nOffsetX = nOffX;
            pOld->m_nOffsetY = nOffY;
            pStaple = pOld;
        }
        else
        {
            std::unique_ptr<CStaple> pNew(new (std::nothrow) CStaple(&doc));
            if (!pNew) return nullptr;
            pNew->SetPin(pHost, nOwnerX, nOwnerY, pPin, nPinX, nPinY, nOffX, nOffY);
            pNew->m_nPinType = nRuleId;
            if (!doc.AddStapleWithNewId(pNew.get())) return nullptr;
            pStaple = pNew.release(); // the document owns it now
        }
    }
    // Figures of kind 63 keep their own text alignment.
    if (!HasKind(pPin, 63)) AlignPinText(doc, pPin, pStaple);
    if (doc.m_pShadow && doc.m_pShadow->IsVisible()) doc.InvalidateObj(pPin);
    doc.UpdateStaples(FALSE);
    doc.UpdateStaples(FALSE);
    return pStaple;
}

int RePlacePin(CZarnDoc& doc, CFigure* pFig, BOOL bMoving)
{
    if (!pFig) return 0;
    const CPinRule* pRule = nullptr;
    int nDistance = -1;
    const int nSearch = GetPinSearchDistance(doc);
    // The limit of 1 lets a near miss through, but the test below accepts a distance of 0 alone.
    CFigure* pHost =
        FindPinHost(doc, pFig->m_rcBounds, pFig, &pRule, bMoving, &nDistance, nSearch, 1);
    if (!pHost || !pRule || nDistance != 0) return 0;
    RECT rcP = pFig->m_rcBounds;
    POINT A, B;
    if (!pRule->Place(rcP, pHost->m_rcBounds, A, B, GetPinSnapTolerance(doc))) return 0;
    // The bounds must be stored before AttachPin, which reads them again to compute the anchors.
    pFig->m_rcBounds = rcP;
    doc.InvalidateObj(pFig);
    return AttachPin(doc, pFig, pHost, pRule->nId) ? 1 : 0;
}

CStaple* GetRuledPinStaple(CZarnDoc& doc, CFigure* pFig)
{
    if (!pFig || !pFig->m_pStaple) return nullptr;
    CStaple* pStaple = doc.FindPinStapleOfPin(pFig);
    return pStaple && pStaple->GetPinRule() ? pStaple : nullptr;
}

// Trims dx and dy so that the pin slides along its host's side. Returns 0, leaving the drag free,
// when the figure has no ruled pin staple or its host moves too; pHost may be set even then.
int ConstrainPinDrag(CZarnDoc& doc, CFigure* pFig, int& dx, int& dy, CFigure*& pHost, int& nRuleId)
{
    if (!pFig) return 0;
    CStaple* pStaple = GetRuledPinStaple(doc, pFig);
    if (!pStaple) return 0;
    pHost = pStaple->m_pFig1;
    if (!pHost || InMoveSet(doc, pHost)) return 0;
    const CPinRule* pRule = pStaple->GetPinRule();
    nRuleId = pRule ? pRule->nId : -1;
    const CRect& P = pFig->m_rcBounds;
    const CRect& H = pHost->m_rcBounds;
    auto keepX = [&](bool bLeft, bool bRight)
    {
        // With P.left at 10, H.left at 0 and dx at -25, the pin would reach -15, so dx becomes
        // -10.
        if (bLeft && P.left + dx < H.left) dx = H.left - P.left;
        // The right edge is tested last, so it wins when the pin is too wide to satisfy both.
        if (bRight && P.right + dx > H.right) dx = H.right - P.right;
    };
    auto keepY = [&](bool bTop, bool bBottom)
    {
        if (bTop && P.top + dy < H.top) dy = H.top - P.top;
        if (bBottom && P.bottom + dy > H.bottom) dy = H.bottom - P.bottom;
    };
    // Positions 2, 8, 5 and 11 slide both ways along one axis. The other listed positions slide
    // one way from where they are, up to the host's far edge.
    switch (pStaple->GetPositionLoose())
    {
    case 2:
    case 8:
        keepX(true, true);
        dy = 0;
        break;
    case 5:
    case 11:
        dx = 0;
        keepY(true, true);
        break;
    case 1:
    case 9:
        if (dx < 0) dx = 0;
        keepX(false, true);
        dy = 0;
        break;
    case 3:
    case 7:
        if (dx > 0) dx = 0;
        keepX(true, false);
        dy = 0;
        break;
    case 4:
    case 12:
        dx = 0;
        if (dy < 0) dy = 0;
        keepY(false, true);
        break;
    case 6:
    case 10:
        dx = 0;
        if (dy > 0) dy = 0;
        keepY(true, false);
        break;
    // Other positions leave dx and dy as they came, yet the result is still 1.
    default:
        break;
    }
    return 1;
}

CFigure* FindMovingPinCandidate(CZarnDoc& doc)
{
    for (POSITION pos = doc.m_pMoveSet ? doc.m_pMoveSet->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pMoveSet->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if (FindPinRuleIndex(pFig) == -1) continue;
        CStaple* pStaple = pFig->m_pStaple ? doc.FindPinStapleOfPin(pFig) : nullptr;
        // A pin whose host is moving too keeps its tie, so the first figure that is untied or
        // leaves its host behind is returned.
        if (!pStaple || !InMoveSet(doc, pStaple->m_pFig1)) return pFig;
    }
    return nullptr;
}

int DetachSelectedPin(CZarnDoc& doc)
{
    CFigure* pFig = doc.GetSelectedFig(1, 0);
    if (!pFig || !IsPinnedFig(doc, pFig, TRUE)) return 0;
    CStaple* pStaple = doc.FindPinStapleOfPin(pFig);
    if (!pStaple)
    {
        pStaple = doc.FindPinStapleOfOwner(pFig);
        // Without a staple as a pin, the figure may still be the host end of a mutual one. A null
        // staple yields 0 here.
        if (!GetStapleMutualFlag(pStaple, pFig)) return 0;
    }
    // Both figures are reached through the staple, so they are invalidated before it is cut.
    if (pStaple->m_pFig2) doc.InvalidateObj(pStaple->m_pFig2);
    if (pStaple->m_pFig1) doc.InvalidateObj(pStaple->m_pFig1);
    doc.CutStaple(pStaple, -1);
    doc.SetModifiedFlag(TRUE);
    return 1;
}

void OnDetachFromPin(CZarnDoc& doc)
{
    // The step is opened first so that the cut falls inside it; when nothing was detached the undo
    // buffer is cleared instead.
    UndoBeginStep(&doc, UDMAC_DETACHFROMPIN);
    if (DetachSelectedPin(doc))
        doc.UndoEndStep();
    else
        doc.ClearUndo();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
    doc.UpdateStaples(TRUE);
}

bool CanDetachPin(CZarnDoc& doc)
{
    // Tests the same conditions as DetachSelectedPin in advance, and also demands that the one
    // selected object is a figure.
    if (doc.GetSelectedCount() != 1 || doc.CountSelectedFigs(1, 0) != 1) return false;
    CFigure* pFig = doc.GetSelectedFig(1, 0);
    return pFig && pFig->m_pStaple && IsPinnedFig(doc, pFig, TRUE);
}

CFigure* SnapPinToHost(CZarnDoc& doc, POINT& ptCentre, SIZE size, BOOL bMoving, int* pRuleId,
                       POINT* pGuide, int* pGuideFlag, CFigure* pFig)
{
    if (!pFig) return nullptr;
    RECT rcP;
    MakeCenteredRect(ptCentre.x, ptCentre.y, size.cx, size.cy, rcP);
    if (pGuideFlag) *pGuideFlag = 0;
    const CPinRule* pRule = nullptr;
    const int nSearch = GetPinSearchDistance(doc);
    // The search distance also serves as the limit, so a host found within the widened rectangle
    // but placed farther away is refused.
    CFigure* pHost = FindPinHost(doc, rcP, pFig, &pRule, bMoving, nullptr, nSearch, nSearch);
    if (!pHost || !pRule) return nullptr;
    const CRect H = pHost->m_rcBounds;
    POINT A, B;
    if (!pRule->Place(rcP, H, A, B, GetPinSnapTolerance(doc))) return nullptr;
    if (pRule->nPlacement == 1 && pGuide && pGuideFlag)
    {
        GetRectCenter(H, *pGuide);
        const bool bSide = B.x == H.left || B.x == H.right;
        // A corner lies on two sides and gets no guide. For H (0,0,100,60), B (100,20) gives guide
        // (100,30) and flag 1, while B (100,60) leaves the centre (50,30) and flag 0.
        if (bSide && B.y != H.top && B.y != H.bottom)
        {
            pGuide->x = B.x;
            *pGuideFlag = 1;
        }
        else if ((B.y == H.top || B.y == H.bottom) && !bSide)
        {
            pGuide->y = B.y;
            *pGuideFlag = 1;
        }
    }
    // The centre is taken from the rectangle as Place left it, which hands the snapped position
    // back to the caller.
    GetRectCenter(rcP, ptCentre);
    if (pRuleId) *pRuleId = pRule->nId;
    return pHost;
}
