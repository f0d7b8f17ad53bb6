/*
 * Edits a pair of 32-bit flag words in place, bit by bit or through presets that suit the pair to
 * one kind of figure. The presets go through SetStyleFlag, so choosing one growth direction or
 * overflow rule drops its rivals. They touch just the bits they name, so the result also depends
 * on what the caller's pair held before.
 */
#include "editor/model/attributes/behavior_flags.h"

namespace
{
const DWORD kExclusiveGroups[] = {BF1_GROW_H_GROUP, BF1_GROW_V_GROUP, BF1_LONG_GROUP,
                                  BF1_LINES_GROUP};

bool IsSingleBit(DWORD v)
{
    // The AND removes the lowest set bit: 0x10 & 0x0F is 0, but 0x6 & 0x5 leaves 0x4. Zero would
    // pass that test too, so it is ruled out first.
    return v != 0 && (v & (v - 1)) == 0;
}

// Preset steps: S sets (with group handling), C clears; W2 names a W2 bit.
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
} // namespace

void SetStyleFlag(DWORD* pFlags, DWORD w1Bits, DWORD w2Bits, int bSet)
{
    if (!pFlags) return;
    if (!bSet)
    {
        pFlags[0] &= ~w1Bits;
        pFlags[1] &= ~w2Bits;
        return;
    }
    // A composite mask such as 0x180, or a call naming W2 bits, skips the group step. With W1 at
    // 0x12, setting 0x1 clears group 0x7 to leave 0x10, then gives 0x11.
    if (w2Bits == 0 && IsSingleBit(w1Bits))
    {
        for (DWORD group : kExclusiveGroups)
            if (group & w1Bits) pFlags[0] &= ~group;
    }
    pFlags[0] |= w1Bits;
    pFlags[1] |= w2Bits;
}

// Suits connector words, whose bits 0x1 and 0x2 have separate meanings but fall in the figure
// group 0x7, where SetStyleFlag would let one clear the other.
void SetStyleFlagBits(DWORD* pFlags, DWORD w1Bits, DWORD w2Bits, int bSet)
{
    if (!pFlags) return;
    if (bSet)
        pFlags[0] |= w1Bits, pFlags[1] |= w2Bits;
    else
        pFlags[0] &= ~w1Bits, pFlags[1] &= ~w2Bits;
}

// One shared bit in either word is enough: mask 0x180 matches a W1 holding just 0x80.
bool TestStyleFlagBits(DWORD w1, DWORD w2, DWORD w1Mask, DWORD w2Mask)
{
    return (w1 & w1Mask) != 0 || (w2 & w2Mask) != 0;
}

void SetJunctionFigFlags(DWORD* p)
{
    C2(p, 0x80), C2(p, 0x40), S2(p, 0x10), S2(p, 0x20);
    S(p, 0x1000), S(p, 0x2000), S(p, 0x100000), S(p, 0x200000), C(p, 0x80000), C(p, 0x20000000);
}

void ClearLabelSizingFlag(DWORD* p)
{
    C(p, 0x200000);
}

void SetPictureBaseFlags(DWORD* p)
{
    S(p, 0x100000), C(p, 0x40), C(p, 0x100), C(p, 0x80), C(p, 0x200000), S(p, 0x2), S(p, 0x10);
}

void SetLabelBaseFlags(DWORD* p)
{
    S(p, 0x200000), S(p, 0x40), C(p, 0x400000), C(p, 0x1000000), C(p, 0x20000000);
}

void SetSymbolFigFlags(DWORD* p)
{
    ClearLabelSizingFlag(p);
    S(p, 0x2), S(p, 0x10), C(p, 0x40), C(p, 0x100), C(p, 0x80);
    S2(p, 0x10), S2(p, 0x10), S2(p, 0x80), S2(p, 0x40), S2(p, 0x100), S2(p, 0x200);
    C(p, 0x2000), C(p, 0x1000), S(p, 0x4000), S(p, 0x20000), C(p, 0x80000), C(p, 0x100000);
    C(p, 0x400000), C(p, 0x800000), C(p, 0x2000000), C(p, 0x1000000), C(p, 0x8000000),
        C(p, 0x20000000);
}

void SetPictureFigFlags(DWORD* p)
{
    SetPictureBaseFlags(p);
    S2(p, 0x10), S2(p, 0x20), C2(p, 0x80), C2(p, 0x40), C(p, 0x2000), C(p, 0x1000);
    S2(p, 0x100), S2(p, 0x200), C(p, 0x80000), S(p, 0x400000), C(p, 0x800000), S(p, 0x2000000);
    S(p, 0x1000000), C(p, 0x8000000), C(p, 0x20000000);
}

void SetLabelFigFlags(DWORD* p)
{
    SetLabelBaseFlags(p);
    S(p, 0x100), S(p, 0x80), S(p, 0x1), S(p, 0x20), C2(p, 0xF3), C2(p, 0x100), C2(p, 0x200);
    C(p, 0x2000), C(p, 0x1000), S(p, 0x4000), S(p, 0x20000), C(p, 0x80000), C(p, 0x100000);
    S(p, 0x800000), C(p, 0x2000000), C(p, 0x1000000), C(p, 0x8000000);
}

void SetConLabelFigFlags(DWORD* p)
{
    SetLabelBaseFlags(p);
    S(p, 0x80000), S(p, 0x2), S(p, 0x10), S(p, 0x4000), S(p, 0x20000), S2(p, 0x100), S2(p, 0x200);
    S(p, 0x1000), S(p, 0x200000), S(p, 0x100000), S(p, 0x200000);
}

void ClearTextBoxFlags(DWORD* p)
{
    C(p, 0x80000), C(p, 0x1000), C(p, 0x100000);
}

// Text grows away from its fixed side, and a group with no bit falls back to right or down. 0x41
// gives growth left and down, 0x24.
void SetTextAlignFlags(DWORD* pFlags, DWORD align)
{
    const DWORD h = align & 7;
    if (h & 2)
        S(pFlags, BF1_GROW_HCENTER);
    else if (h & 4)
        S(pFlags, BF1_GROW_RIGHT);
    else if (h & 1)
        S(pFlags, BF1_GROW_LEFT);
    else
        S(pFlags, BF1_GROW_RIGHT);

    const DWORD t = align & 0x70;
    if (t & 0x20)
        S(pFlags, BF1_GROW_VCENTER);
    else if (t & 0x40)
        S(pFlags, BF1_GROW_DOWN);
    else if (t & 0x10)
        S(pFlags, BF1_GROW_UP);
    else
        S(pFlags, BF1_GROW_DOWN);
}

EConAssist GetConAssistMode(DWORD w1)
{
    if ((w1 & BC1_MANUAL) == 0) return CON_ASSIST_GUIDED;
    return (w1 & BC1_ASSIST) ? CON_ASSIST_AUTOMATED : CON_ASSIST_MANUAL;
}
