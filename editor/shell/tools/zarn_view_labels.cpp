// The view's label commands: new connector, lateral, figure and flow labels
// made from the context menu at the point where the menu was opened, with
// the tests that grey a command whose place is taken.
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// Warns through the shell when there is one, else through the toolkit's own bell, so a refused
// command is heard even while no shell is registered.
void LabelBeep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONWARNING);
    else
        wxBell();
}
} // namespace

// The first test is a range, so it holds only while the ids from ID_ADD_CON_LABEL to
// ID_ADD_FIG_LABEL_LAST form one run with no foreign id between them. The flow and lateral ids are
// tested one by one and may lie elsewhere. OnLabelCommand drops an id that fails here.
bool IsLabelContextCommand(UINT nId)
{
    return (nId >= ID_ADD_CON_LABEL && nId <= ID_ADD_FIG_LABEL_LAST) ||
           nId == ID_ADD_FLOW_LABEL_1 || nId == ID_ADD_FLOW_LABEL_2 || nId == ID_ADD_LAT_LABEL;
}

// Maps a figure label command to its position number by its offset from the first id: the seventh
// command, Below Left, has index 6 and gives 9. The callers take 0 as "no figure label command",
// so no entry may be 0, and the id range must not outgrow the table's twelve entries.
int FigLabelPosOfCommand(UINT nId)
{
    // Above Left, Above, Above Right, Right Top, Right, Right Bottom, Below
    // Left, Below, Below Right, Left Top, Left, Left Bottom.
    static const int kPos[] = {1, 2, 3, 4, 5, 6, 9, 8, 7, 12, 11, 10};
    if (nId < ID_ADD_FIG_LABEL_FIRST || nId > ID_ADD_FIG_LABEL_LAST) return 0;
    return kPos[nId - ID_ADD_FIG_LABEL_FIRST];
}

// Gives the place where the menu was opened, not where the pointer is now. The window turns screen
// into client coordinates before the change to logical ones; without a window that first step is
// left out.
CPoint CZarnView::GetContextMenuLogicalPoint()
{
    CPoint pt = ContextMenuPoint();
    if (m_pWnd)
    {
        const wxPoint c = m_pWnd->ScreenToClient(wxPoint(pt.x, pt.y));
        pt = CPoint(c.x, c.y);
    }
    return DPtoLPPoint(pt.x, pt.y);
}

// Shared by the enabling test and the command itself, so that both judge the same place by the
// same rules. pFig and pCon can be set even when the result is FALSE, so a caller must look at the
// result before using them.
BOOL CZarnView::FindLabelCommandTarget(UINT nId, CPoint p, CFigure*& pFig, CConnector*& pCon,
                                       CPoint& ptAt)
{
    pFig = nullptr;
    pCon = nullptr;
    ptAt = p;
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    const int nTol = m_nHandleSize / 2;
    if (nId == ID_ADD_CON_LABEL || nId == ID_ADD_LAT_LABEL)
    {
        CPoint hit = p;
        pCon = pDoc->FindConAt(p.x, p.y, nTol, FALSE, &hit);
        if (!CanOwnLabel(pCon)) return FALSE;
        // The label belongs at the point the hit test left in hit, which can differ from the click
        // by the tolerance.
        ptAt = hit;
        return TRUE;
    }
    // A flow label sits between a figure and a connector end, so a hit that lacks either one is no
    // target.
    if (nId == ID_ADD_FLOW_LABEL_1 || nId == ID_ADD_FLOW_LABEL_2)
        return pDoc->FindConEndAt(p.x, p.y, nTol, pFig, pCon) && pFig && pCon && !pCon->IsGrouped();
    if (FigLabelPosOfCommand(nId))
    {
        CDiagramObject* pObj =
            pDoc->FindObjAt(p.x, p.y, nTol, FALSE, -1, FALSE, FALSE, nullptr, FALSE);
        // Only the one object found counts: if it is a connector, no figure is looked for behind
        // it.
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) return FALSE;
        pFig = static_cast<CFigure*>(pObj);
        return !pFig->IsLabel() && !pFig->IsJunction() && !pFig->IsGrouped();
    }
    return FALSE;
}

// Connector and lateral labels have no numbered place, so a target is enough for them; a flow side
// or a figure position must also be free. pDoc needs no test of its own, because the target search
// already fails without a document.
BOOL CZarnView::IsLabelCommandEnabled(UINT nId)
{
    CFigure* pFig = nullptr;
    CConnector* pCon = nullptr;
    CPoint pt;
    if (!FindLabelCommandTarget(nId, GetContextMenuLogicalPoint(), pFig, pCon, pt)) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    if (nId == ID_ADD_FLOW_LABEL_1 || nId == ID_ADD_FLOW_LABEL_2)
        return !pDoc->FindFlowLabelStaple(pCon, pFig, nId == ID_ADD_FLOW_LABEL_1 ? 1 : 2);
    if (const int nPos = FigLabelPosOfCommand(nId)) return !pDoc->FindFigLabelAt(pFig, nPos);
    return TRUE;
}

void CZarnView::OnLabelCommand(UINT nId)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !IsLabelContextCommand(nId)) return;
    DiagLog("USER  Add label (%u)\n", nId);
    CFigure* pFig = nullptr;
    CConnector* pCon = nullptr;
    CPoint pt;
    if (!FindLabelCommandTarget(nId, GetContextMenuLogicalPoint(), pFig, pCon, pt)) return;
    if (nId == ID_ADD_CON_LABEL)
    {
        HideConDropSpot();
        CreateConLabel(pCon, pt);
    }
    else if (nId == ID_ADD_LAT_LABEL)
    {
        HideLatLabelFeedback();
        CreateLatLabel(pCon, pt, GetLatLabelDistance(*pDoc, pCon), 0);
    }
    else if (nId == ID_ADD_FLOW_LABEL_1 || nId == ID_ADD_FLOW_LABEL_2)
    {
        // The side number picks the rectangle and its code together further down; a code from the
        // other side would not belong to the rectangle.
        const int nSide = nId == ID_ADD_FLOW_LABEL_1 ? 1 : 2;
        if (pDoc->FindFlowLabelStaple(pCon, pFig, nSide)) return;
        int nFigGap = 0, nConGap = 0;
        pDoc->GetLabelSpacing(nFigGap, nConGap);
        CRect rect1, rect2;
        int nCode1 = 0, nCode2 = 0;
        if (!pDoc->CalcFlowLabelRects(pCon, pFig, pDoc->GetFlowLabelSize(), nFigGap, nConGap, rect1,
                                      rect2, nCode1, nCode2))
            return;
        HideFlowLabelFeedback();
        CreateFlowLabel(pFig, pCon, nSide, nSide == 1 ? rect1 : rect2,
                        nSide == 1 ? nCode1 : nCode2);
    }
    else if (const int nPos = FigLabelPosOfCommand(nId))
    {
        if (pDoc->FindFigLabelAt(pFig, nPos))
        {
            LabelBeep();
            return;
        }
        CRect rect;
        if (!pDoc->CalcFigLabelRectSpaced(pFig, pDoc->GetFigLabelSize(), nPos, rect)) return;
        HideFigLabelFeedback();
        CreateFigLabel(pFig, rect, nPos);
    }
    pDoc->UpdateAllViews(nullptr);
}

BOOL CZarnView::CreateLabelOf(const CNewLabelRequest& request, UINT nFirstChar)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    // An open text edit and the label hints are closed before the document changes, so that none
    // of them outlives the state it was opened for.
    CloseText();
    HideLabelSample();
    HideAllLabelFeedback();
    // The request is copied because the caller's is const and the state of the label tool is
    // filled in here, once for all four kinds.
    CNewLabelRequest req = request;
    req.bLabelTool = IsLabelToolReady();
    BOOL bEditText = FALSE;
    CFigure* pLabel = CreateLabel(*pDoc, req, &bEditText);
    if (!pLabel) return FALSE;
    if (pLabel->HasText()) RenderPendingArea();
    // A label whose style has no text of its own (or "Label") opens its
    // text at once, all selected, so that typing replaces it; a typed
    // character becomes its text. The creation step stands for the edit.
    if (bEditText || nFirstChar)
        OpenText(pLabel, 0, FALSE, CPoint(0, 0), nFirstChar, TRUE, -2, -2, FALSE);
    return TRUE;
}

BOOL CZarnView::CreateConLabel(CConnector* pCon, CPoint pt)
{
    CNewLabelRequest req;
    req.nKind = LABELKIND_CON;
    req.pCon = pCon;
    req.pt = pt;
    return CreateLabelOf(req);
}

BOOL CZarnView::CreateLatLabel(CConnector* pCon, CPoint pt, int nDistance, int nConsistency)
{
    CNewLabelRequest req;
    req.nKind = LABELKIND_LAT;
    req.pCon = pCon;
    req.pt = pt;
    req.nDistance = nDistance;
    req.nConsistency = nConsistency;
    return CreateLabelOf(req);
}

BOOL CZarnView::CreateFigLabel(CFigure* pOwner, const CRect& rect, int nPos)
{
    CNewLabelRequest req;
    req.nKind = LABELKIND_FIG;
    req.pFig = pOwner;
    req.rect = rect;
    req.nPos = nPos;
    return CreateLabelOf(req);
}

BOOL CZarnView::CreateFlowLabel(CFigure* pFig, CConnector* pCon, int nSide, const CRect& rect,
                                int nCode)
{
    CNewLabelRequest req;
    req.nKind = LABELKIND_FLOW;
    req.pFig = pFig;
    req.pCon = pCon;
    req.nSide = nSide;
    req.rect = rect;
    req.nCode = nCode;
    return CreateLabelOf(req);
}
