/*
 * Opens the style sheets for figures, labels and connectors and the Scale Diagram dialog, and
 * passes style changes on to the toolbar pickers and the style bar. A command first leaves the
 * current UI mode, then settles which style or scale choices the dialog starts with, and runs it
 * through StyleDialogs. A style number of -1 stands for no style throughout. The style edited last
 * is kept in the document, while confirmed scale choices are kept for the program run.
 */
#include "editor/shell/view/zarn_view_styles.h"

#include "editor/shell/bars/zarn_style_bar.h"

#include "editor/model/styles/con_style.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/control.h>

namespace
{
// The static initializer registers the texts once, on the first call and before the lookup that
// needs them. A text that is not found comes back as an empty string, so callers need no null
// check.
const char* Text(UINT nId)
{
    static const bool bRegistered =
        (RegisterStrings({
             {IDS_STYLES_HINT,
              "Styles are saved in each diagram.  You can make changes to styles without "
              "worrying that your changes will affect other diagrams.  The only way to change "
              "a style so that is affects future diagrams is to save changes to a template "
              "file.  The original templates are located in the TEMPLATE folder."},
             {IDS_SCALE_STYLES_NO_UNDO,
              "The Undo feature will not work for scaling the diagram and its styles."},
         }),
         true);
    (void)bRegistered;
    const char* p = LoadStringText(nId);
    return p ? p : "";
}

void WarningBeep()
{
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONWARNING);
}

// The style is one of the kind (labels or figures).
bool IsStyleOfKind(const CFigStylesLibrary* pStyles, int nStyle, BOOL bLabel)
{
    const CFigStyle* pStyle = pStyles ? pStyles->GetFigStyle(nStyle) : nullptr;
    return pStyle && (pStyle->m_bLabel != 0) == (bLabel != 0);
}

// The one figure of the kind selected outside groups whose size, text and
// look the sheet starts from: for labels a label with text boxes, without
// picture, not a junction; for figures an ordinary figure. NULL when none
// or more than one.
CFigure* SampleFigure(CZarnDoc& doc, BOOL bLabel)
{
    CFigure* pFound = nullptr;
    int nCount = 0;
    for (POSITION pos = doc.m_pSelList ? doc.m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pSelList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE || pObj->IsGrouped()) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        if ((pFig->IsLabel() != 0) != (bLabel != 0) || pFig->IsJunction()) continue;
        if (bLabel && (pFig->HasPicture() || !pFig->HasTextBoxes())) continue;
        pFound = pFig;
        ++nCount;
    }
    // The loop counts every match because a single one is wanted: with two, pFound would just be
    // the later of them.
    return nCount == 1 ? pFound : nullptr;
}

// A picture takes precedence over a symbol. A label without a picture gets neither, so its sample
// carries size and texts only.
CStyleSheetSample MakeSample(const CFigure& fig, BOOL bLabel)
{
    CStyleSheetSample sample;
    sample.nWidth = fig.GetBounds().Width();
    sample.nHeight = fig.GetBounds().Height();
    fig.GetTexts(sample.strText, sample.strInits, -1);
    if (fig.HasPicture())
    {
        sample.hPicture = fig.m_attribs.m_hPicture;
        sample.nPictureType = GetGraphicType(fig);
    }
    else if (!bLabel)
    {
        sample.nSymbol = fig.m_attribs.m_nSymbol;
        sample.nIcon = GetIconIndex(fig);
    }
    return sample;
}

// The Scale Diagram choices kept from one confirmed dialog to the next
// while the program runs.
struct CKeptScaleChoices
{
    BOOL bBorders = TRUE;
    BOOL bConnectors = TRUE;
    BOOL bText = TRUE;
    BOOL bShadows = TRUE;
    BOOL bStyles = FALSE;
};

// Held in a function static, so the defaults above apply until a first scaling is confirmed.
CKeptScaleChoices& KeptScaleChoices()
{
    static CKeptScaleChoices kept;
    return kept;
}
} // namespace

void ShowStylesHint()
{
    CZarnSettings& cfg = ZarnSettings();
    if (!cfg.RemindStyles) return;
    BOOL bDontShowAgain = TRUE;
    // The choice is stored only when ShowHint returns true; otherwise the setting stays and the
    // hint comes up again next time.
    if (StyleDialogs().ShowHint(Text(IDS_STYLES_HINT), bDontShowAgain))
        cfg.RemindStyles = bDontShowAgain ? 0 : 1;
}

// Candidates in rising order of weight: the style edited last stands in for a missing current
// style, and a style found in the selection replaces either. With current -1, last edited 4 and
// selection 7, the result is 7.
int PickStyleToEdit(CZarnView& view, BOOL bLabel)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return -1;
    const CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
    int nStyle = bLabel ? pDoc->GetCurLabelStyle() : pDoc->GetCurFigStyle();
    if (nStyle == -1) nStyle = bLabel ? pDoc->m_nLastEditedLblStyle : pDoc->m_nLastEditedFigStyle;
    if (pDoc->GetSelectedFigCount() > 0)
        if (const int nSel = GetSelectionStyle(*pDoc, bLabel); nSel != -1) nStyle = nSel;
    // The number may come from a style that has since gone or is of the other kind. It is dropped
    // then, and the first style of the kind is taken; -1 remains when there is none.
    if (!IsStyleOfKind(pStyles, nStyle, bLabel)) nStyle = -1;
    if (nStyle == -1 && pStyles)
        nStyle = bLabel ? pStyles->GetLabelStyleIndex(0) : pStyles->GetFigStyleIndex(0);
    return nStyle;
}

void ShowStylesSheet(CZarnView& view, BOOL bLabel, int nStyle)
{
    view.ClearNewFigureFeedback(TRUE, TRUE);
    EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return;
    const CFigStylesLibrary* pStyles = pDoc->GetFigStyles();
    const int nOfKind =
        pStyles ? (bLabel ? pStyles->CountLabelStyles() : pStyles->CountFigStyles()) : 0;
    if (nStyle == -1) nStyle = PickStyleToEdit(view, bLabel);
    // A number must name a style of the right kind, and -1 passes only if the library has no style
    // of that kind.
    if ((nStyle != -1 && !IsStyleOfKind(pStyles, nStyle, bLabel)) || (nStyle == -1 && nOfKind > 0))
    {
        DiagLog("ERR!  Couldn't edit figure/label styles bad nStyle\n");
        WarningBeep();
        return;
    }
    // The conditional yields one of the two document fields itself, so the assignment stores into
    // the one for this kind.
    if (nStyle != -1) (bLabel ? pDoc->m_nLastEditedLblStyle : pDoc->m_nLastEditedFigStyle) = nStyle;
    // Without the sheets nothing is shown, the hint neither.
    IStyleDialogs& dialogs = StyleDialogs();
    if (!dialogs.HasStylesSheets()) return;
    ShowStylesHint();
    CStyleSheetSample sample;
    // Without exactly one suitable figure the sheet gets a null sample.
    const CFigure* pSampleFig = SampleFigure(*pDoc, bLabel);
    if (pSampleFig) sample = MakeSample(*pSampleFig, bLabel);
    dialogs.RunFigStylesSheet(*pDoc, bLabel, nStyle, pSampleFig ? &sample : nullptr);
    // Runs after the sheet has returned, whatever it returned, because editing styles can leave
    // symbols behind that nothing refers to.
    RemoveUnusedSymbols(*pDoc, pDoc);
}

// Follows the same order as PickStyleToEdit, but connector styles have one list of their own, so a
// range check replaces the check of the kind.
int PickConStyleToEdit(CZarnView& view)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return -1;
    const CConStylesLibrary* pStyles = pDoc->GetConStyles();
    int nStyle = pDoc->GetCurConStyle();
    if (nStyle == -1) nStyle = pDoc->m_nLastEditedConStyle;
    if (pDoc->CountSelectedCons(3, 1) > 0)
        if (const int nSel = GetSelectionConStyle(*pDoc); nSel != -1) nStyle = nSel;
    const int nCount = pStyles ? pStyles->GetCount() : 0;
    // Valid numbers run from 0 to nCount - 1: with 3 styles, 3 is dropped and style 0 is tried
    // instead.
    if (nStyle >= nCount) nStyle = -1;
    if (nStyle == -1 && nCount > 0) nStyle = pStyles->GetConStyle(0) ? 0 : -1;
    return nStyle;
}

void ShowConStylesSheet(CZarnView& view, int nStyle)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return;
    view.ClearNewFigureFeedback(TRUE, TRUE);
    EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
    const CConStylesLibrary* pStyles = pDoc->GetConStyles();
    if (nStyle == -1) nStyle = PickConStyleToEdit(view);
    // Reached with -1 only when no style could be picked; that counts as an error if the library
    // has styles and is accepted if it is empty. A number passed by the caller is used as given,
    // so it must be a valid index.
    if (nStyle == -1 && pStyles && pStyles->GetCount() > 0)
    {
        DiagLog("ERR!  Couldn't edit connector styles bad nStyle\n");
        WarningBeep();
        return;
    }
    pDoc->m_nLastEditedConStyle = nStyle;
    IStyleDialogs& dialogs = StyleDialogs();
    if (!dialogs.HasConStylesSheets()) return;
    ShowStylesHint();
    dialogs.RunConStylesSheet(*pDoc, nStyle);
}

// Nothing in the diagram is scaled until the dialog is confirmed and, where needed, the warning
// about undo accepted. Each earlier return also leaves the kept choices as they were.
void OnScaleDiagram(CZarnView& view)
{
    CZarnDoc* pDoc = view.GetDocument();
    if (!pDoc) return;
    EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
    const CZarnSettings& cfg = ZarnSettings();
    CKeptScaleChoices& kept = KeptScaleChoices();
    CScaleDiagramChoices choices;
    choices.nPercent = 100;
    choices.bToPage = FALSE;
    choices.bToPageEnabled = cfg.ShowPage ? TRUE : FALSE;
    choices.bKeepAligned = FALSE;
    // With a selection the dialog starts out limited to it; without one that choice is disabled
    // and off.
    choices.bSelectionEnabled = pDoc->GetSelectedCount() > 0 ? TRUE : FALSE;
    choices.bSelectedOnly = choices.bSelectionEnabled;
    choices.bBorders = kept.bBorders;
    choices.bConnectors = kept.bConnectors;
    choices.bText = kept.bText;
    choices.bShadows = kept.bShadows;
    choices.bStyles = kept.bStyles;
    // The text minimum: the smallest text of the objects stays readable.
    MarkObjsToScale(*pDoc, choices.bSelectedOnly);
    const CRect rc = pDoc->GetObjSetRect(choices.bSelectedOnly ? 1 : 0, 0, 0, nullptr, FALSE);
    CSize sizeMin;
    GetMinScaleSize(*pDoc, sizeMin, rc);
    // The smallest allowed width as a percentage of the present one: 500 of 2000 gives 25, with
    // fractions cut off. An empty width gives 0 instead of a division by zero.
    choices.nTextMin = rc.Width() != 0 ? sizeMin.cx * 100 / rc.Width() : 0;

    if (!StyleDialogs().RunScaleDiagram(*pDoc, choices)) return;
    // Scaling by 100 percent changes nothing, so it ends here unless fitting to the page was
    // chosen, where the percentage is not used.
    if (choices.nPercent == 100 && !choices.bToPage) return;
    if (choices.bStyles && cfg.WarnNoUndoScale)
    {
        // Without a warning dialog nothing that cannot be undone is done.
        ILoadWarningUI* pWarn = ZarnServices().pLoadWarnings;
        BOOL bDontShowAgain = FALSE;
        if (!pWarn || !pWarn->ShowWarningDialog(Text(IDS_SCALE_STYLES_NO_UNDO), bDontShowAgain))
            return;
        // Written through ZarnSettings() because cfg is a const reference to the settings.
        ZarnSettings().WarnNoUndoScale = bDontShowAgain ? 0 : 1;
    }
    kept.bBorders = choices.bBorders;
    kept.bConnectors = choices.bConnectors;
    kept.bText = choices.bText;
    kept.bShadows = choices.bShadows;
    kept.bStyles = choices.bStyles;
    if (choices.bToPage)
    {
        CRect rcMargins;
        pDoc->GetMarginsRect(rcMargins);
        // Fits the objects to the margins rectangle of the document, not to the full sheet.
        ScaleToRect(*pDoc, rcMargins, choices.bSelectedOnly, choices.bText, choices.bBorders,
                    choices.bConnectors, choices.bShadows, choices.bStyles, choices.bKeepAligned);
    }
    else
        ScaleByPercent(*pDoc, choices.nPercent, 100, choices.bSelectedOnly, choices.bText,
                       choices.bBorders, choices.bConnectors, choices.bShadows, choices.bStyles,
                       choices.bKeepAligned);
}

// Repaints the picker only while it shows the style that changed; a picker on another style has
// nothing to update.
void CShellStyleBarHooks::RefreshStylePicker(UINT nControlId, int nStyle)
{
    IToolbarPicker* pPicker = FindToolbarPicker(nControlId);
    if (!pPicker || pPicker->GetValue() != nStyle) return;
    if (wxControl* pWnd = pPicker->GetWindow()) pWnd->Refresh();
}

namespace
{
// The hooks number the kinds figures 0, labels 1, connectors 2.
int GridOfKind(int nKind)
{
    return nKind == 0 ? SBAR_GRID_FIGURES : nKind == 1 ? SBAR_GRID_LABELS : SBAR_GRID_CONNECTORS;
}
} // namespace

bool CShellStyleBarHooks::HasStyleBar()
{
    return GetZarnStyleBar() != nullptr;
}

// Does nothing while there is no style bar, as InvalidateStyleButton does, so callers need not ask
// HasStyleBar first.
void CShellStyleBarHooks::RebuildStyleBar(BOOL bAll, BOOL bKeepScroll)
{
    if (CZarnStyleBar* pBar = GetZarnStyleBar()) pBar->Rebuild(bAll, bKeepScroll);
}

void CShellStyleBarHooks::InvalidateStyleButton(int nKind, int nStyle)
{
    if (CZarnStyleBar* pBar = GetZarnStyleBar()) pBar->InvalidateStyle(GridOfKind(nKind), nStyle);
}

// Computes the screen rectangle around all buttons of one kind. It returns false without touching
// rc when the bar is missing or collapsed or no button has an area.
bool CShellStyleBarHooks::GetStyleButtonsRect(int nKind, RECT& rc)
{
    CZarnStyleBar* pBar = GetZarnStyleBar();
    if (!pBar || pBar->IsCollapsed()) return false;
    const CStyleButtonGrid& g = pBar->Grid(GridOfKind(nKind));
    CRect rcAll(0, 0, 0, 0);
    // The index is held below both the button count and the number of slots, and empty slots are
    // skipped.
    for (int i = 0; i < g.m_nButtonCount && i < g.m_nSlots; ++i)
        if (const CStyleButton* p = g.m_buttons[i])
        {
            const wxRect r = p->GetScreenRect();
            const CRect rcButton(r.x, r.y, r.x + r.width, r.y + r.height);
            // An empty rcAll means no button has been taken yet. Buttons at (10, 10, 30, 30) and
            // (30, 10, 50, 30) join to (10, 10, 50, 30).
            if (rcAll.IsRectEmpty())
                rcAll = rcButton;
            else
                ::UnionRect(&rcAll, &rcAll, &rcButton);
        }
    if (rcAll.IsRectEmpty()) return false;
    rc = rcAll;
    return true;
}
