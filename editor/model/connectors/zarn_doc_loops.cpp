// Keeping self-looping connectors in shape across a resize: a connector
// that leaves a figure at one of its connection points and comes back to it
// through junctions would be pulled out of shape when the figure grows,
// since the junctions stay where they are. Before the resize the points
// and the junctions of their loops are noted; afterwards each point goes to
// the same fractions of the new rectangle and the junctions keep their
// offsets from it.
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/document/doc_fig_props.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kMaxLoopAttachments = 8;
constexpr DWORD kResizeMovesConPts = 0x10000000;

struct CLoopJunction
{
    CFigure* pFig;
    CSize offset; // from the connection point to the junction's centre
};

struct CLoopAttachment
{
    int nConPtId;
    double fx, fy; // the point's position as fractions of width and height
    std::vector<CLoopJunction> junctions;
};

// The program-wide table: filled right before a figure is resized and used
// right after.
struct CLoopTable
{
    const CFigure* pFig = nullptr;
    std::vector<CLoopAttachment> entries;
};

CLoopTable& LoopTable()
{
    static CLoopTable table;
    return table;
}

CFigure* EndFigOf(CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
}

bool ConPtPos(CFigure* pFig, int nId, CPoint& pt)
{
    CConPtList* pList = pFig->m_conPts.GetList(TRUE);
    POINT p;
    if (!pList || !pList->GetPointPos(nId, pFig->m_rcBounds, p)) return false;
    pt = p;
    return true;
}
} // namespace

void SaveLoopAttachments(CZarnDoc& doc, CFigure* pFig)
{
    CLoopTable& table = LoopTable();
    table.pFig = nullptr;
    table.entries.clear();
    if (!pFig || pFig->IsJunction() || pFig->IsLabel() || !doc.m_pObjList ||
        pFig->TestBehavior(kResizeMovesConPts, 0))
        return;
    CConPtList* pList = pFig->m_conPts.GetList(TRUE);
    if (!pList) return;
    const CRect& rc = pFig->m_rcBounds;
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    for (int i = 0; i < pList->GetCount() && (int)table.entries.size() < kMaxLoopAttachments; ++i)
    {
        const int nId = pList->GetIdAt(i);
        CPoint pt;
        if (!ConPtPos(pFig, nId, pt)) continue;
        for (POSITION pos = doc.m_pObjList->GetHeadPosition();
             pos && (int)table.entries.size() < kMaxLoopAttachments;)
        {
            CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            int nEnd = 0;
            if (pCon->m_pFig1 == pFig && pCon->m_nConPtId1 == nId)
                nEnd = 1;
            else if (pCon->m_pFig2 == pFig && pCon->m_nConPtId2 == nId)
                nEnd = 2;
            if (!nEnd || !doc.IsConLoopToFig(pFig, pCon)) continue;
            CLoopAttachment entry;
            entry.nConPtId = nId;
            entry.fx = (double)(pt.x - rc.left) / rc.Width();
            entry.fy = (double)(pt.y - rc.top) / rc.Height();
            // The junctions of the loop, from this connector on round to the
            // figure again.
            CConnector* pCur = pCon;
            int nOut = 3 - nEnd;
            for (int nSteps = doc.m_pObjList->GetCount(); pCur && nSteps > 0; --nSteps)
            {
                CFigure* pNext = EndFigOf(pCur, nOut);
                if (!pNext || pNext == pFig || !pNext->IsJunction()) break;
                if (std::none_of(entry.junctions.begin(), entry.junctions.end(),
                                 [pNext](const CLoopJunction& j) { return j.pFig == pNext; }))
                    entry.junctions.push_back({pNext, pNext->GetCenter() - pt});
                CConnector* pOther = doc.GetConBeyondJunction(nOut, pCur, FALSE);
                if (!pOther || pOther == pCon) break;
                nOut = pOther->m_pFig1 == pNext ? 2 : 1;
                pCur = pOther;
            }
            table.entries.push_back(std::move(entry));
        }
    }
    if (!table.entries.empty()) table.pFig = pFig;
}

void RestoreLoopAttachments(CZarnDoc& doc, CFigure* pFig)
{
    CLoopTable& table = LoopTable();
    if (!pFig || table.pFig != pFig)
    {
        table.entries.clear();
        table.pFig = nullptr;
        return;
    }
    const CRect& rc = pFig->m_rcBounds;
    bool bLoggedPoints = false;
    for (const CLoopAttachment& entry : table.entries)
    {
        CPoint now;
        if (!ConPtPos(pFig, entry.nConPtId, now)) continue;
        const CPoint want(rc.left + (int)std::lround(entry.fx * rc.Width()),
                          rc.top + (int)std::lround(entry.fy * rc.Height()));
        if (want != now && pFig->m_conPts.HasOwnList())
        {
            if (!bLoggedPoints && !UndoLog<UDOC_FIGCONPTS>(&doc, pFig)) continue;
            bLoggedPoints = true;
            pFig->m_conPts.GetList(TRUE)->MoveBy(entry.nConPtId, rc, want.x - now.x,
                                                 want.y - now.y);
            ConPtPos(pFig, entry.nConPtId, now);
        }
        for (const CLoopJunction& j : entry.junctions)
        {
            const CPoint centre = now + j.offset;
            const CPoint at = j.pFig->GetCenter();
            if (centre == at) continue;
            if (!UndoLog<UDOC_FIGDIM>(&doc, j.pFig, &j.pFig->m_rcBounds)) continue;
            doc.InvalidateObj(j.pFig);
            CRect moved = j.pFig->m_rcBounds;
            moved.OffsetRect(centre - at);
            j.pFig->SetRect(moved);
            doc.RecalcConsAtFig(j.pFig);
            doc.InvalidateObj(j.pFig);
        }
    }
    doc.RecalcConsAtFig(pFig);
    doc.UpdateStaples(FALSE);
    table.entries.clear();
    table.pFig = nullptr;
}
