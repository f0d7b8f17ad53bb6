// The picker of a connector end's symbol: the symbols of a document's
// end-symbol table in rows of five, the default ends above a divider, and
// an extra entry that opens the End Symbol Gallery, whose choice is added to
// the table (or replaces the symbol of the same name) and becomes the
// picker's value. The popup is built again whenever the table's count has
// changed since it was built.
#pragma once

#include "editor/dialogs/pickers/picker_button.h"

class CEndSymbolsLibrary;

class CEndSymbolPicker : public CPickerButton
{
public:
    // End 0 or 1: the samples are drawn as that end of a line.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, int nEnd, CEndSymbolsLibrary* pSymbols);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void Select(WORD nValue) override;
    void Open() override;
    void SetSymbol(int nSymbol);
    int GetSymbol() const { return m_nSymbol; }
    int GetPickerValue() const override { return m_nSymbol; }
    void SetPickerValue(int nValue) override { SetSymbol(nValue); }
    // The gallery's part of a choice of the extra entry: runs it modally and
    // adds its symbol; the symbol's index, or -1 when nothing was chosen.
    virtual int ChooseFromGallery();

    CEndSymbolsLibrary* m_pSymbols = nullptr;
    int m_nEnd = 0;
    int m_nSymbol = 0;
};
