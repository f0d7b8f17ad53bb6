// What the user does to headlines in the list besides looking at them: the
// context menus and their commands, keys and clicks on the icon cells,
// marking, deleting, restoring and moving headlines (the rows change first,
// then one write to the feed database), the section commands, the column
// chooser and dropping headlines on the list.
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/string_data_object.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/xml_data_list.h"
#include "feedreader/store/news_database.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

using ListTree::ItemPtr;

namespace
{

constexpr int kHeadlineTabKey = 0x09;
constexpr int kHeadlineDeleteKey = 0x2E;
// RemoveHeadline sends this to the plug-in window with a channel id in lParam.
constexpr UINT WM_CHANNEL_COUNTS = 3035;

// Menu ids, looked up in the language file first and passed to BuiltInHeadlineMenu when it has no
// such menu.
enum : UINT
{
    MenuHeadline = 134,
    MenuSection = 822
};

// Commands become menu item ids on the way in; OnItemRClick turns the chosen id back into a
// command with SRMLCommandOfMenuItem.
void AppendHeadlineItem(wxMenu* menu, UINT command, const char* text)
{
    menu->Append(SRMLMenuItemId(command), wxString::FromUTF8(text));
}

// The list's own popup menus, used when the language file has none: one
// top-level entry whose submenu is the popup.
wxMenu* BuiltInHeadlineMenu(UINT id)
{
    auto* popup = new wxMenu;
    if (id == MenuHeadline)
    {
        auto* mark = new wxMenu;
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdRead, "Mark as &Read");
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdUnread, "Mark as &Unread");
        mark->AppendSeparator();
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdArchived, "Mark as Archived");
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdUnarchived, "Mark as Unarchived");
        mark->AppendSeparator();
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdImportant, "Mark as &Important");
        AppendHeadlineItem(mark, CHeadlinePaneEx::CmdUnimportant, "Mark as Unimportant");
        popup->AppendSubMenu(mark, "Mark");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdSetFlag, "Set Flag");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdClearFlag, "Clear Flag");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdOpenNewWindow, "&Open in New Window");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdOpenBrowser, "Open in Web Browser");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdNewspaper, "View Newspaper");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdLatestNews, "Show Latest News");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdDelete, "&Delete");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdUndelete, "Undelete");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdMove, "&Move");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdSendMail, "Send by Email");
    }
    else
    {
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdSectionRead, "Mark Section as &Read");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdSectionUnread, "Mark Section as &Unread");
        popup->AppendSeparator();
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdSectionNewspaper, "View Section Newspaper");
        AppendHeadlineItem(popup, CHeadlinePaneEx::CmdLatestNews, "Show Latest News");
    }
    // The wrapper gives this menu the shape of a loaded one, so BuildContextMenu can take the
    // first submenu from either.
    auto* menu = new wxMenu;
    menu->AppendSubMenu(popup, "popup");
    return menu;
}

// A menu from the language file may lack the command, and wxMenu::Enable expects an existing item,
// so the item is looked up first.
void EnableCommand(wxMenu* menu, UINT command, bool on)
{
    if (menu->FindItem(SRMLMenuItemId(command))) menu->Enable(SRMLMenuItemId(command), on);
}

// A linear search that keeps the order of first appearance; it suits the short lists of channels
// and sections collected here.
template <class T> void AddOnce(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A screen point on no monitor is moved into the work area of the nearest one.
wxPoint ClampToMonitorWorkArea(wxPoint point, const wxWindow* window)
{
    if (wxDisplay::GetFromPoint(point) != wxNOT_FOUND) return point;
    // The monitor taken is the one the window is on, or display 0 when the window is null or on
    // none.
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : (unsigned)index).GetClientArea();
    // GetRight and GetBottom are the last coordinates inside the rectangle, so the result still
    // lies on the monitor: with a work area from 0 and 1920 wide, an x of 2500 becomes 1919.
    point.x = std::clamp(point.x, work.GetLeft(), work.GetRight());
    point.y = std::clamp(point.y, work.GetTop(), work.GetBottom());
    return point;
}

} // namespace

// ---- single rows ------------------------------------------------------------------------------

bool CHeadlinePaneEx::IsPermanentDelete(const HeadlineItemEx& item)
{
    // Only what is in "Deleted News" already goes for good, whatever the
    // tree showed last: search results and latest news of other channels
    // are moved there like any other headline.
    return item.m_nChannelId == CNewsDataBase::RecycleChannelId;
}

// With write set the database goes first, and a failure returns before the row changes, so the
// list does not show a state that was not stored. OnItemCommand passes false because it stores all
// rows together afterwards. SetFlag and SetImportance work the same way.
bool CHeadlinePaneEx::SetArchived(const ItemPtr& row, bool archived, bool write)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return false;
    if (write)
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        if (!db || !db->SetItemArchived(item->m_nItemId, archived)) return false;
    }
    item->m_bIsArchived = archived;
    // A hidden column has position -1; then only the item's value changes and there is no cell to
    // update.
    int position = GetColumnPosition(ColumnArchived);
    if (position >= 0)
        SetItemImage(row, position, archived ? HeadlineArchived : HeadlineNotArchived);
    return true;
}

bool CHeadlinePaneEx::SetFlag(const ItemPtr& row, int flag, bool write)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return false;
    if (write)
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        if (!db || !db->SetItemFlag(item->m_nItemId, flag)) return false;
    }
    item->m_nFlag = flag;
    int position = GetColumnPosition(ColumnFlag);
    // Any flag other than 0 shows the same icon, although the number itself is kept and stored.
    if (position >= 0) SetItemImage(row, position, flag ? HeadlineFlagOn : HeadlineFlagOff);
    return true;
}

bool CHeadlinePaneEx::SetImportance(const ItemPtr& row, int importance, bool write)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return false;
    if (write)
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        if (!db || !db->SetItemImportance(item->m_nItemId, importance)) return false;
    }
    item->m_nImportance = importance;
    int position = GetColumnPosition(ColumnImportance);
    // Any importance other than 0 shows the same icon; 0 passes -1 in place of an image index.
    if (position >= 0) SetItemImage(row, position, importance ? HeadlineImportant : -1);
    return true;
}

// Takes one headline out of the list. With write set it is first deleted for good or moved to
// "Deleted News", and the counts follow; without it only the row goes.
bool CHeadlinePaneEx::RemoveHeadline(const ItemPtr& row, bool write)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return false;
    if (write)
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        if (!db ||
            !db->DeleteItem(item->m_nChannelId, item->m_nItemId, IsPermanentDelete(*item), true))
            return false;
        // The section count needs the row's parent and the item's read mark, so it is corrected
        // before DeleteItem takes the row away.
        if (row->parent) AdjustSectionCounts(row->parent, -1, item->m_bIsRead);
        ::SendMessage(GetPlugInWindow(), WM_CHANNEL_COUNTS, 0, item->m_nChannelId);
        // A headline moved to "Deleted News" changes the count of that channel as well. One that
        // was already there has been reported by the call above.
        if (item->m_nChannelId != CNewsDataBase::RecycleChannelId)
            ::SendMessage(GetPlugInWindow(), WM_CHANNEL_COUNTS, 0, CNewsDataBase::RecycleChannelId);
    }
    // This comes last because item belongs to the row and must not be relied on once the row is
    // deleted.
    DeleteItem(row);
    return true;
}

// Looks only at rows that exist. A headline that a section lists in its refs but has no row for
// yet is not found, so null does not prove that the list lacks it.
ItemPtr CHeadlinePaneEx::FindItem(long itemId) const
{
    for (const ItemPtr& section : m_roots)
        for (const ItemPtr& row : section->children)
            if (HeadlineItemEx* item = HeadlineOf(row); item && item->m_nItemId == itemId)
                return row;
    return nullptr;
}

// ---- batch commands ---------------------------------------------------------------------------

void CHeadlinePaneEx::OnItemCommand(UINT command, long argument, const CXmlDataList* list)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    CUpdateBot* bot = CUpdateBot::Instance();
    // The rows change before the write and are not put back afterwards, so the command does not
    // start without a database and an update bot.
    if (!db || !bot) return;

    // items holds the ids for the command's main write and recycled those to delete for good;
    // channels are the ones handed to the database with the ids, and sections the section rows to
    // recount at the end.
    CNewsDataBase::IdList items, channels, recycled;
    std::vector<ItemPtr> sections;
    long target = argument;
    // Shared by delete and move. The ids, the channel and the section are noted before DeleteItem,
    // because they are read from the row that goes.
    auto takeOut = [&](const ItemPtr& row, const HeadlineItemEx& item)
    {
        if (command == CmdDelete && IsPermanentDelete(item))
            recycled.push_back((int32_t)item.m_nItemId);
        else
            items.push_back((int32_t)item.m_nItemId);
        AddOnce(channels, (int32_t)item.m_nChannelId);
        if (row->parent) AddOnce(sections, row->parent);
        // Both timers are stopped first, so that neither fires for a headline that has just left
        // the list.
        KillTimer(TimerMarkRead);
        KillTimer(TimerPreview);
        DeleteItem(row);
    };

    if (command == CmdMove && list)
    {
        // Headlines dropped on the channel tree: only those shown here move.
        for (const auto& object : list->Items)
        {
            auto* headline = dynamic_cast<const CXmlHeadlineData*>(object.get());
            ItemPtr row = headline ? FindItem(headline->ItemID) : nullptr;
            if (HeadlineItemEx* item = HeadlineOf(row)) takeOut(row, *item);
        }
    }
    else
    {
        // Without a dropped list the target comes from the folder picker. It runs before any row
        // is touched, so cancelling leaves the list as it was.
        if (command == CmdMove)
        {
            long picked = 0;
            if (!m_pickFolder)
            {
                CDlgFolder dlg(ModalDialogOwner());
                if (RunPaneDialog(dlg) != IDOK) return;
                picked = dlg.m_nChosenItem;
            }
            else if (!m_pickFolder(picked))
                return;
            target = picked;
        }
        // The selected rows are gathered before any is changed, because deleting rows in the loop
        // below would disturb a walk that steps from row to row.
        std::vector<ItemPtr> rows;
        for (ItemPtr at = First(); at; at = GetNextMade(at))
            if (at->selected && HeadlineOf(at)) rows.push_back(at);
        for (const ItemPtr& row : rows)
        {
            HeadlineItemEx* item = HeadlineOf(row);
            switch (command)
            {
            // Importance, archive and flag changes alter no read count, so these cases collect
            // neither channels nor sections.
            case CmdImportant:
            case CmdUnimportant:
                items.push_back((int32_t)item->m_nItemId);
                SetImportance(row, command == CmdImportant ? 1 : 0, false);
                break;
            case CmdRead:
            case CmdUnread:
            {
                // A headline that keeps its mark changes no count.
                bool read = command == CmdRead;
                if (item->m_bIsRead == read) break;
                items.push_back((int32_t)item->m_nItemId);
                AddOnce(channels, (int32_t)item->m_nChannelId);
                if (row->parent) AddOnce(sections, row->parent);
                SetRead(row, read, false);
                break;
            }
            case CmdArchived:
            case CmdUnarchived:
                items.push_back((int32_t)item->m_nItemId);
                SetArchived(row, command == CmdArchived, false);
                break;
            case CmdSetFlag:
            case CmdClearFlag:
                items.push_back((int32_t)item->m_nItemId);
                SetFlag(row, command == CmdSetFlag ? 1 : 0, false);
                break;
            case CmdDelete:
            case CmdMove:
                takeOut(row, *item);
                break;
            // The row leaves this list as with a delete, but RestoreItems takes the item ids
            // alone, so no channel is collected.
            case CmdUndelete:
                items.push_back((int32_t)item->m_nItemId);
                if (row->parent) AddOnce(sections, row->parent);
                DeleteItem(row);
                break;
            // The command is the same for every row, so an unknown one returns at the first row,
            // before anything has changed.
            default:
                return;
            }
        }
    }
    // True when no headline was selected or when all of them already had the read mark asked for;
    // then there is no write and no recount.
    if (items.empty() && recycled.empty()) return;

    switch (command)
    {
    case CmdImportant:
    case CmdUnimportant:
        db->SetItemsImportance(items, command == CmdImportant ? 1 : 0);
        break;
    case CmdRead:
    case CmdUnread:
        db->SetItemsRead(channels, items, command == CmdRead);
        break;
    case CmdArchived:
    case CmdUnarchived:
        db->SetItemsArchived(items, command == CmdArchived);
        break;
    case CmdSetFlag:
    case CmdClearFlag:
        db->SetItemsFlag(items, command == CmdSetFlag ? 1 : 0);
        break;
    case CmdDelete:
    {
        // One selection can hold both kinds, and each gets its own call. With two headlines of
        // channel 7 and one from "Deleted News", items has two ids, recycled one, and moved is
        // only channel 7, since the recycle channel was collected along with it.
        CNewsDataBase::IdList moved;
        for (int32_t id : channels)
            if (id != CNewsDataBase::RecycleChannelId) moved.push_back(id);
        if (!items.empty()) db->DeleteItems(moved, items, false, true);
        if (!recycled.empty())
            db->DeleteItems({(int32_t)CNewsDataBase::RecycleChannelId}, recycled, true, true);
        break;
    }
    case CmdMove:
    {
        // The target gains headlines, so it counts as touched too, and is listed once even when it
        // is also a source.
        CNewsDataBase::IdList touched = channels;
        AddOnce(touched, (int32_t)target);
        db->MoveItems(touched, items, target, true);
        break;
    }
    case CmdUndelete:
        db->RestoreItems(items);
        break;
    default:
        break;
    }
    // Commands work on selected rows. After rows have gone, the focused row is selected so that
    // the next command has one to act on.
    if (command == CmdDelete || command == CmdMove || command == CmdUndelete)
        if (m_focusItem)
        {
            SelectItem(m_focusItem, true);
            InvalidateItem(m_focusItem);
        }
    // Only commands that change the read state or take rows away need new counts. The recount
    // comes after the write, so it can see the finished change.
    if (command == CmdRead || command == CmdUnread || command == CmdDelete || command == CmdMove ||
        command == CmdUndelete)
    {
        bot->Start();
        RecountSections(sections);
    }
}

// ---- sections ---------------------------------------------------------------------------------

void CHeadlinePaneEx::MarkSection(const ItemPtr& row, bool read, bool write)
{
    HeadlineSection* section = SectionOf(row);
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!section || !db) return;
    // A section that is collapsed and has no rows yet has nothing to change in memory; its new
    // state is then only in the database, and RecountSection is told so by the opposite of this
    // flag.
    bool filled = row->expanded || !row->children.empty();
    if (write)
    {
        // A section of a channel list is marked by its range from m_nFrom to m_nTo in each channel
        // that the current id expands to, so the headlines need no rows for it.
        if (m_mode == ModeChannel)
        {
            CNewsDataBase::IdList ids;
            db->ExpandToChannels(m_currentId, ids);
            for (int32_t id : ids)
                db->SetChannelRead(id, section->m_nFrom, section->m_nTo, read);
        }
        else
        {
            // Search results and latest news are one filled section of
            // headlines from anywhere: only those rows are marked.
            CNewsDataBase::IdList items, channels;
            for (const ItemPtr& child : row->children)
                if (HeadlineItemEx* item = HeadlineOf(child))
                {
                    items.push_back((int32_t)item->m_nItemId);
                    AddOnce(channels, (int32_t)item->m_nChannelId);
                }
            // Refs from index made onwards have no row yet, so the loop over the children missed
            // them. With 50 refs and 20 made, refs 20 to 49 are added here.
            if (CHeadlineRow* data = RowOf(row))
                for (size_t i = data->made; i < data->refs.size(); ++i)
                {
                    items.push_back(data->refs[i].m_nItemId);
                    AddOnce(channels, data->refs[i].m_nChannelId);
                }
            if (!items.empty()) db->SetItemsRead(channels, items, read);
        }
    }
    if (filled)
    {
        // The rows are changed with write off, as the section has been written above or the caller
        // asked for no write at all.
        for (const ItemPtr& child : row->children)
            SetRead(child, read, false);
        // Listed items without rows yet take the mark their rows will read.
        if (CHeadlineRow* data = RowOf(row))
            for (size_t i = data->made; i < data->refs.size(); ++i)
                data->refs[i].m_bIsRead = read;
    }
    if (CUpdateBot* bot = CUpdateBot::Instance()) bot->Start();
    RecountSection(row, !filled);
}

void CHeadlinePaneEx::OnSectionCommand(UINT command)
{
    // Section commands act on the focused row and do nothing when it is a headline.
    ItemPtr row = m_focusItem;
    HeadlineSection* section = SectionOf(row);
    if (!section) return;
    if (command == CmdSectionRead || command == CmdSectionUnread)
        MarkSection(row, command == CmdSectionRead, true);
    else if (command == CmdSectionNewspaper)
        SendToParent(WM_HEADLINE_NEWSPAPER, (WPARAM)section->m_nKind, 0);
}

// ---- menus, keys and clicks -------------------------------------------------------------------

wxMenu* CHeadlinePaneEx::BuildContextMenu(bool section) const
{
    UINT id = section ? MenuSection : MenuHeadline;
    wxMenu* loaded = nullptr;
    if (CSRMLDocument* doc = CSRMLDocument::Instance()) loaded = doc->LoadMenu(id);
    // The returned popup belongs to the caller; OnItemRClick holds it in a unique_ptr.
    wxMenu* popup = TakeFirstSubMenu(loaded ? loaded : BuiltInHeadlineMenu(id));
    if (!popup) return nullptr;
    // Show Latest News is off while the latest news are already shown. Undelete is on only when
    // the list shows the recycle channel itself, not a group or search results.
    if (section)
        EnableCommand(popup, CmdLatestNews, m_mode != ModeLatest);
    else
        EnableCommand(popup, CmdUndelete,
                      m_mode == ModeChannel && !m_isGroup &&
                          m_typeEx == CNewsDataBase::TypeRecycle);
    return popup;
}

int CHeadlinePaneEx::TrackMenu(wxMenu& menu, const wxPoint& client)
{
    // A handler set in m_trackMenu answers in place of the popup and gets the client point
    // unchanged.
    if (m_trackMenu) return m_trackMenu(menu, client);
    wxWindow* window = GetWindow();
    if (!window) return 0;
    // Monitors are known in screen coordinates while the popup call takes client ones, so the
    // point is converted, clamped and converted back.
    wxPoint screen = ClampToMonitorWorkArea(window->ClientToScreen(client), window);
    int chosen = window->GetPopupMenuSelectionFromUser(menu, window->ScreenToClient(screen));
    // Closing the menu without a choice gives wxID_NONE; callers test for a value above 0, so it
    // is turned into 0.
    return chosen == wxID_NONE ? 0 : chosen;
}

void CHeadlinePaneEx::OnItemRClick(ItemPtr item, const ListTree::HitInfo&)
{
    CHeadlineRow* row = RowOf(item);
    if (!row || !GetWindow()) return;
    std::unique_ptr<wxMenu> menu(BuildContextMenu(row->section != nullptr));
    if (!menu) return;
    wxPoint client = GetWindow()->ScreenToClient(wxGetMousePosition());
    int chosen = TrackMenu(*menu, client);
    // The choice travels as WM_COMMAND through the window rather than as a direct call, so menu
    // choices and commands from elsewhere meet in HandleCommandMessage.
    if (chosen > 0) ::SendMessage(GetHwnd(), WM_COMMAND, SRMLCommandOfMenuItem(chosen), 0);
}

void CHeadlinePaneEx::HandleKey(int vk, bool ctrl, bool shift)
{
    // OnItemKeyDown receives no modifier state. It reads m_keyCtrl, which holds the Ctrl state
    // only while the base class handles this key.
    m_keyCtrl = ctrl;
    CListTreeCtrl::HandleKey(vk, ctrl, shift);
    m_keyCtrl = false;
}

void CHeadlinePaneEx::OnItemKeyDown(int vk, ItemPtr)
{
    switch (vk)
    {
    case 'R':
        if (m_keyCtrl) OnItemCommand(CmdRead);
        break;
    case kHeadlineDeleteKey:
        // Works on all selected headlines, not just the row the key event came with.
        OnItemCommand(CmdDelete);
        break;
    case ListTree::VK_RETURN:
        // A section was expanded or collapsed by the list itself.
        if (HeadlineOf(m_focusItem)) OpenLink(m_focusItem);
        break;
    case kHeadlineTabKey:
        SendToParent(WM_HEADLINE_TAB_KEY, 2, 0);
        break;
    default:
        break;
    }
}

void CHeadlinePaneEx::OnItemClick(ItemPtr row, const ListTree::HitInfo& info)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return;
    // The state icon opens the link whatever the column. Any other click counts only on a cell's
    // image, so one on plain text ends here.
    if (info.onStateIcon) return OpenLink(row);
    if (!info.onImage) return;
    // The clicked position is turned into a column id, because positions shift when columns are
    // hidden: with the first column hidden, the second one sits at position 0.
    switch (GetHeaderItemId(info.column))
    {
    case ColumnRead:
        // The toggles here write at once, because a single row is changed and no batch write
        // follows.
        SetRead(row, !item->m_bIsRead, true);
        break;
    case ColumnArchived:
        SetArchived(row, !item->m_bIsArchived, true);
        break;
    case ColumnFlag:
        SetFlag(row, item->m_nFlag == 0 ? 1 : 0, true);
        break;
    case ColumnEnclosure:
        if (item->m_bHasEnclosure) SendToParent(WM_HEADLINE_ENCLOSURE, 0, item->m_nItemId);
        break;
    case ColumnDelete:
        RemoveHeadline(row, true);
        break;
    case ColumnHeadline:
        OpenLink(row);
        break;
    default:
        break;
    }
}

// ---- the column chooser -----------------------------------------------------------------------

wxMenu* CHeadlinePaneEx::BuildColumnMenu() const
{
    auto* menu = new wxMenu;
    const ColumnDef* table = HeadlineColumns();
    for (int i = 0; i < HeadlineColumnCount; ++i)
    {
        wxString caption = wxString::FromUTF8(PaneText(table[i].id).GetString()).Trim();
        // Item ids are the table row plus one, since TrackMenu returns 0 for no choice: row 0 has
        // id 1, and OnHeaderRightClick subtracts the one again.
        menu->AppendCheckItem(i + 1, caption);
        menu->Check(i + 1, table[i].visible);
    }
    return menu;
}

void CHeadlinePaneEx::ToggleColumn(int tableRow)
{
    if (tableRow < 0 || tableRow >= HeadlineColumnCount) return;
    ColumnDef* table = HeadlineColumns();
    table[tableRow].visible = !table[tableRow].visible;
    // The header is built anew in table order, so its positions agree with GetColumnPosition: with
    // rows 0, 2 and 3 visible, they become positions 0, 1 and 2. The widths come from the table
    // again.
    m_headerItems.clear();
    int position = 0;
    for (int i = 0; i < HeadlineColumnCount; ++i)
        if (table[i].visible) CColumnHeader::InsertColumn(position++, table[i]);
    // m_treeColumn is a position, not an id, so it has to be looked up after each change of the
    // visible columns.
    m_treeColumn = HeadlineColumnPosition(ColumnHeadline);
    if (GetWindow()) GetWindow()->SetHeaderColumns(m_headerItems);
    UpdateHeaderDecorations();
    // Cells are addressed by position, so existing rows no longer fit the header. The sections are
    // loaded again last, once the new columns are in place.
    LoadSections(true);
}

void CHeadlinePaneEx::OnHeaderRightClick(wxHeaderCtrlEvent&)
{
    std::unique_ptr<wxMenu> menu(BuildColumnMenu());
    wxPoint client = GetWindow()->ScreenToClient(wxGetMousePosition());
    int chosen = TrackMenu(*menu, client);
    if (chosen > 0) ToggleColumn(chosen - 1);
}

// ---- links of a headline list, drops ----------------------------------------------------------

void CHeadlinePaneEx::OpenHeadlineLinks(UINT message, const char* text)
{
    if (!text) return;
    CXmlDataList list;
    list.FromXml(text);
    // A list from any other source is ignored, as in OnDrop.
    if (list.IsSource("headline")) ForwardLinks(message, list, 0);
}

wxDragResult CHeadlinePaneEx::OnDragOver(const CPoint& client, bool ctrl, wxDragResult offered)
{
    // Without m_dragItem there is no headline of this list being dragged, and the drop is refused.
    // The same holds over the dragged row itself, so letting go in place opens nothing.
    if (!m_dragItem) return wxDragNone;
    if (ItemFromPoint(client.x, client.y) == m_dragItem) return wxDragNone;
    return ctrl ? wxDragCopy : offered;
}

void CHeadlinePaneEx::OnDrop(const CString& text, const CPoint& screen, bool ctrl)
{
    // The drag is over whatever the text holds, so the item is released before the early return
    // for foreign data.
    m_dragItem = nullptr;
    CXmlDataList list;
    list.FromXml(text);
    if (!list.IsSource("headline")) return;
    // With Ctrl the links are opened without a direction. Otherwise the direction counts, with y
    // growing downwards: a drag begun at y 300 and dropped at 200 gives 1, dropped at 400 or at
    // the same height -1.
    if (ctrl)
        ForwardLinks(WM_PLUGIN_OPEN_LINK, list, 0);
    else
        ForwardLinks(WM_PLUGIN_OPEN_LINK_AT, list, screen.y < m_dragStart.y ? 1 : -1);
}

namespace
{
// Passes drops on the list window on to the pane. The base class owns the data object made in the
// constructor, while m_pane is a plain pointer, so the pane must outlive this target.
class CHeadlineDropTarget : public wxDropTarget
{
public:
    explicit CHeadlineDropTarget(CHeadlinePaneEx* pane)
        : wxDropTarget(new CStringDataObject), m_pane(pane)
    {
    }
    // Accepts the offered result for the moment; the decision is made in OnDragOver as the pointer
    // moves.
    wxDragResult OnEnter(wxCoord, wxCoord, wxDragResult def) override { return def; }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override
    {
        return m_pane->OnDragOver(CPoint(x, y), wxGetKeyState(WXK_CONTROL), def);
    }
    void OnLeave() override {}
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override
    {
        // GetData fills the data object with what was dropped, so the payload must not be read
        // before it succeeds.
        if (!GetData()) return wxDragNone;
        auto* data = static_cast<CStringDataObject*>(GetDataObject());
        // Text over the limit is refused here, before OnDrop parses it.
        if (data->GetTextLength() > kMaxDroppedText) return wxDragNone;
        // OnDrop compares the point with the start of the drag in screen coordinates, while this
        // method gets client ones.
        wxPoint screen = m_pane->GetWindow()->ClientToScreen(wxPoint(x, y));
        m_pane->OnDrop(data->GetPayload(), CPoint(screen.x, screen.y), wxGetKeyState(WXK_CONTROL));
        return def;
    }

private:
    CHeadlinePaneEx* m_pane;
};
} // namespace

void InstallHeadlineDropTarget(CHeadlinePaneEx* pane)
{
    // The window takes ownership of the target and deletes it, along with any target set before.
    if (pane && pane->GetWindow()) pane->GetWindow()->SetDropTarget(new CHeadlineDropTarget(pane));
}

// Returns true for a message handled here; false leaves it to the caller.
bool CHeadlinePaneEx::HandleCommandMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_HEADLINES_DROPPED)
    {
        // wParam is the target channel and lParam points to the dropped list, which stays the
        // sender's and is only read during the call, so it must live until the message returns.
        // With a null pointer the command falls back to the folder picker and the selected rows.
        OnItemCommand(CmdMove, (long)wParam, reinterpret_cast<const CXmlDataList*>(lParam));
        return true;
    }
    if (uMsg != WM_COMMAND) return false;
    switch (UINT command = LOWORD(wParam))
    {
    case CmdOpenNewWindow:
        SendSelectedLinks(WM_PLUGIN_OPEN_LINK_TAB);
        return true;
    case CmdOpenBrowser:
        SendSelectedLinks(WM_PLUGIN_OPEN_LINK);
        return true;
    case CmdImportant:
    case CmdUnimportant:
    case CmdRead:
    case CmdUnread:
    case CmdArchived:
    case CmdUnarchived:
    case CmdSetFlag:
    case CmdClearFlag:
    case CmdDelete:
    case CmdMove:
    case CmdUndelete:
        OnItemCommand(command);
        return true;
    case CmdNewspaper:
        SendToParent(WM_HEADLINE_NEWSPAPER, 0, 0);
        return true;
    case CmdLatestNews:
        ShowLatestNews(0);
        return true;
    case CmdSendMail:
        SendByEmail();
        return true;
    case CmdSectionRead:
    case CmdSectionUnread:
    case CmdSectionNewspaper:
        OnSectionCommand(command);
        return true;
    default:
        return false;
    }
}
