// CFigureSymbol: the compiled shape of a figure. A named set of drawing
// primitives in a 2048 by 2048 box (a Fill list, an Outline list and an
// optional MiniOutline list, packed in one byte code with the text-box
// rectangles last), up to 32 text boxes with optional frames and side flags,
// a hot-zone outline, named connection points, display flags and a shape
// kind. Drawing, hit tests and reshaping read a symbol through a work
// buffer of the calling thread that MapToRect fills with a copy mapped into
// a figure rectangle; the copy stays valid until the thread's next mapping,
// so each caller uses the copy before mapping again.
#pragma once

#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/hot_zone.h"
#include "editor/model/symbols/symbol_code.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <functional>
#include <memory>

class CFigure;

// Moves one point of a symbol's 2048 box in place.
using SymbolPointMap = std::function<void(CFloatPoint&)>;

// The smallest text sector the handle limits leave (width, height).
constexpr SIZE kMinTextSectorSize = {32, 16};

// Text-box side flags: that side does not take the figure's text margin.
enum : int
{
    TBSIDE_LEFT = 1,
    TBSIDE_TOP = 2,
    TBSIDE_RIGHT = 4,
    TBSIDE_BOTTOM = 8,
};

class CFigureSymbol
{
public:
    static constexpr int kCodeSize = 16384;
    static constexpr int kMaxTextBoxes = 32;
    static constexpr int kMaxName = 30;
    static constexpr int kMaxSize = 25600;

    CFigureSymbol() { Reset(); }
    // A copy with a fresh cached UML kind.
    CFigureSymbol(const CFigureSymbol& o) { *this = o; }
    // Copies everything but the receiver's cached UML kind.
    CFigureSymbol& operator=(const CFigureSymbol& o);
    virtual ~CFigureSymbol() = default;

    void Reset();
    bool IsEqual(const CFigureSymbol& o) const;

    // --- Byte code and lists ---
    // The code: GetCodeLength() bytes.
    const BYTE* GetCode() const { return m_code.Data(); }
    // The same bytes, to be changed in place.
    BYTE* EditCode() { return m_code.Data(); }
    // The whole buffer of kCodeSize bytes, the code kept at its start, for a
    // builder to write the code into before it calls SetLists. A copy of a
    // symbol holds only the bytes in use, so a builder asks for this room.
    BYTE* GetCodeBuffer()
    {
        m_code.Reserve(kCodeSize);
        return m_code.Data();
    }
    int GetCodeLength() const { return m_nCodeLength; }
    // Offsets of the lists and the first text box (-1 for none), the text-box
    // count and the used length, as a builder wrote them into GetCodeBuffer();
    // false (nothing changed) when they do not fit the buffer.
    bool SetLists(int nFill, int nOutline, int nMiniOutline, int nTextBoxes, int nTextBoxCount,
                  int nCodeLength);
    // Appends a text box rectangle after the code; the first one sets the
    // text-box position. False when 32 exist or the buffer is full.
    bool AddTextBox(const CFloatRect& rc);
    // A text box with its frame and side flags.
    bool AddFramedTextBox(const CFloatRect& rc, const CFloatRect& frame, int sideFlags);
    int GetFillOffset() const { return m_nFill; }
    int GetOutlineOffset() const { return m_nOutline; }
    int GetMiniOutlineOffset() const { return m_nMiniOutline; }
    int GetTextBoxOffset() const { return m_nTextBoxes; }
    const BYTE* GetOutline() const
    {
        return m_nOutline >= 0 ? m_code.Data() + m_nOutline : nullptr;
    }
    bool HasFill() const { return m_nFill >= 0; }
    // The shape can be filled: it has a Fill list and is not one of the
    // stick-figure icons (shape kinds 170 and 172 to 174). Only such a
    // figure can be opaque and cast a shadow.
    bool IsFillable() const
    {
        return HasFill() && m_nShapeKind != 170 && (m_nShapeKind < 172 || m_nShapeKind > 174);
    }
    bool HasOutline() const { return m_nOutline >= 0; }
    bool HasMiniOutline() const { return m_nMiniOutline >= 0; }
    int GetTextBoxCount() const { return m_nTextBoxCount; }
    int GetFrameCount() const { return m_nFrameCount; }
    // The stored (box-unit) text box i; false when out of range.
    bool GetTextBox(int i, CFloatRect& out) const;
    // Frame i (empty when the symbol has no framed boxes) and the sides of
    // box i that its frame closes (0 without a frame).
    const CFloatRect& GetFrame(int i) const;
    int GetTextBoxSides(int i) const { return m_pFrames ? m_pFrames->sideFlags[i] : 0; }

    // --- Mapping into a figure rectangle ---
    // Maps the code into the thread's work buffer for the rectangle and
    // returns it. Each out-parameter that is given receives the position of
    // its list (or of the first text box) in the work buffer, NULL when the
    // symbol lacks it. The angle (radians) turns Polygon and Polyline points.
    BYTE* MapToRect(const RECT& rc, BYTE** ppFill, BYTE** ppOutline, BYTE** ppMiniOutline,
                    BYTE** ppTextBoxes, BOOL bOversize = FALSE, double angle = 0.0) const;
    bool GetTextBoxRect(int i, const RECT& rc, RECT& out, BOOL bOversize = FALSE) const;
    bool GetFrameRect(int i, const RECT& rc, RECT& out) const;
    // One box rectangle or point into the figure rectangle (scaled to its
    // extents less one, its top-left added).
    static void MapRectToFigure(CFloatRect& r, const RECT& rc);
    static void MapPointToFigure(CFloatPoint& p, const RECT& rc, double angle);
    // Scaling to the rectangle's extents only, no origin.
    static void ScaleBoxPoint(CFloatPoint& p, const RECT& rc, double angle);

    // --- Hot zone and connection points ---
    bool HasHotZone() const { return m_hotZone.HasPoints(); }
    // Count and points, anchored coordinates resolved for the figure size
    // when one is given; false without a hot zone. pts holds 2048 points.
    bool GetHotZonePoints(int& n, CFloatPoint* pts, const SIZE* pSize = nullptr) const;
    void FreeHotZone() { m_hotZone.Free(); }

    // --- Derived flags ---
    void DropMiniOutline();
    void UpdateDiamondFlag();
    void UpdateShapeKind();
    bool HasBracketName() const { return m_strName.GetLength() > 0 && m_strName[0] == '['; }
    // The kinds whose primitives are rebuilt exactly about the centre.
    static bool IsExactGeometryKind(int kind);

    // --- Shape kind questions ---
    int GetReshapeHandleCount() const;
    bool HasReshapeHandles() const;
    bool HasSectorHandles() const;
    bool HasOwnTextSectors() const;
    void DropArrowSideMargins(int sector, int* pLeft, int* pRight, int* pTop, int* pBottom) const;
    bool KeepsTextBoxesOnReshape() const;

    // --- Reshape handles (reshape_handles.cpp) ---
    // Handle h's position in the figure rectangle; pt is first set to the
    // rectangle's top-left corner. False for a handle the kind does not have,
    // without Outline list or when the Outline does not follow the kind.
    bool GetHandlePointF(int h, CFloatPoint& pt, const RECT& rcFigure) const;
    // The same rounded (0.5 added, truncated); pt unchanged on failure.
    bool GetHandlePoint(int h, POINT& pt, const RECT& rcFigure) const;
    // 0 no text-sector size, 1 the heights of stacked sectors, 2 the widths
    // of sectors side by side.
    int GetHandleSizingAxis(int h) const;
    // Moving the handle changes the figure's outline.
    bool HandleChangesOutline(int h) const;
    // The keypad code (1 top-left .. 8 bottom) of the side or corner whose
    // distance the handle keeps when the figure is resized; 0 it scales.
    int GetHandleAnchor(int h) const;
    bool HandleSnapsToGrid(int h) const;
    // Text sector nSector does not span the figure's whole width
    // (bHorizontal) or height.
    bool IsPartialSector(int nSector, const RECT& rcFigure, bool bHorizontal) const;
    // The handle that sector s pushes when it needs (dx, dy) more room, -1
    // when the figure must grow; adjusts the delta as the kind asks and sets
    // bGrow when the figure grows with it.
    int ChooseFitHandle(int s, int& dx, int& dy, const CFigure* pFig, BOOL& bGrow) const;
    // Chooses the handle (into nHandle, which must not be negative on entry)
    // and its target point for sector nSector, limited to what the handle
    // may take; (dx, dy) becomes what the figure must still grow by.
    bool GetTextFitHandleMove(int nSector, const CFigure* pFig, int& dx, int& dy, int& nHandle,
                              POINT& pt) const;
    // Limits pt (figure coordinates) to where handle h may go, keeping the
    // first nSizes sectors at least pSizes (kMinTextSectorSize always), but
    // sector nSkip. False (pt unchanged) for a handle, layout or text-box
    // count the kind does not have (handle_limits.cpp).
    bool ConstrainHandlePoint(int h, const RECT& rcFigure, POINT& pt, int nSizes,
                              const CSize* pSizes, int nSkip) const;
    // Moves every point of the symbol from figure size a to b so that what
    // lies outside the region keeps its absolute size; false (nothing
    // changed) when a size changes across an empty region (symbol_stretch.cpp).
    bool StretchRegion(SIZE a, SIZE b, const CFloatRect& region);
    // Moves every point of the text boxes, frames, drawing lists and hot
    // zone by map (symbol_stretch.cpp).
    void MapPoints(const SymbolPointMap& map);
    // Where a small icon goes at the figure's top right, clear of tabs and
    // rounded corners (margin m, at least minMargin; size at least minSize);
    // FALSE when the figure shows an emblem there (shape_emblem.cpp).
    BOOL GetCornerIconRect(const RECT& rcFigure, SIZE size, int m, RECT& out, int minMargin,
                           int minSize) const;

    // --- Reshaping (symbol_reshape.cpp) ---
    // Moves handle h of a figure rectangle to ptNew by the rule of the
    // symbol's shape kind; with bDropAnchors the moved points become plain.
    // False when the handle has no position, the rectangle is empty or the
    // symbol's layout does not follow its kind (edits made before the
    // mismatch stay); true otherwise, also when nothing changed.
    bool ReshapeByHandle(int h, const RECT& rcFigure, POINT ptNew, BOOL bDropAnchors);
    // Moves text box nBox by the four deltas and, when nFrame is not -1,
    // frame nFrame too; advances both (nFrame only when not -1).
    void OffsetTextBoxAndFrame(int& nBox, int& nFrame, float dLeft, float dTop, float dRight,
                               float dBottom);
    // Stores text box i (box units); false when out of range.
    bool SetTextBox(int i, const CFloatRect& rc);
    // The hot zone and the Fill of the reshapable shapes made point for point
    // equal to the first Outline primitive after reading; false when their
    // layout does not match (symbol_checks.cpp).
    bool SyncReshapeOutline();

    // --- Sector stretching (sector_stretch.cpp) ---
    // The region that grows when text sector nSector grows to a figure of
    // newSize; false when the rounded corners refuse the strip.
    bool GetSectorStretchRegion(int nSector, SIZE newSize, CFloatRect& out) const;
    bool CanStretchSector(int nSector, SIZE newSize) const;
    // Stretches the symbol from figure size a to b so that the growth goes
    // into text sector nSector.
    bool StretchSector(int nSector, SIZE a, SIZE b);

    // --- Shrink plans (shrink_plan.cpp) ---
    // Fills the plan (whose sides the caller set) for the shape kind: how
    // far the figure may shrink in height and width, step by step, while
    // each of the first nSizes text sectors keeps pSizes (32 by 16 always).
    void BuildShrinkPlan(struct CShrinkPlan& plan, const RECT& rcFigure, int nSizes,
                         const CSize* pSizes) const;
    CSize GetMinSizeFromPlan(const RECT& rcFigure, const struct CShrinkPlan& plan) const;
    // The smallest figure size that keeps the sectors' text, top and left
    // sides moving.
    CSize GetMinFigureSize(const RECT& rcFigure, int nSizes, const CSize* pSizes) const;
    // 9/4 of handle 0's distance from the top-left corner for the rounded
    // kinds; (0, 0) otherwise.
    CSize GetCornerMinSize(const RECT& rcFigure) const;
    // At least three stacked text sectors with a middle row.
    bool HasStackedSectors() const;

    // --- Text sectors and margins ---
    // The compartment of text box i in the figure rectangle (figure
    // coordinates): its frame when every text box has one, else built from
    // the shape kind's parts. False for kinds without a compartment rule.
    bool GetSectorRect(int i, const RECT& rcFigure, CFloatRect& out) const;
    // Sets text box i to its sector inset by the margins (left, right, top,
    // bottom), keeping at least 32 by 16 units of text room; sides whose
    // flag is set take no margin. FALSE when the sector cannot be taken.
    BOOL SetTextBoxMargins(int i, const RECT& rcFigure, int nLeft, int nRight, int nTop,
                           int nBottom);
    // The distances of text box i from the sides of its sector in the figure;
    // all 0 when either cannot be taken.
    void GetTextBoxInsets(int i, const RECT& rcFigure, int& nLeft, int& nRight, int& nTop,
                          int& nBottom) const;
    // Keeps the cut corner of a name tab ("[frame]", combined fragments)
    // twice the text's distance from the tab edges.
    void UpdateNameTabCorner();
    // The part of the shape that selects the figure even where the figure is
    // hit only on its outline: the tab of a package, subsystem, frame or
    // combined fragment, the name compartment of a row box. False for kinds
    // without one or an Outline list that does not follow the kind's layout.
    bool GetPartRect(const RECT& rcFigure, RECT& out) const;

    // --- Primitive queries (symbol_hit.cpp) ---
    // The Fill list is one primitive with the geometry of the first Outline
    // primitive (a Polygon may match a Polyline).
    bool FillMatchesOutline() const;
    // The Outline list holds only Rect, Polyline and Line primitives.
    bool IsOutlineLinesOnly() const;
    // Primitive 0 is a Polyline with exactly the hot zone's points.
    bool IsOutlineHotZone(int nPrimitive) const;

    // The UML kind of the name, computed on first use; -1 for none.
    int GetUmlKind();
    void ResetUmlKind() { m_nUmlKind = 0; }

    CString m_strName;
    CHotZone m_hotZone;
    BOOL m_bFixedAspect = 0;
    int32_t m_nShapeKind = 0;
    BOOL m_bInternalIcon = 0;
    BOOL m_bSilhouette = 0;
    int32_t m_nDisplayScale = 100; // 1..100
    int32_t m_nDisplayThick = 1;   // 1..10
    BOOL m_bOversizeText = 0;
    BOOL m_bXRenderHot = 0;
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    CConPtList m_conPts;
    BOOL m_bMark = 0; // work mark of marking passes

private:
    // Room for n bytes of code, the code kept; false when it cannot be had.
    bool HoldsCode(int n);
    bool MapExactPrimitive(BYTE* p, const RECT& rc) const;
    static void MapPrimitive(BYTE* p, const RECT& rc, double angle);
    bool OutlineStartsWithPolyline(int n) const;

    int m_nUmlKind = 0; // 0: not computed
    int m_nFill = -1;
    int m_nOutline = -1;
    int m_nMiniOutline = -1;
    int m_nTextBoxes = -1;
    int m_nTextBoxCount = 0;
    // The frames and side flags of framed text boxes, made by the first one:
    // most symbols have none, and a library keeps many symbols.
    struct CTextBoxFrames
    {
        CFloatRect frames[kMaxTextBoxes];
        int sideFlags[kMaxTextBoxes] = {};
    };
    std::unique_ptr<CTextBoxFrames> m_pFrames;
    int m_nFrameCount = 0;
    int m_nCodeLength = 0;
    CSymbolCodeStore m_code;
};

// The inverse mapping for plain points: figure coordinates back into box
// units, anchor modes 0; unchanged for a rectangle of zero width or height.
void MapRectFromFigure(CFloatRect& r, const RECT& rc);
void MapPointFromFigure(CFloatPoint& p, const RECT& rc);
// Resolves the anchored coordinates of n box points for a figure size; the
// anchor modes stay. Without a size the points are unchanged.
void ResolveAnchoredPoints(int n, CFloatPoint* pts, const SIZE* pSize);

// The thread's work buffer that MapToRect fills (kCodeSize bytes).
const BYTE* GetSymbolMapBuffer();

// The most device points a primitive of the drawing and hit-test routines has.
constexpr int kSymbolPointCount = 2048;
