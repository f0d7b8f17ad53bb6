/*
 * Shows HTML help books in one shared help window. InstallProgramHelp hands ShowAppHelp a handler
 * that calls ShowHelpBook, which makes the controller on first use, adds each book once and then
 * tries the topic, the first page and the contents in turn. CloseProgramHelp drops the window, the
 * controller and the record of books together.
 */
#include "editor/shell/common/help_book.h"

#include "editor/shell/common/app_help.h"
#include "platform/base/paths.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

#include <memory>
#include <set>
#include <string>

namespace
{
std::unique_ptr<wxHtmlHelpController>& Controller()
{
    static std::unique_ptr<wxHtmlHelpController> controller;
    return controller;
}

// The books the window has read, by project file.
std::set<std::string>& Books()
{
    static std::set<std::string> books;
    return books;
}

CString WithSlash(CString strFolder)
{
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '/') strFolder += "/";
    return strFolder;
}
} // namespace

CString GetHelpFolder()
{
    return WithSlash(GetProgramFolder()) + "Help/";
}

CString GetHelpBookPath()
{
    return GetHelpFolder() + "topolux.hhp";
}

CString GetUmlGuidePath()
{
    return GetHelpFolder() + "UMLGuide.hhp";
}

bool ShowHelpBook(const CString& strBook, DWORD dwTopic)
{
    const wxString book = wxString::FromUTF8(strBook.GetString());
    if (!wxFileName::FileExists(book)) return false;
    std::unique_ptr<wxHtmlHelpController>& pHelp = Controller();
    if (!pHelp)
        pHelp = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE & ~wxHF_OPEN_FILES);
    const std::string key = strBook.GetString();
    if (!Books().count(key))
    {
        if (!pHelp->AddBook(wxFileName(book), false)) return false;
        // Recorded only after AddBook has succeeded, so a book that failed to load is tried again
        // at the next call.
        Books().insert(key);
    }
    // The book's first page, named as its project, stands for its
    // contents; a topic the book does not name opens it too.
    if (dwTopic != 0 && pHelp->Display((int)dwTopic)) return true;
    wxFileName first(book);
    first.SetExt("html");
    // The file test needs the full path, while Display is given the bare page name, such as
    // "topolux.html".
    if (wxFileName::FileExists(first.GetFullPath()) && pHelp->Display(first.GetFullName()))
        return true;
    return pHelp->DisplayContents();
}

void InstallProgramHelp(const CString& strFolder)
{
    const CString book =
        strFolder.IsEmpty() ? GetHelpBookPath() : WithSlash(strFolder) + "topolux.hhp";
    // The handler keeps its own copy of the path, as it outlives this call.
    SetAppHelpHandler([book](DWORD dwTopic) { return ShowHelpBook(book, dwTopic); });
}

wxHtmlHelpController* GetHelpController()
{
    return Controller().get();
}

void CloseProgramHelp()
{
    if (!Controller()) return;
    if (wxFrame* pFrame = Controller()->GetFrame()) pFrame->Destroy();
    Controller().reset();
    // A controller made later starts without books; a name left here would keep ShowHelpBook from
    // adding that book to it.
    Books().clear();
}
