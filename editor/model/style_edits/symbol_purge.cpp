/*
 * Purges whichever symbol libraries the document has, weighing figure symbols against the figure
 * styles and end symbols against the connector styles.
 */
#include "editor/model/style_edits/symbol_purge.h"

#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

void RemoveUnusedSymbols(CZarnDoc& doc, ISymbolUsers* pUsers)
{
    if (CFigSymbolsLibrary* figs = doc.GetFigSymbols())
    {
        // Merging first leaves fewer symbols for the use check below.
        figs->MergeDuplicates(pUsers);
        figs->RemoveUnused(pUsers, doc.GetFigStyles());
    }
    if (CEndSymbolsLibrary* ends = doc.GetEndSymbols())
        ends->RemoveUnused(pUsers, doc.GetConStyles());
}
