// The document's work on its style copies, tables, shadow settings and
// picture store. The current figure and connector style copies are made on
// their first reset or copy and live with the document; the tables are
// made and filled by the code of their own types, and while a document has
// none of them (the pointers are NULL) each step below has nothing to do.
#include "editor/model/document/zarn_doc.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/common/zarn_settings.h"

#include <new>

namespace
{
// Behaviour of the label style "null" that every new document starts with.
constexpr DWORD kNullLabelBehavior = 0x251E1;
constexpr WORD kNullLabelTextFormat = 0x44; // left, top
} // namespace

void CZarnDoc::ResetCurFigStyleCopy()
{
    if (!m_pCurFigStyle) m_pCurFigStyle.reset(new (std::nothrow) CFigStyle);
    if (m_pCurFigStyle) m_pCurFigStyle->Reset();
}

void CZarnDoc::CopyFigStyleToCur(int nIndex)
{
    CFigStyle* pStyle = m_pFigStyles ? m_pFigStyles->GetFigStyle(nIndex) : nullptr;
    if (!m_pCurFigStyle) m_pCurFigStyle.reset(new (std::nothrow) CFigStyle);
    if (m_pCurFigStyle && pStyle) m_pCurFigStyle->Assign(*pStyle);
}

void CZarnDoc::ResetCurConStyleCopy()
{
    if (!m_pCurConStyle) m_pCurConStyle.reset(new (std::nothrow) CConStyle);
    if (m_pCurConStyle) m_pCurConStyle->Reset();
}

void CZarnDoc::CopyConStyleToCur(int nIndex)
{
    CConStyle* pStyle = m_pConStyles ? m_pConStyles->GetConStyle(nIndex) : nullptr;
    if (!m_pCurConStyle) m_pCurConStyle.reset(new (std::nothrow) CConStyle);
    if (m_pCurConStyle && pStyle) m_pCurConStyle->Assign(*pStyle);
}

void CZarnDoc::CopyFigStyleToCurLbl(int nIndex)
{
    CFigStyle* pStyle = m_pFigStyles ? m_pFigStyles->GetFigStyle(nIndex) : nullptr;
    if (m_pCurLblStyle && pStyle) m_pCurLblStyle->Assign(*pStyle);
}

void CZarnDoc::InitCurLabelStyle()
{
    // The label copy also carries the diagram's default font and text
    // colour, so it exists for the document's whole life.
    if (!m_pCurLblStyle) m_pCurLblStyle.reset(new (std::nothrow) CFigStyle);
    if (!m_pCurLblStyle) return;
    m_pCurLblStyle->Reset();
    m_pCurLblStyle->m_attribs.m_dwBehavior[0] = kNullLabelBehavior;
    m_pCurLblStyle->m_attribs.m_dwBehavior[1] = 0;
    m_pCurLblStyle->m_attribs.m_bBindToStyle = 0;
    m_pCurLblStyle->m_bLabel = 1;
    m_pCurLblStyle->m_attribs.m_nSymbol = 1;
    m_pCurLblStyle->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
}

void CZarnDoc::InitShadowFromSettings()
{
    if (!m_pShadow) m_pShadow.reset(new (std::nothrow) CShadowEffect);
    if (!m_pShadow) return;
    const CZarnSettings& cfg = ZarnSettings();
    m_pShadow->Reset();
    m_pShadow->m_crShadowColor = cfg.ShadowColor;
    m_pShadow->m_nShadowX = cfg.ShadowX;
    m_pShadow->m_nShadowY = cfg.ShadowY;
    m_pShadow->m_nShadowBlurRadius = cfg.ShadowBlurRadius;
    m_pShadow->m_nShadowOpacity = cfg.ShadowOpacity;
}

void CZarnDoc::ClearCurFigStyleBinding()
{
    if (m_pCurFigStyle) m_pCurFigStyle->m_attribs.m_bBindToStyle = 0;
}

void CZarnDoc::ClearCurConStyleBinding()
{
    if (!m_pCurConStyle) return;
    m_pCurConStyle->m_attribs.m_bBindToStyle = 0;
    m_pCurConStyle->m_strName.Empty();
}

void CZarnDoc::ClearCurLblStyle()
{
    m_nCurLblStyle = -1;
    if (!m_pCurLblStyle) return;
    m_pCurLblStyle->m_strName.Empty();
    m_pCurLblStyle->m_strDescription.Empty();
    m_pCurLblStyle->m_strDefaultText.Empty();
    m_pCurLblStyle->m_strTextInits.Empty();
    m_pCurLblStyle->m_strAutoLabelText.Empty();
    m_pCurLblStyle->m_attribs.Clear();
}

void CZarnDoc::GetShadowSettings(CShadowEffect* pShadow) const
{
    if (pShadow && m_pShadow) pShadow->Assign(*m_pShadow);
}

void CZarnDoc::DeleteOwnedSettings()
{
    m_pShadow.reset();
    m_pCurLblStyle.reset();
    m_pCurFigStyle.reset();
    m_pCurConStyle.reset();
}

void CZarnDoc::EmptyTables()
{
    // The tables live as long as the document; they are made on the first
    // reset and emptied on every later one.
    if (!m_pFigSymbols) m_pFigSymbols.reset(new (std::nothrow) CFigSymbolsLibrary);
    if (!m_pEndSymbols) m_pEndSymbols.reset(new (std::nothrow) CEndSymbolsLibrary);
    if (!m_pFigStyles) m_pFigStyles.reset(new (std::nothrow) CFigStylesLibrary(this));
    if (!m_pConStyles) m_pConStyles.reset(new (std::nothrow) CConStylesLibrary(this));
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
    // On close the figures and styles have forgotten their pictures without
    // releasing them; the store says what it still held.
    if (!m_pObjList && m_pGraphicList && m_pGraphicList->GetCount() > 0)
    {
        m_pGraphicList->Dump();
        DiagLog("SMEM:  Error - graphics list is not empty on doc close\n");
    }
    // Nothing shows the stored pictures any more.
    if (m_pGraphicList) m_pGraphicList->FreeAll();
    // Without an object list the document is being destroyed (or never got
    // its lists): nothing can refer to the tables any more, so they go too.
    // A later reset makes them again.
    if (!m_pObjList)
    {
        m_pFigStyles.reset();
        m_pConStyles.reset();
        m_pFigSymbols.reset();
        m_pEndSymbols.reset();
        delete m_pGraphicList;
        m_pGraphicList = nullptr;
    }
}
