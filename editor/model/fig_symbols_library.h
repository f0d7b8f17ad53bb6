// CFigSymbolsLibrary: a document's table of figure symbols. Index 0 "null"
// (nothing drawn) and index 1 "lbl" (one text box over the whole box, the
// text area of labels) are rebuilt whenever the document is emptied and are
// never deleted. Besides lookup and replacement, the table merges copies of
// one symbol that only differ in their ":n" name suffix and removes the
// symbols nothing uses, renumbering the references of figures and styles.
#pragma once

#include "editor/model/figure_symbol.h"
#include "editor/model/library.h"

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
};
