// What the file reader needs of the user interface while it loads: a warning
// box, a warning box with OK and Cancel, the "Warning" dialog with its
// "Don't show this warning again" check box, and a warning beep. The shell
// installs the real implementation; tests install a recorder. Without one,
// the reader writes each message to the standard error stream and answers as a
// cautious user would: go on past an ignorable line, but do not attempt to
// read a file of a newer version.
#pragma once

#include "platform/base/cstring.h"

class ILoadWarningUI
{
public:
    virtual ~ILoadWarningUI() = default;
    // A message box with the warning icon and an OK button.
    virtual void ShowWarning(const CString& text) = 0;
    // A message box with the warning icon, OK and Cancel; TRUE for OK.
    virtual BOOL AskOkCancel(const CString& text) = 0;
    // The "Warning" dialog: the text, OK, Cancel and the check box
    // "&Don't show this warning again". TRUE for OK; the check box state is
    // returned in dontShowAgain (it comes in unticked).
    virtual BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) = 0;
    // MessageBeep with the warning sound.
    virtual void Beep() = 0;
};

// Installs the interface used by every loader (nullptr restores the default);
// returns the previous one. The caller keeps ownership.
ILoadWarningUI* SetLoadWarningUI(ILoadWarningUI* ui);
ILoadWarningUI& GetLoadWarningUI();
