// CEndSymbolsLibrary: a document's table of end symbols, whose first
// GetDefaultEndSymbolCount() entries (the 20 default ends "null" to "block shorter
// (solid)") are rebuilt whenever the document is emptied and can never be
// deleted, so that end indexes 0..19 always mean the same shapes. It also
// builds the 30 built-in flow-symbol outlines of the program-wide table that
// connectors index by their flow-symbol type. Both sets come from compact
// descriptions in a 1000 by 1000 box turned into primitives by AddOutline.
#pragma once

#include "editor/model/symbols/end_symbol.h"
#include "editor/model/common/library.h"

class CConStylesLibrary;

// Number of undeletable default end symbols at the head of every document's
// end-symbol table (20 once they have been created).
int GetDefaultEndSymbolCount();

// Outline types of AddOutline.
enum : int
{
    OUTLINE_NONE = 0,
    OUTLINE_POLYLINE = 1, // Outline: a polyline through the points
    OUTLINE_POLYGON = 2,  // and a filled polygon of the same points
    OUTLINE_LINES = 3,    // one line per pair of points
    OUTLINE_RECT = 4,     // rectangle from point 1 to point 2, outlined and filled
    OUTLINE_ELLIPSE = 5,  // ellipse in that rectangle, outlined and filled
};

class CEndSymbolsLibrary : public CLibrary<CEndSymbol>
{
public:
    static constexpr int kBuiltInOutlines = 30;
    static constexpr int kDefaultEndSymbols = 20;

    CEndSymbol* GetSymbol(int index) const { return GetRecord(index); }
    // An empty end symbol appended; NULL when memory runs out.
    CEndSymbol* NewSymbol();
    void SetSymbol(int index, const CEndSymbol* pSymbol);
    // Exact, case-sensitive; -1 when none.
    int FindByName(const char* name) const;
    bool Contains(const char* name) const { return FindByName(name) != -1; }
    // A copy under the symbol's name: replaces the entry of that name or is
    // appended. Its index, -1 for NULL or when memory runs out.
    int AddOrReplace(const CEndSymbol* pSymbol);
    // Refuses the default head and indexes out of range.
    int DeleteAt(int index);
    // Purges the entries after the default head that neither a connector
    // style nor a connector uses, renumbering their references; nothing
    // without the document's answers.
    void RemoveUnused(ISymbolUsers* pUsers, CConStylesLibrary* pConStyles);

    // Appends one symbol built from points of a 1000 box given as x, y, x,
    // y, ... ended by -1 (at most 2048 points). 1, or 0 when the symbol
    // cannot be created.
    int AddOutline(const char* name, int rotatable, int lineTo, int type, int silhouette,
                   const int* coords);
    void AddBuiltInOutlines();
    void AddDefaultEndSymbols();
};

// The program-wide table of the 30 built-in outlines, built on first use.
CEndSymbolsLibrary& GetBuiltInOutlineTable();
