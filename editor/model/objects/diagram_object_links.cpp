/*
 * Finds the staple that ties an object by walking the document's staple list, and tests behaviour
 * bits by choosing the flag pair that fits the object's kind.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

CStaple* CDiagramObject::FindOwnStaple()
{
    // Cleared first, so an old link does not survive when there is no list or no staple ties the
    // object any more.
    m_pStaple = nullptr;
    if (!m_pDoc || !m_pDoc->m_pStapleList) return nullptr;
    for (POSITION pos = m_pDoc->m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pDoc->m_pStapleList->GetNextObj(pos));
        if (pStaple->m_pCon == this || pStaple->m_pFig1 == this || pStaple->m_pFig2 == this)
        {
            m_pStaple = pStaple;
            break;
        }
    }
    return m_pStaple;
}

BOOL CDiagramObject::TestStyleFlags(DWORD w1Mask, DWORD w2Mask) const
{
    const DWORD* pFlags = nullptr;
    if (GetKind() == OBJKIND_FIGURE)
        pFlags = static_cast<const CFigure*>(this)->m_attribs.m_dwBehavior;
    else if (GetKind() == OBJKIND_CONNECTOR)
        pFlags = static_cast<const CConnector*>(this)->m_attribs.m_dwBehavior;
    // Kinds other than figure and connector leave pFlags null and answer FALSE.
    return pFlags && TestStyleFlagBits(pFlags[0], pFlags[1], w1Mask, w2Mask);
}
