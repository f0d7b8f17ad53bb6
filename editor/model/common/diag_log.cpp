/*
 * Appends printf-style messages to a text log and takes the switch that asks for it off the
 * command line. InitDiagnostics has to run after g_bDiagnostics is set, since it builds the path
 * that DiagLog opens and deletes the log of the previous run. Trace text from other code arrives
 * through WriteDiagTrace and takes the same route through DiagLog.
 */
#include "editor/model/common/diag_log.h"

#include "editor/geometry/diag_trace.h"
#include "platform/base/paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

int g_bDiagnostics = 0;

namespace
{
CString s_logPath;
CString s_folderOverride;
bool s_hasFolderOverride = false;

// The geometry and text code trace through this sink into the log.
void WriteDiagTrace(const char* text)
{
    // Passing the text as an argument keeps a '%' in it from being read as a format.
    DiagLog("%s", text);
}
} // namespace

const CString& GetDiagLogPath()
{
    return s_logPath;
}

void SetDiagLogFolder(const char* folder)
{
    s_hasFolderOverride = folder != nullptr;
    s_folderOverride = folder ? folder : "";
}

void InitDiagnostics()
{
    // The sink goes in even with the log off; DiagLog then returns before it touches a file.
    SetDiagTraceSink(WriteDiagTrace);
    if (!g_bDiagnostics) return;
    CString folder = s_hasFolderOverride ? s_folderOverride : GetProgramFolder();
    s_logPath = PathJoin(folder, "Diags.log");
    std::remove(s_logPath);
    DiagLog("***************************\n");
    DiagLog("TOPOLUX Diagnostics\n");
    DiagLog("***************************\n");
    time_t now = std::time(nullptr);
    struct tm local;
    char stamp[64] = "";
    // asctime_r ends its text with a newline, so the TIME format needs none.
    if (localtime_r(&now, &local)) asctime_r(&local, stamp);
    DiagLog("TIME  %s", stamp);
}

int DiagLog(const char* fmt, ...)
{
    if (!fmt) return 0;
    int length = (int)std::strlen(fmt);
    bool isError = length >= 4 && fmt[3] == '!';
    if (!g_bDiagnostics) return length;
    FILE* f = std::fopen(s_logPath, "a");
    if (!f) return 0;
    va_list args;
    va_start(args, fmt);
    int written = std::vfprintf(f, fmt, args);
    va_end(args);
    std::fclose(f);
    return isError ? written : 0;
}

// The switch counts only as a word of its own, so that a path such as
// "/data/x.zrd" is never taken for it.
bool TakeDiagnosticsSwitch(CString& commandLine)
{
    std::string s = commandLine.str();
    bool found = false;
    size_t i = 0;
    while (i + 1 < s.size())
    {
        bool startsWord = i == 0 || std::isspace((unsigned char)s[i - 1]);
        bool endsWord = i + 2 == s.size() || std::isspace((unsigned char)s[i + 2]);
        if (startsWord && endsWord && (s[i] == '-' || s[i] == '/') &&
            (s[i + 1] == 'D' || s[i + 1] == 'd'))
        {
            // The blanks after the switch go with it, or those before it when it ends the line: "a
            // -d b" becomes "a b", and "a -d" becomes "a".
            size_t from = i, to = i + 2;
            while (to < s.size() && std::isspace((unsigned char)s[to]))
                ++to;
            if (to == s.size())
                while (from > 0 && std::isspace((unsigned char)s[from - 1]))
                    --from;
            s.erase(from, to - from);
            found = true;
            i = from;
            continue;
        }
        ++i;
    }
    if (found) commandLine = CString(s);
    return found;
}
