// The connection-point tool of the view: clicking on a figure adds a point
// there (or grabs the point under the pointer and drags it within its
// figure), and the right button offers deleting and adding points. Every
// change is one undo step of the document's connection-point operations.
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/render/diagram/figure_draw.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// The handlers that show prompts or menu texts call this first; the static flag turns every call
// after the first into an immediate return.
void RegisterConPtToolStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_PROMPT_CONPT_TOOL, "Click on a figure to add or move connection points"},
        {IDS_PROMPT_CONPT_DRAG, "Click to drag the connection point"},
        {IDS_PROMPT_CONPT_ADD, "Click to add a connection point"},
        {IDS_MENU_DELETE_CONPT, "Delete Connection Point"},
        {IDS_MENU_ADD_CONPT, "Add Connection Point"},
        {IDS_MENU_CONPT_PROPERTIES, "Connection Point Properties"},
    });
}

// Sounds through the shell when there is one and falls back to the toolkit's bell, so a refused
// click is also heard without a shell.
void ConPtBeep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONWARNING);
    else
        wxBell();
}

// The list index of a point, for the highlight.
int IndexOfConPt(const CFigure* pFig, int nId)
{
    // A missing figure or a figure without a point list gives -1; passing FALSE reads the list the
    // figure already has.
    const CConPtList* pList = pFig ? GetConPtList(*pFig, FALSE) : nullptr;
    return pList ? pList->FindIndexById(nId) : -1;
}
} // namespace

// These are the same three commands that IsConPtCommandEnabled answers for and OnConPtCommand
// carries out, so a new menu command has to be added in all three places.
bool IsConPtToolCommand(UINT nId)
{
    return nId == ID_DELETE_CONPT || nId == ID_ADD_CONPT || nId == ID_CONPT_PROPERTIES;
}

CFigure* CZarnView::ConPtFigureAt(CPoint p)
{
    // With a tolerance the hit test passes over figures that take no
    // connections and over labels tied to a figure; a connector found
    // counts as nothing.
    CZarnDoc* pDoc = GetDocument();
    CDiagramObject* pObj =
        pDoc ? pDoc->FindObjAt(p.x, p.y, m_nHandleSize, FALSE, -1, FALSE, FALSE, nullptr, FALSE)
             : nullptr;
    // The kind is tested before the cast, so a hit of another kind comes back as NULL, just like
    // empty space.
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

// Hover feedback looks for a point twice: first at the raw pointer position, then at the position
// snapped by the document. The result decides between highlighting a point, previewing a new one
// and showing nothing.
void CZarnView::ConPtToolMouseMove(UINT nFlags, CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    RegisterConPtToolStrings();
    // A running drag answers nonzero even when its mark did not move, which keeps the hover
    // highlight and the prompts below out of the drag.
    if (ConPtToolDrag(nFlags, pt)) return;
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    POINT snapped = p;
    DocSnapPoint(*pDoc, snapped, nullptr);
    CPoint s(snapped);
    // A highlight drawn now would be painted over by the pending repaint.
    const bool bPending = !m_rgnRender.IsEmpty();
    UINT nPrompt = IDS_PROMPT_CONPT_TOOL;
    if (CFigure* pFig = ConPtFigureAt(p))
    {
        CFigure* pOn = pFig;
        int nId = FindConPtAt(*pFig, p, m_nHandleSize, 0);
        CFigure* pAtSnap = nullptr;
        // The snapped place may lie on another figure, so pOn follows it. pAtSnap stays NULL when
        // a point was already found at the pointer.
        if (nId == -1 && (pAtSnap = ConPtFigureAt(s)) != nullptr)
        {
            nId = FindConPtAt(*pAtSnap, s, m_nHandleSize, 0);
            pOn = pAtSnap;
        }
        if (nId != -1 && !bPending)
        {
            ShowConPtFeedback(pOn, IndexOfConPt(pOn, nId), FALSE, nullptr, CPoint());
            const CConPt* pPoint = GetConPtList(*pOn, FALSE)->FindById(nId);
            if (pPoint && !pPoint->m_strName.IsEmpty())
            {
                // A named point shows its name in the status bar. The early return is needed
                // because SetStatusPrompt at the end would replace the name.
                ShellWindows().SetStatusBarText(pPoint->m_strName);
                SetToolCursor(VCUR_CONNECTOR_FREE);
                return;
            }
            nPrompt = IDS_PROMPT_CONPT_DRAG;
        }
        else if (nId == -1 && pAtSnap && !bPending)
        {
            // The preview place goes through SnapConPtPoint just as in the button-down handler.
            // The index -2 is passed together with a position, where the highlight of an existing
            // point passes its list index and an empty position.
            SnapConPtPoint(*pDoc, s, pAtSnap);
            ShowConPtFeedback(pAtSnap, -2, FALSE, nullptr, s);
            nPrompt = IDS_PROMPT_CONPT_ADD;
        }
        else
            HideConPtFeedback();
    }
    else
        HideConPtFeedback();
    SetToolCursor(VCUR_CONNECTOR_FREE);
    SetStatusPrompt(nPrompt);
}

// A press on an existing point starts a drag, which changes the document at the release; a press
// elsewhere on a figure adds the point at once.
void CZarnView::ConPtToolLButtonDown(UINT /*nFlags*/, CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || m_bConPtDragging) return;
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    POINT snapped = p;
    DocSnapPoint(*pDoc, snapped, nullptr);
    CPoint s(snapped);
    CFigure* pFig = ConPtFigureAt(p);
    // Junctions take no points from this tool; the Add command of the menu is disabled for them by
    // the same test.
    if (!pFig || pFig->IsJunction())
    {
        ConPtBeep();
        return;
    }
    SnapConPtPoint(*pDoc, s, pFig);
    CFigure* pOn = pFig;
    int nId = FindConPtAt(*pFig, p, m_nHandleSize, 0);
    if (nId == -1)
    {
        // Snapping may have moved the place off the figure that was hit, so the figure is looked
        // up again at the snapped place. If none is there, the press ends without a beep.
        pOn = ConPtFigureAt(s);
        if (!pOn) return;
        SnapConPtPoint(*pDoc, s, pOn);
        if (pOn->IsJunction())
        {
            ConPtBeep();
            return;
        }
        nId = FindConPtAt(*pOn, s, m_nHandleSize, 0);
        if (nId == -1)
        {
            DiagLog("USER  Add connection point\n");
            if (!AddConPt(*pDoc, pOn, s.x, s.y, nullptr, 0)) ConPtBeep();
            return;
        }
    }
    // The drag is held in members until the release. Start and last position are client pixels,
    // and being equal they mean that nothing has moved yet.
    m_nConPtDragId = nId;
    m_pConPtDragFig = pOn;
    m_ptConPtDragStart = m_ptConPtDragLast = pt;
    m_bConPtDragMoved = false;
    m_bConPtMarkShown = false;
    m_bConPtDragging = true;
    // With the mouse captured, the moves and the release still arrive when the pointer has left
    // the window.
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
}

// Callers remove the mark by drawing it a second time at the same place, so every draw needs its
// matching second draw, and m_bConPtMarkShown keeps track of that.
void CZarnView::DrawConPtDragMark(CPoint ptLogical)
{
    if (!EnsureSurface()) return;
    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    const CPoint d = LPtoDPPoint(ptLogical.x, ptLogical.y);
    DrawConPointMarker(&dc, d.x, d.y, 2);
    dc.Flush();
    // The right and bottom edges are exclusive, hence 7 against 6: a mark at (100, 50) flushes
    // pixels 94 to 106 across and 44 to 56 down.
    FlushSurfaceRect(CRect(d.x - 6, d.y - 6, d.x + 7, d.y + 7));
}

// Returns 0 when no drag is running and 1 otherwise, also when the move was ignored.
int CZarnView::ConPtToolDrag(UINT /*nFlags*/, CPoint pt)
{
    if (!m_bConPtDragging) return 0;
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return 1;
    POINT snapped = DPtoLPPoint(pt.x, pt.y);
    DocSnapPoint(*pDoc, snapped, nullptr);
    SetToolCursor(VCUR_CONNECTOR_FREE);
    // Only places over the dragged figure count.
    if (ConPtFigureAt(CPoint(snapped)) != m_pConPtDragFig) return 1;
    // Until the first accepted move, the pointer has to travel at least DoubleClickWidth() pixels,
    // so a slightly shaky click on a point does not shift it. Later moves may be of any size.
    if (!m_bConPtDragMoved && CalcDistanceRounded(m_ptConPtDragStart, pt) < DoubleClickWidth())
        return 1;
    CPoint ptNew;
    // The offset from the press is passed, not the pointer position, so a point grabbed a little
    // off its centre does not jump to the pointer.
    if (!CalcDraggedConPtPos(*pDoc, m_pConPtDragFig, m_nConPtDragId,
                             DPtoLPX(pt.x - m_ptConPtDragStart.x),
                             DPtoLPX(pt.y - m_ptConPtDragStart.y), ptNew))
        return 1;
    if (m_bConPtMarkShown && ptNew == m_ptConPtMark) return 1;
    // The old mark has to be drawn over before m_ptConPtMark takes the new place, or it would stay
    // on the screen.
    if (m_bConPtMarkShown) DrawConPtDragMark(m_ptConPtMark);
    m_ptConPtDragLast = pt;
    DrawConPtDragMark(ptNew);
    m_ptConPtMark = ptNew;
    m_bConPtMarkShown = true;
    m_bConPtDragMoved = true;
    return 1;
}

// The release position is ignored; the point goes where the last accepted move put the mark. A
// press and release without such a move changes nothing.
void CZarnView::ConPtToolLButtonUp(UINT /*nFlags*/, CPoint /*pt*/)
{
    if (!m_bConPtDragging) return;
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pConPtDragFig;
    const int nId = m_nConPtDragId;
    // The flag, the offset, the figure and the id are all read before CancelConPtDrag, which
    // resets most of them.
    const bool bMove = m_bConPtDragMoved && m_ptConPtDragLast != m_ptConPtDragStart;
    const CPoint offset(DPtoLPX(m_ptConPtDragLast.x - m_ptConPtDragStart.x),
                        DPtoLPX(m_ptConPtDragLast.y - m_ptConPtDragStart.y));
    CancelConPtDrag(FALSE);
    CPoint ptTo;
    // This repeats the calculation of the drag with the same offset, so the point lands where the
    // mark was.
    if (bMove && pDoc && pFig && GetConPtList(*pFig, FALSE) &&
        CalcDraggedConPtPos(*pDoc, pFig, nId, offset.x, offset.y, ptTo))
    {
        DiagLog("USER  Move connection point\n");
        MoveConPt(*pDoc, pFig, nId, ptTo.x, ptTo.y);
    }
}

// With bHide just the mark is taken off and the drag goes on: the next accepted move draws it
// again, as m_bConPtMarkShown is off. Without it the capture and the drag state are given up as
// well. Returns FALSE when no drag was running.
BOOL CZarnView::CancelConPtDrag(BOOL bHide)
{
    if (!m_bConPtDragging) return FALSE;
    if (m_bConPtMarkShown) DrawConPtDragMark(m_ptConPtMark);
    m_bConPtMarkShown = false;
    if (bHide) return TRUE;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bConPtDragging = false;
    m_bConPtDragMoved = false;
    m_nConPtDragId = -1;
    m_pConPtDragFig = nullptr;
    return TRUE;
}

void CZarnView::ConPtToolRButtonDown(UINT /*nFlags*/, CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    if (m_bConPtDragging || !pDoc) return;
    RegisterConPtToolStrings();
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    CFigure* pFig = ConPtFigureAt(p);
    if (!pFig) return;
    // The figure, the point and the place are kept for the commands chosen from the menu. They
    // must be set before the items are added, since IsConPtCommandEnabled reads them.
    m_pConPtMenuFig = pFig;
    m_nConPtMenuId = FindConPtAt(*pFig, p, m_nHandleSize, 0);
    m_ptConPtMenu = p;
    SnapConPtPoint(*pDoc, m_ptConPtMenu, pFig);
    if (m_nConPtMenuId != -1)
        ShowConPtFeedback(pFig, IndexOfConPt(pFig, m_nConPtMenuId), FALSE, nullptr, CPoint());
    auto* pMenu = new wxMenu;
    auto append = [&](UINT nId, UINT nText, bool bEnable)
    { pMenu->Append(WxIdOfCommand(nId), LoadStringText(nText))->Enable(bEnable); };
    // A right click away from the points leaves the id at -1, and the menu then has no Delete
    // item.
    if (m_nConPtMenuId != -1)
        append(ID_DELETE_CONPT, IDS_MENU_DELETE_CONPT, IsConPtCommandEnabled(ID_DELETE_CONPT));
    append(ID_ADD_CONPT, IDS_MENU_ADD_CONPT, IsConPtCommandEnabled(ID_ADD_CONPT));
    append(ID_CONPT_PROPERTIES, IDS_MENU_CONPT_PROPERTIES,
           IsConPtCommandEnabled(ID_CONPT_PROPERTIES));
    if (m_pWnd)
    {
        // ContextMenuPoint() is given screen coordinates, unlike pt, which is relative to the
        // window.
        const wxPoint at = m_pWnd->ClientToScreen(wxPoint(pt.x, pt.y));
        ContextMenuPoint() = CPoint(at.x, at.y);
    }
    ShowToolMenu(pMenu, pt);
    HideConPtFeedback();
}

BOOL CZarnView::IsConPtCommandEnabled(UINT nId)
{
    CZarnDoc* pDoc = GetDocument();
    // The menu's figure, while it is still in the document.
    CFigure* pFig = pDoc && pDoc->m_pObjList && pDoc->m_pObjList->Contains(m_pConPtMenuFig)
                        ? m_pConPtMenuFig
                        : nullptr;
    if (!pFig) return FALSE;
    // The properties open on the figure sheet, when there is one.
    if (nId == ID_CONPT_PROPERTIES) return FigPropsSheet().run != nullptr;
    // A point can be deleted while no connection uses it; a single attached connection disables
    // the command.
    if (nId == ID_DELETE_CONPT)
        return m_nConPtMenuId != -1 && HasConPt(*pFig, m_nConPtMenuId) &&
               CountConnectionsAtConPt(*pDoc, pFig, m_nConPtMenuId) == 0;
    if (nId == ID_ADD_CONPT) return !pFig->IsJunction() && !IsConPtListFull(*pFig);
    return FALSE;
}

// The figure was remembered at the right click and may have left the document since, so its
// pointer is looked up in the object list before it is used.
void CZarnView::OnDeleteConPt()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || m_nConPtMenuId == -1 || !pDoc->m_pObjList ||
        !pDoc->m_pObjList->Contains(m_pConPtMenuFig))
        return;
    DiagLog("USER  Delete connection point\n");
    DeleteConPt(*pDoc, m_pConPtMenuFig, m_nConPtMenuId);
}

void CZarnView::OnAddConPt()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_pObjList || !pDoc->m_pObjList->Contains(m_pConPtMenuFig)) return;
    DiagLog("USER  Add connection point\n");
    // The place is the one saved at the right click, not where the pointer stands after choosing
    // the menu item.
    if (!AddConPt(*pDoc, m_pConPtMenuFig, m_ptConPtMenu.x, m_ptConPtMenu.y, nullptr, 0))
        ConPtBeep();
}

namespace
{
// The figure sheet's Connect page.
constexpr int kConnectPage = 2;

// Connection Point Properties: the menu's figure alone selected, its
// Properties open on the Connect page with the menu's point shown first
// (the first point when the menu was opened away from the points); the
// selection is cleared afterwards.
void OnConPtProperties(CZarnView& view, CFigure* pFig, int nConPtId)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc || !pDoc->m_pObjList || !pDoc->m_pObjList->Contains(pFig)) return;
    DiagLog("USER  Connection point properties\n");
    // ShowFigProps is not given the figure, so the selection has to be made first to tell it which
    // one is meant.
    pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
    ShowFigProps(view, 0, nullptr, kConnectPage, nConPtId);
    pDoc->ClearSelection(TRUE);
}
} // namespace

// Carries out a menu command on the figure and point remembered by the last right click; other ids
// are ignored.
void CZarnView::OnConPtCommand(UINT nId)
{
    if (nId == ID_DELETE_CONPT)
        OnDeleteConPt();
    else if (nId == ID_ADD_CONPT)
        OnAddConPt();
    else if (nId == ID_CONPT_PROPERTIES)
        OnConPtProperties(*this, m_pConPtMenuFig, m_nConPtMenuId);
}
