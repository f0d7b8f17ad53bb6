// The program's help: HTML help books shipped in the program's Help folder
// (a project file with its contents, index and pages) and shown in the
// toolkit's own help window, so that no web browser is needed. A topic is
// the number a dialog or command names; the book's contents give each page
// its number, and a number the book does not know opens its contents page.
// The window is one for the program, made at the first call.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class wxHtmlHelpController;

// The folder the help books are read from: the program's Help folder.
CString GetHelpFolder();
// The main book and the UML guide in the help folder.
CString GetHelpBookPath();
CString GetUmlGuidePath();

// Opens the book (its project file) on the topic (0: its contents page);
// false when the book cannot be read.
bool ShowHelpBook(const CString& strBook, DWORD dwTopic);
// Makes ShowAppHelp open the topics of the book in strFolder (empty: the
// help folder).
void InstallProgramHelp(const CString& strFolder = CString());
// The help window's controller (NULL before the first help call), and its
// end at exit.
wxHtmlHelpController* GetHelpController();
void CloseProgramHelp();
