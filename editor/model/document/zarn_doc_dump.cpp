// The object dump of the diagnostics log: every figure and connector of
// the stacking order and every staple, one line each.
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

// Writes the stacking order and then the staples to the diagnostics log, and does nothing unless
// g_bDiagnostics is set. Both walks go from head to tail with their own count from 1, so [1] in
// the first part is the backmost object. An object of another kind prints no line but still uses
// up a number, which leaves a gap.
void CZarnDoc::DumpObjects()
{
    if (!g_bDiagnostics) return;
    DiagLog("DUMP  All Objects, 1-based index(head to tail)(back to front)\n");
    int n = 1;
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos; ++n)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            DiagLog("DUMP    [%d] C id=%d from:%d to:%d\n", n, pCon->GetId(), pCon->FId1,
                    pCon->FId2);
        }
        else if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            CString text;
            static_cast<CFigure*>(pObj)->GetText(text, 0);
            // The temporary that Left returns lives until the statement ends, so the pointer stays
            // valid for the call.
            DiagLog("DUMP    [%d] F id=%d <%s>\n", n, pObj->GetId(), (const char*)text.Left(20));
        }
    }
    n = 1;
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; pos; ++n)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        DiagLog("DUMP    [%d] S id=%d conid=%d figid=%d\n", n, pStaple->GetId(), pStaple->m_nConId,
                pStaple->m_nFig1Id);
    }
}
