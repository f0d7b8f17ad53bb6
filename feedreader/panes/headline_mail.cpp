// Mailing the selected headlines: a small HTML page with one link per
// headline, attached to a new message of the desktop's mail client.
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/reader_dialogs.h"
#include "feedreader/store/news_database.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

using ListTree::ItemPtr;

namespace
{

// Feed titles and links are network text: the page shows them as text.
std::string EscapeHtml(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p)
        switch (*p)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += *p;
        }
    return out;
}

bool HasControlCharacters(const char* text)
{
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// The mail client reads its attachment after the launcher has returned, so
// the pages stay until the library is unloaded.
struct MailPages
{
    std::mutex lock;
    std::vector<std::string> paths;
    ~MailPages()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
};

MailPages& Pages()
{
    static MailPages pages;
    return pages;
}

// A new file name "~hx....htm" in the temporary folder; empty on failure.
CString MakeMailPagePath()
{
    wxString made = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/~hx");
    if (made.empty()) return CString();
    wxRemoveFile(made);
    wxFileName name(made);
    name.SetExt("htm");
    return CString(name.GetFullPath().utf8_str().data());
}

} // namespace

bool CHeadlinePaneEx::WriteMailPage(const char* path, CString& subject) const
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db || !path) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fputs("<html><body>", file) >= 0;
    int written = 0;
    for (ItemPtr at = First(); at && ok; at = GetNextVisible(at))
    {
        HeadlineItemEx* item = HeadlineOf(at);
        if (!at->selected || !item) continue;
        std::vector<CString> values;
        if (!db->GetItemValues(item->m_nItemId, {"title", "link"}, values) || values.size() < 2)
            continue;
        if (written == 0) subject = values[0];
        ++written;
        // A link with control characters is no address to follow: its
        // title stays, without a link.
        std::string title = EscapeHtml(values[0]);
        std::string line = HasControlCharacters(values[1]) ? title + "<br><br>\r\n"
                                                           : "<a href=\"" + EscapeHtml(values[1]) +
                                                                 "\">" + title + "</a><br><br>\r\n";
        ok = std::fputs(line.c_str(), file) >= 0;
    }
    ok = ok && std::fputs("</body></html>", file) >= 0;
    ok = std::fclose(file) == 0 && ok;
    if (written > 1) subject += " etc...";
    return ok;
}

void CHeadlinePaneEx::SendByEmail()
{
    if (!CNewsDataBase::Instance()) return;
    CString path = MakeMailPagePath();
    if (path.IsEmpty()) return;
    CString subject;
    if (!WriteMailPage(path, subject))
    {
        std::remove(path);
        return;
    }
    if (SendMailWithMapi(subject, nullptr, path, nullptr))
    {
        MailPages& pages = Pages();
        std::lock_guard<std::mutex> guard(pages.lock);
        pages.paths.push_back(path.GetString());
    }
    else
        std::remove(path);
}
