// The view's input dispatch: the window's mouse and key messages go to the
// tool of the UI mode; in the select modes they run through a fixed chain of
// tool handlers, the first that takes the event ending it. Esc and the
// auto-scroll timer end or hide the running drag through the same chains;
// the status prompt comes from the first tool that has one.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_con_resolve.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// StartAutoScroll stores this in m_nAutoScrollTimer as the mark that the timer runs, and
// StopAutoScroll puts 0 back. The wxTimer is started without it, so the one thing that matters is
// that it stays non-zero.
constexpr int kAutoScrollTimerId = 4;
// Milliseconds between two steps, which gives six to seven scroll steps a second.
constexpr int kAutoScrollPeriod = 150;
constexpr UINT IDS_PROMPT_ALT_MENUS = 400;
constexpr UINT IDS_PROMPT_CLICK_TO_SELECT = 504;

// The wheel over a grid of the style bar scrolls that grid first.
bool ScrollStyleBarByWheel(const wxMouseEvent& event)
{
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (!pBar) return false;
    const int nDelta = event.GetWheelRotation();
    // A wheel event that reports no usable delta counts as 120 a notch, which also keeps the
    // division below from dividing by zero.
    const int nDelta120 = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    if (nDelta == 0) return false;
    // A turn smaller than one notch still scrolls: 40 / 120 gives 0 and is raised to 1, while 240
    // / 120 gives 2 and takes the larger step below.
    const int nNotches = std::max(1, std::abs(nDelta) / nDelta120);
    int nCode = nDelta < 0 ? SBAR_LINEDOWN : SBAR_LINEUP;
    // Relies on the order of the SBAR_ codes: the larger step in the same direction must lie 2
    // above the line step.
    if (nNotches >= 2) nCode += 2;
    // The style bar is another window, so it gets the pointer in screen coordinates and not the
    // event's client point.
    const wxPoint pt = wxGetMousePosition();
    return pBar->ScrollWheel(nCode, CPoint(pt.x, pt.y));
}

// The Alt state of the mouse event a view is handling; -1 when none is.
int g_nEventAlt = -1;

// Sets the handled event's Alt state for the time of its handling.
class CEventAltScope
{
public:
    // Keeps the outer value, so a mouse event handled inside another one gives the outer event its
    // own Alt state back when it ends.
    explicit CEventAltScope(bool bAlt) : m_nOld(g_nEventAlt) { g_nEventAlt = bAlt ? 1 : 0; }
    ~CEventAltScope() { g_nEventAlt = m_nOld; }
    // A copy would write the saved state back a second time, at the end of its own life, so
    // copying is ruled out.
    CEventAltScope(const CEventAltScope&) = delete;
    CEventAltScope& operator=(const CEventAltScope&) = delete;

private:
    int m_nOld;
};

void RegisterInputStrings()
{
    // The flag makes repeated calls cheap: OnMouseEvent calls this for each mouse event and
    // UpdateStatusPrompt for each prompt, so the texts are there whichever comes first.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_PROMPT_ALT_MENUS, "Press ALT to choose commands"},
        {IDS_PROMPT_CLICK_TO_SELECT, "Click to select    CTRL: drag view"},
    });
}

bool KeyHeld(int nVirtKey)
{
    // The service hooks come before the real keyboard: pfnKeyDown answers for any key,
    // pfnAltKeyDown for Alt alone, and the toolkit is asked when neither applies. A key other than
    // Shift, Ctrl and Alt then reads as up.
    const CZarnServices& services = ZarnServices();
    if (services.pfnKeyDown) return services.pfnKeyDown(nVirtKey);
    if (nVirtKey == VK_MENU && services.pfnAltKeyDown) return services.pfnAltKeyDown();
    switch (nVirtKey)
    {
    case VK_SHIFT:
        return wxGetKeyState(WXK_SHIFT);
    case VK_CONTROL:
        return wxGetKeyState(WXK_CONTROL);
    case VK_MENU:
        return wxGetKeyState(WXK_ALT);
    default:
        return false;
    }
}

void InputBeep()
{
    // The beep goes through the shell when there is one; without it the toolkit's bell sounds.
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

// The text of a menu item without its "&" marks and accelerator text.
wxString PlainMenuText(const wxString& text)
{
    // A tab parts the text from its accelerator, so "&Copy\tCtrl+C" becomes "&Copy" here and
    // "Copy" after the next step.
    wxString s = text.BeforeFirst('\t');
    s.Replace("&", "");
    return s;
}

wxMenuBar* MainMenuBar(wxWindow* pWnd)
{
    // The application's top window is tried first, then the frame that holds pWnd. The result is
    // null when neither has a menu bar, so callers have to test it.
    if (auto* pFrame = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxFrame))
        if (pFrame->GetMenuBar()) return pFrame->GetMenuBar();
    if (auto* pFrame = wxDynamicCast(pWnd ? wxGetTopLevelParent(pWnd) : nullptr, wxFrame))
        return pFrame->GetMenuBar();
    return nullptr;
}

} // namespace

// Turns each tick into one AutoScrollStep of its view. It holds a plain pointer and does not own
// the view, so the view must outlive the running timer.
class CAutoScrollTimer : public wxTimer
{
public:
    explicit CAutoScrollTimer(CZarnView* pView) : m_pView(pView) {}
    void Notify() override { m_pView->AutoScrollStep(); }

private:
    CZarnView* m_pView;
};

// ---- modifier keys ----

bool IsCtrlKeyDown()
{
    return KeyHeld(VK_CONTROL);
}

bool IsShiftKeyDown()
{
    return KeyHeld(VK_SHIFT);
}

bool IsShiftOnlyDown()
{
    // Ctrl and Shift together do not count, so a press with both goes through the full chain in
    // SelectToolLButtonDown.
    return IsShiftKeyDown() && !IsCtrlKeyDown();
}

bool IsAlignToGrid()
{
    // With no active document the answer is false.
    CZarnDoc* pDoc = GetActiveDoc();
    return pDoc && pDoc->m_bAlignToGrid;
}

// The decisions read the program's attach mode; the menu sets it together
// with the active document's.
bool IsAttachAtClickPoint()
{
    // Asks about Shift alone and passes false for Ctrl; IsAttachSuppressed does the reverse. Each
    // answer thus depends on the attach mode and one key.
    return AttachKeysFor(ZarnSettings().AttachMode, IsShiftKeyDown(), false).bClickPoint != 0;
}

bool IsAttachSuppressed()
{
    return AttachKeysFor(ZarnSettings().AttachMode, false, IsCtrlKeyDown()).bSuppressed != 0;
}

// ---- window events ----

bool ViewAltKeyDown()
{
    // While a mouse event is handled its own Alt state counts, so the whole handling sees one
    // answer even if the key changes meanwhile. Outside of that the keyboard is read.
    if (g_nEventAlt >= 0) return g_nEventAlt != 0;
    return wxGetKeyState(WXK_ALT);
}

void CZarnView::OnMouseEvent(wxMouseEvent& event)
{
    RegisterInputStrings();
    // Has to live until the end of the method, since the handlers called below ask for Alt through
    // ViewAltKeyDown.
    const CEventAltScope alt(event.AltDown());
    const CPoint pt(event.GetX(), event.GetY());
    const wxEventType t = event.GetEventType();
    // The bits are 8 for Ctrl, 4 for Shift and 1 for a held left button, so a drag with Ctrl down
    // gives 9. ReplayMouseMove passes the same 1 for its made-up move.
    UINT nFlags = 0;
    if (event.ControlDown()) nFlags |= 0x0008;
    if (event.ShiftDown()) nFlags |= 0x0004;
    if (event.LeftIsDown()) nFlags |= 0x0001;
    // When the style bar takes the wheel the view must not scroll too; otherwise the event falls
    // through to OnMouseWheel.
    if (t == wxEVT_MOUSEWHEEL && ScrollStyleBarByWheel(event)) return;
    if (t == wxEVT_MOUSEWHEEL)
        OnMouseWheel(event.ControlDown(), event.ShiftDown(), event.GetWheelRotation());
    else if (t == wxEVT_LEFT_DOWN)
        OnLButtonDown(nFlags, pt);
    else if (t == wxEVT_LEFT_UP)
        OnLButtonUp(nFlags, pt);
    else if (t == wxEVT_LEFT_DCLICK)
        OnLButtonDblClk(nFlags, pt);
    else if (t == wxEVT_MOTION)
        OnMouseMove(nFlags, pt);
    else if (t == wxEVT_RIGHT_DOWN)
        OnRButtonDown(nFlags, pt);
    else if (t == wxEVT_LEAVE_WINDOW)
        OnHoverLeave();
    else
        event.Skip();
}

void CZarnView::OnKeyEvent(wxKeyEvent& event)
{
    const wxEventType t = event.GetEventType();
    int k = event.GetKeyCode();
    // Translates the toolkit's key codes into the virtual key codes that OnKeyDown and OnKeyUp
    // compare with. Other codes pass through unchanged.
    switch (k)
    {
    case WXK_ESCAPE:
        k = VK_ESCAPE;
        break;
    case WXK_CONTROL:
        k = VK_CONTROL;
        break;
    case WXK_SHIFT:
        k = VK_SHIFT;
        break;
    case WXK_LEFT:
        // The arrows must map to 0x25 to 0x28 in the order left, up, right, down, because
        // OnKeyDown uses the distance from 0x25 as a table index.
        k = 0x25;
        break;
    case WXK_UP:
        k = 0x26;
        break;
    case WXK_RIGHT:
        k = 0x27;
        break;
    case WXK_DOWN:
        k = 0x28;
        break;
    default:
        break;
    }
    if (t == wxEVT_KEY_DOWN)
    {
        // Auto-repeat travels as bit 0x4000 of the flags, where OnKeyDown reads it back.
        const bool bRepeat = event.IsAutoRepeat();
        if (k == VK_ESCAPE || k == VK_CONTROL || (k >= 0x25 && k <= 0x28))
            OnKeyDown((UINT)k, 1, bRepeat ? 0x4000 : 0);
        // The arrows and Esc are the view's own: passed on, the toolkit
        // would also move the keyboard focus to the next control (the
        // zoom box), where further keys and typing are lost to the view.
        // Printable keys arrive as characters.
        if ((k >= 0x25 && k <= 0x28) || k == VK_ESCAPE) return;
        event.Skip();
    }
    else if (t == wxEVT_KEY_UP)
    {
        OnKeyUp((UINT)k, 1, 0);
        event.Skip();
    }
    else if (t == wxEVT_CHAR)
    {
        // Only keys that type a character: the toolkit also sends the arrow
        // and other keys without one (already handled as key presses) as
        // characters, which would open the text editor.
        const int c = event.GetUnicodeKey();
        // Characters above 0xFFFF and those typed with Ctrl or Alt held are passed on to the
        // toolkit instead of being typed into the drawing.
        if (c != WXK_NONE && c >= 32 && c < 0x10000 && !event.ControlDown() && !event.AltDown())
            OnChar((UINT)c, 1, 0);
        else
            event.Skip();
    }
}

BOOL CZarnView::IsDocActive() const
{
    CZarnDoc* pDoc = GetDocument();
    // A view without a document counts as inactive, so two null pointers do not compare as a
    // match.
    return pDoc && GetActiveDoc() == pDoc;
}

void CZarnView::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (!IsDocActive()) return;
    if (m_pWnd) m_pWnd->SetFocus();
    const CZarnSettings& cfg = ZarnSettings();
    int nMode = GetUIMode();
    // Cleared at each press, so a mark left by an earlier creation cannot switch the mode on this
    // press's release.
    m_bReturnToSelect = 0;
    // Text that typing in a select mode opened is ended by the press, which
    // then belongs to that select mode: the label tool that the typing took
    // up is not left armed for it or the next press.
    const int nTypedFrom = IsEditingText() ? m_nTextReturnMode : -1;
    // nTypedFrom was read before any text is closed and is -1 when no text is being edited, so a
    // text mode entered in another way keeps its tool.
    if (nMode == UIMODE_TEXT && (nTypedFrom == UIMODE_SELECT || nTypedFrom == UIMODE_SELTEXT))
    {
        CloseText();
        // The return mode is cleared before the mode changes, as the return it stood for is
        // carried out right here.
        SetTextReturnMode(-1);
        EnterUIMode(nTypedFrom, 0);
        // Read again, so that the choices below go by the mode just entered and the press reaches
        // the select tool.
        nMode = GetUIMode();
    }
    // Only marks the return; OnLButtonUp carries it out. With AutoEditOnCreate on, the figure mark
    // stays off even if SelectAfterFigureCreate is set.
    if (nMode == UIMODE_CREATE_FIGURE)
        m_bReturnToSelect = cfg.SelectAfterFigureCreate && !cfg.AutoEditOnCreate;
    else if (nMode == UIMODE_CREATE_CONNECTOR)
        m_bReturnToSelect = cfg.SelectAfterConnectorCreate;
    // A press on the view takes the focus from an open text editor.
    CloseText();
    switch (nMode)
    {
    case UIMODE_SELTEXT:
        // The text tool gets the first offer. With Shift held it is passed over, so that Shift can
        // resize or start a rubber band.
        if (!IsShiftKeyDown() && OpenTextAtPoint(DPtoLPPoint(pt.x, pt.y), pt)) break;
        SelectToolLButtonDown(nFlags, pt.x, pt.y);
        break;
    case UIMODE_SELECT:
        SelectToolLButtonDown(nFlags, pt.x, pt.y);
        break;
    case UIMODE_CREATE_FIGURE:
        FigureToolLButtonDown(nFlags, pt.x, pt.y);
        break;
    case UIMODE_ZOOM:
        ZoomToolLButtonDown(nFlags, pt);
        break;
    case UIMODE_CONPT_TOOL:
        ConPtToolLButtonDown(nFlags, pt);
        break;
    case UIMODE_TEXT:
        OnTextModeLButtonDown(nFlags, pt);
        break;
    case UIMODE_CREATE_CONNECTOR:
        // The connector mode is shared by two tools; while the fragment tool is active it gets the
        // presses and moves, and the release handler does nothing for it.
        if (IsFragmentToolActive())
            FragmentToolLButtonDown(nFlags, pt.x, pt.y);
        else
            ConnectorToolLButtonDown(nFlags, pt.x, pt.y);
        break;
    default:
        break;
    }
}

void CZarnView::OnLButtonUp(UINT nFlags, CPoint pt)
{
    // Comes before the test for the active document, so the release ends the timer even when the
    // document is no longer the active one.
    StopAutoScroll(pt, TRUE);
    if (!IsDocActive()) return;
    // Kept in a local, because a tool's release handler may change the mode and the return below
    // goes by the mode the release came in.
    const int nMode = GetUIMode();
    switch (nMode)
    {
    case UIMODE_SELECT:
    case UIMODE_SELTEXT:
        SelectToolLButtonUp(nFlags, pt.x, pt.y);
        break;
    case UIMODE_CREATE_FIGURE:
        FigureToolLButtonUp(nFlags, pt.x, pt.y);
        break;
    case UIMODE_ZOOM:
        ZoomToolLButtonUp(nFlags, pt);
        break;
    case UIMODE_CONPT_TOOL:
        ConPtToolLButtonUp(nFlags, pt);
        break;
    case UIMODE_CREATE_CONNECTOR:
        if (!IsFragmentToolActive()) ConnectorToolLButtonUp(nFlags, pt.x, pt.y);
        break;
    default:
        break;
    }
    // In connector mode the mark stays set: a release need not end the path there, as a later
    // press may do so.
    if (nMode != UIMODE_CREATE_CONNECTOR && m_bReturnToSelect)
    {
        // Cleared before the mode changes, so the return happens once for each marked press.
        m_bReturnToSelect = 0;
        ClearNewFigureFeedback(TRUE, TRUE);
        EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
        RefreshCursor();
    }
}

void CZarnView::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    if (!IsDocActive()) return;
    // Read once: if the select tool's double click changes the mode, the connector test below
    // still sees the old one and the press is not handled twice.
    const int nMode = GetUIMode();
    if (nMode == UIMODE_SELECT || nMode == UIMODE_SELTEXT) SelectToolDblClk(nFlags, pt.x, pt.y);
    // The toolkit reports a second press soon after the first as a double
    // click: for the connector tool it is the press that may end a path.
    if (nMode == UIMODE_CREATE_CONNECTOR) OnLButtonDown(nFlags, pt);
}

void CZarnView::OnMouseMove(UINT nFlags, CPoint pt)
{
    // The window's own leave event stands for the hover tracking's
    // WM_HOVER_LEAVE (OnMouseEvent).
    StopAutoScroll(pt, FALSE);
    // An unforced stop has been tried above: it ends auto-scroll if a real move is back inside the
    // client area. An inactive view then shows just the arrow.
    if (!IsDocActive())
    {
        SetToolCursor(VCUR_ARROW);
        return;
    }
    switch (GetUIMode())
    {
    case UIMODE_SELTEXT:
        // Shift passes the text tool over just as in OnLButtonDown, so the hover shows what a
        // press would do. During a drag the text hover stays off, so the move reaches the tracking
        // chain.
        if (!IsShiftKeyDown() && !IsDragInProgress() && ShowTextHover(DPtoLPPoint(pt.x, pt.y)))
            break;
        // Takes away a frame left by an earlier text hover before the select tool handles the
        // move.
        HideTextBoxFrameFeedback();
        SelectToolMouseMove(nFlags, pt.x, pt.y);
        break;
    case UIMODE_SELECT:
        SelectToolMouseMove(nFlags, pt.x, pt.y);
        break;
    case UIMODE_CREATE_FIGURE:
        FigureToolMouseMove(nFlags, pt.x, pt.y);
        break;
    case UIMODE_ZOOM:
        // The replay flag tells the tool that this move comes from ReplayMouseMove and not from
        // the mouse.
        ZoomToolMouseMove(nFlags, pt, m_bReplaying);
        break;
    case UIMODE_CONPT_TOOL:
        ConPtToolMouseMove(nFlags, pt);
        break;
    case UIMODE_CREATE_CONNECTOR:
        if (IsFragmentToolActive())
            FragmentToolMouseMove(nFlags, pt.x, pt.y);
        else
            ConnectorToolMouseMove(nFlags, pt.x, pt.y);
        break;
    case UIMODE_TEXT:
        OnTextModeMouseMove(nFlags, pt);
        break;
    default:
        break;
    }
}

void CZarnView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Codes below 32 are control characters and type nothing.
    if (nChar < 32 || !IsDocActive()) return;
    switch (GetUIMode())
    {
    case UIMODE_SELECT:
    case UIMODE_SELTEXT:
        SelectToolChar(nChar, nRepCnt, nFlags);
        break;
    case UIMODE_TEXT:
        // A typed character carries no position, so the pointer's place is passed along.
        OnTextModeChar(nChar, PointerClientPoint());
        break;
    case UIMODE_CREATE_FIGURE:
        FigureToolChar(nChar, nRepCnt, nFlags);
        break;
    case UIMODE_CREATE_CONNECTOR:
    case UIMODE_ZOOM:
        // Typing has no use in these two modes, and the beep says so.
        InputBeep();
        break;
    default:
        break;
    }
}

void CZarnView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT nFlags)
{
    const bool bRepeat = (nFlags & 0x4000) != 0;
    // Repeats of a held Ctrl are dropped, so the figure tool hears of the key once when it goes
    // down and once, through OnKeyUp, when it comes up.
    if (nChar == VK_CONTROL && !bRepeat && GetUIMode() == UIMODE_CREATE_FIGURE)
        FigureToolCtrlKey(TRUE);
    if (nChar == VK_ESCAPE)
    {
        // Esc works in two stages: it ends a running drag, and only when there was none does it
        // act on the mode or the selection.
        if (!CancelDrag()) CancelModeOrSelection();
        return;
    }
    if (nChar < 0x25 || nChar > 0x28) return;
    bool bNudge = IsShiftKeyDown();
    // The setting swaps the two uses of the arrows: when on, Shift slides the selection and a
    // plain arrow scrolls; when off, it is the other way round.
    if (!ZarnSettings().ShiftToSlide) bNudge = !bNudge;
    static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
    // Key 0x27, the right arrow, gives index 2 and so the direction (1, 0).
    const int i = (int)nChar - 0x25;
    if (bNudge)
    {
        // Sliding changes the document and needs it active; scrolling further down has no such
        // condition.
        if (IsDocActive()) SlideSelection(dx[i], dy[i]);
        return;
    }
    const CSize c = GetClientSize();
    // A quarter of the window for each press: 800 pixels wide gives 200. A side under 4 pixels
    // gives 0, and nothing scrolls that way.
    const int qx = c.cx / 4 * dx[i], qy = c.cy / 4 * dy[i];
    if (qx != 0 || qy != 0) ScrollByDevice(qx, qy);
}

void CZarnView::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar == VK_CONTROL && GetUIMode() == UIMODE_CREATE_FIGURE) FigureToolCtrlKey(FALSE);
}

void CZarnView::OnHoverLeave()
{
    // The new figure's feedback stays while the figure is being drawn, and also when the pointer
    // is in fact still over the view.
    if (m_pNewFig && !m_bCreating && !IsCursorOverView()) ClearNewFigureFeedback(TRUE, TRUE);
    HideTextBoxFrameFeedback();
    HideConPtFeedback();
    HideLatLabelFeedback();
    HideFigLabelFeedback();
    HideConDropSpot();
    HideFlowLabelFeedback();
    HideLabelSample();
    HideConnectorSample();
}

// ---- select-mode chains ----

BOOL CZarnView::SelectToolLButtonDown(UINT /*nFlags*/, int x, int y)
{
    const CPoint p = DPtoLPPoint(x, y);
    // Both marks describe the current press, so they are reset before any handler can set them.
    m_bMovedSincePress = false;
    m_bSelectedByPress = false;
    if (IsShiftOnlyDown())
    {
        // With Shift alone, just the figure handles are offered before the rubber band, so a press
        // on a figure's body starts a band and not a move.
        if (FigureResizeLButtonDown(p)) return TRUE;
        return BeginRubberBand(p);
    }
    // In select-text mode the caller has offered the press to the text
    // tool first (OpenTextAtPoint); what reaches here selects or drags.
    if (DuplicateLButtonDown(p) || SplitConnectorClick(p) || LabelSlideLButtonDown(p) ||
        ConEndLButtonDown(p) || JunctionLButtonDown(p) || BeginReshapeDrag(p) ||
        FigureResizeLButtonDown(p) || GroupResizeLButtonDown(p) || MoveToolLButtonDown(p))
        return TRUE;
    // The rubber band comes last because it is the fallback for a press that no handle, label,
    // connector or object has claimed.
    return BeginRubberBand(p);
}

BOOL CZarnView::SelectToolMouseMove(UINT nFlags, int x, int y)
{
    const CPoint ptClient(x, y);
    // Asked first and apart from the others: it is told about replayed moves, and it returns
    // without starting auto-scroll.
    if (TrackReshapeDrag(ptClient, m_bReplaying)) return TRUE;
    if (TrackViewDrag(nFlags, ptClient) || TrackRubberBand(nFlags, ptClient) ||
        TrackFigureResize(nFlags, ptClient) || TrackGroupResize(nFlags, ptClient) ||
        TrackMoveDrag(nFlags, ptClient) || TrackJunctionDrag(nFlags, ptClient) ||
        TrackLabelSlide(nFlags, ptClient) || TrackConEndDrag(nFlags, ptClient))
    {
        // A view drag already moves the view by itself, so auto-scroll is left out for it. For the
        // others StartAutoScroll checks whether the pointer has left the window.
        if (!m_bViewDrag) StartAutoScroll(ptClient, FALSE);
        return TRUE;
    }
    // No drag took the move, so from here on it is hovering: the handlers only look for what lies
    // under the pointer.
    const CPoint p = DPtoLPPoint(x, y);
    if (HoverSplitConnector(p) || HoverConnectorEnd(p) || SetReshapeCursor(p) ||
        HoverFigureHandle(p) || HoverGroupHandle(p) || HoverObject(p))
        return TRUE;
    // The open hand stands for the Ctrl drag that the status prompt offers.
    if (IsCtrlKeyDown())
        SetToolCursor(VCUR_HAND_OPEN);
    else
    {
        SetToolCursor(VCUR_ARROW);
        SetStatusPrompt(IDS_PROMPT_CLICK_TO_SELECT);
    }
    return FALSE;
}

BOOL CZarnView::SelectToolLButtonUp(UINT /*nFlags*/, int x, int y)
{
    // A re-route started by dragging a connector's end ends on release.
    if (m_bConRedraw) return ConnectorToolLButtonUp(0, x, y);
    const CPoint p = DPtoLPPoint(x, y);
    // Each call ends its own kind of drag and reports whether it did, so the chain stops at the
    // first one that ends.
    if (EndLabelSlide(p) || EndJunctionDrag(p) || MoveToolLButtonUp(p) || EndReshapeDrag(p) ||
        EndFigureResize(p) || EndGroupResize(p) || EndViewDrag(p))
        return TRUE;
    return EndRubberBand(p);
}

BOOL CZarnView::CancelDrag()
{
    // FALSE ends the drag, TRUE, as in HideDragFeedback, only hides what it has drawn. The chain
    // stops at the first drag it cancels, and a false result lets Esc go on to the mode or
    // selection.
    return CancelRubberBand(FALSE) || CancelViewDrag(FALSE) || CancelReshapeDrag(FALSE) ||
           CancelFigureResize(FALSE) || CancelGroupResize(FALSE) || CancelMoveDrag(FALSE) ||
           CancelJunctionDrag(FALSE) || CancelLabelSlide(FALSE) || CancelFigureTool(FALSE) ||
           CancelConEndDrag(FALSE) || CancelConPtDrag(FALSE) || CancelConnectorDrawing(FALSE);
}

BOOL CZarnView::HideDragFeedback()
{
    // The reshape drag redraws the figure itself: nothing of it to hide.
    if (CancelReshapeDrag(TRUE)) return TRUE;
    return CancelRubberBand(TRUE) || CancelViewDrag(TRUE) || CancelFigureResize(TRUE) ||
           CancelGroupResize(TRUE) || CancelMoveDrag(TRUE) || CancelJunctionDrag(TRUE) ||
           CancelLabelSlide(TRUE) || CancelFigureTool(TRUE) || CancelConEndDrag(TRUE) ||
           CancelConPtDrag(TRUE) || CancelConnectorDrawing(TRUE);
}

BOOL CZarnView::IsDragInProgress() const
{
    // Right presses and the text hover are held back by this test. A new kind of drag needs its
    // flag here, or a menu could open in the middle of it.
    return m_bRubberBand || m_bMoving || m_bDupPending || m_bLabelSlide || m_bJunctionDrag ||
           m_bViewDrag || m_bZoomRect || m_bFigResize || m_bGroupResize || m_bCreating ||
           m_bReshaping || m_bConPtDragging || m_bConDrawing || m_bConRedraw;
}

void CZarnView::UpdateStatusPrompt()
{
    RegisterInputStrings();
    CString s;
    if (GetFigureToolPrompt(s) || GetFigureResizePrompt(s) || GetGroupResizePrompt(s) ||
        GetRubberBandPrompt(s) || GetMovePrompt(s))
    {
        // A tool may claim the prompt with an empty text; the bar then keeps what it shows and the
        // default is not put in its place.
        if (!s.IsEmpty()) ShellWindows().SetStatusBarText(s);
        return;
    }
    ShellWindows().SetStatusBarText(LoadStringText(IDS_PROMPT_ALT_MENUS));
}

// ---- auto-scroll ----

void CZarnView::StartAutoScroll(CPoint pt, BOOL bForce)
{
    // Document windows are tabs: the active one always fills the frame.
    if (m_nAutoScrollTimer || IsActiveViewEditingText()) return;
    // A force call skips the pointer tests below, but not this one: a running timer is not started
    // again, and text editing keeps auto-scroll off.
    if (!bForce)
    {
        // Replayed moves do not start the timer, and without mouse capture a pointer outside the
        // window is not dragging.
        if (m_bReplaying || !wxWindow::GetCapture()) return;
        const CSize c = GetClientSize();
        if (CRect(0, 0, c.cx, c.cy).PtInRect(pt)) return;
    }
    // Made on first use and kept when stopped, so later drags start the same timer again.
    if (!m_pAutoScroll) m_pAutoScroll = new CAutoScrollTimer(this);
    m_pAutoScroll->Start(kAutoScrollPeriod);
    m_nAutoScrollTimer = kAutoScrollTimerId;
}

void CZarnView::StopAutoScroll(CPoint pt, BOOL bForce)
{
    if (!m_nAutoScrollTimer) return;
    const CSize c = GetClientSize();
    // An unforced stop needs a real move back inside the client area. Replayed moves come from the
    // timer's own steps and must not end it.
    if (!bForce && (m_bReplaying || !CRect(0, 0, c.cx, c.cy).PtInRect(pt))) return;
    if (m_pAutoScroll) m_pAutoScroll->Stop();
    m_nAutoScrollTimer = 0;
}

void CZarnView::AutoScrollStep()
{
    if (!m_pWnd) return;
    // The pointer is read afresh at each tick, so scrolling goes on while the mouse rests outside
    // the window and sends no moves.
    const wxPoint wp = m_pWnd->ScreenToClient(wxGetMousePosition());
    const CSize c = GetClientSize();
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    const CRect& w = m_rcWorkspace;
    int lw = 0, lh = 0;
    GetLogicalClientSize(lw, lh);
    // A twelfth of the shorter side in pixels: a window of 960 by 600 gives 50.
    int step = std::min(c.cx, c.cy) / 12;
    int dx = 0, dy = 0;
    if (wp.x < 0)
    {
        // Limits the step to the workspace left on this side: with 20 pixels left a step of 50
        // becomes 20, and dx is -20.
        step = std::min(step, LPtoDPX(a.x - w.left));
        dx = -step;
    }
    else if (wp.x >= c.cx)
    {
        // Stops one pixel short of the far edge: 30 pixels left allow a step of 29. With nothing
        // left the step is negative and is raised to 0 below.
        step = std::min(step, LPtoDPX(w.right - lw - a.x) - 1);
        dx = step;
    }
    if (wp.y < 0)
    {
        // The step may already have been cut for the horizontal axis, and this can only cut it
        // further.
        step = std::min(step, LPtoDPX(a.y - w.top));
        dy = -step;
    }
    else if (wp.y >= c.cy)
    {
        step = std::min(step, LPtoDPX(w.bottom - lh - a.y) - 1);
        dy = step;
    }
    // A step limited on one axis limits the other.
    if (dx) dx = dx < 0 ? -std::max(0, step) : std::max(0, step);
    // Both axes use the final step, so a diagonal scroll keeps its direction: 50 across and 15 up
    // becomes 15 on both.
    if (dy) dy = dy < 0 ? -std::max(0, step) : std::max(0, step);
    // The pointer is inside, or the edge is reached. The timer keeps ticking, so moving the
    // pointer to another side can still scroll.
    if (dx == 0 && dy == 0) return;
    // What the drag has drawn must go before the picture shifts under it; the replayed move at the
    // end lets the tool draw it at the new place.
    HideDragFeedback();
    // A scroll that fails ends the timer, but the replay still runs to bring the hidden feedback
    // back.
    if (!ScrollByDevice(dx, dy)) StopAutoScroll(CPoint(wp.x, wp.y), TRUE);
    ReplayMouseMove();
}

void CZarnView::ReplayMouseMove()
{
    if (!m_pWnd) return;
    // Comes before the replayed move, so the tool's feedback is drawn after the pending area and
    // not under it.
    RenderPendingArea();
    const wxPoint wp = m_pWnd->ScreenToClient(wxGetMousePosition());
    // Set just for this call: while it is on, StartAutoScroll and an unforced StopAutoScroll leave
    // the timer as it is.
    m_bReplaying = true;
    OnMouseMove(0x0001, CPoint(wp.x, wp.y));
    m_bReplaying = false;
}

// ---- right button and context menus ----

void CZarnView::OnRButtonDown(UINT nFlags, CPoint pt)
{
    // No menu or mode change may cut into a running drag. Unlike the left button, this needs a
    // document but not an active one.
    if (!GetDocument() || IsDragInProgress()) return;
    switch (GetUIMode())
    {
    // For the figure, text and zoom tools the right button is the way back to selecting and opens
    // no menu.
    case UIMODE_CREATE_FIGURE:
        CloseText();
        ClearNewFigureFeedback(TRUE, TRUE);
        BackToSelect();
        return;
    case UIMODE_TEXT:
    case UIMODE_ZOOM:
        CloseText();
        BackToSelect();
        return;
    case UIMODE_CREATE_CONNECTOR:
        ConnectorContextMenu(pt.x, pt.y);
        return;
    case UIMODE_CONPT_TOOL:
        ConPtToolRButtonDown(nFlags, pt);
        return;
    default:
        SelectContextMenu(pt.x, pt.y);
        return;
    }
}

void AppendMainMenuItem(wxMenu* pMenu, const char* pszTitle, UINT nId, const char* pszSubTitle)
{
    if (!pMenu) return;
    // A null title asks for a separator. It is dropped while the menu is empty, so a menu does not
    // open with a line.
    if (!pszTitle)
    {
        if (pMenu->GetMenuItemCount() > 0) pMenu->AppendSeparator();
        return;
    }
    wxMenuBar* pBar = MainMenuBar(nullptr);
    if (!pBar) return;
    wxMenu* pTop = nullptr;
    // Titles are compared whole, "&" marks included, so a caller has to pass the exact label of
    // the menu bar.
    for (size_t i = 0; i < pBar->GetMenuCount() && !pTop; ++i)
        if (pBar->GetMenuLabel(i) == wxString(pszTitle)) pTop = pBar->GetMenu(i);
    if (!pTop) return;
    wxMenu* pIn = pTop;
    if (pszSubTitle)
    {
        // Cleared first, so a submenu that is not found ends the call instead of falling back to
        // the top menu.
        pIn = nullptr;
        for (wxMenuItem* pItem : pTop->GetMenuItems())
            if (pItem->GetSubMenu() && pItem->GetItemLabel() == wxString(pszSubTitle))
            {
                pIn = pItem->GetSubMenu();
                break;
            }
        if (!pIn) return;
    }
    const int nWxId = WxIdOfCommand(nId);
    // Looks among the direct children only; an item inside a submenu is found when that submenu's
    // title is passed.
    wxMenuItem* pFound = pIn->FindChildItem(nWxId);
    if (!pFound) return;
    wxString text = PlainMenuText(pFound->GetItemLabel());
    if (text.length() > 255) text.Truncate(255);
    // The copy keeps the item's kind: a tick item stays one, so the update
    // pass can tick it.
    pMenu->Append(nWxId, text, wxEmptyString, pFound->GetKind());
}

void CZarnView::ShowToolMenu(wxMenu* pMenu, CPoint ptClient)
{
    // Takes ownership: the menu shown before is freed here and this one lives until the next call,
    // so callers must not delete it or use it after that.
    m_pLastMenu.reset(pMenu);
    if (!pMenu || pMenu->GetMenuItemCount() == 0)
    {
        // A menu left empty because none of its items applied gives a beep instead of a blank
        // popup.
        InputBeep();
        return;
    }
    // With m_bShowMenus off the menu is still built and kept in m_pLastMenu, just not shown.
    if (!m_bShowMenus || !m_pWnd) return;
    // Popped up on the top window, so that window receives the chosen command; the view's own
    // window stands in when there is none.
    wxWindow* pOwner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!pOwner) pOwner = m_pWnd;
    // The point goes through screen coordinates from the view to the owner, 2 pixels right and
    // down of the pointer: a press at (100, 50) uses (102, 52).
    const wxPoint at =
        pOwner->ScreenToClient(m_pWnd->ClientToScreen(wxPoint(ptClient.x + 2, ptClient.y + 2)));
    pOwner->PopupMenu(pMenu, at);
}
