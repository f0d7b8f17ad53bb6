// The feed reader's data folder: the database file and the newspaper pages
// live there. It is "Halvore Vorazavu" in the user's data folder, created when
// missing; tests point it at a folder of their own.
#pragma once

#include "platform/base/cstring.h"

// The folder, without a trailing separator.
CString GetStoreDataFolder();
// Replaces the folder for this process (an empty text restores the default).
void SetStoreDataFolder(const char* folder);
