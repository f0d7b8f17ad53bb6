// The figure-creation tool (UI mode 2): a sample of the current figure
// style follows the mouse over the view; a click drops a figure of the
// style's size centred there, a drag from the click sizes it, a figure
// dropped on a connector joins that flow, a figure of a pin kind goes to
// its place on a host near it (also when an unpinned one is moved there).
// Also the view's Connector Properties command, which hands the selected
// connectors to the sheet.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/flows/doc_junctions.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/common/units.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
// These ids key the texts registered below. The _CM ones are used when the Metric setting is on.
constexpr UINT IDS_CREATE_SIZE = 580;
constexpr UINT IDS_CREATE_POS = 582;
constexpr UINT IDS_PROMPT_CREATE = 585;
constexpr UINT IDS_PROMPT_CREATE_FLOW = 587;
constexpr UINT IDS_CREATE_SIZE_CM = 588;
constexpr UINT IDS_CREATE_POS_CM = 589;
constexpr UINT IDS_CREATE_KEY_CTRL_FREEFORM = 742;
constexpr UINT IDS_KEY_ALT_SCALE = 751;
constexpr UINT IDS_FLOW_REFUSES_FIGURE = 788;
// The smallest side of a new figure.
constexpr int kMinNewSide = 8;
// Connector styles with this flag take no figures into their flow.
constexpr DWORD kConNoFlowInsert = 64;

// Runs once; the mouse handlers and the prompt call it before they load any of these texts.
void RegisterCreateStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_CREATE_SIZE, "Height: %.2f\"  Width: %.2f\""},
        {IDS_CREATE_POS, "Left: %.2f\"  Top: %.2f\""},
        {IDS_PROMPT_CREATE, "Click to create a \"%s\" figure"},
        {IDS_PROMPT_CREATE_FLOW, "Click to add a \"%s\" figure into the flow"},
        {IDS_CREATE_SIZE_CM, "Height: %.2f cm  Width: %.2f cm"},
        {IDS_CREATE_POS_CM, "Left: %.2f cm  Top: %.2f cm"},
        {IDS_CREATE_KEY_CTRL_FREEFORM, "CTRL: freeform"},
        {IDS_KEY_ALT_SCALE, "ALT-Click: scale instead of stretch"},
        {IDS_FLOW_REFUSES_FIGURE,
         "Cannot insert a figure of this size into the flow at this location."},
    });
}

// The style the tool creates with: the document's working copy of the
// current figure style, else the style itself; NULL without one.
const CFigStyle* CurrentFigStyle(CZarnDoc* pDoc)
{
    if (!pDoc) return nullptr;
    if (pDoc->m_pCurFigStyle) return pDoc->m_pCurFigStyle.get();
    // A negative index or a missing styles list ends in NULL, so the callers test the result
    // before using it.
    const int i = pDoc->GetCurFigStyle();
    return i >= 0 && pDoc->GetFigStyles() ? pDoc->GetFigStyles()->GetFigStyle(i) : nullptr;
}

// True when the text is nothing but whole separators in a row. With a separator of two characters,
// a text of four is compared at 0 and 2, and one of three fails on its length. An empty text gives
// false, so the caller asks for that separately.
bool IsAllSectionBreaks(const CString& s)
{
    const int n = (int)std::strlen(kSectionSep);
    if (s.IsEmpty() || s.GetLength() % n != 0) return false;
    for (int i = 0; i < s.GetLength(); i += n)
        if (std::strncmp(s.GetString() + i, kSectionSep, n) != 0) return false;
    return true;
}
} // namespace

BOOL CZarnView::IsCursorOverView()
{
    if (!m_pWnd) return FALSE;
    const wxPoint s = wxGetMousePosition();
    // Another window lying over the view counts as not being over it; the client rectangle then
    // leaves out borders and scroll bars.
    if (wxFindWindowAtPoint(s) != m_pWnd) return FALSE;
    return m_pWnd->GetClientRect().Contains(m_pWnd->ScreenToClient(s)) ? TRUE : FALSE;
}

// Moves pt to the grid when the document aligns to it and otherwise leaves both pt and pRect
// untouched.
void CZarnView::SnapNewFigure(CPoint& pt, int nWidth, int nHeight, CRect* pRect)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bAlignToGrid) return;
    POINT p = pt;
    if (nWidth > 0 && nHeight > 0)
    {
        // The centre goes to the grid point nearest it.
        DocSnapPoint(*pDoc, p, nullptr);
        pt = p;
        // The right edge is worked out from the left one so that odd sizes survive the halving: a
        // width of 5 at x = 20 gives 18 to 23, still 5 wide.
        if (pRect)
            pRect->SetRect(pt.x - nWidth / 2, pt.y - nHeight / 2, pt.x - nWidth / 2 + nWidth,
                           pt.y - nHeight / 2 + nHeight);
        return;
    }
    DocSnapPoint(*pDoc, p, nullptr);
    pt = p;
}

// Looks for a flow the figure can join at pt and leaves the answer in m_pFlowCon, m_pFlowJunction
// and m_ptFlowHit. A FALSE with *pBlocked set means that a flow is there but has no room; a FALSE
// without it means that there is nothing to join. pExcluded is the figure being placed, which must
// not find itself.
BOOL CZarnView::FindFlowTarget(CPoint pt, CPoint /*ptCentre*/, BOOL* pBlocked, CFigure* pExcluded)
{
    CZarnDoc* pDoc = GetDocument();
    // Cleared before any test, so that pressing Ctrl or leaving a connector also drops the target
    // of the previous call.
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    if (pBlocked) *pBlocked = FALSE;
    if (!pDoc || !ZarnSettings().SnapToFlows || IsCtrlKeyDown()) return FALSE;
    const CSize size = pExcluded ? pExcluded->GetBoundsSize() : CSize(0, 0);
    CFigure* pJunction =
        pDoc->FindFigAt(pt.x, pt.y, m_nHandleSize, FALSE, FALSE, pExcluded, -1, FALSE, FALSE);
    // A pass-through junction under the pointer is tried before the connectors, and the figure
    // would then take its place. Junctions whose connectors already end at the figure itself are
    // passed over.
    if (pJunction && pJunction->IsPassThroughJunction() && pJunction != pExcluded)
    {
        CConnector* a = pJunction->m_pAttachedCon1;
        CConnector* b = pJunction->m_pAttachedCon2;
        auto attachedToExcluded = [&](CConnector* c)
        { return c && pExcluded && (c->m_pFig1 == pExcluded || c->m_pFig2 == pExcluded); };
        if (a && !attachedToExcluded(a) && !attachedToExcluded(b))
        {
            if (CanInsertFigInCon(*pDoc, a, pJunction->GetCenter(), size, pJunction))
            {
                m_pFlowCon = a;
                m_pFlowJunction = pJunction;
                m_ptFlowHit = pJunction->GetCenter();
                return TRUE;
            }
            // A junction without room ends the search here; the connectors running through it are
            // not tried.
            if (pBlocked) *pBlocked = TRUE;
            return FALSE;
        }
    }
    CPoint hit;
    CConnector* pCon = pDoc->FindConAt(pt.x, pt.y, m_nHandleSize, FALSE, &hit);
    if (!pCon || pCon->TestStyleFlags(kConNoFlowInsert, 0)) return FALSE;
    if (pExcluded)
    {
        // A connector that already ends at the figure cannot take it into its middle as well.
        if (pCon->m_pFig1 == pExcluded || pCon->m_pFig2 == pExcluded) return FALSE;
        const CRect& b = pExcluded->GetBounds();
        // Refused without the blocked mark when the figure covers an end of the connector, unless
        // that end sits on a junction.
        for (int nEnd : {1, 2})
        {
            CFigure* f = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
            if (b.PtInRect(pCon->GetEndPoint(nEnd)) && !(f && f->IsJunction())) return FALSE;
        }
    }
    if (!CanInsertFigInCon(*pDoc, pCon, hit, size, nullptr))
    {
        if (pBlocked) *pBlocked = TRUE;
        return FALSE;
    }
    m_pFlowCon = pCon;
    m_ptFlowHit = hit;
    return TRUE;
}

// Builds the sample figure from the current style at client position (x, y), works out whether it
// may join a flow or a pin host, and draws its outline. An existing sample is left alone.
void CZarnView::ShowNewFigure(int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    const CFigStyle* pStyle = CurrentFigStyle(pDoc);
    if (m_pNewFig || !pStyle) return;
    m_bCtrlAtSample = IsCtrlKeyDown();
    CPoint p = DPtoLPPoint(x, y);
    const int w = pStyle->m_nWidth, h = pStyle->m_nHeight;
    SnapNewFigure(p, w, h, nullptr);
    CFigAttribs attribs;
    attribs.Assign(pStyle->m_attribs);
    CString text = pStyle->m_strDefaultText, inits = pStyle->m_strTextInits;
    const CZarnSettings& cfg = ZarnSettings();
    // The name is compared over its first 8 characters, so "Decision 2" qualifies too. A style
    // with default text of its own keeps it; a text of bare section breaks counts as none.
    if (cfg.AutoLabelDecision && cfg.EnableOldBranchLabels &&
        std::strncmp(pStyle->m_strName.GetString(), "Decision", 8) == 0 &&
        (text.IsEmpty() || IsAllSectionBreaks(text)))
    {
        text = cfg.AutoLabelDecisionTxt;
        inits = "";
    }
    // The style's own flags are saved before the sample gets its extra ones. FigureToolLButtonUp
    // writes them back, so the flags that serve the sample do not reach the document.
    m_dwNewBehavior[0] = attribs.m_dwBehavior[0];
    m_dwNewBehavior[1] = attribs.m_dwBehavior[1];
    attribs.m_dwBehavior[0] |= 2 | 16;
    if (m_bSizeByDrag) attribs.m_dwBehavior[0] |= 1 | 32;
    const CPoint topLeft(p.x - w / 2, p.y - h / 2);
    m_pNewFig.reset(new (std::nothrow)
                        CFigure(topLeft, h, w, attribs, pDoc->GetCurFigStyle(), pStyle->m_bLabel,
                                text, inits, FALSE, FALSE, FALSE, pDoc));
    // The allocation does not throw but gives NULL on failure; StartFigureCreate tests for that
    // after calling this.
    if (!m_pNewFig) return;
    // The sample has the style's size centred on the point; only text that
    // needs more room makes it larger.
    if (w > 0 && h > 0)
    {
        CRect rc(topLeft.x, topLeft.y, topLeft.x + w, topLeft.y + h);
        int nFitW = 0, nFitH = 0;
        m_pNewFig->CalcTextFitSize(nFitW, nFitH, 0, nullptr, nullptr);
        // The extra room is split over both sides with the odd unit on the right: text needing 107
        // in a width of 100 adds 3 on the left and 4 on the right.
        if (nFitW > w) rc.InflateRect((nFitW - w) / 2, 0, nFitW - w - (nFitW - w) / 2, 0);
        if (nFitH > h) rc.InflateRect(0, (nFitH - h) / 2, 0, nFitH - h - (nFitH - h) / 2);
        m_pNewFig->SetRect(rc);
    }
    m_pNewFig->m_attribs.m_dwBehavior[1] |= 0x80 | 0x40;
    m_pNewFig->m_attribs.m_dwBehavior[0] |= BF1_LABEL_SIZING;
    if (!m_pNewFig->HasText()) m_pNewFig->m_attribs.m_dwBehavior[0] |= BF1_SIZE_TO_TEXT;
    m_bNewFlowInsert = cfg.SnapToFlows != 0;
    m_nNewPinType = -1;
    m_pNewPinHost = nullptr;
    m_nNewPinRule = -1;
    // A figure of a pin kind is placed on a host instead of into a flow
    // (but for the rule that pins into flows).
    const CPinRule* pPinRule = nullptr;
    if (!m_bNoSample && FindPinRuleIndex(m_pNewFig.get(), &pPinRule) >= 0 && pPinRule)
        m_nNewPinType = pPinRule->nId;
    // Type -1 (no pin) and type 2 keep the flow search; any other pin type turns it off, so flow
    // and host do not compete for the figure.
    if (m_nNewPinType != -1 && m_nNewPinType != 2) m_bNewFlowInsert = false;
    // When this is off, the press finishes the figure at once without a sizing drag. A pin rule
    // found at the press can still override it.
    m_bMayResizeAfterClick = true;
    const int k = m_pNewFig->GetUmlKind();
    for (int nKind : {11, 56, 13, 41, 45, 46, 24})
        if (CUmlKind::KindMatches(k, nKind)) m_bMayResizeAfterClick = false;
    // Read back from the figure, because growing for the text may have shifted the centre by a
    // unit. TrackNewFigure measures its moves from this point.
    m_ptNewCentre = m_pNewFig->GetCenter();
    if (m_bNewFlowInsert && !m_bNoSample)
        FindFlowTarget(m_ptNewCentre, m_ptNewCentre, nullptr, m_pNewFig.get());
    if (!m_bSizeByDrag && !m_bNoSample)
        DrawFigureOutlineFeedback(m_pNewFig.get(), m_pNewFig->GetBounds(), nullptr);
}

// Puts the centre at the pin place of a nearby host. A flow target wins over a host, so
// FindFlowTarget has to run first. ptCentre is changed just when a host was found.
bool CZarnView::SnapNewFigureToPinHost(CPoint& ptCentre)
{
    m_pNewPinHost = nullptr;
    m_nNewPinRule = -1;
    if (!m_pNewFig || m_nNewPinType == -1 || m_pFlowCon) return false;
    POINT c = ptCentre;
    int nRule = -1;
    CFigure* pHost = SnapPinToHost(c, m_pNewFig->GetBoundsSize(), FALSE, &nRule, nullptr, nullptr,
                                   m_pNewFig.get());
    if (!pHost) return false;
    ptCentre = c;
    m_pNewPinHost = pHost;
    m_nNewPinRule = nRule;
    return true;
}

// Ties a pin that was just moved near a host to that host, as part of the move's own undo step.
BOOL CZarnView::AttachMovedPin()
{
    CZarnDoc* pDoc = GetDocument();
    CFigure* pPin = pDoc ? FindMovingPinCandidate(*pDoc) : nullptr;
    // A pin whose host stays was kept on its host by the move itself.
    if (!pPin || pDoc->FindPinStapleOfPin(pPin)) return FALSE;
    const CPoint ptOld = pPin->GetCenter();
    // SnapPinToHost may change c; its distance from ptOld is how far the pin still has to go.
    POINT c = ptOld;
    int nRule = -1;
    CFigure* pHost = SnapPinToHost(c, pPin->GetBoundsSize(), TRUE, &nRule, nullptr, nullptr, pPin);
    if (!pHost) return FALSE;
    // Continuing the move's step lets one undo take back both the move and the attachment.
    if (!pDoc->UndoContinueLastStep(UDMAC_MOVEOBJS)) return FALSE;
    BOOL bAttached = FALSE;
    // The bounds are logged before MoveBy changes them, so that undo has the old place to return
    // to.
    if (UndoLog<UDOC_FIGDIM>(pDoc, pPin, &pPin->m_rcBounds))
    {
        // The pin and its connectors are invalidated before and after the move, so that both the
        // old and the new place are repainted.
        pDoc->InvalidateObj(pPin);
        pDoc->InvalidateConsAtFig(pPin);
        pPin->MoveBy(c.x - ptOld.x, c.y - ptOld.y, FALSE, TRUE);
        bAttached = AttachPin(*pDoc, pPin, pHost, nRule) != nullptr;
        pDoc->RecalcConsAtFig(pPin);
        pDoc->InvalidateObj(pPin);
        pDoc->InvalidateConsAtFig(pPin);
        pDoc->InvalidateObj(pHost);
        pDoc->SetModifiedFlag(TRUE);
    }
    // The step was reopened above and has to be closed even when logging failed.
    pDoc->UndoEndStep();
    return bAttached;
}

void CZarnView::TrackNewFigure(int x, int y)
{
    if (!m_pNewFig) return;
    CPoint p = DPtoLPPoint(x, y);
    const CSize size = m_pNewFig->GetBoundsSize();
    SnapNewFigure(p, size.cx, size.cy, nullptr);
    // The old targets are kept for comparison: a new flow or host calls for a redraw even when the
    // snapped centre stayed the same.
    CConnector* pOldTarget = m_pFlowCon;
    CFigure* pOldHost = m_pNewPinHost;
    if (m_bNewFlowInsert) FindFlowTarget(p, p, nullptr, m_pNewFig.get());
    SnapNewFigureToPinHost(p);
    if (p == m_ptNewCentre && pOldTarget == m_pFlowCon && pOldHost == m_pNewPinHost) return;
    // This second draw at the old bounds removes the outline, so it has to come before SetRect.
    DrawFigureOutlineFeedback(m_pNewFig.get(), m_pNewFig->GetBounds(), nullptr);
    CRect rc = m_pNewFig->GetBounds();
    // The rectangle is shifted by the change of the centre, which keeps the size that the text may
    // have enlarged.
    rc.OffsetRect(p.x - m_ptNewCentre.x, p.y - m_ptNewCentre.y);
    m_pNewFig->SetRect(rc);
    m_ptNewCentre = m_pNewFig->GetCenter();
    DrawFigureOutlineFeedback(m_pNewFig.get(), m_pNewFig->GetBounds(), nullptr);
}

// bErase takes the sample's outline off the screen, bDelete destroys the sample too. The press
// erases and keeps it, as the same figure goes on to become the new one.
void CZarnView::ClearNewFigureFeedback(BOOL bErase, BOOL bDelete)
{
    if (!m_pNewFig) return;
    // The same conditions as for drawing in ShowNewFigure: an outline that was not drawn would
    // appear here instead of vanishing.
    if (bErase && !m_bNoSample && !m_bSizeByDrag)
        DrawFigureOutlineFeedback(m_pNewFig.get(), m_pNewFig->GetBounds(), nullptr);
    if (!bDelete) return;
    m_pNewFig.reset();
    m_pNewPinHost = nullptr;
    m_nNewPinRule = -1;
}

// While a figure is being created the move goes to the sizing drag; otherwise it shows or moves
// the sample and updates the prompt.
BOOL CZarnView::FigureToolMouseMove(UINT nFlags, int x, int y)
{
    if (m_bCreating) return TrackFigureCreate(nFlags, x, y, m_bReplaying);
    if (!IsCursorOverView()) return FALSE;
    RegisterCreateStrings();
    CZarnDoc* pDoc = GetDocument();
    const CFigStyle* pStyle = CurrentFigStyle(pDoc);
    if (!pStyle) return FALSE;
    const int w = pStyle->m_nWidth, h = pStyle->m_nHeight;
    // A style without a width or height has no size to show, so the figure gets its size from the
    // drag.
    m_bNoSample = w == 0 || h == 0;
    m_bSizeByDrag = false;
    const CFigureSymbol* pSym = pStyle->GetSymbolDef(pDoc);
    // Bracket symbols larger than 7 by 8 are also sized by dragging: 7 by 8 still gets a sample, 8
    // by 8 does not.
    if (pSym && pSym->HasBracketName() && (w > 7 || h > 8)) m_bSizeByDrag = m_bNoSample = true;
    if (m_bNoSample)
        SetToolCursor(VCUR_NEWFIG);
    else
    {
        SetToolCursor(-1);
        // The button-up sets this flag after a figure was made; while it is on, no sample is
        // shown.
        if (!m_bJustCreated)
        {
            if (!m_pNewFig)
                ShowNewFigure(x, y);
            else
                TrackNewFigure(x, y);
        }
    }
    CString s;
    const bool bFlow = ZarnSettings().SnapToFlows && m_pFlowCon;
    s.Format(LoadStringText(bFlow ? IDS_PROMPT_CREATE_FLOW : IDS_PROMPT_CREATE),
             pStyle->m_strName.GetString());
    s += "   ";
    s += LoadStringText(IDS_CREATE_KEY_CTRL_FREEFORM);
    if (m_pNewFig && m_pNewFig->HasTextSectors())
    {
        s += "   ";
        s += LoadStringText(IDS_KEY_ALT_SCALE);
    }
    ShowPromptWithKeyHints(s);
    return TRUE;
}

BOOL CZarnView::FigureToolLButtonDown(UINT /*nFlags*/, int x, int y)
{
    RegisterCreateStrings();
    // Mouse moves call FindFlowTarget without asking why it failed. The press asks again, to tell
    // a flow without room from no flow at all.
    if (m_pNewFig && m_bNewFlowInsert && !m_pFlowCon && !m_bCtrlAtSample)
    {
        CPoint p = DPtoLPPoint(x, y);
        const CSize size = m_pNewFig->GetBoundsSize();
        SnapNewFigure(p, size.cx, size.cy, nullptr);
        BOOL bBlocked = FALSE;
        FindFlowTarget(p, p, &bBlocked, m_pNewFig.get());
        if (bBlocked)
        {
            // The outline is off the screen while the message box is open and drawn again
            // afterwards. The press ends here and the sample stays for another try.
            ClearNewFigureFeedback(TRUE, FALSE);
            if (IZarnShell* pShell = GetZarnShell())
                pShell->MessageBox(LoadStringText(IDS_FLOW_REFUSES_FIGURE), MB_ICONEXCLAMATION);
            DrawFigureOutlineFeedback(m_pNewFig.get(), m_pNewFig->GetBounds(), nullptr);
            return TRUE;
        }
    }
    return StartFigureCreate(x, y);
}

// Begins the creation at the press: the sample is fixed in place, the mouse captured and the
// sizing drag prepared. Figures that are not sized after the click are finished here as well.
BOOL CZarnView::StartFigureCreate(int x, int y)
{
    CZarnDoc* pDoc = GetDocument();
    const CFigStyle* pStyle = CurrentFigStyle(pDoc);
    if (!pStyle) return FALSE;
    // The pending repaint comes first, so that it does not paint over the outlines drawn from here
    // on.
    RenderPendingArea();
    CPoint p = DPtoLPPoint(x, y);
    if (m_pNewFig)
    {
        const CSize size = m_pNewFig->GetBoundsSize();
        SnapNewFigure(p, size.cx, size.cy, nullptr);
    }
    else
        SnapNewFigure(p, pStyle->m_nWidth, pStyle->m_nHeight, nullptr);
    const CPoint ptClient = LPtoDPPoint(p.x, p.y);
    m_stretch.bOn = false;
    m_bCreating = true;
    if (m_pWnd && !m_pWnd->HasCapture()) m_pWnd->CaptureMouse();
    if (m_pNewFig)
        ClearNewFigureFeedback(TRUE, FALSE);
    else
    {
        // Reached when the press came without a sample, so one is made now and its outline taken
        // off again. A style without a size gets a figure here as well, since the drag needs one
        // to size.
        const int w = pStyle->m_nWidth, h = pStyle->m_nHeight;
        m_bNoSample = w == 0 || h == 0;
        ShowNewFigure(ptClient.x, ptClient.y);
        ClearNewFigureFeedback(TRUE, FALSE);
    }
    if (m_pNewFig)
    {
        // The sample goes to the press point, or to its pin place on a host
        // near it.
        SnapNewFigureToPinHost(p);
        // The centre is measured again, because the press point or the pin place in p can differ
        // from where the last mouse move left the sample.
        CRect rc = m_pNewFig->GetBounds();
        const CPoint c = rc.CenterPoint();
        rc.OffsetRect(p.x - c.x, p.y - c.y);
        m_pNewFig->SetRect(rc);
    }
    if (!m_pNewFig)
    {
        // Without a figure there is nothing to create, so the creation flag and the capture set
        // above are undone.
        m_bCreating = false;
        if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
        return TRUE;
    }
    if (m_pFlowCon)
    {
        // Set both on the figure and in the saved flags: the first serves the drag, the second
        // survives the write-back at the release.
        m_pNewFig->m_attribs.m_dwBehavior[1] |= 0x100 | 0x200;
        m_dwNewBehavior[1] |= 0x100 | 0x200;
    }
    if (!m_bNoSample && m_nNewPinType != -1 && m_pNewPinHost)
        if (const CPinRule* pRule = GetPinRule(m_nNewPinRule))
        {
            // The rule says whether a pin is sized after the click; it keeps
            // its centre on the host's side while it is.
            m_bMayResizeAfterClick = pRule->bCreationFlag != 0;
            DWORD dwKeep = 0x100;
            if (pRule->nPinKind == 16) dwKeep |= 0x200;
            m_pNewFig->m_attribs.m_dwBehavior[1] |= dwKeep;
            m_dwNewBehavior[1] |= dwKeep;
        }
    m_nResizeHandle = 9;
    m_ptNewPress = p;
    m_ptNewAnchor = m_pNewFig->GetAnchorPoint();
    // m_rcNewPress stays as the base every resize is calculated from, while m_rcNew follows the
    // drag.
    m_rcNew = m_rcNewPress = m_pNewFig->GetBounds();
    m_sizeNewMin = CSize(0, 0);
    if (!m_bNoSample) m_sizeNewMin = CSize(kMinNewSide, kMinNewSide);
    m_bNewDragged = false;
    if (m_bNoSample || m_bMayResizeAfterClick)
    {
        // The drag sizes the figure from its bottom-right handle.
        if (m_bNoSample)
        {
            // Starts as an empty rectangle at the press point; a release without a drag leaves it
            // empty and creates nothing.
            m_rcNew = m_rcNewPress = CRect(p.x, p.y, p.x, p.y);
            m_pNewFig->SetRect(m_rcNew);
            SetToolCursor(VCUR_SIZE_DRAG);
        }
        else
        {
            // The pointer goes onto the bottom-right handle, where the size
            // drag starts.
            // Without the pointer (no window under it) the drag goes on
            // from the press point.
            CPoint h;
            m_pNewFig->GetHandlePoint(h, 9);
            const CPoint d = LPtoDPPoint(h.x, h.y);
            if (m_pWnd && IsCursorOverView())
            {
                m_pWnd->WarpPointer(d.x, d.y);
                // The start of the drag moves along with the pointer. Otherwise a figure 100 wide
                // pressed at its centre would grow by 50 at the first move.
                m_ptNewPress = h;
            }
        }
        UpdateStatusPrompt();
        return TRUE;
    }
    // The real button release that follows finds m_bCreating off and is ignored.
    return FigureToolLButtonUp(0, x, y);
}

BOOL CZarnView::TrackFigureCreate(UINT /*nFlags*/, int x, int y, BOOL bReplay)
{
    if (!m_bCreating || !m_pNewFig) return FALSE;
    const CPoint p = DPtoLPPoint(x, y);
    const CPoint press = LPtoDPPoint(m_ptNewPress.x, m_ptNewPress.y);
    // The drag starts after twice the double-click width in pixels: with a width of 4, moves under
    // 8 leave a plain click. Once a size was accepted the limit no longer applies.
    if (!m_bNewDragged && CalcDistanceRounded(press, CPoint(x, y)) < 2 * DoubleClickWidth())
        return TRUE;
    SetToolCursor(m_bNoSample ? VCUR_SIZE_DRAG : VCUR_CONNECTOR_TO);
    CRect rcNew;
    if (m_bNoSample)
    {
        rcNew.SetRect(m_ptNewPress.x, m_ptNewPress.y, p.x, p.y);
        // Lets the figure be drawn out in any direction from the press point, not just down and to
        // the right.
        rcNew.NormalizeRect();
    }
    else
    {
        // The press rectangle grows from its bottom-right handle.
        const CRect saved = m_pNewFig->GetBounds();
        // CalcResizeRect is meant to start from the press rectangle, so that one is put into the
        // figure for the call and the saved bounds are restored. The offsets count from the press,
        // so rounding does not add up from move to move.
        m_pNewFig->SetRect(m_rcNewPress);
        m_pNewFig->CalcResizeRect(rcNew, 9, p.x - m_ptNewPress.x, p.y - m_ptNewPress.y,
                                  m_sizeNewMin.cy, m_sizeNewMin.cx, FALSE);
        m_pNewFig->SetRect(saved);
    }
    const CRect& ws = m_rcWorkspace;
    // A size reaching beyond the workspace is ignored, and the last one inside it remains for the
    // release.
    const bool bInside = rcNew.left >= ws.left && rcNew.top >= ws.top && rcNew.right <= ws.right &&
                         rcNew.bottom <= ws.bottom;
    if ((rcNew != m_rcNew || bReplay) && bInside)
    {
        m_bNewDragged = true;
        if (!bReplay && !m_rcNew.IsRectEmpty())
            DrawFigureOutlineFeedback(m_pNewFig.get(), m_rcNew, nullptr);
        m_rcNew = rcNew;
        DrawFigureOutlineFeedback(m_pNewFig.get(), m_rcNew, nullptr);
    }
    UpdateStatusPrompt();
    return TRUE;
}

// Finishes the creation: settles flags and size, checks the flow again, hands the figure to the
// document and joins it to the flow in the same undo step.
BOOL CZarnView::FigureToolLButtonUp(UINT /*nFlags*/, int /*x*/, int /*y*/)
{
    if (!m_bCreating) return FALSE;
    CZarnDoc* pDoc = GetDocument();
    CFigure* pFig = m_pNewFig.get();
    if (!pFig || !pDoc) return CancelFigureTool(FALSE);
    if (m_bNewDragged) DrawFigureOutlineFeedback(pFig, m_rcNew, nullptr);
    DWORD* w = pFig->m_attribs.m_dwBehavior;
    w[0] = m_dwNewBehavior[0];
    w[1] = m_dwNewBehavior[1];
    if (m_bNoSample) w[1] &= ~(DWORD)(0x100 | 0x200);
    if (!m_bNewDragged)
    {
        // A plain click keeps the style's size and clears these four flags; a dragged figure keeps
        // them as the style has them.
        w[1] &= ~(DWORD)(0x80 | 0x40 | 2 | 1);
        w[0] |= BF1_LABEL_SIZING;
    }
    if (!pFig->IsLabel() && !pFig->HasText()) w[0] &= ~(DWORD)BF1_SIZE_TO_TEXT;
    if (m_bNewDragged) pFig->SetRect(m_rcNew);
    const CRect rc = pFig->GetBounds();
    // Figures under 8 units on either side are dropped: 8 by 8 is kept, 7 by 20 is not. This is
    // also how a click without a drag ends for a style without a size.
    if (rc.Width() < kMinNewSide || rc.Height() < kMinNewSide) return CancelFigureTool(FALSE);
    // The press put the pointer on the bottom-right handle for a sizing
    // drag; the release gives it back at the figure's centre.
    auto PointerToNewFigureCentre = [this, pFig]()
    {
        if (m_bNoSample || !m_bMayResizeAfterClick || !m_pWnd || !IsCursorOverView()) return;
        const CPoint c = pFig->GetCenter();
        const CPoint d = LPtoDPPoint(c.x, c.y);
        m_pWnd->WarpPointer(d.x, d.y);
    };
    // Ctrl counts when it is down at the release or was noted for the sample; either one keeps the
    // figure out of the flow.
    const bool bCtrl = IsCtrlKeyDown() || m_bCtrlAtSample;
    if (m_pFlowCon && !bCtrl)
    {
        BOOL bBlocked = FALSE;
        // The search is repeated because the drag may have changed the size. If the flow is simply
        // no longer there, the target is cleared and the figure is placed on its own.
        if (!FindFlowTarget(pFig->GetCenter(), pFig->GetCenter(), &bBlocked, pFig) && bBlocked)
        {
            // Has to run before CancelFigureTool, which destroys the figure whose centre it reads.
            PointerToNewFigureCentre();
            CancelFigureTool(FALSE);
            if (IZarnShell* pShell = GetZarnShell())
                pShell->MessageBox(LoadStringText(IDS_FLOW_REFUSES_FIGURE), MB_ICONEXCLAMATION);
            return TRUE;
        }
    }
    DiagLog("USER  Created a figure\n");
    PointerToNewFigureCentre();
    m_bCreating = false;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    m_bJustCreated = true;
    const CFigStyle* pStyle = CurrentFigStyle(pDoc);
    const BOOL bAutoLabel = pStyle && pStyle->m_bAutoLabel && ZarnSettings().AutoLabelOnCreate;
    // The targets are taken into locals and the members cleared, so that the view keeps no
    // pointers to them while the document changes.
    CConnector* pTarget = bCtrl ? nullptr : m_pFlowCon;
    CFigure* pJunction = bCtrl ? nullptr : m_pFlowJunction;
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    // From here the view no longer owns the figure: the document has it once InsertNewFig
    // succeeds, and on failure it is deleted below.
    CFigure* pNew = m_pNewFig.release();
    m_pNewPinHost = nullptr;
    m_nNewPinRule = -1;
    if (!pDoc->InsertNewFig(UDMAC_CREATEFIG, pNew, FALSE, bAutoLabel,
                            pStyle ? pStyle->m_strAutoLabelText.GetString() : nullptr, bCtrl))
    {
        delete pNew;
        UpdateStatusPrompt();
        return TRUE;
    }
    if (pTarget)
    {
        // Reopens the creation's step, so that one undo removes the figure and restores the flow
        // together.
        pDoc->UndoContinueLastStep(UDMAC_CREATEFIG);
        // On a junction the new figure takes over the junction; elsewhere the connector is split
        // at the figure's centre.
        if (pJunction)
            MergeJunctionIntoFig(*pDoc, pNew, pJunction);
        else
            SplitConAtFig(*pDoc, pNew, pTarget, pNew->GetCenter());
        pDoc->UndoEndStep();
    }
    pDoc->InvalidateObj(pNew);
    UpdateStatusPrompt();
    if (ZarnSettings().AutoEditOnCreate) EditNewFigureText(pNew);
    return TRUE;
}

// Drops the figure being created. With bHide the creation flag and the capture stay; without it
// the flow target and the capture are given up as well. Returns FALSE when nothing was being
// created.
BOOL CZarnView::CancelFigureTool(BOOL bHide)
{
    if (!m_bCreating) return FALSE;
    // Needs both the figure and the drag flag, so it comes before either is cleared.
    if (m_bNewDragged && m_pNewFig) DrawFigureOutlineFeedback(m_pNewFig.get(), m_rcNew, nullptr);
    m_bNewDragged = false;
    // The sample's own outline was already taken off at the press, so it is just deleted here.
    ClearNewFigureFeedback(FALSE, TRUE);
    if (bHide) return TRUE;
    m_bCreating = false;
    m_pFlowCon = nullptr;
    m_pFlowJunction = nullptr;
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    UpdateStatusPrompt();
    return TRUE;
}

// Follows the key after the sample was made; the press and the release both read this flag.
void CZarnView::FigureToolCtrlKey(BOOL bDown)
{
    m_bCtrlAtSample = bDown != FALSE;
}

BOOL CZarnView::GetFigureToolPrompt(CString& str)
{
    if (!m_bCreating) return FALSE;
    RegisterCreateStrings();
    CRect rc = m_rcNew;
    rc.NormalizeRect();
    const bool bCm = ZarnSettings().Metric != 0;
    // The double-click width in document units. Until both sides exceed it the prompt gives the
    // position, afterwards the size.
    const int t = DPtoLPX(DoubleClickWidth());
    if (rc.Width() > t && rc.Height() > t)
        str.Format(LoadStringText(bCm ? IDS_CREATE_SIZE_CM : IDS_CREATE_SIZE),
                   UnitsToUserLength(rc.Height()), UnitsToUserLength(rc.Width()));
    else
        str.Format(LoadStringText(bCm ? IDS_CREATE_POS_CM : IDS_CREATE_POS),
                   UnitsToUserLength(rc.left), UnitsToUserLength(rc.top));
    return TRUE;
}

// ---- Connector Properties ----

void CZarnView::OnConnectorProperties()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // Gathers the selected connectors in list order; the first one supplies the values the sheet
    // is opened with.
    std::vector<CConnector*> cons;
    for (POSITION pos = pDoc->m_pObjList ? pDoc->m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_CONNECTOR && pObj->IsSelected())
            cons.push_back(static_cast<CConnector*>(pObj));
    if (cons.empty()) return;
    CConnector* pFirst = cons.front();
    const CConAttribs& a = pFirst->m_attribs;
    // One mark for each compared property, set when any connector differs from the first.
    BOOL differs[9] = {};
    CRect rcEnds;
    const bool bSeveral = cons.size() > 1;
    if (!bSeveral && m_pWnd)
    {
        // Just a single connector hands its place to the sheet. The rectangle is moved as a whole
        // to screen coordinates: a left edge of 10 that lies at 210 on the screen shifts it by
        // 200.
        rcEnds = LPtoDPRect(pFirst->GetEndsRect());
        rcEnds.NormalizeRect();
        const wxPoint tl = m_pWnd->ClientToScreen(wxPoint(rcEnds.left, rcEnds.top));
        rcEnds.OffsetRect(tl.x - rcEnds.left, tl.y - rcEnds.top);
    }
    for (CConnector* pCon : cons)
    {
        const CConAttribs& b = pCon->m_attribs;
        // The marks are added up, so a difference once found stays. The first connector is
        // compared with itself, which changes nothing.
        differs[0] |= pCon->m_nStyle != pFirst->m_nStyle;
        differs[1] |= b.m_nEnd1Length != a.m_nEnd1Length;
        differs[2] |= b.m_nEnd2Length != a.m_nEnd2Length;
        differs[3] |= b.m_nLineWidth != a.m_nLineWidth;
        differs[4] |= b.m_nEndBorderWidth != a.m_nEndBorderWidth;
        // These three values are compared when both connectors have such a type; a type of -1 on
        // either side leaves the marks as they are.
        if (a.m_nFIType != -1 && b.m_nFIType != -1)
        {
            differs[5] |= b.m_nFISize != a.m_nFISize;
            differs[6] |= b.m_nFISpacing != a.m_nFISpacing;
            differs[7] |= b.m_nFIBdrWidth != a.m_nFIBdrWidth;
        }
    }
    IZarnDialogs* pDialogs = GetZarnDialogs();
    if (!pDialogs) return;
    pDialogs->RunConnectorSheet(*pDoc, pFirst->m_nStyle, a, 0, bSeveral ? TRUE : FALSE, differs,
                                bSeveral ? nullptr : &rcEnds);
}
