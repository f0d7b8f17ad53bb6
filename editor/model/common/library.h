// CLibrary: the ordered, owning list of records under the document's style
// and symbol tables; a record's index is its position, and objects refer to
// entries by index. Also the category cache of the style tables (at most 16
// categories of at most 50 styles each, sorted by name with "(no category)"
// last) and the interface through which the symbol tables ask the
// document's objects which symbols they use when unused ones are purged.
#pragma once

#include "platform/base/cstring.h"

#include <memory>
#include <new>
#include <vector>

template <class T> class CLibrary
{
public:
    CLibrary() = default;
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    virtual ~CLibrary() { DeleteAllRecords(); }

    int GetCount() const { return (int)m_records.size(); }
    T* GetRecord(int index) const
    {
        return index >= 0 && index < GetCount() ? m_records[index].get() : nullptr;
    }
    virtual void RemoveAll() { DeleteAllRecords(); }
    void ClearMarks()
    {
        for (const std::unique_ptr<T>& p : m_records)
            p->m_bMark = 0;
    }

protected:
    // Takes ownership; false (and the record deleted) when memory runs out.
    bool Append(T* p)
    {
        std::unique_ptr<T> owned(p);
        try
        {
            m_records.push_back(std::move(owned));
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
    // Deletes the record at a valid index and closes the gap.
    void DeleteRecordAt(int index) { m_records.erase(m_records.begin() + index); }

private:
    void DeleteAllRecords() { m_records.clear(); }
    std::vector<std::unique_ptr<T>> m_records;
};

class CLibraryCategory
{
public:
    static constexpr int kMaxItems = 50;

    // Position of the style index in the category, -1 when absent.
    int FindItem(int styleIndex) const;
    // Position of the item (existing or appended); -1 when already full.
    int AddItem(int styleIndex);
    void Assign(const CLibraryCategory& o) { *this = o; }

    CString m_strName;
    int32_t m_nCount = 0;
    int32_t m_items[kMaxItems] = {};
};

class CLibraryCategories
{
public:
    static constexpr int kMaxCategories = 16;

    int Find(const char* name) const;
    // Index of the category of that name, added in sorted place when new;
    // -1 when 16 exist already.
    int FindOrAdd(const char* name);
    void Clear() { m_nCount = 0; }

    int32_t m_nCount = 0;
    CLibraryCategory m_entries[kMaxCategories];
};

// The name under which styles without a category are listed.
const char* NoCategoryName();

// What the symbol tables need of the document's figures and connectors when
// they merge or purge symbols. The document answers for its objects.
class ISymbolUsers
{
public:
    virtual ~ISymbolUsers() = default;
    // A figure without a picture shows the figure symbol.
    virtual bool IsFigSymbolUsed(int index) = 0;
    // Figure symbol and icon indexes at or above the deleted one drop by 1.
    virtual void ShiftFigSymbolIndexes(int deleted) = 0;
    // Figures (and then the figure styles) showing old show new instead.
    virtual void ReplaceFigSymbolIndex(int oldIndex, int newIndex) = 0;
    // A connector has the end symbol at one of its ends.
    virtual bool IsEndSymbolUsed(int index) = 0;
    virtual void ShiftEndSymbolIndexes(int deleted) = 0;
};
