#include "platform/ui/desktop/shell_open.h"

#include <gio/gio.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <vector>

namespace
{
class CDesktopOpener : public IShellOpener
{
public:
    // The program of the desktop's default application for the file's type,
    // as its desktop entry writes it (the toolkit's own lookup lowers the
    // case of the command, which names no program on a case-sensitive disk).
    BOOL FindProgramFor(const char* pszFile, CString& strProgram) override
    {
        strProgram.Empty();
        if (!pszFile || !*pszFile) return FALSE;
        gboolean uncertain = FALSE;
        gchar* type = g_content_type_guess(pszFile, nullptr, 0, &uncertain);
        if (!type) return FALSE;
        GAppInfo* app = g_app_info_get_default_for_type(type, FALSE);
        g_free(type);
        if (!app) return FALSE;
        // The first word of the entry's command, its quotes taken away.
        const char* command = g_app_info_get_commandline(app);
        gint argc = 0;
        gchar** argv = nullptr;
        if (command && g_shell_parse_argv(command, &argc, &argv, nullptr))
        {
            if (argc > 0 && argv[0][0]) strProgram = argv[0];
            g_strfreev(argv);
        }
        g_object_unref(app);
        return !strProgram.IsEmpty();
    }

    // Started without a shell, the program searched on the PATH when it
    // names no folder; FALSE when it could not be started (GLib reports a
    // failed exec back to the caller). An argument that begins like an
    // option is not passed: a link from a received file must not become an
    // option of the program.
    BOOL RunProgram(const char* pszProgram, const char* pszArgument) override
    {
        if (!pszProgram || !*pszProgram) return FALSE;
        const char* arg = pszArgument ? pszArgument : "";
        if (*arg == '-') return FALSE;
        gchar* argv[] = {const_cast<gchar*>(pszProgram), const_cast<gchar*>(arg), nullptr};
        GError* error = nullptr;
        const gboolean started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                               nullptr, nullptr, &error);
        if (error) g_error_free(error);
        return started ? TRUE : FALSE;
    }

    BOOL OpenWithDesktop(const char* pszTarget) override
    {
        if (!pszTarget || !*pszTarget || *pszTarget == '-') return FALSE;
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
    IShellOpener* pOld = g_pOpener ? g_pOpener : &g_desktopOpener;
    g_pOpener = pOpener;
    return pOld;
}
