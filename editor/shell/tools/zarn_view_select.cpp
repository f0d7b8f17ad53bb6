// The select tool: the click selection and the rubber band (which turns
// into a select-and-move when the press was on an unselected object), the
// hover cursors and prompts over objects, the Alt-click split, the double
// click and typing. Its XOR feedback goes into the view's surface and is
// copied out; drawing it twice restores the pixels.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/shell/documents/hyperlinks.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace
{
constexpr UINT IDS_PROMPT_RUBBER_BAND = 404;
constexpr UINT IDS_PROMPT_ADJUST_CONNECTOR = 506;
constexpr UINT IDS_PROMPT_SPLIT_CONNECTOR = 508;
constexpr UINT IDS_PROMPT_OPEN_LINK = 520;

void RegisterSelectStrings()
{
    // Several entry points call this before they load or set a prompt, so the flag lets each call
    // after the first return at once.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_PROMPT_RUBBER_BAND, "Drag rectangle around objects to select"},
        {IDS_PROMPT_ADJUST_CONNECTOR, "Click to adjust connector"},
        {IDS_PROMPT_SPLIT_CONNECTOR, "Click to split connector"},
        {IDS_PROMPT_OPEN_LINK, "Click to move, double click to open:  %s"},
    });
}

CFigure* AsFigure(CDiagramObject* pObj)
{
    // The kind is compared before the static_cast because the cast itself checks nothing. A null
    // pointer or another kind gives null, so callers can pass a failed search straight in and test
    // the result once.
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

CConnector* AsConnector(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}

// The screen point of the last double click or context menu.
CPoint g_ptContextMenu;
} // namespace

// Returns a reference, so that SelectToolDblClk can assign the point through it.
CPoint& ContextMenuPoint()
{
    return g_ptContextMenu;
}

// ---- feedback helpers ----

bool CZarnView::BeginFeedback(CDC& dc)
{
    // On false the dc has no surface to draw on, and the caller must skip both the drawing and
    // EndFeedback, as DrawXorRectFeedback does.
    if (!EnsureSurface() || !dc.AttachSurface(m_pSurface)) return false;
    OnPrepareDC(&dc);
    return true;
}

void CZarnView::EndFeedback(CDC& dc, CRect rcDevice)
{
    // The dc's drawing has to reach the surface before the rectangle is copied out, or the copy
    // would show the state before it.
    dc.Flush();
    // A band dragged up or left has swapped edges, so it is put in order before it grows.
    // Inflating left 100 and right 40 by 3 would give 97 and 43, a narrower span, where 40 and 100
    // give 37 and 103.
    rcDevice.NormalizeRect();
    rcDevice.InflateRect(3, 3);
    FlushSurfaceRect(rcDevice);
}

void CZarnView::DrawXorRectFeedback(const CRect& rc)
{
    CDC dc;
    if (!BeginFeedback(dc)) return;
    // The corners are drawn in logical units; the copy in EndFeedback needs the same rectangle in
    // device units.
    DrawDottedXorRect(rc.left, rc.top, rc.right, rc.bottom, &dc);
    EndFeedback(dc, LPtoDPRect(rc));
}

int CZarnView::DoubleClickWidth() const
{
    // wxWidgets returns -1 for a metric the platform does not supply, hence the fallback of 4
    // pixels. TrackRubberBand uses the result as the distance that turns a press into a drag.
    const int w = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
    return w > 0 ? w : 4;
}

CDiagramObject* CZarnView::ObjectAt(CPoint p, BOOL bConEnds)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return nullptr;
    // The tolerant search has the last word when it finds something; the exact one runs only after
    // it has failed. Null means no document or nothing hit by either.
    if (CDiagramObject* pObj =
            pDoc->FindObjAt(p.x, p.y, m_nHandleSize, FALSE, -1, FALSE, FALSE, nullptr, bConEnds))
        return pObj;
    // Stapled labels answer only without tolerance.
    return pDoc->FindObjAt(p.x, p.y, 0, FALSE, -1, FALSE, FALSE, nullptr, bConEnds);
}

// ---- rubber band ----

BOOL CZarnView::BeginRubberBand(CPoint p)
{
    RegisterSelectStrings();
    if (!GetDocument()) return FALSE;
    // Outstanding painting is finished before the band starts. An XOR band erases itself only if
    // the pixels beneath it are the same at both drawings.
    RenderPendingArea();
    // While m_bBandPending is set the press may still be a plain click and nothing has been drawn,
    // so ending or cancelling must not try to erase a band.
    m_bRubberBand = m_bBandPending = true;
    // The capture keeps mouse moves coming when the pointer leaves the window. It is taken only if
    // not already held, since wxWidgets wants captures and releases to pair up.
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptBandPress = m_ptBandCurrent = p;
    // A press on something movable or linked may still become a move, so the prompt is cleared
    // there instead of announcing a rectangle.
    if (m_nCursor == VCUR_MOVE || m_nCursor == VCUR_LINK)
        ShellWindows().SetStatusBarText("");
    else
        UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::TrackRubberBand(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bRubberBand) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    if (m_bBandPending)
    {
        // The press is kept in logical units and turned back into device units here, so that the
        // distance is in pixels like the threshold. With a width of 4, a distance of 3 is still a
        // click and 4 starts the drag.
        const CPoint press = LPtoDPPoint(m_ptBandPress.x, m_ptBandPress.y);
        if (CalcDistanceRounded(press, ptClient) < DoubleClickWidth()) return TRUE;
        m_bBandPending = false;
        // The search uses the press point, because the pointer has already moved off it by the
        // threshold distance.
        CDiagramObject* pObj = ObjectAt(m_ptBandPress);
        CConnector* pCon = AsConnector(pObj);
        CFigure* pFig = AsFigure(pObj);
        // A junction can be dragged this way only by its handle 5 and only if it is not a curve
        // junction. Otherwise it is dropped here and the drag becomes a rubber band.
        if (pFig && pFig->IsJunction() &&
            (pFig->HitTestHandle(m_ptBandPress, m_nHandleSize) != 5 || pDoc->IsCurveJunction(pFig)))
            pFig = nullptr;
        if ((pCon && !pCon->IsSelected()) || (pFig && !pFig->IsSelected()))
        {
            // The band gives up its flag and its capture before the move begins, so that later
            // mouse moves are not tracked as a band as well.
            m_bRubberBand = false;
            if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
            m_bSelectedByPress = true;
            if (pCon)
                pDoc->SelectConnector(pCon, 1, FALSE, FALSE);
            else
                pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
            RenderPendingArea();
            DeferPendingPaint();
            // Connector and lateral labels outside a group slide; grouped ones, other figures and
            // connectors take the ordinary move.
            if (pFig && !pFig->IsGrouped() && (pFig->IsConLabel() || pFig->IsLatLabel()))
                BeginLabelSlide(pFig, m_ptBandPress);
            else
                BeginMoveDrag(m_ptBandPress);
            // The mouse move that crossed the threshold is passed on at once, so the object does
            // not wait for the next one. Both kinds of drag started above are fed through this
            // call.
            TrackMoveDrag(0, ptClient);
            UpdateStatusPrompt();
            return TRUE;
        }
        // Both corners are still the press point, so this draws an empty band that the erasing
        // call below can cancel on the first pass.
        DrawXorRectFeedback(CRect(m_ptBandPress, m_ptBandCurrent));
    }
    SetToolCursor(VCUR_RUBBER_BAND);
    // Drawing the old band again erases it, which must happen before m_ptBandCurrent changes. The
    // step is left out while replaying, as XOR over a band that is not on the surface would draw
    // it.
    if (!m_bReplaying) DrawXorRectFeedback(CRect(m_ptBandPress, m_ptBandCurrent));
    m_ptBandCurrent = p;
    DrawXorRectFeedback(CRect(m_ptBandPress, m_ptBandCurrent));
    return TRUE;
}

BOOL CZarnView::EndRubberBand(CPoint p)
{
    if (!m_bRubberBand) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    // Mode 1 is the plain selection and mode 2 the one with Shift; a click on empty space
    // deselects only in mode 1.
    const int nMode = IsShiftOnlyDown() ? 2 : 1;
    // Cleared before the selection work, so that UpdateStatusPrompt below no longer gets the
    // band's prompt from GetRubberBandPrompt.
    m_bRubberBand = false;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    // Still pending means that the pointer never passed the threshold: the press was a click and
    // is resolved by the object under p.
    if (m_bBandPending)
    {
        CDiagramObject* pObj = ObjectAt(p);
        // A selected object stays selected and becomes the newest.
        const int nObjMode = pObj && pObj->IsSelected() ? 2 : nMode;
        if (CFigure* pFig = AsFigure(pObj))
        {
            // A click on a curve junction is used up here: it neither selects the junction nor
            // falls through to the deselection.
            if (!pDoc->IsCurveJunction(pFig)) pDoc->SelectFigure(pFig, nObjMode, FALSE, FALSE);
        }
        else if (CConnector* pCon = AsConnector(pObj))
            pDoc->SelectConnector(pCon, nObjMode, FALSE, FALSE);
        else if (nMode == 1)
        {
            DiagLog("USER  Deselect all\n");
            pDoc->DeselectAll();
        }
    }
    else
    {
        // The band is erased while the pixels under it are unchanged, before the selection can
        // alter the picture. Its last tracked corner is used instead of p, so the selection covers
        // what the band showed.
        DrawXorRectFeedback(CRect(m_ptBandPress, m_ptBandCurrent));
        CRect rc(m_ptBandPress, m_ptBandCurrent);
        // A drag from (500, 400) to (200, 300) yields left 500 and right 200; normalized, it spans
        // 200 to 500 and 300 to 400.
        rc.NormalizeRect();
        pDoc->SelectObjsInRect(rc, nMode);
    }
    m_bBandPending = false;
    UpdateStatusPrompt();
    return TRUE;
}

// With bHide the band is only taken off the surface, and its flags and capture stay so that
// tracking can go on. Without it the band ends and nothing is selected.
BOOL CZarnView::CancelRubberBand(BOOL bHide)
{
    if (!m_bRubberBand) return FALSE;
    if (!m_bBandPending) DrawXorRectFeedback(CRect(m_ptBandPress, m_ptBandCurrent));
    if (!bHide)
    {
        m_bRubberBand = m_bBandPending = false;
        if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
        UpdateStatusPrompt();
    }
    return TRUE;
}

BOOL CZarnView::GetRubberBandPrompt(CString& str)
{
    // On FALSE str is left as it was, so the caller can use a prompt of its own.
    if (!m_bRubberBand) return FALSE;
    RegisterSelectStrings();
    str = LoadStringText(IDS_PROMPT_RUBBER_BAND);
    return TRUE;
}

// ---- hovers ----

BOOL CZarnView::HoverObject(CPoint p)
{
    // TRUE tells the caller that cursor and prompt are set; FALSE leaves both untouched for
    // another hover to decide.
    RegisterSelectStrings();
    CDiagramObject* pObj = ObjectAt(p);
    if (!pObj) return FALSE;
    auto moveCursor = [this]()
    {
        SetToolCursor(IsCtrlKeyDown() ? VCUR_DUPLICATE : VCUR_MOVE);
        SetStatusPrompt(IDS_PROMPT_CLICK_TO_MOVE);
        return TRUE;
    };
    auto linkCursor = [this](CFigure* pFig)
    {
        SetToolCursor(VCUR_LINK);
        CString s;
        // The link has to be formatted into the text, so this goes to the status bar directly and
        // not by its id through SetStatusPrompt.
        s.Format(LoadStringText(IDS_PROMPT_OPEN_LINK), pFig->m_strLink.GetString());
        ShellWindows().SetStatusBarText(s);
        return TRUE;
    };
    auto adjustCursor = [this]()
    {
        SetToolCursor(VCUR_CONNECTOR_TO);
        SetStatusPrompt(IDS_PROMPT_ADJUST_CONNECTOR);
        return TRUE;
    };
    CFigure* pFig = AsFigure(pObj);
    if (!pFig) return moveCursor();
    // Handle 0 is treated as the body of the figure, and handle 5 outside a group as the point
    // that adjusts a connector. The other handles of a selected figure yield FALSE.
    const int h = pFig->HitTestHandle(p, m_nHandleSize);
    if (pFig->IsSelected())
    {
        if (h == 0) return pFig->HasLink() ? linkCursor(pFig) : moveCursor();
        if (h == 5 && !pFig->IsGrouped()) return adjustCursor();
        return FALSE;
    }
    // Tested before the junction line below, so that an ordinary junction hit on handle 5 still
    // shows the adjust cursor. A junction hit elsewhere is turned away there.
    if (h == 5 && !pFig->IsGrouped())
        return GetDocument()->IsCurveJunction(pFig) ? FALSE : adjustCursor();
    if (pFig->IsJunction() && !pFig->IsGrouped()) return FALSE;
    // The link is tested before the flow label, so a flow label with a link shows the link cursor
    // while one without gives FALSE.
    if (pFig->HasLink()) return linkCursor(pFig);
    if (pFig->IsFlowLabel() && !pFig->IsGrouped()) return FALSE;
    return moveCursor();
}

CConnector* CZarnView::SplittableConAt(CPoint p, CPoint* pHit)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !IsAltKeyDown()) return nullptr;
    // Half the handle size is the tolerance, tighter than in ObjectAt: a handle size of 30 reaches
    // 15 units here.
    CConnector* pCon = pDoc->FindConAt(p.x, p.y, m_nHandleSize / 2, FALSE, pHit);
    // Connectors routed automatically (style bit 1) are not split by hand.
    if (!pCon || pCon->IsGrouped() || pCon->TestStyleFlags(1, 0)) return nullptr;
    return pCon;
}

BOOL CZarnView::HoverSplitConnector(CPoint p)
{
    if (!SplittableConAt(p, nullptr)) return FALSE;
    RegisterSelectStrings();
    SetToolCursor(VCUR_SPLIT);
    SetStatusPrompt(IDS_PROMPT_SPLIT_CONNECTOR);
    return TRUE;
}

BOOL CZarnView::SplitConnectorClick(CPoint p)
{
    // The split is made at the point the search reports; hit starts as p so that it has a value in
    // any case.
    CPoint hit = p;
    CConnector* pCon = SplittableConAt(p, &hit);
    if (!pCon) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    DiagLog("USER  Split connector\n");
    if (!pCon->IsSelected()) pDoc->AddObjToSel(pCon, 2, TRUE);
    CFigure* pJunction = SplitConnectorAt(*pDoc, pCon, hit.x, hit.y, UDMAC_SPLITCON);
    if (!pJunction) return FALSE;
    pDoc->AddObjToSel(pJunction, 2, TRUE);
    SetToolCursor(VCUR_CONNECTOR_TO);
    // The junction follows the pointer until the button comes up; that
    // move belongs to the split's step.
    pDoc->SuspendUndo();
    m_bSplitSuspended = true;
    DeferPendingPaint();
    BeginJunctionDrag(pJunction, p);
    return TRUE;
}

BOOL CZarnView::HoverConnectorEnd(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    int nEnd = 0;
    // Only ends of selected connectors answer here. The search demands nEnd, but the hover is the
    // same for either end.
    CConnector* pCon = pDoc->FindSelectedConEndAt(p.x, p.y, nEnd, m_nHandleSize);
    if (!pCon || pCon->IsGrouped()) return FALSE;
    RegisterSelectStrings();
    SetToolCursor(VCUR_CONNECTOR_TO);
    SetStatusPrompt(IDS_PROMPT_ADJUST_CONNECTOR);
    return TRUE;
}

// ---- double click and typing ----

BOOL CZarnView::SelectToolDblClk(UINT /*nFlags*/, int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    if (m_pWnd)
    {
        // The screen point is stored before a command goes out, so that a handler reading it finds
        // this double click and not an older one.
        const wxPoint s = m_pWnd->ClientToScreen(wxPoint(x, y));
        ContextMenuPoint() = CPoint(s.x, s.y);
    }
    auto send = [this](UINT nId)
    {
        wxWindow* pTop = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (!pTop) return;
        wxCommandEvent e(wxEVT_MENU, WxIdOfCommand(nId));
        e.SetEventObject(pTop);
        // ProcessEvent runs the handler before it returns, unlike a posted event.
        pTop->GetEventHandler()->ProcessEvent(e);
    };
    // With this setting the command is sent without looking at what lies under the pointer.
    if (ZarnSettings().DoubleClickEditsText)
    {
        send(32787);
        return TRUE;
    }
    CDiagramObject* pObj = ObjectAt(DPtoLPPoint(x, y));
    if (CConnector* pCon = AsConnector(pObj))
    {
        // An unselected connector still uses up the double click, though nothing opens.
        if (pCon->IsSelected()) OnConnectorProperties();
        return TRUE;
    }
    CFigure* pFig = AsFigure(pObj);
    // Empty space, junctions and unselected figures end here with TRUE, so no later handler sees
    // the double click.
    if (!pFig || pFig->IsJunction() || !pFig->IsSelected()) return TRUE;
    if (pFig->HasLink())
    {
        // The top window may be missing or of another class; then the link is not followed, but
        // the property sheet does not open in its place either.
        if (auto* pFrame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
            LinkFollow(*pFrame, pFig);
        return TRUE;
    }
    // The property sheets belong to other parts of the program; their
    // commands go to the main window.
    send(pFig->IsLabel() ? 33120 : 33054);
    return TRUE;
}

BOOL CZarnView::SelectToolChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // Typing replaces the text of the one selected figure, or else of the
    // text box under the pointer (or the only label of a figure without text
    // boxes); Escape then returns to this mode.
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig =
        pDoc && pDoc->CountSelectedFigs(5, 1) == 1 ? pDoc->GetSelectedFig(5, 1) : nullptr;
    // A junction, a rotated text, a picture or a figure without text boxes is not edited through
    // the selection; the character then goes by the pointer's position.
    if (pFig && !pFig->IsJunction() && pFig->GetTextBoxCount() > 0 && pFig->m_nTextRotate == 0 &&
        !pFig->HasPicture())
    {
        // The return mode is set before the editor opens. The pair -2, -2 opens the box with its
        // text selected, so nChar replaces it.
        SetTextReturnMode(GetUIMode());
        BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), nChar, TRUE, -2, -2);
        return TRUE;
    }
    // A character event carries no position, so the pointer is asked for its own.
    const CPoint pt = PointerClientPoint();
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    SetTextReturnMode(GetUIMode());
    if (TypeIntoTextAt(p, nChar)) return TRUE;
    // Elsewhere in the view the character starts a label in text mode: a
    // connector label on a connector that takes one, a free label over empty
    // space.
    const CSize c = GetClientSize();
    // The right and bottom limits are exclusive: in a view 722 wide, x 721 is inside and 722 is
    // not. Outside, no object is searched and bEmpty stays false, which leads to the beep.
    const bool bInView = pt.x >= 0 && pt.y >= 0 && pt.x < c.cx && pt.y < c.cy;
    CDiagramObject* pObj = bInView ? ObjectAt(p) : nullptr;
    CConnector* pCon = AsConnector(pObj);
    const bool bEmpty = bInView && !pObj;
    CFigure* pUnder = AsFigure(pObj);
    if (pUnder && !pUnder->IsJunction() && pUnder->GetTextBoxCount() == 0)
    {
        // A figure without text boxes takes the typing into its one label,
        // as with the creation tool; with no label or several it beeps.
        if (!FigureToolChar(nChar, 1, 0)) SetTextReturnMode(-1);
        return TRUE;
    }
    if (bEmpty || (pCon && CanOwnLabel(pCon)))
    {
        EnterUIMode(UIMODE_TEXT, 0);
        CNewLabelRequest req;
        req.nKind = LABELKIND_CON;
        req.pCon = pCon;
        req.pt = p;
        // The request serves the connector's label; a free label needs only the point and the
        // character.
        if (pCon ? CreateLabelOf(req, nChar) : CreateFreeLabel(p, nChar)) return TRUE;
    }
    // Nothing was opened, so the return mode set above is withdrawn; otherwise it would still
    // apply to a later edit.
    SetTextReturnMode(-1);
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}
