/*
 * Changes one look attribute of connectors or figures from the style bar: shape bits, line or
 * border width, pen style, arrow ends, arrow length or shadow. In the matching tool mode the value
 * is written into the document's working style, which then loses its named-style binding and gets
 * a renewed stamp. In other modes it travels as an attribute record plus a mask to the document's
 * functions for the selection. Tool mode without a working style returns 0 before either path. The
 * arrow length is also remembered in the document, where a later arrow choice picks it up.
 */
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/style_edits/doc_style_bar.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

namespace
{
// The bits of the first behaviour word that a shape choice replaces (1, 3 and 4); the word's other
// bits have to survive it.
constexpr DWORD kShapeBits = 0x1A;

// NULL can mean two things: another mode, or connector tool mode without a working style. The
// callers rule out the second case first, so that NULL then means the change goes to the
// selection.
CConAttribs* WorkingConAttribs(CZarnDoc& doc, int nMode)
{
    return nMode == STYLEBAR_MODE_CONNECTOR_TOOL && doc.m_pCurConStyle
               ? &doc.m_pCurConStyle->m_attribs
               : nullptr;
}

CFigAttribs* WorkingFigAttribs(CZarnDoc& doc, int nMode)
{
    return nMode == STYLEBAR_MODE_FIGURE_TOOL && doc.m_pCurFigStyle ? &doc.m_pCurFigStyle->m_attribs
                                                                    : nullptr;
}

// The working connector style changed: it no longer is its named style.
int WorkingConChanged(CZarnDoc& doc)
{
    doc.ClearCurConStyleBinding();
    doc.m_conStyleStamp.Renew();
    return 1;
}

// Call it after the new value is in the working record; the callers hand its 1 back as their own
// result.
int WorkingFigChanged(CZarnDoc& doc)
{
    doc.ClearCurFigStyleBinding();
    doc.m_figStyleStamp.Renew();
    return 1;
}

// One connector attribute for the selection, as one undo step.
template <class Set> int ApplyToSelectedCons(CZarnDoc& doc, Set set)
{
    // Apart from what the setter writes, this record holds only its initial values. The setter
    // therefore has to mark its field in the mask as well, since the mask is what tells the chosen
    // value from the filler.
    CConAttribs attribs;
    CConPropMask mask;
    mask.SetAll(FALSE);
    // The behaviour words are masked bit by bit, so a setter can claim single bits of a word
    // instead of the whole field.
    mask.m_dwBehaviorMask[0] = mask.m_dwBehaviorMask[1] = 0;
    set(attribs, mask);
    return doc.ApplyConnectorProps(attribs, -1, mask);
}

template <class Set> int ApplyToSelectedFigs(CZarnDoc& doc, Set set)
{
    CFigAttribs attribs;
    CFigPropMask mask;
    mask.SetAll(FALSE);
    mask.m_dwBehaviorMask[0] = mask.m_dwBehaviorMask[1] = 0;
    set(attribs, mask);
    return doc.ApplyFigPropsToSelection(0, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr,
                                        mask);
}
} // namespace

int ApplyConShape(CZarnDoc& doc, int nMode, DWORD dwW1, DWORD dwW2)
{
    // Without this test a missing working style would look like selection mode below, and a choice
    // made for the tool would land on the selected connectors.
    if (nMode == STYLEBAR_MODE_CONNECTOR_TOOL && !doc.m_pCurConStyle) return 0;
    if (CConAttribs* p = WorkingConAttribs(doc, nMode))
    {
        // The old shape bits are cleared before the new ones go in. With a word of 0x13 and dwW1
        // of 0x08, 0x13 & ~0x1A leaves 0x01, and the result is 0x09.
        p->m_dwBehavior[0] = dwW1 | (p->m_dwBehavior[0] & ~kShapeBits);
        p->m_dwBehavior[1] |= dwW2;
        return WorkingConChanged(doc);
    }
    return ApplyToSelectedCons(doc,
                               [&](CConAttribs& a, CConPropMask& m)
                               {
                                   a.m_dwBehavior[0] = dwW1;
                                   a.m_dwBehavior[1] = dwW2;
                                   m.m_dwBehaviorMask[0] = kShapeBits;
                               });
}

int ApplyConLineWidth(CZarnDoc& doc, int nMode, int nWidth)
{
    if (nMode == STYLEBAR_MODE_CONNECTOR_TOOL && !doc.m_pCurConStyle) return 0;
    if (CConAttribs* p = WorkingConAttribs(doc, nMode))
    {
        p->m_nLineWidth = nWidth;
        return WorkingConChanged(doc);
    }
    return ApplyToSelectedCons(doc,
                               [&](CConAttribs& a, CConPropMask& m)
                               {
                                   a.m_nLineWidth = nWidth;
                                   m.m_bLineWidth = TRUE;
                               });
}

int ApplyConLineStyle(CZarnDoc& doc, int nMode, int nPenStyle)
{
    if (nMode == STYLEBAR_MODE_CONNECTOR_TOOL && !doc.m_pCurConStyle) return 0;
    if (CConAttribs* p = WorkingConAttribs(doc, nMode))
    {
        p->m_nPenStyle = nPenStyle;
        return WorkingConChanged(doc);
    }
    return ApplyToSelectedCons(doc,
                               [&](CConAttribs& a, CConPropMask& m)
                               {
                                   a.m_nPenStyle = nPenStyle;
                                   m.m_bPenStyle = TRUE;
                               });
}

// Both names must be found among the end symbols, or nothing changes. Index 0 stands for a bare
// end: going from 0 to a symbol adds an arrow, going from a symbol to 0 removes it.
int ApplyConArrows(CZarnDoc& doc, int nMode, const char* pszEnd1, const char* pszEnd2)
{
    const CEndSymbolsLibrary* pEnds = doc.GetEndSymbols();
    if (!pEnds || !pszEnd1 || !pszEnd2) return 0;
    const int s1 = pEnds->FindByName(pszEnd1), s2 = pEnds->FindByName(pszEnd2);
    if (s1 < 0 || s2 < 0) return 0;
    if (nMode == STYLEBAR_MODE_CONNECTOR_TOOL && !doc.m_pCurConStyle) return 0;
    CConAttribs fresh;
    CConAttribs* pRec = WorkingConAttribs(doc, nMode);
    if (!pRec)
    {
        // The selected connector's record is the starting point, because setEnd has to compare
        // with its present ends and may borrow their length and fill.
        if (CConnector* pCon = doc.GetSelectedCon(3, 2)) fresh = pCon->m_attribs;
        pRec = &fresh;
    }
    // Both ends are read before either is written. When an arrow is flipped from end 1 to end 2,
    // the first setEnd call clears end 1, yet the second still sees its old symbol and gives end 2
    // the same length and fill.
    const int b = pRec->m_nEnd1, c = pRec->m_nEnd2;
    const int nLen1 = pRec->m_nEnd1Length, nLen2 = pRec->m_nEnd2Length;
    const COLORREF crFill1 = pRec->m_crEnd1FillColor, crFill2 = pRec->m_crEnd2FillColor;
    CConPropMask mask;
    mask.SetAll(FALSE);
    mask.m_dwBehaviorMask[0] = mask.m_dwBehaviorMask[1] = 0;
    // One end: a new symbol takes the other end's look when it had one.
    auto setEnd = [&](int s, int nOld, int nOtherOld, int nOtherLen, COLORREF crOtherFill,
                      int32_t& nEnd, int32_t& nLen, COLORREF& crFill, BOOL& bEnd, BOOL& bLen,
                      BOOL& bFill)
    {
        if (s != 0 && nOld == 0)
        {
            // With a bare other end there is no look to copy, so the fill becomes white and the
            // length is the last one chosen in ApplyConArrowSize.
            crFill = nOtherOld ? crOtherFill : (COLORREF)0xFFFFFF;
            nLen = nOtherOld ? nOtherLen : doc.m_nLastEndLen;
            nEnd = s;
            bEnd = bLen = bFill = TRUE;
        }
        else if (s == 0 && nOld != 0)
        {
            nEnd = 0;
            bEnd = TRUE;
        }
    };
    setEnd(s1, b, c, nLen2, crFill2, pRec->m_nEnd1, pRec->m_nEnd1Length, pRec->m_crEnd1FillColor,
           mask.m_bEnd1, mask.m_bEnd1Length, mask.m_bEnd1FillColor);
    setEnd(s2, c, b, nLen1, crFill1, pRec->m_nEnd2, pRec->m_nEnd2Length, pRec->m_crEnd2FillColor,
           mask.m_bEnd2, mask.m_bEnd2Length, mask.m_bEnd2FillColor);
    if (pRec != &fresh) return WorkingConChanged(doc);
    return doc.ApplyConnectorProps(fresh, -1, mask);
}

int ApplyConArrowSize(CZarnDoc& doc, int nMode, int nLength)
{
    // Stored ahead of the tool-mode test, so the length is remembered for later arrows even when
    // the function then returns 0.
    ZarnSettings().LastEndLen = nLength;
    doc.m_nLastEndLen = nLength;
    if (nMode == STYLEBAR_MODE_CONNECTOR_TOOL && !doc.m_pCurConStyle) return 0;
    if (CConAttribs* p = WorkingConAttribs(doc, nMode))
    {
        p->m_nEnd1Length = p->m_nEnd2Length = nLength;
        return WorkingConChanged(doc);
    }
    return ApplyToSelectedCons(doc,
                               [&](CConAttribs& a, CConPropMask& m)
                               {
                                   a.m_nEnd1Length = a.m_nEnd2Length = nLength;
                                   m.m_bEnd1Length = m.m_bEnd2Length = TRUE;
                               });
}

int ApplyFigBorderWidth(CZarnDoc& doc, int nMode, int nWidth)
{
    if (nMode == STYLEBAR_MODE_FIGURE_TOOL && !doc.m_pCurFigStyle) return 0;
    if (CFigAttribs* p = WorkingFigAttribs(doc, nMode))
    {
        p->m_nBorderWidth = nWidth;
        return WorkingFigChanged(doc);
    }
    return ApplyToSelectedFigs(doc,
                               [&](CFigAttribs& a, CFigPropMask& m)
                               {
                                   a.m_nBorderWidth = nWidth;
                                   m.m_bBorderWidth = TRUE;
                               });
}

int ApplyFigPenStyle(CZarnDoc& doc, int nMode, int nPenStyle)
{
    if (nMode == STYLEBAR_MODE_FIGURE_TOOL && !doc.m_pCurFigStyle) return 0;
    if (CFigAttribs* p = WorkingFigAttribs(doc, nMode))
    {
        p->m_nPenStyle = nPenStyle;
        return WorkingFigChanged(doc);
    }
    return ApplyToSelectedFigs(doc,
                               [&](CFigAttribs& a, CFigPropMask& m)
                               {
                                   a.m_nPenStyle = nPenStyle;
                                   m.m_bPenStyle = TRUE;
                               });
}

int ApplyFigShadow(CZarnDoc& doc, int nMode, BOOL bShadow)
{
    if (nMode == STYLEBAR_MODE_FIGURE_TOOL && !doc.m_pCurFigStyle) return 0;
    if (CFigAttribs* p = WorkingFigAttribs(doc, nMode))
    {
        p->m_bShadow = bShadow;
        return WorkingFigChanged(doc);
    }
    return ApplyToSelectedFigs(doc,
                               [&](CFigAttribs& a, CFigPropMask& m)
                               {
                                   a.m_bShadow = bShadow;
                                   // The flag is raised for FALSE too, as taking a shadow away is
                                   // a change like adding one.
                                   m.m_bShadow = TRUE;
                               });
}
