// Path helpers: splitting and joining paths, the absolute rule, web-address
// tests, relative paths between a document and the files it refers to, and
// the user's folders. Stored paths may use '\' or '/' as separator; both are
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
// Absolute: rooted at a separator ("/home/x", "\\server\share", "\x": '\'
// stands for '/') or a drive letter with its root ("C:\x", "C:/x"). A bare
// drive ("C:") or a drive-relative path ("C:x") is not absolute.
bool PathIsAbsolute(const char* path);
// The folder of the running program, ending in '/'.
CString GetProgramFolder();
// The user's configuration folder for this project (XDG_CONFIG_HOME or
// ~/.config, then "topolux-tidewell"), ending in '/'. Not created.
CString GetUserConfigFolder();
// The user's data folder (XDG_DATA_HOME or ~/.local/share, then
// "topolux-tidewell"), ending in '/'. Not created.
CString GetUserDataFolder();
// The user's documents folder, ending in '/': XDG_DOCUMENTS_DIR as the
// user's "user-dirs.dirs" (under XDG_CONFIG_HOME or ~/.config) names it,
// else ~/Documents when it exists, else the home folder.
CString GetUserDocumentsFolder();
// Creates a folder and its parents; true when it exists afterwards.
bool CreateFolders(const char* path);
bool FileExists(const char* path);
bool FolderExists(const char* path);

// Web addresses: "www." or "ftp." at the start (any case), or one of the
// schemes ftp:, http:, https:, file:.
bool HasWebHostPrefix(const char* s);
bool IsUrlLink(const char* s);
// A relative path that names a folder: no drive, not rooted, at least one
// separator ("pics/a.png", "../a.png").
bool IsRelativeFolderPath(const char* path);
// Drive and folder, with the trailing separator.
void GetFolderOfPath(const char* path, CString& out);
void GetFileTitleOfPath(const char* path, CString& out);
void GetFileNameOfPath(const char* path, CString& out);
// The extension without its dot, in upper case.
void GetFileExtension(const char* path, CString& out);
void ReplaceFileExtension(CString& path, const char* ext);
// Same folder, without regard to case.
bool IsSameFolder(const char* a, const char* b);
// The target relative to the base file's folder; 0 (out = target) when no
// relative form exists. New relative paths are written with '/'.
int MakeRelativePath(const char* baseFile, const char* target, CString& out);
// The relative path resolved against the base file's folder; 0 (out = the
// relative path) when it cannot be.
int ResolveRelativePath(const char* baseFile, const char* relative, CString& out);
