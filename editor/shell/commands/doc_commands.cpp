/*
 * Routes a command id to the operation that carries it out on the active document. IsDocCommand
 * decides whether an id belongs here; OnDocCommand then tests the same id groups in turn and ends
 * in a switch for the single commands. The style and arrange groups are decoded by arithmetic on
 * the id, so id ranges and tables must stay in step. Toggles write both the document and the
 * shared settings object, and OnDocCommand then saves the settings when the frame has a profile.
 */
#include "editor/shell/commands/doc_commands.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/layout/doc_arrange.h"
#include "editor/model/connectors/doc_con_ops.h"
#include "editor/model/document/doc_container.h"
#include "editor/model/flows/doc_junctions.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/style_edits/doc_style_from.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/style_edits/doc_style_bar.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/view/con_end_menu.h"
#include "editor/shell/commands/insert_symbol.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "editor/shell/view/zarn_view_styles.h"

namespace
{
// The Arrows submenu's way to the connector property sheet.
constexpr UINT ID_CON_SHAPE_DETAILS = 33062;
} // namespace

bool IsStyleBarCommand(UINT nId)
{
    // Each id in these three blocks has a branch in RunStyleBarCommand. An id added here without
    // one would be claimed by this group and then do nothing.
    return (nId >= 33030 && nId <= 33033) || (nId >= 36540 && nId <= 36555) ||
           (nId >= 33056 && nId <= 33061);
}

int RunStyleBarCommand(CZarnDoc& doc, int nMode, UINT nId, bool bShadowTicked)
{
    // Each table is indexed by the id less the first id of its block, so its length must match the
    // block: 36545 reads patterns[1] and applies pattern 2. Reordering a table changes what the
    // existing menu items apply.
    static const DWORD shapes[] = {0, 2, 8, 16};
    static const int conWidths[] = {2, 3, 5, 11};
    static const int patterns[] = {0, 2, 1, 3, 4, 5};
    static const int arrowSizes[] = {18, 36, 53};
    static const int figWidths[] = {0, 2, 3, 5, 11};
    if (nId >= 33030 && nId <= 33033) return ApplyConShape(doc, nMode, shapes[nId - 33030], 0);
    if (nId >= 36540 && nId <= 36543) return ApplyConLineWidth(doc, nMode, conWidths[nId - 36540]);
    if (nId >= 36544 && nId <= 36549) return ApplyConLineStyle(doc, nMode, patterns[nId - 36544]);
    if (nId >= 33059 && nId <= 33061) return ApplyConArrowSize(doc, nMode, arrowSizes[nId - 33059]);
    if (nId >= 36550 && nId <= 36554)
        return ApplyFigBorderWidth(doc, nMode, figWidths[nId - 36550]);
    if (nId >= 33056 && nId <= 33058)
    {
        // The arrow the document last used, a block when that is none.
        const CString strArrow = doc.m_strLastEnd == "null" || doc.m_strLastEnd.IsEmpty()
                                     ? CString("block")
                                     : doc.m_strLastEnd;
        // 33056 clears both ends, 33057 puts the arrow on the second end only and 33058 on both.
        // The pointers reach into strArrow, which has to live until ApplyConArrows returns.
        const char* pszEnd1 = nId == 33058 ? strArrow.GetString() : "null";
        const char* pszEnd2 = nId == 33056 ? "null" : strArrow.GetString();
        return ApplyConArrows(doc, nMode, pszEnd1, pszEnd2);
    }
    // The tick is the state before the click, so a ticked item turns the shadow off.
    if (nId == 36555) return ApplyFigShadow(doc, nMode, bShadowTicked ? FALSE : TRUE);
    return 0;
}

bool IsArrangeCommand(UINT nId)
{
    // The align ids lie apart from the rest, hence two ranges. The second relies on 40010..40020
    // having no gaps, with centering directly before spacing.
    return (nId >= ID_ALIGN_LEFT && nId <= ID_ALIGN_BOTTOM) ||
           (nId >= ID_CENTER_ACROSS && nId <= ID_SPACE_DOWN_SPACING);
}

int RunArrangeCommand(CZarnDoc& doc, UINT nId)
{
    if (nId >= ID_ALIGN_LEFT && nId <= ID_ALIGN_BOTTOM)
    {
        DiagLog("USER  Align %d\n", (int)(nId - ID_ALIGN_LEFT));
        return AlignSelection(doc, (int)(nId - ID_ALIGN_LEFT));
    }
    if (nId >= ID_CENTER_ACROSS && nId <= ID_CENTER_BOTH)
    {
        DiagLog("USER  Center on page %d\n", (int)(nId - ID_CENTER_ACROSS));
        // 40010 passes 0 for across, 40011 passes 1 for down and 40012 passes 2 for both.
        return CenterOnPage(doc, (int)(nId - ID_CENTER_ACROSS));
    }
    if (nId >= ID_SPACE_ACROSS_CENTERS && nId <= ID_SPACE_DOWN_SPACING)
    {
        // Across 1..4, down 5..8.
        const int nValue = (int)(nId - ID_SPACE_ACROSS_CENTERS) + 1;
        DiagLog("USER  Space evenly %d\n", nValue);
        // Across and down are separate arguments, with 0 for the direction left alone: 40014 gives
        // 2 and the call (2, 0), 40018 gives 6 and the call (0, 6).
        return nValue <= 4 ? SpaceEvenly(doc, nValue, 0) : SpaceEvenly(doc, 0, nValue);
    }
    return 0;
}

// The switch below and the one in OnDocCommand hold the same ids. An id added only here would be
// claimed and then dropped by the default case there.
bool IsDocCommand(UINT nId)
{
    if (IsStyleBarCommand(nId) || IsStyleFromCommand(nId) || IsLabelContextCommand(nId) ||
        IsConPtToolCommand(nId) || IsConCutCommand(nId) || IsConEndSymbolCommand(nId))
        return true;
    if (IsArrangeCommand(nId)) return true;
    switch (nId)
    {
    case ID_DELETE_JUNCTIONS:
    case ID_FLIP_CONNECTORS:
    case ID_SHOW_GRID:
    case ID_TOGGLE_SNAP:
    case ID_ATTACH_FREEFORM:
    case ID_ATTACH_CENTERS:
    case ID_ATTACH_CLICK_POINT:
    case ID_USE_CONNECTION_POINTS:
    case ID_TOGGLE_CONTAINER:
    case ID_DETACH_FROM_PIN:
    case ID_SAME_WIDTH:
    case ID_SAME_HEIGHT:
    case ID_SAME_SIZE:
    case ID_SIZE_TO_TEXT:
    case ID_ATTACH_LABEL:
    case ID_DETACH_LABEL:
    case ID_FIG_PROPERTIES:
    case ID_LABEL_PROPERTIES:
    case ID_CON_PROPERTIES:
    case ID_CON_SHAPE_DETAILS:
    case ID_FIG_STYLES:
    case ID_LABEL_STYLES:
    case ID_CON_STYLES:
    case ID_SCALE_DIAGRAM:
    case ID_INSERT_SYMBOL:
        return true;
    default:
        return false;
    }
}

// Changes only the two values in memory; redrawing and saving the settings are left to the caller.
void ToggleDocShowGrid(CZarnDoc& doc)
{
    DiagLog("USER  Toggle show grid\n");
    doc.m_bShowGrid = !doc.m_bShowGrid;
    ZarnSettings().ShowGrid = doc.m_bShowGrid ? 1 : 0;
}

void ToggleDocSnap(CZarnDoc& doc)
{
    DiagLog("USER  Toggle snap\n");
    doc.m_bAlignToGrid = !doc.m_bAlignToGrid;
    ZarnSettings().AlignToGrid = doc.m_bAlignToGrid ? 1 : 0;
}

// The mode is stored as given, so the caller must pass one of the modes the header names.
void SetDocAttachMode(CZarnDoc& doc, int nMode)
{
    DiagLog("USER  Attach mode %d\n", nMode);
    doc.m_nAttachMode = nMode;
    ZarnSettings().AttachMode = nMode;
}

void ToggleDocUseConPts(CZarnDoc& doc)
{
    DiagLog("USER  Toggle use connection points\n");
    doc.m_bEnableConPts = !doc.m_bEnableConPts;
    ZarnSettings().EnableConPts = doc.m_bEnableConPts ? 1 : 0;
}

void OnDocCommand(CMainFrame& frame, UINT nId)
{
    CZarnDoc* pDoc = frame.GetActiveDoc();
    if (!pDoc) return;
    CZarnView* pView = frame.GetActiveView();
    if (IsStyleBarCommand(nId))
    {
        // Taken before the command runs, so that the UI mode and the shadow tick describe what the
        // user saw when choosing it.
        const CUpdateSnapshot snap = frame.TakeSnapshot();
        CCommandState st;
        // Only a check of exactly 1 counts as ticked. Any other state, or no answer, makes the
        // Drop Shadow command turn the shadow on.
        const bool bTicked = GetCommandState(36555, snap, st) && st.nCheck == 1;
        if (RunStyleBarCommand(*pDoc, snap.nMode, nId, bTicked)) pDoc->UpdateAllViews(nullptr);
        frame.EnableSubmenus();
        return;
    }
    if (IsLabelContextCommand(nId))
    {
        // The view's context menu: the label goes where the menu was opened.
        if (pView) pView->OnLabelCommand(nId);
        return;
    }
    if (IsConCutCommand(nId))
    {
        // The context menu's junction, snip and loop commands: where the
        // menu was opened.
        if (pView) pView->OnConCutCommand(nId);
        return;
    }
    if (IsConEndSymbolCommand(nId))
    {
        if (pView) OnConEndSymbol(*pView, nId);
        return;
    }
    if (IsConPtToolCommand(nId))
    {
        // The connection-point tool's menu: its figure and point.
        if (pView) pView->OnConPtCommand(nId);
        return;
    }
    if (IsStyleFromCommand(nId))
    {
        DiagLog("USER  %s style from selection (%u)\n",
                IsNewStyleFromCommand(nId) ? "New" : "Update", nId);
        if (RunStyleFromCommand(*pDoc, nId)) pDoc->UpdateAllViews(nullptr);
        frame.EnableSubmenus();
        return;
    }
    if (IsArrangeCommand(nId))
    {
        // The result is not used: the views are redrawn even when nothing moved.
        RunArrangeCommand(*pDoc, nId);
        frame.EnableSubmenus();
        pDoc->UpdateAllViews(nullptr);
        return;
    }
    switch (nId)
    {
    case ID_DELETE_JUNCTIONS:
        DeleteJunctions(*pDoc);
        if (pView) pView->RefreshCursor();
        break;
    case ID_FLIP_CONNECTORS:
        DiagLog("USER  Flip connectors\n");
        FlipSelection(*pDoc);
        break;
    case ID_SHOW_GRID:
        ToggleDocShowGrid(*pDoc);
        frame.EnableSubmenus();
        pDoc->UpdateAllViews(nullptr);
        // Comes after the toggle, so the new value is what gets written. Without a profile the
        // change lives in memory only.
        if (frame.GetProfile()) CfgSaveAll(*frame.GetProfile());
        return;
    case ID_TOGGLE_SNAP:
        // Snapping changes nothing that is drawn.
        ToggleDocSnap(*pDoc);
        frame.EnableSubmenus();
        if (frame.GetProfile()) CfgSaveAll(*frame.GetProfile());
        return;
    case ID_ATTACH_FREEFORM:
    case ID_ATTACH_CENTERS:
    case ID_ATTACH_CLICK_POINT:
        // The last arm takes whatever is not one of the first two ids, so another attach id added
        // to this case would need an arm of its own.
        SetDocAttachMode(*pDoc, nId == ID_ATTACH_FREEFORM ? 0 : nId == ID_ATTACH_CENTERS ? 1 : 3);
        frame.EnableSubmenus();
        if (frame.GetProfile()) CfgSaveAll(*frame.GetProfile());
        if (pView) pView->RefreshCursor();
        return;
    case ID_USE_CONNECTION_POINTS:
        // The toggle has to come first, because the test below reads the new value: only switching
        // the points off ends the tool.
        ToggleDocUseConPts(*pDoc);
        // The connection-point tool has nothing to show without them.
        if (!pDoc->m_bEnableConPts && GetUIMode() == UIMODE_CONPT_TOOL) CancelModeOrSelection();
        frame.UpdateAllDocViews();
        frame.EnableSubmenus();
        if (frame.GetProfile()) CfgSaveAll(*frame.GetProfile());
        return;
    case ID_TOGGLE_CONTAINER:
        ToggleActiveContainer(*pDoc);
        break;
    case ID_DETACH_FROM_PIN:
        OnDetachFromPin(*pDoc);
        break;
    case ID_SAME_WIDTH:
        DiagLog("USER  Make same size - width\n");
        // The argument chooses the dimension: 1 for width, 0 for height, 2 for both.
        pDoc->MakeSameSize(1);
        break;
    case ID_SAME_HEIGHT:
        DiagLog("USER  Make same size - height\n");
        pDoc->MakeSameSize(0);
        break;
    case ID_SAME_SIZE:
        DiagLog("USER  Make same size - both\n");
        pDoc->MakeSameSize(2);
        break;
    case ID_SIZE_TO_TEXT:
        DiagLog("USER  Size to content\n");
        pDoc->SizeSelectionToText();
        break;
    case ID_ATTACH_LABEL:
        DiagLog("USER  Attach label to figure\n");
        OnAttachLabelToFigure(*pDoc);
        break;
    case ID_DETACH_LABEL:
        DiagLog("USER  Detach label\n");
        OnDetachLabel(*pDoc);
        break;
    case ID_FIG_PROPERTIES:
    case ID_LABEL_PROPERTIES:
        DiagLog(nId == ID_FIG_PROPERTIES ? "USER  Figure properties\n"
                                         : "USER  Label properties\n");
        if (pView) ShowFigProps(*pView, nId == ID_LABEL_PROPERTIES ? 1 : 0);
        break;
    case ID_CON_PROPERTIES:
    case ID_CON_SHAPE_DETAILS:
        DiagLog("USER  Connector properties\n");
        if (pView) pView->OnConnectorProperties();
        break;
    case ID_FIG_STYLES:
    case ID_LABEL_STYLES:
        DiagLog(nId == ID_FIG_STYLES ? "USER  Figure styles\n" : "USER  Label styles\n");
        if (pView) ShowStylesSheet(*pView, nId == ID_LABEL_STYLES, -1);
        break;
    case ID_CON_STYLES:
        DiagLog("USER  Connector styles\n");
        if (pView) ShowConStylesSheet(*pView, -1);
        break;
    case ID_SCALE_DIAGRAM:
        DiagLog("USER  Scale diagram\n");
        if (pView) OnScaleDiagram(*pView);
        break;
    case ID_INSERT_SYMBOL:
        DiagLog("USER  Insert symbol\n");
        InsertSymbolCommand(*pDoc);
        break;
    default:
        return;
    }
    // Cases that break arrive here and refresh menus and views whether or not they changed
    // anything. The settings cases return earlier because each does its own refresh, and snapping
    // needs no redraw.
    frame.EnableSubmenus();
    pDoc->UpdateAllViews(nullptr);
}
