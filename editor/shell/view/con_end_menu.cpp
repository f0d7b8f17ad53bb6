/*
 * Offers the symbols of the document's library for one connector end and applies the chosen one.
 * The menu and its command share no stored target: each searches for the end again, the first at
 * the point it is given, the second at the view's context menu point. The command id carries the
 * symbol's index as its offset from the first id.
 */
#include "editor/shell/view/con_end_menu.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/connectors/doc_con_ops.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"

#include <algorithm>
#include <cmath>
#include <wx/menu.h>

bool IsConEndSymbolCommand(UINT nId)
{
    return nId >= ID_CON_END_SYMBOL_FIRST && nId <= ID_CON_END_SYMBOL_LAST;
}

bool FindConEndTarget(CZarnView& view, CPoint p, CConnector*& pCon, int& nEnd)
{
    // Both outputs are reset first, so a false result leaves null and 0 behind.
    pCon = nullptr;
    nEnd = 0;
    CZarnDoc* pDoc = view.GetDocument();
    CFigure* pFig = nullptr;
    CConnector* pFound = nullptr;
    if (!pDoc || !pDoc->FindConEndAt(p.x, p.y, view.GetHandleSize(), pFig, pFound) || !pFound ||
        pFound->IsGrouped())
        return false;
    // The nearer end: a loop has the same figure at both.
    const CPoint e1 = pFound->GetEndPoint(1), e2 = pFound->GetEndPoint(2);
    const double d1 = std::hypot((double)(e1.x - p.x), (double)(e1.y - p.y));
    const double d2 = std::hypot((double)(e2.x - p.x), (double)(e2.y - p.y));
    pCon = pFound;
    // With p 30 units from end 1 and 12 from end 2 this gives 2; a tie goes to end 1.
    nEnd = d1 <= d2 ? 1 : 2;
    return true;
}

void AppendConEndSymbolMenu(CZarnView& view, wxMenu* pMenu, CPoint p)
{
    CZarnDoc* pDoc = view.GetDocument();
    CConnector* pCon = nullptr;
    int nEnd = 0;
    if (!pMenu || !pDoc || !pDoc->GetEndSymbols() || !FindConEndTarget(view, p, pCon, nEnd)) return;
    const CEndSymbolsLibrary& table = *pDoc->GetEndSymbols();
    const int nCurrent = nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2;
    // The id range holds 38401 - 38301 + 1 = 101 items, so a library of 150 symbols shows its
    // first 101.
    const int nCount =
        std::min(table.GetCount(), (int)(ID_CON_END_SYMBOL_LAST - ID_CON_END_SYMBOL_FIRST) + 1);
    if (nCount <= 0) return;
    auto* pSub = new wxMenu;
    for (int i = 0; i < nCount; ++i)
    {
        const CEndSymbol* pSymbol = table.GetSymbol(i);
        wxString text = wxString::FromUTF8(pSymbol ? pSymbol->m_strName.GetString() : "");
        // A symbol without a name is listed by its index.
        if (text.empty()) text = wxString::Format("%d", i);
        wxMenuItem* pItem = pSub->AppendCheckItem(WxIdOfCommand(ID_CON_END_SYMBOL_FIRST + i), text);
        pItem->Check(i == nCurrent);
    }
    // The parent menu takes ownership of pSub.
    pMenu->AppendSubMenu(pSub, "End Symbol");
}

void OnConEndSymbol(CZarnView& view, UINT nId)
{
    CZarnDoc* pDoc = view.GetDocument();
    CConnector* pCon = nullptr;
    int nEnd = 0;
    if (!pDoc || !IsConEndSymbolCommand(nId) ||
        !FindConEndTarget(view, view.GetContextMenuLogicalPoint(), pCon, nEnd))
        return;
    const int nSymbol = (int)(nId - ID_CON_END_SYMBOL_FIRST);
    // The id range can exceed the library: 38305 means index 4, which a library of four symbols
    // lacks.
    if (!pDoc->GetEndSymbols() || nSymbol >= pDoc->GetEndSymbols()->GetCount()) return;
    DiagLog("USER  Set end symbol %d\n", nSymbol);
    ChangeConEndSymbol(*pDoc, pCon, nEnd, nSymbol);
    pDoc->UpdateAllViews(nullptr);
}
