// The colour picker: a picker button whose palette offers 40 standard
// colours, a divider, the 16 custom colours and an entry that opens the
// colour dialog. Some uses also offer no colour (0x030201, which the model
// reads as "none") in the first cell. The toolbar variant shows a picture
// with a bar of the current colour under it and reloads its custom colours
// from the active document at every drop-down.
#pragma once

#include "editor/dialogs/pickers/picker_button.h"

constexpr COLORREF kPickerNoColor = 0x030201;

class CColorPicker : public CPickerButton
{
public:
    static constexpr int kStandardColors = 40;
    static constexpr int kCustomColors = 16;

    CColorPicker() = default;

    // Takes the place of the parent's control with the id: the standard
    // colours (with the no-colour arrangement when asked) and the 16 given
    // custom colours in 8 columns with a divider before row 5 and the
    // dialog entry; the palette opens below the button when asked, else at
    // its top-right corner.
    BOOL Create(UINT nCtrlId, wxWindow* pParent, const COLORREF* pCustom, BOOL bArrow,
                BOOL bNoColor, BOOL bOpenBelow);
    using CPickerButton::Create;

    COLORREF GetColor() const { return m_crCurrent; }
    void SetColor(COLORREF cr);
    // The first cell holding exactly the colour, or -1.
    int FindColor(COLORREF cr) const;

    BOOL FillItems(CPickerItems& items) override;
    void DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL bPattern) override;
    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void NotifyDropDown() override;
    void Select(WORD nValue) override;
    int GetPickerValue() const override { return (int)m_crCurrent; }
    void SetPickerValue(int nValue) override { SetColor((COLORREF)nValue); }

    // The custom colours the colour dialog edits in place: the active
    // document's, or the program-wide ones without a document.
    static COLORREF* CurrentCustomColors();

    int m_nColors = kStandardColors + kCustomColors;
    BOOL m_bNoColor = FALSE;
    COLORREF m_crColors[kStandardColors + kCustomColors] = {};
    COLORREF m_crCurrent = 0;

protected:
    // Runs the colour dialog from cr on the custom colours; TRUE with the
    // chosen colour in cr on OK.
    virtual BOOL RunColorDialog(COLORREF& cr, COLORREF* pCustom);
    // A cell's look: the colour filled, or for no colour a cross, framed.
    void DrawColorCell(CDC* pDC, const CRect& rc, COLORREF cr) const;
};

class CColorToolbarPicker : public CColorPicker
{
public:
    // The picker opening below the toolbar button.
    BOOL Create(UINT nCtrlId, wxWindow* pToolbar, const COLORREF* pCustom, BOOL bArrow,
                BOOL bNoColor);
    using CColorPicker::Create;
    void SetFaceBitmaps(UINT nNormal, UINT nDisabled);

    void DrawFace(CDC* pDC, const CRect& rc, UINT nItemId, BOOL bUp, BOOL bDisabled) override;
    void NotifyDropDown() override;

    UINT m_nFaceBitmap = 0;
    UINT m_nFaceBitmapDisabled = 0;
};

// Puts the four colour pickers of the main window's toolbars (connector,
// fill, border and text colour) into the toolbar picker table.
void RegisterColorToolbarPickers();
