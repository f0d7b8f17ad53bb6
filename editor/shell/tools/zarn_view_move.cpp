// The select mode's move tools: moving the selection (snapped to the grid
// when it lies on it, kept inside the workspace, a single figure dropped
// into a flow), a duplicate of it with Ctrl, a connector or lateral label
// along its connector, a junction, and the whole view (Ctrl on empty
// space). Each draws XOR feedback while it runs and applies its change as
// one undo step on release.
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/layout/fig_margins.h"
#include "editor/model/flows/doc_junctions.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/feedback/drag_feedback.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/common/units.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <wx/app.h>
#include <wx/mdi.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// GetMovePrompt passes the same arguments to the inch and the centimetre text of a pair, so both
// must keep the same number and order of %.2f fields.
constexpr UINT IDS_MOVE_RECT = 583;
constexpr UINT IDS_MOVE_RECT_CM = 590;
constexpr UINT IDS_MOVE_CENTRE_CM = 593;
constexpr UINT IDS_MOVE_CENTRE = 594;
constexpr UINT IDS_KEY_ESC_CANCEL = 731;
constexpr UINT IDS_KEY_CTRL_FREEFORM = 742;
constexpr UINT IDS_FLOW_LABEL_FIXED = 754;
constexpr UINT IDS_DRAG_LABEL = 779;
constexpr UINT IDS_DROP_CON_LABEL = 780;
constexpr UINT IDS_DROP_FIG_LABEL = 781;
constexpr UINT IDS_DROP_FLOW_LABEL = 782;
constexpr UINT IDS_DROP_INTO_FLOW = 789;

// Both BeginMoveDrag and GetMovePrompt call this before they load a text; the static flag makes
// every call after the first one cheap and keeps the table from being registered twice.
void RegisterMoveStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_MOVE_RECT, "Left: %.2f\"  Top: %.2f\"  Right: %.2f\"  Bottom: %.2f\""},
        {IDS_MOVE_RECT_CM, "Left: %.2f cm  Top: %.2f cm  Right: %.2f cm  Bottom: %.2f cm"},
        {IDS_MOVE_CENTRE_CM, "X: %.2f cm  Y: %.2f cm"},
        {IDS_MOVE_CENTRE, "X: %.2f\"  Y: %.2f\""},
        {IDS_KEY_ESC_CANCEL, "ESC: cancel"},
        {IDS_KEY_CTRL_FREEFORM, "CTRL: freeform"},
        {IDS_FLOW_LABEL_FIXED, "Moving a flow label is not allowed.  You must detach it first."},
        {IDS_DRAG_LABEL, "Drag label"},
        {IDS_DROP_CON_LABEL, "Drop to attach as connector label"},
        {IDS_DROP_FIG_LABEL, "Drop to attach as figure label"},
        {IDS_DROP_FLOW_LABEL, "Drop to attach as flow label"},
        {IDS_DROP_INTO_FLOW, "DROP: insert into flow"},
    });
}

// Accepts null, so the result of a hit test can be passed in directly. The kind is checked before
// the cast, and a connector gives null.
CFigure* AsFigure(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

CConnector* AsConnector(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}

void ViewBeep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

// Without a shell nothing is shown, so the caller must not count on the user having seen the
// message.
void ShowMessage(UINT nId)
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox(LoadStringText(nId), MB_ICONEXCLAMATION);
}

// The copy a Ctrl-drag moves, as one undo step: an object the press
// selected goes with what belongs to it (a connector with its whole chain,
// a figure with its labels, pins and group), a selection found in place
// goes as Copy would take it. The copies become the selection.
bool DuplicateForDrag(CZarnDoc& doc, bool bSelectedByPress)
{
    // One pass finds both the first object and the first connector. When the press made the
    // selection, a connector anywhere in it decides, because its whole chain has to be copied;
    // only without one is the first object marked with what is related to it.
    CDiagramObject* pFirst = nullptr;
    CConnector* pFirstCon = nullptr;
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (!pFirst) pFirst = pObj;
        if (!pFirstCon) pFirstCon = AsConnector(pObj);
    }
    if (!pFirst) return false;
    if (!bSelectedByPress)
        MarkSelectionForCopy(doc);
    else if (pFirstCon)
        MarkConChainFrom(doc, pFirstCon, TRUE);
    else
        MarkObjWithRelated(doc, pFirst);
    // Without marks there is nothing to copy. The false result makes TrackMoveDrag stop before it
    // suspends undo or begins a move.
    if (!doc.m_bMarksSet) return false;
    DiagLog("USER  Duplicate\n");
    DuplicateSelectionInPlace(doc);
    return doc.GetSelectedCount() > 0;
}
} // namespace

// ---- feedback of the move set ----

void CZarnView::DrawMoveSetFeedback(CPoint offset)
{
    // The drawing is XOR, so a second call with the same offset takes the first one off again.
    // Every erase must therefore pass the offset last drawn, and m_pFlowCon, the moving figure and
    // the document must still be as they were at the drawing; otherwise traces stay on the screen.
    CZarnDoc* pDoc = GetDocument();
    CDC dc;
    if (!pDoc || !pDoc->m_pMoveSet || !BeginFeedback(dc)) return;
    // Every object where the release will put it: the same locks and the
    // same snapping as the move; a sliding label on its connector.
    if (m_bLabelSlide && m_pMovingLabel)
        MoveFigWithLabelSnap(*pDoc, &dc, CTrackDrawInfo(), &dc, m_pMovingLabel, offset.x, offset.y);
    else
    {
        // A figure that will drop into a flow shows the flow's chain inside
        // its outline.
        CConnector* pFlow = m_pMovingFig && m_bFlowInsert ? m_pFlowCon : nullptr;
        DragMoveSet(*pDoc, &dc, CTrackDrawInfo(), &dc, offset.x, offset.y, FALSE, FALSE,
                    pFlow ? m_pMovingFig : nullptr, pFlow);
    }
    const CSize c = GetClientSize();
    EndFeedback(dc, CRect(0, 0, c.cx, c.cy));
}

// Cutting the count back drops the guides of the previous position before new ones are added. With
// 3 guides from the press and 2 found on the last move, the count goes from 5 back to 3 and grows
// again from there; without the cut the old guides would pile up and keep pulling.
void CZarnView::CollectMoveGuides(CPoint offset)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !m_pMovingFig) return;
    // The guides found at the press stay; the level and upright connectors
    // near the moved centre are looked for again.
    pDoc->m_nSnapGuideCount = m_nFixedGuides;
    CollectConSnapGuides(*pDoc, m_pMovingFig->GetCenter() + offset, TRUE);
}

// ---- move ----

BOOL CZarnView::MoveToolLButtonDown(CPoint p)
{
    // Only an object that is already selected starts a move here. For anything else the result is
    // FALSE and the press stays open to the caller.
    CZarnDoc* pDoc = GetDocument();
    CDiagramObject* pObj = ObjectAt(p, TRUE);
    if (CConnector* pCon = AsConnector(pObj))
    {
        // A press within twice the handle size of an end is not a move, whether the connector is
        // selected or not. A grouped connector skips this test and can be moved by its ends as
        // well.
        if (!pCon->IsGrouped() && pCon->HitTestEndGrip(p, 2 * m_nHandleSize) != 0) return FALSE;
        if (pCon->IsSelected())
        {
            pDoc->SelectConnector(pCon, 2, FALSE, FALSE);
            RenderPendingArea();
            DeferPendingPaint();
            return BeginMoveDrag(p);
        }
    }
    else if (CFigure* pFig = AsFigure(pObj))
    {
        // A hit on a handle of an ungrouped figure is refused, because it does not mean a move; a
        // grouped figure moves wherever it is pressed.
        if (pFig->IsSelected() && (pFig->IsGrouped() || pFig->HitTestHandle(p, m_nHandleSize) == 0))
        {
            RenderPendingArea();
            return BeginMoveDrag(p);
        }
    }
    ShellWindows().SetStatusBarText("");
    return FALSE;
}

// Sets up a move from a plain press, from a Ctrl-drag whose copy was just made, and from another
// view that hands its drag over. TRUE does not prove that a move is running: for a lone flow label
// and for a junction m_bMoving is false on return, so callers that go on must test the flag.
BOOL CZarnView::BeginMoveDrag(CPoint p)
{
    RegisterMoveStrings();
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    ClearLabelTarget();
    m_pMovingLabel = m_pMovingFig = nullptr;
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, FALSE, TRUE);
    CDiagramObject* pSingle = pDoc->GetSingleMovingObj();
    // A message level at a moving lifeline keeps it level.
    pDoc->m_nSnapGuideCount = 0;
    CollectSeqMsgGuides(*pDoc);
    CFigure* pAt = AsFigure(ObjectAt(p));
    // A flow label selected alone is refused here, before m_bMoving is set, so the pointer moves
    // that follow find no drag to continue. A selection made by this press is taken back before
    // the message appears.
    if (pAt && pAt->IsSelected() && pAt->IsFlowLabel() && pDoc->GetSelectedCount() == 1 && !pSingle)
    {
        if (m_bSelectedByPress) pDoc->DeselectAll();
        m_bSelectedByPress = false;
        ShowMessage(IDS_FLOW_LABEL_FIXED);
        return TRUE;
    }
    m_bMoving = true;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptMovePress = m_ptMoveCurrent = p;
    m_ptMoveOffset = CPoint(0, 0);
    // Type 1 rounds the displacement, not the position, so it is of use only when the centres
    // already lie on the grid. With a grid of 10, a centre at 13 moved by a rounded 10 would end
    // at 23, still off the grid.
    m_nDragType = pDoc->m_bAlignToGrid && IsFigCenterOnGrid(*pDoc, nullptr) ? 1 : 0;
    if (CFigure* pFig = AsFigure(pSingle))
    {
        if (pFig->IsJunction() && !pFig->IsGrouped())
        {
            // A junction has its own drag with its own state. The move flag is cleared first, so
            // that TrackMoveDrag and DropMoveDrag do not handle the same drag as well.
            m_bMoving = false;
            return BeginJunctionDrag(pFig, p);
        }
        CollectFigSnapGuides(*pDoc, pFig, TRUE);
        if (pFig->IsFreeLabel())
            m_pMovingLabel = pFig;
        else
        {
            m_pMovingFig = pFig;
            // The flag is written only when there is a moving figure and otherwise keeps its value
            // from an earlier drag, which is why its readers here test m_pMovingFig along with it.
            m_bFlowInsert = ZarnSettings().SnapToFlows && pFig->IsFreeFigure();
        }
    }
    // Everything collected so far is valid for the whole drag. The count has to be stored before
    // CollectMoveGuides runs, because that call cuts the list back to it.
    m_nFixedGuides = pDoc->m_nSnapGuideCount;
    CollectMoveGuides(CPoint(0, 0));
    // Guides snap the figure instead of whole grid steps.
    if (pDoc->m_nSnapGuideCount > 0) m_nDragType = 0;
    // The feedback is drawn once at offset zero, so that the first tracked move has something to
    // erase; an erase without it would leave a stray drawing instead.
    DrawMoveSetFeedback(m_ptMoveOffset);
    m_rcMoveSet = pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE);
    UpdateStatusPrompt();
    return TRUE;
}

// Turns the pointer into an offset in a fixed order: Shift, grid, the document's own clamp, the
// workspace, and last a label slot. Each step works on the result of the one before, so the
// workspace limit may take the set off the grid, and a slot may override them all.
BOOL CZarnView::TrackMoveDrag(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bMoving && !m_bDupPending) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    // Shift keeps the axis of the larger displacement.
    if (IsShiftKeyDown())
    {
        // With a displacement of (30, -12) the move stays horizontal and y returns to the press.
        // Equal distances count as horizontal.
        if (std::abs(p.x - m_ptMovePress.x) >= std::abs(p.y - m_ptMovePress.y))
            p.y = m_ptMovePress.y;
        else
            p.x = m_ptMovePress.x;
    }
    if (m_bDupPending)
    {
        const CPoint press = LPtoDPPoint(m_ptMovePress.x, m_ptMovePress.y);
        // The distance is measured in device units, so the same hand movement starts the copy at
        // every zoom. Until then nothing is copied, and a mere Ctrl-click leaves the document
        // alone.
        if (CalcDistanceRounded(press, ptClient) < DoubleClickWidth()) return TRUE;
        m_bDupPending = false;
        if (!DuplicateForDrag(*pDoc, m_bSelectedByPress)) return TRUE;
        RenderPendingArea();
        DeferPendingPaint();
        // The copy already has its undo step, and the move that follows must not add another.
        // m_bDupSuspended records that a ResumeUndo is owed, and whichever of drop and cancel ends
        // the drag pays it once.
        pDoc->SuspendUndo();
        m_bDupSuspended = true;
        // The drag begins at the original press, not at the present pointer, so the distance used
        // up by the threshold is part of the offset and the copy does not lag behind.
        const CPoint press0 = m_ptMovePress;
        BeginMoveDrag(press0);
    }
    if (!m_bMoving) return TRUE;
    // Another view of the document under the pointer takes the drag over.
    if (!m_bReplaying)
    {
        // A replayed move does not come from the pointer, so it must not hand the drag on; the
        // replay that HandMoveDragTo starts in the new view would otherwise search again.
        const wxPoint s = wxGetMousePosition();
        wxWindow* pUnder = wxFindWindowAtPoint(s);
        for (wxList::compatibility_iterator node = pDoc->GetViews().GetFirst(); node;
             node = node->GetNext())
        {
            auto* pOther = wxDynamicCast(node->GetData(), CZarnView);
            if (!pOther || pOther == this || !pUnder || pOther->GetViewWindow() != pUnder) continue;
            // The pointer must be over the client area; the border and the scroll bars of the
            // other view do not take the drag.
            if (pUnder->GetClientRect().Contains(pUnder->ScreenToClient(s)))
                return HandMoveDragTo(pOther);
        }
    }
    CPoint offset(p.x - m_ptMovePress.x, p.y - m_ptMovePress.y);
    if (m_nDragType == 1) SnapOffset(offset);
    pDoc->ClampMoveOffset(offset);
    CRect rcMoved = m_rcMoveSet;
    rcMoved.OffsetRect(offset.x, offset.y);
    int sx = 0, sy = 0;
    // If the moved set reaches 20 units past the right edge, a shift of -20 is added to the
    // offset. The set is moved back as a whole, so its objects keep their distances.
    if (CalcShiftIntoBounds(rcMoved, sx, sy, m_rcWorkspace)) offset.Offset(sx, sy);
    if (m_pMovingLabel) SnapMovingLabelToTarget(offset);
    // An unchanged offset needs no drawing, which avoids flicker. In a replay the old feedback is
    // no longer on the screen, so the same offset is drawn again and the erase is left out.
    if (offset == m_ptMoveOffset && !m_bReplaying) return TRUE;
    // The old feedback goes with the flow it showed; then the flow under the
    // new place is looked for.
    if (!m_bReplaying) DrawMoveSetFeedback(m_ptMoveOffset);
    if (m_pMovingFig && m_bFlowInsert)
    {
        // Both are cleared before the search, so that a flow the figure has left cannot take it on
        // release. With Ctrl they stay null, and the figure is moved freely.
        m_pFlowCon = nullptr;
        m_pFlowJunction = nullptr;
        if (!IsCtrlKeyDown())
        {
            const CPoint centre = m_pMovingFig->GetCenter() + offset;
            BOOL bBlocked = FALSE;
            FindFlowTarget(centre, centre, &bBlocked, m_pMovingFig);
        }
    }
    m_ptMoveCurrent = p;
    m_ptMoveOffset = offset;
    m_bMovedSincePress = true;
    // The guides are renewed only after the old feedback is gone, because the erase has to find
    // the same guides as the drawing it removes.
    CollectMoveGuides(m_ptMoveOffset);
    DrawMoveSetFeedback(m_ptMoveOffset);
    UpdateStatusPrompt();
    return TRUE;
}

// Has to run before each new search and at the end of the drag, or a release could attach the
// label to a slot it has already left. m_ptLabelTarget is not reset; it has a meaning only while
// the kind is a connector drop or a lateral.
void CZarnView::ClearLabelTarget()
{
    m_nLabelTarget = LBLTARGET_NONE;
    m_pLabelTargetCon = nullptr;
    m_pLabelTargetFig = nullptr;
    m_nLabelTargetValue = 0;
}

// Tries connector, flow, lateral and figure slots in this order, and the first one that takes the
// label wins, even if a later slot lies nearer. On success offset is changed so that the label
// sits in the slot, and the target is stored for AttachMovingLabel; on failure offset is
// untouched.
BOOL CZarnView::SnapMovingLabelToTarget(CPoint& offset)
{
    ClearLabelTarget();
    CZarnDoc* pDoc = GetDocument();
    // Ctrl places the label freely.
    if (!pDoc || !m_pMovingLabel || IsCtrlKeyDown())
    {
        HideAllLabelFeedback();
        return FALSE;
    }
    const CZarnSettings& cfg = ZarnSettings();
    const CSize size = m_pMovingLabel->GetBoundsSize();
    // The centre is taken before any snapping and stays fixed during the search, so every slot is
    // judged by where the pointer has put the label.
    const CPoint c = m_pMovingLabel->GetCenter() + offset;
    int nFigGap = 0, nConGap = 0;
    GetDocLabelGaps(*pDoc, nFigGap, nConGap);
    // A slot takes the label when the label's centre lies within a third
    // of its width and half its height around the slot's centre.
    auto takes = [&](const CRect& slot)
    {
        const CPoint sc = slot.CenterPoint();
        // A slot of 90 by 40 gives a zone of 30 by 20, which reaches 15 to either side and 10 up
        // and down. The far edge is the near edge plus the full size, so an odd size loses no unit
        // to the halving.
        const int w = slot.Width() / 3, h = slot.Height() / 2;
        const CRect zone(sc.x - w / 2, sc.y - h / 2, sc.x - w / 2 + w, sc.y - h / 2 + h);
        return zone.PtInRect(c) != FALSE;
    };
    auto accept = [&](int nKind, const CRect& slot)
    {
        // Adding the difference puts the new centre exactly on the slot's: a centre at (205, 98)
        // and a slot at (200, 100) change the offset by (-5, 2).
        m_nLabelTarget = nKind;
        offset += slot.CenterPoint() - c;
        return TRUE;
    };
    if (cfg.SnapToConLblSlots)
    {
        // A connector under the centre, or the connector a curved junction
        // there stands for.
        CPoint hit = c;
        CConnector* pCon = nullptr;
        CFigure* pJunction =
            pDoc->FindFigAt(c.x, c.y, m_nHandleSize, FALSE, TRUE, m_pMovingLabel, -1, FALSE, FALSE);
        // A curved junction counts as part of its line. Its first connector becomes the owner and
        // the junction's centre the drop point, so the label does not miss the line at the bend.
        if (pJunction && pDoc->IsCurveJunction(pJunction))
        {
            pCon = pJunction->m_pAttachedCon1;
            hit = pJunction->GetCenter();
        }
        else
            pCon = pDoc->FindConAt(c.x, c.y, m_nHandleSize, FALSE, &hit);
        if (pCon && CanOwnLabel(pCon))
        {
            // The slot has the label's size and is centred on the hit. Adding the full width to
            // the left edge keeps an odd width intact: 15 gives 7 to the left and 8 to the right.
            const CRect slot(hit.x - size.cx / 2, hit.y - size.cy / 2,
                             hit.x - size.cx / 2 + size.cx, hit.y - size.cy / 2 + size.cy);
            if (takes(slot))
            {
                m_pLabelTargetCon = pCon;
                m_ptLabelTarget = hit;
                ShowConDropSpot(pCon, hit, size);
                return accept(LBLTARGET_CONDROP, slot);
            }
        }
    }
    if (cfg.SnapToFlwLblSlots)
    {
        CFigure* pFig = nullptr;
        CConnector* pCon = nullptr;
        CRect slot;
        int nSide = 0, nCode = 0;
        if (FindFlowLabelTarget(*pDoc, size, nFigGap, nConGap, c, nullptr, pFig, pCon, slot, nSide,
                                nCode) &&
            takes(slot))
        {
            // The target is stored only after the slot has taken the label; a slot that is found
            // but refused leaves no trace for the later searches.
            m_pLabelTargetCon = pCon;
            m_pLabelTargetFig = pFig;
            m_nLabelTargetValue = nSide;
            ShowFlowLabelFeedback(pFig, pCon, nSide, slot, nCode);
            return accept(LBLTARGET_CONEND, slot);
        }
    }
    if (cfg.SnapToLatLblSlots)
    {
        int nSigned = 0;
        WORD wAlign = 0;
        CPoint ptBeside;
        CRect slot;
        CConnector* pCon = FindLatLabelTarget(*pDoc, size, nConGap, 0, c, TRUE, -1, nSigned, slot,
                                              wAlign, ptBeside);
        if (pCon && takes(slot))
        {
            // The label is stapled by the point of its face towards the
            // line, which gives this slot again.
            const CRect rcAtCentre(c.x - size.cx / 2, c.y - size.cy / 2,
                                   c.x - size.cx / 2 + size.cx, c.y - size.cy / 2 + size.cy);
            m_pLabelTargetCon = pCon;
            m_ptLabelTarget =
                LatLabelFacePoint(rcAtCentre, CLineSeg(pCon->m_ptEnd1, pCon->m_ptEnd2), nSigned, 0);
            m_nLabelTargetValue = nSigned;
            ShowLatLabelFeedback(pCon, ptBeside, slot, wAlign);
            return accept(LBLTARGET_LATERAL, slot);
        }
    }
    if (cfg.SnapToFigLblSlots)
    {
        CFigure* pOwner = nullptr;
        CRect slot;
        int nPos = 0;
        // The moving label is a figure itself, so it has to be ruled out as its own owner.
        if (FindFigLabelTarget(*pDoc, size, nFigGap, c, pOwner, slot, nPos) &&
            pOwner != m_pMovingLabel && takes(slot))
        {
            m_pLabelTargetFig = pOwner;
            m_nLabelTargetValue = nPos;
            ShowFigLabelFeedback(pOwner, slot, nPos);
            return accept(LBLTARGET_FIGURE, slot);
        }
    }
    // No slot took the label, so a hint still showing from the last position is removed.
    HideAllLabelFeedback();
    return FALSE;
}

// m_nLabelTargetValue changes its meaning with the kind: the side for a flow label, the signed
// distance for a lateral, the position for a figure label, and nothing for a connector drop.
// bContinue tells whether the release has moved the label, so that the attachment joins that step.
BOOL CZarnView::AttachMovingLabel(BOOL bContinue)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pLabel = m_pMovingLabel;
    if (!pDoc || !pLabel) return FALSE;
    switch (m_nLabelTarget)
    {
    case LBLTARGET_CONDROP:
        return AttachLabelAsConLabel(*pDoc, pLabel, m_pLabelTargetCon, m_ptLabelTarget, bContinue);
    case LBLTARGET_CONEND:
        return AttachLabelAsFlowLabel(*pDoc, pLabel, m_pLabelTargetFig, m_pLabelTargetCon,
                                      m_nLabelTargetValue, bContinue);
    case LBLTARGET_LATERAL:
        return AttachLabelAsLatLabel(*pDoc, pLabel, m_pLabelTargetCon, m_ptLabelTarget,
                                     m_nLabelTargetValue, 0, bContinue);
    case LBLTARGET_FIGURE:
        return AttachLabelAsFigLabel(*pDoc, pLabel, m_pLabelTargetFig, m_nLabelTargetValue,
                                     bContinue);
    default:
        return FALSE;
    }
}

BOOL CZarnView::HandMoveDragTo(CZarnView* pOther)
{
    if (!m_bMoving || !pOther || pOther == this || pOther->GetDocument() != GetDocument())
        return FALSE;
    // These three are copied out first, because the cancel below resets the selection flag and the
    // undo flag and the drag's state is lost with it.
    const CPoint press = m_ptMovePress;
    const bool bSelectedByPress = m_bSelectedByPress;
    const bool bSuspended = m_bDupSuspended;
    // The selection and a suspended undo go with the drag.
    m_bSelectedByPress = false;
    m_bDupSuspended = false;
    CancelMoveDrag(FALSE);
    SetActiveZarnView(pOther);
    if (auto* pChild = wxDynamicCast(pOther->GetFrame(), wxMDIChildFrame)) pChild->Activate();
    pOther->m_bSelectedByPress = bSelectedByPress;
    pOther->m_bDupSuspended = bSuspended;
    // The press is in logical coordinates of the shared document, so it stays valid in the other
    // view whatever its scrolling or zoom. The flags are set before this call, which reads
    // m_bSelectedByPress.
    pOther->BeginMoveDrag(press);
    // The replay makes the new view draw the set at the present pointer at once, instead of
    // waiting at offset zero for the next mouse move.
    pOther->ReplayMouseMove();
    return TRUE;
}

BOOL CZarnView::DropMoveDrag()
{
    CZarnDoc* pDoc = GetDocument();
    bool bMoved = false;
    if (m_bMoving)
    {
        // The feedback is erased before the document changes, since it can only be redrawn the
        // same way from the objects' old places.
        DrawMoveSetFeedback(m_ptMoveOffset);
        if (m_ptMoveOffset != CPoint(0, 0))
        {
            DiagLog("USER  Moved objects\n");
            bMoved =
                pDoc->MoveSelection(m_ptMoveOffset.x, m_ptMoveOffset.y, FALSE, m_nDragType) != 0;
        }
    }
    // The pointer never passed the threshold, so no copy was made. Clearing m_bSelectedByPress
    // lets the selection made by the press stand.
    if (m_bDupPending)
    {
        m_bDupPending = false;
        m_bSelectedByPress = false;
    }
    if (m_bDupSuspended)
    {
        // Undo is resumed after the move but before the flow insertion, because that continues the
        // last recorded step; after a Ctrl-drag this is the step of the copy.
        pDoc->ResumeUndo();
        m_bDupSuspended = false;
    }
    // A moved figure of a pin kind that is not yet pinned to a host that
    // stays goes to its pin place on a host near it, in the step of the
    // move; a figure going into a flow is left to that.
    if (bMoved && !IsCtrlKeyDown() && !(m_pMovingFig && m_pFlowCon)) AttachMovedPin();
    if (m_bMoving && m_pMovingFig && m_pFlowCon && !IsCtrlKeyDown())
    {
        pDoc->UndoContinueLastStep(UDMAC_MOVEOBJS);
        // A junction under the figure is replaced by it; otherwise the connector is split at the
        // figure's centre, which is read after the move and so is the final place.
        if (m_pFlowJunction)
            MergeJunctionIntoFig(*pDoc, m_pMovingFig, m_pFlowJunction);
        else
            SplitConAtFig(*pDoc, m_pMovingFig, m_pFlowCon, m_pMovingFig->GetCenter());
        pDoc->UndoEndStep();
    }
    // A moved label is stapled where its target showed, in the step of
    // the move.
    if (m_bMoving && m_pMovingLabel && m_nLabelTarget != LBLTARGET_NONE && !IsCtrlKeyDown())
        AttachMovingLabel(bMoved ? TRUE : FALSE);
    ClearLabelTarget();
    HideAllLabelFeedback();
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    m_pMovingLabel = m_pMovingFig = nullptr;
    // Pins, flows and labels may have changed what belongs together, so the move set is built anew
    // from the selection that remains.
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, FALSE, TRUE);
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bMoving = false;
    pDoc->m_nSnapGuideCount = 0;
    UpdateStatusPrompt();
    return TRUE;
}

BOOL CZarnView::MoveToolLButtonUp(CPoint /*p*/)
{
    if (!m_bMoving && !m_bDupPending) return FALSE;
    return DropMoveDrag();
}

// With bHide only the feedback is taken off and the drag goes on; a replayed move, which skips the
// erase, can draw it again. Without bHide the drag ends with the objects where they were, since a
// plain move changes them only in DropMoveDrag.
BOOL CZarnView::CancelMoveDrag(BOOL bHide)
{
    if (!m_bMoving && !m_bDupPending) return FALSE;
    if (m_bMoving) DrawMoveSetFeedback(m_ptMoveOffset);
    if (bHide) return TRUE;
    CZarnDoc* pDoc = GetDocument();
    // A selection that this press made is taken back with the drag; one that was there before
    // stays.
    if (m_bSelectedByPress && pDoc) pDoc->DeselectAll();
    m_bSelectedByPress = false;
    m_pMovingLabel = m_pMovingFig = nullptr;
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    ClearLabelTarget();
    HideAllLabelFeedback();
    if (m_bDupSuspended && pDoc)
    {
        pDoc->ResumeUndo();
        m_bDupSuspended = false;
    }
    m_bMoving = m_bDupPending = false;
    m_nDragType = 1;
    if (pDoc) pDoc->m_nSnapGuideCount = 0;
    UpdateStatusPrompt();
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    return TRUE;
}

BOOL CZarnView::GetMovePrompt(CString& str)
{
    if (!m_bMoving) return FALSE;
    RegisterMoveStrings();
    CZarnDoc* pDoc = GetDocument();
    const bool bCm = ZarnSettings().Metric != 0;
    // The prompt shows the place where a release would put the set: the rectangle from the press,
    // shifted by the current, already snapped offset.
    CRect rc = m_rcMoveSet;
    rc.OffsetRect(m_ptMoveOffset.x, m_ptMoveOffset.y);
    auto join = [&str](UINT nId)
    {
        str += "   ";
        str += LoadStringText(nId);
    };
    CFigure* pOne = pDoc ? pDoc->GetSelectedFig(7, 1) : nullptr;
    // A single figure of this kind is described by its centre alone, and the prompt then ends
    // without the key hints.
    if (pOne && pDoc->GetSelectedCount() == 1 && CUmlKind::KindMatches(pOne->GetUmlKind(), 9))
    {
        const CPoint c = rc.CenterPoint();
        str.Format(LoadStringText(bCm ? IDS_MOVE_CENTRE_CM : IDS_MOVE_CENTRE),
                   UnitsToUserLength(c.x), UnitsToUserLength(c.y));
        return TRUE;
    }
    if (m_pMovingLabel)
    {
        switch (m_nLabelTarget)
        {
        case LBLTARGET_LATERAL:
            str = LoadStringText(IDS_DROP_FLOW_LABEL);
            break;
        case LBLTARGET_FIGURE:
            str = LoadStringText(IDS_DROP_FIG_LABEL);
            break;
        case LBLTARGET_CONEND:
            str = LoadStringText(IDS_DROP_CON_LABEL);
            break;
        default:
            str = LoadStringText(IDS_DRAG_LABEL);
            break;
        }
        join(IDS_KEY_CTRL_FREEFORM);
        join(IDS_KEY_ESC_CANCEL);
        return TRUE;
    }
    str.Format(LoadStringText(bCm ? IDS_MOVE_RECT_CM : IDS_MOVE_RECT), UnitsToUserLength(rc.left),
               UnitsToUserLength(rc.top), UnitsToUserLength(rc.right),
               UnitsToUserLength(rc.bottom));
    if (m_pMovingFig && m_bFlowInsert)
    {
        if (m_pFlowCon) join(IDS_DROP_INTO_FLOW);
        join(IDS_KEY_CTRL_FREEFORM);
    }
    join(IDS_KEY_ESC_CANCEL);
    return TRUE;
}

// ---- duplicate ----

BOOL CZarnView::DuplicateLButtonDown(CPoint p)
{
    // A Ctrl-press copies nothing yet. It only records the press and sets m_bDupPending;
    // TrackMoveDrag makes the copy once the pointer has gone far enough, and DropMoveDrag treats
    // an earlier release as a click.
    if (!IsCtrlKeyDown()) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    CDiagramObject* pObj = ObjectAt(p);
    if (!pObj) return BeginViewDrag(p);
    CFigure* pFig = AsFigure(pObj);
    if (pFig && pFig->IsJunction())
    {
        ViewBeep();
        return TRUE;
    }
    // The flag does more than mark who selected the object: DuplicateForDrag uses it to choose
    // between the selection as it stands and the object with everything that belongs to it.
    if (pObj->IsSelected())
        m_bSelectedByPress = false;
    else if (!pFig || pDoc->GetSelectedCount() == 0)
    {
        if (pFig)
            pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
        else
            pDoc->SelectConnector(static_cast<CConnector*>(pObj), 1, FALSE, FALSE);
        m_bSelectedByPress = true;
    }
    else
        return FALSE;
    RenderPendingArea();
    m_ptMovePress = p;
    m_bDupPending = true;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    return TRUE;
}

// ---- view drag ----

BOOL CZarnView::BeginViewDrag(CPoint /*p*/)
{
    // Ctrl is tested again here, although DuplicateLButtonDown has done so, and a window is
    // required because the drag needs the mouse capture.
    if (!IsCtrlKeyDown() || !m_pWnd) return FALSE;
    if (!m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    // Screen coordinates are used because scrolling shifts the client's contents under the
    // pointer, which would spoil a difference taken in logical coordinates.
    const wxPoint s = wxGetMousePosition();
    m_ptViewDragLast = CPoint(s.x, s.y);
    CZarnSettings& cfg = ZarnSettings();
    // -1 means that the setting was not touched. CancelViewDrag restores only another value, so
    // this has to be reset before the test below.
    m_nSavedLimitedWorkspace = -1;
    CRect used;
    GetUsedArea(used);
    // The limit is lifted only if the workspace reaches beyond the used area on at least one side.
    // If it lies within that area, there is nothing to gain and the setting stays.
    if (cfg.LimitedWorkspace &&
        (m_rcWorkspace.left < used.left || m_rcWorkspace.top < used.top ||
         m_rcWorkspace.right > used.right || m_rcWorkspace.bottom > used.bottom))
    {
        m_nSavedLimitedWorkspace = cfg.LimitedWorkspace;
        cfg.LimitedWorkspace = 0;
        // The scroll sizes are set again after the limit has changed, with the present top left
        // corner as the anchor, so that the view does not jump when the drag starts.
        const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
        SetScrollSizesForView(a.x, a.y, m_fZoom);
    }
    m_bViewDrag = true;
    SetToolCursor(VCUR_HAND_CLOSED);
    return TRUE;
}

BOOL CZarnView::TrackViewDrag(UINT /*nFlags*/, CPoint /*ptClient*/)
{
    if (!m_bViewDrag) return FALSE;
    const wxPoint s = wxGetMousePosition();
    const CPoint now(s.x, s.y);
    // The difference is last minus now: a pointer going from 100 to 110 scrolls by -10, so the
    // drawing follows the hand. The last point advances only when the scroll succeeded; a refused
    // distance is kept and counts in the next try.
    if (now != m_ptViewDragLast &&
        ScrollByDevice(m_ptViewDragLast.x - now.x, m_ptViewDragLast.y - now.y))
    {
        // Paints at once instead of waiting for the event queue, so that the contents keep up with
        // the pointer.
        if (m_pWnd) m_pWnd->Update();
        m_ptViewDragLast = now;
    }
    SetToolCursor(VCUR_HAND_CLOSED);
    return TRUE;
}

// Release and cancel end the same way, because scrolling is no change to the document and is not
// taken back.
BOOL CZarnView::EndViewDrag(CPoint /*p*/)
{
    if (!m_bViewDrag) return FALSE;
    return CancelViewDrag(FALSE);
}

BOOL CZarnView::CancelViewDrag(BOOL bHide)
{
    if (!m_bViewDrag) return FALSE;
    // A view drag draws no feedback, so there is nothing to hide.
    if (bHide) return TRUE;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bViewDrag = false;
    if (m_nSavedLimitedWorkspace != -1)
    {
        // The setting is shared beyond this drag, so the saved value must go back on every way
        // out, followed by the scroll sizes that fit it.
        ZarnSettings().LimitedWorkspace = m_nSavedLimitedWorkspace;
        m_nSavedLimitedWorkspace = -1;
        const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
        SetScrollSizesForView(a.x, a.y, m_fZoom);
    }
    return TRUE;
}

// ---- label slide ----

BOOL CZarnView::LabelSlideLButtonDown(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = AsFigure(ObjectAt(p));
    // A slide needs the label to be the only selected object and outside a group; otherwise the
    // press is left to the caller.
    if (!pFig || pFig->IsGrouped() || !pFig->IsSelected() || pDoc->GetSelectedCount() != 1)
        return FALSE;
    const int h = pFig->HitTestHandle(p, m_nHandleSize);
    // 0 is a press beside the handles and 5 one on the centre handle, and both mean moving. Flow
    // and figure labels do not slide, as only connector and lateral labels pass this test.
    if ((h != 0 && h != 5) || !(pFig->IsConLabel() || pFig->IsLatLabel())) return FALSE;
    return BeginLabelSlide(pFig, p);
}

BOOL CZarnView::BeginLabelSlide(CFigure* pLabel, CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pLabel) return FALSE;
    RenderPendingArea();
    // Flag and label must both be set before the first drawing, because DrawMoveSetFeedback
    // chooses between sliding one label and dragging the move set by them.
    m_bLabelSlide = true;
    m_pMovingLabel = pLabel;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptMovePress = m_ptMoveCurrent = p;
    m_ptMoveOffset = CPoint(0, 0);
    m_rcMoveSet = pLabel->GetBounds();
    m_nDragType = pDoc->m_bAlignToGrid && IsFigCenterOnGrid(*pDoc, pLabel) ? 1 : 0;
    DrawMoveSetFeedback(m_ptMoveOffset);
    return TRUE;
}

BOOL CZarnView::TrackLabelSlide(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bLabelSlide) return FALSE;
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    CPoint offset(p.x - m_ptMovePress.x, p.y - m_ptMovePress.y);
    if (m_nDragType == 1) SnapOffset(offset);
    if (offset != m_ptMoveOffset || m_bReplaying)
    {
        // The erase must come before the new offset is stored, since afterwards the place of the
        // old drawing is no longer known.
        if (!m_bReplaying) DrawMoveSetFeedback(m_ptMoveOffset);
        m_ptMoveOffset = offset;
        DrawMoveSetFeedback(m_ptMoveOffset);
    }
    ShellWindows().SetStatusBarText("");
    return TRUE;
}

BOOL CZarnView::EndLabelSlide(CPoint /*p*/)
{
    if (!m_bLabelSlide) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    DrawMoveSetFeedback(m_ptMoveOffset);
    CStaple* pStaple = m_pMovingLabel ? m_pMovingLabel->m_pStaple : nullptr;
    if (m_ptMoveOffset != CPoint(0, 0) && m_pMovingLabel)
    {
        // The label slides to the point nearest its new centre on the
        // connector the feedback showed it on; the document refuses what
        // it cannot place.
        CRect rc;
        // All four sides get the same offset, which shifts the label without changing its size. If
        // that fails, the unmoved bounds are used, and the slide aims at the old centre.
        if (!m_pMovingLabel->AdjustSides(rc, m_ptMoveOffset.x, m_ptMoveOffset.y, m_ptMoveOffset.x,
                                         m_ptMoveOffset.y, FALSE))
            rc = m_pMovingLabel->GetBounds();
        const CPoint c = rc.CenterPoint();
        CConnector* pCon = GetLabelSnapCon();
        // The connector the feedback snapped to comes first, so the label lands where it was
        // shown; the one it is stapled to now is only the fallback.
        if (!pCon && pStaple) pCon = pStaple->m_pCon;
        UndoBeginStep(pDoc, UDMAC_SLIDELBL);
        const int nDone = pStaple && pCon ? pDoc->SlideStapleTo(pStaple, pCon, c) : 0;
        pDoc->UndoEndStep();
        // A zero result, also given when there is no staple or connector, means that the label
        // stays where it was, and the beep tells the user.
        if (!nDone) ViewBeep();
    }
    MoveFigWithLabelSnap(*pDoc, nullptr, CTrackDrawInfo(), nullptr, nullptr, 0, 0);
    if (m_bSelectedByPress) pDoc->DeselectAll();
    m_bSelectedByPress = false;
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, FALSE, TRUE);
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bLabelSlide = false;
    m_pMovingLabel = nullptr;
    return TRUE;
}

// The document changes only in EndLabelSlide, so a cancel has to erase the feedback and reset the
// state, with no undo needed. With bHide it stops after the erase and the slide goes on.
BOOL CZarnView::CancelLabelSlide(BOOL bHide)
{
    if (!m_bLabelSlide) return FALSE;
    DrawMoveSetFeedback(m_ptMoveOffset);
    if (bHide) return TRUE;
    CZarnDoc* pDoc = GetDocument();
    if (pDoc) MoveFigWithLabelSnap(*pDoc, nullptr, CTrackDrawInfo(), nullptr, nullptr, 0, 0);
    if (m_bSelectedByPress && pDoc) pDoc->DeselectAll();
    m_bSelectedByPress = false;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bLabelSlide = false;
    m_pMovingLabel = nullptr;
    return TRUE;
}

// ---- junction drag ----

BOOL CZarnView::JunctionLButtonDown(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig =
        pDoc->FindFigAt(p.x, p.y, m_nHandleSize, FALSE, FALSE, nullptr, -1, FALSE, FALSE);
    if (!pFig || pFig->IsGrouped() || !pFig->IsJunction()) return FALSE;
    const bool bCentre = pFig->HitTestHandle(p, m_nHandleSize) == 5;
    // There are two ways in. A selected junction has to be gripped at its centre handle, while an
    // unselected one can be taken anywhere within the hit tolerance, provided that a connector
    // selected at it shows that the line is being worked on.
    if ((pFig->IsSelected() && bCentre) || (!pFig->IsSelected() && pDoc->HasSelectedConAt(pFig)))
        return BeginJunctionDrag(pFig, p);
    return FALSE;
}

BOOL CZarnView::BeginJunctionDrag(CFigure* pJunction, CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pJunction) return FALSE;
    RenderPendingArea();
    m_pDragJunction = pJunction;
    m_bJunctionDrag = true;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    m_ptMovePress = m_ptMoveCurrent = p;
    m_ptMoveOffset = CPoint(0, 0);
    m_rcMoveSet = pJunction->GetBounds();
    m_nDragType = pDoc->m_bAlignToGrid && IsFigCenterOnGrid(*pDoc, pJunction) ? 1 : 0;
    // BeginMoveDrag may already have collected guides before it came here, so the count starts
    // again from zero. Any guide found for the junction then takes the place of the whole grid
    // steps.
    pDoc->m_nSnapGuideCount = 0;
    if (CollectFigSnapGuides(*pDoc, pJunction, FALSE) > 0) m_nDragType = 0;
    DrawXorRectFeedback(m_rcMoveSet);
    return TRUE;
}

BOOL CZarnView::TrackJunctionDrag(UINT /*nFlags*/, CPoint ptClient)
{
    if (!m_bJunctionDrag) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    CPoint offset(p.x - m_ptMovePress.x, p.y - m_ptMovePress.y);
    if (m_nDragType == 1)
        SnapOffset(offset);
    else if (!pDoc->m_bAlignToGrid)
    {
        // The centre is pulled onto the far ends of its connectors.
        POINT c = m_pDragJunction->GetCenter() + offset;
        // The uncorrected centre is kept so that the pull can be added to the offset as a
        // difference. With a handle size of 6 and a far end at x 200, a centre at 204 is pulled by
        // -4, and one at 207 is left alone.
        const POINT before = c;
        for (CConnector* pCon :
             {m_pDragJunction->m_pAttachedCon1, m_pDragJunction->m_pAttachedCon2})
        {
            if (!pCon) continue;
            // The far end is the one that is not at the dragged junction. Each axis is tested on
            // its own, so x may come from one connector and y from the other, which gives a right
            // angle.
            const CPoint other =
                pCon->m_pFig1 == m_pDragJunction ? pCon->GetEndPoint(2) : pCon->GetEndPoint(1);
            if (std::abs(c.x - other.x) <= m_nHandleSize) c.x = other.x;
            if (std::abs(c.y - other.y) <= m_nHandleSize) c.y = other.y;
        }
        offset.Offset(c.x - before.x, c.y - before.y);
    }
    CRect rc = m_rcMoveSet;
    rc.OffsetRect(offset.x, offset.y);
    int sx = 0, sy = 0;
    // The workspace limit comes after the grid and the pull, so it wins when they disagree.
    if (CalcShiftIntoBounds(rc, sx, sy, m_rcWorkspace)) offset.Offset(sx, sy);
    if (offset != m_ptMoveOffset || m_bReplaying)
    {
        CRect old = m_rcMoveSet;
        old.OffsetRect(m_ptMoveOffset.x, m_ptMoveOffset.y);
        // Erases the frame at its last place; rc is then rebuilt below, because offset may have
        // been shifted since it was calculated.
        if (!m_bReplaying) DrawXorRectFeedback(old);
        m_ptMoveOffset = offset;
        rc = m_rcMoveSet;
        rc.OffsetRect(offset.x, offset.y);
        DrawXorRectFeedback(rc);
    }
    return TRUE;
}

BOOL CZarnView::EndJunctionDrag(CPoint /*p*/)
{
    if (!m_bJunctionDrag) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    CRect rc = m_rcMoveSet;
    rc.OffsetRect(m_ptMoveOffset.x, m_ptMoveOffset.y);
    DrawXorRectFeedback(rc);
    if (m_ptMoveOffset != CPoint(0, 0))
    {
        // The junction moves alone, whatever else is selected.
        CObjList one;
        // A list with the junction alone replaces the selection for this move, and the move set
        // has to be built from it first. Further down the set is built again from the real
        // selection.
        one.AddTail(m_pDragJunction);
        pDoc->BuildMoveSet(&one, pDoc->m_pObjList, FALSE, TRUE);
        UndoBeginStep(pDoc, UDMAC_MOVEOBJS);
        pDoc->MoveObjs(&one, m_ptMoveOffset.x, m_ptMoveOffset.y, FALSE, 0);
        pDoc->UndoEndStep();
        one.RemoveAll();
    }
    // Deselecting comes before the rebuild, so that the move set matches the selection that is
    // left.
    if (m_bSelectedByPress) pDoc->DeselectAll();
    m_bSelectedByPress = false;
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, FALSE, TRUE);
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    // An undo suspension still open at this point ends only after the junction's move, so that the
    // move falls under it. Clearing the flag prevents a second resume.
    if (m_bSplitSuspended)
    {
        pDoc->ResumeUndo();
        m_bSplitSuspended = false;
    }
    m_bJunctionDrag = false;
    m_pDragJunction = nullptr;
    pDoc->m_nSnapGuideCount = 0;
    return TRUE;
}

// No move set is built here, unlike on release, because the drag has not touched the document or
// the set.
BOOL CZarnView::CancelJunctionDrag(BOOL bHide)
{
    if (!m_bJunctionDrag) return FALSE;
    CRect rc = m_rcMoveSet;
    rc.OffsetRect(m_ptMoveOffset.x, m_ptMoveOffset.y);
    DrawXorRectFeedback(rc);
    if (bHide) return TRUE;
    CZarnDoc* pDoc = GetDocument();
    if (m_bSelectedByPress && pDoc) pDoc->DeselectAll();
    m_bSelectedByPress = false;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    if (m_bSplitSuspended && pDoc)
    {
        pDoc->ResumeUndo();
        m_bSplitSuspended = false;
    }
    m_bJunctionDrag = false;
    m_pDragJunction = nullptr;
    return TRUE;
}

// Rounds to the nearest multiple, halves upwards: with a step of 10, 14 gives 10 and 15 gives 20.
// This is right only for n from 0 up, because the division cuts towards zero: -14 would give 0
// instead of -10. Without a document or a positive step n comes back unchanged.
int CZarnView::SnapToGrid(int n, bool bVertical) const
{
    CZarnDoc* pDoc = GetDocument();
    const int step = pDoc ? (bVertical ? pDoc->m_nSnapY : pDoc->m_nSnapX) : 0;
    if (step <= 0) return n;
    return (n + step / 2) / step * step;
}

// Rounds the absolute values and puts the signs back, so that left and right, up and down behave
// alike: with steps of 10, (-14, 16) becomes (-10, 20).
void CZarnView::SnapOffset(CPoint& offset)
{
    const int x = SnapToGrid(std::abs(offset.x), false);
    const int y = SnapToGrid(std::abs(offset.y), true);
    offset.x = offset.x < 0 ? -x : x;
    offset.y = offset.y < 0 ? -y : y;
}

// ---- connector ends: a press on an end of a selected connector re-routes
// it with the connector tool's drawing ----

BOOL CZarnView::ConEndLButtonDown(CPoint p)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    int nEnd = 0;
    CConnector* pCon = pDoc->FindSelectedConEndAt(p.x, p.y, nEnd, m_nHandleSize);
    // A grouped connector keeps its ends, and the press is left to the caller. Otherwise nEnd,
    // filled in by the search, tells the connector tool which end to draw anew.
    if (!pCon || pCon->IsGrouped()) return FALSE;
    DiagLog("USER  Re-route connector\n");
    return BeginConnectorReroute(pCon, nEnd);
}

BOOL CZarnView::TrackConEndDrag(UINT nFlags, CPoint ptClient)
{
    // The flag keeps ordinary pointer moves in select mode away from the connector tool, which
    // does the tracking only while a re-route is running.
    if (!m_bConRedraw) return FALSE;
    return ConnectorToolMouseMove(nFlags, ptClient.x, ptClient.y);
}

BOOL CZarnView::CancelConEndDrag(BOOL bHide)
{
    if (!m_bConRedraw) return FALSE;
    return CancelConnectorDrawing(bHide) != 0;
}
