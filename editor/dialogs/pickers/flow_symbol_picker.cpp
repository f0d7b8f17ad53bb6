/*
 * Offers fixed cells whose values are indices into the built-in outline table, and draws the
 * current one on the button. The value may come from outside through SetPattern and lie beyond the
 * cells; the face still draws it, but Open then highlights nothing. Cells and face share one
 * sample routine, except that two outlines get simpler drawing in the cells.
 */
#include "editor/dialogs/pickers/flow_symbol_picker.h"

#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/render/diagram/connector_line.h"
#include "editor/render/common/styled_line.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <cstring>

namespace
{
// The outline of the value in the middle of the rectangle, as tall as the
// rectangle, black on white, turned along a horizontal line.
void DrawFlowSample(CDC* pDC, const CRect& rc, int nSymbol)
{
    CFlowSymbolGroup flow;
    flow.m_nType = nSymbol;
    // The size follows the rectangle, so the same routine serves the small cell and the larger or
    // smaller face.
    flow.m_nSize = rc.Height();
    flow.m_nBdrWidth = 1;
    flow.m_crBdr = RGB(0, 0, 0);
    flow.m_crFill = RGB(255, 255, 255);
    const int midY = (rc.top + rc.bottom) / 2;
    CDashPattern line;
    // The segment gives the symbol its direction; it runs left to right at middle height, so the
    // sample is not tilted.
    line.m_ptSegStart = CPoint(rc.left, midY);
    line.m_ptSegEnd = CPoint(rc.right, midY);
    const CPoint centre((rc.left + rc.right) / 2, midY);
    DrawEndSymbolAt(centre, nullptr, pDC, nullptr, &flow, line, 0);
}

// Whether the value is the built-in outline of the name.
bool IsOutline(int nSymbol, const char* pszName)
{
    // Matching by name keeps the special cases right if the table's order changes. An index
    // without a symbol matches nothing.
    const CEndSymbol* pSymbol = GetBuiltInOutlineTable().GetSymbol(nSymbol);
    return pSymbol && std::strcmp(pSymbol->m_strName.GetString(), pszName) == 0;
}
} // namespace

BOOL CFlowSymbolPicker::Create(UINT nCtrlId, wxWindow* pParent)
{
    // There is no extra entry and no divider, so Select has no gallery case to handle.
    return CPickerButton::Create(nCtrlId, pParent, 12, 16, 4, 4, 0, 5, 0, FALSE, FALSE, TRUE);
}

BOOL CFlowSymbolPicker::FillItems(CPickerItems& items)
{
    return FillRange(items, kSymbolCount, 0) != 0;
}

void CFlowSymbolPicker::DrawCell(CDC* pDC, const CRect& rcCell, int nValue, BOOL)
{
    CRect rc(rcCell);
    rc.right += 1;
    // The cross and the diamond are too small to read at cell size when
    // drawn as outlines: they are drawn directly to the cell's edges.
    const bool bCross = IsOutline(nValue, "FI_CROSS");
    if (bCross || IsOutline(nValue, "FI_DIAMOND"))
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(RGB(255, 255, 255));
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        const int midY = (rc.top + rc.bottom) / 2;
        if (bCross)
        {
            // For a cell 16 wide and 12 high at the origin, rc.right is 17 here: the strokes go
            // from (2, 1) towards (13, 12) and from (2, 11) towards (13, 0), both at 45 degrees.
            pDC->MoveTo(rc.left + 2, rc.top + 1);
            pDC->LineTo(rc.right - 4, rc.bottom);
            pDC->MoveTo(rc.left + 2, rc.bottom - 1);
            pDC->LineTo(rc.right - 4, rc.top);
        }
        else
        {
            // With the same cell midX is 15 / 2 = 7, giving the corners (1, 6), (7, 0), (13, 6)
            // and (7, 12).
            const int midX = (rc.left + 2 + rc.right - 4) / 2;
            const POINT pts[4] = {
                {rc.left + 1, midY}, {midX, rc.top}, {rc.right - 4, midY}, {midX, rc.bottom}};
            pDC->Polygon(pts, 4);
        }
        // Pen and brush are locals, so the old objects go back into the DC before these are
        // destroyed.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
        return;
    }
    DrawFlowSample(pDC, rc, nValue);
}

void CFlowSymbolPicker::DrawFace(CDC* pDC, const CRect& rcFace, UINT, BOOL, BOOL)
{
    CRect rc(rcFace);
    rc.DeflateRect(6, 2);
    rc.left += 3;
    rc.right -= 2;
    // A very small button leaves nothing after the margins, and the height is used as the symbol's
    // size.
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    DrawFlowSample(pDC, rc, m_nSymbol);
}

void CFlowSymbolPicker::Select(WORD nValue)
{
    // The cast turns 0xFFFF into -1, the "no value" of the pickers.
    m_nSymbol = (short)nValue;
    CPickerButton::Select(nValue);
}

void CFlowSymbolPicker::Open()
{
    const int nCount = GetBuiltInOutlineTable().GetCount();
    // Being in the table is not enough: index 20 may be a valid outline but has no cell among 0 to
    // 14, so nothing is marked.
    m_nPopupCur =
        m_nSymbol >= 0 && m_nSymbol < nCount && HasItem(m_nSymbol) ? (WORD)m_nSymbol : (WORD)0xFFFF;
    CPickerButton::Open();
}

void CFlowSymbolPicker::SetPattern(int nSymbol)
{
    if (nSymbol == m_nSymbol) return;
    m_nSymbol = nSymbol;
    if (GetHandle()) Refresh();
}
