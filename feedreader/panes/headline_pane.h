// CHeadlinePaneEx: the headline list of the home tab. It shows the items of
// the channel, folder or group the tree selected in five date sections, the
// result of a search or the latest news in one section, on the list-tree
// control. Only the first section is read at once; the others show counts
// that "STD" jobs compute on a worker and are read when expanded. A headline
// that keeps the focus for 250 ms is previewed (2025 or 2028 to the home
// tab), and an unread one is marked read after the configured delay. It is
// the store's headline sink, the source of headline drags and forwards the
// links of its selection to the plug-in window.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/panes/list_tree_ctrl.h"
#include "feedreader/store/headline_list.h"
#include "platform/base/cstring.h"
#include "platform/ui/window_messages.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXmlDataList;
class wxDataObject;

// Messages of the headline list to the home tab and the plug-in window.
enum : UINT
{
    WM_HEADLINE_PREVIEW = 2025,
    WM_HEADLINE_NEWSPAPER = 2026,
    WM_HEADLINE_PREVIEW_LINK = 2028,
    WM_HEADLINE_SECTION = 2029,
    WM_HEADLINE_ENCLOSURE = 2030,
    WM_HEADLINE_TAB_KEY = 2037,
    WM_HEADLINES_DROPPED = 3036,
    WM_PLUGIN_OPEN_LINK_TAB = 3024,
    WM_PLUGIN_OPEN_LINK = 3023,
    WM_PLUGIN_OPEN_LINK_AT = 3039,
    WM_PLUGIN_STATUS_TEXT = 3038,
};

// Images of the headline list's strip (16 x 16, drawn in code).
enum HeadlineImage
{
    HeadlineSortDown = 2,
    HeadlineSortUp = 3,
    HeadlineHeaderImportance = 4,
    HeadlineHeaderEnclosure = 5,
    HeadlineImportant = 7,
    HeadlineEnclosure = 8,
    HeadlineUnread = 9,
    HeadlineHeaderRead = 10,
    HeadlineFlagOff = 33,
    HeadlineFlagOn = 34,
    HeadlineArchived = 42,
    HeadlineNotArchived = 43,
    HeadlineRead = 44,
    HeadlineLeafOdd = 45,
    HeadlineLeafEven = 46,
    HeadlineDelete = 48,
    HeadlineImageCount = 49
};
wxImageList* CreateHeadlineImages();

// The program-wide column table (10 rows) and the tool-tip table.
CColumnHeader::ColumnDef* HeadlineColumns();
constexpr int HeadlineColumnCount = 10;
// The header position of a column among the visible rows, -1 when hidden.
int HeadlineColumnPosition(int columnId);
// The tool-tip text numbers of a column for its off and on state; false for
// a column without tips.
bool HeadlineTipTexts(int columnId, UINT& off, UINT& on);

// The date sections of a view shown at the instant now, in local time: the
// days and months of the calendar, each bound at local midnight.
std::vector<HeadlineSection> BuildDateSectionsAt(time_t now);

// The payload of a row: a headline or a section.
class CHeadlineRow : public ListTree::CTreeItemData
{
public:
    std::shared_ptr<HeadlineItemEx> item;
    std::shared_ptr<HeadlineSection> section;
};

class CHeadlinePaneEx;

// The sort rule of the headline list: numbers for the flag and time
// columns, texts byte by byte for Headline and Source, nothing else.
class COMP_HEADLINE
{
public:
    COMP_HEADLINE(int column, int direction);
    bool operator()(const ListTree::ItemPtr& a, const ListTree::ItemPtr& b) const;

private:
    int m_column;
    int m_direction;
    int m_position;
};

// The data of an "STD" job.
class CSectionThreadData : public CThreadObjectData
{
public:
    long m_nId = 0;
    bool m_bIsGroup = false;
    ListTree::ItemPtr m_section;
    // Written by the worker.
    bool m_bCounted = false;
    long m_nTotal = 0;
    long m_nUnread = 0;
};

class CHeadlinePaneEx : public ListTree::CListTreeCtrl<CHeadlinePaneEx, COMP_HEADLINE, 3>,
                        public CMessageWindow,
                        public CThreadObject,
                        public IHeadlineSink
{
public:
    enum
    {
        ModeNone = 0,
        ModeChannel = 1,
        ModeSearch = 2,
        ModeLatest = 3
    };
    enum : UINT_PTR
    {
        TimerMarkRead = 2,
        TimerPreview = 3
    };

    CHeadlinePaneEx();
    ~CHeadlinePaneEx() override;

    // Makes the list's window in the parent: images, leaf icons, columns
    // and tip texts. Messages for the home tab go to hWndNotify.
    bool Create(wxWindow* parent, HWND hWndNotify, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    // First showing: fonts, the drop target, and the status-bar title from now on.
    void Initialize();
    void CreateColumns();
    void CreateFonts();
    void ResetFonts();

    // ---- views ----
    void ShowChannel(long id, bool isGroup, int typeEx);
    // The search of the find dialog (run elsewhere) with its criteria.
    void ShowFindResults(const CString& text, int field, int scope);
    void ShowLatestNews(long channelId);
    void PrepareDateSections(long id, bool isGroup, int typeEx);
    bool ComposeSectionNewspaper(size_t index, CString& page);
    void SetSiteIconList(wxImageList* list);
    void LoadSections(bool redraw);
    void BuildDateSections();
    void ToggleAutoPreview();
    bool ToggleAutoNavigate();

    // ---- sections ----
    void UpdateSectionLabel(const ListTree::ItemPtr& section);
    void RecountSection(const ListTree::ItemPtr& section, bool queue);
    void RecountSections(const std::vector<ListTree::ItemPtr>& sections);
    void AdjustSectionCounts(const ListTree::ItemPtr& section, int change, bool read);

    // ---- marking, links, drags (headline_pane_links.cpp) ----
    // Writes the read mark of a headline and shows it.
    bool SetRead(const ListTree::ItemPtr& row, bool read);
    void OpenLink(const ListTree::ItemPtr& row);
    void CollectSelected(CXmlDataList& list) const;
    bool CanBeginDrag(const ListTree::ItemPtr& item);
    bool FillDragData(const ListTree::ItemPtr& item, CString& text);
    bool DoDrag(const ListTree::ItemPtr& item);
    void SendSelectedLinks(UINT message);
    void ForwardLinks(UINT message, const CXmlDataList& list, LPARAM argument);

    // ---- state ----
    int GetMode() const { return m_mode; }
    long GetCurrentId() const { return m_currentId; }
    const CString& GetTitle() const { return m_title; }
    const std::vector<HeadlineSection>& GetSectionDefs() const { return m_sections; }
    const ListTree::ItemPtr& GetDragItem() const { return m_dragItem; }
    static CHeadlineRow* RowOf(const ListTree::ItemPtr& item);
    static HeadlineItemEx* HeadlineOf(const ListTree::ItemPtr& item);
    static HeadlineSection* SectionOf(const ListTree::ItemPtr& item);

    // The instant the date sections are built for; tests fix it.
    std::function<time_t()> m_now = [] { return time(nullptr); };
    // The connectivity test of the link preview; tests fix it.
    std::function<bool()> m_isConnected;
    // Runs the drag (the window system's drag loop); tests replace it and
    // answer whether the drop reported an effect.
    std::function<bool(const CString& text)> m_runDrag;

    // The list-tree hooks.
    void OnFocusChanged(ListTree::ItemPtr item) override;
    void OnItemExpanding(ListTree::ItemPtr item) override;
    void OnItemDblClick(ListTree::ItemPtr item) override;
    void OnBeginDrag(ListTree::ItemPtr item) override;
    bool OnGetToolTip(std::string& text) override;
    static bool GetItemText(const std::string& text, const ListTree::CTreeItemData* data,
                            std::string& out);

    // IHeadlineSink
    void AddHeadline(const std::shared_ptr<HeadlineSection>& section,
                     const std::shared_ptr<HeadlineItemEx>& item,
                     const std::vector<HeadlineCell>& cells, const CString& preview,
                     int style) override;
    bool HasSiteIcons() const override { return m_siteIcons != nullptr; }

    // The "STD" job: counts on the worker, the label on the UI thread.
    void Run(CThreadObjectData* pData) override;
    void Done(CThreadObjectData* pData) override;

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // A header click sorts, then the header shows the new sort arrow.
    void HandleHeaderClick(int position) override;

    // Sends a message to the home tab.
    LRESULT SendToParent(UINT uMsg, WPARAM wParam, LPARAM lParam) const;

private:
    HeadlineView MakeView() const;
    void QueueCount(const ListTree::ItemPtr& section);
    void ShowTitleInStatusBar();
    void PreviewFocus();
    void UpdateHeaderDecorations();
    void OnSetCursor(wxSetCursorEvent& event);

    HWND m_hWndNotify = nullptr;
    int m_mode = ModeNone;
    // Read by the count jobs on their worker.
    std::atomic<long> m_currentId{0};
    bool m_isGroup = false;
    int m_typeEx = 0;
    CString m_searchText;
    int m_searchField = 0;
    int m_searchScope = 0;
    long m_latestArgument = 0;
    bool m_siteIconTitles = false;
    wxImageList* m_siteIcons = nullptr;
    CString m_title;
    bool m_created = false;
    bool m_jobsQueued = false;
    UINT m_markDelay = 0;
    std::vector<HeadlineSection> m_sections;
    std::vector<std::string> m_tipTexts;
    // The section row being filled by the database.
    ListTree::ItemPtr m_filling;
    ListTree::ItemPtr m_dragItem;
    CPoint m_dragStart;
};

// Fills the plug-in's headline list entries (latest news, fonts) with the
// list; null empties them. The find dialog's entry stays empty.
void InstallHeadlinePaneParts(CHeadlinePaneEx* pPane);
