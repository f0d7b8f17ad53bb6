// Filling the headline list's sections: a section lists its items when it
// is read and makes their rows a page at a time, in the listed order, as
// the list-tree's walks reach them.
#include "feedreader/engine/reader_link.h"
#include "feedreader/panes/headline_pane.h"
#include "feedreader/store/news_database.h"

#include <wx/utils.h>

#include <algorithm>

using ListTree::ItemPtr;

void CHeadlinePaneEx::AddHeadline(const std::shared_ptr<HeadlineSection>&,
                                  const std::shared_ptr<HeadlineItemEx>& item,
                                  const std::vector<HeadlineCell>& cells, const CString& preview,
                                  int style)
{
    if (!m_filling || !item) return;
    PageRow row{item, cells, preview, style};
    if (m_page)
        (*m_page)[item->m_nItemId] = std::move(row);
    else
        InsertHeadline(m_filling, row);
}

void CHeadlinePaneEx::InsertHeadline(const ItemPtr& section, const PageRow& headline)
{
    std::map<int, ListTree::Cell> rowCells;
    int position = 0;
    for (const HeadlineCell& cell : headline.cells)
    {
        ListTree::Cell& c = rowCells[position++];
        c.text = cell.m_strText.GetString();
        c.image = cell.m_nImage;
        c.sharedImages = cell.m_nColumn == ColumnHeadline && m_siteIconTitles && m_siteIcons;
    }
    ItemPtr row = InsertItem(section, rowCells, false);
    row->text = headline.preview.GetString();
    row->fontStyle = headline.style;
    row->colorStyle = headline.style;
    auto data = std::make_shared<CHeadlineRow>();
    data->item = headline.item;
    row->data = data;
}

void CHeadlinePaneEx::OnItemExpanding(ItemPtr row)
{
    CHeadlineRow* data = RowOf(row);
    if (!data || !data->section) return;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    wxBeginBusyCursor();
    // The section's items are listed (with its counts) at once; their rows
    // come a page at a time, the first page now.
    db->ListSectionItems(MakeView(), data->section, data->refs);
    data->made = 0;
    row->pendingChildren = (int)data->refs.size();
    MakePending(row, false);
    wxEndBusyCursor();
    UpdateSectionLabel(row);
    SendToParent(WM_HEADLINE_SECTION, 0, 0);
    ::SendMessage(GetPlugInWindow(), WM_PLUGIN_STATUS_TEXT, 0, (LPARAM) "");
}

void CHeadlinePaneEx::MakeSectionRows(const ItemPtr& section, bool all)
{
    CHeadlineRow* data = RowOf(section);
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!data || !data->section || !db || data->made >= data->refs.size())
    {
        section->pendingChildren = 0;
        return;
    }
    const HeadlineView view = MakeView();
    ItemPtr filling = m_filling;
    auto* page = m_page;
    // All the rest goes in several queries, each of a bounded length.
    const size_t chunk = all ? 10 * kRowsPerPage : kRowsPerPage;
    do
    {
        const size_t count = std::min(chunk, data->refs.size() - data->made);
        std::vector<int32_t> ids;
        ids.reserve(count);
        for (size_t i = data->made; i < data->made + count; ++i)
            ids.push_back(data->refs[i].m_nItemId);
        data->made += count;
        section->pendingChildren = (int)(data->refs.size() - data->made);
        std::map<int32_t, PageRow> rows;
        m_filling = section;
        m_page = &rows;
        db->LoadHeadlinesById(view, *this, data->section, ids);
        m_filling = filling;
        m_page = page;
        // In the listed order; an item gone from the store since is left out.
        for (int32_t id : ids)
            if (auto it = rows.find(id); it != rows.end()) InsertHeadline(section, it->second);
    } while (all && data->made < data->refs.size());
}
