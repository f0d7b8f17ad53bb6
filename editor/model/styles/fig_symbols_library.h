// CFigSymbolsLibrary: a document's table of figure symbols. Index 0 "null"
// (nothing drawn) and index 1 "lbl" (one text box over the whole box, the
// text area of labels) are rebuilt whenever the document is emptied and are
// never deleted. Besides lookup and replacement, the table merges copies of
// one symbol that only differ in their ":n" name suffix and removes the
// symbols nothing uses, renumbering the references of figures and styles.
// Names are looked up through an index, and the stretched copies that fitted
// figures take are found by their shape, so that figures of one shape share
// one entry and a table of thousands of copies is not walked for each one.
#pragma once

#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/library.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class CFigStylesLibrary;

class CFigSymbolsLibrary : public CLibrary<CFigureSymbol>
{
public:
    CFigureSymbol* GetSymbol(int index) const { return GetRecord(index); }
    // An empty symbol appended; NULL when memory runs out.
    CFigureSymbol* NewSymbol();
    void SetSymbol(int index, const CFigureSymbol* pSymbol);
    int FindByName(const char* name) const;
    bool Contains(const char* name) const { return FindByName(name) != -1; }
    // A copy under the symbol's name advanced (at least once) until no entry
    // has it; its index, -1 for NULL or when memory runs out.
    int AddUniqueCopy(const CFigureSymbol* pSymbol);
    // The index of an entry equal to the shape (IsEqual) whose name has the
    // shape's name base, or else of a unique copy (AddUniqueCopy); -1 for
    // NULL or when memory runs out. Entries are edited in place only after
    // ResolveSymbolIndex gave a figure its own copy, so sharing is safe.
    int AddSharedCopy(const CFigureSymbol* pShape);
    // A copy replacing the entry of the same name or appended; the shape
    // kind is derived from the name first when it is 0.
    int AddOrReplace(const CFigureSymbol* pSymbol);
    // Refuses "null", "lbl" and indexes out of range.
    int DeleteAt(int index);
    int GetMaxNameSuffix() const;
    // Appends "null" and "lbl" to an empty table.
    void CreateFixedSymbols();

    // Redirects the uses of later copies ("box:3" equal to "box:2") to the
    // first one; the copies are then removed by RemoveUnused.
    void MergeDuplicates(ISymbolUsers* pUsers);
    // Removes the symbols after the fixed two that no figure style and no
    // figure uses (internal icons are kept); nothing without users.
    void RemoveUnused(ISymbolUsers* pUsers, CFigStylesLibrary* pStyles);

    void RemoveAll() override;

private:
    // The look-up indexes are rebuilt lazily: records appended since the last
    // look-up are indexed then (all but the last one, which a caller may still
    // be naming and is compared directly), a name found is checked against
    // its record, and a deletion or replacement drops them.
    void ForgetIndexes() const;
    void IndexNames() const;
    void IndexShapes() const;
    static size_t ShapeHash(const CFigureSymbol& s);

    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const
        {
            return std::hash<std::string_view>()(name);
        }
    };
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_names;
    mutable int m_nNamed = 0;
    mutable std::unordered_multimap<size_t, int> m_shapes;
    mutable int m_nShaped = 0;
    // Per name copied, the last name AddUniqueCopy gave it: the names between
    // were all taken, so the next copy starts from there.
    mutable std::unordered_map<std::string, CString> m_lastCopyNames;
};
