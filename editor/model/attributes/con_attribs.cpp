/*
 * Fills, copies and compares connector attribute records. Reset gives the starting values,
 * CopyMasked merges selected fields from another record, and Compare turns the differences between
 * two records into a mask. A field added to the record has to be handled in Reset, CopyMasked,
 * IsEqual and Compare, or it will start undefined, be lost in merges or go unnoticed in
 * comparisons.
 */
#include "editor/model/attributes/con_attribs.h"

#include "editor/model/attributes/behavior_flags.h"

void CConAttribs::Reset()
{
    m_nEnd1 = m_nEnd2 = 0;
    m_nEnd1Length = m_nEnd2Length = 32;
    m_nPenStyle = 0;
    m_nLineWidth = 1;
    m_nEndBorderWidth = 1;
    m_crColor = m_crEnd1FillColor = m_crEnd2FillColor = 0;
    m_bBindToStyle = 1;
    m_dwBehavior[0] = m_dwBehavior[1] = 0;
    // -1 turns the flow symbols off; the size, border, spacing and colours below still get usable
    // values for when a type is chosen.
    m_nFIType = -1;
    m_nFISize = 18;
    m_nFIBdrWidth = 2;
    m_nFISpacing = 42;
    m_crFIBdrClr = 0;
    m_crFIFillClr = 0xFFFFFF;
    m_nJoin = 0;
}

const CConAttribs* CConAttribs::CopyMasked(const CConAttribs* src, const CConPropMask* mask)
{
    // The source pointer comes back even when the mask is null, so a non-null result does not show
    // that something was copied.
    if (!src || !mask) return src;
    if (mask->m_bEnd1) m_nEnd1 = src->m_nEnd1;
    if (mask->m_bEnd2) m_nEnd2 = src->m_nEnd2;
    if (mask->m_bEnd1Length) m_nEnd1Length = src->m_nEnd1Length;
    if (mask->m_bEnd2Length) m_nEnd2Length = src->m_nEnd2Length;
    if (mask->m_bPenStyle) m_nPenStyle = src->m_nPenStyle;
    if (mask->m_bLineWidth) m_nLineWidth = src->m_nLineWidth;
    if (mask->m_bEndBorderWidth) m_nEndBorderWidth = src->m_nEndBorderWidth;
    if (mask->m_bColor) m_crColor = src->m_crColor;
    if (mask->m_bEnd1FillColor) m_crEnd1FillColor = src->m_crEnd1FillColor;
    if (mask->m_bEnd2FillColor) m_crEnd2FillColor = src->m_crEnd2FillColor;
    if (mask->m_bBindToStyle) m_bBindToStyle = src->m_bBindToStyle;
    // Here the mask words select single bits. With own bits 0x02, source 0x21 and mask 0x20, the
    // result is 0x22: the source's 0x01 is left out and the own 0x02 stays. A zero mask word
    // leaves its behaviour word as it was.
    if (mask->m_dwBehaviorMask[0] || mask->m_dwBehaviorMask[1])
        for (int i = 0; i < 2; ++i)
            m_dwBehavior[i] = (m_dwBehavior[i] & ~mask->m_dwBehaviorMask[i]) |
                              (src->m_dwBehavior[i] & mask->m_dwBehaviorMask[i]);
    if (mask->m_bJoin) m_nJoin = src->m_nJoin;
    if (mask->m_bFIType) m_nFIType = src->m_nFIType;
    if (mask->m_bFISize) m_nFISize = src->m_nFISize;
    if (mask->m_bFIBdrWidth) m_nFIBdrWidth = src->m_nFIBdrWidth;
    if (mask->m_bFISpacing) m_nFISpacing = src->m_nFISpacing;
    if (mask->m_bFIBdrClr) m_crFIBdrClr = src->m_crFIBdrClr;
    if (mask->m_bFIFillClr) m_crFIFillClr = src->m_crFIFillClr;
    return src;
}

// Size, spacing and colours count even when both types are -1, so two records that draw no flow
// symbols can still differ here.
bool CConAttribs::IsFlowSymbolEqual(const CConAttribs& o) const
{
    return m_nFIType == o.m_nFIType && m_nFISize == o.m_nFISize &&
           m_nFIBdrWidth == o.m_nFIBdrWidth && m_nFISpacing == o.m_nFISpacing &&
           m_crFIBdrClr == o.m_crFIBdrClr && m_crFIFillClr == o.m_crFIFillClr;
}

// Stricter than Compare on behaviour: both words must match in full, including bits outside
// BC1_PERSISTENT.
bool CConAttribs::IsEqual(const CConAttribs& o) const
{
    return m_nEnd1 == o.m_nEnd1 && m_nEnd2 == o.m_nEnd2 && m_nEnd1Length == o.m_nEnd1Length &&
           m_nEnd2Length == o.m_nEnd2Length && m_nPenStyle == o.m_nPenStyle &&
           m_nLineWidth == o.m_nLineWidth && m_nEndBorderWidth == o.m_nEndBorderWidth &&
           m_crColor == o.m_crColor && m_crEnd1FillColor == o.m_crEnd1FillColor &&
           m_crEnd2FillColor == o.m_crEnd2FillColor && m_bBindToStyle == o.m_bBindToStyle &&
           m_dwBehavior[0] == o.m_dwBehavior[0] && m_dwBehavior[1] == o.m_dwBehavior[1] &&
           IsFlowSymbolEqual(o) && m_nJoin == o.m_nJoin;
}

void CConPropMask::Compare(const CConAttribs* a, const CConAttribs* b)
{
    CConPropMask& m = *this;
    // Clearing first means that a null argument leaves an empty mask, which reads as no
    // differences.
    m.SetAll(0);
    if (!a || !b) return;
    m.m_bEnd1 = a->m_nEnd1 != b->m_nEnd1;
    m.m_bEnd2 = a->m_nEnd2 != b->m_nEnd2;
    m.m_bEnd1Length = a->m_nEnd1Length != b->m_nEnd1Length;
    m.m_bEnd2Length = a->m_nEnd2Length != b->m_nEnd2Length;
    m.m_bPenStyle = a->m_nPenStyle != b->m_nPenStyle;
    m.m_bLineWidth = a->m_nLineWidth != b->m_nLineWidth;
    m.m_bEndBorderWidth = a->m_nEndBorderWidth != b->m_nEndBorderWidth;
    m.m_bColor = a->m_crColor != b->m_crColor;
    m.m_bEnd1FillColor = a->m_crEnd1FillColor != b->m_crEnd1FillColor;
    m.m_bEnd2FillColor = a->m_crEnd2FillColor != b->m_crEnd2FillColor;
    m.m_bBindToStyle = a->m_bBindToStyle != b->m_bBindToStyle;
    // Stores 1 as a sign that some persistent bit differs, not the differing bits themselves.
    // Words 0x02 and 0x22 give 1; words 0x02 and 0x102 give 0, because 0x100 lies outside
    // BC1_PERSISTENT.
    m.m_dwBehaviorMask[0] = ((a->m_dwBehavior[0] ^ b->m_dwBehavior[0]) & BC1_PERSISTENT) ? 1 : 0;
    m.m_dwBehaviorMask[1] = 0;
    m.m_bJoin = a->m_nJoin != b->m_nJoin;
    m.m_bFIType = a->m_nFIType != b->m_nFIType;
    m.m_bFISize = a->m_nFISize != b->m_nFISize;
    m.m_bFIBdrWidth = a->m_nFIBdrWidth != b->m_nFIBdrWidth;
    m.m_bFISpacing = a->m_nFISpacing != b->m_nFISpacing;
    m.m_bFIBdrClr = a->m_crFIBdrClr != b->m_crFIBdrClr;
    m.m_bFIFillClr = a->m_crFIFillClr != b->m_crFIFillClr;
}
