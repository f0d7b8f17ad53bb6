/*
 * Fills a channel record with its starting values, builds its conditional request headers, and
 * splits and joins the Format text. The free functions do the splitting, so a record and a bare
 * column value are parsed alike.
 */
#include "feedreader/store/channel_record.h"

#include "feedreader/store/charset_map.h"
#include "feedreader/store/system_settings.h"

CChannelRecord::CChannelRecord()
{
    SetDefaults();
}

// Assigns from the Bare constructor because the default constructor calls this method and would
// recurse without end.
void CChannelRecord::SetDefaults()
{
    *this = CChannelRecord(Bare{});
    CSystemSettings settings;
    settings.Load();
    m_nUpdateMins = settings.m_bUpdateEnabled ? settings.m_nUpdateMins : 60;
    m_nPurgeDays = settings.m_bPurgeEnabled ? settings.m_nPurgeDays : 30;
    m_bHardPurge = settings.m_bHardPurge;
}

CString CChannelRecord::GetConditionalHeaders() const
{
    CString headers;
    CString lm = m_httpInfo.Get("LM");
    CString et = m_httpInfo.Get("ET");
    if (!lm.IsEmpty()) headers += "If-Modified-Since: " + lm + "\r\n";
    if (!et.IsEmpty()) headers += "If-None-Match: " + et;
    return headers;
}

CString CChannelRecord::GetFormat() const
{
    if (m_strCharset.IsEmpty()) return m_strFormatName;
    return m_strFormatName + "|" + m_strCharset;
}

// "RSS|UTF-8" is kept as "RSS" and "utf-8", so GetFormat then returns "RSS|utf-8".
void CChannelRecord::SetFormat(const char* format)
{
    m_strFormatName = FormatName(format);
    m_strCharset = FormatCharset(format);
}

CString FormatName(const char* format)
{
    CString f(format);
    int bar = f.Find('|');
    return bar < 0 ? f : f.Left(bar);
}

CString FormatCharset(const char* format)
{
    CString f(format);
    int bar = f.Find('|');
    if (bar < 0) return CString();
    CString charset = f.Mid(bar + 1);
    charset.MakeLower();
    return charset;
}

// Returns one of the two pointers it was given, not a copy, so the chosen text must outlive the
// result.
const char* ItemFormat(const char* channelFormat, const char* originFormat)
{
    return FormatCharset(originFormat).IsEmpty() ? channelFormat : originFormat;
}

int FormatCodePage(const char* format)
{
    CString charset = FormatCharset(format);
    if (charset.IsEmpty()) return 0;
    CCharsetMap* map = CCharsetMap::Instance();
    return map ? map->GetCodePage(charset) : 0;
}
