// Mailing the selected headlines: a small HTML page with one link per
// headline, attached to a new message of the desktop's mail client.
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/reader_dialogs.h"
#include "feedreader/store/news_database.h"
#include "feedreader/views/page_actions.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdio>
#include <string>
#include <vector>

using ListTree::ItemPtr;

namespace
{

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
    for (ItemPtr at = First(); at && ok; at = GetNextMade(at))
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
        // Feed titles and links are network text: the page shows them as
        // text.
        std::string title = HtmlEscape(values[0]).GetString();
        std::string line = HasControlCharacter(values[1])
                               ? title + "<br><br>\r\n"
                               : "<a href=\"" + std::string(HtmlEscape(values[1]).GetString()) +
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
        KeepMailedFile(path);
    else
        std::remove(path);
}
