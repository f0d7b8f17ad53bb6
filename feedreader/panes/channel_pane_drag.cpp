// The channel tree as a drag source and drop target: an entry dragged inside
// the tree moves into another group (with Ctrl a group merges into it);
// headlines dropped on a channel or folder go to the home tab, which moves
// them there. A closed group under a drag opens after the configured pause.
#include "feedreader/engine/reader_link.h"
#include "feedreader/panes/channel_drop_target.h"
#include "feedreader/panes/channel_pane.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/xml_data_list.h"
#include "feedreader/store/news_options.h"
#include "platform/base/wait_event.h"
#include "platform/ui/toolkit/drag_image.h"

#include <wx/imaglist.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
// "readytoexpand": signalled while no auto-expand worker waits; shared by
// every channel tree of the process.
CWaitEvent& ReadyToExpandEvent()
{
    static CWaitEvent* event = new CWaitEvent(true, true);
    return *event;
}

bool IsBelow(wxTreeCtrl& tree, wxTreeItemId item, const wxTreeItemId& ancestor)
{
    for (; item.IsOk(); item = tree.GetItemParent(item))
        if (item == ancestor) return true;
    return false;
}
} // namespace

// ---- the drop target ------------------------------------------------------------------------

CChannelDropTarget::CChannelDropTarget(CChannelPane* pPane)
    : wxDropTarget(new CStringDataObject), m_pPane(pPane)
{
}

wxDragResult CChannelDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult CChannelDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    return m_pPane->DragOver(wxGetKeyState(WXK_CONTROL), wxPoint(x, y), def);
}

void CChannelDropTarget::OnLeave()
{
    m_pPane->DragLeave();
}

wxDragResult CChannelDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    bool ctrl = wxGetKeyState(WXK_CONTROL);
    CString text;
    // Data that cannot be read, or is too long to be a list of ours, is
    // ignored; the drop itself still succeeds.
    if (GetData())
    {
        auto* data = static_cast<CStringDataObject*>(GetDataObject());
        if (data->GetTextLength() <= kMaxDroppedText) text = data->GetPayload();
    }
    m_pPane->Drop(text, ctrl, wxPoint(x, y));
    return def;
}

// ---- the pane's side ------------------------------------------------------------------------

void CChannelPane::OnBeginDrag(wxTreeEvent& event)
{
    BeginDrag(event.GetItem());
}

void CChannelPane::BeginDrag(const wxTreeItemId& item)
{
    if (!m_pTree || m_bPicker) return;
    m_dragItem = item;
    CString text;
    if (CChannelNode* node = item.IsOk() ? GetNode(item) : nullptr)
    {
        CXmlDataList list;
        list.SetSource("channel");
        auto ref = std::make_unique<CXmlChannelData>();
        ref->ChannelID = node->m_nChannelId;
        ref->IsGroup = node->m_bIsGroup;
        list.Items.push_back(std::move(ref));
        text = list.ToXml();
    }
    if (m_runDrag)
        m_runDrag(text);
    else
    {
        // The row as the tree shows it follows the pointer: its icon and
        // its label.
        wxBitmap icon;
        wxImageList* images = m_pTree->GetImageList();
        const int index = item.IsOk() ? m_pTree->GetItemImage(item) : -1;
        if (images && index >= 0 && index < images->GetImageCount())
            icon = images->GetBitmap(index);
        const wxString label = item.IsOk() ? m_pTree->GetItemText(item) : wxString();
        RunTextDrag(m_pTree, text, MakeDragLabelImage(icon, label, m_pTree->GetFont()));
    }
    // A later drag from elsewhere is not taken for one from this tree.
    m_dragItem = wxTreeItemId();
}

wxDragResult CChannelPane::DragOver(bool bCtrl, const wxPoint& ptClient, wxDragResult)
{
    if (!m_pTree) return wxDragNone;
    wxDragResult effect = wxDragMove;
    int flags = 0;
    wxTreeItemId item = m_pTree->HitTest(ptClient, flags);
    if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEM))
    {
        DragLeave();
        m_hoverItem = nullptr;
        return wxDragNone;
    }
    CChannelNode* node = GetNode(item);
    bool isGroup = node && node->m_bIsGroup;

    bool autoExpand = false;
    int delay = 0;
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        CCriticalObject::CGuard guard(*options);
        autoExpand = options->m_bAutoExpandGroup;
        delay = options->m_nAutoExpandTimer;
    }
    if (isGroup && autoExpand)
    {
        if (m_hoverItem.load() != item.GetID())
        {
            // A delay past a minute (or below 0) would overflow or never end.
            m_nHoverDelay = std::clamp(delay, 0, 60) * 1000;
            m_hoverItem = item.GetID();
            if (ReadyToExpandEvent().IsSet()) StartAutoExpand();
        }
    }
    else
        m_hoverItem = nullptr;

    bool valid;
    if (m_dragItem.IsOk())
    {
        if (bCtrl) effect = wxDragCopy;
        valid = item != m_dragItem && isGroup && item != m_pTree->GetItemParent(m_dragItem) &&
                !IsBelow(*m_pTree, item, m_dragItem);
    }
    else
        valid = item != m_pTree->GetSelection() && node && !isGroup;
    if (m_pTree->GetDropHighlight() != item || !valid) DragLeave();
    if (!valid) return wxDragNone;
    m_pTree->SetItemDropHighlight(item, true);
    return effect;
}

void CChannelPane::DragLeave()
{
    if (m_pTree && m_pTree->GetDropHighlight().IsOk())
    {
        wxTreeItemId old = m_pTree->GetDropHighlight();
        m_pTree->SetItemDropHighlight(old, false);
    }
}

void CChannelPane::Drop(const CString& strText, bool bCtrl, const wxPoint& ptClient)
{
    if (!m_pTree) return;
    // A text that is none of the panes' reference lists (a link dragged from
    // a page) is offered to the plug-in, as a drop on its window.
    if (!strText.IsEmpty() && strText.Find("<data") != 0)
    {
        DragLeave();
        m_hoverItem = nullptr;
        m_dragItem = wxTreeItemId();
        if (HWND plugin = GetPlugInWindow())
            ::SendMessage(plugin, WM_TIDEWELL_DROPPED_TEXT, 0, (LPARAM)strText.GetString());
        return;
    }
    int flags = 0;
    wxTreeItemId item = m_pTree->HitTest(ptClient, flags);
    // The validity a drag over the point had; a drop the tree refused there
    // changes nothing. Entries are only ever moved into groups, whatever a
    // list from elsewhere holds.
    bool valid = item.IsOk() && (flags & wxTREE_HITTEST_ONITEM) &&
                 DragOver(bCtrl, ptClient, wxDragMove) != wxDragNone;
    DragLeave();
    m_hoverItem = nullptr;
    m_dragItem = wxTreeItemId();
    if (!valid && !strText.IsEmpty())
    {
        // A refused drop (an entry onto a channel or folder, which holds
        // none, or into its own group) says so instead of doing nothing in
        // silence.
        if (PaneServices().beep) PaneServices().beep();
        return;
    }
    if (!valid || strText.IsEmpty()) return;
    CXmlDataList list;
    list.FromXml(strText);
    CChannelNode* target = GetNode(item);
    if (!target) return;
    if (list.IsSource("headline"))
    {
        if (!target->m_bIsGroup)
            SendToParent(WM_CHANNEL_HEADLINES_DROPPED, target->m_nChannelId, (LPARAM)&list);
    }
    else if (list.IsSource("channel") && target->m_bIsGroup)
    {
        long targetId = target->m_nChannelId;
        bool targetIsGroup = target->m_bIsGroup;
        for (const auto& object : list.Items)
        {
            auto* channel = dynamic_cast<const CXmlChannelData*>(object.get());
            if (!channel) continue;
            if (bCtrl && channel->IsGroup && targetIsGroup)
                MergeGroup(channel->ChannelID, targetId);
            else
                MoveToGroup(channel->ChannelID, targetId);
        }
    }
}

void CChannelPane::StartAutoExpand()
{
    ReadyToExpandEvent().Reset();
    if (m_expandWorker.joinable()) m_expandWorker.join();
    m_expandWorker = std::thread([this] { AutoExpandWorker(); });
}

void CChannelPane::AutoExpandWorker()
{
    while (m_nHoverDelay.load() > 0)
    {
        if (GetShutdownEvent().Wait(100)) break;
        m_nHoverDelay -= 100;
    }
    if (m_hoverItem.load()) ::SendMessage(GetHwnd(), WM_CHANNEL_AUTO_EXPAND, 0, 0);
    ReadyToExpandEvent().Set();
}
