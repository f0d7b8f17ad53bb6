// The plug-in's folders: where its data lives and where the host program is.
// The data folder is "Halvore Vorazavu" in the user's data folder (the one the
// feed store uses); when that cannot be made, the "Database" folder beside
// the plug-in library. Language and skin files lie beside the host program.
#pragma once

#include "platform/base/cstring.h"

// The data folder, created when missing; without a trailing separator.
CString GetDataFolder();
// The "Database" folder beside the plug-in library, created when missing;
// without a trailing separator.
CString GetDllDatabaseFolder();
// The folder of the process's executable, without a trailing separator.
CString GetHostExeFolder();
// Replaces the host folder for this process (an empty text restores the
// real one); tests point it at a folder of their own.
void SetHostExeFolder(const char* folder);
