// The headline list: its tables, the date sections, loading the sections
// from the feed database, the "STD" count jobs, the sort rule, the hooks and
// the two timers. Marking, links and drags are in headline_pane_links.cpp,
// the rows of a read section in headline_rows.cpp.
#include "feedreader/panes/headline_pane.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/panes/channel_dialogs.h"
#include "feedreader/panes/pane_services.h"
#include "feedreader/panes/reader_dialogs.h"
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/dcmemory.h>
#include <wx/headerctrl.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

using ListTree::ItemPtr;

namespace
{

// HeadlineText calls this before each lookup, so no caller has to register the texts first. The
// once flag makes the repeated calls cheap and lets several threads arrive here together.
void RegisterHeadlineStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings({
                           {112, "Headline"},
                           {113, "Received"},
                           {114, "Importance"},
                           {115, "Read "},
                           {116, "Archived "},
                           {117, "Enclosure "},
                           {118, "Flag "},
                           {119, "Issued"},
                           {120, "Source"},
                           {814, "Delete"},
                           {124, "Today"},
                           {701, "This Week"},
                           {702, "Last Week"},
                           {703, "This Month"},
                           {704, "Last Month"},
                           {705, "Last Year"},
                           {706, "Older..."},
                           {817, "This Year"},
                           {577, "Find News"},
                           {816, "Latest News"},
                           {595, "====== LATEST NEWS ======"},
                           {900, "Mark as Important"},
                           {901, "Mark as Read"},
                           {902, "Open Enclosure"},
                           {903, "Open full article"},
                           {907, "Mark as Archived"},
                           {908, "Set Flag"},
                           {910, "Delete"},
                           {911, "Mark as Unimportant"},
                           {912, "Mark as Unread"},
                           {918, "Mark as Unarchived"},
                           {919, "Clear Flag"},
                       });
                   });
}

CString HeadlineText(UINT id)
{
    RegisterHeadlineStrings();
    return PaneText(id);
}

constexpr int HDF_CENTER = 2;

// Pairs a column id with two string ids: off is the tip while the item's mark is not set, on the
// tip while it is. For column 115 an unread item offers 901, "Mark as Read", and a read one 912,
// "Mark as Unread".
struct TipRow
{
    int id;
    UINT off;
    UINT on;
};
// The order counts: Create stores the loaded texts in this order, row i at places 2i and 2i + 1,
// and OnGetToolTip finds them again by the same rule.
constexpr TipRow kTips[] = {{114, 900, 911}, {115, 901, 912}, {117, 902, 913}, {112, 903, 914},
                            {116, 907, 918}, {118, 908, 919}, {814, 910, 920}};

// Local midnight of the day that lies days after the one of tm.
time_t MidnightOf(struct tm day, int days = 0)
{
    // The day may leave the month, as mktime carries it over: day 3 with days -7 becomes -4, which
    // is a day near the end of the month before. The struct is a copy, so the caller's stays
    // unchanged.
    day.tm_mday += days;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // With -1 mktime works out itself whether summer time applies on the new day. Keeping the old
    // flag could put the result an hour off midnight when a clock change lies between the two
    // days.
    day.tm_isdst = -1;
    return mktime(&day);
}

// The re-entrant call writes into a local struct, so a second conversion, here or on another
// thread, cannot overwrite the result.
struct tm LocalOf(time_t t)
{
    struct tm out
    {
    };
    localtime_r(&t, &out);
    return out;
}

// The year is the full one, not the count from 1900 that struct tm holds, so callers add 1900
// first. The century rule makes 2000 a leap year and 1900 none.
int DaysInMonthFromZero(int year, int month) // month 0 .. 11
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : days[month];
}

HeadlineSection Section(int kind, UINT text, time_t from, time_t to)
{
    HeadlineSection s;
    s.m_nKind = kind;
    s.m_strTitle = HeadlineText(text);
    s.m_nFrom = (int32_t)from;
    s.m_nTo = (int32_t)to;
    return s;
}

} // namespace

// ---- tables -----------------------------------------------------------------------------------

CColumnHeader::ColumnDef* HeadlineColumns()
{
    // Visible flags live as long as the library; captions are loaded when
    // the pane is made.
    static CColumnHeader::ColumnDef table[HeadlineColumnCount] = {
        {114, HeadlineHeaderImportance, 20, HDF_CENTER, true, ""},
        {115, HeadlineHeaderRead, 20, HDF_CENTER, true, ""},
        {117, HeadlineHeaderEnclosure, 20, HDF_CENTER, true, ""},
        {112, -1, 400, 0, true, ""},
        {120, -1, 200, 0, false, ""},
        {113, -1, 120, 0, true, ""},
        {119, -1, 120, 0, true, ""},
        {116, HeadlineNotArchived, 20, HDF_CENTER, true, ""},
        {118, HeadlineFlagOff, 20, HDF_CENTER, true, ""},
        {814, HeadlineDelete, 20, HDF_CENTER, true, ""},
    };
    // Callers get the shared table itself, not a copy. CreateColumns writes the captions into it,
    // and a change to a visible flag shows in the next HeadlineColumnPosition and MakeView.
    return table;
}

// Counts visible columns only, because header items and row cells are numbered that way. With the
// flags as first set, column 112 is at position 3, 113 at position 4, as the hidden 120 takes no
// place, and 120 itself gives -1.
int HeadlineColumnPosition(int columnId)
{
    int position = 0;
    const CColumnHeader::ColumnDef* table = HeadlineColumns();
    for (int i = 0; i < HeadlineColumnCount; ++i)
    {
        if (!table[i].visible) continue;
        if (table[i].id == columnId) return position;
        ++position;
    }
    return -1;
}

// Leaves off and on untouched when the column has no tips, so the caller must test the result
// before using them.
bool HeadlineTipTexts(int columnId, UINT& off, UINT& on)
{
    for (const TipRow& row : kTips)
        if (row.id == columnId)
        {
            off = row.off;
            on = row.on;
            return true;
        }
    return false;
}

// ---- date sections ----------------------------------------------------------------------------

std::vector<HeadlineSection> BuildDateSectionsAt(time_t now)
{
    // Gives five sections, newest first, each later one ending a second before the one above it
    // begins, so no moment falls into two. On a Thursday the 16th of May they start at 16 May,
    // Monday 13 May, 1 May, 1 January and 0.
    std::vector<HeadlineSection> out;
    struct tm today = LocalOf(now);
    time_t t = MidnightOf(today);
    out.push_back(Section(0, 124, t, 0));

    // Weeks begin on Monday; Sunday counts as day 7.
    int d = today.tm_wday == 0 ? 7 : today.tm_wday;
    // On a Monday the week has no earlier day, so the section takes the seven days before and is
    // called Last Week. On other days it goes back to Monday: two days on a Wednesday (d = 3), six
    // on a Sunday (d = 7).
    time_t s1 = d == 1 ? MidnightOf(today, -7) : MidnightOf(today, -(d - 1));
    out.push_back(Section(1, d == 1 ? 702 : 701, s1, t - 1));

    struct tm w = LocalOf(s1);
    // Years and months are joined into one number so that the turn of the year compares rightly: a
    // December gives one less than the January after it, although its month number is larger.
    bool earlierMonth = w.tm_year * 12 + w.tm_mon < today.tm_year * 12 + today.tm_mon;
    time_t s2;
    if (earlierMonth)
    {
        int prevMonth = w.tm_mon == 0 ? 11 : w.tm_mon - 1;
        int prevYear = w.tm_mon == 0 ? w.tm_year - 1 : w.tm_year;
        // Going back by the length of the month before s1 reaches that month. If today is 2 May
        // and s1 is 29 April, prevMonth is March with 31 days, and s2 becomes 29 March.
        s2 = MidnightOf(w, -DaysInMonthFromZero(prevYear + 1900, prevMonth));
        out.push_back(Section(2, 704, s2, s1 - 1));
    }
    else
    {
        struct tm first = w;
        first.tm_mday = 1;
        // If the week section itself begins on the 1st, s2 equals s1 and this section ends a
        // second before it starts. It is still added, so the list keeps its five sections.
        s2 = MidnightOf(first);
        out.push_back(Section(2, 703, s2, s1 - 1));
    }

    struct tm m = LocalOf(s2);
    time_t s3;
    // Tests where the month section began, not today's month: early in January s2 can lie in the
    // old year, and then 1 January of this year would be too late a start.
    if (m.tm_year < today.tm_year)
    {
        s3 = MidnightOf(m, -365);
        out.push_back(Section(3, 705, s3, s2 - 1));
    }
    else
    {
        struct tm jan = m;
        jan.tm_mon = 0;
        jan.tm_mday = 1;
        s3 = MidnightOf(jan);
        out.push_back(Section(3, 817, s3, s2 - 1));
    }
    // Takes everything before s3, so the sections together leave no gap back to time 0.
    out.push_back(Section(4, 706, 0, s3 - 1));
    return out;
}

// ---- sorting ----------------------------------------------------------------------------------

COMP_HEADLINE::COMP_HEADLINE(int column, int direction)
    : m_column(column), m_direction(direction),
      m_position(column == ColumnHeadline || column == ColumnSource ? HeadlineColumnPosition(column)
                                                                    : -1)
{
}

// Answers whether a stands before b. For direction -1 the comparison is turned round rather than
// negated, so equal rows give false both ways, which the standard sort functions require of a
// comparison.
bool COMP_HEADLINE::operator()(const ItemPtr& a, const ItemPtr& b) const
{
    const HeadlineItemEx* x = CHeadlinePaneEx::HeadlineOf(a);
    const HeadlineItemEx* y = CHeadlinePaneEx::HeadlineOf(b);
    // A row without a headline, such as a section row, is never placed before or after another by
    // this rule.
    if (!x || !y) return false;
    long p = 0, q = 0;
    switch (m_column)
    {
    case ColumnReceived:
        p = x->m_nReceived, q = y->m_nReceived;
        break;
    case ColumnImportance:
        p = x->m_nImportance, q = y->m_nImportance;
        break;
    case ColumnRead:
        p = x->m_bIsRead, q = y->m_bIsRead;
        break;
    case ColumnArchived:
        p = x->m_bIsArchived, q = y->m_bIsArchived;
        break;
    case ColumnEnclosure:
        p = x->m_bHasEnclosure, q = y->m_bHasEnclosure;
        break;
    case ColumnFlag:
        p = x->m_nFlag, q = y->m_nFlag;
        break;
    case ColumnIssued:
        p = x->m_nIssued, q = y->m_nIssued;
        break;
    case ColumnHeadline:
    case ColumnSource:
    {
        // Cells are keyed by visible position, which the constructor looked up once. A hidden text
        // column has position -1, and all rows then count as equal. The object must be made anew
        // after columns are shown or hidden.
        if (m_position < 0) return false;
        auto ca = a->cells.find(m_position);
        auto cb = b->cells.find(m_position);
        // Stands in for a missing cell, which thus sorts like an empty text. It is declared before
        // the two references because they may refer to it.
        const std::string empty;
        const std::string& ta = ca == a->cells.end() ? empty : ca->second.text;
        const std::string& tb = cb == b->cells.end() ? empty : cb->second.text;
        // std::string compares its bytes as unsigned characters.
        int c = ta.compare(tb);
        return m_direction == -1 ? c > 0 : c < 0;
    }
    default:
        return false;
    }
    return m_direction == -1 ? p > q : p < q;
}

// ---- the pane ---------------------------------------------------------------------------------

CHeadlineRow* CHeadlinePaneEx::RowOf(const ItemPtr& item)
{
    // Gives null for a null item, for an item without data and for data of another type, so the
    // helpers built on it can be called with any row.
    return item ? dynamic_cast<CHeadlineRow*>(item->data.get()) : nullptr;
}

// Null for section rows. Callers use this as the test for whether a row is a headline; SectionOf
// is its counterpart for the section rows made in LoadSections.
HeadlineItemEx* CHeadlinePaneEx::HeadlineOf(const ItemPtr& item)
{
    CHeadlineRow* row = RowOf(item);
    return row ? row->item.get() : nullptr;
}

HeadlineSection* CHeadlinePaneEx::SectionOf(const ItemPtr& item)
{
    CHeadlineRow* row = RowOf(item);
    return row ? row->section.get() : nullptr;
}

// Sets the state that Create and the first load rely on: sorting by the received time with the
// newest first, and the shared column table. The last line hands the base list a function that
// makes a section's rows on demand, so opening a view need not build them all.
CHeadlinePaneEx::CHeadlinePaneEx()
{
    m_sortColumn = ColumnReceived;
    m_sortDirection = -1;
    m_sortable = true;
    m_textIndent = 16;
    m_rowSpacing = 3;
    m_reserveIconSlot = false;
    m_showLeafIcons = true;
    m_columns = HeadlineColumns();
    m_columnCount = HeadlineColumnCount;
    m_isConnected = [] { return IsInternetReachable(); };
    m_loadChildren = [this](const ItemPtr& section, bool all) { MakeSectionRows(section, all); };
}

CHeadlinePaneEx::~CHeadlinePaneEx()
{
    // Counts still queued for this list go with it; a running one is
    // dropped by the job manager without its completion.
    if (m_jobsQueued)
    {
        // An exception that leaves a destructor would end the program, so a logic error from the
        // manager is dropped.
        try
        {
            CThreadManagerEx::MakeInstance()->RemoveTasks("STD");
        }
        catch (const std::logic_error&)
        {
        }
    }
    KillTimer(TimerMarkRead);
    KillTimer(TimerPreview);
    // The bound handler points at this object, so it is taken off before the window is destroyed
    // and while the window can still send events.
    if (wxWindow* window = GetWindow())
        window->Unbind(wxEVT_SET_CURSOR, &CHeadlinePaneEx::OnSetCursor, this);
    DestroyWindow();
}

bool CHeadlinePaneEx::Create(wxWindow* parent, HWND hWndNotify, wxWindowID id, const wxPoint& pos,
                             const wxSize& size)
{
    // The pane can be created once; a second call, or one without a parent, changes nothing.
    if (GetWindow() || !parent) return false;
    m_hWndNotify = hWndNotify;
    CMessageWindow::Create("NewsList");
    // The images must be set before the leaf icons, which are taken from m_cellImages on the next
    // line.
    SetCellImages(CreateHeadlineImages(), false);
    SetLeafIcons(m_cellImages->GetBitmap(HeadlineLeafOdd),
                 m_cellImages->GetBitmap(HeadlineLeafEven));
    if (!CListTreeCtrl::Create(parent, id, pos, size)) return false;
    CreateColumns();
    // Cleared first because the places 2i and 2i + 1 are counted from the start of the list.
    m_tipTexts.clear();
    for (const TipRow& row : kTips)
    {
        m_tipTexts.push_back(HeadlineText(row.off).GetString());
        m_tipTexts.push_back(HeadlineText(row.on).GetString());
    }
    GetWindow()->Bind(wxEVT_SET_CURSOR, &CHeadlinePaneEx::OnSetCursor, this);
    if (wxHeaderCtrl* header = GetWindow()->GetHeader())
        header->Bind(wxEVT_HEADER_RIGHT_CLICK, &CHeadlinePaneEx::OnHeaderRightClick, this);
    return true;
}

void CHeadlinePaneEx::CreateColumns()
{
    ColumnDef* table = HeadlineColumns();
    // A column that shows an icon gets no caption. An image of -1 marks the text columns, whose id
    // is also the string id of the caption.
    for (int i = 0; i < HeadlineColumnCount; ++i)
        table[i].caption = table[i].image == -1 ? HeadlineText(table[i].id).GetString() : "";
    // The header is built from nothing each time, so the function can run again after a visible
    // flag has changed. Positions are given out to visible columns alone and stay without gaps.
    m_headerItems.clear();
    int position = 0;
    for (int i = 0; i < HeadlineColumnCount; ++i)
        if (table[i].visible) CColumnHeader::InsertColumn(position++, table[i]);
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        CCriticalObject::CGuard guard(*options);
        // Stored widths belong to visible positions, not to column ids. A stored 0 keeps the width
        // from the table, and any other value is raised to at least 16, so a column cannot shrink
        // out of reach.
        for (int i = 0; i < GetHeaderItemCount() && i < CNewsOptions::ColumnCount; ++i)
            if (options->m_nColWidth[i] != 0)
                SetHeaderItemWidth(i, std::max(16, options->m_nColWidth[i]));
    }
    // The position of the headline column shifts when a column to its left is shown or hidden, so
    // it is worked out again here, before the header is handed to the window.
    m_treeColumn = HeadlineColumnPosition(ColumnHeadline);
    if (GetWindow()) GetWindow()->SetHeaderColumns(m_headerItems);
    UpdateHeaderDecorations();
}

void CHeadlinePaneEx::UpdateHeaderDecorations()
{
    if (!GetWindow() || !m_cellImages) return;
    std::vector<wxBitmap> images;
    for (int i = 0; i < GetHeaderItemCount(); ++i)
    {
        int image = GetColumnImage(GetHeaderItemId(i));
        // A column without an image still adds an empty bitmap, as the list is matched to the
        // columns by position.
        images.push_back(image >= 0 ? m_cellImages->GetBitmap(image) : wxBitmap());
    }
    GetWindow()->SetHeaderDecorations(images, GetColumnPosition(m_sortColumn),
                                      m_sortDirection == 1);
}

void CHeadlinePaneEx::Initialize()
{
    CreateFonts();
    InstallHeadlineDropTarget(this);
    // Must be set before the title is shown: ShowTitleInStatusBar does nothing until then, and a
    // title stored earlier appears now.
    m_created = true;
    ShowTitleInStatusBar();
}

void CHeadlinePaneEx::CreateFonts()
{
    wxFont menu = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The three places are the row styles: 0 for read headlines, 1 for unread ones and 2 for
    // section rows, the style LoadSections sets. These defaults stay in use when there are no
    // options.
    wxFont fonts[3] = {menu, menu.Bold(), menu.Bold()};
    COLORREF colours[3] = {0xFF000000, 0xFF000000, RGB(123, 164, 224)};
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        CCriticalObject::CGuard guard(*options);
        fonts[0] = PaneFontFromLogFont(options->m_lfNewsTitleRead, menu);
        fonts[1] = PaneFontFromLogFont(options->m_lfNewsTitleUnread, menu.Bold());
        fonts[2] = PaneFontFromLogFont(options->m_lfNewsSection, menu.Bold());
        m_textFont = PaneFontFromLogFont(options->m_lfNewsPreview, menu);
        colours[0] = options->m_clrNewsTitleRead;
        colours[1] = options->m_clrNewsTitleUnread;
        colours[2] = options->m_clrNewsSection;
        m_textColor = options->m_clrNewsPreview;
        m_showText = options->m_bAutoPreview;
    }
    for (int i = 0; i < 3; ++i)
    {
        m_styleFonts[i] = fonts[i];
        m_styleColors[i] = colours[i];
        // Row heights rest on these measured line heights, so they are taken again with every font
        // change, and ResetHeights follows once all three are known.
        m_styleHeights[i] = ListTree::MeasureLineHeight(fonts[i], "Test");
    }
    ResetHeights(nullptr);
}

void CHeadlinePaneEx::ResetFonts()
{
    CreateFonts();
    if (GetWindow()) GetWindow()->InvalidateRect(nullptr, false);
}

void CHeadlinePaneEx::ToggleAutoPreview()
{
    CNewsOptions* options = CNewsOptions::Instance();
    if (!options) return;
    {
        CCriticalObject::CGuard guard(*options);
        options->m_bAutoPreview = !options->m_bAutoPreview;
    }
    // The list keeps its own copy of the option, taken in CreateFonts, and flips it alongside. The
    // lock has been released by now, so the new layout is worked out without holding up other
    // users of the options. Heights come first because the scroll bar depends on them.
    m_showText = !m_showText;
    ResetHeights(nullptr);
    UpdateVScrollBar();
    if (GetWindow()) GetWindow()->InvalidateRect(nullptr, true);
}

// Returns the new setting; false can also mean that there are no options to change.
bool CHeadlinePaneEx::ToggleAutoNavigate()
{
    CNewsOptions* options = CNewsOptions::Instance();
    if (!options) return false;
    CCriticalObject::CGuard guard(*options);
    options->m_bAutoNavigate = !options->m_bAutoNavigate;
    return options->m_bAutoNavigate;
}

LRESULT CHeadlinePaneEx::SendToParent(UINT uMsg, WPARAM wParam, LPARAM lParam) const
{
    return m_hWndNotify ? ::SendMessage(m_hWndNotify, uMsg, wParam, lParam) : 0;
}

// Only stores the two pointers. The list reaches the rows at the next LoadSections, which passes
// it on through SetSharedImages.
void CHeadlinePaneEx::SetSiteIconList(wxImageList* list, const CWebSiteIconList* pIndexes)
{
    m_siteIcons = list;
    m_pSiteIconIndexes = pIndexes;
}

// Puts an icon that became known later into rows already shown. Views of a single channel have no
// site icons, and an index of 0 or less is ignored.
void CHeadlinePaneEx::ShowSiteIcon(const std::vector<int32_t>& channelIds, int nImage)
{
    if (!m_siteIconTitles || !m_siteIcons || nImage <= 0) return;
    bool changed = false;
    auto update = [&](const ItemPtr& row)
    {
        HeadlineItemEx* item = HeadlineOf(row);
        if (!item ||
            std::find(channelIds.begin(), channelIds.end(), item->m_nChannelId) == channelIds.end())
            return;
        for (auto& entry : row->cells)
            if (entry.second.sharedImages && entry.second.image != nImage)
            {
                entry.second.image = nImage;
                // Repainting is asked for only if some cell really changed, so repeated calls with
                // the same icon cost no redraw.
                changed = true;
            }
    };
    // Rows stand below their sections, or at the top without sections.
    for (ItemPtr top = First(); top; top = top->nextSibling)
    {
        update(top);
        for (const ItemPtr& row : top->children)
            update(row);
    }
    if (changed && GetWindow()) GetWindow()->Refresh(false);
}

// ---- views ------------------------------------------------------------------------------------

void CHeadlinePaneEx::ShowChannel(long id, bool isGroup, int typeEx)
{
    // The view's fields are set before LoadSections, which reads them to build the sections and to
    // queue the counts.
    m_currentId = id;
    m_isGroup = isGroup;
    m_typeEx = typeEx;
    // Leaf icons and site icons exclude each other: a single channel uses the leaf icons, a group
    // the site icons, which tell its channels apart.
    m_showLeafIcons = !isGroup;
    m_siteIconTitles = isGroup;
    m_mode = ModeChannel;
    LoadSections(false);
    CString title;
    if (CNewsDataBase* db = CNewsDataBase::Instance())
        if (db->GetEntryTextsUtf8(id, title))
        {
            m_title = title;
            ShowTitleInStatusBar();
        }
}

void CHeadlinePaneEx::ShowFindResults(const CString& text, int field, int scope)
{
    m_searchText = text;
    m_searchField = field;
    m_searchScope = scope;
    m_showLeafIcons = false;
    m_siteIconTitles = true;
    // Any mode but ModeChannel makes LoadSections build one section without date limits of its own
    // instead of the five date sections.
    m_mode = ModeSearch;
    LoadSections(true);
    // The language document has no title of its own for search results.
    m_title = HeadlineText(595);
    ShowTitleInStatusBar();
}

void CHeadlinePaneEx::ShowLatestNews(long channelId)
{
    m_showLeafIcons = false;
    m_siteIconTitles = true;
    m_latestArgument = channelId;
    m_mode = ModeLatest;
    LoadSections(true);
    m_title = HeadlineText(595);
    ShowTitleInStatusBar();
}

void CHeadlinePaneEx::PrepareDateSections(long id, bool isGroup, int typeEx)
{
    CThreadManagerEx::MakeInstance()->RemoveTasks("STD");
    // The newspaper shows this entry: the status bar names it, not the entry
    // or the latest news the list showed before.
    CString title;
    if (CNewsDataBase* db = CNewsDataBase::Instance())
        if (db->GetEntryTextsUtf8(id, title))
        {
            m_title = title;
            ShowTitleInStatusBar();
        }
    if (id == m_currentId) return;
    // With the id changed, a count still running for the old entry no longer matches in
    // OnSectionCounted and is dropped. The sections are built without touching the rows of the
    // list.
    m_currentId = id;
    m_isGroup = isGroup;
    m_typeEx = typeEx;
    BuildDateSections();
}

bool CHeadlinePaneEx::ComposeSectionNewspaper(size_t index, CString& page)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    // The index refers to m_sections as last built, so the sections must be prepared for the
    // wanted entry before this is called.
    if (!db || index >= m_sections.size()) return false;
    return db->ComposeNewspaperFor(m_currentId, m_sections[index].m_nFrom, m_sections[index].m_nTo,
                                   page);
}

void CHeadlinePaneEx::BuildDateSections()
{
    // The time comes through m_now, so the sections can be built for a moment other than the
    // present.
    m_sections = BuildDateSectionsAt(m_now());
}

// Gathers the view's settings by value, so the result stays as it is when the pane later changes
// its mode, sort order or columns.
HeadlineView CHeadlinePaneEx::MakeView() const
{
    HeadlineView view;
    view.m_nMode = m_mode;
    view.m_nSelectedId = m_currentId;
    view.m_bSelectedIsGroup = m_isGroup;
    view.m_strSearchText = m_searchText;
    view.m_nSearchField = m_searchField;
    view.m_nSearchScope = m_searchScope;
    view.m_nLatestChannel = m_latestArgument;
    view.m_nSortColumn = m_sortColumn;
    view.m_bSortAscending = m_sortDirection == 1;
    for (int i = 0; i < HeadlineColumnCount; ++i)
        if (HeadlineColumns()[i].visible) view.m_shownColumns.insert(HeadlineColumns()[i].id);
    view.m_bSeveralChannels = m_siteIconTitles;
    return view;
}

void CHeadlinePaneEx::LoadSections(bool redraw)
{
    // Counts still queued refer to rows that are about to be deleted, so they go first. The timers
    // follow for the same reason: they act on the focused row.
    CThreadManagerEx::MakeInstance()->RemoveTasks("STD");
    SetSharedImages(m_siteIcons);
    KillTimer(TimerMarkRead);
    KillTimer(TimerPreview);
    DeleteAllItems(redraw);
    if (m_mode == ModeChannel)
        BuildDateSections();
    else
    {
        m_sections.assign(1, HeadlineSection());
        m_sections[0].m_strTitle =
            m_mode == ModeSearch ? HeadlineText(577) + " : " + m_searchText : HeadlineText(816);
    }
    m_busy = true;
    std::vector<ItemPtr> rows;
    for (const HeadlineSection& def : m_sections)
    {
        std::map<int, ListTree::Cell> cells;
        cells[0].text = def.m_strTitle.GetString();
        ItemPtr row = InsertItem(nullptr, cells, true);
        row->separator = true;
        // The section has no child rows yet; the hint tells the list that it can be expanded all
        // the same.
        row->hasChildrenHint = true;
        row->fontStyle = 2;
        row->colorStyle = 2;
        row->extraHeight = 4;
        auto data = std::make_shared<CHeadlineRow>();
        // Each row gets its own copy of the section. Counts are later written to that copy, so
        // m_sections keeps the limits but not the current numbers.
        data->section = std::make_shared<HeadlineSection>(def);
        row->data = data;
        rows.push_back(row);
        // The first section is expanded below and gets no count job. Views of search results or
        // latest news have just this one section and so queue nothing.
        if (rows.size() > 1) QueueCount(row);
    }
    m_busy = false;
    UpdateVScrollBar();
    if (!rows.empty())
    {
        Expand(rows[0]);
        ClearSelection(nullptr);
        SelectItem(rows[0], true);
        SetFocusItem(rows[0], true);
    }
    if (GetWindow()) GetWindow()->InvalidateRect(nullptr, false);
}

void CHeadlinePaneEx::ShowTitleInStatusBar()
{
    // Titles can be set before the pane is ready; they wait in m_title until Initialize shows
    // them.
    if (!m_created || m_title.IsEmpty()) return;
    if (PaneServices().statusTitle) PaneServices().statusTitle(m_title);
}

// ---- sections ---------------------------------------------------------------------------------

void CHeadlinePaneEx::UpdateSectionLabel(const ItemPtr& row)
{
    HeadlineSection* section = SectionOf(row);
    if (!section) return;
    const std::string& label = row->cells[0].text;
    // A copy is needed because label refers to the cell that SetItemText rewrites at the end.
    std::string title = label;
    // An old count is cut off before the new one is added. "Today (3/10)" has its bracket at 6, so
    // the first five characters, "Today", are kept and the label becomes, say, "Today (2/10)". A
    // bracket at 0 is handled apart because 0 - 1 would wrap round to a huge length.
    size_t paren = label.find('(');
    // The character before the "(" is the blank the format wrote.
    if (paren != std::string::npos) title = label.substr(0, paren == 0 ? 0 : paren - 1);
    CString text;
    text.Format("%s (%ld/%ld)", title.c_str(), (long)section->m_nUnread, (long)section->m_nTotal);
    SetItemText(row, 0, text.GetString());
}

void CHeadlinePaneEx::QueueCount(const ItemPtr& section)
{
    HeadlineSection* bounds = SectionOf(section);
    if (!bounds) return;
    // The job gets copies of the id and the limits, so counting needs nothing from the pane. The
    // row itself goes along merely to find the place for the result in OnSectionCounted.
    auto* data = new CSectionThreadData;
    data->m_pPane = this;
    data->m_nId = m_currentId;
    data->m_bIsGroup = m_isGroup;
    data->m_nFrom = bounds->m_nFrom;
    data->m_nTo = bounds->m_nTo;
    data->m_section = section;
    // Tells the destructor that there may be jobs to remove.
    m_jobsQueued = true;
    CThreadManagerEx::MakeInstance()->AddTask("STD", &SectionCountJob(), data, 0);
}

CThreadObject& CHeadlinePaneEx::SectionCountJob()
{
    // One job object serves all counts and lives until the program ends; what differs lies in the
    // data. The first function counts and touches only the data and the database, the second hands
    // the result to the pane.
    static auto* job = new CDataJob<CSectionThreadData>(
        [](CSectionThreadData& data)
        {
            CNewsDataBase* db = CNewsDataBase::Instance();
            // The stop request is checked before the query starts. If the query is skipped or
            // fails, m_bCounted tells OnSectionCounted not to use the totals.
            if (db && !data.ShouldStop())
                data.m_bCounted = db->CountItems(data.m_bIsGroup, data.m_nId, data.m_nFrom,
                                                 data.m_nTo, data.m_nTotal, data.m_nUnread);
        },
        [](CSectionThreadData& data)
        {
            if (data.m_pPane) data.m_pPane->OnSectionCounted(data);
        });
    return *job;
}

void CHeadlinePaneEx::OnSectionCounted(CSectionThreadData& data)
{
    // The id test drops results for an entry that is no longer current. It cannot catch a reload
    // of the same entry, which is why the row is also looked up among the present roots.
    if (!data.m_bCounted || data.IsCancelled() || data.m_nId != m_currentId) return;
    HeadlineSection* section = SectionOf(data.m_section);
    // A row of an older view is no longer in the list.
    if (!section || std::find(m_roots.begin(), m_roots.end(), data.m_section) == m_roots.end())
        return;
    section->m_nTotal = (int32_t)data.m_nTotal;
    section->m_nUnread = (int32_t)data.m_nUnread;
    UpdateSectionLabel(data.m_section);
}

// With queue the database counts in a job and the label changes later; without it the loaded rows
// are counted at once. The second way suits changes already visible in the list.
void CHeadlinePaneEx::RecountSection(const ItemPtr& row, bool queue)
{
    HeadlineSection* section = SectionOf(row);
    if (!section) return;
    if (queue) return QueueCount(row);
    int total = 0, unread = 0;
    for (const ItemPtr& child : row->children)
    {
        ++total;
        if (HeadlineItemEx* item = HeadlineOf(child); item && !item->m_bIsRead) ++unread;
    }
    // Listed items whose rows are not made yet count by their listed mark.
    if (CHeadlineRow* data = RowOf(row))
        for (size_t i = data->made; i < data->refs.size(); ++i)
        {
            ++total;
            if (!data->refs[i].m_bIsRead) ++unread;
        }
    section->m_nTotal = total;
    section->m_nUnread = unread;
    UpdateSectionLabel(row);
}

void CHeadlinePaneEx::RecountSections(const std::vector<ItemPtr>& sections)
{
    for (const ItemPtr& row : sections)
        RecountSection(row, false);
}

// Corrects the label without a new count. For change -1, read tells whether the removed item was
// read; for 1 it is the item's new state. From 4 unread of 10, removing an unread item gives 3/9,
// while marking one as read gives 3/10.
void CHeadlinePaneEx::AdjustSectionCounts(const ItemPtr& row, int change, bool read)
{
    HeadlineSection* section = SectionOf(row);
    if (!section) return;
    if (change == -1)
    {
        // A removed item takes its unread mark with it.
        --section->m_nTotal;
        if (!read) --section->m_nUnread;
    }
    else if (change == 1)
        section->m_nUnread += read ? -1 : 1;
    UpdateSectionLabel(row);
}

// ---- drawing ---------------------------------------------------------------------------------

bool CHeadlinePaneEx::GetItemText(const std::string& text, const ListTree::CTreeItemData* data,
                                  std::string& out)
{
    auto* row = dynamic_cast<const CHeadlineRow*>(data);
    // False means that no converted text was written. That holds for section rows, whose titles do
    // not come from a feed, and for items with code page 0.
    if (!row || !row->item || row->item->m_nCodePage == 0) return false;
    CCodePageString convert;
    const char* utf8 = convert.ToUtf8FromCodePage(row->item->m_nCodePage, text.c_str(), nullptr);
    if (!utf8) return false;
    // The text is copied while convert still exists, so the result does not depend on how long the
    // pointer stays valid.
    out = utf8;
    return true;
}

// ---- hooks and timers -------------------------------------------------------------------------

void CHeadlinePaneEx::OnFocusChanged(ItemPtr item)
{
    // Every change of focus starts the wait anew. Moving quickly through the list therefore
    // previews nothing until a headline has kept the focus for 250 milliseconds, and the row just
    // left is not marked as read.
    KillTimer(TimerMarkRead);
    KillTimer(TimerPreview);
    CHeadlineRow* row = RowOf(item);
    if (!row) return;
    if (row->section)
    {
        SendToParent(WM_HEADLINE_SECTION, 0, 0);
        ::SendMessage(GetPlugInWindow(), WM_PLUGIN_STATUS_TEXT, 0, (LPARAM) "");
    }
    else
        SetTimer(TimerPreview, 250);
}

void CHeadlinePaneEx::PreviewFocus()
{
    HeadlineItemEx* item = HeadlineOf(m_focusItem);
    if (!item) return;
    bool navigate = false, autoMark = false;
    int delay = 0;
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        // The options are copied under their lock, which ends before the messages below are sent,
        // so code that answers them is not run with the lock held.
        CCriticalObject::CGuard guard(*options);
        navigate = options->m_bAutoNavigate;
        autoMark = options->m_bAutoMarkNews;
        delay = options->m_nAutoMarkTimer;
    }
    // The connection is asked last, so the check is not made unless the other conditions already
    // call for opening the link.
    bool link = m_showText && navigate && item->m_bShortSummary && m_isConnected && m_isConnected();
    SendToParent(link ? WM_HEADLINE_PREVIEW_LINK : WM_HEADLINE_PREVIEW, 0, item->m_nItemId);
    if (!item->m_bIsRead && autoMark)
    {
        // The option is in seconds and the timer in milliseconds: 5 becomes 5000. A negative value
        // counts as 0, as it would turn into a huge delay when made unsigned.
        m_markDelay = (UINT)std::max(0, delay) * 1000;
        SetTimer(TimerMarkRead, m_markDelay);
    }
}

LRESULT CHeadlinePaneEx::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (HandleCommandMessage(uMsg, wParam, lParam)) return 0;
    if (uMsg == WM_TIMER)
    {
        // Window timers repeat until killed, so each is stopped on its first message. This comes
        // before the work, because PreviewFocus may start the mark timer.
        KillTimer(wParam);
        if (wParam == TimerPreview)
            PreviewFocus();
        else if (wParam == TimerMarkRead && HeadlineOf(m_focusItem))
            SetRead(m_focusItem, true);
        return 0;
    }
    return CMessageWindow::WindowProc(uMsg, wParam, lParam);
}

void CHeadlinePaneEx::HandleHeaderClick(int position)
{
    // The base class handles the click first, so that the arrow is drawn from the sort state after
    // it.
    CListTreeCtrl::HandleHeaderClick(position);
    UpdateHeaderDecorations();
}

void CHeadlinePaneEx::OnItemDblClick(ItemPtr item)
{
    OpenLink(item);
}

bool CHeadlinePaneEx::OnGetToolTip(std::string& text)
{
    text.clear();
    if (!GetWindow()) return false;
    wxPoint point = GetWindow()->ScreenToClient(wxGetMousePosition());
    ListTree::HitInfo info;
    if (!HitTest(point.x, point.y, info)) return false;
    HeadlineItemEx* item = HeadlineOf(info.item);
    if (!item) return false;
    auto tip = [this](UINT id)
    {
        for (size_t i = 0; i < std::size(kTips); ++i)
        {
            // Row 1 of the table, for example, has its off text 901 at place 2 and its on text 912
            // at place 3. The size test gives an empty tip if the texts have not been loaded.
            if (kTips[i].off == id) return m_tipTexts.size() > 2 * i ? m_tipTexts[2 * i] : "";
            if (kTips[i].on == id)
                return m_tipTexts.size() > 2 * i + 1 ? m_tipTexts[2 * i + 1] : "";
        }
        return std::string();
    };
    if (info.onImage)
    {
        // The cases are column ids, not positions, so they hold whichever columns are hidden. For
        // read, archived and flag the tip names what a click would do, which is the opposite of
        // the item's present state.
        switch (GetHeaderItemId(info.column))
        {
        case 112:
            text = tip(903);
            break;
        case 117:
            text = tip(902);
            break;
        case 814:
            text = tip(910);
            break;
        case 115:
            text = tip(item->m_bIsRead ? 912 : 901);
            break;
        case 116:
            text = tip(item->m_bIsArchived ? 918 : 907);
            break;
        case 118:
            text = tip(item->m_nFlag ? 919 : 908);
            break;
        default:
            break;
        }
        return true;
    }
    if (info.onStateIcon)
    {
        text = tip(903);
        return true;
    }
    // Over the rest of a headline row the answer is true with an empty text; over the expand
    // button it is false.
    return !info.onButton;
}

void CHeadlinePaneEx::OnSetCursor(wxSetCursorEvent& event)
{
    ListTree::HitInfo info;
    // The hand appears over the parts that react to a click. Elsewhere Skip lets the event go on
    // to the normal cursor handling.
    if (HitTest(event.GetX(), event.GetY(), info) &&
        (info.onButton || info.onImage || info.onStateIcon))
        event.SetCursor(wxCursor(wxCURSOR_HAND));
    else
        event.Skip();
}

// ---- the plug-in's entries ----------------------------------------------------------------------

void InstallHeadlinePaneParts(CHeadlinePaneEx* pPane)
{
    // Works on a copy of the installed entries and puts it back whole, so entries that belong to
    // other panes are kept.
    CTidewellParts parts = TidewellParts();
    // A null pane takes the headline entries out again. The functions set below hold the bare
    // pointer, so this has to happen before the pane is destroyed.
    if (!pPane)
    {
        parts.showLatestNews = nullptr;
        parts.resetHeadlineFonts = nullptr;
        parts.showFindResults = nullptr;
        parts.openHeadlineLinks = nullptr;
        parts.headlineCommand = nullptr;
        parts.selectAllHeadlines = nullptr;
        parts.toggleAutoPreview = nullptr;
        parts.toggleAutoNavigate = nullptr;
        InstallTidewellParts(std::move(parts));
        return;
    }
    // The menus' headline commands.
    parts.headlineCommand = [pPane](UINT nCommand) { pPane->OnItemCommand(nCommand); };
    parts.selectAllHeadlines = [pPane] { pPane->SelectAll(); };
    parts.toggleAutoPreview = [pPane] { pPane->ToggleAutoPreview(); };
    parts.toggleAutoNavigate = [pPane] { pPane->ToggleAutoNavigate(); };
    parts.showLatestNews = [pPane](long nChannelId) { pPane->ShowLatestNews(nChannelId); };
    parts.resetHeadlineFonts = [pPane] { pPane->ResetFonts(); };
    // Headlines dropped on the plug-in's window open as the links they carry.
    parts.openHeadlineLinks = [pPane](const char* pszList)
    { pPane->OpenHeadlineLinks(WM_PLUGIN_OPEN_LINK, pszList); };
    parts.showFindResults = [pPane]
    {
        CDlgFind dlg(ModalDialogOwner());
        // The dialog opens with the last search text. The view changes only on OK; after a cancel
        // the present list and search stay as they are.
        dlg.m_strText = pPane->GetSearchText();
        if (RunPaneDialog(dlg) == IDOK)
            pPane->ShowFindResults(dlg.m_strText, dlg.m_nField, dlg.m_nScope);
    };
    InstallTidewellParts(std::move(parts));
}
