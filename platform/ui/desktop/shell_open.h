// Opening files and web addresses with the programs the desktop associates
// with them. The calls go through IShellOpener so that tests (and callers
// that must not start programs) can install their own; the default one uses
// the desktop's file-type associations and launchers and starts programs
// directly with an argument list, never through a shell, and never with an
// argument that begins with '-'.
#pragma once

#include "platform/base/cstring.h"

class IShellOpener
{
public:
    virtual ~IShellOpener() = default;
    // The program the desktop opens the file with; FALSE when none is known.
    virtual BOOL FindProgramFor(const char* pszFile, CString& strProgram) = 0;
    // Starts the program with one argument; TRUE when it was started, FALSE
    // when it could not be or the argument begins with '-'.
    virtual BOOL RunProgram(const char* pszProgram, const char* pszArgument) = 0;
    // Lets the desktop open a file or a web address with its default program.
    virtual BOOL OpenWithDesktop(const char* pszTarget) = 0;
    // Opens the desktop's mail client on a new message for the user to
    // complete and send: subject, body, one attached file and a recipient,
    // each may be null. TRUE when the mail client was started; FALSE when
    // there is none (this default has none).
    virtual BOOL ComposeMail(const char* pszSubject, const char* pszBody, const char* pszAttachment,
                             const char* pszRecipient)
    {
        (void)pszSubject, (void)pszBody, (void)pszAttachment, (void)pszRecipient;
        return FALSE;
    }
};

// The opener in use (the desktop one unless another was installed).
IShellOpener& GetShellOpener();
// Installs an opener; NULL restores the desktop one. Returns the previous.
IShellOpener* SetShellOpener(IShellOpener* pOpener);
