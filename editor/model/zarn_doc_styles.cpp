// The document's work on its style copies, tables, shadow settings and
// picture store. These objects are made and filled by the code
// of their own types; while a document has none of them (the pointers are
// NULL) each step below has nothing to do, and the style indexes are still
// kept by SetCurFigStyle and its twins.
#include "editor/model/zarn_doc.h"

#include "editor/model/end_symbols_library.h"
#include "editor/model/fig_symbols_library.h"
#include "editor/model/styles_library.h"

#include <new>

namespace
{
// Behaviour of the label style "null" that every new document starts with.
constexpr DWORD kNullLabelBehavior = 0x251E1;
constexpr WORD kNullLabelTextFormat = 0x44; // left, top
} // namespace

void CZarnDoc::ResetCurFigStyleCopy() {}

void CZarnDoc::CopyFigStyleToCur(int /*nIndex*/) {}

void CZarnDoc::ResetCurConStyleCopy() {}

void CZarnDoc::CopyConStyleToCur(int /*nIndex*/) {}

void CZarnDoc::CopyFigStyleToCurLbl(int /*nIndex*/) {}

void CZarnDoc::InitCurLabelStyle() {}

void CZarnDoc::InitShadowFromSettings() {}

void CZarnDoc::ClearCurFigStyleBinding() {}

void CZarnDoc::ClearCurConStyleBinding() {}

void CZarnDoc::ClearCurLblStyle()
{
    m_nCurLblStyle = -1;
}

void CZarnDoc::GetShadowSettings(CShadowEffect* /*pShadow*/) const {}

void CZarnDoc::EmptyTables()
{
    // The tables live as long as the document; they are made on the first
    // reset and emptied on every later one.
    if (!m_pFigSymbols) m_pFigSymbols = new (std::nothrow) CFigSymbolsLibrary;
    if (!m_pEndSymbols) m_pEndSymbols = new (std::nothrow) CEndSymbolsLibrary;
    if (!m_pFigStyles) m_pFigStyles = new (std::nothrow) CFigStylesLibrary(this);
    if (!m_pConStyles) m_pConStyles = new (std::nothrow) CConStylesLibrary(this);
    if (m_pFigStyles) m_pFigStyles->SetUsers(this);
    if (m_pConStyles) m_pConStyles->SetUsers(this);
    if (m_pFigStyles) m_pFigStyles->Clear();
    if (m_pConStyles) m_pConStyles->Clear();
    if (m_pFigSymbols) m_pFigSymbols->RemoveAll();
    if (m_pEndSymbols) m_pEndSymbols->RemoveAll();
}

void CZarnDoc::RefillBuiltInTables()
{
    if (m_pFigSymbols && m_pFigSymbols->GetCount() == 0) m_pFigSymbols->CreateFixedSymbols();
    if (m_pEndSymbols && m_pEndSymbols->GetCount() == 0) m_pEndSymbols->AddDefaultEndSymbols();
}

void CZarnDoc::AddDefaultLabelStyle()
{
    if (!m_pFigStyles) return;
    CFigStyle* p = m_pFigStyles->NewStyle();
    if (!p) return;
    p->Reset();
    p->m_strName = "null";
    p->m_bHasButton = 0;
    p->m_bLabel = 1;
    p->m_attribs.m_bBindToStyle = 0;
    p->m_attribs.m_dwBehavior[0] = kNullLabelBehavior;
    p->m_attribs.m_dwBehavior[1] = 0;
    p->m_attribs.m_nSymbol = 1; // "lbl"
    p->m_attribs.m_wTextFormat = kNullLabelTextFormat;
}

int CZarnDoc::GetFigStyleCount() const
{
    return m_pFigStyles ? m_pFigStyles->GetCount() : 0;
}

void CZarnDoc::EmptyGraphicList()
{
    // Without an object list the document is being destroyed (or never got
    // its lists): nothing can refer to the tables any more, so they go too.
    // A later reset makes them again.
    if (!m_pObjList)
    {
        delete m_pFigStyles;
        delete m_pConStyles;
        delete m_pFigSymbols;
        delete m_pEndSymbols;
        m_pFigStyles = nullptr;
        m_pConStyles = nullptr;
        m_pFigSymbols = nullptr;
        m_pEndSymbols = nullptr;
    }
}

