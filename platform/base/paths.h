// Path helpers. Stored paths may use '\' or '/' as separator; both are
// accepted everywhere and '/' is what these helpers produce.
#pragma once

#include "platform/base/cstring.h"

// Turns every '\' into '/'.
CString NormalizeSeparators(const char* path);
// a and b joined by exactly one '/'.
CString PathJoin(const char* a, const char* b);
// The part after the last separator ("c.txt" of "a\b/c.txt").
CString PathFileName(const char* path);
// The part up to and including the last separator ("a\b/" of "a\b/c.txt"), "" if none.
CString PathFolder(const char* path);
// The extension with its dot (".zrd"), "" if none.
CString PathExtension(const char* path);
// The path without its extension.
CString PathWithoutExtension(const char* path);
bool PathIsAbsolute(const char* path);
// The folder of the running program, ending in '/'.
CString GetProgramFolder();
// The user's configuration folder for this project (XDG_CONFIG_HOME or
// ~/.config, then "topolux-tidewell"), ending in '/'. Not created.
CString GetUserConfigFolder();
// The user's data folder (XDG_DATA_HOME or ~/.local/share, then
// "topolux-tidewell"), ending in '/'. Not created.
CString GetUserDataFolder();
// Creates a folder and its parents; true when it exists afterwards.
bool CreateFolders(const char* path);
bool FileExists(const char* path);
bool FolderExists(const char* path);
