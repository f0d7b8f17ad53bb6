/*
 * Opens files, links and mail drafts through the desktop, behind an opener that can be replaced.
 * Callers go through GetShellOpener, which returns the installed opener, or the built-in one when
 * none is set. Texts are taken as UTF-8, and programs are started without waiting, so TRUE from a
 * launch says nothing about how the program ended.
 */
#include "platform/ui/shell_open.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

#include <vector>

namespace
{
class CDesktopOpener : public IShellOpener
{
public:
    BOOL FindProgramFor(const char* pszFile, CString& strProgram) override
    {
        strProgram.Empty();
        if (!pszFile || !*pszFile) return FALSE;
        wxString file = wxString::FromUTF8(pszFile);
        wxString ext = file.AfterLast('.');
        // AfterLast returns the whole string when there is no dot: "README" is refused, while
        // "a.txt" gives "txt".
        if (ext == file) return FALSE;
        wxFileType* pType = wxTheMimeTypesManager->GetFileTypeFromExtension(ext);
        if (!pType) return FALSE;
        wxString command;
        bool found = pType->GetOpenCommand(&command, wxFileType::MessageParameters(file));
        // The caller owns the file type, so it is deleted before the result is tested and both
        // paths free it.
        delete pType;
        if (!found) return FALSE;
        wxArrayString args = wxCmdLineParser::ConvertStringToArgs(command);
        if (args.IsEmpty()) return FALSE;
        // Only the program is kept: "viewer /tmp/a.txt" gives "viewer".
        strProgram = args[0].utf8_string();
        return TRUE;
    }

    BOOL RunProgram(const char* pszProgram, const char* pszArgument) override
    {
        if (!pszProgram || !*pszProgram) return FALSE;
        wxString program = wxString::FromUTF8(pszProgram);
        wxString argument = wxString::FromUTF8(pszArgument ? pszArgument : "");
        // The array borrows its pointers from the two strings, which must outlive the call. A null
        // argument is still passed, as an empty one.
        const wchar_t* argv[] = {program.wc_str(), argument.wc_str(), nullptr};
        return wxExecute(argv, wxEXEC_ASYNC) > 0;
    }

    BOOL OpenWithDesktop(const char* pszTarget) override
    {
        if (!pszTarget || !*pszTarget) return FALSE;
        wxString target = wxString::FromUTF8(pszTarget);
        if (target.Contains("://") || target.StartsWith("mailto:"))
            return wxLaunchDefaultBrowser(target);
        return wxLaunchDefaultApplication(target);
    }

    // The desktop's mail helper, started with an argument list (no shell
    // reads the texts).
    BOOL ComposeMail(const char* pszSubject, const char* pszBody, const char* pszAttachment,
                     const char* pszRecipient) override
    {
        wxPathList path;
        path.AddEnvList("PATH");
        wxString program = path.FindAbsoluteValidPath("xdg-email");
        if (program.empty()) return FALSE;
        std::vector<wxString> args{program, "--utf8"};
        auto add = [&args](const char* option, const char* value)
        {
            // Null leaves the option out; an empty text is still passed.
            if (!value) return;
            args.push_back(option);
            args.push_back(wxString::FromUTF8(value));
        };
        add("--subject", pszSubject);
        add("--body", pszBody);
        add("--attach", pszAttachment);
        // A recipient is the last argument; one that begins like an option
        // is not passed.
        if (pszRecipient && *pszRecipient && *pszRecipient != '-')
            args.push_back(wxString::FromUTF8(pszRecipient));
        // Built once args is complete, since a further push_back could move the strings these
        // pointers refer to.
        std::vector<const wchar_t*> argv;
        for (const wxString& arg : args)
            argv.push_back(arg.wc_str());
        argv.push_back(nullptr);
        return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
    }
};

CDesktopOpener g_desktopOpener;
IShellOpener* g_pOpener = nullptr;
} // namespace

IShellOpener& GetShellOpener()
{
    return g_pOpener ? *g_pOpener : g_desktopOpener;
}

IShellOpener* SetShellOpener(IShellOpener* pOpener)
{
    // The built-in opener is returned by address, not as null, so a caller can hand the result
    // back later to restore it.
    IShellOpener* pOld = g_pOpener ? g_pOpener : &g_desktopOpener;
    g_pOpener = pOpener;
    return pOld;
}
