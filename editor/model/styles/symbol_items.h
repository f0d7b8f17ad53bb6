// Items of the figure-symbol and end-symbol categories of the symbol
// libraries: a symbol together with the name of the library it came from.
#pragma once

#include "editor/model/symbols/end_symbol.h"
#include "editor/model/symbols/figure_symbol.h"

class CFigSymbolItem
{
public:
    CFigSymbolItem() = default;
    CFigSymbolItem(const CFigSymbolItem& o) { *this = o; }
    CFigSymbolItem& operator=(const CFigSymbolItem& o)
    {
        m_symbol = o.m_symbol;
        m_strLibrary = o.m_strLibrary;
        return *this;
    }

    CFigureSymbol m_symbol;
    CString m_strLibrary;
};

class CEndSymbolItem
{
public:
    CEndSymbolItem() = default;
    CEndSymbolItem(const CEndSymbolItem& o) { *this = o; }
    CEndSymbolItem& operator=(const CEndSymbolItem& o)
    {
        m_symbol = o.m_symbol;
        m_strLibrary = o.m_strLibrary;
        return *this;
    }

    CEndSymbol m_symbol;
    CString m_strLibrary;
};
