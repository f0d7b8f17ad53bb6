// CChannelPane: the channel tree of the home tab. It shows every group,
// sub-group, folder and channel of the feed database with its unread and
// total counts, a site icon per feed and the "Deleted News" entry; it tells
// its parent (by numbered messages to a handle) about every change of
// selection, keeps its labels in step with the database, remembers the
// selection and the expanded groups, and runs the tree's commands with their
// delete and purge jobs (queue "CTD"). In picker mode (the group and folder
// dialogs) it shows plain titles, no counts, no "Deleted News" and no menu.
//
// The pane is a hidden message window (for its commands and for the site
// icons that arrive from other threads) that drives a tree control made or
// attached by its owner; the control draws each item's text through the
// pane, over its own drawing, in the item's colours and font.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/store/channel_tree.h"
#include "feedreader/views/web_site_icon_cache.h"
#include "feedreader/views/web_site_icon_list.h"
#include "platform/base/cstring.h"
#include "platform/ui/resources/icon_handle.h"
#include "platform/ui/messages/window_messages.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <wx/dnd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/font.h>
#include <wx/treectrl.h>

class CChannelPane;
class COpmlDocument;
class wxMenu;
class wxImageList;

// Messages of the tree to its parent, and its own.
enum : UINT
{
    WM_CHANNEL_SELECTED = 2024, // lParam: the selected CChannelNode, or 0
    WM_CHANNEL_NEWSPAPER = 2026,
    WM_CHANNEL_HEADLINES = 2027,
    WM_CHANNEL_TREE_LOADED = 2031,
    WM_PANE_TAB_KEY = 2037, // wParam 1
    WM_CHANNEL_SITE_ICON = 3032,
    WM_CHANNEL_HEADLINES_DROPPED = 3036, // wParam: target ChannelID, lParam: CXmlDataList*
    // Sent when a site's icon reached the tree: wParam the image index,
    // lParam the site's channels (a std::vector<int32_t>*, valid during the call).
    WM_CHANNEL_SITE_ICON_SHOWN = 3103,
    // The auto-expand worker's request to open the hover group.
    WM_CHANNEL_AUTO_EXPAND = 3100
};

// Images of the tree's image list; site icons follow them.
enum ChannelTreeImage
{
    ImageChannel = 0,
    ImageGroupClosed = 1,
    ImageGroupOpen = 2,
    ImageFolder = 3,
    ImageServiceClosed = 4,
    ImageServiceOpen = 5,
    ImageDeletedNews = 6,
    ChannelTreeImageCount = 7
};

// The seven 16 by 16 images above, drawn here.
wxImageList* CreateChannelTreeImages();

// A channel whose last update failed: its title is drawn in this colour
// (when not selected), so that it does not pass for a healthy one; its
// property sheet says so in the same colour.
constexpr COLORREF kClrChannelFailed = RGB(192, 0, 0);

// Text colour and background of an item (Win32 colours; the system colours
// by index through GetSysColor).
struct ChannelItemColours
{
    COLORREF text;
    COLORREF back;
};
ChannelItemColours ChannelItemColoursFor(int nFlags, int nUnread, bool bSelected, bool bFocused,
                                         bool bDropHilite, COLORREF clrRead, COLORREF clrUnread);

// A tree shows an item's label as its tip only while the tree cuts the
// label off at its right edge, as the system's tree does; a row shown whole
// has no tip to cover the rows below the one the pointer rests on.
void ShowTreeTipsForCutLabels(wxTreeCtrl& tree);

// "title (unread/total)".
CString ChannelCountLabel(const char* pszTitle, long nUnread, long nTotal);
// A label as the screen shows it: converted from its code page, invalid
// bytes shown as escapes and control characters as blanks.
wxString ChannelDisplayText(const CString& label, int nCodePage);

class CChannelPane;

// The data of a "CTD" job: what the worker needs, copied when the job is
// queued; the tree is the UI thread's.
class CChannelThreadData : public CThreadObjectData
{
public:
    CChannelPane* m_pPane = nullptr; // read by the completion only
    enum : short
    {
        KindDelete = 1,
        KindPurge = 2
    };
    short m_nKind = 0;
    long m_nChannelId = 0;
    bool m_bIsGroup = false;
    bool m_bAutomatic = false;
    bool m_bPermanently = false;
    long m_nDays = 0;
    // Delete: the entry the reload selects (the parent's ChannelID, or the
    // entry's own at the top level), taken when the job is queued, so that
    // no tree item has to outlive a reload.
    long m_nSelectAfter = 0;
    // Set by the worker when the database change succeeded.
    bool m_bSucceeded = false;
};

// The tree control of a channel pane: the generic tree, with each item's
// text drawn again by the pane after the control has painted.
class CChannelTreeCtrl : public wxTreeCtrl
{
public:
    CChannelTreeCtrl(wxWindow* pParent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    void SetPane(CChannelPane* pPane) { m_pPane = pPane; }
    // The drop target highlight, remembered for the drawing.
    void SetItemDropHighlight(const wxTreeItemId& item, bool bHighlight = true) override;
    bool IsDropHighlighted(const wxTreeItemId& item) const { return item == m_dropHilite; }
    const wxTreeItemId& GetDropHighlight() const { return m_dropHilite; }

private:
    void OnPaint(wxPaintEvent& event);
    CChannelPane* m_pPane = nullptr;
    wxTreeItemId m_dropHilite;
};

class CChannelPane : public CMessageWindow, public IChannelTreeSink
{
public:
    CChannelPane();
    ~CChannelPane() override;
    CChannelPane(const CChannelPane&) = delete;
    CChannelPane& operator=(const CChannelPane&) = delete;

    // Makes the tree control as a child of a wx window; the pane's messages
    // go to hWndNotify (may be null).
    bool Create(wxWindow* pParent, HWND hWndNotify, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    // Takes over a tree control made by a dialog.
    void Attach(CChannelTreeCtrl* pTree, HWND hWndNotify);
    CChannelTreeCtrl* GetTree() const { return m_pTree; }
    void SetPicker(bool bPicker, bool bGroupsOnly);
    bool IsPicker() const { return m_bPicker; }
    bool IsLoaded() const { return m_bLoaded; }

    // ---- loading, labels and counts ----
    void InitTree();
    void LoadOnce();
    void Reload(long nSelectId);
    void RefreshCounts(bool bReload, bool bOnlyDirty);
    void RefreshChannelCounts(long nChannelId);
    // The selected entry; false, outputs untouched, without a selection.
    bool GetSelectedInfo(long& nId, bool& bIsGroup, int& nTypeEx);
    long GetSelectedGroupId() const;
    // The labels from the top group down to the entry last reported by
    // GetSelectedInfo, joined by backslashes.
    const CString& GetSelectionPath() const { return m_strSelectionPath; }
    long GetSelectedId() const { return m_nSelectedId; }
    void SaveState();
    void CreateFonts();
    void ResetFonts();

    // The item of a ChannelID (depth first), invalid when there is none.
    wxTreeItemId FindItem(long nChannelId) const;
    CChannelNode* GetNode(const wxTreeItemId& item) const;
    // The ChannelIDs of the expanded items, in display order.
    std::vector<long> GetExpandedIds() const;
    void RestoreExpandedGroups(const char* pszIds);

    // ---- commands and jobs (channel_pane_commands.cpp) ----
    void OnCommand(UINT nId);
    // The context menu of the selected item (null in picker mode or without
    // a selection); the caller owns it.
    wxMenu* BuildContextMenu() const;
    void ShowContextMenu(wxPoint ptScreen);
    void UpdateChannels(bool bAll);
    void EditSelected(ChannelSheet kind);
    void MoveSelected();
    void MergeSelected();
    bool MoveToGroup(long nId, long nTargetGroupId);
    bool MergeGroup(long nSourceGroupId, long nTargetGroupId);
    void NewGroup();
    void NewFolder();
    void MarkAll(int nHow);
    void PurgeSelected();
    // Asks first for the commands 32795, 32797 and 32871; 0 asks nothing.
    void DeleteSelected(UINT nCommand = 0);
    long NewChannel(int nKind, const char* pszText);
    long NewChannelFromText(const char* pszText);
    // Compares an online group with the service's current list: entries
    // below it that the list no longer holds are marked unavailable, listed
    // ones lose the mark; changed counts are recomputed.
    void Resynchronize(long nGroupId, COpmlDocument& list);
    // Import OPML: with the new-channel wizard its OPML page; without it,
    // the open dialog, then every feed of the chosen file is fetched and
    // stored below the selected group. The id of the last channel stored,
    // 0 for none.
    long ImportOpml();
    long ImportOpmlFile(const char* pszPath);
    bool ExportOpml();
    // Rename: the selected entry's title becomes editable in place; the
    // edit's end stores it (RenameEntry).
    void RenameSelected();
    // Stores a new title for the item's entry and relabels it; an empty
    // title is refused, any other is stored whole.
    bool RenameEntry(const wxTreeItemId& item, const CString& strTitle);
    // Queues a "CTD" job for the selected item; false without one.
    bool QueueJob(short nKind, bool bAutomatic, bool bPermanently, long nDays);

    // The worker of the "CTD" jobs: the database work on the worker thread
    // from the job's data alone, the tree's part on the UI thread.
    static CThreadObject& ChannelJob();
    void OnJobDone(CChannelThreadData& data);

    // IChannelTreeSink
    Item InsertTreeItem(Item parent, const char* text, int image, int selectedImage,
                        std::unique_ptr<ChannelTreeData> data) override;
    bool IsGroupsOnly() const override { return m_bGroupsOnly; }
    bool IsPlainLabels() const override { return m_bPicker; }
    // The index of the site's icon in the tree's image list; 0 while the
    // icon cache has none (then it is fetched, and the tree takes it when it
    // arrives).
    int GetSiteIconImage(const char* address) override;
    // Which site icon sits at which index of the tree's image list.
    const CWebSiteIconList& GetSiteIconList() const { return m_siteIconList; }

    // ---- drag and drop (channel_pane_drag.cpp) ----
    // Starts a drag of the item's entry as a channel reference.
    void BeginDrag(const wxTreeItemId& item);
    // The effect of a drag over a client point: this tree's own drags move
    // into other groups (Ctrl: copy, which merges groups); drags from
    // elsewhere (headlines) go onto channels and folders that are not
    // selected. Highlights a valid target and starts the auto-expand wait
    // over a group.
    wxDragResult DragOver(bool bCtrl, const wxPoint& ptClient, wxDragResult def);
    void DragLeave();
    // A drop of a reference list's text at a client point.
    void Drop(const CString& strText, bool bCtrl, const wxPoint& ptClient);
    const wxTreeItemId& GetDragItem() const { return m_dragItem; }
    // Runs the drag loop; tests replace it. True when the drop reported an
    // effect.
    std::function<bool(const CString& strText)> m_runDrag;

    // A site icon from the icon cache's thread: posts it to the UI thread.
    void OnSiteIcon(const char* pszPageUrl, HICON hIcon);

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Draws the text of every visible item (the tree control's paint).
    void DrawItems(wxDC& dc);

private:
    struct SiteIconRecord;

    void BindTree();
    long NewChannelResultOf(const NewChannelResult& result);
    // Names the feeds an import could not fetch in one message (none: nothing).
    void ReportImportFailures(const std::vector<CString>& failed);
    // The status bar's title after the selected entry was renamed.
    void ShowRenamedInStatusBar(const wxTreeItemId& item);
    void LoadTree();
    void RefreshItem(const wxTreeItemId& item, bool bReload, bool bOnlyDirty);
    void RefreshChannel(const wxTreeItemId& item, bool bReload, bool bOnlyDirty);
    void UpdateLabel(const wxTreeItemId& item);
    void ApplyItemFont(const wxTreeItemId& item, const CChannelNode& node);
    void ExpandAndSelect(const wxTreeItemId& parent, const std::vector<long>& ids, long nSelectId);
    void CollectExpanded(const wxTreeItemId& parent, std::vector<long>& ids) const;
    wxTreeItemId FindBelow(const wxTreeItemId& parent, long nChannelId) const;
    void MarkItem(const wxTreeItemId& item, int nHow);
    void HandleSiteIcon(SiteIconRecord* pRecord);
    void DrawItem(wxDC& dc, const wxTreeItemId& item, bool bFocused);
    LRESULT SendToParent(UINT uMsg, WPARAM wParam, LPARAM lParam) const;
    wxWindow* OwnerWindow() const;

    void OnSelChanging(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnExpanded(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnTreeDestroyed(wxWindowDestroyEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);

    void OnBeginDrag(wxTreeEvent& event);
    void StartAutoExpand();
    void AutoExpandWorker();

    CChannelTreeCtrl* m_pTree = nullptr;
    HWND m_hWndNotify = nullptr;
    wxTreeItemId m_dragItem;
    // Written by the UI thread, read by the auto-expand worker.
    std::atomic<void*> m_hoverItem{nullptr};
    std::atomic<int> m_nHoverDelay{0};
    std::thread m_expandWorker;
    bool m_bDropTarget = false;
    // The item whose title is being edited in place (Rename).
    wxTreeItemId m_renameItem;
    wxImageList* m_pImages = nullptr; // owned by the tree once given to it
    CWebSiteIconList m_siteIconList;
    bool m_bLoaded = false;
    bool m_bJobsQueued = false;
    bool m_bPicker = false;
    bool m_bGroupsOnly = false;
    long m_nSelectedId = 1;
    CString m_strSelectionPath;
    wxFont m_normalFont;
    wxFont m_unreadFont;
    COLORREF m_clrRead = 0xFF000000;
    COLORREF m_clrUnread = 0xFF000000;
    // Told by the icon cache's thread; withdrawn first when the pane goes.
    CAutoWebSiteIconSink m_siteIconSink{[this](const char* pszIconUrl, HICON hIcon)
                                        { OnSiteIcon(pszIconUrl, hIcon); }};
};

// The id of a tree command in the pane's menus (wx menu ids stay below
// 0x7FFF), and back.
int ChannelMenuId(UINT nCommand);
UINT ChannelCommandOfMenuId(int nMenuId);

// Fills the plug-in's channel tree entries (load, reload, counts, save
// state, new channel, update, new folder and group, fonts) with the pane;
// null empties them. The other entries are kept.
void InstallChannelPaneParts(CChannelPane* pPane);
