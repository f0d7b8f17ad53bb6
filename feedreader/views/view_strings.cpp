/*
 * Fills the string table with the bars' fixed English texts and looks a text up by its number.
 * ViewText runs the registration itself before each lookup, so a caller needs no set-up call
 * first.
 */
#include "feedreader/views/view_strings.h"

#include "feedreader/plugin/srml_document.h"
#include "platform/base/string_table.h"

#include <mutex>

void RegisterViewStrings()
{
    static std::once_flag once;
    // Later calls skip the lambda, and a thread that arrives during the first run waits until the
    // table is filled. Should the lambda throw, the flag stays unset and the next call tries
    // again.
    std::call_once(once,
                   []
                   {
                       // The numbers are the lookup keys, so a text can be reworded here but its
                       // number must stay in step with the callers. Equal texts are separate
                       // entries: 210 and 31828 both read "News Region", and changing one leaves
                       // the other. The %s in 593 is a placeholder that ViewText has no argument
                       // to fill.
                       RegisterStrings({
                           {111, "Ready"},
                           {210, "News Region"},
                           {211, "Secure Region"},
                           {212, "Internet Region"},
                           {217, "Open links in new window"},
                           {218, "Popup Killer Enabled"},
                           {219, "Open new windows in foreground"},
                           {220, "Content Filter Disabled"},
                           {221, "Content Filter Enabled"},
                           {222, "Open links in the default way"},
                           {223, "Popup Killer Disabled"},
                           {224, "Open new windows in background"},
                           {226, "All channels have been updated"},
                           {228, "All selected channels have been added"},
                           {230, "Done"},
                           {575, "Floating Killer Enabled"},
                           {576, "Floating Killer Disabled"},
                           {581, "Phishing Alarm"},
                           {584, "Adverts Killer"},
                           {586, "Gesture [DR] -> Close Window"},
                           {587, "Gesture [L] -> Go back"},
                           {588, "Gesture [R] -> Go forward"},
                           {589, "Gesture [DU] -> Refresh"},
                           {590, "Gesture [RLR] -> Close all other windows"},
                           {591, "Gesture [UL] -> Previous window"},
                           {592, "Gesture [UR] -> Next window"},
                           {593, "Gesture [%s] -> Unknown"},
                           {31803, "No text labels"},
                           {31804, "Text labels on right"},
                           {31805, "Text label on bottom"},
                           {31806, "Large icons"},
                           {31807, "Small icons"},
                           {31827, "                         "},
                           {31828, "News Region"},
                           {32817, "Update Selected"},
                           {32818, "Update All"},
                           {32882, "Stop Update"},
                       });
                   });
}

CString ViewText(UINT nId)
{
    RegisterViewStrings();
    CString text;
    // The result comes back through text, which starts empty; the call's own return value is not
    // looked at.
    CSRMLDocument::Instance()->GetString(text, nId);
    return text;
}
