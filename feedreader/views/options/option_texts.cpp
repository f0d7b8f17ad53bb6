/*
 * Supplies the dialog's page names by number and reports a page whose values could not be saved.
 * OptionText registers the built-in texts before it asks the language document, so callers need no
 * set-up call of their own.
 */
#include "feedreader/views/options/option_texts.h"

#include "feedreader/panes/pane_services.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/store/news_database.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <mutex>
#include <wx/toplevel.h>

void RegisterOptionStrings()
{
    static std::once_flag once;
    // Runs once per process, even when several threads arrive together; later calls return at
    // once.
    std::call_once(once,
                   []
                   {
                       RegisterStrings({
                           {IDS_OPTIONS_SEARCH, "Search"},
                           {IDS_OPTIONS_GENERAL, "General"},
                           {IDS_OPTIONS_STYLES, "Styles"},
                           {IDS_OPTIONS_ADVANCED, "Advanced"},
                       });
                   });
}

CString OptionText(UINT nId)
{
    RegisterOptionStrings();
    CString text;
    // Without a language document the text stays empty.
    if (CSRMLDocument* doc = CSRMLDocument::Instance()) doc->GetString(text, nId);
    return text;
}

bool ReportFailedSave(wxWindow* pPage)
{
    CString text = "The options could not be saved in the news database.";
    if (CNewsDataBase* db = CNewsDataBase::Instance())
    {
        CString reason = db->GetLastError();
        if (!reason.IsEmpty()) text += "\n\n" + reason;
    }
    else
        text += "\n\nThe news database is not open.";
    wxWindow* top = pPage ? wxGetTopLevelParent(pPage) : nullptr;
    CString caption = top ? CString(top->GetLabel().utf8_str().data()) : CString();
    PaneMessageBox(top, text, caption, MB_OK | MB_ICONWARNING);
    // The constant answer lets a page's OnApply end with a single return of this call.
    return false;
}
