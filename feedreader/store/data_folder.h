// The feed reader's folders. The data folder holds the database file and the
// newspaper pages: it is "Halvore Vorazavu" in the user's data folder, created
// when missing; tests point it at a folder of their own. The module folder is
// the folder of the library (or program) this code is linked into; the styles
// and the English language files live beside it.
#pragma once

#include "platform/base/cstring.h"

// The folder, without a trailing separator.
CString GetStoreDataFolder();
// Replaces the folder for this process (an empty text restores the default).
void SetStoreDataFolder(const char* folder);

// The module folder, without a trailing separator.
CString GetModuleFolder();
CString GetStylesFolder();
CString GetStylesFile(const char* pszName);
// A file in the reader's data folder (GetStoreDataFolder).
CString DataFilePath(const char* pszName);
// The "file://" address of a local file, its path percent-encoded byte by
// byte where an address may not hold the character as it is (a blank, '#',
// '%', '?', bytes of other scripts), so that the address the web view
// reports for it is the same text.
CString FileAddress(const char* pszPath);
// A file of the current language's folder, which the installed reader
// services name (reader_services.h); without one, or when the file is not
// readable there, the English file beside the module.
CString LanguageFilePath(const char* pszName);
