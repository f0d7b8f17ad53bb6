// What every loader asks of its document: the name lookups in the symbol
// and style tables, the stored pictures, and handing a "Graphic" record to
// the graphics store.
#include "editor/files/reader/load_obj.h"

#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"

int CLoadObj::FindFigSymbolName(const char* name)
{
    CFigSymbolsLibrary* table = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    return table ? m_figSymbolNames.Find(*table, name) : -1;
}

int CLoadObj::FindEndSymbolName(const char* name)
{
    CEndSymbolsLibrary* table = m_pDoc ? m_pDoc->GetEndSymbols() : nullptr;
    return table ? m_endSymbolNames.Find(*table, name) : -1;
}

int CLoadObj::GetDefaultEndSymbolCount()
{
    return ::GetDefaultEndSymbolCount();
}

int CLoadObj::FindFigStyleName(const char* name)
{
    CFigStylesLibrary* table = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    return table ? m_figStyleNames.Find(*table, name) : -1;
}

int CLoadObj::FindConStyleName(const char* name)
{
    CConStylesLibrary* table = m_pDoc ? m_pDoc->GetConStyles() : nullptr;
    return table ? m_conStyleNames.Find(*table, name) : -1;
}

CGraphic* CLoadObj::FindGraphic(DWORD id)
{
    CGraphicList* store = m_pDoc ? m_pDoc->GetGraphicList() : nullptr;
    return store ? store->FindById(id) : nullptr;
}

BOOL CLoadObj::IsCtrlAtOpen()
{
    return CtrlAtOpenFlag();
}

int CLoadObj::AddGraphic()
{
    CGraphicList* store = m_pDoc ? m_pDoc->GetGraphicList() : nullptr;
    if (!store || !store->AddLoaded(&m_graphic)) return resultAbort;
    // The store owns the data now.
    m_graphic.m_hData = nullptr;
    return resultAccept;
}
