/*
 * Flips the container bit on the selected figure with a bracket symbol as one undo step, then
 * rebuilds the move set and returns its result; without such a figure it returns 0 and opens no
 * step.
 */
#include "editor/model/document/doc_container.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
constexpr DWORD kActiveContainer = 0x20000000;
}

CFigure* GetContainerToToggle(CZarnDoc& doc)
{
    CFigure* pFig = doc.GetSelectedFig(1, 2);
    return pFig && pFig->HasBracketSymbol() ? pFig : nullptr;
}

int ToggleActiveContainer(CZarnDoc& doc)
{
    CFigure* pFig = GetContainerToToggle(doc);
    if (!pFig) return 0;
    UndoBeginStep(&doc, UDMAC_ACTIVATECONTAINER);
    CFigAttribs attribs;
    // XOR turns the bit on when it is off and off when it is on. The mask names this bit alone.
    attribs.m_dwBehavior[0] = pFig->m_attribs.m_dwBehavior[0] ^ kActiveContainer;
    attribs.m_dwBehavior[1] = pFig->m_attribs.m_dwBehavior[1];
    CFigPropMask mask;
    mask.SetAll(FALSE);
    mask.m_dwBehaviorMask[0] = kActiveContainer;
    mask.m_dwBehaviorMask[1] = 0;
    doc.ApplyFigProps(pFig, &attribs, 0, 0, 0, 0, pFig->m_nStyle, nullptr, nullptr, nullptr, mask,
                      FALSE, TRUE);
    doc.UndoEndStep();
    return doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
}
