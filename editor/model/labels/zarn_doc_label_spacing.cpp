// Re-placing stapled labels after the document's label gaps changed.
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

void CZarnDoc::ApplyLabelSpacing(int nOldFigGap, int nOldConGap)
{
    (void)nOldConGap; // lateral labels take the new gap whatever they had
    if (!m_pStapleList) return;
    int figGap = 0, conGap = 0;
    GetLabelSpacing(figGap, conGap);
    for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (!pStaple) continue;
        if (pStaple->IsLatLabel(TRUE))
        {
            if (!UndoLog<UDOC_STPMOD>(this, pStaple)) continue;
            pStaple->m_nLateralOffset = pStaple->m_nLateralOffset > 0 ? conGap : -conGap;
            pStaple->ClearSnapshots();
            pStaple->UpdatePosition(this, TRUE);
        }
        else if (pStaple->IsFigLabel(TRUE))
        {
            CFigure* pOwner = pStaple->m_pFig1;
            CFigure* pLabel = pStaple->m_pFig2;
            const int nPos = pStaple->GetPosition();
            if (!pOwner || !pLabel || nPos < 1 || nPos > 12) continue;
            // Only a label standing at its standard place for the old gap
            // moves; one the user put elsewhere stays.
            const CRect& rcLabel = pLabel->GetBounds();
            CRect rcOld, rcNew;
            if (!CalcFigLabelRect(pOwner, rcLabel.Size(), nPos, rcOld, nOldFigGap) ||
                !CalcFigLabelRectSpaced(pOwner, rcLabel.Size(), nPos, rcNew))
                continue;
            if (rcOld != rcLabel || rcNew == rcOld) continue;
            if (SetFigBounds(pLabel, rcNew)) pStaple->RecalcOffsets(this);
        }
        else if (pStaple->IsFlowLabel(TRUE))
        {
            pStaple->ClearSnapshots();
            pStaple->UpdatePosition(this, TRUE);
        }
    }
}
