/*
 * Keeps style indexes grouped into named categories held in fixed arrays. FindOrAdd keeps the
 * categories sorted as they are inserted, while AddItem keeps items in order of arrival and
 * without duplicates.
 */
#include "editor/model/common/library.h"

#include "platform/base/string_table.h"

#include <cstring>

namespace
{
constexpr UINT IDS_NO_CATEGORY = 412;
}

const char* NoCategoryName()
{
    static CString s_name;
    if (s_name.IsEmpty())
    {
        s_name = LoadStringText(IDS_NO_CATEGORY);
        if (s_name.IsEmpty()) s_name = "(no category)";
    }
    return s_name;
}

int CLibraryCategory::FindItem(int styleIndex) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_items[i] == styleIndex) return i;
    return -1;
}

int CLibraryCategory::AddItem(int styleIndex)
{
    int at = FindItem(styleIndex);
    if (at >= 0) return at;
    if (m_nCount >= kMaxItems) return -1;
    m_items[m_nCount] = styleIndex;
    return m_nCount++;
}

int CLibraryCategories::Find(const char* name) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_entries[i].m_strName == name) return i;
    return -1;
}

// A new entry moves the later ones up, so indexes obtained earlier may no longer fit.
int CLibraryCategories::FindOrAdd(const char* name)
{
    int at = Find(name);
    if (at >= 0) return at;
    if (m_nCount >= kMaxCategories) return -1;
    const char* noCat = NoCategoryName();
    int pos = m_nCount;
    if (std::strcmp(name, noCat) != 0)
    {
        for (pos = 0; pos < m_nCount; ++pos)
        {
            const CString& other = m_entries[pos].m_strName;
            // The second test keeps the no-category entry last: '(' sorts before letters, so the
            // comparison alone would step past it.
            if (std::strcmp(other, name) > 0 || other == noCat) break;
        }
    }
    for (int i = m_nCount; i > pos; --i)
        m_entries[i] = m_entries[i - 1];
    // Clear resets only the count, so the slot may still hold old items.
    m_entries[pos] = CLibraryCategory();
    m_entries[pos].m_strName = name;
    ++m_nCount;
    return pos;
}
