// The wizard's address, keyword and search-channel pages.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/opml_jobs.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/followed_address.h"
#include "feedreader/store/store_text.h"
#include "feedreader/views/sheets/new_channel_wizard.h"
#include "platform/ui/desktop/clipboard.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace
{
// The waits of the pages' operations.
constexpr int kFetchTimeoutMs = 30000;
constexpr int kDiscoverTimeoutMs = 60000;

// The pages share control ids: the address and search-channel pages both use IDC_ADDRESS, the
// keyword and search-channel pages both use IDC_KEYWORD. Changing a number therefore touches more
// than one page.
enum : int
{
    IDC_ADDRESS = 505,
    IDC_KEYWORD = 131,
    IDC_AUTO_DISCOVERY = 535,
    IDC_AUTO_COLLECTION = 552,
    IDC_DISCOVERY_NOTE = 440,
    IDC_COLLECTION_NOTE = 441,
    IDC_AUTH_REQUIRED = 452,
    IDC_ADDRESS_USER_NAME = 443,
    IDC_ADDRESS_PASSWORD = 445,
    IDC_OPTION_ENGINE = 189,
    IDC_OPTION_ADDRESS = 190,
    IDC_ENGINE_LIST = 408
};

const char* const kNotAFeed =
    "The URL does not appear to be a valid newsfeed.\nPlease correct the URL and try again.";

// The longest keyword the keyword page's error text names.
constexpr int kShownKeywordBytes = 80;

// A typed address without a scheme ("www.example.com/rss", "host:8080/x")
// is a web address; any other text is left as it is.
CString WithWebScheme(const CString& text)
{
    const int colon = text.Find(':'), slash = text.Find('/');
    if (colon < 0 || (slash >= 0 && slash < colon)) return "http://" + text;
    const int end = slash < 0 ? text.GetLength() : slash;
    if (colon == 0 || end == colon + 1) return text;
    // Only digits between the colon and the slash mean a port: "host:8080/x" has its colon at 4
    // and end at 9, so "8080" is checked and the prefix added. "feed:host" fails on its first
    // letter and stays as typed.
    for (int i = colon + 1; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return text;
    return "http://" + text;
}

// Accepts null and disabled controls, so callers can pass the result of Control() unchecked.
void FocusEdit(wxWindow* pWnd)
{
    if (pWnd && pWnd->IsEnabled()) pWnd->SetFocus();
}
} // namespace

// ---- Address ----------------------------------------------------------------------------------

CPageFeedUrl::CPageFeedUrl() : CPageFeedSource(IDD) {}

void CPageFeedUrl::CreateControls()
{
    AddStatic(wxID_ANY, "Please enter the URL of the newsfeed or website:", 7, 4, 300, 10);
    AddEdit(IDC_ADDRESS, 7, 16, 303, 13);
    AddCheck(IDC_AUTO_DISCOVERY, "Auto Discovery", 7, 36, 300, 10);
    AddStatic(IDC_DISCOVERY_NOTE,
              "Automatically locate RSS Auto-Discovery links to the website's newsfeeds, "
              "subscription list and blogroll.",
              19, 48, 290, 18);
    AddCheck(IDC_AUTO_COLLECTION, "Auto Collection", 7, 70, 300, 10);
    AddStatic(IDC_COLLECTION_NOTE,
              "Scan current web page and collect all links to RSS, RDF and Atom newsfeeds as "
              "well as OPML directory.",
              19, 82, 290, 18);
    AddCheck(IDC_AUTH_REQUIRED, "Authentication Required", 7, 104, 300, 10);
    AddStatic(wxID_ANY, "User Name", 19, 120, 60, 8);
    AddEdit(IDC_ADDRESS_USER_NAME, 82, 118, 130, 13);
    AddStatic(wxID_ANY, "Password", 19, 136, 60, 8);
    AddEdit(IDC_ADDRESS_PASSWORD, 82, 134, 130, 13, wxTE_PASSWORD);
    CreateFetchControls(7, 158, 303, kNotAFeed);
}

void CPageFeedUrl::OnInitDialog()
{
    // The clipboard is only a suggestion for an empty page; an address already held in m_strUrl is
    // kept.
    if (m_strUrl.IsEmpty()) m_strUrl = GetClipboardText(nullptr);
    EnableControl(IDC_ADDRESS_USER_NAME, false);
    EnableControl(IDC_ADDRESS_PASSWORD, false);
    SetText(IDC_ADDRESS, m_strUrl);
    SetCheck(IDC_AUTO_DISCOVERY, m_nAutoDiscovery);
    SetCheck(IDC_AUTO_COLLECTION, m_nAutoCollection);
    SetCheck(IDC_AUTH_REQUIRED, m_nAuthRequired);
    SetText(IDC_ADDRESS_USER_NAME, m_strUserName);
    SetText(IDC_ADDRESS_PASSWORD, m_strPassword);
    EnableControl(IDC_ADDRESS_USER_NAME, m_nAuthRequired != 0);
    EnableControl(IDC_ADDRESS_PASSWORD, m_nAuthRequired != 0);
    if (wxWindow* check = Control(IDC_AUTH_REQUIRED))
        check->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&)
                    {
                        // Reading first brings m_nAuthRequired up to date with the click; the two
                        // enable calls below depend on it.
                        ReadControls();
                        EnableControl(IDC_ADDRESS_USER_NAME, m_nAuthRequired != 0);
                        EnableControl(IDC_ADDRESS_PASSWORD, m_nAuthRequired != 0);
                    });
}

int CPageFeedUrl::OnSetActive()
{
    int answer = ShowReady();
    FocusEdit(Control(IDC_ADDRESS));
    return answer;
}

void CPageFeedUrl::ReadControls()
{
    m_strUrl = GetText(IDC_ADDRESS);
    // Blanks around a pasted address are dropped, so an address of blanks alone counts as empty in
    // OnWizardNext. The user name and password are kept exactly as typed.
    m_strUrl.Trim();
    m_nAutoDiscovery = GetCheck(IDC_AUTO_DISCOVERY);
    m_nAutoCollection = GetCheck(IDC_AUTO_COLLECTION);
    m_nAuthRequired = GetCheck(IDC_AUTH_REQUIRED);
    m_strUserName = GetText(IDC_ADDRESS_USER_NAME);
    m_strPassword = GetText(IDC_ADDRESS_PASSWORD);
}

// Answers 0 for failure, 1 when a feed was loaded into the sheet's m_feed, and 2 when the sheet's
// m_opml holds a list to choose from. OnWizardNext picks the next page from this number.
int CPageFeedUrl::Fetch()
{
    CSheetNewChannel& sheet = *m_pSheet;
    // With both boxes clear the address must itself be a feed, and the sheet's outline list is not
    // touched.
    if (!m_nAutoDiscovery && !m_nAutoCollection)
        return FetchFeedWithTimeout(sheet.m_feed, m_strUrl, kFetchTimeoutMs) ? 1 : 0;

    // The keyword page fills this same list, so its mode, title and login are set afresh before
    // discovery; otherwise values from an earlier search or list would carry over.
    COpmlDocument& list = sheet.m_opml;
    list.Reset();
    list.m_nMode = COpmlDocument::ModeOpml;
    list.m_strTitleOverride.Empty();
    list.m_strUserName.Empty();
    list.m_strPassword.Empty();
    // Collecting follows the page's feed-like links one level down.
    DiscoverWithTimeout(list, m_strUrl, m_nAutoCollection ? 1 : 0, kDiscoverTimeoutMs);
    if (list.IsEmpty()) return 0;
    CString single;
    // When discovery comes down to a single feed there is nothing to choose: its address replaces
    // the typed one, on the page too, and is downloaded at once like a plain feed address.
    if (!list.GetSingleFeed(single)) return 2;
    m_strUrl = single;
    SetText(IDC_ADDRESS, m_strUrl);
    return FetchFeedWithTimeout(sheet.m_feed, m_strUrl, kFetchTimeoutMs) ? 1 : 0;
}

// Answers -1 to stay on the page or the id of the page to show next. The address is checked and
// rewritten first, then the login is stored, then the fetch runs, because Fetch works from
// m_strUrl and the sheet's channel record.
int CPageFeedUrl::OnWizardNext()
{
    ReadControls();
    if (m_strUrl.IsEmpty() || !m_pSheet) return -1;
    // Only web and feed addresses are fetched; a feed address is fetched
    // as the web address it stands for.
    const CString web = WebAddressOfFeed(WithWebScheme(m_strUrl));
    if (web.IsEmpty())
    {
        ShowControl(IDC_FETCH_ERROR, true);
        return -1;
    }
    if (web != m_strUrl)
    {
        // The edit shows the address really fetched, and a second press of Next starts from the
        // rewritten text.
        m_strUrl = web;
        SetText(IDC_ADDRESS, m_strUrl);
    }
    // The channel's login is what the download sends and what the stored
    // channel keeps: the typed one with the box ticked, none without it.
    CChannelRecord& channel = m_pSheet->m_feed.m_channel;
    // Must be done before RunFetch. Both branches write the record, so clearing the box after a
    // failed try also removes the login stored by that try.
    if (m_nAuthRequired)
    {
        channel.m_strLoginName = m_strUserName;
        channel.m_strPassword = m_strPassword;
    }
    else
    {
        channel.m_strLoginName.Empty();
        channel.m_strPassword.Empty();
    }
    // RunFetch is told only success or failure, so the lambda leaves the full answer here to tell
    // a feed (1) from a list (2).
    int result = 0;
    if (RunFetch(
            kDiscoverTimeoutMs,
            [this, &result]
            {
                result = Fetch();
                return result != 0;
            },
            IDD_FEED_GROUP) == -1)
        return -1;
    // The page id handed to RunFetch serves only as its success answer; a list overrides it here
    // and leads to the outline page instead.
    if (result == 2)
    {
        m_pSheet->m_nSource = CSheetNewChannel::SourceOpml;
        m_pSheet->m_nOutlineFrom = IDD;
        return IDD_OPML_LIST;
    }
    // Set again on each success, since an earlier pass through this page may have left SourceOpml
    // behind.
    m_pSheet->m_nSource = CSheetNewChannel::SourceFeed;
    return IDD_FEED_GROUP;
}

// ---- Keyword search ---------------------------------------------------------------------------

CPageFeedFind::CPageFeedFind() : CPageFeedSource(IDD) {}

void CPageFeedFind::CreateControls()
{
    AddStatic(wxID_ANY, "Please enter the keyword you wish to search:", 7, 4, 300, 10);
    AddEdit(IDC_KEYWORD, 7, 16, 303, 13);
    CreateFetchControls(7, 158, 303,
                        "There is no newsfeed found for the keyword .\nPlease enter a different "
                        "keyword and try again.");
}

void CPageFeedFind::OnInitDialog()
{
    // Keeps the error text as created, without a keyword. Each search builds its message from this
    // copy, so keywords of earlier tries do not pile up in it.
    m_strErrorText = GetText(IDC_FETCH_ERROR);
    SetText(IDC_KEYWORD, m_strKeyword);
}

int CPageFeedFind::OnSetActive()
{
    int answer = ShowReady();
    FocusEdit(Control(IDC_KEYWORD));
    return answer;
}

int CPageFeedFind::OnWizardNext()
{
    m_strKeyword = GetText(IDC_KEYWORD);
    if (m_strKeyword.IsEmpty() || !m_pSheet) return -1;
    // The error text names the keyword searched for (after "keyword").
    CString error = m_strErrorText;
    const int at = error.Find(" .");
    // Inserting at + 1 puts the keyword between the blank and the full stop: "boats" gives "for
    // the keyword boats." The text must keep its " ." for this to work; without it the message is
    // shown unchanged.
    if (at >= 0) error.Insert(at + 1, TruncateWithDots(m_strKeyword, kShownKeywordBytes));
    SetText(IDC_FETCH_ERROR, error);

    COpmlDocument& list = m_pSheet->m_opml;
    // In search mode the source field carries the keyword itself, not an address.
    list.m_strSourceUrl = m_strKeyword;
    list.m_nMode = COpmlDocument::ModeSearch;
    // A login left from a service's list must not go with the found feeds.
    list.m_strTitleOverride.Empty();
    list.m_strUserName.Empty();
    list.m_strPassword.Empty();
    // An answer without a feed is no list to choose from.
    const int answer = RunFetch(
        kFetchTimeoutMs,
        [&list] { return LoadOpmlWithTimeout(list, kFetchTimeoutMs) && !list.IsEmpty(); },
        IDD_OPML_LIST);
    // Recorded only once the search has succeeded; a failed one leaves the earlier value. The
    // address page stores its own page id here instead of 0.
    if (answer == IDD_OPML_LIST) m_pSheet->m_nOutlineFrom = 0;
    return answer;
}

// ---- Search channel ---------------------------------------------------------------------------

CPageFeedEngine::CPageFeedEngine() : CPageFeedSource(IDD), m_strListFolder(GetStylesFolder()) {}

void CPageFeedEngine::CreateControls()
{
    AddGroupBox("Option 1", 7, 2, 303, 68);
    AddRadio(IDC_OPTION_ENGINE, "Select one of the following popular newsfeed search engines:", 14,
             13, 290, 10, true);
    // The choice is created directly rather than through an Add helper, so its dialog rectangle
    // has to be mapped to window coordinates here. It starts empty and is filled in OnInitDialog.
    wxRect rc = SRMLMapDialogRect(GetWindow(), wxRect(24, 25, 200, 13));
    m_pEngineList =
        new wxChoice(GetWindow(), IDC_ENGINE_LIST, rc.GetPosition(), rc.GetSize(), 0, nullptr);
    AddStatic(wxID_ANY, "Enter the keyword or phrase you would like to search:", 24, 42, 280, 8);
    AddEdit(IDC_KEYWORD, 24, 52, 280, 13);
    AddGroupBox("Option 2", 7, 74, 303, 56);
    AddRadio(IDC_OPTION_ADDRESS, "Enter the URL of the newsfeed search engine.", 14, 85, 290, 10,
             false);
    AddEdit(IDC_ADDRESS, 24, 97, 280, 13);
    AddStatic(wxID_ANY, "* The URL should be complete with your query.", 24, 114, 280, 8);
    CreateFetchControls(7, 158, 303, kNotAFeed);
}

void CPageFeedEngine::OnInitDialog()
{
    // m_engineUrls runs parallel to the rows of the choice: row i of the list has its address
    // template at index i. Both are cleared and filled together, and the list must stay unsorted.
    m_engineUrls.clear();
    if (m_pEngineList)
    {
        m_pEngineList->Clear();
        // The folder is read when the page is initialised, so a caller that wants another
        // m_strListFolder must set it before then.
        CString path = m_strListFolder + "/newsengine.xml";
        for (const std::vector<CString>& row : ReadWizardList(path, "engine", {"name", "url"}))
        {
            m_pEngineList->Append(wxString::FromUTF8(WizardListName(row[0]).GetString()));
            m_engineUrls.push_back(row[1]);
        }
        // With the first engine preselected, typing a keyword is enough to enable Next.
        if (!m_engineUrls.empty()) m_pEngineList->SetSelection(0);
    }
    int first = m_nOption == 0 ? 1 : 0, second = m_nOption == 1 ? 1 : 0;
    SetCheck(IDC_OPTION_ENGINE, first);
    SetCheck(IDC_OPTION_ADDRESS, second);
    SetText(IDC_ADDRESS, m_strUrl);
    SetText(IDC_KEYWORD, m_strKeyword);
    // Bound only after the edits are filled. A change notice from setting the address would
    // otherwise run ReadControls while the keyword edit is still empty and wipe m_strKeyword.
    auto changed = [this](wxCommandEvent&)
    {
        ReadControls();
        UpdateControls();
    };
    for (int id : {IDC_OPTION_ENGINE, IDC_OPTION_ADDRESS})
        if (wxWindow* radio = Control(id)) radio->Bind(wxEVT_RADIOBUTTON, changed);
    for (int id : {IDC_KEYWORD, IDC_ADDRESS})
        if (wxWindow* edit = Control(id)) edit->Bind(wxEVT_TEXT, changed);
    if (m_pEngineList) m_pEngineList->Bind(wxEVT_CHOICE, changed);
}

void CPageFeedEngine::ReadControls()
{
    // Option 1 is the typed address; any other state of the radio buttons counts as option 0, the
    // engine list.
    m_nOption = GetCheck(IDC_OPTION_ADDRESS) ? 1 : 0;
    m_strUrl = GetText(IDC_ADDRESS);
    m_strUrl.Trim();
    m_strKeyword = GetText(IDC_KEYWORD);
}

// Works from the members, not the edits, so ReadControls has to run before it. Only the chosen
// option's controls are enabled.
void CPageFeedEngine::UpdateControls()
{
    EnableControl(IDC_ENGINE_LIST, m_nOption == 0);
    EnableControl(IDC_KEYWORD, m_nOption == 0);
    EnableControl(IDC_ADDRESS, m_nOption == 1);
    // Next needs an engine and a keyword, or an address.
    const bool bEngine = m_pEngineList && m_pEngineList->GetSelection() != wxNOT_FOUND;
    // Only the chosen option counts: with option 0 and the keyword "tugs" but no engine selected,
    // Next stays off even if an address is filled in.
    const bool bReady = m_nOption == 0 ? bEngine && !m_strKeyword.IsEmpty() : !m_strUrl.IsEmpty();
    SetWizardButtons(PSWIZB_BACK | (bReady ? (unsigned)PSWIZB_NEXT : 0u));
}

int CPageFeedEngine::OnSetActive()
{
    ShowReady();
    ReadControls();
    // Comes after ShowReady so that the button state worked out from the page's contents is the
    // one that stands.
    UpdateControls();
    return 0;
}

CString CPageFeedEngine::MakeSearchUrl(const CString& strTemplate, const CString& strKeyword)
{
    CString keyword = strKeyword;
    UrlEscape(keyword);
    CString url = strTemplate;
    url.Replace("%s", keyword);
    return url;
}

int CPageFeedEngine::OnWizardNext()
{
    ReadControls();
    if (!m_pSheet) return -1;
    if (m_nOption == 0)
    {
        // An engine file that could not be read leaves no rows and no selection, so the page
        // stays; the size check keeps the index within m_engineUrls.
        const int selected = m_pEngineList ? m_pEngineList->GetSelection() : wxNOT_FOUND;
        if (m_strKeyword.IsEmpty() || selected == wxNOT_FOUND ||
            selected >= (int)m_engineUrls.size())
            return -1;
        // Only the member takes the search address, not the edit. The next ReadControls puts the
        // edit's text back, so a later press builds the address afresh from the engine and
        // keyword.
        m_strUrl = MakeSearchUrl(m_engineUrls[selected], m_strKeyword);
    }
    if (m_strUrl.IsEmpty()) return -1;
    CNewsFeed& feed = m_pSheet->m_feed;
    // A search feed is public: no login of an earlier address goes with it.
    feed.m_channel.m_strLoginName.Empty();
    feed.m_channel.m_strPassword.Empty();
    // The lambda holds its own copy of the address, so a change notice that rewrites m_strUrl
    // cannot alter the one being fetched.
    const CString url = m_strUrl;
    return RunFetch(
        kFetchTimeoutMs, [&feed, url] { return FetchFeedWithTimeout(feed, url, kFetchTimeoutMs); },
        IDD_FEED_GROUP);
}
