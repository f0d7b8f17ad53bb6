// The commands the main window carries out itself, apart from the zoom,
// format, document and publishing commands.
#include "editor/shell/frame/main_frame_commands.h"

#include "editor/shell/commands/clipboard_commands.h"
#include "editor/shell/documents/copy_styles_command.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"

bool IsFrameOwnCommand(UINT nId)
{
    switch (nId)
    {
    case ID_FILE_OPEN:
    case ID_FILE_CLOSE:
    case ID_APP_EXIT:
    case ID_RULERS:
    case ID_MARGINS:
    case ID_SHOW_PROPERTY_BAR:
    case 32823: // Customize, the bars' toggles and Collapse/Expand Style Bar
    case 32824:
    case 32825:
    case 32826:
    case 36561:
    case ID_AUTO_LABEL:
    case ID_APPLY_COLOR_SCHEME:
    case ID_WINDOW_NEW:
    case ID_SELECT_MODE:
    case ID_SELTEXT_MODE:
    case ID_TEXT_MODE:
    case ID_ZOOM_MODE:
    case ID_CONPT_TOOL:
    case ID_DEFAULT_SELECT_MODE:
    case ID_OBJ_GROUP:
    case ID_OBJ_UNGROUP:
    case ID_OBJ_UNGROUP_ALL:
    case ID_OBJ_REGROUP:
    case 33027: // Front, Back, Front One, Back One
    case 33028:
    case 32780:
    case 32778:
    case 33029: // Select All, Deselect All
    case 33034:
    case 32787: // Edit Text
    case ID_EDIT_UNDO:
    case ID_DETACH_FROM_FLOW:
    case ID_TEXT_UNROTATE:
    case ID_TEXT_ROTATE_UP:
    case ID_TEXT_ROTATE_DOWN:
    case 32785: // Insert Graphic, Export Graphic
    case ID_FILE_EXPORT:
        return true;
    default:
        return false;
    }
}

// What the update rules read of the main window and its active view.
CUpdateSnapshot CMainFrame::TakeSnapshot() const
{
    CUpdateSnapshot snap;
    CZarnView* pView = GetActiveView();
    snap.pDoc = GetActiveDoc();
    snap.bActiveChild = GetActiveChild() != nullptr;
    snap.bActiveView = pView != nullptr;
    snap.nMode = GetUIMode();
    snap.nDefaultSelectMode = GetDefaultSelectMode();
    snap.bEditingText = IsActiveViewEditingText() != FALSE;
    snap.bEditorHasSelection = snap.bEditingText && CanCopyEditorText();
    if (pView) snap.fZoom = pView->GetZoomPercent();
    // A path being drawn has taken its style: the curvature picker waits.
    snap.bConnectorToolReady = pView && pView->IsConDrawing();
    return snap;
}

bool HasCommandCode(UINT nId)
{
    using F = CMainFrame;
    // Everything OnMenuCommand passes on to code of its own, and the
    // document manager's file and help commands.
    return F::CarriesOut(nId) || CZarnDocManager::IsManagerCommand(nId) || IsSettingsCommand(nId) ||
           IsPrintCommand(nId) || IsPickerFrameCommand(nId) || IsPasteCommand(nId) ||
           (nId >= ID_FIGSTYLE_FIRST && nId <= ID_LBLSTYLE_LAST) || nId == ID_FILE_PAGE_SETUP ||
           nId == ID_APP_ABOUT || nId == ID_APPLY_COLOR_SCHEME || nId == ID_COPY_STYLES ||
           nId == ID_SHOW_STYLE_BAR || nId == ID_COLLAPSE_STYLE_BAR || nId == ID_SHOW_STD_TOOLBAR ||
           nId == ID_CUSTOMIZE || nId == ID_TOGGLE_PROPERTY_BAR || nId == ID_ZOOM_COMBO;
}
