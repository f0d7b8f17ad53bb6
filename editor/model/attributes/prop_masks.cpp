/*
 * Sets, merges and counts the masks that say which properties of a figure or connector an edit
 * touches. Yes/no properties are BOOL flags, while behaviour is a pair of bit words counted
 * through the group tables below, so that one choice spread over several bits counts once. The
 * style masks build on the figure and connector masks and add their ten flags after the base part
 * has done its work.
 */
#include "editor/model/attributes/prop_masks.h"

#include "editor/model/attributes/behavior_flags.h"

#include <iterator>

namespace
{
// SetAll stores its argument as given and Merge ORs values, so a set flag need not be 1. Without
// this step a flag holding 4 would count as four properties.
int Flag(BOOL b)
{
    return b ? 1 : 0;
}

// A group counts once however many of its bits are set. With the first figure table, mask 0x7
// gives 1 and mask 0x41 gives 2, one for 0x7 and one for 0x40; bits outside every group add
// nothing.
int CountGroups(DWORD mask, const DWORD* groups, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (mask & groups[i]) ++count;
    return count;
}

// Behaviour entries of a figure as the property sheet shows them: a group of
// exclusive bits counts once. 0x4000000 is not one of the sheet's entries.
const DWORD kFigW1Groups[] = {0x7,       0x38,      0x40,       0x80,       0x100,
                              0x1000,    0x2000,    0x1C000,    0x60000,    0x80000,
                              0x100000,  0x200000,  0x400000,   0x800000,   0x1000000,
                              0x2000000, 0x8000000, 0x10000000, 0x20000000, 0x40000000};
const DWORD kFigW2Groups[] = {0x10, 0x20, 0x80, 0x40, 0x2, 0x1, 0x100, 0x200};
// 0x1A joins the separate bits 0x2, 0x8 and 0x10 into one entry, so a group need not be a run of
// neighbouring bits.
const DWORD kConW1Groups[] = {0x1, 0x1A, 0x4, 0x20, 0x40, 0x80, 0x40000000};

// "All" selects every connector bit that is stored, including "Do not print
// or export", besides the low word.
constexpr DWORD kConAllBehavior = 0xFFFF | BC1_PERSISTENT;
} // namespace

// The constructor uses this to initialise the mask and the BOOL members have no defaults, so a new
// flag must be added here or it starts with an undefined value.
void CFigPropMask::SetAll(BOOL v)
{
    m_bXPos = m_bYPos = m_bHeight = m_bWidth = v;
    m_bBorderColor = m_bExtra6 = m_bTextColor = m_bBorderWidth = m_bShadow = v;
    m_bTextFormat = m_bFont = m_bBindToStyle = m_bStyle = v;
    m_dwBehaviorMask[0] = v ? 0xFFFFFFFF : 0;
    m_dwBehaviorMask[1] = 0;
    m_bText = m_bExtra16 = m_bSymbol = m_bConPts = m_bPenStyle = m_bHideText = v;
    m_fillMask.SetAll(v);
}

// Flags not listed here keep this mask's own value, whatever the other mask holds.
void CFigPropMask::Merge(const CFigPropMask& o)
{
    m_bBorderColor |= o.m_bBorderColor;
    m_bExtra6 |= o.m_bExtra6;
    m_bTextColor |= o.m_bTextColor;
    m_bBorderWidth |= o.m_bBorderWidth;
    m_bShadow |= o.m_bShadow;
    m_bTextFormat |= o.m_bTextFormat;
    m_bFont |= o.m_bFont;
    m_bBindToStyle |= o.m_bBindToStyle;
    m_dwBehaviorMask[0] |= o.m_dwBehaviorMask[0];
    m_dwBehaviorMask[1] |= o.m_dwBehaviorMask[1];
    m_bExtra16 |= o.m_bExtra16;
    m_bSymbol |= o.m_bSymbol;
    m_bConPts |= o.m_bConPts;
    m_bPenStyle |= o.m_bPenStyle;
    m_bHideText |= o.m_bHideText;
    m_fillMask.Merge(o.m_fillMask);
}

// After SetAll(1) the result is 42: 19 flags, 20 groups of the first behaviour word, none from the
// second, which SetAll leaves at 0, and 3 fill parts.
int CFigPropMask::CountSet() const
{
    int n = Flag(m_bXPos) + Flag(m_bYPos) + Flag(m_bHeight) + Flag(m_bWidth) +
            Flag(m_bBorderColor) + Flag(m_bExtra6) + Flag(m_bTextColor) + Flag(m_bBorderWidth) +
            Flag(m_bShadow) + Flag(m_bTextFormat) + Flag(m_bFont) + Flag(m_bBindToStyle) +
            Flag(m_bStyle) + Flag(m_bText) + Flag(m_bExtra16) + Flag(m_bSymbol) + Flag(m_bConPts) +
            Flag(m_bPenStyle) + Flag(m_bHideText);
    if (m_dwBehaviorMask[0] || m_dwBehaviorMask[1])
    {
        n += CountGroups(m_dwBehaviorMask[0], kFigW1Groups, (int)std::size(kFigW1Groups));
        n += CountGroups(m_dwBehaviorMask[1], kFigW2Groups, (int)std::size(kFigW2Groups));
    }
    return n + m_fillMask.CountSet();
}

// Also serves as the constructor's initialiser, so each member has to be covered here.
void CConPropMask::SetAll(BOOL v)
{
    m_bEnd1 = m_bEnd2 = m_bEnd1Length = m_bEnd2Length = m_bPenStyle = m_bLineWidth = v;
    m_bEndBorderWidth = m_bColor = m_bEnd1FillColor = m_bEnd2FillColor = m_bBindToStyle =
        m_bExtra12 = v;
    m_dwBehaviorMask[0] = v ? kConAllBehavior : 0;
    m_dwBehaviorMask[1] = 0;
    m_bFIType = m_bFISize = m_bFIBdrWidth = m_bFISpacing = m_bFIBdrClr = m_bFIFillClr = v;
    m_bJoin = v;
}

void CConPropMask::Merge(const CConPropMask& o)
{
    m_bEnd1 |= o.m_bEnd1;
    m_bEnd2 |= o.m_bEnd2;
    m_bEnd1Length |= o.m_bEnd1Length;
    m_bEnd2Length |= o.m_bEnd2Length;
    m_bPenStyle |= o.m_bPenStyle;
    m_bLineWidth |= o.m_bLineWidth;
    m_bEndBorderWidth |= o.m_bEndBorderWidth;
    m_bColor |= o.m_bColor;
    m_bEnd1FillColor |= o.m_bEnd1FillColor;
    m_bEnd2FillColor |= o.m_bEnd2FillColor;
    m_bBindToStyle |= o.m_bBindToStyle;
    m_dwBehaviorMask[0] |= o.m_dwBehaviorMask[0];
    m_dwBehaviorMask[1] |= o.m_dwBehaviorMask[1];
    m_bFIType |= o.m_bFIType;
    m_bFISize |= o.m_bFISize;
    m_bFIBdrWidth |= o.m_bFIBdrWidth;
    m_bFISpacing |= o.m_bFISpacing;
    m_bFIBdrClr |= o.m_bFIBdrClr;
    m_bFIFillClr |= o.m_bFIFillClr;
    m_bJoin |= o.m_bJoin;
}

int CConPropMask::CountSet() const
{
    int n = Flag(m_bEnd1) + Flag(m_bEnd2) + Flag(m_bEnd1Length) + Flag(m_bEnd2Length) +
            Flag(m_bPenStyle) + Flag(m_bLineWidth) + Flag(m_bEndBorderWidth) + Flag(m_bColor) +
            Flag(m_bEnd1FillColor) + Flag(m_bEnd2FillColor) + Flag(m_bBindToStyle) +
            Flag(m_bExtra12);
    // Only the first behaviour word has a group table for connectors; bits in the second add
    // nothing to the count.
    if (m_dwBehaviorMask[0] || m_dwBehaviorMask[1])
        n += CountGroups(m_dwBehaviorMask[0], kConW1Groups, (int)std::size(kConW1Groups));
    return n + Flag(m_bFIType) + Flag(m_bFISize) + Flag(m_bFIBdrWidth) + Flag(m_bFISpacing) +
           Flag(m_bFIBdrClr) + Flag(m_bFIFillClr) + Flag(m_bJoin);
}

// Covers only the ten style flags; the base part is set separately by the constructor or SetAll.
// Merge is inherited from the base and does not touch these flags.
void CFigStyleMask::SetStyleFlags(BOOL v)
{
    for (BOOL& b : m_bStyleFlags)
        b = v;
}

// Hides the base method and is not virtual, so a call through a CFigPropMask reference leaves the
// style flags out. With everything set, this one gives 42 + 10 = 52.
int CFigStyleMask::CountSet() const
{
    int n = CFigPropMask::CountSet();
    for (BOOL b : m_bStyleFlags)
        n += Flag(b);
    return n;
}

void CConStyleMask::SetStyleFlags(BOOL v)
{
    for (BOOL& b : m_bStyleFlags)
        b = v;
}

// The base count must be named with its class, because an unqualified call would recurse into this
// method.
int CConStyleMask::CountSet() const
{
    int n = CConPropMask::CountSet();
    for (BOOL b : m_bStyleFlags)
        n += Flag(b);
    return n;
}
