/*
 * Manages the attribute record of a figure or label: defaults, whole and masked copies,
 * comparison, and the presets a symbol brings with it. Text alignment and the growth bits in the
 * behaviour pair describe the same choice from two sides, so several methods here update one from
 * the other. The flag presets change just the bits they name, which is why Clear and
 * ResetForUserStyle call Reset before applying them. A new field needs a place in Assign, Reset,
 * IsEqual, CopyMasked and the mask's Compare.
 */
#include "editor/model/attributes/fig_attribs.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/model/common/zarn_services.h"

#include <cstring>

namespace
{
// Two pictures are the same by the comparison installed in the services
// record, else when their handles are or the graphics store finds their
// content equal.
bool SamePicture(int type1, DWORD h1, int type2, DWORD h2)
{
    if (PictureEqualFn pfnEqual = ZarnServices().pfnPictureEqual)
        return pfnEqual(type1, h1, type2, h2);
    return h1 == h2 || PicturesEqual(type1, h1, type2, h2);
}

// S goes through the exclusive groups, so setting 0x1 also drops 0x2 and 0x4. S2 names W2 bits,
// which have no groups.
void S(DWORD* p, DWORD w1)
{
    SetStyleFlag(p, w1, 0, 1);
}
void C(DWORD* p, DWORD w1)
{
    SetStyleFlag(p, w1, 0, 0);
}
void S2(DWORD* p, DWORD w2)
{
    SetStyleFlag(p, 0, w2, 1);
}
void C2(DWORD* p, DWORD w2)
{
    SetStyleFlag(p, 0, w2, 0);
}

// One row of the table in ApplySymbolPreset: an exact symbol name with its horizontal and vertical
// TextFormat bits.
struct NamedAlign
{
    const char* name;
    WORD h, v;
};
} // namespace

CFigAttribs::CFigAttribs()
{
    m_nPictureType = 0;
    m_hPicture = 0;
    Reset();
}

void CFigAttribs::Assign(const CFigAttribs& o)
{
    if (&o == this) return;
    m_crBorderColor = o.m_crBorderColor;
    m_crTextColor = o.m_crTextColor;
    m_nBorderWidth = o.m_nBorderWidth;
    m_bShadow = o.m_bShadow;
    m_nSymbol = o.m_nSymbol;
    m_nIcon = o.m_nIcon;
    m_font.CopyFrom(o.m_font);
    m_wTextFormat = o.m_wTextFormat;
    m_dwBehavior[0] = o.m_dwBehavior[0];
    m_dwBehavior[1] = o.m_dwBehavior[1];
    m_nPictureType = o.m_nPictureType;
    // The handle is copied as a plain number, so both records then name the same entry in the
    // graphics store.
    m_hPicture = o.m_hPicture;
    m_bBindToStyle = o.m_bBindToStyle;
    m_nPenStyle = o.m_nPenStyle;
    m_bHideText = o.m_bHideText;
    m_fill.Assign(o.m_fill);
}

void CFigAttribs::Reset()
{
    m_crBorderColor = 0;
    m_crTextColor = 0;
    m_nBorderWidth = 1;
    m_bShadow = 0;
    m_nSymbol = 0;
    m_nIcon = -1;
    m_font.SetDefault();
    // Centre and middle, matching the growth bits 0x2 and 0x10 inside the default W1 of 0x24012.
    // Changing one default without the other would separate the alignment from the growth
    // direction.
    m_wTextFormat = 0x22;
    m_dwBehavior[0] = kDefaultFigBehavior1;
    m_dwBehavior[1] = kDefaultFigBehavior2;
    m_nPictureType = 0;
    m_hPicture = 0;
    m_bBindToStyle = 1;
    m_nPenStyle = 0;
    m_bHideText = 0;
    m_fill.Reset();
}

void CFigAttribs::Clear()
{
    Reset();
    m_crBorderColor = m_crTextColor = 0;
    m_nBorderWidth = 0;
    m_bShadow = 0;
    m_nSymbol = 0;
    m_nIcon = -1;
    m_fill.m_nFillType = FILL_TRANSPARENT;
    m_wTextFormat = 0;
    m_nPictureType = 0;
    m_hPicture = 0;
    m_bBindToStyle = 0;
    m_nPenStyle = 0;
    m_bHideText = 0;
    // Works on the defaults that Reset has just stored: W1 goes from 0x24012 to 0x327012, while W2
    // stays 0x330 because its snap bits already have the wanted values.
    SetJunctionFigFlags(m_dwBehavior);
}

// Applies the flag preset first and then derives the alignment from it, so the two agree. A label
// style ends with growth right and down, hence TextFormat 0x44; a figure style grows from its
// centre and gets 0x22.
void CFigAttribs::ResetForUserStyle(bool bLabelStyle)
{
    Reset();
    if (bLabelStyle)
    {
        m_bBindToStyle = 0;
        m_nSymbol = 1; // the fixed label symbol
        SetLabelFigFlags(m_dwBehavior);
        m_fill.m_nFillType = FILL_TRANSPARENT;
    }
    else
    {
        m_nSymbol = 0;
        m_bBindToStyle = 1;
        SetSymbolFigFlags(m_dwBehavior);
        m_fill.m_nFillType = FILL_FLAT;
        m_fill.m_crFillColorSolid = 0xFFFFFF;
    }
    // The alignment that the growth bits keep in place.
    const DWORD w1 = m_dwBehavior[0];
    WORD h = 0, v = 0;
    // The sides are opposite by design of the bits: text that grows to the left keeps its right
    // edge, which is alignment 1. SetTextAlign holds the same mapping in the other direction, so
    // the two must change together.
    if (w1 & BF1_GROW_LEFT)
        h = 1;
    else if (w1 & BF1_GROW_HCENTER)
        h = 2;
    else if (w1 & BF1_GROW_RIGHT)
        h = 4;
    if (w1 & BF1_GROW_UP)
        v = 0x10;
    else if (w1 & BF1_GROW_VCENTER)
        v = 0x20;
    else if (w1 & BF1_GROW_DOWN)
        v = 0x40;
    m_wTextFormat = h | v;
}

// Compares picture handles as numbers, so one image stored under two handles makes the records
// unequal here, although the mask's Compare may treat the pictures as the same.
bool CFigAttribs::IsEqual(const CFigAttribs& o) const
{
    return m_crBorderColor == o.m_crBorderColor && m_crTextColor == o.m_crTextColor &&
           m_nBorderWidth == o.m_nBorderWidth && m_bShadow == o.m_bShadow &&
           m_nSymbol == o.m_nSymbol && m_nIcon == o.m_nIcon && m_font.IsEqual(o.m_font) &&
           m_wTextFormat == o.m_wTextFormat && m_dwBehavior[0] == o.m_dwBehavior[0] &&
           m_dwBehavior[1] == o.m_dwBehavior[1] && m_nPictureType == o.m_nPictureType &&
           m_hPicture == o.m_hPicture && m_bBindToStyle == o.m_bBindToStyle &&
           m_nPenStyle == o.m_nPenStyle && m_bHideText == o.m_bHideText &&
           m_fill.IsIdentical(o.m_fill);
}

void CFigAttribs::CopyMasked(const CFigAttribs* src, const CFigPropMask* mask)
{
    if (!src || !mask) return;
    if (mask->m_bBorderColor) m_crBorderColor = src->m_crBorderColor;
    if (mask->m_bTextColor) m_crTextColor = src->m_crTextColor;
    if (mask->m_bBorderWidth) m_nBorderWidth = src->m_nBorderWidth;
    if (mask->m_bShadow) m_bShadow = src->m_bShadow;
    if (mask->m_bTextFormat) m_wTextFormat = src->m_wTextFormat;
    if (mask->m_bBindToStyle) m_bBindToStyle = src->m_bBindToStyle;
    if (mask->m_bFont) m_font.CopyFrom(src->m_font);
    if (mask->m_bPenStyle) m_nPenStyle = src->m_nPenStyle;
    // Symbol, icon and picture together decide what the figure shows, so one flag moves the four
    // fields; a partial copy could leave a symbol paired with another figure's picture.
    if (mask->m_bSymbol)
    {
        m_nSymbol = src->m_nSymbol;
        m_nIcon = src->m_nIcon;
        m_nPictureType = src->m_nPictureType;
        m_hPicture = src->m_hPicture;
    }
    if (mask->m_dwBehaviorMask[0] || mask->m_dwBehaviorMask[1])
        for (int i = 0; i < 2; ++i)
            m_dwBehavior[i] = (m_dwBehavior[i] & ~mask->m_dwBehaviorMask[i]) |
                              (src->m_dwBehavior[i] & mask->m_dwBehaviorMask[i]);
    if (mask->m_bHideText) m_bHideText = src->m_bHideText;
    if (mask->HasFillFlags()) m_fill.CopyMasked(&src->m_fill, &mask->m_fillMask);
}

void CFigAttribs::SetDefaultFill(const CSymbolTraits* symbol)
{
    m_fill.m_nFillType = FILL_FLAT;
    m_fill.m_crFillColorSolid = 0xFFFFFF;
    // A null symbol keeps the flat white fill. The colour is white in the transparent case too.
    if (symbol && !symbol->m_bHasFill) m_fill.m_nFillType = FILL_TRANSPARENT;
}

// Replaces the bit within its own alignment group and can then move the growth bit to match. From
// TextFormat 0x22 and W1 0x24012, bit 4 with bAdjust gives 0x24 and 0x24011, and pChanged[0]
// receives 0x3, the old and new growth bits together. pChanged is written only when a growth bit
// really changes, so the caller should clear it beforehand. Returning 1 means that the alignment
// changed, whether or not the growth did.
int CFigAttribs::SetTextAlign(WORD bit, bool bAdjust, DWORD* pChanged)
{
    // Leaves before the growth step, so a bit that is already set does not bring differing growth
    // bits back in line.
    if (m_wTextFormat & bit) return 0;
    const WORD group = bit > 7 ? 0x70 : 7;
    m_wTextFormat = (WORD)((m_wTextFormat & ~group) | bit);
    if (!bAdjust) return 1;
    DWORD growth = 0;
    switch (bit)
    {
    case 1:
        growth = BF1_GROW_LEFT;
        break;
    case 2:
        growth = BF1_GROW_HCENTER;
        break;
    case 4:
        growth = BF1_GROW_RIGHT;
        break;
    case 0x10:
        growth = BF1_GROW_UP;
        break;
    case 0x20:
        growth = BF1_GROW_VCENTER;
        break;
    case 0x40:
        growth = BF1_GROW_DOWN;
        break;
    default:
        return 1;
    }
    if (m_dwBehavior[0] & growth) return 1;
    const DWORD growthGroup = (growth & BF1_GROW_V_GROUP) ? BF1_GROW_V_GROUP : BF1_GROW_H_GROUP;
    const DWORD old = m_dwBehavior[0];
    m_dwBehavior[0] = (old & ~growthGroup) | growth;
    if (pChanged)
    {
        pChanged[0] = old ^ m_dwBehavior[0];
        pChanged[1] = 0;
    }
    return 1;
}

// Adjusts fill, border, flags and sometimes alignment to suit a symbol; a null symbol changes
// nothing. A name starting with '[' wins over the UML kind, and the stub and message names are
// tried last. Symbols that match no case keep their flags.
void CFigAttribs::ApplySymbolPreset(const CSymbolTraits* sym)
{
    if (!sym) return;
    DWORD* p = m_dwBehavior;
    const char* name = sym->m_pszName ? sym->m_pszName : "";
    if (!sym->m_bHasFill) m_fill.m_nFillType = FILL_TRANSPARENT;
    // Comes after the test for a missing fill part, so a silhouette ends with a flat black fill
    // even when it has none.
    if (sym->m_bSilhouette)
    {
        m_fill.m_nFillType = FILL_FLAT;
        m_fill.m_crFillColorSolid = 0;
        m_crBorderColor = 0;
        m_nBorderWidth = 1;
    }
    const int kind = sym->m_nUmlKind;
    if (name[0] == '[')
    {
        m_fill.m_nFillType = FILL_TRANSPARENT;
        S(p, 0x1), S(p, 0x20), C2(p, 0x10), C2(p, 0x20);
        S(p, 0x1000000), S2(p, 2), S2(p, 1), C2(p, 0x100), C2(p, 0x200), C2(p, 0x80), C2(p, 0x40),
            C2(p, 4);
    }
    else if (kind == kUmlActivation || kind == kUmlLifeline)
    {
        S(p, 0x8000000), S(p, 0x10000000), S2(p, 0x100), C2(p, 0x200), S2(p, 0x10), C2(p, 0x20);
        C(p, 0x2000000), S2(p, 4), S2(p, 2), C2(p, 0x80), C2(p, 0x40);
    }
    else if (kind == kUmlForkJoin)
    {
        S(p, 0x1000000), C2(p, 2), C2(p, 1), S2(p, 0x100), S2(p, 0x200), C2(p, 0x80), C2(p, 0x40),
            S2(p, 4);
    }
    else if (kind == kUmlComplexPortVert || kind == kUmlComplexPortHorz)
    {
        S(p, 0x1000000), C2(p, 2), C2(p, 1), C2(p, 0x100), C2(p, 0x200), C2(p, 0x80), C2(p, 0x40),
            S2(p, 4);
    }
    else
    {
        const bool stub = std::strncmp(name, "stub state", 10) == 0;
        const bool message = !stub && std::strncmp(name, "message flow", 12) == 0;
        if (!stub && !message) return;
        // The flag itself is the set-or-clear argument: stubs get both stationary bits, message
        // flows lose them.
        SetStyleFlag(p, 0, 0x100, stub), SetStyleFlag(p, 0, 0x200, stub);
        C2(p, 0x10), C2(p, 0x20), C2(p, 0x80), C2(p, 0x40);
        S(p, 0x4000), S(p, 0x20000), C(p, 0x400000), C(p, 0x800000), S(p, 0x80), S(p, 0x100);
        static const NamedAlign aligns[] = {
            {"stub state left", 4, 0x20},   {"stub state right", 1, 0x20},
            {"stub state top", 2, 0x40},    {"stub state bottom", 2, 0x10},
            {"message flow left", 4, 0x20}, {"message flow right", 1, 0x20},
            {"message flow upl", 4, 0x10},  {"message flow dnl", 4, 0x40},
            {"message flow upr", 1, 0x10},  {"message flow dnr", 1, 0x40},
        };
        // Names match exactly, so one that has just the prefix gets the flags above but keeps its
        // alignment. For "stub state left" on default attributes, 4 turns 0x22 into 0x24 and
        // growth to the right; 0x20 is already set and changes nothing.
        for (const NamedAlign& a : aligns)
            if (std::strcmp(name, a.name) == 0)
            {
                SetTextAlign(a.h, true);
                SetTextAlign(a.v, true);
                break;
            }
    }
}

void CFigPropMask::Compare(const CFigAttribs* a, const CFigAttribs* b)
{
    SetAll(0);
    if (!a || !b) return;
    m_bPenStyle = a->m_nPenStyle != b->m_nPenStyle;
    m_bBorderColor = a->m_crBorderColor != b->m_crBorderColor;
    m_bTextColor = a->m_crTextColor != b->m_crTextColor;
    m_bBorderWidth = a->m_nBorderWidth != b->m_nBorderWidth;
    m_bBindToStyle = a->m_bBindToStyle != b->m_bBindToStyle;
    m_bShadow = a->m_bShadow != b->m_bShadow;
    m_bTextFormat = a->m_wTextFormat != b->m_wTextFormat;
    m_bFont = !a->m_font.IsEqual(b->m_font);
    m_bHideText = a->m_bHideText != b->m_bHideText;
    // A persistent difference in either word is reported as 1 in the first mask entry. The
    // transient bits, 0x80000000 in W1 and 0x8 in W2, are ignored.
    const bool behaviour = ((a->m_dwBehavior[0] ^ b->m_dwBehavior[0]) & BF1_PERSISTENT) ||
                           ((a->m_dwBehavior[1] ^ b->m_dwBehavior[1]) & BF2_PERSISTENT);
    m_dwBehaviorMask[0] = behaviour ? 1 : 0;
    m_dwBehaviorMask[1] = 0;
    // Once either side has a picture, symbol and icon no longer count. Differing types settle the
    // matter before SamePicture is called.
    if (!a->HasPicture() && !b->HasPicture())
        m_bSymbol = a->m_nSymbol != b->m_nSymbol || a->m_nIcon != b->m_nIcon;
    else
        m_bSymbol =
            a->m_nPictureType != b->m_nPictureType ||
            !SamePicture(a->m_nPictureType, a->m_hPicture, b->m_nPictureType, b->m_hPicture);
    m_fillMask.Compare(&a->m_fill, &b->m_fill);
}
