// The view's side of editing a text in place: opening the editor window
// over a figure's text box with its undo step, closing it (the text is
// stored, the step settled), Tab between text boxes, Escape back to the
// mode typing came from, the select-text click and typing over a figure
// (also with the creation tool, and the new figure's text opened when
// AutoEditOnCreate is on), and the editor's commands while it has the focus.
#include "editor/editing/text_edit_session.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/feedback/drag_feedback.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <wx/app.h>
#include <wx/window.h>

namespace
{
// The text box whose frame shows as hover feedback (one program-wide).
struct CTextBoxFrame
{
    CZarnView* pView = nullptr;
    CFigure* pFig = nullptr;
    int nSector = -1;
    CRect rc;
};
CTextBoxFrame s_frame;

// A figure whose text the editor can show: no picture, text not turned.
bool CanEditTextInPlace(const CFigure& fig)
{
    return !fig.HasPicture() && fig.m_nTextRotate == 0;
}

// The text box under the point of a figure that is not a junction (nor
// selected, when asked); -1 for none.
int EditableTextBoxAt(CDiagramObject* pObj, CPoint pt, CFigure*& pFig, bool bUnselected)
{
    pFig = pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
    if (!pFig || pFig->IsJunction() || (bUnselected && pFig->IsSelected())) return -1;
    return pFig->TextBoxFromPoint(pt, TRUE);
}

// What a figure without text boxes edits instead: its one label, when it
// has exactly one and that is a label figure with a text box.
CFigure* OnlyLabelToEdit(const CZarnDoc& doc, const CFigure& fig)
{
    if (doc.CountFigLabels(&fig) != 1) return nullptr;
    const CStaple* pStaple = doc.GetFigLabelStaple(&fig, 0);
    CFigure* pLabel = pStaple ? pStaple->m_pFig2 : nullptr;
    return pLabel && pLabel->IsLabel() && pLabel->GetTextBoxCount() > 0 ? pLabel : nullptr;
}
} // namespace

void CZarnView::BeginTextEdit(CFigure* pFig, int nSector, BOOL bAtPoint, CPoint ptClient,
                              UINT nFirstChar, BOOL bTakeFocus, int nSelStart, int nSelEnd)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pFig || !pDoc) return;
    // An open editor settles its own step before the new one is recorded.
    CloseText();
    LogTextEditUndo(*pDoc, pFig, nSector);
    pDoc->SuspendUndo();
    OpenText(pFig, nSector, bAtPoint, ptClient, nFirstChar, bTakeFocus, nSelStart, nSelEnd, TRUE);
}

void CZarnView::OpenText(CFigure* pFig, int nSector, BOOL bAtPoint, CPoint ptClient,
                         UINT nFirstChar, BOOL bTakeFocus, int nSelStart, int nSelEnd, BOOL bLogged)
{
    DiagLog("USER  Open text, sector = %d\n", nSector);
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pFig || !m_pWnd) return;
    pDoc->SuspendUndo();
    if (GetUIMode() == UIMODE_CREATE_FIGURE) EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
    HideTextBoxFrameFeedback();
    if (m_pTextEditor)
    {
        // Another text is open: it closes without touching the new step.
        CloseText();
        pDoc->SuspendUndo();
    }
    if (!m_pTextSession) m_pTextSession = std::make_unique<CTextEditSession>();
    m_pTextSession->Open(*pDoc, pFig, nSector, bLogged);
    CString text = m_pTextSession->GetTextAtOpen(), inits = m_pTextSession->GetInitsAtOpen();
    m_pEditFig = pFig;
    m_nEditSection = nSector;
    m_pTextEditor = new CTextDialog(this, pFig, nSector, text, inits, pFig->m_attribs.m_crTextColor,
                                    m_pTextSession->GetAlignment(), bAtPoint ? &ptClient : nullptr,
                                    nFirstChar, bTakeFocus != FALSE, nSelStart, nSelEnd);
    if (m_pTextSession->WasBroughtToFront()) InvalidateAll();
    // The press that opened the text places the caret and may start a drag.
    if (bAtPoint && nSelStart == -1 && m_pTextEditor)
    {
        const CRect& rc = m_pTextEditor->GetEditorRect();
        m_pTextEditor->OnLButtonDown(CPoint(ptClient.x - rc.left, ptClient.y - rc.top),
                                     IsShiftKeyDown(), IsCtrlKeyDown());
    }
}

BOOL CZarnView::CloseText()
{
    if (!IsEditingText()) return FALSE;
    CTextDialog* pDlg = m_pTextEditor;
    m_pTextEditor = nullptr;
    pDlg->PrepareClose();
    CTextEditorCore& core = pDlg->Core();
    CTextFormat base;
    core.GetBaseFormat(base);
    const CString text = core.GetText(), inits = core.GetTextInits();
    // The window goes once its events are over (Escape reaches here from
    // its own key handler).
    pDlg->Hide();
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(pDlg);
    else
        delete pDlg;
    m_pEditFig = nullptr;
    m_nEditSection = -1;
    const BOOL bChanged = m_pTextSession->Close(text, inits, base);
    InvalidateAll();
    if (m_pWnd && m_pWnd->IsShownOnScreen()) m_pWnd->SetFocus();
    return bChanged;
}

BOOL CZarnView::IsEditingText() const
{
    return m_pTextEditor && m_pTextSession && m_pTextSession->IsOpen();
}

BOOL CZarnView::EditorHasSelection() const
{
    return IsEditingText() && m_pTextEditor->HasSelection();
}

void CZarnView::MoveTextSector(int nDirection)
{
    if (!IsEditingText()) return;
    CFigure* pFig = m_pTextSession->GetFigure();
    const int nNext =
        NextTextSector(m_pTextSession->GetSector(), pFig->GetTextBoxCount(), nDirection);
    if (nNext < 0 || nNext == m_pTextSession->GetSector()) return;
    CloseText();
    // Closing may have removed an emptied label: look the figure up again.
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_pObjList->Contains(pFig)) return;
    BeginTextEdit(pFig, nNext, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
}

void CZarnView::OnTextEscape()
{
    const int nMode = m_nTextReturnMode;
    m_nTextReturnMode = -1;
    CloseText();
    if (nMode >= 0)
        if (CZarnDoc* pDoc = GetDocument()) pDoc->ReturnToStyleMode(nMode);
}

BOOL CZarnView::OpenTextAtPoint(CPoint ptLogical, CPoint ptClient)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || IsCtrlKeyDown()) return FALSE;
    CFigure* pFig = nullptr;
    const int nBox = EditableTextBoxAt(ObjectAt(ptLogical), ptLogical, pFig, true);
    if (nBox < 0) return FALSE;
    if (!CanEditTextInPlace(*pFig))
    {
        ShowFigProps(*this, pFig->IsLabel() ? 1 : 0);
        return TRUE;
    }
    BeginTextEdit(pFig, nBox, TRUE, ptClient, 0, TRUE, -1, -1);
    return TRUE;
}

BOOL CZarnView::TypeIntoTextAt(CPoint ptLogical, UINT nChar)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    CFigure* pFig = nullptr;
    const int nBox = EditableTextBoxAt(ObjectAt(ptLogical), ptLogical, pFig, false);
    if (nBox < 0) return FALSE;
    if (!CanEditTextInPlace(*pFig))
    {
        if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONWARNING);
        return TRUE;
    }
    BeginTextEdit(pFig, nBox, FALSE, CPoint(0, 0), nChar, TRUE, -2, -2);
    return TRUE;
}

void CZarnView::EditNewFigureText(CFigure* pFig)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pFig) return;
    CFigure* pEdit = pFig->GetTextBoxCount() > 0 ? pFig : OnlyLabelToEdit(*pDoc, *pFig);
    if (!pEdit || !CanEditTextInPlace(*pEdit)) return;
    // Escape goes back to creating figures of the style.
    SetTextReturnMode(GetUIMode());
    EnterUIMode(UIMODE_TEXT, 0);
    BeginTextEdit(pEdit, 0, FALSE, CPoint(0, 0), 0, TRUE, -2, -2);
}

BOOL CZarnView::FigureToolChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // The character replaces the text of the text box under the pointer, or
    // of the only label of a figure without text boxes.
    CZarnDoc* pDoc = GetDocument();
    const CPoint ptClient = PointerClientPoint();
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    CDiagramObject* pObj = pDoc ? ObjectAt(p) : nullptr;
    CFigure* pFig =
        pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
    CFigure* pEdit = nullptr;
    int nBox = -1;
    if (pFig && !pFig->IsJunction())
    {
        nBox = pFig->TextBoxFromPoint(p, TRUE);
        pEdit = nBox >= 0 ? pFig : nullptr;
        if (!pEdit && pFig->GetTextBoxCount() == 0)
        {
            pEdit = OnlyLabelToEdit(*pDoc, *pFig);
            nBox = 0;
        }
    }
    if (!pEdit || !CanEditTextInPlace(*pEdit))
    {
        if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    CancelFigureTool(FALSE);
    ClearNewFigureFeedback(TRUE, TRUE);
    SetTextReturnMode(GetUIMode());
    EnterUIMode(UIMODE_TEXT, 0);
    BeginTextEdit(pEdit, nBox, FALSE, CPoint(0, 0), nChar, TRUE, -2, -2);
    return TRUE;
}

BOOL CZarnView::RenderEditBackground(const CRect& rcDevice, CBitmap& bmp)
{
    m_bEditTextDraw = 1;
    const BOOL bOk = RenderAreaToBitmap(rcDevice, bmp);
    m_bEditTextDraw = 0;
    return bOk;
}

BOOL CZarnView::ForwardTextCommand(UINT nId, BOOL bEvenWithoutFocus)
{
    if (nId == 32787) return EditSelectedText();
    if (!IsEditingText()) return FALSE;
    if (!bEvenWithoutFocus && wxWindow::FindFocus() != m_pTextEditor) return FALSE;
    if (!m_pTextEditor->Core().OnCommand(nId)) return FALSE;
    if (m_pTextEditor) m_pTextEditor->Refresh(false);
    return TRUE;
}

BOOL CZarnView::EditSelectedText()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || IsEditingText() || pDoc->CountSelectedFigs(5, 1) != 1) return FALSE;
    CFigure* pFig = pDoc->GetSelectedFig(5, 1);
    if (!pFig || pFig->IsJunction() || pFig->GetTextBoxCount() == 0 || !m_pWnd) return FALSE;
    if (!CanEditTextInPlace(*pFig))
    {
        ShowFigProps(*this, pFig->IsLabel() ? 1 : 0);
        return TRUE;
    }
    const wxPoint c = m_pWnd->ScreenToClient(wxPoint(ContextMenuPoint().x, ContextMenuPoint().y));
    const CPoint ptClient(c.x, c.y);
    const CPoint ptLogical = DPtoLPPoint(c.x, c.y);
    const int nBox = pFig->TextBoxFromPoint(ptLogical, FALSE);
    if (nBox >= 0)
        BeginTextEdit(pFig, nBox, TRUE, ptClient, 0, TRUE, -1, -1);
    else
        BeginTextEdit(pFig, 0, FALSE, CPoint(0, 0), 0, TRUE, -1, -1);
    return TRUE;
}

CPoint CZarnView::PointerClientPoint() const
{
    if (!m_pWnd) return CPoint(-1, -1);
    const wxPoint p = m_pWnd->ScreenToClient(wxGetMousePosition());
    return CPoint(p.x, p.y);
}

void CZarnView::OnTextModeLButtonDown(UINT /*nFlags*/, CPoint ptClient)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    HideLabelSample();
    if (!IsCtrlKeyDown())
    {
        // A flow or lateral slot the pointer shows wins over what lies
        // under it.
        CNewLabelRequest req;
        if (FindLabelToolSlot(p, (1 << LABELKIND_FLOW) | (1 << LABELKIND_LAT), req))
        {
            CreateLabelAtPoint(p, 0);
            return;
        }
        // Without a label style to place, a press on a text box opens it.
        CFigure* pFig = nullptr;
        const int nBox = IsLabelToolReady() ? -1 : EditableTextBoxAt(ObjectAt(p), p, pFig, false);
        if (nBox >= 0)
        {
            if (CanEditTextInPlace(*pFig))
                BeginTextEdit(pFig, nBox, TRUE, ptClient, 0, TRUE, -1, -1);
            else if (IZarnShell* pShell = GetZarnShell())
                pShell->MessageBeep(MB_ICONWARNING);
            return;
        }
    }
    CreateLabelAtPoint(p, 0);
}

void CZarnView::OnTextModeChar(UINT nChar, CPoint ptClient)
{
    const CSize c = GetClientSize();
    if (ptClient.x < 0 || ptClient.y < 0 || ptClient.x >= c.cx || ptClient.y >= c.cy)
    {
        if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONWARNING);
        return;
    }
    CloseText();
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    if (TypeIntoTextAt(p, nChar)) return;
    CreateLabelAtPoint(p, nChar);
}

BOOL CZarnView::CreateFreeLabel(CPoint ptLogical, UINT nFirstChar)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    CloseText();
    BOOL bEditText = FALSE;
    CFigure* pLabel = ::CreateFreeLabel(*pDoc, ptLogical, nFirstChar, &bEditText);
    if (!pLabel) return FALSE;
    InvalidateAll();
    if (bEditText)
    {
        // The creation step stands for the edit: no step of its own.
        const int n = nFirstChar ? 1 : -2;
        OpenText(pLabel, 0, FALSE, CPoint(0, 0), 0, TRUE, n, n, FALSE);
    }
    return TRUE;
}

void CZarnView::ShowTextBoxFrame(CFigure* pFig, int nSector)
{
    if (s_frame.pView == this && s_frame.pFig == pFig && s_frame.nSector == nSector) return;
    HideTextBoxFrameFeedback();
    CRect rc;
    CDC dc;
    if (!pFig || !pFig->GetTextBoxRect(rc, nSector) || !BeginFeedback(dc)) return;
    DrawTextBoxFrame(*pFig, &dc, nSector);
    const CSize c = GetClientSize();
    EndFeedback(dc, CRect(0, 0, c.cx, c.cy));
    s_frame = {this, pFig, nSector, pFig->GetBounds()};
}

BOOL CZarnView::HideTextBoxFrameFeedback(CDC* /*pDC*/)
{
    if (s_frame.pView != this || s_frame.nSector < 0) return FALSE;
    const CTextBoxFrame shown = s_frame;
    s_frame = CTextBoxFrame();
    // Drawn twice the frame is gone; a figure that went away or moved
    // meanwhile has been painted over.
    CZarnDoc* pDoc = GetDocument();
    CDC dc;
    if (!pDoc || !pDoc->m_pObjList || !pDoc->m_pObjList->Contains(shown.pFig) ||
        shown.pFig->GetBounds() != shown.rc || !BeginFeedback(dc))
        return TRUE;
    DrawTextBoxFrame(*shown.pFig, &dc, shown.nSector);
    const CSize c = GetClientSize();
    EndFeedback(dc, CRect(0, 0, c.cx, c.cy));
    return TRUE;
}

BOOL CZarnView::ShowTextHover(CPoint ptLogical)
{
    if (!GetDocument() || IsCtrlKeyDown()) return FALSE;
    CFigure* pFig = nullptr;
    const int nBox = EditableTextBoxAt(ObjectAt(ptLogical), ptLogical, pFig, true);
    if (nBox < 0 || (IsEditingText() && m_pTextSession->GetFigure() == pFig)) return FALSE;
    ShowTextBoxFrame(pFig, nBox);
    SetToolCursor(VCUR_EDIT_TEXT);
    CString s("Click to edit text");
    s += "   CTRL: freeform   ";
    s += IsEditingText() ? "ESC: close text edit" : "ESC: select mode";
    ShellWindows().SetStatusBarText(s);
    return TRUE;
}
