// The channel tree's commands: the context menus, update, view, edit, move
// and merge, new entries and channels, marking, and the delete and purge
// jobs of the queue "CTD" (database work on the job's worker, the tree's
// reload or recount in the completion on the UI thread).
#include "feedreader/engine/opml_jobs.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/engine/update_news_bot.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/news_database.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <strings.h>

namespace
{
// The Menu values select a popup, in the language file or in BuiltInMenu alike. The Ids values are
// text ids: the two progress ones go to the job queue with the task, the others are looked up
// through PaneText.
enum : UINT
{
    MenuGroup = 141,
    MenuDeletedNews = 823,
    MenuFolder = 188,
    MenuChannel = 139,
    IdsDeletionProgress = 307,
    IdsPurgeProgress = 308,
    IdsDeleteGroupCaption = 369,
    IdsDeleteFolderCaption = 370,
    IdsDeleteChannelCaption = 371,
    IdsDeleteChannel = 500,
    IdsDeleteGroup = 501,
    IdsDeleteFolder = 546,
    IdsSubscribed = 820,
    IdsSubscribeCaption = 821
};

// One action can have an id for each kind of entry; OnCommand brings most of these together again.
// The three delete ids must stay distinct, because DeleteSelected picks its question by them, and
// so must the three properties ids, which each open another sheet.
enum : UINT
{
    CmdUpdate = 32784,
    CmdUpdateGroup = 32813,
    CmdNewspaper = 32789,
    CmdNewspaperGroup = 32801,
    CmdHeadlines = 32790,
    CmdHeadlinesGroup = 32800,
    CmdRenameChannel = 32785,
    CmdPropertiesChannel = 32788,
    CmdRenameFolder = 32839,
    CmdPropertiesFolder = 32840,
    CmdRenameGroup = 32793,
    CmdPropertiesGroup = 32812,
    CmdMove = 32786,
    CmdMoveGroup = 32794,
    CmdMerge = 32816,
    CmdNewChannel = 32802,
    CmdResync = 32889,
    CmdNewGroup = 32803,
    CmdNewFolder = 32838,
    CmdMarkRead = 32865,
    CmdMarkUnread = 32862,
    CmdMarkArchived = 32863,
    CmdMarkUnarchived = 32864,
    CmdPurgeGroup = 32810,
    CmdPurge = 32811,
    CmdDeleteGroup = 32795,
    CmdDeleteChannel = 32797,
    CmdDeleteFolder = 32871
};

// Command ids such as 32784 lie above 0x7FFF (32767), the limit for wx menu ids, so each goes
// through ChannelMenuId. Code that later finds or enables an entry has to use the same mapping.
void Append(wxMenu* menu, UINT nCommand, const char* pszText)
{
    menu->Append(ChannelMenuId(nCommand), pszText);
}

// Each call makes a new submenu, since a wxMenu can hang in one parent only; AppendSubMenu hands
// its ownership to the given menu.
void AppendMarkMenu(wxMenu* menu)
{
    auto* mark = new wxMenu;
    Append(mark, CmdMarkRead, "Mark All as Read");
    Append(mark, CmdMarkUnread, "Mark All as Unread");
    Append(mark, CmdMarkArchived, "Mark All as Archived");
    Append(mark, CmdMarkUnarchived, "Mark All as Unarchived");
    menu->AppendSubMenu(mark, "Mark");
}

// The plug-in's own popup menus, used when the language file has none: one
// top-level entry whose submenu is the popup.
wxMenu* BuiltInMenu(UINT nId)
{
    // Until AppendSubMenu is called below, nothing else owns this popup, so the path for an
    // unknown id has to delete it itself.
    auto* popup = new wxMenu;
    switch (nId)
    {
    case MenuChannel:
        Append(popup, CmdUpdate, "&Update");
        popup->AppendSeparator();
        Append(popup, CmdNewspaper, "View Newspaper");
        Append(popup, CmdHeadlines, "View Headlines");
        popup->AppendSeparator();
        AppendMarkMenu(popup);
        popup->AppendSeparator();
        Append(popup, CmdMove, "Move");
        Append(popup, CmdPurge, "Purge Channel");
        Append(popup, CmdDeleteChannel, "Delete Channel");
        popup->AppendSeparator();
        Append(popup, CmdRenameChannel, "Rename");
        Append(popup, CmdPropertiesChannel, "Properties");
        break;
    // Folders share the view, move and purge ids with channels, but have their own delete, rename
    // and properties ids. There is no update entry here, so a search of this menu for CmdUpdate
    // finds nothing.
    case MenuFolder:
        Append(popup, CmdNewspaper, "View Newspaper");
        Append(popup, CmdHeadlines, "View Headlines");
        popup->AppendSeparator();
        AppendMarkMenu(popup);
        popup->AppendSeparator();
        Append(popup, CmdMove, "Move");
        Append(popup, CmdPurge, "Purge Folder");
        Append(popup, CmdDeleteFolder, "Delete Folder");
        popup->AppendSeparator();
        Append(popup, CmdRenameFolder, "Rename");
        Append(popup, CmdPropertiesFolder, "Properties");
        break;
    case MenuGroup:
        Append(popup, CmdUpdateGroup, "Update All");
        popup->AppendSeparator();
        Append(popup, CmdNewspaperGroup, "View Newspaper");
        Append(popup, CmdHeadlinesGroup, "View Headlines");
        popup->AppendSeparator();
        Append(popup, CmdNewChannel, "New Channel");
        Append(popup, CmdNewGroup, "New Group");
        Append(popup, CmdNewFolder, "New Folder");
        Append(popup, CmdResync, "Re-Synchronize");
        popup->AppendSeparator();
        AppendMarkMenu(popup);
        popup->AppendSeparator();
        Append(popup, CmdMoveGroup, "Move");
        Append(popup, CmdMerge, "Merge");
        Append(popup, CmdPurgeGroup, "Purge Group");
        Append(popup, CmdDeleteGroup, "Delete Group");
        popup->AppendSeparator();
        Append(popup, CmdRenameGroup, "Rename");
        Append(popup, CmdPropertiesGroup, "Properties");
        break;
    // The "Deleted News" entry offers marking and purging only; RenameSelected and RenameEntry
    // refuse it as well.
    case MenuDeletedNews:
        AppendMarkMenu(popup);
        popup->AppendSeparator();
        Append(popup, CmdPurge, "Purge");
        break;
    default:
        delete popup;
        return nullptr;
    }
    // The popup is wrapped in a one-entry menu so that it has the shape TakeFirstSubMenu expects,
    // the same as for a menu from the language file.
    auto* menu = new wxMenu;
    menu->AppendSubMenu(popup, "popup");
    return menu;
}

} // namespace

// Takes ownership of the given menu and deletes it in every case; the caller gets the first
// submenu, now free of any parent, and owns that. A menu without a submenu gives null, as does a
// null menu.
wxMenu* TakeFirstSubMenu(wxMenu* menu)
{
    if (!menu) return nullptr;
    wxMenu* sub = nullptr;
    for (size_t i = 0; i < menu->GetMenuItemCount() && !sub; ++i)
    {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (!item || !item->GetSubMenu()) continue;
        // Remove only detaches the item from the menu. The item still owns its submenu and would
        // delete it in its destructor, so the submenu is taken out of the item before the item is
        // deleted, and its parent pointer is cleared because the parent is deleted below.
        item = menu->Remove(item);
        sub = item->GetSubMenu();
        item->SetSubMenu(nullptr);
        sub->SetParent(nullptr);
        delete item;
    }
    delete menu;
    return sub;
}

// ---- menus ---------------------------------------------------------------------------------

int ChannelMenuId(UINT nCommand)
{
    return SRMLMenuItemId(nCommand);
}

UINT ChannelCommandOfMenuId(int nMenuId)
{
    return SRMLCommandOfMenuItem(nMenuId);
}

// Picks the menu by the kind of the selected entry, takes it from the language file or the
// built-in set, and then greys what cannot run now. The order of the tests matters: a service
// group is a group first and gets the group menu, where its type only decides about
// Re-Synchronize.
wxMenu* CChannelPane::BuildContextMenu() const
{
    if (m_bPicker || !m_pTree) return nullptr;
    const CChannelNode* node = GetNode(m_pTree->GetSelection());
    if (!node) return nullptr;
    UINT menuId = MenuChannel, updateId = CmdUpdate;
    if (node->m_bIsGroup)
        menuId = MenuGroup, updateId = CmdUpdateGroup;
    else if (node->m_nTypeEx == CNewsDataBase::TypeRecycle)
        menuId = MenuDeletedNews;
    else if (node->m_nTypeEx == CNewsDataBase::TypeRoot)
        menuId = MenuFolder;
    // The language file's menu goes first; the built-in one stands in when there is no document or
    // LoadMenu returns null. A loaded menu that has no submenu gives no context menu at all.
    wxMenu* loaded = nullptr;
    if (CSRMLDocument* doc = CSRMLDocument::Instance()) loaded = doc->LoadMenu(menuId);
    wxMenu* popup = TakeFirstSubMenu(loaded ? loaded : BuiltInMenu(menuId));
    if (!popup) return nullptr;
    // A menu from the language file need not hold every command, and wx asserts when an id that is
    // not in the menu is enabled or disabled; hence the FindItem test before each Enable.
    if (node->m_bIsGroup && popup->FindItem(ChannelMenuId(CmdResync)))
        popup->Enable(ChannelMenuId(CmdResync), node->m_nTypeEx == CNewsDataBase::TypeService);
    // An entry that carries FlagGone, which Resynchronize sets when the service's list no longer
    // holds it, cannot be updated. The id tested is the one for its kind: 32813 for a group, 32784
    // otherwise.
    if ((node->m_nFlags & CNewsDataBase::FlagGone) && popup->FindItem(ChannelMenuId(updateId)))
        popup->Enable(ChannelMenuId(updateId), false);
    // Commands whose sheet or wizard is not plugged in stay greyed.
    const CPaneServices& services = PaneServices();
    // This helper can only disable, so an entry greyed earlier, such as Re-Synchronize on a group
    // that is no service, is not enabled again by the checks below.
    auto grey = [popup](UINT nCommand)
    {
        if (popup->FindItem(ChannelMenuId(nCommand))) popup->Enable(ChannelMenuId(nCommand), false);
    };
    // Without a wizard both commands are greyed. With one, only Re-Synchronize depends on page 6,
    // and it counts as available when the wizard has no wizardOpensAt to ask.
    if (!services.newChannelWizard)
        for (UINT id : {CmdNewChannel, CmdResync})
            grey(id);
    else if (services.wizardOpensAt && !services.wizardOpensAt(6))
        grey(CmdResync);
    if (!services.editProperties)
        for (UINT id : {CmdPropertiesChannel, CmdPropertiesFolder, CmdPropertiesGroup})
            grey(id);
    return popup;
}

void CChannelPane::ShowContextMenu(wxPoint ptScreen)
{
    if (m_bPicker || !m_pTree) return;
    wxTreeItemId item = m_pTree->GetSelection();
    if (!GetNode(item)) return;
    // The point (-1, -1) is wx's default position and means that no mouse position came with the
    // request, as with the menu key. The menu then opens just below the selected item's text, if
    // the item has a visible rectangle.
    if (ptScreen.x == -1 && ptScreen.y == -1)
    {
        wxRect rc;
        if (m_pTree->GetBoundingRect(item, rc, true))
            ptScreen = m_pTree->ClientToScreen(wxPoint(rc.GetLeft(), rc.GetBottom() + 1));
    }
    // A point on no display is moved sideways into the work area of the tree's display, or of
    // display 0 if the tree is on none. With a work area from 0 to 1919, an x of 2000 becomes 1919
    // and an x of -30 becomes 0.
    if (wxDisplay::GetFromPoint(ptScreen) == wxNOT_FOUND)
    {
        int index = wxDisplay::GetFromWindow(m_pTree);
        wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : (unsigned)index).GetClientArea();
        if (ptScreen.x < work.GetLeft()) ptScreen.x = work.GetLeft();
        if (ptScreen.x > work.GetRight()) ptScreen.x = work.GetRight();
    }
    // PopupMenu returns only after the menu is closed and does not take ownership, so the smart
    // pointer keeps the menu alive for that time and then frees it. It wants client coordinates,
    // hence the conversion back from the screen.
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (menu) m_pTree->PopupMenu(menu.get(), m_pTree->ScreenToClient(ptScreen));
}

// ---- the command table ------------------------------------------------------------------------

void CChannelPane::OnCommand(UINT nId)
{
    // The commands carry no item: each handler reads the tree's selection when it runs, so the
    // selection has to be right before a command is sent. Unknown ids are ignored.
    switch (nId)
    {
    case CmdUpdate:
    case CmdUpdateGroup:
        UpdateChannels(false);
        break;
    case CmdNewspaper:
    case CmdNewspaperGroup:
        // The pane shows no news itself; both view commands only notify the parent, which learned
        // the entry from the last WM_CHANNEL_SELECTED.
        SendToParent(WM_CHANNEL_NEWSPAPER, 0, 0);
        break;
    case CmdHeadlines:
    case CmdHeadlinesGroup:
        SendToParent(WM_CHANNEL_HEADLINES, 0, 0);
        break;
    case CmdRenameChannel:
    case CmdRenameFolder:
    case CmdRenameGroup:
        RenameSelected();
        break;
    case CmdPropertiesChannel:
        EditSelected(ChannelSheet::Channel);
        break;
    case CmdPropertiesFolder:
        EditSelected(ChannelSheet::Folder);
        break;
    case CmdPropertiesGroup:
        EditSelected(ChannelSheet::Group);
        break;
    case CmdMove:
    case CmdMoveGroup:
        MoveSelected();
        break;
    case CmdMerge:
        MergeSelected();
        break;
    case CmdNewChannel:
        NewChannel(0, nullptr);
        break;
    case CmdResync:
        // Kind 6 is the wizard's re-synchronize page, the same number BuildContextMenu asks
        // wizardOpensAt about; NewChannel handles it apart from the other kinds.
        NewChannel(6, nullptr);
        break;
    case CmdNewGroup:
        NewGroup();
        break;
    case CmdNewFolder:
        NewFolder();
        break;
    case CmdMarkRead:
        MarkAll(CNewsDataBase::MarkRead);
        break;
    case CmdMarkUnread:
        MarkAll(CNewsDataBase::MarkUnread);
        break;
    case CmdMarkArchived:
        MarkAll(CNewsDataBase::MarkArchived);
        break;
    case CmdMarkUnarchived:
        MarkAll(CNewsDataBase::MarkNotArchived);
        break;
    case CmdPurgeGroup:
    case CmdPurge:
        PurgeSelected();
        break;
    case CmdDeleteGroup:
    case CmdDeleteChannel:
    case CmdDeleteFolder:
        DeleteSelected(nId);
        break;
    default:
        break;
    }
}

// ---- update, edit, move and merge
// ----------------------------------------------------------------

void CChannelPane::UpdateChannels(bool bAll)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    const CChannelNode* node = m_pTree ? GetNode(m_pTree->GetSelection()) : nullptr;
    if (!db || !node) return;
    CNewsDataBase::IdList ids;
    // Id 1 is the root group, so collecting below it reaches every channel. A group gives the
    // channels below it, and any other entry is passed on as its own single id.
    if (bAll)
        db->CollectTree(1, ids, CNewsDataBase::CollectChannels);
    else if (node->m_bIsGroup)
        db->CollectTree(node->m_nChannelId, ids, CNewsDataBase::CollectChannels);
    else
        ids.push_back(node->m_nChannelId);
    // A group without channels yields an empty list, and then no update job is started.
    if (!ids.empty()) UpdateNewsJob().Start(ids, false);
}

void CChannelPane::EditSelected(ChannelSheet kind)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    wxTreeItemId item = m_pTree ? m_pTree->GetSelection() : wxTreeItemId();
    CChannelNode* node = GetNode(item);
    const CPaneServices& services = PaneServices();
    if (!db || !node || !services.editProperties) return;
    CChannelRecord record;
    // The record itself is not used; loading it only makes sure that the entry is still in the
    // database before a sheet is opened for it.
    if (!db->LoadChannel(node->m_nChannelId, record)) return;
    CString title;
    if (!services.editProperties(kind, node->m_nChannelId, title)) return;
    // The sheet hands back UTF-8; the node keeps the title as stored, in its
    // feed's code page.
    db->GetChannelValue(node->m_nChannelId, "Title", title);
    // The new title keeps its counts; the sheet may have changed what
    // counts (a purge setting), so the channel is read again.
    // The root group shows the language's name for it, not its stored title.
    if (node->m_nChannelId != 1) node->m_strTitle = title;
    ShowRenamedInStatusBar(item);
    // A group's row only needs its new label. For any other entry the node is marked dirty first,
    // because RefreshCounts is called with bOnlyDirty set and would otherwise have no reason to
    // read this one again.
    if (node->m_bIsGroup)
        UpdateLabel(item);
    else
    {
        node->m_bDirty = true;
        RefreshCounts(true, true);
    }
}

void CChannelPane::MoveSelected()
{
    const CChannelNode* node = m_pTree ? GetNode(m_pTree->GetSelection()) : nullptr;
    if (!node) return;
    // The id is copied before the dialog opens. The dialog runs its own message loop, in which a
    // finished job may reload the tree and replace its nodes, so the node must not be used after
    // it.
    const long id = node->m_nChannelId;
    CDlgGroup dlg(OwnerWindow());
    dlg.m_nMode = 0;
    // A group is passed as the source so that the dialog knows which group is being moved; 0
    // stands for an entry that is not a group.
    dlg.m_nSourceGroup = node->m_bIsGroup ? id : 0;
    if (RunPaneDialog(dlg) != IDOK) return;
    MoveToGroup(id, dlg.m_nChosenGroup);
}

void CChannelPane::MergeSelected()
{
    const CChannelNode* node = m_pTree ? GetNode(m_pTree->GetSelection()) : nullptr;
    if (!node) return;
    const long id = node->m_nChannelId;
    CDlgGroup dlg(OwnerWindow());
    // Mode 1 is the merge form of the dialog that MoveSelected runs with mode 0; the chosen group
    // then becomes the target and the selected entry the source.
    dlg.m_nMode = 1;
    dlg.m_nSourceGroup = node->m_bIsGroup ? id : 0;
    if (RunPaneDialog(dlg) != IDOK) return;
    MergeGroup(id, dlg.m_nChosenGroup);
}

bool CChannelPane::MoveToGroup(long nId, long nTargetGroupId)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    // An entry cannot be moved into itself, and this is refused before the database is asked. On
    // any refusal the tree stays as it is, because it is reloaded only after a successful change.
    if (!db || nId == nTargetGroupId) return false;
    if (!db->MoveToGroup(nId, nTargetGroupId)) return false;
    // The target group gets the selection after the reload, not the entry that was moved.
    Reload(nTargetGroupId);
    return true;
}

bool CChannelPane::MergeGroup(long nSourceGroupId, long nTargetGroupId)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db || nSourceGroupId == nTargetGroupId) return false;
    if (!db->MergeGroup(nSourceGroupId, nTargetGroupId)) return false;
    Reload(nTargetGroupId);
    return true;
}

// ---- new entries ------------------------------------------------------------------------------

void CChannelPane::NewGroup()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    CDlgNewGroup dlg(OwnerWindow());
    // The selected group is only the dialog's starting value. The parent is read back from the
    // dialog afterwards, so a choice made there takes effect.
    dlg.m_nParentGroup = GetSelectedGroupId();
    if (RunPaneDialog(dlg) != IDOK) return;
    long id = db->AddGroup(dlg.m_nParentGroup, dlg.m_strTitle, 0, false);
    // An id of 0 or less means that nothing was added; the tree and its selection are then left
    // alone.
    if (id > 0) Reload(id);
}

void CChannelPane::NewFolder()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    CDlgNewFolder dlg(OwnerWindow());
    dlg.m_nParentGroup = GetSelectedGroupId();
    if (RunPaneDialog(dlg) != IDOK) return;
    long id = db->AddFolder(dlg.m_nParentGroup, dlg.m_strTitle);
    if (id > 0) Reload(id);
}

// Runs the new-channel wizard at the page nKind, with the selected group as the target. The answer
// is the new entry's id, 1 when the wizard succeeded without an id to select, or 0 when it was
// cancelled, is not plugged in or brought nothing.
long CChannelPane::NewChannel(int nKind, const char* pszText)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    const CPaneServices& services = PaneServices();
    if (!db || !services.newChannelWizard) return 0;
    NewChannelRequest request;
    request.nPage = nKind;
    request.nGroupId = GetSelectedGroupId();
    if (pszText) request.strText = pszText;
    // Re-synchronizing works on an existing group, so a missing selection or a group that cannot
    // be loaded ends here, before the wizard opens. The group's own id serves as the service id.
    if (nKind == 6)
    {
        CChannelRecord record;
        if (request.nGroupId <= 0 || !db->LoadChannel(request.nGroupId, record)) return 0;
        request.nServiceId = request.nGroupId;
    }
    NewChannelResult result = services.newChannelWizard(request);
    if (!result.bOk) return 0;
    long answer = NewChannelResultOf(result);
    // The comparison runs after the result was handled, so entries the wizard has just stored are
    // in the database when the group is compared with the list.
    if (nKind == 6 && result.pServiceList) Resynchronize(request.nServiceId, *result.pServiceList);
    return answer;
}

// Turns the wizard's result into messages, a reload and the return value. Ways 1 and 4 deliver one
// feed and confirm it by title; ways 2, 5 and 6 can deliver several and name those that failed.
// Any other way gives 0.
long CChannelPane::NewChannelResultOf(const NewChannelResult& result)
{
    switch (result.nWay)
    {
    case 1:
    case 4:
        if (!result.bHeldFeed) return 0;
        if (result.nNewId >= 1)
        {
            CString text = PaneText(IdsSubscribed) + "\n\n" + result.strFeedTitle;
            PaneMessageBox(OwnerWindow(), text, PaneText(IdsSubscribeCaption), MB_OK);
            Reload(result.nNewId);
            return result.nNewId;
        }
        // The wizard held a feed but reported no new id: this counts as success, with no message
        // and no reload.
        return 1;
    case 2:
    case 5:
    case 6:
        // Failures are reported even when other feeds were stored, and before the reload that
        // selects the new entry.
        ReportImportFailures(result.failedFeeds);
        if (result.nNewId >= 1)
        {
            Reload(result.nNewId);
            return result.nNewId;
        }
        return 1;
    default:
        return 0;
    }
}

void CChannelPane::Resynchronize(long nGroupId, COpmlDocument& list)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    bool changed = false;
    // Brings one entry's mark in line with the list. Listed and unmarked needs nothing; listed but
    // marked clears the flag; not listed sets it. Only when the database accepts the change is the
    // entry's count marked dirty and the recount at the end requested.
    auto compare = [&](long id, bool listed, bool gone)
    {
        if (listed && !gone) return;
        if (!db->SetChannelFlagEx(id, CNewsDataBase::FlagGone, !listed)) return;
        db->MarkCountDirty(id);
        changed = true;
    };
    // Groups and channels are collected separately because they are matched differently: a group
    // by its title against the names of the list's folders, a channel by its stored FeedID against
    // the service ids of the list's feeds.
    CNewsDataBase::IdList groups, channels;
    db->CollectTree(nGroupId, groups, CNewsDataBase::CollectGroups);
    db->CollectTree(nGroupId, channels, CNewsDataBase::CollectChannels);
    for (int32_t id : groups)
    {
        CChannelRecord record;
        if (!db->LoadChannel(id, record)) continue;
        compare(id,
                list.Find(record.m_strTitle, COpmlDocument::FindFolders,
                          COpmlDocument::FieldName) != nullptr,
                record.m_bGone);
    }
    for (int32_t id : channels)
    {
        CChannelRecord record;
        if (!db->LoadChannel(id, record)) continue;
        CString feedId = record.m_dataInfo.Get("FeedID");
        // A channel without a FeedID cannot be looked up in the list, so its absence there proves
        // nothing and its mark stays as it is.
        if (feedId.IsEmpty()) continue;
        compare(id,
                list.Find(feedId, COpmlDocument::FindFeeds, COpmlDocument::FieldServiceId) !=
                    nullptr,
                record.m_bGone);
    }
    // The count worker is started once after both loops, not for each entry, and picks up the
    // entries marked dirty above.
    if (changed)
        if (CUpdateBot* counts = CUpdateBot::Instance()) counts->Start();
}

long CChannelPane::NewChannelFromText(const char* pszText)
{
    const char* text = pszText ? pszText : "";
    const bool address =
        strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0;
    return NewChannel(address ? 1 : 5, text);
}

long CChannelPane::ImportOpml()
{
    if (PaneServices().newChannelWizard) return NewChannel(2, nullptr);
    const CPaneServices& services = PaneServices();
    CString path;
    // The conditions are tested in this order so that the file dialog opens only when there is a
    // database to import into; an empty path counts as a cancelled dialog.
    if (!CNewsDataBase::Instance() || !services.chooseImportPath ||
        !services.chooseImportPath(OwnerWindow(), path) || path.IsEmpty())
        return 0;
    return ImportOpmlFile(path);
}

long CChannelPane::ImportOpmlFile(const char* pszPath)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db || !pszPath) return 0;
    COpmlDocument doc;
    if (!doc.LoadFile(pszPath))
    {
        PaneMessageBox(OwnerWindow(), CString("The file is not an OPML document:\n") + pszPath,
                       PaneText(IdsSubscribeCaption), MB_OK | MB_ICONWARNING);
        return 0;
    }
    // Every outline of the file is taken, as if each were ticked.
    std::function<void(COpmlEntry&)> select = [&select](COpmlEntry& entry)
    {
        // The lambda calls itself through the std::function it captures by reference, so every
        // level below an entry is reached. The reference stays valid because select lives until
        // the function returns.
        entry.m_nSelected = 1;
        for (COpmlEntry& child : entry.m_children)
            select(child);
    };
    select(doc.Root());
    // With no usable group selected the feeds go below the root group, id 1.
    long group = GetSelectedGroupId();
    if (group <= 0) group = 1;
    std::vector<CString> failed;
    long id = ImportOpmlFeeds(doc, group, false, false, 30000, &failed);
    // The tree is reloaded even when no feed was stored, and then selects the target group. The
    // failure message follows, so the tree already shows the stored channels behind it.
    Reload(id > 0 ? id : group);
    ReportImportFailures(failed);
    return id;
}

void CChannelPane::ReportImportFailures(const std::vector<CString>& failed)
{
    if (failed.empty()) return;
    // The first line ends with a line break and each name starts with one, which leaves a blank
    // line between the sentence and the list.
    CString text("These news channels could not be subscribed:\n");
    for (const CString& line : failed)
        text += "\n" + line;
    PaneMessageBox(OwnerWindow(), text, PaneText(IdsSubscribeCaption), MB_OK | MB_ICONWARNING);
}

// ---- rename in place ---------------------------------------------------------------------------

void CChannelPane::RenameSelected()
{
    if (m_bPicker || !m_pTree) return;
    wxTreeItemId item = m_pTree->GetSelection();
    CChannelNode* node = GetNode(item);
    if (!node || node->m_nChannelId == CNewsDataBase::RecycleChannelId) return;
    // The edit starts from the plain title, without the counts.
    m_renameItem = item;
    m_pTree->SetItemText(item, ChannelDisplayText(node->m_strTitle, node->m_nCodePage));
    // EditLabel raises the begin event before it returns, and OnBeginLabelEdit vetoes every item
    // but m_renameItem, so that member has to be set first. If no edit starts, it is cleared and
    // the label with its counts is put back.
    if (!m_pTree->EditLabel(item))
    {
        m_renameItem = wxTreeItemId();
        UpdateLabel(item);
        return;
    }
    // The box starts where the title does: placed by the tree, with its
    // frame it covered the item's icon and cut the title's first letter.
    wxTextCtrl* edit = m_pTree->GetEditControl();
    wxRect text;
    if (edit && m_pTree->GetBoundingRect(item, text, true))
    {
        // Moved, not narrowed: the width the tree gave fits the title.
        wxRect box = edit->GetRect();
        // With the box at 20 and the text at 38 the box moves to 38; a box already at 40 stays
        // there.
        box.x = std::max(box.x, text.x);
        edit->SetSize(box);
    }
}

bool CChannelPane::RenameEntry(const wxTreeItemId& item, const CString& strTitle)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    CChannelNode* node = GetNode(item);
    if (!db || !node || node->m_nChannelId == CNewsDataBase::RecycleChannelId) return false;
    // An empty title never reaches the database. In both cases of refusal the label is rebuilt,
    // because RenameSelected replaced it with the plain title before the edit.
    if (strTitle.IsEmpty() || !db->SetChannelTitle(node->m_nChannelId, strTitle))
    {
        PaneBeep();
        UpdateLabel(item);
        return false;
    }
    // Stored in the feed's code page, which the node's label is read in.
    CString stored = strTitle;
    db->GetChannelValue(node->m_nChannelId, "Title", stored);
    node->m_strTitle = stored;
    UpdateLabel(item);
    ShowRenamedInStatusBar(item);
    return true;
}

void CChannelPane::ShowRenamedInStatusBar(const wxTreeItemId& item)
{
    // The status bar names the selected entry: after a rename, by its new
    // title (the root group keeps the language's name).
    const CChannelNode* node = GetNode(item);
    CNewsDataBase* db = CNewsDataBase::Instance();
    CString title;
    // Nothing is shown unless the renamed item is the selected one, as the status bar would
    // otherwise name a different entry. The database is asked last, after it is known that a
    // status bar callback exists.
    if (node && db && item == m_pTree->GetSelection() && node->m_nChannelId != 1 &&
        PaneServices().statusTitle && db->GetEntryTextsUtf8(node->m_nChannelId, title))
        PaneServices().statusTitle(title);
}

void CChannelPane::OnBeginLabelEdit(wxTreeEvent& event)
{
    // Only the Rename command edits a title; a click on a label does not.
    if (event.GetItem() != m_renameItem) event.Veto();
}

void CChannelPane::OnEndLabelEdit(wxTreeEvent& event)
{
    wxTreeItemId item = event.GetItem();
    // Clearing the member ends the permission to edit, so a later click on the same label is
    // vetoed again.
    m_renameItem = wxTreeItemId();
    // The tree shows the label the pane makes (title and counts), never the
    // edited text as it stands.
    event.Veto();
    // A cancelled edit still has to rebuild the label, which has shown the bare title since
    // RenameSelected.
    if (event.IsEditCancelled())
    {
        UpdateLabel(item);
        return;
    }
    wxString text = event.GetLabel();
    // Blanks are cut from both ends: "  News " is stored as "News", and a title of blanks only
    // becomes empty, which RenameEntry refuses with a beep.
    text.Trim(true).Trim(false);
    RenameEntry(item, CString(text.utf8_str().data()));
}

bool CChannelPane::ExportOpml()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    const CPaneServices& services = PaneServices();
    if (!db || !services.chooseExportPath) return false;
    CString path;
    // False covers a cancelled dialog and an empty path as well as a failed export, so a caller
    // cannot take it as an error by itself.
    if (!services.chooseExportPath(OwnerWindow(), path) || path.IsEmpty()) return false;
    return db->ExportOpml(path);
}

// ---- marking ------------------------------------------------------------------------------

void CChannelPane::MarkItem(const wxTreeItemId& item, int nHow)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    CUpdateBot* counts = CUpdateBot::Instance();
    CChannelNode* node = GetNode(item);
    // The count worker is required before anything is marked, so that news is not marked without a
    // way to bring the counts up to date.
    if (!db || !counts || !node) return;
    if (!db->MarkAllInEntry(node->m_nChannelId, nHow)) return;
    // Only read and unread marks alter the unread counts; archiving and unarchiving start no
    // recount.
    if (nHow == CNewsDataBase::MarkRead || nHow == CNewsDataBase::MarkUnread) counts->Start();
    // The selection has not changed, but the parent is told of the entry again because the state
    // of its news has.
    SendToParent(WM_CHANNEL_SELECTED, 0, (LPARAM)node);
}

void CChannelPane::MarkAll(int nHow)
{
    if (m_pTree) MarkItem(m_pTree->GetSelection(), nHow);
}

// ---- purge and delete jobs ----------------------------------------------------------------------

void CChannelPane::PurgeSelected()
{
    if (!m_pTree || !GetNode(m_pTree->GetSelection())) return;
    CDlgPurge dlg(OwnerWindow());
    if (RunPaneDialog(dlg) != IDOK) return;
    // QueueJob reads the selection itself, after the dialog has closed, and returns false if there
    // is none by then; no node is carried across the dialog.
    QueueJob(CChannelThreadData::KindPurge, dlg.m_bAutomatic, dlg.m_nPermanently != 0, dlg.m_nDays);
}

void CChannelPane::DeleteSelected(UINT nCommand)
{
    if (!m_pTree || !GetNode(m_pTree->GetSelection())) return;
    // Both ids stay 0 for a command not listed below, and a text id of 0 skips the question. The
    // plug-in's deleteSelectedChannel entry takes this path with the default argument 0.
    UINT text = 0, caption = 0;
    switch (nCommand)
    {
    case CmdDeleteGroup:
        text = IdsDeleteGroup, caption = IdsDeleteGroupCaption;
        break;
    case CmdDeleteChannel:
        text = IdsDeleteChannel, caption = IdsDeleteChannelCaption;
        break;
    case CmdDeleteFolder:
        text = IdsDeleteFolder, caption = IdsDeleteFolderCaption;
        break;
    default:
        break;
    }
    if (text && PaneMessageBox(m_pTree, PaneText(text), PaneText(caption),
                               MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    QueueJob(CChannelThreadData::KindDelete, false, false, 0);
}

bool CChannelPane::QueueJob(short nKind, bool bAutomatic, bool bPermanently, long nDays)
{
    wxTreeItemId item = m_pTree ? m_pTree->GetSelection() : wxTreeItemId();
    const CChannelNode* node = GetNode(item);
    if (!node) return false;
    // Everything the worker needs is copied here on the UI thread, since the node may be gone by
    // the time the job runs.
    auto* data = new CChannelThreadData;
    data->m_nKind = nKind;
    data->m_nChannelId = node->m_nChannelId;
    data->m_bIsGroup = node->m_bIsGroup;
    // For a delete job the purge settings keep their defaults (false, false, 0), whatever the
    // caller passed.
    if (nKind == CChannelThreadData::KindPurge)
    {
        data->m_bAutomatic = bAutomatic;
        data->m_bPermanently = bPermanently;
        data->m_nDays = nDays;
    }
    // Deleting channel 42 in group 7 stores 7, so the reload selects the group that remains. An
    // item whose parent has no node is at the top level and stores its own id.
    const CChannelNode* parent = GetNode(m_pTree->GetItemParent(item));
    data->m_nSelectAfter = parent ? parent->m_nChannelId : node->m_nChannelId;
    data->m_pPane = this;
    m_bJobsQueued = true;
    CThreadManagerEx::MakeInstance()->AddTask(
        "CTD", &ChannelJob(), data,
        nKind == CChannelThreadData::KindDelete ? IdsDeletionProgress : IdsPurgeProgress);
    return true;
}

CThreadObject& CChannelPane::ChannelJob()
{
    // One job object serves every queued task. It is made on first use and never deleted, and it
    // keeps no state of its own: all that differs between tasks is in their data.
    static auto* job = new CDataJob<CChannelThreadData>(
        [](CChannelThreadData& data)
        {
            CNewsDataBase* db = CNewsDataBase::Instance();
            // A job stopped before its database work leaves m_bSucceeded false, so its completion
            // changes nothing. The stop request is not looked at again here once the change has
            // begun.
            if (!db || data.ShouldStop()) return;
            if (data.m_nKind == CChannelThreadData::KindDelete)
                data.m_bSucceeded = db->DeleteEntryAndRecount(data.m_nChannelId, data.m_bIsGroup);
            else if (data.m_nKind == CChannelThreadData::KindPurge)
                data.m_bSucceeded = db->PurgeCommand(data.m_nChannelId, data.m_bAutomatic,
                                                     data.m_bPermanently, data.m_nDays);
        },
        [](CChannelThreadData& data)
        {
            // This runs on the UI thread, the one place where the job may follow m_pPane; the
            // worker part above must not touch the pane or its tree.
            if (data.m_pPane) data.m_pPane->OnJobDone(data);
        });
    return *job;
}

void CChannelPane::OnJobDone(CChannelThreadData& data)
{
    // After a failed or stopped job the tree still matches the database as far as this job goes,
    // so nothing is reloaded.
    if (!data.m_bSucceeded) return;
    if (data.m_nKind == CChannelThreadData::KindDelete)
        Reload(data.m_nSelectAfter);
    else if (data.m_nKind == CChannelThreadData::KindPurge)
    {
        // A purge takes news away but no tree entry, so a recount of all entries is enough and the
        // tree is not rebuilt. The parent is first told that nothing is selected.
        SendToParent(WM_CHANNEL_SELECTED, 0, 0);
        RefreshCounts(true, false);
    }
}

// ---- the plug-in's entries ---------------------------------------------------------------------

void InstallChannelPaneParts(CChannelPane* pPane)
{
    // The current table is copied, changed and installed again as a whole, which is how the
    // entries of other owners survive. The entries set below hold a bare pointer to the pane, so
    // this function has to be called with null before the pane is destroyed.
    CTidewellParts parts = TidewellParts();
    if (!pPane)
    {
        parts.loadTreeOnce = nullptr;
        parts.reloadTree = nullptr;
        parts.saveTreeState = nullptr;
        parts.refreshCounts = nullptr;
        parts.refreshChannelCounts = nullptr;
        parts.newChannel = nullptr;
        parts.updateChannels = nullptr;
        parts.newFolder = nullptr;
        parts.newGroup = nullptr;
        parts.resetTreeFonts = nullptr;
        parts.importOpml = nullptr;
        parts.exportOpml = nullptr;
        parts.deleteSelectedChannel = nullptr;
        parts.newChannelFromText = nullptr;
        parts.isCommandReady = nullptr;
        InstallTidewellParts(std::move(parts));
        return;
    }
    parts.loadTreeOnce = [pPane] { pPane->LoadOnce(); };
    // Despite its name, the argument is the id of the entry to select after the reload.
    parts.reloadTree = [pPane](int nHow) { pPane->Reload(nHow); };
    parts.saveTreeState = [pPane] { pPane->SaveState(); };
    parts.refreshCounts = [pPane](bool bReload, bool bOnlyDirty)
    { pPane->RefreshCounts(bReload, bOnlyDirty); };
    parts.refreshChannelCounts = [pPane](long nChannelId)
    { pPane->RefreshChannelCounts(nChannelId); };
    parts.newChannel = [pPane](int nPage, const char* pszAddress)
    { return pPane->NewChannel(nPage, pszAddress); };
    parts.updateChannels = [pPane](bool bAll) { pPane->UpdateChannels(bAll); };
    parts.newFolder = [pPane] { pPane->NewFolder(); };
    parts.newGroup = [pPane] { pPane->NewGroup(); };
    parts.resetTreeFonts = [pPane] { pPane->ResetFonts(); };
    parts.importOpml = [pPane] { pPane->ImportOpml(); };
    parts.exportOpml = [pPane] { pPane->ExportOpml(); };
    // No question is asked on this route, so a caller that wants a confirmation has to get it
    // before using the entry.
    parts.deleteSelectedChannel = [pPane] { pPane->DeleteSelected(); };
    parts.newChannelFromText = [pPane](const char* pszText)
    { return pPane->NewChannelFromText(pszText); };
    // Subscribe opens the new-channel wizard, which is plugged in apart.
    parts.isCommandReady = [](UINT nCommand)
    { return nCommand != 103 || (bool)PaneServices().newChannelWizard; };
    InstallTidewellParts(std::move(parts));
}
