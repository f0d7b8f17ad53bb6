// The channel tree as the feed database loads it: one ChannelTreeData record
// per tree item (the channel pane keeps them as its CChannelNode items), and
// the sink through which the loader inserts the items into whatever shows
// them. The store knows no window: the pane implements the sink over its
// tree control, tests implement it over a list.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <memory>

struct ChannelTreeData
{
    int32_t m_nChannelId = 0;
    bool m_bIsGroup = false;
    int32_t m_nTypeEx = 0;
    // Counts of a channel; groups start at 0 and the pane sums their children.
    int32_t m_nTotal = 0;
    int32_t m_nUnread = 0;
    // The spare count of the record: set when the counts must be read again.
    bool m_bDirty = false;
    int32_t m_nCodePage = 0;
    // FlagEx of channels and lower groups; 0 for top-level rows.
    int32_t m_nFlags = 0;
    // The text shown, and the plain title it was made from.
    CString m_strLabel;
    CString m_strTitle;
};
using CChannelNode = ChannelTreeData;

// Where the loader puts the tree. Items are added as the last child of their
// parent (null for the top level).
class IChannelTreeSink
{
public:
    using Item = void*;
    virtual ~IChannelTreeSink() = default;

    // Adds an item with its text, image, selected image and record (which
    // the sink keeps); answers the new item, null when it could not be added.
    virtual Item InsertTreeItem(Item parent, const char* text, int image, int selectedImage,
                                std::unique_ptr<ChannelTreeData> data) = 0;
    // Display choices: only groups below the top level; titles without
    // counts, site icons or the recycle channel.
    virtual bool IsGroupsOnly() const { return false; }
    virtual bool IsPlainLabels() const { return false; }
    // The image of a site's icon for an address, 0 while there is none.
    virtual int GetSiteIconImage(const char* address)
    {
        (void)address;
        return 0;
    }
};
