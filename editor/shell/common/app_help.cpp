/*
 * Sends a help topic number to the handler held in one static slot, and shows a warning box when
 * the slot is empty or the handler returns false.
 */
#include "editor/shell/common/app_help.h"

#include "editor/model/common/general_utils.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/event.h>
#include <wx/window.h>

#include <mutex>
#include <utility>

namespace
{
// "Help cannot be displayed."
constexpr UINT kHelpNotShown = 829;

AppHelpHandler& Handler()
{
    static AppHelpHandler handler;
    return handler;
}
} // namespace

AppHelpHandler SetAppHelpHandler(AppHelpHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

bool ShowAppHelp(DWORD dwTopic)
{
    // An empty std::function tests false and is skipped here; calling it would throw.
    if (Handler() && Handler()(dwTopic)) return true;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings(
                           {{kHelpNotShown, "Help cannot be displayed. The help book in the "
                                            "program's Help folder is missing or damaged."}});
                   });
    FormatMessageBoxId(MB_ICONWARNING, kHelpNotShown);
    return false;
}

void ShowHelpOnF1(wxWindow& dialog, DWORD dwTopic)
{
    dialog.Bind(wxEVT_HELP, [dwTopic](wxHelpEvent&) { ShowAppHelp(dwTopic); });
    // The hook sees keys before the focused control does. Skip passes on the keys not used here,
    // Shift+F1 among them; without it typing in the dialog's fields would stop working.
    dialog.Bind(wxEVT_CHAR_HOOK,
                [dwTopic](wxKeyEvent& event)
                {
                    if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers())
                        ShowAppHelp(dwTopic);
                    else
                        event.Skip();
                });
}
