/*
 * Copies the fields common to all styles and caches the UML kind of the name.
 */
#include "editor/model/styles/style.h"

void CStyle::Assign(const CStyle& o)
{
    if (&o == this) return;
    m_bMark = o.m_bMark;
    m_bKeep = o.m_bKeep;
    m_strName = o.m_strName;
    m_strCategory = o.m_strCategory;
    m_bHasButton = o.m_bHasButton;
    m_bInMenu = o.m_bInMenu;
    m_strDescription = o.m_strDescription;
}

int CStyle::GetUmlKind()
{
    if (m_nUmlKind == 0)
    {
        m_nUmlKind = LookupUmlKind();
        // Stores a failed look-up as -1, since 0 would repeat it on each call.
        if (m_nUmlKind == 0) m_nUmlKind = -1;
    }
    return m_nUmlKind;
}
