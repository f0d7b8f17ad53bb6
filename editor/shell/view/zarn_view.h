// CZarnView: the window in which a diagram is shown. It owns no diagram
// data: it maps the document's logical coordinates (1/256 inch, y down) to
// its window through CZoomView, decides which part of the drawing extent is
// scrollable (the workspace), converts points, lengths and rectangles for
// the tools and commands, paints pages, margins, page breaks, the grid and
// the diagram through its own image surface, shows the rulers, keeps the
// status prompt and cursor, and carries the zoom commands and the zoom tool.
//
// Create puts the view with its rulers into any parent window over a
// document; the main frame's child window does the same. The view keeps its
// pixels in an image surface of the client size: a repaint renders what was
// invalidated into it (the whole area directly, a part through a bitmap of
// that part) and copies it to the screen. XOR feedback is drawn into the
// surface and only copied, so drawing it twice restores the pixels exactly.
#pragma once

#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/doc_con_route.h"
#include "editor/model/reshape/sector_layout.h"
#include "editor/render/common/draw_context.h"
#include "editor/shell/bars/ruler_bar.h"
#include "editor/shell/view/zoom_view.h"
#include "platform/ui/toolkit/doc_base.h"

#include <wx/region.h>

#include <initializer_list>
#include <memory>

class CZarnDoc;
class CFigure;
struct CNewLabelRequest;
class CFigureSymbol;
class CConnector;
struct CConAttribs;
class CDiagramObject;
class CGroup;
class wxMenu;
class wxTimer;
class wxKeyEvent;
class CDC;
class CBitmap;
class CTextDialog;
class CTextEditSession;
class wxPaintEvent;
class wxMouseEvent;
class wxWindowDestroyEvent;
struct CPrintInfo;
typedef struct _cairo_surface cairo_surface_t;

// Zoom command ids.
enum : UINT
{
    ID_ZOOM_IN = 36511,
    ID_ZOOM_OUT = 36512,
    ID_PREVIOUS_PAGE = 36514,
    ID_NEXT_PAGE = 36515,
    ID_ZOOM_IN_BUTTON = 36517,
    ID_ZOOM_OUT_BUTTON = 36518,
    ID_ZOOM_PAGE_WIDTH = 36520,
    ID_ZOOM_WHOLE_PAGE = 36521,
    ID_ZOOM_SET_INTERVALS = 36522,
    ID_ZOOM_ALL_OBJECTS = 36523,
    ID_ZOOM_SELECTED = 36524,
    ID_ZOOM_PRESET1 = 36525,
    ID_ZOOM_PRESET6 = 36530,
    ID_ZOOM_COMBO = 32779,
};
// The context menu's label commands.
enum : UINT
{
    ID_ADD_CON_LABEL = 33041,
    ID_ADD_FIG_LABEL_FIRST = 33042, // Above Left .. Left Bottom
    ID_ADD_FIG_LABEL_LAST = 33053,
    ID_ADD_FLOW_LABEL_1 = 33067,
    ID_ADD_FLOW_LABEL_2 = 33068,
    ID_ADD_LAT_LABEL = 33075,
};
// The connection-point tool's menu and texts.
enum : UINT
{
    ID_DELETE_CONPT = 32811,
    ID_ADD_CONPT = 32812,
    ID_CONPT_PROPERTIES = 32813,
    IDS_PROMPT_CONPT_TOOL = 529,
    IDS_PROMPT_CONPT_DRAG = 540,
    IDS_PROMPT_CONPT_ADD = 541,
    IDS_MENU_DELETE_CONPT = 726,
    IDS_MENU_ADD_CONPT = 727,
    IDS_MENU_CONPT_PROPERTIES = 728,
};
// The view's commands of the connection-point tool's menu that run (the
// properties item waits for the figure sheet's Connect page).
bool IsConPtToolCommand(UINT nId);

// The context menus' commands that cut connectors and add loops.
enum : UINT
{
    ID_ADD_SELF_TRANSITION = 33037,
    ID_SNIP_CON_HERE = 33038,
    ID_ADD_JUNCTION_HERE = 33040,
    ID_SNIP_AT_JUNCTION = 33071,
    IDS_MENU_SNIP_CON_HERE = 725,
    IDS_MENU_ADD_JUNCTION_HERE = 730,
    IDS_MENU_ADD_SELF_TRANSITION = 799,
    IDS_SELF_TRANSITION_FAILED = 800,
    IDS_MENU_SNIP_AT_JUNCTION = 2068,
};
bool IsConCutCommand(UINT nId);

// Status texts of the view.
enum : UINT
{
    IDS_PROMPT_CLICK_TO_MOVE = 507,
    IDS_PROMPT_CLICK_TO_RESHAPE = 530,
    IDS_ZOOM_RANGE = 601,
    IDS_KEY_ESC_SELECT = 736,
    IDS_KEY_ESC_DESELECT = 737,
    IDS_KEY_ARROWS_NUDGE = 740,
    IDS_KEY_ARROWS_SCROLL = 741,
    IDS_KEY_CTRL_DUPLICATE = 790,
};
// Cursors the view sets (resource numbers and the standard ones).
enum : int
{
    VCUR_ARROW = 0,
    VCUR_LINK = 102,
    VCUR_NEWFIG = 104,
    VCUR_EDIT_TEXT = 106,
    VCUR_SPLIT = 110,
    VCUR_SIZE_DRAG = 111,
    VCUR_DUPLICATE = 2119,
    VCUR_MOVE = 2120,
    VCUR_HAND_OPEN = 2121,
    VCUR_HAND_CLOSED = 2122,
    VCUR_RUBBER_BAND = 2123,
    VCUR_ATTACH = 2126,
    VCUR_SIZENS = 1,
    VCUR_SIZEWE = 2,
    VCUR_SIZENESW = 3,
    VCUR_SIZENWSE = 4,
    VCUR_RESHAPE = 102,
    VCUR_CONNECTOR = 103,
    VCUR_CONNECTOR_TO = 105,
    VCUR_LABEL = 107,
    VCUR_CONNECTOR_ON = 109,
    VCUR_ZOOM = 130,
    VCUR_CONNECTOR_FREE = 2117,
};
// The targets a moving free label may be stapled to.
enum : int
{
    LBLTARGET_NONE = 0,
    LBLTARGET_CONDROP = 1, // a point of a connector (connector label)
    LBLTARGET_CONEND = 2,  // beside a connector's end at a figure (flow label)
    LBLTARGET_LATERAL = 3, // beside a connector (lateral label)
    LBLTARGET_FIGURE = 4,  // one of a figure's twelve label places
};
// Ruler repaint flags.
enum : int
{
    RULER_VERT = 1,
    RULER_HORZ = 2,
    RULER_CORNER = 4,
    RULER_ALL = 7,
};

class CZarnView : public CZoomView, public IDocViewObserver
{
    wxDECLARE_DYNAMIC_CLASS(CZarnView);

public:
    CZarnView();
    ~CZarnView() override;

    // Makes the view's windows in pParent over the document and runs the
    // first update; false when a window could not be made.
    bool Create(wxWindow* pParent, CZarnDoc* pDoc, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // The docview creation: the windows go into the view's frame.
    bool OnCreate(wxDocument* pDoc, long flags) override;
    // The outer window (rulers, corner box and client area).
    wxWindow* GetFrameWindow() const { return m_pFrameWnd; }
    CZarnDoc* GetDocument() const;

    // ---- life (zarn_view.cpp) ----
    void OnInitialUpdate();
    void OnActivateView(bool bActivate, wxView* pActivated, wxView* pDeactivated) override;
    void OnSize(int cx, int cy) override;
    // Repaints reach the view through the document's hints (OnDocUpdate).
    void OnUpdate(wxView*, wxObject*) override {}
    void OnDocUpdate(CDocBase* pDoc, void* pSender, LPARAM lHint, void* pHint) override;
    void OnUpdateHint(void* pSender, LPARAM lHint, void* pHint);
    // Shows or hides the rulers by the ShowRulers setting.
    void RefreshFrame();

    // ---- conversions ----
    void GetLogicalClientRect(CRect& rc, CDC* pDC = nullptr);
    void GetLogicalClientSize(int& cx, int& cy, CDC* pDC = nullptr);
    double DeviceToLogicalLength(double d, CDC* pDC = nullptr);
    double LogicalToDeviceLength(double d, CDC* pDC = nullptr);
    int LPtoDPX(int n, CDC* pDC = nullptr);
    int DPtoLPX(int n, CDC* pDC = nullptr);
    CPoint LPtoDPPoint(int x, int y, CDC* pDC = nullptr);
    CPoint DPtoLPPoint(int x, int y, CDC* pDC = nullptr);
    void LPtoDPPointInPlace(CPoint& pt, CDC* pDC = nullptr);
    void DPtoLPXY(int& x, int& y, CDC* pDC = nullptr);
    CRect LPtoDPRect(const CRect& rc, CDC* pDC = nullptr);
    CRect DPtoLPRect(const CRect& rc, CDC* pDC = nullptr);
    CRect LPtoDPRectInPlace(CRect& rc, CDC* pDC = nullptr);
    const CRect& GetVisibleRect() const { return m_rcVisible; }
    int GetHandleSize() const { return m_nHandleSize; }

    // ---- scrolling ----
    void SetScrollSizesForView(int x, int y, float fZoom);
    BOOL GetUsedArea(CRect& rc);
    void SetWorkSpace(int x, int y, float fZoom, CRect& rc);
    const CRect& GetWorkSpace() const { return m_rcWorkspace; }
    void OnHScroll(int nCode, int nPos) override;
    void OnVScroll(int nCode, int nPos) override;
    bool ScrollByDevice(int dx, int dy);
    bool IsClientPointOutsideWorkspace(int x, int y);
    void SlideSelection(int dx, int dy);
    // Wheel delta in 1/120 notches with the Ctrl and Shift states.
    void OnMouseWheel(bool bCtrl, bool bShift, int nDelta);
    int GetRulerFlags() const { return m_nRulerFlags; }

    // ---- prompts, cursor, hover feedback ----
    void SetStatusPrompt(UINT nId);
    void ShowPromptWithKeyHints(const char* pszText);
    void SetStatusPromptWithKeys(const char* pszText, std::initializer_list<UINT> ids);
    void UpdateStatusPrompt();
    void SetToolCursor(int nCursor);
    int GetToolCursor() const { return m_nCursor; }
    void RefreshCursor();
    // The figure-creation tool's pin search: a figure of the size centred
    // at the point goes to its pin place on the nearest host (the point
    // follows); the host, or NULL when none is near or no document is shown.
    CFigure* SnapPinToHost(POINT& ptCentre, SIZE size, BOOL bMoving, int* pRuleId, POINT* pGuide,
                           int* pGuideFlag, CFigure* pFig);
    void ShowConPtFeedback(CFigure* pFig, int nIndex, BOOL bGuides, CDC* pDC, CPoint ptFree);
    BOOL HideConPtFeedback(CDC* pDC = nullptr);

    // ---- reshape drag (zarn_view_reshape.cpp) ----
    // Hover hook (logical point): over a reshape handle of a selected figure
    // that is not grouped, the reshape cursor and prompt; FALSE otherwise.
    BOOL SetReshapeCursor(CPoint pt);
    // Press hook (logical point): starts a drag on such a handle.
    BOOL BeginReshapeDrag(CPoint pt);
    // Gives the figure its own symbol copy and applies the press point to
    // handle m_nReshapeHandle (or the next movable one under the point).
    void StartReshapeDrag(CFigure* pFig, CPoint pt);
    // Move hook (device point); FALSE when no drag runs. A synthetic move
    // (after scrolling or a key change) redraws even on the same point.
    BOOL TrackReshapeDrag(CPoint ptDevice, bool bSynthetic = false);
    // Release hook: commits the drag as one undo step; FALSE when none runs.
    BOOL EndReshapeDrag(CPoint pt);
    // With bQueryOnly only whether a drag runs; else cancels it: the shared
    // symbol comes back and the copy is deleted. FALSE when none runs.
    BOOL CancelReshapeDrag(BOOL bQueryOnly);
    int GetReshapeHandle() const { return m_nReshapeHandle; }

    // ---- input dispatch (zarn_view_input.cpp) ----
    // The window's messages (client points in device pixels); each goes to
    // the tool of the UI mode. A view whose document is not the active one
    // takes no presses, releases or double clicks.
    void OnLButtonDown(UINT nFlags, CPoint pt);
    void OnLButtonUp(UINT nFlags, CPoint pt);
    void OnLButtonDblClk(UINT nFlags, CPoint pt);
    void OnMouseMove(UINT nFlags, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnRButtonDown(UINT nFlags, CPoint pt);
    void OnHoverLeave();
    // The select-mode chains (device points); whether a tool took the event.
    BOOL SelectToolLButtonDown(UINT nFlags, int x, int y);
    BOOL SelectToolMouseMove(UINT nFlags, int x, int y);
    BOOL SelectToolLButtonUp(UINT nFlags, int x, int y);
    // The running drag hides its feedback and keeps going, or ends; TRUE
    // when a tool had a drag.
    BOOL HideDragFeedback();
    BOOL CancelDrag();
    // A drag of any tool is in progress.
    BOOL IsDragInProgress() const;
    void StartAutoScroll(CPoint pt, BOOL bForce);
    void StopAutoScroll(CPoint pt, BOOL bForce);
    void AutoScrollStep();
    void ReplayMouseMove();
    bool IsAutoScrolling() const { return m_nAutoScrollTimer != 0; }
    bool IsReplaying() const { return m_bReplaying; }
    void SelectContextMenu(int x, int y);
    void ConnectorContextMenu(int x, int y);
    // The context menu the last right click built (kept until the next);
    // tests read it instead of a shown menu.
    wxMenu* GetLastContextMenu() const { return m_pLastMenu.get(); }
    // Whether a built menu is shown (tests read it instead).
    void SetShowContextMenus(bool bShow) { m_bShowMenus = bShow; }

    // ---- select tool (zarn_view_select.cpp); p logical ----
    BOOL BeginRubberBand(CPoint p);
    BOOL TrackRubberBand(UINT nFlags, CPoint ptClient);
    BOOL EndRubberBand(CPoint p);
    BOOL CancelRubberBand(BOOL bHide);
    BOOL GetRubberBandPrompt(CString& str);
    BOOL HoverObject(CPoint p);
    BOOL HoverSplitConnector(CPoint p);
    BOOL SplitConnectorClick(CPoint p);
    // With Alt held, the ungrouped connector at p that may be split by hand
    // (and the point on it), else NULL.
    CConnector* SplittableConAt(CPoint p, CPoint* pHit);
    BOOL HoverConnectorEnd(CPoint p);
    BOOL SelectToolDblClk(UINT nFlags, int x, int y);
    BOOL SelectToolChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    bool IsRubberBandOn() const { return m_bRubberBand; }

    // ---- move and drag tools (zarn_view_move.cpp); p logical ----
    BOOL MoveToolLButtonDown(CPoint p);
    BOOL BeginMoveDrag(CPoint p);
    BOOL TrackMoveDrag(UINT nFlags, CPoint ptClient);
    BOOL DropMoveDrag();
    // Ends this view's move drag and starts it in another view of the same
    // document at the same logical press point (the pointer went there);
    // FALSE when no move runs or the view shows another document.
    BOOL HandMoveDragTo(CZarnView* pOther);
    BOOL MoveToolLButtonUp(CPoint p);
    BOOL CancelMoveDrag(BOOL bHide);
    BOOL GetMovePrompt(CString& str);
    // The drop target a moving free label is offered to at the offset: the
    // first of a connector's drop spot, a connector end's label zone, a
    // lateral zone beside a connector and a figure's label position (each
    // by its setting) that takes the label's centre; its feedback shows and
    // the offset puts the label's centre on it. FALSE (all feedback hidden)
    // when none takes it or Ctrl is held.
    BOOL SnapMovingLabelToTarget(CPoint& offset);
    // The kind of target the moving label would be stapled to, LBLTARGET_*.
    int GetLabelDropTarget() const { return m_nLabelTarget; }
    BOOL DuplicateLButtonDown(CPoint p);
    BOOL BeginViewDrag(CPoint p);
    BOOL TrackViewDrag(UINT nFlags, CPoint ptClient);
    BOOL EndViewDrag(CPoint p);
    BOOL CancelViewDrag(BOOL bHide);
    BOOL LabelSlideLButtonDown(CPoint p);
    BOOL BeginLabelSlide(CFigure* pLabel, CPoint p);
    BOOL TrackLabelSlide(UINT nFlags, CPoint ptClient);
    BOOL EndLabelSlide(CPoint p);
    BOOL CancelLabelSlide(BOOL bHide);
    BOOL JunctionLButtonDown(CPoint p);
    BOOL BeginJunctionDrag(CFigure* pJunction, CPoint p);
    BOOL TrackJunctionDrag(UINT nFlags, CPoint ptClient);
    BOOL EndJunctionDrag(CPoint p);
    BOOL CancelJunctionDrag(BOOL bHide);
    void SnapOffset(CPoint& offset);
    // Snaps a length to the document's snap step.
    int SnapToGrid(int n, bool bVertical) const;
    // Dragging a selected connector's end re-routes its chain through the
    // connector tool's tracking.
    BOOL ConEndLButtonDown(CPoint p);
    BOOL TrackConEndDrag(UINT nFlags, CPoint ptClient);
    BOOL CancelConEndDrag(BOOL bHide);
    bool IsMoving() const { return m_bMoving; }
    bool IsDuplicatePending() const { return m_bDupPending; }
    bool IsViewDragging() const { return m_bViewDrag; }

    // ---- resize tools (zarn_view_resize.cpp); p logical ----
    BOOL HoverFigureHandle(CPoint p);
    BOOL FigureResizeLButtonDown(CPoint p);
    BOOL BeginFigureResize(CFigure* pFig, CPoint p);
    BOOL TrackFigureResize(UINT nFlags, CPoint ptClient);
    BOOL EndFigureResize(CPoint p);
    BOOL CancelFigureResize(BOOL bHide);
    BOOL GetFigureResizePrompt(CString& str);
    CSize GetResizeLimits(CPoint p, BOOL bTrackSectors);
    BOOL ApplyFigureResize(CFigure* pFig, const CRect& rc);
    BOOL BeginSectorResize(CFigure* pFig, int nHandle);
    void ResizeSectors(const CRect& rc);
    void FreeSymbolCopy();
    BOOL HoverGroupHandle(CPoint p);
    BOOL GroupResizeLButtonDown(CPoint p);
    BOOL BeginGroupResize(CGroup* pGroup, CPoint p);
    BOOL TrackGroupResize(UINT nFlags, CPoint ptClient);
    BOOL EndGroupResize(CPoint p);
    BOOL CancelGroupResize(BOOL bHide);
    BOOL GetGroupResizePrompt(CString& str);
    BOOL ApplyGroupResize(CGroup* pGroup, const CRect& rc);
    bool IsResizingFigure() const { return m_bFigResize; }
    bool IsResizingGroup() const { return m_bGroupResize; }
    const CRect& GetResizeRect() const { return m_rcResize; }

    // ---- figure creation tool (zarn_view_create.cpp) ----
    BOOL FigureToolMouseMove(UINT nFlags, int x, int y);
    BOOL FigureToolLButtonDown(UINT nFlags, int x, int y);
    BOOL FigureToolLButtonUp(UINT nFlags, int x, int y);
    BOOL FigureToolChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void FigureToolCtrlKey(BOOL bDown);
    BOOL CancelFigureTool(BOOL bHide);
    BOOL GetFigureToolPrompt(CString& str);
    void ShowNewFigure(int x, int y);
    void TrackNewFigure(int x, int y);
    void ClearNewFigureFeedback(BOOL bErase, BOOL bDelete);
    BOOL StartFigureCreate(int x, int y);
    BOOL TrackFigureCreate(UINT nFlags, int x, int y, BOOL bReplay);
    BOOL FindFlowTarget(CPoint pt, CPoint ptCentre, BOOL* pBlocked, CFigure* pExcluded);
    void SnapNewFigure(CPoint& pt, int nWidth, int nHeight, CRect* pRect);
    // A sample of a pin kind without a flow target goes to its pin place on
    // the nearest host: the centre point follows, the host and its rule are
    // remembered (NULL and -1 when no host is near).
    bool SnapNewFigureToPinHost(CPoint& ptCentre);
    CFigure* GetNewFigurePinHost() const { return m_pNewPinHost; }
    BOOL IsCursorOverView();
    void EditNewFigureText(CFigure* pFig);
    CFigure* GetNewFigureSample() const { return m_pNewFig.get(); }
    bool IsCreatingFigure() const { return m_bCreating; }
    // Command 33063: the connector sheet for the selected connectors.
    void OnConnectorProperties();

    // ---- painting (zarn_view_paint.cpp) ----
    // Renders what was invalidated into the surface (the whole client area
    // directly, a part through a bitmap of that part); the paint handler
    // then copies the surface to the screen.
    void RenderPendingArea();
    void OnDraw(CDC* pDC);
    void DrawPageBackground(CDC* pDC);
    void DrawGrid(CDC* pDC);
    void DeferPendingPaint();
    void PrepareTargetDC(CDC* pDC, int nMode);
    BOOL RenderAreaToBitmap(const CRect& rcDevice, CBitmap& bmp);
    void DrawRulers(int nFlags);
    void InvalidateAll() override;
    void InvalidateDeviceRect(const CRect& rc) override;
    // The view's pixels (null before the first paint).
    cairo_surface_t* GetSurface() const { return m_pSurface; }
    // What the last repaint rendered: the box (device units) and whether it
    // went through a bitmap; an empty box when it only copied pixels.
    const CRect& GetLastRenderBox() const { return m_rcLastRender; }
    bool LastRenderWasBuffered() const { return m_bLastBuffered; }
    CDrawContext& GetDrawContext() { return m_ctx; }
    CRulerBar& GetHorzRuler() { return m_rulerHorz; }
    CRulerBar& GetVertRuler() { return m_rulerVert; }
    // The text hover's dotted frame and the label tool's sample, erased
    // before a repaint; each answers whether it was shown.
    BOOL HideTextBoxFrameFeedback(CDC* pDC = nullptr);
    BOOL HideLabelSample();

    // ---- where a label would go (zarn_view_label_feedback.cpp) ----
    // Each Show first erases the other kinds' feedback, does nothing while
    // g_bLabelZoneFeedback is off or the same is shown already, then erases
    // its own previous feedback and draws the new one; each Hide erases
    // what is shown and answers whether there was any.
    // A frame of the size centred on the point of a connector.
    void ShowConDropSpot(CDiagramObject* pObj, CPoint pt, CSize size, CDC* pDC = nullptr);
    BOOL HideConDropSpot(CDC* pDC = nullptr);
    // The label's rectangle and its tie to the owner at the position.
    void ShowFigLabelFeedback(CFigure* pOwner, const CRect& rect, int nPos, CDC* pDC = nullptr);
    BOOL HideFigLabelFeedback(CDC* pDC = nullptr);
    // The flow label's rectangle and its tie to the connector's end.
    void ShowFlowLabelFeedback(CFigure* pFig, CConnector* pCon, int nSide, const CRect& rect,
                               int nCode, CDC* pDC = nullptr);
    BOOL HideFlowLabelFeedback(CDC* pDC = nullptr);
    // The lateral label's rectangle and the tie from the point to the line.
    void ShowLatLabelFeedback(CConnector* pCon, CPoint pt, const CRect& rect, int nCode,
                              CDC* pDC = nullptr);
    BOOL HideLatLabelFeedback(CDC* pDC = nullptr);
    // All four kinds; whether any was shown.
    BOOL HideAllLabelFeedback();

    // ---- label commands (zarn_view_labels.cpp) ----
    // The context menu's point in document units.
    CPoint GetContextMenuLogicalPoint();
    // What a label command acts on at the point: the connector (and the
    // point on it) for in-line and lateral labels, the connector end at a
    // figure for flow labels, the ungrouped plain figure for figure labels.
    BOOL FindLabelCommandTarget(UINT nId, CPoint p, CFigure*& pFig, CConnector*& pCon,
                                CPoint& ptAt);
    // The command has a target at the context menu's point whose place is
    // free.
    BOOL IsLabelCommandEnabled(UINT nId);
    void OnLabelCommand(UINT nId);
    // New labels as one undo step each; TRUE when the label was made.
    BOOL CreateConLabel(CConnector* pCon, CPoint pt);
    BOOL CreateLatLabel(CConnector* pCon, CPoint pt, int nDistance, int nConsistency);
    BOOL CreateFigLabel(CFigure* pOwner, const CRect& rect, int nPos);
    BOOL CreateFlowLabel(CFigure* pFig, CConnector* pCon, int nSide, const CRect& rect, int nCode);

    // ---- printing (zarn_print.cpp) ----
    // The pages of the poster (1 to rows x columns); FALSE without a document.
    BOOL OnPreparePrinting(CPrintInfo& info);
    // The drawing context prints; the window stops redrawing and is disabled.
    void OnBeginPrinting();
    // Draws page info.nCurPage onto a printer DC: the page's printable-sized
    // piece of the poster stretched onto the device's printable area.
    void OnPrint(CDC* pDC, CPrintInfo& info);
    // The window is enabled and redrawn again.
    void OnEndPrinting();

    // ---- zoom (zarn_view_zoom.cpp) ----
    float PercentForFit(int nDevice, int nLogical) const;
    CSize GetWindowLogicalSize(float fZoom) const;
    float GetMinZoom() const;
    float GetMaxZoom() const;
    BOOL ClampZoom(float& fZoom) const;
    float GetPageWidthPercent() const;
    bool IsPageWidthView(const CPoint* pOrigin = nullptr, const float* pZoom = nullptr) const;
    bool ZoomToPercent(float fZoom);
    bool ZoomToPercentPtd(float fZoom, int x, int y, bool bKeepRelative);
    void FitRectToWindow(CRect& rc);
    bool ZoomToRect(CRect rc);
    int GetCurrentPageIndex();
    void ZoomToPage(int nIndex);
    CRect GetPageStepRect(int nIndex) const;
    // Runs a zoom command by id; false for an id that is not one, and for
    // the keypad zoom commands while the text editor is open.
    bool OnZoomCommand(UINT nId);
    // Keypad + and -: false, doing nothing, while the text editor is open,
    // whose text the key then goes to.
    bool OnZoomIn();
    bool OnZoomOut();
    void OnZoomInButton();
    void OnZoomOutButton();
    void OnZoomPageWidth();
    void OnZoomWholePage();
    void OnZoomAllObjects();
    void OnZoomSelectedObjects();
    void OnZoomPreset(int n);
    void OnPreviousPage();
    void OnNextPage();
    // ---- connection-point tool (zarn_view_conpts.cpp); device points ----
    // Hover: the point under the pointer (its name, if it has one, in the
    // status bar) or the free spot a click would add.
    void ConPtToolMouseMove(UINT nFlags, CPoint pt);
    // Adds a point to the figure under the pointer, or starts dragging the
    // point pressed on.
    void ConPtToolLButtonDown(UINT nFlags, CPoint pt);
    // The drag's feedback; 1 while a drag runs.
    int ConPtToolDrag(UINT nFlags, CPoint pt);
    // Moves the dragged point where the feedback was last shown.
    void ConPtToolLButtonUp(UINT nFlags, CPoint pt);
    // The tool's menu for the figure under the pointer.
    void ConPtToolRButtonDown(UINT nFlags, CPoint pt);
    // Commands 32811 and 32812 for the figure and point of the last menu.
    void OnDeleteConPt();
    void OnAddConPt();
    void OnConPtCommand(UINT nId);
    BOOL IsConPtCommandEnabled(UINT nId);

    // ---- junction, snip and self-transition commands
    // (zarn_view_con_commands.cpp) ----
    // What the command acts on at the point: an ungrouped connector whose
    // style allows it (and the point on it) for Add Junction Here and Snip
    // Connector Here, a pass-through junction that is the only selected
    // junction for the junction snip, a plain ungrouped figure for Add
    // Self-Transition.
    BOOL FindConCutTarget(UINT nId, CPoint p, CConnector*& pCon, CFigure*& pFig, CPoint& ptAt);
    BOOL IsConCutCommandEnabled(UINT nId);
    void OnConCutCommand(UINT nId);
    // The context menu's items of these commands for the point: nFor 0 the
    // connector's, 1 the junction's, 2 the connector tool's loop.
    void AppendConCutItems(wxMenu* pMenu, CPoint p, int nFor);
    // Ends a drag without a move (bHide: only erases its feedback); FALSE
    // when none runs.
    BOOL CancelConPtDrag(BOOL bHide);
    bool IsConPtDragging() const { return m_bConPtDragging; }
    bool IsConPtDragMoved() const { return m_bConPtDragMoved; }
    int GetConPtMenuId() const { return m_nConPtMenuId; }
    CFigure* GetConPtMenuFig() const { return m_pConPtMenuFig; }
    CPoint GetConPtMenuPoint() const { return m_ptConPtMenu; }

    // ---- editing a text in place (zarn_view_text.cpp) ----
    // Records the text edit as one undo step, then opens the editor over the
    // figure's sector (OpenText). ptClient: a point of the client area
    // (bAtPoint); the selection -1 none, -2 everything, else start..end.
    void BeginTextEdit(CFigure* pFig, int nSector, BOOL bAtPoint, CPoint ptClient, UINT nFirstChar,
                       BOOL bTakeFocus, int nSelStart, int nSelEnd);
    // Opens the editor; bLogged: BeginTextEdit recorded a step (label
    // creation opens its label's text without one).
    void OpenText(CFigure* pFig, int nSector, BOOL bAtPoint, CPoint ptClient, UINT nFirstChar,
                  BOOL bTakeFocus, int nSelStart, int nSelEnd, BOOL bLogged = TRUE);
    // Stores the text and settles the undo step; FALSE when none was open.
    BOOL CloseText();
    BOOL IsEditingText() const;
    BOOL EditorHasSelection() const;
    // Tab (+1) and Shift+Tab (-1): the next text box of the figure.
    void MoveTextSector(int nDirection);
    // Escape in the editor: closes it and returns to the mode typing left.
    void OnTextEscape();
    // The select-text mode's click (logical and client points); TRUE when
    // it opened a text or the figure's properties.
    BOOL OpenTextAtPoint(CPoint ptLogical, CPoint ptClient);
    // Typing over the view: the text box under the pointer opens with
    // everything selected and the character replaces its text; TRUE when
    // a text took it.
    BOOL TypeIntoTextAt(CPoint ptLogical, UINT nChar);
    // Text mode (UI mode 3): a press opens the text box under it (a turned
    // text beeps) or, with Ctrl or over no text box, makes a free label;
    // a typed character over a text box replaces its text.
    void OnTextModeLButtonDown(UINT nFlags, CPoint ptClient);
    void OnTextModeChar(UINT nChar, CPoint ptClient);

    // ---- the label tool of text mode (zarn_view_label_tool.cpp) ----
    // Text mode with a current label style (index set, name not empty).
    BOOL IsLabelToolReady() const;
    // Hover in text mode: where a click would put a label (a connector's
    // drop spot, a flow, lateral or figure-label slot) with its feedback,
    // or the text box a click would open; the label sample follows the
    // pointer while the tool is ready.
    void OnTextModeMouseMove(UINT nFlags, CPoint ptClient);
    // A label made at the logical point by the text mode's rules (a slot,
    // the connector under it, a figure position, else a free label), its
    // text opened (with the typed character when one is given); FALSE when
    // none was made.
    BOOL CreateLabelAtPoint(CPoint ptLogical, UINT nFirstChar);
    // The label sample: a label of the current label style at the new-label
    // size XOR-ed in centred on a logical point, so that drawing it again
    // erases it, with the chain of a connector under it drawn on top; Show
    // does nothing while a double click's pause lasts.
    void ShowLabelSample(CPoint ptLogical, CConnector* pCon = nullptr);
    bool IsLabelSampleShown() const { return m_bLabelSample; }
    CPoint GetLabelSamplePoint() const { return m_ptLabelSample; }
    // After a label style was picked the sample waits until the pointer has
    // moved a double-click distance from the point (client units).
    static void PauseLabelSample(CPoint ptClient);
    // The mode Escape in the editor returns to (-1 none).
    void SetTextReturnMode(int nMode) { m_nTextReturnMode = nMode; }
    // A free label of the current label style at the logical point, its text
    // opened at once (the typed character, or the style's text selected).
    BOOL CreateFreeLabel(CPoint ptLogical, UINT nFirstChar);
    // The pointer's place in the client area.
    CPoint PointerClientPoint() const;
    // The select-text mode's hover (logical point): over a text box that a
    // click would open, its frame, the edit-text cursor and the prompt.
    BOOL ShowTextHover(CPoint ptLogical);
    // The dotted frame of a text box as hover feedback (one at a time).
    void ShowTextBoxFrame(CFigure* pFig, int nSector);
    // Edit Text (32787): the one selected figure's text box under the last
    // click (box 0 when none) opens, or its properties for a turned text.
    BOOL EditSelectedText();
    CTextDialog* GetTextEditor() const { return m_pTextEditor; }
    // What the view shows in the device box, without the edited text.
    BOOL RenderEditBackground(const CRect& rcDevice, CBitmap& bmp);
    // A command of the open editor while it has the focus (or always with
    // bEvenWithoutFocus), or Edit Text (32787); TRUE when it was carried out.
    BOOL ForwardTextCommand(UINT nId, BOOL bEvenWithoutFocus = FALSE);

    // ---- connector tool (zarn_view_connector.cpp); device points ----
    // A press starts a path at what it resolves to (a warning beep outside
    // the workspace); while drawing or re-routing it is a click.
    BOOL ConnectorToolLButtonDown(UINT nFlags, int x, int y);
    // Fixes a waypoint or finishes the path (bButtonUp: a release acting as
    // a click, which never ends a path by a double click).
    BOOL ConnectorToolClick(UINT nFlags, int x, int y, BOOL bButtonUp = FALSE);
    // Tracks the rubber band and shows what is under the pointer.
    BOOL ConnectorToolMouseMove(UINT nFlags, int x, int y);
    // A release away from the last point acts as a click.
    BOOL ConnectorToolLButtonUp(UINT nFlags, int x, int y);
    // The new path for the pointer and its rubber band; 0 when neither
    // drawing nor re-routing.
    int TrackConnectorMove(UINT nFlags, int x, int y);
    // The end resolution at a device point; 0, nothing resolved, outside
    // the workspace.
    int HitConnectorEnd(int x, int y, CPoint& ptOut, BOOL bSkipFlagged, BOOL bNoConnectors,
                        int nStyleFilter, CFigure** ppFig, int* pnConPtId, CConnector** ppCon,
                        CDC* pDC, const POINT* pPrev);
    // A new empty path; 0 (message 459) when there is no memory for it.
    int BeginConnectorPath(int bNew);
    // Erases the rubber band, creates the connectors when asked, and ends
    // the tool state.
    void EndConnectorDrawing(BOOL bCreate, CConnector* pCon, int nEnd);
    // Erases the rubber band; unless bEraseOnly also abandons the path. 0
    // when no path is drawn.
    int CancelConnectorDrawing(BOOL bEraseOnly);
    void UpdateConnectorPrompt();
    // The current connector style stamps fragments.
    int IsFragmentToolActive();
    BOOL FragmentToolMouseMove(UINT nFlags, int x, int y);
    BOOL FragmentToolLButtonDown(UINT nFlags, int x, int y);
    void ShowConnectorSample(CDC* pDC, CPoint ptDevice);
    BOOL HideConnectorSample(CDC* pDC = nullptr, CPoint* pPt = nullptr);
    // Starts re-routing the chain of the connector from its end nEnd (the
    // connector-end drag of a selected connector).
    BOOL BeginConnectorReroute(CConnector* pCon, int nEnd);
    const CWaypointPath* GetConPath() const { return m_pConPath.get(); }
    int GetConFixed() const { return m_nConFixed; }
    bool IsConDrawing() const { return m_bConDrawing != 0; }
    bool IsConRedrawing() const { return m_bConRedraw != 0; }
    int GetConHover() const { return m_nConHover; }
    // Rubber-band drawings since the view was made (tests read it).
    int GetConBandDraws() const { return m_nConBandDraws; }
    bool IsConSampleShown() const { return m_bSampleShown != 0; }

    void ZoomToolLButtonDown(UINT nFlags, CPoint pt);
    void ZoomToolMouseMove(UINT nFlags, CPoint pt, bool bAutoScrollReplay = false);
    void ZoomToolLButtonUp(UINT nFlags, CPoint pt);
    bool IsZoomRectShown() const { return m_bZoomRect; }

private:
    void LayoutWindows();
    void OnPaintEvent(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnFrameDestroyed(wxWindowDestroyEvent& event);
    void OnBeforeScroll() override;
    void LogPanStep();
    void BackToSelect();
    // The surface's CDC (device units), null without a surface.
    bool EnsureSurface();
    void FillScreenContext(CDC* pDC, const CRect& rcClipLogical);
    // Draws the zoom rectangle between the press and current points in XOR
    // on the surface and copies the changed pixels out.
    void DrawZoomRectFeedback();
    void FlushSurfaceRect(const CRect& rc);
    void DrawConPtMark(CDC* pDC);
    // Label feedback records (zarn_view_label_feedback.cpp).
    bool BeginLabelFeedback(int nKind, const CDiagramObject* pObj, const CDiagramObject* pObj2,
                            CPoint pt, int nValue, const CRect& rc);
    void DrawLabelFeedbackRecord(int nKind);
    static BOOL HideLabelFeedbackRecord(int nKind);
    void ForgetLabelFeedback();
    BOOL CreateLabelOf(const CNewLabelRequest& req, UINT nFirstChar = 0);
    void DrawLabelSample(CPoint ptLogical);
    // A connector at the point that may take a label (a curved junction
    // stands for its connector) and the point on it.
    CConnector* FindLabelToolConnector(CPoint p, CPoint& ptHit);
    // The first free flow, lateral or figure-label slot at the point, as the
    // request that makes the label there; nKinds: LABELKIND_ bits (1 << kind).
    BOOL FindLabelToolSlot(CPoint p, int nKinds, CNewLabelRequest& req);

    CDocBase* m_pObservedDoc = nullptr;
    wxWindow* m_pFrameWnd = nullptr;
    wxWindow* m_pRulerHorzWnd = nullptr;
    wxWindow* m_pRulerVertWnd = nullptr;
    wxWindow* m_pCornerWnd = nullptr;
    CRulerBar m_rulerHorz;
    CRulerBar m_rulerVert;

    CRect m_rcWorkspace;
    CRect m_rcVisible;
    int m_nHandleSize = 36;
    int m_nRulerFlags = 0;
    CDrawContext m_ctx;
    int m_bDeferredPaint = 0;
    CRect m_rcDeferred;
    int m_bForceBuffer = 0;
    int m_bEditTextDraw = 0;
    CFigure* m_pEditFig = nullptr;
    int m_nEditSection = -1;
    int m_bCursorRefreshPending = 0;
    int m_bCursorRefreshWanted = 0;
    int m_nCursor = VCUR_ARROW;

    cairo_surface_t* m_pSurface = nullptr;
    CSize m_sizeSurface;
    wxRegion m_rgnRender;
    CRect m_rcLastRender;
    bool m_bLastBuffered = false;

    // Reshape drag.
    int m_nReshapeHandle = -1;
    int m_nReshapeOldSymbol = -1;
    CFigure* m_pReshapeFigure = nullptr; // not owned
    BOOL m_bReshaping = FALSE;
    BOOL m_bReshapeChangesOutline = FALSE;
    CPoint m_ptReshapeStart;
    CPoint m_ptReshapeLast;
    int m_nReshapeSectors = 0;
    CSize m_aReshapeSectorMin[32];

    // Input dispatch.
    int m_bReturnToSelect = 0;
    int m_nAutoScrollTimer = 0;
    bool m_bReplaying = false, m_bShowMenus = true;
    std::unique_ptr<wxMenu> m_pLastMenu;
    wxTimer* m_pAutoScroll = nullptr;
    // Drawing XOR feedback into the surface: the CDC, prepared, and the
    // device box changed, copied to the screen by EndFeedback. The move's
    // snap guides for an offset, then its feedback there.
    bool BeginFeedback(CDC& dc);
    void EndFeedback(CDC& dc, CRect rcDevice);
    void CollectMoveGuides(CPoint offset);
    void DrawMoveSetFeedback(CPoint offset);
    void DrawFigureOutlineFeedback(CFigure* pFig, const CRect& rc, const CFigureSymbol* pSym);
    void DrawXorRectFeedback(const CRect& rc);
    int DoubleClickWidth() const;
    BOOL IsDocActive() const;
    void ShowToolMenu(wxMenu* pMenu, CPoint ptClient);
    CDiagramObject* ObjectAt(CPoint p, BOOL bConEnds = FALSE);

    // Select tool.
    bool m_bRubberBand = false;
    bool m_bBandPending = false;
    bool m_bSelectedByPress = false;
    CPoint m_ptBandPress;
    CPoint m_ptBandCurrent;

    // Connection-point tool.
    CFigure* ConPtFigureAt(CPoint p);
    void DrawConPtDragMark(CPoint ptLogical);
    bool m_bConPtDragging = false;
    int m_nConPtDragId = -1;
    CPoint m_ptConPtDragStart;
    CPoint m_ptConPtDragLast;
    bool m_bConPtDragMoved = false;
    CFigure* m_pConPtDragFig = nullptr;
    int m_nConPtMenuId = -1;
    CPoint m_ptConPtMenu;
    CFigure* m_pConPtMenuFig = nullptr;
    // The drag's marker as drawn (logical), and whether it shows.
    bool m_bConPtMarkShown = false;
    CPoint m_ptConPtMark;

    // Move and drag tools.
    bool m_bMoving = false, m_bDupPending = false;
    bool m_bDupSuspended = false;
    // An Alt-click split suspended undo for the drag of its new junction.
    bool m_bSplitSuspended = false;
    bool m_bLabelSlide = false;
    bool m_bJunctionDrag = false;
    bool m_bViewDrag = false;
    bool m_bMovedSincePress = false;
    CPoint m_ptMovePress;
    CPoint m_ptMoveCurrent;
    CPoint m_ptMoveOffset;
    CRect m_rcMoveSet;
    int m_nDragType = 1, m_nFixedGuides = 0; // guides of the whole move drag
    CFigure* m_pMovingLabel = nullptr;
    CFigure* m_pMovingFig = nullptr;
    CFigure* m_pDragJunction = nullptr;
    CConnector* m_pFlowCon = nullptr;
    CFigure* m_pFlowJunction = nullptr;
    CPoint m_ptFlowHit;
    bool m_bFlowInsert = false;
    CPoint m_ptViewDragLast;
    int m_nSavedLimitedWorkspace = -1;
    // Where the moving label would be stapled: the kind (LBLTARGET_*), the
    // connector, the figure (owner or the connector's end figure), the
    // point on the connector (or the face point of a lateral label) and
    // the figure position, flow side or lateral distance.
    int m_nLabelTarget = 0;
    CConnector* m_pLabelTargetCon = nullptr;
    CFigure* m_pLabelTargetFig = nullptr;
    CPoint m_ptLabelTarget;
    int m_nLabelTargetValue = 0;
    void ClearLabelTarget();
    // Staples the moving label to its target, in the last step when
    // bContinue is set; FALSE when it was not tied.
    BOOL AttachMovingLabel(BOOL bContinue);
    // After a move: the first moved figure of a pin kind that is not yet
    // pinned goes to its place on a host near it and is pinned there, in
    // the step of the move; FALSE when no host took it.
    BOOL AttachMovedPin();

    // Resize tools.
    bool m_bFigResize = false;
    bool m_bGroupResize = false;
    CFigure* m_pResizeFig = nullptr;
    CGroup* m_pResizeGroup = nullptr;
    bool m_bResizeLabel = false;
    short m_nResizeHandle = 0;
    CPoint m_ptResizePress;
    CPoint m_ptResizeCurrent;
    DWORD m_dwSavedBehavior[2] = {0, 0};
    DWORD m_dwBaseBehavior[2] = {0, 0};
    CSize m_sizeMin;
    CRect m_rcResize;
    CRect m_rcGroupStart;
    CSectorStretch m_stretch;

    // Figure creation tool.
    std::unique_ptr<CFigure> m_pNewFig;
    bool m_bCreating = false;
    bool m_bNoSample = false;
    bool m_bSizeByDrag = false;
    bool m_bCtrlAtSample = false;
    bool m_bNewFlowInsert = false;
    int m_nNewPinType = -1;
    CFigure* m_pNewPinHost = nullptr;
    int m_nNewPinRule = -1;
    bool m_bMayResizeAfterClick = true;
    bool m_bNewDragged = false;
    bool m_bJustCreated = false;
    CPoint m_ptNewPress;
    CPoint m_ptNewCentre;
    CPoint m_ptNewAnchor;
    CRect m_rcNew;
    CRect m_rcNewPress;
    CSize m_sizeNewMin;
    DWORD m_dwNewBehavior[2] = {0, 0};

    // The text editor and the document side of its edit.
    CTextDialog* m_pTextEditor = nullptr;
    bool m_bLabelSample = false;
    CPoint m_ptLabelSample;
    int m_nLabelSampleCon = -1; // the connector drawn in the sample, by id
    std::unique_ptr<CTextEditSession> m_pTextSession;
    int m_nTextReturnMode = -1;

    // Connector tool.
    void DrawConBand(const CWaypointPath* pPath, int nFirst);
    int ConMinStep();
    std::unique_ptr<CWaypointPath> m_pConPath;
    std::unique_ptr<CWaypointPath> m_pConOrigPath;
    int m_nConFixed = 0;
    int m_bConPending = 0;
    int m_bConDrawing = 0;
    int m_bConRedraw = 0;
    CConnector* m_pConRedrawCon = nullptr;
    int m_nConEnd = 2;
    int m_nConZPos = -1;
    int m_nConHover = 0;
    CConAttribs* m_pConAttribs = nullptr;
    int m_nConStyle = -1;
    CFigure* m_pConSavedFig = nullptr;
    DWORD m_nConSavedFlags1 = 0;
    DWORD m_nConSavedFlags2 = 0;
    int m_nTargetStyle = -1;
    int m_bSampleShown = 0;
    CPoint m_ptSample;
    int m_nConBandDraws = 0;
    CBestRoute m_conRoute;

    // Zoom tool.
    bool m_bZoomRect = false;
    CPoint m_ptPress;
    CPoint m_ptCurrent;
};

// The active diagram view, or null.
CZarnView* GetActiveZarnView();
// Makes the view the active one (null: none); the main frame's activation
// and tests call it.
void SetActiveZarnView(CZarnView* pView);
// The part of the diagram the active view shows, in document units; FALSE
// without an active view. The document's insert cascade asks it.
BOOL GetActiveViewArea(CRect& rc);
// The active view's hit tolerance in document units (its handle size); 0
// without an active view. The pin search reads it.
int GetActiveViewHitTolerance();

// Set when a view opened a document at zoom 100 and origin (0, 0): its first
// activation zooms it to the page width.
BOOL& PageWidthPending();
// The zoom and scroll origin stored with the document (as read from its
// file; the view clamps them), and whether its paper rectangle has a
// positive width and height.
float GetDocViewZoom(const CZarnDoc& doc);
CPoint GetDocViewOrigin(const CZarnDoc& doc);
bool DocHasPageRect(const CZarnDoc& doc);
// The place the active view shows of the document, for its file: the
// anchor point in the view's anchor mode and the zoom percent. FALSE when
// the active view is not one of the document's or is at its default place
// (the origin at page width).
BOOL GetActiveViewPlace(const CZarnDoc& doc, POINT& ptAnchor, float& fZoom);

// The zoom box of the standard toolbar, for the active view: a chosen list
// item zooms to its leading number (clamped); a typed entry must be a number
// within the view's limits, else message 601 names them. True when the view
// zoomed (or was asked to); the UI mode returns to select.
bool ZoomComboSelChange(const char* pszItemText);
bool ZoomComboEnter(const char* pszEditText);

// Modifier keys for the view's tools, read through the services' key state
// (the toolkit's when none is installed); Alt: IsAltKeyDown (shape_kinds.h).
bool IsCtrlKeyDown();
bool IsShiftKeyDown();
// Shift held without Ctrl.
bool IsShiftOnlyDown();
// The active document's AlignToGrid option.
bool IsAlignToGrid();
// A connector end attaches at the clicked point: AttachMode 3 without
// Shift, or AttachMode 1 with Shift.
bool IsAttachAtClickPoint();
// Connector ends stay unattached: AttachMode 0 or Ctrl held.
bool IsAttachSuppressed();

// The fragment sample's layout in logical units for the connector style:
// its size and rectangle, the fragment's two ends and the line's centre in
// it, the automatic label's rectangle and (when asked) the line's extent.
// A fragment angle other than 0, 90, 180 or 270 becomes 90 in the style.
class CConStyle;
void CalcConnectorSampleLayout(CZarnDoc& doc, CSize& size, CConStyle& style, CRect& rc,
                               CPoint& end1, CPoint& centre, CPoint& end2, CRect& rcLabel,
                               int* pnLength);
// Frees the cached picture of the fragment sample.
void FreeConnectorSampleCache();

// One of the context menu's label commands.
bool IsLabelContextCommand(UINT nId);
// The figure-label position 1..12 of an Add Figure Label command; 0 for
// another command.
int FigLabelPosOfCommand(UINT nId);

// The screen point of the last double click or right click in a view, for
// the context-menu commands.
CPoint& ContextMenuPoint();

// Appends item nId of the main menu's top-level menu pszTitle (or of its
// submenu pszSubTitle) to the menu, without "&" and accelerator text; a
// null title appends a separator. Nothing when a title or the item is not
// found.
void AppendMainMenuItem(wxMenu* pMenu, const char* pszTitle, UINT nId,
                        const char* pszSubTitle = nullptr);
