// The headline list as the feed database fills it: the query settings of the
// headline pane's current view (HeadlineView), the sections of the list
// (HeadlineSection), one record per row (HeadlineItemEx) with the cells of
// the shown columns, and the sink through which rows reach the list. The
// store knows no window: the headline pane implements the sink over its
// list control, tests implement it over a vector.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

// Column ids, the string ids of the column titles.
enum HeadlineColumn : int
{
    ColumnHeadline = 112,
    ColumnReceived = 113,
    ColumnImportance = 114,
    ColumnRead = 115,
    ColumnArchived = 116,
    ColumnEnclosure = 117,
    ColumnFlag = 118,
    ColumnIssued = 119,
    ColumnSource = 120,
    ColumnDelete = 814
};

struct HeadlineItemData
{
    explicit HeadlineItemData(bool isSection) : m_bIsSection(isSection) {}
    virtual ~HeadlineItemData() = default;
    bool m_bIsSection;
};

struct HeadlineItemEx : HeadlineItemData
{
    HeadlineItemEx() : HeadlineItemData(false) {}
    int32_t m_nChannelId = 0;
    int32_t m_nItemId = 0;
    bool m_bIsNew = false;
    bool m_bIsRead = false;
    bool m_bIsArchived = false;
    bool m_bHasLink = false;
    bool m_bHasEnclosure = false;
    // Has a link and a preview shorter than the preview length.
    bool m_bShortSummary = false;
    int32_t m_nImportance = 0;
    int32_t m_nFlag = 0;
    int32_t m_nReceived = 0;
    int32_t m_nIssued = 0;
    int32_t m_nCodePage = 0;
};

struct HeadlineSection : HeadlineItemData
{
    HeadlineSection() : HeadlineItemData(true) {}
    // Position of the section in its view: 0 .. 4 for date sections.
    int32_t m_nKind = 0;
    CString m_strTitle;
    // Bounds of Received, both inclusive; 0 for none.
    int32_t m_nFrom = 0;
    int32_t m_nTo = 0;
    // Written after filling.
    int32_t m_nTotal = 0;
    int32_t m_nUnread = 0;
};

// An item of a section as the store lists it before its row is made: the
// list keeps these for the rows it has not made yet.
struct HeadlineRef
{
    int32_t m_nItemId = 0;
    int32_t m_nChannelId = 0;
    bool m_bIsRead = false;
};

// One cell of a row; image -1 is no image.
struct HeadlineCell
{
    int m_nColumn = 0;
    CString m_strText;
    int m_nImage = -1;
};

// What the headline pane's view hands to the query.
struct HeadlineView
{
    enum
    {
        ModeChannel = 1,
        ModeSearch = 2,
        ModeLatest = 3
    };
    int m_nMode = ModeChannel;
    long m_nSelectedId = 0;
    bool m_bSelectedIsGroup = false;
    // Search: the text, where to look (0 title or summary, 1 title, 2
    // summary) and the scope (0 the database, 1 the current group, 2 the
    // current channel).
    CString m_strSearchText;
    int m_nSearchField = 0;
    int m_nSearchScope = 0;
    // Latest news: one channel, or all with 0 or less.
    long m_nLatestChannel = 0;
    int m_nSortColumn = ColumnReceived;
    bool m_bSortAscending = false;
    std::set<int> m_shownColumns;
    // Rows of several channels carry their channel's address for a site icon.
    bool m_bSeveralChannels = false;

    bool IsShown(int column) const { return m_shownColumns.count(column) != 0; }
};

class IHeadlineSink
{
public:
    virtual ~IHeadlineSink() = default;
    // Adds a row under the section with its record, cells (in display
    // order), preview text and style (1 for an unread row, else 0).
    virtual void AddHeadline(const std::shared_ptr<HeadlineSection>& section,
                             const std::shared_ptr<HeadlineItemEx>& item,
                             const std::vector<HeadlineCell>& cells, const CString& preview,
                             int style) = 0;
    // True when the view has an icon list for site icons in titles.
    virtual bool HasSiteIcons() const { return false; }
    // The icon list's image for a channel's address, 0 while there is none.
    virtual int GetSiteIconImage(const char* address)
    {
        (void)address;
        return 0;
    }
};
