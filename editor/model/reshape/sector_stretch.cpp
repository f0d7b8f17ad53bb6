// Sector stretching: when a text sector outgrows its room and the figure
// grows, the symbol is stretched so that the growth goes into that sector's
// region while the rest keeps its absolute size (corner radii, tabs, other
// compartments). The region is the sector's text box adjusted per kind; the
// figure side works on a private copy of the symbol with undo records.
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <memory>
#include <new>

namespace
{
// The corner of the rounded outline, resolved for the new size: (x of point
// 16, y of point 0). False without the layout.
bool RoundedCorner(const CFigureSymbol& sym, SIZE size, float& cx, float& cy)
{
    const BYTE* pts = nullptr;
    const long long nAvail = (long long)sym.GetCodeLength() - sym.GetOutlineOffset();
    if (!GetShapePartsWithin(sym.m_nShapeKind, sym.GetOutline(), nAvail, &pts) || !pts)
        return false;
    CFloatPoint a = GetShapePoint(pts, 0), b = GetShapePoint(pts, 16);
    a.ApplyAnchorForSize(size, true);
    b.ApplyAnchorForSize(size, true);
    cy = a.m_fY;
    cx = b.m_fX;
    return true;
}

// The strip at v (box units) lies clear of the corners at both ends.
bool ClearOfCorners(float corner, float v)
{
    return corner < v && 2048.0f - v > corner;
}
} // namespace

bool CFigureSymbol::GetSectorStretchRegion(int s, SIZE newSize, CFloatRect& r) const
{
    if (!GetTextBox(s, r)) return false;
    const int k = m_nShapeKind;
    float cx = 0, cy = 0;
    auto vertical = [&](float y)
    { return RoundedCorner(*this, newSize, cx, cy) && ClearOfCorners(cy, y); };
    auto horizontal = [&](float x)
    { return RoundedCorner(*this, newSize, cx, cy) && ClearOfCorners(cx, x); };
    if (k == 6 || k == 22)
    {
        r.m_fTop = (r.m_fTop + r.m_fBottom) * 0.5f - 2;
        r.m_fBottom = (r.m_fTop + r.m_fBottom) * 0.5f + 2;
        r.m_fLeft = (r.m_fLeft + r.m_fRight) * 0.5f - 2;
        r.m_fRight = (r.m_fLeft + r.m_fRight) * 0.5f + 2;
    }
    else if (IsListedKind("7, 8, 54-57, 76", k) || ((k == 9 || k == 75) && (s == 1 || s == 2)) ||
             ((k == 10 || k == 77) && s != 0))
    {
        if (s > 0) r.m_fLeft = r.m_fRight - 1;
    }
    else if (k == 23)
    {
        if (s == 0)
        {
            r.m_fLeft = r.m_fRight - 1;
            return horizontal(r.m_fRight);
        }
        if (s == 1)
        {
            r.m_fRight = r.m_fLeft + 1;
            return horizontal(r.m_fLeft);
        }
    }
    else if (k == 24 || k == 58 || k == 74 || k == 85)
    {
        const int last = k == 24 ? 2 : 1;
        if (s == 0)
        {
            r.m_fTop = r.m_fBottom - 1;
            return vertical(r.m_fBottom);
        }
        if (s == last)
        {
            r.m_fBottom = r.m_fTop + 1;
            return vertical(r.m_fTop);
        }
    }
    else if (k == 53 || k == 59 || k == 131)
    {
        r.m_fBottom = (r.m_fTop + r.m_fBottom) * 0.5f;
        r.m_fLeft = (r.m_fLeft + r.m_fRight) * 0.5f;
    }
    return true;
}

bool CFigureSymbol::CanStretchSector(int nSector, SIZE newSize) const
{
    CFloatRect r;
    return GetSectorStretchRegion(nSector, newSize, r);
}

bool CFigureSymbol::StretchSector(int nSector, SIZE a, SIZE b)
{
    if (m_nTextBoxCount == 0 || nSector < 0 || nSector >= m_nTextBoxCount) return false;
    CFloatRect r;
    if (!GetSectorStretchRegion(nSector, b, r)) return false;
    return StretchRegion(a, b, r);
}

BOOL CZarnDoc::StretchFigureSector(CFigure* pFig, int nSector, SIZE a, SIZE b)
{
    CFigSymbolsLibrary* pTable = GetFigSymbols();
    if (!pFig || !pTable || !pTable->GetSymbol(pFig->m_attribs.m_nSymbol)) return FALSE;
    UndoLog<UDOC_FIGPROPS>(this, pFig);
    // The stretched shape is made apart and then taken from the table, where
    // figures stretched alike share one entry.
    std::unique_ptr<CFigureSymbol> pShape(
        new (std::nothrow) CFigureSymbol(*pTable->GetSymbol(pFig->m_attribs.m_nSymbol)));
    if (!pShape) return FALSE;
    // The connection points stretch around the sector's box as it was.
    CFloatRect box;
    pShape->GetTextBox(nSector, box);
    if (!pShape->StretchSector(nSector, a, b) || !pFig->TakeSymbolShape(*pShape)) return FALSE;
    if (pFig->m_conPts.HasOwnList())
    {
        if (CConPtList* pList = pFig->m_conPts.GetList(TRUE))
        {
            UndoLog<UDOC_FIGCONPTS>(this, pFig);
            pList->StretchRegion(a, b, box);
        }
    }
    SetModifiedFlag();
    return TRUE;
}
