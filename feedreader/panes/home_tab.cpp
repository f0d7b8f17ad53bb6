/*
 * Builds the reader's home tab: a channel tree beside either a headline list with a reading pane,
 * or a reading pane alone that shows a composed newspaper. CreateTab makes the windows, WindowProc
 * turns the panes' messages into layouts and pages, and ApplyLayout moves the existing windows
 * between splitters. A newspaper is composed by a background job and returns as a message, and a
 * generation counter shared with the job tells whether its page is still wanted.
 * InstallHomeTabParts publishes callbacks that hold a plain pointer to the tab, so they must be
 * withdrawn before the tab is deleted. InstallHomeTabMaker registers the creation and removal of
 * the process's one tab.
 */
#include "feedreader/panes/home_tab.h"

#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/hot_splitter.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/followed_address.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "feedreader/views/news_paper.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/oem_settings.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/web_tabs.h"
#include "platform/base/string_table.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace
{
constexpr UINT kNewspaperProgressText = 597;
constexpr UINT kHomePageText = 503;
// WindowProc takes the item id for these messages from lParam, except for WM_HOME_SHOW_HOME, which
// uses neither parameter.
constexpr UINT WM_HOME_SHOW_ITEM = 2025;
constexpr UINT WM_HOME_SHOW_LINK = 2028;
constexpr UINT WM_HOME_SHOW_HOME = 2029;
constexpr UINT WM_HOME_SHOW_ENCLOSURE = 2030;

// Must run before CreateTab asks for the start page's text. A later tab in the same process calls
// it again, and the once flag makes that call do nothing.
void RegisterHomeTabStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({
                           // The reading pane's start page: an empty page, so
                           // that nothing is fetched before the user asks.
                           {kHomePageText, "about:blank"},
                           {kNewspaperProgressText,
                            "The newspaper is being composed.\nThis might take a while "
                            "depending on its size.\nPlease wait..."},
                       });
                   });
}

// Null here means that the headline list has not been made yet; much of this code uses it as that
// test, since a tab that starts in newspaper layout has no list at first.
wxWindow* ListWindow(CHeadlinePaneEx& pane)
{
    return pane.GetWindow();
}
} // namespace

CHomeTab::CHomeTab() = default;

CHomeTab::~CHomeTab()
{
    // No page of a job of this tab is written or shown from now on; a
    // running one finishes aside.
    ++m_pJobState->generation;
    // The flag is set by QueueNewspaper, so a tab that never queued a newspaper leaves the thread
    // manager alone here.
    if (m_bJobsQueued)
    {
        // An exception that leaves a destructor ends the program, so a logic_error from the thread
        // manager is swallowed and the teardown goes on.
        try
        {
            CThreadManagerEx::MakeInstance()->RemoveTasks("HTTD");
        }
        catch (const std::logic_error&)
        {
        }
    }
    // CreateTab bound the parent's size event to this object, and the parent can outlive the tab,
    // so the binding has to be taken off first.
    if (m_pParent && WxWindowFromHandle(HandleFromWxWindow(m_pParent)))
        m_pParent->Unbind(wxEVT_SIZE, &CHomeTab::OnParentSizeEvent, this);
    DestroyChild();
}

// A second call returns the window that is already there and ignores the new rectangle. The
// options are read before any pane is made, because they decide which panes are needed and how
// wide they start.
HWND CHomeTab::CreateTab(HWND hWndParent, const RECT& rc)
{
    if (GetHwnd()) return GetHwnd();
    RegisterHomeTabStrings();
    HWND hWnd = CreateChild(hWndParent, rc, "HomeTab", false);
    wxWindow* panel = GetWxWindow();
    if (!hWnd || !panel) return hWnd;
    m_pParent = WxWindowFromHandle(hWndParent);
    if (m_pParent)
    {
        // The insets come from the rectangle asked for, also while the parent
        // has no size yet (the tab then fills it until the parent is sized).
        wxSize parent = m_pParent->GetClientSize();
        // The insets are the strips above and below the tab that stay free when the parent is
        // resized. With a parent 600 high and a rectangle from 40 to 570 they are 40 and 30, so a
        // parent grown to 800 gives the tab a height of 730.
        m_nTopInset = std::max(0, (int)rc.top);
        m_nBottomInset = rc.bottom < parent.y ? parent.y - (int)rc.bottom : 0;
        // An all-zero rectangle means the whole parent. Without this case a parent 600 high would
        // give a bottom inset of 600 and a tab of height 0.
        if (rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0)
            m_nTopInset = m_nBottomInset = 0;
        m_pParent->Bind(wxEVT_SIZE, &CHomeTab::OnParentSizeEvent, this);
    }

    // 1-2: the start page and the sizes from the options.
    // A distributor's news home stands in for the built-in page.
    COemSettings oem;
    if (oem.Load() && !oem.GetNewsHome().IsEmpty())
        m_homePage = oem.GetNewsHome();
    else
        m_homePage = PaneText(kHomePageText);
    CNewsOptions* options = CNewsOptions::Instance();
    // Without options the tab starts in the headline layout.
    m_newspaper = options && options->m_nLayout != 0;
    int channelWidth = options ? options->m_nVertPos : 150;
    int innerPos = options ? options->m_nHoriPos : 100;

    // 3-5: the grips, the channel tree and the outer splitter.
    m_gripImagesH = CreateGripImages(false);
    m_gripImagesV = CreateGripImages(true);
    m_pOuter = new CHotSplitter(panel, true, "HomeTabSplitter");
    m_pOuter->SetSize(panel->GetClientSize());
    // The outer splitter fills the panel, so it has to follow the panel's size. Skip lets other
    // handlers see the event too.
    panel->Bind(wxEVT_SIZE,
                [this](wxSizeEvent& event)
                {
                    if (m_pOuter) m_pOuter->SetSize(GetWxWindow()->GetClientSize());
                    event.Skip();
                });
    m_channelPane.Create(m_pOuter, hWnd, wxID_ANY, wxDefaultPosition,
                         wxSize(channelWidth, panel->GetClientSize().y));
    if (m_channelPane.GetTree()) m_channelPane.GetTree()->SetName("Channel");
    m_pOuter->SetGripImages(m_gripImagesV);
    m_pOuter->SetPanes(m_channelPane.GetTree(), nullptr);
    m_pOuter->SetSplitterPos(channelWidth);

    // 6-8: the right side in the stored layout.
    if (m_newspaper)
    {
        // A tab that starts in newspaper layout gets no headline list, inner splitter or start
        // page here. ShowNewspaper makes the list when it is first needed, and ApplyLayout makes
        // the splitter on the first change to headlines.
        m_readingPane.CreatePane(HandleFromWxWindow(m_pOuter), RECT{});
        m_pOuter->SetPanes(m_channelPane.GetTree(), m_readingPane.GetWxWindow());
    }
    else
    {
        // The reading pane and the list are made as children of the inner splitter, so ApplyLayout
        // has to reparent them only when the layout or the side changes.
        CHotSplitter* inner = MakeInnerSplitter(IsReadingPaneRight());
        m_readingPane.CreatePane(HandleFromWxWindow(inner), RECT{});
        CreateHeadlineList(inner);
        inner->SetPanes(ListWindow(m_headlinePane), m_readingPane.GetWxWindow());
        m_pOuter->SetPanes(m_channelPane.GetTree(), inner);
        inner->SetSplitterPos(innerPos);
        ShowPage(m_homePage);
    }
    // 9: the reading pane's messages come here.
    m_readingPane.m_hWndNotify = hWnd;
    // A panel that is already visible is filled at once; OnFirstShow does its work a single time,
    // so a further call does no harm.
    if (panel->IsShownOnScreen() || panel->IsShown()) OnFirstShow();
    return hWnd;
}

void CHomeTab::OnParentSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    wxWindow* panel = GetWxWindow();
    if (!panel || !m_pParent) return;
    wxSize parent = m_pParent->GetClientSize();
    // The tab takes the parent's full width and the height left between the insets. The lower
    // bound matters for a small parent: 50 high with insets of 40 and 30 would otherwise ask for a
    // height of -20.
    panel->SetSize(0, m_nTopInset, parent.x, std::max(0, parent.y - m_nTopInset - m_nBottomInset));
}

// Makes the list but does not initialize it. During CreateTab that is left to OnFirstShow; the
// callers that make the list later call Initialize themselves.
void CHomeTab::CreateHeadlineList(wxWindow* pParent)
{
    if (m_headlinePane.Create(pParent, GetHwnd()) && ListWindow(m_headlinePane))
        ListWindow(m_headlinePane)->SetName("Headline");
}

void CHomeTab::OnFirstShow()
{
    if (!m_firstShow) return;
    // Cleared before the tree is loaded, so a call that arrives during the loading does not start
    // it again.
    m_firstShow = false;
    m_channelPane.InitTree();
    if (ListWindow(m_headlinePane)) m_headlinePane.Initialize();
}

// The stored option wins; m_bRightDefault answers only when there are no options. The two setters
// write both, so the answer is the same either way after a change.
bool CHomeTab::IsReadingPaneRight() const
{
    CNewsOptions* options = CNewsOptions::Instance();
    return options ? options->m_nReadingPane == 1 : m_bRightDefault;
}

// Can be null: a splitter is made only when its side is first used in the headline layout.
CHotSplitter* CHomeTab::GetInnerSplitter() const
{
    return IsReadingPaneRight() ? m_pRightSplitter : m_pBottomSplitter;
}

CHotSplitter* CHomeTab::MakeInnerSplitter(bool bRight)
{
    // A reference to the member pointer, so the assignment below stores the new splitter in the
    // tab. The splitters are children of m_pOuter and are destroyed with it by wxWidgets, which is
    // why nothing here deletes them.
    CHotSplitter*& inner = bRight ? m_pRightSplitter : m_pBottomSplitter;
    if (inner) return inner;
    inner = new CHotSplitter(m_pOuter, bRight, bRight ? "HomeTabRight" : "HomeTabBottom");
    inner->SetGripImages(bRight ? m_gripImagesV : m_gripImagesH);
    return inner;
}

// Windows are moved and hidden, not destroyed, so the list and the browser keep their contents
// across a change of layout.
void CHomeTab::ApplyLayout(bool bNewspaper)
{
    if (!m_pOuter) return;
    m_newspaper = bNewspaper;
    wxWindow* reading = m_readingPane.GetWxWindow();
    if (bNewspaper)
    {
        // The pane has to leave the inner splitter before that is hidden, since a child of a
        // hidden window cannot be seen.
        if (reading && reading->GetParent() != m_pOuter) reading->Reparent(m_pOuter);
        for (CHotSplitter* inner : {m_pRightSplitter, m_pBottomSplitter})
            if (inner) inner->Hide();
        if (wxWindow* list = ListWindow(m_headlinePane)) list->Hide();
        m_pOuter->SetPanes(m_channelPane.GetTree(), reading);
        return;
    }
    bool bRight = IsReadingPaneRight();
    // Has to be worked out before MakeInnerSplitter, which fills in the pointer tested here. Only
    // a new splitter is given the stored position below; one that is used again keeps the position
    // it has.
    bool bMade = !(bRight ? m_pRightSplitter : m_pBottomSplitter);
    CHotSplitter* inner = MakeInnerSplitter(bRight);
    if (CHotSplitter* other = bRight ? m_pBottomSplitter : m_pRightSplitter) other->Hide();
    // This happens when the tab started in newspaper layout and headlines are asked for before any
    // newspaper was shown.
    if (!ListWindow(m_headlinePane))
    {
        CreateHeadlineList(inner);
        m_headlinePane.Initialize();
    }
    wxWindow* list = ListWindow(m_headlinePane);
    if (list->GetParent() != inner) list->Reparent(inner);
    if (reading && reading->GetParent() != inner) reading->Reparent(inner);
    inner->Show();
    list->Show();
    m_pOuter->SetPanes(m_channelPane.GetTree(), inner);
    inner->SetPanes(list, reading);
    if (bMade)
    {
        CNewsOptions* options = CNewsOptions::Instance();
        inner->SetSplitterPos(options ? options->m_nHoriPos : 150);
    }
}

// With nothing selected in the tree, even the layout stays as it is. ApplyLayout comes before
// ShowChannel because it makes the list if there is none yet.
void CHomeTab::ShowHeadlines()
{
    long id = 0;
    bool bIsGroup = false;
    int nTypeEx = 0;
    if (!m_channelPane.GetSelectedInfo(id, bIsGroup, nTypeEx)) return;
    ApplyLayout(false);
    m_readingPane.m_header.ResetToolbar();
    m_headlinePane.ShowChannel(id, bIsGroup, nTypeEx);
}

void CHomeTab::ShowNewspaper(int nSection)
{
    long id = 0;
    bool bIsGroup = false;
    int nTypeEx = 0;
    if (!m_channelPane.GetSelectedInfo(id, bIsGroup, nTypeEx)) return;
    if (!ListWindow(m_headlinePane) && m_pOuter)
    {
        // The list exists in every layout: it keeps the sections.
        CreateHeadlineList(m_pOuter);
        m_headlinePane.Initialize();
        ListWindow(m_headlinePane)->Hide();
    }
    // Has to come before the titles are read and the job is queued: both use the section
    // definitions, and nSection is an index into them.
    m_headlinePane.PrepareDateSections(id, bIsGroup, nTypeEx);
    ApplyLayout(true);
    std::vector<CString> titles;
    for (const HeadlineSection& section : m_headlinePane.GetSectionDefs())
        titles.push_back(section.m_strTitle);
    m_readingPane.m_header.FillEngines(titles);
    // The box is set to match the section being composed. wxChoice sends no event for a selection
    // made by code, so this does not queue a second newspaper.
    if (wxChoice* box = m_readingPane.m_header.m_toolbar.GetEngineBox())
        if (nSection >= 0 && nSection < (int)box->GetCount()) box->SetSelection(nSection);
    QueueNewspaper(nSection);
}

// Replaces any newspaper job still waiting with one for the given section. The range and ids are
// copied into the job's data here, so the job does not read the list or the tab object from its
// own thread.
void CHomeTab::QueueNewspaper(int nSection)
{
    const std::vector<HeadlineSection>& sections = m_headlinePane.GetSectionDefs();
    auto* data = new CHomeTabThreadData;
    data->m_section = nSection;
    data->m_nId = m_headlinePane.GetCurrentId();
    if (nSection >= 0 && nSection < (int)sections.size())
    {
        data->m_nFrom = sections[nSection].m_nFrom;
        data->m_nTo = sections[nSection].m_nTo;
    }
    else
        data->m_section = -1;
    // Raising the counter outdates the earlier jobs at once. If job 7 is running when this one
    // becomes 8, a page that still arrives with 7 is dropped in WindowProc.
    data->m_nGeneration = ++m_pJobState->generation;
    data->m_hWndTab = GetHwnd();
    data->m_pState = m_pJobState;
    data->m_beforeCompose = m_beforeCompose;
    m_bJobsQueued = true;
    CThreadManagerEx* jobs = CThreadManagerEx::MakeInstance();
    jobs->RemoveTasks("HTTD");
    jobs->AddTask("HTTD", &NewspaperJob(), data, kNewspaperProgressText);
}

CThreadObject& CHomeTab::NewspaperJob()
{
    // One job object serves all newspapers and is not deleted; what differs from one run to the
    // next is in the data passed with it.
    static auto* job = new CDataJob<CHomeTabThreadData>(
        [](CHomeTabThreadData& data)
        {
            if (data.ShouldStop() || data.m_section < 0 || !data.m_pState) return;
            // Runs before the lock is taken, so whatever this callback does cannot hold up another
            // job that is composing.
            if (data.m_beforeCompose) data.m_beforeCompose(data.m_section);
            // Every newspaper is written to the same file: one job at a time
            // writes and shows it, and a job that a newer one has replaced
            // writes nothing, so an older page never overwrites a newer one.
            CNewspaperJobState& state = *data.m_pState;
            // The lock is held until SendMessage returns, that is, until the tab has handled the
            // page. The file is therefore not rewritten in between, and the address in page stays
            // valid for the receiver.
            std::lock_guard<std::mutex> lock(state.composeMutex);
            CString page;
            CNewsDataBase* db = CNewsDataBase::Instance();
            // The generation is compared under the lock because a newer job may have been queued
            // while this one waited for it. Composing stands last in the condition, so an outdated
            // job stops before it writes the file.
            if (data.m_nGeneration == state.generation.load() && !data.ShouldStop() && db &&
                db->ComposeNewspaperFor(data.m_nId, data.m_nFrom, data.m_nTo, page))
                ::SendMessage(data.m_hWndTab, WM_HOME_NEWSPAPER_READY, data.m_nGeneration,
                              (LPARAM)page.GetString());
        },
        nullptr);
    return *job;
}

void CHomeTab::ShowPage(const char* pszAddress)
{
    CNewsPaper* view = m_readingPane.GetView();
    if (!view || !view->HasBrowser() || !pszAddress) return;
    // An address that is already shown is not loaded again. Newspapers go straight to Navigate
    // instead, since their address stays the same while the content changes.
    if (view->GetLocationURL() == pszAddress) return;
    view->Navigate(pszAddress);
}

// Shows the address stored in one column of an item. A missing or empty value leaves the current
// page alone; a refused one also does, but puts a message in the status text.
void CHomeTab::ShowItemValue(long nItemId, const char* pszColumn)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    CString value;
    if (!db || !db->GetItemValue(nItemId, pszColumn, value) || value.IsEmpty()) return;
    // The feed's address is refused unless it is a web page: a "javascript:"
    // link would run in the page the reading pane shows.
    if (!IsFollowableAddress(value))
    {
        ::SendMessage(GetPlugInWindow(), WM_PLUGIN_STATUS_TEXT, 0,
                      (LPARAM)RefusedAddressMessage(value).GetString());
        return;
    }
    ShowPage(value);
}

void CHomeTab::ToggleFullReadingPane()
{
    CHotSplitter* inner = GetInnerSplitter();
    if (!m_pOuter) return;
    // In newspaper layout the reading pane is the outer splitter's second
    // pane: only the tree collapses.
    if (m_newspaper) inner = nullptr;
    // A layout without an inner splitter counts as collapsed, so the outer splitter alone decides.
    // If only one of two splitters is collapsed, the command collapses the other as well; it
    // restores them only when both are collapsed.
    bool bInnerCollapsed = !inner || inner->GetCollapse() == 1;
    if (m_pOuter->GetCollapse() == 1 && bInnerCollapsed)
    {
        m_pOuter->Collapse(0);
        if (inner) inner->Collapse(0);
        return;
    }
    m_pOuter->Collapse(1);
    if (inner) inner->Collapse(1);
    if (CNewsPaper* view = m_readingPane.GetView()) view->FocusBrowser();
}

// In newspaper layout a refresh goes back to section 0, whichever section was chosen before.
void CHomeTab::RefreshView()
{
    if (m_newspaper)
        ShowNewspaper(0);
    else
        ShowHeadlines();
}

void CHomeTab::SetReadingPaneRight()
{
    // The option has to be set before ApplyLayout, which asks IsReadingPaneRight for the side. In
    // newspaper layout the choice is only stored and takes effect when headlines are next shown.
    if (CNewsOptions* options = CNewsOptions::Instance()) options->m_nReadingPane = 1;
    m_bRightDefault = true;
    if (!m_newspaper) ApplyLayout(false);
    if (CNewsOptions* options = CNewsOptions::Instance()) options->Save(CNewsOptions::SaveLayout);
}

void CHomeTab::SetReadingPaneBottom()
{
    // The option holds 0 for bottom and 1 for right; the order of steps is the same as in
    // SetReadingPaneRight.
    if (CNewsOptions* options = CNewsOptions::Instance()) options->m_nReadingPane = 0;
    m_bRightDefault = false;
    if (!m_newspaper) ApplyLayout(false);
    if (CNewsOptions* options = CNewsOptions::Instance()) options->Save(CNewsOptions::SaveLayout);
}

void CHomeTab::SaveLayout()
{
    CNewsOptions* options = CNewsOptions::Instance();
    if (!options || !m_pOuter) return;
    options->m_nVertPos = m_pOuter->GetSavedPos();
    // Without an inner splitter, as in a session spent in newspaper layout, the stored position is
    // kept.
    if (CHotSplitter* inner = GetInnerSplitter()) options->m_nHoriPos = inner->GetSavedPos();
    options->m_nLayout = m_newspaper ? 1 : 0;
    if (ListWindow(m_headlinePane))
        for (int n = 0; n < m_headlinePane.GetHeaderItemCount() && n < CNewsOptions::ColumnCount;
             ++n)
        {
            // A column without width does not overwrite its stored width, so it can come back at
            // its earlier size.
            CRect rect;
            if (m_headlinePane.GetHeaderItemRect(n, rect, 1) && rect.Width() > 0)
                options->m_nColWidth[n] = rect.Width();
        }
    options->Save(CNewsOptions::SaveLayout);
}

LRESULT CHomeTab::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_DESTROY:
        // The positions and widths are read from the splitters and the list header, so this has to
        // happen while those windows still exist.
        SaveLayout();
        // A job still running shows nothing on a tab that is going.
        ++m_pJobState->generation;
        return 0;
    case WM_CHANNEL_SELECTED:
        if (m_newspaper)
            ShowNewspaper(0);
        else
            ShowHeadlines();
        return 0;
    case WM_HOME_SHOW_ITEM:
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        CString address;
        if (db && db->ComposeItemPage((long)lParam, address)) ShowPage(address);
        return 0;
    }
    case WM_CHANNEL_NEWSPAPER:
        ShowNewspaper((int)wParam);
        return 0;
    case WM_CHANNEL_HEADLINES:
        ShowHeadlines();
        return 0;
    case WM_HOME_SHOW_LINK:
        ShowItemValue((long)lParam, "link");
        return 0;
    case WM_HOME_SHOW_HOME:
        ShowPage(m_homePage);
        return 0;
    case WM_HOME_SHOW_ENCLOSURE:
        ShowItemValue((long)lParam, "EnclosureUrl");
        return 0;
    // The headline list borrows the tree's pictures and site icons, so it is given them once the
    // tree reports that it is loaded.
    case WM_CHANNEL_TREE_LOADED:
        if (CChannelTreeCtrl* tree = m_channelPane.GetTree())
            m_headlinePane.SetSiteIconList(tree->GetImageList(), &m_channelPane.GetSiteIconList());
        return 0;
    case WM_CHANNEL_SITE_ICON_SHOWN:
        // lParam points to a vector owned by the sender, which has to stay alive until this
        // message has been handled.
        if (lParam)
            m_headlinePane.ShowSiteIcon(*reinterpret_cast<const std::vector<int32_t>*>(lParam),
                                        (int)wParam);
        return 0;
    case WM_HOME_FULL_READING_PANE:
        ToggleFullReadingPane();
        return 0;
    // The sections are already prepared at this point, so only a new job is needed and the layout
    // stays.
    case WM_HOME_SECTION_CHOSEN:
        QueueNewspaper((int)wParam);
        return 0;
    // The Tab key moves the focus: 1 asks for the headline list and 2 for the channel tree. A pane
    // that does not exist leaves the focus where it is.
    case WM_PANE_TAB_KEY:
        if (wParam == 1 && ListWindow(m_headlinePane))
            ListWindow(m_headlinePane)->SetFocus();
        else if (wParam == 2 && m_channelPane.GetTree())
            m_channelPane.GetTree()->SetFocus();
        return 0;
    case WM_NEWS_PREVIOUS_ITEM:
    case WM_NEWS_NEXT_ITEM:
        // The previous and next commands act as the up and down arrow keys on the list, so they
        // follow the same path as the keyboard.
        if (ListWindow(m_headlinePane))
            m_headlinePane.OnKeyDown(
                uMsg == WM_NEWS_PREVIOUS_ITEM ? ListTree::VK_UP : ListTree::VK_DOWN, false, false);
        return 0;
    case WM_PLUGIN_OPEN_LINK:
    case WM_PLUGIN_OPEN_LINK_TAB:
        // The message number is passed on unchanged, so the plug-in window receives the same
        // command once for each selected headline that has a link.
        m_headlinePane.SendSelectedLinks(uMsg);
        return 0;
    case WM_CHANNEL_HEADLINES_DROPPED:
        return ::SendMessage(m_headlinePane.GetHwnd(), uMsg, wParam, lParam);
    case WM_HOME_NEWSPAPER_READY:
        // Only the page of the newest job is shown: an older job that was
        // already past its start when a newer one was queued ends here.
        // The file keeps its address from one newspaper to the next, so it is
        // always loaded again.
        if ((unsigned)wParam == m_pJobState->generation.load() && lParam)
            if (CNewsPaper* view = m_readingPane.GetView(); view && view->HasBrowser())
                view->Navigate((const char*)lParam);
        return 0;
    default:
        return CChildWindow::WindowProc(uMsg, wParam, lParam);
    }
}

// ---- the plug-in's entries ---------------------------------------------------------------------

void InstallHomeTabParts(CHomeTab* pTab)
{
    // Works on a copy of the table and installs it whole, so entries set by others, such as the
    // tab maker's, are kept.
    CTidewellParts parts = TidewellParts();
    if (!pTab)
    {
        // The entries set further down capture the tab's pointer; clearing them is what makes it
        // possible to delete the tab afterwards.
        parts.refreshView = nullptr;
        parts.shownChannel = nullptr;
        parts.showReadingHeader = nullptr;
        parts.pageCommand = nullptr;
        parts.pageCommandEnabled = nullptr;
        parts.showHistoryMenu = nullptr;
        parts.pageFilterMessage = nullptr;
        parts.addHomeTab = nullptr;
        parts.setPageActive = nullptr;
        parts.applyReadingSkin = nullptr;
        parts.showHeadlines = nullptr;
        parts.showNewspaper = nullptr;
        parts.setReadingPane = nullptr;
        parts.toggleFullReadingPane = nullptr;
        parts.isNewspaper = nullptr;
        InstallTidewellParts(std::move(parts));
        InstallChannelPaneParts(nullptr);
        InstallHeadlinePaneParts(nullptr);
        return;
    }
    parts.refreshView = [pTab] { pTab->RefreshView(); };
    parts.shownChannel = [pTab] { return pTab->GetChannelPane().GetSelectedId(); };
    parts.showReadingHeader = [pTab](const char* pszText)
    { pTab->GetReadingPane().m_header.SetTitle(pszText ? pszText : ""); };
    parts.showHeadlines = [pTab] { pTab->ShowHeadlines(); };
    parts.showNewspaper = [pTab](int nSection) { pTab->ShowNewspaper(nSection); };
    parts.setReadingPane = [pTab](bool bRight)
    {
        if (bRight)
            pTab->SetReadingPaneRight();
        else
            pTab->SetReadingPaneBottom();
    };
    parts.toggleFullReadingPane = [pTab] { pTab->ToggleFullReadingPane(); };
    parts.isNewspaper = [pTab] { return pTab->IsNewspaper(); };
    // The home tab's page commands act on its web view: back and forward.
    // The home tab has no page of its own for the others.
    auto homeView = [pTab](int nTab) -> CNewsPaper*
    {
        // The table is fetched at the time of the call, not captured, so entries installed later
        // are seen as well. With no isHomeTab entry, any tab number counts as the home tab.
        const CTidewellParts& p = TidewellParts();
        if (p.isHomeTab && !p.isHomeTab(nTab)) return nullptr;
        CNewsPaper* view = pTab->GetReadingPane().GetView();
        return view && view->HasBrowser() ? view : nullptr;
    };
    // Another tab's page is a web page tab's: its entries answer.
    auto isHome = [](int nTab)
    {
        const CTidewellParts& p = TidewellParts();
        return !p.isHomeTab || p.isHomeTab(nTab);
    };
    parts.pageCommand = [homeView, isHome](UINT nCommand, int nTab)
    {
        // Only back and forward on the home tab are handled here. Any other command goes to the
        // web page entry, even when the home tab is current.
        if (!isHome(nTab) || (nCommand != ID_NEWS_BACK && nCommand != ID_NEWS_FORWARD))
        {
            const CTidewellParts& p = TidewellParts();
            if (p.webPageCommand) p.webPageCommand(nCommand, nTab);
            return;
        }
        CNewsPaper* view = homeView(nTab);
        if (!view) return;
        if (nCommand == ID_NEWS_BACK)
            view->GoBack(1);
        else if (nCommand == ID_NEWS_FORWARD)
            view->GoForward(1);
    };
    parts.pageCommandEnabled = [homeView, isHome](UINT nCommand, int nTab)
    {
        if (!isHome(nTab))
        {
            const CTidewellParts& p = TidewellParts();
            return p.webPageCommandEnabled && p.webPageCommandEnabled(nCommand, nTab);
        }
        CNewsPaper* view = homeView(nTab);
        if (!view) return false;
        return nCommand == ID_NEWS_BACK ? view->CanGoBack() : view->CanGoForward();
    };
    // Keys and the mouse: the home tab's web view takes them unless the
    // channel tree or the headline list has the focus.
    parts.pageFilterMessage = [pTab, homeView, isHome](const MSG& msg)
    {
        const CTidewellParts& p = TidewellParts();
        const int current = p.currentTab ? p.currentTab() : 0;
        if (!isHome(current)) return p.webFilterMessage && p.webFilterMessage(msg);
        // Climbs from the focused window through its parents, so focus in a child of the pane
        // counts as well. A pane that does not exist gives false.
        auto focusIn = [](wxWindow* pWindow)
        {
            for (wxWindow* w = pWindow ? wxWindow::FindFocus() : nullptr; w; w = w->GetParent())
                if (w == pWindow) return true;
            return false;
        };
        if (focusIn(pTab->GetChannelPane().GetTree()) ||
            focusIn(pTab->GetHeadlinePane().GetWindow()))
            return false;
        return FilterViewMessage(homeView(current), msg);
    };
    parts.showHistoryMenu = [homeView, isHome](int nButton)
    {
        const CTidewellParts& p = TidewellParts();
        const int current = p.currentTab ? p.currentTab() : 0;
        if (!isHome(current)) return p.webHistoryMenu && p.webHistoryMenu(nButton);
        CNewsPaper* view = homeView(current);
        CNewsToolBar* bar = ReaderToolBar();
        wxMenu menu;
        if (!view || !bar || !view->FillHistoryMenu(&menu, nButton)) return false;
        int chosen = bar->TrackMenuBelow(nButton, menu);
        // The chosen menu id is used as the number of steps: 3 goes three pages back or forward.
        // Zero or less means that nothing was picked, and the result is still true because the
        // menu was shown.
        if (chosen > 0)
        {
            if (nButton == ID_NEWS_BACK)
                view->GoBack(chosen);
            else
                view->GoForward(chosen);
        }
        return true;
    };
    // The home tab is the plug-in window's first tab, the tab without a page
    // object, with image 4 of the strip.
    parts.addHomeTab = [pTab]
    {
        CTabContainer* container = PlugInTabContainer();
        wxWindow* tab = pTab->GetWxWindow();
        // The check for an existing page makes a repeated call harmless: the home tab is added
        // once.
        if (!container || !tab || container->FindPage(HandleFromWxWindow(tab)) >= 0) return;
        CString text = PaneText(102);
        if (text.IsEmpty()) text = "Home";
        // Only the part before the line break becomes the label: "Home\nStart page" would give
        // "Home".
        int lf = text.Find('\n');
        if (lf >= 0) text = text.Left(lf);
        container->AddTab(-1, text, HandleFromWxWindow(tab), true, 4, 0);
    };
    parts.applyReadingSkin = [pTab](bool bRedraw)
    { pTab->GetReadingPane().m_header.ApplySkin(bRedraw); };
    parts.setPageActive = [pTab](LPARAM lPage, bool bActive)
    {
        // The home tab was added with page value 0, so a value other than 0 belongs to a web page
        // tab.
        if (lPage != 0)
        {
            SetWebTabViewActive(lPage, bActive);
            return;
        }
        if (CNewsPaper* view = pTab->GetReadingPane().GetView(); view && view->HasBrowser())
            view->SetActive(bActive);
    };
    InstallTidewellParts(std::move(parts));
    InstallChannelPaneParts(&pTab->GetChannelPane());
    InstallHeadlinePaneParts(&pTab->GetHeadlinePane());
}

namespace
{
// Holds the one home tab of the process, shared by the two callbacks below.
std::unique_ptr<CHomeTab>& ProcessHomeTab()
{
    static std::unique_ptr<CHomeTab> tab;
    return tab;
}
} // namespace

void InstallHomeTabMaker()
{
    CTidewellParts parts = TidewellParts();
    parts.createHomeTab = [](HWND hWndParent, const RECT& rc)
    {
        std::unique_ptr<CHomeTab>& tab = ProcessHomeTab();
        // A tab whose window still exists is kept and the new rectangle is not used; the call
        // counts as a success.
        if (tab && tab->IsWindow()) return true;
        // A tab of an earlier plug-in window is gone with its window.
        if (tab) InstallHomeTabParts(nullptr);
        tab = std::make_unique<CHomeTab>();
        // The callbacks are installed only after the window has been made, so a failed attempt
        // leaves none that point to the deleted tab.
        if (!tab->CreateTab(hWndParent, rc))
        {
            tab.reset();
            return false;
        }
        InstallHomeTabParts(tab.get());
        return true;
    };
    parts.destroyHomeTab = []
    {
        std::unique_ptr<CHomeTab>& tab = ProcessHomeTab();
        if (!tab) return;
        // Has to come before the reset, or the table would keep callbacks to a deleted tab.
        InstallHomeTabParts(nullptr);
        tab.reset();
    };
    InstallTidewellParts(std::move(parts));
}
