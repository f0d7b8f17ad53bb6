// The headline list's read marks, links and drags: the selection as a list
// of headline references, the drag of that list, and forwarding the links of
// a list to the plug-in window.
#include "feedreader/engine/reader_link.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/string_data_object.h"
#include "feedreader/plugin/xml_data_list.h"
#include "feedreader/store/news_database.h"
#include "platform/ui/toolkit/drag_image.h"

#include <wx/imaglist.h>
#include <wx/utils.h>

using ListTree::ItemPtr;

// Turns the selected headlines into an XML list of channel and item ids for a drag, and sends the
// links of such a list to the plug-in window. A drag runs through DoDrag, which remembers the row,
// has FillDragData build the text, and forgets the row when RunTextDrag or its replacement
// m_runDrag returns. Drags and forwarded links share CollectSelected, so both work on the same set
// of rows. Links are not part of the list: they are read from the database by item id at the
// moment they are sent.
bool RunTextDrag(wxWindow* source, const CString& text, const wxBitmap& image)
{
    if (!source) return false;
    CStringDataObject data(text);
    wxDropSource drag(data, source);
    wxDragResult result = DoDragDropWithImage(drag, image, wxDrag_AllowMove);
    return result == wxDragCopy || result == wxDragMove || result == wxDragLink;
}

// With write set, the store is changed first, and a failure there returns before the row is
// touched, so row and store stay in step. With write false only the row is updated: no section
// count moves and the plug-in window is not told.
bool CHeadlinePaneEx::SetRead(const ItemPtr& row, bool read, bool write)
{
    HeadlineItemEx* item = HeadlineOf(row);
    if (!item) return false;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (write && (!db || !db->SetItemRead(item->m_nChannelId, item->m_nItemId, read))) return false;
    // A mark that stays as it was changes no count.
    bool changed = item->m_bIsRead != read;
    item->m_bIsRead = read;
    int style = read ? 0 : 1;
    row->colorStyle = style;
    SetItemFontStyle(row, style, true);
    // Cells are addressed by shown position, not by column id; a negative position means there is
    // no cell for the picture.
    int position = GetColumnPosition(ColumnRead);
    if (position >= 0) SetItemImage(row, position, read ? HeadlineRead : HeadlineUnread);
    if (!write) return true;
    if (changed && row->parent) AdjustSectionCounts(row->parent, 1, read);
    ::SendMessage(GetPlugInWindow(), 3035, 0, item->m_nChannelId);
    return true;
}

void CHeadlinePaneEx::OpenLink(const ItemPtr& row)
{
    HeadlineItemEx* item = HeadlineOf(row);
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!item || !db) return;
    // The message carries a bare pointer into this string. SendMessage returns only after the
    // receiver has handled it, so the pointer is good for that long and no longer.
    CString link;
    if (db->GetItemValue(item->m_nItemId, "link", link))
        ::SendMessage(GetPlugInWindow(), WM_PLUGIN_OPEN_LINK_TAB, (WPARAM)link.GetString(), 0);
}

// Section rows have no headline item and are passed over even when selected: a selected section
// and two selected headlines give two references, in list order.
void CHeadlinePaneEx::CollectSelected(CXmlDataList& list) const
{
    for (ItemPtr at = m_roots.empty() ? nullptr : m_roots.front(); at; at = GetNextMade(at))
    {
        HeadlineItemEx* item = HeadlineOf(at);
        if (!at->selected || !item) continue;
        auto ref = std::make_unique<CXmlHeadlineData>();
        ref->ChannelID = item->m_nChannelId;
        ref->ItemID = item->m_nItemId;
        list.Items.push_back(std::move(ref));
    }
}

// This is more than a test: on success it also records the row and the cursor's screen position
// for the drag that follows.
bool CHeadlinePaneEx::CanBeginDrag(const ItemPtr& item)
{
    if (!HeadlineOf(item)) return false;
    m_dragItem = item;
    wxPoint cursor = wxGetMousePosition();
    m_dragStart = CPoint(cursor.x, cursor.y);
    return true;
}

// The row passed in only decides whether there is something to drag; the text describes the whole
// selection.
bool CHeadlinePaneEx::FillDragData(const ItemPtr& item, CString& text)
{
    if (!HeadlineOf(item)) return false;
    CXmlDataList list;
    CollectSelected(list);
    list.SetSource("headline");
    text = list.ToXml();
    return true;
}

wxBitmap CHeadlinePaneEx::DragImage(const ItemPtr& item)
{
    wxWindow* window = GetWindow();
    if (!window || !item) return wxNullBitmap;
    // The title cell as the row shows it: its picture and its text in the
    // feed's character set; the preview where the title column is hidden.
    std::string title = item->text;
    wxBitmap icon;
    auto cell = item->cells.find(GetColumnPosition(ColumnHeadline));
    if (cell != item->cells.end())
    {
        title = cell->second.text;
        // An image number has meaning only within its own list, so the cell's flag picks the list
        // before the number is checked against that list's size.
        wxImageList* images = cell->second.sharedImages ? m_sharedImages : m_cellImages;
        if (DrawsImage(cell->second) && images && cell->second.image < images->GetImageCount())
            icon = images->GetBitmap(cell->second.image);
    }
    std::string utf8;
    if (GetItemText(title, item->data.get(), utf8)) title = utf8;
    return MakeDragLabelImage(icon, wxString::FromUTF8(title),
                              m_defaultFont.IsOk() ? m_defaultFont : window->GetFont());
}

bool CHeadlinePaneEx::DoDrag(const ItemPtr& item)
{
    if (!CanBeginDrag(item)) return false;
    CString text;
    FillDragData(item, text);
    bool dropped = m_runDrag ? m_runDrag(text) : RunTextDrag(GetWindow(), text, DragImage(item));
    // A later drop from elsewhere is not taken for one from this list.
    m_dragItem = nullptr;
    return dropped;
}

void CHeadlinePaneEx::OnBeginDrag(ItemPtr item)
{
    DoDrag(item);
}

void CHeadlinePaneEx::SendSelectedLinks(UINT message)
{
    CXmlDataList list;
    CollectSelected(list);
    ForwardLinks(message, list, 0);
}

// The argument goes along only with WM_PLUGIN_OPEN_LINK_AT; other messages get 0. Entries that are
// not headlines, or whose link is missing or empty, are skipped and the rest still go out.
void CHeadlinePaneEx::ForwardLinks(UINT message, const CXmlDataList& list, LPARAM argument)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    for (const auto& object : list.Items)
    {
        auto* headline = dynamic_cast<const CXmlHeadlineData*>(object.get());
        if (!headline) continue;
        CString link;
        if (!db->GetItemValue(headline->ItemID, "link", link) || link.IsEmpty()) continue;
        ::SendMessage(GetPlugInWindow(), message, (WPARAM)link.GetString(),
                      message == WM_PLUGIN_OPEN_LINK_AT ? argument : 0);
    }
}
