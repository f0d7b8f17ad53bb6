/*
 * Assembles the options dialog from its four pages and runs it modally on behalf of the plug-in's
 * Options command. AddPages has to come before DoModal, since the page titles are set there and
 * the Styles page draws its heading from its title.
 */
#include "feedreader/views/options/options_dialog.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/views/options/option_texts.h"
#include "platform/ui/messages/child_window.h"

#include <wx/toplevel.h>

COptionsDlg::~COptionsDlg()
{
    // The page windows go while the pages they call back into still exist.
    DestroyPages();
}

void COptionsDlg::AddPages()
{
    // Emptied first, so a repeated call lists each page once. The list holds plain pointers to the
    // dialog's own members.
    m_pages.clear();
    const struct
    {
        CPropertyPageBase* page;
        UINT nTitle;
        int nIcon;
    } pages[] = {
        {&m_general, IDS_OPTIONS_GENERAL, 301},
        {&m_styles, IDS_OPTIONS_STYLES, 313},
        {&m_advanced, IDS_OPTIONS_ADVANCED, 302},
        {&m_search, IDS_OPTIONS_SEARCH, 563},
    };
    for (const auto& p : pages)
    {
        p.page->m_strTitle = OptionText(p.nTitle);
        p.page->m_nIconId = p.nIcon;
        m_pages.push_back(p.page);
    }
}

int COptionsDlg::DoModal(wxWindow* pOwner)
{
    // -1 means the frame could not be made and nothing was run.
    if (!CreateFrame(pOwner, "Tidewell Options")) return -1;
    return RunPaneDialog(*this);
}

void ShowOptionsDialog()
{
    wxWindow* owner = ModalDialogOwner();
    // With no owner from the first call, the top-level window around the plug-in serves instead.
    if (!owner)
        if (wxWindow* plugIn = WxWindowFromHandle(GetPlugInWindow()))
            owner = wxGetTopLevelParent(plugIn);
    COptionsDlg dlg;
    dlg.AddPages();
    dlg.DoModal(owner);
}

void InstallOptionsDialog(CTidewellParts& parts)
{
    parts.showOptions = [] { ShowOptionsDialog(); };
}
