/*
 * Keeps style names and menu categories in insertion order, with fixed upper limits. Adding to a
 * full list changes nothing and is reported by the return value, and reading at a bad index gives
 * an empty string or null.
 */
#include "editor/model/style_buttons.h"

BOOL CStyleButtonList::Add(const char* pszName)
{
    if ((int)m_names.size() >= kMaxButtons) return FALSE;
    m_names.emplace_back(pszName);
    return TRUE;
}

CString CStyleButtonList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_names.size()) return CString();
    return m_names[nIndex];
}

int CStyleButtonList::Find(const char* pszName) const
{
    for (int i = 0; i < (int)m_names.size(); ++i)
        if (m_names[i].Compare(pszName) == 0) return i;
    return -1;
}

BOOL CStyleCategory::AddStyle(const char* pszName)
{
    if ((int)m_styles.size() >= kMaxStyles) return FALSE;
    m_styles.emplace_back(pszName);
    return TRUE;
}

CStyleCategory* CStyleCategoryList::Add(const char* pszName)
{
    if ((int)m_categories.size() >= kMaxCategories) return nullptr;
    m_categories.push_back(CStyleCategory{pszName, {}});
    // The pointer leads into the vector, so a later Add or RemoveAll can leave it dangling; fill
    // the category before adding the next.
    return &m_categories.back();
}

CStyleCategory* CStyleCategoryList::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_categories.size()) return nullptr;
    return &m_categories[nIndex];
}

const CStyleCategory* CStyleCategoryList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_categories.size()) return nullptr;
    return &m_categories[nIndex];
}
