/*
 * Holds the one factory that makes the toolbars' pickers and finds a picker on the toolbars now
 * shown. The factory is swapped as a whole, and the old one is handed back so that a caller can
 * restore it.
 */
#include "editor/shell/bars/toolbar_pickers.h"

#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"

#include <wx/control.h>

namespace
{
ToolbarPickerFactory& Factory()
{
    // Built on first use, so it is ready even when a static object elsewhere installs a factory.
    static ToolbarPickerFactory factory;
    return factory;
}
} // namespace

void IToolbarPicker::EnablePicker(bool bEnable)
{
    if (wxControl* pWnd = GetWindow()) pWnd->Enable(bEnable);
}

ToolbarPickerFactory SetToolbarPickerFactory(ToolbarPickerFactory factory)
{
    ToolbarPickerFactory old = std::move(Factory());
    Factory() = std::move(factory);
    return old;
}

const ToolbarPickerFactory& GetToolbarPickerFactory()
{
    return Factory();
}

bool IsPickerCommand(UINT nCommand)
{
    return ToolbarControlWidth(nCommand) > 0 && nCommand != ID_FONT_NAME_COMBO &&
           nCommand != ID_FONT_SIZE_COMBO && nCommand != ID_ZOOM_COMBO;
}

IToolbarPicker* FindToolbarPicker(UINT nCommand)
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return nullptr;
    const CZarnSettings& cfg = ZarnSettings();
    // A hidden toolbar is passed over. A standard toolbar without the picker leaves the search to
    // the property bar.
    if (cfg.ShowStdToolBar && pFrame->GetStdToolBar())
        if (IToolbarPicker* p = pFrame->GetStdToolBar()->GetPicker(nCommand)) return p;
    if (cfg.ShowPropertyBar && pFrame->GetPropertyBar())
        return pFrame->GetPropertyBar()->GetPicker(nCommand);
    return nullptr;
}
