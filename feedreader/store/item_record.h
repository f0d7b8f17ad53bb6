// CItemRecord: one feed item in memory, as the feed readers fill it and the
// database's item operations and watch filters read it.
#pragma once

#include "feedreader/store/feed_time.h"
#include "platform/base/cstring.h"

class CItemRecord
{
public:
    long m_nItemID = 0;
    long m_nChannelID = 0;
    // States the store writes as 0 for a new item.
    bool m_bIsNew = false;
    bool m_bIsRead = false;
    bool m_bIsArchived = false;
    long m_nImportance = 0;
    long m_nFlag = 0;
    CString m_strLink, m_strTitle, m_strSubject, m_strSummary, m_strContent, m_strCategory,
        m_strComments, m_strSource, m_strEnclosureUrl, m_strEnclosureType, m_strAuthorName,
        m_strAuthorUrl, m_strAuthorEmail, m_strGUID;
    FEEDTIME m_tCreated = 0, m_tIssued = 0, m_tModified = 0;

    // An untitled item takes its title from the summary (or the content):
    // the text without markup, cut after about 48 characters.
    static void MakeTitle(CItemRecord& item);

    // The texts a watch rule reads (channel, title, summary and link) in
    // UTF-8, as the rule was typed: the item itself when the code page its
    // feed declared is 0 or a UTF-8 page, else `converted`, filled with its
    // texts converted from that page.
    static const CItemRecord& MatchTexts(const CItemRecord& item, int codePage,
                                         CItemRecord& converted);
};
