// A figure's or label's attribute record: border, text colour and font, text
// alignment, behaviour pair, symbol or picture, pen, fill and the shadow
// flag. Figures hold one and figure and label styles hold one. Here are its
// defaults, copies (whole and masked), comparison, the coupling of text
// alignment with the growth bits and the behaviour preset a symbol implies.
#pragma once

#include "editor/model/attributes/fill_effect.h"
#include "editor/text/font_entry.h"
#include "editor/model/attributes/prop_masks.h"

// What the behaviour preset of a figure symbol looks at.
struct CSymbolTraits
{
    const char* m_pszName = "";
    bool m_bHasFill = true;
    bool m_bSilhouette = false;
    bool m_bFillable = true;
    bool m_bHasHotZone = false;
    int m_nUmlKind = -1;
};

struct CFigAttribs
{
    COLORREF m_crBorderColor;
    COLORREF m_crTextColor;
    int32_t m_nBorderWidth;
    BOOL m_bShadow;
    int32_t m_nSymbol;
    int32_t m_nIcon; // -1 for none
    CFontEntry m_font;
    WORD m_wTextFormat; // horizontal 4 left, 2 centre, 1 right; vertical 0x40, 0x20, 0x10
    DWORD m_dwBehavior[2];
    int32_t m_nPictureType;
    DWORD m_hPicture; // handle in the document's graphics store
    BOOL m_bBindToStyle;
    int32_t m_nPenStyle; // 5 draws no border
    BOOL m_bHideText;
    CFillEffect m_fill;

    CFigAttribs();
    void Assign(const CFigAttribs& o);
    void Reset();
    // Everything cleared for the junction figures the document creates.
    void Clear();
    // The defaults of a style the user creates: a label style or a figure
    // style.
    void ResetForUserStyle(bool bLabelStyle);
    bool IsEqual(const CFigAttribs& o) const;
    void CopyMasked(const CFigAttribs* src, const CFigPropMask* mask);
    bool HasPicture() const { return m_nPictureType != 0 && m_hPicture != 0; }
    void ClearFill() { m_fill.m_nFillType = FILL_TRANSPARENT; }
    // A flat white fill; transparent for a symbol without a fill part.
    void SetDefaultFill(const CSymbolTraits* symbol);
    // Sets one alignment bit of TextFormat; with bAdjust also the growth bit
    // that keeps the aligned side in place. 0 when the bit was already set.
    int SetTextAlign(WORD bit, bool bAdjust, DWORD* pChanged = nullptr);
    void ApplySymbolPreset(const CSymbolTraits* symbol);

    // Label alignment (label placement): the alignment of a figure label at
    // position 1..12, or of alignment code 0..8 (vertical top, middle,
    // bottom; horizontal left for 0..2, centre 3..5, right 6..8); then the
    // growth bits follow the alignment.
    void SetTextAlignForPosition(int nPos);
    void SetTextAlignForCode(int nCode);
    // Both alignment groups from TextFormat bits, then the growth bits.
    void SetTextAlignBits(WORD wAlign);
};
