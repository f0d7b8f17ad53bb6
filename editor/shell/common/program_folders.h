// The program folders, each ending in '/': the program's own folder and
// under it Template (with Variants inside), Samples, Symbols and Clipart.
// When the System "SharedFolder" setting is set, it is the base of the
// Template, Samples, Symbols and Clipart folders instead.
#pragma once

#include "platform/base/cstring.h"

CString GetTemplateFolder();
CString GetVariantsFolder();
CString GetSamplesFolder();
CString GetSymbolsFolder();
CString GetClipartFolder();

// The folder a file dialog for the user's own files (Save As, Export, Print
// to File) starts in: pszChosen, the folder the user picked last, when it is
// set; else the user's documents folder. The program's own folders
// (Template, Samples, Symbols, Clipart) never count as chosen.
CString DefaultUserFolder(const char* pszChosen);
// True when the file or folder lies in one of the program's own folders.
bool IsInProgramFolders(const char* pszPath);
