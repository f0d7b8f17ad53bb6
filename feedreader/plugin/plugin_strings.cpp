/*
 * Hands a fixed list of numbered texts to the string table, behind a guard that lets the hand-over
 * succeed once per process.
 */
#include "feedreader/plugin/plugin_strings.h"

#include "platform/base/string_table.h"

#include <mutex>

void RegisterPluginStrings()
{
    static std::once_flag once;
    // A caller that arrives while another thread is registering waits here until that is finished,
    // so the texts are in place when any call returns. Should the registration throw, the flag
    // stays unset and the next call tries again.
    std::call_once(once,
                   []
                   {
                       // Many texts hold two parts split by a line break, as 813 does with
                       // "Resize" and "Maximize/Minimize Window". In 502 and 31809 the breaks are
                       // plain line ends of a message, so not every text can be split at the first
                       // one.
                       RegisterStrings({
                           {102, "Home"},
                           {103, "Subscribe\nSubscribe"},
                           {105, "Update\nUpdate"},
                           {107, "Find\nFind"},
                           {108, "News"},
                           {109, "Tidewell"},
                           {110, "Tidewell: RSS, RDF, ATOM"},
                           {209, "Watch\nNews Watch"},
                           {502, "Your news database is being updated.\nThis might take "
                                 "several minutes depending on its size.\nPlease wait..."},
                           {560, "Add\nAdd"},
                           {561, "Remove\nRemove"},
                           {562, "Modify\nModify"},
                           {564, "Back\nBack"},
                           {565, "Forward\nForward"},
                           {598, "Enter Keyword Here to Search News"},
                           {809, "Search\nSearch"},
                           {810, "Stop\nStop"},
                           {811, "Refresh\nRefresh"},
                           {813, "Resize\nMaximize/Minimize Window"},
                           {818, "Previous\nPrevious"},
                           {819, "Next\nNext"},
                           {829, "Browse\nOpen in Web Browser"},
                           {830, "Tab\nOpen in New Tab"},
                           {831, "Headline\nView Headlines"},
                           {31809, "The current page will be added to start pages. Start "
                                   "pages will open automatically at startup.\n\nWould you "
                                   "like to continue?"},
                           {31826, "News"},
                           {32823, "Separator"},
                       });
                   });
}
