/*
 * Runs the property sheet of a tree entry and the New Channel wizard on behalf of the pane
 * services. Both read the feed database first, fill a sheet held as a local, run it modally and
 * take the results from its pages before it goes out of scope. Editing reports success by whether
 * the title was written. The wizard turns the request's page number into a start page, loads an
 * online service's list beforehand if that is asked, and goes on to the store step only after
 * Finish.
 */
#include "feedreader/views/sheets/sheet_openers.h"

#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/opml_jobs.h"
#include "feedreader/store/channel_record.h"
#include "feedreader/store/news_database.h"
#include "feedreader/views/sheets/channel_sheets.h"
#include "feedreader/views/sheets/new_channel_wizard.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
constexpr unsigned IdsSubscribeCaption = 821;

// The window with the focus may be a child control, so its top-level parent is taken as the owner.
// Null means no active window, and the sheet then runs without an owner.
wxWindow* ActiveWindow()
{
    wxWindow* active = wxGetActiveWindow();
    return active ? wxGetTopLevelParent(active) : nullptr;
}

// Shared by the sheets that need just their General page saved here. The answer rests on
// m_bTitleWritten, not on the button, so a title applied before Cancel still reaches the caller.
template <class TSheet, class TGeneral>
bool RunEntrySheet(TSheet& sheet, TGeneral& general, long nId, const CChannelRecord& record,
                   CString& strTitle)
{
    sheet.Fill(nId, record);
    if (sheet.DoModal(ActiveWindow()) == 1) general.SaveChanges();
    if (!general.m_bTitleWritten) return false;
    strTitle = general.m_strTitle;
    return true;
}

// The template of the page a request starts on; 0 for the intro.
int StartTemplate(int nPage)
{
    // Pages 3 and 6 share a start page, but for 6 the list is loaded before the wizard opens. A
    // number outside 1..6 gives the intro.
    switch (nPage)
    {
    case 1:
        return IDD_FEED_URL;
    case 2:
        return IDD_FEED_OPML;
    case 3:
    case 6:
        return IDD_OPML_LIST;
    case 4:
        return IDD_FEED_ENGINE;
    case 5:
        return IDD_FEED_FIND;
    default:
        return IDD_FEED_INTRO;
    }
}
} // namespace

// On false strTitle is left as it was: no database, a record that can't be loaded, or a title that
// was not written.
bool EditEntryProperties(ChannelSheet kind, long nChannelId, CString& strTitle)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    CChannelRecord record;
    if (!db || !db->LoadChannel(nChannelId, record)) return false;
    // The pages show and take UTF-8; the store keeps the feed's code page.
    db->GetEntryTextsUtf8(nChannelId, record.m_strTitle, &record.m_strSummary);
    switch (kind)
    {
    case ChannelSheet::Channel:
    {
        // Not run through RunEntrySheet, as OK here has a second page, Advanced, to save.
        CSheetChannel sheet("Channel Properties", 0, nullptr);
        sheet.Fill(nChannelId, record);
        if (sheet.DoModal(ActiveWindow()) == 1)
        {
            sheet.m_general.SaveChanges();
            sheet.m_advanced.SaveChanges();
        }
        // Asked after Cancel too: Apply may already have written the title, and the tree must then
        // relabel the entry.
        if (!sheet.m_general.m_bTitleWritten) return false;
        strTitle = sheet.m_general.m_strTitle;
        return true;
    }
    case ChannelSheet::Folder:
    {
        CSheetFolder sheet("Folder Properties", 0, nullptr);
        return RunEntrySheet(sheet, sheet.m_general, nChannelId, record, strTitle);
    }
    case ChannelSheet::Group:
    {
        CSheetGroup sheet("Group Properties", 0, nullptr);
        return RunEntrySheet(sheet, sheet.m_general, nChannelId, record, strTitle);
    }
    }
    return false;
}

// Each early return hands back the result as constructed; bOk is set in StoreNewChannelResult
// alone.
NewChannelResult RunNewChannelWizard(const NewChannelRequest& request, unsigned nListTimeoutMs)
{
    NewChannelResult result;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return result;
    CSheetNewChannel wizard("New Channel", 0, nullptr);
    wizard.m_nSource = request.nPage;
    wizard.m_group.m_nInitialGroup = request.nGroupId;
    int start = StartTemplate(request.nPage);
    if (request.nPage == 6)
    {
        CChannelRecord record;
        if (!db->LoadChannel(request.nServiceId, record)) return result;
        // A reference to the wizard's own document, so the list loaded here is the one
        // ImportOpmlFeeds later reads. Address, login and mode are set before the load, which is
        // given just the document and the timeout.
        COpmlDocument& list = wizard.m_opml;
        list.m_strTitleOverride = record.m_strTitle;
        list.m_strSourceUrl = record.m_strUrl;
        list.m_strIdAttribute = record.m_dataInfo.Get("FeedID");
        list.m_strUrlTemplate = record.m_dataInfo.Get("FeedUrl");
        list.m_strUserName = record.m_strLoginName;
        list.m_strPassword = record.m_strPassword;
        list.m_nMode = COpmlDocument::ModeService;
        // The list loads on a worker while the window stays alive; a list
        // that did not come would have the tree take every channel of the
        // group for gone, so the command ends there.
        bool bLoaded;
        {
            // The inner block ends the busy cursor before a message box can open.
            wxBusyCursor wait;
            bLoaded = LoadOpmlWithTimeout(list, nListTimeoutMs);
        }
        if (!bLoaded)
        {
            CString text = "The channel list of the online service could not be loaded:\n";
            text += record.m_strUrl;
            PaneMessageBox(ActiveWindow(), text, PaneText(IdsSubscribeCaption),
                           MB_OK | MB_ICONWARNING);
            return result;
        }
        wizard.m_nFixedStart = IDD_FEED_OPML;
    }
    int index = wizard.FindTemplate(start);
    if (index < 0)
    {
        // The page that takes over the service's list is not part of this
        // wizard: nothing can be chosen from it.
        if (request.nPage == 6) return result;
        // Other requests start on the first page instead. Their start text is dropped, as it was
        // meant for the page that is not there.
        index = 0;
    }
    else if (!request.strText.IsEmpty())
        wizard.FindPage(start)->TakeStartText(request.strText);
    wizard.SetStartPage(index);
    if (wizard.DoModal(ActiveWindow()) != 1) return result;
    return StoreNewChannelResult(wizard);
}

// bOk tells that the wizard was finished, not that something was stored; for that the caller has
// nNewId and failedFeeds.
NewChannelResult StoreNewChannelResult(CSheetNewChannel& wizard)
{
    NewChannelResult result;
    result.bOk = true;
    result.nWay = wizard.m_nSource;
    // A group id below 1 becomes 1: 0 gives 1, while 7 stays 7.
    const long group = wizard.m_group.m_nGroupId < 1 ? 1 : wizard.m_group.m_nGroupId;
    const bool bDuplicate = (wizard.m_dwOptions & CSheetNewChannel::OptionAllowDuplicate) != 0;
    switch (wizard.m_nSource)
    {
    case CSheetNewChannel::SourceFeed:
    case CSheetNewChannel::SourceEngine:
    {
        // Without a parsed feed nothing is stored and bHeldFeed is not set.
        if (!wizard.m_feed.m_bParsed) break;
        result.bHeldFeed = true;
        result.nNewId = StoreNewsFeed(wizard.m_feed, group, nullptr, bDuplicate, false, 0);
        // The message names the channel as stored, in UTF-8: with duplicates
        // refused that is the channel already subscribed to the address.
        CNewsDataBase* db = CNewsDataBase::Instance();
        // When no id came back or its texts can't be read, the title falls back to the one in the
        // parsed feed.
        CString title;
        if (result.nNewId >= 1 && db && db->GetEntryTextsUtf8(result.nNewId, title))
            result.strFeedTitle = title;
        else
            result.strFeedTitle = wizard.m_feed.m_channel.m_strTitle;
        break;
    }
    case CSheetNewChannel::SourceOpml:
    case CSheetNewChannel::SourceFind:
    case CSheetNewChannel::SourceOnline:
        result.nNewId = ImportOpmlFeeds(wizard.m_opml, group, wizard.m_bKeepHierarchy, bDuplicate,
                                        30000, &result.failedFeeds);
        // A copy, because the wizard and its document end when RunNewChannelWizard returns, while
        // the result lives on.
        if (wizard.m_nSource == CSheetNewChannel::SourceOnline)
            result.pServiceList = std::make_shared<COpmlDocument>(wizard.m_opml);
        break;
    default:
        break;
    }
    return result;
}

// Starts from a copy of the installed services, so entries other than the three set here keep
// their values.
void InstallChannelSheets()
{
    CPaneServices services = PaneServices();
    services.editProperties = EditEntryProperties;
    // The lambda takes the request alone and so leaves the list timeout at its default of 30000
    // ms.
    services.newChannelWizard = [](const NewChannelRequest& request)
    { return RunNewChannelWizard(request); };
    // Uses the same page mapping as the wizard run, so a caller can learn beforehand whether the
    // wizard has the page asked for.
    services.wizardOpensAt = [](int nPage)
    { return CSheetNewChannel::HoldsTemplate(StartTemplate(nPage)); };
    InstallPaneServices(std::move(services));
}
