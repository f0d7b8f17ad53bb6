// CHomeTab: the first page of the plug-in window. An outer splitter holds
// the channel tree on the left and, on the right, either an inner splitter
// with the headline list and the reading pane (the reading pane below or
// beside the list), or, in newspaper layout, the reading pane alone showing
// the newspaper of one headline section. The tab relays the panes' numbered
// messages (a tree selection loads the headline list, a focused headline is
// shown in the reading pane, the reading pane asks for sections, the full
// reading pane, the links of the selection), builds newspaper pages on the
// "HTTD" worker, and saves the pane sizes, the layout and the headline
// column widths into the options when it is destroyed.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/views/reading_pane.h"
#include "platform/ui/messages/child_window.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/bitmap.h>
#include <wx/event.h>

class CHotSplitter;

// The home tab's own messages.
constexpr UINT WM_HOME_FULL_READING_PANE = 2035;
constexpr UINT WM_HOME_SECTION_CHOSEN = 2036;
// A newspaper page built on the worker (wParam the job's generation, lParam
// the page's address text, valid during the sent call).
constexpr UINT WM_HOME_NEWSPAPER_READY = 3101;

// What the home tab shares with its newspaper jobs, alive as long as either:
// the current generation (a tab that goes moves it on, so no page of its jobs
// is written or shown) and the lock under which one job at a time writes the
// newspaper file.
struct CNewspaperJobState
{
    std::atomic<unsigned> generation{0};
    std::mutex composeMutex;
};

// The data of an "HTTD" job: the section, and what the worker needs of it,
// taken on the user-interface thread when the job is queued.
class CHomeTabThreadData : public CThreadObjectData
{
public:
    int m_section = 0;
    long m_nId = 0;
    long m_nFrom = 0;
    long m_nTo = 0;
    // The tab's newspaper generation when the job was queued: a page of an
    // older generation is never shown.
    unsigned m_nGeneration = 0;
    // Where the page goes (a window that is gone takes nothing), the state
    // the tab shares with its jobs, and the tab's test hook, copied when the
    // job is queued: the worker touches nothing of the tab itself.
    HWND m_hWndTab = nullptr;
    std::shared_ptr<CNewspaperJobState> m_pState;
    std::function<void(int nSection)> m_beforeCompose;
};

class CHomeTab : public CChildWindow
{
public:
    CHomeTab();
    ~CHomeTab() override;

    // Builds the tab inside the parent at the rectangle (the whole parent
    // when empty) and keeps it filling the parent as that is resized.
    HWND CreateTab(HWND hWndParent, const RECT& rc);

    void ShowHeadlines();
    void ShowNewspaper(int nSection);
    void RefreshView();
    void SetReadingPaneRight();
    void SetReadingPaneBottom();
    bool IsNewspaper() const { return m_newspaper; }
    // Navigates the reading pane unless it shows that address already.
    void ShowPage(const char* pszAddress);
    // Message 2035: the reading pane to full size, or back.
    void ToggleFullReadingPane();
    // The layout into the options (also done when the tab is destroyed).
    void SaveLayout();

    CChannelPane& GetChannelPane() { return m_channelPane; }
    CHeadlinePaneEx& GetHeadlinePane() { return m_headlinePane; }
    CReadingPane& GetReadingPane() { return m_readingPane; }
    CHotSplitter* GetOuterSplitter() const { return m_pOuter; }
    // The room the tab leaves above and below it in its parent (for the tab
    // strip).
    int GetTopInset() const { return m_nTopInset; }
    int GetBottomInset() const { return m_nBottomInset; }
    // The inner splitter of the current placement; null before it exists.
    CHotSplitter* GetInnerSplitter() const;
    unsigned GetNewspaperGeneration() const { return m_pJobState->generation.load(); }

    // The worker of the "HTTD" jobs: the page on the worker from the job's
    // data alone, shown on the UI thread.
    static CThreadObject& NewspaperJob();
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The reading pane's start page.
    CString m_homePage;
    // Runs on the worker before a newspaper page is built; tests slow it.
    std::function<void(int nSection)> m_beforeCompose;

private:
    void ApplyLayout(bool bNewspaper);
    CHotSplitter* MakeInnerSplitter(bool bRight);
    bool IsReadingPaneRight() const;
    void QueueNewspaper(int nSection);
    void ShowItemValue(long nItemId, const char* pszColumn);
    void OnParentSizeEvent(wxSizeEvent& event);
    void OnFirstShow();
    void CreateHeadlineList(wxWindow* pParent);

    bool m_firstShow = true;
    CChannelPane m_channelPane;
    CHeadlinePaneEx m_headlinePane;
    CHotSplitter* m_pOuter = nullptr;
    CHotSplitter* m_pBottomSplitter = nullptr;
    CHotSplitter* m_pRightSplitter = nullptr;
    CReadingPane m_readingPane;
    std::vector<wxBitmap> m_gripImagesH;
    std::vector<wxBitmap> m_gripImagesV;
    bool m_newspaper = false;
    // The placement the options give when no options exist: bottom.
    bool m_bRightDefault = false;
    wxWindow* m_pParent = nullptr;
    // The tab's distance from the parent's top and bottom edges (the tab strip).
    int m_nTopInset = 0;
    int m_nBottomInset = 0;
    std::shared_ptr<CNewspaperJobState> m_pJobState = std::make_shared<CNewspaperJobState>();
    bool m_bJobsQueued = false;
};

// Fills the plug-in's home tab entries (create, refresh, shown channel,
// reading header text) and the panes' entries with the tab; null empties
// the home tab's.
void InstallHomeTabParts(CHomeTab* pTab);
// The plug-in's entries that make and destroy the process's home tab.
void InstallHomeTabMaker();
