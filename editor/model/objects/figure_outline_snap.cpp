// Snapping a point onto the primitives of a figure's symbol outline.
#include "editor/model/objects/figure.h"

BOOL CFigure::SnapToSymbolOutline(CPoint& pt) const
{
    if (HasPicture() || IsJunction() || !HasSymbol()) return FALSE;
    IFigTableAccess* pAccess = GetFigTableAccess();
    if (!pAccess->SymbolHasOutline(m_pDoc, m_attribs.m_nSymbol)) return FALSE;
    POINT p = pt;
    if (!pAccess->SymbolOutlineSnap(m_pDoc, m_attribs.m_nSymbol, m_rcBounds, p)) return FALSE;
    pt = p;
    return TRUE;
}
