// Symbol libraries: figure symbols (".ZRF" files) and end symbols (".ZRE"
// files) kept outside diagrams in the Symbols folder, from which the symbol
// galleries let the user pick. Each file is one category named by its file
// title; a category reads its file on first use and keeps its items sorted by
// name without regard to case. End symbols also have the category
// "Built-in" with copies of the program's default end symbols. The program
// keeps one category list of each kind.
#pragma once

#include "editor/files/reader/load_obj.h"
#include "editor/model/styles/symbol_items.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CEndSymbolsLibrary;

// The items of one category: kept in a name index ordered without regard to
// case, so that adding an item, finding a name conflict and finding a name
// take logarithmic time however large the library is. The items in order
// (what GetAt and the indexes refer to) are listed again only after items
// were added.
template <class Item> class CSortedSymbolItems
{
public:
    int GetCount() const { return (int)m_index.size(); }
    Item* GetAt(int index) const
    {
        Refresh();
        return index >= 0 && index < GetCount() ? m_order[(size_t)index] : nullptr;
    }
    // The index of the item whose name is exactly name, or -1.
    int FindExact(const char* name) const;
    // Adds a copy in name order: 0 added, 1 out of memory, -1 an item of
    // that name (without regard to case) is there; nBefore then says how
    // many items sort before it, counted up to nLimit.
    int Add(const Item& item, int nLimit, int& nBefore);

private:
    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    void Refresh() const;

    // The items live in the index's nodes, which never move: one allocation
    // an item, and the order list points into them.
    std::map<std::string, Item, NoCaseLess> m_index;
    mutable std::vector<Item*> m_order;
    mutable bool m_bOrderStale = false;
};

class CSymbolCategory
{
public:
    explicit CSymbolCategory(const char* name) : m_strName(name) {}
    virtual ~CSymbolCategory() = default;
    CSymbolCategory(const CSymbolCategory&) = delete;
    CSymbolCategory& operator=(const CSymbolCategory&) = delete;

    // The index of the item whose symbol has exactly that name, or -1.
    virtual int FindByName(const char* name) const = 0;
    // Reads a library file into the items.
    virtual void LoadFile(const char* path, const char* category) = 0;
    virtual int GetCount() const = 0;

    // Reads the category's file (Symbols folder + name + "." + extension)
    // unless it was read before and no reload is asked. The category counts
    // as loaded from then on, even when the file failed.
    BOOL Load(BOOL bReload, const char* extension);
    virtual BOOL IsLoaded() const = 0;
    const CString& GetName() const { return m_strName; }

protected:
    virtual void CreateItems() = 0;
    virtual void DeleteItems() = 0;

    CString m_strName;
};

class CFigSymbolCategory : public CSymbolCategory
{
public:
    using CSymbolCategory::CSymbolCategory;

    int FindByName(const char* name) const override;
    void LoadFile(const char* path, const char* category) override;
    int GetCount() const override { return m_pItems ? m_pItems->GetCount() : 0; }
    BOOL IsLoaded() const override { return m_pItems != nullptr; }
    CFigSymbolItem* GetAt(int index) const;
    // Inserts a copy in name order: 0 added, 1 out of memory, 2 a symbol of
    // that name (compared without regard to case) is there.
    int AddSorted(const CFigSymbolItem& item);

protected:
    void CreateItems() override;
    void DeleteItems() override { m_pItems.reset(); }

private:
    std::unique_ptr<CSortedSymbolItems<CFigSymbolItem>> m_pItems;
};

class CEndSymbolCategory : public CSymbolCategory
{
public:
    using CSymbolCategory::CSymbolCategory;

    int FindByName(const char* name) const override;
    void LoadFile(const char* path, const char* category) override;
    int GetCount() const override { return m_pItems ? m_pItems->GetCount() : 0; }
    BOOL IsLoaded() const override { return m_pItems != nullptr; }
    CEndSymbolItem* GetAt(int index) const;
    // As the figure-symbol one, except that a name met among the first
    // default-end-symbol-count items is skipped quietly (0).
    int AddSorted(const CEndSymbolItem& item);
    // Creates the empty item list: the category counts as loaded.
    void MarkLoaded() { CreateItems(); }

protected:
    void CreateItems() override;
    void DeleteItems() override { m_pItems.reset(); }

private:
    std::unique_ptr<CSortedSymbolItems<CEndSymbolItem>> m_pItems;
};

class CSymbolCategoryList
{
public:
    CSymbolCategoryList() = default;
    virtual ~CSymbolCategoryList() = default;
    CSymbolCategoryList(const CSymbolCategoryList&) = delete;
    CSymbolCategoryList& operator=(const CSymbolCategoryList&) = delete;

    // Makes one category per file of the Symbols folder with the extension
    // (matched without regard to case), unless categories are there and no
    // reload is asked; a reload deletes them first.
    CSymbolCategoryList& ScanFolder(BOOL bReload, const char* extension);
    CSymbolCategory* FindCategory(const char* name) const;
    // The first loaded category holding a symbol of that name.
    BOOL FindSymbol(const char* name, CString& category, int& index) const;
    int GetCount() const { return (int)m_categories.size(); }
    CSymbolCategory* GetAt(int i) const
    {
        return i >= 0 && i < GetCount() ? m_categories[i].get() : nullptr;
    }
    void RemoveAll() { m_categories.clear(); }

protected:
    // A new category of the list's kind; NULL when memory runs out.
    virtual CSymbolCategory* NewCategory(const char* name) = 0;
    bool Append(CSymbolCategory* p);

    std::vector<std::unique_ptr<CSymbolCategory>> m_categories;
};

class CFigSymbolCategoryList : public CSymbolCategoryList
{
protected:
    CSymbolCategory* NewCategory(const char* name) override;
};

class CEndSymbolCategoryList : public CSymbolCategoryList
{
public:
    // Scans for ".ZRE" files and adds the "Built-in" category at the end
    // when there is none, filled from the default end symbols of the table
    // (when one is given).
    CEndSymbolCategoryList& LoadAll(BOOL bReload, const CEndSymbolsLibrary* pDefaults);

protected:
    CSymbolCategory* NewCategory(const char* name) override;
};

// The program's two category lists.
CFigSymbolCategoryList& GetFigSymbolCategories();
CEndSymbolCategoryList& GetEndSymbolCategories();

// The Symbols folder (CZarnServices::pfnSymbolsFolder); empty when none is
// installed, and then no library file is found.
CString GetLibrarySymbolsFolder();

// The silent loaders of library files: a header ("ZARN", "Version", an
// optional "Comment") and symbol records of one kind, each added to the
// category being filled; the reports show nothing (the category reports
// what went wrong).
class CFigSymbolLoadObj : public CLoadObj
{
public:
    explicit CFigSymbolLoadObj(CFigSymbolCategory& category);
    BOOL ReportLoadError() override { return m_nErrorCode != 0; }
    BOOL ReportSyntaxError() override { return m_nErrorCode != 0; }

protected:
    int ReadTopLevel(const char* p) override;
    int EndLoadFigSymbol() override;

private:
    CFigSymbolCategory& m_category;
    CFigSymbolItem m_item;
};

class CEndSymbolLoadObj : public CLoadObj
{
public:
    explicit CEndSymbolLoadObj(CEndSymbolCategory& category);
    BOOL ReportLoadError() override { return m_nErrorCode != 0; }
    BOOL ReportSyntaxError() override { return m_nErrorCode != 0; }

protected:
    int ReadTopLevel(const char* p) override;
    int EndLoadEndSymbol() override;

private:
    CEndSymbolCategory& m_category;
    CEndSymbolItem m_item;
};
