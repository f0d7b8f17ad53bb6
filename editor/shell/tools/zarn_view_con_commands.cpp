// The context menus' commands that cut connectors and add loops: Add
// Junction Here and Snip Connector Here on a connector, Snip Connector Here
// on a pass-through junction, and Add Self-Transition on a figure while the
// connector tool is on. Each acts where the menu was opened and is one undo
// step.
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_con_create.h"
#include "editor/model/connectors/doc_con_ops.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/menu.h>

namespace
{
// Style bit of connectors routed automatically: they are not cut by hand.
constexpr DWORD kAutoRouted = 1;
// The shape bits of the connector style: curved, smoothed, rounded.
constexpr DWORD kShapeBits = 0x1A;
// This bit lies inside kShapeBits, so clearing the mask and then setting kCurved leaves curved as
// the only shape.
constexpr DWORD kCurved = 2;

// Runs its body once per process. Both callers run it before they load a text, so it may be called
// freely.
void RegisterConCutStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_MENU_SNIP_CON_HERE, "Snip Connector Here"},
        {IDS_MENU_ADD_JUNCTION_HERE, "Add Junction Here"},
        {IDS_MENU_ADD_SELF_TRANSITION, "Add Self-Transition"},
        {IDS_SELF_TRANSITION_FAILED,
         "Unable to add self-transition, try different object or location"},
        {IDS_MENU_SNIP_AT_JUNCTION, "Snip Connector Here"},
    });
}

// A missing selection list counts as zero. The kind test has to come before the cast to CFigure.
int CountSelectedJunctions(CZarnDoc& doc)
{
    int n = 0;
    if (doc.m_pSelList)
        for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && !pObj->IsGrouped() &&
                static_cast<CFigure*>(pObj)->IsJunction())
                ++n;
    return n;
}
} // namespace

// OnConCutCommand ignores ids that are not listed here, so a new command needs an entry here as
// well as a branch in FindConCutTarget.
bool IsConCutCommand(UINT nId)
{
    return nId == ID_ADD_SELF_TRANSITION || nId == ID_SNIP_CON_HERE ||
           nId == ID_ADD_JUNCTION_HERE || nId == ID_SNIP_AT_JUNCTION;
}

// Building the menu, enabling an item and running the command all go through this test, so they
// agree on what can be cut. On TRUE either pCon or pFig is set, depending on the command. On FALSE
// they may still hold the rejected object, so callers must check the result first.
BOOL CZarnView::FindConCutTarget(UINT nId, CPoint p, CConnector*& pCon, CFigure*& pFig,
                                 CPoint& ptAt)
{
    pCon = nullptr;
    pFig = nullptr;
    ptAt = p;
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    // Picking reaches half a handle around the point, rounded down: a handle size of 7 gives 3.
    const int nTol = m_nHandleSize / 2;
    if (nId == ID_ADD_JUNCTION_HERE || nId == ID_SNIP_CON_HERE)
    {
        // Starts as the clicked point and is handed to the search, whose result becomes the place
        // of the cut.
        CPoint hit = p;
        pCon = pDoc->FindConAt(p.x, p.y, nTol, FALSE, &hit);
        if (!pCon || pCon->IsGrouped() || pCon->TestStyleFlags(kAutoRouted, 0)) return FALSE;
        ptAt = hit;
        return TRUE;
    }
    CDiagramObject* pObj = pDoc->FindObjAt(p.x, p.y, nTol, FALSE, -1, FALSE, FALSE, nullptr, FALSE);
    if (!pObj || pObj->GetKind() != OBJKIND_FIGURE || pObj->IsGrouped()) return FALSE;
    pFig = static_cast<CFigure*>(pObj);
    // DeleteJunctionsAndSnip is later given the document but no figure, so the junction under the
    // pointer must be the one selected junction. With two selected the command is refused.
    if (nId == ID_SNIP_AT_JUNCTION)
        return pFig->IsPassThroughJunction() && pFig->IsSelected() &&
               CountSelectedJunctions(*pDoc) == 1;
    if (nId == ID_ADD_SELF_TRANSITION) return !pFig->IsJunction() && !pFig->IsLabel();
    return FALSE;
}

BOOL CZarnView::IsConCutCommandEnabled(UINT nId)
{
    CConnector* pCon = nullptr;
    CFigure* pFig = nullptr;
    CPoint pt;
    return FindConCutTarget(nId, GetContextMenuLogicalPoint(), pCon, pFig, pt);
}

// nFor picks the menu: 0 for a connector, 1 for a junction, other values for a figure. Items whose
// target test fails are left out rather than greyed.
void CZarnView::AppendConCutItems(wxMenu* pMenu, CPoint p, int nFor)
{
    if (!pMenu) return;
    RegisterConCutStrings();
    auto append = [&](UINT nId, UINT nText)
    {
        CConnector* pCon = nullptr;
        CFigure* pFig = nullptr;
        CPoint pt;
        if (!FindConCutTarget(nId, p, pCon, pFig, pt)) return;
        wxString text = LoadStringText(nText);
        // wxMenu reads an ampersand as a mnemonic mark, so any in the text are removed.
        text.Replace("&", "");
        pMenu->Append(WxIdOfCommand(nId), text);
    };
    if (nFor == 0)
    {
        append(ID_ADD_JUNCTION_HERE, IDS_MENU_ADD_JUNCTION_HERE);
        append(ID_SNIP_CON_HERE, IDS_MENU_SNIP_CON_HERE);
    }
    else if (nFor == 1)
        append(ID_SNIP_AT_JUNCTION, IDS_MENU_SNIP_AT_JUNCTION);
    else
        append(ID_ADD_SELF_TRANSITION, IDS_MENU_ADD_SELF_TRANSITION);
}

// Looks the target up again from the stored menu point, so no object pointer has to survive from
// the time the menu was built.
void CZarnView::OnConCutCommand(UINT nId)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !IsConCutCommand(nId)) return;
    RegisterConCutStrings();
    CConnector* pCon = nullptr;
    CFigure* pFig = nullptr;
    CPoint pt;
    if (!FindConCutTarget(nId, GetContextMenuLogicalPoint(), pCon, pFig, pt)) return;
    switch (nId)
    {
    case ID_ADD_JUNCTION_HERE:
        DiagLog("USER  Add junction here\n");
        SplitConnectorAt(*pDoc, pCon, pt.x, pt.y, UDMAC_ADDJUNCT);
        break;
    case ID_SNIP_CON_HERE:
        DiagLog("USER  Snip connector here\n");
        SnipConnector(*pDoc, pCon, pt.x, pt.y, 2 * m_nHandleSize);
        break;
    case ID_SNIP_AT_JUNCTION:
        DiagLog("USER  Snip connector at junction\n");
        DeleteJunctionsAndSnip(*pDoc, 2 * m_nHandleSize);
        break;
    case ID_ADD_SELF_TRANSITION:
    {
        DiagLog("USER  Add self-transition\n");
        // The loop is drawn curved, whatever shape the connector tool has.
        DWORD* pFlags =
            pDoc->m_pCurConStyle ? &pDoc->m_pCurConStyle->m_attribs.m_dwBehavior[0] : nullptr;
        // The flags belong to the document's current style copy, so they are changed only around
        // the creation. A value of 0x19 becomes 0x01 without the shape bits, then 0x03 with
        // kCurved, and is 0x19 again afterwards.
        const DWORD dwSaved = pFlags ? *pFlags : 0;
        if (pFlags) *pFlags = (*pFlags & ~kShapeBits) | kCurved;
        const int nDone =
            AddSelfRefCon(*pDoc, pFig, pFig->GetZoneAtPoint(pt), pDoc->m_nSelfReferenceRadius);
        if (pFlags) *pFlags = dwSaved;
        if (!nDone)
        {
            if (IZarnShell* pShell = GetZarnShell())
                pShell->MessageBox(LoadStringText(IDS_SELF_TRANSITION_FAILED), MB_ICONEXCLAMATION);
        }
        break;
    }
    default:
        return;
    }
    // Reached by the four commands whether or not they changed anything; only the default case
    // leaves earlier.
    pDoc->UpdateAllViews(nullptr);
    RefreshCursor();
}
