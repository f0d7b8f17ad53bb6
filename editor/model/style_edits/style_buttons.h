// The style-bar layout a document keeps for each of its three style kinds:
// CStyleButtonList, the styles that have a button (at most 200) with the
// grid's button height and columns, and CStyleCategoryList, the drop-down
// style menu as named categories (at most 16, each at most 51 styles).
// Names are the persistent keys (files store only names); the indices are a
// cache that Resolve recomputes from the names against a style table.
#pragma once

#include "platform/base/cstring.h"

class CStylesLibrary;
class CZarnDoc;

class CStyleButtonList
{
public:
    static constexpr int kMaxButtons = 200;

    void Reset();
    // The kind defaults of a list read from a file: labels 32 high in one
    // column, figures 28 in two, connectors 20 in two.
    void ResetForLabels();
    void ResetForFigures();
    void ResetForConnectors();
    void Assign(const CStyleButtonList& o);
    // Height, columns, count and every entry's style index (not the names).
    bool Equals(const CStyleButtonList& o) const;
    bool IsDefined() const { return m_nButtonHeight != 0 && m_nColumns != 0; }

    BOOL InsertAt(int nPos, int nStyle, const char* pszName);
    BOOL RemoveAt(int nPos);
    // Removes every entry of the name; whether any was removed.
    bool RemoveName(const char* pszName);
    // Exchanges the entries holding the two style indices.
    BOOL SwapStyles(int nStyleA, int nStyleB);
    int IndexOfStyle(int nStyle) const;
    int FindName(const char* pszName) const;
    bool ContainsName(const char* pszName) const { return FindName(pszName) >= 0; }
    // Appends a name whose index the next Resolve sets; FALSE when full.
    BOOL AppendName(const char* pszName);
    // Every entry's index from the table by its name, -1 when missing (and
    // with bRemoveMissing a missing non-empty name is removed). False when
    // any name was missing.
    bool Resolve(const CStylesLibrary& table, bool bRemoveMissing);
    // Every entry's name from the style at its index; false for an index
    // that names no style (its name becomes empty).
    bool FillNames(const CStylesLibrary& table);
    // The table's styles with a button, in table order, of the label kind
    // nLabel (1 labels, 0 figures, -1 any); height and columns stay 0.
    void FillFromTable(const CStylesLibrary& table, int nLabel);

    int GetCount() const { return m_nCount; }
    const CString& GetName(int nPos) const { return m_names[nPos]; }
    int GetStyle(int nPos) const { return m_styles[nPos]; }

    int m_nButtonHeight = 0;
    int m_nColumns = 0;

private:
    int m_nCount = 0;
    int m_styles[kMaxButtons] = {};
    CString m_names[kMaxButtons];
};

class CStyleCategory
{
public:
    static constexpr int kMaxStyles = 51;

    // Empty name, cell 0 x 0, columns -1 (invalid), no entries.
    void Reset();
    void ResetForLabels();
    // Five columns of 36 x 18 cells, or 45 x 30 for large drop lists.
    void ResetForFigures(bool bLarge);
    void ResetForConnectors();
    void Assign(const CStyleCategory& o) { *this = o; }
    bool IsValid() const { return m_nColumns != -1; }
    int FindName(const char* pszName) const;
    BOOL AppendName(const char* pszName);
    BOOL RemoveAt(int nPos);
    bool RemoveName(const char* pszName);
    bool Resolve(const CStylesLibrary& table, bool bRemoveMissing);
    bool FillNames(const CStylesLibrary& table);
    // The cell of a label category: the largest label-style name of its
    // entries in that style's font, in the drop-down list's pixels.
    void Measure(const CStylesLibrary& table);

    int GetCount() const { return m_nCount; }
    const CString& GetName(int nPos) const { return m_names[nPos]; }
    int GetStyle(int nPos) const { return m_styles[nPos]; }
    // Whether any entry names a style of the table.
    bool HasResolvedEntry() const;

    CString m_strName;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nColumns = -1;

private:
    int m_nCount = 0;
    CString m_names[kMaxStyles];
    int m_styles[kMaxStyles] = {};
};

// The drop-down list record of a style picker: groups (at most 16) with a
// title, a cell size, columns and an item count, and one flat list of item
// values (style indices).
struct CPickerItemList
{
    static constexpr int kMaxGroups = 16;
    struct Group
    {
        CString strTitle;
        int nCellWidth = 0;
        int nCellHeight = 0;
        int nColumns = 0;
        int nItems = 0;
    };
    void Reset();

    int m_nGroups = 0;
    Group m_groups[kMaxGroups];
    int m_nItems = 0;
    int m_items[kMaxGroups * CStyleCategory::kMaxStyles] = {};
};

class CStyleCategoryList
{
public:
    static constexpr int kMaxCategories = 16;

    virtual ~CStyleCategoryList() = default;
    // The kind preset of one category.
    virtual void ResetCategory(CStyleCategory& cat) const = 0;
    // Builds the whole list from the document's style table of the kind.
    virtual void Rebuild(CZarnDoc& doc) = 0;

    void Clear();
    // The file reader's starts before the stored categories are added.
    void PrepareForLabels();
    void PrepareForFigures();
    void PrepareForConnectors();
    void Assign(const CStyleCategoryList& o);
    bool IsBuilt() const { return m_nCount > 0 && m_categories[0].m_nColumns != -1; }
    bool IsEmpty() const;
    bool HasNamedCategories() const { return m_nCount > 0 && !m_categories[0].m_strName.IsEmpty(); }
    int FindCategory(const char* pszName) const;
    int FindStyle(const char* pszStyle) const;
    bool ContainsStyle(const char* pszStyle) const { return FindStyle(pszStyle) >= 0; }
    // Leaves one nameless category without entries (keeping the cell and
    // columns of the category that ends up first).
    void ResetToEmpty();
    BOOL RemoveCategory(int nPos);
    bool RemoveStyle(const char* pszStyle);
    BOOL AddCategory(const CStyleCategory& cat);
    BOOL AddStyle(const char* pszStyle, const char* pszCategory, bool bRemoveElsewhere);
    bool ResolveAll(const CStylesLibrary& table, bool bRemoveMissing);
    bool FillNamesAll(const CStylesLibrary& table);
    void MeasureAll(const CStylesLibrary& table);
    void FillPickerList(CPickerItemList& list) const;

    int GetCount() const { return m_nCount; }
    // Makes the first n categories part of the list (the file reader's
    // nameless first category); n is kept within 0..16.
    void SetCount(int n) { m_nCount = n < 0 ? 0 : n > kMaxCategories ? kMaxCategories : n; }
    CStyleCategory& GetAt(int nPos) { return m_categories[nPos]; }
    const CStyleCategory& GetAt(int nPos) const { return m_categories[nPos]; }

protected:
    // The categories of the table's category index of one kind: every
    // listed style of each, the index's names, at most 16.
    void BuildFromTable(CStylesLibrary& table, int nKind, int nLabelFilter);
    // The columns of a figure or connector drop-down category.
    static int PaletteColumns(int nEntries);

    int m_nCount = 0;
    CStyleCategory m_categories[kMaxCategories];
};

class CLabelStyleCategoryList : public CStyleCategoryList
{
public:
    void ResetCategory(CStyleCategory& cat) const override { cat.ResetForLabels(); }
    void Rebuild(CZarnDoc& doc) override;
};

class CFigStyleCategoryList : public CStyleCategoryList
{
public:
    void ResetCategory(CStyleCategory& cat) const override { cat.ResetForFigures(false); }
    void Rebuild(CZarnDoc& doc) override;
};

class CConStyleCategoryList : public CStyleCategoryList
{
public:
    void ResetCategory(CStyleCategory& cat) const override { cat.ResetForConnectors(); }
    void Rebuild(CZarnDoc& doc) override;
};
