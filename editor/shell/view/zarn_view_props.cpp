// Properties... of the Figures and Labels menus: the view gathers what the
// property sheet opens on from the selected figures or labels and runs the
// sheet the dialog library installed; the sheet applies its changes itself.
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/attributes/fig_props_request.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"

#include <wx/window.h>

#include <vector>

namespace
{
// Collects the selected figures or labels, describes them in a request and runs the installed
// property sheet on it. The first object found supplies the common values; texts, locks, screen
// position and connection points are filled in just for a single one. The sheet is a function
// object held by FigPropsSheet, which has to be set before ShowFigProps can show anything. These
// masks pick the lock bits out of the first behaviour word.
constexpr DWORD kLockAlignment = 0x100000;
constexpr DWORD kLockPosition = 0x1000;
constexpr DWORD kLockSize = 0x2000;
} // namespace

int ShowFigProps(CZarnView& view, int nKind, CFigPropsRequest* pRequest, int nStartPage,
                 int nConPtId)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc || !pDoc->m_pSelList) return 0;
    // The selected figures of the kind, grouped ones included.
    std::vector<CFigure*> figs;
    for (POSITION pos = pDoc->m_pSelList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = pDoc->m_pSelList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pFig = static_cast<CFigure*>(pObj);
            // Junctions are left out for both kinds. IsLabel is compared as a truth value, so kind
            // 1 takes labels and any other kind takes figures.
            if (!pFig->IsJunction() && (pFig->IsLabel() != 0) == (nKind == 1)) figs.push_back(pFig);
        }
    if (figs.empty()) return 0;

    CFigPropsRequest request;
    CFigure* pFirst = figs.front();
    request.nKind = nKind;
    request.nStartPage = nStartPage;
    request.nConPtId = nConPtId;
    request.nStyle = pFirst->m_nStyle;
    request.attribs.Assign(pFirst->m_attribs);
    request.x = pFirst->m_rcBounds.left;
    request.y = pFirst->m_rcBounds.top;
    request.nWidth = pFirst->m_rcBounds.Width();
    request.nHeight = pFirst->m_rcBounds.Height();
    request.bPicture = pFirst->HasPicture();
    request.bSeveral = figs.size() > 1;
    // With several objects selected these fields keep the defaults of the request.
    if (!request.bSeveral)
    {
        const DWORD w1 = pFirst->m_attribs.m_dwBehavior[0];
        request.bLockAlign = (w1 & kLockAlignment) != 0;
        request.bLockPosition = (w1 & kLockPosition) != 0;
        request.bLockSize = (w1 & kLockSize) != 0;
        request.bConLabel = pFirst->IsConLabel();
        request.rcScreen = view.LPtoDPRect(pFirst->m_rcBounds);
        request.rcScreen.NormalizeRect();
        if (wxWindow* pWnd = view.GetViewWindow())
        {
            const wxPoint tl =
                pWnd->ClientToScreen(wxPoint(request.rcScreen.left, request.rcScreen.top));
            // Shifts the rectangle from client to screen coordinates without changing its size: if
            // its left edge 40 becomes 340 on the screen, both sides move by 300.
            request.rcScreen.OffsetRect(tl.x - request.rcScreen.left, tl.y - request.rcScreen.top);
        }
        pFirst->GetTexts(request.strText, request.strTextInits);
        if (nKind == 0)
            request.pConPts = pFirst->m_conPts.GetList(TRUE);
        else
            request.nLabelKind = pFirst->IsFigLabel()    ? 1
                                 : pFirst->IsConLabel()  ? 2
                                 : pFirst->IsFlowLabel() ? 3
                                                         : 0;
    }
    else
        for (CFigure* pFig : figs)
            request.bStylesDiffer |= pFig->m_nStyle != pFirst->m_nStyle;
    // Copied before the sheet is looked up, so the caller gets the request even when no sheet is
    // installed.
    if (pRequest) *pRequest = request;
    const CFigPropsSheet& sheet = FigPropsSheet();
    if (!sheet.run) return 0;
    // While the sheet is open the diagram lacks the changes it holds.
    const BOOL bWasOpen = g_bPropSheetOpen;
    g_bPropSheetOpen = TRUE;
    const int nButton = sheet.run(*pDoc, request);
    g_bPropSheetOpen = bWasOpen;
    return nButton < 0 ? 0 : nButton;
}

// The object is created on the first call and returned by reference: what is assigned to its run
// member holds for later calls.
CFigPropsSheet& FigPropsSheet()
{
    static CFigPropsSheet sheet;
    return sheet;
}
