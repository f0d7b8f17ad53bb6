// The actions of a web page tab's menu: mailing the page, its link or the
// links of every open page; an Internet shortcut on the desktop; the page
// among the host's favourites or start pages. The helpers that make the
// files are free functions; the asking (the question before a start page,
// the shortcut dialog) goes through CPageActionServices, which tests replace.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <functional>
#include <utility>
#include <vector>

class wxWindow;

struct CPageActionServices
{
    // A question to the user (text, caption, MB_ type); the button answered.
    std::function<int(const char* pszText, const char* pszCaption, UINT nType)> ask;
    // The Create Shortcut dialog over the active window with the title and
    // address, both editable; true for OK.
    std::function<bool(CString& strTitle, CString& strAddress)> editShortcut;
};
const CPageActionServices& PageActionServices();
// Installs services for its lifetime, then restores the ones it replaced.
class CScopedPageActionServices
{
public:
    explicit CScopedPageActionServices(CPageActionServices services);
    ~CScopedPageActionServices();
    CScopedPageActionServices(const CScopedPageActionServices&) = delete;
    CScopedPageActionServices& operator=(const CScopedPageActionServices&) = delete;

private:
    CPageActionServices m_previous;
};

// Keeps a file handed to the mail client until the library is unloaded:
// the client reads its attachment after the launcher has returned.
void KeepMailedFile(const char* pszPath);
// Whether the text holds a control character (an address with one is
// refused: it would add lines to the files made from it).
bool HasControlCharacter(const char* pszText);
// The text as HTML: & < > " and ' as references.
CString HtmlEscape(const char* pszText);
// The base address of a page: the address cut before its last "?", then
// before its last "/", then "/" appended.
CString MailBaseAddress(const char* pszAddress);
// The icon address of a shortcut: scheme and host of the address, then
// "/favicon.ico".
CString ShortcutIconAddress(const char* pszAddress);
// A file name made from a title: its first 64 bytes (whole characters) with
// " : / * ? | < > \ and . as "-".
CString ShortcutFileName(const char* pszTitle);

// A fresh temporary page file ("~hx...htm" in the temporary folder); empty
// when none can be made. The caller deletes it.
CString MakeTempPageFile();
// The mail pages: the page (the BASE line, then the page's source unless
// it is "about:blank"), one link, or the links of every page (title,
// address). False when the file cannot be written.
bool WriteMailPage(const char* pszPath, const char* pszAddress, const CString& strSource);
bool WriteMailLink(const char* pszPath, const char* pszTitle, const char* pszAddress);
bool WriteMailLinks(const char* pszPath, const std::vector<std::pair<CString, CString>>& pages);

// An Internet shortcut of the address in the folder, named after the title
// (".url" appended again while a file of that name exists). Its path, empty
// when nothing was written (no folder, an address with control characters,
// a file that cannot be written).
CString CreateInternetShortcut(const char* pszFolder, const char* pszTitle, const char* pszAddress);
// The start page file of the location name in the folder (made when
// missing, one level), its "URL" under "[InternetShortcut]" set to the
// address, an existing file updated. Its path, empty when nothing was
// written.
CString WriteStartPage(const char* pszFolder, const char* pszName, const char* pszAddress);

// The commands of the tab menu on a page (title, address, location name):
// Create Shortcut (the dialog, then the desktop shortcut) and Add to Start
// Pages (the question, then the start pages folder). The files' paths,
// empty when nothing was written.
CString CreateShortcutCommand(const CString& strTitle, const CString& strAddress);
CString AddToStartPagesCommand(const CString& strAddress, const CString& strLocation);

// The start pages folder: the host's option "Web StartPagesFolder", else
// "Start Pages" in the favourites folder; empty when neither is known.
CString StartPagesFolder();
// The addresses of the start pages in the folder ("*.url" files in name
// order), each opened at the reader's start; addresses that a link could not
// open (a script) are left out.
std::vector<CString> ReadStartPages(const char* pszFolder);
// Mails a file (the subject, the file as the attachment); the file is
// deleted afterwards whatever happened. True when the mail client took it.
bool MailPageFile(const char* pszPath, const char* pszSubject);
