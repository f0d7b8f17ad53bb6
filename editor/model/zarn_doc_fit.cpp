// Fitting a figure to its text: the rectangle its text needs, and the
// document-level fit that applies it with undo and keeps connectors and
// stapled labels with the figure.
#include "editor/model/behavior_flags.h"
#include "editor/model/figure.h"
#include "editor/model/obj_list.h"
#include "editor/model/staple.h"
#include "editor/model/zarn_doc.h"

#include <algorithm>

BOOL CFigure::NeedsTextFit(CRect& rect, int nMode, const int* pMargins)
{
    const DWORD saved[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    int w = 0, h = 0;
    CalcTextFitSize(w, h, nMode, nullptr, pMargins);
    const int curW = m_rcBounds.Width(), curH = m_rcBounds.Height();
    const DWORD w1 = m_attribs.m_dwBehavior[0];
    // A figure with room to spare is not snapped to the grid to get to a
    // size it already has.
    if (h < curH && !(w1 & BF1_SIZE_TO_TEXT_B) && w < curW && !(w1 & BF1_SIZE_TO_TEXT_A))
        m_attribs.m_dwBehavior[1] &=
            ~(DWORD)(BF2_SNAP_WIDTH | BF2_SNAP_HEIGHT | BF2_SNAP_TB_EDGES | BF2_SNAP_LR_EDGES);
    rect = m_rcBounds;
    SnapBounds(rect, std::max(curH, h), curW, FALSE, h, w);
    m_attribs.m_dwBehavior[0] = saved[0];
    m_attribs.m_dwBehavior[1] = saved[1];
    return rect != m_rcBounds;
}

int CZarnDoc::FitFigToText(CFigure* pFig, int nMode, BOOL bRepaint, const int* pMargins)
{
    CRect rc;
    if (!pFig || !pFig->NeedsTextFit(rc, nMode, pMargins)) return 0;
    if (bRepaint)
    {
        InvalidateObj(pFig);
        InvalidateConsAtFig(pFig);
    }
    // SetFigBounds records the old rectangle, re-wraps the texts and
    // re-routes the connectors.
    if (!SetFigBounds(pFig, rc)) return 0;
    if (m_pStapleList)
    {
        for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
        {
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
            if (pStaple && (pStaple->m_pFig1 == pFig || pStaple->m_pFig2 == pFig))
                pStaple->UpdatePosition(this, TRUE);
        }
    }
    return 1;
}
