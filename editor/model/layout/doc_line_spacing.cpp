/*
 * Stores a new default line spacing as one undo step, then re-wraps the figures' texts to it and
 * refits the figures that follow their text's size.
 */
#include "editor/model/layout/doc_line_spacing.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <vector>

void RefitFigureTexts(CZarnDoc& doc)
{
    if (!doc.m_pObjList) return;
    // Fitting may move objects in the list: the figures are taken first.
    std::vector<CFigure*> figs;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj && pObj->GetKind() == OBJKIND_FIGURE) figs.push_back(static_cast<CFigure*>(pObj));
    }
    for (CFigure* pFig : figs)
    {
        if (pFig->IsJunction() || !pFig->HasText() || pFig->HasPicture()) continue;
        // Wrapping comes before fitting, so the size is taken from the lines under the new
        // spacing. Figures without BF1_SIZE_TO_TEXT keep their size.
        pFig->WrapTextsToBoxes();
        if (pFig->m_attribs.m_dwBehavior[0] & BF1_SIZE_TO_TEXT)
            doc.FitFigToText(pFig, 1, FALSE, nullptr);
    }
}

void ChangeLineSpacing(CZarnDoc& doc, int nMode, float fValue)
{
    UndoBeginStep(&doc, UDMAC_SETLINESPACING);
    // If the record is refused, spacing and texts stay as they were, but the opened step is still
    // closed below.
    if (UndoLog<UDOC_DOCLINESPACING>(&doc))
    {
        doc.m_lineSpacing.m_nMode = nMode;
        doc.m_lineSpacing.m_fValue = fValue;
        RefitFigureTexts(doc);
    }
    doc.UndoEndStep();
}
