// The New Channel wizard: a property sheet in wizard mode that collects one
// feed (m_feed) or a list of outlines (m_opml), the group that receives them
// and whether a feed already subscribed may be added again. Its first page
// asks how to add a channel, the source pages fetch or load what was asked
// for while the page waits with the window alive, the group page picks the
// target in a channel tree and the last page confirms. The opener stores the
// result after Finish.
//
// Pages move by template number: Next and Back answer the template of the
// page to show, 0 for the neighbouring page, -1 to stay.
#pragma once

#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/store/followed_address.h"
#include "feedreader/views/sheets/property_sheet.h"

#include <functional>
#include <initializer_list>
#include <vector>

class CSheetNewChannel;
class CCheckTreeCtrl;
class wxChoice;
class wxGauge;

// Template numbers of the wizard's pages.
enum : int
{
    IDD_FEED_INTRO = 152,
    IDD_FEED_URL = 155,
    IDD_FEED_OPML = 157,
    IDD_OPML_LIST = 514,
    IDD_FEED_ENGINE = 159,
    IDD_FEED_FIND = 300,
    IDD_FEED_ONLINE = 700,
    IDD_FEED_GROUP = 151,
    IDD_FEED_FINISH = 165
};

// Controls of the source pages' wait.
enum : int
{
    IDC_FETCH_PROGRESS = 137,
    IDC_FETCH_CONNECTING = 148,
    IDC_FETCH_ERROR = 150
};

// The base of every page of the wizard.
class CPageNewChannel : public CPropertyPageImpl
{
public:
    explicit CPageNewChannel(int nTemplate);
    CSheetNewChannel* m_pSheet = nullptr;
    // The text the wizard was opened with, for the page it starts on (an
    // address, a directory location, keywords); pages that take none ignore it.
    virtual void TakeStartText(const CString& /*strText*/) {}
};

// The progress bar of a source page's wait.
class CFetchProgress
{
public:
    void Attach(wxGauge* pWnd) { m_pWnd = pWnd; }
    // Steps = total / tick, position 0.
    void Start(int nTotalMs, int nTickMs);
    // One step on, back to 0 at the end.
    void Step();
    // The bar full.
    void Finish();
    int GetSteps() const { return m_nSteps; }
    int GetPosition() const { return m_nPosition; }

private:
    wxGauge* m_pWnd = nullptr;
    int m_nSteps = 0;
    int m_nPosition = 0;
};

// A list file of the wizard (search engines, directories, services): for
// each child element of the root, whatever its name and in file order, the
// values of the named attributes (empty when absent). Nothing when the file
// cannot be read or its root has another name.
std::vector<std::vector<CString>> ReadWizardList(const char* pszPath, const char* pszRoot,
                                                 std::initializer_list<const char*> attributes);
// A list entry's name as the drop-down list shows it: cut to a length the
// list can show.
CString WizardListName(const CString& strName);

// The base of the pages whose Next fetches or loads something: the bar
// (137), "Connecting..." (148) and the page's error text (150) at the bottom.
class CPageFeedSource : public CPageNewChannel
{
public:
    using CPageNewChannel::CPageNewChannel;
    // What a source page shows when it becomes active: no wait, no error,
    // Back and Next.
    int ShowReady();
    // The wait of a Next: the buttons go, the bar runs (timer 1, 500 ms)
    // while op runs and the window stays alive; nNextTemplate when op
    // succeeded, else the error text with Back and Next, and -1.
    int RunFetch(int nTimeoutMs, const std::function<bool()>& op, int nNextTemplate);
    void OnTimer(int nId) override;
    const CFetchProgress& Progress() const { return m_progress; }

protected:
    // Makes the three wait controls at a row of the page (dialog units).
    void CreateFetchControls(int x, int y, int cx, const char* pszError);

private:
    CFetchProgress m_progress;
};

class CPageFeedIntro : public CPageNewChannel
{
public:
    enum
    {
        IDD = IDD_FEED_INTRO
    };
    CPageFeedIntro();
    int m_nChoice = 0; // index of the chosen option

    int OnSetActive() override;
    int OnWizardNext() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

class CPageFeedGroup : public CPageNewChannel
{
public:
    enum
    {
        IDD = IDD_FEED_GROUP
    };
    CPageFeedGroup();
    long m_nGroupId = 0;      // the chosen group; 1 (the root) when none was chosen
    long m_nInitialGroup = 0; // the group the tree starts on
    CChannelPane m_tree;

    int OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

class CPageFeedFinish : public CPageNewChannel
{
public:
    enum
    {
        IDD = IDD_FEED_FINISH
    };
    CPageFeedFinish();
    int m_nAllowDuplicate = 0; // check state of 449

    int OnSetActive() override;
    int OnWizardNext() override { return -1; }
    int OnWizardFinish() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

// The address page: a feed's address, or a web site's whose feeds the
// discovery finds; one feed is fetched and leads to the group page, several
// lead to the outline list.
class CPageFeedUrl : public CPageFeedSource
{
public:
    enum
    {
        IDD = IDD_FEED_URL
    };
    CPageFeedUrl();
    int m_nAutoDiscovery = 0;  // 535
    int m_nAutoCollection = 0; // 552
    CString m_strUrl;          // 505
    int m_nAuthRequired = 0;   // 452
    CString m_strUserName;     // 443
    CString m_strPassword;     // 445

    int OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return IDD_FEED_INTRO; }
    // Only a web or feed address is taken: another text from a page or a
    // feed (a "javascript:" link) leaves the page as it opens on its own.
    void TakeStartText(const CString& strText) override
    {
        if (IsSubscribableAddress(strText)) m_strUrl = strText;
    }

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    void ReadControls();
    // 0 nothing usable, 1 one feed fetched into m_feed, 2 several in m_opml.
    int Fetch();
};

// The keyword page: the online feed search's answer for a keyword.
class CPageFeedFind : public CPageFeedSource
{
public:
    enum
    {
        IDD = IDD_FEED_FIND
    };
    CPageFeedFind();
    CString m_strKeyword; // 131

    int OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return IDD_FEED_INTRO; }
    void TakeStartText(const CString& strText) override { m_strKeyword = strText; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    CString m_strErrorText; // the error text as laid out, before the keyword goes in
};

// The search-channel page: a news search engine's result feed for a keyword,
// or a search address typed whole.
class CPageFeedEngine : public CPageFeedSource
{
public:
    enum
    {
        IDD = IDD_FEED_ENGINE
    };
    CPageFeedEngine();
    CString m_strUrl;                  // 505
    CString m_strKeyword;              // 131
    int m_nOption = 0;                 // 0 an engine of the list (189), 1 a typed address (190)
    wxChoice* m_pEngineList = nullptr; // 408
    std::vector<CString> m_engineUrls; // one per list entry, same order
    CString m_strListFolder;           // where newsengine.xml is read from

    int OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return IDD_FEED_INTRO; }
    void UpdateControls();

    // The engine's template with every "%s" replaced by the keyword,
    // percent-encoded; other percent signs stay as they are.
    static CString MakeSearchUrl(const CString& strTemplate, const CString& strKeyword);

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    void ReadControls();
};

// The directory page: an outline directory from opml.xml, a typed address or
// a local file.
class CPageFeedOpml : public CPageFeedSource
{
public:
    enum
    {
        IDD = IDD_FEED_OPML
    };
    CPageFeedOpml();
    CString m_strLocation; // 505
    int m_nOption = 0;     // 0 a directory of the list (189), 1 a typed location (190)
    wxChoice* m_pDirectoryList = nullptr; // 455
    std::vector<CString> m_directoryUrls; // one per list entry, same order
    CString m_strListFolder;              // where opml.xml is read from

    int OnSetActive() override { return ShowReady(); }
    int OnWizardNext() override;
    int OnWizardBack() override { return IDD_FEED_INTRO; }
    // The opener's location: the second option with that text.
    void TakeStartText(const CString& strText) override;
    void UpdateControls();

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    void ReadControls();
    void OnBrowse();
};

// One service of newsonline.xml.
struct COnlineService
{
    CString m_strTitle;
    CString m_strOpmlUrl;
    CString m_strFeedUrl; // holds "[fid]"
    CString m_strFeedId;  // the outline attribute that holds a channel's id
};

// The online-service page: the user's subscription list of a service.
class CPageFeedOnline : public CPageFeedSource
{
public:
    enum
    {
        IDD = IDD_FEED_ONLINE
    };
    CPageFeedOnline();
    CString m_strLoginName;                 // 803
    CString m_strPassword;                  // 445
    wxChoice* m_pServiceList = nullptr;     // 801
    std::vector<COnlineService> m_services; // one per list entry, same order
    CString m_strListFolder;                // where newsonline.xml is read from

    int OnSetActive() override { return ShowReady(); }
    int OnWizardNext() override;
    int OnWizardBack() override { return IDD_FEED_INTRO; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

// The outline list: the outlines of m_opml with check boxes; the ticked ones
// are subscribed.
class CPageOpml : public CPageNewChannel
{
public:
    enum
    {
        IDD = IDD_OPML_LIST
    };
    CPageOpml();
    CCheckTreeCtrl* m_pTree = nullptr; // 146
    int m_nKeepHierarchy = 0;          // 163

    int OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
};

class CSheetNewChannel : public CPropertySheetImpl
{
public:
    // Source kinds: the index of the page on which the route starts.
    enum
    {
        SourceFeed = 1,
        SourceOpml = 2,
        SourceEngine = 4,
        SourceFind = 5,
        SourceOnline = 6
    };
    enum : unsigned
    {
        OptionAllowDuplicate = 1
    };

    CSheetNewChannel(const char* pszCaption, int nStartPage, wxWindow* pParent);

    int m_nSource = 0;
    CNewsFeed m_feed;
    COpmlDocument m_opml;
    unsigned m_dwOptions = 0;
    int m_nFixedStart = 0;         // 157 when opened to resynchronise an online-service group
    bool m_bKeepHierarchy = false; // the outline list's choice
    // The page whose Next showed the outline list when that is not the page
    // of the route's source (the address page with several feeds); 0 else.
    int m_nOutlineFrom = 0;

    CPageFeedIntro m_intro;
    CPageFeedUrl m_url;
    CPageFeedOpml m_opmlSource;
    CPageOpml m_outlines;
    CPageFeedEngine m_engine;
    CPageFeedFind m_find;
    CPageFeedOnline m_online;
    CPageFeedGroup m_group;
    CPageFeedFinish m_finish;

    // The wizard's page of a template, null when it has none.
    CPageNewChannel* FindPage(int nTemplate) const;
    // Whether the wizard has a page of that template.
    static bool HoldsTemplate(int nTemplate);

private:
    void Add(CPageNewChannel& page);
};
