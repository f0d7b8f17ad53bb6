// CConnector: a straight line between two ends. Each end is attached to a
// figure (at a named connection point, at the figure's centre (-1) or at a
// fixed anchor inside it (-2)) or free at a point of the page. The stored
// end points of attached ends are recomputed from the figures so that the
// line stops at their outlines. The connector keeps its attribute record,
// the index of its style and the orientation that assisted routing fixed.
#pragma once

#include "editor/model/attributes/con_attribs.h"
#include "editor/model/objects/diagram_object.h"

class CFigure;
class CStaple;
class CWaypointPath;
struct CConPropMask;

class CConnector : public CDiagramObject
{
public:
    explicit CConnector(CZarnDoc* pDoc);
    CConnector(const CConAttribs& attribs, int nStyle, CZarnDoc* pDoc);
    CConnector(const CConnector& other);
    CConnector& operator=(const CConnector&) = delete;
    void Assign(const CConnector& other);
    void Reset();

    int GetKind() const override { return OBJKIND_CONNECTOR; }
    void GetDrawRect(CRect& rect, int nMode = 0, int nExtra = 0) const override;
    // Connectors are hit through the three-argument form.
    BOOL HitTest(CPoint, int = 0) override { return FALSE; }
    void ResolveIds(CObjList* pList) override;
    void StoreIds() override;
    void NotifyEndFigures() override;
    void OffsetIds(int nOffset);

    // --- Ends ---
    int AttachEnd(int nEnd, CFigure* pFig, int nConPt, CPoint pt, BOOL bNoNotify = FALSE,
                  BOOL bNoRecalc = FALSE);
    void GetEnd(int nEnd, CFigure*& pFig, int& nConPt, CPoint& pt) const;
    void GetEnds(CFigure*& pFig1, CFigure*& pFig2, int& nConPt1, int& nConPt2, CPoint& pt1,
                 CPoint& pt2) const;
    CPoint GetEndPoint(int nEnd) const;
    BOOL FindEnd(const CFigure* pFig, int nConPt, int& nEnd) const;
    BOOL HasSameEnds(const CFigure* pFigA, int nPtA, const CFigure* pFigB, int nPtB) const;
    BOOL IsUnattached() const { return !m_pFig1 && !m_pFig2; }
    void ClearEndLinks();
    void SwapEnds();

    // --- Geometry ---
    int Recalc();
    // New end points for figures displaced by side deltas (left, top,
    // right, bottom per figure; NULL for none).
    void CalcEndPoints(CPoint& pt1, CPoint& pt2, const int* pDeltas1 = nullptr,
                       const int* pDeltas2 = nullptr) const;
    // The end points the connector would have with its figures displaced by
    // side deltas (left, top, right, bottom; NULL for none); a free end with
    // deltas moves by their left and top values. The connector does not
    // change (the drag feedback of a move draws between these points).
    void CalcTrackPoints(CPoint& pt1, CPoint& pt2, const int* pDeltas1, const int* pDeltas2) const;
    void Offset(int dx, int dy);
    void OffsetEnds(int dx1, int dy1, int dx2, int dy2);
    BOOL IsVertical() const;
    BOOL IsHorizontal() const;
    BOOL IsFixedVertical() const;
    BOOL IsFixedHorizontal() const;
    CRect GetEndsRect() const;
    CPoint GetMidPoint() const;
    double GetLength() const;
    BOOL IsStraight() const;
    BOOL IntersectsRect(const RECT& rc) const;
    BOOL IsWithinRect(const RECT& rc) const;
    BOOL BoxOverlapsRect(const RECT& rc) const;
    // The masked attributes; the style flag (the twelfth) takes the style's
    // whole record first, or nothing at all when that style does not exist
    // (zarn_doc_props.cpp).
    void ApplyAttribs(const CConAttribs& attribs, int nStyle, const CConPropMask& mask);
    BOOL HitTest(CPoint pt, int nTol, CPoint* pHit);
    int HitTestEndGrip(CPoint pt, int nTol) const;
    void SetBehaviorFlags(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask, DWORD* pOut = nullptr);
    int GetRepaintFlags() const;

    // --- Labels ---
    CFigure* GetConLabel(CStaple** ppStaple = nullptr) const;
    CFigure* GetLatLabel(CStaple** ppStaple = nullptr) const;
    CFigure* GetConOrLatLabel(CStaple** ppStaple = nullptr) const;
    BOOL HasLabel() const { return GetConOrLatLabel() != nullptr; }
    // A lateral label of the given size beside the point q on the line:
    // its rectangle, text alignment bits and the point beside the line.
    void PlaceLatLabel(CPoint q, CRect& rect, WORD& wAlign, CPoint& ptBeside, CSize size,
                       int nDistance, int nConsistency) const;
    // The same for a point first projected onto the line (clamped).
    void PlaceLatLabelNear(CPoint pt, CRect& rect, WORD& wAlign, CPoint& ptBeside, CSize size,
                           int nDistance, int nConsistency) const;

    int m_umlKind = -1;
    int FId1 = -1;
    int FId2 = -1;
    int m_nConPtId1 = -1;
    int m_nConPtId2 = -1;
    CFigure* m_pFig1 = nullptr;
    CFigure* m_pFig2 = nullptr;
    BOOL m_bSuppressEnd1 = FALSE;
    BOOL m_bSuppressEnd2 = FALSE;
    CPoint m_ptEnd1{0, 0};
    CPoint m_ptEnd2{0, 0};
    int m_nStyle = -1;
    CConAttribs m_attribs;
    int m_nOrientation = 0;

private:
    // CalcEndPoints for the end points cur1 and cur2 in place of the stored ones.
    void CalcEndPointsFrom(CPoint cur1, CPoint cur2, CPoint& pt1, CPoint& pt2, const int* pDeltas1,
                           const int* pDeltas2) const;
    CFigure* FindLabel(int nKind, CStaple** ppStaple) const;
};

// The rectangles of the connector labels of a path's connectors (each
// entry's connector with a label), at most nMax, in path order; none for a
// line width of 20 or more, whose labels the line does not break for.
int GetLabelRects(const CWaypointPath& path, RECT* pRects, const CConAttribs& attribs, int nMax);
