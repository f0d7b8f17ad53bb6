// CFigure: every box-like object of a diagram: figures drawn from a figure
// symbol or showing a picture, labels and junctions. A figure keeps its
// rectangle in document units, its own attribute record, the index of the
// style it was made from, its rich texts (one "\sect " separated section
// per text box), a hyperlink, the connectors attached to it, an optional
// own outline polygon and its connection points. This file also holds the
// figure's geometry: draw rectangles, snapping, resizing by handle, handle
// and zone hit tests and the clipping of connector ends to its outline.
#pragma once

#include "editor/model/symbols/conpt_holder.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/geometry/float_geometry.h"
#include "editor/model/symbols/hot_zone.h"
#include "platform/base/cstring.h"

class CConnector;
class CFigureSymbol;
class CShadowEffect;
class CTextFormat;
class CTextLineTable;
namespace gdi
{
class Region;
}

constexpr int kMaxFigText = 4095;
constexpr int kMaxFigTextInits = 1024;
constexpr const char* kSectionSep = "\\sect ";
// Most points of an outline polygon; outlines go through one shared buffer.
constexpr int kMaxOutlinePoints = 2048;
// Largest figure side (100 inches).
constexpr int kMaxFigSide = 25600;

// What a figure needs to know of its symbol and style tables. The document's
// tables answer by default; tests install their own (SetFigTableAccess).
// With none set (NULL) a figure has no symbol, and its style gives no
// connection points, picture or outline.
class IFigTableAccess
{
public:
    virtual ~IFigTableAccess() = default;
    virtual bool SymbolExists(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual bool SymbolHasFill(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual bool SymbolHasOutline(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual int SymbolTextBoxCount(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual CString SymbolName(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual bool SymbolIsOpaque(CZarnDoc* pDoc, int nSymbol) = 0;
    virtual int SymbolUmlKind(CZarnDoc* pDoc, int nSymbol) = 0;
    // The box's rectangle mapped onto rc.
    virtual bool SymbolTextBoxRect(CZarnDoc* pDoc, int nSymbol, int nBox, const RECT& rc,
                                   RECT& out) = 0;
    // The symbol's outline polygon in the 2048 box.
    virtual bool SymbolOutlinePoints(CZarnDoc* pDoc, int nSymbol, int& n, CFloatPoint* pts) = 0;
    // 1 when a primitive of the symbol's outline mapped onto rc lies within
    // nTol of pt, 0 when none does.
    virtual int SymbolOutlineHit(CZarnDoc* pDoc, int nSymbol, const RECT& rc, POINT pt,
                                 int nTol) = 0;
    // Moves pt to the nearest point of the closest primitive of the symbol's
    // outline mapped onto rc; false when none gives a distance.
    virtual bool SymbolOutlineSnap(CZarnDoc* /*pDoc*/, int /*nSymbol*/, const RECT& /*rc*/,
                                   POINT& /*pt*/)
    {
        return false;
    }
    // The part rectangle of the symbol's shape kind mapped onto rc (tabs,
    // compartments); false for kinds without one.
    virtual bool SymbolPartRect(CZarnDoc* pDoc, int nSymbol, const RECT& rc, RECT& out) = 0;
    virtual CConPtHolder* StyleConPts(CZarnDoc* pDoc, int nStyle) = 0;
    virtual bool StylePicture(CZarnDoc* pDoc, int nStyle, int& nType, DWORD& hPicture) = 0;
    virtual bool StyleOutlinePoints(CZarnDoc* pDoc, int nStyle, int& n, CFloatPoint* pts) = 0;
    virtual int StyleUmlKind(CZarnDoc* pDoc, int nStyle) = 0;
};
// The access over the document's own tables, in use unless another is set.
IFigTableAccess& GetDocFigTableAccess();
IFigTableAccess* SetFigTableAccess(IFigTableAccess* pAccess);
IFigTableAccess* GetFigTableAccess();

// The point of handle 1..9 of a rectangle (keypad order); (0,0) otherwise.
void GetRectHandlePoint(CPoint& pt, int nHandle, const RECT& rc);

class CFigure : public CDiagramObject
{
public:
    explicit CFigure(CZarnDoc* pDoc);
    CFigure(CPoint pos, int nHeight, int nWidth, const CFigAttribs& attribs, int nStyle,
            BOOL bLabel, const char* pszText, const char* pszTextInits, BOOL bSizeToText,
            BOOL bNoCenterSnap, BOOL bConLabelCentring, CZarnDoc* pDoc);
    CFigure(const CFigure& other);
    CFigure& operator=(const CFigure&) = delete;
    ~CFigure() override;
    void CopyFrom(const CFigure& other);
    void Reset();
    void ReleaseAttribData();
    void OffsetId(int nOffset);

    int GetKind() const override { return OBJKIND_FIGURE; }
    void ResolveIds(CObjList* pList) override;
    int ClearAttachedCons() override;

    // --- Texts ---
    void SetTexts(const char* pszText, const char* pszInits, int nSection = -1);
    void GetText(CString& str, int nSection = -1) const;
    void GetTexts(CString& text, CString& inits, int nSection = -1) const;
    BOOL HasText() const;
    const LOGFONT& GetLogFont() const { return m_attribs.m_font.m_lf; }
    DWORD MergeFigTextFormat(DWORD value) const;
    BOOL CanRotateText();
    BOOL SetTextRotate(int nAngle);
    void SetLink(const char* pszLink) { m_strLink = pszLink ? pszLink : ""; }
    BOOL HasLink() const { return !m_strLink.IsEmpty(); }

    // --- Attached connectors ---
    void AttachCon(CConnector* pCon);
    void DetachCon(CConnector* pCon);
    void UpdateAttachedCon(CConnector* pCon);
    void ClearAttached();
    CConnector* OtherAttachedCon(const CConnector* pCon) const;
    int GetConnectedCount() const { return m_nConnected; }
    BOOL HasAttachedCons() const { return m_nConnected != 0; }

    // --- Kinds ---
    BOOL HasPicture() const { return m_attribs.HasPicture(); }
    BOOL HasNoFillOrOutline() const;
    BOOL IsJunction() const;
    BOOL IsTwoWayJunction() const;
    BOOL IsPassThroughJunction() const;
    BOOL IsBranchJunction() const;
    BOOL HasTextBoxes() const;
    BOOL HasFillArea() const;
    // The figure's fill record is transparent (fill type 0).
    bool IsFillTransparent() const { return m_attribs.m_fill.m_nFillType == FILL_TRANSPARENT; }
    BOOL IsOpaque() const;
    BOOL HasBracketSymbol() const;
    BOOL HasOwnPicture() const;
    BOOL IsLabel() const { return m_bLabel; }
    BOOL IsConLabel() const;
    BOOL IsLatLabel() const;
    BOOL IsFigLabel() const;
    BOOL IsFlowLabel() const;
    BOOL IsFreeLabel() const;
    BOOL IsFreeFigure() const;
    BOOL IsPlainFigure() const;
    BOOL IsNotLabelOrJunction() const;

    // --- Symbol, shadow, style ---
    BOOL HasSymbol() const;
    int GetTextBoxCount() const;
    // Whether the figure's symbol splits it into text sectors of its own
    // (never with automatic text scaling).
    BOOL HasTextSectors() const;
    void GetShadowEffect(CShadowEffect& shadow) const;
    // The attribute Shadow (whether the figure asks for a shadow at all).
    BOOL GetShadowAttr() const { return m_attribs.m_bShadow; }
    // The handle of the figure's picture in the graphics store, 0 for none.
    DWORD GetGraphicHandle() const { return m_attribs.m_hPicture; }
    void LinkStyleConPts();
    int GetUmlKind();

    // --- Behavior flags ---
    void SetBehaviorFlag(DWORD w1, DWORD w2, BOOL bSet);
    void SetBehaviorFlags(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask, DWORD* pOut = nullptr);
    BOOL TestBehavior(DWORD w1Mask, DWORD w2Mask) const;
    // The requested pair passed through the flag rule of the figure's kind
    // (junction, connector label, other label, picture, plain figure); the
    // bits the rule changed and the bits the masks name are applied.
    void SetBehaviorForKind(const DWORD* pRequested, DWORD w1Mask, DWORD w2Mask);

    // --- Properties ---
    // Writes the values the mask selects (figure_props.cpp); while an undo
    // step is open, the figure's position, size and alignment locks drop
    // their flags. TRUE when the rectangle changed.
    BOOL SetProps(const CFigAttribs* pAttribs, int x, int y, int nWidth, int nHeight, int nStyle,
                  const class CConPtList* pConPts, const CFigPropMask& mask, BOOL bSectors);

    // --- Rectangles ---
    void GetDrawRect(CRect& rect, int nMode = 0, int nExtra = 0) const override;
    BOOL IsWithinRect(const RECT& rc, int nExtra = 0) const;
    BOOL IsPointInBounds(CPoint pt, int nExtra = 0) const;
    // All four corners of the figure's rectangle lie in the region.
    BOOL IsWithinRegion(const gdi::Region& region) const;
    CPoint GetCenter() const;
    CPoint GetCenterOfBounds() const { return GetCenter(); }
    void GetCenterXY(int& x, int& y) const;
    CPoint GetAnchorPoint() const;
    const CRect& GetBounds() const { return m_rcBounds; }
    void SetRect(const RECT& rc, BOOL bKeepSnapshots = FALSE);
    BOOL FitToRect(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nHandle = 0);
    BOOL SizeToText(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nHandle = 0);
    BOOL SnapBounds(CRect& rect, int nHeight, int nWidth, BOOL bApply, int nMinHeight,
                    int nMinWidth, int nHandle = 0);
    BOOL MoveBy(int dx, int dy, BOOL bReleaseSnaps, BOOL bApply);
    BOOL AdjustSides(CRect& rect, int dl, int dt, int dr, int db, BOOL bReleaseSnaps);

    // --- Handles ---
    void GetHandlePoint(CPoint& pt, int nHandle) const
    {
        GetRectHandlePoint(pt, nHandle, m_rcBounds);
    }
    int HitTestHandle(CPoint pt, int nTol);
    BOOL IsHandleEnabled(int nHandle);
    BOOL CalcResizeRect(CRect& rect, int nHandle, int dx, int dy, int nMinHeight, int nMinWidth,
                        BOOL bApply);

    // --- Reshape handles (figure_reshape.cpp) ---
    // The figure has a symbol and the symbol has reshape handles.
    BOOL HasReshapeHandles() const;
    // The first handle from nFirst whose square of side nSize around its
    // position in the bounds holds pt; -1 for none or without a symbol.
    int HitTestReshapeHandle(CPoint pt, int nSize, int nFirst = 0) const;
    // n = the text-box count (at most 32); size i = what sector i's text
    // needs (GetSectorTextSize mode 2, no margins). pSizes holds 32.
    BOOL GetSectorExtents(int& n, CSize* pSizes) const;
    // n as above; size i = the narrowest width and the lowest height at which
    // sector i's text still fits its present box (-1 measured as 0)
    // (shrink_plan.cpp).
    BOOL GetSectorMinSizes(int& n, CSize* pSizes) const;
    // Gives the figure its own copy of its symbol, appended to the document's
    // table under a unique name; the shared index goes to pOldIndex. FALSE,
    // index unchanged, without document, table or symbol or when the copy
    // fails.
    BOOL ResolveSymbolIndex(int* pOldIndex);
    // The figure shows the shape, a changed copy of its symbol: an equal
    // entry of the table with the same name base when there is one, else a
    // new copy under a unique name. FALSE, index unchanged, without document
    // or table or when the copy fails.
    BOOL TakeSymbolShape(const CFigureSymbol& shape);
    // Back to the shared symbol nOldIndex: connectors, repaint and staples
    // follow, and the private copy is deleted (what the deletion answered).
    // FALSE when nOldIndex is the present index or names no symbol.
    BOOL RevertSymbol(int nOldIndex);
    // The handle can move at all: always for a handle that sizes no sectors,
    // else when the sector limits let it go up or down (left or right).
    BOOL IsReshapeHandleMovable(int nHandle);
    // Re-fits the figure's own text-sector shape to the size that fits its
    // text at the given width and height: the sector that lacks room takes
    // the change and the figure gets that shape as its own symbol copy.
    // FALSE when the figure has no text sectors or the shape refuses
    // (zarn_doc_same_size.cpp).
    BOOL RefitSymbolToText(SIZE size);
    // The width and height of the figure's rectangle.
    CSize GetBoundsSize() const { return CSize(m_rcBounds.Width(), m_rcBounds.Height()); }

    // --- Hit tests ---
    BOOL HitTest(CPoint pt, int nTol = 0) override { return HitTest(pt, nTol, FALSE, FALSE); }
    BOOL HitTest(CPoint pt, int nTol, BOOL bFeedbackRect, BOOL bSkipBoxes);
    BOOL HitsOnlyOnOutline() const;
    BOOL GetTextBoxRect(CRect& rect, int nBox) const;
    int TextBoxFromPoint(CPoint pt, BOOL bSkipHidden) const;
    BOOL IsPointNearCenter(CPoint pt, int nSize) const;
    int GetZoneAtPoint(CPoint pt) const;

    // --- Outline ---
    BOOL HasOutlinePolygon() const;
    BOOL GetOutlinePoints(int& n, CFloatPoint* pts) const;
    // Into the shared buffer's integer points; false without outline.
    BOOL GetOutlinePolygon(int& n, POINT* pts, const RECT* pRect = nullptr) const;
    BOOL SetHotZonePoints(int n, const POINT* pts);
    void ClearHotZone() { m_hotZone.Free(); }
    CPoint GetConPtPosInRect(int nConPt, const RECT& rc) const;
    CPoint GetConPtPos(int nConPt) const { return GetConPtPosInRect(nConPt, m_rcBounds); }
    // The position of the connection point at list index i of the figure's
    // list (its own or its style's) on its bounds; false, pt untouched, when
    // i is past the last or there is no list (figure_conpts.cpp).
    BOOL GetConPtPosAt(int i, CPoint& pt) const;
    CPoint ClipToOutline(int nConPt, CPoint ptOther, const int* pDeltas, const CPoint* pAnchor,
                         BOOL bCenter);
    // Moves pt onto the nearest primitive of the symbol's outline on
    // m_rcBounds; false (pt unchanged) for a picture figure, a junction, a
    // symbol without Outline list or one whose primitives give no distance.
    BOOL SnapToSymbolOutline(CPoint& pt) const;
    // Every point of the figure's own connection-point list, in list order,
    // hits the figure (HitTestAt); TRUE without own points (figure_conpts.cpp).
    BOOL ConPtsInsideShape();

    int m_umlKind = -1;
    int m_nStyle = -1;
    CFigAttribs m_attribs;
    CString m_strText;
    CString m_strTextInits;
    int16_t m_nTextRotate = 0;
    CString m_strLink;
    CRect m_rcBounds{0, 0, 0, 0};
    BOOL m_bLabel = FALSE;
    CConnector* m_pAttachedCon1 = nullptr;
    CConnector* m_pAttachedCon2 = nullptr;
    int m_nConnected = 0;
    BOOL m_bTerminalJct = FALSE;
    BOOL m_bAutoDelJct = FALSE;
    CHotZone m_hotZone;
    CConPtHolder m_conPts;
    // The figure's stored direction angle (radians) and association value,
    // kept in its undo record.
    double m_dAngle = 0.0;
    int m_nAssocInd = 0;

    // --- Text measured against the text boxes (figure_text.cpp) ---
    // Sections wrap to their boxes (low Behavior bit 0x8000).
    BOOL IsSectorWrapped(int nSector) const;
    // The figure's font (or the given one), text colour and alignment, with
    // the section's text inits on top.
    void GetSectorTextFormat(int nSector, CTextFormat& fmt, const LOGFONT* pLogFont) const;
    // 0 for an invalid sector, a picture figure, no text or an empty section.
    int LayoutSectorText(int nSector, const LOGFONT* pLogFont, CTextLineTable& table) const;
    // The size the section's text takes plus the margins (left, right, top,
    // bottom or NULL). Mode 0 measures neither wrapping nor scaled text,
    // mode 1 always measures, mode 2 does not measure wrapping text.
    CSize GetSectorTextSize(int nSector, int nMode, const LOGFONT* pLogFont,
                            const int* pMargins) const;
    // The figure width (height) whose text box has the wanted width
    // (height); -1 without that text box.
    int FigWidthForBoxWidth(int nSector, int nWanted) const;
    int FigHeightForBoxHeight(int nSector, int nWanted) const;
    // The size the figure needs for its text; at least 8 by 8 unless low
    // Behavior bit 0x200000; 0 by 0 without a symbol.
    void CalcTextFitSize(int& nWidth, int& nHeight, int nMode, const LOGFONT* pLogFont,
                         const int* pMargins) const;
    int GetSmallestTextSize() const;
    // The height the section's text needs laid out at a box width, and the
    // narrowest box width at which it fits a height; a section that does not
    // wrap answers its measured size. -1 when it cannot be measured.
    int GetTextHeightAtWidth(int nSector, int nWidth) const;
    int GetTextWidthAtHeight(int nSector, int nHeight) const;
    // Re-wraps the sections of a wrapping figure to their boxes; nonzero
    // when a section changed.
    int WrapTextsToBoxes();

    // --- Fitting the figure to its text (zarn_doc_fit.cpp) ---
    // The rectangle the figure would get for its text (mode as
    // CalcTextFitSize, margins left, right, top, bottom or NULL); true when
    // it differs from the present one.
    BOOL NeedsTextFit(CRect& rect, int nMode, const int* pMargins);

private:
    void CopyCommon(const CFigure& other);
};
