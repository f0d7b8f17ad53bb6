// Provisional channel and item records with the fields the feed reader
// fills; replaced by the store's own records.
#pragma once

#include "feedreader/store/feed_dates.h"
#include "feedreader/store/info_map.h"
#include "platform/base/cstring.h"

struct CProvisionalChannelRecord
{
    void SetDefaults() { *this = CProvisionalChannelRecord(); }
    CString m_strCharset, m_strFormatName, m_strUrl, m_strLink, m_strTitle, m_strSummary, m_strLanguage,
        m_strCategory, m_strCopyright, m_strRating;
    long m_nTTL = 0;
    CString m_strImageTitle, m_strImageDesc, m_strImageUrl, m_strImageLink, m_strImageWidth, m_strImageHeight;
    FEEDTIME m_tCreated = 0, m_tIssued = 0, m_tModified = 0;
    CString m_strGUID;
    CInfoMap m_httpInfo, m_dataInfo;
    CString m_strLoginName, m_strPassword;
};

struct CProvisionalItemRecord
{
    CString m_strLink, m_strTitle, m_strSubject, m_strSummary, m_strContent, m_strCategory, m_strComments,
        m_strSource, m_strEnclosureUrl, m_strEnclosureType, m_strAuthorName, m_strAuthorUrl, m_strAuthorEmail,
        m_strGUID;
    FEEDTIME m_tCreated = 0, m_tIssued = 0, m_tModified = 0;
};

using CChannelRecord = CProvisionalChannelRecord;
using CItemRecord = CProvisionalItemRecord;
