// CStaple: the tie between a label or pin and what it belongs to. A staple
// names a connector and up to two figures, the anchor fractions (0..255 of
// a figure's width and height) that meet, the offset between them and the
// kind of tie; it keeps snapshots of the tied objects so that an update can
// tell what moved since the label was last placed.
#pragma once

#include "editor/model/objects/diagram_object.h"
#include "editor/model/objects/obj_list.h"
#include "platform/base/cstring.h"

class CConnector;
class CFigure;
struct CPinRule;

// Kinds of staple (m_nStapleType).
enum : int
{
    STAPLE_UNSETTLED = 0,
    STAPLE_CONLBL = 1,
    STAPLE_FIGLBL = 2,
    STAPLE_FLOWLBL = 3,
    STAPLE_PIN = 4,
    STAPLE_LATLBL = 5,
};

// f/255 of a length: 0 for f outside 0..255, a negative length, f 0 or 1;
// the whole length for 255.
int ScaleBy255(int f, int nLength);

// A point's position between two end points as 0..255, measured on the
// segment's longer axis (clamped; 0 for a segment of no length).
int RatioAlongSegment255(POINT pt, POINT pt1, POINT pt2);
// The point at nPos/255 between two end points.
CPoint PointAtRatio255(int nPos, POINT pt1, POINT pt2);
// Where a point lies on a rectangle as 0..255 of its width and height
// (|x - left| * 255 / width; 0 for a zero width or height).
void PointToRatios255(POINT pt, const RECT& rc, int& nX, int& nY);

class CStaple : public CDiagramObject
{
public:
    explicit CStaple(CZarnDoc* pDoc);
    CStaple(const CStaple& other);
    CStaple& operator=(const CStaple&) = delete;
    void Assign(const CStaple& other);

    int GetKind() const override { return OBJKIND_STAPLE; }
    void GetDrawRect(CRect& rect, int = 0, int = 0) const override { rect.SetRectEmpty(); }
    BOOL HitTest(CPoint, int = 0) override { return FALSE; }
    void ResolveIds(CObjList* pList) override;
    void StoreIds() override;
    void OffsetIds(int nStapleOffset, int nObjOffset);

    // --- Tying ---
    void SetConLabel(CConnector* pCon, CPoint pt, CFigure* pLabel, int nLabelX, int nLabelY);
    void SetLatLabel(CConnector* pCon, CPoint pt, CFigure* pLabel, int nLateralOffset,
                     int nConsistency);
    void SetFigLabel(CFigure* pOwner, int nOwnerX, int nOwnerY, CFigure* pLabel, int nLabelX,
                     int nLabelY, int nOffsetX, int nOffsetY);
    void SetPin(CFigure* pOwner, int nOwnerX, int nOwnerY, CFigure* pPin, int nPinX, int nPinY,
                int nOffsetX, int nOffsetY);
    void SetFlowLabel(CFigure* pFig, CFigure* pLabel, CConnector* pCon, int nFlowSide);
    BOOL MoveToConnector(CConnector* pCon, BOOL bRePlace);

    // --- Kind tests ---
    BOOL IsConLabel(BOOL bStrict = FALSE);
    BOOL IsLatLabel(BOOL bStrict = FALSE);
    BOOL IsFigLabel(BOOL bStrict = FALSE);
    BOOL IsFlowLabel(BOOL bStrict = FALSE) const;
    BOOL IsPin(BOOL bStrict = FALSE) const;
    BOOL IsValid();
    BOOL PinKeepsOnOwnerResize();
    BOOL PinKeepsOnPinResize();
    // The pin staple's rule: by m_nPinType, or found for its two figures
    // (its id is then kept in m_nPinType); NULL for other staples.
    const CPinRule* GetPinRule();
    void SettleTypeAfterLoad();
    BOOL InvolvesFlagged();
    int GetFlowSide() const { return m_nFlowSide; }
    CConnector*& GetConnector() { return m_pCon; }
    CFigure*& GetFigure1() { return m_pFig1; }
    CFigure*& GetFigure2() { return m_pFig2; }

    // Standard figure-label position 1..12 of the anchors, 0 for none.
    int GetPosition() const;
    // The same, taking any 1..253 for the middle of a side.
    int GetPositionLoose() const;
    // Anchors of a standard position; false outside 1..12.
    static bool GetPositionAnchors(int nPos, int& nOwnerX, int& nOwnerY, int& nLabelX,
                                   int& nLabelY);

    // --- Geometry ---
    // The anchor point on a rectangle: its left-top plus the scaled fractions.
    static CPoint AnchorPoint(const RECT& rc, int fx, int fy);
    CPoint GetConPosPoint() const;
    void CalcConLabelRect(CPoint pt, CRect& rect, int nHeight = -1, int nWidth = -1) const;
    // The lateral rectangle nearest to pt on either side of the connector
    // (NULL: the staple's): the projection of pt onto the line and the
    // signed offset of the side chosen come back too.
    void CalcLatLabelRect(const CConnector* pCon, CPoint pt, CRect& rect, CPoint& ptOnCon,
                          int& nSignedOffset, int nHeight = -1, int nWidth = -1) const;
    void CalcLatLabelRectForSize(int nWidth, int nHeight, CRect& rect) const;
    void CalcPinRect(int nWidth, int nHeight, CRect& rect) const;
    int PosOnConnector(CPoint pt) const;
    CPoint PointAtConPos(int nPos) const;
    CPoint ProjectOnConnector(CPoint pt, int* pSegIndex = nullptr,
                              const CConnector* pCon = nullptr) const;
    void RePlaceAtPoint(CPoint pt, BOOL bKeepOffset);
    void RecalcOffsets(CZarnDoc* pDoc);
    void ScaleOffsets(const RECT& rcOld, const RECT& rcNew);

    // --- Snapshots and change tests ---
    void SnapshotConnector();
    void SnapshotFig1();
    void SnapshotFig2();
    void SnapshotAll();
    void ClearSnapshots();
    BOOL ConnectorMoved() const;
    BOOL Fig1Changed() const;
    BOOL Fig2Changed() const;
    BOOL FigMoved();
    BOOL FlowChanged() const;
    BOOL LatLabelChanged();
    BOOL OwnerMovedAlone() const { return Fig1Changed() && !Fig2Changed(); }
    BOOL LabelMovedAlone() const { return !Fig1Changed() && Fig2Changed(); }
    BOOL Fig1Resized() const;
    BOOL Fig2Resized() const;
    BOOL LatLabelResized() const;

    // Re-places the tied label or pin after an edit; false when nothing was
    // done or the document refused the new rectangle.
    BOOL UpdatePosition(CZarnDoc* pDoc, BOOL bRecordOffsets);

    CConnector* m_pCon = nullptr;
    int m_nConId = -1;
    int m_nConPos = 0;
    CFigure* m_pFig1 = nullptr;
    int m_nFig1Id = -1;
    int m_nFig1PosX = 0, m_nFig1PosY = 0;
    CFigure* m_pFig2 = nullptr;
    int m_nFig2Id = -1;
    int m_nFig2PosX = 0, m_nFig2PosY = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    int m_nStapleType = STAPLE_UNSETTLED;
    int m_nFlowSide = 1;
    int m_nLateralOffset = 0;
    int m_nLateralConsistency = 0;
    CPoint m_ptConSnap1{0, 0}, m_ptConSnap2{0, 0};
    CRect m_rcFig1Snap{0, 0, 0, 0};
    CRect m_rcFig2Snap{0, 0, 0, 0};
    CSize m_sizeFig1Snap{0, 0};
    int m_nPinType = -1;

private:
    void Tie();
    void CopyMembers(const CStaple& other);
};

// Calls fn for each staple of the list whose first figure is pFig, in list
// order, from the list's index when a pass keeps one, else by walking it.
template <class Fn> void ForEachStapleAtFig1(const CStapleList& list, const CFigure* pFig, Fn fn)
{
    if (list.m_pLinks)
    {
        auto it = list.m_pLinks->atFig1.find(pFig);
        if (it != list.m_pLinks->atFig1.end())
            for (CStaple* pStaple : it->second)
                fn(pStaple);
        return;
    }
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(list.GetNextObj(pos));
        if (pStaple->m_pFig1 == pFig) fn(pStaple);
    }
}

// The same for the staples that tie the connector.
template <class Fn> void ForEachStapleAtCon(const CStapleList& list, const CConnector* pCon, Fn fn)
{
    if (list.m_pLinks)
    {
        auto it = list.m_pLinks->atCon.find(pCon);
        if (it != list.m_pLinks->atCon.end())
            for (CStaple* pStaple : it->second)
                fn(pStaple);
        return;
    }
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(list.GetNextObj(pos));
        if (pStaple->m_pCon == pCon) fn(pStaple);
    }
}

// Keeps the index of the staples at each first figure and connector on the
// list for its lifetime, unless one is kept already. No staple may be added,
// removed or tied to another first figure or connector meanwhile.
class CStapleLinksScope
{
public:
    explicit CStapleLinksScope(CStapleList* pList);
    ~CStapleLinksScope();
    CStapleLinksScope(const CStapleLinksScope&) = delete;
    CStapleLinksScope& operator=(const CStapleLinksScope&) = delete;

private:
    CStapleList* m_pList = nullptr;
    CStapleList::Links m_links;
};
