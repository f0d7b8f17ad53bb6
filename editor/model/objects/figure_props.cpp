// Writing property values into a figure: the values a property mask
// selects, in a fixed order, with the locks a figure's behaviour sets.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/layout/doc_text_fit.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/text/rtf_writer.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
constexpr DWORD kLockAlignment = 0x100000;
constexpr DWORD kLockPosition = 0x1000;
constexpr DWORD kLockSize = 0x2000;
} // namespace

// The return value reports only whether the bounding rectangle changed; a new colour, style or
// text format still returns FALSE. A null pAttribs skips the attributes and the symbol, while
// style, size, position and connection points are still applied.
BOOL CFigure::SetProps(const CFigAttribs* pAttribs, int x, int y, int nWidth, int nHeight,
                       int nStyle, const CConPtList* pConPts, const CFigPropMask& maskIn,
                       BOOL /*bSectors*/)
{
    CFigPropMask mask = maskIn;
    const bool bStepOpen = m_pDoc && m_pDoc->IsUndoStepOpen();
    // Read before a new style can replace the behaviour words, so the locks in force are those the
    // figure had on entry. They narrow the local copy of the mask, and only while an undo step is
    // open.
    const DWORD w1 = m_attribs.m_dwBehavior[0];
    if (bStepOpen)
    {
        if (w1 & kLockAlignment) mask.m_bTextFormat = FALSE;
        if (w1 & kLockPosition) mask.m_bXPos = mask.m_bYPos = FALSE;
        if (w1 & kLockSize) mask.m_bWidth = mask.m_bHeight = FALSE;
    }
    const CRect rcOld = m_rcBounds;

    // The behaviour words asked for: the record's, with a label's alignment
    // bits following its new text format.
    DWORD requested[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
    if (pAttribs)
        requested[0] = pAttribs->m_dwBehavior[0], requested[1] = pAttribs->m_dwBehavior[1];
    if (pAttribs && mask.m_bTextFormat && IsLabel())
    {
        // The alignment flags are worked out on a copy, and the bits that differ from the current
        // words are forced into the mask. A bit that is 0 now and 1 in the copy gives changed = 1,
        // so it is masked in and requested as 1, whatever pAttribs holds for it.
        DWORD aligned[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
        SetTextAlignFlags(aligned, pAttribs->m_wTextFormat);
        for (int i = 0; i < 2; ++i)
        {
            DWORD changed = aligned[i] ^ m_attribs.m_dwBehavior[i];
            mask.m_dwBehaviorMask[i] |= changed;
            requested[i] = (requested[i] & ~changed) | (aligned[i] & changed);
        }
    }

    // The style goes first because Assign replaces the whole attribute record. The single values
    // masked below are then written over it and win.
    if (mask.m_bStyle)
    {
        int nOld = m_nStyle;
        m_nStyle = nStyle;
        // Attributes are taken over only for a different index, other than -1, that the library
        // can resolve. In the other cases the index is stored and the attributes stay.
        CFigStyle* pStyle = (nStyle != nOld && nStyle != -1 && m_pDoc && m_pDoc->GetFigStyles())
                                ? m_pDoc->GetFigStyles()->GetFigStyle(nStyle)
                                : nullptr;
        if (pStyle)
        {
            DWORD keepBehavior[2] = {m_attribs.m_dwBehavior[0], m_attribs.m_dwBehavior[1]};
            WORD keepFormat = m_attribs.m_wTextFormat;
            m_attribs.Assign(pStyle->m_attribs);
            // A tied label keeps its own behaviour and alignment, whether
            // the style comes from a command's step or elsewhere.
            if (IsFigLabel() || IsFlowLabel() || IsConLabel())
            {
                m_attribs.m_dwBehavior[0] = keepBehavior[0];
                m_attribs.m_dwBehavior[1] = keepBehavior[1];
                m_attribs.m_wTextFormat = keepFormat;
            }
        }
        LinkStyleConPts();
    }

    bool bFit = false;
    if (mask.m_dwBehaviorMask[0] || mask.m_dwBehaviorMask[1])
    {
        // Taken after the style step, so a size-to-text bit that came with the style does not
        // count as new. Only a bit going from 0 to 1 in the call below asks for a fit; clearing
        // one does not.
        DWORD before = m_attribs.m_dwBehavior[0];
        SetBehaviorForKind(requested, mask.m_dwBehaviorMask[0], mask.m_dwBehaviorMask[1]);
        if ((m_attribs.m_dwBehavior[0] & ~before) & (BF1_SIZE_TO_TEXT_A | BF1_SIZE_TO_TEXT_B))
            bFit = true;
    }

    if (pAttribs)
    {
        if (mask.m_bPenStyle) m_attribs.m_nPenStyle = pAttribs->m_nPenStyle;
        if (mask.m_bBorderColor) m_attribs.m_crBorderColor = pAttribs->m_crBorderColor;
        if (mask.m_bTextColor) m_attribs.m_crTextColor = pAttribs->m_crTextColor;
        if (mask.m_bBorderWidth) m_attribs.m_nBorderWidth = pAttribs->m_nBorderWidth;
        if (mask.m_bShadow) m_attribs.m_bShadow = pAttribs->m_bShadow;
        if (mask.m_bTextFormat)
        {
            // A new alignment replaces the alignment words of the text.
            WORD changed = m_attribs.m_wTextFormat ^ pAttribs->m_wTextFormat;
            m_attribs.m_wTextFormat = pAttribs->m_wTextFormat;
            // The low and high alignment groups are handed over separately. Going from 0x01 to
            // 0x12 gives changed = 0x13, so 0x03 and 0x10 are passed on. The text is written back
            // only if something was removed.
            if (changed & 0x77)
            {
                CString text, inits;
                GetTexts(text, inits);
                if (RemoveTextAlignment(text, changed & 0x07, changed & 0x70))
                    SetTexts(text, inits);
            }
        }
        if (mask.m_bBindToStyle) m_attribs.m_bBindToStyle = pAttribs->m_bBindToStyle;
        if (mask.m_bHideText) m_attribs.m_bHideText = pAttribs->m_bHideText;
        if (mask.HasFillFlags()) m_attribs.m_fill.CopyMasked(&pAttribs->m_fill, &mask.m_fillMask);
        if (mask.m_bFont)
        {
            m_attribs.m_font = pAttribs->m_font;
            bFit = true;
        }
    }

    // Size about the anchor the growth bits name, then position.
    bool bSized = false;
    if (mask.m_bHeight || mask.m_bWidth)
    {
        int h = mask.m_bHeight ? nHeight : m_rcBounds.Height();
        int w = mask.m_bWidth ? nWidth : m_rcBounds.Width();
        CRect rc = m_rcBounds;
        SizeToText(rc, h, w, TRUE);
        bSized = true;
    }
    // Must follow the sizing: the rectangle is built from the current width and height, and an
    // explicit x or y overrides any shift the anchored sizing made.
    if (mask.m_bXPos || mask.m_bYPos)
    {
        int left = mask.m_bXPos ? x : m_rcBounds.left;
        int top = mask.m_bYPos ? y : m_rcBounds.top;
        SetRect(CRect(left, top, left + m_rcBounds.Width(), top + m_rcBounds.Height()));
    }
    if (bFit || bSized)
    {
        // The side the user sized keeps its size: its size-to-text bits are
        // off while the figure fits its text.
        DWORD saved = m_attribs.m_dwBehavior[0];
        // A width-only change clears 0x42 and leaves 0x81 as it was. The full word is restored
        // after the fit, so the change is temporary.
        if (mask.m_bWidth) m_attribs.m_dwBehavior[0] &= ~(DWORD)(0x40 | 0x2);
        if (mask.m_bHeight) m_attribs.m_dwBehavior[0] &= ~(DWORD)(0x80 | 0x1);
        ::FitToText(*this, FALSE, nullptr);
        m_attribs.m_dwBehavior[0] = saved;
    }

    if (pAttribs && mask.m_bSymbol)
    {
        // The old picture has to be released from the document before its type and handle are
        // overwritten, since they are the only key to it here.
        if (HasOwnPicture() && m_pDoc)
            m_pDoc->UnregisterGraphic(m_attribs.m_nPictureType, m_attribs.m_hPicture);
        ClearHotZone();
        m_attribs.m_nPictureType = pAttribs->m_nPictureType;
        m_attribs.m_hPicture = pAttribs->m_hPicture;
        m_attribs.m_nSymbol = pAttribs->m_nSymbol;
        m_attribs.m_nIcon = pAttribs->m_nIcon;
        m_umlKind = -1;
    }

    if (mask.m_bConPts)
    {
        // With the mask set, a null list means the figure gives up its own points. Linking to the
        // style's points comes after either change so that it sees the final list.
        if (pConPts)
            m_conPts.SetListCopy(pConPts);
        else
            m_conPts.ClearOwnList();
        LinkStyleConPts();
    }
    return m_rcBounds != rcOld;
}
