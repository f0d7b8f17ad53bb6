// CChannelRecord: one channel, group or folder in memory, as the database
// reads and writes it and as a downloaded feed fills it. Besides the columns
// of tblChannelsV11 it carries the channel's row of tblChannelInfo: the HTTP
// validators, where an imported feed came from, and the login (the password
// in clear in memory only; the database stores it protected).
#pragma once

#include "feedreader/store/feed_time.h"
#include "feedreader/store/info_map.h"
#include "platform/base/cstring.h"

class CChannelRecord
{
public:
    // A record with empty texts and maps, ids, flags and times 0, and the
    // schedule of the system settings.
    CChannelRecord();
    // Clears every field, then takes the update interval (the settings' when
    // automatic updates are on, else 60 minutes), the age limit (the
    // settings' when purging is on, else 30 days) and the purge mode from the
    // system settings.
    void SetDefaults();

    // The request headers of a conditional download: "If-Modified-Since: "
    // with LM and CR LF, then "If-None-Match: " with ET and no line end, each
    // only when stored; empty when neither is.
    CString GetConditionalHeaders() const;

    // The Format column: the format name, then "|" and the character set when
    // the feed named one.
    CString GetFormat() const;
    void SetFormat(const char* format);

    long m_nChannelID = 0; // 0 for a feed not stored yet
    long m_nSpare = 0;
    bool m_bIsGroup = false;
    CString m_strCharset;
    CString m_strFormatName;
    CString m_strUrl, m_strLink, m_strTitle, m_strSummary, m_strLanguage, m_strCategory,
        m_strCopyright, m_strRating;
    long m_nTTL = 0; // minutes
    CString m_strImageTitle, m_strImageDesc, m_strImageUrl, m_strImageLink, m_strImageWidth,
        m_strImageHeight;
    FEEDTIME m_tCreated = 0, m_tIssued = 0, m_tModified = 0;
    CString m_strAuthorName, m_strAuthorEmail, m_strAuthorUrl;
    CString m_strGUID;
    long m_nUpdateMins = 0;
    long m_nPurgeDays = 0;
    long m_nExtra1 = 0, m_nExtra2 = 0;
    bool m_bUpdateEnabled = false; // m_nUpdateMins above 0
    bool m_bPurgeEnabled = false;  // m_nPurgeDays above 0
    bool m_bHardPurge = false;
    bool m_bNotify = false; // FlagEx bit 0
    bool m_bGone = false;   // FlagEx bit 1: the feed answered 410
    bool m_bFailed = false; // FlagEx bit 2: the last update failed
    CInfoMap m_httpInfo;    // LM and ET
    CInfoMap m_dataInfo;    // FeedUrl and FeedID
    CString m_strLoginName;
    CString m_strPassword;

private:
    struct Bare
    {
    };
    explicit CChannelRecord(Bare) {}
};

// The parts of a Format text: the name before the first "|" (the whole text
// without one), the character set after it in lower case (empty without
// one), and that character set's code page from the process's charset map
// (0 when there is no map, no character set or no entry).
CString FormatName(const char* format);
CString FormatCharset(const char* format);
int FormatCodePage(const char* format);
// The format whose character set an item's texts are stored in: its origin's
// (the channel it left for a folder, another channel or the recycle channel)
// when that declares one, else the format of the channel that holds it.
const char* ItemFormat(const char* channelFormat, const char* originFormat);
