// The connectors ending at each figure, looked up instead of walked for.
// A batch that moves many figures but changes no connector's ends or the
// object list (a move, the undo of one) keeps one while it runs, so that
// repainting and recomputing the connectors at each figure costs what the
// figure has rather than a walk of every object in the document.
#pragma once

#include "editor/model/connector.h"
#include "editor/model/obj_list.h"
#include "editor/model/zarn_doc.h"

#include <unordered_map>
#include <vector>

class CConsAtFigIndex
{
public:
    // Each figure's connectors in stacking order, a connector with both
    // ends on one figure listed once: the order a walk of the list gives.
    explicit CConsAtFigIndex(const CObjList& list)
    {
        for (POSITION pos = list.GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = list.GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            if (pCon->m_pFig1) m_cons[pCon->m_pFig1].push_back(pCon);
            if (pCon->m_pFig2 && pCon->m_pFig2 != pCon->m_pFig1)
                m_cons[pCon->m_pFig2].push_back(pCon);
        }
    }

    const std::vector<CConnector*>& At(const CFigure* pFig) const
    {
        static const std::vector<CConnector*> kNone;
        auto it = m_cons.find(pFig);
        return it == m_cons.end() ? kNone : it->second;
    }

    // Removals keep the index true without a rebuild (the order of what
    // stays is unchanged): the connector no longer ends on the two figures
    // it ended on (it is deleted), or no connector ends on the figure any
    // more (its connectors were taken off it).
    void RemoveCon(const CConnector* pCon, const CFigure* pFig1, const CFigure* pFig2)
    {
        for (const CFigure* pFig : {pFig1, pFig2})
            if (auto it = pFig ? m_cons.find(pFig) : m_cons.end(); it != m_cons.end())
                std::erase(it->second, pCon);
    }
    void RemoveFig(const CFigure* pFig) { m_cons.erase(pFig); }

private:
    std::unordered_map<const CFigure*, std::vector<CConnector*>> m_cons;
};

// Calls fn for each connector with an end on pFig, in stacking order, from
// the document's index when one is kept, else by walking the object list.
template <class Fn> void ForEachConAtFig(const CZarnDoc& doc, const CFigure* pFig, Fn fn)
{
    if (doc.m_pConsAtFig)
    {
        for (CConnector* pCon : doc.m_pConsAtFig->At(pFig))
            fn(pCon);
        return;
    }
    if (!doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        if (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig) fn(pCon);
    }
}

// Keeps an index on the document for its lifetime, unless one is already
// kept (the outer keeper then answers for it). Drop() gives it up at once,
// before a change to connector ends or to the object list; Keep() builds
// it again when none is kept.
class CConsAtFigScope
{
public:
    explicit CConsAtFigScope(CZarnDoc& doc) : m_doc(doc), m_bOwner(doc.m_pConsAtFig == nullptr)
    {
        Keep();
    }
    ~CConsAtFigScope() { Drop(); }
    CConsAtFigScope(const CConsAtFigScope&) = delete;
    CConsAtFigScope& operator=(const CConsAtFigScope&) = delete;

    void Keep()
    {
        if (!m_bOwner || m_index || !m_doc.m_pObjList) return;
        m_index = std::make_unique<CConsAtFigIndex>(*m_doc.m_pObjList);
        m_doc.m_pConsAtFig = m_index.get();
    }
    void Drop()
    {
        if (!m_index) return;
        m_doc.m_pConsAtFig = nullptr;
        m_index.reset();
    }

private:
    CZarnDoc& m_doc;
    const bool m_bOwner;
    std::unique_ptr<CConsAtFigIndex> m_index;
};
