/*
 * Asks for a symbol, stores it in the document's table and inserts a figure by its table index,
 * stopping at the first step that fails.
 */
#include "editor/shell/commands/insert_symbol.h"

#include "editor/model/style_edits/doc_insert_symbol.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/common/ui_mode.h"

CFigure* InsertSymbolCommand(CZarnDoc& doc)
{
    CFigureSymbol symbol;
    if (!StyleDialogs().ChooseFigSymbol(symbol)) return nullptr;
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    const int nSymbol = pSymbols ? pSymbols->AddOrReplace(&symbol) : -1;
    // Without a table nSymbol is -1, so pSymbols is not used here.
    if (nSymbol < 0 || !pSymbols->GetSymbol(nSymbol)) return nullptr;
    CFigure* pFig = InsertSymbolFigure(doc, nSymbol);
    if (GetUIMode() != GetDefaultSelectMode()) CancelModeOrSelection();
    return pFig;
}
