/*
 * Sends three settings commands to the dialog functions held in one shared CSettingsSheets, and
 * carries changed settings over to the menus, the zoom box, the captions and the scroll sizes. A
 * function that is not set disables its command and makes running it do nothing. The updates go
 * through the main frame and are skipped while there is none.
 */
#include "editor/shell/app/settings_sheets.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zoom_math.h"

#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/menu.h>

CSettingsSheets& SettingsSheets()
{
    static CSettingsSheets sheets;
    return sheets;
}

// Handed out by reference, so the options dialog can store the page it was left on; it starts at 0
// and lasts as long as the program.
int& OptionsLastPage()
{
    static int s_nLastPage = 0;
    return s_nLastPage;
}

bool IsSettingsCommand(UINT nId)
{
    return nId == ID_TOOLS_OPTIONS || nId == ID_ZOOM_SET_INTERVALS || nId == ID_DIAGRAM_PROPERTIES;
}

bool IsSettingsCommandEnabled(UINT nId, const CUpdateSnapshot& snap)
{
    const CSettingsSheets& sheets = SettingsSheets();
    if (nId == ID_DIAGRAM_PROPERTIES)
        return sheets.runDiagramProperties && snap.pDoc && snap.bActiveView;
    return IsSettingsCommand(nId) && sheets.runOptions != nullptr;
}

void RunSettingsCommand(UINT nId, CZarnView* pView)
{
    const CSettingsSheets& sheets = SettingsSheets();
    switch (nId)
    {
    case ID_TOOLS_OPTIONS:
        if (sheets.runOptions) sheets.runOptions(OptionsLastPage());
        break;
    case ID_ZOOM_SET_INTERVALS:
        if (!sheets.runOptions) break;
        DiagLog("USER  Set zoom intervals\n");
        // A fixed page is passed, so the remembered last page is not used here.
        sheets.runOptions(2);
        EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
        break;
    case ID_DIAGRAM_PROPERTIES:
        if (pView && sheets.runDiagramProperties) sheets.runDiagramProperties(*pView);
        break;
    default:
        break;
    }
}

void ApplyZoomPresets()
{
    // Sorted first, because the menu labels and the box below both take the presets in their
    // stored order.
    SortZoomPresets();
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return;
    // The six preset commands must have consecutive ids, as item i is found at ID_ZOOM_PRESET1 +
    // i.
    if (wxMenuBar* pBar = pFrame->GetMenuBar())
        for (int i = 0; i < 6; ++i)
            if (wxMenuItem* pItem = pBar->FindItem(WxIdOfCommand(ID_ZOOM_PRESET1 + i)))
                pItem->SetItemLabel(ZoomItemLabel(i));
    // The cast gives null when the control is missing or is no combo box, and the list is then
    // left out.
    if (auto* pBox = dynamic_cast<wxComboBox*>(FindToolbarControl(ID_ZOOM_COMBO)))
    {
        // Clear() would also empty the text the box shows; the idle pass
        // writes the zoom there again.
        pBox->Clear();
        for (int z : ZarnSettings().Zoom)
            pBox->Append(wxString::Format("%d%%", z));
    }
}

void UpdateAllCaptions()
{
    if (CMainFrame* pFrame = GetMainFrame()) pFrame->RetitleAllDocuments();
}

void RecalcAllScrollSizes()
{
    if (CMainFrame* pFrame = GetMainFrame()) pFrame->ResetAllScrollSizes();
}
