#include "editor/shell/insert_symbol.h"

#include "editor/model/doc_insert_symbol.h"
#include "editor/model/fig_symbols_library.h"
#include "editor/model/figure_symbol.h"
#include "editor/model/style_services.h"
#include "editor/model/zarn_doc.h"
#include "editor/shell/ui_mode.h"

CFigure* InsertSymbolCommand(CZarnDoc& doc)
{
    CFigureSymbol symbol;
    if (!StyleDialogs().ChooseFigSymbol(symbol)) return nullptr;
    CFigSymbolsLibrary* pSymbols = doc.GetFigSymbols();
    const int nSymbol = pSymbols ? pSymbols->AddOrReplace(&symbol) : -1;
    if (nSymbol < 0 || !pSymbols->GetSymbol(nSymbol)) return nullptr;
    CFigure* pFig = InsertSymbolFigure(doc, nSymbol);
    if (GetUIMode() != GetDefaultSelectMode()) CancelModeOrSelection();
    return pFig;
}
