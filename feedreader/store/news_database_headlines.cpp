// The headline list query: one SELECT per section built from the pane's view,
// each row turned into a HeadlineItemEx with the cells of the shown columns;
// also the list of a section's items alone, and the rows of some of them.
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/feed_time.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/store_text.h"

#include <algorithm>
#include <vector>

namespace
{
// Images of the headline list's icon list.
enum
{
    // Given to cells that carry only text, and to the importance and enclosure cells of items that
    // have neither.
    ImageNone = -1,
    ImageImportant = 7,
    ImageEnclosure = 8,
    ImageUnread = 9,
    ImageFlagOff = 33,
    ImageFlagOn = 34,
    ImageArchived = 42,
    ImageNotArchived = 43,
    ImageRead = 44,
    ImageDelete = 48
};

// Read once per load under the options' lock and then passed down, so the limit given to html2text
// and the one the short-preview test compares with stay equal even if the option changes
// meanwhile.
int PreviewLength()
{
    CNewsOptions* options = CNewsOptions::Instance();
    if (!options) return 256;
    CCriticalObject::CGuard guard(*options);
    return options->m_nNewsPreviewSize;
}

// The key comes from this fixed list, so an unexpected column number sorts by item id and never
// reaches the SQL text.
const char* SortKey(int column)
{
    switch (column)
    {
    case ColumnHeadline:
        return "a.Title";
    case ColumnReceived:
        return "a.Received";
    case ColumnImportance:
        return "a.Importance";
    case ColumnRead:
        return "a.IsRead";
    case ColumnArchived:
        return "a.IsArchived";
    case ColumnEnclosure:
        // This is a column alias, not a table column: a statement sorted by it must select it. The
        // flag is inverted, so ascending order puts items with an enclosure first.
        return "NoEnclosure";
    case ColumnFlag:
        return "a.Flag";
    case ColumnIssued:
        return "a.Issued";
    case ColumnSource:
        return "a.Source";
    default: // the Delete column has no key of its own
        return "a.ItemID";
    }
}

CString ChannelsIn(const CNewsDataBase::IdList& ids)
{
    return "a.ChannelID IN (" + JoinIds(ids) + ")";
}

// The text ends in an open WHERE, so the caller has to append a condition. The join to o must stay
// a LEFT JOIN: an item still in its own channel has NULL in UpdateMins, and an inner join would
// drop it.
CString HeadlineSelect(const HeadlineView& view, int previewLength)
{
    CString sql("SELECT a.ChannelID,a.ItemID,a.Title,");
    if (view.IsShown(ColumnSource)) sql += "a.Source,";
    sql.AppendFormat(
        "html2text(a.Summary,%d) as 'Preview',a.Received,a.Issued,a.IsNew,a.IsRead,"
        "a.IsArchived,a.Importance,a.Flag,isempty(a.EnclosureUrl) as "
        "'NoEnclosure',isempty(a.Link) as 'NoLinkUrl',b.Format,o.Format as 'OriginFormat' ",
        previewLength);
    if (view.m_bSeveralChannels) sql += ",b.Url as 'ChannelUrl' ";
    // An item that left its channel keeps its feed's character set: the
    // channel it came from is joined as o.
    return sql + "FROM tblItemsV11 a JOIN tblChannelsV11 b ON a.ChannelID=b.ChannelID LEFT JOIN "
                 "tblChannelsV11 o ON o.ChannelID=a.UpdateMins WHERE ";
}

// The ORDER BY clause of the view's rows (the same for the whole rows and
// for the list of their items).
CString HeadlineOrder(const HeadlineView& view)
{
    CString order;
    // The item id breaks ties, so rows with equal keys come in the same order from either query.
    // Sorting by received time, newest first, gives "ORDER BY a.Received DESC,a.ItemID ASC".
    order.Format(" ORDER BY %s %s,a.ItemID ASC", SortKey(view.m_nSortColumn),
                 view.m_bSortAscending ? "ASC" : "DESC");
    return order;
}
} // namespace

// Builds the part after WHERE, written for the aliases a (items) and b (channels). Only channel
// mode uses the section's time bounds. False means the section has nothing to list, and out is
// then not to be used.
bool CNewsDataBase::HeadlineCondition(const HeadlineView& view, const HeadlineSection& section,
                                      CString& out)
{
    switch (view.m_nMode)
    {
    case HeadlineView::ModeChannel:
        return ChannelCondition(view, section.m_nFrom, section.m_nTo, out);
    case HeadlineView::ModeSearch:
        return SearchCondition(view, out);
    case HeadlineView::ModeLatest:
        return LatestCondition(view, out);
    default:
        return false;
    }
}

bool CNewsDataBase::LoadHeadlines(const HeadlineView& view, IHeadlineSink& sink,
                                  const std::shared_ptr<HeadlineSection>& section)
{
    if (!section) return false;
    const int previewLength = PreviewLength();
    CString condition;
    if (!HeadlineCondition(view, *section, condition))
    {
        // FillHeadlineRows resets the counts itself, but it is not reached on this path, so counts
        // from an earlier load would otherwise remain.
        section->m_nTotal = section->m_nUnread = 0;
        return false;
    }
    return FillHeadlineRows(view, sink, section, HeadlineSelect(view, previewLength) + condition,
                            previewLength);
}

bool CNewsDataBase::ListSectionItems(const HeadlineView& view,
                                     const std::shared_ptr<HeadlineSection>& section,
                                     std::vector<HeadlineRef>& out)
{
    out.clear();
    if (!section) return false;
    section->m_nTotal = section->m_nUnread = 0;
    CString condition;
    if (!HeadlineCondition(view, *section, condition)) return false;
    // Only what the order needs is read: no preview, no texts.
    CString sql("SELECT a.ItemID,a.IsRead,a.ChannelID");
    // Added as the fourth column, so that the positions 0 to 2 read below hold with or without it.
    if (view.m_nSortColumn == ColumnEnclosure) sql += ",isempty(a.EnclosureUrl) as 'NoEnclosure'";
    sql += " FROM tblItemsV11 a JOIN tblChannelsV11 b ON a.ChannelID=b.ChannelID WHERE ";
    sql += condition + HeadlineOrder(view);
    long unread = 0;
    bool ok = QueryEach(sql,
                        [&](int columns, char** values)
                        {
                            if (columns < 3) return false;
                            HeadlineRef ref;
                            ref.m_nItemId = (int32_t)AtolOrZero(values[0]);
                            ref.m_bIsRead = AtolOrZero(values[1]) != 0;
                            ref.m_nChannelId = (int32_t)AtolOrZero(values[2]);
                            if (!ref.m_bIsRead) unread++;
                            out.push_back(ref);
                            return true;
                        });
    if (!ok)
    {
        // A query that breaks off midway may have delivered rows already. They are dropped, and
        // the counts are still the zeros set at the start, so list and counts agree.
        out.clear();
        return false;
    }
    section->m_nTotal = (int32_t)out.size();
    section->m_nUnread = (int32_t)unread;
    // False stands for an empty section as well as for a failed query; both leave an empty list
    // and zero counts.
    return !out.empty();
}

bool CNewsDataBase::LoadHeadlinesById(const HeadlineView& view, IHeadlineSink& sink,
                                      const std::shared_ptr<HeadlineSection>& section,
                                      const std::vector<int32_t>& ids)
{
    if (!section || ids.empty()) return false;
    // The counts are the whole section's: a part of its rows leaves them.
    const int32_t total = section->m_nTotal, unread = section->m_nUnread;
    const int previewLength = PreviewLength();
    // The ids alone choose the rows, 5 and 9 giving "a.ItemID IN (5,9)". The view's own condition
    // is not tested again, and the rows arrive in the view's sort order, not in the order of ids.
    CString sql = HeadlineSelect(view, previewLength) + "a.ItemID IN (";
    for (size_t i = 0; i < ids.size(); ++i)
        sql.AppendFormat(i == 0 ? "%ld" : ",%ld", (long)ids[i]);
    sql += ")";
    bool ok = FillHeadlineRows(view, sink, section, sql, previewLength);
    // FillHeadlineRows has overwritten the counts with those of this part, or with zeros if it
    // failed, so they are put back in both cases.
    section->m_nTotal = total;
    section->m_nUnread = unread;
    return ok;
}

bool CNewsDataBase::ChannelCondition(const HeadlineView& view, long from, long to, CString& out)
{
    if (view.m_bSelectedIsGroup)
    {
        // For a group, the condition names the channels collected from the tree below it, so the
        // items of nested channels are listed together.
        IdList ids;
        CollectTree(view.m_nSelectedId, ids, CollectChannels);
        out = ChannelsIn(ids);
    }
    else
        out.Format("a.ChannelID=%ld", view.m_nSelectedId);
    // Only the items' table has a Received column.
    out += ReceivedRange(from, to);
    return true;
}

bool CNewsDataBase::SearchCondition(const HeadlineView& view, CString& out)
{
    CString scope;
    // Scope 1 searches the selected group, or the group that holds the selected channel; scope 2
    // the selected channel alone; any other value leaves scope empty and searches every channel.
    if (view.m_nSearchScope == 1)
    {
        long group = view.m_nSelectedId;
        if (!view.m_bSelectedIsGroup)
        {
            CSqliteRS rs;
            group = QueryFormat(rs, "SELECT GroupID FROM tblChannelsV11 WHERE ChannelID=%ld",
                                view.m_nSelectedId) &&
                            !rs.IsEOF()
                        ? rs.GetLong("GroupID")
                        : 0;
        }
        IdList ids;
        CollectTree(group, ids, CollectChannels);
        scope = ChannelsIn(ids);
    }
    else if (view.m_nSearchScope == 2)
        scope.Format("a.ChannelID=%ld", view.m_nSelectedId);

    // The text is found as it stands: its LIKE wildcards and the escape
    // character are escaped, and it enters as one quoted literal. Items keep
    // the character set their feed declared, so the typed text is also
    // looked for as each other character set in use writes it.
    std::vector<CString> texts{view.m_strSearchText};
    CSqliteRS formats;
    if (Query(formats, "SELECT DISTINCT Format FROM tblChannelsV11 WHERE IsGroup=0"))
        for (; !formats.IsEOF(); formats.Next())
        {
            // A character set that cannot write the text adds nothing.
            const int codePage = FormatCodePage(formats.Get("Format"));
            CCodePageString convert, back;
            CString written = convert.FromUtf8ToCodePage(codePage, view.m_strSearchText);
            if (view.m_strSearchText != back.ToUtf8FromCodePage(codePage, written, nullptr))
                continue;
            // Plain ASCII text has the same bytes in many character sets and so adds no pattern.
            // An "é" is C3 A9 in UTF-8 but E9 in Windows-1252, which makes a second one.
            if (std::find(texts.begin(), texts.end(), written) == texts.end())
                texts.push_back(written);
        }
    CString title, summary;
    for (const CString& each : texts)
    {
        CString text;
        for (const char* p = each.GetString(); *p; ++p)
        {
            // Typing 50%_a gives 50\%\_a, which matches those characters literally. The backslash
            // must be escaped too, since the ESCAPE clause gives it a special meaning.
            if (*p == '%' || *p == '_' || *p == '\\') text += '\\';
            text += *p;
        }
        // Quoting comes last, after the wildcards are escaped and the outer percent signs added,
        // so the whole pattern is one SQL literal.
        const CString pattern = SqlQuote(CString("%") + text + "%");
        // Title and summary grow in step, so testing title before it is extended gives the right
        // separator for both.
        const char* separator = title.IsEmpty() ? "" : " OR ";
        title += separator + CString("a.Title LIKE ") + pattern + " ESCAPE '\\'";
        summary += separator + CString("a.Summary LIKE ") + pattern + " ESCAPE '\\'";
    }
    // AND binds tighter than OR in SQL: without the parentheses, "scope AND t1 OR t2" would find
    // t2 in channels outside the scope.
    if (texts.size() > 1)
    {
        title = "(" + title + ")";
        summary = "(" + summary + ")";
    }
    CString match;
    if (view.m_nSearchField == 1)
        match = title;
    else if (view.m_nSearchField == 2)
        match = summary;
    else
        match = "(" + title + " OR " + summary + ")";
    out = scope.IsEmpty() ? match : scope + " AND " + match;
    return true;
}

bool CNewsDataBase::LatestCondition(const HeadlineView& view, CString& out)
{
    // Before the first automatic update there is no time to compare with,
    // and the latest news are empty.
    CSqliteRS rs;
    if (!Query(rs, "SELECT LastUpdate FROM tblSystemV11") || rs.IsEOF()) return false;
    const char* last = rs.Get("LastUpdate");
    if (!last || !*last) return false;
    // The bound is inclusive: an item received in the very second of the last update still counts
    // as latest.
    out.Format("a.Received>=%ld", AtolOrZero(last));
    // A channel of zero or less means no restriction.
    if (view.m_nLatestChannel > 0) out.AppendFormat(" AND a.ChannelID=%ld", view.m_nLatestChannel);
    return true;
}

// Expects sql to end with a complete condition, since the ORDER BY is appended here. Returns true
// only if at least one row went to the sink; a failed query and an empty result both give false
// with zero counts.
bool CNewsDataBase::FillHeadlineRows(const HeadlineView& view, IHeadlineSink& sink,
                                     const std::shared_ptr<HeadlineSection>& section, CString sql,
                                     int previewLength)
{
    section->m_nTotal = section->m_nUnread = 0;
    sql += HeadlineOrder(view);
    CSqliteRS rs;
    if (!Query(rs, sql) || rs.IsEOF()) return false;

    // ChannelUrl is selected only for a view of several channels, so that test must stay part of
    // this flag: the headline cell below reads the column whenever the flag is set.
    const bool siteIcons = view.m_bSeveralChannels && sink.HasSiteIcons();
    long total = 0, unread = 0;
    for (; !rs.IsEOF(); rs.Next())
    {
        auto item = std::make_shared<HeadlineItemEx>();
        item->m_nChannelId = (int32_t)rs.GetLong("a.ChannelID");
        item->m_nItemId = (int32_t)rs.GetLong("a.ItemID");
        item->m_bIsNew = rs.GetFlag("a.IsNew");
        item->m_bIsRead = rs.GetFlag("a.IsRead");
        item->m_bIsArchived = rs.GetFlag("a.IsArchived");
        item->m_bHasLink = !rs.GetFlag("NoLinkUrl");
        item->m_bHasEnclosure = !rs.GetFlag("NoEnclosure");
        const CString preview = rs.GetText("Preview");
        // A preview below the limit was not cut off. With a limit of 256, a length of 255 counts
        // as short and 256 does not. An item without a link is never marked.
        item->m_bShortSummary = item->m_bHasLink && preview.GetLength() < previewLength;
        item->m_nImportance = rs.GetInt("a.Importance");
        item->m_nFlag = rs.GetInt("a.Flag");
        item->m_nReceived = (int32_t)rs.GetLong("a.Received");
        item->m_nIssued = (int32_t)rs.GetLong("a.Issued");
        // OriginFormat is NULL for an item that never left its channel, because the join to o
        // finds no row.
        item->m_nCodePage = FormatCodePage(ItemFormat(rs.Get("b.Format"), rs.Get("OriginFormat")));

        std::vector<HeadlineCell> cells;
        auto add = [&](int column, int image, const CString& text = CString())
        {
            // Hidden columns get no cell, so a cell's position does not tell its column; the
            // column number stored in it does.
            if (view.IsShown(column)) cells.push_back({column, text, image});
        };
        add(ColumnImportance, item->m_nImportance ? ImageImportant : ImageNone);
        add(ColumnRead, item->m_bIsRead ? ImageRead : ImageUnread);
        add(ColumnEnclosure, item->m_bHasEnclosure ? ImageEnclosure : ImageNone);
        add(ColumnHeadline, siteIcons ? sink.GetSiteIconImage(rs.Get("ChannelUrl")) : ImageNone,
            rs.GetText("a.Title"));
        add(ColumnSource, ImageNone, rs.GetText("a.Source"));
        add(ColumnReceived, ImageNone, FormatDateTime(item->m_nReceived));
        add(ColumnIssued, ImageNone, FormatDateTime(item->m_nIssued));
        add(ColumnArchived, item->m_bIsArchived ? ImageArchived : ImageNotArchived);
        add(ColumnFlag, item->m_nFlag ? ImageFlagOn : ImageFlagOff);
        add(ColumnDelete, ImageDelete);

        // The last argument is the row's share of the unread count, 1 or 0.
        sink.AddHeadline(section, item, cells, preview, item->m_bIsRead ? 0 : 1);
        total++;
        if (!item->m_bIsRead) unread++;
    }
    // Written only after the loop, so the section's counts read zero while the sink is receiving
    // rows.
    section->m_nTotal = (int32_t)total;
    section->m_nUnread = (int32_t)unread;
    return true;
}
