/*
 * Applies the values chosen in the toolbar's pickers and keeps the pickers showing the current
 * state. A value travels from OnPickerFrameCommand through ApplyPickerValue to the function for
 * its property, together with a snapshot of document, mode and editing state. The property
 * functions change a working style during creation and the selection otherwise, and report whether
 * anything changed, which decides the redraw. For the selection, an attribute record carries the
 * values and a mask says which of them count. Style pickers take another path: their value enters
 * a UI mode.
 */
#include "editor/shell/commands/picker_commands.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/style_edits/doc_style_bar.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/commands/format_commands.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"

#include <wx/event.h>

namespace
{

// The figure properties of the selection with only the masked values
// applied: labels (nKind 1), other figures (0) or both (2).
int ApplyToSelectedFigs(CZarnDoc& doc, int nKind, const CFigAttribs& attribs,
                        const CFigPropMask& mask)
{
    return doc.ApplyFigPropsToSelection(nKind, &attribs, 0, 0, 0, 0, -1, nullptr, nullptr, nullptr,
                                        mask);
}

// An open editor takes the colour without a document, so the document is tested only in the later
// branches.
bool ApplyTextColor(const CUpdateSnapshot& snap, COLORREF cr)
{
    CZarnDoc* pDoc = snap.pDoc;
    switch (ChooseFormatTarget(snap.bEditingText, snap.nMode))
    {
    case FORMAT_TARGET_EDITOR:
    {
        CFontChange change;
        change.kind = CFontChange::Color;
        // The change record carries its value as an int, so the colour travels as a cast.
        change.nValue = (int)cr;
        return ShellWindows().ApplyViewTextFont(change);
    }
    case FORMAT_TARGET_LABEL_STYLE:
        if (!pDoc || !pDoc->m_pCurLblStyle) return false;
        pDoc->m_pCurLblStyle->m_attribs.m_crTextColor = cr;
        pDoc->m_lblStyleStamp.Renew();
        return true;
    case FORMAT_TARGET_FIGURE_STYLE:
        if (!pDoc || !pDoc->m_pCurFigStyle) return false;
        pDoc->m_pCurFigStyle->m_attribs.m_crTextColor = cr;
        pDoc->ClearCurFigStyleBinding();
        pDoc->m_figStyleStamp.Renew();
        return true;
    default:
        break;
    }
    // Only the selection target comes this far. Kind 2 is used below because labels and other
    // figures both carry text.
    if (!pDoc) return false;
    CFigAttribs attribs;
    attribs.m_crTextColor = cr;
    CFigPropMask mask;
    mask.m_bTextColor = TRUE;
    return ApplyToSelectedFigs(*pDoc, 2, attribs, mask) > 0;
}

bool ApplyFillColor(CZarnDoc& doc, int nMode, COLORREF cr)
{
    if (nMode == UIMODE_CREATE_FIGURE)
    {
        if (!doc.m_pCurFigStyle) return false;
        doc.m_pCurFigStyle->m_attribs.m_fill.SetSolidColor(cr, TRUE);
        doc.ClearCurFigStyleBinding();
        doc.m_figStyleStamp.Renew();
        return true;
    }
    const int nSel = doc.GetSelectedCount();
    if (nSel == 0) return false;
    // Labels take it only when nothing but labels is selected.
    const bool bLabels = doc.CountSelectedLabels() == nSel;
    CFigure* pFirst = doc.GetFirstSelectedFig();
    CFigAttribs attribs;
    // The first figure's attributes are only a base; the mask decides which fill values reach the
    // selection.
    if (pFirst) attribs = pFirst->m_attribs;
    // Three outcomes follow. No colour sets only the settings bit. A colour on one lone
    // transparent figure sets both bits. A colour on anything else, such as two transparent
    // figures, sets only the colour bit, so they stay transparent.
    CFigPropMask mask;
    // No colour makes the fill transparent; one transparent figure alone
    // becomes a solid fill of the colour. Otherwise only the colour changes.
    if (cr == kNoFillColor || (nSel == 1 && pFirst && pFirst->IsFillTransparent()))
    {
        attribs.m_fill.SetSolidColor(cr, TRUE);
        mask.m_fillMask.m_bSettings = TRUE;
    }
    if (cr != kNoFillColor)
    {
        attribs.m_fill.m_crFillColorSolid = cr;
        mask.m_fillMask.m_bColor = TRUE;
    }
    // Three selected labels give kind 1. Two labels and a figure give kind 0, and the labels keep
    // their fill.
    return ApplyToSelectedFigs(doc, bLabels ? 1 : 0, attribs, mask) > 0;
}

bool ApplyBorderColor(CZarnDoc& doc, int nMode, COLORREF cr)
{
    if (nMode == UIMODE_CREATE_FIGURE)
    {
        if (!doc.m_pCurFigStyle) return false;
        doc.m_pCurFigStyle->m_attribs.m_crBorderColor = cr;
        doc.ClearCurFigStyleBinding();
        doc.m_figStyleStamp.Renew();
        return true;
    }
    CFigAttribs attribs;
    attribs.m_crBorderColor = cr;
    CFigPropMask mask;
    mask.m_bBorderColor = TRUE;
    return ApplyToSelectedFigs(doc, 0, attribs, mask) > 0;
}

bool ApplyConColor(CZarnDoc& doc, int nMode, COLORREF cr)
{
    if (nMode == UIMODE_CREATE_CONNECTOR)
    {
        if (!doc.m_pCurConStyle) return false;
        SetConAttribsColor(doc.m_pCurConStyle->m_attribs, cr, doc.GetEndSymbols());
        doc.ClearCurConStyleBinding();
        doc.m_conStyleStamp.Renew();
        return true;
    }
    return SetSelConColor(doc, cr) > 0;
}

// Line width or pattern: the working style while creating (which then no
// longer claims its named style); else the selected figures' borders and
// then the selected connectors, with the question about groups asked once
// for both.
bool ApplyLine(CZarnDoc& doc, int nMode, bool bWidth, int nValue)
{
    if (nMode == UIMODE_CREATE_FIGURE)
        return (bWidth ? ApplyFigBorderWidth(doc, nMode, nValue)
                       : ApplyFigPenStyle(doc, nMode, nValue)) != 0;
    if (nMode == UIMODE_CREATE_CONNECTOR)
        return (bWidth ? ApplyConLineWidth(doc, nMode, nValue)
                       : ApplyConLineStyle(doc, nMode, nValue)) != 0;
    const bool bFigs = doc.GetSelectedFigCount() > 0;
    const bool bCons = doc.GetSelectedCon(3, 1) != nullptr;
    if (!bFigs && !bCons) return false;
    int nAnswer = 0;
    doc.AskApplyToGroups(nAnswer);
    // Both property commands take that answer without asking again; the
    // settings (as the question left them) come back afterwards.
    CZarnSettings& cfg = ZarnSettings();
    // Read after the question, because answering it may change these settings; values saved
    // earlier would undo that on restore.
    const int nPrompt = cfg.PromptForApplyToGroups, nApply = cfg.ApplyToGroups;
    // A return added between here and the restore would leave this one answer behind as the
    // program's setting.
    cfg.PromptForApplyToGroups = 0;
    cfg.ApplyToGroups = nAnswer;
    int nChanged = 0;
    if (bFigs)
    {
        // bWidth picks the field and its mask bit together. They must name the same property, or
        // the mask would let a default through in place of nValue.
        CFigAttribs attribs;
        CFigPropMask mask;
        (bWidth ? attribs.m_nBorderWidth : attribs.m_nPenStyle) = nValue;
        (bWidth ? mask.m_bBorderWidth : mask.m_bPenStyle) = TRUE;
        nChanged += ApplyToSelectedFigs(doc, 0, attribs, mask);
    }
    if (bCons)
    {
        CConAttribs attribs;
        CConPropMask mask;
        (bWidth ? attribs.m_nLineWidth : attribs.m_nPenStyle) = nValue;
        (bWidth ? mask.m_bLineWidth : mask.m_bPenStyle) = TRUE;
        nChanged += doc.ApplyConnectorProps(attribs, -1, mask);
    }
    cfg.PromptForApplyToGroups = nPrompt;
    cfg.ApplyToGroups = nApply;
    // The sum covers both halves, so a change to either the borders or the connectors is enough.
    return nChanged > 0;
}

bool ApplyCurvature(CZarnDoc& doc, int nMode, int nFlags)
{
    if (nMode != UIMODE_CREATE_CONNECTOR && !doc.GetSelectedCon(3, 1)) return false;
    // The mask keeps only the curve bits, so other flags in the picker's value do not reach the
    // shape.
    return ApplyConShape(doc, nMode, (DWORD)nFlags & BC1_CURVE_GROUP, 0) > 0;
}

} // namespace

bool IsStylePicker(UINT nCommand)
{
    return nCommand == ID_FIG_STYLE_PICKER || nCommand == ID_CON_STYLE_PICKER ||
           nCommand == ID_LABEL_STYLE_PICKER;
}

bool ApplyPickerValue(UINT nCommand, int nValue, const CUpdateSnapshot& snap)
{
    CZarnDoc* pDoc = snap.pDoc;
    // Text colour and alignment come before the document test, since an open text editor can take
    // both without one.
    if (nCommand == ID_TEXT_COLOR_PICKER) return ApplyTextColor(snap, (COLORREF)nValue);
    if (nCommand == ID_HALIGN_PICKER || nCommand == ID_VALIGN_PICKER)
    {
        // Only the picker's own three alignment bits.
        const int nMask = nCommand == ID_HALIGN_PICKER ? 0x07 : 0x70;
        // Exactly one bit of the picker's own group passes. For ID_HALIGN_PICKER 0x04 passes, 0x40
        // lies outside the mask, and 0x06 fails because 0x06 & 0x05 is 0x04. Zero needs its own
        // test because it gets through the other two.
        if ((nValue & ~nMask) || (nValue & (nValue - 1)) || nValue == 0) return false;
        return ApplyTextAlign(pDoc, snap.nMode, snap.bEditingText, (WORD)nValue) !=
               FORMAT_TARGET_NONE;
    }
    if (!pDoc) return false;
    switch (nCommand)
    {
    case ID_FILL_COLOR_PICKER:
        return ApplyFillColor(*pDoc, snap.nMode, (COLORREF)nValue);
    case ID_BORDER_COLOR_PICKER:
        return ApplyBorderColor(*pDoc, snap.nMode, (COLORREF)nValue);
    case ID_CON_COLOR_PICKER:
        return ApplyConColor(*pDoc, snap.nMode, (COLORREF)nValue);
    case ID_LINE_WIDTH_PICKER:
    case ID_LINE_PATTERN_PICKER:
        // Zero is let through: border width 0 and pattern 0 are both values the style bar commands
        // apply.
        if (nValue < 0) return false;
        return ApplyLine(*pDoc, snap.nMode, nCommand == ID_LINE_WIDTH_PICKER, nValue);
    case ID_CURVATURE_PICKER:
        return ApplyCurvature(*pDoc, snap.nMode, nValue);
    case ID_TEXT_DIR_PICKER:
        if (nValue != 0 && nValue != 900 && nValue != 2700) return false;
        // SetSelTextRotation's outcome is not looked at, so this test keeps an empty selection
        // from being reported as a change.
        if (pDoc->GetSelectedFigCount() == 0) return false;
        SetSelTextRotation(*pDoc, nValue);
        return true;
    default:
        return false;
    }
}

bool ToggleDropShadow(const CUpdateSnapshot& snap)
{
    DiagLog("USER  Toggle Shadow\n");
    CZarnDoc* pDoc = snap.pDoc;
    if (!pDoc) return false;
    CPickerState st;
    GetPickerState(ID_DROP_SHADOW, snap, st);
    // Only a check of exactly 1 switches the shadow off; any other state switches it on for the
    // whole target.
    const BOOL bShadow = st.nCheck == 1 ? FALSE : TRUE;
    if (snap.nMode == UIMODE_CREATE_FIGURE) return ApplyFigShadow(*pDoc, snap.nMode, bShadow) != 0;
    CFigAttribs attribs;
    attribs.m_bShadow = bShadow;
    CFigPropMask mask;
    mask.m_bShadow = TRUE;
    return ApplyToSelectedFigs(*pDoc, 0, attribs, mask) > 0;
}

bool IsPickerFrameCommand(UINT nCommand)
{
    return nCommand == ID_DROP_SHADOW || IsPickerCommand(nCommand);
}

void OnPickerFrameCommand(CMainFrame& frame, UINT nCommand)
{
    if (!frame.GetActiveChild()) return;
    const CUpdateSnapshot snap = frame.TakeSnapshot();
    bool bChanged = false;
    if (nCommand == ID_DROP_SHADOW)
        bChanged = ToggleDropShadow(snap);
    else if (IToolbarPicker* pPicker = FindToolbarPicker(nCommand))
    {
        // The command carries no value of its own, so the choice is read back from the picker.
        const int nValue = pPicker->GetValue();
        if (IsStylePicker(nCommand))
        {
            // The style to create with, as from the style bar's buttons.
            const UINT nFirst = nCommand == ID_FIG_STYLE_PICKER   ? ID_FIGSTYLE_FIRST
                                : nCommand == ID_CON_STYLE_PICKER ? ID_CONSTYLE_FIRST
                                                                  : ID_LBLSTYLE_FIRST;
            // The value is added to the first id of the picker's kind: 3 on ID_CON_STYLE_PICKER
            // gives ID_CONSTYLE_FIRST + 3. Values outside 0..499 are dropped, and in both cases
            // the function returns without redrawing.
            if (snap.pDoc && nValue >= 0 && nValue < 500)
                EnterUIMode(UIMODE_CREATE_FIGURE, nFirst + (UINT)nValue);
            return;
        }
        bChanged = ApplyPickerValue(nCommand, nValue, snap);
    }
    if (bChanged && snap.pDoc) snap.pDoc->UpdateAllViews(nullptr);
}

void OnStylePickerHover(CMainFrame& frame, UINT nCommand)
{
    IToolbarPicker* pPicker = FindToolbarPicker(nCommand);
    if (!pPicker || !IsStylePicker(nCommand)) return;
    // The value serves as an index into the style table of the picker's kind; an index without a
    // style falls through to the clearing at the end.
    const int nStyle = pPicker->GetValue();
    const CZarnDoc* pDoc = frame.GetActiveDoc();
    if (pDoc && nCommand == ID_CON_STYLE_PICKER && pDoc->GetConStyles())
    {
        if (const CConStyle* pStyle = pDoc->GetConStyles()->GetConStyle(nStyle))
            return ShowConStyleInStatusBar(pStyle);
    }
    else if (pDoc && nCommand != ID_CON_STYLE_PICKER && pDoc->GetFigStyles())
    {
        // Label styles are figure styles too.
        if (const CFigStyle* pStyle = pDoc->GetFigStyles()->GetFigStyle(nStyle))
            return ShowFigStyleInStatusBar(pStyle);
    }
    // Reached when there is no document, table or style, so that the text of a style hovered
    // before does not stay behind.
    ShellWindows().SetStatusBarText("");
}

void UpdatePickerFrameCommand(UINT nCommand, const CUpdateSnapshot& snap, wxUpdateUIEvent& event)
{
    CPickerState st;
    GetPickerState(nCommand, snap, st);
    event.Enable(st.bEnable);
    // A negative check means the command has no check state, and the event is left without one.
    if (st.nCheck >= 0) event.Check(st.nCheck != 0);
    IToolbarPicker* pPicker = FindToolbarPicker(nCommand);
    if (!pPicker) return;
    // The event enables the command only; the picker has to be told separately.
    pPicker->EnablePicker(st.bEnable);
    if (IsStylePicker(nCommand))
    {
        // The document goes in first, so that SyncSelection works with its styles. The other
        // pickers are given a value only when it differs, because update events arrive again and
        // again and would otherwise set the same value each time.
        pPicker->SetDocument(snap.pDoc);
        pPicker->SyncSelection();
    }
    else if (st.bHasValue && pPicker->GetValue() != st.nValue)
        pPicker->SetValue(st.nValue);
}
