#include "editor/model/symbol_purge.h"

#include "editor/model/end_symbols_library.h"
#include "editor/model/fig_symbols_library.h"
#include "editor/model/styles_library.h"
#include "editor/model/zarn_doc.h"

void RemoveUnusedSymbols(CZarnDoc& doc, ISymbolUsers* pUsers)
{
    if (CFigSymbolsLibrary* figs = doc.GetFigSymbols())
    {
        figs->MergeDuplicates(pUsers);
        figs->RemoveUnused(pUsers, doc.GetFigStyles());
    }
    if (CEndSymbolsLibrary* ends = doc.GetEndSymbols())
        ends->RemoveUnused(pUsers, doc.GetConStyles());
}
