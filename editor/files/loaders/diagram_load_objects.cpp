// The diagram loader's end-of-record hooks for objects: figures and
// connectors get the upgrades older files need and join the document's
// object list, staples get their type completed and join the staple list,
// groups join the group list. The ids they carry are resolved after the load.
#include "editor/files/loaders/diagram_load_obj.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/gdi/dc/dc.h"

namespace
{
bool IsAlignPart(int v, int a, int b, int c)
{
    return v == a || v == b || v == c;
}
} // namespace

int CDiagramLoadObj::EndLoadFigure()
{
    CFigure& f = *m_pFigure;
    CFigAttribs& a = f.m_attribs;
    const double v = m_dFileVersion;
    DWORD& L = a.m_dwBehavior[0];
    DWORD& H = a.m_dwBehavior[1];
    CFigSymbolsLibrary* symbols = m_pDoc ? m_pDoc->GetFigSymbols() : nullptr;
    CFigureSymbol* symbol = symbols ? symbols->GetSymbol(a.m_nSymbol) : nullptr;

    // 1. Old files kept a positive cell height: it becomes a character height.
    if (v < 2.3 && a.m_font.m_lf.lfHeight > 0)
    {
        CDC dc;
        if (dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr))
        {
            CFont font;
            if (font.CreateFontIndirect(&a.m_font.m_lf))
            {
                CFont* old = dc.SelectObject(&font);
                TEXTMETRIC tm = {};
                if (dc.GetTextMetrics(&tm))
                    a.m_font.m_lf.lfHeight =
                        tm.tmInternalLeading + tm.tmExternalLeading - a.m_font.m_lf.lfHeight;
                dc.SelectObject(old);
            }
        }
    }
    // 2.
    if (v < 5.03 && (f.m_bLabel || !symbol || (!symbol->HasFill() && !f.HasPicture())))
        a.m_fill.m_nFillType = FILL_TRANSPARENT;
    // 3.
    if (v < 5.02)
    {
        if (L & 1024) f.SetBehaviorFlag(0, 64 | 128, TRUE);
        if (L & 512) f.SetBehaviorFlag(0, 16 | 32, TRUE);
        if (L & 2048) f.SetBehaviorFlag(0, 256 | 512, TRUE);
    }
    // 4.
    if (v < 5.0 && f.HasPicture()) a.ClearFill();
    // 5.
    const bool bracketSymbol = symbol && symbol->HasBracketName();
    if (v < 5.01)
    {
        int kind = f.GetUmlKind();
        if (kind == 6 || kind == 29)
        {
            f.SetBehaviorFlag(0, 2 | 256 | 16, TRUE);
            f.SetBehaviorFlag(0, 1 | 512 | 128 | 64 | 32, FALSE);
        }
        if (kind == 6 || kind == 29 || kind == 59 || kind == 60 || kind == 7)
            f.SetBehaviorFlag(0, 4, TRUE);
        if (bracketSymbol)
        {
            f.SetBehaviorFlag(0, 2 | 1, TRUE);
            f.SetBehaviorFlag(0, 256 | 512 | 16 | 32 | 128 | 64, FALSE);
        }
    }
    // 6.
    if (v < 5.04 && bracketSymbol) f.SetBehaviorFlag(0x8000000, 0, FALSE);
    // 7. Text boxes need one horizontal and one vertical alignment.
    if (f.HasTextBoxes())
    {
        const int horz = a.m_wTextFormat & 0x07;
        const int vert = a.m_wTextFormat & 0x70;
        if (!IsAlignPart(horz, 1, 2, 4) || !IsAlignPart(vert, 16, 32, 64)) a.m_wTextFormat = 34;
    }
    // 8.
    if (f.m_bLabel)
    {
        SetTextAlignFlags(a.m_dwBehavior, f.MergeFigTextFormat((DWORD)f.m_bLabel));
        if (!(L & 64)) f.SetBehaviorFlag(64, 0, TRUE);
    }
    // 9.
    if (v < 5.05 && f.m_bLabel) a.m_fill.m_nFillType = FILL_TRANSPARENT;
    (void)H;

    // 10. The document takes the figure itself, with a picture block read
    // for it, and a new scratch figure takes its place; a figure the document
    // did not take (no document, or no room) leaves the block with the
    // loader, which frees it.
    const CRect bounds = f.m_rcBounds;
    if (m_pDoc && m_pDoc->TakeLoadedFigure(m_pFigure))
    {
        if (m_pPictureOwner == &a) m_pPictureOwner = nullptr;
        RenewScratchFigure(bounds);
        return resultAccept;
    }
    FreeRecordPicture(a);
    f.ReleaseAttribData();
    return resultAbort;
}

int CDiagramLoadObj::EndLoadConnector()
{
    CConnector& c = *m_pConnector;
    DWORD& L = c.m_attribs.m_dwBehavior[0];
    if (m_dFileVersion < 5.0 && (L & (2 | 8))) L |= 0x80;
    if (!m_pDoc || !m_pDoc->TakeLoadedConnector(m_pConnector)) return resultAbort;
    m_pConnector = std::make_unique<CConnector>(m_pDoc);
    return resultAccept;
}

int CDiagramLoadObj::EndLoadStaple()
{
    if (!m_pDoc || !m_pStaple) return resultAbort;
    // The record's staple, made fresh when the record opened, joins the
    // document itself.
    std::unique_ptr<CStaple> pNew = std::move(m_pStaple);
    pNew->SettleTypeAfterLoad();
    if (pNew->GetId() >= m_pDoc->m_nNextStpId) m_pDoc->m_nNextStpId = pNew->GetId() + 1;
    if (!m_pDoc->AppendStaple(pNew.get())) return resultAbort;
    pNew.release();
    return resultAccept;
}

int CDiagramLoadObj::EndLoadGroup()
{
    if (!m_pDoc || !m_pGroup) return resultAccept;
    if (m_pGroup->GetId() >= m_pDoc->m_nNextGrpId) m_pDoc->m_nNextGrpId = m_pGroup->GetId() + 1;
    if (!m_pDoc->AppendGroup(m_pGroup.get())) return resultAbort;
    m_pGroup.release();
    return resultAccept;
}
