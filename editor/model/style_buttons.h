// The style-bar layout a document keeps: CStyleButtonList, the style names
// that have buttons (at most 200) with the grid's button height and columns,
// and CStyleCategoryList, the categories of a style menu (at most 16, each a
// name and at most 51 style names).
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CStyleButtonList
{
public:
    static constexpr int kMaxButtons = 200;

    // Appends a name; FALSE when the list is full.
    BOOL Add(const char* pszName);
    int GetCount() const { return (int)m_names.size(); }
    // The name at an index, "" outside the list.
    CString GetAt(int nIndex) const;
    int Find(const char* pszName) const;
    void RemoveAll() { m_names.clear(); }
    bool IsEmpty() const { return m_names.empty(); }

    int m_nButtonHeight = 0;
    int m_nColumns = 0;

private:
    std::vector<CString> m_names;
};

struct CStyleCategory
{
    static constexpr int kMaxStyles = 51;

    CString m_strName;
    std::vector<CString> m_styles;

    // Appends a style name; FALSE when the category is full.
    BOOL AddStyle(const char* pszName);
};

class CStyleCategoryList
{
public:
    static constexpr int kMaxCategories = 16;

    // Appends a category; NULL when the list is full.
    CStyleCategory* Add(const char* pszName);
    int GetCount() const { return (int)m_categories.size(); }
    CStyleCategory* GetAt(int nIndex);
    const CStyleCategory* GetAt(int nIndex) const;
    void RemoveAll() { m_categories.clear(); }
    bool IsEmpty() const { return m_categories.empty(); }

private:
    std::vector<CStyleCategory> m_categories;
};
