// The record kinds of styles and colours: a figure or connector style whole,
// the colours of every style (what a colour scheme changes), the colours of
// one figure or connector, and a connector's end symbol by name.
#include "editor/editing/undo_kinds.h"

#include "editor/editing/undo_objects.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"

namespace
{
// The style tables cap the count a colour record may claim, so a damaged
// count cannot make the replay read far.
constexpr int kMaxRecordedStyles = 0x10000;

// The last value pushed is the first one popped, so PopConColors names these five from the bottom
// up. A colour added here also needs its place in PopConColors and in PopConColorsInto, or the
// items that follow are read out of step.
void PushConColors(CUndoStream& s, const CConAttribs& a)
{
    s.PushInt32((int32_t)a.m_crColor)
        .PushInt32((int32_t)a.m_crEnd1FillColor)
        .PushInt32((int32_t)a.m_crEnd2FillColor)
        .PushInt32((int32_t)a.m_crFIFillClr)
        .PushInt32((int32_t)a.m_crFIBdrClr);
}

// Reads the five connector colours; the attributes change only when the
// record is whole.
bool PopConColors(CUndoStream& s, CConAttribs& a)
{
    int32_t color, end1, end2, fiFill, fiBorder;
    // One test after the whole chain is enough, because a failed pop leaves the stream marked bad.
    // The locals carry no usable value until that test has passed.
    s.PopInt32(fiBorder).PopInt32(fiFill).PopInt32(end2).PopInt32(end1).PopInt32(color);
    if (s.IsBad()) return false;
    a.m_crColor = (COLORREF)color;
    a.m_crEnd1FillColor = (COLORREF)end1;
    a.m_crEnd2FillColor = (COLORREF)end2;
    a.m_crFIFillClr = (COLORREF)fiFill;
    a.m_crFIBdrClr = (COLORREF)fiBorder;
    return true;
}

// Copies between two attribute sets and does not touch the stream. A colour replay fills just
// these five members of its source, so copying the whole struct would overwrite the target's other
// settings, such as m_nEnd1 and m_nEnd2, with values that were not recorded.
void PopConColorsInto(const CConAttribs& from, CConAttribs& to)
{
    to.m_crColor = from.m_crColor;
    to.m_crEnd1FillColor = from.m_crEnd1FillColor;
    to.m_crEnd2FillColor = from.m_crEnd2FillColor;
    to.m_crFIFillClr = from.m_crFIFillClr;
    to.m_crFIBdrClr = from.m_crFIBdrClr;
}

// The name is the only key a style record carries, so a replay finds the style by what it is
// called at that moment. A document without a library gives null, and callers skip a null result.
CFigStyle* FindFigStyle(CZarnDoc& doc, const CString& name)
{
    CFigStylesLibrary* pLib = doc.GetFigStyles();
    return pLib ? pLib->GetFigStyle(pLib->FindByName(name)) : nullptr;
}

CConStyle* FindConStyle(CZarnDoc& doc, const CString& name)
{
    CConStylesLibrary* pLib = doc.GetConStyles();
    return pLib ? pLib->GetConStyle(pLib->FindByName(name)) : nullptr;
}
} // namespace

// --- Whole styles ---

void CUndoFigStyleMod::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CFigStyle* pStyle = std::get<0>(rec.m_args);
    // Takes the values the style holds at the time of the call, so a record meant to bring them
    // back has to be written before the style changes. The name goes on last, which lets Replay
    // read it first.
    PushFigAttribs(s, pStyle->m_attribs);
    s.PushInt32(pStyle->m_nHeight).PushInt32(pStyle->m_nWidth).PushString(pStyle->m_strName);
}

void CUndoFigStyleMod::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    CString name;
    int32_t height = 0, width = 0;
    CFigAttribs attribs;
    s.PopString(name).PopInt32(width).PopInt32(height);
    PopFigAttribs(s, attribs);
    // The lookup waits until the whole record has been read. On a bad stream it is skipped, so
    // neither a partly read name nor default sizes reach a style.
    if (CFigStyle* pStyle = s.IsBad() ? nullptr : FindFigStyle(r.m_doc, name))
    {
        pStyle->m_attribs = attribs;
        pStyle->m_nHeight = height;
        pStyle->m_nWidth = width;
        r.m_bRepaint = true;
    }
}

void CUndoConStyleMod::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CConStyle* pStyle = std::get<0>(rec.m_args);
    // Unlike figure attributes, which go member by member, connector attributes are pushed as one
    // block; undo_objects.cpp asserts that CConAttribs is trivially copyable.
    s.PushRecord(pStyle->m_attribs).PushString(pStyle->m_strName);
}

void CUndoConStyleMod::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    CString name;
    CConAttribs attribs;
    s.PopString(name).PopRecord(attribs);
    if (CConStyle* pStyle = s.IsBad() ? nullptr : FindConStyle(r.m_doc, name))
    {
        pStyle->m_attribs = attribs;
        r.m_bRepaint = true;
    }
}

// --- The colours of every style ---

void CUndoFigStyleColors::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>&)
{
    // The index doubles as the count: the loop stops at the first null style, so n ends as the
    // number of records pushed. Without a library it stays 0 and the record is that count alone.
    int n = 0;
    if (CFigStylesLibrary* pLib = doc.GetFigStyles())
        for (CFigStyle* pStyle; (pStyle = pLib->GetFigStyle(n)) != nullptr; ++n)
            s.PushRecord(pStyle->m_attribs.m_fill)
                .PushInt32((int32_t)pStyle->m_attribs.m_crBorderColor)
                .PushInt32((int32_t)pStyle->m_attribs.m_crTextColor)
                .PushString(pStyle->m_strName);
    // The count has to follow the styles so that Replay meets it first. With three styles the
    // pushes are styles 0, 1, 2 and then 3; Replay pops the 3 and then styles 2, 1, 0.
    s.PushInt32(n);
}

void CUndoFigStyleColors::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t n = 0;
    s.PopInt32(n);
    // A count of 0x10000 is still accepted, while a larger or negative one marks the stream bad,
    // and the loop below then does not start.
    if (n < 0 || n > kMaxRecordedStyles) s.SetBad();
    for (int i = 0; i < n && !s.IsBad(); ++i)
    {
        CString name;
        int32_t text = 0, border = 0;
        CFillEffect fill;
        s.PopString(name).PopInt32(text).PopInt32(border).PopRecord(fill);
        // Each style is applied as soon as its own record is read, so damage further on ends the
        // loop but leaves the styles already handled with their recorded colours. A null lookup
        // skips that one style, and its items are already off the stream, so the next record still
        // lines up.
        if (CFigStyle* pStyle = s.IsBad() ? nullptr : FindFigStyle(r.m_doc, name))
        {
            pStyle->m_attribs.m_fill = fill;
            pStyle->m_attribs.m_crBorderColor = (COLORREF)border;
            pStyle->m_attribs.m_crTextColor = (COLORREF)text;
            r.m_bRepaint = true;
        }
    }
}

void CUndoConStyleColors::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>&)
{
    int n = 0;
    if (CConStylesLibrary* pLib = doc.GetConStyles())
        for (CConStyle* pStyle; (pStyle = pLib->GetConStyle(n)) != nullptr; ++n)
        {
            // The colours go first and the name after them, so the reader gets the name before it
            // calls PopConColors.
            PushConColors(s, pStyle->m_attribs);
            s.PushString(pStyle->m_strName);
        }
    s.PushInt32(n);
}

void CUndoConStyleColors::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t n = 0;
    s.PopInt32(n);
    if (n < 0 || n > kMaxRecordedStyles) s.SetBad();
    for (int i = 0; i < n && !s.IsBad(); ++i)
    {
        CString name;
        CConAttribs colors;
        // Both parts must be read before the lookup. Leaving the loop is right here because after
        // a failed read the start of the next record is unknown.
        if (s.PopString(name).IsBad() || !PopConColors(s, colors)) break;
        if (CConStyle* pStyle = FindConStyle(r.m_doc, name))
        {
            // Only the five colours in the local set come from the record, so the style must not
            // be assigned from it as a whole.
            PopConColorsInto(colors, pStyle->m_attribs);
            r.m_bRepaint = true;
        }
    }
}

// --- The colours of one object ---

void CUndoFigColors::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CFigure* pFig = std::get<0>(rec.m_args);
    // The fill is pushed as a block and the id last. An object is found again by id, where the
    // style records use a name.
    s.PushRecord(pFig->m_attribs.m_fill)
        .PushInt32((int32_t)pFig->m_attribs.m_crBorderColor)
        .PushInt32((int32_t)pFig->m_attribs.m_crTextColor)
        .PushInt32(pFig->GetId());
}

void CUndoFigColors::Replay(CUndoReplay& r)
{
    CUndoStream& s = r.m_stream;
    int32_t id = -1, text = 0, border = 0;
    CFillEffect fill;
    s.PopInt32(id).PopInt32(text).PopInt32(border).PopRecord(fill);
    // The id is looked up only after the whole record has been read, and a figure that is not
    // found is left out without marking the stream bad.
    if (CFigure* pFig = s.IsBad() ? nullptr : FindUndoFig(r.m_doc, id))
    {
        // The colours go through the document's ApplyFigProps instead of straight into the figure.
        // The mask marks the border colour, the text colour and every part of the fill, since
        // those are the members of this attribute set that come from the record.
        CFigAttribs colors;
        colors.m_fill = fill;
        colors.m_crBorderColor = (COLORREF)border;
        colors.m_crTextColor = (COLORREF)text;
        CFigPropMask mask;
        mask.m_bBorderColor = mask.m_bTextColor = TRUE;
        mask.m_fillMask.SetAll(TRUE);
        r.m_doc.ApplyFigProps(pFig, &colors, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr, mask, FALSE,
                              TRUE);
        r.m_bRepaint = true;
    }
}

void CUndoConColors::Write(CZarnDoc&, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    CConnector* pCon = std::get<0>(rec.m_args);
    PushConColors(s, pCon->m_attribs);
    s.PushInt32(pCon->GetId());
}

void CUndoConColors::Replay(CUndoReplay& r)
{
    int32_t id = -1;
    CConAttribs colors;
    // Either failure returns before the lookup, so a damaged record changes no connector and asks
    // for no repaint.
    if (r.m_stream.PopInt32(id).IsBad() || !PopConColors(r.m_stream, colors)) return;
    if (CConnector* pCon = FindUndoCon(r.m_doc, id))
    {
        PopConColorsInto(colors, pCon->m_attribs);
        r.m_bRepaint = true;
    }
}

// --- End symbols ---

void CUndoConEndSym::Write(CZarnDoc& doc, CUndoStream& s, const CUndoRecord<kKind>& rec)
{
    const auto& [pCon, nEnd] = rec.m_args;
    CEndSymbolsLibrary* pLib = doc.GetEndSymbols();
    // Any end number other than 1 or 2 gives no symbol, as does a document without a library. The
    // connector stores the symbol as a number, but the record keeps its name, so Replay can find
    // whatever index that name has by then.
    CEndSymbol* pSym =
        (pLib && (nEnd == 1 || nEnd == 2))
            ? pLib->GetSymbol(nEnd == 1 ? pCon->m_attribs.m_nEnd1 : pCon->m_attribs.m_nEnd2)
            : nullptr;
    // Without a symbol to name the record holds the id -1 alone, so that
    // the reader can tell it from a whole one.
    if (pSym)
        s.PushString(pSym->m_strName).PushInt32(nEnd).PushInt32(pCon->GetId());
    else
        s.PushInt32(-1);
}

void CUndoConEndSym::Replay(CUndoReplay& r)
{
    CZarnDoc& doc = r.m_doc;
    CUndoStream& s = r.m_stream;
    int32_t id = -1;
    s.PopInt32(id);
    // An id of -1 means that nothing else was pushed. Popping further would eat into the record
    // that lies beneath this one.
    if (s.IsBad() || id == -1) return;
    int32_t end = 0;
    CString name;
    // For end 2 the writer pushed the name, 2 and the connector's id, so after the id come 2 and
    // then the name.
    s.PopInt32(end).PopString(name);
    CEndSymbolsLibrary* pLib = doc.GetEndSymbols();
    int nIndex = (!s.IsBad() && pLib) ? pLib->FindByName(name) : -1;
    // The connector is looked up only when the name was found in the library and the end is 1 or
    // 2; otherwise it stays null and the record has no effect.
    CConnector* pCon = nIndex >= 0 && (end == 1 || end == 2) ? FindUndoCon(doc, id) : nullptr;
    // A repaint is requested only when SetConEndSymbol reports success.
    if (pCon && doc.SetConEndSymbol(pCon, end, nIndex)) r.m_bRepaint = true;
}
