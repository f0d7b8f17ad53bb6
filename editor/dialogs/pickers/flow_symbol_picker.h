// The picker of the symbols placed along a connector's line: the first
// fifteen built-in outlines in rows of five, each drawn as it stands on a
// horizontal line.
#pragma once

#include "editor/dialogs/pickers/picker_button.h"

class CFlowSymbolPicker : public CPickerButton
{
public:
    // The number of outlines offered: the first ones of the built-in table.
    static constexpr int kSymbolCount = 15;

    BOOL Create(UINT nCtrlId, wxWindow* pParent);
    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void Select(WORD nValue) override;
    void Open() override;
    void SetPattern(int nSymbol);
    int GetPattern() const { return m_nSymbol; }
    int GetPickerValue() const override { return m_nSymbol; }
    void SetPickerValue(int nValue) override { SetPattern(nValue); }

    int m_nSymbol = 0;
};
