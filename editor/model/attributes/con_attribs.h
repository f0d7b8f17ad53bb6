// A connector's attribute record: end symbols and their sizes and fills,
// line pen, width, colour and join, the behaviour pair and the flow symbols
// drawn along the line. Connectors hold one and connector styles hold one.
#pragma once

#include "editor/model/attributes/prop_masks.h"
#include "platform/base/win_types.h"

struct CConAttribs
{
    int32_t m_nEnd1;
    int32_t m_nEnd2;
    int32_t m_nEnd1Length;
    int32_t m_nEnd2Length;
    int32_t m_nPenStyle; // 5 draws no line
    int32_t m_nLineWidth;
    int32_t m_nEndBorderWidth;
    COLORREF m_crColor;
    COLORREF m_crEnd1FillColor;
    COLORREF m_crEnd2FillColor;
    BOOL m_bBindToStyle;
    DWORD m_dwBehavior[2]; // only W1 & 0x400000FF is stored
    int32_t m_nFIType;     // built-in outline index, -1 for no flow symbols
    int32_t m_nFISize;
    int32_t m_nFIBdrWidth;
    int32_t m_nFISpacing;
    COLORREF m_crFIBdrClr;
    COLORREF m_crFIFillClr;
    int32_t m_nJoin; // 0 round, 0x1000 bevel, 0x2000 miter

    CConAttribs() { Reset(); }
    void Reset();
    // Copies what the mask selects; returns the source. Null arguments copy
    // nothing.
    const CConAttribs* CopyMasked(const CConAttribs* src, const CConPropMask* mask);
    bool IsEqual(const CConAttribs& o) const;
    bool IsFlowSymbolEqual(const CConAttribs& o) const;
};
