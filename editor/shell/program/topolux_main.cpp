// The diagram editor program: the toolkit application around the editor's
// application object. The factory below makes the editor's windows (the
// document template with its frame and view, the main frame); the dialog
// library answers the document's questions, shows the reader's warnings and
// the style and scale commands' dialogs, Save HTML's, the Options and
// Diagram Properties sheets, the figure and label sheets, Apply Color Scheme
// and the About box, and makes the toolbars' pickers.
#include "editor/dialogs/about_dlg.h"
#include "editor/dialogs/color_picker.h"
#include "editor/dialogs/color_scheme_dlg.h"
#include "editor/dialogs/diagram_props_sheet.h"
#include "editor/dialogs/dialog_services.h"
#include "editor/dialogs/fig_sheet_commands.h"
#include "editor/dialogs/options_sheet.h"
#include "editor/dialogs/save_html_dialogs.h"
#include "editor/dialogs/set_hyperlink_dlg.h"
#include "editor/dialogs/style_pickers.h"
#include "editor/dialogs/toolbar_picker_factory.h"
#include "editor/dialogs/value_pickers.h"
#include "editor/shell/hyperlinks.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/zarn_wx_app.h"

#include <cstdlib>
#include <wx/init.h>

namespace
{
std::unique_ptr<IZarnAppParts> MakeEditorWindows()
{
    return std::make_unique<CZarnWindowParts>();
}

CZarnDialogServices g_dialogs;
} // namespace

int main(int argc, char** argv)
{
    // The diagram view's scroll bars stay on screen beside its client area,
    // as its scrolling arithmetic assumes; the toolkit's overlay bars would
    // show only while the pointer is near them (unless the user chose).
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    RegisterColorToolbarPickers();
    RegisterValueToolbarPickers();
    RegisterStyleToolbarPickers();
    SetToolbarPickerFactory(MakeToolbarPickerFactory());
    InstallSaveHtmlDialogs();
    InstallOptionsSheet();
    InstallDiagramPropertiesSheet();
    InstallFigureSheets();
    InstallAboutDialog();
    InstallApplyColorScheme();
    SetHyperlinkDialog(RunSetHyperlinkDialog);
    wxApp::SetInstance(new CZarnWxApp(MakeEditorWindows, {&g_dialogs, &g_dialogs, &g_dialogs}));
    const int code = wxEntry(argc, argv);
    return code == 0 ? 0 : 1;
}
