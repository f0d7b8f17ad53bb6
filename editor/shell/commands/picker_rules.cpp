// The update rules of the property bar's pickers and of the drop-shadow
// button: when each is enabled and which value it shows, taken from the
// same source as the command the picker gives (the text editor, the
// working style of the UI mode, else the selection).
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/commands/format_commands.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"

namespace
{

// Works out, for one picker command and one update snapshot, whether the picker is enabled and
// which value or tick it shows. GetPickerState resets the result, then sends the command id to a
// helper, which chooses its source by the UI mode and stores what it finds. Enabling and having a
// value are separate: a helper that finds no source leaves the reset defaults, and a creation mode
// can enable a picker that has no value to show.
bool IsSelectMode(int nMode)
{
    return nMode == UIMODE_SELECT || nMode == UIMODE_SELTEXT;
}

// Null without a document or without a working style, so callers test the result. The document's
// smart pointer keeps ownership.
CFigStyle* WorkingFigStyle(const CUpdateSnapshot& s)
{
    return s.pDoc ? s.pDoc->m_pCurFigStyle.get() : nullptr;
}

CConStyle* WorkingConStyle(const CUpdateSnapshot& s)
{
    return s.pDoc ? s.pDoc->m_pCurConStyle.get() : nullptr;
}

// Both fields are set together because 0 is a real value, for example the colour black; only
// bHasValue tells it from no value at all.
void SetValue(CPickerState& st, int nValue)
{
    st.bHasValue = true;
    st.nValue = nValue;
}

// Whether the working figure style's figures can cast a shadow: this asks
// what the style's symbol is like.
bool StyleCanCastShadow(CZarnDoc& doc, const CFigStyle& style)
{
    const CFigureSymbol* pSymbol = style.GetSymbolDef(&doc);
    // Without a symbol definition the style itself answers, which CanCastShadow is told by the
    // null traits.
    if (!pSymbol) return style.CanCastShadow(nullptr);
    CSymbolTraits traits;
    traits.m_bHasFill = pSymbol->HasFill();
    traits.m_bFillable = pSymbol->IsFillable();
    traits.m_bHasHotZone = pSymbol->HasHotZone();
    return style.CanCastShadow(&traits);
}

// The open text editor comes first, whatever the mode is. After it come the working label or
// figure style, then a selected figure.
void TextColorState(const CUpdateSnapshot& s, CPickerState& st)
{
    CZarnDoc* pDoc = s.pDoc;
    if (!pDoc) return;
    COLORREF cr = 0;
    if (s.bEditingText)
    {
        // The picker is enabled even when the view can't report a colour; it then shows no value.
        st.bEnable = true;
        if (ShellWindows().GetViewTextColor(cr)) SetValue(st, (int)cr);
    }
    else if (s.nMode == UIMODE_CREATE_FIGURE || s.nMode == UIMODE_TEXT)
    {
        // The text tool needs no active view, while figure creation does.
        st.bEnable = s.nMode == UIMODE_TEXT || s.bActiveView;
        CFigStyle* pStyle =
            s.nMode == UIMODE_TEXT ? pDoc->m_pCurLblStyle.get() : pDoc->m_pCurFigStyle.get();
        if (pStyle) SetValue(st, (int)pStyle->m_attribs.m_crTextColor);
    }
    else if (IsSelectMode(s.nMode))
        if (CFigure* pFig = pDoc->GetSelectedFig(5, 2))
        {
            st.bEnable = true;
            SetValue(st, (int)pFig->m_attribs.m_crTextColor);
        }
}

void FillColorState(const CUpdateSnapshot& s, CPickerState& st)
{
    // Stays null until a source is found; the null test below decides both the enabling and the
    // colour.
    const CFillEffect* pFill = nullptr;
    if (s.pDoc && IsSelectMode(s.nMode))
    {
        // A selection of labels only shows its first label's fill.
        const int nSel = s.pDoc->GetSelectedCount();
        // The test nSel > 0 matters: with nothing selected, 0 labels of 0 objects would count as a
        // selection of labels only. With 3 labels among 3 objects the first one is used; with 2
        // among 3 the filtered query chooses.
        CFigure* pFig = nSel > 0 && s.pDoc->CountSelectedLabels() == nSel
                            ? s.pDoc->GetFirstSelectedFig()
                            : s.pDoc->GetSelectedFig(10, 2);
        if (pFig) pFill = &pFig->m_attribs.m_fill;
    }
    else if (s.nMode == UIMODE_CREATE_FIGURE && WorkingFigStyle(s))
        pFill = &WorkingFigStyle(s)->m_attribs.m_fill;
    st.bEnable = pFill != nullptr;
    // A value is set in every case, even without a document: kNoFillColor stands in when there is
    // no fill to read.
    SetValue(st, (int)(pFill ? pFill->GetSolidColor() : kNoFillColor));
}

void BorderColorState(const CUpdateSnapshot& s, CPickerState& st)
{
    if (!s.pDoc) return;
    if (IsSelectMode(s.nMode))
    {
        if (CFigure* pFig = s.pDoc->GetSelectedFig(4, 2))
        {
            st.bEnable = true;
            SetValue(st, (int)pFig->m_attribs.m_crBorderColor);
        }
    }
    else if (s.nMode == UIMODE_CREATE_FIGURE)
    {
        // Enabled before the style is looked up, so a missing working style leaves the picker
        // usable but without a colour.
        st.bEnable = true;
        if (CFigStyle* pStyle = WorkingFigStyle(s))
            SetValue(st, (int)pStyle->m_attribs.m_crBorderColor);
    }
}

// Follows the border colour rule, with the selected connector or the working connector style as
// the source.
void ConColorState(const CUpdateSnapshot& s, CPickerState& st)
{
    if (!s.pDoc) return;
    if (IsSelectMode(s.nMode))
    {
        if (CConnector* pCon = s.pDoc->GetSelectedCon(3, 2))
        {
            st.bEnable = true;
            SetValue(st, (int)pCon->m_attribs.m_crColor);
        }
    }
    else if (s.nMode == UIMODE_CREATE_CONNECTOR)
    {
        st.bEnable = true;
        if (CConStyle* pStyle = WorkingConStyle(s)) SetValue(st, (int)pStyle->m_attribs.m_crColor);
    }
}

// The tick matters beyond display, since the button's command sets the shadow flag to its
// opposite. It must therefore describe the same style or figure that the command changes.
void DropShadowState(const CUpdateSnapshot& s, CPickerState& st)
{
    if (!s.pDoc) return;
    const bool bBar = ZarnSettings().ShowPropertyBar != 0;
    if (IsSelectMode(s.nMode))
    {
        // The first selected ordinary figure: neither label nor junction
        // (the query's filter 0; its filter 7 also takes labels).
        CFigure* pFig = s.pDoc->GetSelectedFig(0, 2);
        // Enabling and tick are judged apart: with the property bar hidden, a figure with a shadow
        // is still ticked although the button is disabled.
        st.bEnable = bBar && pFig && pFig->IsOpaque();
        st.nCheck = pFig && pFig->m_attribs.m_bShadow ? 1 : 0;
    }
    else if (s.nMode == UIMODE_CREATE_FIGURE)
    {
        CFigStyle* pStyle = WorkingFigStyle(s);
        st.bEnable = bBar && pStyle && StyleCanCastShadow(*s.pDoc, *pStyle);
        st.nCheck = pStyle && pStyle->m_attribs.m_bShadow ? 1 : 0;
    }
    else
        st.nCheck = 0;
}

// Line pattern and width: the selected connector, else the selected
// figure's border; the working figure or connector style while creating.
void LineState(UINT nCommand, const CUpdateSnapshot& s, CPickerState& st)
{
    // Unlike the colour rules, this one also needs an active child window.
    if (!s.pDoc || !s.bActiveChild) return;
    const bool bWidth = nCommand == ID_LINE_WIDTH_PICKER;
    if (IsSelectMode(s.nMode))
    {
        // A connector wins when connectors and figures are both selected, because the figure is
        // only asked for when no connector is found.
        if (CConnector* pCon = s.pDoc->GetSelectedCon(3, 2))
        {
            st.bEnable = true;
            SetValue(st, bWidth ? pCon->m_attribs.m_nLineWidth : pCon->m_attribs.m_nPenStyle);
        }
        else if (CFigure* pFig = s.pDoc->GetSelectedFig(4, 2))
        {
            st.bEnable = true;
            SetValue(st, bWidth ? pFig->m_attribs.m_nBorderWidth : pFig->m_attribs.m_nPenStyle);
        }
    }
    else if (s.nMode == UIMODE_CREATE_FIGURE)
    {
        st.bEnable = true;
        if (CFigStyle* pStyle = WorkingFigStyle(s))
            SetValue(st, bWidth ? pStyle->m_attribs.m_nBorderWidth : pStyle->m_attribs.m_nPenStyle);
    }
    else if (s.nMode == UIMODE_CREATE_CONNECTOR)
    {
        st.bEnable = true;
        if (CConStyle* pStyle = WorkingConStyle(s))
            SetValue(st, bWidth ? pStyle->m_attribs.m_nLineWidth : pStyle->m_attribs.m_nPenStyle);
    }
}

// The selected connector is asked for in every mode, so it goes before the working style even
// while connectors are being created.
void CurvatureState(const CUpdateSnapshot& s, CPickerState& st)
{
    if (!s.pDoc) return;
    CConnector* pCon = s.pDoc->GetSelectedCon(3, 2);
    const bool bCreating = s.nMode == UIMODE_CREATE_CONNECTOR;
    // While creating without a selected connector, the picker is enabled only as long as
    // bConnectorToolReady is false. Its value is still set below when it is disabled.
    st.bEnable = pCon || (bCreating && !s.bConnectorToolReady);
    // The first behaviour word holds other flags too; the mask leaves the curve bits alone, the
    // value the picker compares with.
    if (pCon)
        SetValue(st, (int)(pCon->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP));
    else if (bCreating && WorkingConStyle(s))
        SetValue(st, (int)(WorkingConStyle(s)->m_attribs.m_dwBehavior[0] & BC1_CURVE_GROUP));
}

// The alignment pickers: enabled as the alignment buttons; the horizontal
// bits (default left) or the vertical bits (default top).
void AlignState(UINT nCommand, const CUpdateSnapshot& s, CPickerState& st)
{
    WORD wAlign = 0;
    const bool bSource = GetFormatSourceAlign(s.pDoc, s.nMode, s.bEditingText, wAlign);
    // Editing text is enough by itself; any other source also needs an active child window and a
    // document.
    st.bEnable = bSource && (s.bEditingText || (s.bActiveChild && s.pDoc));
    const bool bHorizontal = nCommand == ID_HALIGN_PICKER;
    // The low three bits are horizontal and bits 4 to 6 vertical. For example, 0x24 gives 0x04 to
    // the horizontal picker and 0x20 to the vertical one.
    const int nBits = bSource ? wAlign & (bHorizontal ? 0x07 : 0x70) : 0;
    // Zero bits mean that no alignment is set or no source was found. An alignment of 0x02 shows
    // 0x02 horizontally, but 0x40 vertically, because its vertical bits are empty.
    SetValue(st, nBits ? nBits : bHorizontal ? 0x04 : 0x40);
}

void TextDirState(const CUpdateSnapshot& s, CPickerState& st)
{
    if (!s.pDoc) return;
    CFigure* pFig = IsSelectMode(s.nMode) ? s.pDoc->GetSelectedFig(6, 2) : nullptr;
    st.bEnable = ZarnSettings().ShowPropertyBar && pFig;
    // This fallback must come after enabling is decided: it only lets a disabled picker show the
    // first selected figure's direction and must not enable it.
    if (!pFig) pFig = s.pDoc->GetFirstSelectedFig();
    if (pFig) SetValue(st, pFig->m_nTextRotate);
}

} // namespace

// The result tells whether the command is one of these pickers, not whether it is enabled. False
// means that the id has no rule here.
bool GetPickerState(UINT nCommand, const CUpdateSnapshot& s, CPickerState& st)
{
    // Clears what an earlier call left, since the helpers may return without writing anything.
    st = CPickerState();
    switch (nCommand)
    {
    case ID_TEXT_COLOR_PICKER:
        TextColorState(s, st);
        return true;
    case ID_FILL_COLOR_PICKER:
        FillColorState(s, st);
        return true;
    case ID_BORDER_COLOR_PICKER:
        BorderColorState(s, st);
        return true;
    case ID_CON_COLOR_PICKER:
        ConColorState(s, st);
        return true;
    case ID_DROP_SHADOW:
        DropShadowState(s, st);
        return true;
    case ID_LINE_PATTERN_PICKER:
    case ID_LINE_WIDTH_PICKER:
        LineState(nCommand, s, st);
        return true;
    case ID_CURVATURE_PICKER:
        CurvatureState(s, st);
        return true;
    case ID_HALIGN_PICKER:
    case ID_VALIGN_PICKER:
        AlignState(nCommand, s, st);
        return true;
    case ID_TEXT_DIR_PICKER:
        TextDirState(s, st);
        return true;
    case ID_FIG_STYLE_PICKER: // the style pickers bind the document themselves
    case ID_CON_STYLE_PICKER:
    case ID_LABEL_STYLE_PICKER:
        // No value is set here; a document is all these three need to be enabled.
        st.bEnable = s.pDoc != nullptr;
        return true;
    default:
        return false;
    }
}
