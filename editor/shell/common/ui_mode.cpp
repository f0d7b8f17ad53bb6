/*
 * Keeps the current and previous UI mode and carries out the switch between them. EnterUIMode
 * stores the requested mode, lets a style command set the document's current style or change the
 * mode once more, and then finishes according to the mode that was asked for. The requested mode
 * and the mode in force can therefore differ, and callers should use the returned one.
 */
#include "editor/shell/common/ui_mode.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"

BOOL g_bPropSheetOpen = FALSE;

namespace
{
int g_nUIMode = UIMODE_SELECT;
int g_nPrevUIMode = UIMODE_SELECT;

// Accepts a null document, so callers can pass GetActiveDoc's result unchecked.
void DeselectAllIn(CZarnDoc* pDoc)
{
    if (pDoc && pDoc->GetSelectedCount() > 0) pDoc->DeselectAll();
}
} // namespace

int GetUIMode()
{
    return g_nUIMode;
}

int GetPreviousUIMode()
{
    return g_nPrevUIMode;
}

// Any setting other than UIMODE_SELTEXT counts as UIMODE_SELECT, so the result is never
// UIMODE_DEFAULT_SELECT.
int GetDefaultSelectMode()
{
    int n = ZarnSettings().SelectMode;
    return n == UIMODE_SELTEXT ? UIMODE_SELTEXT : UIMODE_SELECT;
}

void SetUIModeDirect(int nMode)
{
    // g_nPrevUIMode keeps its old value here.
    g_nUIMode = nMode;
}

int EnterUIMode(int nMode, UINT nCommand)
{
    DiagLog("STAT  EnterUIMode(%d)\n", nMode);
    CZarnSettings& cfg = ZarnSettings();
    IShellWindows& win = ShellWindows();
    CZarnDoc* pDoc = GetActiveDoc();

    // Mode 7 shows the connection points even when they are hidden.
    if ((nMode == UIMODE_CONPT_TOOL || g_nUIMode == UIMODE_CONPT_TOOL) && !cfg.ShowConnectionPoints)
        win.UpdateAllDocViews();
    // The flag belongs to the document and stays set when the mode is left; nothing in this
    // function clears it.
    if (nMode == UIMODE_CONPT_TOOL && pDoc && !pDoc->m_bEnableConPts)
    {
        pDoc->m_bEnableConPts = TRUE;
        win.UpdateAllDocViews();
    }
    // Must come before the mode is stored, so that neither the state nor the tests below see
    // UIMODE_DEFAULT_SELECT.
    if (nMode == UIMODE_DEFAULT_SELECT) nMode = GetDefaultSelectMode();

    g_nPrevUIMode = g_nUIMode;
    g_nUIMode = nMode;
    const int prev = g_nPrevUIMode;
    if (nMode == UIMODE_SELECT || nMode == UIMODE_SELTEXT)
    {
        // Entering a select mode also makes it the default: after text select and then zoom, Esc
        // returns to text select.
        cfg.SelectMode = nMode;
        if (prev != UIMODE_SELECT && prev != UIMODE_SELTEXT && win.HasActiveView())
            win.ClearViewToolFeedback();
    }

    bool bPicked = false;
    if (g_nUIMode == UIMODE_CREATE_CONNECTOR)
    {
        if (nCommand >= ID_CONSTYLE_FIRST && nCommand <= ID_CONSTYLE_LAST)
        {
            if (pDoc) pDoc->SetCurConStyle((int)(nCommand - ID_CONSTYLE_FIRST));
            bPicked = true;
        }
        else
            g_nUIMode = UIMODE_SELECT;
        DeselectAllIn(pDoc);
    }
    else if (g_nUIMode == UIMODE_CREATE_FIGURE)
    {
        // The command's range decides the outcome: 36605 picks figure style 5, 37100 picks
        // connector style 0 and moves on to UIMODE_CREATE_CONNECTOR, 37600 picks label style 0 and
        // moves on to UIMODE_TEXT. Any other command falls back to UIMODE_SELECT without changing
        // the SelectMode setting.
        if (nCommand >= ID_FIGSTYLE_FIRST && nCommand <= ID_FIGSTYLE_LAST)
        {
            if (pDoc) pDoc->SetCurFigStyle((int)(nCommand - ID_FIGSTYLE_FIRST));
            bPicked = true;
        }
        else if (nCommand >= ID_CONSTYLE_FIRST && nCommand <= ID_CONSTYLE_LAST)
        {
            if (pDoc) pDoc->SetCurConStyle((int)(nCommand - ID_CONSTYLE_FIRST));
            g_nUIMode = UIMODE_CREATE_CONNECTOR;
            bPicked = true;
        }
        else if (nCommand >= ID_LBLSTYLE_FIRST && nCommand <= ID_LBLSTYLE_LAST)
        {
            if (pDoc) pDoc->SetCurLblStyle((int)(nCommand - ID_LBLSTYLE_FIRST));
            g_nUIMode = UIMODE_TEXT;
            win.LabelSampleWaitForMouse();
            bPicked = true;
        }
        else
            g_nUIMode = UIMODE_SELECT;
        DeselectAllIn(pDoc);
    }

    const int cur = g_nUIMode;
    const bool bStyleMode =
        cur == UIMODE_CREATE_FIGURE || cur == UIMODE_TEXT || cur == UIMODE_CREATE_CONNECTOR;
    win.SelectStyleCommand(bStyleMode ? nCommand : 0);

    // The steps that finish each requested mode.
    const bool bFromText = prev == UIMODE_TEXT || prev == UIMODE_SELTEXT;
    if (nMode == UIMODE_SELTEXT)
    {
        if (!bFromText && pDoc) pDoc->m_nCurLblStyle = -1;
        return g_nUIMode;
    }
    // A label style picked through UIMODE_CREATE_FIGURE does not come here, because nMode still
    // holds the requested mode; otherwise the style just set could be reset to -1.
    if (nMode == UIMODE_TEXT)
    {
        DeselectAllIn(pDoc);
        if (!bFromText && pDoc) pDoc->SetCurLblStyle(-1);
        return g_nUIMode;
    }
    // Both text modes have returned by now, so an open text editor survives a switch to them and
    // is closed for the others.
    win.CloseViewText();
    if (nMode == UIMODE_CONPT_TOOL) DeselectAllIn(pDoc);
    if (nMode != UIMODE_CREATE_FIGURE && nMode != UIMODE_CREATE_CONNECTOR) return g_nUIMode;
    if (bPicked && win.HasActiveView()) win.FocusActiveView();
    return g_nUIMode;
}

void CancelModeOrSelection()
{
    const int def = GetDefaultSelectMode();
    if (g_nUIMode != def)
    {
        EnterUIMode(def, 0);
        return;
    }
    DeselectAllIn(GetActiveDoc());
}

void CloseActiveViewText()
{
    ShellWindows().CloseViewText();
}

BOOL IsActiveViewEditingText()
{
    return ShellWindows().IsViewEditingText() ? TRUE : FALSE;
}

BOOL CanCopyEditorText()
{
    return ShellWindows().IsViewEditingText() && ShellWindows().ViewTextHasSelection() ? TRUE
                                                                                       : FALSE;
}
