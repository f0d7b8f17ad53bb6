/*
 * Lets the user pick an entry of an end-symbol table, with the table index as the picker's value.
 * The table is borrowed: cells and face look their symbol up at each drawing, so a replaced symbol
 * shows without a rebuild, while a changed count makes Open build the palette again. A gallery
 * choice goes into the table first and is then reported as an ordinary index.
 */
#include "editor/dialogs/pickers/end_symbol_picker.h"

#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/render/output/style_samples.h"
#include "platform/ui/messages/msgbox_types.h"

BOOL CEndSymbolPicker::Create(UINT nCtrlId, wxWindow* pParent, int nEnd,
                              CEndSymbolsLibrary* pSymbols)
{
    // Stored before the base call, which runs FillItems and needs the table for its count.
    m_pSymbols = pSymbols;
    m_nEnd = nEnd;
    return CPickerButton::Create(nCtrlId, pParent, 14, 20, 4, 4, 0, 5,
                                 CEndSymbolsLibrary::kDefaultEndSymbols / 5, TRUE);
}

BOOL CEndSymbolPicker::FillItems(CPickerItems& items)
{
    // A missing table gives zero cells but still counts as success.
    return FillRange(items, m_pSymbols ? m_pSymbols->GetCount() : 0, 0) != 0;
}

void CEndSymbolPicker::DrawCell(CDC* pDC, const CRect& rcCell, int nValue, BOOL)
{
    const CEndSymbol* pSymbol = m_pSymbols ? m_pSymbols->GetSymbol(nValue) : nullptr;
    if (!pSymbol) return;
    CRect rc(rcCell);
    rc.right += 1;
    DrawEndSymbolInRect(nullptr, pDC, rc, m_nEnd != 0, pSymbol, FALSE, TRUE);
}

void CEndSymbolPicker::DrawFace(CDC* pDC, const CRect& rcFace, UINT, BOOL, BOOL)
{
    const CEndSymbol* pSymbol = m_pSymbols ? m_pSymbols->GetSymbol(m_nSymbol) : nullptr;
    if (!pSymbol) return;
    CRect rc(rcFace);
    // Together these steps keep the sample clear of the corner triangle: a face from 0 to 40
    // leaves 9 to 32, and the triangle starts at 33.
    rc.DeflateRect(6, 2);
    rc.left += 3;
    rc.right -= 2;
    DrawEndSymbolInRect(nullptr, pDC, rc, m_nEnd != 0, pSymbol, FALSE, TRUE);
}

void CEndSymbolPicker::Open()
{
    const int nCount = m_pSymbols ? m_pSymbols->GetCount() : 0;
    if (nCount != m_items.m_nCount)
    {
        DestroyPopup();
        // The window already exists, so this rebuilds items and palette around it.
        Create(m_nCtrlId, GetParent(), m_nEnd, m_pSymbols);
    }
    // Set after any rebuild; an index outside the table marks no cell.
    m_nPopupCur = m_nSymbol >= 0 && m_nSymbol < nCount ? (WORD)m_nSymbol : (WORD)0xFFFF;
    CPickerButton::Open();
}

void CEndSymbolPicker::Select(WORD nValue)
{
    if (nValue >= ID_PALETTE_EXTRA && nValue <= ID_PALETTE_EXTRA_LAST)
    {
        const int nIndex = ChooseFromGallery();
        if (nIndex < 0) return;
        m_nSymbol = nIndex;
        // The window gets the index of the symbol, not the command of the extra entry. A cancelled
        // gallery has returned above without notifying.
        CPickerButton::Select((WORD)nIndex);
        return;
    }
    m_nSymbol = nValue;
    CPickerButton::Select(nValue);
}

int CEndSymbolPicker::ChooseFromGallery()
{
    if (!m_pSymbols) return -1;
    CEndSymbolGalleryDlg dlg(wxGetTopLevelParent(this));
    dlg.m_nEnd = m_nEnd;
    dlg.m_pTable = m_pSymbols;
    if (const CEndSymbol* pCurrent = m_pSymbols->GetSymbol(m_nSymbol))
        dlg.m_strInitial = pCurrent->m_strName;
    if (dlg.DoModal() != IDOK || !dlg.m_pResult) return -1;
    const int nIndex = m_pSymbols->AddOrReplace(&dlg.m_pResult->m_symbol);
    // An index the table does not hold is treated as no choice.
    return nIndex >= 0 && nIndex < m_pSymbols->GetCount() ? nIndex : -1;
}

void CEndSymbolPicker::SetSymbol(int nSymbol)
{
    if (nSymbol == m_nSymbol) return;
    m_nSymbol = nSymbol;
    if (GetHandle()) Refresh();
}
