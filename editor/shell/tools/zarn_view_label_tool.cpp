// The label tool of text mode: while the pointer moves the view shows where
// a click would put a label (a connector's drop spot, a flow, lateral or
// figure-label slot, else a free label at the pointer) and, once a label
// style is current, a sample of the label XOR-ed in under the pointer; a
// click or a typed character makes the label there.
#include "editor/geometry/line_seg.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/layout/fig_margins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/feedback/drag_feedback.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/editing/text_edit_session.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <wx/settings.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

namespace
{
// The label sample's image is cached under a key no figure has.
constexpr int32_t kSampleKey = -2;

// After a label style was picked the sample waits for the pointer to move.
struct CSamplePause
{
    bool bOn = false;
    CPoint pt;
};
CSamplePause s_pause;

int KindBit(int nKind)
{
    return 1 << nKind;
}

CFigure* LabelToolFigure(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_FIGURE ? static_cast<CFigure*>(pObj) : nullptr;
}

CConnector* LabelToolConnector(CDiagramObject* pObj)
{
    return pObj && pObj->GetKind() == OBJKIND_CONNECTOR ? static_cast<CConnector*>(pObj) : nullptr;
}
// A copy of the sample image with the pixels of the connector's chain (and
// one pixel around them, where a smoothed line spreads) cleared to black.
// dc maps the view's logical units; rcDevice is where the image goes. The
// caller deletes the copy; NULL when it cannot be made.
HBITMAP ClearChainFromImage(CZarnDoc& doc, CDC& dc, HBITMAP hImage, const CRect& rcDevice,
                            CConnector* pCon)
{
    cairo_surface_t* pImage = GetBitmapSurface(hImage);
    if (!pImage) return nullptr;
    // The image may be a pixel off the place's size (it is reused while
    // the size stays near); it is laid at the place's corner either way.
    const int w = cairo_image_surface_get_width(pImage), h = cairo_image_surface_get_height(pImage);
    if (w <= 0 || h <= 0) return nullptr;
    // The chain drawn in its own colours onto white, at the image's place.
    cairo_surface_t* pWhite = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(pWhite);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HBITMAP hChain = CreateBitmapFromSurface(pWhite);
    cairo_surface_destroy(pWhite);
    HBITMAP hCopy = hChain ? CreateBitmapFromSurface(pImage) : nullptr;
    CDC mem;
    if (!hCopy || !mem.CreateCompatibleDC(&dc))
    {
        if (hChain) DeleteObject(hChain);
        if (hCopy) DeleteObject(hCopy);
        return nullptr;
    }
    const HGDIOBJ hOld = mem.SelectObject(hChain);
    mem.SetMapMode(dc.GetMapMode());
    mem.SetWindowExt(dc.GetWindowExt());
    mem.SetViewportExt(dc.GetViewportExt());
    mem.SetWindowOrg(dc.GetWindowOrg());
    const CPoint org = dc.GetViewportOrg();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            mem.SetViewportOrg(org.x - rcDevice.left + dx, org.y - rcDevice.top + dy);
            DrawConChain(doc, &mem, pCon);
        }
    mem.SelectObject(hOld);
    cairo_surface_t* pChain = GetBitmapSurface(hChain);
    cairo_surface_t* pOut = GetBitmapSurface(hCopy);
    if (pChain && pOut)
    {
        cairo_surface_flush(pChain);
        cairo_surface_flush(pOut);
        const unsigned char* src = cairo_image_surface_get_data(pChain);
        unsigned char* dst = cairo_image_surface_get_data(pOut);
        const int nSrcStride = cairo_image_surface_get_stride(pChain);
        const int nDstStride = cairo_image_surface_get_stride(pOut);
        for (int y = 0; y < h; ++y)
        {
            const auto* pFrom = reinterpret_cast<const uint32_t*>(src + y * nSrcStride);
            auto* pTo = reinterpret_cast<uint32_t*>(dst + y * nDstStride);
            for (int x = 0; x < w; ++x)
                if ((pFrom[x] & 0xFFFFFFu) != 0xFFFFFFu) pTo[x] &= 0xFF000000u;
        }
        cairo_surface_mark_dirty(pOut);
    }
    DeleteObject(hChain);
    return hCopy;
}
} // namespace

BOOL CZarnView::IsLabelToolReady() const
{
    CZarnDoc* pDoc = GetDocument();
    return GetUIMode() == UIMODE_TEXT && pDoc && pDoc->GetCurLabelStyle() != -1 &&
           pDoc->m_pCurLblStyle && !pDoc->m_pCurLblStyle->m_strName.IsEmpty();
}

CConnector* CZarnView::FindLabelToolConnector(CPoint p, CPoint& ptHit)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return nullptr;
    CDiagramObject* pObj = ObjectAt(p);
    if (CFigure* pFig = LabelToolFigure(pObj))
    {
        // A pass-through junction of two curved connectors stands for one.
        CConnector* pCon = GetCurveJunctionCon(pFig);
        ptHit = pFig->GetCenter();
        return pCon;
    }
    CConnector* pCon = LabelToolConnector(pObj);
    if (!pCon || !CanOwnLabel(pCon)) return nullptr;
    ptHit = p;
    if (CConnector* pAt = pDoc->FindConAt(p.x, p.y, m_nHandleSize, FALSE, &ptHit); pAt != pCon)
        ptHit = p;
    return pCon;
}

BOOL CZarnView::FindLabelToolSlot(CPoint p, int nKinds, CNewLabelRequest& req)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    const CZarnSettings& cfg = ZarnSettings();
    const BOOL bReady = IsLabelToolReady();
    int nFigGap = 0, nConGap = 0;
    GetDocLabelGaps(*pDoc, nFigGap, nConGap);
    req = CNewLabelRequest();
    if ((nKinds & KindBit(LABELKIND_FLOW)) && cfg.SnapToFlwLblSlots)
    {
        const CSize size = bReady ? pDoc->GetNewLabelSize() : pDoc->GetFlowLabelSize();
        if (FindFlowLabelTarget(*pDoc, size, nFigGap, nConGap, p, nullptr, req.pFig, req.pCon,
                                req.rect, req.nSide, req.nCode))
        {
            req.nKind = LABELKIND_FLOW;
            return TRUE;
        }
    }
    if ((nKinds & KindBit(LABELKIND_LAT)) && cfg.SnapToLatLblSlots)
    {
        const CSize size = bReady ? pDoc->GetNewLabelSize() : pDoc->GetLatLabelSize();
        int nSigned = 0;
        WORD wAlign = 0;
        CPoint ptBeside;
        CConnector* pCon = FindLatLabelTarget(*pDoc, size, nConGap, 0, p, TRUE, -1, nSigned,
                                              req.rect, wAlign, ptBeside);
        if (pCon)
        {
            // The label is tied by the point of its face towards the line,
            // which places it in this slot again.
            const CRect rcAtPoint(p.x - size.cx / 2, p.y - size.cy / 2, p.x - size.cx / 2 + size.cx,
                                  p.y - size.cy / 2 + size.cy);
            req.nKind = LABELKIND_LAT;
            req.pCon = pCon;
            req.pt =
                LatLabelFacePoint(rcAtPoint, CLineSeg(pCon->m_ptEnd1, pCon->m_ptEnd2), nSigned, 0);
            req.nDistance = nSigned;
            req.nCode = wAlign;
            return TRUE;
        }
    }
    if ((nKinds & KindBit(LABELKIND_FIG)) && cfg.SnapToFigLblSlots)
    {
        const CSize size = bReady ? pDoc->GetNewLabelSize() : pDoc->GetFigLabelSize();
        if (FindFigLabelTarget(*pDoc, size, nFigGap, p, req.pFig, req.rect, req.nPos))
        {
            req.nKind = LABELKIND_FIG;
            return TRUE;
        }
    }
    return FALSE;
}

void CZarnView::OnTextModeMouseMove(UINT /*nFlags*/, CPoint ptClient)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const CPoint p = DPtoLPPoint(ptClient.x, ptClient.y);
    const BOOL bReady = IsLabelToolReady();
    const bool bCtrl = IsCtrlKeyDown();
    const CZarnSettings& cfg = ZarnSettings();
    auto prompt = [&](const char* pszText)
    {
        CString s(pszText);
        if (!bCtrl) s += "   CTRL: freeform";
        s += IsEditingText() ? "   ESC: close text edit" : "   ESC: select mode";
        ShellWindows().SetStatusBarText(s);
    };
    auto sample = [&](CPoint pt, CConnector* pOn)
    {
        if (bReady)
            ShowLabelSample(pt, pOn);
        else
            HideLabelSample();
    };

    // Ctrl places a free label wherever the pointer is.
    CPoint ptHit;
    CConnector* pCon = !bCtrl && cfg.SnapToConLblSlots ? FindLabelToolConnector(p, ptHit) : nullptr;
    if (pCon)
    {
        HideTextBoxFrameFeedback();
        ShowConDropSpot(pCon, ptHit, bReady ? pDoc->GetNewLabelSize() : pDoc->GetConLabelSize());
        sample(ptHit, pCon);
        SetToolCursor(VCUR_LABEL);
        prompt("Click to create a connector label");
        return;
    }
    if (!bReady && ShowTextHover(p))
    {
        HideAllLabelFeedback();
        HideLabelSample();
        return;
    }
    CNewLabelRequest req;
    if (!bCtrl &&
        FindLabelToolSlot(
            p, KindBit(LABELKIND_FLOW) | KindBit(LABELKIND_LAT) | KindBit(LABELKIND_FIG), req))
    {
        HideTextBoxFrameFeedback();
        switch (req.nKind)
        {
        case LABELKIND_FLOW:
            ShowFlowLabelFeedback(req.pFig, req.pCon, req.nSide, req.rect, req.nCode);
            prompt("Click to create a flow label");
            break;
        case LABELKIND_LAT:
            ShowLatLabelFeedback(req.pCon, req.pt, req.rect, req.nCode);
            prompt("Click to create a connector label");
            break;
        default:
            ShowFigLabelFeedback(req.pFig, req.rect, req.nPos);
            prompt("Click to create a figure label");
            break;
        }
        sample(req.rect.CenterPoint(), nullptr);
        SetToolCursor(VCUR_LABEL);
        return;
    }
    HideTextBoxFrameFeedback();
    HideAllLabelFeedback();
    sample(p, nullptr);
    SetToolCursor(VCUR_LABEL);
    const CString name = pDoc->m_pCurLblStyle ? pDoc->m_pCurLblStyle->m_strName : CString();
    if (name.IsEmpty())
        prompt("Click to create a label");
    else
    {
        CString s;
        s.Format("Click to create a \"%s\" label", (const char*)name);
        prompt(s);
    }
}

BOOL CZarnView::CreateLabelAtPoint(CPoint p, UINT nFirstChar)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    const BOOL bReady = IsLabelToolReady();
    const bool bCtrl = IsCtrlKeyDown();
    const CZarnSettings& cfg = ZarnSettings();
    HideLabelSample();
    HideAllLabelFeedback();
    BOOL bMade = FALSE;
    CNewLabelRequest req;
    CPoint ptHit;
    if (!bCtrl && FindLabelToolSlot(p, KindBit(LABELKIND_FLOW) | KindBit(LABELKIND_LAT), req))
        bMade = CreateLabelOf(req, nFirstChar);
    else if (CConnector* pCon =
                 !bCtrl && cfg.SnapToConLblSlots ? FindLabelToolConnector(p, ptHit) : nullptr)
    {
        req = CNewLabelRequest();
        req.nKind = LABELKIND_CON;
        req.pCon = pCon;
        req.pt = ptHit;
        bMade = CreateLabelOf(req, nFirstChar);
    }
    else if (!bCtrl && FindLabelToolSlot(p, KindBit(LABELKIND_FIG), req))
        bMade = CreateLabelOf(req, nFirstChar);
    else
        bMade = CreateFreeLabel(p, nFirstChar);
    // Made with the tool ready, a label may end the mode; an editor opened
    // on it keeps the mode until it closes.
    if (bMade && bReady && cfg.SelectAfterFigureCreate && !IsEditingText()) CancelModeOrSelection();
    return bMade;
}

// ---- the label sample ----

void CZarnView::PauseLabelSample(CPoint ptClient)
{
    s_pause.bOn = true;
    s_pause.pt = ptClient;
}

void CZarnView::ShowLabelSample(CPoint ptLogical, CConnector* pCon)
{
    if (s_pause.bOn)
    {
        // The pause ends once the pointer is a double-click distance away.
        const CPoint c = LPtoDPPoint(ptLogical.x, ptLogical.y);
        int nDist = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
        if (nDist <= 0) nDist = 4;
        if (std::abs(c.x - s_pause.pt.x) < nDist && std::abs(c.y - s_pause.pt.y) < nDist) return;
        s_pause.bOn = false;
    }
    if (m_bLabelSample && m_ptLabelSample == ptLogical) return;
    HideLabelSample();
    m_ptLabelSample = ptLogical;
    m_nLabelSampleCon = pCon ? pCon->GetId() : -1;
    m_bLabelSample = true;
    DrawLabelSample(ptLogical);
}

BOOL CZarnView::HideLabelSample()
{
    if (!m_bLabelSample) return FALSE;
    m_bLabelSample = false;
    DrawLabelSample(m_ptLabelSample);
    return TRUE;
}

void CZarnView::DrawLabelSample(CPoint pt)
{
    CZarnDoc* pDoc = GetDocument();
    const CFigStyle* pStyle = pDoc ? pDoc->m_pCurLblStyle.get() : nullptr;
    if (!pStyle) return;
    const CSize size = pDoc->GetNewLabelSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    const CRect rc(pt.x - size.cx / 2, pt.y - size.cy / 2, pt.x - size.cx / 2 + size.cx,
                   pt.y - size.cy / 2 + size.cy);
    CDC dc;
    if (!BeginFeedback(dc)) return;
    CRect dev = rc;
    dc.LPtoDP(&dev);
    dev.NormalizeRect();
    CString text;
    pStyle->GetLabelText(text);
    CFigSymbolsLibrary* pSymbols = pDoc->GetFigSymbols();
    const CFigureSymbol* pSymbol =
        pSymbols ? pSymbols->GetSymbol(pStyle->m_attribs.m_nSymbol) : nullptr;
    // The label's one-bit image (white where it draws) inverts the screen
    // there, so drawing it a second time restores every pixel.
    HBITMAP hImage =
        GetLabelTrackBitmap(&dc, CSize(dev.Width(), dev.Height()), rc, pStyle->m_attribs, text,
                            pStyle->m_strTextInits, kSampleKey, pSymbol, pDoc);
    if (!hImage)
    {
        EndFeedback(dc, dev);
        return;
    }
    // The connector the label would go on shows through the sample: where
    // its chain runs the image is cleared, so the line stays as painted and
    // the sample still erases itself exactly. Looked up by id: the
    // connector may have gone since the sample was drawn.
    CDiagramObject* pOn = m_nLabelSampleCon >= 0 && pDoc->m_pObjList
                              ? pDoc->m_pObjList->FindById(m_nLabelSampleCon)
                              : nullptr;
    HBITMAP hMasked = nullptr;
    if (pOn && pOn->GetKind() == OBJKIND_CONNECTOR)
        hMasked = ClearChainFromImage(*pDoc, dc, hImage, dev, static_cast<CConnector*>(pOn));
    CDC mem;
    if (mem.CreateCompatibleDC(&dc))
    {
        const HGDIOBJ hOld = mem.SelectObject(hMasked ? hMasked : hImage);
        const int nSaved = dc.SaveDC();
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        dc.BitBlt(dev.left, dev.top, dev.Width(), dev.Height(), &mem, 0, 0, SRCINVERT);
        dc.RestoreDC(nSaved);
        mem.SelectObject(hOld);
    }
    if (hMasked) DeleteObject(hMasked);
    EndFeedback(dc, dev);
}
