// The "SmartGrowth" rule: a figure that grows keeps the connectors through
// its centre straight, by growing symmetrically across them.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

// Null arguments, a missing object list or the setting switched off leave pFlags as it was.
void CZarnDoc::ApplySmartGrowth(CFigure* pFig, DWORD* pFlags)
{
    if (!ZarnSettings().SmartGrowth || !pFig || !pFlags || !m_pObjList) return;
    bool centredH = false, offCentreH = false, centredV = false, offCentreV = false;
    ForEachConAtFig(*this, pFig,
                    [&](const CConnector* pCon)
                    {
                        // The id read is that of the end on this figure, the first end winning
                        // when both are on it; -1 counts as a centre attachment.
                        const bool centred =
                            (pCon->m_pFig1 == pFig ? pCon->m_nConPtId1 : pCon->m_nConPtId2) == -1;
                        if (pCon->IsVertical())
                            (centred ? centredV : offCentreV) = true;
                        else if (pCon->IsHorizontal())
                            (centred ? centredH : offCentreH) = true;
                    });
    // One off-centre connector of the same direction cancels the rule: horizontal connectors at
    // ids -1 and 2 set both bools, so the vertical growth flags stay as given.
    if (centredH && !offCentreH)
    {
        SetStyleFlag(pFlags, BF1_GROW_VCENTER, 0, 1);
        SetStyleFlag(pFlags, 0, BF2_VCENTER_STATIONARY, 1);
    }
    if (centredV && !offCentreV)
    {
        SetStyleFlag(pFlags, BF1_GROW_HCENTER, 0, 1);
        SetStyleFlag(pFlags, 0, BF2_HCENTER_STATIONARY, 1);
    }
}
