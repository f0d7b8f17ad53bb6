// What the channel operations read when they add outside entries: an outline
// tree to import (title, feed address, children; an entry without an address
// is a group) and the feed list of an online service that becomes a service
// group. The OPML reader and the feed search turn their documents into these.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

struct COutlineNode
{
    CString m_strTitle;
    CString m_strUrl;
    std::vector<COutlineNode> m_children;
};

struct CServiceGroupSource
{
    CString m_strTitle;   // the list's top title
    CString m_strUrl;     // where the list is fetched from
    CString m_strFeedID;  // the "FeedID" value of the list
    CString m_strFeedUrl; // the "FeedUrl" value of the list
    CString m_strLoginName;
    CString m_strPassword; // in clear; stored protected
};
