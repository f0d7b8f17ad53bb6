// The channel tree: the control, loading, labels and counts, selection,
// saved state, drawing and the site icons. Commands and jobs are in
// channel_pane_commands.cpp.
#include "feedreader/panes/channel_pane.h"
#include "feedreader/panes/channel_drop_target.h"

#include "feedreader/engine/thread_manager.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "platform/base/wait_event.h"
#include "platform/ui/resources/sys_colors.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
// Stands for "no colour of its own": ChannelItemColoursFor then takes the system colours. A
// COLORREF made from red, green and blue has a zero top byte, so no such colour equals it.
constexpr COLORREF ClrDefault = 0xFF000000;
// Flags are bits of a node's m_nFlags and can be combined. This one turns the text grey and
// outranks FlagFailed.
constexpr int FlagUnavailable = 2;
// A channel whose last update failed.
constexpr int FlagFailed = 4;

wxColour ToWx(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The item data of a tree item: the pane's node, deleted with the item.
class CNodeData : public wxTreeItemData
{
public:
    explicit CNodeData(std::unique_ptr<CChannelNode> node) : m_node(std::move(node)) {}
    std::unique_ptr<CChannelNode> m_node;
};

} // namespace

// ---- free helpers ------------------------------------------------------------------------

CString ChannelCountLabel(const char* pszTitle, long nUnread, long nTotal)
{
    CString label;
    // Unread comes first: title "News" with 3 unread of 10 gives "News (3/10)". A null title
    // counts as empty.
    label.Format("%s (%ld/%ld)", pszTitle ? pszTitle : "", nUnread, nTotal);
    return label;
}

void ShowTreeTipsForCutLabels(wxTreeCtrl& tree)
{
    // The handler captures the tree by reference, which holds because it is bound to that same
    // tree and goes with it. It does not touch the pane, so the pane's destructor need not unbind
    // it.
    tree.Bind(wxEVT_TREE_ITEM_GETTOOLTIP,
              [&tree](wxTreeEvent& event)
              {
                  const wxTreeItemId item = event.GetItem();
                  wxRect rc;
                  // The rectangle covers only the label. With a client width of 200, a label from
                  // x 150 that is 60 wide ends at 209 and gets a tip; one that ends at 199 does
                  // not, and the veto keeps the tip away.
                  if (item.IsOk() && tree.GetBoundingRect(item, rc, true) &&
                      rc.GetRight() >= tree.GetClientSize().GetWidth())
                      event.SetToolTip(tree.GetItemText(item));
                  else
                      event.Veto();
              });
}

wxString ChannelDisplayText(const CString& label, int nCodePage)
{
    const char* text = label.GetString();
    // Declared outside the if so that it lives until out is built, in case the converted text
    // points into it. A failed conversion leaves the original bytes in use.
    CCodePageString convert;
    if (nCodePage != 0)
        if (const char* utf8 = convert.ToUtf8FromCodePage(nCodePage, text, nullptr)) text = utf8;
    // Bytes that are not valid UTF-8 show as octal escapes, such as \351 for 0xE9; with the strict
    // conversion a single bad byte would leave the whole label empty.
    wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    wxString out(text, conv);
    // Control characters become blanks, so a line break or tab in a title cannot upset the
    // one-line label. The length stays the same.
    for (wxString::iterator it = out.begin(); it != out.end(); ++it)
        if (*it < 0x20 || *it == 0x7F) *it = ' ';
    return out;
}

// Works by precedence: unavailable first, then system colours, then the user's own; the failed
// colour and the drop highlight are laid over the result afterwards. It depends on its arguments
// and the system colours alone.
ChannelItemColours ChannelItemColoursFor(int nFlags, int nUnread, bool bSelected, bool bFocused,
                                         bool bDropHilite, COLORREF clrRead, COLORREF clrUnread)
{
    ChannelItemColours c{};
    if (nFlags & FlagUnavailable)
    {
        c.text = GetSysColor(COLOR_GRAYTEXT);
        c.back = GetSysColor(!bSelected ? COLOR_WINDOW
                             : bFocused ? COLOR_HIGHLIGHT
                                        : COLOR_BTNFACE);
    }
    else if (clrRead == ClrDefault)
    {
        // clrRead alone decides whether system colours apply; while it is ClrDefault, clrUnread is
        // ignored too.
        if (!bSelected)
            c = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
        else if (bFocused)
            c = {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
        else
            c = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
    }
    else
    {
        // With own colours, 3 unread items pick clrUnread and 0 pick clrRead. Selected with focus,
        // that colour moves to the background under the highlight text; selected without focus, it
        // is not used at all.
        COLORREF own = nUnread != 0 ? clrUnread : clrRead;
        if (!bSelected)
            c = {own, GetSysColor(COLOR_WINDOW)};
        else if (bFocused)
            c = {GetSysColor(COLOR_HIGHLIGHTTEXT), own};
        else
            c = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
    }
    // Recolours only unselected text, which keeps selected labels readable. Flags 6 (unavailable
    // and failed) stay grey.
    if ((nFlags & FlagFailed) && !(nFlags & FlagUnavailable) && !bSelected)
        c.text = kClrChannelFailed;
    // Stands last because the drop highlight has to win over every state above.
    if (bDropHilite) c = {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    return c;
}

// ---- the control --------------------------------------------------------------------------

CChannelTreeCtrl::CChannelTreeCtrl(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size)
    : wxTreeCtrl(pParent, id, pos, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                     wxTR_HAS_VARIABLE_ROW_HEIGHT | wxBORDER_THEME | wxWANTS_CHARS)
{
    // The root is hidden and carries no node; the top-level groups and channels are its children.
    // Walks start from it, so it has to exist from the beginning.
    AddRoot(wxString());
    Bind(wxEVT_PAINT, &CChannelTreeCtrl::OnPaint, this);
}

void CChannelTreeCtrl::SetItemDropHighlight(const wxTreeItemId& item, bool bHighlight)
{
    // Only the item that holds the highlight can clear it: when B is highlighted before A is
    // released, releasing A leaves B marked.
    if (bHighlight)
        m_dropHilite = item;
    else if (item == m_dropHilite)
        m_dropHilite = wxTreeItemId();
    wxTreeCtrl::SetItemDropHighlight(item, bHighlight);
}

void CChannelTreeCtrl::OnPaint(wxPaintEvent& event)
{
    // The base class is called directly instead of skipping the event, because the pane's labels
    // must be drawn after, and so on top of, its lines, buttons and images. Without a pane the
    // base drawing stands alone.
    wxGenericTreeCtrl::OnPaint(event);
    if (!m_pPane) return;
    wxPaintDC dc(this);
    m_pPane->DrawItems(dc);
}

// ---- the pane ----------------------------------------------------------------------------

struct CChannelPane::SiteIconRecord
{
    // A record travels as a raw pointer in WM_CHANNEL_SITE_ICON: OnSiteIcon allocates it and
    // HandleSiteIcon deletes it. It holds its own string, but does not free the icon handle.
    CString url;
    HICON icon = nullptr;
};

CChannelPane::CChannelPane() = default;

// The order matters: first stop what can still call in (icons, queued jobs, tree events), then
// remove the message window, and wait for the hover thread last.
CChannelPane::~CChannelPane()
{
    // No icon is handed over from now on.
    m_siteIconSink.Withdraw();
    // Jobs still queued for this pane go with it; a running one finishes
    // aside without its completion.
    if (m_bJobsQueued)
    {
        // An exception leaving a destructor would end the program, so a logic_error from the
        // thread manager is swallowed here.
        try
        {
            CThreadManagerEx::MakeInstance()->RemoveTasks("CTD");
        }
        catch (const std::logic_error&)
        {
        }
    }
    if (m_pTree)
    {
        // The tree belongs to its parent window and can outlive the pane. These calls mirror
        // BindTree; a handler bound there but not removed here would run on a destroyed pane.
        m_pTree->Unbind(wxEVT_DESTROY, &CChannelPane::OnTreeDestroyed, this);
        m_pTree->SetPane(nullptr);
        m_pTree->Unbind(wxEVT_RIGHT_UP, &CChannelPane::OnRightUp, this);
        m_pTree->Unbind(wxEVT_CONTEXT_MENU, &CChannelPane::OnContextMenu, this);
        m_pTree->Unbind(wxEVT_MENU, &CChannelPane::OnMenu, this);
        m_pTree->Unbind(wxEVT_TREE_SEL_CHANGING, &CChannelPane::OnSelChanging, this);
        m_pTree->Unbind(wxEVT_TREE_SEL_CHANGED, &CChannelPane::OnSelChanged, this);
        m_pTree->Unbind(wxEVT_TREE_ITEM_EXPANDED, &CChannelPane::OnExpanded, this);
        m_pTree->Unbind(wxEVT_TREE_ITEM_COLLAPSED, &CChannelPane::OnExpanded, this);
        m_pTree->Unbind(wxEVT_TREE_KEY_DOWN, &CChannelPane::OnKeyDown, this);
        m_pTree->Unbind(wxEVT_TREE_BEGIN_DRAG, &CChannelPane::OnBeginDrag, this);
        m_pTree->Unbind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CChannelPane::OnBeginLabelEdit, this);
        m_pTree->Unbind(wxEVT_TREE_END_LABEL_EDIT, &CChannelPane::OnEndLabelEdit, this);
        // Deletes the drop target, which holds a pointer to this pane. An attached picker tree
        // never got one from Create and is left alone.
        if (m_bDropTarget) m_pTree->SetDropTarget(nullptr);
    }
    DestroyWindow();
    // The worker's last request fails once the window is gone.
    m_nHoverDelay = 0;
    m_hoverItem = nullptr;
    // Destroying a std::thread that is still joinable terminates the program; a worker that was
    // never started is not joinable.
    if (m_expandWorker.joinable()) m_expandWorker.join();
}

bool CChannelPane::Create(wxWindow* pParent, HWND hWndNotify, wxWindowID id, const wxPoint& pos,
                          const wxSize& size)
{
    if (m_pTree || !pParent) return false;
    Attach(new CChannelTreeCtrl(pParent, id, pos, size), hWndNotify);
    // Only the pane's own tree takes drops; picker trees of dialogs do not.
    m_pTree->SetDropTarget(new CChannelDropTarget(this));
    m_bDropTarget = true;
    return true;
}

// Takes no ownership of the tree. hWndNotify may be null, as for the pickers. The message window
// is made first, so posted icons, commands and hover requests have somewhere to go once the tree
// is live.
void CChannelPane::Attach(CChannelTreeCtrl* pTree, HWND hWndNotify)
{
    m_pTree = pTree;
    m_hWndNotify = hWndNotify;
    CMessageWindow::Create("ChannelTree");
    if (m_pTree) BindTree();
}

void CChannelPane::BindTree()
{
    m_pTree->SetPane(this);
    // The parent may destroy the tree before the pane goes; this handler then clears m_pTree,
    // which the other methods test.
    m_pTree->Bind(wxEVT_DESTROY, &CChannelPane::OnTreeDestroyed, this);
    m_pTree->Bind(wxEVT_RIGHT_UP, &CChannelPane::OnRightUp, this);
    m_pTree->Bind(wxEVT_CONTEXT_MENU, &CChannelPane::OnContextMenu, this);
    m_pTree->Bind(wxEVT_MENU, &CChannelPane::OnMenu, this);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGING, &CChannelPane::OnSelChanging, this);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CChannelPane::OnSelChanged, this);
    m_pTree->Bind(wxEVT_TREE_ITEM_EXPANDED, &CChannelPane::OnExpanded, this);
    // Collapsing shares the handler of expanding, which tells the two apart by the event type.
    m_pTree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CChannelPane::OnExpanded, this);
    m_pTree->Bind(wxEVT_TREE_KEY_DOWN, &CChannelPane::OnKeyDown, this);
    m_pTree->Bind(wxEVT_TREE_BEGIN_DRAG, &CChannelPane::OnBeginDrag, this);
    m_pTree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CChannelPane::OnBeginLabelEdit, this);
    m_pTree->Bind(wxEVT_TREE_END_LABEL_EDIT, &CChannelPane::OnEndLabelEdit, this);
    ShowTreeTipsForCutLabels(*m_pTree);
}

void CChannelPane::SetPicker(bool bPicker, bool bGroupsOnly)
{
    m_bPicker = bPicker;
    m_bGroupsOnly = bGroupsOnly;
}

// SendMessage returns only after the receiver has handled the message, so callers may pass
// pointers to nodes or local variables. The receiver must not keep them.
LRESULT CChannelPane::SendToParent(UINT uMsg, WPARAM wParam, LPARAM lParam) const
{
    return m_hWndNotify ? ::SendMessage(m_hWndNotify, uMsg, wParam, lParam) : 0;
}

wxWindow* CChannelPane::OwnerWindow() const
{
    return m_pTree ? wxGetTopLevelParent(m_pTree) : nullptr;
}

void CChannelPane::InitTree()
{
    if (!m_pTree) return;
    m_pImages = CreateChannelTreeImages();
    m_siteIconList.SetImageList(m_pImages);
    // AssignImageList makes the tree the owner of the list, so m_pImages and m_siteIconList must
    // not outlive the tree in use.
    m_pTree->AssignImageList(m_pImages);
    // Fonts come before loading, because InsertTreeItem gives each new item its font. A picker
    // then loads at once; the main pane waits for a call to LoadOnce.
    CreateFonts();
    if (m_bPicker) LoadOnce();
}

void CChannelPane::CreateFonts()
{
    wxFont menuFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        // Fonts and colours are copied under the lock, so drawing later works from the pane's
        // copies without taking it.
        CCriticalObject::CGuard guard(*options);
        wxFont bold = menuFont.Bold();
        m_normalFont = PaneFontFromLogFont(options->m_lfChannelRead, menuFont);
        m_unreadFont = PaneFontFromLogFont(options->m_lfChannelUnread, bold);
        m_clrRead = options->m_clrChannelRead;
        m_clrUnread = options->m_clrChannelUnread;
        return;
    }
    // Without options the system's GUI font serves read items and its bold form unread ones, and
    // ClrDefault selects the system colours.
    m_normalFont = menuFont;
    m_unreadFont = menuFont.Bold();
    m_clrRead = ClrDefault;
    m_clrUnread = ClrDefault;
}

void CChannelPane::ResetFonts()
{
    CreateFonts();
    if (!m_pTree) return;
    // The fonts change the items' widths: each item takes its font again.
    std::vector<wxTreeItemId> stack{m_pTree->GetRootItem()};
    // Walks all items with a stack instead of recursion: each parent popped has its children
    // updated and pushed in turn, collapsed ones included.
    while (!stack.empty())
    {
        wxTreeItemId parent = stack.back();
        stack.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_pTree->GetFirstChild(parent, cookie); c.IsOk();
             c = m_pTree->GetNextChild(parent, cookie))
        {
            if (CChannelNode* node = GetNode(c)) ApplyItemFont(c, *node);
            stack.push_back(c);
        }
    }
    m_pTree->Refresh(false);
}

// Answers null for the hidden root, an invalid item or a missing tree; loops that climb through
// the parents stop on that. The cast relies on InsertTreeItem attaching a CNodeData to each item.
// The pointer dies with its item, so do not hold it across Reload.
CChannelNode* CChannelPane::GetNode(const wxTreeItemId& item) const
{
    if (!m_pTree || !item.IsOk() || item == m_pTree->GetRootItem()) return nullptr;
    auto* data = static_cast<CNodeData*>(m_pTree->GetItemData(item));
    return data ? data->m_node.get() : nullptr;
}

IChannelTreeSink::Item CChannelPane::InsertTreeItem(Item parent, const char* text, int image,
                                                    int selectedImage,
                                                    std::unique_ptr<ChannelTreeData> data)
{
    if (!m_pTree || !data) return nullptr;
    // A null parent means the hidden root, which makes the item a top-level one.
    wxTreeItemId parentId = parent ? wxTreeItemId(parent) : m_pTree->GetRootItem();
    // The code page and the reference are taken before the move, since data is empty afterwards.
    // The reference stays good: only the ownership moves into CNodeData, not the node itself.
    const int codePage = data->m_nCodePage;
    const CChannelNode& node = *data;
    wxTreeItemId item =
        m_pTree->AppendItem(parentId, ChannelDisplayText(CString(text ? text : ""), codePage),
                            image, selectedImage, new CNodeData(std::move(data)));
    if (!item.IsOk()) return nullptr;
    ApplyItemFont(item, node);
    return item.GetID();
}

// Callers make sure that the tree exists. Until CreateFonts has run the item keeps the tree's own
// font.
void CChannelPane::ApplyItemFont(const wxTreeItemId& item, const CChannelNode& node)
{
    if (m_normalFont.IsOk() && m_unreadFont.IsOk())
        m_pTree->SetItemFont(item, node.m_nUnread != 0 ? m_unreadFont : m_normalFont);
}

// ---- loading ------------------------------------------------------------------------------

void CChannelPane::LoadOnce()
{
    if (m_bLoaded || !m_pTree) return;
    // Set before loading, because LoadTree notifies the parent synchronously; a LoadOnce call made
    // from that handler then returns at once instead of loading twice.
    m_bLoaded = true;
    LoadTree();
    if (!m_bPicker)
    {
        CNewsDataBase* db = CNewsDataBase::Instance();
        // Only remembered here; RestoreExpandedGroups below does the selecting. Without a database
        // item 1 is taken.
        m_nSelectedId = db ? db->GetStartupChannel() : 1;
        CString expanded;
        if (CNewsOptions* options = CNewsOptions::Instance())
        {
            // The lock covers only the copy of the list and is released before expanding and
            // selecting, which send events and messages.
            CCriticalObject::CGuard guard(*options);
            expanded = options->m_strExpandedGroups;
        }
        RestoreExpandedGroups(expanded);
    }
    m_pTree->SetFocus();
}

void CChannelPane::LoadTree()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    // The database fills the tree by calling back into InsertTreeItem, this pane being its sink.
    db->LoadChannelTree(*this);
    if (m_bPicker) return;
    // Neither flag is set, so the channels keep the counts they were loaded with and only the
    // group sums and labels are worked out.
    RefreshCounts(false, false);
    SendToParent(WM_CHANNEL_TREE_LOADED, 0, 0);
}

void CChannelPane::Reload(long nSelectId)
{
    if (!m_bLoaded || !m_pTree || GetShutdownEvent().IsSet()) return;
    // Ids are kept rather than tree items, because DeleteChildren below invalidates every item and
    // deletes its node. For the same reason the selected id is read before that call.
    std::vector<long> expanded = GetExpandedIds();
    // Without an item to select (a repair, a watch run), the one selected
    // before stays selected, or, when it is gone, the first item: the
    // commands on the selection (View > Newspaper, Delete) keep an item.
    if (nSelectId == 0)
        if (CChannelNode* node = GetNode(m_pTree->GetSelection())) nSelectId = node->m_nChannelId;
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    LoadTree();
    ExpandAndSelect(m_pTree->GetRootItem(), expanded, nSelectId);
    if (!GetNode(m_pTree->GetSelection()))
    {
        wxTreeItemIdValue cookie;
        wxTreeItemId first = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie);
        if (first.IsOk()) m_pTree->SelectItem(first);
    }
}

void CChannelPane::CollectExpanded(const wxTreeItemId& parent, std::vector<long>& ids) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_pTree->GetFirstChild(parent, cookie); c.IsOk();
         c = m_pTree->GetNextChild(parent, cookie))
    {
        // The children of a collapsed item are not visited, so an expanded subgroup inside a
        // collapsed group is not remembered. Parents come before their children in the list.
        if (!m_pTree->IsExpanded(c)) continue;
        if (CChannelNode* node = GetNode(c)) ids.push_back(node->m_nChannelId);
        CollectExpanded(c, ids);
    }
}

std::vector<long> CChannelPane::GetExpandedIds() const
{
    std::vector<long> ids;
    if (m_pTree) CollectExpanded(m_pTree->GetRootItem(), ids);
    return ids;
}

void CChannelPane::ExpandAndSelect(const wxTreeItemId& parent, const std::vector<long>& ids,
                                   long nSelectId)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_pTree->GetFirstChild(parent, cookie); c.IsOk();
         c = m_pTree->GetNextChild(parent, cookie))
    {
        CChannelNode* node = GetNode(c);
        if (!node) continue;
        // Expanding sends the tree's expanded event, through which OnExpanded switches the group's
        // image.
        if (std::find(ids.begin(), ids.end(), node->m_nChannelId) != ids.end()) m_pTree->Expand(c);
        // An id of 0 selects nothing. Selecting here runs the same handlers as a click, so the
        // parent is told about it.
        if (nSelectId != 0 && node->m_nChannelId == nSelectId)
        {
            m_pTree->SelectItem(c);
            m_pTree->EnsureVisible(c);
        }
        ExpandAndSelect(c, ids, nSelectId);
    }
}

void CChannelPane::RestoreExpandedGroups(const char* pszIds)
{
    if (!m_pTree) return;
    std::vector<long> ids;
    // Reads the comma-separated ids that SaveState writes. "3,,5" gives 3 and 5: at the empty
    // piece strtol stops where it began and nothing is added, then the search for the next comma
    // moves on.
    for (const char* p = pszIds ? pszIds : ""; *p;)
    {
        char* end = nullptr;
        long id = strtol(p, &end, 10);
        if (end != p) ids.push_back(id);
        const char* comma = strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    ExpandAndSelect(m_pTree->GetRootItem(), ids, m_nSelectedId);
}

void CChannelPane::SaveState()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db || !m_pTree) return;
    // Without a selection the startup channel stored earlier stays.
    if (CChannelNode* node = GetNode(m_pTree->GetSelection()))
        db->SetStartupChannel(node->m_nChannelId);
    CString text;
    for (long id : GetExpandedIds())
    {
        // The comma goes before every number but the first, so ids 3 and 17 give "3,17" with no
        // comma at the end.
        if (!text.IsEmpty()) text += ",";
        CString number;
        number.Format("%ld", id);
        text += number;
    }
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        CCriticalObject::CGuard guard(*options);
        options->m_strExpandedGroups = text;
        options->Save(CNewsOptions::SaveExpanded);
    }
}

// ---- counts and labels -------------------------------------------------------------------------

void CChannelPane::RefreshCounts(bool bReload, bool bOnlyDirty)
{
    // The flags give three modes: without bReload only the groups are summed again; with bReload
    // each channel is read from the database; with bOnlyDirty as well, only channels marked dirty
    // are recounted and read.
    if (!m_pTree) return;
    wxTreeItemIdValue cookie;
    wxTreeItemId root = m_pTree->GetRootItem();
    for (wxTreeItemId c = m_pTree->GetFirstChild(root, cookie); c.IsOk();
         c = m_pTree->GetNextChild(root, cookie))
        RefreshItem(c, bReload, bOnlyDirty);
}

void CChannelPane::RefreshItem(const wxTreeItemId& item, bool bReload, bool bOnlyDirty)
{
    CChannelNode* node = GetNode(item);
    if (!node) return;
    if (!node->m_bIsGroup)
    {
        RefreshChannel(item, bReload, bOnlyDirty);
        return;
    }
    // Sums start from zero on each run, or a second refresh would add the old totals again. Each
    // child is refreshed before it is added: children with 3 of 10 and 2 of 5 unread give the
    // group 5 of 15.
    node->m_nTotal = 0;
    node->m_nUnread = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_pTree->GetFirstChild(item, cookie); c.IsOk();
         c = m_pTree->GetNextChild(item, cookie))
    {
        CChannelNode* child = GetNode(c);
        if (!child) continue;
        if (child->m_bIsGroup)
            RefreshItem(c, bReload, bOnlyDirty);
        else
            RefreshChannel(c, bReload, bOnlyDirty);
        node->m_nTotal += child->m_nTotal;
        node->m_nUnread += child->m_nUnread;
    }
    UpdateLabel(item);
}

void CChannelPane::RefreshChannel(const wxTreeItemId& item, bool bReload, bool bOnlyDirty)
{
    CChannelNode* node = GetNode(item);
    if (!node || !bReload) return;
    if (bOnlyDirty && !node->m_bDirty) return;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    // The recount has to come before the read below, so that the numbers read are the new ones. If
    // the read fails, the node keeps its old counts.
    if (bOnlyDirty) db->RecountChannel(node->m_nChannelId);
    long total = 0, unread = 0, flags = 0;
    if (db->GetChannelCounts(node->m_nChannelId, total, unread, flags))
    {
        node->m_nTotal = (int32_t)total;
        node->m_nUnread = (int32_t)unread;
        node->m_nFlags = (int32_t)flags;
    }
    node->m_bDirty = false;
    UpdateLabel(item);
}

void CChannelPane::UpdateLabel(const wxTreeItemId& item)
{
    CChannelNode* node = GetNode(item);
    if (!node) return;
    // The label is made from the node's own title, so a title that holds
    // parentheses keeps them, whatever its length.
    node->m_strLabel = ChannelCountLabel(node->m_strTitle, node->m_nUnread, node->m_nTotal);
    // Only the shown text is converted; m_strLabel keeps the bytes in the channel's code page, and
    // DrawItem converts them again.
    m_pTree->SetItemText(item, ChannelDisplayText(node->m_strLabel, node->m_nCodePage));
    ApplyItemFont(item, *node);
}

// Searches depth first and returns the first match, group or channel, whether its parents are
// expanded or not. The tree must exist; FindItem checks that.
wxTreeItemId CChannelPane::FindBelow(const wxTreeItemId& parent, long nChannelId) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_pTree->GetFirstChild(parent, cookie); c.IsOk();
         c = m_pTree->GetNextChild(parent, cookie))
    {
        CChannelNode* node = GetNode(c);
        if (node && node->m_nChannelId == nChannelId) return c;
        wxTreeItemId found = FindBelow(c, nChannelId);
        if (found.IsOk()) return found;
    }
    return wxTreeItemId();
}

wxTreeItemId CChannelPane::FindItem(long nChannelId) const
{
    return m_pTree ? FindBelow(m_pTree->GetRootItem(), nChannelId) : wxTreeItemId();
}

void CChannelPane::RefreshChannelCounts(long nChannelId)
{
    wxTreeItemId item = FindItem(nChannelId);
    if (!item.IsOk()) return;
    // GetNode cannot answer null here, since FindBelow matches only items that have a node.
    GetNode(item)->m_bDirty = true;
    // Runs over the whole tree so that the groups above the channel get new sums. Other channels
    // already marked dirty are recounted on the way.
    RefreshCounts(true, true);
}

// ---- selection ---------------------------------------------------------------------------

bool CChannelPane::GetSelectedInfo(long& nId, bool& bIsGroup, int& nTypeEx)
{
    if (!m_pTree) return false;
    wxTreeItemId item = m_pTree->GetSelection();
    CChannelNode* node = GetNode(item);
    if (!node) return false;
    nId = node->m_nChannelId;
    bIsGroup = node->m_bIsGroup;
    nTypeEx = node->m_nTypeEx;
    // Besides filling the outputs, the call updates the remembered id and path. On false neither
    // these nor the outputs are touched, so callers set their own defaults first.
    m_nSelectedId = nId;
    m_strSelectionPath = node->m_strLabel;
    // Climbs until GetNode answers null at the hidden root, putting each parent in front. The
    // labels include their counts: "World (2/9)" in "News (5/20)" gives "News (5/20)\World (2/9)".
    for (wxTreeItemId p = m_pTree->GetItemParent(item); GetNode(p); p = m_pTree->GetItemParent(p))
        m_strSelectionPath = GetNode(p)->m_strLabel + "\\" + m_strSelectionPath;
    return true;
}

long CChannelPane::GetSelectedGroupId() const
{
    if (!m_pTree) return -1;
    wxTreeItemId item = m_pTree->GetSelection();
    CChannelNode* node = GetNode(item);
    if (!node) return -1;
    if (node->m_bIsGroup) return node->m_nChannelId;
    // For a channel at the top level the parent is the hidden root, which has no node, so the
    // answer is -1.
    CChannelNode* parent = GetNode(m_pTree->GetItemParent(item));
    return parent ? parent->m_nChannelId : -1;
}

void CChannelPane::OnSelChanging(wxTreeEvent& event)
{
    event.Skip();
    // While the selection is changing, the tree still reports the old item, which is the one to
    // mark as read.
    wxTreeItemId leaving = m_pTree->GetSelection();
    CChannelNode* node = GetNode(leaving);
    if (!node || node->m_nUnread == 0) return;
    bool mark = false;
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        // The lock is released before MarkItem is called. m_nTypeEx 0 and 2 follow the channel
        // option and 1 the folder option; other types are not marked.
        CCriticalObject::CGuard guard(*options);
        if (node->m_bIsGroup)
            mark = options->m_bAutoMarkGroup;
        else if (node->m_nTypeEx == 0 || node->m_nTypeEx == 2)
            mark = options->m_bAutoMarkChannel;
        else if (node->m_nTypeEx == 1)
            mark = options->m_bAutoMarkFolder;
    }
    if (mark) MarkItem(leaving, 1);
}

void CChannelPane::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    if (CChannelNode* node = GetNode(m_pTree->GetSelection()))
        SendToParent(WM_CHANNEL_SELECTED, 0, (LPARAM)node);
}

void CChannelPane::OnExpanded(wxTreeEvent& event)
{
    event.Skip();
    wxTreeItemId item = event.GetItem();
    CChannelNode* node = GetNode(item);
    if (!node || !node->m_bIsGroup) return;
    const int open = event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED ? 1 : 0;
    // Relies on each open image following its closed one directly in the image list: a collapsed
    // group adds 0, an expanded one 1. Both the normal and the selected image are set, or the
    // picture would change with the selection.
    const int image = (node->m_nTypeEx == 2 ? ImageServiceClosed : ImageGroupClosed) + open;
    m_pTree->SetItemImage(item, image, wxTreeItemIcon_Normal);
    m_pTree->SetItemImage(item, image, wxTreeItemIcon_Selected);
}

void CChannelPane::OnKeyDown(wxTreeEvent& event)
{
    // Tab is passed to the parent window and not skipped, so the tree does not handle it as well.
    if (event.GetKeyCode() == WXK_TAB)
    {
        SendToParent(WM_PANE_TAB_KEY, 1, 0);
        return;
    }
    event.Skip();
}

void CChannelPane::OnRightUp(wxMouseEvent& event)
{
    m_pTree->SetFocus();
    int flags = 0;
    wxTreeItemId item = m_pTree->HitTest(event.GetPosition(), flags);
    // The item under the pointer is selected first, because the menu's commands act on the
    // selection. A click on empty space keeps the selection and still opens the menu.
    if (item.IsOk()) m_pTree->SelectItem(item);
    ShowContextMenu(m_pTree->ClientToScreen(event.GetPosition()));
}

void CChannelPane::OnContextMenu(wxContextMenuEvent& event)
{
    ShowContextMenu(event.GetPosition());
}

void CChannelPane::OnTreeDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows, such as the label editor, also travel up to this handler;
    // without the test they would detach a living tree.
    if (event.GetEventObject() == m_pTree) m_pTree = nullptr;
}

void CChannelPane::OnMenu(wxCommandEvent& event)
{
    OnCommand(ChannelCommandOfMenuId(event.GetId()));
}

// ---- drawing -------------------------------------------------------------------------------

void CChannelPane::DrawItems(wxDC& dc)
{
    if (!m_pTree) return;
    const bool focused = wxWindow::FindFocus() == m_pTree;
    const wxSize client = m_pTree->GetClientSize();
    std::vector<wxTreeItemId> stack{m_pTree->GetRootItem()};
    while (!stack.empty())
    {
        wxTreeItemId parent = stack.back();
        stack.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_pTree->GetFirstChild(parent, cookie); c.IsOk();
             c = m_pTree->GetNextChild(parent, cookie))
        {
            wxRect rc;
            // GetBoundingRect fails for items that are not visible, and the other tests drop rows
            // above or below the client area: at a height of 300, a row whose top is 300 is not
            // drawn.
            if (m_pTree->GetBoundingRect(c, rc, true) && rc.GetBottom() >= 0 &&
                rc.GetTop() < client.y)
                DrawItem(dc, c, focused);
            // Only expanded items pass their children on, so closed branches cost nothing in a
            // repaint.
            if (m_pTree->IsExpanded(c)) stack.push_back(c);
        }
    }
}

void CChannelPane::DrawItem(wxDC& dc, const wxTreeItemId& item, bool bFocused)
{
    CChannelNode* node = GetNode(item);
    wxRect rc;
    if (!node || !m_pTree->GetBoundingRect(item, rc, true)) return;
    const bool selected = m_pTree->IsSelected(item);
    ChannelItemColours colours =
        ChannelItemColoursFor(node->m_nFlags, node->m_nUnread, selected, bFocused,
                              m_pTree->IsDropHighlighted(item), m_clrRead, m_clrUnread);
    wxFont font = node->m_nUnread != 0 ? m_unreadFont : m_normalFont;
    if (!font.IsOk()) font = m_pTree->GetFont();
    dc.SetFont(font);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The label area is cleared first, because the base class has already painted its own text
    // there and would show through around the new one.
    dc.SetBrush(wxBrush(ToWx(GetSysColor(COLOR_WINDOW))));
    dc.DrawRectangle(rc);
    const wxString text = ChannelDisplayText(node->m_strLabel, node->m_nCodePage);
    wxSize extent = dc.GetTextExtent(text);
    dc.SetBrush(wxBrush(ToWx(colours.back)));
    // The background is 4 pixels wider than the text, which starts 2 pixels in: a text of 60 gets
    // a box of 64 with 2 free on each side. In a row of 20 a text 14 high starts 3 pixels down.
    dc.DrawRectangle(rc.x, rc.y, extent.x + 4, rc.height);
    dc.SetTextForeground(ToWx(colours.text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(text, rc.x + 2, rc.y + (rc.height - extent.y) / 2);
}

// ---- site icons ------------------------------------------------------------------------------

int CChannelPane::GetSiteIconImage(const char* address)
{
    // Answers 0 while there is no cache or no icon for the address. The sink goes along with the
    // request, and OnSiteIcon takes icons that are delivered later.
    CWebSiteIconCache* cache = SiteIconCache();
    HICON icon = cache ? cache->GetIcon(&m_siteIconSink, address) : nullptr;
    return icon ? m_siteIconList.GetIconIndex(address, icon) : 0;
}

void CChannelPane::OnSiteIcon(const char* pszPageUrl, HICON hIcon)
{
    if (!GetHwnd()) return;
    auto* record = new SiteIconRecord{CString(pszPageUrl ? pszPageUrl : ""), hIcon};
    // Posting leaves the tree's update to WindowProc. Once posted, the record belongs to
    // HandleSiteIcon; if posting fails, it has to be freed here.
    if (!PostMessage(WM_CHANNEL_SITE_ICON, (WPARAM)record, 0)) delete record;
}

void CChannelPane::HandleSiteIcon(SiteIconRecord* pRecord)
{
    // Takes ownership at once, so each early return below frees the record.
    std::unique_ptr<SiteIconRecord> record(pRecord);
    CNewsDataBase* db = CNewsDataBase::Instance();
    const wxIcon* icon = WxIconFromHandle(record->icon);
    if (!db || !m_pTree || !m_pImages || !icon || !icon->IsOk()) return;
    std::string url = record->url.GetString();
    size_t slash = url.rfind('/');
    // Cuts the address after its last slash, so a/b/c becomes a/b/ and every channel whose address
    // starts with that gets the icon. Without a slash the whole address is the prefix.
    std::string site = slash == std::string::npos ? url : url.substr(0, slash + 1);
    CNewsDataBase::IdList ids;
    db->FindChannelsByPrefix(site.c_str(), ids);
    if (ids.empty()) return;
    const int index = m_siteIconList.GetIconIndex(record->url, record->icon);
    if (index <= 0) return;
    for (int32_t id : ids)
    {
        wxTreeItemId item = FindItem(id);
        // The database may name channels that this tree does not show; they are passed over but
        // stay in the list sent below.
        if (!item.IsOk()) continue;
        m_pTree->SetItemImage(item, index, wxTreeItemIcon_Normal);
        m_pTree->SetItemImage(item, index, wxTreeItemIcon_Selected);
    }
    // ids is a local variable, valid for the receiver only during this synchronous call.
    SendToParent(WM_CHANNEL_SITE_ICON_SHOWN, (WPARAM)index, (LPARAM)&ids);
}

LRESULT CChannelPane::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_COMMAND:
        OnCommand((UINT)(wParam & 0xFFFF));
        return 0;
    case WM_CHANNEL_SITE_ICON:
        HandleSiteIcon(reinterpret_cast<SiteIconRecord*>(wParam));
        return 0;
    case WM_CHANNEL_AUTO_EXPAND:
        // m_hoverItem is loaded once, so the test and the expansion use the same value even if it
        // changes in between. Null means that no item is being hovered over, and nothing is
        // expanded.
        if (void* hover = m_hoverItem.load(); hover && m_pTree)
            m_pTree->Expand(wxTreeItemId(hover));
        return 0;
    default:
        return CMessageWindow::WindowProc(uMsg, wParam, lParam);
    }
}
