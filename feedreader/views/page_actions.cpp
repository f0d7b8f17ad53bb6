/*
 * Builds small files from page titles and addresses: HTML pages that go out as mail attachments,
 * and .url files that act as shortcuts or start pages. The writers take plain text and paths and
 * show no dialog; the two commands first go through the installed services and then call a writer.
 * An attachment is written first and then given to MailPageFile, which deletes it on failure or
 * lists it for deletion at unload. WriteStartPage and ReadStartPages must agree on one format, the
 * URL line under [InternetShortcut]. The services and the list of mailed files are single objects
 * shared by the whole process.
 */
#include "feedreader/views/page_actions.h"

#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/store/html_clean.h"
#include "feedreader/views/shell_services.h"
#include "feedreader/views/shortcut_dialog.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/desktop/shell_open.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

namespace
{
// Maps the Win32-style question onto wxWidgets, so callers need only MB_ types and ID results.
CPageActionServices DefaultServices()
{
    CPageActionServices services;
    services.ask = [](const char* pszText, const char* pszCaption, UINT nType)
    {
        // The low four bits of nType choose the buttons and the next four the icon.
        // MB_ICONQUESTION | MB_YESNO is 0x24: 4 gives Yes and No, 0x20 gives the question icon. A
        // button set other than MB_YESNO becomes a plain OK box.
        long style = (nType & 0xF) == MB_YESNO ? wxYES_NO : wxOK;
        if ((nType & 0xF0) == MB_ICONQUESTION) style |= wxICON_QUESTION;
        int answer = wxMessageBox(wxString::FromUTF8(pszText), wxString::FromUTF8(pszCaption),
                                  style, ModalDialogOwner());
        // An answer that is neither yes nor no comes back as IDOK, so a caller must compare with
        // IDYES and not merely test for non-zero.
        return answer == wxYES ? IDYES : answer == wxNO ? IDNO : IDOK;
    };
    services.editShortcut = [](CString& strTitle, CString& strAddress)
    {
        CCreateShortcutDlg dlg;
        dlg.m_strDescription = strTitle;
        dlg.m_strAddress = strAddress;
        // The caller's strings are written only after OK; a cancelled dialog leaves them as they
        // were.
        if (dlg.DoModal(ModalDialogOwner()) != IDOK) return false;
        strTitle = dlg.m_strDescription;
        strAddress = dlg.m_strAddress;
        return true;
    };
    return services;
}

// Made with the defaults on first use. The object stays in place when its contents are swapped, so
// a reference from PageActionServices remains valid but sees the newly installed functions.
CPageActionServices& Services()
{
    static CPageActionServices services = DefaultServices();
    return services;
}

// The mail client reads its attachment after the launcher has returned, so
// a page it took stays until the library is unloaded.
struct MailFiles
{
    std::mutex lock;
    std::vector<std::string> paths;
    // Runs when the static list is destroyed. The result of remove is ignored, so a file that is
    // already gone does no harm.
    ~MailFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
};
MailFiles& KeptMailFiles()
{
    static MailFiles files;
    return files;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first nBytes of the text, never splitting a UTF-8 character.
CString CutBytes(const char* pszText, int nBytes)
{
    std::string text(pszText ? pszText : "");
    if ((int)text.size() <= nBytes) return CString(text.c_str());
    int cut = nBytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead byte. With
    // 63 ASCII bytes followed by a two-byte character, byte 64 is a continuation: the cut drops to
    // 63 and the character is left out whole.
    while (cut > 0 && ((unsigned char)text[(size_t)cut] & 0xC0) == 0x80)
        --cut;
    return CString(text.substr(0, (size_t)cut).c_str());
}

// An empty or null folder stays empty; adding "/" to it would turn it into the root folder.
std::string WithSeparator(const char* pszFolder)
{
    std::string folder(pszFolder ? pszFolder : "");
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
} // namespace

const CPageActionServices& PageActionServices()
{
    return Services();
}

// The current services are copied before the body replaces them. Scopes must end in the reverse
// order of their creation, or an older set is put back over a newer one.
CScopedPageActionServices::CScopedPageActionServices(CPageActionServices services)
    : m_previous(Services())
{
    Services() = std::move(services);
}

CScopedPageActionServices::~CScopedPageActionServices()
{
    Services() = std::move(m_previous);
}

// pszPath must not be null, since a std::string is made from it. The lock lets several threads add
// paths.
void KeepMailedFile(const char* pszPath)
{
    MailFiles& files = KeptMailFiles();
    std::lock_guard<std::mutex> guard(files.lock);
    files.paths.push_back(pszPath);
}

bool HasControlCharacter(const char* pszText)
{
    // Read as unsigned because UTF-8 bytes from 0x80 up would be negative in a signed char and
    // count as below 0x20.
    for (const unsigned char* p = (const unsigned char*)(pszText ? pszText : ""); *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// The source is read once and the result never rescanned, so the "&" of an added reference is not
// escaped again. Both quote characters are covered because the writers put the result inside
// attributes as well as between tags. Null gives an empty text.
CString HtmlEscape(const char* pszText)
{
    std::string out;
    for (const char* p = pszText ? pszText : ""; *p; ++p)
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
    return CString(out.c_str());
}

CString MailBaseAddress(const char* pszAddress)
{
    std::string address(pszAddress ? pszAddress : "");
    // The query goes first so that a slash inside it is not taken for the last one of the path:
    // "dir/page?x=a/b" becomes "dir/page" and then "dir/".
    size_t query = address.rfind('?');
    if (query != std::string::npos) address.erase(query);
    size_t slash = address.rfind('/');
    if (slash != std::string::npos) address.erase(slash);
    return CString((address + "/").c_str());
}

CString ShortcutIconAddress(const char* pszAddress)
{
    std::string address(pszAddress ? pszAddress : "");
    size_t scheme = address.find("://");
    // The search starts behind the scheme so that its own slashes do not end the cut. With "://"
    // at index 4 it starts at 7, the first character of the host. An address without a scheme is
    // searched from its beginning.
    size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    size_t slash = address.find('/', from);
    if (slash != std::string::npos) address.erase(slash);
    return CString((address + "/favicon.ico").c_str());
}

CString ShortcutFileName(const char* pszTitle)
{
    CString name = CutBytes(pszTitle, 64);
    std::string text = name.str();
    // SanitizeFileName edits the buffer in place, hence the std::string copy. Callers add ".url"
    // afterwards, because a dot in the title does not survive this step.
    SanitizeFileName(text.data());
    return CString(text.c_str());
}

CString MakeTempPageFile()
{
    wxString made = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/~hx");
    if (made.empty()) return CString();
    // CreateTempFileName leaves an empty file under the name it returns. That file is removed,
    // since the page is to be written under the same name with the extension "htm"; the writer
    // creates it.
    wxRemoveFile(made);
    wxFileName name(made);
    name.SetExt("htm");
    return CString(name.GetFullPath().utf8_str().data());
}

bool WriteMailPage(const char* pszPath, const char* pszAddress, const CString& strSource)
{
    std::ofstream out(pszPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "<BASE HREF=\"" << HtmlEscape(MailBaseAddress(pszAddress)).str() << "\">\r\n";
    if (strcasecmp(pszAddress ? pszAddress : "", "about:blank") != 0) out << strSource.str();
    out.close();
    // Closing flushes the buffered text, so fail() is asked only afterwards; a disk that filled up
    // may show itself no earlier. The other writers follow the same order.
    return !out.fail();
}

bool WriteMailLink(const char* pszPath, const char* pszTitle, const char* pszAddress)
{
    std::ofstream out(pszPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "<html><body><a href=\"" << HtmlEscape(pszAddress).str() << "\">"
        << HtmlEscape(pszTitle).str() << "</a></body></html>";
    out.close();
    return !out.fail();
}

bool WriteMailLinks(const char* pszPath, const std::vector<std::pair<CString, CString>>& pages)
{
    std::ofstream out(pszPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "<html><body>";
    for (const auto& [title, address] : pages)
        out << "<a href=\"" << HtmlEscape(address).str() << "\">" << HtmlEscape(title).str()
            << "</a><br><br>";
    out << "</body></html>";
    out.close();
    return !out.fail();
}

CString CreateInternetShortcut(const char* pszFolder, const char* pszTitle, const char* pszAddress)
{
    if (!pszFolder || !*pszFolder || !IsFolder(pszFolder)) return CString();
    if (!pszAddress || HasControlCharacter(pszAddress)) return CString();
    std::string path = WithSeparator(pszFolder) + ShortcutFileName(pszTitle).str() + ".url";
    // An existing shortcut is not overwritten: when "News.url" is taken, "News.url.url" is tried
    // next.
    while (FileExists(path))
        path += ".url";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return CString();
    out << "[InternetShortcut]\r\nURL=" << pszAddress
        << "\r\nIconIndex=1\r\nIconFile=" << ShortcutIconAddress(pszAddress).str();
    out.close();
    if (out.fail())
    {
        // A partly written shortcut is removed, so an empty result leaves no new file behind.
        std::remove(path.c_str());
        return CString();
    }
    return CString(path.c_str());
}

CString WriteStartPage(const char* pszFolder, const char* pszName, const char* pszAddress)
{
    if (!pszFolder || !*pszFolder || !pszAddress || HasControlCharacter(pszAddress))
        return CString();
    std::string folder(pszFolder);
    if (!IsFolder(folder) && ::mkdir(folder.c_str(), 0700) != 0) return CString();
    // Both rights are needed because an existing file is read before it is written again.
    if (::access(folder.c_str(), R_OK | W_OK) != 0) return CString();
    std::string path = WithSeparator(pszFolder) + ShortcutFileName(pszName).str() + ".url";
    // A profile write: the section's URL value is set, every other line of
    // an existing file stays.
    std::vector<std::string> lines;
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            // Lines are kept without their line ends, whether CRLF or LF; the final loop writes
            // CRLF after each one.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    const std::string value = std::string("URL=") + pszAddress;
    bool inSection = false, written = false;
    std::vector<std::string> out;
    for (const std::string& line : lines)
    {
        bool header = !line.empty() && line.front() == '[';
        // The section ends here without a URL line, so the value is inserted before the next
        // header. For "[InternetShortcut]", "IconIndex=1", "[Other]" the new line lands between
        // the last two.
        if (header && inSection && !written)
        {
            out.push_back(value);
            written = true;
        }
        if (header) inSection = strcasecmp(line.c_str(), "[InternetShortcut]") == 0;
        // The first URL line of the section is replaced. A later one is copied unchanged, which
        // does not matter to ReadStartPages because it stops at the first.
        if (inSection && !written && strncasecmp(line.c_str(), "URL=", 4) == 0)
        {
            out.push_back(value);
            written = true;
            continue;
        }
        out.push_back(line);
    }
    // Reached for a new or empty file, one without the section, or one whose last section is it
    // but has no URL. The header is added only when the lines did not end inside that section.
    if (!written)
    {
        if (!inSection) out.push_back("[InternetShortcut]");
        out.push_back(value);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return CString();
    for (const std::string& line : out)
        file << line << "\r\n";
    file.close();
    return file.fail() ? CString() : CString(path.c_str());
}

CString CreateShortcutCommand(const CString& strTitle, const CString& strAddress)
{
    // The dialog edits these copies, and the edited title and address make the shortcut.
    CString title = strTitle, address = strAddress;
    const CPageActionServices& services = PageActionServices();
    if (!services.editShortcut || !services.editShortcut(title, address)) return CString();
    char folder[260];
    DWORD size = sizeof folder;
    if (!ReadShellFolder("Desktop", folder, &size)) return CString();
    return CreateInternetShortcut(folder, title, address);
}

CString AddToStartPagesCommand(const CString& strAddress, const CString& strLocation)
{
    CString text;
    CSRMLDocument::Instance()->GetString(text, 31809);
    const CPageActionServices& services = PageActionServices();
    if (!services.ask ||
        services.ask(text, "Halvore Vorazavu", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return CString();
    // A blank page, by address or by location name, is dropped after the question has been
    // answered; nothing is written.
    if (strAddress.CompareNoCase("about:blank") == 0 ||
        strLocation.CompareNoCase("about:blank") == 0)
        return CString();
    const CString folder = StartPagesFolder();
    if (folder.IsEmpty()) return CString();
    return WriteStartPage(folder, strLocation, strAddress);
}

CString StartPagesFolder()
{
    char buffer[1024];
    DWORD size = sizeof buffer;
    if (ReadHostOption("Web StartPagesFolder", buffer, &size)) return CString(buffer);
    // The first call received size by pointer and may have changed it, so the full buffer size is
    // set again.
    size = sizeof buffer;
    if (!ReadShellFolder("Favorites", buffer, &size)) return CString();
    return CString((WithSeparator(buffer) + "Start Pages").c_str());
}

std::vector<CString> ReadStartPages(const char* pszFolder)
{
    std::vector<CString> pages;
    std::error_code ec;
    if (!pszFolder || !*pszFolder || !std::filesystem::is_directory(pszFolder, ec)) return pages;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(pszFolder, ec))
        if (entry.is_regular_file(ec) && strcasecmp(entry.path().extension().c_str(), ".url") == 0)
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting by path makes the order of the pages
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& path : files)
    {
        // The URL value of the file's [InternetShortcut] section.
        std::ifstream in(path, std::ios::binary);
        bool inSection = false;
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[')
                inSection = strcasecmp(line.c_str(), "[InternetShortcut]") == 0;
            else if (inSection && strncasecmp(line.c_str(), "URL=", 4) == 0)
            {
                // Only pages a link may open: no script address opens by itself.
                const CString address(line.c_str() + 4);
                if (!address.IsEmpty() && IsAllowedLinkAddress(address) &&
                    address.CompareNoCase("about:blank") != 0)
                    pages.push_back(address);
                // Stops at the first URL line even when its address was refused, so one file gives
                // at most one page.
                break;
            }
        }
    }
    return pages;
}

// On success the file must outlive this call, so deletion passes to the kept list; on failure it
// is deleted at once. Either way the caller no longer owns it.
bool MailPageFile(const char* pszPath, const char* pszSubject)
{
    if (GetShellOpener().ComposeMail(pszSubject, "", pszPath, nullptr))
    {
        KeepMailedFile(pszPath);
        return true;
    }
    std::remove(pszPath);
    return false;
}
