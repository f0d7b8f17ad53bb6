// CNewsDataBase::ExportOpml: the whole channel tree as an OPML file. Texts
// are written in UTF-8, each channel's converted from the character set its
// feed declared (the part of Format after the bar), so that a file holding
// channels of several code pages is one valid document.
#include "feedreader/store/news_database.h"

#include "feedreader/store/code_page_string.h"
#include "feedreader/store/sqlite_rs.h"
#include "feedreader/store/store_text.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Groups nest at most this deep in the file.
constexpr int kMaxExportDepth = 64;

bool IsValidUtf8(const char* s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p)
    {
        int n = 0;
        if (*p < 0x80)
            n = 0;
        else if ((*p & 0xE0) == 0xC0 && *p >= 0xC2)
            n = 1;
        else if ((*p & 0xF0) == 0xE0)
            n = 2;
        else if ((*p & 0xF8) == 0xF0 && *p <= 0xF4)
            n = 3;
        else
            return false;
        ++p;
        for (int i = 0; i < n; ++i, ++p)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

// A stored text in UTF-8: converted from the channel's declared character
// set; a text without one is already UTF-8 unless an older version stored
// other bytes, which are then read as Windows-1252.
CString ToUtf8(const CString& charset, const CString& text)
{
    CString cs = charset;
    cs.Trim();
    if (cs.IsEmpty() || cs.CompareNoCase("utf-8") == 0 || cs.CompareNoCase("utf8") == 0)
    {
        if (IsValidUtf8(text)) return text;
        cs = "windows-1252";
    }
    CCodePageString conv;
    int length = 0;
    const char* utf8 = conv.ToUtf8FromCharset(cs, text, &length);
    CString result = utf8 ? CString(utf8) : CString();
    return IsValidUtf8(result) ? result : CString();
}

void AppendEscaped(std::string& out, const CString& text)
{
    out += XmlEscape(text).GetString();
}

void AppendAttribute(std::string& out, const char* name, const CString& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

void AppendOutlines(CNewsDataBase& db, std::string& out, long groupId, int depth)
{
    if (depth >= kMaxExportDepth) return;
    CSqliteRS rs;
    if (!db.QueryFormat(rs, "SELECT * FROM tblChannelsV11 WHERE GroupID=%ld", groupId)) return;
    for (; !rs.IsEOF(); rs.Next())
    {
        CString format = rs.GetText("Format");
        int bar = format.Find('|');
        CString type = bar >= 0 ? format.Left(bar) : format;
        CString charset = bar >= 0 ? format.Mid(bar + 1) : CString();
        if (rs.GetFlag("IsGroup"))
        {
            std::string children;
            AppendOutlines(db, children, rs.GetLong("ChannelID"), depth + 1);
            out += "<outline";
            AppendAttribute(out, "text", ToUtf8(charset, rs.GetText("Title")));
            if (children.empty())
                out += "/>\r\n";
            else
                out += ">\r\n" + children + "</outline>\r\n";
            continue;
        }
        out += "<outline";
        AppendAttribute(out, "title", ToUtf8(charset, rs.GetText("Title")));
        AppendAttribute(out, "text", ToUtf8(charset, rs.GetText("Summary")));
        AppendAttribute(out, "language", ToUtf8(charset, rs.GetText("Language")));
        AppendAttribute(out, "type", ToUtf8(CString(), type));
        AppendAttribute(out, "htmlUrl", ToUtf8(charset, rs.GetText("Link")));
        AppendAttribute(out, "xmlUrl", ToUtf8(charset, rs.GetText("Url")));
        out += "/>\r\n";
    }
}

} // namespace

bool CNewsDataBase::ExportOpml(const char* path)
{
    if (!path || !*path) return false;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<opml version=\"1.0\">\r\n<head>\r\n<title>My Newsfeed Channles</title>\r\n"
                      "</head>\r\n<body>\n";
    AppendOutlines(*this, out, 0, 0);
    out += "</body>\r\n</opml>\r\n";

    // Written beside the target and renamed over it, so that a failed write
    // never leaves a half file where an earlier export was.
    std::string temp = std::string(path) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = fclose(f) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
