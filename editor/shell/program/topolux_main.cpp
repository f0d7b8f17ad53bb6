// The diagram editor program: the toolkit application around the editor's
// application object. The factory below makes the editor's windows (the
// document template with its frame and view, the main frame); the dialog
// library answers the document's questions, shows the reader's warnings and
// the style and scale commands' dialogs, Save HTML's, the Options and
// Diagram Properties sheets, the figure and label sheets, Apply Color Scheme
// and the About box, and makes the toolbars' pickers.
#include "editor/dialogs/command_dialogs/about_dlg.h"
#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/settings/color_scheme_dlg.h"
#include "editor/dialogs/settings/diagram_props_sheet.h"
#include "editor/dialogs/command_dialogs/dialog_services.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/controls/file_preview_wnd.h"
#include "editor/dialogs/settings/options_sheet.h"
#include "editor/dialogs/command_dialogs/save_html_dialogs.h"
#include "editor/dialogs/command_dialogs/set_hyperlink_dlg.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/model/common/diag_log.h"
#include "editor/shell/app/desktop_integration.h"
#include "editor/shell/documents/hyperlinks.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/toolkit/toolkit_warmup.h"

#include <cstdlib>
#include <thread>
#include <wx/init.h>
#include <wx/module.h>

namespace
{
std::unique_ptr<IZarnAppParts> MakeEditorWindows()
{
    return std::make_unique<CZarnWindowParts>();
}

CZarnDialogServices g_dialogs;

// Whether the program itself switched the toolkit's OpenGL off (below).
bool g_bSetToolkitGl = false;

// Once the toolkit has started (modules start after it), the OpenGL switch
// leaves the environment again, so that programs the editor starts (a web
// browser, a mail program) get the user's own; and the thread that makes
// what the first window will need starts.
class CToolkitEnvironmentModule : public wxModule
{
public:
    bool OnInit() override
    {
        if (g_bSetToolkitGl) unsetenv("GDK_GL");
        // The pictures and the toolkit's loaders the first window needs are
        // made on a second thread while this one builds the window.
        m_warmup = std::jthread(
            []
            {
                DrawStartPictures();
                WarmToolkitLoaders();
            });
        return true;
    }
    void OnExit() override
    {
        if (m_warmup.joinable()) m_warmup.join();
    }

private:
    std::jthread m_warmup;
    wxDECLARE_DYNAMIC_CLASS(CToolkitEnvironmentModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(CToolkitEnvironmentModule, wxModule);
} // namespace

int main(int argc, char** argv)
{
    // A file given while an editor runs opens in that editor: this start
    // hands it over and ends, before the toolkit starts.
    if (argc > 1)
    {
        CString commandLine;
        for (int i = 1; i < argc; ++i)
            commandLine += CString(i > 1 ? " " : "") + argv[i];
        if (!TakeDiagnosticsSwitch(commandLine) && !commandLine.IsEmpty() &&
            HandFilesToRunningEditor({commandLine.GetString()}))
            return 0;
    }
    // The diagram view's scroll bars stay on screen beside its client area,
    // as its scrolling arithmetic assumes; the toolkit's overlay bars would
    // show only while the pointer is near them (unless the user chose).
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    // The editor draws nothing through OpenGL; without this the toolkit
    // loads the OpenGL libraries and probes the display for OpenGL visuals
    // at start, a good part of the time to the first window. A value the
    // user set is kept.
    if (!std::getenv("GDK_GL"))
    {
        setenv("GDK_GL", "disable", 1);
        g_bSetToolkitGl = true;
    }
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
    InstallFilePreviewWindow();
    SetHyperlinkDialog(RunSetHyperlinkDialog);
    auto* pApp = new CZarnWxApp(MakeEditorWindows, {&g_dialogs, &g_dialogs, &g_dialogs});
    pApp->EnableDesktopIntegration();
    wxApp::SetInstance(pApp);
    const int code = wxEntry(argc, argv);
    return code == 0 ? 0 : 1;
}
