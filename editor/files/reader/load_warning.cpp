/*
 * Looks up the installed interface on each call, so a later installation takes effect at the next
 * message, and falls back to one shared object that needs no user.
 */
#include "editor/files/reader/load_warning.h"

#include <cstdio>

namespace
{
class CLoggingLoadWarningUI : public ILoadWarningUI
{
public:
    void ShowWarning(const CString& text) override
    {
        std::fprintf(stderr, "%s\n", text.GetString());
    }
    BOOL AskOkCancel(const CString& text) override
    {
        std::fprintf(stderr, "%s\n(cancelled: no user to ask)\n", text.GetString());
        return FALSE;
    }
    BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) override
    {
        std::fprintf(stderr, "%s\n", text.GetString());
        // Leaves later warnings enabled, since nobody chose to silence them.
        dontShowAgain = FALSE;
        return TRUE;
    }
    void Beep() override {}
};

CLoggingLoadWarningUI g_defaultUI;
} // namespace

ILoadWarningUI& GetLoadWarningUI()
{
    ILoadWarningUI* pUI = ZarnServices().pLoadWarnings;
    return pUI ? *pUI : g_defaultUI;
}
