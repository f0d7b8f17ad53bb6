// The diagram editor program: the toolkit application around the editor's
// application object. The factory below makes the editor's windows (the
// document template with its frame and view, the main frame).
#include "editor/shell/main_frame.h"
#include "editor/shell/zarn_wx_app.h"

#include <wx/init.h>

namespace
{
std::unique_ptr<IZarnAppParts> MakeEditorWindows()
{
    return std::make_unique<CZarnWindowParts>();
}
} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new CZarnWxApp(MakeEditorWindows));
    const int code = wxEntry(argc, argv);
    return code == 0 ? 0 : 1;
}
