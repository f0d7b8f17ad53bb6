// The diagram loader's end-of-record hooks for symbols and styles: each
// finished record joins the document's table, with the upgrades that files
// of older versions need.
#include "editor/files/loaders/diagram_load_obj.h"

#include "editor/files/reader/old_names.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

int CDiagramLoadObj::EndLoadFigSymbol()
{
    CFigSymbolsLibrary* table = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    if (!table) return resultAbort;
    CFigureSymbol& s = *m_pFigSymbol;
    // An old name renamed to one the table already holds would make two
    // symbols of one name: the record is dropped as a duplicate.
    if (m_dFileVersion < 5.06 && RenameOldSymbolName(s.m_strName) &&
        FindFigSymbolName(s.m_strName) >= 0)
    {
        m_nErrorCode = errDuplicateName;
        return resultReject;
    }
    CFigureSymbol* p = table->NewSymbol();
    if (!p) return resultAbort;
    *p = s;
    p->UpdateDiamondFlag();
    if (p->m_nShapeKind == 0) p->UpdateShapeKind();
    return resultAccept;
}

int CDiagramLoadObj::EndLoadEndSymbol()
{
    CEndSymbolsLibrary* table = m_pDoc ? m_pDoc->GetEndSymbols() : nullptr;
    if (!table) return resultAbort;
    CEndSymbol& s = *m_pEndSymbol;
    // A default end symbol of that name is the program's own.
    int found = FindEndSymbolName(s.m_strName);
    if (found >= 0 && found < GetDefaultEndSymbolCount()) return resultAccept;
    CEndSymbol* p = table->NewSymbol();
    if (!p) return resultAbort;
    *p = s;
    return resultAccept;
}

int CDiagramLoadObj::EndLoadFigStyle()
{
    CFigStyle& s = *m_pFigStyle;
    CFigAttribs& a = s.m_attribs;
    const double v = m_dFileVersion;
    CFigStylesLibrary* table = m_pDoc ? m_pDoc->GetFigStyles() : nullptr;
    CFigSymbolsLibrary* symbols = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;

    // 1. Picture styles of files before 5.0 had no fill.
    if (v < 5.0 && a.HasPicture()) a.ClearFill();
    // 2. A renamed style whose new name the table already holds is dropped
    // as a duplicate, so that no two styles share a name.
    if (v < 5.06 && RenameOldStyleName(s.m_strName))
    {
        s.ResetUmlKind();
        if (table && FindFigStyleName(s.m_strName) >= 0)
        {
            FreeRecordPicture(a);
            m_nErrorCode = errDuplicateName;
            return resultReject;
        }
    }
    // 3.
    CFigStyle* pNew = table ? table->NewStyle() : nullptr;
    if (!pNew)
    {
        FreeRecordPicture(a);
        return resultAbort;
    }
    CFigureSymbol* symbol = symbols ? symbols->GetSymbol(a.m_nSymbol) : nullptr;
    DWORD& L = a.m_dwBehavior[0];
    DWORD& H = a.m_dwBehavior[1];
    // 4.
    if (v < 5.03 && (s.m_bLabel || !symbol || (!symbol->HasFill() && !a.HasPicture())))
        a.m_fill.m_nFillType = FILL_TRANSPARENT;
    // 5.
    if (v < 5.02)
    {
        if (L & 1024) H |= 64 | 128;
        if (L & 512) H |= 16 | 32;
        if (L & 2048) H |= 256 | 512;
    }
    // 6.
    const bool bracketSymbol = a.m_nSymbol > 0 && symbol && symbol->HasBracketName();
    if (v < 5.01)
    {
        int kind = s.GetUmlKind();
        if (kind == 6 || kind == 29)
        {
            H |= 2 | 256 | 16;
            H &= ~(DWORD)(1 | 512 | 128 | 64 | 32);
        }
        if (kind == 6 || kind == 29 || kind == 59 || kind == 60 || kind == 7) H |= 4;
        if (bracketSymbol)
        {
            H |= 2 | 1;
            H &= ~(DWORD)(256 | 512 | 16 | 32 | 128 | 64);
        }
    }
    // 7.
    if (v < 5.04 && bracketSymbol) L &= ~(DWORD)0x8000000;
    // 8.
    if (v < 5.05 && s.m_bLabel) a.m_fill.m_nFillType = FILL_TRANSPARENT;
    // 9.
    pNew->Assign(s);
    // 10.
    if (pNew->m_bLabel && !(pNew->m_attribs.m_dwBehavior[0] & 64))
        pNew->m_attribs.m_dwBehavior[0] |= 64;
    // 11. The new style's picture is counted in the graphics store, which
    // may hand back an equal picture it already holds.
    if (m_pPictureOwner == &a) m_pPictureOwner = nullptr;
    a.m_hPicture = 0;
    a.m_nPictureType = 0;
    if (pNew->m_attribs.HasPicture())
    {
        DiagLog("SMEM            From CDiagramLoadObj::EndLoadFigStyle()\n");
        m_pDoc->RegisterGraphic(pNew->m_attribs.m_nPictureType, pNew->m_attribs.m_hPicture);
    }
    return resultAccept;
}

int CDiagramLoadObj::EndLoadConStyle()
{
    CConStylesLibrary* table = m_pDoc ? m_pDoc->GetConStyles() : nullptr;
    CConStyle* pNew = table ? table->NewStyle() : nullptr;
    if (!pNew) return resultAbort;
    pNew->Assign(*m_pConStyle);
    return resultAccept;
}
