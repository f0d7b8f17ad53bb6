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
#include "feedreader/views/sheets/property_sheet.h"

#include <functional>

class CSheetNewChannel;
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

    CPageFeedIntro m_intro;
    CPageFeedGroup m_group;
    CPageFeedFinish m_finish;

    // The wizard's page of a template, null when it has none.
    CPageNewChannel* FindPage(int nTemplate) const;
    // Whether the wizard has a page of that template.
    static bool HoldsTemplate(int nTemplate);

private:
    void Add(CPageNewChannel& page);
};
