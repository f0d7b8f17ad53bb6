// CHeadlinePaneEx: the headline list of the home tab. It shows the items of
// the channel, folder or group the tree selected in five date sections, the
// result of a search or the latest news in one section, on the list-tree
// control. Only the first section is read at once; the others show counts
// that "STD" jobs compute on a worker and are read when expanded. A section
// lists its items when it is read, but makes their rows a page at a time as
// painting, scrolling or keys reach them, so that a section of 100,000
// headlines opens as fast as one of a few hundred. A headline
// that keeps the focus for 250 ms is previewed (2025 or 2028 to the home
// tab), and an unread one is marked read after the configured delay. It is
// the store's headline sink, the source of headline drags and forwards the
// links of its selection to the plug-in window.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/panes/list_tree_ctrl.h"
#include "feedreader/store/headline_list.h"
#include "feedreader/views/web_site_icon_list.h"
#include "platform/base/cstring.h"
#include "platform/ui/messages/window_messages.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/dnd.h>

class CXmlDataList;
class wxDataObject;
class wxMenu;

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

// The payload of a row: a headline or a section. A read section keeps the
// list of its items; the first `made` of them have rows.
class CHeadlineRow : public ListTree::CTreeItemData
{
public:
    std::shared_ptr<HeadlineItemEx> item;
    std::shared_ptr<HeadlineSection> section;
    std::vector<HeadlineRef> refs;
    size_t made = 0;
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

class CHeadlinePaneEx;

// The data of an "STD" job. The worker reads only what was copied here when
// the job was queued; the list and its rows are the UI thread's.
class CSectionThreadData : public CThreadObjectData
{
public:
    CHeadlinePaneEx* m_pPane = nullptr; // read by the completion only
    long m_nId = 0;
    bool m_bIsGroup = false;
    long m_nFrom = 0;
    long m_nTo = 0;
    ListTree::ItemPtr m_section;
    // Written by the worker.
    bool m_bCounted = false;
    long m_nTotal = 0;
    long m_nUnread = 0;
};

class CHeadlinePaneEx : public ListTree::CListTreeCtrl<CHeadlinePaneEx, COMP_HEADLINE, 3>,
                        public CMessageWindow,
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
    // The image list of site icons, and which site sits at which index.
    void SetSiteIconList(wxImageList* list, const CWebSiteIconList* pIndexes = nullptr);
    void LoadSections(bool redraw);
    void BuildDateSections();
    void ToggleAutoPreview();
    bool ToggleAutoNavigate();

    // ---- sections ----
    void UpdateSectionLabel(const ListTree::ItemPtr& section);
    void RecountSection(const ListTree::ItemPtr& section, bool queue);
    void RecountSections(const std::vector<ListTree::ItemPtr>& sections);
    // change -1: an item left (read: it was read); 1: an item turned read or unread.
    void AdjustSectionCounts(const ListTree::ItemPtr& section, int change, bool read);

    // ---- marking, links, drags (headline_pane_links.cpp) ----
    // Shows the read mark of a headline; with write it is stored first, the
    // section's unread count follows and the plug-in window is told (3035).
    // False for a row that is no headline or a failed write.
    bool SetRead(const ListTree::ItemPtr& row, bool read, bool write = true);
    void OpenLink(const ListTree::ItemPtr& row);
    void CollectSelected(CXmlDataList& list) const;
    bool CanBeginDrag(const ListTree::ItemPtr& item);
    bool FillDragData(const ListTree::ItemPtr& item, CString& text);
    bool DoDrag(const ListTree::ItemPtr& item);
    // The picture that follows the pointer in a drag of the row.
    wxBitmap DragImage(const ListTree::ItemPtr& item);
    void SendSelectedLinks(UINT message);
    void ForwardLinks(UINT message, const CXmlDataList& list, LPARAM argument);

    // ---- commands, menus and keys (headline_commands.cpp) ----
    // The menu commands of the headline rows.
    enum : UINT
    {
        CmdOpenNewWindow = 32771,
        CmdImportant = 32774,
        CmdRead = 32775,
        CmdUnread = 32776,
        CmdArchived = 32779,
        CmdUnarchived = 32780,
        CmdDelete = 32783,
        CmdNewspaper = 32799,
        CmdUnimportant = 32807,
        CmdSetFlag = 32808,
        CmdClearFlag = 32809,
        CmdMove = 32834,
        CmdLatestNews = 32836,
        CmdOpenBrowser = 32842,
        CmdSendMail = 32874,
        CmdSectionRead = 32921,
        CmdSectionUnread = 32922,
        CmdSectionNewspaper = 32925,
        CmdUndelete = 32926
    };
    bool SetArchived(const ListTree::ItemPtr& row, bool archived, bool write);
    bool SetFlag(const ListTree::ItemPtr& row, int flag, bool write);
    bool SetImportance(const ListTree::ItemPtr& row, int importance, bool write);
    // Deletes the headline's row; with write the item goes to "Deleted News"
    // first, or for good when it is in "Deleted News" already.
    bool RemoveHeadline(const ListTree::ItemPtr& row, bool write);
    // A command on the selected headlines (or, for Move with a list, on the
    // listed ones that are rows here): the rows change, then one write.
    void OnItemCommand(UINT command, long argument = 0, const CXmlDataList* list = nullptr);
    // A command on the focus row when it is a section.
    void OnSectionCommand(UINT command);
    void MarkSection(const ListTree::ItemPtr& section, bool read, bool write);
    // The headline row of an item, null when the list has none.
    ListTree::ItemPtr FindItem(long itemId) const;
    // Forwards the links of a headline list text with the message.
    void OpenHeadlineLinks(UINT message, const char* text);
    // Mails the selected headlines' links as an attached HTML page.
    void SendByEmail();
    // Writes the mail page of the selected headlines to the file; false
    // when it cannot be written. subject is the first title, with " etc..."
    // when there are more.
    bool WriteMailPage(const char* path, CString& subject) const;
    // The context menus: 134 for a headline row, 822 for a section row,
    // with the entries greyed that the view does not allow.
    wxMenu* BuildContextMenu(bool section) const;
    // The column chooser's menu: one checked entry per visible column.
    wxMenu* BuildColumnMenu() const;
    // Shows or hides the column of that table row and lays the header out
    // again in table order.
    void ToggleColumn(int tableRow);
    // A drag over the list and a drop on it (client point, Ctrl state).
    wxDragResult OnDragOver(const CPoint& client, bool ctrl, wxDragResult offered);
    void OnDrop(const CString& text, const CPoint& screen, bool ctrl);
    // The folder picker of Move; tests replace it. False when cancelled.
    std::function<bool(long& target)> m_pickFolder;
    // Shows a popup menu at a client point and answers the chosen command
    // (0 for none); tests replace it.
    std::function<int(wxMenu& menu, const wxPoint& client)> m_trackMenu;

    void OnItemKeyDown(int vk, ListTree::ItemPtr item) override;
    void OnItemRClick(ListTree::ItemPtr item, const ListTree::HitInfo& info) override;
    void OnItemClick(ListTree::ItemPtr item, const ListTree::HitInfo& info) override;
    void HandleKey(int vk, bool ctrl, bool shift) override;

    // ---- state ----
    int GetMode() const { return m_mode; }
    long GetCurrentId() const { return m_currentId; }
    const CString& GetTitle() const { return m_title; }
    const CString& GetSearchText() const { return m_searchText; }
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
    // Makes the rows of the next page of a read section's listed items (of
    // all of them with all set), in the listed order.
    void MakeSectionRows(const ListTree::ItemPtr& section, bool all);
    // The rows a section makes at a time: more than a window shows.
    static constexpr size_t kRowsPerPage = 200;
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
    // A site's icon arrived at that image index for these channels: their
    // rows that show site icons take it.
    void ShowSiteIcon(const std::vector<int32_t>& channelIds, int nImage);
    int GetSiteIconImage(const char* address) override
    {
        return m_pSiteIconIndexes ? m_pSiteIconIndexes->FindIconIndex(address) : 0;
    }

    // The worker of the "STD" jobs: counts on the worker from the job's data
    // alone, the label on the UI thread.
    static CThreadObject& SectionCountJob();

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // A header click sorts, then the header shows the new sort arrow.
    void HandleHeaderClick(int position) override;

    // Sends a message to the home tab.
    LRESULT SendToParent(UINT uMsg, WPARAM wParam, LPARAM lParam) const;

private:
    HeadlineView MakeView() const;
    void QueueCount(const ListTree::ItemPtr& section);
    void OnSectionCounted(CSectionThreadData& data);
    void ShowTitleInStatusBar();
    void PreviewFocus();
    void UpdateHeaderDecorations();
    void OnSetCursor(wxSetCursorEvent& event);
    void OnHeaderRightClick(wxHeaderCtrlEvent& event);
    // Whether deleting the item destroys it: only items of "Deleted News".
    static bool IsPermanentDelete(const HeadlineItemEx& item);
    int TrackMenu(wxMenu& menu, const wxPoint& client);
    // WM_COMMAND and 3036; false for any other message.
    bool HandleCommandMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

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
    const CWebSiteIconList* m_pSiteIconIndexes = nullptr;
    CString m_title;
    bool m_created = false;
    bool m_jobsQueued = false;
    UINT m_markDelay = 0;
    std::vector<HeadlineSection> m_sections;
    std::vector<std::string> m_tipTexts;
    // A row as the database handed it, until its page is put in order.
    struct PageRow
    {
        std::shared_ptr<HeadlineItemEx> item;
        std::vector<HeadlineCell> cells;
        CString preview;
        int style = 0;
    };
    void InsertHeadline(const ListTree::ItemPtr& section, const PageRow& row);
    // The section row being filled by the database, and the page its rows
    // are gathered in (by ItemID) while one is made.
    ListTree::ItemPtr m_filling;
    std::map<int32_t, PageRow>* m_page = nullptr;
    ListTree::ItemPtr m_dragItem;
    CPoint m_dragStart;
    bool m_keyCtrl = false;
};

// Registers the list's drop target on its window.
void InstallHeadlineDropTarget(CHeadlinePaneEx* pane);

// Fills the plug-in's headline list entries (latest news, fonts, the find
// dialog whose search the list shows) with the list; null empties them.
void InstallHeadlinePaneParts(CHeadlinePaneEx* pPane);
