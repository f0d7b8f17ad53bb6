/*
 * Fills the program's string table with the built-in dialog texts and looks texts up there by
 * number. Each lookup first makes sure that the registration has run, so callers need no set-up
 * step. The registration runs once for the whole process, and a text that should replace a
 * built-in one has to be in the table before that.
 */
#include "editor/dialogs/common/dialog_strings.h"

#include "platform/base/string_table.h"

#include <mutex>
#include <utility>

void RegisterDialogStrings()
{
    static std::once_flag once;
    // A second thread that arrives during the registration waits here until it is done, so no
    // lookup sees a half-filled table.
    std::call_once(once,
                   []
                   {
                       // The range texts are printf formats, where %% prints one percent sign: 10
                       // and 400 give "between 10% and 400%". The quality texts carry a bare % and
                       // must not be used as formats.
                       static const std::pair<UINT, const char*> kTexts[] = {
                           {IDS_CAPTION_COPY_LABEL_STYLE, "Copy Label Style"},
                           {IDS_CAPTION_COPY_FIG_STYLE, "Copy Figure Style"},
                           {IDS_CAPTION_COPY_CON_STYLE, "Copy Connector Style"},
                           {IDS_CAPTION_NEW_LABEL_STYLE, "New Label Style"},
                           {IDS_CAPTION_NEW_FIG_STYLE, "New Figure Style"},
                           {IDS_INVALID_STYLE_NAME,
                            "A valid style name must contain non-blank characters, no quotes."},
                           {IDS_SCALE_RANGE, "Enter a valid percentage between %d%% and %d%%"},
                           {IDS_MENU_COPY, "Copy"},
                           {IDS_MENU_DELETE, "Delete"},
                           {IDS_MENU_RENAME, "Rename"},
                           {IDS_CAPTION_RENAME_LABEL_STYLE, "Rename Label Style"},
                           {IDS_CAPTION_RENAME_FIG_STYLE, "Rename Figure Style"},
                           {IDS_CAPTION_RENAME_CON_STYLE, "Rename Connector Style"},
                           {IDS_CAPTION_NEW_CON_STYLE, "New Connector Style"},
                           {IDS_MENU_RELOAD, "Reload"},
                           {IDS_AS_IS, "<As Is>"},
                           {IDS_VALUE_OUT_OF_RANGE, "Value Out of Range"},
                           {IDS_ENTER_QUALITY, "Enter a quality between %d and %d"},
                           {IDS_QUALITY_LOW, "Low\t50%"},
                           {IDS_QUALITY_GOOD, "Good\t70%"},
                           {IDS_QUALITY_HIGH, "High\t85%"},
                           {IDS_QUALITY_BEST, "Best\t100%"},
                       };
                       for (const auto& [id, text] : kTexts)
                           if (!LoadStringText(id)) RegisterString(id, text);
                   });
}

CString DialogString(UINT nId)
{
    RegisterDialogStrings();
    const char* p = LoadStringText(nId);
    // An unknown number gives an empty text, so callers need no null check.
    return CString(p ? p : "");
}
