// Property masks: which properties of a figure or connector attribute record
// an edit touches. The property sheets apply only what changed; undo, style
// paste and style replacement apply everything. A mask has one flag per
// property, two bit masks over the Behavior pair and, for figures, a fill
// sub-mask. The style masks add ten flags for the style-only properties.
#pragma once

#include "editor/model/attributes/fill_mask.h"
#include "platform/base/win_types.h"

struct CConAttribs;
struct CFigAttribs;

struct CFigPropMask
{
    BOOL m_bXPos;
    BOOL m_bYPos;
    BOOL m_bHeight;
    BOOL m_bWidth;
    BOOL m_bBorderColor;
    BOOL m_bExtra6; // kept for the property sheets: set, merged and counted
    BOOL m_bTextColor;
    BOOL m_bBorderWidth;
    BOOL m_bShadow;
    BOOL m_bTextFormat;
    BOOL m_bFont;
    BOOL m_bBindToStyle;
    BOOL m_bStyle;
    DWORD m_dwBehaviorMask[2];
    BOOL m_bText;
    BOOL m_bExtra16; // kept for the property sheets: merged and counted
    BOOL m_bSymbol;  // Symbol, Icon and the picture together
    BOOL m_bConPts;
    BOOL m_bPenStyle;
    BOOL m_bHideText;
    CFillMask m_fillMask;

    CFigPropMask() { SetAll(0); }
    // Every flag to the value; the W1 behaviour mask to all ones for a
    // nonzero value; the W2 behaviour mask to 0.
    void SetAll(BOOL value);
    // Clears the mask, then flags what differs between two records (the
    // behaviour mask becomes a yes/no value; transient bits do not count).
    // A null record leaves it clear.
    void Compare(const CFigAttribs* a, const CFigAttribs* b);
    // ORs everything but the position and size flags, the style and the text.
    void Merge(const CFigPropMask& other);
    bool HasFillFlags() const { return m_fillMask.CountSet() > 0; }
    // The number of properties selected, behaviour bits counted by group.
    int CountSet() const;
};

struct CConPropMask
{
    BOOL m_bEnd1;
    BOOL m_bEnd2;
    BOOL m_bEnd1Length;
    BOOL m_bEnd2Length;
    BOOL m_bPenStyle;
    BOOL m_bLineWidth;
    BOOL m_bEndBorderWidth;
    BOOL m_bColor;
    BOOL m_bEnd1FillColor;
    BOOL m_bEnd2FillColor;
    BOOL m_bBindToStyle;
    BOOL m_bExtra12; // no attribute field: set and counted
    DWORD m_dwBehaviorMask[2];
    BOOL m_bFIType;
    BOOL m_bFISize;
    BOOL m_bFIBdrWidth;
    BOOL m_bFISpacing;
    BOOL m_bFIBdrClr;
    BOOL m_bFIFillClr;
    BOOL m_bJoin;

    CConPropMask() { SetAll(0); }
    // Every flag to the value; for a nonzero value the W1 behaviour mask
    // covers every stored connector bit, "Do not print or export" included.
    void SetAll(BOOL value);
    // Clears the mask, then flags what differs between two records; the
    // behaviour mask becomes a yes/no value. A null record leaves it clear.
    void Compare(const CConAttribs* a, const CConAttribs* b);
    void Merge(const CConPropMask& other);
    int CountSet() const;
};

struct CFigStyleMask : CFigPropMask
{
    static constexpr int kStyleFlags = 10;
    BOOL m_bStyleFlags[kStyleFlags];

    CFigStyleMask() { SetStyleFlags(0); }
    void SetAll(BOOL value)
    {
        CFigPropMask::SetAll(value);
        SetStyleFlags(value);
    }
    int CountSet() const;

private:
    void SetStyleFlags(BOOL value);
};

struct CConStyleMask : CConPropMask
{
    static constexpr int kStyleFlags = 10;
    BOOL m_bStyleFlags[kStyleFlags];

    CConStyleMask() { SetStyleFlags(0); }
    void SetAll(BOOL value)
    {
        CConPropMask::SetAll(value);
        SetStyleFlags(value);
    }
    int CountSet() const;

private:
    void SetStyleFlags(BOOL value);
};
