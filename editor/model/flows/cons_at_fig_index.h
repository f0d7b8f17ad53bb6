// The connectors ending at each figure, looked up instead of walked for.
// A batch that moves many figures but changes no connector's ends or the
// object list (a move, the undo of one) keeps one while it runs, so that
// repainting and recomputing the connectors at each figure costs what the
// figure has rather than a walk of every object in the document.
#pragma once

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CConsAtFigIndex
{
public:
    // Each figure's connectors in stacking order, a connector with both
    // ends on one figure listed once: the order a walk of the list gives.
    // The index is three flat arrays (made in one walk and one placing
    // pass), not a node and a vector per figure: building and dropping it
    // for a whole diagram costs a few allocations.
    explicit CConsAtFigIndex(const CObjList& list)
    {
        std::vector<std::pair<const CFigure*, CConnector*>> ends;
        for (POSITION pos = list.GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = list.GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            if (pCon->m_pFig1) ends.emplace_back(pCon->m_pFig1, pCon);
            if (pCon->m_pFig2 && pCon->m_pFig2 != pCon->m_pFig1)
                ends.emplace_back(pCon->m_pFig2, pCon);
        }
        size_t nSlots = 16;
        while (nSlots < 2 * ends.size())
            nSlots *= 2;
        m_slots.assign(nSlots, Slot{});
        for (const auto& e : ends)
            ++SlotOf(e.first, true)->nCount;
        // Each figure's run starts behind the runs of the slots before it;
        // the counts then count the connectors placed so far.
        unsigned nFirst = 0;
        for (Slot& slot : m_slots)
        {
            slot.nFirst = nFirst;
            nFirst += slot.nCount;
            slot.nCount = 0;
        }
        m_cons.resize(ends.size());
        for (const auto& e : ends)
        {
            Slot* pSlot = SlotOf(e.first, false);
            m_cons[pSlot->nFirst + pSlot->nCount++] = e.second;
        }
    }

    std::span<CConnector* const> At(const CFigure* pFig) const
    {
        const size_t i = IndexOf(pFig);
        if (!m_slots[i].pFig) return {};
        return {m_cons.data() + m_slots[i].nFirst, m_slots[i].nCount};
    }

    // Removals keep the index true without a rebuild (the order of what
    // stays is unchanged): the connector no longer ends on the two figures
    // it ended on (it is deleted), or no connector ends on the figure any
    // more (its connectors were taken off it).
    void RemoveCon(const CConnector* pCon, const CFigure* pFig1, const CFigure* pFig2)
    {
        for (const CFigure* pFig : {pFig1, pFig2})
            if (Slot* pSlot = pFig ? SlotOf(pFig, false) : nullptr)
            {
                auto first = m_cons.begin() + pSlot->nFirst;
                auto last = first + pSlot->nCount;
                pSlot->nCount = (unsigned)(std::remove(first, last, pCon) - first);
            }
    }
    void RemoveFig(const CFigure* pFig)
    {
        if (Slot* pSlot = SlotOf(pFig, false)) pSlot->nCount = 0;
    }

private:
    struct Slot
    {
        const CFigure* pFig = nullptr; // NULL: the slot is free
        unsigned nFirst = 0;
        unsigned nCount = 0;
    };

    // The figure's slot by open addressing, or the free slot where it
    // would go.
    size_t IndexOf(const CFigure* pFig) const
    {
        const size_t nMask = m_slots.size() - 1;
        size_t i = (size_t)((((uintptr_t)pFig >> 4) * 0x9E3779B97F4A7C15ull) >> 20) & nMask;
        while (m_slots[i].pFig && m_slots[i].pFig != pFig)
            i = (i + 1) & nMask;
        return i;
    }
    // The figure's slot; with bAdd a free slot is taken for a figure not
    // yet there, else NULL is the answer.
    Slot* SlotOf(const CFigure* pFig, bool bAdd)
    {
        Slot& slot = m_slots[IndexOf(pFig)];
        if (!slot.pFig)
        {
            if (!bAdd) return nullptr;
            slot.pFig = pFig;
        }
        return &slot;
    }

    std::vector<Slot> m_slots;
    std::vector<CConnector*> m_cons;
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
